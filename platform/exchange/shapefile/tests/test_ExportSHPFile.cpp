// The shapefile export: the bytes of the three files, record numbers
// without gaps, ring order and direction, the attribute table through the
// transfer model and field definitions, and a failed export that leaves
// the old files.

#include "ShapeTestSupport.h"

#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/shapefile/e_ShapeElements.h"
#include "platform/exchange/shapefile/t_ExportSHPFile.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/script/tools/e_FieldDefElement.h"

#include <QDir>
#include <QFile>

#include <shapefil.h>

#include <memory>

using namespace pluvo;
using namespace pluvo::shp::test;

namespace {

// An unreadable file gives an empty array, so a check of the size fails before any offset is read.
QByteArray shapeFileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// The main file's code, lengths and record numbers are big-endian. The offset is not checked, so
// tests assert the file's size first.
qint32 bigAt(const QByteArray &b, int offset)
{
    return qFromBigEndian<qint32>(b.constData() + offset);
}
// Version, shape type, part counts and part starts are little-endian, in the same file as the
// big-endian lengths.
qint32 littleAt(const QByteArray &b, int offset)
{
    return qFromLittleEndian<qint32>(b.constData() + offset);
}

// Gives each test an empty layer and an exporter aimed at it. The tests fill the layer, run the
// tool and look at the files it left in the folder "out".
class ShapeExport : public ShapeWorldTest {
protected:
    void SetUp() override
    {
        ShapeWorldTest::SetUp();
        layer = std::make_unique<TGeometryElementCollection>();
        tool = std::make_unique<TExportSHPFile>();
        tool->SetLayer(layer.get());
        // The extension is deliberately foreign and the folder does not exist yet: the tests
        // expect "vrstva.shp" and its companions in "out", so the tool has to replace the one and
        // make the other.
        tool->SetFileName(dir.filePath(QStringLiteral("out/vrstva.xyz")));
    }
    TTopolAreaElement *addArea(TAreaElement *geometry, int druh)
    {
        auto *e = new TTopolAreaElement;
        e->SetGeometry(geometry);
        e->SetDruh(qint16(druh));
        layer->AddAndUpdateRect(e);
        return e;
    }
    TTopolPointElement *addPoint(double x, double y, int druh)
    {
        auto *g = new TPointElement;
        // A point element keeps its position as the minimum corner of its rectangle, so these two
        // calls set the whole geometry.
        g->SetMinX(x);
        g->SetMinY(y);
        auto *e = new TTopolPointElement;
        e->SetGeometry(g);
        e->SetDruh(qint16(druh));
        layer->AddAndUpdateRect(e);
        return e;
    }
    QString path(const char *ext) const { return dir.filePath(QStringLiteral("out/vrstva.") + QLatin1String(ext)); }
    // The field of every row, read by shapelib.
    QStringList column(const char *field)
    {
        // A missing table or field gives a marker text in place of values, so a comparison fails
        // with a readable reason. Values are trimmed because DBF fields are padded to their width.
        QStringList values;
        DBFHandle dbf = DBFOpen(path("dbf").toLocal8Bit().constData(), "rb");
        if (!dbf)
            return {QStringLiteral("<no table>")};
        const int index = DBFGetFieldIndex(dbf, field);
        for (int i = 0; i < DBFGetRecordCount(dbf); ++i)
            values << (index < 0 ? QStringLiteral("<no field>")
                                 : QString::fromLatin1(DBFReadStringAttribute(dbf, i, index)).trimmed());
        DBFClose(dbf);
        return values;
    }

    // The tool holds a plain pointer to the layer; declared after it, the tool is destroyed first.
    std::unique_ptr<TGeometryElementCollection> layer;
    std::unique_ptr<TExportSHPFile> tool;
};

} // namespace

TEST_F(ShapeExport, PointFileHasItsHeaderRecordsAndIndex)
{
    addPoint(1, 2, 1);
    addPoint(-3, 4.5, 2);
    tool->DoIt();
    const QByteArray shp = shapeFileBytes(path("shp"));
    const QByteArray shx = shapeFileBytes(path("shx"));
    // A point record takes 28 bytes: 8 of header, 4 of shape type and 16 of coordinates. An index
    // record takes 8, hence 100 + 2 * 8 = 116 below.
    ASSERT_EQ(shp.size(), 100 + 2 * 28);
    ASSERT_EQ(shx.size(), 116);
    EXPECT_EQ(bigAt(shp, 0), 9994);
    // Lengths in the headers count 16-bit words: 156 / 2 = 78 for the main file and 116 / 2 = 58
    // for the index.
    EXPECT_EQ(bigAt(shp, 24), 78);
    EXPECT_EQ(bigAt(shx, 24), 58);
    EXPECT_EQ(littleAt(shp, 28), 1000);
    EXPECT_EQ(littleAt(shp, 32), 1);
    // Bytes 36 to 67 hold the box in x and y, which both files must state alike.
    EXPECT_EQ(shp.mid(36, 32), shx.mid(36, 32));
    // Index records (50, 10) and (64, 10); records numbered 1 and 2.
    EXPECT_EQ(shx.mid(100), QByteArray::fromHex("000000320000000a000000400000000a"));
    // The second record begins at 100 + 28 = 128, which is word 64 in the index.
    EXPECT_EQ(bigAt(shp, 100), 1);
    EXPECT_EQ(bigAt(shp, 128), 2);
    EXPECT_EQ(tool->ShapeType(), 1);
    EXPECT_FALSE(QFileInfo::exists(path("dbf")));
}

