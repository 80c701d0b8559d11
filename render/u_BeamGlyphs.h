#pragma once
// Unit u_BeamGlyphs: stems, beams, flags and ledger lines of the notation.
// The note drawing of the view fills one beam group record per drawn note,
// chord, beamed group or tuplet; the routines here decide the stem
// direction and the stem ends, whether and how far a beam slants, which
// secondary beams and stubs a group gets, and draw stems, beams, flags and
// ledger lines on TZor_Canvas with the characters of the music face "Orv6"
// (the platform maps them to Bravura). The head, tuplet and articulation
// routines read the same record. Qt-free.
//
// Sources:
//   u_BeamGlyphs.cpp          staff geometry, stem directions, stem ends,
//                             group analysis and beam connection codes
//   u_BeamGlyphs_beams.cpp    beams and stems of a group on five-line and
//                             tablature staffs
//   u_BeamGlyphs_stems.cpp    stems and flags of unbeamed notes, tablature
//                             stems
//   u_BeamGlyphs_ledger.cpp   ledger lines of a note column
//
// Positions of a group count from 1 to 16; the per-position arrays hold
// position p at index p - 1 (read and write them through the accessors,
// which check the position). Every device position follows integer
// formulas: round() rounds halves to the even neighbour, trunc() cuts
// toward zero, and integer sums are overflow-checked (zor::ZorError).
// Stem directions are 1 up, 2 down, 3 up and 4 down flipped by a note's
// direction switch; 1 and 3 count as up everywhere.

#include <cstdint>

#include "platform/plat_Canvas.h"
#include "layout/u_LineWidths.h"

class TZor_Canvas;
class TNoteItem;
class TPrintSectionData;

// Kinds of a group position.
namespace bgk {
inline constexpr std::uint8_t Rest = 1;
inline constexpr std::uint8_t Note = 2;
inline constexpr std::uint8_t RestInBeam = 6;   // a rest the beam covers
} // namespace bgk

// One drawn note, chord, beamed group or tuplet.
struct TBeamGroupRecord {
    static constexpr int MaxPositions = 16;

    std::uint8_t NoteCount = 0;        // N, the last position
    std::uint8_t FirstPos = 1;         // raised past leading rests the beam leaves out
    std::uint8_t StemDir = 0;          // direction of the group
    std::uint8_t FirstAnchored = 0;    // the beam slants, anchored at the first note
    std::uint8_t LastAnchored = 0;     // ... anchored at the last note
    std::uint8_t RestInBeam = 0;       // a covered rest keeps the beam flat
    std::uint8_t ExtremeStep = 0;      // the beam's limiting step
    std::int32_t ShortestCode = 0;     // the largest note value code of the group

    // Per position (index = position - 1).
    std::int32_t HighStep[MaxPositions] = {};
    std::int32_t LowStep[MaxPositions] = {};
    std::int32_t X[MaxPositions] = {};
    std::int32_t StemStart[MaxPositions] = {};
    std::int32_t StemEnd[MaxPositions] = {};
    std::uint8_t HighDisplaced[MaxPositions] = {};   // head of the highest note moved aside
    std::uint8_t LowDisplaced[MaxPositions] = {};    // head of the lowest note moved aside
    std::uint8_t Connection[MaxPositions] = {};      // beam connection code, 0 none
    std::uint8_t Dir[MaxPositions] = {};
    std::uint8_t Kind[MaxPositions] = {};            // bgk
    std::uint8_t ValueCode[MaxPositions] = {};

    // The index of a position 1..16; any other raises the project error.
    [[nodiscard]] static int index(int pos);
    [[nodiscard]] std::int32_t& highStep(int pos) { return HighStep[index(pos)]; }
    [[nodiscard]] std::int32_t highStep(int pos) const { return HighStep[index(pos)]; }
    [[nodiscard]] std::int32_t& lowStep(int pos) { return LowStep[index(pos)]; }
    [[nodiscard]] std::int32_t lowStep(int pos) const { return LowStep[index(pos)]; }
    [[nodiscard]] std::int32_t& x(int pos) { return X[index(pos)]; }
    [[nodiscard]] std::int32_t x(int pos) const { return X[index(pos)]; }
    [[nodiscard]] std::int32_t& stemStart(int pos) { return StemStart[index(pos)]; }
    [[nodiscard]] std::int32_t stemStart(int pos) const { return StemStart[index(pos)]; }
    [[nodiscard]] std::int32_t& stemEnd(int pos) { return StemEnd[index(pos)]; }
    [[nodiscard]] std::int32_t stemEnd(int pos) const { return StemEnd[index(pos)]; }
    [[nodiscard]] std::uint8_t& highDisplaced(int pos) { return HighDisplaced[index(pos)]; }
    [[nodiscard]] std::uint8_t highDisplaced(int pos) const { return HighDisplaced[index(pos)]; }
    [[nodiscard]] std::uint8_t& lowDisplaced(int pos) { return LowDisplaced[index(pos)]; }
    [[nodiscard]] std::uint8_t lowDisplaced(int pos) const { return LowDisplaced[index(pos)]; }
    [[nodiscard]] std::uint8_t& connection(int pos) { return Connection[index(pos)]; }
    [[nodiscard]] std::uint8_t connection(int pos) const { return Connection[index(pos)]; }
    [[nodiscard]] std::uint8_t& dir(int pos) { return Dir[index(pos)]; }
    [[nodiscard]] std::uint8_t dir(int pos) const { return Dir[index(pos)]; }
    [[nodiscard]] std::uint8_t& kind(int pos) { return Kind[index(pos)]; }
    [[nodiscard]] std::uint8_t kind(int pos) const { return Kind[index(pos)]; }
    [[nodiscard]] std::uint8_t& valueCode(int pos) { return ValueCode[index(pos)]; }
    [[nodiscard]] std::uint8_t valueCode(int pos) const { return ValueCode[index(pos)]; }
    [[nodiscard]] bool isRest(int pos) const { return kind(pos) == bgk::Rest || kind(pos) == bgk::RestInBeam; }
};

