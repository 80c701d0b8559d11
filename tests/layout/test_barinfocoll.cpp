// The bars of a line: adding and placing, justifying to the line width,
// keeping widths, folded bars, lookups by position and tick, bar frames.

#include <gtest/gtest.h>

#include <string>

#include "layout/u_BarInfoColl.h"
#include "layout/u_Spacing.h"
#include "platform/plat_RecordingCanvas.h"
#include "tests/layout/layout_test_util.h"

namespace {
namespace test_barinfocoll {

namespace {

using V = std::vector<std::int32_t>;

class BarLine : public LayoutTest {};

// Four quarters in every bar: 256 notes wide, 287 in all with rooms 40, -9.
void measure(TBarInfoObject& b)
{
    b.Columns.ClearAndFree();
    b.LeadRoom = 0;
    if (b.Fold < 2)
        addNotes(b, {{0, 8, 96}, {96, 8, 96}, {192, 8, 96}, {288, 8, 96}});
    b.ComputeColumnWidths(0);
}

// A line of n 4/4 bars from song bar 1, measured.
std::unique_ptr<TBarInfoColl> line(int n, bool endChange = false)
{
    auto l = std::make_unique<TBarInfoColl>(false);
    for (int i = 1; i <= n; ++i) {
        TBarInfoObject* b = l->AddBar(i + 4, i, i < n ? i + 1 : -1, i - 1, i == 1, MakeMeterStyle(4, 4), i == 1,
                                      endChange, (i - 1) * 384, 40, endChange ? 21 : -9, false, 0, 30);
        measure(*b);
    }
    return l;
}

void placeAll(TBarInfoColl& l, double zoom = 1.0)
{
    for (int i = 1; i <= l.Count(); ++i) {
        std::int32_t right = 0, moved = 0;
        l.PlaceBar(i, 10, 5, 200, zoom, right, moved);
    }
}

V field(const TBarInfoColl& l, std::int32_t TBarInfoObject::*f)
{
    V v;
    for (const auto& b : l)
        v.push_back((*b).*f);
    return v;
}

TEST_F(BarLine, EmptyLine)
{
    TBarInfoColl l(false);
    EXPECT_EQ(l.FirstBarNumber(), 1);
    EXPECT_EQ(l.LastBarNumber(), 1);
    EXPECT_EQ(l.LastBarRight(), 0);
    EXPECT_EQ(l.FindBarAtX(5), nullptr);
    EXPECT_EQ(l.FindBarAtTick(5), nullptr);
    EXPECT_EQ(l.TickToX(5), 0);
    EXPECT_EQ(l.GetBarPosition(1), 3);
    std::int32_t right = 7, moved = 7;
    l.PlaceBar(1, 0, 0, 0, 1.0, right, moved);
    EXPECT_EQ(right, 0);
    EXPECT_EQ(moved, 0);
    l.JustifyLine(500, 0, 1.0, 0, 0);
}

TEST_F(BarLine, AddBarSetsUpTheBar)
{
    TBarInfoColl l(true);
    SetLayoutScale(0.8, 0.8);
    TBarInfoObject* b = l.AddBar(7, 3, 4, 2, true, MakeMeterStyle(3, 4), true, true, 768, 40, -9, false, 0, 30);
    EXPECT_EQ(l.Count(), 1);
    EXPECT_EQ(b->PrintedNr, 7);
    EXPECT_EQ(b->BarNumber, 3);
    EXPECT_EQ(b->NextBarNumber, 4);
    EXPECT_EQ(b->PrevBarNumber, 2);
    EXPECT_EQ(b->StartTick, 768);
    EXPECT_EQ(b->BarLength, 288);
    EXPECT_EQ(b->NotesWidth, 360); // the line is linear
    EXPECT_FALSE(b->ShowClef);
    EXPECT_TRUE(b->ShowMeter && b->ShowKey && b->EndChange);
    EXPECT_EQ(b->EndChangeRoom, 30);
    EXPECT_EQ(l.FirstBarNumber(), 3);
    EXPECT_EQ(l.GetBarPosition(3), 1); // a line of one bar: last
}

TEST_F(BarLine, PlaceBar)
{
    auto l = line(3);
    std::int32_t right = 0, moved = 0;
    l->PlaceBar(1, 10, 5, 200, 0.5, right, moved);
    const TBarInfoObject& b1 = *l->Items(0);
    EXPECT_EQ(b1.X, 1);
    EXPECT_EQ(right, 288);
    EXPECT_EQ(moved, 288 - 31); // from where its rooms alone ended
    l->PlaceBar(2, 10, 5, 200, 0.5, right, moved);
    const TBarInfoObject& b2 = *l->Items(1);
    EXPECT_EQ(b2.X, 289);
    EXPECT_EQ(right, 576);
    // Screen rectangle: 10 + trunc(144.5), width trunc(143.5).
    EXPECT_EQ(b2.Left, 154);
    EXPECT_EQ(b2.Right, 154 + 143);
    EXPECT_EQ(b2.Top, 5);
    EXPECT_EQ(b2.Bottom, 200);
    l->PlaceBar(4, 10, 5, 200, 0.5, right, moved);
    EXPECT_EQ(right, 0);
    EXPECT_EQ(moved, 0);
}

TEST_F(BarLine, CourtesyRoomDroppedOnceABarFollows)
{
    auto l = line(2, true);
    std::int32_t right = 0, moved = 0;
    l->PlaceBar(1, 0, 0, 100, 1.0, right, moved);
    EXPECT_EQ(right, 1 + 40 + 256 + 21); // ends the line so far: with its room
    l->PlaceBar(2, 0, 0, 100, 1.0, right, moved);
    EXPECT_EQ(l->Items(0)->EndRoom, -9);
    EXPECT_EQ(l->Items(0)->TotalWidth, 287);
    EXPECT_EQ(l->Items(1)->X, 1 + 287 + 1);
    EXPECT_EQ(l->Items(1)->EndRoom, 21); // the last bar keeps it
}

TEST_F(BarLine, FoldedBarsTakeTheirHeadsPlace)
{
    auto l = line(4);
    l->Items(1)->Fold = 1;
    l->Items(2)->Fold = 2;
    l->Items(3)->Fold = 0;
    measure(*l->Items(2));
    placeAll(*l);
    const TBarInfoObject& head = *l->Items(1);
    const TBarInfoObject& folded = *l->Items(2);
    EXPECT_EQ(folded.X, head.X + head.TotalWidth);
    EXPECT_EQ(folded.TotalWidth, 0);
    EXPECT_EQ(folded.SavedStartRoom, 0);
    EXPECT_EQ(l->Items(3)->X, head.X + head.TotalWidth + 1);
    l->AlignFoldedBars();
    EXPECT_EQ(folded.X, head.X);
    EXPECT_EQ(folded.NotesWidth, head.NotesWidth);
    EXPECT_EQ(folded.StartRoom, head.StartRoom);

    // Justified: the folded bar neither counts nor stretches, and keeps
    // its head's place.
    l->JustifyLine(1200, 0, 1.0, 100, 0);
    EXPECT_EQ(folded.X, head.X);
    EXPECT_EQ(folded.NotesWidth, head.NotesWidth);
    EXPECT_EQ(folded.StartRoom, head.StartRoom);
    EXPECT_EQ(l->Items(3)->X, head.X + head.TotalWidth);
    EXPECT_EQ(l->Last()->X + l->Last()->TotalWidth, 1200);
}

TEST_F(BarLine, JustifyLineEndsAtTheLineWidth)
{
    for (std::int32_t width : {1000, 700, 864}) {
        SCOPED_TRACE(width);
        auto l = line(3);
        placeAll(*l);
        ASSERT_EQ(l->Last()->X + l->Last()->TotalWidth, 864);
        l->JustifyLine(width, 10, 1.0, 200, 5);
        EXPECT_EQ(l->Items(0)->X, 0);
        for (int i = 1; i < 3; ++i)
            EXPECT_EQ(l->Items(i)->X, l->Items(i - 1)->X + l->Items(i - 1)->TotalWidth);
        EXPECT_EQ(l->Last()->X + l->Last()->TotalWidth, width);
        EXPECT_EQ(l->LastBarRight(), 10 + width);
        if (width == 864) {
            // Already as wide: factor 0, only the last bar takes up the units
            // that placing had added.
            EXPECT_EQ(field(*l, &TBarInfoObject::TotalWidth), (V{287, 287, 290}));
        }
    }
}

TEST_F(BarLine, LinearLineTooWideIsCompressedBarByBar)
{
    // Four linear 4/4 bars, 480 units each at 0.8 ticks a unit, end at 1924;
    // squeezed to 1500, each bar gives up its share (factor 424 / 1536, so
    // trunc(53.0) at either end) instead of the last bar taking it all.
    SetLayoutScale(0.8, 0.8);
    TBarInfoColl l(true);
    for (int i = 0; i < 4; ++i)
        l.AddBar(i + 1, i + 1, -1, -1, false, MakeMeterStyle(4, 4), false, false, i * 384, 0, 0, false, 0, 0);
    l.PlaceBars(0);
    ASSERT_EQ(l.Last()->X + l.Last()->TotalWidth, 1924);
    l.JustifyLine(1500, 0, 1.0, 100, 0);
    EXPECT_EQ(field(l, &TBarInfoObject::TotalWidth), (V{374, 374, 374, 378}));
    EXPECT_EQ(field(l, &TBarInfoObject::X), (V{0, 374, 748, 1122}));
    EXPECT_EQ(l.Last()->X + l.Last()->TotalWidth, 1500);
    EXPECT_GT(l.Last()->NotesWidth, 0);
}

TEST_F(BarLine, OverfullLineKeepsEveryBarInOrder)
{
    // Sixteenths and quarters around a bar of one whole-bar rest, asked to
    // be less than half their width: the columns give up width only down to
    // the dot distance (the rest's column too, its bar's notes area with
    // it), so the line stays wider than asked; no bar starts left of the
    // one before it.
    TBarInfoColl l(false);
    for (int i = 0; i < 4; ++i) {
        TBarInfoObject* b =
            l.AddBar(i + 1, i + 1, -1, -1, false, MakeMeterStyle(4, 4), false, false, i * 384, 40, -9, false, 0, 0);
        if (i == 1)
            addNotes(*b, {{0, 25, 384}});
        else
            addNotes(*b, {{0, 19, 24}, {24, 19, 24}, {48, 19, 24}, {72, 19, 24}, {96, 8, 96}, {192, 8, 96},
                          {288, 8, 96}});
        b->ComputeColumnWidths(0);
    }
    placeAll(l);
    l.JustifyLine(600, 0, 1.0, 100, 0);
    const std::int32_t least = spacingState().width(spw::DotWidth);
    EXPECT_EQ(l.Items(1)->Columns.First()->Width, least);
    EXPECT_EQ(l.Items(1)->NotesWidth, least);
    for (int i = 0; i < 4; ++i)
        for (const auto& c : l.Items(i)->Columns)
            EXPECT_GE(c->Width, least) << i << " at " << c->Tick;
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(l.Items(i)->X, l.Items(i - 1)->X + l.Items(i - 1)->TotalWidth) << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(l.Items(i)->TotalWidth, 0) << i;
    EXPECT_GT(l.Last()->X + l.Last()->TotalWidth, 600);
}

TEST_F(BarLine, PickupBarCountsFromItsFirstNote)
{
    // A first printed bar with one quarter at its last beat spans 96 ticks,
    // the next 384: 480 units to spread over 480 ticks, factor 1.
    TBarInfoColl l(false);
    TBarInfoObject* a = l.AddBar(1, 1, 2, -1, true, MakeMeterStyle(4, 4), true, false, 0, 40, -9, false, 0, 0);
    addNotes(*a, {{288, 8, 96}});
    a->ComputeColumnWidths(0);
    measure(*l.AddBar(2, 2, -1, 1, false, MakeMeterStyle(4, 4), false, false, 384, 40, -9, false, 0, 0));
    placeAll(l);
    ASSERT_EQ(l.Last()->X + l.Last()->TotalWidth, 384);
    l.JustifyLine(864, 0, 1.0, 100, 0);
    // One column: e = 96, a seventeenth (5) to the start room, 91 to the notes.
    EXPECT_EQ(a->StartRoom, 45);
    EXPECT_EQ(a->NotesWidth, 64 + 91);
    EXPECT_EQ(l.Last()->X + l.Last()->TotalWidth, 864);
}

TEST_F(BarLine, BarLineShiftMovesTheBarLine)
{
    auto plain = line(3);
    placeAll(*plain);
    plain->JustifyLine(1000, 0, 1.0, 100, 0);
    auto shifted = line(3);
    shifted->Items(0)->BarLineShift = 20;
    placeAll(*shifted);
    shifted->JustifyLine(1000, 0, 1.0, 100, 0);
    EXPECT_EQ(shifted->Items(0)->TotalWidth, plain->Items(0)->TotalWidth + 20);
    EXPECT_EQ(shifted->Items(1)->X, plain->Items(1)->X + 20);
    EXPECT_EQ(shifted->Items(1)->TotalWidth, plain->Items(1)->TotalWidth - 20);
    EXPECT_EQ(shifted->Items(2)->X, plain->Items(2)->X);
}

TEST_F(BarLine, KeepBarWidthsAfterRemeasuring)
{
    auto l = line(3, true);
    placeAll(*l);
    l->JustifyLine(1100, 0, 1.0, 100, 0);
    const V widths = field(*l, &TBarInfoObject::TotalWidth);
    const V xs = field(*l, &TBarInfoObject::X);

    l->ResetSpacing();
    for (const auto& b : *l) {
        EXPECT_TRUE(b->Columns.Empty());
        EXPECT_EQ(b->StartRoom, b->SavedStartRoom);
        EXPECT_EQ(b->EndRoom, b->SavedEndRoom); // courtesy bars keep their end room
    }
    // A note more in the middle bar: it must still keep its width.
    for (const auto& b : *l)
        measure(*b);
    l->Items(1)->AddNoteColumn(384 + 48, 13, 0, 0, 0, 0, 2, 47);
    l->Items(1)->ComputeColumnWidths(0);
    l->KeepBarWidths();
    EXPECT_EQ(field(*l, &TBarInfoObject::TotalWidth), widths);
    EXPECT_EQ(field(*l, &TBarInfoObject::X), xs);

    auto plainLine = line(2);
    plainLine->ResetSpacing();
    EXPECT_EQ(plainLine->Items(0)->EndRoom, -9);
}

TEST_F(BarLine, LookupsByPositionAndTick)
{
    auto l = line(3);
    placeAll(*l);
    // Bars at X 1, 289, 577, each 287 wide.
    struct XCase {
        std::int32_t x;
        int bar; // 0 none
    };
    const XCase xs[] = {{-50, 1}, {1, 1}, {2, 1}, {289, 1}, {290, 2}, {577, 2}, {578, 3}, {865, 3}, {866, 0}};
    for (const XCase& c : xs) {
        const TBarInfoObject* b = l->FindBarAtX(c.x);
        EXPECT_EQ(b ? b->BarNumber : 0, c.bar) << "x " << c.x;
    }
    struct TickCase {
        std::int32_t tick;
        int bar;
    };
    const TickCase ticks[] = {{-1, 0}, {0, 1}, {383, 1}, {384, 2}, {1151, 3}, {1152, 0}};
    for (const TickCase& c : ticks) {
        const TBarInfoObject* b = l->FindBarAtTick(c.tick);
        EXPECT_EQ(b ? b->BarNumber : 0, c.bar) << "tick " << c.tick;
    }
    EXPECT_EQ(l->TickToX(384), 289 + 40);
    EXPECT_EQ(l->TickToX(384 + 96), 289 + 40 + 64);
    EXPECT_EQ(l->TickToX(1151), 577 + 40 + 192 + 63); // 64 / (96 / 95) = 63.3
    // The line's end tick stands at the end of the last bar's notes.
    EXPECT_EQ(l->TickToX(1152), 577 + 40 + 256);
    EXPECT_EQ(l->TickToX(-1), 0);
    EXPECT_EQ(l->GetBarPosition(1), 0);
    EXPECT_EQ(l->GetBarPosition(2), 2);
    EXPECT_EQ(l->GetBarPosition(3), 1);
    EXPECT_EQ(l->GetBarPosition(4), 3);
    EXPECT_EQ(l->FirstBarNumber(), 1);
    EXPECT_EQ(l->LastBarNumber(), 3);
}

TEST_F(BarLine, TicksInNoBarStandAtTheEndOfTheBarBefore)
{
    // Bars 1, 2 and 4 of a song on one line: bar 3 (768 .. 1151) is not
    // shown, and nothing lies after bar 4.
    TBarInfoColl l(false);
    const std::int32_t starts[] = {0, 384, 1152};
    const std::int32_t numbers[] = {1, 2, 4};
    for (int i = 0; i < 3; ++i)
        measure(*l.AddBar(i + 1, numbers[i], i < 2 ? numbers[i + 1] : -1, i, i == 0, MakeMeterStyle(4, 4), i == 0,
                          false, starts[i], 40, -9, false, 0, 30));
    placeAll(l);
    struct Case {
        std::int32_t tick, x;
    };
    const Case cases[] = {
        {-1, 0},                    // before the line
        {0, 1 + 40},                // ticks inside keep their places
        {768 - 1, 289 + 40 + 192 + 63},
        {1152, 577 + 40},           // the bar after the gap
        {768, 289 + 40 + 256},      // in the hidden bar: the end of bar 2
        {1151, 289 + 40 + 256},
        {1536, 577 + 40 + 256},     // the line's end
        {100000, 577 + 40 + 256},
    };
    for (const Case& c : cases)
        EXPECT_EQ(l.TickToX(c.tick), c.x) << "tick " << c.tick;
}

TEST_F(BarLine, BarFramesOnTheCanvas)
{
    auto l = line(2);
    TBarInfoObject& a = *l->Items(0);
    TBarInfoObject& b = *l->Items(1);
    a.Left = 15, a.Top = 5, a.Right = 100, a.Bottom = 50;
    b.Left = 100, b.Top = 5, b.Right = 250, b.Bottom = 50;
    plat::RecordingCanvas page;
    l->DrawBarFrames(page, 3, 1.5, 7, 11);
    plat::RecordingCanvas inLine;
    l->DrawBarFramesInLine(inLine, 3, 1.5, 7, 11);
    // x trunc(1.5 * edge), y round(7.5) = 8 (half to even) and 75.
    const std::vector<std::string> pageLines = {
        "LineTo 25 26 25 86 pen 1 0 $FF0000 mode 13",
        "LineTo 153 26 153 86 pen 1 0 $FF0000 mode 13",
        "LineTo 378 26 378 86 pen 1 0 $FF0000 mode 13",
    };
    const std::vector<std::string> lineLines = {
        "LineTo 19 4 19 64 pen 1 0 $FF0000 mode 13",
        "LineTo 147 4 147 64 pen 1 0 $FF0000 mode 13",
        "LineTo 372 4 372 64 pen 1 0 $FF0000 mode 13",
    };
    EXPECT_EQ(page.Lines(), pageLines);
    EXPECT_EQ(inLine.Lines(), lineLines);
}

} // namespace

} // namespace test_barinfocoll
} // namespace
