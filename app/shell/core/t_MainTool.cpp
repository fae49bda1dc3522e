/*
 * Carries the application from start to quit. DoIt loads the options, has the desktop make the
 * main window, runs the start scripts and loads plug-ins and cursors; after that HandleMessage
 * routes each posted command to the progress monitor, the inherited handler, the project handler
 * or its own switch, in that order. Shutdown passes every check that can refuse before it closes
 * the log and quits. The daily log is read whole, extended and written back. The desktop may be
 * missing, so its uses are guarded by a null test.
 */
#include "app/shell/core/t_MainTool.h"

#include "app/shell/core/e_Project.h"
#include "app/shell/core/e_StatLayerInfo.h"
#include "app/shell/core/t_ProgressMonitor.h"
#include "platform/core/world/RunScope.h"
#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/WindowEvents.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextFile.h"
#include "platform/core/tools/e_SystemRegister.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/core/world/e_World.h"
#include "platform/port/ui/Host.h"
#include "platform/script/tools/MainToolServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QLibrary>

namespace pluvo {

PLUVO_DEFINE_CLASS(TMainTool, TOldMainTool, "MainTool")

void TMainTool::declareProperties(PropertyTable<TMainTool> &t)
{
    t.add("NoProtocol", &Self::ProtocolOff, &Self::SetProtocolOff);
    t.add("Options", &Self::OptionsProp, &Self::SetOptions).stored(false);
    t.add("Project", &Self::Project, &Self::SetProject).stored(false);
    t.writeOnly("ProjectFromFile", &Self::SetProjectFromFile);
    t.readOnly("IniFileName", &Self::IniFileName);
    t.readOnly("WorkingDirectory", &Self::WorkingDirectory);
    t.readOnly("UserName", &Self::UserName);
    t.readOnly("ComputerName", &Self::ComputerName);
    t.add("DoSolveWMSError", &Self::DoSolveWMSError, &Self::SetDoSolveWMSError);
    t.readOnly("ProjectDataDirectoryEx", &Self::ProjectDataDirectoryEx);
    t.add("Text", &Self::Text, &Self::SetText);
    t.add("CaptionString", &Self::CaptionString, &Self::SetCaptionString);
    t.readOnly("ExePath", &Self::ExePath);
    t.readOnly("ScriptDirectory", &Self::ScriptDirectoryProp);
    t.readOnly("EditorModel", &Self::EditorModel);
    t.add("ActualAction", &Self::ActualAction, &Self::SetActualAction);
    for (const char *name : {"MinProgress", "MaxProgress", "Progress", "ImageHeight", "ImageWidth",
                             "ButtonCount", "TimeToAutoSave", "ActualActionImageIndex"})
        t.add(name, &Self::Inert, &Self::SetInert).stored(false);
}

namespace {

// One desktop for the whole process, shared by all instances; nothing here deletes it.
MainToolDesktop *g_desktop = nullptr;
// When off, DoIt does only the inherited work: no options are loaded, no scripts run and no window
// is made.
bool g_startUpWork = true;

QStringList &programParameters()
{
    static QStringList parameters;
    static bool set = false;
    // Before the application object exists the list is returned empty and the flag stays off, so a
    // later call tries again. mid(1) drops the program's own name.
    if (!set && QCoreApplication::instance()) {
        parameters = QCoreApplication::arguments().mid(1);
        set = true;
    }
    return parameters;
}

// The first parameter with the extension (upper-cased), or none.
QString firstParameterWith(const QString &extension)
{
    // The caller passes the extension in upper case and without its dot, as in "INI"; the
    // parameter itself may be written in any case.
    for (const QString &parameter : TMainTool::ProgramParameters())
        if (QFileInfo(parameter).suffix().toUpper() == extension)
            return parameter;
    return QString();
}

QString withTrailingSeparator(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder;
}

// At most 254 characters; "?" when the system does not say.
QString systemName(QString name)
{
    if (name.isEmpty())
        return QStringLiteral("?");
    return name.left(254);
}

} // namespace

void TMainTool::SetDesktop(MainToolDesktop *desktop) { g_desktop = desktop; }
void TMainTool::SetStartUpWork(bool on) { g_startUpWork = on; }
MainToolDesktop *TMainTool::Desktop() { return g_desktop; }
void TMainTool::SetProgramParameters(const QStringList &parameters)
{
    // With an application object present, this first call uses up the one-time reading of the
    // command line, so a later read cannot replace the list set here.
    programParameters();
    programParameters() = parameters;
}
QStringList TMainTool::ProgramParameters() { return programParameters(); }
QString TMainTool::ProjectFileParameter()
{
    // A relative name is resolved against the folder current at the time of the call, so call this
    // before anything changes that folder, as tm_About does.
    for (const QString &parameter : ProgramParameters())
        if (parameter.endsWith(QLatin1String(".ZPR"), Qt::CaseInsensitive))
            return QFileInfo(parameter).absoluteFilePath();
    return QString();
}

TMainTool::TMainTool()
{
    // Protocol lines also go to the protocol window.
    SetProtocolListener([](const QString &line) {
        // The pointer is looked up for each line and not captured, so the listener follows a
        // desktop set or removed after the tool was made.
        if (g_desktop)
            g_desktop->AddProtocolLine(line);
    });
}

TMainTool::~TMainTool() = default;

TOptions *TMainTool::Options()
{
    return m_options.getOrCreate(*this);
}

void TMainTool::SetOptions(TOptions *options)
{
    m_options.replace(*this, options);
}

QString TMainTool::OptionPropString(const QString &name)
{
    // Uses get, not Options(), so that a mere question does not create the options element.
    TOptions *options = m_options.get();
    if (!options || !options->HasPropertyByName(name))
        return QString();
    return options->GetPropertyStringByName(name);
}

bool TMainTool::OptionBooleanProp(const QString &name)
{
    const QString text = OptionPropString(name);
    // Only the first letter counts: "True" and "t" are true, "1" is false, and so is the empty
    // text of an unknown option.
    return text.startsWith(QLatin1Char('T'), Qt::CaseInsensitive);
}

QString TMainTool::IniFileName() const
{
    const QString candidate = firstParameterWith(QStringLiteral("INI"));
    // Only the first INI parameter is considered; when its file does not exist, the name in the
    // configuration folder is used instead.
    if (!candidate.isEmpty() && QFileInfo(DiskPath(candidate)).isFile())
        return DiskPath(candidate);
    QString program;
    if (QCoreApplication::instance())
        program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (program.isEmpty())
        program = QStringLiteral("vorem");
    // Settings live in the user's configuration folder, not beside the program.
    return UserConfigFolder() + program + QStringLiteral(".INI");
}

QString TMainTool::WorkingDirectory() const
{
    return ProgramFolder();
}

QString TMainTool::ScriptDirectory()
{
    // The separator at the end lets callers append a file name directly, as runScriptIfThere does.
    return withTrailingSeparator(DiskPath(ExpandProgramPath(Options()->ScriptDirectory())));
}

QString TMainTool::UserName() const
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    return systemName(name);
}

