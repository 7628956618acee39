// The fragment timing table: where each fragment player hands off and ends.
//
// A player started at frame 2 reaches frame f after f - 2 ticks. The mark frame is the
// same for all; the music of each fragment is composed to these numbers.
#pragma once

#include "app/motifs.hpp"

#include <array>

namespace trivelo {

struct FragmentTiming {
    int handoffFrame;
    int endFrame;
};

inline constexpr int startFrame = 2;
inline constexpr int markFrame = 4;

// Index 0 is unused so that fragment N is fragmentTiming[N].
inline constexpr std::array<FragmentTiming, fragmentCount + 1> fragmentTiming {{
    {0, 0},
    {149, 225},
    {306, 351},
    {306, 351},
    {306, 351},
    {308, 351},
    {306, 351},
    {306, 351},
    {305, 351},
    {463, 507},
    {307, 351},
    {307, 351},
}};

// The frame clock's rate, on which the music is composed: 40 ticks a second, so that one
// tick is exactly 1200 samples at 48 kHz.
inline constexpr int ticksPerSecond = 40;
inline constexpr int microsPerTick = 1000000 / ticksPerSecond;

} // namespace trivelo
