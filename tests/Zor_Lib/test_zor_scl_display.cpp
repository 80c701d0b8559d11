// LED spinner, LED bar meter and test keyboard.
#include <climits>

#include <QTest>
#include <gtest/gtest.h>

#include "Zor_Lib/zor_scl.h"
#include "tests/Zor_Lib/gui_probe.h"

namespace {
namespace test_zor_scl_display {

namespace {

struct Spinner : TLEDNumComponent {
    using TLEDNumComponent::TLEDNumComponent;
    void fireTimer() { onWindowTimer(LEDStepTimerId); }
};

void shown(QWidget& host)
{
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QCoreApplication::processEvents();
}

} // namespace

TEST(ZorLEDNum, HeldRightButtonGrowsTheSteps)
{
    probe::parkCursor();
    QWidget host;
    auto* s = new Spinner(&host);
    s->setGeometry(0, 0, 30, 20);
    shown(host);
    int upValue = -1;
    s->OnMouseUp = [&](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { upValue = s->GetValue(); };
    QTest::mousePress(s, Qt::RightButton, {}, QPoint(5, 5));
    std::vector<int> seen{s->GetValue()};
    EXPECT_EQ(QWidget::mouseGrabber(), s);
    EXPECT_EQ(s->windowTimers().interval(LEDStepTimerId), 60);
    while (s->GetValue() < 127 && seen.size() < 40) {
        s->fireTimer();
        seen.push_back(s->GetValue());
    }
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 5), (std::vector<int>{1, 2, 5, 10, 17}));
    EXPECT_EQ(seen.back(), 127);
    s->fireTimer();
    EXPECT_EQ(s->GetValue(), 127);   // held at the maximum
    QTest::mouseRelease(s, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(upValue, 127);
    EXPECT_FALSE(s->windowTimers().running(LEDStepTimerId));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // held left button: down to the minimum and no further
    s->MinValue = 120;
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(s->GetValue(), 126);
    s->fireTimer();   // 125, step -3
    s->fireTimer();   // 122, step -5
    s->fireTimer();   // below the minimum: held there, the step restarts
    EXPECT_EQ(s->GetValue(), 120);
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(5, 5));
}

TEST(ZorLEDNum, AClickAtTheMinimumIsIgnoredEntirely)
{
    probe::parkCursor();
    QWidget host;
    auto* s = new Spinner(&host);
    s->setGeometry(0, 0, 30, 20);
    shown(host);
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(s->GetValue(), 0);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_FALSE(s->windowTimers().running(LEDStepTimerId));
    EXPECT_TRUE(s->hasFocus());   // the press still takes the focus
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(5, 5));
}

TEST(ZorLEDNum, DigitsTurnYellowWithTheFocus)
{
    probe::parkCursor();
    QWidget host;
    auto* s = new Spinner(&host);
    s->setGeometry(0, 0, 30, 20);
    s->SetValue(7);
    auto* other = new Spinner(&host);
    other->setGeometry(0, 30, 30, 20);
    shown(host);
    host.activateWindow();
    (void)QTest::qWaitForWindowActive(&host);
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(probe::pixel(s, 12, 5), plat::clAqua);   // top of the "7" at 11
    EXPECT_EQ(probe::pixel(s, 3, 2), plat::clBlack);
    s->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(probe::pixel(s, 12, 5), plat::clYellow);
    EXPECT_EQ(probe::pixel(s, 3, 2), plat::clWhite);   // the dotted focus frame
    EXPECT_EQ(probe::pixel(s, 4, 2), plat::clBlack);
}

