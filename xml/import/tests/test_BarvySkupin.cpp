// The colour, symbol and age class of a stand group from its storeys.

#include "xml/import/BarvySkupin.h"

#include <gtest/gtest.h>

namespace pluvo {
namespace {

struct LookCase {
    const char *what;
    std::vector<VekZakmeneni> etaze;
    int barva, znacka, vekSt;
};

class GroupLook : public ::testing::TestWithParam<LookCase> {};

// The age class is the oldest age in tens, rounded up: 45 gives 5, 120 gives 12. In the cases of
// two or more storeys the symbol's last two digits are two ages in steps of 20 years, rounded up:
// 120 over 30 ends in 62, while 80 and 40 at equal stocking put the younger first and end in 24.
TEST_P(GroupLook, FollowsTheOldestStoreys)
{
    const LookCase &c = GetParam();
    const VzhledSkupiny v = VzhledPodleEtazi(c.etaze, false);
    EXPECT_EQ(v.barva, c.barva) << c.what;
    EXPECT_EQ(v.vekSt, c.vekSt) << c.what;
    EXPECT_TRUE(v.maZnacku) << c.what;
    EXPECT_EQ(v.znacka, c.znacka) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupLook,
    ::testing::Values(LookCase{"no storey", {}, 15, 1, 0},
                      LookCase{"one storey of 45 years, stocking 5", {{45, 5}}, 9, 10003, 5},
                      LookCase{"the same fully stocked", {{45, 8}}, 9, 1, 5},
                      LookCase{"one storey broken", {{45, 2}}, 9, 20003, 5},
                      LookCase{"an old storey's symbol age stops at 179", {{200, 5}}, 2, 10008, 20},
                      LookCase{"full over broken", {{120, 8}, {30, 2}}, 7, 20062, 12},
                      LookCase{"equal grades: the younger first", {{80, 5}, {40, 5}}, 10, 10024, 8},
                      LookCase{"a denser younger storey swaps places", {{100, 2}, {50, 8}}, 6, 20035, 10},
                      LookCase{"thinned over broken", {{60, 5}, {20, 3}}, 9, 25031, 6},
                      LookCase{"ties keep the earlier storey", {{60, 9}, {60, 2}, {10, 5}}, 9, 20033, 6},
                      LookCase{"equal full grades", {{140, 9}, {20, 9}}, 5, 26017, 14}),
    [](const auto &info) { return std::to_string(info.index); });

// Class 0 and colour 15 match the result without storeys, but there the symbol is set to 1; here
// maZnacku is false, so znacka holds nothing to apply.
TEST(GroupLookSpecial, AStoreyWithoutAgeKeepsTheSymbol)
{
    const VzhledSkupiny v = VzhledPodleEtazi({{0, 5}}, false);
    EXPECT_FALSE(v.maZnacku);
    EXPECT_EQ(v.vekSt, 0);
    EXPECT_EQ(v.barva, 15);
}

// With the flag false the second list would give 10003 and the third 20062.
TEST(GroupLookSpecial, The2013VariantResetsEverySymbol)
{
    for (const auto &etaze : {std::vector<VekZakmeneni>{}, {{45, 5}}, {{120, 8}, {30, 2}}})
        EXPECT_EQ(VzhledPodleEtazi(etaze, true).znacka, 1);
}

// The index is the age class: 45 years is class 5, colour 9. A negative class takes the colour of
// the oldest classes, not that of class 0.
TEST(GroupLookSpecial, ColoursOfTheAgeClasses)
{
    const int expected[] = {15, 14, 14, 11, 11, 9, 9, 10, 10, 6, 6, 7, 7, 5, 5, 2, 2};
    for (int k = 0; k < int(std::size(expected)); ++k)
        EXPECT_EQ(BarvaVekoveTridy(k), expected[k]) << "class " << k;
    EXPECT_EQ(BarvaVekoveTridy(-1), 2);
}

} // namespace
} // namespace pluvo
