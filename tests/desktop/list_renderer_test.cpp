// The presents of a chain draw only where the pointer was and is, and a change of the
// elements while it plays draws again only where they changed: what they leave must be
// the whole frame drawn afresh, at a scale where the slots fall on whole pixels and at
// one where they do not, and after a resize; and once the pointer's frames are made, a
// present of the chain allocates nothing.
#include "app/game.hpp"
#include "app/slots.hpp"
#include "hosts/desktop/font_book.hpp"
#include "hosts/desktop/list_renderer.hpp"
#include "hosts/headless/headless_host.hpp"
#include "look/look.hpp"
#include "tests/robustness/allocation_count.hpp"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace trivelo {
namespace {

long differingRows(const SDL_Surface* a, const SDL_Surface* b)
{
    long rows = 0;
    for (int y = 0; y < a->h; ++y)
        rows += std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                    static_cast<const Uint8*>(b->pixels) + y * b->pitch, static_cast<std::size_t>(a->w) * 4)
            != 0;
    return rows;
}

void place(Game& game, const std::string& motif, int slot)
{
    game.stage.pointerMoved(slotMiddle(slot));
    clips::Clip* row = game.stage.find("motieven." + motif);
    ASSERT_NE(row, nullptr);
    game.stage.press(*row);
    game.stage.release(row);
}

void dragKnob(Game& game, double by)
{
    clips::Clip& knop = *game.controls.knop;
    const double at = knop.rootX() + knop.width() / 2;
    game.stage.pointerMoved(at);
    game.stage.press(knop);
    game.stage.pointerMoved(at + by);
    game.stage.release(&knop);
}

// What a step changes while the chain plays, at a tick of it: the cases that a wrong
// area would show as stale or missing pixels.
struct Step {
    int tick;
    const char* what;
    std::function<void(Game&, FocusMark&)> act;
};

const Step chainSteps[] {
    {30, "a motif placed in an empty slot", [](Game& g, FocusMark&) { place(g, "groen", 6); }},
    {45, "another motif in that slot", [](Game& g, FocusMark&) { place(g, "rood", 6); }},
    {60, "the slot erased", [](Game& g, FocusMark&) { place(g, "wit", 6); }},
    {75, "the knob dragged along the bar it lies on, the level's text after it",
        [](Game& g, FocusMark&) { dragKnob(g, 30); }},
    {90, "the focus ring on a row", [](Game& g, FocusMark& f) { f = {g.palette.rows[4], 9}; }},
    {100, "the ring moved onto the knob, over it and the bar", [](Game& g, FocusMark& f) { f = {g.controls.knop, 0}; }},
    {110, "the ring gone", [](Game&, FocusMark& f) { f = {}; }},
    {120, "two changes far apart at once", [](Game& g, FocusMark&) {
         place(g, "donkerblauw", 20);
         dragKnob(g, -60);
     }},
};

TEST(ListRenderer, ChainPresentsLeaveTheWholeFrameAndAllocateNothing)
{
    ASSERT_EQ(TTF_Init(), 0);
    for (auto [w, h] : {std::pair {810, 606}, std::pair {1000, 700}}) {
        HeadlessHost host;
        Game game(host);
        host.attach(game.stage);
        Look look(game);
        FontBook fonts;
        ListRenderer parts(fonts), whole(fonts);
        const Letterbox view(game.space, w, h, w, h);
        parts.setView(view);
        whole.setView(view);
        SDL_Surface* a = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        SDL_Surface* b = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_TRUE(a && b);
        game.tick();
        // Slot 2's fragment hands on to slot 3's after 147 ticks: the pointer moves on.
        place(game, "donkergroen", 3);
        place(game, "lichtgroen", 2);
        DrawList list;
        FocusMark focus;
        long allocated = 0;
        const char* step = "the chain";
        bool actedBefore = false;
        for (int t = 0; t < 220; ++t) {
            game.tick();
            bool acted = false;
            for (const Step& s : chainSteps)
                if (s.tick == t) {
                    s.act(game, focus);
                    step = s.what;
                    acted = true;
                }
            const long before = allocationCount();
            look.layOut(fonts, view);
            look.draw(list, ButtonLook::Rest, nullptr, &focus);
            long sent = 0;
            for (const SDL_Rect& r : parts.render(list, a, t == 0)) sent += static_cast<long>(r.w) * r.h;
            parts.catchUp(list);
            // The pointer's 37 frames of a cycle are made in the first one; a step may
            // bring a new text, at once or with the tick after it (the level's).
            if (t > 40 && !acted && !actedBefore) allocated += allocationCount() - before;
            actedBefore = acted;
            whole.render(list, b, true);
            ASSERT_EQ(differingRows(a, b), 0) << w << "x" << h << ", tick " << t << ", after " << step;
            if (acted) {
                EXPECT_LT(sent, static_cast<long>(w) * h / 4) << w << "x" << h << ": " << step;
            }
        }
        EXPECT_EQ(allocated, 0) << w << "x" << h;
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
    }
    TTF_Quit();
}

// One renderer through a large window, a small one (its layers' pixels given back) and a
// middling one: after each resize, every present, and a press soon after it, leaves the
// frame that a renderer new to that size draws.
TEST(ListRenderer, ResizesLeaveTheFramesOfAFreshRenderer)
{
    ASSERT_EQ(TTF_Init(), 0);
    { // The fonts close before TTF_Quit.
        HeadlessHost host;
        Game game(host);
        host.attach(game.stage);
        Look look(game);
        FontBook fonts;
        ListRenderer kept(fonts);
        game.tick();
        place(game, "donkergroen", 3);
        place(game, "lichtgroen", 2);
        DrawList list;
        const char* motifs[] {"groen", "rood", "lila"};
        int size = 0;
        for (auto [w, h] : {std::pair {1620, 1212}, std::pair {810, 606}, std::pair {1000, 700}}) {
            ListRenderer fresh(fonts);
            const Letterbox view(game.space, w, h, w, h);
            kept.setView(view);
            fresh.setView(view);
            SDL_Surface* a = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
            SDL_Surface* b = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
            ASSERT_TRUE(a && b);
            for (int t = 0; t < 5; ++t) {
                game.tick();
                if (t == 2) place(game, motifs[size], 6);
                look.layOut(fonts, view);
                look.draw(list, ButtonLook::Rest, nullptr);
                kept.render(list, a, t == 0);
                kept.catchUp(list);
                fresh.render(list, b, true);
                ASSERT_EQ(differingRows(a, b), 0) << w << "x" << h << ", tick " << t;
            }
            SDL_FreeSurface(a);
            SDL_FreeSurface(b);
            ++size;
        }
    }
    TTF_Quit();
}

} // namespace
} // namespace trivelo
