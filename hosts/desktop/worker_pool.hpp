// WorkerPool: a few threads kept for the life of a window, to share out one job at a
// time (the strips of a layer) without starting threads for every layer drawn. The
// caller's thread takes part as worker 0, and run() returns once every worker's call has
// returned, so the job may live on the caller's stack. Nothing is allocated per job.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace trivelo {

class WorkerPool {
public:
    // `workers` counts the caller's thread too: 1 keeps no thread.
    explicit WorkerPool(int workers);
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    ~WorkerPool();

    int workers() const { return static_cast<int>(threads_.size()) + 1; }

    // job(k) on every worker k, 0 on the calling thread; returns when all have returned.
    template <class Job>
    void run(Job& job)
    {
        runErased(&job, [](void* j, int k) { (*static_cast<Job*>(j))(k); });
    }

private:
    void runErased(void* job, void (*call)(void*, int));
    void serve(int worker);

    std::mutex mutex_;
    std::condition_variable started_, finished_;
    void* job_ = nullptr;
    void (*call_)(void*, int) = nullptr;
    std::uint64_t round_ = 0;
    int busy_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace trivelo
