#pragma once
// Clocks of the engine. The real clock is the monotonic clock (the same as
// std::chrono::steady_clock); the engine's player thread sleeps to absolute
// deadlines on it. The virtual clock only
// moves when the engine is stepped (TSonarchEngine::advanceTo), so a test
// sees every message at exactly its scheduled time.

#include <atomic>
#include <cstdint>

namespace snr {

// For a thread that sleeps to deadlines on the real clock: wake as close to
// each deadline as the kernel allows (timer slack 1 ns), and ahead of
// ordinary threads where the system grants real-time scheduling (it is not
// needed: without it the thread runs at normal priority). Call it on the
// thread itself.
void RaiseDeadlineThread();

class TSnrClock {
public:
    virtual ~TSnrClock() = default;
    // Nanoseconds on this clock.
    [[nodiscard]] virtual std::int64_t nowNs() const = 0;
    [[nodiscard]] virtual bool isVirtual() const = 0;
};

class TRealClock final : public TSnrClock {
public:
    [[nodiscard]] std::int64_t nowNs() const override;
    [[nodiscard]] bool isVirtual() const override { return false; }
};

class TVirtualClock final : public TSnrClock {
public:
    [[nodiscard]] std::int64_t nowNs() const override { return m_now.load(std::memory_order_acquire); }
    [[nodiscard]] bool isVirtual() const override { return true; }
    // Moves the time; it never goes back.
    void set(std::int64_t ns);

private:
    std::atomic<std::int64_t> m_now{0};
};

} // namespace snr
