// Quantisation of note starts and ends onto the grid the beat marks call
// for, and the rests that fill the gaps of a TBarNoteObject.

#include "layout/u_BarInfo.h"
#include "layout/u_BarNotes.h"
#include "layout/u_BarNotes_internal.h"

using namespace barnotes;

std::int32_t TBarNoteObject::roundToGrid(std::int32_t tick, std::int32_t grid, std::int32_t base) const
{
    return add(base, roundOffset(sub(tick, base), grid));
}

// Finds the start of the unit that holds the tick; inside tells whether the tick lies past that
// start. A tick before the bar gives BarStart.
std::int32_t TBarNoteObject::UnitStart(std::int32_t tick, bool& inside) const
{
    const std::int32_t offset = sub(tick, BarStart);
    std::int32_t sum = 0;
    // When the unit is the beat, the real beat lengths are added up, because beats can differ: for
    // lengths 96, 96 and 144, offset 200 gives 192. Without bar information the sum stays 0. Other
    // units are taken as equal steps.
    if (Unit == beatLength(BeatIndex)) {
        const int beats = BarInfo ? BarInfo->LastBeat + 1 : 0;
        for (int i = 0; i < beats && i < 12; ++i) {
            const std::int32_t len = BarInfo->BeatLengths[static_cast<std::size_t>(i)];
            if (len <= 0 || add(sum, len) > offset)
                break;
            sum = add(sum, len);
        }
    } else if (Unit > 0 && offset > 0) {
        sum = mul(offset / Unit, Unit);
    }
    inside = offset != sum;
    return add(BarStart, sum);
}

// Rounds a note start to the grid the marks of the current beat and group call for, so the context
// must already be set for this tick. The tests run from the widest triplet marks to the plain
// grid, and the first that applies decides.
std::int32_t TBarNoteObject::QuantiseStart(std::int32_t tick) const
{
    const TTickerResolution& r = res();
    const std::int32_t offset = sub(tick, BarStart);
    if (barHas(14) || groupHas(GroupIndex, 13))
        return roundToGrid(tick, r.QuarterTriplet, BarStart);
    // A start already on an eighth triplet is left alone in a beat marked for them. The check
    // above zero guards the remainder.
    if (r.EighthTriplet > 0 && offset % r.EighthTriplet == 0 && beatHas(BeatIndex, 10))
        return tick;
    // A start off the triplet sixteenths cannot belong to a triplet, so it takes the plain grid
    // whatever mark 2 says.
    if (r.Triplet16th <= 0 || offset % r.Triplet16th != 0)
        return roundToGrid(tick, MinGrid, BarStart);
    if (beatHas(BeatIndex, 2)) {
        // The marks from 3 on tell which eighths of the beat are in triplets, so one beat can mix
        // triplet and plain halves.
        if (beatHas(BeatIndex, 3 + eighthOfBeat(tick)))
            return roundToGrid(tick, r.Triplet16th, BarStart);
        return roundToGrid(tick, MinGrid, BarStart);
    }
    if (beatHas(BeatIndex, 0) || beatHas(BeatIndex, 11))
        return roundToGrid(tick, r.Eighth, BarStart);
    return roundToGrid(tick, MinGrid, BarStart);
}

