/*
 * Checks the site class table as a whole and then the functions for bark conversion, relative site
 * class and sort keys against worked values. The table test uses a weighted checksum and the order
 * of the rows; the others run lists of cases that sit mostly at rounding steps, age limits and the
 * ends of the index range.
 */
#include "MensurationTestSupport.h"

#include "forest/mensuration/BarkAndSiteClass.h"

#include <gtest/gtest.h>

using namespace pluvo::forest;
using namespace pluvo::forest::test;

TEST(BarkAndSiteClass, RelativeSiteClassTableIsTranscribedWhole)
{
    const auto &table = RelativeSiteClassTable();
    std::vector<std::array<int, 16>> cells;
    // The classes are copied into plain arrays because WeightedSum walks rows of numbers, not
    // structs.
    for (const RelativeSiteClassRow &row : table) {
        std::array<int, 16> r{};
        std::copy(row.classes.begin(), row.classes.end(), r.begin());
        cells.push_back(r);
    }
    EXPECT_EQ(table.size(), 24u);
    EXPECT_EQ(WeightedSum(cells), 102975.0);
    // Every species sm .. dg has rows, in enumeration order, the last open.
    int last = -1;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Equal neighbours are allowed, since a species may have several rows, one per age limit.
        EXPECT_GE(int(table[i].species), last);
        last = table[i].species;
        // The last row of each species has to be open, or a high age would find no row.
        if (i + 1 == table.size() || table[i + 1].species != table[i].species) {
            EXPECT_EQ(table[i].ageUpTo, kAnyAge) << i;
        }
    }
    EXPECT_EQ(last, int(drevina::dg));
}

TEST(BarkAndSiteClass, BarkConversion)
{
    // Both expected values start from the same volume; under is not the input of over. The results
    // are rounded to the nearest integer, with negative volumes mirroring positive ones.
    struct Case {
        const char *code;
        int volume, under, over;
    };
    const Case cases[] = {
        {"SM", 100, 91, 110},   // 90.909; 100 / 0.90909 = 110.0001
        {"BK", 100, 87, 115},   // 86.956; 115.0006
        {"XYZ", 100, 87, 115},  // not in the table: broadleaf factor
        {"DG", 0, 0, 0},
        {"BO", -100, -91, -110},
        {"SM", 11, 10, 12},     // 9.99999 and 12.1000
        {"BK", 23, 20, 26},     // 19.99988; 26.4504
    };
    for (const Case &c : cases) {
        const QString code = QString::fromLatin1(c.code);
        EXPECT_EQ(VolumeOverToUnderBark(c.volume, code), c.under) << c.code << " " << c.volume;
        EXPECT_EQ(VolumeUnderToOverBark(c.volume, code), c.over) << c.code << " " << c.volume;
    }
    // Together with the first case this shows a round trip: 100 gives 91 under bark, and 91 gives
    // 100 again.
    EXPECT_EQ(VolumeUnderToOverBark(91, QStringLiteral("SM")), 100); // 100.1001
    EXPECT_TRUE(IsConiferSpecies(QStringLiteral("MDX")));
    EXPECT_TRUE(IsConiferSpecies(QStringLiteral("JX")));
    EXPECT_FALSE(IsConiferSpecies(QStringLiteral("KR")));
    EXPECT_FALSE(IsConiferSpecies(QStringLiteral("")));
}

TEST(BarkAndSiteClass, RelativeSiteClassByAgeAndIndex)
{
    struct Case {
        const char *code;
        int age, index, expected;
    };
    // The pairs at ages 60 and 61, 80 and 81, or 50 and 51 show that an age limit belongs to the
    // younger row: SM with index 24 is class 4 at 60 and 5 at 61. For SM at 60, indexes 10 and 41
    // are the last inside the table, and 9 and 42 give 0. The smallest int is written as a
    // subtraction because 2147483648 does not fit an int.
    const Case cases[] = {
        {"SM", 60, 28, 3},  {"SM", 61, 28, 3},  {"SM", 81, 28, 3},  {"SM", 60, 29, 3},  {"SM", 60, 9, 0},
        {"SM", 60, 42, 0},  {"SM", 60, 41, 1},  {"SM", 60, 10, 9},  {"SM", 60, 7, 0},   {"SM", 60, 24, 4},
        {"SM", 61, 24, 5},  {"SM", 81, 22, 6},  {"KR", 100, 20, 7}, {"XYZ", 100, 20, 7}, {"OS", 10, 22, 2},
        {"TP", 10, 22, 9},  {"DG", 200, 40, 3}, {"MD", 50, 20, 6},  {"MD", 51, 20, 5},  {"BK", 80, 22, 5},
        {"BK", 81, 22, 6},  {"HB", 51, 16, 6},  {"AK", 50, 24, 1},  {"DB", 70, 22, 5},  {" OS ", 10, 22, 2},
        {"SM", 60, -2147483647 - 1, 0}, {"SM", 2147483647, 2147483647, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RelativeSiteClassFromTable(QString::fromLatin1(c.code), c.age, c.index), c.expected)
            << c.code << " " << c.age << " " << c.index;
}

TEST(BarkAndSiteClass, DesignationSortKey)
{
    // The key is the number times ten plus the letter's place in the alphabet, in either case: 32a
    // gives 32 * 10 + 1 = 321. Text without a leading number gives 0.
    EXPECT_EQ(DesignationSortKey(QStringLiteral("10")), 100);
    EXPECT_EQ(DesignationSortKey(QStringLiteral("32a")), 321);
    EXPECT_EQ(DesignationSortKey(QStringLiteral("32B")), 322);
    EXPECT_EQ(DesignationSortKey(QStringLiteral("32ab")), 320); // only three characters add a letter
    EXPECT_EQ(DesignationSortKey(QStringLiteral("1")), 10);
    EXPECT_EQ(DesignationSortKey(QStringLiteral("")), 0);
    EXPECT_EQ(DesignationSortKey(QStringLiteral("ab")), 0);
}
