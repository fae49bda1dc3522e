// The row services of the SQLite data module: positioning on an element's
// row with its messages, insertion under the parent's current row and the
// numbers of table id.

#include "forest/stores/sqlite/tests/LiteFixture.h"

#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/stores/paradox/Gen98RowMaps.h"
#include "forest/stores/sqlite/Ovr98VCL.h"

#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace pluvo {
namespace {

using namespace lite::testing;

std::string rowsText(const QString &s) { return s.toStdString(); }

// Gives each test a folder of generated files, a host that collects what the module says, and a
// module opened on that folder. The tests change rows through the folder or the module, then look
// at the numbers returned, the module's current rows and the host's messages.
class LiteRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so the tests may use m without
        // checking it.
        ASSERT_TRUE(folder.valid());
        QString error;
        m = folder.open(&error);
        ASSERT_TRUE(m) << rowsText(error);
    }

    // The rows of a statement on the source, "|" between values.
    QString rows(const QString &statement) const
    {
        // NULL is written out so that it differs from an empty text; a statement without rows
        // gives an empty string.
        QStringList out;
        for (const sql::Row &row : m->FDConLHP().select(statement).rows) {
            QStringList values;
            for (const QVariant &v : row)
                values << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            out << values.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char(';'));
    }

    QString messages() const { return host.messages().join(QLatin1Char('\n')); }

    // Members are destroyed in reverse order: the module goes first, while the host and the folder
    // with its files still exist.
    LiteFolder folder;
    port::ScriptedHost host;
    std::unique_ptr<TFOVR98VCL> m;
};

// Makes an element as if it had been loaded from a row: its former designation, the row's ID and,
// in VAZBA, the parent's ID. An ID of -1 marks an element that no row belongs to yet.
template <typename T> std::unique_ptr<T> stored(const QString &designation, int rid, int vazba)
{
    auto e = std::make_unique<T>();
    e->SetPuvodni_oznaceni(designation);
    e->SetRId(rid);
    e->SetVazba(vazba);
    return e;
}

// Where the class publishes no CeleOznaceni, the element's name stands in for it.
QString nameOf(const TObecnyLesniPrvek &e)
{
    return gen98::hasProp(e, "CeleOznaceni") ? gen98::propText(e, "CeleOznaceni") : e.GetName();
}

// Positions the module on a stored element of the level; `name` receives
// the element's full designation.
using Find = std::function<bool(TFOVR98VCL &, QString &name)>;
// The element class is deduced from the parameter of the member pointer. The closure builds the
// element at the call and keeps designation as a bare pointer, so the text has to outlive the
// closure, as a literal does.
template <typename T> Find look(bool (TFOVR98VCL::*nastav)(const T &), const char *designation, int rid, int vazba)
{
    return [=](TFOVR98VCL &mod, QString &name) {
        auto e = stored<T>(QString::fromUtf8(designation), rid, vazba);
        // Set before positioning, so the caller has the name for the expected message when the
        // lookup fails too.
        name = nameOf(*e);
        return (mod.*nastav)(*e);
    };
}