QString TMainTool::ComputerName() const
{
    return systemName(QSysInfo::machineHostName());
}

QString TMainTool::Text() const
{
    // SetText keeps its own copy in m_text, which answers here while there is no desktop.
    return g_desktop ? g_desktop->StatusText() : m_text;
}

void TMainTool::SetText(const QString &text)
{
    m_text = text;
    if (g_desktop)
        g_desktop->SetStatusText(text);
}

// ---------------------------------------------------------------- start-up

void TMainTool::DoIt()
{
    if (!g_startUpWork) {
        TOldMainTool::DoIt();
        return;
    }
    // The folder current at start-up, unless the settings file says other.
    Options()->SetDataDirectory(QDir::currentPath());
    // ReadFrom keeps an option's current value when its key is missing, so the data folder has to
    // be set before this call to serve as the default. The scripts below in turn need the loaded
    // options for their names and folder.
    BeforeStart();
    if (g_desktop)
        g_desktop->CreateMainWindow(*this);
    RunStartScripts();
    LoadPlugIns();
    LoadCursors();
    // JPEG and PNG pictures are read by the image library without a
    // registration of their own.
    ProcessPendingMessages();
    if (g_desktop)
        m_captionString = g_desktop->MainWindowCaption() + QStringLiteral(" - ");
    // Set after the pending messages have been processed: LoadPlugIns posts a tm_ShowText, which
    // would otherwise be handled later and replace this text.
    SetText(QStringLiteral("Inicializace O.K."));
    if (g_desktop)
        g_desktop->SetScriptFolder(ScriptDirectory());
}

