// Lines, areas and points written into a block and read back through the
// block readers: numbers, the connections at line ends taken from the
// nodes, the areas on both sides of each line, the father of an enclave,
// the rings the readers walk, and the attribute records.

#include "platform/exchange/export/t_ExportToTopol.h"

#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/topol/t_TopolAreaReaders.h"
#include "platform/exchange/topol/testing/TopolTestSupport.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/topology/e_Node.h"
#include "platform/port/bde/Table.h"
#include "platform/port/bde/paradox/tests/SaveFaults.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace pluvo;
using namespace pluvo::test;
using namespace pluvo::topol;

namespace {

// Two halves of a 20 x 20 square split by line 1 at x = 10, the western
// half (A) with an enclave (C) bounded by the closed line 4. A border walks
// a line forwards when its area lies on the line's right in the internal
// coordinates, which is the left in the block's national ones (S-JTSK
// swaps the axes):
//   line 1 (10,0)-(10,20): B left, A right
//   line 2 (10,20)-(0,20)-(0,0)-(10,0): outside left, A right
//   line 3 (10,0)-(20,0)-(20,20)-(10,20): outside left, B right
//   line 4 (3,3)-(6,3)-(6,6)-(3,6)-(3,3): A left, C right
class ExportToTopol : public topol::test::TopolBlockTest {
protected:
    // The points of the input with their attribute records (control folder
    // "ctl").
    void exportPoints(TEntity &input)
    {
        TExportPointsToTopol tool;
        tool.SetInput(&input);
        tool.SetBlockName(block);
        tool.SetControlDir(dir.filePath(QStringLiteral("ctl")));
        tool.SetExportDBF(true);
        tool.DoIt();
    }
    void SetUp() override
    {
        TopolBlockTest::SetUp();
        QDir().mkpath(dir.filePath(QStringLiteral("ctl")));
        for (const char *name : {"P0012", "L0003", "B0001"}) {
            QFile crt(dir.filePath(QStringLiteral("ctl/%1.CRT").arg(QLatin1String(name))));
            ASSERT_TRUE(crt.open(QIODevice::WriteOnly));
            crt.write("(definice)\nCISLO N 8 0\nDRUH N 4 0\nPLOCHA N 14 4\nDELKA N 12 2\n");
        }
        lines.reset(new TPolyLineCollection);
        areas.reset(new TAreaCollection);
        nodes.reset(new TEntity);
        const std::initializer_list<TDoubleCoord> shapes[] = {
            {{10, 0}, {10, 20}},
            {{10, 20}, {0, 20}, {0, 0}, {10, 0}},
            {{10, 0}, {20, 0}, {20, 20}, {10, 20}},
            {{3, 3}, {6, 3}, {6, 6}, {3, 6}, {3, 3}},
        };
        for (const auto &shape : shapes) {
            auto *line = new TTopolLineElement;
            line->SetGeometry(makeLine(shape));
            line->SetDruh(3);
            lines->AddAndUpdateRect(line);
            poly.push_back(ElementAs<TPolyLineElement>(line->Geometry()));
        }
        TPolyLineAreaElement *a = makeBorder({{poly[1], false}, {poly[0], false}});
        a->AddHole(makeBorder({{poly[3], true}}));
        addArea(a, 12);
        addArea(makeBorder({{poly[0], true}, {poly[2], false}}), 12);
        addArea(makeBorder({{poly[3], false}}), 12);
        // The nodes the topology steps would build.
        addNode({{poly[0], true}, {poly[1], false}, {poly[2], true}});
        addNode({{poly[0], false}, {poly[1], true}, {poly[2], false}});
        addNode({{poly[3], true}, {poly[3], false}});
    }
    void TearDown() override
    {
        nodes.reset();
        areas.reset();
        lines.reset();
        TopolBlockTest::TearDown();
    }
    void addArea(TPolyLineAreaElement *border, int druh)
    {
        auto *area = new TTopolAreaElement;
        area->SetGeometry(border);
        area->SetDruh(qint16(druh));
        areas->AddAndUpdateRect(area);
    }
    void addNode(std::initializer_list<std::pair<TPolyLineElement *, bool>> ends)
    {
        auto *node = new TNode;
        for (const auto &[line, begin] : ends)
            node->AddLine(line, begin);
        nodes->AddElement(node);
    }
    TTopolAreaElement *area(int i) const { return static_cast<TTopolAreaElement *>(areas->Get(i)); }
    TTopolLineElement *line(int i) const { return static_cast<TTopolLineElement *>(lines->Get(i)); }
    void exportAreas()
    {
        TExportAreasToTopol tool;
        tool.SetInput(areas.get());
        tool.SetLines(lines.get());
        tool.SetBlockName(block);
        tool.SetControlDir(dir.filePath(QStringLiteral("ctl")));
        tool.SetExportDBF(true);
        tool.SetDBFLinii(true);
        tool.SetDruhLinii(3);
        tool.DoIt();
    }
    std::unique_ptr<TTopolLineElement> readLine(int number)
    {
        auto reader = this->reader<TTopolLinReader>(1);
        reader->SeekTo(number);
        return std::unique_ptr<TTopolLineElement>(reader->ReadLin());
    }
    QStringList column(const char *file, const char *field)
    {
        QStringList out;
        bde::Table t;
        t.setTableName(QDir(block).filePath(QLatin1String(file)));
        t.open();
        for (t.first(); !t.eof(); t.next())
            out << t.fieldByName(QLatin1String(field)).asString().trimmed();
        t.close();
        return out;
    }

