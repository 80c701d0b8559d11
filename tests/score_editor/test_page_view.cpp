// The page view: line and page breaking, zoom and scroll, the play
// position mark, the geometry of the page plane and what a frame collects.

// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "tests/render/score_view_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QImage>
#include <QTest>

#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_GraficCollection.h"
#include "editing/u_SongPanes.h"
#include "score_editor/K_ScoreEditor.h"
#include "score_editor/u_ScoreFindTool.h"

namespace {
namespace test_page_view {

struct PageViewTest : ::testing::Test {
    // bars of quarters on track 2 and a second staff on track 3.
    void fill(int bars)
    {
        viewtest::barsOfQuarters(song, bars, 60);
        TPart& low = song.part(3, 1, bars);
        for (int b = 1; b <= bars; ++b)
            viewtest::Song::note(low, song.bar(b), song.bar(b) + 370, 48);
        song.layout().Fields.SetSingleRange(0, bars);
    }
    void open(int w = 700, int h = 900)
    {
        view = std::make_unique<TScoreEditor>(nullptr, 4960, 7016);
        view->resize(w, h);
        view->SetSong(&song.s, 0, nullptr);
        view->FZoomTable = {0.1, 0.12, 0.14, 0.2, 0.3, 0.4, 0.5, 0.6, 0.8, 1.0, 1.2};
        view->ApplyLayout(1);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    [[nodiscard]] QImage painted() const
    {
        view->repaint();
        return view->backingImage().convertToFormat(QImage::Format_RGB32);
    }
    [[nodiscard]] TScoreData& layout() { return song.layout(); }

    viewtest::Song song;
    std::unique_ptr<TScoreEditor> view;
};

TEST_F(PageViewTest, AStoredZoomIndexOutsideTheTableOpensAtItsNearestEntry)
{
    fill(4);
    for (auto [stored, expected] : {std::pair{15, 10}, {-3, 0}, {4, 4}}) {
        layout().Zoom = stored;
        open();
        EXPECT_EQ(view->FZoomIndex, expected) << stored;
        // The stored value changes only when the view saves its state.
        EXPECT_EQ(layout().Zoom, stored);
        EXPECT_DOUBLE_EQ(view->FZoomTable[static_cast<std::size_t>(view->FZoomIndex)], view->FZoomTable.at(expected));
        view->SaveViewState();
        EXPECT_EQ(layout().Zoom, expected);
    }
}

TEST_F(PageViewTest, ZoomStepsStopAtTheEndsOfTheTable)
{
    fill(4);
    open();
    for (int i = 0; i < 14; ++i)
        view->ZoomInStep();
    EXPECT_EQ(view->FZoomIndex, 10);
    EXPECT_DOUBLE_EQ(view->ViewZoom(), 1.2);
    EXPECT_EQ(layout().Zoom, 10);
    for (int i = 0; i < 14; ++i)
        view->ZoomOutStep();
    EXPECT_EQ(view->FZoomIndex, 0);
    EXPECT_DOUBLE_EQ(view->ViewZoom(), 0.1);
}

TEST_F(PageViewTest, CtrlWheelZoomsByTheFactorAndRefusesBelowTheLowerBound)
{
    fill(4);
    open();
    view->FZoomFactor = 0.31;
    view->DoMouseWheel(keyshift::Ctrl, -120, 0, 0);
    EXPECT_NEAR(view->FZoomFactor, 0.25, 1e-12);
    EXPECT_NEAR(view->ViewZoom(), view->FitZoom() * 0.25, 1e-12);
    EXPECT_NEAR(layout().ZoomFactor, 0.25, 1e-12);
    view->DoMouseWheel(keyshift::Ctrl, -120, 0, 0);
    EXPECT_NEAR(view->FZoomFactor, 0.25, 1e-12);
    // Steps of 120: 0.06 below 0.5, 0.12 up to 2, 0.2 above.
    for (auto [from, to] : {std::pair{0.4, 0.46}, {1.0, 1.12}, {3.0, 3.2}}) {
        view->FZoomFactor = from;
        view->DoMouseWheel(keyshift::Ctrl, 120, 0, 0);
        EXPECT_NEAR(view->FZoomFactor, to, 1e-12);
    }
    // Alt alone does nothing.
    view->FZoomFactor = 1.0;
    view->DoMouseWheel(keyshift::Alt, 120, 0, 0);
    EXPECT_DOUBLE_EQ(view->FZoomFactor, 1.0);
}

TEST_F(PageViewTest, GeometryFollowsThePlaneFormulas)
{
    fill(150);
    open(600, 800);
    ASSERT_GE(view->PageCount(), 2);
    view->SetScrollX(137);
    view->SetScrollY(55);
    const double z = view->ViewZoom();
    int x = 0, y = 0;
    ASSERT_TRUE(view->GetPageScreenOrigin(1, x, y));
    EXPECT_EQ(x, 300 + 4 - 137 + static_cast<int>(std::nearbyint((4960 * z + 4) * 1)));
    EXPECT_EQ(y, 400 + 4 - 55);
    EXPECT_FALSE(view->GetPageScreenOrigin(view->PageCount(), x, y));
    view->GetPageScreenOriginOrBase(-1, x, y);
    EXPECT_EQ(x, 300 + 4 - 137);
    ASSERT_TRUE(view->GetPageScrollOrigin(1, x, y));
    EXPECT_EQ(x, 300 + 4 - static_cast<int>(std::nearbyint(4960 * z + 4)));
    EXPECT_EQ(y, 4 - 400);
    std::int32_t px = 0, py = 0;
    view->GetPageOrigin(1, px, py);
    EXPECT_EQ(px, static_cast<int>(std::nearbyint((4 / z + 4960) * 1 + 4 / z)));
    EXPECT_EQ(py, static_cast<int>(std::nearbyint(4 / z)));
    view->GetPageOrigin(99, px, py);
    EXPECT_EQ(px, py);
    EXPECT_EQ(view->GetViewOriginX(), 300 - 137);
    EXPECT_EQ(view->GetViewOriginY(), 400 - 55);
    int w = 0, h = 0;
    view->GetPlaneExtent(w, h);
    const int n = view->PageCount();
    EXPECT_EQ(w, static_cast<int>(std::nearbyint(n * 4960 * z)) + 4 * (n + 1));
    EXPECT_EQ(h, static_cast<int>(std::nearbyint(7016 * z)) + 4);
}

TEST_F(PageViewTest, PagesTakeEveryPrintedBarOnceInOrder)
{
    fill(150);
    open();
    const int n = view->PageCount();
    ASSERT_GE(n, 2);
    std::int32_t next = 1;
    for (int p = 0; p < n; ++p) {
        const TPageObject& page = *layout().Pages[p];
        ASSERT_GT(page.Lines.Count(), 0) << p;
        EXPECT_EQ(page.FirstBar, next);
        for (const auto& s : page.Lines) {
            EXPECT_EQ(s->FirstBar, next);
            // The systems stay above the footer.
            EXPECT_LE(s->Top, 7016 - layout().BM - layout().PrintSection->FoodHigh);
            next += s->BarCount();
        }
        EXPECT_EQ(page.LastBar, next - 1);
    }
    EXPECT_EQ(next, 151);
    // The first page starts below the first-page header, the next ones
    // below theirs.
    EXPECT_EQ(layout().Pages[0]->Lines[0]->Top, layout().TM + layout().PrintSection->FirstHH);
    EXPECT_EQ(layout().Pages[1]->Lines[0]->Top, layout().TM + layout().PrintSection->NextHH);
}

TEST_F(PageViewTest, FirstEmptyLeavesTheCoverBlankAndGivesPageTwoTheFirstPageHeader)
{
    fill(8);
    layout().PrintSection->FirstEmpty = true;
    // The first page's staff names make its indent.
    layout().PrintSection->TFirstPage = true;
    layout().PrintTracks()[0]->TrackTitle = "Klavier";
    open();
    ASSERT_GT(layout().PrintSection->xFirstS, 0);
    ASSERT_GE(view->PageCount(), 2);
    EXPECT_EQ(layout().Pages[0]->Lines.Count(), 0);
    const TPageLineObject& first = *layout().Pages[1]->Lines[0];
    EXPECT_EQ(first.FirstBar, 1);
    EXPECT_EQ(first.Top, layout().TM + layout().PrintSection->FirstHH);
    EXPECT_EQ(first.Left, layout().PrintSection->xFirstS + layout().LM);
}

TEST_F(PageViewTest, APageBreakAfterTheSecondSystemEndsThePage)
{
    fill(40);
    open();
    const TPageObject& page = *layout().Pages[0];
    ASSERT_GE(page.Lines.Count(), 4);
    // The bar where the third system begins.
    const std::int32_t third = page.Lines[2]->FirstBar;
    (void)layout().GlobalGrafics.InsertSymbol(song.bar(third), 0, 0, 242, 0, 0, 0, 0, nullptr);
    view->ApplyLayout(1);
    EXPECT_EQ(layout().Pages[0]->Lines.Count(), 2);
    EXPECT_EQ(layout().Pages[1]->Lines[0]->FirstBar, third);
}

// After the first system of a page a page break where the next system
// begins does not end the page; the system after it stays off the page
// when the break stands where the bar before it begins (one bar a system).
TEST_F(PageViewTest, APageBreakAfterTheFirstSystemKeepsOnlyTheSystemAfterItOff)
{
    fill(40);
    layout().PrintSection->FreeLDiv = false;
    layout().PrintSection->BarsPLine = 1;
    (void)layout().GlobalGrafics.InsertSymbol(song.bar(2), 0, 0, 242, 0, 0, 0, 0, nullptr);
    open();
    ASSERT_GE(view->PageCount(), 2);
    ASSERT_EQ(layout().Pages[0]->Lines.Count(), 2);
    EXPECT_EQ(layout().Pages[0]->Lines[1]->FirstBar, 2);
    EXPECT_EQ(layout().Pages[1]->Lines[0]->FirstBar, 3);
}

TEST_F(PageViewTest, MirroredMarginsSwapBySide)
{
    fill(150);
    layout().LM = 400;
    layout().RM = 100;
    for (auto [mode, leftOnFirst, leftOnSecond] :
         {std::tuple{0, 400, 100}, std::tuple{1, 400, 400}, std::tuple{2, 100, 400}}) {
        layout().Layout = static_cast<std::uint8_t>(mode);
        open();
        ASSERT_GE(view->PageCount(), 2);
        EXPECT_EQ(layout().Pages[0]->Lines[0]->Left, leftOnFirst) << mode;
        EXPECT_EQ(layout().Pages[1]->Lines[0]->Left, leftOnSecond) << mode;
    }
}

TEST_F(PageViewTest, ALayoutWithoutPrintTracksHasOneEmptyPage)
{
    fill(2);
    layout().PrintTracks().ClearAndFree();
    open();
    EXPECT_EQ(view->PageCount(), 1);
    // A system would be one staff of the defaults high.
    EXPECT_EQ(layout().SystemHeight,
              static_cast<std::int32_t>(TPrintTrackObject().TrackH * layout().PrintSection->NotSize));
    const QImage img = painted();
    // The paper is shown.
    int x = 0, y = 0;
    ASSERT_TRUE(view->GetPageScreenOrigin(0, x, y));
    EXPECT_EQ(img.pixel(x + 20, y + 20) & 0xFFFFFF, 0xFFFCF7u);
}

TEST_F(PageViewTest, ShowTickOnNoPageChangesNothingAndTheMarkErasesItself)
{
    fill(8);
    open();
    const QImage before = painted();
    view->ShowTick(song.bar(200));
    EXPECT_EQ(view->PlayMark().Page, -1);
    EXPECT_EQ(view->backingImage().convertToFormat(QImage::Format_RGB32), before);

    view->ShowTick(song.bar(2) + 48);
    const TScoreEditor::TPlayMark mark = view->PlayMark();
    ASSERT_EQ(mark.Page, 0);
    const QImage withMark = view->backingImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_NE(withMark, before);
    // Drawing the mark again erases it exactly.
    view->DrawPlayCursor(mark);
    EXPECT_EQ(view->backingImage().convertToFormat(QImage::Format_RGB32), before);
    view->DrawPlayCursor(mark);
    EXPECT_EQ(view->backingImage().convertToFormat(QImage::Format_RGB32), withMark);
    // The next tick moves the mark without a repaint.
    view->ShowTick(song.bar(3));
    EXPECT_GT(view->PlayMark().X, mark.X);
}

TEST_F(PageViewTest, AFrameOverASystemCollectsItsNotesOnce)
{
    // A note held over the bar line: two tied pieces, one entry.
    TPart& p = song.part(2, 1, 2);
    viewtest::Song::note(p, 192, song.bar(2) + 180, 72);
    viewtest::Song::note(p, song.bar(2) + 288, song.bar(2) + 370, 60);
    layout().Fields.SetSingleRange(0, 2);
    open();
    const TPageLineObject& s = *layout().Pages[0]->Lines[0];
    TSymbolObjectList found;
    TStateCanvas canvas(1, 96, nullptr);
    const int n = CollectLineObjects(canvas, song.s, layout(), s, true, 0, s.Left, s.Top, s.Right + 10000,
                                     s.Bottom, layout().PrintSection->NotSize, found);
    ASSERT_GT(n, 0);
    int held = 0;
    for (const auto& e : found) {
        EXPECT_EQ(e->Kind, ssm_Noten);
        if (e->Infos.Note->Key == 72) {
            ++held;
            ASSERT_TRUE(e->Infos.TiedNotes);
            EXPECT_EQ(e->Infos.TiedNotes->size(), 1u);
        }
    }
    EXPECT_EQ(held, 1);
    // A frame far below the system finds nothing.
    TSymbolObjectList none;
    EXPECT_EQ(CollectLineObjects(canvas, song.s, layout(), s, true, 0, s.Left, s.Bottom + 2000, s.Right,
                                 s.Bottom + 2400, 2.0, none),
              0);
}

} // namespace test_page_view
} // namespace
