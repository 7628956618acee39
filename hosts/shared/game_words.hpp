// GameWords: the game in words, for a player who hears rather than sees it (the page's
// screen reader). The motifs are named by the look's own tables of colours and marks;
// what the game shows now is a Heard, and what changed between two of them is told in
// short sentences: "red placed in slot 5", "slot 5 emptied", "slot 6 playing", "SOLVED!".
#pragma once

#include "app/game.hpp"

#include <string>
#include <vector>

namespace trivelo {

// "red, four-pointed star"; the white eraser says so.
std::string motifWords(int motif);

struct Heard {
    int slot[lastSlot + 1] {}; // the motif in each of slots 2..21, 0 for none
    int playing = 0;           // the slot whose fragment sounds, 0 for none
    bool solved = false;
    std::string level;         // as the level display shows it
};
Heard hear(const Game& game);

// The sentences for what changed from `before` to `now`, in the order a player makes it:
// the placements, then what plays, then the solution.
std::vector<std::string> tell(const Heard& before, const Heard& now);

} // namespace trivelo
