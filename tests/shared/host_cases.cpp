// trivelo-host-cases: a script of pointer events and clock time against one host, and what
// the core and the host's own looks made of them. Built natively it runs on the headless
// host, the host of the tests and of trivelo-trace; built for node it runs on the page's
// own Page. host_cases.sh runs every case through both against its expected output, so
// that the two hosts' use of the shared layer cannot drift apart.
//
// One command a line ('#' starts a comment):
//   view W H            the window (the canvas) is W x H pixels
//   move|press|release|leave AT [outside]
//                       a pointer event at AT: an element's path (its centre), a path and
//                       a root x (at the element's middle height), or "- X Y", a root
//                       point; "outside": the point lies outside the window
//   wait N              N ticks' time passes on the clock, and the due ticks run
//   print WHAT...       record variables by name, an element's x ("slider.knop.x"),
//                       "ticks", and "look" (the quit button's)
// An event that an element took prints "taken"; one that quit, "quit".
#include "app/game.hpp"
#include "clips/stage.hpp"
#include "look/letterbox.hpp"
#include "look/quit_button_state.hpp"
#include "playback/fragment_timing.hpp"

#ifdef __EMSCRIPTEN__
#include "hosts/web/web_page.hpp"
#include "page_calls.hpp"
#else
#include "hosts/headless/headless_host.hpp"
#include "hosts/shared/pointer_input.hpp"
#include "hosts/shared/sound_device.hpp"
#include "hosts/shared/tick_clock.hpp"
#include "hosts/shared/tick_runner.hpp"
#endif

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace trivelo {
namespace {

enum class Kind { move, press, release, leave };

struct Reply {
    bool taken = false, quit = false;
};

#ifdef __EMSCRIPTEN__

// The page's module as page/host.js drives it, on the steady clock of a page without audio.
class HostUnderTest {
public:
    void view(int w, int h)
    {
        page_.view(w, h);
        page_.frame(-1, micros_);
    }
    const Letterbox& letterbox() const { return page_.letterbox(); }
    Reply pointer(Kind kind, double x, double y, bool inside)
    {
        static constexpr int kinds[] = {calls::pointer::move, calls::pointer::press, calls::pointer::release,
            calls::pointer::leave};
        const int bits = page_.pointer(kinds[static_cast<int>(kind)], x, y, inside ? 1 : 0, -1, micros_);
        return {(bits & calls::reply::taken) != 0, (bits & calls::reply::close) != 0};
    }
    bool wait(long long ticks)
    {
        micros_ += static_cast<double>(ticks * microsPerTick);
        return (page_.frame(-1, micros_) & calls::reply::close) != 0;
    }
    const Game& game() const { return page_.game(); }
    ButtonLook look() const { return page_.quitLook(); }

private:
    Page page_;
    double micros_ = 1e6;
};

#else

// The clock of the script: steady, moved on only by `wait`.
class ScriptClock : public SoundDevice {
public:
    ScriptClock() { clock_.toSteady(0, 0); }
    void pass(long long micros) { micros_ += micros; }
    long long ticksDue() override { return clock_.ticksDue(0, micros_); }
    long long microsUntilDue(long long) override { return 0; }
    void beginTick(long long) override {}
    void endTick() override {}
    void startFragment(int) override {}
    void stopAllSounds() override {}
    void setVolume(double, double) override {}

private:
    sound::TickClock clock_ {0, 0};
    long long micros_ = 0;
};

// The headless host, counting the quits it is asked for.
class CountingHost : public HeadlessHost {
public:
    void exitProgram(int status) override
    {
        ++quits;
        HeadlessHost::exitProgram(status);
    }
    int quits = 0;
};

// The headless host with the shared pointer rules and tick runner, as a window would use them.
class HostUnderTest {
public:
    HostUnderTest() : game_(host_) {}
    void view(int w, int h)
    {
        view_ = Letterbox(game_.space, w, h, w, h);
        runDueTicks();
    }
    const Letterbox& letterbox() const { return view_; }
    Reply pointer(Kind kind, double x, double y, bool inside)
    {
        const int quits = host_.quits;
        PointerInput::Result r;
        if (kind == Kind::move) r = pointer_.moved(x, y, inside);
        if (kind == Kind::press) r = pointer_.pressed(x, y, inside);
        if (kind == Kind::release) r = pointer_.released(x, y, inside);
        if (kind == Kind::leave) r = pointer_.left(x, y);
        return {r.taken, host_.quits != quits};
    }
    bool wait(long long ticks)
    {
        const int quits = host_.quits;
        clock_.pass(ticks * microsPerTick);
        runDueTicks();
        return host_.quits != quits;
    }
    const Game& game() const { return game_; }
    ButtonLook look() const { return pointer_.quitLook(); }

private:
    void runDueTicks()
    {
        trivelo::runDueTicks(game_, clock_, [](long long) { return true; });
    }

    CountingHost host_;
    Game game_;
    ScriptClock clock_;
    Letterbox view_;
    PointerInput pointer_ {game_, view_};
};

#endif

const char* lookName(ButtonLook look)
{
    switch (look) {
    case ButtonLook::Rest: return "rest";
    case ButtonLook::Hover: return "hover";
    case ButtonLook::Pressed: return "pressed";
    }
    return "?";
}

int fail(int line, const std::string& why)
{
    std::fprintf(stderr, "line %d: %s\n", line, why.c_str());
    return 2;
}

int run(std::istream& in)
{
    HostUnderTest host;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        text = text.substr(0, text.find('#'));
        std::istringstream words(text);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        const std::string& command = w[0];
        if (command == "view" && w.size() == 3) {
            host.view(std::stoi(w[1]), std::stoi(w[2]));
        } else if (command == "wait" && w.size() == 2) {
            if (host.wait(std::stoll(w[1]))) std::printf("quit\n");
        } else if (command == "print") {
            Record record = host.game().record;
            for (std::size_t i = 1; i < w.size(); ++i) {
                const std::string& name = w[i];
                if (name == "ticks") {
                    std::printf("ticks=%lld\n", host.game().stage.ticks());
                } else if (name == "look") {
                    std::printf("look=%s\n", lookName(host.look()));
                } else if (Number* v = record.find(name)) {
                    if (*v)
                        std::printf("%s=%g\n", name.c_str(), **v);
                    else
                        std::printf("%s=unset\n", name.c_str());
                } else if (name.ends_with(".x") && host.game().stage.find(name.substr(0, name.size() - 2))) {
                    std::printf("%s=%g\n", name.c_str(), host.game().stage.find(name.substr(0, name.size() - 2))->x());
                } else {
                    return fail(line, "nothing to print is called " + name);
                }
            }
        } else if (command == "move" || command == "press" || command == "release" || command == "leave") {
            const Kind kind = command == "move" ? Kind::move
                : command == "press"            ? Kind::press
                : command == "release"          ? Kind::release
                                                : Kind::leave;
            const bool outside = w.back() == "outside";
            const std::size_t args = w.size() - (outside ? 1 : 0);
            double x = 0, y = 0;
            if (args == 4 && w[1] == "-") {
                x = std::stod(w[2]);
                y = std::stod(w[3]);
            } else if (args == 2 || args == 3) {
                const clips::Clip* e = host.game().stage.find(w[1]);
                if (!e) return fail(line, "no element " + w[1]);
                x = args == 3 ? std::stod(w[2]) : e->rootX() + e->width() / 2;
                y = e->rootY() + e->height() / 2;
            } else {
                return fail(line, "a pointer event needs a place");
            }
            const Letterbox& view = host.letterbox();
            const Reply r = host.pointer(kind, view.pixelX(x), view.pixelY(y), !outside);
            if (r.taken) std::printf("taken\n");
            if (r.quit) std::printf("quit\n");
        } else {
            return fail(line, "unknown command " + command);
        }
    }
    return 0;
}

} // namespace
} // namespace trivelo

int main()
{
    return trivelo::run(std::cin);
}
