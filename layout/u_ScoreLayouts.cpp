/*
 * Keeps named score layouts as sections of a text file, each opened by a "[name]" line and closed
 * by a "[]" line. Callers address a section by its position, which FindLayoutSections works out
 * afresh from the lines just read. Every operation starts by reading the whole file, which is
 * created with default content if missing; changes are made to the lines in memory and the whole
 * file is written back. File errors come back as a status instead of an exception. Loading the
 * first section also stores its values as the program's defaults.
 */
#include "layout/u_ScoreLayouts.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Strings.h"
#include "layout/u_ScoreData.h"

namespace {

// Appended directly to UserDataFolder, which must therefore end with a path separator.
constexpr const char* LayoutFile = "Layout.ini";

// rfind with start 0 can match only at the beginning, so this is a prefix test; text after "[]"
// does not matter.
bool isClosingLine(const std::string& line) { return line.rfind("[]", 0) == 0; }
bool isHeaderLine(const std::string& line) { return !line.empty() && line[0] == '[' && !isClosingLine(line); }
// The name of a section: its header without the brackets.
std::string sectionName(const std::string& header)
{
    // "[Jazz]" has its bracket at 5, so four characters from position 1 give "Jazz". Without a
    // closing bracket the rest of the line is the name. The header must not be empty, which
    // isHeaderLine ensures.
    const std::size_t end = header.find(']');
    return header.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}

// Builds the failure status; with no path known, the bare file name stands in so that a message
// can name the file.
TLayoutFileStatus failed(const std::string& fileName, const std::string& reason)
{
    return TLayoutFileStatus{false, fileName.empty() ? std::string(LayoutFile) : fileName, reason};
}

// The file's lines; a status naming the file when it can be neither read
// nor created.
TLayoutFileStatus readLayoutFile(std::string& path, std::vector<std::string>& lines)
{
    bool exists = false;
    // GetLayoutFileName has already tried to create a missing file, so exists being false means
    // that this failed too.
    path = GetLayoutFileName(exists);
    if (!exists)
        return failed(path, "the file can be neither found nor created");
    try {
        if (!LoadTextLines(path, lines))
            return failed(path, "the file is missing");
    } catch (const zor::ZorError& e) {
        return failed(path, e.what());
    }
    return {};
}

TLayoutFileStatus writeLayoutFile(const std::string& path, const std::vector<std::string>& lines)
{
    // Library errors are turned into a status here, which lets the callers pass on one kind of
    // result.
    try {
        SaveTextLines(path, lines);
    } catch (const zor::ZorError& e) {
        return failed(path, e.what());
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------- page values

TLayoutPageValues PageValuesOf(const TScoreData& l)
{
    // Filled by position, so the order must follow the members of TLayoutPageValues. A new page
    // value has to be added here and in ApplyPageValues, or it is lost on the way through a
    // section.
    return {l.PT, l.PWith, l.PHeight, l.Layout, l.Portrait, l.TM, l.BM, l.LM, l.RM};
}

void ApplyPageValues(const TLayoutPageValues& v, TScoreData& l)
{
    l.PT = v.PT;
    l.PWith = v.PWith;
    l.PHeight = v.PHeight;
    l.Layout = v.Layout;
    l.Portrait = v.Portrait;
    l.TM = v.TM;
    l.BM = v.BM;
    l.LM = v.LM;
    l.RM = v.RM;
}

// ---------------------------------------------------------------- the file

std::string GetLayoutFileName(bool& exists)
{
    // Creates the file with the default sections on first use. The path is returned even when that
    // fails, so that the caller can name it in its message.
    exists = false;
    // Without a data folder there is no file to work on (and none is
    // created in the working directory).
    if (UserDataFolder.empty())
        return LayoutFile;
    const std::string path = UserDataFolder + LayoutFile;
    try {
        if (!FileIsPresent(path))
            SaveTextLines(path, DefaultLayoutLines());
        // Asked again after the write, so exists reports what is really on disk.
        exists = FileIsPresent(path);
    } catch (const zor::ZorError&) {
        exists = false;
    }
    return path;
}

// Names and Ranges run in parallel, and a range includes both its header and its closing line:
// "[A]", one value line and "[]" at the start give 0 to 2.
TLayoutSections FindLayoutSections(const std::vector<std::string>& lines)
{
    TLayoutSections s;
    int open = -1;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        // A header line inside an open section counts as content, because a section ends only at
        // its closing line.
        if (isHeaderLine(line) && open < 0) {
            // Stops at the limit with open still -1, so the block below does not record one
            // section too many.
            if (static_cast<int>(s.Names.size()) >= MaxLayoutSections)
                break;
            open = i;
        } else if (isClosingLine(line) && open >= 0) {
            s.Names.push_back(sectionName(lines[static_cast<std::size_t>(open)]));
            s.Ranges.emplace_back(open, i);
            open = -1;
        }
    }
    if (open >= 0) {
        // The last section has no closing line: it runs to the end.
        s.Names.push_back(sectionName(lines[static_cast<std::size_t>(open)]));
        s.Ranges.emplace_back(open, static_cast<int>(lines.size()) - 1);
    }
    return s;
}

// Appends to the list without clearing it. If the file cannot be read, the list still gets the
// standard name, so there is an entry to offer.
TLayoutFileStatus ListScoreLayouts(std::vector<std::string>& list)
{
    std::string path;
    std::vector<std::string> lines;
    TLayoutFileStatus st = readLayoutFile(path, lines);
    if (!st.Ok) {
        list.emplace_back(StandardLayoutName);
        return st;
    }
    const TLayoutSections s = FindLayoutSections(lines);
    list.insert(list.end(), s.Names.begin(), s.Names.end());
    return st;
}

// ---------------------------------------------------------------- loading

namespace {

// Reads the section; readName receives its name when one was read.
TLayoutFileStatus loadSection(int index, TScoreData& layout, TStaffDefaults& defaults,
                              std::optional<std::string>& readName)
{
    // Comes before the file is read, so the caller's defaults are filled even when reading fails.
    LoadStaffDefaults(defaults);
    std::string path;
    std::vector<std::string> lines;
    TLayoutFileStatus st = readLayoutFile(path, lines);
    // Without the file the layout stays exactly as it was.
    if (!st.Ok)
        return st;

    TPrintSectionData& section = *layout.PrintSection;
    for (int i = 1; i < LyricLines; ++i)
        section.SLIsSetArray[static_cast<std::size_t>(i)] = false;
    TLyricLineRead lyric1;
    TLayoutPageValues page = PageValuesOf(layout);
    bool first = false;
    // Index -1 asks for the standard layout: the first section, and only if its header contains
    // "[Standard". Index 0 takes the first section whatever its name.
    const bool standard = index == -1;
    const int wanted = standard ? 0 : index;
    std::vector<std::string> collected;
    int counter = 0;
    bool collecting = false, found = false;
    for (const std::string& line : lines) {
        if (collecting) {
            if (isClosingLine(line))
                break;
            collected.push_back(line);
        } else if (isClosingLine(line)) {
            // Sections are counted by their closing lines: for index 2 the header is taken once
            // two of them have passed. A last section without a closing line is collected to the
            // end of the file.
            ++counter;
        } else if (isHeaderLine(line) && counter == wanted && !found) {
            found = line.find(standard ? "[Standard" : "[") != std::string::npos;
            collecting = found;
            if (found)
                readName = sectionName(line);
        }
    }
    if (found) {
        // Applied to copies of the page values and written back in one go; print section and staff
        // defaults are changed directly.
        ApplyLayoutLines(collected, page, section, defaults, lyric1);
        ApplyPageValues(page, layout);
        first = wanted == 0;
    }
    // Lyric line 1 from what was read; unset lines follow it.
    if (!lyric1.Face.empty())
        section.SLFontNameArray[0] = lyric1.Face;
    if (lyric1.Size > 0)
        section.SLHighArray[0] = lyric1.Size;
    // Style and factor are taken over without a test, unlike face and size, which keep their old
    // value when nothing was read.
    section.SLStyleArray[0] = lyric1.Style;
    section.SLFactorArray[0] = lyric1.Factor;
    section.SLIsSetArray[0] = true;
    for (std::size_t i = 1; i < LyricLines; ++i)
        if (!section.SLIsSetArray[i]) {
            section.SLFontNameArray[i] = section.SLFontNameArray[0];
            section.SLStyleArray[i] = section.SLStyleArray[0];
            section.SLHighArray[i] = section.SLHighArray[0];
            section.SLFactorArray[i] = section.SLFactorArray[0];
        }
    // Only the first section feeds the defaults, and only after the lyric lines are complete, so
    // that the filled-in values are stored too.
    if (first)
        StoreLayoutAsDefaults(PageValuesOf(layout), section, defaults);
    return st;
}

} // namespace

TLayoutFileStatus LoadScoreLayout(int index, TScoreData& layout, TStaffDefaults& defaults)
{
    std::optional<std::string> name;
    return loadSection(index, layout, defaults, name);
}

// Returns true only if a section was actually read; otherwise name stays unchanged. An index past
// the last section gives false although the file itself was read without error.
bool LoadScoreLayout(int index, TScoreData& layout, std::string& name)
{
    TStaffDefaults defaults;
    std::optional<std::string> read;
    if (!loadSection(index, layout, defaults, read).Ok || !read)
        return false;
    name = *read;
    return true;
}

// Loads section 0 into a throwaway layout for its side effect, the storing of that section as
// defaults.
TLayoutFileStatus InitLayoutDefaults()
{
    TScoreData scratch(5, TPrintInfos());
    TStaffDefaults defaults;
    return LoadScoreLayout(0, scratch, defaults);
}

// ---------------------------------------------------------------- writing

TLayoutFileStatus SaveScoreLayout(const std::string& name, bool asNew, int index, const TPrintSectionData& section,
                                  const TLayoutPageValues& page)
{
    std::string path;
    std::vector<std::string> lines;
    TLayoutFileStatus st = readLayoutFile(path, lines);
    if (!st.Ok)
        return st;
    const TLayoutSections s = FindLayoutSections(lines);
    std::vector<std::string> out;
    bool asStandard = false;
    if (asNew) {
        std::string unique = name;
        for (const std::string& existing : s.Names)
            if (existing == unique)
                unique += "1";
        out = lines;
        const std::vector<std::string> added = LayoutSectionLines(unique, section, page);
        out.insert(out.end(), added.begin(), added.end());
    } else {
        // An index outside the sections writes nothing and returns the status of the successful
        // read.
        if (index < 0 || index >= static_cast<int>(s.Names.size()))
            return st;
        // Replacing keeps the section's own name; the name argument counts only for a new section.
        const std::string& own = s.Names[static_cast<std::size_t>(index)];
        const auto [from, to] = s.Ranges[static_cast<std::size_t>(index)];
        const std::vector<std::string> added = LayoutSectionLines(own, section, page);
        const auto begin = lines.begin(), cut = begin + from, rest = begin + to + 1;
        if (index == 0) {
            // Lines standing before the first section move behind it.
            out = added;
            out.insert(out.end(), begin, cut);
        } else {
            out.assign(begin, cut);
            out.insert(out.end(), added.begin(), added.end());
        }
        out.insert(out.end(), rest, lines.end());
        asStandard = own == StandardLayoutName;
    }
    st = writeLayoutFile(path, out);
    // The defaults follow only when the standard section was replaced and the file was written, so
    // they do not run ahead of the file.
    if (st.Ok && asStandard) {
        TStaffDefaults defaults;
        LoadStaffDefaults(defaults);
        StoreLayoutAsDefaults(page, section, defaults);
    }
    return st;
}

namespace {

// Reads the file, lets the step change the lines of section index (header
// and closing line given) and writes them back; an index outside the
// recorded sections changes nothing.
TLayoutFileStatus editSection(int index, const std::function<void(std::vector<std::string>&, int, int)>& step)
{
    std::string path;
    std::vector<std::string> lines;
    TLayoutFileStatus st = readLayoutFile(path, lines);
    if (!st.Ok)
        return st;
    const TLayoutSections s = FindLayoutSections(lines);
    if (index < 0 || index >= static_cast<int>(s.Names.size()))
        return st;
    const auto [from, to] = s.Ranges[static_cast<std::size_t>(index)];
    // The step may add or remove lines, after which the recorded ranges no longer fit; they are
    // not used again.
    step(lines, from, to);
    return writeLayoutFile(path, lines);
}

} // namespace

// Replaces the whole header line, so text behind the closing bracket goes as well. The section
// keeps its position and content.
TLayoutFileStatus RenameScoreLayout(const std::string& name, int index)
{
    return editSection(index, [&](std::vector<std::string>& lines, int from, int) {
        std::string& header = lines[static_cast<std::size_t>(from)];
        if (!header.empty() && header[0] == '[')
            header = "[" + name + "]";
    });
}

TLayoutFileStatus DeleteScoreLayout(int index)
{
    return editSection(index, [](std::vector<std::string>& lines, int from, int to) {
        // erase excludes its end, hence the + 1 to take the closing line along: 4 to 9 removes six
        // lines. The sections behind it move down by one index.
        lines.erase(lines.begin() + from, lines.begin() + to + 1);
    });
}

TLayoutFileStatus WriteStandardLayoutFromSettings()
{
    std::string path;
    std::vector<std::string> lines;
    TLayoutFileStatus st = readLayoutFile(path, lines);
    if (!st.Ok)
        return st;
    // Used if the file has no standard section yet; otherwise the existing header is kept as it
    // stands.
    std::string header = "[Standard Layout]";
    std::vector<std::string> kept;
    bool dropped = false, inStandard = false;
    for (const std::string& line : lines) {
        // Drops the old content including its closing line. Without a closing line this runs to
        // the end of the file, as in FindLayoutSections.
        if (inStandard) {
            if (isClosingLine(line))
                inStandard = false;
            continue;
        }
        // dropped limits this to the first standard section; a later one with such a header is
        // kept.
        if (!dropped && isHeaderLine(line) && line.find("[Standard") != std::string::npos) {
            header = line;
            dropped = true;
            inStandard = true;
            continue;
        }
        // Empty lines outside the dropped section are removed on the way.
        if (!line.empty())
            kept.push_back(line);
    }
    // The standard section is put first, which makes it index 0, the section that
    // InitLayoutDefaults loads.
    std::vector<std::string> out = StandardSectionFromSettings(header);
    out.insert(out.end(), kept.begin(), kept.end());
    return writeLayoutFile(path, out);
}
