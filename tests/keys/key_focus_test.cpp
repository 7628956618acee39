// The game from the keyboard alone, on the headless host: where the focus goes, and that
// each key ends in the press and release that a click there would make.
#include "app/slots.hpp"
#include "hosts/headless/headless_host.hpp"
#include "hosts/shared/key_focus.hpp"
#include "tests/robustness/invariants.hpp"

#include <gtest/gtest.h>

#include <string>

namespace trivelo {
namespace {

struct Keyboard {
    explicit Keyboard(bool wraps = true) : game(host), pointer(game, view), keys(game, pointer, wraps)
    {
        game.tick();
        view = Letterbox(game.space, 540, 404, 540, 404);
    }
    // Keys by letter: t Tab, b Shift+Tab, l r u d arrows, p q Page Up and Down, h e Home
    // and End, a Enter.
    void type(std::string_view letters)
    {
        for (char c : letters) {
            const Key k = c == 't' ? Key::Tab : c == 'b' ? Key::BackTab : c == 'l' ? Key::Left : c == 'r' ? Key::Right
                : c == 'u' ? Key::Up : c == 'd' ? Key::Down : c == 'p' ? Key::PageUp : c == 'q' ? Key::PageDown
                : c == 'h' ? Key::Home : c == 'e' ? Key::End : Key::Activate;
            keys.key(k);
        }
    }
    // From anywhere on the palette: row `motif`, column `slot`, Enter.
    void place(int motif, int slot)
    {
        while (keys.row() != motif) type(keys.row() < motif ? "d" : "u");
        while (keys.slot() != slot) type(keys.slot() < slot ? "r" : "l");
        type("a");
    }
    int motifIn(int slot) const { return trivelo::motifIn(game.record, slot); }

