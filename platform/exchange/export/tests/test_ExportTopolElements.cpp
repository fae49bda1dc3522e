// The attribute records of exported TopoL objects: tables per type and
// kind made from the control folder, the standard fields, values given by
// name, the switches of the export, block names and the boundary lines of
// exported areas.

#include "platform/exchange/export/t_ExportTopolElements.h"

#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/topol/e_Registers.h"
#include "platform/exchange/topol/testing/TopolTestSupport.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/port/bde/Table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// The fixture keeps one export tool pointed at two folders of a temporary directory: "ctl" with
// the control files and "blok" for the tables. Tests build objects with area(), pass them to
// ExportObject and read the tables back through rows(). Members are destroyed in reverse order of
// declaration, so the objects go first, then the tool with its open tables, and the directory
// last.
class ExportTopol : public topol::test::TopolWorldTest {
protected:
    void SetUp() override
    {
        TopolWorldTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(QStringLiteral("ctl")));
        QDir().mkpath(dir.filePath(QStringLiteral("blok")));
        // A control file for each table the tests read back: areas of kinds 5 and 12, points of
        // kind 1. Kind 14 has none, because its area is exported under kind 5.
        for (const char *name : {"P0005", "P0012", "B0001"}) {
            QFile crt(dir.filePath(QStringLiteral("ctl/%1.CRT").arg(QLatin1String(name))));
            ASSERT_TRUE(crt.open(QIODevice::WriteOnly));
            crt.write("(definice)\nCISLO N 8 0\nDRUH N 4 0\nPLOCHA N 14 4\nX N 14 2\nY N 14 2\nDELKA N 12 2\nNAZEV C 20 0\n");
        }
        tool.SetBlockName(dir.filePath(QStringLiteral("blok")));
        tool.SetControlDir(dir.filePath(QStringLiteral("ctl")));
        tool.SetExportDBF(true);
    }
    TTopolAreaElement *area(int id, int druh, double size)
    {
        auto *a = new TTopolAreaElement;
        // A square with the given side, so its area is the side squared: 10 gives 100.
        a->SetGeometry(makeArea({{0, 0}, {0, size}, {size, size}, {size, 0}}));
        a->SetID(id);
        a->SetCislo(id);
        a->SetDruh(qint16(druh));
        // The fixture owns the area. A test that hands it to another owner has to release this
        // pointer first.
        owned.emplace_back(a);
        return a;
    }
    // Every row of the table: the values of the fields asked for.
    QList<QStringList> rows(const char *file, QStringList fields)
    {
        // The exporters keep their tables open until they are freed.
        for (TElement *child : std::vector<TElement *>(tool.Children()))
            if (child->Is<TExportDBFClass>())
                tool.FreeElement(child);
        // With its exporters freed, the tool needs a new one for the next object, so a test can
        // export, read and export again.
        QList<QStringList> out;
        bde::Table t;
        t.setTableName(dir.filePath(QStringLiteral("blok/") + QLatin1String(file)));
        t.open();
        for (t.first(); !t.eof(); t.next()) {
            QStringList row;
            // With no fields asked for, each record gives an empty row; such a call serves only to
            // free the exporters.
            for (const QString &f : fields)
                row << t.fieldByName(f).asString().trimmed();
            out << row;
        }
        t.close();
        return out;
    }

    QTemporaryDir dir;
    TExportTopolElements tool;
    std::vector<std::unique_ptr<TElement>> owned;
};

} // namespace

TEST_F(ExportTopol, OneKindForAllKeepsEachObjectsKind)
{
    // The single kind picks the table only. Both areas land in P0005, while their DRUH fields keep
    // 12 and 14.
    tool.SetJedenDruh(5);
    tool.ExportObject(area(1, 12, 10));
    tool.ExportObject(area(2, 14, 20));
    EXPECT_EQ(rows("P0005.DBF", {"CISLO", "DRUH"}),
              (QList<QStringList>{{"1", "12"}, {"2", "14"}}));
    // The first area's own kind must not have opened a table beside the common one.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("blok/P0012.DBF"))));
}

TEST_F(ExportTopol, AreasInSquareMetresOrHectaresRounded)
{
    // The same 25000 square metres are written each time, which is 2.5 hectares. Rounding to 0 or
    // 3 leaves the whole number of metres alone, and 0 leaves the 2.5 hectares alone too.
    const struct {
        bool hectares;
        int round;
        const char *plocha;
    } cases[] = {{true, -1, "2.5"}, {false, 0, "25000"}, {false, 3, "25000"}, {true, 0, "2.5"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.plocha);
        tool.SetPlochyVHa(c.hectares);
        tool.SetRoundArea(c.round);
        // The side is about 158.11, and its square may miss 25000 in the last bits; the four
        // decimals of PLOCHA hide that. Each pass expects a single row, so the table starts afresh
        // once rows() has freed the exporter of the pass before.
        tool.ExportObject(area(1, 12, std::sqrt(25000.0)));
        EXPECT_EQ(rows("P0012.DBF", {"PLOCHA"}), (QList<QStringList>{{QString::fromLatin1(c.plocha)}}));
    }
}

TEST_F(ExportTopol, PointGetsNationalCoordinatesAndNoLength)
{
    auto *point = new TTopolPointElement;
    auto *g = new TPointElement;
    g->SetMinX(-600000);
    g->SetMinY(-1100000);
    point->SetGeometry(g);
    point->SetID(3);
    point->SetDruh(1);
    owned.emplace_back(point);
    tool.ExportObject(point);
    // The axes are swapped and the signs turned: X is 1100000 from the internal y of -1100000, and
    // Y is 600000 from the x of -600000. DELKA stays blank, not zero.
    EXPECT_EQ(rows("B0001.DBF", {"CISLO", "X", "Y", "DELKA"}),
              (QList<QStringList>{{"3", "1100000", "600000", ""}}));
}

