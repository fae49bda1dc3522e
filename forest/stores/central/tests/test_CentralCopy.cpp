// Copying rows between units of the central plan database: names with
// quotes, the retry with ODD_ID -1 inside a transaction, the whole unit as
// one transaction (PARC_PL_JP too, a count of failed rows), and what a
// second planner sees while a copy runs.

#include "forest/stores/central/CentralCopy.h"
#include "forest/stores/central/CentralRead.h"
#include "forest/stores/central/tests/CentralFixture.h"

#include "forest/model/testing/ForestTestSupport.h"

#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

namespace {

using namespace pluvo;
using namespace pluvo::central;
using namespace pluvo::central::testing;

class CentralCopyTest : public CentralDbTest {};

TEST_P(CentralCopyTest, QuotedNamesAreCopiedAsWritten)
{
    // Pasted into a statement, this text would close the string and drop the table. The copy has
    // to carry it as a value, and the ETAZ count at the end shows that the table is still there.
    const QString dil = QStringLiteral("a'); DROP TABLE ETAZ;--");
    addSmallUnit(db(), 1, 0, 5, 0, dil, QStringLiteral("1'a"));
    db().begin();
    QStringList log;
    // Parents go first, so a stand is in the target before its groups and storeys. The empty third
    // member of CopyTarget gives no ODD_ID override, and the copy is therefore read back as {5,
    // 0}.
    for (const QString &t : tablesParentsFirst())
        zkopirujTabulkuLHC(t, CopyTarget{2, 0, {}}, db(), db(), &log, 1, 0);
    db().commit();
    auto odd = NactiOddeleniZCentralniDatabaze(db(), 2, 0, {5, 0});
    const QString dump = centralDump(*odd);
    EXPECT_TRUE(dump.contains(dil + QStringLiteral("|1"))) << dump.toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("|1'a"))) << dump.toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("POR_TEXT=O'Neil"))) << dump.toStdString();
    EXPECT_EQ(central->count(QStringLiteral("ETAZ"), 2, 0), 1);
    EXPECT_EQ(central->count(QStringLiteral("PARC_PL_JP"), 2, 0), 1);
    // Refused rows are logged with this word, so an empty filter means that no insert failed.
    EXPECT_TRUE(log.filter(QStringLiteral("Nelze")).isEmpty()) << log.join(u'\n').toStdString();
}

// One row of the retry table: the copy mode and the override decide the first attempt, and the
// ODD_IDs already taken decide whether it collides.
struct RetryCase {
    const char *name;
    CopyMode mode;
    const char *override_;
    QList<qint64> existing; // ODD_IDs under which the target has the stand
    qint64 storedOddId;     // where the stand lands; 0 when it is refused
    int retries;
};

TEST_P(CentralCopyTest, RefusedRowRetriedOnceWithOddIdMinusOne)
{
    addSmallUnit(db(), 1, 0, 5, 0, QStringLiteral("A"), QStringLiteral("1"));
    // In the first case ODD_ID 5 is taken, so the row is refused once and lands under -1. With
    // override -1 there is no other number to try, with both 5 and -1 taken the retry fails too,
    // and a bulk copy does not retry. Override 7 meets no collision and is stored at once.
    const RetryCase cases[] = {
        {"in a transaction with override 5", CopyInTransaction, "5", {5}, -1, 1},
        {"in a transaction with override -1", CopyInTransaction, "-1", {-1}, 0, 0},
        {"retried row refused again", CopyInTransaction, "5", {5, -1}, 0, 1},
        {"bulk copy", CopyBulk, "5", {5}, 0, 0},
        {"no collision", CopyInTransaction, "7", {5}, 7, 0},
    };
    for (const RetryCase &c : cases) {
        // Each case runs in a transaction of its own that is rolled back at the end, so the stands
        // placed for one case do not collide in the next.
        db().begin();
        for (qint64 oddId : c.existing)
            addSmallUnit(db(), 2, 0, 5, oddId, QStringLiteral("A"), QStringLiteral("1"));
        QStringList log;
        // The condition selects unit (1, 0), which has a single stand, so one row is either copied
        // or failed. Source and target are the same connection.
        const CopyCount n = zkopirujCeleQuery(QStringLiteral("POROST"), c.mode, &log,
                                              CopyTarget{2, 0, QString::fromLatin1(c.override_)}, db(),
                                              unitCondition(), unitParams(1, 0), db());
        EXPECT_EQ(log.filter(QStringLiteral("Zkusím to nahrát s ODD_ID=-1")).size(), c.retries) << c.name;
        if (c.storedOddId == 0) {
            EXPECT_EQ(n.failed, 1) << c.name;
            EXPECT_EQ(n.copied, 0) << c.name;
            // Every refused attempt is logged, the retry included: with 5 and -1 both taken that
            // makes 1 + 1 = 2 lines, although the row counts as failed once.
            EXPECT_EQ(log.filter(QStringLiteral("Nelze provést 'INSERT INTO POROST")).size(), 1 + c.retries) << c.name;
        } else {
            EXPECT_EQ(n.copied, 1) << c.name;
            // The expected ODD_ID is not among the existing ones in these cases, so the one stand
            // found there is the copied row.
            EXPECT_EQ(db().select(QStringLiteral("SELECT count(*) FROM POROST WHERE LHC_KOD = 2 AND ODD_ID = :I"),
                                  {{QStringLiteral("I"), c.storedOddId}})
                          .rows[0][0]
                          .toInt(),
                      1)
                << c.name;
        }
        // A refused row leaves the transaction usable.
        EXPECT_EQ(db().select(QStringLiteral("SELECT count(*) FROM LHC")).rows[0][0].toInt(), 2) << c.name;
        db().rollback();
    }
}

