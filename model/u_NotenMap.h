#pragma once
// Note and drum maps: how the notes of a staff are drawn when the staff does
// not follow the plain pitch rule. A map lists entries (key, staff line, note
// head, colours, name, voice) and keeps a 128-key table of line and head
// derived from them; a staff of a score layout holds its own copy, and the
// program keeps the named maps of "MidiMap.ini" in one process-wide list.
//
// Sources: u_NotenMap.cpp (entries, map, list, binary and tagged text forms),
// u_NotenMap_file.cpp (the map file "MidiMap.ini" and its built-in default),
// u_NotenMap_presets.cpp (valve tables and "Ventil.ini", free-text presets
// and "FreeTrackText.ini", guitar styles of "GuitarPicks.ini", tablature
// gaps).
//
// The key table holds per key two bytes: line (254 = not mapped) and head.
// Readers of the stored forms refuse an entry whose key lies outside 0-127 or
// whose line or head lies outside 0-255; the map file instead leaves such an
// entry out of the table and goes on.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_Pattern.h"

class TReader;
class TWriter;

inline constexpr std::uint8_t NoMapLine = 254;
inline constexpr std::int32_t MapWhite = 16777215;
using TMapKeyTable = std::array<std::uint8_t, 256>;

// Map kinds by the type text of the map file.
inline constexpr std::uint8_t MapKindPlain = 0, MapKindOldDrum = 1, MapKindColorNote = 3, MapKindDrum = 4;

class TMapValue {
public:
    TMapValue() = default;
    // The three texts are read as integers (EConvertError when one is not).
    [[nodiscard]] static std::unique_ptr<TMapValue> Create(const std::string& keyText, const std::string& mapKeyText,
                                                           const std::string& valueText, const std::string& name,
                                                           std::int32_t color, std::int32_t nColor, std::uint8_t voice);
    [[nodiscard]] static std::unique_ptr<TMapValue> CreateCopy(const TMapValue& source);
    void Clear() { *this = TMapValue(); }

    // Tag 481, five integers of the stream's width, filer string, voice byte.
    [[nodiscard]] static std::unique_ptr<TMapValue> CreateFromReader(TReader& r);
    void WriteToWriter(TWriter& w) const;

    std::int32_t Key = 60;
    std::int32_t MapKey = 60; // staff line
    std::int32_t Value = 0;   // note head
    std::int32_t Color = 0;
    std::int32_t NColor = 0;
    std::string Name;
    std::uint8_t Voice = 0;
};

class TMapList : public TZorList<TMapValue> {
public:
    [[nodiscard]] static std::unique_ptr<TMapList> CreateCopy(const TMapList& source);
};

class TNotenMap {
public:
    TNotenMap();
    // Kind from the type text ("DRUM" and "COLORDRUM" 4, "COLORNOTE" 3, any
    // other 0, in any letter case); each flag is set by the value 1, except
    // DrumSound, which is set by any value but 1.
    [[nodiscard]] static std::unique_ptr<TNotenMap> Create(const std::string& name, const std::string& typeText,
                                                           std::int32_t nLines, int sign, int steam, int text,
                                                           int poly, int drumSound, int shortNeck);
    [[nodiscard]] static std::unique_ptr<TNotenMap> CreateCopy(const TNotenMap& source);
    // The drum map "DrumMap" (kind 4) of a 256-byte key table of older
    // layouts: one entry per mapped key, named after its line.
    [[nodiscard]] static std::unique_ptr<TNotenMap> CreateFromKeyTable(const TMapKeyTable& keyTable,
                                                                       std::int32_t nLines, bool noSign = false);

    void Clear();
    // Every line 254, then line and head of each entry in list order (a later
    // entry of a key wins). An entry out of range raises zor::ZorError, or,
    // with skipBad, stays out of the table.
    void RebuildKeyTable(bool skipBad = false);
    [[nodiscard]] bool KeepsTableFromEntries() const { return Type == 1 || Type == 3 || Type == 4; }

    // The first entry of the key; nullptr when none or the key is outside 0-127.
    [[nodiscard]] TMapValue* FindKey(std::int32_t key) const;
    // The lowest key whose table line is the line; 254 when none.
    [[nodiscard]] std::int32_t FindKeyOfLine(std::int32_t line) const;
    [[nodiscard]] std::int32_t GetKeyLine(std::int32_t line) const { return FindKeyOfLine(line); }

