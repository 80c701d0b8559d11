#pragma once
// TMarkedList: a selection of score objects and events, in tick order. The
// song owns one for the events its event editors mark. The entries (what
// is marked, its frame and hot spots) are held as non-owning references to
// song objects with their ticks.

#include <cstdint>
#include <vector>

class TMarkedList {
public:
    struct TEntry {
        const void* Object = nullptr; // not owned
        std::int32_t Tick = 0;
    };
    void Mark(const void* object, std::int32_t tick);
    // Forgets every mark.
    void UnmarkAll() { m_entries.clear(); }
    [[nodiscard]] bool Empty() const { return m_entries.empty(); }
    [[nodiscard]] int Count() const { return static_cast<int>(m_entries.size()); }

private:
    std::vector<TEntry> m_entries;
};
