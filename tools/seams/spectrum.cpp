/*
 * Turns stretches of sound into the spectral measures that the listener's cues are built on.
 * Everything passes through magnitudes, which windows a stretch, transforms it and scales the bins
 * so that different window lengths compare. semitonesAt folds those bins into one value a key, and
 * salience and harmonicProfile then read only these, never the sound. onsetStrength and bandLevels
 * take their own rows of windows from the mono signal, the first to follow change, the second to
 * average.
 */
#include "spectrum.hpp"

#include "hosts/shared/sound_format.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <numbers>

namespace trivelo::music::ear {

namespace {

using Complex = std::complex<double>;

// The plain product: std::complex's operator* checks for infinities on every call, which
// the transform's finite numbers never need and which costs it most of its time.
Complex times(Complex a, Complex b) { return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()}; }

// In-place iterative radix-2 transform; the size is a power of two.
void fft(std::vector<Complex>& a)
{
    const std::size_t n = a.size();
    // Puts the input in bit-reversed order, which the in-place passes below rely on. j counts
    // upwards with its bits mirrored: for n = 8, i = 3 (011) meets j = 6 (110). Swapping only when
    // i < j keeps a pair from being swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Each pass joins neighbouring transforms of len / 2 into one of len, so the short ones must
    // be done first.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2 * std::numbers::pi / static_cast<double>(len);
        const Complex step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            Complex w(1);
            for (std::size_t k = 0; k < len / 2; ++k, w = times(w, step)) {
                const Complex u = a[i + k], v = times(a[i + k + len / 2], w);
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// The Hann window of a size, made once: the tool takes tens of thousands of windows of three sizes.
const std::vector<double>& hann(std::size_t size)
{
    static std::map<std::size_t, std::vector<double>> made;
    // References into a std::map survive later insertions, so a window handed out earlier stays
    // valid when another size is made.
    std::vector<double>& w = made[size];
    if (w.empty())
        for (std::size_t i = 0; i < size; ++i)
            w.push_back(0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(size)));
    return w;
}

// Magnitudes of bins 0..size/2 of a Hann-windowed stretch starting at `first`.
std::vector<double> magnitudes(const Mono& sound, long long first, std::size_t size)
{
    const std::vector<double>& window = hann(size);
    std::vector<Complex> a(size);
    for (std::size_t i = 0; i < size; ++i) {
        const long long at = first + static_cast<long long>(i);
        // Frames outside the sound count as silence, so a window may hang over either end.
        const double x = at >= 0 && at < static_cast<long long>(sound.size()) ? sound[static_cast<std::size_t>(at)] : 0;
        a[i] = x * window[i];
    }
    fft(a);
    // A sine splits evenly between two mirrored bins and the Hann window averages one half, so its
    // peak is size / 4 before scaling.
    std::vector<double> m(size / 2 + 1);
    // Scaled so that a full-scale sine reads about 1 whatever the window length.
    for (std::size_t k = 0; k < m.size(); ++k) m[k] = std::abs(a[k]) * 4.0 / static_cast<double>(size);
    return m;
}

double keyFrequency(double key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

} // namespace

Mono monoOf(const std::vector<std::int16_t>& render, long long from, long long to)
{
    const long long frames = static_cast<long long>(render.size() / 2);
    // The length is to - from even where the render has no frames, so index i always stands for
    // frame from + i; the gaps stay zero.
    Mono m(static_cast<std::size_t>(std::max(0LL, to - from)));
    for (long long i = from; i < to; ++i)
        if (i >= 0 && i < frames)
            m[static_cast<std::size_t>(i - from)] =
                (render[static_cast<std::size_t>(2 * i)] + render[static_cast<std::size_t>(2 * i + 1)]) / 65536.0;
    return m;
}

Semitones semitonesAt(const Mono& sound, long long centre, Window size)
{
    const auto n = static_cast<std::size_t>(size);
    const std::vector<double> m = magnitudes(sound, centre - static_cast<long long>(n / 2), n);
    const double binHz = static_cast<double>(sound::sampleRate) / static_cast<double>(n);
    Semitones s;
    for (int key = lowestKey; key <= highestKey; ++key) {
        // A key owns the bins within a quarter tone either side. With bins 10 Hz apart, key 69
        // spans about 427.5 to 452.9 Hz, so bins 43 to 45; a note at 65.4 Hz spans 63.5 to 67.3,
        // holds no bin and takes the nearest, 7.
        const auto lo = static_cast<std::size_t>(std::ceil(keyFrequency(key - 0.5) / binHz));
        const auto hi = std::min(m.size() - 1, static_cast<std::size_t>(std::floor(keyFrequency(key + 0.5) / binHz)));
        double best = 0;
        for (std::size_t k = lo; k <= hi; ++k) best = std::max(best, m[k]);
        // A bin that falls between two keys' quarter tones still belongs to the nearer one.
        if (lo > hi) best = m[static_cast<std::size_t>(std::lround(keyFrequency(key) / binHz))];
        s.magnitude[static_cast<std::size_t>(key - lowestKey)] = best;
    }
    return s;
}

double salience(const Semitones& s, int key, int harmonics, Register r)
{
    const double fundamental = s.at(key);
    double sum = fundamental, weight = 0.8;
    for (int h = 2; h <= harmonics; ++h, weight *= 0.8) {
        const double partial = s.at(key + static_cast<int>(std::lround(12 * std::log2(h))));
        sum += weight * std::min(partial, (r == Register::tune ? 1 : 4) * fundamental);
    }
    return sum;
}

std::array<double, 8> harmonicProfile(const Semitones& s, int key)
{
    std::array<double, 8> p {};
    double total = 0;
    // Harmonic h lies 12 * log2(h) semitones up, rounded to a key: 12 for the second, 19 for the
    // third. Dividing by the total leaves shares that sum to 1, so level drops out; silence stays
    // all zeros.
    for (int h = 1; h <= 8; ++h) total += p[static_cast<std::size_t>(h - 1)] = s.at(key + static_cast<int>(std::lround(12 * std::log2(h))));
    if (total > 0)
        for (double& x : p) x /= total;
    return p;
}

// Entry i belongs to the window centred on from + i * hop, and hop must be positive for the loop
// to end. The first entry is 0, having nothing before it.
std::vector<double> onsetStrength(const Mono& sound, long long from, long long to, long long hop)
{
    constexpr std::size_t size = 1024;
    std::vector<double> strength, previous;
    for (long long at = from; at < to; at += hop) {
        std::vector<double> m = magnitudes(sound, at - static_cast<long long>(size / 2), size);
        // The logarithm lets a soft attack count beside a loud one: doubling a bin adds at most
        // about 0.69.
        for (double& x : m) x = std::log1p(1000 * x);
        double rise = 0;
        if (!previous.empty())
            for (std::size_t k = 0; k < m.size(); ++k) rise += std::max(0.0, m[k] - previous[k]);
        strength.push_back(rise);
        previous = std::move(m);
    }
    return strength;
}

std::vector<double> bandLevels(const Mono& sound, long long from, long long to)
{
    constexpr std::size_t size = 4096;
    const double binHz = static_cast<double>(sound::sampleRate) / size;
    std::vector<double> power(size / 2 + 1);
    int windows = 0;
    // Only windows that fit whole are taken, each overlapping the last by half. A stretch under
    // 4096 frames yields none, and every band then reads -120 dB.
    for (long long at = from; at + static_cast<long long>(size) <= to; at += size / 2, ++windows) {
        const std::vector<double> m = magnitudes(sound, at, size);
        for (std::size_t k = 0; k < m.size(); ++k) power[k] += m[k] * m[k];
    }
    std::vector<double> bands;
    for (double lo = 50; lo < 12800; lo *= std::pow(2.0, 1.0 / 3)) {
        const double hi = lo * std::pow(2.0, 1.0 / 3);
        double sum = 0;
        // The upper edge is excluded, so a bin on a border counts only in the higher band.
        for (auto k = static_cast<std::size_t>(std::ceil(lo / binHz)); k < power.size() && static_cast<double>(k) * binHz < hi; ++k)
            sum += power[k];
        bands.push_back(10 * std::log10(sum / std::max(windows, 1) + 1e-12));
    }
    return bands;
}

} // namespace trivelo::music::ear
