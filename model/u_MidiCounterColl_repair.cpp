// Note repair, scaling of note ticks, legacy flag conversion, bow links and
// the upkeep of attributes by score part number (declared in
// u_MidiCounterColl.h).
#include "model/u_MidiCounterColl.h"

#include <algorithm>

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
    bool open[128] = {};
    std::int32_t openTick[128] = {};
    bool offPending[128] = {};
    std::int32_t lastOff[128] = {};
    for (const auto& e : copy) {
        const std::int32_t T = e->Tick;
        // Within one tick a key's note-offs come before its note-ons, whatever
        // the list order: a key struck again where its note ended first ends
        // the old note, then starts the new one.
        for (int pass = 0; pass < 2; ++pass) {
            for (const TMidiMsg& m : e->Messages) {
                const bool ownNoteOff = m.IsValid() && m.GetChannel() == channel && GetMsgKind(m) == 128;
                if (ownNoteOff != (pass == 0))
                    continue;
                if (!m.IsValid())
                    continue;
                if (m.GetChannel() != channel) {
                    AddMsg(T, m.Status, m.Data1, m.Data2, 0, m.Attributes.get());
                    continue;
                }
                const int kind = GetMsgKind(m);
                const int K = m.Data1;
                if (kind == 144) {
                    if (open[K]) {
                        const std::int32_t O = openTick[K];
                        if (checkedAdd(O, gap) >= T)
                            continue; // a doubled note-on
                        const std::int32_t at = T <= checkedAdd(O, quarter) ? checkedSub(T, gap) : checkedAdd(O, gap);
                        AddMsg(at, 128, m.Data1, 0, 0, nullptr);
                    }
                    AddMsg(T, m.Status, m.Data1, m.Data2, 0, m.Attributes.get());
                    open[K] = true;
                    openTick[K] = T;
                    offPending[K] = false;
                } else if (kind == 128) {
                    if (!offPending[K]) {
                        if (!open[K])
                            AddMsg(startTick, 144, m.Data1, 64, 0, nullptr);
                    } else {
                        const std::int32_t L = lastOff[K];
                        if (checkedAdd(L, gap) >= T)
                            continue; // a doubled note-off
                        AddMsg(checkedAdd(L, gap), 144, m.Data1, 64, 0, m.Attributes.get());
                    }
                    AddMsg(T, m.Status, m.Data1, m.Data2, 0, m.Attributes.get());
                    offPending[K] = true;
                    lastOff[K] = T;
                    open[K] = false;
                }
            }
        }
    }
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
    TMidiCounterColl fresh;
    for (const auto& e : *this) {
        if (e->Tick <= 0)
            continue;
        for (const TMidiMsg& m : e->Messages) {
            if (GetMsgKind(m) != 128)
                continue;
            const int c = m.Status & 0x0F;
            // The last sounding note-on of the channel and key before the
            // note-off (a velocity-0 note-on is a note-off, not a start).
            const TMidiMsg* on = nullptr;
            std::int32_t onTick = 0;
            for (int i = upperIndexAtOrBefore(checkedSub(e->Tick, 1)); i >= 0 && !on; --i) {
                const TMidiCounter* p = Raw()[static_cast<std::size_t>(i)].get();
                for (int k = p->Messages.Count() - 1; k >= 0; --k) {
                    const TMidiMsg& x = *p->Messages[k];
                    if (x.Status == 144 + c && x.Data1 == m.Data1 && x.Data2 > 0) {
                        on = &x;
                        onTick = p->Tick;
                        break;
                    }
                }
            }
            if (on)
                fresh.AddMsg(onTick, on->Status, on->Data1, on->Data2, on->Flags, on->Attributes.get());
            else
                fresh.AddMsg(0, static_cast<std::uint8_t>(144 + c), m.Data1, 80, 0, nullptr);
            fresh.AddMsg(e->Tick, static_cast<std::uint8_t>(128 + c), m.Data1, m.Data2, m.Flags, m.Attributes.get());
        }
    }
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
