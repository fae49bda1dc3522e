// Local SQL: the statements the stores send, run over tables made by the
// test, and statements that must be refused.

#include "FileBackedTestFormat.h"

#include "platform/port/bde/LocalSql.h"
#include "platform/port/bde/SqlStatement.h"

#include <QDir>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

using namespace bde;

namespace {

// Statements run over the stand-in format and over the real codecs
// (Paradox for ".DB", dBASE for ".DBF").
class LocalSqlTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db.setFolder(dir.path());
        if (!GetParam()) {
            format.emplace();
            return;
        }
        // formatDriver throws when a format has no driver; that turns the codec half of the suite
        // into skips instead of failures.
        try {
            formatDriver(TableFormat::Paradox);
            formatDriver(TableFormat::DBase);
        } catch (const BdeError &) {
            GTEST_SKIP() << "codecs not built in";
        }
    }

    // The Table is local to this helper, so it is gone before the test runs its statements; ALTER
    // TABLE refuses a table that is open.
    void makeTable(const QString &name, const QList<FieldDef> &fields, int keyFields, const QList<Row> &rows)
    {
        TableSchema s;
        s.fields = fields;
        s.primaryKeyFields = keyFields;
        db.createTable(name, s);
        Table t(&db);
        t.setTableName(name);
        t.open();
        test::appendRows(t, rows);
    }

    // The folder as the stores write it, with a backslash before the name.
    QString winPath(const QString &file) const { return dir.path() + "\\" + file; }

    // Moves the cursor of t to its end. Cells are joined in field order and a null becomes empty
    // text, so ID 3 with a null string reads "3|".
    static QStringList rows(Table &t)
    {
        QStringList out;
        for (t.first(); !t.eof(); t.next()) {
            QStringList cells;
            for (int i = 0; i < t.fieldCount(); ++i)
                cells << t.field(i).asString();
            out << cells.join('|');
        }
        return out;
    }

    std::optional<test::FileBackedTestFormat> format;
    QTemporaryDir dir;
    Database db;
    LocalSql sql{&db};
};

TEST_P(LocalSqlTest, SelectByPathTellsColumnsAndFirstRow)
{
    makeTable("LHC.DB",
              {test::field("ID", FieldType::Integer), test::field("LHC_KOD", FieldType::Integer),
               test::field("LHC_PN_PRO", FieldType::Integer)},
              1, {{1, 123456, 1}});
    // This LocalSql has no database, so the table can be found only through the full path in the
    // statement.
    auto q = LocalSql().open("SELECT * from '" + winPath("LHC.DB") + "'");
    EXPECT_GE(q->fieldIndex("LHC_PN_PRO"), 0);
    EXPECT_EQ(q->fieldByName("LHC_KOD").asString(), "123456");
    EXPECT_TRUE(q->readOnly());
    EXPECT_THROW(q->edit(), BdeError);
}

TEST_P(LocalSqlTest, DistinctScanOfStandTableAndFallbackWhenColumnMissing)
{
    const QList<FieldDef> cols = {
        test::field("ODDELENI", FieldType::Float, 4), test::field("DILEC", FieldType::String, 2),
        test::field("POROST", FieldType::String, 2), test::field("SKUPINA", FieldType::String, 10)};
    makeTable("P0110.DBF", cols, 0,
              {{2, "a", "1", "1"}, {1, "b", "1", "2"}, {2, "a", "1", "1"}, {1, "a", "2", "1"}});
    const QString path = QDir(dir.path()).filePath("P0110.DBF");
    // The row 2|a|1|1 is stored twice and comes back once, so four rows give three. The expected
    // order is ascending from the first column on, although the statement has no ORDER BY.
    auto q = sql.open("SELECT distinct ODDELENI,DILEC,POROST,SKUPINA from '" + path + "'");
    EXPECT_EQ(rows(*q), (QStringList{"1|a|2|1", "1|b|1|2", "2|a|1|1"}));

    // Leaves out cols[1], DILEC, so the four-column select must throw and the caller can fall back
    // to three columns.
    makeTable("P0111.DBF", {cols[0], cols[2], cols[3]}, 0, {{1, "1", "1"}});
    // The path is spelled in lower case while the table was made as P0111.DBF, so finding it must
    // not depend on case.
    const QString older = QDir(dir.path()).filePath("p0111.dbf");
    EXPECT_THROW(sql.open("SELECT distinct ODDELENI,DILEC,POROST,SKUPINA from '" + older + "'"), BdeError);
    auto second = sql.open("SELECT distinct ODDELENI,POROST,SKUPINA from '" + older + "'");
    EXPECT_EQ(second->recordCount(), 1);
}

