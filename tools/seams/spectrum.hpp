// What an ear resolves in a stretch of sound: the strength of every semitone, frame by
// frame, from a short-time Fourier transform of the mono sum.
//
// Two window lengths, because one cannot serve both ends of the keyboard: 4096 frames
// (85 ms) follow a tune note by note above ~200 Hz, where a semitone is two bins or more;
// 16384 frames (340 ms) separate the semitones of a bass line, which at 55 Hz lie 3 Hz
// apart. The transform is a plain radix-2 one: the tool reads a few seconds at a few
// hundred seams, and a library for that would be one more package for every build.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace trivelo::music::ear {

using Mono = std::vector<double>;

// The mono sum (L + R) / 2 of frames [from, to) of an interleaved stereo s16 render, scaled
// to -1..1; frames outside the render are silence.
Mono monoOf(const std::vector<std::int16_t>& render, long long from, long long to);

inline constexpr int lowestKey = 28;  // E1
inline constexpr int highestKey = 100; // E7
inline constexpr int keyCount = highestKey - lowestKey + 1;

// Magnitude at every semitone key lowestKey..highestKey, read from the window centred on one
// frame: the spectrum's largest bin within a quarter tone of the key's frequency.
struct Semitones {
    std::array<double, keyCount> magnitude {};
    double at(int key) const { return key < lowestKey || key > highestKey ? 0 : magnitude[key - lowestKey]; }
};

enum class Window { tune = 4096, bass = 16384 };

// The semitone magnitudes of `sound` at frame `centre`, with a Hann window of the given size.
Semitones semitonesAt(const Mono& sound, long long centre, Window size);

// Harmonic salience of a key: its own partials, 1..`harmonics`, each heard a little less than
// the one before. A note played by an instrument scores highest at its own key. For a tune
// note, a partial counts only as far as the fundamental is there to carry it: otherwise the
// note an octave below the tune, whose second partial the tune supplies, would outscore it.
// A bass note's fundamental may be faint beside its partials (and the ear supplies it), so
// there a partial counts up to four times the fundamental; but a fundamental that is not
// there at all makes no bass note, however strong the tune notes that would be its partials.
enum class Register { tune, bass };
double salience(const Semitones& s, int key, int harmonics, Register r);

// The strongest partials 1..8 of `key`, as fractions of their sum: a picture of the timbre of
// the note at that key.
std::array<double, 8> harmonicProfile(const Semitones& s, int key);

// How sharply sound begins, every `hop` frames over [from, to): the rise of the log magnitude
// spectrum of 1024-frame windows (21 ms), summed over the bins that rise; the peaks are the
// attacks of notes and drums.
std::vector<double> onsetStrength(const Mono& sound, long long from, long long to, long long hop);

// The energy of `sound` over frames [from, to), one number a third of an octave from 50 Hz to
// 12.8 kHz, in dB (the coarse spectral envelope a listener hears as the texture).
std::vector<double> bandLevels(const Mono& sound, long long from, long long to);

} // namespace trivelo::music::ear
