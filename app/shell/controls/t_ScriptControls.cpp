/*
 * Wraps Qt widgets as script tools: buttons, labels, panels, lists, edits, grids, memos and
 * gauges, with properties that a script reads and writes. A tool's CreateControl builds the
 * widget, hands it to SetControl and, where there is an event script, ties a click or a change to
 * RunEventScript. Getters use ControlIfAny() and fall back to a value such as 0, false or an empty
 * text when there is no widget; many setters go through Control() instead. The list tools share
 * one path: SetInput empties the widget, adds an item per child of the input, then lets afterFill
 * choose the selection.
 */
#include "app/shell/controls/t_ScriptControls.h"

#include "app/shell/controls/ToolSignals.h"
#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextFile.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/forms/t_FormTool.h"
#include "platform/forms/ui/ControlMapping.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pluvo {

// The second argument names the direct base, so it must follow the C++ inheritance: a check list
// box is a list box, which is a list control. The splitter uses the NOPROPS form because it
// defines no declareProperties.
PLUVO_DEFINE_CLASS(TPluvo_Button, TControlTool, "t_ScriptControls")
PLUVO_DEFINE_CLASS(TPluvo_Label, TControlTool, "t_ScriptControls")
PLUVO_DEFINE_CLASS(TPluvo_Panel, TControlTool, "t_ScriptControls")
PLUVO_DEFINE_CLASS(TPluvo_ScrollBox, TControlTool, "t_ScriptControls")
PLUVO_DEFINE_CLASS_NOPROPS(TPluvo_Splitter, TControlTool, "t_ScriptControls")
PLUVO_DEFINE_CLASS(TPluvoListControl, TControlTool, "t_ScriptControls")
PLUVO_DEFINE_CLASS(TPluvo_ComboBox, TPluvoListControl, "t_ScriptControls")
PLUVO_DEFINE_CLASS(TPluvo_ListBox, TPluvoListControl, "t_ScriptControls")
PLUVO_DEFINE_CLASS(TPluvo_CheckListBox, TPluvo_ListBox, "t_ScriptControls")
PLUVO_DEFINE_CLASS(TPluvo_Edit, TControlTool, "t_ScriptControls")
PLUVO_DEFINE_CLASS(TPluvo_CheckBox, TControlTool, "t_ScriptControls")
PLUVO_DEFINE_CLASS(TPluvo_RadioButton, TControlTool, "t_ScriptControls")
PLUVO_DEFINE_CLASS(TPluvo_RadioGroup, TControlTool, "t_ScriptControls")
PLUVO_DEFINE_CLASS(TPluvo_StringGrid, TControlTool, "t_ScriptControls")
PLUVO_DEFINE_CLASS(TPluvo_Memo, TControlTool, "t_ScriptControls")
PLUVO_DEFINE_CLASS(TPluvo_Gauge, TControlTool, "t_ScriptControls")

