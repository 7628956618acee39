// KeyHash: FNV-1a over the bytes of numbers and texts, fed one at a time, for the keys
// that tell whether a layer or the text layout would come out otherwise. Nothing is
// gathered first, so a key is had without allocating.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace trivelo {

class KeyHash {
public:
    void add(double v)
    {
        unsigned char bytes[sizeof v];
        std::memcpy(bytes, &v, sizeof v);
        for (unsigned char b : bytes) mixIn(b);
    }
    void add(std::string_view text)
    {
        add(static_cast<double>(text.size()));
        for (char c : text) mixIn(static_cast<unsigned char>(c));
    }
    std::uint64_t value() const { return h_; }

private:
    void mixIn(unsigned char b) { h_ = (h_ ^ b) * 1099511628211ull; }
    std::uint64_t h_ = 1469598103934665603ull;
};

} // namespace trivelo
