// The decree table of soil-improving species: the built-in rows, the best
// match over the three search texts and four classes, and the replacement
// table a plan brings.

#include "CodeListTestSupport.h"
#include "forest/codelists/MzdDecree.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::testing;

namespace {

// Puts the built-in table back in force when a test ends.
struct BuiltInAfterwards {
    ~BuiltInAfterwards() { SetReplacementMzdDecreeRows({}, QString()); }
};

// FNV-1a over the rows written as "oHS|LT|p|Dr|LVS;".
quint32 checksum(const MzdDecreeTable &table)
{
    quint32 h = 0x811c9dc5u;
    for (const strlt_MZD &r : table) {
        const QByteArray text = QStringLiteral("%1|%2|%3|%4|%5;")
                                    .arg(r.oHS)
                                    .arg(r.LT)
                                    .arg(r.p)
                                    .arg(r.Dr)
                                    .arg(r.LVS)
                                    .toLatin1();
        for (char c : text) {
            h ^= quint8(c);
            h *= 0x01000193u;
        }
    }
    return h;
}

} // namespace

TEST(MzdDecree, BuiltInRowsAsTheDecreeLists)
{
    const MzdDecreeTable &t = BuiltInMzdDecreeTable();
    int sumHs = 0, sumShare = 0, sumZone = 0;
    for (const strlt_MZD &r : t) {
        sumHs += r.oHS;
        sumShare += r.p;
        sumZone += r.LVS;
        EXPECT_TRUE(r.hdr.isEmpty());
        EXPECT_TRUE(r.LT.endsWith(',')) << r.LT.toStdString();
        EXPECT_TRUE(r.Dr.startsWith(',') && r.Dr.endsWith(',')) << r.Dr.toStdString();
    }
    EXPECT_EQ(sumHs, 3570);
    EXPECT_EQ(sumShare, 4308);
    EXPECT_EQ(sumZone, 84);
    EXPECT_EQ(checksum(t), 0x6b586675u);
    EXPECT_EQ(MZDRecordByIndex(1).LT, "0M,0K,0N,");
    EXPECT_EQ(MZDRecordByIndex(116), (strlt_MZD{3, "9R,", "", 1, ",BRC,JR,", 9}));
    EXPECT_EQ(MZDRecordByIndex(0), strlt_MZD{});
    EXPECT_EQ(MZDRecordByIndex(117), strlt_MZD{});
}

TEST(MzdDecree, BestMatchOverTextsAndClasses)
{
    struct Case {
        const char *type;
        int zone;
        int row, targetSet, share;
    };
    const Case cases[] = {
        {"1S1", 3, 19, 23, 50},  // the full text ahead of the complex "1S," (row 20)
        {"5S1", 5, 63, 55, 35},  // the zone's row ahead of the row of any zone (64)
        {"5S1", 6, 64, 55, 35},  // no row of zone 6: the row of any zone
        {"5F1e", 5, 56, 51, 40}, // "5FE," is not listed: the complex "5F,"
        {"5F1e", 0, 57, 51, 40},
        {"5S1e", 5, 56, 51, 40}, // the variant "5SE," ahead of the complex "5S,"
        {" 5s1 ", 5, 63, 55, 35},
        {"9R", 9, 116, 3, 1},    // the search reaches the last row
        {"9R", 0, 112, 1, 1},
        {"1S", 0, 20, 25, 45},   // a complex asked for itself
    };
    for (const Case &c : cases) {
        int targetSet = -7;
        const MzdMatch m = MZDShareByDecree(c.type, QString(), c.zone, targetSet);
        EXPECT_EQ(m.row, c.row) << c.type << " zone " << c.zone;
        EXPECT_EQ(targetSet, c.targetSet) << c.type;
        EXPECT_EQ(m.share, c.share) << c.type;
        EXPECT_EQ(m.species, MZDRecordByIndex(c.row).Dr);
    }
    int targetSet = 0;
    EXPECT_TRUE(MZDShareByDecree("5S1", "", 5, targetSet).species.contains(",DBZ,"));
    EXPECT_FALSE(MZDShareByDecree("5S1", "", 6, targetSet).species.contains(",DB,"));

    // An unlisted type: no list, share -1, the target set untouched.
    targetSet = 42;
    const MzdMatch none = MZDShareByDecree("9X9", "SM", 3, targetSet);
    EXPECT_EQ(none.row, 0);
    EXPECT_EQ(none.share, -1);
    EXPECT_TRUE(none.species.isEmpty());
    EXPECT_EQ(targetSet, 42);

    EXPECT_TRUE(IsMZDSpeciesByDecree("bk", "5S1", "", 5));
    EXPECT_TRUE(IsMZDSpeciesByDecree(" d b ", "5S1", "", 5));
    EXPECT_FALSE(IsMZDSpeciesByDecree("DB", "5S1", "", 6));
    EXPECT_FALSE(IsMZDSpeciesByDecree("D", "5S1", "", 5)); // whole codes only
    EXPECT_FALSE(IsMZDSpeciesByDecree("BK", "9X9", "", 5));
}

