#pragma once
// Helpers shared by the macro model tests.

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_FILE.h"
#include "glyphmill/u_GraficLibrary.h"

// Selects one program's rules for the life of a test.
class MacroProgramScope {
public:
    explicit MacroProgramScope(TMacroProgram p)
        : m_old(GetMacroProgram())
    {
        SetMacroProgram(p);
    }
    ~MacroProgramScope() { SetMacroProgram(m_old); }

private:
    TMacroProgram m_old;
};

// An element of the kind with the points; a text element uses point 0
// without counting it, as the readers do.
inline std::unique_ptr<TGraficItem> item(std::uint8_t kind, std::vector<TMacroPoint> pts)
{
    auto e = std::make_unique<TGraficItem>();
    e->Kind = kind;
    for (std::size_t i = 0; i < pts.size(); ++i)
        e->Points[i] = pts[i];
    e->PointCount = e->YCount = kind == gk::Text ? 0 : static_cast<int>(pts.size());
    return e;
}

inline std::vector<std::string> splitText(const std::string& text) { return SplitLines(text); }

inline std::string joinLines(const std::vector<std::string>& lines)
{
    std::string s;
    for (const auto& l : lines)
        s += l + "\n";
    return s;
}

// A field-by-field text of an element, for comparisons that name the field.
inline std::string describe(const TGraficItem& e)
{
    std::ostringstream s;
    s << "kind=" << int(e.Kind) << " n=" << e.PointCount << "/" << e.YCount << " pts=";
    int n = std::max(e.PointCount, e.YCount);
    for (int i = 0; i < n && i < MacroMaxPoints; ++i)
        s << "(" << e.Points[i].x << "," << e.Points[i].y << ")";
    s << " ca=" << e.Caption << " fn=" << e.FontName << " fh=" << e.FontSize << " fs=" << e.FontStyle
      << " c=" << e.Color << " lw=" << e.LineWidth << " le=" << e.LineEnd << " ls=" << e.LineStyle
      << " bc=" << e.BrushColor << " bs=" << e.BrushClear;
    return s.str();
}

inline std::string describe(const TMacroObject& m)
{
    std::ostringstream s;
    s << "[" << m.Name << "] " << m.Width << "x" << m.Height << " mm=" << m.MouseAnchor
      << " mf=" << int(m.PlayFunction) << " mr=" << m.FrameOn << " ml=" << m.FrameWidth << " mc=" << m.FrameColor
      << " mt=" << m.TextSplit << "\n";
    for (const auto& e : m)
        s << "  " << describe(*e) << "\n";
    return s.str();
}

inline std::string describe(const TGraficLibrary& lib)
{
    std::string s;
    for (const auto& g : lib) {
        s += "{";
        s += g->Name;
        s += "}\n";
        for (const auto& m : *g)
            s += describe(*m);
    }
    return s;
}
