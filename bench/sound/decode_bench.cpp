// The decoding's cost: each fragment from its Ogg Vorbis whole (what the stream does ahead of
// its voices, a piece at a time), and the heads of all of them (what it does at start,
// before a press can sound). audio_seconds is the seconds of sound decoded per second.
#include "hosts/sound/fragment_stream.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace trivelo::sound;
using trivelo::fragmentCount;

std::span<const unsigned char> encoded(int fragment)
{
    return trivelo::assets::vorbis::find("fragm" + std::to_string(fragment) + ".ogg");
}

void decodeFragment(benchmark::State& state)
{
    const int fragment = static_cast<int>(state.range(0));
    std::vector<std::int16_t> frames(static_cast<std::size_t>(VorbisDecoder(encoded(fragment)).length()) * channels);
    long long decoded = 0;
    for (auto _ : state) {
        VorbisDecoder d(encoded(fragment));
        decoded += d.read(frames.data(), d.length());
        benchmark::DoNotOptimize(frames.data());
    }
    state.counters["audio_seconds"] = benchmark::Counter(static_cast<double>(decoded) / sampleRate, benchmark::Counter::kIsRate);
}
BENCHMARK(decodeFragment)->DenseRange(1, fragmentCount)->Unit(benchmark::kMillisecond);

void decodeAllHeads(benchmark::State& state)
{
    std::vector<std::int16_t> frames(FragmentStream::headFrames * channels);
    for (auto _ : state) {
        for (int n = 1; n <= fragmentCount; ++n) {
            VorbisDecoder d(encoded(n));
            d.read(frames.data(), FragmentStream::headFrames);
            benchmark::DoNotOptimize(frames.data());
        }
    }
}
BENCHMARK(decodeAllHeads)->Unit(benchmark::kMillisecond);

} // namespace
