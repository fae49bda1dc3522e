/*
 * Runs a modal grid, turns its complete rows into a condition text and puts the model built with
 * that text into the tool's input. DoIt drives the steps, which pass their results on through the
 * tool's fields, so their order matters. PrepareModel sets the model that FillGrid shows;
 * AcceptGrid sets a new model for SaveModel and the condition for BuildData; BuildData sets the
 * data that InsertData places. Apart from the replaced filter model, a cancelled dialog leaves
 * these results as they were.
 */
#include "app/shell/explore/t_ConditionFilter.h"

#include "app/shell/explore/DialogButtons.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/display/scripts/t_ModelByScript.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <limits>
#include <memory>

namespace pluvo {

namespace conditionfilter {

namespace {

// A text the condition language reads as a string between single quotes.
// The language knows no escape inside such a string, so a value holding a
// quote is written as a regular expression that matches exactly that value
// (every character but letters and digits as its code).
QString exactPattern(const QString &value)
{
    // The anchors \A and \z tie the pattern to the whole value, so a longer text that merely
    // contains it does not match. The value O'K becomes \AO\x{27}K\z.
    QString pattern = QStringLiteral("\\A");
    for (const QChar c : value) {
        if (c.isLetterOrNumber() && c != QLatin1Char('\''))
            pattern += c;
        else
            pattern += QStringLiteral("\\x{%1}").arg(c.unicode(), 0, 16);
    }
    return pattern + QStringLiteral("\\z");
}

} // namespace

// For the property P, the value 12 gives P=12. The value 3000000000 lies above 2147483647, the top
// of the 32-bit range, and so gives P='3000000000'.
QString ValueTerm(const QString &property, const QString &value)
{
    bool whole = false;
    const qint64 number = WholeNumberOf(value, &whole);
    if (whole && number >= std::numeric_limits<qint32>::min() && number <= std::numeric_limits<qint32>::max())
        return property + QLatin1Char('=') + value;
    // A bare quote would end the string early, so such a value takes the MATCH form: O'K gives P
    // MATCH '\AO\x{27}K\z'.
    if (value.contains(QLatin1Char('\'')))
        return property + QStringLiteral(" MATCH '") + exactPattern(value) + QLatin1Char('\'');
    return property + QStringLiteral("='") + value + QLatin1Char('\'');
}

// The headers P and Q with the rows (1, x) and (2, y) give
// @CONDITION=((P=1)AND(Q='x'))OR((P=2)AND(Q='y')). Without rows only the prefix @CONDITION= comes
// back.
QString ConditionText(const QStringList &headers, const QList<QStringList> &rows)
{
    QString text = QStringLiteral("@CONDITION=");
    for (qsizetype r = 0; r < rows.size(); ++r) {
        text += r == 0 ? QStringLiteral("(") : QStringLiteral("OR(");
        const QStringList &row = rows.at(r);
        // Stops at the shorter of the two lists, so a row of another length than the headers
        // causes no access past an end.
        for (qsizetype c = 0; c < headers.size() && c < row.size(); ++c) {
            text += c == 0 ? QStringLiteral("(") : QStringLiteral("AND(");
            text += ValueTerm(headers.at(c), row.at(c)) + QLatin1Char(')');
        }
        text += QLatin1Char(')');
    }
    return text;
}

// The order of the text is kept, and with it the order of the grid's columns: "A, ,B" gives A and
// B.
QStringList PropertyNames(const QString &filterProperties)
{
    QStringList names;
    for (const QString &part : filterProperties.split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

// The model carries the unsplit filter text as its name, because PrepareModel recognises a saved
// grid by that name. The caller takes over the returned model.
TOwnerEntity *NewFilterModel(const QString &filterProperties)
{
    auto *model = new TOwnerEntity;
    model->SetName(filterProperties);
    for (const QString &name : PropertyNames(filterProperties)) {
        auto *list = new TStringListElement;
        list->SetName(name);
        model->AddElement(list);
    }
    auto *size = new TStringListElement;
    size->SetName(kSizeList);
    model->AddElement(size);
    return model;
}

// One file serves every filter text, so accepting a grid for other properties overwrites the one
// saved before. The file name is appended directly, which relies on the folder text ending in a
// separator.
QString FilterModelFile()
{
    return UserConfigFolder() + QStringLiteral("ConditionFilter.zuk");
}

} // namespace conditionfilter

using namespace conditionfilter;

namespace {

TStringListElement *sizeListOf(const TOwnerEntity *model)
{
    return model ? dynamic_cast<TStringListElement *>(model->FindElementName(kSizeList)) : nullptr;
}

// The lists of the columns, in order (all but "@_SIZE").
std::vector<TStringListElement *> columnListsOf(const TOwnerEntity *model)
{
    std::vector<TStringListElement *> lists;
    if (!model)
        return lists;
    // The position of a list in the result is its column number in the grid; FillGrid and
    // AcceptGrid both index by it. Children of other types are passed over.
    for (TElement *child : model->Children())
        if (auto *list = dynamic_cast<TStringListElement *>(child))
            if (list->GetName() != kSizeList)
                lists.push_back(list);
    return lists;
}

} // namespace

// ------------------------------------------------------------------ form

TConditionFilterForm::TConditionFilterForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ConditionFilterForm"));
    setWindowTitle(QStringLiteral("Filtr podle hodnot"));
    resize(420, 260);
    auto *outer = new QVBoxLayout(this);
    auto *andPanel = new QLabel(QStringLiteral("AND"), this);
    andPanel->setObjectName(QStringLiteral("AndPanel"));
    andPanel->setAlignment(Qt::AlignCenter);
    andPanel->setFrameShape(QFrame::Panel);
    andPanel->setFrameShadow(QFrame::Sunken);
    outer->addWidget(andPanel);
    auto *middle = new QHBoxLayout;
    auto *orPanel = new QLabel(QStringLiteral("OR"), this);
    orPanel->setObjectName(QStringLiteral("OrPanel"));
    orPanel->setAlignment(Qt::AlignCenter);
    orPanel->setFrameShape(QFrame::Panel);
    orPanel->setFrameShadow(QFrame::Sunken);
    middle->addWidget(orPanel);
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("StringGrid1"));
    m_grid->verticalHeader()->setSectionsMovable(true);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->setTabKeyNavigation(true);
    // The form sees the grid's key presses before the grid does, so the row added by KeyInGrid
    // already exists when the grid itself handles the Down key.
    m_grid->installEventFilter(this);
    middle->addWidget(m_grid, 1);
    outer->addLayout(middle, 1);
    auto [ok, cancel] = AddOkCancelBar(this, outer);
    // DoIt accepts only the result 1. Closing the dialog with Escape yields 0 and so counts as a
    // cancel, like the 2 of the cancel button.
    connect(ok, &QPushButton::clicked, this, [this] { done(1); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
}

QStringList TConditionFilterForm::Headers() const
{
    QStringList headers;
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        QTableWidgetItem *header = m_grid->horizontalHeaderItem(c);
        // A column without a header item still adds an empty text, so that the positions keep
        // matching the columns.
        headers << (header ? header->text() : QString());
    }
    return headers;
}

QList<QStringList> TConditionFilterForm::Rows() const
{
    QList<QStringList> rows;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m_grid->columnCount(); ++c) {
            QTableWidgetItem *cell = m_grid->item(r, c);
            // A cell nobody has filled has no item at all. It reads as empty text, which makes
            // AcceptGrid treat the row as incomplete.
            row << (cell ? cell->text() : QString());
        }
        rows << row;
    }
    return rows;
}

