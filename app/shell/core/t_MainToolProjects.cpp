// The main tool's projects: opening a project file, a new project, the
// object model rebuilt for it, the maps, the named views and the project's
// data with its backup, imports beside the project's data, and the project
// messages.

#include "app/shell/core/ProjectData.h"
#include "app/shell/core/e_ProjectionInfo.h"
#include "app/shell/core/t_MainTool.h"
#include "platform/core/tools/e_Models.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/elements/WindowEvents.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/core/world/e_World.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/layout/thematic/e_ThematicMaps.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <functional>
#include <memory>

namespace pluvo {

namespace {

TObjectModel *objectModel()
{
    TWorld *world = World();
    return world ? world->ObjectModel() : nullptr;
}

void freeModelElement(const QString &name)
{
    if (TObjectModel *model = objectModel())
        if (TElement *e = model->FindElementName(name))
            model->FreeElement(e);
}

// A file of the program's folder, as it is on disk.
QString programFile(const QString &relative)
{
    return DiskPath(ExpandProgramPath(relative));
}

bool isFile(const QString &path)
{
    return QFileInfo(DiskPath(path)).isFile();
}

} // namespace

void TMainTool::SetProject(TVOZIRUVEProject *project)
{
    if (project == m_project.get())
        return;
    m_project.replace(*this, project);
    if (project)
        if (MainToolDesktop *desktop = Desktop())
            desktop->SetMainWindowCaption(CaptionString() + project->GetName());
}

QString TMainTool::ProjectFileName()
{
    return Options()->GetPropertyStringByName(QStringLiteral("ProjectFile"));
}

bool TMainTool::AskConfirmation(const QString &text)
{
    return port::host().ask(text, QStringLiteral("?"),
                            int(port::MsgButton::Yes) | int(port::MsgButton::No) | int(port::MsgButton::Cancel),
                            port::MsgIcon::Question) == port::MsgButton::Yes;
}

bool TMainTool::refusedWhileLoading(const QString &what)
{
    if (!m_projectLoading)
        return false;
    PostTextMsg(tm_AddToProtocol,
                QStringLiteral("Projekt %1 se právě načítá: %2 až po jeho načtení").arg(m_projectLoadingFile, what));
    return true;
}

bool TMainTool::LoadProjectFromFile(const QString &file)
{
    if (refusedWhileLoading(QStringLiteral("projekt ") + file + QStringLiteral(" lze otevřít")))
        return false;
    ProjectLoadingMark mark(*this, file);
    return loadProjectFromFile(file);
}

void TMainTool::beginProjectLoading(const QString &file)
{
    m_projectLoading = true;
    m_projectLoadingFile = file;
}

void TMainTool::endProjectLoading()
{
    m_projectLoading = false;
    if (m_quitAfterLoading) {
        m_quitAfterLoading = false;
        PostMsg(tm_QuitTask, this, nullptr, false);
    }
}

void TMainTool::progressStep(const QString &text)
{
    SetText(text);
    SetProgressText(text);
    ProcessPendingMessages();
    // The windows take their turn only while the guard of a project's
    // opening keeps a person from starting another one meanwhile.
    if (m_projectLoading) {
        ProcessWindowEvents();
        ProcessPendingMessages();
    }
}

bool TMainTool::loadProjectFromFile(const QString &file)
{
    if (!isFile(file)) {
        port::showMessage(QStringLiteral("Projektový soubor ") + file + QStringLiteral(" asi umřel!!!"));
        return false;
    }
    // The open project is not read again, unless the model holds data that
    // did not come from it.
    if (file == ProjectFileName() && Project() && !holdsDataNotFromProject())
        return true;
    // The steps of the opening in the progress window; the data file's
    // reading (the long one) shows its own progress beside them.
    StartProgress(QStringLiteral("Otevírání projektu: ") + file, 0, 0);
    struct EndOfSteps {
        TMainTool &tool;
        ~EndOfSteps() { tool.EndProgress(); }
    } endOfSteps{*this};
    // An opening that stops before the project changes (Storno, a save
    // that failed, a file that holds no project) leaves the status line
    // as it found it.
    auto restoreText = qScopeGuard([this, before = Text()] { SetText(before); });
    progressStep(QStringLiteral("Čtení projektového souboru ..."));
    std::unique_ptr<TElement> loaded(LoadModelFile(DiskPath(file)));
    auto *project = dynamic_cast<TVOZIRUVEProject *>(loaded.get());
    if (!project) {
        // A foreign or unreadable file: the open project stays.
        port::showError(QStringLiteral("Soubor ") + file + QStringLiteral(" neobsahuje projekt"));
        return false;
    }
    // The project is its file: a copy or a renamed project under its own
    // name, whatever name the project it came from stored in it (its data
    // file is found by this name).
    project->SetName(QFileInfo(NativePath(file)).completeBaseName());
    // The project open now goes with its changes asked about (and saved,
    // Ano, before anything of the new one is loaded: a save that fails
    // keeps it open; a layer script's map edited without a project is
    // asked about too), and the map windows (its own, or a layer script's)
    // close: they show data that goes with it.
    if (!askToSaveBeforeOpening(file))
        return false;
    if (MainToolDesktop *desktop = Desktop(); desktop && !desktop->CloseProjectWindows())
        return false;
    loaded.release();
    restoreText.dismiss();
    // The project is current before the model is rebuilt, so its maps and
    // views are the ones loaded.
    SetProject(project);
    Options()->SetPropertyStringByName(QStringLiteral("ProjectFile"), file);
    CreateNewModel();
    // The windows had their turns: the project is fetched again.
    project = Project();
    if (!project)
        return false;
    project->DataDirectory = QFileInfo(NativePath(file)).absolutePath() + QLatin1Char('/');
    LoadProjectionInfo();
    // A save or a swap a killed program left is put right first: it may
    // bring the data file back.
    const QString dataFile = DiskPath(project->DataFileName());
    vorem::project::RecoverProjectData(dataFile);
    // A data file missing beside its backup is offered from the backup.
    if (project->DataFileExists() || QFileInfo::exists(vorem::project::BackupFileName(dataFile))) {
        LoadProjectData();
        // The reading gave the windows turns: the project is fetched again.
        project = Project();
        if (!project)
            return false;
    }
    if (project->DataFileExists()) {
        // The maps were loaded before the data: bound again to it now.
        resetMaps();
    } else
        port::showMessage(QStringLiteral("Projekt: \"") + project->GetName() +
                          QStringLiteral("\" neobsahuje dosud žádná data !"));
    return true;
}

QString TMainTool::ProjectOpenFolder()
{
    const QString last = ProjectFileName();
    if (!last.isEmpty())
        if (const QFileInfo file(DiskPath(NativePath(last))); file.absoluteDir().exists())
            return file.absolutePath();
    // The option names a folder of the person's choice; empty, it stands
    // for the program's folder, where no project lives.
    const QString chosen = Options()->ProjectDirectory();
    if (!chosen.isEmpty() && QDir(DiskPath(chosen)) != QDir(ProgramFolder()) && QFileInfo(DiskPath(chosen)).isDir())
        return DiskPath(chosen);
    return QDir::homePath();
}

void TMainTool::OpenProjectByDialog()
{
    QString file;
    if (!port::host().chooseFile(QStringLiteral("Otevřít projekt"), ProjectOpenFolder(),
                                 QStringLiteral("Projekty (*.ZPR *.zpr)"), false, file) ||
        file.isEmpty())
        return;
    if (LoadProjectFromFile(file))
        if (MainToolDesktop *desktop = Desktop())
            desktop->ShowProjectMap();
}

void TMainTool::OpenLastProject()
{
    const QString file = ProjectFileName();
    if (!file.isEmpty())
        LoadProjectFromFile(file);
}

namespace {

// A tool of the class, kept among the main tool's tools while it runs.
TTool *newToolByName(TMainTool &owner, const char *className)
{
    auto *tool = dynamic_cast<TTool *>(CreateElementByClassName(QString::fromLatin1(className)));
    if (tool)
        owner.AddTool(tool);
    return tool;
}

} // namespace

void TMainTool::ViewProjectIntroDialog()
{
    TTool *dialog = newToolByName(*this, "TProjectIntroDialog");
    if (!dialog)
        return;
    WeakRef<TTool> held(dialog);
    dialog->SetPropertyStringByName(QStringLiteral("LastProjectName"), ProjectFileName());
    dialog->DoIt();
    if (!held.get())
        return;
    const int result = dialog->GetPropertyIntByName(QStringLiteral("Result"));
    Options()->SetPropertyBooleanByName(QStringLiteral("DontViewProjectIntroDialog"),
                                        dialog->GetPropertyBooleanByName(QStringLiteral("DontViewDialog")));
    Options()->SetPropertyBooleanByName(QStringLiteral("AutoOpenLastProject"),
                                        dialog->GetPropertyBooleanByName(QStringLiteral("OpenLastProject")));
    FreeTool(dialog);
    if (result == 4)
        PostMsg(tm_NewProject, this, nullptr, false);
    else if (result == 5)
        PostMsg(tm_OpenProject, this, nullptr, false);
    else if (result == 6)
        OpenLastProject();
}

void TMainTool::NewProjectByDialog()
{
    TTool *dialog = newToolByName(*this, "TLHCProjectDialog");
    if (!dialog)
        return;
    WeakRef<TTool> held(dialog);
    dialog->SetPropertyStringByName(QStringLiteral("Caption"), QStringLiteral("Nový projekt"));
    dialog->SetPropertyStringByName(QStringLiteral("ProjectDirectory"),
                                    OptionPropString(QStringLiteral("ProjectDirectory")));
    dialog->DoIt();
    if (!held.get())
        return;
    const bool ok = dialog->GetPropertyIntByName(QStringLiteral("Result")) == 1;
    auto *project = ok ? dynamic_cast<TVOZIRUVEProject *>(dialog->Output()) : nullptr;
    const QString folder = dialog->GetPropertyStringByName(QStringLiteral("ProjectDirectory"));
    // The dialog owns the new project: taken out of it before it goes.
    if (auto *holder = dynamic_cast<TEntity *>(dialog); project && holder && holder->IndexOf(project) >= 0)
        holder->RemoveElement(project);
    FreeTool(dialog);
    if (project)
        CreateNewProject(project, folder);
}

void TMainTool::OpenProjectAtStart()
{
    if (const QString named = ProjectFileParameter(); !named.isEmpty()) {
        LoadProjectFromFile(named);
        if (OptionBooleanProp(QStringLiteral("EditorOn")))
            PostMsg(tm_Editor, this, nullptr, false);
        return;
    }
    if (!OptionBooleanProp(QStringLiteral("DontViewProjectIntroDialog")))
        ViewProjectIntroDialog();
    else if (OptionBooleanProp(QStringLiteral("AutoOpenLastProject")))
        OpenLastProject();
    if (OptionBooleanProp(QStringLiteral("EditorOn")))
        PostMsg(tm_Editor, this, nullptr, false);
}

void TMainTool::CreateNewModel()
{
    const QString freeing = QStringLiteral("Rušení stávajícího modelu...");
    progressStep(freeing);
    // The map data goes a layer at a time, the windows taking their turn
    // between two layers: a map of many objects is let go without the loop
    // waiting for all of it at once.
    const WeakRef<TEntity> data([] {
        TObjectModel *old = objectModel();
        return old ? dynamic_cast<TEntity *>(old->FindElementName(QStringLiteral("DATA"))) : nullptr;
    }());
    while (data && data->GetCount() > 0) {
        data->FreeElementIndex(data->GetCount() - 1);
        progressStep(freeing);
    }
    if (TWorld *world = World())
        world->SetObjectModel(nullptr);
    progressStep(QStringLiteral("Vytváření struktury nového  modelu..."));
    const QString model = DiskPath(ScriptDirectory() + QStringLiteral("Model.Qex"));
    if (isFile(model))
        SetExecuteScript(model);
    LoadMaps();
    progressStep(QStringLiteral("Struktura nového modelu zdárně vytvořena"));
    LoadZnDBF();
}

void TMainTool::LoadMaps()
{
    freeModelElement(QStringLiteral("MAPS"));
    TObjectModel *model = objectModel();
    if (!model)
        return;
    const QString file = Project() ? WithExtension(ProjectFileName(), QStringLiteral(".ZMP")) : QString();
    if (!file.isEmpty() && isFile(file)) {
        if (TElement *maps = LoadModelFile(DiskPath(file)))
            model->AddElement(maps);
    } else {
        const QString script = programFile(QStringLiteral("KYR/Maps.QEX"));
        if (isFile(script))
            SetExecuteScript(script);
    }
    if (TElement *maps = model->FindElementName(QStringLiteral("MAPS")))
        if (maps->HasPropertyByName(QStringLiteral("Reset")))
            maps->SetPropertyBooleanByName(QStringLiteral("Reset"), true);
}

void TMainTool::resetMaps()
{
    TObjectModel *model = objectModel();
    const bool listed = listNewLayersInMaps();
    if (TElement *maps = model ? model->FindElementName(QStringLiteral("MAPS")) : nullptr) {
        if (maps->HasPropertyByName(QStringLiteral("Reset")))
            maps->SetPropertyBooleanByName(QStringLiteral("Reset"), true);
        if (listed)
            showMapsAgain(maps);
    }
}

void TMainTool::showMapsAgain(TElement *maps)
{
    const WeakRef<TElement> shown(maps);
    for (int i = 0; i < ToolCount() && shown; ++i)
        if (TTool *tool = GetTool(i); tool && tool->Input() == shown.get())
            tool->SetInput(shown.get());
}

bool TMainTool::listNewLayersInMaps()
{
    TObjectModel *model = objectModel();
    auto *maps = model ? dynamic_cast<TThematicMaps *>(model->FindElementName(QStringLiteral("MAPS"))) : nullptr;
    auto *data = model ? dynamic_cast<TEntity *>(model->FindElementName(QStringLiteral("DATA"))) : nullptr;
    return maps && data && maps->ListNewLayers(data) > 0;
}

void TMainTool::modelChanged(TElement *changed)
{
    TVOZIRUVEProject *open = Project();
    TObjectModel *model = objectModel();
    TElement *data = model ? model->FindElementName(QStringLiteral("DATA")) : nullptr;
    // The model's data, a layer of it or an element in a layer (held by a
    // layer among its other owners).
    const std::function<bool(TElement *, int)> inData = [&](TElement *e, int depth) {
        if (e == data)
            return true;
        for (int i = 0; depth > 0 && i < e->GetOwnersCount(); ++i)
            if (TElement *owner = e->GetOwnerEntity(i); owner && inData(owner, depth - 1))
                return true;
        return false;
    };
    const bool ofProject = !changed || (data && inData(changed, 3));
    if (ofProject) {
        if (open)
            open->SetModified(true);
        else if (holdsDataNotFromProject())
            m_dataNotFromProjectEdited = true;
    } else if (auto *entity = dynamic_cast<TEntity *>(changed)) {
        if (auto *project = entity->FindChild<TVOZIRUVEProject>())
            project->SetModified(true);
    }
    // A layer that came into the data is listed in the maps and bound.
    if (ofProject && listNewLayersInMaps())
        if (TElement *maps = model->FindElementName(QStringLiteral("MAPS"))) {
            maps->SetPropertyBooleanByName(QStringLiteral("Reset"), true);
            showMapsAgain(maps);
        }
}

void TMainTool::SaveMaps()
{
    TObjectModel *model = objectModel();
    TElement *maps = model ? model->FindElementName(QStringLiteral("MAPS")) : nullptr;
    if (!maps)
        return;
    if (maps->ClassName() != QLatin1String("TThematicMaps") || !Project()) {
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Project Error: Maps not found"));
        return;
    }
    // Only the definitions go into the file: the layers let go of their
    // data while it is written, and take it again after.
    if (maps->HasPropertyByName(QStringLiteral("ClearIt")))
        maps->SetPropertyBooleanByName(QStringLiteral("ClearIt"), true);
    SaveModelFile(maps, DiskPath(WithExtension(ProjectFileName(), QStringLiteral(".ZMP"))));
    if (maps->HasPropertyByName(QStringLiteral("Reset")))
        maps->SetPropertyBooleanByName(QStringLiteral("Reset"), true);
}

void TMainTool::LoadProjectionInfo()
{
    TObjectModel *model = objectModel();
    if (!model)
        return;
    if (auto *old = model->FindChild<TProjectionInfoModel>())
        model->FreeElement(old);
    const QString file = Project() ? WithExtension(ProjectFileName(), QStringLiteral(".ZPP")) : QString();
    if (!file.isEmpty() && isFile(file)) {
        if (TElement *views = LoadModelFile(DiskPath(file)))
            model->AddElement(views);
        return;
    }
    const QString script = programFile(QStringLiteral("KYR/ProjectionInfoModel.QEX"));
    if (isFile(script))
        SetExecuteScript(script);
    // Without the installation's script the views start empty.
    if (!model->FindChild<TProjectionInfoModel>()) {
        auto *views = new TProjectionInfoModel;
        views->SetName(QStringLiteral("ProjectionInfoModel"));
        model->AddElement(views);
    }
}

void TMainTool::SaveProjectionInfo()
{
    TObjectModel *model = objectModel();
    auto *views = model ? model->FindChild<TProjectionInfoModel>() : nullptr;
    if (views && Project())
        SaveModelFile(views, DiskPath(WithExtension(ProjectFileName(), QStringLiteral(".ZPP"))));
}

void TMainTool::SaveChangedProjectionInfo()
{
    TObjectModel *model = objectModel();
    auto *views = model ? model->FindChild<TProjectionInfoModel>() : nullptr;
    if (!views || !Project())
        return;
    const QString target = DiskPath(WithExtension(ProjectFileName(), QStringLiteral(".ZPP")));
    const QString fresh = target + QStringLiteral(".new");
    try {
        SaveModelFile(views, fresh);
    } catch (const std::exception &e) {
        QFile::remove(fresh);
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Pohledy nelze uložit do ") + target + QStringLiteral(": ") +
                                          QString::fromUtf8(e.what()));
        return;
    }
    QFile written(fresh), kept(target);
    const bool same = written.open(QIODevice::ReadOnly) && kept.open(QIODevice::ReadOnly) &&
                      written.readAll() == kept.readAll();
    written.close();
    kept.close();
    // The new file replaces the old one in one rename, or goes.
    if (same || std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(target).constData()) != 0)
        QFile::remove(fresh);
}

