#include "glyphmill/u_GraficLibrary.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace {

TMacroProgram g_program = TMacroProgram::Tessil;

struct ColorName {
    const char* name;
    std::uint32_t value;
};

// Plain colours, the two special constants and the system colours (index
// of the system colour table with the top bit set). Writing takes the first
// name of a value; clLtGray and clDkGray are read only.
constexpr ColorName kColorNames[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", 0x80000000},
    {"clBackground", 0x80000001},
    {"clActiveCaption", 0x80000002},
    {"clInactiveCaption", 0x80000003},
    {"clMenu", 0x80000004},
    {"clWindow", 0x80000005},
    {"clWindowFrame", 0x80000006},
    {"clMenuText", 0x80000007},
    {"clWindowText", 0x80000008},
    {"clCaptionText", 0x80000009},
    {"clActiveBorder", 0x8000000A},
    {"clInactiveBorder", 0x8000000B},
    {"clAppWorkSpace", 0x8000000C},
    {"clHighlight", 0x8000000D},
    {"clHighlightText", 0x8000000E},
    {"clBtnFace", 0x8000000F},
    {"clBtnShadow", 0x80000010},
    {"clGrayText", 0x80000011},
    {"clBtnText", 0x80000012},
    {"clInactiveCaptionText", 0x80000013},
    {"clBtnHighlight", 0x80000014},
    {"cl3DDkShadow", 0x80000015},
    {"cl3DLight", 0x80000016},
    {"clInfoText", 0x80000017},
    {"clInfoBk", 0x80000018},
    {"clHotLight", 0x8000001A},
    {"clGradientActiveCaption", 0x8000001B},
    {"clGradientInactiveCaption", 0x8000001C},
    {"clMenuHighlight", 0x8000001D},
    {"clMenuBar", 0x8000001E},
    {"clLtGray", 0xC0C0C0},
    {"clDkGray", 0x808080},
};

constexpr const char* kKindNames[] = {"none", "Text", "Line", "Polyline", "Rect", "Form", "Circle", "Bow"};

constexpr const char* kPlayFunctionNames[] = {
    "none",          "RepeatStart", "RepeatEnd",  "VolteFirst", "VolteSecond",    "AlCoda", "Coda",
    "DaCapoAlCoda", "PlayFunction_DaCapoAlFine", "Fine", "Segno", "DalSegnoAlCoda", "DalSegnoAlFine"};

bool equalNoCase(const std::string& a, const char* b) { return AsciiUpperCase(a) == AsciiUpperCase(b); }

} // namespace

void SetMacroProgram(TMacroProgram program) { g_program = program; }
TMacroProgram GetMacroProgram() { return g_program; }

std::string MacroColorToText(TMacroColor color)
{
    const auto v = static_cast<std::uint32_t>(color);
    for (const ColorName& c : kColorNames)
        if (c.value == v)
            return c.name;
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%08X", v);
    return buf;
}

bool MacroTextToColor(const std::string& text, TMacroColor& color)
{
    if (text.empty() || text.size() > 255)
        return false;
    for (const ColorName& c : kColorNames)
        if (equalNoCase(text, c.name)) {
            color = static_cast<TMacroColor>(c.value);
            return true;
        }
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (text[0] == '$') {
        // Up to eight hexadecimal digits; the 32 bits are taken as they stand.
        if (text.size() < 2 || text.size() > 9)
            return false;
        std::uint32_t v = 0;
        auto [p, ec] = std::from_chars(first + 1, last, v, 16);
        if (ec != std::errc{} || p != last)
            return false;
        color = static_cast<TMacroColor>(v);
        return true;
    }
    if (text[0] == '+')
        ++first;
    std::int32_t v = 0;
    auto [p, ec] = std::from_chars(first, last, v, 10);
    if (ec != std::errc{} || p != last || first == last)
        return false;
    color = v;
    return true;
}

const char* GraficKindName(std::uint8_t kind) { return kind <= gk::Bow ? kKindNames[kind] : ""; }

