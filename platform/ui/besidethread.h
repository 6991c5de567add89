// Work run beside the start-up, on another processor.
//
// Some of what the start needs does not depend on the display: fontconfig's files,
// the hive and the settings read from it. A short-lived thread does such work while
// the main thread builds the QApplication or the fonts, and the main thread joins it
// before it uses the result. The thread is kept off the creating thread's
// processor: a new thread tends to start on its creator's processor and move away
// only later, which for work this short would take turns with the start instead of
// running beside it.
#pragma once

#include <exception>
#include <functional>
#include <pthread.h>

class CBesideThread {
public:
    // What becomes of the work when it cannot have a processor of its own (the
    // process may use just one, or no thread can be made).
    enum class Alone {
        Skip,       // left undone: it only warms up what is otherwise done on first use
        RunAtJoin,  // done by Join() on the joining thread, as it would be without the thread
    };

    CBesideThread(std::function<void()> work, Alone alone);
    // Joins a thread still running; work left for Join() is not done, and an
    // exception of the work is dropped, as a destructor cannot pass it on.
    ~CBesideThread();
    CBesideThread(const CBesideThread&) = delete;
    CBesideThread& operator=(const CBesideThread&) = delete;

    // Waits until the work is done (or does it, for RunAtJoin without a thread); at
    // once when it is done already. An exception the work threw is thrown here.
    void Join();

    // Whether the work runs on a thread of its own.
    bool IsBeside() const { return m_bRunning; }

private:
    // Starts the thread on the processors but this one; false when it cannot.
    bool Start();

    std::function<void()> m_work;
    std::exception_ptr m_error;
    pthread_t m_thread{};
    bool m_bRunning = false;
};
