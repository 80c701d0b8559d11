// The accordion layout library editor: loading a copy, the key boxes of the
// selected button, the label keys, new and deleted layouts, Cancel.
#include "tests/editing/song_test_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "accordion/K_HarmonicaScreen.h"
#include "accordion/zor_Harmonica.h"
#include "midi_setup/D_HarmonikaMap.h"
#include "midi_setup/D_HarmonikaRecord.h"
#include "midi_setup/D_PrgChgWahl.h"
#include "model/u_Device.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "tests/support/modal_steps.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_harmonika_map {

// Gives each test its own library of three equal layouts that differ just in name, so an index can
// be checked by the name shown. Tests edit through the dialog's working copy and can compare it
// with this library.
class LayoutEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
        for (const char* name : {"Club", "Steirische", "Dreireiher"}) {
            auto l = std::make_unique<THarmonicaLayout>(name);
            // Bass row 1: button 1 a chord button, button 2 a bass button.
            l->BassIsChord[1][1] = true;
            // The indexes are row, tone and button. Button 1 holds the three tones 48, 52 and 55,
            // a C major chord, while button 2 below uses just its first tone, 43.
            l->BassDruck[1][1][1] = 48;
            l->BassDruck[1][2][1] = 52;
            l->BassDruck[1][3][1] = 55;
            l->BassIsChord[1][2] = false;
            l->BassDruck[1][1][2] = 43;
            library.Add(std::move(l));
        }
    }
    void TearDown() override { MainSettings.reset(); }
    // Bass row 1 buttons 1 and 2 of the default geometry (8 and 7 buttons).
    static QPoint bassButton(int k) { return {60, 157 + 26 * (k - 1) + 5}; }
    THarmonicaLibrary library;
};

TEST_F(LayoutEditor, LoadsACopyAndTheValidIndex)
{
    THarmonikaMapDlg d;
    // Index 7 lies outside the three layouts, so the dialog must fall back to the first.
    d.Load(library, 7);
    EXPECT_EQ(d.SelectedIndex(), 0);
    EXPECT_EQ(d.Current()->Name, "Club");
    // Different addresses show that the dialog works on a copy, which is what lets Cancel discard
    // edits.
    EXPECT_NE(d.Current(), library.Items(0));
    d.Load(library, 2);
    EXPECT_EQ(d.MapName->text(), "Dreireiher");
    THarmonicaLibrary empty;
    // The dialog needs a layout to show and makes one up for an empty library. It belongs to the
    // working copy, so the library passed in is still empty at the end.
    d.Load(empty, 0);
    EXPECT_EQ(d.HarmonicaBox->Items, std::vector<std::string>{"NewLayout"});
    EXPECT_EQ(d.MapName->text(), "NewLayout");
    EXPECT_EQ(d.DruckZugLabel->text().toStdString(), GetLangText(9153, "Druck/Zug"));
    EXPECT_TRUE(empty.Empty());
}

