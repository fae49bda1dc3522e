/*
 * Keeps the list of units in memory with one current row, and runs the operations on that unit
 * against the central database. Deleting and renumbering go through inOneTransaction and then read
 * the list again, because the rows in memory are a copy. Beside the list, grids of the other
 * tables are computed on demand: the link mode names a table's master, and the master's current
 * row becomes the condition of the next select. Opening the tables logs in, starts a transaction
 * and loads the list; closing them commits. Each step reports through one info text that also goes
 * to the host.
 */
#include "forest/stores/central/CentralUnits.h"

#include "forest/stores/central/CentralDialogs.h"
#include "forest/stores/central/CentralMapRows.h"

#include "forest/codelists/DotazF1.h"
#include "platform/core/text/IniFile.h"
#include "platform/port/bde/Table.h"
#include "platform/port/ui/Host.h"

#include <QFileInfo>
#include <QHash>

#include <optional>

namespace pluvo::central {

// Only Database is required: an empty host or user is passed on as read, and a missing port
// becomes 5432, PostgreSQL's usual one.
sql::PgAddress adresaAliasu(const QString &settingsFile, const QString &alias)
{
    const IniFile ini(settingsFile);
    sql::PgAddress a;
    a.host = ini.ReadString(alias, QStringLiteral("Host"), QString());
    a.port = ini.ReadInteger(alias, QStringLiteral("Port"), 5432);
    a.database = ini.ReadString(alias, QStringLiteral("Database"), QString());
    a.user = ini.ReadString(alias, QStringLiteral("User"), QString());
    if (a.database.isEmpty())
        throw CentralDbError(QStringLiteral("V souboru nastavení %1 chybí oddíl [%2] s klíčem Database (databáze aliasu %2).")
                                 .arg(QFileInfo(settingsFile).fileName(), alias));
    return a;
}

void CentralConnection::Connect(const QString &alias, const QStringList &params)
{
    // Starts from the settings section, so the lines below only override the user and supply the
    // password. Throws CentralDbError when the section has no database.
    sql::PgAddress a = adresaAliasu(m_settings, alias);
    QString password;
    for (const QString &line : params) {
        if (line.startsWith(QStringLiteral("USER NAME="), Qt::CaseInsensitive)) {
            // The prefix "USER NAME=" is 10 characters long and "PASSWORD=" is 9. A blank user
            // name keeps the one from the settings.
            const QString user = line.mid(10).trimmed();
            if (!user.isEmpty())
                a.user = user;
        } else if (line.startsWith(QStringLiteral("PASSWORD="), Qt::CaseInsensitive)) {
            // Taken untrimmed, unlike the user name, since blanks can belong to a password.
            password = line.mid(9);
        }
    }
    m_db.open(a, password);
}

bool prihlasCentralniDatabazi(CentralConnection &connection, const QString &alias)
{
    if (connection.Connected())
        return true;
    EnterpriseLogin login;
    // The user of the alias's section is offered first, else "LHP".
    QString user;
    // A section without a database does not stop the login form from being offered; the form then
    // starts with "LHP". Connect reads the same section again and throws the error there.
    try {
        user = adresaAliasu(connection.settingsFile(), alias).user;
    } catch (const CentralDbError &) {
    }
    login.userName = user.isEmpty() ? QStringLiteral("LHP") : user;
    login.alias = alias;
    return ConnectDatabaseNaAno(connection, login);
}

namespace {

QStringList unitKeyFields()
{
    return {QStringLiteral("LHC_KOD"), QStringLiteral("LHC_KOD_ID")};
}

// The tables of the unit list's hidden grids, in the order they are opened.
const QStringList &gridTables()
{
    // PS_V_KU and LHC are not among these, so vazba gives them no link in any mode and
    // radkyTabulky reads them whole.
    static const QStringList t{QStringLiteral("MAJETEK"),     QStringLiteral("POROST"),  QStringLiteral("PREKRYV"),
                               QStringLiteral("POROST_SKUP"), QStringLiteral("ETAZ"),    QStringLiteral("DREVINA"),
                               QStringLiteral("SKODY"),       QStringLiteral("DREV_ZALES"), QStringLiteral("BEZLESI"),
                               QStringLiteral("JINE_POZ"),    QStringLiteral("PARC_PL_JP")};
    return t;
}

// Each table below its parent's current row: the parent and its key
// columns.
VazbaTabulky hierarchyLink(const QString &table)
{
    // The lookup distinguishes case, unlike centralTable, so names must be spelled in capitals as
    // here. A table without an entry has no master.
    static const QHash<QString, QString> parent{
        {QStringLiteral("POROST"), QStringLiteral("LHC")},          {QStringLiteral("MAJETEK"), QStringLiteral("LHC")},
        {QStringLiteral("PREKRYV"), QStringLiteral("POROST")},      {QStringLiteral("POROST_SKUP"), QStringLiteral("POROST")},
        {QStringLiteral("ETAZ"), QStringLiteral("POROST_SKUP")},    {QStringLiteral("DREVINA"), QStringLiteral("ETAZ")},
        {QStringLiteral("SKODY"), QStringLiteral("DREVINA")},       {QStringLiteral("DREV_ZALES"), QStringLiteral("ETAZ")},
        {QStringLiteral("BEZLESI"), QStringLiteral("POROST")},      {QStringLiteral("JINE_POZ"), QStringLiteral("POROST")},
        {QStringLiteral("PARC_PL_JP"), QStringLiteral("JINE_POZ")}};
    const QString master = parent.value(table);
    if (master.isEmpty())
        return {};
    // The master's keys serve as the condition because the child has columns of the same names;
    // the child's own longer key gives the order. For ETAZ that means matching the seven keys of
    // POROST_SKUP and sorting by eight.
    return {master, centralTable(master).keys, centralTable(table).keys};
}

} // namespace

// Holds the connection by reference, so it must outlive this object. Nothing is read until the
// list is opened.
TFU_DTB_LES::TFU_DTB_LES(sql::Connection &db) : m_db(db) {}

void TFU_DTB_LES::setInfo(const QString &text)
{
    // Keeps the text for info() and shows it at once, so long operations can report from inside
    // their loops.
    m_info = text;
    port::host().progressText(text);
}

void TFU_DTB_LES::OtevriLHC()
{
    const LhcRow *was = aktualni();
    const bool keep = was != nullptr;
    // Copied out now, because the pointer leads into m_list and would dangle once the list is
    // cleared below.
    const qint64 keepKod = was ? was->kod : 0, keepId = was ? was->kodId : 0;
    setInfo(QStringLiteral("Otvírám tabulku QuLHC"));
    const sql::ResultSet rs =
        m_db.select(QStringLiteral("SELECT LHC_KOD, LHC_KOD_ID, LHC_NAZ FROM LHC ORDER BY LHC_KOD, LHC_KOD_ID"));
    // Cleared only after the select has returned: if it throws, the old list and row remain.
    m_list.clear();
    for (const sql::Row &r : rs.rows)
        m_list.append({r.value(0).toLongLong(), r.value(1).toLongLong(), r.value(2).toString()});
    // The first row is the fallback when no unit was current or the former one is no longer in the
    // list; an empty list has row -1.
    m_row = m_list.isEmpty() ? -1 : 0;
    if (keep)
        for (int i = 0; i < m_list.size(); ++i)
            if (m_list[i].kod == keepKod && m_list[i].kodId == keepId)
                m_row = i;
    setInfo(QStringLiteral("Tabulka LHC nastavena."));
}

const LhcRow *TFU_DTB_LES::aktualni() const
{
    // The pointer is valid only until the list is read again. Callers that reload copy the pair
    // first.
    return m_row >= 0 && m_row < m_list.size() ? &m_list[m_row] : nullptr;
}

// Relies on the list being sorted by both codes. A missing unit leads to a neighbour: with
// (100,0), (200,0), (200,5), (300,0), asking for (200,3) lands on (200,5), (200,9) also on
// (200,5), and (250,0) on (300,0).
void TFU_DTB_LES::nastavQuLHC(qint64 kod, qint64 kodId)
{
    // Without a current row OtevriLHC does not search for the former unit, which is about to be
    // left anyway.
    m_row = -1;
    OtevriLHC();
    if (m_list.isEmpty())
        return;
    int i = 0;
    const int last = int(m_list.size()) - 1;
    // Stopping at the last index keeps i valid when the code asked for is greater than those in
    // the list.
    while (i < last && m_list[i].kod < kod)
        ++i;
    if (m_list[i].kod == kod)
        while (i < last && m_list[i].kodId < kodId && m_list[i + 1].kod == kod)
            ++i;
    m_row = i;
}

// Deletes from the lowest tables upwards, with the LHC row last when it goes too. A failure in any
// table, or in the map, rolls back the whole unit.
void TFU_DTB_LES::deleteUnitRows(qint64 kod, qint64 kodId, bool withLhcRow)
{
    inOneTransaction(m_db, [&] {
        QStringList tables = tablesChildrenFirst();
        if (withLhcRow)
            tables << QStringLiteral("LHC");
        for (const QString &t : tables) {
            setInfo(QStringLiteral("Mazání řádků LHC %1 v tabulce  %2").arg(kod).arg(t));
            m_db.execute(QStringLiteral("DELETE FROM %1 WHERE ").arg(t) + unitCondition(), unitParams(kod, kodId));
        }
        // A unit that goes takes its map with it.
        if (withLhcRow)
            deleteUnitMap(m_db, kod, kodId);
    });
}

void TFU_DTB_LES::VyprazdniTabulkyProLHC()
{
    if (const LhcRow *r = aktualni()) {
        // The LHC row and the unit's map stay, so the list in memory is still right and need not
        // be read again.
        deleteUnitRows(r->kod, r->kodId, false);
        setInfo(QStringLiteral("Mazání řádků LHC provedeno "));
    }
}

// False means either that no unit was current or that the question was declined; in both cases
// nothing was touched. A failing delete throws instead.
bool TFU_DTB_LES::Button5Click()
{
    const LhcRow *r = aktualni();
    if (!r)
        return false;
    TdotazF1 q;
    q.ShowForAllButtons = false;
    q.Label1 = QStringLiteral("LHC_KOD:%1 ID:%2  %3").arg(r->kod).arg(r->kodId).arg(r->naz);
    q.Label2 = QStringLiteral("bude nenávratně smazán (bez možnosti rollbacku). Mám to opravdu učinit ?");
    q.ShowModal();
    if (!q.odpoved)
        return false;
    // Copied because OtevriLHC below refills the list that r points into.
    const qint64 kod = r->kod, kodId = r->kodId;
    // The row to come back to: the one after, else the one before.
    const int row = m_row;
    deleteUnitRows(kod, kodId, true);
    setInfo(QStringLiteral("obnovuji seznam lhc"));
    m_row = -1;
    OtevriLHC();
    // After the delete the next unit has moved up to the same index. Deleting index 4 of five
    // leaves four rows, and setRadek clamps 4 to 3, the unit before. An empty list gives -1.
    setRadek(row);
    setInfo(QStringLiteral("LHC smazáno"));
    return true;
}

bool TFU_DTB_LES::Button3Click()
{
    const LhcRow *r = aktualni();
    if (!r)
        return false;
    const qint64 oldKod = r->kod, oldId = r->kodId;
    TFVybLHCID dialog;
    dialog.ELHC_KOD = QString::number(oldKod);
    dialog.ELHC_KOD_ID = QString::number(oldId);
    // Ends only with a pair that does not exist yet or with the dialog being cancelled. The dialog
    // keeps its texts, so the user corrects the refused pair instead of typing it anew.
    for (;;) {
        if (!dialog.ShowModal())
            return false;
        if (!lhcExistuje(m_db, dialog.kod(), dialog.kodId()))
            break;
        port::showMessage(QStringLiteral("Nelze přejmenovat. LHC_KOD \"%1\", LHC_KOD_ID \"%2\" již existuje. Zadej znovu.")
                              .arg(dialog.ELHC_KOD, dialog.ELHC_KOD_ID));
    }
    inOneTransaction(m_db, [&] {
        // The unit's row first: another program renumbering to the same
        // pair at the same time is stopped by the key of LHC.
        QStringList tables{QStringLiteral("LHC")};
        tables << tablesParentsFirst();
        // Old and new pair appear in the same statement, so the new one needs placeholder names of
        // its own beside those of unitCondition.
        QVariantMap p = unitParams(oldKod, oldId);
        p.insert(QStringLiteral("NOVY_KOD"), dialog.kod());
        p.insert(QStringLiteral("NOVY_ID"), dialog.kodId());
        for (const QString &t : tables) {
            setInfo(QStringLiteral("Přečíslovávám LHC v tabulce ") + t);
            m_db.execute(QStringLiteral("UPDATE %1 SET LHC_KOD = :NOVY_KOD, LHC_KOD_ID = :NOVY_ID WHERE ").arg(t) +
                             unitCondition(),
                         p);
        }
        // The map moves within the same transaction, so it cannot stay behind under the old pair.
        renumberUnitMap(m_db, oldKod, oldId, dialog.kod(), dialog.kodId());
    });
    setInfo(QStringLiteral("Nastavuju přečíslované LHC "));
    // The new pair may sort elsewhere, so the list is read again and searched instead of keeping
    // the row index.
    nastavQuLHC(dialog.kod(), dialog.kodId());
    setInfo(QStringLiteral("Přečíslování LHC provedeno "));
    return true;
}

QStringList TFU_DTB_LES::Button4Click()
{
    QStringList out;
    // The upper bound is exclusive: codes 100000 to 1000099 match. The pattern is bound like the
    // other values, so its apostrophe needs no doubling.
    const sql::ResultSet rs = m_db.select(
        QStringLiteral("SELECT LHC_KOD, LHC_KOD_ID, ODD, DIL, POR, PSK, PSK_P, PSK_TEXT FROM POROST_SKUP "
                       "WHERE LHC_KOD_ID = 0 AND LHC_KOD >= :OD AND LHC_KOD < :DO AND PSK_TEXT LIKE :VZOR "
                       "ORDER BY LHC_KOD, ODD, DIL, POR, PSK"),
        {{QStringLiteral("OD"), 100000}, {QStringLiteral("DO"), 1000100}, {QStringLiteral("VZOR"), QStringLiteral("%'%")}});
    for (const sql::Row &r : rs.rows)
        out << QStringLiteral("or( LHC_KOD=%1 and ODD=%2 and DIL='%3' and POR='%4' and PSK='%5' )")
                   .arg(r.value(0).toString(), r.value(2).toString(), r.value(3).toString(), r.value(4).toString(),
                        r.value(5).toString());
    setInfo(QStringLiteral("Nalezeno skupin s apostrofem: %1").arg(out.size()));
    return out;
}

// Joins two separate selects in memory: species are gathered by storey, then the storeys are
// walked in order and one row is written per species. A storey with two species followed by one
// with none gives three rows, with ID 1 to 3. Without a current unit it returns 0 and leaves an
// existing file alone.
int TFU_DTB_LES::TabulkaDrevinychRad1(const QString &path)
{
    const LhcRow *r = aktualni();
    if (!r)
        return 0;
    setInfo(QStringLiteral("Tvořím tabulku TbKoIDC1"));
    const QVariantMap unit = unitParams(r->kod, r->kodId);
    const QString keys = QStringLiteral("ODD, DIL, POR, PSK, ETAZ");
    const sql::ResultSet storeys = m_db.select(
        QStringLiteral("SELECT %1 FROM ETAZ WHERE %2 ORDER BY ODD, ODD_ID, DIL, POR, PSK, ETAZ").arg(keys, unitCondition()),
        unit);
    const sql::ResultSet species = m_db.select(
        QStringLiteral("SELECT %1, DR_ZKR FROM DREVINA WHERE %2 ORDER BY ODD, ODD_ID, DIL, POR, PSK, ETAZ, DR_ZKR")
            .arg(keys, unitCondition()),
        unit);
    // The species of each storey, found by the storey's designation (a
    // species row of no storey does not hold up the others).
    const auto keyOf = [](const sql::Row &row) {
        QStringList parts;
        for (int c = 0; c < 5; ++c)
            parts << row.value(c).toString();
        return parts.join(QChar(0x1f));
    };
    QHash<QString, QStringList> speciesOf;
    // Column 5 is DR_ZKR, right after the five key columns. The select's order is kept within each
    // storey.
    for (const sql::Row &row : species.rows)
        speciesOf[keyOf(row)] << row.value(5).toString();
    const auto noBlanks = [](const QVariant &v) { return v.toString().remove(QLatin1Char(' ')); };

    bde::TableSchema schema;
    schema.fields = {{QStringLiteral("ODD"), bde::FieldType::Integer},  {QStringLiteral("DIL"), bde::FieldType::String, 1},
                     {QStringLiteral("POR"), bde::FieldType::String, 1}, {QStringLiteral("PSK"), bde::FieldType::String, 20},
                     {QStringLiteral("ETAZ"), bde::FieldType::String, 3}, {QStringLiteral("DR_ZKR"), bde::FieldType::String, 3},
                     {QStringLiteral("ID"), bde::FieldType::Float}};
    // The key spans all seven fields. ID is the running number, so two rows that agree in the
    // other six still have different keys.
    schema.primaryKeyFields = 7;
    bde::Table table;
    table.setTableName(path);
    // An earlier table at this path is removed first, so its rows and structure do not carry over.
    if (table.exists())
        table.deleteTable();
    table.setSchema(schema);
    table.createTable();
    table.open();
    int i = 0;
    const auto write = [&](const sql::Row &storey, const QString &code) {
        ++i;
        table.append();
        table.setValue(QStringLiteral("ODD"), storey.value(0));
        table.setValue(QStringLiteral("DIL"), storey.value(1));
        table.setValue(QStringLiteral("POR"), storey.value(2));
        // Blanks are removed only in the written values; the matching of species to storeys used
        // the values as read.
        table.setValue(QStringLiteral("PSK"), noBlanks(storey.value(3)));
        table.setValue(QStringLiteral("ETAZ"), noBlanks(storey.value(4)));
        table.setValue(QStringLiteral("DR_ZKR"), noBlanks(code));
        table.setValue(QStringLiteral("ID"), double(i));
        table.post();
    };
    for (const sql::Row &storey : storeys.rows) {
        const QStringList codes = speciesOf.value(keyOf(storey));
        // A storey without species still gets its row, with an empty code; the loop below then has
        // nothing to do.
        if (codes.isEmpty())
            write(storey, QString());
        for (const QString &code : codes)
            write(storey, code);
        setInfo(QStringLiteral("Do tbKonIDC %1").arg(i));
    }
    table.close();
    return i;
}

// ---- the tables beside the list

bool TFU_DTB_LES::login()
{
    // An empty callback counts as a successful login, for a connection that is already open.
    return !prihlaseni || prihlaseni();
}

bool TFU_DTB_LES::OtevriTabulky()
{
    setInfo(QStringLiteral("Přihašení do databáze"));
    if (!login()) {
        port::showMessage(QStringLiteral("V datbázi LHC nebudou tabulky otevřeny."));
        return false;
    }
    setInfo(QStringLiteral("Otvírání tabulek "));
    // Begun before the list is read, so that reading and later work share one transaction, which
    // ZavriTabulky commits.
    beginIfNone(m_db);
    OtevriLHC();
    // Row positions belong to the former contents, so each grid starts on its first row again.
    m_tableRow.clear();
    m_tablesOpen = true;
    setInfo(QStringLiteral("Tabulky otevřeny "));
    return true;
}

void TFU_DTB_LES::ZavriTabulky()
{
    // Closing commits and never rolls back: changes pending on the connection become permanent
    // here, including when only the link mode is switched.
    m_tablesOpen = false;
    if (m_db.inTransaction()) {
        setInfo(QStringLiteral("Zavíráni tabulky commit"));
        m_db.commit();
    }
    setInfo(QStringLiteral("Tabulky zavřeny"));
}

VazbaTabulky TFU_DTB_LES::vazba(const QString &table) const
{
    // The mode decides how deep the chain of masters is. SKODY hangs on DREVINA, ETAZ,
    // POROST_SKUP, POROST and LHC under Hierarchie, on DREVINA, ETAZ and LHC under ProDreviny, and
    // directly on LHC under ProLHC.
    switch (m_mode) {
    case RezimVazeb::Zadne:
        return {};
    case RezimVazeb::Hierarchie:
        return hierarchyLink(table);
    case RezimVazeb::ProDreviny:
        if (table == QLatin1String("DREVINA") || table == QLatin1String("SKODY") ||
            table == QLatin1String("DREV_ZALES"))
            return hierarchyLink(table);
        [[fallthrough]];
    case RezimVazeb::ProLHC:
        // Every row of the current unit; the parcels stay below their land.
        if (table == QLatin1String("PARC_PL_JP"))
            return hierarchyLink(table);
        if (!gridTables().contains(table))
            return {};
        // Only the unit's pair is matched; radkyTabulky adds the rest of the table's keys to the
        // order.
        return {QStringLiteral("LHC"), unitKeyFields(), unitKeyFields()};
    }
    return {};
}

void TFU_DTB_LES::setLinks(RezimVazeb mode, const QString &before, const QString &after)
{
    setInfo(before);
    const LhcRow *was = aktualni();
    // A copy of the row, not the pointer, because reopening the tables refills the list.
    const std::optional<LhcRow> keep = was ? std::optional<LhcRow>(*was) : std::nullopt;
    ZavriTabulky();
    // Set while the tables are closed. The mode stays changed even when the login below fails and
    // the tables remain closed.
    m_mode = mode;
    if (!OtevriTabulky())
        return;
    // OtevriLHC already stays on a unit that still exists. This search matters when the unit has
    // gone meanwhile: it goes to a neighbour instead of the first row.
    if (keep)
        nastavQuLHC(keep->kod, keep->kodId);
    setInfo(after);
}

void TFU_DTB_LES::NastavVazbyVTabulkach()
{
    setLinks(RezimVazeb::Hierarchie, QStringLiteral("Probíhá nastavení vazeb"), QStringLiteral("Vazby nastaveny"));
}

void TFU_DTB_LES::NastavVazbyVTabulkachProLHC()
{
    setLinks(RezimVazeb::ProLHC, QStringLiteral("Probíhá nastavení vazeb pro LHC"),
             QStringLiteral("Vazby pro LHC nastaveny"));
}

void TFU_DTB_LES::NastavVazbyVTabulkachProDreviny()
{
    setLinks(RezimVazeb::ProDreviny, QStringLiteral("Probíhá nastavení vazeb pro LHC"),
             QStringLiteral("Vazby pro Dreviny nastaveny"));
}

void TFU_DTB_LES::ZrusVazbyVTabulkach()
{
    setLinks(RezimVazeb::Zadne, QStringLiteral("Probíhá rušení vazeb"), QStringLiteral("Vazby zruseny"));
}

// Calls itself for the master, so each link costs one more select, with the topmost table read
// first. For SKODY under Hierarchie the selects run POROST, POROST_SKUP, ETAZ, DREVINA, SKODY; the
// unit itself comes from the list in memory.
sql::ResultSet TFU_DTB_LES::radkyTabulky(const QString &table)
{
    // Looked up before anything else, so an unknown name throws even while the tables are closed,
    // and only a known name reaches the statement's text.
    const CentralTable &t = centralTable(table);
    if (!m_tablesOpen)
        return {};
    const VazbaTabulky link = vazba(table);
    QStringList where;
    QVariantMap params;
    if (!link.master.isEmpty()) {
        // The values of the master's current row.
        QVariantList values;
        if (link.master == QLatin1String("LHC")) {
            const LhcRow *r = aktualni();
            if (!r)
                return {};
            values << r->kod << r->kodId;
        } else {
            const sql::ResultSet master = radkyTabulky(link.master);
            const int row = radekTabulky(link.master);
            // An empty master, or a row set beyond its end, gives no rows here instead of dropping
            // the condition and showing the whole table.
            if (row >= master.rows.size())
                return {};
            for (const QString &f : link.masterFields)
                values << master.rows[row].value(master.columnIndex(f));
        }
        // Placeholders are numbered by position: for POROST the condition becomes LHC_KOD = :M0
        // AND LHC_KOD_ID = :M1. The values were collected in the same order.
        for (int i = 0; i < link.masterFields.size(); ++i) {
            const QString name = QStringLiteral("M%1").arg(i);
            where << link.masterFields[i] + QStringLiteral(" = :") + name;
            params.insert(name, values.value(i));
        }
    }
    // The index fields first, then the table's keys for a stable order.
    QStringList order = link.indexFieldNames;
    // Under the unit link POROST is ordered by LHC_KOD, LHC_KOD_ID and then ODD, ODD_ID, DIL, POR;
    // the check keeps the first two from appearing twice. A stable order matters because a grid's
    // current row is only an index.
    for (const QString &k : t.keys)
        if (!order.contains(k))
            order << k;
    QString statement = QStringLiteral("SELECT * FROM ") + table;
    if (!where.isEmpty())
        statement += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    statement += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    return m_db.select(statement, params);
}

bool TFU_DTB_LES::VyprazdniTabulky()
{
    // Commits pending work and closes the grids first. They stay closed when the login is refused
    // or the emptying throws.
    ZavriTabulky();
    setInfo(QStringLiteral("Zajišťění exkluzivního přístupu "));
    if (!login()) {
        port::showMessage(QStringLiteral("Tabulky nebudou vyprázdněny."));
        return false;
    }
    QStringList tables = tablesChildrenFirst();
    inOneTransaction(m_db, [&] {
        // Nobody else writes into the tables while they are emptied.
        if (dynamic_cast<sql::PgConnection *>(&m_db))
            m_db.execute(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(tables.join(QStringLiteral(", "))));
        for (const QString &t : tables) {
            setInfo(QStringLiteral("Probíhá vyprázdnění tabulky ") + t);
            m_db.execute(QStringLiteral("DELETE FROM ") + t);
        }
    });
    setInfo(QStringLiteral("Rušení exkluzivního nastavení"));
    setInfo(QStringLiteral("Tabulky jsou prázdné"));
    // The emptying is already committed here. The login runs a second time, and the answer tells
    // whether the tables were opened again.
    return OtevriTabulky();
}

void TFU_DTB_LES::Button7Click()
{
    const LhcRow *r = aktualni();
    if (!r)
        return;
    const sql::ResultSet groups = m_db.select(
        QStringLiteral("SELECT ODD, DIL, POR, PSK FROM POROST_SKUP WHERE %1 ORDER BY ODD, ODD_ID, DIL, POR, PSK")
            .arg(unitCondition()),
        unitParams(r->kod, r->kodId));
    (void)groups;
}

WholeUnitCopy TFU_DTB_LES::ButCopyLHCClick(sql::Connection &target, QStringList *log)
{
    WholeUnitCopy out;
    const LhcRow *r = aktualni();
    if (!r)
        return out;
    const qint64 kod = r->kod, kodId = r->kodId;
    TFVybLHCID dialog;
    dialog.ELHC_KOD = QString::number(kod);
    dialog.ELHC_KOD_ID = QString::number(kodId);
    for (;;) {
        if (!dialog.ShowModal())
            return out;
        // Qualified because the member of the same name hides the free function. A copy that is
        // not done shows its message and the dialog returns; cancelling then answers with that
        // last refused result, its message included.
        out = central::ButCopyLHCClick(m_db, kod, kodId, target, dialog.kod(), dialog.kodId(), log);
        if (out.done)
            break;
        port::showMessage(out.message);
    }
    setInfo(out.message);
    // Only a copy into this same database adds a row to the list, so only then is it read again
    // and moved to the new unit.
    if (&target == &m_db)
        nastavQuLHC(dialog.kod(), dialog.kodId());
    return out;
}

} // namespace pluvo::central
