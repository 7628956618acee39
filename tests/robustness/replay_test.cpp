// Replays: one input stream gives one sequence of whole-game states, in one process and
// across processes; the solved game ends on a pinned state.
#include "tests/robustness/input_stream.hpp"
#include "tests/robustness/replay_stream.hpp"
#include "tests/robustness/session.hpp"
#include "tests/robustness/solved_game.hpp"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

namespace {

using namespace trivelo;

constexpr std::uint64_t seeds[] = {7, 1234567, 0xdecafbad};
constexpr std::size_t streamBytes = 4000;

TEST(Replay, SameStreamSameStatesInOneProcess)
{
    for (std::uint64_t seed : seeds) {
        StreamRun a = runRandomStream(seed, streamBytes);
        StreamRun b = runRandomStream(seed, streamBytes);
        ASSERT_GT(a.hashes.size(), 1000u);
        EXPECT_EQ(a.hashes, b.hashes) << "seed " << seed;
    }
    // The hash sees the state: another stream soon differs.
    EXPECT_NE(runRandomStream(1, streamBytes).hashes, runRandomStream(2, streamBytes).hashes);
}

std::vector<std::uint64_t> hashesFromHelper(std::uint64_t seed)
{
    std::string command = std::string(TRIVELO_REPLAY_HASHES) + " " + std::to_string(seed) + " " +
        std::to_string(streamBytes);
    std::vector<std::uint64_t> hashes;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return hashes;
    std::uint64_t h = 0;
    while (std::fscanf(pipe, "%" SCNx64, &h) == 1) hashes.push_back(h);
    EXPECT_EQ(pclose(pipe), 0);
    return hashes;
}

// A second process lays out its heap and stack differently: the states must not depend
// on where anything lies.
TEST(Replay, SameStreamSameStatesAcrossProcesses)
{
    std::uint64_t seed = seeds[1];
    auto first = hashesFromHelper(seed);
    auto second = hashesFromHelper(seed);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, runRandomStream(seed, streamBytes).hashes);
}

// The state at the end of the solved song. A deliberate change of behaviour (timing, a
// frame script, a host request) changes it: check the new behaviour by its scenarios,
// then pin the value printed by the failure here.
constexpr std::uint64_t solvedSongFinalHash = 0xe061657ef3a0feec;

TEST(Replay, SolvedSongEndsOnThePinnedState)
{
    struct Last : StreamObserver {
        Session& s;
        std::uint64_t hash = 0;
        explicit Last(Session& session) : s(session) {}
        void afterTick() override { hash = stateHash(s.game, s.host); }
    };
    Session s;
    Last last(s);
    apply({InputEvent::Kind::Ticks, nullptr, 0, 0, 1}, s.game, s.host, last);
    placeTargetArrangement(s.game, s.host, last);
    long ticks = playUntilSilent(s.game, s.host, last);
    EXPECT_GT(ticks, 5500);
    EXPECT_LT(ticks, 6500);
    EXPECT_EQ(last.hash, solvedSongFinalHash) << std::hex << "0x" << last.hash;
}

} // namespace
