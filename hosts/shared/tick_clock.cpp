#include "hosts/shared/tick_clock.hpp"

#include <chrono>
#include <cmath>

namespace trivelo::sound {

long long steadyNowMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

long long TickClock::look(long long micros, long long ran)
{
    const long long away = lastLook_ < 0 ? 0 : micros - lastLook_;
    lastLook_ = micros;
    if (!onStream_ && away > awayMicros && exactTick(0, micros) > static_cast<double>(ran + 1)) {
        steadyTick_ = static_cast<double>(ran + 1);
        steadyMicros_ = micros;
    }
    return away;
}

double TickClock::exactTick(long long committed, long long micros) const
{
    if (!onStream_) return steadyTick_ + static_cast<double>(micros - steadyMicros_) * ticksPerSecond / 1e6;
    return static_cast<double>(committed + lead_ - origin_) / framesPerTick + 1;
}

long long TickClock::ticksDue(long long committed, long long micros) const
{
    if (onStream_) {
        // Whole numbers all the way, so that a tick is due on exactly its frame.
        const long long ahead = committed + lead_ - origin_;
        return (ahead >= 0 ? ahead / framesPerTick : -((-ahead + framesPerTick - 1) / framesPerTick)) + 1;
    }
    return static_cast<long long>(std::floor(exactTick(committed, micros)));
}

long long TickClock::steadyMicrosOf(long long tick) const
{
    return steadyMicros_ + static_cast<long long>(std::ceil((static_cast<double>(tick) - steadyTick_) * 1e6 / ticksPerSecond));
}

void TickClock::restartAt(long long tick, long long committed)
{
    if (onStream_) origin_ = committed + pressLead_ - (tick - 1) * framesPerTick;
}

void TickClock::toSteady(long long committed, long long micros)
{
    if (!onStream_) return;
    steadyTick_ = exactTick(committed, micros);
    steadyMicros_ = micros;
    onStream_ = false;
}

long long TickClock::toStream(long long micros)
{
    if (onStream_) return origin_ - lead_;
    const double tick = exactTick(0, micros);
    onStream_ = true;
    // The frame at which the stream stands where the steady clock has got to; rounded
    // down, so that the stream is never ahead of the ticks already run.
    return origin_ - lead_ + static_cast<long long>(std::floor((tick - 1) * framesPerTick));
}

} // namespace trivelo::sound
