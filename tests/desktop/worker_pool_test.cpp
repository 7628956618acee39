// The pool that draws a layer's strips: every run calls the job once on every worker,
// the caller's thread as worker 0, and returns only when all of them have returned, run
// after run (a worker that missed a round would leave its strips undrawn or hang it).
#include "hosts/desktop/worker_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace trivelo {
namespace {

TEST(WorkerPool, EveryRunCallsEachWorkerOnceAndWaitsForAll)
{
    for (int workers : {1, 2, 4}) {
        WorkerPool pool(workers);
        ASSERT_EQ(pool.workers(), workers);
        const std::thread::id caller = std::this_thread::get_id();
        for (int round = 0; round < 2000; ++round) {
            std::vector<int> calls(static_cast<std::size_t>(workers));
            std::atomic<bool> worker0OnCaller {false};
            auto job = [&](int k) {
                if (k == 0) worker0OnCaller = std::this_thread::get_id() == caller;
                // A worker that gives way now and then: run() must still wait for it.
                if (round % 97 == k) std::this_thread::yield();
                ++calls[static_cast<std::size_t>(k)];
            };
            pool.run(job);
            ASSERT_TRUE(worker0OnCaller) << workers << " workers, round " << round;
            for (int k = 0; k < workers; ++k)
                ASSERT_EQ(calls[static_cast<std::size_t>(k)], 1) << workers << " workers, round " << round << ", worker " << k;
        }
    }
}

} // namespace
} // namespace trivelo
