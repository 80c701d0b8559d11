// The output device library: the device text lists, the ".dev" files, the
// name dialog, the new device wizard, the device list dialog and the device
// editor with its pages.

#include "model/u_Device.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/D_LibInstrName.h"
#include "midi_setup/D_LibWiz.h"
#include "midi_setup/D_MIDIOutChange.h"
#include "midi_setup/D_MidiOut.h"
#include "midi_setup/u_DevTextList.h"
#include "tests/model/instr_test_support.h"
#include "tests/support/modal_steps.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_device_library {

std::string readAll(const std::string& path)
{
    // Binary mode hands over carriage returns as stored, which the byte comparisons and the "\r\n"
    // check on the exported text rely on. A file that cannot be opened reads as an empty string.
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// A General MIDI device as the wizard makes it.
std::unique_ptr<TOutDevice> gmDevice(const std::string& name)
{
    auto d = std::make_unique<TOutDevice>(name, 0, devtype::GeneralMidi, true);
    d->AddGMInstrumentFamilies();
    d->AddGMDrumFamily();
    d->AddControllerFamily();
    d->AddSysexFamily();
    return d;
}

// A plain device: families "Keys" (Piano, Organ, Harp, Bell) and "Pads"
// (Warm); drum set "Kit" with Kick on 36; controllers; combination and wave
// families; a SysEx message "Reset" F0 41 10 F7.
std::unique_ptr<TOutDevice> plainDevice()
{
    auto d = std::make_unique<TOutDevice>("Synth", 0, devtype::Plain, false);
    // The pointer is borrowed: the family belongs to the device and is reached through the
    // result's Family member. No line here adds a controller family by name, yet tests look one up
    // on this device before an editor opens.
    TInstrFamily* keys = d->AddFamily("Keys", 1, famkind::Instruments).Family;
    for (const char* n : {"Piano", "Organ", "Harp", "Bell"})
        keys->AddEntry(n);
    d->AddFamily("Pads", 2, famkind::Instruments).Family->AddEntry("Warm");
    // The numbers after the name are patch, key, bank and volume, so 36 is the key. The set holds
    // this single sound, which lets a test see how the editor fills the other keys.
    d->AddFamily("Kit", 3, famkind::Drums)
        .Family->FamEntries->Add(std::make_unique<TInstrument>("Kick", 0, 36, 0, 0));
    d->AddFamily("Samples", 0, famkind::Waves);
    d->AddSysex("Reset", "F0 41 10 F7");
    return d;
}

std::vector<std::string> familyNames(const TOutDevice& d)
{
    // Keeps the stored order of the families, which is what the test of family moves compares
    // before and after OK.
    std::vector<std::string> out;
    for (const auto& f : *d.Families)
        out.push_back(f->FamName);
    return out;
}

// Drags the row from onto the row to of a drag-to-move list, row by row.
void dragRow(QListWidget& list, int from, int to)
{
    // A list widget takes its mouse events on the viewport, and visualItemRect answers in viewport
    // coordinates, so both the target and the points come from there.
    QWidget* vp = list.viewport();
    // Worked out anew at each call, because rows may change place or scroll while the drag is
    // under way.
    auto centre = [&](int row) { return list.visualItemRect(list.item(row)).center(); };
    QTest::mousePress(vp, Qt::LeftButton, {}, centre(from));
    // The wait keeps the event loop running, so a timer started by the press can fire before the
    // first move.
    QTest::qWait(260);
    // Steps one row at a time towards the target and includes it: from 0 to 2 the moves go to rows
    // 1 and 2, from 3 to 1 to rows 2 and 1. With from equal to to there is no move, just press and
    // release.
    for (int r = from + (to > from ? 1 : -1); r != to + (to > from ? 1 : -1); r += to > from ? 1 : -1)
        QTest::mouseMove(vp, centre(r));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, centre(to));
}

// ---------------------------------------------------------------- text lists

TEST(DeviceTextLists, LinesReadAsTheFieldsSay)
{
    // The fields of an instrument line are patch, key, bank high part, bank low part, volume and
    // flag. For Flute the bank is 1 * 128 + 5 = 133. The comment line gives no entry, so three
    // lines read as two.
    const TDevListRead instr = ReadDevList({"// Keys", "Flute=73,0,1,5,0,0;", "A=B=1,2,3,4,-5,6;"}, devtext::Instruments);
    ASSERT_TRUE(instr.Ok());
    ASSERT_EQ(instr.Entries.size(), 2U);
    const auto& flute = dynamic_cast<const TInstrument&>(*instr.Entries[0]);
    EXPECT_EQ(flute.Name, "Flute");
    EXPECT_EQ(flute.PatchNr, 73);
    EXPECT_EQ(flute.BankNr, 133);
    EXPECT_EQ(flute.Vol, 0);
    const auto& cut = dynamic_cast<const TInstrument&>(*instr.Entries[1]);
    EXPECT_EQ(cut.Name, "A") << "a name is cut at the first \"=\"";
    // The key field of this line is 2, yet the instrument gets 0; a drum line does keep its key,
    // as the export test shows with 36.
    EXPECT_EQ(cut.KeyNr, 0);
    // The volume is kept as an unsigned byte, so -5 is stored as 251 and has to be cast back to a
    // signed byte to compare.
    EXPECT_EQ(static_cast<std::int8_t>(cut.Vol), -5);

    // A controller line has the same six places with other meanings: number 6, a flag for the
    // graph editor, the RPN in two parts (0 and 6 give 6), type 2 and range 3.
    const TDevListRead ctrl = ReadDevList({"Expr=6,1,0,6,2,3;"}, devtext::Controllers);
    ASSERT_TRUE(ctrl.Ok());
    const auto& c = dynamic_cast<const TController&>(*ctrl.Entries[0]);
    EXPECT_EQ(c.CtrlNr, 6);
    EXPECT_TRUE(c.InGraphEditor());
    EXPECT_EQ(c.CtrlRPN, 6);
    EXPECT_EQ(c.CtrlType, 2);
    EXPECT_EQ(c.CtrlRange, 3);

    // Covers the number forms a field may take: an empty field is 0, leading blanks are skipped,
    // reading stops at the first character that does not fit, and "$", "0x" and a bare "x" each
    // start a hexadecimal number, so "$1F" is 1 * 16 + 15 = 31.
    struct Case {
        std::string field;
        long long value;
    } numbers[] = {{"", 0}, {"  12x", 12}, {"$1F", 31}, {"0x10", 16}, {"x0A", 10}, {"-7", -7}, {"+3", 3}};
    for (const Case& n : numbers)
        EXPECT_EQ(DevListNumber(n.field), n.value) << n.field;
}

