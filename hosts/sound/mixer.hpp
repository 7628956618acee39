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
#include "hosts/sound/spsc_queue.hpp"
#include "hosts/shared/voices.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

namespace trivelo::sound {

class DecodeFeed;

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

    // Audio thread, or one that holds it off. Every frame mixed from quietFrom() on was
    // silence, with no voice in it: frames that may be mixed again with what is asked for
    // now (a stream that keeps a queue of them lets a new sound in ahead of it).
    long long quietFrom() const { return quietFrom_; }
    // Goes back to `position` (from quietFrom() up to what has been mixed) to mix again
    // from there, with the requests that reach it; false, and nothing changes, elsewhere.
    // What was due in those frames has already been applied: the volume that sets there is
    // the latest one (in silence a change takes effect at once anyway).
    bool rewind(long long position);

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

    bool send(const Request& r);
    void takeRequests();
    void apply(const Request& r);
    void applyDue(long long position);
    void publishRinging();
    void startVoice(int fragment, long long position, bool resumed);
    void mixSpan(int from, int to);

    Recordings recordings_;
    SpscQueue<Request, 256> queue_;

    // Audio thread only.
    std::array<Request, 256> pending_ {}; // taken, not yet due; kept in position order
    int pendingCount_ = 0;
    std::array<Voice, maxVoices> voices_ {};
    long long started_ = 0;
    long long cursor_ = 0;                 // stream position of the next frame to mix
    long long quietFrom_ = 0;
    bool startedInBlock_ = false;
    float gainL_ = 1, gainR_ = 1;          // master gain, gliding towards the target
    float stepL_ = 0, stepR_ = 0;
    int rampLeft_ = 0;
    float targetL_ = 1, targetR_ = 1;
    std::array<float, blockFrames * channels> sum_ {};
    long long blockStart_ = 0, blockMicros_ = 0;
    SpscQueue<Begun, 64> begun_;

    std::atomic<long long> committed_ {0};
    std::atomic<long long> late_ {0}, dropped_ {0}, clipped_ {0};
    std::atomic<int> ringing_ {0};
};

} // namespace trivelo::sound
