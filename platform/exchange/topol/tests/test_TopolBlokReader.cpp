// The block reader: layer collections and their names, missing files,
// the whole block, rectangle limits and the kind filter, the extent scans
// in both coordinate systems and the path-extent tool.

#include "platform/exchange/topol/t_TopolBlokReader.h"

#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/topol/testing/TopolTestSupport.h"
#include "platform/geometry/plane/e_Rectangle.h"
#include "platform/exchange/topol/testing/TopolBlockBuilder.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/shapes/e_RectElements.h"

#include <QDir>
#include <QFile>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// A small block of every kind: two lines, two points, an area, a text.
const char *const kSmallBlock = "lin 1 0,0 10,0 left=5 ln+=2\n"
                                "lin 2 10,0 10,10 left=5 ln+=3\n"
                                "lin 3 10,10 0,0 left=5 ln+=1\n"
                                "are 5 6,3 prvni=1 obd=0,0,10,10\n"
                                "pnt 1 10,10 druh=3\n"
                                "pnt 2 10.5,5 druh=4\n"
                                "txt 1 2,2 Buk\n";

class TopolBlokReader : public topol::test::TopolBlockTest {
protected:
    std::unique_ptr<TTopoLBlokReader> blockReader(const QString &folder = QString())
    {
        auto r = std::make_unique<TTopoLBlokReader>();
        r->CreateBlock(folder.isEmpty() ? block : folder);
        return r;
    }

    static TRectEntity *limits(double minX, double minY, double maxX, double maxY)
    {
        auto *r = new TRectEntity;
        r->GetRect()->UpdateByDoubleRect({minX, minY, maxX, maxY});
        return r;
    }

    static std::vector<int> numbersOf(TEntity &collection)
    {
        std::vector<int> numbers;
        for (int i = 0; i < collection.GetCount(); ++i)
            numbers.push_back(ElementAs<TTopoLElement>(collection.Get(i))->Cislo());
        return numbers;
    }
};

} // namespace

TEST_F(TopolBlokReader, MissingFilesGiveTheirProtocolLines)
{
    write(QString::fromLatin1(kSmallBlock));
    ASSERT_TRUE(QFile::remove(block + QStringLiteral("/TN.PNT")));
    ASSERT_TRUE(QFile::remove(block + QStringLiteral("/TN.TTX")));
    auto reader = blockReader();
    std::unique_ptr<TPointCollection> points(reader->ReadPoints());
    ASSERT_TRUE(points);
    EXPECT_EQ(points->GetName(), block + QStringLiteral(" PNT"));
    EXPECT_EQ(points->GetCount(), 0);
    EXPECT_EQ(reader->ReadTexts(), nullptr);
    const QStringList lines = protocol();
    EXPECT_TRUE(lines.contains(QStringLiteral("Chyba čtení Bodů -") + block));
    EXPECT_TRUE(lines.contains(QStringLiteral("Chybný nebo neexistující soubor Textů -") + block));
}

TEST_F(TopolBlokReader, WholeBlockInItsOrderAndReadTwice)
{
    write(QStringLiteral("info CODEPAGE=1250\n") + QString::fromLatin1(kSmallBlock));
    auto reader = blockReader();
    EXPECT_EQ(reader->CodePage(), cpWindows);
    std::unique_ptr<TRectEntity> entity(reader->ReadBlock());
    EXPECT_EQ(entity->GetName(), QStringLiteral("BLOK: ") + block);
    EXPECT_EQ(namesOf(*entity), (QStringList{block + " ARE", block + " LIN", block + " PNT", block + " TXT"}));
    auto *texts = ElementAs<TTextCollection>(entity->Get(3));
    ASSERT_EQ(texts->GetCount(), 1);
    EXPECT_EQ(ElementAs<TTopolTextElement>(texts->Get(0))->CodePage(), cpWindows);
    EXPECT_EQ(ElementAs<TTopolTextElement>(texts->Get(0))->Text(), QStringLiteral("Buk"));
    EXPECT_EQ(entity->MaxX(), 0);
    EXPECT_EQ(entity->MinX(), -10.5);

    // A second read of the folder gives the same elements.
    std::unique_ptr<TRectEntity> again(blockReader()->ReadBlock());
    for (int layer = 0; layer < 4; ++layer) {
        auto *first = ElementAs<TEntity>(entity->Get(layer));
        auto *second = ElementAs<TEntity>(again->Get(layer));
        ASSERT_EQ(first->GetCount(), second->GetCount());
        for (int i = 0; i < first->GetCount(); ++i)
            EXPECT_EQ(first->Get(i), second->Get(i));
    }
}

