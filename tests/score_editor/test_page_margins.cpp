// Margin mode of the page view, driven with the pointer as a user drags:
// the handles of the page's margins and header and footer lines are hit
// and hinted in millimetres, a staff's distance marks in pixels, a drag
// sets the value within its limits as one record whose undo gives the song
// back byte for byte, and the system buttons take or add a bar and lock a
// system's bar count. The line margins move one system's edges, a bar's
// width and one system's staff distances.

// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "tests/render/score_view_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include <QTest>

#include "editing/u_do_ScoreAction.h"
#include "layout/u_LineInfo.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "score_editor/K_ScoreEditor.h"
#include "model/u_GraficCharCounter.h"
#include "song/u_Undo.h"
#include "tests/editing/part_global_test_util.h"
#include "tests/score_editor/editor_test_view.h"
#include "tests/score_editor/page_view_steps.h"

namespace {
namespace test_page_margins {

constexpr int Bars = 24;
constexpr double Zoom = 0.3;
constexpr int Pause = 600;
constexpr std::int32_t PageW = 4960, PageH = 7016;

struct PageMargins : ::testing::Test {
    void SetUp() override
    {
        partglobal::registerAppliers();
        RegisterScoreUndoAppliers();
        TPart& high = song.part(2, 1, Bars);
        for (int b = 1; b <= Bars; ++b)
            song.quarters(high, b, 4, 72);
        song.layout().Fields.SetSingleRange(0, Bars);
        pageviewtest::openPageView(view, song.s, song.layout(), host, Zoom);
        if (HasFatalFailure())
            return;
        view->SetMarginMode(smm_GlobalMargin, true);
        // Painting the handles stores nothing in the song.
        (void)view->grab();
        ASSERT_GT(page().Lines.Count(), 1);
    }
    [[nodiscard]] TScoreData& layout() { return song.layout(); }
    [[nodiscard]] TPrintSectionData& section() { return *layout().PrintSection; }
    [[nodiscard]] TPageObject& page() { return *layout().Pages[0]; }
    [[nodiscard]] QPoint client(std::int32_t px, std::int32_t py) const
    {
        int x0 = 0, y0 = 0;
        EXPECT_TRUE(view->GetPageScreenOrigin(0, x0, y0));
        return {x0 + static_cast<int>(std::lround(px * Zoom)), y0 + static_cast<int>(std::lround(py * Zoom))};
    }
    // Press at the page point, a move by the travel, the release; the hint
    // shown after the press.
    std::string drag(std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy)
    {
        QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, client(x, y), Pause);
        const std::string hint = view->MarginHint();
        pageviewtest::sendLeftMove(*view, client(x + dx, y + dy), Qt::NoModifier);
        QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, client(x + dx, y + dy));
        return hint;
    }
    void click(std::int32_t x, std::int32_t y)
    {
        QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, client(x, y), Pause);
    }

    viewtest::Song song;
    editortest::TRecordingHost host;
    std::unique_ptr<TScoreEditor> view;
};

TEST_F(PageMargins, EachHandleIsHitNearItsLineAndSnappedOntoIt)
{
    TScoreData& l = layout();
    const std::int32_t header = l.TM + section().FirstHH;
    const std::int32_t footer = PageH - l.BM - section().FoodHigh;
    struct TCase {
        std::int32_t X, Y;
        int Code;
        std::int32_t SnapX, SnapY;
    };
    const TCase cases[] = {{2000, l.TM + 3, 1, 2000, l.TM},
                           {2000, header - 4, 5, 2000, header},
                           {2000, PageH - l.BM + 2, 2, 2000, PageH - l.BM},
                           {2000, footer + 1, 7, 2000, footer},
                           {l.LM - 5, 3000, 3, l.LM, 3000},
                           {PageW - l.RM + 4, 3000, 4, PageW - l.RM, 3000},
                           {2000, 3000, 0, 2000, 3000}};
    for (const TCase& c : cases) {
        std::int32_t x = c.X, y = c.Y;
        EXPECT_EQ(view->HitTestGlobalMargins(x, y), c.Code) << c.X << "," << c.Y;
        EXPECT_EQ(x, c.SnapX);
        EXPECT_EQ(y, c.SnapY);
    }
}

