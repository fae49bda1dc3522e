// Saving what changed in a compartment of an SQLite store and deleting in
// it: rows compared before they are written, removed elements deleted with
// everything below them, each save one transaction that a killed process
// leaves undone, and two programs saving one file side by side.

#include "forest/stores/sqlite/tests/LiteFixture.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/stores/paradox/Gen98RowMaps.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/stores/sqlite/LiteCompartment.h"
#include "forest/stores/sqlite/LiteRowBatch.h"
#include "forest/stores/sqlite/LiteStoreCache.h"
#include "forest/stores/sqlite/Ovr98VCL.h"

#include "platform/core/testing/CapturedProtocol.h"
#include "platform/port/sql/SqliteConnection.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QSet>

#include <csignal>
#include <functional>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace pluvo {
namespace {

using namespace lite::testing;
using gen98::propInt;
using gen98::setProp;

std::string txt(const QString &s) { return s.toStdString(); }

constexpr const char *kResaveTables[] = {"Oddeleni", "dilec", "porost", "prekryv", "zvlst", "bezlesi", "jine_poz",
                                         "ost_poz", "ps", "etaz", "zalesneni", "drevina", "poskoz", "id", "lhc"};

// Every row of every table as the sqlite3 command shows it, tagged with its
// table and rowid.
// One run of the command reads every table (a run per table costs a process
// start each); when a statement fails the command stops there, and the
// tables are read one run each, a table that cannot be read giving no row.
QSet<QString> rowsBySqlite3(const QString &file)
{
    auto select = [](const char *t) {
        return QStringLiteral("SELECT '%1', rowid, * FROM %1 ORDER BY rowid;").arg(QLatin1String(t));
    };
    QString all;
    for (const char *t : kResaveTables)
        all += select(t);
    QStringList text;
    if (sqlite3Run(file, all, &text.emplace_back()) != 0) {
        text.clear();
        for (const char *t : kResaveTables)
            text << sqlite3(file, select(t));
    }
    QSet<QString> out;
    for (const QString &part : text)
        for (const QString &line : part.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            out.insert(line);
    return out;
}

QSet<QString> rowsOf(const QSet<QString> &rows, const QString &table)
{
    QSet<QString> out;
    for (const QString &r : rows)
        if (r.startsWith(table + QLatin1Char('|')))
            out.insert(r);
    return out;
}

class LiteResaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.valid());
        reopen();
    }
    void reopen()
    {
        m.reset();
        QString error;
        m = folder.open(&error);
        ASSERT_TRUE(m) << txt(error);
    }
    std::unique_ptr<TOddeleni> read(int odd, TFOVR98VCL *module = nullptr)
    {
        return NactiOddeleniDleCisla_DBVCL(QString::number(odd), module ? *module : *m, BezBarvy1);
    }
    static TPorost *stand(TOddeleni &odd, int dil = 0, int por = 0)
    {
        return ChildAt<TPorost>(ChildAt<TDilec>(odd.DilecMN(), dil)->PorostMN(), por);
    }
    static TEtaz *storey(TOddeleni &odd, int psk = 0, int etaz = 0)
    {
        return ChildAt<TEtaz>(ChildAt<TPorostniSkupina>(stand(odd)->PorostniSkupinaMN(), psk)->EtazMN(), etaz);
    }
    static TDrevina *species(TOddeleni &odd, int psk, int dr)
    {
        return ChildAt<TDrevina>(storey(odd, psk)->DrevinaMN(), dr);
    }
    QString messages() const { return host.messages().join(QLatin1Char('\n')); }

    LiteFolder folder;
    port::ScriptedHost host;
    std::unique_ptr<TFOVR98VCL> m;
};

// Load, edit a species, delete a stand group, add a storey, save, reload:
// equal, and every row nobody touched is what it was, byte for byte.
TEST_F(LiteResaveTest, EditDeleteAndAddRoundTripAndLeaveEveryOtherRowAlone)
{
    if (!haveSqlite3())
        GTEST_SKIP() << "sqlite3 missing";
    ASSERT_TRUE(UlozOddeleni_DBVCL(*gen98::testing::makeCompartment(1, 3, 2), *m, BezBarvy1));
    ASSERT_TRUE(UlozOddeleni_DBVCL(*gen98::testing::makeCompartment(2, 2, 2), *m, BezBarvy1));
    reopen();
    const QSet<QString> before = rowsBySqlite3(folder.source());
    auto odd = read(1);
    ASSERT_TRUE(odd);
    TDrevina *dr = species(*odd, 0, 1);
    const int edited = dr->RId();
    setProp(*dr, "VYSKA", propInt(*dr, "VYSKA") + 7);
    auto *psk = ChildAt<TPorostniSkupina>(stand(*odd)->PorostniSkupinaMN(), 1);
    const int gone = psk->RId();
    stand(*odd)->PresunDoSmazPorostniSkupinu(psk);
    auto *added = AlwaysCreate<TEtaz>(ChildAt<TPorostniSkupina>(stand(*odd)->PorostniSkupinaMN(), 0)->EtazMN(),
                                      QStringLiteral("2"));
    setProp(*added, "ETAZ", " 3 ");
    setProp(*added, "VEK", 12);
    ASSERT_TRUE(UlozZmenyOddeleni_DBVCL(*odd, *m, BezBarvy1)) << txt(messages());
    EXPECT_EQ(PosledniUlozeni_DBVCL().rewritten, 1) << "only the edited species row";
    EXPECT_EQ(PosledniUlozeni_DBVCL().appended, 1);
    EXPECT_GT(added->RId(), 0);
    EXPECT_EQ(stand(*odd)->SmazanyPorostniSkupinaMN()->GetCount(), 0);
    const QString expected = liteDump(*odd, false);
    reopen();
    auto back = read(1);
    ASSERT_TRUE(back);
    EXPECT_EQ(txt(liteDump(*back, false)), txt(expected));

    const QSet<QString> after = rowsBySqlite3(folder.source());
    EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    // What left: the group, its storeys, their species and damage rows, and
    // the edited species' old row.
    const QString below = QStringLiteral(
        "SELECT count(*) FROM %1 WHERE VAZBA IN (SELECT ID FROM etaz WHERE VAZBA = %2)");
    EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("SELECT count(*) FROM ps WHERE ID = %1").arg(gone)),
              QStringLiteral("0"));
    EXPECT_EQ(sqlite3(folder.source(), below.arg(QStringLiteral("drevina")).arg(gone)), QStringLiteral("0"));
    const QSet<QString> left = before - after;
    for (const QString &r : left)
        EXPECT_TRUE(r.startsWith(QStringLiteral("ps|")) || r.startsWith(QStringLiteral("etaz|")) ||
                    r.startsWith(QStringLiteral("drevina|")) || r.startsWith(QStringLiteral("poskoz|")) ||
                    r.startsWith(QStringLiteral("zalesneni|")) || r.startsWith(QStringLiteral("id|")))
            << txt(r);
    EXPECT_EQ(rowsOf(left, QStringLiteral("ps")).size(), 1);
    // Every row of compartment 2 and every other level is untouched.
    for (const char *t : {"Oddeleni", "dilec", "porost", "prekryv", "bezlesi", "jine_poz", "ost_poz", "lhc"})
        EXPECT_EQ(rowsOf(before, QLatin1String(t)), rowsOf(after, QLatin1String(t))) << t;
    // The species row edited is the only one of the rows kept that differs.
    int changedKept = 0;
    for (const QString &r : rowsOf(after, QStringLiteral("drevina")) - rowsOf(before, QStringLiteral("drevina"))) {
        ++changedKept;
        EXPECT_EQ(r.section(QLatin1Char('|'), 2, 2), QString::number(edited)) << txt(r);
    }
    EXPECT_EQ(changedKept, 1);
    // A second save of the same objects writes nothing.
    ASSERT_TRUE(UlozZmenyOddeleni_DBVCL(*back, *m, BezBarvy1));
    EXPECT_EQ(PosledniUlozeni_DBVCL().rewritten + PosledniUlozeni_DBVCL().appended, 0);
    EXPECT_EQ(rowsBySqlite3(folder.source()), after);
}

