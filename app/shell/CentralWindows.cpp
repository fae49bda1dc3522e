/*
 * Shows the unit list and the selection forms as Qt widgets over logic objects that hold the rows,
 * the current row and the texts. A click normally goes through run(), which calls the logic inside
 * a shared exception handler and then copies the logic's state back into the widgets. The list
 * borrows its logic, a selection form owns its logic and the connection beneath it, and a check
 * window borrows its logic from the form that opened it; this decides the order of destruction.
 * Storing or reading a map bypasses that refresh and writes its own result into the info line.
 */
#include "app/shell/CentralWindows.h"

#include "forest/stores/central/CentralMapRows.h"
#include "gis/models/forest/central/CentralMapStore.h"
#include "gis/models/forest/e_ForestModel.h"
#include "platform/core/world/ModelChanged.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/tools/t_Technology.h"
#include "platform/core/world/e_World.h"
#include "platform/port/sql/SqlError.h"
#include "platform/port/ui/Host.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vorem::shell {

using namespace pluvo;
using namespace pluvo::central;

namespace {

// Runs a click's work; a failure of the database is a message, the
// window stays as it was.
void runCentralClick(const std::function<void()> &work)
{
    // Exceptions end here because they must not leave a Qt slot for the event loop. std::exception
    // is the fallback, its text taken as UTF-8. The caller goes on after a failure, which is what
    // lets run() refresh and mapClick() switch the busy state off again.
    try {
        work();
    } catch (const CentralDbError &e) {
        port::showError(e.message());
    } catch (const sql::SqlError &e) {
        port::showError(e.message());
    } catch (const std::exception &e) {
        port::showError(QString::fromUtf8(e.what()));
    }
}

// The maps this program read or stored, one record for the program: a
// store over a version it did not read asks first.
CentralMaps &unitMaps()
{
    // Created on first use and kept until the program ends, so what it remembers of read versions
    // survives closing and reopening the list window.
    static CentralMaps maps;
    return maps;
}

// Null without a world; mapClick() turns a null into its message that no project with a map is
// open.
TEntity *openProjectData()
{
    TWorld *world = World();
    return world && world->ObjectModel()
               ? ElementAs<TEntity>(world->ObjectModel()->FindElementName(QStringLiteral("DATA")))
               : nullptr;
}

// The forest map model of the map data: the one named "LHC", else the
// first; a read makes "LHC" when there is none.
Tgis_ForestModel *forestModelOf(TEntity &data, bool make)
{
    // Remembers the fallback while the search for the name goes on: children named "A" and "LHC"
    // give "LHC", children named "A" and "B" give "A".
    Tgis_ForestModel *first = nullptr;
    for (TElement *e : data.Children())
        if (auto *m = ElementAs<Tgis_ForestModel>(e)) {
            if (m->GetName() == QLatin1String("LHC"))
                return m;
            if (!first)
                first = m;
        }
    // With make false a project without a forest model gives null and stays unchanged; only a read
    // gets past this line and adds one.
    if (first || !make)
        return first;
    auto *model = new Tgis_ForestModel;
    model->SetName(QStringLiteral("LHC"));
    data.AddElement(model);
    return model;
}

// Single selection of whole rows makes the current row the one thing a person can change in the
// grid. The cells are not editable because their text is only a copy of the logic's rows.
QTableWidget *centralGrid(QWidget *parent, const char *name)
{
    auto *grid = new QTableWidget(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    return grid;
}

// The parent is also the context of the connection, so the click, which captures the window, is
// disconnected when the window goes. The object name matters as well: the check window finds the
// buttons it hides by it.
QPushButton *centralButton(QWidget *parent, QLayout *layout, const char *name, const QString &caption,
                           const std::function<void()> &click)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    QObject::connect(b, &QPushButton::clicked, parent, click);
    layout->addWidget(b);
    return b;
}

// The log ("RichEdit1") and the info line at the bottom of a window.
void addLogAndInfoLine(QWidget *parent, QVBoxLayout *layout, const char *infoName, QPlainTextEdit *&log,
                       QLineEdit *&info)
{
    // Both pointers are references to members of the calling window and are set here, so this has
    // to run before the first refresh() of that window.
    log = new QPlainTextEdit(parent);
    log->setObjectName(QStringLiteral("RichEdit1"));
    log->setReadOnly(true);
    log->setMaximumHeight(120);
    layout->addWidget(log);
    info = new QLineEdit(parent);
    info->setObjectName(QLatin1String(infoName));
    info->setReadOnly(true);
    layout->addWidget(info);
}

} // namespace