// The areas are made of the lines: a block reader reads the line and
// coordinate files once for both layers, and a new block starts afresh.
TEST_F(TopolBlokReader, LayersOfOneBlockReadTheirSharedFilesOnce)
{
    write(QString::fromLatin1(kSmallBlock));
    auto reader = blockReader();
    std::unique_ptr<TPolyLineCollection> lines(reader->ReadLines());
    EXPECT_EQ(reader->KeptFiles().Count(), 2);
    // The area file, which no other layer reads, is not kept.
    std::unique_ptr<TAreaCollection> areas(reader->ReadAreas());
    EXPECT_EQ(reader->KeptFiles().Count(), 2);
    EXPECT_EQ(numbersOf(*lines), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(numbersOf(*areas), (std::vector<int>{5}));
    reader->CreateBlock(block);
    EXPECT_EQ(reader->KeptFiles().Count(), 0);
}

TEST_F(TopolBlokReader, RectLimitsKeepPointsOnTheirBorder)
{
    write(QString::fromLatin1(kSmallBlock));
    auto reader = blockReader();
    // Point 1 lies at (-10, -10), on the border; point 2 at (-10.5, -5).
    reader->SetRectLimits(limits(-10, -10, 0, 0));
    std::unique_ptr<TPointCollection> points(reader->ReadPoints());
    EXPECT_EQ(numbersOf(*points), std::vector<int>{1});
    // The point outside was freed and left its register slot.
    EXPECT_EQ(reader->Register()->GetObject('B', 2), nullptr);
}

TEST_F(TopolBlokReader, KindFilterOfPointsLeavesLinesAlone)
{
    write(QString::fromLatin1(kSmallBlock));
    auto reader = blockReader();
    auto *filter = new TFiltrDruhuObjektu;
    filter->SetPropName(QStringLiteral("DRUH"));
    filter->SetExclude(true);
    filter->SetFiltrByArray('B', {3});
    reader->SetFiltrDruhu(filter);
    std::unique_ptr<TPointCollection> points(reader->ReadPoints());
    EXPECT_EQ(numbersOf(*points), std::vector<int>{2});
    std::unique_ptr<TPolyLineCollection> lines(reader->ReadLines());
    EXPECT_EQ(numbersOf(*lines), (std::vector<int>{1, 2, 3}));
}

TEST_F(TopolBlokReader, ExtentScansInTheBlocksCoordinateSystem)
{
    struct Case {
        const char *info;
        double sign; // S-JTSK values are negated inside, Gauss-Krüger ones not
    } const cases[] = {{"", -1}, {"info SOURADNYSYSTEM=GAUSS-KRUGER\n", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sign);
        QDir(block).removeRecursively();
        // The only valid area is the last record; area 2 is deleted.
        write(QString::fromLatin1(c.info) + "lin 1 0,0 10,0\nare 2 1,1 attr=4 obd=0,0,90,90\n"
                                           "are 3 6,3 obd=2,2,12,14\npnt 1 20,30\ntxt 1 -4,5 A\n");
        TPathRectInfoElement pathEl;
        pathEl.SetPath(block);
        pathEl.SetR(true);
        EXPECT_TRUE(blockReader()->ReadBlockExts(&pathEl));
        EXPECT_TRUE(pathEl.A() && pathEl.L() && pathEl.P() && pathEl.T());
        EXPECT_FALSE(pathEl.R());
        const double s = c.sign;
        const TDoubleRect expected{std::min(s * -4, s * 20), std::min(0.0, s * 30), std::max(s * -4, s * 20),
                                   std::max(0.0, s * 30)};
        EXPECT_EQ(pathEl.GetRect()->DoubleRect(), expected);

        TPathRectInfoElement areasOnly;
        areasOnly.SetPath(block);
        EXPECT_TRUE(blockReader()->ReadAreasExtInfo(&areasOnly));
        EXPECT_EQ(areasOnly.GetRect()->DoubleRect(),
                  (TDoubleRect{std::min(2 * s, 12 * s), std::min(2 * s, 14 * s), std::max(2 * s, 12 * s),
                               std::max(2 * s, 14 * s)}));
    }
    TPathRectInfoElement empty;
    empty.SetPath(dir.filePath(QStringLiteral("none.blk")));
    EXPECT_FALSE(blockReader()->ReadBlockExts(&empty));
    EXPECT_FALSE(blockReader()->ReadBlockExts(nullptr));
}

TEST_F(TopolBlokReader, PathExtentsOfBlocksAndRasters)
{
    const QString lower = dir.filePath(QStringLiteral("b.blk"));
    write(QStringLiteral("pnt 1 20,30\n"));
    ASSERT_TRUE(QDir().rename(block, lower));
    TPathRectInfoElement pathEl;
    pathEl.SetPath(lower);
    TGetTopolPathExts tool;
    tool.SetInput(&pathEl);
    tool.DoIt();
    EXPECT_TRUE(pathEl.P());
    EXPECT_FALSE(pathEl.R());
    EXPECT_EQ(pathEl.GetRect()->DoubleRect(), (TDoubleRect{-20, -30, -20, -30}));

    pathEl.SetPath(dir.filePath(QStringLiteral("mapa.tif")));
    tool.DoIt();
    EXPECT_TRUE(pathEl.R());
    EXPECT_FALSE(pathEl.P());
}

namespace {

// Areas 5 and 6 side by side, sharing line 2; and area 9 beside area 6,
// sharing line 6, whose record number lies among the others.
const char *const kSharedLines = "lin 1 0,0 10,0 left=5 ln+=2\n"
                                 "lin 2 10,0 10,10 left=5 right=6 ln+=3 pr+=5\n"
                                 "lin 3 10,10 0,10 left=5 ln+=4\n"
                                 "lin 4 0,10 0,0 left=5 ln+=1\n"
                                 "lin 5 10,0 20,0 left=6 ln+=6\n"
                                 "lin 6 20,0 20,10 left=6 right=9 ln+=7 pr+=8\n"
                                 "lin 7 20,10 10,10 left=6 ln-=2\n"
                                 "lin 8 20,0 30,0 left=9 ln+=10\n"
                                 "lin 10 30,0 30,10 left=9 ln+=11\n"
                                 "lin 11 30,10 20,10 left=9 ln-=6\n"
                                 "are 5 5,5 prvni=1\n"
                                 "are 6 15,5 prvni=5\n"
                                 "are 9 25,5 prvni=8\n";

std::vector<double> boxOf(const TRectEntity &entity)
{
    return {entity.MinX(), entity.MinY(), entity.MaxX(), entity.MaxY()};
}

} // namespace

// A shared border line is one polyline in both areas and in the line
// layer, whichever layer is read first; the layers' boxes are those of
// their objects, and the block register lists its line register first.
TEST_F(TopolBlokReader, AreasSharingBorderLinesWithOrWithoutTheLineLayer)
{
    write(QString::fromLatin1(kSharedLines));
    for (const bool linesFirst : {true, false}) {
        SCOPED_TRACE(linesFirst ? "lines first" : "areas first");
        auto reader = blockReader();
        std::unique_ptr<TPolyLineCollection> lines(linesFirst ? reader->ReadLines() : nullptr);
        std::unique_ptr<TAreaCollection> areas(reader->ReadAreas());
        if (!linesFirst)
            lines.reset(reader->ReadLines());
        ASSERT_EQ(numbersOf(*lines), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 10, 11}));
        ASSERT_EQ(numbersOf(*areas), (std::vector<int>{5, 6, 9}));
        // S-JTSK values are negated inside.
        EXPECT_EQ(boxOf(*lines), (std::vector<double>{-30, -10, 0, 0}));
        EXPECT_EQ(boxOf(*areas), (std::vector<double>{-30, -10, 0, 0}));
        auto polylineOf = [&](int index) { return ElementAs<TGeometryElement>(lines->Get(index))->Geometry(); };
        auto borderOf = [&](int index) {
            return ElementAs<TPolyLineAreaElement>(ElementAs<TGeometryElement>(areas->Get(index))->Geometry());
        };
        TPolyLineAreaElement *five = borderOf(0), *six = borderOf(1), *nine = borderOf(2);
        ASSERT_TRUE(five && six && nine);
        EXPECT_EQ(five->Children(), (std::vector<TElement *>{polylineOf(0), polylineOf(1), polylineOf(2), polylineOf(3)}));
        EXPECT_EQ(six->Children(), (std::vector<TElement *>{polylineOf(4), polylineOf(5), polylineOf(6), polylineOf(1)}));
        EXPECT_EQ(nine->Children(), (std::vector<TElement *>{polylineOf(7), polylineOf(8), polylineOf(9), polylineOf(5)}));
        EXPECT_EQ(nine->LinesOriginesHex(), six->LinesOriginesHex());
        EXPECT_EQ(six->GetOrigin(3), false);
        EXPECT_EQ(boxOf(*six), (std::vector<double>{-20, -10, -10, 0}));
        EXPECT_DOUBLE_EQ(nine->GetArea(), 100);
        // The shared lines are held by their line and both borders.
        EXPECT_EQ(polylineOf(1)->GetOwnersCount(), 3);
        EXPECT_EQ(polylineOf(5)->GetOwnersCount(), 3);
        EXPECT_EQ(polylineOf(0)->GetOwnersCount(), 2);

        TRegister *reg = ObjectModelRegister(false);
        ASSERT_TRUE(reg);
        TBlockRegister *blockRegister = reg->GetBlockRegister(block);
        ASSERT_TRUE(blockRegister);
        EXPECT_EQ(namesOf(*blockRegister), (QStringList{"L", "P"}));
        EXPECT_EQ(blockRegister->GetObject(topol::kTypeLine, 6), lines->Get(5));
        EXPECT_EQ(blockRegister->GetObject(topol::kTypeArea, 9), areas->Get(2));
        EXPECT_EQ(boxOf(*blockRegister), (std::vector<double>{-30, -10, 0, 0}));
        areas.reset();
        lines.reset();
        world->ObjectModel()->FreeAll();
    }
}

