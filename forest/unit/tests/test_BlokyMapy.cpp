// Map-block indexes: stand tables found in any letter case at any depth,
// the compartment index with its conflicts, the stand-group index built,
// compacted and looked up (whole compartments, split compartments, tables
// without a sub-compartment column, the model-file map type), and the
// fixture tables read back by ogrinfo with the same rows.

#include "forest/unit/BlokyMapy.h"
#include "forest/unit/e_LesniCelek.h"

#include "forest/model/testing/ForestTestSupport.h"
#include "forest/unit/ForestUnitModule.h"

#include "platform/port/bde/Table.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using namespace pluvo;

using StandRow = std::array<const char *, 4>; // ODDELENI, DILEC, POROST, SKUPINA

// A stand table of a block; without the sub-compartment column when asked.
void writeP0110(const QString &path, const std::vector<StandRow> &rows, bool withDil = true)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    bde::TableSchema schema;
    schema.fields.push_back({QStringLiteral("ODDELENI"), bde::FieldType::String, 3});
    if (withDil)
        schema.fields.push_back({QStringLiteral("DILEC"), bde::FieldType::String, 1});
    schema.fields.push_back({QStringLiteral("POROST"), bde::FieldType::String, 2});
    schema.fields.push_back({QStringLiteral("SKUPINA"), bde::FieldType::String, 8});
    schema.fields.push_back({QStringLiteral("PLOCHA"), bde::FieldType::Float, 8, 2});
    bde::Table table;
    table.setTableName(path);
    table.setSchema(schema);
    table.createTable();
    table.open();
    for (const StandRow &r : rows) {
        table.append();
        table.setValue(QStringLiteral("ODDELENI"), QString::fromLatin1(r[0]));
        if (withDil)
            table.setValue(QStringLiteral("DILEC"), QString::fromLatin1(r[1]));
        table.setValue(QStringLiteral("POROST"), QString::fromLatin1(r[2]));
        table.setValue(QStringLiteral("SKUPINA"), QString::fromLatin1(r[3]));
        table.setValue(QStringLiteral("PLOCHA"), 1.25);
        table.post();
    }
}

class MapBlocks : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureForestClasses();
        InitForestUnitModule();
        map = dir.filePath(QStringLiteral("mapa"));
        // Block B1: compartment 1 whole, a part of compartment 2, and
        // compartment 5 listed twice in the same block.
        writeP0110(block("B1") + QStringLiteral("/DET.BLK/P0110.DBF"),
                   {{{"1", "A", "1", "1a"}}, {{"1", "A", "1", "1a"}}, {{"1", "B", "2", "2 b"}},
                    {{"2", "A", "1", "1a"}}, {{"5", "A", "1", "1"}}});
        writeP0110(block("B1") + QStringLiteral("/det.blk/p0110.dbf"), {{{"5", "A", "2", "1"}}});
        // Block B2, deeper and in small letters: the rest of compartment 2
        // and compartment 3.
        writeP0110(block("kraj/B2") + QStringLiteral("/det.blk/P0110.dbf"),
                   {{{"2", "B", "1", "3c"}}, {{"3", "A", "1", "1"}}});
        // Block B3 without a sub-compartment column: compartment 4 split
        // with block B4.
        writeP0110(block("B3") + QStringLiteral("/DET.BLK/P0110.DBF"), {{{"4", "", "C", "1a"}}}, false);
        writeP0110(block("B4") + QStringLiteral("/DET.BLK/P0110.DBF"), {{{"4", "", "D", "2"}}}, false);
        // Not a stand table.
        writeP0110(block("B4") + QStringLiteral("/DET.BLK/P0111.DBF"), {{{"9", "A", "1", "1"}}});
    }

    QString block(const char *name) const { return map + QLatin1Char('/') + QString::fromLatin1(name); }

    QTemporaryDir dir;
    QString map;
    port::ScriptedHost host;
};

} // namespace

