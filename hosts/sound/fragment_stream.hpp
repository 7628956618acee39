// FragmentStream: the game's fragments, carried in the binary as Ogg Vorbis (cmake:
// trivelo_sound_vorbis, made from the renders by tools/encode-fragments) and decoded on a
// thread of its own while they play, so that the game holds little more than what sounds.
//
// Each fragment has its frames at a fixed place for the whole run (the mixer's Recordings
// point there), but the pages hold sound only where it is decoded:
//  - the head, the first quarter second of every fragment, decoded when the stream is made
//    and kept: a press or a hand-off starts its voice on frames that are already there;
//  - past the head, what a voice is about to play: when it comes within DecodeFeed's low
//    water of the end of what is decoded, the thread decodes aheadFrames past it;
//  - a fragment that no voice has mixed for releaseMicros is given back to the system down
//    to its head, and decoded again from there when it plays again.
// A decoder's state (some 180 kB) is held only while its fragment is held past the head.
// A voice that runs past what is decoded (a decoder starved of the processor for a quarter
// of a second) is silent for those frames and stays in step; the feed counts them.
#pragma once

#include "hosts/sound/decode_feed.hpp"
#include "hosts/sound/mixer.hpp"
#include "hosts/sound/vorbis_decoder.hpp"

#include <array>
#include <atomic>
#include <memory>
#include <thread>

namespace trivelo::assets::vorbis {
// "fragm1.ogg" .. "fragm11.ogg".
std::span<const unsigned char> find(std::string_view name);
}

namespace trivelo::sound {

class FragmentStream {
public:
    static constexpr long long headFrames = sampleRate / 4;
    static constexpr long long aheadFrames = 3 * sampleRate / 2;
    static constexpr long long releaseMicros = 300000;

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
        std::unique_ptr<VorbisDecoder> decoder; // while decoding or held past the head
        long long length = 0;
        std::int16_t* frames = nullptr;  // the whole fragment's place, mapped for the run
        std::size_t mappedBytes = 0;
        long long lastUsed = 0;          // steady microseconds
    };

    void run();
    void decodeHeads();
    // Decodes fragment `n` on up to frame `to` (within its length); a damaged stream stops short.
    void decodeUpTo(int n, long long to);
    void release(int n);
    bool resident(int n) const;

    std::array<Fragment, fragmentCount + 1> fragments_ {};
    std::unique_ptr<DecodeFeed> feed_;
    Recordings recordings_ {};
    long long madeAt_ = 0;
    std::atomic<long long> headsMicros_ {0};
    std::atomic<bool> stopping_ {false};
    std::thread thread_;
};

// The game's recordings: a stream made on the first call that lives as long as the process,
// since a device's audio thread may mix until the very end.
Recordings streamedRecordings();

} // namespace trivelo::sound
