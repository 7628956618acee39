/*
 * Fills the board by ordinary row presses, then runs the clock until the players fall silent; the
 * start-up tick must come first, since rows have no handlers before it.
 */
#include "tests/robustness/solved_game.hpp"

#include "app/game.hpp"
#include "app/slots.hpp"
#include "tests/robustness/input_stream.hpp"

namespace trivelo {

void placeTargetArrangement(Game& game, HeadlessHost& host, StreamObserver& observer, InvariantChecker* checker)
{
    for (int slot = lastSlot; slot >= firstSlot; --slot) {
        InputEvent press {InputEvent::Kind::Press, game.palette.rows[targetMotif[slot]], slotMiddle(slot)};
        apply(press, game, host, observer, checker);
    }
}

long playUntilSilent(Game& game, HeadlessHost& host, StreamObserver& observer)
{
    auto anyPlaying = [&game] {
        for (int n = 1; n <= fragmentCount; ++n)
            if (game.playback.players[n]->playing()) return true;
        return false;
    };
    long ticks = 0;
    // One tick per call, so that the players are looked at again after each; with none playing at
    // the start the count stays 0.
    const InputEvent tick {InputEvent::Kind::Ticks, nullptr, 0, 0, 1};
    while (anyPlaying()) {
        apply(tick, game, host, observer);
        ++ticks;
    }
    return ticks;
}

} // namespace trivelo
