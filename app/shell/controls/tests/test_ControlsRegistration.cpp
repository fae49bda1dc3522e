#include "app/shell/controls/ControlsRegistration.h"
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
// registered by the step or named there as left out; the classes scripts
// and tool models name are found; running the step again numbers nothing
// twice.
TEST(ShellControlsRegistration, EveryClassIsRegisteredOrListedAsLeftOut)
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
    InitShellModule();
    InitShellToolsModule();
    // The map window lists a layer new to the data in the thematic maps.
    RegisterLayoutThematicClasses();
    test::ExpectRegistrationStepComplete(&InitShellControlsModule);
    for (const char *name :
         {"TExtendedFormTool", "TExtendedToolGroup", "TMenuGroup", "TToolAction", "TScriptAction",
          "TPluvo_Button", "TPluvo_CheckListBox", "TPluvo_Gauge", "TPluvoPageForm", "TPluvoPageFrame",
          "TPluvoFormPage", "TPluvo_TreeView", "TPluvo_ListView", "TPluvo_ListColumns", "TPluvo_ListColumn"})
        EXPECT_NE(GetRegisteredClass(QString::fromLatin1(name)), nullptr) << name;
}
