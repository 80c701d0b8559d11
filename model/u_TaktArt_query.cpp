// Conversions between ticks, bars and beats. Each search keeps the rule of
// the designed linear walk over the fields; when the index shows the fields
// in order and joined (the state every edit of the map leaves), a binary
// search over the flat index gives the same field much faster.

#include "model/u_TaktArt.h"

#include <algorithm>
#include <cstdio>

#include "Zor_Lib/zor_checked.h"

using zor::checkedAdd;
using zor::checkedCast;
using zor::checkedMul;
using zor::checkedSub;

namespace {

// begin + (bar - first) * length, checked against the 32-bit range.
std::int32_t barStart(std::int32_t begin, std::int32_t bar, std::int32_t first, std::int32_t length)
{
    // Widened before the subtraction, since two 32-bit bar numbers can lie further apart than 32
    // bits hold. With begin 1920, first bar 2 and length 1920, bar 5 gives 1920 + 3 * 1920 = 7680;
    // a bar below the first one gives a tick before begin.
    const std::int64_t bars = static_cast<std::int64_t>(bar) - first;
    return checkedCast<std::int32_t>(checkedAdd<std::int64_t>(begin, checkedMul<std::int64_t>(bars, length)));
}

// Guards the divisions below: a length of zero would divide by zero, and a negative one would make
// bars run backwards.
void requireLength(std::int32_t length)
{
    if (length <= 0)
        zor::throwOverflow("meter field without bar length");
}

// Round half to even of num / den (den > 0), exact on integers.
std::int64_t roundDiv(std::int64_t num, std::int64_t den)
{
    std::int64_t q = num / den;
    std::int64_t r = num % den;
    // C++ division truncates toward zero and the remainder takes the sign of num. For -7 / 4, q =
    // -1 and r = -3 become q = -2 and r = 1, so the rounding below only meets remainders from 0 to
    // den - 1.
    if (r < 0) { // floor division
        --q;
        r += den;
    }
    const std::int64_t twice = 2 * r;
    // On an exact half only an odd q moves up: 6 / 4 gives 2, and 10 / 4 gives 2 as well.
    if (twice > den || (twice == den && (q & 1) != 0))
        ++q;
    return q;
}

} // namespace

// Rebuilds the flat arrays only when the stamp, the edit counter, the count or the first field
// differs from the last build; otherwise a call costs four comparisons. Although const, it may
// rewrite m_index, so the returned reference shows the new contents after a later rebuild.
const TTaktArtListe::Index& TTaktArtListe::index() const
{
    Index& x = m_index;
    const TTaktArtFeld* first = Empty() ? nullptr : First();
    // Sampled once before the copying and stored unchanged at the end, so a counter that moves on
    // in between makes the next call rebuild.
    const std::uint64_t edits = meterFieldEdits.load(std::memory_order_relaxed);
    if (x.stamp == m_stamp && x.fieldEdits == edits && x.count == Count() && x.first == first)
        return x;
    const std::size_t n = static_cast<std::size_t>(Count());
    x.begin.resize(n);
    x.end.resize(n);
    x.firstBar.resize(n);
    x.lastBar.resize(n);
    x.barLength.resize(n);
    x.beginSorted = x.ticksJoined = x.barsSorted = x.barsJoined = true;
    for (std::size_t i = 0; i < n; ++i) {
        const TTaktArtFeld* f = Items(static_cast<int>(i));
        x.begin[i] = f->beginC;
        x.end[i] = f->endC;
        x.firstBar[i] = f->FirstNum;
        x.lastBar[i] = f->LastNum;
        x.barLength[i] = f->BarLength;
        // Each flag compares neighbours only, so it stays true for no field or a single one. Ends
        // are inclusive: an end of 7679 joins a begin of 7680. The + 1 is done in 64 bits because
        // an end may be the largest 32-bit value.
        if (i > 0) {
            x.beginSorted = x.beginSorted && x.begin[i - 1] <= x.begin[i];
            x.ticksJoined = x.ticksJoined && static_cast<std::int64_t>(x.end[i - 1]) + 1 == x.begin[i];
            x.barsSorted = x.barsSorted && x.firstBar[i - 1] <= x.firstBar[i];
            x.barsJoined = x.barsJoined && static_cast<std::int64_t>(x.lastBar[i - 1]) + 1 == x.firstBar[i];
        }
    }
    // Joined ends alone do not prove order: a field from 100 to 49 followed by one from 50 is
    // joined but runs backwards. The binary searches need both.
    x.ticksJoined = x.ticksJoined && x.beginSorted;
    x.barsJoined = x.barsJoined && x.barsSorted;
    x.stamp = m_stamp;
    x.fieldEdits = edits;
    x.count = Count();
    x.first = first;
    return x;
}

