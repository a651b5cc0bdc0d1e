#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A few threads that live as long as their owner and run batches of tasks for it. `run`
// hands out the tasks of one batch to the pool and to the calling thread, and returns only
// when every task of the batch has finished, so a batch behaves like threads started and
// joined within the call, without creating threads each time. Running a batch allocates
// nothing.
//
// Every wait blocks: an idle helper sleeps until a batch needs it, and the caller, once no
// task is left to take, sleeps until the helpers' tasks have finished. Nothing spins, so an
// open editor costs no processor time between frames.
class WorkerPool
{
public:
    // Makes one helper thread running `body`; throws (as std::thread's constructor does) when
    // the system refuses another thread.
    using ThreadStarter = std::thread (*) (std::function<void()> body);

    // Up to `numThreads` helper threads (0 is allowed: the caller then runs every task itself).
    // A thread the system refuses is not an error: the pool runs with the threads it got, and
    // with none the caller runs every task inline.
    explicit WorkerPool (int numThreads, ThreadStarter startThread = startStdThread);
    ~WorkerPool();

    WorkerPool (const WorkerPool&) = delete;
    WorkerPool& operator= (const WorkerPool&) = delete;

    // The helper threads actually running.
    int getNumThreads() const noexcept { return (int) threads.size(); }

    // Calls task (index) for index 0 .. numTasks - 1, each exactly once, spread over the pool
    // and the calling thread. Tasks must not throw. Not reentrant: one batch at a time, and
    // a task must not start a batch on the same pool.
    template <typename Task>
    void run (int numTasks, Task& task)
    {
        runBatch (numTasks, [] (void* context, int index) { (*static_cast<Task*> (context)) (index); }, &task);
    }

    static std::thread startStdThread (std::function<void()> body) { return std::thread (std::move (body)); }

private:
    using TaskFunction = void (*) (void*, int);

    void runBatch (int numTasks, TaskFunction function, void* context);
    void workerLoop();

    // Takes the next task of the batch, or returns -1 when none is left. Called with `lock` held.
    int takeTask() noexcept;

    std::mutex lock;
    std::condition_variable workAvailable, batchFinished;

    // Guarded by `lock`.
    TaskFunction batchFunction = nullptr;
    void* batchContext = nullptr;
    int batchSize = 0, nextTask = 0;
    int sleepingWorkers = 0;
    bool stopping = false;

    // Decremented without the lock as tasks finish; the thread that ends a batch notifies
    // under the lock, so the caller's wait cannot miss it.
    std::atomic<int> unfinishedTasks { 0 };

    std::vector<std::thread> threads;
};