TEST_F(LayoutEditor, ChordAndBassButtonsOnTheKeyBox)
{
    THarmonikaMapDlg d;
    d.Load(library, 0);
    d.SetEditable(true);
    QTest::mouseClick(d.Screen, Qt::LeftButton, {}, bassButton(1));
    EXPECT_TRUE(d.AkkordRadio->Checked);
    for (TLEDNumComponent* led : d.AkkordDruck)
        EXPECT_TRUE(led->isEnabled());
    // The boxes count from 0 and the tones from 1, so box 1 shows BassDruck[1][2][1] = 52.
    EXPECT_EQ(d.AkkordDruck[1]->GetValue(), 52);
    QTest::mouseClick(d.Screen, Qt::LeftButton, {}, bassButton(2));
    EXPECT_TRUE(d.BassRadio->Checked);
    // A bass button has a single tone, so the chord boxes for push and draw must be switched off
    // and must not keep the 48, 52 and 55 of the button selected before.
    for (auto* leds : {&d.AkkordDruck, &d.AkkordZug})
        for (TLEDNumComponent* led : *leds) {
            EXPECT_FALSE(led->isEnabled());
            EXPECT_EQ(led->GetValue(), 0);
        }
    EXPECT_EQ(d.BassDruckScroll->GetValue(), 43);
    // Shift with 1 and with the period key type the accordion characters.
    d.BassEdit->setFocus();
    d.BassEdit->clear();
    QTest::keyClick(d.BassEdit, Qt::Key_Exclam, Qt::ShiftModifier);
    QTest::keyClick(d.BassEdit, Qt::Key_Greater, Qt::ShiftModifier);
    EXPECT_EQ(d.BassEdit->text(), "!:");
    // The typed label is already in the working layout, under row 1 and button 2, without a
    // separate step to apply it.
    EXPECT_EQ(d.Current()->BassText[1][2], "!:");
    // A German keyboard: Shift with 3 types "§", with the comma key ";"; the
    // key's place decides.
    d.BassEdit->clear();
    for (auto [key, scan, typed] :
         {std::tuple{Qt::Key_section, 12u, u"§"}, std::tuple{Qt::Key_Semicolon, 59u, u";"}}) {
        // Built by hand because QTest::keyClick has no parameter for the native scan code. Scan
        // code 12 turns the typed § into *, while 59 leaves the semicolon as it is.
        QKeyEvent press(QEvent::KeyPress, key, Qt::ShiftModifier, scan, 0, 0, QString::fromUtf16(typed));
        QApplication::sendEvent(d.BassEdit, &press);
    }
    EXPECT_EQ(d.BassEdit->text(), "*;");
    // Going back to the chord button must undo the switching off done for the bass button.
    QTest::mouseClick(d.Screen, Qt::LeftButton, {}, bassButton(1));
    for (TLEDNumComponent* led : d.AkkordZug)
        EXPECT_TRUE(led->isEnabled());
    // Nothing selected: both key boxes go.
    QTest::mouseClick(d.Screen, Qt::LeftButton, {}, QPoint(180, 5));
    EXPECT_FALSE(d.AkkordBassTasteBox->isVisibleTo(&d));
    EXPECT_FALSE(d.DiskantTasteBox->isVisibleTo(&d));
}

TEST_F(LayoutEditor, NewLayoutsAreNumberedAndTheLastCannotBeDeleted)
{
    THarmonikaMapDlg d;
    d.Load(library, 0);
    for (int i = 0; i < 2; ++i) {
        // InsNewLayoutButtonClick opens the recording dialog and waits for it, so the step that
        // closes it is set up first. Aborting the recording still leaves the new layout in the
        // list.
        modal_steps::WhenModal<THarmonikaRecordDlg>(
            [](THarmonikaRecordDlg& r) { QTest::mouseClick(r.AbortBtn, Qt::LeftButton); });
        d.InsNewLayoutButtonClick();
    }
    // The number in the name is the count of layouts before the insertion: 3, then 4.
    EXPECT_EQ(d.HarmonicaBox->Items,
              (std::vector<std::string>{"Club", "Steirische", "Dreireiher", "New 3", "New 4"}));
    EXPECT_EQ(d.SelectedIndex(), 4);
    EXPECT_EQ(d.MapName->text(), "New 4");
    d.DelLayoutButtonClick();
    EXPECT_EQ(d.HarmonicaBox->Items.size(), 4u);
    // Deleting the last row, index 4, moves the selection to the row that is now last.
    EXPECT_EQ(d.SelectedIndex(), 3);
    THarmonicaLibrary one;
    one.Add(std::make_unique<THarmonicaLayout>("Einzige"));
    d.Load(one, 0);
    d.DelLayoutButtonClick();
    // The only layout stays, so the editor is not left without a current one.
    EXPECT_EQ(d.Working()->Count(), 1);
}