TEST_F(PageMargins, HoveringAHandleShowsTheCursorOfItsDirection)
{
    struct TCase {
        std::int32_t X, Y;
        Qt::CursorShape Shape;
    };
    // The left margin of the first page (punch holes on the left), its top
    // margin, and the music between them.
    const TCase cases[] = {{page().LeftMargin, 3000, Qt::SizeHorCursor},
                           {2000, layout().TM, Qt::SizeVerCursor},
                           {2000, 3000, Qt::ArrowCursor}};
    for (const TCase& c : cases) {
        QTest::mouseMove(view.get(), client(c.X, c.Y));
        EXPECT_EQ(view->cursor().shape(), c.Shape) << c.X << "," << c.Y;
    }
}

TEST_F(PageMargins, ADraggedHandleIsHintedInMillimetresAndSetWithinItsLimitsAsOneExactRecord)
{
    TScoreData& l = layout();
    TPrintSectionData& ps = section();
    const std::int32_t header = l.TM + ps.FirstHH;
    const std::int32_t footer = PageH - l.BM - ps.FoodHigh;
    // The page's own margins: the layout's plus what the page geometry adds.
    const std::int32_t left = page().LeftMargin, right = PageW - page().RightMargin;
    struct TCase {
        const char* Name;
        std::int32_t X, Y, DX, DY;
        std::int32_t Hint;   // page units shown in mm
        std::int32_t* Value;
        std::int32_t Expected;   // -1: the value plus the travel the handle moves it by
        std::int32_t Travel;
    };
    const TCase cases[] = {
        {"top margin down", 2000, l.TM + 2, 0, 100, l.TM, &l.TM, -1, 100},
        {"header line up", 2000, header, 0, -200, ps.FirstHH, &ps.FirstHH, -1, -200},
        {"bottom margin up", 2000, PageH - l.BM, 0, -60, l.BM, &l.BM, -1, 60},
        {"footer never below 40", 2000, footer, 0, 400, ps.FoodHigh, &ps.FoodHigh, 40, 0},
        {"inner margin right", left, 3000, 120, 0, left, &l.LM, -1, 120},
        {"outer margin left", right, 3000, -80, 0, PageW - right, &l.RM, -1, 80},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto before = partglobal::songForms(song.s);
        const std::int32_t old = *c.Value;
        char hint[32];
        std::snprintf(hint, sizeof hint, "%.1fmm", c.Hint / 23.62204724);
        EXPECT_EQ(drag(c.X, c.Y, c.DX, c.DY), hint);
        EXPECT_TRUE(view->MarginHint().empty());
        // The pointer moves in whole pixels: a page unit or two either way.
        if (c.Expected >= 0)
            EXPECT_EQ(*c.Value, c.Expected);
        else
            EXPECT_NEAR(*c.Value, old + c.Travel, 4);
        partglobal::expectExactUndoRedo(song.s, before, pageviewtest::takeOnlyRecord(host));
        partglobal::undo(song.s);
        view->ApplyLayout(1);
        (void)view->grab();
    }
}

TEST_F(PageMargins, ATopMarginPastAThirdADragEndingOnAnotherPageOrAClickChangesNothing)
{
    const auto before = partglobal::songForms(song.s);
    const std::int32_t tm = layout().TM;
    (void)drag(2000, tm, 0, PageH / 3);
    EXPECT_EQ(layout().TM, tm);
    // Released off the page of the press.
    (void)drag(2000, tm, -2500, 200);
    EXPECT_EQ(layout().TM, tm);
    // A click on a handle drags nothing.
    click(2000, tm);
    click(2000, PageH - layout().BM);
    EXPECT_TRUE(host.Records.empty());
    EXPECT_TRUE(partglobal::songForms(song.s) == before);
}

