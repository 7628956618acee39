// The input-stream fuzzer: its bytes are read as presses, releases, moves and runs of
// ticks (tests/robustness/input_stream.hpp) and fed to a fresh game; every rule is
// checked after every event and every tick, and the first broken one aborts the run.
#include "tests/robustness/input_stream.hpp"
#include "tests/robustness/invariants.hpp"
#include "tests/robustness/session.hpp"

#include <cstdio>
#include <cstdlib>

namespace {

using namespace trivelo;

class Checking : public StreamObserver {
public:
    explicit Checking(const Game& game) : game_(game) {}
    void afterEvent() override { fail(checker.betweenEvents(game_)); }
    void afterTick() override { fail(checker.afterTick(game_)); }
    InvariantChecker checker;

private:
    void fail(const std::optional<std::string>& broken)
    {
        if (!broken) return;
        std::fprintf(stderr, "broken rule after tick %lld: %s\n", game_.stage.ticks(), broken->c_str());
        std::abort();
    }
    const Game& game_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Session s;
    Checking checking(s.game);
    InputReader reader(s.game, {data, size});
    InputEvent e;
    // The host ends the program once the quit handler has returned.
    while (!s.host.exitRequested() && reader.next(e)) apply(e, s.game, s.host, checking, &checking.checker);
    return 0;
}
