#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/testing/RegistrationCheck.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/terrain/TerrainRegistration.h"

#include <gtest/gtest.h>

using namespace pluvo;

// Every class the terrain library defines is registered by its step, and
// running the step again numbers nothing twice.
TEST(TerrainRegistration, EveryClassIsRegisteredOrListedAsLeftOut)
{
    RegisterCoreClasses();
    InitGeometryModule();
    InitTerrainModule();
    EXPECT_EQ(test::UnaccountedClasses().join('\n').toStdString(), "");

    const int count = PluvoClasses()->GetCount();
    InitTerrainModule();
    EXPECT_EQ(PluvoClasses()->GetCount(), count);
}
