// Stand groups hung under the stands their areas lie in.

#include "gis/forest-editing/unit-tools/t_CheckForestConnection.h"
#include "gis/forest-editing/unit-tools/t_CreateLHCGeometry.h"
#include "gis/forest-editing/unit-tools/tests/UnitToolsTestSupport.h"

#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::unittest;

namespace {

// Fixture that gives the map real stand areas before the tool under test runs, since UnitMap
// itself builds areas for the groups only.
class CheckForestConnection : public UnitToolsTest {
protected:
    // The stands' areas built from the groups' lines.
    void buildStands(UnitMap &map)
    {
        stands = new TAreaCollection;
        map.data->InsertElement(0, stands);
        TCreateLHCGeometry build;
        build.SetNoProgress(true);
        build.SetWithoutFinishPrompt(true);
        build.SetUnitClassName(QStringLiteral("Tgis_Porost"));
        build.SetLIN_DET(map.linDet);
        build.SetARE_Unit(stands);
        build.SetForestModel(map.model);
        build.DoIt();
        // Drops messages recorded while the stands were built, so the tests can compare the full
        // message list with what the checked tool reports.
        host.clear();
    }
    // The casts are unchecked, so the tool must have run and produced its output lists before this
    // is called.
    TEntity *list(TCheckForestConnection &tool, int index)
    {
        return static_cast<TEntity *>(static_cast<TEntity *>(tool.Output())->Get(index));
    }
    // The reference point is set to the centre of the 10 m square, so square(240, 40) refers to
    // (245, 45).
    static TAreaElement *square(double x, double y)
    {
        TAreaElement *area = test::makeArea({{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}, {x, y}});
        area->SetAbsRefX(x + 5);
        area->SetAbsRefY(y + 5);
        return area;
    }
    TAreaCollection *stands = nullptr;
};

// Covers three cases in one run: a group under the wrong stand, a group with a part under no stand
// and a group spread over two stands.
TEST_F(CheckForestConnection, GroupsFollowTheStandsTheirAreasLieIn)
{
    UnitMap map(TwoStands());
    buildStands(map);
    Tgis_Porost *stand1 = map.stand(QStringLiteral("1/A/1")), *stand2 = map.stand(QStringLiteral("1/A/2"));
    auto *moved = ElementAs<Tgis_PorostniSkupina>(stand1->Items()->Get(1));
    // The group's area covers x from 100 to 200, inside stand 1, so the tool has to bring it back
    // from stand 2.
    moved->Set_Porost(stand2);
    // A group of two parts, the second outside every stand.
    auto *outside = ElementAs<Tgis_PorostniSkupina>(stand2->Items()->Get(0));
    // The map covers 300 m by 200 m, so this square is far outside every stand.
    outside->AddGeometry(square(1000, 1000));
    // A group of stand 1 with a second part inside stand 2.
    auto *split = ElementAs<Tgis_PorostniSkupina>(stand1->Items()->Get(0));
    // Stand 2 covers x from 200 to 300, so this part lies in it while the group's first part lies
    // in stand 1.
    split->AddGeometry(square(240, 40));

    TCheckForestConnection tool;
    tool.SetNoProgress(true);
    tool.SetDetLayer(map.areDet);
    tool.SetForestModel(map.model);
    tool.DoIt();
    EXPECT_EQ(moved->Get_Porost(), stand1);
    EXPECT_EQ(outside->Get_Porost(), stand2);
    // The group stays with the stand of its first part; the second part only gets it listed.
    EXPECT_EQ(split->Get_Porost(), stand1);
    EXPECT_EQ(tool.Output()->GetName(), QStringLiteral("Chyby propojení DETailu na ZAK"));
    EXPECT_EQ(list(tool, 0)->GetName(), QStringLiteral("Pod částí skupiny chybí porost"));
    ASSERT_EQ(list(tool, 0)->GetCount(), 1);
    EXPECT_EQ(list(tool, 0)->Get(0), outside);
    ASSERT_EQ(list(tool, 1)->GetCount(), 1);
    EXPECT_EQ(list(tool, 1)->Get(0), split);
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Hotovo, 3 ploch aktualizováno, 1 porostů nenalezeno, "
                                                          "1por.sk ve více porostech")});
}

TEST_F(CheckForestConnection, FixPorostKeepsTheGroupsOwnStandDesignation)
{
    UnitMap map({{QStringLiteral("1/A/1/1"), QStringLiteral("1/B/1/1")}});
    buildStands(map);
    auto *group = ElementAs<Tgis_PorostniSkupina>(map.stand(QStringLiteral("1/A/1"))->Items()->Get(0));
    ASSERT_NE(group, nullptr);
    // Hangs the group under stand 2 of sub-compartment B although its area lies in 1/A/1, so both
    // the stand name and the sub-compartment differ from the position.
    group->Set_Porost(map.model->CreatePorost(1, 1, 1, QStringLiteral("B"), QStringLiteral("2")));
    TCheckForestConnection tool;
    tool.SetNoProgress(true);
    tool.SetFixPorost(true);
    tool.SetDetLayer(map.areDet);
    tool.SetForestModel(map.model);
    tool.DoIt();
    ASSERT_NE(group->Get_Porost(), nullptr);
    // The stand name 2 survives from the group's own assignment, while the sub-compartment A comes
    // from where the area lies.
    EXPECT_EQ(group->Get_Porost()->GetName(), QStringLiteral("2"));
    EXPECT_EQ(group->Get_Dilec()->GetName(), QStringLiteral("A"));
}

// The first run stops at the missing layer. The second has an empty layer, which is enough to
// reach the model check, and the host keeps both messages in order.
TEST_F(CheckForestConnection, MissingLayerOrModel)
{
    TCheckForestConnection tool;
    tool.SetNoProgress(true);
    tool.DoIt();
    TAreaCollection layer;
    tool.SetDetLayer(&layer);
    tool.DoIt();
    EXPECT_EQ(host.messages(), (QStringList{QStringLiteral("Není nastavena vrstva ploch DETailu"),
                                            QStringLiteral("Nelze najít Model LHC")}));
}

} // namespace
