/*
 * Shows elements in two Qt tree widgets: a tree that opens level by level, and a flat list whose
 * columns come from definition elements kept under the list tool. SetInput rebuilds a widget from
 * an element, and each item keeps that element's reference number for the handlers to resolve
 * later. Qt signals pass through WithTool to the Node, Item and Column handlers, which record what
 * changed and then hand over a script name to be run. Changes the tools make themselves are mostly
 * done with the widget's signals blocked, so that filling or refreshing does not look like a
 * person's action. Settings stored in the tool are applied when the control is created or filled.
 */
#include "app/shell/controls/t_TreeListControls.h"

#include "app/shell/controls/ToolSignals.h"
#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/forms/t_FormTool.h"
#include "platform/forms/ui/ControlMapping.h"
#include "platform/port/ui/Host.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace pluvo {

namespace {

// The element a control's item stands for travels as its reference
// number, so an element freed meanwhile reads as none.
constexpr int kTreeElementRole = Qt::UserRole;
// The check state an item had when the list last saw it.
constexpr int kCheckRole = Qt::UserRole + 1;

void setItemElement(QTreeWidgetItem *item, TElement *element)
{
    item->setData(0, kTreeElementRole, ElementHandles::refOf(element));
}

// Takes a null item, so callers can pass currentItem() straight in. The number is resolved anew on
// each call, so a result that was valid earlier may be null the next time.
TElement *itemElement(const QTreeWidgetItem *item)
{
    return item ? ElementHandles::elementOf(item->data(0, kTreeElementRole).toInt()) : nullptr;
}

} // namespace

// ------------------------------------------------------------ tree view

PLUVO_DEFINE_CLASS(TPluvo_TreeView, TControlTool, "t_ScriptControls")

void TPluvo_TreeView::declareProperties(PropertyTable<TPluvo_TreeView> &t)
{
    t.add("ShowOwners", &Self::ShowOwners, &Self::SetShowOwners);
    t.add("StatusText", &Self::StatusText, &Self::SetStatusText);
    t.readOnly("SelectedElement", &Self::SelectedElement);
    t.add("OnSelectScript", &Self::OnSelectScript, &Self::SetOnSelectScript);
    t.writeOnly("Check", &Self::SetCheck);
    t.add("Updating", &Self::Updating, &Self::SetUpdating);
    t.add("StopClassList", &Self::StopClassList, &Self::SetStopClassList);
    t.readOnly("SelectedPath", &Self::SelectedPath);
}

void TPluvo_TreeView::CreateControl()
{
    // The cast is unchecked: the control mapping must give a QTreeWidget, or a class derived from
    // it, for this name.
    auto *tree = static_cast<QTreeWidget *>(vorem::shell::CreateControlWidget(QStringLiteral("TTreeView")));
    tree->setObjectName(QStringLiteral("TreeView"));
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    SetControl(tree, QStringLiteral("TTreeView"));
    QObject::connect(tree, &QTreeWidget::itemExpanded,
                     WithTool(this, [](TPluvo_TreeView &self, QTreeWidgetItem *node, auto &&...) {
                         self.NodeExpanded(node);
                     }));
    QObject::connect(tree, &QTreeWidget::itemCollapsed,
                     WithTool(this, [](TPluvo_TreeView &self, QTreeWidgetItem *node, auto &&...) {
                         self.NodeCollapsed(node);
                     }));
    // The signal also passes the previous item, which the trailing parameter pack swallows. The
    // node is null when the tree is left without a current item.
    QObject::connect(tree, &QTreeWidget::currentItemChanged,
                     WithTool(this, [](TPluvo_TreeView &self, QTreeWidgetItem *node, auto &&...) {
                         self.NodeSelected(node);
                     }));
}

QTreeWidget *TPluvo_TreeView::TreeView() const
{
    return qobject_cast<QTreeWidget *>(ControlIfAny());
}

TElement *TPluvo_TreeView::NodeElement(const QTreeWidgetItem *node)
{
    return itemElement(node);
}