// Right after a full write every element has its row: a re-save of the same
// objects finds them all, and a new species below writes under its storey.
TEST_F(LiteResaveTest, ResaveRightAfterAFullWriteFindsEveryRow)
{
    auto odd = gen98::testing::makeCompartment(1, 2, 1);
    ASSERT_TRUE(UlozOddeleni_DBVCL(*odd, *m, BezBarvy1));
    setProp(*storey(*odd), "VEK", 71);
    auto *dr = AlwaysCreate<TDrevina>(storey(*odd)->DrevinaMN(), QStringLiteral("KL "));
    setProp(*dr, "DR_ZKR", "KL ");
    ASSERT_TRUE(UlozZnovuOddeleni_DBVCL(*odd, *m, BezBarvy1)) << txt(messages());
    EXPECT_EQ(PosledniUlozeni_DBVCL().rewritten, 1);
    EXPECT_EQ(PosledniUlozeni_DBVCL().appended, 1);
    EXPECT_EQ(dr->Vazba(), storey(*odd)->RId());
    reopen();
    auto back = read(1);
    ASSERT_TRUE(back);
    EXPECT_EQ(txt(liteDump(*back, false)), txt(liteDump(*odd, false)));
}

// Removed elements go with every row below them and nothing else: a
// species by its own row, a stand without groups
// with its other land, other areas, categories and special statuses.
TEST_F(LiteResaveTest, RemovedElementsGoWithEverythingBelowThemAndNothingElse)
{
    if (!haveSqlite3())
        GTEST_SKIP() << "sqlite3 missing";
    // A species removed: its own row and its damage rows go, its neighbour stays.
    auto odd = gen98::testing::makeCompartment(1, 2, 1);
    ASSERT_TRUE(UlozOddeleni_DBVCL(*odd, *m, BezBarvy1));
    reopen();
    auto back = read(1);
    ASSERT_TRUE(back);
    TEtaz *be = storey(*back);
    ASSERT_EQ(be->DrevinaMN()->GetCount(), 2);
    TDrevina *second = ChildAt<TDrevina>(be->DrevinaMN(), 1);
    const int keptId = ChildAt<TDrevina>(be->DrevinaMN(), 0)->RId();
    const int goneId = second->RId();
    be->PresunDoSmazDrevina(second);
    ASSERT_TRUE(m->SmazPresunDoSmazOddeleniVCL(*back)) << txt(messages());
    EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("SELECT group_concat(ID) FROM drevina WHERE VAZBA = %1").arg(be->RId())),
              QString::number(keptId));
    EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("SELECT count(*) FROM poskoz WHERE VAZBA = %1").arg(goneId)),
              QStringLiteral("0"));
    EXPECT_EQ(be->SmazanyDrevinaMN()->GetCount(), 0);

    // A stand without groups, deleted: its other land, areas, categories
    // and special statuses go too.
    folder.exec(QStringLiteral("INSERT INTO jine_poz (ID, VAZBA, JP) VALUES (9001, %1, 1)").arg(stand(*back)->RId()));
    folder.exec(QStringLiteral("INSERT INTO ost_poz (ID, VAZBA, OST) VALUES (9002, %1, 1)").arg(stand(*back)->RId()));
    folder.exec(QStringLiteral("INSERT INTO prekryv (ID, VAZBA, KTG_STR) VALUES (9003, %1, 'L')").arg(stand(*back)->RId()));
    folder.exec(QStringLiteral("INSERT INTO zvlst (ID, VAZBA, ZVL_STATUT) VALUES (9004, %1, 'X')").arg(stand(*back)->RId()));
    folder.exec(QStringLiteral("DELETE FROM ps WHERE VAZBA = %1").arg(stand(*back)->RId()));
    reopen();
    auto third = read(1);
    ASSERT_TRUE(third);
    TPorost *p = stand(*third);
    ASSERT_EQ(p->PorostniSkupinaMN()->GetCount(), 0);
    const int standId = p->RId();
    ChildAt<TDilec>(third->DilecMN(), 0)->PresunDoSmazPorost(p);
    ASSERT_TRUE(UlozZmenyOddeleni_DBVCL(*third, *m, BezBarvy1)) << txt(messages());
    for (const char *t : {"porost", "jine_poz", "ost_poz", "prekryv", "zvlst", "bezlesi"})
        EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = %3")
                                               .arg(QLatin1String(t), QLatin1String(t == std::string("porost") ? "ID" : "VAZBA"))
                                               .arg(standId)),
                  QStringLiteral("0"))
            << t;
    EXPECT_GT(sqlite3(folder.source(), QStringLiteral("SELECT count(*) FROM porost")).toInt(), 0);
}

// A row another program changed after this one read the compartment is not
// written over: the whole save is refused with the message and writes nothing.
TEST_F(LiteResaveTest, StaleEditIsRefusedAndWritesNothing)
{
    ASSERT_TRUE(UlozOddeleni_DBVCL(*gen98::testing::makeCompartment(1, 2, 1), *m, BezBarvy1));
    reopen();
    auto mine = read(1);
    auto other = folder.open();
    ASSERT_TRUE(other);
    auto theirs = read(1, other.get());
    ASSERT_TRUE(mine && theirs);
    setProp(*storey(*theirs), "VEK", 88);
    ASSERT_TRUE(UlozZnovuOddeleni_DBVCL(*theirs, *other, BezBarvy1));
    // The same storey edited here, and a new species: neither is written.
    setProp(*storey(*mine), "VEK", 99);
    auto *dr = AlwaysCreate<TDrevina>(storey(*mine)->DrevinaMN(), QStringLiteral("KL "));
    setProp(*dr, "DR_ZKR", "KL ");
    const QString species = haveSqlite3() ? sqlite3(folder.source(), QStringLiteral("SELECT count(*) FROM drevina")) : QString();
    EXPECT_FALSE(UlozZnovuOddeleni_DBVCL(*mine, *m, BezBarvy1));
    EXPECT_TRUE(messages().contains(QStringLiteral("mezitím změnil jiný program"))) << txt(messages());
    EXPECT_EQ(dr->RId(), -1);
    if (haveSqlite3()) {
        EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("SELECT count(*) FROM drevina")), species);
        EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("SELECT VEK FROM etaz WHERE ID = %1").arg(storey(*mine)->RId())),
                  QStringLiteral("88"));
    }
    // A different row of the same compartment still saves.
    auto fresh = read(1);
    setProp(*storey(*fresh), "VEK", 99);
    EXPECT_TRUE(UlozZnovuOddeleni_DBVCL(*fresh, *m, BezBarvy1)) << txt(messages());
}

