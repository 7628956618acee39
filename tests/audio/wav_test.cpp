// trivelo-trace --wav on the real fragment renders: the seams of a chain, the fade of stop
// all sounds, the volume, and the headroom of the whole solved song; and the WAV file's
// refusal of more sound than its header can describe.
#include "app/motifs.hpp"
#include "composing/slot_lookup.hpp"
#include "hosts/sound/fragment_sounds.hpp"
#include "hosts/shared/sound_format.hpp"
#include "tools/trace/wav_file.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace trivelo {
namespace {

struct Start {
    int fragment;
    long long tick, sample;
};

struct Traced {
    std::string out;
    std::vector<Start> starts;
    std::vector<std::int16_t> samples; // interleaved stereo
    long long frames() const { return static_cast<long long>(samples.size() / 2); }
    int left(long long frame) const { return samples[2 * static_cast<std::size_t>(frame)]; }
};

// Runs the script through the real tool and reads back what it printed and wrote.
Traced trace(const std::string& script)
{
    // CTest runs each test as a process of its own, in parallel: one pair of files a test.
    const std::string base =
        ::testing::TempDir() + "trivelo-wav-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string in = base + ".trace", wav = base + ".wav";
    std::ofstream(in) << script;
    const std::string command = std::string(TRIVELO_TRACE) + " --wav " + wav + " < " + in;
    Traced run;
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return run;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) run.out.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << run.out;

    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        Start st {};
        if (std::sscanf(line.c_str(), "@sound start fragm%d tick=%lld sample=%lld", &st.fragment, &st.tick, &st.sample) == 3)
            run.starts.push_back(st);
    }

    std::ifstream f(wav, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_GE(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    if (bytes.size() > 44) {
        run.samples.resize((bytes.size() - 44) / 2);
        std::memcpy(run.samples.data(), bytes.data() + 44, run.samples.size() * 2);
    }
    return run;
}

// A trace line: a press on the motif's palette row, the pointer in the middle of the slot.
std::string press(std::string_view motif, int slot)
{
    return "press motieven." + std::string(motif) + " " + std::to_string(slotMiddle(slot)) + "\n";
}

// Slots 2..4 hold lichtgroen, donkergroen, groen (fragments 1, 2, 3); the press on slot 2
// plays the chain.
const std::string chain =
    "tick 2\n" + press("groen", 4) + press("donkergroen", 3) + press("lichtgroen", 2) + "tick 700\n";

TEST(WavOutput, ChainVoicesStartHandOffTicksApartAndSoundThere)
{
    Traced run = trace(chain);
    // The presses' own starts are stopped by the next press; the chain is the last three.
    ASSERT_GE(run.starts.size(), 3u);
    std::vector<Start> c(run.starts.end() - 3, run.starts.end());
    ASSERT_EQ(c[0].fragment, 1);
    ASSERT_EQ(c[1].fragment, 2);
    ASSERT_EQ(c[2].fragment, 3);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(c[i + 1].sample - c[i].sample, sound::handoffFrames(c[i].fragment));
    for (const Start& s : run.starts) EXPECT_EQ(s.sample, (s.tick - 1) * sound::framesPerTick) << "tick " << s.tick;

    // The waveform is the three recordings at half volume laid at those samples, to the
    // rounding: any voice a frame off would leave its onset in the difference.
    const sound::Recordings rec = sound::embeddedRecordings();
    long long worst = 0, worstAt = -1;
    for (long long t = 0; t < run.frames(); ++t) {
        float sum = 0;
        for (const Start& s : c) {
            const long long i = t - s.sample;
            if (i >= 0 && 2 * i < static_cast<long long>(rec[s.fragment].size())) sum += rec[s.fragment][2 * static_cast<std::size_t>(i)];
        }
        const long long d = std::llabs(run.left(t) - static_cast<long long>(std::nearbyint(sum * 0.5f)));
        if (d > worst) worst = d, worstAt = t;
    }
    EXPECT_LE(worst, 1) << "at frame " << worstAt;
    // The run ends at tick 702, before fragment 3 has rung out: the file runs on to its end.
    EXPECT_EQ(run.frames(), c[2].sample + sound::endFrames(3));
}

TEST(WavOutput, StopAllFadesToSilenceWithinFiveMillisecondsWithoutAClick)
{
    // Erasing the only slot during its playback stops all sounds, and nothing follows.
    Traced run = trace("tick 2\n" + press("lichtgroen", 2) + "tick 100\n" + press("wit", 2) + "tick 20\n");
    // The erasing press comes on tick 102.
    const long long stop = 101LL * sound::framesPerTick, fiveMs = sound::sampleRate / 200;
    ASSERT_GT(run.frames(), stop + 1000);
    int before = 0;
    for (long long t = stop - 2 * fiveMs; t < stop; ++t) before = std::max(before, std::abs(run.left(t)));
    ASSERT_GT(before, 500) << "the fragment sounds up to the stop";
    int step = 0;
    for (long long t = stop; t < stop + fiveMs; ++t) step = std::max(step, std::abs(run.left(t) - run.left(t - 1)));
    // A cut would step by the whole amplitude; the ramp by little more than the music's own.
    EXPECT_LT(step, before / 4);
    for (long long t = stop + fiveMs; t < run.frames(); ++t) ASSERT_EQ(run.samples[2 * t], 0) << "frame " << t;
}

TEST(WavOutput, LevelFiftySoundsAtHalfTheAmplitudeOfLevelHundred)
{
    // The knob from level 50 to 100; the volume follows two ticks later. Then the same
    // fragment on the same tick in both runs.
    Traced half = trace("tick 10\n" + press("lichtgroen", 2) + "tick 200\n");
    Traced full = trace("tick 2\npress slider.knop 385\nmove 435\nrelease - 435\ntick 8\n" + press("lichtgroen", 2) + "tick 200\n");
    ASSERT_FALSE(half.starts.empty());
    ASSERT_FALSE(full.starts.empty());
    ASSERT_EQ(half.starts.back().sample, full.starts.back().sample);
    double sumHalf = 0, sumFull = 0;
    const long long from = full.starts.back().sample + sound::sampleRate / 10, to = from + sound::sampleRate * 3;
    ASSERT_LT(to, std::min(half.frames(), full.frames()));
    for (long long t = from; t < to; ++t)
        for (int ch = 0; ch < 2; ++ch) {
            sumHalf += std::pow(half.samples[2 * t + ch], 2);
            sumFull += std::pow(full.samples[2 * t + ch], 2);
        }
    EXPECT_NEAR(std::sqrt(sumHalf / sumFull), 0.5, 0.005);
}

// Every slot right, from slot 21 down to slot 2: the last press plays the whole song,
// here at level 100.
TEST(WavOutput, SolvedSongNeverClips)
{
    std::string script = "tick 2\npress slider.knop 385\nmove 435\nrelease - 435\ntick 3\n";
    for (int slot = lastSlot; slot >= firstSlot; --slot)
        script += press(motifs[targetMotif[slot]].name, slot);
    script += "tick 7000\nprint solved\n";
    Traced run = trace(script);
    ASSERT_NE(run.out.find("solved=2"), std::string::npos) << run.out;
    // The twenty presses' starts, then the chain through slots 3..21, seam on seam.
    ASSERT_EQ(run.starts.size(), 39u);
    for (std::size_t i = 20; i < run.starts.size(); ++i) {
        const Start& previous = run.starts[i - 1];
        EXPECT_EQ(run.starts[i].sample - previous.sample, sound::handoffFrames(previous.fragment));
    }
    int peak = 0;
    for (std::int16_t s : run.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_LT(peak, 32767);
    EXPECT_GT(peak, 3000) << "the song sounds";
}

TEST(WavFile, RefusesMoreThanItsSizesHoldAndStaysAValidFileOfWhatCameBefore)
{
    const std::string path = ::testing::TempDir() + "trivelo-wav-too-long.wav";
    const std::int16_t frame[2] = {1, -1};
    {
        WavFile wav(path);
        wav.write(frame, 1);
        ASSERT_TRUE(wav.ok());
        // Refused on its length alone, before a sample is read: the buffer need not be there.
        wav.write(frame, WavFile::maxFrames);
        EXPECT_TRUE(wav.tooLong());
        EXPECT_FALSE(wav.close());
    }
    std::ifstream f(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 48u);
    const auto le32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(le32(4), 40u) << "RIFF size";
    EXPECT_EQ(le32(40), 4u) << "data size: the one frame";
}

} // namespace
} // namespace trivelo
