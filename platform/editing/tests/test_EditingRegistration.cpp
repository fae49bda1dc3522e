#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/testing/RegistrationCheck.h"
#include "platform/display/DisplayRegistration.h"
#include "platform/display/areas/DisplayAreasRegistration.h"
#include "platform/display/renderers/RenderersRegistration.h"
#include "platform/display/symbology/SymbologyRegistration.h"
#include "platform/editing/EditingRegistration.h"
#include "platform/editing/editors/EditorsRegistration.h"
#include "platform/editing/editors/tests/EditorsRegistrationSupport.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/areas/AreasRegistration.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/geometry/topology/TopologyRegistration.h"
#include "platform/script/run/ScriptRegistration.h"

#include <gtest/gtest.h>

using namespace pluvo;

// The library is linked whole into this test: every class it defines is
// either registered by the editing step or named there as left out; the
// editors are found by name, with their ancestry; running the step again
// numbers nothing twice.
TEST(EditingRegistration, EveryClassIsRegisteredAndFoundByName)
{
    RegisterCoreClasses();
    // The editors' base and what it builds on come first.
    InitGeometryModule();
    InitDisplayModule();
    InitTopologyModule();
    InitJoiningModule();
    InitAreasModule();
    InitScriptModule();
    InitDisplayRenderersModule();
    RegisterDisplaySymbologyClasses();
    RegisterDisplayAreasClasses();
    InitFormsModule();
    test::RegisterTopoLModulesOfTheEditors();
    InitEditorsModule();
    test::ExpectRegistrationStepComplete(&InitEditingModule);

    const ClassInfo *killer = GetRegisteredClass(QStringLiteral("TSelectElementKiller"));
    ASSERT_NE(killer, nullptr);
    ASSERT_NE(killer->parent, nullptr);
    EXPECT_EQ(killer->parent->name, QStringLiteral("TGraphicEditor"));
}
