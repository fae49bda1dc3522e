#pragma once

// The task form: a small floating tool window with one button per tool of
// its tool model. Choosing a button makes that tool the form's active tool
// and tells the form's owners which task was chosen (tm_ExternalTaskSelected),
// so a map window can rebuild its task menus around it.

#include "app/shell/controls/t_ToolActions.h"
#include "platform/core/elements/ChildField.h"
#include "platform/forms/t_FormTool.h"
#include "platform/forms/ui/t_ControlTool.h"

class QToolBar;

namespace pluvo {

class TTask_Form : public vorem::shell::TQtForm {
    PLUVO_CLASS(TTask_Form, vorem::shell::TQtForm)
public:
    TTask_Form();
    QToolBar *ToolBar() const { return m_toolBar; }

private:
    QToolBar *m_toolBar = nullptr;
};

class TTaskForm : public TFormTool {
    PLUVO_CLASS(TTaskForm, TFormTool)
public:
    // No task until one is chosen.
    TTaskForm() { m_activeToolIndex = -1; }
    void CreateForm() override;
    void CreateSelfByModel() override;
    TTool *CreateToolByModel(TToolModel *model) override;
    QToolBar *ToolBar() const;

    TToolAction *NewToolAction();
    TScriptAction *NewScriptAction();
    void NewImage(const QString &fileName);
    int ImageCount() const { return int(m_images.size()); }
    TPluvoAction *ActualAction() const { return m_actual.get(); }
    // What choosing an action does.
    void ActionExecute(TPluvoAction &action);
    TOwnerEntity *ActionList() { return m_actions.getOrCreate(*this, QStringLiteral("ActionList")); }

    bool Flat() const { return m_flat; }
    void SetFlat(bool on) { m_flat = on; }
    int ButtonHeight() const { return m_buttonHeight; }
    void SetButtonHeight(int h);
    int ButtonWidth() const { return m_buttonWidth; }
    void SetButtonWidth(int w);
    int ImageHeight() const { return m_imageHeight; }
    void SetImageHeight(int h) { m_imageHeight = h; }
    int ImageWidth() const { return m_imageWidth; }
    void SetImageWidth(int w) { m_imageWidth = w; }
    bool ShowCaptions() const { return m_showCaptions; }
    void SetShowCaptions(bool on);
    void SetNewImage(const QString &fileName) { NewImage(fileName); }
    void SetNewToolAction(const QString &) { NewToolAction(); }
    void SetNewScriptAction(const QString &) { NewScriptAction(); }
    void SetFindActionName(const QString &name);
    bool ActualVisible() const { return m_actual && m_actual->ActionVisible(); }
    void SetActualVisible(bool on);
    QString ActualScript() const;
    void SetActualScript(const QString &file);
    TTool *ActualTool() const;
    void SetActualTool(TTool *tool);
    int ActualImageIndex() const { return m_actual ? m_actual->ImageIndex() : -1; }
    void SetActualImageIndex(int index);
    QString ActualCaption() const { return m_actual ? m_actual->Caption() : QString(); }
    void SetActualCaption(const QString &caption);
    QString ActualHint() const { return m_actual ? m_actual->Hint() : QString(); }
    void SetActualHint(const QString &hint);

private:
    void addAction(TPluvoAction *action, bool checkable);
    void applyIcon(TPluvoAction &action);

    ChildField<TOwnerEntity> m_actions;
    WeakRef<TPluvoAction> m_actual;
    std::vector<QIcon> m_images;
    bool m_flat = true;
    int m_buttonHeight = 22;
    int m_buttonWidth = 23;
    int m_imageHeight = 16;
    int m_imageWidth = 16;
    bool m_showCaptions = false;
};

} // namespace pluvo

namespace pluvo {
// Registers the task form, the shortcut scripts, the task models and the
// group.
void RegisterShellTaskClasses();
} // namespace pluvo
