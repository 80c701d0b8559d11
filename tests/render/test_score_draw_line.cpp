// Drawing laid-out systems on the recording canvas: staff lines by staff
// kind, the opening bar line, bar numbers, print-field marks and marker
// squares, grey staffs, the voice-layer walk and where the running x of
// drum-map and accordion staffs starts.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Zor_Lib/zor_SVG.h"
#include "tests/support/recorded_ops.h"
#include "model/u_GraficCollection.h"
#include "model/u_NotenMap.h"
#include "layout/layout_math.h"
#include "model/u_StrCounterColl.h"
#include "layout/u_LineWidths.h"
#include "render/u_NoteGlyphs.h"
#include "layout/u_NoteFont.h"
#include "score_view_fixture.h"

namespace {
namespace test_score_draw_line {

namespace {

using namespace viewtest;

class PageLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetNoteFontSettings();
        InitNoteFontMetrics(43, 115, 96, 1.0);
        ResetLineWidths();
    }
    void TearDown() override
    {
        ResetNoteFontSettings();
        ResetLineWidths();
    }

    // Bars of quarters on track 2 (staff kind given), laid out in one
    // system per call of flowAll, then every system drawn.
    void build(int bars, std::uint8_t kind = 0)
    {
        TPart& p = song.part(2, 1, bars, kind);
        for (int q = 0; q < bars * 4; ++q)
            Song::note(p, q * 96, q * 96 + 90, 72);
        song.layout().Fields.SetSingleRange(0, bars);
    }
    void lay(std::uint8_t viewKind = svk::Page)
    {
        view = std::make_unique<View>(song, viewKind);
        view->view.UsableWidth = 100000;
        view->flowAll();
        ASSERT_FALSE(view->systems.empty());
    }
    void drawAll(bool flagA = false, bool flagB = false)
    {
        rec.Clear();
        view->view.ResetLineState();
        for (auto& s : view->systems)
            view->view.DrawPageLine(rec, 100, nullptr, *s, flagA, flagB, true, 2000000000, 0);
    }
    TPrintTrackObject& track() { return *song.layout().PrintTracks()[0]; }
    // The texts written on the bar-number line, 20 units over the staff.
    std::vector<std::string> barNumbers() const
    {
        const int y = view->view.BarContentState().StaffY - static_cast<int>(20 * view->view.Scale);
        std::vector<std::string> out;
        for (const auto& op : opsStartingWith(rec, "TextOut ")) {
            std::istringstream in(op.substr(8));
            int x = 0, ty = 0;
            in >> x >> ty;
            if (ty == y)
                out.push_back(op);
        }
        return out;
    }

    Song song;
    std::unique_ptr<View> view;
    TRecord_Canvas rec;
};

TEST_F(PageLineTest, FiveStaffLinesUnderEveryBar)
{
    build(2);
    lay();
    drawAll();
    const auto lines = opsStartingWith(rec, "LineTo");
    const int bars = view->systems[0]->BarCount();
    EXPECT_EQ(static_cast<int>(lines.size()), 5 * bars);
    // The lines of the first bar are 20 units x scale apart.
    const double scale = view->view.Scale;
    const auto moves = opsStartingWith(rec, "MoveTo");
    ASSERT_GE(moves.size(), 5u);
    auto yOf = [](const std::string& op) { return std::stoi(op.substr(op.rfind(' ') + 1)); };
    for (int k = 1; k < 5; ++k)
        EXPECT_NEAR(yOf(moves[k]) - yOf(moves[k - 1]), 20 * scale, 1) << moves[k];
}

TEST_F(PageLineTest, DrumStaffLinesByLineCount)
{
    struct Case {
        int Lines;
        int Drawn;
    };
    build(1, 8);
    lay();
    for (Case c : {Case{1, 1}, Case{2, 2}, Case{4, 4}, Case{5, 5}, Case{0, 0}, Case{6, 0}}) {
        view->systems[0]->Staffs[0]->PrintTrack->nMapLine = c.Lines;
        drawAll();
        EXPECT_EQ(static_cast<int>(opsStartingWith(rec, "LineTo").size()), c.Drawn) << "lines " << c.Lines;
    }
    // A single line stands 20 units below the top line.
    view->systems[0]->Staffs[0]->PrintTrack->nMapLine = 1;
    drawAll();
    const auto& bc = view->view.BarContentState();
    const auto moves = opsStartingWith(rec, "MoveTo");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].substr(moves[0].rfind(' ') + 1),
              std::to_string(bc.StaffY + static_cast<int>(std::lround(20 * bc.GlyphScale))));
    EXPECT_EQ(bc.DrumShift, -static_cast<int>(20 * bc.GlyphScale));
}

