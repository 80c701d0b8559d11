// Note repair, scaling of note ticks, legacy flag conversion, bow links and
// the upkeep of attributes by score part number (declared in
// u_MidiCounterColl.h).
#include "model/u_MidiCounterColl.h"

#include <algorithm>
#include <vector>

#include "Zor_Lib/zor_checked.h"

using zor::checkedAdd;
using zor::checkedSub;

void TMidiCounterColl::CleanupChannelNotes(int channel, std::int32_t startTick, std::int32_t endTick,
                                           int ticksPerQuarter)
{
    const std::int32_t gap = ticksPerQuarter / 32;
    const std::int32_t quarter = ticksPerQuarter;
    TMidiCounterColl copy;
    std::swap(Raw(), copy.Raw());
    Raw().reserve(copy.Raw().size());
    bool open[128] = {};
    std::int32_t openTick[128] = {};
    bool offPending[128] = {};
    std::int32_t lastOff[128] = {};
    // A note message of the channel at tick T, added again as the repair rules say.
    auto note = [&](std::int32_t T, const TMidiMsg& m) {
        const int K = m.Data1;
        if (GetMsgKind(m) == 144) {
            if (open[K]) {
                const std::int32_t O = openTick[K];
                if (checkedAdd(O, gap) >= T)
                    return; // a doubled note-on
                const std::int32_t at = T <= checkedAdd(O, quarter) ? checkedSub(T, gap) : checkedAdd(O, gap);
                AddMsg(at, 128, m.Data1, 0, 0, nullptr);
            }
            AddMsg(T, m.Status, m.Data1, m.Data2, 0, m.Attributes.get());
            open[K] = true;
            openTick[K] = T;
            offPending[K] = false;
            return;
        }
        if (!offPending[K]) {
            if (!open[K])
                AddMsg(startTick, 144, m.Data1, 64, 0, nullptr);
        } else {
            const std::int32_t L = lastOff[K];
            if (checkedAdd(L, gap) >= T)
                return; // a doubled note-off
            AddMsg(checkedAdd(L, gap), 144, m.Data1, 64, 0, m.Attributes.get());
        }
        AddMsg(T, m.Status, m.Data1, m.Data2, 0, m.Attributes.get());
        offPending[K] = true;
        lastOff[K] = T;
        open[K] = false;
    };
    // Note-offs of notes struck and released within one tick, moved to the
    // tick they end the note at.
    struct TDeferredOff {
        std::int32_t Tick;
        const TMidiMsg* Msg;
    };
    std::vector<TDeferredOff> deferred;
    auto flushDeferred = [&](std::int32_t upTo) {
        std::size_t k = 0;
        for (; k < deferred.size() && deferred[k].Tick <= upTo; ++k)
            note(deferred[k].Tick, *deferred[k].Msg);
        deferred.erase(deferred.begin(), deferred.begin() + static_cast<std::ptrdiff_t>(k));
    };
    const int n = copy.Count();
    // Whether a note struck in entry i has a note-off of its own later: the
    // next note message of the key after the entry is a note-off.
    auto endsLater = [&](int i, int K) {
        for (int j = i + 1; j < n; ++j) {
            bool on = false;
            for (const TMidiMsg& m : copy.Items(j)->Messages) {
                if (m.Data1 != K || !m.IsValid() || m.GetChannel() != channel)
                    continue;
                if (GetMsgKind(m) == 128)
                    return true;
                on = on || GetMsgKind(m) == 144;
            }
            if (on)
                return false;
        }
        return false;
    };
    for (int i = 0; i < n; ++i) {
        const TMidiCounter* e = copy.Items(i);
        const std::int32_t T = e->Tick;
        flushDeferred(T);
        auto ownNote = [&](const TMidiMsg& m, int kind) {
            return m.IsValid() && m.GetChannel() == channel && GetMsgKind(m) == kind;
        };
        // Within one tick a key's note-offs come before its note-ons, whatever
        // the list order: a key struck again where its note ended first ends
        // the old note, then starts the new one. A note-off of a key that does
        // not sound while the tick also strikes it ends that new note instead:
        // in the next entry when that lies within a gap, else a gap later.
        for (const TMidiMsg& m : e->Messages) {
            if (!ownNote(m, 128))
                continue;
            const int K = m.Data1;
            const bool struckHere = std::any_of(e->Messages.begin(), e->Messages.end(), [&](const TMidiMsg& o) {
                return o.Data1 == K && ownNote(o, 144);
            });
            if (!open[K] && struckHere && !endsLater(i, K)) {
                std::int32_t at = checkedAdd(T, std::max(gap, 1));
                if (i + 1 < n)
                    at = std::min(at, copy.Items(i + 1)->Tick);
                deferred.push_back({at, &m});
            } else
                note(T, m);
        }
        for (const TMidiMsg& m : e->Messages) {
            if (!m.IsValid() || ownNote(m, 128))
                continue;
            if (m.GetChannel() != channel)
                AddMsg(T, m.Status, m.Data1, m.Data2, 0, m.Attributes.get());
            else if (GetMsgKind(m) == 144)
                note(T, m);
            // any other message of the channel is dropped
        }
    }
    flushDeferred(TickSentinel);
    for (int K = 0; K < 128; ++K) {
        if (!open[K])
            continue;
        const std::int32_t O = openTick[K];
        const std::int32_t at = checkedAdd(O, quarter) <= endTick ? checkedSub(checkedAdd(O, quarter), 6) : endTick;
        AddMsg(at, 128, static_cast<std::uint8_t>(K), 0, 0, nullptr);
    }
}

