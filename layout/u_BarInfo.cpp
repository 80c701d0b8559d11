/*
 * Works out the horizontal space of one bar of music. SetupBar stores the rooms and derives bar
 * length, beats and groups from the meter; AddNoteColumn then merges notes of equal tick into one
 * column, and symbols adjust the columns that exist by then. ComputeColumnWidths finally walks the
 * columns from left to right and widens the previous column, or LeadRoom for the first, where a
 * column needs space before it. The steps share Columns, which must stay sorted by tick because
 * both the searches and the width pass rely on it. Sums use checked arithmetic, so an overflow
 * raises instead of wrapping.
 */
#include "layout/u_BarInfo.h"

#include <algorithm>
#include <initializer_list>

#include "Zor_Lib/zor_BlockPool.h"
#include "layout/layout_math.h"
#include "layout/u_Spacing.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_TaktArt.h"

using namespace layoutmath;

// ================================================================ spacing points

void* TSpaceObject::operator new(std::size_t size) { return zor::TBlockPool<TSpaceObject>::New(size); }

// Columns are allocated from a block pool, so their memory has to go back to that same pool and
// not to the general heap.
void TSpaceObject::operator delete(void* p, std::size_t size) noexcept
{
    zor::TBlockPool<TSpaceObject>::Delete(p, size);
}

// Length is stored one higher than the argument. The sign of offset decides which shift is set: -5
// gives ShiftLeft -5 and ShiftRight 0, while 5 gives 0 and 5.
TSpaceObject::TSpaceObject(std::int32_t tick, std::int32_t x, std::int32_t lengthMinusOne, std::uint8_t valueCode,
                           std::int32_t width, std::uint8_t accidentals, std::int32_t leadIn, std::int32_t afterMarks,
                           std::int32_t offset)
    : Tick(tick)
    , Length(add(lengthMinusOne, 1))
    , X(x)
    , ValueCode(valueCode)
    , Accidentals(accidentals)
    , LeadIn(leadIn)
    , AfterMarks(afterMarks)
    , Width(width)
    , ShiftLeft(offset < 0 ? offset : 0)
    , ShiftRight(offset < 0 ? 0 : offset)
{
}

// Binary search over the ticks. With columns at 0, 48 and 96, tick 48 gives 1, tick 50 gives 2 and
// tick 97 gives 3, which equals Count() and is also the place to insert.
int TSpaceList::indexAtOrAfter(std::int32_t tick) const
{
    const auto& v = Raw();
    auto it = std::lower_bound(v.begin(), v.end(), tick,
                               [](const std::unique_ptr<TSpaceObject>& c, std::int32_t t) { return c->Tick < t; });
    return static_cast<int>(it - v.begin());
}

TSpaceObject* TSpaceList::FindAtOrAfter(std::int32_t tick) const
{
    const int i = indexAtOrAfter(tick);
    return i < Count() ? Items(i) : nullptr;
}

// Finds the first column after tick and steps back one, so an exact match is returned itself. A
// tick before the first column, or an empty list, gives null.
TSpaceObject* TSpaceList::FindAtOrBefore(std::int32_t tick) const
{
    const auto& v = Raw();
    auto it = std::upper_bound(v.begin(), v.end(), tick,
                               [](std::int32_t t, const std::unique_ptr<TSpaceObject>& c) { return t < c->Tick; });
    return it == v.begin() ? nullptr : std::prev(it)->get();
}

// ================================================================ set-up

TBarInfoObject::TBarInfoObject(std::int32_t printedNr, std::int32_t barNumber)
    : PrintedNr(printedNr)
    , BarNumber(barNumber)
{
}

// TotalWidth is not kept up to date by itself: AddStartRoom, ReadBarAttributes and
// ComputeColumnWidths change parts of this sum without calling it.
void TBarInfoObject::updateTotalWidth()
{
    TotalWidth = add(add(add(add(StartRoom, LeadRoom), NotesWidth), EndRoom), ExtraWidth);
}