TEST_F(PageLineTest, StartOpenDropsTheOpeningBarLineOfASingleStaffOnly)
{
    build(1);
    lay();
    auto openingLines = [&]() {
        int n = 0;
        const int x = 100 - static_cast<int>(2 * view->view.Scale);
        for (const auto& op : opsStartingWith(rec, "Rectangle "))
            if (op.rfind("Rectangle " + std::to_string(x) + " ", 0) == 0)
                ++n;
        return n;
    };
    drawAll();
    EXPECT_EQ(openingLines(), 1);
    song.layout().PrintSection->StartOpen = true;
    drawAll();
    EXPECT_EQ(openingLines(), 0);
    track().KeyType = 1;
    drawAll();
    EXPECT_EQ(openingLines(), 1);
}

// A staff over a tablature: its bar lines run from the staff's top line
// down through the tablature to the lowest string line.
TEST_F(PageLineTest, BarLinesRunThroughTheTablatureBelowTheStaff)
{
    build(2, 15);
    for (const std::uint8_t kind : {9, 10, 15}) {
        track().KeyType = kind;
        lay();
        drawAll();
        const double scale = view->view.Scale;
        const int top = view->view.BarContentState().StaffY;
        const TPrintTrackObject& t = *view->systems[0]->Staffs[0]->PrintTrack;
        const int lowest = top + layoutmath::roundReal((t.TabArray[0] - 1) * 25 * scale) +
                           layoutmath::roundReal(t.DistSplit * scale);
        ASSERT_GT(lowest, top + layoutmath::roundReal(100 * scale)) << int(kind);
        // The lowest string line is drawn there.
        const auto moves = opsStartingWith(rec, "MoveTo");
        EXPECT_TRUE(std::any_of(moves.begin(), moves.end(),
                                [&](const std::string& o) { return o.ends_with(" " + std::to_string(lowest)); }))
            << int(kind);
        int through = 0;
        for (const auto& op : opsStartingWith(rec, "Rectangle ")) {
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (std::sscanf(op.c_str(), "Rectangle %d %d %d %d", &x1, &y1, &x2, &y2) == 4 && y1 <= top &&
                y2 >= lowest)
                ++through;
        }
        // The opening bar line and the closing line of every bar.
        EXPECT_GE(through, 1 + view->systems[0]->BarCount()) << int(kind);
    }
}

TEST_F(PageLineTest, NumberTypeThreeNumbersEveryFourthBarOfASystem)
{
    build(9);
    lay();
    ASSERT_EQ(view->systems.size(), 1u);
    song.layout().PrintSection->NumTyp = 3;
    drawAll(true, true);
    std::vector<std::string> numbers;
    for (const auto& op : barNumbers())
        numbers.push_back(op.substr(op.rfind(' ') + 1));
    EXPECT_EQ(numbers, (std::vector<std::string>{"\"1\"", "\"5\"", "\"9\""}));
    // With the pickup switch bar 1 has no number and bar n shows n - 1.
    song.layout().PrintSection->NumTyp = 1;
    view->view.Pickup = true;
    drawAll(true, true);
    numbers.clear();
    for (const auto& op : barNumbers())
        numbers.push_back(op.substr(op.rfind(' ') + 1));
    ASSERT_EQ(numbers.size(), 8u);
    EXPECT_EQ(numbers.front(), "\"1\"");
    EXPECT_EQ(numbers.back(), "\"8\"");
}

TEST_F(PageLineTest, FieldMarkAndMarkerSquareOnlyWithoutTheNoMarksSwitches)
{
    build(2);
    song.layout().GlobalGrafics.InsertSymbol(96, 0, 0, 138, 0, 0, 0, 0, nullptr);
    lay();
    drawAll();
    const double scale = view->view.Scale;
    const int d = static_cast<int>(std::lround(30 * scale));
    const auto polys = opsStartingWith(rec, "Polygon");
    ASSERT_FALSE(polys.empty());
    // Kind 0 at the system's left edge for bar 1.
    EXPECT_EQ(polys[0].rfind("Polygon " + std::to_string(100 + d) + ",", 0), 0u) << polys[0];
    const int sq = static_cast<int>(std::lround(20 * scale));
    int squares = 0;
    for (const auto& op : opsStartingWith(rec, "Rectangle ")) {
        std::istringstream in(op.substr(10));
        int x1, y1, x2, y2;
        in >> x1 >> y1 >> x2 >> y2;
        if (x2 - x1 == sq && y2 - y1 == sq)
            ++squares;
    }
    EXPECT_EQ(squares, 1);
    drawAll(true, false);
    EXPECT_TRUE(opsStartingWith(rec, "Polygon").empty());
    drawAll(false, true);
    EXPECT_TRUE(opsStartingWith(rec, "Polygon").empty());
}

