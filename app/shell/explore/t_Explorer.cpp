/*
 * Shows a tree of elements with a list beside it, holding either the children or the owners of the
 * current element. DoIt creates the window on first need, passes it the display flags and then the
 * input, which becomes a top node. Nodes keep an element's handle number instead of a pointer and
 * are made one level ahead: expanding a node completes its children, collapsing it drops them.
 * Selecting a node updates the status line and the list model, which reads its rows from the
 * element on each request. Menu choices and the closing of the window go to the tool as posted
 * messages.
 */
#include "app/shell/explore/t_Explorer.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/tools/e_SystemRegister.h"
#include "platform/core/world/e_World.h"

#include <QAction>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace pluvo {

namespace {

// Data role under which newNode stores the element's handle number and NodeElement finds it again.
constexpr int kExplorerElementRole = Qt::UserRole + 1;
// The grey the register's pictures are painted on: it shows as transparent.
constexpr QRgb kPictureGrey = 0x808080;

// The owners an element shows in owners mode: an envelope stands for its
// one element.
std::vector<TElement *> explorerOwnersOf(const TElement *element)
{
    std::vector<TElement *> owners;
    if (!element)
        return owners;
    // An envelope is settled here even if it has no owner: the result is then empty and its
    // ordinary owners are not looked at.
    if (auto *envelope = dynamic_cast<const TEnvelopeEntity *>(element)) {
        if (TElement *owner = envelope->Owner())
            owners.push_back(owner);
        return owners;
    }
    // Null owners are skipped, so the result can be shorter than GetOwnersCount. Rows must be
    // counted by the size of the result.
    const int count = element->GetOwnersCount();
    owners.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        if (TElement *owner = element->GetOwnerEntity(i))
            owners.push_back(owner);
    return owners;
}

// The caption an element shows under: its name, except the world's own
// children, whose names the program's paths and scripts use unchanged but
// a person reads in Czech.
QString explorerCaption(const TElement *element)
{
    const QString name = element->GetName();
    // Only a direct child of the world, judged by its first owner, is translated. An element of
    // the same name elsewhere keeps its own name.
    if (element->GetOwnersCount() < 1 || !dynamic_cast<const TWorld *>(element->GetOwnerEntity(0)))
        return name;
    static const std::pair<const char *, const char *> czech[] = {
        {"Object model", "Objektový model"},
        {"System register", "Systémový registr"},
        {"Work place", "Pracoviště"},
    };
    for (const auto &[english, caption] : czech)
        if (name == QLatin1String(english))
            return QString::fromUtf8(caption);
    return name;
}

// The tree's share of the window beside the list: a third, never less
// than the 220 pixels a path of a few levels needs, at most half.
int treePaneWidth(int total)
{
    return std::min(std::max(total / 3, 220), total / 2);
}

// An element that is no entity cannot have children and counts as 0.
int explorerChildCount(const TElement *element)
{
    auto *entity = dynamic_cast<const TEntity *>(element);
    return entity ? entity->GetCount() : 0;
}

} // namespace

// ------------------------------------------------------------ list model

void ExplorerListModel::ShowChildren(TElement *element, const QStringList &properties, const QStringList &captions)
{
    beginResetModel();
    m_element = element;
    m_owners = false;
    m_properties = properties;
    m_captions = captions;
    endResetModel();
}

void ExplorerListModel::ShowOwners(TElement *element)
{
    beginResetModel();
    m_element = element;
    m_owners = true;
    m_properties.clear();
    // These two captions make the fixed columns of owners mode. data() computes their values
    // itself, so no property names are needed.
    m_captions = {QStringLiteral("Počet"), QStringLiteral("Vlastníci")};
    endResetModel();
}

// Looks the row up in the element as it is now, without a stored copy. A view may still ask for a
// row that has since gone, and gets null for it.
TElement *ExplorerListModel::RowElement(int row) const
{
    TElement *element = m_element.get();
    if (!element || row < 0)
        return nullptr;
    if (m_owners) {
        const std::vector<TElement *> owners = explorerOwnersOf(element);
        return row < int(owners.size()) ? owners[size_t(row)] : nullptr;
    }
    auto *entity = dynamic_cast<TEntity *>(element);
    return entity && row < entity->GetCount() ? entity->Get(row) : nullptr;
}