void TMainTool::LoadZnDBF()
{
    freeModelElement(QStringLiteral("Znacky_DBF"));
    const QString path = programFile(QStringLiteral("KYR/Zn.zuk"));
    if (!isFile(path)) {
        port::showMessage(QStringLiteral("Soubor druhů ") + path + QStringLiteral(" neexistuje! (což je asi chyba)"));
        return;
    }
    if (TElement *species = LoadModelFile(path))
        if (TObjectModel *model = objectModel())
            model->AddElement(species);
}

void TMainTool::LoadEditorModelFile()
{
    const QString path = programFile(QStringLiteral("KYREDITOR.ZUK"));
    TWorld *world = World();
    if (!world || !isFile(path))
        return;
    // The saved model takes the place of the one the start script made.
    if (TElement *editor = LoadModelFile(path)) {
        if (TElement *made = world->SystemRegister()->FindElementName(editor->GetName()))
            world->SystemRegister()->FreeElement(made);
        world->SystemRegister()->AddElement(editor);
    }
}

TToolModel *TMainTool::EditorModel() const
{
    TWorld *world = World();
    return world ? dynamic_cast<TToolModel *>(world->SystemRegister()->FindElementName(QStringLiteral("EDITOR")))
                 : nullptr;
}

void TMainTool::SaveEditorModelFile()
{
    if (TToolModel *editor = EditorModel())
        SaveModelFile(editor, DiskPath(ExpandProgramPath(QStringLiteral("KYREDITOR.ZUK"))));
}