    std::unique_ptr<TPolyLineCollection> lines;
    std::unique_ptr<TAreaCollection> areas;
    std::unique_ptr<TEntity> nodes;
    std::vector<TPolyLineElement *> poly;
};

} // namespace

TEST_F(ExportToTopol, LinesReadBackWithTheirAreasOnBothSidesAndTheirConnections)
{
    exportAreas();
    const struct {
        int number;
        int left;
        int right;
    } cases[] = {{1, 2, 1}, {2, -1, 1}, {3, -1, 2}, {4, 1, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        std::unique_ptr<TTopolLineElement> back = readLine(c.number);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->LeftArea(), c.left);
        EXPECT_EQ(back->RightArea(), c.right);
        EXPECT_EQ(pointsOf(*ElementAs<TPolyElement>(back->Geometry())),
                  pointsOf(*ElementAs<TPolyElement>(line(c.number - 1)->Geometry())));
        // What the block holds is what the preparation put on the line.
        EXPECT_EQ(back->DrziSe(), line(c.number - 1)->DrziSe());
    }
}

TEST_F(ExportToTopol, ConnectionsAreTheNeighbourBranchesAtBothEnds)
{
    TPrepareExportLinesToTopol prepare;
    prepare.SetInput(lines.get());
    prepare.DoIt();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(line(i)->GetID(), i + 1);
    // Around B (left of line 1) the walk goes on from line 1's end along
    // line 3 backwards and came to its start along line 3 from its start;
    // around A along line 2 both ways.
    const TDrziSe first = line(0)->DrziSe();
    EXPECT_EQ(first.Levou.Nohou, (TKohoZaco{3, false}));
    EXPECT_EQ(first.Levou.Rukou, (TKohoZaco{3, true}));
    EXPECT_EQ(first.Pravou.Nohou, (TKohoZaco{2, true}));
    EXPECT_EQ(first.Pravou.Rukou, (TKohoZaco{2, false}));
    // A closed line alone at its node meets itself.
    const TDrziSe ring = line(3)->DrziSe();
    EXPECT_EQ(ring.Levou.Nohou.Koho, 4);
    EXPECT_EQ(ring.Pravou.Rukou.Koho, 4);

    TPrepareExportLinesToTopol bare;
    bare.SetNoTopology(true);
    bare.SetInput(lines.get());
    bare.DoIt();
    EXPECT_EQ(line(0)->DrziSe().Levou.Rukou, (TKohoZaco{-1, false}));
    EXPECT_EQ(line(0)->DrziSe().Pravou.Nohou, (TKohoZaco{-1, false}));
}