int ExplorerListModel::rowCount(const QModelIndex &parent) const
{
    // A table has no rows below a row; Qt asks with a valid parent to find that out.
    if (parent.isValid())
        return 0;
    TElement *element = m_element.get();
    if (!element)
        return 0;
    if (m_owners)
        return int(explorerOwnersOf(element).size());
    return explorerChildCount(element);
}

int ExplorerListModel::columnCount(const QModelIndex &parent) const
{
    // Column 0 is the name, so there is one column more than captions.
    return parent.isValid() ? 0 : 1 + int(m_captions.size());
}

QVariant ExplorerListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::DecorationRole))
        return {};
    TElement *row = RowElement(index.row());
    if (!row)
        return {};
    // The picture belongs to the name column alone, and only once SetIcons has supplied a function
    // for it.
    if (role == Qt::DecorationRole)
        return index.column() == 0 && m_icons ? QVariant(m_icons(row)) : QVariant();
    if (index.column() == 0)
        return explorerCaption(row);
    // Column 1 shows how many children the owner has, column 2 how many owners it has itself.
    if (m_owners)
        return index.column() == 1 ? QString::number(explorerChildCount(row)) : QString::number(row->GetOwnersCount());
    // The name column has no entry in the list, so column 1 reads property 0.
    const QString &property = m_properties.at(index.column() - 1);
    // The children may be of different classes. One without the property shows an empty cell.
    return PropertyIndexByName(row, property) >= 0 ? GetPropertyTextByName(row, property) : QString();
}

QVariant ExplorerListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0)
        return QStringLiteral("Název");
    return section - 1 < m_captions.size() ? m_captions.at(section - 1) : QString();
}

// ------------------------------------------------------------------ form

TExplorerForm::TExplorerForm(TExplorer *tool) : QWidget(nullptr, Qt::Window), m_tool(tool)
{
    setObjectName(QStringLiteral("ExplorerForm"));
    setWindowTitle(QStringLiteral("Prohlížeč modelu"));
    resize(640, 420);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    layout->addWidget(m_toolBar);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter"));
    m_tree = new QTreeWidget(splitter);
    m_tree->setObjectName(QStringLiteral("TreeView"));
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setDragEnabled(true);
    m_tree->setAcceptDrops(true);

    m_listModel = new ExplorerListModel(this);
    // The icon is looked up when a row is drawn, not here, so it does no harm that the pictures
    // are loaded only at the end of the constructor.
    m_listModel->SetIcons([this](const TElement *e) { return iconOf(e, false); });
    m_listPane = new QStackedWidget(splitter);
    m_report = new QTableView(m_listPane);
    m_report->setObjectName(QStringLiteral("ListView"));
    m_report->setModel(m_listModel);
    m_report->verticalHeader()->hide();
    // Fixed row heights: the view never measures rows it does not show.
    m_report->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_report->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    m_report->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_report->setShowGrid(false);
    m_list = new QListView(m_listPane);
    m_list->setObjectName(QStringLiteral("IconView"));
    m_list->setModel(m_listModel);
    // Equal item sizes and layout in batches keep the window responsive when an element has very
    // many children.
    m_list->setUniformItemSizes(true);
    m_list->setLayoutMode(QListView::Batched);
    m_listPane->addWidget(m_report);
    m_listPane->addWidget(m_list);
    splitter->addWidget(m_tree);
    splitter->addWidget(m_listPane);
    splitter->setStretchFactor(1, 1);
    // The width is the 640 set above, so the tree starts with 220 pixels and the list with 420.
    splitter->setSizes({treePaneWidth(width()), width() - treePaneWidth(width())});
    layout->addWidget(splitter, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusBar"));
    layout->addWidget(m_status);

    QAction *listToggle = m_toolBar->addAction(QStringLiteral("Seznam"));
    listToggle->setObjectName(QStringLiteral("tb_List"));
    listToggle->setCheckable(true);
    // Checked before the signal is connected, so this first change does not reach SetDontShowList.
    listToggle->setChecked(true);
    connect(listToggle, &QAction::toggled, this, [this](bool on) { SetDontShowList(!on); });
    m_toolBar->addSeparator();
    // The position of a caption is the style number that SetListStyle takes: 0 icons, 1 a plain
    // list, 2 the table.
    const char *styles[] = {"Ikony", "Seznam položek", "Podrobnosti"};
    for (int i = 0; i < 3; ++i) {
        QAction *style = m_toolBar->addAction(QString::fromUtf8(styles[i]));
        style->setObjectName(QStringLiteral("tb_Style%1").arg(i));
        connect(style, &QAction::triggered, this, [this, i] { SetListStyle(i); });
    }

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu"));
    // RunMenuItem finds its message by these exact texts, including the "&" of the shortcut. A
    // caption changed here must be changed in its table as well.
    for (const char *caption : {"Zobraz", "Vlastnosti", "Prohlížej model odtud", "Prohlížej &vlastníky", "QEX", "Načíst",
                                "Uložit"}) {
        const QString text = QString::fromUtf8(caption);
        QAction *item = m_popup->addAction(text);
        connect(item, &QAction::triggered, this, [this, text] { RunMenuItem(text); });
    }
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The menu acts on the current node, so it does not open without one.
        if (m_tree->currentItem())
            m_popup->popup(m_tree->viewport()->mapToGlobal(at));
    });
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) { NodeExpanded(node); });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *node) { NodeCollapsed(node); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node, QTreeWidgetItem *) { NodeSelected(node); });
    loadImages();
}

