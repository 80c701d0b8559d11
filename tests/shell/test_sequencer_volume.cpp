// The sequencer's song-wide volume increment and the markers of its ruler,
// through the main window: a scroller move raises and sends every used
// track's volume, the boost spreads over a channel and lowers the rest,
// "set" writes the increment into the song as one undo step, and a marker
// inserted, edited or deleted from the ruler is undone exactly.
#include "main_window_fixture.h"

#include "tests/editing/part_global_test_util.h"
#include "tests/support/modal_steps.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/D_EventNotendaten.h"
#include "model/u_Counter.h"
#include "model/u_Part.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "sequencer/F_Sequenzer.h"
#include "sequencer/F_Tape.h"
#include "sequencer/k_Orv.h"
#include "sequencer/u_TapeControl.h"
#include "shell/u_StartVar.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {
namespace test_sequencer_volume {

using partglobal::songForms;
using partglobal::TSongForms;

// Fixture that opens one song in the main window and keeps its sequencer editor and song at hand.
// The helpers act as a user would, by scroller, ruler and undo button, and the tests then read the
// song, the widgets and the controller messages noted in link.
class SequencerVolume : public MainWindowTest {
protected:
    // Found in SetUp and not owned here; the fixture never deletes seq or song.
    TSequenzerForm* seq = nullptr;
    TTapeSong* song = nullptr;
    // Tick at which bar 2 begins, used as the length of one bar: bar 1 starts at tick 0.
    std::int32_t bar = 0;
    std::vector<std::string> told;
    // Reply the message hook gives to every question until a test changes it, so a test that needs
    // a refusal sets mrNo first.
    int answer = plat::mrYes;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        InitStartVars();
        orv->show();
        // The visibility checks in the tests need a window really shown, since a Qt child never
        // counts as visible inside a hidden parent.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        // 480 ticks a quarter, as songs from files have.
        orv->OpenFile(songFile("Lied.tsn", false, 480), false, false);
        orv->ShowTapeBttnClick();
        song = orv->ShownSong();
        seq = orv->findChild<TSequenzerForm*>("SequenzerEditor");
        // Stops here if either is missing, because the next lines dereference both.
        ASSERT_TRUE(song && seq);
        bar = song->TaktArtList->BarToTick(2);
        // Takes the place of the message box: the text is kept as "caption text" and the reply
        // comes at once, so no test blocks on a dialog.
        seq->TellUser = [this](int caption, const std::string& text, int) {
            told.push_back(std::to_string(caption) + " " + text);
            return answer;
        };
        (void)songForms(*song);
    }
    void TearDown() override
    {
        // The base goes down first, so the start variables still exist while it does.
        MainWindowTest::TearDown();
        FinalizeStartVars();
    }
    // A used track on the channel with volume 100 and a part of two bars
    // holding the volume changes given (tick, value).
    void addTrack(int track, int channel, std::vector<std::pair<std::int32_t, int>> volumes = {})
    {
        TTrackHeader& t = song->Track(track);
        t.Setup("Spur " + std::to_string(track), 2, static_cast<std::uint8_t>(channel), 0, 100, 0, nullptr, true);
        int index = 0;
        // The part ends at 2 * bar - 1, the last tick before bar 3.
        TPart* p = t.AddPart("P", 0, 2 * bar - 1, 2, 2, 0, index);
        // Note-on (144) for key 60 at tick 0, its note-off (128) at tick 240, an eighth at 480
        // ticks a quarter.
        p->NoteList.AddMsg(0, 144, 60, 100);
        p->NoteList.AddMsg(240, 128, 60, 0);
        // Status 176 with controller 7 is a MIDI volume change.
        for (const auto& [tick, value] : volumes)
            p->CtrlList.AddMsg(tick, 176, 7, static_cast<std::uint8_t>(value));
    }
    // The scroller dragged to the value: the value as the control holds it
    // after the drag, then the release.
    void dragScroller(int value)
    {
        seq->VolumeIncScroller->SetValue(value);
        const QPoint mid = seq->VolumeIncScroller->rect().center();
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(mid), seq->VolumeIncScroller->mapToGlobal(QPointF(mid)),
                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        // sendEvent returns only after the release was handled, so callers can check the results
        // straight away.
        QApplication::sendEvent(seq->VolumeIncScroller, &up);
    }
    void undo() { QTest::mouseClick(orv->Button("UndoBttn"), Qt::LeftButton); }
    int volumeSends(int channel, int value) const
    {
        // The recorded form is "channel 7 value", for instance "4 7 120"; only exact matches
        // count, so other channels and values stay out.
        const std::string s = std::to_string(channel) + " 7 " + std::to_string(value);
        return static_cast<int>(std::count(link.ControllerSends.begin(), link.ControllerSends.end(), s));
    }
    // A right click on the lower part of the ruler at its left.
    void rightClickRuler()
    {
        QTest::mouseClick(seq->Ruler(), Qt::RightButton, Qt::NoModifier, QPoint(20, 30));
    }
    [[nodiscard]] int markers() const
    {
        int n = 0;
        // Type 6 is the marker among the MIDI meta events; the comparison adds 1 for each match.
        for (const auto& e : song->MetaEvents)
            n += e->Type == 6;
        return n;
    }
};