// The print-field marks rise from the staff's top line, where the marker
// square hangs from, however much room the staff keeps above its lines.
TEST_F(PageLineTest, FieldMarksRiseFromTheTopLine)
{
    build(2);
    song.layout().GlobalGrafics.InsertSymbol(96, 0, 0, 138, 0, 0, 0, 0, nullptr);
    track().DistTop = 150;
    lay();
    drawAll();
    const int top = view->view.BarContentState().StaffY;
    const auto polys = opsStartingWith(rec, "Polygon");
    // The start of bar 1 and the end of the last field.
    ASSERT_EQ(polys.size(), 2u);
    for (const std::string& p : polys) {
        std::string pts = p.substr(8);
        std::replace(pts.begin(), pts.end(), ',', ' ');
        std::istringstream in(pts);
        int lowest = INT_MIN;
        for (int x = 0, y = 0; in >> x >> y;)
            lowest = std::max(lowest, y);
        EXPECT_EQ(lowest, top) << p;
    }
    const int sq = static_cast<int>(std::lround(20 * view->view.Scale));
    const auto squares = opsStartingWith(rec, "Rectangle ");
    EXPECT_EQ(std::count_if(squares.begin(), squares.end(),
                            [&](const std::string& r) {
                                std::istringstream in(r.substr(10));
                                int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                                in >> x1 >> y1 >> x2 >> y2;
                                return y1 == top && x2 - x1 == sq && y2 - y1 == sq;
                            }),
              1);
}

TEST_F(PageLineTest, StaffLinesTakeTheStaffLineColourAndTheColoursStayAfterwards)
{
    build(1);
    lay();
    view->view.Colours[svc::StaffLine] = 0x0000AA;
    drawAll();
    auto pens = [&](const std::string& colour) {
        int n = 0;
        for (const auto& op : opsStartingWith(rec, "SetPen "))
            if (op.size() > colour.size() && op.compare(op.size() - colour.size(), colour.size(), colour) == 0)
                ++n;
        return n;
    };
    EXPECT_GT(pens("$0000AA"), 0);
    EXPECT_EQ(pens("$999999"), 0);
    EXPECT_EQ(view->view.Colours[svc::StaffLine], 0x0000AAu);
}

TEST_F(PageLineTest, NotesWalkedPerVoiceLayerUnlessSymbolsOnly)
{
    build(1);
    lay();
    std::vector<std::string> log;
    view->view.WalkLog = &log;
    drawAll();
    EXPECT_EQ(log.size(), 4u);
    for (const auto& l : log)
        EXPECT_EQ(l.rfind("note ", 0), 0u) << l;
    log.clear();
    track().ShowNoteSymb = 1;
    drawAll();
    EXPECT_TRUE(log.empty());
    view->view.WalkLog = nullptr;
}

// The last bar of a system whose next bar changes key: bar lines in front
// of the courtesy key signature by the end symbol in the bar.
TEST_F(PageLineTest, RestsOfTwoVoicesMoveApartAndASingleVoiceKeepsItsPlace)
{
    TPart& p = song.part(2, 1, 1);
    // Voice 1 (layer 2): a half note and a half rest; voice 2 (layer 3): a
    // half rest and a half note; layers 1 and 4 hold a whole-bar rest.
    Song::note(p, 0, 180, 72, 1);
    Song::note(p, 192, 370, 55, 2);
    song.layout().Fields.SetSingleRange(0, 1);
    track().Voices = 2;
    lay();
    std::vector<std::string> log;
    view->view.WalkLog = &log;
    drawAll();
    const int off = static_cast<int>(40 * view->view.Scale);
    std::vector<std::string> rests;
    for (const auto& l : log)
        if (l.rfind("rest ", 0) == 0)
            rests.push_back(l.substr(l.find(" code ")));
    // The first voice's rest raised, the others lowered; layer 4, all
    // rests, is skipped after layer 3.
    EXPECT_EQ(rests, (std::vector<std::string>{" code 0 offset -" + std::to_string(off),
                                               " code 1 offset " + std::to_string(off),
                                               " code 2 offset " + std::to_string(off)}));
    // One voice: the rest stays on the middle line.
    track().Voices = 0;
    log.clear();
    drawAll();
    rests.clear();
    for (const auto& l : log)
        if (l.rfind("rest ", 0) == 0)
            rests.push_back(l.substr(l.find(" code ")));
    for (const auto& r : rests)
        EXPECT_EQ(r.substr(r.rfind(' ') + 1), "0") << r;
    view->view.WalkLog = nullptr;
}