void TMidiCounterColl::RebuildNotePairs()
{
    // The rebuilt messages in the order they are made; a note-on goes in
    // behind later note-offs, so they are put into the list once, by tick,
    // each tick's messages in the order made (as adding them one by one
    // would order them), not inserted one by one.
    struct TRebuilt {
        std::int32_t Tick;
        std::uint8_t Status, Data1, Data2;
        std::uint16_t Flags;
        const TAttributeList* Attributes;
    };
    std::vector<TRebuilt> made;
    // Per channel and key the tick where the last rebuilt note ends: a
    // note-on before it belongs to that note and starts no other.
    std::vector<std::int32_t> lastEnd(16 * 128, -1);
    for (const auto& e : *this) {
        if (e->Tick <= 0)
            continue;
        for (const TMidiMsg& m : e->Messages) {
            if (GetMsgKind(m) != 128)
                continue;
            const int c = m.Status & 0x0F;
            std::int32_t& ended = lastEnd[static_cast<std::size_t>(c * 128 + m.Data1)];
            auto isOn = [&](const TMidiMsg& x) { return x.Status == 144 + c && x.Data1 == m.Data1 && x.Data2 > 0; };
            // The last sounding note-on of the channel and key before the
            // note-off (a velocity-0 note-on is a note-off, not a start).
            const TMidiMsg* on = nullptr;
            std::int32_t onTick = 0;
            for (int i = upperIndexAtOrBefore(checkedSub(e->Tick, 1)); i >= 0 && !on; --i) {
                const TMidiCounter* p = Raw()[static_cast<std::size_t>(i)].get();
                for (int k = p->Messages.Count() - 1; k >= 0; --k) {
                    const TMidiMsg& x = *p->Messages[k];
                    if (isOn(x)) {
                        on = &x;
                        onTick = p->Tick;
                        break;
                    }
                }
            }
            std::int32_t offTick = e->Tick;
            if (on && onTick < ended) {
                // That note-on already has its note: a key struck and released
                // within this tick is a note of one tick, else the note-off
                // has no note-on of its own.
                on = nullptr;
                for (const TMidiMsg& x : e->Messages)
                    if (isOn(x)) {
                        on = &x;
                        onTick = e->Tick;
                        offTick = checkedAdd(e->Tick, 1);
                        break;
                    }
            }
            if (on)
                made.push_back({onTick, on->Status, on->Data1, on->Data2, on->Flags, on->Attributes.get()});
            else {
                // No note-on: the note starts at the start, or where the key's
                // last note ended; a doubled note-off is left out.
                onTick = std::max(ended, 0);
                if (onTick >= offTick)
                    continue;
                made.push_back({onTick, static_cast<std::uint8_t>(144 + c), m.Data1, 80, 0, nullptr});
            }
            made.push_back({offTick, static_cast<std::uint8_t>(128 + c), m.Data1, m.Data2, m.Flags, m.Attributes.get()});
            ended = offTick;
        }
    }
    std::stable_sort(made.begin(), made.end(),
                     [](const TRebuilt& a, const TRebuilt& b) { return a.Tick < b.Tick; });
    TMidiCounterColl fresh;
    fresh.Raw().reserve(made.size());
    for (const TRebuilt& r : made)
        fresh.AddMsg(r.Tick, r.Status, r.Data1, r.Data2, r.Flags, r.Attributes);
    ClearAndFree();
    std::swap(Raw(), fresh.Raw());
}

