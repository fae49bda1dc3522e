/*
 * Lets the user pick a thematic map, switch, recolour and reorder its layers, and have the windows
 * showing it redrawn. In the editor, setting the input fills the map list; making a map current
 * there fills the layer list, and ticks and colour clicks go straight into the layers and end in
 * SetReview(). List items carry element handles, and m_ignoreChanges keeps the filling of the
 * lists from being taken for the user's edits. The map manager frame offers the same maps in a
 * combo box and tells its owners of a change by messages, in a fixed order: first the new map,
 * then the redraw.
 */
#include "app/shell/thematic/t_ThematicEditors.h"

#include "app/shell/thematic/t_ThematicMapsEditor.h"
#include "app/shell/core/t_MainTool.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/core/world/e_World.h"
#include "platform/layout/thematic/e_ThematicMaps.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>


namespace pluvo {

namespace {

// Holds the handle of the item's element as a number, in column 0.
constexpr int kThematicElementRole = Qt::UserRole + 1;
// Holds the icon's number beside its picture, so that ItemChecked() can dim or restore the icon
// without working out the kind again.
constexpr int kThematicIconRole = Qt::UserRole + 2;
constexpr int kIconSize = 22;
constexpr int kSwatchWidth = 25;
// The dimmed variant of an icon.
constexpr int kDimmed = 7;

// The icons of the layer kinds, drawn here: a letter on a tile, and the
// same greyed out.
QIcon kindIcon(int icon)
{
    // Indexed by the numbers ThematicLayerKindIcon() returns, so both arrays and that function
    // must change together.
    static const char *letters[] = {"?", "L", "A", "P", "T", "Tx", "R"};
    static const QRgb colours[] = {0x808080, 0x2060c0, 0x30a030, 0xc06020, 0x8040a0, 0x8040a0, 0xa0a000};
    const bool dimmed = icon >= kDimmed;
    // Numbers from 7 up are the greyed kinds: 9 gives 9 - 7 = 2, a grey "A". The clamp keeps other
    // numbers inside the seven entries.
    const int kind = std::clamp(dimmed ? icon - kDimmed : icon, 0, 6);
    QPixmap picture(kIconSize, kIconSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const QColor tile = dimmed ? QColor(200, 200, 200) : QColor(colours[kind]);
    painter.fillRect(QRect(1, 1, kIconSize - 2, kIconSize - 2), tile);
    painter.setPen(dimmed ? QColor(150, 150, 150) : Qt::white);
    painter.drawText(QRect(0, 0, kIconSize, kIconSize), Qt::AlignCenter, QString::fromLatin1(letters[kind]));
    return QIcon(picture);
}

bool layerHasNoContent(const TThematicLayer *layer)
{
    // Nothing bound, or a data layer that holds no elements.
    TElement *data = layer->DataLayer();
    auto *entity = dynamic_cast<TEntity *>(data);
    // Data that is not an entity cannot be counted and passes as content.
    return !data || (entity && entity->GetCount() == 0);
}

} // namespace

// Layer colours keep red in the lowest byte, the reverse of QRgb: 0x0000ff is red and 0xff0000 is
// blue. Casting such a number to QRgb would swap the two.
QColor ThematicColourOfRgb(int rgb)
{
    return QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff);
}

// The inverse of ThematicColourOfRgb(); the alpha value is dropped.
int ThematicRgbOfColour(const QColor &c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// A layer shown as text gets 5 whatever its name. Otherwise the first three letters of the name
// decide, in either case: "Area_1" gives "ARE" and so 2. A null element or an unknown name gives
// 0.
int ThematicLayerKindIcon(const TElement *element)
{
    auto *layer = dynamic_cast<const TThematicLayer *>(element);
    if (layer && layer->AsText())
        return 5;
    const QString kind = element ? element->GetName().left(3).toUpper() : QString();
    if (kind == QLatin1String("LIN") || kind == QLatin1String("SEL") || kind == QLatin1String("FOU"))
        return 1;
    if (kind == QLatin1String("ARE"))
        return 2;
    if (kind == QLatin1String("PNT"))
        return 3;
    if (kind == QLatin1String("TXT"))
        return 4;
    if (kind == QLatin1String("RAS"))
        return 6;
    return 0;
}

// Adds kDimmed for a layer that is off or has nothing to show: an area layer switched off gives 2
// + 7 = 9. An element that is not a layer keeps its plain icon.
int ThematicLayerIcon(const TElement *element)
{
    const int icon = ThematicLayerKindIcon(element);
    auto *layer = dynamic_cast<const TThematicLayer *>(element);
    if (layer && (layer->SwitchedOff() || layerHasNoContent(layer)))
        return icon + kDimmed;
    return icon;
}

// ------------------------------------------------------------ layer list

ThematicLayerList::ThematicLayerList(TThematicMaps_Editor *tool, QWidget *parent)
    : QTreeWidget(parent), m_tool(tool)
{
    setObjectName(QStringLiteral("ListLayers"));
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIconSize(QSize(kIconSize, kIconSize));
    // The layer's name takes what the list is wide beyond the colour
    // column (125 pixels at least), so that a wider window shows longer
    // names whole.
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(kSwatchWidth);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setSectionResizeMode(1, QHeaderView::Fixed);
    header()->resizeSection(1, kSwatchWidth);
    setMinimumWidth(125 + kSwatchWidth + 2 * frameWidth());
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
}

void ThematicLayerList::startDrag(Qt::DropActions actions)
{
    // The base call returns when the drag is over, so the flag is set exactly while a drop of this
    // list's own drag can arrive.
    m_dragFromHere = true;
    QTreeWidget::startDrag(actions);
    m_dragFromHere = false;
}

void ThematicLayerList::dropEvent(QDropEvent *event)
{
    // Only drags that started in this list move layers; the list is built
    // again from the map, so Qt's own move is not wanted.
    if (!m_dragFromHere || event->source() != this) {
        event->ignore();
        return;
    }
    // Null when the drop lands below the last row; DropOn() then puts the layer at the end.
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    DropOn(currentItem(), target);
    // Reporting a move would make Qt remove the dragged row once the drag ends, although DropOn()
    // has already put it in its new place.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

// Moves the layer in the map and its row in the list by the same rule, in front of the target or
// to the end without one. It does nothing without a map, for a row dropped on itself, or for a
// layer the map does not hold.
void ThematicLayerList::DropOn(QTreeWidgetItem *dragged, QTreeWidgetItem *target)
{
    TThematicMap *map = m_tool ? m_tool->SelectedMap() : nullptr;
    TElement *layer = TThematicMaps_Editor::ItemElement(dragged);
    if (!map || !layer || dragged == target || map->IndexOf(layer) < 0)
        return;
    TElement *before = TThematicMaps_Editor::ItemElement(target);
    map->RemoveElement(layer);
    // Looked up after the removal, as the layers behind the dragged one have moved up. With A, B,
    // C and A dropped on C, C is now at 1 and the result is B, A, C.
    const int index = before ? map->IndexOf(before) : -1;
    if (index >= 0)
        map->InsertElement(index, layer);
    else
        map->AddElement(layer);
    // The new item takes the dragged one's caption, icon, data and check.
    QTreeWidgetItem *moved = takeTopLevelItem(indexOfTopLevelItem(dragged));
    // Also found after the row was taken out, so that it matches the index used in the map.
    const int row = target ? indexOfTopLevelItem(target) : topLevelItemCount();
    insertTopLevelItem(row, moved);
    setCurrentItem(moved);
}

// ------------------------------------------------------------------ form

PLUVO_DEFINE_CLASS_NOPROPS(TTematicMap_Editor_Form, vorem::shell::TQtForm, "t_ThematicEditors")

TTematicMap_Editor_Form::TTematicMap_Editor_Form() : TTematicMap_Editor_Form(nullptr) {}

// The tool is handed on to the layer list, which asks it for the selected map on a drop. The
// default constructor passes null, and drops then change nothing.
TTematicMap_Editor_Form::TTematicMap_Editor_Form(TThematicMaps_Editor *tool)
    : vorem::shell::TQtForm(new QWidget(nullptr, Qt::Window))
{
    QWidget *window = Window();
    window->setObjectName(QStringLiteral("TematicMap_Editor_Form"));
    window->resize(340, 420);
    auto *outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *lower = new QSplitter(Qt::Vertical, window);
    auto *upper = m_lists = new QSplitter(Qt::Horizontal, lower);
    m_mapList = new QTreeWidget(upper);
    m_mapList->setObjectName(QStringLiteral("MapList"));
    m_mapList->setHeaderLabels({QStringLiteral("Mapy:")});
    m_mapList->setRootIsDecorated(false);
    m_mapList->header()->resizeSection(0, 161);
    m_listLayers = new ThematicLayerList(tool, upper);
    upper->addWidget(m_mapList);
    upper->addWidget(m_listLayers);
    // A window made wider widens the layer list, whose names are the
    // longer texts.
    upper->setStretchFactor(0, 0);
    upper->setStretchFactor(1, 1);
    m_panelProps = new QWidget(lower);
    m_panelProps->setObjectName(QStringLiteral("Panel_Props"));
    m_panelProps->setMinimumHeight(105);
    lower->addWidget(upper);
    lower->addWidget(m_panelProps);
    outer->addWidget(lower);
}

// Widens the window until the longest layer name fits, as far as the screen allows, and gives the
// gain to the layer list. It does not make the window narrower.
void TTematicMap_Editor_Form::FitLayerNames()
{
    QWidget *window = Window();
    QList<int> sizes = m_lists->sizes();
    // Not shown yet: the map list at its column's width, the layer list
    // the rest of the window.
    if (!window->isVisible() || sizes.size() != 2 || sizes[0] + sizes[1] <= 0) {
        const int mapWidth = m_mapList->header()->sectionSize(0);
        sizes = {mapWidth, std::max(0, window->width() - mapWidth - m_lists->handleWidth())};
    }
    // QTreeView makes sizeHintForColumn() protected; it is public in the base class, hence the
    // base pointer.
    const QAbstractItemView *layers = m_listLayers;
    // Room for a vertical scroll bar is counted in even when none shows, so that one appearing
    // later does not cut the names.
    const int wanted = layers->sizeHintForColumn(0) + kSwatchWidth + 2 * m_listLayers->frameWidth() +
                       m_listLayers->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_listLayers);
    if (wanted <= sizes[1])
        return;
    // Adds just what is lacking: a window of 340 whose layer list has 175 and wants 240 becomes
    // 340 + 65 = 405.
    int width = window->width() + wanted - sizes[1];
    if (const QScreen *screen = window->screen()) {
        const QRect free = screen->availableGeometry();
        // What the window's frame takes beside its inside.
        const int frame = window->isVisible() ? window->frameGeometry().width() - window->width() : 0;
        const int left = window->isVisible() ? window->frameGeometry().left() : free.left();
        // QRect::right() is the last column inside, hence the + 1. On a screen from 0 to 1919, a
        // window at 1700 without a frame may be 220 wide.
        width = std::min(width, free.right() + 1 - std::max(left, free.left()) - frame);
    }
    // Also reached when the screen limit is below the present width; the window then keeps its
    // size.
    if (width <= window->width())
        return;
    sizes[1] += width - window->width();
    window->resize(width, window->height());
    // Set after the resize, because the splitter shares out the new width by its own rule when the
    // window changes.
    m_lists->setSizes(sizes);
}

// ------------------------------------------------------------- form tool

PLUVO_DEFINE_CLASS(TThematicMaps_Editor, TFormTool, "t_ThematicEditors")

void TThematicMaps_Editor::declareProperties(PropertyTable<TThematicMaps_Editor> &t)
{
    t.writeOnly("MapListVisible", &Self::SetMapListVisible);
    t.writeOnly("PropertyListVisible", &Self::SetPropertyListVisible);
    t.add("OnReviewScript", &Self::OnReviewScript, &Self::SetOnReviewScript);
    t.writeOnly("Review", &Self::SetReview);
}

void TThematicMaps_Editor::CreateForm()
{
    // Without desktop widgets the base class makes the form. EditorForm() may then be null, which
    // is why its users test it.
    if (!vorem::shell::DesktopWidgetsAvailable()) {
        TFormTool::CreateForm();
        return;
    }
    auto *form = new TTematicMap_Editor_Form(this);
    SetForm(form);
    BindFormEvents(form);
    // Changes stay ignored until the window is shown; SetVisible() or a FillLayers() on a visible
    // window lifts this.
    m_ignoreChanges = true;
    QTreeWidget *maps = form->MapList();
    // The list is the connection's context object, so the connection ends with the widget. The
    // item may be null, which ItemElement() accepts.
    QObject::connect(maps, &QTreeWidget::currentItemChanged, maps, [this](QTreeWidgetItem *item) {
        if (auto *map = dynamic_cast<TThematicMap *>(ItemElement(item)))
            FillLayers(map);
    });
    // A double click shows the map in the project's map window, opening
    // one when none is open.
    QObject::connect(maps, &QTreeWidget::itemDoubleClicked, maps, [this](QTreeWidgetItem *item) {
        auto *map = dynamic_cast<TThematicMap *>(ItemElement(item));
        auto *container = dynamic_cast<TThematicMaps *>(Input());
        if (!map || !container)
            return;
        container->SetMapName(map->GetName());
        // Builds the list again to move the bold mark. This deletes the clicked item, so the map
        // was taken from it beforehand.
        fillMaps();
        if (MainToolDesktop *desktop = TMainTool::Desktop())
            desktop->ShowProjectMap();
    });
    ThematicLayerList *layers = form->ListLayers();
    QObject::connect(layers, &QTreeWidget::itemChanged, layers, [this](QTreeWidgetItem *item, int column) {
        // Icon, colour and data changes raise this signal as well as ticks, so ItemChecked() has
        // to compare the states itself.
        if (column == 0)
            ItemChecked(item);
    });
    QObject::connect(layers, &QTreeWidget::itemClicked, layers, [this](QTreeWidgetItem *item, int column) {
        if (column == 1)
            ColourClick(item, false);
    });
    layers->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(layers, &QWidget::customContextMenuRequested, layers, [this, layers](const QPoint &at) {
        QTreeWidgetItem *item = layers->itemAt(at);
        // The right button acts on the colour column alone.
        if (item && layers->columnAt(at.x()) == 1)
            ColourClick(item, true);
    });
}

TTematicMap_Editor_Form *TThematicMaps_Editor::EditorForm() const
{
    return dynamic_cast<TTematicMap_Editor_Form *>(Form());
}

// Gives null for a null item, so callers can pass a current or clicked item unchecked and test the
// result.
TElement *TThematicMaps_Editor::ItemElement(const QTreeWidgetItem *item)
{
    return item ? ElementHandles::elementOf(item->data(0, kThematicElementRole).toInt()) : nullptr;
}

void TThematicMaps_Editor::SetItemElement(QTreeWidgetItem *item, TElement *element)
{
    item->setData(0, kThematicElementRole, ElementHandles::refOf(element));
}

void TThematicMaps_Editor::SetInput(TElement *input)
{
    TFormTool::SetInput(input);
    // Comes before fillMaps(), which does nothing while there is no editor form.
    GetForm();
    if (dynamic_cast<TThematicMaps *>(input))
        fillMaps();
}

void TThematicMaps_Editor::fillMaps()
{
    auto *maps = dynamic_cast<TThematicMaps *>(Input());
    TTematicMap_Editor_Form *form = EditorForm();
    if (!maps || !form)
        return;
    QTreeWidget *list = form->MapList();
    list->clear();
    QTreeWidgetItem *current = nullptr;
    for (TElement *child : maps->Children()) {
        auto *item = new QTreeWidgetItem(list, {child->GetName()});
        SetItemElement(item, child);
        // The current map is found by name without regard to case, and its row is shown in bold.
        if (child->GetName().compare(maps->MapName(), Qt::CaseInsensitive) == 0) {
            current = item;
            QFont bold = item->font(0);
            bold.setBold(true);
            item->setFont(0, bold);
        }
    }
    if (current) {
        SetCaption(current->text(0));
        // Raises currentItemChanged, and the handler set in CreateForm() fills the layer list from
        // it. Without a matching map neither the caption nor the layer list is touched here.
        list->setCurrentItem(current);
    }
}

// Number and picture must change together, since ItemChecked() works out the next icon from the
// stored number.
void TThematicMaps_Editor::setItemIcon(QTreeWidgetItem *item, int icon)
{
    item->setData(0, kThematicIconRole, icon);
    item->setIcon(0, kindIcon(icon));
}

void TThematicMaps_Editor::paintSwatch(QTreeWidgetItem *item)
{
    auto *layer = dynamic_cast<TThematicLayer *>(ItemElement(item));
    const int height = kIconSize;
    QPixmap swatch(kSwatchWidth, height);
    swatch.fill(Qt::transparent);
    if (layer) {
        QPainter painter(&swatch);
        // A layer using its own colour shows a large patch, 25 - 4 = 21 by 18 pixels; otherwise it
        // is a small one of 11 by 8.
        const int inset = layer->UseColor() ? 2 : 7;
        painter.fillRect(QRect(inset, inset, kSwatchWidth - 2 * inset, height - 2 * inset),
                         ThematicColourOfRgb(layer->Color()));
    }
    item->setIcon(1, QIcon(swatch));
    // Red: nothing to draw; grey: an empty layer; black otherwise.
    QColor text = Qt::black;
    if (!layer || !layer->DataLayer())
        text = QColor(255, 0, 0);
    else if (layerHasNoContent(layer))
        text = QColor(170, 170, 170);
    item->setForeground(0, text);
}

void TThematicMaps_Editor::FillLayers(TThematicMap *map)
{
    TTematicMap_Editor_Form *form = EditorForm();
    if (!form || !map)
        return;
    m_map = map;
    // Making the rows raises itemChanged many times, and these must not reach the layers as ticks
    // by the user.
    m_ignoreChanges = true;
    ThematicLayerList *list = form->ListLayers();
    list->setUpdatesEnabled(false);
    list->clear();
    for (TElement *child : map->Children()) {
        auto *item = new QTreeWidgetItem(list, {child->GetName()});
        item->setToolTip(0, child->GetName());
        SetItemElement(item, child);
        item->setFlags((item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled) & ~Qt::ItemIsDropEnabled);
        setItemIcon(item, ThematicLayerIcon(child));
        auto *layer = dynamic_cast<TThematicLayer *>(child);
        // A child that is not a layer has no switch and shows as ticked; ItemChecked() ignores
        // ticks on it.
        item->setCheckState(0, layer && layer->SwitchedOff() ? Qt::Unchecked : Qt::Checked);
        paintSwatch(item);
    }
    list->setUpdatesEnabled(true);
    // Needs the finished rows, as it measures their names.
    form->FitLayerNames();
    // In a hidden window changes stay ignored until SetVisible().
    m_ignoreChanges = !Visible();
}

void TThematicMaps_Editor::ItemChecked(QTreeWidgetItem *item)
{
    auto *layer = dynamic_cast<TThematicLayer *>(ItemElement(item));
    if (m_ignoreChanges || !layer)
        return;
    const bool ticked = item->checkState(0) == Qt::Checked;
    // Stops calls that bring no new tick, such as those raised by a changed icon or text colour.
    if (layer->SwitchedOff() == !ticked)
        return;
    // Set before the icon: changing the icon calls this method again, and that call ends at the
    // comparison above because layer and tick now agree.
    layer->SetSwitchedOff(!ticked);
    const int icon = item->data(0, kThematicIconRole).toInt();
    // Moves between the plain and the grey icon, as from 9 to 2 and back. The tests on the number
    // prevent a second shift: an empty layer that is on already has 9, and unticking leaves it
    // there.
    if (ticked && icon >= kDimmed)
        setItemIcon(item, icon - kDimmed);
    else if (!ticked && icon < kDimmed)
        setItemIcon(item, icon + kDimmed);
    SetReview(true);
}

// The right button chooses a new colour, the left one switches the use of the layer's colour on or
// off. Cancelling the choice leaves the layer as it was, without a redraw.
void TThematicMaps_Editor::ColourClick(QTreeWidgetItem *item, bool rightButton)
{
    auto *layer = dynamic_cast<TThematicLayer *>(ItemElement(item));
    if (!layer)
        return;
    if (rightButton) {
        std::optional<int> chosen;
        // When set, this function stands in for the colour dialog. It takes and returns numbers
        // with red in the lowest byte, like the layer's colour.
        if (chooseColour) {
            chosen = chooseColour(layer->Color());
        } else {
            const QColor c = QColorDialog::getColor(ThematicColourOfRgb(layer->Color()));
            if (c.isValid())
                chosen = ThematicRgbOfColour(c);
        }
        if (!chosen)
            return;
        layer->SetColor(*chosen);
    } else {
        layer->SetUseColor(!layer->UseColor());
    }
    paintSwatch(item);
    // A layer that is switched off does not show, so its new colour needs no redraw.
    if (item->checkState(0) == Qt::Checked)
        SetReview(true);
}

void TThematicMaps_Editor::SetVisible(bool on)
{
    TFormTool::SetVisible(on);
    // Cleared after the base call, so changes raised while the window is being shown are still
    // ignored.
    m_ignoreChanges = false;
}

void TThematicMaps_Editor::SetMapListVisible(bool on)
{
    if (TTematicMap_Editor_Form *form = EditorForm())
        form->MapList()->setVisible(on);
}

void TThematicMaps_Editor::SetPropertyListVisible(bool on)
{
    if (TTematicMap_Editor_Form *form = EditorForm())
        form->PanelProps()->setVisible(on);
}

// The property works as a command: true asks for a redraw, false does nothing. A script, when set,
// replaces the built-in redraw, and the messages are processed at once so that it need not wait
// for the next round.
void TThematicMaps_Editor::SetReview(bool on)
{
    if (!on)
        return;
    if (m_onReviewScript.isEmpty()) {
        redrawWindowsOfTheMaps();
        return;
    }
    PostTextMsg(tm_Run, m_onReviewScript);
    if (TWorld *world = World())
        world->ProcessMessages();
}

void TThematicMaps_Editor::redrawWindowsOfTheMaps()
{
    // Without a script of its own the window redraws the windows that show
    // one of its maps (a layer switched off or recoloured shows at once):
    // the tools beside it whose input is such a map, or holds one (a map
    // window wraps what it shows).
    auto *maps = dynamic_cast<TThematicMaps *>(Input());
    if (!maps)
        return;
    const std::vector<TThematicMap *> all = maps->Maps();
    auto showsMap = [&all](TElement *input) {
        auto *holder = dynamic_cast<TEntity *>(input);
        // A direct match covers a tool whose input is the map; the IndexOf() test covers one whose
        // input contains it.
        for (TThematicMap *map : all)
            if (input == map || (holder && holder->IndexOf(map) >= 0))
                return true;
        return false;
    };
    // The tools beside it: those of the list that holds it.
    for (int i = 0; i < GetOwnersCount(); ++i) {
        // An owner that is not an entity gives null, and the inner loop is then skipped.
        auto *tools = dynamic_cast<TEntity *>(GetOwnerEntity(i));
        for (int k = 0; tools && k < tools->GetCount(); ++k) {
            auto *tool = dynamic_cast<TTool *>(tools->Get(k));
            // The editor itself is left out of the request.
            if (tool && tool != this && showsMap(tool->Input()))
                PostMsg(tm_Review, tool, nullptr, false);
        }
    }
}

// ----------------------------------------------------------- map manager

PLUVO_DEFINE_CLASS(TMapManagerFrame, vorem::shell::TPluvoFrame, "t_ThematicEditors")

void TMapManagerFrame::declareProperties(PropertyTable<TMapManagerFrame> &t)
{
    t.add("Maps", &Self::Maps, &Self::SetMaps).stored(false);
    // MapChange and Setting are triggers: writing true performs the action, writing false does
    // nothing.
    t.writeOnly("MapChange", &Self::SetMapChange);
    t.writeOnly("Setting", &Self::SetSetting);
}

void TMapManagerFrame::CreateFrame()
{
    // m_combo is then not made, so the methods using it have to test it.
    if (!vorem::shell::DesktopWidgetsAvailable())
        return;
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("MapManager_Frame"));
    frame->resize(183, 21);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    m_combo = new QComboBox(frame);
    m_combo->setObjectName(QStringLiteral("Combo"));
    m_combo->setToolTip(QStringLiteral("Výběr mapy pro zobrazení"));
    m_combo->setMaxVisibleItems(20);
    m_combo->setFocusPolicy(Qt::ClickFocus);
    auto *button = new QToolButton(frame);
    button->setObjectName(QStringLiteral("SpeedButton1"));
    button->setToolTip(QStringLiteral("Nastavení map a zobrazení vrstev"));
    button->setText(QStringLiteral("…"));
    auto *menu = new QMenu(frame);
    for (const char *caption : {"Nastavení vrstev", "Vypnout všechny vrstvy", "Zapnout všechny vrstvy", "Obnovit mapy",
                                "Profily map"}) {
        const QString text = QString::fromUtf8(caption);
        // The caption is also the key by which RunMenuItem() finds its action, so a caption
        // changed here must be changed there in the same way.
        QObject::connect(menu->addAction(text), &QAction::triggered, frame, [this, text] { RunMenuItem(text); });
    }
    m_combo->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(m_combo, &QWidget::customContextMenuRequested, m_combo,
                     [this, menu](const QPoint &at) { menu->popup(m_combo->mapToGlobal(at)); });
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(button, &QWidget::customContextMenuRequested, button,
                     [button, menu](const QPoint &at) { menu->popup(button->mapToGlobal(at)); });
    QObject::connect(button, &QToolButton::clicked, frame,
                     [this] { SetPropertyBooleanByName(QStringLiteral("Setting"), true); });
    // The activated signal comes from a choice by the user and not from setCurrentIndex(), so
    // filling the box in SetMaps() does not set off a change.
    QObject::connect(m_combo, &QComboBox::activated, frame,
                     [this] { SetPropertyBooleanByName(QStringLiteral("MapChange"), true); });
    layout->addWidget(m_combo, 1);
    layout->addWidget(button);
    SetFrame(frame);
}

TThematicMaps *TMapManagerFrame::Maps() const
{
    return m_maps.get();
}

void TMapManagerFrame::SetMaps(TElement *element)
{
    auto *maps = dynamic_cast<TThematicMaps *>(element);
    m_maps = maps;
    // Called ahead of the test of m_combo, so that the combo box can be there to fill.
    Frame();
    if (!m_combo)
        return;
    m_combo->clear();
    if (!maps)
        return;
    for (TThematicMap *map : maps->Maps())
        m_combo->addItem(map->GetName());
    // findText() gives -1 for a name not in the list; nothing is then selected and SetMapChange()
    // returns early.
    m_combo->setCurrentIndex(m_combo->findText(maps->MapName()));
    // The selected map is already the current one, and SetMapChange() would drop it as no change.
    // The flag lets it through, so the owners hear of the map when the collection is first set.
    m_mapsSetting = true;
    SetMapChange(true);
    m_mapsSetting = false;
}

void TMapManagerFrame::SetMapChange(bool on)
{
    TThematicMaps *maps = m_maps.get();
    if (!on || !maps || !m_combo || m_combo->currentIndex() < 0)
        return;
    // The row number serves as the index in the collection, so the rows must stay in the order of
    // its elements.
    TElement *map = maps->Get(m_combo->currentIndex());
    if (!map)
        return;
    if (!m_mapsSetting && maps->MapName().compare(map->GetName(), Qt::CaseInsensitive) == 0)
        return;
    maps->SetMapName(map->GetName());
    PostMsgToOwners(tm_ChangeThematic, map, false);
    if (TWorld *world = World())
        world->ProcessMessages();
    // Posted after the messages were processed, so the owners have been told of the new map before
    // they are asked to redraw.
    PostMsgToOwners(tm_BreakAndReview, nullptr, false);
}

void TMapManagerFrame::SetSetting(bool on)
{
    if (!on || !m_maps.get())
        return;
    // The thematic maps dialog over the manager's maps, redrawing the
    // manager's window; it lives for its modal run.
    auto *editor = new TThematicMapsEditor;
    AddTool(editor);
    // The dialog may already be gone when DoIt() returns; the reference is then null and the
    // delete has no effect.
    WeakRef<TThematicMapsEditor> dialog(editor);
    editor->SetInput(m_maps.get());
    editor->SetPostTool(this);
    editor->DoIt();
    delete dialog.get();
}

void TMapManagerFrame::RunMenuItem(const QString &caption)
{
    static const struct {
        const char *caption;
        const char *script;
        // How many rounds of messages are processed after the script is posted. With 0 the script
        // waits for the world's next regular round.
        int pumps;
        // Opens the layer dialog after the script, so "Vypnout všechny vrstvy" posts its script,
        // processes messages twice and then shows the layers.
        bool setting;
    } items[] = {
        {"Vypnout všechny vrstvy", "KYR\\Maps_Actual_SwitchOff.QEX", 2, true},
        {"Zapnout všechny vrstvy", "KYR\\Maps_Actual_SwitchOn.QEX", 2, true},
        {"Obnovit mapy", "KYR\\NewMaps.QEX", 0, false},
        {"Profily map", "KYR\\Etc\\Maps\\Profiles\\Maps_Profiles.QEX", 2, false},
    };
    if (caption == QStringLiteral("Nastavení vrstev")) {
        SetSetting(true);
        return;
    }
    // A caption that matches no entry does nothing.
    for (const auto &item : items) {
        if (caption != QString::fromUtf8(item.caption))
            continue;
        PostTextMsg(tm_Run, QString::fromUtf8(item.script));
        for (int i = 0; i < item.pumps; ++i)
            if (TWorld *world = World())
                world->ProcessMessages();
        if (item.setting)
            SetSetting(true);
        return;
    }
}

void RegisterShellThematicClasses()
{
    RegisterElementClasses<TThematicMaps_Editor, TMapManagerFrame, TThematicMapsEditor_Form, TThematicMapsEditor>();
    // CreateForm() makes this form directly, with its tool as argument.
    LeaveUnregistered<TTematicMap_Editor_Form>();
}

} // namespace pluvo
