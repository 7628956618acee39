// Fragment scores: the text format of assets/music/*.score and the conversion from beats to
// output frames. Used by the renderer, the seam analyser and the music tests.
//
// The timing comes from the core's tables: a fragment's hand-off and end distances from
// hosts/shared/sound_format.hpp (itself from playback/fragment_timing.hpp), the song order
// from the target arrangement and the motif table (app/motifs.hpp).
#pragma once

#include "app/motifs.hpp"
#include "hosts/shared/sound_format.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace trivelo::music {

// FluidSynth renders in blocks of 64 frames and starts a voice on a block boundary, so the
// renderer sends each event at the boundary nearest its exact frame: at most 32 frames
// (0.67 ms) off.
inline constexpr std::int64_t synthBlock = 64;
constexpr std::int64_t scheduledFrame(std::int64_t exact)
{
    return (exact + synthBlock / 2) / synthBlock * synthBlock;
}

// The finished song, read by fragment number: the target arrangement, slot by slot.
inline constexpr int songLength = lastSlot - firstSlot + 1;
constexpr std::array<int, songLength> songOrder()
{
    std::array<int, songLength> order {};
    for (int slot = firstSlot; slot <= lastSlot; ++slot) order[slot - firstSlot] = motifs[targetMotif[slot]].fragment;
    return order;
}

// Exact non-negative fraction p/q in lowest terms.
struct Beat {
    std::int64_t p = 0;
    std::int64_t q = 1;
    friend bool operator==(const Beat&, const Beat&) = default;
};
bool operator<(const Beat& a, const Beat& b);

// What a part plays, for the seam analyser: the fragment's tune, another melodic voice
// (a pickup, a phrase that crosses a seam, the note where one lands), or accompaniment
// (chords, bass, drums), from which the harmony is read.
enum class Role { accompaniment, lead, line };

struct Part {
    std::string name;
    int channel = 0; // 0-based (channel 10 of the score is 9 here)
    int program = 0;
    int volume = 100;
    int pan = 64;
    int reverb = 40;
    int chorus = 0;
    Role role = Role::accompaniment;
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
    int beats = 0;    // n: whole beats of the main part, from beat 1 to the hand-off
    int onsetTicks = 0; // o: ticks from the start to beat 1 (a lead-in before the downbeat)
    double gainDb = 0.0;
    std::vector<Part> parts;
    std::vector<Note> notes;

    std::int64_t lengthFrames() const { return sound::endFrames(fragment); }
    // Output frame (from the fragment's start) of a beat position, rounded to nearest.
    std::int64_t frameOf(const Beat& beat) const;
    // True when a beat lies before the clip's start: before beat 1 by more than the onset.
    bool startsBefore(const Beat& beat) const;
    // One beat in output frames: the hand-off distance after the onset, over n.
    double beatFrames() const
    {
        return static_cast<double>(sound::handoffFrames(fragment) - std::int64_t {onsetTicks} * sound::framesPerTick) / beats;
    }
};

// Where a note stops (not reduced to lowest terms).
inline Beat endOf(const Note& n)
{
    return {n.beat.p * n.duration.q + n.duration.p * n.beat.q, n.beat.q * n.duration.q};
}

// A fault in a score; what() reads "file:line: message".
struct ScoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Score parseScore(const std::string& text, const std::string& fileName);
Score loadScore(const std::filesystem::path& path);

// "D4" -> 62, "F#3", "Bb2", drum names ("kick", "snare", "hat", ...) or a plain MIDI number.
// Returns -1 for anything else.
int parseKey(const std::string& word);

} // namespace trivelo::music
