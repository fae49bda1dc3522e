/*
 * Lists the rows of one unit at a chosen level and turns the current row into a bound SQL
 * condition, which the copy, move and delete steps then share. A list button runs select(), whose
 * result columns give the state; SWhere() builds the key terms from that state and the current
 * row. Copying settles the target unit and its ODD_ID before it writes, and a move is a copy
 * followed by Smaz() under one savepoint. Changes gather in the connection's transaction until
 * ZaridUkonceniTransAkce() ends it, which also clears the target and closes the check window. A
 * check window is a second object of the same class on the same connection, with m_opener set, and
 * it leaves transaction and lock to its opener.
 */
#include "forest/stores/central/CentralSelection.h"

#include "forest/stores/central/CentralDialogs.h"

#include "forest/codelists/DotazF1.h"
#include "platform/port/sql/PgConnection.h"
#include "platform/port/ui/Host.h"

namespace pluvo::central {

namespace {

// One list serves copying and deleting. With a PSK selected, the same condition runs against each
// of these tables, so a table added here must carry ODD, ODD_ID, DIL, POR and PSK as well as the
// unit's keys.
const QStringList &groupTables()
{
    static const QStringList t{QStringLiteral("POROST_SKUP"), QStringLiteral("PS_V_KU"),   QStringLiteral("ETAZ"),
                               QStringLiteral("DREV_ZALES"),  QStringLiteral("DREVINA"), QStringLiteral("SKODY")};
    return t;
}

// The stand's own rows; its parcels go with its other land.
const QStringList &standTables()
{
    // The stand's condition goes unchanged to these tables, so each needs DIL and POR. In a copy
    // this list is put before groupTables(), so POROST is the first table written.
    static const QStringList t{QStringLiteral("POROST"), QStringLiteral("BEZLESI"), QStringLiteral("JINE_POZ"),
                               QStringLiteral("PARC_PL_JP"), QStringLiteral("PREKRYV")};
    return t;
}

// The table whose rows stand for a level in the existence test. A compartment has no table of its
// own here, so vybranoODD falls to POROST like a stand does.
QString tableOfState(TStavVyberu stav)
{
    switch (stav) {
    case vybranoPSK:
        return QStringLiteral("POROST_SKUP");
    case vybranoBZL:
        return QStringLiteral("BEZLESI");
    case vybranoJP:
        return QStringLiteral("JINE_POZ");
    default:
        return QStringLiteral("POROST");
    }
}

// Raised before each move, so the moves get different savepoint names: presun_1, presun_2 and so
// on.
int selectionSavepoint = 0;

} // namespace

// Caption is built from the parameters and not from the members, because Caption is declared first
// and so is initialised before LLHC_KOD and the others.
TFDtbVyb::TFDtbVyb(sql::Connection &db, qint64 kod, qint64 kodId, const QString &naz)
    : Caption(QStringLiteral("Výběry %1-%2 %3").arg(kod).arg(kodId).arg(naz)), LLHC_KOD(kod), LLHC_KOD_ID(kodId),
      LLHC_NAZ(naz), m_db(db)
{}

// The check window goes first, as it works on the same connection and must not outlive the
// transaction it shows. Exceptions are caught because one leaving a destructor would end the
// program.
TFDtbVyb::~TFDtbVyb()
{
    freeCheck();
    if (m_opener)
        return; // the transaction is the opener's
    try {
        // What the person did not confirm is not kept.
        if (m_db.inTransaction())
            m_db.rollback();
        releaseUnit();
    } catch (...) {
        // The connection is gone; so are its transaction and its lock.
    }
}

void TFDtbVyb::setInfo(const QString &text)
{
    m_info = text;
    port::host().progressText(text);
}

// The lock is asked for on a PgConnection only; another kind of connection is accepted without
// one, and m_locked then stays false. A check window passes at once because it takes no lock of
// its own.
bool TFDtbVyb::lzePripojit()
{
    if (m_locked || m_opener)
        return true;
    if (auto *pg = dynamic_cast<sql::PgConnection *>(&m_db)) {
        bool locked = false;
        try {
            locked = pg->tryLock(int(LLHC_KOD), int(LLHC_KOD_ID));
        } catch (const sql::SqlError &) {
            // An SQL error while locking counts as a refusal, so the person gets the same message
            // as when another form holds the unit.
            locked = false;
        }
        if (!locked) {
            port::showMessage(
                QStringLiteral("Nelze připojit databázi. Pravděpodobně se snažíš otevří podruhé stejný LHC."));
            return false;
        }
        m_locked = true;
    }
    return true;
}

// LOdd and LODD_ID belong to the chosen target and must go with it, or an ODD_ID decided for one
// unit would be used in the next. LMazano is cleared here too, so call this only where the changes
// are already decided or none exist yet.
void TFDtbVyb::clearTarget()
{
    LLHC_KODcopy.clear();
    LLHC_KOD_IDCopy.clear();
    LLHC_NAZcopy.clear();
    LOdd.clear();
    LODD_ID.clear();
    LMazano = false;
}

void TFDtbVyb::FormShow()
{
    clearTarget();
    // The transaction is opened before the first list is read, so the list and the later changes
    // belong to the same one.
    beginIfNone(m_db);
    ButODDClick();
}

bool TFDtbVyb::FormClose()
{
    if (m_opener)
        return true;
    // The transaction ends before the lock is given up, so the next form to get the unit finds its
    // changes already decided. After "Zpět" the lock is kept.
    if (!ZaridUkonceniTransAkce())
        return false;
    releaseUnit();
    return true;
}

// Can be called repeatedly: m_locked is cleared, so FormClose() followed by the destructor unlocks
// once.
void TFDtbVyb::releaseUnit()
{
    if (m_locked)
        if (auto *pg = dynamic_cast<sql::PgConnection *>(&m_db))
            pg->unlock(int(LLHC_KOD), int(LLHC_KOD_ID));
    m_locked = false;
}

// ---- selections

void TFDtbVyb::select(const QString &columns, const QString &table)
{
    // The column list doubles as the sort order. "DISTINCT ODD, ODD_ID" becomes "ODD, ODD_ID",
    // since DISTINCT is not allowed in ORDER BY; using the same columns also meets PostgreSQL's
    // rule that a DISTINCT query sorts by what it selects.
    QString order = columns;
    order.remove(QStringLiteral("DISTINCT "));
    m_vyberStatement =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4").arg(columns, table, unitCondition(), order);
    m_open = true;
    m_vyber = m_db.select(m_vyberStatement, unitParams(LLHC_KOD, LLHC_KOD_ID));
    m_row = m_vyber.rows.isEmpty() ? -1 : 0;
}

void TFDtbVyb::ButODDClick()
{
    select(QStringLiteral("DISTINCT ODD, ODD_ID"), QStringLiteral("POROST"));
}

void TFDtbVyb::ButPORClick()
{
    select(QStringLiteral("ODD, ODD_ID, DIL, POR"), QStringLiteral("POROST"));
}

void TFDtbVyb::ButPSKClick()
{
    select(QStringLiteral("ODD, ODD_ID, DIL, POR, PSK"), QStringLiteral("POROST_SKUP"));
}

void TFDtbVyb::Button1Click()
{
    select(QStringLiteral("ODD, ODD_ID, DIL, POR, BZL, BZL_ID"), QStringLiteral("BEZLESI"));
}

void TFDtbVyb::Button2Click()
{
    select(QStringLiteral("ODD, ODD_ID, DIL, POR, JP, JP_ID"), QStringLiteral("JINE_POZ"));
}

void TFDtbVyb::obnov()
{
    if (!m_open || m_vyberStatement.isEmpty())
        return;
    // The row is found again by comparing all its values, as its index may have shifted. If it is
    // gone, the old index is kept within the new list: after deleting row 4 of 5 rows (0 to 4),
    // setRadek(4) lands on row 3.
    const sql::Row was = m_row >= 0 ? m_vyber.rows.value(m_row) : sql::Row();
    m_vyber = m_db.select(m_vyberStatement, unitParams(LLHC_KOD, LLHC_KOD_ID));
    const int at = int(m_vyber.rows.indexOf(was));
    setRadek(at >= 0 ? at : m_row);
}

void TFDtbVyb::setRadek(int row)
{
    // The empty list is handled apart because std::clamp with an upper bound of -1 below the lower
    // bound 0 is undefined.
    m_row = m_vyber.rows.isEmpty() ? -1 : std::clamp(row, 0, int(m_vyber.rows.size()) - 1);
}

// The level is read from the columns of the current list, deepest first. The order matters: a list
// of BZL also has POR and ODD, so testing ODD first would report a compartment. Rows are not
// looked at, so a list without rows still has a state, and callers test m_row as well.
TStavVyberu TFDtbVyb::StavVyberu() const
{
    if (!m_open)
        return vybranoNic;
    for (const auto &[column, stav] : {std::pair("JP", vybranoJP), std::pair("BZL", vybranoBZL),
                                       std::pair("PSK", vybranoPSK), std::pair("POR", vybranoPOR),
                                       std::pair("ODD", vybranoODD)})
        if (m_vyber.columnIndex(QLatin1String(column)) >= 0)
            return stav;
    return vybranoNic;
}

// An invalid QVariant when no row is current or the list lacks the column; text() then gives an
// empty string.
QVariant TFDtbVyb::value(const char *column) const
{
    const int c = m_vyber.columnIndex(QLatin1String(column));
    return m_row >= 0 && c >= 0 ? m_vyber.rows[m_row].value(c) : QVariant();
}

QString TFDtbVyb::text(const char *column) const
{
    return value(column).toString();
}

// The designation comes from the current row, while the unit and ODD_ID are parameters, so the
// same row can be looked up in the target, where its compartment may have another ODD_ID. Terms
// are added by level: a compartment stops after ODD_ID, a stand adds DIL and POR, and an item adds
// its own key on top. Without a row the condition stays empty, which valid() reports; an empty
// text must not reach a DELETE.
Podminka TFDtbVyb::SWhereProLHC(qint64 kod, qint64 kodId, TStavVyberu stav, const QVariant &oddId) const
{
    Podminka w;
    if (stav == vybranoNic || m_row < 0)
        return w;
    w.text = QStringLiteral("LHC_KOD = :W_KOD AND LHC_KOD_ID = :W_ID AND ODD = :W_ODD AND ODD_ID = :W_ODD_ID");
    w.params = {{QStringLiteral("W_KOD"), kod},
                {QStringLiteral("W_ID"), kodId},
                {QStringLiteral("W_ODD"), value("ODD")},
                {QStringLiteral("W_ODD_ID"), oddId}};
    if (stav == vybranoODD)
        return w;
    w.text += QStringLiteral(" AND DIL = :W_DIL AND POR = :W_POR");
    w.params.insert(QStringLiteral("W_DIL"), value("DIL"));
    w.params.insert(QStringLiteral("W_POR"), value("POR"));
    switch (stav) {
    case vybranoPSK:
        w.text += QStringLiteral(" AND PSK = :W_PSK");
        w.params.insert(QStringLiteral("W_PSK"), value("PSK"));
        break;
    case vybranoBZL:
        w.text += QStringLiteral(" AND BZL = :W_BZL AND BZL_ID = :W_BZL_ID");
        w.params.insert(QStringLiteral("W_BZL"), value("BZL"));
        w.params.insert(QStringLiteral("W_BZL_ID"), value("BZL_ID"));
        break;
    case vybranoJP:
        w.text += QStringLiteral(" AND JP = :W_JP AND JP_ID = :W_JP_ID");
        w.params.insert(QStringLiteral("W_JP"), value("JP"));
        w.params.insert(QStringLiteral("W_JP_ID"), value("JP_ID"));
        break;
    default:
        break;
    }
    return w;
}

Podminka TFDtbVyb::SWhere(TStavVyberu stav) const
{
    return SWhereProLHC(LLHC_KOD, LLHC_KOD_ID, stav, value("ODD_ID"));
}

// Without a selected row the answer is false and no query is run. Otherwise count(*) yields
// exactly one row, so rows[0][0] can be read without a test.
bool TFDtbVyb::RadekVLHCExistuje(qint64 kod, qint64 kodId, TStavVyberu stav, const QVariant &oddId)
{
    const Podminka w = SWhereProLHC(kod, kodId, stav, oddId);
    if (!w.valid())
        return false;
    return m_db.select(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(tableOfState(stav), w.text), w.params)
               .rows[0][0]
               .toLongLong() != 0;
}

// Stops at the first of the three tables that has a row. When both dil and por are empty their
// terms are left out and the question covers the whole compartment; one of them filled is enough
// to bring both terms in.
bool TFDtbVyb::PorostMaJednu_PSK_JP_BZL(qint64 kod, qint64 kodId, const QString &por, const QString &dil,
                                        const QVariant &oddId, const QVariant &odd)
{
    QString cond = QStringLiteral("LHC_KOD = :P_KOD AND LHC_KOD_ID = :P_ID AND ODD = :P_ODD AND ODD_ID = :P_ODD_ID");
    QVariantMap p{{QStringLiteral("P_KOD"), kod},
                  {QStringLiteral("P_ID"), kodId},
                  {QStringLiteral("P_ODD"), odd},
                  {QStringLiteral("P_ODD_ID"), oddId}};
    if (!dil.isEmpty() || !por.isEmpty()) {
        cond += QStringLiteral(" AND DIL = :P_DIL AND POR = :P_POR");
        p.insert(QStringLiteral("P_DIL"), dil);
        p.insert(QStringLiteral("P_POR"), por);
    }
    for (const char *table : {"POROST_SKUP", "BEZLESI", "JINE_POZ"})
        if (m_db.select(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(QLatin1String(table), cond), p)
                .rows[0][0]
                .toLongLong() > 0)
            return true;
    return false;
}

// ---- the target

bool TFDtbVyb::VyberLHCdoKterehoBudesKopirovat()
{
    // The running transaction is settled before a target is asked for, so one transaction holds
    // copies into one target only. It also has to come first because it clears the target fields
    // filled below.
    if (!ZaridUkonceniTransAkce())
        return false;
    TFVybLHCID dialog;
    dialog.ELHC_KOD = QString::number(LLHC_KOD);
    dialog.ELHC_KOD_ID = QString::number(LLHC_KOD_ID);
    // The dialog object lives outside the loop, so a refused pair is still in its fields when it
    // is shown again. The loop ends with a pair found in LHC or with a cancelled dialog; in the
    // latter case the target stays empty and no new transaction is begun here.
    for (;;) {
        if (!dialog.ShowModal())
            return false;
        const sql::ResultSet r = m_db.select(QStringLiteral("SELECT LHC_NAZ FROM LHC WHERE ") + unitCondition(),
                                             unitParams(dialog.kod(), dialog.kodId()));
        if (!r.rows.isEmpty()) {
            LLHC_KODcopy = dialog.ELHC_KOD;
            LLHC_KOD_IDCopy = dialog.ELHC_KOD_ID;
            LLHC_NAZcopy = r.rows[0].value(0).toString();
            freeCheck();
            beginIfNone(m_db);
            return true;
        }
        port::showMessage(QStringLiteral("Nelze zkopírovat. LHC_KOD \"%1\", LHC_KOD_ID \"%2\" neexistuje. Zadej znovu.")
                              .arg(dialog.ELHC_KOD, dialog.ELHC_KOD_ID));
    }
}

// Settles which ODD_ID the copied compartment gets in the target. LOdd remembers the number
// already decided, so copying several stands of one compartment asks once.
void TFDtbVyb::KontrolaODDaODD_ID()
{
    if (StavVyberu() == vybranoNic || m_row < 0)
        return;
    const QString odd = text("ODD");
    if (odd == LOdd)
        return; // decided before for this compartment number
    QVariantMap p = unitParams(targetKod(), targetId());
    p.insert(QStringLiteral("ODD"), value("ODD"));
    const sql::ResultSet r = m_db.select(
        QStringLiteral("SELECT DISTINCT ODD_ID FROM POROST WHERE %1 AND ODD = :ODD ORDER BY ODD_ID").arg(unitCondition()),
        p);
    LOdd = odd;
    if (r.rows.isEmpty()) {
        // The target has no compartment of this number, so nothing needs deciding; the empty
        // LODD_ID makes ODD_IDNove() fall back to the ODD_ID of the source row.
        LODD_ID.clear();
        return;
    }
    QList<qint64> found;
    for (const sql::Row &row : r.rows)
        found << row.value(0).toLongLong();
    // The query sorts by ODD_ID, so the proposal is the smallest: with 3 and 7 in the target,
    // chosen starts as "3".
    QString chosen = QString::number(found.first());
    centralDialogs().vyberOddId(odd.toLongLong(), found, chosen);
    LODD_ID = chosen.trimmed();
}

QString TFDtbVyb::ODD_IDNove() const
{
    return !LODD_ID.isEmpty() ? LODD_ID : text("ODD_ID");
}

// ---- copying

CopyCount TFDtbVyb::copyTables(const QStringList &tables, TStavVyberu stav)
{
    // The condition selects the source rows in this form's unit; the target's keys travel
    // separately in CopyTarget. Reading and writing use the same connection, so the copy is part
    // of the open transaction.
    const Podminka w = SWhere(stav);
    CopyCount n;
    for (const QString &t : tables)
        n += zkopirujCeleQuery(t, CopyInTransaction, &RichEdit1, CopyTarget{targetKod(), targetId(), LODD_ID}, m_db,
                               w.text, w.params, m_db);
    return n;
}

// Shared by copy and move. The order is fixed: target first, then transaction, then ODD_ID,
// because the existence tests below need both the target unit and the ODD_ID the rows will have
// there.
VysledekKopie TFDtbVyb::copySelected()
{
    if (m_opener)
        return VysledekKopie::Nic;
    if (LLHC_KODcopy.isEmpty() && !VyberLHCdoKterehoBudesKopirovat())
        return VysledekKopie::Nic;
    // Needed even though the form opened a transaction when shown: a cancelled choice of target or
    // an earlier ending may have left none.
    beginIfNone(m_db);
    KontrolaODDaODD_ID();
    const TStavVyberu stav = StavVyberu();
    const QVariant oddId = ODD_IDNove().toLongLong();
    m_lastCopy = {};
    switch (stav) {
    case vybranoNic:
        port::showMessage(QStringLiteral("Chyba při výběru pole"));
        return VysledekKopie::Nic;
    case vybranoODD:
        // A compartment is copied without an existence test, unlike the lower levels, which are
        // refused when the target already has the row.
        m_lastCopy = copyTables(standTables() + groupTables(), stav);
        setInfo(QStringLiteral("Hotovo - Kopírování oddělění proběhlo."));
        break;
    case vybranoPOR:
        if (RadekVLHCExistuje(targetKod(), targetId(), vybranoPOR, oddId)) {
            port::showMessage(QStringLiteral("Nelze kopírovat, porost už existuje."));
            return VysledekKopie::Odmitnuto;
        }
        m_lastCopy = copyTables(standTables() + groupTables(), stav);
        setInfo(QStringLiteral("Hotovo - Kopírování porostu proběhlo."));
        break;
    default: {
        // The item's stand first, when the target lacks it: its row alone.
        if (!RadekVLHCExistuje(targetKod(), targetId(), vybranoPOR, oddId))
            m_lastCopy += copyTables({QStringLiteral("POROST")}, vybranoPOR);
        if (RadekVLHCExistuje(targetKod(), targetId(), stav, oddId)) {
            port::showMessage(stav == vybranoPSK   ? QStringLiteral("Nelze kopírovat, PSK už existuje.")
                              : stav == vybranoBZL ? QStringLiteral("Nelze kopírovat, BZL už existuje.")
                                                   : QStringLiteral("Nelze kopírovat, JP už existuje."));
            return VysledekKopie::Odmitnuto;
        }
        if (stav == vybranoPSK) {
            m_lastCopy += copyTables(groupTables(), stav);
            setInfo(QStringLiteral("Hotovo - Kopírování porostní skupiny proběhlo."));
        } else if (stav == vybranoBZL) {
            m_lastCopy += copyTables({QStringLiteral("BEZLESI")}, stav);
            setInfo(QStringLiteral("Hotovo - Kopírování bezlesí proběhlo."));
        } else {
            m_lastCopy += copyTables({QStringLiteral("JINE_POZ"), QStringLiteral("PARC_PL_JP")}, stav);
            setInfo(QStringLiteral("Hotovo - Kopírování jiného pozemku proběhlo."));
        }
    }
    }
    // Replaces the "Hotovo" text set above. In a plain copy the rows that did succeed stay in the
    // transaction; ButMoveClick() is the caller that undoes them.
    if (m_lastCopy.failed > 0) {
        setInfo(QStringLiteral("Kopírování: %1 řádků se nepodařilo zkopírovat (viz protokol).").arg(m_lastCopy.failed));
        return VysledekKopie::SChybami;
    }
    return VysledekKopie::Hotovo;
}

VysledekKopie TFDtbVyb::ButCopyClick()
{
    return copySelected();
}

VysledekKopie TFDtbVyb::ButMoveClick()
{
    if (m_opener)
        return VysledekKopie::Nic;
    // The target must be settled before the savepoint is set. Choosing one ends the transaction,
    // which would take the savepoint with it; once LLHC_KODcopy is filled, copySelected() does not
    // ask again.
    if (LLHC_KODcopy.isEmpty() && !VyberLHCdoKterehoBudesKopirovat())
        return VysledekKopie::Nic;
    beginIfNone(m_db);
    // The move's own savepoint: a refused or incomplete copy is undone and
    // nothing is deleted, so both units stay as they were.
    Savepoint move(m_db, QStringLiteral("presun_%1").arg(++selectionSavepoint));
    const VysledekKopie copied = copySelected();
    if (copied != VysledekKopie::Hotovo) {
        // Also takes back a stand row that copySelected() wrote ahead of a refused item.
        move.rollback();
        if (copied == VysledekKopie::SChybami)
            port::showMessage(QStringLiteral("Přesun se neprovedl: některé řádky nešlo zkopírovat (viz protokol). "
                                             "Zdrojové ani cílové LHC se nezměnilo."));
        return copied;
    }
    // Works on the same current row as the copy, since copying changes neither the list nor m_row.
    // With true, land kinds other than stand groups can be moved as well.
    Smaz(true);
    move.release();
    return copied;
}

// ---- deleting

void TFDtbVyb::deleteTables(const QStringList &tables, const Podminka &where)
{
    for (const QString &t : tables) {
        setInfo(QStringLiteral("Mažu ") + t);
        m_db.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(t, where.text), where.params);
    }
    setInfo(QStringLiteral(" "));
}

