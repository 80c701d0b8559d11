// The shared painting routines and the control base.
#include <QTest>
#include <gtest/gtest.h>

#include "Zor_Lib/zor_scl_2.h"
#include "tests/Zor_Lib/gui_probe.h"

namespace {
namespace test_zor_scl_2_paint {

// Checks the drawing routines on small bitmaps, whose pixels can be read back one by one, and then
// the control base through a subclass that counts its paints. Expected colours come either from
// the resource pictures themselves or from fixed values for the normal, hot and pressed states.
// Where a routine should leave pixels alone, the bitmap is first filled with a colour that must
// survive. The control tests work in sequence, so flags and paint counts carry over from one step
// to the next.
TEST(ZorPaint, RedFrameScalesTheFaceOfItsRow)
{
    probe::parkCursor();
    const plat::Bitmap red = LoadResourcePicture("REDBTTN");
    ASSERT_EQ(red.Width(), 26);
    // Three faces of 25 rows lie one under the other, starting at rows 0, 25 and 50.
    ASSERT_EQ(red.Height(), 75);
    for (int row : {0, 25, 50}) {
        plat::Bitmap b(60, 30);
        DrawRedFrame(b, row);
        EXPECT_EQ(b.GetPixel(0, 0), red.GetPixel(0, row)) << row;
        EXPECT_EQ(b.GetPixel(59, 29), red.GetPixel(25, row + 24)) << row;
        // The left border keeps its width, so column 1 stays column 1, while the rows between the
        // corners are stretched from row 2 of the face. In the same way the top edge takes column
        // 2, and the inside takes column 2 and row 2.
        EXPECT_EQ(b.GetPixel(1, 15), red.GetPixel(1, row + 2)) << row;
        EXPECT_EQ(b.GetPixel(30, 0), red.GetPixel(2, row)) << row;
        EXPECT_EQ(b.GetPixel(20, 10), red.GetPixel(2, row + 2)) << row;
    }
    plat::Bitmap small(5, 40);
    small.GetCanvas().Brush.Color = plat::clLime;
    small.GetCanvas().FillRect({0, 0, 5, 40});
    DrawRedFrame(small, 0);
    // Five pixels are too narrow for the frame, so nothing is drawn and the lime filling stays.
    EXPECT_EQ(small.GetPixel(0, 0), plat::clLime);
}

TEST(ZorPaint, SmallFlatFaceTakesTheStateColours)
{
    probe::parkCursor();
    struct Case {
        // Pressed wins over hot: the last two cases expect the same colours.
        bool hot, pressed;
        plat::TColor fill, pen;
    } cases[] = {
        {false, false, 0xD8DEE0, 0x949DA0},
        {true, false, 0xA8A5D5, plat::clMaroon},
        {true, true, 0xC6C4E3, 0xA8A5D5},
        {false, true, 0xC6C4E3, 0xA8A5D5},
    };
    for (const auto& c : cases) {
        plat::Bitmap b(40, 9);   // 9 high: the small face whatever the width
        b.GetCanvas().Brush.Color = plat::clWhite;
        b.GetCanvas().FillRect({0, 0, 40, 9});
        DrawFlatButton(b.GetCanvas(), 0, 0, 40, 9, "", c.hot, c.pressed, false, true);
        EXPECT_EQ(b.GetPixel(5, 4), c.fill);
        EXPECT_EQ(b.GetPixel(5, 0), c.pen);
        EXPECT_EQ(b.GetPixel(39, 4), c.pen);
        EXPECT_EQ(b.GetPixel(0, 0), plat::clWhite);   // corners stay
        EXPECT_EQ(b.GetPixel(39, 8), plat::clWhite);
    }
}

TEST(ZorPaint, FlatButtonMinusBarAndFittedCaption)
{
    probe::parkCursor();
    plat::Bitmap b(30, 20);
    plat::Canvas& c = b.GetCanvas();
    DrawFlatButton(c, 0, 0, 30, 20, "-", false, false, false, true);
    // A caption of "-" gives a bar of 9 by 2 pixels, x 11 to 19 and y 9 to 10, in the middle of
    // the 30 by 20 face.
    for (int x = 11; x < 20; ++x) {
        EXPECT_EQ(b.GetPixel(x, 9), plat::clBlack) << x;
        EXPECT_EQ(b.GetPixel(x, 10), plat::clBlack) << x;
    }
    EXPECT_NE(b.GetPixel(20, 9), plat::clBlack);
    EXPECT_NE(b.GetPixel(10, 9), plat::clBlack);

    // A caption wider than the face keeps one character at least.
    plat::Bitmap face(12, 20);
    const plat::Bitmap before = face;
    DrawFlatButton(face.GetCanvas(), 0, 0, 12, 20, "WWWWWW", false, false, false, true);
    int dark = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 2; x < 10; ++x)
            dark += face.GetPixel(x, y) == plat::clBlack;
    EXPECT_GT(dark, 0);
}

TEST(ZorPaint, DottedFocusRectSetsEvenPixels)
{
    probe::parkCursor();
    plat::Bitmap b(12, 8);
    b.GetCanvas().Brush.Color = plat::clWhite;
    b.GetCanvas().FillRect({0, 0, 12, 8});
    // The last two numbers are the right column and the bottom row themselves, both included. The
    // dots go by even coordinates along each edge and not by the distance from the corner, so with
    // a left edge at 1 the top row has its dot at x 2 and none at x 3.
    DrawDottedFocusRect(b.GetCanvas(), plat::clRed, 1, 1, 9, 6);
    EXPECT_EQ(b.GetPixel(2, 1), plat::clRed);
    EXPECT_EQ(b.GetPixel(3, 1), plat::clWhite);
    EXPECT_EQ(b.GetPixel(8, 6), plat::clRed);
    EXPECT_EQ(b.GetPixel(1, 2), plat::clRed);
    EXPECT_EQ(b.GetPixel(9, 4), plat::clRed);
    EXPECT_EQ(b.GetPixel(9, 5), plat::clWhite);
}

TEST(ZorPaint, FitTextToWidth)
{
    probe::parkCursor();
    plat::Bitmap b(10, 10);
    plat::Canvas& c = b.GetCanvas();
    // The font has to be set before measuring, as the widths below depend on it.
    c.Font.Name = "MS Sans Serif";
    const std::string text = "Überschrift";
    const int full = c.TextWidth(text);
    EXPECT_EQ(FitTextToWidth(c, text, full), text);
    const std::string cut = FitTextToWidth(c, text, full - 1);
    EXPECT_LT(cut.size(), text.size());
    // A text of exactly the given width is kept whole, but once characters are dropped the rest
    // must be narrower than the limit.
    EXPECT_LT(c.TextWidth(cut), full - 1);
    EXPECT_EQ(text.compare(0, cut.size(), cut), 0);
    EXPECT_EQ(FitTextToWidth(c, text, 0), "");
    // In UTF-8 this letter takes two bytes, so dropping a single byte would leave a broken
    // character.
    EXPECT_EQ(FitTextToWidth(c, "Ä", c.TextWidth("Ä") - 1), "");   // whole characters only
}

namespace {
// Fills itself with one colour chosen by the hover flag, so a single pixel tells which state the
// last paint saw, and the counter tells whether one took place.
struct CountingControl : TQx_BasicControl {
    using TQx_BasicControl::TQx_BasicControl;
    int paints = 0;
    void Paint() override
    {
        ++paints;
        plat::Canvas& c = paintCanvas();
        c.Brush.Color = MouseInside ? HotColor : FrameColor;
        c.FillRect({0, 0, width(), height()});
    }
};
} // namespace

TEST(ZorBasicControl, DefaultsRepaintsAndMouseFlags)
{
    probe::parkCursor();
    QWidget host;
    auto* ctl = new CountingControl(&host);
    ctl->resize(30, 20);
    EXPECT_EQ(ctl->TextColor, 0u);
    EXPECT_EQ(ctl->HotColor, 128u);
    EXPECT_EQ(ctl->DisabledColor, 8421504u);
    EXPECT_EQ(ctl->FrameColor, 5395026u);
    EXPECT_EQ(ctl->Alignment, taLeftJustify);
    EXPECT_EQ(probe::pixel(ctl, 5, 5), 5395026u);
    // Taken after the pixel check, which has already made the control paint. From here a grab
    // alone must not raise the count, because the finished picture is reused.
    const int n = ctl->paints;
    ctl->SetCaption("");   // unchanged: no repaint
    ctl->grab();
    EXPECT_EQ(ctl->paints, n);
    ctl->SetCaption("x");
    ctl->grab();
    EXPECT_EQ(ctl->paints, n + 1);

    probe::enter(ctl);
    EXPECT_TRUE(ctl->MouseInside);
    EXPECT_EQ(probe::pixel(ctl, 5, 5), 128u);
    probe::leave(ctl);
    EXPECT_FALSE(ctl->MouseInside);

    host.show();
    QTest::mousePress(ctl, Qt::RightButton, {}, QPoint(3, 3));
    EXPECT_FALSE(ctl->Pressed);
    QTest::mousePress(ctl, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(ctl->Pressed);   // only subclasses clear it
    QTest::mouseRelease(ctl, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(ctl->Pressed);
    // Reset by hand; otherwise the check on the disabled control would find the flag still set
    // from the earlier press.
    ctl->Pressed = false;
    ctl->SetEnabled(false);
    QTest::mousePress(ctl, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(ctl->Pressed);

    ctl->SetColors(1, 2, 3, 4);
    EXPECT_EQ(ctl->TextColor, 1u);
    EXPECT_EQ(ctl->HotColor, 2u);
    EXPECT_EQ(ctl->DisabledColor, 3u);
    EXPECT_EQ(ctl->FrameColor, 4u);
}

TEST(ZorBasicControl, DrawingOutsidePaintShowsAndLastsUntilInvalidate)
{
    probe::parkCursor();
    QWidget host;
    auto* ctl = new CountingControl(&host);
    ctl->resize(30, 20);
    host.show();
    // This also gets the control painted before the lines are drawn, so they invert a known
    // colour.
    EXPECT_EQ(probe::pixel(ctl, 5, 5), 5395026u);
    // An inverting frame drawn twice restores the pixels.
    plat::Canvas& c = ctl->GetCanvas();
    c.SetROP2(plat::R2_NOT);
    c.MoveTo(0, 5);
    c.LineTo(30, 5);
    // Back to plain copying, so that later drawing on this canvas does not invert as well.
    c.SetROP2(plat::R2_COPYPEN);
    // Inverting $525252 gives $ADADAD, which is white minus the old colour.
    EXPECT_EQ(probe::pixel(ctl, 5, 5), 0xFFFFFFu - 5395026u);
    c.SetROP2(plat::R2_NOT);
    c.MoveTo(0, 5);
    c.LineTo(30, 5);
    c.SetROP2(plat::R2_COPYPEN);
    EXPECT_EQ(probe::pixel(ctl, 5, 5), 5395026u);
}

TEST(ZorPaint, SkinButtonFacesAndGlyph)
{
    plat::Bitmap glyph(6, 6);
    glyph.GetCanvas().Brush.Color = plat::clWhite;
    glyph.GetCanvas().FillRect({0, 0, 6, 6});
    glyph.GetCanvas().Brush.Color = plat::clRed;
    glyph.GetCanvas().FillRect({1, 1, 5, 5});
    const plat::Bitmap mid1 = LoadResourcePicture("SBTTN_1_MIDMID");
    const plat::Bitmap mid4 = LoadResourcePicture("SBTTN_4_MIDMID");
    ASSERT_FALSE(mid1.Empty());

    plat::Bitmap b(40, 30);
    DrawSkinButton(b.GetCanvas(), 0, 0, 40, 30, &glyph, false, false);
    EXPECT_EQ(b.GetPixel(8, 12), mid1.GetPixel(0, 0));
    // The glyph starts at (40 - 6) / 2 = 17 and (30 - 6) / 2 = 12, so this pixel is its (3, 3),
    // inside the red square, and (17, 12) below is its white corner.
    EXPECT_EQ(b.GetPixel(20, 15), plat::clRed);         // centred glyph
    EXPECT_EQ(b.GetPixel(17, 12), mid1.GetPixel(0, 0)); // its white ground is transparent
    DrawSkinButton(b.GetCanvas(), 0, 0, 40, 30, nullptr, true, false);
    EXPECT_EQ(b.GetPixel(20, 15), mid4.GetPixel(0, 0)); // down set, no glyph

    plat::Bitmap big(50, 50);
    DrawSkinButton(b.GetCanvas(), 0, 0, 40, 30, &big, false, true);   // larger than the face
    // A glyph that does not fit is left out, and the face shows as it would without one.
    EXPECT_EQ(b.GetPixel(20, 15), LoadResourcePicture("SBTTN_3_MIDMID").GetPixel(0, 0));
}

} // namespace test_zor_scl_2_paint
} // namespace