// Replaces the groups chosen by setMeterGrid, so it must follow SetupBar, which fills them anew.
// lastGroup is the index of the last group, not the number of groups.
void TBarInfoObject::SetGroups(std::int32_t g0, std::int32_t g1, std::int32_t g2, std::int32_t g3,
                               std::uint8_t lastGroup)
{
    GroupLengths[0] = g0;
    GroupLengths[1] = g1;
    GroupLengths[2] = g2;
    GroupLengths[3] = g3;
    LastGroup = lastGroup;
}

namespace {

// Beat groupings in units (quarters or eighths, as the caller says), in the
// order of the groups. Types follow the list of groupings the meter map
// offers per numerator.
struct Pattern {
    Pattern() = default;
    // A grouping has at most four units, the size of the array.
    Pattern(std::initializer_list<std::int32_t> units)
    {
        for (std::int32_t u : units)
            unit[count++] = u;
    }
    std::array<std::int32_t, 4> unit{};
    std::size_t count = 0;
};

// The units add up to the numerator, here 5, so the groups fill the bar exactly; a new pattern
// must keep to that.
Pattern fivePattern(std::int32_t type) { return type == 1 ? Pattern{2, 3} : Pattern{3, 2}; }

Pattern sevenPattern(std::int32_t type)
{
    switch (type) {
    case 1: return {3, 1, 3};
    case 2: return {1, 3, 3};
    case 3: return {2, 2, 2, 1};
    case 4: return {2, 2, 3};
    case 5: return {3, 2, 2};
    default: return {3, 3, 1};
    }
}

Pattern ninePattern(std::int32_t type)
{
    switch (type) {
    case 1: return {4, 4, 1};
    case 2: return {4, 3, 2};
    default: return {3, 3, 3};
    }
}

// Groups of x/4 in quarters.
Pattern quarterGroups(int numerator, std::int32_t type)
{
    switch (numerator) {
    case 1: return {4};
    case 2: return {2};
    case 3: return {3};
    case 4: return {2, 2};
    case 5: return fivePattern(type);
    case 6: return type == 1 ? Pattern{2, 2, 2} : Pattern{3, 3};
    case 7: return sevenPattern(type);
    case 8: return {2, 2, 2, 2};
    case 9: return ninePattern(type);
    case 10: return type == 1 ? Pattern{3, 3, 3, 1} : Pattern{4, 4, 2};
    case 11: return type == 1 ? Pattern{4, 4, 3} : Pattern{3, 3, 3, 2};
    default: return {};
    }
}

// Beats of x/8 in eighths (the groups are the same, except where given).
Pattern eighthBeats(int numerator, std::int32_t type)
{
    // For 6, 10 and 11, a type other than 0 or 1 selects the same grouping as type 1 here, but the
    // same as type 0 in quarterGroups.
    switch (numerator) {
    case 2: return {2};
    case 4: return {2, 2};
    case 8: return {2, 2, 2, 2};
    case 3: return {3};
    case 12: return {3, 3, 3, 3};
    case 5: return fivePattern(type);
    case 6: return type == 0 ? Pattern{3, 3} : Pattern{2, 2, 2};
    case 7: return sevenPattern(type);
    case 9: return ninePattern(type);
    case 10: return type == 0 ? Pattern{4, 4, 2} : Pattern{3, 3, 3, 1};
    case 11: return type == 0 ? Pattern{3, 3, 3, 2} : Pattern{4, 4, 3};
    default: return {};
    }
}

// Returns the index of the last entry written: units {3, 2} with a unit of 24 write 72 and 48 and
// return 1. An empty pattern returns 0 just as a single unit does, so only a zero first entry
// tells them apart. Entries past the pattern keep the zeros set by setMeterGrid.
template <std::size_t N>
std::uint8_t fill(std::array<std::int32_t, N>& dst, const Pattern& units, std::int32_t unit)
{
    for (std::size_t i = 0; i < units.count; ++i)
        dst[i] = mul(units.unit[i], unit);
    return static_cast<std::uint8_t>(units.count == 0 ? 0 : units.count - 1);
}

template <std::size_t N>
std::uint8_t fillEqual(std::array<std::int32_t, N>& dst, int count, std::int32_t length)
{
    for (int i = 0; i < count; ++i)
        dst[static_cast<std::size_t>(i)] = length;
    return static_cast<std::uint8_t>(count == 0 ? 0 : count - 1);
}

} // namespace

