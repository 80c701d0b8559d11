// Filling systems: where a system breaks in flow mode (width, break
// symbols, stored bar counts), justification per view kind, the rooms of
// clefs, keys, meters and courtesy signatures, fixed mode, and re-measuring
// a system that keeps its bar widths.

#include <cmath>

#include "layout/u_LineInfo.h"
#include "model/u_GraficCollection.h"
#include "model/u_Tonart.h"
#include "model/u_NotationTables.h"
#include "tests/render/score_view_fixture.h"

namespace {
namespace test_score_fill {

using namespace viewtest;

namespace {

// A song of n bars on track 2, four quarters in each bar.
void quarters(Song& song, int bars, int track = 2)
{
    TPart& p = song.part(track, 1, bars);
    for (int b = 1; b <= bars; ++b)
        for (int q = 0; q < 4; ++q)
            Song::note(p, song.bar(b) + q * 96, song.bar(b) + q * 96 + 90, 60 + 2 * q);
}

std::int32_t rightEdge(const TPageLineObject& s)
{
    const TBarInfoObject& b = *s.Bars->Last();
    return b.X + b.TotalWidth;
}

// The natural width of one inner bar of four quarters (the last system of
// a page keeps its natural widths).
std::int32_t innerBarWidth()
{
    Song song;
    quarters(song, 3);
    song.layout().Fields.SetSingleRange(0, 3);
    song.layout().PrintSection->Schlussl = false;
    View v(song);
    v.view.UsableWidth = 100000;
    v.flowAll();
    return (*v.systems[0]->Bars)[1]->TotalWidth;
}

} // namespace

TEST(ScoreFill, ABarWiderThanTheLineStaysAlone)
{
    Song song;
    quarters(song, 4);
    View v(song);
    v.view.UsableWidth = 100;
    v.flowAll();
    ASSERT_EQ(static_cast<int>(v.systems.size()), v.view.PrintedBarCount);
    for (const auto& s : v.systems)
        EXPECT_EQ(s->BarCount(), 1);
}

TEST(ScoreFill, BreakSymbolsStartASystemButNeverAnEmptyOne)
{
    for (std::uint8_t code : {160, 242}) {
        SCOPED_TRACE(int(code));
        Song song;
        quarters(song, 6);
        TScoreData& l = song.layout();
        l.GlobalGrafics.InsertSymbol(song.bar(1), 0, 0, code, 0, 0, 0, 0, nullptr);
        l.GlobalGrafics.InsertSymbol(song.bar(3), 0, 0, code, 0, 0, 0, 0, nullptr);
        View v(song);
        v.view.UsableWidth = 100000;
        v.flowAll();
        ASSERT_GE(v.systems.size(), 2u);
        EXPECT_EQ(v.systems[0]->BarCount(), 2);
        EXPECT_EQ((*v.systems[1]->Bars)[0]->PrintedNr, 3);
    }
}

TEST(ScoreFill, StoredBarCountsOverruleTheWidth)
{
    const std::int32_t w = innerBarWidth();
    struct Case {
        std::int32_t Locked, BarDif;
        std::int32_t Width; // in bars
        int Want;
    };
    // Natural break: 4 bars fit in 5 bar widths (the first bar has its
    // clef and key room).
    // Fewer bars than fit never leave a system empty: with room for one
    // bar, "BarDif" -1 keeps that bar.
    for (const Case c : {Case{3, 0, 1, 3}, Case{3, 0, 100, 3}, Case{0, -1, 5, 3}, Case{0, 2, 5, 6},
                         Case{0, 0, 5, 4}, Case{0, -1, 2, 1}, Case{0, -3, 5, 1}}) {
        SCOPED_TRACE(testing::Message() << c.Locked << " " << c.BarDif);
        Song song;
        quarters(song, 10);
        View v(song);
        v.view.UsableWidth = static_cast<std::int32_t>(w * c.Width * v.view.Scale);
        TLineInfoObject info;
        info.Locked = c.Locked;
        info.BarDif = c.BarDif;
        TPageLineObject& s = v.system();
        v.view.FillPageLine(v.canvas, 1, v.view.PrintedBarCount, s, &info, 0, true, false);
        EXPECT_EQ(s.BarCount(), c.Want);
        // Justified to the line, compressed where it holds more than fits;
        // three bars locked into the width of one cannot be: their columns
        // keep the dot distance and the line stays wider than asked.
        const std::int32_t least = spacingState().width(spw::DotWidth);
        for (const auto& b : *s.Bars)
            for (const auto& col : b->Columns)
                EXPECT_GE(col->Width, least) << b->PrintedNr << " at " << col->Tick;
        if (c.Locked > c.Width) {
            EXPECT_GT(rightEdge(s), v.view.UsableWidth / v.view.Scale);
        } else {
            EXPECT_NEAR(rightEdge(s), v.view.UsableWidth / v.view.Scale, 2);
        }
    }
}

TEST(ScoreFill, LockedSystemHoldsFewerOnlyWhereTheRangeEnds)
{
    Song song;
    quarters(song, 10);
    View v(song);
    TLineInfoObject info;
    info.Locked = 3;
    TPageLineObject& s = v.system();
    v.view.FillPageLine(v.canvas, 1, 2, s, &info, 0, true, false);
    EXPECT_EQ(s.BarCount(), 2);
}

TEST(ScoreFill, LastSystemOfThePageEditorKeepsItsNaturalWidth)
{
    for (bool justified : {false, true}) {
        Song song;
        quarters(song, 2);
        TScoreData& l = song.layout();
        l.Fields.SetSingleRange(0, 2);
        l.PrintSection->Schlussl = justified;
        View v(song);
        v.flowAll();
        ASSERT_EQ(v.systems.size(), 1u);
        const std::int32_t limit = static_cast<std::int32_t>(std::lround(v.view.UsableWidth / v.view.Scale));
        if (justified) {
            EXPECT_NEAR(rightEdge(*v.systems[0]), limit, 2);
        } else {
            EXPECT_LT(rightEdge(*v.systems[0]), limit / 2);
        }
    }
}

TEST(ScoreFill, LastSystemOfTheBandViewJustifiedFromFourBars)
{
    for (int bars : {3, 4}) {
        SCOPED_TRACE(bars);
        Song song;
        quarters(song, bars);
        TScoreData& l = song.layout();
        l.Fields.SetSingleRange(0, bars);
        View v(song, svk::Band);
        TPageLineObject& s = v.system();
        v.view.FillPageLine(v.canvas, 1, bars, s, nullptr, 0, false, false);
        ASSERT_EQ(s.BarCount(), bars);
        const std::int32_t limit = static_cast<std::int32_t>(std::lround(v.view.UsableWidth / v.view.Scale));
        if (bars == 4) {
            EXPECT_NEAR(rightEdge(s), limit, 2);
        } else {
            EXPECT_LT(rightEdge(s), limit - 100);
        }
    }
}

TEST(ScoreFill, ClefAndKeyRoomAtEverySystemStart)
{
    Song song;
    quarters(song, 8);
    song.s.TuneList.SetKeyAtBar(1, 0, 3); // two sharps
    View v(song);
    v.view.UsableWidth = static_cast<std::int32_t>(innerBarWidth() * 4.5 * v.view.Scale);
    v.flowAll();
    ASSERT_GE(v.systems.size(), 2u);
    const TSpacingState& sp = spacingState();
    for (const auto& s : v.systems) {
        const TBarInfoObject& first = *(*s->Bars)[0];
        EXPECT_TRUE(first.ShowClef);
        EXPECT_TRUE(first.ShowKey);
        const std::int32_t meter = first.PrintedNr == 1 ? sp.MeterWidth : 0;
        EXPECT_EQ(first.SavedStartRoom, sp.FirstNoteRoom + KeySignatureWidth(3) + sp.ClefWidth + meter);
        for (int i = 1; i < s->BarCount(); ++i) {
            EXPECT_FALSE((*s->Bars)[i]->ShowClef);
            EXPECT_EQ((*s->Bars)[i]->SavedStartRoom, sp.FirstNoteRoom);
        }
    }
}

TEST(ScoreFill, MeterChangeAtASystemStartIsShownThere)
{
    Song song;
    song.s.TaktArtList->SetMeter(song.bar(4), MakeMeterStyle(3, 4));
    quarters(song, 3);
    TPart& p = song.part(2, 4, 4);
    for (int b = 4; b <= 7; ++b)
        Song::note(p, song.bar(b), song.bar(b) + 200, 62);
    View v(song);
    // Three bars fit: the fourth, with the new meter, overflows.
    v.view.UsableWidth = static_cast<std::int32_t>(innerBarWidth() * 3.6 * v.view.Scale);
    v.flowAll();
    ASSERT_GE(v.systems.size(), 2u);
    ASSERT_EQ(v.systems[0]->BarCount(), 3);
    const TBarInfoObject& next = *(*v.systems[1]->Bars)[0];
    EXPECT_EQ(next.PrintedNr, 4);
    EXPECT_TRUE(next.ShowMeter);
    EXPECT_GE(next.SavedStartRoom, spacingState().FirstNoteRoom + spacingState().ClefWidth +
                                       spacingState().MeterWidth);
    // The system before it announces the change at its end.
    EXPECT_TRUE(v.systems[0]->Bars->Last()->EndChange);
}

TEST(ScoreFill, OnlyTheLastBarOfASystemKeepsCourtesyRoom)
{
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide);
        Song song;
        quarters(song, 6);
        song.s.TuneList.SetKeyAtBar(1, 0, 0);
        song.s.TuneList.SetKeyAtBar(3, song.bar(3), 4);
        View v(song);
        v.view.UsableWidth =
            wide ? 100000 : static_cast<std::int32_t>(innerBarWidth() * 3 * v.view.Scale);
        v.flowAll();
        const TPageLineObject& s = *v.systems[0];
        const TBarInfoObject& second = *(*s.Bars)[1];
        EXPECT_EQ(second.PrintedNr, 2);
        EXPECT_EQ(second.EndChange, !wide);
        for (int i = 0; i + 1 < s.BarCount(); ++i)
            EXPECT_FALSE((*s.Bars)[i]->EndChange);
        if (!wide) {
            EXPECT_EQ(second.NextKey, 4);
            // Its courtesy room is part of its width again.
            EXPECT_GT(second.EndRoom, second.EndChangeRoom - 20);
        }
    }
}