// Sixteenth triplets on a staff of single notes come to the walk as tuplet
// spans of an eighth each, two per beat, not as one group a beat.
TEST_F(PageLineTest, SixteenthTripletsOfSingleNotesAreWalkedAsEighthSpans)
{
    TPart& p = song.part(2, 1, 1);
    for (int n = 0; n < 24; ++n)
        Song::note(p, n * 16, n * 16 + 14, 72);
    song.layout().Fields.SetSingleRange(0, 1);
    track().SingleNote = true;
    lay();
    std::vector<std::string> log;
    view->view.WalkLog = &log;
    drawAll();
    view->view.WalkLog = nullptr;
    std::vector<std::string> tuplets;
    for (const auto& l : log)
        if (l.rfind("tuplet ", 0) == 0)
            tuplets.push_back(l.substr(7));
    EXPECT_EQ(tuplets, (std::vector<std::string>{"0", "48", "96", "144", "192", "240", "288", "336"}));
}

// A bar note list that lost its rest between two notes: the walk fills the
// hole with rests of the beat grid and draws them; a second drawing finds no
// hole left and draws the same.
TEST_F(PageLineTest, AHoleInTheBarListIsDrawnAsRests)
{
    TPart& p = song.part(2, 1, 1);
    Song::note(p, 0, 90, 72);
    Song::note(p, 192, 282, 74);
    Song::note(p, 288, 378, 76);
    song.layout().Fields.SetSingleRange(0, 1);
    lay();
    TBarNoteObject& notes = *view->systems[0]->Staffs[0]->Layer(1).Notes[0];
    ASSERT_EQ(notes.Count(), 4);
    ASSERT_TRUE(notes.Items(1)->isRest());
    drawAll();
    const std::vector<std::string> whole = rec.Lines();
    (void)notes.Extract(1);
    std::vector<std::string> log;
    view->view.WalkLog = &log;
    drawAll();
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("gap 96 192")), 1);
    EXPECT_EQ(rec.Lines(), whole);
    ASSERT_EQ(notes.Count(), 4);
    EXPECT_TRUE(notes.Items(1)->isRest());
    EXPECT_EQ(notes.Items(1)->Tick, 96);
    log.clear();
    drawAll();
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("gap", 0) == 0; }), 0);
    EXPECT_EQ(rec.Lines(), whole);
    view->view.WalkLog = nullptr;
}

// Beamed eighths leave the walk just after a group's last column: no hole,
// nothing added to the list, the same drawing each time.
TEST_F(PageLineTest, BeamedGroupsLeaveNoHoleBehind)
{
    TPart& p = song.part(2, 1, 1);
    for (int e = 0; e < 8; ++e)
        Song::note(p, e * 48, e * 48 + 40, 72 + (e % 3));
    song.layout().Fields.SetSingleRange(0, 1);
    lay();
    const TBarNoteObject& notes = *view->systems[0]->Staffs[0]->Layer(1).Notes[0];
    const int count = notes.Count();
    std::vector<std::string> log;
    view->view.WalkLog = &log;
    drawAll();
    const std::vector<std::string> first = rec.Lines();
    drawAll();
    view->view.WalkLog = nullptr;
    EXPECT_GT(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("beam", 0) == 0; }), 0);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("gap", 0) == 0; }), 0);
    EXPECT_EQ(notes.Count(), count);
    EXPECT_EQ(rec.Lines(), first);
}

// The first bar of a song with a pickup starts where its first item stands;
// without the pickup switch the walk fills the front of the bar with rests.
TEST_F(PageLineTest, APickupBarHasNoRestsInFrontOfItsFirstItem)
{
    TPart& p = song.part(2, 1, 2);
    Song::note(p, 288, 378, 72);
    for (int q = 4; q < 8; ++q)
        Song::note(p, q * 96, q * 96 + 90, 72);
    song.layout().Fields.SetSingleRange(0, 2);
    lay();
    TBarNoteObject& notes = *view->systems[0]->Staffs[0]->Layer(1).Notes[0];
    // Leave only the note on the fourth beat in the first bar.
    while (notes.Count() > 0 && notes.First()->Tick < 288)
        (void)notes.Extract(0);
    ASSERT_GT(notes.Count(), 0);
    std::vector<std::string> log;
    view->view.WalkLog = &log;
    view->view.Pickup = true;
    drawAll();
    auto gaps = [&] {
        return std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("gap", 0) == 0; });
    };
    EXPECT_EQ(gaps(), 0);
    EXPECT_EQ(notes.First()->Tick, 288);
    log.clear();
    view->view.Pickup = false;
    drawAll();
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("gap 0 288")), 1);
    EXPECT_EQ(notes.First()->Tick, 0);
    view->view.WalkLog = nullptr;
}

