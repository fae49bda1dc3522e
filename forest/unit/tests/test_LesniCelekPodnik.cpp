// A unit kept in the state forest enterprise's database, on a PostgreSQL
// server of the test's own: the header, the compartment list and a
// compartment by number with its edge cases (texts with apostrophes, two
// special-status rows, the storey "01", rows of another unit), the names
// the stands read from the server, and a read that loses its server.

#include "forest/unit/e_LesniCelek.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/testing/ForestTestSupport.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/plan/PlanModule.h"
#include "forest/unit/ForestUnitModule.h"
#include "forest/unit/sources/PodnikLCR.h"
#include "forest/unit/tests/LcrSchema.h"

#include "platform/core/text/IniFile.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/port/sql/testing/PgTestServer.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace pluvo;

// Unit 7 (id 1): compartments 0 (never listed), 3 and 5; compartment 5 of
// unit id 2 is another unit's and must not leak in.
void fillLcrUnit(sql::Connection &db)
{
    // Doubled apostrophes are SQL's escape, so 'Lesy O''Neil' is stored as Lesy O'Neil. In T_LHC 7
    // is the unit's code and 1 its id, and the id opens the unit's rows in the other tables. The
    // compartments go in as 0, 5, 3, so an ascending list proves that the read sorts them. The
    // rows marked 'cizí' share compartment, stand and group numbers with unit id 1 and differ by
    // id, so a query without the id would bring them into the dump.
    const QStringList rows = {
        "INSERT INTO T_LHC VALUES (7, 1, 'Lesy O''Neil'), (8, 2, 'Jiné')",
        "INSERT INTO T_ODD VALUES (1, 0), (1, 5), (1, 3), (2, 5)",
        "INSERT INTO T_DIL VALUES (1, 5, 'A'), (1, 5, 'B'), (2, 5, 'A')",
        "INSERT INTO T_POR VALUES (1, 5, 'A', '1', 12, 'A', '16a', '1', '54', NULL, 'Porost u O''Brienů', 'L12x',"
        " NULL, 'R3', 'P07', NULL),"
        " (1, 5, 'B', '2', 13, NULL, NULL, NULL, NULL, NULL, 'holina', NULL, NULL, NULL, NULL, NULL),"
        " (2, 5, 'A', '1', 12, NULL, NULL, NULL, NULL, NULL, 'cizí', NULL, NULL, NULL, NULL, NULL)",
        "INSERT INTO T_PSK VALUES (1, 5, 'A', '1', 12, '1a', 2.75, 2.80, 2.50, 'x3', 200100, '3K', '3K1', NULL, NULL,"
        " 600001, 'skupina ''pod skálou''', '2'),"
        " (2, 5, 'A', '1', 12, '9z', 9, 9, 9, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'cizí', NULL)",
        "INSERT INTO T_ZVS VALUES (1, 5, 'A', '1', 12, '5'), (1, 5, 'A', '1', 12, '7')",
        "INSERT INTO T_KATEG VALUES (1, 5, 'A', '1', 12, 4, '10a', 'k3')",
        "INSERT INTO T_BZL VALUES (1, 5, 'B', '2', 13, 1, 600001, 'U200123', 0.30, 0.31, 0.30, '1', NULL, 'B')",
        "INSERT INTO T_JP VALUES (1, 5, 'B', '2', 13, 2, 600001, 200050, 0.5, 0.5, 0.5, 2, '2', NULL)",
        "INSERT INTO T_ETAZ VALUES (1, 5, 'A', '1', 12, '1a', '01', 1, 45, 9, 30, 'P', 0.5),"
        " (1, 5, 'A', '1', 12, '1a', '2', 1, 10, NULL, NULL, NULL, NULL)",
        "INSERT INTO T_DREVIN VALUES (1, 5, 'A', '1', 12, '1a', '01', 'SM', 80, 7, 24, 'b28', 350),"
        " (1, 5, 'A', '1', 12, '1a', '01', 'BK', 20, 3, 22, NULL, NULL),"
        " (1, 5, 'A', '1', 12, '1a', '2', 'SM', 90, 10, 3, NULL, NULL)",
        "INSERT INTO T_ZAL_DR VALUES (1, 5, 'A', '1', 12, '1a', '01', 'BK', 0.25)",
        "INSERT INTO T_POSKOZ VALUES (1, 5, 'A', '1', 12, '1a', '01', 'SM', 80, '4', 3),"
        " (1, 5, 'A', '1', 12, '1a', '01', 'BK', 20, '6', 1)",
        "INSERT INTO C_054 VALUES (1, 54, 'Ing. D''Amato')",
        "INSERT INTO C_MAJ VALUES (1, 12, 1, 'Obec Horní Lhota'), (1, 12, 2, 'jiný druh')",
        "INSERT INTO C_ORG_UR VALUES (3, 1, 1, 'Revír Na Skále')",
    };
    for (const QString &r : rows)
        db.execute(r);
}

