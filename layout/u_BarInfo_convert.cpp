// Where a tick of a placed bar stands and which tick stands at a position:
// glyph placing, hit tests and note entry all go through here.
//
// Positions are layout units on the page line; the notes area starts at
// S = X + StartRoom + LeadRoom and a column's X counts from S.

#include "layout/u_BarInfo.h"

#include <algorithm>

#include "layout/layout_math.h"
#include "layout/u_Spacing.h"

using namespace layoutmath;

namespace {

// XToTick tests for this value before any rounding, so it cannot serve as a real grid step.
constexpr std::int32_t NearestColumn = 999;

} // namespace

std::int32_t TBarInfoObject::notesStart() const { return add(add(X, StartRoom), LeadRoom); }

// The comparison is strict: with columns at X 0, 40 and 90, position 40 gives index 0 and position
// 0 gives -1. The binary search needs ascending X, which a negative column width breaks;
// layOutColumns records that in m_xAscending.
int TBarInfoObject::lastColumnLeftOf(std::int32_t p) const
{
    const auto& v = Columns.Raw();
    if (m_xAscending) {
        auto it = std::partition_point(v.begin(), v.end(), [p](const std::unique_ptr<TSpaceObject>& c) { return c->X < p; });
        return static_cast<int>(it - v.begin()) - 1;
    }
    for (int i = Columns.Count() - 1; i >= 0; --i)
        if (v[static_cast<std::size_t>(i)]->X < p)
            return i;
    return -1;
}

// With ascending X this is lastColumnLeftOf plus one. Otherwise the two can cross: for X 0, 50, 40
// and position 45 this gives 1 and the other 2.
int TBarInfoObject::firstColumnAtOrRightOf(std::int32_t p) const
{
    const auto& v = Columns.Raw();
    if (m_xAscending) {
        auto it = std::partition_point(v.begin(), v.end(), [p](const std::unique_ptr<TSpaceObject>& c) { return c->X < p; });
        return static_cast<int>(it - v.begin());
    }
    for (int i = 0; i < Columns.Count(); ++i)
        if (v[static_cast<std::size_t>(i)]->X >= p)
            return i;
    return Columns.Count();
}

int TBarInfoObject::columnAtX(std::int32_t p) const
{
    // Columns of width 0 share their X with the next one; the first of them is returned.
    if (m_xAscending) {
        const int i = firstColumnAtOrRightOf(p);
        return i < Columns.Count() && Columns.Items(i)->X == p ? i : -1;
    }
    for (int i = 0; i < Columns.Count(); ++i)
        if (Columns.Items(i)->X == p)
            return i;
    return -1;
}

std::int32_t TBarInfoObject::toGrid(std::int32_t t, std::int32_t grid) const
{
    // The grid counts from the bar's start, not from tick 0: with StartTick 1000 and grid 100,
    // tick 1260 becomes 1300.
    return add(StartTick, mul(roundDiv(sub(t, StartTick), grid), grid));
}

std::int32_t TBarInfoObject::quarterGridTick(std::int32_t g) const
{
    // Rounding may pass the end of a bar that is no whole number of quarters: with a quarter of
    // 100 ticks, StartTick 0 and BarLength 270, tick 260 rounds to 300 and is cut to 269. The end
    // tick itself is let through.
    const std::int32_t t = toGrid(g, spacingState().duration(nvc::Quarter));
    const std::int32_t end = add(StartTick, BarLength);
    return t > end ? sub(end, 1) : t;
}

