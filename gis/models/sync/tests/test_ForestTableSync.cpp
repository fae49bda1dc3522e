// The forest table walk on small dBASE tables written here: free
// properties into stand groups at each level, the skipped numbers, the
// compare-only protocol with a saved model left byte for byte, and the
// runs refused before their first row.

#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "gis/models/forest/tests/ForestTestSupport.h"
#include "gis/models/sync/ForestTableSync.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/port/bde/Table.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace pluvo;

namespace {

// Gives each test a fresh model, a temporary folder and settings that address stand groups and
// write the column ZASAH into the property Zasah. A test adjusts the settings, writes its table,
// calls run() and then checks the model, the result and the collected lines.
class ForestSync : public test::GisTest {
protected:
    void SetUp() override
    {
        test::GisTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        model = std::make_unique<Tgis_ForestModel>();
        // Four groups share the stand 5,3,a,1. Numbers 99 and 101 lie on either side of the limit
        // that skipAbove applies: the first is written, the second passed over.
        for (const char *sk : {"1", "2", "99", "101"})
            model->CreateSkupina(5, 1, 3, QStringLiteral("a"), QStringLiteral("1"), QString::fromLatin1(sk));
        // The only group in district 2, so reaching it shows that the search is not confined to
        // one district.
        model->CreateSkupina(5, 2, 4, QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("1"));
        settings.oddeleni = QStringLiteral("ODD");
        settings.dilec = QStringLiteral("DIL");
        settings.porost = QStringLiteral("POR");
        settings.skupina = QStringLiteral("PSK");
        settings.values[0] = {QStringLiteral("Zasah"), QStringLiteral("ZASAH")};
        settings.protocol = true;
        settings.tableText = QStringLiteral("les.dbf");
    }

    // Rows of compartment, sub-compartment, stand, stand group and ZASAH.
    void writeTable(const std::vector<std::array<const char *, 5>> &rows)
    {
        bde::TableSchema schema;
        schema.fields = {{QStringLiteral("ODD"), bde::FieldType::Float, 4, 0, false},
                         {QStringLiteral("DIL"), bde::FieldType::String, 2, 0, false},
                         {QStringLiteral("POR"), bde::FieldType::String, 2, 0, false},
                         {QStringLiteral("PSK"), bde::FieldType::String, 4, 0, false},
                         {QStringLiteral("ZASAH"), bde::FieldType::String, 10, 0, false}};
        table = std::make_unique<bde::Table>();
        // The counter gives each table its own file, les1.dbf, then les2.dbf, so a second call in
        // one test does not reuse the first file.
        table->setTableName(dir.filePath(QStringLiteral("les%1.dbf").arg(++tables)));
        table->setSchema(schema);
        table->createTable();
        table->open();
        for (const auto &r : rows) {
            table->append();
            // Every cell is handed over as text, the number column ODD included; an empty string
            // stands for a blank cell.
            for (int i = 0; i < 5; ++i)
                table->setValue(schema.fields[i].name, QString::fromUtf8(r[size_t(i)]));
            table->post();
        }
    }

    ForestSyncResult run()
    {
        // Without this, the lines of an earlier run in the same test would mix with the new ones.
        lines.clear();
        return ForestTableSync::Run(*table, *model, settings, [this](const QString &l) { lines << l; });
    }

    // Looks a group up by its address, or gives nullptr when a level above it is not found. Each
    // lookup gets only its own number or name and relies on the unit the model currently holds
    // above it, so the calls must go from the compartment down. Callers use the result unchecked,
    // so they pass addresses that SetUp created.
    Tgis_PorostniSkupina *group(int odd, const char *dil, const char *por, const char *sk)
    {
        // A run may leave other units current; resetting the area and clearing the district makes
        // each lookup start from the same place.
        model->SetActualLHC(model->GetLHCCislo(5));
        model->SetActualLS(nullptr);
        if (!model->GetOddeleniCislo(odd) || !model->GetDilecName(QString::fromLatin1(dil)) ||
            !model->GetPorostName(QString::fromLatin1(por)))
            return nullptr;
        return model->GetSkupinaName(QString::fromLatin1(sk));
    }

