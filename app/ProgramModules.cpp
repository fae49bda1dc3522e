/*
 * Builds the ordered list of module initialisations from which the platform fills its class
 * registry when it starts. Each entry pairs a readable label with a function; the list is put
 * together first and the functions run later, during the start. main asks for it once, before
 * pluvo::RunProgram and whatever the run is to do, so a script, a flat view or a statistics run
 * has the same modules registered as the desktop. The functions come from two namespaces, pluvo
 * and vorem::shell, and one entry is a lambda because it does a second piece of work besides
 * registering.
 */
#include "app/ProgramModules.h"

#include "app/shell/CentralDialogsWindow.h"
#include "app/shell/DataEntryWindow.h"
#include "app/shell/GeoPackageWork.h"
#include "app/shell/MainWindow.h"
#include "app/shell/PlanRuns.h"
#include "app/shell/ProtocolWindow.h"
#include "app/shell/TabulkaForm.h"
#include "app/shell/VyhlSoub.h"
#include "app/shell/controls/ControlsRegistration.h"
#include "app/shell/controls/t_TreeListControls.h"
#include "app/shell/core/ShellRegistration.h"
#include "app/shell/core/t_MainTool.h"
#include "app/shell/devices/t_TabletManager.h"
#include "app/shell/explore/ExploreRegistration.h"
#include "app/shell/checks/ChecksMenuRegistration.h"
#include "app/shell/map/LayerRoles.h"
#include "app/shell/map/MapRegistration.h"
#include "app/shell/map/ProjectMapWindow.h"
#include "app/shell/mapspaces/t_MapSpacesFrame.h"
#include "app/shell/tasks/t_TaskForm.h"
#include "app/shell/thematic/t_ThematicEditors.h"
#include "app/shell/tools/ShellToolsRegistration.h"
#include "forest/codelists/Ciselnik.h"
#include "forest/mensuration/MensurationModule.h"
#include "forest/model/ForestModelModule.h"
#include "forest/plan/PlanModule.h"
#include "forest/reports/statistics/StatisticsModule.h"
#include "forest/reports/statistics/t_VypoctyLesnihoCelku.h"
#include "forest/reports/workbooks/PrimeSestavy.h"
#include "forest/reports/workbooks/SestavyLCR.h"
#include "forest/stores/paradox/StoreModule.h"
#include "forest/unit/ForestUnitModule.h"
#include "forest/views/ForestViewsModule.h"
#include "forest/views/VypisPohledu.h"
#include "gis/forest-editing/checks/ChecksRegistration.h"
#include "gis/forest-editing/editors/ForestEditorsRegistration.h"
#include "gis/forest-editing/editors/ui/ForestEditorsUiRegistration.h"
#include "gis/forest-editing/unit-tools/UnitToolsRegistration.h"
#include "gis/models/cadastre/CadastreRegistration.h"
#include "gis/models/forest/ForestRegistration.h"
#include "gis/models/forest/build/BuildRegistration.h"
#include "gis/models/parcels/ParcelsRegistration.h"
#include "gis/models/parcels/build/ParcelsBuildRegistration.h"
#include "gis/models/parcels/t_ParcelModelSelector.h"
#include "gis/models/parcels/ui/ParcelsUiRegistration.h"
#include "gis/models/reports/ReportsRegistration.h"
#include "gis/models/reports/plan/PlanReportsRegistration.h"
#include "gis/models/reports/ui/ReportsUiRegistration.h"
#include "gis/models/sync/ui/SyncUiRegistration.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/Startup.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/display/DisplayRegistration.h"
#include "platform/display/annotations/t_AnnotationInterprets.h"
#include "platform/display/areas/DisplayAreasRegistration.h"
#include "platform/display/drawing/DrawingRegistration.h"
#include "platform/display/lines/LineInterprets.h"
#include "platform/display/output/OutputRegistration.h"
#include "platform/display/print/PrintRegistration.h"
#include "platform/display/rasters/RastersRegistration.h"
#include "platform/display/renderers/RenderersRegistration.h"
#include "platform/display/scripts/LayerScriptProject.h"
#include "platform/display/scripts/ScriptsRegistration.h"
#include "platform/display/symbology/SymbologyRegistration.h"
#include "platform/display/topol/t_TopoLInterprets.h"
#include "platform/editing/EditingRegistration.h"
#include "platform/editing/annotation/AnnotationRegistration.h"
#include "platform/editing/dialogs/EditingDialogsRegistration.h"
#include "platform/editing/dialogs/ui/DialogWindows.h"
#include "platform/editing/editors/EditorsRegistration.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/cad/CadRegistration.h"
#include "platform/exchange/dbase/DbaseRegistration.h"
#include "platform/exchange/devices/DevicesRegistration.h"
#include "platform/exchange/export/ExportRegistration.h"
#include "platform/exchange/export/ui/ExportUiRegistration.h"
#include "platform/exchange/shapefile/ShapefileRegistration.h"
#include "platform/exchange/geopackage/GeoPackageRegistration.h"
#include "xml/geopackage/GeoPackageMapRegistration.h"
#include "platform/exchange/topol/TopolRegistration.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/areas/AreasRegistration.h"
#include "platform/geometry/cleaning/CleaningRegistration.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/geometry/layertools/LayerToolsRegistration.h"
#include "platform/geometry/overlay/OverlayRegistration.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/geometry/terrain/TerrainRegistration.h"
#include "platform/geometry/topology/TopologyRegistration.h"
#include "platform/layout/legend/e_ElementTable.h"
#include "platform/layout/rasters/LayoutRastersRegistration.h"
#include "platform/layout/rasters/ui/LayoutRastersUiRegistration.h"
#include "platform/layout/render/LayoutRenderRegistration.h"
#include "platform/layout/sheets/production/t_MSTemplateGenerator.h"
#include "platform/layout/thematic/e_ThematicMaps.h"
#include "platform/layout/views/e_View.h"
#include "platform/script/run/ScriptRegistration.h"
#include "xml/core/XmlCoreModule.h"
#include "xml/export/ExchangeSchema.h"
#include "xml/export/t_InsertLCRToXML.h"
#include "xml/export/ui/t_ExportLCRDialog.h"
#include "xml/import/XmlImportModule.h"
#include "xml/transfer/LoadKyrIntoQob.h"
#include "xml/transfer/ui/TransferOptionsWindows.h"

