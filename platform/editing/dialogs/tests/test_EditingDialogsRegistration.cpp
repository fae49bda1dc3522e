#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/testing/RegistrationCheck.h"
#include "platform/display/symbology/SymbologyRegistration.h"
#include "platform/editing/dialogs/EditingDialogsRegistration.h"
#include "platform/display/DisplayRegistration.h"
#include "platform/display/renderers/RenderersRegistration.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/geometry/topology/TopologyRegistration.h"
#include "platform/script/run/ScriptRegistration.h"

#include <gtest/gtest.h>

using namespace pluvo;

// The library is linked whole into this test: every class it defines is
// either registered by its step or named there as left out; running the
// step again numbers nothing twice.
TEST(EditingDialogsRegistration, EveryClassIsRegisteredOrListedAsLeftOut)
{
    RegisterCoreClasses();
    InitGeometryModule();
    InitDisplayModule();
    InitTopologyModule();
    InitScriptModule();
    InitDisplayRenderersModule();
    InitFormsModule();
    InitJoiningModule();
    InitExchangeModule();
    // The text dialog lists the stroke font's styles.
    RegisterDisplaySymbologyClasses();
    test::ExpectRegistrationStepComplete(&InitEditingDialogsModule);
}
