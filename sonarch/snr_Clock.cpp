/*
 * Reads the monotonic clock, tunes the calling thread for deadlines and moves the virtual clock
 * forward.
 */
#include "sonarch/snr_Clock.h"

#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>

namespace snr {

std::int64_t TRealClock::nowNs() const
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void RaiseDeadlineThread()
{
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    sched_param sp{};
    sp.sched_priority = 10;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp);
}

void TVirtualClock::set(std::int64_t ns)
{
    std::int64_t cur = m_now.load(std::memory_order_relaxed);
    // A failed exchange reloads cur, so the loop also ends when another thread has already reached
    // ns.
    while (ns > cur && !m_now.compare_exchange_weak(cur, ns, std::memory_order_acq_rel)) {
    }
}

} // namespace snr