// Rounds a note end by the marks of the current beat; EndNote sets the context to endTick - 1
// first. Each branch also sets a fallback length for an end that rounds to the note start or
// before it.
std::int32_t TBarNoteObject::QuantiseEnd(std::int32_t barStart, std::int32_t noteStart, std::int32_t endTick) const
{
    const TTickerResolution& r = res();
    bool inside = false;
    // Looking one tick back puts an end that falls on a unit boundary into the unit it closes.
    const std::int32_t unitStart = UnitStart(sub(endTick, 1), inside);
    const int b = BeatIndex;
    std::int32_t end = 0;
    std::int32_t fallback = 0;
    bool general = false;
    if (barHas(14)) {
        end = roundToGrid(endTick, r.HalfTriplet, barStart);
        fallback = r.HalfTriplet;
    } else if (groupHas(GroupIndex, 13)) {
        end = roundToGrid(endTick, r.QuarterTriplet, barStart);
        fallback = r.QuarterTriplet;
    } else if (beatHas(b, 10)) {
        end = roundToGrid(endTick, r.EighthTriplet, barStart);
        fallback = r.EighthTriplet;
        // An end rounded down here is moved to the end of the beat when the main grid is as wide
        // as the unit.
        if (end < endTick && Unit == MainGrid)
            end = unitBeatEnd();
    } else if (beatHas(b, 2) && beatHas(b, 3 + eighthOfBeat(endTick))) {
        end = roundToGrid(endTick, r.Triplet16th, barStart);
        fallback = r.Triplet16th;
    } else {
        general = true;
    }

    if (general) {
        const std::int32_t u = Unit;
        const std::int32_t beatEnd = unitBeatEnd();
        // Only beats that lie on the regular grid have a start that can be worked out from their
        // index; for others the bar start stands in.
        const std::int32_t beatBegin = beatInGrid(b) ? add(barStart, mul(b, u)) : barStart;
        if (MinGrid != r.ThirtySecond) {
            // With mark 9 the result depends on where the note began. One from within the beat
            // goes to the beat end or the main grid; one held over from before is rounded to
            // sixteenths counted from tick 0, not from the bar.
            if (beatHas(b, 9)) {
                if (noteStart >= beatBegin)
                    end = MainGrid >= u ? beatEnd : roundToGrid(endTick, MainGrid, barStart);
                else
                    end = roundToGrid(endTick, r.Sixteenth, 0);
            } else if (beatHas(b, 11)) {
                end = roundToGrid(endTick, r.Eighth, barStart);
            } else {
                end = roundToGrid(endTick, MainGrid, barStart);
            }
            // A note rounded down to nothing gets one main grid step, or the rest of the beat when
            // that step is the whole unit.
            if (end == noteStart)
                end = u != MainGrid ? add(noteStart, MainGrid) : beatEnd;
        } else {
            if (beatHas(b, 9) && MainGrid <= r.ThirtySecond) {
                end = roundToGrid(endTick, MainGrid, barStart);
                // Here the end is rounded up, not to the nearest step: with a grid of 12, tick 29
                // first gives 24 and then 36.
                if (end < endTick)
                    end = add(end, MainGrid);
            } else if (beatHas(b, 9) && beatHas(b, 11) && noteStart < sub(unitStart, MinLength)) {
                // A note held from clearly before this unit ends on an eighth even though mark 9
                // asks for finer values.
                end = roundToGrid(endTick, r.Eighth, barStart);
            } else if (beatHas(b, 9)) {
                end = roundToGrid(endTick, MainGrid, barStart);
            } else if (r.Sixteenth > 0 && noteStart % r.Sixteenth != 0) {
                // A start off the sixteenths shows that the note is not on the coarser grid, so
                // its end may use sixteenths too.
                end = roundToGrid(endTick, r.Sixteenth, barStart);
            } else if (beatHas(b, 11)) {
                end = roundToGrid(endTick, r.Eighth, barStart);
            } else {
                end = roundToGrid(endTick, MainGrid, barStart);
            }
            // The minimum step is capped at the beat end, so a short note late in a beat does not
            // run into the next.
            if (end <= noteStart)
                end = std::min(add(noteStart, MainGrid), beatEnd);
        }
        // Adding this to the note start gives one main grid step after the unit start: from 100 in
        // a unit at 96 with a grid of 48 it is 44, and the end is 144. It is zero or less when the
        // note starts a full step or more into the unit; EndNote then applies its minimum length.
        fallback = sub(MainGrid, sub(noteStart, unitStart));
    }
    if (end <= noteStart)
        end = add(noteStart, fallback);
    return end;
}

