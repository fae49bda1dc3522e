/*
 * Builds a window of tool bars from tool models and decides which tool holds the window's input.
 * The window tool creates the form and hands it to every group added to it; a group then makes its
 * bar and gives ordinary tools an action with a button there. A triggered tool action posts
 * tm_ToolSelected to the owners, and the window tool answers by running the tool, switching the
 * active one or starting a task. The active tool is kept in two steps, the window's group and that
 * group's tool, and both are checked against the tool lists when read. Tools may let messages run
 * or free elements, so the selection code holds them by weak reference and fetches them again
 * after such calls. The form has to exist before groups are added, since a group without it gets
 * no bar.
 */
#include "app/shell/controls/t_ExtendedTools.h"

#include "app/shell/MenuBar.h"
#include "app/shell/controls/ExtendedForm.h"
#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/tools/e_Models.h"
#include "platform/forms/t_InterfaceTool.h"
#include "platform/port/ui/Host.h"

#include <QAction>
#include <QBitmap>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TExtendedPLUVO_Form, vorem::shell::TQtForm, "t_ExtendedTools")
PLUVO_DEFINE_CLASS(TExtendedToolGroup, TControlTool, "t_ExtendedTools")
PLUVO_DEFINE_CLASS_NOPROPS(TMenuGroup, TExtendedToolGroup, "t_ExtendedTools")
PLUVO_DEFINE_CLASS(TExtendedFormTool, TFormTool, "t_ExtendedTools")

namespace {

// Alignment values of controls, as the control tools number them.
enum : int { alignNone = 0, alignTop = 1, alignBottom = 2, alignLeft = 3, alignRight = 4 };

// The colour a picture that could not be loaded is keyed on (mid grey).
constexpr QRgb kMissingPictureColor = 0xFF808080;

// Null is accepted, so callers can pass on what FindActionByTool or a weak reference answers
// without testing it; a tool need not have an action.
void markAction(TPluvoAction *action, bool on)
{
    if (action)
        action->SetChecked(on);
}

// Marks and unmarks: the button of an action a person pressed shows
// released again.
void releaseAction(TPluvoAction *action)
{
    markAction(action, true);
    markAction(action, false);
}

} // namespace

// Null for a null tool and for one with no tool group among its owners; the selection code reports
// the latter as not being a component of the window.
TExtendedToolGroup *OwningToolGroup(const TTool *tool)
{
    if (!tool)
        return nullptr;
    return dynamic_cast<TExtendedToolGroup *>(tool->FindOwnerClass(TExtendedToolGroup::staticClass()));
}

// ------------------------------------------------------ TExtendedPLUVO_Form

TExtendedPLUVO_Form::TExtendedPLUVO_Form() : TQtForm(new vorem::shell::ExtendedWindow) {}

// The static cast holds because the constructor hands the base an ExtendedWindow. Callers test the
// result for null before using it.
vorem::shell::ExtendedWindow *TExtendedPLUVO_Form::ExtendedWindow() const
{
    return static_cast<vorem::shell::ExtendedWindow *>(Window());
}

QWidget *TExtendedPLUVO_Form::ClientArea() const
{
    vorem::shell::ExtendedWindow *window = ExtendedWindow();
    return window ? window->centralWidget() : nullptr;
}

// Groups are left out because their bar gets its place from InsertToolBar, in SetexForm and
// SetAlign, and must not be placed on the client area as well.
void TExtendedPLUVO_Form::PlaceTool(TTool *tool)
{
    if (dynamic_cast<TExtendedToolGroup *>(tool))
        return;
    TQtForm::PlaceTool(tool);
}

// ------------------------------------------------------- TExtendedToolGroup

void TExtendedToolGroup::declareProperties(PropertyTable<TExtendedToolGroup> &t)
{
    t.add("Flat", &Self::Flat, &Self::SetFlat);
    t.add("ShowCaptions", &Self::ShowCaptions, &Self::SetShowCaptions);
    t.add("Wrapable", &Self::Wrapable, &Self::SetWrapable);
    t.add("ButtonHeight", &Self::ButtonHeight, &Self::SetButtonHeight);
    t.add("ButtonWidth", &Self::ButtonWidth, &Self::SetButtonWidth);
    t.add("ImageHeight", &Self::ImageHeight, &Self::SetImageHeight);
    t.add("ImageWidth", &Self::ImageWidth, &Self::SetImageWidth);
    t.add("AutoDock", &Self::AutoDock, &Self::SetAutoDock);
    t.writeOnly("NewImage", &Self::SetNewImage);
    t.writeOnly("NewToolAction", &Self::SetNewToolAction);
    t.writeOnly("NewScriptAction", &Self::SetNewScriptAction);
    t.writeOnly("NewSeparator", &Self::SetNewSeparator);
    t.writeOnly("FindActionName", &Self::SetFindActionName);
    // These work on the current action, which is the one added last or the one FindActionName
    // found, so a script picks an action first and then sets them. They are not stored: they
    // mirror one action, and ActualCaption even reads a different value than it writes.
    t.add("ActualCaption", &Self::ActualCaption, &Self::SetActualCaption).stored(false);
    t.add("ActualHint", &Self::ActualHint, &Self::SetActualHint).stored(false);
    t.add("ActualImageIndex", &Self::ActualImageIndex, &Self::SetActualImageIndex).stored(false);
    t.add("ActualVisible", &Self::ActualVisible, &Self::SetActualVisible).stored(false);
    t.add("ActualShortCut", &Self::ActualShortCut, &Self::SetActualShortCut).stored(false);
    t.add("ActualScript", &Self::ActualScript, &Self::SetActualScript).stored(false);
    t.add("ActualTool", &Self::ActualTool, &Self::SetActualTool).stored(false);
    t.add("Empty", &Self::Empty, &Self::SetEmpty).stored(false);
}

TExtendedToolGroup::TExtendedToolGroup()
{
    // No current tool until one is selected.
    m_activeToolIndex = -1;
}

TExtendedToolGroup::~TExtendedToolGroup() = default;

// Null until SetexForm has given the group a control. For a menu group it is the window's MenuBar,
// which is a tool bar too, so the button code works there unchanged.
QToolBar *TExtendedToolGroup::ToolBar() const
{
    return qobject_cast<QToolBar *>(ControlIfAny());
}

