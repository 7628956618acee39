// The checker names each broken rule, and stays quiet on everything a player can do.
#include "app/slots.hpp"
#include "playback/fragment_timing.hpp"
#include "tests/robustness/input_stream.hpp"
#include "tests/robustness/invariants.hpp"
#include "tests/robustness/replay_stream.hpp"
#include "tests/robustness/session.hpp"
#include "tests/robustness/solved_game.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace trivelo;

// Runs the checker after every event and tick; keeps the first rule broken.
struct Checking : StreamObserver {
    const Game& game;
    InvariantChecker checker;
    std::optional<std::string> broken;
    explicit Checking(const Game& g) : game(g) {}
    void afterEvent() override { note(checker.betweenEvents(game)); }
    void afterTick() override { note(checker.afterTick(game)); }
    void note(std::optional<std::string> b)
    {
        if (b && !broken) broken = b;
    }
};

// A game after start-up with a short chain placed (slots 2..4) and playing.
struct Played : Session {
    Checking checking {game};
    InvariantChecker& checker = checking.checker;
    Played()
    {
        tick(1);
        press(game.palette.rows[4], slotMiddle(4));
        press(game.palette.rows[9], slotMiddle(3));
        press(game.palette.rows[11], slotMiddle(2));
        tick(10);
    }
    void press(clips::Clip* target, double x)
    {
        apply({InputEvent::Kind::Press, target, x}, game, host, checking, &checker);
    }
    void tick(int n) { apply({InputEvent::Kind::Ticks, nullptr, 0, 0, n}, game, host, checking); }
    // Moves a clip without running its frame script, as a faulty jump would leave it.
    static void force(clips::Clip& c, int frame, bool playing)
    {
        c.setScript({});
        playing ? c.gotoAndPlay(frame) : c.gotoAndStop(frame);
    }
};

struct Fault {
    const char* name;
    std::function<void(Played&)> breakIt;
    const char* message; // part of the checker's message
};

class BrokenRule : public testing::TestWithParam<Fault> {};

TEST_P(BrokenRule, IsNamed)
{
    Played p;
    ASSERT_FALSE(p.checker.afterTick(p.game)) << "the fixture itself breaks a rule";
    GetParam().breakIt(p);
    auto b = p.checker.afterTick(p.game);
    ASSERT_TRUE(b);
    EXPECT_NE(b->find(GetParam().message), std::string::npos) << *b;
}

const Fault faults[] = {
    {"TwoFlagsInASlot", [](Played& p) { p.game.record.flag(5, 4) = 1; }, "slot 4 has more than one"},
    {"LabelBehindItsSlot", [](Played& p) { p.game.record.flag(5, 9) = 1; }, "label tekstframe9 shows frame 1"},
    {"LabelWithoutMotif", [](Played& p) { Played::force(*p.game.controls.labels[7], 3, false); },
        "label tekstframe7 shows frame 3"},
    {"TwoFragmentFlags", [](Played& p) { p.game.record.fragm[7] = 1; }, "2 fragment flags"},
    {"WriterOffFrameOne", [](Played& p) { Played::force(*p.game.palette.writers[6], 5, false); },
        "writer bloklichtroze is on frame 5"},
    {"SequencerLeftPlaying", [](Played& p) { Played::force(*p.game.playback.fragmentenverbinden, 1, true); },
        "fragmentenverbinden is on frame 1, playing"},
    {"PlayerPlayingOnItsRestFrame", [](Played& p) { Played::force(*p.game.playback.players[3], 1, true); },
        "fragm3 plays on frame 1"},
    {"PlayerRestingMidway", [](Played& p) { Played::force(*p.game.playback.players[3], 40, false); },
        "fragm3 rests on frame 40"},
    {"ThreePlayers",
        [](Played& p) {
            p.game.playback.players[5]->gotoAndPlay(2);
            p.game.playback.players[6]->gotoAndPlay(2);
        },
        "3 fragment players"},
    {"KnobPastTheTrack", [](Played& p) { p.game.controls.knop->setX(100.5); }, "knob stands at x 100.5"},
    {"GainAboveOne", [](Played& p) { p.game.record.gain = 1.25; }, "gain is 1.25"},
    {"SolvedOnAWrongBoard", [](Played& p) { p.game.controls.solved->gotoAndStop(2); }, "slot 5 does not hold"},
    {"PointerBehind", [](Played& p) { p.game.record.songpositie = 9; }, "songpositie asks for frame 9"},
    {"PointerOnAFractionalSlot", [](Played& p) { p.game.record.songpositie = 2.5; }, "asks for frame 1"},
};

