// National-park composition rules: loading from the plan's table on either
// engine, the choice of a rule and the presence of main species.

#include "PlanTestSupport.h"

#include "../../codelists/tests/CodeListFixture.h"
#include "forest/codelists/MujTFDQueryTTable.h"
#include "platform/port/sql/SqliteConnection.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace pluvo;

namespace {

// Describes one table that both engines write: ID, TVL and 28 numbered text columns (10 + 3 + 4 +
// 4 + 7). Row values are positional, so the order of the column groups has to match the order in
// which a row is filled further down; a swap in one place would put values under the wrong names.
fixture::Table rulesTable()
{
    QList<sql::FieldInfo> fields{{"ID", sql::FieldKind::Integer, 0, false}, {"TVL", sql::FieldKind::Integer, 0, false}};
    auto texts = [&fields](const char *prefix, int count) {
        for (int i = 1; i <= count; ++i)
            fields.append({QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i), sql::FieldKind::Text, 10, false});
    };
    texts("SLT_LT", 10);
    texts("MNG", 3);
    texts("HL_DR", 4);
    texts("ZAST_DR", 4);
    texts("V_DR", 7);
    fixture::Table t{QStringLiteral("plan"), QStringLiteral("ZiduvRSH.DB"), QStringLiteral("ZiduvRSH"), fields, 1, {}};
    auto row = [](int id, int tvl, QStringList types, QStringList codes, QStringList main, QStringList shares,
                  QStringList admixed) {
        sql::Row r{id, tvl};
        auto put = [&r](QStringList values, int count) {
            // Short lists are padded with empty text so that the next group starts at its own
            // column: two forest types still take up ten cells. Values beyond the count are
            // dropped.
            for (int i = 0; i < count; ++i)
                r.append(i < values.size() ? QVariant(values[i]) : QVariant(QString()));
        };
        put(types, 10);
        put(codes, 3);
        put(main, 4);
        put(shares, 4);
        put(admixed, 7);
        return r;
    };
    // The odd texts "5S1x" and "x2y0" give the loader something to clean up. The gap in "BK", "",
    // "JD" keeps JD and its share both at index 2, as species and shares are paired by position.
    t.rows = {row(1, 5, {"5S1x", "6K"}, {}, {"BK", "", "JD"}, {"40", "", "x2y0"}, {"JV", "", "KL"}),
              row(2, 5, {"5S"}, {"", "3"}, {"", "SM"}, {"", "30"}, {"BK"}),
              row(3, 5, {"5"}, {}, {"DB"}, {"50"}, {}),
              row(4, 7, {"5S2"}, {}, {"BO"}, {"60"}, {})};
    return t;
}

enum class Engine { Paradox, Sqlite };

// The table written for one engine and opened as the plan's loaders open it.
struct RulesOnEngine {
    // Members are destroyed in reverse order: the table goes before the connection, and the
    // directory is removed last, when nothing in this struct holds its files any more. Keep it
    // first.
    QTemporaryDir dir;
    std::shared_ptr<sql::SqliteConnection> connection;
    std::unique_ptr<TMujTFDQueryTTable> table;
    explicit RulesOnEngine(Engine engine)
    {
        const fixture::Table t = rulesTable();
        if (engine == Engine::Paradox) {
            fixture::WriteParadoxTable(dir.path(), t);
            table.reset(TMujTFDQueryTTable::CreateParadoxTable(dir.path() + "/plan", t.paradoxFile));
        } else {
            connection = std::make_shared<sql::SqliteConnection>(dir.path() + "/plan.s3db",
                                                                 sql::SqliteConnection::Mode::Create);
            fixture::WriteSqliteTable(*connection, t);
            table.reset(TMujTFDQueryTTable::CreateSqliteQuery(connection, "Select * from " + t.sqliteTable));
        }
    }
};

class NationalParkOnEngines : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override { pluvo::test::EnsurePlanClasses(); }
};

} // namespace

