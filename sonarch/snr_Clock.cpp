#include "sonarch/snr_Clock.h"

#include <ctime>

namespace snr {

std::int64_t TRealClock::nowNs() const
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void TVirtualClock::set(std::int64_t ns)
{
    std::int64_t cur = m_now.load(std::memory_order_relaxed);
    while (ns > cur && !m_now.compare_exchange_weak(cur, ns, std::memory_order_acq_rel)) {
    }
}

} // namespace snr
