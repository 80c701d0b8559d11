// The owner-drawn scroll bar: layout, thumb, repeat, drag, hot area,
// painting veto and disabling.
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_Scroll.h"
#include "tests/Zor_Lib/gui_probe.h"

namespace {
namespace test_Zor_Scroll {

namespace {

struct Bar : TALScrollBar {
    using TALScrollBar::TALScrollBar;
    void tick() { RepeatTick(); }
};

struct Host {
    QWidget host;
    Bar* bar = new Bar(&host);
    Host()
    {
        probe::parkCursor();
        host.resize(200, 40);
        host.show();
        (void)QTest::qWaitForWindowExposed(&host);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST(ZorScrollBar, LayoutOfANewBar)
{
    Bar b;
    EXPECT_EQ(b.width(), 150);
    EXPECT_EQ(b.height(), 18);
    EXPECT_EQ(b.AreaRect(saBtnArrowDown), (plat::TRect{0, 0, 18, 18}));
    EXPECT_EQ(b.AreaRect(saBtnArrowUp), (plat::TRect{132, 0, 150, 18}));
    EXPECT_EQ(b.AreaRect(saScroller), (plat::TRect{18, 0, 33, 18}));
    EXPECT_EQ(b.AreaRect(saTrackUp), (plat::TRect{33, 0, 132, 18}));
    struct Case {
        int position, left;
    } cases[] = {{50, 68}, {100, 117}, {0, 18}};
    for (auto c : cases) {
        b.SetPosition(c.position);
        EXPECT_EQ(b.AreaRect(saScroller).Left, c.left) << c.position;
        EXPECT_EQ(b.AreaRect(saTrackDown), (plat::TRect{18, 0, c.left, 18}));
    }
    EXPECT_EQ(b.AreaAt(0, 0), saBtnArrowDown);
    EXPECT_EQ(b.AreaAt(18, 5), saScroller);
    EXPECT_EQ(b.AreaAt(149, 17), saBtnArrowUp);
    EXPECT_EQ(b.AreaAt(150, 5), saNone);

    Bar wide;
    wide.SetButtonWidth(100);
    EXPECT_EQ(wide.ButtonWidth(), 75);
    EXPECT_EQ(wide.AreaRect(saBtnArrowDown), (plat::TRect{0, 0, 75, 18}));
    EXPECT_EQ(wide.AreaRect(saBtnArrowUp), (plat::TRect{75, 0, 150, 18}));
    EXPECT_EQ(wide.AreaRect(saScroller).Width(), 0);

    Bar four;
    four.SetMax(4);
    EXPECT_EQ(four.ScrollerWidth(), 28);

    Bar v;
    v.resize(18, 150);
    v.SetKind(sbVertical);
    EXPECT_EQ(v.AreaRect(saBtnArrowUp), (plat::TRect{0, 132, 18, 150}));
    v.SetPosition(100);
    EXPECT_EQ(v.AreaRect(saScroller), (plat::TRect{0, 117, 18, 132}));
}

TEST(ZorScrollBar, ItemRangeOfAList)
{
    Bar b;
    b.SetItemRange(0, 20, 10);   // 15 rows visible of 20
    EXPECT_EQ(b.Max(), 6);
    EXPECT_EQ(b.Min(), 0);
    EXPECT_EQ(b.ScrollerWidth(), 15 * (114 / 20));
    b.SetItemRange(2, 10, 10);   // all visible: the range collapses to the first row
    EXPECT_EQ(b.Min(), 2);
    EXPECT_EQ(b.Max(), 3);
    Bar empty;
    empty.SetItemRange(0, 0, 0);   // no rows, no row height: no division by zero
    EXPECT_EQ(empty.ScrollerWidth(), 20);
}

TEST(ZorScrollBar, ARangeAboveZeroUsesTheWholeTrack)
{
    Bar b;
    b.SetMin(50);
    b.SetPosition(10);   // clamped to the minimum
    EXPECT_EQ(b.Position(), 50);
    EXPECT_EQ(b.AreaRect(saScroller).Left, 18);
    b.SetPosition(75);
    EXPECT_EQ(b.AreaRect(saScroller).Left, 68);
    b.SetPosition(100);
    EXPECT_EQ(b.AreaRect(saScroller).Left, 117);
}

TEST(ZorScrollBar, ChangeLimitsAndDisabling)
{
    Host h;
    Bar& b = *h.bar;
    b.SetSmallChange(6);
    EXPECT_EQ(b.SmallChange(), 1);
    b.SetLargeChange(0);
    EXPECT_EQ(b.LargeChange(), 5);
    b.SetSmallChange(4);
    EXPECT_EQ(b.SmallChange(), 4);

    b.SetPosition(30);
    std::vector<std::string> events;
    b.OnScroll = [&](QObject*, int code, int& pos) {
        events.push_back("scroll " + std::to_string(code) + " " + std::to_string(pos) +
                         (b.isEnabled() ? " enabled" : ""));
    };
    b.OnChange = [&](QObject*) { events.push_back("change"); };
    b.SetEnabled(false);
    EXPECT_EQ(events, (std::vector<std::string>{"scroll 4 0 enabled", "change"}));
    EXPECT_EQ(b.Position(), 0);
    EXPECT_FALSE(b.isEnabled());
    b.SetPosition(40);   // ignored while disabled
    EXPECT_EQ(b.Position(), 0);
    EXPECT_EQ(probe::backing(b, 25, 9), plat::clWhite);   // the thumb area is blank
    b.SetEnabled(true);
    EXPECT_NE(probe::backing(b, 25, 9), plat::clWhite);
}

TEST(ZorScrollBar, HeldButtonRepeatsAfter440ThenEvery35)
{
    Host h;
    Bar& b = *h.bar;
    QTest::mouseMove(&b, QPoint(140, 9));
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(140, 9));
    EXPECT_EQ(b.Position(), 1);
    EXPECT_EQ(b.MouseDownAt(), saBtnArrowUp);
    EXPECT_TRUE(b.RepeatTimer().isActive());
    EXPECT_EQ(b.RepeatTimer().interval(), 440);
    b.tick();
    EXPECT_EQ(b.Position(), 2);
    EXPECT_EQ(b.RepeatTimer().interval(), 35);
    b.tick();
    EXPECT_EQ(b.Position(), 3);
    // the mouse leaves the button: the next tick stops the repeat
    QTest::mouseMove(&b, QPoint(60, 9));
    b.tick();
    EXPECT_EQ(b.Position(), 3);
    EXPECT_FALSE(b.RepeatTimer().isActive());
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(60, 9));
    EXPECT_EQ(b.MouseDownAt(), saNone);

