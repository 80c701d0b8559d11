// Note queries and note edits of the event list (declared in
// u_MidiCounterColl.h). A note is a note-on (kind 144) and the next note-off
// (kind 128) of its key at a later tick; the edits write channel-0 statuses.
#include "model/u_MidiCounterColl.h"

#include <algorithm>
#include <cstdlib>

#include "Zor_Lib/zor_checked.h"

namespace {

using zor::checkedAdd;
using zor::checkedSub;

// A copy of the bytes of a found message, taken before the list changes.
struct TMsgBytes {
    std::uint8_t Status = 0, Data1 = 0, Data2 = 0;
    std::uint16_t Flags = 0;
};

TMsgBytes bytesOf(const TMsgFind& f) { return {f.Msg->Status, f.Msg->Data1, f.Msg->Data2, f.Msg->Flags}; }

TNoteMsg noteRecord(const TMsgFind& on, const TMsgFind& off)
{
    return TNoteMsg(on.Msg->Data1, on.Msg->Data2, off.Msg->Data2, on.Tick, checkedSub(off.Tick, on.Tick),
                    on.Msg->Flags, on.Msg->Attributes.get(), -1);
}

// The last message of the key up to the tick as the notes read: within one
// tick a note-on of the key comes after its note-offs, whatever the list order.
TMsgFind lastKeyMsgUpTo(const TMidiCounterColl& list, int key, std::int32_t tick)
{
    TMsgFind f = list.FindPrevMsg(-1, key, -1, tick);
    if (f && GetMsgKind(*f.Msg) != 144) {
        TMidiList& l = list.Items(f.Entry)->Messages;
        for (int k = l.Count() - 1; k >= 0; --k)
            if (l[k]->Data1 == key && GetMsgKind(*l[k]) == 144) {
                f.Index = k;
                f.Msg = l[k];
                break;
            }
    }
    return f;
}

// The first message of the key from the tick as the notes read: within one
// tick a note-off of the key comes before its note-ons.
TMsgFind firstKeyMsgFrom(const TMidiCounterColl& list, int key, std::int32_t tick)
{
    TMsgFind f = list.FindNextMsg(-1, key, -1, tick);
    if (f && GetMsgKind(*f.Msg) != 128) {
        TMsgFind off = list.FindNextMsgOfKind(128, key, f.Tick);
        if (off && off.Tick == f.Tick)
            return off;
    }
    return f;
}

} // namespace

// ---------------------------------------------------------------- queries

TNoteFind TMidiCounterColl::FindNoteOnAndOff(int key, int velocity, std::int32_t tick) const
{
    TNoteFind r;
    r.On = FindMsgAtTick(*this, tick, 144, key, velocity);
    if (!r.On)
        return r;
    // A note-off at the note-on's own tick ends an earlier note, never this one.
    r.Off = FindNextMsg(128, key, -1, checkedAdd(tick, 1));
    r.Result = r.Off ? 1 : -1;
    return r;
}

TNoteFind TMidiCounterColl::FindNoteAt(std::int32_t tick, int key) const
{
    TNoteFind r;
    r.On = FindPrevMsg(144, key, -1, tick);
    if (!r.On || r.On.Tick != tick)
        return r;
    r.Off = FindNextMsgOfKind(128, key, checkedAdd(tick, 1));
    r.Result = r.Off ? 1 : -1;
    return r;
}

TNoteFind TMidiCounterColl::FindNextNote(std::int32_t tick, int key) const
{
    TNoteFind r;
    r.On = FindNextMsgOfKind(144, key, checkedAdd(tick, 1));
    if (!r.On)
        return r;
    r.Off = FindNextMsgOfKind(128, key, checkedAdd(r.On.Tick, 1));
    r.Result = r.Off ? 1 : -1;
    return r;
}

TNoteFind TMidiCounterColl::FindNoteAround(std::int32_t tick, int key) const
{
    TNoteFind r;
    // Within one tick a key's note-offs count as before its note-ons,
    // whatever the list order.
    TMsgFind last = lastKeyMsgUpTo(*this, key, tick);
    if (!last)
        return r;
    if (GetMsgKind(*last.Msg) == 144) {
        TMsgFind next = firstKeyMsgFrom(*this, key, checkedAdd(tick, 1));
        if (next && GetMsgKind(*next.Msg) == 128) {
            r.On = last;
            r.Off = next;
            r.Result = 1;
        }
        return r;
    }
    if (last.Tick == tick) {
        r.Off = last;
        r.On = FindPrevMsg(144, key, -1, checkedSub(tick, 1));
        r.Result = r.On.Result;
    }
    return r;
}

