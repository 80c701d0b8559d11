// The page layout preview as recorded drawing.
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_WinCtrl.h"
#include "platform/plat_RecordingCanvas.h"
#include "tests/support/recorded_ops.h"

namespace {
namespace test_Zor_WinCtrl_paper {

namespace {

std::vector<std::string> paint(const TPrintPaper& p)
{
    plat::RecordingCanvas c;
    p.PaintOn(c, p.width(), p.height());
    return c.Lines();
}

bool contains(const std::vector<std::string>& lines, const std::string& start)
{
    for (const auto& l : lines)
        if (l.rfind(start, 0) == 0)
            return true;
    return false;
}

int count(const std::vector<std::string>& lines, const std::string& start)
{
    int n = 0;
    for (const auto& l : lines)
        n += l.rfind(start, 0) == 0;
    return n;
}

} // namespace

TEST(ZorPrintPaper, DivisorAndOrientation)
{
    TPrintPaper p;
    EXPECT_EQ(p.width(), 150);
    p.SetLayoutMode(1);
    p.SetPageOrientation(true, true);
    EXPECT_EQ(p.Divisor(), 19);
    const auto l = paint(p);
    EXPECT_TRUE(contains(l, "Rectangle 13 13 65 113 pen 1 0 $808080"));   // shadow
    EXPECT_TRUE(contains(l, "Rectangle 10 10 62 110 pen 1 0 $FFFFFF mode 13 brush 0 $ECFFFE"));
    EXPECT_TRUE(contains(l, "RoundRect 0 0 150 150 6 6"));
    // bound on the left: margins at 10 + 10 div 19 and 10 + 990 div 19
    EXPECT_TRUE(contains(l, "LineTo 10 5 10 115 pen 1 0 $0000FF"));
    EXPECT_TRUE(contains(l, "LineTo 62 5 62 115 pen 1 0 $0000FF"));
    EXPECT_TRUE(contains(l, "Ellipse 18 -11 26 -3"));   // 160/19 .. 320/19, 1360/19 above the middle 60

    p.SetPageOrientation(false, true);   // lying: width and height swap
    EXPECT_EQ(p.PageWidth(), 1900);
    EXPECT_EQ(p.PageHeight(), 1000);
    EXPECT_EQ(p.Divisor(), 19);

    TPrintPaper keep;
    keep.SetAllValues(false, 10, 10, 10, 10, 10, 100, 100, 100, 1000, 1900, 1, 1, true, true);
    EXPECT_EQ(keep.PageWidth(), 1000);
    EXPECT_EQ(keep.PageHeight(), 1900);
}

TEST(ZorPrintPaper, SpreadsNumberTheirPages)
{
    TPrintPaper p;
    p.SetAllValues(true, 10, 10, 100, 10, 10, 100, 100, 100, 1000, 1900, 1, 0, false, true);
    // upright spread: 1900 / 150 < 2 x 1000 / 150, so the width decides
    EXPECT_EQ(p.Divisor(), 10);
    const auto l = paint(p);
    EXPECT_TRUE(contains(l, "Rectangle 10 10 60 105 pen 1 0 $FFFFFF"));   // half scale: divisor 20
    EXPECT_TRUE(contains(l, "Rectangle 85 10 135 105 pen 1 0 $FFFFFF"));
    EXPECT_TRUE(contains(l, "TextOut 30 43 \"1\""));
    EXPECT_TRUE(contains(l, "TextOut 105 43 \"2\""));
    EXPECT_TRUE(contains(l, "LineTo 15 5 15 110 pen 1 0 $0000FF"));     // left page bound left: 10 + 100 / 20
    EXPECT_TRUE(contains(l, "LineTo 130 5 130 110 pen 1 0 $0000FF"));   // right page bound right: 85 + 900 / 20
    EXPECT_EQ(count(l, "Ellipse"), 4);
    p.SetLayoutMode(7);   // an unknown layout draws the frame only
    EXPECT_EQ(count(paint(p), "Rectangle"), 0);
}

TEST(ZorPrintPaper, SmallControlOrZeroDivisorNeverDividesByZero)
{
    TPrintPaper p;
    p.resize(40, 30);
    p.SetPageOrientation(true, true);
    EXPECT_GE(p.Divisor(), 1);
    p.SetPageSize(100, 100, 0);
    EXPECT_EQ(p.Divisor(), 0);
    const auto l = paint(p);
    EXPECT_TRUE(contains(l, "Rectangle 10 10 110 110 pen 1 0 $FFFFFF"));
    for (int mode : {1, 2, 4}) {
        p.SetPageModus(mode, true);
        EXPECT_FALSE(paint(p).empty()) << mode;
    }
    TPrintPaper tiny;
    tiny.resize(60, 60);
    tiny.SetPageSize(10, 20, 1);
    tiny.SetPageOrientation(true, true);   // 20 div 10 would be 2, 10 div 10 is 1
    EXPECT_GE(tiny.Divisor(), 1);
}

TEST(ZorPrintPaper, SystemsPreviewRowsAndSigns)
{
    TPrintPaper p;
    p.resize(300, 300);
    p.SetPageSize(2000, 2000, 10);   // pw = ph = 200
    p.SetPageModus(2, false);
    p.InsertFirstTrack("Fl", 0, 5, false, 1.0);
    p.InsertNextTrack("Ob", 2, 5, false);
    auto l = paint(p);
    // staff distance 1.0: every step is 0, the rows lie on each other
    EXPECT_TRUE(contains(l, "TextOut 12 20 \"Fl\""));
    EXPECT_TRUE(contains(l, "TextOut 12 20 \"Ob\""));
    EXPECT_TRUE(contains(l, "TextOut 53 30 \"=\" font \"Orv6\""));   // w 30: x 53, f - 8 + 18
    EXPECT_TRUE(contains(l, "TextOut 53 32 \"<\" font \"Orv6\""));
    EXPECT_TRUE(contains(l, "LineTo 50 20 190 20"));                 // xs 50 to xe 190
    EXPECT_TRUE(contains(l, "LineTo 103 20 103 32"));                // bar line at xs + k, k = 53

    p.InsertFirstTrack("Fl", 0, 5, true, 100.0);   // dy 30, bracket to the next row
    p.InsertNextTrack("Pno", 1, 5, false);
    l = paint(p);
    EXPECT_TRUE(contains(l, "TextOut 12 20 \"Fl\""));
    EXPECT_TRUE(contains(l, "LineTo 103 20 103 50"));                // the bracket's bar lines
    EXPECT_TRUE(contains(l, "TextOut 12 65 \"Pno\""));               // f 50 + Round(15)
    EXPECT_TRUE(contains(l, "TextOut 53 92 \"<\" font \"Orv6\""));   // D 80: 80 - 6 + 18
    EXPECT_TRUE(contains(l, "LineTo 48 50 48 92"));                  // the brace
    EXPECT_TRUE(contains(l, "LineTo 50 20 50 92"));                  // closing lines to the lower staff's bottom
    EXPECT_TRUE(contains(l, "LineTo 190 20 190 92"));

    p.SetTrack(5, "x", 0, false);   // beyond the rows: only redraws
    EXPECT_EQ(p.TrackCount(), 2);
    p.SetTrack(1, "Harp", 0, false);
    EXPECT_TRUE(contains(paint(p), "TextOut 12 50 \"Harp\""));
}

TEST(ZorPrintPaper, GuideLinesAndTheSketch)
{
    TPrintPaper p;
    p.SetPageSize(1000, 1900, 19);
    p.SetPageModus(4, false);
    p.AddLine(190, true, plat::clBlue, true);     // page-relative, vertical: x 20
    p.AddLine(666, false, plat::clRed, false);    // staff-relative, horizontal: y 100 + 90
    auto l = paint(p);
    EXPECT_TRUE(contains(l, "LineTo 20 10 20 110 pen 1 0 $FF0000"));
    EXPECT_TRUE(contains(l, "LineTo 10 190 62 190 pen 1 0 $0000FF"));
    EXPECT_TRUE(contains(l, "TextOut 30 64 \"1 Instrument\""));
    for (int i = 0; i < 600; ++i)
        p.AddLine(i, true, 0, true);
    EXPECT_EQ(p.LineCount(), TPrintPaper::MaxLines);
    p.ClearLines();
    EXPECT_EQ(p.LineCount(), 0);

    p.SetPageModus(1, false);
    p.SetInstruments(6, false);   // 3 systems of six 3-line staves, 2 apart
    l = paint(p);
    EXPECT_TRUE(contains(l, "TextOut 30 44 \"6 Instrumente\""));
    EXPECT_TRUE(contains(l, "LineTo 20 60 52 60"));
    EXPECT_TRUE(contains(l, "LineTo 20 64 52 64"));
    EXPECT_TRUE(contains(l, "LineTo 20 72 52 72"));   // next staff: 3 x 2 + 2 x 3 lower
    EXPECT_EQ(count(l, "LineTo 20 "), 3 * 6 * 3 + 3);
}

} // namespace test_Zor_WinCtrl_paper
} // namespace
