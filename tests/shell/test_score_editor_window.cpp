// The score editor window in the running program: a song of two staves (a
// grand staff, 480 ticks a quarter) shown in the song window's notation
// view. The window shows the page view with its palette and its docked
// left tool window, switches to the line view and back from the left tool
// window, arranges its tool boxes, computes the page view's zoom table and
// scroll ranges, fills the page tabs, and keeps a song's tool choices.
#include "tests/shell/main_window_fixture.h"
#include "tests/shell/grand_staff_song.h"

#include <limits>

#include <QMouseEvent>
#include <QTest>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/Zor_Scroll.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_HotKeys.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "editing/D_ScoreLeftTool.h"
#include "editing/u_do_EventUndo.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_MidiMsg.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "render/u_NoteGlyphs.h"
#include "score_editor/F_Score.h"
#include "score_editor/F_ScoreEditor.h"
#include "score_editor/K_LineEditor.h"
#include "shell/u_StartVar.h"
#include "song/u_Undo.h"
#include "tests/editing/edit_fixture_song.h"

namespace {
namespace test_score_editor_window {

constexpr int SongBars = 12;

class ScoreEditorWindow : public shelltest::GrandStaffWindowTest {
protected:
    // The song opened in the notation view of the real program, shown.
    TScoreEditorForm& openInScoreView(const std::string& name = "Fenster.tsn")
    {
        orv->MakeScorePane = nullptr;
        // Opened in the sequencer, so that the page view is the first view
        // the notation pane makes (the tool box places stay as set).
        SetMainSettingInt(1110, songview::Sequencer);
        orv->OpenFile(grandStaffSong(name, SongBars), false, false);
        shown = orv->ShownSong();
        EXPECT_NE(shown, nullptr);
        showScorePage();
        orv->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        return paneWindow();
    }
    TScoreEditorForm& paneWindow()
    {
        auto* pane = orv->findChild<TScoreForm*>(QStringLiteral("TScoreForm"));
        EXPECT_NE(pane, nullptr);
        return pane->EditorWindow();
    }

    // A click on a cell (from 1) of a tool strip, as the user gives it.
    static void clickCell(TQx_MultiToolBttn& strip, int cell)
    {
        const int x = (cell - 1) % strip.nColl * strip.CellWidth + strip.CellWidth / 2;
        const int y = (cell - 1) / strip.nColl * strip.CellHeight + strip.CellHeight / 2;
        QTest::mouseClick(&strip, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    }

    TTapeSong* shown = nullptr;
};

// The left tool window's view switch goes to the line view (kind 6) and
// back to the page view; the song remembers which it shows.
TEST_F(ScoreEditorWindow, LeftToolWindowSwitchesBetweenPageViewAndLineView)
{
    TScoreEditorForm& w = openInScoreView();
    ASSERT_EQ(w.ViewKind(), TScoreEditorForm::KindPage);
    ASSERT_NE(w.PageView(), nullptr);
    ASSERT_TRUE(w.PageView()->isVisible());
    TScoreLeftToolDlg* tool = w.LeftToolDlg();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->parentWidget(), w.LeftPanel);
    EXPECT_EQ(tool->ScoreEditorViewTool->GetSelected(), 1);
    EXPECT_TRUE(w.PageControl->isVisible());