TExplorerForm::~TExplorerForm() = default;

// Fills m_images in the order of the register's list, because class models refer to pictures by
// position. If the world, the register or the list is absent, no pictures are loaded and iconOf
// returns empty icons.
void TExplorerForm::loadImages()
{
    TWorld *world = World();
    auto *reg = world ? dynamic_cast<TSystemRegister *>(world->SystemRegister()) : nullptr;
    auto *images = reg ? dynamic_cast<TStringListElement *>(reg->FindElementName(QStringLiteral("IMAGES"))) : nullptr;
    if (!images)
        return;
    for (int i = 0; i < images->GetCount(); ++i) {
        const QString file = images->GetString(i);
        QPixmap picture;
        // A picture that cannot be read still takes its place, so later
        // indices stay right.
        QImage image(DiskPath(ExpandProgramPath(file)));
        if (!image.isNull()) {
            // In this format each pixel is one 32-bit QRgb value, which is what allows a scan line
            // to be treated as an array of them.
            image = image.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
                // The mask drops the alpha byte, so an opaque 0xff808080 is recognised as the
                // grey. Writing 0 makes the pixel fully transparent.
                for (int x = 0; x < image.width(); ++x)
                    if ((line[x] & 0xffffff) == kPictureGrey)
                        line[x] = 0;
            }
            picture = QPixmap::fromImage(image);
        }
        m_images.push_back(picture.isNull() ? QIcon() : QIcon(picture));
    }
}

TRegisterClassModel *TExplorerForm::classModel(const ClassInfo *c) const
{
    if (!c)
        return nullptr;
    // Neighbouring rows and nodes are often of one class, so the last answer is kept. A class
    // without a model is remembered too, and its null is returned without a new search.
    if (c == m_lastClass)
        return m_lastModel.get();
    TWorld *world = World();
    TEntity *reg = world ? world->SystemRegister() : nullptr;
    // Looked for by class: a model that names its root class takes that
    // class's name.
    auto *models = reg ? reg->FindChild<TRegisterClassModels>() : nullptr;
    m_lastClass = c;
    m_lastModel = models ? dynamic_cast<TRegisterClassModel *>(models->GetItemForClass(c)) : nullptr;
    return m_lastModel.get();
}

TRegisterClassModel *TExplorerForm::classModelByName(const QString &name) const
{
    // An empty name is not looked up. A null class from the lookup gives no model, since
    // classModel checks for it.
    return name.isEmpty() ? nullptr : classModel(GetRegisteredClass(name));
}

QIcon TExplorerForm::iconOf(const TElement *element, bool selected) const
{
    TRegisterClassModel *model = element ? classModel(&element->classInfo()) : nullptr;
    if (!model)
        return {};
    const int index = selected ? model->ImageSelectedIndex() : model->ImageIndex();
    // The index comes from the register and may lie outside the loaded pictures. A negative or too
    // large one gives an empty icon.
    return index >= 0 && index < int(m_images.size()) ? m_images[size_t(index)] : QIcon();
}