TEST_F(ShapeExport, RingsAreWrittenClosedOuterClockwiseHolesAntiClockwise)
{
    // The outer ring given anti-clockwise and open, one hole clockwise and
    // closed, one hole anti-clockwise and open.
    auto *area = test::makeArea({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    area->AddHole(test::makeArea({{1, 1}, {1, 3}, {3, 3}, {3, 1}, {1, 1}}));
    area->AddHole(test::makeArea({{5, 5}, {7, 5}, {7, 7}, {5, 7}}));
    addArea(area, 7);
    tool->DoIt();
    const QByteArray shp = shapeFileBytes(path("shp"));
    ASSERT_GT(shp.size(), 100 + 12 + 40);
    // The content after the shape type begins at 100 + 8 + 4 = 112. Its box takes 32 bytes, so the
    // part count lies at +32, the point count at +36 and the part starts from +40.
    const int content = 112;
    EXPECT_EQ(littleAt(shp, content + 32), 3);
    // Each ring ends up with five points: the two open ones gain a closing point, the one already
    // closed must not get a second. The parts therefore start at 0, 5 and 10.
    EXPECT_EQ(littleAt(shp, content + 36), 15);
    EXPECT_EQ(littleAt(shp, content + 40), 0);
    EXPECT_EQ(littleAt(shp, content + 44), 5);
    EXPECT_EQ(littleAt(shp, content + 48), 10);
    // Read back by shapelib: every ring closed, the outer one clockwise.
    SHPHandle h = SHPOpen(path("shp").toLocal8Bit().constData(), "rb");
    ASSERT_TRUE(h);
    SHPObject *o = SHPReadObject(h, 0);
    ASSERT_TRUE(o);
    double sums[3] = {0, 0, 0};
    for (int p = 0; p < 3; ++p) {
        const int from = o->panPartStart[p];
        // The last part has no successor to end it, so it runs to the record's vertex count.
        const int to = p + 1 < 3 ? o->panPartStart[p + 1] : o->nVertices;
        EXPECT_EQ(o->padfX[from], o->padfX[to - 1]);
        EXPECT_EQ(o->padfY[from], o->padfY[to - 1]);
        // Adds the signed area under each edge, which is positive for a clockwise ring. The outer
        // square gives 10 * (10 + 10) / 2 = 100 from its top edge, while an anti-clockwise hole of
        // 2 by 2 gives -4.
        for (int i = from + 1; i < to; ++i)
            sums[p] += (o->padfX[i] - o->padfX[i - 1]) * (o->padfY[i] + o->padfY[i - 1]) / 2;
    }
    EXPECT_DOUBLE_EQ(sums[0], 100);
    EXPECT_DOUBLE_EQ(sums[1], -4);
    EXPECT_DOUBLE_EQ(sums[2], -4);
    SHPDestroyObject(o);
    SHPClose(h);
}

TEST_F(ShapeExport, RecordsAreNumberedWithoutGapsAndEachHasItsRow)
{
    // A point layer also holding an area and a multi-area: only the points
    // are records, numbered 1 and 2; each has a row with or without items.
    addPoint(1, 1, 11);
    addArea(test::makeArea({{0, 0}, {0, 1}, {1, 1}}), 12);
    addPoint(2, 2, 13);
    tool->SetExportDBF(true);
    tool->SetNextFieldDef(QStringLiteral("DRUH,N,6"));
    tool->DoIt();
    const QByteArray shp = shapeFileBytes(path("shp"));
    // Two point records make 100 + 2 * 28 = 156 bytes; the area between them must leave neither a
    // record nor a gap in the numbers.
    ASSERT_EQ(shp.size(), 156);
    EXPECT_EQ(bigAt(shp, 128), 2);
    // No transfer item is set yet, so the rows have no values, but there must still be one for
    // each record.
    EXPECT_EQ(column("DRUH").size(), 2);

    // The target field is named in small letters while the definition says "DRUH"; the values must
    // arrive all the same. Row 2 must hold 13, not the 12 of the area left out.
    tool->TransferModel()->AddNameString(QStringLiteral("Druh"), QStringLiteral("druh"));
    tool->DoIt();
    EXPECT_EQ(column("DRUH"), (QStringList{QStringLiteral("11"), QStringLiteral("13")}));
}

TEST_F(ShapeExport, MultiAreaPartsShareTheirElementsValues)
{
    // Three separate squares of 5 by 5 in one element become three records; the plain area after
    // them is the fourth.
    auto *multi = new TMultiAreaElement;
    for (int i = 0; i < 3; ++i)
        multi->AddAndUpdateRect(test::makeArea({{i * 10.0, 0}, {i * 10.0, 5}, {i * 10.0 + 5, 5}, {i * 10.0 + 5, 0}}));
    addArea(multi, 4);
    addArea(test::makeArea({{0, 20}, {0, 30}, {10, 30}, {10, 20}}), 5);
    tool->SetExportDBF(true);
    // Definitions may separate their items by commas or by blanks, so both ways are used here.
    for (const char *def : {"CISLO,N,8", "DRUH N 4", "PLOCHA,N,12,2", "NAZEV,C,20"})
        tool->SetNextFieldDef(QString::fromLatin1(def));
    auto *model = tool->TransferModel();
    model->AddNameString(QStringLiteral("RecNo"), QStringLiteral("CISLO"));
    model->AddNameString(QStringLiteral("Druh"), QStringLiteral("DRUH"));
    model->AddNameString(QStringLiteral("G_Area"), QStringLiteral("PLOCHA"));
    // No field has this name; the item must be passed over without disturbing the other columns.
    model->AddNameString(QStringLiteral("Druh"), QStringLiteral("NEJSOUCI"));
    tool->DoIt();
    EXPECT_EQ(column("CISLO"), (QStringList{"1", "2", "3", "4"}));
    // The three parts repeat the Druh of their element, whereas RecNo runs on through the parts
    // and G_Area is measured part by part: 25 each, not 75.
    EXPECT_EQ(column("DRUH"), (QStringList{"4", "4", "4", "5"}));
    EXPECT_EQ(column("PLOCHA"), (QStringList{"25.00", "25.00", "25.00", "100.00"}));
    EXPECT_EQ(tool->ExportLayer()->GetCount(), 4);
}

TEST_F(ShapeExport, FieldDefinitionsFromTheirText)
{
    // A character field without a size is refused. A size that is no number becomes 3, unreadable
    // decimals become 0, quotes keep a blank within the name, and a small type letter is stored as
    // a capital.
    const struct {
        const char *text;
        bool accepted;
        const char *name;
        char type;
        int size;
        int decimals;
    } cases[] = {
        {"NAZEV,C", false, "", 0, 0, 0},
        {"PLOCHA,N,12,2", true, "PLOCHA", 'N', 12, 2},
        {"KOD,C,x", true, "KOD", 'C', 3, 0},
        {"\"A B\",c,5,y", true, "A B", 'C', 5, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        TExportSHPFile t;
        // Messages gather in the host, so they are cleared to compare those of this case alone.
        host.calls.clear();
        t.SetNextFieldDef(QString::fromLatin1(c.text));
        ASSERT_EQ(t.DBFDefinition()->GetCount(), c.accepted ? 1 : 0);
        if (!c.accepted) {
            EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Error field definition: ") + QString::fromLatin1(c.text)});
            continue;
        }
        auto *def = ElementAs<TFieldDefElement>(t.DBFDefinition()->Get(0));
        EXPECT_EQ(def->GetName(), QString::fromLatin1(c.name));
        EXPECT_EQ(def->dbType(), QChar::fromLatin1(c.type));
        EXPECT_EQ(def->dbSize(), c.size);
        EXPECT_EQ(def->dbDecimal(), c.decimals);
    }
}

TEST_F(ShapeExport, RunChecksEndWithTheirMessages)
{
    // The comment is put before each message with a blank between. Messages of the three runs are
    // gathered and compared in order at the end.
    tool->SetComment(QStringLiteral("Les:"));
    tool->DoIt();
    addArea(test::makeArea({{0, 0}, {0, 1}, {1, 1}}), 1);
    tool->SetFileName(QString());
    tool->DoIt();
    auto *bare = new TGeometryElementCollection;
    // A bare collection is no element the export can take. The file name is still empty in this
    // run, yet the one message concerns the layer, so the elements are checked before the name.
    layer->InsertElement(0, bare);
    tool->DoIt();
    EXPECT_EQ(host.messages(), (QStringList{QStringLiteral("Les: Vrstva pro export není definována nebo je prázdná!"),
                                            QStringLiteral("Les: Chybí jméno souboru pro export!"),
                                            QStringLiteral("Les: Vrstva obsahuje elementy neznámého typu!")}));
}

// A table is asked for with neither a definition file nor field definitions. That costs the table
// and one message, not the shapes. The listing includes hidden entries, so a leftover temporary
// file would show.
TEST_F(ShapeExport, TableWithoutDefinitionsIsReportedAndTheShapesStillWritten)
{
    addArea(test::makeArea({{0, 0}, {0, 1}, {1, 1}}), 1);
    tool->SetExportDBF(true);
    tool->DoIt();
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Pro tvorbu DBF Nutno zadat CRT nebo man.definici!")});
    EXPECT_TRUE(QFileInfo::exists(path("shp")));
    EXPECT_TRUE(QFileInfo::exists(path("shx")));
    EXPECT_FALSE(QFileInfo::exists(path("dbf")));
    // Nothing is left beside the files.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("vrstva.shp"), QStringLiteral("vrstva.shx")}));
}

TEST_F(ShapeExport, FailedExportLeavesTheOldFiles)
{
    addArea(test::makeArea({{0, 0}, {0, 1}, {1, 1}}), 1);
    // A folder with something in it stands where the index file should go, so that file cannot be
    // put in place. The call also makes "out", which writeFile needs.
    QDir().mkpath(dir.filePath(QStringLiteral("out/vrstva.shx/obsazeno")));
    writeFile(QStringLiteral("out/vrstva.shp"), "stary");
    tool->DoIt();
    // The main file must keep its old content although only the index failed: the set is replaced
    // together or not at all. Two entries remain, the old file and the blocking folder.
    EXPECT_EQ(shapeFileBytes(path("shp")), QByteArray("stary"));
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_TRUE(host.messages()[0].contains(path("shx"))) << host.messages()[0].toStdString();
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
}

// The definition file of the table is found in any letter case, its
// extension too, and a template of one field gives a table of that field;
// a definition that gives no table says so, and the shapes are written.
TEST_F(ShapeExport, TableTemplatesOfAnyLetterCaseAndOfOneFieldMakeTheTable)
{
    addArea(test::makeArea({{0, 0}, {0, 1}, {1, 1}}), 7);
    addArea(test::makeArea({{5, 5}, {5, 6}, {6, 6}}), 9);
    tool->TransferModel()->AddNameString(QStringLiteral("Druh"), QStringLiteral("DRUH"));
    tool->SetExportDBF(true);
    // This template has a field but no rows; the rows of the exported table come from the two
    // areas.
    DBFHandle one = DBFCreate(dir.filePath(QStringLiteral("jedno.dbf")).toLocal8Bit().constData());
    DBFAddField(one, "DRUH", FTInteger, 4, 0);
    DBFClose(one);
    QFile crt(dir.filePath(QStringLiteral("pole.crt")));
    ASSERT_TRUE(crt.open(QIODevice::WriteOnly));
    crt.write("DRUH N 4 0\r\nNAZEV C 20 0\r\n");
    crt.close();
    // A definition file with nothing but a comment line can be read but yields no field, which
    // needs a message other than that for a missing file.
    writeFile(QStringLiteral("prazdna.crt"), "; jen komentar\r\n");
    const struct {
        const char *definition;
        QStringList druh; // the column DRUH; empty: no table
        const char *says; // the message; null: none
    } cases[] = {
        {"jedno.dbf", {"7", "9"}, nullptr},
        {"JEDNO.DBF", {"7", "9"}, nullptr},
        {"pole.crt", {"7", "9"}, nullptr},
        {"POLE.CRT", {"7", "9"}, nullptr},
        {"chybi.dbf", {}, "chybi.dbf neexistuje"},
        {"prazdna.crt", {}, "neuvádí žádné pole"},
        {"jedno.txt", {}, "není soubor .CRT ani .DBF"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.definition);
        host.calls.clear();
        // The table of the case before is removed, or a run that writes none would seem to have
        // made one.
        QFile::remove(path("dbf"));
        tool->SetCRTFileName(dir.filePath(QString::fromLatin1(c.definition)));
        tool->DoIt();
        EXPECT_TRUE(QFileInfo::exists(path("shp")));
        // An empty list stands for a case in which no table may appear; the shapes are expected
        // either way.
        if (c.druh.isEmpty())
            EXPECT_FALSE(QFileInfo::exists(path("dbf")));
        else
            EXPECT_EQ(column("DRUH"), c.druh);
        // Success has to be silent, so a case without a text demands that the host received no
        // message at all.
        if (!c.says) {
            EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(u'\n').toStdString();
            continue;
        }
        ASSERT_EQ(host.messages().size(), 1);
        EXPECT_TRUE(host.messages()[0].contains(QString::fromUtf8(c.says))) << host.messages()[0].toStdString();
    }
}
