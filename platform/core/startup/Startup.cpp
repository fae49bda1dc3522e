#include "platform/core/startup/Startup.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/port/bde/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace pluvo {

namespace {

// The initialisation steps of the layers above the object model, in the
// program's module order; the program adds them before it starts.
std::vector<ModuleStep> &laterModules()
{
    static std::vector<ModuleStep> steps;
    return steps;
}

// What start-up wants the protocol to say once there is a main tool.
QStringList &pendingNotes()
{
    static QStringList notes;
    return notes;
}

} // namespace

void AddModuleInitialisation(const char *module, void (*init)())
{
    laterModules().push_back({module, init});
}

void RunModuleInitialisations()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The object model first: registration numbers follow the module order.
    RegisterCoreClasses();
    for (const ModuleStep &step : laterModules())
        step.init();
}

bool StartCompanionProgram(const QString &programPath, QString *note)
{
    // Looked for by its bare name, that is in the current folder. The
    // companion program belongs to the old Windows installation and does
    // not exist on Linux: its absence is the normal case and says nothing.
    const QString name = QString::fromLatin1(kCompanionProgram);
    const QString path = ResolveCaseInsensitive(QDir::current().filePath(name));
    if (!QFileInfo(path).isFile()) {
        if (note)
            note->clear();
        return false;
    }
    // The program's path is one argument; the quotes of a Windows command
    // line are not needed where arguments are passed apart.
    if (!QProcess::startDetached(path, {programPath}, QDir::currentPath())) {
        if (note)
            *note = QStringLiteral("Doprovodný program ") + name + QStringLiteral(" nelze spustit");
        return false;
    }
    return true;
}

void ConnectTableProtocol()
{
    // Posted, not sent: the engine may read a table on any thread, and the
    // line reaches the main tool's protocol when the queue delivers it.
    bde::session::setProtocolSink(
        [](const QString &line) { PostTextMessageByRefs(tm_AddToProtocol, 0, 0, line); });
}

int RunProgram(int argc, char **argv, const StartupHooks &hooks)
{
    RunModuleInitialisations();

    const QString programPath = argc > 0 && argv && argv[0]
                                    ? QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath()
                                    : QString();
    if (argc > 0 && argv && argv[0])
        InitProgramFolder(argv[0]);

    QString note;
    if (!StartCompanionProgram(programPath, &note) && !note.isEmpty())
        pendingNotes() << note;

    ProcessPendingMessages();

    if (hooks.initApplication)
        hooks.initApplication();
    const QString title = QString::fromLatin1(kProductWord);
    if (hooks.setTitle)
        hooks.setTitle(title);
    if (QCoreApplication::instance())
        QCoreApplication::setApplicationName(title);

    // The desktop's main tool when its class is registered, else the
    // platform's own; the world of the class the geometry layer registers,
    // else the plain world.
    const ClassInfo *toolClass = GetRegisteredClass(QStringLiteral("TMainTool"));
    if (!toolClass || !toolClass->create || !toolClass->inheritsFrom(TOldMainTool::staticClass()))
        toolClass = &TOldMainTool::staticClass();
    auto *mainTool = static_cast<TOldMainTool *>(toolClass->create());
    const ClassInfo *worldClass = GetRegisteredClass(QStringLiteral("TWCSWorld"));
    TWorld *world = mainTool->CreateWorld(worldClass);
    world->SetApplicTitle(title);
    // From here on every post wakes the application's event loop, which
    // delivers it (workers included); without an application object the
    // program pumps the queue itself.
    DeliverMessagesFromEventLoop(*world);
    ConnectTableProtocol();

    if (!world->MainToolIfAny())
        return 1; // no main tool: the program ends without a window

    for (const QString &line : pendingNotes())
        mainTool->PostTextMsg(tm_AddToProtocol, line);
    pendingNotes().clear();

    world->MainToolIfAny()->DoIt();
    ProcessPendingMessages();
    return hooks.runMessageLoop ? hooks.runMessageLoop() : 0;
}

} // namespace pluvo
