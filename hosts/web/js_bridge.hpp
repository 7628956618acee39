// What the glue asks of the page's JavaScript (page/host.js, through Module.host): the
// sound requests at frames of the page's audio clock, and text measured with the same
// font engine that draws it.
#pragma once

#include <string_view>

namespace trivelo::web {

void soundStart(int fragment, double contextFrame);
void soundStopAll(double contextFrame);
void soundGains(double left, double right, double contextFrame);

// In device pixels, for face number `face` at `pixelSize`.
double textWidth(int face, int pixelSize, std::string_view text);

} // namespace trivelo::web
