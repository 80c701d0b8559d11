#pragma once
// The tablature tuning sets of "GuitarTAB.ini" in the data folder: the
// reader that fills the program's preset table (TabPresets), the writer,
// and the names of string keys. Qt-free.
//
// The file is Windows-1252 text with CR LF, one block a set: "[name]",
// "nStrings=" and "String_1=" to "String_8=". A missing file is written with
// the thirteen built-in sets. Reading takes at most the table's 21 sets, a
// string count of 0 to 8 and keys of 0 to 255; other values are left out.
// Writing goes through a temporary file renamed over the old one, so a
// failed write keeps the old file; failures come back as a status naming
// the file instead of an error.

#include <array>
#include <string>
#include <vector>

#include "model/u_TrackHeader.h"

inline constexpr const char* TabTuningsFileName = "GuitarTAB.ini";
// The first user set of the table; entries before it are the built-in range.
inline constexpr int FirstUserTabSet = 13;

using TTabTable = std::array<RTabArray, TabPresetCount>;

struct [[nodiscard]] TTabFileStatus {
    bool Ok = true;
    std::string FileName;
    std::string Reason;
};

// The path of the file in the data folder.
[[nodiscard]] std::string TabTuningsPath();
// The lines of the file the program writes when it is missing.
[[nodiscard]] std::vector<std::string> DefaultTabTuningLines();
// The file's lines for every entry in use (string count not 0), in order.
[[nodiscard]] std::vector<std::string> TabTuningLines(const TTabTable& table);
// Resets every entry to "empty" with no strings (keys kept) and fills the
// table from the lines, without gaps from entry 0.
void ReadTabTuningLines(const std::vector<std::string>& lines, TTabTable& table);
// Writes the default file when missing and fills TabPresets(); on a failure
// the table is left as it was.
TTabFileStatus LoadTabTunings();
// Rewrites the file from TabPresets(); on a failure the old file stays.
TTabFileStatus SaveTunings();
// The name of a string's key: lower case with "'" per octave above 4 from
// octave 4 on ("e'" for 64), else upper case with "," per octave below 3
// ("A" for 45, ",A" for 33).
[[nodiscard]] std::string TabKeyName(int key);
