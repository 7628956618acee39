// The page's own Ogg Vorbis decoder, for a browser whose decodeAudioData takes no Ogg
// (page/sound.js falls back on it): Debian's stb_vorbis, compiled into a small module of
// its own (vorbis.js, vorbis.wasm) that only such a browser loads.
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include "stb_vorbis.h"

#include <emscripten.h>

// The file's frames as 16-bit samples, channels interleaved, or null; `shape` takes the
// frames, the channels and the rate. The caller frees the samples.
EMSCRIPTEN_KEEPALIVE short* tv_vorbis_decode(const unsigned char* bytes, int size, int* shape)
{
    short* samples = 0;
    int channels = 0, rate = 0;
    const int frames = stb_vorbis_decode_memory(bytes, size, &channels, &rate, &samples);
    if (frames < 0) return 0;
    shape[0] = frames;
    shape[1] = channels;
    shape[2] = rate;
    return samples;
}