// Nodes can stay in the tree while the model changes, which is why the element is reached through
// its handle each time. Callers must be ready for null.
TElement *TExplorerForm::NodeElement(const QTreeWidgetItem *node)
{
    return node ? ElementHandles::elementOf(node->data(0, kExplorerElementRole).toInt()) : nullptr;
}

// The node has no parent yet: the caller must add it to the tree or to another node, which then
// owns it.
QTreeWidgetItem *TExplorerForm::newNode(TElement *element)
{
    auto *node = new QTreeWidgetItem;
    node->setText(0, explorerCaption(element));
    node->setData(0, kExplorerElementRole, ElementHandles::refOf(element));
    node->setIcon(0, iconOf(element, false));
    return node;
}

std::vector<TElement *> TExplorerForm::shownOf(TElement *element) const
{
    if (!element)
        return {};
    // Must agree with addPlaceholder on which element comes first, because NodeExpanded takes that
    // one as already present.
    if (m_showOwners)
        return explorerOwnersOf(element);
    auto *entity = dynamic_cast<TEntity *>(element);
    return entity ? entity->Children() : std::vector<TElement *>();
}

// Gives a node its first child only, which is enough for the tree to draw the expand mark. The
// child is a real node that stays when NodeExpanded adds the others. A node whose element has
// nothing to show gets no child and no mark.
void TExplorerForm::addPlaceholder(QTreeWidgetItem *node)
{
    TElement *element = NodeElement(node);
    if (!element)
        return;
    TElement *first = nullptr;
    if (m_showOwners) {
        const std::vector<TElement *> owners = explorerOwnersOf(element);
        first = owners.empty() ? nullptr : owners.front();
    } else if (auto *entity = dynamic_cast<TEntity *>(element)) {
        // Fetches just the first child instead of copying the whole list, as this runs for each
        // node that appears.
        first = entity->GetCount() > 0 ? entity->Get(0) : nullptr;
    }
    if (first)
        node->addChild(newNode(first));
}

// Adds a further top node and leaves those already there, so a second call shows both models.
void TExplorerForm::SetModel(TElement *element)
{
    if (!element)
        return;
    QTreeWidgetItem *root = newNode(element);
    m_tree->addTopLevelItem(root);
    addPlaceholder(root);
    // Making the root current triggers NodeSelected, which fills the status line and the list. The
    // display flags must therefore be set before this call.
    m_tree->setCurrentItem(root);
}

// Expects exactly the one child left by addPlaceholder. For an element with three children, child
// 0 gets its own placeholder and nodes for children 1 and 2 are added. NodeCollapsed returns the
// node to one child, so reopening it does not add the rest twice.
void TExplorerForm::NodeExpanded(QTreeWidgetItem *node)
{
    if (!node || node->childCount() == 0)
        return;
    const std::vector<TElement *> shown = shownOf(NodeElement(node));
    // Drawing is held back until all children are in, so the tree repaints once and not for each
    // node.
    m_tree->setUpdatesEnabled(false);
    addPlaceholder(node->child(0));
    QList<QTreeWidgetItem *> rest;
    rest.reserve(qsizetype(shown.size()));
    // Starts at 1, as the node for element 0 is already there.
    for (size_t i = 1; i < shown.size(); ++i) {
        QTreeWidgetItem *child = newNode(shown[i]);
        addPlaceholder(child);
        rest << child;
    }
    node->addChildren(rest);
    m_tree->setUpdatesEnabled(true);
}

void TExplorerForm::NodeCollapsed(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // Forgotten at once: opened again, the node shows the model as it is
    // then.
    qDeleteAll(node->takeChildren());
    // Without a new first child the tree would draw no expand mark and the node could not be
    // opened again.
    addPlaceholder(node);
}

