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
#include "layout/u_FreeDraw.h"
#include "layout/u_MarkedList.h"
#include "layout/u_MarkedObj.h"
#include "layout/u_Page.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_NotenAttribute.h"
#include "model/u_Part.h"
#include "model/u_StrCounter.h"
#include "model/u_TaktArt.h"
#include "score_editor/F_Score.h"
#include "score_editor/F_ScoreEditor.h"
#include "score_editor/K_ScoreEditor.h"
#include "shell/F_Orv.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"
#include "tests/accordion/harmonica_test_util.h"
#include "tests/editing/edit_fixture_song.h"
#include "Zor_Lib/u_global.h"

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

    // Chord names, karaoke or lyric syllables of the song marked alone in
    // the page view (ticks absolute).
    void markTexts(TScoreEditorForm& w, std::uint8_t kind, const std::vector<TStrCounter*>& entries,
                   std::int32_t partStart = 0)
    {
        TScoreEditor* view = w.PageView();
        ASSERT_NE(view, nullptr);
        view->SetWorkMode(swm_SelectMode);
        view->RebuildAndPaint();
        view->FMarkedList.UnmarkAll();
        for (TStrCounter* e : entries) {
            TSymbolMsgInfos infos;
            infos.Tick = e->Tick + partStart;
            infos.Target = e;
            infos.Text = e->GetText();
            infos.OffsetX = e->xDelta;
            infos.Track = MelodyTrack;
            infos.PartIndex = kind == mk::Lyric ? 0 : -1;
            const int at = view->FMarkedList.MarkString(view->OutputCanvas(), infos, 0, view->FLineScale, false, 30,
                                                        {}, "Arial", kind);
            ASSERT_GE(at, 0);
            view->FMarkedList[at]->TrackNo = MelodyTrack;
            view->FMarkedList[at]->PartIndex = infos.PartIndex;
        }
        view->RelinkMarks(1, view->FLineScale);
    }
    static std::vector<std::int32_t> ticksOf(const TStrCounterColl& list)
    {
        std::vector<std::int32_t> out;
        for (const auto& e : list)
            out.push_back(e->Tick);
        return out;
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

// A box on the first page, marked: the arrow keys move it on its page by
// the page-object steps, read at each press (up and down by the small step,
// with Shift the large one; left and right always by the large one). One
// record per key, undone exactly.
TEST_F(ScoreEditorMarkMoves, ArrowKeysMovePageObjectsByTheirSteps)
{
    TScoreEditorForm& w = open();
    TScoreEditor& view = *w.PageView();
    SetMainSettingInt(1372, 30);
    SetMainSettingInt(1373, 7);
    view.InsertBox(0, 1000, 300, 400, 1500);
    TFreeDrawList& objects = view.GetScoreData()->Pages[0]->FreeDraws;
    ASSERT_EQ(objects.Count(), 1);
    const auto before = SongBytes(*shown);
    struct TCase {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        std::int32_t Dx, Dy;
    };
    const TCase cases[] = {{Qt::Key_Up, Qt::NoModifier, 0, -7},     {Qt::Key_Down, Qt::NoModifier, 0, 7},
                           {Qt::Key_Up, Qt::ShiftModifier, 0, -30}, {Qt::Key_Right, Qt::NoModifier, 30, 0},
                           {Qt::Key_Left, Qt::ShiftModifier, -30, 0}};
    for (const TCase& c : cases) {
        const int undos = shown->Undo->UndoCount();
        QTest::keyClick(orv.get(), c.Key, c.Modifiers);
        EXPECT_EQ(shown->Undo->UndoCount(), undos + 1) << c.Key;
        ASSERT_EQ(objects.Count(), 1);
        EXPECT_EQ(objects[0]->X, 1000 + c.Dx) << c.Key << " " << c.Modifiers;
        EXPECT_EQ(objects[0]->Y, 1500 + c.Dy) << c.Key << " " << c.Modifiers;
        orv->UndoBttnClick();
        EXPECT_EQ(SongBytes(*shown), before) << c.Key;
        ASSERT_EQ(objects.Count(), 1);
        // The box stays marked for the next key.
        if (view.FMarkedList.Count() != 1)
            view.FMarkedList.ToggleFreeObject(-1, false, objects[0]);
    }
}

// Chord names and karaoke syllables move to the next step of the text grid
// (an eighth): two marked chords, one on the grid and one off it; a single
// chord stops on a note column closer than a grid step. The marks follow
// the moved texts. One record per key, undone exactly.
TEST_F(ScoreEditorMarkMoves, ArrowKeysStepChordsAndKaraokeOnTheTextGrid)
{
    TScoreEditorForm& w = open();
    const std::int32_t bar2 = shown->TaktArtList->BarToTick(2);
    // The melody's second eighth of bar 2 split into two sixteenths: a
    // note column at bar 2 + 360, off the eighths' grid.
    melody().NoteList.DeleteNoteAt(bar2 + 240, 71);
    melody().NoteList.InsertNoteEvent(bar2 + 240, bar2 + 350, 144, 71, 100, 0, 0, 0, false, nullptr, nullptr);
    melody().NoteList.InsertNoteEvent(bar2 + 360, bar2 + 470, 144, 72, 100, 0, 0, 0, false, nullptr, nullptr);
    shown->GetScoreData(0)->PrintTracks()[0]->Chords = true;
    shown->ChordList.AddText(bar2 + 480, 0, 0, "C");
    shown->ChordList.AddText(bar2 + 1000, 0, 0, "G7");
    shown->KaraokeList.Add(std::make_unique<TStrCounter>(bar2 + 480, "la", 0, 0, 0));
    shown->KaraokeList.Add(std::make_unique<TStrCounter>(bar2 + 1000, "lu", 0, 0, 0));
    const auto before = SongBytes(*shown);
    struct TCase {
        bool Karaoke;
        Qt::Key Key;
        bool Single;
        std::vector<std::int32_t> Ticks;
    };
    const TCase cases[] = {
        {false, Qt::Key_Right, false, {bar2 + 720, bar2 + 1200}},
        {false, Qt::Key_Left, false, {bar2 + 240, bar2 + 960}},
        {true, Qt::Key_Right, false, {bar2 + 720, bar2 + 1200}},
        // A single chord on bar 2 + 240 stops on the column at 360.
        {false, Qt::Key_Right, true, {bar2 + 360, bar2 + 1000}},
    };
    for (const TCase& c : cases) {
        TStrCounterColl& list = c.Karaoke ? shown->KaraokeList : shown->ChordList;
        // A move replaces the entries: they are taken from the list anew.
        if (c.Single) {
            list[0]->Tick = bar2 + 240;
            markTexts(w, mk::Chord, {list[0]});
        } else {
            markTexts(w, c.Karaoke ? mk::Karaoke : mk::Chord, {list[0], list[1]});
        }
        const auto start = SongBytes(*shown);
        const int undos = shown->Undo->UndoCount();
        QTest::keyClick(orv.get(), c.Key);
        EXPECT_EQ(shown->Undo->UndoCount(), undos + 1) << c.Key;
        EXPECT_EQ(ticksOf(list), c.Ticks) << c.Key << " " << c.Karaoke;
        // The marks lie on the moved texts.
        TScoreEditor& view = *w.PageView();
        ASSERT_EQ(view.FMarkedList.Count(), c.Single ? 1 : 2);
        EXPECT_EQ(view.FMarkedList[0]->Tick, c.Ticks[0]);
        orv->UndoBttnClick();
        EXPECT_EQ(SongBytes(*shown), start) << c.Key;
        if (c.Single)
            list[0]->Tick = bar2 + 480;
    }
    EXPECT_EQ(SongBytes(*shown), before);
}

// A single marked lyric moved left next to a note column lands on that
// column rather than a sixteenth on; further away it moves a sixteenth.
TEST_F(ScoreEditorMarkMoves, ASingleLyricStopsOnTheNearNoteColumn)
{
    TScoreEditorForm& w = open();
    const std::int32_t bar2 = shown->TaktArtList->BarToTick(2);
    TPart& part = melody();
    struct TCase {
        std::int32_t From;
        Qt::Key Key;
        std::int32_t To;
    };
    // Columns lie every eighth (240 ticks).
    const TCase cases[] = {{bar2 + 300, Qt::Key_Left, bar2 + 240},
                           {bar2 + 420, Qt::Key_Right, bar2 + 480},
                           {bar2 + 480, Qt::Key_Right, bar2 + 600}};
    for (const TCase& c : cases) {
        part.LyricsList.ClearAndFree();
        part.LyricsList.Add(std::make_unique<TStrCounter>(c.From - part.StartTick, "Wort", 0, 0, 0));
        markTexts(w, mk::Lyric, {part.LyricsList[0]}, part.StartTick);
        const auto start = SongBytes(*shown);
        const int undos = shown->Undo->UndoCount();
        QTest::keyClick(orv.get(), c.Key);
        EXPECT_EQ(shown->Undo->UndoCount(), undos + 1) << c.From;
        ASSERT_EQ(part.LyricsList.Count(), 1);
        EXPECT_EQ(part.LyricsList[0]->Tick + part.StartTick, c.To) << c.From;
        orv->UndoBttnClick();
        EXPECT_EQ(SongBytes(*shown), start) << c.From;
    }
}

// A staff text moves a sixteenth in time with the arrow keys and, with
// Shift, its horizontal offset by the large step instead.
TEST_F(ScoreEditorMarkMoves, ShiftMovesAStaffTextByItsOffset)
{
    TScoreEditorForm& w = open();
    SetMainSettingInt(1370, 25);
    const std::int32_t bar2 = shown->TaktArtList->BarToTick(2);
    TScoreData& layout = *shown->GetScoreData(0);
    TStrCounterColl& texts = layout.PrintTracks()[layout.FindPrintTrack(MelodyTrack)]->FreeTrackTextList;
    texts.Add(std::make_unique<TStrCounter>(bar2, "dolce", 40, 0, 0));
    struct TCase {
        Qt::KeyboardModifiers Modifiers;
        Qt::Key Key;
        std::int32_t Tick, XDelta;
    };
    const TCase cases[] = {{Qt::NoModifier, Qt::Key_Right, bar2 + 120, 0},
                           {Qt::ShiftModifier, Qt::Key_Right, bar2, 25},
                           {Qt::ShiftModifier, Qt::Key_Left, bar2, -25}};
    for (const TCase& c : cases) {
        markTexts(w, mk::TrackText, {texts[0]});
        const auto start = SongBytes(*shown);
        const int undos = shown->Undo->UndoCount();
        QTest::keyClick(orv.get(), c.Key, c.Modifiers);
        EXPECT_EQ(shown->Undo->UndoCount(), undos + 1) << c.Key;
        ASSERT_EQ(texts.Count(), 1);
        EXPECT_EQ(texts[0]->Tick, c.Tick) << c.Key << " " << c.Modifiers;
        EXPECT_EQ(texts[0]->xDelta, c.XDelta) << c.Key << " " << c.Modifiers;
        EXPECT_EQ(texts[0]->Pos, 40);
        orv->UndoBttnClick();
        EXPECT_EQ(SongBytes(*shown), start) << c.Key;
    }
}

} // namespace test_score_editor_markmoves
} // namespace