void TMainTool::LoadProjectData()
{
    TVOZIRUVEProject *project = Project();
    TObjectModel *model = objectModel();
    if (!project || !model)
        return;
    // The reading's status text lasts as long as the reading.
    const QString before = Text();
    progressStep(QStringLiteral("Čtení datového souboru ..."));
    const auto restoreText = qScopeGuard([this, before] { SetText(before); });
    vorem::project::DataFileReading reading;
    // A large map takes seconds to read: the windows paint and answer
    // input meanwhile.
    reading.load = [](const QString &file) { return LoadModelFileGivingWindowTurns(DiskPath(file)); };
    reading.ask = [this](const QString &question) { return AskConfirmation(question); };
    reading.tell = [](const QString &text) { port::showMessage(text); };
    // A save a killed program left is finished or undone before the reading.
    vorem::project::RecoverProjectData(DiskPath(project->DataFileName()));
    TElement *data = vorem::project::ReadProjectData(DiskPath(project->DataFileName()), reading);
    if (!data)
        return; // the model's "DATA" stays
    freeModelElement(QStringLiteral("DATA"));
    model->AddElement(data);
}

bool TMainTool::SaveProject()
{
    if (!Project() && holdsDataNotFromProject()) {
        // A layer script's map without a project: its edited layers go
        // back into the blocks they were read from.
        if (!m_dataNotFromProjectSave) {
            // Data that came without a road back into its sources.
            port::showMessage(QStringLiteral("Mapa z vrstvového skriptu ") +
                                  QFileInfo(m_dataNotFromProjectSource).fileName() +
                                  QStringLiteral(" se neukládá: její bloky a soubory zůstávají, jak byly načteny. Úpravy "
                                                 "mapy se uloží s projektem: otevřete projekt (Soubor › Otevřít Projekt "
                                                 "KYRu), vrstvy skriptu do něj naimportujte (Soubor › Import vrstev…) a "
                                                 "upravte je tam."),
                              port::MsgIcon::Warning);
            return false;
        }
        // The save may give the windows turns: what it saves is held here.
        const SourcesSave save = m_dataNotFromProjectSave;
        const WeakRef<TElement> data = m_dataNotFromProject;
        QString text;
        const bool saved = save(text);
        if (saved && data && data == m_dataNotFromProject)
            m_dataNotFromProjectEdited = false;
        if (!text.isEmpty())
            port::showMessage(text, saved ? port::MsgIcon::Information : port::MsgIcon::Warning);
        return saved;
    }
    if (!Project() || !objectModel() || refusedWhileLoading(QStringLiteral("projekt lze uložit")))
        return false;
    const ProjectSaving saving = saveOpenProject();
    if (!saving.failure.isEmpty())
        port::showMessage(saving.dataFile ? QStringLiteral("Projekt nebyl uložen: ") + saving.failure : saving.failure,
                          saving.icon);
    return saving.failure.isEmpty();
}