// The empty record every drawn note, chord or group starts from.
extern const TBeamGroupRecord EmptyBeamGroupRecord;

// True for the stem directions that point up (1 and 3).
[[nodiscard]] constexpr bool IsStemUp(int direction) { return direction == 1 || direction == 3; }

// ---- staff geometry of the staff kinds 0-15 (kinds outside give those of kind 0)
// R: 390, 270 for kinds 2, 5, 10, 330 for kind 6, 310 for kind 7. Step s
// of a staff whose origin is y0 lies at y0 + zoom x (R - 20 - 10 s).
[[nodiscard]] int StaffReference(std::int32_t staffKind);
// M: the step of the middle line (34; 22 for kinds 2, 5, 10; 28 kind 6; 26 kind 7).
[[nodiscard]] int MiddleLineStep(std::int32_t staffKind);

// ---- directions and stem ends (u_BeamGlyphs.cpp)
// The stem direction of notes spanning the two steps. layer: the voice
// layer code of the walk (0-7 voices, 9-11 and 13-15 a single voice);
// firstLayer: 0, or 4 on the lower staff of a two-staff system; flip: a
// note's direction switch.
[[nodiscard]] int StemDirection(std::int32_t highest, std::int32_t lowest, bool flip, int layer, int firstLayer,
                                std::int32_t staffKind);
// Stem start and end of one position of a single note or chord, from its
// steps, displaced heads and direction; rPrime = R - 20; stemLength 70, or
// 60 for short stems; zoom the staff's (0.7 x on a small staff).
void SetStemEnds(TBeamGroupRecord& r, int pos, int y, int rPrime, double zoom, int stemLength);
// Leading and trailing rests, direction, slope flags and extreme step of a
// filled group. The print section's switches NBInBeam, NBInStart and
// NBInMid say which covered rests stay under the beam (none without one).
void AnalyseBeamGroup(TBeamGroupRecord& r, std::int32_t staffKind, int layer, int firstLayer, bool flip,
                      const TPrintSectionData* section);
// The count values from position first rise (fall) strictly.
[[nodiscard]] bool IsStrictlyRising(int first, int count, const std::int32_t (&steps)[16]);
[[nodiscard]] bool IsStrictlyFalling(int first, int count, const std::int32_t (&steps)[16]);

// Ticks of a position for its beam connection: the note's offset in the
// bar, the start of its beat in the bar, and the lengths of an eighth, a
// sixteenth triplet and a thirty-second.
struct TBeamTicks {
    std::int32_t Tick = 0;
    std::int32_t BeatStart = 0;
    std::int32_t Eighth = 0;
    std::int32_t SixteenthTriplet = 0;
    std::int32_t ThirtySecond = 0;
};
// Sets the connection code of the position (the record's NoteCount, kinds
// and value codes of every position filled before; called for the positions
// in order) and returns whether the beam has started.
bool BeamConnectionCode(TBeamGroupRecord& r, const TNoteItem& item, int pos, const TBeamTicks& ticks,
                        bool beamStarted);

// ---- beams (u_BeamGlyphs_beams.cpp)
// Stems and all beams of an analysed group on a five-line staff at staff
// origin y; writes the stem ends into the record. drumLines: the line count
// of a drum-map staff (kind 8).
void DrawBeamsAndStems(TZor_Canvas& c, int y, TBeamGroupRecord& r, std::int32_t staffKind, double zoom,
                       plat::TColor colour, bool shortStems, bool small, int drumLines);
// Horizontal beams of a group on a tablature staff of stringCount strings.
void DrawTablatureBeams(TZor_Canvas& c, int y, const TBeamGroupRecord& r, int stringCount, int layer, double zoom,
                        plat::TColor colour);

// ---- unbeamed stems (u_BeamGlyphs_stems.cpp)
// Stem and flag of one position: z the view zoom (stem width), zs the
// staff's (offsets), small 0.7 of the glyph size.
void DrawStemAndFlag(TZor_Canvas& c, const TBeamGroupRecord& r, int pos, bool small, plat::TColor colour, double z,
                     double zs);
// A rhythm stem of a tablature staff at column x, staff reference y: below
// the strings for placements 1, 9, 10, 11, above for others; noteString the
// 0-based outermost string of the chord; single: a note alone gets its flag.
void DrawTabStem(TZor_Canvas& c, int x, int y, int placement, int noteString, int stringCount, int valueCode,
                 bool single, double z, plat::TColor colour);

// ---- ledger lines (u_BeamGlyphs_ledger.cpp)
// Fields of a ledger record (TLedgerRecord, ten integers): the state, the
// far steps and the left and right head extents of two parts.
namespace ledger {
inline constexpr int State = 0;
inline constexpr int Steps = 1;   // Steps + 0..2
inline constexpr int Left = 4;    // Left + 0..2
inline constexpr int Right = 7;   // Right + 0..2
} // namespace ledger
// Feeds one head of a column (walked from top to bottom) into the records
// above and below the staff; previous: the head fed just before, or nullptr.
void CollectLedgerExtent(TLedgerRecord& above, TLedgerRecord& below, const TNoteItem& item,
                         const TNoteItem* previous, std::int32_t staffKind, std::int32_t stepOffset);
// The ledger lines of one record at column x, staff reference y.
void DrawLedgerLines(TZor_Canvas& c, int x, int y, const TLedgerRecord& r, bool aboveSide, std::int32_t staffKind,
                     double zoom, plat::TColor colour);
