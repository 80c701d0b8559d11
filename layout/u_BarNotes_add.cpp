// Starting and ending notes, carried notes and whole-bar symbols of a
// TBarNoteObject.

#include <vector>

#include "layout/u_BarInfo.h"
#include "model/u_MidiMsg.h"
#include "layout/u_BarNotes.h"
#include "layout/u_BarNotes_internal.h"

using namespace barnotes;

int TBarNoteObject::eighthOfBeat(std::int32_t tick) const
{
    const std::int32_t eighth = res().Eighth;
    if (eighth <= 0)
        return 0;
    return (sub(tick, BarStart) / eighth) % (Unit == res().Quarter ? 2 : 3);
}

bool TBarNoteObject::insideUnit(std::int32_t tick) const
{
    bool inside = false;
    (void)UnitStart(tick, inside);
    return inside;
}

// An earlier note that ended inside the beat unit of a new start is written
// up to that start when the longer length is one note value; the walk goes
// back from the last item.
void TBarNoteObject::legatoExtension(std::int32_t q, const TPrintSectionData* section)
{
    // A bar without a beat grid is one unit: lengthening within it would
    // write every rest of the bar away.
    if (!beatInGrid(beatAt(q)))
        return;
    const TPrintSectionData& sec = sectionOrDefault(section);
    bool inside = false;
    const std::int32_t unitStart = UnitStart(q, inside);
    const std::int32_t qEnd = sub(q, 1);
    const int beat = beatAt(q);
    const int group = groupAt(q);
    std::int32_t largestEnd = -1;
    for (int i = Count() - 1; i >= 0; --i) {
        TNoteItem& it = *Items(i);
        if (it.Tick >= q)
            continue;
        if (it.EndTick < largestEnd || it.EndTick >= qEnd || it.EndTick < unitStart)
            break;
        largestEnd = std::max(largestEnd, it.EndTick);
        const std::int32_t oldEnd = it.EndTick;
        const std::int32_t lengthening = sub(qEnd, oldEnd);
        bool keep = Unit == res().DottedQuarter && sec.NoteBest != 0;
        if (beatHas(beat, 2) && eighthOfBeat(oldEnd) != eighthOfBeat(qEnd))
            keep = true;
        if (groupHas(group, 13) && lengthening == res().QuarterTriplet)
            keep = true;
        if (beatHas(beat, 10) && sec.NBInBeam && sec.NBInMid && lengthening == res().EighthTriplet)
            keep = true;
        const int code = DurationCode(sub(q, it.Tick));
        if (keep || code == nvn::NoValue)
            continue;
        it.EndTick = qEnd;
        it.ValueCode = static_cast<std::uint8_t>(code);
    }
}

// Notes still sounding at a new start inside a beat unit are split there:
// the first piece is tied on, the rest becomes a sounding continuation.
void TBarNoteObject::splitSounding(std::int32_t q, bool singleNote, const TPrintSectionData* section)
{
    if (barHas(14))
        return;
    const TPrintSectionData& sec = sectionOrDefault(section);
    const bool tripletBeat = beatHas(beatAt(q), 10);
    std::vector<TNoteItem*> toSplit;
    for (int i = 0; i < Count(); ++i) {
        TNoteItem* it = Items(i);
        if (it->isRest() || it->Tick >= q || it->EndTick <= q)
            continue;
        if (sec.NEasy && ((it->ValueCode == nvn::DottedQuarter && (sec.NEasy_P4B || sec.NEasy_P4O)) ||
                          (it->ValueCode == nvn::Quarter && sec.NEasy_4M) || (singleNote && !tripletBeat)))
            continue;
        if (sec.NDouble && (it->ValueCode == nvn::DoubleDottedHalf || it->ValueCode == nvn::DoubleDottedQuarter))
            continue;
        if (!sec.NDouble && it->IsSingle() && !tripletBeat)
            continue;
        toSplit.push_back(it);
    }
    for (TNoteItem* it : toSplit) {
        const std::int32_t oldEnd = it->EndTick;
        it->EndTick = sub(q, 1);
        it->Flags |= nif::TiedOn;
        it->ValueCode = static_cast<std::uint8_t>(DurationCode(sub(q, it->Tick)));
        AddContinuedNote(it->Key, q, section, it->HeadCode, it->Msg, nif::Sounding | nif::Continuation, oldEnd,
                         it->SourceTick);
    }
}