TMainTool::ProjectSaving TMainTool::saveOpenProject()
{
    TVOZIRUVEProject *project = Project();
    TObjectModel *model = objectModel();
    if (!project || !model || !project->Modified())
        return {};
    TElement *data = model->FindElementName(QStringLiteral("DATA"));
    if (!data)
        return {QStringLiteral("Projekt ") + project->GetName() + QStringLiteral(" nemá data k uložení"),
                port::MsgIcon::Error};
    const QString file = DiskPath(project->DataFileName());
    if (holdsDataNotFromProject()) {
        // Written there, it would take the place of the project's own data.
        return {QStringLiteral("Mapa z vrstvového skriptu ") + QFileInfo(m_dataNotFromProjectSource).fileName() +
                    QStringLiteral(" nepatří k datům projektu ") + project->GetName() +
                    QStringLiteral(": do souboru ") + QFileInfo(file).fileName() +
                    QStringLiteral(" se neukládá, data projektu v něm zůstávají. Úpravy mapy se s projektem "
                                   "uloží, když projekt znovu otevřete (Soubor › Otevřít Projekt KYRu), "
                                   "vrstvy skriptu do něj naimportujete (Soubor › Import vrstev…) a upravíte "
                                   "je tam."),
                port::MsgIcon::Warning};
    }
    StartProgress(QStringLiteral("Ukládání projektu: ") + project->GetName(), 0, 0);
    const auto endProgress = qScopeGuard([this] { EndProgress(); });
    SetProgressText(QStringLiteral("Zápis datového souboru ..."));
    QString reason;
    if (!vorem::project::SaveProjectData(data, file, &reason))
        return {reason, port::MsgIcon::Error, true};
    // The project may have gone while the saving gave the windows turns.
    if (Project() == project)
        project->SetModified(false);
    PostTextMsg(tm_AddToProtocol, QStringLiteral("Projekt uložen do ") + file);
    return {};
}