// The database is made and filled once for the suite, while the settings folder and the scripted
// host are new for each test. No test changes the rows, so the tests can run in any order. Two of
// them end server sessions, which is why each test opens its own connections.
class LesniCelekPodnik : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::EnsureForestClasses();
        InitPlanModule();
        InitForestUnitModule();
        // The server is shared by the whole test program, and this suite keeps to its own
        // database, lcr_orac.
        auto &server = sql::testing::PgTestServer::shared();
        // A server that did not start is passed over here and reported by SetUp, where the
        // assertion fails each test with the server's own error text.
        if (!server.running())
            return;
        // createDatabase() and connect() take this short name. Settings and catalogue queries need
        // the name the server itself uses, which databaseName() gives.
        server.createDatabase(QStringLiteral("lcr_orac"));
        auto db = server.connect(QStringLiteral("lcr_orac"));
        createLcrSchema(*db);
        fillLcrUnit(*db);
    }

    void SetUp() override
    {
        // This check comes first because the settings below are built from the address of a
        // running server.
        ASSERT_TRUE(server().running()) << server().error().toStdString();
        // The folder must be set before a unit connects, because nactiSE() takes its host,
        // database and user from the LCR section of vorem.INI in it. With a folder of its own, a
        // test can change the settings without touching another test or the user's real
        // configuration.
        SetUserConfigFolder(config.path());
        IniFile ini(config.filePath(QStringLiteral("vorem.INI")));
        ini.WriteString(QStringLiteral("LCR"), QStringLiteral("Host"), server().address().host);
        ini.WriteString(QStringLiteral("LCR"), QStringLiteral("Database"),
                        server().databaseName(QStringLiteral("lcr_orac")));
        ini.WriteString(QStringLiteral("LCR"), QStringLiteral("UserName"), server().address().user);
        ASSERT_TRUE(ini.save());
    }

    static sql::testing::PgTestServer &server() { return sql::testing::PgTestServer::shared(); }

    // Prepares a unit without connecting it; nactiSE() does that. The kind, the code and the id
    // have to be set before, and 7 with 1 must match the first row of T_LHC, since the id selects
    // the rows that are read.
    std::unique_ptr<TLesniCelek> openUnit()
    {
        auto unit = std::make_unique<TLesniCelek>();
        unit->SetTypDatLHP(OraLCR);
        unit->LHC()->FLHC_KOD = 7;
        unit->LHC()->FLHC_KOD_ID = 1;
        return unit;
    }

    // QTemporaryDir removes its folder when the fixture object is destroyed, so the INI file lasts
    // for one test.
    QTemporaryDir config;
    port::ScriptedHost host;
};

