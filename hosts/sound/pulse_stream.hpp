// PulseStream: the game's playback stream on a PulseAudio server, through libpulse itself
// rather than SDL's driver, for the two things SDL 2.26 cannot ask for: the server's buffer
// and the stream's underruns.
//
// SDL's stream asks the server for one block of latency in all, which the server splits
// between the sink's buffer and the stream's, so a refill that comes a little late on a
// loaded machine finds the stream dry. This one keeps eight 256-frame blocks queued for a
// sink that holds one of its own, and tops the queue up a block at a time: a refill may
// come some 37 ms late before the sink runs dry. Under a full load it is mostly the
// server's requests for blocks that come late, its own threads held off the processor
// (our thread was seen asleep, the next request 15-20 ms away), so only a longer queue
// helps: with a busy thread on every core beside the machine's work, three blocks ran
// dry about fourteen times as often as four; with three on every core, four ran dry twice
// in five minutes where eight and twelve never did. Smaller blocks with more of them
// queued wake the thread twice as often for no fewer underruns. Each time the stream does
// run dry the server says so, and underruns() counts it.
//
// A new sound queued behind all that would wait some 40 ms at the server, against 8 behind
// SDL's stream; a press instead writes its sound over what is queued there, all but the
// frames nearest the sink (rewritableFrames()), and the queue stays as long. The queue's
// length thus costs a press nothing; what it does cost is that the ticks, which run as the
// blocks are mixed, show on screen that much before they are heard.
//
// The blocks are mixed on libpulse's own thread, by `fill`, as SDL's callback would be.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace trivelo::sound {

class PulseStream {
public:
    using Fill = void (*)(void* user, std::uint8_t* stream, int bytes);

    // Frames of a block (the sink's own buffer too), and the frames queued at the server.
    static constexpr int blockFrames = 256;
    static constexpr int queuedFrames = 8 * blockFrames;

    // Connects without waiting: the connection goes on, on libpulse's thread, until ready()
    // or failed(); null when it cannot even begin (no server at any address, most often).
    // Never waited on: a server that accepts before it answers (one starting up, a hung
    // one, a stale socket another process holds) would hold the waiting thread until
    // libpulse gives up, half a minute later. Nothing is mixed until start().
    static std::unique_ptr<PulseStream> connect(Fill fill, void* user);
    bool ready() const { return ready_.load(std::memory_order_acquire); }
    // Why it failed, once failed().
    const char* problem() const;
    void start();
    // Holds the mixing off, as SDL_LockAudioDevice does for SDL's devices: no block is
    // mixed between the two.
    void lock();
    void unlock();
    // With lock() held. The last frames written that may still be written again before
    // the server plays them: what it holds of ours less the frames it may take before a
    // rewrite reaches it (rewriteGuardFrames); 0 before start().
    int rewritableFrames() const;
    // Puts `frames` frames (interleaved, s16) in the place of the last that many written,
    // at most rewritableFrames().
    void rewrite(const std::int16_t* frames, int count);
    // Two blocks: the one the sink may take before the server sends for the next (the
    // server counts a block as ours until then), and one more for the rewrite's way to it.
    // Should one come later (the server's threads held off), it has the sink take the
    // frames again, as far as the sink still holds them.
    static constexpr int rewriteGuardFrames = 2 * blockFrames;
    // Stops the stream; a block being mixed is finished first, and none follows.
    ~PulseStream();
    PulseStream(const PulseStream&) = delete;
    PulseStream& operator=(const PulseStream&) = delete;

    // The server or the stream has gone (a server killed, the sink's module unloaded).
    bool failed() const { return failed_.load(std::memory_order_acquire); }
    long long underruns() const { return underruns_.load(std::memory_order_relaxed); }
    // The kernel's number of the thread that mixes, for raising its priority.
    long long threadId() const { return threadId_.load(std::memory_order_acquire); }

private:
    PulseStream(Fill fill, void* user) : fill_(fill), user_(user) {}
    bool begin();
    // On the loop's thread, once the server has answered.
    void connectStream();
    void fail(const char* problem);
    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onWrite(pa_stream* stream, std::size_t bytes, void* self);
    static void onUnderflow(pa_stream* stream, void* self);

    Fill fill_;
    void* user_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    // Under the loop's lock, as every callback runs.
    bool started_ = false;
    // Why it failed; written before failed_.
    const char* problem_ = "cannot start libpulse's thread";
    std::atomic<bool> ready_ {false}, failed_ {false};
    std::atomic<long long> underruns_ {0};
    std::atomic<long long> threadId_ {0};
};

// Underruns of every PulseStream of the process so far, for the game's measuring probe.
long long pulseUnderrunsSoFar();

} // namespace trivelo::sound