int TMidiCounterColl::CountNoteOns(std::int32_t from, std::int32_t to, int key) const
{
    int n = 0;
    for (int i = upperIndexAtOrBefore(from) + 1; i < Count(); ++i) {
        const TMidiCounter* e = Raw()[static_cast<std::size_t>(i)].get();
        if (e->Tick > to)
            break;
        for (const TMidiMsg& m : e->Messages)
            if (m.Data1 == key && GetMsgKind(m) == 144)
                ++n;
    }
    return n;
}

int TMidiCounterColl::FindMsgTick(const TMidiMsg* msg, std::int32_t& tick, std::int32_t& offTick) const
{
    tick = TickSentinel;
    offTick = TickSentinel;
    for (const auto& e : *this) {
        if (e->Messages.IndexOf(msg) < 0)
            continue;
        tick = e->Tick;
        TMsgFind off = FindNextMsg(128, msg->Data1, -1, checkedAdd(tick, 1));
        offTick = off.Tick;
        return off ? 1 : -1;
    }
    return -1;
}

bool TMidiCounterColl::NoteOnAt(std::int32_t tick, std::int32_t limit) const
{
    TMsgFind first = FindNextMsg(-1, -1, -1, tick);
    return first && (GetMsgKind(*first.Msg) != 144 || first.Tick < limit);
}

bool TMidiCounterColl::NoteFits(const TNoteMsg& note) const
{
    // A note only touching a note of its key fits: the earlier note's
    // note-off at the start, or the next note-on at the end.
    const std::int32_t end = checkedAdd(note.Start, note.Second);
    TMsgFind before = lastKeyMsgUpTo(*this, note.Key, checkedSub(note.Start, 1));
    bool sounding = before && GetMsgKind(*before.Msg) == 144;
    TMsgFind at = firstKeyMsgFrom(*this, note.Key, note.Start);
    if (at && at.Tick == note.Start) {
        if (GetMsgKind(*at.Msg) == 144)
            return false;
        sounding = false; // the note-off ends the earlier note where this one starts
        if (FindNextMsgOfKind(144, note.Key, note.Start).Tick == note.Start)
            return false;
    }
    if (sounding)
        return false;
    TMsgFind next = firstKeyMsgFrom(*this, note.Key, checkedAdd(note.Start, 1));
    if (!next)
        return true;
    return next.Tick > end || (next.Tick == end && GetMsgKind(*next.Msg) == 144);
}

