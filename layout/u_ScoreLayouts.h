#pragma once
// Unit u_ScoreLayouts: the named score layouts (presets) of "Layout.ini" in
// the data folder: page, title, font, notation and staff-system values that
// can be applied to a score layout, saved from it, renamed and deleted. The
// first preset is the standard layout, whose values are the defaults of new
// score layouts in the settings store.
//
// Sources: u_ScoreLayouts.cpp (the file, its sections, reading a section,
// renaming, deleting), u_ScoreLayouts_write.cpp (the key table, writing a
// section, the default file, the settings in both directions).
//
// The file is Windows-1252 text with CR LF, read and written whole on every
// call (nothing is cached); every write goes through a temporary file
// renamed over the old one, so a failed write leaves the old file as it was.
// A section is "[name]", key lines, "  {System}", the system keys, "  {}"
// and "[]". A key matches a line that holds it anywhere, upper-cased, with
// its leading blanks; the first key of the table order wins. When the file
// can be neither read nor created, the list holds "Standard Layout" alone
// and loading, saving, renaming and deleting change nothing: they return a
// status naming the file instead of raising the I/O error. Qt-free.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TPrintSectionData;
class TScoreData;

// The preset the list shows when the file cannot be had.
inline constexpr const char* StandardLayoutName = "Standard Layout";
// At most this many sections are recorded.
inline constexpr int MaxLayoutSections = 101;

// The outcome of a file operation: Ok, or the file that could not be read
// or written with the reason.
struct [[nodiscard]] TLayoutFileStatus {
    bool Ok = true;
    std::string FileName;
    std::string Reason;
};

// The staff values a preset carries for new staffs: show karaoke, chords,
// lyrics, part, take the part from meta texts, voltas, guitar chords; the
// top, bottom, split, text and chord spacing, the push-bar delta and the
// chord-bass delta.
struct TStaffDefaults {
    std::array<bool, 7> Flags{};
    std::array<std::int32_t, 7> Distances{};
};
namespace sdf {
inline constexpr int Karaoke = 0, Chords = 1, Lyrics = 2, Part = 3, FromMeta = 4, Volten = 5, GuitarChords = 6;
inline constexpr int Top = 0, Bottom = 1, Split = 2, Text = 3, Chord = 4, PushBar = 5, ChordBass = 6;
}
// Flags 1670 to 1674 (true), 1675 (false), 1676 (true); distances 1630
// (90), 1631 (140), 1632 (145), 1634 (132), 1633 (79), 1645 (0), 1646 (80).
void LoadStaffDefaults(TStaffDefaults& d);

// The page values of a score layout a preset carries.
struct TLayoutPageValues {
    std::int32_t PT = 2, PWith = 4960, PHeight = 7016;
    std::uint8_t Layout = 1;
    bool Portrait = true;
    std::int32_t TM = 354, BM = 236, LM = 236, RM = 236;
};
[[nodiscard]] TLayoutPageValues PageValuesOf(const TScoreData& layout);
void ApplyPageValues(const TLayoutPageValues& values, TScoreData& layout);

// The section names and, for each, the line of its header and of its
// closing "[]" (a section without one runs to the next closing line or the
// end).
struct TLayoutSections {
    std::vector<std::string> Names;
    std::vector<std::pair<int, int>> Ranges;
};

// The path of "Layout.ini" in the data folder; a missing file is first
// written with the default section. exists is false when the file can be
// neither found nor created (no data folder set, or the write failed).
[[nodiscard]] std::string GetLayoutFileName(bool& exists);
// Appends the name of every section in file order; "Standard Layout" alone
// when the file cannot be had.
TLayoutFileStatus ListScoreLayouts(std::vector<std::string>& list);
[[nodiscard]] TLayoutSections FindLayoutSections(const std::vector<std::string>& lines);

// Reads section index (-1: the first section when its header holds
// "[Standard") into the layout and the staff defaults. The first section
// also becomes the defaults in the settings store. Without the file the
// layout is left untouched (the staff defaults still come from the
// settings).
TLayoutFileStatus LoadScoreLayout(int index, TScoreData& layout, TStaffDefaults& defaults);
// The same for callers that want the section's name; false when no section
// was read (the name is then left as it was).
bool LoadScoreLayout(int index, TScoreData& layout, std::string& name);
// Appends the layout as a new section (asNew; an existing name gets "1"
// appended for each section of that name in file order) or replaces
// section index in place under its own name. Saved in place as "Standard
// Layout", the values become the settings defaults.
TLayoutFileStatus SaveScoreLayout(const std::string& name, bool asNew, int index, const TPrintSectionData& section,
                                  const TLayoutPageValues& page);
TLayoutFileStatus RenameScoreLayout(const std::string& name, int index);
TLayoutFileStatus DeleteScoreLayout(int index);
// Rewrites the standard section from the settings store and puts it first.
TLayoutFileStatus WriteStandardLayoutFromSettings();
// Every value of the key table into its settings item; the staff values
// from the first print track when there is one, else from the record.
void StoreLayoutAsDefaults(const TLayoutPageValues& page, const TPrintSectionData& section,
                           const TStaffDefaults& defaults);
// At start-up: the first section as the defaults of new layouts.
TLayoutFileStatus InitLayoutDefaults();

// ---- the key table and section forms (u_ScoreLayouts_write.cpp)

// The lines of the default file.
[[nodiscard]] std::vector<std::string> DefaultLayoutLines();
// The section form of a layout ("[New]" for an empty name).
[[nodiscard]] std::vector<std::string> LayoutSectionLines(const std::string& name, const TPrintSectionData& section,
                                                          const TLayoutPageValues& page);
// The standard section from the settings store.
[[nodiscard]] std::vector<std::string> StandardSectionFromSettings(const std::string& header);
// Applies the lines of one section (between header and "[]") to the layout
// and staff defaults; lyric line 1 read aside into the given fields.
struct TLyricLineRead {
    std::string Face;
    std::int32_t Size = 0;
    std::uint8_t Style = 0;
    std::int32_t Factor = 100;
};
void ApplyLayoutLines(const std::vector<std::string>& lines, TLayoutPageValues& page, TPrintSectionData& section,
                      TStaffDefaults& defaults, TLyricLineRead& lyric1);