// ---- the unit list

CentralUnitsWindow::CentralUnitsWindow(TFU_DTB_LES &form, CentralConnectionFactory newConnection,
                                       std::function<sql::Connection *()> copyTarget, QWidget *parent)
    : QWidget(parent, Qt::Window), m_form(form), m_connect(std::move(newConnection)), m_copyTarget(std::move(copyTarget))
{
    // The logic object is held by reference and has to outlive the window. Both functions may be
    // empty; the clicks that use them test for that.
    setObjectName(QStringLiteral("FU_DTB_LES"));
    setWindowTitle(QStringLiteral("Seznam LHC"));
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    centralButton(this, buttons, "ButLHCVybery", QStringLiteral("LHC výběry"), [this] { ButLHCVyberyClick(); });
    centralButton(this, buttons, "Button4", QStringLiteral("VybČárka"), [this] {
        run([this] { m_log->setPlainText(m_form.Button4Click().join(QLatin1Char('\n'))); });
    });
    centralButton(this, buttons, "Button5", QStringLiteral("Zrus LHC"), [this] { run([this] { m_form.Button5Click(); }); });
    centralButton(this, buttons, "Button6", QStringLiteral("Zobraz jen LHC"), [this] { Button6Click(); });
    centralButton(this, buttons, "ButCopyLHC", QStringLiteral("Kopíruj LHC"), [this] {
        run([this] {
            // Without a copyTarget the unit is copied over the list's own connection. With one
            // that answers null the click ends here and the old log text stays, as it does when
            // the copy throws.
            sql::Connection *target = m_copyTarget ? m_copyTarget() : nullptr;
            if (m_copyTarget && !target)
                return; // no login to the target database
            QStringList log;
            m_form.ButCopyLHCClick(target ? *target : m_form.connection(), &log);
            m_log->setPlainText(log.join(QLatin1Char('\n')));
        });
    });
    centralButton(this, buttons, "ButUlozMapu", QStringLiteral("Ulož mapu LHC"), [this] { ulozMapuClick(); });
    centralButton(this, buttons, "ButNactiMapu", QStringLiteral("Načti mapu LHC"),
                  [this] { nactiMapuClick(); });
    centralButton(this, buttons, "Button3", QStringLiteral("Přečísluj  LHC "), [this] { run([this] { m_form.Button3Click(); }); });
    buttons->addStretch();
    layout->addLayout(buttons);
    m_grid = centralGrid(this, "GU_LHC");
    m_grid->setColumnCount(3);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("LHC_KOD"), QStringLiteral("LHC_KOD_ID"), QStringLiteral("LHC_NAZ")});
    // The signal also fires when refresh() resizes the grid or selects a row. Without the
    // m_filling test such a change would overwrite the current row in the logic that is just being
    // displayed.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!m_filling)
            m_form.setRadek(row);
    });
    layout->addWidget(m_grid, 1);
    addLogAndInfoLine(this, layout, "Edit1", m_log, m_info);
    resize(760, 520);
    // Has to be last: it ends in refresh(), which writes to the grid and the info line created
    // above.
    Button6Click();
}

