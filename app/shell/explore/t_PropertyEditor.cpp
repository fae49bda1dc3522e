/*
 * Shows an object's properties in three grids and writes edited values back as text. DoIt takes
 * the tool's input as the object, and FillGrids reads each property, sorts it onto the page of the
 * base class, of plain properties or of methods, and logs what the getters tried to say. A
 * confirmed cell does not change the object directly: the form sends its tool a notice with the
 * row, HandleMessage passes that to ApplyEdit, and the grids are filled again. The form finds a
 * property by m_selRow and the active page, so both must be right before a name or value is read.
 * Closing the window and ending the task meet in FormClosed.
 */
#include "app/shell/explore/t_PropertyEditor.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/forms/e_InputEvents.h"
#include "platform/port/ui/Host.h"

#include <QAbstractItemDelegate>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pluvo {

namespace {

// The classes the first page may stand for, the nearest first.
const char *const kPropertyBaseClasses[] = {"TOwnerEntity", "TOwnerElement", "TNameEntity",
                                            "TEntity",      "TNameElement",  "TElement"};

// A match gives way to a later one only if that one descends from it, so the order of the list
// cannot yield a shallower class. Names that are not registered are skipped, and the result is
// null when none fits.
const ClassInfo *nearestBaseClass(const TElement *element)
{
    // The deepest of the listed classes the element is.
    const ClassInfo *best = nullptr;
    for (const char *name : kPropertyBaseClasses) {
        const ClassInfo *c = GetRegisteredClass(QString::fromLatin1(name));
        if (c && element->InheritsFrom(*c) && (!best || c->inheritsFrom(best)))
            best = c;
    }
    return best;
}

// The host while the editor reads its object's values. Reading a value is
// no request of the person's: a getter that would show a message or ask
// something (a settings file it misses, a form it would make) is heard
// here, and what it said becomes one protocol line of the property; a
// question takes its cautious answer, a chooser or a login is cancelled.
class GetterReadingHost final : public port::Host {
public:
    // Keeps the host in force before putting itself in its place; the destructor puts that one
    // back, also when an exception leaves the scope. Instances must therefore end in the reverse
    // order of their making.
    GetterReadingHost() : m_previous(&port::host()) { port::setHost(this); }
    ~GetterReadingHost() override { port::setHost(m_previous); }
    // A copy would restore the previous host at its own end, while the first instance is still
    // reading.
    GetterReadingHost(const GetterReadingHost &) = delete;
    GetterReadingHost &operator=(const GetterReadingHost &) = delete;

    void showMessage(const QString &text, const QString &, port::MsgIcon) override { heard(text); }
    port::MsgButton ask(const QString &text, const QString &, int buttons, port::MsgIcon) override
    {
        heard(text);
        // The first of these that the question offers is the answer: Yes and No gives No, Yes, No
        // and Cancel gives Cancel, and a lone Ok gives Ok because it comes last.
        for (port::MsgButton cautious : {port::MsgButton::Cancel, port::MsgButton::No, port::MsgButton::NoToAll,
                                         port::MsgButton::Abort, port::MsgButton::Ignore, port::MsgButton::Ok})
            if (buttons & int(cautious))
                return cautious;
        return port::MsgButton::Cancel;
    }
    // Progress and the busy state ask nothing of the person, so they still reach the real host.
    void progressText(const QString &text) override { m_previous->progressText(text); }
    bool chooseFile(const QString &, const QString &, const QString &, bool, QString &) override { return false; }
    bool chooseFiles(const QString &, const QString &, const QString &, QStringList &) override { return false; }
    bool chooseFolder(const QString &, QString &) override { return false; }
    bool chooseSource(port::SourceChoice &) override { return false; }
    bool askLogin(const QString &, port::LoginData &) override { return false; }
    void setBusy(bool busy) override { m_previous->setBusy(busy); }
    void beep() override {}

    // What the property read last said, the texts one after the other; the
    // next property starts anew.
    QString TakeHeard()
    {
        // Reading also empties the list, so it has to be called after every property, or one
        // property's texts would be logged under the next.
        QString said = m_heard.join(QLatin1Char(' '));
        m_heard.clear();
        return said;
    }

private:
    void heard(const QString &text)
    {
        // Line breaks and runs of blanks become single spaces, which keeps the protocol entry on
        // one line. Blank texts are dropped, and a text repeated by the same getter is kept once.
        const QString simplified = text.simplified();
        if (!simplified.isEmpty() && !m_heard.contains(simplified))
            m_heard << simplified;
    }

