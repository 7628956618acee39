#include "listener.hpp"

#include "harmony.hpp"
#include "loudness.hpp"
#include "hosts/shared/sound_format.hpp"
#include "seams.hpp"
#include "spectrum.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>

namespace trivelo::music::ear {

namespace {

constexpr long long second = sound::sampleRate;
constexpr long long ms(long long n) { return n * second / 1000; }

using Chroma = std::array<double, 12>;

// Tune notes lie in this range (G3..C7); the bass under it (E1..E3).
constexpr int tuneLow = 55, tuneHigh = 96, bassLow = 28, bassHigh = 52;

// Sums frames' semitones into pitch classes, E2..C6: below, the bass's partials would drown
// the chord; above, the partials of the tune's notes (a clarinet's G4 sounds D6 and B6
// strongly) would add pitch classes that nobody plays.
void addChroma(Chroma& c, const Semitones& s)
{
    for (int key = 40; key <= 84; ++key) c[static_cast<std::size_t>(key % 12)] += s.at(key);
}

double cosine(const Chroma& a, const Chroma& b)
{
    const double ab = std::inner_product(a.begin(), a.end(), b.begin(), 0.0);
    const double aa = std::inner_product(a.begin(), a.end(), a.begin(), 0.0);
    const double bb = std::inner_product(b.begin(), b.end(), b.begin(), 0.0);
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// How much a chroma sounds as one chord: its best match among the triads and sevenths.
double clarity(const Chroma& c)
{
    static const std::vector<std::vector<int>> shapes {{0, 4, 7}, {0, 3, 7}, {0, 4, 7, 10}, {0, 3, 7, 10}, {0, 4, 7, 11}};
    double best = 0;
    for (int root = 0; root < 12; ++root)
        for (const auto& shape : shapes) {
            Chroma t {};
            for (int i : shape) t[static_cast<std::size_t>((root + i) % 12)] = 1;
            best = std::max(best, cosine(c, t));
        }
    return best;
}

// Pearson correlation of two equally long series.
double correlation(std::span<const double> a, std::span<const double> b)
{
    const double n = static_cast<double>(a.size());
    const double ma = std::accumulate(a.begin(), a.end(), 0.0) / n, mb = std::accumulate(b.begin(), b.end(), 0.0) / n;
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) ab += (a[i] - ma) * (b[i] - mb), aa += (a[i] - ma) * (a[i] - ma), bb += (b[i] - mb) * (b[i] - mb);
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// The key profiles of tonal music (probe-tone ratings), tonic first; key k < 12 is major on
// pitch class k, k >= 12 minor on k - 12.
Chroma keyProfile(int key)
{
    static constexpr Chroma major {6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
    static constexpr Chroma minor {6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17};
    const Chroma& p = key < 12 ? major : minor;
    Chroma r {};
    for (int pc = 0; pc < 12; ++pc) r[static_cast<std::size_t>((pc + key) % 12)] = p[static_cast<std::size_t>(pc)];
    return r;
}

struct Note {
    int key = -1;
    std::array<double, 8> profile {};
};

// The strongest tune note over the windows centred at `centres`.
Note strongestNote(const Mono& sound, const std::vector<long long>& centres)
{
    std::vector<Semitones> frames;
    for (long long c : centres) frames.push_back(semitonesAt(sound, c, Window::tune));
    Note best;
    double bestSalience = 0;
    for (int key = tuneLow; key <= tuneHigh; ++key) {
        double sum = 0;
        for (const Semitones& s : frames) sum += salience(s, key, 5, Register::tune);
        if (sum > bestSalience) bestSalience = sum, best.key = key;
    }
    if (best.key < 0) return best;
    for (const Semitones& s : frames) {
        const auto p = harmonicProfile(s, best.key);
        for (std::size_t i = 0; i < p.size(); ++i) best.profile[i] += p[i] / static_cast<double>(frames.size());
    }
    return best;
}

int bassPitchClass(const Mono& sound, long long centre)
{
    const Semitones s = semitonesAt(sound, centre, Window::bass);
    int best = bassLow;
    for (int key = bassLow; key <= bassHigh; ++key)
        if (salience(s, key, 3, Register::bass) > salience(s, best, 3, Register::bass)) best = key;
    return best % 12;
}

Chroma chromaOver(const Mono& sound, long long from, long long to, long long step)
{
    Chroma c {};
    for (long long at = from; at < to; at += step) addChroma(c, semitonesAt(sound, at, Window::tune));
    return c;
}

std::vector<long long> centres(long long from, long long to, long long step)
{
    std::vector<long long> v;
    for (long long at = from; at < to; at += step) v.push_back(at);
    return v;
}

constexpr long long onsetHop = ms(10);

// One beat of rhythm: the onset strength folded over a beat period, bin by bin of onsetHop,
// lightly smoothed, so that where in the beat the attacks fall is what it holds.
std::vector<double> foldOver(const std::vector<double>& env, long long period, std::size_t from, std::size_t to)
{
    const auto p = static_cast<std::size_t>(period / onsetHop);
    std::vector<double> fold(p);
    for (std::size_t i = from; i < to && i < env.size(); ++i) fold[(i - from) % p] += env[i];
    std::vector<double> smooth(p);
    for (std::size_t i = 0; i < p; ++i) smooth[i] = 0.25 * fold[(i + p - 1) % p] + 0.5 * fold[i] + 0.25 * fold[(i + 1) % p];
    return smooth;
}

long long beatPeriod(const std::vector<double>& env)
{
    // Autocorrelation of the strength about its mean, per overlapping pair, so that short lags
    // (more pairs) are not favoured.
    const double mean = std::accumulate(env.begin(), env.end(), 0.0) / static_cast<double>(std::max<std::size_t>(env.size(), 1));
    long long best = ms(500) / onsetHop;
    double bestSum = -1e300;
    for (long long lag = ms(300) / onsetHop; lag <= ms(800) / onsetHop; ++lag) {
        double sum = 0;
        for (std::size_t i = static_cast<std::size_t>(lag); i < env.size(); ++i)
            sum += (env[i] - mean) * (env[i - static_cast<std::size_t>(lag)] - mean);
        sum /= static_cast<double>(env.size() - static_cast<std::size_t>(lag));
        if (sum > bestSum) bestSum = sum, best = lag;
    }
    return best * onsetHop;
}

// What a listener holds of n when its hand-off comes: read from n alone, up to the seam.
struct Ending {
    Note line;
    int bass = -1;
    int key = 0; // best of the 24 key profiles
    double loudness = 0;
    std::vector<double> bands;
    long long beat = 0;             // the period of its pulse, frames
    std::vector<double> rhythm;     // its last four beats folded into one, ending at the seam
};

// What m's opening offers, read from m alone.
struct Opening {
    Note line;
    int bass = -1;
    Chroma firstSecond {};
    double clarity = 0;
};

Ending endingOf(const Frames& render, long long h)
{
    const long long base = h - 5 * second;
    const Mono s = monoOf(render, base, h + second);
    Ending e;
    e.line = strongestNote(s, centres(h - ms(250) - base, h - base, ms(25)));
    e.bass = bassPitchClass(s, h - ms(200) - base);
    const Chroma heard = chromaOver(s, h - 4 * second - base, h - base, ms(50));
    double best = -2;
    for (int k = 0; k < 24; ++k)
        if (const double r = correlation(heard, keyProfile(k)); r > best) best = r, e.key = k;
    e.loudness = loudnessLufs(render, h - 2 * second, h);
    e.bands = bandLevels(s, h - second - base, h - base);
    const std::vector<double> env = onsetStrength(s, h - 4 * second - base, h - base, onsetHop);
    e.beat = beatPeriod(env);
    // Four whole beats back from the seam, so that the fold's bin 0 lies on the seam's grid.
    const std::size_t four = static_cast<std::size_t>(4 * e.beat / onsetHop);
    e.rhythm = foldOver(env, e.beat, env.size() - std::min(env.size(), four), env.size());
    return e;
}

Opening openingOf(const Frames& render)
{
    const Mono s = monoOf(render, 0, 3 * second);
    Opening o;
    o.line = strongestNote(s, centres(ms(50), ms(300), ms(25)));
    o.bass = bassPitchClass(s, ms(200));
    o.firstSecond = chromaOver(s, 0, second, ms(50));
    o.clarity = clarity(chromaOver(s, 0, ms(400), ms(50)));
    return o;
}

double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

double stepScore(int semitones)
{
    switch (std::abs(semitones)) {
    case 1: case 2: return 1.0;
    case 0: case 3: return 0.6;
    case 4: return 0.5;
    case 5: return 0.35;
    case 7: return 0.25;
    default: return std::abs(semitones) > 12 ? 0.0 : 0.1;
    }
}

// By the interval the bass rises, 0..11 semitones.
double bassMotionScore(int up)
{
    static constexpr std::array<double, 12> score {0.5, 0.8, 0.7, 0.4, 0.4, 1.0, 0.0, 0.5, 0.4, 0.4, 0.5, 0.5};
    return score[static_cast<std::size_t>(up)];
}

// n's render with m's laid at n's hand-off, frames [from, to) counted from n's start.
Frames mixAt(const Frames& n, const Frames& m, long long h, long long from, long long to)
{
    Frames out(static_cast<std::size_t>(2 * (to - from)));
    for (long long i = from; i < to; ++i)
        for (long long ch = 0; ch < 2; ++ch) {
            int sum = 0;
            if (i >= 0 && 2 * i + ch < static_cast<long long>(n.size())) sum += n[static_cast<std::size_t>(2 * i + ch)];
            const long long j = i - h;
            if (j >= 0 && 2 * j + ch < static_cast<long long>(m.size())) sum += m[static_cast<std::size_t>(2 * j + ch)];
            out[static_cast<std::size_t>(2 * (i - from) + ch)] = static_cast<std::int16_t>(std::clamp(sum, -32768, 32767));
        }
    return out;
}

Cues cuesOf(const Frames& n, const Frames& m, long long h, const Ending& e, const Opening& o)
{
    Cues c;
    c.lineFrom = e.line.key, c.lineTo = o.line.key;
    if (e.line.key >= 0 && o.line.key >= 0) {
        double distance = 0;
        for (std::size_t i = 0; i < 8; ++i) distance += std::abs(e.line.profile[i] - o.line.profile[i]);
        c.timbre = clamp01(1 - distance / 2);
        c.line = stepScore(o.line.key - e.line.key) * (0.5 + 0.5 * c.timbre);
    }
    c.bassFrom = e.bass, c.bassTo = o.bass;
    c.bass = bassMotionScore((o.bass - e.bass + 12) % 12);
    c.key = clamp01(correlation(o.firstSecond, keyProfile(e.key)));

    const long long lead = second / 10;
    const Frames around = mixAt(n, m, h, h - lead, h + 3 * second + lead);
    const Mono mix = monoOf(around, 0, static_cast<long long>(around.size() / 2));
    c.consonance = clamp01(1 - (o.clarity - clarity(chromaOver(mix, lead, lead + ms(400), ms(50)))) / 0.2);

    // Only m's first four beats are folded.
    const std::vector<double> env = onsetStrength(mix, lead, lead + 4 * e.beat, onsetHop);
    c.beat = clamp01(correlation(e.rhythm, foldOver(env, e.beat, 0, static_cast<std::size_t>(4 * e.beat / onsetHop))));

    c.loudnessStep = loudnessLufs(around, lead, lead + 2 * second) - e.loudness;
    c.loudness = 1 - clamp01((std::abs(c.loudnessStep) - 1.5) / 6);

    const std::vector<double> after = bandLevels(mix, lead, lead + second);
    double sum = 0;
    int bands = 0;
    for (std::size_t i = 0; i < after.size(); ++i)
        if (std::max(after[i], e.bands[i]) > -90) sum += std::abs(after[i] - e.bands[i]), ++bands;
    c.texture = 1 - clamp01(((bands ? sum / bands : 0) - 2) / 10);

    constexpr double weights[] = {2, 1.5, 1, 1.5, 0.5, 0.5, 0.5};
    const double values[] = {c.line, c.bass, c.key, c.consonance, c.beat, c.loudness, c.texture};
    double total = 0, weight = 0;
    for (std::size_t i = 0; i < 7; ++i) total += weights[i] * values[i], weight += weights[i];
    c.total = 100 * total / weight;
    return c;
}

} // namespace

std::string keyName(int key)
{
    return key < 0 ? "-" : pitchName(key);
}

Listening listen(const std::vector<Frames>& renders)
{
    Listening l;
    std::vector<Ending> endings(fragmentCount + 1);
    std::vector<Opening> openings(fragmentCount + 1);
    for (int n = 1; n <= fragmentCount; ++n) {
        endings[static_cast<std::size_t>(n)] = endingOf(renders[static_cast<std::size_t>(n)], sound::handoffFrames(n));
        openings[static_cast<std::size_t>(n)] = openingOf(renders[static_cast<std::size_t>(n)]);
    }
    for (int n = 1; n <= fragmentCount; ++n)
        for (int m = 1; m <= fragmentCount; ++m)
            l.cues[static_cast<std::size_t>(n)][static_cast<std::size_t>(m)] =
                cuesOf(renders[static_cast<std::size_t>(n)], renders[static_cast<std::size_t>(m)], sound::handoffFrames(n),
                       endings[static_cast<std::size_t>(n)], openings[static_cast<std::size_t>(m)]);
    return l;
}

std::vector<Margin> margins(const Listening& l)
{
    const auto seams = songSeams();
    std::vector<Margin> out;
    for (const auto& [n, m] : seams) {
        Margin g {n, m};
        const double right = l.cues[static_cast<std::size_t>(n)][static_cast<std::size_t>(m)].total;
        double best = -1;
        for (int w = 1; w <= fragmentCount; ++w) {
            if (seams.contains({n, w})) continue;
            const double t = l.cues[static_cast<std::size_t>(n)][static_cast<std::size_t>(w)].total;
            if (t > best) best = t, g.bestWrong = w;
            if (t > right - clearMargin) ++g.closeWrong;
        }
        g.margin = right - best;
        out.push_back(g);
    }
    return out;
}

Frames seamSound(const std::vector<Frames>& renders, int n, int m, double before, double after)
{
    const long long h = sound::handoffFrames(n);
    return mixAt(renders[static_cast<std::size_t>(n)], renders[static_cast<std::size_t>(m)], h,
                 h - static_cast<long long>(before * second), h + static_cast<long long>(after * second));
}

} // namespace trivelo::music::ear
