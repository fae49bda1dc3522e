// The half-loop pairs check on small point layers: the order of first and
// second points, the facing of the two symbols, and the places they tie
// (the same stand group, or equal property values of a reference layer).

#include "gis/forest-editing/checks/t_PulsluPairsCheck.h"
#include "gis/forest-editing/checks/tests/ChecksTestSupport.h"
#include "gis/models/forest/ForestRegistration.h"
#include "gis/models/forest/e_ForestModel.h"
#include "platform/exchange/e_TopoLElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace pluvo::test {
namespace {

// Stands for the druh under test: point() gives it by default and SetPulsluGroup() makes the check
// look for it. A point of any other value, such as kGroup + 1, has to be passed over.
constexpr int kGroup = 77;

// Takes degrees and returns radians, the unit SetAngle() is given here: 180 becomes pi.
double degrees(double d)
{
    return d * std::numbers::pi / 180.0;
}

// Tests fill the shared layer through point() or pair() and then either call run() on the member
// check or set up a check of their own over the same layer. Precision 10 marks the first point of
// a pair and 11 the second, and results are compared as the ordered names of the error elements.
class PulsluPairs : public CheckTest {
protected:
    void SetUp() override
    {
        CheckTest::SetUp();
        // SetUp() runs before each test, but the static initializer registers the module only once
        // per process.
        static const bool registered = [] {
            InitGisForestModule();
            return true;
        }();
        (void)registered;
        check.SetPoints(&points);
        check.SetPulsluGroup(kGroup);
        // run() reads its results from the names of the error elements, so they have to be
        // created.
        check.SetCreateErrorElements(true);
    }
    void TearDown() override
    {
        // The check lets go of the layer before its points are freed.
        check.SetPoints(nullptr);
        points.FreeAll();
        CheckTest::TearDown();
    }
    // The layer takes the point, so the returned pointer is good only until the next
    // points.FreeAll(). The casts need druh to fit 16 signed bits and presnost 0 to 255.
    TTopolPointElement *point(double x, double y, int presnost, double angleDegrees = 0, int druh = kGroup)
    {
        auto *geometry = new TPointElement;
        geometry->SetMinX(x);
        geometry->SetMinY(y);
        geometry->SetAngle(degrees(angleDegrees));
        auto *p = new TTopolPointElement;
        p->SetGeometry(geometry);
        p->SetDruh(qint16(druh));
        p->SetPresnost(quint8(presnost));
        points.AddAndUpdateRect(p);
        return p;
    }
    // A facing pair: the first at (x, 0) turned 0 degrees, the second 4 m
    // below it turned by `turn` degrees.
    void pair(double x, double turn = 180, double secondY = -4)
    {
        // The first point has to enter the layer before the second, as the check depends on their
        // order.
        point(x, 0, 10, 0);
        point(x + 0.5, secondY, 11, turn);
    }
    QStringList run()
    {
        check.DoIt();
        return errorNames(check.ErrorsIfAny());
    }

