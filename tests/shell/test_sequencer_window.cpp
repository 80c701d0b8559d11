// The sequencer window through the main window: the tape view shows the
// song's tracks and parts, gestures of the part roll and the track list
// become undoable edits, and every edit's undo gives the song's stored
// forms back exactly (redo the edited ones). Messages are answered by the
// window's question hook, file dialogs by its file hook.
#include "main_window_fixture.h"

#include "tests/editing/part_global_test_util.h"

#include <array>
#include <deque>
#include <fstream>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "editing/F_Song.h"
#include "midi_setup/D_Track.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "sequencer/F_Sequenzer.h"
#include "sequencer/F_Tape.h"
#include "sequencer/k_TrackWin.h"
#include "accordion/D_Transpose.h"
#include "Zor_Lib/Zor_Scroll.h"
#include "Zor_Lib/u_global.h"
#include "tests/support/modal_steps.h"
#include "shell/u_StartVar.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {
namespace test_sequencer_window {

using partglobal::songForms;
using partglobal::TSongForms;

class SequencerWindow : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        InitStartVars();
        SequencerClipboards().Clear();
        orv->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        orv->OpenFile(songFile("Lied.tsn"), false, false);
        orv->ShowTapeBttnClick();
        auto* tape = dynamic_cast<TTapeForm*>(orv->SongWindow()->Control().TapePane());
        ASSERT_NE(tape, nullptr);
        seq = dynamic_cast<TSequenzerForm*>(tape->findChild<QWidget*>("SequenzerEditor"));
        ASSERT_NE(seq, nullptr);
        song = orv->ShownSong();
        ASSERT_NE(song, nullptr);
        bar = song->TaktArtList->BarToTick(2);
        // The score's settings of the tracks, which writing the text form
        // puts into them, are in place before any test looks.
        (void)songForms(*song);
        seq->AskUser = [this](int caption, int text, int kind) {
            asked.push_back({caption, text, kind});
            if (replies.empty())
                return 2;
            const int r = replies.front();
            replies.pop_front();
            return r;
        };
        seq->TellUser = [this](int caption, const std::string& text, int) {
            told.push_back(std::to_string(caption) + " " + text);
            return 1;
        };
    }
    void TearDown() override
    {
        SequencerClipboards().Clear();
        MainWindowTest::TearDown();
        FinalizeStartVars();
    }
    // A part of whole bars with a note in each of the bars listed
    // (zero-based, counted from the part's first bar).
    TPart* addPart(int track, int firstBar, int bars, std::vector<int> noteBars = {}, const char* name = "P")
    {
        TTrackHeader& t = song->Track(track);
        if (t.IsUnused())
            t.Setup("Spur " + std::to_string(track), 2, static_cast<std::uint8_t>(track % 9), 0, 100, 0, nullptr,
                    true);
        int index = 0;
        TPart* p = t.AddPart(name, firstBar * bar, (firstBar + bars) * bar - 1, 2, bars, firstBar, index);
        for (int b : noteBars) {
            p->NoteList.AddMsg(b * bar, 144, static_cast<std::uint8_t>(60 + b), 100);
            p->NoteList.AddMsg(b * bar + 48, 128, static_cast<std::uint8_t>(60 + b), 0);
        }
        return p;
    }
    TPart* part(int track, int index) const { return song->GetPart(track, index); }
    static void select(std::initializer_list<TPart*> parts)
    {
        for (TPart* p : parts)
            p->Selected = true;
    }
    // A double click as the platform delivers it: press, release, then the
    // second press as a double-click event.
    static void doubleClick(QWidget* w, QPoint p)
    {
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, p);
        QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &second);
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, p);
    }
    void undo() { QTest::mouseClick(orv->Button("UndoBttn"), Qt::LeftButton); }
    void redo() { QTest::mouseClick(orv->Button("RedoBttn"), Qt::LeftButton); }
    static std::string dump(const std::vector<std::string>& a, const std::vector<std::string>& b)
    {
        std::string o;
        for (std::size_t i = 26; i < 60 && i < a.size() && i < b.size(); ++i)
            o += a[i] + " | " + b[i] + "\n";
        return o;
    }
    // Undo gives the forms before, redo the forms after.
    void expectExactUndo(const TSongForms& before)
    {
        const TSongForms after = songForms(*song);
        undo();
        EXPECT_TRUE(songForms(*song) == before) << partglobal::firstDifference(songForms(*song), before) << dump(before.Text, songForms(*song).Text);
        redo();
        EXPECT_TRUE(songForms(*song) == after) << partglobal::firstDifference(songForms(*song), after);
    }
    [[nodiscard]] int undoCount() const { return song->Undo->UndoCount(); }
    [[nodiscard]] bool wasAsked(int text) const
    {
        return std::any_of(asked.begin(), asked.end(), [text](const Asked& a) { return a.Text == text; });
    }
    // The centre of a tick on a track's row of the part roll.
    QPoint at(std::int32_t tick, int track) const
    {
        const plat::TRect r = seq->PartRoll()->TickRangeToRect(tick, tick, track);
        return {r.Left + 3, (r.Top + r.Bottom) / 2};
    }

    struct Asked {
        int Caption, Text, Kind;
    };
    TSequenzerForm* seq = nullptr;
    TTapeSong* song = nullptr;
    std::int32_t bar = 0;
    std::vector<Asked> asked;
    std::deque<int> replies;
    std::vector<std::string> told;
};