void TExplorerForm::NodeSelected(QTreeWidgetItem *node)
{
    TElement *element = NodeElement(node);
    // With no current node, or one whose handle yields no element, the status line is emptied and
    // the list stays as it is.
    if (!element) {
        m_status->clear();
        return;
    }
    const QString className = element->ClassName();
    // The status ends in R+ when the class registry finds the element's class name, and in R- when
    // it does not.
    m_status->setText(explorerCaption(element) + QStringLiteral(" (") + className + QLatin1Char(')') +
                      (GetRegisteredClass(className) ? QStringLiteral(" R+") : QStringLiteral(" R-")));
    if (node)
        node->setIcon(0, iconOf(element, true));
    // A hidden list is not kept up to date; SetDontShowList fills it when it is shown again.
    if (!m_dontShowList)
        fillList(element);
}

void TExplorerForm::fillList(TElement *element)
{
    if (m_showOwners) {
        // An element without owners leaves the list as it was.
        if (!explorerOwnersOf(element).empty())
            m_listModel->ShowOwners(element);
        return;
    }
    // The columns come from the register in two steps: the model of the element's class names a
    // subclass, and that subclass's model lists the properties to show. If either is lacking, only
    // the name column remains.
    TRegisterClassModel *model = classModel(&element->classInfo());
    TRegisterClassModel *subModel = model ? classModelByName(model->SubClass()) : nullptr;
    QStringList properties = m_listModel->Properties();
    QStringList captions;
    // Columns are rebuilt only when the subclass model changes. The separate flag is needed for
    // the first call, when a null subModel could equal a remembered model that was never set.
    if (!m_columnsMade || subModel != m_lastSubModel.get()) {
        properties.clear();
        if (subModel)
            if (TOwnerEntity *list = subModel->PropertyModels())
                for (TElement *item : list->Children()) {
                    auto *property = dynamic_cast<TRegisterPropertyModel *>(item);
                    if (!property)
                        continue;
                    // Name and alias are added as a pair, which keeps both lists equally long, as
                    // the list model requires.
                    properties << property->GetName();
                    captions << property->Alias();
                }
        m_lastSubModel = subModel;
        m_columnsMade = true;
    } else {
        // The columns stay, so their captions are read back from the list model, starting at 1
        // because column 0 is the name.
        for (int i = 1; i < m_listModel->columnCount(); ++i)
            captions << m_listModel->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    m_listModel->ShowChildren(element, properties, captions);
    m_report->resizeColumnToContents(0);
}

void TExplorerForm::SetDontShowList(bool on)
{
    m_dontShowList = on;
    m_listPane->setVisible(!on);
    if (!on) {
        // The tree takes its share of the left side again, the list the
        // rest; before the window is shown the splitter has no width of
        // its own yet and the window's stands for it.
        auto *splitter = static_cast<QSplitter *>(m_tree->parentWidget());
        const int total = splitter->isVisible() ? splitter->width() : width();
        const int tree = treePaneWidth(total);
        // A total of 900 is divided into 300 for the tree and 600 for the list.
        splitter->setSizes({tree, std::max(0, total - tree)});
        // Selections made while the list was hidden did not reach it, so it catches up with the
        // current node here.
        if (TElement *element = NodeElement(m_tree->currentItem()))
            fillList(element);
    }
}

void TExplorerForm::SetListStyle(int style)
{
    // Numbers outside the range go to the nearest style, so 7 becomes 2 and shows the table.
    m_listStyle = std::clamp(style, 0, 2);
    if (m_listStyle == 2) {
        m_listPane->setCurrentWidget(m_report);
        return;
    }
    // Styles 0 and 1 share one view in two modes. Both views read the same list model, so
    // switching needs no refill.
    m_list->setViewMode(m_listStyle == 0 ? QListView::IconMode : QListView::ListMode);
    m_listPane->setCurrentWidget(m_list);
}

QString TExplorerForm::StatusText() const
{
    return m_status->text();
}

// Does nothing without a current element or a tool, and a caption not in the table is ignored. The
// choice is not carried out here but posted to the tool, with the element as its subject.
void TExplorerForm::RunMenuItem(const QString &caption)
{
    TElement *element = NodeElement(m_tree->currentItem());
    if (!element || !m_tool)
        return;
    static const struct {
        const char *caption;
        int code;
    } items[] = {{"Zobraz", tm_AddView},
                 {"Vlastnosti", tm_EditElement},
                 {"Prohlížej model odtud", tm_Explore},
                 {"Prohlížej &vlastníky", tm_ExploreOwners},
                 {"QEX", tm_QEX},
                 {"Načíst", tm_ExplorerLoad},
                 {"Uložit", tm_ExplorerSave}};
    for (const auto &item : items)
        if (caption == QString::fromUtf8(item.caption)) {
            m_tool->PostMsg(item.code, nullptr, element, false);
            return;
        }
}

// Accepting the event only hides the window; the tool still owns it and frees it. Hiding also ends
// the waiting loop of a modal DoIt.
void TExplorerForm::closeEvent(QCloseEvent *event)
{
    if (m_tool)
        m_tool->PostMsg(tm_QuitTask, m_tool, nullptr, false);
    event->accept();
}

// ------------------------------------------------------------------ tool

PLUVO_DEFINE_CLASS(TExplorer, TTool, "t_Explorer")

void TExplorer::declareProperties(PropertyTable<TExplorer> &t)
{
    t.add("Modal", &Self::Modal, &Self::SetModal);
    t.add("ShowOwners", &Self::ShowOwners, &Self::SetShowOwners);
    t.add("DontShowList", &Self::DontShowList, &Self::SetDontShowList);
    // Place, size and caption are read from the window itself and not stored. Reading or setting
    // one of them creates the window if there is none yet.
    t.add("Left", &Self::GetLeft, &Self::SetLeft).stored(false);
    t.add("Top", &Self::GetTop, &Self::SetTop).stored(false);
    t.add("Width", &Self::GetWidth, &Self::SetWidth).stored(false);
    t.add("Height", &Self::GetHeight, &Self::SetHeight).stored(false);
    t.add("Caption", &Self::GetCaption, &Self::SetCaption).stored(false);
}

void TExplorer::FormDeleter::operator()(TExplorerForm *form) const
{
    delete form;
}

TExplorer::~TExplorer() = default;

// The window is made on first use, so a tool that is merely created opens nothing. Later calls
// return the same window, with its earlier contents.
TExplorerForm *TExplorer::Form()
{
    if (!m_form)
        m_form.reset(new TExplorerForm(this));
    return m_form.get();
}

int TExplorer::GetLeft() { return Form()->x(); }
int TExplorer::GetTop() { return Form()->y(); }
int TExplorer::GetWidth() { return Form()->width(); }
int TExplorer::GetHeight() { return Form()->height(); }
// Each setter changes one value and passes the window's present one for the other, so SetLeft(50)
// keeps the top edge.
void TExplorer::SetLeft(int v) { Form()->move(v, Form()->y()); }
void TExplorer::SetTop(int v) { Form()->move(Form()->x(), v); }
void TExplorer::SetWidth(int v) { Form()->resize(v, Form()->height()); }
void TExplorer::SetHeight(int v) { Form()->resize(Form()->width(), v); }
QString TExplorer::GetCaption() { return Form()->windowTitle(); }
void TExplorer::SetCaption(const QString &caption) { Form()->setWindowTitle(caption); }

// Created under this name when first asked for, unless SetCorb has put another in its place.
TNameEntity *TExplorer::Corb()
{
    return m_corb.getOrCreate(*this, QStringLiteral("Kýbl na odpadky"));
}

void TExplorer::SetCorb(TNameEntity *corb)
{
    m_corb.replace(*this, corb);
}

void TExplorer::DoIt()
{
    TElement *input = Input();
    if (!input)
        return;
    TExplorerForm *form = Form();
    // The flags must come before SetModel, which already makes nodes and fills the list by them.
    // Set later, the root would have been built for the other mode.
    form->SetShowOwners(m_showOwners);
    form->SetDontShowList(m_dontShowList);
    form->SetModel(input);
    if (m_modal) {
        form->setWindowModality(Qt::ApplicationModal);
        form->show();
        // Until the window is hidden, closed or freed with its tool.
        QPointer<TExplorerForm> guard(form);
        QEventLoop loop;
        // The guard turns null when the form is deleted and is therefore tested before isVisible.
        // Waiting for events keeps the loop from using the processor while nothing happens.
        while (guard && guard->isVisible())
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        // Nothing of the tool is touched after the loop, since the tool may have been freed
        // together with its window.
        return;
    }
    // Without Modal the call returns at once and the window stays open, held by the tool.
    form->show();
}

} // namespace pluvo
