#include "hosts/sound/pulse_stream.hpp"

#include "hosts/shared/sound_format.hpp"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <unistd.h>

namespace trivelo::sound {

namespace {

constexpr std::size_t bytesPerFrame = channels * sizeof(std::int16_t);
std::atomic<long long> allUnderruns {0};

// Bytes for a count of frames, as libpulse's buffer sizes are given.
constexpr std::uint32_t bytesOf(int frames)
{
    return static_cast<std::uint32_t>(frames * bytesPerFrame);
}

} // namespace

long long pulseUnderrunsSoFar()
{
    return allUnderruns.load(std::memory_order_relaxed);
}

std::unique_ptr<PulseStream> PulseStream::connect(Fill fill, void* user)
{
    std::unique_ptr<PulseStream> stream(new PulseStream(fill, user));
    if (!stream->begin()) return nullptr;
    return stream;
}

bool PulseStream::begin()
{
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) return false;
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "trivelo");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "org.example.trivelo");
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "game");
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "trivelo", properties);
    pa_proplist_free(properties);
    if (!context_) return false;
    pa_context_set_state_callback(context_, &PulseStream::onContextState, this);
    problem_ = "no PulseAudio server answers";
    // No server started on our behalf: one that is not running is no sound device, and
    // the caller looks again later.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
    problem_ = "cannot start libpulse's thread";
    if (pa_threaded_mainloop_start(loop_) < 0) return false;
    return true;
}

void PulseStream::connectStream()
{
    const pa_sample_spec format {PA_SAMPLE_S16NE, static_cast<std::uint32_t>(sampleRate), static_cast<std::uint8_t>(channels)};
    stream_ = pa_stream_new(context_, "trivelo", &format, nullptr);
    if (!stream_) return fail("the PulseAudio server refused the stream");
    pa_stream_set_state_callback(stream_, &PulseStream::onStreamState, this);
    pa_stream_set_write_callback(stream_, &PulseStream::onWrite, this);
    pa_stream_set_underflow_callback(stream_, &PulseStream::onUnderflow, this);
    // Early requests: the sink keeps a block of its own and takes the next from our
    // queue as soon as one has played, so the server asks for a block at a time and
    // the whole queue stands between a late refill and silence. (Adjusting the
    // latency instead splits the queue with the sink, which then takes larger bites
    // at longer intervals and runs our stream dry more often under load, however
    // long the queue.) The stream starts with the first block in.
    pa_buffer_attr attr {};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = bytesOf(queuedFrames);
    attr.prebuf = bytesOf(blockFrames);
    attr.minreq = bytesOf(blockFrames);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    if (pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_EARLY_REQUESTS, nullptr, nullptr) < 0)
        fail("the PulseAudio server refused the stream");
}

const char* PulseStream::problem() const
{
    // Under the lock: libpulse's thread may fail the stream a second time, and say why.
    pa_threaded_mainloop_lock(loop_);
    const char* problem = problem_;
    pa_threaded_mainloop_unlock(loop_);
    return problem;
}

void PulseStream::fail(const char* problem)
{
    problem_ = problem;
    failed_.store(true, std::memory_order_release);
}

void PulseStream::lock()
{
    pa_threaded_mainloop_lock(loop_);
}

void PulseStream::unlock()
{
    pa_threaded_mainloop_unlock(loop_);
}

int PulseStream::rewritableFrames() const
{
    if (!started_) return 0;
    const std::size_t writable = pa_stream_writable_size(stream_);
    if (writable == static_cast<std::size_t>(-1)) return 0;
    // What the server holds of ours as far as its requests tell: the queue it keeps, less
    // what it has asked for and not yet had.
    const long long held = queuedFrames - static_cast<long long>(writable / bytesPerFrame);
    return static_cast<int>(std::max(0LL, held - rewriteGuardFrames));
}

void PulseStream::rewrite(const std::int16_t* frames, int count)
{
    const std::size_t bytes = static_cast<std::size_t>(count) * bytesPerFrame;
    // Back from the end written, and the same length on: the queue's end stays where it
    // was, and so does the server's count of what it has of ours.
    pa_stream_write(stream_, frames, bytes, nullptr, -static_cast<std::int64_t>(bytes), PA_SEEK_RELATIVE);
}

void PulseStream::start()
{
    // The server asked for its first blocks while the stream connected: they come now.
    pa_threaded_mainloop_lock(loop_);
    started_ = true;
    onWrite(stream_, pa_stream_writable_size(stream_), this);
    pa_threaded_mainloop_unlock(loop_);
}

PulseStream::~PulseStream()
{
    if (loop_) {
        // Under the loop's lock no callback runs; once the loop has stopped, none will.
        pa_threaded_mainloop_lock(loop_);
        if (stream_) {
            pa_stream_set_write_callback(stream_, nullptr, nullptr);
            pa_stream_disconnect(stream_);
        }
        if (context_) pa_context_disconnect(context_);
        pa_threaded_mainloop_unlock(loop_);
        pa_threaded_mainloop_stop(loop_);
    }
    if (stream_) pa_stream_unref(stream_);
    if (context_) pa_context_unref(context_);
    if (loop_) pa_threaded_mainloop_free(loop_);
}

void PulseStream::onContextState(pa_context* context, void* user)
{
    auto* self = static_cast<PulseStream*>(user);
    // The connection's changes come on the loop's thread (the first may come on ours, from
    // pa_context_connect), before the stream exists.
    if (self->threadId_.load(std::memory_order_relaxed) == 0 && pa_threaded_mainloop_in_thread(self->loop_))
        self->threadId_.store(gettid(), std::memory_order_release);
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY && !self->stream_)
        self->connectStream();
    else if (!PA_CONTEXT_IS_GOOD(state))
        self->fail(self->stream_ ? "the PulseAudio server has gone" : "no PulseAudio server answers");
    pa_threaded_mainloop_signal(self->loop_, 0);
}

void PulseStream::onStreamState(pa_stream* stream, void* user)
{
    auto* self = static_cast<PulseStream*>(user);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY)
        self->ready_.store(true, std::memory_order_release);
    else if (!PA_STREAM_IS_GOOD(state))
        self->fail("the PulseAudio server refused the stream");
    pa_threaded_mainloop_signal(self->loop_, 0);
}

void PulseStream::onWrite(pa_stream* stream, std::size_t bytes, void* user)
{
    auto* self = static_cast<PulseStream*>(user);
    if (!self->started_ || bytes == static_cast<std::size_t>(-1)) return;
    constexpr std::size_t block = bytesOf(blockFrames);
    // Whole blocks only: what is left over the server asks for again with its next request.
    while (bytes >= block) {
        void* data = nullptr;
        std::size_t n = block;
        if (pa_stream_begin_write(stream, &data, &n) < 0 || !data) return;
        n = std::min(n, block) / bytesPerFrame * bytesPerFrame;
        if (n == 0) {
            pa_stream_cancel_write(stream);
            return;
        }
        self->fill_(self->user_, static_cast<std::uint8_t*>(data), static_cast<int>(n));
        if (pa_stream_write(stream, data, n, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
        bytes -= n;
    }
}

void PulseStream::onUnderflow(pa_stream*, void* user)
{
    static_cast<PulseStream*>(user)->underruns_.fetch_add(1, std::memory_order_relaxed);
    allUnderruns.fetch_add(1, std::memory_order_relaxed);
}

} // namespace trivelo::sound