// Keeps the text as given for reading back and resolves it into class records for shownOf. Parts
// are trimmed, empty parts are skipped and unknown names are left out of the set: "A, B," looks up
// "A" and "B" only. Nodes already in the tree stay as they are until they are next expanded,
// collapsed or checked.
void TPluvo_TreeView::SetStopClassList(const QString &names)
{
    m_stopClassList = names;
    m_stopClasses.clear();
    for (const QString &name : names.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const ClassInfo *c = PluvoClasses()->GetClass(name.trimmed()))
            m_stopClasses.insert(c);
}

// Decides what stands below a node, for filling, expanding and checking alike, so all three agree
// on content and order. The result is a copy of the list, and an empty one means the node gets no
// children.
std::vector<TElement *> TPluvo_TreeView::shownOf(TElement *element) const
{
    std::vector<TElement *> shown;
    if (!element)
        return shown;
    if (m_showOwners) {
        // An envelope shows its single owner or nothing; the general owner list is not asked for
        // it. The stop list plays no part while owners are shown.
        if (auto *envelope = dynamic_cast<TEnvelopeEntity *>(element)) {
            if (TElement *owner = envelope->Owner())
                shown.push_back(owner);
            return shown;
        }
        for (int i = 0; i < element->GetOwnersCount(); ++i)
            if (TElement *owner = element->GetOwnerEntity(i))
                shown.push_back(owner);
        return shown;
    }
    auto *entity = dynamic_cast<TEntity *>(element);
    // The stop list is matched by the element's exact class, so a class derived from a listed one
    // still opens.
    if (!entity || m_stopClasses.contains(&element->classInfo()))
        return shown;
    shown = entity->Children();
    return shown;
}

// The node has no parent yet, so the caller must add it to the tree or to another node, which then
// owns it. Its text is the element's name at this moment.
QTreeWidgetItem *TPluvo_TreeView::newNode(TElement *element)
{
    auto *node = new QTreeWidgetItem(QStringList{element ? element->GetName() : QString()});
    setItemElement(node, element);
    return node;
}

// Gives a closed node one child so that Qt lets it be expanded, without building the whole level.
// The placeholder is a real node for the first shown element, which lets NodeExpanded keep it.
// Call it only on a node without children, or the first element would appear twice.
void TPluvo_TreeView::addPlaceholder(QTreeWidgetItem *node)
{
    const std::vector<TElement *> shown = shownOf(itemElement(node));
    if (!shown.empty())
        node->addChild(newNode(shown.front()));
}

// Completes the level below the node, one step deep. With A, B and C to show, the node already
// holds A as its placeholder: A gets a placeholder of its own, then the loop starts at 1 and adds
// B and C, each with its own placeholder. Elements that contain one another are therefore followed
// only as far as someone opens them.
void TPluvo_TreeView::NodeExpanded(QTreeWidgetItem *node)
{
    QTreeWidget *tree = TreeView();
    if (!node || !tree)
        return;
    const std::vector<TElement *> shown = shownOf(itemElement(node));
    tree->setUpdatesEnabled(false);
    const QSignalBlocker quiet(tree);
    // Covers a node that got no placeholder earlier but whose element has something to show by
    // now.
    if (node->childCount() == 0 && !shown.empty())
        node->addChild(newNode(shown.front()));
    // The placeholder gets its own placeholder, and the rest follow it.
    if (QTreeWidgetItem *placeholder = node->child(0); placeholder && placeholder->childCount() == 0)
        addPlaceholder(placeholder);
    for (size_t i = size_t(node->childCount()); i < shown.size(); ++i) {
        QTreeWidgetItem *child = newNode(shown[i]);
        node->addChild(child);
        addPlaceholder(child);
    }
    tree->setUpdatesEnabled(true);
}

// Drops the whole subtree and leaves a fresh placeholder, so the next expansion reads the elements
// again instead of showing old nodes.
void TPluvo_TreeView::NodeCollapsed(QTreeWidgetItem *node)
{
    QTreeWidget *tree = TreeView();
    if (!node || !tree)
        return;
    // Deleting the current node makes Qt choose another one; the blocker keeps that change from
    // reaching NodeSelected and running the script.
    const QSignalBlocker quiet(tree);
    qDeleteAll(node->takeChildren());
    addPlaceholder(node);
}