    // on the real clock: held long enough, the steps keep coming
    QTest::mouseMove(&b, QPoint(140, 9));
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(140, 9));
    QTRY_VERIFY_WITH_TIMEOUT(b.Position() >= 7, 3000);
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(140, 9));
    const int held = b.Position();
    QTest::qWait(100);
    EXPECT_EQ(b.Position(), held);

    // the track steps by LargeChange until the thumb reaches the mouse
    b.SetPosition(0);
    QTest::mouseMove(&b, QPoint(100, 9));
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(100, 9));
    EXPECT_EQ(b.Position(), 5);
    for (int i = 0; i < 30; ++i)
        b.tick();
    EXPECT_FALSE(b.RepeatTimer().isActive());
    EXPECT_TRUE(b.AreaRect(saScroller).Left <= 100 && 100 < b.AreaRect(saScroller).Right + 5);
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(100, 9));
}

TEST(ZorScrollBar, DraggingTheThumb)
{
    struct Case {
        int min, max, to, position;
    } cases[] = {
        {0, 100, 70, 51},    // grab 2: (70 - 18 - 2) / 99 of the free track
        {20, 120, 70, 72},   // a thumb of 18: 50 / 96 of the range above 20
        {0, 100, 500, 100},
        {0, 100, -50, 0},
    };
    for (auto c : cases) {
        Host h;
        Bar& b = *h.bar;
        b.SetMax(c.max);
        b.SetMin(c.min);
        b.SetPosition(c.min);
        const int left = b.AreaRect(saScroller).Left;
        QTest::mouseMove(&b, QPoint(left + 2, 9));
        QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(left + 2, 9));
        EXPECT_FALSE(b.RepeatTimer().isActive());
        QTest::mouseMove(&b, QPoint(c.to, 9));
        EXPECT_EQ(b.Position(), c.position) << c.min << " " << c.to;
        QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(c.to, 9));
        QTest::mouseMove(&b, QPoint(c.to + 1, 9));
        EXPECT_EQ(b.Position(), c.position);   // no longer dragging
    }
}

TEST(ZorScrollBar, HotAreaFollowsTheMouse)
{
    Host h;
    Bar& b = *h.bar;
    int in = 0, out = 0;
    b.OnMouseIn = [&](QObject*) { ++in; };
    b.OnMouseOut = [&](QObject*) { ++out; };
    probe::enter(&b, QPoint(5, 5));
    EXPECT_TRUE(b.mouseInControl());
    const plat::TColor cold = probe::backing(b, 141, 2);
    QTest::mouseMove(&b, QPoint(140, 9));
    EXPECT_EQ(b.HotArea(), saBtnArrowUp);
    EXPECT_NE(probe::backing(b, 141, 2), cold);
    QTest::mouseMove(&b, QPoint(60, 9));
    EXPECT_EQ(b.HotArea(), saTrackUp);
    EXPECT_EQ(probe::backing(b, 141, 2), cold);
    probe::leave(&b);
    EXPECT_EQ(b.HotArea(), saNone);
    EXPECT_FALSE(b.mouseInControl());
    EXPECT_GE(in, 1);
    EXPECT_EQ(out, 1);
}

