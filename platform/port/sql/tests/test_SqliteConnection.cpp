#include "platform/port/sql/SqliteConnection.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

using namespace sql;

namespace {

QString makeDatabase(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("t.s3db"));
    SqliteConnection c(path, SqliteConnection::Mode::Create);
    c.execute(QStringLiteral("CREATE TABLE Cis (Kod VARCHAR(4) PRIMARY KEY, Popis TEXT, Cislo INTEGER)"));
    c.execute(QStringLiteral("CREATE INDEX ByPopis ON Cis (Popis)"));
    for (const auto &[kod, popis] : {std::pair{"SM", "smrk ztepilý"}, std::pair{"BO", "borovice lesní"}})
        c.execute(QStringLiteral("INSERT INTO Cis VALUES (:K, :P, :C)"),
                  {{QStringLiteral("K"), QString::fromUtf8(kod)},
                   {QStringLiteral("P"), QString::fromUtf8(popis)},
                   {QStringLiteral("C"), 7}});
    return path;
}

} // namespace

TEST(SqliteConnection, MissingFileIsAnErrorAndNotCreated)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chybi.s3db"));
    for (auto mode : {SqliteConnection::Mode::ReadOnly, SqliteConnection::Mode::ReadWrite}) {
        SqliteConnection c;
        EXPECT_THROW(c.open(path, mode), SqlError);
        EXPECT_FALSE(c.isOpen());
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST(SqliteConnection, SQLitesLockIsKeptUnlessOneThreadAtATimeUsesTheConnection)
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir);
    using Mode = SqliteConnection::Mode;
    using Threads = SqliteConnection::Threads;
    const struct {
        Mode mode;
        Threads threads;
        bool locked;
    } cases[] = {
        {Mode::ReadOnly, Threads::Shared, true},
        {Mode::ReadWrite, Threads::Shared, true},
        {Mode::ReadOnly, Threads::OneThreadAtATime, false},
        {Mode::ReadWrite, Threads::OneThreadAtATime, false},
    };
    for (const auto &c : cases) {
        SqliteConnection db;
        // Opened the other way first: a connection opened again takes the
        // new way, not the one it had.
        db.open(path, c.mode, c.locked ? Threads::OneThreadAtATime : Threads::Shared);
        EXPECT_EQ(db.locked(), !c.locked);
        db.open(path, c.mode, c.threads);
        EXPECT_EQ(db.locked(), c.locked) << int(c.mode) << " " << int(c.threads);
        PreparedStatement st = db.prepare(QStringLiteral("SELECT Popis FROM Cis WHERE Kod = ?"));
        st.start({QStringLiteral("SM")});
        ASSERT_TRUE(st.next());
        EXPECT_EQ(QString::fromUtf8(st.value(0).bytes), QStringLiteral("smrk ztepilý"));
    }
    EXPECT_FALSE(SqliteConnection().locked());
}

TEST(SqliteConnection, FileThatIsNoDatabaseIsRefusedWhenOpened)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("text.s3db"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    SqliteConnection c;
    try {
        c.open(path, SqliteConnection::Mode::ReadOnly);
        FAIL() << "opened a file that is no database";
    } catch (const SqlError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("text.s3db"))) << e.what();
    }
    EXPECT_FALSE(c.isOpen());
}

TEST(SqliteConnection, ValuesAreBoundNeverPasted)
{
    QTemporaryDir dir;
    SqliteConnection c(makeDatabase(dir), SqliteConnection::Mode::ReadWrite);
    // A value that would end the statement if it were pasted into it.
    const QString hostile = QStringLiteral("x'); DROP TABLE Cis; --");
    c.execute(QStringLiteral("INSERT INTO Cis (Kod, Popis) VALUES (:K, :P)"),
              {{QStringLiteral("K"), QStringLiteral("Q")}, {QStringLiteral("P"), hostile}});
    const ResultSet r =
        c.select(QStringLiteral("SELECT Popis FROM Cis WHERE Kod = :k"), {{QStringLiteral("K"), "Q"}});
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0][0].toString(), hostile);
    EXPECT_TRUE(c.tableExists(QStringLiteral("cis")));
    // Two statements in one call are refused rather than run unseen.
    EXPECT_THROW(c.execute(QStringLiteral("DELETE FROM Cis; DROP TABLE Cis")), SqlError);
    EXPECT_EQ(c.select(QStringLiteral("SELECT count(*) FROM Cis")).rows[0][0].toInt(), 3);
    // A parameter without a value is an error, not a NULL.
    EXPECT_THROW(c.select(QStringLiteral("SELECT * FROM Cis WHERE Kod = :MISSING")), SqlError);
}