// A missing node, or one whose element has been freed, clears the selection without running the
// script.
void TPluvo_TreeView::NodeSelected(QTreeWidgetItem *node)
{
    if (!node) {
        m_selected = nullptr;
        return;
    }
    TElement *element = itemElement(node);
    if (!element) {
        m_selected = nullptr;
        return;
    }
    // While Updating is set, the selected element and the status text keep their former values and
    // no script runs. The clearing above still takes place.
    if (m_updating)
        return;
    // For an element "Main" of a registered class TEntity this reads "Main (TEntity) R+"; an
    // unregistered class ends in "R-".
    m_statusText = element->GetName() + QStringLiteral(" (") + element->classInfo().name + QLatin1Char(')') +
                   (IsRegisteredClass(element->classInfo()) ? QStringLiteral(" R+") : QStringLiteral(" R-"));
    m_selected = element;
    postScript(m_onSelectScript);
}

void TPluvo_TreeView::postScript(const QString &script)
{
    RunEventScript(script);
}

void TPluvo_TreeView::SetInput(TElement *input)
{
    QTreeWidget *tree = qobject_cast<QTreeWidget *>(Control());
    TControlTool::SetInput(input);
    if (!tree)
        return;
    {
        // Clearing changes the current item, which would otherwise call NodeSelected in the middle
        // of the rebuild.
        const QSignalBlocker quiet(tree);
        tree->clear();
    }
    if (!input) {
        m_selected = nullptr;
        return;
    }
    QTreeWidgetItem *top = newNode(input);
    {
        const QSignalBlocker quiet(tree);
        tree->addTopLevelItem(top);
        addPlaceholder(top);
        tree->setCurrentItem(top);
    }
    // The top node was made current with signals blocked, so the selection is reported here by
    // hand, once, when the tree is complete.
    NodeSelected(top);
}

// Joins the node texts from the root down to the current node: "App", "Data" and "Items" give
// "App.Data.Items". It is empty when nothing is current.
QString TPluvo_TreeView::SelectedPath() const
{
    QTreeWidget *tree = TreeView();
    if (!tree)
        return {};
    QStringList names;
    for (const QTreeWidgetItem *node = tree->currentItem(); node; node = node->parent())
        names.prepend(node->text(0));
    return names.join(QLatin1Char('.'));
}

// Brings a subtree in line with its elements while keeping the nodes that still fit, so open
// branches stay open. With nodes A, B, C and elements A, C, D: A matches and is checked in turn, B
// is deleted so that C moves to index 1 and matches, and D is appended. An element that moved
// forward costs the nodes before it, which are then made anew, closed.
void TPluvo_TreeView::checkNode(QTreeWidgetItem *node)
{
    // Below a closed node there is only a placeholder, so it is simply replaced; the recursion
    // follows expanded nodes only.
    if (!node->isExpanded()) {
        qDeleteAll(node->takeChildren());
        addPlaceholder(node);
        return;
    }
    const std::vector<TElement *> shown = shownOf(itemElement(node));
    if (shown.empty()) {
        qDeleteAll(node->takeChildren());
        return;
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        TElement *element = shown[i];
        const int index = int(i);
        // Nodes of elements no longer there go until one holds the element.
        while (index < node->childCount() && itemElement(node->child(index)) != element)
            delete node->takeChild(index);
        if (index < node->childCount()) {
            checkNode(node->child(index));
        } else {
            QTreeWidgetItem *child = newNode(element);
            node->addChild(child);
            addPlaceholder(child);
        }
    }
    // By now each index below shown.size() holds its element, so whatever lies beyond is surplus.
    while (node->childCount() > int(shown.size()))
        delete node->takeChild(node->childCount() - 1);
}

// Works as a command: writing true refreshes the tree from its top node, writing false does
// nothing.
void TPluvo_TreeView::SetCheck(bool on)
{
    QTreeWidget *tree = qobject_cast<QTreeWidget *>(Control());
    if (!on || !tree || tree->topLevelItemCount() == 0)
        return;
    try {
        const QSignalBlocker quiet(tree);
        tree->setUpdatesEnabled(false);
        checkNode(tree->topLevelItem(0));
        tree->setUpdatesEnabled(true);
    } catch (...) {
        // Painting has to be switched on again on this path too, or the tree would stay frozen
        // after a failure. The selection is still compared afterwards.
        tree->setUpdatesEnabled(true);
        port::showMessage(QStringLiteral("TreeView hyba!"));
    }
    // The refresh may have deleted the current node while signals were blocked, so a changed
    // selection is found by comparison and reported here. If the same element is still current, no
    // script runs.
    TElement *current = itemElement(tree->currentItem());
    if (current != m_selected.get()) {
        m_selected = current;
        postScript(m_onSelectScript);
    }
}

