#include "tools/trace/wav_render.hpp"

#include <algorithm>

namespace trivelo {

void WavRender::mixTo(long long position)
{
    while (mixed_ < position) {
        const int n = static_cast<int>(std::min<long long>(sound::Mixer::blockFrames, position - mixed_));
        mixer_.mix(block_.data(), n);
        wav_.write(block_.data(), static_cast<std::size_t>(n));
        mixed_ += n;
    }
}

template <typename Send>
void WavRender::send(long long tick, Send request)
{
    // Everything before this request's frame is final: mix it, so the queue only ever
    // holds requests for one frame.
    mixTo(positionOf(tick));
    // A full queue (a script's thousand presses between two ticks): take in what is due.
    while (!request()) mixer_.mix(block_.data(), 0);
}

long long WavRender::startFragment(int fragment, long long tick)
{
    send(tick, [&] { return mixer_.startFragment(fragment, positionOf(tick)); });
    return positionOf(tick);
}

void WavRender::stopAllSounds(long long tick)
{
    send(tick, [&] { return mixer_.stopAll(positionOf(tick)); });
}

void WavRender::setVolume(double volume, double balance, long long tick)
{
    send(tick, [&] { return mixer_.setVolume(volume, balance, positionOf(tick)); });
}

void WavRender::runEnded(long long ticks)
{
    mixTo(ticks * sound::framesPerTick);
    // The voices play on by themselves: the file ends when the last has rung out.
    mixer_.mix(block_.data(), 0);
    while (mixer_.ringingVoices() > 0) mixTo(mixed_ + sound::framesPerTick);
}

} // namespace trivelo
