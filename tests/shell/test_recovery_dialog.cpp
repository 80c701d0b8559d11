// The recovery dialog: its lines, the chosen ones on OK, none on Cancel,
// and how a chosen line is drawn.
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "Zor_Lib/zor_scl_2.h"
#include "platform/plat_Form.h"
#include "shell/D_CtrlTab.h"

namespace {
namespace test_recovery_dialog {

namespace {

// Each entry is a time and a path joined by a percent sign. The tests refer to the entries by
// their index, 0 and 1.
const std::vector<std::string> Lines{"17.12.2026 10:15%/home/u/Lied.tsn", "17.12.2026 10:16%/home/u/Noname"};

// Choose blocks until the dialog closes, so the step is queued first and runs from the dialog's
// own event loop, when Current is set. The step has to close the dialog, or Choose would not
// return.
std::vector<int> runWith(const std::function<void(TCtrlTabDlg&)>& step)
{
    QTimer::singleShot(0, [step] {
        ASSERT_NE(TCtrlTabDlg::Current, nullptr);
        step(*TCtrlTabDlg::Current);
    });
    return TCtrlTabDlg::Choose(nullptr, Lines);
}

} // namespace

TEST(RecoveryDialog, OkGivesTheChosenLinesCancelNone)
{
    EXPECT_EQ(runWith([](TCtrlTabDlg& d) {
                  // Nothing is selected by hand here, so getting both indices back shows that
                  // every line starts out chosen.
                  EXPECT_EQ(d.SongListBox->count(), 2);
                  QTest::mouseClick(d.OKBtn, Qt::LeftButton);
              }),
              (std::vector<int>{0, 1}));
    EXPECT_EQ(runWith([](TCtrlTabDlg& d) {
                  d.SongListBox->item(0)->setSelected(false);
                  QTest::mouseClick(d.OKBtn, Qt::LeftButton);
              }),
              (std::vector<int>{1}));
    EXPECT_TRUE(runWith([](TCtrlTabDlg& d) { QTest::mouseClick(d.CancelBtn, Qt::LeftButton); }).empty());
    // The dialog must not leave its pointer behind, as runWith relies on Current to find the open
    // one.
    EXPECT_EQ(TCtrlTabDlg::Current, nullptr);
}

TEST(RecoveryDialog, AChosenLineIsFilledInTheFrameColourAndWrittenInWhite)
{
    TCtrlTabDlg d;
    d.SetFiles(Lines);
    d.SongListBox->item(1)->setSelected(false);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    const QImage img = d.SongListBox->viewport()->grab().toImage();
    const QRect chosen = d.SongListBox->visualItemRect(d.SongListBox->item(0));
    const QRect other = d.SongListBox->visualItemRect(d.SongListBox->item(1));
    // One pixel in from the corner lies left of the text, which starts at x 4, so this samples the
    // bare background.
    EXPECT_EQ(img.pixelColor(chosen.left() + 1, chosen.top() + 1), plat::toQColor(0x949DA0));
    EXPECT_NE(img.pixelColor(other.left() + 1, other.top() + 1), plat::toQColor(0x949DA0));
    // White text somewhere in the chosen line, from x 4 on.
    bool white = false;
    // Smoothed letter edges blend with the fill, so a single pixel of pure white is enough and
    // ends both loops.
    for (int x = chosen.left() + 4; x < chosen.right() && !white; ++x)
        for (int y = chosen.top(); y <= chosen.bottom() && !white; ++y)
            white = img.pixelColor(x, y) == QColor(Qt::white);
    EXPECT_TRUE(white);
}

} // namespace test_recovery_dialog
} // namespace
