// Keyboard moves and accordion changes of marked notes in the running
// program: the arrow keys pressed on the main window move a chord and a note
// held over the bar line in pitch and time, the accordion buttons (and F4)
// change marked notes of an accordion tablature staff; each press is one
// record and undo gives the song back byte for byte.
#include "tests/shell/grand_staff_song.h"
#include "tests/shell/main_window_fixture.h"

#include <QTest>

#include "Zor_Lib/u_HotKeys.h"
#include "accordion/zor_Harmonica.h"
#include "layout/u_MarkedObj.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_NotenAttribute.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "score_editor/F_Score.h"
#include "score_editor/F_ScoreEditor.h"
#include "score_editor/K_ScoreEditor.h"
#include "shell/F_Orv.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"
#include "tests/accordion/harmonica_test_util.h"
#include "tests/editing/edit_fixture_song.h"

namespace {
namespace test_score_editor_markmoves {

using edittest::SongBytes;

constexpr int SongBars = 6;
constexpr int MelodyTrack = 2;

struct TNoteAt {
    std::int32_t Tick;
    int Key;
};

class ScoreEditorMarkMoves : public shelltest::GrandStaffWindowTest {
protected:
    TScoreEditorForm& open()
    {
        EnsureHotKeys();
        orv->MakeScorePane = nullptr;
        orv->OpenFile(grandStaffSong("Tasten.tsn", SongBars), false, false);
        shown = orv->ShownSong();
        EXPECT_NE(shown, nullptr);
        showScorePage();
        orv->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        auto* pane = orv->findChild<TScoreForm*>(QStringLiteral("TScoreForm"));
        EXPECT_NE(pane, nullptr);
        return pane->EditorWindow();
    }
    TPart& melody() { return *shown->Track(MelodyTrack).Parts[0]; }
    const TMidiMsg* noteOn(std::int32_t tick, int key) { return melody().NoteList.FindNoteAt(tick, key).On.Msg; }
    // The notes marked in the page view, the first clearing the marks.
    void mark(TScoreEditorForm& w, const std::vector<TNoteAt>& notes)
    {
        TScoreEditor* view = w.PageView();
        ASSERT_NE(view, nullptr);
        view->SetWorkMode(swm_SelectMode);
        // The page is laid out anew after an undo or a tool change.
        view->RebuildAndPaint();
        bool first = true;
        for (const TNoteAt& n : notes) {
            ASSERT_TRUE(view->MarkStoredNote(MelodyTrack, 0, n.Tick, n.Key, first)) << n.Tick << " " << n.Key;
            first = false;
        }
    }
    static void clickCell(TQx_MultiToolBttn& strip, int cell)
    {
        const int x = (cell - 1) % strip.nColl * strip.CellWidth + strip.CellWidth / 2;
        const int y = (cell - 1) / strip.nColl * strip.CellHeight + strip.CellHeight / 2;
        QTest::mouseClick(&strip, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    }

    TTapeSong* shown = nullptr;
};

// A three-note chord at the start of bar 2 and the note held from bar 3
// into bar 4, marked together: up and down move every note a semitone,
// right and left by half the note value chosen for insertion; the held
// note keeps its length over the bar line. One record per key, undone
// exactly.
TEST_F(ScoreEditorMarkMoves, ArrowKeysMoveAChordAndAHeldNote)
{
    TScoreEditorForm& w = open();
    const std::int32_t bar2 = shown->TaktArtList->BarToTick(2);
    const std::int32_t held = shown->TaktArtList->BarToTick(3) + 6 * 240;
    // The melody's eighth at bar 2 (key 70) becomes a chord with 62 and 65.
    for (int key : {62, 65})
        melody().NoteList.InsertNoteEvent(bar2, bar2 + 200, 144, key, 100, 0, 0, 0, false, nullptr, nullptr);
    w.PageView()->RebuildAndPaint();
    const std::vector<TNoteAt> marked = {{bar2, 70}, {bar2, 65}, {bar2, 62}, {held, 84}};
    const std::int32_t heldLength = melody().NoteList.FindNoteAt(held, 84).Off.Tick - held;
    const std::int32_t half = w.PageView()->GetInsertNoteLength() / 2;
    ASSERT_GT(half, 0);
    struct TCase {
        Qt::Key Key;
        int Pitch;
        std::int32_t Ticks;
    };
    const TCase cases[] = {{Qt::Key_Up, 1, 0}, {Qt::Key_Down, -1, 0}, {Qt::Key_Right, 0, half}, {Qt::Key_Left, 0, -half}};
    const auto before = SongBytes(*shown);
    for (const TCase& c : cases) {
        mark(w, marked);
        const int undos = shown->Undo->UndoCount();
        QTest::keyClick(orv.get(), c.Key);
        EXPECT_EQ(shown->Undo->UndoCount(), undos + 1) << c.Key;
        for (const TNoteAt& n : marked) {
            const auto found = melody().NoteList.FindNoteAt(n.Tick + c.Ticks, n.Key + c.Pitch);
            ASSERT_NE(found.On.Msg, nullptr) << c.Key << " " << n.Key;
            EXPECT_EQ(melody().NoteList.CountNoteOns(n.Tick - 1, n.Tick, n.Key), 0) << c.Key << " " << n.Key;
        }
        const auto moved = melody().NoteList.FindNoteAt(held + c.Ticks, 84 + c.Pitch);
        EXPECT_EQ(moved.Off.Tick - moved.On.Tick, heldLength) << c.Key;
        orv->UndoBttnClick();
        EXPECT_EQ(SongBytes(*shown), before) << c.Key;
    }
}

// On an accordion tablature staff the up arrow moves a marked note by one
// button step of the layout, not by a semitone.
TEST_F(ScoreEditorMarkMoves, UpArrowOnAnAccordionStaffMovesOneButtonStep)
{
    TScoreEditorForm& w = open();
    TPrintTrackObject& staff =
        *shown->GetScoreData(0)->PrintTracks()[shown->GetScoreData(0)->FindPrintTrack(MelodyTrack)];
    staff.KeyType = StaffAccordion;
    staff.Layout = harmtest::threeRowLayout();
    TMidiMsg* on = melody().NoteList.FindNoteAt(0, 67).On.Msg;
    ASSERT_NE(on, nullptr);
    on->EnsureAttributes().SetTab(0, 0, true);
    on->Attributes->SetChgPress(0, 1);
    w.PageView()->RebuildAndPaint();
    std::uint8_t key = 67, row = 0;
    bool push = true;
    AccordionMoveBySteps(*staff.Layout, 1, key, push, row);
    ASSERT_NE(key, 67);
    ASSERT_NE(key, 68);
    const auto before = SongBytes(*shown);
    mark(w, {{0, 67}});
    QTest::keyClick(orv.get(), Qt::Key_Up);
    EXPECT_EQ(noteOn(0, 67), nullptr);
    EXPECT_NE(noteOn(0, key), nullptr);
    orv->UndoBttnClick();
    EXPECT_EQ(SongBytes(*shown), before);
}

// The four accordion buttons change the marked note of a tablature staff
// (row by two, bellows direction, the row holding the key, the next row),
// each one record undone exactly; F4 repeats the last button's change.
TEST_F(ScoreEditorMarkMoves, AccordionButtonsChangeMarkedNotes)
{
    TScoreEditorForm& w = open();
    TPrintTrackObject& staff =
        *shown->GetScoreData(0)->PrintTracks()[shown->GetScoreData(0)->FindPrintTrack(MelodyTrack)];
    staff.KeyType = StaffAccordion;
    staff.Layout = harmtest::threeRowLayout();
    TMidiMsg* on = melody().NoteList.FindNoteAt(0, 67).On.Msg;
    ASSERT_NE(on, nullptr);
    on->EnsureAttributes().SetTab(0, 0, true);
    on->Attributes->SetChgPress(0, 1);
    w.PageView()->RebuildAndPaint();
    clickCell(*w.ToolWahlBttn, 9);
    const auto before = SongBytes(*shown);
    struct TCase {
        int Button, Cell;
    };
    // Pull (bellows cell 2), row up by two (second button cell 2).
    const TCase cases[] = {{0, 2}, {1, 2}};
    for (const TCase& c : cases) {
        mark(w, {{0, 67}});
        const int undos = shown->Undo->UndoCount();
        clickCell(*w.AkkordeonTools[static_cast<std::size_t>(c.Button)], c.Cell);
        EXPECT_EQ(shown->Undo->UndoCount(), undos + 1) << c.Button;
        EXPECT_NE(SongBytes(*shown), before) << c.Button;
        EXPECT_EQ(noteOn(0, 67), nullptr) << c.Button;
        orv->UndoBttnClick();
        EXPECT_EQ(SongBytes(*shown), before) << c.Button;
    }
    // The bellows button's pull again through F4: the same record.
    mark(w, {{0, 67}});
    clickCell(*w.AkkordeonTools[0], 2);
    const auto pulled = SongBytes(*shown);
    orv->UndoBttnClick();
    mark(w, {{0, 67}});
    const int undos = shown->Undo->UndoCount();
    QTest::keyClick(orv.get(), Qt::Key_F4);
    EXPECT_EQ(shown->Undo->UndoCount(), undos + 1);
    EXPECT_EQ(SongBytes(*shown), pulled);
    orv->UndoBttnClick();
    EXPECT_EQ(SongBytes(*shown), before);
}

} // namespace test_score_editor_markmoves
} // namespace