// A re-save right after a full write compares with the rows as written:
// another program's change in between is refused, nothing is written over.
TEST_F(LiteResaveTest, StaleEditRightAfterAFullWriteIsRefused)
{
    auto mine = gen98::testing::makeCompartment(1, 2, 1);
    ASSERT_TRUE(UlozOddeleni_DBVCL(*mine, *m, BezBarvy1));
    auto other = folder.open();
    ASSERT_TRUE(other);
    auto theirs = read(1, other.get());
    ASSERT_TRUE(theirs);
    setProp(*storey(*theirs), "VEK", 88);
    ASSERT_TRUE(UlozZnovuOddeleni_DBVCL(*theirs, *other, BezBarvy1));
    setProp(*storey(*mine), "VEK", 99);
    EXPECT_FALSE(UlozZnovuOddeleni_DBVCL(*mine, *m, BezBarvy1));
    EXPECT_TRUE(messages().contains(QStringLiteral("mezitím změnil jiný program"))) << txt(messages());
    reopen();
    auto back = read(1);
    ASSERT_TRUE(back);
    EXPECT_EQ(propInt(*storey(*back), "VEK"), 88);
}

// The row record of every element below (and with) `e` by level and rowid:
// its digest, or none when the digest is not known.
void recordsInto(const TObecnyLesniPrvek &e, QMap<QPair<int, qint64>, std::optional<quint64>> &out, int *elements)
{
    ++*elements;
    if (const lite::LiteRecord *rec = lite::liteRecordOf(e))
        out.insert({int(rec->level), rec->rowid},
                   rec->digestKnown ? std::optional<quint64>(rec->digest) : std::nullopt);
    for (TElement *child : e.Children())
        if (auto *set = dynamic_cast<TLesniMnozina *>(child))
            for (int i = 0; i < set->GetCount(); ++i)
                if (auto *member = dynamic_cast<TObecnyLesniPrvek *>(set->Get(i)))
                    recordsInto(*member, out, elements);
}

// The row records of a compartment as it was written and as a new module
// on the folder reads compartment 1 back, with the elements each tree has.
struct WrittenAndRead {
    QMap<QPair<int, qint64>, std::optional<quint64>> mine, read;
    int elements = 0, readElements = 0;
};
WrittenAndRead writtenAndRead(const LiteFolder &folder, const TOddeleni &written, TVcetneBarev colours)
{
    WrittenAndRead out;
    recordsInto(written, out.mine, &out.elements);
    auto reader = folder.open();
    auto back = reader ? NactiOddeleniDleCisla_DBVCL(QStringLiteral("1"), *reader, colours) : nullptr;
    if (!back) {
        ADD_FAILURE() << "compartment 1 not read back";
        return out;
    }
    recordsInto(*back, out.read, &out.readElements);
    return out;
}

// A full write remembers for each row it wrote the digest a read of the
// compartment records, at every level and with or without colours: a
// wrong one would refuse the next re-save of an edit as another program's
// change, a missing one would let another program's change be overwritten.
TEST_F(LiteResaveTest, FullWriteRemembersForEveryRowTheDigestAReadRecords)
{
    for (const TVcetneBarev colours : {BezBarvy1, VcetneBarvy1}) {
        SCOPED_TRACE(int(colours));
        LiteFolder target;
        ASSERT_TRUE(target.valid());
        auto module = target.open();
        ASSERT_TRUE(module);
        auto written = gen98::testing::makeCompartment(1, 2, 2);
        ASSERT_TRUE(UlozOddeleni_DBVCL(*written, *module, colours)) << txt(messages());
        const auto [mine, read, elements, readElements] = writtenAndRead(target, *written, colours);
        ASSERT_GT(readElements, 0);
        EXPECT_EQ(int(mine.size()), elements);
        EXPECT_EQ(read.size(), mine.size());
        for (auto it = read.cbegin(); it != read.cend(); ++it) {
            SCOPED_TRACE(it.key().first);
            ASSERT_TRUE(it.value().has_value());
            EXPECT_EQ(mine.value(it.key()), it.value());
        }
        // Levels from the compartment down to damages and afforestation.
        QSet<int> levels;
        for (auto it = mine.cbegin(); it != mine.cend(); ++it)
            levels.insert(it.key().first);
        EXPECT_EQ(levels.size(), 13);
    }
}

// The tables of a new store laid out anew before anything is written: every
// column but ID and VAZBA declared with the type `typeOf` gives it (the
// store's own type when it gives none), and ID declared as `idType`.
void relayTables(const LiteFolder &folder, const std::function<QString(int column, const QString &own)> &typeOf,
                 const QString &idType = QStringLiteral("INTEGER"))
{
    sql::SqliteConnection db(folder.source(), sql::SqliteConnection::Mode::ReadWrite);
    for (const lite::LevelMap *map : lite::hierarchyMaps()) {
        const QString table = QLatin1String(map->table);
        if (table == QLatin1String("lhc"))
            continue;
        QStringList columns;
        int at = 0;
        for (const sql::SqliteColumn &c : db.columns(table)) {
            const bool key = c.name == QLatin1String("ID") || c.name == QLatin1String("VAZBA");
            const QString type = c.name == QLatin1String("ID") ? idType : key ? c.declaredType : typeOf(at++, c.declaredType);
            columns << sql::SqliteConnection::quoteIdentifier(c.name) + QLatin1Char(' ') + type;
        }
        db.execute(QStringLiteral("DROP TABLE ") + sql::SqliteConnection::quoteIdentifier(table));
        db.execute(QStringLiteral("CREATE TABLE ") + sql::SqliteConnection::quoteIdentifier(table) +
                   QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QLatin1Char(')'));
    }
}