// The remembered tool counts only while it is still in this group's tool list; one that was freed
// or moved elsewhere reads as no active tool.
TTool *TExtendedToolGroup::GetActiveTool()
{
    TTool *current = m_current.get();
    if (!current || !ToolsIfAny() || ToolsIfAny()->IndexOf(current) < 0)
        return nullptr;
    return current;
}

// The base call comes first, because the index tested after it tells whether the tool was
// accepted. With a negative index nothing is remembered, even if a tool was passed.
void TExtendedToolGroup::SetActiveTool(TTool *tool)
{
    TControlTool::SetActiveTool(tool);
    m_current = m_activeToolIndex >= 0 ? tool : nullptr;
}

// Makes the action list and the bar, so the group's name has to be set before: with the stored
// name "Map" they are called "al_Map" and "tb_Map". Without a window the form is noted, but no bar
// is made.
void TExtendedToolGroup::SetexForm(TExtendedPLUVO_Form *form)
{
    m_exForm = form;
    if (!form || !form->ExtendedWindow())
        return;
    const QString name = StoredName();
    m_actionList.getOrCreate(*this)->SetName(QStringLiteral("al_") + name);
    auto *bar = new QToolBar(form->ExtendedWindow());
    bar->setObjectName(QStringLiteral("tb_") + name);
    bar->setIconSize(QSize(m_imageWidth, m_imageHeight));
    bar->setContentsMargins(2, 0, 0, 0);
    bar->setCursor(Qt::SizeAllCursor);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // InsertToolBar also makes the bar movable or fixed by the window's AutoDock setting for the
    // top area, so a group added later follows a setting made earlier.
    form->ExtendedWindow()->InsertToolBar(bar, Qt::TopToolBarArea);
    // A tool picked from the bar's "»" overflow closes the overflow: Qt
    // folds it only when the mouse leaves it, which the map's drag or a
    // dialog opened by the tool never lets happen, so it stayed over the
    // map.
    QObject::connect(bar, &QToolBar::actionTriggered, bar, [bar] {
        // The zero timer lets the handlers of the running signal finish before the overflow is
        // folded. With the bar as context object the call is dropped if the bar is deleted first.
        QTimer::singleShot(0, bar, [bar] {
            // This is the object name Qt gives the overflow button inside a tool bar. The button
            // is checked while the overflow is open, so a click folds it; when it is closed
            // nothing happens.
            auto *overflow = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
            if (overflow && overflow->isChecked())
                overflow->click();
        });
    });
    SetControl(bar);
    // Set directly because the bar has just been docked at the top; a following SetAlign(1) then
    // finds nothing to do.
    m_align = alignTop;
}

int TExtendedToolGroup::ActionCount() const
{
    return m_actionList ? m_actionList->GetCount() : 0;
}

// Null for an index out of range and for a list element that is not an action, which is why the
// loops over ActionCount test each result.
TPluvoAction *TExtendedToolGroup::ActionAt(int index) const
{
    if (!m_actionList || index < 0 || index >= m_actionList->GetCount())
        return nullptr;
    return dynamic_cast<TPluvoAction *>(m_actionList->Children()[size_t(index)]);
}

// Puts an action into the group's list, made here if there is none yet, and onto the bar if there
// is one. The action becomes the current one, so the Actual properties apply to it straight away.
void TExtendedToolGroup::addAction(TPluvoAction *action)
{
    m_actionList.getOrCreate(*this, QStringLiteral("al_") + StoredName())->AddElement(action);
    QAction *qa = action->Action();
    // Checkable, so that the button can stay pressed while its tool is active. Qt therefore
    // toggles the mark on each press, and the selection code has to set it right afterwards.
    qa->setCheckable(true);
    // The callbacks keep reference numbers instead of pointers: if the group or the action is gone
    // when they run, the lookup gives null and they do nothing.
    const qint32 groupRef = ElementHandles::refOf(this);
    action->OnImageIndexChanged = [groupRef](TPluvoAction &) {
        if (auto *group = dynamic_cast<TExtendedToolGroup *>(ElementHandles::elementOf(groupRef)))
            group->refreshIcons();
    };
    if (QToolBar *bar = ToolBar()) {
        bar->addAction(qa);
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(qa))) {
            button->setCursor(Qt::PointingHandCursor);
            applyButtonLook(button);
            button->setContextMenuPolicy(Qt::CustomContextMenu);
            const qint32 actionRef = ElementHandles::refOf(action);
            QObject::connect(
                button, &QWidget::customContextMenuRequested, [groupRef, actionRef](const QPoint &) {
                    auto *group = dynamic_cast<TExtendedToolGroup *>(ElementHandles::elementOf(groupRef));
                    auto *act = dynamic_cast<TPluvoAction *>(ElementHandles::elementOf(actionRef));
                    if (group && act)
                        group->actionPopup(*act);
                });
        }
    }
    m_actualAction = action;
}

// The action does not run its tool itself. It goes through ActionExecute, which posts a message,
// so that the window can first ask the guard and the active tool.
TToolAction *TExtendedToolGroup::NewToolAction()
{
    auto *action = new TToolAction;
    const qint32 groupRef = ElementHandles::refOf(this);
    action->OnExecute = [groupRef](TPluvoAction &executed) {
        if (auto *group = dynamic_cast<TExtendedToolGroup *>(ElementHandles::elementOf(groupRef)))
            group->ActionExecute(executed);
    };
    addAction(action);
    return action;
}

TScriptAction *TExtendedToolGroup::NewScriptAction()
{
    auto *action = new TScriptAction;
    addAction(action);
    return action;
}

// The text "|" gives a separator line, any other text a blank 10 pixels wide. Without a bar
// nothing is added.
void TExtendedToolGroup::NewSeparator(const QString &text)
{
    QToolBar *bar = ToolBar();
    if (!bar)
        return;
    if (text == QLatin1String("|")) {
        bar->addSeparator();
        return;
    }
    auto *blank = new QWidget(bar);
    blank->setFixedWidth(10);
    // addWidget wraps the blank in an action whose parent is the bar; EmptyGroup recognises it by
    // that parent and deletes it.
    bar->addWidget(blank);
}

