// The score format and the eleven scores: note names, rejected scores, and the seams of the
// finished song (every fragment's beat 1 lands where the previous one's beat n+1 falls).
#include "score.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace trivelo::music {
namespace {

// A key is 12 * (octave + 1) plus the semitone above C, so Bb3 is 12 * 4 + 10 = 58. Accidentals
// may cross an octave: Cb4 is 60 - 1 = 59. The range is 0 to 127, so G#9 (128) and Cb-1 (one below
// 0) are refused, and -1 is the answer for every refused word.
TEST(ScoreFormat, NoteNames)
{
    struct Case { const char* word; int key; };
    const Case cases[] = {
        {"C4", 60}, {"A4", 69}, {"Bb3", 58}, {"F#2", 42}, {"Cb4", 59}, {"C-1", 0}, {"G9", 127},
        {"kick", 36}, {"snare", 38}, {"42", 42},
        {"H4", -1}, {"G#9", -1}, {"Cb-1", -1}, {"C10", -1}, {"c4", -1}, {"D", -1}, {"128", -1}, {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(parseKey(c.word), c.key) << "key of '" << c.word << "'";
}

TEST(ScoreFormat, BadScoresAreRefusedByFileAndLine)
{
    const std::string head = "fragment 2\nbeats 16\npart lead 1 73\n";
    struct Case { std::string text; std::string message; };
    const Case cases[] = {
        {head + "1 lead D4 1 90\n1 lead H4 1 90\n", "t.score:5: unknown note 'H4'"},
        {head + "1 bass D2 1 90\n", "t.score:4: unknown part 'bass'"},
        {head + "3/0 lead D4 1 90\n", "t.score:4: bad beat '3/0'"},
        {head + "2.5 lead D4 1 90\n", "t.score:4: bad beat '2.5'"},
        {head + "17 lead D4 1/2 90\n", "t.score:4: note at beat 17 starts at or after the hand-off (beat 17)"},
        {head + "16+7/8 lead D4 1/8 90\n1/2 lead D4 1 90\n", "t.score:5: beat 1/2 is before beat 1"},
        {head + "1 lead D4 1 200\n", "t.score:4: bad velocity '200'"},
        {head + "1 lead D4 0 90\n", "t.score:4: bad duration '0'"},
        {head + "16 lead D4 4 90\n", "t.score:4: note ending at beat 20 outlasts the clip"},
        {head + "1 lead D4 1\n", "t.score:4: expected '<beat> <part> <notes> <duration> <velocity>'"},
        {"fragment 12\n", "t.score:1: bad fragment number '12'"},
        {"fragment 2\n1 lead D4 1 90\n", "t.score:2: event before the 'fragment' and 'beats' lines"},
        {"beats 16\npart lead 1 73\n1 lead D4 1 90\n", "t.score:3: event before"},
        {head + "part pad 1 48\n", "t.score:4: channel 1 already used by part 'lead'"},
        {head + "part pad 3 48 vol=130\n", "t.score:4: bad vol '130'"},
        {head + "part pad 3 48 reverb=40\n", "t.score:4: unknown part setting 'reverb'"},
        {head + "tempo 120\n", "t.score:4: unknown line 'tempo'"},
        {head + "gain loud\n", "t.score:4: bad gain 'loud'"},
        {head + "gain nan\n", "t.score:4: bad gain 'nan'"},
        {head + "onset 304\n", "t.score:4: bad onset '304' (expected 0..303)"},
        {"beats 16\nonset 14\n", "t.score:2: onset before the 'fragment' line"},
        {head + "1 lead D4 1 90\nonset 14\n", "t.score:5: onset after the first event"},
        {head + "part pad 3 48 role=tune\n", "t.score:4: bad role 'tune' (lead or line)"},
        {head + "part a 3 48 role=lead\npart b 4 48 role=lead\n", "t.score:5: part 'a' is already the lead"},
        {head, "t.score:3: no notes"},
        {"fragment 2\n# only a comment\n", "t.score:2: missing 'beats' line"},
    };
    for (const Case& c : cases) {
        // Stays in place when parseScore throws nothing, so a bad score that gets through fails
        // with a readable message.
        std::string got = "(accepted)";
        try {
            parseScore(c.text, "t.score");
        } catch (const ScoreError& e) {
            got = e.what();
        }
        // Only the beginning has to match, which lets a case give a shortened message such as
        // "event before".
        EXPECT_TRUE(got.starts_with(c.message)) << "want '" << c.message << "', got '" << got << "'";
    }
}

TEST(ScoreFormat, SharpsChordsFractionsAndComments)
{
    // Sharps are notes, '#' starting a word is a comment.
    const Score s = parseScore("fragment 2\nbeats 16\npart lead 1 73\ngain -2.5  # softer\n"
                               "1 lead C#4,E4 1/2 90 # a comment\n2+2/3 lead A4 1+1/3 80\n",
                               "t.score");
    // The chord C#4,E4 becomes two notes, so the A4 of the second event is at index 2.
    ASSERT_EQ(s.notes.size(), 3u);
    EXPECT_EQ(s.notes[0].key, 61);
    EXPECT_EQ(s.notes[1].key, 64);
    EXPECT_EQ(s.gainDb, -2.5);
    // Mixed numbers are held as exact fractions: 2+2/3 is 8/3, and the duration 1+1/3 is 4/3.
    EXPECT_EQ(s.notes[2].beat, (Beat {8, 3}));
    EXPECT_EQ(s.notes[2].duration, (Beat {4, 3}));
}

// Pushed in order of fragment number, so fragment n is at index n - 1; the tests below subtract
// one for this reason.
std::vector<Score> loadScores()
{
    std::vector<Score> scores;
    for (int n = 1; n <= fragmentCount; ++n)
        scores.push_back(loadScore(std::string(TRIVELO_MUSIC_SCORE_DIR) + "/fragm" + std::to_string(n) + ".score"));
    return scores;
}

// Seconds from a fragment's start to one of its beats, from the timing table alone.
double beatTime(const Score& s, double beat)
{
    // The table's hand-off is counted from startFrame, so subtracting that gives the fragment's
    // length in ticks.
    const double handoffTicks = fragmentTiming[s.fragment].handoffFrame - startFrame;
    // The ticks after the onset are shared out evenly among the beats. With 147 ticks, onset 14
    // and 7 beats, a beat is 19 ticks: beat 3 falls at 14 + 2 * 19 = 52, and beat 8 at 147, the
    // hand-off.
    return (s.onsetTicks + (beat - 1) * (handoffTicks - s.onsetTicks) / s.beats) / ticksPerSecond;
}

double asDouble(const Beat& b) { return static_cast<double>(b.p) / static_cast<double>(b.q); }

// Compares two separate calculations of a note's time: the frame that frameOf and scheduledFrame
// give, and the seconds that beatTime derives from the timing table. A change to one that does not
// fit the other shows up here.
TEST(Scores, EveryNoteSoundsOnItsBeatBeforeTheHandOff)
{
    const std::vector<Score> scores = loadScores();
    for (int n = 1; n <= fragmentCount; ++n) {
        const Score& s = scores[n - 1];
        // The number inside the score must agree with the one in its file name, because beatTime
        // looks up the timing by s.fragment while the hand-off check uses n.
        EXPECT_EQ(s.fragment, n) << s.file;
        bool downbeat = false;
        for (const Note& note : s.notes) {
            const std::int64_t on = scheduledFrame(s.frameOf(note.beat));
            const std::string where = s.file + ":" + std::to_string(note.line);
            EXPECT_NEAR(static_cast<double>(on) / sound::sampleRate, beatTime(s, asDouble(note.beat)), 0.001)
                << where << ": note sounds more than 1 ms off its beat";
            EXPECT_LT(on, sound::handoffFrames(n)) << where << ": note starts after the hand-off";
            // One note on beat 1 is enough, in whichever part it is.
            downbeat = downbeat || note.beat == Beat {1, 1};
        }
        EXPECT_TRUE(downbeat) << s.file << ": nothing sounds on beat 1";
    }
}

TEST(ScoreFormat, AnOnsetPutsBeatOneAfterTheStartAndSharesTheRestOutInBeats)
{
    // 147 ticks = 14 + 7 x 19: beat 1 at tick 14, beat 8 on the hand-off.
    const Score s = parseScore("fragment 1\nbeats 7\nonset 14\npart lead 1 73 role=lead\n1 lead D4 1 90\n", "t.score");
    // Beat 1 sits on the onset itself, and beat 2 one beat later, at 14 + 19 = 33 ticks.
    EXPECT_EQ(s.frameOf({1, 1}), 14 * sound::framesPerTick);
    EXPECT_EQ(s.frameOf({2, 1}), 33 * sound::framesPerTick);
    // Beat 8 is one past the last of the 7 beats. It must equal the hand-off to the frame, with no
    // tolerance for rounding.
    EXPECT_EQ(s.frameOf({8, 1}), sound::handoffFrames(1));
    EXPECT_EQ(s.beatFrames(), 19 * sound::framesPerTick);
    EXPECT_EQ(s.parts[0].role, Role::lead);
}

TEST(Scores, EachSeamOfTheSongFallsOnTheBeat)
{
    // A fragment's beat n+1 falls on its hand-off (beatTime), which is where the next one
    // starts: the seam is on the beat when the next fragment's beat 1 sounds at its start.
    const std::vector<Score> scores = loadScores();
    constexpr auto order = songOrder();
    // Walks neighbouring pairs, so an order of k entries has k - 1 seams. The entry at index 0 is
    // never taken as b, so an onset there is not held against it.
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        // The order holds fragment numbers counted from 1. Score a serves only to name the seam in
        // the message; the check itself is on b.
        const Score& a = scores[order[i] - 1];
        const Score& b = scores[order[i + 1] - 1];
        // Frame 0 is the start of b's own clip, not a position in the song.
        EXPECT_EQ(scheduledFrame(b.frameOf({1, 1})), 0) << "seam " << i + 1 << " (" << a.file << " -> " << b.file << ")";
    }
}

} // namespace
} // namespace trivelo::music