// A full write works out the digest of each row it wrote from the values
// it bound, by the rules SQLite keeps a value with under a column's declared
// type, and reads back only the rows where that is unsure. Columns declared
// every way SQLite tells apart (no type, TEXT, NUMERIC, REAL, INT, BLOB,
// and names whose letters mislead) meet whole numbers, reals (-0.0, a whole
// real, NaN, a huge one) and texts (digits, blanks around digits, empty,
// accented); a trigger that changes the row written and an ID that is the
// rowid make every row be read back. Each digest kept must be the one a
// read records, or the next re-save is refused (or lets a change through).
TEST_F(LiteResaveTest, DigestsOfWrittenRowsAreThoseAReadRecordsWhateverTheColumnTypes)
{
    static const QString kTypes[] = {QString(),          QStringLiteral("TEXT"),    QStringLiteral("NUMERIC"),
                                     QStringLiteral("REAL"), QStringLiteral("INT"), QStringLiteral("BLOB"),
                                     QStringLiteral("VARCHAR(8)"), QStringLiteral("FLOATING POINT"),
                                     QStringLiteral("DOUBLE PRECISION"), QStringLiteral("STRING"),
                                     QStringLiteral("CHARINT"), QStringLiteral("BLOBTEXT")};
    constexpr int kTypeCount = int(std::size(kTypes));
    enum class Expect { NoneReadBack, SomeReadBack, AllReadBack };
    struct Layout {
        const char *what;
        int shift; // -1: the store's own column types
        const char *idType;
        const char *after; // a statement run on the new tables, or none
        Expect readBack;
    };
    std::vector<Layout> layouts = {
        {"the store's own types", -1, "INTEGER", nullptr, Expect::NoneReadBack},
        {"a trigger rewriting each species row", -1, "INTEGER",
         "CREATE TRIGGER marks AFTER INSERT ON drevina BEGIN "
         "UPDATE drevina SET GEN_KLAS = 'T', Vi = 1 WHERE rowid = new.rowid; END",
         Expect::AllReadBack},
        {"ID as the rowid", -1, "INTEGER PRIMARY KEY", nullptr, Expect::AllReadBack},
    };
    for (int shift = 0; shift < kTypeCount; ++shift)
        layouts.push_back({"types in turn", shift, "INTEGER", nullptr, Expect::SomeReadBack});
    for (const Layout &layout : layouts) {
        SCOPED_TRACE(std::string(layout.what) + " " + std::to_string(layout.shift));
        LiteFolder target;
        ASSERT_TRUE(target.valid());
        relayTables(
            target,
            [&](int column, const QString &own) {
                return layout.shift < 0 ? own : kTypes[(column + layout.shift) % kTypeCount];
            },
            QLatin1String(layout.idType));
        if (layout.after)
            target.exec(QLatin1String(layout.after));
        auto module = target.open();
        ASSERT_TRUE(module);
        auto written = gen98::testing::makeCompartment(1, 2, 2);
        TDrevina *dr = species(*written, 0, 0);
        setProp(*dr, "Vi", -0.0);
        setProp(*dr, "PLOCHA_DREVINY", 3.0);
        setProp(*dr, "VYCETNI_ZAKLADNA", std::numeric_limits<double>::quiet_NaN());
        setProp(*species(*written, 0, 1), "VYCETNI_ZAKLADNA", 1e300);
        setProp(*dr, "POCET_KMENU", std::numeric_limits<int>::max());
        setProp(*dr, "GEN_KLAS", QStringLiteral("0012"));
        setProp(*dr, "VYB_STR", QStringLiteral(" 7 "));
        setProp(*dr, "DR_KVAL", QString());
        setProp(*dr, "GEN_PUVOD_OBLAST", QStringLiteral("Šumava"));
        setProp(*species(*written, 1, 0), "GEN_PUVOD_OBLAST", QStringLiteral("1e3"));
        ASSERT_TRUE(UlozOddeleni_DBVCL(*written, *module, BezBarvy1)) << txt(messages());
        const LiteSaveCounts counts = PosledniUlozeni_DBVCL();
        const auto [mine, read, elements, readElements] = writtenAndRead(target, *written, BezBarvy1);
        ASSERT_GT(readElements, 0);
        EXPECT_EQ(read.size(), mine.size());
        for (auto it = read.cbegin(); it != read.cend(); ++it) {
            SCOPED_TRACE(it.key().first);
            ASSERT_TRUE(it.value().has_value());
            EXPECT_EQ(mine.value(it.key()), it.value());
        }
        switch (layout.readBack) {
        case Expect::NoneReadBack:
            EXPECT_EQ(counts.readBack, 0);
            break;
        case Expect::SomeReadBack:
            EXPECT_LT(counts.readBack, counts.appended);
            break;
        case Expect::AllReadBack:
            EXPECT_EQ(counts.readBack, counts.appended);
            break;
        }
    }
}

// The element and every element below it, parents before their children.
void eachOf(const TObecnyLesniPrvek &e, std::vector<const TObecnyLesniPrvek *> &out)
{
    out.push_back(&e);
    for (TElement *child : e.Children())
        if (auto *set = dynamic_cast<TLesniMnozina *>(child))
            for (int i = 0; i < set->GetCount(); ++i)
                if (auto *member = dynamic_cast<TObecnyLesniPrvek *>(set->Get(i)))
                    eachOf(*member, out);
}

// Every row of the hierarchy tables and of table id with its rowid, each
// value with the kind the file keeps it as: an empty text is not a NULL,
// nor a whole number a real of the same value.
QStringList typedRows(const QString &file)
{
    sql::SqliteConnection db(file, sql::SqliteConnection::Mode::ReadOnly);
    QStringList out;
    for (const char *t : kResaveTables) {
        const QString table = QLatin1String(t);
        QStringList cells{QStringLiteral("'%1'").arg(table), QStringLiteral("rowid")};
        for (const sql::SqliteColumn &c : db.columns(table)) {
            const QString name = sql::SqliteConnection::quoteIdentifier(c.name);
            cells << QStringLiteral("typeof(%1) || ':' || quote(%1)").arg(name);
        }
        const sql::ResultSet r = db.select(
            QStringLiteral("SELECT ") + cells.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
            sql::SqliteConnection::quoteIdentifier(table) + QStringLiteral(" ORDER BY rowid"));
        for (const sql::Row &row : r.rows) {
            QStringList line;
            for (int i = 0; i < row.size(); ++i)
                line << row.value(i).toString();
            out << line.join(QLatin1Char('|'));
        }
    }
    return out;
}

// A save appends each row rendered straight into the cells it binds; the
// import renders the same compartment into typed values first and writes
// those (renderCompartment, RowBatchWriter). Both leave the same rows, each
// value of the same kind and bytes: NULLs, empty texts, texts that are not
// ASCII, reals (-0.0, NaN, a whole one, a huge one), a row whose texts
// outgrow one block of the row's texts, a text longer than a block, whole
// or not ASCII; and each element takes the same identity and designation.
TEST_F(LiteResaveTest, RowsBoundStraightAreTheRowsTheTypedRenderingWrites)
{
    const QString longAscii(20000, QLatin1Char('x'));
    const QString longAccented =
        QString(12000, QLatin1Char('y')) + QStringLiteral("ř") + QString(9000, QLatin1Char('z'));
    auto make = [&] {
        auto odd = gen98::testing::makeCompartment(1, 3, 2);
        TDrevina *dr = species(*odd, 0, 0);
        setProp(*dr, "Vi", -0.0);
        setProp(*dr, "PLOCHA_DREVINY", 3.0);
        setProp(*dr, "VYCETNI_ZAKLADNA", std::numeric_limits<double>::quiet_NaN());
        setProp(*dr, "GEN_KLAS", QString());
        setProp(*dr, "VYB_STR", QStringLiteral("výběr"));
        setProp(*dr, "GEN_PUVOD_OBLAST", QStringLiteral("Šumava"));
        TDrevina *big = species(*odd, 0, 1);
        setProp(*big, "VYCETNI_ZAKLADNA", 1e300);
        // Two texts of one row that do not fit one block together.
        setProp(*big, "VYB_STR", QString(9000, QLatin1Char('a')));
        setProp(*big, "DR_KVAL", QString(9000, QLatin1Char('b')));
        setProp(*big, "GEN_PUVOD_OBLAST", QStringLiteral("č"));
        TDrevina *longest = species(*odd, 1, 2);
        setProp(*longest, "VYB_STR", longAscii);
        setProp(*longest, "GEN_PUVOD_OBLAST", longAccented);
        setProp(*storey(*odd), "Rok_zjisteni_zasoby", 0);
        return odd;
    };
    LiteFolder straight, typed;
    ASSERT_TRUE(straight.valid() && typed.valid());
    auto saved = make();
    {
        auto module = straight.open();
        ASSERT_TRUE(module);
        ASSERT_TRUE(UlozOddeleni_DBVCL(*saved, *module, BezBarvy1)) << txt(messages());
    }
    auto rendered = make();
    {
        auto module = typed.open();
        ASSERT_TRUE(module);
        lite::NextIds ids;
        lite::readLastIds(*module, ids);
        lite::RowBatch batch;
        lite::renderCompartment(*rendered, *module, BezBarvy1, ids, batch);
        module->FDConLHP().execute(QStringLiteral("BEGIN IMMEDIATE"));
        lite::RowBatchWriter writer(*module, BezBarvy1);
        writer.write(batch);
        writer.close();
        module->FDConLHP().execute(QStringLiteral("COMMIT"));
    }
    // The digest kept for each row written straight is the one a read records.
    const auto [mine, read, elements, readElements] = writtenAndRead(straight, *saved, BezBarvy1);
    EXPECT_EQ(int(mine.size()), elements);
    EXPECT_EQ(read.size(), mine.size());
    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        ASSERT_TRUE(it.value().has_value());
        EXPECT_EQ(mine.value(it.key()), it.value()) << it.key().first;
    }
    const QStringList rows = typedRows(straight.source());
    EXPECT_EQ(rows, typedRows(typed.source()));
    // The cases are in the file as set.
    const QString all = rows.join(QLatin1Char('\n'));
    for (const QString &part :
         {QStringLiteral("'výběr'"), QStringLiteral("'Šumava'"), QStringLiteral("text:''"),
          QStringLiteral("null:NULL"), QStringLiteral("real:1.0e+300"),
          QStringLiteral("'") + longAscii + QStringLiteral("'"),
          QStringLiteral("'") + longAccented + QStringLiteral("'"),
          QStringLiteral("'") + QString(9000, QLatin1Char('b')) + QStringLiteral("'")})
        EXPECT_TRUE(all.contains(part)) << txt(part.left(40));
    std::vector<const TObecnyLesniPrvek *> a, b;
    eachOf(*saved, a);
    eachOf(*rendered, b);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]->RId(), b[i]->RId());
        EXPECT_EQ(a[i]->Vazba(), b[i]->Vazba());
        EXPECT_EQ(a[i]->Puvodni_oznaceni(), b[i]->Puvodni_oznaceni());
    }
}