    // Declared before the check, so it is destroyed after it.
    TPointCollection points;
    TCheck_PULSLU_Pairs check;
};

// A stray point costs one error and leaves the pair beside it whole: in 10, 10, 11 the first 10 is
// reported and the other two still pair. In 10, 5, 11 only the 5 is reported, so the pair holds
// across it.
TEST_F(PulsluPairs, OrderOfFirstAndSecondPoints)
{
    struct Case {
        const char *what;
        std::vector<int> presnost; // 10 and 11 alternate as facing pairs
        QStringList expected;
    } cases[] = {
        {"two pairs", {10, 11, 10, 11}, {}},
        {"a first followed by a first", {10, 10, 11}, {QStringLiteral("Lichá: 10")}},
        {"the layer ends on a first", {10, 11, 10}, {QStringLiteral("Lichá: 10")}},
        {"a second without its first", {11, 10, 11}, {QStringLiteral("Lichá: 11")}},
        {"precision 5 in the group", {5, 10, 11}, {QStringLiteral("Presnost: 5")}},
        {"precision 5 inside a pair", {10, 5, 11}, {QStringLiteral("Presnost: 5")}},
        {"two seconds", {10, 11, 11}, {QStringLiteral("Lichá: 11")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        points.FreeAll();
        TCheck_PULSLU_Pairs fresh;
        double x = 0;
        // For 10, 5, 11 the points land at x = 100, 150 and 100.5: only a first moves x on, so a
        // second stays beside the latest first.
        for (int p : c.presnost) {
            // Every first at a new place, its second 4 m below and turned.
            if (p == 11)
                point(x + 0.5, -4, 11, 180);
            else if (p == 10)
                point(x += 100, 0, 10, 0);
            else
                point(x + 50, 0, p, 0);
        }
        fresh.SetPoints(&points);
        fresh.SetPulsluGroup(kGroup);
        fresh.SetCreateErrorElements(true);
        fresh.DoIt();
        EXPECT_EQ(errorNames(fresh.ErrorsIfAny()), c.expected);
        fresh.SetPoints(nullptr);
    }
}

// Each foreign point would be an error if it counted: the 10 a lone first, the 11 a lone second,
// the 5 a wrong precision.
TEST_F(PulsluPairs, PointsOfOtherKindsAreNotLookedAt)
{
    point(0, 0, 10, 0, kGroup + 1);
    pair(100);
    point(200, 0, 11, 0, kGroup + 1);
    point(300, 0, 5, 0, 0);
    EXPECT_EQ(run(), QStringList());
}

// The turn limit lies between 134 and 136 degrees. In the last row the angles are opposite, but
// the second point is at y = 4, on the side where the first one's probe point lies, so the pair
// still fails.
TEST_F(PulsluPairs, FacingTable)
{
    struct Case {
        const char *what;
        double turn;    // the second's rotation, degrees
        double secondY; // where the second lies against the first
        bool passes;
    } cases[] = {
        {"opposite, below", 180, -4, true},
        {"170 degrees apart", 170, -4, true},
        {"190 degrees apart", 190, -4, true},
        {"136 degrees apart", 136, -4, true},
        {"134 degrees apart", 134, -4, false},
        {"100 degrees apart", 100, -4, false},
        {"same direction", 0, -4, false},
        {"opposite but on the side the first turns to", 180, 4, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        points.FreeAll();
        TCheck_PULSLU_Pairs fresh;
        pair(0, c.turn, c.secondY);
        fresh.SetPoints(&points);
        fresh.SetPulsluGroup(kGroup);
        fresh.SetCreateErrorElements(true);
        fresh.DoIt();
        // A pair that fails is reported at both of its points, first one first.
        const QStringList expected =
            c.passes ? QStringList() : QStringList{QStringLiteral("Uhel: 10"), QStringLiteral("Uhel: 11")};
        EXPECT_EQ(errorNames(fresh.ErrorsIfAny()), expected);
        // Facing() asked directly has to agree with the full run; the layer holds just this pair,
        // at indexes 0 and 1.
        EXPECT_EQ(TCheck_PULSLU_Pairs::Facing(*ElementAs<TGeometryElement>(points.Get(0)),
                                              *ElementAs<TGeometryElement>(points.Get(1))),
                  c.passes);
        fresh.SetPoints(nullptr);
    }
}

// At 90 degrees the rotation points up, so left is towards smaller x: 10 - 2 = 8, with y
// unchanged. At 0 degrees the probe lies 2 m above the point.
TEST_F(PulsluPairs, ProbePointLiesTwoMetresToTheLeftOfTheRotation)
{
    TTopolPointElement *p = point(10, 20, 10, 90);
    const TDoubleCoord probe = TCheck_PULSLU_Pairs::ProbePoint(*p);
    EXPECT_NEAR(probe.X, 8, 1e-9);
    EXPECT_NEAR(probe.Y, 20, 1e-9);
}

TEST_F(PulsluPairs, ASecondRunAddsNothingAndPointsWithoutGeometryFailFacing)
{
    // 100 degrees is too small a turn, so each run finds the same two errors; a count of 4 would
    // mean the second run kept the first one's.
    pair(0, 100);
    EXPECT_EQ(run().size(), 2);
    EXPECT_EQ(run().size(), 2);
    points.FreeAll();
    TCheck_PULSLU_Pairs fresh;
    point(0, 0, 10);
    // Its druh and precision make it the second of the pair, so the facing test is reached and
    // fails for lack of geometry.
    auto *bare = new TTopolPointElement;
    bare->SetDruh(kGroup);
    bare->SetPresnost(11);
    points.AddElement(bare);
    fresh.SetPoints(&points);
    fresh.SetPulsluGroup(kGroup);
    fresh.SetCreateErrorElements(true);
    fresh.DoIt();
    // The point without geometry can carry no error element.
    EXPECT_EQ(errorNames(fresh.ErrorsIfAny()), QStringList{QStringLiteral("Uhel: 10")});
    fresh.SetPoints(nullptr);
}

TEST_F(PulsluPairs, SameStandGroupOnBothSides)
{
    auto *data = new TOwnerEntity;
    data->SetName(QStringLiteral("DATA"));
    world->ObjectModel()->AddElement(data);
    auto *model = new Tgis_ForestModel;
    model->SetName(QStringLiteral("LHC"));
    data->AddElement(model);
    const QString a = QStringLiteral("A");
    Tgis_PorostniSkupina *g1 = model->CreateSkupina(1, 1, 1, a, QStringLiteral("1"), QStringLiteral("1"));
    Tgis_PorostniSkupina *g2 = model->CreateSkupina(1, 1, 1, a, QStringLiteral("1"), QStringLiteral("2"));
    // Group 1 over both sides of the first pair, group 2 under the second
    // pair's second point only.
    g1->SetGeometry(makeArea({{-10, -20}, {20, -20}, {20, 20}, {-10, 20}}));
    // The second pair's probe points are (100, 2) and (100.5, -6). The border at y = -1 puts the
    // first in group 3 and the other in group 2, so they differ.
    g2->SetGeometry(makeArea({{90, -20}, {110, -20}, {110, -1}, {90, -1}}));
    Tgis_PorostniSkupina *g3 = model->CreateSkupina(1, 1, 1, a, QStringLiteral("1"), QStringLiteral("3"));
    g3->SetGeometry(makeArea({{90, -1}, {110, -1}, {110, 20}, {90, 20}}));
    model->SetUpdateAll(true);
    pair(0);
    pair(100);
    pair(300); // nowhere
    check.SetCheckForest(true);
    // The pair at x = 0 passes with both probes in group 1. The last two names come from the pair
    // at 300: finding no group at either side is an error too, not a match.
    EXPECT_EQ(run(), (QStringList{QStringLiteral("Různá PSK: 10"), QStringLiteral("Různá PSK: 11"),
                                  QStringLiteral("Různá PSK: 10"), QStringLiteral("Různá PSK: 11")}));
}

TEST_F(PulsluPairs, SamePropertiesOfTheReferenceLayer)
{
    TAreaCollection areas;
    addArea(areas, {{-10, 0}, {20, 0}, {20, 20}, {-10, 20}}, QStringLiteral("Alfa"));
    addArea(areas, {{-10, -20}, {20, -20}, {20, 0}, {-10, 0}}, QStringLiteral("ALFA"));
    addArea(areas, {{90, 0}, {120, 0}, {120, 20}, {90, 20}}, QStringLiteral("Alfa"));
    addArea(areas, {{90, -20}, {120, -20}, {120, 0}, {90, 0}}, QStringLiteral("Beta"));
    pair(0);   // equal but for the letter case
    pair(100); // different
    pair(300); // no area at either
    // The run below clears this flag because no property list is set, so the named comparison uses
    // a check of its own.
    check.SetByProperties(true);
    check.SetByPropertiesLevel(&areas);
    check.SetByPropertiesComment(QStringLiteral("Jiné"));
    check.SetByPropertiesMissingComment(QStringLiteral("?"));
    // An empty list switches the test off.
    EXPECT_EQ(run(), QStringList());
    EXPECT_FALSE(check.ByProperties());

    TCheck_PULSLU_Pairs byName;
    byName.SetPoints(&points);
    byName.SetPulsluGroup(kGroup);
    byName.SetCreateErrorElements(true);
    byName.SetByProperties(true);
    byName.SetByPropertiesLevel(&areas);
    byName.SetByPropertiesList(QStringLiteral("Name"));
    byName.SetByPropertiesComment(QStringLiteral("Jiné"));
    byName.SetByPropertiesMissingComment(QStringLiteral("?"));
    byName.DoIt();
    // Each text gives the point's own value before its partner's, so the two swap between 10 and
    // 11. The missing comment stands in for a value where no area is found, and two missing values
    // still count as an error.
    EXPECT_EQ(errorNames(byName.ErrorsIfAny()),
              (QStringList{QStringLiteral("Jiné 10:Alfa :Beta "), QStringLiteral("Jiné 11:Beta :Alfa "),
                           QStringLiteral("Jiné 10:?:?"), QStringLiteral("Jiné 11:?:?")}));
    byName.SetPoints(nullptr);
    byName.SetByPropertiesLevel(nullptr);
    // The member check outlives the local areas, and TearDown() detaches only the points, so this
    // pointer has to be cleared here.
    check.SetByPropertiesLevel(nullptr);
}

} // namespace
} // namespace pluvo::test