void TMainTool::BeforeStart()
{
    // The options come first because LogStart writes only when the Log option is on.
    LoadOptions();
    LogStart();
}

void TMainTool::LoadOptions()
{
    TOptions *options = Options();
    if (!options)
        return;
    IniFile ini(IniFileName());
    options->ReadFrom(ini);
}

void TMainTool::SaveOptions()
{
    // Without an options element there is nothing to save; creating one here would write bare
    // defaults over the person's settings.
    TOptions *options = m_options.get();
    if (!options)
        return;
    IniFile ini(IniFileName());
    options->WriteTo(ini);
    // A failed save is only reported; Shutdown goes on with the quit all the same.
    if (!ini.save())
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Nelze zapsat soubor nastavení ") + ini.path());
}

void TMainTool::runScriptIfThere(const QString &folder, const QString &fileName)
{
    // Letter case is ignored when looking for the file, so "SysReg.Qex" also finds "SYSREG.QEX".
    // The message shows the name as it was asked for.
    const QString path = ResolveCaseInsensitive(folder + fileName);
    if (QFileInfo(path).isFile())
        SetExecuteScript(path);
    else
        port::showMessage(QStringLiteral("Nelze nalézt soubor ") + folder + fileName);
}

void TMainTool::RunStartScripts()
{
    SetText(QStringLiteral("Kontrola Parametrů"));
    const QString parameter = firstParameterWith(QStringLiteral("QEX"));
    // A script given as a parameter takes the place of the StartScript option; when its file is
    // missing, the option's script runs after all.
    if (!parameter.isEmpty() && QFileInfo(DiskPath(parameter)).isFile())
        SetExecuteScript(QFileInfo(DiskPath(parameter)).absoluteFilePath());
    else
        SetExecuteScript(Options()->StartScript());
    // Read after the start script has run, because scripts can change the options by name, the
    // script folder among them.
    const QString folder = ScriptDirectory();
    SetText(QStringLiteral("Inicializace registru PLUVO"));
    runScriptIfThere(folder, QStringLiteral("SysReg.Qex"));
    // The person's saved editor model, when there is one, replaces the
    // installed tool groups.
    LoadEditorModelFile();
    runScriptIfThere(folder, QStringLiteral("Model.Qex"));
}

void TMainTool::LoadPlugIns()
{
    PostTextMsg(tm_ShowText, QStringLiteral("Inicializace Plug - Ins"), this);
    TWorld *world = World();
    if (!world)
        return;
    const QString listPath = DiskPath(ExpandProgramPath(QStringLiteral("Plugin.ZUK")));
    if (QFileInfo(listPath).isFile()) {
        TElement *list = LoadModelFile(listPath);
        if (list) {
            // The name must be set for the lookup below to find the list, whatever name it had in
            // the file.
            list->SetName(QStringLiteral("PLUGIN"));
            world->AddElement(list);
        } else {
            port::showMessage(QStringLiteral("Chyba inicializace Plug Ins: ") + listPath);
        }
    }
    // Looked up in the world and not taken from the file just read, so a list already there under
    // this name is used even without a Plugin.ZUK.
    auto *plugins = dynamic_cast<TStringListElement *>(world->FindElementName(QStringLiteral("PLUGIN")));
    if (!plugins)
        return;
    for (int i = 0; i < plugins->GetCount(); ++i) {
        const QString name = plugins->GetString(i);
        // A relative name is taken from the program's folder, never from the
        // current one: a library lying in whatever folder the program was
        // started from must not run inside it.
        const QString path = DiskPath(ExpandProgramPath(name));
        // One bad entry does not stop the rest: a missing or unloadable library gets a protocol
        // line and the loop goes on.
        if (!QFileInfo(path).isFile()) {
            PostTextMsg(tm_AddToProtocol, QStringLiteral("Plug-In file: ") + name + QStringLiteral(" not found!"));
            continue;
        }
        // A plug-in is a shared library that registers its classes when it
        // is loaded; it stays loaded for the whole run.
        QLibrary library(QFileInfo(path).absoluteFilePath());
        // The local QLibrary object may go out of scope, since its destructor does not unload the
        // library.
        if (!library.load())
            PostTextMsg(tm_AddToProtocol, QStringLiteral("Plug-In file: ") + name +
                                              QStringLiteral(" cannot be loaded: ") + library.errorString());
    }
}

