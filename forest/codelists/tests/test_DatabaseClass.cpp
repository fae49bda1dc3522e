/*
 * Checks how a TDatabaseClass presents the rows of a table, a query answer or a text file as
 * elements, and how text tables are read under the layouts of schema.ini. A class is pointed at
 * its source through setters and opens it on the first reading call, so the setters have to come
 * first. Much of what is pinned concerns the one transient element that the class hands out and
 * moves from record to record until somebody holds or frees it. Answers of queries and text files
 * go through the same reading calls but refuse writes. The ScriptedHost in scope collects
 * messages, so tests can count them. The text table tests call the reader directly, without a
 * class.
 */
#include "forest/codelists/ParadoxRowStore.h"
#include "forest/codelists/e_DatabaseClass.h"
#include "forest/codelists/TextTableSource.h"
#include "platform/port/sql/DataSet.h"
#include "platform/port/sql/SqliteConnection.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace pluvo;

namespace {

// A code table "KOD" -> "NAZEV", keyed or not.
void writeCodes(const QString &folder, const QString &name, bool keyed)
{
    ParadoxRowStore store(folder, name);
    // With 1 the table is keyed on its first field, KOD; with 0 it has no key and its rows stay in
    // the order of insertion.
    store.createTable({{"KOD", sql::FieldKind::Text, 4, false}, {"NAZEV", sql::FieldKind::Text, 30, false}},
                      keyed ? 1 : 0);
    // A second store over the same folder and name fills the table, so the rows reach the readers
    // through the files and not through a shared object. Both are gone when the function returns,
    // before a class opens the table.
    sql::DataSet d(std::make_unique<ParadoxRowStore>(folder, name));
    d.open();
    // The codes are inserted neither in number order nor in text order. A keyed table therefore
    // gives 12, 3, 7 and one without a key 7, 12, 3, and a test can tell the two orders apart.
    for (const auto &[kod, nazev] :
         {std::pair{"7", "sedm"}, std::pair{"12", "dvanáct"}, std::pair{"3", "tři"}}) {
        d.insert();
        d.fieldByName("KOD").setValue(QString::fromLatin1(kod));
        d.fieldByName("NAZEV").setValue(QString::fromUtf8(nazev));
        d.post();
    }
}

// The parameter says whether the table has a key. Every test here runs both ways, and expectations
// that depend on the record order choose by GetParam().
class DatabaseClassOnTables : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        writeCodes(dir.path(), "CODES.DB", GetParam());
        c.SetDataSourceType(dstTable);
        c.SetDataSourcePath(dir.path());
        c.SetDataSource("CODES.DB");
        // The address of a record is built from this field, each value closed by a semicolon, so
        // code 12 has the address "12;". NAZEV supplies what GetName returns.
        c.SetAdressField("KOD");
        c.SetNameField("NAZEV");
    }
    // Members are destroyed in reverse order, so the class goes before the folder its table lies
    // in. Keep dir declared first.
    QTemporaryDir dir;
    TDatabaseClass c;
};

} // namespace

TEST_P(DatabaseClassOnTables, RecordsAsElements)
{
    ASSERT_EQ(c.GetCount(), 3);
    EXPECT_EQ(c.PropertyCount(), 2);
    // A text field takes one more than its declared width: 4 + 1 for KOD and 30 + 1 for NAZEV make
    // 36 for a record, and three records make 108.
    EXPECT_EQ(c.RecordSize(), 5 + 31);
    EXPECT_EQ(c.GetWholeSize(), 3 * 36);
    // Get returns a plain TElement; the address and the class are reached only through
    // TVirtualElement.
    auto *first = dynamic_cast<TVirtualElement *>(c.Get(0));
    ASSERT_NE(first, nullptr);
    // KOD is text, so the key compares characters and "12" comes before "3" and "7".
    const QString firstCode = GetParam() ? "12" : "7"; // a keyed table is in key order
    EXPECT_EQ(first->ElementAdress(), firstCode + ";");
    // IndexOf counts from 1 while Get counts from 0, so the record got at 0 has the index 1.
    EXPECT_EQ(c.IndexOf(first), 1);
    EXPECT_EQ(first->ElementClass(), &c);
    EXPECT_EQ(first->GetPropertyStringByName("ClassName"), "TDatabaseClass");
    // The same transient element while nobody holds it.
    EXPECT_EQ(c.Get(0), first);
    // The pointer is the same, but it now stands for the second record. Code that keeps it across
    // calls sees its contents change.
    EXPECT_EQ(c.Get(1), first);
    EXPECT_EQ(c.Get(2)->GetName(), GetParam() ? "sedm" : QString::fromUtf8("tři"));
    // An index equal to the count is past the end and gives null, not the last record.
    EXPECT_EQ(c.Get(3), nullptr);

    // A record reads its fields by name.
    EXPECT_EQ(c.GetPropertyValueN("NAZEV", "12;"), QString::fromUtf8("dvanáct"));
    // An address that no record has gives an empty text.
    EXPECT_EQ(c.GetPropertyValueN("nazev", "99;"), "");
    // Moves the shared element back to the first record, so the old pointer reads 12 in the keyed
    // table and 7 in the other.
    c.Get(0);
    EXPECT_EQ(first->GetPropertyStringByName("NAZEV"), GetParam() ? QString::fromUtf8("dvanáct") : "sedm");
    EXPECT_TRUE(first->HasPropertyByName("kod"));
    // The table has no field called Name; the element answers this property itself, from its name
    // field.
    EXPECT_EQ(first->GetPropertyStringByName("Name"), first->GetName());

    // Found by key whatever record is current.
    c.Get(2);
    // The search takes the bare key value "12", without the semicolon that an address carries. The
    // current record is the last one at this point, so a search that only went forward would miss
    // it in either order.
    TElement *found = c.FindElementName("12");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetName(), QString::fromUtf8("dvanáct"));
    EXPECT_EQ(c.FindElementName("99"), nullptr);
}

