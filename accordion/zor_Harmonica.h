#pragma once
// Unit zor_Harmonica: the accordion layout (`THarmonicaLayout`) of a diatonic
// button accordion, the mapping between sounding keys, treble buttons and
// tablature staff positions, the layout library (`THarmonicaLibrary`) and the
// stored forms of a layout.
//
// Sources: zor_Harmonica.cpp (layout model, velocity codes, button counts,
// comparison), zor_Harmonica_mapping.cpp (key, pitch and button mapping, note
// edits, bass label lookups, text functions), zor_Harmonica_text.cpp
// (sectioned and tagged text forms, the library and its file),
// zor_Harmonica_stream.cpp (binary stream form, packed record of old score
// files).
//
// Numbering: rows, buttons and keys count from 1 inside a layout and in its
// stored forms; the tables keep an unused slot 0, so `Druck[r][j]` is button
// j of treble row r exactly as in the file forms. The mapping functions take
// and return 0-based rows; 255 stands for "none" for keys, pitches and rows
// there.
//
// Every reader keeps counts within the tables (`nDiskantRow` 0-5, `nBassRow`
// 0-6, `nBass` 0-20) and reads a key outside 0-127 as 0, so the lookups never
// index past a table. Speed: `AccordionKeyToNotation` runs for every
// accordion note the tablature draws; it scans the fixed tables and allocates
// nothing.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Zor_Lib/Zor_tool.h"
#include "model/u_ExtInfo.h"

class TReader;
class TWriter;
class TMidiCounterColl;
namespace plat {
class Canvas;
}

inline constexpr int HarmTrebleRows = 5;   // treble rows a layout can hold
inline constexpr int HarmTrebleKeys = 16;  // buttons per treble row
inline constexpr int HarmBassRows = 6;     // bass rows
inline constexpr int HarmBassButtons = 20; // buttons per bass row
inline constexpr int HarmBassKeys = 4;     // keys per bass button and direction

// Treble keys [row 1-5][button 1-16]; bass keys [row 1-6][key 1-4][button 1-20].
using THarmTrebleKeys = std::array<std::array<std::int32_t, HarmTrebleKeys + 1>, HarmTrebleRows + 1>;
using THarmBassKeys =
    std::array<std::array<std::array<std::int32_t, HarmBassButtons + 1>, HarmBassKeys + 1>, HarmBassRows + 1>;
template <class T>
using THarmBassTable = std::array<std::array<T, HarmBassButtons + 1>, HarmBassRows + 1>;

// The staff pitch (a MIDI key on a C-major staff position) at which button j
// of treble row r is written: [r 1-5][j 1-16].
extern const std::array<std::array<std::uint8_t, HarmTrebleKeys + 1>, HarmTrebleRows + 1> AccordionStaffPitches;

class THarmonicaLayout {
public:
    // Create: every default, the default bass texts, rows 3 to 6 " ", the
    // velocity codes derived. ReiheTasten/ReiheVersatz keep their defaults.
    explicit THarmonicaLayout(std::string name);
    // A layout with every field zero or empty (the binary readers' start).
    [[nodiscard]] static std::unique_ptr<THarmonicaLayout> CreateEmpty();
    // A layout equal to this one; the velocity codes derived anew.
    [[nodiscard]] std::unique_ptr<THarmonicaLayout> CreateCopy() const;

    // The defaults the packed record starts from; keeps the name,
    // ReiheTasten, ReiheVersatz, the channels, Velocitybase, SubName and the
    // velocity codes. The sounds become the default device, "Organ",
    // "Harmonica".
    void ResetToDefaults();
    // Bass row 1 buttons 1-10 "gGcCfFbBsE", row 2 "WeEaAdDgG?", 11-20 " ".
    void SetDefaultBassTexts();
    // Codes 0-9 treble rows 1-5 pull/push (b, b-1 ... b-9), 10-13 bass rows 1
    // and 2 (b-4 ... b-7). A base below 9 keeps as stored; a code that would
    // fall below 0 is stored as 0 and matches no note (the decoders compare
    // against the signed differences).
    void UpdateVelocityCodes();
    // Recomputes ReiheTasten and ReiheVersatz from the key tables.
    void CountButtons();
    // The small schematic of the rows (zor_Harmonica_draw.cpp): squares at
    // the scale divisor (at least 1), rows from their top end when mirrored.
    void Draw(plat::Canvas& canvas, int divisor, bool mirror) const;
    // Field-by-field comparison; SpareFlag and bass buttons beyond nBass of
    // this layout's rows 1 to nBassRow do not take part.
    [[nodiscard]] bool Equals(const THarmonicaLayout& other) const;