TEST_F(MapBlocks, StandTablesInAnyLetterCaseAtAnyDepth)
{
    QStringList found;
    NajdiTabulkyP0110(map, [&](const QString &path) { found << QDir(map).relativeFilePath(path); });
    found.sort();
    EXPECT_EQ(found, (QStringList{"B1/DET.BLK/P0110.DBF", "B1/det.blk/p0110.dbf", "B3/DET.BLK/P0110.DBF",
                                  "B4/DET.BLK/P0110.DBF", "kraj/B2/det.blk/P0110.dbf"}));
    EXPECT_EQ(BlokTabulkyP0110(map + QStringLiteral("/B1/DET.BLK/P0110.DBF")), block("B1"));
}

TEST_F(MapBlocks, CompartmentIndexKeepsTheFirstBlockAndSaysSo)
{
    const QStringList index = VytvorSeznamOddeleniABloku(map);
    EXPECT_EQ(index.size(), 5);
    EXPECT_EQ(BlokMapyDleOddeleni(index, 1), block("B1"));
    EXPECT_EQ(BlokMapyDleOddeleni(index, 3), block("kraj/B2"));
    EXPECT_EQ(BlokMapyDleOddeleni(index, 7), QString());
    // Compartment 2 lies in two blocks (one message); 5 in two tables of
    // one block (none); 4 in two blocks (one message).
    EXPECT_EQ(host.messages().size(), 2) << host.messages().join('\n').toStdString();
    for (const QString &m : host.messages())
        EXPECT_TRUE(m.contains(QStringLiteral(" je zároveň v bloku "))) << m.toStdString();
    // A line named by the plain number is found as well as a padded one.
    EXPECT_EQ(BlokMapyDleOddeleni({QStringLiteral("5=X")}, 5), QStringLiteral("X"));
    EXPECT_EQ(BlokMapyDleOddeleni({QStringLiteral("  5=Y")}, 5), QStringLiteral("Y"));
}

TEST_F(MapBlocks, StandGroupIndexCompactedAndLookedUp)
{
    std::unique_ptr<TOddDilPorSkABlokMapyMN> index(VytvorOddDilPorSkABlokMapy(map));
    QStringList names;
    for (TElement *e : index->Children())
        names << e->GetName();
    // Whole compartments 1, 3 and 5 (its two tables in one block); 2 and 4
    // split per stand group; rows of a table without sub-compartments have
    // the stand "-".
    EXPECT_EQ(names, (QStringList{"OddSkBlMap 0001***", "OddSkBlMap 0002A11a", "OddSkBlMap 0002B13c",
                                  "OddSkBlMap 0003***", "OddSkBlMap 0004C-1a", "OddSkBlMap 0004D-2",
                                  "OddSkBlMap 0005***"}));
    struct Case {
        int odd;
        const char *dil, *por, *psk;
        QString block;
    } cases[] = {
        {1, "B", "2", "2b", block("B1")},      {1, "Z", "9", "9", block("B1")},
        {2, "A", "1", "1a", block("B1")},      {2, "B", "1", "3c", block("kraj/B2")},
        {2, "B", "1", "1a", QString()},        {4, "C", "7", "1a", block("B3")},
        {4, "D", "1", "2", block("B4")},       {5, "A", "2", "1", block("B1")},
        {8, "A", "1", "1", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(c.odd).arg(c.dil, c.por, c.psk).toStdString());
        EXPECT_EQ(BlokMapyDleOddDilPorSk(*index, QStringLiteral("Topol"), c.odd, QString::fromLatin1(c.dil),
                                         QString::fromLatin1(c.por), QString::fromLatin1(c.psk), map),
                  c.block);
    }
    TOddDilPorSkABlokMapyMN empty;
    EXPECT_EQ(BlokMapyDleOddDilPorSk(empty, QStringLiteral("Topol"), 1, "A", "1", "1a", map), QString());
}

