// The bar ruler: which bars get numbers and ticks by their width, beat ticks
// only in the grid form and meter labels only in the sequencer, clicks and
// drags that set the play position and the range, and the bars to scroll
// to while playing; at 96 and 480 ticks per quarter.

#include "tests/editing/part_global_test_util.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_checked.h"

#include <gtest/gtest.h>

#include <QTest>

#include "sequencer/k_Orv.h"
#include "tests/sequencer/grid_owner.h"

namespace {
namespace test_bar_ruler {

using gridtest::RecordingOwner;
using gridtest::songText;
using gridtest::useResolution;
using Mark = TBarRoll::TBarMark;

constexpr int RulerW = 400, RulerH = 30;

class RulerProbe : public TBarRoll {
public:
    RulerProbe() : TBarRoll(nullptr) { resize(RulerW, RulerH); }
    void press(int x, Qt::KeyboardModifiers m = Qt::NoModifier) { MouseDown(Qt::LeftButton, m, x, 10); }
    void move(int x) { MouseMove(Qt::NoModifier, x, 10); }
    void release(int x) { MouseUp(Qt::LeftButton, Qt::NoModifier, x, 10); }
};

TEST(BarMarks, ByBarWidth)
{
    const struct {
        int Width;
        std::int32_t Bar;
        Mark Expected;
    } cases[] = {
        {20, 1, Mark::Number},    {20, 5, Mark::Number},    {20, 9, Mark::Number},  {20, 3, Mark::LongTick},
        {20, 7, Mark::LongTick},  {20, 2, Mark::ShortTick}, {20, 8, Mark::ShortTick}, {64, 2, Mark::Number},
        {63, 2, Mark::LongTick},  {63, 3, Mark::Number},    {10, 9, Mark::Number},  {10, 5, Mark::LongTick},
        {10, 3, Mark::ShortTick}, {10, 2, Mark::None},      {5, 17, Mark::Number},  {5, 9, Mark::LongTick},
        {5, 5, Mark::ShortTick},  {5, 3, Mark::None},       {2, 33, Mark::Number},  {2, 17, Mark::LongTick},
        {2, 9, Mark::ShortTick},  {1, 65, Mark::Number},    {1, 33, Mark::LongTick}, {1, 17, Mark::ShortTick},
        {1, 9, Mark::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TBarRoll::BarMarkOf(c.Width, c.Bar), c.Expected) << c.Width << " " << c.Bar;
}

class BarRuler : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        q = GetParam();
        useResolution(song, q);
        before = songText(song);
        ruler.SetOwner(&owner);
        ruler.SetHostKind(TBarRoll::InGridForm);
        ruler.AttachSong(&song, nullptr, q / 5.0); // 20 pixels a bar
    }
    void TearDown() override
    {
        EXPECT_EQ(songText(song), before) << "the ruler changed the song";
        TickerRes.SetResolution(96);
    }
    void paint()
    {
        ruler.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ruler));
        ruler.repaint();
    }

    TTapeSong song{"ruler"};
    RecordingOwner owner;
    RulerProbe ruler;
    std::int32_t q = 96;
    std::vector<std::string> before;
};

INSTANTIATE_TEST_SUITE_P(Resolutions, BarRuler, ::testing::Values(96, 480));

TEST_P(BarRuler, NumbersAtTwentyPixelsABar)
{
    paint();
    const auto& p = ruler.Painted();
    ASSERT_GE(p.Numbers.size(), 3u);
    EXPECT_EQ(p.Numbers[0], 1);
    EXPECT_EQ(p.Numbers[1], 5);
    EXPECT_EQ(p.Numbers[2], 9);
    EXPECT_EQ(p.LongTicks[0], 3);
    EXPECT_EQ(p.ShortTicks[0], 2);
    EXPECT_EQ(ruler.LastBar(), 21);
    EXPECT_EQ(p.BeatTicks, 0);
    EXPECT_TRUE(p.Meters.empty());
}

