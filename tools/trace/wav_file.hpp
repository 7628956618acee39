// WavFile: a 48 kHz stereo 16-bit WAV written as the samples come; the sizes in its header
// are filled in when it is closed. Its sizes are 32-bit: a write that would take the file
// past them is refused, and the file stays a valid WAV of what came before.
#pragma once

#include "hosts/shared/sound_format.hpp"

#include <cstdint>
#include <cstdio>
#include <string>

namespace trivelo {

class WavFile {
public:
    // Check ok() afterwards.
    explicit WavFile(const std::string& path);
    ~WavFile();
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    // The most frames the header's 32-bit sizes can describe (some 6.2 hours).
    static constexpr std::uint64_t maxFrames = (0xffffffffULL - 36) / (sound::channels * 2);

    bool ok() const { return file_ && !failed_; }
    // Failed because the sound was longer than maxFrames.
    bool tooLong() const { return tooLong_; }
    void write(const std::int16_t* samples, std::size_t frames);
    // Completes the header; false if anything could not be written.
    bool close();

private:
    std::FILE* file_;
    std::uint64_t frames_ = 0;
    bool failed_ = false;
    bool tooLong_ = false;
};

} // namespace trivelo