void TBarInfoObject::setMeterGrid(std::uint16_t meter, std::int32_t grouping)
{
    const TSpacingState& sp = spacingState();
    const int num = MeterNumerator(meter);
    const int den = MeterDenominator(meter);
    if (den == 0)
        throw zor::ZorError("Meter without denominator");
    // The division comes first: if a whole note lasts 192 ticks, 3/8 gives 24 * 3 = 72. A meter
    // that gets no grid below still has its bar length.
    BarLength = mul(sp.duration(nvc::Whole) / den, num);
    BeatLengths.fill(0);
    GroupLengths.fill(0);
    LastBeat = 0;
    LastGroup = 0;
    const std::int32_t q = sp.duration(nvc::Quarter);
    const std::int32_t e = sp.duration(nvc::Eighth);
    // More than twelve beats have no grid at all, as meters of other
    // denominators: the grid holds twelve beats.
    if (den == 2 && num >= 1 && 2 * num <= 12) {
        // Half-note meters count their beats in quarters, so 3/2 has six beats and LastBeat 5. 5/2
        // and 6/2 get beats but no groups.
        LastBeat = fillEqual(BeatLengths, 2 * num, q);
        if (num >= 2 && num <= 4)
            LastGroup = fillEqual(GroupLengths, num, sp.duration(4));
    } else if (den == 4 && num >= 1 && num <= 12) {
        LastBeat = fillEqual(BeatLengths, num, q);
        LastGroup = fill(GroupLengths, quarterGroups(num, grouping), q);
    } else if (den == 8) {
        const Pattern beats = eighthBeats(num, grouping);
        LastBeat = fill(BeatLengths, beats, e);
        // In 8/8 and 12/8 a group joins two beats: 12/8 has four beats of three eighths and two
        // groups of six. For the other numerators groups and beats are equal.
        if (num == 8)
            LastGroup = fill(GroupLengths, Pattern{4, 4}, e);
        else if (num == 12)
            LastGroup = fill(GroupLengths, Pattern{6, 6}, e);
        else
            LastGroup = fill(GroupLengths, beats, e);
    }
}

void TBarInfoObject::SetupBar(std::int32_t startRoom, std::int32_t endRoom, std::int32_t endChangeRoom,
                              std::int32_t grouping, bool givenRooms, bool linear, std::int32_t prevBarNumber,
                              std::int32_t nextBarNumber, std::uint16_t meter, std::int32_t startTick, bool showMeter,
                              bool endChange, bool showKey, bool showClef)
{
    StartTick = startTick;
    setMeterGrid(meter, grouping);
    EndChangeRoom = endChangeRoom;
    EndChange = endChange;
    NextKey = 0;
    X = 0;
    PrevBarNumber = prevBarNumber;
    NextBarNumber = nextBarNumber;
    LeadRoom = 0;
    ShowMeter = showMeter;
    ShowKey = showKey;
    // A bar that is not linear starts with no note width, as its columns are sized later. A linear
    // bar takes its note width from its duration alone and shows no clef.
    if (!linear) {
        StartRoom = startRoom;
        EndRoom = endRoom;
        NotesWidth = 0;
        ShowClef = showClef;
    } else {
        const TSpacingState& sp = spacingState();
        ShowClef = false;
        NotesWidth = roundReal(BarLength / sp.NotesScale);
        if (givenRooms) {
            StartRoom = startRoom;
            EndRoom = endRoom;
        } else {
            const std::int32_t barWidth = roundReal(BarLength / sp.BarScale);
            // What the notes leave of the bar width is split evenly. Halves go to the even
            // neighbour, so a bar of 205 with notes of 200 gets 2 on each side and comes to 204,
            // not 205.
            StartRoom = EndRoom = roundDiv(sub(barWidth, NotesWidth), 2);
        }
    }
    // Keeps the rooms as they are before AddStartRoom, AddEndRoom and AddEndRoomSmall widen them.
    SavedStartRoom = StartRoom;
    SavedEndRoom = EndRoom;
    updateTotalWidth();
}

