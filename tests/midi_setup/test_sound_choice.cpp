// The sound choice, the track dialog and the library list lines: what the
// lists draw, what browsing sends to the engine (sound select 120, preview
// note 24, keyboard 20, thru 61), drums on channel 9 and back, a vanished
// sound, and the track dialog's names, drum staff and Cancel.

#include "song/u_TapeO.h"
#include "model/u_Device.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_TrackHeader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "midi_setup/D_PrgChgWahl.h"
#include "midi_setup/D_Track.h"
#include "midi_setup/F_Channel.h"
#include "midi_setup/u_LibListDraw.h"
#include "Zor_Lib/zor_Grafic.h"
#include "Zor_Lib/zor_scl.h"
#include "pictarn/pictarn.h"
#include "platform/plat_Bitmap.h"
#include "platform/plat_RecordingCanvas.h"
#include "tests/model/instr_test_support.h"
#include "tests/support/modal_steps.h"

namespace {
namespace test_sound_choice {

// Two devices: "Synth" on port 1 with a piano family (Grand, Flute) and a
// drum kit of symbol 3 (Kick 36, Snare 38), "Other" on port 2 with one
// piano family (Organ).
std::unique_ptr<TInstrLib> library()
{
    // The pointers returned by AddFamily go on being used after the device has been moved into the
    // library, since the move hands over the device object without relocating it. Row numbers in
    // the tests follow the order of the Add calls here: Synth is device row 0 and Other row 1,
    // Flute is row 1 of Piano, Snare row 1 of Kit.
    auto lib = std::make_unique<TInstrLib>("lib", 3);
    auto synth = std::make_unique<TOutDevice>("Synth", 0, devtype::GeneralMidi, true);
    synth->DevPort = 1;
    TInstrFamily* piano = synth->AddFamily("Piano", 1, famkind::Instruments).Family;
    piano->FamEntries->Add(std::make_unique<TInstrument>("Grand", 0, 0, 0, 100));
    piano->FamEntries->Add(std::make_unique<TInstrument>("Flute", 73, 0, 0, 100));
    TInstrFamily* kit = synth->AddFamily("Kit", 3, famkind::Drums).Family;
    kit->FamEntries->Add(std::make_unique<TInstrument>("Kick", 0, 36, 0, 100));
    kit->FamEntries->Add(std::make_unique<TInstrument>("Snare", 0, 38, 0, 100));
    auto other = std::make_unique<TOutDevice>("Other", 0, devtype::GeneralMidi, true);
    other->DevPort = 2;
    other->AddFamily("Keys", 2, famkind::Instruments)
        .Family->FamEntries->Add(std::make_unique<TInstrument>("Organ", 16, 0, 0, 100));
    // AddDevice gets named base-class pointers, so the devices are moved into them first. synth
    // and other are empty from here on, so anything still to be set on a device must come before
    // this line.
    std::unique_ptr<TDevice> a = std::move(synth), b = std::move(other);
    lib->AddDevice(a);
    lib->AddDevice(b);
    return lib;
}

// Searching backwards from position 0 can match only at the start of the line, so this is a prefix
// test. A short prefix also matches longer numbers: "61 port=2" would accept "61 port=20" too.
bool sent(const std::vector<std::string>& calls, const std::string& prefix)
{
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

// ---------------------------------------------------------------- list lines

TEST(LibraryListLines, FamilyLineHasItsPictureAndNameAtTheDesignedPlaces)
{
    auto lib = library();
    TOutDevice* synth = lib->FindOutDevice("Synth").Device;
    plat::RecordingCanvas rec;
    // The line starts at x 10 and y 29, which tells the two x rules apart. The picture stays at x
    // 2 of the list whatever the left edge is, while the name moves with it: 10 + 25 = 35, and 2
    // pixels below the top, 29 + 2 = 31.
    DrawFamilyOfKindItem(rec, {10, 29, 200, 58}, 0, famkind::Drums, synth, 0);
    const std::vector<std::string> expectedStart{"Draw 2 29"};
    bool drawn = false, named = false;
    for (const std::string& l : rec.Lines()) {
        drawn = drawn || l == "Draw 2 29";
        named = named || l.rfind("TextOut 35 31 \"Kit\"", 0) == 0;
    }
    EXPECT_TRUE(drawn) << "picture at x 2 of the list";
    EXPECT_TRUE(named) << "name 25 pixels right of the line's left edge";

    // the picture is the drum set's own: "DrumSymb" and its symbol 3
    plat::Bitmap line(200, 29), expected(200, 29);
    // The same line is drawn again on a real bitmap, because the recorded "Draw 2 29" gives the
    // place but not which picture was used. The expected bitmap is put together by hand from the
    // background colour and the named picture.
    DrawFamilyOfKindItem(line.GetCanvas(), {0, 0, 200, 29}, 0, famkind::Drums, synth, 0);
    expected.GetCanvas().Brush.Color = 0xD8DEE0;
    expected.GetCanvas().FillRect({0, 0, 200, 29});
    auto pic = pictarn::CreateBitmap("DrumSymb3");
    ASSERT_TRUE(pic);
    // Silver is the see-through colour of the picture. Without these three settings the silver
    // pixels would cover the background in the expected bitmap, and the comparison would fail
    // around the symbol.
    pic->Transparent = true;
    pic->TransparentColorSet = true;
    pic->TransparentColorValue = plat::clSilver;
    expected.GetCanvas().Draw(2, 0, *pic);
    // Only the picture's own area is compared. Rows from 27 on are left out because of the bottom
    // line, and columns from 24 on because the name begins at x 25 here.
    for (int y = 0; y < 27; ++y)
        for (int x = 2; x < 2 + pic->Width() && x < 24; ++x)
            ASSERT_EQ(line.GetPixel(x, y), expected.GetPixel(x, y)) << x << "," << y;
    // the bottom line
    EXPECT_EQ(line.GetPixel(0, 28), plat::clBlack);
    EXPECT_EQ(line.GetPixel(150, 28), plat::clBlack);
}

TEST(LibraryListLines, MissingFamiliesAndValuelessControllers)
{
    auto lib = library();
    TOutDevice* synth = lib->FindOutDevice("Synth").Device;
    plat::RecordingCanvas rec;
    // the second instrument family of a device with one: nothing
    DrawFamilyOfKindItem(rec, {0, 0, 100, 29}, 0, famkind::Instruments, synth, 1);
    // Synth does have two families, but the index counts within one kind: the kit is of kind
    // Drums, so Instruments has index 0 only and index 1 draws nothing at all.
    EXPECT_TRUE(rec.Lines().empty());

    TInstrFamilyList controllers;
    auto fam = std::make_unique<TInstrFamily>("Ctrl", famkind::Controllers, 0);
    auto noValue = std::make_unique<TController>("All Off", 123);
    // Type 6 makes this a controller without a value, so its line must have no picture. Pan keeps
    // its default type and gets range 5, which selects the picture by number.
    noValue->CtrlType = 6;
    auto pan = std::make_unique<TController>("Pan", 10);
    pan->CtrlRange = 5;
    fam->FamEntries->Add(std::move(noValue));
    fam->FamEntries->Add(std::move(pan));
    controllers.Add(std::move(fam));
    rec.Clear();
    DrawFirstFamilyEntryItem(rec, {0, 0, 100, 29}, 0, famkind::Controllers, &controllers, 0);
    EXPECT_FALSE(std::any_of(rec.Lines().begin(), rec.Lines().end(),
                             [](const std::string& l) { return l.rfind("Draw ", 0) == 0; }))
        << "a controller without value has no picture";
    plat::Bitmap withPic(100, 29);
    // This draws entry 1, Pan, and the 1 after the rectangle asks for the selected look, which the
    // grey pixel at the end of the test confirms.
    DrawFirstFamilyEntryItem(withPic.GetCanvas(), {0, 0, 100, 29}, 1, famkind::Controllers, &controllers, 1);
    auto range5 = pictarn::CreateBitmap("CtrlSymb5");
    ASSERT_TRUE(range5);
    // Mismatches are counted so that the whole area is looked at before the verdict. Silver pixels
    // of the symbol are skipped since the line's background shows through them, and x - 2 undoes
    // the picture's offset in the line.
    int differing = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 2; x < 20; ++x)
            if (range5->GetPixel(x - 2, y) != plat::clSilver && withPic.GetPixel(x, y) != range5->GetPixel(x - 2, y))
                ++differing;
    EXPECT_EQ(differing, 0) << "range 5 draws \"CtrlSymb5\"";
    // the selected line is grey
    EXPECT_EQ(withPic.GetPixel(90, 10), plat::clGray);
}

// ---------------------------------------------------------------- sound choice

class SoundChoice : public ::testing::Test {
protected:
    // The engine link is a member, so it is installed before this runs and any call made while the
    // sounds are set up reaches the fake. ThruInstrument is a plain global pointer to the object
    // that the fixture owns.
    void SetUp() override
    {
        lib = library();
        thru = std::make_unique<TThruInstr>(TInstrDef("Synth", "Piano", "Grand"), 100, 0);
        ThruInstrument = thru.get();
    }
    // The global must be cleared here, before the fixture's members are destroyed, or it would
    // point to a deleted object when the next test begins.
    void TearDown() override { ThruInstrument = nullptr; }
    instrtest::TLinkScope link;
    std::unique_ptr<TInstrLib> lib;
    std::unique_ptr<TThruInstr> thru;
};

// Family "Piano" and entry "Grand" exist under Synth, but the device "Gone" does not. The dialog
// must not fall back to another device with matching names: no row is current, the lower lists
// stay empty and the selection holds three null pointers.
TEST_F(SoundChoice, AVanishedSoundSelectsNothing)
{
    TPrgChgWahlDlg d;
    d.SetLibrary(lib.get());
    d.SetTrack("Lead", TInstrDef("Gone", "Piano", "Grand"), 3, 2);
    EXPECT_EQ(d.DeviceListBox->currentRow(), -1);
    EXPECT_EQ(d.FamilyListBox->count(), 0);
    EXPECT_EQ(d.InstrumentListBox->count(), 0);
    const TPrgChgSelection s = d.GetSelection();
    EXPECT_EQ(s.Device, nullptr);
    EXPECT_EQ(s.Family, nullptr);
    EXPECT_EQ(s.Instrument, nullptr);
    EXPECT_TRUE(d.NameLabel->text().endsWith(QStringLiteral(": Lead")));
}

// Each device row shows its port's picture from the second picture strip
// below the device picture: a hardware port's or a synthesiser's, in the
// selected look on the selected row.
TEST_F(SoundChoice, DeviceRowsShowTheirPortsPicture)
{
    // A device's DevPort is the position in this list, counted from 0, so port 1 is the MIDI port
    // and port 2 the FM synthesiser. The list has to be filled before the dialog draws its rows.
    link.Link.PortList.Outputs = {{"Through", 0}, {"USB MIDI", TMidiPortInfo::MidiPort}, {"FM", TMidiPortInfo::FmSynth}};
    CreatePictureStrips(std::string(TESSIL_SHARE_DIR_FOR_TESTS) + "/");
    ASSERT_TRUE(LibMainMultiPic && LibMainMultiPic->Strip);
    {
        // The dialog lives in a block of its own so that it is gone before FreePictureStrips runs.
        // Its rows draw from the strips, which must outlive it.
        TPrgChgWahlDlg d;
        d.SetLibrary(lib.get());
        d.SetTrack("Lead", TInstrDef("Synth", "Piano", "Grand"), 3, 2);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        ASSERT_EQ(d.DeviceListBox->currentRow(), 0);
        const QImage shown = d.DeviceListBox->viewport()->grab().toImage();
        struct Case {
            int Row;
            bool Selected;
            // StripRow is the picture expected for the kind of port: 6 for the hardware port and 5
            // for the synthesiser. The look is a separate matter, chosen by column: 2 on the
            // selected row, 1 on the others.
            int StripRow;
        };
        // Synth plays on the hardware port 1, Other on the synthesiser port 2
        for (const Case& k : {Case{0, true, 6}, Case{1, false, 5}}) {
            const QRect r = d.DeviceListBox->visualItemRect(d.DeviceListBox->item(k.Row));
            plat::Bitmap cell(33, 29);
            LibMainMultiPic->DrawCell(cell.GetCanvas(), 0, 0, k.Selected ? 2 : 1, k.StripRow);
            // The port picture sits 10 pixels right of the row's left edge and 35 below its top.
            // The mask drops the alpha byte, so only red, green and blue have to agree.
            for (int y = 0; y < 29; ++y)
                for (int x = 0; x < 33; ++x)
                    ASSERT_EQ(shown.pixel(r.left() + 10 + x, r.top() + 35 + y) & 0xFFFFFFU,
                              cell.Image().pixel(x, y) & 0xFFFFFFU)
                        << "row " << k.Row << " at " << x << "," << y;
        }
    }
    FreePictureStrips();
}

// The two starts cover both ways back. From channel 2 the drums go to 9 and the instruments return
// to 2. From channel 9 there is no melodic channel to return to, so the way back ends on 1.
TEST_F(SoundChoice, DrumsSwitchToChannelNineAndBack)
{
    for (int initial : {2, 9}) {
        TPrgChgWahlDlg d;
        d.SetLibrary(lib.get());
        d.SetTrack("Lead", TInstrDef("Synth", "Piano", "Flute"), 3, initial);
        ASSERT_EQ(d.InstrumentListBox->currentRow(), 1);
        QTest::mouseClick(d.DrumButton, Qt::LeftButton);
        EXPECT_EQ(d.Kind(), famkind::Drums);
        EXPECT_EQ(d.Channel(), 9);
        EXPECT_EQ(d.GetSelection().Family->FamName, "Kit");
        QTest::mouseClick(d.InstrumentButton, Qt::LeftButton);
        EXPECT_EQ(d.Channel(), initial == 9 ? 1 : initial) << initial;
        EXPECT_EQ(d.GetSelection().Family->FamName, "Piano");
    }
}

TEST_F(SoundChoice, TryingAnEntryAndTheKeyboardSound)
{
    TPrgChgWahlDlg d;
    d.SetLibrary(lib.get());
    d.SetTrack("Lead", TInstrDef("Synth", "Piano", "Grand"), 3, 4);
    // Filling the dialog may already have sent something, so the record is emptied to count the
    // calls of the pick alone.
    link.Link.Calls.clear();
    d.InstrumentListBox->setCurrentRow(1); // the user picks "Flute"
    ASSERT_EQ(d.GetSelection().Instrument->EntryName(), "Flute");
    // Exactly two calls, and their order matters: the sound must be selected before the note, or
    // the preview would be heard with the previous program.
    ASSERT_EQ(link.Link.Calls.size(), 2U);
    EXPECT_EQ(link.Link.Calls[0], "120 port=1 ch=4");
    EXPECT_EQ(link.Link.Sounds.back().Program, 73);
    // Read as port 1, channel 4, key 64, velocity 64, the extra byte 64 and a length of 1000 ms. A
    // melodic entry has no key of its own, so the fixed key 64 is used.
    EXPECT_EQ(link.Link.Calls[1], "24 1 ch=4 64 64 64 1000");

    // a drum entry previews its own key, with the kit's sound
    QTest::mouseClick(d.DrumButton, Qt::LeftButton);
    link.Link.Calls.clear();
    d.InstrumentListBox->setCurrentRow(1);
    ASSERT_EQ(link.Link.Calls.size(), 2U);
    EXPECT_EQ(link.Link.Calls[0], "120 port=1 ch=9");
    // Row 1 of the kit is Snare, whose key 38 takes the place of 64. The channel is 9 because the
    // drum button changed it, though the track was loaded with channel 4.
    EXPECT_EQ(link.Link.Calls[1], "24 1 ch=9 38 64 64 1000");

    // the test keyboard: sound, then the key struck, slid and released
    d.show();
    link.Link.Calls.clear();
    const int y = d.TestPiano->height() / 2;
    QTest::mousePress(d.TestPiano, Qt::LeftButton, Qt::NoModifier, QPoint(40, y));
    // The key is asked from the piano at the same x as the press, so the test does not depend on
    // the width of the keys.
    const int key = d.TestPiano->KeyAtX(40);
    ASSERT_GE(link.Link.Calls.size(), 3U);
    EXPECT_EQ(link.Link.Calls[0], "120 port=1 ch=9");
    // Status 153 is 0x90 + 9, a note-on for channel 9, and velocity 0 means release. The press
    // first sends a release for key 60, then strikes the key under the mouse with velocity 100.
    EXPECT_EQ(link.Link.Calls[1], "20 1 153 60 0");
    EXPECT_EQ(link.Link.Calls[2], "20 1 153 " + std::to_string(key) + " 100");
    link.Link.Calls.clear();
    // Letting go sends one line only: the same key with velocity 0, and no new sound select.
    QTest::mouseRelease(d.TestPiano, Qt::LeftButton, Qt::NoModifier, QPoint(40, y));
    ASSERT_EQ(link.Link.Calls.size(), 1U);
    EXPECT_EQ(link.Link.Calls[0], "20 1 153 " + std::to_string(key) + " 0");
}

TEST_F(SoundChoice, ThruFollowsBrowsingEvenWhenCancelled)
{
    TPrgChgWahlDlg d;
    d.SetLibrary(lib.get());
    d.SetTrack("Lead", TInstrDef("Synth", "Piano", "Grand"), 3, 0);
    link.Link.Calls.clear();
    EXPECT_FALSE(d.ThruChanged());
    // Moving to Other must also pick its first family and first entry, Keys and Organ, and take
    // the thru sound along. The "61" line is searched for rather than expected at a fixed place,
    // as browsing sends other calls as well.
    d.DeviceListBox->setCurrentRow(1);
    EXPECT_TRUE(sent(link.Link.Calls, "61 port=2"));
    EXPECT_TRUE(d.ThruChanged());
    EXPECT_EQ(thru->Instr->DeviceName, "Other");
    EXPECT_EQ(thru->Instr->FamilyName, "Keys");
    EXPECT_EQ(d.GetSelection().Instrument->EntryName(), "Organ");
    // Cancelling does not put the old thru sound back. A caller can learn from ThruChanged that
    // browsing altered it, whatever the dialog's result was.
    d.SetModalResult(plat::mrCancel);
    EXPECT_EQ(thru->Instr->DeviceName, "Other");
}

TEST_F(SoundChoice, AProgramChangeOfATrackFindsItsEntry)
{
    TTapeSong song("song");
    TTrackHeader& t = song.Track(4);
    t.Name = "Lead";
    t.Channel = 3;
    t.Instrument = std::make_unique<TInstrDef>("Synth", "Piano", "Grand");
    TPrgChgWahlDlg d;
    d.SetLibrary(lib.get());
    // The track's instrument is Grand, but program 73 belongs to Flute. The track thus supplies
    // the device and the channel 3, while the program decides the entry.
    d.SetFromProgram(&song, 4, 73, 0, "");
    ASSERT_NE(d.GetSelection().Instrument, nullptr);
    EXPECT_EQ(d.GetSelection().Instrument->EntryName(), "Flute");
    EXPECT_EQ(d.Channel(), 3);
    EXPECT_TRUE(d.TrackNumberLabel->text().endsWith(QStringLiteral(": 4")));
    // a program the device does not have selects nothing
    d.SetFromProgram(&song, 4, 99, 0, "");
    EXPECT_EQ(d.GetSelection().Instrument, nullptr);
    // With no song there is no track to take a device from, so even the device found by the
    // earlier calls must be gone from the selection.
    d.SetFromProgram(nullptr, 4, 73, 0, "");
    EXPECT_EQ(d.GetSelection().Device, nullptr);
}

// ---------------------------------------------------------------- track dialog

class TrackDialog : public SoundChoice {
protected:
    // The choice dialog picks a row of the family list and of the entries.
    void chooseInChoice(bool drums, int entryRow, bool ok = true)
    {
        // The step is set up before the click that opens the dialog, because that click returns
        // only after the dialog has closed. The values are captured by copy, since this function
        // has already returned when the step runs. The drum button comes first: switching the kind
        // changes the list in which the row is then picked.
        modal_steps::WhenModal<TPrgChgWahlDlg>([drums, entryRow, ok](TPrgChgWahlDlg& p) {
            if (drums)
                QTest::mouseClick(p.DrumButton, Qt::LeftButton);
            p.InstrumentListBox->setCurrentRow(entryRow);
            QTest::mouseClick(ok ? p.OkBtn : p.CancelBtn, Qt::LeftButton);
        });
    }
};

// "Instr 5" on track number 5 counts as a generated name, so AutoName holds and the chosen
// instrument may replace it. The panel shows the name with two leading blanks, which do not go
// into the header.
TEST_F(TrackDialog, AGeneratedNameTakesTheChosenInstrument)
{
    TTrackHeader track(5);
    track.Name = "Instr 5";
    track.Type = 2;
    track.Instrument = std::make_unique<TInstrDef>("Synth", "Piano", "Grand");
    track.Channel = 4;
    TTrackDialog d;
    d.SetLibrary(lib.get());
    d.LoadFromTrack(track);
    EXPECT_TRUE(d.AutoName());
    EXPECT_EQ(d.TrackNameEdit->text().toStdString(), "Instr 5");
    EXPECT_EQ(d.TrackNumPanel->text().toStdString(), "5");
    EXPECT_EQ(d.ChannelPicker->GetChannel(), 4);
    chooseInChoice(false, 1);
    QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(d.TrackNameEdit->text().toStdString(), "Flute");
    EXPECT_EQ(d.InstrumentPanel->text().toStdString(), "  Flute");
    d.StoreToTrack(track);
    EXPECT_EQ(track.Name, "Flute");
    EXPECT_EQ(track.Instrument->InstrName, "Flute");
    EXPECT_EQ(track.Type, 2);
}

TEST_F(TrackDialog, ABlankNameTakesTheSoundAndADrumKitTheDrumStaff)
{
    TTrackHeader track(7);
    track.Name = "   ";
    track.Instrument = std::make_unique<TInstrDef>("Synth", "Piano", "Grand");
    track.KeyTyp = 1;
    TTrackDialog d;
    d.SetLibrary(lib.get());
    d.LoadFromTrack(track);
    // Staff code 1 is shown as cell 2. The drum kit moves the choice to cell 11, which is code 8,
    // and that is the KeyTyp stored at the end.
    EXPECT_EQ(d.SelectedStaffCell(), 2);
    chooseInChoice(true, 1);
    QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(d.TrackNameEdit->text().toStdString(), "Kit");
    EXPECT_EQ(d.SelectedStaffCell(), 11);
    EXPECT_EQ(d.ChannelPicker->GetChannel(), 9);
    d.StoreToTrack(track);
    EXPECT_EQ(track.KeyTyp, 8);
    EXPECT_EQ(track.Type, 1);
    EXPECT_EQ(track.Instrument->FamilyName, "Kit");
    // Row 1 of the kit was picked, but a drum track stands for the whole kit: the family is
    // stored, the entry name is left blank, and the track is named "Kit" and not "Snare".
    EXPECT_EQ(track.Instrument->InstrName, "");
    EXPECT_EQ(track.Channel, 9);
}

TEST_F(TrackDialog, AUsersNameStaysAndCancelStoresNothing)
{
    TTrackHeader track(3);
    track.Name = "Melody";
    track.Instrument = std::make_unique<TInstrDef>("Synth", "Piano", "Grand");
    TTrackDialog d;
    d.SetLibrary(lib.get());
    d.LoadFromTrack(track);
    chooseInChoice(false, 1);
    QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(d.TrackNameEdit->text().toStdString(), "Melody");
    // Cancel: the caller stores nothing, the header is as it was
    modal_steps::WhenModal<TTrackDialog>([](TTrackDialog& t) { QTest::mouseClick(t.CancelBtn, Qt::LeftButton); });
    EXPECT_NE(d.ShowModal(), plat::mrOk);
    // The dialog already holds Flute here. The header still says Grand because only StoreToTrack
    // writes to it, and a caller must not call that after Cancel.
    EXPECT_EQ(track.Instrument->InstrName, "Grand");
    EXPECT_EQ(track.Name, "Melody");
}

TEST(TrackDialogCells, StaffCodesAndCells)
{
    // The index is the staff code and the value its cell. Each cell from 1 to 16 occurs once, so
    // the way back is unique: code 5 gives cell 8, and cell 8 gives code 5.
    const int cells[16] = {1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 14, 15, 16, 6, 7, 13};
    for (int code = 0; code < 16; ++code) {
        EXPECT_EQ(TTrackDialog::StaffCell(code), cells[code]) << code;
        EXPECT_EQ(TTrackDialog::StaffCodeOfCell(cells[code]), code) << code;
        // Adding 128 sets bit 7, which must not influence the cell: 133 gives cell 8, just as 5
        // does.
        EXPECT_EQ(TTrackDialog::StaffCell(code + 128), cells[code]) << code;
    }
    // Values outside the table fall back to the first pair: code 40 gives cell 1, and cell 17
    // gives code 0.
    EXPECT_EQ(TTrackDialog::StaffCell(40), 1);
    EXPECT_EQ(TTrackDialog::StaffCodeOfCell(17), 0);
}

} // namespace test_sound_choice
} // namespace
