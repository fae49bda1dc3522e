// A unit over the central plan database (kind OraIDC): the person picks a
// unit of the list, the header and the first compartment come from the
// server, then the compartment list and compartments by number.

#include "forest/unit/e_LesniCelek.h"

#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/testing/ForestTestSupport.h"
#include "forest/stores/central/CentralRead.h"
#include "forest/stores/central/tests/CentralFixture.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"

#include "platform/core/text/IniFile.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/port/sql/testing/PgTestServer.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace pluvo;
using namespace pluvo::central;
using namespace pluvo::central::testing;

// One scripted choice drives the whole chain: nactiPrvniOddeleni logs in with the settings file,
// shows the unit list, reads the header of the chosen unit and then loads a compartment. The later
// calls go on with the same unit object, so they need no second choice.
TEST(LesniCelekCentral, PickedUnitReadsHeaderFirstCompartmentListAndByNumber)
{
    pluvo::test::EnsureForestClasses();
    auto &server = sql::testing::PgTestServer::shared();
    ASSERT_TRUE(server.running()) << server.error().toStdString();
    server.createDatabase(QStringLiteral("lhp_unit"));
    {
        auto db = server.connect(QStringLiteral("lhp_unit"));
        createSchema(*db);
        // Unit 7 differs from unit 5 in every column, so the header checks can tell which row was
        // read. The doubled apostrophe is the SQL escape for a single one. ETAT_TV is not stored
        // here, yet the header is expected to give it.
        db->execute(QStringLiteral("INSERT INTO LHC (LHC_KOD, LHC_KOD_ID, LHC_NAZ, ETAT_TO, ETAT_TC) VALUES "
                                   "(5, 0, 'Jiné', 1, 2), (7, 1, 'Lesy O''Neil', 300, 500)"));
        // Saved in the order 2, 1, so that getting compartment 1 first and the list 1, 2 shows
        // ordering by number and not by time of writing.
        for (int odd : {2, 1})
            zapisOddeleni(*db, *gen98::testing::makeCompartment(odd, 2, 1), 7, 1, 0);
    }
    QTemporaryDir config;
    // The settings folder is program-wide: it must point at the temporary folder before a unit
    // logs in, and it is set back at the end because that folder goes with the test.
    SetUserConfigFolder(config.path());
    {
        IniFile ini(config.filePath(QStringLiteral("vorem.INI")));
        ini.WriteString(QStringLiteral("LHP"), QStringLiteral("Host"), server.address().host);
        ini.WriteString(QStringLiteral("LHP"), QStringLiteral("Database"), server.databaseName(QStringLiteral("lhp_unit")));
        ini.WriteString(QStringLiteral("LHP"), QStringLiteral("User"), server.address().user);
        ASSERT_TRUE(ini.save());
    }
    port::ScriptedHost host;
    ScriptedCentralDialogs dialogs;
    // The index counts from 0, so 1 picks the second row, unit 7. The only entry is used up by the
    // first unit; the second unit further down finds no choice left.
    dialogs.unitRows = {1};
    {
        TLesniCelek unit;
        unit.SetTypDatLHP(OraIDC);
        unit.nactiPrvniOddeleni();
        EXPECT_EQ(dialogs.shown.value(0), QStringLiteral("Seznam LHC 2 (0)"));
        EXPECT_EQ(unit.LHC()->FLHC_NAZ, QStringLiteral("Lesy O'Neil"));
        // ETAT_TC less ETAT_TO of the chosen row: 500 - 300 = 200.
        EXPECT_EQ(unit.LHC()->FETAT_TV, 200);
        ASSERT_TRUE(unit.AktualniOddeleni());
        EXPECT_EQ(unit.AktualniOddeleni()->ODD(), 1);
        EXPECT_TRUE(unit.KonecOddeleni()) << "a database delivers one compartment";
        EXPECT_EQ(unit.SeznamOddeleni(), QStringList({CisloOddeleniVSeznamu(1), CisloOddeleniVSeznamu(2)}));
        EXPECT_TRUE(unit.OddeleniDleCisla(QStringLiteral("2")));
        EXPECT_EQ(unit.AktualniOddeleni()->ODD(), 2);
        EXPECT_FALSE(unit.OddeleniDleCisla(QStringLiteral("9")));
    }
    {
        // Closing the list without a choice loads nothing.
        TLesniCelek unit;
        unit.SetTypDatLHP(OraIDC);
        unit.nactiPrvniOddeleni();
        EXPECT_FALSE(unit.AktualniOddeleni());
    }
    SetUserConfigFolder(QString());
}