// ---------------------------------------------------------- list columns

PLUVO_DEFINE_CLASS(TPluvo_ListColumn, TOwnerElement, "t_ScriptControls")

void TPluvo_ListColumn::declareProperties(PropertyTable<TPluvo_ListColumn> &t)
{
    t.add("PropertyName", &Self::PropertyName, &Self::SetPropertyName);
    t.add("Width", &Self::Width, &Self::SetWidth);
    t.add("PropertyType", &Self::PropertyType, &Self::SetPropertyType);
}

PLUVO_DEFINE_CLASS(TPluvo_ListColumns, TOwnerEntity, "t_ScriptControls")

void TPluvo_ListColumns::declareProperties(PropertyTable<TPluvo_ListColumns> &t)
{
    t.writeOnly("NextColumnName", &Self::SetNextColumnName);
    t.readOnly("LastColumn", &Self::LastColumn);
}

// Writing the property adds one more column definition, which LastColumn then returns so that its
// property and width can be set.
void TPluvo_ListColumns::SetNextColumnName(const QString &name)
{
    auto *column = new TPluvo_ListColumn;
    column->SetName(name);
    AddElement(column);
}

TPluvo_ListColumn *TPluvo_ListColumns::LastColumn() const
{
    return Column(GetCount() - 1);
}

// Null for an index out of range and for a child that is not a column. LastColumn relies on this:
// with no columns it asks for index -1.
TPluvo_ListColumn *TPluvo_ListColumns::Column(int index) const
{
    return index >= 0 && index < GetCount() ? dynamic_cast<TPluvo_ListColumn *>(Children()[size_t(index)])
                                            : nullptr;
}

// ------------------------------------------------------------- list view

PLUVO_DEFINE_CLASS(TPluvo_ListView, TControlTool, "t_ScriptControls")

void TPluvo_ListView::declareProperties(PropertyTable<TPluvo_ListView> &t)
{
    // Scripts use these strings, so a spelling such as "CHangedIsChecked" is part of the interface
    // even where the method is spelled differently.
    t.add("SelectedElement", &Self::SelectedElement, &Self::SetSelectedElement);
    t.readOnly("ChangedElement", &Self::ChangedElement);
    t.add("OnSelectScript", &Self::OnSelectScript, &Self::SetOnSelectScript);
    t.add("OnClickScript", &Self::OnClickScript, &Self::SetOnClickScript);
    t.add("OnColumnClickScript", &Self::OnColumnClickScript, &Self::SetOnColumnClickScript);
    t.add("OnChangeScript", &Self::OnChangeScript, &Self::SetOnChangeScript);
    t.add("ViewStyle", &Self::ViewStyle, &Self::SetViewStyle);
    t.add("CheckBoxes", &Self::CheckBoxes, &Self::SetCheckBoxes);
    t.add("ColumnAutoSize", &Self::ColumnAutoSize, &Self::SetColumnAutoSize);
    t.writeOnly("CheckAll", &Self::SetCheckAll);
    t.add("CheckByProperty", &Self::CheckByProperty, &Self::SetCheckByProperty);
    t.add("CHeckByPropertyReverse", &Self::CheckByPropertyReverse, &Self::SetCheckByPropertyReverse);
    t.add("CheckPropertyName", &Self::CheckPropertyName, &Self::SetCheckPropertyName);
    t.readOnly("CHangedIsChecked", &Self::ChangedIsChecked);
    t.readOnly("Columns", &Self::ColumnsProp);
    t.add("ReadOnly", &Self::ReadOnly, &Self::SetReadOnly);
    t.add("NoAutoNameColumn", &Self::NoAutoNameColumn, &Self::SetNoAutoNameColumn);
    t.add("AutoSort", &Self::AutoSort, &Self::SetAutoSort);
    t.add("SortByIndex", &Self::SortByIndex, &Self::SetSortByIndex);
    t.add("SortBy", &Self::SortBy, &Self::SetSortBy);
    t.add("SortOrder", &Self::SortOrder, &Self::SetSortOrder);
    t.add("ActualColumn", &Self::ActualColumn, &Self::SetActualColumn);
}

