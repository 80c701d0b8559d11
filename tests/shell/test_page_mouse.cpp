// The page view's mouse in the running program: a page object resized by a
// corner of its frame and moved, with the frames following the pointer; a
// drag cancelled by Escape or by the focus leaving; the control points of
// a slur's part continued on the next system; the right button's menus; a
// press held still showing whether a drag would move or copy. Every edit is
// one record and its undo gives the song back byte for byte.
#include "tests/shell/grand_staff_song.h"
#include "tests/shell/main_window_fixture.h"

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include "Zor_Lib/Zor_Scroll.h"
#include "layout/u_BarInfo.h"
#include "layout/u_BarNotes.h"
#include "layout/u_FreeDraw.h"
#include "layout/u_MarkedObj.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_NotenAttribute.h"
#include "model/u_NotenMap.h"
#include "model/u_StrCounter.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "score_editor/F_Score.h"
#include "score_editor/F_ScoreEditor.h"
#include "score_editor/D_GlobalSymbole2.h"
#include "score_editor/D_GlobaleSymbole.h"
#include "score_editor/K_ScoreEditor.h"
#include "shell/F_Orv.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"
#include "tests/editing/edit_fixture_song.h"
#include "tests/support/modal_steps.h"

namespace {
namespace test_page_mouse {

using edittest::SongBytes;

constexpr int SongBars = 24;
constexpr int MelodyTrack = 2;
// Far enough apart in time that no press is taken for a double click.
constexpr int Pause = 600;

struct TBox {
    int Left = 0, Top = 0, Right = -1, Bottom = -1;
    [[nodiscard]] bool Empty() const { return Right < Left; }
};

// The rectangle (pixels) where two images differ.
TBox differing(const QImage& a, const QImage& b)
{
    TBox r{a.width(), a.height(), -1, -1};
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                r.Left = std::min(r.Left, x);
                r.Top = std::min(r.Top, y);
                r.Right = std::max(r.Right, x);
                r.Bottom = std::max(r.Bottom, y);
            }
    return r;
}

class PageMouse : public shelltest::GrandStaffWindowTest {
protected:
    void open()
    {
        window = openInPageView("Maus.tsn", SongBars);
        ASSERT_NE(window, nullptr);
        shown = orv->ShownSong();
        view = window->PageView();
        ASSERT_NE(view, nullptr);
        view->SetWorkMode(swm_SelectMode);
        view->GoToPage(0, true);
        settle();
        ASSERT_GT(view->Layout()->Pages[0]->Lines.Count(), 1);
    }
    void settle()
    {
        view->Invalidate();
        view->repaint();
        QApplication::processEvents();
    }
    [[nodiscard]] QImage image()
    {
        view->repaint();
        return view->backingImage().copy();
    }
    [[nodiscard]] TPageObject& page() { return *view->Layout()->Pages[0]; }
    [[nodiscard]] double zoom() const { return view->ViewZoom(); }
    [[nodiscard]] QPoint client(std::int32_t px, std::int32_t py) const
    {
        int x0 = 0, y0 = 0;
        EXPECT_TRUE(view->GetPageScreenOrigin(0, x0, y0));
        return {x0 + static_cast<int>(std::lround(px * zoom())), y0 + static_cast<int>(std::lround(py * zoom()))};
    }
    // The top left corner of a w × h spot of page 0 in sight and clear of
    // the systems (a page object there is not taken for the notation).
    [[nodiscard]] std::pair<std::int32_t, std::int32_t> freeSpot(std::int32_t w, std::int32_t h)
    {
        int x0 = 0, y0 = 0;
        EXPECT_TRUE(view->GetPageScreenOrigin(0, x0, y0));
        const auto unitsAt = [&](int pixels) { return static_cast<std::int32_t>(pixels / zoom()); };
        const std::int32_t left = std::max(0, unitsAt(-x0)), right = std::min(view->PageWidth, unitsAt(view->width() - x0));
        const std::int32_t top = std::max(0, unitsAt(-y0)), bottom = std::min(view->PageHeight, unitsAt(view->height() - y0));
        const std::int32_t x = (left + right) / 2 - w / 2;
        for (std::int32_t y = top; y + h < bottom; y += 50) {
            bool clear = true;
            for (int k = 0; k < page().Lines.Count(); ++k)
                if (y < page().Lines[k]->Bottom + 100 && page().Lines[k]->Top - 100 < y + h)
                    clear = false;
            if (clear)
                return {x, y};
        }
        ADD_FAILURE() << "no free spot in sight";
        return {x, top};
    }
    void leftMove(QPoint at, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QMouseEvent e(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, m);
        QApplication::sendEvent(view, &e);
    }
    void click(std::int32_t px, std::int32_t py, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseClick(view, b, Qt::NoModifier, client(px, py), Pause);
    }
    // A box page object at the page point, marked alone by a click.
    TFreeDrawMainObject& markedBox(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
    {
        page().FreeDraws.AddObject(std::make_unique<TFreeDrawPaintBoxObject>(x, y, w, h, "box"));
        settle();
        click(x + w / 2, y + h / 2);
        EXPECT_EQ(view->FMarkedList.Count(), 1);
        return *page().FreeDraws[page().FreeDraws.Count() - 1];
    }
    // A chord name over the second bar of the first system, marked alone by
    // a click; its box relative to the system.
    plat::TRect markedChord()
    {
        TScoreData& layout = *view->Layout();
        layout.PrintTracks()[0]->Chords = true;
        shown->ChordList.AddText(shown->TaktArtList->BarToTick(1), 0, 0, "Am7");
        view->ApplyLayoutAndPaint(true);
        settle();
        TPageLineObject& s = *page().Lines[0];
        shelltest::TObjectBoxCollector chords;
        TSymbolMsgInfos scratch;
        s.VisitChordBoxes(layout.PrintSection->NotSize, view->OutputCanvas(), *layout.PrintSection, 0, *s.Staffs[0],
                          *s.Staffs[0]->PrintTrack, 0, &shown->TuneList, &shown->ChordList, true, chords, scratch);
        EXPECT_EQ(chords.Found.size(), 1u);
        const plat::TRect r = chords.Found.empty() ? plat::TRect{} : chords.Found[0];
        click(s.Left + (r.Left + r.Right) / 2, s.Top + (r.Top + r.Bottom) / 2);
        EXPECT_EQ(view->FMarkedList.Count(), 1);
        return r;
    }
    // The page point brought to the middle of the view by the scroll bars.
    void centreOn(std::int32_t px, std::int32_t py)
    {
        for (int i = 0; i < 2; ++i) {
            const QPoint c = client(px, py);
            window->HorzScrollbar->SetPosition(window->HorzScrollbar->Position() + c.x() - view->width() / 2);
            window->VertScrollbar->SetPosition(window->VertScrollbar->Position() + c.y() - view->height() / 2);
            view->SyncScrollPositions();
        }
        settle();
        ASSERT_TRUE(view->rect().contains(client(px, py)));
    }
    // The middle of the first note of the melody's second bar, first system.
    [[nodiscard]] std::pair<std::int32_t, std::int32_t> firstNoteOfBarTwo()
    {
        TPageLineObject& s = *page().Lines[0];
        const TPageLineTrackObject& st = *s.Staffs[0];
        TBarInfoObject& bar = *(*s.Bars)[1];
        const TBarNoteObject& notes = *st.Layer(1).Notes.Items(1);
        const TNoteItem* first = nullptr;
        for (int k = 0; k < notes.Count() && !first; ++k)
            if (notes.Items(k)->isNote())
                first = notes.Items(k);
        EXPECT_NE(first, nullptr);
        if (!first)
            return {0, 0};
        plat::TRect r;
        std::int32_t hx = 0, hy = 0;
        s.GetNoteRect(bar, *first, r, view->Layout()->PrintSection->NotSize, hy, hx, s.Top, st, 0);
        return {s.Left + (r.Left + r.Right) / 2, s.Top + (r.Top + r.Bottom) / 2};
    }
    [[nodiscard]] TPart& melody() { return *shown->Track(MelodyTrack).Parts[0]; }
    [[nodiscard]] QMenu* menu(const char* name) { return window->findChild<QMenu*>(QString::fromLatin1(name)); }
    [[nodiscard]] bool enabled(const char* name)
    {
        return window->findChild<QAction*>(QString::fromLatin1(name))->isEnabled();
    }

    TTapeSong* shown = nullptr;
    TScoreEditorForm* window = nullptr;
    TScoreEditor* view = nullptr;
};

// A box dragged by its bottom-right corner: while the button is held the
// frame it would get is drawn inverted (and nothing else changes); the
// release scales it about its top-left corner by the smaller factor, as one
// record undone exactly.
TEST_F(PageMouse, ACornerDragShowsTheNewFrameAndResizesThePageObjectAsOneRecord)
{
    open();
    const auto [cx, cy] = freeSpot(1200, 800);
    TFreeDrawMainObject& box = markedBox(cx, cy, 600, 400);
    ASSERT_TRUE(view->FMarkedList.FrameShown);
    const int half = (static_cast<int>(std::lround(6 / zoom())) + 1) / 2;
    const QPoint corner = client(cx + 600 + half, cy + 400 + half);
    const QPoint to = client(cx + 600 + half + 200, cy + 400 + half + 100);
    const auto before = SongBytes(*shown);
    const int undos = shown->Undo->UndoCount();
    // Hovering over the corner shows the diagonal size cursor.
    QTest::mouseMove(view, corner);
    EXPECT_EQ(view->cursor().shape(), Qt::SizeFDiagCursor);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, corner, Pause);
    ASSERT_EQ(view->ScreenWorkMode(), swm_MoveMode);
    const QImage pressed = image();
    leftMove((corner + to) / 2);
    leftMove(to);
    const TBox frame = differing(pressed, image());
    // The travel as the view measures it (whole pixels): about 200 across
    // and 100 down, so both sides take the smaller factor, about 1.25.
    int pageIndex = -1;
    std::int32_t px0 = 0, py0 = 0, px1 = 0, py1 = 0;
    ASSERT_TRUE(view->ClientToPage(corner.x(), corner.y(), pageIndex, px0, py0));
    ASSERT_TRUE(view->ClientToPage(to.x(), to.y(), pageIndex, px1, py1));
    const double f = std::min((600.0 + (px1 - px0)) / 600, (400.0 + (py1 - py0)) / 400);
    ASSERT_NEAR(f, 1.25, 0.05);
    const auto w = static_cast<std::int32_t>(std::lround(600 * f)), h = static_cast<std::int32_t>(std::lround(400 * f));
    const QPoint a = client(cx, cy), b = client(cx + w, cy + h);
    ASSERT_FALSE(frame.Empty());
    EXPECT_NEAR(frame.Left, a.x(), 2);
    EXPECT_NEAR(frame.Top, a.y(), 2);
    EXPECT_NEAR(frame.Right, b.x(), 2);
    EXPECT_NEAR(frame.Bottom, b.y(), 2);
    EXPECT_EQ(box.Width, 600);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(shown->Undo->UndoCount(), undos + 1);
    EXPECT_EQ(box.X, cx);
    EXPECT_EQ(box.Y, cy);
    EXPECT_EQ(box.Width, w);
    EXPECT_EQ(box.Height, h);
    orv->UndoBttnClick();
    EXPECT_EQ(SongBytes(*shown), before);
}

// Marked page objects dragged show their frames at the travel; Escape or
// the focus leaving ends the drag with nothing changed and no trace on the
// image.
TEST_F(PageMouse, AMoveDragShowsTheFramesAtTheTravelAndACancelLeavesNothing)
{
    open();
    const auto [cx, cy] = freeSpot(1200, 800);
    TFreeDrawMainObject& box = markedBox(cx, cy, 600, 400);
    const QImage marked = image();
    const auto before = SongBytes(*shown);
    const int undos = shown->Undo->UndoCount();
    for (const bool escape : {true, false}) {
        const QPoint from = client(cx + 300, cy + 200), to = client(cx + 300 + 500, cy + 200 + 300);
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from, Pause);
        ASSERT_EQ(view->ScreenWorkMode(), swm_MoveMode) << escape;
        leftMove((from + to) / 2);
        leftMove(to);
        const TBox frame = differing(marked, image());
        ASSERT_FALSE(frame.Empty()) << escape;
        EXPECT_NEAR(frame.Left, client(cx + 500, 0).x(), 2) << escape;
        EXPECT_NEAR(frame.Top, client(0, cy + 300).y(), 2) << escape;
        EXPECT_NEAR(frame.Right, client(cx + 1100, 0).x(), 2) << escape;
        EXPECT_NEAR(frame.Bottom, client(0, cy + 700).y(), 2) << escape;
        if (escape) {
            QTest::keyClick(view, Qt::Key_Escape);
        } else {
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(view, &out);
        }
        EXPECT_EQ(view->ScreenWorkMode(), swm_SelectMode) << escape;
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
        EXPECT_EQ(image(), marked) << escape;
        EXPECT_EQ(box.X, cx) << escape;
        EXPECT_EQ(shown->Undo->UndoCount(), undos) << escape;
        EXPECT_EQ(SongBytes(*shown), before) << escape;
    }
}