TEST(MzdDecree, MainSpeciesClassesOfAReplacementTable)
{
    BuiltInAfterwards restore;
    SetReplacementMzdDecreeRows({{1, "1a", "", 10, "bk", 0},
                                 {2, "1A,", "SM", 20, ",JD,", 0},
                                 {3, " 1 A ", "BK", 30, "lp ,", 0},
                                 {4, "1A", "SM", 40, "DG", 3}},
                                "MelDRVyhl");
    EXPECT_EQ(MzdDecreeMarker(), "MelDRVyhl");
    EXPECT_EQ(MZDRecordByIndex(1), (strlt_MZD{1, "1A,", "", 10, ",BK,", 0}));
    EXPECT_EQ(MZDRecordByIndex(3).Dr, ",LP,");
    EXPECT_EQ(MZDRecordByIndex(5), strlt_MZD{});
    struct Case {
        const char *main;
        int zone, row;
    };
    const Case cases[] = {
        {"SM", 3, 4}, // main species and zone
        {"SM", 2, 2}, // main species, any zone
        {"BK", 3, 3},
        {"", 3, 1},   // an empty main species never matches a limited row
        {"DB", 0, 1}, // rows of other main species are no candidates
    };
    for (const Case &c : cases) {
        int targetSet = 0;
        EXPECT_EQ(MZDShareByDecree("1A1", c.main, c.zone, targetSet).row, c.row) << c.main << " " << c.zone;
    }
    // The built-in rows are out of force while the replacement is.
    int targetSet = 0;
    EXPECT_EQ(MZDShareByDecree("1S1", "", 3, targetSet).row, 0);
}

class MzdReplacementOnEngines : public ::testing::TestWithParam<Engine> {};

TEST_P(MzdReplacementOnEngines, LoadingSetsTheMarker)
{
    BuiltInAfterwards restore;
    auto field = [](const char *name, sql::FieldKind kind, int size = 0) {
        return sql::FieldInfo{QString::fromLatin1(name), kind, size, false};
    };
    fixture::Table decree{QStringLiteral("plan"),
                          QStringLiteral("MelDRVyhl.DB"),
                          QStringLiteral("MelDRVyhl"),
                          {field("ID", sql::FieldKind::Integer), field("oHS", sql::FieldKind::Integer),
                           field("LT", sql::FieldKind::Text, 120), field("hdr", sql::FieldKind::Text, 20),
                           field("p", sql::FieldKind::Integer), field("Dr", sql::FieldKind::Text, 200),
                           field("LVS", sql::FieldKind::Integer)},
                          1,
                          {}};
    fixture::Table empty = decree;
    empty.paradoxFile = QStringLiteral("Prazdna.DB");
    empty.sqliteTable = QStringLiteral("Prazdna");
    decree.rows = {{1, 23, "1s1, 1s2", "", 60, "bk, jd", 0}, {2, 25, "1S", "", 45, ",LP,", 0}};
    // More rows than the decree has: only the first 116 count.
    for (int i = 3; i <= 120; ++i)
        decree.rows.append({i, 1, QStringLiteral("8X%1").arg(i), "", 1, "JR", 0});
    EngineTables tables(GetParam(), {decree, empty});

    ASSERT_TRUE(LoadReplacementMzdDecreeTable(tables.table(0)));
    EXPECT_NE(MzdDecreeMarker(), kMzdBuiltInMarker);
    int targetSet = 0;
    const MzdMatch m = MZDShareByDecree("1S1", "", 3, targetSet);
    EXPECT_EQ(m.row, 1);
    EXPECT_EQ(m.share, 60);
    EXPECT_EQ(m.species, ",BK,JD,");
    EXPECT_EQ(MZDRecordByIndex(1).LT, "1S1,1S2,");
    EXPECT_EQ(MZDRecordByIndex(116).LT, "8X116,");
    EXPECT_EQ(MZDShareByDecree("8X117", "", 0, targetSet).row, 0);

    // An empty table, or none, brings the built-in table back.
    EXPECT_FALSE(LoadReplacementMzdDecreeTable(tables.table(1)));
    EXPECT_EQ(MzdDecreeMarker(), kMzdBuiltInMarker);
    EXPECT_EQ(MZDShareByDecree("1S1", "", 3, targetSet).row, 19);
    ASSERT_TRUE(LoadReplacementMzdDecreeTable(tables.table(0)));
    EXPECT_FALSE(LoadReplacementMzdDecreeTable(nullptr));
    EXPECT_EQ(MZDShareByDecree("1S1", "", 3, targetSet).row, 19);
}

INSTANTIATE_TEST_SUITE_P(Engines, MzdReplacementOnEngines, ::testing::Values(Engine::Paradox, Engine::Sqlite),
                         [](const auto &info) { return EngineName(info.param); });
