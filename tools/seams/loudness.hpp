// Loudness of a stretch of a render: K-weighted mean square, in LUFS, without gating (the
// measure of one 3-second window either side of a seam, not of a whole programme; for
// that, tools/render-fragments/measure.sh asks ffmpeg's EBU R128 meter).
#pragma once

#include <cstdint>
#include <vector>

namespace trivelo::music {

// Frames [from, to) of an interleaved stereo render.
double loudnessLufs(const std::vector<std::int16_t>& render, long long from, long long to);

} // namespace trivelo::music