TEST_P(NationalParkOnEngines, LoadedRulesAndTheirChoice)
{
    RulesOnEngine source(GetParam());
    TZiduvRSHMN rules;
    rules.Nactise(source.table.get());
    ASSERT_EQ(rules.GetCount(), 4);
    EXPECT_FALSE(source.table->Active());
    auto *first = ElementAs<TZiduvRSH>(rules.Get(0));
    EXPECT_EQ(first->SLT_LT[0], "5S1"); // cut to three characters
    EXPECT_EQ(first->ZAST_DR[2], 20);   // the digits of the text
    EXPECT_EQ(ElementAs<TZiduvRSH>(rules.Get(1))->MNG[1], 3);

    struct Case {
        int tvl;
        const char *type;
        int code;
        int rule; // index, -1 for none
    };
    // With TVL 7 the type 5S1 finds the rule that lists 5S2, so the third character does not
    // decide that match. The rule listing just "5" does not fit 5S1, or it would win the third
    // case as the later one. Rule 0 has no codes and so accepts 4 as well as 9.
    const Case cases[] = {
        {5, "5S1", 3, 1}, // rules 0 and 1 fit: the later one
        {5, "5S", 3, 1},
        {5, "5S1", 4, 0}, // rule 1 admits code 3 only
        {5, "5", 4, 2},   // one character: a field of that one character
        {5, "6K2", 9, 0},
        {7, "5S1", 1, 3},
        {6, "5S1", 1, -1},
    };
    for (const Case &c : cases) {
        TZiduvRSH *r = rules.NajdiVhodnyRadek(c.tvl, c.type, c.code);
        // Pointers are compared, so the search has to hand back the list's own row and not a copy.
        EXPECT_EQ(r, c.rule < 0 ? nullptr : rules.Get(c.rule)) << c.tvl << " " << c.type << " " << c.code;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, NationalParkOnEngines, ::testing::Values(Engine::Paradox, Engine::Sqlite),
                         [](const auto &info) { return info.param == Engine::Paradox ? "Paradox" : "Sqlite"; });

TEST(NationalParkRules, PresenceOfMainSpecies)
{
    pluvo::test::EnsurePlanClasses();
    TZiduvRSH rule;
    rule.HL_DR = {"", "BK", "JD", ""};
    rule.ZAST_DR = {10, 40, 0, 0};
    rule.V_DR = {"KL", "", "", "", "", "", ""};
    rule.ZaradDoHL_DR(" B K", 30); // 0.75
    EXPECT_TRUE(rule.Pritomna75[1]);
    EXPECT_TRUE(rule.Pritomna50[1]);
    // JD stays named as a main species, so its missing flag fails the test for all species until
    // the field is emptied below.
    rule.ZaradDoHL_DR("JD", 100); // a target share of 0 never counts
    EXPECT_FALSE(rule.Pritomna50[2]);
    EXPECT_FALSE(rule.VsechnyHlDrBylyPritomny50());
    rule.HL_DR[2].clear();
    EXPECT_TRUE(rule.VsechnyHlDrBylyPritomny75()); // BK alone decides
    // The flags last from call to call. Without this reset the 75 % flag set by the first call
    // would still stand when 20 of 40 is tested.
    rule.VynulujJePritomnaVeSK();
    rule.ZaradDoHL_DR("BK", 20); // 0.5: the 50 % flag only
    EXPECT_FALSE(rule.Pritomna75[1]);
    EXPECT_TRUE(rule.Pritomna50[1]);
    EXPECT_TRUE(rule.JeV_DR("K L"));
    EXPECT_TRUE(rule.JeV_DR("")); // an empty code matches an empty field
    EXPECT_FALSE(rule.JeV_DR("SM"));
    EXPECT_EQ(rule.ZASTdleHl_DR("BK"), 40);
    EXPECT_EQ(rule.ZASTdleHl_DR("SM"), 0);
    // The 10 in the first share field has no species beside it and is left out: 40, not 50.
    EXPECT_EQ(rule.SumZASTHl_DR(), 40);
    TZiduvRSH none;
    EXPECT_TRUE(none.VsechnyHlDrBylyPritomny75());
}
