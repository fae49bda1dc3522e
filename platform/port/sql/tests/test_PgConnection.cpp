// The PostgreSQL connection against a server of the test's own: parameters
// turned into "$n" outside quotes, values bound (never pasted), types read
// back, transactions seen by a second connection, the pair lock.

#include "platform/port/sql/PgConnection.h"
#include "platform/port/sql/testing/PgTestServer.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

using sql::PgConnection;
using sql::testing::PgTestServer;

struct NumberingCase {
    const char *statement;
    const char *expected;
    QStringList names;
};

TEST(PgConnectionParameters, NumberedOutsideQuotesAndCasts)
{
    const NumberingCase cases[] = {
        {"SELECT * FROM T WHERE A = :A AND B = :b", "SELECT * FROM T WHERE A = $1 AND B = $2", {"A", "b"}},
        {"WHERE A = :x OR B = :X", "WHERE A = $1 OR B = $1", {"x"}},
        {"SELECT ':A', \"x:B\" FROM T", "SELECT ':A', \"x:B\" FROM T", {}},
        {"SELECT 'O''Neil :A' || :B", "SELECT 'O''Neil :A' || $1", {"B"}},
        {"SELECT :A::integer", "SELECT $1::integer", {"A"}},
        {"SELECT 1 :", "SELECT 1 :", {}},
    };
    for (const auto &c : cases) {
        QStringList names;
        EXPECT_EQ(PgConnection::numberParameters(QString::fromUtf8(c.statement), names),
                  QString::fromUtf8(c.expected))
            << c.statement;
        EXPECT_EQ(names, c.names) << c.statement;
    }
}

class PgConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server().running()) << server().error().toStdString();
        db = server().connect();
        db->execute(QStringLiteral("DROP TABLE IF EXISTS T"));
        db->execute(QStringLiteral("CREATE TABLE T (K INTEGER PRIMARY KEY, S VARCHAR(40), F DOUBLE PRECISION, "
                                   "D DATE, N NUMERIC(10,2))"));
    }
    static PgTestServer &server() { return PgTestServer::shared(); }
    std::unique_ptr<PgConnection> db;
};

TEST_F(PgConnectionTest, ValuesTravelBoundAndReadBackByType)
{
    const QString nasty = QStringLiteral("a'); DROP TABLE T;--");
    EXPECT_EQ(db->execute(QStringLiteral("INSERT INTO T (K, S, F, D, N) VALUES (:K, :S, :F, :D, :N)"),
                          {{"K", 1}, {"S", nasty}, {"F", 12.5}, {"D", QDate(2001, 3, 5)}, {"N", 3.25}}),
              1);
    db->execute(QStringLiteral("INSERT INTO T (K, S) VALUES (:K, :S)"), {{"K", 2}, {"S", QVariant()}});
    const sql::ResultSet r = db->select(QStringLiteral("SELECT k, s, f, d, n FROM T ORDER BY K"));
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.columns, QStringList({"K", "S", "F", "D", "N"}));
    EXPECT_EQ(r.rows[0][0].toLongLong(), 1);
    EXPECT_EQ(r.rows[0][1].toString(), nasty);
    EXPECT_DOUBLE_EQ(r.rows[0][2].toDouble(), 12.5);
    EXPECT_EQ(r.rows[0][3].toDate(), QDate(2001, 3, 5));
    EXPECT_DOUBLE_EQ(r.rows[0][4].toDouble(), 3.25);
    EXPECT_FALSE(r.rows[1][1].isValid()) << "NULL reads as an invalid value";
    EXPECT_EQ(r.declaredTypes[0], QStringLiteral("INTEGER"));
}

// The bulk load reads every value back as it was written: the characters
// its text form escapes, a text that looks like its NULL mark, the empty
// text beside NULL, numbers and dates; enough rows for the stream to go in
// several chunks; columns named in another order than the table's.
TEST_F(PgConnectionTest, CopiedRowsReadBackAsWritten)
{
    const QList<sql::Row> tricky = {
        {1, QStringLiteral("tab\there"), 0.1, QDate(2001, 3, 5), 3.25},
        {2, QStringLiteral("line\nbreak\rreturn"), -1e-300, QVariant(), QVariant()},
        {3, QStringLiteral("back\\slash \\N"), 12.5, QDate(1999, 12, 31), 0},
        {4, QStringLiteral("\\N"), QVariant(), QVariant(), -7.5},
        {5, QString(""), 1.0 / 3.0, QVariant(), QVariant()},
        {6, QVariant(), 2.0, QVariant(), QVariant()},
        {7, QStringLiteral("Smrk ztepilý – O'Neil \"a');--"), 1e300, QVariant(), 1},
    };
    QList<sql::Row> rows;
    for (const sql::Row &r : tricky)
        rows << sql::Row{r[4], r[3], r[2], r[1], r[0]};
    // About two megabytes of rows after the tricky ones.
    for (int k = 100; k < 60100; ++k)
        rows << sql::Row{QVariant(), QVariant(), double(k) / 7.0, QStringLiteral("řádek %1 ").arg(k), k};
    db->copyRows(QStringLiteral("T"), {"N", "D", "F", "S", "K"}, rows);

    const sql::ResultSet r = db->select(QStringLiteral("SELECT K, S, F, D, N FROM T ORDER BY K"));
    ASSERT_EQ(r.rows.size(), rows.size());
    for (qsizetype i = 0; i < tricky.size(); ++i) {
        const sql::Row &want = tricky[i];
        const sql::Row &got = r.rows[i];
        EXPECT_EQ(got[0].toLongLong(), want[0].toLongLong());
        EXPECT_EQ(got[1].isValid(), want[1].isValid()) << "NULL stays NULL, the empty text stays a text: " << i;
        EXPECT_EQ(got[1].toString(), want[1].toString()) << i;
        EXPECT_EQ(got[2].isValid(), want[2].isValid()) << i;
        EXPECT_EQ(got[2].toDouble(), want[2].toDouble()) << "doubles travel whole: " << i;
        EXPECT_EQ(got[3].toDate(), want[3].toDate()) << i;
        EXPECT_EQ(got[4].isValid(), want[4].isValid()) << i;
        EXPECT_DOUBLE_EQ(got[4].toDouble(), want[4].toDouble()) << i;
    }
    EXPECT_EQ(r.rows.back()[1].toString(), QStringLiteral("řádek 60099 "));
    EXPECT_EQ(r.rows.back()[2].toDouble(), 60099.0 / 7.0);
}

