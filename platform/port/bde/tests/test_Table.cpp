// The table engine with a compartment -> stand -> proposal fixture used the
// way the stores use it, over every table format.

#include "FileBackedTestFormat.h"
#include "KilledReplacement.h"

#include "platform/port/bde/Database.h"
#include "platform/port/bde/FieldText.h"
#include "platform/port/bde/LocalSql.h"
#include "platform/port/bde/Session.h"
#include "platform/port/bde/SharedTable.h"
#include "platform/port/bde/Table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <vector>

#include <gtest/gtest.h>


using namespace bde;

namespace {

// Each test runs over the stand-in format and over the real Paradox and
// dBASE codecs (dBASE: keyless, so key order comes from an in-memory order).
enum class Codec { StandIn, Paradox, DBase };

std::string codecName(const ::testing::TestParamInfo<Codec> &info)
{
    switch (info.param) {
    case Codec::StandIn:
        return "StandIn";
    case Codec::Paradox:
        return "Paradox";
    case Codec::DBase:
        return "dBASE";
    }
    return "?";
}

class TableTest : public ::testing::TestWithParam<Codec> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db.setFolder(dir.path());
        if (GetParam() == Codec::StandIn) {
            format.emplace();
        } else {
            try {
                formatDriver(GetParam() == Codec::Paradox ? TableFormat::Paradox : TableFormat::DBase);
            } catch (const BdeError &) {
                GTEST_SKIP() << "codec not built in";
            }
        }
        // ODDELENI: keyed by ID. POROSTY: keyed by ID, linked by VAZBA.
        TableSchema odd;
        odd.fields = {test::field("ID", FieldType::Integer), test::field("ODD", FieldType::Integer),
                      test::field("ODD_br", FieldType::Integer)};
        odd.primaryKeyFields = 1;
        db.createTable(tn("ODDELENI"), odd);

        TableSchema por;
        por.fields = {test::field("ID", FieldType::Float), test::field("VAZBA", FieldType::Float),
                      test::field("POR", FieldType::String, 5), test::field("PLOCHA", FieldType::Float)};
        por.primaryKeyFields = 1;
        if (keyed())
            por.indexes = {IndexDef{"VAZBA", {"VAZBA"}, false, false, false, {}}};
        db.createTable(tn("POROSTY"), por);

        TableSchema navrh;
        navrh.fields = {test::field("ID", FieldType::Integer), test::field("VAZBA", FieldType::Integer),
                        test::field(keyed() ? "N_Druh_vykonu" : "N_DRUH", FieldType::Integer),
                        test::field(keyed() ? "N_Zkratka_dreviny" : "N_ZKRATKA", FieldType::String, 3)};
        navrh.primaryKeyFields = 1;
        db.createTable(tn("NAVRH"), navrh);
    }

    void addRows(const char *table, const QList<Row> &rows)
    {
        Table t(&db);
        bind(t, table);
        t.open();
        test::appendRows(t, rows);
    }

    static QList<int> column(Table &t, const char *field)
    {
        QList<int> out;
        for (t.first(); !t.eof(); t.next())
            out.append(t.fieldByName(QString::fromLatin1(field)).asInteger());
        return out;
    }

    // Names a table of the format under test; a keyless dBASE table is
    // browsed in ID order through an in-memory order.
    void bind(Table &t, const char *name) const
    {
        t.setTableName(tn(name));
        if (!keyed())
            t.setIndexFieldNames("ID");
    }

    // A table name with the extension of the format under test.
    QString tn(const char *name) const
    {
        return QString::fromLatin1(name) + (GetParam() == Codec::DBase ? ".DBF" : ".DB");
    }
    bool keyed() const { return GetParam() != Codec::DBase; }

    std::optional<test::FileBackedTestFormat> format;
    QTemporaryDir dir;
    Database db;
};

TEST_P(TableTest, BrowsesInKeyOrderWithBofEofAndRecNo)
{
    addRows("ODDELENI", {{3, 30}, {1, 10}, {2, 20}});
    Table t(&db);
    // Any letter case; a bare name is a Paradox table.
    t.setTableName(keyed() ? "oddeleni" : "oddeleni.dbf");
    if (!keyed())
        t.setIndexFieldNames("ID");
    t.open();
    EXPECT_EQ(t.recordCount(), 3);
    EXPECT_TRUE(t.bof());
    EXPECT_FALSE(t.eof());
    EXPECT_EQ(column(t, "odd"), (QList<int>{10, 20, 30}));
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.fieldByName("ODD").asInteger(), 30); // stays on the last row
    t.last();
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.recNo(), 3);
    t.prior();
    t.prior();
    EXPECT_EQ(t.recNo(), 1);
    EXPECT_FALSE(t.bof());
    t.prior();
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(t.recNo(), 1);
    t.setRecNo(2);
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 2);
}

// Rows let go of stay in the file and are as if removed for every cursor of
// the program; rows added later, their edits and removals reach the file at
// their places; a row whose key falls among the rows let go brings them
// back, added or moved there.
TEST_P(TableTest, ReleasedRowsStayInTheFileAndLaterChangesLandInTheirPlaces)
{
    addRows("ODDELENI", {{1, 10}, {2, 20}, {3, 30}});
    Table t(&db);
    bind(t, "ODDELENI");
    t.open();
    Table other(&db);
    bind(other, "ODDELENI");
    other.open();
    other.last();
    const auto append = [&](int id, int odd) {
        t.append();
        t.setValue("ID", id);
        t.setValue("ODD", odd);
        t.post();
    };
    t.releaseRows();
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_TRUE(t.isEmpty());
    other.first();
    EXPECT_TRUE(other.eof());
    append(5, 50);
    append(6, 60);
    append(7, 70);
    EXPECT_EQ(column(other, "ODD"), (QList<int>{50, 60, 70}));
    t.first();
    t.remove();
    t.first();
    t.edit();
    t.setValue("ODD", 66);
    t.post();
    EXPECT_EQ(column(t, "ODD"), (QList<int>{66, 70}));
    t.releaseRows();
    append(8, 80);
    EXPECT_EQ(column(t, "ODD"), (QList<int>{80}));
    QList<int> expected{10, 20, 30, 66, 70, 80};
    if (keyed()) {
        append(4, 40);
        EXPECT_EQ(t.fieldByName("ODD").asInteger(), 40);
        EXPECT_EQ(column(other, "ODD"), (QList<int>{10, 20, 30, 40, 66, 70, 80}));
        t.releaseRows();
        append(9, 90);
        t.edit();
        t.setValue("ID", 0);
        t.post();
        EXPECT_EQ(t.fieldByName("ODD").asInteger(), 90);
        EXPECT_EQ(t.fieldByName("ID").asInteger(), 0);
        expected = {90, 10, 20, 30, 40, 66, 70, 80};
        EXPECT_EQ(column(t, "ODD"), expected);
    }
    t.close();
    other.close();
    Table again(&db);
    bind(again, "ODDELENI");
    again.open();
    EXPECT_EQ(column(again, "ODD"), expected);
}

TEST_P(TableTest, EmptyTableIsBofAndEof)
{
    Table t(&db);
    bind(t, "ODDELENI");
    t.open();
    EXPECT_TRUE(t.bof());
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(t.fieldByName("ODD").isNull());
    EXPECT_THROW(t.remove(), BdeError);
}

TEST_P(TableTest, DuplicatePrimaryKeyIsKeyViolationAndChangesNothing)
{
    if (!keyed())
        GTEST_SKIP() << "dBASE tables have no primary key";
    addRows("ODDELENI", {{1, 10}});
    Table t(&db);
    bind(t, "ODDELENI");
    t.open();
    t.insert();
    t.setValue("ID", 1);
    t.setValue("ODD", 99);
    try {
        t.post();
        FAIL() << "no key violation";
    } catch (const BdeError &e) {
        EXPECT_EQ(e.kind(), BdeError::Kind::KeyViolation);
    }
    EXPECT_EQ(t.state(), DataSetState::Insert); // the row can be corrected
    t.cancel();
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.value("ODD").toInt(), 10);

    // Changing a key onto another row's key is refused the same way.
    addRows("ODDELENI", {{2, 20}});
    t.last();
    t.edit();
    t.setValue("ID", 1);
    EXPECT_THROW(t.post(), BdeError);
    t.cancel();
    Table reopened(&db);
    bind(reopened, "ODDELENI");
    reopened.open();
    EXPECT_EQ(column(reopened, "ODD"), (QList<int>{10, 20}));
}

TEST_P(TableTest, FailedWriteLeavesTableAsBefore)
{
    if (GetParam() != Codec::StandIn)
        GTEST_SKIP() << "write failures are injected into the stand-in format";
    addRows("ODDELENI", {{1, 10}});
    Table t(&db);
    bind(t, "ODDELENI");
    t.open();
    t.edit();
    t.setValue("ODD", 11);
    test::FileBackedTestFormat::failNextWrite();
    EXPECT_THROW(t.post(), BdeError);
    t.cancel();
    EXPECT_EQ(t.value("ODD").toInt(), 10);
    t.close();
    t.open();
    EXPECT_EQ(t.value("ODD").toInt(), 10);
}

