// The attribute table of shapefile elements: names found whatever their
// letter case, rows reached by number, files switched between elements of
// different shapefiles, and a table that is never written.

#include "ShapeTestSupport.h"

#include "platform/core/text/ProgramSwitches.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/shapefile/e_ShapeElements.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/exchange/shapefile/t_ShapeFileImport.h"
#include "platform/geometry/shapes/e_GECollections.h"

#include <QFile>

#include <shapefil.h>

#include <memory>

using namespace pluvo;
using namespace pluvo::shp::test;

namespace {

// Writes point shapefiles with a table beside them and imports them, so that the tests can reach
// rows through the imported elements.
class ShapeTable : public ShapeWorldTest {
protected:
    // A point shapefile of the values, with a table whose fields are
    // "Nazev" (stored with small letters) and "KOD".
    QString writePoints(const QString &name, const QStringList &kody)
    {
        ShpBytes bytes(shp::kPoint);
        for (int i = 0; i < kody.size(); ++i)
            bytes.point(i, i);
        const QString shp = writeFile(name + QStringLiteral(".shp"), bytes.bytes());
        DBFHandle dbf = DBFCreate(dir.filePath(name + QStringLiteral(".dbf")).toLocal8Bit().constData());
        DBFAddField(dbf, "Nazev", FTString, 10, 0);
        DBFAddField(dbf, "KOD", FTString, 6, 0);
        // Shapelib counts rows from 0 and the records are numbered from 1, so the value at index 0
        // belongs to record 1.
        for (int i = 0; i < kody.size(); ++i) {
            DBFWriteStringAttribute(dbf, i, 0, "x");
            DBFWriteStringAttribute(dbf, i, 1, kody[i].toLatin1().constData());
        }
        // Closing writes the table out; it has to happen before an import opens the file.
        DBFClose(dbf);
        return shp;
    }
    TGeometryElementCollection *import(const QString &shp)
    {
        // The tool ends with this call, so the elements must be able to read their rows without
        // it.
        TShapeFileImport tool;
        tool.SetFileName(shp);
        auto *out = new TGeometryElementCollection;
        // The fixture owns the collection; the pointer returned stays valid for the rest of the
        // test and must not be deleted by it.
        kept.emplace_back(out);
        tool.SetOutput(out);
        tool.DoIt();
        return out;
    }
    std::vector<std::unique_ptr<TGeometryElementCollection>> kept;
};

} // namespace