// Appends a picture, whose position in m_images is the index that actions refer to. If the second
// of three files cannot be loaded, the third still gets index 2.
void TExtendedToolGroup::NewImage(const QString &fileName)
{
    const QSize size(m_imageWidth, m_imageHeight);
    QImage image(ExpandProgramPath(fileName));
    QRgb transparent = kMissingPictureColor;
    if (image.isNull()) {
        // A picture that cannot be loaded still takes its place, so that
        // the indices of the later ones stay right.
        image = QImage(size, QImage::Format_ARGB32);
        image.fill(transparent);
    } else {
        // The top left pixel names the transparent colour, read before scaling so that it comes
        // from the picture as loaded.
        transparent = image.pixel(0, 0);
        // Fast transformation copies pixels without blending, so the background keeps exactly the
        // key colour. Smooth scaling would mix it into its neighbours, and the mask would miss
        // those pixels.
        if (image.size() != size)
            image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(transparent, Qt::MaskInColor)));
    m_images.append(pixmap);
    // Actions made before this picture may already carry its index; they get their icon now.
    refreshIcons();
}

// Runs after each new picture and when an action's image index changes, so pictures and actions
// may arrive in either order. An index outside the list, such as -1, clears the icon.
void TExtendedToolGroup::refreshIcons()
{
    for (int i = 0; i < ActionCount(); ++i)
        if (TPluvoAction *action = ActionAt(i)) {
            const int index = action->ImageIndex();
            action->Action()->setIcon(index >= 0 && index < m_images.size() ? QIcon(m_images[index])
                                                                            : QIcon());
        }
}

// Only tool actions are compared, and the first match counts. Null is a normal answer, for
// instance for a control tool, which joins the group without an action.
TToolAction *TExtendedToolGroup::FindActionByTool(const TTool *tool) const
{
    for (int i = 0; i < ActionCount(); ++i)
        if (auto *action = dynamic_cast<TToolAction *>(ActionAt(i)))
            if (action->Tool() == tool)
                return action;
    return nullptr;
}

// An action that is not a tool action, or has no tool, posts null, which the window takes as the
// request to drop its active tool.
void TExtendedToolGroup::ActionExecute(TPluvoAction &action)
{
    auto *toolAction = dynamic_cast<TToolAction *>(&action);
    PostMsgToOwners(tm_ToolSelected, toolAction ? toolAction->Tool() : nullptr, false);
}

void TExtendedToolGroup::actionPopup(TPluvoAction &action)
{
    port::showMessage(QStringLiteral("Hint: ") + action.Hint());
}

// Adds the tools of a technology together with the pictures of its model. Nothing happens unless
// it has both tools and a model.
void TExtendedToolGroup::AddToolsByModel(TTechnology *technology)
{
    if (!technology || technology->NoTools() || !technology->SelfModel())
        return;
    // The pictures are appended to those already there, so the image indices of the tools' models
    // match only in a group without earlier pictures; EmptyGroup restores that state.
    loadModelImages(technology->SelfModel());
    // The loop runs over a copy of the child list, so it is not disturbed if adding a tool to this
    // group changes the list it came from.
    for (TElement *e : std::vector<TElement *>(technology->GetTools()->Children()))
        if (auto *tool = dynamic_cast<TTool *>(e))
            AddToolByModel(tool);
}

void TExtendedToolGroup::loadModelImages(TToolModel *model)
{
    if (!model || model->NoImages())
        return;
    TStringListElement *images = model->Images();
    for (int i = 0; i < images->GetCount(); ++i)
        NewImage(images->GetString(i));
}

// Turns the model's data into a button: the alias becomes the caption, the comment the hint. The
// hint is also what selectTool writes into the window's text when the tool is selected.
TToolAction *TExtendedToolGroup::newModelAction(TTool *tool, const TToolModel &model)
{
    TToolAction *action = NewToolAction();
    action->SetTool(tool);
    action->SetCaption(model.Alias());
    action->SetHint(model.Comment());
    // The action has joined the group by now, so its image callback is already in place when the
    // index changes.
    action->SetImageIndex(model.ImageIndex());
    // The model's key, shown beside the item in the menus.
    action->SetShortCutText(model.ShortCut());
    return action;
}

// A tool without a model still joins the group, but gets no action and so no button.
void TExtendedToolGroup::AddToolByModel(TTool *tool)
{
    if (!tool)
        return;
    AddTool(tool);
    if (TToolModel *model = tool->SelfModel())
        newModelAction(tool, *model);
}

// Takes the group back to its unfilled state. The order matters: the current tool gives up its
// input while it still exists, the buttons leave the bar before their actions are freed, and the
// actions go before the tools they refer to.
void TExtendedToolGroup::EmptyGroup()
{
    // The tool that was current leaves the window's input: it is not left
    // active (a tool another container keeps survives the emptying).
    if (auto *current = dynamic_cast<TInterfaceTool *>(GetActiveTool()))
        if (current->Active())
            current->On_DeActivate();
    if (QToolBar *bar = ToolBar()) {
        const Qt::ToolButtonStyle style = bar->toolButtonStyle();
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // Taken before clear(), which removes the actions from the bar without deleting them;
        // without this list the separators and blanks could not be found any more.
        const QList<QAction *> items = bar->actions();
        bar->clear();
        // Separators and blanks belong to the tool bar; the actions' own
        // Qt actions go with their elements below.
        for (QAction *item : items)
            if (item->parent() == bar)
                delete item;
        bar->setToolButtonStyle(style);
    }
    // Forgotten before the list frees its elements, so that it does not refer to a freed action.
    m_actualAction = nullptr;
    if (m_actionList)
        m_actionList->FreeAll();
    m_images.clear();
    if (ToolsIfAny())
        GetTools()->FreeAll();
    SetActiveTool(nullptr);
}

// A width or height of 0 or less is not applied and leaves that size to the button.
void TExtendedToolGroup::applyButtonLook(QToolButton *button) const
{
    button->setAutoRaise(m_flat);
    if (m_buttonWidth > 0)
        button->setFixedWidth(m_buttonWidth);
    if (m_buttonHeight > 0)
        button->setFixedHeight(m_buttonHeight);
}