TEST_F(SequencerWindow, TheTapeViewShowsTheSongsTracksAndParts)
{
    EXPECT_EQ(seq->Song(), song);
    ASSERT_TRUE(seq->PartRoll()->isVisible());
    ASSERT_TRUE(seq->TrackList()->isVisible());
    const QImage img = seq->PartRoll()->grab().toImage();
    const QPoint inPart = at(bar / 2, 2), empty = at(bar / 2, 6);
    EXPECT_NE(img.pixel(inPart), img.pixel(empty)) << "track 2's part is drawn, track 6 is empty";
    EXPECT_EQ(seq->TrackList()->GetRowHeight(), seq->PartRoll()->RowHeight());

    // the volume increment shows the song's
    song->MasterDelta = 20;
    seq->SetSong(song);
    EXPECT_EQ(seq->VolumeIncScroller->GetValue(), 20);
}

TEST_F(SequencerWindow, APartDraggedThenUndoneGivesTheSongBack)
{
    // Two ticks a pixel: the press lies well left of the part's resize edge.
    seq->SetZoom(2.0);
    TPartRoll* roll = seq->PartRoll();
    QTest::mouseClick(roll, Qt::LeftButton, Qt::NoModifier, at(bar / 4, 2));
    ASSERT_TRUE(part(2, 0)->Selected);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const TSongForms before = songForms(*song);
    QTest::mousePress(roll, Qt::LeftButton, Qt::NoModifier, at(bar / 4, 2));
    QTest::qWait(TPartRoll::MoveHoldMs + 150);
    QTest::mouseMove(roll, at(2 * bar + bar / 4, 4));
    QTest::mouseRelease(roll, Qt::LeftButton, Qt::NoModifier, at(2 * bar + bar / 4, 4));
    ASSERT_EQ(song->Track(2).Parts.Count(), 0) << asked.size() << " " << int(roll->DragMode()) << " " << int(roll->GetLastDragMode());
    ASSERT_NE(part(4, 0), nullptr);
    EXPECT_EQ(part(4, 0)->StartTick, 2 * bar);
    EXPECT_EQ(song->Track(4).Name, "Melodie") << "the unused track took the source track's settings";
    EXPECT_EQ(undoCount(), 1);
    expectExactUndo(before);
}

// A part dragged to another track repaints only the rows it left and
// reached (a pixel on a far row keeps a mark drawn on it), and the picture
// equals a full repaint: neighbouring blocks whose notes, stems and names
// reach across the rows, the play cursor through the moved part.
TEST_F(SequencerWindow, AMovedPartRepaintsOnlyItsRowsAsAFullRepaintWould)
{
    seq->SetZoom(2.0);
    TPartRoll* roll = seq->PartRoll();
    addPart(3, 0, 2, {0, 1}, "Oben");
    addPart(4, 0, 1, {0}, "Mitte mit einem langen Namen");
    addPart(5, 1, 2, {0}, "Unten");
    // a high note and a chord whose low note hangs its stem down
    part(4, 0)->NoteList.AddMsg(bar / 2, 144, 127, 90);
    part(4, 0)->NoteList.AddMsg(bar / 2 + 48, 128, 127, 0);
    part(5, 0)->NoteList.AddMsg(bar / 4, 144, 100, 90);
    part(5, 0)->NoteList.AddMsg(bar / 4, 144, 0, 90);
    ASSERT_GT(roll->height(), 10 * roll->RowHeight());
    roll->ShowPlayCursor(bar / 2 + 10);
    roll->Invalidate();
    roll->Refresh();
    QTest::mouseClick(roll, Qt::LeftButton, Qt::NoModifier, at(bar / 4, 4));
    ASSERT_TRUE(part(4, 0)->Selected);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QPoint far = at(bar / 4, 9);
    const QRgb farPixel = roll->backingImage().pixel(far);
    roll->GetCanvas().SetPixel(far.x(), far.y(), plat::clRed);
    QTest::mousePress(roll, Qt::LeftButton, Qt::NoModifier, at(bar / 4, 4));
    QTest::qWait(TPartRoll::MoveHoldMs + 150);
    QTest::mouseMove(roll, at(bar + bar / 4, 6));
    QTest::mouseRelease(roll, Qt::LeftButton, Qt::NoModifier, at(bar + bar / 4, 6));
    ASSERT_EQ(song->Track(4).Parts.Count(), 0);
    ASSERT_NE(part(6, 0), nullptr);
    QTest::qWait(20);
    QImage moved = roll->backingImage().copy();
    EXPECT_EQ(moved.pixel(far), QColor(Qt::red).rgb()) << "the far row was not painted again";
    moved.setPixel(far, farPixel);
    roll->Invalidate();
    roll->Refresh();
    EXPECT_TRUE(moved == roll->backingImage()) << "the rows repainted as the whole roll paints them";
}

// While the song plays, each note the engine reports in the activity ring
// lights its track's meter in the track list at the play timer's tick; a
// report of level 0 lights nothing.
TEST_F(SequencerWindow, PlayedNotesLightTheirTracksMeters)
{
    TTrackRoll* list = seq->TrackList();
    list->Invalidate();
    list->Refresh();
    const int row = list->GetRowHeight();
    const QRect meter(122, row + row / 2 - 2, 20, 4); // on track 2's row
    const QImage before = list->backingImage().copy(meter);
    orv->PlayBttnClick();
    orv->TimerTimer(); // the start delay's tick starts the player
    ASSERT_TRUE(orv->SongWindow()->Control().Playing());
    song->Activities.Write(2, 90); // as the engine writes a played note-on
    orv->TimerTimer();
    EXPECT_EQ(song->Track(2).Levels[0], 100);
    EXPECT_FALSE(list->backingImage().copy(meter) == before) << "the meter is lit";

    list->ShowNoteActivity(TActivity(5, 0), 0);
    EXPECT_EQ(song->Track(5).Levels[0], 0);
    orv->PlayBttnClick();
}

