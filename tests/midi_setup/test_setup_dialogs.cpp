// The MIDI setup dialogs on their own: the input device's filters and port
// (with the engine listening on a tried port), the thru instrument, the
// metronome, the time code ports and format, the step keys (only struck
// keys are learned), and the copy step list at 96 ticks a quarter; their
// settings and a few probe pixels.
#include "model/u_Device.h"
#include "model/u_EngineLink.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/D_MTCSetup.h"
#include "midi_setup/D_Metronom.h"
#include "midi_setup/D_MidiIn.h"
#include "midi_setup/D_MidiThru.h"
#include "midi_setup/D_StepDlg.h"
#include "midi_setup/F_Channel.h"
#include "midi_setup/F_CopyInc.h"
#include "platform/plat_RecordingCanvas.h"
#include "tests/model/instr_test_support.h"

namespace {
namespace test_setup_dialogs {

using instrtest::TFakeLink;

// Tests the small MIDI setup dialogs one by one: each is loaded from an object or from the
// settings, changed through its controls and stored again. The fake link takes the engine's place,
// supplying the port names and logging calls as text. SetUp installs it before the default
// instrument library is created, and the tests rely on both. Results are read where the dialog
// puts them: in the device, thru or metronome object, or in MainSettings for the time code and the
// step keys.
class SetupDialogs : public ::testing::Test {
protected:
    TFakeLink link;
    std::unique_ptr<TInstrLib> lib;
    void SetUp() override
    {
        MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
        // The tests use positions in these lists as port numbers, so 1 means "USB Out" for output
        // and "Pads" for input.
        link.PortList.Outputs = {{"General Midi", 4}, {"USB Out", 1}};
        link.PortList.Inputs = {{"Keyboard", 1}, {"Pads", 1}};
        SetEngineLink(&link);
        CreateDefaultInstrLib("/data", "Test.lbr", lib);
        // A fatal failure in SetUp keeps the test body from running, so no test works with a null
        // library.
        ASSERT_NE(lib, nullptr);
    }
    void TearDown() override
    {
        // The global points at a fixture member, which is destroyed after TearDown, so it must be
        // cleared here.
        SetEngineLink(nullptr);
        MainSettings.reset();
    }
    static void show(QWidget& d)
    {
        d.show();
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    }
};

// ---------------------------------------------------------------- input

TEST_F(SetupDialogs, InputBoxesShowTheGroupsAndOkStoresWholeGroups)
{
    TInDevice device("Midi In");
    device.InSet = TStatusSet{};
    // One status out of a group is enough to tick its box: 144 stands for the notes here and 247
    // for SysEx below.
    device.InSet.set(144);
    device.ThruSet = TStatusSet{};
    device.ThruSet.set(247);
    device.DevPort = 1;
    TMidiInDlg d;
    d.SetLibrary(lib.get());
    d.LoadFromDevice(&device);
    EXPECT_EQ(d.Caption(), GetLangTextE(7830) + " - /data/Test.lbr");
    EXPECT_TRUE(d.NoteCheckBox->Checked);
    EXPECT_FALSE(d.ControlCheckBox->Checked);
    EXPECT_FALSE(d.SysExCheckBox->Checked);
    EXPECT_TRUE(d.ThruSysExCheckBox->Checked);
    EXPECT_FALSE(d.ThruNoteCheckBox->Checked);
    ASSERT_EQ(d.PortBox->count(), 2);
    EXPECT_EQ(d.PortBox->currentRow(), 1);
    d.ThruPitchCheckBox->SetChecked(true);
    d.OKBtnClick();
    // OK widens each ticked box to its whole group: 144 alone becomes 128 to 159, 247 alone
    // becomes 240 and 247, and the pitch box adds 224 to 239. The counter is an int because a byte
    // could never reach the end value 256.
    for (int s = 128; s < 256; ++s) {
        EXPECT_EQ(device.InSet.has(std::uint8_t(s)), s <= 159) << s;
        EXPECT_EQ(device.ThruSet.has(std::uint8_t(s)), (s >= 224 && s <= 239) || s == 240 || s == 247) << s;
    }
}

TEST_F(SetupDialogs, TryingAPortListensThereAndTheLampFlashesAndDecays)
{
    TInDevice device("Midi In");
    device.DevPort = 7; // beyond the rows: row 0 is selected
    TMidiInDlg d;
    d.LoadFromDevice(&device);
    EXPECT_EQ(d.PortBox->currentRow(), 0);
    show(d);
    // Drops what loading and showing sent, so that only the calls made by the click are compared.
    link.Calls.clear();
    QTest::mouseClick(d.PortBox->viewport(), Qt::LeftButton, Qt::NoModifier,
                      d.PortBox->visualItemRect(d.PortBox->item(1)).center());
    // The click alone changes the device, without OK; the single call "60 1" carries the new port
    // number.
    EXPECT_EQ(device.DevPort, 1);
    EXPECT_EQ(device.DevSzPName, "Pads");
    EXPECT_EQ(link.Calls, std::vector<std::string>{"60 1"});

    // Taken before the flash as the picture the lamp must return to.
    const QImage dark = d.LEDComponent->grab().toImage();
    d.FlashActivity();
    const int lit = d.LEDComponent->Level();
    EXPECT_EQ(lit, d.LEDComponent->SegmentCount());
    EXPECT_NE(d.LEDComponent->grab().toImage(), dark);
    EXPECT_EQ(d.DecayActivity(), lit - 10);
    // Each call lowers the level and returns what is left, so the loop needs no body and ends once
    // nothing is lit.
    while (d.DecayActivity() > 0) {
    }
    EXPECT_EQ(d.LEDComponent->grab().toImage(), dark);
}

TEST_F(SetupDialogs, WithoutInputPortsTheListStaysEmpty)
{
    link.PortList.Inputs.clear();
    TInDevice device("Midi In");
    TMidiInDlg d;
    d.LoadFromDevice(&device);
    EXPECT_EQ(d.PortBox->count(), 0);
    // The fallback to row 0 needs a row to select; with an empty list nothing is selected.
    EXPECT_EQ(d.PortBox->currentRow(), -1);
}

// A port row: its background by the selection, the name at 45, 6, cut with
// ".." where the list is too narrow for it, a line along its bottom.
TEST_F(SetupDialogs, PortRowsDrawTheirNamesCutToTheList)
{
    const std::string longName = "A very long name of a MIDI interface port that does not fit";
    link.PortList.Inputs = {{"Keyboard", 1}, {longName, 1}};
    TMidiInDlg d;
    show(d);
    const plat::TRect r{0, 0, d.PortBox->viewport()->width(), 29};
    struct Case {
        int Row;
        bool Selected;
    };
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        // This canvas keeps the drawing as lines of text, so names and colours can be searched for
        // without comparing pixels.
        plat::RecordingCanvas canvas;
        d.DrawPortRow(canvas, c.Row, r, c.Selected);
        std::string all;
        for (const std::string& line : canvas.Lines())
            all += line + "\n";
        const std::string name = c.Row == 0 ? "Keyboard" : longName;
        // The full name may appear only for the short row; for the long one the text has to be cut
        // and ".." must turn up instead.
        EXPECT_EQ(all.find(name) != std::string::npos, c.Row == 0) << all;
        EXPECT_EQ(all.find("..") != std::string::npos, c.Row == 1) << all;
        EXPECT_NE(all.find(c.Selected ? "A0A0A0" : "D8DEE0"), std::string::npos) << all;
    }
    // Drawn in the list: the selected row differs from the others.
    d.PortBox->setCurrentRow(1);
    const QImage shot = d.PortBox->viewport()->grab().toImage();
    // The same spot in two rows of 29 pixels: x 40 lies left of the name, which starts at 45, so
    // only the backgrounds are compared.
    EXPECT_NE(shot.pixel(40, 3), shot.pixel(40, 29 + 3));
}

TEST_F(SetupDialogs, SaveAsCancelledLeavesTheLibraryPathSetting)
{
    MainSettings->SetString(7000, "/old/Lib.lbr");
    TMidiInDlg d;
    d.SetLibrary(lib.get());
    // An empty path is the answer of a cancelled file choice.
    d.ChooseLibraryFile = [](const std::string&, bool&) { return std::string(); };
    d.SaveLibraryAsBttnClick();
    EXPECT_EQ(MainSettings->GetString(7000, ""), "/old/Lib.lbr");
    EXPECT_EQ(lib->LibName, "/data/Test.lbr");
}

// ---------------------------------------------------------------- thru

TEST_F(SetupDialogs, ThruSoundOfADeletedDeviceBecomesThePianoAndOkStoresTheChoice)
{
    // No device called "Gone" is in the default library, so this sound cannot be found there.
    TThruInstr thru(TInstrDef("Gone", "Strings", "Violin"), 12, 3);
    thru.Active = false;
    TMidiThruDlg d;
    d.SetLibrary(lib.get());
    d.LoadFromThru(thru);
    // Loading already replaces the sound in the thru object itself, before anything is stored.
    EXPECT_EQ(*thru.Instr, TInstrDef(DefaultOutDeviceName, "Piano", "acoustic Grand Piano"));
    EXPECT_EQ(d.DeviceLabel->text().toStdString(), DefaultOutDeviceName);
    EXPECT_EQ(d.InstrumentLabel->text().toStdString(), "acoustic Grand Piano");
    EXPECT_FALSE(d.ThruActivCheck->Checked);
    EXPECT_EQ(d.ChannelPicker->GetChannel(), 3);
    EXPECT_EQ(d.VolScroller->GetValue(), 12);
    // A second load (after an instrument choice) keeps the check as set.
    d.ThruActivCheck->SetChecked(true);
    // thru.Active is still false here, so taking the check from the object again would clear it.
    d.LoadFromThru(thru);
    EXPECT_TRUE(d.ThruActivCheck->Checked);
    d.ChannelPicker->SetChannel(5);
    d.VolScroller->SetValue(20);
    d.StoreToThru(thru);
    EXPECT_TRUE(thru.Active);
    EXPECT_EQ(thru.Channel, 5);
    EXPECT_EQ(thru.Volume, 20);
}

// ---------------------------------------------------------------- metronome

TEST_F(SetupDialogs, AFreshMetronomeShowsTheSideStickOnChannelTen)
{
    // The settings are empty at this point, so the metronome is made from its defaults alone.
    auto m = TMetronome::CreateFromConfig(*MainSettings, lib.get());
    TMetronomDlg d(nullptr, *m, lib.get());
    show(d);
    EXPECT_EQ(d.InstrumentLabel->text().toStdString(), "Side Stick");
    // Channels count from 0, so 9 is MIDI channel ten.
    EXPECT_EQ(d.ChannelPicker->GetChannel(), 9);
    EXPECT_EQ(d.FirstBeatSpin->Value, 127);
    EXPECT_EQ(d.NextBeatSpin->Value, 64);
    EXPECT_EQ(d.nBarsSpin->Value, 2);
    // Only the drum channel of the device is offered.
    EXPECT_TRUE(d.ChannelPicker->SpeedButton[9]->isEnabled());
    EXPECT_FALSE(d.ChannelPicker->SpeedButton[0]->isEnabled());
    d.NextBeatSpin->SetValue(80);
    d.nBarsSpin->SetValue(4);
    // The dialog works on the metronome it was given, so the new values are read from m and no
    // setting is involved.
    d.OKBtnClick();
    EXPECT_EQ(m->NextBeatVelocity, 80);
    EXPECT_EQ(m->CountInBars, 4);
    EXPECT_EQ(m->Channel, 9);
}

TEST_F(SetupDialogs, AMetronomeWithoutADrumSoundBecomesTheDefault)
{
    TMetronome m;
    *m.Instr = TInstrDef(DefaultOutDeviceName, "Piano", "acoustic Grand Piano");
    m.Channel = 2;
    m.CountInBars = 7;
    TMetronomDlg d(nullptr, m, lib.get());
    // Building the dialog is enough to replace the sound. The other values go back to their
    // defaults with it: channel 2 becomes 9 and the count-in of 7 bars becomes 2.
    EXPECT_EQ(m.Instr->InstrName, "Side Stick");
    EXPECT_EQ(m.Channel, 9);
    EXPECT_EQ(m.CountInBars, 2);
    EXPECT_EQ(d.WorkingSound(), *m.Instr);
}

// ---------------------------------------------------------------- time code

TEST_F(SetupDialogs, TimeCodePortsAndFormatsFromTheSyncAndToTheSettings)
{
    struct Case {
        int InPort, Format;
        // Only 0 is acted on, by choosing that row before storing; other values leave the
        // selection as it was loaded.
        int InRow;
        const char* Checked;
        std::string StoredIn;
        int StoredFormat;
    };
    // With two inputs, port 2 is already one past the end. The second case therefore starts
    // without a selection and stores "Keyboard" only because row 0 is chosen, while the third
    // chooses nothing and stores "Midi In". Format 7 is shown as 24 and stored as 0.
    const Case cases[] = {
        {1, 1, 1, "25", "Pads", 1},
        {2, 2, 0, "30n", "Keyboard", 2},     // the row is chosen before OK
        {9, 7, -1, "24", "Midi In", 0},       // beyond the ports; format 7
    };
    for (const Case& c : cases) {
        TMIDISync sync;
        sync.OutPort = 1;
        sync.InPort = static_cast<std::uint16_t>(c.InPort);
        sync.FrameFormat = static_cast<std::uint8_t>(c.Format);
        TMidiTimeCodeDlg d;
        d.LoadFromSync(&sync);
        EXPECT_EQ(d.MidiOutComboBox->count(), 2);
        EXPECT_EQ(d.MidiOutComboBox->currentIndex(), 1);
        EXPECT_EQ(d.MidiInComboBox->currentIndex(), c.InPort < 2 ? c.InPort : -1) << c.InPort;
        if (c.InRow == 0)
            d.MidiInComboBox->setCurrentIndex(0);
        // Reads the radio group as one word; "24" is the result when none of the other three is
        // checked.
        const std::string checked = d.MTC25Frame->Checked       ? "25"
                                    : d.MTC30FrameNon->Checked ? "30n"
                                    : d.MTC30Frame->Checked    ? "30"
                                                               : "24";
        EXPECT_EQ(checked, c.Checked) << c.Format;
        d.StoreSettings();
        // The settings carry over from one case to the next, but the expected input and format
        // differ each time, so a value left by the case before would not match.
        EXPECT_EQ(MainSettings->GetString(7019, ""), c.StoredIn);
        EXPECT_EQ(MainSettings->GetString(7018, ""), "USB Out");
        EXPECT_EQ(MainSettings->GetInteger(7017, -1), c.StoredFormat);
    }
    TMidiTimeCodeDlg d;
    // Without a sync object the dialog must still open, with its port list empty.
    d.LoadFromSync(nullptr);
    EXPECT_EQ(d.MidiOutComboBox->count(), 0);
}

// ---------------------------------------------------------------- step keys

TEST_F(SetupDialogs, StepKeysLearnStruckKeysOnly)
{
    MainSettings->SetInteger(7082, 70);
    TStepDlg d;
    show(d);
    EXPECT_EQ(d.PlayNum->GetValue(), 95);
    EXPECT_EQ(d.RecordNum->GetValue(), 70);
    // The learned key goes to the field that has the focus, so the focus must have arrived before
    // the first message.
    d.RecordNum->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(d.RecordNum->hasFocus());
    // The status is in the lowest byte, with the key and the velocity above it: packed(0x90, 60,
    // 80) is 0x503C90.
    const auto packed = [](int status, int d1, int d2) { return std::uint32_t(status | d1 << 8 | d2 << 16); };
    struct Case {
        std::uint32_t Message;
        int Shown;
    };
    // The cases run in order on one dialog. The 60 expected in the four after the first is the key
    // learned there and kept, and the last shows that velocity 1 on another channel is enough.
    const Case cases[] = {
        {packed(0x90, 60, 80), 60},  // a struck key
        {packed(0x90, 62, 0), 60},   // a released key
        {packed(0x80, 64, 64), 60},  // a note-off
        {packed(0xB0, 7, 100), 60},  // a controller is no key
        {packed(0xE0, 0, 64), 60},   // nor is a pitch bend
        {packed(0x93, 48, 1), 48},   // a key on another channel
    };
    for (const Case& c : cases) {
        d.LearnKey(c.Message);
        EXPECT_EQ(d.RecordNum->GetValue(), c.Shown) << std::hex << c.Message;
    }
    EXPECT_EQ(d.PlayNum->GetValue(), 95);
    // Escape stores nothing and ends with Abort.
    QTest::keyClick(d.RecordNum, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(d.ModalResult(), plat::mrAbort);
    // The field shows 48 by now, but the setting still holds the 70 from the start.
    EXPECT_EQ(MainSettings->GetInteger(7082, -1), 70);
}

TEST_F(SetupDialogs, EnterStoresTheStepKeys)
{
    TStepDlg d;
    show(d);
    d.ForwardNum->setFocus();
    QApplication::processEvents();
    // Status 0x90, key 0x3C, which is 60, and velocity 0x7F.
    d.LearnKey(0x7F3C90);
    QTest::keyClick(d.ForwardNum, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(d.ModalResult(), plat::mrOk);
    EXPECT_EQ(MainSettings->GetInteger(7083, -1), 60);
    // Enter also writes a field nobody touched, with its default of 95; had it not been stored,
    // the -1 would come back.
    EXPECT_EQ(MainSettings->GetInteger(7080, -1), 95);
}

// ---------------------------------------------------------------- copy step

TEST_F(SetupDialogs, CopyStepOpensOnTheStoredStepAtNinetySixTicks)
{
    // The resolution is a global shared with other tests, so it is saved here and put back at the
    // end.
    const std::uint16_t before = TickerRes.Ppq;
    TickerRes.SetResolution(96);
    // At 96 ticks a quarter, 384 is four quarters and opens on row 0, and 48 is half a quarter and
    // opens on row 3. The small values 5 and 1 must find a row as well.
    for (const auto& [stored, row] : {std::pair{48, 3}, std::pair{5, 6}, std::pair{384, 0}, std::pair{1, 9}}) {
        TCopyInc steps;
        steps.SetStep(stored);
        show(steps);
        EXPECT_EQ(steps.CopyIncBox->currentRow(), row) << stored;
    }
    EXPECT_EQ(TCopyInc::StepOf(3), 48);
    // A failed EXPECT does not leave the test, so this line is reached after a mismatch too.
    TickerRes.SetResolution(before);
}

} // namespace test_setup_dialogs
} // namespace
