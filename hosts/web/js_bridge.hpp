// What the glue asks of the page's JavaScript (page/host.js, through Module.host): the
// sound requests at frames of the page's audio clock, and text measured with the same
// font engine that draws it.
#pragma once

#include <string_view>

namespace trivelo::web {

// The voice of `goneFragment` begun at `goneFrame` gives way to this one; no voice does
// when `goneFragment` is 0.
void soundStart(int fragment, double contextFrame, int goneFragment, double goneFrame);
void soundStopAll(double contextFrame);
void soundGains(double left, double right, double contextFrame);

// In device pixels, for face number `face` at `pixelSize`.
double textWidth(int face, int pixelSize, std::string_view text);

} // namespace trivelo::web