// The numbers a save kept for the next one are taken only while no other
// program wrote the file in between: saves here and there alternating
// give every row its own ID, and the counters stay above them.
TEST_F(LiteResaveTest, IdsStayUniqueWhenTwoModulesSaveInTurn)
{
    if (!haveSqlite3())
        GTEST_SKIP() << "sqlite3 missing";
    auto other = folder.open();
    ASSERT_TRUE(other);
    for (int n : {1, 2, 3, 4, 5})
        ASSERT_TRUE(UlozOddeleni_DBVCL(*gen98::testing::makeCompartment(n, 2, 1), n % 2 ? *m : *other, BezBarvy1));
    // A number handed out alone by the other module in between.
    const qint64 single = other->IDPridejVCL(QStringLiteral("ETAZ"));
    ASSERT_TRUE(UlozOddeleni_DBVCL(*gen98::testing::makeCompartment(6, 2, 1), *m, BezBarvy1));
    for (const char *t : {"Oddeleni", "dilec", "porost", "ps", "etaz", "drevina"})
        EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("SELECT count(*) = count(DISTINCT ID) FROM %1").arg(QLatin1String(t))),
                  QStringLiteral("1"))
            << t;
    EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("SELECT count(*) FROM etaz WHERE ID = %1").arg(single)),
              QStringLiteral("0"));
}

// A half-read compartment is refused; a compartment without a row is written
// whole.
TEST_F(LiteResaveTest, HalfReadRefusedAndUnstoredWrittenWhole)
{
    auto odd = gen98::testing::makeCompartment(3, 1, 1);
    EXPECT_TRUE(UlozZnovuOddeleni_DBVCL(*odd, *m, BezBarvy1));
    EXPECT_GT(odd->RId(), 0);
    folder.exec(QStringLiteral("UPDATE etaz SET VEK = 'abc'"));
    reopen();
    auto half = read(3);
    ASSERT_TRUE(half);
    host.clear();
    EXPECT_FALSE(UlozZnovuOddeleni_DBVCL(*half, *m, BezBarvy1));
    EXPECT_TRUE(messages().contains(QStringLiteral("jen zčásti"))) << txt(messages());
}

// Where a save is killed (kill -9) while it writes a large compartment, the
// file passes the integrity check and holds exactly what it held before;
// the next open and save work.
// Ends its own process with SIGKILL at the n-th progress line of a save.
class KillingHost : public port::Host {
public:
    explicit KillingHost(int at) : m_at(at) {}
    void progressText(const QString &) override
    {
        if (++m_seen == m_at)
            ::kill(::getpid(), SIGKILL);
    }
    void showMessage(const QString &, const QString &, port::MsgIcon) override {}
    port::MsgButton ask(const QString &, const QString &, int, port::MsgIcon) override { return port::MsgButton::No; }
    bool chooseFile(const QString &, const QString &, const QString &, bool, QString &) override { return false; }
    bool chooseFolder(const QString &, QString &) override { return false; }
    void setBusy(bool) override {}
    void beep() override {}

private:
    int m_at;
    int m_seen = 0;
};

TEST_F(LiteResaveTest, SaveKilledAtSeveralPointsLeavesTheOldStateWhole)
{
    if (!haveSqlite3())
        GTEST_SKIP() << "sqlite3 missing";
    ASSERT_TRUE(UlozOddeleni_DBVCL(*gen98::testing::makeCompartment(1, 2, 1), *m, BezBarvy1));
    m.reset();
    const QSet<QString> before = rowsBySqlite3(folder.source());
    for (int at : {1, 3, 5, 8}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            KillingHost killer(at);
            port::setHost(&killer);
            try {
                auto module = folder.open();
                if (module) {
                    UlozOddeleni_DBVCL(*gen98::testing::makeCompartment(7, 6, 3), *module, BezBarvy1);
                    // A save that ended before the kill point: a re-save of
                    // a large edit of another compartment.
                }
            } catch (...) {
            }
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "kill point " << at;
        EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok")) << at;
        EXPECT_EQ(rowsBySqlite3(folder.source()), before) << "kill point " << at;
    }
    reopen();
    ASSERT_TRUE(UlozOddeleni_DBVCL(*gen98::testing::makeCompartment(7, 6, 3), *m, BezBarvy1));
    EXPECT_EQ(m->compartmentRows().size(), 2u);
}