// A press held still on a marked page object: after the drag timer the
// cursor shows the move cursor before the pointer has moved.
TEST_F(PageMouse, APressHeldStillShowsTheMoveCursor)
{
    open();
    const auto [cx, cy] = freeSpot(1200, 800);
    (void)markedBox(cx, cy, 600, 400);
    view->setCursor(Qt::ArrowCursor);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, client(cx + 300, cy + 200), Pause);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    QTest::qWait(450);
    EXPECT_NE(view->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, client(cx + 300, cy + 200));
}

// A slur from the last note of the first system to the first note of the
// second: with the end note marked, the control points of the slur's part
// on the second system are its hot spots 13-16. A point dragged changes the
// shape kept at the end note as one record, undone exactly; Escape puts the
// point back without a record.
TEST_F(PageMouse, TheSecondBowOfASlurOverASystemBreakIsDraggedByItsControlPoints)
{
    open();
    const std::int32_t second = page().Lines[1]->StartTick;
    struct TNote {
        std::int32_t Tick;
        int Key;
    };
    TNote from{-1, -1}, to{-1, -1};
    for (const auto& e : melody().NoteList)
        for (const TMidiMsg& m : e->Messages)
            if (m.Status == 144 && m.Data2 > 0) {
                if (e->Tick < second)
                    from = TNote{e->Tick, m.Data1};
                else if (to.Tick < 0)
                    to = TNote{e->Tick, m.Data1};
            }
    ASSERT_GE(from.Tick, 0);
    ASSERT_GE(to.Tick, second);
    const int score = view->RegisterIndex();
    ASSERT_TRUE(view->MarkStoredNote(MelodyTrack, 0, from.Tick, from.Key, true));
    ASSERT_TRUE(view->MarkStoredNote(MelodyTrack, 0, to.Tick, to.Key, false));
    view->AddSlurToMarked(1);
    const auto endBow = [&]() -> const TBogenAttribut* {
        const TMidiMsg* on = melody().NoteList.FindNoteAt(to.Tick, to.Key).On.Msg;
        return on && on->Attributes ? dynamic_cast<const TBogenAttribut*>(on->Attributes->FindExactType(score, attr::BowEnd))
                                    : nullptr;
    };
    ASSERT_NE(endBow(), nullptr);
    view->RebuildAndPaint();
    ASSERT_TRUE(view->MarkStoredNote(MelodyTrack, 0, to.Tick, to.Key, true));
    settle();
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    const auto& entry = static_cast<const TMarkedNotenObj&>(*view->FMarkedList[0]);
    ASSERT_GE(entry.Infos.BowTick, 0);
    const plat::TPoint c = entry.Infos.Bow2Points[1];
    const std::int32_t y0 = endBow()->AnkerP1Y;
    const auto before = SongBytes(*shown);
    const int undos = shown->Undo->UndoCount();
    const QPoint a = client(c.X, c.Y), b = client(c.X, c.Y - 60);
    for (const bool escape : {true, false}) {
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, a, Pause);
        ASSERT_EQ(view->ScreenWorkMode(), swm_MoveMode) << escape;
        leftMove((a + b) / 2);
        leftMove(b);
        EXPECT_NE(endBow()->AnkerP1Y, y0) << escape;
        if (escape)
            QTest::keyClick(view, Qt::Key_Escape);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, b);
        if (escape) {
            EXPECT_EQ(endBow()->AnkerP1Y, y0);
            EXPECT_EQ(shown->Undo->UndoCount(), undos);
            EXPECT_EQ(SongBytes(*shown), before);
            ASSERT_TRUE(view->MarkStoredNote(MelodyTrack, 0, to.Tick, to.Key, true));
            settle();
        }
    }
    EXPECT_EQ(shown->Undo->UndoCount(), undos + 1);
    EXPECT_EQ(endBow()->AnkerP1Y, y0 - static_cast<std::int32_t>(std::lround(60 / view->FLineScale)));
    orv->UndoBttnClick();
    EXPECT_EQ(SongBytes(*shown), before);
}

