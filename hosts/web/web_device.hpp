// WebDevice: the page's sound and frame clock in one, as SoundDevice is on the desktop.
//
// Tick k falls on a fixed frame of a stream, and the stream runs on the page's audio
// clock while its AudioContext runs: every start, stop and volume change goes to the page
// at the exact frame of its tick. While the context does not run (no audio at all, or a
// browser that waits for a gesture) a steady clock carries the ticks, and once it runs
// the stream takes over from where the ticks stand, starting the voices that still ring
// part-way in, as a returning device does on the desktop.
#pragma once

#include "hosts/shared/sound_device.hpp"
#include "hosts/shared/sound_format.hpp"
#include "hosts/shared/tick_grid.hpp"

namespace trivelo {

class WebDevice : public SoundDevice {
public:
    // Where the page's clocks stand: the audio context's frame (negative while it does
    // not run) and the steady clock in microseconds.
    void clockAt(long long contextFrame, long long micros);

    long long ticksDue() override { return clock_.ticksDue(committed(), micros_); }
    // The page looks at the clock on a timer of its own, twice a tick; it never sleeps on this.
    long long microsUntilDue(long long) override { return 0; }
    void beginTick(long long tick) override;
    void endTick() override { grid_.endTick(); }
    void startFragment(int fragment) override;
    void stopAllSounds() override;
    void setVolume(double volume, double balance) override;

    // Frames between a tick coming due and its sound: the page looks at the clock every
    // 12.5 ms (600 frames), a busy page's timer may fire later still, and the browser
    // mixes ahead by a few blocks.
    static constexpr long long tickLead = 3000;
    // Between a press that starts the music afresh and its sound.
    static constexpr long long pressLead = 1200;

private:
    long long committed() const { return running_ ? contextFrame_ + offset_ : 0; }
    void sendGains(long long position);

    sound::TickGrid grid_ {tickLead, pressLead};
    // The grid's clock, which the device moves between the context and the steady clock.
    sound::TickClock& clock_ = grid_.clock();
    bool started_ = false, running_ = false;
    long long contextFrame_ = 0, micros_ = 0;
    // Stream position minus context frame, fixed each time the stream takes over.
    long long offset_ = 0;
};

} // namespace trivelo
