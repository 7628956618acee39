// The position pointer follows songpositie; its animation loops while a fragment sounds,
// and a press on it replays the fragment that last passed its mark frame.
#include "playback/pointer.hpp"

#include "app/game.hpp"
#include "app/slots.hpp"
#include "playback/operations.hpp"

namespace trivelo {

namespace {

constexpr int pointerAnimationFrames = 38;

void followSongPosition(Game& game, int)
{
    // Frame P marks slot P; frame 1 marks none.
    int slot = slotNamedBy(game.record.songpositie);
    game.playback.aanwijzen->gotoAndStop(isGridSlot(slot) ? slot : 1);
}

void animateWhileSounding(Game& game, int)
{
    if (game.record.aanwijsflag == 1) game.playback.aanwijs->play();
}

// aanw: stop all sounds, then restart the first fragment whose flag is 1.
void aanw(Game& game, int)
{
    stopAllSounds(game);
    for (int n = 1; n <= fragmentCount; ++n) {
        if (game.record.fragm[n] == 1) {
            startFragment(game, n);
            break;
        }
    }
}

void onPointerFrame(Game& game, int, int frame)
{
    if (frame != 1) return;
    game.playback.aanwijzen->stop();
    game.stage.everyTick(handler<followSongPosition>(game));
    game.playback.aanwijs->onPress(handler<aanw>(game));
}

void onAnimationFrame(Game& game, int, int frame)
{
    clips::Clip& self = *game.playback.aanwijs;
    if (frame == 1) {
        self.stop();
        game.stage.everyTick(handler<animateWhileSounding>(game));
    } else if (frame == pointerAnimationFrames) {
        if (game.record.aanwijsflag == 1)
            self.gotoAndPlay(2);
        else
            self.gotoAndStop(1);
    }
}

} // namespace

void buildPointer(Game& game)
{
    auto& p = game.playback;
    p.aanwijzen = &game.stage.create(game.stage.root(), "aanwijzen", lastSlot);
    p.aanwijzen->setScript(frameScript<onPointerFrame>(game));
    p.aanwijs = &game.stage.create(*p.aanwijzen, "aanwijs", pointerAnimationFrames);
    p.aanwijs->setScript(frameScript<onAnimationFrame>(game));
}

} // namespace trivelo
