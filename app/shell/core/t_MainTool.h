#pragma once

// The application's main tool: it owns the options, runs the start-up
// (options, main window, start scripts, plug-ins, cursors), receives every
// platform message posted without a receiver, keeps the daily log and ends
// the application when every tool agrees. The windows come from the
// desktop (MainToolDesktop); without one the tool runs headless.

#include "app/shell/core/e_Options.h"
#include "app/shell/core/e_Project.h"
#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/port/ui/Host.h"

#include <QDateTime>

#include <functional>

namespace pluvo {

class TMainTool;
class TProgressMonitor;
class TToolModel;

// What the desktop adds to the main tool: its windows. Every call comes on
// the main thread. Headless runs have none: the status text is then kept by
// the tool, protocol lines go to the protocol listener only.
class MainToolDesktop {
public:
    virtual ~MainToolDesktop() = default;
    // Creates the main window as the application's main form; closing it
    // posts tm_QuitTask to the tool.
    virtual void CreateMainWindow(TMainTool &tool) = 0;
    virtual QString MainWindowCaption() const = 0;
    virtual void SetMainWindowCaption(const QString &caption) = 0;
    virtual QString StatusText() const = 0;
    virtual void SetStatusText(const QString &text) = 0;
    // The initial folder of the main window's script-open dialog.
    virtual void SetScriptFolder(const QString &folder) = 0;
    // One protocol line into the protocol window, which opens when needed;
    // an empty text only opens it.
    virtual void AddProtocolLine(const QString &line) = 0;
    // Loads the cursor file as screen cursor `number`; false when it could
    // not be read.
    virtual bool LoadCursor(int number, const QString &path) = 0;
    // Ends the application's event loop.
    virtual void QuitApplication() = 0;
    // Opens a new script editor window on the element and shows it without
    // waiting; a desktop without the editor does nothing.
    virtual void OpenScriptEditor(TElement *element) { (void)element; }
    // Closes the map windows of the open project, before another project
    // takes its place (its changes were asked about already); false when
    // one stays open.
    virtual bool CloseProjectWindows() { return true; }
    // Shows a map window of the open project: the one open, raised, else a
    // new one; a desktop without map windows does nothing.
    virtual void ShowProjectMap() {}
};

class TMainTool : public TOldMainTool {
    PLUVO_CLASS(TMainTool, TOldMainTool)
public:
    TMainTool();
    ~TMainTool() override;

    // The desktop of the running program (not owned); none for headless runs.
    static void SetDesktop(MainToolDesktop *desktop);
    static MainToolDesktop *Desktop();
    // Whether DoIt runs the application's start-up (on by default). Runs
    // that only list the registry or run one script turn it off.
    static void SetStartUpWork(bool on);
    // The program's parameters (without its name); by default those of the
    // application object.
    static void SetProgramParameters(const QStringList &parameters);
    static QStringList ProgramParameters();
    // The project file named on the command line: the first parameter
    // ending in ".ZPR" (the others name settings files and scripts); empty
    // when there is none.
    static QString ProjectFileParameter();

    // The options, made on first use as an unnamed child.
    TOptions *Options();
    void SetOptions(TOptions *options);
    QString OptionPropString(const QString &name);
    bool OptionBooleanProp(const QString &name);

    // The settings file: the first ".INI" parameter naming an existing
    // file, else the program's name with ".INI" in the user's configuration
    // folder.
    QString IniFileName() const;
    // The program's folder with a trailing separator.
    QString WorkingDirectory() const;
    QString ExePath() const { return WorkingDirectory(); }
    // The option ScriptDirectory made absolute against the program's
    // folder, with a trailing separator (the program's folder when empty).
    QString ScriptDirectory();
    QString UserName() const;
    QString ComputerName() const;
    QString ProjectDataDirectoryEx() const { return QString(); }