TEST_P(LocalSqlTest, FilteredScansWithOrderBy)
{
    makeTable("PARCELY.DBF",
              {test::field("ODDELENI", FieldType::Float, 4), test::field("DILEC", FieldType::String, 2),
               test::field("POROST", FieldType::String, 2), test::field("SKUPINA", FieldType::String, 10),
               test::field("PARCIS", FieldType::String, 10), test::field("PARPOD", FieldType::String, 5)},
              0,
              {{5, "a", "1", "2/3", "200", "1"},
               {5, "a", "1", "1", "100", "2"},
               {5, "a", "1", "1", "100", "1"},
               {5, "b", "1", "1", "300", ""},
               {6, "a", "1", "1", "400", ""}});
    const QString path = winPath("PARCELY.DBF");
    // Four of the five rows have ODDELENI 5. SKUPINA is text, so "1" sorts before "2/3".
    auto merge = sql.open("select * from '" + path + "'\nwhere ODDELENI=5 and POROST='1'\norder by SKUPINA");
    QStringList groups;
    for (merge->first(); !merge->eof(); merge->next())
        groups << merge->value("SKUPINA").toString();
    EXPECT_EQ(groups, (QStringList{"1", "1", "1", "2/3"}));

    // Two rows pass, stored as 100/2 and then 100/1. PARCIS ties, so only the second sort column
    // can bring them into the expected order.
    auto parcels = sql.open("select * from '" + path + "'\n" +
                            "where ((ODDELENI=5)and(DILEC='a')and(POROST='1')and(SKUPINA='1'))\n" +
                            "order by PARCIS,PARPOD");
    QStringList found;
    for (parcels->first(); !parcels->eof(); parcels->next())
        found << parcels->value("PARCIS").toString() + "/" + parcels->value("PARPOD").toString();
    EXPECT_EQ(found, (QStringList{"100/1", "100/2"}));

    // A select that matches nothing still opens and stands at its end at once; it is not an error.
    auto none = sql.open("select * from '" + path + "' where ODDELENI=7");
    EXPECT_TRUE(none->eof());
    // NOT must bind to the bracket alone: that keeps the four rows with ODDELENI 5, and the OR
    // adds 400, whose PARPOD was stored as "" and counts as null. Were NOT to cover the whole
    // condition, 300 and 400 would be missing.
    auto desc = sql.open("select PARCIS from '" + path +
                         "' where not (ODDELENI <> 5) or PARPOD is null "
                         "order by PARCIS desc");
    EXPECT_EQ(rows(*desc), (QStringList{"400", "300", "200", "100", "100"}));
}

TEST_P(LocalSqlTest, BoundParametersAreValuesNotText)
{
    makeTable("drevina.db",
              {test::field("ID", FieldType::Integer), test::field("VAZBA", FieldType::Integer),
               test::field("DR_ZKR", FieldType::String, 3)},
              1, {{1, 10, "SM "}, {2, 10, "BK "}, {3, 11, "SM "}});
    // The table is named without its extension, and the columns in a different case from their
    // definitions.
    const QString text = "select DR_ZKR, vazba from drevina\nwhere (vazba = :ridId) and (dr_zkr = :drev)";
    auto q = sql.open(text, {{"ridId", 10}, {"drev", "SM "}});
    // Row 3 also holds "SM " but has VAZBA 11. The cells follow the select list, not the order of
    // the table's fields.
    EXPECT_EQ(rows(*q), (QStringList{"SM |10"}));
    // Pasted into the text, this value would close the quote and make the second condition true,
    // returning both rows with VAZBA 10. Bound as a value, it is compared whole and matches
    // nothing.
    auto hostile = sql.open(text, {{"ridId", 10}, {"drev", "x' or '1'='1"}});
    EXPECT_TRUE(hostile->isEmpty());
    EXPECT_THROW(sql.open(text, {{"ridId", 10}}), BdeError); // unbound parameter
}

