/*
 * Carries the module's sound requests and text measuring over to the page's Module.host object.
 * Each C++ function hands its arguments unchanged to an EM_JS function, whose body runs as
 * JavaScript; only the measured width comes back.
 */
#include "hosts/web/js_bridge.hpp"

#include <emscripten.h>

// clang-format off
EM_JS(void, tv_sound_start, (int fragment, double frame, int goneFragment, double goneFrame), {
    Module.host.soundStart(fragment, frame, goneFragment, goneFrame);
});
EM_JS(void, tv_sound_stop_all, (double frame), { Module.host.soundStopAll(frame); });
EM_JS(void, tv_sound_gains, (double left, double right, double frame), { Module.host.soundGains(left, right, frame); });
EM_JS(double, tv_text_width, (int face, int px, const char* text, int bytes), {
    return Module.host.textWidth(face, px, UTF8ToString(text, bytes));
});
// clang-format on

namespace trivelo::web {

void soundStart(int fragment, double contextFrame, int goneFragment, double goneFrame)
{
    tv_sound_start(fragment, contextFrame, goneFragment, goneFrame);
}
void soundStopAll(double contextFrame) { tv_sound_stop_all(contextFrame); }
void soundGains(double left, double right, double contextFrame) { tv_sound_gains(left, right, contextFrame); }

double textWidth(int face, int pixelSize, std::string_view text)
{
    // A string_view need not end in a zero byte, so its length goes along and bounds what
    // UTF8ToString reads.
    return tv_text_width(face, pixelSize, text.data(), static_cast<int>(text.size()));
}

} // namespace trivelo::web
