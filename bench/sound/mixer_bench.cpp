// The mixer's cost: one second of output with two voices of the real renders, in the
// device's 512-frame blocks. core_percent is the share of one core that this takes: the
// thread's CPU time over the seconds of audio mixed, a plain number (a rate counter would
// print it with a unit of seconds).
#include "hosts/sound/fragment_sounds.hpp"

#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

namespace {

using namespace trivelo::sound;

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void mixOneSecondTwoVoices(benchmark::State& state)
{
    const Recordings recordings = embeddedRecordings();
    Mixer mixer(recordings);
    std::vector<std::int16_t> block(2 * 512);
    long long position = 0;
    const double cpuFrom = threadCpuSeconds();
    for (auto _ : state) {
        // Two voices overlapping, as across a seam; restarted each second.
        mixer.stopAll(position);
        mixer.startFragment(1, position);
        mixer.startFragment(9, position);
        for (int i = 0; i < sampleRate / 512; ++i) {
            mixer.mix(block.data(), 512);
            benchmark::DoNotOptimize(block.data());
        }
        position += sampleRate / 512 * 512;
    }
    const double audioSeconds = static_cast<double>(state.iterations()) * (sampleRate / 512 * 512) / sampleRate;
    state.counters["core_percent"] = 100 * (threadCpuSeconds() - cpuFrom) / audioSeconds;
}
BENCHMARK(mixOneSecondTwoVoices)->Unit(benchmark::kMicrosecond);

} // namespace
