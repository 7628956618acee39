// WavFile: a 48 kHz stereo 16-bit WAV written as the samples come; the sizes in its header
// are filled in when it is closed.
#pragma once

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

    bool ok() const { return file_ && !failed_; }
    void write(const std::int16_t* samples, std::size_t frames);
    // Completes the header; false if anything could not be written.
    bool close();

private:
    std::FILE* file_;
    std::uint64_t frames_ = 0;
    bool failed_ = false;
};

} // namespace trivelo
