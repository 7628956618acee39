// The eleven fragment players: rest on frame 1, mark themselves as sounding on frame 4,
// hand playback on to the sequencer at their hand-off frame, rest again after the end
// frame. One script serves all eleven; the timing table tells them apart.
#include "playback/fragment_players.hpp"

#include "app/game.hpp"
#include "app/slots.hpp"
#include "playback/fragment_timing.hpp"
#include "playback/operations.hpp"

#include <string>

namespace trivelo {

namespace {

void onFragmentFrame(Game& game, int n, int frame)
{
    clips::Clip& self = *game.playback.players[n];
    Record& r = game.record;
    const FragmentTiming& timing = fragmentTiming[n];

    if (frame == 1) {
        self.stop();
    } else if (frame == startFrame) {
        // The fragment's sound lies on the frames from here on; the host plays it on by
        // itself once begun.
        if (self.playing()) game.host.startFragment(n);
    } else if (frame == markFrame) {
        r.aanwijsflag = 1;
        for (int i = 1; i <= fragmentCount; ++i) r.fragm[i] = i == n ? 1 : 0;
    } else if (frame == timing.handoffFrame) {
        // A hand-off while songpositie holds no slot (still unset) leaves the sequencer at
        // rest: there is no frame to send it to.
        if (int slot = slotNamedBy(r.songpositie)) game.playback.fragmentenverbinden->gotoAndPlay(slot);
        r.aanwijsflag = 0;
    } else if (frame == timing.endFrame) {
        self.gotoAndPlay(1);
    }
}

} // namespace

void buildFragmentPlayers(Game& game)
{
    auto& p = game.playback;
    p.fragm = &game.stage.create(game.stage.root(), "fragm");
    for (int n = 1; n <= fragmentCount; ++n) {
        p.players[n] = &game.stage.create(*p.fragm, "fragm" + std::to_string(n), fragmentTiming[n].endFrame);
        p.players[n]->setScript(frameScript<onFragmentFrame>(game, n));
    }
}

void startFragment(Game& game, int fragment)
{
    game.playback.players[fragment]->gotoAndPlay(startFrame);
}

void putAllFragmentsToRest(Game& game)
{
    for (int n = 1; n <= fragmentCount; ++n) game.playback.players[n]->gotoAndStop(1);
}

void stopAllSounds(Game& game)
{
    game.host.stopAllSounds();
}

} // namespace trivelo