void CentralUnitsWindow::run(const std::function<void()> &work)
{
    // The refresh follows a failure too, since the work may have changed the logic's state before
    // it threw.
    runCentralClick(work);
    refresh();
}

void CentralUnitsWindow::ulozMapuClick()
{
    mapClick(true);
}

void CentralUnitsWindow::nactiMapuClick()
{
    mapClick(false);
}

void CentralUnitsWindow::mapClick(bool store)
{
    const LhcRow *unit = m_form.aktualni();
    if (!unit)
        return;
    // Taken as values, so that the texts and calls below do not depend on the pointer into the
    // list's rows.
    const qint64 kod = unit->kod, kodId = unit->kodId;
    // The info line follows the steps (the host's progress text too).
    m_info->setText(QStringLiteral("%1 mapu LHC %2-%3")
                        .arg(store ? QStringLiteral("Ukládám") : QStringLiteral("Načítám"))
                        .arg(kod)
                        .arg(kodId));
    // runCentralClick() is used instead of run(), whose refresh() would replace the info line with
    // the logic's own text. As it catches the failures, the busy state is switched off below after
    // them too.
    port::host().setBusy(true);
    bool done = false;
    runCentralClick([&] {
        // Maps need a PostgreSQL connection. For another kind checkMapTables() gives the reason,
        // done stays false, and the closing text says that the map was not stored or read.
        auto *pg = dynamic_cast<sql::PgConnection *>(&m_form.connection());
        if (!pg) {
            checkMapTables(m_form.connection()); // says why this database keeps no maps
            return;
        }
        TEntity *data = m_openMap ? m_openMap() : openProjectData();
        if (!data)
            throw CentralDbError(QStringLiteral("Není otevřen projekt s mapou: mapu LHC %1 nelze %2.")
                                     .arg(kod)
                                     .arg(store ? QStringLiteral("uložit") : QStringLiteral("načíst")));
        // A read may create the model it fills; a store only looks for one, so the pointer can be
        // null in that case.
        Tgis_ForestModel *model = forestModelOf(*data, !store);
        // A transaction of its own, apart from the list's.
        const std::unique_ptr<sql::PgConnection> own = pg->another();
        // The result can be false without an exception. Then the project is not reported as
        // changed and the closing text is the negative one.
        done = store ? unitMaps().uloz(*own, kod, kodId, {model, ForestMapLineLayers(*data)})
                     : unitMaps().nacti(*own, kod, kodId, *model, *data);
        // The project is changed, and its map windows draw the unit read.
        if (done && !store)
            PostModelChanged(data);
    });
    port::host().setBusy(false);
    // The counts are used only in the success text: 12 areas and 3 lines end it with "(ploch: 12,
    // linií: 3)".
    const MapRows rows = unitMaps().posledni();
    m_info->setText(!done ? QStringLiteral("Mapa LHC %1-%2 nebyla %3.")
                                .arg(kod)
                                .arg(kodId)
                                .arg(store ? QStringLiteral("uložena") : QStringLiteral("načtena"))
                          : QStringLiteral("Mapa LHC %1-%2 %3 (ploch: %4, linií: %5).")
                                .arg(kod)
                                .arg(kodId)
                                .arg(store ? QStringLiteral("uložena") : QStringLiteral("načtena"))
                                .arg(rows.areas)
                                .arg(rows.lines));
}

void CentralUnitsWindow::Button6Click()
{
    run([this] { m_form.OtevriLHC(); });
}

void CentralUnitsWindow::refresh()
{
    // Stays set until the row is selected, so that filling the grid shows the logic's current row
    // and does not move it.
    m_filling = true;
    const QList<LhcRow> &units = m_form.QuLHC();
    m_grid->setRowCount(int(units.size()));
    for (int i = 0; i < units.size(); ++i) {
        m_grid->setItem(i, 0, new QTableWidgetItem(QString::number(units[i].kod)));
        m_grid->setItem(i, 1, new QTableWidgetItem(QString::number(units[i].kodId)));
        m_grid->setItem(i, 2, new QTableWidgetItem(units[i].naz));
    }
    m_grid->resizeColumnToContents(0);
    m_grid->resizeColumnToContents(1);
    if (m_form.radek() >= 0)
        m_grid->selectRow(m_form.radek());
    m_filling = false;
    m_info->setText(m_form.info());
}