void TMainTool::LoadCursors()
{
    TWorld *world = World();
    auto *reg = world ? dynamic_cast<TSystemRegister *>(world->SystemRegister()) : nullptr;
    TStringListElement *cursors = reg ? reg->Cursors() : nullptr;
    if (!cursors)
        return;
    for (int i = 0; i < cursors->GetCount(); ++i) {
        const QString path = DiskPath(ExpandProgramPath(cursors->GetString(i)));
        // Cursor numbers start at 1, so entry 0 of the list becomes cursor 1. Without a desktop
        // only the file's presence is checked, and a cursor the desktop fails to load gets the
        // same line as a missing file.
        if (!QFileInfo(path).isFile() || (g_desktop && !g_desktop->LoadCursor(i + 1, path)))
            PostTextMsg(tm_AddToProtocol, QStringLiteral("Cursor file: ") + path + QStringLiteral(" not found"));
    }
}

bool TMainTool::DownloadURLToFile(const QString &url, const QString &fileName)
{
    QString error;
    // The namespace is needed because the member of the same name hides the free function. The
    // error text is dropped here, so the caller learns only whether it worked.
    return pluvo::DownloadURLToFile(url, fileName, error);
}

// ---------------------------------------------------------------- messages

TProgressMonitor *TMainTool::ProgressMonitor() const
{
    // The monitor is held as a handle and resolved at each use; none is returned unless it
    // resolves to a TProgressMonitor.
    return dynamic_cast<TProgressMonitor *>(ElementHandles::elementOf(m_progressMonitor));
}

TProgressMonitor *TMainTool::progressMonitor()
{
    if (TProgressMonitor *monitor = ProgressMonitor())
        return monitor;
    auto *monitor = new TProgressMonitor;
    AddTool(monitor);
    m_progressMonitor = ElementHandles::refOf(monitor);
    return monitor;
}

void TMainTool::routeProgress(TPluvoMessage *message)
{
    // Values, maxima, texts and ends of a process nobody started do not
    // make a window.
    if (message->Message() != tm_StartProgress && !ProgressMonitor())
        return;
    progressMonitor()->Handle(message);
}

