// The game's fragments as it carries them: the Ogg Vorbis encodings against the renders they
// are made from, the mixer on frames that are decoded while they play, and the stream that
// decodes them, gives them back and decodes them again.
#include "hosts/sound/fragment_sounds.hpp"
#include "hosts/sound/fragment_stream.hpp"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace trivelo::sound {
namespace {

std::vector<std::int16_t> decodeWhole(int fragment)
{
    VorbisDecoder d(assets::vorbis::find("fragm" + std::to_string(fragment) + ".ogg"));
    std::vector<std::int16_t> frames(static_cast<std::size_t>(d.length()) * channels);
    EXPECT_EQ(d.read(frames.data(), d.length()), d.length());
    return frames;
}

// Mean squared difference of the left channels with `decoded` moved `lag` frames on.
double meanSquaredError(std::span<const std::int16_t> render, const std::vector<std::int16_t>& decoded, long long lag)
{
    const long long frames = static_cast<long long>(render.size()) / channels;
    double sum = 0;
    for (long long i = 10; i + 10 < frames; ++i) {
        const double d = render[2 * i] - decoded[2 * (i + lag)];
        sum += d * d;
    }
    return sum / static_cast<double>(frames);
}

// Each fragment decodes to exactly as many frames as its render, lies on the render's frames
// (a frame either way fits worse: a seam moved by one would show), and differs from it by no
// more than the encoding's noise. A seek lands on the same frames as decoding through.
TEST(FragmentEncodings, DecodeToTheirRendersLengthAndFramesWithinTheCodecsNoise)
{
    const Recordings renders = embeddedRecordings();
    int worstSample = 0;
    for (int n = 1; n <= fragmentCount; ++n) {
        SCOPED_TRACE("fragment " + std::to_string(n));
        const std::span<const std::int16_t> render = renders[n];
        const std::vector<std::int16_t> decoded = decodeWhole(n);
        ASSERT_EQ(decoded.size(), render.size());
        EXPECT_EQ(VorbisDecoder::lengthOf(assets::vorbis::find("fragm" + std::to_string(n) + ".ogg")) * channels,
            static_cast<long long>(render.size()));

        double signal = 0;
        int worst = 0;
        for (std::size_t i = 0; i < render.size(); ++i) {
            signal += static_cast<double>(render[i]) * render[i];
            worst = std::max(worst, std::abs(render[i] - decoded[i]));
        }
        signal /= static_cast<double>(render.size() / channels);
        const double onFrame = meanSquaredError(render, decoded, 0);
        // The encoding's noise, shaped to hide under the music, comes to 21-26 dB below it
        // here; a decode gone wrong (a channel swapped, a block lost, a gain off) to 0 or less.
        EXPECT_GT(10 * std::log10(signal / onFrame), 15.0) << "signal to noise, dB";
        for (long long lag : {-2, -1, 1, 2}) EXPECT_LT(onFrame, meanSquaredError(render, decoded, lag)) << "lag " << lag;
        worstSample = std::max(worstSample, worst);

        VorbisDecoder d(assets::vorbis::find("fragm" + std::to_string(n) + ".ogg"));
        const long long from = FragmentStream::headFrames;
        ASSERT_TRUE(d.seek(from));
        std::vector<std::int16_t> rest(decoded.size() - from * channels);
        ASSERT_EQ(d.read(rest.data(), d.length() - from), d.length() - from);
        EXPECT_TRUE(std::equal(rest.begin(), rest.end(), decoded.begin() + from * channels));
    }
    std::printf("largest difference from the renders: %d of 32767\n", worstSample);
}

TEST(FragmentEncodings, ADamagedStreamDoesNotOpen)
{
    std::vector<unsigned char> bytes(assets::vorbis::find("fragm2.ogg").begin(), assets::vorbis::find("fragm2.ogg").end());
    EXPECT_FALSE(VorbisDecoder(std::span(bytes).first(100)).open());
    bytes[40] ^= 0xff;
    EXPECT_FALSE(VorbisDecoder(bytes).open());
    EXPECT_FALSE(VorbisDecoder({}).open());
    EXPECT_EQ(VorbisDecoder::lengthOf(std::span(bytes).first(20)), 0);
}

std::vector<std::int16_t> mixLeft(Mixer& m, int frames)
{
    std::vector<std::int16_t> out(2 * static_cast<std::size_t>(frames)), left;
    m.mix(out.data(), frames);
    for (int i = 0; i < frames; ++i) left.push_back(out[2 * static_cast<std::size_t>(i)]);
    return left;
}

// A feed driven by hand: what the decoder has marked ready is what sounds.
TEST(MixerOnAFeed, WaitsForTheStartThenSoundsWhatIsReadyInStep)
{
    constexpr long long chunk = DecodeFeed::chunkFrames;
    std::vector<std::int16_t> ramp(2 * 3 * chunk);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(1 + i / 2);
    std::array<long long, fragmentCount + 1> lengths {};
    lengths[1] = 3 * chunk;
    DecodeFeed feed(lengths);
    Recordings recordings {};
    recordings[1] = ramp;
    recordings.feed = &feed;
    Mixer m(recordings);

    // Nothing ready yet: the voice waits, silent, and starts on its first frame later.
    ASSERT_TRUE(m.startFragment(1, 0));
    EXPECT_EQ(mixLeft(m, 100), std::vector<std::int16_t>(100, 0));
    feed.markReady(1, 0);
    feed.markReady(1, 2);
    std::vector<std::int16_t> left = mixLeft(m, 3 * chunk - 100);
    // The chunk that is not ready is silent and counted; the next is in step.
    for (long long i : {0LL, chunk - 1, 2 * chunk, 3 * chunk - 101}) EXPECT_EQ(left[i], i + 1) << i;
    for (long long i : {chunk, 2 * chunk - 1}) EXPECT_EQ(left[i], 0) << i;
    EXPECT_EQ(feed.starvedFrames(), chunk);
    EXPECT_EQ(feed.position(), 3 * chunk);
    // The voice has been in every chunk, the one not ready too (so the decoder knows to
    // decode it). The decoder may give back a chunk unless a voice has come to it since it
    // looked.
    for (long long c = 0; c < 3; ++c) EXPECT_GE(feed.touchedAt(1, c), 0) << c;
    const long long seen = feed.touchedAt(1, 0);
    EXPECT_TRUE(feed.giveBack(1, 0, seen));
    feed.markReady(1, 0);
    ASSERT_TRUE(m.startFragment(1, m.committed()));
    mixLeft(m, 10);
    EXPECT_FALSE(feed.giveBack(1, 0, seen));
    EXPECT_TRUE(feed.ready(1, 0));
}

bool waitFor(const auto& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Pages of a fragment's place past its head that hold frames now.
long long residentPastHead(std::span<const std::int16_t> frames)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const auto* base = reinterpret_cast<const unsigned char*>(frames.data());
    const std::size_t begin = FragmentStream::headFrames * channels * sizeof(std::int16_t) / page * page;
    const std::size_t end = (frames.size() * sizeof(std::int16_t) + page - 1) / page * page;
    std::vector<unsigned char> in((end - begin) / page);
    if (mincore(const_cast<unsigned char*>(base + begin), end - begin, in.data()) != 0) return -1;
    long long n = 0;
    for (unsigned char c : in) n += c & 1;
    return n;
}

// The mixer plays a fragment off the stream as fast as the decoder keeps up: every frame
// is the whole decode's, the decoder is woken by the mixer alone, the frames the voice has
// left are given back as it goes and all past the head once it has rung out or been
// stopped, and it plays the same again from there.
TEST(FragmentStream, PlaysAsTheWholeDecodeGivesItBackAndPlaysItAgain)
{
    constexpr int fragment = 9; // the longest
    constexpr long long chunk = DecodeFeed::chunkFrames;
    const std::vector<std::int16_t> whole = decodeWhole(fragment);
    FragmentStream stream;
    ASSERT_TRUE(waitFor([&] { return stream.headsMicros() > 0; }));
    const DecodeFeed& feed = stream.feed();
    const long long length = feed.length(fragment);
    ASSERT_EQ(length, static_cast<long long>(whole.size()) / channels);
    for (int n = 1; n <= fragmentCount; ++n)
        for (long long c = 0; c < feed.chunksOf(n); ++c) EXPECT_EQ(feed.ready(n, c), c < FragmentStream::headChunks);

    Mixer m(stream.recordings());
    const std::span<const std::int16_t> place = stream.recordings()[fragment];
    const long long page = sysconf(_SC_PAGESIZE);
    // What the voice holds at most: the chunks decoded ahead of it, and those it has left
    // less than releaseFrames ago or since the decoder's last look (no more than aheadFrames
    // back: the voice cannot pass what the last look decoded), the chunks at either end of
    // each; a third of the whole fragment.
    const auto chunksIn = [&](long long frames) { return (frames + chunk - 1) / chunk + 2; };
    const long long mostChunks = 2 * chunksIn(FragmentStream::aheadFrames) + chunksIn(FragmentStream::releaseFrames);
    const long long mostPages = mostChunks * chunk * 4 / page;
    ASSERT_LT(mostPages, length * 4 / page / 2);
    std::vector<std::int16_t> block(2 * 512);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const long long start = m.committed();
        ASSERT_TRUE(m.startFragment(fragment, start));
        long long mostHeld = 0;
        for (long long at = 0; at < length; at += 512) {
            // The next block's frames, ready in time: as if the device asked no faster.
            const long long last = std::min(length, at + 512) - 1;
            ASSERT_TRUE(waitFor([&] { return feed.ready(fragment, at / chunk) && feed.ready(fragment, last / chunk); })) << "at " << at;
            m.mix(block.data(), 512);
            for (long long i = 0; i < 512 && at + i < length; ++i)
                ASSERT_EQ(block[2 * i], whole[2 * (at + i)]) << "frame " << at + i;
            mostHeld = std::max(mostHeld, residentPastHead(place));
        }
        EXPECT_EQ(feed.starvedFrames(), 0);
        EXPECT_GT(mostHeld, 0);
        EXPECT_LE(mostHeld, mostPages);
        // Rung out, and the stream going on: everything past the head given back.
        ASSERT_TRUE(waitFor([&] {
            m.mix(block.data(), 512);
            return residentPastHead(place) == 0;
        }));
        for (long long c = FragmentStream::headChunks; c < feed.chunksOf(fragment); ++c) EXPECT_FALSE(feed.ready(fragment, c));
    }

    // Stopped a moment in (a press on another row): what was decoded ahead of it goes too.
    ASSERT_TRUE(m.startFragment(fragment, m.committed()));
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(waitFor([&] { return feed.ready(fragment, (i + 1) * 512 / chunk); }));
        m.mix(block.data(), 512);
    }
    ASSERT_TRUE(waitFor([&] { return residentPastHead(place) > 0; }));
    m.stopAll(m.committed());
    ASSERT_TRUE(waitFor([&] {
        m.mix(block.data(), 512);
        return residentPastHead(place) == 0;
    }));
}

} // namespace
} // namespace trivelo::sound
