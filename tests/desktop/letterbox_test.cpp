/*
 * Checks the mapping between a 540 by 404 root space and the output, both ways, for windows of the
 * same, a wider and a taller aspect, some with two output pixels to a window point. Each row of
 * one table goes through three tests: the scale and edges against the row's numbers, a round trip,
 * and points in the bars. The fixture builds the letterbox from the row and turns output pixels
 * into window points, because pixelX and pixelY give the former and fromWindow takes the latter.
 */
#include "look/letterbox.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace trivelo {
namespace {

constexpr clips::Rect kRoot {0, 0, 540, 404};

struct WindowPoint {
    double x, y;
};

struct Case {
    std::string name;
    int outputW, outputH, windowW, windowH;
    double scale;
    // The root space's area in output pixels.
    int left, top, right, bottom;
    // Window points inside the bars, if there are bars.
    std::vector<WindowPoint> inBars;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// failures then show the name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The bars share what the scaled root space leaves over. In "wider" the scale is 404 / 404 = 1, so
// 1000 - 540 = 460 pixels remain, 230 on each side, and the area runs from 230 to 770.
const Case kCases[] = {
    {"same_aspect", 1080, 808, 1080, 808, 2, 0, 0, 1080, 808, {}},
    {"wider", 1000, 404, 1000, 404, 1, 230, 0, 770, 404, {{115, 202}, {885, 202}, {1, 1}, {999, 403}}},
    {"taller", 540, 1000, 540, 1000, 1, 0, 298, 540, 702, {{270, 149}, {270, 851}, {1, 1}, {539, 999}}},
    // Window points are half the output pixels; a bar's point is given in window points.
    {"hidpi_wider", 2000, 808, 1000, 404, 2, 460, 0, 1540, 808, {{115, 202}, {885, 202}}},
    {"hidpi_same_aspect", 1080, 808, 540, 404, 2, 0, 0, 1080, 808, {}},
};

class LetterboxTest : public testing::TestWithParam<Case> {
protected:
    Letterbox box() const
    {
        const Case& c = GetParam();
        return Letterbox(kRoot, c.outputW, c.outputH, c.windowW, c.windowH);
    }
    // Output pixels to the window points that the mouse reports.
    WindowPoint toWindow(double pixelX, double pixelY) const
    {
        const Case& c = GetParam();
        // The product is taken first and in double, so no integer division cuts it short: pixel
        // 460 of "hidpi_wider" is 460 * 1000 / 2000 = 230 window points.
        return {pixelX * c.windowW / c.outputW, pixelY * c.windowH / c.outputH};
    }
};

TEST_P(LetterboxTest, CornersLandOnTheLetterbox)
{
    const Case& c = GetParam();
    Letterbox b = box();
    EXPECT_DOUBLE_EQ(b.scale(), c.scale);
    EXPECT_EQ(b.left(), c.left);
    EXPECT_EQ(b.top(), c.top);
    EXPECT_EQ(b.right(), c.right);
    EXPECT_EQ(b.bottom(), c.bottom);
    EXPECT_DOUBLE_EQ(b.pixelX(kRoot.x), c.left);
    EXPECT_DOUBLE_EQ(b.pixelY(kRoot.y), c.top);
    EXPECT_DOUBLE_EQ(b.pixelX(kRoot.x + kRoot.w), c.right);
    EXPECT_DOUBLE_EQ(b.pixelY(kRoot.y + kRoot.h), c.bottom);
    // The letterbox's corners, clicked in window points, are the root space's corners.
    struct Corner {
        int pixelX, pixelY;
        double rootX, rootY;
    };
    for (Corner k : {Corner {c.left, c.top, 0, 0}, Corner {c.right, c.top, 540, 0},
             Corner {c.left, c.bottom, 0, 404}, Corner {c.right, c.bottom, 540, 404}}) {
        WindowPoint w = toWindow(k.pixelX, k.pixelY);
        RootPoint r = b.fromWindow(w.x, w.y);
        EXPECT_NEAR(r.x, k.rootX, 1e-9) << "pixel " << k.pixelX << "," << k.pixelY;
        EXPECT_NEAR(r.y, k.rootY, 1e-9) << "pixel " << k.pixelX << "," << k.pixelY;
    }
}

TEST_P(LetterboxTest, RootToPixelToRootRoundTrips)
{
    Letterbox b = box();
    // Both ends of each axis are included, and fractions, which would be lost if either direction
    // rounded to whole pixels.
    for (double x : {0.0, 0.5, 123.25, 270.0, 539.0, 540.0})
        for (double y : {0.0, 0.5, 77.75, 202.0, 403.0, 404.0}) {
            WindowPoint w = toWindow(b.pixelX(x), b.pixelY(y));
            RootPoint r = b.fromWindow(w.x, w.y);
            EXPECT_NEAR(r.x, x, 1e-9);
            EXPECT_NEAR(r.y, y, 1e-9);
        }
}

TEST_P(LetterboxTest, PointsInTheBarsFallOutsideTheRootSpace)
{
    Letterbox b = box();
    for (WindowPoint w : GetParam().inBars) {
        RootPoint r = b.fromWindow(w.x, w.y);
        // The edges count as inside, so a bar's point has to map strictly beyond them: in "wider",
        // window x 115 becomes (115 - 230) / 1 = -115.
        bool inside = r.x >= 0 && r.x <= 540 && r.y >= 0 && r.y <= 404;
        EXPECT_FALSE(inside) << "window " << w.x << "," << w.y << " maps to " << r.x << "," << r.y;
    }
}

// The case's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Windows, LetterboxTest, testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<Case>& p) { return p.param.name; });

} // namespace
} // namespace trivelo