TEST(ZorScrollBar, OwnerMayTakeOverAnArea)
{
    probe::parkCursor();
    QWidget host;
    auto* b = new Bar(&host);
    b->BarColor = plat::clNavy;
    std::vector<TALScrollbarArea> asked;
    b->OnPaint = [&](QObject*, bool& go, TALScrollbarArea a) {
        asked.push_back(a);
        if (a == saScroller) {
            plat::Canvas& c = b->GetCanvas();
            c.Brush.Color = plat::clFuchsia;
            c.FillRect(b->AreaRect(a));
            go = false;
        }
    };
    host.show();
    (void)QTest::qWaitForWindowExposed(&host);
    QCoreApplication::processEvents();
    ASSERT_GE(asked.size(), 5u);
    EXPECT_EQ(std::vector<TALScrollbarArea>(asked.begin(), asked.begin() + 5),
              (std::vector<TALScrollbarArea>{saBtnArrowDown, saBtnArrowUp, saTrackDown, saTrackUp, saScroller}));
    EXPECT_EQ(probe::pixel(b, 25, 9), plat::clFuchsia);
    EXPECT_EQ(probe::pixel(b, 60, 9), plat::clNavy);   // the track fill
    EXPECT_EQ(probe::pixel(b, 60, 0), plat::clBlack);  // its border lines
}

TEST(ZorScrollBar, ItemRangeShrinkingBelowTheOldFirstRow)
{
    // A list scrolled far down and then filled again with a few rows: the new
    // range lies wholly below the old minimum.
    Bar b;
    b.SetItemRange(50, 100, 10);   // 15 visible: 35 more rows below the first
    EXPECT_EQ(b.Min(), 50);
    EXPECT_EQ(b.Max(), 86);
    b.SetItemRange(0, 10, 10);
    EXPECT_EQ(b.Min(), 0);
    EXPECT_EQ(b.Max(), 1);
    // and back up above the old maximum
    b.SetItemRange(200, 400, 10);
    EXPECT_EQ(b.Min(), 200);
    EXPECT_EQ(b.Max(), 386);
}

TEST(ZorScrollBar, ThumbStaysOnTheTrackForAPositionOutsideTheRange)
{
    // Raising Min leaves the position where it was; the thumb still stands
    // at the start of the track.
    Host h;
    Bar& b = *h.bar;
    b.SetMin(50);
    EXPECT_EQ(b.Position(), 0);
    EXPECT_EQ(b.AreaRect(saScroller), (plat::TRect{18, 0, 33, 18}));
    EXPECT_EQ(b.AreaRect(saTrackDown), (plat::TRect{18, 0, 18, 18}));

    b.SetPosition(60);
    b.SetMin(0);
    b.SetMax(60);
    b.SetMin(60);   // at the maximum: both ends meet
    EXPECT_EQ(b.AreaRect(saScroller).Left, 18);
}

TEST(ZorScrollBar, DraggingFarOutsideAWideRange)
{
    // A range of two thousand million: a drag far past either end gives the
    // end of the range (no overflow on the way).
    Host h;
    Bar& b = *h.bar;
    b.SetMax(2000000000);
    const int left = b.AreaRect(saScroller).Left;
    QTest::mouseMove(&b, QPoint(left + 2, 9));
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(left + 2, 9));
    QTest::mouseMove(&b, QPoint(30000, 9));
    EXPECT_EQ(b.Position(), 2000000000);
    QTest::mouseMove(&b, QPoint(-30000, 9));
    EXPECT_EQ(b.Position(), 0);
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(-30000, 9));

    // a page of the whole range over a range of one: the thumb fills the track
    b.SetMin(1999999999);
    b.SetPageSize(2000000000);
    EXPECT_EQ(b.AreaRect(saScroller), (plat::TRect{18, 0, 132, 18}));
}

TEST(ZorScrollBar, OddSizesLayOutAndPaint)
{
    Host h;
    Bar& b = *h.bar;
    for (QSize s : {QSize(0, 0), QSize(1, 1), QSize(30, 4), QSize(10, 200)}) {
        b.resize(s);
        for (TScrollBarKind k : {sbHorizontal, sbVertical}) {
            b.SetKind(k);
            b.SetPosition(100);
            b.repaint();
            for (int a = saBtnArrowDown; a <= saScroller; ++a) {
                const plat::TRect r = b.AreaRect(static_cast<TALScrollbarArea>(a));
                EXPECT_LE(r.Left, r.Right) << s.width() << "x" << s.height() << " area " << a;
                EXPECT_LE(r.Top, r.Bottom) << s.width() << "x" << s.height() << " area " << a;
            }
            QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(s.width() / 2, s.height() / 2));
            b.SetPosition(0);
        }
    }
}

} // namespace test_Zor_Scroll
} // namespace
