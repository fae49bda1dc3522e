/*
 * Asks the user the questions that come up in work with the central database: which unit, which
 * codes, which compartment ID, and how to end a transaction. Each dialog is built on the stack and
 * run with exec(), and its answer goes back through reference parameters or the return value.
 * Between calls only the parent and the copy target's connection, m_nova, are kept. The tool at
 * the end is one way in: it logs in, opens the unit form on its own connection and hands it to the
 * list, showing any database error raised on the way.
 */
#include "app/shell/CentralDialogsWindow.h"

#include "app/shell/CentralWindows.h"

#include "forest/stores/central/CentralTables.h"
#include "forest/stores/central/CentralUnits.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/port/ui/Host.h"

#include <QDialog>
#include <QDialogButtonBox>

#include <algorithm>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vorem::shell {

namespace {

// A dialog with its caption and a button row of OK and "Storno".
QDialogButtonBox *okAndStorno(QDialog &d)
{
    // The row belongs to the dialog and is freed with it. The roles decide which signal a button
    // raises: AcceptRole leads to accept(), RejectRole to reject().
    auto *buttons = new QDialogButtonBox(&d);
    auto *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ButOK"));
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("ButStorno"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    return buttons;
}

// The unit list as a dialog: it closes only when every selection form
// opened from it has ended its transaction.
class UnitListDialog final : public QDialog {
public:
    using QDialog::QDialog;
    // Must be set before the dialog can close, as done() uses it unchecked.
    CentralUnitsWindow *units = nullptr;
    void done(int result) override
    {
        // accept() and reject() both end in done(), and closing the window goes through reject(),
        // so OK, "Storno" and the window's close button all pass this test. When it fails the base
        // is not called and exec() keeps running.
        if (units->closeSelectionWindows()) // else "Zpět" in one of them
            QDialog::done(result);
    }
};

} // namespace

CentralDialogsWindow::CentralDialogsWindow(QWidget *parent) : m_parent(parent) {}

CentralDialogsWindow::~CentralDialogsWindow() = default;

// Returns true with the form's current row in row only after OK on a form that has a current
// record; otherwise row keeps its value. The form must outlive the call, since the list works on
// it directly.
bool CentralDialogsWindow::seznamLHC(pluvo::central::TFU_DTB_LES &form, int &row)
{
    using namespace pluvo::central;
    UnitListDialog d(m_parent);
    d.setWindowTitle(QStringLiteral("Seznam LHC"));
    // Each selection form on a connection of its own, with the login of the list.
    const auto newConnection = [&form]() -> std::unique_ptr<sql::Connection> {
        // Only a PostgreSQL connection can open another like itself; for any other kind the caller
        // gets null.
        if (auto *pg = dynamic_cast<sql::PgConnection *>(&form.connection()))
            return pg->another();
        return nullptr;
    };
    // The second connection is made on the first request and kept in the member, so later requests
    // and later dialogs use it again. The pointer handed out is not owned by the caller and is
    // good as long as this object lives.
    const auto copyTarget = [this]() -> sql::Connection * {
        if (!m_nova)
            m_nova = std::make_unique<CentralConnection>(pluvo::UserConfigFolder() + QStringLiteral("vorem.INI"));
        // The login is asked for on every request, also when m_nova already exists. After a
        // failure the object stays for the next try.
        if (!prihlasCentralniDatabazi(*m_nova, QStringLiteral("LHP_NOVA")))
            return nullptr;
        return &m_nova->db();
    };
    auto *units = new CentralUnitsWindow(form, newConnection, copyTarget, &d);
    // Makes the list a plain child widget, so that it sits in the dialog's layout instead of
    // opening as a window of its own.
    units->setWindowFlags(Qt::Widget);
    d.units = units;
    auto *layout = new QVBoxLayout(&d);
    layout->addWidget(units);
    layout->addWidget(okAndStorno(d));
    // Room for the margins and the button row: a list of 800 × 600 gives a dialog of 820 × 660.
    d.resize(units->size() + QSize(20, 60));
    // A negative row leaves the form where it stands. The row is set before refresh(), so the list
    // is refreshed with the form already in place.
    if (row >= 0)
        form.setRadek(row);
    units->refresh();
    if (d.exec() != QDialog::Accepted || !form.aktualni())
        return false;
    row = form.radek();
    return true;
}

// Table rows are filled in the order of units and never sorted, so the row returned is also the
// index into that list.
bool CentralDialogsWindow::vyberLHC(const QList<pluvo::central::LhcRow> &units, int &row)
{
    QDialog d(m_parent);
    d.setObjectName(QStringLiteral("FU_DTB_LES"));
    d.setWindowTitle(QStringLiteral("Seznam LHC"));
    auto *grid = new QTableWidget(int(units.size()), 3, &d);
    grid->setObjectName(QStringLiteral("GU_LHC"));
    grid->setHorizontalHeaderLabels({QStringLiteral("LHC_KOD"), QStringLiteral("LHC_KOD_ID"), QStringLiteral("LHC_NAZ")});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < units.size(); ++i) {
        grid->setItem(i, 0, new QTableWidgetItem(QString::number(units[i].kod)));
        grid->setItem(i, 1, new QTableWidgetItem(QString::number(units[i].kodId)));
        grid->setItem(i, 2, new QTableWidgetItem(units[i].naz));
    }
    // A row outside the list, such as -1 or 5 of 5 units, preselects nothing.
    if (row >= 0 && row < units.size())
        grid->selectRow(row);
    QObject::connect(grid, &QTableWidget::cellDoubleClicked, &d, &QDialog::accept);
    auto *layout = new QVBoxLayout(&d);
    layout->addWidget(grid);
    layout->addWidget(okAndStorno(d));
    d.resize(520, 420);
    // An empty list has no current row, so even OK returns false there and row is left alone.
    if (d.exec() != QDialog::Accepted || grid->currentRow() < 0)
        return false;
    row = grid->currentRow();
    return true;
}

