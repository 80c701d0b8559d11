// Selection in the page view, driven by the pointer as a user drives it:
// clicks on notes, symbols, chord names and empty staff space, Ctrl and
// Shift clicks, double clicks between bars, the rubber band; the frame
// collection of every object kind; hiding and showing bars through the
// hidden-bars markers, each one exact record; the break and bar-info
// markers.

// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "tests/render/score_view_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include <QImage>
#include <QTest>

#include "editing/u_SongPanes.h"
#include "editing/u_do_ScoreAction.h"
#include "song/u_Undo.h"
#include "layout/u_FreeDraw.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintFields.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_GraficCollection.h"
#include "model/u_StrCounterColl.h"
#include "score_editor/K_ScoreEditor.h"
#include "score_editor/u_ScoreFindTool.h"
#include "tests/editing/part_global_test_util.h"
#include "tests/model/instr_test_support.h"
#include "tests/score_editor/editor_test_view.h"
#include "tests/score_editor/page_view_steps.h"

namespace {
namespace test_page_select {

constexpr int Bars = 24;
constexpr double Zoom = 0.3;

// The boxes of one staff's texts and symbols at a bar (page units from the
// system's origin), as the hit tests measure them.
class TBoxes : public TObjectBoxVisitor {
public:
    bool Wants(int kind, const plat::TRect& box) override
    {
        Found.emplace_back(kind, box);
        return false;
    }
    bool Take(int, TSymbolMsgInfos&) override { return false; }
    std::vector<std::pair<int, plat::TRect>> Found;
};

struct PageSelect : ::testing::Test {
    void SetUp() override
    {
        partglobal::registerAppliers();
        RegisterScoreUndoAppliers();
        // Quarters on track 2 with a note held over the bar line from bar 2
        // into bar 3 (two tied pieces), a bass in half notes on track 3.
        TPart& high = song.part(2, 1, Bars);
        TPart& low = song.part(3, 1, Bars);
        for (int b = 1; b <= Bars; ++b) {
            for (int q = 0; q < 4; ++q)
                if (!(b == 2 && q == 3) && !(b == 3 && q == 0))
                    viewtest::Song::note(high, song.bar(b) + q * 96, song.bar(b) + q * 96 + 90, 72);
            viewtest::Song::note(low, song.bar(b), song.bar(b) + 180, 48);
            viewtest::Song::note(low, song.bar(b) + 192, song.bar(b) + 370, 43);
        }
        viewtest::Song::note(high, song.bar(2) + 288, song.bar(3) + 90, 79);
        song.layout().Fields.SetSingleRange(0, Bars);
    }
    void open(bool twoSystems = true)
    {
        pageviewtest::openPageView(view, song.s, song.layout(), host, Zoom);
        if (HasFatalFailure())
            return;
        ASSERT_NEAR(view->ViewZoom(), Zoom, 1e-12);
        if (twoSystems)
            ASSERT_GT(page().Lines.Count(), 1);
    }
    [[nodiscard]] TScoreData& layout() { return song.layout(); }
    [[nodiscard]] TPageObject& page() { return *layout().Pages[0]; }
    [[nodiscard]] TPageLineObject& system(int i) { return *page().Lines[i]; }
    [[nodiscard]] TBarInfoObject& bar(int sys, int b) { return *(*system(sys).Bars)[b]; }