void TMainTool::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    handled = false;
    if (!message)
        return;
    // Every command the desktop posts is a run of its own; messages handled
    // while a run pumps the queue belong to that run.
    const RunScope run;
    // The code is copied because the inherited handler gets the message by reference and may clear
    // it.
    const int code = message->Message();
    // The test relies on the progress codes lying together between tm_StartProgress and
    // tm_ProgressText; a new progress code must fall inside that range. When there is another
    // progress handler, these messages take the ordinary path.
    if (code >= tm_StartProgress && code <= tm_ProgressText && !HasProgressHandler()) {
        routeProgress(message);
        handled = true;
        return;
    }
    // Forgetting the finished monitor lets the next tm_StartProgress make a new one. The message
    // still goes on to the inherited handler.
    if (code == tm_Done && message->Sender() && ElementHandles::refOf(message->Sender()) == m_progressMonitor)
        m_progressMonitor = 0;
    TOldMainTool::HandleMessage(message, handled);
    if (handled || !message)
        return;
    // Project commands get their turn before the switch, so a code listed in both places reaches
    // the switch only when this call leaves it unhandled.
    handleProjectMessage(code, message, handled);
    if (handled)
        return;
    switch (code) {
    case tm_ShowText:
        if (auto *text = dynamic_cast<TPluvoTextMessage *>(message))
            SetText(text->Text());
        // Marked handled even when the message carries no text, in which case the status text
        // stays as it was.
        handled = true;
        break;
    case tm_EndOfDDEScript:
        SetCommandLine(nullptr);
        handled = true;
        break;
    case tm_Help:
        SetExecuteScript(Options()->HelpScript());
        handled = true;
        break;
    case tm_About: {
        QDir::setCurrent(ProgramFolder());
        const QString name = QStringLiteral("PLUVOPanel.exe");
        const QString path = ResolveCaseInsensitive(ProgramFolder() + name);
        if (!QFileInfo(path).isFile())
            PostTextMsg(tm_AddToProtocol, QStringLiteral("Doprovodný program ") + name +
                                              QStringLiteral(" nebyl nalezen"));
        handled = true;
        break;
    }
    case tm_ProjectManager:
        SetExecuteScript(QStringLiteral("KYR\\Project.QEX"));
        handled = true;
        break;
    case tm_AddView:
        addView(message->Data());
        handled = true;
        break;
    case tm_Explore:
    case tm_ExploreOwners:
        // Without a desktop no tool is made, yet the command still counts as handled. Both codes
        // open the same explorer; the owners' view differs only in the two properties set before
        // DoIt.
        if (TTool *explorer = openWindowTool(QStringLiteral("TExplorer"), message->Data())) {
            if (code == tm_ExploreOwners) {
                explorer->SetPropertyBooleanByName(QStringLiteral("ShowOwners"), true);
                explorer->SetPropertyStringByName(QStringLiteral("Caption"), QStringLiteral("Model vlastníků"));
            }
            explorer->DoIt();
        }
        handled = true;
        break;
    case tm_EditElement:
        if (TTool *editor = openWindowTool(QStringLiteral("TObjectPropertyEditor"), message->Data()))
            editor->DoIt();
        handled = true;
        break;
    case tm_SetOptions:
        // "Vlastnosti aplikace": the options in the property editor; the
        // settings file gets them when the program ends.
        if (TTool *editor = openWindowTool(QStringLiteral("TObjectPropertyEditor"), Options())) {
            editor->DoIt();
            editor->SetPropertyStringByName(QStringLiteral("Caption"), QStringLiteral("Vlastnosti aplikace"));
        }
        handled = true;
        break;
    case tm_SetPalette:
        if (TTool *palette = openWindowTool(QStringLiteral("TFormColor"), nullptr))
            palette->DoIt();
        handled = true;
        break;
    case tm_QEX:
        // A new editor on the message's element, or on the world.
        if (MainToolDesktop *desktop = Desktop())
            desktop->OpenScriptEditor(message->Data() ? message->Data() : static_cast<TElement *>(World()));
        handled = true;
        break;
    // These codes are marked handled with no action taken, whereas an unknown code leaves the flag
    // false for the caller to see.
    case tm_SetDDEResult:
    case tm_ZeroActivity:
    case tm_SaveProjectAs:
    case tm_ArchiveProjectAs:
    case tm_SelectDataDirectory:
    case tm_SetUpProject:
    case tm_Editor:
    case tm_DropFile:
        handled = true;
        break;
    default:
        break;
    }
}

TTool *TMainTool::openWindowTool(const QString &className, TElement *data)
{
    // The windows live in libraries above this one: made by class name.
    // Without a desktop they are not made at all.
    if (!Desktop())
        return nullptr;
    auto *tool = dynamic_cast<TTool *>(CreateElementByClassName(className));
    if (!tool) {
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Okno ") + className + QStringLiteral(" není k dispozici"));
        return nullptr;
    }
    // The tool gets its input before it is added, and DoIt is left to the caller, who can set
    // properties first.
    tool->SetInput(data);
    AddTool(tool);
    return tool;
}

