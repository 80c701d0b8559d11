// The mouse machine of the rolls, driven on a roll that logs its hooks:
// every drag mode through presses, moves, leaving and coming back, Ctrl
// switching and releases; the hold and scroll timers; x to tick with and
// without snapping at 96 and 480 ticks per quarter; the inverted play
// cursor on the backing image.

// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "song/u_TapeO.h"
#include "model/u_TaktArt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QThread>

#include "sequencer/k_EditorBase.h"

namespace {
namespace test_editor_base {

// Feeds presses, moves, releases, Ctrl keys and timer ticks straight into the handlers of a small
// roll and compares the log of the hooks they reach with an expected string. LoggingRoll sets the
// drag mode at the press, and the base class then chooses hooks by that mode, the distance moved
// and whether the point is inside the window. Later tests set a zoom and check x to tick, snapping
// and the play cursor, the last by reading pixels of the backing image. Points such as (-5, 300)
// or (250, 50) count as outside because of this size.
constexpr int RollWidth = 200, RollHeight = 100;

// A roll that records each hook it is called with and lets the test choose
// the drag mode of the next press.
class LoggingRoll : public TFirstPlayWindow {
public:
    LoggingRoll() : TFirstPlayWindow(nullptr, 10) { resize(RollWidth, RollHeight); }

    std::uint8_t NextMode = 0;
    int HoldInterval = 0; // the press starts the hold timer when > 0
    std::string Log;
    // Compared before and after a cursor move, to show that the move draws on the backing image
    // without a paint.
    int Paints = 0;

    void press(int x, int y, Qt::MouseButton b = Qt::LeftButton)
    {
        MouseDown(b, Qt::NoModifier, x, y);
    }
    void move(int x, int y) { MouseMove(Qt::NoModifier, x, y); }
    void release(int x, int y, Qt::MouseButton b = Qt::LeftButton) { MouseUp(b, Qt::NoModifier, x, y); }
    void ctrlDown()
    {
        int key = Qt::Key_Control;
        KeyDown(key, Qt::ControlModifier);
    }
    void ctrlUp()
    {
        int key = Qt::Key_Control;
        KeyUp(key, Qt::NoModifier);
    }
    // Runs the timer handler at once, so a test need not wait for the interval to pass.
    void timer(int id) { onWindowTimer(id); }
    // The second press of a double click, as the platform delivers it.
    void doublePress(int x, int y)
    {
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(x, y), QPointF(x, y), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        mouseDoubleClickEvent(&e);
    }