    // The client point of a page-unit point of page 0.
    [[nodiscard]] QPoint client(std::int32_t px, std::int32_t py) const
    {
        int x0 = 0, y0 = 0;
        EXPECT_TRUE(view->GetPageScreenOrigin(0, x0, y0));
        return {x0 + static_cast<int>(std::lround(px * Zoom)), y0 + static_cast<int>(std::lround(py * Zoom))};
    }
    void click(std::int32_t px, std::int32_t py, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::mouseClick(view.get(), Qt::LeftButton, m, client(px, py));
    }
    void doubleClick(std::int32_t px, std::int32_t py)
    {
        QTest::mouseDClick(view.get(), Qt::LeftButton, Qt::NoModifier, client(px, py));
    }
    void drag(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
    {
        QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, client(x1, y1));
        QTest::mouseMove(view.get(), client((x1 + x2) / 2, (y1 + y2) / 2));
        QTest::mouseMove(view.get(), client(x2, y2));
        QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, client(x2, y2));
    }
    // The centre (page units) of the first laid-out note of the staff's
    // first layer in the bar.
    [[nodiscard]] std::pair<std::int32_t, std::int32_t> noteAt(int sys, int staff, int b, int i = 0)
    {
        TPageLineObject& s = system(sys);
        const TPageLineTrackObject& st = *s.Staffs[staff];
        const TBarNoteObject& notes = *st.Layer(1).Notes.Items(b);
        int n = -1;
        for (int k = 0; k < notes.Count(); ++k)
            if (notes.Items(k)->isNote() && ++n == i) {
                plat::TRect r;
                std::int32_t hx = 0, hy = 0;
                s.GetNoteRect(bar(sys, b), *notes.Items(k), r, layout().PrintSection->NotSize, hy, hx, s.Top, st, 0);
                return {s.Left + (r.Left + r.Right) / 2, s.Top + (r.Top + r.Bottom) / 2};
            }
        ADD_FAILURE() << "no note";
        return {0, 0};
    }
    // Empty staff space: above the top line within the staff's box, at the
    // end of the bar.
    [[nodiscard]] std::pair<std::int32_t, std::int32_t> emptyAt(int sys, int staff, int b)
    {
        const TPageLineTrackObject& st = *system(sys).Staffs[staff];
        const TBarInfoObject& br = bar(sys, b);
        return {br.Right - 30, st.Top + 10};
    }
    // The boxes of the upper staff's texts and symbols in a bar of the
    // first system.
    [[nodiscard]] std::vector<std::pair<int, plat::TRect>> upperTextBoxes(int b)
    {
        TBoxes boxes;
        TSymbolMsgInfos scratch;
        TPageLineObject& s = system(0);
        s.VisitTextBoxes(layout().PrintSection->NotSize, view->OutputCanvas(), b, *s.Staffs[0],
                         song.s.Track(2).Parts[0], *s.Staffs[0]->PrintTrack, *layout().PrintSection, boxes, scratch);
        return boxes.Found;
    }
    // The centre (page units) of the one text or symbol box of the upper
    // staff in a bar of the first system.
    [[nodiscard]] std::pair<std::int32_t, std::int32_t> upperSymbolAt(int b)
    {
        const auto found = upperTextBoxes(b);
        if (found.size() != 1) {
            ADD_FAILURE() << found.size() << " boxes";
            return {0, 0};
        }
        const plat::TRect& r = found[0].second;
        return {system(0).Left + (r.Left + r.Right) / 2, system(0).Top + (r.Top + r.Bottom) / 2};
    }
    // A click on the one chord name over the third bar of the first system.
    void clickChordOfThirdBar()
    {
        TBoxes chords;
        TSymbolMsgInfos scratch;
        TPageLineObject& s = system(0);
        s.VisitChordBoxes(layout().PrintSection->NotSize, view->OutputCanvas(), *layout().PrintSection, 2,
                          *s.Staffs[0], *s.Staffs[0]->PrintTrack, 0, &song.s.TuneList, &song.s.ChordList, true,
                          chords, scratch);
        ASSERT_EQ(chords.Found.size(), 1u);
        const plat::TRect r = chords.Found[0].second;
        click(s.Left + (r.Left + r.Right) / 2, s.Top + (r.Top + r.Bottom) / 2);
    }
    [[nodiscard]] int marksOfKind(std::uint8_t kind) const
    {
        int n = 0;
        for (const auto& e : view->FMarkedList)
            n += e->Kind == kind ? 1 : 0;
        return n;
    }
    [[nodiscard]] std::vector<std::int32_t> selectedBars() const
    {
        std::vector<std::int32_t> out;
        for (const auto& b : view->FSelectedBars)
            out.push_back(b->BarIndex);
        return out;
    }

