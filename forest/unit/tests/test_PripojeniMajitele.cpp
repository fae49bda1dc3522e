// The link of a unit to the owners' returns table: a cancelled choice
// leaves no link (also when one existed), a table that does not open is
// named and asked for again, and a table that opens gets its order
// "NavVlast" (kept in memory: the file is not written) and the two column
// maps of the plan's phs.ini.

#include "forest/unit/PripojeniMajitele.h"
#include "forest/unit/e_LesniCelek.h"

#include "forest/codelists/LesniStringList.h"
#include "forest/model/testing/ForestTestSupport.h"
#include "forest/unit/ForestUnitModule.h"

#include "platform/core/values/e_ListElements.h"
#include "platform/port/bde/Table.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace pluvo;

// Checks how a unit is linked to a table of returns picked in a file chooser. SetUp writes the ini
// file with the two column maps and a small table, and points the unit to their folders. The files
// queued in host.chosenFiles answer the chooser one after another, and an empty queue counts as a
// cancelled choice. VytvorPristupKMajiteli then builds the link or drops it, and the tests look at
// the link, the unit's elements and the messages.
class ReturnsTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureForestClasses();
        InitForestUnitModule();
        QDir(dir.path()).mkpath(QStringLiteral("program"));
        QDir(dir.path()).mkpath(QStringLiteral("phs"));
        QDir(dir.path()).mkpath(QStringLiteral("navraty"));
        QFile phs(dir.filePath(QStringLiteral("phs/PHS.INI")));
        ASSERT_TRUE(phs.open(QIODevice::WriteOnly));
        phs.write("[Pripojeni_Navratu]\r\nindex:1=VLAST\r\nMAJ_NAZ=NAZEV\r\n"
                  "[Pripojeni_CiselnikuMajitele]\r\nMAJ_KOD_C=VLAST\r\n");
        phs.close();
        bde::TableSchema schema;
        schema.fields.push_back({QStringLiteral("VLAST"), bde::FieldType::String, 10});
        schema.fields.push_back({QStringLiteral("NAZEV"), bde::FieldType::String, 30});
        bde::Table table;
        table.setTableName(navrat());
        table.setSchema(schema);
        table.createTable();
        table.open();
        // M3 is stored before A1 on purpose: the file order differs from the index order, so the
        // first row shows which of them is in use.
        for (const char *owner : {"M3", "A1"}) {
            table.append();
            table.setValue(QStringLiteral("VLAST"), QString::fromLatin1(owner));
            table.setValue(QStringLiteral("NAZEV"), QStringLiteral("Obec"));
            table.post();
        }
        unit.SetProgramovyAdresar(dir.filePath(QStringLiteral("program")));
        unit.FAdresarPomDat_SC = dir.filePath(QStringLiteral("phs"));
    }
    QString navrat() const { return dir.filePath(QStringLiteral("navraty/navrat.DBF")); }
    QTemporaryDir dir;
    port::ScriptedHost host;
    // Declared after dir and host, so the unit is destroyed first, while the folder with its open
    // table and the host still exist.
    TLesniCelek unit;
};

TEST_F(ReturnsTable, ChosenTableIsIndexedAndItsColumnMapsRead)
{
    host.chosenFiles.push_back(navrat());
    unit.VytvorPristupKMajiteli();
    TPripojeniMajitele *link = unit.PripojeniMajitele();
    ASSERT_NE(link, nullptr) << host.messages().join(QLatin1Char('|')).toStdString();
    ASSERT_NE(link->Navraty(), nullptr);
    EXPECT_TRUE(link->Navraty()->active());
    // The field comes from the line index:1=VLAST of the ini file.
    EXPECT_EQ(link->Navraty()->indexFieldNames(), QStringLiteral("VLAST"));
    link->Navraty()->first();
    EXPECT_EQ(link->Navraty()->value(QStringLiteral("VLAST")).toString().trimmed(), QStringLiteral("A1"))
        << "the rows in the order of the index";
    ASSERT_NE(link->PredpisPripojeniKolonekNavratu(), nullptr);
    // The index line counts as an entry of the map too, next to the one for NAZEV.
    EXPECT_EQ(link->PredpisPripojeniKolonekNavratu()->StringListElement()->GetCount(), 2);
    ASSERT_NE(link->PredpisPripojeniKolonekCiselnikuMajitele(), nullptr);
    EXPECT_EQ(link->PredpisPripojeniKolonekCiselnikuMajitele()->StringListElement()->GetString(0),
              QStringLiteral("VLAST"));
    EXPECT_EQ(unit.FindElementName(QStringLiteral("PripojeniMajitele")), link) << "one of the unit's elements";
}

TEST_F(ReturnsTable, TableThatDoesNotOpenIsNamedAndAskedAgain)
{
    // Has the same file name as the good table but lies in another folder, so the message can be
    // checked for the right one.
    QFile broken(dir.filePath(QStringLiteral("program/navrat.DBF")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("neni tabulka");
    broken.close();
    // The first answer is the broken file, the second is used when the chooser is shown again.
    // Without the second the repeated question would count as cancelled and no link would be made.
    host.chosenFiles.push_back(broken.fileName());
    host.chosenFiles.push_back(navrat());
    unit.VytvorPristupKMajiteli();
    ASSERT_NE(unit.PripojeniMajitele(), nullptr);
    ASSERT_FALSE(host.messages().isEmpty());
    EXPECT_TRUE(host.messages().first().startsWith(QStringLiteral("Nelze otevřít tabulku ")));
    EXPECT_TRUE(host.messages().first().contains(QStringLiteral("program/navrat.DBF")));
}

TEST_F(ReturnsTable, CancelLeavesNoLinkAlsoWhenOneExisted)
{
    // Nothing is queued yet, so this first choice is already a cancelled one.
    unit.VytvorPristupKMajiteli();
    EXPECT_EQ(unit.PripojeniMajitele(), nullptr);
    host.chosenFiles.push_back(navrat());
    unit.VytvorPristupKMajiteli();
    ASSERT_NE(unit.PripojeniMajitele(), nullptr);
    unit.VytvorPristupKMajiteli(); // the chooser is cancelled this time
    EXPECT_EQ(unit.PripojeniMajitele(), nullptr);
    // The link must also be gone from the unit's elements, where a lookup by name would otherwise
    // still find it.
    EXPECT_EQ(unit.FindElementName(QStringLiteral("PripojeniMajitele")), nullptr);
}

} // namespace