// A damaged line record among whole ones: the line layer keeps the others
// and its box is theirs; an area bordered by it is not assembled; each says
// so in the protocol as before.
TEST_F(TopolBlokReader, DamagedLineRecordMidBlockIsReportedAndSkipped)
{
    topol::test::TopolBlockBuilder builder;
    ASSERT_TRUE(builder.Parse(QStringLiteral("lin 1 0,0 10,0 left=5 ln+=2\n"
                                             "lin 3 10,10 0,10 left=5 ln+=4\n"
                                             "lin 4 0,10 0,0 left=5 ln+=1\n"
                                             "lin 7 50,50 60,60\n"
                                             "are 5 5,5 prvni=1\n")));
    topol::TLin damaged;
    damaged.Cislo = 2;
    damaged.LevaPlocha = 5;
    damaged.DrziSe.Levou.Nohou = {3, true};
    damaged.PrvniSour = 5;
    damaged.PosledniSour = 99999; // beyond the coordinate file
    builder.AddLine(damaged, {}, true);
    ASSERT_TRUE(builder.Write(block));

    auto reader = blockReader();
    std::unique_ptr<TPolyLineCollection> lines(reader->ReadLines());
    EXPECT_EQ(numbersOf(*lines), (std::vector<int>{1, 3, 4, 7}));
    EXPECT_EQ(boxOf(*lines), (std::vector<double>{-60, -60, 0, 0}));
    std::unique_ptr<TAreaCollection> areas(reader->ReadAreas());
    EXPECT_EQ(areas->GetCount(), 0);
    const QStringList said = protocol();
    EXPECT_EQ(said.count(QStringLiteral(" Lin reader error CISLO: 2 invalid Coordinate")), 2)
        << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Pro plochu č.5 se nepodařilo nalézt linii č.2")));
    EXPECT_TRUE(said.contains(block + QStringLiteral(":Nelze načíst linie pro plochu č.5 linii")));
    // The lines read before the area walk failed stay with their layer and
    // the register alone.
    EXPECT_EQ(ElementAs<TGeometryElement>(lines->Get(0))->Geometry()->GetOwnersCount(), 1);
}