// A save run keeps each compartment's save its own transaction: killed
// between two saves or inside one, the store holds exactly the compartments
// saved before, as saves outside a run leave them, though the run never
// copied its log into the database; the store then opens and saves again.
TEST_F(LiteResaveTest, SaveRunKilledBeforeItsEndKeepsEveryCommittedCompartment)
{
    if (!haveSqlite3())
        GTEST_SKIP() << "sqlite3 missing";
    m.reset();
    auto compartment = [](int n) { return gen98::testing::makeCompartment(n, 3, 2); };
    // The store after the first `n` compartments saved one by one, no run.
    auto savedAlone = [&](int n) {
        LiteFolder plain;
        auto module = plain.open();
        for (int k = 1; k <= n; ++k)
            EXPECT_TRUE(UlozOddeleni_DBVCL(*compartment(k), *module, BezBarvy1));
        module.reset();
        return rowsBySqlite3(plain.source());
    };
    // Killed after `whole` saves of the run: between two saves (`inside`
    // 0) or at that progress line of the next save.
    for (const auto &[whole, inside] : {std::pair{3, 0}, std::pair{2, 5}, std::pair{0, 1}}) {
        LiteFolder target;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                auto module = target.open();
                LiteSaveRun run(*module);
                for (int k = 1; k <= whole; ++k)
                    if (!UlozOddeleni_DBVCL(*compartment(k), *module, BezBarvy1))
                        _exit(2);
                if (inside == 0)
                    ::kill(::getpid(), SIGKILL);
                KillingHost killer(inside);
                port::setHost(&killer);
                UlozOddeleni_DBVCL(*compartment(whole + 1), *module, BezBarvy1);
            } catch (...) {
            }
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << whole << "/" << inside;
        if (whole > 0) {
            EXPECT_GT(QFileInfo(target.source() + QStringLiteral("-wal")).size(), 0) << "the log was copied";
        }
        EXPECT_EQ(sqlite3(target.source(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        EXPECT_EQ(rowsBySqlite3(target.source()), savedAlone(whole)) << whole << "/" << inside;
        auto module = target.open();
        ASSERT_TRUE(module);
        EXPECT_TRUE(UlozOddeleni_DBVCL(*compartment(whole + 1), *module, BezBarvy1)) << txt(messages());
        EXPECT_EQ(module->compartmentRows().size(), std::size_t(whole + 1));
    }
}

// The run's saves reach the database file itself only at the run's end;
// then the source checkpoints as often as before the run, and the module
// walks every compartment the run saved.
TEST_F(LiteResaveTest, SaveRunCopiesItsLogIntoTheFileAtItsEnd)
{
    if (!haveSqlite3())
        GTEST_SKIP() << "sqlite3 missing";
    const auto checkpointPages = [&] {
        return m->FDConLHP().select(QStringLiteral("PRAGMA wal_autocheckpoint")).rows.first().value(0).toInt();
    };
    const int pages = checkpointPages();
    // The compartments the database file holds without its log.
    const QString fileAlone = folder.root() + QStringLiteral("/alone.s3db");
    auto compartmentsInFile = [&] {
        QFile::remove(fileAlone);
        EXPECT_TRUE(QFile::copy(folder.source(), fileAlone));
        return sqlite3(fileAlone, QStringLiteral("SELECT count(*) FROM Oddeleni"));
    };
    const QString before = compartmentsInFile();
    LiteSaveRun run(*m);
    EXPECT_EQ(checkpointPages(), LiteSaveRun::kLogPages);
    for (int n : {1, 2, 3})
        ASSERT_TRUE(UlozOddeleni_DBVCL(*gen98::testing::makeCompartment(n, 3, 2), *m, BezBarvy1));
    EXPECT_EQ(compartmentsInFile(), before);
    run.finish();
    EXPECT_EQ(compartmentsInFile(), QStringLiteral("3"));
    EXPECT_EQ(checkpointPages(), pages);
    // The module's walk knows every compartment of the run.
    ASSERT_EQ(m->compartmentRows().size(), 3u);
    for (int n : {1, 2, 3}) {
        auto odd = read(n);
        ASSERT_TRUE(odd) << n;
        EXPECT_EQ(odd->ODD(), n);
    }
    run.finish(); // once only
    EXPECT_EQ(checkpointPages(), pages);
}


// A re-save of a large edit (every storey's age, a stand group removed, a
// new storey) killed before its first, second and later row writes and
// just before its commit: the file passes the integrity check and holds
// exactly the old rows; the edit, saved again afterwards, goes through.
TEST_F(LiteResaveTest, ResaveKilledAtEveryKindOfRowWriteLeavesTheOldState)
{
    if (!haveSqlite3())
        GTEST_SKIP() << "sqlite3 missing";
    ASSERT_TRUE(UlozOddeleni_DBVCL(*gen98::testing::makeCompartment(7, 6, 3), *m, BezBarvy1));
    m.reset();
    const QSet<QString> before = rowsBySqlite3(folder.source());
    QByteArray saved;
    {
        QFile f(folder.source());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        saved = f.readAll();
    }
    // The edit, made the same way in every process.
    auto resave = [this](TFOVR98VCL &module) {
        auto odd = NactiOddeleniDleCisla_DBVCL(QStringLiteral("7"), module, BezBarvy1);
        if (!odd)
            return false;
        for (TDilec *dil : ChildrenOf<TDilec>(odd->DilecMN()))
            for (TPorost *por : ChildrenOf<TPorost>(dil->PorostMN()))
                for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por->PorostniSkupinaMN()))
                    for (TEtaz *e : ChildrenOf<TEtaz>(psk->EtazMN())) {
                        setProp(*e, "VEK", propInt(*e, "VEK") + 1);
                        for (TDrevina *dr : ChildrenOf<TDrevina>(e->DrevinaMN()))
                            setProp(*dr, "VYSKA", propInt(*dr, "VYSKA") + 1);
                    }
        stand(*odd)->PresunDoSmazPorostniSkupinu(ChildAt<TPorostniSkupina>(stand(*odd)->PorostniSkupinaMN(), 2));
        auto *added = AlwaysCreate<TEtaz>(ChildAt<TPorostniSkupina>(stand(*odd)->PorostniSkupinaMN(), 0)->EtazMN(),
                                          QStringLiteral("9"));
        setProp(*added, "ETAZ", " 9 ");
        return UlozZmenyOddeleni_DBVCL(*odd, module, BezBarvy1);
    };
    // How many row writes the re-save makes, its commit last.
    QTemporaryDir countDir;
    const QString countFile = countDir.filePath(QStringLiteral("writes"));
    const pid_t counter = fork();
    ASSERT_GE(counter, 0);
    if (counter == 0) {
        int writes = 0;
        lite::setRowWriteHook([&] { ++writes; });
        auto module = folder.open();
        const bool saved = module && resave(*module);
        QFile f(countFile);
        if (saved && f.open(QIODevice::WriteOnly)) {
            f.write(QByteArray::number(writes));
            f.close(); // _exit runs no destructor
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(counter, &status, 0), counter);
    QFile counted(countFile);
    ASSERT_TRUE(counted.open(QIODevice::ReadOnly)) << "the re-save did not go through";
    const int writes = counted.readAll().toInt();
    ASSERT_GT(writes, 20);
    // The counting run saved; the file is put back as it was.
    for (const char *suffix : {"-wal", "-shm"})
        QFile::remove(folder.source() + QLatin1String(suffix));
    {
        QFile f(folder.source());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(saved);
    }
    ASSERT_EQ(rowsBySqlite3(folder.source()), before);

    for (int at : {1, 2, writes / 3, writes - 1, writes}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int seen = 0;
            lite::setRowWriteHook([&] {
                if (++seen == at)
                    ::kill(::getpid(), SIGKILL);
            });
            try {
                if (auto module = folder.open())
                    resave(*module);
            } catch (...) {
            }
            _exit(0);
        }
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "kill point " << at;
        EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok")) << at;
        EXPECT_EQ(rowsBySqlite3(folder.source()), before) << "kill point " << at << " of " << writes;
    }
    reopen();
    EXPECT_TRUE(resave(*m)) << txt(messages());
}

