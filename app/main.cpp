// The VOREM program: module initialisations, the main tool with its world,
// the start-up and the desktop's main window.
// --help and --version answer before anything starts (ProgramArguments.h).
// Given --classes, the class registry is listed. Given --flat-view FOLDER
// STAND, the flat view of that stand of the plan is printed. Given
// --statistics FOLDER, the plan's statistics are run and their tables
// written (with --workbooks their summary workbooks too; with --regulation,
// --care-plans or --seed-stands the reports that read the plan data
// themselves). Given a script file (a
// parameter ending in ".qex", any case), the script runs headless against
// the fresh world: its protocol lines go to standard output, errors to
// standard error, and the exit code tells whether it ran to its end without
// an error. Otherwise the desktop starts: the main tool runs its start-up
// and the main window opens. Without a display (or with --headless) the
// start-up runs on Qt's offscreen platform, the protocol lines it produced
// are printed, and the program ends as a quit request would end it.

#include "app/ProgramArguments.h"
#include "app/ProgramModules.h"
#include "app/sample/SampleProject.h"
#include "app/shell/CentralDialogsWindow.h"
#include "app/shell/DataEntryWindow.h"
#include "app/shell/Desktop.h"
#include "app/shell/ForestryButtons.h"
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
#include "gis/models/parcels/ui/ParcelsUiRegistration.h"
#include "gis/models/reports/ReportsRegistration.h"
#include "gis/models/reports/plan/PlanReportsRegistration.h"
#include "gis/models/sync/ui/SyncUiRegistration.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/WeakRef.h"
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
#include "platform/script/run/HeadlessRun.h"
#include "platform/script/run/ScriptRegistration.h"
#include "xml/core/XmlCoreModule.h"
#include "xml/export/ExchangeSchema.h"
#include "xml/export/t_InsertLCRToXML.h"
#include "xml/export/ui/t_ExportLCRDialog.h"
#include "xml/import/XmlImportModule.h"
#include "xml/transfer/LoadKyrIntoQob.h"
#include "xml/transfer/ui/TransferOptionsWindows.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTextStream>

#include <memory>

namespace {

void printRegistry(QTextStream &out)
{
    pluvo::TPluvoClasses *registry = pluvo::PluvoClasses();
    out << QStringLiteral("%1 %2 %3 %4\n")
               .arg(QStringLiteral("Class"), -36)
               .arg(QStringLiteral("ID"), 5)
               .arg(QStringLiteral("Ancestor"), -32)
               .arg(QStringLiteral("Properties"));
    for (int i = 0; i < registry->GetCount(); ++i) {
        pluvo::TPluvoClass *entry = registry->Entry(i);
        out << QStringLiteral("%1 %2 %3 %4\n")
                   .arg(entry->GetName(), -36)
                   .arg(entry->GetID(), 5)
                   .arg(entry->AncestorClassName(), -32)
                   .arg(entry->PropCount());
    }
    out << registry->GetCount() << " classes\n";
}

// What start-up wrote into the main tool's protocol.
void printProtocol(QTextStream &out)
{
    pluvo::TWorld *world = pluvo::World();
    auto *mainTool = world ? dynamic_cast<pluvo::TOldMainTool *>(world->MainToolIfAny()) : nullptr;
    if (!mainTool)
        return;
    for (const QString &line : mainTool->Protocol())
        out << "protokol: " << line << '\n';
}

} // namespace

