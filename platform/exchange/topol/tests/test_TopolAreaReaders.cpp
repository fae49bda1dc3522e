// Area assembly over blocks written by the block builder: a square walked
// forwards and backwards in both modes, two areas sharing a line, an
// enclave that becomes its father's hole, damaged records (no first line,
// a self-father, a father loop, a curve on the border, a connection to a
// deleted line, a walk that circles without coming back to its start).

#include "platform/exchange/topol/t_TopolBlokReader.h"

#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/topol/testing/TopolTestSupport.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

#include <QDir>
#include <QFile>

#include <array>
#include <cmath>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Square area 5 from (0,0) to (10,10) in national coordinates, its lines
// digitised with the area on their left.
const char *const kSquare = "lin 1 0,0 10,0 left=5 ln+=2\n"
                            "lin 2 10,0 10,10 left=5 ln+=3\n"
                            "lin 3 10,10 0,10 left=5 ln+=4\n"
                            "lin 4 0,10 0,0 left=5 ln+=1\n";
// The same square, every line digitised the other way.
const char *const kSquareBackwards = "lin 1 10,0 0,0 right=5 pr-=2\n"
                                     "lin 2 10,10 10,0 right=5 pr-=3\n"
                                     "lin 3 0,10 10,10 right=5 pr-=4\n"
                                     "lin 4 0,0 0,10 right=5 pr-=1\n";
// Area 6 beside the square, sharing line 2 (on its right side).
const char *const kNeighbour = "lin 1 0,0 10,0 left=5 ln+=2\n"
                               "lin 2 10,0 10,10 left=5 right=6 ln+=3 pr+=5\n"
                               "lin 3 10,10 0,10 left=5 ln+=4\n"
                               "lin 4 0,10 0,0 left=5 ln+=1\n"
                               "lin 5 10,0 20,0 left=6 ln+=6\n"
                               "lin 6 20,0 20,10 left=6 ln+=7\n"
                               "lin 7 20,10 10,10 left=6 ln-=2\n";
// Area 8 (0,0)-(30,30) with the enclave 3 (10,10)-(20,20).
const char *const kEnclave = "lin 11 0,0 30,0 left=8 ln+=12\n"
                             "lin 12 30,0 30,30 left=8 ln+=13\n"
                             "lin 13 30,30 0,30 left=8 ln+=14\n"
                             "lin 14 0,30 0,0 left=8 ln+=11\n"
                             "lin 15 10,10 20,10 left=3 right=8 ln+=16 pr-=18\n"
                             "lin 16 20,10 20,20 left=3 right=8 ln+=17 pr-=15\n"
                             "lin 17 20,20 10,20 left=3 right=8 ln+=18 pr-=16\n"
                             "lin 18 10,20 10,10 left=3 right=8 ln+=15 pr-=17\n"
                             "are 3 15,15 prvni=15 otec=8\n"
                             "are 8 5,5 prvni=11 enklava=1\n";

class TopolAreaAssembly : public topol::test::TopolBlockTest {
protected:
    std::unique_ptr<TTopoLBlokReader> blockReader(bool asBoundary = false)
    {
        auto r = std::make_unique<TTopoLBlokReader>();
        r->CreateBlock(block);
        r->SetReadAreaAsBoundary(asBoundary);
        return r;
    }

    // The areas of the block, owned by the test.
    std::unique_ptr<TAreaCollection> areas(bool asBoundary = false)
    {
        return std::unique_ptr<TAreaCollection>(blockReader(asBoundary)->ReadAreas());
    }

    static TTopolAreaElement *areaAt(TEntity &collection, int index)
    {
        return ElementAs<TTopolAreaElement>(collection.Get(index));
    }

    static std::vector<bool> originsOf(const TPolyLineAreaElement &border)
    {
        std::vector<bool> origins;
        for (int i = 0; i < border.GetCount(); ++i)
            origins.push_back(border.GetOrigin(i));
        return origins;
    }

    bool protocolHas(const QString &text)
    {
        return protocol().contains(text);
    }
};

} // namespace

