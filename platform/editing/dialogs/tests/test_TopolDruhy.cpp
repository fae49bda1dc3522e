// The kinds catalogue: loading "znacky.dbf" into the point, line and area
// collections, the finders, and a table that fails while it is read.

#include "platform/editing/dialogs/tests/DialogsTestSupport.h"
#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"

#include <QDir>
#include <QFile>

namespace pluvo::test {
namespace {

using TopolDruhyTest = DialogsWorldTest;

QStringList kindTexts(const TTopolDruhCollection *collection)
{
    QStringList texts;
    for (TTopolDruh *kind : collection->Kinds())
        texts << kind->ListText();
    return texts;
}

TEST_F(TopolDruhyTest, KindsLandInTheirCollectionsInTableOrder)
{
    TTopolDruhy *catalogue = loadCatalogue();
    EXPECT_TRUE(host.calls.empty()) << host.messages().join("\n").toStdString();
    EXPECT_EQ(kindTexts(catalogue->L()), QStringList({"Cesta[12]", "Cesta bis[12]", "Potok[14]"}));
    EXPECT_EQ(kindTexts(catalogue->B()), QStringList({"Bod[30]", "Strom[31]"}));
    EXPECT_EQ(kindTexts(catalogue->P()), QStringList({"Porost[50]"}));
    // Letters other than B, L and P, and none, stay with the catalogue.
    EXPECT_EQ(kindTexts(catalogue), QStringList({"Jiný[60]", "Bez typu[61]"}));
    TTopolDruh *potok = catalogue->L()->Kinds().at(2);
    EXPECT_EQ(potok->Barva(), 1);
    EXPECT_EQ(potok->Znacka(), 140);
    EXPECT_EQ(potok->Trida(), "voda");
    EXPECT_EQ(potok->Zaloha(), 7);
    EXPECT_EQ(potok->GetPropertyStringByName("Typ"), "L");
    EXPECT_EQ(catalogue->GetPropertyStringByName("ActualDruhName"), " ");
    EXPECT_EQ(catalogue->GetPropertyStringByName("ActualDruhKod"), "0");
    EXPECT_EQ(FindTopolDruhy(), catalogue);
}

TEST_F(TopolDruhyTest, FindersTakeTheFirstMatchOrNone)
{
    TTopolDruhy *catalogue = loadCatalogue();
    struct Case {
        const char *property;
        const char *value;
        const char *actualName; // " ": none
    } cases[] = {
        {"FindLDruhKod", "12", "Cesta"}, // duplicate code: the first record
        {"FindLDruhKod", "30", " "},     // a point kind only
        {"FindBDruhKod", "31", "Strom"},
        {"FindLDruhName", "POTOK", "Potok"},
        {"FindBDruhName", "Cesta", " "},
        {"FindLDruhKod", "999", " "},
    };
    for (const Case &c : cases) {
        catalogue->SetPropertyStringByName(c.property, c.value);
        EXPECT_EQ(catalogue->ActualDruhName(), c.actualName) << c.property << " " << c.value;
    }

    // The catalogue's own finders leave the current kind alone.
    catalogue->SetFindBDruhKod(30);
    catalogue->SetPropertyStringByName("FindDruhKod", "60");
    catalogue->SetPropertyStringByName("FindDruhName", "Jiný");
    EXPECT_EQ(catalogue->ActualDruhKod(), 30);
    // A sub-collection's own finder.
    catalogue->L()->SetFindDruhKod(14);
    EXPECT_EQ(catalogue->L()->ActualDruhName(), "Potok");
}

TEST_F(TopolDruhyTest, FolderWithOrWithoutSeparatorAndAMissingTable)
{
    auto *catalogue = new TTopolDruhy;
    world->ObjectModel()->AddElement(catalogue);
    // Reading L before loading makes an empty "L" child.
    EXPECT_TRUE(catalogue->L()->Kinds().isEmpty());
    ASSERT_EQ(catalogue->Children().size(), 1u);
    EXPECT_EQ(catalogue->Children().front()->GetName(), "L");

    const QString folder = writeKinds(QStringLiteral("topol"), SmallKindsTable());
    for (const QString &given : {folder, folder + QStringLiteral("\\"), folder + QStringLiteral("/")}) {
        catalogue->SetDBFPath(given);
        EXPECT_EQ(catalogue->L()->Kinds().size(), 3) << given.toStdString();
    }
    EXPECT_TRUE(host.calls.empty());

    const QString empty = temp.filePath(QStringLiteral("prazdna"));
    QDir().mkpath(empty);
    catalogue->SetDBFPath(empty);
    EXPECT_EQ(host.messages(), QStringList({QStringLiteral("Soubor ") + empty +
                                            QStringLiteral("\\znacky.dbf asi neexistuje... nelze načíst druhy z TopoLu")}));
    EXPECT_EQ(catalogue->L()->Kinds().size(), 3) << "the kinds loaded before stay";
    EXPECT_EQ(TTopolDruhy::TableFileName(QString()), "znacky.dbf");
}

// The table engine's fuzz seeds of kinds tables read as catalogues: the
// deleted record is left out, codes and symbols are taken as they are.
TEST_F(TopolDruhyTest, KindsTableSeedsReadAsCatalogues)
{
    const QString folder = temp.filePath(QStringLiteral("seed"));
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::copy(QStringLiteral(DBF_FUZZ_SEEDS "/znacky-zvlastni.dbf"), folder + QStringLiteral("/znacky.dbf")));
    TTopolDruhy catalogue;
    catalogue.SetDBFPath(folder);
    EXPECT_TRUE(host.calls.empty()) << host.messages().join("\n").toStdString();
    EXPECT_EQ(kindTexts(catalogue.L()), QStringList({"Cesta[12]", "Cesta bis[12]"}));
    EXPECT_EQ(kindTexts(&catalogue), QStringList({"Jiný[60]", "Bez typu[61]"}));
    ASSERT_EQ(catalogue.B()->Kinds().size(), 1);
    EXPECT_EQ(catalogue.B()->Kinds().front()->Znacka(), 99999);
    EXPECT_EQ(catalogue.B()->Kinds().front()->Zaloha(), -5);

    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/znacky.dbf")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DBF_FUZZ_SEEDS "/znacky.dbf"), folder + QStringLiteral("/znacky.dbf")));
    catalogue.SetDBFPath(folder);
    EXPECT_EQ(kindTexts(catalogue.L()).join(","),
              QStringLiteral("Hranice porostu[0],Hranice oddělení[10],Cesta[11],Potok[12]"));
}

// A table that fails on the way leaves the kinds loaded before whole and
// says so once, naming the file.
TEST_F(TopolDruhyTest, TableFailingWhileReadKeepsThePreviousCatalogue)
{
    TTopolDruhy *catalogue = loadCatalogue();
    catalogue->SetFindLDruhKod(14);
    const QList<TTopolDruh *> before = catalogue->L()->Kinds();

    // No REZERVA field: every record fails when it is read.
    bde::TableSchema withoutReserve = TopolDruhyTableSchema();
    withoutReserve.fields.removeLast();
    const QString noField = temp.filePath(QStringLiteral("bezpole"));
    QDir().mkpath(noField);
    bde::Database().createTable(noField + QStringLiteral("/znacky.dbf"), withoutReserve);
    {
        bde::Table t;
        t.setTableName(noField + QStringLiteral("/znacky.dbf"));
        t.open();
        t.append();
        t.setValue(QStringLiteral("NAZEV"), QStringLiteral("Nová"));
        t.post();
    }
    // Codes kept as text: the third record's code is no number, so the
    // table fails after two kinds were read.
    bde::TableSchema textCodes = TopolDruhyTableSchema();
    textCodes.fields[1] = bde::FieldDef{QStringLiteral("KOD_OBJEKT"), bde::FieldType::String, 6};
    const QString midway = temp.filePath(QStringLiteral("pulka"));
    QDir().mkpath(midway);
    bde::Database().createTable(midway + QStringLiteral("/znacky.dbf"), textCodes);
    {
        bde::Table t;
        t.setTableName(midway + QStringLiteral("/znacky.dbf"));
        t.open();
        for (const char *code : {"20", "21", "x2"}) {
            t.append();
            t.setValue(QStringLiteral("NAZEV"), QStringLiteral("Nová"));
            t.setValue(QStringLiteral("KOD_OBJEKT"), QString::fromLatin1(code));
            t.setValue(QStringLiteral("TYP_OBJEKT"), QStringLiteral("L"));
            t.post();
        }
    }

    for (const QString &folder : {noField, midway}) {
        host.clear();
        catalogue->SetDBFPath(folder);
        const QStringList messages = host.messages();
        ASSERT_EQ(messages.size(), 1) << folder.toStdString();
        EXPECT_TRUE(messages.front().contains(folder + QStringLiteral("\\znacky.dbf"))) << messages.front().toStdString();
        EXPECT_EQ(catalogue->L()->Kinds(), before) << folder.toStdString();
        EXPECT_EQ(catalogue->ActualDruhName(), "Potok") << "the current kind stays";
    }
}

} // namespace
} // namespace pluvo::test
