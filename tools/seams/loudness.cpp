/*
 * Runs each channel through two biquads in series, adds up the squared output of both and turns
 * the mean into decibels. The filters live inside the call, so every stretch starts from silence
 * and no measurement affects the next.
 */
#include "loudness.hpp"

#include <algorithm>
#include <cmath>

namespace trivelo::music {

namespace {

// One biquad section, direct form I.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double operator()(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// The K-weighting of ITU-R BS.1770 at 48 kHz: a high shelf for the head, then a high-pass.
struct KWeighting {
    Biquad shelf {1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585};
    Biquad highPass {1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};
    double operator()(double x) { return highPass(shelf(x)); }
};

} // namespace

double loudnessLufs(const std::vector<std::int16_t>& render, long long from, long long to)
{
    const long long frames = static_cast<long long>(render.size() / 2);
    from = std::clamp(from, 0LL, frames);
    // Clamped against the new from, so a window past either end is shortened and a reversed one
    // becomes empty.
    to = std::clamp(to, from, frames);
    if (to == from) return -70;
    KWeighting k[2];
    double sum = 0;
    for (long long i = from; i < to; ++i)
        for (int ch = 0; ch < 2; ++ch) {
            const double z = k[ch](render[static_cast<std::size_t>(2 * i + ch)] / 32768.0);
            sum += z * z;
        }
    // Divided by frames, not samples, so the channels' powers add: equal sound in both reads 3 dB
    // above one alone.
    const double meanSquare = sum / static_cast<double>(to - from);
    return meanSquare > 0 ? std::max(-70.0, -0.691 + 10 * std::log10(meanSquare)) : -70;
}

} // namespace trivelo::music
