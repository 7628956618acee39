// The tick grid on the stream, the restart at a press, and the hand-over between the
// stream and the steady clock.
#include "hosts/shared/tick_clock.hpp"

#include <gtest/gtest.h>

namespace trivelo::sound {
namespace {

constexpr long long lead = 1800, pressLead = 96;

TEST(TickClock, TickIsDueExactlyLeadBeforeItsFrame)
{
    TickClock c(lead, pressLead);
    EXPECT_EQ(c.ticksDue(0, 0), 1);
    for (long long k : {2, 3, 149, 100000}) {
        const long long at = c.positionOf(k) - lead;
        EXPECT_EQ(c.ticksDue(at - 1, 0), k - 1);
        EXPECT_EQ(c.ticksDue(at, 0), k);
    }
    EXPECT_EQ(c.positionOf(149) - c.positionOf(2), 147 * framesPerTick);
}

// The host sleeps until the moment the clock names for the next tick: that moment must be
// exactly when ticksDue() counts it, on the stream and on the steady clock, or the loop
// wakes late and a tick's sounds miss their frame.
TEST(TickClock, TimeUntilDueAgreesWithTicksDue)
{
    TickClock c(lead, pressLead);
    for (long long k : {2, 3, 149, 5000}) {
        const long long at = c.positionOf(k) - lead;
        EXPECT_GT(c.framesShortOf(k, at - 1), 0);
        EXPECT_LE(c.framesShortOf(k, at), 0);
        EXPECT_EQ(c.ticksDue(at, 0), k);
    }
    c.toSteady(c.positionOf(7) - lead + 300, 1000000);
    for (long long k : {8, 9, 200}) {
        const long long due = c.steadyMicrosOf(k);
        EXPECT_EQ(c.ticksDue(0, due), k) << k;
        EXPECT_EQ(c.ticksDue(0, due - 1), k - 1) << k;
    }
}

TEST(TickClock, PressPutsItsTickJustAheadOfTheStreamAndLosesNoTick)
{
    TickClock c(lead, pressLead);
    // Tick 10 has run; the press comes late in its interval.
    const long long committed = c.positionOf(11) - lead - 1;
    ASSERT_EQ(c.ticksDue(committed, 0), 10);
    c.restartAt(10, committed);
    EXPECT_EQ(c.positionOf(10), committed + pressLead);
    EXPECT_EQ(c.ticksDue(committed, 0), 11) << "the next tick is due now, none skipped";
    EXPECT_EQ(c.positionOf(11) - c.positionOf(10), framesPerTick);
}

// The ticks due, looked at every millisecond across a loss at 1 s and a return at 2.5 s:
// they never fall back and never jump by more than one.
TEST(TickClock, HandOverToTheSteadyClockAndBackKeepsEveryTick)
{
    TickClock c(lead, pressLead);
    long long streamAt = 0; // frames the device has taken on, 48 per millisecond
    long long previous = c.ticksDue(0, 0);
    for (long long ms = 0; ms <= 4000; ++ms) {
        const long long micros = ms * 1000;
        if (ms == 1000) c.toSteady(streamAt, micros);
        if (ms == 2500) streamAt = c.toStream(micros);
        if (c.onStream()) streamAt += sampleRate / 1000;
        const long long due = c.ticksDue(streamAt, micros);
        ASSERT_GE(due, previous) << "at " << ms << " ms";
        ASSERT_LE(due, previous + 1) << "at " << ms << " ms";
        previous = due;
    }
    // 4 s at 40 a second from tick 1, give or take the rounding at the switches.
    EXPECT_NEAR(static_cast<double>(previous), 1 + 4 * ticksPerSecond, 1);
}

// A host that was away (the process stopped for 3 s) goes on from where it was on the
// steady clock, one tick now and then at the frame rate; a short wait (a slow frame) is
// still caught up.
TEST(TickClock, SteadyClockDropsTheTimeTheHostWasAway)
{
    TickClock c(lead, pressLead);
    c.toSteady(0, 0);
    c.look(0, 0);
    EXPECT_EQ(c.look(50000, 1), 50000);
    EXPECT_EQ(c.ticksDue(0, 50000), 3) << "50 ms: two ticks to catch up";
    EXPECT_EQ(c.look(3050000, 3), 3000000);
    EXPECT_EQ(c.ticksDue(0, 3050000), 4) << "after 3 s away only the next tick";
    EXPECT_EQ(c.ticksDue(0, 3050000 + microsPerTick), 5);
    // On the stream the stream itself stood still with the process: nothing to drop.
    TickClock s(lead, pressLead);
    s.look(0, 0);
    s.look(3000000, 0);
    EXPECT_EQ(s.ticksDue(0, 3000000), 1);
}

TEST(TickClock, ResumedStreamKeepsTheGridOfVoicesStartedBefore)
{
    TickClock c(lead, pressLead);
    const long long before = c.positionOf(50);
    c.toSteady(c.positionOf(20), 0);
    c.toStream(1000000);
    EXPECT_EQ(c.positionOf(50), before);
}

} // namespace
} // namespace trivelo::sound
