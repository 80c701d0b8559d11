// The arrangement page of the score options, opened from the main window's
// notation menu on the grand-staff song (melody and bass at 480 ticks a
// quarter, both staves of the layout): on/off switches only the hide bits;
// staves are added with the defaults, removed with their bar-line joins
// repaired and moved with the stored system layouts; new tracks take free
// numbers; the delete mark is refused for a track a layout shows; OK is one
// record that Undo takes back byte for byte.
#include "tests/options/score_options_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "midi_setup/D_PrgChgWahl.h"
#include "midi_setup/F_Channel.h"
#include "model/u_Device.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_Part.h"
#include "options/D_ScoreOptions.h"
#include "options/F_ScoreOption_Arrainge_Frame.h"
#include "score_editor/F_Score.h"
#include "score_editor/F_ScoreEditor.h"
#include "score_editor/K_ScoreEditor.h"
#include "song/u_Undo.h"
#include "tests/editing/edit_fixture_song.h"
#include "tests/support/modal_steps.h"

namespace {
namespace test_arrange_page {

using edittest::FirstDifference;
using edittest::SongLines;

class ArrangePage : public shelltest::ScoreOptionsWindowTest {
protected:
    // The notation item "Einstellungen" opens the arrangement page; act on
    // it, then OK or Cancel.
    void onPage(const std::function<void(TScoreOptionsDlg&, TScoreOption_Arrange_Frame&)>& act, bool ok)
    {
        runItem("Einstellungen", [&act](TScoreOptionsDlg& d) {
            TScoreOption_Arrange_Frame& f = *d.ScoreOption_Arrange_Frame;
            EXPECT_TRUE(f.isVisibleTo(d.MainPanel));
            act(d, f);
        }, ok);
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
};

// On clears the hide bits, off sets NTC_Hide; both drop the delete mark and
// keep band-hide and boost.
TEST(ArrangeOnOff, SwitchesOnlyTheHideBits)
{
    using namespace ntc;
    const struct {
        std::uint8_t Before;
        bool On;
        std::uint8_t After;
    } cases[] = {
        {Hide | BandHide | BoostTrack | DeleteTrack, true, BandHide | BoostTrack},
        {SoloHide | BandHide, true, BandHide},
        {BoostTrack, false, Hide | BoostTrack},
        {DeleteTrack | BandHide, false, Hide | BandHide},
        {0, true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArrangeSwitchedCondition(c.Before, c.On), c.After) << int(c.Before) << " " << c.On;
}

// A hidden bass track with band-hide, boost and a delete mark: the on/off
// button on the page switches it on, keeps band-hide and boost, drops the
// mark; OK writes it into the track as one record that Undo takes back.
TEST_F(ArrangePage, OnOffKeepsTheOtherBitsAndUndoGivesTheSongBack)
{
    song->Track(3).Condition = ntc::Hide | ntc::BandHide | ntc::BoostTrack;
    const auto before = SongLines(*song);
    const int undos = song->Undo->UndoCount();
    onPage(
        [](TScoreOptionsDlg& d, TScoreOption_Arrange_Frame& f) {
            const int bass = d.IndexOfTrack(3);
            ASSERT_GE(bass, 0);
            d.Tracks.Entries[static_cast<std::size_t>(bass)].Condition |= ntc::DeleteTrack;
            // The bass staff: the sound controls show its track.
            clickRow(f.ArrangeSpurListe, 1);
            EXPECT_EQ(f.CurrentTrackEntry(), bass);
            EXPECT_FALSE(f.OnOffBtn->Down());
            click(f.OnOffBtn);
            EXPECT_TRUE(f.OnOffBtn->Down());
            EXPECT_EQ(d.Tracks.Entries[static_cast<std::size_t>(bass)].Condition, ntc::BandHide | ntc::BoostTrack);
        },
        true);
    EXPECT_EQ(song->Track(3).Condition, ntc::BandHide | ntc::BoostTrack);
    ASSERT_EQ(song->Undo->UndoCount(), undos + 1);
    orv->UndoBttnClick();
    const auto after = SongLines(*song);
    EXPECT_TRUE(after == before) << FirstDifference(after, before);
}

// The melody takes an organ (program 16, bank 130) of another device and a
// pan, the bass a reverb it had no change of; a new track keeps the 0s the
// page shows for its missing controllers. OK writes the program and bank at
// the start of the melody's part and the controller values as the tracks'
// first changes, all in one record that Undo takes back byte for byte.
TEST_F(ArrangePage, SoundAndMixerValuesGoIntoTheTracksAsOneRecord)
{
    TInstrLib* lib = orv->Library();
    ASSERT_NE(lib, nullptr);
    auto other = std::make_unique<TOutDevice>("Other", 0, devtype::GeneralMidi, false);
    other->AddFamily("Keys", 2, famkind::Instruments)
        .Family->FamEntries->Add(std::make_unique<TInstrument>("Organ", 16, 0, 130, 100));
    std::unique_ptr<TDevice> added = std::move(other);
    lib->AddDevice(added);
    TPart& melody = *song->Track(2).Parts[0];
    melody.CtrlList.AddMsg(0, 192, 0, 0);
    melody.CtrlList.AddMsg(0, 176, 10, 64);
    const auto firstValue = [this](int track, int controller) {
        std::uint8_t value = 0;
        bool atStart = false, later = false, none = true;
        song->Track(track).GetControllerAt(controller, -1, value, atStart, later, none);
        return none ? -1 : int(value);
    };
    const auto before = SongLines(*song);
    const int undos = song->Undo->UndoCount();
    int pan = -1, reverb = -1;
    onPage(
        [&](TScoreOptionsDlg& d, TScoreOption_Arrange_Frame& f) {
            clickRow(f.ArrangeSpurListe, 0);
            EXPECT_EQ(f.Mixer[1]->GetValue(), 64);
            modal_steps::WhenModal<TPrgChgWahlDlg>([](TPrgChgWahlDlg& c) {
                c.SelectInstrument(TInstrDef("Other", "Keys", "Organ"), 0, false);
                c.OkBtn->Click();
            });
            click(f.ChangeInstrumentBtn);
            QTest::mouseClick(f.Mixer[1], Qt::LeftButton, {}, QPoint(50, 11));
            pan = f.Mixer[1]->GetValue();
            clickRow(f.ArrangeSpurListe, 1);
            QTest::mouseClick(f.Mixer[2], Qt::LeftButton, {}, QPoint(120, 11));
            reverb = f.Mixer[2]->GetValue();
            clickRow(f.AlleSpurenListe, 0);
            click(f.InsInstrBtn);
            EXPECT_EQ(d.Tracks.Entries[0].Pan, pan);
            EXPECT_EQ(d.Tracks.Entries[1].Reverb, reverb);
        },
        true);
    ASSERT_EQ(song->Undo->UndoCount(), undos + 1);
    EXPECT_NE(pan, 64);
    EXPECT_GT(reverb, 0);
    EXPECT_EQ(song->Track(2).Instrument->InstrName, "Organ");
    EXPECT_TRUE(FindMsgAtTick(melody.CtrlList, 0, 192, 16, -1));
    EXPECT_TRUE(FindMsgAtTick(melody.CtrlList, 0, 176, 0, 1));
    EXPECT_EQ(firstValue(2, 10), pan);
    EXPECT_EQ(firstValue(3, 91), reverb);
    EXPECT_TRUE(song->Track(7).ShowInMainScore);
    EXPECT_TRUE(song->Track(7).Parts.Empty());
    orv->UndoBttnClick();
    const auto after = SongLines(*song);
    EXPECT_TRUE(after == before) << FirstDifference(after, before);
}

// A staff selected together with a track row: the sound controls follow the
// staff's track; the retarget button is on.
TEST_F(ArrangePage, StaffSelectionDecidesTheShownTrack)
{
    onPage(
        [](TScoreOptionsDlg& d, TScoreOption_Arrange_Frame& f) {
            ASSERT_EQ(f.ArrangeSpurListe->count(), 2);
            ASSERT_EQ(f.AlleSpurenListe->count(), 2);
            EXPECT_EQ(f.PartiturNameEdit->text().toStdString(), d.LayoutName);
            clickRow(f.ArrangeSpurListe, 1);
            EXPECT_EQ(f.CurrentTrackEntry(), d.IndexOfTrack(3));
            EXPECT_EQ(f.TrackNrPanel->text().toStdString(), " 3");
            EXPECT_TRUE(f.HideTrackBttn->isEnabled());
            EXPECT_TRUE(f.KurzNameEdit->isEnabled());
            EXPECT_EQ(f.NameEdit->text().toStdString(), "Bass");
            // A track row besides: retarget on, the staff's track still shown.
            clickRow(f.AlleSpurenListe, 0);
            EXPECT_TRUE(f.ExchangeTrackBttn->isEnabled());
            EXPECT_EQ(f.CurrentTrackEntry(), d.IndexOfTrack(3));
            // Channel 10 shows no instrument.
            d.Tracks.Entries[static_cast<std::size_t>(d.IndexOfTrack(3))].MidiChannel = 9;
            f.ShowTrackSettings();
            EXPECT_EQ(f.InstrumentPanel->text().toStdString(), " ");
            EXPECT_EQ(f.MIDIChannelBttn->Caption(), "10");
        },
        false);
}

// A new track takes the first unused number from 7, the next one the next
// free number; an added staff of it gets the staff defaults of a second
// staff and a stored system layout entry; removing the first of three
// joined staves clears FromLast of the new first.
TEST_F(ArrangePage, NewTracksStavesAndJoins)
{
    // One stored system layout with one entry per staff.
    auto line = std::make_unique<TLineInfoObject>();
    line->Staffs.Add(std::make_unique<TSingleLineInfoObject>(2));
    line->Staffs.Add(std::make_unique<TSingleLineInfoObject>(3));
    layout->LineInfos.Add(std::move(line));
    layout->PrintTracks()[0]->ToNext = true;
    layout->PrintTracks()[1]->FromLast = true;
    onPage(
        [](TScoreOptionsDlg& d, TScoreOption_Arrange_Frame& f) {
            d.StaffSwitches = {true, true, true, true, true, true};
            // The page opens on the first staff: a new track needs a track row.
            EXPECT_FALSE(f.InsInstrBtn->isEnabled());
            clickRow(f.AlleSpurenListe, 0);
            click(f.InsInstrBtn);
            click(f.InsInstrBtn);
            ASSERT_EQ(d.Tracks.Count(), 4);
            EXPECT_EQ(d.Tracks.Entries[2].TrackNr, 7);
            EXPECT_EQ(d.Tracks.Entries[3].TrackNr, 8);
            EXPECT_TRUE(d.Tracks.Entries[3].New);
            EXPECT_EQ(d.Tracks.Entries[3].Name, "New");
            EXPECT_NE(d.Tracks.Entries[3].MidiChannel, 9);
            clickRow(f.AlleSpurenListe, 2);
            click(f.InsertTrackBttn);
            TPrintTrackList& staves = *d.Data.PrintSection->PrintTracks;
            ASSERT_EQ(staves.Count(), 3);
            ASSERT_EQ(f.ArrangeSpurListe->count(), 3);
            const TPrintTrackObject& added = *staves.Items(2);
            EXPECT_EQ(added.TrackNr, 7);
            EXPECT_FALSE(added.Lyrics || added.Chords || added.Strophen || added.GlobSymb || added.Volten);
            EXPECT_TRUE(added.FromMeta);
            // The last staff was joined from the one above: the new one joins on.
            EXPECT_TRUE(added.FromLast);
            EXPECT_TRUE(staves.Items(1)->ToNext);
            EXPECT_EQ(d.StartTrack, 2);
            EXPECT_EQ(d.Data.LineInfos->Items(0)->Staffs.Count(), 3);
            EXPECT_EQ(f.AlleSpurenListe->currentRow(), 3);

            clickRow(f.ArrangeSpurListe, 0);
            click(f.HideTrackBttn);
            ASSERT_EQ(staves.Count(), 2);
            EXPECT_EQ(staves.Items(0)->TrackNr, 3);
            EXPECT_FALSE(staves.Items(0)->FromLast);
            EXPECT_EQ(d.Data.LineInfos->Items(0)->Staffs.Count(), 2);
            EXPECT_EQ(d.Data.LineInfos->Items(0)->Staffs.Items(0)->Tck, 3);
            // The last staff removed: the one above no longer joins on.
            clickRow(f.ArrangeSpurListe, 1);
            click(f.HideTrackBttn);
            EXPECT_FALSE(staves.Items(0)->ToNext);
            // The only staff stays.
            click(f.HideTrackBttn);
            EXPECT_EQ(staves.Count(), 1);
        },
        true);
    ASSERT_EQ(layout->PrintTracks().Count(), 1);
    EXPECT_EQ(layout->PrintTracks()[0]->TrackNr, 3);
}

// Dragging the melody staff below the bass moves the print tracks and the
// stored system layouts in step.
TEST_F(ArrangePage, DraggingAStaffMovesTheStoredLayoutsAlike)
{
    for (int k = 0; k < 3; ++k) {
        auto line = std::make_unique<TLineInfoObject>();
        line->Staffs.Add(std::make_unique<TSingleLineInfoObject>(2));
        line->Staffs.Add(std::make_unique<TSingleLineInfoObject>(3));
        layout->LineInfos.Add(std::move(line));
    }
    onPage(
        [](TScoreOptionsDlg& d, TScoreOption_Arrange_Frame& f) {
            TZorScrollListBox* list = f.ArrangeSpurListe;
            QWidget* vp = list->viewport();
            const QPoint a = list->visualItemRect(list->item(0)).center();
            const QPoint b = list->visualItemRect(list->item(1)).center();
            QTest::mousePress(vp, Qt::LeftButton, {}, a);
            QTest::qWait(250);
            QMouseEvent move(QEvent::MouseMove, QPointF(b), vp->mapToGlobal(QPointF(b)), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(vp, &move);
            QTest::mouseRelease(vp, Qt::LeftButton, {}, b);
            const TPrintTrackList& staves = *d.Data.PrintSection->PrintTracks;
            EXPECT_EQ(staves.Items(0)->TrackNr, 3);
            EXPECT_EQ(staves.Items(1)->TrackNr, 2);
            for (const auto& line : *d.Data.LineInfos) {
                EXPECT_EQ(line->Staffs.Items(0)->Tck, 3);
                EXPECT_EQ(line->Staffs.Items(1)->Tck, 2);
            }
            EXPECT_FALSE(f.MoveStaff(0, 2));
        },
        true);
    EXPECT_EQ(layout->PrintTracks()[0]->TrackNr, 3);
    EXPECT_EQ(layout->LineInfos.Items(2)->Staffs.Items(0)->Tck, 3);
}

// The channel button opens the channel popup on the track's channel; the
// picked channel goes into the entry and the button.
TEST_F(ArrangePage, ChannelPopupSetsTheEntrysChannel)
{
    onPage(
        [](TScoreOptionsDlg& d, TScoreOption_Arrange_Frame& f) {
            clickRow(f.ArrangeSpurListe, 1);
            const int bass = d.IndexOfTrack(3);
            const int before = d.Tracks.Entries[static_cast<std::size_t>(bass)].MidiChannel;
            int shown = -1;
            modal_steps::WhenModal<TMIDIChannel>([&](TMIDIChannel& c) {
                shown = c.GetChannel();
                // A disabled button takes no click: close the popup rather
                // than leave it open.
                if (!c.SpeedButton[4]->isEnabled()) {
                    ADD_FAILURE() << "channel 5 is not offered";
                    c.Close();
                    return;
                }
                QTest::mouseClick(c.SpeedButton[4], Qt::LeftButton, {}, c.SpeedButton[4]->rect().center());
            });
            click(f.MIDIChannelBttn);
            EXPECT_EQ(shown, before);
            EXPECT_EQ(d.Tracks.Entries[static_cast<std::size_t>(bass)].MidiChannel, 4);
            EXPECT_EQ(f.MIDIChannelBttn->Caption(), "5");
        },
        false);
}

// Every track 2-64 in use: the new-track button does nothing.
TEST_F(ArrangePage, NoFreeTrackAddsNothing)
{
    for (int n = 4; n <= 64; ++n)
        song->Track(n).Condition = 0;
    onPage(
        [](TScoreOptionsDlg& d, TScoreOption_Arrange_Frame& f) {
            const int count = d.Tracks.Count();
            clickRow(f.AlleSpurenListe, 0);
            ASSERT_TRUE(f.InsInstrBtn->isEnabled());
            click(f.InsInstrBtn);
            EXPECT_EQ(d.Tracks.Count(), count);
        },
        false);
}

// Marking a track the score shows gives the message and no mark; a new
// track is marked and unmarked.
TEST_F(ArrangePage, DeleteMarkIsRefusedForAShownTrack)
{
    int messages = 0;
    onPage(
        [&](TScoreOptionsDlg& d, TScoreOption_Arrange_Frame& f) {
            modal_steps::WhenModal<TZorMessageDlg>([&](TZorMessageDlg& m) {
                ++messages;
                EXPECT_NE(m.Text1->text().toStdString().find(GetLangTextE(16550).substr(0, 12)), std::string::npos);
                m.OKBtn->Click();
            });
            f.DelInstrBtnClick();
            EXPECT_EQ(d.Tracks.Entries[0].Condition & ntc::DeleteTrack, 0);
            clickRow(f.AlleSpurenListe, 0);
            EXPECT_FALSE(f.DelInstrBtn->isEnabled());
            click(f.InsInstrBtn);
            EXPECT_TRUE(f.DelInstrBtn->isEnabled());
            click(f.DelInstrBtn);
            EXPECT_NE(d.Tracks.Entries[2].Condition & ntc::DeleteTrack, 0);
            click(f.DelInstrBtn);
            EXPECT_EQ(d.Tracks.Entries[2].Condition & ntc::DeleteTrack, 0);
        },
        false);
    EXPECT_EQ(messages, 1);
}

// The reduced form: adding a staff for a track the layout already shows,
// or giving a staff such a track, is refused with the message; the staves
// stay as they were.
TEST_F(ArrangePage, TheReducedFormRefusesASecondStaffOfAShownTrack)
{
    onPage(
        [](TScoreOptionsDlg& d, TScoreOption_Arrange_Frame& f) {
            d.Reduced = true;
            f.HideDetails();
            clickRow(f.ArrangeSpurListe, 1);
            clickRow(f.AlleSpurenListe, 0);
            const TPrintTrackList& staves = *d.Data.PrintSection->PrintTracks;
            for (QWidget* button : {static_cast<QWidget*>(f.InsertTrackBttn), static_cast<QWidget*>(f.ExchangeTrackBttn)}) {
                int shown = 0;
                modal_steps::WhenModal<TZorMessageDlg>([&shown](TZorMessageDlg& m) {
                    ++shown;
                    EXPECT_EQ(m.Text1->text().toStdString(), GetLangTextE(12245));
                    m.OKBtn->Click();
                });
                ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
                click(button);
                EXPECT_EQ(shown, 1) << button->objectName().toStdString();
                ASSERT_EQ(staves.Count(), 2);
                EXPECT_EQ(staves.GetAt(0)->TrackNr, 2);
                EXPECT_EQ(staves.GetAt(1)->TrackNr, 3);
            }
        },
        false);
}

// The instrument button: a drum family makes the bass a drum track with a
// drum staff on the drum channel; a pitched family takes it back.
TEST_F(ArrangePage, ADrumFamilyMakesADrumTrackAndAnInstrumentTakesItBack)
{
    onPage(
        [](TScoreOptionsDlg& d, TScoreOption_Arrange_Frame& f) {
            clickRow(f.ArrangeSpurListe, 1);
            const TScoreTrackEntry& e = d.Tracks.Entries[static_cast<std::size_t>(d.IndexOfTrack(3))];
            const struct {
                bool Drums;
                int KeyType, TrackType, Channel;
            } cases[] = {{true, 8, 1, 9}, {false, 0, 2, 1}};
            for (const auto& c : cases) {
                modal_steps::WhenModal<TPrgChgWahlDlg>([&c](TPrgChgWahlDlg& p) {
                    TQx_SpeedBttn* kind = c.Drums ? p.DrumButton : p.InstrumentButton;
                    QTest::mouseClick(kind, Qt::LeftButton, {}, kind->rect().center());
                    p.OkBtn->Click();
                });
                click(f.ChangeInstrumentBtn);
                EXPECT_EQ(e.KeyType, c.KeyType) << c.Drums;
                EXPECT_EQ(e.TrackType, c.TrackType) << c.Drums;
                EXPECT_EQ(e.MidiChannel, c.Channel) << c.Drums;
                EXPECT_EQ(f.MIDIChannelBttn->Caption(), std::to_string(c.Channel + 1)) << c.Drums;
            }
        },
        false);
}

} // namespace test_arrange_page
} // namespace
