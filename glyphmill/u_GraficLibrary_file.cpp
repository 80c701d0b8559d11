// The library file "Macros.ini": one block per class, nested library >
// group > macro > element. Indentation is part of the format when writing;
// when reading, leading blanks (spaces only) are stripped inside groups and
// keys are found anywhere in a line, compared in upper case.

#include "glyphmill/u_GraficLibrary.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "Zor_Lib/Zor_FILE.h"

using namespace macrotext;

namespace {

// Writes the library as indented text lines and reads it back. Group, macro and element each write
// an opening line, their content and a closing line: "{}", "[]" or "<>". Reading goes down the
// same levels with one shared line index: a level returns with the index on its closing line, and
// the loop of the level above steps past it. Numbers and colours that cannot be read are noted by
// line index in TMacroReadErrors, and reading goes on. Load and Save tie the lines to the file in
// FileName.
constexpr const char* kMagic = "<!macro version=";
constexpr const char* kGroupKey = "{macrogroup=";



void writePoint(std::vector<std::string>& lines, const TMacroPoint& p)
{
    lines.push_back("      x=" + std::to_string(p.x));
    lines.push_back("      y=" + std::to_string(p.y));
}

} // namespace

// ---------------------------------------------------------------- element

void TGraficItem::WriteLines(std::vector<std::string>& lines) const
{
    // Indexed by Kind. ParseLine holds the same tags without the empty first entry, so both tables
    // must follow the order of the gk values.
    static constexpr const char* tags[] = {"", "<text>", "<line>", "<polyline>", "<rect>",
                                           "<form>", "<circle>", "<bow>"};
    if (Kind == gk::None || Kind > gk::Bow) {
        // A lone closing line keeps the element's place: on reading it gives an element of kind
        // None again.
        lines.push_back("    <>");
        return;
    }
    lines.push_back(std::string("    ") + tags[Kind]);
    const int count = std::clamp(PointCount, 0, MacroMaxPoints);
    auto lineAttrs = [&] {
        lines.push_back("      lw=" + std::to_string(LineWidth));
        lines.push_back("      lc=" + ColorToText(Color));
    };
    // The style gets its own line, because ParseLine does not take bc= as a sign of a solid brush,
    // as the compact reader does.
    auto brush = [&] {
        lines.push_back("      bc=" + ColorToText(BrushColor));
        lines.push_back(BrushClear == 1 ? "      bs=clear" : "      bs=solid");
    };
    switch (Kind) {
    case gk::Text:
        writePoint(lines, Points[0]);
        lines.push_back("      ca=" + Caption);
        lines.push_back("      fn=" + FontName);
        lines.push_back("      fh=" + std::to_string(FontSize));
        lines.push_back("      fc=" + ColorToText(Color));
        if (FontStyle != 0) {
            std::string fs = "      fs=";
            if (FontStyle & 1)
                fs += 'b';
            if (FontStyle & 2)
                fs += 'i';
            lines.push_back(fs);
        }
        break;
    case gk::Line:
        writePoint(lines, Points[0]);
        writePoint(lines, Points[1]);
        lineAttrs();
        break;
    case gk::Polyline:
        for (int i = 0; i < count; ++i)
            writePoint(lines, Points[static_cast<std::size_t>(i)]);
        lineAttrs();
        break;
    case gk::Rect:
    case gk::Circle:
        writePoint(lines, Points[0]);
        writePoint(lines, Points[1]);
        lineAttrs();
        brush();
        break;
    case gk::Form:
        for (int i = 0; i < count; ++i)
            writePoint(lines, Points[static_cast<std::size_t>(i)]);
        lineAttrs();
        brush();
        break;
    case gk::Bow:
        writePoint(lines, Points[0]);
        writePoint(lines, Points[1]);
        writePoint(lines, Points[2]);
        lineAttrs();
        break;
    default:
        break;
    }
    // Left out for text elements, where ParseLine would pass over both keys.
    if (Kind != gk::Text) {
        if (!LineEnd.empty())
            lines.push_back("      le=" + LineEnd);
        if (!LineStyle.empty())
            lines.push_back("      ls=" + LineStyle);
    }
    lines.push_back("    <>");
}

