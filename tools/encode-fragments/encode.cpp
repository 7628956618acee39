// encode-fragment: one render (raw s16le, stereo, 48 kHz) as Ogg Vorbis, for the game to
// carry in place of the render (hosts/sound/fragment_stream.hpp) and for the page to load:
// one sound for both hosts.
//
//   encode-fragment <in.pcm> <out.ogg>
//
// Quality 4 of 10 sounds close to the render at about a tenth of its size. The stream's
// serial number is fixed and no tag goes in (only the library's own name), so the same
// render gives the same bytes. The last page's granule position is the render's length, so
// a decoder gives back exactly as many frames.
//
// Exit status: 0 done, 2 bad arguments, 1 anything else (files, encoder).
#include "hosts/shared/sound_format.hpp"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr float quality = 0.4f;
constexpr int serialNumber = 20;
constexpr long chunkFrames = 4096;

struct Encoder {
    vorbis_info info {};
    vorbis_comment comment {};
    vorbis_dsp_state dsp {};
    vorbis_block block {};
    ogg_stream_state stream {};
    std::ofstream& out;

    explicit Encoder(std::ofstream& o) : out(o)
    {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder()
    {
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    bool start()
    {
        if (vorbis_encode_init_vbr(&info, trivelo::sound::channels, trivelo::sound::sampleRate, quality) != 0) return false;
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        ogg_stream_init(&stream, serialNumber);
        ogg_packet id, tags, books;
        vorbis_analysis_headerout(&dsp, &comment, &id, &tags, &books);
        ogg_stream_packetin(&stream, &id);
        ogg_stream_packetin(&stream, &tags);
        ogg_stream_packetin(&stream, &books);
        // The headers on pages of their own, as the format asks.
        ogg_page page;
        while (ogg_stream_flush(&stream, &page)) write(page);
        return true;
    }
    void write(const ogg_page& page)
    {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    }
    // Hands `frames` interleaved frames to the encoder (none: the end) and writes the pages made.
    void feed(const std::int16_t* samples, long frames)
    {
        if (frames > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(frames));
            for (long i = 0; i < frames; ++i) {
                buffer[0][i] = samples[2 * i] / 32768.0f;
                buffer[1][i] = samples[2 * i + 1] / 32768.0f;
            }
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(frames));
        ogg_packet packet;
        ogg_page page;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) write(page);
            }
        }
        while (ogg_stream_flush(&stream, &page)) write(page);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: encode-fragment <in.pcm> <out.ogg>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const long frames = static_cast<long>(bytes.size() / (trivelo::sound::channels * sizeof(std::int16_t)));
    if (!in || frames == 0) {
        std::fprintf(stderr, "encode-fragment: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * trivelo::sound::channels);
    std::copy_n(bytes.data(), samples.size() * sizeof(std::int16_t), reinterpret_cast<char*>(samples.data()));
    std::ofstream out(argv[2], std::ios::binary);
    Encoder encoder(out);
    if (!encoder.start()) {
        std::fprintf(stderr, "encode-fragment: the encoder refuses 48 kHz stereo at this quality\n");
        return 1;
    }
    for (long at = 0; at < frames; at += chunkFrames)
        encoder.feed(samples.data() + at * trivelo::sound::channels, std::min(chunkFrames, frames - at));
    encoder.feed(nullptr, 0);
    out.close();
    if (!out) {
        std::fprintf(stderr, "encode-fragment: cannot write %s\n", argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