void TFDtbVyb::SmazTabulkyOdPOROST_SKUPDolu(const Podminka &where)
{
    deleteTables(groupTables(), where);
}

// With vcetneBZLaJP false only the group tables are emptied and POROST itself stays, since the
// stand may still hold BEZLESI or JINE_POZ. The callers then offer to remove stands left with
// nothing.
void TFDtbVyb::SmazTabulkyOdPOROSTDolu(const Podminka &where, bool vcetneBZLaJP)
{
    SmazTabulkyOdPOROST_SKUPDolu(where);
    if (vcetneBZLaJP)
        deleteTables({QStringLiteral("BEZLESI"), QStringLiteral("PARC_PL_JP"), QStringLiteral("JINE_POZ"),
                      QStringLiteral("PREKRYV"), QStringLiteral("POROST")},
                     where);
}

// Asks before removing a stand that has no row in POROST_SKUP, BEZLESI or JINE_POZ. It must run
// after the deletion that may have emptied the stand, and takes the designation as values because
// the current row can be a different one by then.
void TFDtbVyb::smazPrazdnyPorost(const QVariant &odd, const QVariant &oddId, const QString &dil, const QString &por)
{
    if (PorostMaJednu_PSK_JP_BZL(LLHC_KOD, LLHC_KOD_ID, por, dil, oddId, odd))
        return;
    TdotazF1 q;
    q.ShowForAllButtons = false;
    q.Label1 = QStringLiteral("Porost  %1%2%3  neobsahuje žádnou POROST_SKUP,BEZLESI ani JINY_POZ.")
                   .arg(odd.toString(), dil, por);
    q.Label2 = QStringLiteral("Mám jej smazat ?");
    q.ShowModal();
    if (!q.odpoved)
        return;
    // Built by hand and not with SWhere(), which would describe whichever row is current now.
    const Podminka stand{
        QStringLiteral("LHC_KOD = :S_KOD AND LHC_KOD_ID = :S_ID AND ODD = :S_ODD AND ODD_ID = :S_ODD_ID "
                       "AND DIL = :S_DIL AND POR = :S_POR"),
        {{QStringLiteral("S_KOD"), LLHC_KOD},
         {QStringLiteral("S_ID"), LLHC_KOD_ID},
         {QStringLiteral("S_ODD"), odd},
         {QStringLiteral("S_ODD_ID"), oddId},
         {QStringLiteral("S_DIL"), dil},
         {QStringLiteral("S_POR"), por}}};
    deleteTables({QStringLiteral("POROST"), QStringLiteral("PREKRYV")}, stand);
}

