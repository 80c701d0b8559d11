// Group box, panel and the list box header.
#include <QTest>
#include <gtest/gtest.h>

#include "Zor_Lib/zor_scl_2.h"
#include "tests/Zor_Lib/gui_probe.h"

namespace {
namespace test_zor_scl_2_frames {

namespace {

// Shows a group box, a panel and a list box header inside a host widget, reads single pixels back
// and drives the header with simulated mouse events. The host has to be shown and its events
// processed before pixels and hover state are read, so each test passes it through one helper
// first. A second helper gathers the header's four column borders into one comparable value, so a
// drag is checked both for what moved and for what stayed. The header tests are sequences: each
// step starts from the borders, hot column and sort state that the previous step left.
void show(QWidget& w)
{
    probe::parkCursor();
    w.show();
    (void)QTest::qWaitForWindowExposed(&w);
    QCoreApplication::processEvents();
}

struct Borders {
    int b1, b2, b3, b4;
    friend bool operator==(const Borders&, const Borders&) = default;
};
Borders borders(const TQx_ListBoxHeader& h)
{
    return {h.ColumnBorder1, h.ColumnBorder2, h.ColumnBorder3, h.ColumnBorder4};
}

} // namespace

TEST(ZorGroupBox, CaptionCutsTheTopLine)
{
    QWidget host;
    host.resize(300, 200);
    auto* plain = new TQx_ZorGroupBox(&host);
    plain->setGeometry(0, 0, 120, 60);
    plain->BorderColor = plat::clNavy;
    auto* titled = new TQx_ZorGroupBox(&host);
    titled->setGeometry(130, 0, 120, 60);
    titled->BorderColor = plat::clNavy;
    titled->SetCaption("Tempo");
    auto* panel = new TQx_ZorPanel(&host);
    panel->setGeometry(0, 70, 120, 60);
    panel->BorderColor = plat::clNavy;
    show(host);
    // The top line runs at y 6 here, not at y 0, while the bottom line is in the last row, y 59.
    for (int x = 6; x < 40; ++x)
        EXPECT_EQ(probe::backing(plain, x, 6), plat::clNavy) << x;   // unbroken
    int broken = 0;
    for (int x = 6; x < 40; ++x)
        broken += probe::backing(titled, x, 6) != plat::clNavy;
    // At least 21 of the 34 columns must differ; the loose bound leaves room for the caption's
    // exact letter widths.
    EXPECT_GT(broken, 20);
    EXPECT_EQ(probe::backing(titled, 60, 59), plat::clNavy);
    EXPECT_EQ(probe::backing(panel, 60, 0), plat::clNavy);
    EXPECT_EQ(probe::backing(panel, 60, 59), plat::clNavy);
    EXPECT_EQ(probe::backing(panel, 60, 30), panel->Color());

    auto* a = new QWidget(titled);
    auto* b = new QWidget(titled);
    titled->HideControls();
    EXPECT_TRUE(a->isHidden());
    EXPECT_TRUE(b->isHidden());
}

TEST(ZorListBoxHeader, BorderDragsKeepTheirLimits)
{
    QWidget host;
    auto* h = new TQx_ListBoxHeader(&host);
    h->resize(700, 16);
    show(host);
    // border 1 pulls all four along until the last column would be 40 or narrower
    QTest::mouseMove(h, QPoint(181, 5));
    // Hovering alone picks the border. The number is one above the field's: 2 stands for
    // ColumnBorder1, and 3 below for ColumnBorder2.
    EXPECT_EQ(h->DragBorder, 2);
    EXPECT_EQ(h->cursor().shape(), Qt::SizeHorCursor);
    QTest::mousePress(h, Qt::LeftButton, {}, QPoint(181, 5));
    QTest::mouseMove(h, QPoint(200, 5));
    // The border lands on the pointer's x itself, and the gaps of 70, 180 and 120 to the next
    // borders are kept.
    EXPECT_EQ(borders(*h), (Borders{200, 270, 450, 570}));
    QTest::mouseMove(h, QPoint(300, 5));   // 670 + 40 reaches the edge: refused
    // A refused move leaves all four borders as they were; border 1 is not pushed to the nearest
    // allowed place.
    EXPECT_EQ(borders(*h), (Borders{200, 270, 450, 570}));
    QTest::mouseMove(h, QPoint(289, 5));   // 659 + 40 < 700
    EXPECT_EQ(borders(*h), (Borders{289, 359, 539, 659}));
    QTest::mouseMove(h, QPoint(60, 5));    // border 1 stays at 71 or more
    EXPECT_EQ(h->ColumnBorder1, 289);
    QTest::mouseRelease(h, Qt::LeftButton, {}, QPoint(60, 5));
    EXPECT_EQ(h->SortColumn, 1);   // a border drag does not sort
    EXPECT_TRUE(h->SortFlag);
    EXPECT_EQ(h->DragBorder, -1);

    // border 2 keeps 51 from border 1; borders 3 and 4 keep 71
    QTest::mouseMove(h, QPoint(359, 5));
    EXPECT_EQ(h->DragBorder, 3);
    QTest::mousePress(h, Qt::LeftButton, {}, QPoint(359, 5));
    QTest::mouseMove(h, QPoint(330, 5));
    // 330 is only 41 right of border 1 at 289, so the move is refused; 340 is exactly 51 away and
    // is taken.
    EXPECT_EQ(h->ColumnBorder2, 359);
    QTest::mouseMove(h, QPoint(340, 5));
    // Borders 3 and 4 follow by the same 19 pixels, while border 1 on the left stays.
    EXPECT_EQ(borders(*h), (Borders{289, 340, 520, 640}));
    QTest::mouseRelease(h, Qt::LeftButton, {}, QPoint(340, 5));
    QTest::mouseMove(h, QPoint(520, 5));
    QTest::mousePress(h, Qt::LeftButton, {}, QPoint(520, 5));
    QTest::mouseMove(h, QPoint(400, 5));
    // 400 - 340 = 60 is under 71 and refused; 411 - 340 = 71 is just enough, and border 4 follows
    // to 531.
    EXPECT_EQ(h->ColumnBorder3, 520);
    QTest::mouseMove(h, QPoint(411, 5));
    EXPECT_EQ(borders(*h), (Borders{289, 340, 411, 531}));
    QTest::mouseRelease(h, Qt::LeftButton, {}, QPoint(411, 5));
    QTest::mouseMove(h, QPoint(531, 5));
    QTest::mousePress(h, Qt::LeftButton, {}, QPoint(531, 5));
    QTest::mouseMove(h, QPoint(470, 5));
    EXPECT_EQ(h->ColumnBorder4, 531);
    QTest::mouseMove(h, QPoint(660, 5));
    EXPECT_EQ(h->ColumnBorder4, 531);   // 660 + 40 reaches the edge
    QTest::mouseMove(h, QPoint(659, 5));
    EXPECT_EQ(h->ColumnBorder4, 659);
    QTest::mouseRelease(h, Qt::LeftButton, {}, QPoint(659, 5));
    EXPECT_EQ(h->CaptionX5, 679);   // captions follow the borders
}

TEST(ZorListBoxHeader, ClicksSortAndTurnTheArrow)
{
    QWidget host;
    auto* h = new TQx_ListBoxHeader(&host);
    h->resize(700, 16);
    show(host);
    int ups = 0;
    h->OnMouseUp = [&](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ++ups; };
    QTest::mouseMove(h, QPoint(300, 5));
    EXPECT_EQ(h->HotColumn, 3);
    EXPECT_EQ(probe::backing(h, 300, 14), plat::clRed);   // the hot underline
    EXPECT_EQ(probe::backing(h, 100, 14), plat::clWhite);
    QTest::mouseClick(h, Qt::LeftButton, {}, QPoint(300, 5));
    EXPECT_EQ(h->SortColumn, 3);
    EXPECT_FALSE(h->SortFlag);
    QTest::mouseClick(h, Qt::LeftButton, {}, QPoint(300, 5));
    EXPECT_TRUE(h->SortFlag);
    QTest::mouseMove(h, QPoint(100, 5));
    QTest::mouseClick(h, Qt::LeftButton, {}, QPoint(100, 5));
    EXPECT_EQ(h->SortColumn, 1);
    EXPECT_FALSE(h->SortFlag);
    QTest::mouseMove(h, QPoint(250, 5));   // on border 2
    QTest::mouseClick(h, Qt::LeftButton, {}, QPoint(250, 5));
    EXPECT_EQ(h->SortColumn, 1);
    // The click on the border raises the event too, although it does not sort: two clicks at 300,
    // one at 100 and one at 250.
    EXPECT_EQ(ups, 4);
    probe::leave(h);
    EXPECT_EQ(h->HotColumn, -1);
    // the arrow stands left of the sort column's caption, pointing up now
    QCoreApplication::processEvents();
    const int b = h->CaptionX1 - 7;
    EXPECT_EQ(probe::backing(h, b, 5), plat::clRed);   // the tip: 12 up to 4
    EXPECT_EQ(probe::backing(h, b, 4), plat::clWhite);
    EXPECT_EQ(probe::backing(h, b + 1, 6), plat::clWhite);   // its neighbour stops at 7
    EXPECT_EQ(h->ColumnAt(179), 1);
    // The border's own pixel already belongs to the column on its right.
    EXPECT_EQ(h->ColumnAt(180), 2);
    EXPECT_EQ(h->ColumnAt(600), 5);
}

} // namespace test_zor_scl_2_frames
} // namespace
