/*
 * Puts the game into words in two steps: hear() copies what matters into a Heard, and tell()
 * compares two of them without looking at the game. Nothing is kept between calls, so the caller
 * holds the earlier Heard.
 */
#include "hosts/shared/game_words.hpp"

#include "app/slots.hpp"
#include "look/colours.hpp"
#include "look/motif_marks.hpp"

namespace trivelo {

std::string motifWords(int motif)
{
    if (motif < 1 || motif > motifCount) return {};
    std::string words = std::string(colours::motifColourName[motif]) + ", " + std::string(markShapes[motif].name);
    if (motif == wit) words += ": empties a slot";
    return words;
}

Heard hear(const Game& game)
{
    Heard h;
    // The search starts after wit, so a slot without a flag from there on stays 0.
    for (int slot = firstSlot; slot <= lastSlot; ++slot)
        for (int k = wit + 1; k <= motifCount; ++k)
            if (game.record.flag(k, slot) == 1) h.slot[slot] = k;
    // A fragment sounds from its mark frame on, and the pointer stands on its slot.
    const int at = slotNamedBy(game.record.songpositie);
    if (game.record.aanwijsflag == 1 && isGridSlot(at)) h.playing = at;
    h.solved = game.controls.solved->frame() == 2;
    h.level = game.controls.displaylevel->text();
    return h;
}

std::vector<std::string> tell(const Heard& before, const Heard& now)
{
    std::vector<std::string> said;
    for (int slot = firstSlot; slot <= lastSlot; ++slot) {
        // A motif replaced by another, say 2 by 3, gives one placed sentence and no emptied one.
        if (now.slot[slot] == before.slot[slot]) continue;
        const std::string where = "slot " + std::to_string(slot);
        said.push_back(now.slot[slot] ? std::string(colours::motifColourName[now.slot[slot]]) + " placed in " + where
                                      : where + " emptied");
    }
    // Going from slot 5 to 6 is told; falling silent, from 5 to 0, is not.
    if (now.playing && now.playing != before.playing)
        said.push_back("slot " + std::to_string(now.playing) + " playing");
    if (now.solved && !before.solved) said.push_back("SOLVED!");
    if (!now.solved && before.solved) said.push_back("no longer solved");
    return said;
}

} // namespace trivelo