    // The keys of the bass-side button labelled text (blanks removed, "+"
    // looked up as "!"): a chord button gives four keys, a bass button only
    // key1 (the others are not written). False when no button carries it.
    [[nodiscard]] bool KeysOfButtonLabel(const std::string& text, bool push, bool& isChord, std::int32_t& key1,
                                         std::int32_t& key2, std::int32_t& key3, std::int32_t& key4) const;

    // ---- sectioned text form ("HarmonicaMap.ini"), zor_Harmonica_text.cpp
    // Reads one section from lines[index] on; index ends after the section's
    // "[]" line (or at the end). read tells whether a header was seen.
    [[nodiscard]] static std::unique_ptr<THarmonicaLayout> CreateFromSection(const TTextLines& lines, int& index,
                                                                            bool& read);
    void WriteSection(TTextLines& lines) const;

    // ---- tagged text form (song files and the newer library form)
    void WriteTaggedBlock(TTextLines& lines, const std::string& indent, bool withVersion) const;
    // Resets to the defaults under the name "Name" and parses from index on;
    // index ends on the line holding endTag. False when the lines ended
    // before it.
    bool ParseTaggedBlock(const TTextLines& lines, int& index, const std::string& endTag);
    // The song text writer's entry: the block indented by indent + " ".
    void WriteTagged(TTextLines& lines, const std::string& indent) const;
    // The song text reader's entry, index on the "<HarmonicaLayout>" line. A
    // version line right after it leaves the layout as it is. False when the
    // block has no end tag.
    [[nodiscard]] bool ReadTagged(const TTextLines& lines, int& index, const std::string& endTag);

    // ---- binary forms, zor_Harmonica_stream.cpp
    // Integers of the writer's width; four keys per bass button when the
    // writer's object version of the layout is at least 1, else one.
    void WriteToWriter(TWriter& w) const;
    // Raises EReadError on a short stream or a negative or absurd count.
    [[nodiscard]] static std::unique_ptr<THarmonicaLayout> CreateFromReader(TReader& r);
    // Decodes the 256-byte packed record of old score files ("SongLayout").
    [[nodiscard]] static std::unique_ptr<THarmonicaLayout> CreateFromPacked(const std::array<std::uint8_t, 256>& rec);

    std::string Name;
    std::int32_t nDiskantRow = 3;
    std::array<std::int32_t, HarmTrebleRows + 1> ReiheTasten{0, 11, 10, 9, 0, 0};
    std::array<std::int32_t, HarmTrebleRows + 1> ReiheVersatz{0, 5, 4, 4, 0, 0};
    THarmTrebleKeys Druck{};
    THarmTrebleKeys Zug{};
    std::int32_t nBassRow = 2;
    std::array<std::int32_t, HarmBassRows + 1> nBass{0, 8, 7, 0, 0, 0, 0};
    THarmBassTable<bool> BassIsChord{};
    THarmBassTable<std::string> BassText;
    THarmBassTable<std::string> BassTextExt;
    THarmBassKeys BassDruck{};
    THarmBassKeys BassZug{};
    std::int32_t BassDelta = 1;
    bool SpareFlag = false;
    std::uint8_t Basschannel = 2;
    std::uint8_t Chordchannel = 1;
    std::uint8_t Velocitybase = 100;
    std::array<std::uint8_t, 14> VelocityCodes{};
    std::string SubName;
    bool Taktstriche = false;
    bool Pausen = true;
    bool Hollerand = false;
    bool ShowSpezHeader = false;
    bool AlternateScore = false;
    bool CapitelLetterDown = false;
    std::int32_t SpaceBassChord = 80;
    std::int32_t DruckBalkenDelta = 0;
    std::array<std::uint8_t, 6> SpareBytes{0, 2, 1, 4, 6, 13};
    std::int32_t DiskantVolume = 110;
    std::int32_t AkkordVolume = 70;
    std::int32_t BassVolume = 80;
    // Sounds of the treble (0), chord (1) and bass (2) part, by name.
    std::array<std::string, 3> DeviceName;
    std::array<std::string, 3> FamilyName;
    std::array<std::string, 3> InstrName;

    // Keeps counts within the tables and keys within 0-127 (every reader
    // ends with it).
    void clampToTables();

private:
    struct EmptyTag {};
    explicit THarmonicaLayout(EmptyTag) {}
};

