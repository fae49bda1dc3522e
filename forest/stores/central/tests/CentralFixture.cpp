#include "forest/stores/central/tests/CentralFixture.h"

#include "forest/model/levels/HierarchyHelpers.h"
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
            m_error = server.error();
            return;
        }
        m_name = QStringLiteral("centralni_%1").arg(++databaseNumber);
        server.createDatabase(m_name);
        m_db = server.connect(m_name);
    } else {
        m_db = std::make_unique<sql::SqliteConnection>(m_dir.filePath(QStringLiteral("centralni.s3db")),
                                                       sql::SqliteConnection::Mode::Create);
    }
    createSchema(*m_db);
}

std::unique_ptr<sql::Connection> CentralDb::connectAgain() const
{
    if (m_engine == Engine::Postgres)
        return sql::testing::PgTestServer::shared().connect(m_name);
    return std::make_unique<sql::SqliteConnection>(m_dir.filePath(QStringLiteral("centralni.s3db")),
                                                   sql::SqliteConnection::Mode::ReadWrite);
}

qint64 CentralDb::count(const QString &table, qint64 kod, qint64 kodId)
{
    return m_db->select(QStringLiteral("SELECT count(*) FROM %1 WHERE ").arg(table) + unitCondition(),
                        unitParams(kod, kodId))
        .rows[0][0]
        .toLongLong();
}

namespace {

void dumpElement(QStringList &out, const char *table, const TObecnyLesniPrvek &e, QStringList extra = {})
{
    QStringList values{e.classInfo().name, e.GetName()};
    for (const MappedColumn &c : centralTable(QLatin1String(table)).mapped)
        values << QLatin1String(c.property) + QLatin1Char('=') + gen98::propText(e, c.property);
    out << (values + extra).join(QLatin1Char('|'));
}

} // namespace

QString centralDump(TOddeleni &odd)
{
    using gen98::propText;
    QStringList out{QStringLiteral("ODD=") + propText(odd, "ODD")};
    for (TDilec *dil : ChildrenOf<TDilec>(odd.DilecMN()))
        for (TPorost *por : ChildrenOf<TPorost>(dil->PorostMN())) {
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
