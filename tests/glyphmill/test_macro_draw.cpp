/*
 * Draws elements and whole macros on a recording canvas and compares the recorded calls as text,
 * so the order of the calls counts as much as their numbers. It covers the editor's drawing, that
 * of the main program, the ruler with its box, the picker and the thumbnails. Macro coordinates
 * grow upwards from an origin while the canvas grows downwards: x becomes origin plus zoom times
 * x, y becomes origin minus zoom times y.
 */
#include <gtest/gtest.h>

#include "Zor_Lib/zor_SVG.h"
#include "glyphmill/u_GraficLibrary.h"
#include "tests/glyphmill/macro_test_util.h"

namespace {
namespace test_macro_draw {

namespace {

// Uses a new canvas for each call, so no line from an earlier element gets into the result.
std::vector<std::string> drawn(const TGraficItem& e, int ox, int oy, double zoom)
{
    TRecord_Canvas c;
    e.Draw(c, ox, oy, zoom);
    return c.Lines();
}

using Lines = std::vector<std::string>;

} // namespace

TEST(MacroDraw, EveryKindInTheEditor)
{
    MacroProgramScope prog(TMacroProgram::Glyphmill);
    auto line = item(gk::Line, {{0, 0}, {30, 10}});
    line->LineWidth = 0; // one pixel wide
    line->Color = 0x0000FF;
    EXPECT_EQ(drawn(*line, 100, 200, 1.0),
              (Lines{"SetPenWidth 1", "SetPenColor $0000FF", "MoveTo 100 200", "LineTo 130 190"}));

    auto poly = item(gk::Polyline, {{0, 0}, {10, 10}, {20, 0}});
    poly->LineWidth = 3;
    // The zoom also scales the pen, 3 * 2 = 6. The point (10, 10) lands at x = 20 and y = 100 - 20
    // = 80.
    EXPECT_EQ(drawn(*poly, 0, 100, 2.0), (Lines{"SetPenWidth 6", "SetPenColor $000000", "MoveTo 0 100",
                                                "LineTo 20 80", "LineTo 40 100"}));

    auto rect = item(gk::Rect, {{0, 0}, {50, 50}});
    // For a filled shape, width 0 means no outline: the pen is switched to clear just for the
    // rectangle and back to solid afterwards, or the next shape would lose its lines.
    rect->LineWidth = 0;
    rect->BrushClear = 0;
    EXPECT_EQ(drawn(*rect, 10, 60, 1.0),
              (Lines{"SetPenWidth 1", "SetPenColor $000000", "SetBrushColor $AAAAAA", "SetBrushStyle bsSolid",
                     "SetPen 1 psClear $000000", "Rectangle 10 60 60 10", "SetPen 1 psSolid $000000"}));

    auto form = item(gk::Form, {{0, 0}, {10, 0}, {5, 8}});
    EXPECT_EQ(drawn(*form, 0, 20, 1.0),
              (Lines{"SetPenWidth 1", "SetPenColor $000000", "SetBrushColor $AAAAAA", "SetBrushStyle bsClear",
                     "Polygon 0,20 10,20 5,12"}));

    auto circle = item(gk::Circle, {{-5, -5}, {5, 5}});
    circle->BrushClear = 0;
    circle->BrushColor = 0x00FF00;
    EXPECT_EQ(drawn(*circle, 50, 50, 1.0),
              (Lines{"SetPenWidth 1", "SetPenColor $000000", "SetBrushColor $00FF00", "SetBrushStyle bsSolid",
                     "Ellipse 45 55 55 45"}));

    // The insert defaults: from 12 o'clock counter-clockwise by 45 degrees.
    auto bow = item(gk::Bow, {{0, 0}, {50, 50}, {0, 45}});
    // The third point holds the two angles, not a position. The centre is (25, 75) and the arc's
    // ends are given as points 10 pixels away from it: 0 degrees gives (25, 65), and 45 degrees
    // gives 25 - 7.07 and 75 - 7.07, rounded to (18, 68).
    EXPECT_EQ(drawn(*bow, 0, 100, 1.0),
              (Lines{"SetPenWidth 1", "SetPenColor $000000", "Arc 0 100 50 50 25 65 18 68"}));
    // An end angle above 360 ends straight up; 90 points left, 270 right.
    bow->Points[2] = {90, 400};
    EXPECT_EQ(drawn(*bow, 0, 100, 1.0).back(), "Arc 0 100 50 50 15 75 25 65");
    bow->Points[2] = {180, 270};
    EXPECT_EQ(drawn(*bow, 0, 100, 1.0).back(), "Arc 0 100 50 50 25 85 35 75");

    // The text stands on its point while TextOut takes the top edge, so the cell height is
    // subtracted as well: x = 10 + 3 = 13, y = 100 - 4 - 20 = 76.
    auto text = item(gk::Text, {{3, 4}});
    text->Caption = "mf";
    text->FontSize = 12;
    text->FontStyle = 3;
    text->Color = 0x0000FF;
    // The recording surface's text cell is 1.25 font heights: 16 px at 12 pt.
    EXPECT_EQ(drawn(*text, 10, 100, 1.0),
              (Lines{"SetFontName \"Arial\"", "SetFontSize 12", "SetFontColor $0000FF", "SetFontStyle 3",
                     "SetBrushStyle bsClear", "TextOut 13 76 \"mf\""}));

    EXPECT_TRUE(drawn(TGraficItem(), 0, 0, 1.0).empty());
}

TEST(MacroDraw, ZoomRoundsHalvesToEven)
{
    auto line = item(gk::Line, {{3, 3}, {1, 1}});
    // 0.5 * 1 = 0.5 goes to 0 and 0.5 * 3 = 1.5 goes to 2. Rounding halves up would give 101 and
    // 99 for this end point.
    EXPECT_EQ(drawn(*line, 100, 100, 0.5).back(), "LineTo 100 100");
    EXPECT_EQ(drawn(*line, 100, 100, 0.5)[2], "MoveTo 102 98");
}

TEST(MacroDraw, MainProgramDrawing)
{
    MacroProgramScope prog(TMacroProgram::Tessil);
    auto rect = item(gk::Rect, {{0, 0}, {20, 10}});
    rect->LineWidth = 0;
    rect->BrushClear = 0;
    rect->BrushColor = 0x00FFFF;
    TRecord_Canvas c;
    rect->DrawOnZorCanvas(c, 5, 50, 1.0, false);
    EXPECT_EQ(c.Lines(), (Lines{"SetPenWidth 1", "SetPenColor $000000", "SetBrush bsSolid $00FFFF",
                                "SetPen 0 psClear $FFFFFF", "Rectangle 5 50 25 40", "SetPen 1 psSolid $000000"}));
    // The pen must be usable again after a shape without outline, since the next element draws on
    // the same canvas.
    EXPECT_EQ(c.Pen().Width, 1);
    EXPECT_EQ(c.Pen().Style, plat::TPenStyle::psSolid);

    auto text = item(gk::Text, {{0, 0}});
    text->Caption = "p";
    text->FontName = "Times New Roman";
    text->FontSize = 20;
    c.Clear();
    // The font shrinks with the zoom, 20 * 0.5 = 10. Its cell is 16 pixels high here, which puts
    // the top at 100 - 16 = 84.
    text->DrawOnZorCanvas(c, 0, 100, 0.5, true);
    EXPECT_EQ(c.Lines(), (Lines{"SetBrush bsClear $FFFFFF", "SetFontDefaultCharset \"Times New Roman\" 10 $FF0000 0",
                                "SetTextAlign 0", "SetBkMode 1", "TextOut 0 84 \"p\""}));

    // A bow with angles 0 and 180 on (0, 0)-(20, 20): the left half.
    auto bow = item(gk::Bow, {{0, 0}, {20, 20}, {0, 180}});
    c.Clear();
    bow->DrawOnZorCanvas(c, 0, 20, 1.0, false);
    EXPECT_EQ(c.Lines().back(), "Arc 0 20 20 0 10 0 10 20");
}

TEST(MacroDraw, MacroWithRulerAndBox)
{
    MacroProgramScope prog(TMacroProgram::Glyphmill);
    TMacroObject m("m");
    m.Width = 40;
    m.Height = 30;
    m.Add(item(gk::Line, {{0, 0}, {40, 30}}));
    TRecord_Canvas c;
    m.Draw(c, 0, true, 1.0, 300, 500, 0);
    const Lines& l = c.Lines();
    // Axes from the origin (20, 280): up to (20, 20), right to (480, 280).
    ASSERT_GE(l.size(), 10u);
    EXPECT_EQ(l[0], "SetPen 1 psSolid $555555");
    EXPECT_EQ(l[1], "MoveTo 20 280");
    EXPECT_EQ(l[2], "LineTo 20 20");
    EXPECT_EQ(l[3], "MoveTo 10 280");
    // Ticks are 20 units apart and take two lines each, starting at index 3. The fifth ends at
    // index 3 + 2 * 4 + 1 = 12, at y = 280 - 80 = 200.
    EXPECT_EQ(l[12], "LineTo 20 200"); // fifth tick at 80 units
    EXPECT_EQ(l[13], "MoveTo 20 280");
    EXPECT_EQ(l[14], "LineTo 480 280");
    EXPECT_EQ(l[15 + 2 * 20], "MoveTo 420 280"); // 21st tick at 400 units
    EXPECT_EQ(l[16 + 2 * 20], "LineTo 420 290");
    // The 21 ticks of the horizontal axis fill indexes 15 to 56, so the box starts at 57. It
    // measures the macro's 40 by 30 from the origin, and the elements are drawn after it.
    EXPECT_EQ(l[57], "SetPen 1 psSolid $AAAAAA");
    EXPECT_EQ(l[58], "Rectangle 20 280 60 250");
    EXPECT_EQ(l.back(), "LineTo 60 250");

    // Without ruler the origin is 18 pixels above the bottom; no box.
    c.Clear();
    // The origin is (10, 100 - 18 = 82). At half size the end point (40, 30) lands at x = 10 + 20
    // = 30 and y = 82 - 15 = 67.
    m.Draw(c, 10, false, 0.5, 100, 200, 0);
    EXPECT_EQ(c.Lines(), (Lines{"SetPenWidth 1", "SetPenColor $000000", "MoveTo 10 82", "LineTo 30 67"}));

    // The picker of the main program: base b = bottom - height - 20.
    c.Clear();
    // With bottom 300 and height 50 the base is 300 - 50 - 20 = 230. The order of the lines is the
    // same as with the editor's ruler, so the box is again at index 58.
    m.DrawPicker(c, 0, 50, 400, 300, 1.0, true);
    EXPECT_EQ(c.Lines()[1], "MoveTo 20 230");
    EXPECT_EQ(c.Lines()[2], "LineTo 20 20");
    EXPECT_EQ(c.Lines()[3], "MoveTo 10 230");
    EXPECT_EQ(c.Lines()[16], "LineTo 20 240"); // ticks down to bottom - height - 10
    EXPECT_EQ(c.Lines()[58], "Rectangle 20 230 60 200");
}

TEST(MacroDraw, ThumbnailsInListEntries)
{
    TMacroObject m("t");
    m.Width = 20;
    m.Height = 40;
    EXPECT_DOUBLE_EQ(m.ThumbnailScale(0, 0, 300, 62), 1.0); // (62 - 22) / 40
    EXPECT_DOUBLE_EQ(m.ThumbnailScale(0, 0, 70, 62), 0.5);  // only 10 pixels of width
    m.Height = 0;
    // A height of 0 cannot be divided by, so the scale falls back to 0.5. The width may still
    // reduce it, as 40 / 100 = 0.4 shows below.
    EXPECT_DOUBLE_EQ(m.ThumbnailScale(0, 0, 300, 62), 0.5);
    m.Width = 100;
    EXPECT_DOUBLE_EQ(m.ThumbnailScale(0, 0, 100, 62), 0.4);  // wide: smaller still

    m.Height = 40;
    m.Width = 20;
    m.Add(item(gk::Line, {{0, 0}, {20, 40}}));
    TRecord_Canvas c;
    // The entry is 62 pixels high, which gives scale 1. The origin lies 10 pixels in from the left
    // and 18 above the bottom, at (15, 144), so the line ends at (35, 104).
    m.DrawThumbnail(c, 5, 100, 300, 162);
    EXPECT_EQ(c.Lines(), (Lines{"SetPenWidth 1", "SetPenColor $000000", "MoveTo 15 144", "LineTo 35 104"}));
    EXPECT_TRUE(IsCompactSafeText("mf, pp"));
    // A semicolon ends a field of the compact form, so a text containing one could not be read
    // back whole.
    EXPECT_FALSE(IsCompactSafeText("a;b"));
}

} // namespace test_macro_draw
} // namespace