// Records of the area and text files overwritten with bytes FF or zeros
// hold no object: each file's unreadable records are said in one line and
// the others are read.
TEST_F(TopolBlokReader, RecordsFilledWithFFOrZerosAreNamedInOneLine)
{
    write(QStringLiteral("lin 1 0,0 10,0 left=1 ln+=2\n"
                         "lin 2 10,0 10,10 left=1 ln+=3\n"
                         "lin 3 10,10 0,0 left=1 ln+=1\n"
                         "are 1 6,3 prvni=1 obd=0,0,10,10\n"
                         "txt 1 2,2 Buk\n"
                         "txt 2 3,3 Dub\n"
                         "txt 3 4,4 Jedle\n"
                         "txt 4 5,5 Smrk\n"));
    struct Case {
        const char *file;
        int recordSize;
        std::vector<std::pair<int, char>> filled; // record, fill byte
        const char *named;
    };
    const Case cases[] = {
        {"TN.ARE", 71, {{1, '\xFF'}}, "č. 1; plochy"},
        {"TN.TBX", 85, {{2, '\0'}, {3, '\xFF'}}, "č. 2–3; texty"},
    };
    for (const Case &c : cases) {
        QFile f(QDir(block).filePath(QLatin1String(c.file)));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        for (const auto &[record, fill] : c.filled) {
            ASSERT_TRUE(f.seek(qint64(record) * c.recordSize));
            ASSERT_EQ(f.write(QByteArray(c.recordSize, fill)), c.recordSize);
        }
    }
    auto reader = blockReader();
    std::unique_ptr<TPolyLineCollection> lines(reader->ReadLines());
    std::unique_ptr<TAreaCollection> areas(reader->ReadAreas());
    std::unique_ptr<TTextCollection> texts(reader->ReadTexts());
    EXPECT_EQ(areas->GetCount(), 0);
    EXPECT_EQ(numbersOf(*texts), (std::vector<int>{1, 4}));
    const QStringList said = protocol();
    for (const Case &c : cases) {
        const QStringList lines = said.filter(QLatin1String(c.file));
        ASSERT_EQ(lines.size(), 1) << said.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(lines.first().contains(QString::fromUtf8(c.named))) << lines.first().toStdString();
        EXPECT_TRUE(lines.first().contains(QStringLiteral("nečitelné záznamy"))) << lines.first().toStdString();
    }
}
