#include "platform/port/sql/DataSet.h"
#include "platform/port/sql/SqliteQuery.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace sql;

namespace {

FieldInfo text(const char *name, int size = 20)
{
    return FieldInfo{QString::fromUtf8(name), FieldKind::Text, size, false};
}
FieldInfo integer(const char *name)
{
    return FieldInfo{QString::fromUtf8(name), FieldKind::Integer, 0, false};
}

// A data set over a table of stand rows keyed by compartment, sub-compartment,
// stand and ID, in memory or in SQLite.
struct Fixture {
    QTemporaryDir dir;
    std::shared_ptr<SqliteConnection> connection;

    std::unique_ptr<RowStore> memoryStore(const QList<Row> &rows)
    {
        auto store = std::make_unique<MemoryRowStore>(
            QList<FieldInfo>{text("ODD"), text("DIL"), text("POR"), integer("ID"), text("NAZEV")},
            QList<IndexInfo>{IndexInfo{QString(), {"ODD", "DIL", "POR", "ID"}, {}, true, false}});
        for (Row r : rows)
            store->insertRow(r);
        return store;
    }

    std::unique_ptr<RowStore> sqliteStore(const QList<Row> &rows)
    {
        connection = std::make_shared<SqliteConnection>(dir.filePath(QStringLiteral("p.s3db")),
                                                        SqliteConnection::Mode::Create);
        connection->execute(
            QStringLiteral("CREATE TABLE kategpor (ODD VARCHAR(3), DIL VARCHAR(2), POR VARCHAR(1), "
                           "ID INTEGER, NAZEV VARCHAR(40), PRIMARY KEY (ODD, DIL, POR, ID))"));
        for (const Row &r : rows)
            connection->execute(QStringLiteral("INSERT INTO kategpor VALUES (:A, :B, :C, :D, :E)"),
                                {{"A", r[0]}, {"B", r[1]}, {"C", r[2]}, {"D", r[3]}, {"E", r[4]}});
        return std::make_unique<SqliteQuery>(connection,
                                             QStringList{QStringLiteral("Select * from kategpor")});
    }
};

const QList<Row> kStandRows = {
    {"1", "", "", 1, "oddělení 1"},   {"1", "A", "", 1, "dílec 1A"},    {"1", "A", "1", 1, "porost 1A1"},
    {"1", "a", "2", 1, "porost 1a2"}, {"1", "Č", "1", 1, "porost 1Č1"}, {"1", "Ch", "1", 1, "porost 1Ch1"},
    {"1", "H", "1", 1, "porost 1H1"}, {"2", "", "", 1, "oddělení 2"},   {"0", "", "", 1, "celek"},
};

QStringList names(DataSet &d)
{
    QStringList out;
    for (d.first(); !d.eof(); d.next())
        out.append(d.fieldByName(QStringLiteral("NAZEV")).asString());
    return out;
}

class DataSetOnEngines : public ::testing::TestWithParam<bool> {
protected:
    std::unique_ptr<RowStore> store(const QList<Row> &rows)
    {
        return GetParam() ? fx.sqliteStore(rows) : fx.memoryStore(rows);
    }
    Fixture fx;
};

} // namespace

TEST_P(DataSetOnEngines, KeysOrderTheCzechWay)
{
    DataSet d(store(kStandRows));
    d.open();
    d.setIndexFieldNames(QStringLiteral("ODD;DIL;POR;ID"));
    // Blanks first; "a" before "A"; "Č" after "C"; "Ch" after "H".
    EXPECT_EQ(names(d), (QStringList{"celek", "oddělení 1", "porost 1a2", "dílec 1A", "porost 1A1",
                                     "porost 1Č1", "porost 1H1", "porost 1Ch1", "oddělení 2"}));
}