TEST_P(DatabaseClassOnTables, HeldElementsBelongToTheirHolder)
{
    TOwnerEntity holder;
    TElement *held = c.Get(0);
    // Once the element has an owner the class may no longer reuse it, as moving it to another
    // record would change what the holder sees.
    holder.AddElement(held);
    TElement *next = c.Get(1);
    EXPECT_NE(next, held); // a new one while the first is held
    // The class now stands on the second record, yet the held element still reads the record of
    // its own address.
    EXPECT_EQ(held->GetName(),
              c.GetPropertyValueN("NAZEV", static_cast<TVirtualElement *>(held)->ElementAdress()));
    EXPECT_EQ(c.IndexOf(held), 1);
}

TEST_P(DatabaseClassOnTables, ARecordElementFreedByAScriptIsMadeAgain)
{
    // A script that browses the class frees the record element it was given
    // (FREE frees an element without owners); the class reads on.
    delete c.Get(0);
    TElement *next = c.Get(1);
    // The pointer is not compared with the freed one, since the allocator may hand out the same
    // address again. What counts is that the new element belongs to the class and reads its
    // record.
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(static_cast<TVirtualElement *>(next)->ElementClass(), &c);
    EXPECT_EQ(next->GetName(), c.GetPropertyValueN("NAZEV", static_cast<TVirtualElement *>(next)->ElementAdress()));
    // The same rule for an element that came from a search: it has no owner here, so it may be
    // freed and the next search has to make another.
    delete c.FindElementName("3");
    TElement *three = c.FindElementName("3");
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->GetName(), QString::fromUtf8("tři"));
}

TEST_P(DatabaseClassOnTables, WritingCreatingAndDeletingRecords)
{
    c.SetPropertyValueN("NAZEV", "3;", "TŘI");
    EXPECT_EQ(c.GetPropertyValueN("NAZEV", "3;"), QString::fromUtf8("TŘI"));
    c.SetPropertyValueN("NENI", "3;", "x"); // no such field: nothing
    // The new record counts at once, 3 becoming 4, though none of its fields is filled. Its
    // address is the empty text, not a lone ";".
    TVirtualElement *created = c._Create();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->ElementAdress(), "");
    EXPECT_EQ(c.GetCount(), 4);
    TElement *three = c.FindElementName("3");
    // The search still finds an existing record after the blank one was added. Destroying it
    // brings the count from 4 back to 3, and its address then reads as empty.
    ASSERT_NE(three, nullptr);
    EXPECT_TRUE(c._Destroy(three));
    EXPECT_EQ(c.GetCount(), 3);
    EXPECT_EQ(c.GetPropertyValueN("NAZEV", "3;"), "");
}

INSTANTIATE_TEST_SUITE_P(Keyed, DatabaseClassOnTables, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "WithIndex" : "WithoutIndex"; });