TEST(DeviceTextLists, ExportAndImportLoseExactlyVolumesColoursAndRanges)
{
    TInstrFamily kit("Kit", famkind::Drums, 0);
    // The bank is 5 * 128 + 2 = 642, chosen so that both halves differ from zero and from each
    // other; a swap of the halves on export or import would show.
    kit.FamEntries->Add(std::make_unique<TInstrument>("Kick", 0, 36, 5 * 128 + 2, 7));
    kit.FamEntries->Add(std::make_unique<TInstrument>("Snare", 0, 38, 0, static_cast<std::uint8_t>(-3)));
    dynamic_cast<TInstrument*>(kit.FamEntries->Items(0))->Flag = 2;
    // The first line carries the family name as a comment, which the reader skips. Volumes are
    // written signed, so Snare's stored byte 253 comes out as -3.
    const TTextLines lines = DevListLines(kit);
    EXPECT_EQ(lines[0], "// Kit");
    EXPECT_EQ(lines[1], "Kick=0,36,5,2,7,2;");
    EXPECT_EQ(lines[2], "Snare=0,38,0,0,-3,0;");
    const TDevListRead back = ReadDevList(lines, devtext::Drums);
    ASSERT_TRUE(back.Ok());
    const auto& kick = dynamic_cast<const TInstrument&>(*back.Entries[0]);
    EXPECT_EQ(kick.KeyNr, 36);
    EXPECT_EQ(kick.BankNr, 5 * 128 + 2);
    // Volume 7 and flag 2 were written to the line, so their loss happens on reading, not on
    // export.
    EXPECT_EQ(kick.Vol, 0);
    EXPECT_EQ(kick.Flag, 0);

    TInstrFamily sysex("S", famkind::Sysex, 0);
    // The four bytes give four parameters, one for each byte and in the same order: index 1
    // belongs to 41 and index 2 to 7F. The changes below go to these two, leaving F0 and F7 at the
    // ends alone.
    auto msg = std::make_unique<TSysex>("GS Reset", "F0 41 7F F7");
    msg->SysexFlag = 5;
    msg->Params->Items(1)->Name = "Maker";
    msg->Params->Items(2)->Range = 6;
    msg->Params->Items(2)->IsHex = false;
    sysex.FamEntries->Add(std::move(msg));
    const TDevListRead s = ReadSysexList(SysexListLines(sysex));
    ASSERT_TRUE(s.Ok());
    ASSERT_EQ(s.Entries.size(), 1U);
    const auto& m = dynamic_cast<const TSysex&>(*s.Entries[0]);
    EXPECT_EQ(m.SysexName, "GS Reset");
    EXPECT_EQ(m.SysexData, "F0 41 7F F7");
    EXPECT_EQ(m.SysexFlag, 5);
    ASSERT_EQ(m.Params->Count(), 4);
    EXPECT_EQ(m.Params->Items(1)->Name, "Maker");
    EXPECT_EQ(m.Params->Items(2)->Range, 5) << "every range but 1 comes back as 5";
    EXPECT_FALSE(m.Params->Items(2)->IsHex);
    EXPECT_EQ(m.Params->Items(2)->Value, 0x7F);
}

TEST(DeviceTextLists, ABadLineIsReportedAndReadsNothing)
{
    const TDevListRead bank = ReadDevList({"// K", "A=1,0,0,0,0,0;", "B=1,0,256,0,0,0;"}, devtext::Instruments);
    EXPECT_FALSE(bank.Ok());
    EXPECT_EQ(bank.ErrorLine, 3);
    EXPECT_TRUE(bank.Entries.empty());
    EXPECT_EQ(ReadDevList({"C=1,0,256,0,0,0;"}, devtext::Controllers).ErrorLine, 1);
    const TDevListRead sysex = ReadSysexList({"<Sysex A>", "Msg=F0 F7", "  F0;1;+;Info;", "</Sysex>", "<Sysex B>",
                                              "  ZZ;1;+;Info;", "</Sysex>"});
    EXPECT_EQ(sysex.ErrorLine, 6);
    EXPECT_TRUE(sysex.Entries.empty());
}

// ---------------------------------------------------------------- device files

TEST(DeviceFiles, BothFormsRoundTripByteForByte)
{
    TempFolder dir;
    auto device = plainDevice();
    // The name ends in a two-byte UTF-8 character, so the comparison also covers text beyond
    // ASCII.
    device->Families->Items(0)->FamEntries->Items(0)->SetEntryName("Grand \xc3\xa4");
    // The code picks the file form. The device is saved, read and saved again, and the two files
    // are compared: anything the reader dropped or changed that the writer stores would make the
    // second differ from the first.
    for (const int code : {5, 3}) {
        const std::string first = dir.file("a" + std::to_string(code) + ".dev");
        const std::string second = dir.file("b" + std::to_string(code) + ".dev");
        SaveOutDeviceFile(first, code, *device);
        std::unique_ptr<TOutDevice> back = ReadOutDeviceFile(first);
        ASSERT_TRUE(back) << code;
        SaveOutDeviceFile(second, code, *back);
        EXPECT_EQ(readAll(first), readAll(second)) << code;
    }
}