// Leaving the sequencer view keeps where the rows stood and which palettes
// were open where in the song's view record; the view shows them again.
TEST_F(SequencerWindow, TheRowsAndPalettesComeBackWithTheView)
{
    seq->ScrollToTrackRow(5);
    QTest::mouseClick(seq->PartRoll(), Qt::RightButton, Qt::NoModifier, at(bar / 4, 5));
    ASSERT_NE(seq->PartTool(), nullptr);
    seq->PartTool()->move(300, 200);
    ASSERT_EQ(seq->TrackTool(), nullptr);
    TSongControl& window = orv->SongWindow()->Control();
    window.SetViewKind(songview::NoPane, true);
    EXPECT_TRUE(TSongViewRecord::SequencerStored(*song));
    EXPECT_EQ(TSongViewRecord::FirstShownTrack(*song), 5);
    EXPECT_TRUE(TSongViewRecord::PartToolOpen(*song));
    EXPECT_EQ(TSongViewRecord::PartToolPlace(*song), (std::array<std::int32_t, 2>{300, 200}));
    EXPECT_FALSE(TSongViewRecord::TrackToolOpen(*song));

    orv->ShowTapeBttnClick();
    auto* tape = dynamic_cast<TTapeForm*>(window.TapePane());
    ASSERT_NE(tape, nullptr);
    seq = dynamic_cast<TSequenzerForm*>(tape->findChild<QWidget*>("SequenzerEditor"));
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->PartRoll()->TopRow(), 5);
    EXPECT_EQ(seq->TrackList()->TopRow(), 5);
    ASSERT_NE(seq->PartTool(), nullptr);
    EXPECT_TRUE(seq->PartTool()->isVisible());
    EXPECT_EQ(seq->PartTool()->pos(), QPoint(300, 200));
    EXPECT_EQ(seq->TrackTool(), nullptr);

    // a track tool left open comes back for no particular track
    seq->ClosePartTool();
    seq->ShowTrackTool(250, 150, 2);
    window.SetViewKind(songview::NoPane, true);
    orv->ShowTapeBttnClick();
    seq = dynamic_cast<TSequenzerForm*>(
        dynamic_cast<TTapeForm*>(window.TapePane())->findChild<QWidget*>("SequenzerEditor"));
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->PartTool(), nullptr);
    ASSERT_NE(seq->TrackTool(), nullptr);
    EXPECT_EQ(seq->TrackTool()->pos(), QPoint(250, 150));
    EXPECT_TRUE(seq->TrackTool()->TTool_DeleteBttn->isEnabled());
    EXPECT_FALSE(seq->TrackTool()->TTool_ImportBttn->isEnabled());
}

TEST_F(SequencerWindow, ADoubleClickOnATrackNameOpensTheTrackDialog)
{
    int x = 0;
    while (x < 146 && TTrackRoll::ZoneOfX(x) != TTrackRoll::ZoneName)
        ++x;
    ASSERT_LT(x, 146);
    const QPoint name(x + 2, seq->TrackList()->GetRowHeight() + 5);
    // The track selected first: the record track takes its settings then.
    QTest::mouseClick(seq->TrackList(), Qt::LeftButton, Qt::NoModifier, name);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const TSongForms before = songForms(*song);
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = dynamic_cast<TTrackDialog*>(QApplication::activeModalWidget());
        opened = dlg != nullptr;
        if (dlg)
            dlg->CancelBtn->Click();
    });
    doubleClick(seq->TrackList(), name);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(songForms(*song) == before) << "Cancel changes nothing";
    EXPECT_EQ(undoCount(), 0);

    QTimer::singleShot(0, [&] {
        if (auto* dlg = dynamic_cast<TTrackDialog*>(QApplication::activeModalWidget())) {
            dlg->TrackNameEdit->setText("Geige");
            dlg->OKBtn->Click();
        }
    });
    doubleClick(seq->TrackList(), name);
    EXPECT_EQ(song->Track(2).Name, "Geige");
    EXPECT_EQ(undoCount(), 1);
    expectExactUndo(before);
}

// A double click on an unused track's name sets up a new track: Cancel
// leaves it unused with its volume at 0; OK gives it volume 100, the song's
// free channel, no chord symbols or lyrics and a place in the score, as
// one step that undo takes back exactly.
TEST_F(SequencerWindow, ADoubleClickOnAnUnusedTrackSetsUpANewOne)
{
    int x = 0;
    while (x < 146 && TTrackRoll::ZoneOfX(x) != TTrackRoll::ZoneName)
        ++x;
    ASSERT_LT(x, 146);
    ASSERT_TRUE(song->Track(7).IsUnused());
    const QPoint name(x + 2, 6 * seq->TrackList()->GetRowHeight() + 5); // track 7
    const TSongForms before = songForms(*song);
    QTimer::singleShot(0, [&] {
        if (auto* dlg = dynamic_cast<TTrackDialog*>(QApplication::activeModalWidget()))
            dlg->CancelBtn->Click();
    });
    doubleClick(seq->TrackList(), name);
    EXPECT_TRUE(song->Track(7).IsUnused());
    EXPECT_EQ(song->Track(7).Volume, 0);
    EXPECT_EQ(undoCount(), 0);
    EXPECT_TRUE(songForms(*song) == before);

    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const int channel = song->FindFreeChannel();
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (auto* dlg = dynamic_cast<TTrackDialog*>(QApplication::activeModalWidget())) {
            opened = true;
            dlg->TrackNameEdit->setText("Neu");
            dlg->OKBtn->Click();
        }
    });
    doubleClick(seq->TrackList(), name);
    ASSERT_TRUE(opened);
    const TTrackHeader& t = song->Track(7);
    EXPECT_FALSE(t.IsUnused());
    EXPECT_EQ(t.Name, "Neu");
    EXPECT_EQ(t.Volume, 100);
    EXPECT_EQ(t.Channel, channel);
    EXPECT_TRUE(t.ShowInMainScore);
    EXPECT_FALSE(t.ChordsOn);
    EXPECT_FALSE(t.LyricsOn);
    EXPECT_EQ(t.Switches[2], 1) << "taken into the first score layout at its next build";
    EXPECT_EQ(undoCount(), 1);
    expectExactUndo(before);
}