// Gives the last field that begins at or before the tick, whatever its end, and field 0 for a tick
// before them all. An empty list also gives 0, so callers test Empty() first.
int TTaktArtListe::fieldOfTick(std::int32_t tick) const
{
    const Index& x = index();
    if (x.beginSorted) {
        // upper_bound finds the first begin after the tick, and the field before it is the wanted
        // one. With begins 0, 7680 and 15360, tick 8000 finds index 2 and gives field 1.
        auto it = std::upper_bound(x.begin.begin(), x.begin.end(), tick);
        return std::max(0, static_cast<int>(it - x.begin.begin()) - 1);
    }
    int found = 0;
    for (int i = 0; i < x.count; ++i)
        if (x.begin[static_cast<std::size_t>(i)] <= tick)
            found = i;
    return found;
}

// Unlike fieldOfTick, this looks at the end ticks too, and a tick that no field holds goes to the
// last field, even when it lies before the first. The list must not be empty, because front() and
// back() are read.
int TTaktArtListe::fieldHoldingTick(std::int32_t tick) const
{
    const Index& x = index();
    const int last = x.count - 1;
    if (x.ticksJoined) {
        if (tick < x.begin.front() || tick > x.end.back())
            return last;
        // Joined fields leave no gaps, so inside the outer limits the last field begun must also
        // hold the tick and its end needs no test.
        auto it = std::upper_bound(x.begin.begin(), x.begin.end(), tick);
        return static_cast<int>(it - x.begin.begin()) - 1;
    }
    for (int i = 0; i < x.count; ++i) {
        const auto u = static_cast<std::size_t>(i);
        if (x.begin[u] <= tick && tick <= x.end[u])
            return i;
    }
    return last;
}

// The same rule as fieldHoldingTick, applied to bar numbers: both ends are inclusive, a bar
// outside the fields goes to the last one, and the list must not be empty.
int TTaktArtListe::fieldHoldingBar(std::int32_t bar) const
{
    const Index& x = index();
    const int last = x.count - 1;
    if (x.barsJoined) {
        if (bar < x.firstBar.front() || bar > x.lastBar.back())
            return last;
        auto it = std::upper_bound(x.firstBar.begin(), x.firstBar.end(), bar);
        return static_cast<int>(it - x.firstBar.begin()) - 1;
    }
    for (int i = 0; i < x.count; ++i) {
        const auto u = static_cast<std::size_t>(i);
        if (x.firstBar[u] <= bar && bar <= x.lastBar[u])
            return i;
    }
    return last;
}

// Only first bars count here, so a bar past a field's LastNum still belongs to that field until
// another one starts. A bar before every field gives field 0.
int TTaktArtListe::fieldOfBarFromEnd(std::int32_t bar) const
{
    const Index& x = index();
    if (x.barsSorted) {
        auto it = std::upper_bound(x.firstBar.begin(), x.firstBar.end(), bar);
        return std::max(0, static_cast<int>(it - x.firstBar.begin()) - 1);
    }
    for (int i = x.count - 1; i >= 0; --i)
        if (x.firstBar[static_cast<std::size_t>(i)] <= bar)
            return i;
    return 0;
}