    // The main window's status-bar text.
    QString Text() const;
    void SetText(const QString &text);
    QString CaptionString() const { return m_captionString; }
    void SetCaptionString(const QString &caption) { m_captionString = caption; }
    int ActualAction() const { return m_actualAction; }
    void SetActualAction(int action) { m_actualAction = action > 4 ? 4 : action; }
    bool DoSolveWMSError() const { return m_doSolveWMSError; }
    void SetDoSolveWMSError(bool on) { m_doSolveWMSError = on; }

    // Start-up.
    void DoIt() override;
    virtual void BeforeStart();
    virtual void LoadOptions();
    virtual void SaveOptions();
    virtual void RunStartScripts();
    virtual void LoadPlugIns();
    virtual void LoadCursors();

    // The program-wide download: the host program's hook when one is set,
    // else the platform's download (libcurl); false when it failed.
    static bool DownloadURLToFile(const QString &url, const QString &fileName);

    // The progress monitor while a progress runs (none otherwise).
    TProgressMonitor *ProgressMonitor() const;

    void HandleMessage(TPluvoMessage *&message, bool &handled) override;
    // Shut-down: every tool is asked, the options are written, then the
    // person confirms (Yes ends the application).
    void on_tm_QuitTask(TPluvoMessage *&message, bool &handled) override;
    // The same without the question (the program ends on the offscreen
    // platform this way); false when a tool refused. While a project
    // loads, the quit waits: it is asked for again when the load ends.
    bool Shutdown(bool askPerson);

    // The daily log (only while the option LOG is on): today's file
    // "KYR" + yymmdd + ".log" in the user's configuration folder.
    static QString LogFileName(const QDate &day);
    // Today's lines, none when LOG is off (then `on` is false).
    QStringList LogFileOpen(bool *on = nullptr);
    void LogFileSave(const QStringList &lines);
    void LogStart();
    void LogEnd();
    // The open project's layer changes into the log (before another
    // project is created).
    void LogProject();
    // " Project: " and a line per changed layer of "STAT", then whether
    // the project was saved; nothing without LOG, a project or a list.
    void LogLogProject(QStringList &lines);
    // The layer statistics "STAT" of DATA's "Layers", made for a new
    // project and updated before each log entry; only while LOG is on.
    void CreateStat();
    void CreateStatUpdate();

