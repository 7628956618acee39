// The fragments' renders as they are (tools/render-fragments), built into the binary (cmake:
// trivelo_sound_renders): what trivelo-trace, the tests and the page's build mix, so that
// none reads a sound file at run time. The game carries them compressed instead
// (fragment_stream.hpp).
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