    // Logged without a point, unlike the scroll tick. Modes 14 and 15 reach it from moves as well
    // as from the timer.
    void HoldTimerTick() override { Log += "Hold "; }
    void ScrollTimerTick(int x, int y) override { log("Scroll", x, y); }

protected:
    // Paints nothing, so the backing image holds only the background and the cursor line, which
    // the pixel tests rely on.
    void Paint() override { ++Paints; }
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override
    {
        TFirstPlayWindow::MouseDown(b, m, x, y);
        // Set after the base class has handled the press, so that this is the mode in force for
        // the moves and the release that follow.
        SetDragMode(NextMode);
        if (HoldInterval > 0)
            StartHoldTimer(HoldInterval);
    }
    // The hook overrides from here on only log and do not call the base class, so a log shows
    // which hook the mouse machine chose and nothing of what a real roll would do with it.
    void DragLeftWindow(int x, int y) override { log("DragLeftWindow", x, y); }
    void MouseHover(int x, int y) override { log("MouseHover", x, y); }
    void CopyDragBegin(int x, int y) override { log("CopyDragBegin", x, y); }
    void CopyDragMove(int x, int y) override { log("CopyDragMove", x, y); }
    void MoveDragBegin(int x, int y) override { log("MoveDragBegin", x, y); }
    void MoveDragMove(int x, int y) override { log("MoveDragMove", x, y); }
    void PressMove(int x, int y) override { log("PressMove", x, y); }
    void PressDragMove(int x, int y) override { log("PressDragMove", x, y); }
    void RubberBandMove(int x, int y) override { log("RubberBandMove", x, y); }
    void ResizeMove(int x, int y) override { log("ResizeMove", x, y); }
    void ButtonMove(int x, int y) override { log("ButtonMove", x, y); }
    void AltPressMove(int x, int y) override { log("AltPressMove", x, y); }
    void AltDragMove(int x, int y) override { log("AltDragMove", x, y); }
    void InsertMove(int x, int y) override { log("InsertMove", x, y); }
    void DoubleClick(int x, int y) override { log("DoubleClick", x, y); }
    void CallMouseRUp(int x, int y) override { log("CallMouseRUp", x, y); }
    void MoveDragEnd(int x, int y) override { log("MoveDragEnd", x, y); }
    void CopyDragEnd(int x, int y) override { log("CopyDragEnd", x, y); }
    void PressDragEnd(int x, int y) override { log("PressDragEnd", x, y); }
    void PressEnd(int x, int y) override { log("PressEnd", x, y); }
    void RubberBandEnd(int x, int y) override { log("RubberBandEnd", x, y); }
    void ResizeEnd(int x, int y) override { log("ResizeEnd", x, y); }
    void Click(int x, int y) override { log("Click", x, y); }
    void ValueDragEnd(int x, int y) override { log("ValueDragEnd", x, y); }
    void AltDragEnd(int x, int y) override { log("AltDragEnd", x, y); }
    void InsertEnd(int x, int y) override { log("InsertEnd", x, y); }

private:
    // The space at the end of each entry is part of the expected strings in the tests.
    void log(const char* hook, int x, int y)
    {
        Log += std::string(hook) + "(" + std::to_string(x) + "," + std::to_string(y) + ") ";
    }
};

// One step of a gesture after the press at (50, 50).
struct Step {
    char Kind; // 'm' move, 'u' left release, 'r' right release, 'c' Ctrl down, 'C' Ctrl up
    // Not read for the two Ctrl steps, which act at the last point the roll has seen.
    int X = 0, Y = 0;
};

// Mode is the drag mode set by the press at (50, 50), and Expected is the whole log, so an extra
// hook call fails the case just as a missing one does. Name also becomes the test's name.
struct MachineCase {
    const char* Name;
    std::uint8_t Mode;
    std::vector<Step> Steps;
    const char* Expected;
};

// Modes 2, 4, 6 and 8 are presses that a move of 3 pixels on either axis promotes to the drags 3,
// 5, 7 and 9. The axes are not added up: (52, 52) leaves mode 6 a click. The promoting move still
// calls PressMove or AltPressMove in modes 2 and 4, while modes 6 and 8 stay silent below the
// threshold and call their Begin hook on it. A release in mode 0 gives a Click even outside the
// window, where the move before it gave nothing.
const MachineCase machineCases[] = {
    {"press released in place ends the press", 2, {{'u', 51, 51}}, "PressEnd(51,51) "},
    {"press promoted past the threshold", 2, {{'m', 52, 50}, {'m', 53, 50}, {'m', 60, 50}, {'u', 60, 50}},
     "PressMove(52,50) PressMove(53,50) PressDragMove(60,50) PressDragEnd(60,50) "},
    {"vertical threshold", 2, {{'m', 50, 47}, {'u', 50, 47}}, "PressMove(50,47) PressDragEnd(50,47) "},
    {"press drag set directly", 3, {{'m', 51, 50}, {'u', 51, 50}}, "PressDragMove(51,50) PressDragEnd(51,50) "},
    {"move press released in place is a click", 6, {{'m', 52, 52}, {'u', 52, 52}}, "Click(52,52) "},
    {"alternate press released in place calls nothing", 4, {{'u', 50, 50}}, ""},
    {"copy press released in place calls nothing", 8, {{'u', 50, 50}}, ""},
    {"alternate press promoted", 4, {{'m', 53, 50}, {'m', 60, 60}, {'u', 60, 60}},
     "AltPressMove(53,50) AltDragMove(60,60) AltDragEnd(60,60) "},
    {"alternate drag set directly", 5, {{'m', 51, 50}, {'u', 51, 50}}, "AltDragMove(51,50) AltDragEnd(51,50) "},
    {"move press promoted", 6, {{'m', 52, 50}, {'m', 53, 50}, {'m', 70, 50}, {'u', 70, 50}},
     "MoveDragBegin(53,50) MoveDragMove(70,50) MoveDragEnd(70,50) "},
    {"copy press promoted", 8, {{'m', 50, 53}, {'m', 50, 70}, {'u', 50, 70}},
     "CopyDragBegin(50,53) CopyDragMove(50,70) CopyDragEnd(50,70) "},
    {"idle button moves and clicks", 0, {{'m', 60, 60}, {'u', 60, 60}}, "ButtonMove(60,60) Click(60,60) "},
    {"idle outside calls nothing", 0, {{'m', -5, 50}, {'u', -5, 50}}, "Click(-5,50) "},
    {"rubber band", 1, {{'m', 51, 51}, {'u', 80, 80}}, "RubberBandMove(51,51) RubberBandEnd(80,80) "},
    {"resize", 10, {{'m', 51, 51}, {'u', 60, 51}}, "ResizeMove(51,51) ResizeEnd(60,51) "},
    {"modes 11 and 12 have no reaction", 11, {{'m', 70, 70}, {'u', 70, 70}}, ""},
    {"mode 12", 12, {{'m', 70, 70}, {'u', 70, 70}}, ""},
    {"insert", 13, {{'m', 70, 70}, {'u', 70, 70}}, "InsertMove(70,70) InsertEnd(70,70) "},
    {"repeat runs the hold hook on every move", 14, {{'m', 70, 70}, {'m', 71, 70}, {'u', 71, 70}},
     "Hold Hold Click(71,70) "},
    {"repeat 15", 15, {{'m', 70, 70}, {'u', 70, 70}}, "Hold Click(70,70) "},
    {"value drag follows outside the window", 16, {{'m', 70, 70}, {'m', -5, 300}, {'u', -5, 300}},
     "MouseHover(70,70) MouseHover(-5,300) ValueDragEnd(-5,300) "},
    {"value drag 17", 17, {{'m', 70, 70}, {'u', 70, 70}}, "MouseHover(70,70) ValueDragEnd(70,70) "},
    {"right release calls only the right hook", 7, {{'m', 70, 70}, {'r', 70, 70}},
     "MoveDragMove(70,70) CallMouseRUp(70,70) "},
    {"right release of a press", 2, {{'r', 50, 50}}, "CallMouseRUp(50,50) "},
    {"Ctrl turns a move press into a copy drag at once", 6, {{'c'}, {'u', 50, 50}},
     "CopyDragMove(50,50) CopyDragEnd(50,50) "},
    {"Ctrl turns a move drag into a copy drag at the last point", 7, {{'m', 70, 60}, {'c'}, {'u', 70, 60}},
     "MoveDragMove(70,60) CopyDragMove(70,60) CopyDragEnd(70,60) "},
    {"letting Ctrl go turns a copy drag back", 9, {{'m', 70, 60}, {'C'}, {'u', 70, 60}},
     "CopyDragMove(70,60) MoveDragMove(70,60) MoveDragEnd(70,60) "},
    {"letting Ctrl go turns a copy press into a move drag", 8, {{'C'}, {'u', 50, 50}},
     "MoveDragMove(50,50) MoveDragEnd(50,50) "},
    {"Ctrl in other modes does nothing", 2, {{'c'}, {'C'}, {'u', 50, 50}}, "PressEnd(50,50) "},
    {"leaving and coming back", 7, {{'m', 250, 50}, {'m', 260, 40}, {'m', 100, 50}, {'u', 100, 50}},
     "DragLeftWindow(250,50) DragLeftWindow(260,40) MoveDragMove(100,50) MoveDragEnd(100,50) "},
};

class MouseMachine : public ::testing::TestWithParam<MachineCase> {};

TEST_P(MouseMachine, HooksInOrder)
{
    const MachineCase& c = GetParam();
    LoggingRoll roll;
    roll.NextMode = c.Mode;
    roll.press(50, 50);
    EXPECT_TRUE(roll.ButtonHeld());
    for (const Step& s : c.Steps) {
        switch (s.Kind) {
        case 'm': roll.move(s.X, s.Y); break;
        case 'u': roll.release(s.X, s.Y); break;
        case 'r': roll.release(s.X, s.Y, Qt::RightButton); break;
        case 'c': roll.ctrlDown(); break;
        case 'C': roll.ctrlUp(); break;
        default: break;
        }
    }
    EXPECT_EQ(roll.Log, c.Expected);
    // Each case ends with a left or right release, and either must bring the roll back to idle,
    // with no button held and no timer running.
    EXPECT_EQ(roll.DragMode(), 0);
    EXPECT_FALSE(roll.ButtonHeld());
    EXPECT_FALSE(roll.HoldTimerRunning());
    EXPECT_FALSE(roll.ScrollTimerRunning());
}

// Test names may hold only letters, digits and underscores, so other characters turn into
// underscores: "repeat 15" becomes "repeat_15". Two case names that differ only in such characters
// would clash.
INSTANTIATE_TEST_SUITE_P(Cases, MouseMachine, ::testing::ValuesIn(machineCases),
                         [](const ::testing::TestParamInfo<MachineCase>& i) {
                             std::string n;
                             for (const char* p = i.param.Name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

TEST(MouseMachineState, LastDragModeIsTheModeAtRelease)
{
    LoggingRoll roll;
    roll.NextMode = 6;
    roll.press(50, 50);
    roll.move(60, 50);
    roll.release(60, 50);
    // The move of 10 pixels promoted mode 6 to 7, and the release set the current mode back to 0.
    // The mode the gesture ended in can then be read only here.
    EXPECT_EQ(roll.GetLastDragMode(), 7);
}

TEST(MouseMachineState, DoubleClickCallsOnlyTheDoubleClickHook)
{
    LoggingRoll roll;
    roll.NextMode = 2;
    roll.press(40, 40);
    roll.release(40, 40);
    EXPECT_EQ(roll.Log, "PressEnd(40,40) ");
    roll.Log.clear();
    roll.doublePress(40, 40);
    // NextMode is still 2, so a double click handled as an ordinary press would add a PressEnd at
    // this release.
    roll.release(40, 40);
    EXPECT_EQ(roll.Log, "DoubleClick(40,40) ");
    // the next single press is no double click
    roll.Log.clear();
    roll.press(40, 40);
    roll.release(40, 40);
    EXPECT_EQ(roll.Log, "PressEnd(40,40) ");
}

TEST(MouseMachineState, HoveringWithoutAButton)
{
    LoggingRoll roll;
    roll.move(10, 20);
    // The mode takes effect without a press: the next move calls InsertMove although no button is
    // held.
    roll.SetDragMode(13);
    roll.move(11, 20);
    EXPECT_EQ(roll.Log, "MouseHover(10,20) InsertMove(11,20) ");
    EXPECT_EQ(roll.LastPoint(), QPoint(11, 20));
}

TEST(MouseMachineTimers, HoldTimerRunsWhileTheButtonStaysStill)
{
    LoggingRoll roll;
    roll.NextMode = 2;
    roll.HoldInterval = 300;
    roll.press(50, 50);
    EXPECT_TRUE(roll.HoldTimerRunning());
    EXPECT_EQ(roll.windowTimers().interval(TFirstWindow::HoldTimerId), 300);
    roll.move(50, 50); // a move to the press point itself keeps it
    EXPECT_TRUE(roll.HoldTimerRunning());
    roll.timer(TFirstWindow::HoldTimerId);
    EXPECT_EQ(roll.Log, "PressMove(50,50) Hold ");
    roll.move(51, 50); // under the threshold, still stops it
    EXPECT_FALSE(roll.HoldTimerRunning());
    EXPECT_FALSE(roll.windowTimers().running(TFirstWindow::HoldTimerId));
    // A single pixel is enough to stop the hold timer but not to promote the press, which takes 3.
    EXPECT_EQ(roll.DragMode(), 2);
}

TEST(MouseMachineTimers, RunningHoldTimerKeepsItsInterval)
{
    LoggingRoll roll;
    roll.StartHoldTimer(180);
    // Ignored while the timer runs. A new interval takes effect only after StopHoldTimer.
    roll.StartHoldTimer(100);
    EXPECT_EQ(roll.windowTimers().interval(TFirstWindow::HoldTimerId), 180);
    roll.StopHoldTimer();
    roll.StartHoldTimer(100);
    EXPECT_EQ(roll.windowTimers().interval(TFirstWindow::HoldTimerId), 100);
}

TEST(MouseMachineTimers, ScrollTimerStartsOnceWithTheLatestLeavePoint)
{
    LoggingRoll roll;
    roll.NextMode = 7;
    roll.press(50, 50);
    roll.move(-10, 50);
    EXPECT_TRUE(roll.ScrollTimerRunning());
    EXPECT_EQ(roll.windowTimers().interval(TFirstWindow::ScrollTimerId), 250);
    roll.move(-20, 130);
    EXPECT_TRUE(roll.ScrollTimerRunning());
    // The roll keeps two points: the last one inside, still the press point here, and the latest
    // one outside, which the scroll tick below receives as (-20, 130).
    EXPECT_EQ(roll.LastPoint(), QPoint(50, 50)); // outside moves leave it
    roll.timer(TFirstWindow::ScrollTimerId);
    EXPECT_EQ(roll.Log, "DragLeftWindow(-10,50) DragLeftWindow(-20,130) Scroll(-20,130) ");
    roll.move(30, 30);
    EXPECT_FALSE(roll.ScrollTimerRunning());
    EXPECT_FALSE(roll.windowTimers().running(TFirstWindow::ScrollTimerId));
}

// A further leave while the scroll timer runs does not start it again: the
// time to its first tick keeps running down.
TEST(MouseMachineTimers, FurtherLeavesDoNotRestartTheScrollTimer)
{
    LoggingRoll roll;
    roll.NextMode = 7;
    roll.press(50, 50);
    roll.move(-10, 50);
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    ASSERT_NE(d, nullptr);
    const auto timers = d->registeredTimers(&roll);
    // Only the scroll timer can be registered, since HoldInterval is 0 and the press started no
    // hold timer.
    ASSERT_EQ(timers.size(), 1);
    const int id = timers[0].timerId;
    QThread::msleep(80); // no events handled: the timer cannot fire
    roll.move(-20, 130);
    const auto after = d->registeredTimers(&roll);
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after[0].timerId, id);
    // About 170 ms should be left, and a restarted timer would show about 250, so the limit of 200
    // tells the two apart.
    EXPECT_LT(d->remainingTime(id), 200); // 250 ms less the 80 waited, not 250 again
    EXPECT_EQ(roll.Log, "DragLeftWindow(-10,50) DragLeftWindow(-20,130) ");
}

TEST(MouseMachineTimers, IdleLeavingStartsNoTimer)
{
    LoggingRoll roll;
    roll.press(50, 50);
    // The button is held, but in mode 0 there is no drag that could need scrolling.
    roll.move(-10, 50);
    EXPECT_FALSE(roll.ScrollTimerRunning());
    EXPECT_EQ(roll.Log, "");
}

// ---- x and ticks

class XAndTicks : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        if (GetParam() != song.ppQTickerRes)
            song.SetResolution(GetParam());
        q = GetParam();
        // Makes a quarter 16 pixels wide at both resolutions, 6 ticks per pixel at 96 and 30 at
        // 480, so one set of pixel values serves both.
        roll.SetZoom(q / 16.0);
    }
    // Declared before roll so that it is destroyed after it, as the roll is given a pointer to
    // this song.
    TTapeSong song{"roll"};
    LoggingRoll roll;
    std::int32_t q = 96;
};

INSTANTIATE_TEST_SUITE_P(Resolutions, XAndTicks, ::testing::Values(96, 480));

TEST_P(XAndTicks, WithoutASong)
{
    roll.SetSnap(2);
    // At this zoom x 40 would be 2.5 quarters, but without a song the tick is 0 and the x below
    // comes back unsnapped.
    EXPECT_EQ(roll.XToTick(40), 0);
    EXPECT_EQ(roll.SnapX(37), 37);
}

struct SnapCase {
    std::uint8_t Snap;
    int X;
    double TickInQuarters; // expected tick
    int SnappedX;
};

TEST_P(XAndTicks, SnapModes)
{
    roll.SetSong(&song);
    // A bar is 4 quarters or 64 pixels, a beat 16. For snap 1, x 40 is 0.625 of a bar and goes to
    // 1 bar, x 64. For snap 2, x 40 and x 24 both end at 32, because 2.5 goes down and 1.5 goes up
    // to the even 2; rounding halves up would give 48 for the first.
    const SnapCase cases[] = {
        {0, 10, 10 / 16.0, 10}, {0, 40, 2.5, 40},
        {1, 40, 4.0, 64},  // 2.5 quarters: nearer the second bar
        {1, 24, 0.0, 0},   // 1.5 quarters: the first bar
        {1, 32, 0.0, 0},   // half a bar: the even neighbour, the first bar
        {2, 40, 2.0, 32},  // 2.5 beats: the even neighbour
        {2, 24, 2.0, 32},  // 1.5 beats: the even neighbour
        {2, 20, 1.0, 16},
    };
    for (const SnapCase& c : cases) {
        roll.SetSnap(c.Snap);
        // The products are whole at both resolutions (10 / 16 * 96 = 60), so the cast cuts nothing
        // off. The snap mode is printed as an int because a uint8_t would stream as a character.
        EXPECT_EQ(roll.XToTick(c.X), static_cast<std::int32_t>(c.TickInQuarters * q)) << int(c.Snap) << " " << c.X;
        EXPECT_EQ(roll.SnapX(c.X), c.SnappedX) << int(c.Snap) << " " << c.X;
    }
}

TEST_P(XAndTicks, StartBarMovesTheStartTick)
{
    roll.SetSong(&song);
    roll.SetStartBar(3);
    // Bars count from 1, so two bars of 4 quarters lie before bar 3.
    EXPECT_EQ(roll.GetStartTick(), 8 * q);
    EXPECT_EQ(roll.XToTick(16), 9 * q);
    // The window shows 200 / 16 = 12.5 quarters: at 96 it runs from tick 768 to 1968.
    EXPECT_EQ(roll.GetEndTick(), 8 * q + RollWidth * q / 16);
}

TEST_P(XAndTicks, SnapModeAboveTwoIsIgnored)
{
    roll.SetSnap(1);
    // Mode 1 has to survive, neither cleared to 0 nor limited to 2.
    roll.SetSnap(3);
    EXPECT_EQ(roll.SnapMode(), 1);
}

// ---- play cursor

QImage pixelsOf(LoggingRoll& roll)
{
    return roll.backingImage().convertToFormat(QImage::Format_RGB32);
}

// Looks at the middle row only, which is enough because the cursor is a vertical line: one dark
// column means one cursor.
int darkColumns(const QImage& img)
{
    int n = 0;
    for (int x = 0; x < img.width(); ++x)
        if (qGray(img.pixel(x, img.height() / 2)) < 100)
            ++n;
    return n;
}

class PlayCursor : public ::testing::Test {
protected:
    void SetUp() override
    {
        roll.SetZoom(6.0);
        roll.show();
        // The window must be exposed and painted before blank is taken as the reference image. A
        // failure here also skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&roll));
        roll.repaint();
        blank = pixelsOf(roll);
    }
    LoggingRoll roll;
    QImage blank;
};

TEST_F(PlayCursor, DrawnTwiceRestoresThePixels)
{
    roll.DrawCursorLine(30);
    const QImage once = pixelsOf(roll);
    EXPECT_LT(qGray(once.pixel(30, 50)), 100);
    EXPECT_EQ(darkColumns(once), 1);
    // The line is drawn by inverting pixels, so drawing it again at the same x erases it.
    roll.DrawCursorLine(30);
    EXPECT_EQ(pixelsOf(roll), blank);
}

TEST_F(PlayCursor, MovesWithoutARepaint)
{
    const int paints = roll.Paints;
    roll.MovePlayCursor(60); // x = 60 / 6 + 1
    QImage img = pixelsOf(roll);
    EXPECT_LT(qGray(img.pixel(11, 50)), 100);
    EXPECT_EQ(darkColumns(img), 1);
    EXPECT_EQ(roll.PlayCursorX(), 11);
    roll.MovePlayCursor(120);
    img = pixelsOf(roll);
    EXPECT_LT(qGray(img.pixel(21, 50)), 100);
    // One dark column means that the line at x 11 was erased when the one at 21 was drawn.
    EXPECT_EQ(darkColumns(img), 1);
    EXPECT_EQ(roll.Paints, paints);
}

TEST_F(PlayCursor, SameTickDrawsNothing)
{
    roll.MovePlayCursor(60);
    const QImage img = pixelsOf(roll);
    // Inverting the same column a second time would erase the cursor, so an unchanged tick must
    // not draw.
    roll.MovePlayCursor(60);
    EXPECT_EQ(pixelsOf(roll), img);
}

TEST_F(PlayCursor, OffWindowCursorIsRememberedButNotDrawn)
{
    roll.MovePlayCursor(60);
    // The old line at x 11 is erased and nothing is drawn in its place, as x 1001 lies beyond the
    // width of 200.
    roll.MovePlayCursor(6000); // x = 1001
    EXPECT_EQ(roll.PlayCursorTick(), 6000);
    EXPECT_EQ(roll.GetPlayTick(), 6000);
    EXPECT_EQ(pixelsOf(roll), blank);
    roll.MovePlayCursor(300); // back in: only the new line
    const QImage img = pixelsOf(roll);
    EXPECT_EQ(darkColumns(img), 1);
    EXPECT_LT(qGray(img.pixel(51, 50)), 100);
}

TEST_F(PlayCursor, NoCursorAtFirst)
{
    // -1 stands for no cursor yet, while GetPlayTick reports 0 in that state.
    EXPECT_EQ(roll.PlayCursorTick(), -1);
    EXPECT_EQ(roll.GetPlayTick(), 0);
    EXPECT_EQ(darkColumns(blank), 0);
}

} // namespace test_editor_base
} // namespace