// Each case: rows of the source, then one element looked up; the result
// and the message (with %N for the element's full designation).
TEST_F(LiteRowsTest, PositioningComparesEachLevelAsItKeepsItsDesignation)
{
    const auto dilec = &TFOVR98VCL::nastavDilecObjVCL;
    const auto skupina = &TFOVR98VCL::nastavSkupinuObjVCL;
    const auto etaz = &TFOVR98VCL::nastavEtazObjVCL;
    const auto bezlesi = &TFOVR98VCL::nastavBezlesiObjVCL;
    const auto ostatni = &TFOVR98VCL::nastavOstatniObjVCL;
    const auto drevina = &TFOVR98VCL::nastavDrevinuObjVCL;
    const auto poskozeni = &TFOVR98VCL::nastavPoskozeniObjVCL;

    struct Case {
        const char *name;
        // Statements are split at a semicolon followed by a blank, so no value in them may hold
        // that pair.
        const char *rows;
        Find find;
        bool found;
        // In the messages the first number of a pair comes from the row reached and the second
        // from the element: 2=1*%N*5=5 is a row with VAZBA 2 and ID 5 met while looking for VAZBA
        // 1 and ID 5. A row without an ID leaves the left side empty, as in *=99.
        const char *message;
    };
    const Case cases[] = {
        {"sub-compartment as stored", "INSERT INTO dilec (ID, VAZBA, DIL) VALUES (5, 1, 'A')", look(dilec, "A", 5, 1),
         true, ""},
        {"never stored: no search, no message", "INSERT INTO dilec (ID, VAZBA, DIL) VALUES (5, 1, 'A')",
         look(dilec, "A", -1, 1), false, ""},
        {"sub-compartment letter case is exact", "INSERT INTO dilec (ID, VAZBA, DIL) VALUES (5, 1, 'a')",
         look(dilec, "A", 5, 1), false, "nepovedlo se nastavit dilec 1=1*%N*5=5"},
        {"sub-compartment of another parent: the row after the key",
         "INSERT INTO dilec (ID, VAZBA, DIL) VALUES (5, 2, 'A'); INSERT INTO dilec (ID, VAZBA, DIL) VALUES (6, 3, 'B')",
         look(dilec, "A", 5, 1), false, "nepovedlo se nastavit dilec 2=1*%N*5=5"},
        {"stand group compared trimmed", "INSERT INTO ps (ID, VAZBA, PSK) VALUES (7, 1, '1 ')",
         look(skupina, "1", 7, 1), true, ""},
        {"stand group of another designation names both",
         "INSERT INTO ps (ID, VAZBA, PSK) VALUES (7, 1, '2')", look(skupina, "1", 7, 1), false,
         "nepovedlo se nastavit skupinu1=1*2=1*7=7"},
        {"storey compared trimmed", "INSERT INTO etaz (ID, VAZBA, ETAZ) VALUES (3, 2, ' 01')",
         look(etaz, "01 ", 3, 2), true, ""},
        {"non-stocked B12 is BZL 12", "INSERT INTO bezlesi (ID, VAZBA, BZL) VALUES (4, 1, 12)",
         look(bezlesi, "B12", 4, 1), true, ""},
        {"non-stocked B is BZL 0", "INSERT INTO bezlesi (ID, VAZBA, BZL) VALUES (4, 1, 0)", look(bezlesi, "B", 4, 1),
         true, ""},
        {"non-stocked of another number", "INSERT INTO bezlesi (ID, VAZBA, BZL) VALUES (4, 1, 13)",
         look(bezlesi, "B12", 4, 1), false, "nepovedlo se nastavit bezlesí 1=1*%N*4=4"},
        {"other area with a number the column cannot hold",
         "INSERT INTO ost_poz (ID, VAZBA, OST) VALUES (4, 1, 'abc')", look(ostatni, "O1", 4, 1), false,
         "nepovedlo se nastavit ostatní poz 1=1*%N*4=4"},
        {"species: VAZBA and ID only", "INSERT INTO drevina (ID, VAZBA, DR_ZKR) VALUES (4, 2, 'SM')",
         look(drevina, "BK", 4, 2), true, ""},
        {"species under another storey", "INSERT INTO drevina (ID, VAZBA, DR_ZKR) VALUES (4, 2, 'SM')",
         look(drevina, "SM", 4, 3), false, "nepovedlo se nastavit drevinu2=3*%N*4=4"},
        {"damage keyed by VAZBA and kind, ID not compared",
         "INSERT INTO poskoz (VAZBA, Druh_poskozeni, Stupen_poskozeni) VALUES (3, 4, 2)", look(poskozeni, "4", 99, 3),
         true, ""},
        {"damage of another kind: the last row, without an ID",
         "INSERT INTO poskoz (VAZBA, Druh_poskozeni, Stupen_poskozeni) VALUES (3, 4, 2)",
         look(poskozeni, "5", 99, 3), false, "nepovedlo se nastavit poškození 3=3*%N*=99"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LiteFolder fresh;
        for (const QString &statement : QString::fromUtf8(c.rows).split(QStringLiteral("; ")))
            fresh.exec(statement);
        QString error;
        auto mod = fresh.open(&error);
        ASSERT_TRUE(mod) << rowsText(error);
        // The host gathers messages over all cases, so the new ones are those past this count. It
        // is taken after opening, which leaves out what opening may say.
        const qsizetype before = host.messages().size();
        QString name;
        EXPECT_EQ(c.find(*mod, name), c.found);
        const QStringList said = host.messages().mid(before);
        // The placeholder is filled after the lookup, which is what sets name. An empty message
        // demands that nothing was said.
        const QString want = QString::fromUtf8(c.message).replace(QStringLiteral("%N"), name);
        EXPECT_EQ(said.join(QLatin1Char('\n')), want);
    }
}

TEST_F(LiteRowsTest, ARowIsFoundWhereverItLiesInTheTable)
{
    // Far more than a hundred rows of the same parent sort between the key
    // and the element's row.
    folder.exec(QStringLiteral("INSERT INTO dilec (ID, VAZBA, DIL) VALUES (500, 1, 'A')"));
    // IDs 1 to 150 repeat the parent and the letter of row 500, so the ID alone tells the sought
    // row from the others.
    folder.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150) "
                               "INSERT INTO dilec (ID, VAZBA, DIL) SELECT i, 1, 'A' FROM n"));
    auto e = stored<TDilec>(QStringLiteral("A"), 500, 1);
    EXPECT_TRUE(m->nastavDilecObjVCL(*e));
    EXPECT_EQ(m->aktualniRadek(lite::subCompartmentMap()), 500);
    EXPECT_TRUE(host.messages().isEmpty()) << rowsText(messages());
}