// ---------------------------------------------------------------- name dialog

TEST(NameDialog, HeightsSymbolsAndTheCopyChoice)
{
    TInsNameDlg d;
    d.SetMode(TInsNameDlg::ModeFamily);
    d.ShowSymbols = true;
    // With 17 symbols the valid indexes run from 0 to 16. An index of 20 leaves the list without a
    // selection instead of falling back to the first or last symbol.
    d.SymbolIndex = 20;
    d.show();
    EXPECT_EQ(d.height(), 119);
    EXPECT_EQ(d.SymbolListBox->count(), 17);
    EXPECT_EQ(d.SymbolListBox->currentRow(), -1) << "there are 17 symbols";
    d.hide();
    TInsNameDlg c;
    // The second dialog has the copy choice and the drum symbols, which changes the height and the
    // number of symbols. Index 3 lies within the five and stays selected.
    c.ShowCopyChoice = true;
    c.DrumSymbols = true;
    c.SymbolIndex = 3;
    c.SetName("Typed");
    c.SetGroups({"Strings", "Brass"});
    c.show();
    EXPECT_EQ(c.height(), 223);
    EXPECT_EQ(c.SymbolListBox->count(), 5);
    EXPECT_EQ(c.SymbolListBox->currentRow(), 3);
    // Picking a group, counted from 0, overwrites the name already typed and moves the choice to
    // 2.
    c.ActGroupSelect(1);
    EXPECT_EQ(c.Name(), "Brass");
    EXPECT_EQ(c.Choice(), 2);
}

// ---------------------------------------------------------------- wizard

class DeviceWizard : public ::testing::Test {
protected:
    // Provides two output ports and logs what is sent to them in link.Link. As a fixture member it
    // is there before a test creates its wizard and outlives it, so the wizard never works without
    // the ports.
    instrtest::TLinkScope link{{"Synth A", "Synth B"}};
};

TEST_F(DeviceWizard, PagesByModeAndTheFileChoice)
{
    TDeviceWizDlg w;
    w.show();
    EXPECT_EQ(w.Page(), 1);
    EXPECT_FALSE(w.BackButton->isEnabled());
    // General MIDI: name page with General MIDI symbols, back to page 1.
    w.NextButtonClick();
    EXPECT_EQ(w.Page(), 3);
    EXPECT_EQ(w.SymbolKind, 1);
    w.BackBtn2Click();
    EXPECT_EQ(w.Page(), 1);
    // Free: options page, then the name page with device symbols; back
    // from it returns to the options.
    w.FreeRadioButton->SetChecked(true);
    // The test calls the handlers itself, so choosing a radio button takes two steps: set its
    // state, then run its click handler.
    w.FreeRadioButtonClick();
    w.NextButtonClick();
    EXPECT_EQ(w.Page(), 2);
    w.Next2BtnClick();
    EXPECT_EQ(w.Page(), 3);
    EXPECT_EQ(w.SymbolKind, 0);
    w.BackBtn2Click();
    EXPECT_EQ(w.Page(), 2);
    w.BackButtonClick();
    EXPECT_EQ(w.Page(), 1);
    // File: a cancelled file dialog stays on page 1 in mode 2 and asks
    // again; a chosen file is the result, not the name field.
    w.LoadRadioButton->SetChecked(true);
    w.LoadRadioButtonClick();
    int asked = 0;
    // The path is filled in even on the first call, which returns false. The wizard must go by the
    // return value, not by whether a path came back.
    w.ChooseDeviceFile = [&](std::string& path) {
        ++asked;
        path = "/x/My.dev";
        return asked > 1;
    };
    w.NextButtonClick();
    EXPECT_EQ(w.Page(), 1);
    EXPECT_EQ(w.Mode, TDeviceWizDlg::ModeFile);
    w.NextButtonClick();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(w.Page(), 4);
    EXPECT_TRUE(w.ResEndButton->isVisible());
    w.NameEdit->setText("Typed");
    w.ResEndButtonClick();
    EXPECT_EQ(w.ResultText, "/x/My.dev");
    w.BackBtn3Click();
    EXPECT_EQ(w.Page(), 1);
}

TEST_F(DeviceWizard, TheTestKeyboardPlaysOnTheChosenPort)
{
    TDeviceWizDlg w;
    w.MidiOutPortCombo->setCurrentIndex(1);
    EXPECT_EQ(w.TestPort, 1);
    // Drops whatever the port choice has logged, so the count below covers the key press alone.
    link.Link.Calls.clear();
    w.TestPianoMouseDown(80);
    const int key = w.TestPiano->KeyAtX(80);
    ASSERT_EQ(link.Link.Calls.size(), 2U);
    // The last four numbers are port 1, status 144 (note on, first channel), key and velocity.
    // Velocity 0 ends a note, so a press first silences the key held as current, 60 before any
    // press, and then plays the new one with velocity 100. The mouse-up ends that key the same
    // way.
    EXPECT_EQ(link.Link.Calls[0], "20 1 144 60 0");
    EXPECT_EQ(link.Link.Calls[1], "20 1 144 " + std::to_string(key) + " 100");
    w.TestPianoMouseUp();
    EXPECT_EQ(link.Link.Calls.back(), "20 1 144 " + std::to_string(key) + " 0");
    w.ButtonAbbrechenClick();
    EXPECT_EQ(w.Mode, TDeviceWizDlg::ModeNone);
}

// ---------------------------------------------------------------- device list