TEST(DatabaseClass, SourcesThatDoNotOpen)
{
    TDatabaseClass qbe;
    // Only the type is set. A class that cannot open its source counts as empty and does not fail.
    qbe.SetDataSourceType(dstQBE);
    EXPECT_EQ(qbe.GetCount(), 0);
    EXPECT_TRUE(qbe.NoElements());
    TDatabaseClass missing;
    missing.SetDataSourcePath("/nikde");
    missing.SetDataSource("NENI.DB");
    EXPECT_EQ(missing.GetCount(), 0);
    EXPECT_EQ(missing.Get(0), nullptr);
    // Without an open table no field is known, and an unknown field has the index -1.
    EXPECT_EQ(missing.GetPropertyIndex("KOD"), -1);
    EXPECT_EQ(missing._Create(), nullptr);
    // List items count from 1. The closing semicolon is optional, and an item past the end is the
    // empty text.
    EXPECT_EQ(TDatabaseClass::ListItem("a;b;", 2), "b");
    EXPECT_EQ(TDatabaseClass::ListItem("a;b", 2), "b");
    EXPECT_EQ(TDatabaseClass::ListItem("a;b", 3), "");
    missing.SetAdressField("A;B");
    EXPECT_EQ(missing.AddressFieldCount(), 2);
    // A final semicolon closes the second field and does not begin a third. The count comes from
    // the text alone, as the source of this class never opens.
    missing.SetAdressField("A;B;");
    EXPECT_EQ(missing.AddressFieldCount(), 2);
}

TEST(DatabaseMel_DrevClass, DerivedTexts)
{
    QTemporaryDir dir;
    QList<sql::FieldInfo> fields{{"Cislo_HS", sql::FieldKind::Integer, 0, false}};
    for (int i = 1; i <= 10; ++i)
        fields.append({QStringLiteral("Mel_dr%1").arg(i), sql::FieldKind::Text, 3, false});
    fields.append({"MZD", sql::FieldKind::Integer, 0, false});
    fields.append({"LT", sql::FieldKind::Text, 40, false});
    ParadoxRowStore(dir.path(), "MEL_DREV.DB").createTable(fields, 1);
    sql::DataSet d(std::make_unique<ParadoxRowStore>(dir.path(), "MEL_DREV.DB"));
    d.open();
    d.insert();
    // Mel_dr3 and Mel_dr5 to Mel_dr10 stay unset. They read as blank, so they add neither a text
    // nor a separator to the joined result.
    d.fieldByName("Cislo_HS").setValue(1);
    d.fieldByName("Mel_dr1").setValue("   ");
    d.fieldByName("Mel_dr2").setValue("BK");
    d.fieldByName("Mel_dr4").setValue("JD ");
    d.fieldByName("LT").setValue(" 1A2  3K1 4B1X ");
    d.post();
    // The rows are posted and the table closed before the class below opens the same files.
    d.close();

    TDatabaseMel_DrevClass c;
    c.SetDataSourcePath(dir.path());
    c.SetDataSource("MEL_DREV.DB");
    // DR_ZKR and LT_SLT take no argument and work on the current record, so a record has to be
    // fetched first.
    c.Get(0);
    // A blank first field stays as it is, blank others are left out, the
    // texts are not trimmed.
    EXPECT_EQ(c.DR_ZKR(), "   &BK&JD ");
    // From " 1A2  3K1 4B1X " come three codes of three characters. The doubled blank makes no
    // empty item, and the X after 4B1 is dropped.
    EXPECT_EQ(c.LT_SLT(), "1A2&3K1&4B1");
}

// ------------------------------------------------- query and text sources

