#include "hosts/shared/tick_grid.hpp"

namespace trivelo::sound {

long long TickGrid::stopAll(bool live, long long committed)
{
    if (!inTick_ && live) clock_.restartAt(tick_, committed);
    restarted_ = !inTick_;
    voices_.clear();
    return position();
}

TickGrid::Start TickGrid::start(int fragment, bool live, long long committed)
{
    if (restarted_ && !inTick_ && live) clock_.restartAt(tick_, committed);
    restarted_ = false;
    const long long at = position();
    const StartedVoices::Voice gone =
        voices_.add(fragment, at, [&](const StartedVoices::Voice& v) { return ringsAt(v.fragment, v.start, at); });
    return {at, gone};
}

bool TickGrid::setVolume(double volume, double balance)
{
    // The core sets the volume on every tick; only a change is worth a request.
    if (volume == volume_ && balance == balance_) return false;
    volume_ = volume;
    balance_ = balance;
    return true;
}

} // namespace trivelo::sound