void TFDtbVyb::smazPrazdnePorostyOddeleni(const QVariant &odd, const QVariant &oddId)
{
    QVariantMap p = unitParams(LLHC_KOD, LLHC_KOD_ID);
    p.insert(QStringLiteral("ODD"), odd);
    p.insert(QStringLiteral("ODD_ID"), oddId);
    // The stands are read in full before the loop, so deleting some of them on the way does not
    // disturb the walk. Each empty stand gets its own question.
    const sql::ResultSet stands = m_db.select(
        QStringLiteral("SELECT ODD, ODD_ID, DIL, POR FROM POROST WHERE %1 AND ODD = :ODD AND ODD_ID = :ODD_ID "
                       "ORDER BY DIL, POR")
            .arg(unitCondition()),
        p);
    for (const sql::Row &r : stands.rows)
        smazPrazdnyPorost(r.value(0), r.value(1), r.value(2).toString(), r.value(3).toString());
}

// Deletes the current row with what lies below it, inside the open transaction. With vcetneBZLaJP
// false, a selected BZL or JP is refused, as that mode removes stand groups only.
void TFDtbVyb::Smaz(bool vcetneBZLaJP)
{
    const TStavVyberu stav = StavVyberu();
    if (stav == vybranoNic || m_row < 0) {
        port::showMessage(QStringLiteral("Chyba při výběru pole"));
        return;
    }
    if (!vcetneBZLaJP && (stav == vybranoBZL || stav == vybranoJP)) {
        port::showMessage(stav == vybranoBZL ? QStringLiteral("Bezlesí není porostní půda.")
                                             : QStringLiteral("Jiný pozemek není porostní půda."));
        return;
    }
    beginIfNone(m_db);
    // Marks the transaction as changed, so ending it asks the person; without the mark,
    // ZaridUkonceniTransAkce() would commit the deletion unasked when no target is chosen.
    LMazano = true;
    // A deletion in the check window is a change of its opener's transaction.
    if (m_opener)
        m_opener->LMazano = true;
    const Podminka w = SWhere(stav);
    // The row's designation, kept before the selection is read again.
    const QVariant odd = value("ODD"), oddId = value("ODD_ID");
    const QString dil = text("DIL"), por = text("POR");
    switch (stav) {
    case vybranoODD:
        SmazTabulkyOdPOROSTDolu(w, vcetneBZLaJP);
        if (!vcetneBZLaJP)
            smazPrazdnePorostyOddeleni(odd, oddId);
        // Read again only after the empty stands are dealt with, because the lists of compartments
        // and stands come from POROST and would otherwise still show a removed stand.
        obnov();
        setInfo(QStringLiteral("Hotovo - Mazání oddělění proběhlo."));
        break;
    case vybranoPOR:
        SmazTabulkyOdPOROSTDolu(w, vcetneBZLaJP);
        if (!vcetneBZLaJP)
            smazPrazdnyPorost(odd, oddId, dil, por);
        obnov();
        setInfo(QStringLiteral("Hotovo - Mazání porostu proběhlo."));
        break;
    case vybranoPSK:
        SmazTabulkyOdPOROST_SKUPDolu(w);
        // The list can be read again before the question here: removing the empty stand touches
        // POROST and PREKRYV, and this list shows neither.
        obnov();
        smazPrazdnyPorost(odd, oddId, dil, por);
        setInfo(QStringLiteral("Hotovo - Mazání porostní skupiny proběhlo."));
        break;
    case vybranoBZL:
        deleteTables({QStringLiteral("BEZLESI")}, w);
        obnov();
        smazPrazdnyPorost(odd, oddId, dil, por);
        setInfo(QStringLiteral("Hotovo - Mazání bezlesí proběhlo."));
        break;
    case vybranoJP:
        deleteTables({QStringLiteral("PARC_PL_JP"), QStringLiteral("JINE_POZ")}, w);
        obnov();
        smazPrazdnyPorost(odd, oddId, dil, por);
        setInfo(QStringLiteral("Hotovo - Mazání jiného pozemku proběhlo."));
        break;
    case vybranoNic:
        break;
    }
}

