// Picture strips: grid arithmetic of the strip sizes and the cells (or the
// grey box) drawn to a canvas.

#include <gtest/gtest.h>

#include "Zor_Lib/zor_Grafic.h"
#include "platform/plat_Bitmap.h"
#include "platform/plat_Canvas.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_zor_Grafic {

namespace {

// A strip whose every cell of w x h is filled with its own colour.
std::string makeStrip(const TempFolder& tmp, int width, int height, int cw, int ch)
{
    plat::Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.SetPixel(x, y, plat::RGB(10 + 20 * (x / cw), 10 + 20 * (y / ch), 200));
    const std::string path = tmp.file("strip.bmp");
    EXPECT_TRUE(b.SaveToFile(path));
    return path;
}

} // namespace

TEST(GraficLib, GridOfTheStrip)
{
    struct Case {
        int w, h, cw, ch;
        int columns, rows, cellWidth, cellHeight;
    };
    const Case cases[] = {
        {100, 58, 50, 29, 2, 2, 50, 29},
        {110, 29, 50, 29, 2, 1, 55, 29},
        {40, 58, 50, 29, 0, 0, 50, 29},  // narrower than a cell: rows are not looked at
        {100, 20, 50, 29, 2, 0, 50, 29},  // lower than a cell
        {50, 29, 50, 29, 1, 1, 50, 29},
    };
    for (const Case& c : cases) {
        TempFolder tmp;
        TGraficLib lib(makeStrip(tmp, c.w, c.h, c.cw, c.ch), c.cw, c.ch);
        ASSERT_NE(lib.Strip, nullptr);
        EXPECT_EQ(lib.Columns, c.columns) << c.w << "x" << c.h;
        EXPECT_EQ(lib.Rows, c.rows) << c.w << "x" << c.h;
        EXPECT_EQ(lib.CellWidth, c.cellWidth) << c.w << "x" << c.h;
        EXPECT_EQ(lib.CellHeight, c.cellHeight) << c.w << "x" << c.h;
    }
    TGraficLib missing("/no/such/strip.bmp", 50, 29);
    EXPECT_EQ(missing.Strip, nullptr);
    EXPECT_EQ(missing.Columns, 0);
}

TEST(GraficLib, DrawsTheCellOrTheGreyBox)
{
    TempFolder tmp;
    TGraficLib lib(makeStrip(tmp, 100, 58, 50, 29), 50, 29);
    plat::Bitmap target(120, 40);
    plat::Canvas& c = target.GetCanvas();

    lib.DrawCell(c, 5, 3, 2, 1); // column 2 (from 1), row 1 (from 0)
    EXPECT_EQ(target.GetPixel(5, 3), plat::RGB(30, 30, 200));
    EXPECT_EQ(target.GetPixel(54, 31), plat::RGB(30, 30, 200));
    EXPECT_EQ(target.GetPixel(55, 3), plat::clWhite) << "nothing beyond the cell";

    struct Bad {
        int column, row;
    };
    for (Bad b : {Bad{1, 2}, Bad{3, 0}, Bad{0, 0}, Bad{1, -1}}) {
        lib.DrawCell(c, 60, 0, b.column, b.row);
        EXPECT_EQ(target.GetPixel(60, 0), plat::clGray) << b.column << "," << b.row;
        EXPECT_EQ(target.GetPixel(109, 28), plat::clGray);
        c.Brush.Color = plat::clWhite;
        c.FillRect({60, 0, 120, 40});
    }

    TGraficLib narrow(makeStrip(tmp, 40, 29, 50, 29), 50, 29);
    narrow.DrawCell(c, 0, 0, 1, 0);
    EXPECT_EQ(target.GetPixel(49, 28), plat::clGray);
}

} // namespace test_zor_Grafic
} // namespace
