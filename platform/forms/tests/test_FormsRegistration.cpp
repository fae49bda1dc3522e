#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/testing/RegistrationCheck.h"
#include "platform/display/DisplayRegistration.h"
#include "platform/display/renderers/RenderersRegistration.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/topology/TopologyRegistration.h"
#include "platform/script/run/ScriptRegistration.h"

#include <gtest/gtest.h>

using namespace pluvo;

// The library is linked whole into this test: every class it defines is
// either registered by the forms step or named there as left out; and
// running the step again numbers nothing twice.
TEST(FormsRegistration, EveryClassIsRegisteredOrListedAsLeftOut)
{
    RegisterCoreClasses();
    InitGeometryModule();
    // The interface tool builds on the device tool of the renderers.
    InitDisplayModule();
    InitTopologyModule();
    InitScriptModule();
    InitDisplayRenderersModule();
    test::ExpectRegistrationStepComplete(&InitFormsModule);
}
