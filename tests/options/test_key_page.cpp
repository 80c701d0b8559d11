// The key and transposition page of the score options, opened from the main
// window's notation item on the grand-staff song (melody and bass at 480
// ticks a quarter): transposition, enharmonic spelling and the song key; the
// staff-kind bar with the split-key dialog, the voice-split question, drum
// and note maps and the tablature tunings; the reduced form's refusals; an
// empty layout. OK is one record that Undo takes back byte for byte, and
// Cancel changes nothing.
#include "tests/options/score_options_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Guit.h"
#include "Zor_Lib/zor_scl_2.h"
#include "accordion/D_NotenMapWahl.h"
#include "accordion/zor_Harmonica.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "model/u_NotenMap.h"
#include "model/u_Tonart.h"
#include "options/D_ScoreOptions.h"
#include "options/D_SplitKey.h"
#include "options/D_Tabulator.h"
#include "options/F_ScoreOption_Transponieren_Frame.h"
#include "options/u_TabTunings.h"
#include "song/u_Undo.h"
#include "tests/editing/edit_fixture_song.h"
#include "tests/support/modal_steps.h"

namespace {
namespace test_key_page {

using edittest::FirstDifference;
using edittest::SongBytes;
using edittest::SongLines;

class KeyPage : public shelltest::ScoreOptionsWindowTest {
protected:
    void TearDown() override
    {
        FreeProgramNoteMaps();
        HarmonicaLibrary.reset();
        TabPresets() = TTabTable{};
        shelltest::ScoreOptionsWindowTest::TearDown();
    }
    // The notation item "KeyTransponieren" opens the key page; act on it,
    // then OK or Cancel.
    void onPage(const std::function<void(TScoreOptionsDlg&, TScoreOption_Transp_Frame&)>& act, bool ok)
    {
        runItem("KeyTransponieren", [&act](TScoreOptionsDlg& d) {
            TScoreOption_Transp_Frame& f = *d.ScoreOption_Transp_Frame;
            EXPECT_TRUE(f.isVisibleTo(d.MainPanel));
            act(d, f);
        }, ok);
    }
    // A button (1 to 16) of the staff-kind bar: seven in a row, 24 pixels.
    static void clickKind(TScoreOption_Transp_Frame& f, int button)
    {
        const int cell = button - 1;
        QTest::mouseClick(f.KeyToolBttn, Qt::LeftButton, {}, QPoint((cell % 7) * 24 + 12, (cell / 7) * 24 + 12));
    }
    static std::vector<std::string> listed(const TNotenMapWahlDlg& m)
    {
        std::vector<std::string> names;
        for (int i = 0; i < m.ListBox->count(); ++i)
            names.push_back(m.ListBox->item(i)->text().toStdString());
        return names;
    }
    static void clickBox(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2)); }
    static TPrintTrackObject& staff(TScoreOptionsDlg& d, int i) { return *d.Data.PrintSection->PrintTracks->Items(i); }
    // The program's note maps: a pitched map of three lines and a drum map
    // of one.
    static void installNoteMaps()
    {
        const TempFolder dir;
        LoadMidiMapFile(dir.file(MidiMapFileName));
        TNotenMapList& maps = *ProgramNoteMaps();
        maps.ClearAndFree();
        auto pitched = TNotenMap::Create("Melodica", "COLORDRUM", 3, 1, 1, 0, 0, 0, 0);
        pitched->DrumSound = false;
        auto drums = TNotenMap::Create("Kit", "COLORDRUM", 1, 1, 1, 0, 0, 0, 0);
        drums->DrumSound = true;
        maps.Add(std::move(pitched));
        maps.Add(std::move(drums));
    }
};