TEST_F(PageMargins, SystemButtonsTakeAndAddBarsAndALockedSystemIgnoresThem)
{
    // The systems are laid out anew after each button.
    const auto s = [&]() -> const TPageLineObject& { return *page().Lines[0]; };
    const std::int32_t x = PageW - page().RightMargin + 10;
    const auto buttonY = [&](int row) {
        const TPageLineTrackObject& staff = *s().Staffs[0];
        return s().Top + static_cast<std::int32_t>(std::trunc(view->FLineScale * (staff.Offset + staff.FirstDist))) +
               static_cast<std::int32_t>(std::lround((row * 18 + 6) / Zoom));
    };
    // The button under the pointer shows pressed, and released again when
    // the pointer leaves it.
    view->SetScrollX(view->width() / 2 + 700);
    ASSERT_TRUE(view->rect().contains(client(x, buttonY(2))));
    const auto face = [&](int row) {
        return view->grab().toImage().pixelColor(client(x, buttonY(row))).rgb() & 0xFFFFFF;
    };
    const QRgb released = face(0);
    QTest::mouseMove(view.get(), client(x, buttonY(0)));
    EXPECT_NE(face(0), released);
    EXPECT_EQ(face(2), released);
    QTest::mouseMove(view.get(), client(x - 300, buttonY(0)));
    EXPECT_EQ(face(0), released);
    const std::int32_t bars = s().BarCount();
    // The buttons are drawn without storing a layout for the system; the
    // first press stores it in its record.
    EXPECT_EQ(layout().LineInfos.Count(), 0);
    const auto info = [&] { return layout().LineInfos[0]; };
    // Minus: one bar fewer in the first system.
    auto before = partglobal::songForms(song.s);
    click(x, buttonY(0));
    ASSERT_EQ(layout().LineInfos.Count(), 1);
    EXPECT_EQ(info()->BarDif, -1);
    EXPECT_EQ(page().Lines[0]->BarCount(), bars - 1);
    partglobal::expectExactUndoRedo(song.s, before, pageviewtest::takeOnlyRecord(host));
    // Lock: the count held.
    click(x + static_cast<std::int32_t>(30 / Zoom), buttonY(1));
    const std::int32_t locked = info()->Locked;
    EXPECT_EQ(locked, page().Lines[0]->BarCount());
    ASSERT_EQ(host.Records.size(), 1u);
    host.Records.clear();
    // Locked: minus and plus hand up nothing.
    click(x, buttonY(0));
    click(x, buttonY(2));
    EXPECT_TRUE(host.Records.empty());
    EXPECT_EQ(info()->Locked, locked);
    // The lock button unlocks.
    before = partglobal::songForms(song.s);
    click(x + static_cast<std::int32_t>(30 / Zoom), buttonY(1));
    EXPECT_EQ(info()->Locked, 0);
    partglobal::expectExactUndoRedo(song.s, before, pageviewtest::takeOnlyRecord(host));
}

// The page y of a staff's first line (code 9) and of its next staff (11).
std::int32_t firstLineY(const TPageLineObject& s, double scale)
{
    const TPageLineTrackObject& staff = *s.Staffs[0];
    return s.Top + static_cast<std::int32_t>(std::trunc(scale * staff.Offset)) +
           static_cast<std::int32_t>(std::trunc(scale * staff.FirstDist));
}