void TMidiCounterColl::GetSoundingNotes(std::int32_t tick, TNoteMsgList& target) const
{
    target.ClearAndFree();
    const int n = Count();
    const int from = lowerIndex(tick);
    if (from >= n)
        return;
    const auto& v = Raw();
    bool marked[128] = {};
    bool pending[128] = {};
    int pendingCount = 0;
    auto fill = [&](int key, auto&& apply) {
        for (const auto& rec : target)
            if (rec->Key == key)
                apply(*rec);
    };

    if (from >= n / 2) {
        // Forward from the entry: a note-off met before any note-on of its key
        // ends a note that sounds at the tick. Within one tick the note-offs
        // come first (a re-struck key ends its old note before the new one).
        for (int i = from; i < n; ++i) {
            const TMidiCounter* e = v[static_cast<std::size_t>(i)].get();
            for (int pass = 0; pass < 2; ++pass)
                for (const TMidiMsg& m : e->Messages) {
                    const bool off = GetMsgKind(m) == 128;
                    if (off != (pass == 0) || m.Data1 > 127)
                        continue;
                    if (!off)
                        marked[m.Data1] = true;
                    else if (e->Tick == tick)
                        continue;
                    else if (marked[m.Data1])
                        marked[m.Data1] = false;
                    else {
                        auto rec = std::make_unique<TNoteMsg>(m.Data1, 0, 0, 0, e->Tick, m.Flags,
                                                              m.Attributes.get(), -1);
                        target.Add(std::move(rec));
                        if (!pending[m.Data1]) {
                            pending[m.Data1] = true;
                            ++pendingCount;
                        }
                    }
                }
        }
        for (int i = from - 1; i >= 0 && pendingCount > 0; --i) {
            const TMidiCounter* e = v[static_cast<std::size_t>(i)].get();
            for (int k = e->Messages.Count() - 1; k >= 0; --k) {
                const TMidiMsg& m = *e->Messages[k];
                if (m.Data1 > 127 || !pending[m.Data1] || GetMsgKind(m) != 144)
                    continue;
                fill(m.Data1, [&](TNoteMsg& rec) {
                    rec.Start = e->Tick;
                    rec.Velocity = m.Data2;
                    rec.Attributes = m.Attributes ? TAttributeList::CreateCopy(m.Attributes.get()) : nullptr;
                });
                pending[m.Data1] = false;
                --pendingCount;
            }
        }
        return;
    }

    // Backward from the entry: a note-on met before any later note-off of its
    // key starts a note that sounds at the tick. Within one tick the
    // note-ons come first going backward.
    for (int i = from; i >= 0; --i) {
        const TMidiCounter* e = v[static_cast<std::size_t>(i)].get();
        for (int pass = 0; pass < 2; ++pass)
            for (int k = e->Messages.Count() - 1; k >= 0; --k) {
                const TMidiMsg& m = *e->Messages[k];
                const bool on = GetMsgKind(m) == 144;
                if (on != (pass == 0) || m.Data1 > 127)
                    continue;
                if (on) {
                    if (i == from)
                        continue;
                    if (marked[m.Data1])
                        marked[m.Data1] = false;
                    else {
                        target.Add(std::make_unique<TNoteMsg>(m.Data1, m.Data2, 0, e->Tick, 0, m.Flags,
                                                              m.Attributes.get(), -1));
                        if (!pending[m.Data1]) {
                            pending[m.Data1] = true;
                            ++pendingCount;
                        }
                    }
                } else if (i < from || e->Tick == tick)
                    marked[m.Data1] = true;
            }
    }
    for (int i = from; i < n && pendingCount > 0; ++i) {
        const TMidiCounter* e = v[static_cast<std::size_t>(i)].get();
        for (const TMidiMsg& m : e->Messages) {
            if (m.Data1 > 127 || !pending[m.Data1] || GetMsgKind(m) != 128)
                continue;
            fill(m.Data1, [&](TNoteMsg& rec) { rec.Second = e->Tick; });
            pending[m.Data1] = false;
            --pendingCount;
        }
    }
}

bool TMidiCounterColl::FindNoteForVoice(std::int32_t T, std::int32_t D, std::int32_t part, int voice,
                                        int ticksPerQuarter, std::int32_t& snapped, const TMidiMsg*& note,
                                        std::int32_t& noteStart, std::int32_t& noteLength) const
{
    struct Cand {
        const TMidiMsg* msg = nullptr;
        std::int64_t start = 0, end = 0;
    };
    Cand earlier, later;
    const std::int64_t t = T, d = D;
    const std::int64_t sixteenth = ticksPerQuarter / 4;
    bool done = false;
    for (int i = 0; i < Count() && !done; ++i) {
        const TMidiCounter* e = Raw()[static_cast<std::size_t>(i)].get();
        std::int64_t recorded = 999999;
        for (const TMidiMsg& m : e->Messages) {
            if (GetMsgKind(m) != 144)
                continue;
            const int v = m.GetVoice(part);
            if (v != voice && v != 9)
                continue;
            TMsgFind off = FindNextMsgOfKind(128, m.Data1, checkedAdd(e->Tick, 1));
            if (!off)
                continue;
            Cand c{&m, e->Tick, off.Tick};
            if (!earlier.msg) {
                if (c.start + d > t) {
                    if (later.msg) {
                        done = true;
                        break;
                    }
                    later = c;
                } else
                    earlier = c;
            } else if (c.start + d < t) {
                if (c.end - c.start < recorded) {
                    earlier = c;
                    recorded = c.end - c.start;
                }
            } else if (!later.msg)
                later = c;
            else {
                done = true;
                break;
            }
        }
    }
    snapped = T;
    note = nullptr;
    noteStart = -1;
    noteLength = -1;
    auto give = [&](const Cand& c, std::int64_t at) {
        note = c.msg;
        noteStart = static_cast<std::int32_t>(c.start);
        noteLength = static_cast<std::int32_t>(c.end - c.start);
        snapped = zor::checkedCast<std::int32_t>(at);
    };
    if (!earlier.msg && !later.msg)
        return false;
    if (earlier.msg && earlier.end + d > t) {
        const std::int64_t s = earlier.start + d, en = earlier.end + d;
        give(earlier, std::llabs(s - t) < std::llabs(en - t) ? s : en);
    } else if (later.msg) {
        if (earlier.msg && std::llabs(earlier.end + d - t) < std::llabs(later.start + d - t)) {
            if (std::llabs(earlier.end + d - t) < sixteenth)
                snapped = zor::checkedCast<std::int32_t>(earlier.end + d);
        } else if (later.start + d - t < sixteenth)
            give(later, later.start + d);
    } else if (t - (earlier.end + d) < sixteenth)
        give(earlier, earlier.end + d);
    return true;
}