namespace {

// The file is closed when f goes out of scope, so its bytes are on disk when the caller goes on.
// ASSERT_TRUE needs a function returning void, and a failure leaves this helper only, not the
// calling test.
void dbcWriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The same three codes as a Paradox table, an SQLite table and a text file.
enum class Source { ParadoxSql, ParadoxSqlDef, SqliteSql, Text };

// Each source is arranged to answer with two records, 12 and then 7, so that one test body fits
// them all.
class DatabaseClassOnAnswers : public ::testing::TestWithParam<Source> {
protected:
    void SetUp() override
    {
        c.SetName("Kody");
        c.SetAdressField("KOD");
        c.SetNameField("NAZEV");
        switch (GetParam()) {
        case Source::ParadoxSql:
        case Source::ParadoxSqlDef:
            // The query's order, not the table's key, is the records' order.
            writeCodes(dir.path(), "CODES.DB", GetParam() == Source::ParadoxSqlDef);
            // The two Paradox variants differ in the key as well as in the type: dstSQL reads a
            // table without a key, dstSQLdef a keyed one.
            c.SetDataSourceType(GetParam() == Source::ParadoxSql ? dstSQL : dstSQLdef);
            c.SetDataSourcePath(dir.path());
            // The statement is given as lines. The condition drops code 3, and ordering by name
            // puts "dvanáct" before "sedm", the reverse of the order in which 7 and 12 were
            // inserted.
            c.SetDSSQL({"SELECT KOD, NAZEV FROM CODES", "WHERE KOD <> '3'", "ORDER BY NAZEV"});
            break;
        // The braces give db its own scope: the connection closes when the case ends, before the
        // test body reads through the class. For SQLite the source path is the database file,
        // while for Paradox it is the folder.
        case Source::SqliteSql: {
            const QString path = dir.filePath("kody.s3db");
            sql::SqliteConnection db(path, sql::SqliteConnection::Mode::Create);
            // POCET is not selected by the query, so the expected two properties are the columns
            // of the answer and not those of the table.
            db.execute("CREATE TABLE codes (KOD VARCHAR(4), NAZEV TEXT, POCET INTEGER)");
            for (const auto &[kod, nazev] :
                 {std::pair{"7", "sedm"}, std::pair{"12", "dvanáct"}, std::pair{"3", "tři"}})
                db.execute("INSERT INTO codes VALUES (:K, :N, 1)",
                           {{"K", QString::fromLatin1(kod)}, {"N", QString::fromUtf8(nazev)}});
            c.SetDataSourceType(dstSQL);
            c.SetDataSourcePath(path);
            c.SetDSSQL({"SELECT KOD, NAZEV FROM codes", "WHERE KOD <> '3'", "ORDER BY NAZEV"});
            break;
        }
        // In the bytes below the letter c is written as \x63 because a hex escape takes in every
        // hex digit that follows it; "\xe1ct" would run the c into the escape. No query filters
        // this source, so the file holds just the two expected rows.
        case Source::Text:
            // Windows-1250, a quoted name with the delimiter in it.
            dbcWriteFile(dir.filePath("kody.txt"), QByteArray("KOD,NAZEV\r\n12,dvan\xe1\x63t\r\n7,\"sedm, sedm\"\r\n"));
            c.SetDataSourceType(dstText);
            c.SetDataSourcePath(dir.path());
            // The name has no extension and other letter case than kody.txt, and still finds the
            // file.
            c.SetDataSource("KODY");
            break;
        }
    }
    // The host is built before the class and outlives it, so messages sent at any point of the
    // class's life are collected.
    QTemporaryDir dir;
    port::ScriptedHost host;
    TDatabaseClass c;
};

} // namespace

TEST_P(DatabaseClassOnAnswers, RecordsAsElements)
{
    ASSERT_EQ(c.GetCount(), 2);
    EXPECT_EQ(c.PropertyCount(), 2);
    EXPECT_EQ(c.GetPropertyName(1), "NAZEV");
    EXPECT_EQ(c.GetPropertyIndex("nazev"), 1);
    // An answer has no index names, even when the queried table is keyed.
    EXPECT_TRUE(c.DSIndexNames().isEmpty());
    auto *first = dynamic_cast<TVirtualElement *>(c.Get(0));
    ASSERT_NE(first, nullptr);
    // In the answer's order: "dvanáct" sorts before "sedm".
    EXPECT_EQ(first->ElementAdress(), "12;");
    EXPECT_EQ(first->GetName(), QString::fromUtf8("dvanáct"));
    EXPECT_EQ(c.IndexOf(first), 1);
    EXPECT_EQ(c.Get(0), first);
    // Only the start of the name is compared, because the text file holds "sedm, sedm" where the
    // tables hold "sedm".
    EXPECT_EQ(c.Get(1)->GetName().left(4), "sedm");
    EXPECT_EQ(c.Get(2), nullptr);
    EXPECT_EQ(c.GetPropertyValueN("NAZEV", "12;"), QString::fromUtf8("dvanáct"));
    EXPECT_EQ(c.GetPropertyValueN("NAZEV", "3;"), "");
    // Leaves the second record current, so the search below has to find one that lies before it.
    c.Get(1);
    TElement *found = c.FindElementName("12");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetPropertyStringByName("NAZEV"), QString::fromUtf8("dvanáct"));
    EXPECT_EQ(found->GetPropertyStringByName("kod"), "12");

    // Records of an answer are not written.
    EXPECT_EQ(c._Create(), nullptr);
    c.SetPropertyValueN("NAZEV", "12;", "jiný");
    EXPECT_EQ(c.GetPropertyValueN("NAZEV", "12;"), QString::fromUtf8("dvanáct"));
    // Destroying answers false and the count stays at 2. The refused writes are silent, as the
    // empty message list shows.
    EXPECT_FALSE(c._Destroy(c.FindElementName("7")));
    EXPECT_EQ(c.GetCount(), 2);
    EXPECT_TRUE(host.messages().isEmpty());

    // An open answer keeps its source until the class is opened anew.
    c.SetDSSQL({"SELECT KOD FROM nikde"});
    // Both the query and the source name are replaced by ones that do not exist, so whichever of
    // them a variant uses, a reopening would lose the two records.
    c.SetDataSource("nikde");
    EXPECT_EQ(c.GetCount(), 2);
}

