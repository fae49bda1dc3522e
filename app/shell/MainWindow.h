#pragma once

// The main window: its menus post platform messages to the main tool, its
// status bar shows the main tool's status text and the actions' hints, and
// its position is kept in section "MainForm" of the settings file. Below
// the menus: the listing field, the info field and the progress bar the
// forestry transfers use.
//
// The menu "LHP" holds the commands the start scripts give the desktop:
// the system register's string list "NABIDKA", one item per line
// "caption|script file|shortcut" (the shortcut may be left out; a caption
// "Submenu\Item" puts the item into that submenu, "Submenu\-" is a
// separator in it). Choosing an item runs its script through the main tool
// (message 113, the name taken from the program's folder when relative).

#include "platform/core/elements/WeakRef.h"
#include "platform/forms/t_FormTool.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;

namespace pluvo {
class TMainTool;
}

namespace vorem::shell {

class ElidingStatusBar;

class MainWindow : public QMainWindow {
public:
    // The window of the main tool; reads its position from the settings
    // file `iniFile`.
    MainWindow(pluvo::TMainTool *tool, const QString &iniFile);
    // Writes the position.
    ~MainWindow() override;

    pluvo::TPLUVOForm *Form() const { return m_form.get(); }
    QAction *Action(const QString &name) const;
    QString StatusText() const;
    void SetStatusText(const QString &text);
    // Set at the end of start-up, when the start scripts have run: the
    // script menu is filled then as well.
    void SetScriptFolder(const QString &folder);
    // Fills the menu "LHP" from the system register's list "NABIDKA" again.
    void RefreshScriptMenu();
    QMenu *ScriptMenu() const { return m_scriptMenu; }
    QPlainTextEdit *Memo1() const { return m_memo; }
    QLineEdit *Edit1() const { return m_edit; }
    QProgressBar *Gauge1() const { return m_gauge; }
    // The row under the progress bar that the forestry buttons fill.
    QWidget *ButtonRow() const { return m_buttonRow; }
    // Work run on every main window at the end of its creation: the program
    // adds the forestry buttons this way, so that the shell itself stays
    // without the forest libraries.
    static void AddCreationHook(std::function<void(MainWindow &)> hook);

    // The window's caption at creation: the product and its version.
    static QString InitialCaption();
    // The position when the settings file has none.
    static constexpr int kLeft = 273, kTop = 112, kClientWidth = 837, kClientHeight = 515;

    // Runs a script file through the main tool.
    void ScriptExec(const QString &script);

private:
    QAction *addAction(QMenu *menu, const char *name, const QString &caption, const QString &hint,
                       QChar shortcut, std::function<void()> effect);
    void post(int code, pluvo::TElement *data = nullptr);
    void readPosition();
    void writePosition() const;
    void silentQex();

    pluvo::WeakRef<pluvo::TMainTool> m_tool;
    QString m_iniFile;
    std::unique_ptr<pluvo::TPLUVOForm> m_form;
    QPlainTextEdit *m_memo = nullptr;
    QLineEdit *m_edit = nullptr;
    QProgressBar *m_gauge = nullptr;
    QWidget *m_buttonRow = nullptr;
    // The status bar, a child of the window.
    ElidingStatusBar *m_status = nullptr;
    QMenu *m_scriptMenu = nullptr;
    QString m_scriptFolder;
};

} // namespace vorem::shell