// ---------------------------------------------------------------- edits

namespace {

// Removes exactly the found message (and its entry when that becomes empty).
void deleteFound(TMidiCounterColl& list, const TMsgFind& f)
{
    TMidiCounter* e = list[f.Entry];
    e->Messages.DeleteAndFree(f.Index);
    if (e->Messages.Empty())
        list.eraseEntry(f.Entry);
}

} // namespace

TMidiCounterColl::TPlacedNote TMidiCounterColl::InsertNoteEvent(
    std::int32_t A, std::int32_t B, std::uint8_t status, int key, std::uint8_t velocity, std::uint8_t release,
    std::uint16_t onFlags, std::uint16_t offFlags, bool replace, const TAttributeList* onAttributes,
    const TAttributeList* offAttributes, int ticksPerQuarter)
{
    const auto K = static_cast<std::uint8_t>(key);
    const std::int32_t n128 = ticksPerQuarter / 32;
    TPlacedNote out;
    // Ends an older note (note-on at S) one tick before A, or right after its
    // note-on when that is later: a note of one tick stays a note.
    auto cutBefore = [&](std::int32_t S) { return std::max(checkedSub(A, 1), checkedAdd(S, 1)); };
    bool onAtA = false;
    TMsgFind found = lastKeyMsgUpTo(*this, K, checkedAdd(A, 1));
    // A note-on at A + 1 gives way to the new note, which takes its flag
    // word; what sounds at A is then settled as without it.
    bool flagsTaken = false;
    std::uint16_t takenFlags = 0;
    if (found && found.Tick == checkedAdd(A, 1) && GetMsgKind(*found.Msg) == 144) {
        flagsTaken = true;
        takenFlags = found.Msg->Flags;
        deleteFound(*this, found);
        found = lastKeyMsgUpTo(*this, K, checkedAdd(A, 1));
    }
    if (!found) {
        AddMsg(A, status, K, velocity, flagsTaken ? takenFlags : onFlags, onAttributes);
    } else if (GetMsgKind(*found.Msg) == 128) {
        const std::int32_t F = found.Tick;
        if (F == A || F == checkedAdd(A, 1)) {
            // The older note ends where the new one starts: end it one tick
            // earlier. Its own note-on decides how far the end may move.
            TMsgFind ownOn = lastKeyMsgUpTo(*this, K, checkedSub(F, 1));
            const bool paired = ownOn && GetMsgKind(*ownOn.Msg) == 144;
            if (paired && ownOn.Tick == A) {
                onAtA = true; // that note starts at A itself
            } else {
                const std::int32_t to = paired ? cutBefore(ownOn.Tick) : checkedSub(A, 1);
                if (to != F) {
                    TMsgBytes b = bytesOf(found);
                    deleteFound(*this, found);
                    AddMsg(to, b.Status, b.Data1, b.Data2, b.Flags, onAttributes);
                }
            }
        }
        if (!onAtA)
            AddMsg(A, status, K, velocity, flagsTaken ? takenFlags : onFlags, onAttributes);
    } else if (found.Tick != A) {
        const std::int32_t S = found.Tick;
        const std::uint16_t sFlags = found.Msg->Flags;
        if (replace) {
            deleteFound(*this, found);
        } else if (checkedSub(A, S) > n128) {
            // Starting inside an older note: cut that note one tick before.
            TMsgFind off = FindNextMsgOfKind(128, K, checkedAdd(S, 1));
            if (off) {
                TMsgBytes b = bytesOf(off);
                deleteFound(*this, off);
                AddMsg(cutBefore(S), b.Status, b.Data1, b.Data2, b.Flags, offAttributes);
            }
        } else {
            deleteFound(*this, found);
        }
        AddMsg(A, status, K, velocity, sFlags, onAttributes);
    } else {
        onAtA = true;
    }
    if (onAtA && !flagsTaken) {
        // A note-on of the key already at A: the same range toggles it off
        // (not when a note at A + 1 already gave way to the placed one).
        TMsgFind off = FindNextMsgOfKind(128, K, checkedAdd(A, 1));
        if (off && off.Tick == B) {
            deleteFound(*this, off);
            TMsgFind on = lastKeyMsgUpTo(*this, K, A);
            if (on && on.Tick == A && GetMsgKind(*on.Msg) == 144)
                deleteFound(*this, on);
            return out;
        }
    }
    // Every message of the key within A + 1 to B goes; the note ends at B.
    for (;;) {
        TMsgFind next = firstKeyMsgFrom(*this, K, checkedAdd(A, 1));
        if (!next || next.Tick > B) {
            if (next && GetMsgKind(*next.Msg) == 128)
                deleteFound(*this, next);
            AddMsg(B, 128, K, release, offFlags, offAttributes);
            break;
        }
        deleteFound(*this, next);
    }
    out.On = FindPrevMsg(status, K, -1, checkedAdd(A, 1));
    // From after A: an older note may end at A itself.
    out.Off = FindNextMsg(128, K, -1, std::max(checkedSub(B, 1), checkedAdd(A, 1)));
    return out;
}

