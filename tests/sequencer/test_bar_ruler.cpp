// The bar ruler: which bars get numbers and ticks by their width, beat ticks
// only in the grid form and meter labels only in the sequencer, clicks and
// drags that set the play position and the range, and the bars to scroll
// to while playing; at 96 and 480 ticks per quarter.

#include "tests/editing/part_global_test_util.h"
#include "model/u_Counter.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TaktArt.h"
#include "model/u_Tonart.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_checked.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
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

// Calls the mouse handlers directly, without Qt's event delivery, at a fixed height of 10, so a
// test only names x positions. The constructor sets the size, which lets tests that do not paint
// work without showing the widget.
class RulerProbe : public TBarRoll {
public:
    RulerProbe() : TBarRoll(nullptr) { resize(RulerW, RulerH); }
    void press(int x, Qt::KeyboardModifiers m = Qt::NoModifier) { MouseDown(Qt::LeftButton, m, x, 10); }
    void move(int x) { MouseMove(Qt::NoModifier, x, 10); }
    void release(int x) { MouseUp(Qt::LeftButton, Qt::NoModifier, x, 10); }
};

TEST(BarMarks, ByBarWidth)
{
    // The cases fit one rule: numbers stand every s bars from bar 1, where s is the smallest power
    // of two with s * width of at least 64; long ticks stand halfway between and short ticks at
    // the quarters. At width 20, s is 4: bars 1, 5 and 9 get numbers, 3 and 7 long ticks, 2 and 8
    // short ones. At 64, s is 1; at 63 it is already 2.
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
        // Ticks per quarter, 96 or 480. Tests state their ticks as multiples of it, so the same
        // pixels have to give the same bars at both resolutions.
        q = GetParam();
        useResolution(song, q);
        before = songText(song);
        ruler.SetOwner(&owner);
        ruler.SetHostKind(TBarRoll::InGridForm);
        // The zoom is in ticks per pixel: q / 5 makes a quarter 5 pixels wide, and the 400 pixels
        // of the ruler hold 20 bars of 4/4.
        ruler.AttachSong(&song, nullptr, q / 5.0); // 20 pixels a bar
    }
    void TearDown() override
    {
        // Runs after each test of the fixture, so a test that edits the song itself has to take
        // the text again after its last edit.
        EXPECT_EQ(songText(song), before) << "the ruler changed the song";
        TickerRes.SetResolution(96);
    }
    // repaint() draws before it returns, so Painted() and the backing image are up to date
    // afterwards. A failed ASSERT in here leaves only this helper; the test that called it goes
    // on.
    void paint()
    {
        ruler.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ruler));
        ruler.repaint();
    }

    // The ruler is given pointers to the song and the owner, so both are declared before it and
    // outlive it.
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
    // Bar 21 starts at x = 20 * 20 = 400, right at the edge of the ruler, and still counts as the
    // last bar.
    EXPECT_EQ(ruler.LastBar(), 21);
    EXPECT_EQ(p.BeatTicks, 0);
    EXPECT_TRUE(p.Meters.empty());
}

TEST_P(BarRuler, NoPlayCursorWhileNothingPlays)
{
    // Column 1 is next to tick 0 and is compared with a column in the middle of the ruler, at two
    // heights.
    paint();
    const QImage img = ruler.backingImage().convertToFormat(QImage::Format_RGB32);
    for (const int y : {20, RulerH - 2})
        EXPECT_EQ(img.pixel(1, y), img.pixel(200, y)) << y;
}

// The numbers are drawn in "MS Sans Serif" 8 (the platform maps the face)
// whatever font the canvas held.
TEST_P(BarRuler, NumbersInSansSerifEight)
{
    // A font that differs in both face and size, so the check shows that painting sets the two
    // itself.
    ruler.GetCanvas().Font.Name = "Courier";
    ruler.GetCanvas().Font.SetSize(20);
    paint();
    EXPECT_EQ(ruler.GetCanvas().Font.Name, "MS Sans Serif");
    EXPECT_EQ(ruler.GetCanvas().Font.Size(), 8);
}

