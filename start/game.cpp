// Start-up: the one place that knows every subsystem. Creating a Game calls each one's
// builder in creation order and then lays the tree out; every subsystem sees only the
// Game it is handed (app/game.hpp).
#include "app/game.hpp"

#include "app/layout.hpp"
#include "app/text_styles.hpp"
#include "assets/embedded.hpp"
#include "board/solution.hpp"
#include "composing/palette.hpp"
#include "controls/labels.hpp"
#include "controls/quit.hpp"
#include "controls/volume.hpp"
#include "playback/fragment_players.hpp"
#include "playback/pointer.hpp"
#include "playback/sequencer.hpp"

namespace trivelo {

Game::Game(Host& h) : host(h)
{
    // Creation order is drawing order (later above earlier) and the order in which
    // playing clips advance within a tick.
    auto& titel = stage.create(stage.root(), "titel");
    titel.setTextStyle(&titleStyle);
    titel.setText("trivelo");
    buildPalette(*this);
    buildFragmentPlayers(*this);
    buildSequencer(*this);
    buildLabels(*this);
    buildPointer(*this);
    buildSolutionCheck(*this);
    buildVolumeControl(*this);
    buildQuitButton(*this);
    space = applyLayout(stage, assets::text(assets::core::find("layout.txt")));
}

} // namespace trivelo