TEST_F(MapBlocks, ModelFileMapsTakeTheirFolderFromTheEntry)
{
    TOddDilPorSkABlokMapyMN index;
    auto *entry = new TOddDilPorSkABlokMapy;
    entry->FSOdd = 6;
    entry->FSDil = entry->FSPor = entry->FSPsk = QStringLiteral("*");
    entry->FSDirZuku = QStringLiteral("*/bloky/6");
    entry->FSDirTopolu = QStringLiteral("T6");
    entry->Pojmenuj();
    index.AddElement(entry);
    EXPECT_EQ(BlokMapyDleOddDilPorSk(index, QStringLiteral("Pluvo"), 6, "A", "1", "1", QStringLiteral("/mapy")),
              QStringLiteral("/mapy/bloky/6"));
    // Only "Pluvo" exactly selects the model-file folder.
    EXPECT_EQ(BlokMapyDleOddDilPorSk(index, QStringLiteral("PLUVO"), 6, "A", "1", "1", QStringLiteral("/mapy")),
              QStringLiteral("T6"));
}

TEST_F(MapBlocks, FixtureTablesReadBackByOgrinfo)
{
    const QString table = block("B1") + QStringLiteral("/DET.BLK/P0110.DBF");
    QProcess ogr;
    ogr.start(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"), table});
    ASSERT_TRUE(ogr.waitForFinished(60000));
    ASSERT_EQ(ogr.exitCode(), 0) << ogr.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(ogr.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("Feature Count: 5"))) << out.toStdString();
    EXPECT_EQ(out.count(QStringLiteral("SKUPINA (String) = 1a")), 3) << out.toStdString();
    EXPECT_EQ(out.count(QStringLiteral("SKUPINA (String) = 2 b")), 1) << out.toStdString();
    EXPECT_EQ(out.count(QStringLiteral("PLOCHA (Real) = 1.25")), 5) << out.toStdString();
}

TEST_F(MapBlocks, UnitCachesBothIndexesBesideItsPlan)
{
    QTemporaryDir pom;
    {
        TLesniCelek unit;
        unit.FAdresarPomDat_SC = pom.path();
        unit.SetAdresarMapy(map);
        unit.FTypMapyLHP_St_SC = QStringLiteral("Topol");
        EXPECT_EQ(unit.BlokMapyDleOddeleni(3), block("kraj/B2"));
        EXPECT_NE(unit.FindElementName(QStringLiteral("OddeleniABlokMapy_elem")), nullptr);
        EXPECT_EQ(unit.BlokMapyDleOddDilPorSk(2, QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("3c")),
                  block("kraj/B2"));
    }
    EXPECT_TRUE(QFile::exists(pom.filePath(QStringLiteral("OddBlMap.ZUK"))));
    EXPECT_TRUE(QFile::exists(pom.filePath(QStringLiteral("OddSkBlMapTP.ZUK"))));
    // Another unit of the same entry reads the caches: the map is not
    // scanned again.
    ASSERT_TRUE(QDir(map).removeRecursively());
    TLesniCelek again;
    again.FAdresarPomDat_SC = pom.path();
    again.SetAdresarMapy(map);
    again.FTypMapyLHP_St_SC = QStringLiteral(" topol ");
    EXPECT_EQ(again.BlokMapyDleOddeleni(1), block("B1"));
    EXPECT_EQ(again.BlokMapyDleOddDilPorSk(4, QStringLiteral("D"), QStringLiteral("1"), QStringLiteral("2")),
              block("B4"));
    EXPECT_FALSE(again.OddDilPorSkABlokMapyExistuje());
}

TEST_F(MapBlocks, UnitWithoutAMapFolderHasEmptyIndexes)
{
    TLesniCelek unit;
    EXPECT_TRUE(unit.OddeleniABlokMapy().isEmpty());
    EXPECT_EQ(unit.BlokMapyDleOddDilPorSk(1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1")),
              QString());
}
