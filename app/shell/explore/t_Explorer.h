#pragma once

// The explorer: any element of the world shown as a tree, down its children
// or up its owners, beside a list of the selected node's children (or
// owners) whose columns come from the system register's class models. The
// tree is filled lazily: a node holds one placeholder child until it is
// opened and forgets its children again when it is closed, so an opened
// node always shows the live model. The list is a virtual list: its rows
// are read from the element only when they are shown, so an entity of a
// hundred thousand children opens as fast as one of ten.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QLabel;
class QListView;
class QMenu;
class QStackedWidget;
class QTableView;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace pluvo {

class TExplorer;
class TRegisterClassModel;

// The rows of the explorer's list: the children (or owners) of one element,
// read when the view asks for them.
class ExplorerListModel : public QAbstractTableModel {
public:
    explicit ExplorerListModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    // Children mode: the entity's children with one column per property
    // (captions beside them). Owners mode: the owners with their element
    // and owner counts.
    void ShowChildren(TElement *element, const QStringList &properties, const QStringList &captions);
    void ShowOwners(TElement *element);
    void SetIcons(std::function<QIcon(const TElement *)> icons) { m_icons = std::move(icons); }

    TElement *RowElement(int row) const;
    QStringList Properties() const { return m_properties; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    WeakRef<TElement> m_element;
    bool m_owners = false;
    QStringList m_properties;
    QStringList m_captions;
    std::function<QIcon(const TElement *)> m_icons;
};

// The explorer's window: the tree, the list, the status bar, the tool bar
// and the popup menu of the tree.
class TExplorerForm : public QWidget {
public:
    explicit TExplorerForm(TExplorer *tool);
    ~TExplorerForm() override;

    TExplorer *Tool() const { return m_tool; }
    bool ShowOwners() const { return m_showOwners; }
    void SetShowOwners(bool on) { m_showOwners = on; }
    bool DontShowList() const { return m_dontShowList; }
    void SetDontShowList(bool on);
    bool CanClose() const { return m_canClose; }
    void SetCanClose(bool on) { m_canClose = on; }
    // A root node for the element, which becomes the shown node.
    void SetModel(TElement *element);

    // The element a node stands for (none when it is gone).
    static TElement *NodeElement(const QTreeWidgetItem *node);
    // What the tree's events do; public so that tests drive them.
    void NodeExpanded(QTreeWidgetItem *node);
    void NodeCollapsed(QTreeWidgetItem *node);
    void NodeSelected(QTreeWidgetItem *node);
    // The popup menu's item of that caption run on the selected node.
    void RunMenuItem(const QString &caption);
    // 0 icons, 1 list, 2 report.
    void SetListStyle(int style);
    int ListStyle() const { return m_listStyle; }

    QTreeWidget *Tree() const { return m_tree; }
    QTableView *Report() const { return m_report; }
    QListView *List() const { return m_list; }
    ExplorerListModel *ListModel() const { return m_listModel; }
    QString StatusText() const;
    QMenu *PopupMenu() const { return m_popup; }
    QToolBar *ToolBar() const { return m_toolBar; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QTreeWidgetItem *newNode(TElement *element);
    void addPlaceholder(QTreeWidgetItem *node);
    std::vector<TElement *> shownOf(TElement *element) const;
    void fillList(TElement *element);
    void loadImages();
    TRegisterClassModel *classModel(const ClassInfo *c) const;
    TRegisterClassModel *classModelByName(const QString &name) const;
    QIcon iconOf(const TElement *element, bool selected) const;

    TExplorer *m_tool;
    bool m_showOwners = false;
    bool m_dontShowList = false;
    bool m_canClose = true;
    int m_listStyle = 2;
    QToolBar *m_toolBar = nullptr;
    QTreeWidget *m_tree = nullptr;
    QStackedWidget *m_listPane = nullptr;
    QTableView *m_report = nullptr;
    QListView *m_list = nullptr;
    ExplorerListModel *m_listModel = nullptr;
    QLabel *m_status = nullptr;
    QMenu *m_popup = nullptr;
    std::vector<QIcon> m_images;
    // The class looked up last with its model and the model of its
    // children's class: the columns are rebuilt only when that changes.
    mutable const ClassInfo *m_lastClass = nullptr;
    mutable WeakRef<TRegisterClassModel> m_lastModel;
    WeakRef<TRegisterClassModel> m_lastSubModel;
    bool m_columnsMade = false;
};

class TExplorer : public TTool {
    PLUVO_CLASS(TExplorer, TTool)
public:
    ~TExplorer() override;

    // The window, made on first use.
    TExplorerForm *Form();
    TExplorerForm *FormIfAny() const { return m_form.get(); }

    bool Modal() const { return m_modal; }
    void SetModal(bool on) { m_modal = on; }
    bool ShowOwners() const { return m_showOwners; }
    void SetShowOwners(bool on) { m_showOwners = on; }
    bool DontShowList() const { return m_dontShowList; }
    void SetDontShowList(bool on) { m_dontShowList = on; }

    virtual int GetLeft();
    virtual int GetTop();
    virtual int GetWidth();
    virtual int GetHeight();
    virtual void SetLeft(int v);
    virtual void SetTop(int v);
    virtual void SetWidth(int v);
    virtual void SetHeight(int v);
    virtual QString GetCaption();
    virtual void SetCaption(const QString &caption);

    // The waste basket "Kýbl na odpadky", made on first use.
    TNameEntity *Corb();
    void SetCorb(TNameEntity *corb);
    TElement *MasterTool() const { return m_masterTool; }
    void SetMasterTool(TElement *tool) { m_masterTool = tool; }

    // Shows the input in the window (modally with Modal); nothing without
    // an input.
    void DoIt() override;

private:
    struct FormDeleter {
        void operator()(TExplorerForm *form) const;
    };
    std::unique_ptr<TExplorerForm, FormDeleter> m_form;
    bool m_modal = false;
    bool m_showOwners = false;
    bool m_dontShowList = false;
    ChildField<TNameEntity> m_corb;
    WeakRef<TElement> m_masterTool;
};

} // namespace pluvo
