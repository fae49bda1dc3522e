// The growth-table lookup, the PLT code of a forest type and its generalised
// form, on both engines.

#include "../../codelists/tests/CodeListTestSupport.h"
#include "forest/codelists/MujTFDQueryTTable.h"
#include "forest/mensuration/BarkAndSiteClass.h"
#include "forest/mensuration/GrowthAndForestTypes.h"
#include "platform/core/text/TextHelpers.h"

#include <gtest/gtest.h>

#include <set>

using namespace pluvo;
using namespace pluvo::forest;
using namespace pluvo::testing;

namespace {

// A growth table with the rows the lookups ask for: at each decade the
// current-increment row (VEK + 5) and the rotation rows; every value tells
// the row it comes from.
fixture::Table growthTable()
{
    auto field = [](const char *name, sql::FieldKind kind, int size = 0) {
        return sql::FieldInfo{QString::fromLatin1(name), kind, size, false};
    };
    fixture::Table t{QStringLiteral("ciselnik"),
                     QStringLiteral("RustTab.DB"),
                     QStringLiteral("RustTab"),
                     {field("DR_ZKR", sql::FieldKind::Text, 3), field("BONITA", sql::FieldKind::Integer),
                      field("VEK", sql::FieldKind::Integer), field("VEK_PRED", sql::FieldKind::Integer),
                      field("BEZNPRIR", sql::FieldKind::Integer), field("Z_HR_H", sql::FieldKind::Integer),
                      field("CELKPROD", sql::FieldKind::Integer)},
                     4,
                     {}};
    for (const char *species : {"BK", "DB", "SM"})
        for (int vek = 10; vek <= 120; vek += 10)
            for (int pred : std::set<int>{vek + 5, 100, 125, 130}) {
                const int v = fixture::GrowthRowValue(vek, pred) + (species[0] == 'D' ? 500000 : 0);
                t.rows.append({QString::fromLatin1(species), 24, vek, pred, v, v * 3, v * 7});
            }
    return t;
}

int meanOf(int value, int rotation)
{
    return int(RoundHalfEven(double(value) / rotation));
}

class GrowthOnEngines : public ::testing::TestWithParam<Engine> {};

} // namespace

TEST(GrowthTable, SpeciesKeys)
{
    const std::pair<const char *, const char *> cases[] = {{"SM", "SM"}, {"JD", "SM"}, {"BO", "BO"},
                                                           {"MD", "BO"}, {"BK", "BK"}, {"LP", "BK"},
                                                           {"DB", "DB"}, {"KOS", "XXX"}, {"QQ", "XXX"}};
    for (const auto &[code, key] : cases)
        EXPECT_EQ(GrowthTableSpeciesKey(code), key) << code;
}

TEST_P(GrowthOnEngines, KeysOfAgeAndRotation)
{
    EngineTables tables(GetParam(), {growthTable()});
    TMujTFDQueryTTable *t = tables.table(0);
    struct Case {
        const char *species;
        int age, rotation;
        int currentRow[2]; // VEK, VEK_PRED of the current increment's row
        int meanRow[2];    // and of the mean increments' row; 0: none read
        int rotationKey;
    };
    const Case cases[] = {
        {"SM", 127, 143, {120, 125}, {120, 130}, 130}, // both keys at their caps
        {"SM", 25, 100, {20, 25}, {40, 100}, 100},    // the mean increments at decade 40 at least
        {"JD", 64, 127, {60, 65}, {60, 125}, 125},    // the rotation rounded down to 5
        {"SM", 40, 3, {40, 45}, {0, 0}, 0},           // rotation 0: no mean increments
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.species).arg(c.age).arg(c.rotation).toStdString());
        const GrowthIncrements g = LookupGrowthTable(t, c.species, c.age, 24, c.rotation, false);
        EXPECT_EQ(g.current, fixture::GrowthRowValue(c.currentRow[0], c.currentRow[1]));
        const int mean = c.rotationKey ? fixture::GrowthRowValue(c.meanRow[0], c.meanRow[1]) : 0;
        EXPECT_EQ(g.stock, c.rotationKey ? meanOf(mean * 3, c.rotationKey) : 0);
        EXPECT_EQ(g.production, c.rotationKey ? meanOf(mean * 7, c.rotationKey) : 0);
    }
    // An oak reads its own rows; without bark every value is converted.
    const GrowthIncrements oak = LookupGrowthTable(t, "DBZ", 50, 24, 120, false);
    EXPECT_EQ(oak.current, 500000 + fixture::GrowthRowValue(50, 55));
    const GrowthIncrements under = LookupGrowthTable(t, "DBZ", 50, 24, 120, true);
    EXPECT_EQ(under.current, VolumeOverToUnderBark(oak.current, "DBZ"));
    EXPECT_EQ(under.stock, VolumeOverToUnderBark(oak.stock, "DBZ"));
    EXPECT_EQ(under.production, VolumeOverToUnderBark(oak.production, "DBZ"));
    // A shrub's key "XXX" lies past every row: the last row is read.
    EXPECT_EQ(LookupGrowthTable(t, "KOS", 50, 24, 100, false).current, fixture::GrowthRowValue(120, 130));
    // No table: zeros.
    EXPECT_EQ(LookupGrowthTable(nullptr, "SM", 50, 24, 100, false).current, 0);
}

