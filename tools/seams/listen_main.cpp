// trivelo-listen: rates every seam of the music by ear, from the renders alone (the cues and
// their weights are in listener.hpp), and prints the 11 x 11 table and, for each seam of the
// song, its margin over the best wrong successor.
//
//   trivelo-listen [--cues] [--wav DIR] RENDER_DIR
//
// --cues  also prints each cue of every right seam and of its best wrong rival.
// --wav   writes DIR/seam-N-right-M.wav and DIR/seam-N-wrong-W.wav: 4 s of n, then 3 s from
//         the seam on, with the right successor m and with the best wrong one w, so that a
//         person can compare the two by ear.
//
// Exit status: 0 every right seam beats every wrong successor by a clear margin, 3 some do
// not, 2 bad arguments, 1 a render that cannot be read or a file that cannot be written.

#include "listener.hpp"
#include "seams.hpp"

#include "hosts/shared/sound_format.hpp"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

using namespace trivelo::music;
using namespace trivelo::music::ear;

namespace {

int usage()
{
    std::cerr << "usage: trivelo-listen [--cues] [--wav DIR] RENDER_DIR\n";
    return 2;
}

void put32(std::ofstream& f, std::uint32_t v) { for (int i = 0; i < 4; ++i) f.put(static_cast<char>(v >> (8 * i) & 0xff)); }
void put16(std::ofstream& f, std::uint16_t v) { for (int i = 0; i < 2; ++i) f.put(static_cast<char>(v >> (8 * i) & 0xff)); }

// A canonical 44-byte PCM header and the frames: too small a format to take a library for.
bool writeWav(const std::string& path, const Frames& s)
{
    namespace sound = trivelo::sound;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    const auto bytes = static_cast<std::uint32_t>(s.size() * 2);
    f.write("RIFF", 4), put32(f, 36 + bytes), f.write("WAVEfmt ", 8), put32(f, 16), put16(f, 1), put16(f, sound::channels);
    put32(f, sound::sampleRate), put32(f, sound::sampleRate * sound::channels * 2), put16(f, sound::channels * 2), put16(f, 16);
    f.write("data", 4), put32(f, bytes);
    for (std::int16_t v : s) put16(f, static_cast<std::uint16_t>(v));
    return static_cast<bool>(f);
}

// A bass that was not heard prints as "-".
const char* bassName(int pc) { return pc < 0 ? "-" : pitchClassName(pc); }

void printCues(const char* what, int n, int m, const Cues& c)
{
    std::printf("  %-5s %2d > %-2d %5.1f  line %s>%s %.2f (timbre %.2f)  bass %s>%s %.2f  key %.2f  consonance %.2f  beat %.2f"
                "  loudness %+.1f LU %.2f  texture %.2f\n",
        what, n, m, c.total, keyName(c.lineFrom).c_str(), keyName(c.lineTo).c_str(), c.line, c.timbre,
        bassName(c.bassFrom), bassName(c.bassTo), c.bass, c.key, c.consonance, c.beat, c.loudnessStep,
        c.loudness, c.texture);
}

} // namespace

int main(int argc, char** argv)
{
    std::string renderDir, wavDir;
    bool withCues = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--wav" && i + 1 < argc) wavDir = argv[++i];
        else if (a == "--cues") withCues = true;
        else if (a.starts_with("--") || !renderDir.empty()) return usage();
        else renderDir = a;
    }
    if (renderDir.empty()) return usage();
    std::string failed;
    const std::vector<Frames> renders = readRenders(renderDir, failed);
    if (renders.empty()) {
        std::cerr << "trivelo-listen: cannot read " << failed << '\n';
        return 1;
    }

    const Listening l = listen(renders);
    const auto seams = songSeams();
    std::printf("score of m after n (0..100); * a seam of the song\n\n n \\ m ");
    for (int m = 1; m <= trivelo::fragmentCount; ++m) std::printf("%6d", m);
    std::printf("\n");
    for (int n = 1; n <= trivelo::fragmentCount; ++n) {
        std::printf("%4d   ", n);
        for (int m = 1; m <= trivelo::fragmentCount; ++m)
            std::printf("%5.1f%s", l.cues[n][m].total, seams.contains({n, m}) ? "*" : " ");
        std::printf("\n");
    }

    std::printf("\nright seam  score  best wrong  score  margin  wrong within %.0f\n", clearMargin);
    bool allClear = true;
    for (const Margin& g : margins(l)) {
        std::printf("%4d > %-2d   %5.1f  %6d      %5.1f  %+6.1f  %d\n", g.from, g.to, l.cues[g.from][g.to].total, g.bestWrong,
            l.cues[g.from][g.bestWrong].total, g.margin, g.closeWrong);
        allClear = allClear && g.margin >= clearMargin;
        if (withCues) {
            printCues("right", g.from, g.to, l.cues[g.from][g.to]);
            printCues("wrong", g.from, g.bestWrong, l.cues[g.from][g.bestWrong]);
        }
        if (!wavDir.empty()) {
            const std::string base = wavDir + "/seam-" + std::to_string(g.from);
            const std::string right = base + "-right-" + std::to_string(g.to) + ".wav";
            const std::string wrong = base + "-wrong-" + std::to_string(g.bestWrong) + ".wav";
            if (!writeWav(right, seamSound(renders, g.from, g.to, 4, 3)) ||
                !writeWav(wrong, seamSound(renders, g.from, g.bestWrong, 4, 3))) {
                std::cerr << "trivelo-listen: cannot write into " << wavDir << '\n';
                return 1;
            }
        }
    }
    return allClear ? 0 : 3;
}
