// The table engine over a stand-in file format: a compartment -> stand ->
// storey fixture exercised the way the stores use it.

#include "FileBackedTestFormat.h"

#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace bde;

namespace {

FieldDef fld(const char* name, FieldType type, int size = 0, bool required = false) {
  FieldDef f;
  f.name = QString::fromLatin1(name);
  f.type = type;
  f.size = size;
  f.required = required;
  return f;
}

class TableTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    db.setFolder(dir.path());
    // ODDELENI: keyed by ID. POROSTY: keyed by ID, linked by VAZBA.
    TableSchema odd;
    odd.fields = {fld("ID", FieldType::Integer), fld("ODD", FieldType::Integer),
                  fld("ODD_br", FieldType::Integer)};
    odd.primaryKeyFields = 1;
    db.createTable("ODDELENI.DB", odd);

    TableSchema por;
    por.fields = {fld("ID", FieldType::Float), fld("VAZBA", FieldType::Float),
                  fld("POR", FieldType::String, 5), fld("PLOCHA", FieldType::Float)};
    por.primaryKeyFields = 1;
    por.indexes = {IndexDef{"VAZBA", {"VAZBA"}, false, false, false, {}}};
    db.createTable("POROSTY.DB", por);

    TableSchema navrh;
    navrh.fields = {fld("ID", FieldType::Integer), fld("VAZBA", FieldType::Integer),
                    fld("N_Druh_vykonu", FieldType::Integer),
                    fld("N_Zkratka_dreviny", FieldType::String, 3)};
    navrh.primaryKeyFields = 1;
    db.createTable("NAVRH.DB", navrh);
  }

  void addRows(const char* table, const QList<Row>& rows) {
    Table t(&db);
    t.setTableName(QString::fromLatin1(table));
    t.open();
    for (const Row& r : rows) {
      t.append();
      for (int i = 0; i < r.size(); ++i)
        t.field(i).setValue(r[i]);
      t.post();
    }
  }

  static QList<int> column(Table& t, const char* field) {
    QList<int> out;
    for (t.first(); !t.eof(); t.next())
      out.append(t.fieldByName(QString::fromLatin1(field)).asInteger());
    return out;
  }

  test::FileBackedTestFormat format;
  QTemporaryDir dir;
  Database db;
};