// Unlike openWindowTool, this does not ask for a desktop: the viewer is made whenever its class
// can be created.
void TMainTool::addView(TElement *data)
{
    // The viewer lives in a library above this one: made by class name.
    auto *viewer = dynamic_cast<TTool *>(CreateElementByClassName(QStringLiteral("TFormToolManager")));
    if (!viewer) {
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Zobrazovač není k dispozici"));
        return;
    }
    // Grey behind a shown element, white behind nothing.
    viewer->SetPropertyIntByName(QStringLiteral("PageColor"), data ? 12632256 : 16777215);
    viewer->SetInput(data);
    AddTool(viewer);
    viewer->DoIt();
}

void TMainTool::on_tm_QuitTask(TPluvoMessage *&, bool &handled)
{
    // Set before the outcome is known: a refused quit is still a handled message.
    handled = true;
    Shutdown(true);
}

// Returns true only when the quit has been requested; each false leaves the application running.
// With askPerson off no question is put, and unsaved edits do not hold up the quit.
bool TMainTool::Shutdown(bool askPerson)
{
    if (m_projectLoading) {
        // Asked for again once the project has loaded.
        if (!m_quitAfterLoading)
            PostTextMsg(tm_AddToProtocol, QStringLiteral("Aplikace se ukončí po načtení projektu"));
        // While the flag is set, further quit requests add no second protocol line.
        m_quitAfterLoading = true;
        return false;
    }
    // A long run giving the windows their turns is still on the stack
    // below this request: it ends first.
    if (const QString run = WorkingLongRun(); !run.isEmpty()) {
        // Unlike a quit during loading, this request is not remembered; the person has to ask
        // again.
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Aplikaci lze ukončit až po doběhnutí: ") + run);
        return false;
    }
    if (!IsPossibleToQuit())
        return false;
    // Done before the questions, so changed options are kept even when the person then decides to
    // stay.
    SaveOptions();
    // Unsaved map edits take the place of the plain question: the person
    // saves them, leaves them, or stays.
    const bool unsaved = HasUnsavedChanges();
    if (unsaved && askPerson) {
        if (!AskToSaveChanges())
            return false;
    } else if (askPerson && port::host().ask(QStringLiteral("Opravdu ukončit aplikaci?"), QString(),
                                             int(port::MsgButton::Yes) | int(port::MsgButton::No) |
                                                 int(port::MsgButton::Cancel)) != port::MsgButton::Yes)
        return false;
    // Comes after the questions so that the line on whether the project is saved reflects what the
    // person just chose.
    LogEnd();
    SaveChangedProjectionInfo();
    // Lets messages posted by the steps above be handled before the application is told to quit.
    ProcessPendingMessages();
    if (g_desktop)
        g_desktop->QuitApplication();
    else if (QCoreApplication *app = QCoreApplication::instance())
        app->quit();
    return true;
}

// --------------------------------------------------------------- daily log

QString TMainTool::LogFileName(const QDate &day)
{
    // Year, month and day take two digits each, which gives one file per day and names that sort
    // by day within a century.
    return UserConfigFolder() + QStringLiteral("KYR") + day.toString(QStringLiteral("yyMMdd")) +
           QStringLiteral(".log");
}

QStringList TMainTool::LogFileOpen(bool *on)
{
    // The flag is reported apart from the lines because an empty list is ambiguous: logging may be
    // off, or the day's file may not exist yet. Callers therefore test the flag.
    const bool logging = m_options.get() && m_options->Log();
    if (on)
        *on = logging;
    if (!logging)
        return {};
    const QString path = LogFileName(QDate::currentDate());
    if (!QFileInfo(path).isFile())
        return {};
    DecodedText text;
    if (!ReadTextFile(path, text))
        return {};
    QStringList lines = SplitTextLines(text.text);
    // A file ending in a line break splits into one extra empty line; left in, it would put a
    // blank line before the next entry.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TMainTool::LogFileSave(const QStringList &lines)
{
    // The lines are the whole content of the file, not an addition, so callers pass what
    // LogFileOpen returned with their own entries at the end.
    if (!m_options.get() || !m_options->Log())
        return;
    // The name is formed again: an entry after midnight goes to the new day.
    WriteTextLines(LogFileName(QDate::currentDate()), lines, TextEncoding::Utf8);
}

namespace {

QString logTime()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("d.M.yyyy H:mm:ss"));
}

} // namespace

