// The score editor window's commands in the running program: the palette
// cells, the hot keys pressed on the main window, the digit keys, the play
// position steps and the context menus, on a grand-staff song (480 ticks a
// quarter) shown in the song window's page view.
#include "tests/shell/grand_staff_song.h"
#include "tests/shell/main_window_fixture.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_HotKeys.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "accompaniment/D_Generator.h"
#include "accordion/D_ChordWahl.h"
#include "accordion/D_Transpose.h"
#include "Zor_Lib/zor_SVG.h"
#include "midi_setup/D_EventNotendaten.h"
#include "editing/D_ScoreLeftTool.h"
#include "editing/u_do_EventUndo.h"
#include "layout/u_MarkedList.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintTrack.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_GraficCollection.h"
#include "tests/score_editor/page_view_steps.h"
#include "model/u_Part.h"
#include "model/u_Tonart.h"
#include "model/u_StrCounterColl.h"
#include "layout/u_MarkedObj.h"
#include "score_editor/F_Score.h"
#include "score_editor/D_ScoreTextTool.h"
#include "score_editor/F_ScoreEditor.h"
#include "score_editor/K_LineEditor.h"
#include "layout/u_FreeDraw.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintTrack.h"
#include "model/u_GraficCollection.h"
#include "layout/u_ScoreData.h"
#include "model/u_NotenMap.h"
#include "score_editor/D_GlobaleSymbole.h"
#include "options/D_ScoreOptions.h"
#include "Zor_Lib/D_Msg.h"
#include "shell/u_StartVar.h"
#include "tests/support/modal_steps.h"
#include "layout/u_BarInfo.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "model/u_GraficCharCounter.h"
#include "shell/F_Orv.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"
#include "tests/editing/edit_fixture_song.h"
#include "tests/model/grip_test_util.h"

namespace {
namespace test_score_editor_commands {

constexpr int SongBars = 12;
// The melody's track and its first note (bar 1, tick 0).
constexpr int MelodyTrack = 2, FirstKey = 67;

class ScoreEditorCommands : public shelltest::GrandStaffWindowTest {
protected:
    TScoreEditorForm& open()
    {
        EnsureHotKeys();
        orv->MakeScorePane = nullptr;
        orv->OpenFile(grandStaffSong("Befehle.tsn", SongBars), false, false);
        shown = orv->ShownSong();
        EXPECT_NE(shown, nullptr);
        showScorePage();
        orv->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        auto* pane = orv->findChild<TScoreForm*>(QStringLiteral("TScoreForm"));
        EXPECT_NE(pane, nullptr);
        return pane->EditorWindow();
    }
    static void clickCell(TQx_MultiToolBttn& strip, int cell)
    {
        const int x = (cell - 1) % strip.nColl * strip.CellWidth + strip.CellWidth / 2;
        const int y = (cell - 1) / strip.nColl * strip.CellHeight + strip.CellHeight / 2;
        QTest::mouseClick(&strip, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    }
    // The melody's first note marked alone in the page view.
    void markFirstNote(TScoreEditorForm& w)
    {
        TScoreEditor* view = w.PageView();
        ASSERT_NE(view, nullptr);
        view->SetWorkMode(swm_SelectMode);
        ASSERT_TRUE(view->MarkStoredNote(MelodyTrack, 0, 0, FirstKey, true));
        ASSERT_TRUE(view->HasMarkedType(mk::Note));
    }
    void press(Qt::Key key) { QTest::keyClick(orv.get(), key); }
    // A point of the page view's first page (page units) in the view.
    static QPoint pagePoint(TScoreEditor& view, std::int32_t px, std::int32_t py)
    {
        int x0 = 0, y0 = 0;
        EXPECT_TRUE(view.GetPageScreenOrigin(0, x0, y0));
        const double zoom = view.ViewZoom();
        return {x0 + static_cast<int>(std::lround(px * zoom)), y0 + static_cast<int>(std::lround(py * zoom))};
    }
    // A point of the page view dy layout units below the top line of the
    // melody's staff in the first system, at a fraction of a bar's width.
    static QPoint melodyPoint(TScoreEditor& view, int barIndex, double fraction, int dy)
    {
        const TPageLineObject& line = *view.Layout()->Pages[0]->Lines[0];
        const TPageLineTrackObject* melody = nullptr;
        for (const auto& st : line.Staffs)
            if (st->TrackNumber == MelodyTrack)
                melody = st.get();
        EXPECT_NE(melody, nullptr);
        if (!melody)
            return {};
        const TBarInfoObject& bar = *(*line.Bars)[barIndex];
        return pagePoint(view, bar.Left + static_cast<std::int32_t>((bar.Right - bar.Left) * fraction),
                         melody->Top + static_cast<std::int32_t>((melody->FirstDist + dy) * view.FLineScale));
    }
    // The edits left that many records more; undoing them gives the song
    // back byte for byte.
    void expectRecordsUndone(const partglobal::TSongForms& before, int undos, int records)
    {
        EXPECT_EQ(shown->Undo->UndoCount(), undos + records);
        for (int i = 0; i < records; ++i)
            orv->UndoBttnClick();
        EXPECT_TRUE(partglobal::songForms(*shown) == before)
            << partglobal::firstDifference(partglobal::songForms(*shown), before);
    }

    TTapeSong* shown = nullptr;
};

// Each tool family's cell reaches its view operation, the family and its
// cell are kept in the song and in the settings, and family 5 gives its
// cell back after another family was chosen.
TEST_F(ScoreEditorCommands, ToolFamiliesReachTheirToolsAndKeepTheirCells)
{
    TScoreEditorForm& w = open();
    TScoreEditor* view = w.PageView();
    struct TCase {
        int Family, Cell;
        std::uint8_t SubInsert;
        char32_t Symbol;
    };
    // Arrangement symbols (cell 11: a bar mark), accordion bass marks.
    const TCase cases[] = {{1, 11, sum_ArrangeSymbole, 111}, {9, 3, sum_GraficSymbole, 32}};
    for (const TCase& c : cases) {
        clickCell(*w.ToolWahlBttn, c.Family);
        EXPECT_EQ(w.MultiToolBttn->ActualToolNr, c.Family);
        clickCell(*w.MultiToolBttn, c.Cell);
        EXPECT_EQ(view->ScreenWorkMode(), swm_InsertMode) << c.Family;
        EXPECT_EQ(view->ScreenSubInsertMode(), c.SubInsert) << c.Family;
        EXPECT_EQ(view->ScreenGraficSymbol(), c.Symbol) << c.Family;
        EXPECT_EQ(TScoreToolRecord::FamilyCells(*shown)[static_cast<std::size_t>(c.Family - 1)], c.Cell);
        EXPECT_EQ(w.NotenModeToolBttn->GetSelected(), 1);
    }
    EXPECT_EQ(MainSettingInt(1341, 0), 9);
    EXPECT_TRUE(w.AkkordeonTools[0]->isVisibleTo(w.Tool_Dynamik));
    EXPECT_FALSE(w.SpurTextPanel->isVisibleTo(w.Tool_Dynamik));

    clickCell(*w.ToolWahlBttn, 5);
    EXPECT_FALSE(w.AkkordeonTools[0]->isVisibleTo(w.Tool_Dynamik));
    clickCell(*w.MultiToolBttn, 7);
    EXPECT_EQ(view->FOrnament, 6);
    EXPECT_EQ(MainSettingInt(1338, 0), 7);
    clickCell(*w.ToolWahlBttn, 2);
    EXPECT_TRUE(w.SpurTextPanel->isVisibleTo(w.Tool_Dynamik));
    EXPECT_EQ(w.MultiToolBttn->height(), 50);
    clickCell(*w.ToolWahlBttn, 5);
    EXPECT_EQ(w.MultiToolBttn->GetSelected(), 7);
    EXPECT_EQ(view->FOrnament, 6);
    EXPECT_EQ(TScoreToolRecord::ToolFamily(*shown), 5);
}

// A digit key pressed on the main window while a text symbol is being
// inserted picks the symbol's cell by the symbol's range; the song stays.
TEST_F(ScoreEditorCommands, DigitKeysPickTheCellBySymbolRange)
{
    TScoreEditorForm& w = open();
    TScoreEditor* view = w.PageView();
    clickCell(*w.ToolWahlBttn, 6);
    struct TCase {
        int Cell;
        Qt::Key Digit;
        char32_t Symbol;
    };
    const TCase cases[] = {
        {3, Qt::Key_1, 219}, {3, Qt::Key_5, 215}, {7, Qt::Key_9, 225},  // 215 to 219
        {14, Qt::Key_9, 172}, {14, Qt::Key_0, 225},                     // 163 to 172
        {8, Qt::Key_2, 227}, {13, Qt::Key_7, 225},                      // 225 to 230
        {1, Qt::Key_7, 119}, {2, Qt::Key_3, 120},                       // 119, 120
    };
    const auto before = partglobal::songForms(*shown);
    for (const TCase& c : cases) {
        clickCell(*w.MultiToolBttn, c.Cell);
        ASSERT_EQ(view->ScreenSubInsertMode(), sum_GraficSymbole) << c.Cell;
        press(c.Digit);
        EXPECT_EQ(view->ScreenGraficSymbol(), c.Symbol) << c.Cell << " " << c.Digit;
        EXPECT_EQ(view->ScreenWorkMode(), swm_InsertMode) << c.Cell << " " << c.Digit;
    }
    EXPECT_TRUE(partglobal::songForms(*shown) == before);
}

// F4 repeats nothing before a tool acted; after a note head cell applied to
// the marked note it applies the same head again. Each application is one
// record; undo gives the song back byte for byte.
TEST_F(ScoreEditorCommands, RepeatKeyAppliesTheLastNoteHeadAgain)
{
    TScoreEditorForm& w = open();
    markFirstNote(w);
    const auto before = partglobal::songForms(*shown);
    const int undos = shown->Undo->UndoCount();
    press(Qt::Key_F4);
    EXPECT_EQ(shown->Undo->UndoCount(), undos);
    EXPECT_TRUE(partglobal::songForms(*shown) == before);

    clickCell(*w.Bttns_Notenkopf, 3);
    EXPECT_EQ(w.LastToolFamily(), TScoreEditorForm::RepeatHead);
    EXPECT_EQ(shown->Undo->UndoCount(), undos + 1);
    const auto headed = partglobal::songForms(*shown);
    EXPECT_FALSE(headed == before);
    markFirstNote(w);
    press(Qt::Key_F4);
    EXPECT_EQ(shown->Undo->UndoCount(), undos + 2);
    EXPECT_TRUE(partglobal::songForms(*shown) == headed);
    orv->UndoBttnClick();
    orv->UndoBttnClick();
    EXPECT_TRUE(partglobal::songForms(*shown) == before)
        << partglobal::firstDifference(partglobal::songForms(*shown), before);
}

// A note placed with the mouse in the page view: the note value's cell, a
// press on the melody's top line (F5), Shift pressed and released twice on
// the main window raising the live note two semitones, the release: one
// record, the new note marked, undone byte for byte.
TEST_F(ScoreEditorCommands, ANotePlacedInThePageViewRisesWithEachShiftRelease)
{
    TScoreEditorForm& w = open();
    TScoreEditor& view = *w.PageView();
    clickCell(*w.Bttns_Noten, 8);   // a quarter
    ASSERT_EQ(view.ScreenWorkMode(), swm_InsertMode);
    ASSERT_EQ(view.ScreenSubInsertMode(), sum_Noten);
    const auto before = partglobal::songForms(*shown);
    const int undos = shown->Undo->UndoCount();

    const QPoint at = melodyPoint(view, 1, 0.625, 0);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(view.FInsertNote.InPart);
    EXPECT_EQ(view.FInsertNote.Pitch, 77);
    for (int round = 0; round < 2; ++round) {
        QTest::keyPress(orv.get(), Qt::Key_Shift, Qt::ShiftModifier);
        QTest::keyRelease(orv.get(), Qt::Key_Shift, Qt::NoModifier);
    }
    EXPECT_EQ(view.FInsertNote.Pitch, 79);
    EXPECT_EQ(shown->Undo->UndoCount(), undos);
    const std::int32_t tick = view.FInsertNote.Tick;
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, at);

