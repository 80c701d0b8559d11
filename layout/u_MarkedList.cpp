#include "layout/u_MarkedList.h"

#include <algorithm>

void TMarkedList::Mark(const void* object, std::int32_t tick)
{
    auto at = std::upper_bound(m_entries.begin(), m_entries.end(), tick,
                               [](std::int32_t t, const TEntry& e) { return t < e.Tick; });
    m_entries.insert(at, TEntry{object, tick});
}
