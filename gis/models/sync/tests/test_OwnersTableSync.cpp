// The owners table walk on small dBASE tables written here: values into
// found and created owners, missing numbers listed once, owners no row
// named, and the check of the number column.

#include "gis/models/parcels/e_Owners.h"
#include "gis/models/parcels/tests/ParcelsTestSupport.h"
#include "gis/models/sync/OwnersTableSync.h"
#include "platform/port/bde/Table.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

using namespace pluvo;

namespace {

// Each test gets its own fixture object from gtest, so a change to the owners or settings does not
// reach the next test. SetUp leaves owners 1 and 2 in the collection and an open table of four
// rows. A test adjusts the settings, calls run(), then reads the owners, the result counts and the
// collected protocol lines.
class OwnersSync : public test::ParcelTest {
protected:
    void SetUp() override
    {
        test::ParcelTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on without a
        // directory to write its tables in.
        ASSERT_TRUE(dir.isValid());
        // The surnames become Starý1 and Starý2, which no table row uses, so an owner the run left
        // alone can be told from one it wrote.
        for (const char *n : {"1", "2"}) {
            Tgis_Majitel *m = owners.CreateMajitelCislo(QString::fromLatin1(n));
            m->SetPrijmeni(QStringLiteral("Starý") + QString::fromLatin1(n));
        }
        // Owner 1 exists and its row says kind 3; 7 and 8 do not exist, and 7 comes twice with
        // equal cells; owner 2 exists but stands in no row.
        writeOwners(table, QStringLiteral("majitele.dbf"), bde::FieldType::Float,
                    {{"1", "3", "Novák", "Lhota 5"},
                     {"7", "2", "Dvořák", "Ves 1"},
                     {"7", "2", "Dvořák", "Ves 1"},
                     {"8", "1", "Čech", ""}});
        settings.cislo = QStringLiteral("VLASTNIK");
        settings.majDruh = QStringLiteral("MAJ_DRUH");
        settings.prijmeni = QStringLiteral("PRIJMENI");
        settings.adresa = QStringLiteral("ADRESA");
        settings.protocol = true;
        // This text appears in the first protocol line; the table that is walked is the one passed
        // to Run.
        settings.tableText = QStringLiteral("majitele.dbf");
    }

    // A table of owner number, kind, surname and address; an empty text
    // leaves the cell blank.
    void writeOwners(bde::Table &t, const QString &file, bde::FieldType kind,
                     const std::vector<std::array<const char *, 4>> &rows)
    {
        // The caller picks the type of the kind column: a String column can hold a text such as
        // "x", which gives a row an unreadable kind.
        bde::TableSchema schema;
        schema.fields = {{QStringLiteral("VLASTNIK"), bde::FieldType::String, 8, 0, false},
                         {QStringLiteral("MAJ_DRUH"), kind, 3, 0, false},
                         {QStringLiteral("PRIJMENI"), bde::FieldType::String, 30, 0, false},
                         {QStringLiteral("ADRESA"), bde::FieldType::String, 40, 0, false}};
        // Name and schema come before createTable, which makes the file from them. The table is
        // left open after the last post, as Check expects it.
        t.setTableName(dir.filePath(file));
        t.setSchema(schema);
        t.createTable();
        t.open();
        for (const auto &r : rows) {
            t.append();
            // Cells and fields are paired by position, four of each. Looking at the first
            // character skips "", while a cell of two spaces is still written.
            for (size_t i = 0; i < r.size(); ++i)
                if (*r[i])
                    t.setValue(schema.fields[i].name, QString::fromUtf8(r[i]));
            t.post();
        }
    }

    OwnersSyncResult run()
    {
        // Cleared first, so that the lines compared afterwards come from one run.
        lines.clear();
        return OwnersTableSync::Run(table, owners, settings, [this](const QString &l) { lines << l; });
    }

