#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/testing/RegistrationCheck.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/joining/JoiningRegistration.h"

#include <gtest/gtest.h>

using namespace pluvo;

// The library is linked whole: every class it defines is registered by its
// step, and running the step again numbers nothing twice.
TEST(JoiningRegistration, EveryClassIsRegisteredOrListedAsLeftOut)
{
    RegisterCoreClasses();
    InitGeometryModule();
    InitJoiningModule();
    EXPECT_EQ(test::UnaccountedClasses().join('\n').toStdString(), "");

    const int count = PluvoClasses()->GetCount();
    InitJoiningModule();
    EXPECT_EQ(PluvoClasses()->GetCount(), count);
}
