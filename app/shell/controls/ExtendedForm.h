#pragma once

// The window of a tool model: a main window with four bars for tool bars
// (top, left, right, bottom), a status bar, and a main menu shown as flat
// buttons on a menu bar at the top. The menu has the items "Zobrazení"
// (switching the status bar and the menu bar), the task menu "Úlohy" and
// the menu of the selected task's tools, both hidden until a task model
// fills them.

#include <QMainWindow>
#include <QPointer>

class QAction;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;

namespace vorem::shell {

class ElidingStatusBar;
class MenuBar;

class ExtendedWindow : public QMainWindow {
public:
    ExtendedWindow();
    ~ExtendedWindow() override;

    // Puts a tool bar into the bar of the area (moving it out of any other).
    void InsertToolBar(QToolBar *bar, Qt::ToolBarArea area);
    // Whether tool bars may be dragged between the bars.
    bool AutoDock(Qt::ToolBarArea area) const;
    void SetAutoDock(Qt::ToolBarArea area, bool on);

    MenuBar *MenuButtons() const { return m_menuBar; }
    // Shows or hides the menu bar, as its switch in "Zobrazení" does.
    void SetMenuButtonsShown(bool on);
    QMenuBar *MainMenu() const { return m_mainMenu; }
    QMenu *ViewMenu() const { return m_viewMenu; }
    QMenu *Tasks() const { return m_tasks; }
    QMenu *TaskTools() const { return m_taskTools; }
    QString SimpleText() const { return m_statusText; }
    // The window's own text in its status bar, kept under the hints.
    void SetSimpleText(const QString &text);

private:
    QPointer<MenuBar> m_menuBar;
    QPointer<QMenuBar> m_mainMenu;
    QPointer<QMenu> m_viewMenu;
    QPointer<QMenu> m_tasks;
    QPointer<QMenu> m_taskTools;
    QPointer<QAction> m_menuSwitch;
    // The status bar, a child of the window.
    ElidingStatusBar *m_status = nullptr;
    QString m_statusText;
    bool m_autoDock[4] = {false, false, false, false};
};

} // namespace vorem::shell