TEST_F(SequencerVolume, AScrollerMoveRaisesAndSendsEveryUsedTrack)
{
    addTrack(3, 4);
    // Sends made before the drag must not enter the counts below.
    link.ControllerSends.clear();
    dragScroller(20);
    EXPECT_EQ(song->MasterDelta, 20);
    EXPECT_TRUE(seq->SetMasterDeltaBtn->isVisible());
    for (int t : {2, 3}) {
        EXPECT_EQ(song->Track(t).VolumeChange2, 20) << t;
        EXPECT_EQ(song->Track(t).CurrentVolume, 120) << t;
    }
    EXPECT_EQ(volumeSends(4, 120), 1);
    EXPECT_EQ(song->Track(5).CurrentVolume, 0); // unused
    // Back at 0 the volume is worked out from the header's 100 again, not from the raised 120. The
    // sends are not cleared in between, but the value 100 tells this one from the first.
    dragScroller(0);
    EXPECT_FALSE(seq->SetMasterDeltaBtn->isVisible());
    EXPECT_EQ(song->Track(3).CurrentVolume, 100);
    EXPECT_EQ(volumeSends(4, 100), 1);
}

TEST_F(SequencerVolume, ABoostedChannelTakesItsTracksAlongAndTheOthersGoFiftyDown)
{
    addTrack(3, 2);
    addTrack(4, 2);
    addTrack(5, 6);
    // The increment is in force before the boost; clearing the sends afterwards leaves only those
    // of the boost to be counted.
    dragScroller(20);
    link.ControllerSends.clear();
    seq->TrackCommand(trackcmd::SetBoost, 3);
    // The command names track 3 only; track 4 is boosted too because it shares channel 2.
    for (int t : {3, 4}) {
        EXPECT_TRUE(song->Track(t).Condition & ntc::BoostTrack) << t;
        EXPECT_EQ(song->Track(t).VolumeChange, 0) << t;
        EXPECT_EQ(song->Track(t).CurrentVolume, 120) << t;
    }
    EXPECT_FALSE(song->Track(5).Condition & ntc::BoostTrack);
    // The boost's change is held apart from the increment, and the two are added as points: 100
    // with -50 and +20 gives 70, where applying them one after the other would give 60.
    EXPECT_EQ(song->Track(5).VolumeChange, -50);
    // 20 - 50 = 30 points down.
    EXPECT_EQ(song->Track(5).CurrentVolume, 70);
    EXPECT_EQ(volumeSends(6, 70), 1);
    // One send for each of the two tracks on the channel, although their volume was 120 already.
    EXPECT_EQ(volumeSends(2, 120), 2);
}

TEST_F(SequencerVolume, SetWritesTheIncrementIntoTheSongAsOneUndoStep)
{
    // The change at tick 0 differs from the header volume on purpose: raised by itself, 90 would
    // become 108, not the 120 expected below. The second lies a quarter into bar 2.
    addTrack(3, 4, {{0, 90}, {bar + 480, 50}});
    dragScroller(20);
    // Taken after the drag, so undo is measured against the song as it stood just before the
    // button.
    const TSongForms before = songForms(*song);
    const int records = song->Undo->UndoCount();
    QTest::mouseClick(seq->SetMasterDeltaBtn, Qt::LeftButton);
    EXPECT_EQ(song->Undo->UndoCount(), records + 1);
    EXPECT_EQ(seq->VolumeIncScroller->GetValue(), 0);
    EXPECT_FALSE(seq->SetMasterDeltaBtn->isVisible());
    EXPECT_EQ(song->MasterDelta, 0);
    const TTrackHeader& t = song->Track(3);
    // Must be cleared once the values are written, or the increment would count twice.
    EXPECT_EQ(t.VolumeChange2, 0);
    std::vector<int> values;
    for (const auto& e : t.Parts.Items(0)->CtrlList)
        for (const TMidiMsg& m : e->Messages)
            if (m.Status == 176 && m.Data1 == 7)
                values.push_back(m.Data2);
    // The start volume is the header volume raised (100 + 20 %), the later
    // change raised once (50 + 20 %).
    EXPECT_EQ(values, (std::vector<int>{120, 60}));
    undo();
    EXPECT_TRUE(songForms(*song) == before) << partglobal::firstDifference(songForms(*song), before);
}

