// mix-song: writes the finished song, the eleven renders laid at the target's slots, as one
// raw stream (s16le, stereo, 48 kHz), for tools/render-fragments/measure.sh.
//
//   mix-song <directory of fragm1.pcm .. fragm11.pcm> <out.pcm>
//
// Exit status: 0 done, 2 bad arguments, 1 a render or the output cannot be read or written.

#include "song_mix.hpp"

#include "app/motifs.hpp"

#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: mix-song <render directory> <out.pcm>\n";
        return 2;
    }
    std::string failed;
    const std::vector<trivelo::music::Frames> renders = trivelo::music::readRenders(argv[1], failed);
    if (renders.empty()) {
        std::cerr << "mix-song: cannot read " << failed << '\n';
        return 1;
    }
    const trivelo::music::Frames song = trivelo::music::mixSong(renders);
    std::ofstream f(argv[2], std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(song.data()), static_cast<std::streamsize>(song.size() * 2));
    if (!f) {
        std::cerr << "mix-song: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
