// What a present costs the desktop's renderer while a chain plays: after a press (the
// elements change over the backdrop) and after a tick (only the pointer moves), at the
// usual window and at four times its size each way. "sent" is the share of the frame's
// pixels that the present gives the screen. Goal: a press's present at the large window
// well inside a frame of a 60 Hz screen (16 ms), as a tick's is.
#include "app/game.hpp"
#include "app/slots.hpp"
#include "hosts/desktop/font_book.hpp"
#include "hosts/desktop/list_renderer.hpp"
#include "hosts/headless/headless_host.hpp"
#include "look/look.hpp"

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>


namespace {

using namespace trivelo;

// A game with a chain playing from slot 2, drawn once into a window of w x h.
struct Window {
    HeadlessHost host;
    Game game {host};
    Look look {game};
    FontBook fonts;
    ListRenderer renderer {fonts};
    Letterbox view;
    DrawList list;
    SDL_Surface* frame;
    double sent = 0;

    Window(int w, int h) : view(game.space, w, h, w, h)
    {
        host.attach(game.stage);
        renderer.setView(view);
        frame = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        game.tick();
        place(2, firstSlot);
        present(true);
        sent = 0;
    }
    ~Window() { SDL_FreeSurface(frame); }

    void place(int motif, int slot)
    {
        game.stage.pointerMoved(slotMiddle(slot));
        game.stage.press(*game.palette.rows[motif]);
        game.stage.release(game.palette.rows[motif]);
    }
    void present(bool whole)
    {
        look.layOut(fonts, view);
        look.draw(list, ButtonLook::Rest, nullptr);
        for (const SDL_Rect& r : renderer.render(list, frame, whole)) sent += static_cast<double>(r.w) * r.h;
        renderer.catchUp(list);
    }
};

void report(benchmark::State& state, const Window& w)
{
    state.counters["sent"] = benchmark::Counter(w.sent / (static_cast<double>(w.frame->w) * w.frame->h),
        benchmark::Counter::kAvgIterations);
}

// Two motifs by turns in slot 6, a tick between: each present shows another slot, label
// and highlight.
void pressPresent(benchmark::State& state)
{
    TTF_Init();
    {
        Window w(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        int motif = 4;
        for (auto _ : state) {
            state.PauseTiming();
            w.game.tick();
            motif = motif == 4 ? 5 : 4;
            w.place(motif, 6);
            state.ResumeTiming();
            w.present(false);
        }
        report(state, w);
    }
    TTF_Quit();
}
BENCHMARK(pressPresent)->Args({810, 606})->Args({3240, 2424})->Unit(benchmark::kMillisecond)->UseRealTime();

// A tick of the chain: the pointer's hop.
void tickPresent(benchmark::State& state)
{
    TTF_Init();
    {
        Window w(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        for (auto _ : state) {
            state.PauseTiming();
            w.game.tick();
            state.ResumeTiming();
            w.present(false);
        }
        report(state, w);
    }
    TTF_Quit();
}
BENCHMARK(tickPresent)->Args({810, 606})->Args({3240, 2424})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
