// SpscQueue: a fixed-capacity queue between exactly one producer thread and one consumer
// thread, without locks. The audio callback must never wait on the main thread, and the
// main thread must never wait on the callback: each side only ever touches its own index.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace trivelo::sound {

template <typename T, std::size_t Capacity>
class SpscQueue {
    static_assert((Capacity & (Capacity - 1)) == 0, "the capacity is a power of two");

public:
    // Producer side. False when the queue is full: the item is not taken.
    bool push(const T& item)
    {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == Capacity) return false;
        items_[tail & (Capacity - 1)] = item;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer side. False when the queue is empty.
    bool pop(T& item)
    {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return false;
        item = items_[head & (Capacity - 1)];
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

    // Only while neither side runs.
    void clear() { head_.store(tail_.load()); }

private:
    std::array<T, Capacity> items_ {};
    // Apart, so that the two threads do not share a cache line for their indexes.
    alignas(64) std::atomic<std::size_t> head_ {0};
    alignas(64) std::atomic<std::size_t> tail_ {0};
};

} // namespace trivelo::sound
