#include "app/shell/core/ShellRegistration.h"
#include "app/shell/tools/ShellToolsRegistration.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/testing/RegistrationCheck.h"
#include "platform/display/DisplayRegistration.h"
#include "platform/display/output/OutputRegistration.h"
#include "platform/display/renderers/RenderersRegistration.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/topology/TopologyRegistration.h"
#include "platform/script/run/ScriptRegistration.h"
#include "platform/layout/thematic/e_ThematicMaps.h"

#include <gtest/gtest.h>

using namespace pluvo;

// The library is linked whole into this test: every class it defines is
// registered by the step or named there as left out; the tools scripts
// make are found by name; running the step again numbers nothing twice.
TEST(ShellToolsRegistration, EveryClassIsRegisteredOrListedAsLeftOut)
{
    RegisterCoreClasses();
    InitGeometryModule();
    InitDisplayModule();
    // The shell's text window draws through the text devices.
    RegisterDisplayOutputClasses();
    InitTopologyModule();
    InitScriptModule();
    InitDisplayRenderersModule();
    InitFormsModule();
    // The project dialogs make the shell's projects.
    InitShellModule();
    // The map window lists a layer new to the data in the thematic maps.
    RegisterLayoutThematicClasses();
    test::ExpectRegistrationStepComplete(&InitShellToolsModule);
    for (const char *name :
         {"TControlTool", "TPluvoFrame", "TControlGroup", "TPluvoDialog", "TPluvoConfirmDialog", "TFormTool",
          "TInterfaceTool", "TFrameTool", "TFrameSelector"})
        EXPECT_NE(GetRegisteredClass(QString::fromLatin1(name)), nullptr) << name;
}
