// The event dialog's pages that list what the track's output device holds:
// SysEx entries (loaded and saved), controllers by their definitions,
// program changes resolved to an instrument; data too long for the hex
// editor; the chord grip choice and the key preview.

// The model's headers before Qt's.
#include "model/u_Counter.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_MidiMsg.h"
#include "model/u_TaktArt.h"
#include "song/u_TapeO.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Guit.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/D_Device_Wahl.h"
#include "midi_setup/D_EventNotendaten.h"
#include "midi_setup/F_HexUnit.h"
#include "tests/support/modal_steps.h"

namespace {
namespace test_event_dialog_device {

// With 96 ticks to the quarter, a 4/4 bar is 384 ticks. The edit calls mostly pass Q as the
// position and 10 * Bar = 3840 as the end of the range.
constexpr std::int32_t Q = 96, Bar = 4 * Q;
using Bytes = std::vector<std::uint8_t>;

// "Synth" (track 2's device) with a piano family, SysEx entries and
// controllers of every type; "Other" without SysEx entries of its own.
class EventDialogDevice : public ::testing::Test {
protected:
    // Builds the devices completely before they move into the library, then ties the song to that
    // library, because the dialog finds a track's device by name through the song.
    void SetUp() override
    {
        // The settings are a global object. A new one on a path below /nonexistent keeps a user's
        // stored values out of the test, and TearDown drops it again.
        MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
        auto synth = std::make_unique<TOutDevice>("Synth", 0, devtype::GeneralMidi, false);
        TInstrFamily* piano = synth->AddFamily("Piano", 1, famkind::Instruments).Family;
        piano->FamEntries->Add(std::make_unique<TInstrument>("Grand", 0, 0, 0, 100));
        // Bank 2 * 128 + 1 = 257 is the number that bank select values 2 and 1 combine to; the
        // program change test relies on it.
        piano->FamEntries->Add(std::make_unique<TInstrument>("Strings", 48, 0, 2 * 128 + 1, 100));
        (void)synth->AddSysex("Reset", "F0 7E 7F 09 01 F7");
        // F0, 300 groups of 11 and the closing F7 make 302 bytes, which is more than the hex
        // editor takes. Being added second, the entry is row 1 of the SysEx list.
        std::string big = "F0";
        for (int i = 0; i < 300; ++i)
            big += " 11";
        (void)synth->AddSysex("Bulk", big + " F7");
        // Adds the entry first and then fills in its definition. The rpn value packs two
        // controller numbers into 16 bits, the first in the high byte and the second in the low
        // byte.
        const auto ctrl = [&](const char* name, int nr, int type, int range, int rpn) {
            auto* c = static_cast<TController*>(synth->AddController(name).Entry);
            c->CtrlNr = static_cast<std::uint8_t>(nr);
            c->CtrlType = static_cast<std::uint8_t>(type);
            c->CtrlRange = static_cast<std::uint8_t>(range);
            c->CtrlRPN = static_cast<std::uint16_t>(rpn);
        };
        // Packed as 1 and 33. Range 2 puts both halves on one scroller up to 16383.
        ctrl("Mod14", 1, 2, 2, (1 << 8) | 33);
        // The same type as Mod14 but range 3, which gives two separate scrollers for controllers 2
        // and 34.
        ctrl("ModPair", 2, 2, 3, (2 << 8) | 34);
        // Defined under number 100, yet the packed pair starts with 101, so GetController is
        // expected to return 101 first and 100 second.
        ctrl("Bend range", 100, 3, 1, (101 << 8) | 100);
        ctrl("Cutoff", 99, 4, 1, (99 << 8) | 98);
        // Range 0 has no value to set, so neither scroller is shown for it.
        ctrl("AllOff", 123, 6, 0, 0);
        auto other = std::make_unique<TOutDevice>("Other", 0, devtype::GeneralMidi, false);
        // AddDevice is given a named std::unique_ptr<TDevice>, so the devices first move into
        // variables of the base type. Synth goes in first, which makes it row 0 of the device
        // chooser and Other row 1.
        std::unique_ptr<TDevice> a = std::move(synth), b = std::move(other);
        lib.AddDevice(a);
        lib.AddDevice(b);
        // The track names its device by text, so these names must match the entries added above.
        song.Track(2).Instrument = std::make_unique<TInstrDef>("Synth", "Piano", "Grand");
        song.PlayParams.Library = &lib;
    }
    void TearDown() override { MainSettings.reset(); }
    // The lookup result is dereferenced unchecked, so pass just the names that SetUp adds. It
    // returns a reference to the library's own object, which lets tests compare device addresses.
    TOutDevice& device(const char* name) { return *lib.FindOutDevice(name).Device; }
    // Declared before the song and therefore destroyed after it, since the song's PlayParams keeps
    // a plain pointer to this library.
    TInstrLib lib{"lib", 3};
    TTapeSong song{"song"};
    const TTaktArtListe meter{MakeMeterStyle(4, 4), Q};
};

TEST_F(EventDialogDevice, TheSysexListLoadsEntriesAndRefusesOnesTooLong)
{
    TEventDlg d;
    // Without a message to edit, the editor starts with the bare frame F0 F7.
    d.EditSysex(meter, 0, nullptr, Q, 2, &song, 10 * Bar);
    EXPECT_EQ(d.HexForm->Bytes(), Bytes({0xF0, 0xF7}));
    ASSERT_EQ(d.SysexListBox->count(), 2);
    EXPECT_EQ(d.SysexListBox->item(0)->text(), "Reset\"F0 7E 7F 09 01 F7\"");
    d.SysexListDoubleClick(0);
    EXPECT_EQ(d.HexForm->Bytes(), Bytes({0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
    // The 302-byte entry is refused with the warning; the editor keeps its
    // message.
    int warned = 0;
    // Set up before the double click, because the warning is modal and holds up that call until
    // the step presses OK.
    modal_steps::WhenActiveModal([](QWidget* w) { return w == CurrentMessageDlg; }, [&](QWidget*) {
        ++warned;
        EXPECT_EQ(CurrentMessageDlg->Caption(), GetLangTextE(12150));
        CurrentMessageDlg->OKBtn->click();
    });
    d.SysexListDoubleClick(1);
    EXPECT_EQ(warned, 1);
    EXPECT_EQ(d.HexForm->Bytes(), Bytes({0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
    const auto event = d.GetSysexEvent();
    EXPECT_EQ(event->Message->ToText(), "F0 7E 7F 09 01 F7");
    // Without a track: the default output device's entries; unresolved
    // track or no song: none.
    lib.SetDefaultOutDevice(&device("Other"));
    // Other has no SysEx entries, so the two rows left from the call for track 2 must be gone.
    d.EditSysex(meter, 0, nullptr, Q, -1, &song, 10 * Bar);
    EXPECT_EQ(d.SysexListBox->count(), 0);
    d.EditSysex(meter, 0, nullptr, Q, 5, &song, 10 * Bar);
    EXPECT_EQ(d.SysexListBox->count(), 0);
    d.EditSysex(meter, 0, nullptr, Q, 2, nullptr, 10 * Bar);
    EXPECT_EQ(d.SysexListBox->count(), 0);
}

TEST_F(EventDialogDevice, AMessageTooLongForTheEditorIsKeptAsItWas)
{
    // 300 bytes including the F0 and F7 frame, again beyond what the editor accepts.
    Bytes big(300, 0x22);
    big.front() = 0xF0;
    big.back() = 0xF7;
    const TSysexMsg message(big.data(), static_cast<std::uint16_t>(big.size()));
    TEventDlg d;
    d.EditSysex(meter, 0, &message, Q, 2, &song, 10 * Bar);
    EXPECT_TRUE(d.HoldsLongData());
    EXPECT_FALSE(d.HexForm->isEnabled());
    int warned = 0;
    // The warning appears during ShowModal without a click in the dialog. The second step waits
    // until CurrentMessageDlg is null again, so OK reaches the dialog itself and not a window
    // still blocked by the message.
    modal_steps::WhenActiveModal([](QWidget* w) { return w == CurrentMessageDlg; }, [&](QWidget*) {
        ++warned;
        EXPECT_EQ(CurrentMessageDlg->Text1->text().toStdString(), GetLangTextE(15201));
        CurrentMessageDlg->OKBtn->click();
        modal_steps::WhenActiveModal([&d](QWidget* w) { return w == &d && !CurrentMessageDlg; },
                                     [&d](QWidget*) { d.OkBtn->click(); });
    });
    EXPECT_EQ(d.ShowModal(), plat::mrOk);
    EXPECT_EQ(warned, 1);
    const auto event = d.GetSysexEvent();
    // With the editor disabled, the event has to come from the original message; the comparison
    // covers the full 300 bytes.
    EXPECT_EQ(event->Message->Data, big); // never "ToBig>"
    // A meta event's long text alike.
    const std::string lyric(260, 'a');
    // 260 characters are too long as well, so the limit applies to the data of meta events and not
    // just to SysEx.
    const TMetaStrCounter meta(0, static_cast<std::int32_t>(lyric.size()),
                               reinterpret_cast<const std::uint8_t*>(lyric.data()), 5);
    d.EditMetaEvent(meter, 0, meta, &song, 10 * Bar);
    EXPECT_TRUE(d.HoldsLongData());
    EXPECT_EQ(d.GetMetaEvent()->GetText(), lyric);
    // A short one again is edited in the editor.
    d.EditSysex(meter, 0, nullptr, Q, 2, &song, 10 * Bar);
    // The same dialog object is filled repeatedly, so the long-data state of the previous call has
    // to be cleared by the next one.
    EXPECT_FALSE(d.HoldsLongData());
    EXPECT_TRUE(d.HexForm->isEnabled());
}

TEST_F(EventDialogDevice, TheMessageIsSavedToTheChosenDevice)
{
    TEventDlg d;
    // The chooser opened by SaveSysexClick offers the devices of this library, so it is set before
    // the first save.
    d.Library = &lib;
    d.EditSysex(meter, 0, nullptr, Q, 2, &song, 10 * Bar);
    // The closing F7 is left out on purpose: the saved entry is expected to read F0 43 10 F7.
    ASSERT_TRUE(d.HexForm->SetBytes({0xF0, 0x43, 0x10}));
    // Arranges the answer to the chooser and then starts the save. A negative row leaves the
    // preselected device alone. The step refers to this lambda's parameters, so it has to run
    // while SaveSysexClick is still waiting for the chooser.
    const auto save = [&](const char* name, int row, bool checkPreselection) {
        modal_steps::WhenActiveModal([](QWidget* w) { return dynamic_cast<TDeviceWahl*>(w) != nullptr; },
                                     [&](QWidget* w) {
                                         auto& c = *dynamic_cast<TDeviceWahl*>(w);
                                         if (checkPreselection) {
                                             EXPECT_EQ(c.DeviceListBox->count(), 2);
                                             // Track 2 plays on Synth, so the chooser must open
                                             // with that device already selected.
                                             EXPECT_EQ(c.DeviceListBox->currentRow(), 0);
                                             EXPECT_EQ(c.Device, &device("Synth"));
                                         }
                                         c.Sysexname->setText(name);
                                         if (row >= 0)
                                             c.DeviceListBoxClick(row);
                                         c.OKBtn->click();
                                     });
        d.SaveSysexClick();
    };
    // Into the track's own device: listed at once, closed with F7.
    save("Mine", -1, true);
    ASSERT_EQ(d.SysexListBox->count(), 3);
    EXPECT_EQ(d.SysexListBox->item(2)->text(), "Mine\"F0 43 10 F7\"");
    // Into the other device: not listed here.
    save("Theirs", 1, false);
    // The count stays at 3 because this list shows the track's device, while the entry went to
    // Other, as the next check confirms.
    EXPECT_EQ(d.SysexListBox->count(), 3);
    ASSERT_EQ(device("Other").GetNthFamilyOfKind(0, famkind::Sysex)->FamEntries->Count(), 1);
    // A name the device has is refused with a message.
    int warned = 0;
    // Two steps are now waiting, this one for the message and the one in save for the chooser.
    // Each tests for its own window, so the order of setting them up does not matter.
    modal_steps::WhenActiveModal([](QWidget* w) { return w == CurrentMessageDlg; }, [&](QWidget*) {
        ++warned;
        EXPECT_EQ(CurrentMessageDlg->Text1->text().toStdString(), GetLangTextE(15202));
        CurrentMessageDlg->OKBtn->click();
    });
    save("Mine", -1, false);
    EXPECT_EQ(warned, 1);
    EXPECT_EQ(d.SysexListBox->count(), 3);
}

TEST_F(EventDialogDevice, APreselectedDeviceNotListedStoresThereWithoutAClick)
{
    // This device stays out of the library: the local pointer owns it, and the chooser gets just
    // its address. It must outlive the chooser, which the order of declaration ensures.
    auto other = std::make_unique<TOutDevice>("Wave", 0, 3, true); // not a MIDI port device
    TOutDevice* wave = other.get();
    wave->AddSysexFamily();
    TDeviceWahl c(nullptr, lib);
    // Set before show, so that the chooser has to look for a row for it. It finds none, and must
    // still keep the device instead of falling back to another.
    c.Device = wave;
    c.show();
    EXPECT_EQ(c.DeviceListBox->currentRow(), -1);
    EXPECT_EQ(c.Device, wave);
    // Unlike the missing row at the start, a click outside the rows clears the choice.
    c.DeviceListBoxClick(7); // outside the rows
    EXPECT_EQ(c.Device, nullptr);
    // The rows: device picture, name, port prefix, drawn on the form colour.
    c.DeviceListBoxClick(1);
    EXPECT_EQ(c.Device, &device("Other"));
    const QImage shot = c.DeviceListBox->viewport()->grab().toImage();
    // The sampled point has to miss the picture and the text, so that it shows the ground of the
    // row.
    EXPECT_EQ(shot.pixelColor(250, 10), QColor(0xE0, 0xDE, 0xD8));
}

TEST_F(EventDialogDevice, ControllersAreLaidOutByTheirDefinition)
{
    TEventDlg d;
    struct Case {
        int Nr, Value;
        bool First, Second;
        const char* Label1;
        int Controller, Value1, Value2, Controller2;
    };
    // Mod14 splits its value into 7-bit halves: 300 = 2 * 128 + 44 gives 2 and 44, and 16383 gives
    // 127 and 127. A pair on two scrollers starts with the same value in both, as 90 does.
    // Controller 7 has no definition and gets one scroller; -1 means that there is no second
    // controller.
    for (const Case c : {Case{1, 16383, true, false, "MSB/LSB:", 1, 127, 127, 33},
                         Case{1, 300, true, false, "MSB/LSB:", 1, 2, 44, 33},
                         Case{2, 90, true, true, "MSB:", 2, 90, 90, 34},
                         Case{100, 5, true, true, "RPN MSB:", 101, 5, 5, 100},
                         Case{99, 6, true, true, "NRPN MSB:", 99, 6, 6, 98},
                         Case{123, 0, false, false, "MSB:", 123, 0, 0, -1},
                         Case{7, 100, true, false, "MSB:", 7, 100, 0, -1}}) {
        d.EditController(meter, 0, c.Value, c.Nr, false, 2, &song, Q, 10 * Bar);
        EXPECT_EQ(d.CtrlScroller1->isVisibleTo(&d), c.First) << c.Nr;
        EXPECT_EQ(d.CtrlScroller2->isVisibleTo(&d), c.Second) << c.Nr;
        // A hidden scroller's label is not compared, so AllOff's label text in the table goes
        // unchecked.
        if (c.First) {
            EXPECT_EQ(d.CtrlLabel1->text().toStdString(), c.Label1) << c.Nr;
        }
        std::int32_t tick = 0;
        int controller = 0, v1 = 0, v2 = 0, controller2 = 0;
        d.GetController(tick, controller, v1, v2, controller2);
        EXPECT_EQ(std::vector<int>({controller, v1, v2, controller2}),
                  std::vector<int>({c.Controller, c.Value1, c.Value2, c.Controller2}))
            << c.Nr;
    }
    // The list holds the device's controllers; the name label by number.
    d.EditController(meter, 0, 64, 100, true, 2, &song, Q, 10 * Bar);
    // The controller is edited alone here, so the list shows its definition but does not let the
    // user change it.
    EXPECT_FALSE(d.CtrlListBox->isEnabled());
    EXPECT_EQ(d.CtrlNameLabel->text(), "Bend range Nr:100");
    EXPECT_EQ(d.CtrlListBox->item(d.CtrlListBox->currentRow())->text(), "Bend range");
    d.ResetControllerLsb();
    EXPECT_FALSE(d.CtrlScroller2->isVisibleTo(&d));
    // A number the device has no definition of: shown and returned as is.
    d.EditController(meter, 0, 64, 11, false, 2, &song, Q, 10 * Bar);
    EXPECT_EQ(d.CtrlNameLabel->text(), "Controller Nr:11");
    EXPECT_EQ(d.ControllerDefinition(), nullptr);
    std::int32_t tick = 0;
    int controller = 0, v1 = 0, v2 = 0, controller2 = 0;
    d.GetController(tick, controller, v1, v2, controller2);
    EXPECT_EQ(std::vector<int>({controller, v1, controller2}), std::vector<int>({11, 64, -1}));
    // A click takes the definition with the value 0.
    const int row = d.CtrlListBox->findItems("Mod14", Qt::MatchExactly).front()->listWidget()->row(
        d.CtrlListBox->findItems("Mod14", Qt::MatchExactly).front());
    d.ControllerListClick(row);
    // The limit must grow to 14 bits with the definition, and the 64 from the previous controller
    // must not be carried over.
    EXPECT_EQ(d.CtrlScroller1->MaxValue, 16383);
    EXPECT_EQ(d.CtrlScroller1->GetValue(), 0);
    EXPECT_EQ(d.CtrlNameLabel->text(), "Mod14 Nr:1");
}

TEST_F(EventDialogDevice, AProgramChangeIsResolvedToItsInstrument)
{
    TEventDlg d;
    // Status 176 is a control change on the first channel; controllers 0 and 32 are the bank
    // select pair. Together they give 2 * 128 + 1 = 257, the bank of Strings.
    TMidiMsg msb(176, 0, 2), lsb(176, 32, 1);
    d.EditProgramChange(meter, 0, &msb, &lsb, 48, "Synth", 2, &song, Q, 10 * Bar);
    EXPECT_EQ(d.ProgramFound(), 1);
    EXPECT_EQ(d.InstrumentLabel->text(), "Strings");
    EXPECT_EQ(d.DeviceEdit->text(), "Synth");
    std::int32_t tick = 0;
    int program = 0, bank = 0, mode = 0;
    d.GetProgramChange(tick, program, bank, mode);
    // For a program that is found, the mode is the bank select range of its device instead of the
    // fixed 3.
    EXPECT_EQ(std::vector<int>({program, bank, mode}),
              std::vector<int>({48, 2 * 128 + 1, device("Synth").GetBankSelectRange()}));
    // Not in the device: no name, the given program, bank 0, mode 3.
    d.EditProgramChange(meter, 0, nullptr, nullptr, 77, "Synth", 2, &song, Q, 10 * Bar);
    EXPECT_EQ(d.ProgramFound(), 0);
    EXPECT_EQ(d.InstrumentLabel->text(), "");
    d.GetProgramChange(tick, program, bank, mode);
    EXPECT_EQ(std::vector<int>({program, bank, mode}), std::vector<int>({77, 0, 3}));
}

TEST_F(EventDialogDevice, TheGripIsChosenAndTheKeyPreviewFollowsTheScroller)
{
    TEventDlg::ChooseGrip = [](QWidget*, const std::string& chord, std::string& grip) {
        EXPECT_EQ(chord, "Am");
        grip = "x02210";
        return true;
    };
    TEventDlg d;
    d.EditChord(meter, 0, "Am", Q, 10 * Bar);
    EXPECT_TRUE(d.GripChangeBtn->isEnabled());
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // Counts the pure white pixels of the picture as drawn at the moment of the call, so it can be
    // compared before and after the choice.
    const auto whitePixels = [&d] {
        const QImage img = d.GripPicture->grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixelColor(x, y) == Qt::white;
        return n;
    };
    EXPECT_EQ(whitePixels(), 0); // no grip: the face colour
    d.GripChangeBtn->click();
    EXPECT_EQ(d.GripName(), "x02210");
    // A lower bound is enough to show that a grip was drawn, without tying the test to the exact
    // size of the picture.
    EXPECT_GT(whitePixels(), 100);
    std::string text;
    std::int32_t tick = 0;
    d.GetChordWithGrip(text, tick);
    EXPECT_EQ(text, "Am@x02210");
    // The hook would outlive this dialog, and its lambda expects the chord Am, so it is taken out
    // again.
    TEventDlg::ChooseGrip = nullptr;

    d.EditKeySignature(meter, 0, 0, 0, 10 * Bar);
    const QImage plain = d.KeyTuneGroup->grab().toImage();
    d.KeyScroller->SetValue(4);
    // Calls the handler directly with the scroller as its sender, as if the user had moved it, so
    // that the preview is up to date before the second picture is taken.
    d.KeyScroller->LEDValueChanged(d.KeyScroller);
    EXPECT_NE(d.KeyTuneGroup->grab().toImage(), plain);
    EXPECT_EQ(d.GetKeySignature(), 4);
}

} // namespace test_event_dialog_device
} // namespace
