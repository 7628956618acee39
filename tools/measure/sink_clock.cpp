// trivelo-sink-clock: when sound reached a sink, from a recording of its monitor.
//
//   parec ... --raw --format=s16le --rate=48000 --channels=2 | trivelo-sink-clock record REC MAP
//       writes the stream to REC and, after each read, "FRAMES NANOS" to MAP: the frames
//       received so far and the wall clock (CLOCK_REALTIME) at which they arrived.
//   trivelo-sink-clock onset REC MAP NANOS [FRAGMENT.pcm GAIN]
//       prints the milliseconds from the moment NANOS (a click) to the first audible
//       frame after it: the first frame louder than a small threshold, less the frames
//       that the sound itself (a fragment's render at GAIN) takes to get that loud.
//       Fails when the sink did not fall silent before the click, or nothing followed.
//   trivelo-sink-clock over REC MAP NANOS RINGING.pcm
//       the same for a click while a sound rings: the sound (RINGING's render, begun after
//       a silence in the last two seconds) is found in the recording, at the frame and
//       gain that fit it best over the 50 ms before the click, and taken away; the first
//       frame after the click that the rest is audible in is where the click's sound
//       begins (most often the ringing sound's fade).
//
// A frame's moment is its arrival less the frames that arrived with it after it: the
// monitor hands on what the sink has just played.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr double rate = 48000;
constexpr int threshold = 64;

long long realtimeNanos()
{
    timespec t {};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

int record(const char* recPath, const char* mapPath)
{
    std::FILE* rec = std::fopen(recPath, "wb");
    std::FILE* map = std::fopen(mapPath, "w");
    if (!rec || !map) return 1;
    std::vector<char> buffer(1 << 16);
    long long bytes = 0;
    for (;;) {
        const ssize_t n = read(0, buffer.data(), buffer.size());
        if (n <= 0) break;
        const long long at = realtimeNanos();
        std::fwrite(buffer.data(), 1, static_cast<std::size_t>(n), rec);
        bytes += n;
        std::fprintf(map, "%lld %lld\n", bytes / 4, at);
        std::fflush(rec);
        std::fflush(map);
    }
    return 0;
}

// The left channel of raw s16le stereo.
std::vector<int> leftOf(const char* path)
{
    std::ifstream f(path, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<int> left(b.size() / 4);
    for (std::size_t i = 0; i < left.size(); ++i)
        left[i] = static_cast<std::int16_t>(static_cast<unsigned char>(b[4 * i]) | (static_cast<unsigned char>(b[4 * i + 1]) << 8));
    return left;
}

long firstLoud(const std::vector<int>& s, long from, double gain)
{
    for (long i = std::max(0L, from); i < static_cast<long>(s.size()); ++i)
        if (std::fabs(s[static_cast<std::size_t>(i)] * gain) >= threshold) return i;
    return -1;
}

// The recording's frame at the wall clock's moment `nanos`, from the map; -1 when the
// recording does not reach it.
double frameAt(const char* mapPath, long long nanos)
{
    std::FILE* map = std::fopen(mapPath, "r");
    if (!map) return -1;
    long long frames = 0, at = 0;
    bool found = false;
    while (std::fscanf(map, "%lld %lld", &frames, &at) == 2)
        if (at >= nanos) {
            found = true;
            break;
        }
    std::fclose(map);
    if (!found) return -1;
    return static_cast<double>(frames) - static_cast<double>(at - nanos) * rate / 1e9;
}

int printSince(double clickFrame, long heard)
{
    std::printf("%.2f\n", (static_cast<double>(heard) - clickFrame) * 1000 / rate);
    return 0;
}

int onset(const char* recPath, const char* mapPath, long long clickNanos, const char* fragment, double gain)
{
    const std::vector<int> rec = leftOf(recPath);
    const double clickFrame = frameAt(mapPath, clickNanos);
    if (clickFrame < 0) return 1;
    // From a little before the click's frame: the mapping has a few milliseconds of jitter.
    // What sounds there already was not the click's: the 50 ms before must be silent.
    const long from = static_cast<long>(clickFrame) - 240;
    const long heard = firstLoud(rec, from - 2400, 1);
    if (heard < from) return 1;
    const long lead = fragment ? firstLoud(leftOf(fragment), 0, gain) : 0;
    return printSince(clickFrame, heard - lead);
}

int over(const char* recPath, const char* mapPath, long long clickNanos, const char* ringingPath)
{
    const std::vector<int> rec = leftOf(recPath);
    const std::vector<int> ringing = leftOf(ringingPath);
    const double clickFrame = frameAt(mapPath, clickNanos);
    if (clickFrame < 0 || ringing.empty()) return 1;
    const long from = static_cast<long>(clickFrame) - 240, fit = from - 2400;
    // Where the ringing sound came in: the first loud frame after the last 50 ms of silence
    // in the two seconds before, less the frames its render takes to get loud.
    long quiet = 0, came = -1;
    for (long i = std::max(0L, fit - 2 * 48000); i < fit; ++i) {
        const bool loud = std::abs(rec[static_cast<std::size_t>(i)]) >= threshold;
        if (loud && quiet >= 2400) came = i;
        quiet = loud ? 0 : quiet + 1;
    }
    if (came < 0) return 1;
    const long guess = came - firstLoud(ringing, 0, 1);
    // The frame and gain that fit best, a few milliseconds either way.
    const auto ringingAt = [&](long start, long i) {
        const long k = i - start;
        return k >= 0 && k < static_cast<long>(ringing.size()) ? ringing[static_cast<std::size_t>(k)] : 0;
    };
    long start = -1;
    double gain = 0, best = -1;
    for (long s = guess - 240; s <= guess + 240; ++s) {
        double rr = 0, rx = 0, xx = 0;
        for (long i = fit; i < from; ++i) {
            const double x = ringingAt(s, i), r = rec[static_cast<std::size_t>(i)];
            rr += r * r, rx += r * x, xx += x * x;
        }
        if (xx == 0) continue;
        const double g = rx / xx, error = rr - g * rx;
        if (best < 0 || error < best) start = s, gain = g, best = error;
    }
    if (start < 0) return 1;
    const auto rest = [&](long i) { return rec[static_cast<std::size_t>(i)] - gain * ringingAt(start, i); };
    // The fit must leave the 50 ms before the click silent, or it found something else.
    for (long i = fit; i < from; ++i)
        if (std::fabs(rest(i)) >= threshold) return 1;
    for (long i = from; i < static_cast<long>(rec.size()); ++i)
        if (std::fabs(rest(i)) >= threshold) return printSince(clickFrame, i);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "record") == 0) return record(argv[2], argv[3]);
    if ((argc == 5 || argc == 7) && std::strcmp(argv[1], "onset") == 0)
        return onset(argv[2], argv[3], std::atoll(argv[4]), argc == 7 ? argv[5] : nullptr, argc == 7 ? std::atof(argv[6]) : 1);
    if (argc == 6 && std::strcmp(argv[1], "over") == 0) return over(argv[2], argv[3], std::atoll(argv[4]), argv[5]);
    std::fprintf(stderr, "usage: trivelo-sink-clock record REC MAP | onset REC MAP NANOS [FRAGMENT.pcm GAIN] | over REC MAP NANOS RINGING.pcm\n");
    return 2;
}
