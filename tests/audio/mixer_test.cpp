// The mixer on synthetic recordings: where voices begin, how they end, the volume's glide,
// the voice pool, going back to mix again, and that mixing allocates nothing.
#include "hosts/sound/mixer.hpp"
#include "tests/robustness/allocation_count.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace trivelo::sound {
namespace {

// Fragment 1: a click on its first frame then silence, to find onsets to the frame.
// Fragment 2: a steady level, to watch gains. Fragment 3: a ramp, to tell its frames
// apart. All long enough for every case here.
class MixerTest : public ::testing::Test {
protected:
    MixerTest() : click(2 * 4000, 0), level(2 * 48000, 10000), ramp(2 * 48000)
    {
        click[0] = click[1] = 20000;
        for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(i / 2 % 20000);
        recordings[1] = click;
        recordings[2] = level;
        recordings[3] = ramp;
        for (int n = 4; n <= fragmentCount; ++n) recordings[n] = level;
    }

    // Mixes `frames` frames in blocks of `block`, returning the left channel.
    std::vector<int> mixLeft(Mixer& m, int frames, int block = 512)
    {
        std::vector<std::int16_t> buf(2 * static_cast<std::size_t>(block));
        std::vector<int> left;
        while (frames > 0) {
            const int n = std::min(frames, block);
            m.mix(buf.data(), n);
            for (int i = 0; i < n; ++i) left.push_back(buf[2 * static_cast<std::size_t>(i)]);
            frames -= n;
        }
        return left;
    }

    static int begunCount(Mixer& m)
    {
        Mixer::Begun b;
        int n = 0;
        while (m.takeBegun(b)) ++n;
        return n;
    }

    static int firstNonZero(const std::vector<int>& s)
    {
        for (std::size_t i = 0; i < s.size(); ++i)
            if (s[i] != 0) return static_cast<int>(i);
        return -1;
    }

