// trivelo-decoded-fragments DIR: writes DIR/fragm1.pcm .. fragm11.pcm (raw s16le, stereo,
// 48 kHz), the fragments as the game plays them: its Ogg Vorbis decoded, frame for frame.
// The recordings of the real game are matched against these, not against the renders,
// which they differ from by the encoding's noise.
#include "hosts/sound/fragment_stream.hpp"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: trivelo-decoded-fragments DIR\n");
        return 2;
    }
    using namespace trivelo::sound;
    for (int n = 1; n <= trivelo::fragmentCount; ++n) {
        const std::string name = "fragm" + std::to_string(n);
        VorbisDecoder d(trivelo::assets::vorbis::find(name + ".ogg"));
        std::vector<std::int16_t> frames(static_cast<std::size_t>(d.length()) * channels);
        const std::string path = std::string(argv[1]) + "/" + name + ".pcm";
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(frames.data()), static_cast<std::streamsize>(d.read(frames.data(), d.length()) * channels * 2));
        if (!d.open() || !out) {
            std::fprintf(stderr, "trivelo-decoded-fragments: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
