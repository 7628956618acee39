// The palette: a press on row K places motif K into the slot under the pointer (naar2 ..
// naar12) or, on the white row, erases it (naar1); a press on the highlighted row of the
// last placed motif plays it from the slot under the pointer (staatop2 .. staatop12).
//
// A press at x 510 or more before any press has found a slot has no slot to act on and
// changes nothing: the writers, labels and sequencer take slots 1..21 only.
#include "composing/palette.hpp"

#include "app/game.hpp"
#include "board/writers.hpp"
#include "composing/slot_lookup.hpp"
#include "playback/operations.hpp"

#include <string>

namespace trivelo {

namespace {

// Slot lookup; the slot found, or 0 when there is none yet.
int lookUpSlot(Game& game)
{
    slotLookup(game);
    return game.record.mousepointer ? static_cast<int>(*game.record.mousepointer) : 0;
}

void erase(Game& game)
{
    int slot = lookUpSlot(game);
    if (!slot) return;
    Record& r = game.record;
    if (r.mousepointer == r.songpositie) {
        stopAllSounds(game);
        r.aanwijsflag = 0;
        game.playback.aanwijs->gotoAndStop(1);
        putAllFragmentsToRest(game);
    }
    game.palette.writers[wit]->gotoAndPlay(slot);
    if (isGridSlot(slot)) game.controls.labels[slot]->gotoAndStop(1);
    game.palette.motieven->gotoAndStop(1);
}

void place(Game& game, int motif)
{
    int slot = lookUpSlot(game);
    if (!slot) return;
    stopAllSounds(game);
    game.record.songpositie = slot;
    game.palette.writers[motif]->gotoAndPlay(slot);
    if (isGridSlot(slot)) game.controls.labels[slot]->gotoAndStop(motif);
    putAllFragmentsToRest(game);
    game.palette.motieven->gotoAndStop(motif);
    startFragment(game, motifs[motif].fragment);
}

void naar(Game& game, int motif)
{
    if (motif == wit)
        erase(game);
    else
        place(game, motif);
}

void staatop(Game& game, int motif)
{
    int slot = lookUpSlot(game);
    if (!slot) return;
    stopAllSounds(game);
    game.record.songpositie = slot;
    putAllFragmentsToRest(game);
    startFragment(game, motifs[motif].fragment);
}

void onPaletteFrame(Game& game, int, int frame)
{
    auto& p = game.palette;
    if (frame == 1) {
        p.motieven->stop();
        for (int k = 1; k <= motifCount; ++k) p.rows[k]->onPress(handler<naar>(game, k));
    } else {
        p.highlighted[frame]->onPress(handler<staatop>(game, frame));
    }
}

} // namespace

void buildPalette(Game& game)
{
    auto& p = game.palette;
    p.motieven = &game.stage.create(game.stage.root(), "motieven", motifCount);
    p.motieven->setScript(frameScript<onPaletteFrame>(game));
    for (int k = 1; k <= motifCount; ++k) p.rows[k] = &game.stage.create(*p.motieven, std::string(motifs[k].name));
    // The highlighted rows come after the rows, so that they lie above them.
    for (int k = 2; k <= motifCount; ++k) {
        p.highlighted[k] = &game.stage.create(*p.motieven, std::string(motifs[k].name) + "1");
        p.highlighted[k]->standOnParentFrames(k, k);
    }
    buildWriters(game);
}

} // namespace trivelo
