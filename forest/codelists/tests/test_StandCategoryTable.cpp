// The stand-category table with its fallback to larger units, and the
// cadastral number lookups, on both engines: each case answers the same on a
// Paradox table and on the SQLite table of the same rows.

#include "CodeListTestSupport.h"
#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/StandCategoryTable.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::testing;

namespace {

sql::FieldInfo textField(const char *name, int size)
{
    return sql::FieldInfo{QString::fromUtf8(name), sql::FieldKind::Text, size, false};
}
sql::FieldInfo intField(const char *name)
{
    return sql::FieldInfo{QString::fromUtf8(name), sql::FieldKind::Integer, 0, false};
}

// Categories, notes and statuses; a second table without notes and without a
// row for the unit.
QList<fixture::Table> categoryTables()
{
    fixture::Table full{QStringLiteral("zdroj"),
                        QStringLiteral("KATEGPOR.DB"),
                        QStringLiteral("kategpor"),
                        {textField("ODD", 3), textField("DIL", 2), textField("POR", 1), intField("ID"),
                         textField("Kategorie", 10), textField("Poznamka", 60), textField("Org_Uroven2", 10)},
                        4,
                        {}};
    full.rows = {
        {"0", "", "", 1, "31", QString::fromUtf8("celý LHC"), "56"},
        {"1", "", "", 1, "21", "odd 1", "0"},
        {"1", "A", "", 1, "32 ", QString::fromUtf8("dílec 1A;"), ""},
        {"1", "A", "1", 1, " 1 0", QString::fromUtf8("první"), "15"},
        {"1", "A", "1", 2, "10", QString::fromUtf8("druhá;"), "55 "},
        {"1", "A", "1", 3, "0", "", "15"},
        {"1", "a", "2", 1, "41", "malé a", ""},
        // Beyond "Z": the compartment probe does not see this row.
        {"4", QString::fromUtf8("ž"), "1", 1, "45", QString::fromUtf8("porost 4ž1"), ""},
    };
    fixture::Table bare{QStringLiteral("zdroj"),
                        QStringLiteral("KATEG2.DB"),
                        QStringLiteral("kateg2"),
                        {textField("ODD", 3), textField("DIL", 2), textField("POR", 1), intField("ID"),
                         textField("Kategorie", 10), textField("Org_Uroven2", 10)},
                        4,
                        {{"1", "A", "1", 1, "21", ""}}};
    return {full, bare};
}

class OnEngines : public ::testing::TestWithParam<Engine> {};

} // namespace

TEST_P(OnEngines, StandCategoriesWithFallback)
{
    EngineTables tables(GetParam(), categoryTables());
    TMujTFDQueryTTable *full = tables.table(0);
    TMujTFDQueryTTable *bare = tables.table(1);
    struct Case {
        const char *odd, *dil, *por;
        TMujTFDQueryTTable *table;
        const char *categories, *notes, *statuses;
    };
    const Case cases[] = {
        // The stand's own rows: one category, blanks removed, "0" dropped.
        {"1", "A", "1", full, "10", "první;druhá;", "15/55"},
        // No own rows: the sub-compartment's row, not the compartment's.
        {"1", "A", "2", full, "32", "dílec 1A;", ""},
        // No sub-compartment rows: the compartment's.
        {"1", "B", "1", full, "21", "odd 1;", ""},
        // Lower-case designations are designations of their own.
        {"1", "a", "2", full, "41", "malé a;", ""},
        // A compartment without rows: the unit's row.
        {"3", "A", "1", full, "31", "celý LHC;", "56"},
        // "ž" orders after "Z": outside the compartment probe, so the unit's
        // row answers although the stand has a row of its own.
        {"4", "ž", "1", full, "31", "celý LHC;", "56"},
        // Nothing applies: the defaults; a table without notes gives none.
        {"5", "A", "1", bare, "10", "", ""},
        {"1", "A", "1", bare, "21", "", ""},
        {"1", "A", "1", nullptr, "10", "", ""},
    };
    for (const Case &c : cases) {
        const QString odd = QString::fromUtf8(c.odd), dil = QString::fromUtf8(c.dil), por = QString::fromUtf8(c.por);
        SCOPED_TRACE(QStringLiteral("%1%2%3").arg(odd, dil, por).toStdString());
        EXPECT_EQ(StandCategoriesFromTable(odd, dil, por, c.table), QString::fromUtf8(c.categories));
        EXPECT_EQ(StandNotesFromTable(odd, dil, por, c.table), QString::fromUtf8(c.notes));
        EXPECT_EQ(StandSpecialStatusesFromTable(odd, dil, por, c.table), QString::fromUtf8(c.statuses));
    }
    // The table is whole again for its other readers.
    EXPECT_EQ(full->DataSet().recordCount(), 8);
}