    [[nodiscard]] static std::unique_ptr<TNotenMap> CreateFromReader(TReader& r);
    // Both stored forms leave out the entries the key table cannot hold (key
    // outside 0-127, line or head outside 0-255), which their readers refuse.
    void WriteToWriter(TWriter& w) const;
    // Clears the map, then reads the key lines after index up to the line
    // holding the end marker (index left there); the table is rebuilt.
    void ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endMarker);
    void WriteToText(std::vector<std::string>& lines, const std::string& ind) const;

    std::string MapName;
    std::uint8_t Type = 0;
    TMapList Maps;
    TMapKeyTable KeyTable{};
    std::int32_t nLines = 5;
    bool NoSign = false;
    bool SteamHoriz = false;
    bool NoteText = false;
    bool PolyOn = false;
    bool DrumSound = false;
    bool ShortNeck = false;

private:
    [[nodiscard]] int entriesInRange() const;
};

// Line and head of a key in a 256-byte table: 254 and 0 for keys outside 0-127.
[[nodiscard]] std::uint8_t KeyTableLine(const TMapKeyTable& table, std::int32_t key);
[[nodiscard]] std::uint8_t KeyTableHead(const TMapKeyTable& table, std::int32_t key);

// Lines of the map file that the reader took no map from (sections of type
// "DIATONIC", sections without entries), kept to be written back unchanged
// before the map of index Before.
struct TKeptMapSection {
    int Before = 0;
    std::vector<std::string> Lines;
};

class TNotenMapList : public TZorList<TNotenMap> {
public:
    [[nodiscard]] static std::unique_ptr<TNotenMapList> CreateCopy(const TNotenMapList& source);
    void RebuildKeyTables();
    // The kind of the map at the index; 1 out of range.
    [[nodiscard]] std::uint8_t GetKind(int index) const;
    [[nodiscard]] TNotenMap* Get(int index) const;
    // The n-th map (from 0) among those whose DrumSound equals drum.
    [[nodiscard]] TNotenMap* GetNthOfKind(int n, bool drum) const;
    // The first map whose name contains "Lindfor".
    [[nodiscard]] TNotenMap* FindOtherProductMap() const;

    std::vector<TKeptMapSection> KeptSections;
};

inline constexpr const char* MidiMapFileName = "MidiMap.ini";

// The program's note map list; nullptr before the first load.
[[nodiscard]] TNotenMapList* ProgramNoteMaps();
// Frees the program's list (at shut-down).
void FreeProgramNoteMaps();
// Replaces the holder's list by the maps of the file; a missing file is first
// written with the built-in default. Always leaves a list (possibly empty).
// Numbers that do not convert read as 0.
void LoadMidiMapFile(const std::string& path, std::unique_ptr<TNotenMapList>& holder);
// The same into the program's list.
void LoadMidiMapFile(const std::string& path);
// Rewrites the whole file (through a temporary file) when the list exists and
// the file already exists; kept sections are written back unchanged.
void SaveMidiMapFile(const std::string& path, const TNotenMapList* list);
// The section "[GMDrumset]": the General MIDI drum set as a drum map.
void WriteDefaultMidiMap(const std::string& path);

// ---------------------------------------------------------------- valve tables

using TTextLines = std::vector<std::string>;

inline constexpr const char* VentilFileName = "Ventil.ini";

// The fingering text of every MIDI key of one instrument (valves, slide
// positions, harmonica holes).
class TVentilMap {
public:
    // Every key "-" (no fingering).
    explicit TVentilMap(std::string name);
    // The key's fingering; "-" for a key outside 0..127.
    [[nodiscard]] const std::string& GetFingering(std::int32_t key) const;
    // One entry line: key "=" fingering in double quotes (anything after
    // the second quote is ignored); "$" with a decimal code stands for that
    // one character. A key that is no number or lies outside 0..127, or a
    // line without two quotes, changes nothing.
    void ReadLine(const std::string& line);

    std::string Name;
    std::array<std::string, 128> Fingerings;
};