class DeviceList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings have to be open before a test runs, since the save test writes and reads
        // setting 7000.
        OpenMainSettings();
        lib = std::make_unique<TInstrLib>(dir.file("Lib.lbr"), 3);
        // The devices sit in named variables of the base type because AddDevice takes the
        // unique_ptr itself by reference, not a temporary.
        std::unique_ptr<TDevice> gm = gmDevice("General Midi"), plain = plainDevice();
        lib->AddDevice(gm);
        lib->AddDevice(plain);
        lib->SetDefaultOutDevice(lib->FindOutDevice("General Midi").Device);
        // Starts the tests from an unmodified library, so that a set flag later points to the
        // dialog and not to this preparation.
        lib->Modified = false;
        dlg = std::make_unique<TMIDIOutChangeDlg>();
        // Stands in for the message box, which would block the test. Each question is logged as
        // its caption number, a blank and the text, and gets the fixture's answer, OK unless a
        // test changes it.
        dlg->Ask = [this](int caption, const std::string& text, int kind) {
            asked.push_back(std::to_string(caption) + " " + text);
            (void)kind;
            return answer;
        };
    }
    TempFolder dir;
    instrtest::TLinkScope link{{"Synth A", "Synth B"}};
    // Members are destroyed in reverse order, so the dialog goes before the library it was given,
    // and both go before the ports and the folder. Keep this order when adding members.
    std::unique_ptr<TInstrLib> lib;
    std::unique_ptr<TMIDIOutChangeDlg> dlg;
    std::vector<std::string> asked;
    int answer = plat::mrOk;
};

TEST_F(DeviceList, WithoutADeviceNothingHappens)
{
    TInstrLib empty("e.lbr", 3);
    dlg->LoadLibrary(&empty, true);
    EXPECT_EQ(dlg->DeviceRowCount(), 0);
    // Port choice, set main, edit, delete and the test keyboard are each tried with no current
    // device. None may ask, send or mark the library, so each handler has to check for a missing
    // device itself.
    dlg->PortBox->setCurrentRow(1);
    dlg->SetMainBttnClick();
    dlg->EditDeviceBttnClick();
    dlg->DeleteDeviceBttnClick();
    link.Link.Calls.clear();
    dlg->TestPianoMouseDown(40);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(link.Link.Calls.empty());
    EXPECT_FALSE(empty.Modified);
}

TEST_F(DeviceList, TheThirtyThirdDeviceIsRefused)
{
    // Counts on the library, not on i, so the limit is reached exactly, however many devices SetUp
    // has added. The number just keeps the names apart.
    for (int i = 0; lib->Devices->Count() < TInstrLib::MaxDevices; ++i) {
        std::unique_ptr<TDevice> d = std::make_unique<TOutDevice>("D" + std::to_string(i), 0, devtype::Plain, false);
        lib->AddDevice(d);
    }
    // The library is full: New refuses before the wizard.
    dlg->LoadLibrary(lib.get(), false);
    bool wizardRan = false;
    dlg->RunWizard = [&](TDeviceWizDlg&) {
        wizardRan = true;
        return plat::mrCancel;
    };
    dlg->NewDeviceBttnClick();
    EXPECT_FALSE(wizardRan);
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0], "12150 " + GetLangTextE(12812));
    // Neither the direct AddDevice calls nor the refused command leaves the library marked as
    // changed.
    EXPECT_FALSE(lib->Modified);
}

TEST_F(DeviceList, NewGeneralMidiDeviceSetMainDeleteAndSaveAs)
{
    dlg->LoadLibrary(lib.get(), true);
    EXPECT_EQ(dlg->DeviceRowCount(), 2);
    EXPECT_EQ(dlg->CurrentDevice()->DevName, "General Midi");
    // New through the wizard: a General MIDI device named as typed, made
    // unique, on the wizard's port.
    dlg->RunWizard = [](TDeviceWizDlg& w) {
        // "Synth" is already the name of the plain device, so the new one must end up as
        // "Synth-1". Index 1 in the port box becomes its DevPort.
        w.NameEdit->setText("Synth");
        w.MidiOutPortCombo->setCurrentIndex(1);
        // The end button's handler takes over the entries, so it has to run before OK is returned,
        // as it would with a real click.
        w.ResEndButtonClick();
        return plat::mrOk;
    };
    dlg->NewDeviceBttnClick();
    ASSERT_EQ(dlg->DeviceRowCount(), 3);
    TOutDevice* made = lib->FindOutDevice("Synth-1").Device;
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->HasGMSounds());
    EXPECT_EQ(made->DevPort, 1);
    EXPECT_TRUE(lib->Modified);
    // Set main: only a device with the General MIDI sounds.
    dlg->DeviceListBox->setCurrentRow(1);
    EXPECT_EQ(dlg->CurrentDevice()->DevName, "Synth");
    dlg->SetMainBttnClick();
    EXPECT_EQ(asked.back(), "12150 " + GetLangTextE(12808));
    EXPECT_EQ(lib->GetDefaultOutDevice()->DevName, "General Midi");
    dlg->DeviceListBox->setCurrentRow(2);
    dlg->SetMainBttnClick();
    EXPECT_EQ(lib->GetDefaultOutDevice()->DevName, "Synth-1");
    // Deleting the last row selects the new last row.
    dlg->SetMainBttnClick();
    // "Synth-1" is the main device at this point and could not be deleted, so the role goes back
    // to "General Midi" first. Row 2 is still current and is the one deleted.
    lib->SetDefaultOutDevice(lib->FindOutDevice("General Midi").Device);
    dlg->DeleteDeviceBttnClick();
    EXPECT_EQ(dlg->DeviceRowCount(), 2);
    EXPECT_EQ(dlg->DeviceListBox->currentRow(), 1);
    EXPECT_EQ(dlg->CurrentDevice()->DevName, "Synth");
    // The main device cannot be deleted.
    dlg->DeviceListBox->setCurrentRow(0);
    dlg->DeleteDeviceBttnClick();
    EXPECT_EQ(asked.back(), "12150 " + GetLangTextE(12810));
    EXPECT_EQ(dlg->DeviceRowCount(), 2);
    // Save as: a cancelled file dialog keeps setting 7000.
    MainSettings->SetString(7000, "old.lbr");
    dlg->ChooseLibraryFile = [](std::string&, int&) { return false; };
    dlg->SaveLibraryAsBttnClick();
    EXPECT_EQ(MainSettingString(7000, ""), "old.lbr");
    // The path comes back without an extension. With filter 2 the dialog adds ".LBR", and that
    // full name has to reach the setting, the library's own name and the disk alike.
    dlg->ChooseLibraryFile = [this](std::string& path, int& filter) {
        path = dir.file("New");
        filter = 2;
        return true;
    };
    dlg->SaveLibraryAsBttnClick();
    EXPECT_EQ(MainSettingString(7000, ""), dir.file("New.LBR"));
    EXPECT_EQ(lib->LibName, dir.file("New.LBR"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("New.LBR")));
}

