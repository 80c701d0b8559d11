/*
 * Builds and edits the meter map, whose fields tie a run of ticks to a run of bar numbers. Edits
 * usually change one side and leave the other to a second pass. Renumber takes the begin ticks as
 * given and derives the bar numbers; FixupAfterLoad takes the bar numbers and derives the ticks.
 * So a shift of begin ticks has to be followed by Renumber, as FixupAfterLoad would overwrite it,
 * while a meter inserted by bar number needs FixupAfterLoad. Bar lengths depend on the map's ticks
 * per quarter and are recomputed when style or resolution changes.
 */
#include "model/u_TaktArt.h"

#include "Zor_Lib/zor_checked.h"

using zor::checkedAdd;
using zor::checkedCast;
using zor::checkedMul;
using zor::checkedSub;

namespace {

std::int32_t barLengthOf(std::uint16_t style, std::int32_t tpq)
{
    const std::uint8_t den = MeterDenominator(style);
    if (den == 0)
        return 0;
    const std::int64_t whole = checkedMul<std::int64_t>(4, tpq);
    // Divides before multiplying, so the beat is cut to whole ticks: 6/8 at 96 ticks per quarter
    // is 384 / 8 * 6 = 288.
    return checkedCast<std::int32_t>(checkedMul<std::int64_t>(whole / den, MeterNumerator(style)));
}

// A zero byte of the new style takes the byte of the old one.
std::uint16_t fillZeroBytes(std::uint16_t style, std::uint16_t from)
{
    std::uint8_t num = MeterNumerator(style);
    std::uint8_t den = MeterDenominator(style);
    if (num == 0)
        num = MeterNumerator(from);
    if (den == 0)
        den = MeterDenominator(from);
    return MakeMeterStyle(num, den);
}

// Compares the signs, not the lengths: 4/4 and 2/2 differ although their bars are equally long.
// Grouping is not considered.
bool sameSignature(const TTaktArtFeld& a, const TTaktArtFeld& b)
{
    return a.Numerator() == b.Numerator() && a.Denominator() == b.Denominator();
}

} // namespace

// ---------------------------------------------------------------- field

TTaktArtFeld::TTaktArtFeld(std::int32_t begin, std::int32_t end, std::uint16_t style, std::int32_t firstBar,
                           std::int32_t lastBar, std::int32_t grouping, std::int32_t ticksPerQuarter)
    : beginC(begin)
    , endC(end)
    , FieldStyle(style)
    , Aufteilung(grouping)
    , FirstNum(firstBar)
    , LastNum(lastBar)
{
    BarLength = barLengthOf(style, ticksPerQuarter);
}

std::unique_ptr<TTaktArtFeld> TTaktArtFeld::CreateCopy(const TTaktArtFeld& source)
{
    return std::make_unique<TTaktArtFeld>(source);
}

// Style and bar length must change together, since FixupAfterLoad computes ticks from the stored
// length.
void TTaktArtFeld::SetStyle(std::uint16_t style, std::int32_t ticksPerQuarter)
{
    FieldStyle = style;
    BarLength = barLengthOf(style, ticksPerQuarter);
}

// ---------------------------------------------------------------- map

TTaktArtListe::TTaktArtListe(std::uint16_t style, std::int32_t ticksPerQuarter)
    : m_tpq(ticksPerQuarter)
{
    Add(std::make_unique<TTaktArtFeld>(0, TickSentinel, style, 1, 1999, 0, m_tpq));
}

std::unique_ptr<TTaktArtListe> TTaktArtListe::CreateCopy(const TTaktArtListe& source)
{
    auto map = std::make_unique<TTaktArtListe>(MakeMeterStyle(4, 4), source.m_tpq);
    // The constructor has already added a field, which must go before the source's fields are
    // added.
    map->ClearAndFree();
    for (const auto& f : source)
        map->Add(TTaktArtFeld::CreateCopy(*f));
    map->Changed();
    return map;
}