// Two programs save different compartments and the same one, many times
// over: a save of a compartment the other changed since it was read is
// refused whole; every other save goes through, and no row is lost.
TEST_F(LiteResaveTest, TwoProcessesSavingSideBySideLoseNoRow)
{
    if (!haveSqlite3())
        GTEST_SKIP() << "sqlite3 missing";
    for (int n : {1, 2, 3})
        ASSERT_TRUE(UlozOddeleni_DBVCL(*gen98::testing::makeCompartment(n, 2, 1), *m, BezBarvy1));
    m.reset();
    const QString counts = QStringLiteral("SELECT (SELECT count(*) FROM Oddeleni), (SELECT count(*) FROM etaz), "
                                          "(SELECT count(*) FROM drevina), (SELECT count(*) FROM poskoz)");
    const QString countsBefore = sqlite3(folder.source(), counts);
    int heightBefore[2] = {};
    {
        reopen();
        auto o = read(1);
        for (int i : {0, 1})
            heightBefore[i] = int(propInt(*species(*o, 0, i), "VYSKA"));
    }
    m.reset();
    constexpr int kRounds = 15;
    // Each program edits species `index` of compartment 1 and the first
    // species of its own compartment; it writes the last height it saved
    // into compartment 1 to a file (none: no save of it went through).
    auto worker = [&](int own, int index) {
        const pid_t child = fork();
        if (child != 0)
            return child;
        int ownFailures = 0, lastShared = -1;
        try {
            auto module = folder.open();
            for (int i = 1; i <= kRounds; ++i) {
                for (int odd : {own, 1}) {
                    auto o = NactiOddeleniDleCisla_DBVCL(QString::number(odd), *module, BezBarvy1);
                    if (!o)
                        _exit(4);
                    const int value = own * 100 + i;
                    setProp(*species(*o, 0, odd == 1 ? index : 0), "VYSKA", value);
                    const bool saved = UlozZnovuOddeleni_DBVCL(*o, *module, BezBarvy1);
                    if (odd == 1 && saved)
                        lastShared = value;
                    else if (odd != 1 && !saved)
                        ++ownFailures;
                }
            }
        } catch (...) {
            _exit(3);
        }
        QFile out(folder.root() + QStringLiteral("/last") + QString::number(own));
        if (!out.open(QIODevice::WriteOnly) || out.write(QByteArray::number(lastShared)) <= 0)
            _exit(5);
        out.close();
        _exit(ownFailures == 0 ? 0 : 2);
    };
    const pid_t a = worker(2, 0);
    const pid_t b = worker(3, 1);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    int sa = 0, sb = 0;
    waitpid(a, &sa, 0);
    waitpid(b, &sb, 0);
    EXPECT_TRUE(WIFEXITED(sa) && WEXITSTATUS(sa) == 0) << sa;
    EXPECT_TRUE(WIFEXITED(sb) && WEXITSTATUS(sb) == 0) << sb;
    EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(sqlite3(folder.source(), counts), countsBefore);
    auto lastOf = [&](int own) {
        QFile in(folder.root() + QStringLiteral("/last") + QString::number(own));
        return in.open(QIODevice::ReadOnly) ? in.readAll().toInt() : -2;
    };
    const int lastA = lastOf(2), lastB = lastOf(3);
    EXPECT_TRUE(lastA > 0 || lastB > 0) << "no save of the shared compartment went through";
    reopen();
    // What each program saved last is there: no save wrote over the other's.
    for (const auto &[odd, index, value] :
         {std::tuple{1, 0, lastA > 0 ? lastA : heightBefore[0]}, std::tuple{1, 1, lastB > 0 ? lastB : heightBefore[1]},
          std::tuple{2, 0, 200 + kRounds}, std::tuple{3, 0, 300 + kRounds}}) {
        auto o = read(odd);
        ASSERT_TRUE(o);
        EXPECT_EQ(propInt(*species(*o, 0, index), "VYSKA"), value) << odd << "/" << index;
    }
}

// A compartment deleted by its object goes with every row below it, the
// other compartment stays; a species deleted by its object goes by its own
// row with its damage rows. Elements without a row delete nothing.
TEST_F(LiteResaveTest, DeletingACompartmentOrASpeciesByObject)
{
    if (!haveSqlite3())
        GTEST_SKIP() << "sqlite3 missing";
    auto one = gen98::testing::makeCompartment(1, 2, 1);
    auto two = gen98::testing::makeCompartment(2, 2, 1);
    ASSERT_TRUE(UlozOddeleni_DBVCL(*one, *m, BezBarvy1));
    ASSERT_TRUE(UlozOddeleni_DBVCL(*two, *m, BezBarvy1));
    const QString rowsOfTwo = sqlite3(folder.source(), QStringLiteral("SELECT count(*) FROM drevina WHERE ODD = 2"));
    TDrevina *dr = species(*two, 0, 1);
    EXPECT_TRUE(m->SmazDrevinaVCL(*dr));
    EXPECT_FALSE(m->SmazDrevinaVCL(*dr)) << "its row is gone";
    EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("SELECT count(*) FROM poskoz WHERE VAZBA = %1").arg(dr->RId())),
              QStringLiteral("0"));
    EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("SELECT count(*) FROM drevina WHERE ODD = 2")).toInt(),
              rowsOfTwo.toInt() - 1);
    EXPECT_TRUE(m->SmazOddeleniDleObjektuVCL(*one));
    EXPECT_FALSE(m->SmazOddeleniDleObjektuVCL(*gen98::testing::makeCompartment(5)));
    for (const char *t : {"Oddeleni", "dilec", "porost", "ps", "etaz", "drevina"})
        EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("SELECT count(*) FROM %1 WHERE ODD = 1").arg(QLatin1String(t))),
                  QStringLiteral("0"))
            << t;
    EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("SELECT count(*) FROM poskoz WHERE VAZBA NOT IN (SELECT ID FROM drevina)")),
              QStringLiteral("0"));
    ASSERT_EQ(m->compartmentRows().size(), 1u);
    EXPECT_EQ(m->compartmentRows().front().odd.toInt(), 2);
}

// Emptying the source: the question's lines and its answers, as cases.
struct EmptyCase {
    const char *name;
    int compartments;         // saved before
    bool ask;
    port::MsgButton answer;
    bool asked;               // whether the question came
    int compartmentsLeft;
};

TEST_F(LiteResaveTest, EmptyingTheSourceAsksAndKeepsHeaderAndNumbering)
{
    if (!haveSqlite3())
        GTEST_SKIP() << "sqlite3 missing";
    const EmptyCase cases[] = {
        {"Ano empties", 12, true, port::MsgButton::Yes, true, 0},
        {"Ne keeps all", 12, true, port::MsgButton::No, true, 12},
        {"ukončit keeps all", 12, true, port::MsgButton::Abort, true, 12},
        {"no question when not asked", 3, false, port::MsgButton::No, false, 0},
        {"no question on an empty source", 0, true, port::MsgButton::No, false, 0},
    };
    for (const EmptyCase &c : cases) {
        SCOPED_TRACE(c.name);
        folder.exec(QStringLiteral("DELETE FROM Oddeleni"));
        reopen();
        for (int n = 1; n <= c.compartments; ++n)
            ASSERT_TRUE(UlozOddeleni_DBVCL(*gen98::testing::makeCompartment(n, 1, 1), *m, BezBarvy1));
        const QString counters = sqlite3(folder.source(), QStringLiteral("SELECT group_concat(TABULKA || ID) FROM id"));
        host.clear();
        host.answers.push_back(c.answer);
        EXPECT_EQ(m->SmazVseVCL(c.ask), c.compartmentsLeft == 0);
        QStringList asked;
        for (const auto &call : host.calls)
            if (call.kind == QLatin1String("ask"))
                asked << call.caption + QLatin1Char('|') + call.text;
        ASSERT_EQ(asked.size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_TRUE(asked.first().startsWith(QStringLiteral("Dotaz na úplné vymazání zdroje|")));
            EXPECT_TRUE(asked.first().contains(QStringLiteral("Data obsahují 12 různých oddělení.")));
            EXPECT_TRUE(asked.first().contains(QStringLiteral("Vymazat všechna data ze zdroje ?")));
        }
        EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("SELECT count(*) FROM Oddeleni")),
                  QString::number(c.compartmentsLeft));
        if (c.compartmentsLeft == 0) {
            EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("SELECT (SELECT count(*) FROM drevina) + (SELECT count(*) "
                                                              "FROM etaz) + (SELECT count(*) FROM poskoz)")),
                      QStringLiteral("0"));
        }
        EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("SELECT count(*) FROM lhc")), QStringLiteral("1"));
        EXPECT_EQ(sqlite3(folder.source(), QStringLiteral("SELECT group_concat(TABULKA || ID) FROM id")), counters);
        EXPECT_EQ(int(m->compartmentRows().size()), c.compartmentsLeft);
    }
}

