// The recording settings dialog: every control from its setting, the
// enable rules while editing, what Store writes (and leaves), the buttons'
// results and Escape, and a few probe pixels.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/D_RecQuantise.h"

namespace {
namespace test_rec_quantise_dialog {

class RecQuantiseDialog : public ::testing::Test {
protected:
    void SetUp() override { MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998); }
    void TearDown() override { MainSettings.reset(); }
    void show(TRecQuantiseDlg& d)
    {
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    }
};

TEST_F(RecQuantiseDialog, ControlsTakeTheirSettingsAndTheDialogsDefaults)
{
    TRecQuantiseDlg d;
    d.Load(1, false);
    // The dialog's own defaults: starts quantised, own multi-channel grid,
    // lengths to quarters, show after each take, cut overlaps.
    EXPECT_TRUE(d.DoNoteOnQuantise->Checked);
    EXPECT_TRUE(d.OnQ8telRadio->Checked);
    EXPECT_TRUE(d.DoNoteOnMultiRecQuantise->Checked);
    EXPECT_TRUE(d.OffQ4telRadio->Checked);
    EXPECT_TRUE(d.ShowDlgCheck->Checked);
    EXPECT_TRUE(d.doCutNote->Checked);
    EXPECT_TRUE(d.Delete32Check->Checked);
    // One channel without the flag: the multi-channel options are not offered.
    EXPECT_FALSE(d.DoNoteOnMultiRecQuantise->isEnabled());
    EXPECT_FALSE(d.OnQMultiRec4telRadio->isEnabled());
    EXPECT_FALSE(d.OnQMultiRec8telRadio->isEnabled());

    MainSettings->SetInteger(7057, 2);
    MainSettings->SetInteger(7051, 25);
    MainSettings->SetBoolean(7050, true);
    MainSettings->SetInteger(7061, 1);
    d.Load(3, false);
    EXPECT_TRUE(d.OnQSwingRadio->Checked);
    EXPECT_FALSE(d.OnQ8telRadio->Checked);
    EXPECT_FALSE(d.OnQ8telTriolen->isEnabled());
    EXPECT_TRUE(d.DoNoteOnMultiRecQuantise->isEnabled());
    EXPECT_EQ(d.LatenzSpin->Value, 25);
    EXPECT_TRUE(d.LatenzCheck->Checked);
    EXPECT_TRUE(d.Delete64Check->Checked);
    // One channel with the flag offers them too.
    d.Load(1, true);
    EXPECT_TRUE(d.DoNoteOnMultiRecQuantise->isEnabled());
}

TEST_F(RecQuantiseDialog, EnableRulesWhileEditing)
{
    TRecQuantiseDlg d;
    d.Load(2, false);
    show(d);
    // The length box is off: its options are off.
    EXPECT_TRUE(d.DoNoteOffQuantise->isEnabled());
    EXPECT_FALSE(d.OffQ8telRadio->isEnabled());
    EXPECT_FALSE(d.DoStaccato->isEnabled());
    QTest::mouseClick(d.DoNoteOffQuantise, Qt::LeftButton);
    EXPECT_TRUE(d.DoNoteOffQuantise->Checked);
    EXPECT_TRUE(d.OffQ8telRadio->isEnabled());
    EXPECT_TRUE(d.DoStaccato->isEnabled());
    EXPECT_TRUE(d.doCutNote->isEnabled());
    // Sixteenths take the triplets away, eighths give them back.
    QTest::mouseClick(d.OnQ16telRadio, Qt::LeftButton);
    EXPECT_TRUE(d.OnQ16telRadio->Checked);
    EXPECT_FALSE(d.OnQ8telRadio->Checked);
    EXPECT_FALSE(d.OnQ8telTriolen->isEnabled());
    QTest::mouseClick(d.OnQ8telRadio, Qt::LeftButton);
    EXPECT_TRUE(d.OnQ8telTriolen->isEnabled());
    // The multi-channel box switches its grid.
    QTest::mouseClick(d.DoNoteOnMultiRecQuantise, Qt::LeftButton);
    EXPECT_FALSE(d.OnQMultiRec4telRadio->isEnabled());
    QTest::mouseClick(d.DoNoteOnMultiRecQuantise, Qt::LeftButton);
    EXPECT_TRUE(d.OnQMultiRec4telRadio->isEnabled());
    // No start quantisation: nothing of starts, multi-channel and lengths.
    QTest::mouseClick(d.DoNoteOnQuantise, Qt::LeftButton);
    for (QWidget* w : std::initializer_list<QWidget*>{d.OnQ8telRadio, d.OnQ16telRadio, d.OnQSwingRadio,
                                                     d.OnQ8telTriolen, d.DoNoteOnMultiRecQuantise,
                                                     d.OnQMultiRec4telRadio, d.DoNoteOffQuantise, d.OffQ4telRadio,
                                                     d.DoStaccato, d.doCutNote})
        EXPECT_FALSE(w->isEnabled());
    // Back on: the length options follow the length box again.
    QTest::mouseClick(d.DoNoteOnQuantise, Qt::LeftButton);
    EXPECT_TRUE(d.OffQ8telRadio->isEnabled());
    // The short-note box switches its two radios.
    EXPECT_FALSE(d.Delete32Check->isEnabled());
    QTest::mouseClick(d.DoDeleteSmallNotes, Qt::LeftButton);
    EXPECT_TRUE(d.Delete32Check->isEnabled());
    EXPECT_TRUE(d.Delete64Check->isEnabled());
}

TEST_F(RecQuantiseDialog, StoreWritesEveryIdAndTheMultiChannelOnesOnlyWhenOffered)
{
    MainSettings->SetBoolean(7062, false);
    MainSettings->SetInteger(7063, 1);
    TRecQuantiseDlg d;
    d.Load(1, false);
    show(d);
    QTest::mouseClick(d.OnQSwingRadio, Qt::LeftButton);
    QTest::mouseClick(d.DoNoteOffQuantise, Qt::LeftButton);
    QTest::mouseClick(d.OffQ8telRadio, Qt::LeftButton);
    QTest::mouseClick(d.DoStaccato, Qt::LeftButton);
    QTest::mouseClick(d.doCutNote, Qt::LeftButton);
    QTest::mouseClick(d.DoDeleteSmallNotes, Qt::LeftButton);
    QTest::mouseClick(d.Delete64Check, Qt::LeftButton);
    QTest::mouseClick(d.LatenzCheck, Qt::LeftButton);
    QTest::mouseClick(d.ShowDlgCheck, Qt::LeftButton);
    d.Store();
    EXPECT_EQ(MainSettings->GetInteger(7057, -1), 2);
    EXPECT_TRUE(MainSettings->GetBoolean(7053, false));
    EXPECT_TRUE(MainSettings->GetBoolean(7054, false));
    EXPECT_EQ(MainSettings->GetInteger(7058, -1), 1);
    EXPECT_TRUE(MainSettings->GetBoolean(7055, false));
    EXPECT_FALSE(MainSettings->GetBoolean(7059, true));
    EXPECT_TRUE(MainSettings->GetBoolean(7060, false));
    EXPECT_EQ(MainSettings->GetInteger(7061, -1), 1);
    EXPECT_TRUE(MainSettings->GetBoolean(7050, false));
    EXPECT_FALSE(MainSettings->GetBoolean(7052, true));
    // Not offered: left as they were.
    EXPECT_FALSE(MainSettings->GetBoolean(7062, true));
    EXPECT_EQ(MainSettings->GetInteger(7063, -1), 1);
    // Offered: written.
    d.Load(2, false);
    d.Store();
    EXPECT_FALSE(MainSettings->GetBoolean(7062, true));
    EXPECT_EQ(MainSettings->GetInteger(7063, -1), 1);
    QTest::mouseClick(d.DoNoteOnMultiRecQuantise, Qt::LeftButton);
    QTest::mouseClick(d.OnQMultiRec4telRadio, Qt::LeftButton);
    d.Store();
    EXPECT_TRUE(MainSettings->GetBoolean(7062, false));
    EXPECT_EQ(MainSettings->GetInteger(7063, -1), 0);
}

TEST_F(RecQuantiseDialog, TakeDeleteAndEscapeEndTheRun)
{
    struct Case {
        const char* how;
        int result;
    } cases[] = {{"take", plat::mrOk}, {"delete", plat::mrAbort}, {"escape", plat::mrCancel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        TRecQuantiseDlg d;
        d.Load(1, false);
        const std::string how = c.how;
        QTimer::singleShot(0, &d, [&d, how] {
            if (how == "take")
                QTest::mouseClick(d.TakeNormalBtn, Qt::LeftButton);
            else if (how == "delete")
                QTest::mouseClick(d.DeleteBtn, Qt::LeftButton);
            else
                QTest::keyClick(&d, Qt::Key_Escape);
        });
        EXPECT_EQ(d.ShowModal(), c.result);
    }
}

TEST_F(RecQuantiseDialog, FormColourAndGroupFrames)
{
    TRecQuantiseDlg d;
    d.Load(1, false);
    show(d);
    const QImage img = d.grab().toImage();
    EXPECT_EQ(img.pixelColor(2, 2), QColor(0xE0, 0xDE, 0xD8));
    // The group frames are drawn in $949DA0 somewhere along the first box.
    const QImage box = d.AnfangBox->grab().toImage();
    bool frame = false;
    for (int y = 0; y < box.height() && !frame; ++y)
        frame = box.pixelColor(0, y) == QColor(0xA0, 0x9D, 0x94) || box.pixelColor(1, y) == QColor(0xA0, 0x9D, 0x94);
    EXPECT_TRUE(frame);
}

} // namespace test_rec_quantise_dialog
} // namespace