    clickCell(*tool->ScoreEditorViewTool, 2);
    EXPECT_EQ(w.ViewKind(), TScoreEditorForm::KindLine);
    EXPECT_EQ(w.PageView(), nullptr);
    EXPECT_EQ(w.LeftToolDlg(), tool);
    EXPECT_EQ(tool->ScoreEditorViewTool->GetSelected(), 2);
    EXPECT_TRUE(tool->KeyboardBttn->isVisibleTo(tool));
    EXPECT_FALSE(w.PageControl->isVisibleTo(&w));
    EXPECT_FALSE(w.Tool_Grafik->isVisibleTo(w.ScoreToolPanel));
    EXPECT_FALSE(TScoreToolRecord::PageView(*shown));
    // The line view with its staff column at the left panel's right edge.
    TLineEditor* line = w.LineView();
    TScoreTrackRoll* roll = w.TrackRoll();
    ASSERT_NE(line, nullptr);
    ASSERT_NE(roll, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_TRUE(line->Ready());
    EXPECT_EQ(line->Line()->StaffCount(), 2);
    EXPECT_TRUE(roll->isVisible());
    EXPECT_TRUE(roll->HasContent());
    EXPECT_EQ(w.ActiveView(), line);
    EXPECT_EQ(line->x(), TScoreEditorForm::LeftPanelLine);
    EXPECT_EQ(line->y(), w.LeftPanel->y() + 1);
    EXPECT_EQ(roll->geometry(), QRect(TScoreEditorForm::LeftPanelLine - 20, w.LeftPanel->y() + 18, 20,
                                      w.height() - w.LeftPanel->y() - 37));
    // The zoom keys step the line view; the staff column follows.
    const int zoom = line->ZoomIndex();
    w.ZoomInStep();
    EXPECT_EQ(line->ZoomIndex(), zoom + 1);
    EXPECT_EQ(roll->ZoomIndex(), zoom + 1);

    clickCell(*tool->ScoreEditorViewTool, 1);
    EXPECT_EQ(w.LineView(), nullptr);
    EXPECT_EQ(w.TrackRoll(), nullptr);
    EXPECT_EQ(w.ViewKind(), TScoreEditorForm::KindPage);
    ASSERT_NE(w.PageView(), nullptr);
    EXPECT_TRUE(w.PageView()->isVisible());
    EXPECT_GE(w.GetPageCount(), 1);
    EXPECT_TRUE(TScoreToolRecord::PageView(*shown));
}

// A spacing drag in the staff column of the line view is one record of the
// song window; its undo gives the song back byte for byte.
TEST_F(ScoreEditorWindow, AStaffColumnDragIsOneRecordTheWindowsUndoTakesBack)
{
    TScoreEditorForm& w = openInScoreView();
    w.SwitchViewKind(TScoreEditorForm::KindLine);
    TScoreTrackRoll* roll = w.TrackRoll();
    ASSERT_NE(roll, nullptr);
    TScoreData* layout = w.LineView()->Layout();
    ASSERT_NE(layout, nullptr);
    layout->PrintTracks()[0]->ShowTrack = true;
    const auto before = partglobal::songForms(*shown);
    const int undos = shown->Undo->UndoCount();
    const std::int32_t next = layout->PrintTracks()[0]->LEyNext;
    const int y = roll->HandleRow(0, TScoreTrackRoll::HandleNext);
    QTest::mousePress(roll, Qt::LeftButton, Qt::NoModifier, QPoint(10, y));
    ASSERT_EQ(roll->DragHandle(), TScoreTrackRoll::HandleNext);
    QTest::mouseMove(roll, QPoint(10, y + 8));
    QTest::mouseMove(roll, QPoint(10, y + 16));
    QTest::mouseRelease(roll, Qt::LeftButton, Qt::NoModifier, QPoint(10, y + 16));
    EXPECT_EQ(shown->Undo->UndoCount(), undos + 1);
    EXPECT_NE(layout->PrintTracks()[0]->LEyNext, next);
    EXPECT_FALSE(partglobal::songForms(*shown) == before);
    orv->UndoBttnClick();
    EXPECT_EQ(layout->PrintTracks()[0]->LEyNext, next);
    EXPECT_TRUE(partglobal::songForms(*shown) == before)
        << partglobal::firstDifference(partglobal::songForms(*shown), before);
}

// Switching to the kind shown stores nothing and keeps the view.
TEST_F(ScoreEditorWindow, SwitchingToTheShownKindDoesNothing)
{
    TScoreEditorForm& w = openInScoreView();
    TScoreEditor* view = w.PageView();
    ASSERT_NE(view, nullptr);
    TScoreToolRecord::NoteValueCell(*shown) = 3;
    w.Bttns_Noten->SetSelected(11);
    w.SwitchViewKind(TScoreEditorForm::KindPage);
    EXPECT_EQ(w.PageView(), view);
    EXPECT_EQ(TScoreToolRecord::NoteValueCell(*shown), 3);
}

// The left panel: 94 px with the left tool window docked in the page view,
// 115 px in the line view, 1 px while it floats; its close box toggles.
TEST_F(ScoreEditorWindow, LeftPanelFollowsTheLeftToolWindow)
{
    TScoreEditorForm& w = openInScoreView();
    TScoreLeftToolDlg* tool = w.LeftToolDlg();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(w.LeftPanel->width(), TScoreEditorForm::LeftPanelPage);
    tool->OnCloseToolDlg(tool);
    tool = w.LeftToolDlg();
    EXPECT_TRUE(w.LeftToolFloats());
    EXPECT_TRUE(tool->isWindow());
    EXPECT_EQ(w.LeftPanel->width(), TScoreEditorForm::LeftPanelFloating);
    tool->OnCloseToolDlg(tool);
    EXPECT_FALSE(w.LeftToolFloats());
    EXPECT_EQ(w.LeftPanel->width(), TScoreEditorForm::LeftPanelPage);
    // The page view starts right of the panel.
    EXPECT_EQ(w.PageView()->mapTo(&w, QPoint(0, 0)).x(), w.LeftPanel->width() + 1);

    w.SwitchViewKind(TScoreEditorForm::KindLine);
    EXPECT_EQ(w.LeftPanel->width(), TScoreEditorForm::LeftPanelLine);
    w.LeftToolDlg()->OnCloseToolDlg(w.LeftToolDlg());
    EXPECT_EQ(w.LeftPanel->width(), TScoreEditorForm::LeftPanelFloating);
}

// The stored places of the tool boxes: equal lefts keep the panel's order,
// hidden boxes take no room, 1 px between boxes.
TEST_F(ScoreEditorWindow, ToolBoxesPackFromTheLeftInTheOrderOfTheirPlaces)
{
    SetMainSettingInt(1321, 10);   // notes
    SetMainSettingInt(1323, 10);   // voices, the same place
    SetMainSettingInt(1329, 5);    // texts first
    SetMainSettingInt(1327, 0);    // multi-tool box, read at 200
    TScoreEditorForm& w = openInScoreView();
    EXPECT_EQ(w.Tool_Text->x(), 0);
    EXPECT_EQ(w.Tool_Noten->x(), 101 + 1);
    EXPECT_EQ(w.Tool_Div->x(), 102 + 293 + 1);
    EXPECT_EQ(w.Tool_Grafik->x(), 396 + 205 + 1);   // stored at 150
    EXPECT_EQ(w.Tool_Dynamik->x(), 602 + 75 + 1);

    // The line view hides the graphic box: the next box closes the gap.
    w.SwitchViewKind(TScoreEditorForm::KindLine);
    EXPECT_FALSE(w.Tool_Grafik->isVisibleTo(w.ScoreToolPanel));
    EXPECT_EQ(w.Tool_Dynamik->x(), 602);
}

// Damaged stored places neither raise nor push a box out of sight: they
// are taken inside the panel's reach and packed as any other.
TEST_F(ScoreEditorWindow, ToolBoxPlacesOutOfRangeArePackedAsAnyOther)
{
    SetMainSettingInt(1327, std::numeric_limits<int>::max());   // read with 200 added
    SetMainSettingInt(1333, std::numeric_limits<int>::min());
    TScoreEditorForm& w = openInScoreView();
    EXPECT_EQ(w.Tool_Grafik->x(), 0);
    EXPECT_EQ(w.Tool_Noten->x(), 75 + 1);
    EXPECT_EQ(w.Tool_Div->x(), 76 + 293 + 1);
    EXPECT_EQ(w.Tool_Text->x(), 370 + 205 + 1);
    EXPECT_EQ(w.Tool_Dynamik->x(), 576 + 101 + 1);
}

// The page view's zoom table from the view's size and the page size.
TEST_F(ScoreEditorWindow, ZoomTableFromViewAndPageSize)
{
    TScoreEditorForm& w = openInScoreView();
    TScoreEditor& view = *w.PageView();
    // A page of 5000 x 7040 with the margin of 30.
    view.PageWidth = 4970;
    view.PageHeight = 7010;
    const int pw = 5000, ph = 7040;
    struct Case {
        int Width, Height, CallerIndex;
        int Index;           // the zoom index answered
        int OneAt;           // the entry set to 1.0
        double Entry0, Entry1;
    };
    // Half the page with its aspect: a = b = 0.5, entry 1 = 0.5 / 1.3
    // swapped below entry 0; entry 3 (0.75) is the first above 0.5. A view
    // of 40 px: no entry of 2 to 6 above 0.5, so index 10 and entry 10 = 1.
    const double small = 40.0 / pw;   // the larger ratio of the small view
    const Case cases[] = {
        {pw / 2, ph / 2, 10, 3, 3, 0.5 / 1.3, 0.5},
        {pw / 2, ph / 2, 2, 2, 3, 0.5 / 1.3, 0.5},
        {40, 40, 10, 10, 10, 40.0 / ph, small / 1.3},
        {40, 40, 4, 4, 10, 40.0 / ph, small / 1.3},
    };
    for (const Case& c : cases) {
        view.setGeometry(view.x(), view.y(), c.Width, c.Height);
        int index = c.CallerIndex;
        w.ComputeZoomTable(index);
        EXPECT_EQ(index, c.Index) << c.Width << " " << c.CallerIndex;
        EXPECT_NEAR(view.FZoomTable[0], c.Entry0, 1e-12) << c.Width;
        EXPECT_NEAR(view.FZoomTable[1], c.Entry1, 1e-12) << c.Width;
        EXPECT_DOUBLE_EQ(view.FZoomTable[static_cast<std::size_t>(c.OneAt)], 1.0) << c.Width;
    }
    EXPECT_NEAR(view.FZoomTable[9], 16 * small, 1e-12);
    EXPECT_THROW(w.ApplyZoomToScrollBars(11), std::exception);
}

// A page as wide as the view or narrower gives a horizontal maximum of 0,
// never a negative one.
TEST_F(ScoreEditorWindow, ScrollMaximumIsNeverNegative)
{
    TScoreEditorForm& w = openInScoreView();
    TScoreEditor& view = *w.PageView();
    const int pw = view.PageWidth + 30;
    for (const int width : {pw, pw + 500}) {
        view.setGeometry(view.x(), view.y(), width, 300);
        view.FZoomTable[4] = 1.0;
        w.HorzScrollbar->SetMax(777);
        w.ApplyZoomToScrollBars(4);
        EXPECT_EQ(w.HorzScrollbar->Max(), 0) << width;
    }
}

// The page tabs: fewer pages than the active tab activate the last; no
// pages make the first page current.
TEST_F(ScoreEditorWindow, PageTabsFollowThePageCount)
{
    TScoreEditorForm& w = openInScoreView();
    w.FillPageTabs(5, 5);
    ASSERT_EQ(w.PageControl->ActivTab, 5);
    w.FillPageTabs(3, w.PageControl->ActivTab);
    EXPECT_EQ(w.PageControl->Tabs.size(), 3U);
    EXPECT_EQ(w.PageControl->ActivTab, 3);
    EXPECT_EQ(w.PageControl->TabWidth, 48);
    w.FillPageTabs(0, w.PageControl->ActivTab);
    EXPECT_TRUE(w.PageControl->Tabs.empty());
    EXPECT_EQ(w.GetActivePage(), 0);
}

// The first scroll event of each bar that reaches the page view after the
// window's creation is swallowed; later ones move the view.
TEST_F(ScoreEditorWindow, FirstScrollEventOfEachBarIsSwallowed)
{
    TScoreEditorForm& w = openInScoreView();
    TScoreEditor& view = *w.PageView();
    w.VertScrollbar->SetMax(100000);
    const bool skipping = w.SkipsNextVertScroll();
    const int before = view.FScrollY;
    w.VertScrollbar->SetPosition(w.VertScrollbar->Position() + 40);
    EXPECT_EQ(view.FScrollY == before, skipping);
    EXPECT_FALSE(w.SkipsNextVertScroll());
    w.VertScrollbar->SetPosition(w.VertScrollbar->Position() + 40);
    EXPECT_EQ(view.FScrollY, w.VertScrollbar->Position());
}

// Restoring a song in the line view: family 1 becomes family 2, and the
// buttons show the mode the song was left in.
TEST_F(ScoreEditorWindow, LineViewRestoresFamilyAndShowsTheRestoredMode)
{
    TScoreEditorForm& w = openInScoreView();
    TScoreToolRecord::ToolFamily(*shown) = 1;
    struct Case {
        std::uint8_t Mode;
        int Group, NoteMode;
    };
    for (const Case c : {Case{swm_InsertMode, -1, 1}, Case{swm_SelectMode, 1, -1}}) {
        w.SwitchViewKind(TScoreEditorForm::KindPage);
        ASSERT_NE(w.PageView(), nullptr);
        w.ToolWahlBttn->SetSelected(1);
        w.PageView()->SetWorkMode(c.Mode);
        w.SwitchViewKind(TScoreEditorForm::KindLine);
        EXPECT_EQ(TScoreToolRecord::WorkMode(*shown), c.Mode);
        EXPECT_EQ(w.ToolWahlBttn->GetSelected(), 2);
        EXPECT_EQ(w.MultiToolBttn->HintList.size(), 11U);
        EXPECT_EQ(w.LeftToolDlg()->ScoreEditorTool->GetSelected(), c.Group) << int(c.Mode);
        EXPECT_EQ(w.NotenModeToolBttn->GetSelected(), c.NoteMode) << int(c.Mode);
        ASSERT_NE(w.LineView(), nullptr);
        EXPECT_EQ(w.LineView()->ScreenWorkMode(), c.Mode);
    }
}

// A song's tool choices stay with it while another song is shown.
TEST_F(ScoreEditorWindow, ToolStateIsKeptAcrossASongSwitch)
{
    TScoreEditorForm& first = openInScoreView("Erstes.tsn");
    TTapeSong* a = shown;
    first.Bttns_Noten->SetSelected(11);
    first.Bttns_Notenkopf->SetSelected(3);
    first.StimmenToolBttn->SetSelected(2);
    first.PageView()->SetWorkMode(swm_InsertMode);

    orv->OpenFile(grandStaffSong("Zweites.tsn", SongBars), false, false);
    ASSERT_NE(orv->ShownSong(), a);
    showScorePage();
    TScoreEditorForm& second = paneWindow();
    EXPECT_EQ(second.Bttns_Noten->GetSelected(), 8);
    EXPECT_EQ(second.PageView()->ScreenWorkMode(), swm_SelectMode);

    orv->ChangeToSong(0);
    ASSERT_EQ(orv->ShownSong(), a);
    TScoreEditorForm& back = paneWindow();
    EXPECT_EQ(back.Bttns_Noten->GetSelected(), 11);
    EXPECT_EQ(back.Bttns_Notenkopf->GetSelected(), 3);
    EXPECT_EQ(back.StimmenToolBttn->GetSelected(), 2);
    EXPECT_EQ(back.NotenModeToolBttn->GetSelected(), 1);
    EXPECT_EQ(back.PageView()->ScreenWorkMode(), swm_InsertMode);
}

// The left tool window reports (tool, cell) only to a handler, and a
// language switch replaces its hint lists.
TEST_F(ScoreEditorWindow, LeftToolWindowReportsAndRereadsItsTexts)
{
    TScoreLeftToolDlg dlg;
    dlg.show();
    ScoreEditorWindow::clickCell(*dlg.Bttn_Eigenschaften, 4);   // no handler: nothing
    std::vector<std::pair<int, int>> seen;
    dlg.OnBttnMessage = [&](QObject*, int tool, int cell) { seen.emplace_back(tool, cell); };
    ScoreEditorWindow::clickCell(*dlg.Bttn_Eigenschaften, 4);
    ScoreEditorWindow::clickCell(*dlg.ScoreEditorViewTool, 2);
    ScoreEditorWindow::clickCell(*dlg.ScoreEditorTool, 3);
    QTest::mouseClick(dlg.KeyboardBttn, Qt::LeftButton);
    const std::vector<std::pair<int, int>> expected{{1, 4}, {3, 2}, {0, 3}, {26, 0}};
    EXPECT_EQ(seen, expected);
    dlg.UpdateTexts();
    dlg.UpdateTexts();
    EXPECT_EQ(dlg.Bttn_Eigenschaften->HintList.size(), 9U);
    EXPECT_EQ(dlg.ScoreEditorViewTool->HintList.size(), 2U);
}

// The select and insert tools name their keys from the hot-key table, also
// after the keys were changed.
TEST_F(ScoreEditorWindow, LeftToolHintsNameTheHotKeys)
{
    EnsureHotKeys();
    ASSERT_TRUE(HotKeys);
    const std::uint16_t before = HotKeys->GetKey(8);
    HotKeys->SetKey('K', 8);
    TScoreLeftToolDlg dlg;
    HotKeys->SetKey(before, 8);
    const auto& hints = dlg.ScoreEditorTool->HintList;
    ASSERT_EQ(hints.size(), 3U);
    EXPECT_EQ(hints[0], GetLangTextE(5616) + " (Hotkey: K)");
    EXPECT_EQ(hints[1], GetLangTextE(5673) + " (Hotkey: " + HotKeyName(HotKeys->GetKey(7)) + ")");
    EXPECT_EQ(hints[2], GetLangTextE(5672));
    dlg.UpdateTexts();
    EXPECT_EQ(hints[0], GetLangTextE(5616) + " (Hotkey: " + HotKeyName(before) + ")");
}

// A click in the line view's ruler moves the song window's play position;
// each paint draws the play cursor where that position stands.
TEST_F(ScoreEditorWindow, LineViewRulerMovesThePlayPositionAndThePaintShowsIt)
{
    TScoreEditorForm& w = openInScoreView();
    w.SwitchViewKind(TScoreEditorForm::KindLine);
    TLineEditor* line = w.LineView();
    ASSERT_NE(line, nullptr);
    TSongControl& control = orv->SongWindow()->Control();
    const TPageLineObject& l = *line->Line();
    ASSERT_GE(l.BarCount(), 3);
    const TBarInfoObject& second = *(*l.Bars)[1];
    const double zoom = TLineEditor::ZoomTable[static_cast<std::size_t>(line->ZoomIndex())];
    const int x = static_cast<int>((l.Left + (second.Left + second.Right) / 2) * zoom) - line->FScrollPixX;
    QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, QPoint(x, 8));
    const std::int32_t position = control.GetCurrentPosition();
    EXPECT_GE(position, second.StartTick);
    EXPECT_LT(position, second.StartTick + second.BarLength);
    line->Invalidate();
    line->repaint();
    EXPECT_EQ(line->PlayCursorX(), line->TickToPixel(position));
    const std::int32_t third = (*l.Bars)[2]->StartTick;
    control.StoreCurrentPosition(third);
    line->Invalidate();
    line->repaint();
    EXPECT_EQ(line->PlayCursorX(), line->TickToPixel(third));
}

// Tablature heads changed in the options are read again; the page view lays
// its pages out again and keeps the page shown.
TEST_F(ScoreEditorWindow, ChangedTablatureHeadsAreReadAgain)
{
    TScoreEditorForm& w = openInScoreView();
    ASSERT_NE(w.PageView(), nullptr);
    const int pages = w.GetPageCount();
    for (const char32_t head : {U'x', U't'}) {
        MainSettings->SetChar(1945, head);
        orv->SongWindow()->Control().ReloadDisplayOptions();
        EXPECT_EQ(AccordionHeadChars[4], head);
        EXPECT_EQ(w.GetPageCount(), pages);
        EXPECT_EQ(w.GetActivePage(), 0);
        // Nothing changed: nothing laid out.
        EXPECT_FALSE(w.ReloadTablatureHeads());
    }
    ResetAccordionHeadChars();
}

// Every hint of the tool strips has its text in the tables.
TEST_F(ScoreEditorWindow, EveryToolHintHasItsText)
{
    TScoreEditorForm& w = openInScoreView();
    std::vector<const std::vector<std::string>*> lists;
    for (int i = 0; i < TScoreEditorForm::HintListCount; ++i)
        lists.push_back(&w.HintList(i));
    for (const TQx_MultiToolBttn* strip : {w.NotenModeToolBttn, w.Bttns_Noten, w.Bttns_Notenkopf, w.StimmenToolBttn,
                                           w.MultiToolBttn1, w.Bttns_Text, w.MultiToolBttn2, w.ToolWahlBttn,
                                           w.LeftToolDlg()->Bttn_Eigenschaften})
        lists.push_back(&strip->HintList);
    for (const auto* list : lists) {
        EXPECT_FALSE(list->empty());
        for (const std::string& hint : *list)
            EXPECT_EQ(hint.find(".E."), std::string::npos) << hint;
    }
}


// A note clicked into the line view: one record of the song window, velocity
// 100, ending a sixty-fourth before the next note value; the window's undo
// takes it back byte for byte.
TEST_F(ScoreEditorWindow, ANoteClickedIntoTheLineViewIsOneRecordTheWindowsUndoTakesBack)
{
    TScoreEditorForm& w = openInScoreView();
    clickCell(*w.LeftToolDlg()->ScoreEditorViewTool, 2);
    TLineEditor* line = w.LineView();
    ASSERT_NE(line, nullptr);
    clickCell(*w.Bttns_Noten, 8);   // a quarter
    ASSERT_EQ(line->ScreenWorkMode(), swm_InsertMode);
    const auto before = partglobal::songForms(*shown);
    const int undos = shown->Undo->UndoCount();

    // Over the melody's top line in the second bar shown: a chord with the
    // eighth standing there.
    const double zoom = TLineEditor::ZoomTable[static_cast<std::size_t>(line->ZoomIndex())];
    const TPageLineObject& l = *line->Line();
    const TBarInfoObject& b = *(*l.Bars)[1];
    const TPageLineTrackObject& staff = *l.Staffs[0];
    const QPoint p(static_cast<int>((l.Left + b.Left + (b.Right - b.Left) * 0.55) * zoom) - line->FScrollPixX,
                   static_cast<int>((staff.Top + staff.FirstDist - 10) * zoom) - line->FScrollPixY);
    // The line is laid out anew after the edit: its staff is read now.
    const std::int32_t track = staff.TrackNumber;
    QTest::mousePress(line, Qt::LeftButton, Qt::NoModifier, p);
    ASSERT_TRUE(line->FInsertNote.InPart);
    const std::int32_t tick = line->FInsertNote.Tick;
    const int key = line->FInsertNote.Pitch;
    QTest::mouseRelease(line, Qt::LeftButton, Qt::NoModifier, p);
    EXPECT_EQ(shown->Undo->UndoCount(), undos + 1);
    const TPart& part = *shown->Track(track).Parts[0];
    TNoteMsg note;
    ASSERT_TRUE(ReadStoredNote(part, tick - part.StartTick, key, note));
    EXPECT_EQ(note.Velocity, TLineEditor::MouseVelocity);
    EXPECT_EQ(note.Second, TickerRes.Quarter - TickerRes.SixtyFourth);

    orv->UndoBttnClick();
    EXPECT_TRUE(partglobal::songForms(*shown) == before)
        << partglobal::firstDifference(partglobal::songForms(*shown), before);
}

} // namespace test_score_editor_window
} // namespace
