// Recording a layout from a MIDI accordion: the dialog's calls to the
// engine, a refused start, and a take through the capture backend that
// fills the keys.
#include "tests/editing/song_test_support.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "accordion/zor_Harmonica.h"
#include "midi_setup/D_HarmonikaRecord.h"
#include "song/u_SonarchLink.h"
#include "sonarch/snr_Capture.h"
#include "sonarch/snr_Clock.h"
#include "sonarch/snr_Engine.h"
#include "tests/support/modal_steps.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_harmonika_record {

// Runs the accordion recorder in two settings: RecordDialog alone uses a scripted link that logs
// its calls as text, while RecordDialogEngine puts an engine and a capture backend behind the link
// so that injected notes become a take. The flow is to click record, click stop and then have
// TakeRecording turn the take into a THarmonicaLayout. SetUp replaces the globals MainSettings and
// UserDataFolder before a dialog is built, and TearDown puts the folder back. Message boxes are
// modal, so answerMessages has to be armed before the call that may raise one.
class RecordDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
        savedFolder = UserDataFolder;
        UserDataFolder = folder.path().string() + "/";
    }
    void TearDown() override
    {
        // A take can leave this global library behind, so it is dropped here and the next test
        // starts without one.
        HarmonicaLibrary.reset();
        UserDataFolder = savedFolder;
        MainSettings.reset();
    }
    // A message box that may come up is closed and its text kept.
    void answerMessages()
    {
        // The two labels are joined without a separator, so a text compares equal whether it sits
        // in one label or is split over both.
        modal_steps::WhenModal<TZorMessageDlg>([this](TZorMessageDlg& m) {
            messages.push_back(m.Text1->text().toStdString() + m.Text2->text().toStdString());
            m.SetModalResult(plat::mrOk);
        });
    }
    // As a member the folder outlives TearDown, so the path in UserDataFolder stays valid until
    // the old one is back.
    TempFolder folder;
    std::string savedFolder;
    std::vector<std::string> messages;
};

TEST_F(RecordDialog, ARefusedStartShowsWhyAndNeverEndsWithOk)
{
    songtest::TOrdinalLink link;
    songtest::TLinkScope scope(&link);
    // With the answer 2 the link refuses the start.
    link.RecordAnswer = 2;
    THarmonicaLayout layout("New 3");
    const THarmonicaLayout before = layout;
    {
        THarmonikaRecordDlg d;
        EXPECT_FALSE(d.StopRecordingBtn->isEnabled());
        answerMessages();
        QTest::mouseClick(d.RecordLayoutBtn, Qt::LeftButton);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], GetLangTextE(12908));
        EXPECT_FALSE(d.StopRecordingBtn->isEnabled());
        QTest::mouseClick(d.StopRecordingBtn, Qt::LeftButton);
        // A click on a disabled button does nothing, so the handler is also called directly to
        // show that it holds back by itself.
        d.StopRecordingBtnClick();
        EXPECT_NE(d.ModalResult(), plat::mrOk);
        EXPECT_FALSE(d.TakeRecording(layout));
        EXPECT_EQ(std::count(link.Calls.begin(), link.Calls.end(), "91"), 0);
        EXPECT_EQ(std::count(link.Calls.begin(), link.Calls.end(), "49"), 0);
    }
    // Checked after the inner block, so that calls made while the dialog is destroyed are in the
    // log too.
    EXPECT_EQ(link.Calls.back(), "51");
    EXPECT_TRUE(layout.Equals(before));
}

TEST_F(RecordDialog, CallsPrepareThenFreeRecordingAtTempo120)
{
    songtest::TOrdinalLink link;
    songtest::TLinkScope scope(&link);
    THarmonikaRecordDlg d;
    QTest::mouseClick(d.RecordLayoutBtn, Qt::LeftButton);
    EXPECT_TRUE(d.StopRecordingBtn->isEnabled());
    QTest::mouseClick(d.StopRecordingBtn, Qt::LeftButton);
    EXPECT_EQ(d.ModalResult(), plat::mrOk);
    EXPECT_EQ(link.Loaded.TrackCount, 64);
    EXPECT_EQ(link.Loaded.StartTick, 0);
    EXPECT_EQ(link.Loaded.RecordStart, 0);
    const std::vector<std::string> want{"44", "91", "80 120", "92"};
    std::vector<std::string> got;
    // Other calls are skipped, but the order and number of these four are kept. "80" is matched as
    // a prefix because its argument, the tempo, follows in the same string.
    for (const std::string& c : link.Calls)
        if (c == "44" || c == "91" || c == "92" || c.rfind("80", 0) == 0)
            got.push_back(c);
    EXPECT_EQ(got, want);
}