// The new key of a transposition row from the song key, and when the
// enharmonic box may be used: only for C sharp / D flat and F sharp / G flat.
TEST_F(KeyPage, TranspositionRowsGiveTheNewKeyAndTheEnharmonicChoice)
{
    onPage(
        [](TScoreOptionsDlg& d, TScoreOption_Transp_Frame& f) {
            ASSERT_EQ(f.TrackListBox->count(), 2);
            ASSERT_EQ(f.TransposeList->count(), 49);
            const struct {
                std::uint8_t Song;
                int Semitones;
                std::uint8_t Key;
                bool Enharmonic;
            } cases[] = {
                {0, 12, 0, false},                         // +12 from C keeps C
                {0, 1, TransposeKey(0, 1, false), true},   // C sharp / D flat
                {0, 6, TransposeKey(0, 6, false), true},   // F sharp / G flat
                {9, -2, TransposeKey(9, -2, false), false}, // G down a tone
                {0, 0, 0, false},
            };
            for (const auto& c : cases) {
                d.Data.KeyCode = c.Song;
                clickRow(f.TransposeList, TScoreOption_Transp_Frame::RowOfTransposition(c.Semitones));
                EXPECT_EQ(staff(d, 0).Transpose, c.Semitones);
                EXPECT_EQ(f.NewKeyOfRow(f.TransposeList->currentRow()), c.Key) << c.Semitones;
                EXPECT_EQ(f.EnharmonicCheckBox->isEnabled(), c.Enharmonic) << c.Semitones;
            }
        },
        false);
}

// Transposing the bass a fifth with the other spelling and moving the song
// key to G: OK puts both into the song as one record, and Undo gives back
// the song byte for byte, layouts included. Cancel leaves it untouched.
TEST_F(KeyPage, OkIsOneRecordThatUndoTakesBackAndCancelChangesNothing)
{
    const auto edit = [](TScoreOptionsDlg& d, TScoreOption_Transp_Frame& f) {
        clickRow(f.TrackListBox, 1);
        ASSERT_EQ(f.CurrentTrack, &staff(d, 1));
        clickRow(f.TransposeList, TScoreOption_Transp_Frame::RowOfTransposition(6));
        clickBox(f.EnharmonicCheckBox);
        EXPECT_TRUE(staff(d, 1).Enharm);
        f.OriginScrollBar->setValue(9);
        EXPECT_EQ(d.Data.KeyCode, 9);
        clickBox(f.HarmonikaFontCheck);
        EXPECT_TRUE(staff(d, 1).WithHarmFont);
    };
    const auto bytes = SongBytes(*song);
    const auto before = SongLines(*song);
    const int undos = song->Undo->UndoCount();

    onPage(edit, false);
    EXPECT_EQ(song->Undo->UndoCount(), undos);
    EXPECT_TRUE(SongBytes(*song) == bytes) << FirstDifference(SongLines(*song), before);

    onPage(edit, true);
    ASSERT_EQ(song->Undo->UndoCount(), undos + 1);
    EXPECT_EQ(song->TuneList.GetFirstKey(), 9);
    EXPECT_EQ(layout->PrintTracks()[1]->Transpose, 6);
    EXPECT_TRUE(layout->PrintTracks()[1]->Enharm);
    orv->UndoBttnClick();
    const auto after = SongLines(*song);
    EXPECT_TRUE(after == before) << FirstDifference(after, before);
    EXPECT_TRUE(SongBytes(*song) == bytes);
}