const char* PlayFunctionName(int value)
{
    return value >= 0 && value <= MacroPlayFunctionMax ? kPlayFunctionNames[value] : "";
}

// ---------------------------------------------------------------- value readers

namespace macrotext {

bool ReadInt(const std::string& value, std::int32_t& out)
{
    std::string digits;
    for (std::size_t i = 0; i < value.size(); ++i) {
        char ch = value[i];
        if ((ch >= '0' && ch <= '9') || (ch == '-' && i == 0))
            digits += ch;
    }
    if (digits.empty() || digits == "-") {
        out = 0;
        return true;
    }
    std::int32_t v = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, 10);
    if (ec != std::errc{} || p != digits.data() + digits.size())
        return false;
    out = v;
    return true;
}

bool ReadBool(const std::string& value) { return AsciiUpperCase(value) == "TRUE"; }

std::string AfterEquals(const std::string& line)
{
    std::size_t p = line.find('=');
    return p == std::string::npos ? std::string{} : line.substr(p + 1);
}

std::string StripLeadingBlanks(const std::string& s)
{
    std::size_t p = s.find_first_not_of(' ');
    return p == std::string::npos ? std::string{} : s.substr(p);
}

} // namespace macrotext

// ---------------------------------------------------------------- classes

TGraficItem::TGraficItem()
    : BrushColor(g_program == TMacroProgram::Glyphmill ? 0xAAAAAA : 0xFFFFFF)
{
}

std::unique_ptr<TGraficItem> TGraficItem::CreateCopy(const TGraficItem& source)
{
    return std::make_unique<TGraficItem>(source);
}

void TGraficItem::storeX(std::int32_t v)
{
    // The model holds 31 points; further values are dropped.
    if (PointCount >= 0 && PointCount < MacroMaxPoints)
        Points[static_cast<std::size_t>(PointCount++)].x = v;
}

void TGraficItem::storeY(std::int32_t v)
{
    if (YCount >= 0 && YCount < MacroMaxPoints)
        Points[static_cast<std::size_t>(YCount++)].y = v;
}

TMacroObject::TMacroObject(std::string name)
    : Name(std::move(name))
{
}

std::unique_ptr<TMacroObject> TMacroObject::CreateCopy(const TMacroObject& source)
{
    auto m = std::make_unique<TMacroObject>(source.Name);
    m->Width = source.Width;
    m->Height = source.Height;
    m->MouseAnchor = source.MouseAnchor;
    m->PlayFunction = source.PlayFunction;
    m->FrameOn = source.FrameOn;
    m->FrameWidth = source.FrameWidth;
    m->FrameColor = source.FrameColor;
    m->TextSplit = source.TextSplit;
    m->Reserve(source.Count());
    for (const auto& item : source)
        m->Add(TGraficItem::CreateCopy(*item));
    return m;
}

TMacroGroup::TMacroGroup(std::string name)
    : Name(std::move(name))
{
}

std::unique_ptr<TMacroGroup> TMacroGroup::CreateCopy(const TMacroGroup& source)
{
    auto g = std::make_unique<TMacroGroup>(source.Name);
    g->Reserve(source.Count());
    for (const auto& m : source)
        g->Add(TMacroObject::CreateCopy(*m));
    return g;
}

TGraficLibrary::TGraficLibrary(std::string fileName)
    : FileName(std::move(fileName))
{
}

std::unique_ptr<TGraficLibrary> TGraficLibrary::CreateCopy(const TGraficLibrary& source)
{
    auto lib = std::make_unique<TGraficLibrary>(source.FileName);
    lib->Modified = source.Modified;
    for (const auto& g : source)
        lib->Add(TMacroGroup::CreateCopy(*g));
    return lib;
}

TMacroObject* TGraficLibrary::GetMacro(int groupIndex, int macroIndex) const
{
    if (groupIndex < 0 || groupIndex >= Count())
        return nullptr;
    TMacroGroup* g = Items(groupIndex);
    if (macroIndex < 0 || macroIndex >= g->Count())
        return nullptr;
    return g->Items(macroIndex);
}