TEST_F(ExportToTopol, AreasReadBackAsTheirRingsWithTheEnclavesFather)
{
    exportAreas();
    EXPECT_EQ(area(0)->Cislo(), 1);
    EXPECT_TRUE(area(0)->HasChildren());
    EXPECT_FALSE(area(1)->HasChildren());
    EXPECT_EQ(area(2)->PaterNo(), 1);
    EXPECT_EQ(area(1)->PaterNo(), -1);

    auto reader = this->reader<TTopolAreaBoundaryReader>(1);
    const struct {
        int number;
        double size;
        int pater;
    } cases[] = {{1, 200, -1}, {2, 200, -1}, {3, 9, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        reader->SeekTo(c.number);
        std::unique_ptr<TTopolAreaElement> back(reader->ReadArea());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Cislo(), c.number);
        EXPECT_EQ(back->PaterNo(), c.pater);
        auto *ring = ElementAs<TAreaElement>(back->Geometry());
        ASSERT_TRUE(ring);
        EXPECT_NEAR(std::abs(ring->GetArea()), c.size, 1e-6);
    }
    // A record per area and per line, in the kind's tables.
    EXPECT_EQ(column("P0012.DBF", "CISLO"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(column("L0003.DBF", "CISLO"), (QStringList{"1", "2", "3", "4"}));
}

TEST_F(ExportToTopol, PointsTakeTheirPlaceInTheInputAsNumber)
{
    TEntity input;
    auto *first = new TTopolPointElement;
    auto *g = new TPointElement;
    g->SetMinX(-600000);
    g->SetMinY(-1100000);
    first->SetGeometry(g);
    first->SetDruh(1);
    input.AddElement(first);
    input.AddElement(new TTopolLineElement);
    auto *third = new TTopolPointElement;
    third->SetGeometry(new TPointElement);
    third->SetDruh(1);
    input.AddElement(third);

    exportPoints(input);
    EXPECT_EQ(third->GetID(), 3);
    EXPECT_EQ(column("B0001.DBF", "CISLO"), (QStringList{"1", "3"}));
    auto reader = this->reader<TTopolPointReader>(1);
    reader->SeekTo(1);
    std::unique_ptr<TTopolPointElement> back(reader->ReadPoint());
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(ElementAs<TRectEntity>(back->Geometry())->MinX(), -600000);
}

TEST_F(ExportToTopol, WithoutABlockNothingIsWritten)
{
    TExportLinesToTopol tool;
    tool.SetInput(lines.get());
    tool.DoIt();
    EXPECT_NE(line(1)->GetID(), 2);
    EXPECT_FALSE(QFile::exists(QDir(block).filePath(QStringLiteral("TN.LIN"))));
}

TEST_F(ExportToTopol, ValuesComeFromTheCoveringAreaByTheScriptOfTheKind)
{
    {
        QFile crt(dir.filePath(QStringLiteral("ctl/B0002.CRT")));
        ASSERT_TRUE(crt.open(QIODevice::WriteOnly));
        crt.write("(definice)\nCISLO N 8 0\nSTARI C 10 0\n");
        QFile tds(dir.filePath(QStringLiteral("ctl/P0001.TDS")));
        ASSERT_TRUE(tds.open(QIODevice::WriteOnly));
        tds.write("*VEK NIC\nVEK STARI\nCHYBI JINE\n");
        QFile one(dir.filePath(QStringLiteral("ctl/B0001.CRT")));
        ASSERT_TRUE(one.open(QIODevice::WriteOnly));
        one.write("(definice)\nCISLO N 8 0\nSTARI C 10 0\n");
        ASSERT_TRUE(QDir().mkpath(block));
    }
    // A square of age 85 over the point, and a line through the point ahead
    // of it in the tree.
    auto *covering = new TTopolAreaElement;
    covering->SetGeometry(makeArea({{0, 0}, {0, 40}, {40, 40}, {40, 0}}));
    auto *values = new TDynamicProperties;
    values->SetPropertyIntByName(QStringLiteral("VEK"), 85);
    covering->SetProperties(values);
    auto *across = new TTopolLineElement;
    across->SetGeometry(makeLine({{0, 20}, {40, 20}}));
    TRectEntityQTree tree;
    tree.Extend(across);
    tree.Extend(covering);

    const struct {
        int druh;
        const char *table;
        const char *stari;
    } cases[] = {{1, "B0001.DBF", "85"}, {2, "B0002.DBF", ""}};
    TExportAreasToTopolPropsFromAreaQTree tool;
    tool.SetAreaQTree(&tree);
    tool.SetBlockName(block);
    tool.SetControlDir(dir.filePath(QStringLiteral("ctl")));
    tool.SetExportDBF(true);
    std::vector<std::unique_ptr<TTopolPointElement>> points;
    for (const auto &c : cases) {
        auto *point = new TTopolPointElement;
        auto *g = new TPointElement;
        g->SetMinX(20);
        g->SetMinY(20);
        point->SetGeometry(g);
        point->SetDruh(qint16(c.druh));
        point->SetID(c.druh);
        points.emplace_back(point);
        tool.ExportObject(point);
    }
    for (TElement *child : std::vector<TElement *>(tool.Children()))
        if (child->Is<TExportDBFClass>())
            tool.FreeElement(child);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.druh);
        // A kind without a script takes nothing, not the script read last.
        EXPECT_EQ(column(c.table, "STARI"), QStringList{QString::fromLatin1(c.stari)});
    }
    tree.FreeAll();
}

