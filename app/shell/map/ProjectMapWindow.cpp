#include "app/shell/map/ProjectMapWindow.h"

#include "app/sample/SampleProject.h"
#include "app/shell/Desktop.h"
#include "app/shell/MainWindow.h"
#include "app/shell/ProtocolWindow.h"
#include "app/shell/MenuBar.h"
#include "app/shell/controls/ExtendedForm.h"
#include "app/shell/core/e_Options.h"
#include "app/shell/core/e_ProjectionInfo.h"
#include "app/shell/core/t_MainTool.h"
#include "app/shell/map/EditorTools.h"
#include "app/shell/map/LayerRoles.h"
#include "app/shell/map/t_GraphicForm.h"
#include "app/shell/tools/t_ViewFrames.h"
#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/WindowEvents.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/tools/e_Models.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/tools/t_Technology.h"
#include "platform/core/world/e_World.h"
#include "platform/display/e_InterpretScript.h"
#include "platform/display/Colors.h"
#include "platform/display/e_Page.h"
#include "platform/display/scripts/LayerScriptProject.h"
#include "platform/display/scripts/LayerScriptSave.h"
#include "platform/display/scripts/t_ModelByScript.h"
#include "platform/display/symbology/StrokeFont.h"
#include "platform/port/ui/Host.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QStyle>
#include <QToolBar>

#include <algorithm>
#include <memory>
#include <vector>

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TMonitorTechnology, TTechnology, "ProjectMapWindow")

void TMonitorTechnology::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    TTechnology::HandleMessage(message, handled);
    if (!handled && message)
        OwnersHandleMessage(message, handled);
}

} // namespace pluvo