    port::Host *m_previous;
    QStringList m_heard;
};

void addPropertyProtocolLine(const TElement *object, const QString &property, const QString &text)
{
    TPluvoTextMessage::CreateText(tm_AddToProtocol, nullptr, nullptr,
                                  QStringLiteral("Vlastnost ") + object->GetName() + QLatin1Char('.') + property +
                                      QStringLiteral(": ") + text)
        ->Post();
}

// An object property is shown by the name of the element it holds. "nil" means the getter gave no
// element, while an empty text means there is no getter to ask.
QString propertyValueText(const TElement *object, const PropInfo &prop)
{
    if (prop.kind != tkClass)
        return GetPropertyText(object, prop);
    if (!prop.hasGetter())
        return QString();
    TElement *value = prop.getter(object).object;
    return value ? value->GetName() : QStringLiteral("nil");
}

} // namespace

// ------------------------------------------------------------------ form

TFProp::TFProp(TObjectPropertyEditor *tool) : QWidget(nullptr, Qt::Window), m_tool(tool)
{
    setObjectName(QStringLiteral("FProp"));
    setWindowTitle(QStringLiteral("Vlastnosti objektu"));
    resize(360, 480);
    auto *layout = new QVBoxLayout(this);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(m_label);
    auto *buttons = new QHBoxLayout;
    const struct {
        const char *caption;
        int code;
    } commands[] = {{"Model", tm_Explore}, {"Zobraz", tm_AddView}, {"Vlastníci", tm_ExploreOwners}};
    for (const auto &command : commands) {
        auto *button = new QPushButton(QString::fromUtf8(command.caption), this);
        // Copied for the lambda, since the table of commands is gone once the constructor returns.
        // The input is asked for at each click, and without one the button does nothing.
        const int code = command.code;
        connect(button, &QPushButton::clicked, this, [this, code] {
            if (m_tool)
                if (TElement *input = m_tool->Input())
                    m_tool->PostMsg(code, nullptr, input, false);
        });
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    const char *captions[] = {"El.vlastnosti", "Vlastnosti", "Metody"};
    for (int page = 0; page < 3; ++page) {
        // The grid starts with one row but no items, so an untouched page is recognised by its
        // missing first item and not by its row count.
        auto *grid = new QTableWidget(1, 2, m_pages);
        grid->setObjectName(QStringLiteral("Grid%1").arg(page + 1));
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        // Keys arrive at the grid but mouse events at its viewport, so both are watched.
        grid->installEventFilter(this);
        grid->viewport()->installEventFilter(this);
        connect(grid, &QTableWidget::currentCellChanged, this, [this, grid](int row, int column, int, int) {
            // m_selRow is shared by the three pages, so a change in a grid that is not in front
            // must not overwrite it.
            if (grid != activeGrid() || row < 0)
                return;
            // The name column is not for selecting: the value cell is.
            if (column == 0) {
                // Moving to the value cell calls this handler again with column 1, and that inner
                // call records the row.
                grid->setCurrentCell(row, 1);
                return;
            }
            m_selRow = row;
        });
        // Enter in the cell's editor commits the text and confirms it.
        connect(grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
                [this, grid](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                    // The delegate gives this hint for Enter, after it has committed the text.
                    // Escape, Tab and a lost focus close the editor with other hints and confirm
                    // nothing.
                    if (hint == QAbstractItemDelegate::SubmitModelCache)
                        ConfirmCell(grid->currentColumn(), grid->currentRow());
                });
        connect(grid, &QTableWidget::cellDoubleClicked, this,
                [this](int row, int column) { ConfirmCell(column, row); });
        m_grids[page] = grid;
        m_pages->addTab(grid, QString::fromUtf8(captions[page]));
    }
    connect(m_pages, &QTabWidget::currentChanged, this, [this] {
        // A page without a current cell reports row -1, which is raised to 0 so that m_selRow
        // stays a usable row.
        if (QTableWidget *grid = activeGrid())
            m_selRow = std::max(0, grid->currentRow());
    });
    layout->addWidget(m_pages, 1);
}

QPushButton *TFProp::Button(const QString &caption) const
{
    for (QPushButton *button : findChildren<QPushButton *>())
        if (button->text() == caption)
            return button;
    return nullptr;
}

QTableWidget *TFProp::activeGrid() const
{
    return qobject_cast<QTableWidget *>(m_pages->currentWidget());
}

// Reads the name cell of the selected row on the page in front; PropString does the same for the
// value. Both give an empty text when the cell does not exist.
QString TFProp::PropName() const
{
    QTableWidget *grid = activeGrid();
    QTableWidgetItem *cell = grid ? grid->item(m_selRow, 0) : nullptr;
    return cell ? cell->text() : QString();
}

QString TFProp::PropString() const
{
    QTableWidget *grid = activeGrid();
    QTableWidgetItem *cell = grid ? grid->item(m_selRow, 1) : nullptr;
    return cell ? cell->text() : QString();
}

// Sends the tool a notice instead of applying the edit here. The row travels in the place
// HandleMessage reads back as Y(), and a row of -1 is turned away by ApplyEdit.
void TFProp::ConfirmCell(int column, int row)
{
    if (!m_tool)
        return;
    TPluvoMouseEvent::Create(tm_PropertyEditorNotice, m_tool, m_tool, 0, 0, column, row, false)->Post();
}

bool TFProp::eventFilter(QObject *watched, QEvent *event)
{
    auto *grid = qobject_cast<QTableWidget *>(watched);
    // The viewport is not a table itself; its parent is.
    if (!grid && watched)
        grid = qobject_cast<QTableWidget *>(watched->parent());
    if (grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            ConfirmCell(grid->currentColumn(), grid->currentRow());
            // Consumed, so the grid does not act on the same key press as well.
            return true;
        }
    }
    // A grid gets its width only when its page is laid out: the value
    // column follows it then, and after the mouse sized a column.
    if (grid && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::Resize))
        FitValueColumns();
    return QWidget::eventFilter(watched, event);
}