void TMainTool::SetDataNotFromProject(TElement *data, const QString &source, SourcesSave saveSources)
{
    m_dataNotFromProject = data;
    m_dataNotFromProjectSource = source;
    m_dataNotFromProjectEdited = false;
    m_dataNotFromProjectSave = std::move(saveSources);
}

bool TMainTool::HasUnsavedChanges() const
{
    if (TVOZIRUVEProject *project = Project())
        return project->Modified();
    return m_dataNotFromProjectEdited && holdsDataNotFromProject();
}

bool TMainTool::holdsDataNotFromProject() const
{
    TElement *data = m_dataNotFromProject.get();
    TObjectModel *model = objectModel();
    return data && model && model->FindElementName(QStringLiteral("DATA")) == data;
}

bool TMainTool::AskToSaveChanges()
{
    return askToSaveChanges([this] { return SaveProject(); });
}

bool TMainTool::askToSaveChanges(const std::function<bool()> &save)
{
    if (!HasUnsavedChanges())
        return true;
    TVOZIRUVEProject *project = Project();
    const QString subject = project ? project->GetName() : QFileInfo(m_dataNotFromProjectSource).fileName();
    switch (port::host().ask(QStringLiteral("Uložit změny?"), subject,
                             int(port::MsgButton::Yes) | int(port::MsgButton::No) | int(port::MsgButton::Cancel),
                             port::MsgIcon::Question)) {
    case port::MsgButton::Yes:
        return save();
    case port::MsgButton::No:
        return true;
    default:
        return false;
    }
}

