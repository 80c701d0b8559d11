#pragma once
// Note and drum maps: how the notes of a staff are drawn when the staff does
// not follow the plain pitch rule. A map lists entries (key, staff line, note
// head, colours, name, voice) and keeps a 128-key table of line and head
// derived from them; a staff of a score layout holds its own copy, and the
// program keeps the named maps of "MidiMap.ini" in one process-wide list.
//
// Sources: u_NotenMap.cpp (entries, map, list, binary and tagged text forms),
// u_NotenMap_file.cpp (the map file "MidiMap.ini" and its built-in default).
//
// The key table holds per key two bytes: line (254 = not mapped) and head.
// Readers of the stored forms refuse an entry whose key lies outside 0-127 or
// whose line or head lies outside 0-255; the map file instead leaves such an
// entry out of the table and goes on.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_tool.h"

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