TEST_F(SequencerVolume, AMarkerInsertedFromTheRulerIsUndoneExactly)
{
    link.Pos = bar;
    const TSongForms before = songForms(*song);
    rightClickRuler();
    ASSERT_TRUE(seq->MetaMarkerMenu->isVisible());
    EXPECT_TRUE(seq->InsertMetaMarker->isEnabled());
    EXPECT_FALSE(seq->EditMetaMarker->isEnabled());
    EXPECT_FALSE(seq->DeleteMetaMarker->isEnabled());
    seq->MetaMarkerMenu->hide();
    // Set up before the action is triggered, because the modal dialog holds up trigger() until it
    // is closed.
    modal_steps::WhenModal<TEventDlg>([](TEventDlg& d) {
        d.TextEdit->setText("Refrain");
        d.OkBtn->Click();
    });
    seq->InsertMetaMarker->trigger();
    ASSERT_EQ(markers(), 1);
    TMetaStrCounter* m = nullptr;
    // m points at the marker found in the list; it is read only before the undo, which takes that
    // marker out.
    ASSERT_TRUE(FindNearestMarker(song->MetaEvents, bar, m));
    EXPECT_EQ(m->Tick, bar);
    EXPECT_EQ(m->GetText(), "Refrain");

    // At the play position now: the menu offers edit and delete, not insert.
    rightClickRuler();
    EXPECT_FALSE(seq->InsertMetaMarker->isEnabled());
    EXPECT_TRUE(seq->DeleteMetaMarker->isEnabled());
    EXPECT_EQ(seq->DeleteMetaMarker->text().toStdString(), GetLangTextE(4051) + " \"Refrain\" ...");
    seq->MetaMarkerMenu->hide();

    QTest::mouseClick(orv->Button("UndoBttn"), Qt::LeftButton);
    EXPECT_EQ(markers(), 0);
    EXPECT_TRUE(songForms(*song) == before) << partglobal::firstDifference(songForms(*song), before);
}

TEST_F(SequencerVolume, EditAndDeleteTheNearestMarkerEachAsOneUndoStep)
{
    link.Pos = bar;
    TMetaStrCounter marker(bar);
    marker.Type = 6;
    marker.SetText("Intro");
    // Put straight into the list, past the undo records, so the marker belongs to the starting
    // state that both undos must restore.
    song->MetaEvents.Add(std::make_unique<TMetaStrCounter>(marker));
    const TSongForms before = songForms(*song);
    // A double click on the lower ruler edits the marker near the play position.
    modal_steps::WhenModal<TEventDlg>([](TEventDlg& d) {
        d.TextEdit->setText("Vers");
        d.OkBtn->Click();
    });
    QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(20, 30), seq->Ruler()->mapToGlobal(QPointF(20, 30)),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(seq->Ruler(), &second);
    QTest::mouseRelease(seq->Ruler(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 30));
    ASSERT_EQ(markers(), 1);
    EXPECT_EQ(song->MetaEvents.Items(0)->GetText(), "Vers");
    undo();
    EXPECT_TRUE(songForms(*song) == before) << partglobal::firstDifference(songForms(*song), before);

    answer = plat::mrNo;
    seq->DeleteMetaMarkerClick();
    EXPECT_EQ(markers(), 1);
    // A single message also shows that the edit before it asked nothing.
    ASSERT_EQ(told.size(), 1u);
    // The text is "Intro" again, not "Vers", since the edit was undone.
    EXPECT_EQ(told[0], "12152 " + GetLangTextE(4051) + " \"Intro\"");
    answer = plat::mrYes;
    seq->DeleteMetaMarkerClick();
    EXPECT_EQ(markers(), 0);
    undo();
    EXPECT_TRUE(songForms(*song) == before) << partglobal::firstDifference(songForms(*song), before);
}

TEST_F(SequencerVolume, WhilePlayingTheRulerNeitherStartsNorEditsNorShowsTheMenu)
{
    orv->PlayBttnClick();
    orv->TimerTimer();
    ASSERT_TRUE(orv->SongWindow()->Control().Playing());
    // Counted once the song is playing, so a difference afterwards can only come from the double
    // click.
    const auto starts = std::count(link.Calls.begin(), link.Calls.end(), "43");
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(20, 5), seq->Ruler()->mapToGlobal(QPointF(20, 5)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(seq->Ruler(), &dbl);
    QTest::mouseRelease(seq->Ruler(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
    EXPECT_EQ(std::count(link.Calls.begin(), link.Calls.end(), "43"), starts);
    rightClickRuler();
    EXPECT_FALSE(seq->MetaMarkerMenu->isVisible());
    orv->PlayBttnClick();
}

} // namespace test_sequencer_volume
} // namespace