bool TMainTool::askToSaveBeforeOpening(const QString &file)
{
    return askToSaveChanges([this, &file] {
        // A layer script's map goes back into its blocks; what could not
        // be written is said, and the opening stops.
        if (!Project())
            return SaveProject();
        // The opening waits for this save: it belongs to the opening, which
        // keeps every other work with projects out meanwhile.
        const QString name = Project()->GetName();
        const ProjectSaving saving = saveOpenProject();
        if (saving.failure.isEmpty())
            return true;
        QString why = saving.failure;
        if (!why.endsWith(QLatin1Char('.')))
            why += QLatin1Char('.');
        port::showMessage(QStringLiteral("Změny projektu %1 nebyly uloženy. %2\n\nProjekt %1 zůstává otevřený se "
                                         "změnami, které nejsou uložené; projekt %3 se neotevřel.")
                              .arg(name, why, QDir::toNativeSeparators(file)),
                          saving.icon);
        return false;
    });
}

bool TMainTool::CreateNewProject(TVOZIRUVEProject *project, const QString &folder)
{
    std::unique_ptr<TVOZIRUVEProject> owned(project);
    if (!project || refusedWhileLoading(QStringLiteral("nový projekt lze vytvořit")))
        return false;
    ProjectLoadingMark mark(*this, folder + QLatin1Char('/') + project->GetName() + QStringLiteral(".ZPR"));
    // The project still open leaves its layer changes in the log.
    LogProject();
    const QString native = NativePath(folder);
    if (!QFileInfo(DiskPath(native)).isDir()) {
        port::showMessage(QStringLiteral("Složka projektu \"") + folder + QStringLiteral("\" neexistuje!"));
        return false;
    }
    const QString file = (native.endsWith(QLatin1Char('/')) ? native : native + QLatin1Char('/')) +
                         project->GetName() + QStringLiteral(".ZPR");
    project->DataDirectory = QFileInfo(file).absolutePath() + QLatin1Char('/');
    try {
        SaveModelFile(project, DiskPath(file));
    } catch (const std::exception &e) {
        port::showError(QStringLiteral("Projekt nelze zapsat do ") + file + QStringLiteral(": ") +
                        QString::fromUtf8(e.what()));
        return false;
    }
    // Current before the model is rebuilt: the maps and views loaded are
    // the new project's, not those of the project open before.
    const QString name = project->GetName();
    SetProject(owned.release());
    Options()->SetPropertyStringByName(QStringLiteral("ProjectFile"), file);
    CreateNewModel();
    if (TWorld *world = World())
        if (TElement *old = world->SystemRegister()->FindElementName(QStringLiteral("Projection")))
            world->SystemRegister()->FreeElement(old);
    LoadProjectionInfo();
    if (port::host().ask(QStringLiteral("Byl vytvořen nový projekt s názvem ") + name +
                             QStringLiteral(". Dosud neobsahuje žádná data - přejete si je importovat z TopoLu?"),
                         QStringLiteral("Nový projekt"), int(port::MsgButton::Yes) | int(port::MsgButton::No),
                         port::MsgIcon::Question) == port::MsgButton::Yes)
        PostMsg(tm_Import, this, nullptr, false);
    CreateStat();
    return true;
}

