// Bar layout: meter grid, rooms, note columns and their widths, bar and
// column symbols, placing and width changes.

#include <gtest/gtest.h>

#include <string>

#include "Zor_Lib/zor_checked.h"
#include "layout/u_BarInfo.h"
#include "layout/u_Spacing.h"
#include "model/u_GraficCharCounter.h"
#include "tests/layout/layout_test_util.h"

namespace {
namespace test_barinfo {

namespace {

using V = std::vector<std::int32_t>;

class BarInfo : public LayoutTest {};

// ---------------------------------------------------------------- meter grid

struct GridCase {
    int num, den, type;
    std::int32_t barLength;
    V beats, groups;
};

V firstN(const std::array<std::int32_t, 12>& a)
{
    V v(a.begin(), a.end());
    while (!v.empty() && v.back() == 0)
        v.pop_back();
    return v;
}

TEST_F(BarInfo, MeterGridFollowsTheGroupingTables)
{
    const std::int32_t q = 96, e = 48, h = 192;
    const GridCase cases[] = {
        {4, 4, 0, 384, {q, q, q, q}, {h, h}},
        {1, 4, 0, 96, {q}, {384}},
        {3, 4, 0, 288, {q, q, q}, {3 * q}},
        {5, 4, 1, 480, {q, q, q, q, q}, {h, 3 * q}},
        {5, 4, 0, 480, {q, q, q, q, q}, {3 * q, h}},
        {6, 4, 1, 576, V(6, q), {h, h, h}},
        {6, 4, 0, 576, V(6, q), {3 * q, 3 * q}},
        {7, 4, 2, 672, V(7, q), {q, 3 * q, 3 * q}},
        {9, 4, 2, 864, V(9, q), {4 * q, 3 * q, 2 * q}},
        {10, 4, 2, 960, V(10, q), {4 * q, 4 * q, 2 * q}},
        {11, 4, 0, 1056, V(11, q), {3 * q, 3 * q, 3 * q, 2 * q}},
        {12, 4, 0, 1152, V(12, q), {}},
        {2, 2, 0, 384, {q, q, q, q}, {h, h}},
        {4, 2, 0, 768, V(8, q), {h, h, h, h}},
        {5, 2, 0, 960, V(10, q), {}},
        {6, 2, 0, 1152, V(12, q), {}},
        {7, 8, 3, 336, {q, q, q, e}, {q, q, q, e}},
        {7, 8, 0, 336, {3 * e, 3 * e, e}, {3 * e, 3 * e, e}},
        {6, 8, 0, 288, {3 * e, 3 * e}, {3 * e, 3 * e}},
        {6, 8, 1, 288, {q, q, q}, {q, q, q}},
        {3, 8, 0, 144, {3 * e}, {3 * e}},
        {2, 8, 0, 96, {q}, {q}},
        {8, 8, 0, 384, {q, q, q, q}, {h, h}},
        {12, 8, 0, 576, V(4, 3 * e), {6 * e, 6 * e}},
        {10, 8, 0, 480, {h, h, q}, {h, h, q}},
        {10, 8, 2, 480, {3 * e, 3 * e, 3 * e, e}, {3 * e, 3 * e, 3 * e, e}},
        {11, 8, 1, 528, {h, h, 3 * e}, {h, h, 3 * e}},
        {9, 8, 2, 432, {h, 3 * e, q}, {h, 3 * e, q}},
        // No grid: other denominators, and more beats than the grid holds.
        {3, 16, 0, 72, {}, {}},
        {1, 8, 0, 48, {}, {}},
        {13, 8, 0, 624, {}, {}},
        {13, 4, 0, 1248, {}, {}},
        {7, 2, 0, 1344, {}, {}},
        {255, 4, 0, 24480, {}, {}},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.num) + "/" + std::to_string(c.den) + " type " + std::to_string(c.type));
        auto b = spacedBar(c.num, c.den, 0, 40, -9, c.type);
        EXPECT_EQ(b->BarLength, c.barLength);
        EXPECT_EQ(firstN(b->BeatLengths), c.beats);
        EXPECT_EQ(firstN(b->GroupLengths), c.groups);
        EXPECT_EQ(b->LastBeat, c.beats.empty() ? 0 : c.beats.size() - 1);
        EXPECT_EQ(b->LastGroup, c.groups.empty() ? 0 : c.groups.size() - 1);
    }
}

TEST_F(BarInfo, EveryMeterTheMapHoldsSetsUp)
{
    for (int den : {1, 2, 4, 8, 16, 32, 64})
        for (int num = 1; num <= 255; ++num) {
            SCOPED_TRACE(std::to_string(num) + "/" + std::to_string(den));
            std::unique_ptr<TBarInfoObject> b;
            ASSERT_NO_THROW(b = spacedBar(num, den));
            EXPECT_EQ(b->BarLength, 384 / den * num);
        }
}

TEST_F(BarInfo, RoomsOfSpacedAndLinearBars)
{
    auto spaced = std::make_unique<TBarInfoObject>(3, 7);
    EXPECT_EQ(spaced->NextBarNumber, -1);
    EXPECT_EQ(spaced->DeltaToNextBar, -1);
    EXPECT_TRUE(spaced->GroupEnd);
    spaced->SetupBar(120, -9, 30, 0, false, false, 6, 8, MakeMeterStyle(3, 4), 1000, true, true, true, true);
    EXPECT_EQ(spaced->StartTick, 1000);
    EXPECT_EQ(spaced->StartRoom, 120);
    EXPECT_EQ(spaced->SavedStartRoom, 120);
    EXPECT_EQ(spaced->EndRoom, -9);
    EXPECT_EQ(spaced->SavedEndRoom, -9);
    EXPECT_EQ(spaced->EndChangeRoom, 30);
    EXPECT_EQ(spaced->TotalWidth, 111);
    EXPECT_EQ(spaced->PrevBarNumber, 6);
    EXPECT_EQ(spaced->NextBarNumber, 8);
    EXPECT_TRUE(spaced->ShowClef && spaced->ShowMeter && spaced->ShowKey && spaced->EndChange);

    // Linear: 288 ticks at 0.8 ticks a unit give 360; at 0.7, 411 in all,
    // so each room is round(51 / 2) = 26 (half to even).
    SetLayoutScale(0.8, 0.7);
    TBarInfoObject linear(1, 1);
    linear.SetupBar(120, -9, 0, 0, false, true, -1, -1, MakeMeterStyle(3, 4), 0, true, false, true, true);
    EXPECT_EQ(linear.NotesWidth, 360);
    EXPECT_EQ(linear.StartRoom, 26);
    EXPECT_EQ(linear.EndRoom, 26);
    EXPECT_EQ(linear.TotalWidth, 412);
    EXPECT_FALSE(linear.ShowClef);
    EXPECT_TRUE(linear.ShowMeter);

    TBarInfoObject given(1, 1);
    given.SetupBar(120, 15, 0, 0, true, true, -1, -1, MakeMeterStyle(3, 4), 0, false, false, false, false);
    EXPECT_EQ(given.StartRoom, 120);
    EXPECT_EQ(given.EndRoom, 15);
    EXPECT_EQ(given.TotalWidth, 495);
}

// ---------------------------------------------------------------- columns

TEST_F(BarInfo, VoicesAtOneTickShareAColumn)
{
    auto b = spacedBar(4, 4);
    b->AddNoteColumn(0, 8, 0, 0, 0, 0, 1, 95);      // quarter, one accidental
    b->AddNoteColumn(0, 13, 0, 1, -12, 22, 2, 47);  // eighth, lead-in 3, end mark, left shift
    b->AddNoteColumn(0, 4, 2, 0, 9, 3, 0, 191);     // half: keeps the eighth; two after marks
    ASSERT_EQ(b->Columns.Count(), 1);
    const TSpaceObject* c = b->Columns.First();
    EXPECT_EQ(c->ValueCode, 13);
    EXPECT_EQ(c->Length, 48);
    EXPECT_EQ(c->Accidentals, 2);
    EXPECT_EQ(c->LeadIn, 3);
    EXPECT_EQ(c->AfterMarks, 2);
    EXPECT_EQ(c->ShiftLeft, -12);
    EXPECT_EQ(c->ShiftRight, 9);
}

TEST_F(BarInfo, ColumnsStayInTickOrderAndShortenTheColumnBefore)
{
    auto b = spacedBar(4, 4);
    addNotes(*b, {{192, 4, 192}, {0, 4, 192}, {96, 8, 96}, {300, 19, 24}});
    EXPECT_EQ(columnTicks(*b), (V{0, 96, 192, 300}));
    V lengths;
    for (const auto& c : b->Columns)
        lengths.push_back(c->Length);
    // A column inserted before another shortens the one before it; an
    // appended column leaves the last one as it was.
    EXPECT_EQ(lengths, (V{96, 96, 192, 24}));
    EXPECT_EQ(b->Columns.FindAtOrBefore(95)->Tick, 0);
    EXPECT_EQ(b->Columns.FindAtOrAfter(97)->Tick, 192);
    EXPECT_EQ(b->Columns.FindAtOrBefore(-1), nullptr);
    EXPECT_EQ(b->Columns.FindAtOrAfter(301), nullptr);
}

TEST_F(BarInfo, ValueCodes)
{
    auto b = spacedBar(4, 4);
    b->AddNoteColumn(0, 99, 0, 0, 0, 0, 0, 95); // no single value: a quarter
    EXPECT_EQ(b->Columns.First()->ValueCode, 8);
    EXPECT_EQ(b->Columns.First()->X, 64);        // the table width, as created
    EXPECT_NO_THROW(b->AddNoteColumn(10, 30, 0, 0, 0, 0, 0, 0));
    EXPECT_THROW(b->AddNoteColumn(20, 31, 0, 0, 0, 0, 0, 0), zor::ZorError);
    EXPECT_THROW(b->AddNoteColumn(20, -1, 0, 0, 0, 0, 0, 0), zor::ZorError);
}

// Widths with the standard preset: quarter 64, eighth 51, half triplet 83,
// MarkWidth 70, LeadInBase 114, AccidentalWidth 24, DotWidth 19.
struct WidthCase {
    const char* name;
    std::vector<Note> notes;
    V widths;
};

TEST_F(BarInfo, ColumnWidths)
{
    const WidthCase cases[] = {
        {"not cut short", {{0, 8, 96}, {96, 8, 96}}, {64, 64}},
        {"quarter cut by an eighth", {{0, 8, 96}, {48, 13, 48}}, {32, 51}},
        {"cut short, at least Accidentals x DotWidth", {{0, 8, 96}, {48, 13, 48, 3}}, {57, 51}},
        {"cut by an eighth triplet", {{0, 8, 96}, {32, 18, 32}}, {21, 62}},
        {"cut by a quintuplet", {{0, 8, 96}, {19, 19, 19}}, {13, 43}},
        {"quintuplet cut, accidental", {{0, 8, 96}, {19, 19, 19, 1}}, {19, 43}},
        {"half triplet halved, half to even", {{0, 7, 128}, {64, 8, 64}}, {42, 64}},
        {"accidental widens the previous column", {{0, 13, 48}, {48, 13, 48, 2}}, {99, 51}},
        {"whole-bar rest", {{0, 25, 384}}, {160}},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = spacedBar(4, 4);
        addNotes(*b, c.notes);
        b->ComputeColumnWidths(0);
        EXPECT_EQ(columnWidths(*b), c.widths);
        EXPECT_EQ(b->LeadRoom, 0);
    }
}

struct GraceCase {
    int graceKind, endMark, stemMode;
    std::uint8_t acc;
    int leadIn, afterMarks;
    V widths;
    std::int32_t leadRoom;
};

TEST_F(BarInfo, GraceKindsGiveLeadInsAndAfterMarks)
{
    // A quarter at 0, then the note with the grace kind at 96; then the same
    // note alone as the first column of a bar.
    const GraceCase cases[] = {
        {0, 0, 0, 0, 0, 0, {64, 64}, 0},
        {1, 0, 0, 0, 2, 0, {94, 64}, 38},     // lead-in 2: MarkWidth + AccidentalWidth
        {5, 0, 0, 1, 2, 0, {118, 64}, 19 + 38 + 12},
        {22, 0, 0, 0, 3, 0, {106, 64}, 38 + 12},
        {22, 0, 0, 1, 3, 0, {130, 64}, 19 + 38 + 12 + 12},
        {23, 0, 0, 0, 4, 0, {130, 64}, 38 + 12 + 24},
        {3, 0, 0, 0, 0, 1, {64, 70}, 0},      // an after mark: at least MarkWidth
        {20, 0, 0, 0, 0, 1, {64, 70}, 0},
        {0, 1, 2, 0, 0, 2, {64, 70}, 0},      // end mark and stem mode 2
    };
    for (const GraceCase& c : cases) {
        SCOPED_TRACE("grace kind " + std::to_string(c.graceKind));
        auto b = spacedBar(4, 4);
        b->AddNoteColumn(0, 8, 0, 0, 0, 0, 0, 95);
        b->AddNoteColumn(96, 8, c.stemMode, c.endMark, 0, c.graceKind, c.acc, 95);
        EXPECT_EQ(b->Columns.Items(1)->LeadIn, c.leadIn);
        EXPECT_EQ(b->Columns.Items(1)->AfterMarks, c.afterMarks);
        b->ComputeColumnWidths(0);
        EXPECT_EQ(columnWidths(*b), c.widths);

        auto first = spacedBar(4, 4);
        first->AddNoteColumn(0, 8, c.stemMode, c.endMark, 0, c.graceKind, c.acc, 95);
        first->ComputeColumnWidths(0);
        EXPECT_EQ(first->LeadRoom, c.leadRoom);
    }
}

TEST_F(BarInfo, LeftShiftedHeadsAndTheAccordionRule)
{
    struct Case {
        std::int32_t secondTick;
        int staffKind;
        V widths;
    };
    // The previous column grows by the running value (at least DotWidth),
    // on an accordion tablature line by round(0.75 * 19) = 14 whatever it is.
    const Case cases[] = {
        {96, 0, {64 + 19, 64}},
        {96, 12, {64 + 14, 64}},
        {48, 0, {32 + 32, 64}},
        {48, 12, {32 + 14, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.secondTick) + " kind " + std::to_string(c.staffKind));
        auto b = spacedBar(4, 4);
        b->AddNoteColumn(0, 8, 0, 0, 0, 0, 0, 95);
        b->AddNoteColumn(c.secondTick, 8, 0, 0, -10, 0, 0, 95);
        b->ComputeColumnWidths(c.staffKind);
        EXPECT_EQ(columnWidths(*b), c.widths);
    }
    // On the first column the shift goes into LeadRoom; a right shift and
    // the stem mark widen the column itself.
    auto b = spacedBar(4, 4);
    b->AddNoteColumn(0, 8, 0, 0, -10, 0, 0, 95);
    b->AddNoteColumn(96, 8, 0, 0, 7, 0, 0, 95);
    b->AddNoteColumn(192, 8, 0, 0, 0, 0, 0, 95);
    b->MarkColumnExtra(192);
    b->MarkColumnExtra(96); // keeps its own right shift
    b->MarkColumnExtra(50); // no column there
    b->ComputeColumnWidths(0);
    EXPECT_EQ(b->LeadRoom, 10);
    EXPECT_EQ(columnWidths(*b), (V{64, 71, 77}));
}

// ---------------------------------------------------------------- symbols

TEST_F(BarInfo, ColumnSymbols)
{
    struct Case {
        int code;
        std::int32_t xDelta, value;
        V widths;
        std::int32_t leadRoom;
    };
    // The symbol stands on the column at 96 (second) or at 0 (first).
    const Case onSecond[] = {
        {155, 1, 15, {64, 79}, 0},
        {155, -1, 15, {64, 64}, 0}, // negative extra room is ignored after the first column
        {157, 0, 0, {94, 64}, 0},   // lead-in 2
        {158, 0, 0, {94, 64}, 0},
        {180, 0, 0, {70, 64}, 0},   // lead-in 1: at least MarkWidth
        {181, 0, 0, {70, 64}, 0},
        {182, 0, 0, {64, 64}, 0},   // no effect on the spacing
        {183, 0, 0, {70, 64}, 0},
    };
    for (const Case& c : onSecond) {
        SCOPED_TRACE("symbol " + std::to_string(c.code));
        auto b = spacedBar(4, 4);
        addNotes(*b, {{0, 8, 96}, {96, 8, 96}});
        b->ApplyColumnSymbol(96, c.code, c.xDelta, c.value);
        b->ApplyColumnSymbol(95, 157, 0, 0); // no column exactly there
        b->ComputeColumnWidths(0);
        EXPECT_EQ(columnWidths(*b), c.widths);
        EXPECT_EQ(b->LeadRoom, c.leadRoom);
    }
    const Case onFirst[] = {
        {155, 1, 15, {79, 64}, 0},
        {155, -3, 15, {64, 64}, 15},
        {157, 0, 0, {64, 64}, 38},
    };
    for (const Case& c : onFirst) {
        SCOPED_TRACE("first column, symbol " + std::to_string(c.code));
        auto b = spacedBar(4, 4);
        addNotes(*b, {{0, 8, 96}, {96, 8, 96}});
        b->ApplyColumnSymbol(0, c.code, c.xDelta, c.value);
        b->ComputeColumnWidths(0);
        EXPECT_EQ(columnWidths(*b), c.widths);
        EXPECT_EQ(b->LeadRoom, c.leadRoom);
    }
}

TEST_F(BarInfo, BarSymbols)
{
    auto b = spacedBar(4, 4, 0, 40, -9);
    b->AddStartRoom();     // 126
    b->AddEndRoom();       // 127 and 153
    b->AddEndRoomSmall();  // 130
    EXPECT_EQ(b->StartRoom, 73);
    EXPECT_EQ(b->EndRoom, 21);
    EXPECT_EQ(b->TotalWidth, 31); // measuring leaves the total to the placing
    EXPECT_EQ(b->PlaceAt(0, false), 1 + 73 + 50 + 21);
    TGraficCharCounter line(0, 0, 0, 137, 0, 20, 0);
    b->SetBarLineValue(line);
    EXPECT_EQ(b->BarLineShift, 20);
}

std::unique_ptr<TGraficCharCounter> barInfoSymbol(std::uint8_t key, std::uint8_t meter, std::uint8_t tune,
                                                  std::int32_t delta)
{
    auto s = std::make_unique<TGraficCharCounter>(0, 0, 0, SymbolBarInfo, 0, 0, 0);
    s->Attributes = std::make_unique<TAttributeList>();
    auto a = std::make_unique<TBarInfoAttribut>();
    a->Info.KeyChange = key;
    a->Info.BarChange = meter;
    a->Info.TuneChange = tune;
    a->Info.ShowBarNr = 2;
    a->Info.BarEndOpen = 2;
    a->Info.TakeNewStartBarNr = 1;
    a->Info.TakeDeltaToNextBar = delta;
    s->Attributes->Add(std::move(a));
    s->CacheBarInfo();
    return s;
}

TEST_F(BarInfo, BarInfoSymbolSetsTheBarAttributes)
{
    struct Case {
        std::uint8_t key, meter, tune;
        bool firstInLine, firstOfList;
        bool clef, showMeter, showKey;
    };
    const Case cases[] = {
        {0, 0, 0, false, false, false, false, false},
        {0, 0, 0, false, true, true, false, true},   // the defaults: first of the list
        {0, 0, 0, true, false, true, true, true},
        {2, 2, 2, false, false, true, true, true},
        {1, 1, 1, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        auto s = barInfoSymbol(c.key, c.meter, c.tune, 0);
        auto b = spacedBar(4, 4);
        b->ReadBarAttributes(*s, c.firstInLine, c.firstOfList);
        EXPECT_EQ(b->ShowClef, c.clef);
        EXPECT_EQ(b->ShowMeter, c.showMeter);
        EXPECT_EQ(b->ShowKey, c.showKey);
        EXPECT_TRUE(b->ShowBarNr);
        EXPECT_TRUE(b->BarEndOpen);
        EXPECT_TRUE(b->TakeNewStartBarNr);
        EXPECT_FALSE(b->TakeDeltaToNextBar);
        EXPECT_EQ(b->ExtraWidth, 0);
        EXPECT_EQ(b->BarInfo, s->BarInfo);
    }
    // A distance to the next bar: half of it, rounded (half to even), joins
    // the total width.
    auto s = barInfoSymbol(0, 0, 0, 25);
    auto b = spacedBar(4, 4, 0, 40, -9);
    b->ReadBarAttributes(*s, false, false);
    EXPECT_TRUE(b->TakeDeltaToNextBar);
    EXPECT_EQ(b->DeltaToNextBar, 25);
    EXPECT_EQ(b->ExtraWidth, 12);
    EXPECT_EQ(b->PlaceAt(0, false), 1 + 40 + 50 - 9 + 12);
    // Without attributes every value is the default.
    TGraficCharCounter plain(0, 0, 0, SymbolBarInfo, 0, 0, 0);
    b->ReadBarAttributes(plain, true, false);
    EXPECT_TRUE(b->ShowClef && b->ShowMeter && b->ShowKey);
    EXPECT_EQ(b->BarInfo, nullptr);
}

// ---------------------------------------------------------------- placing

V columnXs(const TBarInfoObject& b) { return columnField(b, &TSpaceObject::X); }

TEST_F(BarInfo, PlaceAt)
{
    auto empty = spacedBar(4, 4, 0, 40, -9);
    EXPECT_EQ(empty->PlaceAt(100, false), 101 + 40 + 50 - 9);
    EXPECT_EQ(empty->X, 101);
    EXPECT_EQ(empty->NotesWidth, 50);

    auto b = measured({{0, 8, 96}, {96, 8, 96}, {192, 4, 192}});
    EXPECT_EQ(b->PlaceAt(0, false), 1 + 40 + 234 - 9);
    EXPECT_EQ(b->NotesWidth, 234);
    EXPECT_EQ(columnXs(*b), (V{0, 64, 128}));

    // Linear: the notes width stays as set up, only raised to 50.
    SetLayoutScale(8.0, 8.0);
    TBarInfoObject linear(1, 1);
    linear.SetupBar(10, 10, 0, 0, true, true, -1, -1, MakeMeterStyle(4, 4), 0, false, false, false, false);
    EXPECT_EQ(linear.NotesWidth, 48);
    EXPECT_EQ(linear.PlaceAt(0, true), 1 + 10 + 50 + 10);

    auto folded = measured({{0, 25, 384}});
    folded->Fold = 2;
    EXPECT_EQ(folded->PlaceAt(300, false), 300);
    EXPECT_EQ(folded->X, 300);
    EXPECT_EQ(folded->TotalWidth, 0);
    EXPECT_EQ(folded->StartRoom, 0);
}

TEST_F(BarInfo, DistributeWidth)
{
    // Lengths 96, 96, 192: 10 units give 2.5, 2.5 and 5, rounded half to
    // even to 2, 2, 5; the unit left over goes to EndRoom.
    auto b = measured({{0, 8, 96}, {96, 8, 96}, {192, 4, 192}});
    const std::int32_t right = b->PlaceAt(0, false);
    EXPECT_EQ(b->DistributeWidth(10), right + 10);
    EXPECT_EQ(columnWidths(*b), (V{66, 66, 111}));
    EXPECT_EQ(columnXs(*b), (V{0, 66, 132}));
    EXPECT_EQ(b->NotesWidth, 243);
    EXPECT_EQ(b->EndRoom, -8);

    auto empty = spacedBar(4, 4);
    const std::int32_t r2 = empty->PlaceAt(0, false);
    EXPECT_EQ(empty->DistributeWidth(-7), r2 - 7);
    EXPECT_EQ(empty->NotesWidth, 43);
}

TEST_F(BarInfo, StretchAndCompress)
{
    struct Case {
        const char* name;
        std::vector<Note> notes;
        bool stretch;
        double factor;
        V widths;
        std::int32_t notesWidth, startRoom, endRoom;
    };
    const Case cases[] = {
        // s = 384, e = 192, start share 192 div 17 = 11, e' = 181 spread as
        // 45.25, 45.25, 90.5 -> 45, 45, 90.
        {"stretch, several", {{0, 8, 96}, {96, 8, 96}, {192, 4, 192}}, true, 0.5, {109, 109, 196}, 414, 51, -9},
        // One column: its width stays, the notes area takes e'.
        {"stretch, one", {{0, 25, 384}}, true, 0.5, {160}, 341, 51, -9},
        // No columns: a quarter of the bar length at each end.
        {"stretch, none", {}, true, 0.5, {}, 50, 136, 87},
        {"compress, several", {{0, 8, 96}, {96, 8, 96}, {192, 4, 192}}, false, 0.25, {40, 40, 58}, 138, 40, -9},
        // A column that would fall below its least width keeps its width.
        // Widths 32, 51, 106 over lengths 96, 48, 288 (s = 432, e = 216): the
        // losses 48 and 144 would leave less than 2, only 24 is taken.
        {"compress, narrow kept", {{0, 8, 96}, {48, 13, 48}, {96, 4, 288}}, false, 0.5, {32, 27, 106}, 165, 40, -9},
        {"compress, one", {{0, 25, 384}}, false, 0.25, {64}, 64, 40, -9},
        // The column keeps its least width (the dot distance, 19) of its
        // 160: the notes area loses what it gave up.
        {"compress, one to its least width", {{0, 25, 384}}, false, 1.0, {19}, 19, 40, -9},
        // No columns: a quarter of the bar length off each end.
        {"compress, none", {}, false, 0.25, {}, 50, -8, -57},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = measured(c.notes);
        b->PlaceAt(0, false);
        const std::int32_t right = c.stretch ? b->Stretch(500, 0, c.factor) : b->Compress(500, 0, c.factor);
        EXPECT_EQ(b->X, 500);
        EXPECT_EQ(columnWidths(*b), c.widths);
        EXPECT_EQ(b->NotesWidth, c.notesWidth);
        EXPECT_EQ(b->StartRoom, c.startRoom);
        EXPECT_EQ(b->EndRoom, c.endRoom);
        EXPECT_EQ(right, 500 + b->TotalWidth);
        EXPECT_EQ(b->TotalWidth, b->StartRoom + b->LeadRoom + b->NotesWidth + b->EndRoom + b->ExtraWidth);
        if (b->Columns.Count() > 1) {
            V running;
            std::int32_t x = 0;
            for (std::int32_t w : c.widths) {
                running.push_back(x);
                x += w;
            }
            EXPECT_EQ(columnXs(*b), running);
        }
    }
}

TEST_F(BarInfo, TargetWidthAndCourtesyRoom)
{
    for (bool stretch : {true, false}) {
        auto b = measured({{0, 8, 96}, {96, 8, 96}, {192, 4, 192}});
        b->PlaceAt(0, false);
        const std::int32_t right = stretch ? b->Stretch(10, 400, 0.3) : b->Compress(10, 200, 0.3);
        EXPECT_EQ(b->TotalWidth, stretch ? 400 : 200);
        EXPECT_EQ(right, 10 + b->TotalWidth);
    }
    // A bar with a courtesy signature gets its end room back before the
    // share is added.
    auto b = std::make_unique<TBarInfoObject>(1, 1);
    b->SetupBar(40, 31, 40, 0, false, false, -1, -1, MakeMeterStyle(4, 4), 0, false, true, false, false);
    addNotes(*b, {{0, 8, 96}, {96, 8, 96}});
    b->ComputeColumnWidths(0);
    b->PlaceAt(0, false);
    b->EndRoom = -9;
    b->Stretch(0, 0, 0.0);
    EXPECT_EQ(b->EndRoom, 31);

    auto folded = measured({{0, 25, 384}});
    folded->Fold = 3;
    folded->PlaceAt(50, false);
    EXPECT_EQ(folded->Stretch(70, 500, 1.0), 70);
    EXPECT_EQ(folded->Compress(80, 500, 1.0), 80);
    EXPECT_EQ(folded->DistributeWidth(30), 80);
    EXPECT_EQ(folded->TotalWidth, 0);
}

TEST_F(BarInfo, ASqueezedBarKeepsItsColumnsAtTheirLeastWidth)
{
    // Four quarters behind a wide text room (a long text before the first
    // note widens the start room), asked to be far narrower.
    const std::int32_t least = spacingState().width(spw::DotWidth);
    for (std::int32_t target : {300, 100}) {
        auto b = measured({{0, 8, 96}, {96, 8, 96}, {192, 8, 96}, {288, 8, 96}});
        const std::int32_t setUp = b->StartRoom;
        b->StartRoom += 2000;
        b->PlaceAt(0, false);
        const std::int32_t right = b->Compress(0, target, 0.0);
        std::int32_t x = -1;
        for (const auto& c : b->Columns) {
            EXPECT_EQ(c->Width, least) << target << " at " << c->Tick;
            EXPECT_GT(c->X, x) << target;
            x = c->X;
        }
        // The text room is given up down to the room set up; below that
        // the bar stays wider than asked.
        const std::int32_t narrowest = setUp + 4 * least + b->EndRoom;
        EXPECT_EQ(b->TotalWidth, std::max(target, narrowest)) << target;
        EXPECT_EQ(b->StartRoom, setUp + std::max<std::int32_t>(0, target - narrowest)) << target;
        EXPECT_EQ(right, b->X + b->TotalWidth);
    }
}

} // namespace

} // namespace test_barinfo
} // namespace
