#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/testing/RegistrationCheck.h"
#include "platform/display/DisplayRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/script/run/ScriptRegistration.h"

#include <gtest/gtest.h>

using namespace pluvo;

// The library is linked whole into this test: every class it defines, used
// or not, is either registered by the script's step or named there as left
// out of the registry; and running the step again numbers nothing twice.
TEST(ScriptRegistration, EveryClassIsRegisteredOrListedAsLeftOut)
{
    RegisterCoreClasses();
    // The tools of maps and coordinates build on the geometry module.
    InitGeometryModule();
    // The script's palette tool reads colour codes through the display.
    InitDisplayModule();
    InitScriptModule();
    EXPECT_EQ(test::UnaccountedClasses().join('\n').toStdString(), "");

    const int count = PluvoClasses()->GetCount();
    InitScriptModule();
    EXPECT_EQ(PluvoClasses()->GetCount(), count);
}
