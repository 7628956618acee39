// WavRender: a run's sound, mixed offline by the game's own mixer on a virtual audio clock
// and written to a WAV file (trivelo-trace --wav).
//
// Tick k starts at frame (k - 1) * framesPerTick of the output; a request made between
// ticks lies on the frame of the tick just run, as if the press came the instant that tick
// ended, so a chain started by a press keeps the same seams as one started by a tick.
#pragma once

#include "hosts/headless/headless_sound.hpp"
#include "hosts/sound/mixer.hpp"
#include "tools/trace/wav_file.hpp"

#include <array>

namespace trivelo {

class WavRender : public HeadlessSound {
public:
    WavRender(const sound::Recordings& recordings, WavFile& wav) : mixer_(recordings), wav_(wav) {}

    long long startFragment(int fragment, long long tick) override;
    void stopAllSounds(long long tick) override;
    void setVolume(double volume, double balance, long long tick) override;
    void runEnded(long long ticks) override;

    static long long positionOf(long long tick) { return tick <= 1 ? 0 : (tick - 1) * sound::framesPerTick; }

private:
    void mixTo(long long position);
    template <typename Send>
    void send(long long tick, Send request);

    sound::Mixer mixer_;
    WavFile& wav_;
    long long mixed_ = 0;
    std::array<std::int16_t, sound::Mixer::blockFrames * sound::channels> block_ {};
};

} // namespace trivelo