// Direct children only: buttons inside a control placed on the bar keep their own look.
void TExtendedToolGroup::applyButtonLook() const
{
    if (QToolBar *bar = ToolBar())
        for (QToolButton *button : bar->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
            applyButtonLook(button);
}

// Reads false without a bar, although the value set is kept and applied to the buttons added
// later. ButtonHeight and ButtonWidth behave alike and read 0.
bool TExtendedToolGroup::Flat() const
{
    return ToolBar() && m_flat;
}

void TExtendedToolGroup::SetFlat(bool on)
{
    m_flat = on;
    applyButtonLook();
}

// There is no field behind this: the bar's button style is the state itself. A value set before
// the bar exists is therefore lost, and EmptyGroup has to put the style back after changing it.
bool TExtendedToolGroup::ShowCaptions() const
{
    return ToolBar() && ToolBar()->toolButtonStyle() != Qt::ToolButtonIconOnly;
}

void TExtendedToolGroup::SetShowCaptions(bool on)
{
    if (QToolBar *bar = ToolBar())
        bar->setToolButtonStyle(on ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
}

int TExtendedToolGroup::ButtonHeight() const
{
    return ToolBar() ? m_buttonHeight : 0;
}

void TExtendedToolGroup::SetButtonHeight(int h)
{
    m_buttonHeight = h;
    applyButtonLook();
}

int TExtendedToolGroup::ButtonWidth() const
{
    return ToolBar() ? m_buttonWidth : 0;
}

void TExtendedToolGroup::SetButtonWidth(int w)
{
    m_buttonWidth = w;
    applyButtonLook();
}

// Changes the icon size of the bar at once, but pictures already loaded keep the size they were
// scaled to. The image size is best set before the first NewImage: a picture loaded at height 16
// stays 16 high after 24 is set.
void TExtendedToolGroup::SetImageHeight(int h)
{
    m_imageHeight = h;
    if (QToolBar *bar = ToolBar())
        bar->setIconSize(QSize(m_imageWidth, m_imageHeight));
}

void TExtendedToolGroup::SetImageWidth(int w)
{
    m_imageWidth = w;
    if (QToolBar *bar = ToolBar())
        bar->setIconSize(QSize(m_imageWidth, m_imageHeight));
}

bool TExtendedToolGroup::AutoDock() const
{
    return ToolBar() && ToolBar()->isMovable();
}

// Applies to this bar alone. It lasts until the window sets AutoDock for the bar's area or
// SetAlign docks the bar again, since both take the window's setting.
void TExtendedToolGroup::SetAutoDock(bool on)
{
    if (QToolBar *bar = ToolBar())
        bar->setMovable(on);
}

// Makes the first action with this stored name the current one, ignoring case. The old choice is
// cleared first, so an unknown name leaves no current action instead of the previous one.
void TExtendedToolGroup::SetFindActionName(const QString &name)
{
    m_actualAction = nullptr;
    for (int i = 0; i < ActionCount(); ++i)
        if (TPluvoAction *action = ActionAt(i))
            if (action->StoredName().compare(name, Qt::CaseInsensitive) == 0) {
                m_actualAction = action;
                return;
            }
}

QString TExtendedToolGroup::ActualCaption() const
{
    // Reading answers the component name (writing sets the caption).
    TPluvoAction *action = ActualAction();
    return action ? action->StoredName() : QString();
}

void TExtendedToolGroup::SetActualCaption(const QString &caption)
{
    actualWrite(&TPluvoAction::SetCaption, caption);
}

QString TExtendedToolGroup::ActualHint() const
{
    return actualRead(&TPluvoAction::Hint, QString());
}

void TExtendedToolGroup::SetActualHint(const QString &hint)
{
    actualWrite(&TPluvoAction::SetHint, hint);
}

int TExtendedToolGroup::ActualImageIndex() const
{
    return actualRead(&TPluvoAction::ImageIndex, -1);
}

void TExtendedToolGroup::SetActualImageIndex(int index)
{
    actualWrite(&TPluvoAction::SetImageIndex, index);
}

bool TExtendedToolGroup::ActualVisible() const
{
    return actualRead(&TPluvoAction::ActionVisible, false);
}

void TExtendedToolGroup::SetActualVisible(bool on)
{
    actualWrite(&TPluvoAction::SetActionVisible, on);
}

QString TExtendedToolGroup::ActualShortCut() const
{
    return actualRead(&TPluvoAction::ShortCutText, QString());
}

void TExtendedToolGroup::SetActualShortCut(const QString &text)
{
    actualWrite(&TPluvoAction::SetShortCutText, text);
}

QString TExtendedToolGroup::ActualScript() const
{
    return actualRead(&TScriptAction::Script, QString());
}

void TExtendedToolGroup::SetActualScript(const QString &file)
{
    actualWrite(&TScriptAction::SetScript, file);
}

TTool *TExtendedToolGroup::ActualTool() const
{
    return actualRead(&TToolAction::Tool, static_cast<TTool *>(nullptr));
}

void TExtendedToolGroup::SetActualTool(TTool *tool)
{
    actualWrite(&TToolAction::SetTool, tool);
}

// The group decides nothing itself; messages go on to its owners, where the window tool handles
// the selection.
void TExtendedToolGroup::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    OwnersHandleMessage(message, handled);
}

void TExtendedToolGroup::CreateSelfByModel()
{
    TControlTool::CreateSelfByModel();
    // Comes after the base part, because NewImage scales to the image size the group has at that
    // moment.
    loadModelImages(SelfModel());
}

// Besides tools, a group's model may hold spacers: the name "." gives a blank and "|" a line. Both
// answer null, as no tool is made for them.
TTool *TExtendedToolGroup::CreateToolByModel(TToolModel *model)
{
    if (!model)
        return nullptr;
    const QString name = model->GetName();
    if (name == QLatin1String(".") || name == QLatin1String("|")) {
        NewSeparator(name);
        return nullptr;
    }
    TTool *tool = TControlTool::CreateToolByModel(model);
    // A control tool gets no action; it is returned as the base made it.
    if (!tool || dynamic_cast<TControlTool *>(tool))
        return tool;
    if (auto *frame = dynamic_cast<vorem::shell::TPluvoFrame *>(tool)) {
        // A frame draws no button either; it takes over the device of the window tool that owns
        // this group, if there is one.
        if (auto *window = dynamic_cast<TDeviceTool *>(FindOwnerClass(TExtendedFormTool::staticClass())))
            frame->SetDevice(window->Device());
        return tool;
    }
    newModelAction(tool, *model);
    return tool;
}

int TExtendedToolGroup::GetLeft() const
{
    QToolBar *bar = ToolBar();
    return bar ? bar->x() : 0;
}

int TExtendedToolGroup::GetTop() const
{
    QToolBar *bar = ToolBar();
    return bar ? bar->y() : 0;
}

// Docks the bar at another side: 3 moves it to the left area and turns it vertical, while 0 leaves
// it in its area and makes it horizontal. Without a bar only the value is noted, and SetexForm
// later resets it to top, so the alignment has to be set after the form.
void TExtendedToolGroup::SetAlign(int align)
{
    if (align == m_align)
        return;
    QToolBar *bar = ToolBar();
    TExtendedPLUVO_Form *form = exForm();
    if (bar && form && form->ExtendedWindow()) {
        switch (align) {
        case alignTop:
            form->ExtendedWindow()->InsertToolBar(bar, Qt::TopToolBarArea);
            break;
        case alignBottom:
            form->ExtendedWindow()->InsertToolBar(bar, Qt::BottomToolBarArea);
            break;
        case alignLeft:
            form->ExtendedWindow()->InsertToolBar(bar, Qt::LeftToolBarArea);
            break;
        case alignRight:
            form->ExtendedWindow()->InsertToolBar(bar, Qt::RightToolBarArea);
            break;
        default:
            break;
        }
        bar->setOrientation(align == alignLeft || align == alignRight ? Qt::Vertical : Qt::Horizontal);
    }
    m_align = align;
}

// --------------------------------------------------------------- TMenuGroup

void TMenuGroup::SetexForm(TExtendedPLUVO_Form *form)
{
    // Takes over the window's own menu bar instead of making a new bar, so the buttons of this
    // group appear on it. The action list is made by addAction when the first action comes.
    m_exForm = form;
    if (!form || !form->ExtendedWindow())
        return;
    vorem::shell::MenuBar *bar = form->ExtendedWindow()->MenuButtons();
    SetControl(bar);
    // Goes through the window so that the "Menu" switch in its view menu agrees with what is
    // shown.
    form->ExtendedWindow()->SetMenuButtonsShown(true);
}

// -------------------------------------------------------- TExtendedFormTool

void TExtendedFormTool::declareProperties(PropertyTable<TExtendedFormTool> &t)
{
    t.writeOnly("ToolToSelect", &Self::SetToolToSelect);
    t.add("Text", &Self::TextProp, &Self::SetTextProp).stored(false);
    t.add("Text1", &Self::Text1Prop, &Self::SetText1Prop).stored(false);
    t.readOnly("Groups", &Self::Groups);
    t.writeOnly("NewGroupName", &Self::SetNewGroupName);
    t.readOnly("Menu", &Self::Menu);
    t.readOnly("Tasks", &Self::Tasks);
    t.readOnly("TaskTools", &Self::TaskTools);
    t.readOnly("Monitors", &Self::Monitors);
    t.readOnly("FrameSelectors", &Self::FrameSelectors);
    t.add("AutoDock", &Self::AutoDock, &Self::SetAutoDock).stored(false);
}

TExtendedFormTool::TExtendedFormTool()
{
    // No active group until a tool is selected.
    m_activeToolIndex = -1;
}

TExtendedFormTool::~TExtendedFormTool() = default;

void TExtendedFormTool::CreateForm()
{
    auto *form = new TExtendedPLUVO_Form;
    SetForm(form);
    form->SetIsPossibleToClose(false);
}

// Null when the form is absent or of another class. Window() and the menu methods built on it pass
// that null on, and their callers test for it.
TExtendedPLUVO_Form *TExtendedFormTool::ExtForm()
{
    return dynamic_cast<TExtendedPLUVO_Form *>(GetForm());
}

vorem::shell::ExtendedWindow *TExtendedFormTool::Window()
{
    TExtendedPLUVO_Form *form = ExtForm();
    return form ? form->ExtendedWindow() : nullptr;
}

// Answers the remembered group only while it is still one of the window's tools, as the group does
// for its own active tool.
TExtendedToolGroup *TExtendedFormTool::ActiveGroup() const
{
    TExtendedToolGroup *group = m_activeGroup.get();
    if (!group || !ToolsIfAny() || ToolsIfAny()->IndexOf(group) < 0)
        return nullptr;
    return group;
}

TTool *TExtendedFormTool::ActiveTask() const
{
    TExtendedToolGroup *tasks = Tasks();
    return tasks ? tasks->GetActiveTool() : nullptr;
}

TTool *TExtendedFormTool::ActiveFrameSelector() const
{
    TTechnology *selectors = FrameSelectors();
    return selectors ? selectors->GetActiveTool() : nullptr;
}

// The window's own active entry is a group; the tool holding the input is that group's active
// tool. If either is absent, no tool is active.
TTool *TExtendedFormTool::GetActiveTool()
{
    TExtendedToolGroup *group = ActiveGroup();
    return group ? group->GetActiveTool() : nullptr;
}

// Sets both steps, the group in the window and the tool in the group. A tool outside any group is
// reported to the protocol and the previous choice stays. Activating and deactivating tools is
// left to the caller.
void TExtendedFormTool::SetActiveTool(TTool *tool)
{
    if (!tool) {
        TFormTool::SetActiveTool(nullptr);
        m_activeGroup = nullptr;
        return;
    }
    TExtendedToolGroup *group = OwningToolGroup(tool);
    if (!group) {
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Tool ") + tool->GetName() +
                                          QStringLiteral(" is not component of ") + GetName());
        return;
    }
    TFormTool::SetActiveTool(group);
    m_activeGroup = group;
    group->SetActiveTool(tool);
}

