// The keyboard is the mouse by other means: a long seeded walk of keys and ticks, played
// once through the keys and once as the clicks and drags that a mouse player would make
// for the same thing, through the shared pointer rules. Both games must agree on their
// whole state after every step, and the puzzle's rules must hold throughout.
#include "app/slots.hpp"
#include "hosts/shared/key_focus.hpp"
#include "tests/robustness/invariants.hpp"
#include "tests/robustness/state_hash.hpp"

#include <gtest/gtest.h>

#include <random>

namespace trivelo {
namespace {

struct Player {
    Player() : game(host), view(game.space, 540, 404, 540, 404), pointer(game, view), keys(game, pointer, true)
    {
        host.attach(game.stage);
        game.tick();
    }
    RecordingHost host;
    Game game;
    Letterbox view; // window pixels are root units
    PointerInput pointer;
    KeyFocus keys;
};

// What a mouse player does for a key that acts, seeing where the keyboard's focus stands.
void mouseFor(Key k, const KeyFocus& focus, Player& mouse)
{
    const Game& g = mouse.game;
    const auto click = [&](double x, double y) {
        mouse.pointer.pressed(x, y, true);
        mouse.pointer.released(x, y, true);
    };
    const auto drag = [&](double by) {
        const clips::Clip& knop = *g.controls.knop;
        const double x = knop.rootX() + knop.width() / 2, y = knop.rootY() + knop.height() / 2;
        mouse.pointer.pressed(x, y, true);
        mouse.pointer.moved(x + by, y, true);
        mouse.pointer.released(x + by, y, true);
    };
    switch (focus.stop()) {
    case KeyFocus::Stop::Palette: {
        const clips::Clip& row = *g.palette.rows[focus.row()];
        // Anywhere in the row's upper half, which the highlighted row leaves to it.
        if (k == Key::Activate) click(slotMiddle(focus.slot()) - 7, row.rootY() + 2);
        break;
    }
    case KeyFocus::Stop::Playing: {
        const clips::Clip& half = *g.palette.highlighted[g.palette.motieven->frame()];
        if (k == Key::Activate) click(slotMiddle(focus.slot()) + 7, half.rootY() + half.height() - 2);
        break;
    }
    case KeyFocus::Stop::Knob: {
        const double far = 1000; // past either end of the track
        const double by = k == Key::Right || k == Key::Up ? 1 : k == Key::Left || k == Key::Down ? -1
            : k == Key::PageUp ? KeyFocus::pageStep : k == Key::PageDown ? -KeyFocus::pageStep
            : k == Key::End ? far : k == Key::Home ? -far : 0;
        if (by != 0) drag(by);
        break;
    }
    case KeyFocus::Stop::Quit: {
        const clips::Clip& button = *g.controls.eindeknop;
        if (k == Key::Activate) click(button.rootX() + button.width() / 2, button.rootY() + button.height() / 2);
        break;
    }
    }
}

TEST(KeysLikeClicks, AWalkOfKeysEndsWhereTheSameClicksAndDragsDo)
{
    constexpr Key all[] = {Key::Tab, Key::BackTab, Key::Left, Key::Right, Key::Up, Key::Down, Key::PageUp,
        Key::PageDown, Key::Home, Key::End, Key::Activate, Key::Activate, Key::Activate};
    Player keyboard, mouse;
    InvariantChecker checker;
    std::mt19937 random(21);
    // Both pointers rest on the same point after each step, wherever a click left them.
    const auto rest = [](Player& p) { p.pointer.moved(0, 0, true); };
    // The keys on each stop, Enter among them, and Enter on the palette's white row.
    int keysOn[4] {}, pressedOn[4] {}, erased = 0;
    for (int step = 0; step < 3000; ++step) {
        const Key k = all[random() % std::size(all)];
        ++keysOn[static_cast<int>(keyboard.keys.stop())];
        if (k == Key::Activate) {
            ++pressedOn[static_cast<int>(keyboard.keys.stop())];
            erased += keyboard.keys.stop() == KeyFocus::Stop::Palette && keyboard.keys.row() == wit;
        }
        // The mouse acts on the focus as it stood when the key came.
        mouseFor(k, keyboard.keys, mouse);
        keyboard.keys.key(k);
        rest(keyboard);
        rest(mouse);
        ASSERT_EQ(stateHash(keyboard.game, keyboard.host), stateHash(mouse.game, mouse.host)) << "step " << step;
        ASSERT_EQ(checker.betweenEvents(keyboard.game), std::nullopt) << "step " << step;
        for (int t = static_cast<int>(random() % 40); t > 0; --t) {
            keyboard.game.tick();
            mouse.game.tick();
            ASSERT_EQ(checker.afterTick(keyboard.game), std::nullopt) << "step " << step;
        }
        ASSERT_EQ(stateHash(keyboard.game, keyboard.host), stateHash(mouse.game, mouse.host)) << "step " << step;
    }
    // The walk went everywhere: rows placing and erasing, the playing half, the knob, quit.
    using S = KeyFocus::Stop;
    for (S s : {S::Palette, S::Playing, S::Quit}) EXPECT_GT(pressedOn[static_cast<int>(s)], 5);
    EXPECT_GT(keysOn[static_cast<int>(S::Knob)], 50);
    EXPECT_GT(erased, 2);
    EXPECT_GT(pressedOn[static_cast<int>(S::Palette)] - erased, 20);
    EXPECT_TRUE(keyboard.host.exitRequested());
}

} // namespace
} // namespace trivelo
