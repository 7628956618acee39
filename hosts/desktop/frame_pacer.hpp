// How long the loop may sleep before the next tick is due. The sound device owns the
// clock and tells only how many ticks are due; the pacer keeps an estimate of when the
// next one falls and nudges it a millisecond at a time when the device runs early or
// late, so the loop wakes once a tick instead of polling.
#pragma once

#include <chrono>

namespace trivelo {

class FramePacer {
public:
    // Milliseconds until tick ticksRun + 1 is expected, 0 if it is due already.
    // `slept` tells that the last wait ran its full time: only then does the device's
    // count say whether the estimate was early or late.
    int waitMillis(long long ticksRun, long long due, bool slept);

private:
    using Clock = std::chrono::steady_clock;
    bool anchored_ = false;
    Clock::time_point firstTick_ {};
    long long expected_ = -1;
};

} // namespace trivelo
