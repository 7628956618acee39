// The rules every host applies to the core's sound requests, whatever carries them out
// (the mixer on a device, the page's audio graph, the headless host's account of what
// would sound): how long a voice rings, how many ring at once and which one gives way,
// and which volume a request comes to. Plain C++, no platform header.
#pragma once

#include "hosts/shared/sound_format.hpp"

#include <algorithm>
#include <cmath>
#include <span>

namespace trivelo::sound {

// Voices that ring at once; a start beyond that takes the place of one of them.
inline constexpr int maxVoices = 8;

// Whether a voice of `fragment` begun at output frame `start` still rings at frame `at`:
// until the end of its fragment's clip, which is where its recording ends.
constexpr bool ringsAt(int fragment, long long start, long long at)
{
    return at - start < endFrames(fragment);
}

// Which of `count` voices, every place taken, gives way to a new one: a voice already
// fading out first (it is on its way out anyway), else the oldest. `fading(i)` and
// `order(i)` (smaller is older) describe voice i.
template <typename Fading, typename Order>
int givingWay(int count, Fading fading, Order order)
{
    int pick = 0;
    for (int i = 1; i < count; ++i) {
        const bool fadingFirst = fading(i) != fading(pick);
        if (fadingFirst ? fading(i) : order(i) < order(pick)) pick = i;
    }
    return pick;
}

// The voices started since the last stop of all sounds, within the limit. `start` counts
// in whatever unit its owner dates them by (a tick, a stream position).
class StartedVoices {
public:
    struct Voice {
        int fragment = 0;
        long long start = 0;
    };

    // Voices for which `rings(voice)` is false have rung out and make room first. Returns
    // the voice that gave way to this one, if one had to; its fragment is 0 if none did.
    template <typename Rings>
    Voice add(int fragment, long long start, Rings rings)
    {
        int kept = 0;
        for (int i = 0; i < count_; ++i)
            if (rings(voices_[i])) voices_[kept++] = voices_[i];
        count_ = kept;
        Voice gone {};
        if (count_ == maxVoices) {
            // None of these fades (a stop clears them all): the oldest, kept first.
            const int i = givingWay(count_, [](int) { return false; }, [](int j) { return j; });
            gone = voices_[i];
            std::copy(voices_ + i + 1, voices_ + count_--, voices_ + i);
        }
        voices_[count_++] = {fragment, start};
        return gone;
    }
    void clear() { count_ = 0; }
    std::span<const Voice> voices() const { return {voices_, static_cast<std::size_t>(count_)}; }

private:
    Voice voices_[maxVoices] {};
    int count_ = 0;
};

// The volume a request comes to: the factor within 0..1, the balance within -1..1
// (-1 left only, 0 centre, 1 right only); a value that is not a number counts as 0.
struct Volume {
    double volume = 1, balance = 0;
};
inline Volume appliedVolume(double volume, double balance)
{
    return {std::isnan(volume) ? 0 : std::clamp(volume, 0.0, 1.0), std::isnan(balance) ? 0 : std::clamp(balance, -1.0, 1.0)};
}

// Each channel's gain for a volume as applied: the balance turns one side down, never
// the other up.
struct ChannelGains {
    double left = 1, right = 1;
};

inline ChannelGains channelGains(Volume v)
{
    return {v.volume * std::min(1.0, 1 - v.balance), v.volume * std::min(1.0, 1 + v.balance)};
}

} // namespace trivelo::sound