TEST_P(LocalSqlTest, AlterTableAddKeepsRowsAndKey)
{
    makeTable("PS.DB", {test::field("ID", FieldType::Integer), test::field("PSK", FieldType::String, 5)}, 1,
              {{2, "b"}, {1, "a"}});
    // ALTER TABLE answers 0, whereas UPDATE answers the number of rows it changed.
    EXPECT_EQ(sql.execute("ALTER TABLE PS ADD CISLO_TEL CHAR(80)"), 0);
    // From here the same table is addressed by its path and by its bare name in turn, with one or
    // several ADD clauses per statement; the columns must pile up in the order given.
    sql.execute("ALTER TABLE '" + winPath("PS.DB") + "' ADD ZONACE CHAR(3),\nADD CISLO_ZONY INTEGER");
    sql.execute("ALTER TABLE PS ADD LHC_KOD_ID INTEGER, ADD KU_DATUM DATE, ADD LHC_IND_TV INTEGER, "
                "ADD LHC_IND_TO INTEGER");
    sql.execute("ALTER TABLE PS\nADD TBH_P FLOAT");
    sql.execute("ALTER TABLE PS  ADD Vyuziti CHAR(2)");
    const TableSchema s = db.tableSchema("PS");
    EXPECT_EQ(s.primaryKeyFields, 1);
    // Two original columns plus 1, 2, 4, 1 and 1 added ones make 11. KU_DATUM is therefore at
    // index 6 and TBH_P at index 9.
    ASSERT_EQ(s.fields.size(), 11);
    EXPECT_EQ(s.fields[2].name, "CISLO_TEL");
    EXPECT_EQ(s.fields[2].size, 80);
    EXPECT_EQ(s.fields[6].type, FieldType::Date);
    EXPECT_EQ(s.fields[9].type, FieldType::Float);
    Table t(&db);
    t.setTableName("PS");
    t.open();
    EXPECT_EQ(t.recordCount(), 2);
    // The rows went in as 2 and then 1; the key on ID makes row 1 the first one.
    EXPECT_EQ(t.value("PSK").toString(), "a");
    EXPECT_TRUE(t.fieldByName("CISLO_TEL").isNull());
    // Closed so that the refusals below come from the statements themselves and not from the lock
    // that the last check relies on.
    t.close();
    // Only the table's own files remain: no working copies left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    // The kind is checked, not just the throw: a column that already exists must be reported as an
    // SQL error.
    try {
        sql.execute("ALTER TABLE PS ADD PSK CHAR(5)");
        FAIL();
    } catch (const BdeError &e) {
        EXPECT_EQ(e.kind(), BdeError::Kind::SqlError);
    }
    // ID is the key column and NENI does not exist; neither can be dropped.
    EXPECT_THROW(sql.execute("ALTER TABLE PS DROP ID"), BdeError);
    EXPECT_THROW(sql.execute("ALTER TABLE PS DROP NENI"), BdeError);
    t.open();
    EXPECT_THROW(sql.execute("ALTER TABLE PS ADD X INTEGER"), BdeError); // open: locked
}

TEST_P(LocalSqlTest, WideningAColumnInSixStatementsKeepsValues)
{
    makeTable("BEZLESI.DB",
              {test::field("ID", FieldType::Integer), test::field("BZL_VYUZ", FieldType::String, 20)}, 1,
              {{1, "louka"}, {2, "cesta"}, {3, QVariant()}});
    const QString copy = winPath("BEZLESI.DB");
    // The column is widened through a helper: the values move to BZL_VYUZ_pom, the old column is
    // dropped and made again wider, and the values move back. Each copy must come before the drop
    // that follows it, or the values are lost.
    sql.execute("ALTER TABLE '" + copy + "' add BZL_VYUZ_pom char(70)");
    // The count includes the row whose value is null.
    EXPECT_EQ(sql.execute("UPDATE '" + copy + "' SET BZL_VYUZ_pom = BZL_VYUZ"), 3);
    sql.execute("ALTER TABLE '" + copy + "' drop column BZL_VYUZ");
    sql.execute("ALTER TABLE '" + copy + "' add column BZL_VYUZ char(70)");
    sql.execute("UPDATE '" + copy + "' SET BZL_VYUZ = BZL_VYUZ_pom");
    sql.execute("ALTER TABLE '" + copy + "' drop column BZL_VYUZ_pom");
    const TableSchema s = db.tableSchema("BEZLESI");
    // The columns go from ID, BZL_VYUZ, pom to ID, pom, then ID, pom, BZL_VYUZ, and end as ID,
    // BZL_VYUZ, so the widened column is back at index 1.
    ASSERT_EQ(s.fields.size(), 2);
    EXPECT_EQ(s.fields[1].name, "BZL_VYUZ");
    EXPECT_EQ(s.fields[1].size, 70);
    auto q = sql.open("select * from BEZLESI");
    // The null in row 3 must survive both copies and stay empty.
    EXPECT_EQ(rows(*q), (QStringList{"1|louka", "2|cesta", "3|"}));
}