TEST_F(SequencerWindow, ARightClickOpensThePartToolWhichFollowsTheSelection)
{
    seq->SetZoom(2.0);
    TPartRoll* roll = seq->PartRoll();
    QTest::mouseClick(roll, Qt::RightButton, Qt::NoModifier, at(bar / 4, 2));
    TSeqPartToolDlg* tool = seq->PartTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->isVisible());

    addPart(3, 2, 1, {0}, "Zweiter");
    select({part(2, 0), part(3, 0)});
    seq->PartSelectionChanged(true, true, nullptr);
    EXPECT_TRUE(tool->PTool_DeleteBttn->isEnabled());
    EXPECT_TRUE(tool->PTool_TransposeBttn->isEnabled());
    EXPECT_TRUE(tool->PTool_CutBttn->isEnabled());
    for (QWidget* w : {static_cast<QWidget*>(tool->PTool_CopyBttn), static_cast<QWidget*>(tool->PTool_SplitBttn),
                       static_cast<QWidget*>(tool->PTool_GeneratorBttn),
                       static_cast<QWidget*>(tool->PTool_HarmoniserBttn)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(tool->NameText(), "Zweiter") << "the last selected part's name";

    // typing and the "..." button change nothing; the rename button renames
    const TSongForms before = songForms(*song);
    QTest::keyClicks(tool->PTool_NameEdit, "X");
    QTest::mouseClick(tool->SpeedButton1, Qt::LeftButton);
    EXPECT_TRUE(songForms(*song) == before);
    tool->PTool_NameEdit->setText("Neu");
    tool->PTool_InsNameBttn->Click();
    EXPECT_EQ(part(2, 0)->Name, "Neu");
    EXPECT_EQ(part(3, 0)->Name, "Neu");
    expectExactUndo(before);

    // the delete button takes both parts out in one step
    tool->PTool_DeleteBttn->Click();
    EXPECT_EQ(song->Track(2).Parts.Count() + song->Track(3).Parts.Count(), 0);
    EXPECT_EQ(undoCount(), 2);

    // a part another pane selects fills the tool; unselected there, the
    // tool is emptied
    undo();
    seq->SelectPart(3, part(3, 0));
    seq->PartSelectionChanged(true, true, part(3, 0));
    EXPECT_EQ(tool->NameText(), "Neu");
    seq->UnselectPart(3, part(3, 0));
    EXPECT_EQ(tool->NameText(), "");
    EXPECT_FALSE(tool->PTool_NameEdit->isEnabled());
    EXPECT_FALSE(tool->PTool_DeleteBttn->isEnabled());
}

// The part tool's generator and harmoniser buttons open the song window's
// tools on the current part (the harmoniser needs chord symbols); the
// dialogs cancelled, nothing changes.
class TCountingToolDialogs : public TSongToolDialogs {
public:
    int Harmonise = 0, Generator = 0;
    bool FromPart = false;
    int AskHarmonise(TTapeSong&, THarmoniseChoice&) override
    {
        ++Harmonise;
        return 2;
    }
    int AskGenerator(TTapeSong&, bool fromPart, TGeneratorChoice&) override
    {
        ++Generator;
        FromPart = fromPart;
        return 2;
    }
};

TEST_F(SequencerWindow, ThePartToolsGeneratorAndHarmoniserOpenTheSongTools)
{
    TCountingToolDialogs dialogs;
    orv->SongWindow()->Control().SetSongToolDialogs(&dialogs);
    seq->SetZoom(2.0);
    QTest::mouseClick(seq->PartRoll(), Qt::RightButton, Qt::NoModifier, at(bar / 4, 2));
    TSeqPartToolDlg* tool = seq->PartTool();
    ASSERT_NE(tool, nullptr);
    select({part(2, 0)});
    seq->PartSelectionChanged(true, true, part(2, 0));
    ASSERT_TRUE(tool->PTool_GeneratorBttn->isEnabled());
    ASSERT_TRUE(tool->PTool_HarmoniserBttn->isEnabled());
    song->ChordList.AddText(0, 0, 0, "C");
    const TSongForms before = songForms(*song);
    const int records = undoCount();
    tool->PTool_GeneratorBttn->Click();
    EXPECT_EQ(dialogs.Generator, 1);
    EXPECT_TRUE(dialogs.FromPart);
    tool->PTool_HarmoniserBttn->Click();
    EXPECT_EQ(dialogs.Harmonise, 1);
    EXPECT_TRUE(songForms(*song) == before);
    EXPECT_EQ(undoCount(), records);
    orv->SongWindow()->Control().SetSongToolDialogs(nullptr);
}

TEST_F(SequencerWindow, ARightClickInTheTrackListOpensTheTrackTool)
{
    TTrackRoll* list = seq->TrackList();
    int nameX = 0;
    while (nameX < 146 && TTrackRoll::ZoneOfX(nameX) != TTrackRoll::ZoneName)
        ++nameX;
    QTest::mouseClick(list, Qt::RightButton, Qt::NoModifier, QPoint(nameX + 2, list->GetRowHeight() + 5));
    TSeqTrackToolDlg* tool = seq->TrackTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->isVisible());
    EXPECT_TRUE(tool->TTool_DeleteBttn->isEnabled()) << "track 2 is used";
    EXPECT_FALSE(tool->TTool_ImportBttn->isEnabled());
    EXPECT_FALSE(tool->TTool_InsertBttn->isEnabled());
    tool->TTool_CopyBttn->Click();
    EXPECT_TRUE(tool->TTool_InsertBttn->isEnabled()) << "a track clipboard exists";

    // after the close box the next right click makes a fresh one
    seq->CloseTrackTool();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(seq->TrackTool(), nullptr);
    QTest::mouseClick(list, Qt::RightButton, Qt::NoModifier, QPoint(nameX + 2, 6 * list->GetRowHeight() + 5));
    ASSERT_NE(seq->TrackTool(), nullptr);
    EXPECT_FALSE(seq->TrackTool()->TTool_DeleteBttn->isEnabled()) << "track 7 is unused";
    EXPECT_TRUE(seq->TrackTool()->TTool_ImportBttn->isEnabled());
}

