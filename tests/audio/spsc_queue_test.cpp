// The request queue between the main thread and the audio callback.
#include "hosts/sound/spsc_queue.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace trivelo::sound {
namespace {

TEST(SpscQueue, RefusesWhenFullAndGivesNothingWhenEmpty)
{
    SpscQueue<int, 4> q;
    int v = 0;
    EXPECT_FALSE(q.pop(v));
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(q.push(i));
    EXPECT_FALSE(q.push(4));
    EXPECT_TRUE(q.pop(v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(q.push(4));
}

TEST(SpscQueue, AcrossThreadsEveryItemArrivesOnceInOrder)
{
    struct Item {
        long long a, b; // two words, so a torn copy would show
    };
    static SpscQueue<Item, 64> q;
    constexpr long long count = 200000;
    std::thread producer([] {
        for (long long i = 0; i < count;)
            if (q.push({i, -i})) ++i;
    });
    long long expected = 0, wrong = 0;
    Item item {};
    while (expected < count)
        if (q.pop(item)) wrong += item.a != expected || item.b != -expected++;
    producer.join();
    EXPECT_EQ(wrong, 0);
}

} // namespace
} // namespace trivelo::sound
