// Synchronising a layer of lines with fixed lines: ends caught by nearby
// fixed nodes, fixed lines split where a moving line ends on them, moving
// lines that run along a fixed line taking its geometry, and lines beyond
// the gravity left alone.

#include "LayerToolsTestSupport.h"

#include "platform/geometry/layertools/t_SynchronizeLinesByGravity.h"

#include <memory>

namespace pluvo::test {
namespace {

class SynchronizeLinesByGravity : public LayerToolsTest {
protected:
    static std::vector<TDoubleCoord> lineOf(const TElement *object)
    {
        auto *e = dynamic_cast<const TGeometryElement *>(object);
        auto *line = e ? dynamic_cast<const TPolyElement *>(e->Geometry()) : nullptr;
        return line ? pointsOf(*line) : std::vector<TDoubleCoord>{};
    }
    static TPolyLineElement *geometryOf(TGeometryElement *object)
    {
        return dynamic_cast<TPolyLineElement *>(object->Geometry());
    }
};

TEST_F(SynchronizeLinesByGravity, EndsSnapOntoFixedNodesAndSplitFixedLinesWhileFarLinesStay)
{
    TPolyLineCollection *fixed = makeLayer(QStringLiteral("PEVNÉ"));
    TPolyLineCollection *moving = makeLayer(QStringLiteral("POHYBLIVÉ"));
    // The fixed road runs along y = 0 from x 0 to 100.
    TGeometryElement *road = makeObject(QStringLiteral("cesta"), {{0, 0}, {100, 0}});
    fixed->AddElement(road);
    // A path starting 1.28 m from the road's west end: caught by it.
    TGeometryElement *path = makeObject(QStringLiteral("pěšina"), {{0.8, 1}, {0.9, 30}});
    // A ditch ending half a metre above the road's body at x 40: the road
    // is split there and the ditch's end lands on the new node.
    TGeometryElement *ditch = makeObject(QStringLiteral("příkop"), {{40, 0.5}, {40, 20}});
    // A fence 5 m from anything: beyond the gravity.
    TGeometryElement *fence = makeObject(QStringLiteral("plot"), {{200, 5}, {200, 40}});
    for (TGeometryElement *e : {path, ditch, fence})
        moving->AddElement(e);

    auto tool = std::unique_ptr<TSynchronizeLinesByGravity>(new TSynchronizeLinesByGravity);
    tool->SetInput(moving);
    tool->SetFixedLines(fixed);
    tool->SetGravity(2);
    tool->DoIt();
    pump();

    EXPECT_EQ(tool->Error(), 0);
    EXPECT_EQ(tool->Lines(), moving) << "taken from the Input";
    EXPECT_EQ(lineOf(path), (std::vector<TDoubleCoord>{{0, 0}, {0.9, 30}}));
    EXPECT_EQ(lineOf(ditch), (std::vector<TDoubleCoord>{{40, 0}, {40, 20}}));
    EXPECT_EQ(lineOf(fence), (std::vector<TDoubleCoord>{{200, 5}, {200, 40}}));
    // The road keeps its part east of the cut; the part west of it is a new
    // object of the same layer.
    ASSERT_EQ(fixed->GetCount(), 2);
    EXPECT_EQ(lineOf(road), (std::vector<TDoubleCoord>{{40, 0}, {100, 0}}));
    EXPECT_EQ(lineOf(fixed->Get(1)), (std::vector<TDoubleCoord>{{0, 0}, {40, 0}}));
    EXPECT_EQ(fixed->Get(1)->GetName(), QStringLiteral("cesta"));
    EXPECT_EQ(moving->GetCount(), 3) << "no moving line was cut";
    EXPECT_EQ(tool->DestNodes()->GetName(), QStringLiteral("DstNode"));
    EXPECT_EQ(tool->DestNodes()->GetCount(), 3) << "the road's ends and the cut";
}

TEST_F(SynchronizeLinesByGravity, ALineRunningAlongAFixedLineTakesItsGeometry)
{
    TPolyLineCollection *fixed = makeLayer(QStringLiteral("PEVNÉ"));
    TPolyLineCollection *moving = makeLayer(QStringLiteral("POHYBLIVÉ"));
    TGeometryElement *road = makeObject(QStringLiteral("cesta"), {{0, 0}, {100, 0}});
    fixed->AddElement(road);
    // Both ends within 0.71 m of the road's ends, leaving them at less than
    // a degree from the road's direction.
    TGeometryElement *border = makeObject(QStringLiteral("hranice"), {{0.5, 0.5}, {50, 1}, {99.5, 0.5}});
    moving->AddElement(border);

    auto tool = std::unique_ptr<TSynchronizeLinesByGravity>(new TSynchronizeLinesByGravity);
    tool->SetLines(moving);
    tool->SetFixedLines(fixed);
    tool->SetGravity(2);
    tool->SetGIndexSetting(true);
    tool->DoIt();

    EXPECT_EQ(lineOf(border), (std::vector<TDoubleCoord>{{0, 0}, {100, 0}}));
    ASSERT_EQ(tool->Komplementaries()->GetCount(), 1);
    auto *bridge = dynamic_cast<THBridge *>(tool->Komplementaries()->Get(0));
    ASSERT_NE(bridge, nullptr);
    EXPECT_TRUE(bridge->Done());
    EXPECT_TRUE(bridge->SameDirection());
    EXPECT_EQ(bridge->A1(), geometryOf(road));
    EXPECT_EQ(bridge->A2(), geometryOf(border));
    EXPECT_EQ(tool->FindBridgeforKomplementaryLine(geometryOf(border)), bridge);
    // 1 at the start, 10 for the bridge, 200 for taking the whole line.
    EXPECT_EQ(border->GIndex(), 211);
    EXPECT_EQ(road->GIndex(), 211);
}

TEST_F(SynchronizeLinesByGravity, GravityZeroMovesOnlyCoincidentEndsAndMissingLayersSetError)
{
    TPolyLineCollection *fixed = makeLayer(QStringLiteral("PEVNÉ"));
    TPolyLineCollection *moving = makeLayer(QStringLiteral("POHYBLIVÉ"));
    auto tool = std::unique_ptr<TSynchronizeLinesByGravity>(new TSynchronizeLinesByGravity);
    tool->SetLines(moving);
    tool->SetFixedLines(fixed);
    tool->DoIt();
    EXPECT_EQ(tool->Error(), 1) << "no lines to move";
    moving->AddElement(makeObject(QStringLiteral("a"), {{0, 0}, {0, 10}}));
    tool->DoIt();
    EXPECT_EQ(tool->Error(), 2) << "no fixed lines";

    fixed->AddElement(makeObject(QStringLiteral("f"), {{0, 0}, {10, 0}}));
    TGeometryElement *near = makeObject(QStringLiteral("b"), {{10.001, 0}, {10, 10}});
    moving->AddElement(near);
    tool->DoIt();
    EXPECT_EQ(tool->Error(), 0);
    EXPECT_EQ(lineOf(near), (std::vector<TDoubleCoord>{{10.001, 0}, {10, 10}}));
    EXPECT_EQ(lineOf(moving->Get(0)), (std::vector<TDoubleCoord>{{0, 0}, {0, 10}}));
}

TEST_F(SynchronizeLinesByGravity, AFreeEndOfALineShorterThanTheGravityStays)
{
    struct Case {
        const char *what;
        std::vector<TDoubleCoord> moving, expected;
    };
    // The fixed line runs down from (0, 0); the moving line's end lies
    // 1.28 m from that node, within the gravity of 2 m.
    const Case cases[] = {
        {"1.5 m long: stays", {{1, 0.8}, {1, 2.3}}, {{1, 0.8}, {1, 2.3}}},
        {"10 m long: caught", {{1, 0.8}, {1, 10.8}}, {{0, 0}, {1, 10.8}}},
    };
    for (const Case &c : cases) {
        TPolyLineCollection *fixed = makeLayer(QStringLiteral("PEVNÉ"));
        TPolyLineCollection *moving = makeLayer(QStringLiteral("POHYBLIVÉ"));
        fixed->AddElement(makeObject(QStringLiteral("f"), {{0, 0}, {0, -50}}));
        auto *line = makeLine(std::initializer_list<TDoubleCoord>{});
        for (const TDoubleCoord &p : c.moving)
            line->AddXY(p.X, p.Y);
        line->RecalculateRect();
        auto *object = new TGeometryElement;
        object->SetGeometry(line);
        moving->AddElement(object);
        auto tool = std::unique_ptr<TSynchronizeLinesByGravity>(new TSynchronizeLinesByGravity);
        tool->SetLines(moving);
        tool->SetFixedLines(fixed);
        tool->SetGravity(2);
        tool->DoIt();
        EXPECT_EQ(lineOf(object), c.expected) << c.what;
    }
}

TEST_F(SynchronizeLinesByGravity, PartsAlongAFixedLineFollowItToTheMatchingVertex)
{
    struct Case {
        const char *what;
        std::vector<TDoubleCoord> fixed, moving, expected;
    };
    const Case cases[] = {
        // The fixed line is longer: the moving one takes it up to the fixed
        // vertex its far end lies at (30, 0).
        {"fixed longer", {{0, 0}, {30, 0}, {100, 0}}, {{0, 0}, {15, 1}, {30, 1}}, {{0, 0}, {30, 0}}},
        // The fixed line is shorter: its far end (10, 0) matches the moving
        // line's vertex (10, 1); the moving line follows the fixed one there
        // and goes on as before.
        {"fixed shorter",
         {{0, 0}, {10, 0}},
         {{0, 0}, {5, 1}, {10, 1}, {20, 1}, {20, 30}},
         {{0, 0}, {10, 0}, {20, 1}, {20, 30}}},
        // Nothing of the fixed line near the moving line's far end: no
        // change.
        {"not found", {{0, 0}, {30, 0}, {100, 0}}, {{0, 0}, {15, 5}, {30, 9}}, {{0, 0}, {15, 5}, {30, 9}}},
    };
    for (const Case &c : cases) {
        auto tool = std::unique_ptr<TSynchronizeLinesByGravity>(new TSynchronizeLinesByGravity);
        tool->SetGravity(2);
        auto *a1 = new TPolyLineElement;
        for (const TDoubleCoord &p : c.fixed)
            a1->AddXY(p.X, p.Y);
        auto *a2 = new TPolyLineElement;
        for (const TDoubleCoord &p : c.moving)
            a2->AddXY(p.X, p.Y);
        auto *bridge = new THBridge;
        bridge->SetA1(a1);
        bridge->SetA2(a2);
        bridge->SetA1b(true);
        bridge->SetA2b(true);
        bridge->SetSameDirection(true);
        tool->AddElement(bridge);
        tool->SolveKomplementaryParts(bridge);
        EXPECT_TRUE(bridge->Done()) << c.what;
        EXPECT_EQ(pointsOf(*a2), c.expected) << c.what;
    }
}

TEST_F(SynchronizeLinesByGravity, BuiltFromAToolModel)
{
    TPolyLineCollection *fixed = makeLayer(QStringLiteral("PEVNÉ"));
    TPolyLineCollection *moving = makeLayer(QStringLiteral("POHYBLIVÉ"));
    fixed->AddElement(makeObject(QStringLiteral("cesta"), {{0, 0}, {100, 0}}));
    TGeometryElement *path = makeObject(QStringLiteral("pěšina"), {{0.8, 1}, {0.9, 30}});
    moving->AddElement(path);

    TTool *tool =
        buildByModel(QStringLiteral("TSynchronizeLinesByGravity"),
                     {{QStringLiteral("FixedLines"), ref(fixed)}, {QStringLiteral("Gravity"), "1,5"}});
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->NumberToPropertyName(0), QStringLiteral("FixedLines"));
    EXPECT_EQ(tool->NumberToPropertyName(1), QStringLiteral("Gravity"));
    EXPECT_EQ(tool->NumberToPropertyName(2), QStringLiteral("Test"));
    tool->SetInput(moving);
    tool->DoIt();
    // 1.28 m is within 1.5 m.
    EXPECT_EQ(lineOf(path), (std::vector<TDoubleCoord>{{0, 0}, {0.9, 30}}));
}

} // namespace
} // namespace pluvo::test
