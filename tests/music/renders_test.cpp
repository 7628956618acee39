// The rendered fragments: their length, silence at both ends, and headroom (the loudness
// and the true peaks are loudness_test.cpp's).
#include "score.hpp"
#include "song_mix.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace trivelo::music {
namespace {

// Rounded from 29203.6; both limits are compared with absolute 16-bit sample values.
constexpr int minus1dB = 29204; // 32767 * 10^(-1/20)
constexpr int minus60dB = 32;   // 32767 * 10^(-60/20) = 32.8

struct Render {
    std::string name;
    std::vector<std::int16_t> s; // interleaved left, right
    std::int64_t frames() const { return static_cast<std::int64_t>(s.size() / 2); }
};

// Builds each sample from two bytes, low byte first, whatever the byte order of the machine: bytes
// 00 80 give 0x8000, which is -32768. A file that cannot be opened yields no bytes and so a render
// of zero frames.
Render load(int n)
{
    Render r;
    r.name = "fragm" + std::to_string(n) + ".pcm";
    std::ifstream f(renderPath(TRIVELO_FRAGMENT_DIR, n), std::ios::binary);
    const std::vector<unsigned char> bytes {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes.size() % 4, 0u) << r.name << ": not whole stereo frames";
    r.s.resize(bytes.size() / 2);
    for (std::size_t i = 0; i < r.s.size(); ++i)
        r.s[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return r;
}

// Filled in order from fragment 1, so fragment n is at index n - 1, with no empty entry in front.
const std::vector<Render>& renders()
{
    static const std::vector<Render> all = [] {
        std::vector<Render> v;
        for (int n = 1; n <= fragmentCount; ++n) v.push_back(load(n));
        return v;
    }();
    return all;
}

// The bounds count samples, not frames, and `to` is excluded. Widening to int first lets -32768
// count as 32768, which 16 bits cannot hold.
int peak(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to)
{
    int p = 0;
    for (std::size_t i = from; i < to; ++i) p = std::max(p, std::abs(int {s[i]}));
    return p;
}

TEST(Renders, LengthSilenceAtBothEndsAndHeadroom)
{
    for (int n = 1; n <= fragmentCount; ++n) {
        const Render& r = renders()[n - 1];
        // A wrong length ends the test here, before the checks below index back from the end of
        // the samples.
        ASSERT_EQ(r.frames(), sound::endFrames(n)) << r.name;
        EXPECT_LE(peak(r.s, 0, 2), minus60dB) << r.name << ": starts with a cut, not silence or an attack";
        EXPECT_TRUE(r.s[r.s.size() - 1] == 0 && r.s[r.s.size() - 2] == 0) << r.name << ": last frame is not zero";
        // A tenth of a second in frames, doubled because left and right are separate samples.
        EXPECT_LE(peak(r.s, r.s.size() - 2 * sound::sampleRate / 10, r.s.size()), minus60dB)
            << r.name << ": not silent in its last 100 ms";
        EXPECT_LE(peak(r.s, 0, r.s.size()), minus1dB) << r.name << ": peak above -1 dBFS";
    }
}

} // namespace
} // namespace trivelo::music
