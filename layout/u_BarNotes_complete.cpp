// Closing a note of a TBarNoteObject into note values a reader can count:
// one value where the length and the beat structure allow it, else a chain
// of tied values split at beats and beat groups; closing the bar.

#include "layout/u_BarInfo.h"
#include "layout/u_BarNotes.h"
#include "layout/u_BarNotes_internal.h"

using namespace barnotes;

namespace {

// The code of a length, or an eighth when it has none.
int codeOrEighth(std::int32_t length)
{
    const int c = DurationCode(length);
    return c == nvn::NoValue ? nvn::Eighth : c;
}

} // namespace

// The last tick is inclusive: a piece from 96 with length 48 ends at 143. Key, head and message
// come from the note being closed, so each tied piece repeats them.
void TBarNoteObject::addPiece(const TNoteItem& s, std::int32_t start, std::int32_t length, std::uint16_t flags)
{
    AddContinuedNote(s.Key, start, nullptr, s.HeadCode, s.Msg, flags, sub(add(start, length), 1), start);
}

// Picks the value for the start of the span [start, end) and hands back what is left for the next
// call. It reads m_pieceSection, m_pieceSingle and m_pieceBarLength, which EndNote stores first,
// and GroupIndex, so SetBeatContext(start) has to come before it. L is the length aimed at, c the
// code finally chosen.
void TBarNoteObject::ChooseFirstPiece(std::int32_t start, std::int32_t end, int& code, std::int32_t& length,
                                      std::int32_t& remaining)
{
    const TTickerResolution& r = res();
    const TPrintSectionData& sec = sectionOrDefault(m_pieceSection);
    // A negative bar length from the caller means the bar's own length is used.
    const std::int32_t barLen = m_pieceBarLength >= 0 ? m_pieceBarLength : barLength();
    const std::int32_t total = sub(end, start);
    std::int32_t L = total;
    int c = nvn::NoValue;
    bool taken = false;      // a step took the whole note as one value
    bool allowDouble = false;

    // A note filling the bar gets a single value when a code matches exactly.
    if (start == BarStart && end == BarEnd) {
        for (int k = 17; k >= 0; --k)
            if (dur(k) == L) {
                c = k;
                break;
            }
        if (c == nvn::NoValue) {
            // With no value for the whole bar, the aim drops to the first group. Only L changes;
            // total keeps the full length, so remaining still covers the rest of the bar.
            L = groupLength(GroupIndex);
            const std::int32_t layoutLength = barLength();
            if ((layoutLength == add(r.Whole, r.Eighth) || layoutLength == add(r.Whole, r.Half)) &&
                layoutLength != L) {
                c = nvn::DottedHalf;
                L = r.DottedHalf;
            }
        }
    }

    if (c == nvn::NoValue) {
        // A note over two beat groups is cut at the group of its last tick.
        const int firstGroup = groupAt(start);
        // Testing the last sounding tick keeps a note that ends exactly on a group start out of
        // that group: with groups at 0 and 192, a note from 96 to 192 has last tick 191 and stays
        // in the first.
        const int lastGroup = groupAt(sub(add(start, L), 1));
        if (firstGroup != lastGroup)
            L = sub(add(BarStart, BarInfo ? BarInfo->GroupStart(lastGroup) : barLength()), start);

        // A single note whose length has a code stays one value even across groups. The taken flag
        // keeps the steps for a whole-note bar and the minimum grid from changing it; the two
        // steps for longer bars below do not look at it.
        if (m_pieceSingle && DurationCode(total) != nvn::NoValue) {
            L = total;
            taken = true;
            allowDouble = sec.NDouble;
        }
        const int num = meterNum();
        // In 3/2 and 4/2 a half, dotted half or whole that begins on a beat is kept uncut, undoing
        // a cut at a group.
        if (!taken && meterDen() == 2 && (num == 3 || num == 4) &&
            (total == r.Whole || total == r.DottedHalf || total == r.Half) &&
            sub(start, BarStart) == beatStartOffset(beatAt(start))) {
            L = total;
            taken = true;
        }
        if (barLen == r.Whole && !taken) {
            // Bars as long as a whole note allow some values across the middle, depending on where
            // they start.
            const std::int32_t secondBeat = add(BarStart, beatStartOffset(1));
            if (total == r.DottedHalf && (start == BarStart || start == secondBeat)) {
                L = r.DottedHalf;
                taken = true;
            } else {
                // A half from the second beat crosses the middle of the bar, so it is kept whole
                // only when both section switches ask for it.
                if (sec.NEasy && sec.NEasy_Half && total == r.Half && start == secondBeat) {
                    L = r.Half;
                    taken = true;
                }
                if (sec.NDouble) {
                    if (total == dur(nvn::DoubleDottedHalf) && start == BarStart) {
                        L = total;
                        taken = true;
                        allowDouble = true;
                    }
                    // Only the double-dotted search is unlocked here. L is left alone, because
                    // this length fits in the group unless an earlier step cut it.
                    if (total == dur(nvn::DoubleDottedQuarter) &&
                        (start == BarStart || start == add(BarStart, groupLength(GroupIndex))))
                        allowDouble = true;
                }
                // A quarter an eighth after the bar start or after the half is kept whole though
                // it crosses a beat. With a quarter of 96 ticks those starts are 48 and 240.
                if (total == r.Quarter &&
                    (start == add(BarStart, r.Eighth) || start == add(add(BarStart, r.Half), r.Eighth))) {
                    L = r.Quarter;
                    taken = true;
                }
            }
        }
        if (barLen == add(r.Whole, r.Eighth) && start == BarStart && total >= r.DottedHalf)
            L = r.DottedHalf;
        // In a bar of six quarters the start of group 2 is the main dividing point. A note that
        // stays on one side of it is cut at its last group, except a dotted half ending the bar. A
        // note across it gives a dotted half from the bar start, or else runs to group 2 from
        // group 1 and to group 1 from group 0.
        if (barLen == add(r.Whole, r.Half)) {
            const int g1 = groupAt(start);
            const int g2 = groupAt(sub(end, 1));
            auto groupTick = [this](int g) {
                return add(BarStart, BarInfo ? BarInfo->GroupStart(g) : barLength());
            };
            if (g1 > 1 || g2 < 2) {
                if (g2 > 1 && end == BarEnd && total == r.DottedHalf)
                    L = r.DottedHalf;
                else if (g2 != g1)
                    L = sub(groupTick(g2), start);
            } else if (start == BarStart) {
                L = r.DottedHalf;
            } else if (g1 == 1) {
                L = sub(groupTick(2), start);
            } else {
                L = sub(groupTick(1), start);
            }
        }
        // Raising L can make the value longer than the note, and remaining then comes out
        // negative. A triplet sixteenth is exempt, since it may lie below the grid without being
        // an error of timing.
        if (L < MinGrid && L != r.Triplet16th && !taken)
            L = MinGrid;
        // Double-dotted codes are skipped unless a step above allowed them, so such a length falls
        // through to the fallback below.
        for (int k = nvn::ThirtySecond; k >= nvn::Whole; --k) {
            if ((k == nvn::DoubleDottedHalf || k == nvn::DoubleDottedQuarter) && !allowDouble)
                continue;
            if (dur(k) == L) {
                c = k;
                break;
            }
        }
        // No value fits exactly, so an approximate code is taken and the caller writes the rest as
        // further pieces. A quarter plus a sixteenth, 96 + 24 = 120 ticks, gives a quarter and
        // leaves 24.
        if (c == nvn::NoValue) {
            c = nvn::Quarter;
            const std::int32_t beatLen = beatLength(beatAt(start));
            if (beatLen < L && !(meterNum() == 3 || meterDen() == 4)) {
                L = beatLen;
                c = beatLen == r.DottedQuarter ? nvn::DottedQuarter : nvn::Quarter;
            }
            if (L > r.Half)
                c = nvn::Half;
            else if (L == add(r.Quarter, r.Sixteenth) || L == add(r.Quarter, r.DottedEighth))
                c = nvn::Quarter;
            else if (MinGrid == r.ThirtySecond)
                c = L < r.Quarter ? nvn::Eighth : nvn::Quarter;
        }
    }
    code = c;
    // The length is that of the code, not L, so the written value and the ticks it covers agree.
    length = dur(c);
    remaining = sub(total, length);
}