void TFProp::FitValueColumns()
{
    // The value column gets what the name column leaves, less one pixel: a viewport of 300 with
    // names of 120 gives 179. When the names take nearly everything it keeps 20.
    for (QTableWidget *grid : m_grids)
        grid->setColumnWidth(1, std::max(20, grid->viewport()->width() - grid->columnWidth(0) - 1));
}

void TFProp::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FitValueColumns();
}

void TFProp::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (m_tool)
        m_tool->FormClosed();
}

// ------------------------------------------------------------------ tool

PLUVO_DEFINE_CLASS(TObjectPropertyEditor, TTool, "t_PropertyEditor")

void TObjectPropertyEditor::declareProperties(PropertyTable<TObjectPropertyEditor> &t)
{
    // All five getters go through Form(), so merely reading one of these properties creates the
    // window.
    t.add("Left", &Self::GetLeft, &Self::SetLeft).stored(false);
    t.add("Top", &Self::GetTop, &Self::SetTop).stored(false);
    t.add("Width", &Self::GetWidth, &Self::SetWidth).stored(false);
    t.add("Height", &Self::GetHeight, &Self::SetHeight).stored(false);
    t.add("Caption", &Self::GetCaption, &Self::SetCaption).stored(false);
}

void TObjectPropertyEditor::FormDeleter::operator()(TFProp *form) const
{
    delete form;
}

TObjectPropertyEditor::~TObjectPropertyEditor() = default;

// Makes the window on the first call and keeps it for the tool's lifetime. FillGrids and ApplyEdit
// look at m_form instead, so that they never create one.
TFProp *TObjectPropertyEditor::Form()
{
    if (!m_form)
        m_form.reset(new TFProp(this));
    return m_form.get();
}

int TObjectPropertyEditor::GetLeft() { return Form()->x(); }
int TObjectPropertyEditor::GetTop() { return Form()->y(); }
int TObjectPropertyEditor::GetWidth() { return Form()->width(); }
int TObjectPropertyEditor::GetHeight() { return Form()->height(); }
// Qt moves and resizes in pairs, so each of these setters passes the other value on unchanged.
void TObjectPropertyEditor::SetLeft(int v) { Form()->move(v, Form()->y()); }
void TObjectPropertyEditor::SetTop(int v) { Form()->move(Form()->x(), v); }
void TObjectPropertyEditor::SetWidth(int v) { Form()->resize(v, Form()->height()); }
void TObjectPropertyEditor::SetHeight(int v) { Form()->resize(Form()->width(), v); }
QString TObjectPropertyEditor::GetCaption() { return Form()->windowTitle(); }
void TObjectPropertyEditor::SetCaption(const QString &caption) { Form()->setWindowTitle(caption); }

QString TObjectPropertyEditor::BaseClassCaption(const TElement *element)
{
    const ClassInfo *base = element ? nearestBaseClass(element) : nullptr;
    return base ? base->name : QString();
}

void TObjectPropertyEditor::DoIt()
{
    TElement *input = Input();
    if (!input)
        return;
    // The object and the form must both exist before FillGrids, which otherwise returns without
    // filling anything.
    m_object = input;
    TFProp *form = Form();
    form->Label()->setText(GetPropertyTextByName(input, QStringLiteral("NAME")) + QStringLiteral(" : ") +
                           input->ClassName());
    form->Pages()->setTabEnabled(TFProp::ElementPage, true);
    form->Pages()->setTabText(TFProp::ElementPage, BaseClassCaption(input));
    FillGrids();
    // The object's own properties are what the person opened it for (the
    // options, a layer's settings); the base class's page holds the
    // platform's bookkeeping and comes first only when there is nothing else.
    const bool ownProperties = form->Grid(TFProp::PropertiesPage)->item(0, 0) != nullptr;
    form->Pages()->setCurrentIndex(ownProperties ? TFProp::PropertiesPage : TFProp::ElementPage);
    form->show();
}

