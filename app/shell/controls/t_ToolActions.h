#pragma once

// Actions of tool bars and menus. An action is an element (so scripts and
// tool models reach its published properties) that owns the Qt action the
// buttons and menu items show. A tool action stands for a tool: executing
// it lets its group post the tool's selection to the window. A script
// action runs a script file.

#include "platform/core/elements/WeakRef.h"
#include "platform/core/elements/e_Element.h"

#include <QPointer>

#include <functional>
#include <memory>

class QAction;

namespace pluvo {

class TTool;

class TPluvoAction : public TOwnerElement {
    PLUVO_CLASS(TPluvoAction, TOwnerElement)
public:
    TPluvoAction();
    ~TPluvoAction() override;

    // The Qt action; lives as long as the element.
    QAction *Action() const { return m_action.get(); }

    // What the platform action does when executed (a group binds its
    // ActionExecute here); none: executing does nothing of its own.
    std::function<void(TPluvoAction &)> OnExecute;
    // Runs OnExecute; subclasses add their own work after it.
    virtual void Execute();

    bool CLient() const { return m_client; }
    virtual void SetCLient(bool on) { m_client = on; }

    // The component name is the element's name; the Qt action carries it
    // as its object name.
    void SetName(const QString &name) override;

    // The parts of the Qt action the groups read and write.
    QString Caption() const;
    void SetCaption(const QString &caption);
    QString Hint() const;
    void SetHint(const QString &hint);
    bool Checked() const;
    void SetChecked(bool on);
    bool ActionVisible() const;
    void SetActionVisible(bool on);
    // The shortcut in its text form ("Ctrl+F5"); empty for none.
    QString ShortCutText() const;
    void SetShortCutText(const QString &text);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);
    // Called when the image index changes, so that the owner of the image
    // list can give the action its icon.
    std::function<void(TPluvoAction &)> OnImageIndexChanged;

private:
    std::unique_ptr<QAction> m_action;
    int m_executing = 0;
    bool m_client = false;
    int m_imageIndex = -1;
};

// Runs the script file Script (line mode, synchronously) when executed.
class TScriptAction : public TPluvoAction {
    PLUVO_CLASS(TScriptAction, TPluvoAction)
public:
    QString Script() const { return m_script; }
    void SetScript(const QString &file) { m_script = file; }
    void Execute() override;

private:
    QString m_script;
};

// Stands for a tool. With DirectExecute the tool's DoIt runs after the
// platform execute.
class TToolAction : public TPluvoAction {
    PLUVO_CLASS(TToolAction, TPluvoAction)
public:
    TTool *Tool() const { return m_tool.get(); }
    // Stores the tool; an action still named after its class takes the
    // name "Action_" + the tool's name.
    void SetTool(TTool *tool);
    bool DirectExecute() const { return m_directExecute; }
    void SetDirectExecute(bool on) { m_directExecute = on; }
    bool PluvoMonitor() const { return m_pluvoMonitor; }
    void SetPluvoMonitor(bool on) { m_pluvoMonitor = on; }
    // Also sets the tool's Client flag.
    void SetCLient(bool on) override;
    void Execute() override;

private:
    WeakRef<TTool> m_tool;
    bool m_directExecute = false;
    bool m_pluvoMonitor = false;
};

} // namespace pluvo