// A line per element below the compartment: its class, designation and
// the values the test looks at.
QStringList lcrDump(TOddeleni &odd)
{
    // A parent's line comes before those of its children, and the indentation grows with the
    // level. The whole list is compared at once, so a wrong order of rows fails the test as much
    // as a wrong value.
    QStringList out;
    for (TDilec *sub : ChildrenOf<TDilec>(odd.DilecMN()))
        for (TPorost *stand : ChildrenOf<TPorost>(sub->PorostMN())) {
            // A stand is named by its sub-compartment and its own number, so "A" and "1" give
            // "A1". The values go through the published properties, which also covers the
            // conversion to text.
            out << sub->DIL() + stand->POR() + QStringLiteral(" maj ") + stand->FMAJ_KOD + QStringLiteral(" zvl ") +
                       stand->GetPropertyStringByName(QStringLiteral("ZVL_STATUT")) + QStringLiteral(" text ") +
                       stand->GetPropertyStringByName(QStringLiteral("POR_TEXT"));
            for (TPorostniSkupina *g : ChildrenOf<TPorostniSkupina>(stand->PorostniSkupinaMN())) {
                out << QStringLiteral(" psk ") + g->GetPropertyStringByName(QStringLiteral("PSK_Nactene")) +
                           QStringLiteral(" P ") + g->GetPropertyStringByName(QStringLiteral("PSK_P")) +
                           QStringLiteral(" text ") + g->GetPropertyStringByName(QStringLiteral("PSK_TEXT"));
                for (TEtaz *e : ChildrenOf<TEtaz>(g->EtazMN())) {
                    QStringList species;
                    for (TDrevina *d : ChildrenOf<TDrevina>(e->DrevinaMN())) {
                        // A species is its code, its share and then the kind of each damage row.
                        // SM with 80 and damage 4 gives "SM/80/4", and SM with 90 and no damage
                        // row gives "SM/90".
                        QString s = d->GetPropertyStringByName(QStringLiteral("DR_ZKR")) + QLatin1Char('/') +
                                    d->GetPropertyStringByName(QStringLiteral("PROC_SOUS"));
                        for (TElement *p : d->PoskozeniMN()->Children())
                            s += QLatin1Char('/') + p->GetPropertyStringByName(QStringLiteral("POSKOZ_D"));
                        species << s;
                    }
                    QStringList planted;
                    for (TElement *z : e->ZalesneniMN()->Children())
                        planted << z->GetPropertyStringByName(QStringLiteral("ZAL_DR"));
                    out << QStringLiteral("  etaz '") + e->GetPropertyStringByName(QStringLiteral("ETAZ_nactene")) +
                               QStringLiteral("' vek ") + e->GetPropertyStringByName(QStringLiteral("VEK")) +
                               QStringLiteral(" dr ") + species.join(QLatin1Char(' ')) + QStringLiteral(" zal ") +
                               planted.join(QLatin1Char(' '));
                }
            }
            // The set is null for a stand without such rows, not merely empty. Stand A1 shows the
            // difference: an empty set would add the line " bezlesi 0", which the expected dump
            // does not have.
            if (stand->ExistujiciBezlesiMN())
                out << QStringLiteral(" bezlesi ") + QString::number(stand->ExistujiciBezlesiMN()->GetCount());
            if (stand->ExistujiciJinyPozemekMN())
                out << QStringLiteral(" jine ") + QString::number(stand->ExistujiciJinyPozemekMN()->GetCount());
        }
    return out;
}

} // namespace

TEST_F(LesniCelekPodnik, HeaderListAndCompartmentsByNumber)
{
    auto unit = openUnit();
    ASSERT_TRUE(unit->nactiSE()) << host.messages().join('\n').toStdString();
    unit->nactiPrvniOddeleni();
    EXPECT_EQ(unit->LHC()->FLHC_NAZ, QStringLiteral("Lesy O'Neil"));
    // Compartment 0 is no compartment; the list is ascending.
    EXPECT_EQ(unit->SeznamOddeleni(), (QStringList{"  3", "  5"}));
    // Compartment 5 was inserted before 3, so the first one loaded follows the sorted list and not
    // the order of the rows.
    EXPECT_EQ(unit->stareOddeleni(), 3);
    // A compartment without sub-compartment rows comes with its number only.
    EXPECT_EQ(unit->AktualniOddeleni()->DilecMN()->GetCount(), 0);
    // The end is expected at once, while 5 is still in the list. The test therefore reaches the
    // second compartment by its number and not by a step.
    EXPECT_TRUE(unit->KonecOddeleni());

    ASSERT_TRUE(unit->OddeleniDleCisla(QStringLiteral("5")));
    TOddeleni *odd = unit->AktualniOddeleni();
    ASSERT_NE(odd, nullptr);
    // The group has the areas 2.75, 2.80 and 2.50 in its row, and PSK_P must be the third. Of the
    // two special-status rows, 5 and 7, the stand shows 5. B2 has none, which leaves two spaces
    // after "zvl". Each storey keeps its own species: SM appears with 80 in '01' and with 90 in
    // '2'.
    EXPECT_EQ(lcrDump(*odd), (QStringList{
                                 "A1 maj 12 zvl 5 text Porost u O'Brienů",
                                 " psk 1a P 2.5 text skupina 'pod skálou'",
                                 "  etaz '01' vek 45 dr SM/80/4 BK/20/6 zal BK",
                                 "  etaz '2' vek 10 dr SM/90 zal ",
                                 "B2 maj 13 zvl  text holina",
                                 " bezlesi 1",
                                 " jine 1",
                             }));
    TEtaz *first = ChildAt<TEtaz>(
        ChildAt<TPorostniSkupina>(
            ChildAt<TPorost>(ChildAt<TDilec>(odd->DilecMN(), 0)->PorostMN(), 0)->PorostniSkupinaMN(), 0)
            ->EtazMN(),
        0);
    // The storey is " 1" in its three places; its rows were found by "01".
    EXPECT_EQ(first->GetPropertyStringByName(QStringLiteral("ETAZ")), QStringLiteral(" 1 "));
    // The messages are checked before the next read, so the test says nothing on whether asking
    // for the absent compartment 9 is reported to the user.
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
    EXPECT_EQ(unit->OddeleniDleCislaBezTransformace(9), nullptr);
}

