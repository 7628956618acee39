// One game on its recording host, as the fuzzers, tests, soak and benchmarks drive it.
#pragma once

#include "app/game.hpp"
#include "tests/robustness/state_hash.hpp"

#include <cstdint>
#include <random>
#include <span>

namespace trivelo {

struct Session {
    RecordingHost host;
    Game game {host};
    Session() { host.attach(game.stage); }
};

// Bytes for an InputReader from a seeded generator; mt19937_64's sequence is fixed by the
// language, so a seed names the same stream on every machine.
inline void fillRandom(std::span<std::uint8_t> out, std::mt19937_64& rng)
{
    for (auto& b : out) b = static_cast<std::uint8_t>(rng() >> 56);
}

} // namespace trivelo
