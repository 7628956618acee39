// The writer clips are the only writers of the arrangement flags. Frame P (2..21) of the
// writer of motif K sets slot P's flag of motif K to 1 and the ten others to 0 (all
// eleven to 0 for wit), then returns to rest; frame 1 writes nothing.
#include "board/writers.hpp"

#include "app/game.hpp"

#include <string>

namespace trivelo {

namespace {

void onWriterFrame(Game& game, int motif, int frame)
{
    clips::Clip& self = *game.palette.writers[motif];
    if (frame == 1) {
        self.stop();
        return;
    }
    for (int m = 2; m <= motifCount; ++m) game.record.flag(m, frame) = m == motif ? 1 : 0;
    self.gotoAndStop(1);
}

} // namespace

void buildWriters(Game& game)
{
    auto& p = game.palette;
    p.blokjes = &game.stage.create(*p.motieven, "blokjes");
    for (int k = 1; k <= motifCount; ++k) {
        p.writers[k] = &game.stage.create(*p.blokjes, "blok" + std::string(motifs[k].name), lastSlot);
        p.writers[k]->setScript(frameScript<onWriterFrame>(game, k));
    }
}

} // namespace trivelo