namespace {

// Names the test variants. The array is indexed by the enum value, so its order has to follow
// Source, and a new source needs an entry here and in the list of values below.
std::string dbcSourceName(const ::testing::TestParamInfo<Source> &info)
{
    const char *names[] = {"ParadoxSql", "ParadoxSqlDef", "SqliteSql", "Text"};
    return names[int(info.param)];
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Sources, DatabaseClassOnAnswers,
                         ::testing::Values(Source::ParadoxSql, Source::ParadoxSqlDef, Source::SqliteSql, Source::Text),
                         dbcSourceName);

TEST(DatabaseClassQueries, AFailingQueryIsOneMessageNamingTheClassAndTheQuery)
{
    QTemporaryDir dir;
    writeCodes(dir.path(), "CODES.DB", true);
    const QString sqlite = dir.filePath("prazdna.s3db");
    // A working database that lacks the queried table, so the failure comes from the statement and
    // not from the file. The connection is a temporary and closes at the end of this line.
    sql::SqliteConnection(sqlite, sql::SqliteConnection::Mode::Create).execute("CREATE TABLE t (a INTEGER)");
    struct Case {
        const char *name;
        QString path;
        const char *statement;
    };
    // The first three cases fail in the Paradox query reader, by table, by column and by kind of
    // statement. The DELETE must be refused without being run: the count of 3 taken from CODES at
    // the end of each round would show missing rows.
    const Case cases[] = {
        {"unknown Paradox table", dir.path(), "SELECT * FROM NENI"},
        {"unknown Paradox column", dir.path(), "SELECT NENI FROM CODES"},
        {"not a query", dir.path(), "DELETE FROM CODES"},
        {"unknown SQLite table", sqlite, "SELECT * FROM neni"},
        {"SQLite syntax", sqlite, "SELEKT 1"},
        {"missing folder", "/nikde/neni", "SELECT * FROM CODES"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // A new host for each case, so that its messages count from zero.
        port::ScriptedHost host;
        TDatabaseClass c;
        c.SetName("Ciselnik");
        c.SetDataSourceType(dstSQL);
        c.SetDataSourcePath(k.path);
        c.SetDSSQL({QString::fromLatin1(k.statement)});
        // This call tries to open the query and causes the message. The calls after it meet the
        // same failure, but the list must still hold one message, not one for each call.
        EXPECT_EQ(c.GetCount(), 0);
        EXPECT_EQ(c.Get(0), nullptr);
        EXPECT_EQ(c.PropertyCount(), 0);
        EXPECT_EQ(c.GetPropertyValueN("KOD", "12;"), "");
        EXPECT_EQ(c.FindElementName("12"), nullptr);
        // Has to be fatal, because first() may not be called on an empty list.
        ASSERT_EQ(host.messages().size(), 1);
        const QString message = host.messages().first();
        EXPECT_TRUE(message.contains("Ciselnik")) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromLatin1(k.statement))) << message.toStdString();
        EXPECT_TRUE(message.startsWith(QString::fromUtf8("Třída "))) << message.toStdString();
        // A mended query opens; a later failure of another query is told again.
        c.SetDataSourcePath(dir.path());
        c.SetDSSQL({"SELECT KOD FROM CODES"});
        // A failed opening is not kept: a new path and query are enough to make the same class
        // read three records, and no message is added.
        EXPECT_EQ(c.GetCount(), 3);
        EXPECT_EQ(host.messages().size(), 1);
    }
    // The class's own name stands for a class without a name.
    port::ScriptedHost host;
    TDatabaseClass unnamed;
    unnamed.SetDataSourceType(dstSQLdef);
    unnamed.SetDataSourcePath(dir.path());
    unnamed.SetDSSQL({"SELECT * FROM NENI"});
    EXPECT_EQ(unnamed.GetCount(), 0);
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_TRUE(host.messages().first().contains("TDatabaseClass"));
}

