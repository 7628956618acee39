// The cues a listener has at a seam, the hand-off from one fragment into the next: the
// chord move, a melodic line that crosses it, the lead's step, the tempo step. All read
// from the scores; the loudness step, which needs the renders, is the tool's own.
#pragma once

#include "harmony.hpp"
#include "score.hpp"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace trivelo::music {

// A line that reaches the seam: the last note of a lead or line part that lasts into the
// final half beat, and the note where the same instrument (the same program) lands on
// the next fragment's downbeat, if it does.
struct Line {
    std::string part;   // the outgoing part's name; empty when no line reaches the seam
    int from = -1;      // MIDI key of the note that reaches the seam
    int to = -1;        // MIDI key of the landing note, -1 when nothing lands (the line hangs)
    bool resolves = false; // lands a step (1 or 2 semitones) away on a tone of the new chord
    std::string fromName, toName; // the two notes, spelled as tones of their chords
    std::string text() const; // "flute G4>A4 resolves", "flute G4 hangs", "-"
};

struct SeamCues {
    Chord last, next;
    Fit fit;
    Line line;
    int leadStep = 0;      // semitones from the outgoing lead's last note to the new lead's first
    bool hasLeadStep = false;
    double tempoStep = 0;  // percent: the new tempo against the old
};

SeamCues seamCues(const Score& from, const Score& to);

// The pairs (fragment, next fragment) that follow each other in the finished song.
std::set<std::pair<int, int>> songSeams();
// The fragments that follow fragment n in the song.
std::vector<int> successors(int n);

// The eleven scores from a directory of fragm1.score .. fragm11.score, fragment 1 first.
std::vector<Score> loadScores(const std::string& directory);

} // namespace trivelo::music
