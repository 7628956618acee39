// The game in words: the names from the look's tables, and what a listener is told as a
// game goes on, tick by tick.
#include "hosts/headless/headless_host.hpp"
#include "hosts/shared/game_words.hpp"
#include "hosts/shared/key_focus.hpp"

#include <gtest/gtest.h>

namespace trivelo {
namespace {

TEST(GameWords, AMotifIsItsColourAndItsMark)
{
    EXPECT_EQ(motifWords(10), "red, four-pointed star");
    EXPECT_EQ(motifWords(wit), "white, cross: empties a slot");
    EXPECT_EQ(motifWords(0), "");
}

// Plays from the keyboard and gathers in said what is told. The members are initialised in the
// order they are declared, so host comes before game, and game and view before pointer and keys,
// which are built from them.
struct Listener {
    Listener() : game(host), pointer(game, view), keys(game, pointer, true) { game.tick(); }
    // Ticks, writing down what is told after each.
    void listen(int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            game.tick();
            hearNow();
        }
    }
    void hearNow()
    {
        const Heard now = hear(game);
        // What is told is the difference between two states, so last may only be replaced after
        // this call.
        for (std::string& s : tell(last, now)) said.push_back(std::move(s));
        last = now;
    }
    // Walks the focus to the row and slot one key at a time, then hears at once, without a tick. A
    // slot outside firstSlot to lastSlot would never be reached and the loop would not end.
    void place(int motif, int slot)
    {
        while (keys.row() != motif) keys.key(keys.row() < motif ? Key::Down : Key::Up);
        while (keys.slot() != slot) keys.key(keys.slot() < slot ? Key::Right : Key::Left);
        keys.key(Key::Activate);
        hearNow();
    }

    HeadlessHost host;
    Game game;
    Letterbox view;
    PointerInput pointer;
    KeyFocus keys;
    Heard last;
    std::vector<std::string> said;
};

TEST(GameWords, APlacementAnEraseAndAChainAreTold)
{
    Listener l;
    l.listen(1);
    EXPECT_EQ(l.last.level, "50");
    l.place(12, 6);
    l.place(10, 5);
    l.listen(400);
    l.place(wit, 6);
    // Emptying a slot that is already empty tells nothing: "slot 6 emptied" is expected once.
    l.place(wit, 6);
    const std::vector<std::string> expected {"brown placed in slot 6", "red placed in slot 5", "slot 5 playing",
        "slot 6 playing", "slot 6 emptied"};
    EXPECT_EQ(l.said, expected);
}

TEST(GameWords, TheLastPlacementOfTheTargetIsToldAndThenSolved)
{
    Listener l;
    // Goes downwards, so slot 2 is the last one filled and the one named just before "SOLVED!".
    for (int slot = lastSlot; slot >= firstSlot; --slot) l.place(targetMotif[static_cast<std::size_t>(slot)], slot);
    l.listen(1);
    // Has to stop the test when it fails, since size() - 2 would wrap round on a shorter list.
    ASSERT_GE(l.said.size(), 2u);
    EXPECT_EQ(l.said[l.said.size() - 2], "light green placed in slot 2");
    EXPECT_EQ(l.said.back(), "SOLVED!");
    l.place(wit, 12);
    l.listen(1);
    EXPECT_EQ(l.said.back(), "no longer solved");
}

} // namespace
} // namespace trivelo