// The plan-level tables are emptied in one transaction; a table the file
// lacks is skipped with one warning line and the others are still emptied.
TEST_F(LiteResaveTest, PlanTablesEmptiedAndAMissingOneSkippedWithOneLine)
{
    if (!haveSqlite3())
        GTEST_SKIP() << "sqlite3 missing";
    const QString plan = folder.phs() + QStringLiteral("/PHS.s3db");
    sqlite3(plan, QStringLiteral("INSERT INTO majetky (KOD) VALUES ('123')"));
    sqlite3(plan, QStringLiteral("INSERT INTO orgur1 (KOD) VALUES ('1')"));
    sqlite3(plan, QStringLiteral("DROP TABLE IF EXISTS cisschu"));
    host.clear();
    m->SmazTabulkyPHSVCL();
    EXPECT_EQ(sqlite3(plan, QStringLiteral("SELECT (SELECT count(*) FROM majetky) + (SELECT count(*) FROM orgur1)")),
              QStringLiteral("0"));
    QStringList warnings;
    for (const auto &call : host.calls)
        if (call.text.contains(QStringLiteral("chybí tabulky")))
            warnings << call.text;
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("cisschu"))) << txt(warnings.first());
}

} // namespace
} // namespace pluvo

namespace pluvo {
namespace {

// "Delete everything of the plan" and the emptying before a conversion
// empty two different sets of plan-level tables: the first keeps the code
// list of protected areas and empties the stands' special statuses and
// categories, the second the other way round.
TEST_F(LiteResaveTest, EmptyingAllAndEmptyingForAConversionEachEmptyTheirOwnTables)
{
    if (!haveSqlite3())
        GTEST_SKIP() << "sqlite3 missing";
    const QString plan = folder.phs() + QStringLiteral("/PHS.s3db");
    const struct {
        const char *name;
        std::function<void(TFOVR98VCL &)> empty;
        const char *left; // tables that keep their row, in this order
    } cases[] = {
        {"all, without the question", [](TFOVR98VCL &vcl) { EXPECT_TRUE(vcl.SmazVsePHSvcl(false)); }, "cisschu"},
        {"for a conversion", [](TFOVR98VCL &vcl) { vcl.SmazTabulkyPHSVCL(); }, "ZvlStPor kategpor"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *table : {"cisschu", "ZvlStPor", "kategpor", "majetky", "orgur3", "porNPP"})
            sqlite3(plan, QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(QLatin1String(table)));
        c.empty(*m);
        QStringList left;
        for (const char *table : {"cisschu", "ZvlStPor", "kategpor", "majetky", "orgur3", "porNPP"})
            if (sqlite3(plan, QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))) != QLatin1String("0"))
                left << QLatin1String(table);
        EXPECT_EQ(left.join(QLatin1Char(' ')), QLatin1String(c.left));
        for (const char *table : {"cisschu", "ZvlStPor", "kategpor"})
            sqlite3(plan, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
}

} // namespace
} // namespace pluvo

namespace pluvo {
namespace {

// Row numbers beyond what an element keeps are never taken modulo 2^32: a
// row read with one is named (table, number, column) and its compartment
// is not saved over the file; a save that would hand one out is refused
// whole with the table named, and the file stays as it was.
TEST_F(LiteResaveTest, RowNumbersBeyondTheElementsRangeAreNamedNeverWrapped)
{
    if (!haveSqlite3())
        GTEST_SKIP() << "sqlite3 missing";
    ASSERT_TRUE(UlozOddeleni_DBVCL(*gen98::testing::makeCompartment(1, 2, 1), *m, BezBarvy1));
    const QString speciesId = sqlite3(folder.source(), QStringLiteral("SELECT min(ID) FROM drevina"));
    folder.exec(QStringLiteral("UPDATE poskoz SET VAZBA = 4294967297 WHERE VAZBA = ") + speciesId);
    folder.exec(QStringLiteral("UPDATE drevina SET ID = 4294967297 WHERE ID = ") + speciesId);
    reopen();
    host.clear();
    auto odd = read(1);
    ASSERT_TRUE(odd);
    const QString said = messages();
    EXPECT_TRUE(said.contains(QStringLiteral("drevina")) && said.contains(QStringLiteral("4294967297")) &&
                said.contains(QStringLiteral("sloupec ID")))
        << txt(said);
    for (const TDrevina *dr : ChildrenOf<TDrevina>(storey(*odd)->DrevinaMN()))
        EXPECT_NE(dr->RId(), 1) << "never the number modulo 2^32";
    const QSet<QString> before = rowsBySqlite3(folder.source());
    setProp(*species(*odd, 0, 0), "VYSKA", 33);
    host.clear();
    EXPECT_FALSE(UlozZmenyOddeleni_DBVCL(*odd, *m, BezBarvy1));
    EXPECT_TRUE(messages().contains(QStringLiteral("načteno jen zčásti"))) << txt(messages());
    EXPECT_EQ(rowsBySqlite3(folder.source()), before);

    // The counter of the species rows at the last number an element keeps.
    folder.exec(QStringLiteral("DELETE FROM drevina WHERE ID = 4294967297"));
    folder.exec(QStringLiteral("UPDATE id SET ID = 2147483647 WHERE TABULKA = 'DREVINA'"));
    folder.exec(QStringLiteral("UPDATE drevina SET ID = 2147483647 WHERE rowid = (SELECT max(rowid) FROM drevina)"));
    reopen();
    auto fresh = read(1);
    ASSERT_TRUE(fresh);
    auto *added = AlwaysCreate<TDrevina>(storey(*fresh)->DrevinaMN(), QStringLiteral("JD"));
    setProp(*added, "DR_ZKR", "JD");
    const QSet<QString> unchanged = rowsBySqlite3(folder.source());
    host.clear();
    EXPECT_FALSE(UlozZmenyOddeleni_DBVCL(*fresh, *m, BezBarvy1));
    EXPECT_TRUE(messages().contains(QStringLiteral("drevina")) && messages().contains(QStringLiteral("2147483648")))
        << txt(messages());
    EXPECT_EQ(added->RId(), -1) << "the new row keeps no number";
    EXPECT_EQ(rowsBySqlite3(folder.source()), unchanged);
}

// A file whose journal cannot be switched (a full disk) is still read: the
// store opens for reading with one protocol line, and its compartments
// read as before.
TEST_F(LiteResaveTest, StoreWhoseJournalCannotBeSwitchedOpensForReading)
{
    ASSERT_TRUE(UlozOddeleni_DBVCL(*gen98::testing::makeCompartment(1, 2, 1), *m, BezBarvy1));
    m.reset();
    // A fresh copy of the file that has never been switched.
    folder.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    lite::setWalSetupHook([] { throw sql::SqlError(QStringLiteral("database or disk is full")); });
    testing::CapturedProtocol protocol;
    QString error;
    auto full = folder.open(&error);
    lite::setWalSetupHook({});
    ASSERT_TRUE(full) << txt(error);
    EXPECT_TRUE(full->FDConLHP().readOnly());
    QStringList lines;
    for (const QString &l : protocol.lines)
        if (l.contains(QStringLiteral("jen pro čtení")))
            lines << l;
    EXPECT_GE(lines.size(), 1);
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("database or disk is full"))) << txt(lines.join('\n'));
    auto odd = NactiOddeleniDleCisla_DBVCL(QStringLiteral("1"), *full, BezBarvy1);
    ASSERT_TRUE(odd);
    EXPECT_GT(odd->DilecMN()->GetCount(), 0);
}

} // namespace
} // namespace pluvo
