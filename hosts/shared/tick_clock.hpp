// TickClock: where the frame clock's ticks fall on the output stream, and which clock runs
// them.
//
// Tick k sounds at stream position origin + (k - 1) * framesPerTick, and is due once the
// audio thread has taken on frames up to `lead` before that position: the lead covers
// the main loop's wait between two looks at the clock, so that a tick's sounds reach the
// mixer before their frame is mixed. Positions are whole frames from one counter, so a
// chain's seams have no rounding error at all.
//
// With a sound device that runs, the stream drives the ticks. Without one (lost, slow, or
// not yet seen to run) a steady clock carries the ticks on from exactly where the stream
// left them, and when the stream takes over it resumes at the position the ticks have
// reached, so no tick is lost or run twice across either switch.
#pragma once

#include "hosts/shared/sound_format.hpp"

namespace trivelo::sound {

// The steady clock every device dates by, in microseconds.
long long steadyNowMicros();

class TickClock {
public:
    // The host looks at the clock at least once a tick; a look after longer than this
    // means that the host itself was away, not running.
    static constexpr long long awayMicros = 100000;

    // `lead`: frames between a tick becoming due and its sound; `pressLead`: frames between
    // a press that starts the music afresh and its sound.
    TickClock(long long lead, long long pressLead) : lead_(lead), pressLead_(pressLead), origin_(lead) {}

    // The stream position of tick `tick`'s sounds (also on the steady clock: a stream in
    // thought, which a returning device resumes).
    long long positionOf(long long tick) const { return origin_ + (tick - 1) * framesPerTick; }

    // Ticks due by now, counting the first; `committed` is the stream's Mixer::committed()
    // and `micros` the steady clock, whichever runs.
    long long ticksDue(long long committed, long long micros) const;
    // On the stream: the frames the stream must still take on before `tick` is due (0 or
    // less: due). On the steady clock: the steady time in microseconds at which it is due.
    long long framesShortOf(long long tick, long long committed) const { return positionOf(tick) - lead_ - committed; }
    long long steadyMicrosOf(long long tick) const;

    // A press has stopped every sound between ticks, after tick `tick`: the music starts
    // afresh, so the grid moves to put that tick's position just ahead of the stream
    // instead of up to a whole tick and the lead away.
    void restartAt(long long tick, long long committed);

    // The host looks at the clock at `micros`, having run the ticks up to `ran`. Returns
    // how long it was away since its last look. On the steady clock a host away longer
    // than awayMicros goes on from the tick after `ran`, now.
    long long look(long long micros, long long ran);
    // The look went on until `micros` with the device's own business (trying to open
    // one): time spent there is not time away.
    void lookLasted(long long micros) { lastLook_ = micros; }

    bool onStream() const { return onStream_; }
    // The device is gone: the steady clock carries on from the stream's position now.
    void toSteady(long long committed, long long micros);
    // A device is back: returns the stream position to resume mixing at.
    long long toStream(long long micros);

private:
    double exactTick(long long committed, long long micros) const;

    long long lead_, pressLead_;
    long long origin_;
    bool onStream_ = true;
    double steadyTick_ = 1;
    long long steadyMicros_ = 0;
    long long lastLook_ = -1;
};

} // namespace trivelo::sound
