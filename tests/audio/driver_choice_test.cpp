// SDL_AUDIODRIVER to the drivers the game takes: PulseAudio through our own stream, the
// rest left to SDL in order.
#include "hosts/sound/driver_choice.hpp"

#include <gtest/gtest.h>

namespace trivelo::sound {
namespace {

TEST(DriverChoice, FromTheNamedList)
{
    const std::vector<std::string> sdl {"pulseaudio", "alsa", "sndio", "pipewire", "dsp", "disk", "dummy"};
    struct Case {
        const char* named;
        bool pulse;
        const char* others;
    };
    for (const Case& c : {
             // None named: ours first, then what SDL tries of itself (not the file, not silence).
             Case {nullptr, true, "alsa,sndio,pipewire,dsp"},
             Case {"", true, "alsa,sndio,pipewire,dsp"},
             // PulseAudio alone: nothing for SDL.
             Case {"pulse", true, ""},
             Case {"PulseAudio", true, ""},
             // Among others, in whatever place: the others stay, in their order.
             Case {"pulse,dummy", true, "dummy"},
             Case {"alsa,pulseaudio,dsp", true, "alsa,dsp"},
             // Not named: SDL's alone, as named.
             Case {"dummy", false, "dummy"},
             Case {"alsa,,dsp", false, "alsa,dsp"},
             Case {"pulsex", false, "pulsex"},
         }) {
        const DriverChoice choice = chooseDrivers(c.named, sdl);
        EXPECT_EQ(choice.pulse, c.pulse) << (c.named ? c.named : "(unset)");
        EXPECT_EQ(choice.others, c.others) << (c.named ? c.named : "(unset)");
    }
}

} // namespace
} // namespace trivelo::sound
