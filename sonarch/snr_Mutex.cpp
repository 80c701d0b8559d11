/*
 * Wraps a pthread mutex that asks for priority inheritance and settles for a plain mutex when the
 * first init fails. Failure to create or take the lock is thrown as std::system_error.
 */
#include "sonarch/snr_Mutex.h"

#include <system_error>

namespace snr {

TPiMutex::TPiMutex()
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    // Where the system has no priority inheritance this stays a plain mutex.
    pthread_mutexattr_setprotocol(&attr, PTHREAD_PRIO_INHERIT);
    if (pthread_mutex_init(&m_mutex, &attr) != 0) {
        pthread_mutexattr_setprotocol(&attr, PTHREAD_PRIO_NONE);
        if (const int err = pthread_mutex_init(&m_mutex, &attr); err != 0) {
            // A constructor that throws gets no destructor call, so the attribute object has to be
            // released here.
            pthread_mutexattr_destroy(&attr);
            throw std::system_error(err, std::generic_category(), "engine lock");
        }
    }
    pthread_mutexattr_destroy(&attr);
}

TPiMutex::~TPiMutex()
{
    pthread_mutex_destroy(&m_mutex);
}

void TPiMutex::lock()
{
    if (const int err = pthread_mutex_lock(&m_mutex); err != 0)
        throw std::system_error(err, std::generic_category(), "engine lock");
}

void TPiMutex::unlock()
{
    pthread_mutex_unlock(&m_mutex);
}

bool TPiMutex::try_lock()
{
    // A held lock and an error both give false.
    return pthread_mutex_trylock(&m_mutex) == 0;
}

} // namespace snr
