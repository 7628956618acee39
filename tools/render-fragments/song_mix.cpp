/*
 * Joins separately rendered fragments into one song and reads those renders from raw files.
 * readRenders stores each render under its fragment number, the indexing mixSong relies on.
 * Positions count stereo frames and buffers hold two samples for each, hence the factors of two.
 */
#include "song_mix.hpp"

#include "score.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace trivelo::music {

Frames mixSong(const std::vector<Frames>& renders)
{
    constexpr auto order = songOrder();
    std::vector<long long> starts;
    long long at = 0, length = 0;
    for (int n : order) {
        starts.push_back(at);
        // A long tail in an earlier slot can outlast the last slot, so the end is a maximum.
        length = std::max(length, at + static_cast<long long>(renders[n].size() / 2));
        at += sound::handoffFrames(n);
    }
    std::vector<int> sum(static_cast<std::size_t>(2 * length));
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Frames& r = renders[order[i]];
        for (std::size_t j = 0; j < r.size(); ++j) sum[static_cast<std::size_t>(2 * starts[i]) + j] += r[j];
    }
    Frames song(sum.size());
    // Clamping waits until every slot is added, so samples of opposite sign can cancel first.
    for (std::size_t i = 0; i < sum.size(); ++i) song[i] = static_cast<std::int16_t>(std::clamp(sum[i], -32768, 32767));
    return song;
}

Frames readRender(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    const std::string bytes {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    // An unopened file yields no bytes and so an empty render, which readRenders reports as
    // failure.
    Frames s(bytes.size() / 2);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) | (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return s;
}

std::string renderPath(const std::string& dir, int n)
{
    return dir + "/fragm" + std::to_string(n) + ".pcm";
}

std::vector<Frames> readRenders(const std::string& dir, std::string& failed)
{
    std::vector<Frames> renders(fragmentCount + 1);
    for (int n = 1; n <= fragmentCount; ++n) {
        renders[n] = readRender(renderPath(dir, n));
        if (renders[n].empty()) {
            failed = renderPath(dir, n);
            return {};
        }
    }
    return renders;
}

} // namespace trivelo::music
