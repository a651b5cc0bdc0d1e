#include "WorkerPool.h"

#include <chrono>

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
 #include <immintrin.h>
#endif

namespace
{
// How long a thread watches before it sleeps: an idle helper waiting for the next batch of a
// burst, and the caller waiting for the helpers to finish theirs.
constexpr auto helperWatchTime = std::chrono::microseconds (150);
constexpr auto callerWatchTime = std::chrono::microseconds (1000);

inline void relaxCpu() noexcept
{
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
    _mm_pause();
#elif defined(__aarch64__) || defined(__arm__)
    asm volatile ("yield");
#endif
}

template <typename Condition>
bool watchFor (Condition condition, std::chrono::microseconds budget) noexcept
{
    const auto end = std::chrono::steady_clock::now() + budget;

    for (;;)
    {
        for (int i = 0; i < 64; ++i)
        {
            if (condition())
                return true;

            relaxCpu();
        }

        if (std::chrono::steady_clock::now() >= end)
            return condition();
    }
}
} // namespace

WorkerPool::WorkerPool (int numThreads)
{
    threads.reserve ((size_t) (numThreads > 0 ? numThreads : 0));

    for (int i = 0; i < numThreads; ++i)
        threads.emplace_back ([this] { workerLoop(); });
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard<std::mutex> guard (lock);
        stopping = true;
        stopRequested.store (true);
    }

    workAvailable.notify_all();

    for (auto& thread : threads)
        thread.join();
}

void WorkerPool::runBatch (int numTasks, TaskFunction function, void* context)
{
    if (numTasks <= 0)
        return;

    bool wakeHelpers = false;

    {
        std::lock_guard<std::mutex> guard (lock);
        batchFunction = function;
        batchContext = context;
        batchSize = numTasks;
        nextTask = 0;
        unfinishedTasks.store (numTasks);
        workPosted.store (true);
        wakeHelpers = sleepingWorkers > 0 && numTasks > 1;
    }

    if (wakeHelpers)
        workAvailable.notify_all();

    // The caller takes tasks too: a batch of two then needs only one helper.
    for (;;)
    {
        int index = 0;

        {
            std::lock_guard<std::mutex> guard (lock);

            if (nextTask >= batchSize)
                break;

            index = nextTask++;

            if (nextTask >= batchSize)
                workPosted.store (false);
        }

        function (context, index);
        unfinishedTasks.fetch_sub (1);
    }

    if (! watchFor ([this] { return unfinishedTasks.load() == 0; }, callerWatchTime))
    {
        std::unique_lock<std::mutex> guard (lock);
        callerSleeping = true;
        batchFinished.wait (guard, [this] { return unfinishedTasks.load() == 0; });
        callerSleeping = false;
    }

    // Nothing of this batch may be touched once the caller moves on.
    std::lock_guard<std::mutex> guard (lock);
    batchFunction = nullptr;
    batchContext = nullptr;
    batchSize = 0;
    nextTask = 0;
}

void WorkerPool::workerLoop()
{
    for (;;)
    {
        watchFor ([this] { return workPosted.load() || stopRequested.load(); }, helperWatchTime);

        std::unique_lock<std::mutex> guard (lock);

        while (! stopping && nextTask >= batchSize)
        {
            ++sleepingWorkers;
            workAvailable.wait (guard);
            --sleepingWorkers;
        }

        if (stopping)
            return;

        const int index = nextTask++;

        if (nextTask >= batchSize)
            workPosted.store (false);

        const auto function = batchFunction;
        auto* const context = batchContext;
        guard.unlock();

        function (context, index);

        if (unfinishedTasks.fetch_sub (1) == 1)
        {
            std::lock_guard<std::mutex> finished (lock);

            if (callerSleeping)
                batchFinished.notify_all();
        }
    }
}