    // Members are destroyed in reverse order, so the table object is gone before the directory and
    // its files are removed.
    QTemporaryDir dir;
    Tgis_Majitele owners;
    bde::Table table;
    OwnersSyncSettings settings;
    QStringList lines;
};

TEST_F(OwnersSync, WithoutCreationFoundOwnersTakeTheRowAndMissingNumbersAreListedOnce)
{
    settings.fixMaj = false;
    const OwnersSyncResult r = run();
    Tgis_Majitel *one = owners.GetMajitelCislo(QStringLiteral("1"));
    EXPECT_EQ(one->Prijmeni(), QStringLiteral("Novák"));
    EXPECT_EQ(one->Adresa(), QStringLiteral("Lhota 5"));
    // Without fixed values the kind comes from the number, not the row.
    EXPECT_FALSE(one->FixMaj());
    // The row of owner 1 says 3, so the 1 here shows that the cell was not used.
    EXPECT_EQ(one->MAJ_DRUH(), 1);
    EXPECT_EQ(owners.GetMajitelCislo(QStringLiteral("7")), nullptr);
    // Three rows name a number without an owner: 7, 7 and 8. Numbers are counted, not rows, which
    // gives 2.
    EXPECT_EQ(r.missing, 2);
    EXPECT_EQ(r.errorLabel, QStringLiteral("Nenalezeno 2 Majitelů, 0 vytvořeno"));
    Tgis_Majitel *two = owners.GetMajitelCislo(QStringLiteral("2"));
    // The order is fixed: owners that no row named come before the numbers that have no owner.
    // Lower-case "chybí v DB" stands for the first kind, "Chybí v KYRu" for the second.
    const QStringList expected = {QStringLiteral("Synchronizace Majitelů s tabulkou: majitele.dbf"),
                                  QStringLiteral("START****"),
                                  QStringLiteral(" chybí v DB: ") + two->GetName() + QStringLiteral(" (2)"),
                                  QStringLiteral(" Chybí v KYRu: 7"),
                                  QStringLiteral(" Chybí v KYRu: 8"),
                                  QStringLiteral("    ****"),
                                  QStringLiteral("END ****"),
                                  QStringLiteral("konec Synchronizace Majitelů")};
    EXPECT_EQ(lines, expected);
}

TEST_F(OwnersSync, CreatedOwnersTakeTheRowLikeFoundOnes)
{
    settings.createMissing = true;
    const OwnersSyncResult r = run();
    Tgis_Majitel *seven = owners.GetMajitelCislo(QStringLiteral("7"));
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->Prijmeni(), QStringLiteral("Dvořák"));
    EXPECT_EQ(seven->MAJ_DRUH(), 2);
    // fixMaj is left at its default here, and the owner then carries the fixed flag together with
    // the row's kind 2.
    EXPECT_TRUE(seven->FixMaj());
    EXPECT_EQ(owners.GetMajitelCislo(QStringLiteral("8"))->Prijmeni(), QStringLiteral("Čech"));
    // The first row of 7 and the row of 8 each make an owner; the second row of 7 adds none.
    EXPECT_EQ(r.created, 2);
    EXPECT_EQ(r.errorLabel, QStringLiteral("Nenalezeno 0 Majitelů, 2 vytvořeno"));
    EXPECT_TRUE(
        lines.contains(QStringLiteral(" Vytvořen nový: ") + seven->GetName() + QStringLiteral(" (7)")));
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("Chybí v KYRu")));
}

TEST_F(OwnersSync, CheckWantsAnOpenTableAndANumberColumnItHas)
{
    EXPECT_TRUE(OwnersTableSync::Check(&table, settings).ok);
    // The changes go into a copy, so the last check below still has complete settings and can fail
    // on the closed table alone.
    OwnersSyncSettings s = settings;
    s.cislo.clear();
    EXPECT_EQ(OwnersTableSync::Check(&table, s).message,
              QStringLiteral("Položka pro č.Vlastníka je povinná(jako všechno co je červeně)... znova!"));
    s.cislo = QStringLiteral("CISLO");
    EXPECT_EQ(OwnersTableSync::Check(&table, s).message,
              QStringLiteral("Položka CISLO v tabulce není... znova!"));
    // Closed last, because the column checks above need an open table.
    table.close();
    EXPECT_EQ(OwnersTableSync::Check(&table, settings).message,
              QStringLiteral("DB Tabulka není nastavena nebo nejde otevřít ... Další pokus !"));
}