void TPluvo_ListView::CreateControl()
{
    auto *list = static_cast<QTreeWidget *>(vorem::shell::CreateControlWidget(QStringLiteral("TListView")));
    list->setObjectName(QStringLiteral("ListView"));
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The style and the column script may have been set before the control existed, so their
    // stored values are applied here.
    list->setHeaderHidden(m_viewStyle != vsReport);
    list->header()->setSectionsClickable(!m_onColumnClickScript.isEmpty());
    // Otherwise Qt would widen the last column to fill the view and override the width given by
    // its definition.
    list->header()->setStretchLastSection(false);
    SetControl(list, QStringLiteral("TListView"));
    QObject::connect(list, &QTreeWidget::currentItemChanged,
                     WithTool(this, [](TPluvo_ListView &self, QTreeWidgetItem *item, auto &&...) {
                         self.ItemSelected(item);
                     }));
    QObject::connect(list, &QTreeWidget::itemClicked,
                     WithTool(this, [](TPluvo_ListView &self, QTreeWidgetItem *item, auto &&...) {
                         self.ItemClicked(item);
                     }));
    QObject::connect(list, &QTreeWidget::itemChanged,
                     WithTool(this, [](TPluvo_ListView &self, QTreeWidgetItem *item, auto &&...) {
                         self.ItemChanged(item);
                     }));
    QObject::connect(list->header(), &QHeaderView::sectionClicked,
                     WithTool(this, [](TPluvo_ListView &self, int column) { self.ColumnClicked(column); }));
}

QTreeWidget *TPluvo_ListView::ListView() const
{
    return qobject_cast<QTreeWidget *>(ControlIfAny());
}

TElement *TPluvo_ListView::ItemElement(const QTreeWidgetItem *item)
{
    return itemElement(item);
}

TPluvo_ListColumns *TPluvo_ListView::Columns()
{
    // Takes up a COLUMNS entity the tool already contains before asking for a new one, so existing
    // definitions are kept.
    if (!m_columns.get())
        if (auto *found = dynamic_cast<TPluvo_ListColumns *>(FindElementName(QStringLiteral("COLUMNS"))))
            m_columns.select(*this, found);
    return m_columns.getOrCreate(*this, QStringLiteral("COLUMNS"));
}

TElement *TPluvo_ListView::SelectedElement() const
{
    QTreeWidget *list = ListView();
    return list ? itemElement(list->currentItem()) : nullptr;
}

// Makes the first item with this element current; if there is none, the selection stays as it was.
// Signals are not blocked, so an actual change runs the select script just as a person's choice
// does.
void TPluvo_ListView::SetSelectedElement(TElement *element)
{
    QTreeWidget *list = qobject_cast<QTreeWidget *>(Control());
    if (!list)
        return;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (itemElement(list->topLevelItem(i)) == element) {
            list->setCurrentItem(list->topLevelItem(i));
            return;
        }
}

void TPluvo_ListView::SetOnColumnClickScript(const QString &name)
{
    m_onColumnClickScript = name;
    // Qt reports header clicks only for clickable sections, so ColumnClicked, including its
    // AutoSort part, is reached only while a script name is set.
    if (QTreeWidget *list = qobject_cast<QTreeWidget *>(Control()))
        list->header()->setSectionsClickable(!name.isEmpty());
}

TViewStyle TPluvo_ListView::ViewStyle() const
{
    // Without a control the answer is vsList whatever has been stored; CreateControl reads the
    // stored style directly.
    return const_cast<TPluvo_ListView *>(this)->Control() ? m_viewStyle : vsList;
}

void TPluvo_ListView::SetViewStyle(TViewStyle style)
{
    m_viewStyle = style;
    if (QTreeWidget *list = qobject_cast<QTreeWidget *>(Control()))
        list->setHeaderHidden(style != vsReport);
}