// Gives a new group the form, which makes its bar, and notes tools with a special part. These are
// known by name regardless of case, so "Tasks" and "TASKS" are the same; a later tool of that name
// takes the place of the earlier one.
TTool *TExtendedFormTool::AddTool(TTool *tool)
{
    TTool *added = TFormTool::AddTool(tool);
    if (!added)
        return nullptr;
    const QString upper = added->GetName().toUpper();
    if (auto *group = dynamic_cast<TExtendedToolGroup *>(added)) {
        group->SetexForm(ExtForm());
        // The class is tested before the name, so a menu group is noted as the menu even if it is
        // called "Tasks".
        if (auto *menu = dynamic_cast<TMenuGroup *>(group))
            m_menu = menu;
        else if (upper == QLatin1String("TASKS"))
            m_tasks = group;
        else if (upper == QLatin1String("TASKTOOLS"))
            m_taskTools = group;
    }
    if (auto *technology = dynamic_cast<TTechnology *>(added)) {
        if (upper == QLatin1String("FRAMESELECTORS")) {
            m_frameSelectors = technology;
            // No frame selector is chosen at the start; selectTool picks one when a frame tool
            // names its frame.
            technology->SetActiveToolIndex(-1);
        } else if (upper == QLatin1String("MONITORS")) {
            m_monitors = technology;
        }
    }
    return added;
}

