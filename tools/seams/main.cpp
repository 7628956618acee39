// trivelo-seams: the cues at every seam, for every ordered pair of fragments, read from the
// scores (and, with --renders, the loudness step from the renders).
//
//   trivelo-seams [--renders DIR] [--song] SCORE_DIR
//
// One row a pair, grouped by the outgoing fragment; '*' marks the pairs that follow each
// other in the finished song (--song prints only those). Columns: the chord move and its
// function with its rank (3 cadence, 2 deceptive or plagal, 1 within a key, 0 outside), the
// line that reaches the seam and whether it resolves on the downbeat, the lead's step in
// semitones, the tempo step, and the loudness step (the first 3 s of the new fragment
// against the last 3 s of the old one before its hand-off). After each fragment, the wrong
// successors that fit harmonically as well as its right ones.
//
// Exit status: 0 done, 2 bad arguments or a bad score, 1 a render that cannot be read.

#include "loudness.hpp"
#include "seams.hpp"
#include "song_mix.hpp"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

using namespace trivelo::music;
namespace sound = trivelo::sound;

namespace {

int usage()
{
    std::cerr << "usage: trivelo-seams [--renders DIR] [--song] SCORE_DIR\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string renderDir, scoreDir;
    bool songOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--renders" && i + 1 < argc) renderDir = argv[++i];
        else if (a == "--song") songOnly = true;
        else if (a.starts_with("--") || !scoreDir.empty()) return usage();
        else scoreDir = a;
    }
    if (scoreDir.empty()) return usage();

    std::vector<Score> scores;
    try {
        scores = loadScores(scoreDir);
    } catch (const ScoreError& e) {
        std::cerr << e.what() << '\n';
        return 2;
    }
    // Fragment n's render at index n; none without --renders.
    std::vector<Frames> renders;
    if (!renderDir.empty()) {
        std::string failed;
        renders = readRenders(renderDir, failed);
        if (renders.empty()) {
            std::cerr << "trivelo-seams: cannot read " << failed << '\n';
            return 1;
        }
    }
    const long long window = 3LL * sound::sampleRate;

    const auto seams = songSeams();
    std::printf("%-7s %-1s %-14s %-13s %-30s %5s %7s %8s\n", "seam", "", "chords", "function", "line", "lead", "tempo",
        renders.empty() ? "" : "loudness");
    for (int a = 1; a <= trivelo::fragmentCount; ++a) {
        const std::vector<int> right = successors(a);
        int leastRight = 4;
        std::vector<SeamCues> row(trivelo::fragmentCount + 1);
        for (int b = 1; b <= trivelo::fragmentCount; ++b) {
            row[b] = seamCues(scores[a - 1], scores[b - 1]);
            if (seams.contains({a, b})) leastRight = std::min(leastRight, row[b].fit.rank);
        }
        for (int b = 1; b <= trivelo::fragmentCount; ++b) {
            const bool inSong = seams.contains({a, b});
            if (songOnly && !inSong) continue;
            const SeamCues& c = row[b];
            std::string loud;
            if (!renders.empty()) {
                const long long handoff = sound::handoffFrames(a);
                const double step = loudnessLufs(renders[b], 0, window) - loudnessLufs(renders[a], handoff - window, handoff);
                char buf[32];
                std::snprintf(buf, sizeof buf, "%+.1f LU", step);
                loud = buf;
            }
            const std::string chords = c.last.name() + " > " + c.next.name();
            const std::string function = c.fit.function + " (" + std::to_string(c.fit.rank) + ")";
            const std::string lead = c.hasLeadStep ? (c.leadStep > 0 ? "+" : "") + std::to_string(c.leadStep) : "-";
            std::printf("%2d > %-2d %-1s %-14s %-13s %-30s %5s %+6.2f%% %8s\n", a, b, inSong ? "*" : "", chords.c_str(),
                function.c_str(), c.line.text().c_str(), lead.c_str(), c.tempoStep, loud.c_str());
        }
        if (right.empty()) {
            std::printf("   %d ends the song\n\n", a);
            continue;
        }
        std::string wrong;
        int count = 0;
        for (int b = 1; b <= trivelo::fragmentCount; ++b)
            if (!seams.contains({a, b}) && row[b].fit.rank >= leastRight) wrong += " " + std::to_string(b), ++count;
        std::printf("   %d: wrong successors that fit as well as the right ones (rank >= %d): %d%s%s\n\n", a, leastRight, count,
            count ? ":" : "", wrong.c_str());
    }
    return 0;
}
