// The input-stream fuzzer: its bytes are read as presses, releases, moves and runs of
// ticks (tests/robustness/input_stream.hpp) and fed to a fresh game; every rule is
// checked after every event and every tick, and the first broken one aborts the run.
//
// Every placement runs the same code whatever the slot and the motifs, so the code's own
// coverage cannot tell one from another, and a fault in one slot for one pair of motifs
// is found only by chance. The fuzzer is also shown the puzzle's state as coverage of its
// own (libFuzzer's extra counters): which motif went over which in which slot, and which
// slot a chain reached with which motif, so that an input that does something new there
// is kept and built on.
#include "app/game.hpp"
#include "app/slots.hpp"
#include "tests/robustness/input_stream.hpp"
#include "tests/robustness/invariants.hpp"
#include "tests/robustness/session.hpp"

#include <cstdio>
#include <cstdlib>

namespace {

using namespace trivelo;

// Indexed by slot and by what a slot holds: 0 nothing, 1 more than one motif, 2..12 the
// motif.
__attribute__((section("__libfuzzer_extra_counters"))) std::uint8_t overwrites[lastSlot + 1][motifCount + 1][motifCount + 1];
__attribute__((section("__libfuzzer_extra_counters"))) std::uint8_t reached[lastSlot + 1][motifCount + 1];

int heldIn(const Record& r, int slot)
{
    const int k = motifIn(r, slot);
    return k < 0 ? 1 : k;
}

class Checking : public StreamObserver {
public:
    explicit Checking(const Game& game) : game_(game) {}
    void afterEvent() override
    {
        fail(checker.betweenEvents(game_));
        noteSlots();
        notePosition();
    }
    // Only presses write the slots (the checker sees to it after every tick).
    void afterTick() override
    {
        fail(checker.afterTick(game_));
        notePosition();
    }
    InvariantChecker checker;

private:
    void fail(const std::optional<std::string>& broken)
    {
        if (!broken) return;
        std::fprintf(stderr, "broken rule after tick %lld: %s\n", game_.stage.ticks(), broken->c_str());
        std::abort();
    }
    void noteSlots()
    {
        for (int slot = firstSlot; slot <= lastSlot; ++slot) {
            const int now = heldIn(game_.record, slot);
            if (now != held_[slot]) ++overwrites[slot][held_[slot]][now];
            held_[slot] = now;
        }
    }
    void notePosition()
    {
        const int at = slotNamedBy(game_.record.songpositie);
        if (at != position_ && isGridSlot(at)) ++reached[at][held_[at]];
        position_ = at;
    }
    const Game& game_;
    int held_[lastSlot + 1] {};
    int position_ = 0;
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