    ASSERT_EQ(shown->Undo->UndoCount(), undos + 1);
    const TPart& part = *shown->Track(MelodyTrack).Parts[0];
    TNoteMsg note;
    ASSERT_TRUE(ReadStoredNote(part, tick - part.StartTick, 79, note));
    EXPECT_EQ(note.Second, TickerRes.Quarter - TickerRes.SixtyFourth);
    EXPECT_FALSE(ReadStoredNote(part, tick - part.StartTick, 77, note));
    ASSERT_EQ(view.FMarkedList.Count(), 1);
    EXPECT_EQ(view.FMarkedList[0]->Kind, mk::Note);
    expectRecordsUndone(before, undos, 1);
}

// Staff symbols in the page view: the ghost follows the pointer and is
// erased where it stood; a hairpin pressed and dragged over a bar takes
// the dragged length and is one record; a symbol placed by a press that
// loses the focus goes again, leaving the song as it was.
TEST_F(ScoreEditorCommands, SymbolsFollowThePointerInThePageView)
{
    TScoreEditorForm& w = open();
    TScoreEditor& view = *w.PageView();
    clickCell(*w.ToolWahlBttn, 2);
    clickCell(*w.MultiToolBttn, 10);   // crescendo
    ASSERT_EQ(view.ScreenSubInsertMode(), sum_GraficInsertSymbole);
    ASSERT_EQ(view.ScreenGraficSymbol(), 161u);
    const QPoint from = melodyPoint(view, 0, 0.3, 100), to = melodyPoint(view, 1, 0.7, 100);

    view.repaint();
    const QImage plain = view.backingImage().copy();
    QTest::mouseMove(&view, from);
    EXPECT_NE(view.backingImage(), plain);
    EXPECT_EQ(view.FCursorX, from.x());
    QTest::mouseMove(&view, from + QPoint(-100, 150));
    const QRect around(from - QPoint(40, 40), QSize(80, 80));
    EXPECT_EQ(view.backingImage().copy(around), plain.copy(around));

    const auto before = partglobal::songForms(*shown);
    const int undos = shown->Undo->UndoCount();
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, from);
    const auto* placed = dynamic_cast<const TGraficCharCounter*>(view.FHit.Target);
    ASSERT_NE(placed, nullptr);
    const std::int32_t start = placed->Tick;
    pageviewtest::sendLeftMove(view, to, Qt::NoModifier);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_EQ(shown->Undo->UndoCount(), undos + 1);
    const TGraficCollection& symbols = view.Layout()->PrintTracks()[0]->TrackGraficList;
    const TGraficCharCounter* hairpin = nullptr;
    for (const auto& g : symbols)
        if (g->Char == 161 && g->Tick == start)
            hairpin = g.get();
    ASSERT_NE(hairpin, nullptr);
    // From the second beat of the first bar to the third of the second.
    EXPECT_GT(hairpin->LengthT, 4 * TickerRes.Quarter);
    EXPECT_LT(hairpin->LengthT, 7 * TickerRes.Quarter);
    expectRecordsUndone(before, undos, 1);

    clickCell(*w.MultiToolBttn, 5);   // mf
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, from);
    ASSERT_NE(view.FHit.Target, nullptr);
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(&view, &out);
    EXPECT_TRUE(partglobal::songForms(*shown) == before)
        << partglobal::firstDifference(partglobal::songForms(*shown), before);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, from);
    EXPECT_EQ(shown->Undo->UndoCount(), undos);
    EXPECT_TRUE(partglobal::songForms(*shown) == before);
}

// Articulation cell 1 on a marked note sets no articulation; F4 repeats
// exactly what the cell did, never the direction toggle of cell 2.
TEST_F(ScoreEditorCommands, RepeatOfArticulationCellOneDoesWhatTheCellDid)
{
    TScoreEditorForm& w = open();
    clickCell(*w.ToolWahlBttn, 4);
    markFirstNote(w);
    clickCell(*w.MultiToolBttn, 1);
    EXPECT_EQ(w.LastToolFamily(), TScoreEditorForm::RepeatArticulation);
    EXPECT_EQ(w.LastToolCell(), 1);
    // The cell clicked a second time gives the song the repeat must give.
    markFirstNote(w);
    clickCell(*w.MultiToolBttn, 1);
    const auto twice = partglobal::songForms(*shown);
    orv->UndoBttnClick();
    markFirstNote(w);
    press(Qt::Key_F4);
    EXPECT_TRUE(partglobal::songForms(*shown) == twice)
        << partglobal::firstDifference(partglobal::songForms(*shown), twice);
    // Cell 2 toggles the direction, and so does its repeat.
    markFirstNote(w);
    clickCell(*w.MultiToolBttn, 2);
    const auto toggled = partglobal::songForms(*shown);
    EXPECT_FALSE(toggled == twice);
    markFirstNote(w);
    clickCell(*w.MultiToolBttn, 2);
    const auto toggledTwice = partglobal::songForms(*shown);
    orv->UndoBttnClick();
    EXPECT_TRUE(partglobal::songForms(*shown) == toggled);
    markFirstNote(w);
    press(Qt::Key_F4);
    EXPECT_TRUE(partglobal::songForms(*shown) == toggledTwice);
}

// In tool family 9 Z toggles the bellows direction once and U the
// alternative button once; the buttons show the new state.
TEST_F(ScoreEditorCommands, BellowsAndAlternativeKeysToggleOncePerPress)
{
    TScoreEditorForm& w = open();
    clickCell(*w.ToolWahlBttn, 9);
    TScoreEditor* view = w.PageView();
    ASSERT_EQ(view->ScreenSubInsertMode(), sum_GraficSymbole);
    const bool push = view->GetBellowsPush();
    ASSERT_NE(HotKeys, nullptr);
    ASSERT_EQ(HotKeys->IndexOfKey('Z'), TScoreEditorForm::CmdBellows);
    press(Qt::Key_Z);
    EXPECT_EQ(view->GetBellowsPush(), !push);
    EXPECT_EQ(w.AkkordeonTools[0]->GetSelected(), push ? 2 : 1);
    press(Qt::Key_Z);
    EXPECT_EQ(view->GetBellowsPush(), push);
    const bool alt = view->GetAccordionAlt();
    press(Qt::Key_U);
    EXPECT_EQ(view->GetAccordionAlt(), !alt);
    EXPECT_EQ(w.AkkordeonTools[1]->GetSelected(), alt ? 1 : 2);
}

// M toggles margin mode (the lowest slot holding the key), never the tab
// shift of slot 41; a second M gives the noted work mode back.
TEST_F(ScoreEditorCommands, TheMKeyTogglesMarginMode)
{
    TScoreEditorForm& w = open();
    markFirstNote(w);
    const auto before = partglobal::songForms(*shown);
    press(Qt::Key_M);
    TScoreEditor* view = w.PageView();
    EXPECT_EQ(view->ScreenMarginMode(), smm_GlobalMargin);
    EXPECT_EQ(view->ScreenWorkMode(), swm_MarginMode);
    EXPECT_TRUE(partglobal::songForms(*shown) == before);
    press(Qt::Key_M);
    EXPECT_EQ(view->ScreenMarginMode(), smm_None);
    EXPECT_EQ(view->ScreenWorkMode(), swm_SelectMode);
}