namespace {

// Item data: the reference number of the item's element.
constexpr int kElementRole = Qt::UserRole + 1;

// Reports mouse clicks on a widget that has no click signal (a panel).
class ClickFilter : public QObject {
public:
    // The widget is the filter's QObject parent, so the filter is deleted together with it and
    // nobody has to keep a pointer to it.
    ClickFilter(QWidget *widget, std::function<void()> onClick)
        : QObject(widget), m_onClick(std::move(onClick))
    {
        widget->installEventFilter(this);
    }

protected:
    // A click counts when the left button is released; the event type is tested first because the
    // cast to QMouseEvent holds only for mouse events. The base class result is returned in every
    // case, so the widget still handles the event itself.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && m_onClick)
            m_onClick();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onClick;
};

// Red is in the low byte, then green, then blue, which is the reverse of the usual 0xRRGGBB order.
// For example 0x336699 gives red 0x99 (153), green 0x66 (102) and blue 0x33 (51). Bits above the
// lowest 24 are dropped.
QColor colorOfRgb(int rgb)
{
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The four button helpers work through QAbstractButton, so push buttons, check boxes and radio
// buttons can share them. qobject_cast gives null for a null pointer or another kind of widget;
// reading then yields an empty text or false, and writing does nothing.
QString buttonText(const QWidget *control)
{
    auto *button = qobject_cast<const QAbstractButton *>(control);
    return button ? button->text() : QString();
}

void setButtonText(QWidget *control, const QString &text)
{
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setText(text);
}

bool buttonChecked(const QWidget *control)
{
    auto *button = qobject_cast<const QAbstractButton *>(control);
    return button && button->isChecked();
}

void setButtonChecked(QWidget *control, bool on)
{
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setChecked(on);
}

} // namespace

// ---------------------------------------------------------------- Button

void TPluvo_Button::declareProperties(PropertyTable<TPluvo_Button> &t)
{
    t.add("ModalResult", &Self::ModalResult, &Self::SetModalResult);
    t.add("OnClickScript", &Self::OnClickScript, &Self::SetOnClickScript);
}

// Null while there is no widget, or when the widget is of another class.
QPushButton *TPluvo_Button::Button() const
{
    return qobject_cast<QPushButton *>(ControlIfAny());
}

void TPluvo_Button::CreateControl()
{
    // static_cast makes no check at run time, so the class name passed here must be one for which
    // CreateControlWidget builds a QPushButton. The same holds for the other casts of this kind
    // below.
    auto *button = static_cast<QPushButton *>(vorem::shell::CreateControlWidget(QStringLiteral("TBitBtn")));
    SetControl(button, QStringLiteral("TBitBtn"));
    QObject::connect(button, &QPushButton::clicked,
                     WithTool(this, [](TPluvo_Button &self) { self.Click(); }));
}

QString TPluvo_Button::GetCaption() const
{
    return buttonText(ControlIfAny());
}

void TPluvo_Button::SetCaption(const QString &caption)
{
    setButtonText(Control(), caption);
}

// The modal result is given to the form before the script runs, so the script starts with the
// result already in place. A result of 0 means the button leaves the form alone, as does a button
// with no form tool among its owners; the script is run either way.
void TPluvo_Button::Click()
{
    if (m_modalResult != 0)
        if (auto *formTool = dynamic_cast<TFormTool *>(FindClassInOwners(TFormTool::staticClass())))
            if (TPLUVOForm *form = formTool->Form())
                form->SetModalResult(m_modalResult);
    RunEventScript(m_onClickScript);
}

// ----------------------------------------------------------------- Label

void TPluvo_Label::declareProperties(PropertyTable<TPluvo_Label> &) {}

QLabel *TPluvo_Label::Label_() const
{
    return qobject_cast<QLabel *>(ControlIfAny());
}

void TPluvo_Label::CreateControl()
{
    SetControl(vorem::shell::CreateControlWidget(QStringLiteral("TLabel")), QStringLiteral("TLabel"));
}

QString TPluvo_Label::GetCaption() const
{
    return Label_() ? Label_()->text() : QString();
}

// With auto size on, the label must be resized after the text is set, since adjustSize measures
// the current text.
void TPluvo_Label::SetCaption(const QString &caption)
{
    if (auto *label = qobject_cast<QLabel *>(Control())) {
        label->setText(caption);
        if (m_autoSize)
            label->adjustSize();
    }
}

// Turning it on fits the label to its present text at once. Turning it off leaves the label at the
// size it has; only later caption changes stop resizing it.
void TPluvo_Label::SetAutoSize(bool on)
{
    m_autoSize = on;
    if (auto *label = qobject_cast<QLabel *>(Control()); label && on)
        label->adjustSize();
}

// ----------------------------------------------------------------- Panel

void TPluvo_Panel::declareProperties(PropertyTable<TPluvo_Panel> &t)
{
    t.add("OnClickScript", &Self::OnClickScript, &Self::SetOnClickScript);
}

void TPluvo_Panel::CreateControl()
{
    QWidget *panel = vorem::shell::CreateControlWidget(QStringLiteral("TPanel"));
    // Its own background, not the parent's.
    panel->setAutoFillBackground(true);
    // The caption sits in the middle; controls placed on the panel keep
    // their own places, the layout holds only the caption.
    auto *caption = new QLabel(panel);
    // GetCaption and SetCaption find the label by this name. A search by type alone would not tell
    // it from labels that are placed on the panel later, so the three strings must stay the same.
    caption->setObjectName(QStringLiteral("PanelCaption"));
    caption->setAlignment(Qt::AlignCenter);
    // The layout stretches the caption over the whole panel. With this attribute mouse events go
    // to the panel underneath, where ClickFilter watches for them.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    SetControl(panel, QStringLiteral("TPanel"));
    // The result of new is not kept because the panel owns the filter.
    new ClickFilter(panel,
                    WithTool(this, [](TPluvo_Panel &self) { self.RunEventScript(self.m_onClickScript); }));
}

QString TPluvo_Panel::GetCaption() const
{
    auto *caption =
        ControlIfAny() ? ControlIfAny()->findChild<QLabel *>(QStringLiteral("PanelCaption")) : nullptr;
    return caption ? caption->text() : QString();
}

void TPluvo_Panel::SetCaption(const QString &text)
{
    if (QWidget *panel = Control())
        if (auto *caption = panel->findChild<QLabel *>(QStringLiteral("PanelCaption")))
            caption->setText(text);
}

int TPluvo_Panel::GetColor() const
{
    return ControlIfAny() ? vorem::shell::WidgetColor(ControlIfAny()) : 0;
}

void TPluvo_Panel::SetColor(int rgb)
{
    if (QWidget *panel = Control())
        vorem::shell::SetWidgetColor(panel, rgb);
}

// ------------------------------------------------------------- ScrollBox

void TPluvo_ScrollBox::declareProperties(PropertyTable<TPluvo_ScrollBox> &t)
{
    t.add("AutoScroll", &Self::AutoScroll, &Self::SetAutoScroll);
    t.add("Horiz", &Self::Horiz, &Self::SetHoriz);
    t.add("Vert", &Self::Vert, &Self::SetVert);
}

QScrollArea *TPluvo_ScrollBox::ScrollBox() const
{
    return qobject_cast<QScrollArea *>(ControlIfAny());
}

void TPluvo_ScrollBox::CreateControl()
{
    auto *box = static_cast<QScrollArea *>(vorem::shell::CreateControlWidget(QStringLiteral("TScrollBox")));
    // The scroll area scrolls a single widget, so the controls of the box need a common parent
    // inside it. setWidget hands the ownership of that parent to the scroll area.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("ScrollBoxContent"));
    box->setWidget(content);
    SetControl(box, QStringLiteral("TScrollBox"));
    // Must follow SetControl, as SetAutoScroll reaches the scroll area through Control().
    SetAutoScroll(true);
}

// The base class adds the tool first; then its widget is moved from the scroll area to the content
// widget, so that it scrolls with the rest. Control tools and frames are moved, and any other tool
// stays as the base class left it. The caller gets the base class result, null included.
TTool *TPluvo_ScrollBox::AddTool(TTool *tool)
{
    TTool *added = TControlTool::AddTool(tool);
    QWidget *content = ScrollBox() ? ScrollBox()->widget() : nullptr;
    if (!added || !content)
        return added;
    if (auto *inner = dynamic_cast<TControlTool *>(added)) {
        inner->SetOwner(content);
        inner->SetParent(content);
    } else if (auto *frame = dynamic_cast<vorem::shell::TPluvoFrame *>(added)) {
        frame->SetOwner(content);
        frame->SetParent(content);
    }
    // No layout is set on the content widget here, so its size does not follow its children.
    // adjustSize makes it cover them, and the scroll range depends on that size.
    content->adjustSize();
    return added;
}

int TPluvo_ScrollBox::GetColor() const
{
    return ScrollBox() ? vorem::shell::WidgetColor(ScrollBox()) : 0;
}

void TPluvo_ScrollBox::SetColor(int rgb)
{
    if (QWidget *box = Control())
        vorem::shell::SetWidgetColor(box, rgb);
}

// Sets both directions at once and so replaces what SetHoriz and SetVert chose before. After
// SetHoriz(false), for instance, SetAutoScroll(true) makes Horiz() return true again. To switch
// off one direction only, call SetAutoScroll first.
void TPluvo_ScrollBox::SetAutoScroll(bool on)
{
    m_autoScroll = on;
    if (auto *box = qobject_cast<QScrollArea *>(Control())) {
        const Qt::ScrollBarPolicy policy = on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
        box->setHorizontalScrollBarPolicy(policy);
        box->setVerticalScrollBarPolicy(policy);
    }
}

// Read from the widget's policy and not from a field: true means that the bar may appear, not that
// it is visible now.
bool TPluvo_ScrollBox::Horiz() const
{
    return ScrollBox() && ScrollBox()->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

void TPluvo_ScrollBox::SetHoriz(bool on)
{
    if (auto *box = qobject_cast<QScrollArea *>(Control()))
        box->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

bool TPluvo_ScrollBox::Vert() const
{
    return ScrollBox() && ScrollBox()->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

void TPluvo_ScrollBox::SetVert(bool on)
{
    if (auto *box = qobject_cast<QScrollArea *>(Control()))
        box->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// -------------------------------------------------------------- Splitter

void TPluvo_Splitter::CreateControl()
{
    auto *bar = new QFrame;
    bar->setFrameShape(QFrame::VLine);
    bar->setCursor(Qt::SplitHCursor);
    SetControl(bar, QStringLiteral("TSplitter"));
}

// ---------------------------------------------------------- list controls

void TPluvoListControl::declareProperties(PropertyTable<TPluvoListControl> &t)
{
    // The selection is read from the items the widget holds at the moment, so it has meaning only
    // after SetInput has filled them.
    t.add("SelectedElement", &Self::SelectedElement, &Self::SetSelectedElement).stored(false);
}

// Refills the list from the children of the input. An input that is null or no TEntity leaves the
// list empty, and afterFill still runs, so the selection is settled in each case.
void TPluvoListControl::SetInput(TElement *input)
{
    TControlTool::SetInput(input);
    // Called for its effect: clearItems and addItem look the widget up through ControlIfAny() and
    // would do nothing without one.
    Control();
    clearItems();
    // The loop runs over a copy of the child list, so a change to the container while items are
    // added cannot break the iteration. Null children get no item.
    if (auto *entity = dynamic_cast<TEntity *>(input))
        for (TElement *child : std::vector<TElement *>(entity->Children()))
            if (child)
                addItem(child->GetName(), child);
    afterFill();
}

TElement *TPluvoListControl::SelectedElement() const
{
    const int index = selectedIndex();
    return index >= 0 ? ItemElement(index) : nullptr;
}

// Null clears the selection, and so does an element that is not in the list, because
// indexOfElement then returns -1.
void TPluvoListControl::SetSelectedElement(TElement *element)
{
    selectIndex(element ? indexOfElement(element) : -1);
}

// Compares by identity, not by name. If an element is listed twice, the first position is
// returned.
int TPluvoListControl::indexOfElement(const TElement *element) const
{
    for (int i = 0; i < ItemCount(); ++i)
        if (ItemElement(i) == element)
            return i;
    return -1;
}

// Fills the list kept in the field with the elements of those items that pick accepts, in item
// order. The field keeps the list between calls, so it is emptied first; a caller that still holds
// it sees the new contents after the next call.
TEntity *TPluvoListControl::collect(ChildField<TOwnerEntity> &field, const QString &name,
                                    bool (TPluvoListControl::*pick)(int) const)
{
    TOwnerEntity *list = field.getOrCreate(*this, name);
    // Its members only pass through: they stay with their own containers.
    while (list->GetCount() > 0)
        list->RemoveElementIndex(list->GetCount() - 1);
    // Items without an element are passed over, so the result can be shorter than the number of
    // picked items.
    for (int i = 0; i < ItemCount(); ++i)
        if ((this->*pick)(i))
            if (TElement *element = ItemElement(i))
                list->AddElement(element);
    return list;
}

TEntity *TPluvoListControl::SelectedElements()
{
    return collect(m_selected, QStringLiteral("ListBox_Select"), &TPluvoListControl::isSelected);
}

// ------------------------------------------------------------- ComboBox

void TPluvo_ComboBox::declareProperties(PropertyTable<TPluvo_ComboBox> &t)
{
    t.add("Text", &Self::Text, &Self::SetText);
    t.add("DropDownCount", &Self::DropDownCount, &Self::SetDropDownCount);
    t.add("OnChangeScript", &Self::OnChangeScript, &Self::SetOnChangeScript);
}

QComboBox *TPluvo_ComboBox::ComboBox() const
{
    return qobject_cast<QComboBox *>(ControlIfAny());
}

void TPluvo_ComboBox::CreateControl()
{
    auto *box = static_cast<QComboBox *>(vorem::shell::CreateControlWidget(QStringLiteral("TComboBox")));
    // The user may type free text, but with NoInsert the typed text never becomes an item. Without
    // that policy there would be items with no element reference.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    SetControl(box, QStringLiteral("TComboBox"));
    // Runs when the user picks another item. The methods that fill the box or select in it block
    // its signals, so they do not start the script.
    QObject::connect(box, &QComboBox::currentIndexChanged, WithTool(this, [](TPluvo_ComboBox &self) {
                         self.RunEventScript(self.m_onChangeScript);
                     }));
}

int TPluvo_ComboBox::ItemCount() const
{
    return ComboBox() ? ComboBox()->count() : 0;
}

// The item stores a number instead of a pointer, and the element is looked up on each call. The
// result can be null, and callers such as collect test for it.
TElement *TPluvo_ComboBox::ItemElement(int index) const
{
    return ComboBox() ? ElementHandles::elementOf(ComboBox()->itemData(index, kElementRole).toInt())
                      : nullptr;
}

QString TPluvo_ComboBox::Text() const
{
    return ComboBox() ? ComboBox()->currentText() : QString();
}

// Changes the text in the edit field but not the current index, so SelectedElement still returns
// the item chosen before.
void TPluvo_ComboBox::SetText(const QString &text)
{
    if (auto *box = qobject_cast<QComboBox *>(Control()))
        box->setEditText(text);
}

int TPluvo_ComboBox::DropDownCount() const
{
    return ComboBox() ? ComboBox()->maxVisibleItems() : 0;
}

void TPluvo_ComboBox::SetDropDownCount(int n)
{
    if (auto *box = qobject_cast<QComboBox *>(Control()))
        box->setMaxVisibleItems(n);
}

void TPluvo_ComboBox::clearItems()
{
    if (QComboBox *box = ComboBox()) {
        const QSignalBlocker quiet(box);
        box->clear();
    }
}

// Signals are blocked because a combo box makes the first item added to an empty box its current
// one, which would run OnChangeScript in the middle of filling. The new item is the last one,
// hence count() - 1 for its data.
void TPluvo_ComboBox::addItem(const QString &text, TElement *element)
{
    if (QComboBox *box = ComboBox()) {
        const QSignalBlocker quiet(box);
        box->addItem(text);
        box->setItemData(box->count() - 1, ElementHandles::refOf(element), kElementRole);
    }
}

// A filled combo box starts on its first item and an empty one on -1. The selection is made
// silently, so setting an input does not run OnChangeScript.
void TPluvo_ComboBox::afterFill()
{
    selectIndex(ItemCount() > 0 ? 0 : -1);
}

int TPluvo_ComboBox::selectedIndex() const
{
    return ComboBox() ? ComboBox()->currentIndex() : -1;
}

void TPluvo_ComboBox::selectIndex(int index)
{
    if (QComboBox *box = ComboBox()) {
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(index);
    }
}

// -------------------------------------------------------------- ListBox

void TPluvo_ListBox::declareProperties(PropertyTable<TPluvo_ListBox> &t)
{
    t.readOnly("SelectedElements", &Self::SelectedElements);
    t.add("MultiSelect", &Self::MultiSelect, &Self::SetMultiSelect);
    t.add("ExtendedSelect", &Self::ExtendedSelect, &Self::SetExtendedSelect);
    t.add("OnClickScript", &Self::OnClickScript, &Self::SetOnClickScript);
}

QListWidget *TPluvo_ListBox::ListBox() const
{
    return qobject_cast<QListWidget *>(ControlIfAny());
}

void TPluvo_ListBox::CreateControl()
{
    auto *list = static_cast<QListWidget *>(vorem::shell::CreateControlWidget(QStringLiteral("TListBox")));
    SetControl(list, QStringLiteral("TListBox"));
    // Must follow SetControl, since it finds the list through ListBox(). It brings in MultiSelect
    // and ExtendedSelect values that were set before the widget existed.
    applySelectionMode();
    // itemClicked comes from the mouse and not from code, so the filling and selecting methods of
    // the list box need no signal blocking for this script.
    QObject::connect(list, &QListWidget::itemClicked,
                     WithTool(this, [](TPluvo_ListBox &self) { self.RunEventScript(self.m_onClickScript); }));
}

int TPluvo_ListBox::ItemCount() const
{
    return ListBox() ? ListBox()->count() : 0;
}

TElement *TPluvo_ListBox::ItemElement(int index) const
{
    QListWidgetItem *item = ListBox() ? ListBox()->item(index) : nullptr;
    return item ? ElementHandles::elementOf(item->data(kElementRole).toInt()) : nullptr;
}

int TPluvo_ListBox::GetColor() const
{
    return ListBox() ? vorem::shell::WidgetColor(ListBox()) : 0;
}

void TPluvo_ListBox::SetColor(int rgb)
{
    if (QWidget *list = Control())
        vorem::shell::SetWidgetColor(list, rgb);
}

void TPluvo_ListBox::SetMultiSelect(bool on)
{
    m_multiSelect = on;
    applySelectionMode();
}

void TPluvo_ListBox::SetExtendedSelect(bool on)
{
    m_extendedSelect = on;
    applySelectionMode();
}

// ExtendedSelect matters only while MultiSelect is on: off gives single selection, on gives
// toggling by click, and both on give selection with Shift and Ctrl. Both flags are kept in
// fields, so they can be set in any order, even before there is a widget.
void TPluvo_ListBox::applySelectionMode()
{
    if (QListWidget *list = ListBox())
        list->setSelectionMode(!m_multiSelect     ? QAbstractItemView::SingleSelection
                               : m_extendedSelect ? QAbstractItemView::ExtendedSelection
                                                  : QAbstractItemView::MultiSelection);
}

void TPluvo_ListBox::clearItems()
{
    if (QListWidget *list = ListBox())
        list->clear();
}

void TPluvo_ListBox::addItem(const QString &text, TElement *element)
{
    if (QListWidget *list = ListBox()) {
        // Creating the item with the list as its parent appends it and makes the list its owner.
        auto *item = new QListWidgetItem(text, list);
        item->setData(kElementRole, ElementHandles::refOf(element));
    }
}

void TPluvo_ListBox::afterFill()
{
    selectIndex(ItemCount() > 0 ? 0 : -1);
}

// The current item wins if it is selected, otherwise the first selected one is taken. With several
// selected the two can differ: with rows 1 and 3 selected, current row 3 gives 3, but current row
// 2, which is not selected, gives 1.
int TPluvo_ListBox::selectedIndex() const
{
    QListWidget *list = ListBox();
    if (!list)
        return -1;
    if (QListWidgetItem *current = list->currentItem(); current && current->isSelected())
        return list->row(current);
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            return i;
    return -1;
}

// Leaves exactly one item selected, or none when the index is out of range. The old selection is
// cleared first because in the multiple modes it would otherwise remain beside the new one.
void TPluvo_ListBox::selectIndex(int index)
{
    QListWidget *list = ListBox();
    if (!list)
        return;
    list->clearSelection();
    if (index < 0 || index >= list->count()) {
        list->setCurrentRow(-1);
        return;
    }
    list->setCurrentRow(index);
    // Whether setCurrentRow also selects the row depends on the selection mode, so the row is
    // selected explicitly.
    list->item(index)->setSelected(true);
}

bool TPluvo_ListBox::isSelected(int index) const
{
    QListWidgetItem *item = ListBox() ? ListBox()->item(index) : nullptr;
    return item && item->isSelected();
}

// --------------------------------------------------------- CheckListBox

void TPluvo_CheckListBox::declareProperties(PropertyTable<TPluvo_CheckListBox> &t)
{
    t.add("CheckedElements", &Self::CheckedElements, &Self::SetCheckedElements).stored(false);
    t.add("CheckedString", &Self::CheckedString, &Self::SetCheckedString).stored(false);
    t.add("SelectedIsChecked", &Self::SelectedIsChecked, &Self::SetSelectedIsChecked).stored(false);
    t.writeOnly("CheckAll", &Self::SetCheckAll);
    t.add("CheckByProperty", &Self::CheckByProperty, &Self::SetCheckByProperty);
    t.add("CheckPropertyName", &Self::CheckPropertyName, &Self::SetCheckPropertyName);
    // The string is the name under which the property is found, odd capitals included. Correcting
    // the spelling would cut off any script that uses it.
    t.add("CHeckByPropertyReverse", &Self::CHeckByPropertyReverse, &Self::SetCHeckByPropertyReverse);
    t.add("OnClickCheckScript", &Self::OnClickCheckScript, &Self::SetOnClickCheckScript);
}

// The base class builds the list and connects the click script; only the class name and the check
// script are added here. The base call has to come first because ListBox() is null until then.
void TPluvo_CheckListBox::CreateControl()
{
    TPluvo_ListBox::CreateControl();
    vorem::shell::SetControlClassOf(ListBox(), QStringLiteral("TCheckListBox"));
    // itemChanged reports any change to an item's data, whether made by the user or by code.
    // m_filling marks the changes made by addItem and SetItemChecked, so that they do not run the
    // script.
    QObject::connect(ListBox(), &QListWidget::itemChanged, WithTool(this, [](TPluvo_CheckListBox &self) {
                         if (!self.m_filling)
                             self.RunEventScript(self.m_onClickCheckScript);
                     }));
}

// Only a full tick counts; an index without an item reads as not checked.
bool TPluvo_CheckListBox::IsChecked(int index) const
{
    QListWidgetItem *item = ListBox() ? ListBox()->item(index) : nullptr;
    return item && item->checkState() == Qt::Checked;
}

void TPluvo_CheckListBox::SetItemChecked(int index, bool on)
{
    QListWidgetItem *item = ListBox() ? ListBox()->item(index) : nullptr;
    if (!item)
        return;
    m_filling = true;
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    m_filling = false;
}

// The base class puts the item into the list before it sets the item's data, so the flag has to be
// up before that call and stay up until the check state is set.
void TPluvo_CheckListBox::addItem(const QString &text, TElement *element)
{
    m_filling = true;
    TPluvo_ListBox::addItem(text, element);
    QListWidgetItem *item = ListBox() ? ListBox()->item(ListBox()->count() - 1) : nullptr;
    if (item) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        bool on = false;
        // The tick is the property value, turned round when the reverse flag is set. A true
        // property gives a tick without reverse and none with it; a false property gives the
        // opposite. Without CheckByProperty, or without an element, the item starts unticked.
        if (m_checkByProperty && element)
            on = element->GetPropertyBooleanByName(m_checkPropertyName) != m_checkReverse;
        // Set even when it is off: an item that has no check state at all is shown without a box.
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

void TPluvo_CheckListBox::afterFill()
{
    // A filled check list selects nothing.
    selectIndex(-1);
}

TEntity *TPluvo_CheckListBox::CheckedElements()
{
    // collect takes a pointer to a member of the base class, so this derived member has to be
    // cast. The cast is valid because collect calls it on this same object, which is a check list
    // box.
    return collect(m_checked, QStringLiteral("ListBox_Check"),
                   static_cast<bool (TPluvoListControl::*)(int) const>(&TPluvo_CheckListBox::checkedAt));
}

// Matches by name, not by identity: items whose name is found are ticked and the others are
// unticked, so old ticks do not add up. Items that share a name are ticked together.
void TPluvo_CheckListBox::SetCheckedElements(TEntity *names)
{
    auto *input = dynamic_cast<TEntity *>(Input());
    // With no input, or with no names given, the method returns here and the present ticks stay as
    // they are.
    if (!input || input->NoElements() || !names || names->NoElements())
        return;
    for (int i = 0; i < ItemCount(); ++i) {
        TElement *element = ItemElement(i);
        SetItemChecked(i, element && names->FindElementName(element->GetName()));
    }
}

// Gives the names of the ticked items in list order, separated by commas without spaces, such as
// "A,C" when the first and third of A, B and C are ticked. Items without an element are left out.
QString TPluvo_CheckListBox::CheckedString()
{
    QStringList names;
    for (int i = 0; i < ItemCount(); ++i)
        if (IsChecked(i))
            if (TElement *element = ItemElement(i))
                names << element->GetName();
    return names.join(QLatin1Char(','));
}

void TPluvo_CheckListBox::SetCheckedString(const QString &text)
{
    // The names, read into a passing text list, tick the items.
    std::unique_ptr<TStringListElement> names(new TStringListElement);
    // SetCheckedElements only looks names up in this list and keeps nothing of it, so it can be
    // freed at the end of the call.
    names->SetNamesString(text);
    SetCheckedElements(names.get());
}

bool TPluvo_CheckListBox::SelectedIsChecked() const
{
    const int index = selectedIndex();
    return index >= 0 && IsChecked(index);
}

void TPluvo_CheckListBox::SetSelectedIsChecked(bool on)
{
    const int index = selectedIndex();
    if (index >= 0)
        SetItemChecked(index, on);
}

// Each tick goes through SetItemChecked, so OnClickCheckScript is not run.
void TPluvo_CheckListBox::SetCheckAll(bool on)
{
    for (int i = 0; i < ItemCount(); ++i)
        SetItemChecked(i, on);
}

// ------------------------------------------------------------------ Edit

void TPluvo_Edit::declareProperties(PropertyTable<TPluvo_Edit> &t)
{
    t.add("Text", &Self::Text, &Self::SetText);
    t.add("OnChangeScript", &Self::OnChangeScript, &Self::SetOnChangeScript);
}

QLineEdit *TPluvo_Edit::Edit() const
{
    return qobject_cast<QLineEdit *>(ControlIfAny());
}

void TPluvo_Edit::CreateControl()
{
    auto *edit = static_cast<QLineEdit *>(vorem::shell::CreateControlWidget(QStringLiteral("TEdit")));
    SetControl(edit, QStringLiteral("TEdit"));
    // textChanged is sent for typing and for SetText alike, so a script that changes the text also
    // starts OnChangeScript, as long as the new text is different.
    QObject::connect(edit, &QLineEdit::textChanged,
                     WithTool(this, [](TPluvo_Edit &self) { self.RunEventScript(self.m_onChangeScript); }));
}

QString TPluvo_Edit::Text() const
{
    return Edit() ? Edit()->text() : QString();
}

void TPluvo_Edit::SetText(const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(Control()))
        edit->setText(text);
}

// ------------------------------------------------- CheckBox, RadioButton

namespace {

// Qt has no setting for the caption side, so the layout direction stands in for it: right to left
// puts the caption on the left of the box.
int captionSide(const QAbstractButton *button)
{
    // Without a control the caption reads as standing to the right.
    return button && button->layoutDirection() == Qt::RightToLeft ? taLeftJustify : taRightJustify;
}

// Any value other than taLeftJustify puts the caption on the right.
void setCaptionSide(QAbstractButton *button, int side)
{
    if (button)
        button->setLayoutDirection(side == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

} // namespace

void TPluvo_CheckBox::declareProperties(PropertyTable<TPluvo_CheckBox> &t)
{
    t.add("Checked", &Self::Checked, &Self::SetChecked);
    t.add("Allignment", &Self::Allignment, &Self::SetAllignment);
    t.add("OnClickScript", &Self::OnClickScript, &Self::SetOnClickScript);
}

QCheckBox *TPluvo_CheckBox::CheckBox() const
{
    return qobject_cast<QCheckBox *>(ControlIfAny());
}

void TPluvo_CheckBox::CreateControl()
{
    auto *box = static_cast<QCheckBox *>(vorem::shell::CreateControlWidget(QStringLiteral("TCheckBox")));
    SetControl(box, QStringLiteral("TCheckBox"));
    // clicked is sent when the user operates the box, not when setChecked is called, so SetChecked
    // does not run the script.
    QObject::connect(box, &QCheckBox::clicked, WithTool(this, [](TPluvo_CheckBox &self) {
                         self.RunEventScript(self.m_onClickScript);
                     }));
}

QString TPluvo_CheckBox::GetCaption() const
{
    return buttonText(ControlIfAny());
}

void TPluvo_CheckBox::SetCaption(const QString &caption)
{
    setButtonText(Control(), caption);
}

bool TPluvo_CheckBox::Checked() const
{
    return buttonChecked(ControlIfAny());
}

void TPluvo_CheckBox::SetChecked(bool on)
{
    setButtonChecked(Control(), on);
}

int TPluvo_CheckBox::Allignment() const
{
    return captionSide(CheckBox());
}

void TPluvo_CheckBox::SetAllignment(int alignment)
{
    setCaptionSide(qobject_cast<QCheckBox *>(Control()), alignment);
}

void TPluvo_RadioButton::declareProperties(PropertyTable<TPluvo_RadioButton> &t)
{
    t.add("Checked", &Self::Checked, &Self::SetChecked);
    t.add("Allignment", &Self::Allignment, &Self::SetAllignment);
}

QRadioButton *TPluvo_RadioButton::RadioButton() const
{
    return qobject_cast<QRadioButton *>(ControlIfAny());
}

void TPluvo_RadioButton::CreateControl()
{
    SetControl(vorem::shell::CreateControlWidget(QStringLiteral("TRadioButton")),
               QStringLiteral("TRadioButton"));
}

QString TPluvo_RadioButton::GetCaption() const
{
    return buttonText(ControlIfAny());
}

void TPluvo_RadioButton::SetCaption(const QString &caption)
{
    setButtonText(Control(), caption);
}

bool TPluvo_RadioButton::Checked() const
{
    return buttonChecked(ControlIfAny());
}

void TPluvo_RadioButton::SetChecked(bool on)
{
    setButtonChecked(Control(), on);
}

int TPluvo_RadioButton::Allignment() const
{
    return captionSide(RadioButton());
}

void TPluvo_RadioButton::SetAllignment(int alignment)
{
    setCaptionSide(qobject_cast<QRadioButton *>(Control()), alignment);
}

// ------------------------------------------------------------ RadioGroup

void TPluvo_RadioGroup::declareProperties(PropertyTable<TPluvo_RadioGroup> &t)
{
    t.add("Columns", &Self::Columns, &Self::SetColumns);
    t.add("ItemIndex", &Self::ItemIndex, &Self::SetItemIndex);
    t.writeOnly("NextItem", &Self::SetNextItem);
    t.add("OnClickScript", &Self::OnClickScript, &Self::SetOnClickScript);
}

QGroupBox *TPluvo_RadioGroup::RadioGroup() const
{
    return qobject_cast<QGroupBox *>(ControlIfAny());
}

// The button group is not kept in a field. It is found as a child of the group box, so it must be
// created with the box as its parent.
QButtonGroup *TPluvo_RadioGroup::buttons() const
{
    return RadioGroup() ? RadioGroup()->findChild<QButtonGroup *>() : nullptr;
}

void TPluvo_RadioGroup::CreateControl()
{
    auto *box = static_cast<QGroupBox *>(vorem::shell::CreateControlWidget(QStringLiteral("TRadioGroup")));
    auto *group = new QButtonGroup(box);
    group->setExclusive(true);
    // A layout created with a widget as its parent installs itself there; layoutItems gets it back
    // through box->layout().
    new QGridLayout(box);
    SetControl(box, QStringLiteral("TRadioGroup"));
    QObject::connect(group, &QButtonGroup::buttonClicked, WithTool(this, [](TPluvo_RadioGroup &self) {
                         self.RunEventScript(self.m_onClickScript);
                     }));
}

QString TPluvo_RadioGroup::GetCaption() const
{
    return RadioGroup() ? RadioGroup()->title() : QString();
}

void TPluvo_RadioGroup::SetCaption(const QString &caption)
{
    if (auto *box = qobject_cast<QGroupBox *>(Control()))
        box->setTitle(caption);
}

int TPluvo_RadioGroup::ItemCount() const
{
    QButtonGroup *group = buttons();
    return group ? int(group->buttons().size()) : 0;
}

// At least one column, because layoutItems divides by this number.
void TPluvo_RadioGroup::SetColumns(int n)
{
    m_columns = qMax(1, n);
    layoutItems();
}

// Called after the number of columns or the list of items has changed, and places all the items
// anew.
void TPluvo_RadioGroup::layoutItems()
{
    QGroupBox *box = RadioGroup();
    QButtonGroup *group = buttons();
    auto *grid = box ? qobject_cast<QGridLayout *>(box->layout()) : nullptr;
    if (!grid || !group)
        return;
    // Items fill the columns top to bottom, as many rows as needed.
    const QList<QAbstractButton *> items = group->buttons();
    // Division rounded up: 5 items in 2 columns give (5 + 1) / 2 = 3 rows, so items 0 to 2 fill
    // the first column and 3 and 4 the second. The column count is an upper limit: 4 items in 3
    // columns give 2 rows and fill only two columns.
    const int rows = (int(items.size()) + m_columns - 1) / m_columns;
    for (int i = 0; i < items.size(); ++i) {
        // An item placed earlier has to leave its old cell before it gets a new one. For an item
        // not yet in the grid this does nothing.
        grid->removeWidget(items[i]);
        grid->addWidget(items[i], rows ? i % rows : 0, rows ? i / rows : 0);
    }
}

int TPluvo_RadioGroup::ItemIndex() const
{
    QButtonGroup *group = buttons();
    if (!group)
        return -1;
    const QList<QAbstractButton *> items = group->buttons();
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->isChecked())
            return i;
    return -1;
}

// An index outside the items clears the choice, so -1 can be used for none. The buttons are set
// from code, which sends no buttonClicked, and OnClickScript is not run.
void TPluvo_RadioGroup::SetItemIndex(int index)
{
    Control();
    QButtonGroup *group = buttons();
    if (!group)
        return;
    const QList<QAbstractButton *> items = group->buttons();
    if (index >= 0 && index < items.size()) {
        items[index]->setChecked(true);
        return;
    }
    // No choice: the exclusive group lets every button go only while it
    // is not exclusive.
    group->setExclusive(false);
    for (QAbstractButton *item : items)
        item->setChecked(false);
    group->setExclusive(true);
}

// Each write appends one more radio button; the ones already there stay.
void TPluvo_RadioGroup::SetNextItem(const QString &text)
{
    Control();
    QGroupBox *box = RadioGroup();
    QButtonGroup *group = buttons();
    if (!box || !group)
        return;
    auto *item = new QRadioButton(text, box);
    // The id is the number of buttons before this one, so it equals the position that ItemIndex
    // counts: 0 for the first item, 1 for the second.
    group->addButton(item, int(group->buttons().size()));
    layoutItems();
}

// ------------------------------------------------------------ StringGrid

void TPluvo_StringGrid::declareProperties(PropertyTable<TPluvo_StringGrid> &t)
{
    t.add("ACol", &Self::ACol, &Self::SetACol);
    t.add("ARow", &Self::ARow, &Self::SetARow);
    t.add("AValue", &Self::AValue, &Self::SetAValue).stored(false);
}

QTableWidget *TPluvo_StringGrid::StringGrid() const
{
    return qobject_cast<QTableWidget *>(ControlIfAny());
}

void TPluvo_StringGrid::CreateControl()
{
    auto *grid =
        static_cast<QTableWidget *>(vorem::shell::CreateControlWidget(QStringLiteral("TStringGrid")));
    grid->setColumnCount(2);
    grid->setRowCount(2);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    SetControl(grid, QStringLiteral("TStringGrid"));
    // Keeps the cell that AValue works on in step with the cell the user moves to.
    QObject::connect(grid, &QTableWidget::currentCellChanged, WithTool(this, [](TPluvo_StringGrid &self) {
                         // A negative row means that the table has no current cell; the last known
                         // position is then kept.
                         if (QTableWidget *g = self.StringGrid(); g && g->currentRow() >= 0) {
                             self.m_row = g->currentRow();
                             self.m_col = g->currentColumn();
                         }
                     }));
}

QString TPluvo_StringGrid::AValue() const
{
    // A cell that was never written has no item and reads as an empty text, as does a position
    // outside the table.
    QTableWidgetItem *item = StringGrid() ? StringGrid()->item(m_row, m_col) : nullptr;
    return item ? item->text() : QString();
}

// A position outside the grid is ignored; the grid does not grow to reach it.
void TPluvo_StringGrid::SetAValue(const QString &text)
{
    auto *grid = qobject_cast<QTableWidget *>(Control());
    if (!grid || m_row < 0 || m_col < 0 || m_row >= grid->rowCount() || m_col >= grid->columnCount())
        return;
    // An existing item is reused and so keeps its other settings. A new item is created only for a
    // cell without one, and setItem makes the table its owner.
    if (QTableWidgetItem *item = grid->item(m_row, m_col))
        item->setText(text);
    else
        grid->setItem(m_row, m_col, new QTableWidgetItem(text));
}

int TPluvo_StringGrid::ColCount() const
{
    return StringGrid() ? StringGrid()->columnCount() : 0;
}

// Negative counts become 0. A smaller count drops the cells beyond it together with their texts.
void TPluvo_StringGrid::SetColCount(int n)
{
    if (auto *grid = qobject_cast<QTableWidget *>(Control()))
        grid->setColumnCount(qMax(0, n));
}

int TPluvo_StringGrid::RowCount() const
{
    return StringGrid() ? StringGrid()->rowCount() : 0;
}

void TPluvo_StringGrid::SetRowCount(int n)
{
    if (auto *grid = qobject_cast<QTableWidget *>(Control()))
        grid->setRowCount(qMax(0, n));
}

// ------------------------------------------------------------------ Memo

void TPluvo_Memo::declareProperties(PropertyTable<TPluvo_Memo> &t)
{
    t.writeOnly("NextText", &Self::SetNextText);
    t.writeOnly("ClearIt", &Self::SetClearIt);
    t.writeOnly("LoadFromFile", &Self::SetLoadFromFile);
    t.writeOnly("SaveToFile", &Self::SetSaveToFile);
    t.add("LastText", &Self::LastText, &Self::SetLastText).stored(false);
    t.add("Scrollbars", &Self::Scrollbars, &Self::SetScrollbars);
    t.add("WordWrap", &Self::WordWrap, &Self::SetWordWrap);
}

QPlainTextEdit *TPluvo_Memo::Memo() const
{
    return qobject_cast<QPlainTextEdit *>(ControlIfAny());
}

void TPluvo_Memo::CreateControl()
{
    SetControl(vorem::shell::CreateControlWidget(QStringLiteral("TMemo")), QStringLiteral("TMemo"));
    // Applies the stored style to the new widget. It must follow SetControl because SetScrollbars
    // goes through Control().
    SetScrollbars(m_scrollBars);
}

// An empty memo gives no lines at all. Splitting an empty text would give one empty line, and
// SetNextText would then leave a blank line above the first text it adds.
QStringList TPluvo_Memo::Lines() const
{
    QPlainTextEdit *memo = Memo();
    if (!memo || memo->document()->isEmpty())
        return {};
    return memo->toPlainText().split(QLatin1Char('\n'));
}

// Replaces the whole text, which also resets the undo history. SetNextText, SetLastText and
// SetLoadFromFile all write through here.
void TPluvo_Memo::SetLines(const QStringList &lines)
{
    if (auto *memo = qobject_cast<QPlainTextEdit *>(Control()))
        memo->setPlainText(lines.join(QLatin1Char('\n')));
}

// Reads all the lines, adds one and writes them all back, so each call costs more as the memo
// grows. For many lines at once, a single SetLines is cheaper.
void TPluvo_Memo::SetNextText(const QString &line)
{
    QStringList lines = Lines();
    lines << line;
    SetLines(lines);
}

QString TPluvo_Memo::LastText() const
{
    const QStringList lines = Lines();
    return lines.isEmpty() ? QString() : lines.last();
}

// Replaces the last line, or adds the first one to an empty memo: lines "a" and "b" become "a" and
// "c" after writing "c".
void TPluvo_Memo::SetLastText(const QString &line)
{
    QStringList lines = Lines();
    if (lines.isEmpty())
        lines << line;
    else
        lines.last() = line;
    SetLines(lines);
}

void TPluvo_Memo::SetLoadFromFile(const QString &fileName)
{
    // The program's text files: UTF-8 or Windows-1250, any line ends.
    DecodedText file;
    // If the file cannot be read, the memo keeps its text.
    if (ReadTextFile(DiskPath(fileName), file))
        SetLines(SplitTextLines(file.text));
}

void TPluvo_Memo::SetSaveToFile(const QString &fileName)
{
    // The text is written as UTF-8 whatever it was loaded from, so a Windows-1250 file that is
    // loaded and saved back changes its encoding.
    WriteTextLines(DiskPath(fileName), Lines(), TextEncoding::Utf8);
}

// The style is stored as well as applied, so CreateControl can pass it to a widget built later.
void TPluvo_Memo::SetScrollbars(int style)
{
    m_scrollBars = style;
    if (auto *memo = qobject_cast<QPlainTextEdit *>(Control())) {
        // A bar is either always shown or never shown, regardless of the length of the text. A
        // style that is none of the three tested here hides both.
        const bool horizontal = style == scHorizontal || style == scBoth;
        const bool vertical = style == scVertical || style == scBoth;
        memo->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        memo->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    }
}

bool TPluvo_Memo::WordWrap() const
{
    return Memo() && Memo()->lineWrapMode() != QPlainTextEdit::NoWrap;
}

void TPluvo_Memo::SetWordWrap(bool on)
{
    if (auto *memo = qobject_cast<QPlainTextEdit *>(Control()))
        memo->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

// ----------------------------------------------------------------- Gauge

void TPluvo_Gauge::declareProperties(PropertyTable<TPluvo_Gauge> &t)
{
    t.add("MinValue", &Self::MinValue, &Self::SetMinValue);
    t.add("MaxValue", &Self::MaxValue, &Self::SetMaxValue);
    t.add("Progress", &Self::Progress, &Self::SetProgress);
    t.add("ForeColor", &Self::ForeColor, &Self::SetForeColor);
    t.add("BackColor", &Self::BackColor, &Self::SetBackColor);
}

QProgressBar *TPluvo_Gauge::Gauge() const
{
    return qobject_cast<QProgressBar *>(ControlIfAny());
}

void TPluvo_Gauge::CreateControl()
{
    auto *gauge =
        static_cast<QProgressBar *>(vorem::shell::CreateControlWidget(QStringLiteral("TProgressBar")));
    gauge->setRange(0, 100);
    gauge->setValue(0);
    SetControl(gauge, QStringLiteral("TProgressBar"));
    // Must follow SetControl, since applyColors finds the bar through Gauge(). Colours set before
    // the widget existed take effect here.
    applyColors();
}

int TPluvo_Gauge::MinValue() const
{
    return Gauge() ? Gauge()->minimum() : 0;
}

// Qt raises the maximum too if it would fall below the new minimum.
void TPluvo_Gauge::SetMinValue(int v)
{
    if (auto *gauge = qobject_cast<QProgressBar *>(Control()))
        gauge->setMinimum(v);
}

int TPluvo_Gauge::MaxValue() const
{
    return Gauge() ? Gauge()->maximum() : 0;
}

void TPluvo_Gauge::SetMaxValue(int v)
{
    if (auto *gauge = qobject_cast<QProgressBar *>(Control()))
        gauge->setMaximum(v);
}

int TPluvo_Gauge::Progress() const
{
    return Gauge() ? Gauge()->value() : 0;
}

// The value is held to the range in force now, so the range has to be set first. With 0 to 100, a
// progress of 150 is stored as 100, and raising the maximum to 200 afterwards does not bring back
// the 150.
void TPluvo_Gauge::SetProgress(int v)
{
    if (auto *gauge = qobject_cast<QProgressBar *>(Control()))
        gauge->setValue(qBound(gauge->minimum(), v, gauge->maximum()));
}

void TPluvo_Gauge::SetForeColor(int rgb)
{
    m_foreColor = rgb;
    applyColors();
}

void TPluvo_Gauge::SetBackColor(int rgb)
{
    m_backColor = rgb;
    applyColors();
}

// Does nothing without a widget; the setters have stored the colours in the fields by then, and
// CreateControl calls this again.
void TPluvo_Gauge::applyColors()
{
    if (QProgressBar *gauge = Gauge()) {
        // Works on a copy of the palette, so that the other colours stay as they are; the change
        // shows only once setPalette hands the copy back.
        QPalette palette = gauge->palette();
        palette.setColor(QPalette::Highlight, colorOfRgb(m_foreColor));
        palette.setColor(QPalette::Base, colorOfRgb(m_backColor));
        gauge->setPalette(palette);
    }
}

} // namespace pluvo