// A tick with a column gets that column's X; any other is interpolated between its neighbours.
// Between tick 0 at X 0 and tick 100 at X 60, tick 25 stands at 60 / (100 / 25) = 15 from the
// start of the notes area.
std::int32_t TBarInfoObject::TickToX(std::int32_t tick, bool linear)
{
    const std::int32_t S = notesStart();
    if (linear)
        return add(S, roundReal(sub(tick, StartTick) / spacingState().NotesScale));
    const int n = Columns.Count();
    const int i = Columns.indexAtOrAfter(tick);
    std::int32_t t0 = StartTick, x0 = 0, t1 = 0, x1 = 0;
    if (i < n) {
        const TSpaceObject* C = Columns.Items(i);
        if (C->Tick == tick)
            return add(S, C->X);
        if (i > 0) {
            t0 = Columns.Items(i - 1)->Tick;
            x0 = Columns.Items(i - 1)->X;
        }
        t1 = C->Tick;
        x1 = C->X;
    } else {
        // Past the last column the span runs from that column to the bar end, which stands at
        // NotesWidth; without columns it covers the whole notes area.
        if (n > 0) {
            const TSpaceObject* L = Columns.Last();
            BarLength = std::max(BarLength, L->Length);
            t0 = L->Tick;
            x0 = L->X;
        } else if (BarLength <= 0) {
            BarLength = spacingState().duration(nvc::Quarter);
        }
        t1 = add(StartTick, BarLength);
        x1 = NotesWidth;
    }
    // An empty span is widened by five, so that neither the division nor the step collapses to
    // zero.
    if (t1 == t0)
        t1 = add(t1, 5);
    if (x1 == x0)
        x1 = add(x1, 5);
    std::int32_t dt = sub(t1, t0), dn = sub(tick, t0);
    if (dt == 0)
        dt = 1;
    // dn is a divisor, and it is 0 for StartTick when no column stands there; that tick is placed
    // as if it were one later.
    if (dn == 0)
        dn = 1;
    const double step = static_cast<double>(sub(x1, x0)) / (static_cast<double>(dt) / dn);
    return add(add(S, x0), roundReal(step));
}

std::int32_t TBarInfoObject::XToTick(std::int32_t x, std::int32_t grid) const
{
    // Positions outside the notes area count as its nearer edge, so a point in the bar's rooms
    // still yields a tick.
    std::int32_t p = sub(x, notesStart());
    if (p > NotesWidth)
        p = NotesWidth;
    if (p < 0)
        p = 0;
    const std::int32_t E = add(StartTick, BarLength);
    const int n = Columns.Count();
    const int li = lastColumnLeftOf(p);

    if (grid == NearestColumn) {
        if (li < 0)
            return StartTick;
        const TSpaceObject* L = Columns.Items(li);
        if (li == n - 1) {
            const TSpacingState& sp = spacingState();
            const std::int32_t q = sp.duration(nvc::Quarter), l32 = sp.duration(nvc::ThirtySecond);
            // The divisor is above zero because the column lies strictly left of p, and p is at
            // most NotesWidth.
            const std::int32_t t = add(L->Tick, roundMulDiv(sub(E, L->Tick), sub(p, L->X), sub(NotesWidth, L->X)));
            const std::int32_t d = sub(t, StartTick);
            const std::int32_t a = mul(roundDiv(d, l32), l32);
            const std::int32_t b = mul(roundDiv(d, q), q);
            // Past the last column the answer lies on the quarter grid. With StartTick 0, a
            // quarter of 100, the column at tick 300 and the end at 400, a point four fifths of
            // the way gives 380 and so 400, the bar's end tick.
            return add(add(StartTick, a), q) < L->Tick ? L->Tick : add(StartTick, b);
        }
        const TSpaceObject* N = Columns.Items(li + 1);
        // A point exactly halfway goes to the left column.
        return sub(N->X, p) < sub(p, L->X) ? N->Tick : L->Tick;
    }

    // With two or more columns and none left of the position the answer is
    // StartTick; so it is for a bar not yet placed (no width to
    // interpolate over).
    std::int32_t result = StartTick;
    if (const int at = columnAtX(p); at >= 0) {
        // A column's own tick is returned unrounded, since notes need not lie on the grid.
        result = Columns.Items(at)->Tick;
    } else if (li >= 0) {
        const TSpaceObject* L = Columns.Items(li);
        std::int32_t t1 = E, x1 = NotesWidth;
        if (li + 1 < n) {
            t1 = Columns.Items(li + 1)->Tick;
            x1 = Columns.Items(li + 1)->X;
        }
        // The right neighbour is not left of p and not at p, so the divisor is again above zero.
        const std::int32_t t = add(L->Tick, roundMulDiv(sub(t1, L->Tick), sub(p, L->X), sub(x1, L->X)));
        result = toGrid(t, grid);
    } else if (n < 2 && NotesWidth > 0) {
        result = toGrid(add(StartTick, roundMulDiv(sub(E, StartTick), p, NotesWidth)), grid);
    }
    return std::max(result, StartTick);
}

