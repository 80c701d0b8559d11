#pragma once
// Shared set-up of the glyph routine tests: the music fonts at a zoom on a
// 96-ppi recording canvas, the standard spacing preset, the start-up line
// widths and accordion head characters; and filters of the recorded
// operations.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Zor_Lib/zor_SVG.h"
#include "layout/u_Spacing.h"
#include "layout/u_LineWidths.h"
#include "layout/u_NoteFont.h"
#include "render/u_NoteGlyphs.h"

class NoteGlyphsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetNoteFontSettings();
        InitNoteFontMetrics(43, 115, 96, 1.0);
        resetSpacingState();
        ResetLineWidths();
        ResetAccordionHeadChars();
    }
    void TearDown() override
    {
        ResetNoteFontSettings();
        resetSpacingState();
        ResetLineWidths();
        ResetAccordionHeadChars();
    }

    // The logged lines whose operation is one of the names.
    static std::vector<std::string> ops(const TRecord_Canvas& c, std::initializer_list<const char*> names)
    {
        std::vector<std::string> out;
        for (const std::string& l : c.Lines()) {
            const std::string op = l.substr(0, l.find(' '));
            for (const char* n : names)
                if (op == n)
                    out.push_back(l);
        }
        return out;
    }
    // What ends up on the page: texts, shapes and lines.
    static std::vector<std::string> drawn(const TRecord_Canvas& c)
    {
        return ops(c, {"TextOut", "TextOutRotated", "Circle", "MoveTo", "LineTo", "DrawLineWidth", "Rectangle",
                       "Polygon", "FillPathPolygon"});
    }
    static std::string text(int x, int y, const std::string& t)
    {
        std::string q;
        for (char ch : t) {
            if (ch == '"' || ch == '\\')
                q += '\\';
            q += ch;
        }
        return "TextOut " + std::to_string(x) + " " + std::to_string(y) + " \"" + q + "\"";
    }
};
