// The part editor in the running main window: the arrangement pane's grid
// button and a double click on a part open it on the part; each edit of
// the grid form and the controller editor is one undo record, and Undo
// gives the song back byte for byte.
#include "main_window_fixture.h"
#include "tests/editing/part_global_test_util.h"

#include <QAction>

#include "editing/F_Song.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_Part.h"
#include "model/u_TrackHeader.h"
#include "sequencer/F_Editor.h"
#include "sequencer/F_GraficCtrl.h"
#include "sequencer/F_MultiGrid.h"
#include "sequencer/F_Sequenzer.h"
#include "sequencer/F_Tape.h"
#include "sequencer/k_Orv.h"
#include "shell/u_StartVar.h"
#include "song/u_Undo.h"
#include "layout/u_MarkedList.h"
#include "layout/u_MarkedObj.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "sequencer/D_Compressor.h"
#include "sequencer/D_CtrlFunkWahl.h"
#include "tests/support/modal_steps.h"

#include <QListWidget>
#include <QRadioButton>

namespace {
namespace test_part_editor_window {

// Drives the arrangement pane and part editor inside a real main window. openEditor writes a song
// file, opens it and leaves song and part pointing into the loaded song. The editing tests then
// share one pattern: take the song's forms and the undo count, do one edit, and let
// expectOneRecordUndone check that a single record was added and that Undo restores the snapshot.
// Their tables run on one open editor, so each entry starts from the song the previous undo gave
// back.
class PartEditorWindow : public StubScoreWindowTest {
protected:
    // A song at 480 ticks a quarter: a melody of four bars with a chord, a
    // key struck again where it ended, a note over the bar line and notes
    // off the grid.
    std::string melodySong()
    {
        // The tests below name these ticks and keys directly, so changing a note or message here
        // means changing them too. A note is given as start, end, key and velocity: 10, 470, 60,
        // 80 sounds from tick 10 to 470.
        const std::string path = home.file("Melodie.tsn");
        TTapeSong s(path);
        s.SetResolution(480);
        TTrackHeader& t = s.Track(2);
        t.Setup("Melodie", 2, 0, 0, 100, 0, nullptr, true);
        TPart* p = partglobal::addPart(s, 2, 0, 4, "A");
        partglobal::addNote(*p, 10, 470, 60, 80);
        partglobal::addNote(*p, 10, 470, 64, 70);
        // Starts on the very tick where the first note of key 60 ends, so a search at tick 470 has
        // to tell a note-on from a note-off.
        partglobal::addNote(*p, 470, 950, 60, 90);
        partglobal::addNote(*p, 1700, 2100, 67, 100);
        // Volume rising over the first bar, and pitch bend.
        p->CtrlList.AddMsg(0, 176, 7, 0);
        p->CtrlList.AddMsg(480, 176, 7, 60);
        p->CtrlList.AddMsg(960, 176, 7, 90);
        // The bend shares tick 960 with the last volume message, so a search there must go by the
        // status and not by the tick alone.
        p->CtrlList.AddMsg(960, 224, 0, 80);
        // A drum track: hits on the grid, one off it.
        s.Track(3).Setup("Drums", 1, 9, 0, 100, 0, nullptr, true);
        // The hit of key 42 at tick 130 is the one off the grid; the quantise and swing edits of
        // the drum test select exactly that drum, so they have something to move.
        TPart* d = partglobal::addPart(s, 3, 0, 2, "Beat");
        partglobal::addNote(*d, 0, 30, 36, 100);
        partglobal::addNote(*d, 130, 160, 42, 80);
        partglobal::addNote(*d, 480, 510, 38, 90);
        partglobal::addNote(*d, 960, 990, 36, 100);
        SaveSongBinary(path, SongBinaryVersion, s);
        return path;
    }
    // Gives null when the tape pane, the arrangement form or the editor is not found, and callers
    // must assert on the result before using it. The checks inside are EXPECT because a fatal
    // ASSERT can't be used in a function that returns a value.
    TEditorForm* openEditor(bool byDoubleClick, int track = 2)
    {
        orv->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        orv->OpenFile(melodySong(), false, false);
        orv->ShowTapeBttnClick();
        auto* tape = dynamic_cast<TTapeForm*>(orv->SongWindow()->Control().TapePane());
        if (!tape)
            return nullptr;
        // Both pointers belong to the loaded song, not to the one melodySong built and saved,
        // which is gone by now.
        song = orv->ShownSong();
        part = song->Track(track).Parts.Items(0);
        auto* s = tape->findChild<TSequenzerForm*>("SequenzerEditor", Qt::FindDirectChildrenOnly);
        if (!s)
            return nullptr;
        // Begin with the split closed, so that the gesture under test leads to the editor and not
        // a split that was open already.
        if (s->CloseSplitBtn->isVisible())
            QTest::mouseClick(s->CloseSplitBtn, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        // The double click is entered at OpenPartInEditor, without mouse events. The other way
        // clicks the button for real, and SelectPart then stands for the click on the part.
        if (byDoubleClick) {
            s->OpenPartInEditor(track, part);
        } else {
            // The grid button, then a click on the part.
            QTest::mouseClick(s->ShowGridBttn, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
            s->SelectPart(track, part);
        }
        return tape->findChild<TEditorForm*>("EditorForm", Qt::FindDirectChildrenOnly);
    }
    // Fills in the fixture's song. It hides the base method of the same name, hence the qualified
    // call. The snapshot and the count must both be taken before the edit.
    void expectOneRecordUndone(const partglobal::TSongForms& before, int records)
    {
        StubScoreWindowTest::expectOneRecordUndone(*song, before, records);
    }
    TTapeSong* song = nullptr;
    TPart* part = nullptr;
};

TEST_F(PartEditorWindow, TheGridButtonOpensTheEditorOnTheSelectedPart)
{
    TEditorForm* e = openEditor(false);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isVisible());
    ASSERT_NE(e->GridForm(), nullptr);
    EXPECT_EQ(e->Song(), song);
    EXPECT_EQ(e->GridForm()->GetPart(), part);
    EXPECT_TRUE(e->GridForm()->KeyGrid()->isVisible());
    ASSERT_NE(e->CtrlEditor(), nullptr);
    // The notes are drawn in the grid: black pixels inside it.
    QImage img = e->GridForm()->KeyGrid()->grab().toImage();
    // Counts pixels of exact black; one is enough, so the check doesn't depend on where or how
    // large the notes are drawn.
    int black = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            black += img.pixelColor(x, y) == Qt::black;
    EXPECT_GT(black, 0);
    // Closing and opening the controller editor by its buttons.
    QTest::mouseClick(e->GridForm()->CloseCtrlBtn, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    // Closing makes CtrlEditor() null, so the test asks for it anew after each click instead of
    // keeping a pointer.
    EXPECT_EQ(e->CtrlEditor(), nullptr);
    EXPECT_TRUE(e->GridForm()->OpenCtrlBtn->isVisible());
    QTest::mouseClick(e->GridForm()->OpenCtrlBtn, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_NE(e->CtrlEditor(), nullptr);
}

TEST_F(PartEditorWindow, QuantiseIsOneRecordThatUndoes)
{
    TEditorForm* e = openEditor(true);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->GridForm(), nullptr);
    ASSERT_EQ(e->GridForm()->GetPart(), part);
    // Taken after the editor is open, so anything that opening did to the song is not charged to
    // the quantise.
    const partglobal::TSongForms before = partglobal::songForms(*song);
    const int records = song->Undo->UndoCount();
    // All notes are marked first so that quantising reaches the ones off the grid, such as those
    // at ticks 10 and 1700; an edit that changed nothing could not show a record.
    e->GridForm()->KeyGrid()->MarkAllNotes();
    QTest::mouseClick(e->GridForm()->QuantiseButton, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    expectOneRecordUndone(before, records);
}

TEST_F(PartEditorWindow, ControllerEditorEditsAreOneRecordEachThatUndo)
{
    TEditorForm* e = openEditor(false);
    ASSERT_NE(e, nullptr);
    TGraficCtrlForm* c = e->CtrlEditor();
    ASSERT_NE(c, nullptr);
    // A slanted line of 61 points: x runs from 0 to 300 in steps of 5 while y goes from 20 to 80,
    // so neighbouring events get different values.
    std::vector<grafic::TLanePoint> line;
    for (int x = 0; x <= 300; x += 5)
        line.push_back({x, 20 + x / 5});
    const double tpp = e->GridForm()->Zoom();
    const struct {
        const char* Name;
        std::function<void()> Edit;
    } edits[] = {
        {"drawn velocities", [&] { c->DrawnLineToVelocities(line, 0, -1, 1.0, tpp); }},
        {"delta", [&] { c->DeltaScroller->SetValue(30), c->DeltaScrollerMouseUp(); }},
        {"pitch bend", [&] { c->PitchBttn->SetDown(true), c->PitchBttnClick(), c->DrawnLineToEvents(line, 0, 1.0, tpp); }},
        {"controller", [&] { c->CtrlBttn->SetDown(true), c->CtrlBttnClick(), c->DrawnCurveToControllers(line, 0, 1.0, tpp, 1); }},
        {"bend curve", [&] {
             // RunBendFunction takes only the function's number, so the choices a dialog would
             // supply are put into the settings beforehand. This entry and the trill press no mode
             // button and start in whatever mode the entry before them left.
             SetMainSettingInt(1226, 1);
             e->GridForm()->KeyGrid()->SelectOnlyNoteAt(470, 60);
             c->RunBendFunction(0);
         }},
        {"trill", [&] {
             SetMainSettingInt(1230, 1);
             SetMainSettingInt(1231, 2);
             e->GridForm()->KeyGrid()->SelectOnlyNoteAt(470, 60);
             c->RunBendFunction(1);
         }},
    };
    // Snapshot and count are renewed on every pass, and the trace puts the edit's name into any
    // failure message.
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.Name);
        const partglobal::TSongForms before = partglobal::songForms(*song);
        const int records = song->Undo->UndoCount();
        edit.Edit();
        expectOneRecordUndone(before, records);
    }
}

// The pixel of a part tick in the lane (the part starts at tick 0).
int laneX(const TCtrlRoll& lane, std::int32_t tick)
{
    // Turns a tick into a pixel by scale and scroll position. With a start tick of 0 and 4 ticks a
    // pixel, tick 480 gives 481 / 4 = 120.25, so pixel 120.
    return static_cast<int>(std::nearbyint((tick + 1 - lane.GetStartTick()) / lane.TicksPerPixel()));
}

// Presses at the first point, moves through the rest and releases at the last. The list must not
// be empty. The modifiers go with the press and the release, not with the moves between.
void laneStroke(TCtrlRoll* lane, const std::vector<QPoint>& points, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::mousePress(lane, Qt::LeftButton, m, points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        QTest::mouseMove(lane, points[i]);
    QTest::mouseRelease(lane, Qt::LeftButton, m, points.back());
}

TEST_F(PartEditorWindow, LaneGesturesAreOneRecordEachThatUndoes)
{
    TEditorForm* e = openEditor(false);
    ASSERT_NE(e, nullptr);
    TGraficCtrlForm* c = e->CtrlEditor();
    ASSERT_NE(c, nullptr);
    TCtrlRoll* lane = c->Lane();
    ASSERT_TRUE(lane->isVisible());
    const int h = lane->height();
    // The strokes move up to 20 pixels and the velocity formula divides by a number made from h -
    // 15, so a lane of very little height would make the checks meaningless.
    ASSERT_GT(h, 40);
    // Selects the lane's events from the part's start to the tick, and
    // answers the handle of the entry of the tick.
    auto select = [&](std::int32_t to, std::int32_t tick, bool time) {
        // A Shift stroke at half height marks the events it passes. It ends two pixels beyond the
        // wanted tick so that rounding in laneX cannot cut off an event there.
        laneStroke(lane, {{0, h / 2}, {laneX(*lane, to) + 2, h / 2}}, Qt::ShiftModifier);
        lane->Refresh();
        for (int i = 0; i < song->MarkedList.Count(); ++i) {
            // The cast is unchecked and relies on the lane having marked MIDI entries. The first
            // entry of the tick wins, so the mode button pressed beforehand decides which kind of
            // event is found.
            auto& entry = static_cast<TMarkedMidiObj&>(*song->MarkedList[i]);
            if (entry.Tick == tick)
                return time ? QPoint(entry.TimeHandle.X, entry.TimeHandle.Y)
                            : QPoint(entry.ValueHandle.X, entry.ValueHandle.Y);
        }
        // A fatal assertion is impossible in a lambda returning a point, so this records the
        // failure and the gesture goes on from (0, 0).
        ADD_FAILURE() << "no entry at " << tick;
        return QPoint();
    };
    // What the part holds at a tick: the velocity of the key's note-on, or
    // the bytes of the first message of the status.
    auto velocityAt = [&](std::int32_t tick, int key) {
        // A velocity cannot be negative, so -1 plainly means that no such note was found.
        const TNoteFind n = part->NoteList.FindNoteAt(tick, key);
        return n ? n.On.Msg->Data2 : -1;
    };
    auto ctrlAt = [&](std::int32_t tick, int status, int d1) {
        // Packs both data bytes into one number: volume 7 with value 60 reads 7060. No message
        // gives -1. Passing -1 as d1 accepts any first byte, which the pitch bend needs because a
        // drag changes that byte as well.
        const TMsgFind f = FindMsgAtTick(part->CtrlList, tick, status, d1, -1);
        return f ? f.Msg->Data1 * 1000 + f.Msg->Data2 : -1;
    };
    const double tpp = lane->TicksPerPixel();
    const struct {
        const char* Name;
        std::function<void()> Edit;
        std::function<void()> Check;
    } edits[] = {
        {"velocity stroke",
         [&] {
             c->KeyVolBttn->SetDown(true), c->KeyVolBttnClick();
             // The first stair, at h / 3, covers the chord and the note at 470. The stroke ends at
             // tick 1000, well left of the note at 1700, which must therefore keep its velocity of
             // 100.
             laneStroke(lane, {{laneX(*lane, 0) - 1, h / 3}, {laneX(*lane, 500), h / 3}, {laneX(*lane, 1000), h / 4}});
         },
         [&] {
             // The chord at tick 10 takes the first stair's height.
             const int v = static_cast<int>(std::nearbyint((h - 5 - h / 3) / ((h - 15) / 127.0)));
             // By the formula above, y = h - 5 is velocity 0 and y = 10 is 127. In a lane 165
             // pixels high the stroke is at y = 55, so 105 / (150 / 127) = 88.9 gives 89. Both
             // chord notes share the tick and must take the same value.
             EXPECT_EQ(velocityAt(10, 60), v);
             EXPECT_EQ(velocityAt(10, 64), v);
             EXPECT_EQ(velocityAt(1700, 67), 100) << "right of the stroke";
         }},
        {"velocity drag",
         [&] {
             c->KeyVolBttn->SetDown(true), c->KeyVolBttnClick();
             // The marking happens inside the edit, after the records were counted, so it must not
             // leave a record of its own beside the drag's.
             const QPoint p = select(500, 470, false);
             laneStroke(lane, {p, p - QPoint(0, 10), p - QPoint(0, 20)});
         },
         nullptr},
        {"controller stroke",
         [&] {
             c->CtrlBttn->SetDown(true), c->CtrlBttnClick();
             // Drawn to the right of the last volume message at 960, so the stroke has to create
             // events and not just change existing ones.
             laneStroke(lane, {{laneX(*lane, 1500), h / 2}, {laneX(*lane, 2000), h / 2}, {laneX(*lane, 2500), h / 3}});
         },
         nullptr},
        {"controller erase",
         [&] {
             c->CtrlBttn->SetDown(true), c->CtrlBttnClick();
             QTest::mouseClick(c->Func_DelBtn, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
             // Erases from right to left. The span from 1000 down to 400 takes in the messages at
             // 480 and 960 but not the one at 0.
             laneStroke(lane, {{laneX(*lane, 1000), h / 2}, {laneX(*lane, 400), h / 2}});
         },
         nullptr},
        {"controller value drag",
         [&] {
             c->CtrlBttn->SetDown(true), c->CtrlBttnClick();
             const QPoint p = select(1000, 480, false);
             laneStroke(lane, {p, p - QPoint(0, 5), p - QPoint(0, 10)});
         },
         nullptr},
        {"zero controller value drag",
         [&] {
             c->CtrlBttn->SetDown(true), c->CtrlBttnClick();
             // The message at tick 0 has the value 0, so this covers picking up and raising an
             // event from the bottom of its range.
             const QPoint p = select(1000, 0, false);
             laneStroke(lane, {p, p - QPoint(0, 5), p - QPoint(0, 10)});
         },
         nullptr},
        {"controller time drag",
         [&] {
             c->CtrlBttn->SetDown(true), c->CtrlBttnClick();
             const QPoint p = select(1000, 480, true);
             // The three messages at 0, 480 and 960 are all marked, so dragging one time handle
             // must carry the others along.
             laneStroke(lane, {p, p + QPoint(5, 0), p + QPoint(12, 0)});
         },
         [&] {
             // The shift follows from the whole drag of 12 pixels, whatever the move at 5 pixels
             // did. At 4 ticks a pixel it is 48, taking 480 to 528 and 960 to 1008 with the values
             // 60 and 90 unchanged.
             const auto moved = static_cast<std::int32_t>(std::nearbyint(12 * tpp));
             EXPECT_EQ(ctrlAt(480, 176, 7), -1);
             EXPECT_EQ(ctrlAt(480 + moved, 176, 7), 7060);
             EXPECT_EQ(ctrlAt(960 + moved, 176, 7), 7090);
         }},
        {"pitch bend drag",
         [&] {
             c->PitchBttn->SetDown(true), c->PitchBttnClick();
             const QPoint p = select(1000, 960, false);
             // Ends at the lane's upper edge to push the value to its limit. Both data bytes must
             // then stop at 127, which ctrlAt packs as 127127.
             laneStroke(lane, {p, p - QPoint(0, 5), QPoint(p.x(), 0)});
         },
         [&] { EXPECT_EQ(ctrlAt(960, 224, -1), 127127) << "the top, never a wrap"; }},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.Name);
        const partglobal::TSongForms before = partglobal::songForms(*song);
        const int records = song->Undo->UndoCount();
        edit.Edit();
        // The check has to come before the undo, which takes the edit's result away again. Entries
        // with nullptr hold an empty function and are skipped here.
        if (edit.Check)
            edit.Check();
        expectOneRecordUndone(before, records);
    }
}

// The drum view: a click on an empty cell sets a hit, a click on a marked
// hit deletes it, quantise, swing and a drum moved onto another row: one
// record each, and Undo gives the song back byte for byte.
TEST_F(PartEditorWindow, DrumGridEditsAreOneRecordEachThatUndo)
{
    TEditorForm* e = openEditor(true, 3);
    ASSERT_NE(e, nullptr);
    TMultiGridForm* g = e->GridForm();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->GetPart(), part);
    ASSERT_TRUE(g->DrumView());
    TDrumGrid* d = g->DrumGrid();
    ASSERT_TRUE(d->isVisible());
    // the point of a part tick in a key's row
    const auto at = [&](std::int32_t tick, int key) {
        // The extra pixel puts the point just inside the tick's column, and half a row height
        // centres it in the row. With row 5, top row 2 and rows of 16 pixels, y is 3 * 16 + 8 =
        // 56.
        return QPoint(static_cast<int>((tick - d->GetStartTick()) / d->TicksPerPixel()) + 1,
                      (d->RowOfKey(key) - d->TopRow()) * d->RowHeight() + d->RowHeight() / 2);
    };
    const struct {
        const char* Name;
        std::function<void()> Edit;
    } edits[] = {
        {"hit set by a click", [&] { QTest::mouseClick(d, Qt::LeftButton, Qt::NoModifier, at(250, 40)); }},
        {"marked hit deleted by a click", [&] {
             // The hit must be marked before the click, since the click is expected to delete a
             // marked hit. Tick 485 lies within the hit, which lasts from 480 to 510.
             d->SelectHitAt(480, 38);
             QTest::mouseClick(d, Qt::LeftButton, Qt::NoModifier, at(485, 38));
         }},
        {"quantise", [&] {
             d->SelectDrum(42);
             QTest::mouseClick(g->QuantiseButton, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
         }},
        {"swing", [&] {
             d->SelectDrum(42);
             g->SwingQuantiseButtonClick();
         }},
        {"drum moved", [&] { d->MoveDrumHits(d->RowOfKey(36), d->RowOfKey(37), false); }},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.Name);
        const partglobal::TSongForms before = partglobal::songForms(*song);
        const int records = song->Undo->UndoCount();
        edit.Edit();
        expectOneRecordUndone(before, records);
        // Drops the marks an edit left behind, so that the next entry works only on what it
        // selects itself.
        song->MarkedList.UnmarkAll();
    }
}

// The functions button by hand: the dialog's choices write a bend curve, a
// trill and a fade, one record each.
TEST_F(PartEditorWindow, FunctionDialogChoicesAreOneRecordEachThatUndo)
{
    TEditorForm* e = openEditor(false);
    ASSERT_NE(e, nullptr);
    TGraficCtrlForm* c = e->CtrlEditor();
    ASSERT_NE(c, nullptr);
    // The step is registered before the button handler runs, because the handler does not come
    // back until the modal dialog is closed. The choice is copied into the step, and OK follows
    // it.
    const auto byHand = [&](std::function<void(TCtrlFunkDlg&)> choose) {
        modal_steps::WhenModal<TCtrlFunkDlg>([choose](TCtrlFunkDlg& d) {
            choose(d);
            d.OKBtnClick();
        });
        c->Func_GridBtnClick();
    };
    const struct {
        const char* Name;
        std::function<void()> Edit;
    } edits[] = {
        {"bend curve e)", [&] {
             c->PitchBttn->SetDown(true), c->PitchBttnClick();
             e->GridForm()->KeyGrid()->SelectOnlyNoteAt(470, 60);
             byHand([](TCtrlFunkDlg& d) {
                 // Pages count from 0 and tabs from 1, so page 0 is tab 1. The change handler is
                 // called by hand after the tab is set.
                 if (d.Page() != 0) {
                     d.Qx_ZorTabControl1->SetActivTab(1);
                     d.Qx_ZorTabControl1TabChanged();
                 }
                 // The buttons count from 0, so index 4 is the fifth curve, the e) of the entry's
                 // name.
                 d.CurveButtons[4]->click();
                 d.EndKeyButton->click();
             });
         }},
        {"prall trill", [&] {
             // the refresh after the last undo, as the running program has it
             QCoreApplication::processEvents();
             c->PitchBttn->SetDown(true), c->PitchBttnClick();
             e->GridForm()->KeyGrid()->SelectOnlyNoteAt(470, 60);
             byHand([](TCtrlFunkDlg& d) {
                 d.Qx_ZorTabControl1->SetActivTab(2);
                 d.Qx_ZorTabControl1TabChanged();
                 d.OrnamentButtons[5]->click();
             });
         }},
        {"velocity compressor", [&] {
             QCoreApplication::processEvents();
             // The compressor has a dialog of its own type, so byHand does not fit and the entry
             // presses OK itself. Working on the whole part, it needs no marked notes.
             modal_steps::WhenModal<TCompressorFuncDlg>([](TCompressorFuncDlg& d) {
                 d.WholePartRadioBtn->setChecked(true);
                 d.WholePartRadioBtnClick();
                 d.ValueListBox->setCurrentRow(3);
                 d.ValueListBoxClick();
                 d.OKBtnClick();
             });
             QTest::mouseClick(c->Func_CompressorBtn, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
         }},
        {"controller fade", [&] {
             c->CtrlBttn->SetDown(true), c->CtrlBttnClick();
             // The fade gets its span from this range, ticks 0 to 960, and its two values, 30 and
             // 110, from the dialog's scrollers.
             c->SetRange(0, 960);
             byHand([](TCtrlFunkDlg& d) {
                 d.CurveButtons[1]->click();
                 d.ScrollVolValue->SetValue(30);
                 d.ScrollEndVolValue->SetValue(110);
             });
         }},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.Name);
        const partglobal::TSongForms before = partglobal::songForms(*song);
        const int records = song->Undo->UndoCount();
        edit.Edit();
        expectOneRecordUndone(before, records);
    }
}

} // namespace test_part_editor_window
} // namespace