TEST_F(TableTest, BrowsesInKeyOrderWithBofEofAndRecNo) {
  addRows("ODDELENI", {{3, 30}, {1, 10}, {2, 20}});
  Table t(&db);
  t.setTableName("oddeleni");  // any letter case, default extension
  t.open();
  EXPECT_EQ(t.recordCount(), 3);
  EXPECT_TRUE(t.bof());
  EXPECT_FALSE(t.eof());
  EXPECT_EQ(column(t, "odd"), (QList<int>{10, 20, 30}));
  EXPECT_TRUE(t.eof());
  EXPECT_EQ(t.fieldByName("ODD").asInteger(), 30);  // stays on the last row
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

TEST_F(TableTest, EmptyTableIsBofAndEof) {
  Table t(&db);
  t.setTableName("ODDELENI.DB");
  t.open();
  EXPECT_TRUE(t.bof());
  EXPECT_TRUE(t.eof());
  EXPECT_TRUE(t.isEmpty());
  EXPECT_TRUE(t.fieldByName("ODD").isNull());
  EXPECT_THROW(t.remove(), BdeError);
}

TEST_F(TableTest, DuplicatePrimaryKeyIsKeyViolationAndChangesNothing) {
  addRows("ODDELENI", {{1, 10}});
  Table t(&db);
  t.setTableName("ODDELENI");
  t.open();
  t.insert();
  t.setValue("ID", 1);
  t.setValue("ODD", 99);
  try {
    t.post();
    FAIL() << "no key violation";
  } catch (const BdeError& e) {
    EXPECT_EQ(e.kind(), BdeError::Kind::KeyViolation);
  }
  EXPECT_EQ(t.state(), DataSetState::Insert);  // the row can be corrected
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
  reopened.setTableName("ODDELENI");
  reopened.open();
  EXPECT_EQ(column(reopened, "ODD"), (QList<int>{10, 20}));
}

TEST_F(TableTest, FailedWriteLeavesTableAsBefore) {
  addRows("ODDELENI", {{1, 10}});
  Table t(&db);
  t.setTableName("ODDELENI");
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

TEST_F(TableTest, EditedKeyMovesRowAndCursorFollowsIt) {
  addRows("ODDELENI", {{1, 10}, {2, 20}, {3, 30}});
  Table t(&db);
  t.setTableName("ODDELENI");
  t.open();
  t.edit();
  t.setValue("ID", 5);
  t.post();
  EXPECT_EQ(t.value("ODD").toInt(), 10);
  EXPECT_EQ(t.recNo(), 3);
  EXPECT_EQ(column(t, "ID"), (QList<int>{2, 3, 5}));
}

TEST_F(TableTest, MasterDetailFollowsMasterAndFillsLink) {
  addRows("ODDELENI", {{1, 10}, {2, 20}, {3, 30}});
  addRows("POROSTY", {{100, 1, "1a"}, {101, 2, "2a"}, {102, 1, "1b"}, {103, 2, "2b"}, {104, 2, "2c"}});
  Table odd(&db), por(&db);
  odd.setTableName("ODDELENI");
  por.setTableName("POROSTY");
  por.setIndexFieldNames("VAZBA");
  por.setMasterSource(&odd, "ID");
  odd.open();
  por.open();
  EXPECT_EQ(por.recordCount(), 2);
  EXPECT_EQ(column(por, "ID"), (QList<int>{100, 102}));
  odd.next();
  EXPECT_EQ(por.recordCount(), 3);
  EXPECT_TRUE(por.bof());  // moved to the first row of the new master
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
    shortLived.setTableName("ODDELENI");
    shortLived.open();
    por.setMasterSource(&shortLived, "ID");
    EXPECT_EQ(por.recordCount(), 2);
  }
  EXPECT_EQ(por.masterSource(), nullptr);
  EXPECT_EQ(por.recordCount(), 6);
}

TEST_F(TableTest, RangesOnCompositeOrderAsTheProposalViews) {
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
  tending.setTableName("NAVRH.DB");
  tending.setIndexFieldNames("Vazba;N_Druh_vykonu;ID");
  tending.open();
  auto setRange = [](Table& t, int storey, int from, int to) {
    t.setRangeStart();
    t.fieldByName("VAZBA").setValue(storey);
    t.fieldByName("N_Druh_vykonu").setValue(from);
    t.fieldByName("ID").setValue(0);
    t.setRangeEnd();
    t.fieldByName("VAZBA").setValue(storey);
    t.fieldByName("N_Druh_vykonu").setValue(to);
    t.fieldByName("ID").setValue(900000);
    t.applyRange();
  };
  setRange(tending, 7, 11, 11);
  EXPECT_EQ(column(tending, "ID"), (QList<int>{1}));  // 900001 is above the bound
  setRange(tending, 7, 0, 7);
  EXPECT_EQ(column(tending, "ID"), (QList<int>{3, 4}));  // kind 8 is outside

  // A row posted inside the range appears; other handles see it too.
  Table other(&db);
  other.setTableName("navrh");
  other.open();
  other.append();
  other.setValue("ID", 9);
  other.setValue("VAZBA", 7);
  other.setValue("N_Druh_vykonu", 5);
  other.post();
  EXPECT_EQ(column(tending, "ID"), (QList<int>{3, 9, 4}));
  tending.cancelRange();
  EXPECT_EQ(tending.recordCount(), 9);

  // Partial range: only the leading field given.
  tending.setRange({8}, {8});
  EXPECT_EQ(column(tending, "ID"), (QList<int>{6}));
}

TEST_F(TableTest, FindKeyAndNearest) {
  addRows("ODDELENI", {{10, 1}, {20, 2}, {30, 3}});
  Table t(&db);
  t.setTableName("ODDELENI");
  t.open();
  EXPECT_TRUE(t.findKey({20}));
  EXPECT_EQ(t.value("ODD").toInt(), 2);
  EXPECT_FALSE(t.findKey({25}));
  EXPECT_EQ(t.value("ODD").toInt(), 2);  // a miss does not move
  t.findNearest({25});
  EXPECT_EQ(t.value("ID").toInt(), 30);
  t.findNearest({99});
  EXPECT_EQ(t.value("ID").toInt(), 30);
  t.setKey();
  t.fieldByName("ID").setValue("10");  // text converted to the field's type
  EXPECT_TRUE(t.gotoKey());
  EXPECT_EQ(t.value("ODD").toInt(), 1);
  t.setKey();
  t.fieldByName("ID").setValue(11);
  t.gotoNearest();
  EXPECT_EQ(t.value("ID").toInt(), 20);
  EXPECT_TRUE(t.locate("odd", 3));
  EXPECT_EQ(t.value("ID").toInt(), 30);
}

TEST_F(TableTest, InMemoryOrderIsMaintainedOnEveryChange) {
  addRows("POROSTY", {{1, 5, "a"}, {2, 3, "b"}, {3, 4, "c"}});
  Table byLink(&db), byKey(&db);
  byLink.setTableName("POROSTY");
  byLink.setIndexFieldNames("POR");  // no file index on POR
  byLink.open();
  byKey.setTableName("POROSTY");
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
  byLink.setIndexName("vazba");
  EXPECT_EQ(column(byLink, "ID"), (QList<int>{4, 3, 1}));  // a blank VAZBA sorts first
}

TEST_F(TableTest, EventsRunInOrderAndCanChangeTheRow) {
  Table t(&db);
  t.setTableName("POROSTY");
  QStringList log;
  t.events.beforeOpen = [&](Table&) { log << "beforeOpen"; };
  t.events.afterOpen = [&](Table&) { log << "afterOpen"; };
  t.events.beforeInsert = [&](Table&) { log << "beforeInsert"; };
  t.events.onNewRecord = [&](Table& tb) {
    log << "newRecord";
    tb.setValue("POR", "vv");
  };
  t.events.afterInsert = [&](Table&) { log << "afterInsert"; };
  t.events.beforePost = [&](Table& tb) {
    log << "beforePost";
    // Areas to two decimals, halves to even, as a store does here.
    tb.setValue("PLOCHA", std::nearbyint(tb.fieldByName("PLOCHA").asFloat() * 100) / 100);
  };
  t.events.afterPost = [&](Table&) { log << "afterPost"; };
  t.events.beforeEdit = [&](Table&) { log << "beforeEdit"; };
  t.events.afterEdit = [&](Table&) { log << "afterEdit"; };
  t.events.beforeDelete = [&](Table&) { log << "beforeDelete"; };
  t.events.afterDelete = [&](Table&) { log << "afterDelete"; };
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
  EXPECT_EQ(log, (QStringList{"beforeOpen", "afterOpen", "beforeInsert", "newRecord", "afterInsert",
                              "beforePost", "afterPost", "beforeEdit", "afterEdit", "beforeDelete",
                              "afterDelete"}));
}

TEST_F(TableTest, AbortInBeforePostKeepsTheRowUnposted) {
  Table t(&db);
  t.setTableName("ODDELENI");
  t.events.beforePost = [](Table& tb) {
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

TEST_F(TableTest, TwoHandlesShareStateAndExclusiveRefusesSharing) {
  addRows("ODDELENI", {{1, 10}, {2, 20}});
  Table a(&db), b(&db);
  a.setTableName("ODDELENI");
  b.setTableName(dir.filePath("oddeleni.db"));  // same file by full path
  a.open();
  b.open();
  b.last();
  a.first();
  a.remove();  // b's row is untouched, its position is revalidated
  EXPECT_EQ(b.recordCount(), 1);
  EXPECT_EQ(b.value("ID").toInt(), 2);
  a.edit();
  a.setValue("ODD", 21);
  a.post();
  EXPECT_EQ(b.value("ODD").toInt(), 21);
  b.remove();  // the row under a goes away
  EXPECT_TRUE(a.eof());
  EXPECT_TRUE(a.fieldByName("ODD").isNull());

  Table c(&db);
  c.setTableName("ODDELENI");
  c.setExclusive(true);
  try {
    c.open();
    FAIL();
  } catch (const BdeError& e) {
    EXPECT_EQ(e.kind(), BdeError::Kind::Locked);
  }
  a.close();
  b.close();
  c.open();
  EXPECT_THROW(a.open(), BdeError);
}

TEST_F(TableTest, ReadOnlyTableRefusesChanges) {
  Table t(&db);
  t.setTableName("ODDELENI");
  t.setReadOnly(true);
  t.open();
  try {
    t.insert();
    FAIL();
  } catch (const BdeError& e) {
    EXPECT_EQ(e.kind(), BdeError::Kind::ReadOnly);
  }
  // A writer joining later still can write, and the reader sees its rows.
  Table w(&db);
  w.setTableName("ODDELENI");
  w.open();
  w.insert();
  w.setValue("ID", 1);
  w.post();
  EXPECT_EQ(t.recordCount(), 1);
}

TEST_F(TableTest, BookmarksSurviveOtherChanges) {
  addRows("ODDELENI", {{1, 10}, {2, 20}, {3, 30}});
  Table t(&db);
  t.setTableName("ODDELENI");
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

TEST_F(TableTest, ValuesAreCheckedAgainstFieldTypes) {
  Table t(&db);
  t.setTableName("POROSTY");
  t.open();
  t.insert();
  EXPECT_THROW(t.setValue("ID", "abc"), BdeError);
  t.setValue("ID", "12,5");  // either decimal separator
  EXPECT_DOUBLE_EQ(t.value("ID").toDouble(), 12.5);
  t.setValue("POR", "abcdefgh");  // cut to the field's width
  EXPECT_EQ(t.value("POR").toString(), "abcde");
  EXPECT_THROW(t.setValue("NEEXISTUJE", 1), BdeError);
  t.cancel();
  EXPECT_THROW(t.setValue("ID", 1), BdeError);  // not in edit mode
  EXPECT_THROW(t.post(), BdeError);
}

TEST_F(TableTest, DatabaseCreatesCopiesEmptiesAndDeletesWithCompanions) {
  addRows("ODDELENI", {{1, 10}, {2, 20}});
  ASSERT_EQ(db.tableFiles("oddeleni").size(), 2);  // .DB and .PX
  db.copyTable("ODDELENI", "KOPIE");
  EXPECT_EQ(db.tableFiles("KOPIE.DB").size(), 2);
  {
    Table t(&db);
    t.setTableName("Kopie");
    t.open();
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_THROW(db.deleteTable("KOPIE"), BdeError);  // open
    t.emptyTable();
    EXPECT_TRUE(t.isEmpty());
  }
  db.deleteTable("kopie");
  EXPECT_FALSE(db.tableExists("KOPIE"));
  EXPECT_TRUE(db.tableFiles("KOPIE").isEmpty());
  EXPECT_THROW(db.deleteTable("KOPIE"), BdeError);
  db.emptyTable("ODDELENI");
  Table t(&db);
  t.setTableName("ODDELENI");
  t.open();
  EXPECT_TRUE(t.isEmpty());

  TableSchema bad;
  bad.fields = {fld("A", FieldType::Integer), fld("a", FieldType::Integer)};
  EXPECT_THROW(db.createTable("BAD", bad), BdeError);
  EXPECT_FALSE(db.tableExists("BAD"));
}

TEST_F(TableTest, MissingOrForeignFileFailsToOpen) {
  Table t(&db);
  t.setTableName("NENI.DB");
  try {
    t.open();
    FAIL();
  } catch (const BdeError& e) {
    EXPECT_EQ(e.kind(), BdeError::Kind::FileNotFound);
    EXPECT_TRUE(e.message().contains("NENI.DB"));
  }
  QFile junk(dir.filePath("JUNK.DB"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a table");
  junk.close();
  t.setTableName("junk");
  EXPECT_THROW(t.open(), BdeError);
  EXPECT_FALSE(t.active());
}

TEST_F(TableTest, RequiredFieldMustBeFilled) {
  TableSchema s;
  s.fields = {fld("ID", FieldType::Integer, 0, true), fld("NAZEV", FieldType::String, 10, true)};
  db.createTable("POVINNE.DB", s);
  Table t(&db);
  t.setTableName("POVINNE");
  t.open();
  t.insert();
  t.setValue("ID", 1);
  EXPECT_THROW(t.post(), BdeError);
  t.setValue("NAZEV", "x");
  t.post();
  EXPECT_EQ(t.recordCount(), 1);
}

}  // namespace