// Closes the first open note of the key; an EndTick of 0 marks a note as open, and without one
// nothing happens. The end is settled first, then the first piece is written into the note itself,
// and the remaining ticks are added as continued notes.
void TBarNoteObject::EndNote(std::uint8_t key, std::int32_t endTick, bool continueBar, bool singleNote,
                             const TPrintSectionData* section, std::int32_t barLength, std::uint16_t flags,
                             bool quantise)
{
    TNoteItem* s = nullptr;
    for (int i = 0; i < Count() && !s; ++i)
        if (Items(i)->Key == key && Items(i)->EndTick == 0)
            s = Items(i);
    if (!s)
        return;
    const TTickerResolution& r = res();
    const TPrintSectionData& sec = sectionOrDefault(section);
    // ChooseFirstPiece takes these three from the object, so they must be set before its first
    // call.
    m_pieceSection = section;
    m_pieceSingle = singleNote;
    m_pieceBarLength = barLength;

    std::uint16_t base = nif::Sounding;
    std::uint16_t ownFlags = flags;
    // BeforeBar is kept off the first piece and carried in base to the pieces written by the loop
    // at the end.
    if (flags & nif::BeforeBar) {
        base = nif::BeforeBar;
        ownFlags = static_cast<std::uint16_t>(flags & ~nif::BeforeBar);
    }

    std::int32_t e = endTick;
    if (quantise) {
        // QuantiseEnd reads the marks of the current beat, so the context is set to the last
        // sounding tick. An end exactly on a beat then belongs to the beat it closes.
        SetBeatContext(sub(endTick, 1));
        e = QuantiseEnd(BarStart, s->Tick, endTick);
    }
    bool tiedIntoNext = false;
    // The bar cuts the note. The overhang is measured from the unrounded end, and one of a
    // thirty-second or less makes no tie unless the grid itself is that fine.
    if (e > BarEnd) {
        e = BarEnd;
        tiedIntoNext = continueBar && (sub(endTick, BarEnd) > r.ThirtySecond || MinGrid == r.ThirtySecond);
    }
    // A length of nothing (or less, from a fallback) gets the minimum.
    if (e <= s->Tick)
        e = add(s->Tick, MinLength);
    const std::int32_t tick = s->Tick;
    // The context goes back to the start tick, because the choice of the first piece depends on
    // the beat where the note begins.
    SetBeatContext(tick);
    const std::int32_t m = sub(e, tick);
    const std::uint16_t tieFlag = tiedIntoNext ? nif::TiedOn : 0;
    std::int32_t next = 0;   // first tick after the pieces written so far
    bool finished = false;   // the note ends with the pieces written

    // A start on a unit boundary takes the general choice; one inside a unit must first reach a
    // boundary. floorMod keeps the test right for ticks before the bar.
    if (floorMod(sub(tick, BarStart), Unit) == 0) {
        int code = 0;
        std::int32_t len = 0, remaining = 0;
        ChooseFirstPiece(tick, e, code, len, remaining);
        s->EndTick = sub(add(tick, len), 1);
        s->ValueCode = static_cast<std::uint8_t>(code);
        s->Flags |= ownFlags;
        // The marks belong to the beat where the piece ends, which may be later than the one where
        // it starts.
        SetBeatContext(s->EndTick);
        const std::uint32_t marks = beatMarks(BeatIndex);
        // A beat with mark 0 or 12 gets its marks replaced by one that reflects the value just
        // written. QuantiseStart and QuantiseEnd read marks 9 and 11 when they choose a grid, so
        // this affects notes handled later.
        if (marks & (bmk::bit(0) | bmk::bit(12))) {
            if (code == nvn::DottedEighth || code == nvn::Sixteenth)
                setBeatMarks(BeatIndex, bmk::bit(9));
            else if (code == nvn::Eighth)
                setBeatMarks(BeatIndex, bmk::bit(11));
            else if (code == nvn::DottedSixteenth || code == nvn::DottedThirtySecond || code == nvn::ThirtySecond)
                setBeatMarks(BeatIndex, bmk::bit(1));
            if (code > nvn::Quarter)
                addGroupMark(GroupIndex, 15);
        }
        // Leftovers up to Remainder do not count as a reason to tie.
        if (remaining > Remainder || tiedIntoNext)
            s->Flags |= nif::TiedOn;
        else
            s->Flags &= static_cast<std::uint16_t>(~nif::TiedOn);
        next = add(s->EndTick, 1);
    } else {
        // The first piece runs to the next boundary v.
        const std::int32_t beatBegin = add(BarStart, beatStartOffset(BeatIndex));
        const std::int32_t nextBeat = add(BarStart, beatEndOffset(BeatIndex));
        std::int32_t v = nextBeat;
        int code = -1;
        if (barHas(14)) {
            v = add(tick, r.HalfTriplet);
        } else if (groupHas(GroupIndex, 13)) {
            v = add(BarStart, mul(GroupIndex + 1, r.Half));
        } else if (beatHas(BeatIndex, 2)) {
            // The position counts triplet sixteenths from the unit start. With a quarter of 96
            // they are 16 ticks long: offset 32 gives 2 and the piece runs to the eighth at 48,
            // while offset 64 gives 4 and, with mark 4 or 5 set, runs to 96.
            const std::int32_t pos = r.Triplet16th > 0
                                         ? layoutmath::roundDiv(floorMod(sub(tick, BarStart), Unit), r.Triplet16th)
                                         : 0;
            if (pos <= 2)
                v = add(beatBegin, r.Eighth);
            else if (pos <= 5 && (beatHas(BeatIndex, 4) || beatHas(BeatIndex, 5)))
                v = add(beatBegin, r.Quarter);
        } else {
            const int mCode = DurationCode(m);
            bool oneValue = false;
            if (singleNote) {
                oneValue = !beatHas(BeatIndex, 10) && mCode != nvn::NoValue;
            } else {
                const int num = meterNum();
                const bool compound = meterDen() == 8 && (num == 6 || num == 9 || num == 12);
                // Outside 6/8, 9/8 and 12/8, an easy section may leave an off-beat note on a beat
                // with mark 11 as one value, by its length.
                if (sec.NEasy && beatHas(BeatIndex, 11) && !compound &&
                    ((sec.NEasy_P4O && m >= r.DottedQuarter) || (sec.NEasy_4M && m == r.Quarter) ||
                     (sec.NDouble && m == add(r.DottedQuarter, r.DottedEighth)))) {
                    if (barLength == r.Whole) {
                        // Crossing the first group rules out one value, but a note starting an
                        // eighth into the bar may run to the group's end instead of the next beat.
                        // With a group of 192, a note from 48 to 240 becomes a dotted quarter of
                        // 144 tied to 48.
                        const std::int32_t groupEnd = add(BarStart, groupLength(0));
                        const bool crosses = tick < groupEnd && e > groupEnd;
                        if (!crosses)
                            oneValue = true;
                        else if (tick == add(BarStart, r.Eighth))
                            v = groupEnd;
                    } else {
                        oneValue = true;
                    }
                }
            }
            // A length without a note value cannot stand as one value.
            if (oneValue && mCode != nvn::NoValue)
                code = mCode;
        }
        // Rounding must not carry a note over a boundary that its real end never reached.
        if (code < 0 && endTick < v && e > v)
            e = v;

        std::int32_t len = 0;
        bool tiedOn = false;
        if (code >= 0) {
            len = dur(code);
            tiedOn = tiedIntoNext;
        } else {
            const std::int32_t firstEnd = std::min(e, v);
            code = DurationCode(sub(firstEnd, tick));
            if (code != nvn::NoValue) {
                len = dur(code);
                tiedOn = sub(e, v) > Remainder || tiedIntoNext;
            } else {
                const std::uint16_t secondFlags =
                    static_cast<std::uint16_t>(flags & ~(nif::BeforeBar | nif::TiedOn));
                bool second = false;
                bool quarterPiece = false;
                if (Unit == r.DottedQuarter && m == r.Quarter) {
                    code = codeOrEighth(sub(sub(v, r.Quarter), tick));
                    quarterPiece = true;
                } else if (Unit == r.DottedQuarter && tick < sub(v, r.Quarter)) {
                    code = codeOrEighth(sub(v, tick));
                    second = true;
                } else if (Unit == r.DottedQuarter) {
                    if (sub(endTick, add(v, r.Eighth)) <= Remainder) {
                        code = nvn::SixteenthTriplet;
                    } else {
                        code = codeOrEighth(sub(sub(v, r.Eighth), tick));
                        second = true;
                    }
                } else {
                    // The piece stops an eighth before v and a second one fills that eighth. From
                    // tick 12 to v = 96, if 84 has no code, the first is a dotted sixteenth of 36
                    // and the second an eighth from 48.
                    code = codeOrEighth(sub(sub(v, r.Eighth), tick));
                    // A note that ends about there needs no second piece, and finished also keeps
                    // the loop below from adding one.
                    if (sub(endTick, sub(v, r.Eighth)) < Remainder)
                        finished = true;
                    else
                        second = true;
                }
                len = dur(code);
                tiedOn = sub(e, v) > Remainder || tiedIntoNext;
                const std::int32_t pieceStart = add(tick, len);
                if (quarterPiece) {
                    tiedOn = true;
                    const std::int32_t after = sub(e, add(pieceStart, r.Quarter));
                    addPiece(*s, pieceStart, r.Quarter,
                             static_cast<std::uint16_t>(secondFlags | (after > 0 ? nif::TiedOn : 0)));
                    next = add(pieceStart, r.Quarter);
                } else if (second) {
                    // The first of two pieces is tied whatever the test above said.
                    tiedOn = true;
                    const std::int32_t secondLen = dur(codeOrEighth(sub(std::min(e, v), pieceStart)));
                    addPiece(*s, pieceStart, secondLen, secondFlags);
                    next = add(pieceStart, secondLen);
                }
            }
        }
        // The note is written after addPiece may have added items, so s must still point to it
        // then. A set EndTick also stops it from counting as open.
        s->EndTick = sub(add(tick, len), 1);
        s->ValueCode = static_cast<std::uint8_t>(code);
        s->Flags |= ownFlags;
        if (tiedOn)
            s->Flags |= nif::TiedOn;
        else
            s->Flags &= static_cast<std::uint16_t>(~nif::TiedOn);
        // Zero means no second piece was added, so the rest begins right after the first.
        if (next == 0)
            next = add(s->EndTick, 1);
    }
    if (finished)
        return;

    // The rest of the note, piece by piece.
    const TNoteItem& first = *s;
    // Each pass moves the context to the new start before choosing, so every piece follows the
    // beats it lies in.
    while (sub(e, next) >= 1) {
        SetBeatContext(next);
        int code = 0;
        std::int32_t len = 0, remaining = 0;
        ChooseFirstPiece(next, e, code, len, remaining);
        // A value without length would leave next where it is and the loop would not end.
        if (len <= 0)
            break;
        // Only a piece with nothing left after it is marked LastPiece; the tie into the next bar
        // goes on pieces with at most Remainder left.
        std::uint16_t pieceFlags = base | nif::Sounding;
        if (remaining > Remainder)
            pieceFlags |= nif::Continuation | nif::TiedOn;
        else if (remaining > 0)
            pieceFlags |= nif::Continuation | tieFlag;
        else
            pieceFlags |= nif::Continuation | nif::LastPiece | tieFlag;
        addPiece(first, next, len, pieceFlags);
        next = add(next, len);
    }
}

// An empty upbeat bar is filled with rests. Otherwise open notes are closed one at a time, first
// to last; the search starts again each time because EndNote can add items. The loop ends because
// EndNote gives the note an EndTick.
void TBarNoteObject::CloseAtBarEnd(std::int32_t barLength, const TPrintSectionData* section, bool singleNote)
{
    if (Count() == 0 && upbeatBar(section)) {
        FillUpbeatRests(section, BarEnd, true);
        return;
    }
    for (;;) {
        const TNoteItem* open = nullptr;
        for (int i = 0; i < Count() && !open; ++i)
            if (Items(i)->EndTick == 0)
                open = Items(i);
        if (!open)
            return;
        // The end is the bar line itself, so it is passed without quantising.
        const bool single = singleNote || open->IsSingle() != 0;
        EndNote(open->Key, BarEnd, true, single, section, barLength, nif::Sounding, false);
    }
}