// ================================================================ note columns

void TBarInfoObject::AddNoteColumn(std::int32_t tick, int valueCode, int stemMode, int endMark,
                                   std::int32_t headOffset, int graceKind, std::uint8_t accidentalClass,
                                   std::int32_t lengthMinusOne)
{
    if (valueCode == nvc::NoValue)
        valueCode = nvc::Quarter;
    // The lookup comes before any change to Columns, so a bad code leaves the bar as it was.
    const std::int32_t tableWidth = spacingState().width(valueCode); // a code outside the table raises
    const auto code = static_cast<std::uint8_t>(valueCode);
    std::int32_t leadIn = 0, afterMarks = 0;
    // leadIn is a level, not a width: ComputeColumnWidths turns levels 1 to 4 into growing space
    // before the column. Kinds without a case of their own get level 2.
    switch (graceKind) {
    case 0: break;
    case 3: case 4: case 7: case 8: case 19: case 20: afterMarks = 1; break;
    case 22: leadIn = 3; break;
    case 23: leadIn = 4; break;
    default: leadIn = 2; break;
    }
    if (endMark != 0)
        ++afterMarks;
    if (stemMode == 2)
        ++afterMarks;

    const int i = Columns.indexAtOrAfter(tick);
    // A column for this tick exists, so the note is merged into it: the highest value code, the
    // shortest length and the largest lead-in, mark count and accidental class win. Lengths 48 and
    // 24 leave 24, whichever comes first.
    if (i < Columns.Count() && Columns.Items(i)->Tick == tick) {
        TSpaceObject* c = Columns.Items(i);
        if (c->ValueCode < code)
            c->ValueCode = code;
        const std::int32_t len = add(lengthMinusOne, 1);
        // A stored length of 0 counts as not yet set and gives way to the new one.
        if (c->Length == 0 || c->Length > len)
            c->Length = len;
        c->LeadIn = std::max(c->LeadIn, leadIn);
        c->AfterMarks = std::max(c->AfterMarks, afterMarks);
        c->Accidentals = std::max(c->Accidentals, accidentalClass);
        // Each direction keeps its own shift, and the latest nonzero offset replaces an earlier
        // one on that side.
        if (headOffset < 0)
            c->ShiftLeft = headOffset;
        else if (headOffset > 0)
            c->ShiftRight = headOffset;
        return;
    }
    // Inserting between two columns ends the earlier one where the new one starts: with columns at
    // 0 and 96, a note at 48 sets the first length to 48. A column added at the end leaves its
    // predecessor's length alone.
    if (i < Columns.Count() && i > 0) {
        TSpaceObject* prev = Columns.Items(i - 1);
        prev->Length = sub(tick, prev->Tick);
    }
    Columns.Insert(i, std::make_unique<TSpaceObject>(tick, tableWidth, lengthMinusOne, code, 0,
                                                      accidentalClass, leadIn, afterMarks, headOffset));
    // The new column's X holds its table width, not a position, so X can no longer be taken to
    // rise with the tick. Its Width starts at 0 until ComputeColumnWidths runs.
    m_xAscending = false;
}