TEST_F(LayoutEditor, CancelLeavesTheLibraryAndTheMirrorSetting)
{
    MainSettings->SetBoolean(1940, true);
    // Full copies are needed here: they hold the values from before the edits, which pointers into
    // the library could not show.
    std::vector<std::unique_ptr<THarmonicaLayout>> before;
    for (const auto& l : library)
        before.push_back(l->CreateCopy());
    {
        // The inner block destroys the dialog before the checks, so anything written on closing
        // would be noticed too.
        THarmonikaMapDlg d;
        d.Load(library, 1);
        QTest::mouseClick(d.Screen, Qt::LeftButton, {}, bassButton(2));
        d.BassEdit->setText("X");
        QTest::mouseClick(d.MirrorBtn, Qt::LeftButton);
        EXPECT_FALSE(d.MirrorBtn->Down());
        EXPECT_EQ(d.Current()->BassText[1][2], "X");
        // The edits are made before the dialog is shown modally; the step set up here then just
        // presses Cancel.
        modal_steps::WhenModal<THarmonikaMapDlg>(
            [](THarmonikaMapDlg& m) { QTest::mouseClick(m.CancelBtn, Qt::LeftButton); });
        EXPECT_EQ(d.ShowModal(), plat::mrCancel);
    }
    for (int i = 0; i < library.Count(); ++i)
        EXPECT_TRUE(library.Items(i)->Equals(*before[static_cast<std::size_t>(i)])) << i;
    // The fallback is false, so a true result can come only from the stored value, although the
    // mirror button was switched off in the dialog.
    EXPECT_TRUE(MainSettingBool(1940, false));
}

// A device with a piano family (Grand, Flute) and a drum kit (Kick).
std::unique_ptr<TInstrLib> soundLibrary()
{
    // Grand is added before Flute, and the instrument test picks them as rows 0 and 1. The drum
    // kit is there so that a disabled drum button cannot be put down to a lack of drums.
    auto lib = std::make_unique<TInstrLib>("lib", 3);
    auto synth = std::make_unique<TOutDevice>("Synth", 0, devtype::GeneralMidi, true);
    TInstrFamily* piano = synth->AddFamily("Piano", 1, famkind::Instruments).Family;
    piano->FamEntries->Add(std::make_unique<TInstrument>("Grand", 0, 0, 0, 100));
    piano->FamEntries->Add(std::make_unique<TInstrument>("Flute", 73, 0, 0, 100));
    synth->AddFamily("Kit", 3, famkind::Drums)
        .Family->FamEntries->Add(std::make_unique<TInstrument>("Kick", 0, 36, 0, 100));
    std::unique_ptr<TDevice> d = std::move(synth);
    lib->AddDevice(d);
    return lib;
}

TEST_F(LayoutEditor, AnInstrumentButtonChoosesTheSlotsSound)
{
    // Declared before the dialog, which keeps a plain pointer to it, so the library is destroyed
    // last.
    const auto sounds = soundLibrary();
    THarmonikaMapDlg d;
    d.Library = sounds.get();
    d.Load(library, 0);
    THarmonicaLayout& l = *d.Current();
    l.DeviceName[1] = "Synth";
    l.FamilyName[1] = "Piano";
    l.InstrName[1] = "Grand";
    struct Case {
        int Row;
        bool Ok;
        const char* Instrument;
    };
    // Flute with OK; Grand chosen and cancelled keeps Flute.
    for (const Case& c : {Case{1, true, "Flute"}, Case{0, false, "Flute"}}) {
        bool drumsOff = false;
        std::string preselected;
        // The results go into variables outside the step. If the picker did not open, they would
        // keep false and an empty text, and the checks below would fail.
        modal_steps::WhenModal<TPrgChgWahlDlg>([&](TPrgChgWahlDlg& p) {
            drumsOff = !p.DrumButton->isEnabled();
            preselected = p.GetSelection().Instrument ? p.GetSelection().Instrument->EntryName() : "";
            p.InstrumentListBox->setCurrentRow(c.Row);
            QTest::mouseClick(c.Ok ? p.OkBtn : p.CancelBtn, Qt::LeftButton);
        });
        QTest::mouseClick(d.InstrBtn[1], Qt::LeftButton);
        EXPECT_TRUE(drumsOff);
        EXPECT_EQ(preselected, c.Ok ? "Grand" : "Flute");
        EXPECT_EQ(std::make_tuple(l.DeviceName[1], l.FamilyName[1], l.InstrName[1]),
                  std::make_tuple(std::string("Synth"), std::string("Piano"), std::string(c.Instrument)));
        EXPECT_EQ(d.InstrBtn[1]->Caption(), c.Instrument);
    }
    // A sound of a device the library lacks opens on the default sound; the
    // other slots stay as they were.
    l.DeviceName[2] = "Gone";
    // A copy of the text, not a reference, so a change to slot 0 would show up in the comparison.
    const std::string trebleSound = l.InstrName[0];
    modal_steps::WhenModal<TPrgChgWahlDlg>([](TPrgChgWahlDlg& p) {
        QTest::mouseClick(p.CancelBtn, Qt::LeftButton);
    });
    QTest::mouseClick(d.InstrBtn[2], Qt::LeftButton);
    EXPECT_EQ(l.DeviceName[2], "Gone");
    EXPECT_EQ(l.InstrName[0], trebleSound);
}

