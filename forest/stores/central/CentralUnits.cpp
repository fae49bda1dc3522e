#include "forest/stores/central/CentralUnits.h"

#include "forest/stores/central/CentralDialogs.h"

#include "forest/codelists/DotazF1.h"
#include "platform/core/text/IniFile.h"
#include "platform/port/bde/Table.h"
#include "platform/port/ui/Host.h"

#include <QFileInfo>
#include <QHash>

namespace pluvo::central {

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
    sql::PgAddress a = adresaAliasu(m_settings, alias);
    QString password;
    for (const QString &line : params) {
        if (line.startsWith(QStringLiteral("USER NAME="), Qt::CaseInsensitive)) {
            const QString user = line.mid(10).trimmed();
            if (!user.isEmpty())
                a.user = user;
        } else if (line.startsWith(QStringLiteral("PASSWORD="), Qt::CaseInsensitive)) {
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
    try {
        user = adresaAliasu(connection.settingsFile(), alias).user;
    } catch (const CentralDbError &) {
    }
    login.userName = user.isEmpty() ? QStringLiteral("LHP") : user;
    login.alias = alias;
    return ConnectDatabaseNaAno(connection, login);
}

void TFU_DTB_LES::setInfo(const QString &text)
{
    m_info = text;
    port::host().progressText(text);
}

void TFU_DTB_LES::OtevriLHC()
{
    const LhcRow *was = aktualni();
    const bool keep = was != nullptr;
    const qint64 keepKod = was ? was->kod : 0, keepId = was ? was->kodId : 0;
    setInfo(QStringLiteral("Otvírám tabulku QuLHC"));
    const sql::ResultSet rs =
        m_db.select(QStringLiteral("SELECT LHC_KOD, LHC_KOD_ID, LHC_NAZ FROM LHC ORDER BY LHC_KOD, LHC_KOD_ID"));
    m_list.clear();
    for (const sql::Row &r : rs.rows)
        m_list.append({r.value(0).toLongLong(), r.value(1).toLongLong(), r.value(2).toString()});
    m_row = m_list.isEmpty() ? -1 : 0;
    if (keep)
        for (int i = 0; i < m_list.size(); ++i)
            if (m_list[i].kod == keepKod && m_list[i].kodId == keepId)
                m_row = i;
    setInfo(QStringLiteral("Tabulka LHC nastavena."));
}

const LhcRow *TFU_DTB_LES::aktualni() const
{
    return m_row >= 0 && m_row < m_list.size() ? &m_list[m_row] : nullptr;
}

void TFU_DTB_LES::nastavQuLHC(qint64 kod, qint64 kodId)
{
    m_row = -1;
    OtevriLHC();
    if (m_list.isEmpty())
        return;
    int i = 0;
    const int last = int(m_list.size()) - 1;
    while (i < last && m_list[i].kod < kod)
        ++i;
    if (m_list[i].kod == kod)
        while (i < last && m_list[i].kodId < kodId && m_list[i + 1].kod == kod)
            ++i;
    m_row = i;
}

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
    });
}

void TFU_DTB_LES::VyprazdniTabulkyProLHC()
{
    if (const LhcRow *r = aktualni()) {
        deleteUnitRows(r->kod, r->kodId, false);
        setInfo(QStringLiteral("Mazání řádků LHC provedeno "));
    }
}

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
    const qint64 kod = r->kod, kodId = r->kodId;
    // The row to come back to: the one after, else the one before.
    const int row = m_row;
    deleteUnitRows(kod, kodId, true);
    setInfo(QStringLiteral("obnovuji seznam lhc"));
    m_row = -1;
    OtevriLHC();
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
        QVariantMap p = unitParams(oldKod, oldId);
        p.insert(QStringLiteral("NOVY_KOD"), dialog.kod());
        p.insert(QStringLiteral("NOVY_ID"), dialog.kodId());
        for (const QString &t : tables) {
            setInfo(QStringLiteral("Přečíslovávám LHC v tabulce ") + t);
            m_db.execute(QStringLiteral("UPDATE %1 SET LHC_KOD = :NOVY_KOD, LHC_KOD_ID = :NOVY_ID WHERE ").arg(t) +
                             unitCondition(),
                         p);
        }
    });
    setInfo(QStringLiteral("Nastavuju přečíslované LHC "));
    nastavQuLHC(dialog.kod(), dialog.kodId());
    setInfo(QStringLiteral("Přečíslování LHC provedeno "));
    return true;
}

QStringList TFU_DTB_LES::Button4Click()
{
    QStringList out;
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
    for (const sql::Row &row : species.rows)
        speciesOf[keyOf(row)] << row.value(5).toString();
    const auto noBlanks = [](const QVariant &v) { return v.toString().remove(QLatin1Char(' ')); };

    bde::TableSchema schema;
    schema.fields = {{QStringLiteral("ODD"), bde::FieldType::Integer},  {QStringLiteral("DIL"), bde::FieldType::String, 1},
                     {QStringLiteral("POR"), bde::FieldType::String, 1}, {QStringLiteral("PSK"), bde::FieldType::String, 20},
                     {QStringLiteral("ETAZ"), bde::FieldType::String, 3}, {QStringLiteral("DR_ZKR"), bde::FieldType::String, 3},
                     {QStringLiteral("ID"), bde::FieldType::Float}};
    schema.primaryKeyFields = 7;
    bde::Table table;
    table.setTableName(path);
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
        table.setValue(QStringLiteral("PSK"), noBlanks(storey.value(3)));
        table.setValue(QStringLiteral("ETAZ"), noBlanks(storey.value(4)));
        table.setValue(QStringLiteral("DR_ZKR"), noBlanks(code));
        table.setValue(QStringLiteral("ID"), double(i));
        table.post();
    };
    for (const sql::Row &storey : storeys.rows) {
        const QStringList codes = speciesOf.value(keyOf(storey));
        if (codes.isEmpty())
            write(storey, QString());
        for (const QString &code : codes)
            write(storey, code);
        setInfo(QStringLiteral("Do tbKonIDC %1").arg(i));
    }
    table.close();
    return i;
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
        out = central::ButCopyLHCClick(m_db, kod, kodId, target, dialog.kod(), dialog.kodId(), log);
        if (out.done)
            break;
        port::showMessage(out.message);
    }
    setInfo(out.message);
    if (&target == &m_db)
        nastavQuLHC(dialog.kod(), dialog.kodId());
    return out;
}

} // namespace pluvo::central