TEST(ScoreFill, FixedModeLaysOutTheRangeAsFlowModeDoes)
{
    Song song;
    quarters(song, 4);
    View flow(song);
    flow.view.UsableWidth = 100000;
    TPageLineObject& a = flow.system();
    flow.view.FillPageLine(flow.canvas, 1, 4, a, nullptr, 0, true, false);
    View fixed(song);
    fixed.view.UsableWidth = 100000;
    TPageLineObject& b = fixed.system();
    fixed.view.FillPageLine(fixed.canvas, 1, 4, b, nullptr, 0, false, false);
    ASSERT_EQ(a.BarCount(), 4);
    ASSERT_EQ(b.BarCount(), 4);
    EXPECT_EQ(dumpSystem(a), dumpSystem(b));
    // Fixed mode keeps a range that does not fit.
    View narrow(song);
    narrow.view.UsableWidth = 300;
    TPageLineObject& c = narrow.system();
    narrow.view.FillPageLine(narrow.canvas, 1, 4, c, nullptr, 0, false, false);
    EXPECT_EQ(c.BarCount(), 4);
    EXPECT_EQ(c.StartTick, 0);
    EXPECT_EQ(c.EndTick, song.bar(5) - 1);
}

TEST(ScoreFill, RemeasureLineKeepsEveryBarsWidth)
{
    Song song;
    quarters(song, 4);
    View v(song);
    v.view.UsableWidth = 100000;
    TPageLineObject& s = v.system();
    v.view.FillPageLine(v.canvas, 1, 4, s, nullptr, 0, true, false);
    std::vector<std::int32_t> widths, xs;
    for (const auto& b : *s.Bars) {
        widths.push_back(b->TotalWidth);
        xs.push_back(b->X);
    }
    // An edit that keeps the line: eighths in bar 2.
    TPart& p = *song.s.Track(2).Parts[0];
    for (int e = 0; e < 8; ++e)
        Song::note(p, song.bar(2) + e * 48, song.bar(2) + e * 48 + 40, 72);
    v.view.RemeasureLine(v.canvas, s);
    ASSERT_EQ(s.BarCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ((*s.Bars)[i]->TotalWidth, widths[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ((*s.Bars)[i]->X, xs[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ((*s.Bars)[1]->Columns.Count(), 8);
    // A system without bar list is left alone.
    TPageLineObject& none = v.system();
    none.Bars.reset();
    v.view.RemeasureLine(v.canvas, none);
    EXPECT_EQ(none.Bars, nullptr);
}

TEST(ScoreFill, StartRoomsOfTheLineEditorAndTheStrip)
{
    Song song;
    quarters(song, 3);
    song.s.TuneList.SetKeyAtBar(1, 0, 0);
    song.s.TuneList.SetKeyAtBar(3, song.bar(3), 9); // G major from bar 3
    song.layout().Fields.SetSingleRange(0, 3);
    const TSpacingState& sp = spacingState();
    {
        View v(song, svk::Line);
        TPageLineObject& s = v.system();
        v.view.FillPageLine(v.canvas, 1, 3, s, nullptr, 0, true, false);
        ASSERT_EQ(s.BarCount(), 3);
        // Printed bar 1: the header room, and the meter of the first bar.
        EXPECT_EQ((*s.Bars)[0]->SavedStartRoom, v.view.HeaderRoom + sp.MeterWidth);
        EXPECT_EQ(v.view.HeaderRoom, sp.FirstNoteRoom + sp.ClefWidth + sp.MeterWidth);
        EXPECT_EQ((*s.Bars)[1]->SavedStartRoom, sp.FirstNoteRoom);
        EXPECT_EQ((*s.Bars)[2]->SavedStartRoom, sp.FirstNoteRoom + KeySignatureWidth(9));
        EXPECT_TRUE((*s.Bars)[2]->ShowKey);
    }
    {
        View v(song, svk::Strip);
        TPageLineObject& s = v.system();
        v.view.FillPageLine(v.canvas, 1, 3, s, nullptr, 2, false, false);
        ASSERT_EQ(s.BarCount(), 3);
        for (const auto& b : *s.Bars) {
            EXPECT_FALSE(b->ShowKey);
            EXPECT_FALSE(b->ShowClef);
            // As wide as its length.
            EXPECT_EQ(b->NotesWidth, static_cast<std::int32_t>(std::lround(b->BarLength / sp.NotesScale)));
        }
    }
}

} // namespace test_score_fill
} // namespace
