// The areas a present sends: never more than a few, never overlapping, and every area
// added lies wholly within one of them.
#include "hosts/desktop/area_set.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace trivelo {
namespace {

// Shared edges count as within, so a rectangle is within itself. x + w and y + h are the edges
// just past the last pixel.
bool within(const SDL_Rect& inner, const SDL_Rect& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w
        && inner.y + inner.h <= outer.y + outer.h;
}

TEST(AreaSet, KeepsAFewAreasApartThatHoldEveryOneAdded)
{
    // The fixed seed repeats the same rectangles on each run, so the round named in a failure can
    // be played again.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> place(0, 800), size(0, 120);
    for (int round = 0; round < 200; ++round) {
        AreaSet set;
        std::vector<SDL_Rect> added;
        // 0 to 11 rectangles: rounds 0, 12, 24 and so on add none and check an empty set.
        for (int k = 0; k < round % 12; ++k) {
            const SDL_Rect r {place(rng), place(rng), size(rng), size(rng)};
            set.add(r);
            // A side can come out as 0. Such a rectangle still goes to the set, but nothing has to
            // hold it.
            if (r.w > 0 && r.h > 0) added.push_back(r);
        }
        const auto areas = set.areas();
        ASSERT_LE(areas.size(), AreaSet::most);
        for (std::size_t i = 0; i < areas.size(); ++i) {
            EXPECT_TRUE(areas[i].w > 0 && areas[i].h > 0) << "round " << round;
            for (std::size_t j = i + 1; j < areas.size(); ++j)
                EXPECT_FALSE(SDL_HasIntersection(&areas[i], &areas[j])) << "round " << round;
        }
        for (const SDL_Rect& r : added) {
            bool held = false;
            for (const SDL_Rect& a : areas) held = held || within(r, a);
            EXPECT_TRUE(held) << "round " << round;
        }
    }
}

} // namespace
} // namespace trivelo