// Button 2 asks for the split key: Cancel still makes a piano staff with
// split voices, OK takes the key, and 0 becomes 54. Leaving the piano staff
// asks whether the voices stay split; No ends the split.
TEST_F(KeyPage, PianoStaffThroughTheSplitKeyDialogAndBack)
{
    onPage(
        [](TScoreOptionsDlg& d, TScoreOption_Transp_Frame& f) {
            TPrintTrackObject& melody = staff(d, 0);
            const std::int32_t stored = melody.SplitKey;
            const struct {
                bool Ok;
                int Key;
                std::int32_t After;
            } cases[] = {{false, 70, stored}, {true, 60, 60}, {true, 0, 54}};
            for (const auto& c : cases) {
                melody.KeyType = 0;
                melody.Voices = 0;
                modal_steps::WhenModal<TSplitKeyDlg>([&c, &melody](TSplitKeyDlg& s) {
                    EXPECT_EQ(s.GetSplitKey(), melody.SplitKey);
                    s.SetSplitKey(c.Key);
                    (c.Ok ? s.OKBtn : s.CancelBtn)->Click();
                });
                clickKind(f, 2);
                EXPECT_EQ(melody.SplitKey, c.After);
                EXPECT_EQ(melody.KeyType, 1);
                EXPECT_EQ(melody.Voices, 1);
                EXPECT_TRUE(f.PolyCheck->Checked);
                EXPECT_FALSE(f.PolyCheck->isEnabled());
            }
            int asked = 0;
            modal_steps::WhenModal<TZorMessageDlg>([&asked](TZorMessageDlg& m) {
                ++asked;
                EXPECT_EQ(m.Text1->text().toStdString(), GetLangTextE(12234));
                m.NoBtn->Click();
            });
            clickKind(f, 3);
            EXPECT_EQ(asked, 1);
            EXPECT_EQ(melody.KeyType, 2);
            EXPECT_EQ(melody.Voices, 0);
            EXPECT_FALSE(f.PolyCheck->Checked);
            EXPECT_EQ(f.KeyToolBttn->GetSelected(), 3);
        },
        false);
}

// Button 11 chooses among the drum maps: the staff takes a copy of the map
// and kind 8, the note-map controls lock, and unchecking the box on the
// drum staff keeps the map. The note-map box of a treble staff lists the
// pitched maps.
TEST_F(KeyPage, DrumAndNoteMapsComeFromTheProgramsMaps)
{
    installNoteMaps();
    onPage(
        [](TScoreOptionsDlg& d, TScoreOption_Transp_Frame& f) {
            TPrintTrackObject& melody = staff(d, 0);
            clickRow(f.TrackListBox, 0);
            modal_steps::WhenModal<TNotenMapWahlDlg>([](TNotenMapWahlDlg& m) {
                EXPECT_EQ(listed(m), (std::vector<std::string>{"Kit"}));
                m.OkBtn->Click();
            });
            clickKind(f, 11);
            ASSERT_NE(melody.NoteMap, nullptr);
            EXPECT_EQ(melody.NoteMap->MapName, "Kit");
            EXPECT_EQ(melody.KeyType, StaffDrumMap);
            EXPECT_EQ(melody.nMapLine, 1);
            EXPECT_FALSE(f.NotenMapCheck->isEnabled());
            EXPECT_FALSE(f.NotenMapBtn->isEnabled());
            EXPECT_TRUE(f.MapAnzeige->isVisibleTo(&f));
            EXPECT_EQ(f.MapLabel->text().toStdString(), "Kit");
            EXPECT_EQ(f.KeyToolBttn->GetSelected(), 11);
            f.NotenMapCheck->SetChecked(false);
            f.NotenMapCheckClick();
            EXPECT_NE(melody.NoteMap, nullptr);
            EXPECT_TRUE(f.NotenMapCheck->Checked);

            // The bass (a piano staff): the box lists the pitched maps.
            TPrintTrackObject& bass = staff(d, 1);
            clickRow(f.TrackListBox, 1);
            ASSERT_TRUE(f.NotenMapCheck->isEnabled());
            EXPECT_FALSE(f.NotenMapCheck->Checked);
            modal_steps::WhenModal<TNotenMapWahlDlg>([](TNotenMapWahlDlg& m) {
                EXPECT_EQ(listed(m), (std::vector<std::string>{"Melodica"}));
                m.OkBtn->Click();
            });
            clickBox(f.NotenMapCheck);
            ASSERT_NE(bass.NoteMap, nullptr);
            EXPECT_EQ(bass.nMapLine, 3);
            EXPECT_EQ(f.MapLabel->text().toStdString(), "Melodica");
            // Unchecked on a staff that is no map staff: the map goes.
            bass.KeyType = 1;
            clickBox(f.NotenMapCheck);
            EXPECT_EQ(bass.NoteMap, nullptr);
            EXPECT_EQ(bass.MapTyp, 0);
            EXPECT_FALSE(f.MapAnzeige->isVisibleTo(&f));
        },
        false);
}