CentralSelectionWindow *CentralUnitsWindow::ButLHCVyberyClick()
{
    // Stays null on each early return in the work below, so the caller can tell that no form came
    // up.
    CentralSelectionWindow *opened = nullptr;
    run([this, &opened] {
        const LhcRow *unit = m_form.aktualni();
        if (!unit || !m_connect)
            return;
        // The unit's form open here already comes up (a server refuses a
        // second one anyway; an SQLite file has no lock to tell).
        for (CentralSelectionWindow *open : selectionWindows())
            if (open->form().LLHC_KOD == unit->kod &&
                open->form().LLHC_KOD_ID == unit->kodId) {
                open->showNormal();
                open->raise();
                open->activateWindow();
                opened = open;
                return;
            }
        // Declared before the form on purpose: on an early return locals go in reverse order, so
        // the form is destroyed while its connection still exists. On success the window takes
        // over both.
        std::unique_ptr<sql::Connection> connection = m_connect();
        if (!connection)
            return;
        auto form = std::make_unique<TFDtbVyb>(*connection, unit->kod, unit->kodId, unit->naz);
        if (!form->lzePripojit())
            return;
        // Runs before the window is made, because the window's constructor already displays what
        // the logic holds.
        form->FormShow();
        auto *w = new CentralSelectionWindow(std::move(form), std::move(connection), this);
        // A closed form deletes itself. m_forms holds QPointers, which then turn null, and
        // selectionWindows() leaves those out, so nothing has to be removed from the list.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        m_forms << w;
        opened = w;
    });
    return opened;
}

QList<CentralSelectionWindow *> CentralUnitsWindow::selectionWindows() const
{
    QList<CentralSelectionWindow *> out;
    for (const QPointer<CentralSelectionWindow> &w : m_forms)
        if (w)
            out << w.data();
    return out;
}

bool CentralUnitsWindow::closeSelectionWindows()
{
    // Stops at the first refusal: if the second of three forms stays open, the first is closed
    // already and the third has not been asked.
    for (CentralSelectionWindow *w : selectionWindows())
        if (!w->close())
            return false;
    return true;
}

void CentralUnitsWindow::closeEvent(QCloseEvent *event)
{
    // The forms are child windows of the list and would be destroyed with it, so the list closes
    // only after each has settled its transaction.
    if (closeSelectionWindows())
        event->accept();
    else
        event->ignore();
}

// ---- the selection form and its check window

CentralSelectionWindow::CentralSelectionWindow(std::unique_ptr<TFDtbVyb> form,
                                               std::unique_ptr<sql::Connection> connection, QWidget *parent)
    : QWidget(parent, Qt::Window), m_connection(std::move(connection)), m_ownForm(std::move(form)),
      m_form(m_ownForm.get())
{
    // build() reads m_form for the caption and the first refresh, so the pointer is set in the
    // initialiser list.
    build();
    m_form->kontrolaKonci = [this](TFDtbVyb &) {
        // The logic frees the check form next: its window goes first.
        if (m_check) {
            // The member is cleared before the delete, so that nothing reaches the check window
            // through it while that window is being destroyed.
            CentralSelectionWindow *check = m_check;
            m_check = nullptr;
            delete check;
        }
    };
}

