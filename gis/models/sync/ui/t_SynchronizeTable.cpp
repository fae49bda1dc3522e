/*
 * Provides the frame shared by the synchronisation dialogs and the tools that open them. A tool
 * finds its model, creates its form on first use, hands over the model and shows the form modally.
 * In the form a change of the file name opens the table and refills the column lists, and the run
 * button calls the derived form's Check and then its DoIt. Both work on the one open table,
 * m_table. Lists take part in the refill only if they were made by addColumn. Report lines travel
 * back to the tool as posted messages.
 */
#include "gis/models/sync/ui/t_SynchronizeTable.h"

#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/parcels/e_Owners.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "gis/models/parcels/t_ParcelModelSelector.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramSwitches.h"
#include "platform/core/world/e_World.h"
#include "platform/forms/t_PluvoDialog.h"
#include "platform/port/bde/Table.h"
#include "platform/port/ui/Host.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace pluvo {

// The forms are defined without properties, while each of the four tools has a declareProperties
// below. The second argument is the parent class, so the entries repeat the inheritance of the
// declarations.
PLUVO_DEFINE_CLASS_NOPROPS(TSynchronize_Table_Form, vorem::shell::TQtForm, "t_SynchronizeTable")
PLUVO_DEFINE_CLASS_NOPROPS(TSynchronize_Table_ParcelModel_Form, TSynchronize_Table_Form, "t_SynchronizeTable")
PLUVO_DEFINE_CLASS_NOPROPS(TSynchronize_TABLE_ForestModel_Form, TSynchronize_Table_Form, "t_SynchronizeTable")
PLUVO_DEFINE_CLASS_NOPROPS(TSynchronize_TABLE_Majitele_Form, TSynchronize_Table_Form, "t_SynchronizeTable")
PLUVO_DEFINE_CLASS(TSynchronize_Table_Model, TTool, "t_SynchronizeTable")
PLUVO_DEFINE_CLASS(TSynchronize_Table_ParcelModel, TSynchronize_Table_Model, "t_SynchronizeTable")
PLUVO_DEFINE_CLASS(TSynchronize_Table_ForestModel, TSynchronize_Table_Model, "t_SynchronizeTable")
PLUVO_DEFINE_CLASS(TSynchronize_Table_Majitele, TSynchronize_Table_Model, "t_SynchronizeTable")

namespace {

// The number holds red in its lowest byte, then green, then blue, the reverse of the usual RRGGBB
// order. So 0x0000ff gives pure red and 0xff0000 pure blue.
QColor stfColor(int rgb)
{
    return QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff);
}

// The project's element "DATA"; none without one.
TEntity *stfProjectData()
{
    // A null at any step, be it the world, its object model or the element, ends in a null result,
    // so callers can use this as a plain test.
    TWorld *world = World();
    TEntity *objects = world ? world->ObjectModel() : nullptr;
    return objects ? dynamic_cast<TEntity *>(objects->FindElementName(QStringLiteral("DATA"))) : nullptr;
}

} // namespace

// ---------------------------------------------------------------- form frame

