/*
 * Converts tuning sets between the "[name]" text blocks of the data file and the shared preset
 * table. Loading first writes the built-in sets if no file is there, then reads that file back by
 * the same path as an existing one. Saving goes the other way, from the table to lines. Errors of
 * the program's own type thrown by the file calls become a returned status, and loading touches
 * the table only once the lines have been read.
 */
#include "options/u_TabTunings.h"

#include <utility>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_checked.h"

namespace {

struct TBuiltinTabSet {
    const char* Name;
    // Element 0 is the string count and elements 1 to 8 are the keys, so a four-string set still
    // carries eight keys.
    TTabArray Tab;
};
// The values stand as the program has always written them, whatever the
// names suggest.
const std::array<TBuiltinTabSet, 13> BuiltinTabSets{{
    {"Standard Guitar (E-A-D-G-B-E)", {6, 64, 59, 55, 50, 45, 40, 35, 31}},
    {"Bass (E-A-D-G)", {4, 43, 38, 33, 28, 23, 19, 13, 8}},
    {"Standard Ukulele (G-C-E-A)", {4, 69, 64, 60, 67, 45, 40, 35, 31}},
    {"Guitar Drop D (D-A-D-G-B-E)", {6, 64, 59, 55, 50, 45, 38, 35, 31}},
    {"Guitar Open C (C-E-G-C-E-G)", {6, 60, 52, 50, 43, 40, 31, 30, 29}},
    {"Guitar Open D (D-A-D-F#-A-D)", {6, 62, 57, 55, 50, 45, 38, 33, 31}},
    {"Guitar Open G (G-G-D-G-B-D)", {6, 64, 59, 55, 50, 43, 31, 35, 29}},
    {"Bariton Guitar (C#-F-H-E-G#-C#)", {6, 61, 56, 52, 47, 42, 37, 35, 29}},
    {"Bass 5 String (B-E-A-D-G)", {5, 43, 38, 28, 23, 18, 13, 8, 3}},
    {"Bass 5 String (E-A-D-G-C)", {6, 48, 43, 38, 28, 23, 18, 13, 8}},
    {"Bass 6 String (B-E-A-D-G-C)", {6, 48, 43, 38, 28, 23, 18, 13, 8}},
    {"Ukulele (A-D-F#-B)", {4, 71, 66, 62, 69, 47, 42, 37, 33}},
    {"Baritone Ukulele (D-G-B-E)", {4, 64, 59, 55, 50, 45, 40, 35, 31}},
}};

// Writes all eight keys whatever the count, so the spare keys of a set with fewer strings survive
// saving and loading.
void appendTuning(std::vector<std::string>& lines, const std::string& name, const TTabArray& tab)
{
    lines.push_back("[" + name + "]");
    lines.push_back("nStrings=" + std::to_string(tab[0]));
    for (int s = 1; s <= 8; ++s)
        lines.push_back("String_" + std::to_string(s) + "=" + std::to_string(tab[static_cast<std::size_t>(s)]));
}

TTabFileStatus failed(const std::string& path, const std::string& reason) { return {false, path, reason}; }

} // namespace

std::string TabTuningsPath() { return UserDataFolder + TabTuningsFileName; }

std::vector<std::string> DefaultTabTuningLines()
{
    std::vector<std::string> lines;
    for (const TBuiltinTabSet& set : BuiltinTabSets)
        appendTuning(lines, set.Name, set.Tab);
    return lines;
}

std::vector<std::string> TabTuningLines(const TTabTable& table)
{
    std::vector<std::string> lines;
    for (const RTabArray& entry : table)
        if (entry.Tab[0] != 0)
            appendTuning(lines, entry.Name, entry.Tab);
    return lines;
}

void ReadTabTuningLines(const std::vector<std::string>& lines, TTabTable& table)
{
    for (RTabArray& entry : table) {
        // A set whose block has no valid "nStrings=" keeps count 0, and TabTuningLines then leaves
        // it out when saving.
        entry.Name = "empty";
        entry.Tab[0] = 0;
    }
    int index = 0;
    bool started = false;
    for (const std::string& line : lines) {
        if (line.empty())
            continue;
        if (line.front() == '[') {
            // The first and the last character go, whatever the last is.
            const std::string name = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string();
            if (name.empty())
                continue;
            // The index moves only from the second named header on, so the first set lands in
            // entry 0. A header without a name, such as "[]", is skipped, and the lines after it
            // still go to the set before.
            if (started)
                ++index;
            // Sets beyond the table are left out.
            if (index >= TabPresetCount)
                return;
            table[static_cast<std::size_t>(index)].Name = name;
            started = true;
            continue;
        }
        if (!started || line.find('=') == std::string::npos)
            continue;
        TTabArray& tab = table[static_cast<std::size_t>(index)].Tab;
        // The key may stand anywhere in the line. Its "=" is part of it, so "String_1=" does not
        // match "String_12=5". A value out of range, such as "nStrings=9", leaves the target as it
        // is.
        auto take = [&line](std::string_view key, int max, std::uint8_t& target) {
            if (line.find(key) == std::string::npos)
                return;
            try {
                const std::int32_t v = ReadIntAfterKey(line, key);
                if (v >= 0 && v <= max)
                    target = static_cast<std::uint8_t>(v);
            } catch (const zor::ZorError&) {
                // not a number: the value is left out
            }
        };
        take("nStrings=", MaxTabStrings, tab[0]);
        for (int s = 1; s <= 8; ++s)
            take("String_" + std::to_string(s) + "=", 255, tab[static_cast<std::size_t>(s)]);
    }
}

TTabFileStatus LoadTabTunings()
{
    const std::string path = TabTuningsPath();
    std::vector<std::string> lines;
    try {
        if (!FileIsPresent(path))
            SaveTextLines(path, DefaultTabTuningLines());
        if (!LoadTextLines(path, lines, TLineCoding::Ansi))
            return failed(path, "the file is missing");
    } catch (const zor::ZorError& e) {
        return failed(path, e.what());
    }
    ReadTabTuningLines(lines, TabPresets());
    return {};
}

TTabFileStatus SaveTunings()
{
    const std::string path = TabTuningsPath();
    try {
        SaveTextLines(path, TabTuningLines(TabPresets()));
    } catch (const zor::ZorError& e) {
        return failed(path, e.what());
    }
    return {};
}

std::string TabKeyName(int key)
{
    static const std::array<const char*, 12> lower{"c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "bb", "b"};
    static const std::array<const char*, 12> upper{"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "Bb", "B"};
    // A negative key would give a negative remainder and so an index outside the name arrays.
    if (key < 0)
        key = 0;
    // Key 48 gives octave 4, pitch 0 and "c" with no mark; key 31 gives octave 2, pitch 7 and
    // ",G".
    const int octave = key / 12;
    const auto pitch = static_cast<std::size_t>(key % 12);
    if (octave > 3)
        return lower[pitch] + std::string(static_cast<std::size_t>(octave - 4), '\'');
    return std::string(static_cast<std::size_t>(3 - octave), ',') + upper[pitch];
}
