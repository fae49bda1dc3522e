#pragma once

// Windows built from tool models. A TExtendedFormTool is a form tool whose
// tools are tool groups; each TExtendedToolGroup owns a tool bar, an
// action list and an image list on the window, and turns every tool model
// it is given into a tool, a checkable button and an action. Clicking a
// button posts tm_ToolSelected with the tool; the window runs an ordinary
// tool at once and makes an interface tool its active tool, after asking
// the active one, and pairs flash tools with the tool they interrupt. The
// window routes every message it gets to its monitors first, then to its
// active tool, then to itself.

#include "app/shell/controls/t_ToolActions.h"
#include "platform/forms/ui/t_ControlTool.h"

#include <QPixmap>
#include <QPointer>

#include <functional>

class QToolBar;
class QToolButton;

namespace vorem::shell {
class ExtendedWindow;
}

namespace pluvo {

using vorem::shell::TControlTool;
class TExtendedFormTool;
class TInterfaceTool;

// The form of a window built from a tool model; its window holds the bars.
class TExtendedPLUVO_Form : public vorem::shell::TQtForm {
    PLUVO_CLASS(TExtendedPLUVO_Form, vorem::shell::TQtForm)
public:
    TExtendedPLUVO_Form();
    vorem::shell::ExtendedWindow *ExtendedWindow() const;
    QWidget *ClientArea() const override;
    // Tool groups put their tool bars into the bars themselves; other
    // controls and frames go on the client area.
    void PlaceTool(TTool *tool) override;
};

class TExtendedToolGroup : public TControlTool {
    PLUVO_CLASS(TExtendedToolGroup, TControlTool)
public:
    TExtendedToolGroup();
    ~TExtendedToolGroup() override;

    // The window's form; the group builds its tool bar, action list and
    // image list on it.
    virtual void SetexForm(TExtendedPLUVO_Form *form);
    TExtendedPLUVO_Form *exForm() const { return m_exForm.get(); }
    QToolBar *ToolBar() const;
    TOwnerEntity *ActionList() const { return m_actionList.get(); }
    const QList<QPixmap> &ImageList() const { return m_images; }

    // Takes the tools of a technology (its model's images first).
    virtual void AddToolsByModel(TTechnology *technology);
    virtual void AddToolByModel(TTool *tool);

    // Actions and buttons.
    TToolAction *NewToolAction();
    TScriptAction *NewScriptAction();
    void NewSeparator(const QString &text);
    void NewImage(const QString &fileName);
    TToolAction *FindActionByTool(const TTool *tool) const;
    TPluvoAction *ActualAction() const { return m_actualAction.get(); }
    void SetActualAction(TPluvoAction *action) { m_actualAction = action; }
    // Posts tm_ToolSelected with the action's tool to the group's owners.
    void ActionExecute(TPluvoAction &action);
    int ActionCount() const;
    TPluvoAction *ActionAt(int index) const;

    // Frees buttons, actions, images and tools; no current action and no
    // active tool afterwards.
    void EmptyGroup();

    // Published.
    bool Flat() const;
    void SetFlat(bool on);
    bool ShowCaptions() const;
    void SetShowCaptions(bool on);
    bool Wrapable() const { return m_wrapable; }
    void SetWrapable(bool on) { m_wrapable = on; }
    int ButtonHeight() const;
    void SetButtonHeight(int h);
    int ButtonWidth() const;
    void SetButtonWidth(int w);
    int ImageHeight() const { return m_imageHeight; }
    void SetImageHeight(int h);
    int ImageWidth() const { return m_imageWidth; }
    void SetImageWidth(int w);
    bool AutoDock() const;
    void SetAutoDock(bool on);
    void SetNewImage(const QString &fileName) { NewImage(fileName); }
    void SetNewToolAction(const QString &) { NewToolAction(); }
    void SetNewScriptAction(const QString &) { NewScriptAction(); }
    void SetNewSeparator(const QString &text) { NewSeparator(text); }
    void SetFindActionName(const QString &name);
    QString ActualCaption() const;
    void SetActualCaption(const QString &caption);
    QString ActualHint() const;
    void SetActualHint(const QString &hint);
    int ActualImageIndex() const;
    void SetActualImageIndex(int index);
    bool ActualVisible() const;
    void SetActualVisible(bool on);
    QString ActualShortCut() const;
    void SetActualShortCut(const QString &text);
    QString ActualScript() const;
    void SetActualScript(const QString &file);
    TTool *ActualTool() const;
    void SetActualTool(TTool *tool);
    bool Empty() const { return NoTools(); }
    void SetEmpty(bool) { EmptyGroup(); }

    // A group handles nothing itself: every message goes on to its owners.
    void HandleMessage(TPluvoMessage *&message, bool &handled) override;
    void CreateSelfByModel() override;
    TTool *CreateToolByModel(TToolModel *model) override;
    int GetLeft() const override;
    int GetTop() const override;
    void SetAlign(int align) override;
    TTool *GetActiveTool() override;
    void SetActiveTool(TTool *tool) override;

protected:
    // A property of the current action when it is of the class A; `none`
    // without one.
    template <typename A, typename R> R actualRead(R (A::*get)() const, R none) const
    {
        auto *action = dynamic_cast<A *>(ActualAction());
        return action ? (action->*get)() : none;
    }
    template <typename A, typename P, typename V> void actualWrite(void (A::*set)(P), const V &value)
    {
        if (auto *action = dynamic_cast<A *>(ActualAction()))
            (action->*set)(value);
    }
    // Adds the action to the action list and a check-style button for it.
    void addAction(TPluvoAction *action);
    void refreshIcons();
    // The model's pictures, in order, into the image list.
    void loadModelImages(TToolModel *model);
    // A tool action for the tool with the model's caption (Alias), hint
    // (Comment) and image index.
    TToolAction *newModelAction(TTool *tool, const TToolModel &model);
    // Flat look and fixed button sizes, on one button or on all.
    void applyButtonLook(QToolButton *button) const;
    void applyButtonLook() const;
    // A button's context request: shows the hint of its action.
    void actionPopup(TPluvoAction &action);