// The right button's release: over a marked page object the object menu
// with stacking and properties; beside it with no bars selected no menu;
// over selected bars the bar menu offering to hide bars and to break the
// system there; over the marker of bars left out at the end the bar menu
// offering to show them.
TEST_F(PageMouse, TheRightButtonOpensTheMenuOfWhatLiesUnderIt)
{
    open();
    const auto [cx, cy] = freeSpot(1200, 800);
    (void)markedBox(cx, cy, 600, 400);
    QMenu* objects = menu("EigenschaftenPopup");
    QMenu* bars = menu("BarPopupMenu");
    ASSERT_TRUE(objects && bars);
    click(cx + 300, cy + 200, Qt::RightButton);
    ASSERT_TRUE(objects->isVisible());
    EXPECT_TRUE(enabled("NachvornMenu"));
    EXPECT_TRUE(enabled("EigenschaftenMenu"));
    objects->hide();
    click(cx + 900, cy + 200, Qt::RightButton);
    EXPECT_FALSE(objects->isVisible());
    EXPECT_FALSE(bars->isVisible());

    // Bar 2 of the first system selected; the click inside it.
    view->FMarkedList.UnmarkAll();
    const TPageLineObject& system = *page().Lines[0];
    const TBarInfoObject& bar = *(*system.Bars)[1];
    view->FSelectedBars.Add(std::make_unique<TSelBarObj>(0, plat::TRect{0, 0, 10, 10}, bar));
    view->FSelectedBars.FirstAnchor = view->FSelectedBars.SecondAnchor = 0;
    view->FScreenSubSelectMode = ssm_Bars;
    const std::int32_t inBar = (bar.Left + bar.Right) / 2;
    const std::int32_t staffY = system.Staffs[0]->Top + static_cast<std::int32_t>(std::lround(
                                                             system.Staffs[0]->FirstDist * view->FLineScale));
    click(inBar, staffY + 40, Qt::RightButton);
    ASSERT_TRUE(bars->isVisible());
    EXPECT_TRUE(enabled("Takteausblenden"));
    EXPECT_FALSE(enabled("Takteeinblenden"));
    EXPECT_TRUE(enabled("Linienumbrucheinfgen"));
    EXPECT_FALSE(enabled("Linienumbruchaufheben"));
    bars->hide();

    // Only six bars printed: the end marker of the last one.
    view->FSelectedBars.Clear();
    view->FScreenSubSelectMode = ssm_None;
    view->Layout()->Fields.SetSingleRange(0, 6);
    view->Layout()->Fields.Renumber();
    view->RebuildAndPaint();
    settle();
    const TPageLineObject& last = *page().Lines[page().Lines.Count() - 1];
    const TBarInfoObject& end = *(*last.Bars)[last.Bars->Count() - 1];
    const double sc = view->FLineScale;
    const TPageLineTrackObject& st = *last.Staffs[0];
    const std::int32_t yS = st.Top + static_cast<std::int32_t>(std::lround(st.FirstDist * sc));
    std::int32_t hidden = 0;
    int kind = 0;
    const std::int32_t mx = end.Right - static_cast<std::int32_t>(std::lround(15 * sc));
    const std::int32_t my = yS - static_cast<std::int32_t>(std::lround(20 * sc));
    ASSERT_TRUE(view->HiddenBarsMarkerAt(0, mx, hidden, kind, my));
    click(mx, my, Qt::RightButton);
    ASSERT_TRUE(bars->isVisible());
    EXPECT_TRUE(enabled("Takteeinblenden"));
    EXPECT_FALSE(enabled("Takteausblenden"));
    bars->hide();
}

