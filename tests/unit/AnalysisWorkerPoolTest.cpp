#include <gtest/gtest.h>

#include "display/WorkerPool.h"
#include "support/AllocationCounter.h"

#include <array>
#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <system_error>
#include <thread>

TEST (AnalysisWorkerPool, EveryTaskRunsExactlyOnceAndHasFinishedWhenRunReturns)
{
    for (int helpers : { 0, 1, 3 })
    {
        WorkerPool pool (helpers);
        std::array<std::atomic<int>, 7> runs {};
        int expectedRuns = 0;

        for (int batch = 0; batch < 2000; ++batch)
        {
            const int numTasks = 1 + batch % 7;
            std::array<int, 7> done {};

            auto task = [&] (int index)
            {
                runs[(size_t) index].fetch_add (1);
                done[(size_t) index] = batch + 1; // plain writes, read after run returns
            };

            pool.run (numTasks, task);
            expectedRuns += numTasks;

            for (int i = 0; i < numTasks; ++i)
                ASSERT_EQ (done[(size_t) i], batch + 1) << "helpers " << helpers << " batch " << batch << " task " << i;
        }

        int total = 0;

        for (auto& r : runs)
            total += r.load();

        EXPECT_EQ (total, expectedRuns) << "helpers " << helpers;
    }
}

TEST (AnalysisWorkerPool, TasksOfABatchRunAtTheSameTime)
{
    // Each task waits until the other has started, which only two threads can satisfy. The
    // bound only keeps a broken pool from hanging the test run.
    WorkerPool pool (1);

    for (int batch = 0; batch < 50; ++batch)
    {
        std::atomic<int> started { 0 };
        std::atomic<bool> metPartner[2] { { false }, { false } };

        auto task = [&] (int index)
        {
            started.fetch_add (1);
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (30);

            while (started.load() < 2 && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::yield();

            metPartner[index] = started.load() == 2;
        };

        pool.run (2, task);
        ASSERT_TRUE (metPartner[0] && metPartner[1]) << "batch " << batch;
    }
}

TEST (AnalysisWorkerPool, RunningABatchAllocatesNothing)
{
    if (! alloc_count::isAvailable())
        GTEST_SKIP() << "allocation counting is not available in this build";

    WorkerPool pool (2);
    std::atomic<int> sum { 0 };
    auto task = [&] (int index) { sum.fetch_add (index + 1); };
    pool.run (3, task);

    alloc_count::ScopedAllocationCount count;

    for (int i = 0; i < 100; ++i)
        pool.run (3, task);

    EXPECT_EQ (count.count(), 0u);
    EXPECT_EQ (sum.load(), 101 * 6);
}

TEST (AnalysisWorkerPool, AnEmptyBatchReturnsAndAnIdlePoolShutsDown)
{
    auto pool = std::make_unique<WorkerPool> (4);
    int calls = 0;
    auto task = [&] (int) { ++calls; };
    pool->run (0, task);
    pool->run (-3, task);
    EXPECT_EQ (calls, 0);
    pool.reset(); // joins its threads
}

namespace
{
// Starts threads until `threadsAllowed` are running, then refuses the way std::thread does
// when the system has no thread left to give.
std::atomic<int> threadsAllowed { 0 };

std::thread startRationedThread (std::function<void()> body)
{
    if (threadsAllowed.fetch_sub (1) <= 0)
        throw std::system_error (std::make_error_code (std::errc::resource_unavailable_try_again));

    return std::thread (std::move (body));
}

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}
} // namespace

TEST (AnalysisWorkerPool, RefusedThreadsLeaveAPoolThatStillRunsEveryTask)
{
    for (int allowed : { 0, 1, 2 })
    {
        threadsAllowed.store (allowed);
        WorkerPool pool (3, startRationedThread);
        EXPECT_EQ (pool.getNumThreads(), allowed);

        std::array<std::atomic<int>, 5> runs {};
        auto task = [&] (int index) { runs[(size_t) index].fetch_add (1); };

        for (int batch = 0; batch < 20; ++batch)
            pool.run (5, task);

        for (auto& r : runs)
            EXPECT_EQ (r.load(), 20) << "threads allowed: " << allowed;
    }
}

TEST (AnalysisWorkerPool, TheCallerSleepsWhileAHelperFinishesItsTask)
{
    // In every batch the helper's task lasts 2 ms (asleep) and the caller's ends as soon as the
    // helper's has started, so the caller then waits about 2 ms for the batch to end. A caller
    // that waited by watching would burn its thread's processor time all that while.
    WorkerPool pool (1);
    const auto caller = std::this_thread::get_id();
    std::atomic<bool> helperStarted { false };

    auto task = [&] (int)
    {
        if (std::this_thread::get_id() != caller)
        {
            helperStarted = true;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
            return;
        }

        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (30);

        while (! helperStarted && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for (std::chrono::microseconds (20));
    };

    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = threadCpuSeconds();

    for (int batch = 0; batch < 50; ++batch)
    {
        helperStarted = false;
        pool.run (2, task);
        ASSERT_TRUE (helperStarted.load()) << "batch " << batch;
    }

    const double cpu = threadCpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();

    EXPECT_LT (cpu, 0.2 * wall) << "caller busy for " << cpu * 1000.0 << " ms of " << wall * 1000.0 << " ms";
}