// Repainting is held off while bars and controls are created, so the window does not redraw after
// every single one.
void TExtendedFormTool::CreateDynamicPart()
{
    vorem::shell::ExtendedWindow *window = Window();
    if (window)
        window->setUpdatesEnabled(false);
    TFormTool::CreateDynamicPart();
    if (window)
        window->setUpdatesEnabled(true);
}

void TExtendedFormTool::SetNewGroupName(const QString &name)
{
    if (GetToolByName(name)) {
        PostTextMsg(tm_AddToProtocol,
                    QStringLiteral("Group named ") + name + QStringLiteral(" already exists !"));
        return;
    }
    auto *group = new TExtendedToolGroup;
    // The name has to be set before AddTool, which derives the group's part from it and lets
    // SetexForm put it into the object names.
    group->SetName(name);
    AddTool(group);
}

// Takes the same path as a pressed button, but works off the messages at once instead of waiting
// for the next turn of the loop. A null tool drops the active one.
void TExtendedFormTool::SetToolToSelect(TTool *tool)
{
    PostMsg(tm_ToolSelected, this, tool, false);
    ProcessPendingMessages();
}

// Reads the top area alone, which stands for both, because the setter gives top and bottom the
// same value. The left and right areas are not touched from here.
bool TExtendedFormTool::AutoDock()
{
    vorem::shell::ExtendedWindow *window = Window();
    return window && window->AutoDock(Qt::TopToolBarArea);
}

void TExtendedFormTool::SetAutoDock(bool on)
{
    if (vorem::shell::ExtendedWindow *window = Window()) {
        window->SetAutoDock(Qt::TopToolBarArea, on);
        window->SetAutoDock(Qt::BottomToolBarArea, on);
    }
}

QMenuBar *TExtendedFormTool::GetMainMenu()
{
    vorem::shell::ExtendedWindow *window = Window();
    return window ? window->MainMenu() : nullptr;
}

void TExtendedFormTool::refreshMenuBar()
{
    vorem::shell::ExtendedWindow *window = Window();
    if (!window)
        return;
    // The same menu is set again by way of null, so that the menu bar takes it up anew after the
    // task menus were filled, emptied or retitled.
    window->MenuButtons()->SetMenu(nullptr);
    window->MenuButtons()->SetMenu(GetMainMenu());
}

// Fills the bar and the menu from one technology. Both show the same Qt actions, so marking an
// action shows in both places; tools A, B, C on the bar are listed as C, B, A in the menu.
void TExtendedFormTool::fillTaskMenu(TExtendedToolGroup *group, QMenu *menu, TTechnology *task)
{
    if (!group)
        return;
    group->AddToolsByModel(task);
    if (!menu || !group->ActionList())
        return;
    // The menu lists the actions in the reverse order of the tool bar.
    for (int i = group->ActionCount() - 1; i >= 0; --i)
        if (TPluvoAction *action = group->ActionAt(i))
            menu->addAction(action->Action());
    menu->menuAction()->setVisible(true);
}

// The menu is emptied first, because its items are the Qt actions of the group's elements, and
// EmptyGroup frees those.
void TExtendedFormTool::clearTaskMenu(TExtendedToolGroup *group, QMenu *menu)
{
    if (menu) {
        menu->clear();
        menu->menuAction()->setVisible(false);
    }
    if (group)
        group->EmptyGroup();
}

void TExtendedFormTool::AddTasks(TTechnology *task)
{
    vorem::shell::ExtendedWindow *window = Window();
    fillTaskMenu(Tasks(), window ? window->Tasks() : nullptr, task);
}

void TExtendedFormTool::AddTaskTools(TTechnology *task)
{
    vorem::shell::ExtendedWindow *window = Window();
    fillTaskMenu(TaskTools(), window ? window->TaskTools() : nullptr, task);
    // The title is the caption of the selected task, read from the current action of the task
    // group. on_tm_ToolSelected therefore sets that action before it posts tm_TaskSelected.
    if (window && Tasks() && Tasks()->ActualAction())
        window->TaskTools()->setTitle(Tasks()->ActualAction()->Caption());
}

void TExtendedFormTool::RemoveTasks()
{
    vorem::shell::ExtendedWindow *window = Window();
    clearTaskMenu(Tasks(), window ? window->Tasks() : nullptr);
}

void TExtendedFormTool::RemoveTaskTools()
{
    vorem::shell::ExtendedWindow *window = Window();
    clearTaskMenu(TaskTools(), window ? window->TaskTools() : nullptr);
    if (window)
        window->TaskTools()->setTitle(QStringLiteral("-"));
}

// Offers a message in a fixed order: monitors and the active tool, then the base class, then this
// window's own cases. A handler may take the message over and leave null behind, so both the flag
// and the pointer are tested after each stage.
void TExtendedFormTool::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    handled = false;
    TTechnology *monitors = Monitors();
    RouteToMonitorsAndActiveTool(monitors ? monitors->GetTools() : nullptr, GetActiveTool(), message,
                                 handled);
    if (handled || !message)
        return;
    TFormTool::HandleMessage(message, handled);
    if (handled || !message)
        return;
    switch (message->Message()) {
    case tm_ToolSelected:
        on_tm_ToolSelected(message, handled);
        break;
    case tm_TaskSelected:
        on_tm_TaskSelected(message, handled);
        break;
    case tm_ExternalTaskSelected:
        on_tm_ExternalTaskSelected(message, handled);
        break;
    case tm_ShowText:
        on_tm_ShowText(message, handled);
        break;
    default:
        break;
    }
}

// Marked as handled only if it really is a text message; anything else under this number stays
// unhandled.
void TExtendedFormTool::on_tm_ShowText(TPluvoMessage *&message, bool &handled)
{
    if (auto *text = dynamic_cast<TPluvoTextMessage *>(message)) {
        SetText(text->Text());
        handled = true;
    }
}

