/*
 * Keeps the program's one engine link as a plain pointer it does not own, and counts that link's
 * ports up to the library's limits.
 */
#include "model/u_EngineLink.h"

#include <algorithm>

namespace {
TEngineLink* g_link = nullptr;
}

TEngineLink* EngineLink() { return g_link; }
void SetEngineLink(TEngineLink* link) { g_link = link; }

int MidiOutPortCount()
{
    return g_link ? std::min<int>(static_cast<int>(g_link->Ports().Outputs.size()), kMaxLibOutPorts) : 0;
}

int MidiInPortCount()
{
    return g_link ? std::min<int>(static_cast<int>(g_link->Ports().Inputs.size()), kMaxLibInPorts) : 0;
}