INSTANTIATE_TEST_SUITE_P(Checker, BrokenRule, testing::ValuesIn(faults),
    [](const testing::TestParamInfo<Fault>& param) { return param.param.name; });

// The replay button restarts the fragment that has just passed its mark without putting
// the others to rest. Pressed right after a hand-off it restarts the outgoing player,
// which hands off a second time: three players sound. The checker allows it until at
// most one player is left, and holds the bound of two from then on.
TEST(Checker, AllowsTheReplaysExtraPlayersUntilOneIsLeft)
{
    Played p;
    p.press(p.game.palette.rows[3], slotMiddle(5));
    p.press(p.game.palette.rows[11], slotMiddle(2)); // restart from slot 2 at tick 11
    p.tick(148);                                     // fragm1 hands off to fragm2
    p.press(p.game.playback.aanwijs, 0);             // fragm1's flag is still the 1
    p.tick(310);
    int playing = 0;
    for (int n = 1; n <= fragmentCount; ++n) playing += p.game.playback.players[n]->playing();
    EXPECT_EQ(playing, 3);
    EXPECT_FALSE(p.checking.broken) << *p.checking.broken;

    p.press(p.game.palette.rows[11], slotMiddle(2)); // all to rest, one starts
    p.game.playback.players[5]->gotoAndPlay(2);
    p.game.playback.players[6]->gotoAndPlay(2);
    EXPECT_TRUE(p.checker.afterTick(p.game));
}

// A hand-off that does not happen: slot 2's player (fragm1) loses its frame actions one
// tick before its hand-off frame, so the chain stops there although slot 3 holds a motif.
TEST(Checker, NamesAMissingHandOff)
{
    Played p;
    p.tick(fragmentTiming[1].handoffFrame - 1 - p.game.playback.players[1]->frame());
    ASSERT_FALSE(p.checking.broken) << *p.checking.broken;
    p.game.playback.players[1]->setScript({});
    p.tick(1);
    ASSERT_TRUE(p.checking.broken);
    EXPECT_NE(p.checking.broken->find("the hand-off to slot 3 did not start fragm2"), std::string::npos)
        << *p.checking.broken;
}

// A press exactly on the boundary between slots 2 and 3 belongs to slot 3; a lookup that
// is off by one there, and leaves mousepointer on slot 2, is named.
TEST(Checker, NamesALookupOffByOne)
{
    for (bool offByOne : {false, true}) {
        Played p;
        clips::Clip& row = *p.game.palette.rows[5];
        p.checker.pressing(p.game, row);
        p.game.stage.pointerMoved(slotLeft(3));
        p.game.stage.press(row);
        if (offByOne) p.game.record.mousepointer = 2;
        auto b = p.checker.betweenEvents(p.game);
        EXPECT_EQ(b.has_value(), offByOne);
        if (b) {
            EXPECT_NE(b->find("a press at x 35 left mousepointer on slot 2"), std::string::npos) << *b;
        }
    }
}

// Random streams and the solved game keep every rule after every event and every tick.
TEST(Streams, KeepEveryRule)
{
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        StreamRun run = runRandomStream(seed, 3000);
        EXPECT_FALSE(run.broken) << "seed " << seed << ": " << *run.broken;
    }
}

TEST(Streams, SolvedGameKeepsEveryRuleAndShowsSolved)
{
    struct Watching : Checking {
        bool solvedSeen = false;
        using Checking::Checking;
        void afterTick() override
        {
            Checking::afterTick();
            solvedSeen |= game.controls.solved->frame() == 2;
        }
    };
    Session s;
    Watching watching(s.game);
    apply({InputEvent::Kind::Ticks, nullptr, 0, 0, 1}, s.game, s.host, watching);
    placeTargetArrangement(s.game, s.host, watching, &watching.checker);
    playUntilSilent(s.game, s.host, watching);
    EXPECT_FALSE(watching.broken) << *watching.broken;
    EXPECT_TRUE(watching.solvedSeen);
}

} // namespace