// Leaves the window without an active tool. The group and the tool are fetched first, since they
// can no longer be reached through the window once SetActiveTool(nullptr) has run.
void TExtendedFormTool::dropActiveTool()
{
    TExtendedToolGroup *group = ActiveGroup();
    auto *active = dynamic_cast<TInterfaceTool *>(GetActiveTool());
    if (group)
        markAction(group->ActualAction(), false);
    if (active) {
        // A flash tool takes the tool it interrupted along: neither stays
        // active without the window's input.
        if (TInterfaceTool *partner = active->FlashTool()) {
            // The pairing is cut on both sides before either tool is deactivated, so neither finds
            // the other as its partner while it shuts down.
            partner->SetFlashTool(nullptr);
            active->SetFlashTool(nullptr);
            if (partner->Active())
                partner->On_DeActivate();
        }
        active->On_DeActivate();
    }
    // The group forgets its tool as well; otherwise the tool would count as active again as soon
    // as this group became the active one.
    if (group)
        group->SetActiveTool(nullptr);
    SetActiveTool(nullptr);
    m_windowCursor = 0;
}

// Sorts a selection into four cases: no tool drops the active one, a task is passed on as
// tm_TaskSelected, an ordinary tool runs once, and an interface tool goes to selectTool. Whenever
// the choice is refused, the pressed button is released and the mark of the active tool or task
// restored.
void TExtendedFormTool::on_tm_ToolSelected(TPluvoMessage *&message, bool &handled)
{
    handled = true;
    const WeakRef<TTool> selected(dynamic_cast<TTool *>(message ? message->Data() : nullptr));
    if (!selected.get()) {
        dropActiveTool();
        return;
    }
    TExtendedToolGroup *group = OwningToolGroup(selected.get());
    if (!group) {
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Tool: ") + selected.get()->GetName() +
                                          QStringLiteral(" is not component of ") + GetName());
        return;
    }
    const WeakRef<TToolAction> action(group->FindActionByTool(selected.get()));

    if (group == Tasks()) {
        markAction(group->ActualAction(), false);
        if (selected.get() == ActiveTask()) {
            // Pressing the button of the selected task has toggled its mark off, so it is set
            // again; the task itself is not restarted.
            markAction(group->ActualAction(), true);
            return;
        }
        // A change of task removes the current task's tools, so the active tool is asked first and
        // may refuse.
        auto *active = dynamic_cast<TInterfaceTool *>(GetActiveTool());
        if (active && !active->IsPossibleToDeactivate()) {
            releaseAction(action.get());
            markAction(group->ActualAction(), true);
            return;
        }
        // Set before the message goes out: its handler takes the menu title from this action and
        // marks it once the task is in place.
        group->SetActualAction(action.get());
        PostMsg(tm_TaskSelected, this, selected.get(), false);
        return;
    }

    if (ToolSelectionGuard) {
        // The guard may show a window and let messages run: the tool and
        // its group are fetched again afterwards.
        const bool allowed = ToolSelectionGuard(selected.get());
        group = OwningToolGroup(selected.get());
        if (!allowed || !group) {
            releaseAction(action.get());
            // The active tool's button is marked again, in case the press or the guard has changed
            // it.
            if (GetActiveTool())
                if (TExtendedToolGroup *activeGroup = ActiveGroup())
                    markAction(activeGroup->ActualAction(), true);
            return;
        }
    }
    auto *interfaceTool = dynamic_cast<TInterfaceTool *>(selected.get());
    if (!interfaceTool) {
        // An ordinary tool runs at once; the active tool stays active.
        markAction(action.get(), true);
        // The mark is on while the tool runs. DoIt may free elements, so the action is asked for
        // again afterwards, and null is accepted.
        selected.get()->DoIt();
        markAction(action.get(), false);
        if (GetActiveTool())
            if (TExtendedToolGroup *activeGroup = ActiveGroup())
                markAction(activeGroup->ActualAction(), true);
        return;
    }
    selectTool(interfaceTool, group, action.get());
}