TEST_F(SequencerWindow, MovingTwoPartsWhereOneIsBlockedMovesTheOtherAfterAsking)
{
    addPart(3, 0, 1, {0});
    addPart(4, 4, 2, {1});
    addPart(5, 0, 2, {0}); // blocks the part of track 3 moved down two tracks
    select({part(3, 0), part(4, 0)});
    const TSongForms before = songForms(*song);
    replies = {1};
    seq->MoveOrCopyParts(2, 0, false);
    EXPECT_TRUE(wasAsked(4030));
    EXPECT_EQ(song->Track(3).Parts.Count(), 1) << "the blocked part stays";
    EXPECT_EQ(song->Track(6).Parts.Count(), 1);
    ASSERT_EQ(undoCount(), 1);
    int moves = 0;
    for (int i = 0; i < song->Undo->UndoAt(0)->Saved.Count(); ++i)
        if (auto* item = dynamic_cast<TUndoBasisObject*>(song->Undo->UndoAt(0)->Saved[i]); item && item->Kind == ukind::Part)
            ++moves;
    EXPECT_EQ(moves, 1) << "one part moved";
    expectExactUndo(before);
}

TEST_F(SequencerWindow, RefusedCopiesAndMovesChangeAndRecordNothing)
{
    addPart(3, 0, 2, {0});
    addPart(4, 1, 2, {0});
    select({part(3, 0)});
    const TSongForms before = songForms(*song);
    seq->MoveOrCopyParts(1, 0, true);
    EXPECT_TRUE(wasAsked(4032));
    seq->MoveOrCopyParts(1, 0, false);
    EXPECT_TRUE(wasAsked(4029));
    EXPECT_TRUE(songForms(*song) == before);
    EXPECT_EQ(undoCount(), 0);
}

// A copy drag onto a part that covers its whole target merges a copy of
// the events into that part and never takes the dragged part away.
TEST_F(SequencerWindow, ACopyDragThatMergesKeepsItsSource)
{
    addPart(3, 0, 1, {0}, "Quelle");
    addPart(4, 0, 4, {2}, "Ziel");
    select({part(3, 0)});
    const TSongForms before = songForms(*song);
    replies = {1};
    seq->MoveOrCopyParts(1, 0, true);
    EXPECT_TRUE(wasAsked(4027));
    ASSERT_EQ(song->Track(3).Parts.Count(), 1) << "the source is kept";
    EXPECT_EQ(part(3, 0)->Name, "Quelle");
    ASSERT_EQ(song->Track(4).Parts.Count(), 1);
    EXPECT_EQ(part(4, 0)->NoteList.Count(), 4) << "the events of both";
    expectExactUndo(before);

    // a move merge takes the dragged part out
    undo();
    select({part(3, 0)});
    replies = {1};
    seq->MoveOrCopyParts(1, 0, false);
    EXPECT_EQ(song->Track(3).Parts.Count(), 0);
    EXPECT_EQ(part(4, 0)->NoteList.Count(), 4);
}

TEST_F(SequencerWindow, LengtheningIntoTheNextPartJoinsItOnlyWithOk)
{
    addPart(3, 0, 2, {0});
    addPart(3, 4, 2, {1});
    select({part(3, 0)});
    const TSongForms before = songForms(*song);
    replies = {1};
    seq->ResizeSelectedParts(4);
    EXPECT_TRUE(wasAsked(4036));
    ASSERT_EQ(song->Track(3).Parts.Count(), 1) << "grown by 2 bars, then joined";
    EXPECT_EQ(part(3, 0)->TaktNum, 6);
    expectExactUndo(before);

    // several parts and No: each grows only as far as its room
    undo();
    addPart(5, 0, 1, {0});
    select({part(3, 0), part(5, 0)});
    const TSongForms two = songForms(*song);
    replies = {7};
    seq->ResizeSelectedParts(4);
    EXPECT_TRUE(wasAsked(4038));
    EXPECT_EQ(song->Track(3).Parts.Count(), 2);
    EXPECT_EQ(part(3, 0)->TaktNum, 4);
    EXPECT_EQ(part(5, 0)->TaktNum, 5);
    expectExactUndo(two);
}

TEST_F(SequencerWindow, ShorteningKeepsBarsWithEventsUnlessSplit)
{
    addPart(3, 0, 4, {0, 3});
    select({part(3, 0)});
    const TSongForms before = songForms(*song);
    replies = {3};
    seq->ResizeSelectedParts(-2);
    EXPECT_TRUE(wasAsked(4039));
    EXPECT_TRUE(songForms(*song) == before) << "Cancel changes nothing";
    EXPECT_EQ(undoCount(), 0);

    replies = {1};
    seq->ResizeSelectedParts(-2);
    ASSERT_EQ(song->Track(3).Parts.Count(), 2);
    EXPECT_EQ(part(3, 0)->TaktNum, 2);
    EXPECT_EQ(part(3, 1)->Name, "New");
    EXPECT_EQ(part(3, 1)->StartTick, 2 * bar);
    EXPECT_EQ(part(3, 1)->NoteList.Count(), 2) << "the new part holds the last note";
    expectExactUndo(before);
}

