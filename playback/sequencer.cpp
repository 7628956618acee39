// The sequencer carries playback from slot to slot. It is sent to frame songpositie at
// every hand-off; frame P looks at slot P + 1 and starts that slot's fragment, if any.
#include "playback/sequencer.hpp"

#include "app/game.hpp"
#include "playback/operations.hpp"

namespace trivelo {

namespace {

void onSequencerFrame(Game& game, int, int frame)
{
    clips::Clip& self = *game.playback.fragmentenverbinden;
    if (frame == 1) {
        self.stop();
        return;
    }
    if (frame < lastSlot) {
        int slot = frame + 1;
        Record& r = game.record;
        // Every test is made, in fragment order; a hit does not end the series.
        for (int n = 1; n <= fragmentCount; ++n) {
            if (r.flag(motifOfFragment(n), slot) == 1) {
                startFragment(game, n);
                r.songpositie = *r.songpositie + 1;
            }
        }
    }
    self.gotoAndStop(1);
}

} // namespace

void buildSequencer(Game& game)
{
    auto* seq = &game.stage.create(game.stage.root(), "fragmentenverbinden", lastSlot);
    seq->setScript(frameScript<onSequencerFrame>(game));
    game.playback.fragmentenverbinden = seq;
}

} // namespace trivelo
