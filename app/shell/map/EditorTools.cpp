#include "app/shell/map/EditorTools.h"

#include "app/shell/controls/ExtendedForm.h"
#include "app/shell/core/t_MainTool.h"
#include "app/shell/map/t_GraphicForm.h"
#include "app/shell/MenuBar.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/tools/e_Models.h"
#include "platform/core/tools/t_Technology.h"
#include "platform/core/world/e_World.h"
#include "platform/forms/ui/t_ControlTool.h"

#include <QAbstractButton>
#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QPointer>
#include <QMenuBar>
#include <QToolBar>

#include <functional>
#include <memory>

namespace vorem::shell {

using namespace pluvo;

namespace {

const QString kRolePrefix = QStringLiteral("Role.");

// A copy of a model with everything it holds.
TElement *deepCopy(const TElement *element)
{
    TElement *copy = CopyElement(element);
    auto *from = dynamic_cast<const TEntity *>(element);
    auto *to = dynamic_cast<TEntity *>(copy);
    if (from && to)
        for (const TElement *child : from->Children())
            if (TElement *c = deepCopy(child))
                to->AddElement(c);
    return copy;
}

std::vector<TPropertyModel *> propertyModels(TToolModel *model)
{
    std::vector<TPropertyModel *> found;
    if (model && !model->NoModelProperties())
        for (TElement *e : model->ModelProperties()->Children())
            if (auto *p = dynamic_cast<TPropertyModel *>(e))
                found.push_back(p);
    return found;
}

std::vector<TToolModel *> subModels(TToolModel *model)
{
    std::vector<TToolModel *> found;
    if (model && !model->NoModelTools())
        for (TElement *e : model->ModelTools()->Children())
            if (auto *m = dynamic_cast<TToolModel *>(e))
                found.push_back(m);
    return found;
}

// In the copy of a group: the role descriptions go (the group is no
// layer's user), each "@role" value becomes its layer, or waits.
void resolveRoles(TToolModel *model, bool group)
{
    for (TPropertyModel *p : propertyModels(model)) {
        if (group && p->GetName().startsWith(kRolePrefix)) {
            model->ModelProperties()->FreeElement(p);
            continue;
        }
        if (RolesOfValue(p->Value()).isEmpty())
            continue;
        QStringList missing;
        const QString resolved = ResolveRoleValue(p->Value(), &missing);
        if (missing.isEmpty())
            p->SetValue(resolved);
        else
            p->SetLinkOnly(true);
    }
    for (TToolModel *sub : subModels(model))
        resolveRoles(sub, false);
}

// What a layer of a role holds: the group's property model
// "Role.<role>.Obsah" (Value: the geometry kinds, Alias: the classes of
// the objects, both comma-separated).
const QString kContentSuffix = QStringLiteral(".Obsah");

QStringList commaList(const QString &text)
{
    QStringList items;
    for (const QString &item : text.split(QLatin1Char(',')))
        if (const QString trimmed = item.trimmed(); !trimmed.isEmpty())
            items << trimmed;
    return items;
}

// The description of a role in the installed groups, the first group's
// that describes it.
LayerRole describedRole(const QString &role)
{
    LayerRole described{role, QString(), QString(), {}, {}};
    bool named = false, content = false;
    for (TToolModel *group : subModels(InstalledEditorModel()))
        for (TPropertyModel *p : propertyModels(group)) {
            if (!named && p->GetName().compare(kRolePrefix + role, Qt::CaseInsensitive) == 0) {
                described.description = p->Value();
                described.suggested = p->Alias();
                named = true;
            } else if (!content &&
                       p->GetName().compare(kRolePrefix + role + kContentSuffix, Qt::CaseInsensitive) == 0) {
                described.kinds = commaList(p->Value());
                described.classes = commaList(p->Alias());
                content = true;
            }
        }
    return described;
}

// Every tool of the tool, itself first.
void forEachTool(TTool *tool, const std::function<void(TTool *)> &visit)
{
    if (!tool)
        return;
    visit(tool);
    if (auto *technology = dynamic_cast<TTechnology *>(tool))
        for (int i = 0; i < technology->ToolCount(); ++i)
            forEachTool(technology->GetTool(i), visit);
}

// The property models of the tool and its tools still waiting for a role.
std::vector<std::pair<TTool *, TPropertyModel *>> waiting(TTool *tool)
{
    std::vector<std::pair<TTool *, TPropertyModel *>> found;
    forEachTool(tool, [&found](TTool *t) {
        for (TPropertyModel *p : propertyModels(t->SelfModel()))
            if (p->LinkOnly() && !RolesOfValue(p->Value()).isEmpty())
                found.emplace_back(t, p);
    });
    return found;
}

QString groupCaption(TExtendedToolGroup *group)
{
    TToolModel *model = group->SelfModel();
    const QString alias = model ? model->Alias() : QString();
    return alias.isEmpty() ? group->GetName() : alias;
}

// The menu item of a frame tool: named "a_<group>_<tool>", its caption and
// hint from the tool's model; choosing it presses the frame's button.
QAction *frameItem(QMenu *menu, TPluvoFrame *frameTool, QFrame *widget)
{
    TToolModel *model = frameTool->SelfModel();
    auto *item = new QAction(model && !model->Alias().isEmpty() ? model->Alias() : frameTool->GetName(), menu);
    auto *group = dynamic_cast<TTool *>(frameTool->FindOwnerClass(TExtendedToolGroup::staticClass()));
    item->setObjectName(QStringLiteral("a_") + (group ? group->GetName() : QString()) + QLatin1Char('_') +
                        frameTool->GetName());
    if (model && !model->Comment().isEmpty()) {
        item->setToolTip(model->Comment());
        item->setStatusTip(model->Comment());
    }
    const QPointer<QFrame> target(widget);
    QObject::connect(item, &QAction::triggered, menu, [target] {
        if (QAbstractButton *button = target ? target->findChild<QAbstractButton *>() : nullptr)
            button->click();
    });
    if (model && !model->Comment().isEmpty())
        widget->setToolTip(model->Comment());
    return item;
}

} // namespace

TToolModel *InstalledEditorModel()
{
    auto *tool = World() ? dynamic_cast<TMainTool *>(World()->MainToolIfAny()) : nullptr;
    return tool ? tool->EditorModel() : nullptr;
}

QList<LayerRole> PendingLayerRoles(TTool *tool)
{
    QList<LayerRole> roles;
    QStringList seen;
    for (const auto &[owner, p] : waiting(tool))
        for (const QString &role : RolesOfValue(p->Value()))
            if (!seen.contains(role) && LayerRolePath(role).isEmpty()) {
                seen << role;
                roles << describedRole(role);
            }
    return roles;
}

QList<LayerRole> InstalledLayerRoles()
{
    QList<LayerRole> roles;
    QStringList seen;
    for (TToolModel *group : subModels(InstalledEditorModel()))
        for (TPropertyModel *p : propertyModels(group))
            if (const QString name = p->GetName(); name.startsWith(kRolePrefix, Qt::CaseInsensitive) &&
                                                   !name.endsWith(kContentSuffix, Qt::CaseInsensitive)) {
                const QString role = name.mid(kRolePrefix.size());
                if (!seen.contains(role, Qt::CaseInsensitive)) {
                    seen << role;
                    roles << describedRole(role);
                }
            }
    return roles;
}

QStringList InstalledRoleLayerNames()
{
    QStringList names;
    for (const LayerRole &role : InstalledLayerRoles())
        if (!role.suggested.isEmpty() && !names.contains(role.suggested))
            names << role.suggested;
    return names;
}

bool CompleteLayerRoles(TTool *tool)
{
    const auto found = waiting(tool);
    if (found.empty())
        return true;
    if (!AskLayerRoles(PendingLayerRoles(tool)))
        return false;
    for (const auto &[owner, p] : found) {
        QStringList missing;
        const QString resolved = ResolveRoleValue(p->Value(), &missing);
        if (!missing.isEmpty())
            return false;
        p->SetValue(resolved);
        p->SetLinkOnly(false);
        owner->SetPropertyStringByName(p->GetName(), resolved);
    }
    return true;
}

QList<TExtendedToolGroup *> InstallEditorTools(TGraphicForm *window)
{
    QList<TExtendedToolGroup *> groups;
    ExtendedWindow *frame = window ? window->Window() : nullptr;
    TToolModel *installed = InstalledEditorModel();
    if (!window || !installed || (frame && frame->findChild<QMenu *>(QStringLiteral("m_Nastroje"))))
        return groups;
    QMenu *menu = nullptr;
    if (frame && frame->MainMenu()) {
        menu = frame->MainMenu()->addMenu(QStringLiteral("&Nástroje"));
        menu->setObjectName(QStringLiteral("m_Nastroje"));
    }
    for (TToolModel *model : subModels(installed)) {
        std::unique_ptr<TToolModel> copy(static_cast<TToolModel *>(deepCopy(model)));
        resolveRoles(copy.get(), true);
        TTool *made = window->CreateToolByModel(copy.get());
        if (made)
            copy.release(); // the tool holds its model
        auto *group = dynamic_cast<TExtendedToolGroup *>(made);
        if (!group)
            continue;
        groups << group;
        // Each group's bar on a row of its own: no bar is cut short behind
        // an overflow button.
        if (QToolBar *bar = group->ToolBar(); bar && frame)
            frame->insertToolBarBreak(bar);
        QMenu *sub = menu ? menu->addMenu(groupCaption(group)) : nullptr;
        if (sub)
            sub->setObjectName(QStringLiteral("m_Nastroje_") + group->GetName());
        // In the order of the model: a tool's button action, or for a frame
        // (the unit finder's button) its widget in the bar and an item that
        // presses its button.
        for (int i = 0; i < group->ToolCount(); ++i) {
            TTool *tool = group->GetTool(i);
            if (auto *frameTool = dynamic_cast<TPluvoFrame *>(tool)) {
                QFrame *widget = frameTool->Frame();
                if (QToolBar *bar = group->ToolBar(); bar && widget)
                    bar->addWidget(widget);
                if (sub && widget)
                    sub->addAction(frameItem(sub, frameTool, widget));
            } else if (TToolAction *action = group->FindActionByTool(tool); sub && action && action->Action()) {
                sub->addAction(action->Action());
                // Its key works wherever the window is active, also when
                // its button is under the bar's "»" (the menus show as
                // buttons, not as a menu bar the keys would go through).
                if (frame && !action->Action()->shortcut().isEmpty())
                    frame->addAction(action->Action());
            }
        }
    }
    window->ToolSelectionGuard = [](TTool *tool) { return CompleteLayerRoles(tool); };
    if (frame && menu) {
        frame->MenuButtons()->SetMenu(nullptr);
        frame->MenuButtons()->SetMenu(frame->MainMenu());
        frame->SetMenuButtonsShown(true);
        // The menu's buttons take the first row: the monitors' bar goes
        // to a row of its own, whole.
        if (auto *monitors = frame->findChild<QToolBar *>(QStringLiteral("tb_Monitors")))
            frame->insertToolBarBreak(monitors);
    }
    return groups;
}

} // namespace vorem::shell
