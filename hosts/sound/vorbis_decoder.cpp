/*
 * Decodes a Vorbis stream held in memory into interleaved 16-bit samples. The constructor opens
 * the stream through vorbisfile, which pulls its bytes back out of the span by way of the read,
 * seek and tell callbacks and their shared offset at_. Seeking and reading then move position_,
 * counted in frames, and both refuse when the stream did not open. Finding a stream's length needs
 * no decoder: it comes from the page headers.
 */
#include "hosts/sound/vorbis_decoder.hpp"

#include "hosts/shared/sound_format.hpp"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace trivelo::sound {

VorbisDecoder::VorbisDecoder(std::span<const unsigned char> bytes) : bytes_(bytes)
{
    auto* file = new OggVorbis_File;
    const ov_callbacks callbacks {&VorbisDecoder::readBytes, &VorbisDecoder::seekBytes, nullptr, &VorbisDecoder::tellBytes};
    // The library keeps this pointer for its callbacks, so the object must stay at its address
    // while the file is open.
    if (ov_open_callbacks(this, file, nullptr, 0, callbacks) != 0) {
        delete file;
        return;
    }
    const vorbis_info* info = ov_info(file, -1);
    const ogg_int64_t frames = ov_pcm_total(file, -1);
    // The samples go out without conversion, so another rate or channel count is refused and file_
    // is not set.
    if (!info || info->channels != channels || info->rate != sampleRate || frames <= 0) {
        ov_clear(file);
        delete file;
        return;
    }
    file_ = file;
    length_ = frames;
}

VorbisDecoder::~VorbisDecoder()
{
    if (!file_) return;
    ov_clear(file_);
    delete file_;
}

long long VorbisDecoder::lengthOf(std::span<const unsigned char> bytes)
{
    // A page: "OggS", version 0, flags, then the granule position, 64 bits little-endian.
    constexpr std::size_t header = 27;
    // Backwards from the last place a whole header fits: with 100 bytes, the first one tried is
    // 73.
    for (std::size_t at = bytes.size() >= header ? bytes.size() - header + 1 : 0; at-- > 0;) {
        if (std::memcmp(bytes.data() + at, "OggS", 4) != 0 || bytes[at + 4] != 0) continue;
        std::uint64_t granule = 0;
        for (int i = 7; i >= 0; --i) granule = granule << 8 | bytes[at + 6 + i];
        return static_cast<long long>(granule);
    }
    return 0;
}

bool VorbisDecoder::seek(long long frame)
{
    // The end itself is a valid target; a read there gives 0 frames.
    if (!file_ || frame < 0 || frame > length_) return false;
    if (frame == position_) return true;
    if (ov_pcm_seek(file_, frame) != 0) return false;
    position_ = frame;
    return true;
}

long long VorbisDecoder::read(std::int16_t* out, long long frames)
{
    if (!file_) return 0;
    const long long frameBytes = channels * static_cast<long long>(sizeof(std::int16_t));
    long long done = 0;
    while (done < frames) {
        int section = 0;
        const long long want = std::min<long long>((frames - done) * frameBytes, 1 << 16);
        // Little-endian, 16-bit, signed: the mixer's own samples.
        const long got = ov_read(file_, reinterpret_cast<char*>(out + done * channels), static_cast<int>(want), 0, 2, 1, &section);
        // One call may give less than asked, hence the loop; the end or an error leaves a short
        // count.
        if (got <= 0) break;
        done += got / frameBytes;
    }
    position_ += done;
    return done;
}

std::size_t VorbisDecoder::readBytes(void* to, std::size_t size, std::size_t count, void* self)
{
    auto* d = static_cast<VorbisDecoder*>(self);
    const std::size_t n = std::min(size * count, d->bytes_.size() - d->at_);
    if (n > 0) std::memcpy(to, d->bytes_.data() + d->at_, n);
    d->at_ += n;
    return size ? n / size : 0;
}

int VorbisDecoder::seekBytes(void* self, std::int64_t offset, int whence)
{
    auto* d = static_cast<VorbisDecoder*>(self);
    const std::int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<std::int64_t>(d->at_) : static_cast<std::int64_t>(d->bytes_.size());
    const std::int64_t to = base + offset;
    // Keeps at_ within the span, so the subtraction in readBytes() cannot wrap.
    if (to < 0 || to > static_cast<std::int64_t>(d->bytes_.size())) return -1;
    d->at_ = static_cast<std::size_t>(to);
    return 0;
}

long VorbisDecoder::tellBytes(void* self)
{
    return static_cast<long>(static_cast<VorbisDecoder*>(self)->at_);
}

} // namespace trivelo::sound