// ---- ending the transaction

bool TFDtbVyb::ZaridUkonceniTransAkce()
{
    if (m_opener)
        return true; // the opener ends the transaction
    if (!LLHC_KODcopy.isEmpty() || LMazano) {
        switch (centralDialogs().ukonceniTransakce()) {
        case KonecTransakce::Zpet:
            return false;
        case KonecTransakce::Ano:
            if (m_db.inTransaction())
                m_db.commit();
            setInfo(QStringLiteral("provedeno definitvní zapsání změn z poslední transakce."));
            break;
        case KonecTransakce::Ne:
            if (m_db.inTransaction())
                m_db.rollback();
            // After a rollback the list may lack rows that are back in the database, so it is read
            // again. A commit leaves the rows as this connection already saw them.
            obnov();
            setInfo(QStringLiteral("Změny z poslední transakce byly opět smazány."));
            break;
        }
    } else if (m_db.inTransaction()) {
        // No target was chosen and nothing deleted, so the transaction is closed without a
        // question.
        m_db.commit();
    }
    clearTarget();
    freeCheck();
    RichEdit1.clear();
    return true;
}

// ---- the check window

void TFDtbVyb::freeCheck()
{
    if (!m_check)
        return;
    // The callback gets the window while the object still exists; after reset() the reference
    // would dangle.
    if (kontrolaKonci)
        kontrolaKonci(*m_check);
    m_check.reset();
}

TFDtbVyb *TFDtbVyb::ButDestinLHCClick()
{
    if (m_opener)
        return nullptr;
    if (m_check)
        return m_check.get();
    if (LLHC_KODcopy.isEmpty() && !VyberLHCdoKterehoBudesKopirovat())
        return nullptr;
    // The check form is listed directly and not through FormShow(), as it joins the transaction
    // already in use. m_opener is what makes it a check form: it blocks copying and moving, passes
    // deletions on to this form's LMazano and keeps its destructor from rolling back.
    m_check = std::make_unique<TFDtbVyb>(m_db, targetKod(), targetId(), LLHC_NAZcopy);
    m_check->m_opener = this;
    m_check->Caption = QStringLiteral("Kontrola %1-%2 %3").arg(LLHC_KODcopy, LLHC_KOD_IDCopy, LLHC_NAZcopy);
    m_check->ButODDClick();
    return m_check.get();
}

} // namespace pluvo::central