TEST_F(PageLineTest, FreeTextsOfTheStaffStandInTheirBar)
{
    build(2);
    TStrCounter* in = track().FreeTrackTextList.AddText(
        96, 0, 0, EncodeFontText("dolce", 0, 0, false, true, false, false, 10, "Arial"));
    in->Pos = -30;
    in->xDelta = 5;
    track().FreeTrackTextList.AddText(song.bar(3) + 10, 0, 0,
                                      EncodeFontText("later", 0, 0, false, false, false, false, 10, "Arial"));
    lay();
    drawAll(true, true);
    std::vector<std::string> texts;
    for (const auto& op : opsStartingWith(rec, "TextOut "))
        if (op.find("dolce") != std::string::npos || op.find("later") != std::string::npos)
            texts.push_back(op);
    ASSERT_EQ(texts.size(), 1u);
    // At the tick's x plus the delta, 30 units over the staff's top edge.
    TPageLineObject& sys = *view->systems[0];
    TBarInfoObject& bar = *(*sys.Bars)[0];
    const double scale = view->view.Scale;
    const int x = 100 + static_cast<int>((bar.TickToX(96, false) + 5) * scale);
    const int y = sys.Top + static_cast<int>(std::lround(sys.Staffs[0]->Offset * scale)) - static_cast<int>(30 * scale);
    EXPECT_EQ(texts[0], "TextOut " + std::to_string(x) + " " + std::to_string(y) + " \"dolce\"");
}

TEST_F(PageLineTest, ALindforStaffIsGreyAndTheNextStaffNormal)
{
    TPart& a = song.part(2, 1, 1);
    TPart& b = song.part(3, 1, 1);
    Song::note(a, 0, 380, 72);
    Song::note(b, 0, 380, 60);
    song.layout().Fields.SetSingleRange(0, 1);
    lay();
    ASSERT_EQ(view->systems[0]->StaffCount(), 2);
    TPrintTrackObject& grey = *view->systems[0]->Staffs[0]->PrintTrack;
    grey.MapTyp = 1;
    grey.NoteMap = std::make_unique<TNotenMap>();
    grey.NoteMap->MapName = "Lindfor";
    view->view.Colours[svc::StaffLine] = 0x0000AA;
    drawAll(true, true);
    std::vector<std::string> pens;
    for (const auto& op : opsStartingWith(rec, "SetPen "))
        if (op.find("psSolid") != std::string::npos)
            pens.push_back(op.substr(op.rfind(' ') + 1));
    // Staff lines of the first staff grey, of the second in the staff-line colour.
    ASSERT_EQ(pens.size(), 2u);
    EXPECT_EQ(pens[0], "$999999");
    EXPECT_EQ(pens[1], "$0000AA");
    EXPECT_EQ(view->view.Colours[svc::StaffLine], 0x0000AAu);
}

TEST_F(PageLineTest, AnOpenBarEndDropsOnlyTheLastClosingBarLineOfASystem)
{
    build(2);
    lay();
    drawAll(true, true);
    const auto closed = opsStartingWith(rec, "Rectangle ").size();
    TPageLineObject& sys = *view->systems[0];
    ASSERT_EQ(sys.BarCount(), 2);
    (*sys.Bars)[0]->BarEndOpen = true;
    drawAll(true, true);
    EXPECT_EQ(opsStartingWith(rec, "Rectangle ").size(), closed);
    (*sys.Bars)[1]->BarEndOpen = true;
    drawAll(true, true);
    EXPECT_EQ(opsStartingWith(rec, "Rectangle ").size(), closed - 1);
}

class CourtesyTest : public PageLineTest {
protected:
    // Bars 1-2 in key code first, bar 3 on in key code next; the system
    // holds bars 1 and 2 and is drawn; the count of bar-line rectangles.
    int draw(int first, int next, int endSymbol)
    {
        song.s.TuneList.SetKeyAtBar(1, 0, static_cast<std::uint8_t>(first));
        song.s.TuneList.SetKeyAtBar(3, song.bar(3), static_cast<std::uint8_t>(next));
        if (endSymbol != 0)
            song.layout().GlobalGrafics.InsertSymbol(song.bar(2) + 10, 0, 0, static_cast<std::uint8_t>(endSymbol), 0,
                                                     0, 0, 0, nullptr);
        view = std::make_unique<View>(song);
        TPageLineObject& sys = view->system();
        view->view.FillPageLine(view->canvas, 1, 2, sys, nullptr, 0, false, true);
        EXPECT_EQ(sys.BarCount(), 2);
        TBarInfoObject& last = *(*sys.Bars)[1];
        EXPECT_EQ(last.NextBarNumber, 3);
        last.EndChange = true;
        rec.Clear();
        view->view.ResetLineState();
        view->view.DrawPageLine(rec, 100, nullptr, sys, true, true, true, 2000000000, 0);
        return static_cast<int>(opsStartingWith(rec, "Rectangle ").size()) - symbolRectangles(endSymbol);
    }
    // The texts of a one-sharp key signature drawn alone at (x, y).
    std::vector<std::string> keyOps(int x, int y, std::uint8_t kind) const
    {
        TRecord_Canvas own;
        DrawKeySignature(own, x, y, 9, kind, view->view.Scale, 0, false);
        return opsStartingWith(own, "TextOut ");
    }
    // The rectangles the end symbol itself draws at the bar's end.
    int symbolRectangles(int code)
    {
        if (code == 0)
            return 0;
        TRecord_Canvas own;
        DrawBarSymbol(own, 0, 0, 0, 0, 0, code, 0, 0, view->view.Scale, 0, 100, 5, "Arial", false);
        return static_cast<int>(opsStartingWith(own, "Rectangle ").size());
    }
};

