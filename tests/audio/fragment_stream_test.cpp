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
        EXPECT_GT(10 * std::log10(signal / onFrame), 20.0) << "signal to noise, dB";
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

// A feed driven by hand: what the decoder has published is what sounds.
TEST(MixerOnAFeed, WaitsForTheStartThenSoundsWhatIsDecodedInStep)
{
    std::vector<std::int16_t> ramp(2 * 4000);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(1 + i / 2);
    std::array<long long, fragmentCount + 1> lengths {};
    lengths[1] = 4000;
    DecodeFeed feed(lengths);
    Recordings recordings {};
    recordings[1] = ramp;
    recordings.feed = &feed;
    Mixer m(recordings);

    // Nothing decoded yet: the voice waits, silent, and starts on its first frame later.
    ASSERT_TRUE(m.startFragment(1, 0));
    EXPECT_EQ(mixLeft(m, 100), std::vector<std::int16_t>(100, 0));
    feed.publish(1, 300);
    std::vector<std::int16_t> left = mixLeft(m, 400);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(left[i], i + 1) << i;
    // Past what is decoded: silent, counted, and still in step when the frames come.
    EXPECT_EQ(left[300], 0);
    EXPECT_EQ(feed.starvedFrames(), 100);
    EXPECT_GT(feed.takeReached(1), 300);
    feed.publish(1, 4000);
    left = mixLeft(m, 10);
    EXPECT_EQ(left[0], 401);
    EXPECT_EQ(m.ringingVoices(), 1);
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

// Pages of [from, to) of a fragment's place that hold frames now.
long long residentPages(std::span<const std::int16_t> frames, long long from, long long to)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const auto* base = reinterpret_cast<const unsigned char*>(frames.data());
    const std::size_t begin = (from * channels * sizeof(std::int16_t) + page - 1) / page * page;
    const std::size_t end = to * channels * sizeof(std::int16_t) / page * page;
    if (end <= begin) return 0;
    std::vector<unsigned char> in((end - begin) / page);
    if (mincore(const_cast<unsigned char*>(base + begin), end - begin, in.data()) != 0) return -1;
    long long n = 0;
    for (unsigned char c : in) n += c & 1;
    return n;
}

// The mixer plays a fragment off the stream as fast as the decoder keeps up: every frame
// is the whole decode's, the decoder is woken by the mixer alone, the pages past the head
// are given back once it has rung out, and it plays the same again from there.
TEST(FragmentStream, PlaysAsTheWholeDecodeGivesItBackAndPlaysItAgain)
{
    constexpr int fragment = 9; // the longest
    const std::vector<std::int16_t> whole = decodeWhole(fragment);
    FragmentStream stream;
    ASSERT_TRUE(waitFor([&] { return stream.headsMicros() > 0; }));
    const DecodeFeed& feed = stream.feed();
    const long long length = feed.length(fragment);
    ASSERT_EQ(length, static_cast<long long>(whole.size()) / channels);
    for (int n = 1; n <= fragmentCount; ++n) EXPECT_EQ(feed.decoded(n), std::min(FragmentStream::headFrames, feed.length(n)));

    Mixer m(stream.recordings());
    std::vector<std::int16_t> block(2 * 512);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const long long start = m.committed();
        ASSERT_TRUE(m.startFragment(fragment, start));
        for (long long at = 0; at < length; at += 512) {
            // The next block's frames, decoded in time: as if the device asked no faster.
            ASSERT_TRUE(waitFor([&] { return feed.decoded(fragment) >= std::min(length, at + 512); })) << "at " << at;
            m.mix(block.data(), 512);
            for (long long i = 0; i < 512 && at + i < length; ++i)
                ASSERT_EQ(block[2 * i], whole[2 * (at + i)]) << "frame " << at + i;
        }
        EXPECT_EQ(feed.starvedFrames(), 0);
        EXPECT_GT(residentPages(stream.recordings()[fragment], FragmentStream::headFrames, length), 0);
        // Rung out: given back down to the head.
        m.mix(block.data(), 512);
        ASSERT_TRUE(waitFor([&] { return feed.decoded(fragment) == FragmentStream::headFrames; }));
        EXPECT_EQ(residentPages(stream.recordings()[fragment], FragmentStream::headFrames, length), 0);
    }
}

} // namespace
} // namespace trivelo::sound
