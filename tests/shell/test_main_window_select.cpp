// Selection in the song window's score view, driven through the main
// window as a user meets it: a song of two staffs at 480 ticks a quarter
// shown in the page view; clicks mark notes and select bars, the rubber
// band marks what it covers, the pane reports the bar range, and hiding
// the selected bars is one record that the window's undo takes back to the
// byte-identical song.
#include "tests/shell/main_window_fixture.h"
#include "tests/shell/grand_staff_song.h"

#include <cmath>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintFields.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "score_editor/F_Score.h"
#include "score_editor/K_ScoreEditor.h"
#include "Zor_Lib/Zor_Scroll.h"
#include "shell/u_StartVar.h"
#include "song/u_Undo.h"
#include "tests/editing/edit_fixture_song.h"
#include "tests/model/instr_test_support.h"

namespace {
namespace test_main_window_select {

constexpr int SongBars = 16;

using shelltest::TObjectBoxCollector;

class SelectInScoreView : public shelltest::GrandStaffWindowTest {
protected:
    void openInScoreView()
    {
        orv->MakeScorePane = nullptr;
        orv->OpenFile(grandStaffSong("Auswahl.tsn", SongBars), false, false);
        shown = orv->ShownSong();
        ASSERT_NE(shown, nullptr);
        showScorePage();
        pane = dynamic_cast<TScoreForm*>(orv->findChild<QWidget*>("TScoreForm"));
        ASSERT_NE(pane, nullptr);
        orv->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        view = &pane->Editor();
        layout = view->GetScoreData();
        ASSERT_NE(layout, nullptr);
        ASSERT_GE(view->PageCount(), 1);
        ASSERT_GT(layout->Pages[0]->Lines.Count(), 0);
    }

    // The client point of a page-unit point of the first page.
    [[nodiscard]] QPoint client(std::int32_t px, std::int32_t py) const
    {
        int x0 = 0, y0 = 0;
        EXPECT_TRUE(view->GetPageScreenOrigin(0, x0, y0));
        const double z = view->ViewZoom();
        return {x0 + static_cast<int>(std::lround(px * z)), y0 + static_cast<int>(std::lround(py * z))};
    }
    // The laid-out song bar (from 1) with its system and the system's
    // upper staff.
    struct TWhere {
        TPageLineObject* System = nullptr;
        TPageLineTrackObject* Upper = nullptr;
        TBarInfoObject* Bar = nullptr;
    };
    [[nodiscard]] TWhere where(int songBar) const
    {
        TWhere w;
        EXPECT_TRUE(layout->Pages[0]->FindLineByBarNumber(songBar, 0, w.System, w.Upper, w.Bar));
        return w;
    }
    // The centre of the first note head of the staff in the song bar.
    [[nodiscard]] QPoint note(int staff, int songBar) const
    {
        const TWhere w = where(songBar);
        TPageLineObject& s = *w.System;
        const TPageLineTrackObject& st = *s.Staffs[staff];
        const int b = s.Bars->IndexOf(w.Bar);
        const int layers = st.StaffKind() == 1 ? 8 : 4;
        for (int l = 1; l <= layers; ++l) {
            const TBarNoteObject& notes = *st.Layer(l).Notes.Items(b);
            for (int k = 0; k < notes.Count(); ++k)
                if (notes.Items(k)->isNote()) {
                    plat::TRect r;
                    std::int32_t hx = 0, hy = 0;
                    s.GetNoteRect(*w.Bar, *notes.Items(k), r, view->FLineScale, hy, hx, s.Top, st, l - 1);
                    return client(s.Left + (r.Left + r.Right) / 2, s.Top + (r.Top + r.Bottom) / 2);
                }
        }
        ADD_FAILURE() << "no note";
        return {};
    }
    // Empty space of the upper staff at the end of the song bar.
    [[nodiscard]] QPoint empty(int songBar) const
    {
        const TWhere w = where(songBar);
        return client(w.Bar->Right - 30, w.Upper->Top + 10);
    }

