// A pseudo-random input stream run from start-up, with the state hash after every tick:
// what the replay test compares within one process and across two.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trivelo {

struct StreamRun {
    std::vector<std::uint64_t> hashes; // one per tick
    std::optional<std::string> broken; // the first broken rule, if any
};

StreamRun runRandomStream(std::uint64_t seed, std::size_t bytes);

} // namespace trivelo