TEST_F(ExportTopol, GivenValuesAloneAndSwitchedOffExport)
{
    // A value set on the tool by field name goes into the record beside the standard fields, which
    // are still filled from the area.
    tool.DynamicProps()->SetPropertyStringByName(QStringLiteral("NAZEV"), QStringLiteral("Bukovina"));
    tool.SetRegisterObject(true);
    tool.ExportObject(area(7, 12, 10));
    EXPECT_EQ(rows("P0012.DBF", {"CISLO", "NAZEV", "DRUH"}), (QList<QStringList>{{"7", "Bukovina", "12"}}));
    EXPECT_TRUE(tool.Register()->GetObject('P', 7));
    // The register holds the registered object now.
    (void)owned.back().release();
    owned.pop_back();

    // This tool never gets SetExportDBF(true). Asking for registration is then not enough: neither
    // a table nor a register entry may appear, and area 8 stays with the fixture.
    TExportTopolElements off;
    off.SetBlockName(dir.filePath(QStringLiteral("jiny")));
    off.SetControlDir(tool.ControlDir());
    off.SetRegisterObject(true);
    off.ExportObject(area(8, 12, 10));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("jiny/P0012.DBF"))));
    EXPECT_FALSE(off.Register()->GetObject('P', 8));
}

TEST_F(ExportTopol, AChangedFolderAppendsToTheTableThere)
{
    tool.ExportObject(area(1, 12, 10));
    QDir().mkpath(dir.filePath(QStringLiteral("druhy")));
    // The copy is taken while the first exporter still has its table open, so record 1 must
    // already be in the file at this point.
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("blok/P0012.DBF")), dir.filePath(QStringLiteral("druhy/P0012.DBF"))));
    tool.SetBlockName(dir.filePath(QStringLiteral("druhy")));
    tool.ExportObject(area(2, 12, 10));
    // Called only to free the exporters, which closes the table in "druhy" before it is moved.
    rows("P0012.DBF", {});
    // QFile::rename does not overwrite, so the old table has to go first. The move is needed
    // because rows() reads from "blok" alone.
    QFile::remove(dir.filePath(QStringLiteral("blok/P0012.DBF")));
    ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("druhy/P0012.DBF")), dir.filePath(QStringLiteral("blok/P0012.DBF"))));
    EXPECT_EQ(rows("P0012.DBF", {"CISLO"}), (QList<QStringList>{{"1"}, {"2"}}));
}

TEST_F(ExportTopol, BlockNamesAndBoundaryLines)
{
    TExpBlockName name;
    name.SetBlockDir(QStringLiteral("C:\\EXPORT"));
    name.SetBlockName(QStringLiteral("LES"));
    EXPECT_EQ(name.FullBlockName(), QStringLiteral("C:\\EXPORT\\LES.BLK"));

    // An empty input still gives an output list, with no elements, and the caller has to delete
    // it.
    TGeometryElementCollection none;
    TExtractLinesForAreas empty;
    empty.SetInput(&none);
    empty.DoIt();
    std::unique_ptr<TEntity> emptyLines(ElementAs<TEntity>(empty.Output()));
    ASSERT_TRUE(emptyLines);
    EXPECT_EQ(emptyLines->GetCount(), 0);

    // Two areas sharing the line b: a, b for the first, b, c for the second.
    TGeometryElementCollection lines, areas;
    auto line = [&](std::initializer_list<TDoubleCoord> points) {
        auto *l = new TTopolLineElement;
        l->SetGeometry(makeLine(points));
        lines.AddElement(l);
        return l;
    };
    // Lines a, b and c close the unit square on the left; d runs round the other three sides of
    // the square on the right, and b is their common side.
    TTopolLineElement *a = line({{0, 0}, {0, 1}, {1, 1}});
    TTopolLineElement *b = line({{1, 1}, {1, 0}});
    TTopolLineElement *c = line({{1, 0}, {0, 0}});
    TTopolLineElement *d = line({{1, 1}, {2, 1}, {2, 0}, {1, 0}});
    // Borders are built from the line geometries, yet the extraction is expected to return the
    // TopoL elements that carry them.
    auto poly = [](TTopolLineElement *l) { return ElementAs<TPolyLineElement>(l->Geometry()); };
    auto *first = new TTopolAreaElement;
    first->SetGeometry(makeBorder({{poly(a), true}, {poly(b), true}, {poly(c), true}}));
    areas.AddElement(first);
    auto *second = new TTopolAreaElement;
    second->SetGeometry(makeBorder({{poly(d), true}, {poly(b), true}}));
    areas.AddElement(second);
    TExtractLinesForAreas extract;
    extract.SetInput(&areas);
    extract.DoIt();
    std::unique_ptr<TEntity> found(ElementAs<TEntity>(extract.Output()));
    ASSERT_TRUE(found);
    // The second area adds only d, since b was already found with the first. The order is that of
    // the first meeting: a, b, c, d.
    ASSERT_EQ(found->GetCount(), 4);
    EXPECT_EQ(found->Get(0), a);
    EXPECT_EQ(found->Get(1), b);
    EXPECT_EQ(found->Get(2), c);
    EXPECT_EQ(found->Get(3), d);
    // The list holds the very elements that the input collection holds, so they are taken out
    // before the list is deleted.
    while (found->GetCount())
        found->RemoveElement(found->Get(0));
}