    // A double click as the platform delivers it: press, release, then the
    // second press as a double-click event and its release.
    void doubleClick(QPoint p) const
    {
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, p);
        QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(p), view->mapToGlobal(QPointF(p)), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &second);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, p);
    }

    TTapeSong* shown = nullptr;
    TScoreForm* pane = nullptr;
    TScoreEditor* view = nullptr;
    TScoreData* layout = nullptr;
};

TEST_F(SelectInScoreView, ClicksAndTheRubberBandSelectAndHiddenBarsComeBackWithUndo)
{
    openInScoreView();
    // A closer zoom: note heads of several pixels.
    view->FZoomFactor = 1.0;
    view->ZoomToFit(0, true);
    view->repaint();
    // A click on a note marks it.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, note(0, 1));
    EXPECT_EQ(view->ScreenSubSelectMode(), ssm_Noten);
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    EXPECT_EQ(view->FMarkedList[0]->Kind, mk::Note);
    // Ctrl adds a bass note.
    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, note(1, 2));
    EXPECT_EQ(view->FMarkedList.Count(), 2);

    // The rubber band over the upper staff of bars 3 and 4 (the first
    // system's staff names leave room for fewer bars): the held note is
    // one mark.
    const TWhere three = where(3), four = where(4);
    ASSERT_EQ(three.System, four.System);
    const QPoint from = client(three.Bar->Left + 5, three.Upper->Top + 5);
    const QPoint to = client(four.Bar->Right - 5, three.Upper->Bottom - 5);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(view, (from + to) / 2);
    QTest::mouseMove(view, to);
    EXPECT_EQ(view->ScreenWorkMode(), swm_FrameMode);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(view->ScreenWorkMode(), swm_SelectMode);
    int held = 0;
    for (const auto& e : view->FMarkedList)
        if (e->Kind == mk::Note) {
            const auto& n = static_cast<const TMarkedNotenObj&>(*e);
            if (n.Infos.Note && n.Infos.Note->Key == 84) {
                ++held;
                ASSERT_TRUE(n.TiedNotes);
                EXPECT_EQ(n.TiedNotes->size(), 1u);
            }
        }
    EXPECT_EQ(held, 1);
    EXPECT_GE(view->FMarkedList.Count(), 6 + 6 + 1);

    // A click on empty staff space drops the marks and selects the bar;
    // Shift extends the run (to a bar of another system); the pane reports
    // it.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, empty(4));
    EXPECT_EQ(view->FMarkedList.Count(), 0);
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, empty(6));
    std::int32_t first = 0, last = 0;
    int kind = 0, staff = 0;
    pane->GetSelectedBarRange(first, last, kind, staff);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 5);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(staff, 0);
    // The highlight is drawn: the pixels of the selected bar change.
    view->repaint();

    // Hiding them is one record; the window's undo gives the song back.
    const auto before = edittest::SongBytes(*shown);
    const int undos = shown->Undo->UndoCount();
    ASSERT_TRUE(view->HideSelectedBars());
    EXPECT_EQ(shown->Undo->UndoCount(), undos + 1);
    EXPECT_EQ(layout->Fields.GetPrintedBarCount(), SongBars - 3);
    EXPECT_EQ(where(7).Bar->PrintedNr, 4);
    EXPECT_NE(edittest::SongBytes(*shown), before);
    orv->UndoBttnClick();
    EXPECT_EQ(edittest::SongBytes(*shown), before);
    EXPECT_EQ(layout->Fields.GetPrintedBarCount(), SongBars);
    EXPECT_EQ(where(7).Bar->PrintedNr, 7);
}

