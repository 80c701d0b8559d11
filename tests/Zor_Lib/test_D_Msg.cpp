// The message dialog: layout, pictures, texts by number and results.
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"

namespace {
namespace test_D_Msg {

namespace {

// Runs a show function; step acts on the dialog once it is up.
int withDialog(const std::function<int()>& show, const std::function<void(TZorMessageDlg&)>& step)
{
    // The step has to be queued before show() is called, because show() blocks in the dialog's own
    // event loop and only that loop delivers the zero timer. ASSERT_NE leaves just this lambda, so
    // with no dialog up the step is skipped.
    QTimer::singleShot(0, [step] {
        ASSERT_NE(CurrentMessageDlg, nullptr);
        TZorMessageDlg& d = *CurrentMessageDlg;
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        step(d);
        // The timer belongs to the dialog and dies with it. If the step did not close the dialog,
        // -1 comes back, a result none of the tests expects, so a hang turns into a failed
        // comparison.
        QTimer::singleShot(3000, &d, [&d] { d.done(-1); });   // never hang
    });
    const int r = show();
    EXPECT_EQ(CurrentMessageDlg, nullptr);
    return r;
}

// Keys go to the widget with the focus, as from a real keyboard, so Return and Escape also test
// how the focused button passes them on. The dialog itself gets them only when nothing has the
// focus.
void key(TZorMessageDlg& d, Qt::Key k)
{
    QWidget* w = QApplication::focusWidget();
    QTest::keyClick(w ? w : &d, k);
}

// Loads the real language table for one test and drops it afterwards. The table is global, and
// other tests expect the marker that stands for texts without a table.
struct LanguageTableFixture : ::testing::Test {
    void SetUp() override
    {
        ProgramFolder = std::string(TESSIL_SHARE_DIR_FOR_TESTS) + "/";
        ReloadLanguage();
    }
    void TearDown() override { LanguageTable.reset(); }
};

} // namespace

// The wider of the two texts counts, plus 91 and at least 380: 100 gives 191 and so 380, 320 gives
// 411 in either position. A dialog 130 high at 500 opens above the point (500 - 130 = 370), at 200
// it opens at the point itself.
TEST(ZorMessageDlg, WidthRuleAndPlacementAtAPoint)
{
    EXPECT_EQ(MessageDlgWidth(100, 0), 380);
    EXPECT_EQ(MessageDlgWidth(320, 0), 411);
    EXPECT_EQ(MessageDlgWidth(10, 320), 411);
    EXPECT_EQ(MessageDlgTopAt(500, 130), 370);
    EXPECT_EQ(MessageDlgTopAt(200, 130), 200);
}

TEST(ZorMessageDlg, LayoutByKind)
{
    // The numbers are the x positions of the buttons in a dialog 380 wide; a single button of
    // width 80 is centred at (380 - 80) / 2 = 150. Kinds 127 and 255 share the buttons of kind 4
    // and differ from it in the picture only.
    struct Case {
        std::uint8_t kind;
        int ok, no, cancel;   // -1: hidden
        const char* picture;
    } cases[] = {
        {0, 150, -1, -1, "Info"},   {1, 90, -1, 230, "Ausrufe"}, {3, 60, 165, 270, "Frage"},
        {4, 90, 230, -1, "Frage"},  {127, 90, 230, -1, "BandBMP"}, {255, 90, 230, -1, "TapeBmp"},
    };
    for (const auto& c : cases) {
        TZorMessageDlg d;
        d.Prepare("Achtung", "Kurz", c.kind);
        EXPECT_EQ(d.width(), 380);
        d.show();
        // isVisible() is true only once the dialog itself is shown, so show() has to come before
        // these checks.
        auto at = [](TQx_BitBttn* b) { return b->isVisible() ? b->x() : -1; };
        EXPECT_EQ(at(d.OKBtn), c.ok) << int(c.kind);
        EXPECT_EQ(at(d.NoBtn), c.no) << int(c.kind);
        EXPECT_EQ(at(d.CancelBtn), c.cancel) << int(c.kind);
        const std::pair<const char*, QLabel*> pics[] = {{"Info", d.Info},       {"Frage", d.Frage},
                                                        {"Ausrufe", d.Ausrufe}, {"BandBMP", d.BandBMP},
                                                        {"TapeBmp", d.TapeBmp}};
        for (const auto& [name, label] : pics)
            EXPECT_EQ(label->isVisible(), std::string(name) == c.picture) << int(c.kind) << name;
        EXPECT_EQ(d.OKBtn->y(), 62);
        d.hide();
    }
}

TEST(ZorMessageDlg, TwoLinesAndWideText)
{
    TZorMessageDlg d;
    // Only the first # splits the text; the later one stays in the second line.
    d.Prepare("Datei", "Die Datei fehlt.#Pfad: a#b", 0);
    EXPECT_EQ(d.Text1->text(), QString("Die Datei fehlt."));
    EXPECT_EQ(d.Text2->text(), QString("Pfad: a#b"));
    EXPECT_EQ(d.Text1->y(), 17);
    // This dialog is not shown, so isVisible() would be false for both labels; isHidden() tells
    // whether Prepare hid the label itself.
    EXPECT_FALSE(d.Text2->isHidden());
    EXPECT_EQ(d.Caption(), "Datei");
    // Preparing the same dialog again must undo the two-line layout: the second label is hidden
    // and the first moves from 17 down to 19.
    d.Prepare("Datei", "Nur eine Zeile", 0);
    EXPECT_EQ(d.Text1->y(), 19);
    EXPECT_TRUE(d.Text2->isHidden());

    const std::string wide(80, 'W');
    d.Prepare("", wide, 0);
    // The bitmap serves only to measure text in the dialog's font, so the expected width follows
    // the fonts of the machine.
    plat::Bitmap m(1, 1);
    m.GetCanvas().Font = d.TextFont;
    const int W = m.GetCanvas().TextWidth(wide) + 91;
    // Below the minimum of 380 the next check would test the lower limit instead of the text
    // width.
    ASSERT_GT(W, 380);
    EXPECT_EQ(d.width(), W);
    EXPECT_EQ(d.OKBtn->x(), (W - 80) / 2);
}

TEST(ZorMessageDlg, MissingTextsShowTheMarker)
{
    LanguageTable.reset();
    TZorMessageDlg d;
    d.PrepareById(99990, 99991, 4);
    EXPECT_EQ(d.Caption(), ".E.");
    EXPECT_EQ(d.Text1->text(), QString(".E."));
    EXPECT_EQ(d.OKBtn->Caption(), ".E.");
}

// The captions depend on the kind and are set anew by each call: the first button reads Ja for
// kind 3 and OK after the same dialog is prepared with kind 0.
TEST_F(LanguageTableFixture, ButtonCaptionsComeFromTheLanguageTable)
{
    ASSERT_TRUE(LanguageTable);
    TZorMessageDlg d;
    d.PrepareById(99990, 12902, 3);
    EXPECT_EQ(d.OKBtn->Caption(), "Ja");
    EXPECT_EQ(d.NoBtn->Caption(), "Nein");
    EXPECT_EQ(d.CancelBtn->Caption(), "Abbruch");
    // Comparing with the table's own text lets the entry be reworded, as long as it holds no #,
    // which would split it over two labels.
    EXPECT_EQ(d.Text1->text().toStdString(), GetLangTextE(12902));
    d.PrepareById(0, 0, 0);
    EXPECT_EQ(d.OKBtn->Caption(), "OK");
}

// Escape depends on the buttons: 2 with OK alone, 3 with OK and Cancel, 7 once there is a No
// button, even beside Cancel as in kind 3. Closing the window gives 2 even there.
TEST(ZorMessageDlg, ResultsOfEveryKind)
{
    struct Case {
        std::uint8_t kind;
        const char* action;
        int result;
    } cases[] = {
        {0, "enter", 1},  {0, "escape", 2}, {0, "ok", 1},     {0, "close", 2},
        {1, "escape", 3}, {1, "cancel", 3}, {1, "ok", 1},
        {3, "escape", 7}, {3, "no", 7},     {3, "cancel", 3}, {3, "ok", 1}, {3, "close", 2},
        {4, "escape", 7}, {4, "no", 7},     {4, "enter", 1},
        {127, "escape", 7}, {255, "ok", 1},
    };
    for (const auto& c : cases) {
        const std::string action = c.action;
        const int r = withDialog([&] { return ShowMessageDlg(nullptr, "Frage", "Speichern?", c.kind); },
                                 [&](TZorMessageDlg& d) {
                                     if (action == "enter")
                                         key(d, Qt::Key_Return);
                                     else if (action == "escape")
                                         key(d, Qt::Key_Escape);
                                     else if (action == "ok")
                                         QTest::mouseClick(d.OKBtn, Qt::LeftButton);
                                     else if (action == "no")
                                         QTest::mouseClick(d.NoBtn, Qt::LeftButton);
                                     else if (action == "cancel")
                                         QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
                                     else
                                         d.close();
                                 });
        EXPECT_EQ(r, c.result) << int(c.kind) << " " << action;
    }
}

TEST(ZorMessageDlg, ShownAtAPointAndById)
{
    // Starting at -1 makes the position checks fail if the step did not run.
    int top = -1, left = -1;
    const int r = withDialog([] { return ShowMessageDlgAt(nullptr, "Hier", "Text", 0, 100, 300); },
                             [&](TZorMessageDlg& d) {
                                 left = d.geometry().left();
                                 top = d.geometry().top();
                                 EXPECT_EQ(d.Caption(), "Hier");
                                 key(d, Qt::Key_Return);
                             });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(left, 100);
    // The expected top comes from the same placement rule, with 300 as the point and 94 as the
    // dialog height.
    EXPECT_EQ(top, MessageDlgTopAt(300, 94));
    EXPECT_EQ(withDialog([] { return ShowMessageDlgById(nullptr, 0, 0, 1); },
                         [](TZorMessageDlg& d) { key(d, Qt::Key_Escape); }),
              3);
}

} // namespace test_D_Msg
} // namespace