// ---------------------------------------------------------------- rests

namespace {

// The plain values (whole down to the hundred-twenty-eighth, dotted ones
// included, no tuplets) a rest that no single value fills is written in.
constexpr int PlainValues[] = {nvn::Whole,        nvn::DottedHalf,         nvn::Half,          nvn::DottedQuarter,
                               nvn::Quarter,      nvn::DottedEighth,       nvn::Eighth,        nvn::DottedSixteenth,
                               nvn::Sixteenth,    nvn::DottedThirtySecond, nvn::ThirtySecond, nvc::SixtyFourth,
                               24};

} // namespace

// The table runs from long to short, so the first value that fits is the largest. The result is -1
// when even the shortest is too long.
int TBarNoteObject::largestPlainValue(std::int32_t length)
{
    for (int c : PlainValues)
        if (dur(c) > 0 && dur(c) <= length)
            return c;
    return -1;
}

// Searches from the short end for the first value that covers the request, so it rounds up and
// remaining can come back negative. Requests beyond a dotted half get a dotted half and leave a
// positive rest. The first argument is changed, which is why AddRests passes a copy.
void TBarNoteObject::ChooseRestValue(std::int32_t& remaining, int& code, std::int32_t& length) const
{
    if (remaining < MinGrid && remaining != res().Triplet16th)
        remaining = MinGrid;
    code = nvn::DottedHalf;
    for (int c = nvn::ThirtySecond; c >= nvn::DottedHalf; --c)
        if (dur(c) >= remaining) {
            code = c;
            break;
        }
    length = dur(code);
    remaining = sub(remaining, length);
}

// Chooses one rest for the start of the span and takes its length off remaining. It relies on
// m_restSection and m_noWholeBarRest from AddRests. The value can be longer than the span, and
// AddRests then replaces it.
void TBarNoteObject::ChooseRestPiece(std::int32_t start, std::int32_t end, int& code, std::int32_t& length,
                                     std::int32_t& remaining) const
{
    const TTickerResolution& r = res();
    const TPrintSectionData& sec = sectionOrDefault(m_restSection);
    const std::int32_t span = sub(end, start);
    const int c = groupAt(start);
    const int e = groupAt(sub(end, 1));
    std::int32_t m = span;
    // A rest is cut at a group unless it spans the bar and a whole-bar rest is allowed. A
    // whole-note span is cut at its last group, any other at the next one.
    if (c != e && (span != barLength() || m_noWholeBarRest)) {
        const int to = span == r.Whole ? e : c + 1;
        m = sub(add(BarStart, BarInfo ? BarInfo->GroupStart(to) : barLength()), start);
    }
    const int num = meterNum();
    // As for notes, 3/2 and 4/2 keep a half, dotted half or whole on a beat uncut.
    if (meterDen() == 2 && (num == 3 || num == 4) && (span == r.Whole || span == r.DottedHalf || span == r.Half) &&
        sub(start, BarStart) == beatStartOffset(beatAt(start)))
        m = span;
    if (m < MinGrid && m != r.Triplet16th)
        m = MinGrid;

    code = DurationCode(m);
    if (code == nvn::NoValue) {
        code = nvn::Quarter;
        if (MinGrid == r.ThirtySecond && m < r.Quarter)
            code = nvn::Eighth;
        if (Unit == r.DottedQuarter && dur(code) > r.DottedQuarter)
            code = nvn::DottedQuarter;
    } else {
        // Wide triplet rests are split into smaller triplets or turned into plain values,
        // depending on the unit and the split switch. The loop in AddRests writes what is left.
        if (code == nvn::HalfTriplet) {
            if (Unit == r.Half && sec.NSplit3)
                code = nvn::QuarterTriplet;
            else if (Unit != r.Whole && Unit != r.Half)
                code = nvn::Quarter;
        } else if (code == nvn::QuarterTriplet && sec.NSplit3 && !sec.SwingOn && Unit == r.Quarter &&
                   !groupHas(c, 13)) {
            code = nvn::EighthTriplet;
        }
        // With a dotted-quarter beat no rest is longer than the beat: a dotted half of 288 ticks
        // gives 144 here and 144 on the next pass.
        if (Unit == r.DottedQuarter) {
            if (code < nvn::DottedQuarter)
                code = nvn::DottedQuarter;
        } else {
            // A dotted rest from the bar start is shortened to a quarter, so that the next rest
            // begins on the beat.
            if ((code == nvn::DottedQuarter || code == nvn::DoubleDottedQuarter) && start == BarStart)
                code = nvn::Quarter;
            if (code == nvn::DoubleDottedQuarter && !sec.NDouble)
                code = nvn::Quarter;
        }
    }
    length = dur(code);
    remaining = sub(remaining, length);
}