TSynchronize_Table_Form::TSynchronize_Table_Form()
{
    // Builds the frame from top to bottom and leaves an empty grid in the middle. The derived
    // constructors run after this one and fill that grid through Body().
    QWidget *client = ClientArea();
    auto *column = new QVBoxLayout(client);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Tabulka:"), client));
    ed_Tabulka = new QLineEdit(client);
    ed_Tabulka->setObjectName(QStringLiteral("ed_Tabulka"));
    ed_Tabulka->setMinimumWidth(320);
    top->addWidget(ed_Tabulka, 1);
    b_Tabulka = new QPushButton(QStringLiteral("..."), client);
    b_Tabulka->setObjectName(QStringLiteral("b_Tabulka"));
    b_Tabulka->setFixedWidth(28);
    top->addWidget(b_Tabulka);
    p_Svetlo = new QLabel(QStringLiteral("°"), client);
    p_Svetlo->setObjectName(QStringLiteral("p_Svetlo"));
    p_Svetlo->setAlignment(Qt::AlignCenter);
    p_Svetlo->setFixedSize(18, 18);
    p_Svetlo->setFrameShape(QFrame::Panel);
    // A label does not paint its own background by default. Without this the colour that setLight
    // puts in the palette would not be seen.
    p_Svetlo->setAutoFillBackground(true);
    top->addWidget(p_Svetlo);
    column->addLayout(top);
    m_body = new QGridLayout;
    // Adding the grid to the column layout ties it to the client area. addLabel, addColumn and
    // addCheck then find that widget through parentWidget().
    column->addLayout(m_body);
    Gauge = new QProgressBar(client);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setValue(0);
    column->addWidget(Gauge);
    l_Chyba = new QLabel(client);
    l_Chyba->setObjectName(QStringLiteral("l_Chyba"));
    SetLabelColor(l_Chyba, kSyncRed);
    column->addWidget(l_Chyba);
    auto *bottom = new QHBoxLayout;
    cb_Protokol = new QCheckBox(QStringLiteral("Protokol"), client);
    cb_Protokol->setObjectName(QStringLiteral("cb_Protokol"));
    bottom->addWidget(cb_Protokol);
    bottom->addStretch(1);
    b_Hobluj = new QPushButton(QStringLiteral("Hobluj!"), client);
    b_Hobluj->setObjectName(QStringLiteral("b_Hobluj"));
    bottom->addWidget(b_Hobluj);
    b_Zavrit = new QPushButton(QStringLiteral("Zavřít"), client);
    b_Zavrit->setObjectName(QStringLiteral("b_Zavrit"));
    bottom->addWidget(b_Zavrit);
    column->addLayout(bottom);
    setLight(kSyncRed);

    // The handlers reach the form through a weak reference: a window
    // event may come after the form was freed.
    WeakRef<TSynchronize_Table_Form> self(this);
    // textChanged comes for typing and for setText alike, so ChooseTable just sets the text and
    // the table is opened from here.
    QObject::connect(ed_Tabulka, &QLineEdit::textChanged, ed_Tabulka, [self](const QString &) {
        if (TSynchronize_Table_Form *f = self.get())
            f->TableFileChanged();
    });
    QObject::connect(b_Tabulka, &QPushButton::clicked, b_Tabulka, [self] {
        if (TSynchronize_Table_Form *f = self.get())
            f->ChooseTable();
    });
    QObject::connect(cb_Protokol, &QCheckBox::toggled, cb_Protokol, [self](bool on) {
        if (TSynchronize_Table_Form *f = self.get())
            f->m_protocol = on;
    });
    QObject::connect(b_Hobluj, &QPushButton::clicked, b_Hobluj, [self] {
        if (TSynchronize_Table_Form *f = self.get())
            f->Hobluj();
    });
    QObject::connect(b_Zavrit, &QPushButton::clicked, b_Zavrit, [self] {
        if (TSynchronize_Table_Form *f = self.get())
            f->SetModalResult(mrOk);
    });
}

// Defined here, where Table.h is included, because destroying the owned table needs its complete
// type.
TSynchronize_Table_Form::~TSynchronize_Table_Form() = default;

void TSynchronize_Table_Form::SetProtocol(bool on)
{
    // The box fires toggled only when its state changes. Setting the field as well keeps the two
    // in step when the box already has the wanted state.
    m_protocol = on;
    cb_Protokol->setChecked(on);
}