TEST_F(CourtesyTest, EndSymbolsDecideTheBarLinesBeforeTheCourtesyKey)
{
    build(4);
    const int plain = draw(2, 4, 0);
    EXPECT_EQ(view->view.BarContentState().NextKey, 4);
    EXPECT_EQ(view->view.BarContentState().EndSymbol, 0);
    EXPECT_GT(view->view.BarContentState().CourtesyKeyWidth, 0);
    song.layout().GlobalGrafics.ClearAndFree();
    const int single = draw(2, 4, 130);
    EXPECT_EQ(view->view.BarContentState().EndSymbol, 130);
    song.layout().GlobalGrafics.ClearAndFree();
    const int none = draw(2, 4, 131);
    EXPECT_EQ(view->view.BarContentState().EndSymbol, 0);
    song.layout().GlobalGrafics.ClearAndFree();
    const int repeat = draw(2, 4, 127);
    EXPECT_EQ(view->view.BarContentState().EndSymbol, 127);
    EXPECT_EQ(plain - single, 1);
    EXPECT_EQ(single - none, 1);
    EXPECT_EQ(none, repeat);
}

TEST_F(CourtesyTest, AChangeToKeyZeroCancelsTheOldKey)
{
    build(4);
    draw(3, 0, 0);
    EXPECT_EQ(view->view.BarContentState().NextKey, 3 + 16);
}

// The courtesy key stands on the staff's lines, as a key signature drawn at
// the staff's top line does, not in the room the staff keeps above them; a
// two-staff staff shows it on both its staffs.
TEST_F(CourtesyTest, TheCourtesyKeyStandsOnTheStaffLines)
{
    build(4);
    track().DistTop = 150;
    draw(0, 9, 0);
    const TBarContentState& bar = view->view.BarContentState();
    const auto want = keyOps(bar.RightEdge, bar.StaffY, 0);
    ASSERT_FALSE(want.empty());
    for (const std::string& op : want)
        EXPECT_TRUE(hasOp(rec, op)) << op;
}

TEST_F(CourtesyTest, TheCourtesyKeyOfATwoStaffStaffStandsOnBothStaffs)
{
    build(4, 1);
    track().DistTop = 150;
    track().DistSplit = 120;
    draw(0, 9, 0);
    const TBarContentState& bar = view->view.BarContentState();
    const double scale = view->view.Scale;
    for (const int down : {54, 120 + 73}) {
        const auto want = keyOps(bar.RightEdge, bar.StaffY + layoutmath::roundReal(down * scale), 1);
        ASSERT_FALSE(want.empty());
        for (const std::string& op : want)
            EXPECT_TRUE(hasOp(rec, op)) << down << ": " << op;
    }
}

constexpr int Bars = 12;
constexpr int SystemLeft = 100;

// The running x of drum-map and accordion staffs and the push bars that
// take it up.
class WalkStartTest : public PageLineTest {
protected:
    // Every bar a half rest and a half note; the push marks open the
    // bellows bar at each bar start and close it a quarter later, inside
    // the rest.
    void buildPushed(std::uint8_t kind)
    {
        TPart& p = song.part(2, 1, Bars, kind);
        for (int b = 0; b < Bars; ++b) {
            const int s = b * 384;
            Song::note(p, s + 192, s + 370, 72);
            marks.Add(std::make_unique<TStrCounter>(s, "", 0, 0, 1));
            marks.Add(std::make_unique<TStrCounter>(s + 96, "", 0, 0, 0));
        }
        song.layout().Fields.SetSingleRange(0, Bars);
        view = std::make_unique<View>(song, svk::Page);
        view->view.UsableWidth = 1500;
        view->flowAll();
        ASSERT_GE(view->systems.size(), 2u);
    }

    // What the running x starts at, worked out from the bar layout.
    int expectedStart(TBarInfoObject& bar, bool firstOfSystem) const
    {
        const double scale = view->view.Scale;
        const int at = static_cast<int>(std::trunc((bar.TickToX(bar.StartTick, false) - 10) * scale));
        if (!firstOfSystem)
            return at - layoutmath::roundReal((bar.StartRoom + bar.LeadRoom - 10) * scale);
        if (bar.PrintedNr == 1)
            return at - layoutmath::roundReal(30 * scale);
        return 0;
    }

