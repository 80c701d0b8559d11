// The multi-channel dialog: the layouts it lists, the option preselected
// from the last handling, the layout list's enabled state, the results of
// OK, Cancel and Escape.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "accordion/D_MultiChannelDlg.h"
#include "accordion/zor_Harmonica.h"

namespace {
namespace test_multi_channel_dialog {

// Holds three layouts for the dialog to list and fresh settings, from which it takes the last
// handling. Only the layout at index 1 has a sub-name, so the label check can tell it from its
// neighbours.
class MultiChannelDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
        for (const char* name : {"Club", "Steirische", "Dreireiher"})
            library.Add(std::make_unique<THarmonicaLayout>(name));
        library[1]->SubName = "Griffschrift";
    }
    void TearDown() override { MainSettings.reset(); }
    THarmonicaLibrary library;
};

TEST_F(MultiChannelDialog, LayoutsAndTheSelectedOne)
{
    TMultiChannelDlg d;
    d.FillLayouts(&library, 1);
    ASSERT_EQ(d.LayoutList->count(), 3);
    EXPECT_EQ(d.SelectedLayout(), 1);
    EXPECT_EQ(d.SystemLabel->text(), "Griffschrift");
    // One below the range, the count itself and a value far beyond it all fall back to the first
    // layout.
    for (int bad : {-1, 3, 70}) {
        d.FillLayouts(&library, bad);
        EXPECT_EQ(d.SelectedLayout(), 0) << bad;
    }
    // No library and an empty one differ: null gives a single placeholder row, an empty library no
    // row at all, and the selected index is still 0.
    d.FillLayouts(nullptr, 0);
    ASSERT_EQ(d.LayoutList->count(), 1);
    EXPECT_EQ(d.LayoutList->item(0)->text(), "------");
    THarmonicaLibrary empty;
    d.FillLayouts(&empty, 0);
    EXPECT_EQ(d.LayoutList->count(), 0);
    EXPECT_EQ(d.SelectedLayout(), 0);
}

TEST_F(MultiChannelDialog, TheLastHandlingIsPreselectedAndTheListFollowsTheThirdOption)
{
    // The setting is written before the dialog is built, so it is there whenever the dialog reads
    // it. A stored 9 is no known handling and gives option 1.
    for (const auto& [stored, mode] : std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 3}, {9, 1}}) {
        MainSettings->SetInteger(1317, stored);
        TMultiChannelDlg d;
        d.FillLayouts(&library, 0);
        EXPECT_EQ(d.GetMode(), mode) << stored;
        // Preselecting leaves the list disabled.
        EXPECT_FALSE(d.LayoutList->isEnabled()) << stored;
    }
    TMultiChannelDlg d;
    d.FillLayouts(&library, 2);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // The loop left 9 in the settings, so this dialog starts on option 1 and the click is a real
    // change. Unlike preselecting option 3, it enables the list.
    QTest::mouseClick(d.MapRadio, Qt::LeftButton);
    EXPECT_EQ(d.GetMode(), 3);
    EXPECT_TRUE(d.LayoutList->isEnabled());
    QTest::mouseClick(d.OneTrackRadio, Qt::LeftButton);
    EXPECT_EQ(d.GetMode(), 2);
    EXPECT_FALSE(d.LayoutList->isEnabled());
    // Without layouts the list stays disabled.
    THarmonicaLibrary empty;
    // Option 2 is current here, so the following click does switch to the third option, and only
    // the lack of layouts keeps the list disabled.
    d.FillLayouts(&empty, 0);
    QTest::mouseClick(d.MapRadio, Qt::LeftButton);
    EXPECT_FALSE(d.LayoutList->isEnabled());
}

TEST_F(MultiChannelDialog, OkCancelAndEscape)
{
    struct Case {
        const char* how;
        // The Cancel button and the Escape key end the dialog with different results, so callers
        // can't treat them as one value.
        int result;
    } cases[] = {{"ok", plat::mrOk}, {"cancel", plat::mrAbort}, {"escape", plat::mrCancel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        TMultiChannelDlg d;
        d.FillLayouts(&library, 0);
        const std::string how = c.how;
        // Queued before ShowModal blocks, the action runs inside the dialog's own event loop.
        // Started any later it would never be reached.
        QTimer::singleShot(0, &d, [&d, how] {
            if (how == "ok")
                QTest::mouseClick(d.OkBtn, Qt::LeftButton);
            else if (how == "cancel")
                QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
            else
                QTest::keyClick(&d, Qt::Key_Escape);
        });
        EXPECT_EQ(d.ShowModal(), c.result);
    }
}

} // namespace test_multi_channel_dialog
} // namespace
