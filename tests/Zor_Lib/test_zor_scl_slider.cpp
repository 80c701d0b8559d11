// The bitmap slider: track, knob, LED box and stepping, mouse, message 2000.
#include <climits>

#include <QTest>
#include <gtest/gtest.h>

#include "Zor_Lib/zor_scl.h"
#include "tests/Zor_Lib/gui_probe.h"

namespace {
namespace test_zor_scl_slider {

namespace {

// Checks a slider from the outside: where its knob and LED pixels land for a value, and which
// value a mouse position gives back. Host shows a Slider inside a Parent, and the presses and
// moves go in through QTest. fireTimer stands in for the repeat timer, so no test has to wait for
// a held button. What the slider sends to its parent on release ends up in Parent::got. Each test
// builds its own Host, so values, handlers and recorded messages do not carry over.
struct Slider : TScrollComponent {
    using TScrollComponent::TScrollComponent;
    void fireTimer() { onWindowTimer(LEDStepTimerId); }
};

// A parent that records the messages of its children.
struct Parent : plat::CustomControl {
    // Message number and LParam, oldest first. After a release the LParam is the slider's value,
    // such as 105 in the stepping test.
    std::vector<std::pair<unsigned, std::intptr_t>> got;
    bool windowMessage(plat::Message& m) override
    {
        got.push_back({m.Msg, m.LParam});
        return true;
    }
};

struct Host {
    // Must stay above s: members are initialised in the order of declaration, and s takes the
    // address of host.
    Parent host;
    Slider* s = new Slider(&host);
    explicit Host(int w = 200, int h = 19)
    {
        probe::parkCursor();
        host.resize(300, 200);
        s->setGeometry(0, 0, w, h);
        host.show();
        (void)QTest::qWaitForWindowExposed(&host);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST(ZorSlider, TrackTicksAndKnob)
{
    Host h;
    Slider& s = *h.s;
    // 200 wide less 11 and 27 leaves 162 pixels.
    EXPECT_EQ(s.TrackLength(), 162);
    EXPECT_EQ(s.TickCount(), 20);
    EXPECT_EQ(s.KnobPos(), 25);
    s.SetValue(127);
    // The top value adds the whole track to the start: 25 + 162 = 187.
    EXPECT_EQ(s.KnobPos(), 187);
    const plat::Bitmap knob = LoadResourcePicture("Knopf_h");
    ASSERT_FALSE(knob.Empty());
    for (int y = 0; y < knob.Height(); ++y)
        EXPECT_EQ(probe::backing(s, 187 + 5, 1 + y), knob.GetPixel(5, y)) << y;
    // the LED shows the value: "7" of 127 at 1 + 13
    EXPECT_EQ(probe::backing(s, 1 + 13 + 1, 5), plat::clAqua);

    s.SetMaxValue(1000);
    EXPECT_EQ(s.LEDDigits(), 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.TrackLength(), 148);
    // Five LED places take 14 pixels more than three, so the track shrinks from 162 to 148 and
    // starts at 39 instead of 25. The knob stands at 39 + 18 = 57, as the integer division drops
    // the rest of 18.796.
    EXPECT_EQ(s.KnobPos(), 39 + 148 * 127 / 1000);
    const plat::Bitmap wide = LoadResourcePicture("Scroller_H5LED");
    ASSERT_EQ(wide.Width(), 38);
    EXPECT_EQ(probe::backing(s, 30, 17), wide.GetPixel(30, 17));
    s.SetMaxValue(999);
    EXPECT_EQ(s.LEDDigits(), 3);
}

TEST(ZorSlider, MinimumNilValueAndVerticalKnob)
{
    Host h;
    Slider& s = *h.s;
    s.SetValue(60);
    s.SetMinValue(20);
    // A new minimum also sets the value, even though 60 was already inside the new range.
    EXPECT_EQ(s.GetValue(), 20);
    s.SetMaxValue(300);
    s.SetValue(255);   // the nil value shows 0: no middle segment, lit top
    EXPECT_EQ(probe::backing(s, 1 + 8 + 1, 5), plat::clAqua);
    EXPECT_EQ(probe::backing(s, 1 + 8 + 1, 9), plat::clBlack);
    s.SetValue(8);
    // Same pixel as before, now lit. This shows that the dark pixel of the 0 really was its middle
    // segment.
    EXPECT_EQ(probe::backing(s, 1 + 8 + 1, 9), plat::clAqua);

    Host v(23, 100);
    v.s->SetScrollKind(gkVerticalBar);
    QCoreApplication::processEvents();
    EXPECT_EQ(v.s->TrackLength(), 70);
    v.s->SetValue(127);
    // Vertical sliders run upside down: the maximum is at the top, and 0 is a whole track lower at
    // 17 + 70 = 87.
    EXPECT_EQ(v.s->KnobPos(), 17);
    v.s->SetValue(0);
    EXPECT_EQ(v.s->KnobPos(), 87);
    // Mouse positions are counted 5 pixels past the knob position: 17 + 5 = 22 gives the maximum
    // and 87 + 5 = 92 gives 0.
    EXPECT_EQ(v.s->ValueAt(5, 22), 127);
    EXPECT_EQ(v.s->ValueAt(5, 92), 0);

    // the round kind has no LED and slides its picture
    Host r(100, 10);
    plat::Bitmap pic(12, 10);
    r.s->SetScrollKind(gkHorizontalRound);
    r.s->SetLEDVisible(true);
    EXPECT_FALSE(r.s->LEDVisible);
    r.s->SetBitmap(pic);
    EXPECT_EQ(r.s->height(), 10);
    QCoreApplication::processEvents();
    // Without an LED the track is the width less the picture, 100 - 12 = 88, and the knob starts
    // at 0.
    EXPECT_EQ(r.s->TrackLength(), 88);
    r.s->SetValue(127);
    EXPECT_EQ(r.s->KnobPos(), 88);
}

TEST(ZorSlider, LEDSteppingFiresOnRepeatsOnly)
{
    Host h;
    Slider& s = *h.s;
    s.SetValue(100);
    int fired = 0;
    s.LEDValueChanged = [&](QObject*) { ++fired; };
    QTest::mousePress(&s, Qt::RightButton, {}, QPoint(5, 9));
    EXPECT_EQ(s.GetValue(), 101);
    // The step made by the press itself raises no event; only the timer's steps do.
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(s.windowTimers().interval(LEDStepTimerId), 260);
    s.fireTimer();
    EXPECT_EQ(s.GetValue(), 102);
    EXPECT_EQ(fired, 1);
    // The first repeat waits 260, and from then on the interval is 60.
    EXPECT_EQ(s.windowTimers().interval(LEDStepTimerId), 60);
    s.fireTimer();
    // The steps grow while the button is held: 1 for the press, 1 for the first repeat, then 3.
    EXPECT_EQ(s.GetValue(), 105);
    EXPECT_EQ(fired, 2);
    QTest::mouseRelease(&s, Qt::RightButton, {}, QPoint(5, 9));
    EXPECT_FALSE(s.windowTimers().running(LEDStepTimerId));
    // Neither SetValue nor the steps reach the parent; the release sends one message with the
    // final value.
    ASSERT_EQ(h.host.got.size(), 1u);
    EXPECT_EQ(h.host.got[0], (std::pair<unsigned, std::intptr_t>{ZM_BITMAPSLIDER_RELEASED, 105}));

    s.SetValue(126);
    QTest::mousePress(&s, Qt::RightButton, {}, QPoint(5, 9));
    EXPECT_EQ(s.GetValue(), 127);
    s.fireTimer();   // held at the maximum: no change, no event
    EXPECT_EQ(s.GetValue(), 127);
    EXPECT_EQ(fired, 2);
    QTest::mouseRelease(&s, Qt::RightButton, {}, QPoint(5, 9));
    EXPECT_EQ(h.host.got.back().second, 127);
}

TEST(ZorSlider, MouseOnTheTrack)
{
    Host h;
    Slider& s = *h.s;
    int moves = 0;
    s.OnMouseMove = [&](QObject*, Qt::KeyboardModifiers, int, int) { ++moves; };
    // The mouse counts from 28, 3 pixels past the knob's start at 25, so this point is 81 pixels
    // along the track.
    QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(28 + 81, 9));
    EXPECT_EQ(s.GetValue(), 63);   // Trunc(81 x 127 / 162)
    QTest::mouseMove(&s, QPoint(300, 9));
    EXPECT_EQ(s.GetValue(), 127);
    EXPECT_EQ(moves, 1);
    QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(300, 9));
    EXPECT_EQ(h.host.got.back(), (std::pair<unsigned, std::intptr_t>{ZM_BITMAPSLIDER_RELEASED, 127}));
    QTest::mouseMove(&s, QPoint(40, 9));   // no button: nothing follows
    EXPECT_EQ(s.GetValue(), 127);
    EXPECT_EQ(moves, 1);
}

TEST(ZorSlider, NoRangeOrNoTrackKeepsTheKnobAtTheStart)
{
    Host h;
    Slider& s = *h.s;
    s.SetMinValue(50);
    s.SetMaxValue(50);
    QCoreApplication::processEvents();
    // Minimum and maximum are equal here, so a position scaled by the range would divide by zero.
    EXPECT_EQ(s.KnobPos(), 25);
    QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(150, 9));
    EXPECT_EQ(s.GetValue(), 50);
    QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(150, 9));