void TObjectPropertyEditor::FillGrids()
{
    TElement *object = m_object.get();
    TFProp *form = m_form.get();
    if (!object || !form)
        return;
    const ClassInfo *base = nearestBaseClass(object);
    // The split between pages relies on the base class's properties coming first in the object's
    // list: with 4 of them, indexes 0 to 3 belong to the first page. Without a base class the
    // count is 0 and that page gets none.
    const int baseCount = base ? base->propertyCount() : 0;
    // Each page counts its own rows. If a plain property, a method and another plain one follow
    // the base ones, they land in Properties row 0, Methods row 0 and Properties row 1.
    int rows[3] = {0, 0, 0};
    const std::vector<const PropInfo *> &properties = object->classInfo().properties();
    // Stands in for the real host until this function returns, so it covers every getter called in
    // the loop.
    GetterReadingHost reading;
    for (int index = 0; index < int(properties.size()); ++index) {
        const PropInfo &prop = *properties[size_t(index)];
        QString value;
        try {
            value = propertyValueText(object, prop);
        } catch (const std::exception &e) {
            // The row stays, its value empty.
            value.clear();
            reading.showMessage(QStringLiteral("Hodnotu nelze přečíst: ") + QString::fromUtf8(e.what()), QString(),
                                port::MsgIcon::Error);
        }
        if (const QString said = reading.TakeHeard(); !said.isEmpty())
            addPropertyProtocolLine(object, prop.name, said);
        // The index is tested first, so a method of the base class stays on the first page.
        const int page = index < baseCount ? TFProp::ElementPage
                         : prop.kind == tkMethod ? TFProp::MethodsPage
                                                 : TFProp::PropertiesPage;
        QTableWidget *grid = form->Grid(page);
        const int row = rows[page]++;
        if (grid->rowCount() <= row)
            grid->setRowCount(row + 1);
        auto setCell = [grid, row](int column, const QString &text, bool editable) {
            // A cell left from an earlier fill is reused and only its text and flags change. No
            // handler listens for changed cell text, so filling does not look like an edit.
            QTableWidgetItem *cell = grid->item(row, column);
            if (!cell) {
                cell = new QTableWidgetItem;
                grid->setItem(row, column, cell);
            }
            cell->setText(text);
            cell->setFlags(editable ? cell->flags() | Qt::ItemIsEditable : cell->flags() & ~Qt::ItemIsEditable);
        };
        setCell(0, prop.name, false);
        // Without a setter the value can be read but not typed over.
        setCell(1, value, prop.hasSetter());
    }
    // Names first, because FitValueColumns works out the value column from the width of the name
    // column.
    for (int page = 0; page < 3; ++page)
        form->Grid(page)->resizeColumnToContents(0);
    form->FitValueColumns();
    m_justFilled = true;
}

void TObjectPropertyEditor::ApplyEdit(int row)
{
    TElement *object = m_object.get();
    TFProp *form = m_form.get();
    if (!object || !form || row < 0)
        return;
    // Every row counts, the first one too: the grids have no header row.
    form->SetSelRow(row);
    const QString name = form->PropName();
    const QString text = form->PropString();
    const PropInfo *prop = object->classInfo().property(name);
    if (!prop)
        return;
    // An object property is not set from text: the element it holds is sent on for editing, and an
    // empty one does nothing.
    if (prop->kind == tkClass) {
        TElement *value = prop->hasGetter() ? prop->getter(object).object : nullptr;
        if (value)
            PostMsg(tm_EditElement, nullptr, value, false);
        return;
    }
    if (prop->hasSetter())
        SetPropertyText(object, *prop, text);
    // Shows what the object made of the text and any other property that changed with it; text
    // typed for a property without a setter is replaced by the real value.
    FillGrids();
}

void TObjectPropertyEditor::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    // The base class goes first and gets the message by reference, so it may be null afterwards
    // and is tested before use.
    TTool::HandleMessage(message, handled);
    if (!message || message->Message() != tm_PropertyEditorNotice)
        return;
    if (auto *event = dynamic_cast<TPluvoMouseEvent *>(message))
        ApplyEdit(event->Y());
    handled = true;
}

void TObjectPropertyEditor::on_tm_EndTask(TPluvoMessage *&, bool &handled)
{
    handled = true;
    FormClosed();
}

void TObjectPropertyEditor::FormClosed()
{
    // Both closeEvent and the end-task message lead here, and the flag lets just the first of them
    // hide the form and notify the owners.
    if (m_closing)
        return;
    m_closing = true;
    if (m_form)
        m_form->hide();
    // The owner (the main tool) frees the editor.
    PostMsgToOwners(tm_EndTask, nullptr, false);
}

} // namespace pluvo
