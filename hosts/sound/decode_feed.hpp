// DecodeFeed: what the audio thread and a decoder that fills the fragments in while they
// play (fragment_stream.hpp) tell each other. Each fragment's frames lie at fixed addresses
// from its start, in chunks of chunkFrames; a chunk may be read only while it is marked
// ready. The audio thread mixes the ready frames, notes where on the stream its voices were
// last in each chunk (so the decoder knows what to decode next and what it may give back),
// wakes the decoder
// when a voice comes within lowWaterFrames of a chunk that is not ready, and says how far
// the stream has come: the decoder's clock, which stands still while nothing is mixed
// (the process stopped, a device that takes no sound). It only touches atomics here: it
// never waits and never allocates.
#pragma once

#include "app/motifs.hpp"
#include "hosts/shared/sound_format.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <semaphore>
#include <vector>

namespace trivelo::sound {

class DecodeFeed {
public:
    // 16 kB: whole pages, to be given back one chunk at a time.
    static constexpr long long chunkFrames = 4096;
    // A voice this close to a chunk that is not ready wakes the decoder.
    static constexpr long long lowWaterFrames = sampleRate / 2;
    // How far back the audio thread may go to mix frames again (Mixer::rewind()): a voice
    // may return that far into a chunk it had left, so the decoder keeps every chunk for
    // longer than this after a voice was last in it.
    static constexpr long long rewindFrames = sampleRate / 20;

    // Each fragment's length in frames, fragment N at index N.
    explicit DecodeFeed(const std::array<long long, fragmentCount + 1>& lengths) : lengths_(lengths)
    {
        for (int n = 0; n <= fragmentCount; ++n) {
            const std::size_t chunks = static_cast<std::size_t>(chunksOf(n));
            fragments_[n].ready = std::vector<std::atomic<bool>>(chunks);
            fragments_[n].touchedAt = std::vector<std::atomic<long long>>(chunks);
            for (std::atomic<long long>& t : fragments_[n].touchedAt) t.store(-1);
        }
    }
    DecodeFeed(const DecodeFeed&) = delete;
    DecodeFeed& operator=(const DecodeFeed&) = delete;

    // Audio thread. While a fragment's first chunk is not ready (the first moments of the
    // run), its voices wait and sound from their start once it is.
    bool held(int fragment) const { return !ready(fragment, 0); }
    // Audio thread: a voice is about to mix frames [first, first + count) of `fragment`.
    // Returns how many of them, from `first` on, are ready; the others are silent and
    // counted as starved. The voice keeps its place on the stream either way.
    long long mixable(int fragment, long long first, long long count)
    {
        if (count <= 0) return count;
        Fragment& f = fragments_[fragment];
        const long long end = first + count;
        const long long now = position();
        long long n = 0;
        for (long long c = first / chunkFrames; c * chunkFrames < end; ++c) {
            // Noted before it is looked at; the decoder clears a chunk before it looks at the
            // note (giveBack()): one of the two sees the other.
            f.touchedAt[index(c)].store(now);
            if (!f.ready[index(c)].load()) break;
            n = std::min(end, (c + 1) * chunkFrames) - first;
        }
        const long long coming = std::min(end + lowWaterFrames, lengths_[fragment]) - 1;
        if (!ready(fragment, coming / chunkFrames)) wake();
        if (n < count) starved_.fetch_add(count - n, std::memory_order_relaxed);
        return n;
    }
    // Audio thread: every frame before `position` has been mixed. Frames mixed again after a
    // rewind leave the clock where it was: it never goes back.
    void mixedUpTo(long long position)
    {
        if (position > position_.load(std::memory_order_relaxed)) position_.store(position, std::memory_order_relaxed);
    }

    // Decoder side (and figures).
    long long length(int fragment) const { return lengths_[fragment]; }
    long long chunksOf(int fragment) const { return (lengths_[fragment] + chunkFrames - 1) / chunkFrames; }
    bool ready(int fragment, long long chunk) const { return fragments_[fragment].ready[index(chunk)].load(); }
    // The chunk's frames are written and may be read.
    void markReady(int fragment, long long chunk) { fragments_[fragment].ready[index(chunk)].store(true); }
    // Where the stream was when a voice was last in the chunk; -1: never.
    long long touchedAt(int fragment, long long chunk) const { return fragments_[fragment].touchedAt[index(chunk)].load(); }
    // The chunk is no longer to be read, unless a voice has been in it since touchedAt()
    // gave `seen`: then it stays ready and this returns false.
    bool giveBack(int fragment, long long chunk, long long seen)
    {
        Fragment& f = fragments_[fragment];
        f.ready[index(chunk)].store(false);
        if (f.touchedAt[index(chunk)].load() == seen) return true;
        f.ready[index(chunk)].store(true);
        return false;
    }
    long long position() const { return position_.load(std::memory_order_relaxed); }
    // Frames mixed as silence because they were not decoded in time.
    long long starvedFrames() const { return starved_.load(std::memory_order_relaxed); }

    // Any thread: the decoder looks again.
    void wake()
    {
        if (!wakeAsked_.exchange(true, std::memory_order_acq_rel)) wake_.release();
    }
    // Decoder: waits for wake() or for `timeout`; what was asked for is then in the notes.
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
    static std::size_t index(long long i) { return static_cast<std::size_t>(i); }

    struct Fragment {
        std::vector<std::atomic<bool>> ready;
        std::vector<std::atomic<long long>> touchedAt;
    };
    const std::array<long long, fragmentCount + 1> lengths_;
    std::array<Fragment, fragmentCount + 1> fragments_ {};
    std::atomic<long long> position_ {0};
    std::atomic<long long> starved_ {0};
    std::atomic<bool> wakeAsked_ {false};
    std::counting_semaphore<> wake_ {0};
};

} // namespace trivelo::sound
