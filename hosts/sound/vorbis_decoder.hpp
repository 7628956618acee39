// VorbisDecoder: one fragment's Ogg Vorbis bytes (built into the binary) back to s16 stereo
// frames, from any frame on. libvorbisfile does the work: it takes the length from the
// stream's last granule position, so the frames come out as many as the render had, and
// its seeks land on the frame asked for.
#pragma once

#include <cstdint>
#include <span>

struct OggVorbis_File;

namespace trivelo::sound {

class VorbisDecoder {
public:
    // Not open when the bytes are not a 48 kHz stereo Vorbis stream.
    explicit VorbisDecoder(std::span<const unsigned char> bytes);
    ~VorbisDecoder();
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    // The frames of a stream that starts at frame 0, from its last page's granule position
    // alone, without the decoder's setup (a few microseconds against a millisecond); 0 when
    // the bytes end in no Ogg page.
    static long long lengthOf(std::span<const unsigned char> bytes);

    bool open() const { return file_ != nullptr; }
    // Frames in the stream; 0 when not open.
    long long length() const { return length_; }
    // The frame that read() gives next.
    long long position() const { return position_; }
    bool seek(long long frame);
    // Up to `frames` interleaved frames from position() on; the frames given, 0 at the end
    // or on a damaged stream.
    long long read(std::int16_t* out, long long frames);

private:
    static std::size_t readBytes(void* to, std::size_t size, std::size_t count, void* self);
    static int seekBytes(void* self, std::int64_t offset, int whence);
    static long tellBytes(void* self);

    std::span<const unsigned char> bytes_;
    std::size_t at_ = 0;
    OggVorbis_File* file_ = nullptr;
    long long length_ = 0, position_ = 0;
};

} // namespace trivelo::sound
