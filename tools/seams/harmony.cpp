/*
 * Names the chord that sounds in a stretch of a score and ranks how naturally one chord follows
 * another. chordOver weighs pitch classes by sounding time and scores the twelve roots with each
 * shape in a shared table; endChord and startChord apply it to a fragment's edges, and fit
 * compares two such results. A root of -1 stands for silence and must be ruled out before toneSet,
 * whose shift count would otherwise be negative.
 */
#include "harmony.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace trivelo::music {

namespace {

struct Shape {
    Quality quality;
    const char* suffix;
    // Semitones above the root, in the order root, third, fifth, seventh; spell() turns the
    // position into a letter, so the order matters.
    std::vector<int> intervals;
};

// The order of the rows has meaning: on equal scores chordOver keeps the earlier shape, and
// shapeOf falls back on the first.
const std::array<Shape, 8>& shapes()
{
    static const std::array<Shape, 8> all {{
        {Quality::major, "", {0, 4, 7}},
        {Quality::minor, "m", {0, 3, 7}},
        {Quality::dominant7, "7", {0, 4, 7, 10}},
        {Quality::minor7, "m7", {0, 3, 7, 10}},
        {Quality::major7, "maj7", {0, 4, 7, 11}},
        {Quality::diminished, "dim", {0, 3, 6}},
        {Quality::halfDiminished, "m7b5", {0, 3, 6, 10}},
        {Quality::diminished7, "dim7", {0, 3, 6, 9}},
    }};
    return all;
}

const Shape& shapeOf(Quality q)
{
    for (const Shape& s : shapes())
        if (s.quality == q) return s;
    return shapes()[0];
}

const char* const pitchClassNames[12] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};

double asDouble(const Beat& b) { return static_cast<double>(b.p) / static_cast<double>(b.q); }

// A plain major triad counts as a dominant too, so C to F ranks 3 as V-I.
bool isDominant(Quality q) { return q == Quality::major || q == Quality::dominant7; }
bool isLeadingTone(Quality q)
{
    return q == Quality::diminished || q == Quality::halfDiminished || q == Quality::diminished7;
}
bool isMajorTonic(Quality q) { return q == Quality::major || q == Quality::major7; }
bool isMinorTonic(Quality q) { return q == Quality::minor || q == Quality::minor7; }

// The pitch classes of a chord as a 12-bit set.
unsigned toneSet(const Chord& c)
{
    unsigned set = 0;
    for (int i : shapeOf(c.quality).intervals) set |= 1u << ((c.root + i) % 12);
    return set;
}

// True when some major or harmonic minor scale holds every tone of the set.
bool inOneKey(unsigned tones)
{
    static constexpr int major[7] = {0, 2, 4, 5, 7, 9, 11};
    static constexpr int harmonicMinor[7] = {0, 2, 3, 5, 7, 8, 11};
    for (const int* scale : {major, harmonicMinor}) {
        for (int tonic = 0; tonic < 12; ++tonic) {
            unsigned set = 0;
            for (int i = 0; i < 7; ++i) set |= 1u << ((tonic + scale[i]) % 12);
            // No tone may lie outside the scale. E7 with Am passes through A harmonic minor, which
            // has both G# and C; no major scale holds all their tones.
            if ((tones & ~set) == 0) return true;
        }
    }
    return false;
}

} // namespace

bool Chord::contains(int pitchClass) const { return root >= 0 && (toneSet(*this) >> (pitchClass % 12) & 1u); }

std::string Chord::name() const
{
    if (root < 0) return "-";
    std::string n = std::string(pitchClassNames[root]) + shapeOf(quality).suffix;
    if (bass >= 0 && bass != root) n += std::string("/") + pitchClassNames[bass];
    return n;
}

std::string pitchName(int key) { return std::string(pitchClassNames[key % 12]) + std::to_string(key / 12 - 1); }
const char* pitchClassName(int pc) { return pitchClassNames[pc % 12]; }