TEST(ZorLEDMeter, SegmentsWarningAndDecay)
{
    probe::parkCursor();
    QWidget host;
    auto* m = new TLEDComponent(&host);
    EXPECT_EQ(m->SegmentCount(), 47);
    EXPECT_EQ(m->WarningSegment(), 33);
    m->setGeometry(0, 0, 167, 20);
    shown(host);
    EXPECT_EQ(m->SegmentCount(), 80);
    EXPECT_EQ(m->WarningSegment(), 56);
    m->SetLevel(100);
    EXPECT_EQ(m->Level(), 63);
    EXPECT_EQ(probe::backing(m, 2 * 56 + 3, 10), plat::clAqua);
    EXPECT_EQ(probe::backing(m, 2 * 57 + 3, 10), plat::clRed);
    EXPECT_EQ(probe::backing(m, 2 * 63 + 3, 10), plat::clRed);
    EXPECT_EQ(probe::backing(m, 2 * 64 + 3, 10), plat::clBlack);
    m->SetLevel(50);   // never lowers
    EXPECT_EQ(m->Level(), 63);
    EXPECT_EQ(m->Decay(58), 5);
    EXPECT_EQ(probe::backing(m, 2 * 6 + 3, 10), plat::clBlack);
    EXPECT_EQ(probe::backing(m, 2 * 4 + 3, 10), plat::clAqua);
    EXPECT_EQ(m->Decay(10), 0);
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ(probe::backing(m, 2 * i + 3, 10), plat::clBlack) << i;
    EXPECT_EQ(m->Decay(10), 0);

    // a peak above MaxValue fills the bar and no more: the next decay lowers
    // what is shown at once
    m->SetLevel(1000);
    EXPECT_EQ(m->Level(), 80);
    EXPECT_EQ(probe::backing(m, 2 * 80 + 3, 10), plat::clRed);
    EXPECT_EQ(m->Decay(10), 70);
    EXPECT_EQ(probe::backing(m, 2 * 75 + 3, 10), plat::clBlack);
    EXPECT_EQ(probe::backing(m, 2 * 69 + 3, 10), plat::clRed);
    m->SetLevel(-5);
    EXPECT_EQ(m->Level(), 70);
    EXPECT_EQ(m->Decay(70), 0);

    // vertical: rows from the bottom; disabled segments grey
    m->SetKind(gkVerticalLED);
    m->setGeometry(0, 0, 20, 86);
    QCoreApplication::processEvents();
    m->setEnabled(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(m->SegmentCount(), 40);
    m->SetLevel(127);
    EXPECT_EQ(probe::backing(m, 10, 86 - 4), plat::clGray);
    EXPECT_EQ(probe::backing(m, 10, 86 - (2 * 40 + 4)), plat::clGray);
    m->ResetLevel();
    EXPECT_EQ(m->Level(), 0);
    EXPECT_EQ(probe::backing(m, 10, 86 - 4), plat::clBlack);
    m->SetMaxValue(0);   // no range: the bar stays dark instead of dividing by zero
    m->SetLevel(5);
    EXPECT_EQ(m->Level(), 0);
}

TEST(ZorLEDNum, ValuesAtTheEndsOfTheIntegerRange)
{
    // The value is stored unclamped; stepping from the ends of the integer
    // range neither wraps nor goes past the limits.
    probe::parkCursor();
    QWidget host;
    auto* s = new Spinner(&host);
    s->setGeometry(0, 0, 30, 20);
    shown(host);
    s->SetValue(INT_MAX);
    QTest::mouseClick(s, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(s->GetValue(), INT_MAX);
    s->SetValue(INT_MIN);
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(s->GetValue(), INT_MIN);

    s->MinValue = INT_MIN;
    s->MaxValue = INT_MAX;
    struct Case {
        int from;
        Qt::MouseButton button;
        int end;
    } cases[] = {{INT_MAX - 1, Qt::RightButton, INT_MAX}, {INT_MIN + 1, Qt::LeftButton, INT_MIN}};
    for (const auto& c : cases) {
        s->SetValue(c.from);
        QTest::mousePress(s, c.button, {}, QPoint(5, 5));
        EXPECT_EQ(s->GetValue(), c.end);
        s->fireTimer();
        s->fireTimer();
        EXPECT_EQ(s->GetValue(), c.end);
        QTest::mouseRelease(s, c.button, {}, QPoint(5, 5));
    }
    s->resize(0, 0);
    s->repaint();   // no room for the digits: nothing to draw, no fault
}

TEST(ZorTestPiano, KeysUnderTheMouse)
{
    TTestPiano p;
    EXPECT_EQ(p.width(), 161);
    struct Case {
        int width, x, key;
    } cases[] = {
        {161, 0, 30}, {161, 1, 30}, {161, 2, 31}, {161, 160, 110}, {161, 250, 126},
        {161, -40, 10}, {161, -61, 0}, {161, -500, 0},   // left of the control while captured
        {60, 10, 40}, {1, 3, 33},                        // narrow: keys one pixel wide
    };
    for (const auto& c : cases) {
        p.resize(c.width, 29);
        EXPECT_EQ(p.KeyAtX(c.x), c.key) << c.width << " " << c.x;
    }
}

} // namespace test_zor_scl_display
} // namespace
