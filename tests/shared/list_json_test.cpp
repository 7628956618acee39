// The page's list as JSON: every number reads back as "%.9g" writes it, whole numbers
// (written the quick way) and fractions alike, so the page draws what it drew before.
#include "hosts/web/list_json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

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
    // Whole numbers; fractions in the range written without printf, at its ends, rounding
    // up into the next power of ten, and near and at ties; and beyond it, where printf writes.
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 7.0, 255.0, 810.0, -4096.0, 123456789.0, 999999999.0,
        -999999999.0, 1e9, -1e9, 3e12, 0.5, -0.6, 527.676955, 49.32304468, 454.666666666666686, 18.6666666666666679,
        -15.3333333333333339, 0.1, 0.0001, 0.00012345678951, -0.00099999999996, 9.9999999996, 99999999.96,
        999999999.6, 999999998.5, 1e9 + 0.5, 1.0000000005, 2.0000000015, 0.123456789500000001, 1e-7, 2.5e-320};
    // And a sweep over every range the quick way covers.
    std::mt19937_64 random(18);
    for (int i = 0; i < 200000; ++i) {
        const double magnitude = std::pow(10.0, std::uniform_real_distribution<double>(-5.0, 9.5)(random));
        values.push_back((i % 2 ? -1 : 1) * magnitude);
        values.push_back(std::round(magnitude * 3) / 3); // the layout's thirds of a pixel
    }
    for (double v : values) {
        DrawList list;
        list.space = {v, 0, 1, 1};
        ListJson json;
        const std::string out = json.write(list, true);
        const std::string want = "{\"space\":[" + printed(v) + ",0,1,1],";
        ASSERT_EQ(out.substr(0, want.size()), want) << "for " << printed(v);
    }
}

// Names and texts go out as JSON strings, with what JSON escapes escaped wherever it stands.
TEST(ListJson, TextsAreEscaped)
{
    for (auto [name, want] : {std::pair {"motieven.rood", "motieven.rood"}, {"", ""}, {"a\"b\\c\x01" "d", "a\\\"b\\\\c\\u0001d"},
             {"\"", "\\\""}, {"\n\x1f end", "\\u000a\\u001f end"}, {"end\\", "end\\\\"}}) {
        DrawList list;
        DrawCommand c;
        c.element = name;
        list.commands.push_back(c);
        list.layerEnd = {1, 1, 1};
        ListJson json;
        EXPECT_NE(json.write(list, true).find(std::string(",\"e\":\"") + want + "\","), std::string::npos) << name;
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