TEST_F(LesniCelekPodnik, StandNamesComeFromTheServer)
{
    auto unit = openUnit();
    ASSERT_TRUE(unit->nactiSE());
    unit->NactiCiselPluvoZOraclu();
    ASSERT_TRUE(unit->OddeleniDleCisla(QStringLiteral("5")));
    TPorost *stand = ChildAt<TPorost>(ChildAt<TDilec>(unit->AktualniOddeleni()->DilecMN(), 0)->PorostMN(), 0);
    ASSERT_NE(stand, nullptr);
    // C_MAJ holds two names for owner code 12, one for kind 1 and one for kind 2. The kind is set
    // here so that the lookup has to pick 'Obec Horní Lhota' and not 'jiný druh'.
    stand->FMAJ_DRUH = 1;
    EXPECT_EQ(stand->GetPropertyStringByName(QStringLiteral("MAJ_NAZ")), QStringLiteral("Obec Horní Lhota"));
    EXPECT_EQ(stand->GetPropertyStringByName(QStringLiteral("OLH_nazev")), QStringLiteral("Ing. D'Amato"));
    EXPECT_EQ(stand->GetPropertyStringByName(QStringLiteral("ORG_UROVEN1_nazev")), QStringLiteral("Revír Na Skále"));
    // The plan's lists refer to the unit's link to the database.
    TCiselPluvo *plan = unit->CiselPluvo();
    EXPECT_NE(plan->LOraLCR(), nullptr);
}

TEST_F(LesniCelekPodnik, ALoginGivenUpConnectsNothing)
{
    // SetUp has already written this file. Only the database name is replaced, with one the server
    // does not have, so the host and the user stay valid and it is the database that makes the
    // connection fail.
    IniFile ini(config.filePath(QStringLiteral("vorem.INI")));
    ini.WriteString(QStringLiteral("LCR"), QStringLiteral("Database"), QStringLiteral("neni_taková"));
    ASSERT_TRUE(ini.save());
    auto unit = openUnit();
    EXPECT_FALSE(unit->nactiSE());
    // The login form was offered with the settings' user and given up.
    ASSERT_EQ(host.loginsShown.size(), 1u);
    EXPECT_EQ(host.loginsShown.front().userName, server().address().user);
    // value() answers an empty string for an index outside the list. With no messages at all the
    // index is -1, and the comparison fails instead of the program stopping.
    EXPECT_EQ(host.messages().value(host.messages().size() - 1),
              QStringLiteral("Databáze státního podniku nebude připojena."));
    // Asking for the first compartment without a connection must do no harm, and -1 means that
    // none is held.
    unit->nactiPrvniOddeleni();
    EXPECT_EQ(unit->stareOddeleni(), -1);
}

