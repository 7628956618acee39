// The page's module: the game, its look and the web host, driven by the page's
// JavaScript (page/host.js) through these few calls, whose numbers page_calls.hpp names.
// Positions come in device pixels of the canvas, which is `pixelW` x `pixelH` of them;
// what a pointer event does is the shared pointer rules', everything else the core's and
// the look's.
#include "app/game.hpp"
#include "hosts/shared/pointer_input.hpp"
#include "hosts/shared/sound_format.hpp"
#include "hosts/shared/tick_runner.hpp"
#include "hosts/shared/voices.hpp"
#include "hosts/web/list_json.hpp"
#include "hosts/web/web_device.hpp"
#include "hosts/web/web_host.hpp"
#include "hosts/web/web_metrics.hpp"
#include "look/faces.hpp"
#include "look/look.hpp"
#include "page_calls.hpp"

#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace trivelo {

namespace {

class Page {
public:
    Page() : host_(device_), game_(host_), look_(game_) {}

    void view(int pixelW, int pixelH)
    {
        if (pixelW < 1 || pixelH < 1)
            std::fprintf(stderr, "trivelo: a canvas of %d x %d pixels; drawn as one of at least 1 x 1\n", pixelW, pixelH);
        view_ = Letterbox(game_.space, pixelW, pixelH, pixelW, pixelH);
        resend_ = true;
    }

    int frame(double contextFrame, double micros)
    {
        runDueTicks(contextFrame, micros);
        return host_.takeCloseRequest() ? calls::reply::close : 0;
    }

    int pointer(int kind, double x, double y, int inside, double contextFrame, double micros)
    {
        // The page sends nothing else; should it, it hears of it rather than a guess.
        const bool known = kind == calls::pointer::move || kind == calls::pointer::press || kind == calls::pointer::release
            || kind == calls::pointer::leave;
        if (!known || !std::isfinite(x) || !std::isfinite(y)) {
            std::fprintf(stderr, "trivelo: a pointer event the game does not know (kind %d at %g, %g), left alone\n", kind, x, y);
            return 0;
        }
        runDueTicks(contextFrame, micros);
        PointerInput::Result r;
        if (kind == calls::pointer::move) r = pointer_.moved(x, y, inside != 0);
        if (kind == calls::pointer::press) r = pointer_.pressed(x, y);
        if (kind == calls::pointer::release) r = pointer_.released(x, y, inside != 0);
        if (kind == calls::pointer::leave) r = pointer_.left(x, y);
        int reply = r.taken ? calls::reply::taken : 0;
        if (host_.takeCloseRequest()) reply |= calls::reply::close;
        pointerMoved_ = true;
        return reply;
    }

    // The JSON of the frame's changed layers; empty when the frame shows what the last did.
    const char* draw()
    {
        // Nothing moved and no look of the page's own changed: the frame stands as it is.
        if (!resend_ && !pointerMoved_ && !game_.stage.changed()) return "";
        game_.stage.clearChanged();
        pointerMoved_ = false;
        look_.layOut(metrics_, view_);
        const std::uint64_t key = look_.key(quitLook(), nullptr);
        if (!resend_ && drawn_ && key == drawnKey_) return "";
        drawnKey_ = key;
        drawn_ = true;
        look_.draw(list_, quitLook(), nullptr);
        const char* json = json_.write(list_, resend_).c_str();
        resend_ = false;
        return json;
    }

    const Letterbox& letterbox() const { return view_; }

private:
    void runDueTicks(double contextFrame, double micros)
    {
        device_.clockAt(static_cast<long long>(contextFrame), static_cast<long long>(micros));
        trivelo::runDueTicks(game_, device_, [](long long) { return true; });
    }

    ButtonLook quitLook() const { return pointer_.quitLook(); }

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
};

std::unique_ptr<Page> page;

} // namespace

} // namespace trivelo

using trivelo::page;

extern "C" {

EMSCRIPTEN_KEEPALIVE void tv_start()
{
    page = std::make_unique<trivelo::Page>();
}

EMSCRIPTEN_KEEPALIVE void tv_view(int pixelW, int pixelH)
{
    page->view(pixelW, pixelH);
}

// The letterbox for the page's renderer: its scale, the root space's origin in device
// pixels, and the whole pixels it covers.
EMSCRIPTEN_KEEPALIVE double tv_view_figure(int which)
{
    namespace figure = trivelo::calls::viewFigure;
    const trivelo::Letterbox& v = page->letterbox();
    switch (which) {
    case figure::scale: return v.scale();
    case figure::ox: return v.pixelX(0);
    case figure::oy: return v.pixelY(0);
    case figure::left: return v.left();
    case figure::top: return v.top();
    case figure::right: return v.right();
    case figure::bottom: return v.bottom();
    default: return 0;
    }
}

EMSCRIPTEN_KEEPALIVE int tv_frame(double contextFrame, double micros)
{
    return page->frame(contextFrame, micros);
}

// kind: a calls::pointer, the leave one when the pointer left the page.
EMSCRIPTEN_KEEPALIVE int tv_pointer(int kind, double x, double y, int inside, double contextFrame, double micros)
{
    return page->pointer(kind, x, y, inside, contextFrame, micros);
}

EMSCRIPTEN_KEEPALIVE const char* tv_draw()
{
    return page->draw();
}

// The font file of face `face` (0..faceCount-1), which page/fonts/ carries as woff2.
EMSCRIPTEN_KEEPALIVE const char* tv_face_file(int face)
{
    if (face < 0 || face >= trivelo::faceCount) return "";
    return trivelo::faceFile(static_cast<trivelo::clips::Face>(face)).data();
}

EMSCRIPTEN_KEEPALIVE int tv_face_count()
{
    return trivelo::faceCount;
}

// The sound's rules the page's player follows: voices at once, a stop's fade and a
// volume change's ramp in frames, the rate, and how many fragments there are.
EMSCRIPTEN_KEEPALIVE int tv_sound_figure(int which)
{
    namespace sound = trivelo::sound;
    namespace figure = trivelo::calls::soundFigure;
    switch (which) {
    case figure::maxVoices: return sound::maxVoices;
    case figure::stopFadeFrames: return sound::stopFadeFrames;
    case figure::volumeRampFrames: return sound::volumeRampFrames;
    case figure::sampleRate: return sound::sampleRate;
    case figure::fragments: return trivelo::fragmentCount;
    default: return 0;
    }
}

} // extern "C"