TEST_F(ShapeTable, FieldNamesMatchWhateverTheirLetterCase)
{
    // The first value has blanks around a number and the second is no number, which serves the two
    // conversions below.
    auto *points = import(writePoints(QStringLiteral("body"), {QStringLiteral(" 12 "), QStringLiteral("ab")}));
    auto *first = ElementAs<TSHPFileElement>(points->Get(0));
    for (const char *name : {"Nazev", "NAZEV", "nazev", "kod", "KOD"})
        EXPECT_TRUE(first->HasPropertyByName(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(first->HasPropertyByName(QStringLiteral("JINE")));
    EXPECT_EQ(first->GetPropertyStringByName(QStringLiteral("nazev")), QStringLiteral("x"));

    TShapeDBFTable *table = first->GetDBFTable();
    // The table reads from its current row, so the element moves it to its own row before fields
    // are asked for.
    ASSERT_TRUE(table && first->SetDBFRecord());
    QString text;
    int value = -1;
    bool ok = false;
    table->FieldAsStringAndInteger(QStringLiteral("kod"), text, value, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(value, 12);
    // The format pads the number to four places, so 12 comes out with two blanks before it.
    EXPECT_EQ(table->IntegerFieldAsFormatedString(QStringLiteral("KOD"), QStringLiteral("č.%4d")), QStringLiteral("č.  12"));
    EXPECT_THROW(table->FieldAsStringAndInteger(QStringLiteral("JINE"), text, value, ok), std::exception);
    // Moves the same table on to row 2, where "ab" is no integer: `ok` turns false and the value
    // becomes 0, not the 12 left from before.
    ASSERT_TRUE(ElementAs<TSHPFileElement>(points->Get(1))->SetDBFRecord());
    table->FieldAsStringAndInteger(QStringLiteral("KOD"), text, value, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(value, 0);
}

TEST_F(ShapeTable, RowsAreReachedByNumberFromOne)
{
    auto *points = import(writePoints(QStringLiteral("body"), {"a", "b", "c"}));
    TShapeDBFTable *table = ElementAs<TSHPFileElement>(points->Get(0))->GetDBFTable();
    // The name an element gives ends in ".DBF" while the file was written as ".dbf", so the ending
    // is changed to that of the file.
    ASSERT_TRUE(table->SetForName(ElementAs<TSHPFileElement>(points->Get(0))->DBFName().replace(".DBF", ".dbf")));
    const struct {
        int row;
        bool reached;
        const char *kod;
        // The cases run in order on one table. A row outside 1 to 3 is refused and leaves the
        // table where it was: after row 3, the rows 0, -2 and 4 still read "c". Row 2 comes twice
        // to go to the row already current.
        int actual;
    } cases[] = {{1, true, "a", 1}, {3, true, "c", 3}, {0, false, "c", 3}, {-2, false, "c", 3},
                 {4, false, "c", 3}, {2, true, "b", 2}, {2, true, "b", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(table->GoToRecord(c.row), c.reached);
        EXPECT_EQ(table->ActualRecNo(), c.actual);
        EXPECT_EQ(table->GetFieldAsString(QStringLiteral("KOD")), QString::fromLatin1(c.kod));
    }
}

TEST_F(ShapeTable, ElementsOfTwoFilesSwitchTheRegistersTableBetweenThem)
{
    auto *a = import(writePoints(QStringLiteral("a"), {"a1", "a2"}));
    auto *b = import(writePoints(QStringLiteral("b"), {"b1"}));
    auto *fromA = ElementAs<TSHPFileElement>(a->Get(1));
    auto *fromB = ElementAs<TSHPFileElement>(b->Get(0));
    // The second round returns to each file after the other was read, so a table left on the wrong
    // file or row would show.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(fromA->GetPropertyStringByName(QStringLiteral("KOD")), QStringLiteral("a2"));
        EXPECT_EQ(fromB->GetPropertyStringByName(QStringLiteral("KOD")), QStringLiteral("b1"));
    }
    // Each shapefile has its own register, and each object register its
    // own table element.
    EXPECT_NE(fromA->GetDBFTable(), fromB->GetDBFTable());
    EXPECT_TRUE(fromA->DBFName().endsWith(QStringLiteral("a.DBF")));
}

TEST_F(ShapeTable, UnregisteredElementHasNoTableAndWritesNeverReachTheFile)
{
    // This element was never put in a register, so whatever its record number it has no file name,
    // no table and no table fields.
    TSHPPointElement loose;
    for (int recNo : {0, -1, 500001}) {
        loose.SetRecNo(recNo);
        EXPECT_EQ(loose.DBFName(), QString());
        EXPECT_EQ(loose.DBFTable(), nullptr);
        EXPECT_FALSE(loose.HasPropertyByName(QStringLiteral("KOD")));
    }
    const QString shp = writePoints(QStringLiteral("body"), {"a"});
    QFile dbf(dir.filePath(QStringLiteral("body.dbf")));
    ASSERT_TRUE(dbf.open(QIODevice::ReadOnly));
    // The whole file is kept to compare byte by byte after the writes.
    const QByteArray before = dbf.readAll();
    dbf.close();
    auto *points = import(shp);
    auto *e = ElementAs<TSHPFileElement>(points->Get(0));
    // One write names a field of the table and the other a property of the element. The second
    // must change the element, and neither may change the file.
    e->SetPropertyStringByName(QStringLiteral("KOD"), QStringLiteral("zz"));
    e->SetPropertyStringByName(QStringLiteral("Barva"), QStringLiteral("4"));
    EXPECT_EQ(e->Barva(), 4);
    // The table is closed before the file is read again, so that a write still held back would
    // have reached it by then.
    e->GetDBFTable()->Table()->close();
    ASSERT_TRUE(dbf.open(QIODevice::ReadOnly));
    EXPECT_EQ(dbf.readAll(), before);
}

TEST_F(ShapeTable, TopolElementsInPlaceOfShapeElementsReadTheSameRows)
{
    writePoints(QStringLiteral("body"), {"p1", "p2"});
    const QString areas = writeFile(QStringLiteral("plochy.shp"), ShpBytes(shp::kPolygon)
                                                                    .poly(shp::kPolygon, {squareCW(0, 0, 1)})
                                                                    .poly(shp::kPolygon, {squareCW(5, 5, 1)})
                                                                    .bytes());
    // The polygon file gets a copy of the points' table, so its records 1 and 2 read "p1" and "p2"
    // too.
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("body.dbf")), dir.filePath(QStringLiteral("plochy.dbf"))));
    // The switch outlives the test, so it is set just around the two imports and cleared before
    // the first check that could end the test early.
    SetSHPAsTopolSwitch(true);
    auto *points = import(dir.filePath(QStringLiteral("body.shp")));
    auto *plochy = import(areas);
    SetSHPAsTopolSwitch(false);
    ASSERT_EQ(points->GetCount(), 2);
    ASSERT_EQ(plochy->GetCount(), 2);
    // The second element comes from record 2 and must read row 2 through the shape element behind
    // it, again whatever the letter case of the field.
    auto *point = ElementAs<TTopolPointElement>(points->Get(1));
    ASSERT_TRUE(point);
    EXPECT_EQ(point->Barva(), 13);
    EXPECT_EQ(point->GetPropertyStringByName(QStringLiteral("kod")), QStringLiteral("p2"));
    auto *area = ElementAs<TTopolAreaElement>(plochy->Get(0));
    ASSERT_TRUE(area);
    EXPECT_EQ(area->Druh(), 1);
    EXPECT_EQ(area->Barva(), 10);
    EXPECT_TRUE(area->Geometry()->Is<TAreaElement>());
    EXPECT_EQ(area->GetPropertyStringByName(QStringLiteral("KOD")), QStringLiteral("p1"));
    EXPECT_EQ(ElementAs<TTopolAreaElement>(plochy->Get(1))->GetPropertyStringByName(QStringLiteral("KOD")),
              QStringLiteral("p2"));
}
