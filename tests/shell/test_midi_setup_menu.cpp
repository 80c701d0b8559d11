// The MIDI Setup menu of the main window: each item opens its dialog, OK
// stores what the dialog set and tells the engine; the open input dialog's
// lamp follows the engine's activity notices and the idle tick; the open
// step-key dialog learns from incoming messages, and the posting of
// incoming messages is left as it was found.
#include "main_window_fixture.h"

#include "model/u_Device.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"

#include <filesystem>

#include <QAction>
#include <QTimer>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_scl.h"
#include "midi_setup/D_MTCSetup.h"
#include "midi_setup/D_Metronom.h"
#include "midi_setup/D_MidiIn.h"
#include "midi_setup/D_MidiThru.h"
#include "midi_setup/D_RecQuantise.h"
#include "midi_setup/D_StepDlg.h"
#include "platform/plat_Message.h"
#include "sonarch/snr_Types.h"

namespace {
namespace test_midi_setup_menu {

class MidiSetupMenu : public MainWindowTest {
protected:
    // The step run on the dialog once it is up (then OK unless it ended it).
    std::function<void(plat::Form&)> onUp;
    int opened = 0;
    void SetUp() override
    {
        MainWindowTest::SetUp();
        orv->OnDialog = [this](plat::Form& f) {
            ++opened;
            QTimer::singleShot(0, &f, [this, &f] {
                if (onUp)
                    onUp(f);
                if (f.isVisible() && f.ModalResult() == plat::mrNone)
                    okOf(f);
            });
        };
    }
    // OK as the user clicks it: the first button with result OK.
    static void okOf(plat::Form& f)
    {
        for (auto* b : f.findChildren<TQx_BitBttn*>())
            if (b->ModalResult == plat::mrOk) {
                b->Click();
                return;
            }
    }
    // The window's posted messages, delivered now (as the event loop would).
    void deliver() { QCoreApplication::sendPostedEvents(orv.get(), plat::MessageEvent::eventType()); }
    static std::uint32_t packed(int status, int d1, int d2) { return std::uint32_t(status | d1 << 8 | d2 << 16); }
};

TEST_F(MidiSetupMenu, TheItemsStandUnderTheirNames)
{
    for (const char* name : {"MIDIIn", "MIDIThru", "MIDIThruInstument", "StepRecording", "SetupMTC", "Metronom"})
        ASSERT_NE(orv->Action(name), nullptr) << name;
    EXPECT_EQ(orv->ItemCaption("MIDIIn"), "MIDI In...");
    EXPECT_TRUE(orv->Action("MIDIThru")->isCheckable());
    EXPECT_TRUE(orv->Action("MIDIThru")->isChecked());
    ASSERT_NE(orv->ThruInstr(), nullptr);
    EXPECT_EQ(ThruInstrument, orv->ThruInstr());
}

TEST_F(MidiSetupMenu, MetronomeOkStoresItsSettings)
{
    onUp = [](plat::Form& f) {
        auto& d = dynamic_cast<TMetronomDlg&>(f);
        d.NextBeatSpin->SetValue(80);
        d.nBarsSpin->SetValue(3);
    };
    orv->Action("Metronom")->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(MainSettings->GetInteger(7035, -1), 80);
    EXPECT_EQ(MainSettings->GetInteger(7036, -1), 3);
    EXPECT_EQ(MainSettings->GetString(7032, ""), "Side Stick");
    EXPECT_EQ(orv->Metronome()->NextBeatVelocity, 80);
}

TEST_F(MidiSetupMenu, TimeCodeOkStoresTheFormatAndHandsItOver)
{
    onUp = [](plat::Form& f) { dynamic_cast<TMidiTimeCodeDlg&>(f).MTC25Frame->SetChecked(true); };
    link.Calls.clear();
    orv->Action("SetupMTC")->trigger();
    EXPECT_EQ(MainSettings->GetInteger(7017, -1), 1);
    // Without ports the default names are stored.
    EXPECT_EQ(MainSettings->GetString(7019, ""), DefaultInDeviceName);
    EXPECT_EQ(MainSettings->GetString(7018, ""), DefaultOutDeviceName);
    EXPECT_EQ(std::count(link.Calls.begin(), link.Calls.end(), "69 1 0 0"), 1);
}

TEST_F(MidiSetupMenu, ThruDialogSwitchesThruAsItSays)
{
    onUp = [](plat::Form& f) { dynamic_cast<TMidiThruDlg&>(f).ThruActivCheck->SetChecked(false); };
    link.ThruSwitches.clear();
    const int handOvers = link.LibraryHandOvers;
    orv->Action("MIDIThruInstument")->trigger();
    EXPECT_FALSE(orv->ThruInstr()->Active);
    EXPECT_FALSE(orv->Action("MIDIThru")->isChecked());
    EXPECT_EQ(link.ThruSwitches, std::vector<bool>{false});
    EXPECT_GT(link.LibraryHandOvers, handOvers);
    EXPECT_FALSE(MainSettings->GetBoolean(7045, true));
    // The item alone switches it back on.
    orv->Action("MIDIThru")->trigger();
    EXPECT_TRUE(orv->ThruInstr()->Active);
    EXPECT_EQ(link.ThruSwitches.back(), true);
    EXPECT_TRUE(MainSettings->GetBoolean(7045, false));
}

TEST_F(MidiSetupMenu, ThruCancelLeavesTheThruInstrument)
{
    onUp = [](plat::Form& f) {
        auto& d = dynamic_cast<TMidiThruDlg&>(f);
        d.ThruActivCheck->SetChecked(false);
        d.VolScroller->SetValue(25);
        f.SetModalResult(plat::mrCancel);
    };
    link.ThruSwitches.clear();
    const std::uint8_t volume = orv->ThruInstr()->Volume;
    orv->Action("MIDIThruInstument")->trigger();
    EXPECT_TRUE(orv->ThruInstr()->Active);
    EXPECT_EQ(orv->ThruInstr()->Volume, volume);
    EXPECT_TRUE(orv->Action("MIDIThru")->isChecked());
    EXPECT_TRUE(link.ThruSwitches.empty());
}

TEST_F(MidiSetupMenu, InputOkPutsTheEditedDeviceInPlaceAndSavesTheLibrary)
{
    onUp = [](plat::Form& f) { dynamic_cast<TMidiInDlg&>(f).ThruNoteCheckBox->SetChecked(false); };
    TInstrLib& lib = *orv->Library();
    const TInDevice* before = lib.GetDefaultInDevice();
    ASSERT_NE(before, nullptr);
    orv->Action("MIDIIn")->trigger();
    const TInDevice* now = lib.GetDefaultInDevice();
    ASSERT_NE(now, nullptr);
    EXPECT_FALSE(now->ThruSet.has(144));
    EXPECT_TRUE(now->ThruSet.has(176));
    EXPECT_EQ(link.ThruFilterSet, now->ThruSet);
    EXPECT_EQ(link.RecordFilterSet, now->InSet);
    EXPECT_TRUE(std::filesystem::exists(lib.LibName)) << lib.LibName;
}

// Activity notices (99 with code 111) light the open dialog's lamp; each
// idle tick of the main timer lowers it.
TEST_F(MidiSetupMenu, TheOpenInputDialogsLampFollowsActivityAndTheIdleTick)
{
    int lit = -1, decayed = -1;
    onUp = [&](plat::Form& f) {
        auto& d = dynamic_cast<TMidiInDlg&>(f);
        plat::postMessage(orv.get(), snr::kNotifyMessage, 111, 0);
        deliver();
        lit = d.LEDComponent->Level();
        orv->TimerTimer();
        decayed = d.LEDComponent->Level();
        f.SetModalResult(plat::mrCancel);
    };
    orv->Action("MIDIIn")->trigger();
    EXPECT_GT(lit, 0);
    EXPECT_EQ(decayed, lit - 10);
    // Closed, the notice reaches no lamp.
    plat::postMessage(orv.get(), snr::kNotifyMessage, 111, 0);
    deliver();
}

TEST_F(MidiSetupMenu, TheStepKeyDialogLearnsIncomingKeysAndThePostingIsRestored)
{
    for (const bool forwarding : {true, false}) {
        MainSettings->SetInteger(7082, 91);
        link.SetInputForwarding(forwarding);
        link.Calls.clear();
        onUp = [this](plat::Form& f) {
            auto& d = dynamic_cast<TStepDlg&>(f);
            d.RecordNum->setFocus();
            QApplication::processEvents();
            // A controller with two data bytes, then a struck key.
            plat::postMessage(orv.get(), snr::kInputMessage, 0, std::intptr_t(packed(0xB0, 7, 100)));
            deliver();
            EXPECT_EQ(d.RecordNum->GetValue(), 91);
            plat::postMessage(orv.get(), snr::kInputMessage, 0, std::intptr_t(packed(0x90, 60, 80)));
            deliver();
            EXPECT_EQ(d.RecordNum->GetValue(), 60);
        };
        orv->Action("StepRecording")->trigger();
        EXPECT_EQ(MainSettings->GetInteger(7082, -1), 60);
        // Entry 6 (record) now answers key 60.
        EXPECT_EQ(orv->RemoteCommands()->FindEntry(packed(0x90, 60, 1)), 6);
        EXPECT_EQ(link.Forwarding, forwarding);
        ASSERT_FALSE(link.Calls.empty());
        EXPECT_EQ(link.Calls.front(), "65 1");
    }
}

TEST_F(MidiSetupMenu, CancelledStepKeysLeaveTheTableWithTheStoredKeys)
{
    onUp = [this](plat::Form& f) {
        auto& d = dynamic_cast<TStepDlg&>(f);
        d.PlayNum->setFocus();
        QApplication::processEvents();
        plat::postMessage(orv.get(), snr::kInputMessage, 0, std::intptr_t(packed(0x90, 50, 80)));
        deliver();
        f.SetModalResult(plat::mrAbort);
    };
    orv->Action("StepRecording")->trigger();
    EXPECT_EQ(MainSettings->GetInteger(7080, 95), 95);
    EXPECT_EQ(orv->RemoteCommands()->FindEntry(packed(0x90, 95, 1)), 4);
    EXPECT_NE(orv->RemoteCommands()->FindEntry(packed(0x90, 50, 1)), 4);
}

// A stored step key outside a byte gives its entry the default key; the
// other entries keep theirs, and the two catch-all entries stand.
TEST_F(MidiSetupMenu, AStepKeyOutsideAByteTakesTheEntrysDefault)
{
    struct Case {
        int Setting, Stored, Key, Entry;
    };
    for (const Case c : {Case{7080, 300, 95, 4}, Case{7082, -5, 91, 6}, Case{7084, 60, 60, 0}}) {
        MainSettings->SetInteger(c.Setting, c.Stored);
        orv->FormClose();
        orv.reset();
        makeWindow();
        EXPECT_EQ(orv->RemoteCommands()->FindEntry(packed(0x90, c.Key, 1)), c.Entry) << c.Setting;
        EXPECT_EQ(orv->RemoteCommands()->FindEntry(packed(0x90, 95, 100)), 4);
        EXPECT_EQ(orv->RemoteCommands()->FindEntry(packed(0x80, 33, 0)), 8);
        // A note-on without velocity is a note-off.
        EXPECT_EQ(orv->RemoteCommands()->FindEntry(packed(0x90, 95, 0)), 8);
        MainSettings->SetInteger(c.Setting, c.Stored == 60 ? 92 : c.Key);
    }
}

// The start hands the engine the resolution, the library, the forwarding
// filter and the forwarding, then opens the ports once (no device sends
// SysEx at start) and switches thru as the thru instrument says. A first
// start (a fresh settings file) runs the set-up once more before its
// dialog, so that the test keyboard sounds: the start's own set-up is the
// last one.
TEST_F(MidiSetupMenu, TheStartRunsTheSetUpOrdinalsInOrder)
{
    const songtest::Log once{"4", "61", "102", "65 1", "1", "61", "62 1"};
    ASSERT_GE(link.Setup.size(), once.size());
    EXPECT_EQ(songtest::Log(link.Setup.end() - static_cast<std::ptrdiff_t>(once.size()), link.Setup.end()), once);
    EXPECT_EQ(link.Setup.size() % once.size(), 0u);
    EXPECT_EQ(link.ForwardFilterSet, TStatusSet::channelMessages());
    EXPECT_TRUE(link.Forwarding);
    EXPECT_EQ(orv->ShownTempo(), 120);
}

// The three time-code items: one checked; a running time code that cannot
// be stopped leaves the marks.
TEST_F(MidiSetupMenu, TheTimeCodeMarksFollowWhetherItRuns)
{
    auto marks = [this] {
        return std::string(orv->Action("MTCReceive")->isChecked() ? "R" : "") +
               (orv->Action("MTCSend")->isChecked() ? "S" : "") + (orv->Action("MTCStop")->isChecked() ? "O" : "");
    };
    EXPECT_EQ(marks(), "O");
    link.Calls.clear();
    orv->Action("MTCReceive")->trigger();
    EXPECT_EQ(marks(), "R");
    orv->Action("MTCSend")->trigger();
    EXPECT_EQ(marks(), "S");
    EXPECT_EQ(link.Calls, (songtest::Log{"71", "72", "70"}));
    link.TimeCode = true;
    link.StopTakes = false;
    orv->Action("MTCReceive")->trigger();
    EXPECT_EQ(marks(), "S");
    orv->Action("MTCStop")->trigger();
    EXPECT_EQ(marks(), "O");
    link.StopTakes = true;
    orv->Action("MTCReceive")->trigger();
    EXPECT_EQ(marks(), "R");
    EXPECT_TRUE(link.TimeCode);
}

TEST_F(MidiSetupMenu, UpdateFlagsAreStoredAndTheRecordingSettingsOfferTheirChannels)
{
    struct Row {
        const char* Item;
        int Setting;
    };
    for (const Row r : {Row{"Volumenaktualisieren", 7010}, Row{"Ctrlaktualisieren", 7012}, Row{"Tempoaktualisieren", 7011}}) {
        EXPECT_TRUE(orv->Action(r.Item)->isChecked()) << r.Item;
        orv->Action(r.Item)->trigger();
        EXPECT_FALSE(MainSettings->GetBoolean(r.Setting, true)) << r.Item;
        orv->Action(r.Item)->trigger();
        EXPECT_TRUE(MainSettings->GetBoolean(r.Setting, false)) << r.Item;
    }
    std::string abort;
    onUp = [&abort](plat::Form& f) { abort = dynamic_cast<TRecQuantiseDlg&>(f).DeleteBtn->Caption(); };
    orv->Action("RecordingEinstellungen")->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(abort, "Abort");
}

} // namespace test_midi_setup_menu
} // namespace
