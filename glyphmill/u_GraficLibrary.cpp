/*
 * Creates and copies the macro model and turns raw texts into values for it. Copies go down level
 * by level, from library to group to macro to element, with new objects at each level, so edits of
 * a copy leave its source alone. An integer is read from its digits alone and refused only when
 * out of range. The program setting is shared by the whole model and has to be chosen before
 * elements are made, because their constructor reads it.
 */
#include "glyphmill/u_GraficLibrary.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace {

// A later change does not recolour the brush of elements that already exist.
TMacroProgram g_program = TMacroProgram::Tessil;

// Indexed by the kind byte, so the order must follow the constants in gk.
constexpr const char* kKindNames[] = {"none", "Text", "Line", "Polyline", "Rect", "Form", "Circle", "Bow"};

// Thirteen names for the values 0 to 12. MacroPlayFunctionMax is the bound PlayFunctionName tests,
// so it must change together with this table.
constexpr const char* kPlayFunctionNames[] = {
    "none",          "RepeatStart", "RepeatEnd",  "VolteFirst", "VolteSecond",    "AlCoda", "Coda",
    "DaCapoAlCoda", "PlayFunction_DaCapoAlFine", "Fine", "Segno", "DalSegnoAlCoda", "DalSegnoAlFine"};

} // namespace

void SetMacroProgram(TMacroProgram program) { g_program = program; }
TMacroProgram GetMacroProgram() { return g_program; }


const char* GraficKindName(std::uint8_t kind) { return kind <= gk::Bow ? kKindNames[kind] : ""; }

const char* PlayFunctionName(int value)
{
    return value >= 0 && value <= MacroPlayFunctionMax ? kPlayFunctionNames[value] : "";
}

// ---------------------------------------------------------------- value readers

namespace macrotext {

std::string CleanInteger(const std::string& value)
{
    std::string digits;
    for (std::size_t i = 0; i < value.size(); ++i) {
        char ch = value[i];
        // A minus counts only at index 0: "-1a2-3" gives "-123", but " -5" gives "5".
        if ((ch >= '0' && ch <= '9') || (ch == '-' && i == 0))
            digits += ch;
    }
    return digits;
}

bool ReadInt(const std::string& value, std::int32_t& out)
{
    const std::string digits = CleanInteger(value);
    // A text without digits reads as 0 and counts as success, so an empty field is no error.
    if (digits.empty() || digits == "-") {
        out = 0;
        return true;
    }
    std::int32_t v = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, 10);
    // "3000000000" does not fit into 32 bits: the result is false and out keeps its former value.
    if (ec != std::errc{} || p != digits.data() + digits.size())
        return false;
    out = v;
    return true;
}

bool ReadBool(const std::string& value) { return AsciiUpperCase(value) == "TRUE"; }

std::string AfterEquals(const std::string& line)
{
    // Splits at the first equals sign, so "a=b=c" gives "b=c".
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
    // The copy constructor takes in new fields by itself, unlike TMacroObject::CreateCopy.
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
    // Y values have a counter of their own, so the first y joins the first x even when all x
    // values come before.
    if (YCount >= 0 && YCount < MacroMaxPoints)
        Points[static_cast<std::size_t>(YCount++)].y = v;
}

TMacroObject::TMacroObject(std::string name)
    : Name(std::move(name))
{
}

std::unique_ptr<TMacroObject> TMacroObject::CreateCopy(const TMacroObject& source)
{
    // Copies field by field, so a new field of TMacroObject must be added here too. Changed stays
    // false, so a fresh working copy counts as unedited.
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
    // A copy of a library with unsaved changes counts as unsaved too.
    lib->Modified = source.Modified;
    for (const auto& g : source)
        lib->Add(TMacroGroup::CreateCopy(*g));
    return lib;
}

TMacroObject* TGraficLibrary::GetMacro(int groupIndex, int macroIndex) const
{
    // The group index is tested first, because the macro index is checked against that group's
    // count. The library still owns the returned macro.
    if (groupIndex < 0 || groupIndex >= Count())
        return nullptr;
    TMacroGroup* g = Items(groupIndex);
    if (macroIndex < 0 || macroIndex >= g->Count())
        return nullptr;
    return g->Items(macroIndex);
}
