// The block reader: layer collections and their names, missing files,
// the whole block, rectangle limits and the kind filter, the extent scans
// in both coordinate systems and the path-extent tool.

#include "platform/exchange/topol/t_TopolBlokReader.h"

#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/topol/testing/TopolTestSupport.h"
#include "platform/geometry/plane/e_Rectangle.h"
#include "platform/geometry/shapes/e_GECollections.h"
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
