/*
 * Builds a floating window with a tool bar and fills it with one checkable button per tool made
 * from a tool model. Each button is backed by an action kept in the action list, and its callback
 * leads to ActionExecute, which swaps the active tool and posts the choice to the owners. One weak
 * reference, m_actual, serves both as the pressed action and as the target of the Actual...
 * properties. Creating an action or finding one by name moves it too. Pictures are kept in loading
 * order, and an action refers to them by index.
 */
#include "app/shell/tasks/t_TaskForm.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/tools/e_Models.h"
#include "platform/forms/t_InterfaceTool.h"

#include <QAction>
#include <QBitmap>
#include <QToolBar>
#include <QVBoxLayout>

namespace pluvo {

namespace {
// The mask colour of a picture that could not be read.
constexpr QRgb kTaskMissingPicture = 0x808080;
} // namespace

PLUVO_DEFINE_CLASS_NOPROPS(TTask_Form, vorem::shell::TQtForm, "t_TaskForm")

TTask_Form::TTask_Form()
    : vorem::shell::TQtForm(new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint))
{
    QWidget *window = Window();
    window->setObjectName(QStringLiteral("Task_Form"));
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout holds the window at its size hint, so the window follows the tool bar as buttons
    // are added.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_toolBar = new QToolBar(window);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    layout->addWidget(m_toolBar);
}

PLUVO_DEFINE_CLASS(TTaskForm, TFormTool, "t_TaskForm")

void TTaskForm::declareProperties(PropertyTable<TTaskForm> &t)
{
    t.add("Flat", &Self::Flat, &Self::SetFlat);
    t.add("ButtonHeight", &Self::ButtonHeight, &Self::SetButtonHeight);
    t.add("ButtonWidth", &Self::ButtonWidth, &Self::SetButtonWidth);
    t.add("ImageHeight", &Self::ImageHeight, &Self::SetImageHeight);
    t.add("ImageWidth", &Self::ImageWidth, &Self::SetImageWidth);
    t.add("ShowCaptions", &Self::ShowCaptions, &Self::SetShowCaptions);
    // Assigning these acts at once: NewImage appends a picture, while the two New...Action names
    // ignore their text and append an action. The new action becomes the actual one, so a
    // following ActualCaption or ActualHint applies to it.
    t.writeOnly("NewImage", &Self::SetNewImage);
    t.writeOnly("NewScriptAction", &Self::SetNewScriptAction);
    t.writeOnly("NewToolAction", &Self::SetNewToolAction);
    t.writeOnly("FindActionName", &Self::SetFindActionName);
    t.add("ActualVisible", &Self::ActualVisible, &Self::SetActualVisible).stored(false);
    t.add("ActualScript", &Self::ActualScript, &Self::SetActualScript).stored(false);
    t.add("ActualTool", &Self::ActualTool, &Self::SetActualTool).stored(false);
    t.add("ActualImageIndex", &Self::ActualImageIndex, &Self::SetActualImageIndex).stored(false);
    t.add("ActualCaption", &Self::ActualCaption, &Self::SetActualCaption).stored(false);
    t.add("ActualHint", &Self::ActualHint, &Self::SetActualHint).stored(false);
}

void TTaskForm::CreateForm()
{
    // Its events stay unbound: the buttons are all the form does.
    if (vorem::shell::DesktopWidgetsAvailable())
        SetForm(new TTask_Form);
    else
        TFormTool::CreateForm();
}

// Null while there is no form or when CreateForm fell back to the base class's form, so callers
// test the result.
QToolBar *TTaskForm::ToolBar() const
{
    auto *form = dynamic_cast<TTask_Form *>(Form());
    return form ? form->ToolBar() : nullptr;
}

void TTaskForm::CreateSelfByModel()
{
    TToolModel *model = SelfModel();
    if (!model)
        return;
    TFormTool::CreateSelfByModel();
    if (!model->NoImages()) {
        TStringListElement *images = model->Images();
        for (int i = 0; i < images->GetCount(); ++i)
            NewImage(images->GetString(i));
    }
    // addAction leaves the last added action as the actual one. Without this reset, the first
    // click on that button would look like a click on a pressed button in ActionExecute, and its
    // tool would not be activated.
    m_actual = nullptr;
}

TTool *TTaskForm::CreateToolByModel(TToolModel *model)
{
    TTool *tool = TFormTool::CreateToolByModel(model);
    if (!tool)
        return nullptr;
    TToolAction *action = NewToolAction();
    action->SetTool(tool);
    // A tool named "Measure" gets the action "Action_Measure", the name FindActionName has to be
    // given.
    action->SetName(QStringLiteral("Action_") + tool->GetName());
    action->SetCaption(model->Alias());
    action->SetHint(model->Comment());
    action->SetImageIndex(model->ImageIndex());
    return tool;
}

void TTaskForm::addAction(TPluvoAction *action, bool checkable)
{
    ActionList()->AddElement(action);
    action->Action()->setCheckable(checkable);
    // The callback holds the form's handle reference, not a pointer, and looks the form up on each
    // call, so it does nothing if the lookup yields no task form.
    const qint32 formRef = ElementHandles::refOf(this);
    action->OnImageIndexChanged = [formRef](TPluvoAction &changed) {
        if (auto *form = dynamic_cast<TTaskForm *>(ElementHandles::elementOf(formRef)))
            form->applyIcon(changed);
    };
    // Called ahead of ToolBar(), which only looks at the form already there. Without a tool bar
    // the action still joins the list and becomes actual.
    GetForm();
    if (QToolBar *bar = ToolBar())
        bar->addAction(action->Action());
    m_actual = action;
}

