// Fragment scores: the text format of assets/music/*.score, the fragment timing table and
// the conversion from beats to sample frames. Used by the renderer and by the music tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace trivelo::music {

// Frame clock and output format.
inline constexpr int kTicksPerSecond = 40;
inline constexpr int kSampleRate = 48000;
inline constexpr int kFramesPerTick = kSampleRate / kTicksPerSecond; // 1200
inline constexpr int kFragmentCount = 11;

// Every fragment puts its beat 1 this many ticks after its start.
inline constexpr int kOnsetTicks = 0;

// FluidSynth renders in blocks of 64 frames and starts a voice on a block boundary, so the
// renderer sends each event at the boundary nearest its exact frame: at most 32 frames
// (0.67 ms) off.
inline constexpr std::int64_t kSynthBlock = 64;
constexpr std::int64_t scheduled_frame(std::int64_t exact)
{
    return (exact + kSynthBlock / 2) / kSynthBlock * kSynthBlock;
}

struct Timing {
    int handoff_ticks; // start -> start of the next slot's fragment
    int end_ticks;     // start -> end of the clip
};

// Indexed by fragment number - 1.
inline constexpr Timing kTiming[kFragmentCount] = {
    {147, 223}, {304, 349}, {304, 349}, {304, 349}, {306, 349}, {304, 349},
    {304, 349}, {303, 349}, {461, 505}, {305, 349}, {305, 349},
};

// The finished arrangement, read by fragment number.
inline constexpr int kSongOrder[] = {1, 2, 3, 2, 3, 4, 5, 4, 5, 6, 7, 6, 7, 2, 3, 8, 9, 10, 10, 11};

// Exact non-negative fraction p/q in lowest terms.
struct Beat {
    std::int64_t p = 0;
    std::int64_t q = 1;
    friend bool operator==(const Beat&, const Beat&) = default;
};
bool operator<(const Beat& a, const Beat& b);

struct Part {
    std::string name;
    int channel = 0; // 0-based (channel 10 of the score is 9 here)
    int program = 0;
    int volume = 100;
    int pan = 64;
    int reverb = 40;
    int chorus = 0;
    int line = 0;
};

struct Note {
    Beat beat;      // 1-based position: beat 1 is the downbeat
    Beat duration;  // in beats
    int part = 0;   // index into Score::parts
    int key = 0;    // MIDI key
    int velocity = 0;
    int line = 0;
};

struct Score {
    std::string file; // file name, for messages
    int fragment = 0;
    int beats = 0;    // n: whole beats of the main part, filling the hand-off distance
    double gain_db = 0.0;
    std::vector<Part> parts;
    std::vector<Note> notes;

    const Timing& timing() const { return kTiming[fragment - 1]; }
    std::int64_t length_frames() const { return std::int64_t{timing().end_ticks} * kFramesPerTick; }
    // Sample frame (from the fragment's start) of a beat position, rounded to nearest.
    std::int64_t frame_of(const Beat& beat) const;
};

// Where a note stops (not reduced to lowest terms).
inline Beat end_of(const Note& n)
{
    return {n.beat.p * n.duration.q + n.duration.p * n.beat.q, n.beat.q * n.duration.q};
}

// A fault in a score; what() reads "file:line: message".
struct ScoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Score parse_score(const std::string& text, const std::string& file_name);
Score load_score(const std::filesystem::path& path);

// "D4" -> 62, "F#3", "Bb2", drum names ("kick", "snare", "hat", ...) or a plain MIDI number.
// Returns -1 for anything else.
int parse_key(const std::string& word);

} // namespace trivelo::music