// A chord name dragged one bar on: while the button is held its frame is
// drawn at the travel and the anchor line joins the grabbed name to the
// column it would land on; the release moves it to the next bar as one
// record, undone exactly.
TEST_F(PageMouse, ADraggedChordNameShowsItsFrameAndAnchorLineAndLandsABarOn)
{
    open();
    const plat::TRect r = markedChord();
    TPageLineObject& s = *page().Lines[0];
    const std::int32_t ax = s.Left + (r.Left + r.Right) / 2, ay = s.Top + (r.Top + r.Bottom) / 2;
    const std::int32_t step = (*s.Bars)[1]->Left - (*s.Bars)[0]->Left;
    const QPoint from = client(ax, ay), to = client(ax + step, ay);
    const auto before = SongBytes(*shown);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from, Pause);
    ASSERT_EQ(view->ScreenWorkMode(), swm_MoveMode);
    const QImage pressed = image();
    leftMove((from + to) / 2);
    leftMove(to);
    const QImage dragging = image();
    // The frame at the travel, and the anchor line reaching outside it.
    const QPoint fl = client(s.Left + r.Left + step, s.Top + r.Top), fr = client(s.Left + r.Right + step, s.Top + r.Bottom);
    const TBox all = differing(pressed, dragging);
    ASSERT_FALSE(all.Empty());
    EXPECT_LE(all.Left, fl.x() + 2);
    EXPECT_GE(all.Right, fr.x() - 2);
    int outside = 0;
    for (int y = 0; y < dragging.height(); ++y)
        for (int x = 0; x < dragging.width(); ++x)
            if (pressed.pixel(x, y) != dragging.pixel(x, y) &&
                (x < fl.x() - 3 || x > fr.x() + 3 || y < fl.y() - 3 || y > fr.y() + 3))
                ++outside;
    EXPECT_GT(outside, 0);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_EQ(shown->ChordList.Count(), 1);
    EXPECT_EQ(shown->ChordList[0]->Tick, shown->TaktArtList->BarToTick(2));
    orv->UndoBttnClick();
    EXPECT_EQ(SongBytes(*shown), before);
}