// Needs a column at exactly this tick. A right shift that is already set is kept, so repeated
// calls don't add up.
void TBarInfoObject::MarkColumnExtra(std::int32_t tick)
{
    TSpaceObject* c = Columns.FindAtOrAfter(tick);
    if (c && c->Tick == tick && c->ShiftRight == 0)
        c->ShiftRight = 13;
}

// ================================================================ symbols

void TBarInfoObject::AddStartRoom()
{
    // Calls accumulate: a second one adds another 33.
    StartRoom = add(StartRoom, 33);
}

void TBarInfoObject::AddEndRoom()
{
    EndRoom = add(EndRoom, 20);
}

void TBarInfoObject::AddEndRoomSmall()
{
    EndRoom = add(EndRoom, 10);
}

void TBarInfoObject::SetBarLineValue(const TGraficCharCounter& symbol)
{
    BarLineShift = layoutmath::drawnValue(symbol.GetXDelta());
}

void TBarInfoObject::ReadBarAttributes(const TGraficCharCounter& symbol, bool firstInLine, bool firstOfList)
{
    // Clef and key are decided with d, which also holds for the first bar of the list; the meter
    // looks only at the start of a line.
    const bool d = firstInLine || firstOfList;
    ShowClef = symbol.ShowKeyChange(d);
    ShowMeter = symbol.ShowBarChange(firstInLine);
    ShowKey = symbol.ShowTuneChange(d);
    ShowBarNr = symbol.ShowBarNrOn();
    TakeNewStartBarNr = symbol.TakesNewStartBarNr();
    TakeDeltaToNextBar = symbol.TakesDeltaToNextBar();
    DeltaToNextBar = layoutmath::drawnValue(symbol.GetDeltaToNextBar());
    BarEndOpen = symbol.BarEndOpenOn();
    // Half of the delta goes to this bar, rounded to even on a tie: 25 gives 12. Without the flag
    // ExtraWidth keeps its value.
    if (TakeDeltaToNextBar)
        ExtraWidth = roundDiv(DeltaToNextBar, 2);
    BarInfo = symbol.BarInfo;
}

void TBarInfoObject::ApplyColumnSymbol(std::int32_t tick, int code, std::int32_t xDelta, std::int32_t value)
{
    // A symbol only affects a column at exactly its tick, so the notes must be added first;
    // otherwise it is ignored.
    TSpaceObject* c = Columns.FindAtOrAfter(tick);
    if (!c || c->Tick != tick)
        return;
    switch (code) {
    case 155: {
        const std::int32_t v = layoutmath::drawnValue(value);
        // The size comes from value and the side from xDelta: value 20 with a negative xDelta
        // gives -20, which widens LeadRoom if this is the first column. On later columns
        // ComputeColumnWidths ignores a negative Extra.
        c->Extra = xDelta < 0 ? -v : v;
        break;
    }
    // These codes add up, so two of them on one column reach level 4, whereas the codes of the
    // next case only raise the level to at least 1.
    case 157: case 158: c->LeadIn = add(c->LeadIn, 2); break;
    case 180: case 181: case 183: c->LeadIn = std::max(c->LeadIn, 1); break;
    default: break;
    }
}

// ================================================================ widths

