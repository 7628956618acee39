// The frame clock as every host runs it: the ticks that the sound device's clock says are
// due, each between the device's beginTick() and endTick(), so that the requests made on
// a tick sound at its place on the grid.
#pragma once

#include "app/game.hpp"
#include "hosts/shared/sound_device.hpp"

namespace trivelo {

// `ran(tick)` hears of each tick run and returns false to run no more now (the run has
// ended, say).
template <typename Ran>
void runDueTicks(Game& game, SoundDevice& device, Ran ran)
{
    const long long due = device.ticksDue();
    while (game.stage.ticks() < due) {
        const long long tick = game.stage.ticks() + 1;
        device.beginTick(tick);
        game.tick();
        device.endTick();
        if (!ran(tick)) return;
    }
}

} // namespace trivelo