void TBarNoteObject::AddNote(std::uint8_t key, std::int32_t tick, bool singleNote, const TPrintSectionData* section,
                             std::int32_t partNr, std::int32_t barLength, std::uint8_t headCode, const TMidiMsg* msg)
{
    const std::int32_t q = QuantiseStart(tick);
    if (q >= BarEnd)
        return;
    const bool upbeat = upbeatBar(section);
    if (upbeat)
        SetUpbeatStart(*section);
    EndNotes(q, false, singleNote, section, barLength, key, false, false);
    // Closing the sounding notes moved the beat context; the rules below
    // read the beat of the new start again.
    SetBeatContext(tick);

    if (insideUnit(q)) {
        const TPrintSectionData& sec = sectionOrDefault(section);
        if (!(BeamRests && sec.NBInMid))
            legatoExtension(q, section);
        splitSounding(q, singleNote, section);
    }

    for (int i = 0; i < Count(); ++i) {
        const TNoteItem& it = *Items(i);
        if (it.Tick == q && it.Key == key && (!it.Msg || !msg || it.Msg->Data1 == msg->Data1))
            return;
    }

    auto fresh = std::make_unique<TNoteItem>(key, q, tick, 0, 0, nif::Sounding, 0, headCode);
    fresh->Msg = msg;
    fresh->LoadAttributes(partNr);
    // The pieces the splitting inserted at q take part in the order: the
    // chord at q lists its highest key first.
    const int position = noteInsertIndex(q, key);
    TNoteItem* item = position >= 0 ? Insert(position, std::move(fresh)) : Add(std::move(fresh));
    const int index = position >= 0 ? position : Count() - 1;

    // The gap before the note is written as rests.
    std::int32_t gapStart = BarStart;
    bool gap = true;
    if (index > 0) {
        const TNoteItem& prev = *Items(index - 1);
        if (prev.EndTick == 0)
            gap = false;
        else
            gapStart = add(prev.EndTick, 1);
    }
    if (gap && upbeat && gapStart < UpbeatStart)
        gap = false;
    if (gap && sub(q, gapStart) >= 1) {
        const TPrintSectionData& sec = sectionOrDefault(section);
        const bool markShort = sec.NBInBeam && (sec.NBInMid || sec.NBInStart);
        const bool markFirst = sec.NBInBeam && sec.NBInStart && !sec.NBInMid;
        AddRests(false, gapStart, section, markFirst, markShort, sub(q, gapStart), BarEnd);
    }

    // A note started under a held note is written with the held note's value
    // (a rest written past the start lends nothing).
    for (int i = 0; i < Count(); ++i) {
        const TNoteItem& it = *Items(i);
        if (&it != item && it.isNote() && it.EndTick > q) {
            item->EndTick = it.EndTick;
            item->ValueCode = it.ValueCode;
            break;
        }
    }
}

namespace {

// A note struck at the tick (not a continuation piece, not a note carried in
// from before the bar): it belongs to the chord of a start at that tick,
// unless the start strikes its key again.
bool struckAt(const TNoteItem& it, std::int32_t tick)
{
    return it.Tick == tick && it.isNote() && !(it.Flags & (nif::Continuation | nif::BeforeBar));
}

} // namespace

void TBarNoteObject::EndNotes(std::int32_t tick, bool quantise, bool singleNote, const TPrintSectionData* section,
                              std::int32_t barLength, std::uint8_t key, bool quantiseEnd, bool byKey)
{
    // A note-off before the bar end ends notes that no longer sound in the
    // next bar: however its end is rounded, they are not tied into it.
    const bool intoNextBar = !byKey || tick > BarEnd;
    if (byKey) {
        const TNoteItem* open = nullptr;
        for (int i = 0; i < Count() && !open; ++i)
            if (Items(i)->EndTick == 0 && Items(i)->Key == key)
                open = Items(i);
        if (!open)
            return;
        if (quantise)
            tick = quantiseEnd ? QuantiseEnd(BarStart, open->Tick, tick) : QuantiseStart(tick);
    }
    if (Count() == 0 && upbeatBar(section))
        FillUpbeatRests(section, tick, false);

    std::int32_t g = -1;
    std::vector<const TNoteItem*> dropped;
    for (int i = 0; i < Count(); ++i) {
        TNoteItem& it = *Items(i);
        const bool single = singleNote || it.IsSingle() != 0;
        if (it.EndTick == 0) {
            if (it.Tick == tick) {
                if (byKey)
                    EndNote(it.Key, tick, intoNextBar, single, section, barLength, nif::Sounding, quantise);
            } else if (it.Tick < g) {
                EndNote(it.Key, add(g, 1), intoNextBar, single, section, barLength, nif::Sounding, quantise);
            } else {
                EndNote(it.Key, tick, intoNextBar, single, section, barLength,
                        static_cast<std::uint16_t>(it.Flags | nif::Sounding), quantise);
            }
        } else if (it.Tick < tick && it.EndTick >= tick) {
            it.EndTick = 0;
            EndNote(it.Key, tick, intoNextBar, single, section, barLength, it.Flags, false);
            g = it.EndTick;
        } else if (it.Tick >= tick && !(struckAt(it, tick) && (byKey || it.Key != key))) {
            // A piece that lies at or after the tick is dropped: the note it
            // belongs to ends here. Its own previous piece is no longer tied
            // on (in a chord the item before it in the list is another note).
            TNoteItem* before = nullptr;
            if (it.isNote()) {
                for (int k = i - 1; k >= 0 && !before; --k)
                    if (Items(k)->isNote() && Items(k)->Key == it.Key)
                        before = Items(k);
            } else if (i > 0) {
                before = Items(i - 1);
            }
            if (before)
                before->Flags &= static_cast<std::uint16_t>(~nif::TiedOn);
            dropped.push_back(&it);
        }
    }
    for (const TNoteItem* it : dropped)
        DeleteAndFree(IndexOf(it));
}

