// The real and the virtual timer of the style player (u_StyEngine.h).
#include "styles/u_StyEngine.h"

#include <chrono>

#include "sonarch/snr_Clock.h"

namespace {

std::int64_t styMonotonicNs()
{
    static const snr::TRealClock clock;
    return clock.nowNs();
}

} // namespace

TStyRealTimer::TStyRealTimer() { m_thread = std::thread([this] { run(); }); }

TStyRealTimer::~TStyRealTimer()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_armed = false;
    }
    m_cv.notify_all();
    m_thread.join();
}

std::int64_t TStyRealTimer::NowMs() const { return styMonotonicNs() / 1000000; }

std::uint64_t TStyRealTimer::Arm(int delayMs)
{
    std::lock_guard lock(m_mutex);
    const bool fromCallback = m_running && std::this_thread::get_id() == m_thread.get_id();
    // Armed from elsewhere the delay counts from the start of the clock's
    // current millisecond, so the chain's deadlines fall on the whole
    // milliseconds that NowMs reports and records due then are not sent a
    // fraction of a millisecond late.
    const std::int64_t base = fromCallback ? m_firingNs : styMonotonicNs() / 1000000 * 1000000;
    m_deadlineNs = base + std::int64_t(delayMs) * 1000000;
    m_armed = true;
    ++m_token;
    m_cv.notify_all();
    return m_token;
}

void TStyRealTimer::Cancel()
{
    std::unique_lock lock(m_mutex);
    m_armed = false;
    ++m_token;
    m_cv.notify_all();
    if (std::this_thread::get_id() == m_thread.get_id())
        return;
    m_cv.wait(lock, [this] { return !m_running; });
}

void TStyRealTimer::run()
{
    // The chain's sends are due at the deadlines: wake as close to them as
    // the system allows, ahead of ordinary threads where it may.
    snr::RaiseDeadlineThread();
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        if (!m_armed) {
            m_cv.wait(lock);
            continue;
        }
        const std::int64_t deadline = m_deadlineNs;
        const auto at = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadline));
        m_cv.wait_until(lock, at);
        if (m_quit || !m_armed || m_deadlineNs != deadline || styMonotonicNs() < deadline)
            continue;
        m_armed = false;
        m_running = true;
        m_firingNs = deadline;
        const std::uint64_t token = m_token;
        TCallback cb = m_callback;
        lock.unlock();
        if (cb)
            cb(token);
        lock.lock();
        m_running = false;
        m_cv.notify_all();
    }
}

std::uint64_t TStyVirtualTimer::Arm(int delayMs)
{
    m_deadline = (m_inCallback ? m_firing : m_now) + delayMs;
    m_armed = true;
    return ++m_token;
}

void TStyVirtualTimer::Advance(std::int64_t ms)
{
    const std::int64_t target = m_now + ms;
    while (m_armed && m_deadline <= target) {
        m_now = m_deadline;
        m_firing = m_deadline;
        m_armed = false;
        m_inCallback = true;
        if (m_callback)
            m_callback(m_token);
        m_inCallback = false;
    }
    m_now = target;
}
