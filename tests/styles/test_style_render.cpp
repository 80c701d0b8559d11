// Rows of a style's instrument list drawn on a bitmap: probe pixels of the
// image and of its PNG file read back.
#include <gtest/gtest.h>

#include "Zor_Lib/zor_SVG.h"
#include "platform/plat_Bitmap.h"
#include "styles/u_styles.h"
#include "tests/support/canvas_probe.h"

namespace {
namespace test_style_render {

TEST(StyleInstrumentRowRender, ThreeRowsOnABitmap)
{
    TStyleObject s("x", 4, 1);
    s.Instruments[1]->Name = "Acoustic Bass Fingered with a long name";
    s.Instruments[3]->Patterns.ClearAndFree();
    plat::Bitmap bmp(420, 3 * 18);
    TBitmap_Canvas c(bmp);
    c.SetFont("MS Sans Serif", 8, plat::clBlack, 0);
    DrawStyleInstrumentRow(c, s, 0, {0, 0, 420, 18}, false, 0);
    DrawStyleInstrumentRow(c, s, 0, {0, 18, 420, 36}, true, 1);
    DrawStyleInstrumentRow(c, s, 0, {0, 36, 420, 54}, false, 3);

    const std::string png = TESSIL_BINARY_DIR "/style_instrument_rows.png";
    ASSERT_TRUE(bmp.SaveToFile(png));
    plat::Bitmap back;
    ASSERT_TRUE(back.LoadFromFile(png));
    for (const plat::Bitmap* b : {&bmp, &back}) {
        // Row 0: white, black text, the active circle filled lime with a grey
        // outline, the black line along the bottom pixel row.
        EXPECT_EQ(b->GetPixel(410, 5), plat::clWhite);
        EXPECT_EQ(b->GetPixel(285, 9), plat::clLime);
        EXPECT_EQ(b->GetPixel(280, 9), plat::clGray);
        EXPECT_EQ(b->GetPixel(10, 17), plat::clBlack);
        EXPECT_EQ(b->GetPixel(419, 17), plat::clBlack);
        EXPECT_EQ(b->GetPixel(10, 16), plat::clWhite);
        EXPECT_GT(countColour(*b, plat::clBlack), 420);
        const plat::TRect name = inkBox(*b, plat::clWhite, {0, 0, 60, 16});
        EXPECT_GE(name.Left, 20);
        EXPECT_GE(name.Top, 2);
        // The volume ends at its column (right-aligned).
        const plat::TRect volume = inkBox(*b, plat::clWhite, {70, 0, 120, 16});
        EXPECT_LE(volume.Right, 105);
        EXPECT_GE(volume.Right, 102);
        // Row 1, selected: grey with white text, no bottom line; the long name
        // is cut within its 100 pixels.
        EXPECT_EQ(b->GetPixel(410, 18 + 5), plat::clGray);
        EXPECT_EQ(b->GetPixel(10, 35), plat::clGray);
        EXPECT_NE(inkBox(*b, plat::clGray, {20, 18, 120, 36}).Right, -(1 << 20));
        EXPECT_LE(inkBox(*b, plat::clGray, {20, 18, 104, 36}).Right, 20 + 100 + 4);
        // Row 2: inactive (white circle), no pattern: grey text on white.
        EXPECT_EQ(b->GetPixel(285, 36 + 9), plat::clWhite);
        EXPECT_EQ(b->GetPixel(280, 36 + 9), plat::clGray);
        const plat::TRect grey = inkBox(*b, plat::clWhite, {20, 36, 100, 53});
        EXPECT_GE(grey.Top, 36 + 2);
        bool onlyGrey = true;
        for (int y = grey.Top; y < grey.Bottom; ++y)
            for (int x = grey.Left; x < grey.Right; ++x)
                onlyGrey = onlyGrey && (b->GetPixel(x, y) == plat::clWhite || b->GetPixel(x, y) == plat::clGray);
        EXPECT_TRUE(onlyGrey);
    }
}

} // namespace test_style_render
} // namespace
