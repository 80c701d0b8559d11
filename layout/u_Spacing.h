#pragma once
// The process-wide note-spacing state that every bar layout reads: the
// duration of each note-value code, the width table, the six spacing
// integers and the two linear scales. There is one copy for the whole
// program: loading a preset or setting a scale for one view changes the
// layout of every view that lays out afterwards. User-interface thread only.
//
// Start-up state (also what resetSpacingState restores): the standard
// preset, the durations of the current tick resolution (TickerRes), both
// scales 0.8.
//
// Widths and durations are read through checked accessors: a code outside
// the table is a caller's error and raises zor::ZorError.

#include <array>
#include <cstdint>

class TConfigFile;

// Indexes 26 to 30 of the width table: distances rather than column widths.
namespace spw {
inline constexpr int MarkWidth = 26;       // least width of a column with an after mark or before a lead-in
inline constexpr int LeadInBase = 27;      // a third of it is the lead-in room before a bar's first column
inline constexpr int AccidentalWidth = 28; // room for one accidental class
inline constexpr int TextGap = 29;         // least gap between neighbouring texts
inline constexpr int DotWidth = 30;        // least column width; room per accidental class of a cut column
inline constexpr int Count = 31;
} // namespace spw

// Note-value codes the layout names.
namespace nvc {
inline constexpr int Whole = 1, Quarter = 8, Eighth = 13, ThirtySecond = 22, SixtyFourth = 23;
inline constexpr int Count = 30;   // codes with a duration
inline constexpr int NoValue = 99; // no single note value: spaced as a quarter
inline constexpr int TextSplit = 50; // a column split off for text room
} // namespace nvc

// Spacing presets (settings item 2500 holds the kind that new layouts take).
namespace spk {
inline constexpr int Narrow = 0, Standard = 1, Wide = 2, User = 3;
} // namespace spk

struct TSpacingState {
    std::array<std::int32_t, nvc::Count> noteDurations{};
    std::array<std::uint8_t, spw::Count> widths{};
    std::int32_t FirstNoteRoom = 0;  // bar line to first note (item 2600)
    std::int32_t ClefWidth = 0;      // 2601
    std::int32_t MeterWidth = 0;     // 2602, time signature
    std::int32_t EndRoomDefault = 0; // 2603, room after the last note (usually negative)
    std::int32_t reserved2604 = 0;   // kept with the others, not read by the layout
    std::int32_t reserved2605 = 0;
    double NotesScale = 0.8;         // ticks per layout unit of the notes area
    double BarScale = 0.8;           // ticks per layout unit of a whole bar in linear mode

    [[nodiscard]] std::int32_t duration(int code) const;
    [[nodiscard]] std::int32_t width(int index) const;
};

// The one spacing state of the process.
[[nodiscard]] TSpacingState& spacingState();
// Back to the start-up state.
void resetSpacingState();

// Fills the duration table from the current tick resolution (TickerRes).
void InitNoteDurations();
void SetLayoutScale(double notesScale, double barScale);

// The width table and the six integers of a preset kind (0 narrow, 1 and 3
// standard, 2 wide, any other narrow), without touching the scales.
void setSpacingPreset(int kind);
// The preset kind a score layout keeps: narrow, wide and user as they are,
// any other value standard.
[[nodiscard]] std::uint8_t knownSpacingPreset(std::int32_t kind);
// The preset of the kind; kind 3 then takes the stored user values.
void LoadSpacingSettings(int kind, TConfigFile& settings);
// Every table item and the six integers, each with its current value as the
// default (so missing items are added to the store). A stored table item
// outside 0 to 255 keeps the current value.
void ReadSpacingSettings(TConfigFile& settings);
void SaveSpacingSettings(TConfigFile& settings);
// Settings item of a width-table index (2501 ... 2532; 2529 is unused).
[[nodiscard]] std::int32_t spacingWidthItem(int index);