// A refused row (a key the table holds, a text that is no number) leaves
// every row of the stream out, names the table, and the connection goes on.
TEST_F(PgConnectionTest, RefusedCopyLeavesNoRowAndTheConnectionWorks)
{
    db->execute(QStringLiteral("INSERT INTO T (K) VALUES (5)"));
    const QList<QList<sql::Row>> refused = {
        {{1, QStringLiteral("a")}, {5, QStringLiteral("b")}},
        {{1, QStringLiteral("a")}, {QStringLiteral("x"), QStringLiteral("b")}},
    };
    for (const QList<sql::Row> &rows : refused) {
        try {
            db->copyRows(QStringLiteral("T"), {"K", "S"}, rows);
            FAIL() << "no error";
        } catch (const sql::SqlError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("COPY T"))) << e.what();
        }
        EXPECT_EQ(db->select(QStringLiteral("SELECT count(*) FROM T")).rows[0][0].toInt(), 1);
    }
    db->begin();
    EXPECT_THROW(db->copyRows(QStringLiteral("T"), {"K"}, {{5}}), sql::SqlError);
    db->rollback();
    db->copyRows(QStringLiteral("T"), {"K"}, {{6}});
    EXPECT_EQ(db->select(QStringLiteral("SELECT count(*) FROM T")).rows[0][0].toInt(), 2);
}

TEST_F(PgConnectionTest, ErrorsNameTheDatabaseAndStatement)
{
    try {
        db->execute(QStringLiteral("INSERT INTO CHYBI (A) VALUES (1)"));
        FAIL() << "no error";
    } catch (const sql::SqlError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("CHYBI"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("selhal"))) << e.what();
    }
    EXPECT_THROW(db->select(QStringLiteral("SELECT :A")), sql::SqlError) << "a parameter without a value";
    PgConnection closed;
    EXPECT_THROW(closed.select(QStringLiteral("SELECT 1")), sql::SqlError);
    sql::PgAddress wrong = server().address(QStringLiteral("neni_takova"));
    EXPECT_THROW(closed.open(wrong), sql::SqlError);
}

TEST_F(PgConnectionTest, OtherConnectionSeesCommittedRowsOnly)
{
    auto other = server().connect();
    const QString count = QStringLiteral("SELECT count(*) FROM T");
    db->begin();
    EXPECT_TRUE(db->inTransaction());
    db->execute(QStringLiteral("INSERT INTO T (K) VALUES (1)"));
    EXPECT_EQ(other->select(count).rows[0][0].toInt(), 0);
    db->rollback();
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(other->select(count).rows[0][0].toInt(), 0);
    db->begin();
    db->execute(QStringLiteral("INSERT INTO T (K) VALUES (2)"));
    db->commit();
    EXPECT_EQ(other->select(count).rows[0][0].toInt(), 1);
}

TEST_F(PgConnectionTest, PairLockHeldByOneSessionUntilItEnds)
{
    auto other = server().connect();
    EXPECT_TRUE(db->tryLock(100, 0));
    EXPECT_FALSE(other->tryLock(100, 0));
    EXPECT_TRUE(other->tryLock(100, 1)) << "another pair is free";
    db->close();
    EXPECT_TRUE(other->tryLock(100, 0)) << "a closed session's lock is gone";
}

TEST_F(PgConnectionTest, AnotherConnectionIsItsOwnSession)
{
    auto second = db->another();
    EXPECT_EQ(second->address().database, db->address().database);
    EXPECT_TRUE(db->tryLock(7, 7));
    EXPECT_FALSE(second->tryLock(7, 7));
    db->close();
    EXPECT_THROW(db->another(), sql::SqlError);
}

} // namespace

namespace {

// On the test run's shared server a database a test names is the
// process's own: its real name carries the process's mark, so that test
// processes running side by side never meet in one database. On a server
// of the process's own the name is taken as it is.
TEST(PgTestServerDatabases, ANamedDatabaseIsTheProcessOwn)
{
    auto &server = PgTestServer::shared();
    ASSERT_TRUE(server.running()) << server.error().toStdString();
    server.createDatabase(QStringLiteral("vlastni"));
    auto db = server.connect(QStringLiteral("vlastni"));
    const QString real = db->select(QStringLiteral("SELECT current_database()")).rows[0][0].toString();
    EXPECT_EQ(real, server.databaseName(QStringLiteral("vlastni")));
    EXPECT_EQ(server.address(QStringLiteral("vlastni")).database, real);
    if (server.sharedByRun()) {
        const QString own = server.address().database;
        EXPECT_NE(own, QStringLiteral("postgres")) << "the default database is the process's own too";
        EXPECT_EQ(real, own + QStringLiteral("_vlastni"));
    } else {
        EXPECT_EQ(real, QStringLiteral("vlastni"));
    }
}

} // namespace
