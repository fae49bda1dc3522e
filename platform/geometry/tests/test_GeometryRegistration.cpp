#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/testing/RegistrationCheck.h"
#include "platform/geometry/GeometryRegistration.h"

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