// Takes one line into the element. False means that a number or colour could not be read; a line
// without a known key returns true. Fields before the tag are passed over, because the kind
// decides which keys count.
bool TGraficItem::ParseLine(const std::string& line)
{
    const std::string up = AsciiUpperCase(line);
    if (Kind == gk::None) {
        static constexpr const char* tags[] = {"<TEXT>", "<LINE>", "<POLYLINE>", "<RECT>",
                                               "<FORM>", "<CIRCLE>", "<BOW>"};
        // The brackets belong to the search text, so "<LINE>" is not found inside "<POLYLINE>".
        for (std::uint8_t k = 0; k < 7; ++k)
            if (ContainsText(up, tags[k])) {
                Kind = static_cast<std::uint8_t>(k + 1);
                break;
            }
        return true;
    }
    const std::string value = AfterEquals(line);
    // A value that does not convert leaves the field as it was.
    auto readInt = [&](std::int32_t& field) {
        std::int32_t v = 0;
        if (!ReadInt(value, v))
            return false;
        field = v;
        return true;
    };
    auto readColor = [&](TMacroColor& field) { return TextToColor(value, field); };
    if (Kind == gk::Text) {
        if (ContainsText(up, "X="))
            return readInt(Points[0].x);
        if (ContainsText(up, "Y="))
            return readInt(Points[0].y);
        if (ContainsText(up, "CA=")) {
            Caption = value;
            return true;
        }
        if (ContainsText(up, "FN=")) {
            FontName = value;
            return true;
        }
        if (ContainsText(up, "FH="))
            return readInt(FontSize);
        if (ContainsText(up, "FC="))
            return readColor(Color);
        if (ContainsText(up, "FS=")) {
            const std::string s = AsciiUpperCase(value);
            FontStyle = s == "B" ? 1 : s == "I" ? 2 : s == "BI" ? 3 : 0;
        }
        return true;
    }
    if (Kind > gk::Bow)
        return true;
    if (ContainsText(up, "X=")) {
        std::int32_t v = 0;
        // Converted before the store, so a bad number never reaches storeX and the caller notes
        // the line.
        if (!ReadInt(value, v))
            return false;
        storeX(v);
        return true;
    }
    if (ContainsText(up, "Y=")) {
        std::int32_t v = 0;
        if (!ReadInt(value, v))
            return false;
        storeY(v);
        return true;
    }
    if (ContainsText(up, "LW="))
        return readInt(LineWidth);
    if (ContainsText(up, "LC="))
        return readColor(Color);
    if (ContainsText(up, "LE=")) {
        LineEnd = value;
        return true;
    }
    if (ContainsText(up, "LS=")) {
        LineStyle = value;
        return true;
    }
    if (Kind == gk::Rect || Kind == gk::Form || Kind == gk::Circle) {
        if (ContainsText(up, "BC="))
            return readColor(BrushColor);
        if (ContainsText(up, "BS="))
            BrushClear = AsciiUpperCase(value) == "SOLID" ? 0 : 1;
    }
    return true;
}

// Starts on the tag line itself, since ParseLine takes the kind from it, and stops on the "<>"
// line without passing it. If the lines run out first, index ends at lines.size() and the element
// keeps what it has. errors may be null.
void TGraficItem::ReadLines(const std::vector<std::string>& lines, int& index, TMacroReadErrors* errors)
{
    const int n = static_cast<int>(lines.size());
    for (; index < n; ++index) {
        const std::string s = StripLeadingBlanks(lines[static_cast<std::size_t>(index)]);
        if (s.starts_with("<>"))
            return;
        if (!ParseLine(s) && errors)
            errors->Add(index);
    }
}

// ---------------------------------------------------------------- macro

void TMacroObject::WriteLines(std::vector<std::string>& lines) const
{
    lines.push_back("  [" + Name + "]");
    lines.push_back("    mw=" + std::to_string(Width));
    lines.push_back("    mh=" + std::to_string(Height));
    lines.push_back("    mm=" + std::to_string(MouseAnchor));
    lines.push_back("    mf=" + std::to_string(PlayFunction));
    lines.push_back(FrameOn ? "    mr=TRUE" : "    mr=FALSE");
    lines.push_back("    ml=" + std::to_string(FrameWidth));
    lines.push_back("    mc=" + ColorToText(FrameColor));
    lines.push_back(TextSplit ? "    mt=TRUE" : "    mt=FALSE");
    for (const auto& item : *this)
        item->WriteLines(lines);
    lines.push_back("  []");
}

// Starts on the line after "[name]" and stops on "[]". Unlike in the compact form, head keys are
// still taken after an element.
void TMacroObject::ReadLines(const std::vector<std::string>& lines, int& index, TMacroReadErrors* errors)
{
    const int n = static_cast<int>(lines.size());
    for (; index < n; ++index) {
        const std::string s = StripLeadingBlanks(lines[static_cast<std::size_t>(index)]);
        if (s.starts_with("[]"))
            return;
        // The element gets the index while it is still on the tag line and returns it on "<>"; the
        // loop's ++index then passes that line.
        if (!s.empty() && s[0] == '<') {
            auto item = std::make_unique<TGraficItem>();
            item->ReadLines(lines, index, errors);
            Add(std::move(item));
            if (index >= n)
                return;
            continue;
        }
        const std::string up = AsciiUpperCase(s);
        const std::string value = AfterEquals(s);
        // Collects the failures of all tests below, so one line is noted at most once.
        bool ok = true;
        auto readInt = [&](std::int32_t& field) {
            std::int32_t v = 0;
            if (ReadInt(value, v))
                field = v;
            else
                ok = false;
        };
        if (ContainsText(up, "MW="))
            readInt(Width);
        if (ContainsText(up, "MH="))
            readInt(Height);
        if (ContainsText(up, "MM="))
            readInt(MouseAnchor);
        // A number outside 0 to MacroPlayFunctionMax is passed over without an error entry; only a
        // value that cannot be read counts as one.
        if (ContainsText(up, "MF=")) {
            std::int32_t v = 0;
            if (!ReadInt(value, v))
                ok = false;
            else if (v >= 0 && v <= MacroPlayFunctionMax)
                PlayFunction = static_cast<std::uint8_t>(v);
        }
        if (ContainsText(up, "MR="))
            FrameOn = ReadBool(value);
        if (ContainsText(up, "ML="))
            readInt(FrameWidth);
        if (ContainsText(up, "MC=") && !TextToColor(value, FrameColor))
            ok = false;
        if (ContainsText(up, "MT="))
            TextSplit = ReadBool(value);
        if (!ok && errors)
            errors->Add(index);
    }
}