namespace vorem::shell {

using namespace pluvo;

TTechnology *AddViewMonitors(TGraphicForm *window, TProjectionInfoModel *history)
{
    if (!window)
        return nullptr;
    auto *monitors = new TMonitorTechnology;
    monitors->SetName(QStringLiteral("MONITORS"));
    window->AddTool(monitors);
    auto *views = new TProjectionsFrame;
    auto *coordinates = new TCoordMonitorFrame;
    auto *scale = new TScaleMonitorFrame;
    for (TPluvoFrame *frame : {static_cast<TPluvoFrame *>(views), static_cast<TPluvoFrame *>(coordinates),
                               static_cast<TPluvoFrame *>(scale)}) {
        monitors->AddTool(frame);
        frame->SetDevice(window->Device());
    }
    // No monitor is the active tool: each sees every message of the window.
    monitors->SetActiveToolIndex(-1);
    if (history)
        views->SetProjections(history);
    TExtendedPLUVO_Form *form = window->GraphicForm();
    if (ExtendedWindow *main = form ? form->ExtendedWindow() : nullptr) {
        auto *bar = new QToolBar(main);
        bar->setObjectName(QStringLiteral("tb_Monitors"));
        bar->setWindowTitle(QStringLiteral("Pohledy a souřadnice"));
        for (TPluvoFrame *frame : {static_cast<TPluvoFrame *>(views), static_cast<TPluvoFrame *>(coordinates),
                                   static_cast<TPluvoFrame *>(scale)})
            if (QFrame *widget = frame->Frame())
                bar->addWidget(widget);
        main->InsertToolBar(bar, Qt::TopToolBarArea);
        bar->setVisible(true);
    }
    return monitors;
}

namespace {

// A frame of a room above the map window's, made by its class name, among
// the window's monitors on its device, its widget in the monitor bar. None
// when the class is not registered (a program without that room).
TPluvoFrame *monitorFrameByClassName(TGraphicForm *window, TTechnology *monitors, const QString &className)
{
    if (!GetRegisteredClass(className))
        return nullptr;
    auto *frame = dynamic_cast<TPluvoFrame *>(CreateElementByClassName(className));
    if (!frame)
        return nullptr;
    // Among the monitors: the frame sees the window's messages first, and
    // what it posts to its owners (another map, a redraw) goes on to the
    // window.
    monitors->AddTool(frame);
    frame->SetDevice(window->Device());
    TExtendedPLUVO_Form *form = window->GraphicForm();
    ExtendedWindow *main = form ? form->ExtendedWindow() : nullptr;
    if (QToolBar *bar = main ? main->findChild<QToolBar *>(QStringLiteral("tb_Monitors")) : nullptr)
        if (QFrame *widget = frame->Frame())
            bar->addWidget(widget);
    return frame;
}

} // namespace

TPluvoFrame *AddMapManager(TGraphicForm *window, TTechnology *monitors, TElement *maps)
{
    if (!window || !monitors || !maps)
        return nullptr;
    TPluvoFrame *frame = monitorFrameByClassName(window, monitors, QStringLiteral("TMapManagerFrame"));
    if (!frame)
        return nullptr;
    // The maps' layers bound to the project's data as it is now.
    maps->SetPropertyBooleanByName(QStringLiteral("Reset"), true);
    SetObjectPropertyByName(frame, QStringLiteral("Maps"), maps);
    return frame;
}

TPluvoFrame *AddMeasureMonitor(TGraphicForm *window, TTechnology *monitors)
{
    if (!window || !monitors)
        return nullptr;
    TPluvoFrame *frame = monitorFrameByClassName(window, monitors, QStringLiteral("TMeasureMonitorFrame"));
    if (!frame)
        return nullptr;
    frame->SetPropertyStringByName(QStringLiteral("LengthText"), QStringLiteral("Délka"));
    frame->SetPropertyStringByName(QStringLiteral("LengthFormat"), QStringLiteral("0.00"));
    frame->SetPropertyStringByName(QStringLiteral("AreaText"), QStringLiteral("Plocha"));
    frame->SetPropertyStringByName(QStringLiteral("AreaFormat"), QStringLiteral("0.0000"));
    frame->SetPropertyBooleanByName(QStringLiteral("AreaInHA"), true);
    // Room in the monitor bar for the longest value ("Plocha 12345.6789 ha").
    if (QFrame *widget = frame->FrameIfAny()) {
        widget->setMinimumSize(170, 22);
        widget->setToolTip(QStringLiteral("Měření: délka nebo plocha měřené čáry"));
    }
    return frame;
}

TPluvoFrame *AddMapSpacesFrame(TGraphicForm *window, TTechnology *monitors)
{
    if (!window || !monitors)
        return nullptr;
    return monitorFrameByClassName(window, monitors, QStringLiteral("TMapSpacesFrame"));
}

void RunInterpretAdditions(TGraphicForm *window)
{
    TInterpretScript *script = window ? window->InterpretScript() : nullptr;
    const ClassInfo *language = GetRegisteredClass(QStringLiteral("TCommandLine"));
    if (!script || !language || !language->create)
        return;
    const QDir folder(DiskPath(ExpandProgramPath(QStringLiteral("Interpretace"))));
    const WeakRef<TInterpretScript> held(script);
    for (const QString &file : folder.entryList({QStringLiteral("*.qex")}, QDir::Files, QDir::Name)) {
        std::unique_ptr<TElement> made(language->create());
        auto *interpreter = dynamic_cast<TTool *>(made.get());
        if (!interpreter || !held)
            return;
        interpreter->SetPropertyStringByName(QStringLiteral("FileName"), folder.filePath(file));
        interpreter->SetInput(held.get());
        const qint32 ref = ElementHandles::refOf(made.release());
        interpreter->DoIt();
        // The script may have freed its interpreter.
        delete ElementHandles::elementOf(ref);
    }
}

namespace {

// The project map windows opened, as weak references: a window the person
// closed is gone from them by itself.
std::vector<WeakRef<TGraphicForm>> &projectWindows()
{
    static std::vector<WeakRef<TGraphicForm>> windows;
    return windows;
}

} // namespace

QList<TGraphicForm *> ProjectMapWindows()
{
    QList<TGraphicForm *> open;
    auto &windows = projectWindows();
    windows.erase(std::remove_if(windows.begin(), windows.end(), [](const WeakRef<TGraphicForm> &w) { return !w.get(); }),
                  windows.end());
    for (const WeakRef<TGraphicForm> &w : windows)
        if (w->GraphicForm())
            open << w.get();
    return open;
}

bool CloseProjectMapWindows()
{
    // The main tool asked about the project's changes: the windows close
    // without asking again.
    std::vector<WeakRef<TGraphicForm>> closing;
    for (TGraphicForm *window : ProjectMapWindows()) {
        window->SetCloseQuestion({});
        window->PostMsg(tm_QuitTask, window, nullptr, false);
        closing.emplace_back(window);
    }
    // A drawing that runs stops first; the window then ends.
    const auto anyOpen = [&closing] {
        return std::any_of(closing.begin(), closing.end(),
                           [](const WeakRef<TGraphicForm> &w) { return w.get() && w->GraphicForm(); });
    };
    for (int turn = 0; turn < 500 && anyOpen(); ++turn) {
        ProcessPendingMessages();
        QCoreApplication::processEvents();
    }
    return !anyOpen();
}

namespace {

// A folder holding the symbology a project's map is drawn with (its hatch
// file at least).
bool holdsSymbology(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(DiskPath(QDir(folder).filePath(QStringLiteral("Srafy.txt")))).isFile();
}

// The sample's roles for the installed tools that the sample has not
// chosen yet (a choice made is kept): the sample opens ready.
void chooseSampleRoles()
{
    QMap<QString, QString> unchosen;
    const QMap<QString, QString> sampleRoles = sample::SampleLayerRoles();
    for (auto it = sampleRoles.cbegin(); it != sampleRoles.cend(); ++it)
        if (LayerRolePath(it.key()).isEmpty())
            unchosen.insert(it.key(), it.value());
    if (!unchosen.isEmpty())
        SetLayerRolePaths(unchosen);
}

} // namespace

namespace {

// The folder of the symbology a map of the folder given (a project's, a
// layer script's) is drawn with: that folder when it holds the symbology,
// else the folder of the option ServiceDirectory when that holds it, else
// the sample's beside the program; empty when none holds it.
QString symbologyFolderFor(TMainTool &mainTool, const QString &own)
{
    if (holdsSymbology(own))
        return own;
    if (const TOptions *options = mainTool.Options()) {
        QString chosen = options->ServiceDirectory().trimmed();
        while (chosen.endsWith(QLatin1Char('\\')) || chosen.endsWith(QLatin1Char('/')))
            chosen.chop(1);
        if (!chosen.isEmpty() && holdsSymbology(DiskPath(ExpandProgramPath(chosen))))
            return DiskPath(ExpandProgramPath(chosen));
    }
    const QString installed = DiskPath(ExpandProgramPath(QString::fromLatin1(sample::kSampleFolderName)));
    return holdsSymbology(installed) ? installed : QString();
}

// Makes the symbology folder the program's service directory and its
// palette (PALETA.TXT) the program's; the palette of `own` when that holds
// one, as its data's colours are numbered in it.
void useSymbologyFolder(const QString &folder, const QString &own)
{
    for (const QString &paletteFolder : {own, folder}) {
        const QString palette =
            paletteFolder.isEmpty() ? QString() : DiskPath(QDir(paletteFolder).filePath(QStringLiteral("PALETA.TXT")));
        if (!palette.isEmpty() && QFileInfo(palette).isFile()) {
            LoadGlobalPalette(palette);
            break;
        }
    }
    if (!folder.isEmpty())
        SetServiceDirectory(folder);
}

} // namespace

QString ProjectSymbologyFolder(TMainTool &mainTool)
{
    const QString project = mainTool.ProjectFileName();
    return symbologyFolderFor(mainTool,
                              project.isEmpty() ? QString() : QFileInfo(DiskPath(NativePath(project))).absolutePath());
}

void UseProjectSymbology(TMainTool &mainTool)
{
    useSymbologyFolder(ProjectSymbologyFolder(mainTool), QString());
}

void UseLayerScriptMapSymbology(TMainTool &mainTool, const QString &scriptFile)
{
    const QString own = QFileInfo(DiskPath(NativePath(scriptFile))).absolutePath();
    useSymbologyFolder(symbologyFolderFor(mainTool, own), own);
}

TGraphicForm *OpenOpenProjectMap(TMainTool &mainTool)
{
    return OpenProjectMap(mainTool, sample::kSampleVirtualScale);
}

void ShowOpenProjectMap(TMainTool &mainTool)
{
    const QList<TGraphicForm *> open = ProjectMapWindows();
    if (open.isEmpty()) {
        if (!mainTool.Project())
            port::showMessage(QStringLiteral("Není otevřen žádný projekt: otevřete jej (Soubor › Otevřít Projekt KYRu)."));
        else if (!OpenOpenProjectMap(mainTool))
            port::showMessage(QStringLiteral("Projekt ") + mainTool.Project()->GetName() +
                              QStringLiteral(" nemá data mapy, okno mapy nelze otevřít."));
        return;
    }
    TGraphicForm *window = open.first();
    // The map chosen in the maps (the thematic list's double click) is the
    // one the window shows: its manager reads the maps again.
    TObjectModel *model = World() ? World()->ObjectModel() : nullptr;
    TElement *maps = model ? model->FindElementName(QStringLiteral("MAPS")) : nullptr;
    TTechnology *monitors = window->Monitors();
    for (int i = 0; maps && monitors && i < monitors->ToolCount(); ++i)
        if (TTool *frame = monitors->GetTool(i); frame && frame->ClassName() == QLatin1String("TMapManagerFrame"))
            SetObjectPropertyByName(frame, QStringLiteral("Maps"), maps);
    if (TGraphic_Form *form = window->GraphicForm()) {
        QWidget *top = form->ExtendedWindow()->window();
        top->show();
        top->raise();
        top->activateWindow();
    }
}

void InstallProjectMapWindows(Desktop &desktop, TMainTool &mainTool)
{
    const WeakRef<TMainTool> owner(&mainTool);
    desktop.SetProjectMapWindows([] { return CloseProjectMapWindows(); },
                                 [owner] {
                                     if (TMainTool *tool = owner.get())
                                         ShowOpenProjectMap(*tool);
                                 });
}

TGraphicForm *OpenStartMap(TMainTool &mainTool, const QString &layerScript, const QString &sampleFolder)
{
    if (!layerScript.isEmpty())
        return OpenLayerScriptProject(mainTool, layerScript, sample::kSampleVirtualScale);
    // A project named on the command line ("vorem Les.ZPR", as a file
    // manager starts the program on a project) is the one opened; else the
    // last one, when the option says so.
    if (const QString named = TMainTool::ProjectFileParameter(); !mainTool.Project() && !named.isEmpty())
        mainTool.LoadProjectFromFile(named);
    if (!mainTool.Project() && TMainTool::ProjectFileParameter().isEmpty() &&
        mainTool.OptionBooleanProp(QStringLiteral("AutoOpenLastProject"))) {
        const QString last = mainTool.ProjectFileName();
        if (!last.isEmpty() && QFileInfo(DiskPath(NativePath(last))).isFile())
            mainTool.LoadProjectFromFile(last);
    }
    if (!mainTool.Project())
        return OpenSampleProject(mainTool, sampleFolder);
    return OpenOpenProjectMap(mainTool);
}

TGraphicForm *OpenProjectMapWindow(TMainTool &mainTool, TInterpretScript *script, double virtualScale,
                                   const QString &shown)
{
    std::unique_ptr<TInterpretScript> owned(script);
    TObjectModel *model = World() ? World()->ObjectModel() : nullptr;
    TElement *data = model ? model->FindElementName(QStringLiteral("DATA")) : nullptr;
    if (!data)
        return nullptr;
    auto *window = new TGraphicForm;
    window->SetName(QStringLiteral("Mapa"));
    mainTool.AddTool(window);
    projectWindows().emplace_back(window);
    if (owned)
        window->SetInterpretScript(owned.release());
    RunInterpretAdditions(window);
    // The picture gets its size when the window shows; the view is fitted
    // to it.
    // White around the map, as on a printed sheet.
    window->SetPageColor(16777215);
    window->SetWidth(1000);
    window->SetHeight(720);
    // The monitors' tool bar takes its height before the window shows, so
    // that the picture the whole map is fitted to is the one on the screen.
    // A history that holds a view puts the window there; an empty one
    // starts with the whole map, so the first step back returns to it.
    auto *history = model->FindChild<TProjectionInfoModel>();
    TTechnology *monitors = AddViewMonitors(window, history);
    AddMeasureMonitor(window, monitors);
    // The installed tool groups, their bars below the monitors'.
    InstallEditorTools(window);
    if (TGraphic_Form *form = window->GraphicForm()) {
        // Below the main window's menus, which stay in reach.
        auto *desktop = dynamic_cast<Desktop *>(TMainTool::Desktop());
        if (desktop && desktop->Window())
            PlaceBelowMenus(form->ExtendedWindow(), desktop->Window());
        FitOnScreen(form->ExtendedWindow());
    }
    // Unsaved edits of the project are asked about before the window
    // closes; Ctrl+S saves them from the window as from the main window.
    WeakRef<TMainTool> owner(&mainTool);
    window->SetCloseQuestion([owner] { return !owner.get() || owner.get()->AskToSaveChanges(); });
    if (TGraphic_Form *form = window->GraphicForm()) {
        auto *save = new QAction(QStringLiteral("Uložit"), form->ExtendedWindow());
        save->setObjectName(QStringLiteral("a_SaveProject"));
        save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
        QObject::connect(save, &QAction::triggered, save, [owner] {
            if (TMainTool *tool = owner.get())
                tool->PostMsg(tm_SaveProject, tool, nullptr, false);
        });
        form->ExtendedWindow()->addAction(save);
    }
    window->SetVisible(true);
    // Named once its form is shown: the form a window tool shows is the one
    // its caption must reach.
    const TVOZIRUVEProject *project = mainTool.Project();
    const QString name = !shown.isEmpty() ? shown : project ? project->GetName() : QString();
    window->SetCaption(QStringLiteral("Mapa") + (name.isEmpty() ? QString() : QStringLiteral(" – ") + name));
    if (TGraphic_Form *form = window->GraphicForm()) {
        // The layout places the image in the shown window first.
        QCoreApplication::sendPostedEvents();
        form->Panel1Resize();
    }
    window->ShowData(data);
    // The map manager after the data: the window, fitted to the data, then
    // shows the project's current map, whose layers the thematic windows
    // switch on and off.
    AddMapManager(window, monitors, model->FindElementName(QStringLiteral("MAPS")));
    AddMapSpacesFrame(window, monitors);
    if (virtualScale > 0)
        window->Projection()->SetVirtualScale(virtualScale);
    // Once shown with its bars, the window and its frame lie on the screen.
    if (TGraphic_Form *form = window->GraphicForm())
        FitOnScreen(form->ExtendedWindow()->window());
    TProjectionInfo *current = history && history->History() ? history->History()->ActualProjectionInfo() : nullptr;
    if (current && (current->X == 0 || current->Y == 0))
        window->PostMsg(tm_ProjectionChanged, window, window->Projection(), false);
    // The windows answer once before the first drawing starts: the opening
    // (and a read before it) followed by the drawing's first turn would keep
    // them waiting too long. The new window shows its frame meanwhile.
    const WeakRef<TGraphicForm> opened(window);
    ProcessWindowEvents();
    if (!opened)
        return nullptr;
    window->DoIt();
    return window;
}

TGraphicForm *OpenSampleProject(TMainTool &mainTool, const QString &folder)
{
    const QString file =
        QDir(folder).filePath(QString::fromLatin1(sample::kProjectName) + QStringLiteral(".ZPR"));
    if (!QFileInfo(file).isFile() || !mainTool.LoadProjectFromFile(file))
        return nullptr;
    return OpenOpenProjectMap(mainTool);
}

TGraphicForm *OpenProjectMap(TMainTool &mainTool, double virtualScale)
{
    if (!mainTool.Project())
        return nullptr;
    // One project, one picture, whichever road opened it (the start, the
    // menu, a copy under another name): its symbology found by one rule
    // and its map drawn with the program's project look.
    if (QFileInfo(mainTool.ProjectFileName())
            .completeBaseName()
            .compare(QString::fromLatin1(sample::kProjectName), Qt::CaseInsensitive) == 0)
        chooseSampleRoles();
    UseProjectSymbology(mainTool);
    return OpenProjectMapWindow(mainTool, sample::BuildSampleInterpretScript(), virtualScale);
}

QString LayerScriptSaveText(const QString &scriptFile, const LayerScriptSaving &saving)
{
    if (saving.Saved())
        return QString();
    QString text = QStringLiteral("Mapa z vrstvového skriptu %1: upravené vrstvy, které nelze zapsat zpět do jejich "
                                  "bloků, zůstaly neuložené:\n")
                       .arg(QFileInfo(scriptFile).fileName());
    for (const QString &line : saving.refused)
        text += QStringLiteral("\n• ") + line;
    if (!saving.written.isEmpty()) {
        QStringList blocks;
        for (const QString &block : saving.written)
            blocks << QFileInfo(block).fileName();
        text += (blocks.size() == 1 ? QStringLiteral("\n\nOstatní upravené vrstvy jsou uloženy v bloku %1.")
                                    : QStringLiteral("\n\nOstatní upravené vrstvy jsou uloženy v blocích %1."))
                    .arg(blocks.join(QStringLiteral(", ")));
    }
    text += QStringLiteral("\n\nNeuložené úpravy zůstávají jen v otevřené mapě. Uložit je lze s projektem: otevřete "
                           "projekt (Soubor › Otevřít Projekt KYRu), vrstvy skriptu do něj naimportujte (Soubor › "
                           "Import vrstev…) a upravte je tam.");
    return text;
}

TGraphicForm *OpenLayerScriptProject(TMainTool &mainTool, const QString &scriptFile, double virtualScale)
{
    TObjectModel *objectModel = World() ? World()->ObjectModel() : nullptr;
    if (!objectModel)
        return nullptr;
    TRectEntity *model = nullptr;
    // Where each layer came from, for the save back into the blocks.
    const auto sources = std::make_shared<LayerScriptMap>();
    {
        // The windows paint and answer while the layers' files are read
        // (at the readers' progress steps); what is read is the reading's
        // own until it ends, and a quit or another project waits for it.
        const LongRunMark reading(QStringLiteral("čtení mapy ") + QFileInfo(scriptFile).fileName());
        const WindowTurnsAtMessageTurns turns;
        model = BuildLayerScriptProject(scriptFile, sources.get());
    }
    if (!model)
        return nullptr;
    UseLayerScriptMapSymbology(mainTool, scriptFile);
    if (TElement *old = objectModel->FindElementName(QStringLiteral("DATA")))
        objectModel->FreeElement(old);
    objectModel->AddElement(model);
    // Ctrl+S and "Ano" to "Uložit změny?" write the layers edited since
    // back into their blocks.
    const WeakRef<TMainTool> owner(&mainTool);
    mainTool.SetDataNotFromProject(model, scriptFile, [sources, owner, scriptFile](QString &text) {
        const QString name = QFileInfo(scriptFile).fileName();
        // The save reads and writes the blocks giving the windows turns: a
        // second save, a quit or another project waits for it.
        if (const QString run = WorkingLongRun(); !run.isEmpty()) {
            text = QStringLiteral("Mapu z vrstvového skriptu %1 lze uložit až po doběhnutí: %2").arg(name, run);
            return false;
        }
        const LongRunMark running(QStringLiteral("ukládání mapy ") + name);
        const LayerScriptSaving saving = SaveLayerScriptMap(*sources);
        text = LayerScriptSaveText(scriptFile, saving);
        if (TMainTool *tool = owner.get(); tool && !saving.written.isEmpty()) {
            QStringList blocks;
            for (const QString &block : saving.written)
                blocks << QDir::toNativeSeparators(block);
            tool->PostTextMsg(tm_AddToProtocol, (blocks.size() == 1
                                                     ? QStringLiteral("Mapa z vrstvového skriptu %1 uložena do bloku %2")
                                                     : QStringLiteral("Mapa z vrstvového skriptu %1 uložena do bloků %2"))
                                                    .arg(name, blocks.join(QStringLiteral(", "))));
        }
        return saving.Saved();
    });
    TUniversalTopolScriptCreator creator;
    creator.DoIt();
    return OpenProjectMapWindow(mainTool, ElementAs<TInterpretScript>(creator.Output()), virtualScale,
                                QFileInfo(scriptFile).fileName());
}

} // namespace vorem::shell
