// trivelo-find-onsets: where fragments begin in a recording of the game (raw s16le stereo,
// 48 kHz), found by matching the renders themselves, to the frame.
//
//   trivelo-find-onsets REC GAIN NEAR A.pcm [B.pcm GAP]
//
// A is looked for within 0.2 s before and 0.4 s after frame NEAR; B, which follows A in a
// chain, within 0.2 s of GAP frames after A (A's own sound taken out first). Prints
// "A=<frame> error=<mean difference per sample>", the same for B, then "start
// error=<...>": A's frames before its loud part, which the match leaves out, against the
// recording there (a start cut off shows there alone). The error tells a true match
// (about 1, the rounding) from none.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::int16_t> readLeft(const char* path)
{
    std::ifstream f(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> left(bytes.size() / 4);
    for (std::size_t i = 0; i < left.size(); ++i)
        left[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[4 * i]) | (static_cast<unsigned char>(bytes[4 * i + 1]) << 8));
    return left;
}

constexpr long window = 4800;

// The first frame where the render is clearly sounding: the match is made from there.
long firstLoud(const std::vector<std::int16_t>& s)
{
    for (std::size_t i = 0; i < s.size(); ++i)
        if (std::abs(s[i]) > 1000) return static_cast<long>(i);
    return 0;
}

struct Match {
    long at = -1;
    double error = 1e9;
};

// The offset in [from, to] at which rec - gain * known(offset) best equals gain * frag.
template <typename Known>
Match best(const std::vector<std::int16_t>& rec, const std::vector<std::int16_t>& frag, double gain, long from, long to,
    Known known)
{
    Match m;
    const long w0 = firstLoud(frag);
    for (long o = std::max(0L, from); o <= to; ++o) {
        if (o + w0 + window > static_cast<long>(rec.size())) break;
        double sum = 0;
        for (long i = w0; i < w0 + window && sum < m.error * window; ++i)
            sum += std::fabs(rec[o + i] - known(o + i) - gain * frag[i]);
        if (sum / window < m.error) m = {o, sum / window};
    }
    return m;
}

void printStartError(const std::vector<std::int16_t>& rec, const std::vector<std::int16_t>& frag, double gain, long at)
{
    const long w0 = std::max(1L, firstLoud(frag));
    double sum = 0;
    for (long i = 0; i < w0; ++i) sum += std::fabs(rec[at + i] - gain * frag[i]);
    std::printf("start error=%.2f\n", sum / static_cast<double>(w0));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5 && argc != 7) {
        std::fprintf(stderr, "usage: trivelo-find-onsets REC GAIN NEAR A.pcm [B.pcm GAP]\n");
        return 2;
    }
    const std::vector<std::int16_t> rec = readLeft(argv[1]), a = readLeft(argv[4]);
    const double gain = std::atof(argv[2]);
    const long near = std::atol(argv[3]);
    Match ma = best(rec, a, gain, near - 9600, near + 19200, [](long) { return 0.0; });
    std::printf("A=%ld error=%.2f\n", ma.at, ma.error);
    if (ma.at < 0) return 0;
    if (argc == 5) {
        printStartError(rec, a, gain, ma.at);
        return 0;
    }
    const std::vector<std::int16_t> b = readLeft(argv[5]);
    const long gap = std::atol(argv[6]);
    auto aPart = [&](long t) {
        const long i = t - ma.at;
        return i >= 0 && i < static_cast<long>(a.size()) ? gain * a[i] : 0.0;
    };
    Match mb = best(rec, b, gain, ma.at + gap - 9600, ma.at + gap + 9600, aPart);
    std::printf("B=%ld error=%.2f\n", mb.at, mb.error);
    printStartError(rec, a, gain, ma.at);
    return 0;
}
