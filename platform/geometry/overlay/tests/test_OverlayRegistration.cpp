#include "OverlayTestSupport.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/testing/RegistrationCheck.h"
#include "platform/geometry/overlay/OverlayRegistration.h"

#include <gtest/gtest.h>

using namespace pluvo;

// Every class the library defines is registered by its step or named there
// as left out, and running the step again numbers nothing twice.
TEST(OverlayRegistration, EveryClassIsRegisteredOrListedAsLeftOut)
{
    test::registerOverlayClasses();
    EXPECT_EQ(test::UnaccountedClasses().join('\n').toStdString(), "");

    const int count = PluvoClasses()->GetCount();
    InitOverlayModule();
    EXPECT_EQ(PluvoClasses()->GetCount(), count);
    for (const char *name :
         {"TGeometryUnion", "TGeometryDifference", "TGeometryIntersection", "TCreateOverlayAreas"})
        EXPECT_NE(GetRegisteredClass(QString::fromLatin1(name)), nullptr) << name;
}
