// The form base: modal results, default and cancel buttons, key preview,
// placement, window timers and numbered messages.

#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/plat_Buttons.h"
#include "platform/plat_Control.h"
#include "platform/plat_Form.h"

namespace {
namespace test_plat_form {

using namespace plat;

namespace {

// Keys go where the keyboard sends them: to the focus widget.
void pressKey(QWidget* form, Qt::Key key)
{
    QWidget* target = QApplication::focusWidget();
    // With no focus widget, or one outside this form, the key goes to the form itself, so it can't
    // land in another window.
    if (!target || (target != form && !form->isAncestorOf(target)))
        target = form;
    QTest::keyClick(target, key);
}

// The buttons cover the cases a modal form must tell apart: a default with mrOk, a cancel button
// with mrNo, a plain one with mrAbort and one without a result. The line edit is a focus stop that
// is no button. All are children of the form, so Qt deletes them with it.
struct TestForm : Form {
    TestForm()
    {
        resize(300, 120);
        ok = new Button(this);
        ok->ModalResult = mrOk;
        ok->SetDefault(true);
        no = new Button(this);
        no->ModalResult = mrNo;
        no->Cancel = true;
        no->move(100, 0);
        abort = new Button(this);
        abort->ModalResult = mrAbort;
        abort->move(200, 0);
        other = new Button(this);
        other->move(0, 50);
        edit = new QLineEdit(this);
        edit->move(100, 50);
        // Focus starts on a button, so a test of the default button must first move it to the
        // edit; otherwise Enter would press ok as the focused button.
        ok->setFocus();
    }
    void FormKeyPress(char32_t& ch) override
    {
        keys.push_back(ch);
        // Character 27 is Escape. It closes the form without any button, which ends a modal run
        // with mrCancel.
        if (ch == 27)
            Close();
    }
    void onWindowTimer(int id) override { timerIds.push_back(id); }
    bool windowMessage(Message& m) override
    {
        messages.push_back(m.Msg);
        // The answer depends on WParam, so a sender that gets 42 for 41 knows that the parameter
        // arrived and the result came back.
        m.Result = static_cast<std::intptr_t>(m.WParam) + 1;
        return true;
    }
    Button* ok;
    Button* no;
    Button* abort;
    Button* other;
    QLineEdit* edit;
    std::vector<char32_t> keys;
    std::vector<int> timerIds;
    std::vector<unsigned> messages;
};

// Runs the form modally; step runs once the modal loop has started.
int runModal(Form& f, const std::function<void()>& step)
{
    // ShowModal blocks, so the step is queued beforehand and fires from the modal loop. With the
    // form as context object, a timer still pending when the form is destroyed never fires.
    QTimer::singleShot(0, &f, [&f, step] {
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        step();
    });
    // A step that fails to close the form must not hang the suite.
    QTimer::singleShot(3000, &f, [&f] {
        // No test expects -1, so a run ended here fails its comparison. A form that has already
        // closed is left alone.
        if (f.isVisible())
            f.done(-1);
    });
    return f.ShowModal();
}

} // namespace

TEST(PlatForm, ButtonsGiveTheirModalResults)
{
    struct Case {
        const char* name;
        std::function<void(TestForm&)> act;
        int result;
    };
    const std::vector<Case> cases = {
        {"click ok", [](TestForm& f) { QTest::mouseClick(f.ok, Qt::LeftButton); }, mrOk},
        {"click no", [](TestForm& f) { QTest::mouseClick(f.no, Qt::LeftButton); }, mrNo},
        {"click abort", [](TestForm& f) { QTest::mouseClick(f.abort, Qt::LeftButton); }, mrAbort},
        {"enter presses default", [](TestForm& f) { f.edit->setFocus(); pressKey(&f, Qt::Key_Return); }, mrOk},
        {"enter presses the focused button even without a result", [](TestForm& f) {
             // This button has no ModalResult, so Enter must leave the form open. Had Enter gone
             // to the default button, the run would end with mrOk; the Escape that follows gives
             // mrNo instead.
             f.other->setFocus();
             pressKey(&f, Qt::Key_Return);
             EXPECT_TRUE(f.isVisible());
             pressKey(&f, Qt::Key_Escape);
         }, mrNo},
        {"enter presses the focused button", [](TestForm& f) { f.abort->setFocus(); pressKey(&f, Qt::Key_Return); }, mrAbort},
        {"escape presses cancel", [](TestForm& f) { pressKey(&f, Qt::Key_Escape); }, mrNo},
        {"close box", [](TestForm& f) { f.close(); }, mrCancel},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh form, so focus and modal result don't carry over from the
        // previous one.
        TestForm f;
        EXPECT_EQ(runModal(f, [&] { c.act(f); }), c.result) << c.name;
    }
}

TEST(PlatForm, EscapeWithoutCancelButtonReachesKeyPreview)
{
    TestForm f;
    f.KeyPreview = true;
    // With no cancel button left, Escape reaches FormKeyPress as character 27, and the Close there
    // gives mrCancel. The letter typed before it is only recorded.
    f.no->Cancel = false;
    EXPECT_EQ(runModal(f, [&] { pressKey(&f, Qt::Key_A); pressKey(&f, Qt::Key_Escape); }), mrCancel);
    ASSERT_EQ(f.keys.size(), 2u);
    EXPECT_EQ(f.keys[0], U'a');
    EXPECT_EQ(f.keys[1], 27u);
}

TEST(PlatForm, EscapeWithoutCancelAndWithoutPreviewKeepsFormOpen)
{
    TestForm f;
    f.no->Cancel = false;
    EXPECT_EQ(runModal(f, [&] {
                  pressKey(&f, Qt::Key_Escape);
                  // The check waits 20 ms in the running loop, so a close that was merely queued
                  // by Escape would show by then. The click on abort then ends the run.
                  QTimer::singleShot(20, &f, [&] {
                      EXPECT_TRUE(f.isVisible());
                      QTest::mouseClick(f.abort, Qt::LeftButton);
                  });
              }),
              mrAbort);
}

TEST(PlatForm, HiddenOrDisabledCancelButtonIsSkipped)
{
    TestForm f;
    f.abort->Cancel = true;
    // Two buttons now claim Escape. The disabled one is passed over, so the result is mrAbort and
    // not mrNo.
    f.no->setEnabled(false);
    EXPECT_EQ(runModal(f, [&] { pressKey(&f, Qt::Key_Escape); }), mrAbort);
}

TEST(PlatForm, ClickHandlerMayTakeTheResultBack)
{
    TestForm f;
    int clicks = 0;
    f.ok->OnClick = [&](QObject* sender) {
        EXPECT_EQ(sender, f.ok);
        EXPECT_EQ(f.ModalResult(), mrOk);  // set before the handler runs
        // The first click resets the result to mrNone and the loop goes on; the second leaves mrOk
        // standing and ends it. Two counted clicks prove that the first didn't close the form.
        if (++clicks == 1)
            f.SetModalResult(mrNone);
    };
    EXPECT_EQ(runModal(f, [&] {
                  QTest::mouseClick(f.ok, Qt::LeftButton);
                  QTimer::singleShot(10, &f, [&] { QTest::mouseClick(f.ok, Qt::LeftButton); });
              }),
              mrOk);
    EXPECT_EQ(clicks, 2);
}

TEST(PlatForm, CentresOnMainWindowAndStaysOnScreen)
{
    QWidget main;
    main.setGeometry(100, 100, 400, 300);
    main.show();
    setMainWindow(&main);
    Form f;
    f.resize(200, 100);
    f.Position = FormPosition::MainFormCenter;
    f.show();
    // Centres are whole pixels, so odd and even frame sizes may round one pixel apart.
    EXPECT_LE(std::abs(f.frameGeometry().center().x() - main.frameGeometry().center().x()), 1);
    EXPECT_LE(std::abs(f.frameGeometry().center().y() - main.frameGeometry().center().y()), 1);
    f.hide();
    // The main window is a local of this test, so the registration must go before it is destroyed.
    setMainWindow(nullptr);

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Only about 10 pixels of this 100 by 50 rectangle lie inside the corner, so it must be
    // shifted left and up until its edges meet the area's.
    const QRect r = keptOnScreen(QRect(area.right() - 10, area.bottom() - 10, 100, 50));
    EXPECT_EQ(r.right(), area.right());
    EXPECT_EQ(r.bottom(), area.bottom());
    EXPECT_EQ(keptOnScreen(QRect(-40, -30, 100, 50)).topLeft(), area.topLeft());
}

TEST(PlatForm, FormColourAndCaption)
{
    Form f;
    // The colour number holds blue in the high byte and red in the low one: 0xD8DEE0 is red E0,
    // green DE, blue D8, as the pixel below shows.
    EXPECT_EQ(f.Color(), 0xD8DEE0u);
    f.SetCaption("Größe");
    EXPECT_EQ(f.Caption(), "Größe");
    f.resize(50, 50);
    const QImage img = f.grab().toImage();
    EXPECT_EQ(img.pixelColor(25, 25), QColor(0xE0, 0xDE, 0xD8));
}

TEST(PlatForm, WindowTimersById)
{
    TestForm f;
    f.setWindowTimer(1000, 5);
    f.setWindowTimer(100, 5);
    EXPECT_EQ(f.windowTimers().interval(1000), 5);
    f.setWindowTimer(1000, 30);  // restart with a new interval
    EXPECT_EQ(f.windowTimers().interval(1000), 30);
    // Killed before the event loop runs, timer 100 can't fire, so the first recorded id must be
    // 1000.
    f.killWindowTimer(100);
    EXPECT_FALSE(f.windowTimers().running(100));
    QTRY_VERIFY_WITH_TIMEOUT(!f.timerIds.empty(), 2000);
    EXPECT_EQ(f.timerIds.front(), 1000);
}

TEST(PlatForm, SentAndPostedMessages)
{
    TestForm f;
    // Sending calls the handler before it returns, whereas posting only queues until the posted
    // events are delivered.
    EXPECT_EQ(sendMessage(&f, 2102, 41, 0), 42);
    EXPECT_EQ(f.messages, std::vector<unsigned>{2102});
    EXPECT_TRUE(postMessage(&f, 2101));
    EXPECT_EQ(f.messages.size(), 1u);  // not yet delivered
    QCoreApplication::sendPostedEvents(&f);
    EXPECT_EQ(f.messages, (std::vector<unsigned>{2102, 2101}));
    EXPECT_EQ(sendMessage(nullptr, 1), 0);
    EXPECT_FALSE(postMessage(nullptr, 1));
}

// A control repaints a marked rectangle through PaintRect and leaves the
// rest of its image; a full repaint due anyway takes the mark in.
struct RectControl : CustomControl {
    int Paints = 0;
    std::vector<QRect> Rects;
    void Paint() override
    {
        ++Paints;
        GetCanvas().Brush.Color = clWhite;
        GetCanvas().FillRect({0, 0, width(), height()});
    }
    void PaintRect(const QRect& r) override
    {
        Rects.push_back(r);
        GetCanvas().Brush.Color = clBlue;
        // QRect's right and bottom are the last pixels inside, while FillRect stops before its end
        // edges, hence the + 1. For x 5 and width 8, right is 12 and the fill ends before 13.
        GetCanvas().FillRect({r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    }
};

TEST(PlatControl, AMarkedRectangleRepaintsAloneUnlessAFullPaintIsDue)
{
    RectControl c;
    c.resize(40, 30);
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    c.Refresh();
    // Showing the control may paint it more than once, so later counts are compared with this one.
    const int full = c.Paints;
    c.InvalidateRect(QRect(5, 10, 8, 4));
    // Columns 30 to 49 and rows 25 to 44 are marked, but the control ends at column 39 and row 29,
    // the pixel checked below.
    c.InvalidateRect(QRect(30, 25, 20, 20)); // cut to the control
    c.repaint();
    EXPECT_EQ(c.Paints, full);
    ASSERT_EQ(c.Rects.size(), 2U);
    EXPECT_EQ(c.backingImage().pixel(5, 10), QColor(Qt::blue).rgb());
    EXPECT_EQ(c.backingImage().pixel(13, 10), QColor(Qt::white).rgb());
    EXPECT_EQ(c.backingImage().pixel(39, 29), QColor(Qt::blue).rgb());

    c.Rects.clear();
    c.Invalidate();
    // The full paint already due absorbs this mark: one more Paint, no PaintRect, and the blue
    // left from before turns white.
    c.InvalidateRect(QRect(0, 0, 4, 4));
    c.repaint();
    EXPECT_EQ(c.Paints, full + 1);
    EXPECT_TRUE(c.Rects.empty());
    EXPECT_EQ(c.backingImage().pixel(5, 10), QColor(Qt::white).rgb());
}

} // namespace test_plat_form
} // namespace