// From a note's velocity: bellows direction and treble row (0-based, 0-3).
// The key is not used.
void AccordionDecodeVelocity(const THarmonicaLayout& layout, std::uint8_t key, std::uint8_t velocity,
                             std::uint8_t& row, bool& push);

// ---------------------------------------------------------------- key and pitch searches
// Rows 1-based. A row hint 0-2 selects rows 1 and 2, 3-4 rows 3 and 4, 5
// row 5 alone (the hint is then left); other hints find nothing.

[[nodiscard]] std::uint8_t AccordionPushKeyAtPitch(const THarmonicaLayout& layout, std::uint8_t& rowHint,
                                                   std::uint8_t pitch);
[[nodiscard]] std::uint8_t AccordionPullKeyAtPitch(const THarmonicaLayout& layout, std::uint8_t& rowHint,
                                                   std::uint8_t pitch);
[[nodiscard]] std::uint8_t AccordionPushPitchInRow(const THarmonicaLayout& layout, std::uint8_t row,
                                                   std::uint8_t key);
[[nodiscard]] std::uint8_t AccordionPullPitchInRow(const THarmonicaLayout& layout, std::uint8_t row,
                                                   std::uint8_t key);
[[nodiscard]] std::uint8_t AccordionPushPitchOfKey(const THarmonicaLayout& layout, std::uint8_t key,
                                                   std::uint8_t& row);
[[nodiscard]] std::uint8_t AccordionPullPitchOfKey(const THarmonicaLayout& layout, std::uint8_t key,
                                                   std::uint8_t& row);
[[nodiscard]] std::uint8_t AccordionPitchPushFirst(const THarmonicaLayout& layout, std::uint8_t key,
                                                   std::uint8_t& row, bool& push);
[[nodiscard]] std::uint8_t AccordionPitchPullFirst(const THarmonicaLayout& layout, std::uint8_t key,
                                                   std::uint8_t& row, bool& push);

// ---------------------------------------------------------------- notation conversions
// Rows 0-based. A missing layout (nullptr) passes keys and pitches through.

// Staff pitch of the key's button, 255 when it has none. Row and push follow
// the button found (its row first, then the asked direction over all rows,
// then the other direction). Head kind by the row found: 0 rows 0-1, 2 row 2,
// 1 row 3, 4 row 4; 13 and 6 for the first two keys of row 1 in the asked
// direction when ShowSpezHeader is set; no button: 4 when push was asked,
// else 0.
[[nodiscard]] std::uint8_t AccordionKeyToNotation(const THarmonicaLayout* layout, std::uint8_t key,
                                                  std::uint8_t& row, bool& push, std::uint8_t& headKind);
// The key of the button at a staff pitch: 255 when none has a key there, 0
// for a pitch above 127. On success row and velocityCode (the layout's code
// of that row and direction) follow the button.
[[nodiscard]] std::uint8_t AccordionNotationToKey(const THarmonicaLayout* layout, std::uint8_t pitch,
                                                  std::uint8_t& row, std::uint8_t& velocityCode, bool push,
                                                  bool allRows);

// ---------------------------------------------------------------- note edits (rows 0-based)

[[nodiscard]] int AccordionStepDistance(const THarmonicaLayout& layout, std::uint8_t key1, std::uint8_t key2,
                                        std::uint8_t& row2, std::uint8_t row1, bool push);
// Moves by diatonic staff steps in button notation; a target without a
// button, or whose button has no key, leaves key and row as they were.
void AccordionMoveBySteps(const THarmonicaLayout& layout, int steps, std::uint8_t& key, bool& push,
                          std::uint8_t& row);
void AccordionChangeRow(const THarmonicaLayout& layout, std::uint8_t& key, std::uint8_t row, bool push,
                        std::uint8_t newRow);
void AccordionChangeDirection(const THarmonicaLayout& layout, std::uint8_t& key, std::uint8_t row, bool newPush,
                              bool& push);
// True when the wanted direction holds the key (row and push then follow).
bool AccordionFindRowOfKey(const THarmonicaLayout& layout, std::uint8_t key, std::uint8_t& row, bool pushWanted,
                           bool& push);
void AccordionNextRowWithKey(const THarmonicaLayout& layout, std::uint8_t key, std::uint8_t& row, bool push);

// ---------------------------------------------------------------- bass-side labels

