#include "WorkerPool.h"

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
    }

    workAvailable.notify_all();

    for (auto& thread : threads)
        thread.join();
}

void WorkerPool::runBatch (int numTasks, TaskFunction function, void* context)
{
    if (numTasks <= 0)
        return;

    std::unique_lock<std::mutex> guard (lock);
    batchFunction = function;
    batchContext = context;
    batchSize = numTasks;
    nextTask = 0;
    unfinishedTasks = numTasks;
    guard.unlock();

    if (numTasks > 1)
        workAvailable.notify_all();

    // The caller takes tasks too: a batch of two then needs only one thread to wake up.
    guard.lock();

    while (nextTask < batchSize)
    {
        const int index = nextTask++;
        guard.unlock();
        function (context, index);
        guard.lock();
        --unfinishedTasks;
    }

    batchFinished.wait (guard, [this] { return unfinishedTasks == 0; });

    // Nothing of this batch may be touched once the caller moves on.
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
        workAvailable.wait (guard, [this] { return stopping || nextTask < batchSize; });

        if (stopping)
            return;

        const int index = nextTask++;
        const auto function = batchFunction;
        auto* const context = batchContext;

        guard.unlock();
        function (context, index);
        guard.lock();

        if (--unfinishedTasks == 0)
            batchFinished.notify_all();
    }
}
