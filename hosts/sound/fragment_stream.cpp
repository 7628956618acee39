#include "hosts/sound/fragment_stream.hpp"

#include "hosts/sound/tick_clock.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace trivelo::sound {

namespace {

constexpr std::size_t frameBytes = channels * sizeof(std::int16_t);
constexpr std::size_t chunkBytes = DecodeFeed::chunkFrames * frameBytes;

} // namespace

FragmentStream::FragmentStream() : madeAt_(steadyNowMicros()), pageSize_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)))
{
    std::array<long long, fragmentCount + 1> lengths {};
    for (int n = 1; n <= fragmentCount; ++n) {
        Fragment& f = fragments_[n];
        f.bytes = assets::vorbis::find("fragm" + std::to_string(n) + ".ogg");
        // The thread opens the decoders, one at a time: the main thread only reads the lengths.
        f.length = VorbisDecoder::lengthOf(f.bytes);
        if (f.length == 0) continue;
        // Reserved, not taken: a page counts against the game only once a frame is decoded
        // into it, and it is given back with giveBack().
        f.mappedBytes = (static_cast<std::size_t>(f.length) * frameBytes + chunkBytes - 1) / chunkBytes * chunkBytes;
        void* at = mmap(nullptr, f.mappedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (at == MAP_FAILED) continue;
        f.frames = static_cast<std::int16_t*>(at);
        f.chunks = (f.length + DecodeFeed::chunkFrames - 1) / DecodeFeed::chunkFrames;
        f.lastTouched.assign(static_cast<std::size_t>(f.chunks), -1);
        f.decodedAt.assign(static_cast<std::size_t>(f.chunks), 0);
        lengths[n] = f.length;
        recordings_[n] = {f.frames, static_cast<std::size_t>(f.length) * channels};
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
        look();
        bool holding = false;
        for (const Fragment& f : fragments_) holding = holding || f.heldChunks > 0;
        if (holding)
            feed_->waitForWork(std::chrono::microseconds(lookMicros));
        else
            feed_->waitForWork();
    }
}

void FragmentStream::decodeHeads()
{
    for (int n = 1; n <= fragmentCount; ++n) {
        Fragment& f = fragments_[n];
        if (!f.frames) continue;
        for (long long c = 0; c < std::min(headChunks, f.chunks); ++c) decodeChunk(n, c);
        if (f.heldChunks == 0) f.decoder.reset();
    }
    headsMicros_.store(std::max(1LL, steadyNowMicros() - madeAt_), std::memory_order_release);
}

void FragmentStream::look()
{
    const long long now = feed_->position();
    constexpr long long aheadChunks = (aheadFrames + DecodeFeed::chunkFrames - 1) / DecodeFeed::chunkFrames;
    for (int n = 1; n <= fragmentCount; ++n) {
        Fragment& f = fragments_[n];
        if (!f.frames) continue;
        // Chunks a voice is in, and the chunks it plays next, decoded first...
        std::vector<bool>& needed = f.needed;
        needed.assign(static_cast<std::size_t>(f.chunks), false);
        for (long long c = 0; c < f.chunks; ++c) {
            if (!feed_->takeTouched(n, c)) continue;
            f.lastTouched[c] = now;
            for (long long k = c; k < std::min(f.chunks, c + aheadChunks + 1); ++k) needed[k] = true;
        }
        for (long long c = 0; c < f.chunks; ++c)
            if (needed[c] && !feed_->ready(n, c)) decodeChunk(n, c);
        // ...then what the voices have left behind, or never came to.
        for (long long c = headChunks; c < f.chunks; ++c) {
            if (needed[c] || !feed_->ready(n, c)) continue;
            const bool left = f.lastTouched[c] >= 0 ? now - f.lastTouched[c] >= releaseFrames : now - f.decodedAt[c] >= staleFrames;
            if (left) giveBack(n, c);
        }
        if (f.heldChunks == 0) f.decoder.reset();
    }
}

void FragmentStream::decodeChunk(int n, long long c)
{
    Fragment& f = fragments_[n];
    const long long from = c * DecodeFeed::chunkFrames;
    const long long frames = std::min(DecodeFeed::chunkFrames, f.length - from);
    if (!f.decoder) f.decoder = std::make_unique<VorbisDecoder>(f.bytes);
    if (!f.decoder->seek(from) || f.decoder->read(f.frames + from * channels, frames) != frames) return;
    f.lastTouched[c] = -1;
    f.decodedAt[c] = feed_->position();
    feed_->markReady(n, c);
    if (c >= headChunks) ++f.heldChunks;
}

void FragmentStream::giveBack(int n, long long c)
{
    Fragment& f = fragments_[n];
    if (!feed_->giveBack(n, c)) return;
    --f.heldChunks;
    // A chunk is whole pages where the pages are no larger; on a system with larger pages the
    // frames stay, and only count as not decoded.
    if (chunkBytes % pageSize_ == 0) madvise(reinterpret_cast<char*>(f.frames) + c * chunkBytes, chunkBytes, MADV_DONTNEED);
}

Recordings streamedRecordings()
{
    static const FragmentStream* stream = new FragmentStream;
    return stream->recordings();
}

} // namespace trivelo::sound