TEST(SqliteConnection, ValueTypesAndTableDescription)
{
    QTemporaryDir dir;
    SqliteConnection c(makeDatabase(dir), SqliteConnection::Mode::ReadOnly);
    const ResultSet r =
        c.select(QStringLiteral("SELECT Kod, Popis, Cislo, NULL AS N, 2.5 AS F FROM Cis ORDER BY Kod"));
    EXPECT_EQ(r.columns, (QStringList{"Kod", "Popis", "Cislo", "N", "F"}));
    EXPECT_EQ(r.declaredTypes.value(0), QStringLiteral("VARCHAR(4)"));
    EXPECT_EQ(r.rows[1][1].toString(), QStringLiteral("smrk ztepilý"));
    EXPECT_EQ(r.rows[0][2].typeId(), QMetaType::LongLong);
    EXPECT_FALSE(r.rows[0][3].isValid());
    EXPECT_EQ(r.rows[0][4].toDouble(), 2.5);
    EXPECT_EQ(r.columnIndex(QStringLiteral("popis")), 1);

    const QList<SqliteColumn> cols = c.columns(QStringLiteral("Cis"));
    ASSERT_EQ(cols.size(), 3);
    EXPECT_EQ(cols[0].primaryKeyOrder, 1);
    EXPECT_EQ(cols[1].primaryKeyOrder, 0);
    bool byPopis = false;
    for (const SqliteIndex &i : c.indexes(QStringLiteral("Cis")))
        byPopis = byPopis || (i.name == QStringLiteral("ByPopis") && i.columns == QStringList{"Popis"});
    EXPECT_TRUE(byPopis);
    // Writing through a read-only connection fails.
    EXPECT_THROW(c.execute(QStringLiteral("DELETE FROM Cis")), SqlError);
}

TEST(SqliteConnection, PreparedStatementRunsManyTimesWithBoundValues)
{
    QTemporaryDir dir;
    SqliteConnection c(makeDatabase(dir), SqliteConnection::Mode::ReadWrite);
    PreparedStatement insert = c.prepare(QStringLiteral("INSERT INTO Cis VALUES (?, ?, ?)"));
    EXPECT_EQ(insert.parameterCount(), 3);
    c.begin();
    EXPECT_EQ(insert.execute({QStringLiteral("DB"), QStringLiteral("dub \"letní\""), 3}), 1);
    // A value left out of a run is not carried over from the run before.
    EXPECT_EQ(insert.execute({QStringLiteral("BK"), QStringLiteral("buk"), QVariant()}), 1);
    c.commit();
    const ResultSet r = c.select(QStringLiteral("SELECT Popis, Cislo FROM Cis WHERE Kod IN ('DB', 'BK') "
                                                "ORDER BY Kod"));
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[0][0].toString(), QStringLiteral("buk"));
    EXPECT_FALSE(r.rows[0][1].isValid());
    EXPECT_EQ(r.rows[1][0].toString(), QStringLiteral("dub \"letní\""));
    EXPECT_EQ(r.rows[1][1].toInt(), 3);
    // A wrong number of values is refused; a failed run leaves the
    // statement usable.
    EXPECT_THROW(insert.execute({QStringLiteral("XX")}), SqlError);
    EXPECT_THROW(insert.execute({QStringLiteral("SM"), QStringLiteral("znovu"), 1}), SqlError);
    EXPECT_EQ(insert.execute({QStringLiteral("JD"), QStringLiteral("jedle"), 1}), 1);
}

// A row of typed values bound in one call lands as each kind says: a whole
// number, a real, a text (an empty one is a text, not NULL; non-ASCII bytes
// as given), a blob and NULL; the parameters from `first` on take them, and
// the next row binds over the one before without a value left behind.
TEST(SqliteConnection, ARowOfTypedValuesBoundInOneCallKeepsEachKind)
{
    QTemporaryDir dir;
    SqliteConnection c(dir.filePath(QStringLiteral("values.s3db")), SqliteConnection::Mode::Create);
    c.execute(QStringLiteral("CREATE TABLE T (Id INTEGER, A, B, C, D, E)"));
    PreparedStatement insert = c.prepare(QStringLiteral("INSERT INTO T VALUES (?, ?, ?, ?, ?, ?)"));
    const QByteArray text = QStringLiteral("smrk ztepilý").toUtf8();
    const QByteArray blob("\x00\x01\xff", 3);
    auto value = [](Value::Kind kind) {
        Value v;
        v.kind = kind;
        return v;
    };
    Value whole = value(Value::Kind::Integer), real = value(Value::Kind::Real),
          words = value(Value::Kind::Text), bytes = value(Value::Kind::Blob),
          empty = value(Value::Kind::Text);
    whole.integer = -7;
    real.real = 2.5;
    words.bytes = text;
    bytes.bytes = blob;
    const Value first[] = {whole, real, words, bytes, empty};
    insert.bindInt64(0, 1);
    insert.bindValues(1, first, 5);
    EXPECT_FALSE(insert.next());
    insert.reset();
    const Value second[] = {value(Value::Kind::Null), empty, whole, real, words};
    insert.bindInt64(0, 2);
    insert.bindValues(1, second, 5);
    EXPECT_FALSE(insert.next());
    const ResultSet r =
        c.select(QStringLiteral("SELECT typeof(A), typeof(B), typeof(C), typeof(D), typeof(E), "
                                "A, B, C, hex(D), length(E) FROM T ORDER BY Id"));
    ASSERT_EQ(r.rows.size(), 2);
    const QStringList kinds1{QStringLiteral("integer"), QStringLiteral("real"), QStringLiteral("text"),
                             QStringLiteral("blob"), QStringLiteral("text")};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(r.rows[0][i].toString(), kinds1[i]) << i;
    EXPECT_EQ(r.rows[0][5].toLongLong(), -7);
    EXPECT_EQ(r.rows[0][6].toDouble(), 2.5);
    EXPECT_EQ(r.rows[0][7].toString(), QStringLiteral("smrk ztepilý"));
    EXPECT_EQ(r.rows[0][8].toString(), QStringLiteral("0001FF"));
    EXPECT_EQ(r.rows[0][9].toInt(), 0);
    const QStringList kinds2{QStringLiteral("null"), QStringLiteral("text"), QStringLiteral("integer"),
                             QStringLiteral("real"), QStringLiteral("text")};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(r.rows[1][i].toString(), kinds2[i]) << i;
}