    TStrCounterColl marks;
};

// The three starting cases side by side on a drum-map staff: the song's
// first bar, a later bar of a system and the first bar of the next system.
TEST_F(WalkStartTest, DrumMapStaffStartsAtTheBarLineOrTheSystemEdge)
{
    buildPushed(8);
    TPageLineObject& first = *view->systems[0];
    TPageLineObject& second = *view->systems[1];
    ASSERT_GE(first.BarCount(), 2);
    TBarInfoObject& bar1 = *(*first.Bars)[0];
    TBarInfoObject& bar2 = *(*first.Bars)[1];
    TBarInfoObject& later = *(*second.Bars)[0];
    ASSERT_EQ(bar1.PrintedNr, 1);
    ASSERT_NE(later.PrintedNr, 1);

    view->view.CurrentSystem = &first;
    const int x1 = view->view.WalkStartX(bar1, true, bar1.StartTick);
    EXPECT_EQ(x1, expectedStart(bar1, true));
    // 30 units before the first column, whatever lies before it.
    EXPECT_EQ(x1, static_cast<int>(std::trunc((bar1.TickToX(0, false) - 10) * view->view.Scale)) -
                      layoutmath::roundReal(30 * view->view.Scale));
    const int x2 = view->view.WalkStartX(bar2, false, bar2.StartTick);
    EXPECT_EQ(x2, expectedStart(bar2, false));
    // The bar line of the second bar: its start and lead room lie after it.
    EXPECT_LT(x2, static_cast<int>(std::trunc((bar2.TickToX(bar2.StartTick, false) - 10) * view->view.Scale)));
    EXPECT_GT(x2, x1);
    view->view.CurrentSystem = &second;
    EXPECT_EQ(view->view.WalkStartX(later, true, later.StartTick), 0);
}

// A push bar opened at the bar start runs from where the walk starts its
// running x: 30 units before the first column in bar 1, from the bar line
// in later bars, from the system's left edge in the first bar of the next
// system.
TEST_F(WalkStartTest, AccordionPushBarsFromTheBarStartBeginAtTheWalkStart)
{
    buildPushed(12);
    view->view.PushMarks = &marks;
    view->view.ResetLineState();
    int checked = 0, firstBars = 0, laterBars = 0, printedOne = 0;
    for (auto& sys : view->systems) {
        rec.Clear();
        view->view.DrawPageLine(rec, SystemLeft, nullptr, *sys, false, false, true, 2000000000, 0);
        std::vector<std::array<int, 4>> rects;
        for (const auto& op : opsStartingWith(rec, "Rectangle ")) {
            std::array<int, 4> r{};
            std::sscanf(op.c_str(), "Rectangle %d %d %d %d", &r[0], &r[1], &r[2], &r[3]);
            rects.push_back(r);
        }
        const double zoom = view->view.Zoom;
        for (int i = 0; i < sys->BarCount(); ++i) {
            TBarInfoObject& bar = *(*sys->Bars)[i];
            const std::int32_t s = bar.StartTick;
            // The bar closes at the second mark, a quarter into the rest.
            const int close = SystemLeft + layoutmath::roundReal((bar.TickToX(s + 97, false) - 10) * zoom) -
                              layoutmath::roundReal(5 * zoom) - layoutmath::roundReal(18 * zoom);
            const auto at = std::find_if(rects.begin(), rects.end(), [&](const auto& r) { return r[2] == close; });
            ASSERT_NE(at, rects.end()) << "bar " << bar.PrintedNr << "\n" << rec.Text();
            EXPECT_EQ((*at)[0], SystemLeft + expectedStart(bar, i == 0)) << "bar " << bar.PrintedNr;
            ++checked;
            if (i > 0)
                ++laterBars;
            else if (bar.PrintedNr == 1)
                ++printedOne;
            else
                ++firstBars;
        }
    }
    view->view.PushMarks = nullptr;
    EXPECT_EQ(checked, Bars);
    EXPECT_EQ(printedOne, 1);
    EXPECT_GE(laterBars, 1);
    EXPECT_GE(firstBars, 1);
}

