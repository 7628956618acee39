// The song's loudness, measured as EBU R128 by ffmpeg's ebur128 filter: levels by section
// (the intro rises into A, the break drops, the climax H is the loudest, the outro falls
// away), a loudness range worth the name, and true peaks below -1 dBTP everywhere,
// including wherever one fragment's tail sounds under another's beginning.
#include "fragment_renders.hpp"
#include "score.hpp"
#include "song_mix.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace trivelo::music {
namespace {

struct Meter {
    double integrated = 0, range = 0, truePeak = 0; // LUFS, LU, dBTP
};

// ffmpeg's EBU R128 summary of a stretch of sound.
Meter measure(const Frames& s, const std::string& name)
{
    // The process id too: other checkouts may run this test at the same moment.
    const std::string raw = ::testing::TempDir() + "trivelo-loudness-" + std::to_string(getpid()) + "-" + name + ".raw";
    std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(s.data()), static_cast<std::streamsize>(s.size() * 2));
    const std::string command = "ffmpeg -hide_banner -nostats -f s16le -ar " + std::to_string(sound::sampleRate) +
                                " -ac 2 -i '" + raw + "' -af ebur128=peak=true -f null - 2>&1";
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        EXPECT_EQ(pclose(p), 0) << out;
    }
    std::remove(raw.c_str());
    Meter m;
    const std::size_t summary = out.rfind("Summary:");
    EXPECT_NE(summary, std::string::npos) << "no EBU R128 summary from ffmpeg: " << out;
    std::istringstream lines(summary == std::string::npos ? "" : out.substr(summary));
    int found = 0;
    for (std::string word; lines >> word;) {
        if (word == "I:") lines >> m.integrated, ++found;
        if (word == "LRA:") lines >> m.range, ++found;
        if (word == "Peak:") lines >> m.truePeak, ++found;
    }
    EXPECT_EQ(found, 3) << out;
    return m;
}

// Each render measured once, fragment n at index n: ffmpeg is the slow part of these tests.
const std::vector<Meter>& fragmentLevels()
{
    static const std::vector<Meter> all = [] {
        std::vector<Meter> v(fragmentCount + 1);
        for (int n = 1; n <= fragmentCount; ++n) v[n] = measure(fragmentRenders()[n], "fragm" + std::to_string(n));
        return v;
    }();
    return all;
}

Frames slice(const Frames& s, long long from, long long to)
{
    return Frames(s.begin() + 2 * from, s.begin() + 2 * to);
}

TEST(Loudness, LevelsBySection)
{
    const std::vector<Meter>& level = fragmentLevels();
    for (int n = 1; n <= fragmentCount; ++n) {
        if (n == 9) continue;
        EXPECT_GT(level[9].integrated, level[n].integrated) << "H is the loudest part; fragment " << n << " is as loud";
    }
    EXPECT_GE(level[9].integrated - level[1].integrated, 3.0) << "H above the intro";
    EXPECT_GE(level[9].integrated - level[11].integrated, 3.0) << "H above the outro";
    EXPECT_LT(level[1].integrated, level[2].integrated) << "the intro rises into A";
    EXPECT_LT(level[8].integrated, level[3].integrated) << "the break drops from B";
    EXPECT_LT(level[8].integrated, level[9].integrated) << "the break lies below H";

    // The outro falls away: its last two bars below its first two.
    const Frames& outro = fragmentRenders()[11];
    const long long half = sound::handoffFrames(11) / 2;
    EXPECT_LT(measure(slice(outro, half, 2 * half), "outro-end").integrated,
        measure(slice(outro, 0, half), "outro-start").integrated - 3.0);
}

TEST(Loudness, TheSongSpansFiveLoudnessUnitsAndPeaksBelowMinusOne)
{
    const Meter m = measure(mixSong(fragmentRenders()), "song");
    EXPECT_GE(m.range, 5.0) << "loudness range";
    EXPECT_LE(m.truePeak, -1.0) << "true peak of the song";
}

TEST(Loudness, TruePeaksBelowMinusOneInEveryRenderAndEveryOverlap)
{
    for (int n = 1; n <= fragmentCount; ++n)
        EXPECT_LE(fragmentLevels()[n].truePeak, -1.0) << "fragm" << n;

    // Any fragment may follow any other on the board: every tail under every beginning, one
    // after the other with a little silence between, measured in one go.
    Frames all;
    for (int a = 1; a <= fragmentCount; ++a) {
        for (int b = 1; b <= fragmentCount; ++b) {
            const Frames& ra = fragmentRenders()[a];
            const Frames& rb = fragmentRenders()[b];
            const std::size_t from = static_cast<std::size_t>(2 * sound::handoffFrames(a));
            for (std::size_t i = from; i < ra.size(); ++i)
                all.push_back(static_cast<std::int16_t>(std::clamp(ra[i] + (i - from < rb.size() ? rb[i - from] : 0), -32768, 32767)));
            all.insert(all.end(), 2 * sound::sampleRate / 10, 0);
        }
    }
    EXPECT_LE(measure(all, "overlaps").truePeak, -1.0) << "the loudest tail over a beginning";
}

} // namespace
} // namespace trivelo::music