TEST_F(LayoutEditor, TheNewButtonRecordsTheNewLayout)
{
    TempFolder folder;
    // UserDataFolder is global. It points to the temporary folder for this test and is put back at
    // the end, so files saved there stay away from the user's own.
    const std::string savedFolder = UserDataFolder;
    UserDataFolder = folder.path().string() + "/";
    songtest::TOrdinalLink link;
    songtest::TLinkScope scope(&link);
    // The take: status, key, velocity, spare, tick (little-endian) per event.
    int tick = 0;
    // Writes a key press and its release as two 8-byte events. The layout code travels in the
    // velocities: 97 in the press and 20 in the release mean treble row 2, button 7, push. The
    // time moves on by 240 ticks per event, so the sixth is at 1200 = 0x04B0, stored as B0 04.
    auto play = [&link, &tick](int channel, int key, int code, int button) {
        for (auto [status, velocity] : {std::pair{0x90, code}, std::pair{0x80, button}}) {
            auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
            const std::uint8_t event[8] = {byte(status + channel), byte(key), byte(velocity), 0,
                                           byte(tick & 0xFF),      byte(tick >> 8), 0, 0};
            link.Notes.insert(link.Notes.end(), event, event + 8);
            tick += 240;
        }
    };
    play(0, 72, 97, 20); // treble row 2 push, button 7
    // The channel tells the parts apart: 0 is treble, 1 chord and 2 bass.
    play(1, 48, 95, 1);  // chord button 1 of bass row 1, push
    play(2, 43, 95, 2);  // bass button 2 of bass row 1, push
    THarmonikaMapDlg d;
    d.Load(library, 0);
    // The events already lie in the link, so Record followed directly by Stop is enough to take
    // them in.
    modal_steps::WhenModal<THarmonikaRecordDlg>([](THarmonikaRecordDlg& r) {
        QTest::mouseClick(r.RecordLayoutBtn, Qt::LeftButton);
        QTest::mouseClick(r.StopRecordingBtn, Qt::LeftButton);
    });
    QTest::mouseClick(d.InsNewLayoutButton, Qt::LeftButton);
    const THarmonicaLayout& l = *d.Current();
    EXPECT_EQ(l.Name, "New 3");
    // The screen must draw the very layout that was recorded, hence the comparison of addresses.
    EXPECT_EQ(d.Screen->Layout, &l);
    EXPECT_EQ(l.Druck[2][7], 72);
    EXPECT_TRUE(l.BassIsChord[1][1]);
    // Chord button 1 and bass button 2 share row 1, so this and the next check show that neither
    // overwrote the other's column.
    EXPECT_EQ(l.BassDruck[1][1][1], 48);
    EXPECT_EQ(l.BassDruck[1][1][2], 43);
    EXPECT_EQ(link.Calls.back(), "51");
    // Clears the global library so that nothing of this recording reaches a later test.
    HarmonicaLibrary.reset();
    UserDataFolder = savedFolder;
}

} // namespace test_harmonika_map
} // namespace
