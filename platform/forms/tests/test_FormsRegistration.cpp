#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/testing/RegistrationCheck.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/geometry/GeometryRegistration.h"

#include <gtest/gtest.h>

using namespace pluvo;

// The library is linked whole into this test: every class it defines is
// either registered by the forms step or named there as left out; and
// running the step again numbers nothing twice.
TEST(FormsRegistration, EveryClassIsRegisteredOrListedAsLeftOut)
{
    RegisterCoreClasses();
    InitGeometryModule();
    test::ExpectRegistrationStepComplete(&InitFormsModule);
}