// The attribute records go to the table in blocks; when the export ends the
// file holds every one of them, for programs that read the file itself,
// also while the export tool is still there.
TEST_F(ExportToTopol, EveryAttributeRecordIsInTheFileWhenTheExportEnds)
{
    TExportLinesToTopol tool;
    tool.SetInput(lines.get());
    tool.SetBlockName(block);
    tool.SetControlDir(dir.filePath(QStringLiteral("ctl")));
    tool.SetExportDBF(true);
    tool.DoIt();
    QFile file(QDir(block).filePath(QStringLiteral("L0003.DBF")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 12);
    const quint32 records = qFromLittleEndian<quint32>(bytes.constData() + 4);
    const quint16 headerLength = qFromLittleEndian<quint16>(bytes.constData() + 8);
    const quint16 recordLength = qFromLittleEndian<quint16>(bytes.constData() + 10);
    EXPECT_EQ(records, 4u);
    EXPECT_GE(bytes.size(), qsizetype(headerLength) + qsizetype(records) * recordLength);
    EXPECT_EQ(column("L0003.DBF", "CISLO"), (QStringList{"1", "2", "3", "4"}));
}

// A point export whose attribute table outgrows what may be written (a file
// size limit in a child, as a small disk would): the export stops, one
// message names the table and the cause, and the block is as it was.
TEST_F(ExportToTopol, AnAttributeTableThatCannotBeWrittenLeavesTheBlockAsItWas)
{
    {
        QFile crt(dir.filePath(QStringLiteral("ctl/B0005.CRT")));
        ASSERT_TRUE(crt.open(QIODevice::WriteOnly));
        crt.write("(definice)\nCISLO N 8 0\nPOPIS C 250 0\n");
    }
    auto exportSome = [&](int count) {
        TEntity input;
        for (int i = 0; i < count; ++i) {
            auto *point = new TTopolPointElement;
            auto *g = new TPointElement;
            g->SetMinX(-600000 - i);
            g->SetMinY(-1100000);
            point->SetGeometry(g);
            point->SetDruh(5);
            input.AddElement(point);
        }
        exportPoints(input);
        input.FreeAll();
    };
    exportSome(3);
    const auto old = bde::testing::FolderFiles(block);
    ASSERT_TRUE(old.count(QStringLiteral("B0005.DBF")));
    // 20 points: TN.PNT of 735 bytes fits, their table of 5 KB does not.
    EXPECT_EQ(bde::testing::RunWithFileSizeLimit(1500, [&] {
                  exportSome(20);
                  const QStringList said = host.messages();
                  const bool ok = said.size() == 1 && said.first().contains(QStringLiteral("nebyl uložen")) &&
                                  said.first().contains(QStringLiteral("B0005.DBF")) &&
                                  !said.first().contains(QStringLiteral("~new~")) &&
                                  said.first().contains(QString::fromLocal8Bit(std::strerror(EFBIG)));
                  if (!ok)
                      std::fprintf(stderr, "%s\n", said.join(QLatin1Char('\n')).toUtf8().constData());
                  return ok;
              }),
              0);
    auto reader = this->reader<TTopolPointReader>(1);
    EXPECT_EQ(reader->Size(), 4);
    EXPECT_EQ(bde::testing::FolderFiles(block), old);
}