// Rows of a second table: a blank number makes no owner (with creation
// on) and is listed; blank cells keep what the owner holds; a kind that is
// no number is listed; two rows of one number with different values write
// neither.
TEST_F(OwnersSync, BlankNumbersMakeNoOwnerAndBlankCellsKeepValues)
{
    // The row of owner 1 has a blank kind and address, so these two values must survive while the
    // surname changes to Nová.
    owners.GetMajitelCislo(QStringLiteral("1"))->SetAdresa(QStringLiteral("Lhota 1"));
    owners.GetMajitelCislo(QStringLiteral("1"))->SetMAJ_DRUH(4);
    bde::Table second;
    writeOwners(second, QStringLiteral("druha.dbf"), bde::FieldType::String,
                {{"", "1", "Bez čísla", "Nikde"},
                 {"  ", "2", "Také bez", ""},
                 {"1", "", "Nová", ""},
                 {"2", "x", "", ""},
                 {"9", "1", "Prvý", ""},
                 {"9", "1", "Druhý", ""}});
    settings.createMissing = true;
    // run() walks the fixture's own table, so this test calls Run itself for the second one.
    lines.clear();
    const OwnersSyncResult r =
        OwnersTableSync::Run(second, owners, settings, [this](const QString &l) { lines << l; });
    EXPECT_EQ(owners.GetMajitelCislo(QString()), nullptr);
    EXPECT_EQ(owners.GetMajitelCislo(QStringLiteral("9")), nullptr);
    // Creation is on, yet nothing is made: two rows have no number, and the two rows of 9
    // contradict each other.
    EXPECT_EQ(r.created, 0);
    // Rows 1 and 2 (no number) and rows 5 and 6 (conflict) make 4. Row 4 is not counted: its kind
    // is unreadable, but the row itself is not refused.
    EXPECT_EQ(r.rowsLeftAlone, 4);
    Tgis_Majitel *one = owners.GetMajitelCislo(QStringLiteral("1"));
    EXPECT_EQ(one->Prijmeni(), QStringLiteral("Nová"));
    EXPECT_EQ(one->Adresa(), QStringLiteral("Lhota 1"));
    EXPECT_EQ(one->MAJ_DRUH(), 4);
    EXPECT_EQ(owners.GetMajitelCislo(QStringLiteral("2"))->Prijmeni(), QStringLiteral("Starý2"));
    const QStringList expected = {QStringLiteral(" Prázdná adresa: řádek 1 VLASTNIK - řádek vynechán"),
                                  QStringLiteral(" Prázdná adresa: řádek 2 VLASTNIK - řádek vynechán"),
                                  QStringLiteral(" Nečitelná hodnota: řádek 4 MAJ_DRUH \"x\" - nezapsáno"),
                                  QStringLiteral(" Dvakrát v DB: 9 (řádek 5 a řádek 6) - nezapsáno")};
    EXPECT_EQ(lines.mid(2, 4), expected) << lines.join('\n').toStdString();
}

} // namespace

