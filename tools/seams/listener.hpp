// A listener at the seams, from the sound alone: for every ordered pair n > m of fragments it
// lays m's render at n's hand-off frame over n's, as the game mixes them, and rates how well
// m follows n on seven cues that a listener hears within a second of the seam. It reads the
// renders and the timing table, never the scores.
//
// The cues, each 0 (sounds wrong) .. 1 (sounds right), and why each counts:
//
//   line       weight 2    The tune. The strongest pitched note in n's last quarter second and
//                          m's first note: a step (1-2 semitones) continues a line, a repeat or
//                          a third less, a leap breaks it. Scaled by how alike the two notes'
//                          partials are, because a line is followed by its timbre: a step from
//                          the flute into a horn is two voices, not one.
//   bass       weight 1.5  The root's motion. The bass note under n's end and under m's start:
//                          down a fifth (a cadence) is the strongest move, a rising semitone or
//                          step (leading tone, deceptive cadence) next, a tritone the weakest.
//   key        weight 1    Staying in key. m's first second against the key heard in n's last
//                          four seconds (correlation with the major and minor key profiles).
//   consonance weight 1.5  No clash where the two overlap. How clearly the first 0.4 s after the
//                          seam, n's tail and m's start together, sound as one chord, against m
//                          alone: a tail that rubs against the new chord blurs it.
//   beat       weight 0.5  The rhythm carries on: where in the beat the attacks of m's first four
//                          beats fall, against n's last four (the beat found in n's sound).
//   loudness   weight 0.5  No jump in level beyond 1.5 LU between the 2 s either side.
//   texture    weight 0.5  No cut in the spectral envelope (third-octave bands) between the
//                          second before and the second after.
//
// The weights favour what decides at a seam by ear in tonal music: the tune first, then the
// harmony (the bass's motion and the sound at the overlap), then key; pulse, level and texture
// only tell a cut from a continuation and are nearly alike for fragments of one song.
//
// Limits of its hearing: it follows one voice at a time (the strongest note at the end, m's
// first), so a fragment that ends with two lines is heard by one of them; a snare or a kick
// under the last beat can still be read as a bass note; the key is read from pitch classes
// that reverb and drums blur, and is rough.
//
// What the listener cannot say: whether people hear it so. It is a model with fixed rules and
// weights, checked here only against the song it was written for; a person who knows the
// tune, or who follows the bass rather than the top line, may weigh the cues otherwise.
#pragma once

#include "app/motifs.hpp"
#include "song_mix.hpp"

#include <array>
#include <string>
#include <vector>

namespace trivelo::music::ear {

struct Cues {
    double line = 0, bass = 0, key = 0, consonance = 0, beat = 0, loudness = 0, texture = 0;
    double total = 0; // the weighted mean, 0..100

    // What the cues heard, for the tool's report.
    int lineFrom = -1, lineTo = -1; // MIDI keys of n's last tune note and m's first
    double timbre = 0;              // 0..1, how alike their partials are
    int bassFrom = -1, bassTo = -1; // pitch classes
    double loudnessStep = 0;        // LU
};

// A clear margin: the right successor outscores the best wrong one by this much (of 100).
inline constexpr double clearMargin = 5;

struct Listening {
    // cues[n][m]: m after n; index 0 unused.
    std::array<std::array<Cues, fragmentCount + 1>, fragmentCount + 1> cues {};
};

// Fragment n's render at index n, as readRenders gives them.
Listening listen(const std::vector<Frames>& renders);

// A right seam n > m of the song, against the best-scoring wrong successor of n (at a fork the
// other right successors are not wrong).
struct Margin {
    int from = 0, to = 0;
    int bestWrong = 0;
    double margin = 0;   // cues[from][to].total - cues[from][bestWrong].total
    int closeWrong = 0;  // wrong successors within clearMargin of the right one, or above it
};
std::vector<Margin> margins(const Listening& l);

// "C#5", with the usual sharps.
std::string keyName(int key);

// The stretch of sound around n's hand-off with m laid at it, as the game plays it: `before`
// seconds of n, then `after` seconds from the seam on. Interleaved stereo s16.
Frames seamSound(const std::vector<Frames>& renders, int n, int m, double before, double after);

} // namespace trivelo::music::ear