    HeadlessHost host;
    Game game;
    Letterbox view;
    PointerInput pointer;
    KeyFocus keys;
};

TEST(KeyFocus, NothingIsMarkedUntilAKeyAndTheFirstTabOnlyShowsTheFocus)
{
    Keyboard k;
    EXPECT_FALSE(k.keys.mark().shown());
    const KeyFocus::Result r = k.keys.key(Key::Tab);
    EXPECT_TRUE(r.taken && r.markChanged);
    EXPECT_EQ(k.keys.mark().element, k.game.palette.rows[1]);
    EXPECT_EQ(k.keys.mark().slot, firstSlot);
}

// The playing half is a stop only while a highlighted row is shown; the page's stops end
// at both ends, so that the browser's Tab goes on.
TEST(KeyFocus, TabGoesOverTheStopsThatAreShown)
{
    using S = KeyFocus::Stop;
    struct Case {
        bool wraps;
        bool placed;
        const char* keys;
        S stop;
        bool lastTaken;
    };
    for (const Case& c : {Case {true, false, "tt", S::Knob, true}, Case {true, false, "tttt", S::Palette, true},
             Case {true, true, "t", S::Playing, true}, Case {true, true, "b", S::Quit, true},
             Case {false, false, "tttt", S::Quit, false}, Case {false, true, "tbb", S::Palette, false}}) {
        SCOPED_TRACE(c.keys);
        Keyboard k(c.wraps);
        if (c.placed) k.place(10, 5);
        for (const char* p = c.keys; *p; ++p) {
            const KeyFocus::Result r = k.keys.key(*p == 't' ? Key::Tab : Key::BackTab);
            if (!p[1]) {
                EXPECT_EQ(r.taken, c.lastTaken);
            }
        }
        EXPECT_EQ(k.keys.stop(), c.stop);
    }
}

TEST(KeyFocus, EnterOnARowPlacesItsMotifAtTheMarkedSlotAsAPressThere)
{
    struct Case {
        const char* keys;
        int motif, slot;
    };
    // Down from row 1, right from slot 2; the column marker stops at slots 2 and 21.
    for (const Case& c : {Case {"tdddddddddrrra", 10, 5}, Case {"tdlla", 2, 2}, Case {"tuda", 2, 2},
             Case {"tdddddddddddera", 12, 21}}) {
        SCOPED_TRACE(c.keys);
        Keyboard k;
        k.type(c.keys);
        EXPECT_EQ(k.motifIn(c.slot), c.motif);
        EXPECT_EQ(k.game.record.songpositie, c.slot);
        EXPECT_EQ(k.game.record.mousepointer, c.slot);
        EXPECT_EQ(k.game.palette.motieven->frame(), c.motif);
        EXPECT_EQ(k.game.controls.labels[c.slot]->frame(), c.motif);
    }
}

TEST(KeyFocus, EnterOnTheWhiteRowErasesAndAFocusOnThePlayingHalfFallsBackToThePalette)
{
    Keyboard k;
    k.place(4, 7);
    k.type("ta");
    EXPECT_EQ(k.keys.stop(), KeyFocus::Stop::Playing);
    k.type("b");
    k.place(wit, 7);
    EXPECT_EQ(k.motifIn(7), 0);
    EXPECT_EQ(k.game.palette.motieven->frame(), 1);
    k.type("t");
    EXPECT_EQ(k.keys.stop(), KeyFocus::Stop::Knob);
}

// After placing donkerblauw (fragment 4) at slot 5, Enter on its playing half at slot 9
// plays it from there and writes nothing.
TEST(KeyFocus, EnterOnThePlayingHalfPlaysFromTheMarkedSlot)
{
    Keyboard k;
    k.place(10, 9);
    k.place(3, 5);
    k.type("trrrra");
    EXPECT_EQ(k.game.record.songpositie, 9);
    EXPECT_EQ(k.motifIn(9), 10);
    EXPECT_EQ(k.game.palette.motieven->frame(), 3);
    EXPECT_TRUE(k.game.playback.players[4]->playing());
    EXPECT_EQ(k.game.playback.players[4]->frame(), 2);
}

TEST(KeyFocus, TheKnobMovesAsADragWouldAndStopsAtTheEndsOfItsTrack)
{
    struct Case {
        const char* keys; // after the Tab that shows the focus and the one onto the knob
        double x;
    };
    for (const Case& c : {Case {"r", 51}, Case {"u", 51}, Case {"l", 49}, Case {"d", 49}, Case {"p", 60},
             Case {"q", 40}, Case {"h", 0}, Case {"e", 100}, Case {"hl", 0}, Case {"eppr", 100}, Case {"hrrp", 12}}) {
        SCOPED_TRACE(c.keys);
        Keyboard k;
        k.type("tt");
        ASSERT_EQ(k.keys.stop(), KeyFocus::Stop::Knob);
        k.type(c.keys);
        EXPECT_DOUBLE_EQ(k.game.controls.knop->x(), c.x);
        EXPECT_EQ(k.game.stage.dragged(), nullptr);
        k.game.tick();
        k.game.tick();
        EXPECT_EQ(k.game.record.gain, c.x * 0.01);
    }
}

// A press on quit released elsewhere leaves presstageeinde at 1: the next release on the
// button quits. The knob's End, which would carry the pointer onto the button, releases
// on the knob.
TEST(KeyFocus, TheKnobsDragFromTheKeysIsReleasedOnTheKnob)
{
    Keyboard k;
    const clips::Clip& quit = *k.game.controls.eindeknop;
    k.pointer.pressed(quit.rootX() + 2, quit.rootY() + 2, true);
    k.pointer.released(0, 0, false);
    ASSERT_EQ(k.game.record.presstageeinde, 1);
    k.type("tte");
    EXPECT_DOUBLE_EQ(k.game.controls.knop->x(), 100);
    EXPECT_FALSE(k.host.exitRequested());
    EXPECT_EQ(k.game.record.presstageeinde, 1);
}

TEST(KeyFocus, EnterOnQuitQuitsAndKeysWaitWhileAMousePressIsHeld)
{
    Keyboard k;
    k.type("tbb");
    ASSERT_EQ(k.keys.stop(), KeyFocus::Stop::Knob);
    const clips::Clip& knop = *k.game.controls.knop;
    k.pointer.pressed(k.view.pixelX(knop.rootX() + 1), k.view.pixelY(knop.rootY() + 1), true);
    EXPECT_FALSE(k.keys.key(Key::Right).taken);
    EXPECT_DOUBLE_EQ(knop.x(), 50);
    k.pointer.released(0, 0, false);
    k.type("ta");
    EXPECT_TRUE(k.host.exitRequested());
    EXPECT_EQ(k.host.exitStatus(), 0);
    EXPECT_EQ(k.game.record.presstageeinde, 0);
}

TEST(KeyFocus, TheTargetArrangementPlacedFromTheKeysIsSolved)
{
    Keyboard k;
    k.type("t");
    for (int slot = lastSlot; slot >= firstSlot; --slot) k.place(targetMotif[static_cast<std::size_t>(slot)], slot);
    k.game.tick();
    EXPECT_EQ(k.game.controls.solved->frame(), 2);
}

} // namespace
} // namespace trivelo