namespace {

// A connection that loses its server after a number of SELECTs: the
// server ends its session, as when the server is stopped.
class LosingConnection : public sql::Connection {
public:
    // The inner connection is borrowed and must outlive this object. The count is the number of
    // SELECTs that still succeed: with 1 the first passes and the second finds the session ended.
    LosingConnection(sql::PgConnection &inner, int selectsBeforeLoss) : m_inner(inner), m_left(selectsBeforeLoss) {}
    QString displayName() const override { return m_inner.displayName(); }
    sql::ResultSet select(const QString &statement, const QVariantMap &params) override
    {
        // The counter goes on below zero after the loss, so the session is ended once. The
        // statement is then still sent on the dead session, and the error that reaches the caller
        // is the real one of the connection.
        if (m_left-- == 0) {
            auto killer = sql::testing::PgTestServer::shared().connect(QStringLiteral("lcr_orac"));
            killer->select(QStringLiteral("SELECT pg_terminate_backend(:PID)"), {{QStringLiteral("PID"), pid()}});
        }
        return m_inner.select(statement, params);
    }
    // Only SELECTs count towards the loss; the other calls pass straight through.
    int execute(const QString &statement, const QVariantMap &params) override
    {
        return m_inner.execute(statement, params);
    }
    void begin() override { m_inner.begin(); }
    void commit() override { m_inner.commit(); }
    void rollback() override { m_inner.rollback(); }
    bool inTransaction() const override { return m_inner.inTransaction(); }
    // The process number is asked on the inner connection, so it does not use up a counted SELECT.
    // It is kept because the session cannot be asked again once it has ended.
    qlonglong pid()
    {
        if (!m_pid)
            m_pid = m_inner.select(QStringLiteral("SELECT pg_backend_pid()")).rows.first().first().toLongLong();
        return m_pid;
    }

private:
    sql::PgConnection &m_inner;
    int m_left;
    qlonglong m_pid = 0;
};

} // namespace

TEST_F(LesniCelekPodnik, AServerLostMidReadGivesACzechMessageAndNoCompartment)
{
    // The counts cut the read near its start, further on and late. A count of n needs a read of at
    // least n + 1 SELECTs; a shorter one would finish undisturbed and reach the ADD_FAILURE below.
    for (int selects : {1, 4, 11}) {
        SCOPED_TRACE(selects);
        // Each round needs a new connection, since the round before ended its session on the
        // server.
        auto db = server().connect(QStringLiteral("lcr_orac"));
        LosingConnection losing(*db, selects);
        losing.pid();
        std::unique_ptr<TOddeleni> odd;
        try {
            odd = NactiOddeleniDleCisla_LCR(losing, QStringLiteral("1"), 5);
            ADD_FAILURE() << "the read went on without its server";
        } catch (const PodnikCteniError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Oddělení 5 z databáze státního podniku")))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("nelze načíst")));
        }
        EXPECT_EQ(odd, nullptr);
    }
}

TEST_F(LesniCelekPodnik, ALostConnectionKeepsTheCompartmentHeld)
{
    auto unit = openUnit();
    ASSERT_TRUE(unit->nactiSE());
    // Compartment 3 is loaded first so that there is something to lose when the next read fails.
    ASSERT_TRUE(unit->OddeleniDleCisla(QStringLiteral("3")));
    // Every other session of the database ends: the unit's among them.
    auto killer = server().connect(QStringLiteral("lcr_orac"));
    // The session's own process is left out, or the query would end the connection it runs on. The
    // catalogue lists databases by their real names, hence databaseName() for the parameter.
    killer->select(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                  "WHERE datname = :DB AND pid <> pg_backend_pid()"),
                   {{QStringLiteral("DB"), server().databaseName(QStringLiteral("lcr_orac"))}});
    // Unlike the reading function, which throws, the unit answers false and shows a message. The
    // compartment held must be given up only once the new one has been read.
    EXPECT_FALSE(unit->OddeleniDleCisla(QStringLiteral("5")));
    EXPECT_EQ(unit->stareOddeleni(), 3);
    ASSERT_FALSE(host.messages().isEmpty());
    EXPECT_TRUE(host.messages().last().contains(QStringLiteral("z databáze státního podniku")))
        << host.messages().last().toStdString();
}