// The left tool window's line-margin cell puts the page view into line
// margins, where a drag of a bar's right edge widens that bar; M then gives
// the global margins, where a drag of the grand staff's lower edge moves the
// staff below. Each drag is one step of the song window's undo.
TEST_F(ScoreEditorCommands, MarginDragsOfTheLeftToolAndTheMKeyAreUndoneExactly)
{
    TScoreEditorForm& w = open();
    TScoreEditor* view = w.PageView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(w.LeftToolDlg(), nullptr);
    (void)view->grab();
    const auto opened = partglobal::songForms(*shown);
    clickCell(*w.LeftToolDlg()->ScoreEditorTool, 3);
    ASSERT_EQ(view->ScreenWorkMode(), swm_MarginMode);
    ASSERT_EQ(view->ScreenMarginMode(), smm_LineMargin);
    (void)view->grab();
    // Showing the handles saves nothing new in the song.
    EXPECT_TRUE(partglobal::songForms(*shown) == opened);
    TScoreData& layout = *shown->GetScoreData(view->RegisterIndex());
    const TPageLineObject& s = *layout.Pages[0]->Lines[0];
    ASSERT_GT(s.BarCount(), 1);
    const TBarInfoObject& bar = *(*s.Bars)[0];
    const std::int32_t tick = bar.StartTick;
    const auto barWidth = [&]() -> std::int32_t {
        for (const auto& e : layout.GlobalGrafics)
            if (e->Tick == tick && e->Char == 137)
                return e->xDelta;
        return 0;
    };
    const double zoom = view->ViewZoom();
    const std::int32_t y = s.Top + (s.Bottom - s.Top) / 2;
    const auto drag = [&](std::int32_t x0, std::int32_t y0, std::int32_t dx, std::int32_t dy) {
        const QPoint from = pagePoint(*view, x0, y0), to = pagePoint(*view, x0 + dx, y0 + dy);
        ASSERT_TRUE(view->rect().contains(from) && view->rect().contains(to));
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from, 600);
        QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    };
    auto before = partglobal::songForms(*shown);
    int undos = shown->Undo->UndoCount();
    const std::int32_t travel = static_cast<std::int32_t>(30 / zoom);
    const auto firstBarWidth = [&] {
        const TBarInfoObject& b = *(*layout.Pages[0]->Lines[0]->Bars)[0];
        return b.Right - b.Left;
    };
    const std::int32_t width = firstBarWidth();
    drag(bar.Right, y, travel, 0);
    EXPECT_NEAR(barWidth(), travel / view->FLineScale, 2 / zoom);
    // The pages are laid out again: the bar is wider, and after the undo as
    // before.
    EXPECT_GT(firstBarWidth(), width);
    expectRecordsUndone(before, undos, 1);
    EXPECT_EQ(barWidth(), 0);
    EXPECT_EQ(firstBarWidth(), width);

    press(Qt::Key_M);
    ASSERT_EQ(view->ScreenMarginMode(), smm_GlobalMargin);
    (void)view->grab();
    EXPECT_TRUE(partglobal::songForms(*shown) == opened);
    const TPageLineObject& first = *layout.Pages[0]->Lines[0];
    ASSERT_GE(first.Staffs.Count(), 2);
    ASSERT_GE(layout.Pages[0]->Lines.Count(), 2);
    TPrintTrackObject& bassTrack = *layout.PrintTracks()[1];
    const std::int32_t distance = bassTrack.yNext;
    before = partglobal::songForms(*shown);
    undos = shown->Undo->UndoCount();
    drag(2000, first.Staffs[1]->Bottom, 0, travel);
    EXPECT_NEAR(bassTrack.yNext, distance + travel / view->FLineScale, 2 / zoom);
    expectRecordsUndone(before, undos, 1);
    EXPECT_EQ(bassTrack.yNext, distance);
    // The system reaches down to the next one: its bottom is the handle of
    // the distance between systems.
    std::int32_t& systemDistance = layout.PrintSection->yToNextSys;
    const std::int32_t systems = systemDistance;
    const std::int32_t firstBottom = layout.Pages[0]->Lines[0]->Bottom;
    EXPECT_EQ(layout.Pages[0]->Lines[1]->Top, firstBottom);
    before = partglobal::songForms(*shown);
    drag(2000, firstBottom, 0, travel);
    EXPECT_NEAR(systemDistance, systems + travel, 2 / zoom);
    expectRecordsUndone(before, undos, 1);
    EXPECT_EQ(systemDistance, systems);

    // Double clicks in margin mode open the score options: above the top
    // margin at its page 5, in the header at page 4, on the bass staff's
    // heading at page 2 with that staff.
    const TPageObject& page = *layout.Pages[0];
    const TPageLineObject& system = *page.Lines[0];
    const TPageLineTrackObject& bass = *system.Staffs[1];
    const std::int32_t bassY = bass.Top + 20;
    struct TCase {
        std::int32_t X, Y;
        int Page, Track;
    };
    const TCase cases[] = {{2000, layout.TM - 20, 5, -1},
                           {2000, layout.TM + 40, 4, -1},
                           {(page.LeftMargin + system.Left) / 2, bassY, 2, 1}};
    for (const TCase& c : cases) {
        int opened = 0, shownPage = -1, track = -2;
        modal_steps::WhenModal<TScoreOptionsDlg>([&](TScoreOptionsDlg& d) {
            ++opened;
            shownPage = d.StartPage;
            track = d.StartTrack;
            d.CancelBtn->Click();
        });
        QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, pagePoint(*view, c.X, c.Y));
        EXPECT_EQ(opened, 1) << c.Page;
        EXPECT_EQ(shownPage, c.Page);
        EXPECT_EQ(track, c.Track);
    }
}

// Double clicks in select mode: on the header below the top margin the
// score options open at page 4, on the bass staff's heading at page 2 with
// that staff, on the melody's clef and key of the first bar (between bars,
// as the first click selects the bar) at page 1 with the melody; above the
// top margin, outside the content, nothing opens.
TEST_F(ScoreEditorCommands, SelectModeDoubleClicksOpenTheScoreOptionsAtTheirPages)
{
    TScoreEditorForm& w = open();
    TScoreEditor* view = w.PageView();
    ASSERT_NE(view, nullptr);
    view->SetWorkMode(swm_SelectMode);
    (void)view->grab();
    const TScoreData& layout = *view->Layout();
    const TPageObject& page = *layout.Pages[0];
    const TPageLineObject& system = *page.Lines[0];
    ASSERT_GE(system.Staffs.Count(), 2);
    const TBarInfoObject& bar = *(*system.Bars)[0];
    const std::int32_t melody = system.Staffs[0]->Top + 10;
    struct TCase {
        std::int32_t X, Y;
        int Page, Track;
        bool InBars;
    };
    const TCase cases[] = {{2000, layout.TM + 40, 4, -1, false},
                           {(page.LeftMargin + system.Left) / 2, system.Staffs[1]->Top + 20, 2, 1, false},
                           {bar.Left + 10, melody, 1, 0, true},
                           {2000, layout.TM - 20, -1, -2, false}};
    for (const TCase& c : cases) {
        // A click on empty space in a bar selects bars.
        if (c.InBars)
            QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, pagePoint(*view, bar.Right - 30, melody));
        int opened = 0, shownPage = -1, track = -2;
        // Only where a dialog is due: a waiting step would outlive the test.
        if (c.Page != -1)
            modal_steps::WhenModal<TScoreOptionsDlg>([&](TScoreOptionsDlg& d) {
                ++opened;
                shownPage = d.StartPage;
                track = d.StartTrack;
                d.CancelBtn->Click();
            });
        const auto before = partglobal::songForms(*shown);
        QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, pagePoint(*view, c.X, c.Y));
        EXPECT_EQ(opened, c.Page == -1 ? 0 : 1) << c.Page;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(shownPage, c.Page);
        EXPECT_EQ(track, c.Track);
        EXPECT_TRUE(partglobal::songForms(*shown) == before) << c.Page;
    }
}

// With an insert tool chosen, a double click on the page's header or on a
// staff's heading still opens the score options there and inserts nothing.
TEST_F(ScoreEditorCommands, InsertModeDoubleClicksOnThePageAreasOpenTheScoreOptions)
{
    TScoreEditorForm& w = open();
    TScoreEditor* view = w.PageView();
    ASSERT_NE(view, nullptr);
    clickCell(*w.ToolWahlBttn, 2);
    clickCell(*w.MultiToolBttn, 5);   // mf
    ASSERT_EQ(view->ScreenWorkMode(), swm_InsertMode);
    (void)view->grab();
    const TScoreData& layout = *view->Layout();
    const TPageObject& page = *layout.Pages[0];
    const TPageLineObject& system = *page.Lines[0];
    ASSERT_GE(system.Staffs.Count(), 2);
    struct TCase {
        std::int32_t X, Y;
        int Page, Track;
    };
    const TCase cases[] = {{2000, layout.TM + 40, 4, -1},
                           {(page.LeftMargin + system.Left) / 2, system.Staffs[1]->Top + 20, 2, 1}};
    for (const TCase& c : cases) {
        int opened = 0, shownPage = -1, track = -2;
        modal_steps::WhenModal<TScoreOptionsDlg>([&](TScoreOptionsDlg& d) {
            ++opened;
            shownPage = d.StartPage;
            track = d.StartTrack;
            d.CancelBtn->Click();
        });
        const auto before = partglobal::songForms(*shown);
        const int undos = shown->Undo->UndoCount();
        QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, pagePoint(*view, c.X, c.Y));
        EXPECT_EQ(opened, 1) << c.Page;
        EXPECT_EQ(shownPage, c.Page);
        EXPECT_EQ(track, c.Track);
        EXPECT_EQ(shown->Undo->UndoCount(), undos);
        EXPECT_TRUE(partglobal::songForms(*shown) == before) << c.Page;
    }
}