// A chord name carried off every staff: there is nowhere to drop it, so its
// frame leaves the image and a release there changes nothing; carried back
// onto the staff the drag goes on and drops it a bar on.
TEST_F(PageMouse, AChordNameCarriedOffEveryStaffShowsNoFrameAndIsNotDropped)
{
    open();
    const plat::TRect r = markedChord();
    TPageLineObject& s = *page().Lines[0];
    const std::int32_t ax = s.Left + (r.Left + r.Right) / 2, ay = s.Top + (r.Top + r.Bottom) / 2;
    const std::int32_t step = (*s.Bars)[1]->Left - (*s.Bars)[0]->Left;
    const auto [fx, fy] = freeSpot(400, 400);
    const QPoint from = client(ax, ay), to = client(ax + step, ay), off = client(fx + 200, fy + 200);
    const auto before = SongBytes(*shown);
    const int undos = shown->Undo->UndoCount();
    for (const bool back : {false, true}) {
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from, Pause);
        const QImage pressed = image();
        leftMove(to);
        ASSERT_NE(image(), pressed) << back;
        leftMove(off);
        EXPECT_EQ(image(), pressed) << back;
        if (back)
            leftMove(to);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, back ? to : off);
        EXPECT_EQ(shown->Undo->UndoCount(), undos + (back ? 1 : 0)) << back;
        ASSERT_EQ(shown->ChordList.Count(), 1);
        EXPECT_EQ(shown->ChordList[0]->Tick, shown->TaktArtList->BarToTick(back ? 2 : 1)) << back;
        if (!back) {
            EXPECT_EQ(SongBytes(*shown), before);
        }
    }
    orv->UndoBttnClick();
    EXPECT_EQ(SongBytes(*shown), before);
}

