#include "sonarch/u_ActivityList.h"

void TActivity::Clear()
{
    m_track.store(0, std::memory_order_relaxed);
    m_value.store(0, std::memory_order_relaxed);
}

bool TActivity::IsEmpty() const
{
    return Track() == 0 && Value() == 0;
}

TActivityList::TActivityList()
{
    Reset();
}

void TActivityList::Reset()
{
    for (auto& s : m_slots)
        s.Clear();
    m_readIndex.store(1, std::memory_order_release);
    m_writeIndex.store(1, std::memory_order_release);
}

bool TActivityList::Next(TActivity& out)
{
    const std::uint16_t r = m_readIndex.load(std::memory_order_relaxed);
    const TActivity& slot = m_slots[r - 1];
    // The track is written last with release: a non-zero track means the
    // value is visible too.
    const std::int32_t track = slot.m_track.load(std::memory_order_acquire);
    const std::int32_t value = slot.m_value.load(std::memory_order_relaxed);
    if (track == 0) // the writer fills tracks 1 to 64 only; value alone is half-written
        return false;
    out.m_value.store(value, std::memory_order_relaxed);
    out.m_track.store(track, std::memory_order_relaxed);
    m_readIndex.store(following(r), std::memory_order_release);
    return true;
}

bool TActivityList::Write(std::int32_t track, std::int32_t value)
{
    if (track < 1 || track > 64)
        return false;
    const std::uint16_t w = m_writeIndex.load(std::memory_order_relaxed);
    const std::uint16_t after = following(w);
    // The slot after the new entry becomes the empty stop mark; it must not
    // be an entry the reader has yet to take.
    if (after == m_readIndex.load(std::memory_order_acquire))
        return false;
    m_slots[after - 1].Clear();
    TActivity& slot = m_slots[w - 1];
    slot.m_value.store(value, std::memory_order_relaxed);
    slot.m_track.store(track, std::memory_order_release);
    m_writeIndex.store(after, std::memory_order_release);
    return true;
}

const TActivity& TActivityList::Slot(std::uint16_t index) const
{
    if (index < 1 || index > kSlots)
        index = 1;
    return m_slots[index - 1];
}