TEST_P(DataSetOnEngines, RangeFromBlankToZ)
{
    DataSet d(store(kStandRows));
    d.open();
    d.setRangeStart();
    d.fieldByName(QStringLiteral("ODD")).setValue(QStringLiteral("1"));
    d.fieldByName(QStringLiteral("DIL")).setValue(QString());
    d.fieldByName(QStringLiteral("POR")).setValue(QString());
    d.fieldByName(QStringLiteral("ID")).setValue(QStringLiteral("-1"));
    d.setRangeEnd();
    d.fieldByName(QStringLiteral("ODD")).setValue(QStringLiteral("1"));
    d.fieldByName(QStringLiteral("DIL")).setValue(QStringLiteral("Z"));
    d.fieldByName(QStringLiteral("POR")).setValue(QStringLiteral("z"));
    d.fieldByName(QStringLiteral("ID")).setValue(QStringLiteral("99999"));
    d.applyRange();
    EXPECT_EQ(d.recordCount(), 7);
    EXPECT_EQ(d.recNo(), 1);
    EXPECT_EQ(names(d).first(), QStringLiteral("oddělení 1"));

    // A range on one sub-compartment with every stand of it.
    d.setRange({"1", "A", "", -1}, {"1", "A", "z", 99999});
    EXPECT_EQ(names(d), (QStringList{"dílec 1A", "porost 1A1"}));
    d.setRange({"3", "", "", -1}, {"3", "Z", "z", 99999});
    EXPECT_TRUE(d.eof());
    EXPECT_EQ(d.recordCount(), 0);
    d.cancelRange();
    EXPECT_EQ(d.recordCount(), kStandRows.size());
}

TEST_P(DataSetOnEngines, NearestAndExactKeysOnCompositeKeys)
{
    DataSet d(store(kStandRows));
    d.open();
    struct Case {
        Row key;
        bool exact;
        const char *expected;
    };
    const Case cases[] = {
        {{"1", "A", "1", 1}, true, "porost 1A1"},
        {{"1", "A"}, true, "dílec 1A"},    // a partial key finds the first of its rows
        {{"1", "B"}, false, "porost 1Č1"}, // nearest: the next key in the Czech order
        {{"1", "Ci"}, false, "porost 1Č1"},
        {{"1", "I"}, false, "oddělení 2"}, // after "Ch", the next compartment
        {{"9"}, false, "oddělení 2"},      // past the end: the last row
    };
    for (const Case &c : cases) {
        if (c.exact) {
            EXPECT_TRUE(d.findKey(c.key)) << c.expected;
        } else {
            d.findNearest(c.key);
        }
        EXPECT_EQ(d.fieldByName(QStringLiteral("NAZEV")).asString(), QString::fromUtf8(c.expected));
    }
    EXPECT_FALSE(d.findKey({"1", "B"}));
    // The key buffer: numbers given as texts reach a number field as numbers.
    d.setKey();
    d.fieldByName(QStringLiteral("ODD")).setValue(QStringLiteral("1"));
    d.fieldByName(QStringLiteral("DIL")).setValue(QStringLiteral("a"));
    d.fieldByName(QStringLiteral("POR")).setValue(QStringLiteral("2"));
    d.fieldByName(QStringLiteral("ID")).setValue(QStringLiteral("1"));
    EXPECT_TRUE(d.gotoKey());
    EXPECT_EQ(d.fieldByName(QStringLiteral("NAZEV")).asString(), QStringLiteral("porost 1a2"));
    // A field outside the key is refused in key mode instead of being ignored.
    d.setKey();
    EXPECT_THROW(d.fieldByName(QStringLiteral("NAZEV")).setValue(QStringLiteral("x")), SqlError);
    d.gotoNearest();
}

TEST_P(DataSetOnEngines, TextSearchFollowsRangeAndChanges)
{
    DataSet d(store(kStandRows));
    d.open();
    const int nazev = d.fieldIndex(QStringLiteral("nazev"));
    EXPECT_EQ(d.findText(nazev, QStringLiteral("PORost 1a2"), false), 3);
    EXPECT_EQ(d.findText(nazev, QStringLiteral("PORost 1a2"), true), 0);
    EXPECT_EQ(d.findText(nazev, QStringLiteral("porost 1a2"), true, 4), 0);
    d.setRange({"1", "H"}, {"1", "H"});
    EXPECT_EQ(d.findText(nazev, QStringLiteral("porost 1H1"), true), 1);
    EXPECT_EQ(d.findText(nazev, QStringLiteral("celek"), true), 0);
    d.cancelRange();
    d.first();
    d.edit();
    d.fieldByName(QStringLiteral("NAZEV")).setValue(QStringLiteral("jednotka"));
    d.post();
    EXPECT_EQ(d.findText(nazev, QStringLiteral("celek"), true), 0);
    EXPECT_EQ(d.findText(nazev, QStringLiteral("jednotka"), true), 1);
    EXPECT_EQ(d.countText(nazev, QStringLiteral("jednotka")), 1);
}