// At zoom 1 (a pixel a page unit): a marked chord name or note pressed and
// moved 15 units is still a click; at 16 units the drag begins, the chord's
// as a drop, the note's turning into a pitch drag.
TEST_F(PageMouse, ADragBeginsOnceThePointerLeavesItsSquare)
{
    open();
    const plat::TRect r = markedChord();
    const TPageLineObject& s = *page().Lines[0];
    const std::pair<std::int32_t, std::int32_t> chord{s.Left + (r.Left + r.Right) / 2, s.Top + (r.Top + r.Bottom) / 2};
    const auto note = firstNoteOfBarTwo();
    while (zoom() < 1 && view->FZoomIndex < view->FZoomMax)
        window->ZoomInStep();
    ASSERT_DOUBLE_EQ(zoom(), 1.0);
    const auto before = SongBytes(*shown);
    const struct {
        std::pair<std::int32_t, std::int32_t> At;
        QPoint Direction;
        std::uint8_t Code;
    } cases[] = {{chord, QPoint(1, 0), TScoreEditorBase::MarksMove}, {note, QPoint(0, -1), TScoreEditorBase::PitchMove}};
    constexpr int Square = 15;
    for (const auto& c : cases) {
        centreOn(c.At.first, c.At.second);
        click(c.At.first, c.At.second);
        ASSERT_EQ(view->FMarkedList.Count(), 1) << int(c.Code);
        const QPoint from = client(c.At.first, c.At.second);
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from, Pause);
        ASSERT_EQ(view->ScreenWorkMode(), swm_MoveMode) << int(c.Code);
        leftMove(from + c.Direction * Square);
        EXPECT_FALSE(view->FDragStarted) << int(c.Code);
        leftMove(from + c.Direction * (Square + 1));
        EXPECT_TRUE(view->FDragStarted) << int(c.Code);
        EXPECT_EQ(view->FSubMoveMode, c.Code);
        QTest::keyClick(view, Qt::Key_Escape);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, from + c.Direction * (Square + 1));
        EXPECT_EQ(SongBytes(*shown), before) << int(c.Code);
    }
}

