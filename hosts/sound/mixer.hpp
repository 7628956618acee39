// Mixer: the fragments' voices summed into one stereo stream, sample-exact.
//
// Every request carries an absolute position on the output stream (a frame count from the
// start), so a voice begins on exactly the frame it was scheduled for, whatever the size
// and timing of the blocks the audio thread asks for. The main thread sends requests, the
// audio thread mixes; they share only a lock-free queue and a few atomics. Nothing in
// mix() allocates or waits.
//
// A request that arrives after its position has been mixed is late: the voice still lines
// up with the frame it was meant for (it begins part-way through its recording), so that
// a chain stays on its grid; the late requests are counted.
#pragma once

#include "app/motifs.hpp"
#include "hosts/shared/sound_format.hpp"
#include "hosts/sound/decode_feed.hpp"
#include "hosts/sound/spsc_queue.hpp"
#include "hosts/shared/voices.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

namespace trivelo::sound {

// Interleaved stereo s16 frames of each fragment, fragment N at index N; index 0 unused.
// With a feed, the frames are decoded while they play, and only those it has are mixed.
struct Recordings {
    std::array<std::span<const std::int16_t>, fragmentCount + 1> frames {};
    DecodeFeed* feed = nullptr;

    std::span<const std::int16_t>& operator[](int n) { return frames[n]; }
    const std::span<const std::int16_t>& operator[](int n) const { return frames[n]; }
};

class Mixer {
public:
    // Voices that can ring at once; a start beyond that takes the place of the oldest.
    static constexpr int maxVoices = sound::maxVoices;
    // The largest block mix() works on in one go; larger requests are split.
    static constexpr int blockFrames = 1024;

    explicit Mixer(const Recordings& recordings);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Main thread. False when the request queue is full and the request is dropped.
    bool startFragment(int fragment, long long position);
    // A voice begun at `position` before the device changed picks up where it is, in
    // step; it is neither late nor news (Begun::resumed).
    bool resumeFragment(int fragment, long long position);
    bool stopAll(long long position);
    // Volume and balance as appliedVolume() takes them; at the centre both sides are at full.
    bool setVolume(double volume, double balance, long long position);

    // The end of the block the audio thread is mixing or has last mixed: the first frame a
    // request can still reach in time.
    long long committed() const { return committed_.load(std::memory_order_acquire); }

    // Audio thread: the next `frames` frames of the stream, interleaved stereo.
    // `clockMicros`, if given, is the time of the block's first frame on some clock of the
    // caller's; it only dates the voices begun (below).
    void mix(std::int16_t* out, int frames, long long clockMicros = 0);

    // A voice that has begun: the frame it was scheduled for, the first frame it sounded
    // on (later only if its request came late), and when that frame was mixed.
    struct Begun {
        int fragment = 0;
        long long position = 0, firstSounded = 0, micros = 0;
        bool resumed = false;
    };
    // Main thread, for reports: the voices begun since the last call, oldest first; when
    // nobody reads them the oldest are dropped.
    bool takeBegun(Begun& b) { return begun_.pop(b); }

    // Only while no audio thread runs: forget every voice and request, go on from `position`.
    void reset(long long position);

    // The frames a stream may have mixed again (rewind()): the most it keeps queued where a
    // new sound can still be written over it.
    static constexpr long long rewindFrames = DecodeFeed::rewindFrames;
    // Audio thread, or one that holds it off. Goes back to `earliest` (no further back than
    // rewindFrames or than it has kept, and never forward) to mix the frames from there
    // again, with the requests that reach them; returns the frame it now stands at. Mixed again, the frames are what they were until a new request changes them: the
    // voices, fades and glides go on from where they were at that block, and the requests
    // applied since apply again on the frames they applied on. A stream that keeps a queue
    // thus lets a press in ahead of it, over silence or music alike.
    long long rewind(long long earliest);

    // Figures for reports; any thread.
    long long lateRequests() const { return late_.load(std::memory_order_relaxed); }
    long long droppedRequests() const { return dropped_.load(std::memory_order_relaxed); }
    long long clippedSamples() const { return clipped_.load(std::memory_order_relaxed); }
    int ringingVoices() const { return ringing_.load(std::memory_order_relaxed); }

private:
    struct Request {
        enum Kind : std::uint8_t { start, resume, stop, volume } kind = start;
        int fragment = 0;
        long long position = 0;
        float left = 1, right = 1;
    };
    // A request with the frame it is due on (while pending) or was applied on (once applied).
    struct Scheduled {
        Request request;
        long long at = 0;
        bool replayed = false; // applying again after a rewind: reported once already
    };
    struct Voice {
        const std::int16_t* frames = nullptr;
        int fragment = 0;
        long long length = 0;  // in frames
        long long begin = 0;   // stream position of the recording's first frame
        float gain = 0;        // 1 while it rings, falling to 0 during a fade
        float fadeStep = 0;    // per frame; 0 while not fading
        long long order = 0;   // starting order, to find the oldest
        bool active = false;
    };

    // Everything mixing changes, kept at the start of each recent block for rewind().
    struct State {
        std::array<Voice, maxVoices> voices {};
        long long started = 0;  // voices started, to order them
        long long cursor = 0;   // stream position of the next frame to mix
        long long applied = 0;  // requests applied, to find those applied since
        float gainL = 1, gainR = 1; // master gain, gliding towards the target
        float stepL = 0, stepR = 0;
        int rampLeft = 0;
        float targetL = 1, targetR = 1;
    };
    // Enough for rewindFrames in the smallest blocks a device asks for.
    static constexpr int keptBlocks = 16;
    static constexpr int appliedKept = 256;

    bool send(const Request& r);
    void takeRequests();
    void schedule(const Scheduled& s);
    void apply(const Scheduled& s);
    void applyDue(long long position);
    void publishRinging();
    void startVoice(int fragment, long long position, bool resumed, bool report);
    void mixSpan(int from, int to);
    void gainSpan(int from, int to);
    void keepState();
    // The k-th oldest state kept.
    State& kept(int k) { return kept_[static_cast<std::size_t>((keptEnd_ - keptCount_ + k) % keptBlocks)]; }

    Recordings recordings_;
    SpscQueue<Request, 256> queue_;

    // Audio thread only (or one that holds it off).
    std::array<Scheduled, 256> pending_ {}; // taken, not yet due; kept in order of `at`
    int pendingCount_ = 0;
    State s_;
    std::array<State, keptBlocks> kept_ {}; // the states at the last blocks' starts, a ring
    long long keptEnd_ = 0;                // states kept so far
    int keptCount_ = 0;                    // of them still in the ring
    std::array<Scheduled, appliedKept> applied_ {}; // request number n at n % appliedKept
    std::array<float, blockFrames * channels> sum_ {};
    std::array<std::int16_t, blockFrames * channels> skipped_ {}; // mixed on the way in rewind()
    long long blockStart_ = 0, blockMicros_ = 0;
    SpscQueue<Begun, 64> begun_;

    std::atomic<long long> committed_ {0};
    std::atomic<long long> late_ {0}, dropped_ {0}, clipped_ {0};
    std::atomic<int> ringing_ {0};
};

} // namespace trivelo::sound