TToolAction *TTaskForm::NewToolAction()
{
    auto *action = new TToolAction;
    const qint32 formRef = ElementHandles::refOf(this);
    action->OnExecute = [formRef](TPluvoAction &executed) {
        if (auto *form = dynamic_cast<TTaskForm *>(ElementHandles::elementOf(formRef)))
            form->ActionExecute(executed);
    };
    addAction(action, true);
    return action;
}

TScriptAction *TTaskForm::NewScriptAction()
{
    auto *action = new TScriptAction;
    addAction(action, false);
    return action;
}

void TTaskForm::NewImage(const QString &fileName)
{
    QImage image(DiskPath(ExpandProgramPath(fileName)));
    QRgb mask = kTaskMissingPicture;
    if (image.isNull()) {
        // Still an image, so later indices stay in place.
        image = QImage(m_imageWidth, m_imageHeight, QImage::Format_ARGB32);
        image.fill(mask);
    } else {
        // The top left pixel names the background colour, which the mask below makes transparent.
        mask = image.pixel(0, 0);
    }
    QPixmap picture = QPixmap::fromImage(image);
    picture.setMask(picture.createMaskFromColor(QColor::fromRgb(mask)));
    m_images.push_back(QIcon(picture));
    // An action may get its index before the picture exists. Index 2 finds nothing while two
    // pictures are loaded and gets its icon here when the third arrives.
    for (TElement *child : ActionList()->Children())
        if (auto *action = dynamic_cast<TPluvoAction *>(child))
            applyIcon(*action);
}

void TTaskForm::applyIcon(TPluvoAction &action)
{
    const int index = action.ImageIndex();
    // An index outside the list, such as -1, leaves the icon as it was.
    if (index >= 0 && index < int(m_images.size()))
        action.Action()->setIcon(m_images[size_t(index)]);
}

void TTaskForm::ActionExecute(TPluvoAction &action)
{
    TPluvoAction *current = m_actual.get();
    if (current == &action) {
        // The pressed button stays pressed.
        action.SetChecked(true);
        return;
    }
    if (current)
        current->SetChecked(false);
    // The old tool is taken down completely before the new one is built, so the two are not active
    // together.
    if (TTool *active = GetActiveTool()) {
        if (active->DynamicTool())
            active->DestroyDynamicPart();
        if (auto *interface = dynamic_cast<TInterfaceTool *>(active))
            interface->On_DeActivate();
        SetActiveTool(nullptr);
    }
    auto *toolAction = dynamic_cast<TToolAction *>(&action);
    // A tool action without a tool, or another kind of action, still becomes the actual one. The
    // form then has no active tool, and the message carries null.
    TTool *tool = toolAction ? toolAction->Tool() : nullptr;
    if (tool) {
        if (tool->DynamicTool())
            tool->CreateDynamicPart();
        SetActiveTool(tool);
        if (auto *interface = dynamic_cast<TInterfaceTool *>(tool))
            interface->On_Activate();
    }
    m_actual = &action;
    action.SetChecked(true);
    // Posted last, when the active tool and the actual action already agree with the message.
    PostMsgToOwners(tm_ExternalTaskSelected, tool, false);
}

void TTaskForm::SetButtonHeight(int h)
{
    m_buttonHeight = h;
    if (QToolBar *bar = ToolBar())
        bar->setIconSize(QSize(m_buttonWidth, h));
}

void TTaskForm::SetButtonWidth(int w)
{
    m_buttonWidth = w;
    if (QToolBar *bar = ToolBar())
        bar->setIconSize(QSize(w, m_buttonHeight));
}

void TTaskForm::SetShowCaptions(bool on)
{
    m_showCaptions = on;
    if (QToolBar *bar = ToolBar())
        bar->setToolButtonStyle(on ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
}

void TTaskForm::SetFindActionName(const QString &name)
{
    // An unknown name leaves no actual action, after which the setters below do nothing.
    m_actual = dynamic_cast<TPluvoAction *>(ActionList()->FindElementName(name));
}

void TTaskForm::SetActualVisible(bool on)
{
    if (TPluvoAction *action = m_actual.get())
        action->SetActionVisible(on);
}

QString TTaskForm::ActualScript() const
{
    // Empty for a tool action too, since only script actions carry a script.
    auto *action = dynamic_cast<TScriptAction *>(m_actual.get());
    return action ? action->Script() : QString();
}

void TTaskForm::SetActualScript(const QString &file)
{
    if (auto *action = dynamic_cast<TScriptAction *>(m_actual.get()))
        action->SetScript(file);
}

TTool *TTaskForm::ActualTool() const
{
    auto *action = dynamic_cast<TToolAction *>(m_actual.get());
    return action ? action->Tool() : nullptr;
}

void TTaskForm::SetActualTool(TTool *tool)
{
    // Only the action's link is changed; the form's active tool is not switched here.
    if (auto *action = dynamic_cast<TToolAction *>(m_actual.get()))
        action->SetTool(tool);
}

void TTaskForm::SetActualImageIndex(int index)
{
    if (TPluvoAction *action = m_actual.get())
        action->SetImageIndex(index);
}

void TTaskForm::SetActualCaption(const QString &caption)
{
    if (TPluvoAction *action = m_actual.get())
        action->SetCaption(caption);
}

void TTaskForm::SetActualHint(const QString &hint)
{
    if (TPluvoAction *action = m_actual.get())
        action->SetHint(hint);
}

} // namespace pluvo

#include "app/shell/tasks/t_ShortCutScripts.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void RegisterShellTaskClasses()
{
    RegisterElementClasses<TTaskForm, TPluvoShortCutScript, TPluvoShortCutScripts, TTaskModel, TTaskModelEntity,
                           TGroup>();
    // CreateForm makes this class directly with new, so it is declared as left out of the
    // registration.
    LeaveUnregistered<TTask_Form>();
}

} // namespace pluvo
