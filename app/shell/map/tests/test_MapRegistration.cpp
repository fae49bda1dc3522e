#include "app/sample/SampleProject.h"
#include "platform/editing/dialogs/EditingDialogsRegistration.h"
#include "app/shell/controls/ControlsRegistration.h"
#include "app/shell/core/ShellRegistration.h"
#include "app/shell/map/MapRegistration.h"
#include "app/shell/tools/ShellToolsRegistration.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/testing/RegistrationCheck.h"
#include "platform/display/annotations/t_AnnotationInterprets.h"
#include "platform/display/DisplayRegistration.h"
#include "platform/display/areas/DisplayAreasRegistration.h"
#include "platform/display/drawing/DrawingRegistration.h"
#include "platform/display/output/OutputRegistration.h"
#include "platform/display/print/PrintRegistration.h"
#include "platform/display/rasters/RastersRegistration.h"
#include "platform/display/renderers/RenderersRegistration.h"
#include "platform/display/scripts/ScriptsRegistration.h"
#include "platform/editing/dialogs/EditingDialogsRegistration.h"
#include "platform/editing/editors/EditorsRegistration.h"
#include "platform/exchange/cad/CadRegistration.h"
#include "platform/exchange/dbase/e_DatasetElement.h"
#include "platform/exchange/shapefile/ShapefileRegistration.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/areas/AreasRegistration.h"
#include "platform/geometry/topology/TopologyRegistration.h"
#include "platform/layout/printing/t_Print.h"
#include "platform/layout/rasters/LayoutRastersRegistration.h"
#include "platform/layout/rasters/ui/LayoutRastersUiRegistration.h"
#include "platform/layout/sheets/e_MapSheetClasses.h"
#include "platform/layout/sheets/production/t_MSTemplateGenerator.h"
#include "platform/layout/views/e_PictureFiles.h"
#include "platform/layout/views/e_View.h"
#include "platform/script/run/ScriptRegistration.h"
#include "platform/layout/thematic/e_ThematicMaps.h"

#include <gtest/gtest.h>

using namespace pluvo;

// The library is linked whole into this test: every class it defines is
// registered by the step or named there as left out; the classes scripts
// create by name are found.
TEST(ShellMapRegistration, EveryClassIsRegisteredOrListedAsLeftOut)
{
    RegisterCoreClasses();
    InitGeometryModule();
    InitDisplayModule();
    RegisterDisplayOutputClasses();
    RegisterDisplayDrawingClasses();
    RegisterDisplayPrintClasses();
    InitTopologyModule();
    InitScriptModule();
    InitDisplayRenderersModule();
    InitFormsModule();
    InitShellModule();
    InitShellToolsModule();
    InitShellControlsModule();
    // The sample project the map window opens draws with its own modules;
    // its kinds table is written with the kinds catalogue's library.
    vorem::sample::RegisterSampleClasses();
    // The editing dialogs edit text blocks and draw the drawings' temporary
    // texts: the annotations and the drawing imports come along.
    InitDisplayAnnotationsModule();
    InitCadModule();
    InitEditingDialogsModule();
    RegisterDisplayAreasClasses();
    // Layer-script projects the map window opens, over blocks and
    // shapefiles; the sample's blocks are written by the block exports.
    InitAreasModule();
    // The dBASE step without the field definition of the script tools,
    // which the script language's step lists as left out.
    RegisterElementClasses<TDBTableElement, TDBFieldsCollection, TDBFieldDefsCollection, TDBFieldDefElement>();
    LeaveUnregistered<TDatasetElement>();
    InitShapefileModule();
    InitDisplayScriptsModule();
    // Printing page layouts: the map sheets and the layouts printed.
    RegisterLayoutSheetClasses();
    RegisterLayoutViewsClasses();
    RegisterLayoutPictureClasses();
    // The picture and raster exports of the printing library: rasters,
    // their collections and the transformations that place them.
    InitDisplayRastersModule();
    InitLayoutRastersModule();
    InitLayoutRastersUiModule();
    // Map sheets made from templates; the sheet's frame drawn as the
    // editors draw theirs.
    RegisterLayoutProductionClasses();
    InitEditorsModule();
    // The map window lists a layer new to the data in the thematic maps.
    RegisterLayoutThematicClasses();
    test::ExpectRegistrationStepComplete(&InitShellMapModule);
    for (const char *name : {"TGraphicForm", "TFormToolManager", "TViewer", "TInteractiveTool", "TPluvoGraphicFrame",
                             "TImageCanvasDevice", "TPrint", "TPrintDialogTool", "TDynamicPrint"})
        EXPECT_NE(GetRegisteredClass(QString::fromLatin1(name)), nullptr) << name;
    // This program makes no application of windows, as a script run on its
    // own: the print tool would not make its dialog, whose window would end
    // the program.
    EXPECT_FALSE(TPrint::DialogAvailable());
}