    Host narrow(30, 19);   // 30 - 11 - 27: a track of -8 pixels
    QCoreApplication::processEvents();
    EXPECT_LE(narrow.s->TrackLength(), 0);
    EXPECT_EQ(narrow.s->KnobPos(), 25);
    narrow.s->SetValue(100);
    EXPECT_EQ(narrow.s->KnobPos(), 25);
    QTest::mousePress(narrow.s, Qt::LeftButton, {}, QPoint(27, 9));
    // With no track to measure against, a press yields the minimum, although the value was 100 a
    // moment ago.
    EXPECT_EQ(narrow.s->GetValue(), 0);

    Host v(23, 25);   // vertical with the LED: 25 - 30
    v.s->SetScrollKind(gkVerticalBar);
    QCoreApplication::processEvents();
    EXPECT_EQ(v.s->KnobPos(), 17);
    EXPECT_EQ(v.s->ValueAt(5, 24), 0);
}

TEST(ZorSlider, ValuesAtTheEndsOfTheIntegerRange)
{
    // Values are stored as given; the knob, the mouse and the LED steps stay
    // on the track and inside the range even at the ends of the integers.
    Host h;
    Slider& s = *h.s;
    s.SetMinValue(-100);
    s.SetValue(INT_MAX);
    EXPECT_EQ(s.GetValue(), INT_MAX);
    // Only the drawing is limited to the range; GetValue still returns INT_MAX.
    EXPECT_NEAR(s.KnobPos(), 187, 1);   // at the end of the track, not beyond the control
    QTest::mouseClick(&s, Qt::RightButton, {}, QPoint(5, 9));   // above the maximum: no step
    EXPECT_EQ(s.GetValue(), INT_MAX);
    s.SetValue(INT_MIN);
    QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(5, 9));
    EXPECT_EQ(s.GetValue(), INT_MIN);

