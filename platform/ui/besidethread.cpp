/*
 * Runs one piece of work on a pthread kept off the processor that created it. The constructor
 * tries to start the thread; Join() waits for it, or runs the work itself when there is no thread
 * and m_work is still held. The thread leaves an exception in m_error, which Join() reads only
 * after pthread_join.
 */
#include "platform/ui/besidethread.h"

#include <sched.h>
#include <utility>

CBesideThread::CBesideThread(std::function<void()> work, Alone alone) : m_work(std::move(work))
{
    m_bRunning = Start();
    if (!m_bRunning && alone == Alone::Skip)
        m_work = nullptr;
}

bool CBesideThread::Start()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // With a single processor allowed, taking out the current one below would leave an empty set.
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0 || CPU_COUNT(&allowed) < 2)
        return false;
    const int nCurrent = sched_getcpu();
    if (nCurrent >= 0 && nCurrent < CPU_SETSIZE)
        CPU_CLR(nCurrent, &allowed);
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return false;
    pthread_attr_setaffinity_np(&attr, sizeof(allowed), &allowed);
    const auto run = [](void* pArg) -> void* {
        auto* pThis = static_cast<CBesideThread*>(pArg);
        try {
            pThis->m_work();
        } catch (...) {
            pThis->m_error = std::current_exception();
        }
        return nullptr;
    };
    const bool bStarted = pthread_create(&m_thread, &attr, run, this) == 0;
    pthread_attr_destroy(&attr);
    return bStarted;
}

CBesideThread::~CBesideThread()
{
    if (m_bRunning)
        pthread_join(m_thread, nullptr);
}

void CBesideThread::Join()
{
    if (m_bRunning) {
        pthread_join(m_thread, nullptr);
        m_bRunning = false;
        m_work = nullptr;
    } else if (m_work) {
        // Emptied before the call, so a second Join() does not run the work again, even after an
        // exception.
        std::function<void()> work = std::exchange(m_work, nullptr);
        work();
    }
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
}