void TPluvo_ListView::SetCheckBoxes(bool on)
{
    QTreeWidget *list = qobject_cast<QTreeWidget *>(Control());
    m_checkBoxes = on;
    if (!list)
        return;
    const QSignalBlocker quiet(list);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        // Switching on gives every item an empty box, including items that were ticked before. The
        // remembered state is reset with it, so that ItemChanged later compares against what is
        // shown.
        if (on) {
            item->setCheckState(0, Qt::Unchecked);
            item->setData(0, kCheckRole, false);
        } else {
            // An invalid value removes the box; Qt::Unchecked would still draw an empty one.
            item->setData(0, Qt::CheckStateRole, QVariant());
        }
    }
}

// Read from the header's first column, not from a flag in the tool, so a list without columns
// answers false. SetColumnAutoSize likewise affects only the columns present when it is called.
bool TPluvo_ListView::ColumnAutoSize() const
{
    QTreeWidget *list = ListView();
    return list && list->columnCount() > 0 &&
           list->header()->sectionResizeMode(0) == QHeaderView::ResizeToContents;
}

void TPluvo_ListView::SetColumnAutoSize(bool on)
{
    QTreeWidget *list = qobject_cast<QTreeWidget *>(Control());
    if (!list)
        return;
    for (int i = 0; i < list->columnCount(); ++i)
        list->header()->setSectionResizeMode(i,
                                             on ? QHeaderView::ResizeToContents : QHeaderView::Interactive);
}

void TPluvo_ListView::SetCheckAll(bool on)
{
    QTreeWidget *list = qobject_cast<QTreeWidget *>(Control());
    // Setting a check state makes Qt draw a box, so a list without check boxes must be left alone.
    if (!list || !m_checkBoxes)
        return;
    const QSignalBlocker quiet(list);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        list->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        // The remembered state changes together with the visible one; the next tick by a person is
        // then recognised as a change, while this one runs no script.
        list->topLevelItem(i)->setData(0, kCheckRole, on);
    }
}

void TPluvo_ListView::SetReadOnly(bool on)
{
    QTreeWidget *list = qobject_cast<QTreeWidget *>(Control());
    m_readOnly = on;
    if (!list)
        return;
    // Changing flags makes the widget emit itemChanged, which is not wanted here. Items added
    // later get their flags in SetInput from the stored setting.
    const QSignalBlocker quiet(list);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        item->setFlags(on ? item->flags() & ~Qt::ItemIsEditable : item->flags() | Qt::ItemIsEditable);
    }
}

