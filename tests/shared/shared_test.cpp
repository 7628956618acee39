// The shared host layer's rules apart from any host: the pointer's lost releases, the
// tick grid at a press, and which voice rings and which gives way.
#include "hosts/headless/headless_host.hpp"
#include "hosts/shared/pointer_input.hpp"
#include "hosts/shared/tick_grid.hpp"
#include "hosts/shared/voices.hpp"

#include <gtest/gtest.h>

namespace trivelo::sound {
namespace {

TEST(Voices, AVoiceRingsUntilTheEndOfItsClip)
{
    EXPECT_TRUE(ringsAt(9, 1000, 1000 + endFrames(9) - 1));
    EXPECT_FALSE(ringsAt(9, 1000, 1000 + endFrames(9)));
}

TEST(Voices, AFadingVoiceGivesWayFirstElseTheOldest)
{
    struct Case {
        std::vector<bool> fading;
        std::vector<int> order;
        int gives;
    };
    for (const Case& c : {Case {{false, false, false}, {5, 2, 9}, 1}, Case {{false, false, true}, {5, 2, 9}, 2},
             Case {{true, false, true}, {5, 2, 3}, 2}}) {
        EXPECT_EQ(givingWay(3, [&](int i) { return c.fading[i]; }, [&](int i) { return c.order[i]; }), c.gives);
    }
}

TEST(Voices, TheNinthStartNamesTheOldestThatStillRings)
{
    StartedVoices v;
    const auto rings = [](const StartedVoices::Voice& voice) { return voice.fragment != 1; };
    v.add(1, 0, rings); // rings out before the others are counted
    for (int n = 0; n < maxVoices; ++n) EXPECT_EQ(v.add(2, 10 + n, rings).fragment, 0);
    const StartedVoices::Voice gone = v.add(3, 100, rings);
    EXPECT_EQ(gone.fragment, 2);
    EXPECT_EQ(gone.start, 10);
    EXPECT_EQ(v.voices().size(), static_cast<std::size_t>(maxVoices));
}

// The desktop's stream moves on between a press's stop and its start (the press's other
// steps, a preempted thread): the start lays the grid again, from where the stream stands
// then. A stop within a tick moves nothing.
TEST(TickGrid, APressStartsAPressLeadAheadOfTheStreamAtItsStart)
{
    constexpr long long lead = 1800, pressLead = 96;
    TickGrid grid(lead, pressLead);
    grid.beginTick(5);
    grid.endTick();
    EXPECT_EQ(grid.stopAll(true, 7000), 7000 + pressLead);
    EXPECT_EQ(grid.start(4, true, 7300).at, 7300 + pressLead);
    grid.beginTick(6);
    const long long onTick = grid.position();
    EXPECT_EQ(grid.stopAll(true, 9999), onTick);
    EXPECT_EQ(grid.start(4, true, 9999).at, onTick);
    grid.endTick();
    EXPECT_EQ(grid.voices().voices().size(), 1u);
}

} // namespace
} // namespace trivelo::sound

namespace trivelo {
namespace {

// Up on one look may be a release still on its way; up on two looks running, with none
// on its way, the release was lost.
TEST(PointerInput, ALostReleaseIsFoundOnTwoLooksUpWithNoneOnItsWay)
{
    struct Case {
        const char* looks; // u: up, d: down, q: up with a release on its way
        int lostOn;        // the look that finds it lost, counting from 1; 0 for none
    };
    for (const Case& c : {Case {"u", 0}, Case {"uu", 2}, Case {"udu", 0}, Case {"uqu", 0}, Case {"qquu", 4}}) {
        SCOPED_TRACE(c.looks);
        HeadlessHost host;
        Game game(host);
        game.tick();
        const Letterbox view(game.space, 540, 404, 540, 404);
        PointerInput pointer(game, view);
        pointer.pressed(view.pixelX(game.controls.knop->rootX() + 1), view.pixelY(game.controls.knop->rootY() + 1), true);
        ASSERT_TRUE(pointer.held());
        int lostOn = 0;
        for (int i = 0; c.looks[i]; ++i)
            if (pointer.buttonSeen(c.looks[i] == 'd', c.looks[i] == 'q') && !lostOn) lostOn = i + 1;
        EXPECT_EQ(lostOn, c.lostOn);
    }
}

} // namespace
} // namespace trivelo
