#pragma once
// The engine's lock, with priority inheritance: when the player thread runs
// with real-time priority and waits for a lock that the user-interface
// thread holds, the holder is lifted to the player's priority until it lets
// go, so a busy machine cannot park it in the middle of the engine's short
// critical section while the player's deadlines pass. Usable with
// std::lock_guard and std::unique_lock.

#include <pthread.h>

namespace snr {

class TPiMutex {
public:
    TPiMutex();
    ~TPiMutex();
    TPiMutex(const TPiMutex&) = delete;
    TPiMutex& operator=(const TPiMutex&) = delete;

    void lock();
    void unlock();
    bool try_lock();

private:
    pthread_mutex_t m_mutex;
};

} // namespace snr