// On the song's own staves (the line view without a layout register) the
// margin command does nothing, and the staff texts and note heads that
// need a layout are refused with 12244.
TEST_F(ScoreEditorCommands, OwnStavesRefuseMarginModeAndLayoutTools)
{
    (void)open();
    TScoreEditorForm own(nullptr, nullptr);
    own.SetViewMode(TScoreEditorForm::KindLine);
    own.SetSong(shown, true);
    ASSERT_NE(own.LineView(), nullptr);
    ASSERT_TRUE(own.LineView()->OwnStaves());
    std::vector<int> messages;
    own.ShowMessage = [&messages](int, int text) { messages.push_back(text); };
    TLineEditor& view = *own.LineView();
    const std::uint8_t mode = view.ScreenWorkMode();
    own.ExecuteToolCommand(TScoreEditorForm::CmdMargin, 0);
    EXPECT_EQ(view.ScreenMarginMode(), smm_None);
    EXPECT_EQ(view.ScreenWorkMode(), mode);
    EXPECT_TRUE(messages.empty());
    clickCell(*own.Bttns_Text, 2);
    clickCell(*own.Bttns_Notenkopf, 3);
    EXPECT_EQ(messages, (std::vector<int>{12244, 12244}));
}

// The third voice cell pressed again with marks steps 9 > 10 > 11 > 9, and
// from 13 it cycles 13 > 14 > 15 > 13.
TEST_F(ScoreEditorCommands, VoiceCellThreeStepsThroughItsVoices)
{
    TScoreEditorForm& w = open();
    TScoreEditor* view = w.PageView();
    markFirstNote(w);
    const int expected[] = {9, 10, 11, 9};
    for (int voice : expected) {
        clickCell(*w.StimmenToolBttn, 3);
        markFirstNote(w);
        EXPECT_EQ(view->GetMarkedNoteVoice(), voice);
    }
    view->ApplyToMarkedNotes(0, 13);
    markFirstNote(w);
    for (int voice : {14, 15, 13}) {
        clickCell(*w.StimmenToolBttn, 3);
        markFirstNote(w);
        EXPECT_EQ(view->GetMarkedNoteVoice(), voice);
    }
}

// Stepping the play position back (Shift held) from tick 0 stays at 0; a
// step forward moves by the step and shows the cell as note value.
TEST_F(ScoreEditorCommands, SteppingBackFromTheStartStaysAtZero)
{
    TScoreEditorForm& w = open();
    std::int32_t position = 0;
    bool shift = true;
    w.ReadPlayPosition = [&position] { return position; };
    w.MovePlayPosition = [&position](std::int32_t tick) { position = tick; };
    w.ShiftHeld = [&shift] { return shift; };
    w.StepPlayPosition(480, -1);
    EXPECT_EQ(position, 0);
    shift = false;
    w.StepPlayPosition(480, 11);
    EXPECT_EQ(position, 480);
    EXPECT_EQ(w.Bttns_Noten->GetSelected(), 11);
}

// MIDI remote commands of the main window's step input: the step-back key
// (92) and the step-forward key (94) move the play position by the view's
// note length, a message of no entry is ignored, and a key held while the
// position steps on enters its note of the step's value when released:
// one record.
TEST_F(ScoreEditorCommands, RemoteCommandsStepThePositionAndEnterNotes)
{
    TScoreEditorForm& w = open();
    const std::int32_t bar3 = shown->TaktArtList->BarToTick(3);
    std::int32_t position = bar3;
    w.ReadPlayPosition = [&position] { return position; };
    w.MovePlayPosition = [&position](std::int32_t tick) { position = tick; };
    w.ShiftHeld = [] { return false; };
    TScoreEditor* view = w.PageView();
    ASSERT_NE(view, nullptr);
    view->FStepTrack = &shown->Track(MelodyTrack);
    const std::int32_t step = view->GetInsertNoteLength();
    ASSERT_GT(step, 0);
    auto midi = [this](int status, int key, int velocity) { orv->MidiInput(status | key << 8 | velocity << 16); };
    // Without step input the remote keys do nothing.
    midi(0x90, 92, 100);
    EXPECT_EQ(position, bar3);
    orv->SongWindow()->Control().SetStepInput(true);
    struct TCase {
        int Status, Key;
        std::int32_t Position;
    };
    const TCase cases[] = {{0x90, 92, bar3 - step}, {0x90, 94, bar3}, {0xB0, 7, bar3}, {0x80, 94, bar3}};
    for (const TCase& c : cases) {
        midi(c.Status, c.Key, 100);
        EXPECT_EQ(position, c.Position) << c.Status << " " << c.Key;
    }
    const auto before = partglobal::songForms(*shown);
    const int undos = shown->Undo->UndoCount();
    midi(0x90, 60, 90);
    midi(0x90, 94, 100);
    midi(0x80, 94, 0);
    EXPECT_EQ(shown->Undo->UndoCount(), undos);
    midi(0x80, 60, 0);
    EXPECT_EQ(position, bar3 + step);
    const TPart& melody = *shown->Track(MelodyTrack).Parts[0];
    const auto entered = melody.NoteList.FindNoteAt(bar3 - melody.StartTick, 60);
    ASSERT_NE(entered.On.Msg, nullptr);
    // Held over the step: a note of the step's value (sounding a little shorter).
    EXPECT_GT(entered.Off.Tick - entered.On.Tick, step / 2);
    EXPECT_LE(entered.Off.Tick - entered.On.Tick, step);
    expectRecordsUndone(before, undos, 1);
    orv->SongWindow()->Control().SetStepInput(false);
}

// The hidden-bars menu by marker kind and count.
TEST_F(ScoreEditorCommands, HiddenBarsMenuOffersWhatTheMarkerHides)
{
    TScoreEditorForm& w = open();
    struct TCase {
        int Kind, Count;
        std::vector<std::string> Items;
    };
    const std::string all = GetLangTextE(5650), one = GetLangTextE(5646), some = GetLangTextE(5651);
    auto with = [](const std::string& text, const std::string& n) {
        const std::size_t at = text.find("xxx");
        return at == std::string::npos ? text + " " + n : text.substr(0, at) + n + text.substr(at + 3);
    };
    (void)with;
    const TCase cases[] = {{1, 10, {"all", "4", "8"}}, {1, 1, {"one"}}, {3, 0, {"4", "8", "16", "32"}},
                           {4, 5, {"break"}}};
    for (const TCase& c : cases) {
        w.PopupHiddenBarsMenu(10, 10, c.Count, c.Kind);
        const QList<QAction*> actions = w.HidePickPopupMenu->actions();
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(c.Items.size())) << c.Kind << " " << c.Count;
        for (qsizetype i = 0; i < actions.size(); ++i) {
            const std::string text = actions[i]->text().toStdString();
            const std::string& item = c.Items[static_cast<std::size_t>(i)];
            if (item == "one")
                EXPECT_EQ(text, one);
            else if (item == "break")
                EXPECT_EQ(text, GetLangTextE(5648));
            else if (item == "all")
                EXPECT_NE(text.find("10"), std::string::npos) << text;
            else
                EXPECT_NE(text.find(item + " "), std::string::npos) << text;
        }
        w.HidePickPopupMenu->hide();
    }
}

// The bar menu's accompaniment generator works on the bars selected in the
// notation pane: without a selection it says so and opens no dialog.
TEST_F(ScoreEditorCommands, TheBarMenusGeneratorTakesTheSelectedBars)
{
    TScoreEditorForm& w = open();
    TScoreEditor* view = w.PageView();
    int opened = 0;
    orv->OnGeneratorDialog = [&](TBegleitGeneratorDlg& dlg) {
        ++opened;
        QTimer::singleShot(0, &dlg, [d = &dlg] { QTest::mouseClick(d->Button2, Qt::LeftButton); });
    };
    QAction* generator = w.findChild<QAction*>(QStringLiteral("Begleitgenerator"));
    ASSERT_NE(generator, nullptr);
    const std::size_t questions = asked.size();
    generator->trigger();
    EXPECT_EQ(opened, 0);
    ASSERT_EQ(asked.size(), questions + 1);
    EXPECT_EQ(asked.back().Text, GetLangTextE(12193));
    // Bars 5 and 6 of the bass staff: the dialog, Cancel changes nothing.
    TBarInfoObject fifth(5, 5), sixth(6, 6);
    view->FSelectedBars.Add(std::make_unique<TSelBarObj>(4, plat::TRect{0, 0, 10, 10}, fifth));
    view->FSelectedBars.Add(std::make_unique<TSelBarObj>(5, plat::TRect{10, 0, 20, 10}, sixth));
    view->FSelectedBars.FirstAnchor = view->FSelectedBars.SecondAnchor = 1;
    const std::vector<std::uint8_t> before = edittest::SongBytes(*shown);
    generator->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(asked.size(), questions + 1);
    EXPECT_TRUE(edittest::SongBytes(*shown) == before);
    view->FSelectedBars.Clear();
}

// The bar menu does not open without a selection; with one bar of one
// staff the properties item is enabled and paste stays off while the
// staff clipboard is empty.
TEST_F(ScoreEditorCommands, BarMenuFollowsTheSelection)
{
    TScoreEditorForm& w = open();
    TScoreEditor* view = w.PageView();
    auto item = [&w](const char* name) { return w.findChild<QAction*>(QString::fromLatin1(name)); };
    w.PopupObjectMenu(20, 20);
    EXPECT_FALSE(w.BarPopupMenu->isVisible());
    TBarInfoObject third(3, 3), fourth(4, 4);
    view->FSelectedBars.Add(std::make_unique<TSelBarObj>(2, plat::TRect{0, 0, 10, 10}, third));
    view->FSelectedBars.FirstAnchor = view->FSelectedBars.SecondAnchor = 0;
    view->FScreenSubSelectMode = ssm_Bars;
    // A right click in the page view opens it.
    QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, QPoint(60, 60));
    EXPECT_TRUE(w.BarPopupMenu->isVisible());
    EXPECT_TRUE(item("TaktEigenschaften")->isEnabled());
    EXPECT_TRUE(item("TaktekopierenMenu")->isEnabled());
    EXPECT_TRUE(item("Harmoniser")->isEnabled());
    EXPECT_FALSE(item("ZwischenablageeinfgenMenu")->isEnabled());
    w.BarPopupMenu->hide();
    view->FSelectedBars.Add(std::make_unique<TSelBarObj>(3, plat::TRect{10, 0, 20, 10}, fourth));
    w.PopupObjectMenu(20, 20);
    EXPECT_FALSE(item("TaktEigenschaften")->isEnabled());
    EXPECT_TRUE(item("TransponierenPopup")->isEnabled());
    w.BarPopupMenu->hide();
    view->FSelectedBars.Clear();
}