bool TBarNoteObject::FindOpenNote(std::int32_t tick, std::uint8_t key, bool byMsgKey, TNoteItem*& item) const
{
    for (int i = 0; i < Count(); ++i) {
        TNoteItem* it = Items(i);
        if (it->EndTick != 0 || it->Tick >= tick)
            continue;
        const std::uint8_t k = byMsgKey && it->Msg ? it->Msg->Data1 : it->Key;
        if (k == key) {
            item = it;
            return true;
        }
    }
    item = nullptr;
    return false;
}

void TBarNoteObject::AddContinuedNote(std::uint8_t key, std::int32_t tick, const TPrintSectionData*,
                                      std::uint8_t headCode, const TMidiMsg* msg, std::uint16_t flags,
                                      std::int32_t endTick, std::int32_t sourceTick)
{
    if (endTick == tick && endTick != 0)
        endTick = add(tick, MinLength);
    if ((endTick != 0 && endTick <= BarStart) || tick >= BarEnd)
        return;
    if (tick < BarStart) {
        // Begun well before the bar: the previous bar shows its head, this
        // one continues it. Struck at most the minimum length early: its
        // start belongs to this bar, a fresh head.
        flags = sub(BarStart, tick) > MinLength ? static_cast<std::uint16_t>(flags | nif::BeforeBar) : nif::Sounding;
        tick = BarStart;
    }
    const int code = DurationCode(add(sub(endTick, tick), 1));
    auto item = std::make_unique<TNoteItem>(key, tick, sourceTick, endTick, static_cast<std::uint8_t>(code), flags,
                                            0, headCode);
    item->Msg = msg;
    const int position = noteInsertIndex(tick, key);
    if (position >= 0)
        Insert(position, std::move(item));
    else
        Add(std::move(item));
}

void TBarNoteObject::DropTieOfKey(std::uint8_t key, std::int32_t tick)
{
    for (int i = 0; i < Count(); ++i) {
        TNoteItem& it = *Items(i);
        if (it.Key == key && it.Tick == tick) {
            it.Flags &= static_cast<std::uint16_t>(~nif::TiedOn);
            return;
        }
    }
}

void TBarNoteObject::AddBarSymbol(int symbol, std::uint16_t meter)
{
    const int num = meter & 0xFF;
    const int den = meter >> 8;
    auto addItem = [this](std::int32_t tick, std::int32_t length, int code) {
        Add(std::make_unique<TNoteItem>(0, tick, tick, sub(add(tick, length), 1), static_cast<std::uint8_t>(code),
                                        nif::BarSymbol, 0, 0));
    };
    auto addRow = [&](int count, std::int32_t length, int code) {
        std::int32_t t = BarStart;
        for (int i = 0; i < count; ++i) {
            addItem(t, length, code);
            t = add(t, length);
        }
    };
    switch (symbol) {
    case 110:
    case 111: addItem(BarStart, sub(BarEnd, BarStart), nvn::WholeBarRest); break;
    case 112: addRow(num, den == 8 ? res().Eighth : res().Quarter, nvn::Quarter); break;
    case 113:
    case 114: addItem(BarStart, sub(BarEnd, BarStart), nvn::Half); break;
    case 115: addRow(den == 8 ? num : 2 * num, res().Eighth, nvn::DottedQuarter); break;
    default: break;
    }
}
