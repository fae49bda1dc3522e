#include "app/shell/Desktop.h"

#include "app/shell/GeometryListWindow.h"
#include "app/shell/MainWindow.h"
#include "app/shell/ProgressWindow.h"
#include "app/shell/ProtocolWindow.h"
#include "app/shell/QuitQuestion.h"
#include "app/shell/core/e_Options.h"
#include "app/shell/core/e_Project.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/WindowEvents.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/world/e_World.h"
#include "platform/script/ui/ScriptEditor.h"

#include <QApplication>
#include <QMainWindow>
#include <QWindow>
#include <QVariant>
#include <QEventLoop>
#include <QLibraryInfo>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

namespace vorem::shell {

namespace {

// The window the protocol opening at the place belongs to: the active one
// when that is the main or a map window, else a map window it lies over
// (map windows open over the main window), else the main window.
QMainWindow *windowUnder(const QRect &place, QMainWindow *main)
{
    if (auto *active = qobject_cast<QMainWindow *>(QApplication::activeWindow()); active && active->isVisible())
        return active;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *map = qobject_cast<QMainWindow *>(w);
            map && map != main && map->isVisible() && map->frameGeometry().intersects(place))
            return map;
    return main && main->isVisible() ? main : nullptr;
}

} // namespace

Desktop::Desktop(bool useQtHost) : m_useQtHost(useQtHost)
{
    pluvo::TMainTool::SetDesktop(this);
    pluvo::TProgressMonitor::SetViewFactory(
        [](pluvo::TProgressMonitor &) -> std::unique_ptr<pluvo::ProgressMonitorView> {
            return std::make_unique<ProgressWindow>();
        });
    if (m_useQtHost)
        port::setHost(&m_host);
    m_host.onProgressText = [this](const QString &text) { SetStatusText(text); };
    m_host.onDefaultFolder = [] { return ProjectDataFolder(); };
    InstallCzechTranslations();
    // No window opens past the screen's edge.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(&m_screenKeeper);
    // A main or map window opened over the protocol (the project opened
    // after its save's line) keeps the protocol over it, its lines in
    // sight.
    m_screenKeeper.SetOnShown([this](QWidget *window) {
        auto *opened = qobject_cast<QMainWindow *>(window);
        if (!opened || !m_protocol || !m_protocol->isVisible() ||
            !opened->frameGeometry().intersects(m_protocol->frameGeometry()))
            return;
        // Once the window manager has the new window: over it as over the
        // window the protocol opened on.
        QTimer::singleShot(0, m_protocol, [protocol = m_protocol, opened = QPointer<QMainWindow>(opened)] {
            if (!opened || !opened->isVisible() || !opened->windowHandle())
                return;
            if (QWindow *own = protocol->windowHandle(); own && protocol->windowType() == Qt::Dialog)
                own->setTransientParent(opened->windowHandle());
            protocol->raise();
        });
    });
    GeometryListWindow::Install(true);
    // A long drawing lets the windows paint and take input at its turns.
    pluvo::SetWindowEventPump([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
}

Desktop::~Desktop()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(&m_screenKeeper);
    GeometryListWindow::Install(false);
    pluvo::SetWindowEventPump(nullptr);
    if (m_useQtHost)
        port::setHost(nullptr);
    pluvo::TProgressMonitor::SetViewFactory({});
    if (pluvo::TMainTool::Desktop() == this)
        pluvo::TMainTool::SetDesktop(nullptr);
    delete m_protocol.data();
    for (const QPointer<QWidget> &editor : std::as_const(m_editors))
        delete editor.data();
    m_window.reset();
}

bool Desktop::InstallCzechTranslations()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    // Made once, kept by the application object to its end.
    static QPointer<QTranslator> installed;
    if (installed)
        return true;
    auto *translator = new QTranslator(app);
    if (!translator->load(QLocale(QLocale::Czech, QLocale::CzechRepublic), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

QString Desktop::ProjectDataFolder()
{
    auto *tool = dynamic_cast<pluvo::TMainTool *>(pluvo::World() ? pluvo::World()->MainToolIfAny() : nullptr);
    if (!tool)
        return QString();
    if (pluvo::TVOZIRUVEProject *project = tool->Project(); project && !project->DataDirectory.isEmpty())
        return pluvo::ExpandProgramPath(project->DataDirectory);
    return tool->Options() ? tool->Options()->DataDirectory() : QString();
}

void Desktop::OpenScriptEditor(pluvo::TElement *element)
{
    if (auto *tool = dynamic_cast<pluvo::TMainTool *>(pluvo::World() ? pluvo::World()->MainToolIfAny() : nullptr))
        pluvo::TCommandLineDlg::SetSettingsFile(tool->IniFileName());
    auto *editor = new pluvo::TCommandLineDlg(element);
    m_editors.removeAll(nullptr);
    m_editors << editor;
    editor->show();
}

bool Desktop::CloseProjectWindows()
{
    return !m_closeProjectWindows || m_closeProjectWindows();
}

void Desktop::ShowProjectMap()
{
    if (m_showProjectMap)
        m_showProjectMap();
}

void Desktop::SetProjectMapWindows(std::function<bool()> close, std::function<void()> show)
{
    m_closeProjectWindows = std::move(close);
    m_showProjectMap = std::move(show);
}

QList<QWidget *> Desktop::ScriptEditors() const
{
    QList<QWidget *> open;
    for (const QPointer<QWidget> &editor : m_editors)
        if (editor)
            open << editor.data();
    return open;
}

void Desktop::CreateMainWindow(pluvo::TMainTool &tool)
{
    m_window = std::make_unique<MainWindow>(&tool, tool.IniFileName());
    if (!m_status.isEmpty())
        m_window->SetStatusText(m_status);
    m_window->show();
}

void Desktop::CloseMainWindow()
{
    m_window.reset();
}

QString Desktop::MainWindowCaption() const
{
    return m_window ? m_window->windowTitle() : MainWindow::InitialCaption();
}

void Desktop::SetMainWindowCaption(const QString &caption)
{
    if (m_window)
        m_window->setWindowTitle(caption);
}

QString Desktop::StatusText() const
{
    return m_window ? m_window->StatusText() : m_status;
}

void Desktop::SetStatusText(const QString &text)
{
    m_status = text;
    if (m_window)
        m_window->SetStatusText(text);
}

void Desktop::SetScriptFolder(const QString &folder)
{
    if (m_window)
        m_window->SetScriptFolder(folder);
}

void Desktop::AddProtocolLine(const QString &line)
{
    // Closing the window frees it; the next line opens a new one.
    if (!m_protocol) {
        m_protocol = new ProtocolWindow;
        // Clear of the dialogs open now: the windows smaller than half the
        // screen but the main window and the map windows, which it may
        // cover and which never come up over the window a person opened
        // last. Where it still covers a dialog, the dialog stays above it;
        // the active one, opened or used last, stays the topmost.
        QList<QWidget *> dialogs;
        QList<QRect> frames;
        const QRect screen = m_protocol->screen()->availableGeometry();
        for (QWidget *w : QApplication::topLevelWidgets()) {
            const QRect frame = w->frameGeometry();
            if (w->isVisible() && !qobject_cast<QMainWindow *>(w) && w->windowType() != Qt::Popup &&
                w->windowType() != Qt::ToolTip &&
                2 * qint64(frame.width()) * frame.height() < qint64(screen.width()) * screen.height()) {
                dialogs << w;
                frames << frame;
            }
        }
        if (QWidget *active = QApplication::activeWindow(); dialogs.removeOne(active))
            dialogs << active;
        m_protocol->PlaceClearOf(frames);
        // Over the main or map window it opens on, its first lines in
        // sight: a window manager puts a window that opens without being
        // clicked below the active one, but keeps a window over the one it
        // belongs to. Only a window of the dialog kind tells the window
        // manager whom it belongs to; it keeps its title bar's buttons.
        if (QMainWindow *under = windowUnder(m_protocol->frameGeometry(), m_window.get()); under && under->windowHandle()) {
            m_protocol->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                       Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
            m_protocol->winId();
            if (QWindow *own = m_protocol->windowHandle())
                own->setTransientParent(under->windowHandle());
        }
        m_protocol->show();
        m_protocol->raise();
        for (QWidget *dialog : std::as_const(dialogs))
            if (dialog->frameGeometry().intersects(m_protocol->frameGeometry()))
                dialog->raise();
    }
    m_protocol->AddLine(line);
}

bool Desktop::LoadCursor(int number, const QString &path)
{
    const QPixmap picture(path);
    if (picture.isNull())
        return false;
    m_cursors.insert(number, QCursor(picture));
    return true;
}

const QCursor *Desktop::Cursor(int number) const
{
    auto it = m_cursors.constFind(number);
    return it == m_cursors.constEnd() ? nullptr : &*it;
}

void Desktop::QuitApplication()
{
    // Windows holding the person's work (a data-entry window with values
    // not stored) are closed first, each with its question; one the person
    // keeps open keeps the application running.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->property(kAsksBeforeQuit).toBool() && !window->close())
            return;
    // The person has confirmed: the event loop ends now. (A quit request
    // would first ask every window to close, and the main window answers a
    // close by asking the main tool again.)
    QCoreApplication::exit(0);
}

} // namespace vorem::shell