void TMainTool::ImportDataElement(TElement *data)
{
    std::unique_ptr<TElement> owned(data);
    TObjectModel *model = objectModel();
    if (!data || !model || refusedWhileLoading(QStringLiteral("data lze importovat")))
        return;
    data->SetName(QStringLiteral("DATA"));
    auto *existing = dynamic_cast<TEntity *>(model->FindElementName(QStringLiteral("DATA")));
    if (!existing) {
        model->AddElement(owned.release());
    } else {
        const port::MsgButton answer = port::host().ask(
            QStringLiteral("Projekt již obsahuje data (DATA). Nahradit je importovanými daty? "
                           "(Ano - nahradit, Ne - sloučit vrstvy, Storno - nic neměnit)"),
            QStringLiteral("Import dat"),
            int(port::MsgButton::Yes) | int(port::MsgButton::No) | int(port::MsgButton::Cancel),
            port::MsgIcon::Question);
        if (answer == port::MsgButton::Yes) {
            model->FreeElement(existing);
            model->AddElement(owned.release());
        } else if (answer == port::MsgButton::No) {
            auto *incoming = dynamic_cast<TEntity *>(data);
            if (!incoming)
                return;
            const std::vector<TElement *> layers = incoming->Children();
            for (TElement *layer : layers) {
                if (TElement *same = existing->FindElementName(layer->GetName()))
                    existing->FreeElement(same);
                incoming->RemoveElement(layer);
                existing->AddElement(layer);
            }
        } else {
            return;
        }
    }
    resetMaps();
    // The map windows among the tools still look at what they were given:
    // each is told the model's data now, to show them and draw them again.
    if (TElement *now = model->FindElementName(QStringLiteral("DATA")))
        for (int i = 0; i < ToolCount(); ++i)
            PostMsg(tm_ModelChanged, GetTool(i), now, false);
    if (TVOZIRUVEProject *project = Project()) {
        project->SetModified(true);
        project->LastChangesExported = true;
    }
}

namespace {

// A tool of a library above this one (the dialog) or beside it (the
// builders), made by class name and freed with the import.
std::unique_ptr<TTool> importTool(const QString &className)
{
    return std::unique_ptr<TTool>(dynamic_cast<TTool *>(CreateElementByClassName(className)));
}

// Runs the tool on the input and takes its output over.
std::unique_ptr<TElement> runImportStep(TTool &tool, TElement *input)
{
    tool.SetInput(input);
    tool.DoIt();
    TElement *output = tool.Output();
    tool.SetOutput(nullptr);
    tool.SetInput(nullptr);
    // A cancelled dialog hands its input back; that is not a new element.
    if (output == input)
        return nullptr;
    return std::unique_ptr<TElement>(output);
}

} // namespace

namespace {

const QString kLayerImportSection = QStringLiteral("LayerImport");

// Whether two names of files name one file (two empty names: none, both).
bool sameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && b.isEmpty();
    return QFileInfo(DiskPath(NativePath(a))).absoluteFilePath() ==
           QFileInfo(DiskPath(NativePath(b))).absoluteFilePath();
}

} // namespace

QString TMainTool::layerImportSource()
{
    if (TVOZIRUVEProject *project = Project()) {
        const QString file = ProjectFileName();
        return file.isEmpty() ? project->DataFileName() : file;
    }
    return holdsDataNotFromProject() ? m_dataNotFromProjectSource : QString();
}

TMainTool::LayerImportPlace TMainTool::keptLayerImportPlace() const
{
    const IniFile settings(IniFileName());
    return {settings.ReadString(kLayerImportSection, QStringLiteral("Project")),
            settings.ReadString(kLayerImportSection, QStringLiteral("Folder")),
            settings.ReadString(kLayerImportSection, QStringLiteral("FileType"))};
}

void TMainTool::keepLayerImportPlace(const LayerImportPlace &place)
{
    // Written at once, beside the options (the option DataDirectory stays
    // the folder of an import without a place kept).
    IniFile settings(IniFileName());
    settings.WriteString(kLayerImportSection, QStringLiteral("Project"), place.source);
    settings.WriteString(kLayerImportSection, QStringLiteral("Folder"), place.folder);
    settings.WriteString(kLayerImportSection, QStringLiteral("FileType"), place.fileType);
    if (!settings.save())
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Nelze zapsat soubor nastavení ") + settings.path());
}