namespace {

// Notes of the key whose note-on lies in [from, to], in tick order.
template <class F>
void forNotesStarting(const TMidiCounterColl& l, int key, std::int32_t from, std::int32_t to, F&& f)
{
    std::int32_t at = from;
    for (;;) {
        TMsgFind on = l.FindNextMsgOfKind(144, key, at);
        if (!on || on.Tick > to)
            return;
        TMsgFind off = l.FindNextMsgOfKind(128, key, zor::checkedAdd(on.Tick, 1));
        if (off)
            f(on, off);
        at = zor::checkedAdd(on.Tick, 1);
    }
}

} // namespace

void TMidiCounterColl::PutNote(std::int32_t S, std::int32_t E, int key, std::uint8_t velocity, std::uint8_t release,
                               const TAttributeList* attributes, int ticksPerQuarter,
                               std::unique_ptr<TNoteMsgList>& removed, std::unique_ptr<TNoteMsgList>& added) const
{
    if (!removed)
        removed = std::make_unique<TNoteMsgList>();
    if (!added)
        added = std::make_unique<TNoteMsgList>();
    const std::int32_t n128 = ticksPerQuarter / 32;
    auto remove = [&](const TMsgFind& on, const TMsgFind& off) {
        removed->Add(std::make_unique<TNoteMsg>(noteRecord(on, off)));
    };
    auto add = [&](std::int32_t from, std::int32_t to, std::uint8_t vel, std::uint8_t rel, const TAttributeList* a) {
        added->Add(std::make_unique<TNoteMsg>(static_cast<std::uint8_t>(key), vel, rel, from, checkedSub(to, from),
                                              0, a, -1));
    };
    auto attrsOr = [&](const TMsgFind& on) { return on.Msg->Attributes ? on.Msg->Attributes.get() : attributes; };

    // A note sounds at the new start when it starts there or before and ends
    // after it, and at the new end when it starts before it and ends there
    // or later. A note ending where the new one starts, or starting where it
    // ends, is the key struck again there: it stays a note of its own.
    TNoteFind atS = FindNoteAround(S, key);
    if (atS && atS.Off.Tick <= S)
        atS = TNoteFind{};
    auto soundingAtEnd = [&] {
        TNoteFind f = FindNoteAround(E, key);
        if (f && f.On.Tick >= E)
            f = FindNoteAround(checkedSub(E, 1), key);
        return f && f.Off.Tick >= E ? f : TNoteFind{};
    };
    if (atS) {
        remove(atS.On, atS.Off);
        const TAttributeList* a = attrsOr(atS.On);
        const std::uint8_t vel = atS.On.Msg->Data2;
        const std::int32_t start0 = atS.On.Tick;
        TNoteFind atE = soundingAtEnd();
        if (!atE) {
            forNotesStarting(*this, key, checkedAdd(S, 1), checkedSub(E, 1), remove);
            add(start0, E, vel, release, a);
        } else if (atE.On.Tick == start0) {
            if (S == start0)
                add(S, E, velocity, release, a);
            else {
                // The head keeps at least one tick.
                add(start0, std::max(checkedSub(S, n128), checkedAdd(start0, 1)), vel, atS.Off.Msg->Data2, a);
                add(S, E, vel, atS.Off.Msg->Data2, a);
            }
        } else {
            remove(atE.On, atE.Off);
            const std::uint8_t rel2 = atE.Off.Msg->Data2;
            const std::int32_t end = atE.Off.Tick;
            forNotesStarting(*this, key, checkedAdd(start0, 1), checkedSub(atE.On.Tick, 1), remove);
            add(S, end, vel, rel2, a);
        }
        return;
    }
    TNoteFind atE = soundingAtEnd();
    if (atE) {
        remove(atE.On, atE.Off);
        const TAttributeList* a = attrsOr(atE.On);
        const std::uint8_t vel = atE.On.Msg->Data2;
        const std::int32_t end = atE.Off.Tick;
        forNotesStarting(*this, key, checkedAdd(S, 1), checkedSub(atE.On.Tick, 1), remove);
        add(S, end, vel, release, a);
        return;
    }
    bool first = true;
    const TAttributeList* a = attributes;
    std::uint8_t vel = velocity, rel = release;
    forNotesStarting(*this, key, S, checkedSub(E, 1), [&](const TMsgFind& on, const TMsgFind& off) {
        remove(on, off);
        if (first) {
            first = false;
            vel = on.Msg->Data2;
            rel = off.Msg->Data2;
            a = removed->Last()->Attributes.get();
        }
    });
    add(S, E, vel, rel, a);
}