    WeakRef<TExtendedPLUVO_Form> m_exForm;
    ChildField<TOwnerEntity> m_actionList;
    WeakRef<TPluvoAction> m_actualAction;
    QList<QPixmap> m_images;
    int m_imageWidth = 16;
    int m_imageHeight = 16;
    WeakRef<TTool> m_current;
    bool m_wrapable = false;
    bool m_flat = false;
    int m_buttonWidth = 0;
    int m_buttonHeight = 0;
    int m_align = -1;
};

// Shows the window's main menu on its menu bar; holds no tools, actions or
// images of its own.
class TMenuGroup : public TExtendedToolGroup {
    PLUVO_CLASS(TMenuGroup, TExtendedToolGroup)
public:
    void SetexForm(TExtendedPLUVO_Form *form) override;
};

class TExtendedFormTool : public TFormTool {
    PLUVO_CLASS(TExtendedFormTool, TFormTool)
public:
    TExtendedFormTool();
    ~TExtendedFormTool() override;

    TExtendedPLUVO_Form *ExtForm();
    vorem::shell::ExtendedWindow *Window();

    // The roles of the groups.
    TMenuGroup *Menu() const { return m_menu.get(); }
    TExtendedToolGroup *Tasks() const { return m_tasks.get(); }
    TExtendedToolGroup *TaskTools() const { return m_taskTools.get(); }
    TTechnology *Monitors() const { return m_monitors.get(); }
    TTechnology *FrameSelectors() const { return m_frameSelectors.get(); }
    TTools *Groups() { return GetTools(); }
    TExtendedToolGroup *ActiveGroup() const;
    TTool *ActiveTask() const;
    TTool *ActiveFrameSelector() const;

    // Asked before a group's tool (not a task) is selected or run; false
    // leaves the window as it was (the map window asks here for the layers
    // a tool still needs). None: every tool may be selected.
    std::function<bool(TTool *)> ToolSelectionGuard;

    // The screen cursor of the window's image; the window keeps the number.
    int WindowCursor() const { return m_windowCursor; }
    void SetWindowCursor(int cursor) { m_windowCursor = cursor; }

    // Published.
    void SetToolToSelect(TTool *tool);
    QString TextProp() const { return const_cast<TExtendedFormTool *>(this)->GetText(); }
    void SetTextProp(const QString &text) { SetText(text); }
    QString Text1Prop() const { return const_cast<TExtendedFormTool *>(this)->GetText1(); }
    void SetText1Prop(const QString &text) { SetText1(text); }
    void SetNewGroupName(const QString &name);
    bool AutoDock();
    void SetAutoDock(bool on);

    // Virtual operations.
    virtual QMenuBar *GetMainMenu();
    virtual QString GetText() { return QString(); }
    virtual void SetText(const QString &) {}
    virtual QString GetText1() { return QString(); }
    virtual void SetText1(const QString &) {}
    virtual void RemoveTaskTools();
    virtual void RemoveTasks();
    virtual void AddTasks(TTechnology *task);
    virtual void AddTaskTools(TTechnology *task);
    virtual void on_tm_ExternalTaskSelected(TPluvoMessage *&message, bool &handled);
    virtual void on_tm_TaskSelected(TPluvoMessage *&message, bool &handled);
    virtual void on_tm_ToolSelected(TPluvoMessage *&message, bool &handled);
    virtual void on_tm_ShowText(TPluvoMessage *&message, bool &handled);
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}

    void HandleMessage(TPluvoMessage *&message, bool &handled) override;
    void CreateDynamicPart() override;
    TTool *GetActiveTool() override;
    void SetActiveTool(TTool *tool) override;
    TTool *AddTool(TTool *tool) override;
    void CreateForm() override;

private:
    // Selection of a tool that is not a task.
    void selectTool(TTool *tool, TExtendedToolGroup *group, TToolAction *action);
    // Ends the active tool without a successor: it is deactivated (with a
    // flash partner underneath it), its button released, no active group.
    void dropActiveTool();
    void fillTaskMenu(TExtendedToolGroup *group, QMenu *menu, TTechnology *task);
    void clearTaskMenu(TExtendedToolGroup *group, QMenu *menu);
    void refreshMenuBar();

    WeakRef<TMenuGroup> m_menu;
    WeakRef<TExtendedToolGroup> m_tasks;
    WeakRef<TExtendedToolGroup> m_taskTools;
    WeakRef<TTechnology> m_monitors;
    WeakRef<TTechnology> m_frameSelectors;
    WeakRef<TExtendedToolGroup> m_activeGroup;
    int m_windowCursor = 0;
};

// The group's first owner that is a tool group, looking through tool lists.
TExtendedToolGroup *OwningToolGroup(const TTool *tool);

} // namespace pluvo
