#pragma once

// Controls that scripts build on their forms: a tree of elements, filled
// lazily as its nodes open, and a list of elements with property columns.
// Both are control tools: they are placed on forms, panels and pages, and
// publish place, size, visibility, font parts, anchors and "@" access to
// their control like the other script-built controls. Each reports what
// the person does by posting tm_Run with the name of a script file; the
// main tool runs the script with the posting tool as its ScriptSender.
// Without a desktop (no widgets) the tools exist and keep their settings,
// without controls.

#include "app/shell/controls/t_ScriptControls.h"
#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"

#include <QSet>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace pluvo {

// A tree of elements: a node shows the children of its element (or its
// owners with ShowOwners) only once it is opened; until then it holds one
// placeholder node, the first child, so that it can be opened.
class TPluvo_TreeView : public TControlTool {
    PLUVO_CLASS(TPluvo_TreeView, TControlTool)
public:
    void CreateControl() override;
    VOREM_CONTROL_FONT

    bool ShowOwners() const { return m_showOwners; }
    void SetShowOwners(bool on) { m_showOwners = on; }
    QString StatusText() const { return m_statusText; }
    void SetStatusText(const QString &text) { m_statusText = text; }
    TElement *SelectedElement() const { return m_selected; }
    QString OnSelectScript() const { return m_onSelectScript; }
    void SetOnSelectScript(const QString &name) { m_onSelectScript = name; }
    // Writing true brings the nodes in line with the element tree.
    void SetCheck(bool on);
    bool Updating() const { return m_updating; }
    void SetUpdating(bool on) { m_updating = on; }
    QString StopClassList() const { return m_stopClassList; }
    // Comma-separated class names; elements of exactly these classes are
    // never opened (unknown names stop nothing).
    void SetStopClassList(const QString &names);
    // The texts of the selected node and its ancestors, from the top,
    // joined by ".".
    QString SelectedPath() const;

    // The top node is the input; none clears the tree.
    void SetInput(TElement *input) override;

    // The tree control (none without a desktop).
    QTreeWidget *TreeView() const;
    // The element a node stands for (none when it is gone).
    static TElement *NodeElement(const QTreeWidgetItem *node);

    // What the control's events do; public so that a script's form and the
    // tests can drive them without a person.
    void NodeExpanded(QTreeWidgetItem *node);
    void NodeCollapsed(QTreeWidgetItem *node);
    void NodeSelected(QTreeWidgetItem *node);

private:
    QTreeWidgetItem *newNode(TElement *element);
    // The children a node shows: the element's children, or its owners.
    std::vector<TElement *> shownOf(TElement *element) const;
    void addPlaceholder(QTreeWidgetItem *node);
    void checkNode(QTreeWidgetItem *node);
    void postScript(const QString &script);

    bool m_showOwners = false;
    QString m_statusText;
    WeakRef<TElement> m_selected;
    QString m_onSelectScript;
    bool m_updating = false;
    QString m_stopClassList;
    QSet<const ClassInfo *> m_stopClasses;
};

// One column of a list: the element property it shows and its width (0:
// fitted to the contents); its name is the column's caption.
class TPluvo_ListColumn : public TOwnerElement {
    PLUVO_CLASS(TPluvo_ListColumn, TOwnerElement)
public:
    QString PropertyName() const { return m_propertyName; }
    void SetPropertyName(const QString &name) { m_propertyName = name; }
    int Width() const { return m_width; }
    void SetWidth(int width) { m_width = width; }
    QString PropertyType() const { return m_propertyType; }
    void SetPropertyType(const QString &type) { m_propertyType = type; }

private:
    QString m_propertyName;
    int m_width = 0;
    QString m_propertyType;
};

// The column definitions of a list.
class TPluvo_ListColumns : public TOwnerEntity {
    PLUVO_CLASS(TPluvo_ListColumns, TOwnerEntity)
public:
    // Appends a new column definition of that name.
    void SetNextColumnName(const QString &name);
    TPluvo_ListColumn *LastColumn() const;
    TPluvo_ListColumn *Column(int index) const;
};

PLUVO_ENUM(TViewStyle, vsIcon, vsSmallIcon, vsList, vsReport)

// A list of the input entity's children with property columns.
class TPluvo_ListView : public TControlTool {
    PLUVO_CLASS(TPluvo_ListView, TControlTool)
public:
    void CreateControl() override;
    VOREM_CONTROL_FONT

