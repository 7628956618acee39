// The desktop's mouse input when the window system loses half of a click: a press acts
// where it happened, a release whose press was never seen ends nothing, and a press and
// a release on different elements still make no click. The scene only lays out here, so
// no window is needed.
#include "hosts/desktop/desktop_host.hpp"
#include "hosts/desktop/mouse_input.hpp"
#include "hosts/desktop/scene.hpp"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace trivelo {
namespace {

class NoSound : public SoundDevice {
public:
    long long ticksDue() override { return 1; }
    long long microsUntilDue(long long) override { return 0; }
    void beginTick(long long) override {}
    void endTick() override {}
    void startFragment(int) override {}
    void stopAllSounds() override {}
    void setVolume(double, double) override {}
};

// One game with its mouse input, on a window of 810 x 606 pixels.
struct Desk {
    Desk() : host(sound), game(host), scene(game), mouse(game, scene)
    {
        game.tick();
        scene.setView(Letterbox(game.space, 810, 606, 810, 606));
    }

    // Steps, a pair of words each: "down quit", "up knob", and the loop's looks at the
    // button, "seen up", "seen down", "seen queued" (up, its release in the queue).
    void run(const std::string& steps)
    {
        std::istringstream in(steps);
        std::string what, where;
        while (in >> what >> where) {
            const clips::Clip& e = where == "knob" ? *game.controls.knop : *game.controls.eindeknop;
            const int x = static_cast<int>(scene.view().pixelX(e.rootX() + e.width() / 2));
            const int y = static_cast<int>(scene.view().pixelY(e.rootY() + e.height() / 2));
            if (what == "down") mouse.buttonDown(x, y);
            if (what == "up") mouse.buttonUp(x, y, true);
            if (what == "seen") mouse.buttonSeen(where == "down", where == "queued");
        }
    }

    NoSound sound;
    DesktopHost host;
    Game game;
    Scene scene;
    MouseInput mouse;
};

TEST(MouseInput, EveryClickOnQuitQuitsAndNoOtherPairDoes)
{
    ASSERT_EQ(TTF_Init(), 0);
    struct Case {
        const char* steps;
        bool quits;
        const char* what;
    };
    for (const Case& c : {
             Case {"down quit up quit", true, "a plain click"},
             {"down quit up knob", false, "pressed on quit, released elsewhere"},
             {"down knob seen down seen down up quit", false, "a drag from the knob, released on quit"},
             {"down knob seen up up quit", false, "up on one look only: still a drag"},
             {"down knob down quit up quit", true, "the knob's release lost, then a click on quit"},
             {"down knob seen up seen up down quit up quit", true, "the knob's release found lost, then a click on quit"},
             {"down knob seen up seen up up quit", false, "the knob's release found lost, then a release on quit"},
             {"down quit seen up seen up down knob up quit", true, "quit's release lost: the next release on it quits"},
             {"down quit seen queued seen queued up quit", true, "a release on its way is not lost"},
             {"up quit", false, "a release on quit whose press was never seen"},
         }) {
        SCOPED_TRACE(c.what);
        Desk desk;
        desk.run(c.steps);
        EXPECT_EQ(desk.host.exitRequested(), c.quits);
        EXPECT_FALSE(desk.mouse.held());
    }
    TTF_Quit();
}

} // namespace
} // namespace trivelo