TEST_P(DataSetOnEngines, EditsReachTheStoreAndKeepOrder)
{
    auto s = store(kStandRows);
    DataSet d(std::move(s));
    d.open();
    ASSERT_TRUE(d.findKey({"1", "H", "1", 1}));
    d.edit();
    d.fieldByName(QStringLiteral("DIL")).setValue(QStringLiteral("B"));
    d.post();
    EXPECT_EQ(d.fieldByName(QStringLiteral("NAZEV")).asString(), QStringLiteral("porost 1H1"));
    EXPECT_EQ(d.recNo(), 6); // now between "A" and "Č"
    d.insert();
    d.fieldByName(QStringLiteral("ODD")).setValue(QStringLiteral("1"));
    d.fieldByName(QStringLiteral("DIL")).setValue(QStringLiteral("D"));
    d.fieldByName(QStringLiteral("ID")).setValue(3);
    d.fieldByName(QStringLiteral("NAZEV")).setValue(QStringLiteral("nový"));
    d.post();
    EXPECT_EQ(d.fieldByName(QStringLiteral("NAZEV")).asString(), QStringLiteral("nový"));
    ASSERT_TRUE(d.findKey({"2"}));
    d.remove();
    EXPECT_EQ(d.recordCount(), kStandRows.size());
    EXPECT_THROW(d.post(), SqlError); // nothing to post in browse state

    // What the store holds after reopening.
    d.close();
    d.open();
    EXPECT_TRUE(d.findKey({"1", "B", "1", 1}));
    EXPECT_TRUE(d.findKey({"1", "D", "", 3}));
    EXPECT_FALSE(d.findKey({"2"}));
    d.emptyTable();
    EXPECT_TRUE(d.isEmpty());
    d.close();
    d.open();
    EXPECT_TRUE(d.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSetOnEngines, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Sqlite" : "Memory"; });

// Field names are found in any letter case, whether asked as declared,
// upper-cased or otherwise; a name declared twice in different cases
// answers its first field.
TEST(DataSet, FieldNamesInAnyLetterCase)
{
    DataSet d(std::make_unique<MemoryRowStore>(QList<FieldInfo>{text("ODD"), text("nazev"), text("Kod"), text("KOD")},
                                               QList<IndexInfo>{}));
    d.open();
    struct Case {
        const char *name;
        int index;
    };
    for (const Case &c : {Case{"ODD", 0}, Case{"odd", 0}, Case{"nazev", 1}, Case{"NAZEV", 1}, Case{"Nazev", 1},
                          Case{"KOD", 2}, Case{"kod", 2}, Case{"Kod", 2}, Case{"KODY", -1}, Case{"", -1}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(d.fieldIndex(QString::fromUtf8(c.name)), c.index);
    }
}

TEST(DataSet, SqliteQueryOtherThanWholeTableIsReadOnly)
{
    Fixture fx;
    auto s = fx.sqliteStore(kStandRows);
    DataSet d(std::make_unique<SqliteQuery>(
        fx.connection,
        QStringList{QStringLiteral("SELECT NAZEV, count(*) AS N FROM kategpor"), "GROUP BY NAZEV"}));
    d.open();
    EXPECT_EQ(d.recordCount(), kStandRows.size());
    EXPECT_EQ(d.fieldInfo(1).kind, FieldKind::Integer);
    EXPECT_THROW(d.edit(), SqlError);
    EXPECT_THROW(d.setIndexName(QStringLiteral("neni")), SqlError);
}

TEST(DataSet, ValueTextsAndConversions)
{
    EXPECT_EQ(valueText(QVariant(2.50)), QStringLiteral("2.5"));
    EXPECT_EQ(valueText(QVariant(3.0)), QStringLiteral("3"));
    EXPECT_EQ(valueText(QVariant(qlonglong(600001))), QStringLiteral("600001"));
    EXPECT_EQ(valueText(QVariant(true)), QStringLiteral("True"));
    EXPECT_EQ(valueText(QVariant(QDate(2001, 7, 5))), QStringLiteral("5.7.2001"));
    const FieldInfo number{QStringLiteral("N"), FieldKind::Float, 0, false};
    EXPECT_EQ(coerceValue(QStringLiteral("1,5"), number).toDouble(), 1.5);
    EXPECT_THROW(coerceValue(QStringLiteral("abc"), number), SqlError);
    const FieldInfo integer{QStringLiteral("I"), FieldKind::Integer, 0, false};
    EXPECT_EQ(coerceValue(QStringLiteral(" 12 "), integer).toLongLong(), 12);
    EXPECT_FALSE(coerceValue(QString(), integer).isValid());
}

// Two data sets on one SQLite table, each over its own connection, as two
// programs hold it: a post or delete made from rows read before the other
// writer's change is refused rather than overwriting or missing that change.
TEST(DataSet, SqliteRowsChangedByAnotherWriterAreNotOverwritten)
{
    Fixture fx;
    fx.sqliteStore(kStandRows);
    const QString path = fx.dir.filePath(QStringLiteral("p.s3db"));
    auto openSet = [&] {
        auto c = std::make_shared<SqliteConnection>(path, SqliteConnection::Mode::ReadWrite);
        auto d = std::make_unique<DataSet>(
            std::make_unique<SqliteQuery>(c, QStringList{QStringLiteral("Select * from kategpor")}));
        d->open();
        return d;
    };
    auto nameInFile = [&](const char *odd, const char *dil, const char *por) {
        const ResultSet r = fx.connection->select(
            QStringLiteral("SELECT NAZEV FROM kategpor WHERE ODD = :O AND ifnull(DIL, '') = :D AND ifnull(POR, '') = :P"),
            {{"O", odd}, {"D", dil}, {"P", por}});
        return r.rows.isEmpty() ? QStringLiteral("(není)") : r.rows.first().value(0).toString();
    };
    auto editName = [](DataSet &d, const Row &key, const char *name) {
        ASSERT_TRUE(d.findKey(key));
        d.edit();
        d.fieldByName(QStringLiteral("NAZEV")).setValue(QString::fromUtf8(name));
    };
    auto refused = [](DataSet &d, auto &&change) {
        try {
            change();
        } catch (const SqlError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("mezitím změnil jiný program"))) << e.what();
            d.cancel();
            return true;
        }
        return false;
    };

    // A lost edit: both read the row, the first posts, the second's post
    // would put the old name back.
    {
        auto a = openSet(), b = openSet();
        editName(*a, {"1", "A", "1", 1}, "první");
        a->post();
        editName(*b, {"1", "A", "1", 1}, "druhý");
        EXPECT_TRUE(refused(*b, [&] { b->post(); }));
        EXPECT_EQ(nameInFile("1", "A", "1"), QStringLiteral("první"));
        // Rows the other writer did not touch are written as before, and a
        // data set that posted keeps posting from what it wrote.
        editName(*b, {"1", "H", "1", 1}, "jen druhý");
        b->post();
        editName(*a, {"1", "A", "1", 1}, "zase první");
        a->post();
        EXPECT_EQ(nameInFile("1", "H", "1"), QStringLiteral("jen druhý"));
        EXPECT_EQ(nameInFile("1", "A", "1"), QStringLiteral("zase první"));
    }
    // A stale edit after the rowid was reused: the other writer deleted the
    // last row and inserted a new one, which took the deleted row's rowid.
    {
        auto a = openSet(), b = openSet();
        ASSERT_TRUE(b->findKey({"0"}));
        b->remove();
        b->insert();
        b->fieldByName(QStringLiteral("ODD")).setValue(QStringLiteral("3"));
        b->fieldByName(QStringLiteral("ID")).setValue(1);
        b->fieldByName(QStringLiteral("NAZEV")).setValue(QStringLiteral("oddělení 3"));
        b->post();
        const ResultSet reused = fx.connection->select(
            QStringLiteral("SELECT count(*) FROM kategpor WHERE _rowid_ = 9 AND ODD = '3'"));
        ASSERT_EQ(reused.rows.first().value(0).toInt(), 1) << "the new row does not reuse the rowid";
        editName(*a, {"0"}, "stará změna");
        EXPECT_TRUE(refused(*a, [&] { a->post(); }));
        EXPECT_TRUE(refused(*a, [&] { a->remove(); }));
        EXPECT_EQ(nameInFile("3", "", ""), QStringLiteral("oddělení 3"));
    }
    // A post to a row the other writer deleted writes nothing and says so.
    {
        auto a = openSet(), b = openSet();
        ASSERT_TRUE(b->findKey({"1", "Č", "1", 1}));
        b->remove();
        editName(*a, {"1", "Č", "1", 1}, "smazaný");
        EXPECT_TRUE(refused(*a, [&] { a->post(); }));
        EXPECT_EQ(nameInFile("1", "Č", "1"), QStringLiteral("(není)"));
    }
}