// A shortening by the part's whole bar count or more keeps one bar, and the
// split tick lies inside the part.
TEST_F(SequencerWindow, AShorteningByTheWholeLengthKeepsABar)
{
    // Each case on a track of its own: the windows keep showing the parts
    // of the one before.
    for (const auto& [by, track] : {std::pair{3, 3}, std::pair{5, 4}}) {
        SCOPED_TRACE(by);
        addPart(track, 0, 3, {2});
        for (int t = 1; t <= 64; ++t)
            for (int i = 0; i < song->Track(t).Parts.Count(); ++i)
                part(t, i)->Selected = false;
        select({part(track, 0)});
        const TSongForms before = songForms(*song);
        replies = {1};
        seq->ResizeSelectedParts(-by);
        ASSERT_EQ(song->Track(track).Parts.Count(), 2);
        EXPECT_EQ(part(track, 0)->TaktNum, 1);
        EXPECT_EQ(part(track, 0)->StartTick, 0);
        EXPECT_EQ(part(track, 1)->StartTick, bar);
        EXPECT_EQ(part(track, 1)->TaktNum, 2);
        expectExactUndo(before);
        undo();
    }
}

TEST_F(SequencerWindow, NewPartsPastesAndTheClipboardOfAnotherSong)
{
    const TSongForms before = songForms(*song);
    seq->CreatePartInRange(2 * bar, 4 * bar - 1, 7, 2, 2);
    ASSERT_EQ(song->Track(7).Parts.Count(), 1);
    EXPECT_EQ(part(7, 0)->Name, "New");
    expectExactUndo(before);
    seq->CreatePartInRange(3 * bar, 5 * bar - 1, 7, 3, 2);
    EXPECT_TRUE(wasAsked(4035));
    EXPECT_EQ(undoCount(), 1);

    // the clipboard pastes at a bar of this song only
    select({part(2, 0)});
    seq->PTool_CopyBttnClick();
    ASSERT_NE(seq->PartClip(), nullptr);
    const TSongForms beforePaste = songForms(*song);
    seq->PasteClipAt(9, 5);
    ASSERT_EQ(song->Track(9).Parts.Count(), 1);
    EXPECT_EQ(part(9, 0)->StartTick, 4 * bar);
    expectExactUndo(beforePaste);

    // the insert button arms the roll; the next click pastes at the bar
    // under the pointer
    seq->SetZoom(2.0);
    seq->PTool_InsertBttnClick();
    EXPECT_EQ(seq->PartRoll()->DragMode(), dragmode::Insert);
    QTest::mouseMove(seq->PartRoll(), at(bar + bar / 4, 11));
    QTest::mouseClick(seq->PartRoll(), Qt::LeftButton, Qt::NoModifier, at(bar + bar / 4, 11));
    ASSERT_EQ(song->Track(11).Parts.Count(), 1);
    EXPECT_EQ(part(11, 0)->StartTick, bar);
    SequencerClipboards().PartSong = 0;
    seq->PTool_InsertBttnClick();
    EXPECT_TRUE(wasAsked(12247));
    EXPECT_EQ(seq->PartClip(), nullptr);
}

TEST_F(SequencerWindow, CutOutsideEverySelectedPartAndDelete)
{
    addPart(3, 0, 2, {0, 1});
    select({part(3, 0)});
    orv->SongWindow()->Control().TapePane()->ShowPlayPosition(6 * bar, true);
    seq->PTool_CutBttnClick();
    EXPECT_TRUE(wasAsked(4026));
    const TSongForms before = songForms(*song);
    seq->PTool_DeleteBttnClick();
    EXPECT_EQ(song->Track(3).Parts.Count(), 0);
    expectExactUndo(before);
}

// The part and track tools' transpose buttons: the dialog's semitones move
// every note of the selected parts (of the marked track's parts), a key
// that would leave the MIDI range stays where it is, each is one edit that
// undoes exactly; Cancel changes nothing.
TEST_F(SequencerWindow, TheToolsTransposeButtonsMoveTheNotesAsOneEdit)
{
    TPart* p = addPart(3, 0, 2, {0, 1});
    p->NoteList.AddMsg(12, 144, 125, 90);
    p->NoteList.AddMsg(40, 128, 125, 0);
    addPart(3, 3, 1, {3});
    select({p});
    auto semitones = [](int value) {
        modal_steps::WhenModal<TTransponierenDlg>([value](TTransponierenDlg& d) {
            d.TransposeScrollBar->SetPosition(24 + value);
            d.OkBtn->Click();
        });
    };
    auto keys = [](const TPart& part) {
        std::vector<int> out;
        for (const auto& counter : part.NoteList)
            for (const auto& m : counter->Messages)
                if (m.Status == 144)
                    out.push_back(m.Data1);
        return out;
    };
    const TSongForms before = songForms(*song);
    semitones(4);
    seq->PartToolMessage(10);
    EXPECT_EQ(keys(*part(3, 0)), (std::vector<int>{64, 125, 65}));
    EXPECT_EQ(keys(*part(3, 1)), (std::vector<int>{63}));
    EXPECT_EQ(undoCount(), 1);
    expectExactUndo(before);

    song->Track(3).Mark = true;
    const TSongForms beforeTrack = songForms(*song);
    semitones(-3);
    seq->TrackToolMessage(7);
    EXPECT_EQ(keys(*part(3, 0)), (std::vector<int>{61, 122, 62}));
    EXPECT_EQ(keys(*part(3, 1)), (std::vector<int>{60}));
    expectExactUndo(beforeTrack);

    const TSongForms afterTrack = songForms(*song);
    const int records = undoCount();
    modal_steps::WhenModal<TTransponierenDlg>([](TTransponierenDlg& d) { d.CancelBtn->Click(); });
    seq->TrackToolMessage(7);
    EXPECT_TRUE(songForms(*song) == afterTrack);
    EXPECT_EQ(undoCount(), records);
}