void TBarInfoObject::ComputeColumnWidths(int staffKind)
{
    if (Fold >= 2)
        return;
    const TSpacingState& sp = spacingState();
    const std::int32_t MW = sp.width(spw::MarkWidth), LB = sp.width(spw::LeadInBase),
                       AW = sp.width(spw::AccidentalWidth), DW = sp.width(spw::DotWidth);
    // r outlives each pass: the left-shift step near the end of the loop may use a value left by
    // an earlier column.
    std::int32_t r = 0;
    TSpaceObject* P = nullptr;
    for (const auto& item : Columns) {
        TSpaceObject* C = item.get();
        const std::int32_t acc = C->Accidentals;
        // The first column has no predecessor, so the space before it goes into LeadRoom. With DW
        // 8, LB 12, AW 10, two accidentals and lead-in 3, r is 16 + 4 + 5 + 5 = 30. LeadRoom is
        // only raised to r, never lowered.
        if (!P) {
            r = LeadRoom;
            if (acc > 0)
                r = mul(acc, DW);
            if (C->LeadIn > 0) {
                r = add(r, LB / 3);
                if (acc > 0)
                    r = add(r, AW / 2);
                if (C->LeadIn > 2)
                    r = add(r, AW / 2);
                if (C->LeadIn > 3)
                    r = add(r, AW);
            }
            LeadRoom = std::max(LeadRoom, r);
            C->Width = sp.width(C->ValueCode);
            if (C->Extra < 0)
                LeadRoom = sub(LeadRoom, C->Extra);
            else
                C->Width = add(C->Width, C->Extra);
        } else {
            const std::int32_t dur = sp.duration(P->ValueCode);
            const std::int32_t dist = sub(C->Tick, P->Tick);
            if (add(P->Tick, dur) > C->Tick) {
                // P is cut short by a later note: its share of its own width.
                const std::int32_t k = roundDiv(dur, dist);
                r = std::max(roundDiv(sp.width(P->ValueCode), k), mul(acc, DW));
                // Replaces the whole width of P, including what its own pass added for extras,
                // marks or a right shift.
                P->Width = r;
                C->Width = sp.width(C->ValueCode);
            } else {
                C->Width = sp.width(C->ValueCode);
                if (acc > 0)
                    P->Width = add(P->Width, mul(acc, AW));
            }
            if (C->LeadIn == 1) {
                P->Width = std::max(P->Width, MW);
                if (acc > 0)
                    P->Width = std::max(P->Width, add(MW, AW));
            } else if (C->LeadIn >= 2) {
                // These are minimum widths, not additions. With MW 10 and AW 8, lead-in 4 asks for
                // 10 + 8 + 4 + 8 = 30, or 38 with accidentals; a wider P stays as it is.
                std::int32_t m = add(MW, AW);
                if (C->LeadIn > 2)
                    m = add(m, AW / 2);
                if (C->LeadIn > 3)
                    m = add(m, AW);
                P->Width = std::max(P->Width, m);
                if (acc > 0)
                    P->Width = std::max(P->Width, add(m, AW));
            }
            if (C->Extra > 0)
                C->Width = add(C->Width, C->Extra);
        }
        // Only the presence of marks matters, not their number.
        if (C->AfterMarks > 0)
            C->Width = std::max(C->Width, MW);
        r = staffKind == 12 ? roundMulDiv(3, DW, 4) : std::max(r, DW);
        // A head shifted left widens the previous column by r, whatever the size of the shift. The
        // first column instead widens LeadRoom by the shift itself, which is negative and
        // therefore subtracted.
        if (C->ShiftLeft != 0) {
            if (P)
                P->Width = add(P->Width, r);
            else
                LeadRoom = sub(LeadRoom, C->ShiftLeft);
        }
        if (C->ShiftRight != 0)
            C->Width = add(C->Width, C->ShiftRight);
        // P is not final yet: the next column may still widen or replace its width.
        P = C;
    }
}

// Adds the column widths between the two rooms, without LeadRoom and ExtraWidth, which TotalWidth
// does include. It needs the widths from ComputeColumnWidths; with no columns it gives just the
// two rooms.
std::int32_t TBarInfoObject::ContentRight() const
{
    std::int32_t x = StartRoom;
    for (const auto& c : Columns)
        x = add(x, c->Width);
    return add(x, EndRoom);
}

// Sums durations in ticks, not widths. Gaps between columns are not counted, so the result can
// differ from BarLength; an empty bar gives 0.
std::int32_t TBarInfoObject::sumColumnLengths() const
{
    std::int32_t s = 0;
    for (const auto& c : Columns)
        s = add(s, c->Length);
    return s;
}