void TConditionFilterForm::KeyInGrid(int key)
{
    const bool down = key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter;
    // With three rows the current row 2 triggers a fourth. In a grid without rows the current row
    // is -1, which equals 0 - 1, so the first row is added the same way.
    if (down && m_grid->currentRow() == m_grid->rowCount() - 1)
        m_grid->setRowCount(m_grid->rowCount() + 1);
}

bool TConditionFilterForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress)
        KeyInGrid(static_cast<QKeyEvent *>(event)->key());
    // The event goes on to the base class, so the key keeps its usual effect in the grid.
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- dialog

PLUVO_DEFINE_CLASS(TConditionFilterDialog, TTool, "t_ConditionFilter")

void TConditionFilterDialog::declareProperties(PropertyTable<TConditionFilterDialog> &t)
{
    t.add("FilterProperties", &Self::FilterProperties, &Self::SetFilterProperties);
    t.add("LayerDescription", &Self::LayerDescription, &Self::SetLayerDescription);
    t.add("DataDirectory", &Self::DataDirectory, &Self::SetDataDirectory);
    t.add("Condition", &Self::Condition, &Self::SetCondition);
    // Marked as not stored: BuildData makes the data anew on each accepted run.
    t.add("Data", &Self::Data, &Self::SetData).stored(false);
    t.add("DataIndex", &Self::DataIndex, &Self::SetDataIndex);
    t.add("FileName", &Self::FileName, &Self::SetFileName);
}

