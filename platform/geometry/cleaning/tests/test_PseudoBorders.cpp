#include "CleaningTestSupport.h"

#include "platform/geometry/cleaning/t_PseudoBorders.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

using namespace pluvo;
using namespace pluvo::test;

namespace {

class PseudoBordersTest : public CleaningTest {};

} // namespace

// Three areas side by side over shared lines: left and middle belong to
// stand 1, right to stand 2. The line between left and middle is a
// pseudo-border; the one between middle and right is a real border; the
// outer lines border one area only.
//
//   (0,10)---(10,10)---(20,10)---(30,10)
//     | left   |  mid    | right  |
//   (0,0)----(10,0)----(20,0)----(30,0)
TEST_F(PseudoBordersTest, LineBetweenAreasOfOneReferenceElementIsFound)
{
    auto *lines = makeLayer<TPolyLineCollection>(QStringLiteral("LIN"));
    auto *areas = makeLayer<TAreaCollection>(QStringLiteral("ARE"));
    auto *stands = makeLayer(QStringLiteral("STANDS"));

    TPolyLineElement *outer1 = makeLine({{10, 0}, {0, 0}, {0, 10}, {10, 10}});
    TPolyLineElement *cut12 = makeLine({{10, 0}, {10, 10}});
    TPolyLineElement *outer2a = makeLine({{10, 10}, {20, 10}});
    TPolyLineElement *outer2b = makeLine({{20, 0}, {10, 0}});
    TPolyLineElement *cut23 = makeLine({{20, 0}, {20, 10}});
    TPolyLineElement *outer3 = makeLine({{20, 10}, {30, 10}, {30, 0}, {20, 0}});
    for (auto [name, line] : std::vector<std::pair<const char *, TPolyLineElement *>>{{"outer1", outer1},
                                                                                      {"cut12", cut12},
                                                                                      {"outer2a", outer2a},
                                                                                      {"outer2b", outer2b},
                                                                                      {"cut23", cut23},
                                                                                      {"outer3", outer3}})
        addObject(*lines, QString::fromLatin1(name), line);

    TPolyLineAreaElement *left = makeBorder({{outer1, true}, {cut12, true}});
    TPolyLineAreaElement *mid = makeBorder({{cut12, true}, {outer2a, true}, {cut23, false}, {outer2b, true}});
    TPolyLineAreaElement *right = makeBorder({{cut23, true}, {outer3, false}});
    TGeometryElement *stand1 = addObject(*stands, QStringLiteral("stand1"), nullptr);
    TGeometryElement *stand2 = addObject(*stands, QStringLiteral("stand2"), nullptr);
    addObject(*areas, QStringLiteral("left"), left);
    addObject(*areas, QStringLiteral("mid"), mid);
    addObject(*areas, QStringLiteral("right"), right);
    // Each area is held by the stand it belongs to.
    stand1->AddElement(left);
    stand1->AddElement(mid);
    stand2->AddElement(right);

    TFindAreaPseudoBorders tool;
    tool.SetInput(lines);
    tool.SetRefAreasLayer(stands);
    tool.SetRefAreaClassName(QStringLiteral("TGeometryElement"));
    EXPECT_EQ(tool.RefAreaClassName(), QStringLiteral("TGeometryElement"));
    tool.DoIt();
    auto *found = dynamic_cast<TEntity *>(tool.Output());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(namesOf(*found), QStringList{QStringLiteral("cut12")});

    // Once the right area belongs to stand 1 too, both cuts are found.
    stand1->AddElement(right);
    stand2->RemoveElement(right);
    tool.DoIt();
    found = dynamic_cast<TEntity *>(tool.Output());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(namesOf(*found), (QStringList{QStringLiteral("cut12"), QStringLiteral("cut23")}));

    // Without a reference class nothing is found.
    tool.SetRefAreaClassName(QStringLiteral("TNoSuchClass"));
    tool.DoIt();
    EXPECT_EQ(dynamic_cast<TEntity *>(tool.Output())->GetCount(), 0);
}

// An island inside an area: the island's ring is a hole of the outer area,
// and the hole stands for that area. The ring is a pseudo-border exactly
// when the island belongs to the outer area's stand.
TEST_F(PseudoBordersTest, IslandRingCountsForTheAreaHoldingTheHole)
{
    for (bool sameStand : {true, false}) {
        auto *lines = makeLayer<TPolyLineCollection>(QStringLiteral("LIN"));
        auto *areas = makeLayer<TAreaCollection>(QStringLiteral("ARE"));
        auto *stands = makeLayer(QStringLiteral("STANDS"));
        TPolyLineElement *outerRing = makeLine({{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}});
        TPolyLineElement *islandRing = makeLine({{40, 40}, {40, 60}, {60, 60}, {60, 40}, {40, 40}});
        addObject(*lines, QStringLiteral("outer"), outerRing);
        addObject(*lines, QStringLiteral("island"), islandRing);

        TPolyLineAreaElement *outer = makeBorder({{outerRing, true}});
        outer->AddHole(makeBorder({{islandRing, true}}));
        TPolyLineAreaElement *island = makeBorder({{islandRing, false}});
        addObject(*areas, QStringLiteral("outer"), outer);
        addObject(*areas, QStringLiteral("island"), island);
        TGeometryElement *stand1 = addObject(*stands, QStringLiteral("stand1"), nullptr);
        TGeometryElement *stand2 = addObject(*stands, QStringLiteral("stand2"), nullptr);
        stand1->AddElement(outer);
        (sameStand ? stand1 : stand2)->AddElement(island);

        TFindAreaPseudoBorders tool;
        tool.SetInput(lines);
        tool.SetRefAreasLayer(stands);
        tool.SetRefAreaClassName(QStringLiteral("TGeometryElement"));
        tool.DoIt();
        auto *found = dynamic_cast<TEntity *>(tool.Output());
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(namesOf(*found), sameStand ? QStringList{QStringLiteral("island")} : QStringList{})
            << sameStand;
        delete lines;
        delete areas;
        delete stands;
    }
}