// Drops the fields from the tick on. The new meter is used only for tick 0, where the map starts
// over; for a later tick the call just cuts the map.
void TTaktArtListe::Init(std::int32_t tick, std::uint8_t numerator, std::uint8_t denominator)
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->beginC >= tick)
            DeleteAndFree(i);
    if (tick == 0)
        Add(std::make_unique<TTaktArtFeld>(0, TickSentinel, MakeMeterStyle(numerator, denominator), 1, 1999, 0,
                                           m_tpq));
    Changed();
}

// Goes behind fields with the same begin tick. Ends and bar numbers of the neighbours stay as they
// are until Renumber.
void TTaktArtListe::InsertField(std::unique_ptr<TTaktArtFeld> field)
{
    int at = Count();
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->beginC > field->beginC) {
            at = i;
            break;
        }
    Insert(at, std::move(field));
    Changed();
}

// Places the field by its first bar, not by tick. If a field already starts at that bar, just its
// style changes, and tick, barCount and grouping are ignored.
void TTaktArtListe::InsertMeter(std::int32_t tick, std::int32_t bar, std::int32_t barCount, std::uint16_t style,
                                std::int32_t grouping)
{
    Changed();
    int found = -1;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->FirstNum >= bar) {
            found = i;
            break;
        }
    if (found >= 0 && Items(found)->FirstNum == bar) {
        TTaktArtFeld* f = Items(found);
        if (f->FieldStyle != style)
            f->SetStyle(style, m_tpq);
        return;
    }
    // The last bar is bar + barCount; the end tick stays 0 until a
    // renumbering or fix-up.
    auto field = std::make_unique<TTaktArtFeld>(tick, 0, style, bar, checkedAdd(bar, barCount), grouping, m_tpq);
    if (found < 0)
        Add(std::move(field));
    else
        Insert(found, std::move(field));
}

void TTaktArtListe::SetMeter(std::int32_t tick, std::uint16_t style)
{
    Changed();
    if (tick == 0) {
        if (Empty()) {
            InsertMeter(0, 1, 96000, fillZeroBytes(style, MakeMeterStyle(4, 4)), 0);
            return;
        }
        TTaktArtFeld* first = First();
        first->SetStyle(fillZeroBytes(style, first->FieldStyle), m_tpq);
        return;
    }
    // These values stand when the map is empty, because the lookups then leave their outputs
    // alone.
    std::int32_t bar = 1;
    std::int32_t snapped = 0;
    std::int32_t start = 0;
    std::uint16_t current = MakeMeterStyle(4, 4);
    SnapTick(tick, false, bar, snapped);
    (void)GetBarStart(bar, current, start);
    // A zero byte keeps that half of the meter in force: numerator 3 with denominator 0 over 4/4
    // gives 3/4.
    const std::uint16_t wanted = fillZeroBytes(style, current);
    if (wanted == current && !Empty())
        return;
    InsertMeter(start, bar, 96000, wanted, 0);
    FixupAfterLoad();
}

void TTaktArtListe::Renumber()
{
    Changed();
    if (Empty())
        return;
    First()->FirstNum = 1;
    const double whole = 4.0 * m_tpq;
    for (int k = 1; k < Count(); ++k) {
        TTaktArtFeld* p = Items(k - 1);
        TTaktArtFeld* f = Items(k);
        if (p->Denominator() == 0)
            zor::throwOverflow("meter without denominator");
        // Computed from the style and rounded once at the end, so it can differ from BarLength:
        // 6/32 at 100 ticks per quarter gives 75 here and 72 there.
        const std::int64_t len = zor::checkedRound(whole / p->Denominator() * p->Numerator());
        // A zero numerator ends here, before the division by len.
        if (len <= 0)
            zor::throwOverflow("meter without bar length");
        p->endC = checkedSub<std::int32_t>(f->beginC, 1);
        const std::int64_t span = checkedSub<std::int64_t>(f->beginC, p->beginC);
        // With 4/4 at 96 ticks per quarter and the next field at 1000, two whole bars and a
        // partial one make n = 3, so a field starting at bar 1 ends with bar 3 and the next starts
        // at bar 4.
        std::int64_t n = span / len;
        if (span % len != 0)
            ++n; // a partial bar counts as a whole bar
        p->LastNum = checkedCast<std::int32_t>(checkedSub<std::int64_t>(checkedAdd<std::int64_t>(p->FirstNum, n), 1));
        f->FirstNum = checkedCast<std::int32_t>(checkedAdd<std::int64_t>(p->FirstNum, n));
    }
    Last()->endC = TickSentinel;
    Last()->LastNum = 1999;
}