TEST_F(DeviceList, ADamagedDeviceFileIsReportedAndAddsNothing)
{
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the wizard names it.
    std::ofstream(dir.file("Bad.dev")) << "not a device";
    dlg->LoadLibrary(lib.get(), false);
    // The wizard accepts the file by name and ends with OK. The damage comes to light afterwards,
    // when the device list reads the file, so the error has to be handled there.
    dlg->RunWizard = [this](TDeviceWizDlg& w) {
        w.LoadRadioButton->SetChecked(true);
        w.LoadRadioButtonClick();
        w.ChooseDeviceFile = [this](std::string& p) {
            p = dir.file("Bad.dev");
            return true;
        };
        w.NextButtonClick();
        w.ResEndButtonClick();
        return plat::mrOk;
    };
    dlg->NewDeviceBttnClick();
    EXPECT_EQ(dlg->DeviceRowCount(), 2);
    // An assertion that stops the test, because back() on an empty vector is undefined.
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(asked.back().find("Bad.dev"), std::string::npos);
    // The blank belongs to the comparison: it ends the number, so a longer caption number that
    // begins with 1200 would not match. Read errors use this caption, refusals 12150.
    EXPECT_EQ(asked.back().substr(0, 5), "1200 ");
}

// ---------------------------------------------------------------- editor

class DeviceEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        OpenMainSettings();
        // Setting 7014 keeps the page the editor was closed on. Resetting it stops one test's last
        // page from deciding where the next one opens.
        SetMainSettingInt(7014, 0);
        lib = std::make_unique<TInstrLib>("Lib.lbr", 3);
        device = plainDevice();
    }
    // The editor on the device, shown (not modally), its questions logged.
    std::unique_ptr<T_MIDIOutDlg> open(TOutDevice* d = nullptr)
    {
        auto e = std::make_unique<T_MIDIOutDlg>(nullptr, lib.get());
        // The device is set before the editor is shown, and the tests below read the filled lists
        // straight after this function returns. Without an argument the fixture's device is used,
        // which the fixture owns, not the library.
        e->SetDevice(d ? d : device.get());
        e->Ask = [this](int caption, const std::string& text, int) {
            asked.push_back(std::to_string(caption) + " " + text);
            return answer;
        };
        // The name dialog is never put on screen, so FormShow is called by hand to prepare it.
        // Then nameAnswer, if set, types for the user, and the dialog always ends with OK; without
        // nameAnswer it keeps what it offers.
        e->RunNameDialog = [this](TInsNameDlg& n) {
            n.FormShow();
            if (nameAnswer)
                nameAnswer(n);
            return plat::mrOk;
        };
        e->show();
        return e;
    }
    instrtest::TLinkScope link{{"Synth A", "Synth B"}};
    std::unique_ptr<TInstrLib> lib;
    std::unique_ptr<TOutDevice> device;
    std::vector<std::string> asked;
    int answer = plat::mrOk;
    std::function<void(TInsNameDlg&)> nameAnswer;
};

TEST_F(DeviceEditor, SymbolsPagesChannelsAndTheLibraryFlag)
{
    lib->Modified = true; // an earlier change, not yet saved
    SetMainSettingInt(7014, 9);
    auto e = open();
    EXPECT_EQ(e->OutPages->currentIndex(), 0) << "a page past the pages opens the first";
    EXPECT_EQ(e->SymbolCount(), 18);
    EXPECT_EQ(e->ImageListBox->count(), 18);
    EXPECT_TRUE(lib->Modified) << "showing the editor keeps earlier changes offered for saving";
    // Channel panels: a new device has $FDFF and $0200.
    for (int ch = 0; ch < 16; ++ch) {
        // 0xFDFF has each of the sixteen bits set but bit 9, and 0x0200 has bit 9 alone, so
        // melodic and drum channels complement each other.
        EXPECT_EQ(e->InstChannel[static_cast<std::size_t>(ch)]->property("down").toBool(), ch != 9) << ch;
        EXPECT_EQ(e->DChannel[static_cast<std::size_t>(ch)]->property("down").toBool(), ch == 9) << ch;
    }
    // Panel 2 stands for bit value 4. The first click clears it, 0xFDFF to 0xFDFB, and the second
    // sets it again; both reach the device at once, without OK.
    QTest::mouseClick(e->InstChannel[2], Qt::LeftButton);
    EXPECT_EQ(device->OutDev_InstrChn, 0xFDFF & ~4);
    QTest::mouseClick(e->InstChannel[2], Qt::LeftButton);
    EXPECT_EQ(device->OutDev_InstrChn, 0xFDFF);
    // Enter moves on and does not close.
    e->MidiOutName->setFocus();
    QTest::keyClick(e->MidiOutName, Qt::Key_Return);
    EXPECT_TRUE(e->isVisible());
    e->OutPages->setCurrentIndex(3);
    // Writes the current page to setting 7014, which still held 9 from the start of the test, so
    // reading 3 proves the store.
    e->FormClose();
    EXPECT_EQ(MainSettingInt(7014, 0), 3);
    e->close();
    // A wave device gets a symbol list of its own, with a single entry instead of 18.
    TOutDevice wave("Wave", 0, devtype::Wave, true);
    auto w = open(&wave);
    EXPECT_EQ(w->ImageListBox->count(), 1);
}