std::string Chord::spell(int key) const
{
    const std::vector<int>& intervals = shapeOf(quality).intervals;
    const auto tone = std::find(intervals.begin(), intervals.end(), (key % 12 - root + 12) % 12);
    if (root < 0 || tone == intervals.end()) return pitchName(key);
    // Root, third, fifth, seventh: every other letter from the root's.
    static constexpr char letters[] = "CDEFGAB";
    static constexpr int naturals[] = {0, 2, 4, 5, 7, 9, 11};
    const int rootLetter = static_cast<int>(std::string_view(letters).find(pitchClassNames[root][0]));
    const int letter = (rootLetter + 2 * static_cast<int>(tone - intervals.begin())) % 7;
    const int accidental = ((key % 12 - naturals[letter] + 18) % 12) - 6; // -2 .. +2
    // The octave belongs to the written letter, not to the key: key 71 in Abm is its third, letter
    // C with accidental -1, so natural is 72 and the name Cb5.
    const int natural = key - accidental;
    std::string name(1, letters[letter]);
    name += accidental > 0 ? std::string(static_cast<std::size_t>(accidental), '#') : std::string(static_cast<std::size_t>(-accidental), 'b');
    return name + std::to_string(natural / 12 - 1);
}

Chord chordOver(const Score& score, const Beat& from, const Beat& to)
{
    const double lo = asDouble(from), hi = asDouble(to);
    for (bool accompanimentOnly : {true, false}) {
        std::array<double, 12> weight {};
        double total = 0;
        int lowest = 128;
        for (const Note& n : score.notes) {
            const Part& part = score.parts[n.part];
            // Channel 9 is the drum channel, where keys select instruments and carry no pitch.
            if (part.channel == 9 || (accompanimentOnly && part.role != Role::accompaniment)) continue;
            const double overlap = std::min(hi, asDouble(endOf(n))) - std::max(lo, asDouble(n.beat));
            if (overlap <= 0) continue;
            weight[n.key % 12] += overlap;
            total += overlap;
            lowest = std::min(lowest, n.key);
        }
        // Nothing pitched overlapped: the second pass admits the melodic parts, and if that is
        // silent too the result has root -1.
        if (total == 0) continue;
        // Shares that sum to 1 keep the fixed 0.15 and 0.1 below comparable for windows of any
        // length.
        for (double& w : weight) w /= total;

        // The chord whose tones cover most of what sounds and leave least outside; a tone of
        // the chord that is missing costs a little, so that a triad is not heard as a seventh.
        Chord best;
        double bestScore = -1e9;
        for (int root = 0; root < 12; ++root) {
            for (const Shape& shape : shapes()) {
                Chord c {root, shape.quality, lowest % 12};
                double match = 0;
                for (int pc = 0; pc < 12; ++pc) match += c.contains(pc) ? weight[pc] : -weight[pc];
                // For equal C, E and G over a low C, the major triad ends at 1.1 and C7 at 0.95,
                // for its missing Bb.
                for (int i : shape.intervals)
                    if (weight[(root + i) % 12] == 0) match -= 0.15;
                // Separates chords with the same tones: the dim7 chords on C, Eb, F# and A are one
                // set, and the lowest note decides the root.
                if (root == lowest % 12) match += 0.1;
                if (match > bestScore + 1e-9) bestScore = match, best = c;
            }
        }
        return best;
    }
    return {};
}

// With 16 beats the window is [15, 17), since beat 16 lasts until 17.
Chord endChord(const Score& score) { return chordOver(score, {score.beats - 1, 1}, {score.beats + 1, 1}); }
Chord startChord(const Score& score) { return chordOver(score, {1, 1}, {3, 1}); }

Fit fit(const Chord& last, const Chord& next)
{
    if (last.root < 0 || next.root < 0) return {0, "none"};
    // Semitones from the old root up to the new: G to C is (0 - 7 + 12) % 12 = 5, F to C is 7.
    const int up = (next.root - last.root + 12) % 12;
    const bool seventh = last.quality == Quality::dominant7;
    const bool tonic = isMajorTonic(next.quality) || isMinorTonic(next.quality);
    const std::string v = seventh ? "V7" : "V";
    if (isDominant(last.quality) && up == 5 && tonic) return {3, v + (isMinorTonic(next.quality) ? "-i" : "-I")};
    if (isLeadingTone(last.quality) && up == 1 && tonic) return {3, isMinorTonic(next.quality) ? "vii-i" : "vii-I"};
    if (isDominant(last.quality) && up == 2 && isMinorTonic(next.quality)) return {2, v + "-vi"};
    if (isDominant(last.quality) && up == 1 && isMajorTonic(next.quality)) return {2, v + "-bVI"};
    if ((last.quality == Quality::major || last.quality == Quality::minor) && up == 7 && tonic)
        return {2, last.quality == Quality::major ? "IV-I" : "iv-i"};
    // The bass is not compared, so C and C/E count as the same.
    if (up == 0 && last.quality == next.quality) return {1, "same"};
    if (inOneKey(toneSet(last) | toneSet(next))) return {1, "diatonic"};
    return {0, "chromatic"};
}

} // namespace trivelo::music