void TMidiCounterColl::ScaleNoteTicks(double factor, int& dropped)
{
    dropped = 0;
    auto scaled = [&](std::int32_t t) {
        return zor::checkedCast<std::int32_t>(zor::checkedRound(factor * static_cast<double>(t)));
    };
    if (factor >= 1) {
        for (const auto& e : *this)
            e->Tick = scaled(e->Tick);
        return;
    }
    TMidiCounterColl fresh;
    for (const auto& e : *this) {
        for (const TMidiMsg& m : e->Messages) {
            if (GetMsgKind(m) != 144)
                continue;
            TMsgFind off = FindNextMsgOfKind(128, m.Data1, checkedAdd(e->Tick, 1));
            if (!off) {
                ++dropped;
                continue;
            }
            const std::int32_t g = scaled(e->Tick);
            std::int32_t end = scaled(off.Tick);
            TMsgFind nextOn = FindNextMsgOfKind(144, m.Data1, checkedAdd(e->Tick, 1));
            if (nextOn) {
                if (end == g)
                    end = checkedAdd(g, 1);
                if (end == scaled(nextOn.Tick))
                    end = checkedSub(end, 1);
            }
            if (g < end) {
                fresh.AddMsg(g, m.Status, m.Data1, m.Data2, m.Flags, m.Attributes.get());
                const TMidiMsg& o = *off.Msg;
                fresh.AddMsg(end, o.Status, o.Data1, o.Data2, o.Flags, o.Attributes.get());
            } else
                ++dropped;
        }
    }
    if (fresh.Empty())
        return;
    ClearAndFree();
    for (auto& e : fresh.Raw())
        AddCounter(std::move(e));
}

TMsgFind TMidiCounterColl::FindFlaggedNoteOff(std::int32_t afterTick) const
{
    for (int i = upperIndexAtOrBefore(afterTick) + 1; i < Count(); ++i) {
        const TMidiList& l = Raw()[static_cast<std::size_t>(i)]->Messages;
        for (int k = 0; k < l.Count(); ++k)
            if (l[k]->Status == 128 && (l[k]->Flags & (1u << 12)))
                return msgAt(i, k);
    }
    return {};
}

void TMidiCounterColl::ConvertLegacyFlags()
{
    // Everything is worked out from the stored words first, then applied,
    // so clearing one note's words cannot hide a bow end from another.
    struct Plan {
        TMidiMsg* on;
        TMidiMsg* off;
        std::unique_ptr<TAttributeList> attrs;
        bool bow = false;
        std::int32_t bowDelta = 0;
        int bowKey = 0, bowShape = 0, bowTyp = 0;
    };
    std::vector<Plan> plans;
    for (const auto& e : *this)
        for (TMidiMsg& m : e->Messages) {
            if (m.Status != 144)
                continue;
            TMsgFind off = FindNextMsg(128, m.Data1, -1, checkedAdd(e->Tick, 1));
            if (!off)
                continue;
            Plan p{&m, off.Msg, nullptr};
            if (!m.Attributes && (m.Flags != 0 || off.Msg->Flags != 0))
                p.attrs = TAttributeList::CreateFromFlags(m.Flags, off.Msg->Flags);
            if (m.Flags & (1u << 14)) {
                TMsgFind end = FindFlaggedNoteOff(e->Tick);
                if (end) {
                    p.bow = true;
                    p.bowDelta = checkedSub(end.Tick, e->Tick);
                    p.bowKey = end.Msg->Data1;
                    p.bowShape = (end.Msg->Flags >> 13) & 7;
                    p.bowTyp = (m.Flags >> 15) & 1;
                }
            }
            plans.push_back(std::move(p));
        }
    for (Plan& p : plans) {
        if (p.attrs)
            p.on->Attributes = std::move(p.attrs);
        if (p.bow)
            p.on->EnsureAttributes().SetBow(0, -1, p.bowDelta, p.bowKey, p.bowShape, true,
                                            static_cast<std::uint8_t>(p.bowTyp));
    }
    for (Plan& p : plans) {
        p.on->Flags = 0;
        p.off->Flags = 0;
    }
}

void TMidiCounterColl::UpdateBow2Ends(int ticksPerQuarter)
{
    // The note where a bow ends: by its entered key, then by the start
    // note's voice, within the quarter from the tick; else the next note.
    auto findEnd = [&](std::int32_t t, int key, std::int32_t part, int voice) -> TMsgFind {
        const std::int64_t limit = static_cast<std::int64_t>(t) + ticksPerQuarter;
        TMsgFind byVoice;
        for (int i = lowerIndex(t); i < Count(); ++i) {
            const TMidiCounter* e = Raw()[static_cast<std::size_t>(i)].get();
            if (e->Tick >= limit)
                break;
            for (int k = 0; k < e->Messages.Count(); ++k) {
                const TMidiMsg& m = *e->Messages[k];
                if (m.Status != 144 || m.Data2 == 0)
                    continue;
                if (m.Data1 == key)
                    return msgAt(i, k);
                if (!byVoice && m.GetVoice(part) == voice)
                    byVoice = msgAt(i, k);
            }
        }
        if (byVoice)
            return byVoice;
        return FindNextMsg(144, -1, -1, t);
    };
    for (const auto& e : *this)
        for (TMidiMsg& m : e->Messages) {
            if (!m.Attributes)
                continue;
            for (int a = m.Attributes->Count() - 1; a >= 0; --a) {
                TAttributeList& list = *m.Attributes;
                if (a >= list.Count())
                    continue;
                auto* start = dynamic_cast<TBogenAttribut*>(list[a]);
                if (!start || start->Type != attr::BowStart)
                    continue;
                const std::int32_t P = start->PartNr;
                const std::int32_t at = checkedAdd(e->Tick, start->TickDelta);
                TMsgFind end = findEnd(at, start->EndAbsKey, P, m.GetVoice(P));
                if (!end) {
                    list.DeleteAndFree(a);
                    continue;
                }
                start->EndRelKey = end.Msg->Data1;
                TMidiMsg& endMsg = *end.Msg;
                auto* bowEnd = endMsg.Attributes
                                   ? dynamic_cast<TBogenAttribut*>(endMsg.Attributes->FindAttribut(P, false, attr::BowEnd))
                                   : nullptr;
                if (bowEnd)
                    bowEnd->EndRelKey = m.Data1;
                else
                    endMsg.EnsureAttributes().SetBow(P, -1, checkedSub(end.Tick, e->Tick), m.Data1, 0, false, 0);
            }
        }
}