TEST_F(DeviceEditor, FamilyMovesReachTheDeviceOnOkAndTheSavedFileShowsThem)
{
    TempFolder dir;
    const std::vector<std::string> before = familyNames(*device);
    {
        auto e = open();
        ASSERT_EQ(e->FamiliesOf(1).size(), 2U);
        // A drag of "Keys" onto "Pads" exchanges them; Cancel keeps the device.
        e->OutPages->setCurrentIndex(1);
        // The page was opened first, because the rows need to be laid out and visible for the
        // mouse positions to hit them.
        dragRow(*e->FamilyListBox, 0, 1);
        ASSERT_EQ(e->FamiliesOf(1)[0]->FamName, "Pads");
        EXPECT_EQ(familyNames(*device), before) << "moves wait for OK";
        // Saved before OK: the file holds the order on screen.
        e->ChooseFile = [&](const std::string&, const std::string&, const std::string&, const std::string&,
                            std::string& path, int& filter, bool) {
            path = dir.file("Moved");
            filter = 1;
            return true;
        };
        e->SaveDeviceClick();
        std::unique_ptr<TOutDevice> saved = ReadOutDeviceFile(dir.file("Moved.Dev"));
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->Families->Items(0)->FamName, "Pads");
        EXPECT_EQ(saved->Families->Items(1)->FamName, "Keys");
        // Saving used the order on screen but must not carry it into the device, or a later Cancel
        // could not undo the move.
        EXPECT_EQ(familyNames(*device), before);
        e->OKBtnClick();
    }
    // OK: the five groups in list order, combinations between controllers
    // and SysEx, other kinds after them.
    const std::vector<std::string> after = familyNames(*device);
    // The drag put Pads before Keys. Samples was added before the SysEx message but moves to the
    // end, since wave families belong to none of the five groups.
    const std::vector<std::string> expected = {"Pads", "Keys", "Kit", "FamName_Controllers", "FamName_CombiControllers",
                                               "FamName_Sysex", "Samples"};
    EXPECT_EQ(after, expected);
}

TEST_F(DeviceEditor, GeneralMidiNamesAreLockedOnGeneralMidiDevicesOnly)
{
    auto gm = gmDevice("GM");
    auto e = open(gm.get());
    ASSERT_TRUE(e->CurrentFamily());
    EXPECT_TRUE(e->IsGMFamilyName(e->CurrentFamily()->FamName, 1));
    EXPECT_FALSE(e->FamilyNameEdit->isEnabled());
    EXPECT_FALSE(e->InstrNameEdit->isEnabled());
    // A copy of the name, so that the check after the refused rename compares with the old text
    // and not with the field itself.
    const std::string family = e->CurrentFamily()->FamName;
    e->DelFamilyBttnClick();
    EXPECT_EQ(asked.back(), "12150 " + GetLangTextE(7791));
    e->ChangeFamilyBttnClick();
    EXPECT_EQ(asked.back(), "12150 " + GetLangTextE(7784));
    EXPECT_EQ(e->CurrentFamily()->FamName, family);
    ASSERT_TRUE(e->CurrentDrumSet());
    EXPECT_FALSE(e->DrumNameEdit->isEnabled());
    e->close();
    // The same family on a plain device can be renamed.
    gm->DevType = devtype::Plain;
    // It is the same device object with the same names; the type alone has changed. The lock
    // therefore follows the device type and is decided anew when an editor opens.
    auto p = open(gm.get());
    EXPECT_TRUE(p->FamilyNameEdit->isEnabled());
    EXPECT_TRUE(p->InstrNameEdit->isEnabled());
    EXPECT_TRUE(p->DrumNameEdit->isEnabled());
}

TEST_F(DeviceEditor, AClickedSoundIsSelectedAndPlayedAndAPortChoiceReopensThePorts)
{
    device->DevPort = 0;
    auto e = open();
    e->OutPages->setCurrentIndex(1);
    ASSERT_GE(e->InstrumentListBox->count(), 2);
    link.Link.Calls.clear();
    QTest::mouseClick(e->InstrumentListBox->viewport(), Qt::LeftButton, {},
                      e->InstrumentListBox->visualItemRect(e->InstrumentListBox->item(1)).center());
    // Copied, because the log is cleared again for the port choice below.
    const std::vector<std::string> played = link.Link.Calls;
    ASSERT_EQ(played.size(), 2U);
    EXPECT_EQ(played[0], "120 port=0 ch=0");
    EXPECT_EQ(played[1], "24 0 ch=0 64 64 64 500");
    // Choosing the second port by keyboard reopens the ports with it.
    link.Link.Calls.clear();
    e->MidiOutPortCombo->setFocus();
    QTest::keyClick(e->MidiOutPortCombo, Qt::Key_Down);
    EXPECT_EQ(device->DevPort, 1);
    // At least three entries, not exactly: more calls may lie between the third and the last. The
    // order matters here, with the reopening call naming port 1 in its output list.
    ASSERT_GE(link.Link.Calls.size(), 3U);
    EXPECT_EQ(link.Link.Calls[0], "2");
    EXPECT_EQ(link.Link.Calls[1].substr(0, 6), "1 out=");
    EXPECT_NE(link.Link.Calls[1].find("1,"), std::string::npos) << link.Link.Calls[1];
    EXPECT_EQ(link.Link.Calls[2].substr(0, 3), "61 ");
    EXPECT_EQ(link.Link.Calls.back().substr(0, 3), "62 ");
}