// The reverse of stfColor: the red part goes to the lowest byte, so a pure red label gives 255.
int TSynchronize_Table_Form::LabelColor(const QLabel *label)
{
    const QColor c = label->palette().color(QPalette::WindowText);
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

void TSynchronize_Table_Form::SetLabelColor(QLabel *label, int rgb)
{
    // The palette is copied and one role changed, so the label's other colours stay as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, stfColor(rgb));
    label->setPalette(palette);
}

void TSynchronize_Table_Form::setLight(int rgb)
{
    m_lightColor = rgb;
    QPalette palette = p_Svetlo->palette();
    palette.setColor(QPalette::Window, stfColor(rgb));
    p_Svetlo->setPalette(palette);
}

QLabel *TSynchronize_Table_Form::addLabel(QGridLayout *grid, int row, int column, const QString &name,
                                          const QString &caption, bool red)
{
    // The parent is the widget that owns the grid. For a grid inside a group box this is the box,
    // so the label is hidden together with it; the client area serves a grid that has no widget
    // yet.
    auto *label = new QLabel(caption, grid->parentWidget() ? grid->parentWidget() : ClientArea());
    label->setObjectName(name);
    SetLabelColor(label, red ? kSyncRed : kSyncBlack);
    grid->addWidget(label, row, column);
    return label;
}

QComboBox *TSynchronize_Table_Form::addColumn(QGridLayout *grid, int row, int column, const QString &name,
                                              const QString &caption, bool red, QLabel **label)
{
    // The label's name is made from the list's by changing the prefix: c_Parcis gives l_Parcis.
    // The name must therefore begin with a prefix of two characters.
    QLabel *l = addLabel(grid, row, column, QStringLiteral("l_") + name.mid(2), caption, red);
    if (label)
        *label = l;
    auto *list = new QComboBox(grid->parentWidget() ? grid->parentWidget() : ClientArea());
    list->setObjectName(name);
    list->setMinimumWidth(120);
    // The blank item at index 0 stands for no column. FillFieldLists puts it back at each refill
    // and counts on its place.
    list->addItem(QString());
    grid->addWidget(list, row, column + 1);
    m_columnLists.push_back(list);
    return list;
}

QCheckBox *TSynchronize_Table_Form::addCheck(QGridLayout *grid, int row, int column, const QString &name,
                                             const QString &caption, bool checked)
{
    auto *box = new QCheckBox(caption, grid->parentWidget() ? grid->parentWidget() : ClientArea());
    box->setObjectName(name);
    box->setChecked(checked);
    // The box spans both columns, as wide as a caption with its list. A caller that needs the
    // second one has to put the box in again.
    grid->addWidget(box, row, column, 1, 2);
    return box;
}

QString TSynchronize_Table_Form::Column(const QComboBox *list)
{
    return list ? list->currentText().trimmed() : QString();
}

void TSynchronize_Table_Form::TableFileChanged()
{
    // The light goes red before anything is tried, so each early return below leaves it right. It
    // turns green only after the table has opened.
    setLight(kSyncRed);
    // The table open is always the one the field names: a field naming no
    // table closes the one before, so no run reads a table it does not show.
    m_table.reset();
    const QString fileName = ed_Tabulka->text().trimmed();
    // While a path is being typed most of its states name no file, so this returns without a
    // message. The column lists are left alone, and the choices made in them survive until another
    // table opens.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    // The new table stays local until it has opened. m_table is thus either empty or a table that
    // was opened successfully.
    auto table = std::make_unique<bde::Table>();
    table->setTableName(fileName);
    table->setReadOnly(true);
    try {
        table->open();
    } catch (const std::exception &) {
        // A file that does not open as a table leaves the light red; the
        // check says so when the run is asked for.
        return;
    }
    // The table has to be stored before the lists are filled, because FillFieldLists reads the
    // fields from m_table.
    m_table = std::move(table);
    setLight(kSyncGreen);
    FillFieldLists();
}

void TSynchronize_Table_Form::FillFieldLists()
{
    m_fieldList.clear();
    if (m_table) {
        m_table->first();
        for (int i = 0; i < m_table->fieldCount(); ++i)
            m_fieldList << m_table->fieldDef(i).name;
    }
    for (QComboBox *list : m_columnLists) {
        // The choice is read before clear() wipes it, so that a column which the new table also
        // has stays selected.
        const QString chosen = list->currentText();
        list->clear();
        list->addItem(QString());
        list->addItems(m_fieldList);
        // Adding 1 makes room for the blank item: a field at position 2 is item 3. A column that
        // is not found gives -1 and so item 0, the blank. The comparison is case sensitive.
        list->setCurrentIndex(std::max(0, int(m_fieldList.indexOf(chosen)) + 1));
    }
}

void TSynchronize_Table_Form::ChooseTable()
{
    QString fileName = ed_Tabulka->text();
    if (port::host().chooseFile(QStringLiteral("Tabulka"), fileName, QStringLiteral("DB tabulky|*.DBF;*.DB"), false,
                                fileName))
        ed_Tabulka->setText(fileName);
}

bool TSynchronize_Table_Form::CheckTable()
{
    if (m_table && m_table->active())
        return true;
    // This one message covers an empty name, a missing file and a file that would not open, since
    // TableFileChanged leaves no table in each of these cases.
    Refuse(QStringLiteral("DB Tabulka není nastavena nebo nejde otevřít ... Další pokus !"), ed_Tabulka);
    return false;
}

void TSynchronize_Table_Form::Refuse(const QString &message, QWidget *focus)
{
    port::showMessage(message);
    if (focus)
        focus->setFocus();
}

// Check has to come first and must succeed only with an open table, because m_table is used right
// after it without a test. The derived checks ensure this by starting with CheckTable, and a new
// form has to do the same.
void TSynchronize_Table_Form::Hobluj()
{
    if (!Check())
        return;
    // An empty table would give a maximum of 0, which QProgressBar shows as a busy bar without
    // end. With at least 1, Finished can fill it.
    Gauge->setMaximum(std::max(1, m_table->recordCount()));
    Gauge->setValue(0);
    DoIt();
}

// The protocol switch is not tested here; it goes to the walk in its settings. A form without a
// tool drops the line.
void TSynchronize_Table_Form::ProtocolLine(const QString &text)
{
    // Posted, not delivered here: the walk holds model elements, so no
    // message may run before it ends. The modal run delivers them after.
    if (TTool *tool = Tool())
        tool->PostTextMsg(tm_AddToProtocol, text);
}

void TSynchronize_Table_Form::Finished(const QString &errorLabel)
{
    Gauge->setValue(Gauge->maximum());
    l_Chyba->setText(errorLabel);
}

// ---------------------------------------------------------------- tools

void TSynchronize_Table_Model::declareProperties(PropertyTable<TSynchronize_Table_Model> &t)
{
    t.add("TableName", &Self::TableName, &Self::SetTableName);
    t.add("ErrorsToProtocol", &Self::ErrorsToProtocol, &Self::SetErrorsToProtocol);
    t.readOnly("Form", &Self::FormProp);
}

// The form is created on the first call and kept, so the table name and the chosen columns are
// still there when the tool runs again. Without desktop widgets the result is null, and the
// callers have to expect that.
TSynchronize_Table_Form *TSynchronize_Table_Model::Form()
{
    if (!m_form.get() && vorem::shell::DesktopWidgetsAvailable())
        if (TSynchronize_Table_Form *form = CreateForm()) {
            m_form.replace(*this, form);
            // ProtocolLine reaches the tool through this link, so it has to be set before the form
            // is shown.
            form->SetTool(this);
        }
    return m_form.get();
}

void TSynchronize_Table_Model::ShowForm(TSynchronize_Table_Form &form)
{
    // Each opening starts from the tool's own setting, whatever was ticked in the form the last
    // time.
    form.SetProtocol(m_errorsToProtocol);
    form.ShowModal();
}

void TSynchronize_Table_ParcelModel::declareProperties(PropertyTable<TSynchronize_Table_ParcelModel> &t)
{
    // The model and the layer are marked as not stored, while the names of the columns are kept.
    // DoIt looks the model up again in the project data.
    t.add("ParcelModel", &Self::ParcelModel, &Self::SetParcelModel).stored(false);
    t.add("db_KatastrPropertyName", &Self::db_KatastrPropertyName, &Self::Setdb_KatastrPropertyName);
    t.add("db_ParpodPropertyName", &Self::db_ParpodPropertyName, &Self::Setdb_ParpodPropertyName);
    t.add("db_ParcisPropertyName", &Self::db_ParcisPropertyName, &Self::Setdb_ParcisPropertyName);
    t.add("db_DruhParcelyPropertyName", &Self::db_DruhParcelyPropertyName, &Self::Setdb_DruhParcelyPropertyName);
    t.add("LayerForSelect", &Self::LayerForSelect, &Self::SetLayerForSelect).stored(false);
}

TSynchronize_Table_Form *TSynchronize_Table_ParcelModel::CreateForm()
{
    return new TSynchronize_Table_ParcelModel_Form;
}

TSynchronize_Table_ParcelModel_Form *TSynchronize_Table_ParcelModel::ParcelForm()
{
    return dynamic_cast<TSynchronize_Table_ParcelModel_Form *>(Form());
}

void TSynchronize_Table_ParcelModel::DoIt()
{
    // With project data the model is looked up at each run and replaces one set from outside, even
    // by null when none is found. Without project data the model that was set stays in use.
    if (stfProjectData())
        m_model = ElementAs<Tgis_ParcelModel>(FindModelInProjectData(Tgis_ParcelModel::staticClass()));
    // The form is asked for only when there is a model, so a run without one creates no window.
    TSynchronize_Table_ParcelModel_Form *form = m_model.get() ? ParcelForm() : nullptr;
    if (!form)
        return;
    // The model goes in before the form is shown, because this fills the list of areas. It also
    // clears the area chosen in an earlier run.
    form->SetParcelModel(m_model.get());
    form->SetLayerForSelect(m_layer.get());
    ShowForm(*form);
}

void TSynchronize_Table_ForestModel::declareProperties(PropertyTable<TSynchronize_Table_ForestModel> &t)
{
    t.add("ForestModel", &Self::ForestModel, &Self::SetForestModel).stored(false);
}

TSynchronize_Table_Form *TSynchronize_Table_ForestModel::CreateForm()
{
    return new TSynchronize_TABLE_ForestModel_Form;
}

TSynchronize_TABLE_ForestModel_Form *TSynchronize_Table_ForestModel::ForestForm()
{
    return dynamic_cast<TSynchronize_TABLE_ForestModel_Form *>(Form());
}

void TSynchronize_Table_ForestModel::DoIt()
{
    // The same rule as for parcels: project data, when present, decides which model is used.
    if (stfProjectData())
        m_model = ElementAs<Tgis_ForestModel>(FindModelInProjectData(Tgis_ForestModel::staticClass()));
    TSynchronize_TABLE_ForestModel_Form *form = m_model.get() ? ForestForm() : nullptr;
    if (!form)
        return;
    form->SetForestModel(m_model.get());
    ShowForm(*form);
}

void TSynchronize_Table_Majitele::declareProperties(PropertyTable<TSynchronize_Table_Majitele> &t)
{
    t.add("Majitele", &Self::Majitele, &Self::SetMajitele).stored(false);
}

TSynchronize_Table_Form *TSynchronize_Table_Majitele::CreateForm()
{
    return new TSynchronize_TABLE_Majitele_Form;
}

TSynchronize_TABLE_Majitele_Form *TSynchronize_Table_Majitele::OwnersForm()
{
    return dynamic_cast<TSynchronize_TABLE_Majitele_Form *>(Form());
}

void TSynchronize_Table_Majitele::DoIt()
{
    // Here the rule differs from the other two tools: owners that are already set are kept, and
    // the project data is searched only when there are none.
    if (!m_owners.get())
        m_owners = ElementAs<Tgis_Majitele>(FindModelInProjectData(Tgis_Majitele::staticClass()));
    TSynchronize_TABLE_Majitele_Form *form = m_owners.get() ? OwnersForm() : nullptr;
    if (!form)
        return;
    // The form is reused between runs, so the owners are handed over each time and it does not go
    // on with those of an earlier run.
    form->SetMajitele(m_owners.get());
    ShowForm(*form);
}

} // namespace pluvo
