// The drawing helpers of unit Zor_tool on bitmaps.

#include <QImage>
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_tool.h"
#include "platform/plat_Bitmap.h"
#include "tests/support/canvas_probe.h"

namespace {
namespace test_zor_tool_canvas {

using namespace plat;

TEST(ZorToolCanvas, PanelAndBevelEdges)
{
    Bitmap b(140, 60);
    Canvas& c = b.GetCanvas();
    // The box takes a position and a size: 20 by 15 from (100, 10) ends at column 119 and row 24.
    // The last two checks look one pixel outside it.
    DrawPanelBox(c, 100, 10, 20, 15, clBlack, clWhite, clSilver, false);
    EXPECT_EQ(b.GetPixel(100, 15), clBlack);   // sunken: left edge dark, at x = 100
    EXPECT_EQ(b.GetPixel(110, 10), clBlack);
    EXPECT_EQ(b.GetPixel(119, 15), clWhite);
    EXPECT_EQ(b.GetPixel(110, 24), clWhite);
    EXPECT_EQ(b.GetPixel(110, 15), clSilver);
    EXPECT_EQ(b.GetPixel(120, 15), clWhite);   // nothing beyond the box
    EXPECT_EQ(b.GetPixel(99, 15), clWhite);

    // Two nested one-pixel rings with opposite shading: the outer one is white at the left and
    // gray at the right and bottom, the inner one the reverse. The fill starts inside both.
    DrawBevelBox(c, 10, 10, 30, 20, clTeal, 5);   // etched
    EXPECT_EQ(b.GetPixel(10, 20), clWhite);
    EXPECT_EQ(b.GetPixel(11, 20), clGray);
    EXPECT_EQ(b.GetPixel(39, 20), clGray);
    EXPECT_EQ(b.GetPixel(38, 20), clWhite);
    EXPECT_EQ(b.GetPixel(20, 29), clGray);
    EXPECT_EQ(b.GetPixel(20, 28), clWhite);
    EXPECT_EQ(b.GetPixel(20, 20), clTeal);
    // This style has a single ring, and its top edge differs in colour from its left edge, so both
    // are checked.
    DrawBevelBox(c, 50, 10, 30, 20, clTeal, 1);
    EXPECT_EQ(b.GetPixel(60, 10), clSilver);
    EXPECT_EQ(b.GetPixel(50, 20), clGray);
    EXPECT_EQ(b.GetPixel(79, 20), clWhite);
    EXPECT_EQ(b.GetPixel(60, 29), clWhite);
}

TEST(ZorToolCanvas, SelectionHandlesAndNotFrameEraseThemselves)
{
    Bitmap b(60, 60);
    Canvas& c = b.GetCanvas();
    // A separate copy of the pixels, since the bitmap is drawn on afterwards and must be compared
    // with its first state.
    const QImage before = b.Image().copy();
    DrawSelectionHandles(c, 20, 20, 10, 10, 32);   // only the left and right middle handles
    // Handles are 6 pixels square and sit outside the box. The left one ends at x = 20 and is
    // centred on y = 25, hence 22 to 28; right and bottom are exclusive.
    EXPECT_EQ(inkBox(b, clWhite, {0, 0, 20, 60}), (TRect{14, 22, 20, 28}));
    EXPECT_EQ(inkBox(b, clWhite, {30, 0, 60, 60}), (TRect{30, 22, 36, 28}));
    // An area without ink is recognised by this extreme Right value.
    EXPECT_EQ(inkBox(b, clWhite, {20, 0, 30, 60}).Right, -(1 << 20));   // nothing above or below
    EXPECT_EQ(b.GetPixel(17, 25), clBlack);
    // The same call inverts the same pixels again, which is how callers remove the handles.
    // Arguments that differ between the two calls would leave traces.
    DrawSelectionHandles(c, 20, 20, 10, 10, 32);
    EXPECT_EQ(b.Image(), before);

    DrawSelectionHandles(c, 20, 20, 13, 13, 2);    // corners and all four middles
    // From 20 - 6 = 14 to 20 + 13 + 6 = 39 on both axes.
    EXPECT_EQ(inkBox(b, clWhite), (TRect{14, 14, 39, 39}));
    EXPECT_EQ(b.GetPixel(26, 17), clBlack);        // top middle handle
    EXPECT_EQ(b.GetPixel(17, 26), clBlack);        // left middle handle (height above 12)
    DrawSelectionHandles(c, 20, 20, 13, 13, 2);
    EXPECT_EQ(b.Image(), before);

    // Set to a known mode so that the later check shows the helper putting it back.
    c.Pen.Mode = pmCopy;
    DrawNotFrame(c, 5, 5, 30, 20, clRed);
    // White turns black although red is passed: the outline inverts what lies under it.
    EXPECT_EQ(b.GetPixel(5, 5), clBlack);
    EXPECT_EQ(b.GetPixel(35, 25), clBlack);        // the outline's far corner
    EXPECT_EQ(c.Pen.Mode, pmCopy);
    DrawNotFrame(c, 5, 5, 30, 20, clRed);
    EXPECT_EQ(b.Image(), before);
}

TEST(ZorToolCanvas, BoxesLinesAndCaptions)
{
    Bitmap b(80, 40);
    Canvas& c = b.GetCanvas();
    FillBox(c, 2, 2, 10, 8, clYellow, clNavy, 1);
    EXPECT_EQ(inkBox(b, clWhite), (TRect{2, 2, 12, 10}));
    EXPECT_EQ(b.GetPixel(5, 5), clYellow);
    EXPECT_EQ(b.GetPixel(2, 5), clNavy);
    // The brush is left clear, so code that fills afterwards on this canvas must set the style
    // itself.
    EXPECT_EQ(c.Brush.Style, TBrushStyle::bsClear);

    DrawCrossedBox(c, clGreen, 20, 2, 10);
    EXPECT_EQ(b.GetPixel(30, 12), clGreen);        // frame to (x + side, y + side)
    // This point lies on the falling diagonal and (28, 4) on the rising one of the box from (20,
    // 2) to (30, 12).
    EXPECT_EQ(b.GetPixel(22, 4), clGreen);
    EXPECT_EQ(b.GetPixel(28, 4), clGreen);

    // Width 0 still gives a line one pixel thick. The end point is not drawn: the ink stops at x =
    // 59.
    DrawLineWidth(c, 40, 30, 60, 30, clRed, 0);
    EXPECT_EQ(inkBox(b, clWhite, {35, 25, 80, 40}), (TRect{40, 30, 60, 31}));

    Bitmap t(120, 30);
    Canvas& tc = t.GetCanvas();
    tc.Font.Name = "Arial";
    tc.Font.SetSize(10);
    DrawCaptionBox(tc, 0, 0, 120, 30, clWhite, clBlack, "Mi");
    // The search leaves out the outermost pixels, where the box's own border would count as ink.
    TRect text = inkBox(t, clWhite, {1, 1, 119, 29});
    // The tolerance allows for glyph shapes that are not symmetrical about their advance width.
    EXPECT_NEAR((text.Left + text.Right) / 2.0, 60, 2);
    EXPECT_GE(text.Top, 2);
}

TEST(ZorToolCanvas, GridBackgroundUsesThePicturesSource)
{
    Bitmap pattern(2, 2);
    // Only one pixel of the 2 by 2 tile is red, so red appears where both coordinates are even.
    // That makes (6, 6) a real check of the fill's limit.
    pattern.SetPixel(0, 0, clRed);
    std::string asked;
    SetGridPictureSource([&](const std::string& name) -> const Bitmap* {
        asked = name;
        return name == "DGRIDTEAL" ? &pattern : nullptr;
    });
    Bitmap b(8, 8);
    Canvas& c = b.GetCanvas();
    // A colour the helper has no reason to choose, to show that the brush is restored along with
    // its pattern.
    c.Brush.Color = clGreen;
    DrawGridBackground(c, 0, 0, 6, 6, 8);
    EXPECT_EQ(asked, "DGRIDTEAL");
    EXPECT_EQ(b.GetPixel(0, 0), clRed);
    EXPECT_EQ(b.GetPixel(4, 4), clRed);
    EXPECT_EQ(b.GetPixel(5, 5), clWhite);
    EXPECT_EQ(b.GetPixel(6, 6), clWhite);
    EXPECT_EQ(c.Brush.Pattern, nullptr);
    EXPECT_EQ(c.Brush.Color, clGreen);
    // An unlisted number falls back to "GridB". The source answers null for that name, and the
    // helper has to accept it.
    DrawGridBackground(c, 0, 0, 8, 8, 99);
    EXPECT_EQ(asked, "GridB");
    EXPECT_EQ(b.GetPixel(7, 7), clWhite);
    // The source refers to local variables of this test, so it must be unset before they go out of
    // scope.
    SetGridPictureSource(nullptr);
    EXPECT_EQ(GridBackgroundName(1), "GRIDWHITE");
    EXPECT_EQ(GridBackgroundName(12), "DGRIDBLUE");
}

TEST(ZorToolCanvas, FontSizesAndShortenedTexts)
{
    Bitmap b(10, 10);
    Canvas& c = b.GetCanvas();
    c.Font.SetPixelsPerInch(120);
    SetCanvasFont(c, "Tahoma", 12, clRed, fsBold);
    // The size is converted for the canvas resolution: 12 x 96 / 120 = 9.6, rounded to 10.
    EXPECT_EQ(c.Font.Size(), 10);
    EXPECT_EQ(c.Font.Charset, ANSI_CHARSET);
    EXPECT_EQ(c.Font.Name, "Tahoma");
    SetCanvasFontDefaultCharset(c, "Tahoma", 12, clRed, fsBold);
    EXPECT_EQ(c.Font.Charset, DEFAULT_CHARSET);
    c.Font.SetPixelsPerInch(96);
    TFontSetting s;
    s.Size = 10;
    s.Zoom = 1.25;
    ApplyFontSetting(c, s);
    // 10 x 1.25 = 12.5 becomes 12 while 13.5 below becomes 14: halves go to the even number.
    EXPECT_EQ(c.Font.Size(), 12);
    s.Zoom = 1.35;
    ApplyFontSetting(c, s);
    EXPECT_EQ(c.Font.Size(), 14);

    const std::string text = "Accordion";
    const int full = c.TextWidth(text);
    EXPECT_EQ(ShortenTextToWidth(c, text, "..", full), text);
    const int w = c.TextWidth("Acc");
    // "Acc" just fits, "Acco" is the first piece that does not, and the cut comes after it. The
    // result is therefore wider than the limit passed in.
    std::string cut = ShortenTextToWidth(c, text, "..", w);
    EXPECT_EQ(cut, "Acco..");   // up to the first character that is too wide
}

} // namespace test_zor_tool_canvas
} // namespace