void TMainTool::LogStart()
{
    bool on = false;
    QStringList lines = LogFileOpen(&on);
    if (!on)
        return;
    lines << QStringLiteral("*KYR START ") + logTime();
    LogFileSave(lines);
}

void TMainTool::LogEnd()
{
    bool on = false;
    QStringList lines = LogFileOpen(&on);
    if (!on)
        return;
    // The project's changes belong to this run, so they come before its END line; the row of 32
    // asterisks then divides it from the day's next run.
    LogLogProject(lines);
    lines << QStringLiteral("*KYR END   ") + logTime();
    lines << QString(32, QLatin1Char('*'));
    LogFileSave(lines);
}

void TMainTool::LogProject()
{
    bool on = false;
    QStringList lines = LogFileOpen(&on);
    if (!on)
        return;
    // Adds the project's block alone, with no START or END line, so one run can hold several
    // projects.
    LogLogProject(lines);
    LogFileSave(lines);
}

namespace {

// DATA's "Layers" of the object model; none when either is missing.
TEntity *projectLayers()
{
    TWorld *world = World();
    auto *data = world ? dynamic_cast<TEntity *>(world->ObjectModel()->FindElementName(QStringLiteral("DATA")))
                       : nullptr;
    return data ? dynamic_cast<TEntity *>(data->FindElementName(QStringLiteral("Layers"))) : nullptr;
}

bool logIsOn(const TOptions *options)
{
    return options && options->Log();
}

} // namespace

void TMainTool::LogLogProject(QStringList &lines)
{
    TVOZIRUVEProject *project = Project();
    if (!logIsOn(m_options.get()) || !project)
        return;
    lines << QStringLiteral(" Project: ") + project->GetName();
    // Takes fresh measures, without which the lines below would compare against an older update.
    CreateStatUpdate();
    TWorld *world = World();
    auto *stat = world ? world->ObjectModel()->FindChild<TStatLayerInfos>() : nullptr;
    if (!stat)
        return;
    const QStringList changes = stat->ChangeLines();
    // With nothing changed only the project's name is logged, and the line on whether it was saved
    // is left out too.
    if (changes.isEmpty())
        return;
    lines << changes;
    lines << QStringLiteral("  Ulozeno: ") +
                 (project->Modified() ? QStringLiteral("NE (teda ne vsechno)") : QStringLiteral("ANO"));
}

void TMainTool::CreateStat()
{
    TWorld *world = World();
    // The starting counts are taken only while the log is on. Switched on later, the log gets the
    // project's name but no changes, since CreateStatUpdate does not make the element.
    if (!logIsOn(m_options.get()) || !world)
        return;
    // A model rebuilt for the new project has no statistics yet; one made
    // again replaces the old one.
    TObjectModel *model = world->ObjectModel();
    // Repeated until none is left, so that later searches by type can find only the new element.
    while (TStatLayerInfos *old = model->FindChild<TStatLayerInfos>())
        model->FreeElement(old);
    auto *stat = new TStatLayerInfos;
    stat->SetName(QStringLiteral("STAT"));
    model->AddElement(stat);
    // When the layers are missing the element stays empty, and layers found at a later update are
    // then reported as new.
    stat->CreateFor(projectLayers());
}

void TMainTool::CreateStatUpdate()
{
    TWorld *world = World();
    if (!logIsOn(m_options.get()) || !world)
        return;
    if (auto *stat = world->ObjectModel()->FindChild<TStatLayerInfos>())
        stat->UpdateFor(projectLayers());
}

} // namespace pluvo