// The tablature buttons open the tunings dialog: a staff without a set
// starts on the remembered set; OK takes the tuning, the set's row (+100
// when edited) and the kind of the button; Cancel changes nothing. A staff
// of set 103 (set 3, edited) shows the set equal to its tuning, or, with
// none equal, the first set.
TEST_F(KeyPage, TablatureStavesTakeTheirTuningFromTheTuningsDialog)
{
    onPage(
        [](TScoreOptionsDlg& d, TScoreOption_Transp_Frame& f) {
            TPrintTrackObject& melody = staff(d, 0);
            clickRow(f.TrackListBox, 0);
            const TTabArray before = melody.TabArray;
            modal_steps::WhenModal<TTabDlg>([](TTabDlg& t) { t.CancelBtn->Click(); });
            clickKind(f, 13);
            EXPECT_EQ(melody.KeyType, 0);
            EXPECT_EQ(melody.TabIdx, -1);
            EXPECT_EQ(f.KeyToolBttn->GetSelected(), 1);

            modal_steps::WhenModal<TTabDlg>([](TTabDlg& t) {
                t.GuitarTypeCombo->SetItemIndex(1);
                t.GuitarTypeComboChange();
                t.OKBtn->Click();
            });
            clickKind(f, 14);
            EXPECT_EQ(melody.KeyType, 10);
            EXPECT_EQ(melody.TabIdx, 1);
            EXPECT_EQ(melody.TabArray, TabPresets()[1].Tab);
            EXPECT_NE(melody.TabArray, before);

            modal_steps::WhenModal<TTabDlg>([](TTabDlg& t) {
                QLineEdit* first = t.Saiten[0]->Edit();
                first->selectAll();
                QTest::keyClicks(first, "66");
                QTest::keyClick(first, Qt::Key_Tab);
                t.OKBtn->Click();
            });
            clickKind(f, 15);
            EXPECT_EQ(melody.KeyType, 11);
            EXPECT_EQ(melody.TabArray[1], 66);
            EXPECT_EQ(melody.TabIdx, 99); // no set chosen (-1), edited

            const TTabArray set3 = TabPresets()[3].Tab;
            TTabArray odd = set3;
            odd[1] = 1;
            const struct {
                TTabArray Tuning;
                int Row;
            } cases[] = {{set3, 3}, {odd, 0}};
            for (const auto& c : cases) {
                melody.TabIdx = 103;
                melody.TabArray = c.Tuning;
                int shown = -2;
                modal_steps::WhenModal<TTabDlg>([&shown](TTabDlg& t) {
                    shown = t.SelectedRow();
                    t.CancelBtn->Click();
                });
                clickKind(f, 12);
                EXPECT_EQ(shown, c.Row);
                EXPECT_EQ(melody.TabIdx, 103);
            }
        },
        false);
}