TConditionFilterDialog::~TConditionFilterDialog()
{
    // After a finished run DoIt has already cleared the pointer and this does nothing. It frees a
    // form left over when one of the steps throws.
    delete m_form;
}

// Takes the saved grid up again only if it belongs to the same filter text, upper and lower case
// aside. The text is compared unsplit, so "A,B" and "A, B" count as different filters and the
// second starts empty.
void TConditionFilterDialog::PrepareModel()
{
    const QString file = FilterModelFile();
    if (QFileInfo(file).isFile()) {
        std::unique_ptr<TElement> loaded;
        try {
            loaded.reset(LoadModelFile(file));
        } catch (const std::exception &) {
            // A damaged file counts as none.
        }
        // After a failed load the pointer is empty, the cast gives null and control falls through
        // to a fresh model.
        auto *model = dynamic_cast<TOwnerEntity *>(loaded.get());
        if (model && model->GetName().compare(m_filterProperties, Qt::CaseInsensitive) == 0) {
            // The tool takes the model over here, so the local pointer must let go of it first. A
            // model that does not fit stays in that pointer and is freed on return.
            loaded.release();
            SetModel(model);
            return;
        }
    }
    SetModel(NewFilterModel(m_filterProperties));
}

void TConditionFilterDialog::FillGrid(TConditionFilterForm &form)
{
    TOwnerEntity *model = Model();
    QTableWidget *grid = form.Grid();
    TStringListElement *size = sizeListOf(model);
    if (size) {
        const int left = size->GetIntegerByName(QStringLiteral("LEFT"));
        const int top = size->GetIntegerByName(QStringLiteral("TOP"));
        const int width = size->GetIntegerByName(QStringLiteral("WIDTH"));
        const int height = size->GetIntegerByName(QStringLiteral("HEIGHT"));
        // Only positive values count, each on its own: LEFT 100 with TOP 0 moves the window to x =
        // 100 and keeps its y. The size below follows the same rule.
        if (left > 0 || top > 0)
            form.move(left > 0 ? left : form.x(), top > 0 ? top : form.y());
        if (width > 0 || height > 0)
            form.resize(width > 0 ? width : form.width(), height > 0 ? height : form.height());
    }
    const std::vector<TStringListElement *> lists = columnListsOf(model);
    grid->setColumnCount(int(lists.size()));
    // The first list speaks for all, since AcceptGrid adds whole rows and so keeps the lists
    // equally long. At least one row is shown, to give the user a place to type.
    const int rows = lists.empty() ? 0 : lists.front()->GetCount();
    grid->setRowCount(std::max(1, rows));
    for (int c = 0; c < int(lists.size()); ++c) {
        TStringListElement *list = lists[size_t(c)];
        grid->setHorizontalHeaderItem(c, new QTableWidgetItem(list->GetName()));
        for (int r = 0; r < list->GetCount() && r < grid->rowCount(); ++r)
            grid->setItem(r, c, new QTableWidgetItem(list->GetString(r)));
        // The key is the column's name with "_Width", as AcceptGrid writes it. A column without
        // values keeps the default width.
        const int width = size ? size->GetIntegerByName(list->GetName() + QStringLiteral("_Width")) : 0;
        if (list->GetCount() > 0 && width > 0)
            grid->setColumnWidth(c, width);
    }
}