// The page-object cell of the chord grip asks for the grip: OK places
// "name\\code" at the next click, Cancel an empty text.
TEST_F(ScoreEditorCommands, ChordGripCellTakesTheChosenGrip)
{
    writeLibrary(UserDataFolder + "GitLib.glb", 5, {{"C", 0, 0, 35, 1, marks({3, 4, 229})}});
    TScoreEditorForm& w = open();
    TScoreEditor* view = w.PageView();
    for (const bool ok : {true, false}) {
        std::string code;
        QTimer::singleShot(0, [ok, &code] {
            auto* d = dynamic_cast<TGitiDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            code = d->GetChordCode();
            (ok ? d->OKBtn : d->CancelBtn)->Click();
        });
        clickCell(*w.MultiToolBttn2, 4);
        EXPECT_EQ(view->ScreenWorkMode(), swm_InsertMode);
        EXPECT_EQ(view->ScreenSubInsertMode(), sum_GlobalChordSymbole);
        ASSERT_FALSE(code.empty());
        EXPECT_EQ(view->FToolText, ok ? "C\\" + code : "");
        // A click on the page places the grip there (none without one).
        TFreeDrawList& objects = view->Layout()->Pages[0]->FreeDraws;
        const int count = objects.Count();
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, pagePoint(*view, 1200, 1500));
        EXPECT_EQ(view->ScreenWorkMode(), swm_SelectMode);
        ASSERT_EQ(objects.Count(), count + (ok ? 1 : 0));
        if (ok) {
            const TFreeDrawMainObject& grip = *objects[count];
            EXPECT_EQ(grip.Kind, fdk::Guitar);
            EXPECT_EQ(grip.Name, "C\\" + code);
            EXPECT_NEAR(grip.X, 1200, 2 / view->ViewZoom());
            // Grip size 20 before any was used: round(20 / 7.5) columns of 100.
            EXPECT_EQ(grip.Width, 300);
        }
    }
}

// The note value hints name their hot keys (a dotted value the dot key
// first, a triplet the triplet key), and the tie cell the key of the slur
// command.
TEST_F(ScoreEditorCommands, HintsNameTheHotKeys)
{
    TScoreEditorForm& w = open();
    ASSERT_NE(HotKeys, nullptr);
    const std::pair<int, std::uint16_t> keys[] = {{14, 'W'}, {16, 'H'}, {18, 'Q'}, {20, 'E'}, {22, 'S'},
                                                  {23, 'T'}, {26, 'P'}, {27, '3'}, {12, 'B'}};
    for (const auto& [slot, key] : keys)
        HotKeys->SetKey(key, slot);
    w.Translate();
    const std::vector<std::string>& values = w.Bttns_Noten->HintList;
    ASSERT_EQ(values.size(), 15u);
    const std::pair<int, const char*> cases[] = {
        {0, " (Hotkey: P W)"}, {1, " (Hotkey:W)"}, {3, " (Hotkey:3 H)"}, {5, " (Hotkey:P Q)"},
        {9, " (Hotkey:3 E)"},  {13, " (Hotkey:S)"}, {14, " (Hotkey:T)"}};
    for (const auto& [cell, suffix] : cases) {
        EXPECT_EQ(values[static_cast<std::size_t>(cell)], GetLangTextE(5700 + cell) + suffix) << cell;
    }
    EXPECT_EQ(w.MultiToolBttn1->HintList[9], GetLangTextE(5740) + " (Hotkey:B)");
    HotKeys->SetDefaults();
}

// A marked chord symbol's properties open the event dialog: OK without a
// change makes no record but answers true; a new text is one record that
// undo takes back exactly; the menu item reaches the same dialog.
TEST_F(ScoreEditorCommands, ChordPropertiesEditTheEntryInTheEventDialog)
{
    TScoreEditorForm& w = open();
    TScoreEditor* view = w.PageView();
    const std::int32_t bar2 = shown->TaktArtList->BarToTick(2);
    shown->ChordList.AddText(bar2, 0, 0, "Am");
    TStrCounter& chord = *shown->ChordList[0];
    const auto mark = [&] {
        view->FMarkedList.UnmarkAll();
        TSymbolMsgInfos in;
        ClearHitRecord(in);
        in.Tick = chord.Tick;
        in.Target = &chord;
        in.Text = chord.GetText();
        in.NoteList = &shown->ChordList;
        TStateCanvas measure(1, 96, nullptr);
        ASSERT_GE(view->FMarkedList.MarkString(measure, in, 0, view->ViewZoom(), false, 30, 0, "Arial", mk::Chord), 0);
        ASSERT_NE(view->SingleMarkedTextEntry(), nullptr);
    };
    const auto answer = [](const char* text) {
        QTimer::singleShot(0, [text] {
            auto* d = dynamic_cast<TEventDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            if (text)
                d->TextEdit->setText(QString::fromLatin1(text));
            d->OkBtn->Click();
        });
    };
    const auto before = partglobal::songForms(*shown);
    const int undos = shown->Undo->UndoCount();
    mark();
    answer(nullptr);
    EXPECT_TRUE(w.EditTextEvent(*shown, *view->SingleMarkedTextEntry()));
    EXPECT_EQ(shown->Undo->UndoCount(), undos);
    EXPECT_TRUE(partglobal::songForms(*shown) == before);

    mark();
    answer("Dm7");
    // The right click on the marked chord.
    plat::TRect box;
    ASSERT_TRUE(view->FMarkedList[0]->GetBounds(box));
    int x0 = 0, y0 = 0;
    ASSERT_TRUE(view->GetPageScreenOrigin(0, x0, y0));
    const QPoint onChord(x0 + static_cast<int>(std::lround((box.Left + box.Right) / 2.0 * view->ViewZoom())),
                         y0 + static_cast<int>(std::lround((box.Top + box.Bottom) / 2.0 * view->ViewZoom())));
    QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, onChord);
    ASSERT_TRUE(w.EigenschaftenPopup->isVisible());
    QAction* properties = w.findChild<QAction*>(QStringLiteral("EigenschaftenMenu"));
    EXPECT_TRUE(properties->isEnabled());
    EXPECT_FALSE(w.findChild<QAction*>(QStringLiteral("NachvornMenu"))->isEnabled());
    w.EigenschaftenPopup->hide();
    properties->trigger();
    EXPECT_EQ(shown->Undo->UndoCount(), undos + 1);
    ASSERT_EQ(shown->ChordList.Count(), 1);
    EXPECT_EQ(shown->ChordList[0]->GetText(), "Dm7");
    orv->UndoBttnClick();
    EXPECT_TRUE(partglobal::songForms(*shown) == before)
        << partglobal::firstDifference(partglobal::songForms(*shown), before);
}

// The transposition of the selected bars of one staff: the dialog's
// semitones move the staff's notes of the range (a note that would leave
// 1-127 keeps its key), the key map entries and the chord symbols of the
// range by the same semitones; 0 semitones change nothing; undo gives the
// song back byte for byte.
class ScoreEditorTranspose : public ScoreEditorCommands {
protected:
    void selectBars(TScoreEditor& view, std::int32_t firstIndex, std::int32_t lastIndex)
    {
        view.FSelectedBars.Clear();
        for (std::int32_t b = firstIndex; b <= lastIndex; ++b) {
            TBarInfoObject bar(b + 1, b + 1);
            view.FSelectedBars.Add(std::make_unique<TSelBarObj>(b, plat::TRect{0, 0, 10, 10}, bar));
        }
        view.FSelectedBars.FirstAnchor = view.FSelectedBars.SecondAnchor = 0;
        view.FScreenSubSelectMode = ssm_Bars;
    }
    // The transposition dialog answered with the semitones and OK.
    void answer(int semitones, bool chords)
    {
        QTimer::singleShot(0, [semitones, chords] {
            auto* d = dynamic_cast<TTransponierenDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            EXPECT_TRUE(d->ChordsCheckBox->isVisibleTo(d));
            EXPECT_TRUE(d->GlobalTransposeCheckBox->isVisibleTo(d));
            d->TransposeScrollBar->SetPosition(24 + semitones);
            d->ChordsCheckBox->SetChecked(chords);
            d->OkBtn->Click();
        });
    }
    int keyAt(std::int32_t tick) const
    {
        for (const auto& k : shown->TuneList)
            if (k->Tick == tick)
                return k->Tonart;
        return -1;
    }
    static int keyOfFirstNoteAt(const TPart& part, std::int32_t tick)
    {
        for (const auto& e : part.NoteList)
            if (e->Tick == tick)
                for (const TMidiMsg& m : e->Messages)
                    if ((m.Status & 0xF0) == 0x90 && m.Data2 > 0)
                        return m.Data1;
        return -1;
    }
};

