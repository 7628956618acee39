// The shared state record: every variable starts unset, and each is found by its name.
// (That an unset variable is unequal to every number is std::optional's own rule.)
#include "app/record.hpp"

#include <gtest/gtest.h>

using trivelo::Record;

TEST(Record, StartsWithEveryVariableUnset)
{
    Record r;
    EXPECT_FALSE(r.songpositie || r.mousepointer || r.aanwijsflag || r.presstageeinde || r.gain);
    for (int n = 1; n <= trivelo::fragmentCount; ++n) EXPECT_FALSE(r.fragm[n]);
    for (int k = 2; k <= trivelo::motifCount; ++k)
        for (int p = 2; p <= trivelo::lastSlot; ++p) EXPECT_FALSE(r.flag(k, p));
}

TEST(Record, FindsVariablesByTheirNames)
{
    Record r;
    EXPECT_EQ(r.find("rood9"), &r.flag(10, 9));
    EXPECT_EQ(r.find("lichtgroen21"), &r.flag(11, 21));
    EXPECT_EQ(r.find("zandgeel2"), &r.flag(2, 2));
    EXPECT_EQ(r.find("fragm11"), &r.fragm[11]);
    EXPECT_EQ(r.find("gain"), &r.gain);
    // Motif 1 and slot 1 have no flags; no leading zeros, signs or other slots.
    for (const char* none : {"wit5", "rood1", "rood22", "rood09", "rood", "rood+9", "fragm0", "fragm12", "fragm04", "roodd9",
             "Rood9", "songpositie2", ""})
        EXPECT_EQ(r.find(none), nullptr) << none;
}
