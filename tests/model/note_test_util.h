#pragma once
// Note lists for the note tests: building them from (key, start, end) and
// reading them back as "key:start-end" text.

#include <array>
#include <initializer_list>
#include <string>

#include "model/u_MidiCounterColl.h"

// Notes as (key, start, end) with channel-0 statuses, added in that order.
inline TMidiCounterColl notes(std::initializer_list<std::array<int, 3>> list)
{
    TMidiCounterColl l;
    for (const auto& n : list) {
        l.AddMsg(n[1], 144, static_cast<std::uint8_t>(n[0]), 100);
        l.AddMsg(n[2], 128, static_cast<std::uint8_t>(n[0]), 0);
    }
    return l;
}

// "key:start-end" of every note, in note-on order.
inline std::string noteText(const TMidiCounterColl& l)
{
    std::string s;
    for (const auto& e : l)
        for (const TMidiMsg& m : e->Messages) {
            if (GetMsgKind(m) != 144)
                continue;
            TMsgFind off = l.FindNextMsgOfKind(128, m.Data1, e->Tick + 1);
            s += std::to_string(m.Data1) + ":" + std::to_string(e->Tick) + "-" +
                 (off ? std::to_string(off.Tick) : std::string("?")) + " ";
        }
    return s;
}
