#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/testing/RegistrationCheck.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/topology/TopologyRegistration.h"

#include <gtest/gtest.h>

using namespace pluvo;

// Every class of the library linked whole is registered or listed as left
// out, and a second run registers nothing twice.
TEST(TopologyRegistration, EveryClassIsRegisteredOrListedAsLeftOut)
{
    RegisterCoreClasses();
    InitGeometryModule();
    InitTopologyModule();
    EXPECT_EQ(test::UnaccountedClasses().join('\n').toStdString(), "");
    const int count = PluvoClasses()->GetCount();
    InitTopologyModule();
    EXPECT_EQ(PluvoClasses()->GetCount(), count);
}