bool CentralDialogsWindow::zadejLHC(QString &lhcKod, QString &lhcKodId)
{
    QDialog d(m_parent);
    d.setObjectName(QStringLiteral("FVybLHCID"));
    d.setWindowTitle(QStringLiteral("Zadej LHC"));
    auto *kod = new QLineEdit(lhcKod, &d);
    kod->setObjectName(QStringLiteral("ELHC_KOD"));
    auto *id = new QLineEdit(lhcKodId, &d);
    id->setObjectName(QStringLiteral("ELHC_KOD_ID"));
    auto *form = new QFormLayout(&d);
    form->addRow(QStringLiteral("LHC_KOD :"), kod);
    form->addRow(QStringLiteral("LHC_KOD_ID :"), id);
    form->addRow(okAndStorno(d));
    // Both texts change together or not at all; they are handed back as typed, with no check that
    // they are numbers.
    if (d.exec() != QDialog::Accepted)
        return false;
    lhcKod = kod->text();
    lhcKodId = id->text();
    return true;
}

void CentralDialogsWindow::vyberOddId(qint64 odd, const QList<qint64> &found, QString &oddIdNove)
{
    QDialog d(m_parent);
    d.setObjectName(QStringLiteral("FVyODDID"));
    d.setWindowTitle(QStringLiteral("Výběr ODD_ID"));
    auto *layout = new QVBoxLayout(&d);
    auto *label = new QLabel(QStringLiteral("Byla nalezena oddělení : %1").arg(odd), &d);
    label->setObjectName(QStringLiteral("LODD"));
    layout->addWidget(label);
    layout->addWidget(new QLabel(QStringLiteral("s níže uvedenými  ID:"), &d));
    auto *list = new QListWidget(&d);
    list->setObjectName(QStringLiteral("DBGrid1"));
    for (qint64 id : found)
        list->addItem(QString::number(id));
    layout->addWidget(list);
    layout->addWidget(new QLabel(QStringLiteral("Nové nahrávat s ODD_ID:"), &d));
    auto *edit = new QLineEdit(oddIdNove, &d);
    edit->setObjectName(QStringLiteral("EODD_IDNove"));
    // An ID can be picked or typed: a new current item overwrites the edit, while typing leaves
    // the list as it is.
    QObject::connect(list, &QListWidget::currentTextChanged, edit, &QLineEdit::setText);
    layout->addWidget(edit);
    auto *ok = new QPushButton(QStringLiteral("OK"), &d);
    ok->setObjectName(QStringLiteral("Button1"));
    QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    layout->addWidget(ok);
    // The result of exec() is not looked at: however the dialog is closed, the text in the edit
    // becomes the new ID.
    d.exec();
    oddIdNove = edit->text();
}

pluvo::central::KonecTransakce CentralDialogsWindow::ukonceniTransakce()
{
    using pluvo::central::KonecTransakce;
    QDialog d(m_parent);
    d.setObjectName(QStringLiteral("FUkonTrans"));
    d.setWindowTitle(QStringLiteral("Ukončení transakce"));
    auto *layout = new QVBoxLayout(&d);
    KonecTransakce answer = KonecTransakce::Zpet;
    const auto button = [&](const char *name, const QString &caption, KonecTransakce value) {
        auto *b = new QPushButton(caption, &d);
        b->setObjectName(QLatin1String(name));
        // The value is captured by copy because the click comes after button() has returned;
        // answer and d are locals of the outer method and still alive during exec().
        QObject::connect(b, &QPushButton::clicked, &d, [&answer, &d, value] {
            answer = value;
            d.accept();
        });
        layout->addWidget(b);
    };
    button("ButOK", QStringLiteral("ANO - provést definitivně změny"), KonecTransakce::Ano);
    button("ButStorno", QStringLiteral("NE - žádná ze změn nebude provedena"), KonecTransakce::Ne);
    button("ButZpet", QStringLiteral("Zpět"), KonecTransakce::Zpet);
    // Closing the window is "Zpět": nothing is decided.
    d.exec();
    return answer;
}

} // namespace vorem::shell

namespace vorem::shell {

void InitCentralWindowsModule()
{
    pluvo::RegisterElementClasses<pluvo::TSeznamLHC>();
}

} // namespace vorem::shell

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TSeznamLHC, TTool, "CentralDialogsWindow")

void TSeznamLHC::DoIt()
{
    // Declared before the form that uses it, so it is destroyed after it. The login lasts for one
    // run of the tool.
    central::CentralConnection connection(UserConfigFolder() + QStringLiteral("vorem.INI"));
    if (!central::prihlasCentralniDatabazi(connection)) {
        port::showMessage(QStringLiteral("Databáze LHC nebude otevřena."));
        return;
    }
    try {
        central::TFU_DTB_LES form(connection.db());
        form.OtevriLHC();
        // A form without a current row starts at the first: -1 becomes 0, while 4 stays 4. The row
        // chosen is not used afterwards.
        int row = std::max(form.radek(), 0);
        central::centralDialogs().seznamLHC(form, row);
    } catch (const std::exception &e) {
        // The cast gives null for other exceptions, whose what() is then read as UTF-8.
        const auto *c = dynamic_cast<const central::CentralDbError *>(&e);
        port::showError(c ? c->message() : QString::fromUtf8(e.what()));
    }
}

} // namespace pluvo