TEST_F(ScoreEditorTranspose, NotesKeysAndChordsMoveByTheSemitones)
{
    TScoreEditorForm& w = open();
    TScoreEditor* view = w.PageView();
    const std::int32_t bar3 = shown->TaktArtList->BarToTick(3), bar5 = shown->TaktArtList->BarToTick(5);
    // The part is fetched anew: undo puts the part back as it was kept.
    auto melody = [this]() -> TPart& { return *shown->Track(MelodyTrack).Parts[0]; };
    // A key change and a chord in bar 3, a high note in bar 4 that cannot
    // rise by a fifth, and a chord after the range.
    shown->TuneList.SetKeyAtBar(3, bar3, 2);
    ASSERT_EQ(keyAt(bar3), 2);
    shown->ChordList.AddText(bar3, 0, 0, "C");
    shown->ChordList.AddText(bar5, 0, 0, "F");
    const std::int32_t high = shown->TaktArtList->BarToTick(4) + 60;
    melody().NoteList.InsertNoteEvent(high, high + 100, 144, 124, 100, 0, 0, 0, false, nullptr, nullptr);
    const int first = keyOfFirstNoteAt(melody(), bar3);
    const int after = keyOfFirstNoteAt(melody(), bar5);
    ASSERT_GT(first, 0);
    const auto before = partglobal::songForms(*shown);
    const int undos = shown->Undo->UndoCount();
    selectBars(*view, 2, 3);

    // 0 semitones: nothing.
    answer(0, true);
    w.TransponierenPopupClick();
    EXPECT_EQ(shown->Undo->UndoCount(), undos);
    EXPECT_TRUE(partglobal::songForms(*shown) == before);

    selectBars(*view, 2, 3);
    answer(7, true);
    w.TransponierenPopupClick();
    EXPECT_EQ(shown->Undo->UndoCount(), undos + 1);
    EXPECT_EQ(keyOfFirstNoteAt(melody(), bar3), first + 7);
    EXPECT_EQ(keyOfFirstNoteAt(melody(), high), 124);
    EXPECT_EQ(keyOfFirstNoteAt(melody(), bar5), after);
    EXPECT_EQ(keyAt(bar3), TransposeKey(2, 7, false));
    EXPECT_EQ(shown->ChordList[0]->Text, "G");
    EXPECT_EQ(shown->ChordList[1]->Text, "F");
    orv->UndoBttnClick();
    EXPECT_TRUE(partglobal::songForms(*shown) == before)
        << partglobal::firstDifference(partglobal::songForms(*shown), before);

    // -5 semitones: the key a fourth lower, the same key as a fifth higher.
    selectBars(*view, 2, 3);
    answer(-5, false);
    w.TransponierenPopupClick();
    EXPECT_EQ(keyOfFirstNoteAt(melody(), bar3), first - 5);
    EXPECT_EQ(keyAt(bar3), TransposeKey(2, -5, false));
    EXPECT_EQ(shown->ChordList[0]->Text, "C");
    orv->UndoBttnClick();
    EXPECT_TRUE(partglobal::songForms(*shown) == before);
}

// Bars with a gap between them, and a staff without notes, are refused
// with their messages; no dialog opens.
TEST_F(ScoreEditorTranspose, GapsAndEmptyRangesAreReported)
{
    TScoreEditorForm& w = open();
    TScoreEditor* view = w.PageView();
    std::vector<std::pair<int, int>> shownMessages;
    w.ShowMessage = [&shownMessages](int caption, int text) { shownMessages.emplace_back(caption, text); };
    TBarInfoObject second(2, 2), fourth(4, 4);
    view->FSelectedBars.Add(std::make_unique<TSelBarObj>(1, plat::TRect{0, 0, 10, 10}, second));
    view->FSelectedBars.Add(std::make_unique<TSelBarObj>(3, plat::TRect{20, 0, 30, 10}, fourth));
    view->FSelectedBars.FirstAnchor = view->FSelectedBars.SecondAnchor = 0;
    w.TransponierenPopupClick();
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0], std::make_pair(12150, 12235));
    // One bar of a staff the layout does not have: no notes to move.
    selectBars(*view, 1, 1);
    view->FSelectedBars.FirstAnchor = view->FSelectedBars.SecondAnchor = 7;
    w.TransponierenPopupClick();
    ASSERT_EQ(shownMessages.size(), 2u);
    EXPECT_EQ(shownMessages[1], std::make_pair(12150, 12236));
}

// The lyric text tool in the line view: a text cell opens it, the text is
// taken over from the caret, clicks place syllable after syllable, and the
// tool's Undo steps back only over its own syllables.
class ScoreEditorLyricTool : public ScoreEditorCommands {
protected:
    TScoreTextToolDlg* openTool(TScoreEditorForm& w, const std::string& text, bool lineView = true)
    {
        if (lineView) {
            w.SwitchViewKind(TScoreEditorForm::KindLine);
            EXPECT_NE(w.LineView(), nullptr);
        }
        clickCell(*w.Bttns_Text, 2);
        TScoreTextToolDlg* tool = w.TextTool();
        EXPECT_NE(tool, nullptr);
        if (tool)
            tool->TextMemo->setPlainText(QString::fromStdString(text));
        return tool;
    }
    // A click in the melody's staff at a fraction of a bar of the line view.
    static void clickInBar(TLineEditor& view, int barIndex, double fraction)
    {
        const double zoom = TLineEditor::ZoomTable[static_cast<std::size_t>(view.ZoomIndex())];
        const TPageLineObject& l = *view.Line();
        const TBarInfoObject& b = *(*l.Bars)[barIndex];
        const TPageLineTrackObject& st = *l.Staffs[0];
        const double x = l.Left + b.Left + (b.Right - b.Left) * fraction;
        const double y = st.Top + st.FirstDist + 20;
        const QPoint p(static_cast<int>(x * zoom) - view.FScrollPixX, static_cast<int>(y * zoom) - view.FScrollPixY);
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, p);
    }
    static void clickButton(TQx_SpeedBttn& b)
    {
        QTest::mouseClick(&b, Qt::LeftButton, Qt::NoModifier, b.rect().center());
    }
    static std::string selected(const TScoreTextToolDlg& tool)
    {
        return tool.TextMemo->textCursor().selectedText().toStdString();
    }
};

TEST_F(ScoreEditorLyricTool, TakeOverPlaceAndUndoOwnSyllables)
{
    TScoreEditorForm& w = open();
    TScoreTextToolDlg* tool = openTool(w, "Lie-der sind\nschön");
    ASSERT_NE(tool, nullptr);
    tool->TextMemo->setPlainText(QStringLiteral("Lie-der sind\nsch\u00f6n"));
    TLineEditor* view = w.LineView();
    EXPECT_FALSE(tool->UndoLyricsBtn->isEnabled());
    // The caret at the very end: the first syllable.
    QTextCursor end = tool->TextMemo->textCursor();
    end.movePosition(QTextCursor::End);
    tool->TextMemo->setTextCursor(end);
    clickButton(*tool->TakeTextBtn);
    EXPECT_EQ(view->ScreenWorkMode(), swm_TextMode);
    EXPECT_EQ(view->FNextText, "Lie-");
    EXPECT_EQ(selected(*tool), "Lie-");
    const auto before = partglobal::songForms(*shown);
    const int undos = shown->Undo->UndoCount();
    clickInBar(*view, 1, 0.1);
    clickInBar(*view, 1, 0.4);
    EXPECT_EQ(shown->Undo->UndoCount(), undos + 2);
    EXPECT_EQ(view->FNextText, "sind ");
    // The syllable's blank is the memo's line break.
    EXPECT_EQ(tool->TextMemo->textCursor().selectionStart(), 8);
    EXPECT_EQ(tool->TextMemo->textCursor().selectionEnd(), 13);
    EXPECT_TRUE(tool->UndoLyricsBtn->isEnabled());
    // Undo takes the last syllable back and selects it again.
    clickButton(*tool->UndoLyricsBtn);
    EXPECT_EQ(shown->Undo->UndoCount(), undos + 1);
    EXPECT_EQ(view->FNextText, "der ");
    EXPECT_EQ(selected(*tool), "der ");
    // After another edit the tool's Undo leaves that edit alone.
    TBarInfoObject third(3, 3);
    view->FSelectedBars.Add(std::make_unique<TSelBarObj>(2, plat::TRect{0, 0, 10, 10}, third));
    view->FSelectedBars.FirstAnchor = view->FSelectedBars.SecondAnchor = 0;
    ASSERT_TRUE(view->HideSelectedBars());
    const int afterOther = shown->Undo->UndoCount();
    const auto other = partglobal::songForms(*shown);
    clickButton(*tool->UndoLyricsBtn);
    EXPECT_EQ(shown->Undo->UndoCount(), afterOther);
    EXPECT_TRUE(partglobal::songForms(*shown) == other);
    EXPECT_EQ(view->FNextText, "der ");
    orv->UndoBttnClick();
    orv->UndoBttnClick();
    EXPECT_TRUE(partglobal::songForms(*shown) == before)
        << partglobal::firstDifference(partglobal::songForms(*shown), before);
}

// In the page view too a click places the tool's syllable under the
// melody and the tool goes on with the next; each syllable is one record.
TEST_F(ScoreEditorLyricTool, ClicksInThePageViewPlaceTheSyllables)
{
    TScoreEditorForm& w = open();
    TScoreTextToolDlg* tool = openTool(w, "Lie-der sind", false);
    ASSERT_NE(tool, nullptr);
    TScoreEditor& view = *w.PageView();
    QTextCursor start = tool->TextMemo->textCursor();
    start.movePosition(QTextCursor::Start);
    tool->TextMemo->setTextCursor(start);
    clickButton(*tool->TakeTextBtn);
    ASSERT_EQ(view.ScreenWorkMode(), swm_TextMode);
    ASSERT_EQ(view.FNextText, "Lie-");
    const auto before = partglobal::songForms(*shown);
    const int undos = shown->Undo->UndoCount();
    const TStrCounterColl& lyrics = shown->Track(MelodyTrack).Parts[0]->LyricsList;
    const int count = lyrics.Count();
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, melodyPoint(view, 1, 0.1, 120));
    EXPECT_EQ(shown->Undo->UndoCount(), undos + 1);
    ASSERT_EQ(lyrics.Count(), count + 1);
    EXPECT_EQ(view.FNextText, "der ");
    EXPECT_EQ(selected(*tool), "der ");
    expectRecordsUndone(before, undos, 1);
}