// The increments found are kept for the table as it is: a row edited, the
// table reordered, or another table (perhaps in the freed one's memory) is
// searched afresh.
TEST_P(GrowthOnEngines, KeptIncrementsFollowTheTable)
{
    const int stored = fixture::GrowthRowValue(50, 55);
    {
        EngineTables tables(GetParam(), {growthTable()});
        TMujTFDQueryTTable *t = tables.table(0);
        EXPECT_EQ(LookupGrowthTable(t, "SM", 50, 24, 100, false).current, stored);
        t->DataSet().findNearest({QStringLiteral("SM"), 24, 50, 55});
        t->Edit();
        t->FieldByName("BEZNPRIR").setValue(7);
        t->Post();
        EXPECT_EQ(LookupGrowthTable(t, "SM", 50, 24, 100, false).current, 7);
        EXPECT_EQ(LookupGrowthTable(t, "SM", 50, 24, 100, true).current, VolumeOverToUnderBark(7, "SM"));
        t->DataSet().setIndexFieldNames(QStringLiteral("DR_ZKR"));
        EXPECT_EQ(LookupGrowthTable(t, "SM", 50, 24, 100, false).current, 7);
    }
    fixture::Table shifted = growthTable();
    shifted.paradoxFile = QStringLiteral("RustTab2.DB");
    shifted.sqliteTable = QStringLiteral("RustTab2");
    for (sql::Row &row : shifted.rows)
        row[4] = row[4].toInt() + 1;
    EngineTables tables(GetParam(), {shifted, growthTable()});
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(LookupGrowthTable(tables.table(0), "SM", 50, 24, 100, false).current, stored + 1);
        EXPECT_EQ(LookupGrowthTable(tables.table(1), "SM", 50, 24, 100, false).current, stored);
    }
}

TEST_P(GrowthOnEngines, PltLevelsOverTheForestTypeTable)
{
    CodeListWorld world(GetParam());
    TMujTFDQueryTTable *t = world.table(CodeList::TB_PLT_LT);
    ASSERT_NE(t, nullptr);
    struct Case {
        const char *type, *region, *subregion, *plt, *generalized;
    };
    const Case cases[] = {
        {"3K1", "16", "16a", "3Kh", "3K-"}, // level 6: type and subregion
        {"3k1 ", "16", "16A", "3Kh", "3K-"},
        {"3K1", "16", "16b", "3Ks", "3K-"},  // level 5: type and region, ahead of 3K1x
        {"3K1", "1", "1x", "3Kj", "3K-"},    // level 2: the last record whose region contains "1"
        {"3K1", "18", "18a", "3Kp", "3K-"},  // level 1: the first record of the type
        {"5S1", "40", "40b", "5Sy", "5Sy"},  // the subregion record, not in the detailed list
        {"5S1", "41", "40b", "5Sy", "5Sy"},  // the subregion wins over the region
        {"5S1", "41", "41c", "5Sz", "5Sz"},
        {"1A2", "16", "16a", "1A-", "1A-"},  // no record: the group
        {"7X", "16", "16a", "3K-", "3K-"},   // two characters, no record
        {"6K2x", "", "", "6Kd", "6K-"},      // cut to three; empty region and subregion
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.type, c.region, c.subregion).toStdString());
        EXPECT_EQ(FindPLTForForestType(c.type, c.region, c.subregion, t), c.plt);
        EXPECT_EQ(PLTForForestType(c.type, c.region, c.subregion, t), c.generalized);
    }
    EXPECT_EQ(FindPLTForForestType("", "16", "16a", t), "");
    EXPECT_EQ(FindPLTForForestType("3K1", "16", "16a", nullptr), "");
    EXPECT_EQ(PLTForForestType("3K1", "16", "16a", nullptr), "3K-");
    EXPECT_EQ(t->DataSet().recordCount(), 9); // no range left behind
}

INSTANTIATE_TEST_SUITE_P(Engines, GrowthOnEngines, ::testing::Values(Engine::Paradox, Engine::Sqlite),
                         [](const auto &info) { return EngineName(info.param); });

TEST(ForestTypes, GeneralizedPltAndDecreeTargetSet)
{
    const std::pair<const char *, const char *> cases[] = {
        {"3Kp", "3K-"}, {"2DV", "2D-"}, {"2dv", "2dv"}, {"9Zg", "9Z-"}, {"9ZG", "9ZG"},
        {"3Kpx", "3K-"}, {"3K", "3K"},   {"", ""},       {"5Sx", "5Sx"}};
    for (const auto &[in, out] : cases)
        EXPECT_EQ(GeneralizedPLT(in), out) << in;
    EXPECT_EQ(TargetSetByDecree("1S1", 3), 23);
    EXPECT_EQ(TargetSetByDecree("5S1", 5), 55);
    EXPECT_EQ(TargetSetByDecree("9X9", 0), 0);
}

// Through the code-list store on both engines over the fixture's growth
// table: every lookup of a grid of ages, site indices and rotations answers
// the same on Paradox and on SQLite.
TEST(GrowthTable, SameAnswersOnBothEngines)
{
    auto answers = [](Engine engine) {
        CodeListWorld world(engine);
        TMujTFDQueryTTable *t = world.table(CodeList::TB_RustTab);
        QList<int> out;
        for (const char *species : {"SM", "BO", "BK", "DB", "KOS"})
            for (int bonita : {18, 20, 22, 24, 28, 32})
                for (int age = 0; age <= 140; age += 7)
                    for (int rotation : {0, 90, 117, 140}) {
                        const GrowthIncrements g = LookupGrowthTable(t, species, age, bonita, rotation, false);
                        out << g.current << g.stock << g.production;
                    }
        return out;
    };
    const QList<int> paradox = answers(Engine::Paradox);
    EXPECT_EQ(paradox, answers(Engine::Sqlite));
    EXPECT_EQ(paradox[0], fixture::GrowthRowValue(10, 0)); // SM 18, age 0: the first SM row
}
