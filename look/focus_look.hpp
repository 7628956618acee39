// The keyboard's focus as the look draws it, the same on every host: a ring around the
// focused element, and on a row a second, bolder one around the marked slot's cell. Dark
// with a light edge inside, so that it stands out on the lightest and the darkest rows.
#pragma once

#include "look/focus_mark.hpp"
#include "look/key_hash.hpp"
#include "look/pen.hpp"

namespace trivelo {

void drawFocus(Pen& p, const FocusMark& mark);
// What drawFocus() shows, for the key of the layer that it is drawn in.
void addFocus(KeyHash& h, const FocusMark& mark);

} // namespace trivelo
