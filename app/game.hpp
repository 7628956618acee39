// Game: the root clip with every named element, the shared state record and the host.
//
// Creating a Game creates the whole tree; nothing is created or freed after that. The
// first tick() is the start-up tick on which every frame-1 script runs once. Each
// subsystem builds its own clips and keeps its handlers in its own folder; this class
// only holds the tree together so that every handler reaches the others by name. The
// constructor, which calls every subsystem's builder, lives above them all in
// start/game.cpp, so that app/ includes none of the folders that include it.
#pragma once

#include "app/host.hpp"
#include "app/motifs.hpp"
#include "app/record.hpp"
#include "clips/stage.hpp"

namespace trivelo {

class Game {
public:
    explicit Game(Host& host);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void tick() { stage.tick(); }

    clips::Stage stage;
    Record record;
    Host& host;
    // The root coordinate space that the window shows.
    clips::Rect space {};

    // The named elements, by the paths of the tree; filled while the tree is built.
    struct Palette {
        clips::Clip* motieven = nullptr;
        clips::Clip* rows[motifCount + 1] {};        // motieven.<motif>
        clips::Clip* highlighted[motifCount + 1] {}; // motieven.<motif>1, none for wit
        clips::Clip* blokjes = nullptr;
        clips::Clip* writers[motifCount + 1] {};     // motieven.blokjes.blok<motif>
    } palette;
    struct Playback {
        clips::Clip* fragm = nullptr;
        clips::Clip* players[fragmentCount + 1] {};  // fragm.fragm1 .. fragm.fragm11
        clips::Clip* fragmentenverbinden = nullptr;
        clips::Clip* aanwijzen = nullptr;
        clips::Clip* aanwijs = nullptr;
    } playback;
    struct Controls {
        clips::Clip* tekstframes = nullptr;
        clips::Clip* labels[lastSlot + 1] {};        // tekstframes.tekstframe2 .. 21
        clips::Clip* solved = nullptr;
        clips::Clip* slider = nullptr;
        clips::Clip* knop = nullptr;
        clips::Clip* balk = nullptr;
        clips::Clip* textInput = nullptr;
        clips::Clip* displaylevel = nullptr;
        // The slider's own variables, set once by its set-up.
        double knobWidth = 0, trackWidth = 0, trackX = 0, boundWidth = 0;
        clips::Rect boundsRect {};
        clips::Clip* einde = nullptr;
        clips::Clip* eindeknop = nullptr;
    } controls;
};

// A handler whose owner is the game: fn(game, arg).
template <void (*Fn)(Game&, int)>
clips::Handler handler(Game& game, int arg = 0)
{
    return {[](void* owner, int a) { Fn(*static_cast<Game*>(owner), a); }, &game, arg};
}

// A frame script whose owner is the game: fn(game, tag, frame). The tag tells apart the
// clips that share one script (the writer of motif K, fragment player N, slot P's label).
template <void (*Fn)(Game&, int tag, int frame)>
clips::FrameScript frameScript(Game& game, int tag = 0)
{
    return {[](void* owner, int t, int frame) { Fn(*static_cast<Game*>(owner), t, frame); }, &game, tag};
}

} // namespace trivelo
