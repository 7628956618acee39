// DecodeFeed: what the audio thread and a decoder that fills the fragments in while they
// play (fragment_stream.hpp) tell each other. Each fragment's frames lie at fixed addresses
// from its start, but only the first decoded() of them are there to be read; the audio
// thread mixes those, says how far its voices have come, and wakes the decoder when one
// comes near the end of what is decoded. It only touches atomics here: it never waits and
// never allocates. The decoder waits for that call, or for a time of its own choosing.
#pragma once

#include "app/motifs.hpp"
#include "hosts/sound/sound_format.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <semaphore>

namespace trivelo::sound {

class DecodeFeed {
public:
    // A voice this close to the end of what is decoded wakes the decoder.
    static constexpr long long lowWaterFrames = sampleRate / 2;

    // Each fragment's length in frames, fragment N at index N.
    explicit DecodeFeed(const std::array<long long, fragmentCount + 1>& lengths) : lengths_(lengths) {}
    DecodeFeed(const DecodeFeed&) = delete;
    DecodeFeed& operator=(const DecodeFeed&) = delete;

    // Audio thread. While nothing of a fragment is decoded (the first moments of the run),
    // its voices wait and sound from their start once it is there.
    bool held(int fragment) const { return decoded(fragment) == 0; }
    // Audio thread: a voice is about to mix frames [first, first + count) of `fragment`.
    // Returns how many of them, from `first` on, are decoded; the others are silent and
    // counted as starved. The voice keeps its place on the stream either way.
    long long mixable(int fragment, long long first, long long count)
    {
        Progress& p = progress_[fragment];
        const long long ready = p.decoded.load(std::memory_order_acquire);
        const long long end = first + count;
        if (end > p.reached.load(std::memory_order_relaxed)) p.reached.store(end, std::memory_order_relaxed);
        if (end + lowWaterFrames > ready && ready < lengths_[fragment]) wake();
        const long long n = std::clamp(ready - first, 0LL, count);
        if (n < count) starved_.fetch_add(count - n, std::memory_order_relaxed);
        return n;
    }

    // Decoder side (and figures).
    long long length(int fragment) const { return lengths_[fragment]; }
    long long decoded(int fragment) const { return progress_[fragment].decoded.load(std::memory_order_acquire); }
    // The frames below `frames` are written and may be read (or, set lower, no longer may).
    void publish(int fragment, long long frames) { progress_[fragment].decoded.store(frames, std::memory_order_release); }
    // The furthest frame a voice of `fragment` has reached since the last call; 0: none mixed it.
    long long takeReached(int fragment) { return progress_[fragment].reached.exchange(0, std::memory_order_relaxed); }
    // Frames mixed as silence because they were not decoded in time.
    long long starvedFrames() const { return starved_.load(std::memory_order_relaxed); }

    // Any thread: the decoder looks again.
    void wake()
    {
        if (!wakeAsked_.exchange(true, std::memory_order_acq_rel)) wake_.release();
    }
    // Decoder: waits for wake() or for `timeout`; what was asked for is then in the atomics.
    void waitForWork(std::chrono::microseconds timeout)
    {
        if (wake_.try_acquire_for(timeout)) wakeAsked_.store(false, std::memory_order_release);
    }
    // Decoder: waits for wake() alone.
    void waitForWork()
    {
        wake_.acquire();
        wakeAsked_.store(false, std::memory_order_release);
    }

private:
    struct Progress {
        std::atomic<long long> decoded {0};
        std::atomic<long long> reached {0};
    };
    const std::array<long long, fragmentCount + 1> lengths_;
    std::array<Progress, fragmentCount + 1> progress_ {};
    std::atomic<long long> starved_ {0};
    std::atomic<bool> wakeAsked_ {false};
    std::counting_semaphore<> wake_ {0};
};

} // namespace trivelo::sound