void TMidiCounterColl::SnapToGrid(std::int32_t& start, std::int32_t& end, int key, std::int32_t origin,
                                  std::int32_t startGrid, std::int32_t lengthGrid, bool halfUp, bool shortNote,
                                  int ticksPerQuarter) const
{
    if (startGrid <= 0 || lengthGrid <= 0 || ticksPerQuarter <= 0)
        throw zor::ZorError("Grid or resolution 0 in note snapping");
    const std::int64_t O = origin, G = startGrid, L = lengthGrid, q = ticksPerQuarter;
    const std::int64_t n64 = q / 16;
    auto roundDiv = [](std::int64_t a, std::int64_t b) { return zor::checkedMulDivRound(a, 1, b); };
    const std::int64_t S0 = start, E = end;
    // Half up: floor((2x + G) / 2G); otherwise halves go to the even neighbour.
    auto roundHalfUp = [](std::int64_t x, std::int64_t g) {
        std::int64_t n = 2 * x + g, d = 2 * g;
        return n >= 0 ? n / d : -((-n + d - 1) / d);
    };
    const std::int64_t s = O + G * (halfUp ? roundHalfUp(S0 - O, G) : roundDiv(S0 - O, G));
    std::int64_t S = S0;
    TMsgFind lastOff = FindPrevMsg(128, key, -1, start);
    if (!(lastOff && lastOff.Tick >= s))
        S = s;
    std::int64_t e;
    if (shortNote)
        e = S0 + n64;
    else if (halfUp && (s - O) % q == 0) {
        TMsgFind nextOn = FindNextMsgOfKind(144, -1, end);
        if (S + q * 2 / 3 <= nextOn.Tick) {
            std::int64_t x = L * roundDiv(E - S, L) - n64;
            e = x == 0 ? S + q / 3 : S + x;
        } else
            e = O + G * roundDiv(E - O, G) - n64;
    } else if (halfUp)
        e = O + G * roundDiv(E - O, G) - n64;
    else
        e = O + L * roundDiv(E - O, L) - n64;
    if (S >= e)
        e = S + L;
    TMsgFind nextOwn = FindNextMsgOfKind(144, key, end);
    if (nextOwn && nextOwn.Tick <= e)
        e = nextOwn.Tick - n64;
    start = zor::checkedCast<std::int32_t>(S);
    end = zor::checkedCast<std::int32_t>(e);
}

