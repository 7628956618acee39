// The presents of a chain draw only where the pointer was and is, and a press while it
// plays redraws what lies under the pointer: what they leave must be the whole frame
// drawn afresh, at a scale where the slots fall on whole pixels and at
// one where they do not, and after a resize; and once the pointer's frames are made, a
// present (texts, draw list, rendering) allocates nothing.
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
        long allocated = 0;
        for (int t = 0; t < 220; ++t) {
            game.tick();
            // A press while the chain plays: the elements change over the kept backdrop.
            if (t == 30) place(game, "groen", 6);
            const long before = allocationCount();
            look.layOut(fonts, view);
            look.draw(list, ButtonLook::Rest, nullptr);
            parts.render(list, a, t == 0);
            parts.catchUp(list);
            // The pointer's 37 frames of a cycle are made in the first one.
            if (t > 40) allocated += allocationCount() - before;
            whole.render(list, b, true);
            ASSERT_EQ(differingRows(a, b), 0) << w << "x" << h << ", tick " << t;
        }
        EXPECT_EQ(allocated, 0) << w << "x" << h;
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
    }
    TTF_Quit();
}

// One renderer through a large window, a small one (its layers' pixels given back) and a
// middling one: after each resize, every present leaves the frame that a renderer new to
// that size draws.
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
                look.layOut(fonts, view);
                look.draw(list, ButtonLook::Rest, nullptr);
                kept.render(list, a, t == 0);
                kept.catchUp(list);
                fresh.render(list, b, true);
                ASSERT_EQ(differingRows(a, b), 0) << w << "x" << h << ", tick " << t;
            }
            SDL_FreeSurface(a);
            SDL_FreeSurface(b);
        }
    }
    TTF_Quit();
}

} // namespace
} // namespace trivelo
