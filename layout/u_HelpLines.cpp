/*
 * Turns guide-line text into a library of layouts, each owning its lines, and back again. The
 * three readers work on one array of lines and share one index by reference: each level advances
 * it to its own end mark, and the loop above resumes on the line after. Unknown lines are skipped
 * and a bad number leaves its field alone, so damage stays local. Writing goes down the same
 * levels through ToLines, which SaveToFile stores under FileName. LoadHelpLineLibrary fills the
 * process-wide library and reuses the object when there already is one.
 */
#include "layout/u_HelpLines.h"

#include <charconv>
#include <limits>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Strings.h"

std::unique_ptr<THelpLineLibrary> HelpLineLibrary;

namespace {

// Stops before the version number, so a file of any version is accepted; ToLines has to keep
// writing this text in its first line or the file will not load again.
constexpr const char* kMarker = "<!helpline version=";
constexpr const char* kLayoutStart = "{helpline-layout=";
constexpr std::int32_t kDefaultColour = 0xC0C0C0;   // clSilver

std::string trimLeft(const std::string& s)
{
    std::size_t i = s.find_first_not_of(' ');
    return i == std::string::npos ? std::string() : s.substr(i);
}


// The key found anywhere in the line, without regard to case.
bool hasKey(const std::string& line, std::string_view key)
{
    return ContainsText(AsciiLowerCase(line), AsciiLowerCase(key));
}

// The text behind the first "=" of the line.
std::string valueOf(const std::string& line)
{
    std::size_t i = line.find('=');
    return i == std::string::npos ? std::string() : line.substr(i + 1);
}

// Only the digits and a leading minus count; nothing left reads as 0. A
// number beyond 32 bits is no value: the field keeps what it holds (its
// default), and reading goes on.
void readNumber(const std::string& line, std::int32_t& field)
{
    const std::string digits = KeepDigitsAndSign(valueOf(line));
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // Parsing in 64 bits lets the range test catch values just outside 32 bits: 3000000000 parses
    // but exceeds 2147483647 and is dropped. A number too long even for 64 bits sets ec, and p
    // short of the end means that part of the text was not a number.
    if (ec != std::errc{} || p != digits.data() + digits.size() || v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        return;
    field = static_cast<std::int32_t>(v);
}

// A colour name of the colour table or an integer; anything else clSilver.
std::int32_t colourOf(const std::string& line)
{
    std::int32_t c = kDefaultColour;
    if (!TextToColor(TrimBlanks(valueOf(line)), c))
        return kDefaultColour;
    return c;
}

} // namespace

// ---------------------------------------------------------------- a line

std::unique_ptr<THelpLine> THelpLine::CreateCopy(const THelpLine& source) { return std::make_unique<THelpLine>(source); }

void THelpLine::Describe(std::string& text) const
{
    text = "line ";
    text += type == 0 ? "page/" : "note/";
    text += alignment == 0 ? "horz " : "vert ";
    text += " " + std::to_string(pos) + " ";
}

void THelpLine::ReadFromText(const std::vector<std::string>& lines, int& index)
{
    for (; index < static_cast<int>(lines.size()); ++index) {
        if (lines[index].empty())
            continue;
        const std::string line = trimLeft(lines[index]);
        if (line.starts_with("<>"))
            return;
        // The first of "type=" and "alignment=" found decides alone.
        if (hasKey(line, "type=")) {
            // The key is matched in any case, but the value must be exactly "p"; "P" or a trailing
            // blank gives 1.
            type = valueOf(line) == "p" ? 0 : 1;
        } else if (hasKey(line, "alignment=")) {
            alignment = valueOf(line) == "h" ? 0 : 1;
        } else {
            if (hasKey(line, "pos="))
                readNumber(line, pos);
            if (hasKey(line, "color="))
                color = colourOf(line);
        }
    }
}

void THelpLine::WriteToText(std::vector<std::string>& lines) const
{
    lines.push_back("  <line>");
    lines.push_back(type == 0 ? "    type=p" : "    type=n");
    lines.push_back(alignment == 0 ? "    alignment=h" : "    alignment=v");
    lines.push_back("    pos=" + std::to_string(pos));
    lines.push_back("    color=" + ColorToText(color));
    lines.push_back("  <>");
}

// ---------------------------------------------------------------- a layout

std::unique_ptr<THelpLineLayout> THelpLineLayout::CreateCopy(const THelpLineLayout& source)
{
    // Copies field by field, so a field added to the layout has to be added here too. The lines
    // are duplicated, and the copy shares none with its source.
    auto l = std::make_unique<THelpLineLayout>(source.name);
    l->orientation = source.orientation;
    l->layoutidx = source.layoutidx;
    l->width = source.width;
    l->height = source.height;
    for (int i = 0; i < source.Count(); ++i)
        l->Add(THelpLine::CreateCopy(*source[i]));
    return l;
}

void THelpLineLayout::ReadFromText(const std::vector<std::string>& lines, int& index)
{
    for (; index < static_cast<int>(lines.size()); ++index) {
        if (lines[index].empty())
            continue;
        const std::string line = trimLeft(lines[index]);
        if (line.starts_with("{}"))
            return;
        // Any line beginning with "<" opens a guide line, whatever its name. The line reader
        // starts behind it and stops on "<>".
        if (line.starts_with("<")) {
            auto hl = std::make_unique<THelpLine>();
            ++index;
            hl->ReadFromText(lines, index);
            Add(std::move(hl));
            // The lines ran out inside the guide line. It is kept, and returning here leaves index
            // at the line count instead of one beyond it.
            if (index >= static_cast<int>(lines.size()))
                return;
            continue;   // past the line where the guide line stopped
        }
        if (hasKey(line, "orientation="))
            orientation = AsciiUpperCase(valueOf(line)) == "TRUE";
        if (hasKey(line, "layoutidx="))
            readNumber(line, layoutidx);
        if (hasKey(line, "width="))
            readNumber(line, width);
        if (hasKey(line, "height="))
            readNumber(line, height);
    }
}

void THelpLineLayout::WriteToText(std::vector<std::string>& lines) const
{
    lines.push_back(std::string(kLayoutStart) + name + "}");
    lines.push_back(orientation ? "  orientation=TRUE" : "  orientation=FALSE");
    lines.push_back("  layoutidx=" + std::to_string(layoutidx));
    lines.push_back("  width=" + std::to_string(width));
    lines.push_back("  height=" + std::to_string(height));
    for (int i = 0; i < Count(); ++i)
        Items(i)->WriteToText(lines);
    lines.push_back("{}");
}

// ---------------------------------------------------------------- the library

std::unique_ptr<THelpLineLibrary> THelpLineLibrary::CreateCopy(const THelpLineLibrary& source)
{
    auto lib = std::make_unique<THelpLineLibrary>(source.FileName);
    for (int i = 0; i < source.Count(); ++i)
        lib->Add(THelpLineLayout::CreateCopy(*source[i]));
    return lib;
}

void THelpLineLibrary::LoadFromFile(const std::string& fileName)
{
    // The state is reset before the file is looked at, so after a failed load the library is empty
    // but already bound to the new name, and a later SaveToFile writes there.
    Modified = false;
    ClearAndFree();
    FileName = fileName;
    std::vector<std::string> lines;
    if (!LoadTextLines(fileName, lines))
        return;
    if (lines.empty() || lines[0].find(kMarker) == std::string::npos)
        return;
    for (int i = 1; i < static_cast<int>(lines.size()); ++i) {
        const std::string& line = lines[i];
        if (!line.starts_with(kLayoutStart))
            continue;
        // "{helpline-layout=A{1}}" leaves "A{1}}" here and the name "A{1}" below. If text follows
        // the brace, the first brace is taken out instead: "Duo} x" becomes "Duo x".
        std::string name = line.substr(std::string_view(kLayoutStart).size());
        // The closing brace ends the line; a name may hold braces of its own.
        if (!name.empty() && name.back() == '}')
            name.pop_back();
        else if (std::size_t b = name.find('}'); b != std::string::npos)
            name.erase(b, 1);
        auto layout = std::make_unique<THelpLineLayout>(name);
        // The layout reader moves i itself and leaves it on "{}", so the loop goes on behind the
        // layout. Without a "{}" it runs to the end, and the layout is still added.
        ++i;
        layout->ReadFromText(lines, i);
        Add(std::move(layout));
    }
}

std::vector<std::string> THelpLineLibrary::ToLines() const
{
    std::vector<std::string> lines{"<!helpline version=1!>"};
    for (int i = 0; i < Count(); ++i)
        Items(i)->WriteToText(lines);
    return lines;
}

// Being const, it leaves Modified as it is; clearing the flag is up to the caller.
void THelpLineLibrary::SaveToFile() const { SaveTextLines(FileName, ToLines()); }

bool IsHelpLineFile(const std::string& fileName)
{
    std::vector<std::string> lines;
    return LoadTextLines(fileName, lines) && !lines.empty() && lines[0].find(kMarker) != std::string::npos;
}

void LoadHelpLineLibrary(const std::string& fileName)
{
    if (IsHelpLineFile(fileName)) {
        if (HelpLineLibrary)
            HelpLineLibrary->ClearAndFree();
        else
            HelpLineLibrary = std::make_unique<THelpLineLibrary>(fileName);
        HelpLineLibrary->LoadFromFile(fileName);
    }
    // Reached without a library only when the file failed the test and none existed. A library
    // that did exist then stays as it was, its FileName included.
    if (!HelpLineLibrary)
        HelpLineLibrary = std::make_unique<THelpLineLibrary>(fileName);
}

// No separator is added, so UserDataFolder has to end with one.
std::string HelpLineFileName() { return UserDataFolder + "helplines.ini"; }
