/*
 * Runs a job on the calling thread as worker 0 and on the pool's threads as the others, returning
 * once all have finished, so the job may live on the caller's stack.
 */
#include "hosts/desktop/worker_pool.hpp"

namespace trivelo {

WorkerPool::WorkerPool(int workers)
{
    for (int k = 1; k < workers; ++k) threads_.emplace_back([this, k] { serve(k); });
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    started_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void WorkerPool::runErased(void* job, void (*call)(void*, int))
{
    {
        std::lock_guard lock(mutex_);
        job_ = job;
        call_ = call;
        busy_ = static_cast<int>(threads_.size());
        ++round_;
    }
    started_.notify_all();
    call(job, 0);
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return busy_ == 0; });
}

void WorkerPool::serve(int worker)
{
    std::uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        // Comparing round numbers lets a thread that was not yet waiting at the notification still
        // find the new round, and keeps it from serving one twice.
        started_.wait(lock, [&] { return stopping_ || round_ != seen; });
        if (stopping_) return;
        seen = round_;
        void* job = job_;
        void (*call)(void*, int) = call_;
        lock.unlock();
        call(job, worker);
        lock.lock();
        if (--busy_ == 0) finished_.notify_one();
    }
}

} // namespace trivelo