// Moves x to the nearest column unless the tick there is more than a quarter away from it; then a
// quarter grid point is taken, and TickToX turns it back into a position so that tick and result
// agree. With a quarter of 100 and columns at tick 0, X 0 and tick 400, X 200, a point 80 into the
// notes area lies near tick 160 and snaps to tick 200 at 100.
std::int32_t TBarInfoObject::SnapXToTick(std::int32_t x, std::int32_t& tick)
{
    const TSpacingState& sp = spacingState();
    const std::int32_t q = sp.duration(nvc::Quarter);
    const std::int32_t g = XToTick(x, sp.duration(nvc::ThirtySecond));
    const std::int32_t S = notesStart();
    const std::int32_t p = sub(x, S);
    const int n = Columns.Count();
    if (n == 0) {
        tick = StartTick;
        return S;
    }
    auto snap = [&](int k) {
        tick = Columns.Items(k)->Tick;
        return add(S, Columns.Items(k)->X);
    };
    const int ci = firstColumnAtOrRightOf(p);
    if (ci < n) {
        const TSpaceObject* C = Columns.Items(ci);
        // Left of the first column there is no left neighbour to compare with, so that column wins
        // at any distance.
        if (C->X == p || ci == 0)
            return snap(ci);
        const TSpaceObject* P = Columns.Items(ci - 1);
        if (sub(p, P->X) < sub(C->X, p)) {
            if (sub(g, P->Tick) > q) {
                tick = quarterGridTick(g);
                return TickToX(tick, false);
            }
            return snap(ci - 1);
        }
        if (sub(C->Tick, g) > q) {
            tick = XToTick(x, q);
            return TickToX(tick, false);
        }
        return snap(ci);
    }
    // Every column lies left of the position: a point on the quarter grid
    // less one tick, so that it stays inside the bar at its end.
    if (sub(g, Columns.Last()->Tick) > q) {
        // When the grid point is the bar end at tick 400, the result is 399.
        tick = sub(quarterGridTick(g), 1);
        return TickToX(tick, false);
    }
    return snap(n - 1);
}

namespace {

// The first index whose running sum passes the offset, or whose start is at
// or after the bar end; 12 when none.
int indexHolding(const std::array<std::int32_t, 12>& lengths, std::int32_t offset, std::int32_t barLength)
{
    // An offset on a boundary belongs to the later entry: with lengths 100, 100, 100 and a bar of
    // 300, offset 100 gives index 1, and offset 300 gives 3, the entry starting at the bar end.
    std::int32_t s = 0;
    for (int i = 0; i < 12; ++i) {
        const std::int32_t len = lengths[static_cast<std::size_t>(i)];
        if (add(s, len) > offset || s >= barLength)
            return i;
        s = add(s, len);
    }
    return 12;
}

} // namespace

int TBarInfoObject::BeatAt(std::int32_t offset) const { return indexHolding(BeatLengths, offset, BarLength); }
int TBarInfoObject::GroupAt(std::int32_t offset) const { return indexHolding(GroupLengths, offset, BarLength); }

std::int32_t TBarInfoObject::BeatStart(int index) const
{
    // This test is also the only bound on the loop below, which relies on LastBeat being at most
    // 12.
    if (index > LastBeat)
        return BarLength;
    std::int32_t s = 0;
    for (int i = 0; i < index; ++i)
        s = add(s, BeatLengths[static_cast<std::size_t>(i)]);
    return s;
}

std::int32_t TBarInfoObject::GroupStart(int index) const
{
    // LastGroup is not consulted: an index past the groups gives the sum of all twelve lengths,
    // and a negative one gives 0.
    std::int32_t s = 0;
    for (int i = 0; i < std::min(index, 12); ++i)
        s = add(s, GroupLengths[static_cast<std::size_t>(i)]);
    return s;
}