TEST_F(SequencerWindow, TrackDragsOntoUsedTracksAreRefused)
{
    addPart(7, 0, 1, {0});
    const TSongForms before = songForms(*song);
    seq->MoveOrCopyTrack(2, 7, false);
    EXPECT_TRUE(wasAsked(4033));
    seq->MoveOrCopyTrack(2, 7, true);
    EXPECT_TRUE(wasAsked(4032));
    EXPECT_TRUE(songForms(*song) == before);
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(SequencerWindow, ATrackMovedOntoAnUnusedOneAndUndone)
{
    addPart(2, 3, 2, {1});
    const TSongForms before = songForms(*song);
    seq->MoveOrCopyTrack(2, 9, false);
    EXPECT_EQ(song->Track(9).Name, "Melodie");
    EXPECT_EQ(song->Track(9).Parts.Count(), 2);
    EXPECT_TRUE(song->Track(2).IsUnused());
    EXPECT_EQ(song->Track(2).Parts.Count(), 0);
    EXPECT_EQ(undoCount(), 1);
    expectExactUndo(before);

    undo();
    seq->MoveOrCopyTrack(2, 10, true);
    EXPECT_EQ(song->Track(10).Parts.Count(), 2);
    EXPECT_EQ(song->Track(2).Parts.Count(), 2);
    expectExactUndo(before);
}

// The track tool's delete takes every selected track with its parts as
// one step; a selection holding an unused track, or whose first track the
// score shows, deletes nothing.
TEST_F(SequencerWindow, DeletingTracksTakesTheSelectionUnlessOneIsUnused)
{
    addPart(3, 0, 2, {0});
    addPart(4, 1, 1, {0});
    seq->ShowTrackTool(100, 100, 3);
    TSeqTrackToolDlg* tool = seq->TrackTool();
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(tool->TTool_DeleteBttn->isEnabled());
    for (int t : {3, 4, 9})
        song->Track(t).Mark = true;
    const TSongForms withUnused = songForms(*song);
    tool->TTool_DeleteBttn->Click();
    EXPECT_TRUE(songForms(*song) == withUnused);
    EXPECT_EQ(undoCount(), 0);

    song->Track(9).Mark = false;
    const TSongForms before = songForms(*song);
    tool->TTool_DeleteBttn->Click();
    EXPECT_TRUE(asked.empty());
    for (int t : {3, 4}) {
        EXPECT_TRUE(song->Track(t).IsUnused()) << t;
        EXPECT_EQ(song->Track(t).Parts.Count(), 0) << t;
    }
    EXPECT_EQ(undoCount(), 1);
    expectExactUndo(before);
    undo();

    // the score's layout shows track 2
    if (!song->ArrangeList.UsesTrack(2)) {
        ASSERT_NE(song->BuildScoreLayout(false), nullptr);
    }
    ASSERT_TRUE(song->ArrangeList.UsesTrack(2));
    for (int t = 1; t <= 64; ++t)
        song->Track(t).Mark = t == 2 || t == 3;
    const TSongForms shown = songForms(*song);
    const int steps = undoCount();
    tool->TTool_DeleteBttn->Click();
    EXPECT_TRUE(wasAsked(12246));
    EXPECT_TRUE(songForms(*song) == shown);
    EXPECT_EQ(undoCount(), steps);
}

TEST_F(SequencerWindow, TheTrackClipboardCopiesSettingsOntoFreeTracksOnly)
{
    song->Track(2).Mark = true;
    seq->TTool_CopyBttnClick();
    song->Track(2).Mark = false;
    addPart(7, 0, 1, {0});
    song->Track(7).Mark = true;
    const TSongForms before = songForms(*song);
    seq->TTool_InsertBttnClick();
    EXPECT_TRUE(wasAsked(4043));
    EXPECT_TRUE(songForms(*song) == before);
    song->Track(7).Mark = false;

    song->Track(9).Mark = true;
    const TSongForms free = songForms(*song);
    seq->TTool_InsertBttnClick();
    EXPECT_EQ(song->Track(9).Name, "Melodie");
    EXPECT_EQ(song->Track(9).Parts.Count(), 0) << "the settings only";
    expectExactUndo(free);
}

TEST_F(SequencerWindow, ATrackFileExportedAndImportedIntoAnUnusedTrack)
{
    const std::string file = home.file("spur.trk");
    seq->ChooseTrackFile = [&](bool, const std::string&) { return file; };
    song->Track(1).Mark = true;
    seq->Exportieren1Click();
    EXPECT_FALSE(std::filesystem::exists(file)) << "the record track is never exported";
    song->Track(1).Mark = false;
    song->Track(2).Mark = true;
    seq->Exportieren1Click();
    ASSERT_TRUE(std::filesystem::exists(file));
    song->Track(2).Mark = false;

    // never into a used track
    addPart(3, 0, 1, {0});
    song->Track(3).Mark = true;
    const TSongForms used = songForms(*song);
    seq->Importieren1Click();
    EXPECT_TRUE(songForms(*song) == used);
    EXPECT_EQ(undoCount(), 0);
    song->Track(3).Mark = false;

    song->Track(12).Mark = true;
    const TSongForms before = songForms(*song);
    seq->Importieren1Click();
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(song->Track(12).Name, "Melodie");
    ASSERT_EQ(song->Track(12).Parts.Count(), 1);
    EXPECT_EQ(part(12, 0)->NoteList.Count(), part(2, 0)->NoteList.Count());
    EXPECT_EQ(undoCount(), 1);
    expectExactUndo(before);
}

// A track file that does not read is reported by its name; the track stays
// and nothing is recorded.
TEST_F(SequencerWindow, ATrackFileThatDoesNotReadIsReported)
{
    const std::string file = home.file("kaputt.trk");
    std::ofstream(file) << "no track";
    seq->ChooseTrackFile = [&](bool, const std::string&) { return file; };
    song->Track(12).Mark = true;
    const TSongForms before = songForms(*song);
    seq->Importieren1Click();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("kaputt.trk"), std::string::npos) << told[0];
    EXPECT_EQ(told[0].rfind("12150 ", 0), 0u);
    EXPECT_TRUE(songForms(*song) == before);
    EXPECT_EQ(undoCount(), 0);
}