// Fills length ticks from start with rests. A start inside a unit is first brought to the next
// boundary, then the rest is written piece by piece through ChooseRestPiece, which needs the two
// fields set here.
void TBarNoteObject::AddRests(bool noWholeBarRest, std::int32_t start, const TPrintSectionData* section,
                              bool markFirst, bool markShort, std::int32_t length, std::int32_t endLimit)
{
    const TTickerResolution& r = res();
    m_noWholeBarRest = noWholeBarRest;
    m_restSection = section;
    SetBeatContext(start);
    // A rest from the bar start to endLimit is written with the whole code whatever its length, so
    // a bar of three quarters gets it too.
    if (start == BarStart && add(start, length) == endLimit && !noWholeBarRest) {
        insertRest(start, length, nvn::Whole, 0);
        return;
    }
    const std::int32_t limit = add(start, length);
    if (floorMod(sub(start, BarStart), Unit) != 0) {
        std::int32_t boundary = 0;
        if (barHas(14))
            boundary = add(start, r.HalfTriplet);
        else if (groupHas(GroupIndex, 13))
            boundary = add(BarStart, mul(GroupIndex + 1, r.Half));
        else
            boundary = add(BarStart, beatEndOffset(BeatIndex));
        std::int32_t part = std::min(sub(boundary, start), length);
        std::int32_t at = start;
        int code = 0;
        std::int32_t len = 0;
        // In a dotted-quarter beat the quarter goes last: for 120 ticks with a quarter of 96, a
        // sixteenth of 24 comes first and the quarter ends on the boundary.
        if (Unit == r.DottedQuarter && part > r.Quarter) {
            std::int32_t p = sub(part, r.Quarter);
            ChooseRestValue(p, code, len);
            insertRest(at, len, code, 0);
            at = add(at, len);
            part = r.Quarter;
        }
        const std::int32_t beatBegin = add(BarStart, beatStartOffset(BeatIndex));
        if (beatHas(BeatIndex, 2) && sub(at, beatBegin) < r.Eighth) {
            // This is the distance to the middle of the beat: with a unit of 96 and 80 ticks left,
            // 48 - 16 = 32, one eighth triplet. The rest then does not hide the middle of a
            // triplet beat.
            std::int32_t p = sub(r.Eighth, sub(Unit, part));
            if (add(at, part) < boundary && part == r.Triplet16th)
                p = part;
            if (p < 0)
                p = -p;
            ChooseRestValue(p, code, len);
            insertRest(at, len, code, 0);
            at = add(at, len);
            part = sub(part, len);
        }
        // A part no single value fills (a bar without a beat grid is one
        // unit) is written in the values that fit, piece by piece: a rest
        // neither stops short of the boundary nor runs past it.
        while (part > 0) {
            std::int32_t p = part;
            ChooseRestValue(p, code, len);
            if (len == part)
                break;
            const int fitting = largestPlainValue(part);
            if (fitting < 0)
                break;
            if (dur(fitting) == part) {
                code = fitting;
                len = part;
                break;
            }
            insertRest(at, dur(fitting), fitting, 0);
            at = add(at, dur(fitting));
            part = sub(part, dur(fitting));
        }
        if (part > 0) {
            std::uint16_t flags = 0;
            const bool tripletRest = code == nvn::EighthTriplet;
            // A rest shorter than an eighth adds mark 9 to the beat, keeping its other marks, and
            // QuantiseEnd then uses a finer grid there. Eighth triplets in a beat already marked
            // for them do not.
            if (!(tripletRest && beatHas(BeatIndex, 10)) && code > nvn::Eighth)
                setBeatMarks(BeatIndex, beatMarks(BeatIndex) | bmk::bit(9));
            if (Unit == r.DottedQuarter && (code == nvn::Eighth || code == nvn::Sixteenth) &&
                at > sub(boundary, Unit) && add(at, len) < boundary) {
                // A negative index means the rest goes after the last item, so Count() stands for
                // it and the item before is the last one.
                const int before = noteInsertIndex(at, 0);
                const int prevIndex = (before < 0 ? Count() : before) - 1;
                const TNoteItem* prev = prevIndex >= 0 ? Items(prevIndex) : nullptr;
                if (!(prev && prev->isNote() && prev->IsSingle()))
                    flags |= nif::RestMark;
            }
            if (tripletRest && beatHas(BeatIndex, 4) && !beatHas(BeatIndex, 10))
                flags |= nif::RestMark;
            if (markFirst)
                flags |= nif::RestMark;
            insertRest(at, len, code, flags);
        }
        // When the length ended before the boundary, start now lies past limit, remaining is
        // negative and the loop below does not run.
        start = boundary;
    }
    std::int32_t remaining = sub(limit, start);
    while (remaining > 0) {
        SetBeatContext(start);
        int code = 0;
        std::int32_t len = 0;
        // ChooseRestPiece changes remaining, so the old value is kept to notice a rest that is
        // longer than the gap.
        const std::int32_t before = remaining;
        ChooseRestPiece(start, add(start, before), code, len, remaining);
        if (len > before) {
            // A fallback value longer than the gap: the value that fits.
            const int fitting = largestPlainValue(before);
            if (fitting >= 0) {
                code = fitting;
                len = dur(fitting);
                remaining = sub(before, len);
            }
        }
        if (len <= 0)
            break;
        insertRest(start, len, code, markShort && code > nvn::DottedEighth ? nif::RestMark : 0);
        start = add(start, len);
    }
}