void TMidiCounterColl::DeleteShortNotes(bool flag, int ticksPerQuarter)
{
    const std::int32_t threshold = flag ? ticksPerQuarter / 16 : ticksPerQuarter / 8;
    for (int i = Count() - 1; i >= 0; --i) {
        for (int k = (i < Count() ? Items(i)->Messages.Count() : 0) - 1; k >= 0; --k) {
            if (i >= Count())
                break;
            TMidiCounter* e = Items(i);
            if (k >= e->Messages.Count())
                continue;
            const TMidiMsg& m = *e->Messages[k];
            if (GetMsgKind(m) != 144)
                continue;
            TMsgFind off = FindNextMsgOfKind(128, m.Data1, checkedAdd(e->Tick, 1));
            if (!off || checkedSub(off.Tick, e->Tick) >= threshold - 1)
                continue;
            TMidiCounter* oe = Items(off.Entry);
            oe->Messages.DeleteAndFree(off.Index);
            if (oe->Messages.Empty())
                eraseEntry(off.Entry); // a later entry: i stays valid
            e->Messages.DeleteAndFree(k);
            if (e->Messages.Empty()) {
                eraseEntry(i);
                break;
            }
        }
    }
}

void TMidiCounterColl::TransposeBowEnds(int semitones)
{
    for (const auto& e : *this)
        for (TMidiMsg& m : e->Messages) {
            const int k = m.Data1 + semitones;
            if (k >= 1 && k <= 127)
                m.Data1 = static_cast<std::uint8_t>(k);
            if (m.Attributes)
                TransposeBowKeys(*m.Attributes, semitones, true, true);
        }
}

void TMidiCounterColl::SetVoicesBySplitKey(std::int32_t part, int splitKey)
{
    for (const auto& e : *this)
        for (TMidiMsg& m : e->Messages)
            if (GetMsgKind(m) == 144)
                m.SetVoice(part, m.Data1 < splitKey ? 4 : 0, true);
}

void TMidiCounterColl::CopyAttributesToPart(std::int32_t fromPart, std::int32_t toPart)
{
    for (const auto& e : *this)
        for (TMidiMsg& m : e->Messages)
            if (m.Attributes)
                ::CopyAttributesToPart(*m.Attributes, fromPart, toPart);
}

void TMidiCounterColl::DeletePartAttributes(std::int32_t part)
{
    for (const auto& e : *this)
        for (TMidiMsg& m : e->Messages) {
            if (!m.Attributes)
                continue;
            TAttributeList& l = *m.Attributes;
            for (int a = l.Count() - 1; a >= 0; --a) {
                TMainAttribut* x = l[a];
                if (x->PartNr == part) {
                    l.DeleteAndFree(a);
                    if (l.Empty()) {
                        m.Attributes.reset();
                        break;
                    }
                } else if (x->PartNr > part)
                    x->PartNr = x->PartNr - 1;
            }
        }
}

void TMidiCounterColl::RenumberPartAttributes(std::int32_t from, std::int32_t to)
{
    for (const auto& e : *this)
        for (TMidiMsg& m : e->Messages)
            if (m.Attributes)
                for (const auto& a : *m.Attributes)
                    if (a->PartNr == from)
                        a->PartNr = to;
}

void TMidiCounterColl::ShiftPartNumbers(std::int32_t delta)
{
    for (const auto& e : *this)
        for (TMidiMsg& m : e->Messages)
            if (m.Attributes)
                for (const auto& a : *m.Attributes) {
                    const std::int32_t n = checkedAdd(a->PartNr, delta);
                    if (n >= 0)
                        a->PartNr = n;
                }
}
