// The quit button quits on a click: a press on it (Einde) sets presstageeinde, and a
// release on it (einde) quits if the flag is set, then clears it.
#include "controls/quit.hpp"

#include "app/game.hpp"

namespace trivelo {

namespace {

void Einde(Game& game, int)
{
    game.record.presstageeinde = 1;
}

// The host ends the program once this has returned; the later steps still run.
void einde(Game& game, int)
{
    Record& r = game.record;
    if (r.presstageeinde == 1) {
        game.host.exitProgram(0);
        game.host.hostCommand("quit");
        game.host.openAddress(closeAddress, closeWindow);
    }
    r.presstageeinde = 0;
}

void onQuitFrame(Game& game, int, int)
{
    game.controls.eindeknop->onPress(handler<Einde>(game));
    game.controls.eindeknop->onRelease(handler<einde>(game));
}

} // namespace

void buildQuitButton(Game& game)
{
    auto& c = game.controls;
    c.einde = &game.stage.create(game.stage.root(), "einde");
    c.einde->setScript(frameScript<onQuitFrame>(game));
    c.eindeknop = &game.stage.create(*c.einde, "eindeknop");
}

} // namespace trivelo