    s.SetMinValue(INT_MIN);
    // The span from INT_MIN to INT_MAX is 4294967295, which does not fit in an int, so scaling has
    // to be done in a wider type.
    s.SetMaxValue(INT_MAX);   // five LED places: the knob starts at 39
    ASSERT_EQ(s.LEDDigits(), 5);
    for (int v : {INT_MIN, 0, INT_MAX}) {
        s.SetValue(v);
        EXPECT_GE(s.KnobPos(), 39) << v;
        EXPECT_LE(s.KnobPos(), 39 + s.TrackLength()) << v;
    }
    // Left of the knob's start at 39, which must give the minimum exactly; the move to 400 is
    // likewise far past the 200 pixel control.
    QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(36, 9));
    EXPECT_EQ(s.GetValue(), INT_MIN);
    QTest::mouseMove(&s, QPoint(400, 9));
    EXPECT_EQ(s.GetValue(), INT_MAX);
    QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(400, 9));
    s.SetValue(INT_MAX - 1);
    QTest::mousePress(&s, Qt::RightButton, {}, QPoint(5, 9));
    // The press has already reached INT_MAX, so a further step added without a check would
    // overflow.
    s.fireTimer();
    s.fireTimer();
    EXPECT_EQ(s.GetValue(), INT_MAX);
    QTest::mouseRelease(&s, Qt::RightButton, {}, QPoint(5, 9));
    s.SetValue(INT_MIN + 1);
    QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(5, 9));
    s.fireTimer();
    s.fireTimer();
    EXPECT_EQ(s.GetValue(), INT_MIN);
    QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(5, 9));

    s.SetScrollKind(gkVerticalBar);
    s.resize(23, 100);
    for (int v : {INT_MIN, INT_MAX}) {
        s.SetValue(v);
        EXPECT_GE(s.KnobPos(), 17) << v;
        EXPECT_LE(s.KnobPos(), 17 + s.TrackLength()) << v;
    }
    EXPECT_EQ(s.ValueAt(5, 22), INT_MAX);
    // Far below the control, as happens when the mouse is dragged out of it: the result stays at
    // the minimum.
    EXPECT_EQ(s.ValueAt(5, 5000), INT_MIN);
}

} // namespace test_zor_scl_slider
} // namespace
