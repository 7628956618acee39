// The rendered fragments: length, silence at both ends, headroom where a tail overlaps the
// next fragment's beginning, and even loudness across the eleven.
//
//   music_renders_test <directory of fragm1.pcm .. fragm11.pcm>

#include "check.hpp"
#include "score.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace trivelo::music;
using music_test::check;

namespace {

constexpr int kMinus1dB = 29204;  // 32767 * 10^(-1/20)
constexpr int kMinus60dB = 32;    // 32767 * 10^(-60/20) = 32.8

struct Render {
    std::string name;
    std::vector<std::int16_t> s; // interleaved left, right
    std::int64_t frames() const { return static_cast<std::int64_t>(s.size() / 2); }
};

Render load(const std::string& dir, int n)
{
    Render r;
    r.name = "fragm" + std::to_string(n) + ".pcm";
    std::ifstream f(dir + "/" + r.name, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    r.s.resize(bytes.size() / 2);
    for (std::size_t i = 0; i < r.s.size(); ++i)
        r.s[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    check(bytes.size() % 4 == 0, r.name + ": not whole stereo frames");
    return r;
}

int peak(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to)
{
    int p = 0;
    for (std::size_t i = from; i < to; ++i) p = std::max(p, std::abs(int{s[i]}));
    return p;
}

double rms_db(const Render& r)
{
    double sum = 0;
    for (std::int16_t v : r.s) sum += static_cast<double>(v) * v;
    return 10 * std::log10(std::max(sum / static_cast<double>(r.s.size()), 1e-9) / (32767.0 * 32767.0));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: music_renders_test <render directory>\n";
        return 2;
    }
    std::vector<Render> renders;
    for (int n = 1; n <= kFragmentCount; ++n) renders.push_back(load(argv[1], n));

    double loudest = -1e9, softest = 1e9;
    for (int n = 1; n <= kFragmentCount; ++n) {
        const Render& r = renders[static_cast<std::size_t>(n - 1)];
        const Timing& t = kTiming[n - 1];
        const std::int64_t want = std::int64_t{t.end_ticks} * kFramesPerTick;
        check(r.frames() == want, r.name + ": " + std::to_string(r.frames()) + " frames, want " + std::to_string(want));
        if (r.frames() < kSampleRate) continue;

        check(peak(r.s, 0, 2) <= kMinus60dB, r.name + ": starts with a cut, not silence or an attack");
        check(r.s[r.s.size() - 1] == 0 && r.s[r.s.size() - 2] == 0, r.name + ": last frame is not zero");
        const int last = peak(r.s, r.s.size() - 2 * kSampleRate / 10, r.s.size());
        check(last <= kMinus60dB, r.name + ": not silent in its last 100 ms (peak " + std::to_string(last) + ")");
        check(peak(r.s, 0, r.s.size()) <= kMinus1dB, r.name + ": peak above -1 dBFS");

        const double level = rms_db(r);
        loudest = std::max(loudest, level);
        softest = std::min(softest, level);
    }
    check(loudest - softest <= 1.0, "RMS levels span " + std::to_string(loudest - softest) + " dB");

    // Any fragment may follow any other on the board: every tail under every beginning.
    for (int a = 1; a <= kFragmentCount; ++a) {
        for (int b = 1; b <= kFragmentCount; ++b) {
            const Render& ra = renders[static_cast<std::size_t>(a - 1)];
            const Render& rb = renders[static_cast<std::size_t>(b - 1)];
            const std::size_t from = std::size_t{2} * static_cast<std::size_t>(kTiming[a - 1].handoff_ticks) * kFramesPerTick;
            int p = 0;
            for (std::size_t i = from, j = 0; i < ra.s.size() && j < rb.s.size(); ++i, ++j)
                p = std::max(p, std::abs(int{ra.s[i]} + int{rb.s[j]}));
            check(p <= kMinus1dB, ra.name + " tail over " + rb.name + ": peak " + std::to_string(p) + " above -1 dBFS");
        }
    }
    return music_test::result();
}
