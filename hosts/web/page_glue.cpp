// The page's module: the game, its look and the web host, driven by the page's
// JavaScript (page/host.js) through these few calls. Positions come in device pixels of
// the canvas, which is `pixelW` x `pixelH` of them; everything else is the core's and
// the look's.
#include "app/game.hpp"
#include "hosts/sound/sound_format.hpp"
#include "hosts/sound/voices.hpp"
#include "hosts/web/list_json.hpp"
#include "hosts/web/web_device.hpp"
#include "hosts/web/web_host.hpp"
#include "hosts/web/web_metrics.hpp"
#include "look/faces.hpp"
#include "look/look.hpp"

#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace trivelo {

namespace {

// What a call tells the page, as bits (page/host.js reads them): the run has ended, so
// the page closes; the game took a press, which then starts no text selection.
enum Reply : int { close = 2, taken = 4 };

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
        return host_.takeCloseRequest() ? close : 0;
    }

    int pointer(int kind, double x, double y, int inside, double contextFrame, double micros)
    {
        // The page sends nothing else; should it, it hears of it rather than a guess.
        if (kind < 0 || kind > 3 || !std::isfinite(x) || !std::isfinite(y)) {
            std::fprintf(stderr, "trivelo: a pointer event the game does not know (kind %d at %g, %g), left alone\n", kind, x, y);
            return 0;
        }
        runDueTicks(contextFrame, micros);
        const RootPoint p = view_.fromWindow(x, y);
        game_.stage.pointerMoved(p.x);
        int reply = 0;
        switch (kind) {
        case 1: {
            clips::Clip* target = game_.stage.pressTargetAt(p.x, p.y);
            quit_.press(target && target == game_.controls.eindeknop);
            if (target) {
                game_.stage.press(*target);
                reply |= taken;
            }
            break;
        }
        case 2: {
            quit_.release();
            game_.stage.release(inside ? game_.stage.pressTargetAt(p.x, p.y) : nullptr);
            break;
        }
        default: break;
        }
        if (kind == 3)
            quit_.left();
        else
            quit_.pointerOver(inside && game_.stage.pressTargetAt(p.x, p.y) == game_.controls.eindeknop);
        if (host_.takeCloseRequest()) reply |= close;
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
        const long long due = device_.ticksDue();
        while (game_.stage.ticks() < due) {
            device_.beginTick(game_.stage.ticks() + 1);
            game_.tick();
            device_.endTick();
        }
    }

    ButtonLook quitLook() const { return quit_.look(); }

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
    QuitButtonState quit_;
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

// The letterbox for the page's renderer: 0 scale, 1 and 2 the root space's origin in
// device pixels, 3..6 the whole pixels it covers (left, top, right, bottom).
EMSCRIPTEN_KEEPALIVE double tv_view_figure(int which)
{
    const trivelo::Letterbox& v = page->letterbox();
    switch (which) {
    case 0: return v.scale();
    case 1: return v.pixelX(0);
    case 2: return v.pixelY(0);
    case 3: return v.left();
    case 4: return v.top();
    case 5: return v.right();
    case 6: return v.bottom();
    default: return 0;
    }
}

EMSCRIPTEN_KEEPALIVE int tv_frame(double contextFrame, double micros)
{
    return page->frame(contextFrame, micros);
}

// kind: 0 move, 1 press, 2 release, 3 the pointer left the page.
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
    switch (which) {
    case 0: return sound::maxVoices;
    case 1: return sound::stopFadeFrames;
    case 2: return sound::volumeRampFrames;
    case 3: return sound::sampleRate;
    case 4: return trivelo::fragmentCount;
    default: return 0;
    }
}

} // extern "C"
