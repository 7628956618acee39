// The silent device: the frame clock from the steady clock, every sound request ignored.
#include "hosts/sound/sound_device.hpp"

#include "playback/fragment_timing.hpp"

#include <algorithm>
#include <chrono>

namespace trivelo {

namespace {

class SilentDevice : public SoundDevice {
public:
    long long ticksDue() override { return elapsedMicros() * ticksPerSecond / 1000000 + 1; }
    long long microsUntilDue(long long tick) override
    {
        // Tick k is due from (k - 1) / ticksPerSecond seconds on.
        const long long at = ((tick - 1) * 1000000 + ticksPerSecond - 1) / ticksPerSecond;
        return std::max(0LL, at - elapsedMicros());
    }
    void beginTick(long long) override {}
    void endTick() override {}
    void startFragment(int) override {}
    void stopAllSounds() override {}
    void setVolume(double, double) override {}

private:
    long long elapsedMicros() const
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count();
    }

    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace

std::unique_ptr<SoundDevice> makeSilentDevice()
{
    return std::make_unique<SilentDevice>();
}

} // namespace trivelo
