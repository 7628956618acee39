// The music heard as a player hears it, from the renders alone (tools/seams/listener.hpp): at
// every seam of the song the right successor sounds more right than every wrong one, and a
// press is heard at once.
#include "fragment_renders.hpp"
#include "listener.hpp"
#include "seams.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace trivelo::music::ear {
namespace {

TEST(Listener, EveryRightSuccessorSoundsClearlyAheadOfEveryWrongOne)
{
    const Listening l = listen(fragmentRenders());
    for (const Margin& g : margins(l)) {
        EXPECT_GE(g.margin, clearMargin) << g.from << " > " << g.to << " is not clearly ahead of " << g.from << " > "
                                         << g.bestWrong << " (by " << g.margin << ")";
    }
}

TEST(Listener, APressIsHeardAtOnce)
{
    // Every fragment is louder than -40 dBFS within its first 30 ms.
    for (int n = 1; n <= fragmentCount; ++n) {
        const Frames& r = fragmentRenders()[static_cast<std::size_t>(n)];
        int peak = 0;
        for (std::size_t i = 0; i < r.size() && i < 2 * 1440; ++i) peak = std::max(peak, std::abs(static_cast<int>(r[i])));
        EXPECT_GT(20 * std::log10(std::max(peak, 1) / 32768.0), -40.0) << "fragment " << n << " is silent for its first 30 ms";
    }
}

} // namespace
} // namespace trivelo::music::ear
