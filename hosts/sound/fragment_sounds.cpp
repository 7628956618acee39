#include "hosts/sound/fragment_sounds.hpp"

#include <bit>
#include <cstdint>
#include <string>

namespace trivelo::sound {

Recordings embeddedRecordings()
{
    static_assert(std::endian::native == std::endian::little, "the renders are little-endian");
    Recordings r {};
    for (int n = 1; n <= fragmentCount; ++n) {
        std::span<const unsigned char> bytes = assets::sounds::find("fragm" + std::to_string(n) + ".pcm");
        const std::size_t frames = bytes.size() / (channels * sizeof(std::int16_t));
        // The embedding aligns each file to 16 bytes, so the bytes are readable as samples.
        r[n] = {reinterpret_cast<const std::int16_t*>(bytes.data()), frames * channels};
    }
    return r;
}

} // namespace trivelo::sound
