// The editor's message dialog: the buttons of each kind, its width by the
// text, Escape.
#include <QFontMetrics>
#include <QTest>
#include <gtest/gtest.h>

#include "glyphmill/d_EditName.h"
#include "glyphmill/zor_Msg.h"
#include "tests/glyphmill/glyphmill_window_fixture.h"
#include "tests/support/modal_steps.h"

namespace {
namespace test_glyphmill_dialogs {

// Expected left edges for one dialog kind, in the order in which MessageAnswers collects the
// visible buttons. For kind 2, a span of 200 in the width of 352 starts at (352 - 200) / 2 = 76,
// and the second button stands 120 further right at 196.
struct KindCase {
    int Kind;
    std::vector<int> Lefts; // with the empty text's width of 352
};

TEST(GlyphmillMessage, ButtonsOfEachKindCentredOnAnEmptyText)
{
    for (const KindCase& c : {KindCase{0, {136}}, KindCase{2, {76, 196}}, KindCase{3, {50, 150, 250}}}) {
        // A fresh recorder for each kind keeps Shown at one entry. Its queue is empty, so it
        // closes the dialog with 1.
        MessageAnswers answers;
        ShowBtnBottomDlg(nullptr, "Caption", "", c.Kind, "Cancel", "No", "OK");
        ASSERT_EQ(answers.Shown.size(), 1u) << c.Kind;
        EXPECT_EQ(answers.Shown[0].Width, 352) << c.Kind;
        EXPECT_EQ(answers.Shown[0].ButtonLefts, c.Lefts) << c.Kind;
        EXPECT_EQ(answers.Shown[0].Caption, "Caption");
    }
}

TEST(GlyphmillMessage, ALongTextWidensTheDialogAndTheButtonsStayCentred)
{
    const std::string text(120, 'w');
    MessageAnswers answers;
    ShowBtnBottomDlg(nullptr, "C", text, 2, "", "No", "OK");
    ASSERT_EQ(answers.Shown.size(), 1u);
    // The probe is not shown; it lends the label's font, so the expected width follows the font in
    // use.
    TBtnBottomDlg probe;
    const int t = QFontMetrics(probe.Text1->font()).horizontalAdvance(QString::fromStdString(text));
    // At 352 or less the minimum width would apply and the sum below would prove nothing.
    ASSERT_GT(t + 91, 352);
    EXPECT_EQ(answers.Shown[0].Width, t + 91);
    const int f = (t + 91 - 200) / 2;
    EXPECT_EQ(answers.Shown[0].ButtonLefts, (std::vector<int>{f, f + 120}));
}

TEST(GlyphmillMessage, EscapeGivesCancelAndTheButtonsTheirResults)
{
    for (int kind : {2, 3}) {
        TBtnBottomDlg d;
        d.Kind = kind;
        const int r = modal_steps::RunModal(d, {[&d] { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &d, Qt::Key_Escape); }});
        EXPECT_EQ(r, 2) << kind;
    }
    // Kind 3 shows all three buttons, so each can be clicked.
    const std::vector<std::pair<int, std::function<void(TBtnBottomDlg&)>>> clicks = {
        {1, [](TBtnBottomDlg& d) { QTest::mouseClick(d.OKBtn, Qt::LeftButton); }},
        {7, [](TBtnBottomDlg& d) { QTest::mouseClick(d.NoBtn, Qt::LeftButton); }},
        {2, [](TBtnBottomDlg& d) { QTest::mouseClick(d.CancelBtn, Qt::LeftButton); }},
    };
    for (const auto& [want, click] : clicks) {
        TBtnBottomDlg d;
        d.Kind = 3;
        EXPECT_EQ(modal_steps::RunModal(d, {[&d, &click] { click(d); }}), want);
    }
}

TEST(GlyphmillNameDialog, EscapeGivesAbort)
{
    TEditName_Dlg d;
    // Here Escape gives 3, where the message dialog gives 2.
    EXPECT_EQ(modal_steps::RunModal(d, {[&d] { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &d, Qt::Key_Escape); }}), 3);
}

} // namespace test_glyphmill_dialogs
} // namespace