    QTemporaryDir dir;
    std::unique_ptr<Tgis_ForestModel> model;
    std::unique_ptr<bde::Table> table;
    int tables = 0;
    ForestSyncSettings settings;
    QStringList lines;
};

// Of the five rows, three write their value, 101 is skipped by the limit and 7 is not in the
// model. Only 7 counts as missing.
TEST_F(ForestSync, StandGroupRowsWriteTheirValuesAndSkipNumbersAboveTheLimit)
{
    settings.skipAbove = true;
    writeTable({{"3", "a", "1", "1", "probírka"},
                {"3", "a", "1", "99", "těžba"},
                {"3", "a", "1", "101", "nic"},
                {"3", "a", "1", "7", "x"},
                {"4", "b", "2", "1", "výchova"}});
    const ForestSyncResult r = run();
    EXPECT_EQ(group(3, "a", "1", "1")->GetPropertyStringByName(QStringLiteral("Zasah")),
              QStringLiteral("probírka"));
    EXPECT_EQ(group(3, "a", "1", "99")->GetPropertyStringByName(QStringLiteral("Zasah")),
              QStringLiteral("těžba"));
    // Compartment 4 lies in another district: found through every district.
    EXPECT_EQ(group(4, "b", "2", "1")->GetPropertyStringByName(QStringLiteral("Zasah")),
              QStringLiteral("výchova"));
    EXPECT_TRUE(group(3, "a", "1", "101")->NoProperties());
    EXPECT_EQ(r.missing, 1);
    EXPECT_EQ(r.errorLabel, QStringLiteral("Nenalezeno 1 skupin"));
    // Group 2 no row named; group 101 is above the limit and not listed.
    const QStringList expected = {QStringLiteral("Synchronizace lesa s tabulkou: les.dbf"),
                                  QStringLiteral("START****"),
                                  QStringLiteral(" -KYR: 5,3,a,1,7"),
                                  QStringLiteral(" -----"),
                                  QStringLiteral(" -DB: 5,3,a,1,2"),
                                  QStringLiteral("END ****"),
                                  QStringLiteral("konec Synchronizace lesa")};
    // The whole list is compared, which fixes the order too: rows the model lacks come during the
    // walk, groups no row named come after the separator.
    EXPECT_EQ(lines, expected);
}

TEST_F(ForestSync, StandRowsGiveTheirValuesToEveryStandGroupOfTheStand)
{
    // Clearing the group column moves the address up one level, to the stand. The row's blank PSK
    // cell then does not matter, and missing units are counted and listed as stands.
    settings.skupina.clear();
    writeTable({{"3", "a", "1", "", "obnova"}, {"3", "c", "1", "", "x"}});
    const ForestSyncResult r = run();
    for (const char *sk : {"1", "2", "99", "101"})
        EXPECT_EQ(group(3, "a", "1", sk)->GetPropertyStringByName(QStringLiteral("Zasah")),
                  QStringLiteral("obnova"));
    EXPECT_EQ(r.errorLabel, QStringLiteral("Nenalezeno 1 porostů"));
    EXPECT_TRUE(lines.contains(QStringLiteral(" -KYR: 5,3,c,1")));
    EXPECT_TRUE(lines.contains(QStringLiteral(" -DB: 5,4,b,2")));
}

TEST_F(ForestSync, CompareOnlyReportsRealDifferencesAndWritesNothing)
{
    Tgis_PorostniSkupina *first = group(3, "a", "1", "1");
    first->SetProperties(new TDynamicProperties);
    // Differs from the table's "probírka" only in its capital letter, so the first row must give
    // no difference line.
    first->SetPropertyStringByName(QStringLiteral("Zasah"), QStringLiteral("Probírka"));
    writeTable({{"3", "a", "1", "1", "probírka"}, {"3", "a", "1", "2", "těžba"}});
    settings.compareOnly = true;
    const QString before = dir.filePath(QStringLiteral("pred.zuk")),
                  after = dir.filePath(QStringLiteral("po.zuk"));
    // Saving before and after and comparing the bytes catches a write anywhere in the model, not
    // just in the property the test reads.
    SaveModelFile(model.get(), before);
    run();
    SaveModelFile(model.get(), after);
    QFile a(before), b(after);
    // Both files must open: two failed reads would return equal empty arrays and the comparison
    // would pass without testing anything.
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
    EXPECT_TRUE(group(3, "a", "1", "2")->NoProperties());
    // Letter case alone is no difference.
    EXPECT_EQ(lines.filter(QStringLiteral("!CHK")),
              QStringList{QStringLiteral(" !CHK: 5,3,a,1,2  ::Zasah:: L:  D: těžba")});
}

TEST_F(ForestSync, RunsAndChecksRefusedBeforeTheFirstRow)
{
    writeTable({{"3", "a", "1", "1", "x"}});
    settings.compareOnly = true;
    settings.skupina.clear();
    // Compare-only needs the group level. The run stops before its opening line, which is why no
    // line at all is collected.
    EXPECT_EQ(run().stopMessage, QStringLiteral("Kontrola funguje jen s adresací na úrovni PSK!"));
    EXPECT_TRUE(lines.isEmpty());
    Tgis_ForestModel empty;
    // The settings still carry the refused combination from above, yet the message is about the
    // empty model, so that check comes first.
    EXPECT_EQ(ForestTableSync::Run(*table, empty, settings, {}).stopMessage,
              QStringLiteral("Model LHC žádné LHC neobsahuje!!!"));

    const QString suffix = QStringLiteral(" je povinná(jako všechno co je červeně)... znova!");
    ForestSyncSettings s = settings;
    // Check accepts compare-only without a group column; only Run refuses it.
    EXPECT_TRUE(ForestTableSync::Check(table.get(), s).ok);
    s.dilec.clear();
    EXPECT_EQ(ForestTableSync::Check(table.get(), s).message, QStringLiteral("Položka pro Dílec") + suffix);
    // Now both columns are missing and the compartment is the one reported, which fixes the order
    // of the checks.
    s.oddeleni.clear();
    EXPECT_EQ(ForestTableSync::Check(table.get(), s).message,
              QStringLiteral("Položka pro Oddělení") + suffix);
    // Starting again from the complete settings leaves LHC_KOD, a column the table does not have,
    // as the only reason to refuse.
    s = settings;
    s.lhc = QStringLiteral("LHC_KOD");
    EXPECT_EQ(ForestTableSync::Check(table.get(), s).message,
              QStringLiteral("Položka LHC_KOD v tabulce není... znova!"));
    // Letters before the number are passed over and those after it end it; a text with no digits
    // gives 0.
    EXPECT_EQ(ForestTableSync::LeadingNumber(QStringLiteral("x12b")), 12);
    EXPECT_EQ(ForestTableSync::LeadingNumber(QStringLiteral("ab")), 0);
}

// Two rows of one stand group with different values write neither and
// are named; a row repeating another cell for cell is no conflict; a blank
// value keeps the stored one (the compare lists it); a blank address cell
// leaves its row alone.
TEST_F(ForestSync, DuplicateRowsBlankValuesAndBlankAddresses)
{
    group(3, "a", "1", "99")->SetProperties(new TDynamicProperties);
    group(3, "a", "1", "99")->SetPropertyStringByName(QStringLiteral("Zasah"), QStringLiteral("stará"));
    // Rows 1 and 3 disagree about group 1, rows 2 and 4 are copies for group 2, row 5 has a blank
    // value and row 6 a blank DIL.
    writeTable({{"3", "a", "1", "1", "probírka"},
                {"3", "a", "1", "2", "výchova"},
                {"3", "a", "1", "1", "těžba"},
                {"3", "a", "1", "2", "výchova"},
                {"3", "a", "1", "99", ""},
                {"3", "", "1", "101", "y"}});
    settings.compareOnly = true;
    run();
    EXPECT_TRUE(lines.contains(QStringLiteral(" !CHK: 5,3,a,1,99  ::Zasah:: L: stará D: (prázdné) ponecháno")))
        << lines.join('\n').toStdString();
    // The second run uses the same table and model. The compare run wrote nothing, so the stored
    // "stará" is still there for the blank cell to keep.
    settings.compareOnly = false;
    const ForestSyncResult r = run();
    EXPECT_EQ(group(3, "a", "1", "1")->GetPropertyStringByName(QStringLiteral("Zasah")), QString());
    EXPECT_EQ(group(3, "a", "1", "2")->GetPropertyStringByName(QStringLiteral("Zasah")), QStringLiteral("výchova"));
    EXPECT_EQ(group(3, "a", "1", "99")->GetPropertyStringByName(QStringLiteral("Zasah")), QStringLiteral("stará"));
    EXPECT_EQ(group(3, "a", "1", "101")->GetPropertyStringByName(QStringLiteral("Zasah")), QString());
    // Rows 1, 3 and 6. The copies in rows 2 and 4 are not counted, nor is row 5, whose address is
    // complete.
    EXPECT_EQ(r.rowsLeftAlone, 3);
    const QStringList expected = {QStringLiteral(" Dvakrát v DB: 5,3,a,1,1 (řádek 1 a řádek 3) - nezapsáno"),
                                  QStringLiteral(" Prázdná adresa: řádek 6 DIL - řádek vynechán")};
    // Skips the title and START lines. The conflict is reported at row 1, ahead of row 6, and the
    // rows between them add no line.
    EXPECT_EQ(lines.mid(2, 2), expected) << lines.join('\n').toStdString();
    // Stand group 1 was named by the table: it is not listed as missing.
    EXPECT_FALSE(lines.contains(QStringLiteral(" -DB: 5,3,a,1,1"))) << lines.join('\n').toStdString();
}

} // namespace
