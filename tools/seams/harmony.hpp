// Harmony at a seam: the chord a fragment ends or begins on, read from its accompaniment,
// and how well one chord follows another by the rules of tonal harmony.
#pragma once

#include "score.hpp"

#include <string>

namespace trivelo::music {

enum class Quality { major, minor, dominant7, minor7, major7, diminished, halfDiminished, diminished7 };

struct Chord {
    int root = -1; // pitch class 0..11 (C = 0), -1 when nothing sounds
    Quality quality = Quality::major;
    int bass = -1; // pitch class of the lowest note

    bool contains(int pitchClass) const;
    std::string name() const; // "Dm", "C7", "F7/A", "Bbmaj7", "C#dim"
    // A MIDI key named as a tone of this chord ("G#4" in E7, "Ab4" in Bb7); a key that is
    // not one of its tones gets its plain name.
    std::string spell(int key) const;
};

// The chord that the accompaniment parts (or, where none sounds, every pitched part) hold
// over beats [from, to), by the pitch classes they sound, weighted by how long.
Chord chordOver(const Score& score, const Beat& from, const Beat& to);
// The chord a fragment ends on (its last two beats) and begins on (its first two).
Chord endChord(const Score& score);
Chord startChord(const Score& score);

// How well `next` follows `last`, from 3 (a cadence: a dominant falling a fifth onto its
// tonic) through 2 (a deceptive cadence, or plagal), 1 (within one key) to 0 (outside any
// key that holds both).
struct Fit {
    int rank = 0;
    std::string function; // "V7-i", "V7-vi", "IV-I", "same", "diatonic", "chromatic"
};
Fit fit(const Chord& last, const Chord& next);

std::string pitchName(int key); // MIDI key -> "C#5", with the usual sharps and flats
const char* pitchClassName(int pc); // 0..11 -> "C#", by the same names

} // namespace trivelo::music
