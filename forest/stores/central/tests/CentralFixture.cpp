/*
 * Creates a fresh central database per object, on the shared PostgreSQL test server or in an
 * SQLite file, fills it with small units, answers the dialogs from queues and prints a compartment
 * as text. The constructor either leaves an error text or a connection with the schema in place,
 * and SetUp checks that text before a test body runs. The row counts look at the database, while
 * centralDump walks the elements in memory, so a compartment from another store can be compared
 * with one read from the central tables.
 */
#include "forest/stores/central/tests/CentralFixture.h"

#include "forest/stores/central/CentralCopy.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/testing/ForestTestSupport.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/stores/paradox/Gen98RowMaps.h"

#include "platform/port/sql/SqliteConnection.h"
#include "platform/port/sql/testing/PgTestServer.h"

#include <algorithm>

namespace pluvo::central::testing {

namespace {
// Shared by the objects of the whole test program, because they create their databases on one
// server and the names must differ: the first is centralni_1, the next centralni_2.
int databaseNumber = 0;
}

const char *engineName(Engine e)
{
    return e == Engine::Postgres ? "Postgres" : "Sqlite";
}

CentralDb::CentralDb(Engine engine) : m_engine(engine)
{
    if (engine == Engine::Postgres) {
        auto &server = sql::testing::PgTestServer::shared();
        if (!server.running()) {
            // On this path m_db stays null, so db() and count() must not be called; callers look
            // at error() first.
            m_error = server.error();
            return;
        }
        m_name = QStringLiteral("centralni_%1").arg(++databaseNumber);
        server.createDatabase(m_name);
        m_db = server.connect(m_name);
    } else {
        // The file lies in m_dir, which is declared before m_db, so the connection is destroyed
        // before the temporary directory is removed.
        m_db = std::make_unique<sql::SqliteConnection>(m_dir.filePath(QStringLiteral("centralni.s3db")),
                                                       sql::SqliteConnection::Mode::Create);
    }
    createSchema(*m_db);
}

std::unique_ptr<sql::Connection> CentralDb::connectAgain() const
{
    if (m_engine == Engine::Postgres)
        return sql::testing::PgTestServer::shared().connect(m_name);
    // Opened with ReadWrite instead of Create, since the constructor has already made this file
    // and its tables.
    return std::make_unique<sql::SqliteConnection>(m_dir.filePath(QStringLiteral("centralni.s3db")),
                                                   sql::SqliteConnection::Mode::ReadWrite);
}

qint64 CentralDb::count(const QString &table, qint64 kod, qint64 kodId)
{
    // A table name cannot be a bound parameter, so it is put into the text, while the unit's two
    // numbers are bound. count(*) gives one row even when nothing matches, so rows[0][0] exists.
    return m_db->select(QStringLiteral("SELECT count(*) FROM %1 WHERE ").arg(table) + unitCondition(),
                        unitParams(kod, kodId))
        .rows[0][0]
        .toLongLong();
}

void addSmallUnit(sql::Connection &db, qint64 kod, qint64 kodId, qint64 odd, qint64 oddId, const QString &dil,
                  const QString &psk)
{
    // One parameter map serves every statement below. The designations are bound, not pasted, so a
    // test may pass texts with quotes in dil and psk.
    QVariantMap p = unitParams(kod, kodId);
    p.insert(QStringLiteral("ODD"), odd);
    p.insert(QStringLiteral("ODD_ID"), oddId);
    p.insert(QStringLiteral("DIL"), dil);
    p.insert(QStringLiteral("PSK"), psk);
    // The values stand in the order of cols, and the two must change together. The stand's
    // designation POR is fixed to '1', so two calls for one unit must differ in compartment,
    // ODD_ID or dil to give different stands.
    const QString unit = QStringLiteral(":LHC_KOD, :LHC_KOD_ID, :ODD, :ODD_ID, :DIL, '1'");
    const QString cols = QStringLiteral("LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR");
    // A second call for the same unit keeps the LHC row and adds six more rows below it: two calls
    // on an empty database leave 1 + 6 + 6 = 13 rows.
    if (!lhcExistuje(db, kod, kodId))
        db.execute(QStringLiteral("INSERT INTO LHC (LHC_KOD, LHC_KOD_ID, LHC_NAZ) VALUES (:LHC_KOD, :LHC_KOD_ID, "
                                  "'O''Neil')"),
                   p);
    db.execute(QStringLiteral("INSERT INTO POROST (%1, POR_TEXT) VALUES (%2, 'O''Neil')").arg(cols, unit), p);
    db.execute(QStringLiteral("INSERT INTO POROST_SKUP (%1, PSK, PSK_P) VALUES (%2, :PSK, 1.5)").arg(cols, unit), p);
    db.execute(QStringLiteral("INSERT INTO ETAZ (%1, PSK, ETAZ) VALUES (%2, :PSK, '1')").arg(cols, unit), p);
    db.execute(QStringLiteral("INSERT INTO DREVINA (%1, PSK, ETAZ, DR_ZKR, ZAST) VALUES (%2, :PSK, '1', 'SM', 100)")
                   .arg(cols, unit),
               p);
    db.execute(QStringLiteral("INSERT INTO JINE_POZ (%1, JP, JP_ID, MAJ_KOD) VALUES (%2, 1, 0, 'M')").arg(cols, unit),
               p);
    db.execute(QStringLiteral("INSERT INTO PARC_PL_JP (%1, JP, JP_ID, MAJ_KOD, PAR_SKU_KN, PAR_CIS, PAR_POD, "
                              "PAR_DIL) VALUES (%2, 1, 0, 'M', 600001, 12, 3, 0)")
                   .arg(cols, unit),
               p);
}

bool ScriptedCentralDialogs::vyberLHC(const QList<LhcRow> &units, int &row)
{
    // Recorded before the answer is chosen, so a cancelled dialog shows up in the list too; row is
    // still the caller's preset here.
    shown << QStringLiteral("Seznam LHC %1 (%2)").arg(units.size()).arg(row);
    if (unitRows.empty())
        return false;
    row = unitRows.front();
    unitRows.pop_front();
    return true;
}

bool ScriptedCentralDialogs::zadejLHC(QString &kod, QString &kodId)
{
    shown << QStringLiteral("Zadej LHC %1 %2").arg(kod, kodId);
    // There are two ways to cancel: an empty queue, or an entry without a value. Such an entry is
    // used up, so with the queue {nullopt, (7, 1)} the first call cancels and the second answers 7
    // and 1.
    if (pairs.empty() || !pairs.front()) {
        if (!pairs.empty())
            pairs.pop_front();
        return false;
    }
    kod = pairs.front()->first;
    kodId = pairs.front()->second;
    pairs.pop_front();
    return true;
}

void ScriptedCentralDialogs::vyberOddId(qint64 odd, const QList<qint64> &found, QString &oddIdNove)
{
    QStringList ids;
    for (qint64 id : found)
        ids << QString::number(id);
    shown << QStringLiteral("Výběr ODD_ID %1: %2 (%3)").arg(odd).arg(ids.join(u',')).arg(oddIdNove);
    // An empty text keeps the preset but still uses up its place in the queue, so later answers
    // stay matched to later calls.
    if (!oddIds.empty()) {
        if (!oddIds.front().isEmpty())
            oddIdNove = oddIds.front();
        oddIds.pop_front();
    }
}

KonecTransakce ScriptedCentralDialogs::ukonceniTransakce()
{
    shown << QStringLiteral("Ukončení transakce");
    if (endings.empty())
        return KonecTransakce::Zpet;
    const KonecTransakce k = endings.front();
    endings.pop_front();
    return k;
}

void CentralDbTest::SetUp()
{
    pluvo::test::EnsureForestClasses();
    central = std::make_unique<CentralDb>(GetParam());
    // A fatal failure in SetUp makes GoogleTest skip the test body, which would otherwise use a
    // null connection.
    ASSERT_TRUE(central->error().isEmpty()) << central->error().toStdString();
}

std::string engineTestName(const ::testing::TestParamInfo<Engine> &info)
{
    // GoogleTest takes only letters, digits and underscores in a parameter's name, so the engine
    // names must stay that plain.
    return engineName(info.param);
}

qint64 CentralDb::rowsOfUnit(qint64 kod, qint64 kodId)
{
    // LHC is counted apart from the list; a list that held LHC as well would count it twice.
    qint64 n = count(QStringLiteral("LHC"), kod, kodId);
    for (const QString &t : tablesChildrenFirst())
        n += count(t, kod, kodId);
    return n;
}

namespace {

// The line is built from the table's own column mapping, so a newly mapped column enters the
// comparison without a change here. The caller passes key texts in extra, and they end the line.
void dumpElement(QStringList &out, const char *table, const TObecnyLesniPrvek &e, QStringList extra = {})
{
    QStringList values{e.classInfo().name, e.GetName()};
    for (const MappedColumn &c : centralTable(QLatin1String(table)).mapped)
        values << QLatin1String(c.property) + QLatin1Char('=') + gen98::propText(e, c.property);
    out << (values + extra).join(QLatin1Char('|'));
}

} // namespace

// The walk goes depth first in the order of the children, so a different order of stands or groups
// makes the texts differ. The heading gives ODD without ODD_ID, which lets the same compartment be
// compared under another ODD_ID.
QString centralDump(TOddeleni &odd)
{
    using gen98::propText;
    QStringList out{QStringLiteral("ODD=") + propText(odd, "ODD")};
    for (TDilec *dil : ChildrenOf<TDilec>(odd.DilecMN()))
        for (TPorost *por : ChildrenOf<TPorost>(dil->PorostMN())) {
            // A stand's line ends with DIL and POR, for example "A|1"; the tests on quoted
            // designations search for that ending.
            dumpElement(out, "POROST", *por, {propText(*dil, "DIL"), propText(*por, "POR")});
            for (TKategorie1 *k : ChildrenOf<TKategorie1>(por->Kategorie1Mn()))
                out << QStringLiteral("KATEGORIE=") + propText(*k, "KATEGORIE");
            for (TBezlesi *b : ChildrenOf<TBezlesi>(por->BezlesiMN()))
                dumpElement(out, "BEZLESI", *b, {propText(*b, "BZL")});
            for (TJinyPozemek *j : ChildrenOf<TJinyPozemek>(por->JinyPozemekMN()))
                dumpElement(out, "JINE_POZ", *j, {propText(*j, "JP")});
            for (TPorostniSkupina *g : ChildrenOf<TPorostniSkupina>(por->PorostniSkupinaMN())) {
                dumpElement(out, "POROST_SKUP", *g, {propText(*g, "PSK")});
                for (TEtaz *e : ChildrenOf<TEtaz>(g->EtazMN())) {
                    dumpElement(out, "ETAZ", *e, {propText(*e, "ETAZ"), propText(*e, "ZAL_DRUH")});
                    // The central tables give a storey's species in the
                    // order of their codes.
                    auto species = ChildrenOf<TDrevina>(e->DrevinaMN());
                    // The sort works on a list of pointers, so the storey itself keeps its order.
                    std::sort(species.begin(), species.end(), [](TDrevina *a, TDrevina *b) {
                        return propText(*a, "DR_ZKR") < propText(*b, "DR_ZKR");
                    });
                    for (TDrevina *d : species) {
                        dumpElement(out, "DREVINA", *d, {propText(*d, "DR_ZKR")});
                        for (TPoskozeni *p : ChildrenOf<TPoskozeni>(d->PoskozeniMN()))
                            dumpElement(out, "SKODY", *p, {propText(*p, "POSKOZ_D")});
                    }
                    for (TZalesneni *z : ChildrenOf<TZalesneni>(e->ZalesneniMN()))
                        dumpElement(out, "DREV_ZALES", *z, {propText(*z, "ZAL_DR")});
                }
            }
        }
    return out.join(QLatin1Char('\n'));
}

} // namespace pluvo::central::testing