void TPluvo_ListView::SetInput(TElement *input)
{
    QTreeWidget *list = qobject_cast<QTreeWidget *>(Control());
    // Raised before the base class sees the input, so the handlers ignore events during the whole
    // fill. Every return below has to lower it again, or the list would stop reporting events.
    m_filling = true;
    TControlTool::SetInput(input);
    if (!list) {
        m_filling = false;
        return;
    }
    const QSignalBlocker quiet(list);
    list->clear();
    list->setColumnCount(0);
    m_nameColumn = false;
    auto *entity = dynamic_cast<TEntity *>(input);
    if (!entity) {
        m_filling = false;
        return;
    }
    TPluvo_ListColumns *columns = Columns();
    std::vector<TPluvo_ListColumn *> defs;
    for (int i = 0; i < columns->GetCount(); ++i)
        if (TPluvo_ListColumn *c = columns->Column(i))
            defs.push_back(c);
    // Without definitions the name column is shown regardless of the setting, so there is at least
    // one column, and defs.front() below is used only when a definition exists. With definitions
    // Size and Kind the columns are Name, Size, Kind, or just Size, Kind when NoAutoNameColumn is
    // on.
    m_nameColumn = defs.empty() || !m_noAutoNameColumn;
    QStringList captions;
    if (m_nameColumn)
        captions << QStringLiteral("Name");
    for (const TPluvo_ListColumn *c : defs)
        captions << c->GetName();
    list->setColumnCount(int(captions.size()));
    list->setHeaderLabels(captions);

    // Without the name column the first definition gives the caption.
    const size_t firstSub = m_nameColumn ? 0 : 1;
    for (TElement *child : entity->Children()) {
        QStringList texts;
        texts << (m_nameColumn ? child->GetName()
                               : child->GetPropertyStringByName(defs.front()->PropertyName()));
        // A definition without a property still adds an empty text, which keeps the following
        // texts under their own headings.
        for (size_t d = firstSub; d < defs.size(); ++d)
            texts << (defs[d]->PropertyName().isEmpty()
                          ? QString()
                          : child->GetPropertyStringByName(defs[d]->PropertyName()));
        auto *item = new QTreeWidgetItem(texts);
        setItemElement(item, child);
        // Qt items are not editable by default, so the flag has to be added.
        if (!m_readOnly)
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        if (m_checkBoxes) {
            // The property is compared with the reverse setting: with reverse off, true ticks the
            // item; with reverse on, false does. Without a property to go by, the item starts
            // unticked.
            bool checked = false;
            if (m_checkByProperty && !m_checkPropertyName.isEmpty())
                checked = child->GetPropertyBooleanByName(m_checkPropertyName) != m_checkByPropertyReverse;
            item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
            item->setData(0, kCheckRole, checked);
        }
        list->addTopLevelItem(item);
    }
    // Widths: a definition's own, else fitted to the contents.
    int column = 0;
    if (m_nameColumn)
        list->resizeColumnToContents(column++);
    // With the name column, the widget's column runs one ahead of the definition: d = 0 sets
    // column 1. Without it the two are equal.
    for (size_t d = 0; d < defs.size(); ++d, ++column) {
        if (defs[d]->Width() > 0)
            list->setColumnWidth(column, defs[d]->Width());
        else
            list->resizeColumnToContents(column);
    }
    m_filling = false;
}

void TPluvo_ListView::postScript(const QString &script, bool pump)
{
    PostScriptRun(this, script, pump);
}

// Stores nothing about the selection: SelectedElement reads the widget's current item whenever it
// is asked.
void TPluvo_ListView::ItemSelected(QTreeWidgetItem *item)
{
    if (m_filling || !item)
        return;
    postScript(m_onSelectScript, true);
}

// Unlike ItemSelected, this also reports a click on the item that is already current.
void TPluvo_ListView::ItemClicked(QTreeWidgetItem *item)
{
    if (m_filling || !item)
        return;
    postScript(m_onClickScript, false);
}

// Qt emits itemChanged for any change of an item, edited text included, so a tick is recognised by
// comparing the box with the remembered state. Remembered false and now ticked: true is stored and
// the script runs. After a text edit both are equal and nothing happens.
void TPluvo_ListView::ItemChanged(QTreeWidgetItem *item)
{
    QTreeWidget *list = ListView();
    if (m_filling || !item || !m_checkBoxes)
        return;
    const bool checked = item->checkState(0) == Qt::Checked;
    if (item->data(0, kCheckRole).toBool() == checked)
        return;
    {
        // Storing the state is itself an item change and would call this handler again.
        const QSignalBlocker quiet(list);
        item->setData(0, kCheckRole, checked);
    }
    // Set before the script is handed over, so that ChangedElement and CHangedIsChecked describe
    // this tick.
    m_changed = itemElement(item);
    m_changedIsChecked = checked;
    postScript(m_onChangeScript, false);
}

void TPluvo_ListView::ColumnClicked(int column)
{
    if (m_filling)
        return;
    // Only records the sort request for the script; the rows are not reordered here. With the name
    // column shown, clicking column 0 gives index -1 and no actual column, and clicking column 2
    // gives index 1, the second definition. The order flips on each click, even when another
    // column is chosen.
    if (m_autoSort) {
        const int index = column - (m_nameColumn ? 1 : 0);
        m_actualColumn = index < 0 ? nullptr : Columns()->Column(index);
        m_sortByIndex = index;
        m_sortOrder = !m_sortOrder;
    }
    postScript(m_onColumnClickScript, true);
}

// ---------------------------------------------------------- registration

void RegisterScriptControlClasses()
{
    RegisterElementClasses<TPluvo_TreeView, TPluvo_ListView, TPluvo_ListColumns, TPluvo_ListColumn>();
}

} // namespace pluvo
