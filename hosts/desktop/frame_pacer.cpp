/*
 * Predicts each tick as firstTick_ plus whole periods, and shifts firstTick_ when a full sleep
 * shows the prediction was off.
 */
#include "hosts/desktop/frame_pacer.hpp"

#include "playback/fragment_timing.hpp"

#include <algorithm>

namespace trivelo {

int FramePacer::waitMillis(long long ticksRun, long long due, bool slept)
{
    using namespace std::chrono;
    const auto period = duration_cast<Clock::duration>(duration<double>(1.0 / ticksPerSecond));
    const auto now = Clock::now();
    if (!anchored_) {
        anchored_ = true;
        // Tick `due` is taken as falling now, so tick 1 lies due - 1 periods back.
        firstTick_ = now - period * (due - 1);
    } else if (slept && expected_ >= 0) {
        // We woke when tick `expected_` should have come due.
        if (due < expected_) firstTick_ += milliseconds(1);
        else if (due > expected_ + 1) firstTick_ -= milliseconds(1);
    }
    if (due > ticksRun) {
        expected_ = -1;
        return 0;
    }
    expected_ = ticksRun + 1;
    auto at = firstTick_ + period * ticksRun;
    auto wait = duration_cast<microseconds>(at - now).count();
    // Rounded up, so 1001 microseconds wait 2 ms rather than waking early.
    int ms = static_cast<int>((wait + 999) / 1000);
    return std::clamp(ms, 0, static_cast<int>(1000 / ticksPerSecond) * 2);
}

} // namespace trivelo