void TMainTool::ImportBlocks()
{
    if (!Desktop())
        return;
    const std::unique_ptr<TTool> dialog = importTool(QStringLiteral("TLayerImportDialog"));
    const std::unique_ptr<TTool> scriptMaker = importTool(QStringLiteral("TModelScriptCreator"));
    const std::unique_ptr<TTool> modelMaker = importTool(QStringLiteral("TModelByScriptCreator"));
    if (!dialog || !scriptMaker || !modelMaker)
        return;
    // The dialog starts where it was left the last time in this project
    // (or this layer script's map, or without either), with the file type
    // last chosen: both kept in the settings file. Else in the project's
    // folder (a layer script's map: the script's), else in the option's.
    const QString source = layerImportSource();
    const LayerImportPlace kept = keptLayerImportPlace();
    QString folder = OptionPropString(QStringLiteral("DataDirectory"));
    if (const TVOZIRUVEProject *project = Project(); project && !project->DataDirectory.isEmpty()) {
        if (const QString projects = DiskPath(ExpandProgramPath(project->DataDirectory)); QFileInfo(projects).isDir())
            folder = projects;
    } else if (!source.isEmpty()) {
        folder = QFileInfo(DiskPath(NativePath(source))).absolutePath();
    }
    if (sameFile(kept.source, source) && !kept.folder.isEmpty() && QFileInfo(DiskPath(kept.folder)).isDir())
        folder = kept.folder;
    const QString caption = QStringLiteral("Import vrstev");
    try {
        dialog->SetPropertyStringByName(QStringLiteral("InitialDir"), folder);
        dialog->SetPropertyStringByName(QStringLiteral("FileType"), kept.fileType);
        const std::unique_ptr<TElement> lines = runImportStep(*dialog, nullptr);
        keepLayerImportPlace({source, dialog->GetPropertyStringByName(QStringLiteral("InitialDir")),
                              dialog->GetPropertyStringByName(QStringLiteral("FileType"))});
        if (!lines)
            return; // Storno
        const auto *list = dynamic_cast<const TStringListElement *>(lines.get());
        if (!list || list->GetCount() == 0) {
            port::showMessage(QStringLiteral("Nic nebylo importováno: v předpisu vpravo není žádná vrstva. Soubor "
                                             "vrstvy do něj přidáte dvojitým kliknutím v seznamu souborů."),
                              port::MsgIcon::Information);
            return;
        }
        scriptMaker->SetPropertyStringByName(QStringLiteral("DataDirectory"), folder);
        // The layers read go into the data as they are, as a layer script's
        // map has them, not wrapped in interpret layers.
        modelMaker->SetPropertyBooleanByName(QStringLiteral("Compatibility30"), true);
        const std::unique_ptr<TElement> script = runImportStep(*scriptMaker, lines.get());
        std::unique_ptr<TElement> data = script ? runImportStep(*modelMaker, script.get()) : nullptr;
        // Something came in: an element made by its class, or a layer read
        // from a file with objects in it (one that read none said why in the
        // protocol).
        auto *layers = dynamic_cast<TEntity *>(data.get());
        bool made = false;
        for (TElement *layer : layers ? layers->Children() : std::vector<TElement *>()) {
            auto *read = dynamic_cast<TGeometryElementCollection *>(layer);
            made = made || !read || read->GetCount() > 0;
            // A layer read from a shapefile is named after the file, without
            // its folders and extension.
            const QString name = layer->GetName();
            if (read && name.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive))
                layer->SetName(QFileInfo(NativePath(name)).completeBaseName());
        }
        if (!made) {
            QStringList named;
            for (int i = 0; i < list->GetCount(); ++i)
                named << list->GetNameAtIndex(i) + QLatin1Char('=') + list->GetString(i);
            port::showMessage(QStringLiteral("Nic nebylo importováno: z vrstev %1 se nenačetl žádný prvek (soubor "
                                             "chybí, nebo neobsahuje prvky druhu, který vrstva čte).")
                                  .arg(named.join(QStringLiteral(", "))),
                              port::MsgIcon::Warning);
            return;
        }
        ImportDataElement(data.release());
    } catch (const std::exception &e) {
        // The import ends; what the model had stays.
        port::showError(caption + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
}

void TMainTool::ImportData()
{
    SetText(QStringLiteral("Probíhá import externích dat ..."));
    SetExecuteScript(OptionPropString(QStringLiteral("ImportScript")));
    if (TVOZIRUVEProject *project = Project()) {
        project->SetModified(true);
        project->LastChangesExported = true;
    }
}

void TMainTool::handleProjectMessage(int code, TPluvoMessage *message, bool &handled)
{
    // What would open, make or fill another project waits for the load.
    switch (code) {
    case tm_NewProject:
    case tm_OpenProject:
    case tm_Intro:
    case tm_Import:
    case tm_Export:
    case tm_ImportBlk:
        if (refusedWhileLoading(QStringLiteral("další práci s projekty lze začít"))) {
            handled = true;
            return;
        }
        break;
    default:
        break;
    }
    switch (code) {
    case tm_ModelChanged:
        modelChanged(message->Data());
        handled = true;
        break;
    case tm_NewProject:
        NewProjectByDialog();
        handled = true;
        break;
    case tm_OpenProject:
        OpenProjectByDialog();
        handled = true;
        break;
    case tm_Intro:
        OpenProjectAtStart();
        handled = true;
        break;
    case tm_Import:
        if (!Project()) {
            port::showMessage(
                QStringLiteral("Člověče, nemáte tady žádný projekt, něco si vytvořte nebo otevřete!"));
        } else {
            ImportData();
        }
        handled = true;
        break;
    case tm_Export:
        SetExecuteScript(OptionPropString(QStringLiteral("ExportScript")));
        handled = true;
        break;
    case tm_ImportBlk:
        ImportBlocks();
        handled = true;
        break;
    case tm_SaveProject:
        SaveProject();
        handled = true;
        break;
    default:
        break;
    }
}

} // namespace pluvo