CentralSelectionWindow::CentralSelectionWindow(TFDtbVyb &check, CentralSelectionWindow &opener)
    : QWidget(&opener, Qt::Window), m_form(&check), m_opener(&opener)
{
    // The check window gets the full set of widgets and then hides four buttons. Their names have
    // to match those in build(), as the result of findChild is used without a null test.
    build();
    for (const char *hidden : {"ButTrans", "ButMove", "ButCopy", "ButDestinLHC"})
        findChild<QPushButton *>(QLatin1String(hidden))->hide();
}

CentralSelectionWindow::~CentralSelectionWindow()
{
    // A check window owns neither form nor connection. It only unhooks itself from its opener and
    // leaves m_form alone, which belongs to the opener's logic.
    if (m_opener) {
        m_opener->m_check = nullptr;
        return;
    }
    // As a Qt child the check window would otherwise be deleted by the QWidget destructor, after
    // the members of this class are gone, and its own destructor still writes to
    // m_opener->m_check.
    if (m_check) {
        CentralSelectionWindow *check = m_check;
        m_check = nullptr;
        delete check;
    }
    // Detached first, so that freeing the logic cannot call back into a window that is being
    // destroyed.
    m_form->kontrolaKonci = nullptr;
    m_ownForm.reset(); // before its connection
}

void CentralSelectionWindow::build()
{
    setObjectName(QStringLiteral("FDtbVyb"));
    setWindowTitle(m_form->Caption);
    auto *layout = new QVBoxLayout(this);
    auto *labels = new QGridLayout;
    m_source = new QLabel(this);
    m_source->setObjectName(QStringLiteral("LLHC_KOD"));
    m_target = new QLabel(this);
    m_target->setObjectName(QStringLiteral("LLHC_KODcopy"));
    m_odd = new QLabel(this);
    m_odd->setObjectName(QStringLiteral("LODD_ID"));
    m_mazano = new QLabel(QStringLiteral("Mazáno"), this);
    m_mazano->setObjectName(QStringLiteral("LMazano"));
    m_mazano->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    labels->addWidget(new QLabel(QStringLiteral("LHC_KOD :"), this), 0, 0);
    labels->addWidget(m_source, 0, 1);
    labels->addWidget(new QLabel(QStringLiteral("LHC do kterého se bude kopírovat :"), this), 1, 0);
    labels->addWidget(m_target, 1, 1);
    labels->addWidget(new QLabel(QStringLiteral("Přiřazení ODD_ID :"), this), 2, 0);
    labels->addWidget(m_odd, 2, 1);
    labels->addWidget(m_mazano, 0, 2);
    labels->setColumnStretch(1, 1);
    layout->addLayout(labels);

    auto *selections = new QHBoxLayout;
    centralButton(this, selections, "ButODD", QStringLiteral("Výběr ODD"), [this] { run([this] { m_form->ButODDClick(); }); });
    centralButton(this, selections, "ButPOR", QStringLiteral("Výběr POR"), [this] { run([this] { m_form->ButPORClick(); }); });
    centralButton(this, selections, "ButPSK", QStringLiteral("Výběr PSK"), [this] { run([this] { m_form->ButPSKClick(); }); });
    centralButton(this, selections, "Button1", QStringLiteral("Výběr BZL"), [this] { run([this] { m_form->Button1Click(); }); });
    centralButton(this, selections, "Button2", QStringLiteral("Výběr JP"), [this] { run([this] { m_form->Button2Click(); }); });
    selections->addStretch();
    layout->addLayout(selections);

    m_grid = centralGrid(this, "DBVyber");
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!m_filling)
            m_form->setRadek(row);
    });
    layout->addWidget(m_grid, 1);

    auto *actions = new QHBoxLayout;
    centralButton(this, actions, "ButCopy", QStringLiteral("Kopíruj do jiného LHC"), [this] { run([this] { m_form->ButCopyClick(); }); });
    centralButton(this, actions, "ButMove", QStringLiteral("Přesuň do jiného LHC"), [this] { run([this] { m_form->ButMoveClick(); }); });
    centralButton(this, actions, "ButDelete", QStringLiteral("Smaž"), [this] { run([this] { m_form->ButDeleteClick(); }); });
    centralButton(this, actions, "ButDeleteBezBZL", QStringLiteral("Smaž por.půdu"),
                  [this] { run([this] { m_form->ButDeleteBezBZLClick(); }); });
    centralButton(this, actions, "ButDestinLHC", QStringLiteral("LHC do něhož se kopíruje"), [this] { openCheck(); });
    centralButton(this, actions, "ButTrans", QStringLiteral("Ukonči transakci"),
                  [this] { run([this] { m_form->ZaridUkonceniTransAkce(); }); });
    actions->addStretch();
    layout->addLayout(actions);
    addLogAndInfoLine(this, layout, "InfoEdit", m_log, m_info);
    resize(720, 560);
    // Fills the widgets for the first time and therefore comes after the last of them is created.
    refresh();
}