// The picture and grip tools place their object where the page is clicked,
// one record each, marked alone and undone exactly; the grip takes the grip
// size used last, 20 before any; a missing picture file or an empty grip
// places nothing.
TEST_F(PageMouse, APictureOrAGripIsPlacedByAClickAndUndoneExactly)
{
    open();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string picture = (dir.path() + QStringLiteral("/bild.bmp")).toStdString();
    QImage bitmap(40, 30, QImage::Format_RGB32);
    bitmap.fill(Qt::darkGreen);
    ASSERT_TRUE(bitmap.save(QString::fromStdString(picture)));
    const auto [cx, cy] = freeSpot(600, 600);
    const struct {
        std::uint8_t Tool;
        std::string Text;
        std::uint8_t Kind;  // 0: nothing placed
    } cases[] = {{sum_GlobalGraficSymbole, picture, fdk::Picture},
                 {sum_GlobalGraficSymbole, picture + ".fehlt", 0},
                 {sum_GlobalChordSymbole, "Am\\x02x210", fdk::Guitar},
                 {sum_GlobalChordSymbole, "", 0}};
    for (const auto& c : cases) {
        const auto before = SongBytes(*shown);
        const int undos = shown->Undo->UndoCount(), count = page().FreeDraws.Count();
        view->SetWorkMode(swm_InsertMode);
        view->FScreenSubInsertMode = c.Tool;
        view->FToolText = c.Text;
        click(cx, cy);
        EXPECT_EQ(view->ScreenWorkMode(), swm_SelectMode) << c.Text;
        if (c.Kind == 0) {
            EXPECT_EQ(page().FreeDraws.Count(), count) << c.Text;
            EXPECT_EQ(shown->Undo->UndoCount(), undos) << c.Text;
            continue;
        }
        ASSERT_EQ(page().FreeDraws.Count(), count + 1) << c.Text;
        const TFreeDrawMainObject& o = *page().FreeDraws[count];
        EXPECT_EQ(o.Kind, c.Kind);
        EXPECT_NEAR(o.X, cx, 2 / zoom());
        EXPECT_NEAR(o.Y, cy, 2 / zoom());
        if (const auto* grip = dynamic_cast<const TFreeDrawGuitarObject*>(&o)) {
            EXPECT_EQ(grip->GripSize, TGlobalSymbol2::GripSizeDefault);
        }
        ASSERT_EQ(view->FMarkedList.Count(), 1);
        EXPECT_EQ(shown->Undo->UndoCount(), undos + 1);
        orv->UndoBttnClick();
        EXPECT_EQ(SongBytes(*shown), before) << c.Text;
        EXPECT_EQ(page().FreeDraws.Count(), count);
    }
}