TMidiCounterColl::TStepNote TMidiCounterColl::PutNoteWithVoice(std::int32_t tick, int key, std::int32_t length,
                                                               std::uint8_t velocity, int voice, int chgPress, int tab)
{
    TStepNote r;
    const auto K = static_cast<std::uint8_t>(key);
    TMidiCounter* on = entryAtNewOrExisting(tick);
    // Within a tick a note-off of the key counts before its note-on.
    TMsgFind next = firstKeyMsgFrom(*this, K, checkedAdd(tick, 1));
    if (next && GetMsgKind(*next.Msg) == 128)
        return r; // the key is busy
    // A later note of the key is struck again where the new note ends.
    std::int32_t end = checkedAdd(tick, length);
    TMsgFind nextOn = FindNextMsgOfKind(144, K, checkedAdd(tick, 1));
    if (nextOn && nextOn.Tick < end)
        end = nextOn.Tick;
    TMidiMsg msg(144, K, velocity, 0);
    if (voice != 0 || chgPress != 0 || tab != 0) {
        auto n = std::make_unique<TNotenAttribut>(0);
        n->Voice = voice;
        n->ChgPress = static_cast<std::uint8_t>(chgPress);
        n->SetTab(tab);
        msg.EnsureAttributes().Add(std::move(n));
    }
    on->Messages.Add(std::move(msg));
    TMidiCounter* off = entryAtNewOrExisting(end);
    off->Messages.Add(TMidiMsg(128, K, 0, 0));
    r.Placed = true;
    r.OnEntry = on;
    r.OnIndex = on->Messages.Count() - 1;
    r.OffEntry = off;
    r.OffIndex = off->Messages.Count() - 1;
    return r;
}

void TMidiCounterColl::DeleteNoteAt(std::int32_t tick, int key)
{
    TMsgFind on = FindPrevMsg(144, key, -1, tick);
    if (!on)
        return;
    if (on.Msg->Data2 == 0) {
        TMsgFind next = FindNextMsg(-1, key, -1, tick);
        if (next && GetMsgKind(*next.Msg) == 128)
            DeleteMsgsAtTick(next.Tick, next.Msg->Status, key, next.Msg->Data2);
        return;
    }
    TMsgFind off = FindNextMsgOfKind(128, key, checkedAdd(on.Tick, 1));
    const TMsgBytes ob = bytesOf(on);
    const std::int32_t onTick = on.Tick;
    if (off) {
        const TMsgBytes fb = bytesOf(off);
        DeleteMsgsAtTick(off.Tick, fb.Status, fb.Data1, fb.Data2);
    }
    DeleteMsgsAtTick(onTick, ob.Status, ob.Data1, ob.Data2);
}

bool TMidiCounterColl::ExchangeNoteData(TNoteMsg& note)
{
    TNoteFind f = FindNoteAt(note.Start, note.Key);
    if (!f)
        return false;
    std::swap(f.On.Msg->Data2, note.Velocity);
    std::swap(f.On.Msg->Flags, note.Flags);
    std::swap(f.On.Msg->Attributes, note.Attributes);
    return true;
}

bool TMidiCounterColl::SetNoteBow(TUndoBogenAttribut& saved)
{
    if (!saved.Bow)
        return false;
    TNoteFind f = FindNoteAt(saved.Tick, saved.NotePos);
    if (!f || !f.On.Msg->Attributes)
        return false;
    TAttributeList& l = *f.On.Msg->Attributes;
    for (int i = 0; i < l.Count(); ++i) {
        auto* b = dynamic_cast<TBogenAttribut*>(l[i]);
        if (b && b->PartNr == saved.Bow->PartNr && b->Type == saved.Bow->Type && b->BowTyp == saved.Bow->BowTyp) {
            std::unique_ptr<TMainAttribut> old = l.PutItem(i, saved.Bow->CopyForPart(saved.Bow->PartNr));
            saved.Bow.reset(static_cast<TBogenAttribut*>(old.release()));
            return true;
        }
    }
    return false;
}

bool TMidiCounterColl::MoveNoteOff(int entryIndex, std::int32_t A, std::uint8_t status, int key)
{
    TMidiCounter* e = Items(entryIndex);
    int k = e->Messages.Count() - 1;
    while (k >= 0 && e->Messages[k]->Data1 != key)
        --k;
    if (k < 0)
        return true;
    const TMidiMsg& m = *e->Messages[k];
    if ((m.Status == 128 && status == 128) || m.Status == 144)
        return false;
    TMsgFind prev = FindPrevMsg(-1, key, -1, checkedSub(A, 1));
    if (!prev)
        return true;
    TMidiMsg moved = e->Messages.Extract(k);
    if (status == 144 && prev.Tick < checkedSub(A, 1)) {
        AddMsg(checkedSub(A, 1), moved.Status, moved.Data1, moved.Data2, 0, moved.Attributes.get());
        return true;
    }
    return false;
}
