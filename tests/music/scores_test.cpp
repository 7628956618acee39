// The score format and the eleven scores: note names, rejected scores, and the seams of the
// finished song (every fragment's beat 1 lands where the previous one's beat n+1 falls).
//
//   music_scores_test <directory of fragm1.score .. fragm11.score>

#include "check.hpp"
#include "score.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace trivelo::music;
using music_test::check;

namespace {

void note_names()
{
    struct Case { const char* word; int key; };
    const Case cases[] = {
        {"C4", 60}, {"A4", 69}, {"Bb3", 58}, {"F#2", 42}, {"Cb4", 59}, {"C-1", 0}, {"G9", 127},
        {"kick", 36}, {"snare", 38}, {"42", 42},
        {"H4", -1}, {"G#9", -1}, {"Cb-1", -1}, {"C10", -1}, {"c4", -1}, {"D", -1}, {"128", -1}, {"", -1},
    };
    for (const Case& c : cases)
        check(parse_key(c.word) == c.key, std::string("key of '") + c.word + "' is " +
                                              std::to_string(parse_key(c.word)) + ", want " + std::to_string(c.key));
}

void rejected_scores()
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
        {head, "t.score:3: no notes"},
        {"fragment 2\n# only a comment\n", "t.score:2: missing 'beats' line"},
    };
    for (const Case& c : cases) {
        std::string got = "(accepted)";
        try {
            parse_score(c.text, "t.score");
        } catch (const ScoreError& e) {
            got = e.what();
        }
        check(got.starts_with(c.message), "want '" + c.message + "', got '" + got + "'");
    }

    // Accepted: sharps are notes, '#' starting a word is a comment, chords and fractions.
    const Score s = parse_score(head + "gain -2.5  # softer\n1 lead C#4,E4 1/2 90 # a comment\n2+2/3 lead A4 1+1/3 80\n",
                                "t.score");
    check(s.notes.size() == 3 && s.notes[0].key == 61 && s.notes[1].key == 64, "chord C#4,E4");
    check(s.gain_db == -2.5, "gain -2.5");
    check(s.notes[2].beat == Beat{8, 3} && s.notes[2].duration == Beat{4, 3}, "2+2/3 and 1+1/3");
}

// Seconds from a fragment's start to one of its beats, from the timing table alone.
double beat_time(const Score& s, double beat)
{
    const Timing& t = s.timing();
    return (kOnsetTicks + (beat - 1) * t.handoff_ticks / s.beats) / kTicksPerSecond;
}

double as_double(const Beat& b) { return static_cast<double>(b.p) / static_cast<double>(b.q); }

void the_song(const std::string& dir)
{
    std::vector<Score> scores;
    for (int n = 1; n <= kFragmentCount; ++n) {
        try {
            scores.push_back(load_score(dir + "/fragm" + std::to_string(n) + ".score"));
        } catch (const ScoreError& e) {
            check(false, e.what());
            return;
        }
        const Score& s = scores.back();
        const std::string name = s.file;
        check(s.fragment == n, name + " says it is fragment " + std::to_string(s.fragment));

        bool downbeat = false;
        for (const Note& note : s.notes) {
            const std::int64_t on = scheduled_frame(s.frame_of(note.beat));
            const double want = beat_time(s, as_double(note.beat));
            const std::string where = name + ":" + std::to_string(note.line);
            check(std::abs(static_cast<double>(on) / kSampleRate - want) <= 0.001,
                  where + ": note sounds more than 1 ms off its beat");
            check(on < std::int64_t{s.timing().handoff_ticks + kOnsetTicks} * kFramesPerTick,
                  where + ": note starts after the hand-off");
            downbeat = downbeat || note.beat == Beat{1, 1};
        }
        check(downbeat, name + ": nothing sounds on beat 1");
    }

    // One tempo feel: beat lengths within 5% of each other.
    double shortest = 1e9, longest = 0;
    for (const Score& s : scores) {
        const double beat = static_cast<double>(s.timing().handoff_ticks) / s.beats;
        shortest = std::min(shortest, beat);
        longest = std::max(longest, beat);
    }
    check(longest / shortest <= 1.05, "beat lengths range from " + std::to_string(shortest) + " to " +
                                          std::to_string(longest) + " ticks");

    // The finished song: where each fragment's beat 1 sounds against the previous one's beat n+1.
    double start = 0; // seconds, song time of the current fragment's start
    const int count = static_cast<int>(std::size(kSongOrder));
    for (int i = 0; i + 1 < count; ++i) {
        const Score& a = scores[static_cast<std::size_t>(kSongOrder[i] - 1)];
        const Score& b = scores[static_cast<std::size_t>(kSongOrder[i + 1] - 1)];
        const double next_start = start + static_cast<double>(a.timing().handoff_ticks) / kTicksPerSecond;
        const double a_beat_after_last = start + beat_time(a, a.beats + 1);
        const double b_first = next_start + static_cast<double>(scheduled_frame(b.frame_of({1, 1}))) / kSampleRate;
        check(std::abs(b_first - a_beat_after_last) <= 0.001,
              "seam " + std::to_string(i + 1) + " (" + a.file + " -> " + b.file + ") is " +
                  std::to_string((b_first - a_beat_after_last) * 1000) + " ms off");
        start = next_start;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: music_scores_test <score directory>\n";
        return 2;
    }
    note_names();
    rejected_scores();
    the_song(argv[1]);
    return music_test::result();
}
