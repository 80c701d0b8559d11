#pragma once
// Helpers shared by the macro model tests.

#include <algorithm>
#include <string>
#include <vector>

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

inline std::vector<std::string> splitText(const std::string& text) { return macrotext::SplitLines(text); }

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
    std::string s = "kind=" + std::to_string(e.Kind) + " n=" + std::to_string(e.PointCount) + "/" +
                    std::to_string(e.YCount) + " pts=";
    int n = std::max(e.PointCount, e.YCount);
    for (int i = 0; i < n && i < MacroMaxPoints; ++i)
        s += "(" + std::to_string(e.Points[i].x) + "," + std::to_string(e.Points[i].y) + ")";
    s += " ca=" + e.Caption + " fn=" + e.FontName + " fh=" + std::to_string(e.FontSize) +
         " fs=" + std::to_string(e.FontStyle) + " c=" + std::to_string(e.Color) + " lw=" +
         std::to_string(e.LineWidth) + " le=" + e.LineEnd + " ls=" + e.LineStyle + " bc=" +
         std::to_string(e.BrushColor) + " bs=" + std::to_string(e.BrushClear);
    return s;
}

inline std::string describe(const TMacroObject& m)
{
    std::string s = "[" + m.Name + "] " + std::to_string(m.Width) + "x" + std::to_string(m.Height) + " mm=" +
                    std::to_string(m.MouseAnchor) + " mf=" + std::to_string(m.PlayFunction) + " mr=" +
                    std::to_string(m.FrameOn) + " ml=" + std::to_string(m.FrameWidth) + " mc=" +
                    std::to_string(m.FrameColor) + " mt=" + std::to_string(m.TextSplit) + "\n";
    for (const auto& e : m)
        s += "  " + describe(*e) + "\n";
    return s;
}

inline std::string describe(const TGraficLibrary& lib)
{
    std::string s;
    for (const auto& g : lib) {
        s += "{" + g->Name + "}\n";
        for (const auto& m : *g)
            s += describe(*m);
    }
    return s;
}