// Binding a unit of the central database logs in and reads the header of
// the unit its caller named; without a login, or for a unit the database
// lacks, it fails naming why.
TEST(LesniCelekCentral, BindingLogsInAndReadsTheNamedUnitsHeader)
{
    pluvo::test::EnsureForestClasses();
    auto &server = sql::testing::PgTestServer::shared();
    ASSERT_TRUE(server.running()) << server.error().toStdString();
    server.createDatabase(QStringLiteral("lhp_bind"));
    {
        auto db = server.connect(QStringLiteral("lhp_bind"));
        createSchema(*db);
        db->execute(QStringLiteral("INSERT INTO LHC (LHC_KOD, LHC_KOD_ID, LHC_NAZ, ETAT_TO, ETAT_TC) VALUES "
                                   "(7, 1, 'Lesy O''Neil', 300, 500)"));
    }
    QTemporaryDir config;
    SetUserConfigFolder(config.path());
    port::ScriptedHost host;
    {
        // No section of the database in the settings: no login.
        TLesniCelek unit;
        unit.SetTypDatLHP(OraIDC);
        EXPECT_FALSE(unit.nactiSE());
        ASSERT_FALSE(host.messages().isEmpty());
        // The refusal must come from the missing login, not from a message that this kind of data
        // cannot be read yet.
        for (const QString &m : host.messages())
            EXPECT_FALSE(m.contains(QStringLiteral("zatím nelze načíst"))) << m.toStdString();
    }
    {
        IniFile ini(config.filePath(QStringLiteral("vorem.INI")));
        ini.WriteString(QStringLiteral("LHP"), QStringLiteral("Host"), server.address().host);
        ini.WriteString(QStringLiteral("LHP"), QStringLiteral("Database"), server.databaseName(QStringLiteral("lhp_bind")));
        ini.WriteString(QStringLiteral("LHP"), QStringLiteral("User"), server.address().user);
        ASSERT_TRUE(ini.save());
    }
    // The pair of numbers names a unit, so 7 with id 2 fails although 7 with id 1 exists. The pair
    // 0, 0 names no unit: binding then succeeds on the login alone and the header name stays
    // empty.
    const struct {
        int kod, kodId;
        bool bound;
        const char *name;
    } cases[] = {{7, 1, true, "Lesy O'Neil"}, {7, 2, false, ""}, {0, 0, true, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kodId);
        // The host is shared by all cases, so messages of an earlier one would otherwise count
        // here.
        host.clear();
        TLesniCelek unit;
        unit.SetTypDatLHP(OraIDC);
        // Both numbers have to be in the header before nactiSE, which takes from there which unit
        // to read.
        unit.LHC()->FLHC_KOD = c.kod;
        unit.LHC()->FLHC_KOD_ID = c.kodId;
        EXPECT_EQ(unit.nactiSE(), c.bound) << host.messages().join('\n').toStdString();
        EXPECT_EQ(unit.LHC()->FLHC_NAZ, QString::fromUtf8(c.name));
        if (!c.bound) {
            EXPECT_TRUE(host.messages().join('\n').contains(QStringLiteral("LHC_KOD_ID 2")))
                << host.messages().join('\n').toStdString();
        }
    }
    SetUserConfigFolder(QString());
}

} // namespace