TEST_P(LocalSqlTest, UpdateWithWhereAndCreateTable)
{
    makeTable("ETAZ.DB",
              {test::field("ID", FieldType::Integer), test::field("EKOL_HOD", FieldType::String, 3)}, 1,
              {{1, "A"}, {2, "B"}});
    sql.execute("ALTER TABLE ETAZ ADD STR_VRS char(3)");
    // Without a WHERE both rows are updated.
    EXPECT_EQ(sql.execute("update '" + winPath("ETAZ.DB") + "'\nset STR_VRS=EKOL_HOD"), 2);
    // Only ID 2 satisfies the condition. STR_VRS was filled earlier and does not follow the
    // change, hence "2|C|B" below.
    EXPECT_EQ(sql.execute("UPDATE ETAZ SET EKOL_HOD = :v WHERE ID >= :id", {{"v", "C"}, {"id", 2}}), 1);
    auto q = sql.open("select * from ETAZ");
    EXPECT_EQ(rows(*q), (QStringList{"1|A|A", "2|C|B"}));

    // The quoted name has no folder, so the table is made in the database's own folder, and the
    // schema is then found as NOVA.
    sql.execute("CREATE TABLE 'nova.db' (KOD CHAR(3) NOT NULL, POPIS CHAR(40), MNOZSTVI NUMERIC(10,2), "
                "PRIMARY KEY (KOD))");
    const TableSchema s = db.tableSchema("NOVA");
    EXPECT_EQ(s.primaryKeyFields, 1);
    EXPECT_EQ(s.fields[1].size, 40);
    if (!GetParam()) { // a Paradox number keeps neither flag nor decimals
        EXPECT_TRUE(s.fields[0].required);
        EXPECT_EQ(s.fields[2].decimals, 2);
    }
}

// The suffix makes results readable, for example
// Formats/LocalSqlTest.UpdateWithWhereAndCreateTable/Codecs.
INSTANTIATE_TEST_SUITE_P(Formats, LocalSqlTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "Codecs" : "StandIn");
                         });

// Used twice: parsed as they stand, and as the material that is cut and damaged. The parser gets
// only text, so the tables and paths named here need not exist.
const char *const kStoreStatements[] = {
    "SELECT * from 'C:\\LHP\\data\\LHC.DB'",
    "SELECT distinct ODDELENI,DILEC,POROST,SKUPINA from 'x\\P0110.DBF'",
    "select * from 'x\\P0110.DBF'\nwhere ODDELENI=12 and POROST='3'\norder by SKUPINA",
    "select * from 'p.dbf'\nwhere ((ODDELENI=1)and(DILEC='a')and(POROST='1')and(SKUPINA='2'))\n"
    "order by PARCIS,PARPOD",
    "select DR_ZKR, vazba from drevina\nwhere (vazba = :ridId) and (dr_zkr = :drev)",
    "ALTER TABLE KATASTRY ADD ORP INTEGER",
    "ALTER TABLE ETAZ\nADD PROC_HS INTEGER",
    "ALTER TABLE ZvlSt ADD IZVL_STAT integer",
    "ALTER TABLE BEZLESI  ADD Vyuziti CHAR(2)",
    "ALTER TABLE 'c:\\vorem\\etaz.db' ADD PROC_HS INTEGER ",
    "ALTER TABLE 'c:\\vorem\\POROST.DB'\nADD ZONACE CHAR(3),\nADD CISLO_ZONY INTEGER",
    "ALTER TABLE 'c:\\vorem\\PS.DB'\nADD CIL_HS INTEGER, ADD CIL_HS_br INTEGER",
    "ALTER TABLE 'c:\\vorem\\ETAZ.DB'\nADD TBH_P FLOAT",
    "ALTER TABLE 'c:\\vorem\\ETAZ.DB'\nADD ProcentoTBH_br integer",
    "ALTER TABLE 'c:\\b.db' add BZL_VYUZ_pom char(70)",
    "UPDATE 'c:\\b.db' SET BZL_VYUZ_pom = BZL_VYUZ",
    "ALTER TABLE 'c:\\b.db' drop column BZL_VYUZ",
    "ALTER TABLE 'c:\\b.db' add column BZL_VYUZ char(70)",
    "update 'c:\\e.db'\nset STR_VRS=EKOL_HOD",
    "CREATE TABLE 'c:\\n.db' (KOD CHAR(3) NOT NULL, MNOZSTVI NUMERIC(10,2), PRIMARY KEY (KOD))",
};