void CentralSelectionWindow::run(const std::function<void()> &work)
{
    runCentralClick(work);
    // A deletion in the check window shows in its opener's label.
    if (m_opener)
        m_opener->refresh();
    refresh();
}

void CentralSelectionWindow::openCheck()
{
    run([this] {
        // Null means there is no check form to show. A second click brings the existing check
        // window to the front instead of making another.
        TFDtbVyb *check = m_form->ButDestinLHCClick();
        if (!check)
            return;
        if (!m_check)
            m_check = new CentralSelectionWindow(*check, *this);
        m_check->showNormal();
        m_check->raise();
        m_check->activateWindow();
    });
}

void CentralSelectionWindow::refresh()
{
    const TFDtbVyb &f = *m_form;
    // The name goes in last, so a percent sign followed by a digit in it is not taken for a
    // placeholder.
    m_source->setText(QStringLiteral("%1   LHC_KOD_ID: %2   LHC_NAZ: %3").arg(f.LLHC_KOD).arg(f.LLHC_KOD_ID).arg(f.LLHC_NAZ));
    m_target->setText(f.LLHC_KODcopy.isEmpty()
                          ? QString()
                          : QStringLiteral("%1   ID: %2   %3").arg(f.LLHC_KODcopy, f.LLHC_KOD_IDCopy, f.LLHC_NAZcopy));
    m_odd->setText(f.LOdd.isEmpty() ? QString() : QStringLiteral("ODD: %1   ODD_ID: %2").arg(f.LOdd, f.LODD_ID));
    m_mazano->setVisible(f.LMazano);
    m_filling = true;
    const sql::ResultSet &rs = f.QuVyber();
    // The columns differ from one selection to the next. clear() drops the headers together with
    // the cells, so count and labels are set again each time.
    m_grid->clear();
    m_grid->setColumnCount(int(rs.columns.size()));
    m_grid->setHorizontalHeaderLabels(rs.columns);
    m_grid->setRowCount(int(rs.rows.size()));
    for (int r = 0; r < rs.rows.size(); ++r)
        for (int c = 0; c < rs.columns.size(); ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(rs.rows[r].value(c).toString()));
    if (f.radek() >= 0)
        m_grid->selectRow(f.radek());
    m_filling = false;
    m_info->setText(f.info());
    m_log->setPlainText(f.RichEdit1.join(QLatin1Char('\n')));
}

void CentralSelectionWindow::closeEvent(QCloseEvent *event)
{
    // Starts as true, so when FormClose() throws, the person sees the message and the window still
    // closes.
    bool closes = true;
    runCentralClick([this, &closes] { closes = m_form->FormClose(); });
    if (!closes) {
        event->ignore(); // "Zpět": the transaction stays open
        return;
    }
    event->accept();
}

void CentralSelectionWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The event also comes when the window loses activation, hence the second test. On gaining it
    // the logic is brought up to date first and then displayed.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        runCentralClick([this] { m_form->obnov(); });
        refresh();
    }
}

} // namespace vorem::shell