// Lyric files are read and written as 8-bit text, byte for byte; a file
// that cannot be read is reported by name and leaves the memo; closing is
// refused while the load dialog is open.
TEST_F(ScoreEditorLyricTool, TextFilesRoundTripAndFailuresAreReported)
{
    TScoreEditorForm& w = open();
    TScoreTextToolDlg* tool = openTool(w, "");
    ASSERT_NE(tool, nullptr);
    const std::string in = home.file("Lied.txt"), out = home.file("Lied2.txt");
    const std::string bytes = "Sch\xf6n-er Tag\r\nzwei-te Zei-le\r\n";
    {
        std::FILE* f = std::fopen(in.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::string next = in;
    bool closedDuringDialog = false;
    w.AskTextFile = [&](bool, std::string& name) {
        // The close message while the dialog is open does nothing.
        w.CloseTextTool();
        closedDuringDialog = w.TextTool() == nullptr;
        name = next;
        return true;
    };
    std::vector<std::string> failed;
    w.ReportFileError = [&failed](bool, const std::string& name) { failed.push_back(name); };
    clickButton(*tool->LoadTxtBtn);
    EXPECT_FALSE(closedDuringDialog);
    ASSERT_EQ(w.TextTool(), tool);
    EXPECT_EQ(tool->Lines().size(), 2u);
    EXPECT_EQ(tool->Lines()[0], "Sch\u00f6n-er Tag");
    next = out;
    clickButton(*tool->SaveTxtBtn);
    std::string written;
    {
        std::FILE* f = std::fopen(out.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char buf[256];
        const std::size_t n = std::fread(buf, 1, sizeof buf, f);
        std::fclose(f);
        written.assign(buf, n);
    }
    EXPECT_EQ(written, bytes);
    next = home.file("fehlt.txt");
    clickButton(*tool->LoadTxtBtn);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0], next);
    EXPECT_EQ(tool->Lines().size(), 2u);
    // The splitter stays within 100..300.
    tool->SetSplitter(40);
    EXPECT_EQ(tool->SplitterTop(), TScoreTextToolDlg::SplitterMin);
    tool->SetSplitter(900);
    EXPECT_EQ(tool->SplitterTop(), TScoreTextToolDlg::SplitterMax);
}

// A right click on the page tabs opens the page export menu; its file item
// asks the pane for the export.
TEST_F(ScoreEditorCommands, PageTabsOfferThePageExport)
{
    TScoreEditorForm& w = open();
    std::vector<bool> exports;
    w.OnExportPage = [&exports](bool toFile) { exports.push_back(toFile); };
    QTest::mouseClick(w.PageControl, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(w.EMFExportPopupMenu->isVisible());
    w.EMFExportPopupMenu->hide();
    w.findChild<QAction*>(QStringLiteral("ExportToFile"))->trigger();
    w.findChild<QAction*>(QStringLiteral("ExportToClipbard"))->trigger();
    EXPECT_EQ(exports, (std::vector<bool>{true, false}));
    EXPECT_FALSE(w.findChild<QAction*>(QStringLiteral("ExportToSVG"))->isVisible());
}

// Choosing a snap item in the line view unchecks the other six and sets the
// line view's snap.
TEST_F(ScoreEditorCommands, ExactlyOneSnapItemIsChecked)
{
    TScoreEditorForm& w = open();
    w.SwitchViewKind(TScoreEditorForm::KindLine);
    ASSERT_NE(w.LineView(), nullptr);
    auto item = [&w](const char* name) { return w.findChild<QAction*>(QString::fromLatin1(name)); };
    item("Snap16tel")->trigger();
    EXPECT_EQ(w.LineView()->Snap(), TickerRes.Sixteenth);
    int checked = 0;
    for (const char* name : {"Snap4tel", "Snap4telT", "Snap8tel", "Snap8telT", "Snap16tel", "Snap16telT", "Snap32tel"})
        checked += item(name)->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(item("Snap16tel")->isChecked());
}

// The stacking items of the page-object menu move the marked object one
// step towards the front or the back of its page, one record each, and
// undo puts the order back byte for byte.
TEST_F(ScoreEditorCommands, PageObjectsMoveToTheFrontAndBack)
{
    TScoreEditorForm& w = open();
    TScoreEditor& view = *w.PageView();
    TFreeDrawList& objects = view.Layout()->Pages[0]->FreeDraws;
    objects.AddObject(std::make_unique<TFreeDrawPaintBoxObject>(1000, 5200, 600, 400, "unten"));
    objects.AddObject(std::make_unique<TFreeDrawPaintBoxObject>(1200, 5300, 600, 400, "oben"));
    TFreeDrawMainObject* lower = objects[0];
    const auto before = partglobal::songForms(*shown);
    const int undos = shown->Undo->UndoCount();
    struct Case {
        const char* Item;
        int From, To;
    };
    for (const Case& c : {Case{"NachvornMenu", 0, 1}, Case{"NachhintenMenu", 1, 0}}) {
        view.FMarkedList.UnmarkAll();
        view.FMarkedList.ToggleFreeObject(-1, false, lower);
        ASSERT_EQ(objects[c.From], lower);
        // The right click on the marked box, where the other does not lie.
        int x0 = 0, y0 = 0;
        ASSERT_TRUE(view.GetPageScreenOrigin(0, x0, y0));
        const QPoint onBox(x0 + static_cast<int>(std::lround(1100 * view.ViewZoom())),
                           y0 + static_cast<int>(std::lround(5250 * view.ViewZoom())));
        QTest::mouseClick(&view, Qt::RightButton, Qt::NoModifier, onBox);
        ASSERT_TRUE(w.EigenschaftenPopup->isVisible()) << c.Item;
        QAction* item = w.findChild<QAction*>(QString::fromLatin1(c.Item));
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        w.EigenschaftenPopup->hide();
        EXPECT_EQ(objects[c.To], lower) << c.Item;
    }
    expectRecordsUndone(before, undos, 2);
}

// The page-object cells place their object by a drag on the page: a box
// over the dragged rectangle (dragged up and left: the corner moves), a
// free text after its dialog (Cancel places nothing); each one record,
// the new object marked, select mode again; undo byte for byte.
TEST_F(ScoreEditorCommands, PageObjectCellsPlaceTheirObjectsByADrag)
{
    TScoreEditorForm& w = open();
    TScoreEditor& view = *w.PageView();
    TFreeDrawList& objects = view.Layout()->Pages[0]->FreeDraws;
    const double zoom = view.ViewZoom();
    const auto client = [&view](std::int32_t px, std::int32_t py) { return pagePoint(view, px, py); };
    struct Case {
        int Cell;
        std::uint8_t Kind;
        bool Accept;
    };
    const auto before = partglobal::songForms(*shown);
    const int undos = shown->Undo->UndoCount();
    ASSERT_EQ(objects.Count(), 0);
    for (const Case& c : {Case{2, fdk::PaintBox, true}, Case{1, fdk::Text, false}, Case{1, fdk::Text, true}}) {
        clickCell(*w.MultiToolBttn2, c.Cell);
        ASSERT_EQ(view.ScreenWorkMode(), swm_InsertMode);
        if (c.Kind == fdk::Text)
            modal_steps::WhenModal<TGlobalSymbDlg>([&c](TGlobalSymbDlg& d) {
                d.OutText->setPlainText(QStringLiteral("Solo"));
                (c.Accept ? d.OKBtn : d.CancelBtn)->Click();
            });
        const int count = objects.Count();
        // From (1600, 1400) up and left to (1000, 1000).
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, client(1600, 1400));
        QTest::mouseMove(&view, client(1300, 1200));
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, client(1000, 1000));
        EXPECT_EQ(view.ScreenWorkMode(), swm_SelectMode);
        if (!c.Accept) {
            EXPECT_EQ(objects.Count(), count);
            continue;
        }
        ASSERT_EQ(objects.Count(), count + 1);
        const TFreeDrawMainObject& o = *objects[count];
        EXPECT_EQ(o.Kind, c.Kind);
        EXPECT_NEAR(o.X, 1000, 2 / zoom);
        EXPECT_NEAR(o.Y, 1000, 2 / zoom);
        EXPECT_NEAR(o.Width, 600, 2 / zoom);
        ASSERT_EQ(view.FMarkedList.Count(), 1);
        EXPECT_EQ(view.FMarkedList[0]->Kind, mk::FreeObject);
    }
    // A box dragged past the page's lower right corner ends at the corner.
    const std::int32_t pw = view.Layout()->PWith, ph = view.Layout()->PHeight;
    clickCell(*w.MultiToolBttn2, 2);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, client(pw - 600, ph - 500));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, client(pw + 200, ph + 300));
    ASSERT_EQ(objects.Count(), 3);
    const TFreeDrawMainObject& box = *objects[2];
    EXPECT_NEAR(box.X + box.Width, pw, 2 / zoom);
    EXPECT_NEAR(box.Y + box.Height, ph, 2 / zoom);
    expectRecordsUndone(before, undos, 3);
}

