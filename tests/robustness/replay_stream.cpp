/*
 * Turns a seed into bytes, plays them as events on a fresh game until they run out or the game
 * asks to exit, and collects a hash per tick and the first broken rule.
 */
#include "tests/robustness/replay_stream.hpp"

#include "tests/robustness/input_stream.hpp"
#include "tests/robustness/invariants.hpp"
#include "tests/robustness/session.hpp"

namespace trivelo {

namespace {

class Recorder : public StreamObserver {
public:
    Recorder(Session& s, StreamRun& run) : s_(s), run_(run) {}
    void afterEvent() override { note(checker.betweenEvents(s_.game)); }
    void afterTick() override
    {
        run_.hashes.push_back(stateHash(s_.game, s_.host));
        note(checker.afterTick(s_.game));
    }
    // Also handed to apply for the presses: what a press tells it is used by the check after that
    // event or after a later tick, so both must reach the same checker.
    InvariantChecker checker;

private:
    void note(std::optional<std::string> b)
    {
        if (b && !run_.broken) run_.broken = "after tick " + std::to_string(s_.game.stage.ticks()) + ": " + *b;
    }
    Session& s_;
    StreamRun& run_;
};

} // namespace

StreamRun runRandomStream(std::uint64_t seed, std::size_t bytes)
{
    std::mt19937_64 rng(seed);
    std::vector<std::uint8_t> data(bytes);
    fillRandom(data, rng);
    Session s;
    StreamRun run;
    Recorder recorder(s, run);
    // The start-up tick first, as every host runs it before any input.
    apply({InputEvent::Kind::Ticks, nullptr, 0, 0, 1}, s.game, s.host, recorder);
    InputReader reader(s.game, data);
    InputEvent e;
    while (reader.next(e) && !s.host.exitRequested()) apply(e, s.game, s.host, recorder, &recorder.checker);
    return run;
}

} // namespace trivelo
