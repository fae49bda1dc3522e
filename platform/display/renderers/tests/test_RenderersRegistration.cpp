/*
 * Registers the display, topology, script and renderer classes and checks the class registry: no
 * class is left unaccounted for, and registering the renderers a second time leaves the class
 * count as it was.
 */
#include "platform/display/tests/DisplayTestSupport.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/testing/RegistrationCheck.h"
#include "platform/display/renderers/RenderersRegistration.h"
#include "platform/geometry/topology/TopologyRegistration.h"
#include "platform/script/run/ScriptRegistration.h"

using namespace pluvo;

TEST(RenderersRegistration, EveryClassIsRegisteredOrListedAsLeftOut)
{
    test::registerDisplayClasses();
    InitTopologyModule();
    InitScriptModule();
    InitDisplayRenderersModule();
    EXPECT_EQ(test::UnaccountedClasses().join('\n').toStdString(), "");
    const int count = PluvoClasses()->GetCount();
    InitDisplayRenderersModule();
    EXPECT_EQ(PluvoClasses()->GetCount(), count);
    // The lookup is checked both ways: one name must give null, the other a class.
    EXPECT_EQ(GetRegisteredClass(QStringLiteral("TGeneralColorInterpret")), nullptr);
    EXPECT_NE(GetRegisteredClass(QStringLiteral("TAreaAsLineInterpret")), nullptr);
}
