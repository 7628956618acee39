#include "hosts/desktop/main_loop.hpp"

#include "app/game.hpp"
#include "hosts/desktop/button_repair.hpp"
#include "hosts/desktop/desktop_host.hpp"
#include "hosts/desktop/key_input.hpp"
#include "hosts/desktop/mouse_input.hpp"
#include "hosts/desktop/probe.hpp"
#include "hosts/desktop/scene.hpp"
#include "hosts/desktop/window_icon.hpp"
#include "hosts/shared/tick_runner.hpp"
#include "playback/fragment_timing.hpp"

#include <algorithm>

namespace trivelo {

namespace {

class Loop {
public:
    Loop(SDL_Window* window, SoundDevice& device)
        : window_(window), device_(device), host_(device), game_(host_), scene_(game_), mouse_(game_, scene_),
          keys_(game_, mouse_.pointer(), true)
    {
        updateView();
    }

    int run()
    {
        for (;;) {
            runDueTicks();
            if (mouse_.held()) redraw_ = lookAtHeldButton() || redraw_;
            if (host_.exitRequested()) return host_.exitStatus();
            int wait = millisUntilNextTick();
            if (redraw_ || game_.stage.changed()) {
                // The first frame, and a new size or an expose, at once: the spacing is
                // for the pointer's animation (and SDL's clock starts at zero, which would
                // hold the first frame back until 40 ms into the run).
                const int sincePresent =
                    presented_ && !whole_ ? static_cast<int>(SDL_GetTicks64() - presentedAt_) : minPresentMillis;
                if (sincePresent >= minPresentMillis)
                    draw();
                else
                    wait = std::min(wait, minPresentMillis - sincePresent);
            }
            SDL_Event e;
            if (!SDL_WaitEventTimeout(&e, wait)) continue;
            do {
                if (!handle(e)) return quitStatus_;
                // The quit handler has returned with this event: end now, with its status.
                if (host_.exitRequested()) return host_.exitStatus();
            } while (SDL_PollEvent(&e));
        }
    }

private:
    void runDueTicks()
    {
        trivelo::runDueTicks(game_, device_, [this](long long tick) {
            probe::tickRan(tick);
            return !host_.exitRequested();
        });
    }

    // Rounded up: waking a little after a tick comes due costs nothing, waking before it
    // only another look.
    int millisUntilNextTick()
    {
        const long long micros = device_.microsUntilDue(game_.stage.ticks() + 1);
        return static_cast<int>(std::min<long long>((micros + 999) / 1000, 1000 / ticksPerSecond));
    }

    // A window system may lose a release (SDL did so with a tiny window): while the core
    // takes the button for held, the display server's own button state is looked at.
    // Where it has none to give (Wayland) SDL's state is returned, and this finds nothing.
    // A lost release found, SDL still takes the button for held and would drop the next
    // press: it is told of a release, whose event then reaches no element.
    bool lookAtHeldButton()
    {
        const bool down = (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
        bool queued = false;
        if (!down) {
            SDL_PumpEvents();
            queued = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEBUTTONUP, SDL_MOUSEBUTTONUP) > 0;
        }
        if (!mouse_.buttonSeen(down, queued)) return false;
        repairButtonState(window_);
        return true;
    }

    void updateView()
    {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        // The window's surface has the output's pixels; a new size makes a new surface.
        SDL_Surface* frame = SDL_GetWindowSurface(window_);
        outputWidth_ = frame ? frame->w : ww;
        outputHeight_ = frame ? frame->h : wh;
        scene_.setView(Letterbox(game_.space, outputWidth_, outputHeight_, ww, wh));
        redraw_ = true;
        whole_ = true;
    }

    void draw()
    {
        if (game_.stage.changed()) mouse_.revalidateSelection();
        const FocusMark focus = keys_.mark();
        bool changed = scene_.wouldChange(mouse_.quitLook(), mouse_.selection(), focus);
        game_.stage.clearChanged();
        if (!changed && !redraw_) return;
        SDL_Surface* frame = SDL_GetWindowSurface(window_);
        if (!frame) return;
        // Only the changed areas go to the screen: while a chain plays, the pointer's.
        std::span<const SDL_Rect> areas = scene_.draw(mouse_.quitLook(), mouse_.selection(), focus, frame, whole_);
        if (!areas.empty()) SDL_UpdateWindowSurfaceRects(window_, areas.data(), static_cast<int>(areas.size()));
        presentedAt_ = SDL_GetTicks64();
        const bool first = !presented_;
        presented_ = true;
        game_.stage.clearChanged();
        redraw_ = false;
        whole_ = false;
        probe::presented(outputWidth_, outputHeight_);
        scene_.catchUp();
        // The icon is for the task bar, not for the first frame: it waits until that is out.
        if (first) setWindowIcon(window_);
    }

    bool insideWindow(int x, int y) const
    {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return x >= 0 && y >= 0 && x < w && y < h;
    }

    // False when the program is to end.
    bool handle(const SDL_Event& e)
    {
        switch (e.type) {
        case SDL_QUIT:
            quitStatus_ = 0;
            return false;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateView();
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN) redraw_ = whole_ = true;
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) redraw_ = mouse_.left() || redraw_;
            break;
        case SDL_MOUSEMOTION:
            redraw_ = mouse_.moved(e.motion.x, e.motion.y) || redraw_;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                redraw_ = mouse_.buttonDown(e.button.x, e.button.y) || redraw_;
                probe::pressed();
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                redraw_ = mouse_.buttonUp(e.button.x, e.button.y, insideWindow(e.button.x, e.button.y)) || redraw_;
            break;
        case SDL_KEYDOWN:
            if (const auto key = keyOf(e.key)) redraw_ = keys_.key(*key).markChanged || redraw_;
            break;
        case SDL_AUDIODEVICEADDED:
            if (!e.adevice.iscapture) device_.outputDeviceAdded();
            break;
        case SDL_AUDIODEVICEREMOVED:
            // A lost device hands the frame clock to the steady one; see SoundDevice.
            if (!e.adevice.iscapture) device_.outputDeviceRemoved(e.adevice.which);
            break;
        default: break;
        }
        return true;
    }

    SDL_Window* window_;
    SoundDevice& device_;
    DesktopHost host_;
    Game game_;
    Scene scene_;
    MouseInput mouse_;
    KeyFocus keys_;
    bool redraw_ = true;
    // The next present sends the whole window: the first, after a resize or an expose.
    bool whole_ = true;
    // Presents come at most this often. While a chain plays the pointer animation would
    // ask for one on every tick; 25 a second keeps its hop smooth at half the cost. Ticks
    // are not held back by it.
    static constexpr int minPresentMillis = 40;
    Uint64 presentedAt_ = 0;
    bool presented_ = false;
    int outputWidth_ = 0, outputHeight_ = 0;
    int quitStatus_ = 0;
};

} // namespace

int runGame(SDL_Window* window, SoundDevice& device)
{
    Loop loop(window, device);
    return loop.run();
}

} // namespace trivelo
