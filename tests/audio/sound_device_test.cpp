// The SDL device without a real sound card: SDL_AUDIODRIVER=dummy (a device that plays to
// nowhere, in real time) and SDL_AUDIODRIVER=nonexistent (no audio at all). CTest runs
// this binary once for each, with TRIVELO_EXPECT_DEVICE saying whether a device opens.
#include "hosts/sound/fragment_sounds.hpp"
#include "hosts/sound/sdl_device.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace trivelo {
namespace {

bool deviceExpected()
{
    const char* e = std::getenv("TRIVELO_EXPECT_DEVICE");
    return e && std::strcmp(e, "1") == 0;
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TEST(SoundDevice, OpensOrGoesSilentAndTheClockRuns)
{
    const sound::Recordings recordings = sound::embeddedRecordings();
    std::unique_ptr<SdlSoundDevice> device = SdlSoundDevice::open(recordings);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->figures().onDevice, deviceExpected());
    const long long first = device->ticksDue();
    EXPECT_GE(first, 1);
    device->beginTick(1);
    device->startFragment(1);
    device->endTick();
    // A host's loop: a look every few milliseconds, the ticks due run.
    long long ran = 1;
    const auto start = std::chrono::steady_clock::now();
    const auto runFor = [&](auto length, auto&& until) {
        while (!until() && std::chrono::steady_clock::now() - start < length) {
            for (const long long due = device->ticksDue(); ran < due;) {
                device->beginTick(++ran);
                device->endTick();
            }
            sleepMs(5);
        }
    };
    runFor(std::chrono::milliseconds(500), [] { return false; });
    // 20 ticks in 0.5 s; loose, since a loaded machine may sleep long.
    EXPECT_GE(ran - first, 10);
    EXPECT_LE(ran - first, 60);
    // A device that plays in real time is seen to run and then drives the ticks: by now on
    // an idle machine, within a few seconds on a loaded one.
    if (deviceExpected()) runFor(std::chrono::seconds(10), [&] { return device->clock().onStream(); });
    EXPECT_EQ(device->clock().onStream(), deviceExpected());
}

// A device lost while running: the steady clock carries on with no tick lost or run
// twice, and the default device is opened again about a second later.
TEST(SoundDevice, LostDeviceHandsTheClockOverAndComesBack)
{
    if (!deviceExpected()) GTEST_SKIP() << "needs a device to lose";
    const sound::Recordings recordings = sound::embeddedRecordings();
    std::unique_ptr<SdlSoundDevice> device = SdlSoundDevice::open(recordings);
    ASSERT_TRUE(device);
    const auto start = std::chrono::steady_clock::now();
    long long previous = device->ticksDue();
    const long long first = previous;
    long long largestStep = 0, fallBacks = 0;
    bool lost = false;
    for (;;) {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed > std::chrono::milliseconds(2500)) break;
        if (!lost && elapsed > std::chrono::milliseconds(500)) {
            device->loseDevice();
            lost = true;
        }
        const long long due = device->ticksDue();
        fallBacks += due < previous;
        largestStep = std::max(largestStep, due - previous);
        previous = std::max(previous, due);
        sleepMs(1);
    }
    EXPECT_EQ(fallBacks, 0);
    EXPECT_LE(largestStep, 2);
    EXPECT_EQ(device->figures().deviceLosses, 1);
    EXPECT_EQ(device->figures().reopens, 1);
    EXPECT_TRUE(device->figures().onDevice);
    EXPECT_NEAR(static_cast<double>(previous - first), 2.5 * ticksPerSecond, 8);
}

} // namespace
} // namespace trivelo
