/*
 * Writes a WAV in one pass: the constructor puts down a header for zero frames, write() appends
 * samples and counts frames, and close() goes back to overwrite the header with the final sizes.
 * After a failure, or once closed, further writes do nothing.
 */
#include "tools/trace/wav_file.hpp"

#include <array>
#include <bit>

namespace trivelo {

namespace {

static_assert(std::endian::native == std::endian::little, "WAV data is little-endian, written as it is in memory");

// Lowest byte first: 48000, or 0xbb80, is stored as 80 bb 00 00.
void put32(unsigned char* at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}

constexpr std::uint32_t bytesPerFrame = sound::channels * 2;
static_assert(WavFile::maxFrames * bytesPerFrame + 36 <= 0xffffffffULL, "the RIFF size holds the largest file");

std::array<unsigned char, 44> header(std::uint64_t frames)
{
    const auto dataBytes = static_cast<std::uint32_t>(frames * bytesPerFrame);
    std::array<unsigned char, 44> h {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
        1, 0, sound::channels, 0, 0, 0, 0, 0, 0, 0, 0, 0, bytesPerFrame, 0, 16, 0, 'd', 'a', 't', 'a'};
    // The RIFF size leaves out the first 8 of the 44 header bytes, hence 36.
    put32(&h[4], 36 + dataBytes);
    put32(&h[24], sound::sampleRate);
    put32(&h[28], sound::sampleRate * bytesPerFrame);
    put32(&h[40], dataBytes);
    return h;
}

} // namespace

WavFile::WavFile(const std::string& path) : file_(std::fopen(path.c_str(), "wb"))
{
    if (!file_) return;
    auto h = header(0);
    failed_ = std::fwrite(h.data(), 1, h.size(), file_) != h.size();
}

WavFile::~WavFile()
{
    close();
}

void WavFile::write(const std::int16_t* samples, std::size_t frames)
{
    if (!ok()) return;
    // A block that does not fit is refused whole, so frames_ still matches the samples in the file
    // when close() writes the header.
    if (frames > maxFrames - frames_) {
        failed_ = tooLong_ = true;
        return;
    }
    const std::size_t n = frames * sound::channels;
    failed_ = std::fwrite(samples, sizeof(std::int16_t), n, file_) != n;
    frames_ += frames;
}

bool WavFile::close()
{
    // Makes a second call harmless, such as the destructor's after an explicit close().
    if (!file_) return false;
    auto h = header(frames_);
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), file_) != h.size()) failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

} // namespace trivelo