TEST_F(DeviceEditor, InstrumentsInsertedDraggedAndDeleted)
{
    auto e = open();
    // "Warm" lives in "Pads": inserted into "Keys" it becomes "Warm-1".
    nameAnswer = [](TInsNameDlg& n) { n.SetName("Warm"); };
    // "Warm" exists in another family, not in "Keys", so the added "-1" shows that instrument
    // names are kept unique over the whole device.
    e->InsInstrBttnClick();
    ASSERT_TRUE(e->CurrentInstrument());
    EXPECT_EQ(e->CurrentInstrument()->Name, "Warm-1");
    EXPECT_EQ(e->CurrentInstrument()->KeyNr, 255);
    EXPECT_TRUE(lib->Modified);
    // Drag the first of the four onto the third: those two exchange.
    TInstrFamily* keys = e->CurrentFamily();
    e->OutPages->setCurrentIndex(1);
    // Piano and Harp change places and Organ stays put. Had the drag exchanged rows at each step
    // on its way over row 1, the result would begin Organ, Harp, Piano.
    dragRow(*e->InstrumentListBox, 0, 2);
    std::vector<std::string> names;
    for (const auto& i : *keys->FamEntries)
        names.push_back(i->EntryName());
    const std::vector<std::string> expected = {"Harp", "Organ", "Piano", "Bell", "Warm-1"};
    EXPECT_EQ(names, expected);
    // Deleting the last family selects the one before it.
    e->FamilyListBox->setCurrentRow(1);
    e->FamilyListBoxClick();
    e->DelFamilyBttnClick();
    EXPECT_EQ(e->FamilyListBox->currentRow(), 0);
    EXPECT_EQ(e->CurrentFamily()->FamName, "Keys");
    // Deleting acts on the device at once, unlike moves, which wait for OK: the family is gone
    // here though OK was never pressed.
    EXPECT_FALSE(device->FindFamily("Pads", famkind::Instruments).Family);
}

TEST_F(DeviceEditor, ADrumSetOfOneSoundShowsEveryKeyAndABankSelectLayout)
{
    TInstrFamily* controllers = device->GetNthFamilyOfKind(0, famkind::Controllers);
    // The device comes with a "Bank Select" controller, so it has to be removed first to reach the
    // layout without one.
    controllers->DeleteEntry(device->FindController(famkind::Controllers, "Bank Select").Entry);
    auto e = open();
    ASSERT_TRUE(e->CurrentDrumSet());
    // Opening the editor fills the set up to all 128 keys, so a row number equals the key number:
    // Kick on key 36 is row 36, and the gaps get names such as "Key 35".
    EXPECT_EQ(e->DrumInstrumentListBox->count(), 128);
    EXPECT_EQ(e->DrumInstrumentListBox->currentRow(), 36);
    EXPECT_EQ(e->DrumInstrumentListBox->indexAt(QPoint(2, 2)).row(), 36) << "the sound is the top line";
    EXPECT_EQ(e->CurrentDrumSound()->Name, "Kick");
    EXPECT_EQ(e->CurrentDrumSet()->FamEntries->Items(35)->EntryName(), "Key 35");
    // Without a "Bank Select" every bank slider stays.
    EXPECT_FALSE(e->BankMSBScroller->isHidden());
    EXPECT_FALSE(e->BankLSBScroller->isHidden());
    EXPECT_FALSE(e->BankLongScroller->isHidden());
    e->close();
    // Bank Select of type 1, range 4: all bank sliders hidden.
    auto* bank = static_cast<TController*>(device->AddController("Bank Select").Entry);
    bank->CtrlType = 1;
    bank->CtrlRange = 4;
    auto b = open();
    EXPECT_TRUE(b->BankMSBScroller->isHidden());
    EXPECT_TRUE(b->BankLSBScroller->isHidden());
    EXPECT_TRUE(b->BankLongScroller->isHidden());
    for (QLabel* label : {b->BankMSBLabel, b->BankLSBLabel, b->BankMSBDrumLabel, b->BankLSBDrumLabel})
        EXPECT_TRUE(label->isHidden()) << label->text().toStdString();
}

TEST_F(DeviceEditor, ADeviceWithoutDrumSetGetsAFirstOne)
{
    TOutDevice bare("Bare", 0, devtype::Plain, false);
    auto e = open(&bare);
    // Opening the editor completes an existing drum set but does not create one; that takes the
    // insert command below.
    EXPECT_FALSE(e->CurrentDrumSet());
    nameAnswer = [](TInsNameDlg& n) {
        n.SetName("Kit");
        n.GMBasis->SetChecked(true);
    };
    e->InsDrumFamilyBttnClick();
    ASSERT_TRUE(e->CurrentDrumSet());
    EXPECT_EQ(e->CurrentDrumSet()->FamName, "Kit");
    // With the General MIDI basis ticked the new set is complete from the start, one entry for
    // each of the 128 keys.
    EXPECT_EQ(e->CurrentDrumSet()->FamEntries->Count(), 128);
    EXPECT_EQ(bare.CountFamiliesOfKind(famkind::Drums), 1);
}