    viewtest::Song song;
    editortest::TRecordingHost host;
    std::unique_ptr<TScoreEditor> view;
};

TEST_F(PageSelect, ClicksMarkNotesAndEmptyStaffSpaceSelectsABarWithOrWithoutCtrl)
{
    open();
    const auto [nx, ny] = noteAt(0, 0, 1);
    click(nx, ny);
    EXPECT_EQ(view->ScreenSubSelectMode(), ssm_Noten);
    EXPECT_EQ(marksOfKind(mk::Note), 1);
    EXPECT_TRUE(selectedBars().empty());
    // Plain click on empty staff space: the marks go, the bar is selected.
    const auto [ex, ey] = emptyAt(0, 0, 2);
    click(ex, ey);
    EXPECT_EQ(view->FMarkedList.Count(), 0);
    EXPECT_EQ(view->ScreenSubSelectMode(), ssm_Bars);
    EXPECT_EQ(selectedBars(), std::vector<std::int32_t>{bar(0, 2).BarNumber - 1});
    ASSERT_FALSE(host.BarNotices.empty());
    EXPECT_TRUE(host.BarNotices.back());
    // A note clears the bar selection; with Ctrl empty space keeps the
    // marks and still selects a bar.
    click(nx, ny);
    EXPECT_TRUE(selectedBars().empty());
    EXPECT_FALSE(host.BarNotices.back());
    click(ex, ey, Qt::ControlModifier);
    EXPECT_EQ(marksOfKind(mk::Note), 1);
    EXPECT_EQ(selectedBars(), std::vector<std::int32_t>{bar(0, 2).BarNumber - 1});
}

TEST_F(PageSelect, CtrlClickOnAMarkedObjectRemovesOnlyItsEntry)
{
    TPart& p = *song.s.Track(2).Parts[0];
    TGraficCharCounter* symbol = p.GraficList.InsertSymbol(song.bar(3) + 96, -60, 0, 144, 0, 10, 0, 43, nullptr);
    open();
    const std::pair<std::int32_t, std::int32_t> symbolAt = upperSymbolAt(2);
    struct Case {
        const char* Name;
        std::pair<std::int32_t, std::int32_t> First, Second;
        std::uint8_t Kind;
    };
    for (const Case& c : {Case{"notes", noteAt(0, 0, 1), noteAt(0, 0, 1, 2), mk::Note},
                          Case{"note and symbol", noteAt(0, 1, 0), symbolAt, mk::PartSymbol}}) {
        SCOPED_TRACE(c.Name);
        view->ClearMarks(false);
        click(c.First.first, c.First.second, Qt::ControlModifier);
        click(c.Second.first, c.Second.second, Qt::ControlModifier);
        ASSERT_EQ(view->FMarkedList.Count(), 2);
        // Ctrl on the second again: only its entry goes.
        click(c.Second.first, c.Second.second, Qt::ControlModifier);
        ASSERT_EQ(view->FMarkedList.Count(), 1);
        EXPECT_EQ(view->FMarkedList[0]->Kind, mk::Note);
        EXPECT_EQ(marksOfKind(c.Kind), c.Kind == mk::Note ? 1 : 0);
    }
    EXPECT_EQ(symbol->Selected, 0);
}

TEST_F(PageSelect, TextsAndSymbolsAreFoundBeforeTheNotesTheyCover)
{
    TPart& p = *song.s.Track(2).Parts[0];
    layout().PrintTracks()[0]->Chords = true;
    open();
    const auto [nx, ny] = noteAt(0, 0, 1);
    // A part symbol moved until its box covers the note's centre.
    TGraficCharCounter* symbol = p.GraficList.InsertSymbol(song.bar(2), 0, 0, 144, 0, 10, 0, 43, nullptr);
    const TBarInfoObject& b = bar(0, 1);
    (void)b;
    bool covers = false;
    for (std::int32_t yPos = -120; yPos <= 120 && !covers; yPos += 4) {
        symbol->yPos = yPos;
        const auto found = upperTextBoxes(1);
        for (const auto& [kind, r] : found)
            covers |= kind == ssm_PartSymbol && r.Left <= nx - system(0).Left && nx - system(0).Left < r.Right &&
                      r.Top <= ny - system(0).Top && ny - system(0).Top < r.Bottom;
    }
    ASSERT_TRUE(covers);
    click(nx, ny);
    EXPECT_EQ(view->ScreenSubSelectMode(), ssm_PartSymbol);
    EXPECT_EQ(marksOfKind(mk::PartSymbol), 1);
    EXPECT_EQ(marksOfKind(mk::Note), 0);
    // A chord name above a note of the next bar is found before it.
    song.s.ChordList.AddText(song.bar(3), 0, 0, "Am7");
    view->RebuildAndPaint();
    clickChordOfThirdBar();
    EXPECT_EQ(view->ScreenSubSelectMode(), ssm_Chord);
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    EXPECT_EQ(view->FMarkedList[0]->Kind, mk::Chord);
}

TEST_F(PageSelect, AnObjectOfTheSystemBelowIsFoundWhenTheCurrentOneHoldsNothingThere)
{
    open();
    // The pointer located in the first system; the point lies on a note of
    // the second.
    const auto [ex, ey] = emptyAt(0, 0, 0);
    ASSERT_TRUE(view->LocateAt(ex, ey, 0, false, 0, nullptr));
    ASSERT_EQ(view->FCurLine, &system(0));
    const auto [nx, ny] = noteAt(1, 1, 0);
    const double s = view->FLineScale;
    const std::int32_t x = static_cast<std::int32_t>(std::lround((nx - system(0).Left) / s));
    const std::int32_t y = static_cast<std::int32_t>(std::lround((ny - system(0).Top) / s));
    EXPECT_EQ(view->SelectAtPoint(x, y, 0, 0, 0, 0, s), ssm_Noten);
    ASSERT_EQ(marksOfKind(mk::Note), 1);
    EXPECT_EQ(static_cast<TMarkedNotenObj*>(view->FMarkedList[0])->TrackNo, 3);
    EXPECT_EQ(view->FHit.LineIndex, 1);
}

TEST_F(PageSelect, APartSymbolClickKeepsTheBarSelectionANoteClickClearsIt)
{
    TPart& p = *song.s.Track(2).Parts[0];
    p.GraficList.InsertSymbol(song.bar(2) + 96, -60, 0, 144, 0, 10, 0, 43, nullptr);
    open();
    const auto [sx, sy] = upperSymbolAt(1);
    const auto [ex, ey] = emptyAt(0, 1, 3);
    click(ex, ey);
    ASSERT_EQ(selectedBars().size(), 1u);
    click(sx, sy);
    EXPECT_EQ(view->ScreenSubSelectMode(), ssm_PartSymbol);
    EXPECT_EQ(selectedBars().size(), 1u);
    const auto [nx, ny] = noteAt(0, 0, 0);
    click(nx, ny);
    EXPECT_TRUE(selectedBars().empty());
}

TEST_F(PageSelect, TheRubberBandMarksWhatItCovers)
{
    TPart& p = *song.s.Track(2).Parts[0];
    // A symbol far below the first system.
    TGraficCharCounter* low = p.GraficList.InsertSymbol(song.bar(1), 0, 0, 144, 0, 10, 0, 43, nullptr);
    open();
    // The symbol goes below the system's last staff.
    const std::int32_t staffsBottom = system(0).Staffs.Last()->Bottom;
    for (std::int32_t yPos = 100; yPos < 2000; yPos += 20) {
        low->yPos = yPos;
        const auto found = upperTextBoxes(0);
        if (!found.empty() && system(0).Top + found[0].second.Top > staffsBottom + 10)
            break;
    }
    const auto found = upperTextBoxes(0);
    ASSERT_EQ(found.size(), 1u);
    const plat::TRect sb = found[0].second;
    ASSERT_GT(system(0).Top + sb.Top, staffsBottom);
    // Only the text below the system: the band reaches it.
    drag(system(0).Left + sb.Left - 10, system(0).Top + sb.Top - 10, system(0).Left + sb.Right + 10,
         system(0).Top + sb.Bottom + 10);
    EXPECT_EQ(view->ScreenWorkMode(), swm_SelectMode);
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    EXPECT_EQ(view->FMarkedList[0]->Kind, mk::PartSymbol);
    // The bars 2 and 3 of the upper staff: the held note is one entry.
    view->ClearMarks(false);
    const TPageLineTrackObject& st = *system(0).Staffs[0];
    drag(bar(0, 1).Left + 5, st.Top + 5, bar(0, 2).Right - 5, st.Bottom - 5);
    int held = 0, notes = 0;
    for (const auto& e : view->FMarkedList)
        if (e->Kind == mk::Note) {
            ++notes;
            const auto& n = static_cast<const TMarkedNotenObj&>(*e);
            if (n.Key == 79 || (n.Infos.Note && n.Infos.Note->Key == 79)) {
                ++held;
                ASSERT_TRUE(n.TiedNotes);
                EXPECT_EQ(n.TiedNotes->size(), 1u);
            }
        }
    EXPECT_EQ(held, 1);
    EXPECT_EQ(notes, 7);
    // Page objects with notes inside the band: the page objects only.
    view->ClearMarks(false);
    auto box = std::make_unique<TFreeDrawPaintBoxObject>(bar(0, 1).Left + 20, st.Top + 20, 60, 60, "Kasten");
    TFreeDrawMainObject* object = box.get();
    page().FreeDraws.AddObject(std::move(box));
    drag(bar(0, 1).Left + 5, st.Top + 5, bar(0, 2).Right - 5, st.Bottom - 5);
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    EXPECT_EQ(view->FMarkedList[0]->Kind, mk::FreeObject);
    EXPECT_EQ(static_cast<TMarkedFreeGlobalObj*>(view->FMarkedList[0])->FreeObject, object);
    EXPECT_EQ(view->DimMode(), 2);
    EXPECT_EQ(view->ScreenSubSelectMode(), ssm_Global);
}

TEST_F(PageSelect, FrameCollectionFindsEveryKindOnce)
{
    TPart& p = *song.s.Track(2).Parts[0];
    TPrintTrackObject& upper = *layout().PrintTracks()[0];
    upper.Chords = true;
    upper.Strophen = true;
    upper.Lyrics = true;
    p.GraficList.InsertSymbol(song.bar(1) + 96, -60, 0, 144, 0, 10, 0, 43, nullptr);
    p.LyricsList.AddText(192, 1, 0, "la");
    upper.TrackGraficList.InsertSymbol(song.bar(1) + 288, -40, 0, 145, 0, 10, 0, 43, nullptr);
    upper.FreeTrackTextList.AddText(song.bar(1) + 100, 0, 0, "dolce");
    song.s.ChordList.AddText(song.bar(1), 0, 0, "C");
    song.s.KaraokeList.AddText(song.bar(1) + 96, 0, 0, "ka");
    layout().GlobalGrafics.Add(std::make_unique<TGraficCharCounter>(song.bar(1), 60, 0, 126, 0, 0, 43));
    open();
    const TPageLineObject& s = system(0);
    TSymbolObjectList found;
    // The bass on a treble staff reaches below the system's box.
    CollectLineObjects(view->OutputCanvas(), song.s, layout(), s, true, 0, s.Left, s.Top, bar(0, 0).Right - 1,
                       s.Bottom + 400, view->FLineScale, found, 0);
    std::map<int, int> kinds;
    for (const auto& e : found)
        ++kinds[e->Kind];
    for (int k : {ssm_PartSymbol, ssm_Lyric, ssm_TrackSymbol, ssm_TrackText, ssm_GlobalSymbol, ssm_Chord, ssm_Karaoke})
        EXPECT_EQ(kinds[k], 1) << k;
    EXPECT_EQ(kinds[ssm_Noten], 4 + 2);
}

// ---------------------------------------------------------------- bars

TEST_F(PageSelect, BarClicksBuildOneStaffAndSystemRuns)
{
    open();
    const auto at = [&](int b, int staff) { return emptyAt(0, staff, b); };
    const auto index = [&](int b) { return bar(0, b).BarNumber - 1; };
    // A second plain click on a selected bar leaves none.
    auto [x, y] = at(2, 0);
    click(x, y);
    EXPECT_EQ(selectedBars(), std::vector<std::int32_t>{index(2)});
    click(x, y);
    EXPECT_TRUE(selectedBars().empty());
    // Shift-click left of a one-staff run extends it on the same staff,
    // even from the other staff.
    click(x, y);
    std::tie(x, y) = at(0, 1);
    click(x, y, Qt::ShiftModifier);
    EXPECT_EQ(selectedBars(), (std::vector<std::int32_t>{index(0), index(1), index(2)}));
    EXPECT_TRUE(view->FSelectedBars.OneStaff);
    EXPECT_EQ(view->FSelectedBars.FirstAnchor, 0);
    for (const auto& b : view->FSelectedBars) {
        EXPECT_EQ(b->Top, system(0).Staffs[0]->Top);
        EXPECT_EQ(b->Bottom, system(0).Staffs[0]->Bottom);
    }
    // Shift inside the run cuts it after that bar.
    std::tie(x, y) = at(1, 0);
    click(x, y, Qt::ShiftModifier);
    EXPECT_EQ(selectedBars(), (std::vector<std::int32_t>{index(0), index(1)}));
    EXPECT_EQ(view->GetBarSelectionKind(), 1);
    EXPECT_EQ(view->GetStaffTrack(0), 2);
    // A double click between bars: the whole system, and back.
    std::tie(x, y) = at(3, 1);
    doubleClick(x, y);
    EXPECT_EQ(view->ScreenSubSelectMode(), ssm_SystemBars);
    EXPECT_FALSE(view->FSelectedBars.OneStaff);
    EXPECT_EQ(selectedBars(), std::vector<std::int32_t>{index(3)});
    EXPECT_EQ(view->FSelectedBars.FirstAnchor, 1);
    EXPECT_EQ(view->FSelectedBars.SecondAnchor, 2);
    EXPECT_EQ(view->FSelectedBars.First()->Top, system(0).Top);
    EXPECT_EQ(view->FSelectedBars.First()->Bottom, system(0).Bottom);
    EXPECT_EQ(view->GetBarSelectionKind(), 2);
    // A plain click on empty space now selects system bars too.
    std::tie(x, y) = at(4, 0);
    click(x, y);
    EXPECT_EQ(view->ScreenSubSelectMode(), ssm_SystemBars);
    doubleClick(x, y);
    EXPECT_EQ(view->ScreenSubSelectMode(), ssm_Bars);
    EXPECT_TRUE(view->FSelectedBars.OneStaff);
    // A double click into the header of a system's first bar.
    const TBarInfoObject& first = bar(1, 0);
    doubleClick(first.Left + 10, system(1).Staffs[0]->Top + 10);
    EXPECT_EQ(view->ScreenSubSelectMode(), ssm_BarHeader);
}

TEST_F(PageSelect, HidingAndShowingBarsAreOneExactRecordEach)
{
    open();
    const auto before = partglobal::songForms(song.s);
    // Bars 4 to 6 selected and hidden.
    auto [x, y] = emptyAt(0, 0, 3);
    click(x, y);
    std::tie(x, y) = emptyAt(0, 0, 5);
    click(x, y, Qt::ShiftModifier);
    ASSERT_EQ(selectedBars(), (std::vector<std::int32_t>{3, 4, 5}));
    ASSERT_TRUE(view->HideSelectedBars());
    ASSERT_EQ(host.Records.size(), 1u);
    EXPECT_EQ(host.Records[0]->Caption, UndoActionCaption(13238));
    EXPECT_EQ(view->ScreenSubSelectMode(), ssm_None);
    EXPECT_TRUE(selectedBars().empty());
    EXPECT_EQ(layout().Fields.GetPrintedBarCount(), Bars - 3);
    EXPECT_EQ(bar(0, 3).BarNumber, 7);
    const auto hidden = partglobal::songForms(song.s);
    partglobal::expectExactUndoRedo(song.s, before, std::move(host.Records[0]));
    host.Records.clear();
    (void)hidden;
}

TEST_F(PageSelect, HiddenBarsMarkersGiveTheirCountsAndShowExactlyTheirBars)
{
    struct Case {
        const char* Name;
        std::int32_t FirstPrinted, Count;   // the printed field (counted from 0)
        std::int32_t ExcludeFrom, ExcludeTo;   // bars left out inside it (-1 none)
        int MarkerBar;                          // the bar (index on system 0) of the marker
        int Kind;
        std::int32_t Hidden;   // the count the marker answers (kinds 1, 2)
        std::int32_t Show;     // the count shown
        std::int32_t PrintedAfter;
    };
    const Case cases[] = {
        {"before the start, all", 2, Bars - 2, -1, -1, 0, 1, 2, -1, Bars},
        {"before the start, one", 2, Bars - 2, -1, -1, 0, 1, 2, 1, Bars - 1},
        {"a gap, all", 0, Bars, 3, 5, 3, 2, 3, -1, Bars},
        {"a gap, two", 0, Bars, 3, 5, 3, 2, 3, 2, Bars - 1},
        {"the end, four", 0, 6, -1, -1, 5, 3, 0, 4, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        layout().Fields.SetSingleRange(c.FirstPrinted, c.Count);
        if (c.ExcludeFrom >= 0)
            layout().Fields.ExcludeBars(c.ExcludeFrom, c.ExcludeTo);
        layout().Fields.Renumber();
        open(c.Count > 6);
        host.Records.clear();
        const TBarInfoObject& b = bar(0, c.MarkerBar);
        const TPageLineTrackObject& st = *system(0).Staffs[0];
        const double sc = view->FLineScale;
        const std::int32_t yS = st.Top + static_cast<std::int32_t>(std::lround(st.FirstDist * sc));
        const std::int32_t y = yS - static_cast<std::int32_t>(std::lround(20 * sc));
        const std::int32_t x = c.Kind == 1   ? b.Left + static_cast<std::int32_t>(std::lround(15 * sc))
                               : c.Kind == 2 ? b.Left + 5
                                             : b.Right - static_cast<std::int32_t>(std::lround(15 * sc));
        std::int32_t hidden = -1;
        int kind = 0;
        ASSERT_TRUE(view->HiddenBarsMarkerAt(0, x, hidden, kind, y));
        EXPECT_EQ(kind, c.Kind);
        if (c.Kind != 3)
            EXPECT_EQ(hidden, c.Hidden);
        EXPECT_EQ(view->FHiddenBarsBar, b.BarNumber);
        // Off the marker: nothing, and the anchor is forgotten.
        EXPECT_FALSE(view->HiddenBarsMarkerAt(0, x, hidden, kind, yS + 200));
        EXPECT_EQ(view->FHiddenBarsBar, -1);
        EXPECT_FALSE(view->ShowHiddenBars(-1));
        ASSERT_TRUE(view->HiddenBarsMarkerAt(0, x, hidden, kind, y));
        const auto before = partglobal::songForms(song.s);
        ASSERT_TRUE(view->ShowHiddenBars(c.Show));
        ASSERT_EQ(host.Records.size(), 1u);
        EXPECT_EQ(host.Records[0]->Caption, UndoActionCaption(13239));
        EXPECT_EQ(layout().Fields.GetPrintedBarCount(), c.PrintedAfter);
        EXPECT_EQ(view->FHiddenBarsBar, -1);
        partglobal::expectExactUndoRedo(song.s, before, std::move(host.Records[0]));
        host.Records.clear();
        view.reset();
    }
}

TEST_F(PageSelect, ShowingAllBarsAtAFieldStartShowsExactlyTheBarsLeftOutThere)
{
    layout().Fields.SetSingleRange(0, Bars);
    layout().Fields.ExcludeBars(3, 5);
    layout().Fields.ExcludeBars(10, 11);
    layout().Fields.Renumber();
    open();
    // The field after the second gap starts at song bar 13.
    TPageLineObject* line = nullptr;
    TPageLineTrackObject* staff = nullptr;
    TBarInfoObject* b = nullptr;
    ASSERT_TRUE(layout().Pages.FindLineByBarNumber(13, 0, line, staff, b));
    const double sc = view->FLineScale;
    const std::int32_t yS = staff->Top + static_cast<std::int32_t>(std::lround(staff->FirstDist * sc));
    std::int32_t hidden = 0;
    int kind = 0;
    const int page = layout().Pages.FindPageOfBar(b->PrintedNr);
    ASSERT_TRUE(view->HiddenBarsMarkerAt(std::max(page, 0), b->Left + 5, hidden, kind,
                                         yS - static_cast<std::int32_t>(std::lround(20 * sc))));
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(hidden, 2);
    ASSERT_TRUE(view->ShowHiddenBars(-1));
    EXPECT_NE(layout().Fields.FieldOfBar(10), nullptr);
    EXPECT_NE(layout().Fields.FieldOfBar(11), nullptr);
    // The first gap stays.
    EXPECT_EQ(layout().Fields.FieldOfBar(4), nullptr);
    EXPECT_EQ(layout().Fields.GetPrintedBarCount(), Bars - 3);
}

TEST_F(PageSelect, BreakAndBarInfoMarkers)
{
    layout().GlobalGrafics.Add(std::make_unique<TGraficCharCounter>(song.bar(3), 0, 0, 160, 0, 0, 43));
    layout().GlobalGrafics.Add(std::make_unique<TGraficCharCounter>(song.bar(4), 0, 0, 138, 0, 0, 43));
    open();
    const double sc = view->FLineScale;
    const auto u = [&](double v) { return static_cast<std::int32_t>(std::lround(v * sc)); };
    // The break stands in the bar of song bar 3.
    TPageLineObject* line = nullptr;
    TPageLineTrackObject* staff = nullptr;
    TBarInfoObject* b = nullptr;
    ASSERT_TRUE(layout().Pages.FindLineByBarNumber(3, 0, line, staff, b));
    const std::int32_t yS = staff->Top + u(staff->FirstDist);
    const std::int32_t midX = (b->Left + b->Right) / 2, midY = (staff->Top + staff->Bottom) / 2;
    struct Case {
        const char* Name;
        std::int32_t X, Y;
        bool Flag;
        bool Result, FlagAfter;
    };
    const TBarInfoObject& plain = bar(0, 1);
    const TBarInfoObject& first = bar(0, 0);
    const TPageLineTrackObject& top = *system(0).Staffs[0];
    const std::int32_t topY = (top.Top + top.Bottom) / 2;
    for (const Case& c : {Case{"asked for the bar", midX, midY, true, true, false},
                          Case{"on its marker", b->Left + u(20), yS - u(43), false, true, false},
                          Case{"off its marker", midX, midY, false, false, false},
                          Case{"a bar without a break", (plain.Left + plain.Right) / 2, topY, true, true, true},
                          Case{"the first bar of a system", (first.Left + first.Right) / 2, topY, true, false,
                               true}}) {
        SCOPED_TRACE(c.Name);
        bool flag = c.Flag;
        EXPECT_EQ(view->BreakMarkerAt(0, c.X, flag, c.Y), c.Result);
        EXPECT_EQ(flag, c.FlagAfter);
    }
    // The bar-info symbol of song bar 4.
    ASSERT_TRUE(layout().Pages.FindLineByBarNumber(4, 0, line, staff, b));
    const std::int32_t infoY = staff->Top + u(staff->FirstDist);
    view->FBarInfoBar = -1;
    EXPECT_FALSE(view->BarInfoMarkerAt(0, b->Left + u(10), infoY + u(40)));
    EXPECT_EQ(view->FBarInfoBar, -1);
    EXPECT_TRUE(view->BarInfoMarkerAt(0, b->Left + u(10), infoY + u(10)));
    EXPECT_EQ(view->FBarInfoBar, 4);
}

TEST_F(PageSelect, GuitarChordsGoOnTheFirstStaffWithoutThem)
{
    open();
    TPrintTrackObject& upper = *layout().PrintTracks()[0];
    TPrintTrackObject& lower = *layout().PrintTracks()[1];
    struct Case {
        const char* Name;
        bool UpperChords, UpperGrids, LowerChords, LowerGrids;
        std::int32_t Track;
        bool UpperGridsAfter, LowerChordsAfter, LowerGridsAfter;
    };
    for (const Case& c : {Case{"the first staff showing chords", true, false, false, false, -1, true, false, false},
                          Case{"none shows chords", false, false, false, false, -1, false, false, false},
                          Case{"a track", false, false, false, false, 3, false, true, true},
                          Case{"a track with grids already", false, false, false, true, 3, false, false, true}}) {
        SCOPED_TRACE(c.Name);
        upper.Chords = c.UpperChords;
        upper.GitCH = c.UpperGrids;
        lower.Chords = c.LowerChords;
        lower.GitCH = c.LowerGrids;
        view->ShowGuitarChords(c.Track);
        EXPECT_EQ(upper.GitCH, c.UpperGridsAfter);
        EXPECT_EQ(lower.Chords, c.LowerChordsAfter);
        EXPECT_EQ(lower.GitCH, c.LowerGridsAfter);
    }
}

TEST_F(PageSelect, AnEmptyBarListAnswersNoRangeAndNoKind)
{
    open();
    std::int32_t first = 0, last = 0;
    int kind = 5, anchor = 5;
    view->GetSelectedBarRange(first, last, kind, anchor);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(anchor, -1);
    EXPECT_EQ(view->GetBarSelectionKind(), 0);
    EXPECT_EQ(view->GetStaffTrack(0), -1);
    EXPECT_FALSE(view->HideSelectedBars());
    EXPECT_TRUE(host.Records.empty());
}

TEST_F(PageSelect, APressNearThePageCornerIsNoBowHandleOfAMarkedNoteWithoutBows)
{
    open();
    const auto [nx, ny] = noteAt(0, 0, 1);
    click(nx, ny);
    ASSERT_EQ(marksOfKind(mk::Note), 1);
    // Off the staffs at the page's corner: the marks go, no drag starts.
    click(2, 2);
    EXPECT_EQ(view->ScreenWorkMode(), swm_SelectMode);
    EXPECT_EQ(view->FMarkedList.Count(), 0);
}

TEST_F(PageSelect, TheBarUnderThePointerIsFramedAndTheFrameFollows)
{
    open();
    const auto [ax, ay] = emptyAt(0, 0, 1);
    QTest::mouseMove(view.get(), client(ax, ay));
    ASSERT_TRUE(view->BarFrameShown());
    EXPECT_EQ(view->FCurBar, &bar(0, 1));
    const plat::TRect first = view->FBarFrame;
    const auto [bx, by] = emptyAt(0, 1, 2);
    QTest::mouseMove(view.get(), client(bx, by));
    ASSERT_TRUE(view->BarFrameShown());
    EXPECT_NE(view->FBarFrame.Left, first.Left);
    // Off the pages: the frame goes, the image is as it was.
    QTest::mouseMove(view.get(), QPoint(1, 1));
    EXPECT_FALSE(view->BarFrameShown());
}

TEST_F(PageSelect, AMarkedNoteKeepsItsDrawnSlurAndMarkFramesInvert)
{
    layout().PrintTracks()[0]->Chords = true;
    song.s.ChordList.AddText(song.bar(3), 0, 0, "Am7");
    open();
    // Two quarters of bar 1 marked and joined by a slur: the slur drawn at
    // the first leaves its control points (page units) in its mark.
    const auto [ax, ay] = noteAt(0, 0, 0, 0);
    const auto [bx, by] = noteAt(0, 0, 0, 2);
    click(ax, ay, Qt::ControlModifier);
    click(bx, by, Qt::ControlModifier);
    ASSERT_EQ(marksOfKind(mk::Note), 2);
    view->AddSlurToMarked(1);
    ASSERT_EQ(host.Records.size(), 1u);
    view->repaint();
    const TMarkedNotenObj* first = nullptr;
    for (const auto& e : view->FMarkedList)
        if (e->Kind == mk::Note && e->Tick == song.bar(1))
            first = static_cast<const TMarkedNotenObj*>(e.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Infos.BowTick, song.bar(1));
    for (const plat::TPoint& p : first->Infos.BowPoints) {
        EXPECT_GT(p.X, ax - 100);
        EXPECT_LT(p.X, bx + 100);
        EXPECT_GT(p.Y, ay - 400);
        EXPECT_LT(p.Y, ay + 400);
    }
    view->ClearMarks(false);
    // A marked chord name's frame is inverted on the painted image: erased
    // again (the marks dropped) it leaves the pixels of a view painted
    // without it.
    clickChordOfThirdBar();
    ASSERT_EQ(marksOfKind(mk::Chord), 1);
    view->repaint();
    const QImage marked = view->backingImage().copy();
    view->ClearMarks(false);
    const QImage erased = view->backingImage().copy();
    EXPECT_NE(erased, marked);
    view->repaint();
    EXPECT_EQ(view->backingImage(), erased);
}

TEST_F(PageSelect, BarsAppendedAfterTheLayoutAndPrintedNumbers)
{
    layout().Fields.SetSingleRange(0, 10);
    layout().Fields.Renumber();
    open(false);
    const auto before = partglobal::songForms(song.s);
    std::unique_ptr<TUndoBasisObject> record;
    // Without a record one is made and handed up.
    EXPECT_TRUE(view->ShowAppendedBars(record, 3));
    EXPECT_EQ(record, nullptr);
    ASSERT_EQ(host.Records.size(), 1u);
    EXPECT_EQ(layout().Fields.GetPrintedBarCount(), 13);
    partglobal::expectExactUndoRedo(song.s, before, std::move(host.Records[0]));
    host.Records.clear();
    // Song bars 12 to 15 printed as 2 to 5 once bar 2 to 11 are left out.
    layout().Fields.SetSingleRange(0, 1);
    layout().Fields.MergeRange(11, 20);
    layout().Fields.Renumber();
    std::int32_t first = 12, last = 15;
    view->MapBarRangeToPrinted(first, last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 5);
    // The play position in song bar 13 is printed bar 3; without an engine
    // the position is 0, printed bar 1.
    EXPECT_EQ(view->GetPrintedBarOfPlayPosition(), 1);
    struct TPositionLink : instrtest::TFakeLink {
        std::int32_t At = 0;
        [[nodiscard]] std::int32_t Position() const override { return At; }
    } link;
    link.At = song.bar(13) + 5;
    SetEngineLink(&link);
    EXPECT_EQ(view->GetPrintedBarOfPlayPosition(), 3);
    SetEngineLink(nullptr);
}

TEST_F(PageSelect, DraggingTheRightHandleOfAMarkedHairpinEndsItAtThePointer)
{
    TPart& p = *song.s.Track(2).Parts[0];
    TGraficCharCounter* hairpin = p.GraficList.InsertSymbol(song.bar(1) + 96, -60, 0, 186, 96, 10, 0, 43, nullptr);
    open();
    const auto [sx, sy] = upperSymbolAt(0);
    click(sx, sy);
    ASSERT_EQ(marksOfKind(mk::PartSymbol), 1);
    ASSERT_TRUE(view->FMarkedList.FrameShown);
    const plat::TRect f = view->FMarkedList.FrameRect;
    const int size = static_cast<int>(std::lround(6 / Zoom)) + 1;
    const std::int32_t hx = f.Right + size / 2, hy = (f.Top + f.Bottom) / 2;
    ASSERT_EQ(view->FMarkedList.HitTestHotSpot(hx, hy, false, size), ssm_GHotSpot_rm);
    const auto before = partglobal::songForms(song.s);
    // To the middle of the third bar on the same staff.
    const TBarInfoObject& target = bar(0, 2);
    const std::int32_t tx = (target.Left + target.Right) / 2;
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, client(hx, hy));
    EXPECT_EQ(view->ScreenWorkMode(), swm_MoveMode);
    QTest::mouseMove(view.get(), client((hx + tx) / 2, hy));
    QTest::mouseMove(view.get(), client(tx, hy));
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, client(tx, hy));
    EXPECT_EQ(view->ScreenWorkMode(), swm_SelectMode);
    ASSERT_EQ(host.Records.size(), 1u);
    EXPECT_GT(hairpin->Tick + hairpin->LengthT, song.bar(3));
    EXPECT_LT(hairpin->Tick + hairpin->LengthT, song.bar(4));
    partglobal::expectExactUndoRedo(song.s, before, std::move(host.Records[0]));
}

} // namespace test_page_select
} // namespace