// The old model is replaced before the form is read. That loses nothing, because the grid's items
// hold their own copies of the texts.
void TConditionFilterDialog::AcceptGrid(TConditionFilterForm &form)
{
    SetModel(NewFilterModel(m_filterProperties));
    TOwnerEntity *model = Model();
    const std::vector<TStringListElement *> lists = columnListsOf(model);
    const QStringList headers = form.Headers();
    QList<QStringList> complete;
    for (const QStringList &row : form.Rows()) {
        // A row counts only if it has cells and none is empty: with the columns P and Q, a row
        // holding just P = 1 is dropped from both the model and the condition.
        bool full = !row.isEmpty();
        for (const QString &cell : row)
            full = full && !cell.isEmpty();
        if (!full)
            continue;
        complete << row;
        for (int c = 0; c < row.size() && c < int(lists.size()); ++c)
            lists[size_t(c)]->AddString(row.at(c));
    }
    if (TStringListElement *size = sizeListOf(model)) {
        size->SetIntegerByName(QStringLiteral("LEFT"), form.x());
        size->SetIntegerByName(QStringLiteral("TOP"), form.y());
        size->SetIntegerByName(QStringLiteral("WIDTH"), form.width());
        size->SetIntegerByName(QStringLiteral("HEIGHT"), form.height());
        for (int c = 0; c < headers.size(); ++c)
            size->SetIntegerByName(headers.at(c) + QStringLiteral("_Width"), form.Grid()->columnWidth(c));
    }
    // FillGrid keeps at least one row and writes only the values it has. Without emptying the grid
    // first, a half-filled first row would stay on show when no row was complete.
    form.Grid()->setRowCount(0);
    FillGrid(form);
    m_condition = ConditionText(headers, complete);
}

bool TConditionFilterDialog::SaveModel()
{
    TOwnerEntity *model = Model();
    if (!model)
        return false;
    // The folder may not exist yet on a first run, and the file could not be created without it.
    QDir().mkpath(UserConfigFolder());
    try {
        SaveModelFile(model, FilterModelFile());
    } catch (const std::exception &) {
        // The filter still runs; the grid is only not remembered.
        return false;
    }
    return true;
}

void TConditionFilterDialog::BuildData()
{
    auto scriptMaker = std::make_unique<TModelScriptCreator>();
    scriptMaker->SetDataDirectory(m_dataDirectory);
    scriptMaker->SetNextLayer(m_layerDescription);
    scriptMaker->SetNextLayerProperty(m_condition);
    scriptMaker->DoIt();
    // The output passes to the local pointer and the creator's reference is cleared, which leaves
    // the script a single owner. It is declared before modelMaker and so outlives it, as
    // modelMaker holds it as input.
    std::unique_ptr<TElement> script(scriptMaker->Output());
    scriptMaker->SetOutput(nullptr);
    auto modelMaker = std::make_unique<TModelByScriptCreator>();
    modelMaker->SetInput(script.get());
    modelMaker->SetCompatibility30(true);
    modelMaker->DoIt();
    TElement *data = modelMaker->Output();
    modelMaker->SetOutput(nullptr);
    SetData(data);
}

void TConditionFilterDialog::InsertData()
{
    auto *input = dynamic_cast<TEntity *>(Input());
    TElement *data = Data();
    if (!input || !data)
        return;
    // With a last index of 2, a DataIndex of 0 to 2 inserts at that place, while 3 or -1 appends.
    // An empty input always gets the data appended.
    if (input->GetCount() > 0 && input->GetLastIndex() >= m_dataIndex && m_dataIndex >= 0)
        input->InsertElement(m_dataIndex, data);
    else
        input->AddElement(data);
}

void TConditionFilterDialog::DoIt()
{
    PrepareModel();
    // The form has no parent, so the tool must delete it itself. Form() returns it only while this
    // run lasts.
    m_form = new TConditionFilterForm;
    FillGrid(*m_form);
    const int result = m_form->exec();
    if (result == 1) {
        AcceptGrid(*m_form);
        // A failed save does not stop the run, as BuildData needs only the condition and not the
        // file.
        SaveModel();
        BuildData();
        InsertData();
    }
    delete m_form;
    // Cleared so that the destructor does not delete the form a second time.
    m_form = nullptr;
}

} // namespace pluvo