TEST_F(LiteRowsTest, SpecialStatusesAreNotSoughtWhileTheHierarchyIsClosed)
{
    folder.exec(QStringLiteral("INSERT INTO ZvlSt (ID, VAZBA, ZVL_STATUT) VALUES (2, 1, 'X')"));
    auto e = stored<TZvlSt>(QStringLiteral("X"), 2, 1);
    EXPECT_TRUE(m->nastavZvlStObjVCL(*e));
    // Closed, even a row that is not there says nothing.
    e->SetVazba(5);
    m->zavriSouboryLHP();
    EXPECT_FALSE(m->nastavZvlStObjVCL(*e));
    EXPECT_TRUE(host.messages().isEmpty()) << rowsText(messages());
}

// A new source: numbers are per table, the first of each is 1, and every
// row hangs under the current row of its parent.
TEST_F(LiteRowsTest, InsertionNumbersEachTableFromOneUnderTheParentsCurrentRow)
{
    ASSERT_TRUE(m->lhcId());
    const qint64 lhc = *m->lhcId();
    // No counter row exists yet: one appears for a table when its first number is given.
    EXPECT_EQ(rows(QStringLiteral("SELECT TABULKA, ID FROM id")), QString());
    EXPECT_EQ(m->PridejRadekOddVCL(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, VAZBA, ODD FROM Oddeleni")), QStringLiteral("1|%1|0").arg(lhc));
    // The calls go down the hierarchy in order: each new row becomes the current one of its level,
    // and the next level takes its ID as VAZBA.
    EXPECT_EQ(m->PridejRadekDilVCL(), 1);
    EXPECT_EQ(m->PridejRadekPorVCL(), 1);
    EXPECT_EQ(m->PridejRadekPSVCL(), 1);
    EXPECT_EQ(m->PridejRadekEtazVCL(), 1);
    EXPECT_EQ(m->PridejRadekDrevVCL(), 1);
    EXPECT_EQ(m->PridejRadekDrevVCL(), 2);
    // Damage rows have no number; they hang under the species row made last.
    EXPECT_EQ(m->PridejRadekPoskVCL(), -1);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, VAZBA FROM poskoz")), QStringLiteral("NULL|2"));
    // Counters are kept under names in capitals and hold the last number given, 2 for the two
    // species; poskoz has none.
    EXPECT_EQ(rows(QStringLiteral("SELECT TABULKA, ID FROM id ORDER BY TABULKA")),
              QStringLiteral("DILEC|1;DREVINA|2;ETAZ|1;ODDELENI|1;POROST|1;PS|1"));
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, VAZBA FROM drevina ORDER BY ID")), QStringLiteral("1|1;2|1"));
}

TEST_F(LiteRowsTest, AnElementGivesTheNewRowItsValuesAndTakesItsIdentity)
{
    ASSERT_EQ(m->PridejRadekOddVCL(), 1);
    // The former designation differs from the DIL set next, so the check below can tell that the
    // insertion replaced it.
    auto dil = stored<TDilec>(QStringLiteral("+-=+-="), -1, -1);
    dil->SetDIL(QStringLiteral("B"));
    EXPECT_EQ(m->PridejRadekDilVCL(dil.get()), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, VAZBA, DIL FROM dilec")), QStringLiteral("1|1|B"));
    EXPECT_EQ(dil->RId(), 1);
    EXPECT_EQ(dil->Vazba(), 1);
    EXPECT_EQ(dil->Puvodni_oznaceni(), QStringLiteral("B"));
    // Positioning compares RId, Vazba and the former designation with the row, so it succeeds
    // because the insertion brought the three up to date.
    EXPECT_TRUE(m->nastavDilecObjVCL(*dil));
}

TEST_F(LiteRowsTest, ACounterBehindItsTableNeverHandsOutANumberTwice)
{
    folder.exec(QStringLiteral("INSERT INTO id (TABULKA, ID) VALUES ('DILEC', 2)"));
    folder.exec(QStringLiteral("INSERT INTO dilec (ID, VAZBA, DIL) VALUES (9, 1, 'A')"));
    // The number is one past the larger of the counter and the table's highest ID: max(2, 9) + 1 =
    // 10. The next call finds the counter at 10 and gives 11, though no row 10 was added.
    EXPECT_EQ(m->IDPridejVCL(QStringLiteral("DILEC")), 10);
    EXPECT_EQ(m->IDPridejVCL(QStringLiteral("DILEC")), 11);
    // A name of no table counts from nothing.
    EXPECT_EQ(m->IDPridejVCL(QStringLiteral("JINE")), 1);
    // Read from the file by the sqlite3 command, which shows that the counters are stored and not
    // just held by the module; without the command an empty text is expected.
    EXPECT_EQ(lite::testing::sqlite3(folder.source(), QStringLiteral("SELECT TABULKA, ID FROM id ORDER BY TABULKA")),
              haveSqlite3() ? QStringLiteral("DILEC|11\nJINE|1") : QString());
}

TEST_F(LiteRowsTest, AFailedInsertionLeavesNeitherRowNorNumber)
{
    ASSERT_EQ(m->PridejRadekOddVCL(), 1);
    m->FDConLHP().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON dilec BEGIN SELECT RAISE(ABORT, 'ne'); END"));
    EXPECT_THROW(m->PridejRadekDilVCL(), LiteStoreError);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM dilec")), QStringLiteral("0"));
    // Just the compartment's counter is left; a DILEC row here would mean that a number was spent
    // on a row that does not exist.
    EXPECT_EQ(rows(QStringLiteral("SELECT TABULKA, ID FROM id ORDER BY TABULKA")), QStringLiteral("ODDELENI|1"));
    m->FDConLHP().execute(QStringLiteral("DROP TRIGGER refuse"));
    EXPECT_EQ(m->PridejRadekDilVCL(), 1);
}

TEST_F(LiteRowsTest, MovingAParentLeavesItsChildrenOnNoRow)
{
    ASSERT_EQ(m->PridejRadekOddVCL(), 1);
    auto a = stored<TDilec>(QString(), -1, -1);
    a->SetDIL(QStringLiteral("A"));
    auto b = stored<TDilec>(QString(), -1, -1);
    b->SetDIL(QStringLiteral("B"));
    ASSERT_EQ(m->PridejRadekDilVCL(a.get()), 1);
    ASSERT_EQ(m->PridejRadekDilVCL(b.get()), 2);
    ASSERT_EQ(m->PridejRadekPorVCL(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT VAZBA FROM porost")), QStringLiteral("2"));
    ASSERT_TRUE(m->nastavDilecObjVCL(*a));
    // Stand 1 belongs to sub-compartment 2; once the module is on A, with ID 1, the stand level is
    // on no row, shown as -1.
    EXPECT_EQ(m->aktualniRadek(lite::standMap()), -1);
    // A group needs a current stand. A stand can still be added, since its parent A is current: it
    // gets ID 2 and VAZBA 1.
    EXPECT_THROW(m->PridejRadekPSVCL(), LiteStoreError);
    EXPECT_EQ(m->PridejRadekPorVCL(), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, VAZBA FROM porost ORDER BY ID")), QStringLiteral("1|2;2|1"));
}

// A column's texts are made once while its rows repeat them, and a text
// is only ever given for the same bytes: texts of one length that differ,
// texts beyond ASCII, a number in a text column and more distinct texts
// than are kept (the oldest made again) each come out as their own bytes.
TEST(LiteRecentTexts, EachCellGivesItsOwnTextAndRepeatsShareOne)
{
    // The cell views the characters without copying them, so they must outlive it: literals do,
    // and the K texts live in many, declared before the cells.
    auto text = [](const char *utf8) {
        lite::Cell c;
        c.kind = lite::Cell::Kind::Text;
        c.bytes = QByteArrayView(utf8, qsizetype(std::strlen(utf8)));
        return c;
    };
    std::vector<QByteArray> many;
    for (int i = 0; i < 40; ++i)
        many.push_back("K" + QByteArray::number(i));
    // The literal is split because B is a hexadecimal digit and would otherwise be read as part of
    // the escape before it.
    std::vector<lite::Cell> cells = {text("SM"), text("BK"), text("SM"), text("SN"), text("BK"),
                                     text("\xc3\x81" "B"), text("AB"), text("\xc3\x81" "B"), text(""), text("SM")};
    lite::Cell number;
    number.kind = lite::Cell::Kind::Integer;
    number.integer = 7;
    cells.push_back(number);
    for (const QByteArray &k : many)
        cells.push_back(text(k.constData()));
    cells.push_back(text("SM"));
    cells.push_back(text("K0"));
    cells.push_back(text("K39"));

    lite::RecentTexts recent;
    std::vector<QString> got;
    for (const lite::Cell &c : cells) {
        // The plain conversion gives the expected value. Keeping a copy of each string in got
        // means that a freed buffer's address cannot come back and look like sharing.
        got.push_back(recent.of(c, "DR_ZKR"));
        EXPECT_EQ(got.back(), lite::textValue(c, "DR_ZKR")) << got.size() - 1;
    }
    // Repeats within the kept texts share the first one's characters.
    EXPECT_EQ(got[2].constData(), got[0].constData());
    EXPECT_EQ(got[4].constData(), got[1].constData());
    EXPECT_EQ(got[9].constData(), got[0].constData());
    // Ten texts, the number and K0 to K39 take indexes 0 to 50, then SM, K0 and K39 take 51 to 53:
    // the last is compared with index 50.
    EXPECT_EQ(got[got.size() - 1].constData(), got[got.size() - 4].constData()); // K39 just after it was made
}

} // namespace
} // namespace pluvo
