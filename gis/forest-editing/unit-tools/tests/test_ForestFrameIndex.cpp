// The frame index answers every point as the forest-model selector does,
// also where two frames overlap: the first in model order, or the frame of
// the previous answer while it still holds the point.

#include "gis/forest-editing/unit-tools/ForestFrameIndex.h"
#include "gis/forest-editing/unit-tools/tests/UnitToolsTestSupport.h"

#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/forest/t_ForestModelSelector.h"
#include "platform/geometry/shapes/e_AreaElement.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

using namespace pluvo;
using namespace pluvo::unittest;

namespace {

using ForestFrameIndexTest = UnitToolsTest;

struct FramePoint {
    double x, y;
};

// Stand 1/A/1 (group 1 west, group 2 in the middle) and stand 1/A/2 (group
// 1 east); group 1 of stand 1/A/2 also reaches over the whole map, so west
// and middle points lie in two groups.
struct OverlapMap {
    OverlapMap() : map({{QStringLiteral("1/A/1/1"), QStringLiteral("1/A/1/2"), QStringLiteral("1/A/2/1")}})
    {
        stand1 = map.stand(QStringLiteral("1/A/1"));
        stand2 = map.stand(QStringLiteral("1/A/2"));
        west = stand1->GetItemName(QStringLiteral("1"));
        east = stand2->GetItemName(QStringLiteral("1"));
        east->AddGeometry(test::makeArea({{0, 0}, {300, 0}, {300, 100}, {0, 100}}));
        map.model->SetUpdateAll(true);
    }
    UnitMap map;
    // The stands and their groups 1.
    Tgis_Porost *stand1 = nullptr, *stand2 = nullptr;
    Tgis_ForestUnit *west = nullptr, *east = nullptr;
};

TEST_F(ForestFrameIndexTest, OverlappingGroupsAnswerTheFirstInModelOrderOrThePreviousAnswer)
{
    OverlapMap m;
    ASSERT_NE(m.west, nullptr);
    ASSERT_NE(m.east, nullptr);
    ForestFrameIndex index(*m.map.model, &Tgis_PorostniSkupina::staticClass(), &Tgis_Porost::staticClass());
    EXPECT_TRUE(index.Indexed());
    struct Case {
        FramePoint at;
        Tgis_ForestUnit *frame;
        Tgis_Porost *reference;
    } const cases[] = {
        {{50, 50}, m.west, m.stand1},   // in both: the first in model order
        {{250, 50}, m.east, m.stand2},  // in the east group only
        {{50, 50}, m.east, m.stand2},   // in both: the previous answer holds it
        {{150, 50}, m.east, m.stand2},  // still the previous answer
        {{500, 500}, nullptr, nullptr}, // in none
        {{50, 50}, m.west, m.stand1},   // the first again
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(k);
        index.Find(cases[k].at.x, cases[k].at.y);
        EXPECT_EQ(index.Frame(), cases[k].frame);
        EXPECT_EQ(index.ReferenceFrame(), cases[k].frame ? cases[k].reference : nullptr);
    }
}

// The answers of the index and of the selector for the same points in the
// same order, for several pairs of frame and reference classes; a pair the
// index cannot answer exactly is passed to the selector.
TEST_F(ForestFrameIndexTest, AnswersAsTheSelectorForEveryClassPair)
{
    OverlapMap m;
    // Stands as frames: the map's stands have no geometry of their own,
    // so no point is in one (the walk to them is still compared).
    struct Pair {
        const ClassInfo *frame, *reference;
        bool indexed, anyFound;
    } const pairs[] = {
        {&Tgis_PorostniSkupina::staticClass(), &Tgis_Porost::staticClass(), true, true},
        {&Tgis_PorostniSkupina::staticClass(), &Tgis_Dilec::staticClass(), true, true},
        {&Tgis_Porost::staticClass(), &Tgis_Dilec::staticClass(), true, false},
        {&Tgis_Porost::staticClass(), &Tgis_Oddeleni::staticClass(), true, false},
        // A reference class below the frames: no frame has a reference
        // unit above it.
        {&Tgis_Porost::staticClass(), &Tgis_PorostniSkupina::staticClass(), false, false},
        {&Tgis_PorostniSkupina::staticClass(), &Tgis_PorostniSkupina::staticClass(), false, true},
    };
    const FramePoint points[] = {{50, 50},  {150, 50}, {250, 50}, {50, 50},  {150, 50}, {-1, 50},
                                 {0, 0},    {100, 50}, {300, 100}, {301, 50}, {250, 99}, {50, 50},
                                 {200, 0}, {150, 100}};
    for (const Pair &pair : pairs) {
        SCOPED_TRACE((pair.frame->name + QStringLiteral(" / ") + pair.reference->name).toStdString());
        ForestFrameIndex index(*m.map.model, pair.frame, pair.reference);
        EXPECT_EQ(index.Indexed(), pair.indexed);
        TForestModelSelector selector;
        selector.SetForestModel(m.map.model);
        selector.SetFrameClass(pair.frame);
        selector.SetReferenceFrameClass(pair.reference);
        int found = 0;
        for (const FramePoint &p : points) {
            SCOPED_TRACE(std::to_string(p.x) + " " + std::to_string(p.y));
            index.Find(p.x, p.y);
            selector.SetX(p.x);
            selector.SetY(p.y);
            selector.DoIt();
            EXPECT_EQ(index.Frame(), selector.ActualFrame());
            EXPECT_EQ(index.ReferenceFrame(), selector.ActualReferenceFrame());
            found += index.Frame() != nullptr;
        }
        EXPECT_EQ(found > 0, pair.anyFound);
    }
}

} // namespace