// The walk from the first field stops at the first field whose first bar is
// greater than the bar (that one becomes the cursor's next field and the one
// before it is used) or at the last field (no next field).
int TTaktArtListe::fieldForBarStart(std::int32_t bar, int& nextIndex) const
{
    const Index& x = index();
    int stop = -1;
    if (x.barsSorted) {
        auto it = std::upper_bound(x.firstBar.begin(), x.firstBar.end(), bar);
        stop = static_cast<int>(it - x.firstBar.begin());
        if (stop >= x.count)
            stop = -1;
    } else {
        // Without order, the first larger bar ends the walk even if smaller ones follow. For first
        // bars 1, 9, 5 and bar 6 it stops at index 1 and uses field 0, where fieldOfBarFromEnd
        // would pick field 2.
        for (int i = 0; i < x.count; ++i)
            if (x.firstBar[static_cast<std::size_t>(i)] > bar) {
                stop = i;
                break;
            }
    }
    if (stop < 0) {
        nextIndex = -1;
        return x.count - 1;
    }
    nextIndex = stop;
    // A bar before the first field stops at index 0; field 0 is then both the field used and the
    // cursor's next one.
    return std::max(0, stop - 1);
}

// Finds the bar's start and also places the cursor from which NextBar goes on. On an empty list it
// returns false and leaves the outputs and the cursor untouched.
bool TTaktArtListe::GetBarStartEx(std::int32_t bar, std::uint16_t& style, std::int32_t& tick,
                                  std::int32_t& grouping) const
{
    if (Empty())
        return false;
    int next = -1;
    const int k = fieldForBarStart(bar, next);
    const TTaktArtFeld* f = Items(k);
    tick = barStart(f->beginC, bar, f->FirstNum, f->BarLength);
    style = f->FieldStyle;
    grouping = f->Aufteilung;
    m_cursor = Cursor{bar, tick, f->BarLength, f->FieldStyle, next};
    return true;
}

bool TTaktArtListe::GetBarStart(std::int32_t bar, std::uint16_t& style, std::int32_t& tick) const
{
    std::int32_t grouping = 0;
    return GetBarStartEx(bar, style, tick, grouping);
}

// Steps the shared cursor on by one bar, so a successful GetBarStart or GetBarStartEx must come
// first.
void TTaktArtListe::NextBar(std::int32_t& bar, std::uint16_t& style, std::int32_t& tick) const
{
    Cursor& c = m_cursor;
    c.bar = checkedAdd(c.bar, 1);
    // The old length is added before the next field is looked at, because the step crosses the bar
    // being left. With 1920-tick bars from 0 and a 1440-tick field at 3840, bar 2 at 1920 steps to
    // bar 3 at 3840; only the step after that adds 1440.
    c.tick = checkedAdd(c.tick, c.barLength);
    if (c.nextIndex >= 0 && c.nextIndex < Count()) {
        const TTaktArtFeld* f = Items(c.nextIndex);
        if (f->beginC <= c.tick) {
            c.barLength = f->BarLength;
            c.style = f->FieldStyle;
            c.nextIndex = c.nextIndex + 1 < Count() ? c.nextIndex + 1 : -1;
        }
    }
    bar = c.bar;
    style = c.style;
    tick = c.tick;
}

// Leaves the cursor alone, so it can be called between NextBar steps. An empty list and bars above
// 9999 both give 0.
std::int32_t TTaktArtListe::BarToTick(std::int32_t bar) const
{
    if (Empty() || bar > 9999)
        return 0;
    const TTaktArtFeld* f = Items(fieldOfBarFromEnd(bar));
    return barStart(f->beginC, bar, f->FirstNum, f->BarLength);
}