namespace {

// One disagreeing row refuses every row of its number, copies of the
// first row too, wherever it stands; rows that only repeat one another
// write.
TEST_F(OwnersSync, RowsOfOneNumberWriteNothingWhenAnyOfThemDisagrees)
{
    // A and B stand for differing rows of owner 1. The row numbers in a line count all table rows,
    // so with owner 2 in between the refused ones are 1, 3 and 4.
    const struct {
        const char *what;
        std::vector<std::array<const char *, 4>> rows;
        const char *surname; // owner 1's surname after the run
        QStringList lines;   // the lines between START and the closing report
        int leftAlone;
    } cases[] = {
        {"A, A, B",
         {{"1", "1", "Novák", ""}, {"1", "1", "Novák", ""}, {"1", "1", "Svoboda", ""}},
         "Starý1",
         {QStringLiteral(" Vícekrát v DB: 1 (řádky 1, 2 a 3) - nezapsáno")},
         3},
        {"A, B, A",
         {{"1", "1", "Novák", ""}, {"1", "1", "Svoboda", ""}, {"1", "1", "Novák", ""}},
         "Starý1",
         {QStringLiteral(" Vícekrát v DB: 1 (řádky 1, 2 a 3) - nezapsáno")},
         3},
        {"A, B, B, with another number between",
         {{"1", "1", "Novák", ""}, {"2", "2", "Dvořák", ""}, {"1", "1", "Svoboda", ""}, {"1", "1", "Svoboda", ""}},
         "Starý1",
         {QStringLiteral(" Vícekrát v DB: 1 (řádky 1, 3 a 4) - nezapsáno")},
         3},
        {"A, B", {{"1", "1", "Novák", ""}, {"1", "1", "Svoboda", ""}}, "Starý1",
         {QStringLiteral(" Dvakrát v DB: 1 (řádek 1 a řádek 2) - nezapsáno")}, 2},
        {"A, A", {{"1", "1", "Novák", ""}, {"1", "1", "Novák", ""}}, "Novák", {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The owners live on from case to case, so the surname is put back before each run.
        owners.GetMajitelCislo(QStringLiteral("1"))->SetPrijmeni(QStringLiteral("Starý1"));
        bde::Table t;
        writeOwners(t, QStringLiteral("opakovane.dbf"), bde::FieldType::Float, c.rows);
        lines.clear();
        const OwnersSyncResult r = OwnersTableSync::Run(t, owners, settings, [this](const QString &l) { lines << l; });
        EXPECT_EQ(owners.GetMajitelCislo(QStringLiteral("1"))->Prijmeni(), QString::fromUtf8(c.surname));
        // Copies of the first row count as well: A, A, B leaves three rows alone, not two.
        EXPECT_EQ(r.rowsLeftAlone, c.leftAlone);
        // The lines on rows come before the owners no row named.
        QStringList rowLines;
        // What remains after the two opening lines, the unnamed owners and the closing lines are
        // dropped is the protocol on rows.
        for (const QString &l : lines.mid(2))
            if (!l.startsWith(QStringLiteral(" chybí v DB")) && !l.startsWith(QStringLiteral("    ****")) &&
                !l.startsWith(QStringLiteral("END")) && !l.startsWith(QStringLiteral("konec")))
                rowLines << l;
        EXPECT_EQ(rowLines, c.lines) << lines.join('\n').toStdString();
        // The next case writes a file of the same name, so this one is closed and removed first.
        t.close();
        QFile::remove(dir.filePath(QStringLiteral("opakovane.dbf")));
    }
}

// The cadastral import makes one owner record per title deed: a person on
// two deeds has two records of one number. A row reaches both, and
// neither is listed as missing in the table.
TEST_F(OwnersSync, EveryRecordOfANumberTakesTheRow)
{
    Tgis_Majitel *onFirstDeed = owners.CreateMajitelCislo(QStringLiteral("7"));
    // The second record is built by hand and added under a number already in use; its old address
    // shows later whether the row reached it.
    auto *onSecondDeed = new Tgis_Majitel;
    onSecondDeed->SetCislo(QStringLiteral("7"));
    onSecondDeed->SetAdresa(QStringLiteral("Stará 2"));
    owners.AddElement(onSecondDeed);
    // Without two records under the number the loop below would prove nothing about reaching both.
    ASSERT_EQ(owners.GetMajiteleCislo(QStringLiteral("7")).size(), 2u);
    bde::Table t;
    // The rows of 1 and 2 hold nothing but the number. They name SetUp's owners, which would
    // otherwise be listed as "chybí v DB" and break the last check.
    writeOwners(t, QStringLiteral("dva_listy.dbf"), bde::FieldType::Float,
                {{"7", "2", "Dvořák", "Nová 9"}, {"1", "", "", ""}, {"2", "", "", ""}});
    const OwnersSyncResult r = OwnersTableSync::Run(t, owners, settings, [this](const QString &l) { lines << l; });
    for (Tgis_Majitel *record : {onFirstDeed, onSecondDeed}) {
        EXPECT_EQ(record->Prijmeni(), QStringLiteral("Dvořák"));
        EXPECT_EQ(record->Adresa(), QStringLiteral("Nová 9"));
        EXPECT_EQ(record->MAJ_DRUH(), 2);
    }
    EXPECT_EQ(r.missing, 0);
    EXPECT_EQ(r.created, 0);
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("chybí v DB"))) << lines.join('\n').toStdString();
}

} // namespace
