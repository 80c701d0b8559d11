#pragma once
// A compact text of an event list for comparisons in tests:
// "tick:status/data1/data2 ...|" for every event.

#include <string>

#include "model/u_MidiCounterColl.h"

inline std::string dumpEvents(const TMidiCounterColl& l)
{
    std::string s;
    for (const auto& e : l) {
        s += std::to_string(e->Tick) + ":";
        for (const TMidiMsg& m : e->Messages)
            s += std::to_string(m.Status) + "/" + std::to_string(m.Data1) + "/" + std::to_string(m.Data2) + " ";
        s += "|";
    }
    return s;
}
