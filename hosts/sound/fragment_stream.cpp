#include "hosts/sound/fragment_stream.hpp"

#include "hosts/sound/tick_clock.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace trivelo::sound {

namespace {

std::size_t pageSize()
{
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

std::size_t roundUpToPage(std::size_t bytes)
{
    return (bytes + pageSize() - 1) / pageSize() * pageSize();
}

constexpr std::size_t frameBytes = channels * sizeof(std::int16_t);

} // namespace

FragmentStream::FragmentStream() : madeAt_(steadyNowMicros())
{
    std::array<long long, fragmentCount + 1> lengths {};
    for (int n = 1; n <= fragmentCount; ++n) {
        Fragment& f = fragments_[n];
        f.bytes = assets::vorbis::find("fragm" + std::to_string(n) + ".ogg");
        // The thread opens the decoders, one at a time: the main thread only reads the lengths.
        f.length = VorbisDecoder::lengthOf(f.bytes);
        if (f.length == 0) continue;
        // Reserved, not taken: a page counts against the game only once a frame is decoded
        // into it, and it is given back with release().
        f.mappedBytes = roundUpToPage(static_cast<std::size_t>(f.length) * frameBytes);
        void* at = mmap(nullptr, f.mappedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (at == MAP_FAILED) {
            f.mappedBytes = 0;
            continue;
        }
        f.frames = static_cast<std::int16_t*>(at);
        lengths[n] = f.length;
        recordings_[n] = {f.frames, static_cast<std::size_t>(lengths[n]) * channels};
    }
    feed_ = std::make_unique<DecodeFeed>(lengths);
    recordings_.feed = feed_.get();
    thread_ = std::thread(&FragmentStream::run, this);
}

FragmentStream::~FragmentStream()
{
    stopping_.store(true);
    feed_->wake();
    thread_.join();
    for (Fragment& f : fragments_)
        if (f.frames) munmap(f.frames, f.mappedBytes);
}

void FragmentStream::run()
{
    decodeHeads();
    while (!stopping_.load()) {
        const long long now = steadyNowMicros();
        bool anyResident = false;
        for (int n = 1; n <= fragmentCount; ++n) {
            if (!fragments_[n].frames) continue;
            const long long reached = feed_->takeReached(n);
            if (reached > 0) fragments_[n].lastUsed = now;
            if (reached > 0 && reached + DecodeFeed::lowWaterFrames > feed_->decoded(n))
                decodeUpTo(n, reached + aheadFrames);
            else if (reached == 0 && resident(n) && now - fragments_[n].lastUsed >= releaseMicros)
                release(n);
            anyResident = anyResident || resident(n);
        }
        // Only a fragment held past its head needs a look unasked, to give it back.
        if (anyResident)
            feed_->waitForWork(std::chrono::microseconds(releaseMicros));
        else
            feed_->waitForWork();
    }
}

void FragmentStream::decodeHeads()
{
    for (int n = 1; n <= fragmentCount; ++n) {
        if (!fragments_[n].frames) continue;
        decodeUpTo(n, headFrames);
        if (!resident(n)) fragments_[n].decoder.reset();
    }
    headsMicros_.store(std::max(1LL, steadyNowMicros() - madeAt_), std::memory_order_release);
}

void FragmentStream::decodeUpTo(int n, long long to)
{
    Fragment& f = fragments_[n];
    const long long from = feed_->decoded(n);
    to = std::min(to, f.length);
    if (to <= from) return;
    if (!f.decoder) f.decoder = std::make_unique<VorbisDecoder>(f.bytes);
    if (!f.decoder->seek(from)) return;
    // Published a piece at a time, so that a voice close behind can go on at once.
    constexpr long long piece = 8192;
    for (long long at = from; at < to;) {
        const long long got = f.decoder->read(f.frames + at * channels, std::min(piece, to - at));
        if (got == 0) return;
        at += got;
        feed_->publish(n, at);
    }
}

bool FragmentStream::resident(int n) const
{
    return feed_->decoded(n) > std::min(headFrames, feed_->length(n));
}

void FragmentStream::release(int n)
{
    Fragment& f = fragments_[n];
    // The head stays; so does the page it ends in.
    const long long head = std::min(headFrames, f.length);
    feed_->publish(n, head);
    f.decoder.reset();
    const std::size_t keep = roundUpToPage(static_cast<std::size_t>(head) * frameBytes);
    if (keep < f.mappedBytes) madvise(reinterpret_cast<char*>(f.frames) + keep, f.mappedBytes - keep, MADV_DONTNEED);
}

Recordings streamedRecordings()
{
    static const FragmentStream* stream = new FragmentStream;
    return stream->recordings();
}

} // namespace trivelo::sound