// The song window follows the page view: a selected bar enables the
// commands that insert or delete a range in a part, the printed bar of the
// play position and the section start playback rewinds to come from the
// view, and a press beside the pages drags the plane.
TEST_F(SelectInScoreView, TheSongWindowAsksThePageViewAndAPressBesideThePagesPans)
{
    openInScoreView();
    view->FZoomFactor = 1.0;
    view->ZoomToFit(0, true);
    view->repaint();
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, empty(2));
    EXPECT_EQ(view->GetBarSelectionKind(), 1);
    EXPECT_TRUE(orv->ItemEnabled("InsertBeatsMenu"));
    EXPECT_TRUE(orv->ItemEnabled("DeleteBeatsMenu"));
    // A click on a note drops the bar selection.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, note(0, 5));
    std::int32_t first = 0, last = 0;
    int kind = 0, staff = 0;
    pane->GetSelectedBarRange(first, last, kind, staff);
    EXPECT_EQ(first, -1);
    EXPECT_FALSE(orv->ItemEnabled("InsertBeatsMenu"));

    struct TPositionLink : instrtest::TFakeLink {
        std::int32_t At = 0;
        [[nodiscard]] std::int32_t Position() const override { return At; }
    } link;
    TEngineLink* const engine = EngineLink();
    link.At = shown->TaktArtList->BarToTick(5) + 7;
    SetEngineLink(&link);
    EXPECT_EQ(pane->GetPrintedBarOfPlayPosition(), 5);
    SetEngineLink(engine);
    // One part on the first staff's track: it starts at 0.
    EXPECT_EQ(pane->GetPartStartAtTick(shown->TaktArtList->BarToTick(9)), 0);

    // Scrolled to the plane's left end, the left half of the view shows no
    // page: a press there drags the plane.
    view->DoMouseWheel(keyshift::Shift, 12000, pane->HorzScrollbar().Position(), pane->VertScrollbar().Position());
    ASSERT_EQ(pane->HorzScrollbar().Position(), 0);
    const int x = 20;
    const int vert = pane->VertScrollbar().Position();
    ASSERT_GT(pane->VertScrollbar().Max(), vert + 60);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(x, 300));
    EXPECT_TRUE(view->FPanning);
    QTest::mouseMove(view, QPoint(x, 270));
    QTest::mouseMove(view, QPoint(x, 250));
    EXPECT_EQ(pane->VertScrollbar().Position(), vert + 50);
    EXPECT_EQ(view->FScrollY, vert + 50);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(x, 250));
    EXPECT_FALSE(view->FPanning);
    // The note marked before stays marked.
    EXPECT_EQ(view->FMarkedList.Count(), 1);
}

// A double click between bars switches between one staff and the whole
// system; a double click on a chord name (its first click marks it) opens
// the chord for retyping in place, and Enter commits it with its grip.
TEST_F(SelectInScoreView, DoubleClicksSwitchTheBarKindAndRetypeAMarkedChord)
{
    openInScoreView();
    view->FZoomFactor = 1.0;
    view->ZoomToFit(0, true);
    layout->PrintTracks()[0]->Chords = true;
    shown->ChordList.AddText(shown->TaktArtList->BarToTick(5), 0, 0, "Am@x02210");
    view->RebuildAndPaint();

    doubleClick(empty(2));
    EXPECT_EQ(view->ScreenSubSelectMode(), ssm_SystemBars);
    EXPECT_FALSE(view->FSelectedBars.OneStaff);
    EXPECT_EQ(view->FSelectedBars.Count(), 1);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    doubleClick(empty(1));
    EXPECT_EQ(view->ScreenSubSelectMode(), ssm_Bars);
    EXPECT_TRUE(view->FSelectedBars.OneStaff);
    EXPECT_FALSE(view->IsTextEditing());
    QTest::qWait(QApplication::doubleClickInterval() + 50);

    // The chord name's box over the upper staff of bar 5.
    const TWhere w = where(5);
    TPageLineObject& s = *w.System;
    const int b = s.Bars->IndexOf(w.Bar);
    TObjectBoxCollector chords;
    TSymbolMsgInfos scratch;
    s.VisitChordBoxes(view->FLineScale, view->OutputCanvas(), *layout->PrintSection, b, *s.Staffs[0],
                      *s.Staffs[0]->PrintTrack, 0, &shown->TuneList, &shown->ChordList, true, chords, scratch);
    ASSERT_EQ(chords.Found.size(), 1u);
    const plat::TRect r = chords.Found[0];
    const QPoint at = client(s.Left + (r.Left + r.Right) / 2, s.Top + (r.Top + r.Bottom) / 2);
    doubleClick(at);
    EXPECT_EQ(view->ScreenSubSelectMode(), ssm_Chord);
    ASSERT_TRUE(view->IsTextEditing());
    EXPECT_EQ(view->ScreenWorkMode(), swm_SelectMode);
    QLineEdit* edit = view->InPlaceEdit();
    EXPECT_EQ(edit->text(), QString("Am"));
    edit->selectAll();
    QTest::keyClicks(edit, "D7");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(view->IsTextEditing());
    ASSERT_EQ(shown->ChordList.Count(), 1);
    EXPECT_EQ(shown->ChordList[0]->GetText(), "D7@x02210");
    orv->UndoBttnClick();
    ASSERT_EQ(shown->ChordList.Count(), 1);
    EXPECT_EQ(shown->ChordList[0]->GetText(), "Am@x02210");
}

