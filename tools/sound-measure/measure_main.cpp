// trivelo-sound-measure: the game's core on the real sound device, no window, for the
// figures of tools/measure-sound.sh.
//
//   trivelo-sound-measure latency N        N presses at random moments: press to the
//                                          mixing of the fragment's first frame
//   trivelo-sound-measure song SECONDS S   the solved song over and over for SECONDS,
//                                          the loop stalled 200 ms every 1..3 s if S is 1,
//                                          the device dropped every 7..10 s (as if
//                                          unplugged) if S is "lose": seam errors, late
//                                          onsets, underruns
#include "app/game.hpp"
#include "hosts/sound/fragment_sounds.hpp"
#include "hosts/sound/sdl_device.hpp"
#include "hosts/shared/sound_host.hpp"
#include "playback/fragment_timing.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace trivelo {
namespace {

class MeasureHost : public SoundHost {
public:
    explicit MeasureHost(SoundDevice& d) : SoundHost(d) {}
    void exitProgram(int) override {}
    void hostCommand(std::string_view) override {}
    void openAddress(std::string_view, std::string_view) override {}
};

class Bench {
public:
    explicit Bench(SdlSoundDevice& d) : device_(d), host_(d), game_(host_) {}

    void runDueTicks()
    {
        const long long due = device_.ticksDue();
        while (game_.stage.ticks() < due) {
            device_.beginTick(game_.stage.ticks() + 1);
            game_.tick();
            device_.endTick();
        }
    }

    // A press on a palette row with the pointer at root x, as the desktop makes it.
    void press(const char* row, double x)
    {
        game_.stage.pointerMoved(x);
        game_.stage.press(*game_.stage.find(std::string("motieven.") + row));
    }

    void placeSolvedSongButSlotTwo()
    {
        for (const char* p : {"lichtroze 500", "bruin 470", "bruin 445", "zandgeel 420", "donkergeel 395", "groen 370",
                 "donkergroen 345", "lila 320", "rood 295", "lila 270", "rood 245", "lichtblauw 220", "donkerblauw 195",
                 "lichtblauw 170", "donkerblauw 145", "groen 120", "donkergroen 95", "groen 70", "donkergroen 45"}) {
            std::string s(p);
            const auto space = s.find(' ');
            press(s.substr(0, space).c_str(), std::atof(s.c_str() + space + 1));
        }
    }

