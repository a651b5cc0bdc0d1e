#include "WorkerPool.h"

#include <algorithm>
#include <system_error>

WorkerPool::WorkerPool (int numThreads, ThreadStarter startThread)
{
    threads.reserve ((size_t) std::max (0, numThreads));

    for (int i = 0; i < numThreads; ++i)
    {
        try
        {
            threads.push_back (startThread ([this] { workerLoop(); }));
        }
        catch (const std::system_error&)
        {
            // Out of threads (or of memory for one): what was started carries the batches.
            break;
        }
    }
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard<std::mutex> guard (lock);
        stopping = true;
    }

    workAvailable.notify_all();

    for (auto& thread : threads)
        thread.join();
}

int WorkerPool::takeTask() noexcept
{
    return nextTask < batchSize ? nextTask++ : -1;
}

void WorkerPool::runBatch (int numTasks, TaskFunction function, void* context)
{
    if (numTasks <= 0)
        return;

    int helpersToWake = 0;

    {
        std::lock_guard<std::mutex> guard (lock);
        batchFunction = function;
        batchContext = context;
        batchSize = numTasks;
        nextTask = 0;
        unfinishedTasks.store (numTasks);

        // The caller takes a task itself: a batch of n needs at most n - 1 helpers, and
        // waking more only has them find nothing to do.
        helpersToWake = std::min (sleepingWorkers, numTasks - 1);
    }

    for (int i = 0; i < helpersToWake; ++i)
        workAvailable.notify_one();

    for (;;)
    {
        int index = 0;

        {
            std::lock_guard<std::mutex> guard (lock);
            index = takeTask();
        }

        if (index < 0)
            break;

        function (context, index);
        unfinishedTasks.fetch_sub (1);
    }

    // Nothing of this batch may be touched once the caller moves on.
    std::unique_lock<std::mutex> guard (lock);
    batchFinished.wait (guard, [this] { return unfinishedTasks.load() == 0; });
    batchFunction = nullptr;
    batchContext = nullptr;
    batchSize = 0;
    nextTask = 0;
}

void WorkerPool::workerLoop()
{
    std::unique_lock<std::mutex> guard (lock);

    for (;;)
    {
        int index = -1;

        while (! stopping && (index = takeTask()) < 0)
        {
            ++sleepingWorkers;
            workAvailable.wait (guard);
            --sleepingWorkers;
        }

        if (stopping)
            return;

        const auto function = batchFunction;
        auto* const context = batchContext;
        guard.unlock();

        function (context, index);
        const bool lastOfBatch = unfinishedTasks.fetch_sub (1) == 1;

        guard.lock();

        if (lastOfBatch)
            batchFinished.notify_one();
    }
}