namespace {

// The names and bytes of every file of a folder.
QMap<QString, QByteArray> folderBytes(const QString &folder)
{
    QMap<QString, QByteArray> out;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QFile f(QDir(folder).filePath(name));
        out.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?"));
    }
    return out;
}

void setWriteBits(const QString &path, bool on)
{
    const QFileDevice::Permissions read = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path, on ? read | QFileDevice::WriteOwner : read));
}

} // namespace

// A database file whose write bits are off (a plan given for reading) is
// read through a read-only connection without anything made beside it or
// changed in it: no log and no log index, whatever its journal and
// however odd its path; a write through the connection is refused in
// Czech, naming the file. Such a file does not take writes; one with its
// owner's write bit does.
TEST(SqliteConnection, AFileWithoutWriteBitsIsReadWithNothingMadeBesideIt)
{
    const struct {
        const char *name;
        const char *journal;
    } cases[] = {
        {"plan.s3db", "WAL"},
        {"plan.s3db", "DELETE"},
        {"les # 100% ? šťáva.s3db", "WAL"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.journal);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        {
            SqliteConnection w(path, SqliteConnection::Mode::Create);
            w.select(QStringLiteral("PRAGMA journal_mode = ") + QLatin1String(c.journal));
            w.execute(QStringLiteral("CREATE TABLE Cis (Kod TEXT)"));
            w.execute(QStringLiteral("INSERT INTO Cis VALUES ('SM')"));
        }
        ASSERT_TRUE(SqliteConnection::takesWrites(path));
        setWriteBits(path, false);
        EXPECT_FALSE(SqliteConnection::takesWrites(path));
        const QMap<QString, QByteArray> before = folderBytes(dir.path());
        ASSERT_EQ(before.keys(), QStringList{QString::fromUtf8(c.name)});
        {
            SqliteConnection r(path, SqliteConnection::Mode::ReadOnly);
            EXPECT_EQ(r.select(QStringLiteral("SELECT Kod FROM Cis")).rows.value(0).value(0).toString(),
                      QStringLiteral("SM"));
            EXPECT_EQ(folderBytes(dir.path()), before) << "made beside the file while open";
            try {
                r.execute(QStringLiteral("INSERT INTO Cis VALUES ('BO')"));
                ADD_FAILURE() << "a read-only connection wrote";
            } catch (const SqlError &e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("soubor je jen pro čtení, nelze do něj zapisovat")))
                    << e.what();
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.name))) << e.what();
            }
        }
        EXPECT_EQ(folderBytes(dir.path()), before);
        setWriteBits(path, true);
    }
    EXPECT_FALSE(SqliteConnection::takesWrites(QStringLiteral("/nonexistent/plan.s3db")));
}

// A file without write bits whose log is beside it is being written by
// another program (a log stays while a connection is open): it is read
// with the log, so the rows that program committed into the log and not
// yet into the file are there.
TEST(SqliteConnection, AFileWithoutWriteBitsIsReadWithTheLogOfItsWriter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.s3db"));
    SqliteConnection writer(path, SqliteConnection::Mode::Create);
    writer.select(QStringLiteral("PRAGMA journal_mode = WAL"));
    writer.select(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
    writer.execute(QStringLiteral("CREATE TABLE Cis (Kod TEXT)"));
    writer.execute(QStringLiteral("INSERT INTO Cis VALUES ('SM')"));
    ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral("-wal")));
    setWriteBits(path, false);
    SqliteConnection reader(path, SqliteConnection::Mode::ReadOnly);
    EXPECT_EQ(reader.select(QStringLiteral("SELECT count(*) FROM Cis")).rows.value(0).value(0).toInt(), 1);
    writer.execute(QStringLiteral("INSERT INTO Cis VALUES ('BO')"));
    EXPECT_EQ(reader.select(QStringLiteral("SELECT count(*) FROM Cis")).rows.value(0).value(0).toInt(), 2);
    setWriteBits(path, true);
}
