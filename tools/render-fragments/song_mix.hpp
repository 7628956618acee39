// The finished song as one stream: the renders laid at the starts of the target's twenty
// slots, each a hand-off after the one before, tails sounding under beginnings (as the
// game plays them: a fragment that follows itself lets its first run ring on).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trivelo::music {

using Frames = std::vector<std::int16_t>; // interleaved stereo s16

// Fragment n's render at index n (index 0 unused). Sums beyond 16 bits are clamped.
Frames mixSong(const std::vector<Frames>& renders);

// A raw render (s16le stereo); empty if the file cannot be read.
Frames readRender(const std::string& path);

// Where fragment n's render lies in a folder of renders, as the build names them.
std::string renderPath(const std::string& dir, int n);

// Every fragment's render in `dir`, fragment n at index n (index 0 unused). Where one
// cannot be read the list is empty and `failed` names that file.
std::vector<Frames> readRenders(const std::string& dir, std::string& failed);

} // namespace trivelo::music