TEST_P(BarRuler, BeatTicksOnlyInTheGridForm)
{
    ruler.SetZoom(q / 20.0); // 80 pixels a bar
    paint();
    // Seven ticks for each bar. Bar 6 starts at x 400, just past the last pixel, yet all its seven
    // are counted, which makes 42.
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

// The same click as in the test before, now kept at its own tick: 13 * 96 / 5 = 249.6 is rounded
// to 250, and at 480 it is exactly 1248.
TEST_P(BarRuler, CtrlClickIsNotSnapped)
{
    ruler.press(13, Qt::ControlModifier);
    ruler.release(13);
    EXPECT_EQ(owner.Log, "play " + std::to_string(zor::checkedRoundInt(13 * q / 5.0)) + " ");
}

TEST_P(BarRuler, DragSelectsARangeOfBars)
{
    // x 9 is 1.8 quarters and snaps back to 0; x 61 is 12.2 quarters and snaps to 12, the start of
    // bar 4. The log holds a single range, so the moves in between report nothing.
    ruler.press(9);
    ruler.move(50);
    ruler.move(61);
    ruler.release(61);
    EXPECT_EQ(ruler.RangeStart(), 0);
    EXPECT_EQ(ruler.RangeEnd(), 12 * q);
    EXPECT_EQ(owner.Log, "range 0 " + std::to_string(12 * q) + " ");
}

TEST_P(BarRuler, RepaintDuringADragKeepsTheDragShown)
{
    paint();
    const auto image = [&] { return ruler.backingImage().convertToFormat(QImage::Format_RGB32); };
    const QImage blank = image();
    ruler.press(9);
    ruler.move(50);
    const QImage dragged = image();
    EXPECT_NE(dragged, blank);
    ruler.Invalidate(); // as when the host scrolls during the drag
    ruler.repaint();
    EXPECT_EQ(image(), dragged);
    // After the repaint the drag has to go on from what was just drawn: moving out and back must
    // give the same picture, with nothing left over from the wider range.
    ruler.move(61);
    ruler.move(50);
    EXPECT_EQ(image(), dragged);
    ruler.move(61);
    ruler.release(61);
    EXPECT_EQ(ruler.RangeEnd(), 12 * q);
}

TEST_P(BarRuler, RightToLeftDragClearsTheRange)
{
    // There is a range to begin with, so the drag to the left is seen to remove it. The owner is
    // told too, with -1 for both ends.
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
    // The window begins at bar 5, tick 16 q, and ends at 96 q, the start of bar 25. An answer of 0
    // means that no scrolling is needed. For 13 q the nearest bar start is 12 q, which is bar 4;
    // for 105 q it is 104 q, bar 27.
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
    // The second argument is the step in bars: before the view it is taken off the start bar, 5 -
    // 4 = 1, and near the right edge it is added, 5 + 4 = 9. A step of 30 exceeds the 20 bars
    // shown, so inside the view it gives 6, one bar on, and past the edge the full 35.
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
    // The added part has changed the song, so the text that TearDown compares with is taken again.
    before = songText(song);
    ruler.AttachSong(&song, part, q / 5.0);
    EXPECT_TRUE(ruler.BeatSnap());
    ruler.AttachSong(&song, nullptr, q / 5.0);
    EXPECT_FALSE(ruler.BeatSnap());
    EXPECT_EQ(ruler.StartBar(), 1);
}

// ---- the sequencer's ruler

// The sequencer window as the ruler's host: records the marker menu and
// the activation as well.
class SequencerHost : public TRulerHost {
public:
    // One string for all calls, each entry closed by a space, so a comparison checks the order too
    // and shows that nothing else was called.
    std::string Log;
    void SetPlayMarkerFromRuler(std::int32_t tick) override { Log += "play " + std::to_string(tick) + " "; }
    void SetRangeFromRuler(std::int32_t from, std::int32_t to) override
    {
        Log += "range " + std::to_string(from) + " " + std::to_string(to) + " ";
    }
    void RulerDoubleClick(std::int32_t tick, int x, int y) override
    {
        Log += "double " + std::to_string(tick) + " at " + std::to_string(x) + "," + std::to_string(y) + " ";
    }
    void ShowMarkerMenu(std::int32_t tick, int x, int y) override
    {
        Log += "menu " + std::to_string(tick) + " at " + std::to_string(x) + "," + std::to_string(y) + " ";
    }
    void ZorFarbverlaufClick() override { Log += "active "; }
};

TEST_P(BarRuler, SequencerShowsTheSongsMarksAndMeterChanges)
{
    // Bars 1 and 2 in 4/4 take 8 quarters, so the new meter starts bar 3. Bars 3 and 4 then add 3
    // each, which puts bar 5, where the key changes, at 14 q.
    song.TaktArtList->SetMeter(8 * q, MakeMeterStyle(3, 4)); // bars 3 on in 3/4
    song.TuneList.SetKeyAtBar(1, 0, 0); // the song's key, which gets no mark
    song.TuneList.SetKeyAtBar(5, 14 * q, 3);
    song.GlobalCtrlColl.AddTempo(6 * q, 100);
    // Meta event type 6 is the marker of the Standard MIDI File format. The ruler shows the text
    // only up to the "@", hence "Verse" below.
    const std::string text = "Verse@1";
    int index = -1;
    song.MetaEvents.InsertAt(std::make_unique<TMetaStrCounter>(
                                 4 * q, static_cast<std::int32_t>(text.size()),
                                 reinterpret_cast<const std::uint8_t*>(text.data()), 6),
                             index);
    song.SysExColl.AddSysex(2 * q, std::make_unique<TSysexMsg>(), false);
    before = songText(song);
    // With 4 pixels a quarter the marks fall at x = 4 * quarters: key 14 to 56, tempo 6 to 24,
    // SysEx 2 to 8.
    ruler.SetZoom(q / 4.0); // 4 pixels a quarter
    paint();
    EXPECT_TRUE(ruler.Painted().Meters.empty()) << "the grid form shows no meters";
    EXPECT_TRUE(ruler.Painted().KeyMarks.empty());
    EXPECT_TRUE(ruler.Painted().Markers.empty());
    ruler.SetHostKind(TBarRoll::InSequencer);
    ruler.repaint();
    const auto& p = ruler.Painted();
    EXPECT_EQ(p.Meters, (std::vector<std::string>{"4/4 at 1", "3/4 at 3"}));
    EXPECT_EQ(p.KeyMarks, std::vector<int>{56});
    EXPECT_EQ(p.TempoMarks, std::vector<int>{24});
    EXPECT_EQ(p.Markers, std::vector<std::string>{"Verse"});
    EXPECT_EQ(p.SysexMarks, std::vector<int>{8});
    // pixel() returns the alpha value in the top byte; the mask leaves red, green and blue to
    // compare.
    const auto rgb = [&](int x, int y) { return ruler.backingImage().pixel(x, y) & 0xFFFFFF; };
    EXPECT_EQ(rgb(56, 1), 0x0000FFu); // blue key change
    EXPECT_EQ(rgb(24, 1), 0xFF0000u); // red tempo
    EXPECT_EQ(rgb(8, 4), 0x00FF00u);  // lime SysEx
}

// The first bar drawn shows its meter whatever bar the ruler starts at.
TEST_P(BarRuler, SequencerShowsTheMeterOfTheFirstBarDrawn)
{
    song.TaktArtList->SetMeter(8 * q, MakeMeterStyle(3, 4)); // bars 3 on in 3/4
    before = songText(song);
    ruler.SetHostKind(TBarRoll::InSequencer);
    const struct {
        std::int32_t StartBar;
        std::vector<std::string> Meters;
    } cases[] = {
        {2, {"4/4 at 2", "3/4 at 3"}},
        {3, {"3/4 at 3"}},
        {5, {"3/4 at 5"}},
    };
    paint();
    // From bar 2 the meter in force comes first and then the change at bar 3. Bar 5 lies after the
    // change, so its label has to be looked up from an earlier bar.
    for (const auto& c : cases) {
        ruler.SetStartBar(c.StartBar);
        ruler.Invalidate();
        ruler.repaint();
        EXPECT_EQ(ruler.Painted().Meters, c.Meters) << c.StartBar;
    }
}

TEST_P(BarRuler, MarkerMenuAndDoubleClickGoToTheSequencer)
{
    SequencerHost host;
    ruler.SetOwner(&host);
    ruler.SetHostKind(TBarRoll::InSequencer);
    // x 47 is 9.4 quarters, nearer to bar 3 at 8 q than to bar 4 at 12 q. The host gets the
    // snapped tick along with the raw pointer position.
    ruler.press(47);
    ruler.release(47);
    EXPECT_EQ(host.Log, "play " + std::to_string(8 * q) + " active ");
    host.Log.clear();
    ruler.press(47);
    // Releasing the right button is what opens the menu. The left press before it adds nothing to
    // the log, as the position is set only when the left button is released.
    QMouseEvent right(QEvent::MouseButtonRelease, QPointF(47, 10), QPointF(47, 10), Qt::RightButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&ruler, &right);
    EXPECT_EQ(host.Log, "menu " + std::to_string(8 * q) + " at 47,10 active ");
    host.Log.clear();
    ruler.SetHostKind(TBarRoll::InGridForm); // no marker menu in the grid form
    ruler.press(47);
    QCoreApplication::sendEvent(&ruler, &right);
    EXPECT_EQ(host.Log, "active ");
    host.Log.clear();
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(47, 10), QPointF(47, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&ruler, &twice);
    // The release that ends the double click sets no play position: the log holds the double entry
    // and the activation only.
    ruler.release(47);
    EXPECT_EQ(host.Log, "double " + std::to_string(8 * q) + " at 47,10 active ");
}

} // namespace test_bar_ruler
} // namespace
