#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/testing/RegistrationCheck.h"
#include "platform/display/DisplayRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/cleaning/CleaningRegistration.h"
#include "platform/script/run/ScriptRegistration.h"

#include <gtest/gtest.h>

using namespace pluvo;

// The library is linked whole into this test: every class it defines is
// either registered by the cleaning step or named there as left out; and
// running the step again numbers nothing twice.
TEST(CleaningRegistration, EveryClassIsRegisteredOrListedAsLeftOut)
{
    RegisterCoreClasses();
    InitGeometryModule();
    // The script's palette tool reads colour codes through the display.
    InitDisplayModule();
    InitScriptModule();
    InitCleaningModule();
    EXPECT_EQ(test::UnaccountedClasses().join('\n').toStdString(), "");

    const int count = PluvoClasses()->GetCount();
    InitCleaningModule();
    EXPECT_EQ(PluvoClasses()->GetCount(), count);
}