namespace vorem {

// Call it once, before pluvo::RunProgram; it does not check for an earlier call and would add the
// whole list again. The functions are handed over by address and take no arguments, as the lambda
// further down shows. A new module needs its header included above and one line here, at a place
// chosen with care: an entry put in the middle comes ahead of those after it, and --classes lists
// the registry in its own order.
void AddProgramModules()
{
    // The geometric base opens the list: geometry itself, then topology, joining and areas. The
    // cleaning, overlay, layer tools and terrain entries follow only after the editing ones.
    pluvo::AddModuleInitialisation("geometry", &pluvo::InitGeometryModule);
    pluvo::AddModuleInitialisation("topology", &pluvo::InitTopologyModule);
    pluvo::AddModuleInitialisation("joining", &pluvo::InitJoiningModule);
    pluvo::AddModuleInitialisation("areas", &pluvo::InitAreasModule);
    // The map editors' base and the list of found elements keep their
    // places in the registry beside the cleaning tools that use them.
    pluvo::AddModuleInitialisation("editing", &pluvo::InitEditingModule);
    // The editing dialogs and their windows are two entries with a function each, and both are
    // added whether or not the run will show a window.
    pluvo::AddModuleInitialisation("kinds catalogue and editing dialogs", &pluvo::InitEditingDialogsModule);
    // An initialisation in this list must not construct a widget. For --classes, a script,
    // --flat-view and --statistics, main creates only a QGuiApplication, and a QWidget needs a
    // QApplication; the same functions are listed for those runs too.
    pluvo::AddModuleInitialisation("editing dialog windows", &pluvo::InitEditingDialogsUiModule);
    // The windows stand far ahead of the forest map editors themselves, which come near the end of
    // the model entries. This initialisation therefore cannot count on the classes of
    // InitForestEditorsModule being registered already.
    pluvo::AddModuleInitialisation("forest editors' windows", &pluvo::InitForestEditorsUiModule);
    pluvo::AddModuleInitialisation("cleaning", &pluvo::InitCleaningModule);
    pluvo::AddModuleInitialisation("forms", &pluvo::InitFormsModule);
    pluvo::AddModuleInitialisation("editors", &pluvo::InitEditorsModule);
    pluvo::AddModuleInitialisation("annotation tools", &pluvo::InitAnnotationModule);
    pluvo::AddModuleInitialisation("overlay", &pluvo::InitOverlayModule);
    pluvo::AddModuleInitialisation("layer tools", &pluvo::InitLayerToolsModule);
    pluvo::AddModuleInitialisation("terrain", &pluvo::InitTerrainModule);
    pluvo::AddModuleInitialisation("display", &pluvo::InitDisplayModule);
    // Some modules offer an Init...Module function and others a Register...Classes function. The
    // list treats both alike, so the form of the name says nothing about when the function runs.
    pluvo::AddModuleInitialisation("tile and text devices", &pluvo::RegisterDisplayOutputClasses);
    pluvo::AddModuleInitialisation("printer device", &pluvo::RegisterDisplayPrintClasses);
    pluvo::AddModuleInitialisation("drawing loop", &pluvo::RegisterDisplayDrawingClasses);
    pluvo::AddModuleInitialisation("symbology", &pluvo::RegisterDisplaySymbologyClasses);
    pluvo::AddModuleInitialisation("area renderers and label points", &pluvo::RegisterDisplayAreasClasses);
    // Added in every run, since a script can be the whole purpose of one: main runs it from the
    // message-loop hook, after the start, when the modules further down this list have been
    // registered too.
    pluvo::AddModuleInitialisation("script language", &pluvo::InitScriptModule);
    // The renderers are not kept together. Those for areas stand before the script language, the
    // small ones here, and those for TopoL and for lines only after the exchange entries, so look
    // in all these places before adding or moving one.
    pluvo::AddModuleInitialisation("small renderers", &pluvo::InitDisplayRenderersModule);
    // From here to the stand views come the forest plan's modules: code lists, mensuration, the
    // forest model, the plan, its Paradox store, the forest unit and the views over it.
    pluvo::AddModuleInitialisation("code lists", &pluvo::InitCodeListsModule);
    pluvo::AddModuleInitialisation("mensuration", &pluvo::InitMensurationModule);
    pluvo::AddModuleInitialisation("forest model", &pluvo::InitForestModelModule);
    // Not a repeat of the "code lists" entry three lines up: the labels are alike, but that one
    // calls InitCodeListsModule and this one InitPlanModule.
    pluvo::AddModuleInitialisation("plan code lists", &pluvo::InitPlanModule);
    pluvo::AddModuleInitialisation("paradox plan store", &pluvo::InitParadoxStoreModule);
    pluvo::AddModuleInitialisation("forest unit", &pluvo::InitForestUnitModule);
    pluvo::AddModuleInitialisation("stand views", &pluvo::InitForestViewsModule);
    // The first three entries from vorem::shell sit among the plan's modules, well before the
    // "shell" entry. What they do at initialisation cannot lean on the classes that
    // InitShellModule registers.
    pluvo::AddModuleInitialisation("data-entry window", &vorem::shell::InitDataEntryModule);
    pluvo::AddModuleInitialisation("plan runs of the desktop", &vorem::shell::InitPlanRunsModule);
    pluvo::AddModuleInitialisation("central database windows", &vorem::shell::InitCentralWindowsModule);
    pluvo::AddModuleInitialisation("statistics", &pluvo::InitStatisticsModule);
    // The general exchange module goes ahead of the single formats: dBASE, TopoL blocks,
    // shapefiles, GeoPackage and the drawings.
    pluvo::AddModuleInitialisation("exchange", &pluvo::InitExchangeModule);
    pluvo::AddModuleInitialisation("dBASE tables", &pluvo::InitDbaseModule);
    pluvo::AddModuleInitialisation("TopoL blocks", &pluvo::InitTopolModule);
    pluvo::AddModuleInitialisation("shapefiles", &pluvo::InitShapefileModule);
    // GeoPackage takes three entries in a row, from the general to the particular: the file
    // format, the forest map written into it, and the desktop's work with it, the last one from
    // vorem::shell.
    pluvo::AddModuleInitialisation("GeoPackage files", &pluvo::InitGeoPackageModule);
    pluvo::AddModuleInitialisation("forest map into a GeoPackage", &pluvo::InitLesniMapaGPKGModule);
    pluvo::AddModuleInitialisation("GeoPackage work of the desktop", &vorem::shell::InitGeoPackageWorkModule);
    pluvo::AddModuleInitialisation("DGN and DXF drawings", &pluvo::InitCadModule);
    pluvo::AddModuleInitialisation("TopoL exports", &pluvo::InitExportModule);
    // Four entries for the exchange XML, the core first and the export panel last. The import of
    // exchange files is not among them; it follows after the parcel, forest map and cadastral
    // entries.
    pluvo::AddModuleInitialisation("exchange XML core", &pluvo::InitXmlCoreModule);
    pluvo::AddModuleInitialisation("exchange XML schemas", &pluvo::InitXmlExportModule);
    pluvo::AddModuleInitialisation("state-enterprise XML", &pluvo::InitLcrXmlModule);
    pluvo::AddModuleInitialisation("state-enterprise export panel", &pluvo::InitXmlExportUiModule);
    pluvo::AddModuleInitialisation("serial devices", &pluvo::InitDevicesModule);
    // As with the editing dialogs, the work on points and transformations and its user interface
    // are separate entries, the interface second.
    pluvo::AddModuleInitialisation("identical points and transformations", &pluvo::InitLayoutRastersModule);
    pluvo::AddModuleInitialisation("georeferencing of pictures", &pluvo::InitLayoutRastersUiModule);
    // The third entry with TopoL in its label, after the blocks and the exports. Each calls a
    // function of its own, so none of them stands in for another.
    pluvo::AddModuleInitialisation("TopoL renderers", &pluvo::RegisterDisplayTopoLClasses);
    pluvo::AddModuleInitialisation("line renderers", &pluvo::RegisterDisplayLinesClasses);
    pluvo::AddModuleInitialisation("layer scripts", &pluvo::InitDisplayScriptsModule);
    pluvo::AddModuleInitialisation("annotations and notes", &pluvo::InitDisplayAnnotationsModule);
    // The page layout entries run from here to the map-sheet templates, with views and page
    // layouts ahead of the legends, renderers and thematic maps.
    pluvo::AddModuleInitialisation("views and page layouts", &pluvo::RegisterLayoutViewsClasses);
    pluvo::AddModuleInitialisation("legends", &pluvo::RegisterLayoutLegendClasses);
    pluvo::AddModuleInitialisation("layout renderers, sheets, crosses and grids", &pluvo::InitLayoutRenderModule);
    pluvo::AddModuleInitialisation("thematic maps", &pluvo::RegisterLayoutThematicClasses);
    pluvo::AddModuleInitialisation("map-sheet templates", &pluvo::RegisterLayoutProductionClasses);
    // The two map models come before the entries that build, report on, check and edit them.
    pluvo::AddModuleInitialisation("parcel model", &pluvo::InitGisParcelsModule);
    pluvo::AddModuleInitialisation("forest map model", &pluvo::InitGisForestModule);
    // A display module placed between the models and their builders, apart from the other display
    // entries.
    pluvo::AddModuleInitialisation("rasters, tile and WMS layers", &pluvo::InitDisplayRastersModule);
    pluvo::AddModuleInitialisation("forest map builders", &pluvo::InitForestBuildModule);
    pluvo::AddModuleInitialisation("map reports and workbook tools", &pluvo::InitGisReportsModule);
    pluvo::AddModuleInitialisation("parcel reports of the plan", &pluvo::InitGisPlanReportsModule);
    // These are the checks of the forest map model; the checks offered in the map window are a
    // separate entry after the map window itself.
    pluvo::AddModuleInitialisation("forest map checks and repairs", &pluvo::InitForestChecksModule);
    pluvo::AddModuleInitialisation("forest unit tools", &pluvo::InitForestUnitToolsModule);
    pluvo::AddModuleInitialisation("forest map editors and dialogs", &pluvo::InitForestEditorsModule);
    // The parcel builder does not follow the forest builders directly: reports, checks, unit tools
    // and editors are added between the two.
    pluvo::AddModuleInitialisation("parcel model builder and maintenance", &pluvo::InitParcelsBuildModule);
    pluvo::AddModuleInitialisation("cadastral imports and parcel groups", &pluvo::InitCadastreModule);
    pluvo::AddModuleInitialisation("exchange-file import", &pluvo::InitXmlImportModule);
    pluvo::AddModuleInitialisation("script controls", &pluvo::RegisterScriptControlClasses);
    // The shell proper starts here, after the platform and model entries it is listed with. The
    // tools, controls, map window and explorer that follow are entries of their own.
    pluvo::AddModuleInitialisation("shell", &pluvo::InitShellModule);
    pluvo::AddModuleInitialisation("shell tools", &pluvo::InitShellToolsModule);
    pluvo::AddModuleInitialisation("parcel dialogs", &vorem::shell::RegisterParcelsUiClasses);
    pluvo::AddModuleInitialisation("table synchronisation", &pluvo::RegisterSyncUiClasses);
    // A lambda, because this entry has two steps that must both wait for the start of the
    // platform; called directly here, the second would run while the list is still being put
    // together. It captures nothing, so it can be run long after this function has returned.
    pluvo::AddModuleInitialisation("inventory settings", [] {
        // Registers the classes of the reports' interface, which is all that a plain function
        // address would have done here.
        pluvo::RegisterReportsUiClasses();
        // The cadastral imports and the inventories' settings take the
        // layers the project chose for the map tools' roles.
        pluvo::SetProjectLayerRoles([](const QString &role) { return vorem::shell::LayerRolePath(role); });
    });
    // The namespace changes from line to line in this stretch: the parcel dialogs and this one
    // come from vorem::shell, the table synchronisation between them from pluvo. Take the prefix
    // from the function's declaration, not from the neighbouring entry.
    pluvo::AddModuleInitialisation("unit export dialog", &vorem::shell::RegisterExportUiClasses);
    pluvo::AddModuleInitialisation("shell controls", &pluvo::InitShellControlsModule);
    // The map window goes ahead of its checks, the explorer and the thematic editors.
    pluvo::AddModuleInitialisation("map window and viewer", &pluvo::InitShellMapModule);
    pluvo::AddModuleInitialisation("map checks of the map window", &pluvo::InitShellChecksModule);
    pluvo::AddModuleInitialisation("explorer, property editor and filters", &pluvo::InitShellExploreModule);
    pluvo::AddModuleInitialisation("thematic map editors", &pluvo::RegisterShellThematicClasses);
    pluvo::AddModuleInitialisation("task forms and shortcut scripts", &pluvo::RegisterShellTaskClasses);
    pluvo::AddModuleInitialisation("tablet manager", &vorem::shell::RegisterTabletManagerClasses);
    // The list ends with the tablet manager and this frame. An entry added below leaves the order
    // of the existing ones as it is.
    pluvo::AddModuleInitialisation("map-spaces frame", &vorem::shell::RegisterMapSpacesFrameClasses);
}

} // namespace vorem