TEST_P(TableTest, EditedKeyMovesRowAndCursorFollowsIt)
{
    addRows("ODDELENI", {{1, 10}, {2, 20}, {3, 30}});
    Table t(&db);
    bind(t, "ODDELENI");
    t.open();
    t.edit();
    t.setValue("ID", 5);
    t.post();
    EXPECT_EQ(t.value("ODD").toInt(), 10);
    EXPECT_EQ(t.recNo(), 3);
    EXPECT_EQ(column(t, "ID"), (QList<int>{2, 3, 5}));
}

TEST_P(TableTest, MasterDetailFollowsMasterAndFillsLink)
{
    addRows("ODDELENI", {{1, 10}, {2, 20}, {3, 30}});
    addRows("POROSTY", {{100, 1, "1a"}, {101, 2, "2a"}, {102, 1, "1b"}, {103, 2, "2b"}, {104, 2, "2c"}});
    Table odd(&db), por(&db);
    bind(odd, "ODDELENI");
    bind(por, "POROSTY");
    por.setIndexFieldNames("VAZBA");
    por.setMasterSource(&odd, "ID");
    odd.open();
    por.open();
    EXPECT_EQ(por.recordCount(), 2);
    EXPECT_EQ(column(por, "ID"), (QList<int>{100, 102}));
    odd.next();
    EXPECT_EQ(por.recordCount(), 3);
    EXPECT_TRUE(por.bof()); // moved to the first row of the new master
    EXPECT_EQ(por.value("POR").toString(), "2a");
    odd.next();
    EXPECT_TRUE(por.isEmpty());
    EXPECT_TRUE(por.eof());

    // A row inserted under the master gets the master's ID in VAZBA.
    por.insert();
    EXPECT_EQ(por.value("VAZBA").toInt(), 3);
    por.setValue("ID", 105);
    por.setValue("POR", "3a");
    por.post();
    EXPECT_EQ(por.recordCount(), 1);
    EXPECT_EQ(por.value("POR").toString(), "3a");

    // The master going away unlinks the detail without dangling.
    {
        Table shortLived(&db);
        bind(shortLived, "ODDELENI");
        shortLived.open();
        por.setMasterSource(&shortLived, "ID");
        EXPECT_EQ(por.recordCount(), 2);
    }
    EXPECT_EQ(por.masterSource(), nullptr);
    EXPECT_EQ(por.recordCount(), 6);
}

// A row posted in a detail right after its master moved, before the detail
// was looked at, stays the current row: the next edit changes it and not
// the first row under the new master.
TEST_P(TableTest, RowPostedAfterTheMasterMovedStaysCurrent)
{
    addRows("ODDELENI", {{1, 10}, {2, 20}});
    addRows("POROSTY", {{100, 1, "1a"}, {101, 2, "2a"}, {103, 2, "2b"}});
    Table odd(&db), por(&db);
    bind(odd, "ODDELENI");
    bind(por, "POROSTY");
    por.setIndexFieldNames("VAZBA");
    por.setMasterSource(&odd, "ID");
    odd.open();
    por.open();
    EXPECT_EQ(por.value("POR").toString(), "1a");
    odd.next();
    por.insert();
    por.setValue("ID", 106);
    por.setValue("POR", "2c");
    por.post();
    EXPECT_EQ(por.value("ID").toInt(), 106);
    por.edit();
    por.setValue("POR", "2d");
    por.post();
    EXPECT_EQ(por.recordCount(), 3);
    QStringList names;
    for (por.first(); !por.eof(); por.next())
        names << por.value("POR").toString();
    EXPECT_EQ(names, (QStringList{"2a", "2b", "2d"}));
}

// A detail's rows under each master row stay right through inserts, moves
// between masters and deletes made by another handle, whichever master row
// the detail looks at next (the bounds are searched from where they were).
TEST_P(TableTest, DetailRowsStayRightThroughChangesByAnotherHandle)
{
    QList<Row> masters;
    for (int id = 1; id <= 6; ++id)
        masters.append(Row{id, id * 10});
    addRows("ODDELENI", masters);
    Table odd(&db), por(&db), writer(&db);
    bind(odd, "ODDELENI");
    bind(por, "POROSTY");
    bind(writer, "POROSTY");
    por.setIndexFieldNames("VAZBA");
    por.setMasterSource(&odd, "ID");
    odd.open();
    por.open();
    writer.open();
    std::mt19937 rng(5);
    std::map<int, int> link; // POROSTY ID -> VAZBA
    int nextId = 1;
    for (int step = 0; step < 400; ++step) {
        const int op = link.size() < 5 ? 0 : int(rng() % 3);
        if (op == 0) {
            writer.append();
            writer.setValue("ID", nextId);
            const int master = int(rng() % 6) + 1;
            writer.setValue("VAZBA", master);
            writer.post();
            link[nextId++] = master;
        } else {
            auto it = link.begin();
            std::advance(it, rng() % link.size());
            ASSERT_TRUE(writer.findKey({it->first}));
            if (op == 1) {
                const int master = int(rng() % 6) + 1;
                writer.edit();
                writer.setValue("VAZBA", master);
                writer.post();
                it->second = master;
            } else {
                writer.remove();
                link.erase(it);
            }
        }
        odd.setRecNo(int(rng() % 6) + 1);
        const int master = odd.value("ID").toInt();
        QList<int> expected;
        for (const auto &[id, vazba] : link)
            if (vazba == master)
                expected.append(id);
        ASSERT_EQ(por.recordCount(), expected.size()) << step;
        QList<int> seen = column(por, "ID");
        std::sort(seen.begin(), seen.end());
        ASSERT_EQ(seen, expected) << step;
    }
}