// Rests begin right after the last item, whose EndTick is inclusive, so that item must be closed
// first. Nothing is added when it already reaches endTick. The rests are chosen with no section,
// so the section switches count as off.
void TBarNoteObject::FillRestsToEnd(bool noWholeBarRest, std::int32_t endTick, const TPrintSectionData* section)
{
    if (Count() == 0 && upbeatBar(section)) {
        FillUpbeatRests(section, endTick, false);
        return;
    }
    const std::int32_t start = Count() == 0 ? BarStart : add(Last()->EndTick, 1);
    if (endTick > start)
        AddRests(noWholeBarRest, start, nullptr, false, false, sub(endTick, start), endTick);
}

// Rests start at UpbeatStart and stop at tick, or at the bar end when wholeBar is set or tick lies
// beyond it. Since the limit passed on is the bar end, a whole-bar rest comes out only if the
// upbeat starts at the bar start and the rests reach that end.
void TBarNoteObject::FillUpbeatRests(const TPrintSectionData* section, std::int32_t tick, bool wholeBar)
{
    const std::int32_t length =
        wholeBar || tick > BarEnd ? sub(BarEnd, UpbeatStart) : sub(std::min(tick, BarEnd), UpbeatStart);
    if (length <= 0)
        return;
    SetBeatContext(UpbeatStart);
    AddRests(false, UpbeatStart, section, false, false, length, BarEnd);
}
