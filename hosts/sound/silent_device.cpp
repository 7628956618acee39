// The silent device: the frame clock from the steady clock, every sound request ignored.
#include "hosts/sound/sound_device.hpp"

#include "playback/fragment_timing.hpp"

#include <chrono>

namespace trivelo {

namespace {

class SilentDevice : public SoundDevice {
public:
    long long ticksDue() override
    {
        auto elapsed = std::chrono::steady_clock::now() - start_;
        return std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() * ticksPerSecond / 1000000 + 1;
    }
    void beginTick(long long) override {}
    void beforeInput() override {}
    void startFragment(int) override {}
    void stopAllSounds() override {}
    void setVolume(double, double) override {}

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace

std::unique_ptr<SoundDevice> makeSilentDevice()
{
    return std::make_unique<SilentDevice>();
}

} // namespace trivelo