// A detail of a detail shows the rows of its master's current row after
// every kind of change up the chain: a move of the top master, a move of
// the middle one, a change made through another handle, a key being edited
// in the middle (its buffer counts), and the middle table closed and opened.
TEST_P(TableTest, DetailOfADetailFollowsEveryChangeUpTheChain)
{
    addRows("ODDELENI", {{1, 10}, {2, 20}});
    addRows("POROSTY", {{100, 1, "1a"}, {101, 1, "1b"}, {200, 2, "2a"}});
    addRows("NAVRH", {{1000, 100, 11, "SM "}, {1001, 101, 11, "BK "}, {1002, 101, 10, "JD "}, {2000, 200, 11, "DB "}});
    Table odd(&db), por(&db), nav(&db), writer(&db);
    bind(odd, "ODDELENI");
    bind(por, "POROSTY");
    bind(nav, "NAVRH");
    bind(writer, "POROSTY");
    por.setIndexFieldNames("VAZBA;ID");
    por.setMasterSource(&odd, "ID");
    nav.setIndexFieldNames("VAZBA;ID");
    nav.setMasterSource(&por, "ID");
    odd.open();
    por.open();
    nav.open();
    writer.open();
    struct Step {
        const char *what;
        std::function<void()> change;
        QList<int> rows;
    };
    const Step steps[] = {
        {"opened", [] {}, {1000}},
        {"middle moves", [&] { por.next(); }, {1001, 1002}},
        {"top moves", [&] { odd.next(); }, {2000}},
        {"another handle moves the middle row away",
         [&] {
             ASSERT_TRUE(writer.findKey({200}));
             writer.edit();
             writer.setValue("VAZBA", 1);
             writer.post();
         },
         {}},
        {"top moves back", [&] { odd.first(); }, {1000}},
        {"middle key edited", [&] {
             por.edit();
             por.setValue("ID", 101);
         }, {1001, 1002}},
        {"edit cancelled", [&] { por.cancel(); }, {1000}},
        {"middle closed", [&] { por.close(); }, {}},
        {"middle opened", [&] { por.open(); }, {1000}},
        {"middle goes to its last row", [&] { por.last(); }, {2000}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(nav.recordCount(), step.rows.size());
        EXPECT_EQ(column(nav, "ID"), step.rows);
    }
}

TEST_P(TableTest, RangesOnCompositeOrderAsTheProposalViews)
{
    // Proposal rows of storeys 7 and 8: kinds 0..12, IDs around the bound.
    addRows("NAVRH", {{1, 7, 11, "SM "},
                      {2, 7, 10, "BK "},
                      {3, 7, 0, "DB "},
                      {4, 7, 7, "JD "},
                      {5, 7, 8, "LP "},
                      {900001, 7, 11, "BO "},
                      {6, 8, 11, "SM "},
                      {7, 7, 12, "MD "}});
    Table tending(&db);
    bind(tending, "NAVRH");
    // dBASE field names have at most 10 characters.
    const QString druh = keyed() ? "N_Druh_vykonu" : "N_DRUH";
    tending.setIndexFieldNames("Vazba;" + druh + ";ID");
    tending.open();
    auto setRange = [&](Table &t, int storey, int from, int to) {
        t.setRangeStart();
        t.fieldByName("VAZBA").setValue(storey);
        t.fieldByName(druh).setValue(from);
        t.fieldByName("ID").setValue(0);
        t.setRangeEnd();
        t.fieldByName("VAZBA").setValue(storey);
        t.fieldByName(druh).setValue(to);
        t.fieldByName("ID").setValue(900000);
        t.applyRange();
    };
    setRange(tending, 7, 11, 11);
    EXPECT_EQ(column(tending, "ID"), (QList<int>{1})); // 900001 is above the bound
    setRange(tending, 7, 0, 7);
    EXPECT_EQ(column(tending, "ID"), (QList<int>{3, 4})); // kind 8 is outside

    // A row posted inside the range appears; other handles see it too.
    Table other(&db);
    bind(other, "NAVRH");
    other.open();
    other.append();
    other.setValue("ID", 9);
    other.setValue("VAZBA", 7);
    other.setValue(druh, 5);
    other.post();
    EXPECT_EQ(column(tending, "ID"), (QList<int>{3, 9, 4}));
    tending.cancelRange();
    EXPECT_EQ(tending.recordCount(), 9);

    // Partial range: only the leading field given.
    tending.setRange({8}, {8});
    EXPECT_EQ(column(tending, "ID"), (QList<int>{6}));
}

TEST_P(TableTest, RangesSetOneAfterAnotherFindTheirRowsInAnyDirection)
{
    // Parents 1..6 with 3, 0, 1, 4, 0, 2 rows; each range is searched from
    // where the last one was, so ranges that go forward, back, jump and
    // repeat must still find exactly their rows.
    const int counts[] = {3, 0, 1, 4, 0, 2};
    QList<Row> rows;
    int id = 1;
    for (int parent = 1; parent <= 6; ++parent)
        for (int k = 0; k < counts[parent - 1]; ++k)
            rows.append({id++, parent, "P", 1.0});
    addRows("POROSTY", rows);
    Table t(&db);
    bind(t, "POROSTY");
    t.setIndexFieldNames("VAZBA;ID");
    t.open();
    auto expected = [&](int from, int to) {
        QList<int> out;
        for (const Row &r : rows)
            if (r[1].toInt() >= from && r[1].toInt() <= to)
                out.append(r[0].toInt());
        return out;
    };
    const std::pair<int, int> walk[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {6, 6}, {1, 1}, {4, 4}, {4, 4},
                                        {5, 5}, {3, 3}, {0, 0}, {7, 7}, {2, 4}, {1, 6}, {6, 6}, {1, 1}};
    for (const auto &[from, to] : walk) {
        t.setRange({from}, {to});
        EXPECT_EQ(column(t, "ID"), expected(from, to)) << from << ".." << to;
        EXPECT_EQ(t.recordCount(), expected(from, to).size()) << from << ".." << to;
    }
}

TEST_P(TableTest, CurrentRowIsTheRowOrTheEditBufferAndOpeningsDiffer)
{
    addRows("ODDELENI", {{1, 10, 0}, {2, 20, 0}});
    Table t(&db);
    bind(t, "ODDELENI");
    EXPECT_THROW(t.currentRow(), BdeError);
    t.open();
    const quint64 first = t.opening();
    t.findKey({2});
    EXPECT_EQ(t.currentRow(), t.currentValues());
    EXPECT_EQ(t.currentRow().value(1).toInt(), 20);
    t.edit();
    t.setValue("ODD", 25);
    EXPECT_EQ(t.currentRow().value(1).toInt(), 25); // the buffer, not the stored row
    t.cancel();
    EXPECT_EQ(t.currentRow().value(1).toInt(), 20);
    t.setRange({3}, {3});
    EXPECT_TRUE(t.currentRow().isEmpty()); // no row in the range

    Table other(&db);
    bind(other, "ODDELENI");
    other.open();
    EXPECT_NE(other.opening(), first);
    t.close();
    EXPECT_NE(t.opening(), first);
    t.open();
    EXPECT_NE(t.opening(), first);
    EXPECT_NE(t.opening(), other.opening());
}

TEST_P(TableTest, FindKeyAndNearest)
{
    addRows("ODDELENI", {{10, 1}, {20, 2}, {30, 3}});
    Table t(&db);
    bind(t, "ODDELENI");
    t.open();
    EXPECT_TRUE(t.findKey({20}));
    EXPECT_EQ(t.value("ODD").toInt(), 2);
    EXPECT_FALSE(t.findKey({25}));
    EXPECT_EQ(t.value("ODD").toInt(), 2); // a miss does not move
    t.findNearest({25});
    EXPECT_EQ(t.value("ID").toInt(), 30);
    t.findNearest({99});
    EXPECT_EQ(t.value("ID").toInt(), 30);
    t.setKey();
    t.fieldByName("ID").setValue("10"); // text converted to the field's type
    EXPECT_TRUE(t.gotoKey());
    EXPECT_EQ(t.value("ODD").toInt(), 1);
    t.setKey();
    t.fieldByName("ID").setValue(11);
    t.gotoNearest();
    EXPECT_EQ(t.value("ID").toInt(), 20);
    EXPECT_TRUE(t.locate("odd", 3));
    EXPECT_EQ(t.value("ID").toInt(), 30);
}

TEST_P(TableTest, InMemoryOrderIsMaintainedOnEveryChange)
{
    addRows("POROSTY", {{1, 5, "a"}, {2, 3, "b"}, {3, 4, "c"}});
    Table byLink(&db), byKey(&db);
    bind(byLink, "POROSTY");
    byLink.setIndexFieldNames("POR"); // no file index on POR
    byLink.open();
    bind(byKey, "POROSTY");
    byKey.open();
    EXPECT_EQ(column(byLink, "ID"), (QList<int>{1, 2, 3}));
    byKey.first();
    byKey.edit();
    byKey.setValue("POR", "z");
    byKey.post();
    byKey.append();
    byKey.setValue("ID", 4);
    byKey.setValue("POR", "0");
    byKey.post();
    EXPECT_EQ(column(byLink, "ID"), (QList<int>{4, 2, 3, 1}));
    byKey.findKey({2});
    byKey.remove();
    EXPECT_EQ(column(byLink, "ID"), (QList<int>{4, 3, 1}));
    if (keyed())
        byLink.setIndexName("vazba"); // the file's secondary index, by name
    else
        byLink.setIndexFieldNames("vazba");
    EXPECT_EQ(column(byLink, "ID"), (QList<int>{4, 3, 1})); // a blank VAZBA sorts first
}

// An order made when a table is opened: by its key, ties in the order the
// rows came in, blanks first, whether the rows came in key order already,
// reversed, or with one row out of place.
TEST_P(TableTest, OrderMadeOnOpeningSortsByKeyThenArrivalHoweverTheRowsLie)
{
    const QVariant blank;
    const struct {
        const char *name;
        QList<QVariant> areas; // PLOCHA of the rows with ID 1, 2, ...
        QList<int> ids;        // the rows in the order by PLOCHA
    } cases[] = {
        {"in order", {1.0, 2.0, 3.0, 4.0}, {1, 2, 3, 4}},
        {"reversed", {4.0, 3.0, 2.0, 1.0}, {4, 3, 2, 1}},
        {"ties keep arrival", {2.0, 2.0, 1.0, 1.0}, {3, 4, 1, 2}},
        {"all equal", {1.0, 1.0, 1.0, 1.0}, {1, 2, 3, 4}},
        {"last out of place", {1.0, 2.0, 3.0, 0.5}, {4, 1, 2, 3}},
        {"blanks first", {blank, 2.0, blank, 1.0}, {1, 3, 4, 2}},
        {"in order after a blank", {blank, 1.0, 1.0, 2.0}, {1, 2, 3, 4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            Table clear(&db);
            bind(clear, "POROSTY");
            clear.open();
            clear.emptyTable();
        }
        QList<Row> rows;
        for (int i = 0; i < c.areas.size(); ++i)
            rows.append(Row{i + 1, 1, QStringLiteral("p"), c.areas[i]});
        addRows("POROSTY", rows);
        Table byArea(&db);
        bind(byArea, "POROSTY");
        byArea.setIndexFieldNames("PLOCHA");
        byArea.open();
        EXPECT_EQ(column(byArea, "ID"), c.ids);
    }
}

TEST_P(TableTest, EventsRunInOrderAndCanChangeTheRow)
{
    Table t(&db);
    bind(t, "POROSTY");
    QStringList log;
    t.events.beforeOpen = [&](Table &) { log << "beforeOpen"; };
    t.events.afterOpen = [&](Table &) { log << "afterOpen"; };
    t.events.beforeInsert = [&](Table &) { log << "beforeInsert"; };
    t.events.onNewRecord = [&](Table &tb) {
        log << "newRecord";
        tb.setValue("POR", "vv");
    };
    t.events.afterInsert = [&](Table &) { log << "afterInsert"; };
    t.events.beforePost = [&](Table &tb) {
        log << "beforePost";
        // Areas to two decimals, halves to even, as a store does here.
        tb.setValue("PLOCHA", std::nearbyint(tb.fieldByName("PLOCHA").asFloat() * 100) / 100);
    };
    t.events.afterPost = [&](Table &) { log << "afterPost"; };
    t.events.beforeEdit = [&](Table &) { log << "beforeEdit"; };
    t.events.afterEdit = [&](Table &) { log << "afterEdit"; };
    t.events.beforeDelete = [&](Table &) { log << "beforeDelete"; };
    t.events.afterDelete = [&](Table &) { log << "afterDelete"; };
    t.open();
    t.insert();
    t.setValue("ID", 1);
    t.setValue("PLOCHA", 0.125);
    t.post();
    EXPECT_EQ(t.value("POR").toString(), "vv");
    EXPECT_DOUBLE_EQ(t.value("PLOCHA").toDouble(), 0.12);
    t.edit();
    t.cancel();
    t.remove();
    EXPECT_EQ(
        log, (QStringList{"beforeOpen", "afterOpen", "beforeInsert", "newRecord", "afterInsert", "beforePost",
                          "afterPost", "beforeEdit", "afterEdit", "beforeDelete", "afterDelete"}));
}

TEST_P(TableTest, AbortInBeforePostKeepsTheRowUnposted)
{
    Table t(&db);
    bind(t, "ODDELENI");
    t.events.beforePost = [](Table &tb) {
        if (tb.fieldByName("ODD").isNull())
            throw BdeError(BdeError::Kind::InvalidValue, "ODD chybí");
    };
    t.open();
    t.insert();
    t.setValue("ID", 1);
    EXPECT_THROW(t.post(), BdeError);
    EXPECT_EQ(t.state(), DataSetState::Insert);
    t.setValue("ODD", 4);
    t.post();
    EXPECT_EQ(t.recordCount(), 1);
}

TEST_P(TableTest, TwoHandlesShareStateAndExclusiveRefusesSharing)
{
    addRows("ODDELENI", {{1, 10}, {2, 20}});
    Table a(&db), b(&db);
    bind(a, "ODDELENI");
    b.setTableName(dir.filePath(keyed() ? "oddeleni.db" : "oddeleni.dbf")); // same file by full path
    if (!keyed())
        b.setIndexFieldNames("ID");
    a.open();
    b.open();
    b.last();
    a.first();
    a.remove(); // b's row is untouched, its position is revalidated
    EXPECT_EQ(b.recordCount(), 1);
    EXPECT_EQ(b.value("ID").toInt(), 2);
    a.edit();
    a.setValue("ODD", 21);
    a.post();
    EXPECT_EQ(b.value("ODD").toInt(), 21);
    b.remove(); // the row under a goes away
    EXPECT_TRUE(a.eof());
    EXPECT_TRUE(a.fieldByName("ODD").isNull());

    Table c(&db);
    bind(c, "ODDELENI");
    c.setExclusive(true);
    try {
        c.open();
        FAIL();
    } catch (const BdeError &e) {
        EXPECT_EQ(e.kind(), BdeError::Kind::Locked);
    }
    a.close();
    b.close();
    c.open();
    EXPECT_THROW(a.open(), BdeError);
}

TEST_P(TableTest, ReadOnlyTableRefusesChanges)
{
    Table t(&db);
    bind(t, "ODDELENI");
    t.setReadOnly(true);
    t.open();
    try {
        t.insert();
        FAIL();
    } catch (const BdeError &e) {
        EXPECT_EQ(e.kind(), BdeError::Kind::ReadOnly);
    }
    // A writer joining later still can write, and the reader sees its rows.
    Table w(&db);
    bind(w, "ODDELENI");
    w.open();
    w.insert();
    w.setValue("ID", 1);
    w.post();
    EXPECT_EQ(t.recordCount(), 1);
}

TEST_P(TableTest, BookmarksSurviveOtherChanges)
{
    addRows("ODDELENI", {{1, 10}, {2, 20}, {3, 30}});
    Table t(&db);
    bind(t, "ODDELENI");
    t.open();
    t.findKey({2});
    const Bookmark mark = t.bookmark();
    t.first();
    t.remove();
    t.last();
    ASSERT_TRUE(t.bookmarkValid(mark));
    t.gotoBookmark(mark);
    EXPECT_EQ(t.value("ODD").toInt(), 20);
    t.remove();
    EXPECT_FALSE(t.bookmarkValid(mark));
    EXPECT_THROW(t.gotoBookmark(mark), BdeError);
}

TEST_P(TableTest, ValuesAreCheckedAgainstFieldTypes)
{
    Table t(&db);
    bind(t, "POROSTY");
    t.open();
    t.insert();
    EXPECT_THROW(t.setValue("ID", "abc"), BdeError);
    t.setValue("ID", "12,5"); // either decimal separator
    EXPECT_DOUBLE_EQ(t.value("ID").toDouble(), 12.5);
    t.setValue("POR", "abcdefgh"); // cut to the field's width
    EXPECT_EQ(t.value("POR").toString(), "abcde");
    EXPECT_THROW(t.setValue("NEEXISTUJE", 1), BdeError);
    t.cancel();
    EXPECT_THROW(t.setValue("ID", 1), BdeError); // not in edit mode
    EXPECT_THROW(t.post(), BdeError);
}

// A copy that must not lose a character has the table refuse a text it
// would cut or write with "?", naming the table, the row, the column and
// what does not fit; blanks past the width are no loss, and without the
// switches the texts go in as before.
TEST_P(TableTest, TextsThatWouldLoseACharacterAreRefusedWhenAsked)
{
    const struct {
        const char *text;
        bool cut, unencodable; // what the table refuses
        const char *named;     // in the refusal; none: taken
    } cases[] = {
        {"abcde", true, true, nullptr},
        {"abc  ", true, true, nullptr},
        {"abcde   ", true, false, nullptr},
        {"abcdef", true, false, "je delší než 5 znaků"},
        {"abcdef", false, true, nullptr},
        {"ř–čŽ", false, true, nullptr},
        {"a中", false, true, "„中“"},
        {"a😀b", false, true, "„😀“"},
        {"a中", true, false, nullptr},
    };
    Table t(&db);
    bind(t, "POROSTY");
    t.open();
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        t.setRefuseCutTexts(c.cut);
        t.setRefuseUnencodableTexts(c.unencodable);
        t.insert();
        t.setValue("ID", 7);
        if (!c.named) {
            EXPECT_NO_THROW(t.setValue("POR", text));
            t.cancel();
            continue;
        }
        try {
            t.setValue("POR", text);
            ADD_FAILURE() << "taken";
        } catch (const BdeError &e) {
            const QString said = e.message();
            for (const QString &part : {QStringLiteral("POROSTY"), QStringLiteral("řádek s ID 7"),
                                        QStringLiteral("sloupec POR"), text, QString::fromUtf8(c.named)})
                EXPECT_TRUE(said.contains(part)) << part.toStdString() << "\n" << said.toStdString();
        }
        EXPECT_TRUE(isBlank(t.value("POR")));
        t.cancel();
    }
    EXPECT_EQ(t.recordCount(), 0);
}

TEST_P(TableTest, DatabaseCreatesCopiesEmptiesAndDeletesWithCompanions)
{
    addRows("ODDELENI", {{1, 10}, {2, 20}});
    const qsizetype files = db.tableFiles(tn("oddeleni")).size();
    ASSERT_GE(files, keyed() ? 2 : 1); // .DB with .PX, or .DBF
    db.copyTable(tn("ODDELENI"), "KOPIE");
    EXPECT_EQ(db.tableFiles(tn("KOPIE")).size(), files);
    {
        Table t(&db);
        bind(t, "KOPIE");
        t.open();
        EXPECT_EQ(t.recordCount(), 2);
        EXPECT_THROW(db.deleteTable(tn("KOPIE")), BdeError); // open
        t.emptyTable();
        EXPECT_TRUE(t.isEmpty());
    }
    db.deleteTable(tn("kopie"));
    EXPECT_FALSE(db.tableExists(tn("KOPIE")));
    EXPECT_TRUE(db.tableFiles(tn("KOPIE")).isEmpty());
    EXPECT_THROW(db.deleteTable(tn("KOPIE")), BdeError);
    db.emptyTable(tn("ODDELENI"));
    Table t(&db);
    bind(t, "ODDELENI");
    t.open();
    EXPECT_TRUE(t.isEmpty());

    TableSchema bad;
    bad.fields = {test::field("A", FieldType::Integer), test::field("a", FieldType::Integer)};
    EXPECT_THROW(db.createTable(tn("BAD"), bad), BdeError);
    EXPECT_FALSE(db.tableExists(tn("BAD")));
}

using bde::testing::differingFiles;
using bde::testing::FolderBytes;

FolderBytes folderFiles(const QString &folder)
{
    return bde::testing::folderBytes({folder});
}

TEST_P(TableTest, ReplacedTableSurvivesAFailedReplacement)
{
    addRows("ODDELENI", {{1, 10}, {2, 20}});
    db.copyTable(tn("ODDELENI"), tn("NOVA"));
    addRows("NOVA", {{3, 30}});
    const QString main = db.tablePath(tn("ODDELENI"));
    const QStringList oldFiles = db.tableFiles(tn("ODDELENI"));
    const auto before = folderFiles(dir.path());
    const auto ids = [&] {
        Table t(&db);
        bind(t, "ODDELENI");
        t.open();
        return column(t, "ID");
    };

    // An entry in the way of every name a replacement may use: the copy
    // fails and the table stays as it was, with nothing beside it.
    for (const char *obstacle : {".old~/x", ".tmp~/x"})
        ASSERT_TRUE(QDir().mkpath(main + obstacle));
    EXPECT_THROW(db.copyTable(tn("NOVA"), tn("ODDELENI")), BdeError);
    EXPECT_EQ(db.tableFiles(tn("ODDELENI")), oldFiles);
    EXPECT_EQ(ids(), QList<int>({1, 2}));
    EXPECT_EQ(differingFiles(folderFiles(dir.path()), before).join(' ').toStdString(), "");
    ASSERT_TRUE(QDir(main + ".old~").removeRecursively());
    ASSERT_TRUE(QDir(main + ".tmp~").removeRecursively());

    // And an undisturbed replacement leaves nothing beside the table.
    db.copyTable(tn("NOVA"), tn("ODDELENI"));
    EXPECT_EQ(ids(), QList<int>({1, 2, 3}));
    EXPECT_EQ(QDir(dir.path()).entryList({"*~", "*_C*"}, QDir::Files), QStringList());
}

// A replacement of the table's files killed at each of its steps (every
// rename, the moment it stands, every removal of an old file): the next
// opening of the table finds the old table or the new one, whole, and the
// folder holds byte for byte what it held before the replacement or after
// it, nothing else; the next replacement goes through.
TEST_P(TableTest, ReplacementKilledAtEachStepLeavesTheOldTableOrTheNew)
{
    addRows("ODDELENI", {{1, 10}, {2, 20}});
    db.copyTable(tn("ODDELENI"), tn("NOVA"));
    addRows("NOVA", {{3, 30}});
    const auto ids = [&] {
        Table t(&db);
        bind(t, "ODDELENI");
        t.open();
        return column(t, "ID");
    };
    const auto before = folderFiles(dir.path());
    db.copyTable(tn("NOVA"), tn("ODDELENI"));
    const auto after = folderFiles(dir.path());
    ASSERT_NE(before, after);
    ASSERT_TRUE(bde::testing::putFolderBytes({dir.path()}, before));

    int kills = 0;
    bool stood = false;
    for (int kill = 1; kill < 100; ++kill) {
        const int status = bde::testing::forkKilledAtRename(kill, [&] {
            db.copyTable(tn("NOVA"), tn("ODDELENI"));
            return true;
        });
        if (status == 0) {
            EXPECT_EQ(differingFiles(folderFiles(dir.path()), after).join(' ').toStdString(), "") << "run to its end";
            break;
        }
        ASSERT_EQ(status, 77) << "killed at step " << kill;
        ++kills;
        // Once the replacement stood, it stays.
        const QList<int> found = ids();
        if (found == QList<int>({1, 2, 3}))
            stood = true;
        EXPECT_EQ(found, stood ? QList<int>({1, 2, 3}) : QList<int>({1, 2})) << "killed at step " << kill;
        EXPECT_EQ(differingFiles(folderFiles(dir.path()), stood ? after : before).join(' ').toStdString(), "") << "killed at step " << kill;
        // The next replacement goes through.
        db.copyTable(tn("NOVA"), tn("ODDELENI"));
        EXPECT_EQ(ids(), QList<int>({1, 2, 3})) << "killed at step " << kill;
        EXPECT_EQ(differingFiles(folderFiles(dir.path()), after).join(' ').toStdString(), "") << "killed at step " << kill;
        ASSERT_TRUE(bde::testing::putFolderBytes({dir.path()}, before));
    }
    EXPECT_TRUE(stood);
    EXPECT_GE(kills, 4);
}

TEST_P(TableTest, MissingOrForeignFileFailsToOpen)
{
    Table t(&db);
    bind(t, "NENI");
    try {
        t.open();
        FAIL();
    } catch (const BdeError &e) {
        EXPECT_EQ(e.kind(), BdeError::Kind::FileNotFound);
        EXPECT_TRUE(e.message().contains(tn("NENI")));
    }
    QFile junk(dir.filePath(tn("JUNK")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a table");
    junk.close();
    bind(t, "JUNK");
    EXPECT_THROW(t.open(), BdeError);
    EXPECT_FALSE(t.active());
}

TEST_P(TableTest, RequiredFieldMustBeFilled)
{
    if (GetParam() != Codec::StandIn)
        GTEST_SKIP() << "required flags are kept by the stand-in format only";
    TableSchema s;
    s.fields = {test::field("ID", FieldType::Integer, 0, true),
                test::field("NAZEV", FieldType::String, 10, true)};
    db.createTable(tn("POVINNE"), s);
    Table t(&db);
    bind(t, "POVINNE");
    t.open();
    t.insert();
    t.setValue("ID", 1);
    EXPECT_THROW(t.post(), BdeError);
    t.setValue("NAZEV", "x");
    t.post();
    EXPECT_EQ(t.recordCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Codecs, TableTest, ::testing::Values(Codec::StandIn, Codec::Paradox, Codec::DBase),
                         codecName);

} // namespace

namespace {

// Whether this build has the dBASE codec.
bool dbaseBuiltIn()
{
    try {
        formatDriver(TableFormat::DBase);
        return true;
    } catch (const BdeError &) {
        return false;
    }
}

TEST(TablePhysicalRecords, DeletedRecordsKeepTheirNumbers)
{
    if (!dbaseBuiltIn())
        GTEST_SKIP() << "dBASE codec not built in";
    QTemporaryDir dir;
    Database db(dir.path());
    TableSchema s;
    s.fields = {test::field("CISLO", FieldType::Integer)};
    db.createTable("P0001.DBF", s);
    Table t(&db);
    t.setTableName("P0001.DBF");
    t.open();
    for (int cislo : {10, 20, 30}) {
        t.append();
        t.setValue("CISLO", cislo);
        t.post();
    }
    t.first();
    t.next();
    t.remove(); // record 2 stays in the file, marked deleted
    std::vector<quint32> records;
    for (t.first(); !t.eof(); t.next())
        records.push_back(t.physicalRecNo());
    EXPECT_EQ(records, (std::vector<quint32>{1, 3}));
    EXPECT_FALSE(t.setPhysicalRecNo(2));
    EXPECT_FALSE(t.setPhysicalRecNo(4));
    ASSERT_TRUE(t.setPhysicalRecNo(3));
    EXPECT_EQ(t.value("CISLO").toInt(), 30);
    t.append();
    EXPECT_EQ(t.physicalRecNo(), 0u); // a row being inserted has none yet
    t.setValue("CISLO", 40);
    t.post();
    EXPECT_EQ(t.physicalRecNo(), 4u);

    TableSchema p;
    p.fields = {test::field("ID", FieldType::Integer)};
    db.createTable("PDX.DB", p);
    Table paradox(&db);
    paradox.setTableName("PDX");
    paradox.open();
    paradox.append();
    paradox.setValue("ID", 1);
    paradox.post();
    EXPECT_EQ(paradox.physicalRecNo(), 0u);
    EXPECT_FALSE(paradox.setPhysicalRecNo(1));
}

// Rows an export posts in blocks are the table's rows at once for every
// opening of this program, with their record numbers; the file gets them
// before any other change and when the table closes.
TEST(TableWriteInBlocks, PostedRowsAreRowsAtOnceAndReachTheFileByTheClose)
{
    if (!dbaseBuiltIn())
        GTEST_SKIP() << "dBASE codec not built in";
    QTemporaryDir dir;
    Database db(dir.path());
    TableSchema s;
    s.fields = {test::field("CISLO", FieldType::Integer)};
    db.createTable("L0003.DBF", s);
    const QString file = dir.filePath("L0003.DBF");
    const QByteArray empty = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const auto fileBytes = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    Table t(&db);
    t.setTableName("L0003.DBF");
    t.open();
    t.setWriteInBlocks(true);
    for (int cislo : {1, 2, 3}) {
        t.append();
        t.setValue("CISLO", cislo);
        t.post();
    }
    EXPECT_EQ(fileBytes(), empty);
    EXPECT_EQ(t.physicalRecNo(), 3u);
    Table reader(&db);
    reader.setTableName("L0003.DBF");
    reader.setReadOnly(true);
    reader.open();
    EXPECT_EQ(reader.recordCount(), 3);
    ASSERT_TRUE(reader.setPhysicalRecNo(2));
    EXPECT_EQ(reader.value("CISLO").toInt(), 2);
    // A change to a held row writes the held rows first.
    ASSERT_TRUE(t.setPhysicalRecNo(2));
    t.edit();
    t.setValue("CISLO", 20);
    t.post();
    EXPECT_NE(fileBytes(), empty);
    t.append();
    t.setValue("CISLO", 4);
    t.post();
    reader.close();
    t.close();
    // No opening is left: this one reads the file.
    Table again(&db);
    again.setTableName("L0003.DBF");
    again.open();
    std::vector<int> numbers;
    for (again.first(); !again.eof(); again.next())
        numbers.push_back(again.value("CISLO").toInt());
    EXPECT_EQ(numbers, (std::vector<int>{1, 20, 3, 4}));
}

TEST(TableIndexFiles, NdxFilesOfADbaseTableServeAsIndexes)
{
    if (!dbaseBuiltIn())
        GTEST_SKIP() << "dBASE codec not built in";
    QTemporaryDir dir;
    Database db(dir.path());
    TableSchema s;
    s.fields = {test::field("ID", FieldType::Integer), test::field("NAZEV", FieldType::String, 10)};
    s.indexes = {IndexDef{"NAZEV.NDX", {"NAZEV"}, false, false, false, {}}};
    db.createTable("KODY.DBF", s);

    Table t(&db);
    t.setTableName("kody.dbf");
    t.setIndexFiles({"nazev"});
    t.setIndexName("NAZEV");
    t.open();
    ASSERT_EQ(t.schema().indexes.size(), 1);
    for (auto [id, name] : {std::pair{1, "jedle"}, {2, "buk"}, {3, "smrk"}}) {
        t.append();
        t.setValue("ID", id);
        t.setValue("NAZEV", name);
        t.post();
    }
    QStringList names;
    for (t.first(); !t.eof(); t.next())
        names << t.value("NAZEV").toString();
    EXPECT_EQ(names, (QStringList{"buk", "jedle", "smrk"}));
    t.findNearest({"c"});
    EXPECT_EQ(t.value("NAZEV").toString(), "jedle");

    TableSchema p;
    p.fields = {test::field("ID", FieldType::Integer)};
    db.createTable("PDX.DB", p);
    Table paradox(&db);
    paradox.setTableName("PDX");
    paradox.setIndexFiles({"X.NDX"});
    EXPECT_THROW(paradox.open(), BdeError);
    EXPECT_FALSE(paradox.active());
}

} // namespace

namespace {

// A keyed table orders text keys by their stored bytes (Windows-1250 here:
// "Š" is 0x8A, "Á" is 0xC1), which is not the order of the characters'
// code points; searches and ranges must follow the file's order.
TEST_P(TableTest, TextKeysFollowTheFilesByteOrder)
{
    if (!keyed())
        GTEST_SKIP() << "dBASE tables have no primary key";
    TableSchema s;
    s.fields = {test::field("KOD", FieldType::String, 5), test::field("POPIS", FieldType::String, 20)};
    s.primaryKeyFields = 1;
    s.codePage = 1250;
    db.createTable(tn("CIS"), s);
    addRows("CIS", {{"Á", "a s čárkou"}, {"Š", "eš"}, {"B", "bé"}, {"Ž", "žet"}});
    Table t(&db);
    bind(t, "CIS");
    t.open();
    QStringList keys;
    for (t.first(); !t.eof(); t.next())
        keys << t.value("KOD").toString();
    EXPECT_EQ(keys, (QStringList{"B", "Š", "Ž", "Á"}));
    for (const QString &k : keys) {
        EXPECT_TRUE(t.findKey({k})) << k.toStdString();
        EXPECT_EQ(t.value("KOD").toString(), k);
    }
    t.setRange({"B"}, {"Ž"});
    EXPECT_EQ(t.recordCount(), 3);
    t.cancelRange();
    t.findKey({"Š"});
    t.edit();
    t.setValue("POPIS", "změněno");
    t.post();
    EXPECT_EQ(t.value("KOD").toString(), "Š");
    EXPECT_EQ(t.recNo(), 2);
}

} // namespace

namespace {

// The damage rows of a species admit one row per kind: the store's
// before-post handler posts the row itself and, when the engine refuses it
// with a key violation, drops it and goes back to editing the current row;
// the enclosing post then finishes on that row.
TEST_P(TableTest, BeforePostHandlerCanPostItselfAndRecoverFromKeyViolation)
{
    if (!keyed())
        GTEST_SKIP() << "dBASE tables have no primary key";
    TableSchema s;
    s.fields = {test::field("VAZBA", FieldType::Integer), test::field("Druh_poskozeni", FieldType::Integer),
                test::field("Stupen_poskozeni", FieldType::Integer)};
    s.primaryKeyFields = 2;
    db.createTable(tn("POSKOZ"), s);
    Table damage(&db);
    bind(damage, "POSKOZ");
    damage.open();
    int messages = 0;
    std::function<void(Table &)> refuseSecond = [&](Table &t) {
        t.events.beforePost = nullptr; // our own post must not come back here
        try {
            t.post();
            t.edit();
        } catch (const BdeError &e) {
            if (e.kind() != BdeError::Kind::KeyViolation)
                throw;
            ++messages;
            t.cancel();
            t.edit();
        }
        t.events.beforePost = refuseSecond;
    };
    damage.events.beforePost = refuseSecond;
    damage.insert();
    damage.setValue("VAZBA", 5);
    damage.setValue("Druh_poskozeni", 2);
    damage.setValue("Stupen_poskozeni", 1);
    damage.post();
    EXPECT_EQ(messages, 0);
    EXPECT_EQ(damage.state(), DataSetState::Browse);
    damage.insert();
    damage.setValue("VAZBA", 5);
    damage.setValue("Druh_poskozeni", 2);
    damage.setValue("Stupen_poskozeni", 3);
    damage.post();
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(damage.state(), DataSetState::Browse);
    EXPECT_EQ(damage.recordCount(), 1);
    EXPECT_EQ(damage.value("Stupen_poskozeni").toInt(), 1);
}

bool paradoxBuiltIn()
{
    try {
        formatDriver(TableFormat::Paradox);
        return true;
    } catch (const BdeError &) {
        return false;
    }
}

// ID and ODD, keyed by ID.
TableSchema idOddSchema()
{
    TableSchema s;
    s.fields = {test::field("ID", FieldType::Integer), test::field("ODD", FieldType::Integer)};
    s.primaryKeyFields = 1;
    return s;
}

// Another program on the same Paradox file: its own codec object over the
// file, as a second process has.
TEST(TableTwoPrograms, ChangedFileIsReadAgainAndOnlyAStaleRowIsRefused)
{
    if (!paradoxBuiltIn())
        GTEST_SKIP() << "Paradox codec not built in";
    QTemporaryDir dir;
    Database db(dir.path());
    db.createTable("ODDELENI.DB", idOddSchema());
    const QString path = db.tablePath("ODDELENI.DB");
    Table t(&db);
    t.setTableName("ODDELENI");
    t.open();
    test::appendRows(t, {{1, 10}, {2, 20}, {3, 30}});
    const auto other = [&](const std::function<void(TableBackend &)> &change) {
        auto backend = formatDriver(TableFormat::Paradox).open(path, OpenOptions{});
        change(*backend);
    };
    const auto odd = [&] {
        QList<int> out;
        for (t.first(); !t.eof(); t.next())
            out.append(t.fieldByName("ODD").asInteger());
        return out;
    };

    // The other program changes row 1, removes row 3 and adds row 4: this
    // one reads the file as it is now.
    ASSERT_TRUE(t.locate("ID", 2));
    other([](TableBackend &b) {
        b.updateRow(0, {1, 11});
        b.deleteRow(2);
        b.insertRow({4, 40});
    });
    EXPECT_EQ(odd(), QList<int>({11, 20, 40}));

    // A row nobody else changed is written, over the other program's
    // changes to other rows.
    ASSERT_TRUE(t.locate("ID", 2));
    t.edit();
    other([](TableBackend &b) { b.updateRow(2, {4, 41}); });
    t.setValue("ODD", 21);
    t.post();
    EXPECT_EQ(odd(), QList<int>({11, 21, 41}));

    // A row the other program changed after this one took it into its
    // buffer is stale: refused, and read as the other program left it.
    ASSERT_TRUE(t.locate("ID", 1));
    t.edit();
    other([](TableBackend &b) { b.updateRow(0, {1, 12}); });
    t.setValue("ODD", 13);
    EXPECT_THROW(t.post(), BdeError);
    t.cancel();
    EXPECT_EQ(odd(), QList<int>({12, 21, 41}));
    // So is a row it removed meanwhile.
    ASSERT_TRUE(t.locate("ID", 4));
    t.edit();
    other([](TableBackend &b) { b.deleteRow(2); });
    t.setValue("ODD", 42);
    EXPECT_THROW(t.post(), BdeError);
    t.cancel();
    EXPECT_EQ(odd(), QList<int>({12, 21}));

    // Both programs' rows are in the file: a fresh reader sees them.
    Row last;
    other([&](TableBackend &b) {
        ASSERT_EQ(b.rowCount(), 2);
        last = b.readRow(1);
    });
    EXPECT_EQ(last.value(1).toInt(), 21);
}

// A Paradox table opened only for reading decodes its rows as they are
// read, and lets go of them when asked: each step below reads the rows again
// after they were let go, through a sorted order made without them, and then
// the table is changed by another program and by a handle of this one that
// opens it for writing.
TEST(TableReadOnRequest, RowsLetGoOfAreReadAgainAndChangesLandOnTheirRows)
{
    if (!paradoxBuiltIn())
        GTEST_SKIP() << "Paradox codec not built in";
    QTemporaryDir dir;
    Database db(dir.path());
    TableSchema s;
    s.fields = {test::field("ID", FieldType::Integer), test::field("VAZBA", FieldType::Integer),
                test::field("POR", FieldType::String, 5)};
    s.primaryKeyFields = 1;
    db.createTable("POROSTY.DB", s);
    const QString path = db.tablePath("POROSTY.DB");
    {
        Table writer(&db);
        writer.setTableName("POROSTY");
        writer.open();
        // Parents out of key order, so that the order by VAZBA is sorted.
        test::appendRows(writer, {{1, 2, "a"}, {2, 1, "b"}, {3, 2, "c"}, {4, 1, "d"}, {5, 3, "e"}});
    }
    Table byParent(&db);
    byParent.setTableName("POROSTY");
    byParent.setIndexFieldNames("VAZBA");
    byParent.setReadOnly(true);
    byParent.open();
    Table byKey(&db);
    byKey.setTableName("POROSTY");
    byKey.setReadOnly(true);
    byKey.open();
    const auto texts = [](Table &t) {
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out.append(t.fieldByName("POR").asString());
        return out;
    };
    struct Range {
        int parent;
        QStringList expected;
    };
    const Range ranges[] = {{1, {"b", "d"}}, {2, {"a", "c"}}, {3, {"e"}}, {4, {}}};
    for (int pass = 0; pass < 2; ++pass)
        for (const Range &r : ranges) {
            byParent.setRange({r.parent}, {r.parent});
            EXPECT_EQ(texts(byParent), r.expected) << "parent " << r.parent << ", pass " << pass;
            SharedTable::forgetDecodedRowsOfAllTables();
        }
    byParent.cancelRange();
    EXPECT_EQ(texts(byParent), QStringList({"b", "d", "a", "c", "e"}));

    // Another program puts a row before them all while this one stands on
    // row 3 with its rows let go; a handle that writes joins then: its edit
    // of row 3 reaches row 3, and the reader still stands on it.
    ASSERT_TRUE(byKey.locate("ID", 3));
    SharedTable::forgetDecodedRowsOfAllTables();
    {
        auto other = formatDriver(TableFormat::Paradox).open(path, OpenOptions{});
        other->insertRow({0, 9, "z"});
    }
    Table editor(&db);
    editor.setTableName("POROSTY");
    editor.open();
    ASSERT_TRUE(editor.locate("ID", 3));
    editor.edit();
    editor.setValue("POR", "cc");
    editor.post();
    EXPECT_EQ(byKey.fieldByName("POR").asString(), QStringLiteral("cc"));
    EXPECT_EQ(texts(byKey), QStringList({"z", "a", "b", "cc", "d", "e"}));

    // Once written to, the table keeps its rows: letting go of them is
    // refused quietly, and a change after it keeps every other row.
    SharedTable::forgetDecodedRowsOfAllTables();
    ASSERT_TRUE(editor.locate("ID", 4));
    editor.remove();
    SharedTable::forgetDecodedRowsOfAllTables();
    byParent.setRange({2}, {2});
    EXPECT_EQ(texts(byParent), QStringList({"a", "cc"}));
    byParent.close();
    byKey.close();
    editor.close();
    Table again(&db);
    again.setTableName("POROSTY");
    again.open();
    EXPECT_EQ(texts(again), QStringList({"z", "a", "b", "cc", "e"}));
}

// A reader's orders are sorted, and its searches compared, on key fields
// decoded alone from the records: they must give what the same orders and
// searches give a handle that writes, which decodes every row whole.
TEST(TableReadOnRequest, OrdersAndSearchesOfAReaderAreThoseOfAWriter)
{
    if (!paradoxBuiltIn())
        GTEST_SKIP() << "Paradox codec not built in";
    QTemporaryDir dir;
    Database db(dir.path());
    TableSchema s;
    s.fields = {test::field("ID", FieldType::Integer), test::field("VAZBA", FieldType::Integer),
                test::field("POR", FieldType::String, 5), test::field("OBJEM", FieldType::Float),
                test::field("POZN", FieldType::String, 5)};
    s.primaryKeyFields = 1;
    db.createTable("POROSTY.DB", s);
    {
        Table writer(&db);
        writer.setTableName("POROSTY");
        writer.open();
        // Parents out of order, ties, blanks, letter case and Czech letters;
        // POZN is blank (as a number would be) until the last rows.
        test::appendRows(writer, {{1, 2, "b", 1.5, {}},
                                  {2, 1, "B", {}, {}},
                                  {3, 2, "a", -2.0, {}},
                                  {4, {}, "č", 1.5, {}},
                                  {5, 3, {}, 0.0, {}},
                                  {6, 1, "c", 7.25, {}},
                                  {7, 2, "b", -2.0, "y"},
                                  {8, 3, "ch", {}, "x"}});
    }
    const QStringList orders = {"VAZBA",       "POR",          "VAZBA;POR",  "OBJEM;VAZBA",
                                "POR;OBJEM;ID", "VAZBA;OBJEM;ID", "POZN;VAZBA", "VAZBA;POZN;OBJEM"};
    // Each order's IDs in turn, then for each order and row: the row a search
    // for the row's key finds, and the rows of the range of its first field.
    const auto walk = [&](bool readOnly) {
        QStringList out;
        Table t(&db);
        t.setTableName("POROSTY");
        t.setReadOnly(readOnly);
        t.open();
        for (const QString &order : orders) {
            t.setIndexFieldNames(order);
            QStringList ids;
            std::vector<Row> keys;
            for (t.first(); !t.eof(); t.next()) {
                ids.append(t.fieldByName("ID").asString());
                Row key;
                for (const QString &f : order.split(';'))
                    key.append(t.fieldByName(f).value());
                keys.push_back(key);
            }
            out.append(order + ": " + ids.join(' '));
            for (const Row &key : keys) {
                const bool found = t.findKey(key);
                QStringList parts;
                for (const QVariant &v : key)
                    parts.append(v.toString());
                QString line = order + " [" + parts.join(',') + "]: " +
                               (found ? t.fieldByName("ID").asString() : QStringLiteral("-"));
                t.setRange({key.first()}, {key.first()});
                for (t.first(); !t.eof(); t.next())
                    line += ' ' + t.fieldByName("ID").asString();
                t.cancelRange();
                out.append(line);
            }
            SharedTable::forgetDecodedRowsOfAllTables();
        }
        return out;
    };
    const QStringList read = walk(true);
    ASSERT_FALSE(SharedTable::isOpen(db.tablePath("POROSTY.DB")));
    const QStringList written = walk(false);
    EXPECT_EQ(read, written);
    EXPECT_EQ(read.first(), QStringLiteral("VAZBA: 4 2 6 1 3 7 5 8"));
}

TEST(TableReadOnRequest, RangesOfANumericOrderAreThoseOfAWriter)
{
    if (!paradoxBuiltIn())
        GTEST_SKIP() << "Paradox codec not built in";
    QTemporaryDir dir;
    Database db(dir.path());
    TableSchema s;
    s.fields = {test::field("ID", FieldType::Integer), test::field("VAZBA", FieldType::Integer),
                test::field("OBJEM", FieldType::Float)};
    s.primaryKeyFields = 1;
    db.createTable("ZASOBY.DB", s);
    {
        Table writer(&db);
        writer.setTableName("ZASOBY");
        writer.open();
        test::appendRows(writer, {{1, 2, 1.5},
                                  {2, 1, {}},
                                  {3, 2, -2.0},
                                  {4, {}, 1.5},
                                  {5, 3, 0.0},
                                  {6, 1, 7.25},
                                  {7, 2, -2.0},
                                  {8, 3, {}}});
    }
    // Ranges of one, two and three fields, the values sought of another
    // kind of number than the field's, blanks, bounds between the rows.
    const struct {
        Row start, end;
        const char *ids;
    } cases[] = {
        {{2.0}, {2.0}, "3 7 1"},
        {{2, -2.0}, {2, 0}, "3 7"},
        {{1, QVariant()}, {1, 7.25}, "2 6"},
        {{QVariant()}, {QVariant()}, "4"},
        {{2, 1.5, 1}, {3, 0.0, 5}, "1 8 5"},
        {{2, 1.5, 2.0}, {3, QVariant(), 1e9}, "8"},
        {{2.4}, {2.6}, "3 7 1 8 5"},
        {{0}, {0}, ""},
        {{3, 0.0}, {1e9}, "5"},
    };
    const auto walk = [&](bool readOnly) {
        QStringList out;
        Table t(&db);
        t.setTableName("ZASOBY");
        t.setReadOnly(readOnly);
        t.open();
        t.setIndexFieldNames("VAZBA;OBJEM;ID");
        for (const auto &c : cases) {
            t.setRange(c.start, c.end);
            QStringList ids;
            for (t.first(); !t.eof(); t.next())
                ids.append(t.fieldByName("ID").asString());
            t.cancelRange();
            out.append(ids.join(' '));
        }
        return out;
    };
    const QStringList read = walk(true);
    ASSERT_FALSE(SharedTable::isOpen(db.tablePath("ZASOBY.DB")));
    EXPECT_EQ(read, walk(false));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(read.value(qsizetype(i)), QString::fromLatin1(cases[i].ids)) << "case " << i;
}

TEST(TablePasswords, EncryptedParadoxTableOpensWithTheSessionsPassword)
{
    if (!paradoxBuiltIn())
        GTEST_SKIP() << "Paradox codec not built in";
    QTemporaryDir dir;
    Database db(dir.path());
    const TableSchema s = idOddSchema();
    CreateOptions secret;
    secret.password = "71K8R20";
    db.createTable("ODDELENI.DB", s, secret);
    Table t(&db);
    t.setTableName("ODDELENI");
    try {
        t.open();
        FAIL();
    } catch (const BdeError &e) {
        EXPECT_EQ(e.kind(), BdeError::Kind::WrongPassword);
    }
    session::addPassword("jine");
    session::addPassword("71K8R20");
    t.open();
    test::appendRows(t, {{1, 10}});
    t.close();
    // A restructure keeps the table encrypted.
    LocalSql(&db).execute("ALTER TABLE ODDELENI ADD ODD_br INTEGER");
    session::removeAllPasswords();
    EXPECT_THROW(t.open(), BdeError);
    t.setPassword("71K8R20");
    t.open();
    EXPECT_EQ(t.value("ODD").toInt(), 10);
    EXPECT_GE(t.fieldIndex("odd_BR"), 0);
}

} // namespace

namespace {

TEST_P(TableTest, SecondaryIndexAddedAndRemovedOnAnOpenTable)
{
    if (!keyed())
        GTEST_SKIP() << "dBASE indexes are separate files named by the caller";
    addRows("ODDELENI", {{1, 30}, {2, 10}, {3, 20}});
    Table t(&db);
    bind(t, "ODDELENI");
    t.open();
    {
        Table other(&db);
        bind(other, "ODDELENI");
        other.open();
        EXPECT_THROW(t.addIndex(IndexDef{"PODLE_ODD", {"ODD"}, false, false, false, {}}), BdeError);
    }
    t.addIndex(IndexDef{"PODLE_ODD", {"ODD"}, false, false, false, {}});
    ASSERT_EQ(t.schema().indexes.size(), 1);
    t.setIndexName("podle_odd");
    EXPECT_EQ(column(t, "ID"), (QList<int>{2, 3, 1}));
    t.setIndexName("");
    t.deleteIndex("PODLE_ODD");
    EXPECT_TRUE(t.schema().indexes.isEmpty());
    EXPECT_THROW(t.setIndexName("PODLE_ODD"), BdeError);
    EXPECT_THROW(t.deleteIndex("PODLE_ODD"), BdeError);
    EXPECT_TRUE(t.active());
    EXPECT_EQ(t.recordCount(), 3);
}

} // namespace

namespace {

// Moving away from a new row posts it when a field was assigned and drops
// it when it holds only its defaults (the master's link, new-record values).
TEST_P(TableTest, MovingAwayPostsChangedRowsAndDropsUntouchedOnes)
{
    addRows("ODDELENI", {{1, 10}});
    addRows("POROSTY", {{100, 1, "1a"}});
    Table odd(&db), por(&db);
    bind(odd, "ODDELENI");
    bind(por, "POROSTY");
    por.setIndexFieldNames("VAZBA");
    por.setMasterSource(&odd, "ID");
    por.events.onNewRecord = [](Table &t) { t.setValue("PLOCHA", 0); };
    odd.open();
    por.open();
    por.insert();
    EXPECT_FALSE(por.modified());
    por.first(); // dropped
    EXPECT_EQ(por.state(), DataSetState::Browse);
    EXPECT_EQ(por.recordCount(), 1);
    por.insert();
    por.setValue("ID", 101);
    EXPECT_TRUE(por.modified());
    por.insert(); // the first new row is posted, a second one begins
    EXPECT_EQ(por.recordCount(), 2);
    por.cancel();
    por.edit();
    EXPECT_FALSE(por.modified());
    por.next();
    EXPECT_EQ(por.state(), DataSetState::Browse);
}

// What a codec reads differently from what the file says of itself reaches
// the program's protocol once, when the table is opened.
TEST(TableProtocol, CodecNoticesReachTheSessionProtocolOnOpen)
{
    try {
        formatDriver(TableFormat::DBase);
    } catch (const BdeError &) {
        GTEST_SKIP() << "codec not built in";
    }
    QTemporaryDir dir;
    Database db(dir.path());
    TableSchema s;
    s.fields = {test::field("NAZEV", FieldType::String, 10), test::field("POZN", FieldType::Memo)};
    db.createTable("POZN.DBF", s);
    {
        Table t(&db);
        t.setTableName("POZN.DBF");
        t.open();
        test::appendRows(t, {{"smrk", "poznámka"}});
    }
    ASSERT_TRUE(QFile::remove(dir.filePath("POZN.DBT")));
    QStringList lines;
    session::setProtocolSink([&lines](const QString &line) { lines.append(line); });
    {
        Table t(&db), second(&db);
        t.setTableName("POZN.DBF");
        second.setTableName("POZN.DBF");
        t.open();
        second.open(); // joins the open table: no second line
        EXPECT_EQ(t.fieldByName("NAZEV").asString(), QStringLiteral("smrk"));
        EXPECT_TRUE(t.fieldByName("POZN").isNull());
    }
    session::setProtocolSink({});
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("POZN.DBT"))) << lines[0].toStdString();
}

// A number field's text: the number with ten decimals, trailing zeros and
// a bare point dropped, whole numbers through the integer form as well.
TEST(FieldText, NumberTextIsTheTenDecimalFormWithoutTrailingZeros)
{
    const auto tenDecimals = [](double number) {
        QString s = QString::number(number, 'f', 10);
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
        return s;
    };
    const struct {
        double number;
        const char *text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {5.0, "5"},
        {-3.0, "-3"},
        {600049.0, "600049"},
        {0.01, "0.01"},
        {-0.5, "-0.5"},
        {123.456, "123.456"},
        {1e-11, "0"},
        {-1e-11, "-0"},
        {2.5e-10, "0.0000000003"},
        {99999999.5, "99999999.5"},
        {99999999.99, "99999999.9899999946"},
        {1e15, "1000000000000000"},
        {9007199254740992.0, "9007199254740992"},
        {9007199254740994.0, "9007199254740994"},
        {-1e20, "-100000000000000000000"},
        {2147483648.0, "2147483648"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(NumberFieldText(c.number), QLatin1String(c.text)) << c.text;
        EXPECT_EQ(NumberFieldText(c.number), tenDecimals(c.number)) << c.text;
    }
    for (const double odd : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()})
        EXPECT_EQ(NumberFieldText(odd), tenDecimals(odd));
    // Numbers halfway between two ten-decimal texts (2^-11 and its odd
    // multiples), next to them, with a few decimals as number fields hold
    // them, thirds, and numbers spread over many magnitudes: the same text
    // as the general formatter's.
    std::vector<double> numbers;
    for (int k = -4097; k <= 4097; k += 2) {
        const double half = std::ldexp(double(k), -11);
        numbers.insert(numbers.end(), {half, std::nextafter(half, 1e300), std::nextafter(half, -1e300)});
    }
    for (int i = -20000; i <= 20000; i += 7)
        numbers.insert(numbers.end(), {i / 10000.0, i / 100.0 + 0.001, i / 3.0, i * 1234.56789012});
    std::mt19937_64 random(20261215);
    for (int i = 0; i < 20000; ++i) {
        const double mantissa = std::uniform_real_distribution<double>(-1.0, 1.0)(random);
        numbers.push_back(std::ldexp(mantissa, std::uniform_int_distribution<int>(-40, 60)(random)));
    }
    numbers.insert(numbers.end(), {1e-9, -1e-9, 1.5e-9, 5e-11, -5e-11, 2199023255551.999});
    for (const double number : numbers)
        ASSERT_EQ(NumberFieldText(number), tenDecimals(number)) << qPrintable(QString::number(number, 'g', 17));
}

} // namespace