// Makes an interface tool the active one, in this order: consent, flash pairing, marks and texts,
// deactivation of the old tool, activation of the new. The caller has already checked that the
// tool is a TInterfaceTool, which the cast below relies on.
void TExtendedFormTool::selectTool(TTool *tool, TExtendedToolGroup *group, TToolAction *action)
{
    auto *selected = static_cast<TInterfaceTool *>(tool);
    auto *active = dynamic_cast<TInterfaceTool *>(GetActiveTool());
    TExtendedToolGroup *activeGroup = ActiveGroup();
    if (active) {
        if (activeGroup)
            markAction(activeGroup->ActualAction(), false);
        // Choosing the active tool again just restores its mark, which the press has toggled; it
        // is neither deactivated nor activated anew.
        if (selected == active) {
            if (activeGroup)
                markAction(activeGroup->ActualAction(), true);
            return;
        }
    }

    // A flash tool interrupts another, which waits as its partner. Say M and N allow flash, and Z
    // and Y can be flash but do not allow it. With M active, choosing Z is Start. From Z, choosing
    // M is Return, choosing N is Switch, which ends M too, and choosing Y is Replace, where M goes
    // on waiting. Everything else is None, a plain change of tool.
    enum class Flash { None, Start, Return, Switch, Replace };
    Flash flash = Flash::None;
    TInterfaceTool *partner = active ? active->FlashTool() : nullptr;
    if (active) {
        if (active->AllowFlash() && selected->CanBeFlash())
            flash = Flash::Start;
        else if (active->CanBeFlash() && partner && selected->AllowFlash())
            flash = partner == selected ? Flash::Return : Flash::Switch;
        else if (active->CanBeFlash() && partner && selected->CanBeFlash())
            flash = Flash::Replace;
    }

    // Everything but a flash start needs the active tool's consent (in a
    // switch the interrupted tool's first).
    if (active && flash != Flash::Start) {
        // Switch is chosen only with a partner present, so it can be asked here without a null
        // test. If it refuses, the active tool is not asked at all.
        const bool agreed =
            (flash != Flash::Switch || partner->IsPossibleToDeactivate()) && active->IsPossibleToDeactivate();
        if (!agreed) {
            releaseAction(action);
            if (activeGroup)
                markAction(activeGroup->ActualAction(), true);
            return;
        }
    }

    // The tools' own operations below may let messages run: what they
    // touch is fetched again by reference afterwards.
    const WeakRef<TInterfaceTool> selectedRef(selected);
    const WeakRef<TInterfaceTool> activeRef(active);
    const WeakRef<TInterfaceTool> partnerRef(partner);
    const WeakRef<TExtendedToolGroup> groupRef(group);
    const WeakRef<TToolAction> actionRef(action);

    switch (flash) {
    case Flash::Start:
        // Both sides are paired before StartFlashTool, so the interrupted tool already knows its
        // partner. It is not deactivated, as it will be resumed later.
        active->SetFlashTool(selected);
        selected->SetFlashTool(active);
        active->StartFlashTool();
        break;
    case Flash::Replace:
        // The waiting tool is handed from the old flash tool to the new one, so a later return
        // still leads back to it.
        selected->SetFlashTool(partner);
        partner->SetFlashTool(selected);
        active->SetFlashTool(nullptr);
        break;
    case Flash::Return:
        active->SetFlashTool(nullptr);
        selected->SetFlashTool(nullptr);
        break;
    case Flash::Switch:
        // Both halves of the old pairing leave; neither keeps the other.
        active->SetFlashTool(nullptr);
        partner->SetFlashTool(nullptr);
        break;
    case Flash::None:
        break;
    }

    selected = selectedRef.get();
    group = groupRef.get();
    action = actionRef.get();
    if (!selected || !group)
        return;
    if (action) {
        markAction(action, true);
        // The ending tells that another tool is waiting: the hint "Zoom" is shown as "Zoom > F"
        // after Start or Replace, and plain otherwise.
        const bool flashHint = flash == Flash::Start || flash == Flash::Replace;
        SetText(action->Hint() + (flashHint ? QStringLiteral(" > F") : QString()));
        SetText1(QString());
    }
    group->SetActualAction(action);

    if (flash == Flash::Switch)
        if (TInterfaceTool *interrupted = partnerRef.get())
            interrupted->On_DeActivate();
    // On a start the old tool keeps waiting. In the other cases it ends here, and since this may
    // let messages run, the new tool is fetched again below.
    if (flash != Flash::Start)
        if (TInterfaceTool *previous = activeRef.get())
            previous->On_DeActivate();
    selected = selectedRef.get();
    if (!selected)
        return;

    m_windowCursor = 0;
    // Comes after the deactivations, so that the previous tool is still the window's active one
    // while it shuts down.
    SetActiveTool(selected);

    // A tool returned to was interrupted, not deactivated, so it is resumed and gets no new
    // device, input or activation.
    if (flash == Flash::Return) {
        selected->EndFlashTool();
        return;
    }
    selected->SetDevice(Device());
    selected->SetInput(Input());
    if (auto *frameTool = dynamic_cast<TFrameTool *>(selected)) {
        TTechnology *selectors = FrameSelectors();
        // A frame tool that names a frame switches the selector to it; with an empty name the
        // present selector stays. If none is active, the tool is given null.
        if (selectors && !frameTool->FrameName().isEmpty())
            selectors->SetActiveTool(selectors->GetToolByName(frameTool->FrameName()));
        frameTool->SetFrameSelector(dynamic_cast<TFrameSelector *>(ActiveFrameSelector()));
    }
    // Comes last, so that the tool finds its device, input and frame selector already set.
    selected->On_Activate();
}

// Replaces the tools of the old task with those of the new one; a null task just ends the old one.
// The list of tasks itself stays, unlike in on_tm_ExternalTaskSelected.
void TExtendedFormTool::on_tm_TaskSelected(TPluvoMessage *&message, bool &handled)
{
    handled = true;
    BeginUpdate();
    // Pairs BeginUpdate with EndUpdate on every way out, including the early returns below.
    struct EndUpdateOnReturn {
        TExtendedFormTool *window;
        ~EndUpdateOnReturn() { window->EndUpdate(); }
    } endUpdate{this};

    const WeakRef<TTool> task(dynamic_cast<TTool *>(message ? message->Data() : nullptr));
    RemoveTaskTools();
    if (task.get()) {
        // An idle task is selected without being run.
        if (!task.get()->Idle()) {
            try {
                task.get()->DoIt();
            } catch (...) {
                // A task that fails to run is still selected.
            }
        }
        // Running the task may have freed it, so it is tested again here and after the old task is
        // taken down.
        if (!task.get())
            return;
        if (TTool *previous = ActiveTask(); previous && previous != task.get()) {
            // The old task's dynamic part goes before the new one is created, so the two do not
            // exist side by side.
            if (previous->DynamicTool())
                previous->DestroyDynamicPart();
            if (TExtendedToolGroup *tasks = Tasks())
                tasks->SetActiveTool(nullptr);
        }
        if (!task.get())
            return;
        if (task.get()->DynamicTool())
            task.get()->CreateDynamicPart();
        // A task that is not a technology passes null here, which adds no tools.
        AddTaskTools(dynamic_cast<TTechnology *>(task.get()));
        if (TExtendedToolGroup *tasks = Tasks(); tasks && task.get()) {
            tasks->SetActiveTool(task.get());
            markAction(tasks->ActualAction(), true);
        }
        refreshMenuBar();
        return;
    }
    if (TTool *previous = ActiveTask()) {
        if (previous->DynamicTool())
            previous->DestroyDynamicPart();
        if (TExtendedToolGroup *tasks = Tasks()) {
            // With no task left, the button of the old one must not stay pressed.
            releaseAction(tasks->ActualAction());
            tasks->SetActiveTool(nullptr);
        }
    }
}

// Replaces the whole list of tasks with the tools of another technology. If the active tool
// refuses to give way, the message still counts as handled and nothing changes.
void TExtendedFormTool::on_tm_ExternalTaskSelected(TPluvoMessage *&message, bool &handled)
{
    handled = true;
    if (auto *active = dynamic_cast<TInterfaceTool *>(GetActiveTool()))
        if (!active->IsPossibleToDeactivate())
            return;
    BeginUpdate();
    struct EndUpdateOnReturn {
        TExtendedFormTool *window;
        ~EndUpdateOnReturn() { window->EndUpdate(); }
    } endUpdate{this};
    // The tools of the selected task go before the tasks themselves, and both groups are empty
    // before AddTasks, so the new pictures start at index 0 again.
    RemoveTaskTools();
    RemoveTasks();
    AddTasks(dynamic_cast<TTechnology *>(message ? message->Data() : nullptr));
    // The new tasks are merely listed; none is selected until a tm_TaskSelected message arrives.
    if (TExtendedToolGroup *tasks = Tasks())
        tasks->SetActiveTool(nullptr);
    refreshMenuBar();
}

} // namespace pluvo