    TElement *SelectedElement() const;
    // Selects the item of the element.
    void SetSelectedElement(TElement *element);
    TElement *ChangedElement() const { return m_changed; }
    QString OnSelectScript() const { return m_onSelectScript; }
    void SetOnSelectScript(const QString &name) { m_onSelectScript = name; }
    QString OnClickScript() const { return m_onClickScript; }
    void SetOnClickScript(const QString &name) { m_onClickScript = name; }
    QString OnColumnClickScript() const { return m_onColumnClickScript; }
    // Also lets the column headers be clicked exactly when not empty.
    void SetOnColumnClickScript(const QString &name);
    QString OnChangeScript() const { return m_onChangeScript; }
    void SetOnChangeScript(const QString &name) { m_onChangeScript = name; }
    TViewStyle ViewStyle() const;
    void SetViewStyle(TViewStyle style);
    bool CheckBoxes() const { return m_checkBoxes; }
    void SetCheckBoxes(bool on);
    bool ColumnAutoSize() const;
    void SetColumnAutoSize(bool on);
    void SetCheckAll(bool on);
    bool CheckByProperty() const { return m_checkByProperty; }
    void SetCheckByProperty(bool on) { m_checkByProperty = on; }
    bool CheckByPropertyReverse() const { return m_checkByPropertyReverse; }
    void SetCheckByPropertyReverse(bool on) { m_checkByPropertyReverse = on; }
    QString CheckPropertyName() const { return m_checkPropertyName; }
    void SetCheckPropertyName(const QString &name) { m_checkPropertyName = name; }
    bool ChangedIsChecked() const { return m_changedIsChecked; }
    // The column definitions: the child "COLUMNS", made on first use.
    TPluvo_ListColumns *Columns();
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on);
    bool NoAutoNameColumn() const { return m_noAutoNameColumn; }
    void SetNoAutoNameColumn(bool on) { m_noAutoNameColumn = on; }
    bool AutoSort() const { return m_autoSort; }
    void SetAutoSort(bool on) { m_autoSort = on; }
    int SortByIndex() const { return m_sortByIndex; }
    void SetSortByIndex(int index) { m_sortByIndex = index; }
    QString SortBy() const { return m_sortBy; }
    void SetSortBy(const QString &text) { m_sortBy = text; }
    bool SortOrder() const { return m_sortOrder; }
    void SetSortOrder(bool on) { m_sortOrder = on; }
    TPluvo_ListColumn *ActualColumn() const { return m_actualColumn; }
    void SetActualColumn(TPluvo_ListColumn *column) { m_actualColumn = column; }

    // Fills the list from the entity's children.
    void SetInput(TElement *input) override;

    // The list control (none without a desktop).
    QTreeWidget *ListView() const;
    // Whether the first column shows the elements' names.
    bool NameColumnShown() const { return m_nameColumn; }
    static TElement *ItemElement(const QTreeWidgetItem *item);

    // What the control's events do.
    void ItemSelected(QTreeWidgetItem *item);
    void ItemClicked(QTreeWidgetItem *item);
    void ItemChanged(QTreeWidgetItem *item);
    void ColumnClicked(int column);

private:
    void postScript(const QString &script, bool pump);
    TPluvo_ListColumns *ColumnsProp() const { return const_cast<TPluvo_ListView *>(this)->Columns(); }

    ChildField<TPluvo_ListColumns> m_columns;
    WeakRef<TElement> m_changed;
    WeakRef<TPluvo_ListColumn> m_actualColumn;
    QString m_onSelectScript;
    QString m_onClickScript;
    QString m_onColumnClickScript;
    QString m_onChangeScript;
    TViewStyle m_viewStyle = vsList;
    bool m_checkBoxes = false;
    bool m_checkByProperty = false;
    bool m_checkByPropertyReverse = false;
    QString m_checkPropertyName;
    bool m_changedIsChecked = false;
    bool m_readOnly = false;
    bool m_noAutoNameColumn = false;
    bool m_autoSort = false;
    int m_sortByIndex = 0;
    QString m_sortBy;
    bool m_sortOrder = false;
    bool m_nameColumn = false;
    // While the list is filled its events do nothing.
    bool m_filling = false;
};

// Registers the tree and list controls; running it again registers
// nothing twice.
void RegisterScriptControlClasses();

} // namespace pluvo
