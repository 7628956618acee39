// What the core asks of its host, seen from the headless host: sounds that ring on by
// themselves, stop all sounds, and the cases the logic leaves to the host.
#include "app/game.hpp"
#include "app/slots.hpp"
#include "hosts/headless/headless_host.hpp"
#include "playback/fragment_timing.hpp"
#include "tests/robustness/allocation_count.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

using trivelo::fragmentTiming;
using trivelo::Game;
using trivelo::HeadlessHost;
using trivelo::slotMiddle;
using trivelo::startFrame;

// The fragment of a motif, by its name.
int fragmentOf(std::string_view motif)
{
    for (const trivelo::Motif& m : trivelo::motifs)
        if (m.name == motif) return m.fragment;
    return 0;
}

struct Fixture {
    HeadlessHost host;
    Game game {host};
    Fixture()
    {
        host.attach(game.stage);
        game.tick();
    }
    void press(const char* path, double x)
    {
        game.stage.pointerMoved(x);
        game.stage.press(*game.stage.find(path));
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) game.tick();
    }
    std::vector<int> sounding() const
    {
        HeadlessHost::Voice v[HeadlessHost::maxVoices];
        int n = host.soundingVoices(v);
        std::vector<int> fragments;
        for (int i = 0; i < n; ++i) fragments.push_back(v[i].fragment);
        return fragments;
    }
};

// rood in slots 5 and 6: at the hand-off the same player restarts, and the cut run's
// tail rings on under the new run until its own recording ends.
TEST(HeadlessHost, CutRunsTailRingsOnUnderTheRestart)
{
    Fixture f;
    const int rood = fragmentOf("rood");
    f.press("motieven.rood", slotMiddle(6));
    f.press("motieven.rood", slotMiddle(5));
    f.ticks(fragmentTiming[rood].handoffFrame - startFrame);
    EXPECT_EQ(f.sounding(), (std::vector<int> {rood, rood}));
    f.ticks(fragmentTiming[rood].endFrame - fragmentTiming[rood].handoffFrame);
    EXPECT_EQ(f.sounding(), (std::vector<int> {rood}));
}

// Stop all sounds silences every voice; a player that plays on stays silent until it is
// started again (here by the sequencer at its hand-off).
TEST(HeadlessHost, StopAllSilencesEveryVoiceUntilTheNextStart)
{
    Fixture f;
    const int lichtgroen = fragmentOf("lichtgroen");
    constexpr int silentFor = 10;
    f.press("motieven.groen", slotMiddle(4));
    f.press("motieven.lichtgroen", slotMiddle(3));
    f.ticks(silentFor);
    f.game.host.stopAllSounds();
    EXPECT_TRUE(f.sounding().empty());
    EXPECT_TRUE(f.game.playback.players[lichtgroen]->playing());
    f.ticks(fragmentTiming[lichtgroen].handoffFrame - startFrame - silentFor);
    EXPECT_EQ(f.sounding(), (std::vector<int> {fragmentOf("groen")}));
}

// The volume starts at full; each request is clamped to 0..1, and only one that changes
// the applied volume is printed.
TEST(HeadlessHost, VolumeIsClampedAndPrintedOnlyWhenItChanges)
{
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    HeadlessHost host(log);
    for (double v : {1.5, -0.5, 1.7, 0.3, 0.3}) host.setVolume(v, 0);
    EXPECT_EQ(host.volume(), 0.3);
    host.setVolume(2, 0);
    EXPECT_EQ(host.volume(), 1);
    std::rewind(log);
    std::string printed;
    for (int c; (c = std::fgetc(log)) != EOF;) printed += static_cast<char>(c);
    std::fclose(log);
    EXPECT_EQ(printed, "@volume 0 balance 0 tick=0\n@volume 1 balance 0 tick=0\n@volume 0.3 balance 0 tick=0\n"
                       "@volume 1 balance 0 tick=0\n");
}

// A fragment that hands off while songpositie is still unset starts nothing, leaves the
// sequencer at rest and still clears aanwijsflag.
TEST(Logic, HandOffWithoutSongPositionStartsNothing)
{
    Fixture f;
    f.game.playback.players[1]->gotoAndPlay(startFrame);
    f.ticks(fragmentTiming[1].handoffFrame - startFrame);
    EXPECT_EQ(f.game.record.aanwijsflag, 0);
    EXPECT_EQ(f.game.playback.fragmentenverbinden->frame(), 1);
    for (int n = 2; n <= trivelo::fragmentCount; ++n) EXPECT_FALSE(f.game.playback.players[n]->playing()) << n;
}

// Two players started in one tick: the one whose mark frame runs last owns the flags.
TEST(Logic, LastMarkFrameOwnsTheFragmentFlags)
{
    Fixture f;
    f.game.playback.players[3]->gotoAndPlay(startFrame);
    f.game.playback.players[7]->gotoAndPlay(startFrame);
    f.ticks(2);
    for (int n = 1; n <= trivelo::fragmentCount; ++n) EXPECT_EQ(f.game.record.fragm[n], n == 7 ? 1 : 0) << n;
}

// Nothing is created or freed after start-up: ticks, presses and drags allocate nothing.
TEST(Logic, NoAllocationAfterStartUp)
{
    Fixture f;
    long before = trivelo::allocationCount();
    for (int slot = 2; slot <= 21; ++slot) f.press(slot % 2 ? "motieven.rood" : "motieven.lila", slotMiddle(slot));
    f.press("motieven.lila1", slotMiddle(2));
    f.press("aanwijzen.aanwijs", 0);
    f.game.stage.pointerMoved(385);
    f.press("slider.knop", 385);
    f.game.stage.pointerMoved(300);
    f.game.stage.release(nullptr);
    f.ticks(7000);
    EXPECT_EQ(trivelo::allocationCount() - before, 0);
}

} // namespace