    std::vector<std::int16_t> click, level, ramp;
    Recordings recordings {};
};

TEST_F(MixerTest, VoiceBeginsOnItsFrameWhateverTheBlocks)
{
    struct Case {
        long long position;
        int block;
    };
    for (Case c : {Case {0, 512}, Case {777, 512}, Case {511, 512}, Case {512, 512}, Case {1200, 333}, Case {2399, 1},
             Case {3000, 5000}}) {
        Mixer m(recordings);
        ASSERT_TRUE(m.startFragment(1, c.position));
        std::vector<int> left = mixLeft(m, 6000, c.block);
        EXPECT_EQ(firstNonZero(left), c.position) << "block " << c.block;
        EXPECT_EQ(m.lateRequests(), 0);
    }
}

TEST_F(MixerTest, ChainedVoicesKeepTheirDistanceExactly)
{
    Mixer m(recordings);
    m.startFragment(1, 100);
    m.startFragment(1, 100 + 147 * framesPerTick);
    std::vector<int> left = mixLeft(m, 100 + 148 * framesPerTick, 480);
    std::vector<int> onsets;
    for (std::size_t i = 0; i < left.size(); ++i)
        if (left[i] != 0) onsets.push_back(static_cast<int>(i));
    EXPECT_EQ(onsets, (std::vector<int> {100, 100 + 147 * framesPerTick}));
}

TEST_F(MixerTest, LateVoiceStaysOnItsGridAndIsCounted)
{
    Mixer late(recordings), onTime(recordings);
    onTime.startFragment(3, 1000);
    mixLeft(late, 1024);
    mixLeft(onTime, 1024);
    // Frame 1000 has been mixed: the voice comes in part-way, in step with the on-time one.
    late.startFragment(3, 1000);
    EXPECT_EQ(mixLeft(late, 1024), mixLeft(onTime, 1024));
    EXPECT_EQ(late.lateRequests(), 1);
    EXPECT_EQ(onTime.lateRequests(), 0);
}

// A voice picked up on a new device joins in step like a late one, but is no late request
// and says that it is a resumption, so that reports do not count it as a new onset.
TEST_F(MixerTest, ResumedVoiceJoinsInStepAndSaysSo)
{
    Mixer resumed(recordings), onTime(recordings);
    onTime.startFragment(3, 1000);
    resumed.reset(2048);
    mixLeft(onTime, 2048);
    resumed.resumeFragment(3, 1000);
    EXPECT_EQ(mixLeft(resumed, 1024), mixLeft(onTime, 1024));
    EXPECT_EQ(resumed.lateRequests(), 0);
    Mixer::Begun b;
    ASSERT_TRUE(resumed.takeBegun(b));
    EXPECT_TRUE(b.resumed);
    EXPECT_EQ(b.position, 1000);
    EXPECT_EQ(b.firstSounded, 2048);
    ASSERT_TRUE(onTime.takeBegun(b));
    EXPECT_FALSE(b.resumed);
}

TEST_F(MixerTest, StopAllFadesWithinFiveMillisecondsWithoutAStep)
{
    Mixer m(recordings);
    m.startFragment(2, 0);
    m.stopAll(1000);
    std::vector<int> left = mixLeft(m, 2000, 256);
    EXPECT_EQ(left[999], 10000);
    int largestStep = 0;
    for (int i = 1000; i < 1000 + stopFadeFrames; ++i) largestStep = std::max(largestStep, std::abs(left[i] - left[i - 1]));
    EXPECT_LE(largestStep, 10000 / stopFadeFrames + 1);
    for (int i = 1000 + stopFadeFrames; i < 2000; ++i) ASSERT_EQ(left[i], 0) << "frame " << i;
    EXPECT_EQ(m.ringingVoices(), 0);
}

TEST_F(MixerTest, StopSilencesStartsSentBeforeItThatAreDueAfter)
{
    Mixer m(recordings);
    m.startFragment(1, 2000);  // sent, not yet due ...
    m.stopAll(500);            // ... and a press stops everything earlier
    m.startFragment(1, 600);   // the press's own fragment
    std::vector<int> left = mixLeft(m, 4000);
    EXPECT_EQ(firstNonZero(left), 600);
    EXPECT_EQ(left[2000], 0);
}

TEST_F(MixerTest, VolumeGlidesToItsClampedValue)
{
    struct Case {
        double volume, balance;
        int left, right;
    };
    for (Case c : {Case {0.5, 0, 5000, 5000}, Case {1, 0, 10000, 10000}, Case {2, 0, 10000, 10000},
             Case {-1, 0, 0, 0}, Case {1, -1, 10000, 0}, Case {0.5, 0.5, 2500, 5000}}) {
        Mixer m(recordings);
        m.startFragment(2, 0);
        m.setVolume(c.volume, c.balance, 100);
        std::vector<std::int16_t> buf(2 * 2000);
        m.mix(buf.data(), 2000);
        int largestStep = 0;
        for (int i = 1; i < 2000; ++i) largestStep = std::max(largestStep, std::abs(buf[2 * i] - buf[2 * (i - 1)]));
        EXPECT_LE(largestStep, 10000 / volumeRampFrames + 1) << c.volume << " " << c.balance;
        EXPECT_EQ(buf[2 * (100 + volumeRampFrames)], c.left) << c.volume << " " << c.balance;
        EXPECT_EQ(buf[2 * (100 + volumeRampFrames) + 1], c.right) << c.volume << " " << c.balance;
    }
}

TEST_F(MixerTest, PoolHoldsEightVoicesTheNinthReplacesTheOldest)
{
    Mixer m(recordings);
    for (int i = 0; i < Mixer::maxVoices; ++i) m.startFragment(2, i);
    m.setVolume(0.25, 0, 0);
    std::vector<int> left = mixLeft(m, 1000);
    EXPECT_EQ(m.ringingVoices(), Mixer::maxVoices);
    EXPECT_EQ(left[999], 8 * 2500);
    m.startFragment(1, 1000);
    left = mixLeft(m, 10);
    EXPECT_EQ(m.ringingVoices(), Mixer::maxVoices);
    EXPECT_EQ(left[0], 7 * 2500 + 5000);
}

TEST_F(MixerTest, OutputSaturatesInsteadOfWrapping)
{
    Mixer m(recordings);
    for (int i = 0; i < 4; ++i) m.startFragment(2, 0);
    std::vector<int> left = mixLeft(m, 100);
    EXPECT_EQ(left[50], 32767);
    EXPECT_GT(m.clippedSamples(), 0);
}

// trivelo-trace --wav relies on it when a script fills the queue between two ticks.
TEST_F(MixerTest, EmptyMixTakesInTheQueueAndAppliesWhatIsDue)
{
    Mixer m(recordings);
    int sent = 0;
    while (m.startFragment(2, 0)) ++sent;
    m.mix(nullptr, 0);
    EXPECT_EQ(m.ringingVoices(), Mixer::maxVoices);
    EXPECT_TRUE(m.startFragment(2, 0)) << "room again after " << sent;
}

TEST_F(MixerTest, MixingAllocatesNothing)
{
    Mixer m(recordings);
    std::vector<std::int16_t> buf(2 * 512);
    const long before = trivelo::allocationCount();
    for (int round = 0; round < 50; ++round) {
        m.startFragment(1 + round % fragmentCount, round * 512LL + 7);
        if (round % 10 == 9) m.stopAll(round * 512LL + 100);
        m.setVolume(0.1 * (round % 10), 0, round * 512LL);
        m.mix(buf.data(), 512);
    }
    EXPECT_EQ(trivelo::allocationCount() - before, 0);
}

// What a press on a stream with a queue does: the mixer goes back over frames it has mixed
// and mixes them again, with the press's requests in them.
TEST_F(MixerTest, RewindGoesBackWithinReach)
{
    struct Case {
        const char* what;
        long long earliest;
        long long standsAt;
    };
    // Mixed in 256-frame blocks up to 6144.
    for (Case c : {Case {"a block start", 5376, 5376}, Case {"within a block", 5200, 5200},
             Case {"no further back than rewindFrames", 0, 6144 - Mixer::rewindFrames}, Case {"never forward", 7000, 6144},
             Case {"where it stands", 6144, 6144}}) {
        Mixer m(recordings);
        m.startFragment(2, 0);
        mixLeft(m, 6144, 256);
        EXPECT_EQ(m.rewind(c.earliest), c.standsAt) << c.what;
        EXPECT_EQ(m.committed(), c.standsAt) << c.what;
    }
    Mixer m(recordings);
    mixLeft(m, 2048, 256);
    m.reset(10000);
    EXPECT_EQ(m.rewind(9000), 10000) << "nothing from before a reset";
}

TEST_F(MixerTest, FramesMixedAgainAreWhatTheyWere)
{
    struct Case {
        const char* what;
        void (*requests)(Mixer&);
    };
    for (Case c : {Case {"a voice ringing", [](Mixer& m) { m.startFragment(3, 0); }},
             Case {"a fade", [](Mixer& m) { m.startFragment(3, 0), m.stopAll(5500); }},
             Case {"a glide", [](Mixer& m) { m.startFragment(3, 0), m.setVolume(0.2, 0, 5600); }},
             Case {"a seam", [](Mixer& m) { m.startFragment(2, 0), m.startFragment(3, 5700); }},
             Case {"two of each", [](Mixer& m) {
                 m.startFragment(3, 0), m.startFragment(2, 5000), m.setVolume(0.3, 0, 5400), m.startFragment(3, 5450);
                 m.stopAll(5800), m.startFragment(4, 5800), m.setVolume(0.8, 0, 5900);
             }}}) {
        for (int back : {5376, 5300}) { // a block's start, and within one
            Mixer m(recordings);
            Mixer plain(recordings);
            c.requests(m);
            c.requests(plain);
            const std::vector<int> first = mixLeft(m, 6144, 256);
            ASSERT_EQ(m.rewind(back), back) << c.what;
            const int again = 6144 - back;
            const std::vector<int> mixedAgain = mixLeft(m, again + 4000, 256);
            const std::vector<int> expected = mixLeft(plain, 6144 + 4000, 256);
            EXPECT_EQ(std::vector<int>(first.begin() + back, first.end()),
                std::vector<int>(mixedAgain.begin(), mixedAgain.begin() + again))
                << c.what << " from " << back;
            EXPECT_EQ(mixedAgain, std::vector<int>(expected.begin() + back, expected.end()))
                << c.what << " from " << back << ", and on";
            EXPECT_EQ(begunCount(m), begunCount(plain)) << c.what << ": a voice begun again is not reported again";
        }
    }
}

// A press mixed in over music sounds as it would have, had it come in time: the music
// fades from the press's frame, and what the chain had asked for after it (its next
// fragment, a stop) never applies.
TEST_F(MixerTest, PressMixedAgainIsAsIfItCameInTime)
{
    const auto chain = [](Mixer& m) {
        m.startFragment(2, 0);
        m.startFragment(3, 5500);
        m.stopAll(5900);
        m.startFragment(4, 5900);
    };
    const auto press = [](Mixer& m) {
        m.stopAll(5376);
        m.startFragment(3, 5376);
    };
    Mixer m(recordings);
    chain(m);
    mixLeft(m, 6144, 256);
    ASSERT_EQ(m.rewind(5376), 5376);
    press(m);
    const std::vector<int> again = mixLeft(m, 768 + 4000, 256);

    Mixer inTime(recordings);
    chain(inTime);
    mixLeft(inTime, 5376, 256);
    press(inTime);
    const std::vector<int> expected = mixLeft(inTime, 768 + 4000, 256);
    EXPECT_EQ(again, expected);
    EXPECT_EQ(m.lateRequests(), 0);
    // Once the level has faded, the press's ramp alone, whole.
    for (int k = stopFadeFrames + 1; k < static_cast<int>(again.size()); ++k) ASSERT_EQ(again[k], k % 20000) << "frame " << k;
}

} // namespace
} // namespace trivelo::sound