TEST_P(OnEngines, CadastralNumbersByNearestKey)
{
    fixture::Table conversion{QStringLiteral("zdroj"),
                              QStringLiteral("KATUZ.DB"),
                              QStringLiteral("katuz"),
                              {intField("KATUZ"), intField("IDENTCIS")},
                              1,
                              {{611000, 13}, {600016, 11}, {602060, 12}}};
    fixture::Table renumbered{QStringLiteral("zdroj"),
                              QStringLiteral("N_KATUZ.DB"),
                              QStringLiteral("n_katuz"),
                              {intField("N_KATUZ"), intField("KATUZ")},
                              1,
                              {{700001, 600016}, {700005, 602060}}};
    fixture::Table municipalities{QStringLiteral("zdroj"),
                                  QStringLiteral("Obce.DB"),
                                  QStringLiteral("obce"),
                                  {intField("KODOB"), intField("CISORP")},
                                  1,
                                  {{534005, 2105}, {535826, 3101}}};
    EngineTables tables(GetParam(), {conversion, renumbered, municipalities});
    TMujTFDQueryTTable *obce = tables.table(2);
    obce->Open();
    obce->Next(); // the caller positions the municipality

    CadastreConversion c = CadastreByKatuz(602060, tables.table(0), obce);
    EXPECT_TRUE(c.found);
    EXPECT_EQ(c.identcis, 12);
    EXPECT_EQ(c.orp, 203101);
    // A missing code: the row after the nearest key.
    c = CadastreByKatuz(602000, tables.table(0), nullptr);
    EXPECT_FALSE(c.found);
    EXPECT_EQ(c.identcis, 12);
    EXPECT_EQ(c.orp, 0);
    EXPECT_EQ(CadastreByKatuz(600016, tables.table(0), nullptr).identcis, 11);
    EXPECT_FALSE(CadastreByKatuz(1, nullptr, nullptr).found);

    EXPECT_EQ(KatuzByNewNumber(700005, tables.table(1)), 602060);
    EXPECT_EQ(KatuzByNewNumber(700003, tables.table(1)), -1);
    EXPECT_EQ(KatuzByNewNumber(900000, tables.table(1)), -1); // past the last row
    EXPECT_EQ(KatuzByNewNumber(700001, nullptr), -1);
}

INSTANTIATE_TEST_SUITE_P(Engines, OnEngines, ::testing::Values(Engine::Paradox, Engine::Sqlite),
                         [](const auto &info) { return EngineName(info.param); });

// Through the code-list store over the fixture's own stand-category table:
// both engines answer every stand alike, collation-sensitive designations
// included.
TEST(StandCategoryTable, SameAnswersOnBothEngines)
{
    const QStringList stands = {"1A1", "1a2", "1A5", "1Č1", "1C1", "1Ch1", "1H1", "1ž1", "1Z1", "2B1", "2C1", "7A1"};
    auto answers = [&](Engine engine) {
        CodeListWorld world(engine);
        TMujTFDQueryTTable *t = world.table(CodeList::TB_PorKtg1);
        QStringList out;
        for (const QString &s : stands) {
            const QString odd = s.left(1), dil = s.mid(1, s.size() - 2), por = s.right(1);
            out.append(StandCategoriesFromTable(odd, dil, por, t) + QLatin1Char('|') +
                       StandNotesFromTable(odd, dil, por, t));
        }
        return out;
    };
    const QStringList paradox = answers(Engine::Paradox);
    EXPECT_EQ(paradox, answers(Engine::Sqlite));
    EXPECT_EQ(paradox[0], "10|porost 1A1;");
    EXPECT_EQ(paradox[2], "32|porost 1A;"); // the sub-compartment row
    EXPECT_EQ(paradox[4], "21|porost 1;");  // the compartment row
    EXPECT_EQ(paradox[7], "32|porost 1ž1;");
    EXPECT_EQ(paradox[11], "10|porost 0;"); // the unit row
}
