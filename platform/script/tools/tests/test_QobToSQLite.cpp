// The copy of a forest-description folder's Paradox tables into SQLite.

#include "platform/script/testing/QobFixture.h"
#include "platform/script/testing/ScriptFixture.h"

#include "platform/port/sql/SqliteConnection.h"
#include "platform/script/tools/t_QobToSQLite.h"

#include <QFile>
#include <QTemporaryDir>

namespace pluvo::test {
namespace {

class QobToSQLiteTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        qob = WriteQobFixture(dir.path());
        database = dir.filePath(QStringLiteral("plan.s3db"));
    }

    QString run(const QString &folder)
    {
        TQobToSQLite tool;
        tool.SetQobDirectory(folder);
        tool.SetFileName(database);
        tool.DoIt();
        pump();
        return tool.Result();
    }

    QList<QStringList> rows(const QString &select)
    {
        sql::SqliteConnection db(database, sql::SqliteConnection::Mode::ReadOnly);
        QList<QStringList> out;
        for (const sql::Row &row : db.select(select).rows) {
            QStringList texts;
            for (const QVariant &v : row)
                texts << (v.isValid() ? v.toString() : QStringLiteral("<NULL>"));
            out << texts;
        }
        return out;
    }

    QTemporaryDir dir;
    QString qob;
    QString database;
};

TEST_F(QobToSQLiteTest, TablesOfBothFoldersArriveValueForValue)
{
    EXPECT_EQ(run(qob), QStringLiteral("0"));
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT name FROM sqlite_master ORDER BY name")),
              (QList<QStringList>{{"etaz"}, {"phs_ps"}, {"ps"}}));
    // Quotes stay, a value that names a column stays a value, blanks leave
    // PSK only; a blank field is an empty text.
    EXPECT_EQ(rows(QStringLiteral("SELECT ODD, PSK, POZN, PLOCHA, typeof(PLOCHA) FROM ps ORDER BY rowid")),
              (QList<QStringList>{{"1", "1A1", "smrk \"ztepilý\"", "2.5", "real"},
                                  {"1", "1B", "x\"); DROP TABLE ps; --", "0.125", "real"},
                                  {"2", "PSK", "PLOCHA", "", "text"},
                                  {"2", "", "'jednoduché' i \"dvojité\"", "1234567.891", "real"}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT ETAZ, ZAKM, DATUM, HOTOVO FROM etaz ORDER BY rowid")),
              (QList<QStringList>{{"01", "7", "5.3.2024", "True"}, {"02", "10", "", "False"}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT PSK, NAZEV FROM phs_ps")), (QList<QStringList>{{"1 A", "plán"}}));

    // The column definitions: types by field kind, every column NOT NULL.
    sql::SqliteConnection db(database, sql::SqliteConnection::Mode::ReadOnly);
    QStringList columns;
    for (const sql::SqliteColumn &c : db.columns(QStringLiteral("etaz")))
        columns << c.name + QLatin1Char(' ') + c.declaredType +
                       (c.notNull ? QStringLiteral(" !") : QString());
    EXPECT_EQ(columns, (QStringList{"ETAZ VARCHAR(4) !", "ZAKM INT !", "DATUM VARCHAR(15) !", "HOTOVO  !"}));
}

TEST_F(QobToSQLiteTest, MissingFolderIsReported)
{
    EXPECT_EQ(run(dir.filePath(QStringLiteral("neni"))), QStringLiteral("1"));
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Složka qobu neexistuje!")});
    EXPECT_FALSE(QFile::exists(database));
}

TEST_F(QobToSQLiteTest, AFailedTableIsRolledBackAndReported)
{
    {
        // A table "etaz" of another shape is there already: the rows of
        // the Paradox table do not fit it.
        sql::SqliteConnection db(database, sql::SqliteConnection::Mode::Create);
        db.execute(QStringLiteral("CREATE TABLE etaz (ETAZ TEXT)"));
        db.execute(QStringLiteral("INSERT INTO etaz VALUES ('stará')"));
    }
    EXPECT_EQ(run(qob), QStringLiteral("2"));
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_TRUE(host.messages().first().endsWith(QStringLiteral("::: ")));
    // Nothing of the failed table is half written; its folder stops there
    // (ps comes after etaz), the PHS folder is still copied.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM etaz")), (QList<QStringList>{{"stará"}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT name FROM sqlite_master ORDER BY name")),
              (QList<QStringList>{{"etaz"}, {"phs_ps"}}));
}

TEST_F(QobToSQLiteTest, DamagedTableStopsItsFolderOnly)
{
    QFile bad(qob + QStringLiteral("/aaa.DB"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("this is no Paradox table");
    bad.close();
    EXPECT_EQ(run(qob), QStringLiteral("2"));
    EXPECT_EQ(host.messages().size(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT name FROM sqlite_master ORDER BY name")),
              (QList<QStringList>{{"phs_ps"}}));
}

} // namespace
} // namespace pluvo::test