// A spacing symbol of the spacing cells placed by a click on the upper
// staff: one record with the symbol in the staff's symbols, marked, the
// song marked changed; undo gives the song back.
TEST_F(ScoreEditorCommands, ASpacingSymbolPlacedOnTheStaffIsOneRecord)
{
    TScoreEditorForm& w = open();
    TScoreEditor& view = *w.PageView();
    clickCell(*w.ToolWahlBttn, 8);
    clickCell(*w.MultiToolBttn, 3);
    ASSERT_EQ(view.ScreenSubInsertMode(), sum_GraficSymbole);
    ASSERT_EQ(view.ScreenGraficSymbol(), 157u);
    TPageLineObject* system = nullptr;
    TPageLineTrackObject* staff = nullptr;
    TBarInfoObject* bar = nullptr;
    ASSERT_TRUE(view.Layout()->Pages[0]->FindLineByBarNumber(2, 0, system, staff, bar));
    const TGraficCollection& symbols = staff->PrintTrack->TrackGraficList;
    const int count = symbols.Count();
    const auto before = partglobal::songForms(*shown);
    const int undos = shown->Undo->UndoCount();
    shown->Modified = false;
    const QPoint at = pagePoint(view, (bar->Left + bar->Right) / 2, staff->Top + 20);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(symbols.Count(), count + 1);
    int placed = 0;
    for (const auto& e : symbols)
        placed += e->Char == 157 ? 1 : 0;
    EXPECT_EQ(placed, 1);
    EXPECT_TRUE(shown->Modified);
    ASSERT_EQ(view.FMarkedList.Count(), 1);
    EXPECT_EQ(view.FMarkedList[0]->Kind, mk::TrackSymbol);
    expectRecordsUndone(before, undos, 1);
    EXPECT_EQ(symbols.Count(), count);
}

// The open text tool reads the fonts of the layout shown now: after the
// window took another song, the font box gives that song's chord font.
TEST_F(ScoreEditorCommands, TheOpenTextToolReadsTheFontsOfTheShownSong)
{
    (void)open();
    TTapeSong* first = shown;
    orv->OpenFile(grandStaffSong("Zweites.tsn", 4), false, false);
    TTapeSong* second = orv->ShownSong();
    ASSERT_NE(second, first);
    TScoreEditorForm own(nullptr, nullptr);
    own.SetViewMode(TScoreEditorForm::KindPage);
    own.SetSong(first, false);
    ASSERT_NE(own.PageView(), nullptr);
    own.PageView()->Layout()->PrintSection->C = {"First Face", 0, 42};
    clickCell(*own.Bttns_Text, 8);
    ASSERT_NE(own.TextTool(), nullptr);
    own.SetSong(second, false);
    own.PageView()->Layout()->PrintSection->C = {"Second Face", 0, 55};
    own.TextTool()->FontComboBox->ItemClick(3);
    EXPECT_EQ(own.TextTool()->FontName(), "Second Face");
    EXPECT_EQ(own.TextTool()->FontSize(), 55);
}

// The text tool's font box in the page view: the chosen font goes into the
// layout font of the view's text kind (the chord font, the first lyric
// line's, the karaoke font), and the view keeps its text kind; karaoke
// switched to the accordion font keeps the layout and enters in that font.
TEST_F(ScoreEditorCommands, TextToolFontChoiceGoesIntoTheLayout)
{
    TScoreEditorForm& w = open();
    TScoreEditor& view = *w.PageView();
    TPrintSectionData& p = *view.Layout()->PrintSection;
    struct Case {
        int Cell, Item;
        std::uint8_t TextKind;
        const char* Face; // expected in the kind's layout font
        std::int32_t Size;
        int Option;
    };
    const Case cases[] = {{8, 2, 1, "Tvb Face", 35, 0},
                          {2, 3, 3, "Chord Face", 42, 0},
                          {1, 0, 2, "Standard Face", 30, 0},
                          {1, 1, 2, "Karaoke Face", 31, 1}};
    for (const Case& c : cases) {
        p.MFonts = "Standard Face";
        p.C = {"Chord Face", 0, 42};
        p.L = {"Karaoke Face", 0, 31};
        p.Harm = {"Harm Face", 0, 34};
        p.Tvb = {"Tvb Face", 0, 35};
        p.SLFontNameArray[0] = "Lyric Face";
        p.SLHighArray[0] = 36;
        clickCell(*w.Bttns_Text, c.Cell);
        TScoreTextToolDlg* tool = w.TextTool();
        ASSERT_NE(tool, nullptr);
        tool->FontComboBox->ItemClick(c.Item);
        EXPECT_EQ(view.FTextKind, c.TextKind) << c.Cell;
        EXPECT_EQ(view.ScreenWorkMode(), swm_TextMode);
        EXPECT_EQ(view.FTextToolOption, c.Option) << c.Cell;
        const TSectionFont lyric{p.SLFontNameArray[0], 0, p.SLHighArray[0]};
        const TSectionFont& got = c.TextKind == 1 ? p.C : c.TextKind == 2 ? p.L : lyric;
        EXPECT_EQ(got.FontName, c.Face) << c.Cell << " " << c.Item;
        EXPECT_EQ(got.High, c.Size) << c.Cell << " " << c.Item;
    }
    // The line view takes no layout font.
    w.SwitchViewKind(TScoreEditorForm::KindLine);
    ASSERT_NE(w.LineView(), nullptr);
    ASSERT_NE(w.LineView()->Layout(), nullptr);
    const TPrintSectionData& line = *w.LineView()->Layout()->PrintSection;
    const TSectionFont chords = line.C;
    const auto before = partglobal::songForms(*shown);
    clickCell(*w.Bttns_Text, 8);
    ASSERT_NE(w.TextTool(), nullptr);
    w.TextTool()->FontComboBox->ItemClick(2);
    EXPECT_EQ(line.C.FontName, chords.FontName);
    EXPECT_EQ(line.C.High, chords.High);
    EXPECT_TRUE(partglobal::songForms(*shown) == before);
}

// The free text presets' menu beside the symbol palettes: a new preset
// made in the free text dialog, chosen for the next click, renamed, and
// deleted after the question (No keeps it); the preset file is written at
// shutdown with the change.
TEST_F(ScoreEditorCommands, FreeTextPresetsAreMadeChosenEditedAndDeleted)
{
    TScoreEditorForm& w = open();
    // The fixture's start variables came after the program's start loaded
    // its data files: loaded again.
    orv->LoadDataLibraries();
    ASSERT_NE(FreeTextPresets, nullptr);
    const int presets = FreeTextPresets->Count();
    clickCell(*w.ToolWahlBttn, 1);
    ASSERT_TRUE(w.SpurTextOpenBttn->isVisibleTo(w.Tool_Dynamik));
    auto openMenu = [&w] {
        QTest::mouseClick(w.SpurTextOpenBttn, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        EXPECT_TRUE(w.FreeSpurTextMenu->isVisible());
        w.FreeSpurTextMenu->hide();
    };
    auto dialog = [](const char* text, const char* name) {
        modal_steps::WhenModal<TGlobalSymbDlg>([text, name](TGlobalSymbDlg& d) {
            EXPECT_TRUE(d.BezeichnungsEdit->isVisible());
            d.OutText->setPlainText(QString::fromLatin1(text));
            d.BezeichnungsEdit->setText(QString::fromLatin1(name));
            d.OKBtn->Click();
        });
    };
    openMenu();
    dialog("D.C. al Fine", "Da capo");
    w.findChild<QAction*>(QStringLiteral("FreeTextNewMenu"))->trigger();
    ASSERT_EQ(FreeTextPresets->Count(), presets + 1);
    TFreeTextObject* made = (*FreeTextPresets)[presets];
    EXPECT_EQ(made->Name, "Da capo");
    EXPECT_EQ(made->Text, "D.C. al Fine");
    EXPECT_TRUE(FreeTextChanged);

    // The preset's item in the main list: the view inserts it next.
    openMenu();
    const QList<QAction*> items = w.FreeSpurTextMenu->actions();
    ASSERT_GT(items.size(), presets);
    EXPECT_EQ(items[presets]->text().toStdString(), "Da capo");
    items[presets]->trigger();
    EXPECT_EQ(w.PageView()->FFreeTextPreset, made);
    EXPECT_EQ(w.PageView()->ScreenSubInsertMode(), sum_FreeTrackText);
    EXPECT_EQ(w.SpurTextPanel->Caption(), "Da capo");

    openMenu();
    dialog("D.S. al Fine", "Dal segno");
    w.findChild<QMenu*>(QStringLiteral("FreeTextEditMenu"))->actions()[presets]->trigger();
    EXPECT_EQ(made->Name, "Dal segno");
    EXPECT_EQ(made->Text, "D.S. al Fine");

    // A second score editor window of the song inserts the preset next too.
    TScoreEditorForm second(nullptr, nullptr);
    second.SetViewMode(TScoreEditorForm::KindPage);
    second.SetSong(shown, false);
    second.ChooseFreeTextPreset(presets);
    ASSERT_EQ(second.PageView()->FFreeTextPreset, made);
    std::vector<std::string> questions;
    for (bool yes : {false, true}) {
        modal_steps::WhenModal<TZorMessageDlg>([&questions, yes](TZorMessageDlg& d) {
            questions.push_back(d.Text1->text().toStdString());
            (yes ? d.OKBtn : d.NoBtn)->Click();
        });
        openMenu();
        w.findChild<QMenu*>(QStringLiteral("FreeTextDeleteMenu"))->actions()[presets]->trigger();
    }
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_NE(questions[0].find("\"Dal segno\""), std::string::npos) << questions[0];
    EXPECT_EQ(FreeTextPresets->Count(), presets);
    EXPECT_EQ(w.PageView()->FFreeTextPreset, nullptr);
    EXPECT_EQ(second.PageView()->FFreeTextPreset, nullptr);
    openMenu();
    EXPECT_EQ(w.findChild<QMenu*>(QStringLiteral("FreeTextEditMenu"))->actions().size(), presets);
    EXPECT_EQ(w.FreeSpurTextMenu->actions().size(), presets + 4);

    // The changed list is written when the program ends.
    const std::string file = UserDataFolder + FreeTrackTextFileName;
    std::vector<std::string> lines;
    ASSERT_TRUE(LoadTextLines(file, lines));
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "[Coda]"), lines.end());
    openMenu();
    dialog("Coda", "Coda");
    w.findChild<QAction*>(QStringLiteral("FreeTextNewMenu"))->trigger();
    orv->FormClose();
    orv.reset();
    ASSERT_TRUE(LoadTextLines(file, lines));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[Coda]"), lines.end());
}

} // namespace test_score_editor_commands
} // namespace
