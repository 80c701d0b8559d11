// Spin edit and pop-up scroller.
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <utility>
#include <gtest/gtest.h>

#include "Zor_Lib/zor_scl_2.h"
#include "platform/plat_Control.h"
#include "tests/Zor_Lib/gui_probe.h"
#include "tests/support/comma_locale.h"

namespace {
namespace test_zor_scl_2_spin {

namespace {

// Checks the spin edit's value rules, auto-repeat, typing and painting, then the pop-up scroller's
// mapping, painting and messages to its parent. A thin subclass opens the repeat timer to the
// tests, so most repeat steps can be fired by hand, and one test waits for the real timer. Mouse
// tests move onto a button before pressing it, and typing tests need an active window and focus
// first. The scroller reports moves and its release to a parent that may free it from inside that
// report, so its deletion has to wait until the handler has returned.
struct Spin : TQx_SpinEdit {
    using TQx_SpinEdit::TQx_SpinEdit;
    void fireTimer() { onWindowTimer(RepeatTimerId); }
    int interval() const { return windowTimers().interval(RepeatTimerId); }
};

// Up button of a 60 x 21 spin edit, left placement: (1, 1)-(18, 9).
const QPoint upButton(8, 4);
const QPoint downButton(8, 14);

} // namespace

TEST(ZorSpinEdit, ValuesRoundAndStayInBounds)
{
    probe::parkCursor();
    Spin s;
    EXPECT_EQ(s.MaxValue, 10);
    s.SetValue(15);   // the bounds in force now: 0 to 10
    EXPECT_EQ(s.Value, 10);
    s.SetMaxValue(100);
    // Without FloatValue the value is rounded to a whole number and the edit shows the rounded
    // one.
    s.SetValue(2.6);
    EXPECT_EQ(s.Value, 3);
    EXPECT_EQ(s.Edit()->text(), QString("3"));
    s.SetValue(2.5);
    EXPECT_EQ(s.Value, 2);   // halves to the even neighbour
    s.SetIncrement(0.4);
    // 0.4 would round to 0, and a step of 0 could never move the value, so 1 is the least.
    EXPECT_EQ(s.Increment, 1);
    s.SetIncrement(2.5);
    EXPECT_EQ(s.Increment, 2);
    s.SetMinValue(50);
    // Raising the minimum pulls the current value up at once, from 2 to 50, without another
    // SetValue.
    EXPECT_EQ(s.Value, 50);
    s.SetMinValue(200);      // crossing bounds: the minimum wins
    s.SetValue(7);
    EXPECT_EQ(s.Value, 200);

    Spin f;
    f.SetFloatValue(true);
    f.SetValue(2.75);
    EXPECT_EQ(f.Value, 2.75);
    EXPECT_EQ(f.Edit()->text(), QString("2.75"));
    f.SetIncrement(0.25);
    EXPECT_EQ(f.Increment, 0.25);
}

TEST(ZorSpinEdit, AutoRepeatStepsAndIntervals)
{
    probe::parkCursor();
    struct Case {
        double max;
        // Expected repeat interval in milliseconds; with the minimum at 0, a wider range repeats
        // faster.
        int repeat;
    } cases[] = {{127, 60}, {50, 80}, {10, 120}};
    for (const auto& c : cases) {
        QWidget host;
        auto* s = new Spin(&host);
        s->setGeometry(0, 0, 60, 21);
        s->SetMaxValue(c.max);
        // Three below the bound: the press and the first two ticks use up the room, and the third
        // tick has nowhere to go. For 127 the values run 124, 125, 126, 127, 127.
        s->SetValue(c.max - 3);
        host.show();
        int changes = 0;
        // Attached after the value is set, so that the setup is not counted.
        s->OnChange = [&](QObject*) { ++changes; };
        QTest::mouseMove(s, upButton);
        ASSERT_TRUE(s->UpHot);
        QTest::mousePress(s, Qt::LeftButton, {}, upButton);
        EXPECT_EQ(s->Value, c.max - 2);   // one step at the press
        EXPECT_TRUE(s->Repeating);
        // The first wait is 200 ms whatever the range; the first tick then switches to the
        // interval that belongs to the range.
        EXPECT_EQ(s->interval(), 200);
        s->fireTimer();
        EXPECT_EQ(s->Value, c.max - 1);
        EXPECT_EQ(s->interval(), c.repeat);
        s->fireTimer();
        s->fireTimer();                    // a step past the bound does nothing
        EXPECT_EQ(s->Value, c.max);
        QTest::mouseRelease(s, Qt::LeftButton, {}, upButton);
        EXPECT_FALSE(s->Repeating);
        // An interval of 0 means that the timer no longer runs.
        EXPECT_EQ(s->interval(), 0);
        // The value moved three times, yet the whole hold counts as one change.
        EXPECT_EQ(changes, 1);
    }
}

TEST(ZorSpinEdit, HeldButtonRepeatsOnTheTimer)
{
    probe::parkCursor();
    QWidget host;
    auto* s = new Spin(&host);
    s->setGeometry(0, 0, 60, 21);
    s->SetMaxValue(127);
    s->SetValue(50);
    host.show();
    QTest::mouseMove(s, downButton);
    ASSERT_TRUE(s->DownHot);
    QTest::mousePress(s, Qt::LeftButton, {}, downButton);
    EXPECT_EQ(s->Value, 49);
    QTRY_VERIFY_WITH_TIMEOUT(s->Value <= 47, 2000);   // 200 ms, then every 60 ms
    QTest::mouseRelease(s, Qt::LeftButton, {}, downButton);
    const double held = s->Value;
    // Longer than two intervals of 60 ms, so a timer still running would have changed the value by
    // now.
    QTest::qWait(150);
    EXPECT_EQ(s->Value, held);
}

TEST(ZorSpinEdit, TypingIsFilteredAndBoundedOnLeaving)
{
    probe::parkCursor();
    QWidget host;
    auto* s = new Spin(&host);
    s->setGeometry(0, 0, 60, 21);
    s->SetMaxValue(50);
    auto* other = new QLineEdit(&host);
    other->move(0, 40);
    host.show();
    host.activateWindow();
    // Without an active window the edit would not get the keyboard focus, and the checks on
    // leaving it would mean nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    QLineEdit* e = s->Edit();
    e->setFocus();
    // With everything selected, the first key replaces the old text instead of adding to it.
    e->selectAll();
    int changes = 0;
    s->OnChange = [&](QObject*) { ++changes; };
    QTest::keyClicks(e, "4x2");   // letters are swallowed
    EXPECT_EQ(e->text(), QString("42"));
    EXPECT_EQ(s->Value, 42);
    EXPECT_EQ(changes, 3);
    QTest::keyClicks(e, "7");     // 427: limited at once
    EXPECT_EQ(s->Value, 50);
    other->setFocus();
    // The typed text is brought into line with the limited value once the focus has gone.
    EXPECT_EQ(e->text(), QString("50"));

    auto* f = new Spin(&host);
    f->SetFloatValue(true);
    f->move(0, 70);
    f->Edit()->setFocus();
    f->Edit()->selectAll();
    QTest::keyClicks(f->Edit(), "2,");    // the comma is the decimal separator
    // If the text were rewritten from the value here, the separator would vanish and the next 5
    // would make 25 instead of 2.5.
    EXPECT_EQ(f->Edit()->text(), QString("2."));   // left for the fraction
    QTest::keyClicks(f->Edit(), "5");
    EXPECT_EQ(f->Value, 2.5);
    other->setFocus();
    EXPECT_EQ(f->Edit()->text(), QString("2.5"));   // in range: kept
    f->SetMaxValue(100);
    f->SetValue(10);
    // A whole number in FloatValue mode is shown without a separator, and the zero of 10 must
    // stay.
    EXPECT_EQ(f->Edit()->text(), QString("10"));
}

TEST(ZorSpinEdit, TypedRealsReadTheSameInEveryNumberLocale)
{
    probe::parkCursor();
    // The desktop's locale may write a decimal comma; the typed value must
    // not depend on it.
    const bool both = InPointAndCommaLocale([&](bool comma) {
        QWidget host;
        auto* f = new Spin(&host);
        f->SetFloatValue(true);
        f->SetMaxValue(100);
        host.show();
        host.activateWindow();
        // A failing ASSERT returns only from this lambda, not from the whole test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        f->Edit()->setFocus();
        // The comma key types the separator, which the edit shows as ".".
        for (const auto& [typed, value] : {std::pair{"1,5", 1.5}, std::pair{"12,25", 12.25}, std::pair{"0,5", 0.5},
                                           std::pair{"99,125", 99.125}}) {
            f->Edit()->selectAll();
            QTest::keyClicks(f->Edit(), typed);
            // The fractions are sums of halves, quarters and eighths, which a double holds
            // exactly, so a plain comparison will do.
            EXPECT_EQ(f->Value, value) << typed << (comma ? " in a comma locale" : " in C");
        }
    });
    if (!both)
        GTEST_SKIP() << "no locale with a decimal comma can be made";
}

TEST(ZorSpinEdit, ButtonFacesAndArrows)
{
    probe::parkCursor();
    QWidget host;
    auto* s = new Spin(&host);
    s->setGeometry(0, 0, 60, 21);
    host.show();
    EXPECT_EQ(probe::pixel(s, 9, 4), plat::clBlack);   // up arrow tip (x0 + 8, 4)
    EXPECT_EQ(probe::pixel(s, 9, 16), plat::clBlack);  // down arrow tip
    EXPECT_EQ(probe::pixel(s, 30, 0), s->IdleFrameColor);
    EXPECT_EQ(probe::pixel(s, 4, 3), 0xD8DEE0u);       // small face, normal
    QTest::mouseMove(s, upButton);
    EXPECT_EQ(probe::pixel(s, 4, 3), 0xA8A5D5u);       // hot
    s->SetEnabled(false);
    EXPECT_EQ(probe::pixel(s, 30, 0), s->DisabledColor);
    // When disabled, the arrows take the idle frame colour while the frame itself takes
    // DisabledColor.
    EXPECT_EQ(probe::pixel(s, 9, 4), s->IdleFrameColor);
}

namespace {

// A parent that follows its scroller and frees it on release.
struct ScrollerParent : plat::CustomControl {
    // Must be set before the first message arrives, since the handler uses it without a check.
    TQx_EasyScroller* scroller = nullptr;
    std::vector<std::pair<unsigned, std::intptr_t>> got;
    double lastValue = -1;
    bool windowMessage(plat::Message& m) override
    {
        // Recorded before anything else, so the release is still in the list after the scroller
        // has been given up.
        got.push_back({m.Msg, m.WParam});
        if (m.Msg == ZM_SCROLLER_MOVED)
            lastValue = scroller->GetScrollValue();
        if (m.Msg == ZM_SCROLLER_RELEASED)
            TQx_EasyScroller::FreeScroller(scroller);
        return true;
    }
};

} // namespace

TEST(ZorEasyScroller, KnobMapping)
{
    probe::parkCursor();
    TQx_EasyScroller s;
    EXPECT_EQ(s.width(), 80);
    EXPECT_EQ(s.height(), 16);
    EXPECT_EQ(s.KnobPos, 45);
    EXPECT_EQ(s.GetScrollValue(), 45);   // 0 to 68: the knob position
    s.KnobPos = 68;
    EXPECT_EQ(s.GetScrollValue(), 68);
    s.SetRangeInt(10, 137, 74);
    // The knob travels from 0 to 68 and the range spans 127, so 74, which is 64 above the minimum,
    // gives about 34.27. Reading the value back reverses this.
    EXPECT_DOUBLE_EQ(s.KnobPos, 64 * (68.0 / 127));
    EXPECT_DOUBLE_EQ(s.GetScrollValue(), 74);
    s.SetScrollValue(500);
    EXPECT_EQ(s.KnobPos, 68);
    EXPECT_EQ(s.GetScrollValue(), 137);
    s.SetScrollValue(-5);
    EXPECT_EQ(s.KnobPos, 0);
    s.SetRangeReal(3, 3, 3);   // an empty range does not divide by zero
    EXPECT_EQ(s.KnobPos, 0);
    EXPECT_EQ(s.GetScrollValue(), 3);
    s.SetHorizStyle(false);
    EXPECT_EQ(s.width(), 16);
    EXPECT_EQ(s.height(), 80);
}

TEST(ZorEasyScroller, PaintsTheKnob)
{
    probe::parkCursor();
    QWidget host;
    auto* s = new TQx_EasyScroller(&host);
    s->move(0, 0);
    s->SetColors(plat::clWhite, plat::clNavy, plat::clRed, plat::clBlack);
    // The knob is drawn one pixel further right than KnobPos, hence its left edge at 21.
    s->KnobPos = 20;
    host.show();
    EXPECT_EQ(probe::pixel(s, 25, 8), plat::clRed);     // knob (21, 1)-(31, 16)
    EXPECT_EQ(probe::pixel(s, 40, 7), plat::clNavy);    // groove at y 7
    EXPECT_EQ(probe::pixel(s, 40, 4), plat::clWhite);
    // A length of 80 has no single middle pixel, so the tick covers both 39 and 40.
    EXPECT_EQ(probe::pixel(s, 39, 13), plat::clNavy);   // middle tick, doubled
    EXPECT_EQ(probe::pixel(s, 40, 13), plat::clNavy);
    s->SetHorizStyle(false);
    // Upright, the position counts from the bottom: 80 - 6 - 20 = 54 falls within the knob.
    EXPECT_EQ(probe::pixel(s, 8, 80 - 6 - 20), plat::clRed);
}

TEST(ZorEasyScroller, ReportsMovesAndIsFreedAfterItsRelease)
{
    probe::parkCursor();
    ScrollerParent parent;
    parent.resize(200, 100);
    parent.scroller = new TQx_EasyScroller(&parent);
    parent.scroller->move(10, 10);
    parent.show();
    // Turns null when the object is really destroyed, which the parent's own pointer cannot show
    // because it is cleared earlier.
    QPointer<TQx_EasyScroller> watch = parent.scroller;
    parent.scroller->pressAt(20, 10);   // as the parent starts it
    QTest::mouseMove(parent.scroller, QPoint(40, 8));   // placing the cursor: ignored
    EXPECT_TRUE(parent.got.empty());
    QTest::mouseMove(parent.scroller, QPoint(30, 8));
    ASSERT_EQ(parent.got.size(), 1u);
    // The knob is centred on the pointer, 30 - 6 = 24, and the message carries that position.
    EXPECT_EQ(parent.got[0], (std::pair<unsigned, std::intptr_t>{2102, 24}));
    EXPECT_EQ(parent.lastValue, 24);
    QTest::mouseMove(parent.scroller, QPoint(200, 8));
    // 200 - 6 lies far beyond the travel, so the knob stops at 68.
    EXPECT_EQ(parent.got.back().second, 68);
    QTest::mouseRelease(parent.scroller, Qt::LeftButton, {}, QPoint(200, 8));
    EXPECT_EQ(parent.got.back(), (std::pair<unsigned, std::intptr_t>{2101, 0}));
    EXPECT_EQ(parent.scroller, nullptr);
    EXPECT_FALSE(watch.isNull());   // still alive: its handler was running
    EXPECT_FALSE(watch->isVisible());
    // No event loop is running here to carry out the deferred deletion, so it is asked for by its
    // event type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

} // namespace test_zor_scl_2_spin
} // namespace