// Button 16 gives the staff an accordion layout of the library: a copy of
// it with its offsets, the accordion font and kind 12; the staff's track
// takes the layout's sound. OK is one record that Undo takes back.
TEST_F(KeyPage, AnAccordionLayoutForTheStaffAndItsTrack)
{
    HarmonicaLibrary = std::make_unique<THarmonicaLibrary>();
    auto accordion = harmtest::threeRowLayout();
    accordion->DeviceName[0] = "GM";
    accordion->FamilyName[0] = "Akkordeon";
    accordion->InstrName[0] = "Musette";
    accordion->DruckBalkenDelta = 7;
    accordion->SpaceBassChord = 90;
    HarmonicaLibrary->Add(std::move(accordion));
    const auto before = SongLines(*song);
    onPage(
        [](TScoreOptionsDlg& d, TScoreOption_Transp_Frame& f) {
            TPrintTrackObject& melody = staff(d, 0);
            clickRow(f.TrackListBox, 0);
            modal_steps::WhenModal<TNotenMapWahlDlg>([](TNotenMapWahlDlg& m) {
                EXPECT_EQ(m.ListBox->count(), 1);
                m.OkBtn->Click();
            });
            clickKind(f, 16);
            ASSERT_NE(melody.Layout, nullptr);
            EXPECT_EQ(melody.Layout->Name, "G-C-F");
            EXPECT_EQ(melody.KeyType, StaffAccordion);
            EXPECT_EQ(melody.MapTyp, 2);
            EXPECT_EQ(melody.nMapLine, 5);
            EXPECT_EQ(melody.yDruckBDelta, 7);
            EXPECT_EQ(melody.HarmChordBassDelta, 90);
            EXPECT_EQ(melody.DistBottom, 175);
            EXPECT_EQ(melody.DistText, 132);
            EXPECT_TRUE(melody.WithHarmFont);
            EXPECT_TRUE(f.HarmonikaFontCheck->Checked);
            const TScoreTrackEntry& e = d.Tracks.Entries[static_cast<std::size_t>(d.IndexOfTrack(melody.TrackNr))];
            EXPECT_EQ(e.Instrument, "Musette");
            EXPECT_EQ(f.KeyToolBttn->GetSelected(), 16);
        },
        true);
    EXPECT_EQ(layout->PrintTracks()[0]->KeyType, StaffAccordion);
    ASSERT_NE(song->Track(2).Instrument, nullptr);
    EXPECT_EQ(song->Track(2).Instrument->InstrName, "Musette");
    orv->UndoBttnClick();
    const auto after = SongLines(*song);
    EXPECT_TRUE(after == before) << FirstDifference(after, before);
}

// In the reduced form tablature and accordion staves are refused with the
// message and the staff stays; the note-map and poly controls are off.
TEST_F(KeyPage, TheReducedFormRefusesTablatureAndAccordionStaves)
{
    onPage(
        [](TScoreOptionsDlg& d, TScoreOption_Transp_Frame& f) {
            d.Reduced = true;
            f.HideDetails();
            clickRow(f.TrackListBox, 0);
            EXPECT_FALSE(f.NotenMapCheck->isEnabled());
            EXPECT_FALSE(f.PolyCheck->isEnabled());
            for (int button : {12, 16}) {
                int shown = 0;
                modal_steps::WhenModal<TZorMessageDlg>([&shown](TZorMessageDlg& m) {
                    ++shown;
                    EXPECT_EQ(m.Text1->text().toStdString(), GetLangTextE(12244));
                    m.OKBtn->Click();
                });
                clickKind(f, button);
                EXPECT_EQ(shown, 1) << button;
                EXPECT_EQ(staff(d, 0).KeyType, 0) << button;
                EXPECT_EQ(f.KeyToolBttn->GetSelected(), 1) << button;
            }
        },
        false);
}

// A layout without staves: the list is empty and the staff controls do
// nothing, while the song key still changes.
TEST_F(KeyPage, ALayoutWithoutStavesStillChangesTheSongKey)
{
    onPage(
        [](TScoreOptionsDlg& d, TScoreOption_Transp_Frame& f) {
            d.Data.PrintSection->PrintTracks->ClearAndFree();
            f.ApplyTexts();
            EXPECT_EQ(f.TrackListBox->count(), 0);
            EXPECT_EQ(f.CurrentTrack, nullptr);
            clickKind(f, 2);
            clickRow(f.TransposeList, 20);
            f.OriginScrollBar->setValue(3);
            EXPECT_EQ(d.Data.KeyCode, 3);
        },
        false);
}

} // namespace test_key_page
} // namespace
