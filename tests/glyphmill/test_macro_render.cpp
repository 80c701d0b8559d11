// A macro drawn through the bitmap adapter: probe pixels of the rendered
// image and of its PNG file read back.
#include <gtest/gtest.h>

#include "Zor_Lib/zor_SVG.h"
#include "glyphmill/u_GraficLibrary.h"
#include "platform/plat_Bitmap.h"
#include "tests/glyphmill/macro_test_util.h"

namespace {
namespace test_macro_render {

namespace {

// Whether a pixel of the colour lies in the rectangle (right and bottom
// included).
bool anyIn(const plat::Bitmap& b, int x0, int y0, int x1, int y1, plat::TColor c)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (b.GetPixel(x, y) == c)
                return true;
    return false;
}

} // namespace

TEST(MacroRender, EveryElementOnABitmap)
{
    MacroProgramScope prog(TMacroProgram::Glyphmill);
    TMacroObject m("all");
    m.Width = 100;
    m.Height = 100;
    auto rect = item(gk::Rect, {{0, 0}, {40, 40}});
    rect->LineWidth = 0;
    rect->BrushClear = 0;
    rect->BrushColor = 0x0000FF; // red, no outline
    m.Add(std::move(rect));
    auto form = item(gk::Form, {{60, 0}, {100, 0}, {80, 40}});
    form->BrushClear = 0;
    form->BrushColor = 0x00FF00;
    m.Add(std::move(form));
    auto circle = item(gk::Circle, {{0, 60}, {40, 100}});
    circle->Color = 0xFF0000;
    circle->LineWidth = 2;
    m.Add(std::move(circle));
    auto line = item(gk::Line, {{50, 50}, {90, 50}});
    line->LineWidth = 3;
    m.Add(std::move(line));
    m.Add(item(gk::Polyline, {{50, 90}, {60, 80}, {70, 90}}));
    m.Add(item(gk::Bow, {{60, 60}, {100, 100}, {0, 180}}));
    auto text = item(gk::Text, {{0, 110}});
    text->Caption = "Fine";
    text->FontSize = 14;
    m.Add(std::move(text));

    plat::Bitmap bmp(160, 200);
    TBitmap_Canvas canvas(bmp);
    m.Draw(canvas, 0, false, 1.0, 170, 160, 0); // origin (0, 152)

    EXPECT_EQ(bmp.GetPixel(20, 132), 0x0000FFu);  // inside the rect
    EXPECT_EQ(bmp.GetPixel(0, 113), 0x0000FFu);   // its corner: no outline
    EXPECT_FALSE(anyIn(bmp, 0, 100, 45, 160, 0x000000u));
    EXPECT_EQ(bmp.GetPixel(80, 142), 0x00FF00u);  // inside the form
    EXPECT_EQ(bmp.GetPixel(80, 152), 0x000000u);  // the form's outline
    EXPECT_EQ(bmp.GetPixel(20, 72), 0xFFFFFFu);   // the circle is not filled
    EXPECT_TRUE(anyIn(bmp, 20, 50, 20, 55, 0xFF0000u)); // its top edge
    int thick = 0; // the line of width 3
    for (int y = 95; y < 110; ++y)
        thick += bmp.GetPixel(70, y) == 0x000000u ? 1 : 0;
    EXPECT_EQ(thick, 3);
    EXPECT_EQ(bmp.GetPixel(60, 72), 0x000000u);   // the polyline's middle point
    EXPECT_EQ(bmp.GetPixel(60, 72 + 6), 0xFFFFFFu);
    EXPECT_TRUE(anyIn(bmp, 58, 70, 63, 74, 0x000000u));   // the bow's left side (angles 0 to 180)
    EXPECT_FALSE(anyIn(bmp, 96, 66, 102, 78, 0x000000u)); // not its right side
    int dark = 0;                                 // the text above the box
    for (int y = 0; y < 42; ++y)
        for (int x = 0; x < 60; ++x)
            dark += bmp.GetPixel(x, y) == 0x000000u ? 1 : 0;
    EXPECT_GT(dark, 20);

    const std::string png = TESSIL_BINARY_DIR "/macro_render.png";
    ASSERT_TRUE(bmp.SaveToFile(png));
    plat::Bitmap back;
    ASSERT_TRUE(back.LoadFromFile(png));
    EXPECT_EQ(back.Width(), 160);
    EXPECT_EQ(back.GetPixel(20, 132), 0x0000FFu);
    EXPECT_EQ(back.GetPixel(80, 142), 0x00FF00u);
}

} // namespace test_macro_render
} // namespace