TEST_F(TopolAreaAssembly, SquareInBothDirectionsAndBothModes)
{
    struct Case {
        const char *lines;
        bool origin;
    } const cases[] = {{kSquare, true}, {kSquareBackwards, false}};
    // The walk runs (0,0) (10,0) (10,10) (0,10) either way; the ring skips
    // each line's first vertex, and S-JTSK values are negated inside.
    const std::vector<TDoubleCoord> ring{{-10, 0}, {-10, -10}, {0, -10}, {0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        write(QString::fromLatin1(c.lines) + QStringLiteral("are 5 5,5 prvni=1 druh=7 barva=2 enklava=1\n"));

        auto normal = areas();
        ASSERT_EQ(normal->GetCount(), 1);
        TTopolAreaElement *area = areaAt(*normal, 0);
        EXPECT_EQ(area->Cislo(), 5);
        EXPECT_EQ(area->Druh(), 7);
        EXPECT_EQ(area->Barva(), 2);
        EXPECT_EQ(area->LineNo(), 0); // boundary mode only
        EXPECT_FALSE(area->HasChildren());
        auto *border = ElementAs<TPolyLineAreaElement>(area->Geometry());
        ASSERT_TRUE(border);
        EXPECT_EQ(originsOf(*border), std::vector<bool>(4, c.origin));
        EXPECT_EQ(border->AbsRefX(), -5);
        EXPECT_EQ(border->AbsRefY(), -5);
        // The box of the lines together, the reference point kept in it.
        EXPECT_EQ((std::array{border->MinX(), border->MinY(), border->MaxX(), border->MaxY()}),
                  (std::array{-10.0, -10.0, 0.0, 0.0}));
        EXPECT_DOUBLE_EQ(border->GetArea(), 100);
        world->ObjectModel()->FreeAll(); // the block register
        normal.reset();

        auto boundary = areas(true);
        ASSERT_EQ(boundary->GetCount(), 1);
        area = areaAt(*boundary, 0);
        EXPECT_EQ(pointsOf(*ElementAs<TPolyElement>(area->Geometry())), ring);
        EXPECT_EQ(area->LineNo(), 1);
        EXPECT_TRUE(area->HasChildren());
        world->ObjectModel()->FreeAll();
    }
}

TEST_F(TopolAreaAssembly, NeighboursShareTheirBorderLine)
{
    write(QString::fromLatin1(kNeighbour) + QStringLiteral("are 5 5,5 prvni=1\nare 6 15,5 prvni=5\n"));
    auto reader = blockReader();
    std::unique_ptr<TPolyLineCollection> lines(reader->ReadLines());
    std::unique_ptr<TAreaCollection> collection(reader->ReadAreas());
    ASSERT_EQ(lines->GetCount(), 7);
    ASSERT_EQ(collection->GetCount(), 2);
    auto *five = ElementAs<TPolyLineAreaElement>(areaAt(*collection, 0)->Geometry());
    auto *six = ElementAs<TPolyLineAreaElement>(areaAt(*collection, 1)->Geometry());
    const TElement *shared = ElementAs<TGeometryElement>(lines->Get(1))->Geometry();
    EXPECT_EQ(five->Get(1), shared);
    EXPECT_EQ(six->Get(3), shared);
    EXPECT_EQ(originsOf(*six), (std::vector<bool>{true, true, true, false}));
    EXPECT_DOUBLE_EQ(six->GetArea(), 100);

    // A second read gives the same elements.
    std::unique_ptr<TAreaCollection> again(reader->ReadAreas());
    ASSERT_EQ(again->GetCount(), 2);
    EXPECT_EQ(again->Get(0), collection->Get(0));
}

TEST_F(TopolAreaAssembly, EnclaveIsItsFathersHoleAndFollowsIt)
{
    write(QString::fromLatin1(kEnclave));
    auto reader = blockReader();
    std::unique_ptr<TAreaCollection> collection(reader->ReadAreas());
    ASSERT_EQ(collection->GetCount(), 2);
    TTopolAreaElement *father = areaAt(*collection, 0);
    TTopolAreaElement *enclave = areaAt(*collection, 1);
    EXPECT_EQ(father->Cislo(), 8);
    EXPECT_EQ(enclave->Cislo(), 3);
    EXPECT_EQ(enclave->PaterNo(), 8);
    auto *fatherArea = ElementAs<TAreaElement>(father->Geometry());
    ASSERT_TRUE(fatherArea->Holes());
    ASSERT_EQ(fatherArea->Holes()->GetCount(), 1);
    auto *hole = ElementAs<TPolyLineAreaElement>(fatherArea->Holes()->Get(0));
    ASSERT_TRUE(hole);
    // The hole walks the enclave's own lines from the father's side.
    EXPECT_EQ(originsOf(*hole), std::vector<bool>(4, false));
    auto *enclaveBorder = ElementAs<TPolyLineAreaElement>(enclave->Geometry());
    EXPECT_EQ(hole->IndexOf(enclaveBorder->Get(0)), 0);
    EXPECT_DOUBLE_EQ(fatherArea->GetArea(), 900 - 100);

    // Read again: the same elements, no second hole.
    std::unique_ptr<TAreaCollection> again(reader->ReadAreas());
    EXPECT_EQ(again->GetCount(), 2);
    EXPECT_EQ(fatherArea->Holes()->GetCount(), 1);
}

TEST_F(TopolAreaAssembly, DamagedRecordsAreProtocolLines)
{
    struct Case {
        const char *name;
        QString description;
        bool asBoundary;
        int areas;
        QString line; // after the block folder where it starts with ":"
    } const cases[] = {
        {"self-father", QString::fromLatin1(kSquare) + "are 5 5,5 prvni=1 otec=5\n", false, 1,
         QStringLiteral("Jako otce má plocha č.5 sama sebe !")},
        {"father loop", QString::fromLatin1(kNeighbour) + "are 5 5,5 prvni=1 otec=6\nare 6 15,5 prvni=5 otec=5\n",
         false, 2, QStringLiteral("Import: plocha č.6 má chybně číslo otce !")},
        {"curve on the border", QString::fromLatin1(kSquare).replace("lin 3 10,10 0,10", "lin 3 10,10 0,10 attr=4") +
                                    "are 5 5,5 prvni=1\n",
         false, 0, QStringLiteral("Pro plochu č.5 se nepodařilo nalézt linii č.3")},
        {"curve in the boundary mode", QString::fromLatin1(kSquare).replace("lin 3 10,10 0,10", "lin 3 10,10 0,10 attr=4") +
                                           "are 5 5,5 prvni=1\n",
         true, 1, QString()},
        {"connection to a deleted line",
         QString::fromLatin1(kSquare).replace("ln+=4", "ln+=9") + "lin 9 0,10 0,0 attr=1\nare 5 5,5 prvni=1\n", false, 0,
         QStringLiteral(":Pro plochu č.5 a linii č.3 nelze načíst další linii vlevo")},
        {"walk circling without its start", QString::fromLatin1(kSquare).replace("0,10 0,0 left=5 ln+=1", "0,10 0,0 left=5 ln+=2") +
                                                "are 5 5,5 prvni=1\n",
         false, 0, QStringLiteral(":Pro plochu č.5 a linii č.4 nelze načíst další linii vlevo")},
        {"no line has the area", QString::fromLatin1(kSquare) + "are 7 5,5 prvni=1\n", false, 0,
         QStringLiteral(": Nelze načíst pro plochu č.7 linii č.1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write(c.description);
        auto collection = areas(c.asBoundary);
        EXPECT_EQ(collection->GetCount(), c.areas);
        if (!c.line.isEmpty()) {
            const bool afterFolder = c.line.startsWith(QLatin1Char(':'));
            EXPECT_TRUE(protocolHas(afterFolder ? block + c.line : c.line))
                << protocol().join(QLatin1Char('\n')).toStdString();
        }
        collection.reset();
        world->ObjectModel()->FreeAll();
    }
}

TEST_F(TopolAreaAssembly, MissingFirstLineIsFoundThroughTheLines)
{
    write(QString::fromLatin1(kNeighbour) + QStringLiteral("are 5 5,5\nare 6 15,5 prvni=3\n"));
    host.clear();
    auto collection = areas();
    ASSERT_EQ(collection->GetCount(), 2);
    // Area 6 starts at line 2, the first that has it, on its right side.
    auto *six = ElementAs<TPolyLineAreaElement>(areaAt(*collection, 1)->Geometry());
    EXPECT_EQ(originsOf(*six), (std::vector<bool>{false, true, true, true}));
    const auto beeps = std::count_if(host.calls.begin(), host.calls.end(),
                                     [](const port::ScriptedHost::Call &call) { return call.kind == "beep"; });
    EXPECT_EQ(beeps, 2);
}

// An area file cut inside a record keeps the areas of its whole records and
// says where the cut is, as the cut line and coordinate files are said.
TEST_F(TopolAreaAssembly, AreaFileCutInsideARecordReadsTheWholeOnesAndSaysSo)
{
    write(QString::fromLatin1(kNeighbour) + QStringLiteral("are 5 5,5 prvni=1\nare 6 15,5 prvni=5\n"));
    QFile are(QDir(block).filePath(QStringLiteral("TN.ARE")));
    ASSERT_EQ(are.size(), 7 * 71);
    ASSERT_TRUE(are.resize(6 * 71 + 30));
    auto read = areas();
    ASSERT_EQ(read->GetCount(), 1);
    EXPECT_EQ(areaAt(*read, 0)->Cislo(), 5);
    const QStringList lines = protocol();
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].contains(block) && lines[0].contains(QStringLiteral("TN.ARE")) &&
                lines[0].contains(QStringLiteral("záznamu č.6")))
        << lines[0].toStdString();
}

// The lines are read into coordinate blocks, and so are the rings of the
// boundary mode: the areas bordered by the lines answer their area and box
// from the blocks in place, making no vertex element.
TEST_F(TopolAreaAssembly, LinesAndRingsAreReadIntoCoordinateBlocks)
{
    write(QString::fromLatin1(kNeighbour) + QStringLiteral("are 5 5,5 prvni=1\nare 6 15,5 prvni=5\n"));
    auto reader = blockReader();
    std::unique_ptr<TPolyLineCollection> lines(reader->ReadLines());
    std::unique_ptr<TAreaCollection> collection(reader->ReadAreas());
    ASSERT_EQ(lines->GetCount(), 7);
    ASSERT_EQ(collection->GetCount(), 2);
    std::vector<TPolyElement *> polys;
    for (int i = 0; i < lines->GetCount(); ++i) {
        polys.push_back(ElementAs<TPolyElement>(ElementAs<TGeometryElement>(lines->Get(i))->Geometry()));
        ASSERT_TRUE(polys.back());
        EXPECT_TRUE(polys.back()->HoldsCoords()) << i;
    }
    auto *six = ElementAs<TPolyLineAreaElement>(areaAt(*collection, 1)->Geometry());
    ASSERT_TRUE(six);
    EXPECT_DOUBLE_EQ(six->GetArea(), 100);
    six->RecalculateRect();
    EXPECT_DOUBLE_EQ(six->MaxX() - six->MinX(), 10);
    EXPECT_TRUE(six->XYIsInside(-15, -5));
    for (const TPolyElement *poly : polys)
        EXPECT_TRUE(poly->HoldsCoords());
    world->ObjectModel()->FreeAll();
    collection.reset();
    lines.reset();

    write(QString::fromLatin1(kSquare) + QStringLiteral("are 5 5,5 prvni=1\n"));
    auto boundary = areas(true);
    ASSERT_EQ(boundary->GetCount(), 1);
    auto *ring = ElementAs<TPolyElement>(areaAt(*boundary, 0)->Geometry());
    ASSERT_TRUE(ring);
    EXPECT_TRUE(ring->HoldsCoords());
    EXPECT_DOUBLE_EQ(std::abs(ring->GetArea()), 100);
    EXPECT_TRUE(ring->HoldsCoords());
    world->ObjectModel()->FreeAll();
}
