// KeyHash: a key fed one number or text at a time, for the keys that tell whether a layer
// or the text layout would come out otherwise. Nothing is gathered first, so a key is had
// without allocating. Each number is taken as a whole 64-bit word: a step (x ^ v) * odd
// is one to one in v and in x, so two keys fed the same values but for one number differ.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>

namespace trivelo {

class KeyHash {
public:
    void add(double v)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof v);
        mixIn(bits);
    }
    void add(std::string_view text)
    {
        mixIn(text.size());
        mixIn(std::hash<std::string_view>()(text));
    }
    std::uint64_t value() const { return h_; }

private:
    void mixIn(std::uint64_t v) { h_ = (h_ ^ v) * 1099511628211ull; }
    std::uint64_t h_ = 1469598103934665603ull;
};

} // namespace trivelo
