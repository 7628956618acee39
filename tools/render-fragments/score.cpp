/*
 * Turns the text of a fragment score into a checked Score and places its beats on audio frames.
 * loadScore reads the file and hands its text to parseScore, which goes through it once, line by
 * line, and checks each line against what came before it. Fragment, beats, onset and parts must
 * therefore precede the events that rely on them. Beats stay exact fractions throughout; only
 * Score::frameOf rounds, once for each position, so rounding errors do not add up along the clip.
 * The first fault found throws a ScoreError, and no partial score is returned.
 */
#include "score.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <map>
#include <numeric>
#include <optional>
#include <sstream>

namespace trivelo::music {

namespace {

// Reduces to lowest terms: 6/4 becomes 3/2, and zero becomes 0/1. q must not be 0.
Beat makeBeat(std::int64_t p, std::int64_t q)
{
    const std::int64_t g = std::gcd(p, q);
    return {p / g, q / g};
}

// The whole word has to be consumed, so "12x" is refused, as are an empty word and a leading plus.
// The limit of nine characters keeps whole * q + p in parseBeat, about 10^18 at most, within 64
// bits.
std::optional<std::int64_t> parseUint(std::string_view s)
{
    if (s.empty() || s.size() > 9) return std::nullopt;
    std::int64_t v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

// "3", "3+1/2", "2/3".
std::optional<Beat> parseBeat(std::string_view s)
{
    // "3+1/2" gives whole 3 and frac "1/2", hence (3 * 2 + 1) / 2 = 7/2. Without a plus, whole
    // stays 0.
    std::int64_t whole = 0;
    std::string_view frac = s;
    if (const auto plus = s.find('+'); plus != std::string_view::npos) {
        const auto w = parseUint(s.substr(0, plus));
        if (!w) return std::nullopt;
        whole = *w;
        frac = s.substr(plus + 1);
        // Only a fraction may follow the plus: "3+1" is refused.
        if (frac.find('/') == std::string_view::npos) return std::nullopt;
    }
    const auto slash = frac.find('/');
    if (slash == std::string_view::npos) {
        const auto w = parseUint(frac);
        if (!w) return std::nullopt;
        return makeBeat(*w, 1);
    }
    const auto p = parseUint(frac.substr(0, slash));
    const auto q = parseUint(frac.substr(slash + 1));
    if (!p || !q || *q == 0) return std::nullopt;
    return makeBeat(whole * *q + *p, *q);
}

// Writes a beat the way parseBeat reads it, for error messages: 7/2 becomes "3+1/2", and 4/1
// becomes "4".
std::string beatText(const Beat& b)
{
    const std::int64_t whole = b.p / b.q;
    const std::int64_t rest = b.p % b.q;
    if (rest == 0) return std::to_string(whole);
    return std::to_string(whole) + "+" + std::to_string(rest) + "/" + std::to_string(b.q);
}

// Empty pieces are kept, so "C4,,E4" yields an empty name in the middle, which parseKey then
// refuses.
std::vector<std::string> split(const std::string& line, char sep)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : line) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// Names for plain key numbers, built on the first call. The parser accepts them in any part,
// whatever its channel or program.
const std::map<std::string, int>& drumNames()
{
    static const std::map<std::string, int> names = {
        {"kick", 36},  {"rim", 37},      {"snare", 38},   {"clap", 39},    {"lowtom", 45},
        {"hat", 42},   {"pedalhat", 44}, {"midtom", 47},  {"openhat", 46}, {"hitom", 50},
        {"crash", 49}, {"ride", 51},     {"tamb", 54},    {"cowbell", 56}, {"cabasa", 69},
        {"maracas", 70}, {"triangle", 81}, {"mutetriangle", 80},
    };
    return names;
}

} // namespace

// Compares by cross-multiplying, which is exact but needs positive denominators: 7/2 is before 4
// because 7 * 1 < 4 * 2.
bool operator<(const Beat& a, const Beat& b) { return a.p * b.q < b.p * a.q; }

std::int64_t Score::frameOf(const Beat& beat) const
{
    // (beat - 1) beats of (d - o)/n each, after the onset o; d is the hand-off distance.
    const std::int64_t onset = std::int64_t {onsetTicks} * sound::framesPerTick;
    // The offset from the onset is kept as the fraction num/den until the rounding. With o = 0, d
    // = 96000 and 4 beats, beat 3/2 gives 96000/8 = 12000 frames. Beat n + 1 falls exactly on the
    // hand-off.
    const std::int64_t num = (beat.p - beat.q) * (sound::handoffFrames(fragment) - onset);
    const std::int64_t den = beat.q * beats;
    // Rounded to nearest, also for a lead-in's negative offsets before beat 1.
    const std::int64_t twice = 2 * num + den, over = 2 * den;
    // Integer division truncates toward zero, so the negative branch builds a floor by hand, and
    // halves round upward on both sides of the onset. For num/den = -7/4, twice is -10 and over is
    // 8, giving -2; for -3/2 the result is -1.
    return onset + (twice >= 0 ? twice / over : -((-twice + over - 1) / over));
}

bool Score::startsBefore(const Beat& beat) const
{
    // (1 - beat) beats of (d - o)/n each reach back further than the onset o.
    const std::int64_t onset = std::int64_t {onsetTicks} * sound::framesPerTick;
    // Both sides are multiplied by beats and q, so nothing is rounded and a beat exactly on frame
    // 0 passes. With an onset of 1000 frames and 4000 frames a beat, beat 3/4 reaches back 1000
    // and is allowed, while 1/2 reaches back 2000 and is not.
    return (beat.q - beat.p) * (sound::handoffFrames(fragment) - onset) > onset * beats * beat.q;
}

// Tries a drum name, then a bare key number, then a note such as Bb3, and returns -1 for anything
// else. Drum names are lower case and note letters upper case, so the two cannot be confused.
int parseKey(const std::string& word)
{
    if (word.empty()) return -1;
    if (const auto it = drumNames().find(word); it != drumNames().end()) return it->second;
    if (std::isdigit(static_cast<unsigned char>(word[0]))) {
        const auto v = parseUint(word);
        return v && *v <= 127 ? static_cast<int>(*v) : -1;
    }
    static constexpr int semitoneOfLetter[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    const char letter = word[0];
    if (letter < 'A' || letter > 'G') return -1;
    int key = semitoneOfLetter[letter - 'A'];
    std::size_t i = 1;
    if (i < word.size() && (word[i] == '#' || word[i] == 'b')) {
        // Not wrapped at the octave: Cb4 comes out as 59, the same key as B3, and B#4 as 72, the
        // same as C5.
        key += word[i] == '#' ? 1 : -1;
        ++i;
    }
    std::string_view oct(word.data() + i, word.size() - i);
    bool negative = false;
    if (!oct.empty() && oct[0] == '-') {
        negative = true;
        oct.remove_prefix(1);
    }
    // Exactly one octave digit, so "C10" and a bare "C" are refused.
    if (oct.size() != 1) return -1;
    const auto o = parseUint(oct);
    if (!o) return -1;
    const int octave = negative ? -static_cast<int>(*o) : static_cast<int>(*o);
    // Bb3 is (3 + 1) * 12 + 10 = 58. The lowest note is C-1 = 0 and the highest G9 = 127; G#9 is
    // refused.
    const int midi = (octave + 1) * 12 + key; // C4 = 60
    return midi >= 0 && midi <= 127 ? midi : -1;
}

Score parseScore(const std::string& text, const std::string& fileName)
{
    Score s;
    s.file = fileName;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    bool gainSeen = false;
    // Only builds the error; the caller throws it. lineNo is captured by reference, so the message
    // names the line being read at that moment.
    auto fail = [&](const std::string& msg) -> ScoreError {
        return ScoreError(fileName + ":" + std::to_string(lineNo) + ": " + msg);
    };
    // Both bounds are inclusive, and the error quotes the word as it was written.
    auto number = [&](const std::string& word, const char* what, int lo, int hi) {
        const auto v = parseUint(word);
        if (!v || *v < lo || *v > hi)
            throw fail(std::string("bad ") + what + " '" + word + "' (expected " + std::to_string(lo) +
                       ".." + std::to_string(hi) + ")");
        return static_cast<int>(*v);
    };

    while (std::getline(in, raw)) {
        ++lineNo;
        // A comment starts with a '#' that begins a word, so C#4 is a note.
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(raw[i - 1])))) {
                raw.erase(i);
                break;
            }
        }
        std::istringstream words(raw);
        std::vector<std::string> w;
        // Splitting on whitespace also drops the carriage return of a CRLF line, which the binary
        // read in loadScore leaves in.
        for (std::string t; words >> t;) w.push_back(t);
        if (w.empty()) continue;

        const std::string& head = w[0];
        if (head == "fragment") {
            if (w.size() != 2) throw fail("expected 'fragment <1..11>'");
            // 0 means not given yet; the allowed range starts at 1, so no valid number can be
            // mistaken for it.
            if (s.fragment != 0) throw fail("fragment given twice");
            s.fragment = number(w[1], "fragment number", 1, fragmentCount);
        } else if (head == "beats") {
            if (w.size() != 2) throw fail("expected 'beats <n>'");
            if (s.beats != 0) throw fail("beats given twice");
            s.beats = number(w[1], "beat count", 1, 999);
        } else if (head == "onset") {
            if (w.size() != 2) throw fail("expected 'onset <ticks>'");
            if (s.fragment == 0) throw fail("onset before the 'fragment' line");
            // Events are checked against the onset when they are read, so moving it afterwards
            // would void those checks.
            if (!s.notes.empty()) throw fail("onset after the first event");
            const int handoffTicks = fragmentTiming[s.fragment].handoffFrame - startFrame;
            // Staying below the hand-off keeps the distance between the two positive, which
            // frameOf and startsBefore rely on for beats to run forward.
            s.onsetTicks = number(w[1], "onset", 0, handoffTicks - 1);
        } else if (head == "gain") {
            if (w.size() != 2) throw fail("expected 'gain <dB>'");
            // A flag is needed because 0 dB is itself a valid gain and cannot mark a missing one.
            if (gainSeen) throw fail("gain given twice");
            const std::string& g = w[1];
            // from_chars accepts no leading plus, so it is stepped over: "+3.5" is read as 3.5.
            const std::size_t skip = g.size() > 1 && g[0] == '+' ? 1 : 0;
            double v = 0;
            const auto [ptr, ec] = std::from_chars(g.data() + skip, g.data() + g.size(), v);
            // Written so that NaN, which compares false with everything, is refused too.
            if (ec != std::errc{} || ptr != g.data() + g.size() || !(v >= -40 && v <= 40))
                throw fail("bad gain '" + g + "' (expected dB between -40 and 40)");
            s.gainDb = v;
            gainSeen = true;
        } else if (head == "part") {
            if (w.size() < 4) throw fail("expected 'part <name> <channel 1..16> <program 0..127> [key=value...]'");
            Part p;
            p.name = w[1];
            p.line = lineNo;
            if (!std::isalpha(static_cast<unsigned char>(p.name[0]))) throw fail("bad part name '" + p.name + "'");
            for (const Part& q : s.parts) {
                if (q.name == p.name) throw fail("part '" + p.name + "' defined twice");
            }
            // Written as 1..16 but stored as 0..15, the numbering FluidSynth uses.
            p.channel = number(w[2], "channel", 1, 16) - 1;
            // Program, volume, pan and effect sends are set per channel, so two parts sharing one
            // would overwrite each other's.
            for (const Part& q : s.parts) {
                if (q.channel == p.channel)
                    throw fail("channel " + w[2] + " already used by part '" + q.name + "'");
            }
            p.program = number(w[3], "program", 0, 127);
            for (std::size_t i = 4; i < w.size(); ++i) {
                const auto eq = w[i].find('=');
                if (eq == std::string::npos) throw fail("expected key=value, got '" + w[i] + "'");
                const std::string key = w[i].substr(0, eq);
                const std::string val = w[i].substr(eq + 1);
                if (key == "role") {
                    if (val == "lead") p.role = Role::lead;
                    else if (val == "line") p.role = Role::line;
                    else throw fail("bad role '" + val + "' (lead or line)");
                    continue;
                }
                // Points at the field to fill, so one range check serves all four settings. A
                // setting given twice keeps its last value.
                int* slot = key == "vol"   ? &p.volume
                            : key == "pan" ? &p.pan
                            : key == "rev" ? &p.reverb
                            : key == "cho" ? &p.chorus
                                           : nullptr;
                if (!slot) throw fail("unknown part setting '" + key + "' (vol, pan, rev, cho, role)");
                *slot = number(val, key.c_str(), 0, 127);
            }
            // At most one lead; a score without any passes.
            if (p.role == Role::lead) {
                for (const Part& q : s.parts) {
                    if (q.role == Role::lead) throw fail("part '" + q.name + "' is already the lead");
                }
            }
            s.parts.push_back(p);
        } else if (std::isdigit(static_cast<unsigned char>(head[0]))) {
            // frameOf divides by beats and looks up the hand-off by fragment, so neither may still
            // be 0 here.
            if (s.fragment == 0 || s.beats == 0) throw fail("event before the 'fragment' and 'beats' lines");
            if (w.size() != 5) throw fail("expected '<beat> <part> <notes> <duration> <velocity>'");
            const auto beat = parseBeat(w[0]);
            if (!beat) throw fail("bad beat '" + w[0] + "' (write 3, 3+1/2 or 7/2)");
            // A lead-in may sound in the onset's ticks before beat 1, never before the clip starts.
            if (s.startsBefore(*beat)) throw fail("beat " + w[0] + " is before the clip starts");
            if (!(*beat < Beat{s.beats + 1, 1}))
                throw fail("note at beat " + w[0] + " starts at or after the hand-off (beat " +
                           std::to_string(s.beats + 1) + ")");
            const auto part = std::find_if(s.parts.begin(), s.parts.end(),
                                           [&](const Part& p) { return p.name == w[1]; });
            if (part == s.parts.end()) throw fail("unknown part '" + w[1] + "'");
            const auto dur = parseBeat(w[3]);
            // Uses the beat syntax but as a length, so "1/2" is half a beat and zero is refused.
            if (!dur || dur->p == 0) throw fail("bad duration '" + w[3] + "'");
            const int vel = number(w[4], "velocity", 1, 127);
            // Adds the fractions: beat 7/2 with duration 3/4 gives (7 * 4 + 3 * 2) / 8 = 34/8,
            // reduced to 17/4.
            const Beat off = makeBeat(beat->p * dur->q + dur->p * beat->q, beat->q * dur->q);
            // A note may ring on past the hand-off, but its end must fall on a frame inside the
            // clip.
            if (s.frameOf(off) >= s.lengthFrames())
                throw fail("note ending at beat " + beatText(off) + " outlasts the clip");
            // A chord such as "C4,E4,G4" becomes three notes with the same beat, duration and
            // velocity.
            for (const std::string& name : split(w[2], ',')) {
                const int key = parseKey(name);
                if (key < 0) throw fail("unknown note '" + name + "'");
                // The part is kept as an index, since a later 'part' line can grow the vector and
                // move its elements. The renderer looks up the channel through it.
                s.notes.push_back({*beat, *dur, static_cast<int>(part - s.parts.begin()), key, vel, lineNo});
            }
        } else {
            throw fail("unknown line '" + head + "'");
        }
    }
    lineNo = std::max(lineNo, 1);
    if (s.fragment == 0) throw fail("missing 'fragment' line");
    if (s.beats == 0) throw fail("missing 'beats' line");
    if (s.notes.empty()) throw fail("no notes");
    return s;
}

Score loadScore(const std::filesystem::path& path)
{
    std::ifstream f(path, std::ios::binary);
    const std::string name = path.filename().string();
    // Nothing has been read yet, so this message has no line number.
    if (!f) throw ScoreError(name + ": cannot open " + path.string());
    std::ostringstream text;
    text << f.rdbuf();
    return parseScore(text.str(), name);
}

} // namespace trivelo::music
