// The rules the puzzle keeps whatever the player does, checked over a Game's state.
//
// Tests, fuzzers and the soak tool call the checker after every mouse event and after
// every tick; it names the first rule that no longer holds. It allocates nothing unless a
// rule is broken, so that it can run inside measurements of allocations per tick.
#pragma once

#include <optional>
#include <string>

namespace trivelo {

class Game;
struct Record;

namespace clips {
class Clip;
}

// The motif whose flag is 1 in the slot, 0 for none, -1 for more than one.
int motifIn(const Record& r, int slot);

class InvariantChecker {
public:
    // Told before each press: a press on the replay button lets more players sound at
    // once than a chain ever does, a press on a row is checked against the slot columns,
    // and any press may change what the next tick's hand-off does (see invariants.cpp).
    void pressing(const Game& game, const clips::Clip& target);

    // The rules that hold between any two events.
    std::optional<std::string> betweenEvents(const Game& game);
    // Those, and the rules that the per-tick handlers and the hand-offs keep: call right
    // after a tick.
    std::optional<std::string> afterTick(const Game& game);

private:
    std::optional<std::string> always(const Game& game);
    std::optional<std::string> lookedUp(const Game& game);
    std::optional<std::string> handedOff(const Game& game);
    void foresee(const Game& game);

    bool forked_ = false; // a replay press may have split the chain in two
    bool rowPressed_ = false; // the last event was a press on a row: the slot lookup ran
    // After a tick in which one player stood a frame before its hand-off: the slot and the
    // fragment that the next tick must start (slot 0: none to start, or nothing foreseen).
    int nextSlot_ = 0, nextFragment_ = 0;
};

} // namespace trivelo