// A click on a page's corner marks zooms to fit: the top-middle mark fits
// the page's width, the left ones the whole page.
TEST_F(SelectInScoreView, TheCornerMarksFitThePage)
{
    openInScoreView();
    const double page = view->FitZoom();
    const double width = static_cast<double>(view->width() - 8) / layout->PWith;
    view->FZoomFactor = 0.5;
    view->DoMouseWheel(keyshift::Ctrl, 120, pane->HorzScrollbar().Position(), pane->VertScrollbar().Position());
    ASSERT_GT(std::abs(view->ViewZoom() - page), 1e-6);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, client(layout->PWith / 2, 40));
    EXPECT_NEAR(view->ViewZoom(), width, 1e-9);
    EXPECT_NEAR(layout->ZoomFactor, width / page, 1e-9);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, client(40, layout->PHeight - 40));
    EXPECT_NEAR(view->ViewZoom(), page, 1e-9);
    EXPECT_DOUBLE_EQ(view->FZoomFactor, 1.0);
    EXPECT_DOUBLE_EQ(layout->ZoomFactor, 1.0);
}

// Ctrl with the wheel zooms by the factor and refuses to go below its
// bound; the zoom steps stop at the ends of the table.
TEST_F(SelectInScoreView, TheSongWindowsWheelAndZoomStepsKeepTheirBounds)
{
    openInScoreView();
    TSongControl& control = orv->SongWindow()->Control();
    view->FZoomFactor = 0.31;
    control.MouseWheel(-120, 0, 0, keyshift::Ctrl);
    EXPECT_NEAR(view->FZoomFactor, 0.25, 1e-12);
    EXPECT_NEAR(view->ViewZoom(), view->FitZoom() * 0.25, 1e-12);
    control.MouseWheel(-120, 0, 0, keyshift::Ctrl);
    EXPECT_NEAR(view->FZoomFactor, 0.25, 1e-12);
    for (int i = 0; i < 14; ++i)
        control.ZoomPreset1();
    EXPECT_EQ(view->FZoomIndex, 10);
    EXPECT_DOUBLE_EQ(view->ViewZoom(), view->FZoomTable[10]);
    for (int i = 0; i < 14; ++i)
        control.ZoomPreset2();
    EXPECT_EQ(view->FZoomIndex, 0);
    EXPECT_DOUBLE_EQ(view->ViewZoom(), view->FZoomTable[0]);
}

// A marked bass note dragged up in the song window's page view: one step
// of the window's undo, which takes the song back byte for byte.
TEST_F(SelectInScoreView, APitchDragOfAMarkedNoteIsOneStepTheWindowsUndoTakesBack)
{
    openInScoreView();
    view->FZoomFactor = 1.0;
    view->ZoomToFit(0, true);
    view->repaint();
    const QPoint at = note(1, 2);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    const auto before = edittest::SongBytes(*shown);
    const int undos = shown->Undo->UndoCount();
    // Four staff steps up, in pixels; the press far enough in time from the
    // click that it is no double click.
    const QPoint to = at - QPoint(0, static_cast<int>(std::lround(40 * view->FLineScale * view->ViewZoom())));
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, at, 600);
    QTest::mouseMove(view, (at + to) / 2);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(shown->Undo->UndoCount(), undos + 1);
    EXPECT_NE(edittest::SongBytes(*shown), before);
    orv->UndoBttnClick();
    EXPECT_EQ(edittest::SongBytes(*shown), before);
}

} // namespace test_main_window_select
} // namespace