TEST(DatabaseClassQueries, SqliteColumnsKeepTheirKinds)
{
    QTemporaryDir dir;
    // The connection is confined to a block so that it is closed before the class opens the file.
    const QString path = dir.filePath("typy.s3db");
    {
        sql::SqliteConnection db(path, sql::SqliteConnection::Mode::Create);
        db.execute("CREATE TABLE t (ID INTEGER, CENA REAL, POPIS VARCHAR(20), DATA BLOB)");
        db.execute("INSERT INTO t VALUES (5, 2.5, 'pět', x'0102')");
        db.execute("INSERT INTO t VALUES (NULL, NULL, NULL, NULL)");
    }
    port::ScriptedHost host;
    TDatabaseClass c;
    c.SetDataSourceType(dstSQL);
    c.SetDataSourcePath(path);
    c.SetAdressField("ID");
    // SQLite sorts NULL below every value, so the descending order puts ID 5 first and the row of
    // blanks second. DVA is an expression and has no declared type, so its kind has to come from
    // its values, here 10.
    c.SetDSSQL({"SELECT ID, CENA, POPIS, DATA, ID * 2 AS DVA FROM t ORDER BY ID DESC"});
    ASSERT_EQ(c.GetCount(), 2);
    EXPECT_EQ(c.GetPropertyTypeI(0), bde::FieldType::Integer);
    EXPECT_EQ(c.GetPropertyTypeI(1), bde::FieldType::Float);
    EXPECT_EQ(c.GetPropertyTypeI(2), bde::FieldType::String);
    EXPECT_EQ(c.GetPropertyTypeI(3), bde::FieldType::Blob);
    EXPECT_EQ(c.GetPropertyTypeI(4), bde::FieldType::Integer); // by its values
    // Numbers come out as text with a decimal point.
    EXPECT_EQ(c.GetPropertyValueN("CENA", "5;"), "2.5");
    EXPECT_EQ(c.GetPropertyValueN("POPIS", "5;"), QString::fromUtf8("pět"));
    EXPECT_EQ(c.GetPropertyValueN("DVA", "5;"), "10");
    // The row of blanks has an empty address.
    EXPECT_EQ(static_cast<TVirtualElement *>(c.Get(1))->ElementAdress(), ";");
    EXPECT_TRUE(host.messages().isEmpty());
}

