// Ten half-loop pairs planted on the sample's forest map, each pair tying
// two places of one stand group; one pair faces the wrong way and one
// first point is left without its second. The check with the forest test
// on leaves exactly three error elements.

#include "gis/forest-editing/checks/ChecksRegistration.h"
#include "gis/forest-editing/checks/t_PulsluPairsCheck.h"
#include "gis/forest-editing/checks/tests/ChecksTestSupport.h"
#include "gis/forest-editing/unit-tools/tests/SampleUnitMap.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_GECollections.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace pluvo;
using namespace pluvo::unittest;

namespace {

constexpr int kHalfLoops = 40;

TTopolPointElement *plant(TEntity &layer, double x, double y, int presnost, double angle)
{
    auto *geometry = new TPointElement;
    geometry->SetMinX(x);
    geometry->SetMinY(y);
    geometry->SetAngle(angle);
    auto *point = new TTopolPointElement;
    point->SetGeometry(geometry);
    point->SetDruh(kHalfLoops);
    point->SetPresnost(quint8(presnost));
    static_cast<TRectEntity &>(layer).AddAndUpdateRect(point);
    return point;
}

TEST(PulsluPairsSample, TenPairsOneFacingWrongOneLone)
{
    vorem::sample::RegisterSampleClasses();
    vorem::sample::RegisterSampleMapModelClasses();
    test::registerCheckClasses();
    SampleUnitMap sample;
    ASSERT_TRUE(sample.load());
    // The check's forest test looks for the model in the project's data.
    auto *data = new TOwnerEntity;
    data->SetName(QStringLiteral("Data"));
    World()->ObjectModel()->AddElement(data);
    data->AddElement(sample.model);

    // A pair in each of ten stand groups large enough to hold both probe
    // points: the first at the group's label point turned 0, the second
    // 4 m below turned half a turn.
    TPointCollection points;
    int planted = 0;
    const double pi = std::numbers::pi;
    for (TElement *e : sample.groups->Children()) {
        auto *group = ElementAs<Tgis_PorostniSkupina>(e);
        if (!group || planted == 10)
            continue;
        const double x = group->GetX(), y = group->GetY();
        if (!group->IsHitByXY(x, y + 2, 0) || !group->IsHitByXY(x + 0.5, y - 6, 0))
            continue;
        plant(points, x, y, 10, 0);
        // The fourth pair: the second turned only 100 degrees.
        plant(points, x + 0.5, y - 4, 11, planted == 3 ? 100 * pi / 180 : pi);
        ++planted;
    }
    ASSERT_EQ(planted, 10);
    // A lone first point at the end, and a point of another kind.
    const TTopolPointElement *last = ElementAs<TTopolPointElement>(points.Get(points.GetLastIndex()));
    plant(points, last->GetX() + 1, last->GetY() + 1, 10, 0);
    plant(points, last->GetX() + 2, last->GetY() + 2, 11, 0)->SetDruh(kHalfLoops + 1);

    TCheck_PULSLU_Pairs check;
    check.SetPoints(&points);
    check.SetPulsluGroup(kHalfLoops);
    check.SetCheckForest(true);
    check.SetCreateErrorElements(true);
    check.DoIt();
    EXPECT_EQ(test::errorNames(check.ErrorsIfAny()),
              (QStringList{QStringLiteral("Uhel: 10"), QStringLiteral("Uhel: 11"), QStringLiteral("Lichá: 10")}));

    check.SetPoints(nullptr);
    points.FreeAll();
    data->RemoveElement(sample.model);
    World()->ObjectModel()->FreeElement(data);
}

} // namespace