// A pitch drag of a marked note cancelled by Escape: the notes it previewed
// leave the part and the page shows the note as before the press.
TEST_F(PageMouse, EscapeDuringAPitchDragLeavesTheNotesAsTheyWere)
{
    open();
    const auto [nx, ny] = firstNoteOfBarTwo();
    const QPoint from = client(nx, ny);
    click(nx, ny);
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    const QPoint to = from - QPoint(0, 30);
    const QImage marked = image();
    const auto before = SongBytes(*shown);
    const int undos = shown->Undo->UndoCount();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from, Pause);
    leftMove(from - QPoint(0, 10));
    leftMove(to);
    ASSERT_EQ(view->ScreenWorkMode(), swm_MoveMode);
    EXPECT_NE(SongBytes(*shown), before);
    QTest::keyClick(view, Qt::Key_Escape);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(SongBytes(*shown), before);
    EXPECT_EQ(shown->Undo->UndoCount(), undos);
    EXPECT_EQ(image(), marked);
}

// A track text placed with a preset on the upper staff and marked: the
// right button on it opens the object menu with properties and without
// stacking; properties edit it in the free text dialog as one record,
// undone exactly.
TEST_F(PageMouse, ATrackTextsPropertiesOpenFromTheRightButtonMenu)
{
    open();
    TPageLineObject& s = *page().Lines[0];
    const TBarInfoObject& bar = *(*s.Bars)[0];
    const TPageLineTrackObject& st = *s.Staffs[0];
    const std::int32_t x = bar.Left + (bar.Right - bar.Left) / 2;
    const std::int32_t y = st.Top + static_cast<std::int32_t>((st.FirstDist - 20) * view->FLineScale);
    TFreeTextObject preset("Tempo");
    preset.Text = "rit.";
    view->SelectFreeTextPreset(&preset);
    const int undos = shown->Undo->UndoCount();
    click(x, y);
    ASSERT_EQ(shown->Undo->UndoCount(), undos + 1);
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    ASSERT_EQ(view->FMarkedList[0]->Kind, mk::TrackText);
    view->SetWorkMode(swm_SelectMode);
    const auto before = SongBytes(*shown);
    plat::TRect r;
    ASSERT_TRUE(view->FMarkedList[0]->GetBounds(r));
    click((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, Qt::RightButton);
    QMenu* objects = menu("EigenschaftenPopup");
    ASSERT_TRUE(objects->isVisible());
    EXPECT_TRUE(enabled("EigenschaftenMenu"));
    EXPECT_FALSE(enabled("NachvornMenu"));
    objects->hide();
    modal_steps::WhenModal<TGlobalSymbDlg>([](TGlobalSymbDlg& d) {
        d.OutText->setPlainText(QStringLiteral("a tempo"));
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    });
    window->findChild<QAction*>(QStringLiteral("EigenschaftenMenu"))->trigger();
    EXPECT_EQ(shown->Undo->UndoCount(), undos + 2);
    const auto* text = dynamic_cast<const TStrCounter*>(static_cast<TMarkedStringObj*>(view->FMarkedList[0])->Infos.Target);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text, "a tempo");
    orv->UndoBttnClick();
    EXPECT_EQ(SongBytes(*shown), before);
}

} // namespace test_page_mouse
} // namespace