TEST_F(DeviceEditor, ControllersByType)
{
    auto e = open();
    ASSERT_TRUE(e->CurrentController());
    TController* c = e->CurrentController();
    // A starting value that differs from 120, so the next check shows that choosing the type sets
    // the number.
    c->CtrlNr = 7;
    e->TypeRadioClick(6);
    EXPECT_EQ(c->CtrlNr, 120);
    EXPECT_EQ(c->CtrlRange, 0);
    for (TQx_RadioBttn* r : e->RangeRadios) {
        EXPECT_FALSE(r->Checked);
        EXPECT_FALSE(r->isEnabled());
    }
    // Going back from type 6, which left the range at 0 and the buttons off, must give a usable
    // range again: it becomes 1, and the buttons at positions 0, 3 and 4 can be chosen.
    e->TypeRadioClick(1);
    EXPECT_EQ(c->CtrlRange, 1);
    const bool allowed[6] = {true, false, false, true, true, false};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(e->RangeRadios[static_cast<std::size_t>(i)]->isEnabled(), allowed[i]) << i;
}

TEST_F(DeviceEditor, SysexBytesAreTheMessage)
{
    auto e = open();
    e->OutPages->setCurrentIndex(4);
    ASSERT_TRUE(e->CurrentSysex());
    TSysex* reset = e->CurrentSysex();
    EXPECT_EQ(e->SysexInfoBox->count(), 4);
    // Clicking F7 selects the byte before it.
    e->SysexInfoBoxClick(3);
    EXPECT_EQ(e->SysexInfoBox->currentRow(), 2);
    // A byte edit changes what is sent and stored.
    e->SysexScroller->SetValue(0x22);
    e->SysexScrollerMouseUp();
    EXPECT_EQ(reset->SysexData, "F0 41 22 F7");
    link.Link.Sysex.clear();
    e->SendSysexBtnClick();
    ASSERT_EQ(link.Link.Sysex.size(), 1U);
    EXPECT_EQ(link.Link.Sysex[0], (instrtest::Bytes{0xF0, 0x41, 0x22, 0xF7}));
    // A new message holds F0 and F7 and offers nothing to select; an
    // inserted byte lands in the middle, selected.
    nameAnswer = [](TInsNameDlg& n) { n.SetName("Mine"); };
    e->InsSysexBttnClick();
    TSysex* mine = e->CurrentSysex();
    // Stops the test if the new message is not the current one; the edits below would otherwise go
    // to "Reset".
    ASSERT_NE(mine, reset);
    EXPECT_EQ(e->SysexInfoBox->count(), 2);
    // Clicking F7 would select the byte before it, but here that is F0, which is fixed as well, so
    // nothing is selected.
    e->SysexInfoBoxClick(1);
    EXPECT_EQ(e->SysexInfoBox->currentRow(), -1);
    // Keeps "Mine" from being typed into any later name dialog.
    nameAnswer = nullptr;
    e->InsHexMdgClick();
    EXPECT_EQ(e->SysexInfoBox->count(), 3);
    EXPECT_EQ(e->SysexInfoBox->currentRow(), 1);
    EXPECT_EQ(mine->SysexData, "F0 00 F7");
    // Dragging F0 is refused; the mouse-up tells once.
    asked.clear();
    dragRow(*e->SysexInfoBox, 0, 1);
    // Press, move and release all reach the list during one drag, so the count makes sure the
    // refusal is told once and not at each event.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "12150 " + GetLangTextE(7790)), 1);
    EXPECT_EQ(mine->SysexData, "F0 00 F7");
    // Deleting the middle byte leaves two lines, none selected.
    e->SysexInfoBoxClick(1);
    // With the one free byte gone no row can be selected, and the name field, which belongs to the
    // selected byte, is switched off.
    e->DelHexMdgClick();
    EXPECT_EQ(e->SysexInfoBox->count(), 2);
    EXPECT_FALSE(e->SysexNameEdit->isEnabled());
    EXPECT_EQ(mine->SysexData, "F0 F7");
    // Delete all asks nothing.
    asked.clear();
    // Removes the messages from the device as well as from the list, without waiting for OK. The
    // pointers reset and mine must not be used after this.
    e->DeleteAllSysexBttnClick();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(e->SysexListBox->count(), 0);
    EXPECT_EQ(device->FindController(famkind::Sysex, "Reset").Entry, nullptr);
}

TEST_F(DeviceEditor, AnImportWithABadLineChangesNothing)
{
    TempFolder dir;
    std::ofstream(dir.file("bad.txt")) << "// Keys\r\nFlute=73,0,1,5,0,0;\r\nOboe=68,0,300,0,0,0;\r\n";
    std::ofstream(dir.file("good.txt")) << "// Keys\r\nFlute=73,0,1,5,0,0;\r\n";
    auto e = open();
    e->OutPages->setCurrentIndex(1);
    std::string file = dir.file("bad.txt");
    // Captures file by reference, so assigning another name below redirects the next file dialog
    // without a new handler.
    e->ChooseFile = [&](const std::string&, const std::string&, const std::string&, const std::string&,
                        std::string& path, int&, bool) {
        path = file;
        return true;
    };
    e->LoadFromTxtBttnClick();
    EXPECT_EQ(e->CurrentFamily()->FamEntries->Count(), 4) << "the family stays whole";
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_NE(asked[0].find("bad.txt (3)"), std::string::npos) << asked[0];
    file = dir.file("good.txt");
    e->LoadFromTxtBttnClick();
    // A good import replaces the family's entries instead of adding to them: four become one.
    ASSERT_EQ(e->CurrentFamily()->FamEntries->Count(), 1);
    EXPECT_EQ(e->CurrentInstrument()->BankNr, 133);
    // Export writes the family's lines.
    file = dir.file("out.txt");
    e->SaveToTxtBttnClick();
    // The exported text equals the imported one byte for byte, line ends included, because this
    // entry has zero volume and flag.
    EXPECT_EQ(readAll(file), "// Keys\r\nFlute=73,0,1,5,0,0;\r\n");
}

} // namespace test_device_library
} // namespace
