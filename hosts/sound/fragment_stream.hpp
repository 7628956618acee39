// FragmentStream: the game's fragments, carried in the binary as Ogg Vorbis (cmake:
// trivelo_sound_vorbis, made from the renders by tools/encode-fragments) and decoded on a
// thread of its own while they play, so that the game holds little more than what sounds.
//
// Each fragment has its frames at a fixed place for the whole run (the mixer's Recordings
// point there), but the pages hold sound only in the chunks that are ready (DecodeFeed):
//  - the head, the first quarter second of every fragment, decoded when the stream is made
//    and kept: a press or a hand-off starts its voice on frames that are already there;
//  - past the head, the chunks a voice is about to play: when it comes within DecodeFeed's
//    low water of a chunk that is not ready, the thread decodes aheadFrames past each
//    chunk that a voice is in;
//  - a chunk that no voice has been in for releaseFrames of the stream (the voice has
//    moved on, or rung out), or that none came to within staleFrames of its decoding (its
//    voice was stopped while another plays on), is given back to the system, and so is all
//    of a fragment that no voice has been in for releaseFrames; it is decoded again when a
//    voice comes.
// A decoder's state (some 180 kB) is held only while its fragment has chunks past the head;
// once it is closed its heap pages are given back (forgetFreedHeap()), and so are the
// encoded bytes it has read, after each fragment's decoding (forgetEncodedPages()).
// A voice that runs into a chunk that is not ready (a decoder starved of the processor for
// a quarter of a second) is silent there and stays in step; the feed counts those frames.
#pragma once

#include "hosts/sound/decode_feed.hpp"
#include "hosts/sound/mixer.hpp"
#include "hosts/sound/vorbis_decoder.hpp"

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace trivelo::assets::vorbis {
// "fragm1.ogg" .. "fragm11.ogg".
std::span<const unsigned char> find(std::string_view name);
}

namespace trivelo::sound {

class FragmentStream {
public:
    static constexpr long long headChunks = 3;
    static constexpr long long headFrames = headChunks * DecodeFeed::chunkFrames;
    static constexpr long long aheadFrames = 3 * sampleRate / 2;
    // Some blocks of the device's, and twice as far as the mixer may go back to mix
    // again: the chunk a voice is in, or may go back to, is never taken for left.
    static constexpr long long releaseFrames = sampleRate / 10;
    static_assert(releaseFrames >= 2 * DecodeFeed::rewindFrames, "a voice mixed again finds its chunk still there");
    static constexpr long long staleFrames = aheadFrames + releaseFrames;
    // How often the thread looks unasked while it holds chunks past a head, to give them back.
    static constexpr long long lookMicros = 300000;

    // Starts the decoding thread, which decodes the heads first.
    FragmentStream();
    ~FragmentStream();
    FragmentStream(const FragmentStream&) = delete;
    FragmentStream& operator=(const FragmentStream&) = delete;

    const Recordings& recordings() const { return recordings_; }
    const DecodeFeed& feed() const { return *feed_; }
    // Microseconds from the stream's making to every head decoded; 0 until then.
    long long headsMicros() const { return headsMicros_.load(std::memory_order_acquire); }

private:
    struct Fragment {
        std::span<const unsigned char> bytes;
        std::unique_ptr<VorbisDecoder> decoder; // while it has chunks past the head
        long long length = 0, chunks = 0;
        std::int16_t* frames = nullptr;         // the whole fragment's place, mapped for the run
        std::size_t mappedBytes = 0;
        // Per chunk, on the stream's clock: when it was decoded.
        std::vector<long long> decodedAt;
        long long heldChunks = 0;               // ready past the head
        std::vector<bool> needed;               // look()'s, kept to be filled again
    };

    void run();
    void decodeHeads();
    // One look at every fragment: decodes ahead of its voices and gives back what they left.
    void look();
    // Decodes chunk `c` of fragment `n`; a damaged stream leaves it not ready.
    void decodeChunk(int n, long long c);
    void forgetPages(const Fragment& f, long long c);
    void forgetEncodedPages();
    void closeDecoder(Fragment& f);
    void forgetFreedHeap();

    std::array<Fragment, fragmentCount + 1> fragments_ {};
    std::unique_ptr<DecodeFeed> feed_;
    Recordings recordings_ {};
    long long madeAt_ = 0;
    std::size_t pageSize_ = 0;
    long long lastLook_ = 0; // the stream's position at the last look
    bool readEncoded_ = false; // since forgetEncodedPages()
    bool freedDecoder_ = false; // since forgetFreedHeap()
    std::atomic<long long> headsMicros_ {0};
    std::atomic<bool> stopping_ {false};
    std::thread thread_;
};

// The game's recordings: a stream made on the first call that lives as long as the process,
// since a device's audio thread may mix until the very end.
Recordings streamedRecordings();

} // namespace trivelo::sound