TEST_P(BarRuler, BeatTicksOnlyInTheGridForm)
{
    ruler.SetZoom(q / 20.0); // 80 pixels a bar
    paint();
    EXPECT_EQ(ruler.Painted().BeatTicks, 7 * 6); // bars 1 to 6 at x 0 .. 400
    EXPECT_TRUE(ruler.Painted().Meters.empty());
    ruler.SetHostKind(TBarRoll::InSequencer);
    ruler.repaint();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ruler));
    EXPECT_EQ(ruler.Painted().BeatTicks, 0);
    ASSERT_EQ(ruler.Painted().Meters.size(), 1u);
    EXPECT_EQ(ruler.Painted().Meters[0], "4/4 at 1");
}

TEST_P(BarRuler, ClickSetsThePlayPositionSnappedToBars)
{
    ruler.press(13); // 2.6 quarters: the second bar is nearer
    ruler.release(13);
    EXPECT_EQ(owner.Log, "play " + std::to_string(4 * q) + " ");
    EXPECT_EQ(ruler.PlayCursorTick(), 4 * q);
}

TEST_P(BarRuler, CtrlClickIsNotSnapped)
{
    ruler.press(13, Qt::ControlModifier);
    ruler.release(13);
    EXPECT_EQ(owner.Log, "play " + std::to_string(zor::checkedRoundInt(13 * q / 5.0)) + " ");
}

TEST_P(BarRuler, DragSelectsARangeOfBars)
{
    ruler.press(9);
    ruler.move(50);
    ruler.move(61);
    ruler.release(61);
    EXPECT_EQ(ruler.RangeStart(), 0);
    EXPECT_EQ(ruler.RangeEnd(), 12 * q);
    EXPECT_EQ(owner.Log, "range 0 " + std::to_string(12 * q) + " ");
}

TEST_P(BarRuler, RightToLeftDragClearsTheRange)
{
    ruler.SetRange(4 * q, 8 * q);
    ruler.press(100);
    ruler.move(40);
    ruler.release(40);
    EXPECT_EQ(ruler.RangeStart(), -1);
    EXPECT_EQ(ruler.RangeEnd(), -1);
    EXPECT_EQ(owner.Log, "range -1 -1 ");
}

TEST_P(BarRuler, BarToFollow)
{
    // 400 pixels of q / 5 ticks: 80 quarters, 20 bars from the start bar
    ruler.SetStartBar(5);
    const std::int32_t start = 16 * q, edge = start + 80 * q;
    EXPECT_EQ(ruler.BarToFollow(start + q, false), 0);
    EXPECT_EQ(ruler.BarToFollow(start - 3 * q, false), 4);    // nearest bar start before the view
    EXPECT_EQ(ruler.BarToFollow(edge - 2 * q, false), 6);     // in the last whole note: one bar on
    EXPECT_EQ(ruler.BarToFollow(edge - 2 * q, true), 8);      // jumping: three bars on
    EXPECT_EQ(ruler.BarToFollow(edge + 9 * q, false), 27);    // beyond the edge: the nearest bar (tick 105 q)
}

TEST_P(BarRuler, BarToStepTo)
{
    ruler.SetStartBar(5);
    const std::int32_t start = 16 * q, edge = start + 80 * q;
    EXPECT_EQ(ruler.BarToStepTo(start + q, 4), 0);
    EXPECT_EQ(ruler.BarToStepTo(start - q, 4), 1);
    EXPECT_EQ(ruler.BarToStepTo(start - q, 2), 3);
    EXPECT_EQ(ruler.BarToStepTo(edge - q, 4), 9);
    EXPECT_EQ(ruler.BarToStepTo(edge - q, 30), 6);
    EXPECT_EQ(ruler.BarToStepTo(edge + q, 30), 35);
    ruler.SetStartBar(1);
    EXPECT_EQ(ruler.BarToStepTo(0, 4), 0);
}

TEST_P(BarRuler, AttachSongWithAPartSnapsToBeats)
{
    TPart* part = partglobal::addPart(song, 2, 40, 4, "far");
    before = songText(song);
    ruler.AttachSong(&song, part, q / 5.0);
    EXPECT_TRUE(ruler.BeatSnap());
    ruler.AttachSong(&song, nullptr, q / 5.0);
    EXPECT_FALSE(ruler.BeatSnap());
    EXPECT_EQ(ruler.StartBar(), 1);
}

} // namespace test_bar_ruler
} // namespace