    SdlSoundDevice& device_;
    MeasureHost host_;
    Game game_;
};

void sleepMicros(long long us)
{
    std::this_thread::sleep_for(std::chrono::microseconds(us));
}

// Runs the loop as the desktop would (a look at the clock every few ms) for `micros`.
template <typename Each>
void loopFor(Bench& b, long long micros, Each each)
{
    const long long end = SdlSoundDevice::now() + micros;
    while (SdlSoundDevice::now() < end) {
        b.runDueTicks();
        each();
        sleepMicros(4000);
    }
}

void printFigures(const SdlSoundDevice& d)
{
    const SdlSoundDevice::Figures f = d.figures();
    std::printf("callbacks %lld, late callbacks (gap > 2 blocks) %lld, slow callbacks (> 1 block) %lld\n", f.callbacks,
        f.lateCallbacks, f.slowCallbacks);
    std::printf("late requests %lld, dropped requests %lld, clipped samples %lld, device losses %lld, blocks of %d frames\n",
        f.lateRequests, f.droppedRequests, f.clippedSamples, f.deviceLosses, f.blockFrames);
    std::printf("underruns %lld (the server found the stream dry)\n", f.underruns);
}

int latency(SdlSoundDevice& d, int presses)
{
    Bench b(d);
    std::mt19937 random(7);
    loopFor(b, 300000, [] {});
    std::vector<double> ms;
    sound::Mixer::Begun begun;
    while (d.mixer().takeBegun(begun)) {}
    for (int i = 0; i < presses; ++i) {
        loopFor(b, 100000 + random() % 300000, [] {});
        while (d.mixer().takeBegun(begun)) {}
        const long long pressed = SdlSoundDevice::now();
        b.press("lichtgroen", 20);
        bool found = false;
        loopFor(b, 60000, [&] {
            while (!found && d.mixer().takeBegun(begun)) found = begun.fragment == 1;
        });
        if (found) ms.push_back(static_cast<double>(begun.micros - pressed) / 1000.0);
    }
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return 1;
    double sum = 0;
    for (double v : ms) sum += v;
    std::printf("press to first sample mixed (%zu presses): mean %.2f ms, median %.2f ms, max %.2f ms "
                "(buffer %d frames = %.2f ms)\n",
        ms.size(), sum / static_cast<double>(ms.size()), ms[ms.size() / 2], ms.back(), d.figures().blockFrames,
        1000.0 * d.figures().blockFrames / sound::sampleRate);
    printFigures(d);
    return 0;
}

int song(SdlSoundDevice& d, long long seconds, bool stall, bool lose)
{
    Bench b(d);
    std::mt19937 random(11);
    loopFor(b, 200000, [] {});
    b.placeSolvedSongButSlotTwo();
    loopFor(b, 300000, [] {});
    sound::Mixer::Begun begun, previous;
    while (d.mixer().takeBegun(begun)) {}

    long long seams = 0, seamErrors = 0, worstSeam = 0, lateOnsets = 0, worstLate = 0, songs = 0, stalls = 0;
    int chained = 0;
    bool fromPress = false;
    long long restartAt = 0, nextStall = SdlSoundDevice::now() + 1000000;
    long long nextLoss = SdlSoundDevice::now() + 7000000;
    const long long end = SdlSoundDevice::now() + seconds * 1000000;
    auto restart = [&] {
        b.press("lichtgroen", 20);
        fromPress = true;
        chained = 0;
        ++songs;
        restartAt = 0;
    };
    restart();
    while (SdlSoundDevice::now() < end) {
        b.runDueTicks();
        while (d.mixer().takeBegun(begun)) {
            // A voice picked up on a reopened device: if it began no later than the last
            // onset seen it was heard on the old device and counted then; if it was begun
            // while there was no device, this is its onset, in step but not late.
            if (begun.resumed && begun.position <= previous.position) continue;
            const long long late = begun.resumed ? 0 : begun.firstSounded - begun.position;
            if (late > 0) ++lateOnsets, worstLate = std::max(worstLate, late);
            if (!fromPress) {
                const long long error =
                    begun.position - previous.position - sound::handoffFrames(previous.fragment);
                ++seams;
                seamErrors += error != 0;
                worstSeam = std::max(worstSeam, std::llabs(error));
                // The chain through slots 3..21 done: start the song again once it has rung out.
                if (++chained == 19) restartAt = SdlSoundDevice::now() + 12000000;
            }
            fromPress = false;
            previous = begun;
        }
        const long long now = SdlSoundDevice::now();
        if (restartAt && now >= restartAt) restart();
        if (stall && now >= nextStall) {
            sleepMicros(200000); // the drawing, stalled
            ++stalls;
            nextStall = now + 1000000 + static_cast<long long>(random() % 2000000);
        }
        if (lose && now >= nextLoss) {
            d.loseDevice();
            nextLoss = now + 7000000 + static_cast<long long>(random() % 3000000);
        }
        sleepMicros(4000);
    }
    std::printf("%lld s, %lld songs begun, %lld stalls of 200 ms\n", seconds, songs, stalls);
    std::printf("seams %lld: %lld off the grid, worst %lld frames\n", seams, seamErrors, worstSeam);
    std::printf("onsets late (request after its frame was mixed; voice joined in step) %lld, worst %lld frames "
                "(%.1f ms)\n",
        lateOnsets, worstLate, static_cast<double>(worstLate) * 1000.0 / sound::sampleRate);
    printFigures(d);
    std::printf("device reopened %lld times\n", d.figures().reopens);
    return 0;
}

} // namespace
} // namespace trivelo

int main(int argc, char** argv)
{
    using namespace trivelo;
    static const sound::Recordings recordings = sound::embeddedRecordings();
    std::unique_ptr<SdlSoundDevice> device = SdlSoundDevice::open(recordings);
    // A PulseAudio server's device opens on a later look, once it has answered.
    for (int i = 0; i < 1000 && !device->figures().onDevice; ++i) {
        device->ticksDue();
        sleepMicros(5000);
    }
    if (!device->figures().onDevice) return 1;
    if (argc == 3 && std::strcmp(argv[1], "latency") == 0) return latency(*device, std::atoi(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], "song") == 0)
        return song(*device, std::atoll(argv[2]), std::strcmp(argv[3], "1") == 0, std::strcmp(argv[3], "lose") == 0);
    std::fprintf(stderr, "usage: trivelo-sound-measure latency N | song SECONDS 0|1|lose\n");
    return 2;
}
