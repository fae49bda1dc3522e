#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/condition/e_Selectors.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/testing/RegistrationCheck.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/plane/e_RectEntity.h"

#include <gtest/gtest.h>

using namespace pluvo;

// The library is linked whole into this test: every class it defines, used
// or not, is either registered by the geometry's step or named there as left
// out of the registry; and running the step again numbers nothing twice.
TEST(GeometryRegistration, EveryClassIsRegisteredOrListedAsLeftOut)
{
    RegisterCoreClasses();
    InitGeometryModule();
    EXPECT_EQ(test::UnaccountedClasses().join('\n').toStdString(), "");

    const int count = PluvoClasses()->GetCount();
    InitGeometryModule();
    EXPECT_EQ(PluvoClasses()->GetCount(), count);
}

// A grouping tool filing rectangles into a rectangle group: the group reads
// the union of their boxes, and so does the rectangle entity that owns the
// group, though neither was told to update.
TEST(GeometryRegistration, GroupsOfRectanglesGrowByWhatIsFiledIntoThem)
{
    RegisterCoreClasses();
    InitGeometryModule();

    TOwnerEntity layer; // holds the rectangles; the groups only share them
    TRectEntity map;
    TGroupper groupper;
    auto *criterion = new TPropsAndClass;
    criterion->SetNextName(QStringLiteral("Name"));
    criterion->SetOwnerClassName(QStringLiteral("TRectEntity"));
    groupper.SetCriterion(criterion);
    groupper.SetOutput(&map);

    const TDoubleRect boxes[] = {{0, 0, 10, 10}, {20, -5, 25, 3}, {4, 30, 6, 40}};
    for (const TDoubleRect &box : boxes) {
        auto *r = new TRectEntity;
        r->SetName(QStringLiteral("skupina"));
        r->SetByDoubleRect(box);
        layer.AddElement(r);
        groupper.SetInput(r);
        groupper.DoIt();
    }
    auto *group = dynamic_cast<TRectEntity *>(map.FindElementName(QStringLiteral("skupina")));
    ASSERT_TRUE(group);
    ASSERT_TRUE(group->IsValid());
    EXPECT_DOUBLE_EQ(group->MinX(), 0);
    EXPECT_DOUBLE_EQ(group->MinY(), -5);
    EXPECT_DOUBLE_EQ(group->MaxX(), 25);
    EXPECT_DOUBLE_EQ(group->MaxY(), 40);
    EXPECT_DOUBLE_EQ(map.MinY(), -5);
    EXPECT_DOUBLE_EQ(map.MaxY(), 40);
}