// Text tables laid out by schema.ini: the rows each layout gives, as
// "field|field" lines, and the column names.
TEST(TextTables, LayoutsOfSchemaIni)
{
    struct Case {
        const char *name;
        const char *schema; // the file's section of schema.ini, none when empty
        QByteArray data;
        QStringList columns;
        QStringList rows;
    };
    // Reading the cases: an empty line gives no row, while a line break inside quotes stays in the
    // field. A short row is filled with blanks, "3" giving "3|". Width 3 cuts "jedna" to "jed",
    // and "x" in a Short column is blank. Under the comma as decimal symbol "1,5" reads as 1.5.
    // Columns without a usable title are called F and their position: in "A,a," the second repeats
    // A regardless of case and becomes F2, the empty third F3.
    const Case cases[] = {
        {"header, quotes, blank lines", "", "KOD,NAZEV\n\n1,\"a \"\"b\"\", c\"\n2,\"dva\nřádky\"\n3\n",
         {"KOD", "NAZEV"}, {"1|a \"b\", c", QString::fromUtf8("2|dva\nřádky"), "3|"}},
        {"tab, no header, declared", "Format=TabDelimited\nColNameHeader=False\nCol1=KOD Short\nCol2=NAZEV Text Width 3",
         "1\tjedna\nx\tdva\n", {"KOD", "NAZEV"}, {"1|jed", "|dva"}},
        {"semicolon, decimal comma", "Format=Delimited(;)\nDecimalSymbol=,", "D;V\nSM;1,5\nBK;2\n",
         {"D", "V"}, {"SM|1.5", "BK|2"}},
        {"fixed length", "Format=FixedLength\nCol1=KOD Text Width 2\nCol2=POCET Long Width 4", "SM  12\nBK1234\n",
         {"KOD", "POCET"}, {"SM|12", "BK|1234"}},
        {"no header names", "ColNameHeader=False", "a,b\nc\n", {"F1", "F2"}, {"a|b", "c|"}},
        {"duplicate and empty titles", "", "A,a,\n1,2,3\n", {"A", "F2", "F3"}, {"1|2|3"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        QTemporaryDir dir;
        dbcWriteFile(dir.filePath("data.txt"), k.data);
        // Without a schema no schema.ini is written, so the defaults are tested: commas and a
        // header line. Otherwise a section for another file stands first, with a layout that would
        // spoil the result, and the right section is named in other letter case than the file.
        if (*k.schema)
            dbcWriteFile(dir.filePath("Schema.ini"), QByteArray("[jine.txt]\nFormat=FixedLength\n[DATA.TXT]\n") + k.schema);
        // The "#" stands for the dot of the file name, so this opens data.txt.
        std::unique_ptr<bde::Table> t = OpenTextTable(dir.path(), "data#txt");
        QStringList columns, rows;
        for (int i = 0; i < t->fieldCount(); ++i)
            columns << t->fieldDef(i).name;
        for (t->first(); !t->eof(); t->next()) {
            QStringList fields;
            for (int i = 0; i < t->fieldCount(); ++i)
                fields << t->field(i).asString();
            rows << fields.join('|');
        }
        EXPECT_EQ(columns, k.columns);
        EXPECT_EQ(rows, k.rows);
    }
}

// The species table of the test data is written in the DOS code page 852
// and says so by "CharacterSet=OEM"; read by the bytes alone (UTF-8 or
// Windows-1250) its Czech letters come out wrong.
TEST(TextTables, OemCharacterSetIsCodePage852)
{
    // CODELISTS_TEST_DATA has to be a quoted string literal, as it is joined to the rest of the
    // path at compile time.
    const QString folder = QStringLiteral(CODELISTS_TEST_DATA "/texttable_852");
    std::unique_ptr<bde::Table> t = OpenTextTable(folder, "dreviny");
    QStringList rows;
    // A blank date turns into an empty text, which is why the last expected row ends with its
    // separator.
    for (t->first(); !t->eof(); t->next())
        rows << t->field(0).asString() + '|' + t->field(1).asString() + '|' +
                    t->field(2).value().toDate().toString(Qt::ISODate);
    EXPECT_EQ(rows, (QStringList{QString::fromUtf8("SM|smrk ztepilý|1998-01-01"),
                                 QString::fromUtf8("JD|jedle bělokorá|2004-03-15"),
                                 QString::fromUtf8("DB|dub zimní, ŘÍČNÍ ŽLUŤOUČKÝ|2021-12-31"),
                                 QString::fromUtf8("OL|olše lepkavá (Ďáblice, Ťuhaň, Ňůžky)|")}));

    // The same bytes under the other CharacterSet values.
    QFile file(folder + "/DREVINY.TXT");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    struct Case {
        const char *characterSet;
        bool czech; // the second row's name reads right
    };
    // The code page is accepted as "OEM" in any case or by its number. An empty or unknown name is
    // no error; the bytes are then read another way and the Czech letters come out wrong.
    for (const Case &k : {Case{"OEM", true}, Case{"oem", true}, Case{"852", true}, Case{"ANSI", false},
                          Case{"1250", false}, Case{"", false}, Case{"EBCDIC", false}}) {
        SCOPED_TRACE(k.characterSet);
        const TextTableLayout layout = ReadTextTableLayout(
            QStringLiteral("[x.txt]\nFormat=Delimited(;)\nCharacterSet=%1\n").arg(k.characterSet), "x.txt");
        std::unique_ptr<bde::Table> u = ParseTextTable(bytes, layout, "x");
        // Moves to the second row, the one whose name is compared.
        u->first();
        u->next();
        EXPECT_EQ(u->field(1).asString() == QString::fromUtf8("jedle bělokorá"), k.czech);
    }
    // UTF-8 named as 65001, its byte-order mark dropped.
    const TextTableLayout utf8 = ReadTextTableLayout("[x.txt]\nCharacterSet=65001\n", "x.txt");
    // Were the three mark bytes kept, they would become part of the first column name and it would
    // not equal "KOD".
    std::unique_ptr<bde::Table> u = ParseTextTable("\xEF\xBB\xBFKOD\nžluť\n", utf8, "x");
    EXPECT_EQ(u->fieldDef(0).name, "KOD");
    u->first();
    EXPECT_EQ(u->field(0).asString(), QString::fromUtf8("žluť"));
}

// Date and time columns: the section's DateTimeFormat read first, then the
// forms every file may use; a value neither reads is blank.
TEST(TextTables, DateColumnForms)
{
    struct Case {
        const char *format; // DateTimeFormat, none when empty
        bool timestamp;     // DateTime column, else Date
        const char *value;
        QDateTime expected; // invalid: blank
    };
    // Left-out time parts mean midnight, which is also what a DateTime column holds when the value
    // has no time.
    const auto at = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
    };
    // Without a format, dots mean day first and slashes month first, so "1.2.2020" and "2/1/2020"
    // are both 1 February. A Date column drops a valid time, but the impossible time 25:00 blanks
    // the whole value. Two-digit years turn at 30: 29 is 2029 and 30 is 1930. "mm" is the month in
    // a date and the minutes after an hour, and 12:30 AM is half past midnight. 30 February is
    // blank with a format and without one.
    const Case cases[] = {
        // The forms read without a format, with a time when the column keeps one.
        {"", false, "1.2.2020", at(2020, 2, 1)},
        {"", false, "2020-02-01", at(2020, 2, 1)},
        {"", false, "2/1/2020", at(2020, 2, 1)},
        {"", false, "1.2.2020 13:45", at(2020, 2, 1)},
        {"", true, "1.2.2020 13:45", at(2020, 2, 1, 13, 45)},
        {"", true, "2020-02-01 7:05:09", at(2020, 2, 1, 7, 5, 9)},
        {"", true, "2020-02-01T07:05:09", at(2020, 2, 1, 7, 5, 9)},
        {"", true, "1.2.2020 25:00", {}},
        {"", false, "30.2.2020", {}},
        {"", false, "01022020", {}},
        // Declared formats: day and month order, names, two-digit years,
        // minutes written "n" or as "m" beside the hour, AM/PM.
        {"dd.mm.yyyy", false, "03.04.2021", at(2021, 4, 3)},
        {"d/m/yyyy", false, "3/4/2021", at(2021, 4, 3)},
        {"d/m/yyyy", false, "13/4/2021", at(2021, 4, 13)},
        {"yyyymmdd", false, "20210403", at(2021, 4, 3)},
        {"d-mmm-yy", false, "3-Apr-21", at(2021, 4, 3)},
        {"d-mmm-yy", false, "3-Apr-45", at(1945, 4, 3)},
        {"dd.mm.yy", false, "31.12.29", at(2029, 12, 31)},
        {"dd.mm.yy", false, "01.01.30", at(1930, 1, 1)},
        {"dd.mm.yyyy hh:nn:ss", true, "03.04.2021 17:08:09", at(2021, 4, 3, 17, 8, 9)},
        {"dd.mm.yyyy hh:mm:ss", true, "03.04.2021 17:08:09", at(2021, 4, 3, 17, 8, 9)},
        {"yyyy-mm-dd hh:mm", true, "2021-04-03 17:08", at(2021, 4, 3, 17, 8)},
        {"m/d/yyyy h:nn AM/PM", true, "4/3/2021 5:08 PM", at(2021, 4, 3, 17, 8)},
        {"m/d/yyyy h:nn am/pm", true, "4/3/2021 12:30 AM", at(2021, 4, 3, 0, 30)},
        {"\"den\" d.m.yyyy", false, "den 3.4.2021", at(2021, 4, 3)},
        // A value the format does not read falls back on the common forms.
        {"dd.mm.yyyy", false, "2021-04-03", at(2021, 4, 3)},
        {"dd.mm.yyyy", false, "32.04.2021", {}},
        {"yyyymmdd", true, "20210230", {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.format) + " / " + k.value);
        // The header is switched off so that the single line of data is a row and not the column
        // titles.
        QString ini = QStringLiteral("[x.txt]\nColNameHeader=False\nCol1=KDY %1\n")
                          .arg(k.timestamp ? QStringLiteral("DateTime") : QStringLiteral("Date"));
        if (*k.format)
            ini += QStringLiteral("DateTimeFormat=%1\n").arg(QString::fromLatin1(k.format));
        std::unique_ptr<bde::Table> t =
            ParseTextTable(QByteArray(k.value) + '\n', ReadTextTableLayout(ini, "x.txt"), "x");
        t->first();
        const QVariant v = t->field(0).value();
        // The {} cases hold an invalid QDateTime. A blank may come back as an invalid or as a null
        // variant, and both are accepted.
        if (!k.expected.isValid())
            EXPECT_FALSE(v.isValid() && !v.isNull()) << v.toString().toStdString();
        else if (k.timestamp)
            EXPECT_EQ(v.toDateTime(), k.expected);
        else
            EXPECT_EQ(v.toDate(), k.expected.date());
    }
}

TEST(TextTables, UnreadableTablesAreRefused)
{
    QTemporaryDir dir;
    EXPECT_THROW(OpenTextTable(dir.path(), "neni"), TextTableError);
    EXPECT_THROW(OpenTextTable(dir.path(), ""), TextTableError);
    dbcWriteFile(dir.filePath("pevna.txt"), "SM  12\n");
    // The column has no width, so a fixed length line cannot be divided, and the table is refused
    // instead of being read by guesswork.
    dbcWriteFile(dir.filePath("schema.ini"), "[pevna.txt]\nFormat=FixedLength\nCol1=KOD Text\n");
    EXPECT_THROW(OpenTextTable(dir.path(), "pevna.txt"), TextTableError);
    // A text class over a missing file opens nothing and says nothing.
    port::ScriptedHost host;
    // Unlike a failing query, which sends a message, the error of a text table stays inside the
    // class and shows only as a count of 0.
    TDatabaseClass c;
    c.SetDataSourceType(dstText);
    c.SetDataSourcePath(dir.path());
    c.SetDataSource("neni.txt");
    EXPECT_EQ(c.GetCount(), 0);
    EXPECT_TRUE(host.messages().isEmpty());
}
