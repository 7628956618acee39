// Page: the game, its look and the web host as the page's module holds them, driven by
// the calls of page_glue.cpp (and, under node, by the host cases of tests/shared). The
// positions come in device pixels of the canvas; what a pointer event does is the shared
// pointer rules', everything else the core's and the look's.
#pragma once

#include "app/game.hpp"
#include "hosts/shared/game_words.hpp"
#include "hosts/shared/key_focus.hpp"
#include "hosts/shared/pointer_input.hpp"
#include "hosts/web/list_json.hpp"
#include "hosts/web/web_device.hpp"
#include "hosts/web/web_host.hpp"
#include "hosts/web/web_metrics.hpp"
#include "look/draw_list.hpp"
#include "look/look.hpp"

#include <cstdint>

namespace trivelo {

class Page {
public:
    Page() : host_(device_), game_(host_), look_(game_) {}

    // The canvas is now `pixelW` x `pixelH` device pixels.
    void view(int pixelW, int pixelH);
    // The page's clocks stand at `contextFrame` (the audio context's frame, negative while
    // it does not run) and `micros`: the ticks due run. The reply's bits (calls::reply).
    int frame(double contextFrame, double micros);
    // A pointer event of kind `kind` (calls::pointer) at a canvas point; the reply's bits.
    int pointer(int kind, double x, double y, int inside, double contextFrame, double micros);
    // A key of kind `which` (calls::key) on the page's game; the reply's bits.
    int key(int which, double contextFrame, double micros);
    // The browser's focus came onto the element that stands for stop `stop` (calls::stop),
    // on row `row` for the palette; or, for any other stop, it left the game.
    void focus(int stop, int row);
    // The game in words as JSON (see page/access.js), with what was told since the last call.
    const char* words();
    // The player asked for less motion: the position pointer does not hop.
    void stillPointer(bool still) { look_.setStillPointer(still); resend_ = true; }
    // The JSON of the frame's changed layers; empty when the frame shows what the last did.
    const char* draw();

    const Letterbox& letterbox() const { return view_; }
    const Game& game() const { return game_; }
    ButtonLook quitLook() const { return pointer_.quitLook(); }

private:
    void runDueTicks(double contextFrame, double micros);

    WebDevice device_;
    WebHost host_;
    Game game_;
    Look look_;
    WebMetrics metrics_;
    Letterbox view_;
    DrawList list_;
    ListJson json_;
    std::uint64_t drawnKey_ = 0;
    bool drawn_ = false, resend_ = true;
    PointerInput pointer_ {game_, view_};
    bool pointerMoved_ = false;
    KeyFocus keys_ {game_, pointer_, false};
    bool focused_ = false;
    Heard heard_;
    std::string words_;
};

} // namespace trivelo