    // Projects (t_MainToolProjects.cpp). The open project; setting one
    // sets the main window's caption to CaptionString and its name.
    TVOZIRUVEProject *Project() const { return m_project.get(); }
    void SetProject(TVOZIRUVEProject *project);
    // Opens the project file: the project, a fresh object model, its maps
    // and its data. The project takes its file's name (a copied or renamed
    // project is itself, not the project it was copied from). Another
    // project open before is asked about ("Uložit změny?"; Ano saves it
    // with its backup before anything of the new one is loaded) and its
    // map windows close first. False when the file is missing or holds no
    // project, the person keeps the open project, or its save fails (said
    // in one message; it then stays, changed). The
    // data file is read giving the windows their turns, so they paint and
    // answer input while it loads; the steps show in the progress window.
    bool LoadProjectFromFile(const QString &file);
    // tm_OpenProject: the file is chosen in the folder of the last project
    // (else the option ProjectDirectory, else the user's home folder),
    // opened, and its map shown.
    void OpenProjectByDialog();
    // The folder the project-open dialog starts in.
    QString ProjectOpenFolder();
    // Whether a project is being opened. Meanwhile another project is not
    // opened, made or imported into (a protocol line says so), and a quit
    // waits for the end of the load.
    bool ProjectLoading() const { return m_projectLoading; }
    void SetProjectFromFile(const QString &file) { LoadProjectFromFile(file); }
    void OpenLastProject();
    // The intro dialog (made by class name; nothing without it): a new
    // project, a project to open or the last project; its two switches
    // become options whatever the answer.
    void ViewProjectIntroDialog();
    // The project dialog for a new project (made by class name), then
    // CreateNewProject; cancelling changes nothing.
    void NewProjectByDialog();
    // The start of the program: a project file given on the command line,
    // else the last project when the options ask for it.
    void OpenProjectAtStart();
    // A fresh object model: the old one freed, Model.Qex run, the maps
    // loaded, the species table read.
    void CreateNewModel();
    // The project's data file (or its backup, when the person wants it
    // after a failure) into the object model's "DATA".
    void LoadProjectData();
    // tm_SaveProject ("Soubor › Uložit", Ctrl+S): the project's data
    // written into its data file, the file as it was kept as the backup,
    // when the project is modified (an unmodified project writes nothing);
    // the project is then no longer modified. A failure is one Czech
    // message; the files stay as they were and the project stays modified.
    bool SaveProject();
    // Map data put in the model as its "DATA" that did not come from the
    // project's data file (a layer script's map opened with --map). While
    // it stays the model's data, a save with a project open does not write
    // it into the project's data file (one Czech message names the map and
    // says where an edit of it can be kept: with a project the script's
    // layers are imported into; the project stays modified), and opening
    // the open project reads its data again. Without a project, an edit of
    // it is remembered as the map's change, and a save writes it back into
    // its sources through `saveSources`: true when every edit was written
    // (the map is then no longer edited), false when some was not; its
    // text, when not empty, is shown (a warning when false).
    using SourcesSave = std::function<bool(QString &text)>;
    void SetDataNotFromProject(TElement *data, const QString &source, SourcesSave saveSources = {});
    // Whether the project is modified or, without a project, the layer
    // script's map was edited since it was read.
    bool HasUnsavedChanges() const;
    // With unsaved changes, "Uložit změny?" (Ano, Ne, Storno) under the
    // name of what changed (the project, else the layer script's file):
    // Ano saves (true when the save stood), Ne leaves the changes unsaved
    // (true), Storno keeps everything open (false). True without changes.
    bool AskToSaveChanges();
    void LoadMaps();
    void SaveMaps();
    // The maps bound to the model's data again (after data came in); a
    // layer of the data that no map lists yet joins every map, drawn with
    // its class's renderer of the window.
    void resetMaps();
    void LoadProjectionInfo();
    void SaveProjectionInfo();
    // At quit: the named views go to the project's views file when they
    // differ from what the file holds; an unchanged file is not written.
    void SaveChangedProjectionInfo();
    void LoadZnDBF();
    // The editor tool model: "KYREDITOR.ZUK" of the program's folder into
    // the system register ("EDITOR"), and back.
    void LoadEditorModelFile();
    void SaveEditorModelFile();
    // The system register's "EDITOR" when it is a tool model: the tool
    // groups every map window builds its bars and "Nástroje" from.
    TToolModel *EditorModel() const;
    // A new project in the folder: its file written, the project made
    // current (before its maps load), a fresh model, its named views; asks
    // whether to import data. False when the folder is missing.
    bool CreateNewProject(TVOZIRUVEProject *project, const QString &folder);
    // Map data imported beside the project's: without "DATA" it becomes
    // "DATA"; beside one, the person chooses: Yes replaces it, No merges the
    // layers into it (a layer of the same name replaced), Cancel keeps the
    // model as it was. The element is taken (freed when not used).
    void ImportDataElement(TElement *data);
    // Runs the import script and marks the project changed.
    void ImportData();
    // tm_ImportBlk: the layer import dialog in the option DataDirectory;
    // its lines become a layer script and that a map model, imported as
    // "DATA" (ImportDataElement). A failure ends the import silently.
    void ImportBlocks();
    // A question in the confirmation dialog (caption "?"); true for "&Ano".
    bool AskConfirmation(const QString &text);
    // The project's file: the option ProjectFile.
    QString ProjectFileName();
    void SetModelVersion() {}

private:
    void handleProjectMessage(int code, TPluvoMessage *message, bool &handled);
    // True, with a protocol line naming what waits, while a project loads.
    bool refusedWhileLoading(const QString &what);
    // Where the layer import dialog was left: in which project or layer
    // script's map (its file, empty for neither), its folder and file type;
    // kept in the settings file, section "LayerImport".
    struct LayerImportPlace {
        QString source, folder, fileType;
    };
    // The file of the open project (its data file when it has none yet),
    // else of the layer script whose map is shown; empty for neither.
    QString layerImportSource();
    LayerImportPlace keptLayerImportPlace() const;
    void keepLayerImportPlace(const LayerImportPlace &place);
    // Whether the model's "DATA" is the data of SetDataNotFromProject.
    bool holdsDataNotFromProject() const;
    // tm_ModelChanged: the open project is marked changed when the element
    // is none, the model's "DATA" or inside it, or an entity holding the
    // project; layers new in the data join the maps.
    void modelChanged(TElement *changed);
    // The layers of the model's "DATA" that no map of "MAPS" lists join
    // the maps; true when one did.
    bool listNewLayersInMaps();
    // A window open over the maps (the thematic maps window: a tool whose
    // input they are) takes them again, so that it lists the layers that
    // joined them at once.
    void showMapsAgain(TElement *maps);
    bool loadProjectFromFile(const QString &file);
    // What a save of the open project left to say: empty when it was
    // saved or had nothing to save, else the Czech reason and its icon.
    struct ProjectSaving {
        QString failure;
        port::MsgIcon icon = port::MsgIcon::Error;
        bool dataFile = false; // the data file could not be written
    };
    // The open project's data written when it is modified, without the
    // guard of a project's opening (SaveProject holds it; the opening that
    // saves its predecessor runs under its own mark).
    ProjectSaving saveOpenProject();
    // "Uložit změny?" of the open project while the file is being opened:
    // Ano saves it, and a save that fails is said with the project staying
    // open and changed and the file not opened (false); Ne goes on without
    // saving; Storno keeps everything (false).
    bool askToSaveBeforeOpening(const QString &file);
    // "Uložit změny?" of the modified open project: Ano answers `save`,
    // Ne true, Storno false; true without changes.
    bool askToSaveChanges(const std::function<bool()> &save);
    // A project is opened or made while the mark lives: the guard of
    // ProjectLoading, and the quit asked for meanwhile posted at its end.
    void beginProjectLoading(const QString &file);
    void endProjectLoading();
    struct ProjectLoadingMark {
        ProjectLoadingMark(TMainTool &t, const QString &file) : tool(t) { tool.beginProjectLoading(file); }
        ~ProjectLoadingMark() { tool.endProjectLoading(); }
        ProjectLoadingMark(const ProjectLoadingMark &) = delete;
        ProjectLoadingMark &operator=(const ProjectLoadingMark &) = delete;
        TMainTool &tool;
    };
    // A step of the opening: the status and progress text, then the
    // pending messages (and, while a project loads, the windows) run.
    void progressStep(const QString &text);
    // A viewer on the element (tm_AddView), run among the tools.
    void addView(TElement *data);
    // A window tool made by class name on the element and added to the
    // tools; none without a desktop or when the class is not there.
    TTool *openWindowTool(const QString &className, TElement *data);
    void routeProgress(TPluvoMessage *message);
    void runScriptIfThere(const QString &folder, const QString &fileName);
    TProgressMonitor *progressMonitor();

    // Inert values of the old main window: they read 0, false or empty.
    int Inert() const { return 0; }
    void SetInert(int) {}
    TOptions *OptionsProp() const { return const_cast<TMainTool *>(this)->Options(); }
    QString ScriptDirectoryProp() const { return const_cast<TMainTool *>(this)->ScriptDirectory(); }

    ChildField<TOptions> m_options;
    ChildField<TVOZIRUVEProject> m_project;
    qint32 m_progressMonitor = 0; // reference number: one of the tools
    QString m_text;
    QString m_captionString;
    int m_actualAction = 0;
    bool m_doSolveWMSError = false;
    bool m_projectLoading = false;
    QString m_projectLoadingFile; // the project file being opened or made
    bool m_quitAfterLoading = false;
    WeakRef<TElement> m_dataNotFromProject; // see SetDataNotFromProject
    QString m_dataNotFromProjectSource;     // the file it was built from
    bool m_dataNotFromProjectEdited = false; // edited without a project
    SourcesSave m_dataNotFromProjectSave;    // writes it back into its sources
};

} // namespace pluvo