// ---------------------------------------------------------------- group

void TMacroGroup::WriteLines(std::vector<std::string>& lines) const
{
    lines.push_back("{macrogroup=" + Name + "}");
    for (const auto& m : *this)
        m->WriteLines(lines);
    lines.push_back("{}");
}

// Starts on the line after the group's opening line and stops on "{}". Lines that do not open a
// macro are skipped without an error entry.
void TMacroGroup::ReadLines(const std::vector<std::string>& lines, int& index, TMacroReadErrors* errors)
{
    const int n = static_cast<int>(lines.size());
    for (; index < n; ++index) {
        const std::string s = StripLeadingBlanks(lines[static_cast<std::size_t>(index)]);
        if (s.starts_with("{}"))
            return;
        if (s.empty() || s[0] != '[')
            continue;
        // "[Intro]" becomes "Intro": the first character and the first "]" go, and text behind
        // that "]" stays in the name.
        std::string name = s.substr(1);
        if (std::size_t p = name.find(']'); p != std::string::npos)
            name.erase(p, 1);
        auto m = std::make_unique<TMacroObject>(std::move(name));
        // Steps off the "[name]" line, as the macro expects. If that was the last line, the macro
        // is still added with the values it was created with.
        ++index;
        m->ReadLines(lines, index, errors);
        Add(std::move(m));
        if (index >= n)
            return;
    }
}

// ---------------------------------------------------------------- library

TMacroReadErrors TGraficLibrary::ReadFromLines(const std::vector<std::string>& lines)
{
    TMacroReadErrors errors;
    // Emptied before the header check, so lines without the magic text leave an empty library and
    // no error entry. That text may stand anywhere in the first line, and the version number
    // behind it is not evaluated.
    ClearAndFree();
    Modified = false;
    if (lines.empty() || lines[0].find(kMagic) == std::string::npos)
        return errors;
    const int n = static_cast<int>(lines.size());
    for (int i = 1; i < n; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        // Compared without stripping blanks or changing case, so a group has to open in the first
        // column and in lower case.
        if (!line.starts_with(kGroupKey))
            continue;
        // 12 is the length of kGroupKey: "{macrogroup=Drums}" gives "Drums" once the brace is
        // removed.
        std::string name = line.substr(12);
        if (std::size_t p = name.find('}'); p != std::string::npos)
            name.erase(p, 1);
        auto g = std::make_unique<TMacroGroup>(std::move(name));
        ++i;
        g->ReadLines(lines, i, &errors);
        Add(std::move(g));
    }
    return errors;
}

// Replaces the content whatever happens: a file that cannot be loaded leaves an empty library and
// an empty error list, the same result as a file without macros. FileName is set first and stays
// set on failure, so a later Save goes to that path.
TMacroReadErrors TGraficLibrary::Load(const std::string& path)
{
    Modified = false;
    ClearAndFree();
    FileName = path;
    std::vector<std::string> lines;
    try {
        if (!LoadTextLines(path, lines))
            return {};
    } catch (const zor::ZorError&) {
        return {}; // a file that cannot be opened reads as none
    }
    return ReadFromLines(lines);
}

std::vector<std::string> TGraficLibrary::WriteToLines() const
{
    std::vector<std::string> lines;
    // Must contain kMagic, or ReadFromLines and IsMacroLibraryFile would turn the file away.
    lines.emplace_back("<!macro version=1!>");
    for (const auto& g : *this)
        g->WriteLines(lines);
    return lines;
}

// All lines are checked before the first is written, so a refused library does not touch the file.
// False covers both a refused character and a failed write. Modified is not changed here.
bool TGraficLibrary::Save() const
{
    const std::vector<std::string> lines = WriteToLines();
    // A character Windows-1252 cannot hold would be stored as "?": such a
    // library cannot be saved as it stands, and the old file stays.
    for (const std::string& l : lines)
        if (AnsiToUtf8(Utf8ToAnsi(l)) != l)
            return false;
    try {
        SaveTextLines(FileName, lines);
        return true;
    } catch (const zor::ZorError&) {
        return false;
    }
}

// Reads only up to the first line end, or just over 4096 characters, so a large file without line
// ends is not read in full. A file that is empty or cannot be opened gives false; the groups and
// macros themselves are not checked.
bool IsMacroLibraryFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string first;
    char ch = 0;
    bool any = false;
    while (in.get(ch)) {
        any = true;
        if (ch == '\r' || ch == '\n')
            break;
        first += ch;
        if (first.size() > 4096)
            break;
    }
    return any && first.find(kMagic) != std::string::npos;
}
