// The one output format of the game's sound, and the lengths of its ramps.
#pragma once

#include "playback/fragment_timing.hpp"

namespace trivelo::sound {

inline constexpr int sampleRate = 48000;
inline constexpr int channels = 2;
// One tick of the frame clock in output frames (one frame = one sample on each channel).
inline constexpr int framesPerTick = sampleRate / ticksPerSecond;
static_assert(framesPerTick * ticksPerSecond == sampleRate, "a tick is a whole number of frames");

// Output frames from a fragment's start to its hand-off, which is where the next slot's
// fragment starts: the distance between two onsets of a chain, exact to the frame.
constexpr long long handoffFrames(int fragment)
{
    return static_cast<long long>(fragmentTiming[fragment].handoffFrame - startFrame) * framesPerTick;
}
// Output frames from a fragment's start to the end of its clip, where its voice is cut.
constexpr long long endFrames(int fragment)
{
    return static_cast<long long>(fragmentTiming[fragment].endFrame - startFrame) * framesPerTick;
}

// Stop all sounds: every voice falls silent within 5 ms, on a ramp, so that it does not click.
inline constexpr int stopFadeFrames = sampleRate / 200;
// The volume glides to a new value in 10 ms, so that a dragged slider does not crackle.
inline constexpr int volumeRampFrames = sampleRate / 100;

} // namespace trivelo::sound
