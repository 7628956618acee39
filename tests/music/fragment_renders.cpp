/*
 * Holds the renders in one static vector, which the first call fills.
 */
#include "fragment_renders.hpp"

#include "app/motifs.hpp"

#include <gtest/gtest.h>

#include <string>

namespace trivelo::music {

const std::vector<Frames>& fragmentRenders()
{
    static const std::vector<Frames> all = [] {
        std::string failed;
        std::vector<Frames> v = readRenders(TRIVELO_FRAGMENT_DIR, failed);
        EXPECT_FALSE(v.empty()) << "cannot read " << failed;
        // Even after a failed read, fragmentCount is a valid index; missing entries are empty.
        v.resize(fragmentCount + 1);
        return v;
    }();
    return all;
}

} // namespace trivelo::music
