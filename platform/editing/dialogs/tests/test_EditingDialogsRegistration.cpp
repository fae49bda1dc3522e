#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/testing/RegistrationCheck.h"
#include "platform/display/annotations/t_AnnotationInterprets.h"
#include "platform/display/areas/DisplayAreasRegistration.h"
#include "platform/display/output/OutputRegistration.h"
#include "platform/display/topol/t_TopoLInterprets.h"
#include "platform/exchange/dbase/e_DatasetElement.h"
#include "platform/exchange/shapefile/ShapefileRegistration.h"
#include "platform/exchange/topol/TopolRegistration.h"
#include "platform/display/symbology/SymbologyRegistration.h"
#include "platform/editing/dialogs/EditingDialogsRegistration.h"
#include "platform/display/DisplayRegistration.h"
#include "platform/display/renderers/RenderersRegistration.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/cad/CadRegistration.h"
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
    // The text-block tool edits the display's text blocks (which bring the
    // map renderers and the exchange formats they draw); the temporary
    // texts come from the drawing imports.
    InitTopolModule();
    RegisterElementClasses<TDBTableElement, TDBFieldsCollection, TDBFieldDefsCollection, TDBFieldDefElement>();
    LeaveUnregistered<TDatasetElement>();
    InitShapefileModule();
    RegisterDisplayOutputClasses();
    RegisterDisplayAreasClasses();
    RegisterDisplayTopoLClasses();
    InitDisplayAnnotationsModule();
    InitCadModule();
    test::ExpectRegistrationStepComplete(&InitEditingDialogsModule);
}
