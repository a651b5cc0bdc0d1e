#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// A few threads that live as long as their owner and run batches of tasks for it. `run`
// hands out the tasks of one batch to the pool and to the calling thread, and returns only
// when every task of the batch has finished, so a batch behaves like threads started and
// joined within the call, without creating threads each time. Running a batch allocates
// nothing.
//
// Batches tend to come in bursts (several per analysis pass, then a pause until the next
// frame), so an idle thread watches for work for a short while before it goes to sleep, and
// the caller watches for the end of a batch before it does: within a burst, handing over
// work costs no trip through the scheduler.
class WorkerPool
{
public:
    // `numThreads` helper threads (0 is allowed: the caller then runs every task itself).
    explicit WorkerPool (int numThreads);
    ~WorkerPool();

    WorkerPool (const WorkerPool&) = delete;
    WorkerPool& operator= (const WorkerPool&) = delete;

    int getNumThreads() const noexcept { return (int) threads.size(); }

    // Calls task (index) for index 0 .. numTasks - 1, each exactly once, spread over the pool
    // and the calling thread. Tasks must not throw. Not reentrant: one batch at a time, and
    // a task must not start a batch on the same pool.
    template <typename Task>
    void run (int numTasks, Task& task)
    {
        runBatch (numTasks, [] (void* context, int index) { (*static_cast<Task*> (context)) (index); }, &task);
    }

private:
    using TaskFunction = void (*) (void*, int);

    void runBatch (int numTasks, TaskFunction function, void* context);
    void workerLoop();

    std::mutex lock;
    std::condition_variable workAvailable, batchFinished;

    // Guarded by `lock`.
    TaskFunction batchFunction = nullptr;
    void* batchContext = nullptr;
    int batchSize = 0, nextTask = 0;
    int sleepingWorkers = 0;
    bool callerSleeping = false;
    bool stopping = false;

    // Read without the lock by threads that watch before they sleep.
    std::atomic<int> unfinishedTasks { 0 };
    std::atomic<bool> workPosted { false };
    std::atomic<bool> stopRequested { false };

    std::vector<std::thread> threads;
};
