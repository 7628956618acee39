// HeadlessSound: where the headless host's sound requests go when a run's audio is
// rendered (trivelo-trace --wav). Each request carries the tick it came on; between ticks
// that is the tick just run.
#pragma once

namespace trivelo {

class HeadlessSound {
public:
    virtual ~HeadlessSound() = default;
    // Returns the output sample (frame) at which the voice's first sample lies.
    virtual long long startFragment(int fragment, long long tick) = 0;
    virtual void stopAllSounds(long long tick) = 0;
    // Volume and balance as the host applies them (clamped).
    virtual void setVolume(double volume, double balance, long long tick) = 0;
    // The run is over after `ticks` ticks; the rest of the sound is the voices ringing out.
    virtual void runEnded(long long ticks) = 0;
};

} // namespace trivelo
