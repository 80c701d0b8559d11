#pragma once
// The activity ring: while a song plays, the engine reports which tracks sent
// events, so that the sequencer's track rows and the mixer strips can light
// their meters. The song owns the ring and hands it to the engine with the
// play list; the engine's player thread is the only writer, the
// user-interface thread the only reader. There is no lock: each side moves
// only its own index, and the writer always leaves an empty slot after the
// last pending entry, so the reader stops there.

#include <atomic>
#include <cstdint>

// One slot: a track number (1 to 64) and a value the engine writes (the
// program does not read it). Both 0 means empty.
class TActivity {
public:
    TActivity() = default;
    TActivity(std::int32_t track, std::int32_t value) : m_track(track), m_value(value) {}
    TActivity(const TActivity& o) : m_track(o.Track()), m_value(o.Value()) {}
    TActivity& operator=(const TActivity& o)
    {
        m_value.store(o.Value(), std::memory_order_relaxed);
        m_track.store(o.Track(), std::memory_order_relaxed);
        return *this;
    }

    [[nodiscard]] std::int32_t Track() const { return m_track.load(std::memory_order_acquire); }
    [[nodiscard]] std::int32_t Value() const { return m_value.load(std::memory_order_relaxed); }
    void Clear();
    [[nodiscard]] bool IsEmpty() const;

private:
    friend class TActivityList;
    std::atomic<std::int32_t> m_track{0};
    std::atomic<std::int32_t> m_value{0};
};

class TActivityList {
public:
    static constexpr std::uint16_t kSlots = 32;

    // Creates the 32 slots and resets the ring.
    TActivityList();

    // Both indexes to 1, every slot emptied. Only while nothing writes
    // (before the play list holding the ring is handed to the engine).
    void Reset();

    // Reader side: when the slot at the read index is empty, false and
    // nothing changes; otherwise a copy of that slot, the read index moves
    // on (32 wraps to 1) and true. The slot is not emptied.
    bool Next(TActivity& out);

    // Writer side (the engine): writes the entry at the write index, empties
    // the slot after it and moves the write index on. When the ring holds 31
    // unread entries the entry is dropped (a meter misses one flash, no
    // pending entry is overwritten). Tracks outside 1 to 64 are refused.
    // Returns whether it was written.
    bool Write(std::int32_t track, std::int32_t value);

    [[nodiscard]] std::uint16_t ReadIndex() const { return m_readIndex.load(std::memory_order_acquire); }
    [[nodiscard]] std::uint16_t WriteIndex() const { return m_writeIndex.load(std::memory_order_acquire); }
    // Slot 1 to 32.
    [[nodiscard]] const TActivity& Slot(std::uint16_t index) const;

private:
    static std::uint16_t following(std::uint16_t index) { return index == kSlots ? 1 : std::uint16_t(index + 1); }

    std::atomic<std::uint16_t> m_readIndex{1};
    std::atomic<std::uint16_t> m_writeIndex{1};
    TActivity m_slots[kSlots];
};

static_assert(sizeof(TActivity) == 8, "two 32-bit integers");
static_assert(std::atomic<std::int32_t>::is_always_lock_free && std::atomic<std::uint16_t>::is_always_lock_free);
