// The page's list as JSON: every number reads back as "%.9g" writes it, whole numbers
// (written the quick way) and fractions alike, so the page draws what it drew before.
#include "hosts/web/list_json.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace trivelo {
namespace {

std::string printed(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

TEST(ListJson, NumbersReadAsPrintfWritesThem)
{
    for (double v : {0.0, -0.0, 1.0, -1.0, 7.0, 255.0, 810.0, -4096.0, 123456789.0, 999999999.0, -999999999.0, 1e9, -1e9,
             3e12, 0.5, -0.6, 527.676955, 49.32304468, 1e-7, 2.5e-320}) {
        DrawList list;
        list.space = {v, 0, 1, 1};
        ListJson json;
        const std::string out = json.write(list, true);
        const std::string want = "{\"space\":[" + printed(v) + ",0,1,1],";
        EXPECT_EQ(out.substr(0, want.size()), want) << "for " << printed(v);
    }
}

// JSON has no infinity: the page would get no frame at all.
TEST(ListJson, NumbersThatAreNotFiniteAreZero)
{
    DrawList list;
    list.space = {1.0 / 0.0, -1.0 / 0.0, 0.0 / 0.0, 2};
    ListJson json;
    const std::string want = "{\"space\":[0,0,0,2],";
    EXPECT_EQ(json.write(list, true).substr(0, want.size()), want);
}

} // namespace
} // namespace trivelo
