// Which sound drivers the game may take, from SDL_AUDIODRIVER (SDL's hint): PulseAudio,
// through our own stream (hosts/sound/pulse_stream.hpp), where it names no driver or
// names PulseAudio among others; and the other drivers, for SDL to choose from in order.
//
// SDL never gets PulseAudio: its driver connects to the server when SDL's audio starts
// and waits for the answer on that thread, half a minute where a server takes the
// connection and never answers.
#pragma once

#include <string>
#include <vector>

namespace trivelo::sound {

struct DriverChoice {
    bool pulse = false;
    // Comma-separated, as SDL_AUDIODRIVER takes them; empty when none is left.
    std::string others;
};

// `named`: SDL_AUDIODRIVER's list (null or empty when unset); `sdlDrivers`: SDL's drivers
// in the order it tries them when none is named.
DriverChoice chooseDrivers(const char* named, const std::vector<std::string>& sdlDrivers);

} // namespace trivelo::sound