// Leaves both outputs as they were when the list is empty, which is why BarOfTick starts its own
// at 0.
void TTaktArtListe::TickToBar(std::int32_t tick, std::int32_t& bar, std::int32_t& barStartTick) const
{
    if (Empty())
        return;
    const TTaktArtFeld* f = Items(fieldOfTick(tick));
    requireLength(f->BarLength);
    const std::int64_t d = static_cast<std::int64_t>(tick) - f->beginC;
    const std::int64_t n = d / f->BarLength; // truncation toward zero
    barStartTick = checkedCast<std::int32_t>(f->beginC + n * f->BarLength);
    bar = checkedCast<std::int32_t>(f->FirstNum + n);
}

std::int32_t TTaktArtListe::BarOfTick(std::int32_t tick) const
{
    std::int32_t bar = 0;
    std::int32_t start = 0;
    TickToBar(tick, bar, start);
    return bar;
}

// Moves a tick to the nearest bar line or beat, counted from the start of its field. Ties go to
// the even multiple: with 1920-tick bars from 0, tick 960 goes to 0 and tick 2880 to 3840.
void TTaktArtListe::SnapTick(std::int32_t tick, bool byBeat, std::int32_t& bar, std::int32_t& snappedTick) const
{
    if (Empty())
        return;
    const int fi = fieldOfTick(tick);
    const TTaktArtFeld* f = Items(fi);
    requireLength(f->BarLength);
    const std::int64_t d = static_cast<std::int64_t>(tick) - f->beginC;
    if (!byBeat) {
        const std::int64_t n = roundDiv(d, f->BarLength);
        const std::int64_t snapped = f->beginC + n * f->BarLength;
        // A field that ends in a partial bar: the bar line after it is the
        // next field's start, not a whole bar on.
        if (fi + 1 < Count() && snapped > f->endC) {
            snappedTick = Items(fi + 1)->beginC;
            bar = Items(fi + 1)->FirstNum;
            return;
        }
        snappedTick = checkedCast<std::int32_t>(snapped);
        bar = checkedCast<std::int32_t>(f->FirstNum + n);
        return;
    }
    if (f->Denominator() == 0)
        zor::throwOverflow("meter field without denominator");
    // With 480 ticks per quarter an eighth gives 240. A denominator greater than four times m_tpq
    // would give 0, which the check below refuses before the division.
    const std::int64_t step = (4 * static_cast<std::int64_t>(m_tpq)) / f->Denominator();
    requireLength(checkedCast<std::int32_t>(step));
    const std::int64_t n = roundDiv(d, step);
    const std::int64_t snapped = f->beginC + n * step;
    snappedTick = checkedCast<std::int32_t>(snapped);
    bar = checkedCast<std::int32_t>(f->FirstNum + (snapped - f->beginC) / f->BarLength);
}

// Only 2 and 8 have a unit of their own; other denominators count in quarters. SnapTick instead
// derives its step from the denominator itself.
std::int32_t TTaktArtListe::BeatUnit(std::uint8_t denominator) const
{
    if (denominator == 2)
        return checkedMul(2, m_tpq);
    if (denominator == 8)
        return m_tpq / 2;
    return m_tpq;
}

// Bars count from the field's FirstNum, beats from 1 and ticks from 0. All three results are 0 on
// an empty list.
void TTaktArtListe::TickToBarBeatTick(std::int32_t tick, std::int32_t& bar, std::int32_t& beat,
                                      std::int32_t& tickInBeat) const
{
    bar = beat = tickInBeat = 0;
    if (Empty())
        return;
    const TTaktArtFeld* f = Items(fieldHoldingTick(tick));
    requireLength(f->BarLength);
    const std::int32_t u = BeatUnit(f->Denominator());
    requireLength(u);
    // For a 3/4 field at 7680 with first bar 5, 1440-tick bars and 480 ticks per quarter, tick
    // 9700 gives d = 2020 and inBar = 580: bar 6, beat 2, tick 100.
    const std::int64_t d = static_cast<std::int64_t>(tick) - f->beginC;
    const std::int64_t inBar = d % f->BarLength;
    bar = checkedCast<std::int32_t>(d / f->BarLength + f->FirstNum);
    beat = checkedCast<std::int32_t>(inBar / u + 1);
    tickInBeat = checkedCast<std::int32_t>(inBar - static_cast<std::int64_t>(u) * (beat - 1));
}

