// What each kind of element looks like: the ground and the panels behind everything,
// the palette rows and highlighted rows, the labels, `aanwijs`, the slider, the level's
// box, the quit button and the texts. Each draws one element at its place on the stage,
// with the colours of look/colours.hpp; which element takes which look, and in which
// layer, is the Look's.
#pragma once

#include "app/game.hpp"
#include "look/element_kinds.hpp"
#include "look/pen.hpp"
#include "look/quit_button_state.hpp"
#include "look/text_layout.hpp"
#include "look/text_selection.hpp"

namespace trivelo {

// The ground over the root space, and the panels of the palette and of the labels.
void drawBackdrop(Pen& p, const Game& game, const ElementKinds& kinds);
void drawRow(Pen& p, const clips::Clip& row, int motif);
void drawHighlight(Pen& p, const clips::Clip& half, int motif);
// A label's card, or an empty slot's outline; its characters are a text block.
void drawLabel(Pen& p, const clips::Clip& label);
// `still`: its hop is not drawn, for a player who asked for less motion; it still moves
// from slot to slot.
void drawAanwijs(Pen& p, const clips::Clip& aanwijs, bool still = false);
// `balk`, the slider's track, filled up to the middle of `knop`, its knob.
void drawBalk(Pen& p, const clips::Clip& balk, const clips::Clip& knop);
void drawKnop(Pen& p, const clips::Clip& knop);
void drawLevelBox(Pen& p, const clips::Clip& level);
void drawQuitButton(Pen& p, const clips::Clip& button, ButtonLook look);
// A text's glyph runs over the highlight of its selected characters, if any.
void drawTextBlock(Pen& p, const TextBlock& block, const TextSelection* selection);

} // namespace trivelo
