// trivelo-replay-hashes SEED BYTES: prints the state hash after every tick of one
// pseudo-random stream, one a line. The replay test runs it twice and compares.
#include "tests/robustness/replay_stream.hpp"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: trivelo-replay-hashes SEED BYTES\n");
        return 2;
    }
    auto run = trivelo::runRandomStream(std::strtoull(argv[1], nullptr, 10),
        static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10)));
    for (std::uint64_t h : run.hashes) std::printf("%016" PRIx64 "\n", h);
    return 0;
}
