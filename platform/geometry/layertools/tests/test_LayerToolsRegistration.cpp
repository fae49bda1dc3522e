#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/testing/RegistrationCheck.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/areas/AreasRegistration.h"
#include "platform/geometry/cleaning/CleaningRegistration.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/geometry/layertools/LayerToolsRegistration.h"
#include "platform/geometry/topology/TopologyRegistration.h"

#include <gtest/gtest.h>

using namespace pluvo;

// The library is linked whole into this test: every class it defines is
// either registered by the layer tools' step or named there as left out;
// and running the step again numbers nothing twice.
TEST(LayerToolsRegistration, EveryClassIsRegisteredOrListedAsLeftOut)
{
    RegisterCoreClasses();
    InitGeometryModule();
    InitTopologyModule();
    InitJoiningModule();
    InitAreasModule();
    InitCleaningModule();
    InitLayerToolsModule();
    EXPECT_EQ(test::UnaccountedClasses().join('\n').toStdString(), "");

    const int count = PluvoClasses()->GetCount();
    InitLayerToolsModule();
    EXPECT_EQ(PluvoClasses()->GetCount(), count);
}
