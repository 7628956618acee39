// The seams of the song, as the seam analyser reads them from the scores: the lines that
// cross a seam into the one right successor and hang or clash before every wrong one, chord moves
// that tell right successors from wrong ones, and one tempo.
#include "harmony.hpp"
#include "seams.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace trivelo::music {
namespace {

const std::vector<Score>& scores()
{
    static const std::vector<Score> all = loadScores(TRIVELO_MUSIC_SCORE_DIR);
    return all;
}

SeamCues cues(int a, int b) { return seamCues(scores()[a - 1], scores()[b - 1]); }

TEST(Harmony, ChordMovesByTheirFunction)
{
    struct Case {
        Chord last, next;
        int rank;
        const char* function;
    };
    constexpr int c = 0, d = 2, e = 4, f = 5, g = 7, a = 9, bb = 10;
    const Case cases[] = {
        {{a, Quality::dominant7}, {d, Quality::minor}, 3, "V7-i"},
        {{c, Quality::major}, {f, Quality::major}, 3, "V-I"},
        {{c, Quality::dominant7}, {d, Quality::minor}, 2, "V7-vi"},
        {{a, Quality::dominant7}, {bb, Quality::major}, 2, "V7-bVI"},
        {{bb, Quality::major}, {f, Quality::major}, 2, "IV-I"},
        {{d, Quality::minor}, {g, Quality::minor}, 1, "diatonic"},
        {{f, Quality::major}, {f, Quality::major}, 1, "same"},
        {{d, Quality::dominant7}, {d, Quality::minor}, 0, "chromatic"},
        {{e, Quality::dominant7}, {c, Quality::major}, 0, "chromatic"},
    };
    for (const Case& k : cases) {
        const Fit got = fit(k.last, k.next);
        EXPECT_EQ(got.rank, k.rank) << k.last.name() << " > " << k.next.name();
        EXPECT_EQ(got.function, k.function) << k.last.name() << " > " << k.next.name();
    }
}

TEST(Harmony, TheChordIsReadFromTheAccompaniment)
{
    // The flute's passing notes do not count; the bass names the inversion.
    const Score s = parseScore("fragment 2\nbeats 16\npart flute 1 73 role=lead\npart bass 2 33\npart keys 4 4\n"
                               "1 flute G#5,B5 2 90\n1 bass A1 2 90\n1 keys C#4,E4,G4 2 60\n"
                               "15 bass C2 2 90\n15 keys Bb3,E4,G4 2 60\n",
        "t.score");
    EXPECT_EQ(startChord(s).name(), "A7");
    EXPECT_EQ(endChord(s).name(), "C7");
    // Notes named as tones of their chord.
    EXPECT_EQ(Chord({4, Quality::dominant7}).spell(68), "G#4");
    EXPECT_EQ(Chord({10, Quality::dominant7}).spell(68), "Ab4");
    EXPECT_EQ(Chord({2, Quality::minor}).spell(65), "F4");
}

bool inSong(int a, int b) { return songSeams().contains({a, b}); }

// The fragments followed by one other fragment in the song (a repeat of itself aside).
std::vector<int> singleSuccessorFragments()
{
    std::vector<int> single;
    for (int a = 1; a <= fragmentCount; ++a) {
        std::vector<int> next = successors(a);
        std::erase(next, a);
        if (next.size() == 1) single.push_back(a);
    }
    return single;
}

TEST(Seams, ALineCrossesIntoTheOneRightSuccessorAndHangsOrClashesBeforeEveryOther)
{
    // The flute carries the song's tune through several fragments, so a line into its landing
    // may also step into another fragment that the flute begins; there the chords must clash.
    const std::vector<int> single = singleSuccessorFragments();
    ASSERT_FALSE(single.empty());
    for (int a : single) {
        int rightRank = 3;
        for (int b : successors(a)) rightRank = std::min(rightRank, cues(a, b).fit.rank);
        for (int b = 1; b <= fragmentCount; ++b) {
            const SeamCues c = cues(a, b);
            if (inSong(a, b)) {
                EXPECT_TRUE(c.line.resolves) << a << " > " << b << ": " << c.line.text();
            } else if (c.line.resolves) {
                EXPECT_LT(c.fit.rank, rightRank) << a << " > " << b << " is wrong but " << c.line.text() << " over "
                                                 << c.last.name() << " > " << c.next.name();
            }
        }
    }
}

TEST(Seams, EveryRightSuccessorFollowsByACadence)
{
    // Rank 2 or more: a dominant onto its tonic, or deceptively onto its sixth degree, so that
    // a fragment with several successors ends in a way that fits each.
    for (const auto& [a, b] : songSeams()) {
        const SeamCues c = cues(a, b);
        EXPECT_GE(c.fit.rank, 2) << a << " > " << b << ": " << c.last.name() << " > " << c.next.name() << " " << c.fit.function;
    }
}

TEST(Seams, AtMostTwoWrongSuccessorsFitAsWellAsTheRightOnes)
{
    for (int a = 1; a <= fragmentCount; ++a) {
        const std::vector<int> right = successors(a);
        if (right.empty()) continue;
        int least = 3;
        for (int b : right) least = std::min(least, cues(a, b).fit.rank);
        std::string wrong;
        int count = 0;
        for (int b = 1; b <= fragmentCount; ++b)
            if (!inSong(a, b) && cues(a, b).fit.rank >= least) ++count, wrong += " " + std::to_string(b);
        EXPECT_LE(count, 2) << a << " ends on " << cues(a, a).last.name() << ", which fits as well into" << wrong;
    }
}

TEST(Seams, NoEndingResolvesIntoMoreThanThreeFragments)
{
    for (int a = 1; a <= fragmentCount; ++a) {
        int cadences = 0;
        for (int b = 1; b <= fragmentCount; ++b) cadences += cues(a, b).fit.rank == 3;
        EXPECT_LE(cadences, 3) << a << " ends on " << cues(a, a).last.name();
    }
}

TEST(Seams, NoSeamOfTheSongStepsMoreThanOneAndAHalfPercentInTempo)
{
    for (const auto& [a, b] : songSeams())
        EXPECT_LE(std::abs(cues(a, b).tempoStep), 1.5) << a << " > " << b;
}

} // namespace
} // namespace trivelo::music
