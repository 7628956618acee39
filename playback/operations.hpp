// The playback operations that the palette, the sequencer and the replay button share.
#pragma once

namespace trivelo {

class Game;

// Fragment player N goes to frame 2 and plays; its sound begins there.
void startFragment(Game& game, int fragment);
// fragm1 .. fragm11, in that order, each to frame 1 and stopped.
void putAllFragmentsToRest(Game& game);
// Every sound that sounds now falls silent; no clip moves.
void stopAllSounds(Game& game);

} // namespace trivelo
