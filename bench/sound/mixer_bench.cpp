// The mixer's cost: one second of output with two voices of the real renders, in the
// device's 512-frame blocks. core_percent is the share of one core that this takes.
#include "hosts/sound/fragment_sounds.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace trivelo::sound;

void mixOneSecondTwoVoices(benchmark::State& state)
{
    const Recordings recordings = embeddedRecordings();
    Mixer mixer(recordings);
    std::vector<std::int16_t> block(2 * 512);
    long long position = 0;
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
    // Seconds of CPU per second of audio, in percent.
    state.counters["core_percent"] =
        benchmark::Counter(0.01, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(mixOneSecondTwoVoices)->Unit(benchmark::kMicrosecond);

} // namespace
