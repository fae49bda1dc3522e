#include "forest/codelists/Ciselnik.h"
#include "forest/model/ForestModelModule.h"
#include "forest/plan/PlanModule.h"
#include "forest/stores/paradox/StoreModule.h"
#include "forest/unit/ForestUnitModule.h"
#include "forest/views/ForestViewsModule.h"
#include "gis/models/forest/build/BuildRegistration.h"
#include "gis/models/forest/ForestRegistration.h"
#include "gis/models/parcels/ParcelsRegistration.h"
#include "gis/models/reports/plan/PlanReportsRegistration.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/testing/RegistrationCheck.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/display/DisplayRegistration.h"
#include "platform/display/areas/DisplayAreasRegistration.h"
#include "platform/display/drawing/DrawingRegistration.h"
#include "platform/display/output/OutputRegistration.h"
#include "platform/display/renderers/RenderersRegistration.h"
#include "platform/display/scripts/ScriptsRegistration.h"
#include "platform/display/symbology/SymbologyRegistration.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/dbase/e_DatasetElement.h"
#include "platform/exchange/export/ExportRegistration.h"
#include "platform/exchange/shapefile/ShapefileRegistration.h"
#include "platform/exchange/topol/TopolRegistration.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/areas/AreasRegistration.h"
#include "platform/geometry/cleaning/CleaningRegistration.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/geometry/layertools/LayerToolsRegistration.h"
#include "platform/geometry/topology/TopologyRegistration.h"
#include "platform/script/run/ScriptRegistration.h"

#include <gtest/gtest.h>

using namespace pluvo;

// The library is linked whole into this test: every class it defines is
// either registered by its step or named there as left out; running the
// step again numbers nothing twice.
TEST(PlanReportsRegistration, EveryClassIsRegisteredOrListedAsLeftOut)
{
    RegisterCoreClasses();
    InitGeometryModule();
    InitDisplayModule();
    InitTopologyModule();
    InitAreasModule();
    InitScriptModule();
    InitDisplayRenderersModule();
    RegisterDisplaySymbologyClasses();
    RegisterDisplayAreasClasses();
    InitFormsModule();
    InitJoiningModule();
    InitExchangeModule();
    InitGisParcelsModule();
    // The plan's data model, its unit, store and views, and the forest map
    // model the reports read beside it.
    InitCodeListsModule();
    InitForestModelModule();
    InitPlanModule();
    InitParadoxStoreModule();
    InitForestUnitModule();
    InitForestViewsModule();
    InitGisForestModule();
    // The transfer's look-ups bring the forest map's builders along, and
    // with them the map's readers and writers.
    RegisterDisplayDrawingClasses();
    RegisterDisplayOutputClasses();
    InitDisplayScriptsModule();
    RegisterElementClasses<TDBTableElement, TDBFieldsCollection, TDBFieldDefsCollection, TDBFieldDefElement>();
    LeaveUnregistered<TDatasetElement>();
    InitTopolModule();
    InitShapefileModule();
    // The save of a layer script's map writes through the block exports.
    InitExportModule();
    InitCleaningModule();
    InitLayerToolsModule();
    InitForestBuildModule();
    test::ExpectRegistrationStepComplete(&InitGisPlanReportsModule);
}