TEST_F(PageMargins, AStaffDistanceMarkIsHintedInPixelsAndSetWithinItsLimitsAsOneExactRecord)
{
    TPrintTrackObject& track = *layout().PrintTracks()[0];
    const double scale = view->FLineScale;
    const TPageLineObject& second = *page().Lines[1];
    const std::int32_t y9 = firstLineY(second, scale);
    const std::int32_t y11 =
        y9 + static_cast<std::int32_t>(std::trunc(scale * second.Staffs[0]->NextDist));
    std::int32_t x = 2000, y = y9;
    ASSERT_EQ(view->HitTestGlobalMargins(x, y), 9);
    y = y11;
    ASSERT_EQ(view->HitTestGlobalMargins(x, y), 11);
    struct TCase {
        const char* Name;
        std::int32_t Y, DY;
        std::int32_t TPrintTrackObject::*Value;
        std::int32_t Expected;   // -1: the value less half the travel
    };
    const TCase cases[] = {
        {"first line up", y9, -60, &TPrintTrackObject::yFirst, -1},
        {"first line never below 20", y9, -1000, &TPrintTrackObject::yFirst, 20},
        {"next staff down", y11, 80, &TPrintTrackObject::yNext, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto before = partglobal::songForms(song.s);
        const std::int32_t old = track.*c.Value;
        EXPECT_EQ(drag(2000, c.Y, 0, c.DY), std::to_string(old) + "px");
        if (c.Expected >= 0)
            EXPECT_EQ(track.*c.Value, c.Expected);
        else
            EXPECT_NEAR(track.*c.Value, old + (c.Value == &TPrintTrackObject::yFirst ? -1 : 1) * std::abs(c.DY) / scale,
                        2);
        partglobal::expectExactUndoRedo(song.s, before, pageviewtest::takeOnlyRecord(host));
        partglobal::undo(song.s);
        view->ApplyLayout(1);
        (void)view->grab();
    }
}

// On a grand staff that shows chords and lyrics every distance mark is a
// handle: the chord line moves against the pointer and never above the
// staff's top, the second staff and the text line keep their limits.
TEST_F(PageMargins, TheGrandStaffsChordSecondStaffAndTextMarksKeepTheirLimits)
{
    TPrintTrackObject& track = *layout().PrintTracks()[0];
    track.KeyType = 1;
    track.Chords = true;
    track.Lyrics = true;
    view->ApplyLayout(1);
    (void)view->grab();
    const double scale = view->FLineScale;
    const TPageLineObject& system = *page().Lines[1];
    const TPageLineTrackObject& staff = *system.Staffs[0];
    const std::int32_t base = system.Top + static_cast<std::int32_t>(std::trunc(scale * staff.Offset));
    const auto at = [&](std::int32_t d) { return base + static_cast<std::int32_t>(std::trunc(scale * d)); };
    const std::int32_t first = at(staff.FirstDist);
    struct TCase {
        int Code;
        std::int32_t Y, DY;
        std::int32_t TPrintTrackObject::*Value;
        std::int32_t Expected;
    };
    const TCase cases[] = {
        {12, at(staff.FirstDist - staff.ChordDist), -1000, &TPrintTrackObject::yChord, track.yFirst},
        {10, first + static_cast<std::int32_t>(std::trunc(scale * staff.SecondDist)), -1000, &TPrintTrackObject::ySec,
         120},
        {13, at(staff.FirstDist + staff.SecondDist + staff.TextDist), 2000, &TPrintTrackObject::yText, 300},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Code);
        std::int32_t x = 2000, y = c.Y;
        ASSERT_EQ(view->HitTestGlobalMargins(x, y), c.Code);
        const auto before = partglobal::songForms(song.s);
        EXPECT_EQ(drag(2000, c.Y, 0, c.DY), std::to_string(track.*c.Value) + "px");
        EXPECT_EQ(track.*c.Value, c.Expected);
        partglobal::expectExactUndoRedo(song.s, before, pageviewtest::takeOnlyRecord(host));
        partglobal::undo(song.s);
        view->ApplyLayout(1);
        (void)view->grab();
    }
}

// The distance between systems: the travel added, a negative distance
// taken as 20, at most 1000.
TEST_F(PageMargins, TheSystemDistanceTakesTheTravelWithinItsLimits)
{
    const std::int32_t old = section().yToNextSys;
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {-100, old + 100}, {old + 1, 20}, {-2000, 1000}};
    for (const auto& [a, expected] : cases) {
        const auto before = partglobal::songForms(song.s);
        view->ApplyGlobalMargin(8, a, 0, 0);
        EXPECT_EQ(section().yToNextSys, expected) << a;
        partglobal::expectExactUndoRedo(song.s, before, pageviewtest::takeOnlyRecord(host));
        partglobal::undo(song.s);
        ASSERT_EQ(section().yToNextSys, old);
    }
}

