// Work beside the start: it runs off the calling thread when a second processor
// may be used, Join waits for it and passes on what it threw; with one processor
// the work the start needs is done by Join, and a warm-up is left undone.
#include "platform/ui/besidethread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

#include <sched.h>

namespace {

// Confines the calling thread to one processor while it lives, as a process
// started with one processor is.
class OneProcessor {
public:
    OneProcessor()
    {
        sched_getaffinity(0, sizeof(m_saved), &m_saved);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        m_bConfined = sched_setaffinity(0, sizeof(one), &one) == 0;
    }
    ~OneProcessor() { sched_setaffinity(0, sizeof(m_saved), &m_saved); }
    bool Confined() const { return m_bConfined; }

private:
    cpu_set_t m_saved{};
    bool m_bConfined = false;
};

bool TwoProcessors()
{
    cpu_set_t allowed;
    return sched_getaffinity(0, sizeof(allowed), &allowed) == 0 && CPU_COUNT(&allowed) >= 2;
}

TEST(BesideThread, TheWorkRunsOnAThreadOfItsOwnAndJoinWaitsForIt)
{
    if (!TwoProcessors())
        GTEST_SKIP() << "one processor: nothing can run beside";
    for (const auto alone : {CBesideThread::Alone::Skip, CBesideThread::Alone::RunAtJoin}) {
        std::atomic<bool> bDone{false};
        std::thread::id worker;
        CBesideThread thread(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                worker = std::this_thread::get_id();
                bDone = true;
            },
            alone);
        EXPECT_TRUE(thread.IsBeside());
        thread.Join();
        EXPECT_TRUE(bDone) << "Join returns once the work is done";
        EXPECT_NE(worker, std::this_thread::get_id());
        thread.Join();  // a second Join waits for nothing
    }
}

TEST(BesideThread, WhatTheWorkThrowsIsThrownByJoin)
{
    for (const bool bOneProcessor : {false, true}) {
        std::optional<OneProcessor> confined;
        if (bOneProcessor)
            confined.emplace();
        CBesideThread thread([] { throw std::runtime_error("unreadable"); }, CBesideThread::Alone::RunAtJoin);
        EXPECT_THROW(thread.Join(), std::runtime_error) << bOneProcessor;
        EXPECT_NO_THROW(thread.Join()) << "thrown once";
    }
}

TEST(BesideThread, WithOneProcessorJoinDoesTheWorkTheStartNeedsAndSkipsAWarmUp)
{
    OneProcessor confined;
    ASSERT_TRUE(confined.Confined());
    int nNeeded = 0;
    std::thread::id worker;
    CBesideThread needed(
        [&] {
            ++nNeeded;
            worker = std::this_thread::get_id();
        },
        CBesideThread::Alone::RunAtJoin);
    int nWarmUps = 0;
    CBesideThread warmUp([&] { ++nWarmUps; }, CBesideThread::Alone::Skip);
    EXPECT_FALSE(needed.IsBeside());
    EXPECT_FALSE(warmUp.IsBeside());
    EXPECT_EQ(nNeeded, 0) << "not before Join";
    needed.Join();
    warmUp.Join();
    needed.Join();
    EXPECT_EQ(nNeeded, 1);
    EXPECT_EQ(worker, std::this_thread::get_id());
    EXPECT_EQ(nWarmUps, 0);
}

TEST(BesideThread, WorkLeftForJoinIsNotDoneByTheDestructor)
{
    OneProcessor confined;
    ASSERT_TRUE(confined.Confined());
    int nRuns = 0;
    { CBesideThread thread([&] { ++nRuns; }, CBesideThread::Alone::RunAtJoin); }
    EXPECT_EQ(nRuns, 0) << "a start given up on does not do its work on the way out";
}

}  // namespace