TEST(LocalSqlParse, StatementsOfTheStoresParse)
{
    for (const char *s : kStoreStatements)
        EXPECT_NO_THROW(sql::parse(QString::fromLatin1(s))) << s;
}

// Cut and damaged statements either parse or are refused with SqlError;
// nothing else may come out of the parser.
TEST(LocalSqlParse, DamagedStatementsNeverEscapeAsOtherFailures)
{
    // Eight characters that open strings or brackets, start parameters, break operators or split
    // words; the last one lies outside Latin-1.
    const QString junk = QStringLiteral("'\"(:=- \u010D");
    int parsed = 0, refused = 0;
    // Catches BdeError alone, so an exception of another type leaves the lambda and fails the
    // test. ASSERT_EQ returns from the lambda only, and the remaining variants still run.
    auto attempt = [&](const QString &text) {
        try {
            sql::parse(text);
            ++parsed;
        } catch (const BdeError &e) {
            ASSERT_EQ(e.kind(), BdeError::Kind::SqlError) << text.toStdString();
            ++refused;
        }
    };
    for (const char *s : kStoreStatements) {
        const QString text = QString::fromLatin1(s);
        // Starts with the empty text and stops one character short of the whole statement, which
        // the test above covers.
        for (int cut = 0; cut < text.size(); ++cut)
            attempt(text.left(cut));
        // A statement of 36 characters gives 36 cuts and 36 x 8 = 288 replacements.
        for (int i = 0; i < text.size(); ++i)
            for (QChar c : junk) {
                QString damaged = text;
                damaged[i] = c;
                attempt(damaged);
            }
    }
    // Both outcomes must occur, or the loop would prove nothing. A space replaced by a space still
    // parses, and the empty cut is refused.
    EXPECT_GT(parsed, 0);
    EXPECT_GT(refused, 0);
}

TEST(LocalSqlParse, OtherStatementsAreRefusedWithSqlError)
{
    // Covers unsupported verbs, a second statement after a semicolon, missing parts, unclosed
    // quotes and brackets, and types or lengths that are not accepted. PRIMARY KEY (B) is refused
    // because a schema stores only how many leading fields form the key, and B is not the first.
    const char *statements[] = {
        "DELETE FROM ETAZ",
        "INSERT INTO ETAZ VALUES (1)",
        "DROP TABLE ETAZ",
        "SELECT * FROM ETAZ; DROP TABLE ETAZ",
        "SELECT * FROM ETAZ WHERE ID =",
        "SELECT * FROM ETAZ WHERE (ID = 1",
        "SELECT FROM ETAZ",
        "SELECT * FROM 'neukonceno",
        "UPDATE ETAZ SET",
        "ALTER TABLE ETAZ RENAME X",
        "ALTER TABLE ETAZ ADD X CHAR(300)",
        "ALTER TABLE ETAZ ADD X GEOMETRY",
        "CREATE TABLE T (A INTEGER, B INTEGER, PRIMARY KEY (B))",
        "SELECT * FROM ETAZ WHERE ID # 1",
        "",
    };
    for (const char *s : statements) {
        try {
            sql::parse(QString::fromLatin1(s));
            // Records the failure and goes on, so one run lists all the statements that were
            // wrongly accepted.
            ADD_FAILURE() << "accepted: " << s;
        } catch (const BdeError &e) {
            EXPECT_EQ(e.kind(), BdeError::Kind::SqlError) << s;
            // Only the start of the message is fixed; what follows it may differ by statement.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Chyba v příkazu SQL"))) << s;
        }
    }
}

TEST_P(LocalSqlTest, SelectAndExecuteRefuseTheOtherKind)
{
    // The table exists and the first two statements are well formed, so they can be refused only
    // for their kind: open() takes selects, execute() the rest. The third has the right kind but
    // names an unknown column.
    makeTable("A.DB", {test::field("ID", FieldType::Integer)}, 1, {{1}});
    EXPECT_THROW(sql.execute("select * from A"), BdeError);
    EXPECT_THROW(sql.open("update A set ID = 2"), BdeError);
    EXPECT_THROW(sql.open("select NENI from A"), BdeError);
}

} // namespace