int main(int argc, char **argv)
{
    QStringList parameters;
    for (int i = 1; i < argc; ++i)
        parameters << QString::fromLocal8Bit(argv[i]);
    const vorem::ProgramArguments arguments = vorem::ParseProgramArguments(parameters);
    switch (arguments.action) {
    case vorem::ProgramArguments::Action::Help:
        QTextStream(stdout) << vorem::UsageText();
        return 0;
    case vorem::ProgramArguments::Action::Version:
        QTextStream(stdout) << vorem::VersionText();
        return 0;
    case vorem::ProgramArguments::Action::Error:
        QTextStream(stderr) << "vorem: " << arguments.error << "\n"
                            << "Try 'vorem --help' for more information.\n";
        return 2;
    case vorem::ProgramArguments::Action::Start:
        break;
    }
    const bool listClasses = arguments.listClasses;
    const QString script = arguments.script;
    const QString flatViewFolder = arguments.flatViewFolder;
    const QString flatViewStand = arguments.flatViewStand;
    const QString mapScript = arguments.mapScript;
    const QString statisticsFolder = arguments.statisticsFolder;
    const QStringList statisticsSets = arguments.statisticsSets;
    const bool desktopRun = !listClasses && script.isEmpty() && flatViewFolder.isEmpty() && statisticsFolder.isEmpty();
    const bool noDisplay = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    // The display measures and draws texts, which needs the graphical
    // application; without a desktop it draws off screen.
    bool offscreen = arguments.headless;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && noDisplay) {
        if (desktopRun)
            QTextStream(stdout) << "VOREM: no display (DISPLAY and WAYLAND_DISPLAY are not set), "
                                   "starting on the offscreen platform\n";
        offscreen = true;
    }
    if (offscreen) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The offscreen platform says of every window shown that it cannot
        // pass on size hints; nobody is there to care.
        static QtMessageHandler previous = nullptr;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (text.contains(QLatin1String("propagateSizeHints")))
                return;
            if (previous)
                previous(type, context, text);
        });
    }

    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<vorem::shell::Desktop> desktop;

    // The layers above the object model, in the program's module order.
    vorem::AddProgramModules();
    // Listing the registry or running one script is not the application's
    // start-up: no settings, start scripts or windows.
    pluvo::TMainTool::SetStartUpWork(desktopRun);

    pluvo::StartupHooks hooks;
    hooks.initApplication = [&] {
        if (!desktopRun) {
            app = std::make_unique<QGuiApplication>(argc, argv);
            return;
        }
        app = std::make_unique<QApplication>(argc, argv);
        offscreen = offscreen || QGuiApplication::platformName() == QLatin1String("offscreen");
        // Off screen nobody could answer a dialog: the console answers.
        desktop = std::make_unique<vorem::shell::Desktop>(!offscreen);
        // The forestry buttons under the main window's listing field.
        vorem::shell::MainWindow::AddCreationHook([](vorem::shell::MainWindow &window) {
            vorem::shell::InstallForestryButtons(window, vorem::shell::ProgramForestryTransfer());
        });
        // The central plan database's dialogs as windows, as the desktop's
        // host answers the others.
        static vorem::shell::CentralDialogsWindow centralDialogs;
        if (!offscreen) {
            pluvo::central::setCentralDialogs(&centralDialogs);
            // The transfer's options and nature-protection choice as windows.
            static pluvo::QtTransferForms transferForms;
            pluvo::setTransferForms(&transferForms);
            pluvo::SetShowFDotNaZal(pluvo::ShowBackupQuestionWindow);
            // A plan source is chosen in the source chooser window, with
            // the sources chosen recently.
            desktop->Host().onChooseSource = vorem::shell::ChooseSourceInWindow;
            // A code list a data module made empty is filled in its table window.
            vorem::shell::InstallTabulkaForm();
        }
    };
    hooks.runMessageLoop = [&] {
        QTextStream out(stdout);
        if (listClasses) {
            printProtocol(out);
            printRegistry(out);
            return 0;
        }
        if (!script.isEmpty()) {
            QTextStream err(stderr);
            return pluvo::RunScriptHeadless(script, out, err);
        }
        if (!flatViewFolder.isEmpty()) {
            QStringList lines;
            QString error;
            if (!pluvo::VypisPlochehoPohledu(flatViewFolder, flatViewStand, lines, error)) {
                QTextStream(stderr) << "vorem: " << error << "\n";
                return 1;
            }
            for (const QString &line : lines)
                out << line << "\n";
            return 0;
        }
        if (!statisticsFolder.isEmpty()) {
            // The run's protocol (its faults of the data, the statistics it
            // skips) goes to standard output as it comes, as a script run's
            // does; what the start-up said before stays out.
            pluvo::WeakRef<pluvo::TOldMainTool> protocolTool =
                dynamic_cast<pluvo::TOldMainTool *>(pluvo::World()->MainToolIfAny());
            pluvo::ProcessPendingMessages();
            if (pluvo::TOldMainTool *tool = protocolTool.get()) {
                tool->ClearProtocol();
                tool->SetProtocolListener([&out](const QString &line) {
                    out << "protokol: " << line << '\n';
                    out.flush();
                });
            }
            QStringList files;
            QString error;
            pluvo::ParametryPrimychSestav direct;
            direct.stariPlanu = arguments.regulationAge;
            if (!arguments.parcelTable.isEmpty())
                direct.tabulkaParcel = arguments.parcelTable;
            direct.planyPece = arguments.carePlans;
            if (!arguments.seedStands.isEmpty())
                direct.tiskAB = arguments.seedStands == QLatin1String("AB");
            direct.kraj = arguments.seedRegion;
            direct.drevina = arguments.seedSpecies;
            const bool done =
                direct.nejakaSestava()
                    ? pluvo::VypoctyAPrimeSestavyZeSlozky(statisticsFolder, statisticsSets,
                                                          arguments.statisticsWorkbooks, direct, files, error)
                : arguments.statisticsWorkbooks
                    ? pluvo::VypoctyASestavyZeSlozky(statisticsFolder, statisticsSets, files, error)
                    : pluvo::VypoctyZeSlozky(statisticsFolder, statisticsSets, true, files, error);
            // Lines posted at the run's end are delivered before the files.
            pluvo::ProcessPendingMessages();
            while (pluvo::World()->Queue().PendingCount() > 0)
                pluvo::ProcessPendingMessages();
            if (pluvo::TOldMainTool *tool = protocolTool.get())
                tool->SetProtocolListener({});
            if (!done) {
                QTextStream(stderr) << "vorem: " << error << "\n";
                return 1;
            }
            for (const QString &file : files)
                out << QDir::toNativeSeparators(file) << "\n";
            return 0;
        }
        auto *mainTool = dynamic_cast<pluvo::TMainTool *>(pluvo::World()->MainToolIfAny());
        if (offscreen) {
            printProtocol(out);
            out << "VOREM: started, " << pluvo::PluvoClasses()->GetCount() << " classes registered; "
                << (mainTool ? mainTool->Text() : QString()) << "\n";
            // A layer script's map project drawn once beside the script.
            if (!mapScript.isEmpty()) {
                const QString png = QFileInfo(mapScript).absoluteFilePath() + QStringLiteral(".png");
                std::unique_ptr<pluvo::TRectEntity> model(pluvo::BuildLayerScriptProject(mapScript));
                if (mainTool)
                    vorem::shell::UseLayerScriptMapSymbology(*mainTool, mapScript);
                else
                    pluvo::UseLayerScriptSymbology(mapScript);
                const QImage picture =
                    model ? pluvo::RenderLayerScriptProject(model.get(), 1300, 1000, vorem::sample::kSampleVirtualScale)
                          : QImage();
                if (!picture.isNull() && picture.save(png, "PNG"))
                    out << "VOREM: map of " << mapScript << " drawn to " << QDir::cleanPath(png) << "\n";
                else
                    out << "VOREM: map of " << mapScript << " not drawn\n";
            }
            // The sample map drawn once through the bitmap device, so a run
            // without a display shows what the program draws.
            const QString sampleFolder = vorem::sample::SampleFolderBesideProgram();
            const QString png = QDir(sampleFolder).filePath(QStringLiteral("Vzor.png"));
            QString reason;
            if (vorem::sample::RenderSampleMapToPng(sampleFolder, png, 1300, 1000, &reason))
                out << "VOREM: sample map drawn to " << QDir::cleanPath(png) << "\n";
            else
                out << "VOREM: sample map not drawn: " << reason << "\n";
            out.flush();
            // The end of a quit request the person agreed to.
            if (mainTool)
                mainTool->Shutdown(false);
            desktop.reset();
            out << "VOREM: ended\n";
            return 0;
        }
        // The first map window: the layer script's, the last project's or
        // the project's opened at the start, else the sample project beside
        // the program. A project opened later from the desktop shows its
        // own map in place of the old project's.
        if (mainTool) {
            vorem::shell::InstallProjectMapWindows(*desktop, *mainTool);
            vorem::shell::OpenStartMap(*mainTool, mapScript, vorem::sample::SampleFolderBesideProgram());
        }
        const int code = app->exec();
        // The main window goes when the loop has ended (it writes its place).
        desktop.reset();
        return code;
    };
    const int code = pluvo::RunProgram(argc, argv, hooks);
    desktop.reset();
    return code;
}

// fontconfig keeps a few bytes of its configuration that no call of its API
// frees; the map's texts load it.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so";
}
