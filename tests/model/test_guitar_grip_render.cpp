// A chord diagram drawn on a bitmap with the music face's stand-in glyphs:
// probe pixels of the image and of its PNG file read back.
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_SVG.h"
#include "model/zor_GuitarLib.h"
#include "platform/plat_Bitmap.h"
#include "tests/support/canvas_probe.h"

namespace {
namespace test_guitar_grip_render {

TEST(GripDiagramRender, FrameMarksBarreAndNumeral)
{
    plat::Bitmap bmp(200, 220);
    TBitmap_Canvas c(bmp);
    c.SetBrush(plat::TBrushStyle::bsSolid, plat::clWhite);
    c.FillRect({0, 0, 200, 220});
    c.SetBrush(plat::TBrushStyle::bsSolid, plat::clRed);
    c.SetPen(1, plat::TPenStyle::psSolid, plat::clRed);
    std::string code;
    for (int b : {35, 0x23, 2, 2, 239, 5, 4, 229, 7, 1, 231})
        code += static_cast<char>(b);
    // G at fret III (position 3, numeral row 2): barre over three strings at
    // row 2, a finger on string 5 row 4, string 7 muted.
    DrawGuitarChord(c, 80, 180, 1.0, plat::clBlack, {}, 1, 35, "G@" + AnsiToUtf8(code));

    const std::string png = TESSIL_BINARY_DIR "/guitar_grip_diagram.png";
    ASSERT_TRUE(bmp.SaveToFile(png));
    plat::Bitmap back;
    ASSERT_TRUE(back.LoadFromFile(png));
    for (const plat::Bitmap* b : {&bmp, &back}) {
        // The barre: x 80-4.6+5 = 80 .. 128, flat part 4 pixels high above
        // the fret line y = 180 + 44 - 121 = 103, filled red.
        EXPECT_EQ(b->GetPixel(104, 99), plat::clRed);
        EXPECT_EQ(b->GetPixel(104, 94), plat::clWhite);
        EXPECT_GT(countColour(*b, plat::clRed), 100);
        // The frame: black ink around the string lines between the nut and
        // the lowest fret.
        const plat::TRect frame = inkBox(*b, plat::clWhite, {70, 60, 180, 190});
        EXPECT_LE(frame.Left, 84);
        EXPECT_GE(frame.Right, 150);
        // The finger mark at string 5 row 4 (x 122, y 147) and the mute sign
        // at string 7 row 1 (x 154, y 81) leave ink near their cells.
        EXPECT_NE(inkBox(*b, plat::clWhite, {118, 130, 140, 150}).Right, -(1 << 20));
        EXPECT_NE(inkBox(*b, plat::clWhite, {150, 60, 175, 82}).Right, -(1 << 20));
        // The numeral "III" right-aligned at x 72, baseline 180 - 78 + 44.
        const plat::TRect numeral = inkBox(*b, plat::clWhite, {40, 120, 75, 150});
        EXPECT_LE(numeral.Right, 73);
        EXPECT_GE(numeral.Right, 68);
        EXPECT_LE(numeral.Bottom, 147);
    }
}

TEST(GripDiagramRender, PlainCanvasDrawsTheSameGrip)
{
    std::string code;
    for (int b : {35, 0x25, 3, 2, 229, 4, 3, 230, 2, 1, 231})
        code += static_cast<char>(b);
    const std::string grip = AnsiToUtf8(code);
    plat::Bitmap viaZor(160, 200), viaPlain(160, 200);
    for (plat::Bitmap* b : {&viaZor, &viaPlain}) {
        TBitmap_Canvas white(*b);
        white.SetBrush(plat::TBrushStyle::bsSolid, plat::clWhite);
        white.FillRect({0, 0, 160, 200});
    }
    TBitmap_Canvas c(viaZor);
    DrawGuitarChord(c, 60, 170, 1.0, plat::clBlack, {}, 1, 35, "x@" + grip);
    DrawGuitarChordOnCanvas(viaPlain.GetCanvas(), 60, 170, 1.0, grip);
    EXPECT_GT(160 * 200 - countColour(viaPlain, plat::clWhite), 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 160; ++x)
            ASSERT_EQ(viaPlain.GetPixel(x, y), viaZor.GetPixel(x, y)) << x << "," << y;
}

} // namespace test_guitar_grip_render
} // namespace
