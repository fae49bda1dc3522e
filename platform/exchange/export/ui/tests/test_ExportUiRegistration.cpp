#include "app/shell/core/ShellRegistration.h"
#include "app/shell/tools/ShellToolsRegistration.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/testing/RegistrationCheck.h"
#include "platform/display/DisplayRegistration.h"
#include "platform/display/output/OutputRegistration.h"
#include "platform/display/renderers/RenderersRegistration.h"
#include "platform/exchange/export/ui/ExportUiRegistration.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/topology/TopologyRegistration.h"
#include "platform/script/run/ScriptRegistration.h"
#include "platform/layout/thematic/e_ThematicMaps.h"

#include <gtest/gtest.h>

using namespace pluvo;

// The library is linked whole into this test: every class it defines is
// registered by the step, and the dialog scripts make is found by name.
TEST(ExportUiRegistration, EveryClassIsRegistered)
{
    RegisterCoreClasses();
    InitGeometryModule();
    InitDisplayModule();
    RegisterDisplayOutputClasses();
    InitTopologyModule();
    InitScriptModule();
    InitDisplayRenderersModule();
    InitFormsModule();
    InitShellModule();
    InitShellToolsModule();
    // The map window lists a layer new to the data in the thematic maps.
    RegisterLayoutThematicClasses();
    test::ExpectRegistrationStepComplete(&vorem::shell::RegisterExportUiClasses);
    for (const char *name : {"TExportLHCDialog", "TExportLHCDialog_Form"})
        EXPECT_NE(GetRegisteredClass(QString::fromLatin1(name)), nullptr) << name;
}
