// Ticks to positions and back on a placed bar, snapping, beat lookups; the
// searches checked against the plain walks on seeded random bars.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "layout/u_BarInfo.h"
#include "tests/layout/layout_test_util.h"

namespace {
namespace test_barinfo_convert {

namespace {

using V = std::vector<std::int32_t>;

class BarConvert : public LayoutTest {};

// Bar 2 (ticks 384 to 768) placed at x = 100, start room 40, so the notes
// area starts at S = 140.
constexpr std::int32_t S = 140;

enum class Shape {
    Notes,   // quarter 384 (X 0), eighths 480 (64) and 528 (115), half 576 (166); 272 wide
    Gap,     // half 384 (X 0), quarter 672 (106); 170 wide
    SameX,   // as Notes with the column at 480 zero wide: 480 and 528 both at 64
    Empty,   // no columns, 50 wide
    Unplaced // no columns, not placed (notes width 0)
};

// The unit that PlaceAt adds gives S: 99 + 1 + 40 = 140. Empty and Unplaced are built alike and
// differ only in the PlaceAt call, which is what gives a bar its notes width.
std::unique_ptr<TBarInfoObject> bar(Shape shape)
{
    std::unique_ptr<TBarInfoObject> b;
    switch (shape) {
    case Shape::Notes:
    case Shape::SameX:
        b = measured({{0, 8, 96}, {96, 13, 48}, {144, 13, 48}, {192, 4, 192}}, 40, -9, 384);
        // The width is cleared after measuring and before placing, because placing turns widths
        // into X. The columns after 480 then move left by its 51 units, so 528 lands on 64 and 576
        // on 115.
        if (shape == Shape::SameX)
            b->Columns.Items(1)->Width = 0;
        break;
    case Shape::Gap: b = measured({{0, 4, 192}, {288, 8, 96}}, 40, -9, 384); break;
    case Shape::Empty:
    case Shape::Unplaced: b = measured({}, 40, -9, 384); break;
    }
    if (shape != Shape::Unplaced)
        b->PlaceAt(99, false);
    return b;
}

// Pins the positions from which the EdgeCases table was worked out. If the spacing changes, this
// test fails too, and the table's numbers must be worked out again.
TEST_F(BarConvert, TheShapesUsedBelow)
{
    auto b = bar(Shape::Notes);
    EXPECT_EQ(columnField(*b, &TSpaceObject::X), (V{0, 64, 115, 166}));
    EXPECT_EQ(b->NotesWidth, 272);
    EXPECT_EQ(columnField(*bar(Shape::Gap), &TSpaceObject::X), (V{0, 106}));
    EXPECT_EQ(columnField(*bar(Shape::SameX), &TSpaceObject::X), (V{0, 64, 64, 115}));
}

enum class Op { TickToX, XToTick, Snap };

// One conversion: TickToX (in a tick, out a position), XToTick (in a
// position and a grid, out a tick), Snap (in a position, out a position and
// the tick).
struct Case {
    const char* what;
    Op op;
    Shape shape;
    // Only XToTick reads grid, where 999 asks for the nearest column and other values are a step
    // in ticks. Only Snap compares tick, so the zeros in the other rows are fillers.
    std::int32_t in, grid, out, tick;
};

TEST_F(BarConvert, EdgeCases)
{
    // Most rows are linear interpolation between neighbouring columns, then rounding. In Gap, 288
    // ticks span 106 units: 40 units in is about tick 109, which rounds to the quarter at 96, and
    // that quarter lies at 106 * 96 / 288 = 35. At S + 250 in Notes the nearest quarter is the bar
    // end, 768, so the snap gives 767 and its position, 271.
    const Case cases[] = {
        {"on a column", Op::TickToX, Shape::Notes, 384, 0, S, 0},
        {"on a column", Op::TickToX, Shape::Notes, 576, 0, S + 166, 0},
        {"between columns", Op::TickToX, Shape::Notes, 432, 0, S + 32, 0},
        {"equal X spread over 5: 2.5 to even", Op::TickToX, Shape::SameX, 504, 0, S + 64 + 2, 0},
        {"past the last column", Op::TickToX, Shape::Notes, 600, 0, S + 166 + 13, 0},
        {"at the bar end", Op::TickToX, Shape::Notes, 768, 0, S + 272, 0},
        {"before the bar", Op::TickToX, Shape::Notes, 360, 0, S - 24, 0},
        {"empty bar", Op::TickToX, Shape::Empty, 576, 0, S + 25, 0},

        {"nearest: left column nearer", Op::XToTick, Shape::Notes, S + 30, 999, 384, 0},
        {"nearest: exactly between goes left", Op::XToTick, Shape::Notes, S + 32, 999, 384, 0},
        {"nearest: right column nearer", Op::XToTick, Shape::Notes, S + 33, 999, 480, 0},
        {"nearest: left of the first column", Op::XToTick, Shape::Notes, S - 20, 999, 384, 0},
        {"nearest: right of the last column, quarter grid", Op::XToTick, Shape::Notes, S + 200, 999, 672, 0},
        {"nearest: far right, clamped to the bar end", Op::XToTick, Shape::Notes, S + 900, 999, 768, 0},
        {"nearest: left of a first column after the start", Op::XToTick, Shape::Gap, S - 5, 999, 384, 0},
        {"nearest: bar not placed", Op::XToTick, Shape::Unplaced, 500, 999, 384, 0},
        {"grid: on a column", Op::XToTick, Shape::Notes, S + 64, 48, 480, 0},
        {"grid: between columns", Op::XToTick, Shape::Notes, S + 32, 48, 432, 0},
        {"grid: 0.5 quarters to even", Op::XToTick, Shape::Notes, S + 32, 96, 384, 0},
        {"grid: past the last column", Op::XToTick, Shape::Notes, S + 250, 48, 720, 0},
        {"grid: left of the bar", Op::XToTick, Shape::Notes, 0, 48, 384, 0},
        {"grid: empty placed bar", Op::XToTick, Shape::Empty, S + 25, 96, 576, 0},
        {"grid: bar not placed", Op::XToTick, Shape::Unplaced, 500, 48, 384, 0},

        {"snap: no columns", Op::Snap, Shape::Empty, S + 30, 0, S, 384},
        {"snap: on the first column", Op::Snap, Shape::Notes, S, 0, S, 384},
        {"snap: left of the first column", Op::Snap, Shape::Notes, S - 30, 0, S, 384},
        {"snap: previous column nearer", Op::Snap, Shape::Notes, S + 30, 0, S, 384},
        {"snap: next column nearer", Op::Snap, Shape::Notes, S + 40, 0, S + 64, 480},
        {"snap: long gap, previous nearer: quarter grid", Op::Snap, Shape::Gap, S + 40, 0, S + 35, 480},
        {"snap: long gap, next nearer: quarter grid", Op::Snap, Shape::Gap, S + 60, 0, S + 71, 576},
        {"snap: right of the last: a tick before the grid point", Op::Snap, Shape::Notes, S + 250, 0, S + 271, 767},
        {"snap: right of the last column, near it", Op::Snap, Shape::Notes, S + 170, 0, S + 166, 576},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", in " + std::to_string(c.in));
        // A new bar for each case, because TickToX can raise BarLength and would carry that into
        // later rows.
        auto b = bar(c.shape);
        // No row expects -1, so a snap that leaves the tick unset fails.
        std::int32_t tick = -1;
        switch (c.op) {
        case Op::TickToX: EXPECT_EQ(b->TickToX(c.in, false), c.out); break;
        case Op::XToTick: EXPECT_EQ(b->XToTick(c.in, c.grid), c.out); break;
        case Op::Snap:
            EXPECT_EQ(b->SnapXToTick(c.in, tick), c.out);
            EXPECT_EQ(tick, c.tick);
            break;
        }
    }
    // Linear: the notes scale, 48 ticks at 0.8 a unit.
    EXPECT_EQ(bar(Shape::Notes)->TickToX(432, true), S + 60);
}

TEST_F(BarConvert, TickToXRaisesTheBarLength)
{
    // A column longer than the bar, and a bar of no length without columns.
    auto b = spacedBar(1, 4, 384);
    // One quarter of bar, 96 ticks, holding a column 384 long, so the two lengths disagree.
    addNotes(*b, {{0, 1, 384}});
    b->ComputeColumnWidths(0);
    b->PlaceAt(0, false);
    EXPECT_EQ(b->TickToX(384, false), b->X + 40);      // on the column: no change
    EXPECT_EQ(b->BarLength, 96);
    (void)b->TickToX(400, false);
    EXPECT_EQ(b->BarLength, 384);

    auto empty = spacedBar(0, 4, 384);
    empty->PlaceAt(0, false);
    EXPECT_EQ(empty->BarLength, 0);
    (void)empty->TickToX(400, false);
    // With no column to take a length from, a zero length becomes one quarter.
    EXPECT_EQ(empty->BarLength, 96);
}

TEST_F(BarConvert, BeatLookups)
{
    auto b = spacedBar(4, 4);
    struct Case {
        std::int32_t offset;
        int beat, group;
    };
    // Offsets count from the bar start, and a beat begins on its own first tick: 95 is still beat
    // 0, 96 is beat 1. From the bar end on, the result is one past the last index, 4 for beats and
    // 2 for groups, however large the offset.
    const Case cases[] = {{0, 0, 0}, {95, 0, 0}, {96, 1, 0}, {200, 2, 1}, {383, 3, 1}, {384, 4, 2}, {5000, 4, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(b->BeatAt(c.offset), c.beat) << c.offset;
        EXPECT_EQ(b->GroupAt(c.offset), c.group) << c.offset;
    }
    EXPECT_EQ(b->BeatStart(0), 0);
    EXPECT_EQ(b->BeatStart(2), 192);
    EXPECT_EQ(b->BeatStart(3), 288);
    EXPECT_EQ(b->BeatStart(4), 384); // past the last beat: the bar length
    EXPECT_EQ(b->BeatStart(40), 384);
    EXPECT_EQ(b->GroupStart(1), 192);
    EXPECT_EQ(b->GroupStart(3), 384); // no bound: groups past the last are 0
    EXPECT_EQ(b->GroupStart(40), 384);

    // 7/8 as 2-2-2-1.
    auto seven = spacedBar(7, 8, 0, 40, -9, 3);
    // The first three beats are 96 ticks each, so beat 3 starts at 288 and holds only the last
    // eighth. Offset 336 is the bar end, hence group 4, one past the last.
    EXPECT_EQ(seven->BeatAt(300), 3);
    EXPECT_EQ(seven->BeatStart(3), 288);
    EXPECT_EQ(seven->GroupAt(336), 4);
    // Without a grid the walk finds no beat.
    EXPECT_EQ(spacedBar(3, 16)->BeatAt(10), 12);
    // 12 means not found here, not a beat index. BeatStart then falls back to the bar length, 13 *
    // 96 = 1248.
    EXPECT_EQ(spacedBar(13, 4)->BeatAt(10), 12);
    EXPECT_EQ(spacedBar(13, 4)->BeatStart(1), 1248);
}

// ---------------------------------------------------------------- against the plain walks

// The designed conversions written as linear walks over the columns.
struct Reference {
    // Not const, because tickToX raises BarLength on the bar itself, as the tested method does.
    TBarInfoObject& b;
    std::int32_t q = 96, l32 = 12;

    std::int32_t S() const { return b.X + b.StartRoom + b.LeadRoom; }
    // nearbyint rounds halves to even in the default rounding mode: 2.5 gives 2 and 0.5 gives 0.
    // std::round would give 3 and 1 and break the agreement.
    static std::int32_t rnd(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }
    // Grid points are counted from the bar start, not from tick 0.
    std::int32_t grid(std::int32_t t, std::int32_t g) const { return b.StartTick + rnd(double(t - b.StartTick) / g) * g; }

    std::int32_t tickToX(std::int32_t tick)
    {
        const int n = b.Columns.Count();
        int i = 0;
        while (i < n && b.Columns.Items(i)->Tick < tick)
            ++i;
        // Without a column on the left, the stretch begins at the bar start with position 0.
        std::int32_t t0 = b.StartTick, x0 = 0, t1, x1;
        if (i < n && b.Columns.Items(i)->Tick == tick)
            return S() + b.Columns.Items(i)->X;
        if (i < n) {
            if (i > 0) {
                t0 = b.Columns.Items(i - 1)->Tick;
                x0 = b.Columns.Items(i - 1)->X;
            }
            t1 = b.Columns.Items(i)->Tick;
            x1 = b.Columns.Items(i)->X;
        } else {
            if (n > 0) {
                // Must come before t1 is computed, since the raised length sets the end of the
                // last stretch.
                b.BarLength = std::max(b.BarLength, b.Columns.Last()->Length);
                t0 = b.Columns.Last()->Tick;
                x0 = b.Columns.Last()->X;
            }
            t1 = b.StartTick + b.BarLength;
            x1 = b.NotesWidth;
        }
        // Before a bar whose first column is on its start, both ends coincide. Ticks and units
        // then each span 5, one unit a tick, so tick 360 lands 24 left of S.
        if (t1 == t0)
            t1 += 5;
        // Columns sharing an X are spread over 5 units: tick 504, halfway from 480 to 528, gives
        // 2.5, rounded to 2.
        if (x1 == x0)
            x1 += 5;
        // Tick equals t0 only at a bar start that has no column; dn is then 1. Dividing by the
        // ratio dt / dn is part of the comparison, as another order of operations can round
        // differently near a half.
        const std::int32_t dt = t1 - t0 ? t1 - t0 : 1, dn = tick - t0 ? tick - t0 : 1;
        return S() + x0 + rnd((x1 - x0) / (double(dt) / dn));
    }

    std::int32_t xToTick(std::int32_t x, std::int32_t g) const
    {
        // Clamping makes positions left of the bar act as its start and those far right as the end
        // of the notes: S + 900 becomes 272, which gives tick 768.
        const std::int32_t p = std::clamp(x - S(), 0, b.NotesWidth), E = b.StartTick + b.BarLength;
        const int n = b.Columns.Count();
        // Finds the last column strictly left of p. Walking from the right matters when several
        // columns share an X.
        int li = -1;
        for (int i = n - 1; i >= 0 && li < 0; --i)
            if (b.Columns.Items(i)->X < p)
                li = i;
        if (g == 999) {
            if (li < 0)
                return b.StartTick;
            const TSpaceObject* L = b.Columns.Items(li);
            if (li == n - 1) {
                // The divisor is positive, because L lies strictly left of p and p is at most
                // NotesWidth. For S + 200: 576 + 192 * 34 / 106 gives 638, 254 ticks into the bar,
                // which rounds to three quarters, 672.
                const std::int32_t t = L->Tick + rnd(double(E - L->Tick) * (p - L->X) / (b.NotesWidth - L->X));
                const std::int32_t d = t - b.StartTick;
                const std::int32_t a = rnd(double(d) / l32) * l32;
                return b.StartTick + a + q < L->Tick ? L->Tick : b.StartTick + rnd(double(d) / q) * q;
            }
            const TSpaceObject* N = b.Columns.Items(li + 1);
            // The strict comparison sends a tie to the left column: S + 32 is 32 from both, so the
            // result is 384.
            return N->X - p < p - L->X ? N->Tick : L->Tick;
        }
        // A direct hit returns the column's own tick without rounding to the grid, so S + 115
        // gives 528 even on a grid of 96. Of columns at one X, the first wins.
        for (const auto& c : b.Columns)
            if (c->X == p)
                return std::max(c->Tick, b.StartTick);
        std::int32_t r = b.StartTick;
        if (li >= 0) {
            const TSpaceObject* L = b.Columns.Items(li);
            const bool last = li == n - 1;
            const std::int32_t t1 = last ? E : b.Columns.Items(li + 1)->Tick;
            const std::int32_t x1 = last ? b.NotesWidth : b.Columns.Items(li + 1)->X;
            // The next column is at or right of p, so the divisor is positive here too. S + 250 on
            // a grid of 48 interpolates to 728, and 344 / 48 rounds to 7, giving 720.
            r = grid(L->Tick + rnd(double(t1 - L->Tick) * (p - L->X) / (x1 - L->X)), g);
        } else if (n < 2 && b.NotesWidth > 0) {
            // With fewer than two columns and none left of p, the whole bar is one stretch: 25 of
            // 50 units is 192 ticks, so 576. The width test keeps an unplaced bar from dividing by
            // zero.
            r = grid(b.StartTick + rnd(double(E - b.StartTick) * p / b.NotesWidth), g);
        }
        return std::max(r, b.StartTick);
    }
};

TEST_F(BarConvert, SearchesAgreeWithThePlainWalks)
{
    // The fixed seed repeats the same bars on each run with one standard library; the
    // distributions may differ between libraries.
    std::mt19937 rng(15);
    for (int round = 0; round < 300; ++round) {
        auto b = spacedBar(4, 4, 384 * (round % 5));
        std::uniform_int_distribution<int> count(0, 12), code(8, 24), step(1, 40);
        std::int32_t t = 0;
        const int n = count(rng);
        // A count of 0 leaves the bar empty, so that path is compared as well. Steps of at least 1
        // keep the ticks rising.
        for (int i = 0; i < n && t < 384; ++i, t += step(rng))
            addNotes(*b, {{t, code(rng), step(rng)}});
        b->ComputeColumnWidths(0);
        b->PlaceAt(17, false);
        if (round % 3 == 0 && b->Columns.Count() > 2) // some columns at one X, some to the left
            b->DistributeWidth(-(b->NotesWidth / 2 + round % 40));
        // Holds the live bar, so the walks see the positions left by placing and distributing.
        Reference ref{*b};
        for (int k = 0; k < 40; ++k) {
            // The ranges reach past both sides of the bar, to exercise the clamping and the ticks
            // outside it.
            const std::int32_t x = std::uniform_int_distribution<int>(0, b->X + b->TotalWidth + 20)(rng);
            const std::int32_t tick = b->StartTick + std::uniform_int_distribution<int>(-20, 400)(rng);
            for (std::int32_t g : {999, 12, 48, 96})
                ASSERT_EQ(b->XToTick(x, g), ref.xToTick(x, g)) << "round " << round << " x " << x << " grid " << g;
            const std::int32_t expected = ref.tickToX(tick);
            ASSERT_EQ(b->TickToX(tick, false), expected) << "round " << round << " tick " << tick;
        }
    }
}

} // namespace

} // namespace test_barinfo_convert
} // namespace