class RecordDialogEngine : public RecordDialog {
protected:
    void SetUp() override
    {
        RecordDialog::SetUp();
        engine.addBackend(capture);
        TPortSet outs;
        outs.set(0);
        engine.openPorts(outs, TPortSet{}, 0);
    }
    // Button pressed and released: note-on with the row code, note-off
    // (status 128) with the button number.
    void play(int channel, int key, int code, int button)
    {
        // The channel sits in the low half of the status byte: play(2, 43, 95, 15) injects 92 2B
        // 5F and then 82 2B 0F.
        capture->inject(0, {static_cast<std::uint8_t>(0x90 + channel), static_cast<std::uint8_t>(key),
                            static_cast<std::uint8_t>(code)});
        capture->inject(0, {static_cast<std::uint8_t>(0x80 + channel), static_cast<std::uint8_t>(key),
                            static_cast<std::uint8_t>(button)});
    }
    // The order of these members matters: each is built from ones above it, and destruction runs
    // backwards, so the scope ends before the link and the engine go.
    std::shared_ptr<snr::TVirtualClock> clock = std::make_shared<snr::TVirtualClock>();
    std::shared_ptr<snr::TCaptureBackend> capture = std::make_shared<snr::TCaptureBackend>(*clock, 1, 1);
    snr::TSonarchEngine engine{clock};
    TSonarchLink link{engine};
    songtest::TLinkScope scope{&link};
};

TEST_F(RecordDialogEngine, ATakeOnThreeChannelsFillsTheKeys)
{
    THarmonicaLayout layout("New 3");
    THarmonikaRecordDlg d;
    QTest::mouseClick(d.RecordLayoutBtn, Qt::LeftButton);
    ASSERT_TRUE(d.StopRecordingBtn->isEnabled());
    play(0, 72, 97, 20); // row 2 push, button 7
    play(0, 74, 100, 13); // row 1 pull, button 1
    // Code 95 is push on the bass and on the chord channel, but pull is 94 here and 96 on the
    // chords.
    play(2, 43, 95, 15);  // bass row 1 push, reported as 15
    play(2, 50, 94, 16);  // bass row 1 pull, reported as 16
    for (int key : {48, 52, 55})
        play(1, key, 95, 16); // chord row 1 push, reported as 16
    // Struck out of order on purpose: the layout is expected to hold them ascending, as 50, 54,
    // 57.
    for (int key : {57, 50, 54})
        play(1, key, 96, 16); // and pull
    QTest::mouseClick(d.StopRecordingBtn, Qt::LeftButton);
    ASSERT_EQ(d.ModalResult(), plat::mrOk);
    EXPECT_TRUE(d.TakeRecording(layout));
    // The offset depends on the row: 20 becomes button 7 in row 2, while 13 becomes button 1 in
    // row 1.
    EXPECT_EQ(layout.Druck[2][7], 72);
    EXPECT_EQ(layout.Zug[1][1], 74);
    // Renumbered from 15: bass button 1, chord button 2.
    EXPECT_EQ(layout.BassDruck[1][1][1], 43);
    EXPECT_TRUE(layout.BassIsChord[1][2]);
    // The middle index is the note within the chord and the last one the button.
    EXPECT_EQ(std::make_tuple(layout.BassDruck[1][1][2], layout.BassDruck[1][2][2], layout.BassDruck[1][3][2]),
              std::make_tuple(48, 52, 55));
    EXPECT_EQ(std::make_tuple(layout.BassZug[1][1][2], layout.BassZug[1][2][2], layout.BassZug[1][3][2]),
              std::make_tuple(50, 54, 57));
    // The reported number 16 must not be used as an index as it stands.
    EXPECT_EQ(layout.BassDruck[1][1][16], 0);
    EXPECT_NE(HarmonicaLibrary, nullptr);
}

TEST_F(RecordDialogEngine, ATakeOnFourChannelsChangesNothingAndSaysSo)
{
    THarmonicaLayout layout("New 3");
    const THarmonicaLayout before = layout;
    THarmonikaRecordDlg d;
    QTest::mouseClick(d.RecordLayoutBtn, Qt::LeftButton);
    for (int ch = 0; ch <= 3; ++ch)
        play(ch, 60, 99, 14);
    QTest::mouseClick(d.StopRecordingBtn, Qt::LeftButton);
    // Armed only now, because the message is expected from TakeRecording and not from the stop
    // button.
    answerMessages();
    EXPECT_FALSE(d.TakeRecording(layout));
    EXPECT_TRUE(layout.Equals(before));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], GetLangTextE(12929));
}

} // namespace test_harmonika_record
} // namespace
