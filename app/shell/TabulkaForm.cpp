/*
 * Shows a table's rows as text in an editable grid and writes the typed changes back when the
 * dialog is asked to close. The constructor reads the table once and keeps, for each grid row, its
 * bookmark and the texts as read; m_radky and the grid rows share one index. On closing, done()
 * runs zapisRadky(), which hands the rows in order to zapisRadek(), and that compares, converts,
 * checks and posts one row. The table is held by reference, so it must outlive the window.
 */
#include "app/shell/TabulkaForm.h"

#include "forest/stores/paradox/TabulkaForm.h"
#include "platform/port/ui/Host.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vorem::shell {

namespace {

// The typed text as a value of the field's type; false for a text that is
// no value of it. An empty text is a blank value.
bool tabulkaFormValue(const bde::FieldDef &field, const QString &text, QVariant &value)
{
    // Numbers are read from the trimmed text, but a text field keeps the text as typed, outer
    // blanks included. Blanks alone give a null value whatever the type.
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        value = QVariant();
        return true;
    }
    bool ok = true;
    switch (field.type) {
    case bde::FieldType::SmallInt:
    case bde::FieldType::Integer:
    case bde::FieldType::AutoInc:
        value = t.toInt(&ok);
        return ok;
    case bde::FieldType::Float:
    case bde::FieldType::Money:
    case bde::FieldType::Bcd:
        value = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok;
    default:
        value = text;
        return true;
    }
}

} // namespace

TTabulkaForm::TTabulkaForm(const QString &label, bde::Table &table, const QStringList &requiredFields,
                           QWidget *parent)
    : QDialog(parent), m_table(table), m_required(requiredFields)
{
    setWindowTitle(QStringLiteral("Tabulka"));
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(label, this);
    layout->addWidget(Label1);
    DBGrid1 = new QTableWidget(0, m_table.fieldCount(), this);
    QStringList titles;
    for (int c = 0; c < m_table.fieldCount(); ++c)
        titles << m_table.fieldDef(c).name;
    DBGrid1->setHorizontalHeaderLabels(titles);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(DBGrid1, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    // Filled before cellChanged is connected; otherwise each loaded row, being the last at that
    // moment, would open an empty row after it.
    for (m_table.first(); !m_table.eof(); m_table.next()) {
        Radek radek{m_table.bookmark(), {}};
        const int row = DBGrid1->rowCount();
        DBGrid1->insertRow(row);
        for (int c = 0; c < m_table.fieldCount(); ++c) {
            radek.hodnoty << m_table.field(c).value().toString();
            DBGrid1->setItem(row, c, new QTableWidgetItem(radek.hodnoty.last()));
        }
        m_radky.push_back(radek);
    }
    pridejPrazdnyRadek();
    // A value typed into the last row opens the next one, as a data grid
    // appends.
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int row, int) {
        if (row == DBGrid1->rowCount() - 1 && !textyRadku(row).join(QString()).trimmed().isEmpty())
            pridejPrazdnyRadek();
    });
    resize(420, 320);
}

QStringList TTabulkaForm::textyRadku(int row) const
{
    QStringList texts;
    for (int c = 0; c < DBGrid1->columnCount(); ++c) {
        const QTableWidgetItem *item = DBGrid1->item(row, c);
        texts << (item ? item->text() : QString());
    }
    return texts;
}

void TTabulkaForm::pridejPrazdnyRadek()
{
    const QSignalBlocker quiet(DBGrid1);
    const int row = DBGrid1->rowCount();
    DBGrid1->insertRow(row);
    for (int c = 0; c < DBGrid1->columnCount(); ++c)
        DBGrid1->setItem(row, c, new QTableWidgetItem);
    // Keeps m_radky as long as the grid. The empty bookmark marks the row as not yet in the table.
    m_radky.push_back({});
}

bool TTabulkaForm::zapisRadek(int row)
{
    Radek &radek = m_radky[std::size_t(row)];
    const QStringList texts = textyRadku(row);
    const bool novy = radek.zaznam.isNull();
    // A new row counts once it holds more than blanks, an old one once its texts differ from those
    // last read or written. An old row with all cells cleared is therefore posted with null
    // values, not deleted.
    if (novy ? texts.join(QString()).trimmed().isEmpty() : texts == radek.hodnoty)
        return true;
    // All cells are converted and checked before the table is touched, so a bad one leaves no
    // record half edited.
    std::vector<QVariant> values;
    for (int c = 0; c < m_table.fieldCount(); ++c) {
        QVariant value;
        if (!tabulkaFormValue(m_table.fieldDef(c), texts[c], value)) {
            port::host().showMessage(QStringLiteral("Řádek %1: hodnota „%2“ v poli %3 není číslo.")
                                         .arg(row + 1)
                                         .arg(texts[c].trimmed(), m_table.fieldDef(c).name),
                                     windowTitle(), port::MsgIcon::Warning);
            return false;
        }
        // The engine keeps no validity checks: a required value is the
        // window's to ask for.
        if (value.isNull() && m_required.contains(m_table.fieldDef(c).name, Qt::CaseInsensitive)) {
            port::host().showMessage(QStringLiteral("Řádek %1: pole %2 musí být vyplněno.")
                                         .arg(row + 1)
                                         .arg(m_table.fieldDef(c).name),
                                     windowTitle(), port::MsgIcon::Warning);
            return false;
        }
        values.push_back(value);
    }
    try {
        if (novy) {
            m_table.append();
        } else {
            m_table.gotoBookmark(radek.zaznam);
            m_table.edit();
        }
        for (int c = 0; c < m_table.fieldCount(); ++c)
            m_table.field(c).setValue(values[std::size_t(c)]);
        m_table.post();
        // From here the row counts as an old, unchanged one; a second pass after a later row was
        // refused neither appends nor posts it again.
        radek.zaznam = m_table.bookmark();
        radek.hodnoty = texts;
        return true;
    } catch (const bde::BdeError &e) {
        // Drops the append or edit begun above, so the table is not left in the middle of it when
        // the user corrects the row.
        m_table.cancel();
        port::host().showMessage(QStringLiteral("Řádek %1 nelze zapsat: %2").arg(row + 1).arg(QString::fromUtf8(e.what())),
                                 windowTitle(), port::MsgIcon::Warning);
        return false;
    }
}

bool TTabulkaForm::zapisRadky()
{
    for (int row = 0; row < DBGrid1->rowCount(); ++row)
        if (!zapisRadek(row)) {
            DBGrid1->selectRow(row);
            return false;
        }
    return true;
}

// QDialog sends OK, Escape and the title bar's close button through here, so each of them writes
// the rows. When a row is refused the base is not called and the dialog stays open.
void TTabulkaForm::done(int result)
{
    if (zapisRadky())
        QDialog::done(result);
}

void InstallTabulkaForm()
{
    // exec() returns only after the window has closed, so the table reference is used no longer
    // than the call that passed it.
    pluvo::SetTabulkaForm([](const QString &label, bde::Table &table, const QStringList &requiredFields) {
        TTabulkaForm window(label, table, requiredFields, QApplication::activeWindow());
        window.exec();
    });
}

} // namespace vorem::shell
