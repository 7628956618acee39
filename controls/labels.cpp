// The slot labels: twenty clips of twelve frames, frame K showing motif K's text. They
// are pure display; only the palette moves them. All twenty rest on a blank frame 1 from
// start-up, also the nine that carry no text objects.
#include "controls/labels.hpp"

#include "app/game.hpp"
#include "assets/embedded.hpp"
#include "controls/label_texts.hpp"

#include <string>

namespace trivelo {

namespace {

void onLabelFrame(Game& game, int slot, int frame)
{
    if (frame == 1) game.controls.labels[slot]->stop();
}

} // namespace

void buildLabels(Game& game)
{
    auto& c = game.controls;
    c.tekstframes = &game.stage.create(game.stage.root(), "tekstframes");
    for (int slot = firstSlot; slot <= lastSlot; ++slot) {
        c.labels[slot] = &game.stage.create(*c.tekstframes, "tekstframe" + std::to_string(slot), motifCount);
        c.labels[slot]->setScript(frameScript<onLabelFrame>(game, slot));
    }
    // Text objects carry no name: nothing reaches them but the drawing.
    static const std::vector<LabelText> texts = parseLabelTexts(assets::text(assets::core::find("labels.txt")));
    for (const LabelText& t : texts) {
        auto& object = game.stage.create(*c.labels[t.slot], std::string());
        object.standOnParentFrames(t.firstFrame, t.lastFrame);
        object.setTextStyle(&t.style);
        object.setText(std::string_view(&t.character, 1));
    }
}

} // namespace trivelo
