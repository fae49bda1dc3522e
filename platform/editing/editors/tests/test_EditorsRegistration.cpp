/*
 * Checks the editors' registration through lookups by class name: the concrete editors must be
 * found, their two bases must not. The modules they build on are registered first, then the step
 * is checked, then the names are looked up.
 */
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/testing/RegistrationCheck.h"
#include "platform/display/DisplayRegistration.h"
#include "platform/display/areas/DisplayAreasRegistration.h"
#include "platform/display/renderers/RenderersRegistration.h"
#include "platform/display/symbology/SymbologyRegistration.h"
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

// Every class of the library is registered by the editors' step or named
// there as a base; the bases cannot be made by name.
TEST(EditorsRegistration, EditorsAreFoundByNameAndTheBasesAreNot)
{
    RegisterCoreClasses();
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
    // The step is passed as a function and called nowhere else in this test, so the lookups below
    // depend on this check having run it and must stay after it.
    test::ExpectRegistrationStepComplete(&InitEditorsModule);
    // EXPECT with the name streamed out lets the loop go on after a missing class and report each
    // one by name.
    for (const char *name : {"TPolyLineEditor", "TShapeEditor", "TPolyLineEditorNoFrame", "TSimpleRectEditor", "TNodeEditor", "TPointEditor",
                             "TMultiParalelLineEditor"})
        EXPECT_NE(GetRegisteredClass(QString::fromLatin1(name)), nullptr) << name;
    // Null is the passing answer here, so registering either base would fail this loop.
    for (const char *name : {"TGraphicEditor", "TPolyElementEditor"})
        EXPECT_EQ(GetRegisteredClass(QString::fromLatin1(name)), nullptr) << name;
}