// The tables of "Ventil.ini" lines: "[" starts a table named by the line
// without its first and last character; lines before the first are
// ignored.
void ReadVentilLines(const TTextLines& lines, TZorList<TVentilMap>& maps);
// The built-in file: five tables (trumpet, two trombones, note names,
// chromatic harmonica).
void WriteDefaultVentilFile(const std::string& path);

// What the fingering dialog (TVentilToolDlg) needs of the score layout:
// one line per print track (its song track number and name) and the
// printed range (first bar of the first field, end bar of the last).
struct TVentilToolScore {
    std::vector<std::pair<int, std::string>> Tracks;
    std::int32_t StartBar = 0, EndBar = 0;
};

// The fingering dialog's choice.
struct TVentilChoice {
    int Track = 1;
    int TargetLine = 0; // 1-5 lyric line of the part, 0 the karaoke line
    int Kind = 0;       // 0 valves, 1 trombone B flat, 2 trombone C, 3 note names, 4+ table index
};

// ---------------------------------------------------------------- free-text presets

inline constexpr const char* FreeTrackTextFileName = "FreeTrackText.ini";

// Font style bits of a free-text preset.
namespace ftstyle {
inline constexpr std::uint8_t Bold = 1, Italic = 2, Underline = 4;
}

// A named preset for free texts on score pages.
class TFreeTextObject {
public:
    // The defaults: the text is the name, "Times New Roman" at 20 points.
    explicit TFreeTextObject(std::string name);
    // Code = the encoded text a text event stores.
    void BuildCode();
    // From a Code of more than 5 characters: name and text (before "@"),
    // orientation, style, frame, size and font name.
    void ParseCode();
    // The preset's section: "[" name "]", the keys that differ from their
    // defaults as the file writes them, an empty line.
    void WriteToFile(TTextLines& lines) const;
    // Applies one key line; a value that does not convert keeps the field.
    void ReadLine(const std::string& line);

    std::string Text;
    std::string Name;
    std::string Code;
    std::string FontName = "Times New Roman";
    double FontSize = 20;
    std::int32_t FontColor = 0;
    std::uint8_t Style = 0; // ftstyle bits
    std::int32_t FontOrientation = 0;
    bool FrameOn = false;
    std::int32_t FrameWidth = 1;
    std::int32_t FrameColor = 0;
    std::int32_t TextFunction = 0;
};

// The presets of "FreeTrackText.ini" lines, one per "[" section.
void ReadFreeTextLines(const TTextLines& lines, TZorList<TFreeTextObject>& presets);

// ---------------------------------------------------------------- guitar styles

inline constexpr const char* GuitarPicksFileName = "GuitarPicks.ini";

// A named strumming or picking style: its patterns.
class TGitiStyle {
public:
    explicit TGitiStyle(std::string name) : Name(std::move(name)) {}
    // A line name="pattern": a pattern named by the text before the first
    // "=", parsed from the text between the first two double quotes.
    void AddPatternLine(const std::string& line);
    // The first pattern no longer than length whose leading plus matches a
    // position for which position + 6 is a non-zero multiple of 12; a
    // pattern of length 0 is never chosen.
    [[nodiscard]] TPatternObject* FindPattern(std::int32_t position, std::int32_t length) const;

    std::string Name;
    TZorList<TPatternObject> Patterns;
};

// The styles of "GuitarPicks.ini" lines ("[" style name "]", then pattern
// lines with "=").
void ReadGuitarStyleLines(const TTextLines& lines, TZorList<TGitiStyle>& styles);

// ---------------------------------------------------------------- tablature gaps

// A gap in the line of a tablature string where a fret number is printed.
class TTabItem {
public:
    TTabItem(std::int32_t key, std::int32_t from, std::int32_t to) : Key(key), From(from), To(to) {}
    std::int32_t Key = 0; // the tablature line, 1-based
    std::int32_t From = 0, To = 0;
};

// The gaps of the lines of one tablature staff; per key in ascending order
// of From.
class TTABList : public TZorList<TTabItem> {
public:
    // Widens a gap the new range overlaps or touches, else inserts it in
    // order among the gaps of its key.
    void AddItem(std::int32_t key, std::int32_t from, std::int32_t to);
};
