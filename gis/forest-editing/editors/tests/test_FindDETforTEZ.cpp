// Felling areas filed under the stand group under their reference point.

#include "gis/forest-editing/editors/t_FindDETforTEZ.h"
#include "gis/forest-editing/editors/tests/ForestEditorsTestSupport.h"
#include "gis/models/forest/build/BuildRegistration.h"
#include "gis/models/forest/build/e_ForestMapElements.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/testing/GeometryTestSupport.h"

#include <gtest/gtest.h>

namespace pluvo::test {
namespace {

// The groups cover x from 0 to 100, 100 to 200 and 200 to 300, so the x passed to felling()
// decides which group lies under an area.
class FindDETforTEZ : public ForestEditorsTest {
protected:
    void SetUp() override
    {
        ForestEditorsTest::SetUp();
        // SetUp runs before every test, but the static initializer runs once per process, so the
        // module is registered a single time.
        static const bool registered = [] {
            InitForestBuildModule();
            return true;
        }();
        (void)registered;
        // Three groups side by side, 100 m each.
        for (int i = 0; i < 3; ++i) {
            groups[i] = model->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QString::number(i + 1));
            groups[i]->SetGeometry(makeArea({{i * 100.0, 0}, {i * 100.0 + 100, 0}, {i * 100.0 + 100, 100},
                                             {i * 100.0, 100}}));
            det.AddAndUpdateRect(groups[i]);
        }
        model->SetUpdateAll(true);
    }
    void TearDown() override
    {
        // The felling areas are freed while the groups they may belong to still exist. The groups
        // came from the model, so det only lets go of them, from the last index down, before the
        // base class cleans up.
        tez.FreeAll();
        while (det.GetCount() > 0)
            det.RemoveElementIndex(det.GetLastIndex());
        ForestEditorsTest::TearDown();
    }
    // Builds an area 10 wide and 20 high centred on (x, 50): for 150 it spans 145 to 155, well
    // inside the second group.
    template <typename Area> Area *felling(double x, Tgis_PorostniSkupina *in = nullptr)
    {
        auto *area = new Area;
        area->SetGeometry(makeArea({{x - 5, 40}, {x + 5, 40}, {x + 5, 60}, {x - 5, 60}}));
        // Decided at compile time, so types not derived from Tgis_UserAreaElement need no
        // Set_SkupinaProp; for them the group argument is ignored.
        if constexpr (std::is_base_of_v<Tgis_UserAreaElement, Area>)
            if (in)
                area->Set_SkupinaProp(in);
        tez.AddAndUpdateRect(area);
        return area;
    }

    Tgis_PorostniSkupina *groups[3] = {};
    TAreaCollection det;
    TAreaCollection tez;
};

TEST_F(FindDETforTEZ, EachFellingAreaJoinsTheGroupUnderItsReferencePoint)
{
    auto *stays = felling<TTEZPlocha>(50, groups[0]);
    auto *moves = felling<TTEZPlocha>(150, groups[0]);
    auto *fresh = felling<TTEZPlocha>(250);
    auto *outside = felling<TTEZPlocha>(450, groups[2]);
    auto *hatched = felling<TSRFPlocha>(150);
    TFindDETforTEZ tool;
    tool.SetDET(&det);
    tool.SetTEZ(&tez);
    tool.DoIt();
    // The area that already had the right group counts as well, next to the moved and the fresh
    // one. The one at 450 does not.
    EXPECT_EQ(tool.Attached(), 3);
    EXPECT_EQ(stays->_Skupina(), groups[0]);
    EXPECT_EQ(moves->_Skupina(), groups[1]);
    EXPECT_EQ(fresh->_Skupina(), groups[2]);
    // Outside every group: the earlier membership stays.
    EXPECT_EQ(outside->_Skupina(), groups[2]);
    EXPECT_EQ(groups[0]->CheckTezby()->GetCount(), 1);
    EXPECT_EQ(groups[1]->CheckTezby()->GetCount(), 1);
    // The fresh area at 250 and the one at 450 that kept its membership.
    EXPECT_EQ(groups[2]->CheckTezby()->GetCount(), 2);
    // Not a user area: passed over, the layer keeps it.
    EXPECT_GE(tez.IndexOf(hatched), 0);
    // A second run changes nothing.
    tool.DoIt();
    EXPECT_EQ(groups[0]->CheckTezby()->GetCount(), 1);
    EXPECT_EQ(groups[2]->CheckTezby()->GetCount(), 2);
    EXPECT_TRUE(host.messages().isEmpty());
}

// The area lies over the second group but belongs to the first, so a tool that went ahead
// regardless would move it and be noticed.
TEST_F(FindDETforTEZ, AMissingLayerIsSaidOnceAndNothingChanges)
{
    auto *area = felling<TTEZPlocha>(150, groups[0]);
    for (int missing = 0; missing < 2; ++missing) {
        // Cleared in each round, so comparing the whole list proves exactly one message per
        // missing layer.
        host.clear();
        TFindDETforTEZ tool;
        tool.SetDET(missing == 0 ? nullptr : &det);
        tool.SetTEZ(missing == 1 ? nullptr : &tez);
        tool.DoIt();
        EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Chybí jedna z vrstev DET nebo TEZ")});
        EXPECT_EQ(area->_Skupina(), groups[0]);
    }
    // An empty felling layer: nothing said, nothing done.
    host.clear();
    TAreaCollection empty;
    TFindDETforTEZ tool;
    tool.SetDET(&det);
    tool.SetTEZ(&empty);
    tool.DoIt();
    EXPECT_TRUE(host.messages().isEmpty());
}

} // namespace
} // namespace pluvo::test
