#include "gis/models/forest/ForestRegistration.h"
#include "gis/models/parcels/ParcelsRegistration.h"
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

// The map-model libraries are linked into this test: every class
// they define is registered by their steps or named there as left out, and
// running a step again numbers nothing twice.
TEST(GisRegistration, EveryClassIsRegisteredOrListedAsLeftOut)
{
    RegisterCoreClasses();
    InitGeometryModule();
    InitDisplayModule();
    InitTopologyModule();
    InitScriptModule();
    InitDisplayRenderersModule();
    InitFormsModule();
    InitGisParcelsModule();
    test::ExpectRegistrationStepComplete(&InitGisForestModule);
}