// A dragged handle draws an inverting line across the view at the pointer.
TEST_F(PageMargins, TheDraggedHandleIsAnInvertedLineAcrossTheView)
{
    const std::int32_t y = firstLineY(*page().Lines[1], view->FLineScale);
    const QPoint at = client(2000, y + 60);
    const QImage plain = view->grab().toImage();
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, client(2000, y), Pause);
    pageviewtest::sendLeftMove(*view, at, Qt::NoModifier);
    const QImage dragged = view->grab().toImage();
    for (const int sx : {5, at.x(), view->width() - 5}) {
        const QRgb a = plain.pixel(sx, at.y()), b = dragged.pixel(sx, at.y());
        EXPECT_EQ(qRed(b), 255 - qRed(a)) << sx;
        EXPECT_EQ(qGreen(b), 255 - qGreen(a)) << sx;
    }
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(view->grab().toImage().pixel(5, at.y()), plain.pixel(5, at.y()));
}

// Line margins: the handles of one system move its edges, one bar's width
// and one staff's distances in that system only, each as one exact record.
TEST_F(PageMargins, LineMarginsMoveOneSystemsEdgesBarWidthAndStaffDistances)
{
    view->SetMarginMode(smm_LineMargin, true);
    (void)view->grab();
    const double scale = view->FLineScale;
    const TPageLineObject& s = *page().Lines[1];
    ASSERT_GT(s.BarCount(), 2);
    const TBarInfoObject& bar = *(*s.Bars)[0];
    const std::int32_t barTick = bar.StartTick;
    const std::int32_t y = firstLineY(s, scale);
    const std::int32_t mid = (bar.Left + bar.Right) / 2;
    const std::int32_t left = bar.Left, right = (*s.Bars)[s.BarCount() - 1]->Right, edge = bar.Right;
    // Edges are hovered left-right, the staff's marks up-down.
    QTest::mouseMove(view.get(), client(edge, y + 20));
    EXPECT_EQ(view->cursor().shape(), Qt::SizeHorCursor);
    QTest::mouseMove(view.get(), client(mid, y));
    EXPECT_EQ(view->cursor().shape(), Qt::SizeVerCursor);
    const auto info = [&] { return layout().LineInfos[1]; };
    const auto barWidth = [&]() -> std::int32_t {
        for (const auto& e : layout().GlobalGrafics)
            if (e->Tick == barTick && e->Char == 137)
                return e->xDelta;
        return 0;
    };
    struct TCase {
        const char* Name;
        std::int32_t X, DX, DY;
        const char* Hint;
        std::function<std::int32_t()> Value;
        double Expected;
    };
    const TCase cases[] = {
        {"left edge", left, 90, 0, "0px", [&] { return info()->xLeft; }, 90},
        {"right edge", right, -120, 0, "0px", [&] { return info()->xRight; }, -120},
        {"a bar's width", edge, 80, 0, "0px", barWidth, 80 / scale},
        {"first line of the staff", mid, 0, 60, "0px", [&] { return info()->Staffs[0]->yFirst; }, 60 / scale},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto before = partglobal::songForms(song.s);
        EXPECT_EQ(drag(c.X, c.X == mid ? y : y + 20, c.DX, c.DY), c.Hint);
        EXPECT_NEAR(c.Value(), c.Expected, 4);
        // The other systems keep their stored layout.
        EXPECT_EQ(layout().LineInfos[0]->xLeft, 0);
        EXPECT_EQ(layout().LineInfos[0]->Staffs[0]->yFirst, 0);
        partglobal::expectExactUndoRedo(song.s, before, pageviewtest::takeOnlyRecord(host));
        partglobal::undo(song.s);
        view->ApplyLayout(1);
        (void)view->grab();
    }
    // A release on another page changes nothing.
    const auto before = partglobal::songForms(song.s);
    (void)drag(edge, y + 20, -2500, 0);
    EXPECT_TRUE(host.Records.empty());
    EXPECT_TRUE(partglobal::songForms(song.s) == before);
}

TEST_F(PageMargins, LeavingMarginModeDropsItsWorkMode)
{
    EXPECT_EQ(view->ScreenWorkMode(), swm_MarginMode);
    EXPECT_EQ(view->ScreenMarginMode(), smm_GlobalMargin);
    view->SetMarginMode(smm_None, false);
    EXPECT_EQ(view->ScreenWorkMode(), swm_NoWorkMode);
}

} // namespace test_page_margins
} // namespace