// buttonPos is the note-off velocity of a MIDI accordion (buttons of a row
// of n numbered 21 - n to 20). "x" / "X" when no button fits.
void ChordButtonLabel(const THarmonicaLayout& layout, std::uint8_t key, std::uint8_t velocity,
                      std::uint8_t buttonPos, std::string& label);
void ChordButtonLabelOfPair(const THarmonicaLayout& layout, std::uint8_t key1, std::uint8_t velocity,
                            std::uint8_t key2, std::string& label);
void BassButtonLabel(const THarmonicaLayout& layout, std::uint8_t key, std::uint8_t velocity,
                     std::uint8_t buttonPos, std::string& label);

// ---------------------------------------------------------------- text functions

// German note name with octave marks ("c'", "cis'", "H''"); key 0 gives "".
void GermanNoteName(std::uint8_t key, bool sharps, std::string& text);
// False for C, F and B flat: note names of such a row are spelled with flats.
[[nodiscard]] bool AccordionSharpSpelling(std::uint8_t key);
// Root key of a triad in close position (any inversion), 0 when a, b, c form
// none; major tells its kind.
[[nodiscard]] std::uint8_t TriadRoot(std::uint8_t a, std::uint8_t b, std::uint8_t c, bool& major);
// What the tablature text input writes for a key code pressed with Shift.
[[nodiscard]] int AccordionShiftGlyph(int virtualKey);

// ---------------------------------------------------------------- recording (zor_Harmonica_record.cpp)
// Fill a layout from a take of a MIDI accordion, each from the notes of one
// channel: note-on velocity = row and direction code, the note-off velocity
// of the same key = button; notes outside the codes or ranges are skipped.
// Treble keys from channel 0 (rows 4 and 5 raise nDiskantRow).
void RecordTrebleButtons(THarmonicaLayout& layout, const TMidiCounterColl& notes);
// First keys of the bass buttons of bass rows 1 and 2 from channel 2; the
// lowest button used in each row (20 when none).
void RecordBassButtons(THarmonicaLayout& layout, const TMidiCounterColl& notes, int& lowest1, int& lowest2);
// Chord buttons from channel 1 (a fourth key replaces key 3), then both bass
// rows renumbered so that their lowest reported button becomes button 1.
void RecordChordButtons(THarmonicaLayout& layout, const TMidiCounterColl& notes, int lowest1, int lowest2);

// ---------------------------------------------------------------- the library

// The owning list of layouts kept in "HarmonicaMap.ini".
class THarmonicaLibrary : public TZorList<THarmonicaLayout> {
public:
    // Reads the file in either form; creates a missing file with "NoMap";
    // never fails: a library without layouts gets one "NewLayout".
    [[nodiscard]] static std::unique_ptr<THarmonicaLibrary> CreateFromFile(const std::string& path);
    // 2 when the first line holds "// Version 2 //", else 1 (also missing
    // or empty files).
    [[nodiscard]] static int ProbeFileForm(const std::string& path);
    // Adds every "<HarmonicaLayout>" block of the lines.
    void ReadTaggedLines(const TTextLines& lines);
    void ReadTaggedFile(const std::string& path);
    // Writes every layout in the sectioned form through a temporary file;
    // raises EWriteError and keeps the old file when that fails.
    void SaveToFile(const std::string& path) const;
    // nullptr for -1 and for an index at or beyond the count.
    [[nodiscard]] THarmonicaLayout* GetLayout(int index) const;
    // Index of the last layout of the global library equal to layout; 0
    // when none is, when the global library is empty or absent.
    [[nodiscard]] int IndexOfEqual(const THarmonicaLayout& layout) const;
    [[nodiscard]] std::unique_ptr<THarmonicaLibrary> CreateCopy() const;
};

// The global library: absent until loaded, freed with the program.
extern std::unique_ptr<THarmonicaLibrary> HarmonicaLibrary;
// "HarmonicaMap.ini" in the data folder.
[[nodiscard]] std::string HarmonicaMapPath();

// What the accordion tool's dialog (THarmonicaToolDlg) asks of the song:
// whether the layout's chord or bass track holds events in the bars
// first..last (from 0), and the meter word in force at a bar (from 0; 0
// when none).
struct THarmonicaToolSong {
    std::function<bool(const THarmonicaLayout&, std::int32_t, std::int32_t)> RangeOccupied;
    std::function<std::uint16_t(std::int32_t)> MeterAt;
};
// The score's printed range: the first bar of its first print field and the
// bar after its last one.
struct THarmonicaToolScore {
    std::int32_t FirstBar = 0, EndBar = 0;
};
