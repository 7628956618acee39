// TickGrid: a sound device's account of the core's requests on its tick grid, whatever
// plays them (the mixer on SDL's stream, the page's audio graph).
//
// Ticks run between beginTick() and endTick(), and a request made there sounds at its
// tick's position on the grid. Between ticks only a press makes requests, and a press that
// stops the sound starts the music afresh: the grid moves to put it just ahead of the
// stream, at the stop and again when the press's fragment starts, for the stream may have
// moved on in between (the press's other steps, the thread preempted). Where the stream's
// position is read once for the whole press (the page), the second lay lands where the
// first did. The voices started since the last stop are kept, so that a device that comes
// back picks them up part-way in; and the volume, so that only a change is sent on.
#pragma once

#include "hosts/shared/tick_clock.hpp"
#include "hosts/shared/voices.hpp"

namespace trivelo::sound {

class TickGrid {
public:
    TickGrid(long long lead, long long pressLead) : clock_(lead, pressLead) {}

    TickClock& clock() { return clock_; }
    const TickClock& clock() const { return clock_; }

    void beginTick(long long tick)
    {
        tick_ = tick;
        inTick_ = true;
    }
    void endTick() { inTick_ = false; }
    // Between beginTick() and endTick(); requests made outside are a press's.
    bool inTick() const { return inTick_; }
    // The tick last begun: the ticks run so far.
    long long tick() const { return tick_; }
    // Where the requests made now sound: the position of the tick last begun.
    long long position() const { return clock_.positionOf(tick_); }

    // `live`: a stream plays the requests (else they are only kept); `committed`: the first
    // frame of it that a request can still reach, read now. Both return the position.
    long long stopAll(bool live, long long committed);
    struct Start {
        long long at = 0;
        // The voice that gave way to this one (fragment 0 when none had to).
        StartedVoices::Voice gaveWay;
    };
    Start start(int fragment, bool live, long long committed);
    // False when the volume is the one already set.
    bool setVolume(double volume, double balance);

    const StartedVoices& voices() const { return voices_; }
    double volume() const { return volume_; }
    double balance() const { return balance_; }

private:
    TickClock clock_;
    long long tick_ = 0;
    bool inTick_ = false;
    // A press has stopped the sound and moved the grid; its fragment is yet to start.
    bool restarted_ = false;
    double volume_ = 1, balance_ = 0;
    StartedVoices voices_;
};

} // namespace trivelo::sound
