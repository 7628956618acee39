#include "hosts/sound/fragment_stream.hpp"

#include "hosts/posix/read_only_pages.hpp"
#include "hosts/shared/tick_clock.hpp"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace trivelo::sound {

namespace {

constexpr std::size_t frameBytes = channels * sizeof(std::int16_t);
constexpr std::size_t chunkBytes = DecodeFeed::chunkFrames * frameBytes;

} // namespace

FragmentStream::FragmentStream() : madeAt_(steadyNowMicros()), pageSize_(pageSize())
{
    std::array<long long, fragmentCount + 1> lengths {};
    for (int n = 1; n <= fragmentCount; ++n) {
        Fragment& f = fragments_[n];
        f.bytes = assets::vorbis::find("fragm" + std::to_string(n) + ".ogg");
        // The thread opens the decoders, one at a time: the main thread only reads the lengths.
        f.length = VorbisDecoder::lengthOf(f.bytes);
        if (f.length == 0) continue;
        // Reserved, not taken: a page counts against the game only once a frame is decoded
        // into it, and it is given back once no voice needs it (look()).
        f.mappedBytes = (static_cast<std::size_t>(f.length) * frameBytes + chunkBytes - 1) / chunkBytes * chunkBytes;
        void* at = mmap(nullptr, f.mappedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (at == MAP_FAILED) continue;
        f.frames = static_cast<std::int16_t*>(at);
        f.chunks = (f.length + DecodeFeed::chunkFrames - 1) / DecodeFeed::chunkFrames;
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
        if (f.heldChunks == 0) closeDecoder(f);
        forgetEncodedPages();
    }
    forgetFreedHeap();
    headsMicros_.store(std::max(1LL, steadyNowMicros() - madeAt_), std::memory_order_release);
}

void FragmentStream::look()
{
    const long long now = feed_->position();
    constexpr long long aheadChunks = (aheadFrames + DecodeFeed::chunkFrames - 1) / DecodeFeed::chunkFrames;
    for (int n = 1; n <= fragmentCount; ++n) {
        Fragment& f = fragments_[n];
        if (!f.frames) continue;
        // The chunk each voice is in (the last of those it has been in since the last look),
        // and the chunks it plays next, decoded first...
        std::vector<bool>& needed = f.needed;
        needed.assign(static_cast<std::size_t>(f.chunks), false);
        for (long long c = 0; c < f.chunks; ++c) {
            const auto recent = [&](long long k) { return k < f.chunks && feed_->touchedAt(n, k) >= lastLook_; };
            if (!recent(c) || recent(c + 1)) continue;
            for (long long k = c; k < std::min(f.chunks, c + aheadChunks + 1); ++k) needed[k] = true;
        }
        for (long long c = 0; c < f.chunks; ++c)
            if (needed[c] && !feed_->ready(n, c)) decodeChunk(n, c);
        // One fragment's reads at a time: a decoder's seek reads pages all over its
        // encoding, and each read maps the pages around it too.
        forgetEncodedPages();
        // ...then what the voices have left behind, or never came to; all of it once no
        // voice has been in the fragment for releaseFrames (they were stopped, or rang out).
        long long lastTouched = -1;
        for (long long c = 0; c < f.chunks; ++c) lastTouched = std::max(lastTouched, feed_->touchedAt(n, c));
        const bool idle = now - lastTouched >= releaseFrames;
        for (long long c = headChunks; c < f.chunks; ++c) {
            if (!feed_->ready(n, c) || (needed[c] && !idle)) continue;
            const long long touched = feed_->touchedAt(n, c);
            const bool left = idle || (touched >= f.decodedAt[c] ? now - touched >= releaseFrames : now - f.decodedAt[c] >= staleFrames);
            if (left && feed_->giveBack(n, c, touched)) {
                --f.heldChunks;
                forgetPages(f, c);
            }
        }
        if (f.heldChunks == 0) closeDecoder(f);
    }
    forgetFreedHeap();
    lastLook_ = now;
}

void FragmentStream::decodeChunk(int n, long long c)
{
    Fragment& f = fragments_[n];
    const long long from = c * DecodeFeed::chunkFrames;
    const long long frames = std::min(DecodeFeed::chunkFrames, f.length - from);
    if (!f.decoder) f.decoder = std::make_unique<VorbisDecoder>(f.bytes);
    readEncoded_ = true;
    if (!f.decoder->seek(from) || f.decoder->read(f.frames + from * channels, frames) != frames) return;
    f.decodedAt[c] = feed_->position();
    feed_->markReady(n, c);
    if (c >= headChunks) ++f.heldChunks;
}

void FragmentStream::closeDecoder(Fragment& f)
{
    if (!f.decoder) return;
    f.decoder.reset();
    freedDecoder_ = true;
}

void FragmentStream::forgetFreedHeap()
{
    // A decoder's state is hundreds of small blocks in this thread's own heap, whose
    // pages stay counted against the game once freed unless they are given back.
    if (!freedDecoder_) return;
    freedDecoder_ = false;
    malloc_trim(0);
}

void FragmentStream::forgetPages(const Fragment& f, long long c)
{
    // A chunk is whole pages where the pages are no larger; on a system with larger pages the
    // frames stay, and only count as not decoded.
    if (chunkBytes % pageSize_ == 0) madvise(reinterpret_cast<char*>(f.frames) + c * chunkBytes, chunkBytes, MADV_DONTNEED);
}

void FragmentStream::forgetEncodedPages()
{
    // The encoded bytes are read from the binary's own pages, which once read would stay
    // counted against the game, all 1.5 MB of them by the end of the song; and a read brings
    // in the pages around it too. The kernel reads them in again from its cache when the
    // decoder next comes to them. The encodings lie one after another (cmake/embed.cmake).
    if (!readEncoded_) return;
    readEncoded_ = false;
    std::uintptr_t begin = UINTPTR_MAX, end = 0;
    for (const Fragment& f : fragments_) {
        if (f.bytes.empty()) continue;
        begin = std::min(begin, reinterpret_cast<std::uintptr_t>(f.bytes.data()));
        end = std::max(end, reinterpret_cast<std::uintptr_t>(f.bytes.data() + f.bytes.size()));
    }
    forgetReadOnlyPages(begin, end);
}

Recordings streamedRecordings()
{
    static const FragmentStream* stream = new FragmentStream;
    return stream->recordings();
}

} // namespace trivelo::sound