// Runs TickToBarBeatTick the other way: in that same field, bar 6, beat 2, offset 100 gives 7680 +
// 1440 + 480 + 100 = 9700.
std::int32_t TTaktArtListe::BeatTick(std::int32_t bar, std::int32_t beat, std::int32_t offset) const
{
    if (Empty())
        return 0;
    const TTaktArtFeld* f = Items(fieldHoldingBar(bar));
    const std::uint8_t den = f->Denominator();
    const std::int32_t u = BeatUnit(den);
    // A beat or offset above its limit is replaced by the first beat or by 0, not refused. An
    // offset equal to m_tpq is kept.
    if ((den == 8 && beat > 8) || (den != 8 && beat > 4))
        beat = 1;
    if (offset > m_tpq)
        offset = 0;
    const std::int64_t t = static_cast<std::int64_t>(barStart(f->beginC, bar, f->FirstNum, f->BarLength)) +
                           static_cast<std::int64_t>(u) * (static_cast<std::int64_t>(beat) - 1) + offset;
    return checkedCast<std::int32_t>(t);
}

// For 6/8 at 480 ticks per quarter this gives 6 * 240 = 1440. It goes through GetBarStart and so
// moves the cursor; calling it between NextBar steps makes them go on from this bar.
std::int32_t TTaktArtListe::BeatLength(std::int32_t bar) const
{
    std::uint16_t style = 0;
    std::int32_t tick = 0;
    if (!GetBarStart(bar, style, tick))
        return 0;
    return checkedMul<std::int32_t>(MeterNumerator(style), BeatUnit(MeterDenominator(style)));
}

std::string TTaktArtListe::FormatTick(std::int32_t tick) const
{
    std::int32_t bar = 0, beat = 0, inBeat = 0;
    TickToBarBeatTick(tick, bar, beat, inBeat);
    char buf[48];
    // The precisions are minimum digits, so tick 9700 above prints as 06:02:100 and larger numbers
    // keep all their digits. Three 32-bit numbers with signs and colons fit the buffer.
    std::snprintf(buf, sizeof buf, "%.2d:%.2d:%.3d", bar, beat, inBeat);
    return buf;
}

// Takes the first field in list order that begins strictly after the tick. The pointer is borrowed
// from the list, and null when there is none.
bool TTaktArtListe::NextField(std::int32_t tick, TTaktArtFeld*& field) const
{
    for (const auto& f : *this)
        if (f->beginC > tick) {
            field = f.get();
            return true;
        }
    field = nullptr;
    return false;
}

// Half-open: a field beginning at fromTick counts, one beginning at toTick does not.
int TTaktArtListe::CountFieldsInRange(std::int32_t fromTick, std::int32_t toTick) const
{
    int n = 0;
    for (const auto& f : *this)
        if (fromTick <= f->beginC && f->beginC < toTick)
            ++n;
    return n;
}

// Compares only fields lying wholly inside fromBar to toBar; one that reaches over either edge is
// passed over. With no such field or just one, the answer is true.
bool TTaktArtListe::SameMeter(std::int32_t fromBar, std::int32_t toBar) const
{
    const TTaktArtFeld* ref = nullptr;
    for (const auto& f : *this) {
        if (f->FirstNum < fromBar || f->LastNum > toBar)
            continue;
        if (!ref)
            ref = f.get();
        else if (f->Numerator() != ref->Numerator() || f->Denominator() != ref->Denominator())
            return false;
    }
    return true;
}

// Goes by list order and gives null when every field begins later, where fieldOfTick would fall
// back to field 0.
TTaktArtFeld* FindLastAtOrBefore(const TTaktArtListe& list, std::int32_t tick)
{
    TTaktArtFeld* found = nullptr;
    for (const auto& f : list)
        if (f->beginC <= tick)
            found = f.get();
    return found;
}