// Push bars from the bellows changes carried on single notes and chords.
class NotePushTest : public WalkStartTest {
protected:
    struct Note {
        std::int32_t On;
        int Key;
        bool Press;
    };
    // Quarters (a chord where two share a tick) on an accordion staff, one
    // system; every bar drawn, the rectangles of the push bars returned.
    std::vector<std::array<int, 4>> draw(int bars, const std::vector<Note>& notes)
    {
        TPart& p = song.part(2, 1, bars, 12);
        for (const Note& n : notes) {
            std::unique_ptr<TAttributeList> a;
            if (n.Press) {
                TMidiMsg m(144, 60, 100);
                m.SetChgPress(0, 1);
                a = TAttributeList::CreateCopy(m.Attributes.get());
            }
            p.NoteList.InsertNoteEvent(n.On - p.StartTick, n.On + 90 - p.StartTick, 144, n.Key, 100, 0, 0, 0, false,
                                       a.get(), nullptr);
        }
        song.layout().Fields.SetSingleRange(0, bars);
        view = std::make_unique<View>(song, svk::Page);
        view->view.UsableWidth = 100000;
        view->flowAll();
        EXPECT_EQ(view->systems.size(), 1u);
        view->view.PushMarks = nullptr;
        view->view.ResetLineState();
        rec.Clear();
        view->view.DrawPageLine(rec, SystemLeft, nullptr, *view->systems[0], false, false, true, 2000000000, 0);
        std::vector<std::array<int, 4>> rects;
        const int height = layoutmath::roundReal(PressBarHeight * view->view.Zoom);
        for (const auto& op : opsStartingWith(rec, "Rectangle ")) {
            std::array<int, 4> r{};
            std::sscanf(op.c_str(), "Rectangle %d %d %d %d", &r[0], &r[1], &r[2], &r[3]);
            if (r[3] - r[1] == height)
                rects.push_back(r);
        }
        return rects;
    }
    TBarInfoObject& bar(int i) { return *(*view->systems[0]->Bars)[i]; }
    // The x of a tick in a bar as the walk takes it, from the system x.
    int tickX(int i, std::int32_t tick)
    {
        return static_cast<int>(std::trunc((bar(i).TickToX(tick, false) - 10) * view->view.Scale));
    }
    int h() const { return layoutmath::roundReal(18 * view->view.Zoom); }
    int gap() const { return layoutmath::roundReal(5 * view->view.Zoom); }
};

// Two pushed quarters open the bar at the bar start; the first pulled one
// closes it before the quarter after it.
TEST_F(NotePushTest, PushedNotesOfABarDrawOneBarUntilTheBellowsTurn)
{
    const auto rects = draw(1, {{0, 72, true}, {96, 74, true}, {192, 76, false}, {288, 77, false}});
    ASSERT_EQ(rects.size(), 1u) << rec.Text();
    EXPECT_EQ(rects[0][0], SystemLeft + expectedStart(bar(0), true));
    EXPECT_EQ(rects[0][2], SystemLeft + tickX(0, 288) - gap() - h());
}

// No change at all: nothing is drawn, and a pull note alone closes nothing.
TEST_F(NotePushTest, PulledNotesDrawNoBar)
{
    EXPECT_TRUE(draw(1, {{0, 72, false}, {96, 74, false}, {192, 76, false}, {288, 77, false}}).empty())
        << rec.Text();
}

// A push on the last quarter of a bar runs to that bar's end; the next bar,
// pushed from its first quarter, takes it up again from its bar line.
TEST_F(NotePushTest, APushBarRunsOverTheBarLine)
{
    const auto rects = draw(2, {{0, 72, false},
                                {96, 74, false},
                                {192, 76, false},
                                {288, 77, true},
                                {384, 79, true},
                                {480, 77, false},
                                {576, 76, false},
                                {672, 74, false}});
    ASSERT_EQ(rects.size(), 2u) << rec.Text();
    const int barEnd = tickX(0, 384);
    EXPECT_EQ(rects[0][0], SystemLeft + barEnd - h());
    // To the first bar's end: past its notes by the room before the bar line.
    EXPECT_EQ(rects[0][2], SystemLeft + layoutmath::roundReal((bar(0).EndRoom + 10) * view->view.Zoom) + barEnd);
    EXPECT_EQ(rects[1][0], SystemLeft + expectedStart(bar(1), false));
    EXPECT_EQ(rects[1][2], SystemLeft + tickX(1, 576) - gap() - h());
    // The two pieces meet at the bar line (up to the rounding of the two
    // scalings).
    EXPECT_LE(std::abs(rects[1][0] - rects[0][2]), 4);
}

// A pushed chord in mid-bar opens the bar once; the pulled quarter after
// it closes it.
TEST_F(NotePushTest, APushedChordOpensOneBar)
{
    const auto rects =
        draw(1, {{0, 72, false}, {96, 72, true}, {96, 76, true}, {192, 74, false}, {288, 72, false}});
    ASSERT_EQ(rects.size(), 1u) << rec.Text();
    EXPECT_EQ(rects[0][0], SystemLeft + tickX(0, 192) - h());
    EXPECT_EQ(rects[0][2], SystemLeft + tickX(0, 288) - gap() - h());
}

} // namespace

} // namespace test_score_draw_line
} // namespace