void TTaktArtListe::FixupAfterLoad()
{
    Changed();
    if (Empty())
        return;
    int pi = 0;
    int k = 1;
    while (k < Count()) {
        TTaktArtFeld* p = Items(pi);
        TTaktArtFeld* f = Items(k);
        // A follower with the same meter is merged away. Index k stays, since the next field has
        // moved into its place.
        if (sameSignature(*p, *f)) {
            DeleteAndFree(k);
            continue;
        }
        const std::int64_t bars = checkedSub<std::int64_t>(f->FirstNum, p->FirstNum);
        // With 4/4 at 96 ticks per quarter from tick 0 and bar 1, a next field at bar 3 gives the
        // end 0 + 2 * 384 - 1 = 767 and the next begin 768.
        p->endC = checkedCast<std::int32_t>(
            checkedSub<std::int64_t>(checkedAdd<std::int64_t>(p->beginC, checkedMul<std::int64_t>(bars, p->BarLength)), 1));
        p->LastNum = checkedSub<std::int32_t>(f->FirstNum, 1);
        f->beginC = checkedAdd<std::int32_t>(p->endC, 1);
        pi = k;
        ++k;
    }
    Last()->endC = TickSentinel;
    Last()->LastNum = FixedUpLastBar;
}

// Keeps the bar numbers and lays the fields out again from tick 0 without gaps, so the numbering
// must be current. The last field also gets a computed end instead of TickSentinel.
void TTaktArtListe::ApplyResolution(std::int32_t ticksPerQuarter)
{
    Changed();
    m_tpq = ticksPerQuarter;
    std::int64_t r = 0;
    for (const auto& f : *this) {
        f->BarLength = barLengthOf(f->FieldStyle, ticksPerQuarter);
        f->beginC = checkedCast<std::int32_t>(r);
        const std::int64_t bars = checkedAdd<std::int64_t>(checkedSub<std::int64_t>(f->LastNum, f->FirstNum), 1);
        r = checkedAdd(r, checkedMul<std::int64_t>(bars, f->BarLength));
        f->endC = checkedCast<std::int32_t>(r - 1);
    }
}

// A field starting exactly at the bar moves only if its style differs from the given one. The
// start tick is looked up before anything moves.
void TTaktArtListe::ShiftFieldsFrom(std::int32_t bar, std::int32_t delta, std::uint16_t style)
{
    std::uint16_t s = 0;
    std::int32_t t = 0;
    if (!GetBarStart(bar, s, t))
        return;
    for (const auto& f : *this)
        if (f->beginC > t || (f->beginC == t && f->FieldStyle != style))
            f->beginC = checkedAdd<std::int32_t>(f->beginC, delta);
    Changed();
}

// A field at the bar start itself stays. Bar 1 is tick 0 without a lookup.
void TTaktArtListe::ShiftFieldsBack(std::int32_t bar, std::int32_t delta)
{
    std::uint16_t s = 0;
    std::int32_t t = 0;
    if (bar != 1 && !GetBarStart(bar, s, t))
        return;
    if (bar == 1)
        t = 0;
    for (const auto& f : *this)
        if (f->beginC > t)
            f->beginC = checkedSub<std::int32_t>(f->beginC, delta);
    Changed();
}
