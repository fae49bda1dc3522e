#pragma once

// The desktop of the main tool: the main window, the protocol window, the
// progress window, the screen cursors and the Qt host. Made once the
// application object exists; installs itself as the main tool's desktop,
// the progress monitor's window factory and the current host, and takes
// them back when it goes.

#include "app/shell/QtHost.h"
#include "app/shell/WindowPlacement.h"
#include "app/shell/core/t_MainTool.h"

#include <QCursor>
#include <QMap>
#include <QPointer>

#include <functional>
#include <memory>

namespace vorem::shell {

class MainWindow;
class ProtocolWindow;

class Desktop : public pluvo::MainToolDesktop {
public:
    // `useQtHost`: questions and messages through Qt dialogs (not on the
    // offscreen platform, where nobody could answer them).
    explicit Desktop(bool useQtHost = true);
    ~Desktop() override;

    void CreateMainWindow(pluvo::TMainTool &tool) override;
    QString MainWindowCaption() const override;
    void SetMainWindowCaption(const QString &caption) override;
    QString StatusText() const override;
    void SetStatusText(const QString &text) override;
    void SetScriptFolder(const QString &folder) override;
    void AddProtocolLine(const QString &line) override;
    bool LoadCursor(int number, const QString &path) override;
    // Ends the event loop, after the windows that keep typed values were
    // closed with their questions; none when one stays open.
    void QuitApplication() override;
    void OpenScriptEditor(pluvo::TElement *element) override;
    bool CloseProjectWindows() override;
    void ShowProjectMap() override;
    // The open project's map windows, which a room above this one opens and
    // closes: `close` closes them all (false when one stays open), `show`
    // raises one or opens one. Without them the desktop has no map windows.
    void SetProjectMapWindows(std::function<bool()> close, std::function<void()> show);

    MainWindow *Window() const { return m_window.get(); }
    // The host that answers through Qt dialogs.
    QtHost &Host() { return m_host; }
    ProtocolWindow *Protocol() const { return m_protocol; }
    // The screen cursor of that number, when one was loaded.
    const QCursor *Cursor(int number) const;
    // Frees the main window (it writes its position).
    void CloseMainWindow();
    // The script editor windows open now, the oldest first.
    QList<QWidget *> ScriptEditors() const;

    // Qt's own texts (the file, colour and font dialogs, the standard
    // buttons) in Czech: Qt's Czech translations loaded into the
    // application, once. False when they are not installed.
    static bool InstallCzechTranslations();
    // The folder choosers open at when they are given none: the open
    // project's data folder, else the option DataDirectory.
    static QString ProjectDataFolder();

private:
    QtHost m_host;
    ScreenKeeper m_screenKeeper;
    bool m_useQtHost;
    std::unique_ptr<MainWindow> m_window;
    QPointer<ProtocolWindow> m_protocol;
    QMap<int, QCursor> m_cursors;
    QList<QPointer<QWidget>> m_editors;
    QString m_status; // before the window exists
    std::function<bool()> m_closeProjectWindows;
    std::function<void()> m_showProjectMap;
};

} // namespace vorem::shell
