// The fragments' recordings, built into the binary (cmake: trivelo_sound_renders, the
// renders of tools/render-fragments), so the game reads no sound file at run time.
#pragma once

#include "assets/embedded.hpp"
#include "hosts/sound/mixer.hpp"

namespace trivelo::assets::sounds {
// "fragm1.pcm" .. "fragm11.pcm": raw s16le stereo at 48 kHz.
std::span<const unsigned char> find(std::string_view name);
}

namespace trivelo::sound {
// Each fragment's frames; a fragment without a render is empty and never sounds.
Recordings embeddedRecordings();
}