TEST_P(CentralCopyTest, WholeUnitIsOneTransactionWithParcels)
{
    // Two compartments in one unit give one LHC row and two rows in each of the six tables below
    // it, hence the two parcel rows expected in the copy.
    addSmallUnit(db(), 1, 0, 5, 0, QStringLiteral("A"), QStringLiteral("1"));
    addSmallUnit(db(), 1, 0, 6, 0, QStringLiteral("B"), QStringLiteral("2"));
    QStringList log;
    const WholeUnitCopy done = ButCopyLHCClick(db(), 1, 0, db(), 3, 1, &log);
    EXPECT_TRUE(done.done) << done.message.toStdString();
    EXPECT_EQ(done.count.failed, 0);
    // Compares the number of rows, not their contents.
    EXPECT_EQ(central->rowsOfUnit(3, 1), central->rowsOfUnit(1, 0));
    EXPECT_EQ(central->count(QStringLiteral("PARC_PL_JP"), 3, 1), 2);
    EXPECT_FALSE(db().inTransaction()) << "the copy commits";
    EXPECT_TRUE(log.contains(QStringLiteral("V tabulce DREVINA začínám kopírovat.")));

    // The first copy has left an LHC row for 3/1, so the same call now ends with a message instead
    // of adding to that unit.
    const WholeUnitCopy again = ButCopyLHCClick(db(), 1, 0, db(), 3, 1, &log);
    EXPECT_FALSE(again.done);
    EXPECT_EQ(again.message, QStringLiteral("Nelze zkopírovat. LHC_KOD \"3\", LHC_KOD_ID \"1\" již existuje. Zadej znovu."));
}

TEST_P(CentralCopyTest, WholeUnitIntoSecondDatabaseCountsFailedRows)
{
    addSmallUnit(db(), 1, 0, 5, 0, QStringLiteral("A"), QStringLiteral("1"));
    CentralDb second(GetParam());
    // A species row the second database already holds under the new pair
    // is refused; everything else goes in.
    addSmallUnit(second.db(), 9, 9, 5, 0, QStringLiteral("A"), QStringLiteral("1"));
    // The LHC row has to go, or the copy would refuse the pair 9/9 as already existing. The loop
    // then clears the other tables but leaves DREVINA, so its one row is the single collision.
    second.db().execute(QStringLiteral("DELETE FROM LHC"));
    for (const QString &t : {QStringLiteral("POROST"), QStringLiteral("POROST_SKUP"), QStringLiteral("ETAZ"),
                             QStringLiteral("JINE_POZ"), QStringLiteral("PARC_PL_JP")})
        second.db().execute(QStringLiteral("DELETE FROM %1").arg(t));
    QStringList log;
    const WholeUnitCopy done = ButCopyLHCClick(db(), 1, 0, second.db(), 9, 9, &log);
    // A refused row does not stop the copy: the result is still done, and the message carries the
    // number of failed rows.
    EXPECT_TRUE(done.done);
    EXPECT_EQ(done.count.failed, 1);
    EXPECT_TRUE(done.message.contains(QStringLiteral("1 řádků se nepodařilo"))) << done.message.toStdString();
    EXPECT_EQ(second.count(QStringLiteral("POROST"), 9, 9), 1);
    EXPECT_EQ(second.count(QStringLiteral("PARC_PL_JP"), 9, 9), 1);
    EXPECT_EQ(log.filter(QStringLiteral("Nelze provést 'INSERT INTO DREVINA")).size(), 1) << log.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, CentralCopyTest, ::testing::Values(Engine::Postgres, Engine::Sqlite),
                         engineTestName);

// ---- two planners on one server

TEST(CentralCopyTwoConnections, OtherPlannerSeesCopyOnlyAfterCommit)
{
    // This test uses no fixture class, so it prepares the forest classes and checks the database
    // error itself.
    pluvo::test::EnsureForestClasses();
    CentralDb central(Engine::Postgres);
    ASSERT_TRUE(central.error().isEmpty()) << central.error().toStdString();
    addSmallUnit(central.db(), 1, 0, 5, 0, QStringLiteral("A"), QStringLiteral("1"));
    auto other = central.connectAgain();
    // Adds one group and one species row, so a visible copy of the small unit gives 2.
    const auto seen = [&other] {
        return other->select(QStringLiteral("SELECT count(*) FROM POROST_SKUP WHERE LHC_KOD = 2")).rows[0][0].toInt() +
               other->select(QStringLiteral("SELECT count(*) FROM DREVINA WHERE LHC_KOD = 2")).rows[0][0].toInt();
    };
    // The rollback pass must come first. It leaves unit 2 empty for the second pass, whereas rows
    // from an earlier commit would already be visible while the next copy is open, and would
    // collide with it.
    for (const bool commit : {false, true}) {
        central.db().begin();
        for (const QString &t : tablesParentsFirst())
            zkopirujCeleQuery(t, CopyInTransaction, nullptr, CopyTarget{2, 0, {}}, central.db(), unitCondition(),
                              unitParams(1, 0), central.db());
        // PostgreSQL does not show a transaction's uncommitted rows to another connection, so the
        // count stays 0 although the copying connection has inserted them.
        EXPECT_EQ(seen(), 0) << "while the copy is open";
        if (commit)
            central.db().commit();
        else
            central.db().rollback();
        EXPECT_EQ(seen(), commit ? 2 : 0) << (commit ? "after ANO" : "after NE");
    }
}

} // namespace