// The list changes the volume during its fader gesture; the window's
// record starts from the volume of the press.
TEST_F(SequencerWindow, AFaderGestureIsOneExactUndoStep)
{
    TTrackRoll* list = seq->TrackList();
    int x = 0;
    while (x < 252 && TTrackRoll::ZoneOfX(x) != TTrackRoll::ZoneFaderSet)
        ++x;
    ASSERT_LT(x, 252);
    int nameX = 0;
    while (nameX < 146 && TTrackRoll::ZoneOfX(nameX) != TTrackRoll::ZoneName)
        ++nameX;
    // The track selected first: the record track takes its settings then.
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(nameX + 2, list->GetRowHeight() + 5));
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const TSongForms before = songForms(*song);
    const QPoint fader(x + 3, list->GetRowHeight() + 5);
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, fader);
    ASSERT_NE(song->Track(2).Volume, 100);
    EXPECT_EQ(undoCount(), 1);
    expectExactUndo(before);
}

TEST_F(SequencerWindow, WheelZoomStaysWithinItsLimitsAndTheSongGrowsAtItsEnd)
{
    const double q = song->ppQTickerRes;
    const QPoint over = seq->PartRoll()->mapToGlobal(QPoint(20, 20));
    for (int i = 0; i < 80; ++i)
        seq->MouseWheel(-120, over.x(), over.y(), 4);
    EXPECT_LE(seq->GetZoom(), q);
    EXPECT_GT(seq->GetZoom(), q - q / 60 - 1e-9);
    for (int i = 0; i < 160; ++i)
        seq->MouseWheel(120, over.x(), over.y(), 4);
    EXPECT_GE(seq->GetZoom(), q / 50);

    const std::int32_t bars = song->BarCount;
    seq->HorzScrollTo(bars);
    EXPECT_EQ(song->BarCount, bars + 11);
    seq->HorzScrollTo(song->BarCount);
    EXPECT_EQ(song->BarCount, bars + 22);
    song->BarCount = 9990;
    seq->UpdateHorzScrollbar();
    seq->HorzScrollTo(9990);
    EXPECT_EQ(song->BarCount, 9990) << "never to 9999";
}

// A press on a zoom button puts a knob beside it that follows the mouse:
// the horizontal one sets the zoom from q / 50 to q ticks a pixel, the
// vertical one the row height from 19 to 40; the release removes it.
TEST_F(SequencerWindow, TheZoomKnobsSetTheZoomAndTheRowHeight)
{
    const double q = song->ppQTickerRes;
    TQx_EasyScroller* knob = nullptr;
    auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(p), knob->mapToGlobal(QPointF(p)), b, held, Qt::NoModifier);
        QApplication::sendEvent(knob, &e);
        QApplication::processEvents();
    };
    QTest::mousePress(seq->HorzZoomBttn, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    knob = seq->ZoomScroller();
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->pos(), seq->HorzZoomBttn->pos() - QPoint(63, 16));
    send(QEvent::MouseMove, {30, 8}, Qt::NoButton, Qt::LeftButton); // the move the cursor's jump makes
    send(QEvent::MouseMove, {6 + 68, 8}, Qt::NoButton, Qt::LeftButton);
    EXPECT_NEAR(seq->GetZoom(), q, 1e-9);
    send(QEvent::MouseMove, {0, 8}, Qt::NoButton, Qt::LeftButton);
    EXPECT_NEAR(seq->GetZoom(), q / 50, 1e-9);
    EXPECT_NEAR(seq->PartRoll()->TicksPerPixel(), q / 50, 1e-9);
    send(QEvent::MouseButtonRelease, {0, 8}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(seq->ZoomScroller(), nullptr);

    QTest::mousePress(seq->VertZoomBtn, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    knob = seq->ZoomScroller();
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->pos(), seq->VertZoomBtn->pos() - QPoint(0, 80));
    send(QEvent::MouseMove, {8, 30}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, {8, knob->height() - 6 - 68}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(seq->TrackList()->GetRowHeight(), 40);
    EXPECT_EQ(seq->PartRoll()->RowHeight(), 40);
    send(QEvent::MouseButtonRelease, {8, 0}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(seq->ZoomScroller(), nullptr);
}

// A new arrangement pane starts at one quarter note of the program's
// resolution per zoom step, before a song is handed to it: at 480 ticks a
// quarter five times as many ticks a pixel as at 96.
TEST_F(SequencerWindow, ANewArrangementPaneStartsAtTheProgramsResolution)
{
    auto* tape = dynamic_cast<TTapeForm*>(orv->SongWindow()->Control().TapePane());
    ASSERT_NE(tape, nullptr);
    for (const std::int32_t ppq : {96, 480}) {
        song->SetResolution(ppq);
        TSequenzerForm fresh(nullptr, tape->Control());
        EXPECT_DOUBLE_EQ(fresh.GetZoom(), ZoomScaleX(ppq, false)) << ppq;
        EXPECT_DOUBLE_EQ(fresh.PartRoll()->TicksPerPixel(), ZoomScaleX(ppq, false)) << ppq;
    }
}

} // namespace test_sequencer_window
} // namespace
