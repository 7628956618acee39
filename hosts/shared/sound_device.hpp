// SoundDevice: a host's sound output and frame clock in one (SDL's audio on the desktop,
// the page's audio context on the web).
//
// The frame clock is driven by the sound: with a device that is seen to run, tick k falls
// on a fixed sample of the output stream, so ticks and sound can never drift apart; until
// then, and while the device is slow or gone, a steady clock runs the ticks on time and
// the game is silent.
#pragma once

#include <cstdint>

namespace trivelo {

class SoundDevice {
public:
    virtual ~SoundDevice() = default;

    // The number of ticks that should have run by now.
    virtual long long ticksDue() = 0;
    // Microseconds from now until tick `tick` comes due, 0 if it is due: the host sleeps
    // exactly that long, so that a tick runs as soon as it is due and its sounds reach the
    // mixer in time. A wake that finds the tick not yet due simply asks again.
    virtual long long microsUntilDue(long long tick) = 0;
    // The host runs tick number `tick` (the first tick is 1) between these two calls; the
    // requests that come outside them come from the mouse handlers, between ticks.
    virtual void beginTick(long long tick) = 0;
    virtual void endTick() = 0;

    // Requests as SoundHost hands them on: the volume already within its range.
    virtual void startFragment(int fragment) = 0;
    virtual void stopAllSounds() = 0;
    virtual void setVolume(double volume, double balance) = 0;

    // An output device has appeared: a device waiting for one tries it at once.
    virtual void outputDeviceAdded() {}
    // Output device `id` (as SDL numbers opened devices) has gone: if it was ours, the
    // clock goes to the steady one at once, or the ticks would stop.
    virtual void outputDeviceRemoved(std::uint32_t id) { (void)id; }
};

} // namespace trivelo
