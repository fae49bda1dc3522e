// Compartments of a generation-98 store written by our writer and read back:
// every level's row map, the reader's walk with its duplicates, and the
// incremental re-save that changes only the rows that changed, checked
// through pxlib; a failed save leaves the store as it was.

#include "forest/stores/paradox/tests/Gen98Fixture.h"

#include "forest/model/ForestModelModule.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Gen98RowMaps.h"
#include "forest/stores/paradox/Gen98Schema.h"
#include "forest/stores/paradox/Ovr98.h"

#include "platform/port/bde/Database.h"
#include "platform/port/bde/TableFiles.h"
#include "platform/port/bde/paradox/ParadoxTable.h"
#include "platform/core/testing/HelperProgram.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>

namespace pluvo {
namespace {

using namespace gen98;
using namespace gen98::testing;
using bde::Table;

class Gen98CompartmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(store.valid());
        store.create();
        m = store.open();
    }

    // Writes compartments 1..n whole and reopens the store.
    void writeUnit(int n)
    {
        for (int i = 1; i <= n; ++i) {
            auto odd = makeCompartment(i);
            ASSERT_TRUE(UlozOddeleni_DB98(*odd, *m, BezBarvy1)) << host.messages().join('\n').toStdString();
        }
        reopen();
    }

    void reopen()
    {
        m.reset();
        m = store.open();
    }

    std::unique_ptr<TOddeleni> readNumber(int n)
    {
        return NactiOddeleniDleCisla_DB98(QString::number(n), *m, BezBarvy1);
    }

    static TEtaz *storeyOf(TOddeleni &odd, int dil, int psk, int etaz)
    {
        auto *d = ChildAt<TDilec>(odd.DilecMN(), dil);
        auto *p = ChildAt<TPorost>(d->PorostMN(), 0);
        auto *g = ChildAt<TPorostniSkupina>(p->PorostniSkupinaMN(), psk);
        return ChildAt<TEtaz>(g->EtazMN(), etaz);
    }

    // The rows that differ between two pictures of the store, per table.
    static std::map<QString, std::pair<std::vector<QString>, std::vector<QString>>> changedRows(const TableRows &a,
                                                                                               const TableRows &b)
    {
        std::map<QString, std::pair<std::vector<QString>, std::vector<QString>>> out;
        for (const auto &[file, rows] : a) {
            const auto &other = b.at(file);
            std::vector<QString> gone, came;
            for (const QString &r : rows)
                if (std::find(other.begin(), other.end(), r) == other.end())
                    gone.push_back(r);
            for (const QString &r : other)
                if (std::find(rows.begin(), rows.end(), r) == rows.end())
                    came.push_back(r);
            if (!gone.empty() || !came.empty() || rows.size() != other.size())
                out[file] = {gone, came};
        }
        return out;
    }

    // Changes every row of one table of the store as another program would
    // have left it, with the module closed.
    void rewriteRows(const char *file, const std::function<void(Table &)> &change)
    {
        m.reset();
        {
            Table t;
            t.setPassword(tablePassword());
            t.setTableName(bde::tablePath(store.source(), QString::fromLatin1(file)));
            t.open();
            if (change) {
                for (t.first(); !t.eof(); t.next()) {
                    t.edit();
                    change(t);
                    t.post();
                }
            } else {
                while (!t.isEmpty()) {
                    t.first();
                    t.remove();
                }
            }
        }
        m = store.open();
    }

    // The last ID a counter of ID.DB gave; -1 without the counter.
    int counter(const char *name)
    {
        Table t;
        t.setPassword(tablePassword());
        t.setTableName(bde::tablePath(store.source(), QStringLiteral("ID.DB")));
        t.setReadOnly(true);
        t.open();
        if (!t.locate(QStringLiteral("Tabulka"), QString::fromLatin1(name)))
            return -1;
        return int(t.fieldByName(QStringLiteral("ID")).asFloat());
    }

    // Another program: opens the store, reads compartment `number` and runs
    // `step` on it. Its exit code: 0 when `step` answered true.
    int inAnotherProgram(int number, const std::function<bool(TOddeleni &, TOvr98 &)> &step)
    {
        const pid_t child = fork();
        if (child == 0) {
            int status = 1;
            try {
                auto module = store.open();
                if (auto odd = NactiOddeleniDleCisla_DB98(QString::number(number), *module, BezBarvy1))
                    status = step(*odd, *module) ? 0 : 2;
            } catch (...) {
            }
            _exit(status); // no destructors: the files stay as the program left them
        }
        int status = -1;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    // How many fields two pictures of one row differ in.
    static int fieldsDiffering(const QString &a, const QString &b)
    {
        const QStringList x = a.split(QLatin1Char('|')), y = b.split(QLatin1Char('|'));
        int n = int(std::abs(x.size() - y.size()));
        for (int i = 0; i < std::min(x.size(), y.size()); ++i)
            n += x[i] != y[i];
        return n;
    }

    StoreFolder store;
    std::unique_ptr<TOvr98> m;
    port::ScriptedHost host;
};

// Every property a row map names is published by the class of its level,
// so that no column is moved into a property that does not exist.
TEST(Gen98RowMapsTest, EveryMappedPropertyExistsOnItsLevel)
{
    auto odd = makeCompartment(1);
    auto *dil = ChildAt<TDilec>(odd->DilecMN(), 0);
    auto *por = ChildAt<TPorost>(dil->PorostMN(), 0);
    auto *psk = ChildAt<TPorostniSkupina>(por->PorostniSkupinaMN(), 0);
    auto *etaz = ChildAt<TEtaz>(psk->EtazMN(), 0);
    auto *dr = ChildAt<TDrevina>(etaz->DrevinaMN(), 0);
    auto *etaz2 = ChildAt<TEtaz>(psk->EtazMN(), 1);
    const std::pair<const LevelMap *, TObecnyLesniPrvek *> cases[] = {
        {&compartmentMap(), odd.get()},
        {&subCompartmentMap(), dil},
        {&standMap(), por},
        {&standGroupMap(), psk},
        {&storeyMap(), etaz},
        {&speciesMap(), dr},
        {&damageMap(), ChildAt<TPoskozeni>(dr->PoskozeniMN(), 0)},
        {&afforestationMap(), ChildAt<TZalesneni>(etaz2->ZalesneniMN(), 0)},
        {&nonStockedMap(), ChildAt<TBezlesi>(por->BezlesiMN(), 0)},
        {&otherLandMap(), ChildAt<TJinyPozemek>(por->JinyPozemekMN(), 0)},
        {&otherAreaMap(), ChildAt<TOstatni>(por->OstatniMN(), 0)},
        {&categoryMap(), ChildAt<TKategorie1>(por->Kategorie1Mn(), 0)},
        {&specialStatusMap(), ChildAt<TZvlSt>(por->ZvlStMn(), 0)},
        {&storeyCleaningMap(), etaz},
        {&storeyTendingMap(), etaz},
        {&storeyRenewalMap(), etaz},
        {&speciesTendingMap(), dr},
        {&speciesRenewalMap(), dr},
    };
    for (const auto &[map, e] : cases) {
        ASSERT_NE(e, nullptr) << map->name;
        std::vector<const LevelMap *> parts{map};
        if (map->shared)
            parts.push_back(map->shared);
        for (const LevelMap *part : parts)
            for (const ColumnMap &c : part->columns)
                EXPECT_TRUE(hasProp(*e, c.property)) << map->name << ": " << c.column << " -> " << c.property;
    }
}

TEST_F(Gen98CompartmentTest, ThreeCompartmentsWrittenWholeReadBackEqual)
{
    std::vector<QString> written;
    for (int i = 1; i <= 3; ++i)
        written.push_back(dump(*makeCompartment(i)));
    writeUnit(3);
    const auto read = readAll(*m);
    ASSERT_EQ(read.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const QStringList got = dump(*read[std::size_t(i)]).split(QLatin1Char('\n'));
        const QStringList want = written[std::size_t(i)].split(QLatin1Char('\n'));
        ASSERT_EQ(got.size(), want.size()) << got.join('\n').toStdString();
        for (int l = 0; l < got.size(); ++l)
            EXPECT_EQ(got[l].toStdString(), want[l].toStdString());
    }
    // The reader walks compartments in their order and stops at the end.
    EXPECT_TRUE(m->TB_ODD.eof());
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
    EXPECT_EQ(readNumber(4), nullptr);
}

// Each species of a storey meets its own tending row by its code, in
// storeys of a few codes and of many (the reader indexes the codes of a
// storey beyond a handful): every species reads back its own volume and
// percentage, and the compartment reads back as written.
TEST_F(Gen98CompartmentTest, EverySpeciesOfSmallAndLargeStoreysMeetsItsOwnTendingRow)
{
    for (const int species : {3, 16, 17, 60}) {
        SCOPED_TRACE(species);
        auto odd = makeCompartment(species, species, 1);
        // The first storey of each sub-compartment has a tending felling.
        for (const int dil : {0, 1}) {
            int s = 0;
            for (TDrevina *dr : ChildrenOf<TDrevina>(storeyOf(*odd, dil, 0, 0)->DrevinaMN())) {
                setProp(*dr, "DR_TV", 1000 * (dil + 1) + s);
                setProp(*dr, "N_ProcentoTV", 1 + s++ % 90);
            }
        }
        const QString want = dump(*odd);
        ASSERT_TRUE(UlozOddeleni_DB98(*odd, *m, BezBarvy1)) << host.messages().join('\n').toStdString();
        reopen();
        auto got = readNumber(species);
        ASSERT_TRUE(got);
        EXPECT_EQ(dump(*got).toStdString(), want.toStdString());
        for (const int dil : {0, 1}) {
            const auto read = ChildrenOf<TDrevina>(storeyOf(*got, dil, 0, 0)->DrevinaMN());
            ASSERT_EQ(int(read.size()), species);
            std::set<int> ids;
            for (int s = 0; s < species; ++s) {
                EXPECT_EQ(propInt(*read[std::size_t(s)], "DR_TV"), 1000 * (dil + 1) + s) << dil << " " << s;
                ids.insert(read[std::size_t(s)]->FId_TV);
            }
            EXPECT_EQ(int(ids.size()), species) << "each species its own row";
            EXPECT_FALSE(ids.count(0));
        }
        EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
    }
}

// Compartments read one at a time share one reader between them. Its
// cursors must not keep a table file from being changed between two
// compartments: an upgrade that replaces a table, a save with colours,
// and the data files emptied after the module closed its tables.
TEST_F(Gen98CompartmentTest, TableFilesChangeBetweenCompartmentsReadOneAtATime)
{
    writeUnit(3);
    const QString want2 = dump(*makeCompartment(2));
    const QString want3 = dump(*makeCompartment(3));
    m->TB_ODD.first();
    auto first = NactiOddeleni_DB98(*m, BezBarvy1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ODD(), 1);
    ASSERT_NO_THROW(m->upgradeTable(m->TB_DR, TOvr98::UpgradeMethod::WorkingCopy, {QStringLiteral("ADD NOVY INTEGER")}));
    EXPECT_GE(m->TB_DR.fieldIndex(QStringLiteral("NOVY")), 0);
    m->TB_ODD.first();
    m->TB_ODD.next();
    auto second = NactiOddeleni_DB98(*m, BezBarvy1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(dump(*second), want2);
    // A reader of colours after one without; then a save that adds the
    // colour columns to the tables.
    auto third = NactiOddeleni_DB98(*m, VcetneBarvy1);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(dump(*third), want3);
    EXPECT_TRUE(UlozZnovuOddeleni_DB98(*third, *m, VcetneBarvy1)) << host.messages().join('\n').toStdString();
    EXPECT_EQ(dump(*readNumber(3)), want3);
    m->ZavriSoubory1();
    for (const char *file : {"DREVINA.DB", "ETAZ.DB", "ODDELENI.DB"})
        EXPECT_NO_THROW(bde::Database(store.source()).emptyTable(QString::fromLatin1(file))) << file;
    m->OtevriSoubory1();
    m->TB_ODD.first();
    EXPECT_EQ(NactiOddeleni_DB98(*m, BezBarvy1), nullptr);
}

TEST_F(Gen98CompartmentTest, EditedStoreyIsSavedAndEveryOtherRowStaysByteIdentical)
{
    writeUnit(3);
    const TableRows before = store.rowsByPxlib();
    {
        auto odd = readNumber(2);
        ASSERT_TRUE(odd);
        TEtaz *etaz = storeyOf(*odd, 1, 1, 1);
        ASSERT_TRUE(etaz);
        // Changed through the published setter only, without the edit mark:
        // the save still finds it.
        ASSERT_FALSE(etaz->BylEditovan());
        setProp(*etaz, "VEK", 77);
        ASSERT_TRUE(UlozZnovuOddeleni_DB98(*odd, *m, BezBarvy1)) << host.messages().join('\n').toStdString();
        EXPECT_TRUE(etaz->BylEditovan());
        EXPECT_EQ(PosledniUlozeni_DB98().appended, 0);
    }
    reopen();
    const auto changed = changedRows(before, store.rowsByPxlib());
    // Only the storey's own row (and the group above it, written again with
    // the same values) may change; the storey row holds the new age.
    ASSERT_EQ(changed.count(QStringLiteral("ETAZ.DB")), 1u);
    for (const auto &[file, diff] : changed)
        EXPECT_EQ(file, QStringLiteral("ETAZ.DB")) << file.toStdString() << " gone " << diff.first.size() << " came "
                                                   << diff.second.size();
    const auto &diff = changed.at(QStringLiteral("ETAZ.DB"));
    ASSERT_EQ(diff.first.size(), 1u);
    ASSERT_EQ(diff.second.size(), 1u);
    EXPECT_TRUE(diff.second.front().contains(QStringLiteral("|77|"))) << diff.second.front().toStdString();
    auto again = readNumber(2);
    EXPECT_EQ(propInt(*storeyOf(*again, 1, 1, 1), "VEK"), 77);
}

// A walk that only reads (the statistics) reads without the record a save
// compares with: the compartments are the same as those read for saving,
// and one of them edited and saved anyway is compared with its stored rows
// instead, so that only the edited row changes and the value reads back.
TEST_F(Gen98CompartmentTest, CompartmentsReadOnlyEqualThoseReadForSavingAndStillSaveOnlyTheirEdit)
{
    writeUnit(3);
    std::vector<std::unique_ptr<TOddeleni>> jenCteni;
    m->TB_ODD.first();
    {
        Gen98CompartmentReader reader(*m, BezBarvy1, Gen98Reading::ReadOnly);
        while (auto odd = reader.next())
            jenCteni.push_back(std::move(odd));
    }
    const auto proUlozeni = readAll(*m);
    ASSERT_EQ(jenCteni.size(), 3u);
    ASSERT_EQ(proUlozeni.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(dump(*jenCteni[i]), dump(*proUlozeni[i])) << i;

    const TableRows before = store.rowsByPxlib();
    TEtaz *etaz = storeyOf(*jenCteni[1], 1, 1, 1);
    ASSERT_TRUE(etaz);
    setProp(*etaz, "VEK", 77);
    ASSERT_TRUE(UlozZnovuOddeleni_DB98(*jenCteni[1], *m, BezBarvy1)) << host.messages().join('\n').toStdString();
    EXPECT_EQ(PosledniUlozeni_DB98().appended, 0);
    reopen();
    const auto changed = changedRows(before, store.rowsByPxlib());
    for (const auto &[file, diff] : changed)
        EXPECT_EQ(file, QStringLiteral("ETAZ.DB")) << file.toStdString() << " gone " << diff.first.size() << " came "
                                                   << diff.second.size();
    ASSERT_EQ(changed.count(QStringLiteral("ETAZ.DB")), 1u);
    const auto &diff = changed.at(QStringLiteral("ETAZ.DB"));
    ASSERT_EQ(diff.second.size(), 1u);
    EXPECT_TRUE(diff.second.front().contains(QStringLiteral("|77|"))) << diff.second.front().toStdString();
    EXPECT_EQ(propInt(*storeyOf(*readNumber(2), 1, 1, 1), "VEK"), 77);
}

// A stand group's area written as the user writes it: the stocks of its
// species given by share follow the stand tables for the new storey area,
// are saved, and read back equal, by pxlib and by the reader.
TEST_F(Gen98CompartmentTest, GroupAreaWrittenSavedAndReopenedKeepsTheStocksOfTheTables)
{
    // The program's start-up of the model: a group's area brings its
    // storeys and their stocks in line.
    InitForestModelModule();
    writeUnit(1);
    std::map<QString, std::pair<int, int>> stocks; // per storey and species
    {
        auto odd = readNumber(1);
        ASSERT_TRUE(odd);
        TPorostniSkupina *group = storeyOf(*odd, 0, 0, 0)->OwnerPorostniSkupina();
        // Both storeys cover half the group and follow its area.
        for (TEtaz *etaz : ChildrenOf<TEtaz>(group->EtazMN())) {
            etaz->FETAZ_PS = group->PSK_P() / 2;
            etaz->FETAZ_PSMenit = true;
        }
        group->SetPropertyStringByName(QStringLiteral("PSK_P_QOB"), QStringLiteral("1.88"));
        int fromTables = 0;
        for (TEtaz *etaz : ChildrenOf<TEtaz>(group->EtazMN()))
            for (TDrevina *dr : ChildrenOf<TDrevina>(etaz->DrevinaMN())) {
                const int cel = dr->GetPropertyIntByName(QStringLiteral("DR_ZAS_CEL"));
                if (dr->VypoctenaDR_ZAS_HAzTabulek() > 0) {
                    ++fromTables;
                    EXPECT_EQ(cel, dr->VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS()) << dr->CeleOznaceni().toStdString();
                }
                EXPECT_GT(cel, 0) << dr->CeleOznaceni().toStdString();
                stocks[etaz->ETAZ() + QLatin1Char('/') + dr->DR_ZKR()] = {dr->FDR_ZAS_HA2, cel};
            }
        EXPECT_GT(fromTables, 0);
        ASSERT_TRUE(UlozZnovuOddeleni_DB98(*odd, *m, BezBarvy1)) << host.messages().join('\n').toStdString();
    }
    reopen();
    const TableRows rows = store.rowsByPxlib();
    const std::vector<QString> &species = rows.at(QStringLiteral("DREVINA.DB"));
    for (const auto &[key, stock] : stocks) {
        // pxlib's picture of a row: every field followed by "|" and its
        // colour column's place.
        const QString fields = QStringLiteral("|%1||%2|").arg(stock.first).arg(stock.second);
        EXPECT_TRUE(std::any_of(species.begin(), species.end(), [&](const QString &r) { return r.contains(fields); }))
            << key.toStdString() << " " << fields.toStdString();
    }
    auto again = readNumber(1);
    TPorostniSkupina *group = storeyOf(*again, 0, 0, 0)->OwnerPorostniSkupina();
    for (TEtaz *etaz : ChildrenOf<TEtaz>(group->EtazMN()))
        for (TDrevina *dr : ChildrenOf<TDrevina>(etaz->DrevinaMN())) {
            const auto want = stocks.at(etaz->ETAZ() + QLatin1Char('/') + dr->DR_ZKR());
            EXPECT_EQ(dr->FDR_ZAS_HA2, want.first);
            EXPECT_EQ(dr->FDR_ZAS_CEL2, want.second);
        }
}

// The organisational levels written as one text replace the stand's rows:
// the stand row of the store holds the new levels and no old one.
TEST_F(Gen98CompartmentTest, ReplacedOrganisationalLevelsLeaveNoStaleValue)
{
    writeUnit(2);
    const auto standOf = [](TOddeleni &odd) {
        return ChildAt<TPorost>(ChildAt<TDilec>(odd.DilecMN(), 1)->PorostMN(), 0);
    };
    const auto writeLevels = [&](const char *levels) {
        auto odd = readNumber(2);
        ASSERT_TRUE(odd);
        TPorost *stand = standOf(*odd);
        stand->SetPropertyStringByName(QStringLiteral("ORG_UROVEN"), QString::fromLatin1(levels));
        stand->SetBylEditovan(true); // the callers of the value rule mark the stand
        ASSERT_TRUE(UlozZnovuOddeleni_DB98(*odd, *m, BezBarvy1)) << host.messages().join('\n').toStdString();
        reopen();
    };
    writeLevels("120$300$450");
    EXPECT_EQ(standOf(*readNumber(2))->ORG_UROVEN(), QStringLiteral("120$300$450"));
    const TableRows before = store.rowsByPxlib();
    writeLevels("777");
    EXPECT_EQ(standOf(*readNumber(2))->ORG_UROVEN(), QStringLiteral("777"));
    const auto changed = changedRows(before, store.rowsByPxlib());
    ASSERT_EQ(changed.size(), 1u);
    const auto &[file, diff] = *changed.begin();
    EXPECT_EQ(file, QStringLiteral("POROST.DB"));
    ASSERT_EQ(diff.first.size(), 1u);
    ASSERT_EQ(diff.second.size(), 1u);
    EXPECT_TRUE(diff.first.front().contains(QStringLiteral("|450|"))) << diff.first.front().toStdString();
    for (const char *stale : {"|300|", "|450|"})
        EXPECT_FALSE(diff.second.front().contains(QString::fromLatin1(stale))) << diff.second.front().toStdString();
    EXPECT_TRUE(diff.second.front().contains(QStringLiteral("|777|"))) << diff.second.front().toStdString();
}

// The stand's categories written as one text replace its category rows:
// the store keeps the new ones and no old one, also when it is done twice.
TEST_F(Gen98CompartmentTest, ReplacedCategoriesLeaveNoStaleRow)
{
    writeUnit(2);
    const auto standOf = [](TOddeleni &odd) {
        return ChildAt<TPorost>(ChildAt<TDilec>(odd.DilecMN(), 1)->PorostMN(), 0);
    };
    const auto categoriesOfTheStand = [&] {
        QStringList codes;
        const int standId = standOf(*readNumber(2))->RId();
        const TableRows rows = store.rowsByPxlib();
        for (const QString &row : rows.at(QStringLiteral("PREKRYV.DB"))) {
            const QStringList values = row.split(QLatin1Char('|'));
            if (values.value(1).toInt() == standId)
                codes << values.value(2).trimmed();
        }
        codes.sort();
        return codes;
    };
    const auto writeCategories = [&](const char *text) {
        auto odd = readNumber(2);
        ASSERT_TRUE(odd);
        standOf(*odd)->Kategorie1Mn()->SetPropertyStringByName(QStringLiteral("NovaKategorieVcetnePrekryvu"),
                                                               QString::fromLatin1(text));
        ASSERT_TRUE(UlozZmenyOddeleni_DB98(*odd, *m, BezBarvy1)) << host.messages().join('\n').toStdString();
        reopen();
    };
    const qsizetype rowsOfOthers = store.rowsByPxlib().at(QStringLiteral("PREKRYV.DB")).size() - 1;
    writeCategories("32a/21c");
    EXPECT_EQ(categoriesOfTheStand(), (QStringList{QStringLiteral("21c"), QStringLiteral("32a")}));
    writeCategories("10a");
    EXPECT_EQ(categoriesOfTheStand(), QStringList{QStringLiteral("10a")});
    EXPECT_EQ(store.rowsByPxlib().at(QStringLiteral("PREKRYV.DB")).size(), rowsOfOthers + 1);
}

// A walk over the store reads each compartment from the files as they are
// when it comes to it: what another program saved in a later compartment
// while the walk was on an earlier one is what the walk reads, in both
// kinds of reading.
TEST_F(Gen98CompartmentTest, WalkReadsWhatAnotherProgramSavedInALaterCompartmentMeanwhile)
{
    writeUnit(3);
    const struct {
        Gen98Reading reading;
        int age;
    } cases[] = {{Gen98Reading::ForSaving, 55}, {Gen98Reading::ReadOnly, 56}};
    for (const auto &c : cases) {
        m->TB_ODD.first();
        Gen98CompartmentReader reader(*m, BezBarvy1, c.reading);
        auto first = reader.next();
        ASSERT_TRUE(first);
        ASSERT_EQ(inAnotherProgram(2,
                                   [&](TOddeleni &theirs, TOvr98 &second) {
                                       setProp(*storeyOf(theirs, 1, 1, 1), "VEK", c.age);
                                       return UlozZnovuOddeleni_DB98(theirs, second, BezBarvy1);
                                   }),
                  0);
        auto second = reader.next();
        ASSERT_TRUE(second);
        EXPECT_EQ(second->ODD(), 2);
        EXPECT_EQ(propInt(*storeyOf(*second, 1, 1, 1), "VEK"), c.age) << int(c.reading);
    }
}

// Two programs on one store: another program saves its edit of a storey
// after this one read the compartment; this one's save of the same storey
// is refused and leaves the other program's value and every other row.
TEST_F(Gen98CompartmentTest, SaveOverAnotherProgramsSaveIsRefusedAndKeepsItsRows)
{
    writeUnit(2);
    auto odd = readNumber(2);
    ASSERT_TRUE(odd);

    ASSERT_EQ(inAnotherProgram(2,
                               [](TOddeleni &theirs, TOvr98 &second) {
                                   setProp(*storeyOf(theirs, 1, 1, 1), "VEK", 55);
                                   return UlozZnovuOddeleni_DB98(theirs, second, BezBarvy1);
                               }),
              0);
    const TableRows theirs = store.rowsByPxlib();

    setProp(*storeyOf(*odd, 1, 1, 1), "VEK", 66);
    bool saved = true;
    try {
        saved = UlozZnovuOddeleni_DB98(*odd, *m, BezBarvy1);
    } catch (...) {
        saved = false;
    }
    EXPECT_FALSE(saved);
    m.reset();
    EXPECT_TRUE(changedRows(theirs, store.rowsByPxlib()).empty());
    m = store.open();
    auto again = readNumber(2);
    ASSERT_TRUE(again);
    EXPECT_EQ(propInt(*storeyOf(*again, 1, 1, 1), "VEK"), 55);
}

TEST_F(Gen98CompartmentTest, UnchangedCompartmentRewritesNothing)
{
    writeUnit(2);
    const TableRows before = store.rowsByPxlib();
    auto odd = readNumber(1);
    ASSERT_TRUE(UlozZnovuOddeleni_DB98(*odd, *m, BezBarvy1));
    EXPECT_EQ(PosledniUlozeni_DB98().rewritten, 0);
    EXPECT_EQ(PosledniUlozeni_DB98().appended, 0);
    reopen();
    EXPECT_TRUE(changedRows(before, store.rowsByPxlib()).empty());
}

TEST_F(Gen98CompartmentTest, NewDamageRowIsTheOnlyRowAppended)
{
    writeUnit(1);
    const TableRows before = store.rowsByPxlib();
    auto odd = readNumber(1);
    auto *dr = ChildAt<TDrevina>(storeyOf(*odd, 0, 0, 0)->DrevinaMN(), 1);
    setProp(*addTo(dr->PoskozeniMN(), QStringLiteral("4")), "POSKOZ_D", 4);
    ASSERT_TRUE(UlozZnovuOddeleni_DB98(*odd, *m, BezBarvy1));
    EXPECT_EQ(PosledniUlozeni_DB98().appended, 1);
    reopen();
    const auto changed = changedRows(before, store.rowsByPxlib());
    for (const auto &[file, diff] : changed) {
        // The group above is written again with the same values.
        const bool expected = file == QStringLiteral("POSKOZ.DB") || file == QStringLiteral("PS.DB");
        EXPECT_TRUE(expected) << file.toStdString();
    }
    ASSERT_EQ(changed.count(QStringLiteral("POSKOZ.DB")), 1u);
    EXPECT_TRUE(changed.at(QStringLiteral("POSKOZ.DB")).first.empty());
    EXPECT_EQ(changed.at(QStringLiteral("POSKOZ.DB")).second.size(), 1u);
}

// Category rows added to a stand that was read: each is a row of its own
// after the stored ones, bound to its stand, and no stored row changes.
TEST_F(Gen98CompartmentTest, NewCategoryRowsOfAStandThatWasReadAreAppended)
{
    writeUnit(1);
    writeUnit(2);
    const TableRows before = store.rowsByPxlib();
    auto odd = readNumber(1);
    auto *stand = ChildAt<TPorost>(ChildAt<TDilec>(odd->DilecMN(), 1)->PorostMN(), 0);
    for (const char *code : {"32a", "21c"})
        setProp(*addTo(stand->Kategorie1Mn(), QString::fromLatin1(code)), "KATEGORIE", code);
    ASSERT_TRUE(UlozZnovuOddeleni_DB98(*odd, *m, BezBarvy1));
    EXPECT_EQ(PosledniUlozeni_DB98().appended, 2);
    reopen();
    const auto changed = changedRows(before, store.rowsByPxlib());
    ASSERT_EQ(changed.count(QStringLiteral("PREKRYV.DB")), 1u);
    const auto &[gone, came] = changed.at(QStringLiteral("PREKRYV.DB"));
    EXPECT_TRUE(gone.empty()) << gone.front().toStdString();
    ASSERT_EQ(came.size(), 2u);
    for (const QString &row : came)
        EXPECT_TRUE(row.contains(QStringLiteral("|32a")) || row.contains(QStringLiteral("|21c"))) << row.toStdString();
    // Read again, the stand holds its stored category and the two new ones.
    auto again = readNumber(1);
    auto *standAgain = ChildAt<TPorost>(ChildAt<TDilec>(again->DilecMN(), 1)->PorostMN(), 0);
    QStringList codes;
    for (TKategorie1 *k : ChildrenOf<TKategorie1>(standAgain->Kategorie1Mn()))
        codes << propText(*k, "KATEGORIE").trimmed();
    codes.sort();
    EXPECT_EQ(codes, (QStringList{QStringLiteral("10a"), QStringLiteral("21c"), QStringLiteral("32a")}));
}

TEST_F(Gen98CompartmentTest, FailedSaveLeavesEveryTableAsItWas)
{
    writeUnit(2);
    const TableRows before = store.rowsByPxlib();
    {
        auto odd = readNumber(2);
        TEtaz *etaz = storeyOf(*odd, 0, 1, 0);
        setProp(*etaz, "VEK", 55);
        setProp(*addTo(etaz->DrevinaMN(), QStringLiteral("KL ")), "DR_ZKR", "KL ");
        auto *dr = ChildAt<TDrevina>(etaz->DrevinaMN(), etaz->DrevinaMN()->GetCount() - 1);
        setProp(*addTo(dr->PoskozeniMN(), QStringLiteral("2")), "POSKOZ_D", 2);
        // The damage row of the new species is refused: by then the storey
        // row was rewritten, the species row appended and IDs given out.
        m->Tb_Poskoz.events.beforePost = [](Table &) { throw std::runtime_error("disk full"); };
        EXPECT_FALSE(UlozZnovuOddeleni_DB98(*odd, *m, BezBarvy1));
        ASSERT_FALSE(host.messages().isEmpty());
        EXPECT_TRUE(host.messages().last().contains(QStringLiteral("nebyly uloženy")))
            << host.messages().last().toStdString();
    }
    reopen();
    const auto changed = changedRows(before, store.rowsByPxlib());
    for (const auto &[file, diff] : changed)
        ADD_FAILURE() << file.toStdString() << " gone " << diff.first.size() << " came " << diff.second.size();
}

// A store another program wrote in its own form: species codes without the
// trailing blank in DREVINA and NAVRH, MZD empty, no note rows for stands
// and groups without notes. A save after one storey edit writes that one
// value and leaves every other row, in that form, as it was.
TEST_F(Gen98CompartmentTest, SaveAfterOneStoreyEditWritesOnlyThatValueInAnotherWritersStore)
{
    writeUnit(2);
    rewriteRows("DREVINA.DB", [](Table &t) {
        t.setValue(QStringLiteral("DR_ZKR"), t.value(QStringLiteral("DR_ZKR")).toString().trimmed());
    });
    rewriteRows("NAVRH.DB", [](Table &t) {
        t.setValue(QStringLiteral("N_Zkratka_dreviny"),
                   t.value(QStringLiteral("N_Zkratka_dreviny")).toString().trimmed());
    });
    rewriteRows("ETAZ.DB", [](Table &t) { t.setValue(QStringLiteral("MZD"), QString()); });
    rewriteRows("POR_POZN.DB", {});
    rewriteRows("PS_POZN.DB", {});
    const TableRows before = store.rowsByPxlib();
    ASSERT_TRUE(std::any_of(before.at(QStringLiteral("DREVINA.DB")).begin(), before.at(QStringLiteral("DREVINA.DB")).end(),
                            [](const QString &row) { return row.contains(QStringLiteral("|BK|")); }));
    {
        auto odd = readNumber(2);
        ASSERT_TRUE(odd);
        TEtaz *etaz = storeyOf(*odd, 1, 1, 1);
        setProp(*etaz, "VEK", 77);
        etaz->SetBylEditovan(true);
        ASSERT_TRUE(UlozZnovuOddeleni_DB98(*odd, *m, BezBarvy1)) << host.messages().join('\n').toStdString();
        EXPECT_EQ(PosledniUlozeni_DB98().rewritten, 1);
        EXPECT_EQ(PosledniUlozeni_DB98().appended, 0);
    }
    reopen();
    const auto changed = changedRows(before, store.rowsByPxlib());
    ASSERT_EQ(changed.size(), 1u) << changed.begin()->first.toStdString();
    const auto &diff = changed.at(QStringLiteral("ETAZ.DB"));
    ASSERT_EQ(diff.first.size(), 1u);
    ASSERT_EQ(diff.second.size(), 1u);
    EXPECT_EQ(fieldsDiffering(diff.first.front(), diff.second.front()), 1) << diff.second.front().toStdString();
    EXPECT_TRUE(diff.second.front().contains(QStringLiteral("|77|")));
    // Unchanged, the compartment saves nothing again.
    auto odd = readNumber(2);
    ASSERT_TRUE(UlozZnovuOddeleni_DB98(*odd, *m, BezBarvy1));
    EXPECT_EQ(PosledniUlozeni_DB98().rewritten, 0);
}

// A species area stored by another program (or by hand) is what the species
// holds after reading, FFPLOCHA_DREVINY, and what its row keeps through a
// save that leaves the species alone; PLOCHA_DREVINY read by name computes
// the storey's areas from the shares.
TEST_F(Gen98CompartmentTest, StoredSpeciesAreaStaysAsReadAndOnlyTheNamedAreaRecomputes)
{
    writeUnit(1);
    rewriteRows("DREVINA.DB", [](Table &t) { t.setValue(QStringLiteral("PLOCHA_DREVINY"), 2.13); });
    const TableRows before = store.rowsByPxlib();
    auto odd = readNumber(1);
    ASSERT_TRUE(odd);
    std::vector<double> areas;
    for (int dil = 0; dil < odd->DilecMN()->GetCount(); ++dil)
        for (TEtaz *etaz : {storeyOf(*odd, dil, 0, 0), storeyOf(*odd, dil, 0, 1)})
            for (TDrevina *dr : ChildrenOf<TDrevina>(etaz->DrevinaMN()))
                areas.push_back(propReal(*dr, "FFPLOCHA_DREVINY"));
    ASSERT_FALSE(areas.empty());
    EXPECT_EQ(areas, std::vector<double>(areas.size(), 2.13));
    // The compartment saved as it was read rewrites no species row.
    ASSERT_TRUE(UlozZnovuOddeleni_DB98(*odd, *m, BezBarvy1)) << host.messages().join('\n').toStdString();
    EXPECT_EQ(PosledniUlozeni_DB98().rewritten, 0);
    reopen();
    EXPECT_TRUE(changedRows(before, store.rowsByPxlib()).empty());
    // By name the area is the species' share of its storey's area.
    auto again = readNumber(1);
    TEtaz *etaz = storeyOf(*again, 0, 0, 0);
    TDrevina *first = ChildAt<TDrevina>(etaz->DrevinaMN(), 0);
    const double share = propReal(*first, "ZAST") * propReal(*etaz, "ETAZ_PP") / 100.0;
    const double named = propReal(*first, "PLOCHA_DREVINY");
    EXPECT_NE(named, 2.13);
    EXPECT_NEAR(named, share, 0.011);
    EXPECT_DOUBLE_EQ(propReal(*first, "FFPLOCHA_DREVINY"), named);
}

// MZD is a share that may be "not given": a blank column reads as no value
// (MZDs empty), not as 0 %, and a storey without one writes the column blank.
TEST_F(Gen98CompartmentTest, BlankMzdReadsAsNotGivenAndIsWrittenBlank)
{
    writeUnit(1);
    struct Case {
        const char *stored;
        const char *mzds; // what the storey holds after reading
        int mzdi;
    };
    const Case cases[] = {{"", "", 0}, {"   ", "", 0}, {"0", "0", 0}, {"15", "15", 15}, {" 7", "7", 7}};
    for (const Case &c : cases) {
        rewriteRows("ETAZ.DB", [&](Table &t) { t.setValue(QStringLiteral("MZD"), QString::fromLatin1(c.stored)); });
        auto odd = readNumber(1);
        ASSERT_TRUE(odd);
        TEtaz *etaz = storeyOf(*odd, 0, 0, 0);
        EXPECT_EQ(etaz->MZDs(), QString::fromLatin1(c.mzds)) << '"' << c.stored << '"';
        EXPECT_EQ(etaz->MZDi(), c.mzdi) << '"' << c.stored << '"';
        EXPECT_EQ(etaz->FMZD < 0, QString::fromLatin1(c.mzds).isEmpty()) << '"' << c.stored << '"';
    }
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
    // Written whole, a storey without MZD leaves the column blank.
    auto odd = makeCompartment(5, 1, 1);
    for (TEtaz *etaz : {storeyOf(*odd, 0, 0, 0), storeyOf(*odd, 0, 0, 1)})
        etaz->SetMZDs(QString());
    ASSERT_TRUE(UlozOddeleni_DB98(*odd, *m, BezBarvy1)) << host.messages().join('\n').toStdString();
    reopen();
    auto back = readNumber(5);
    ASSERT_TRUE(back);
    EXPECT_EQ(storeyOf(*back, 0, 0, 1)->MZDs(), QString());
    const int group = int(storeyOf(*back, 0, 0, 0)->OwnerPorostniSkupina()->RId());
    Table t;
    t.setPassword(tablePassword());
    t.setTableName(bde::tablePath(store.source(), QStringLiteral("ETAZ.DB")));
    t.setReadOnly(true);
    t.open();
    int written = 0;
    for (t.first(); !t.eof(); t.next())
        if (int(t.fieldByName(QStringLiteral("VAZBA")).asFloat()) == group) {
            ++written;
            EXPECT_EQ(t.value(QStringLiteral("MZD")).toString().trimmed(), QString());
        }
    EXPECT_EQ(written, 2);
}

// A stand's note rows are numbered by piece (ID 0, 1, ...) under the stand,
// and take no identifier from ID.DB, written whole or as a change.
TEST_F(Gen98CompartmentTest, NoteRowsAreNumberedByPieceAndTakeNoIdentifier)
{
    writeUnit(1);
    EXPECT_EQ(counter("POR_POZN"), -1);
    EXPECT_EQ(counter("PS_POZN"), -1);
    const int species = counter("DREVINA");
    EXPECT_GT(species, 0);
    auto odd = readNumber(1);
    auto *por = ChildAt<TPorost>(ChildAt<TDilec>(odd->DilecMN(), 0)->PorostMN(), 0);
    const int w = std::min(255, m->TB_POR_POZN.fieldDef(m->TB_POR_POZN.fieldIndex("POZNAMKA")).size);
    setProp(*por, "POR_TEXT", QString(2 * w + 3, QLatin1Char('q')));
    ASSERT_TRUE(UlozZnovuOddeleni_DB98(*odd, *m, BezBarvy1)) << host.messages().join('\n').toStdString();
    ASSERT_TRUE(m->nastavOddeleniObj(odd.get()));
    ASSERT_TRUE(m->nastavDilecObj(ChildAt<TDilec>(odd->DilecMN(), 0)));
    ASSERT_TRUE(m->nastavPorostObj(por));
    std::vector<int> ids;
    for (m->TB_POR_POZN.first(); !m->TB_POR_POZN.eof(); m->TB_POR_POZN.next()) {
        EXPECT_EQ(int(m->TB_POR_POZN.fieldByName("VAZBA").asFloat()), por->RId());
        ids.push_back(int(m->TB_POR_POZN.fieldByName("ID").asFloat()));
    }
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(counter("POR_POZN"), -1);
    EXPECT_EQ(counter("DREVINA"), species);
}

// A save killed at each of its writes (table files and the journal): the
// next opening of the store by VOREM puts every file back as it was, after
// which every table reads whole through pxlib, with its primary index, and
// holds what it held before the save; the save then goes through. Killed
// after its last write, the store holds the save.
//
// A helper program (this executable started afresh, HelperProgram.h) opens
// the store and edits the compartment; for each kill point it puts the
// files back as they were (in place, so that its open tables stay right)
// and forks the save, which a write hook ends at write N. This process
// checks what each kill left. Forked from this process, the helper would
// share every page this process touched, and each page either of them or
// a save wrote would be copied first. Before the first kill the helper
// runs the save once to its end itself and then opens, reads and edits
// again (kill point 0 of forkKilledAtWrite): the forked saves then find
// the sanitizer's records of their allocations made.
// The kill points are shared out by their number among two runs of the
// test (kill points offset, offset + 2, ...), which the test executable's
// two shards run side by side: every write is still a kill point of one
// run. Each run pays once for its helper's start, its whole save and the
// store it checks against; more runs bought more of that than they saved.
class Gen98KilledSaveTest : public Gen98CompartmentTest, public ::testing::WithParamInterface<int> {
public:
    static constexpr int kStride = 2;

    // Whether the open file holds `bytes`, read into `scratch`: one buffer
    // for every file and kill point. Each kill point forks a process of the
    // helper, and a buffer allocated anew each time would keep growing the
    // helper's touched memory (freed memory waits in the sanitizer's
    // quarantine), which every later fork copies and writes again.
    static bool holds(QFile &file, const QByteArray &bytes, QByteArray &scratch)
    {
        if (file.size() != bytes.size())
            return false;
        scratch.resize(bytes.size());
        return file.read(scratch.data(), bytes.size()) == bytes.size() &&
               std::memcmp(scratch.constData(), bytes.constData(), size_t(bytes.size())) == 0;
    }

    // Every file of the data folder, by name.
    static std::map<QString, QByteArray> filesOf(const QString &source)
    {
        QDir dir(source);
        std::map<QString, QByteArray> files;
        for (const QString &f : dir.entryList(QDir::Files)) {
            QFile in(dir.filePath(f));
            if (in.open(QIODevice::ReadOnly))
                files[f] = in.readAll();
        }
        return files;
    }

    // One storey edited, a species deleted, a species with a damage row added.
    static void edit(TOddeleni &odd)
    {
        TEtaz *etaz = storeyOf(odd, 0, 0, 0);
        setProp(*etaz, "VEK", 55);
        etaz->SetBylEditovan(true);
        etaz->PresunDoSmazDrevina(ChildAt<TDrevina>(etaz->DrevinaMN(), 1));
        setProp(*addTo(etaz->DrevinaMN(), QStringLiteral("KL ")), "DR_ZKR", "KL ");
        auto *dr = ChildAt<TDrevina>(etaz->DrevinaMN(), etaz->DrevinaMN()->GetCount() - 1);
        setProp(*addTo(dr->PoskozeniMN(), QStringLiteral("2")), "POSKOZ_D", 2);
    }

    // The helper program. Its arguments: the store's program and data
    // folders, the first kill point, the descriptors it reports each kill
    // on ({kill point, exit status}) and reads the answer from ('g': go on).
    // It reads the files as they are before it opens the store.
    static int killer(const QStringList &args)
    {
        if (args.size() != 5)
            return 3;
        const QString source = args[1];
        const int report = args[3].toInt(), ack = args[4].toInt();
        const std::map<QString, QByteArray> pristine = filesOf(source);
        qsizetype largest = 0;
        for (const auto &[name, bytes] : pristine)
            largest = std::max(largest, bytes.size());
        QDir dir(source);
        const QString journal = dir.filePath(QStringLiteral("ULOZENI.JRN"));
        port::ScriptedHost host;
        QByteArray scratch;
        scratch.reserve(largest);
        // The files put back as they were, in place.
        auto restore = [&] {
            QFile::remove(journal);
            for (const auto &[name, bytes] : pristine) {
                QFile out(dir.filePath(name));
                if (!out.open(QIODevice::ReadWrite))
                    return false;
                if (holds(out, bytes, scratch))
                    continue;
                if (!out.resize(0) || !out.seek(0) || out.write(bytes) != bytes.size())
                    return false;
            }
            return true;
        };
        try {
            std::unique_ptr<TOvr98> module;
            std::unique_ptr<TOddeleni> odd;
            auto prepare = [&] {
                odd.reset();
                module = openStore(args[0], source);
                odd = NactiOddeleniDleCisla_DB98(QStringLiteral("1"), *module, BezBarvy1);
                if (odd)
                    edit(*odd);
                return bool(odd);
            };
            if (!prepare())
                return 3;
            // Kill point 0 first: the whole save in this process (see
            // forkKilledAtWrite), after which the store is opened, read and
            // edited again on the files as they were.
            for (int kill = 0; kill < 5000; kill = kill == 0 ? args[2].toInt() : kill + kStride) {
                if (!restore())
                    return 4;
                const pid_t saver =
                    forkKilledAtWrite(kill, [&] { return UlozZmenyOddeleni_DB98(*odd, *module, BezBarvy1); });
                if (kill == 0) {
                    odd.reset();
                    module.reset();
                    if (saver != 0 || !restore() || !prepare())
                        return 6;
                    continue;
                }
                int status = -1;
                waitpid(saver, &status, 0);
                const int result[2] = {kill, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
                if (write(report, result, sizeof result) != sizeof result || result[1] != 77)
                    return 0;
                char go = 0;
                if (read(ack, &go, 1) != 1 || go != 'g')
                    return 0;
            }
        } catch (...) {
        }
        return 5;
    }
};

// The helper program of the killed saves, made with this source's statics.
const pluvo::test::HelperProgram gen98SaveKiller("gen98-killed-save", &Gen98KilledSaveTest::killer);

TEST_P(Gen98KilledSaveTest, SaveKilledAtEachWriteLeavesTheStoreAsBeforeAndTheNextSaveWorks)
{
    const int firstKill = 1 + GetParam();
    // A small compartment keeps the many kills short.
    ASSERT_TRUE(UlozOddeleni_DB98(*makeCompartment(1, 2, 1), *m, BezBarvy1));
    m.reset();
    QDir source(store.source());
    const std::map<QString, QByteArray> pristine = filesOf(store.source());
    ASSERT_FALSE(pristine.empty());
    qsizetype largest = 0;
    for (const auto &[name, bytes] : pristine)
        largest = std::max(largest, bytes.size());
    const QString journal = source.filePath(QStringLiteral("ULOZENI.JRN"));
    const TableRows before = store.rowsByPxlib();
    // A whole program saving the edit: 0 when the save went through.
    auto saveInAnotherProgram = [&] {
        return inAnotherProgram(1, [&](TOddeleni &odd, TOvr98 &module) {
            edit(odd);
            return UlozZmenyOddeleni_DB98(odd, module, BezBarvy1);
        });
    };
    // This process keeps the ends it reads reports from and writes answers
    // to; the helper gets the other two.
    int report[2], ack[2];
    ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(ack, O_CLOEXEC), 0);
    const pid_t helper = gen98SaveKiller.start({store.program(), store.source(), QString::number(firstKill),
                                                QString::number(report[1]), QString::number(ack[0])},
                                               {report[1], ack[0]});
    ASSERT_GE(helper, 0);
    // Should the helper end, the reading here ends too.
    close(report[1]);
    close(ack[0]);
    int kills = 0;
    int last[2] = {0, -1};
    QByteArray scratch;
    scratch.reserve(largest);
    while (read(report[0], last, sizeof last) == sizeof last && last[1] == 77) {
        ++kills;
        // The next opening of the store by VOREM rolls the save back before
        // it reads a table: every file is then byte for byte as before the
        // save, and pxlib, reading after it, finds every table whole with
        // its primary index and the rows of before.
        EXPECT_TRUE(QFile::exists(journal)) << "killed at write " << last[0];
        EXPECT_NO_THROW(store.open().reset()) << "killed at write " << last[0];
        EXPECT_FALSE(QFile::exists(journal)) << "killed at write " << last[0];
        bool asBefore = true;
        for (const auto &[name, bytes] : pristine) {
            QFile in(source.filePath(name));
            const bool same = in.open(QIODevice::ReadOnly) && holds(in, bytes, scratch);
            EXPECT_TRUE(same) << "killed at write " << last[0] << ": " << name.toStdString();
            asBefore = asBefore && same;
        }
        const qsizetype files = source.entryList(QDir::Files).size();
        EXPECT_EQ(files, qsizetype(pristine.size())) << "killed at write " << last[0];
        // The folder holding the very files pxlib read `before` from, pxlib
        // reads the same rows from them again; else it tells which rows
        // the kill changed.
        if (!asBefore || files != qsizetype(pristine.size()))
            for (const auto &[file, diff] : changedRows(before, store.rowsByPxlib()))
                ADD_FAILURE() << "killed at write " << last[0] << ": " << file.toStdString() << " gone "
                              << diff.first.size() << " came " << diff.second.size();
        // The next save goes through (a sample of the points: a whole
        // program is dear).
        if (last[0] % 50 == 1) {
            EXPECT_EQ(saveInAnotherProgram(), 0) << "after a kill at write " << last[0];
        }
        const char go = HasFailure() ? 's' : 'g';
        ASSERT_EQ(write(ack[1], &go, 1), 1);
        if (go != 'g')
            break;
    }
    int status = -1;
    waitpid(helper, &status, 0);
    close(report[0]);
    close(ack[1]);
    ASSERT_FALSE(HasFailure());
    // The helper ended as it does after the save that ran to its end.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The save that ran to its end holds.
    EXPECT_EQ(last[1], 0);
    EXPECT_GT(kills, 5);
    RecordProperty("kill_points", kills);
    EXPECT_FALSE(QFile::exists(journal));
    auto module = store.open();
    auto odd = NactiOddeleniDleCisla_DB98(QStringLiteral("1"), *module, BezBarvy1);
    ASSERT_TRUE(odd);
    EXPECT_EQ(propInt(*storeyOf(*odd, 0, 0, 0), "VEK"), 55);
    EXPECT_EQ(ChildAt<TDrevina>(storeyOf(*odd, 0, 0, 0)->DrevinaMN(), 1)->DR_ZKR().trimmed(), QStringLiteral("KL"));
}

INSTANTIATE_TEST_SUITE_P(KillPoints, Gen98KilledSaveTest, ::testing::Range(0, Gen98KilledSaveTest::kStride));

// Freeing an element is no deletion: only the deleted sets delete rows.
TEST_F(Gen98CompartmentTest, FreedSpeciesKeepsItsRows)
{
    writeUnit(1);
    const TableRows before = store.rowsByPxlib();
    auto odd = readNumber(1);
    TEtaz *etaz = storeyOf(*odd, 0, 0, 0);
    etaz->DrevinaMN()->FreeElementIndex(0);
    etaz->SetBylEditovan(true);
    ASSERT_TRUE(UlozZnovuOddeleni_DB98(*odd, *m, BezBarvy1));
    reopen();
    const TableRows after = store.rowsByPxlib();
    // The freed species' rows are all still there, unchanged (the others
    // may be rewritten: the storey's area is now shared by fewer species).
    const auto &species = after.at(QStringLiteral("DREVINA.DB"));
    ASSERT_EQ(species.size(), before.at(QStringLiteral("DREVINA.DB")).size());
    int freedRows = 0;
    for (const QString &row : before.at(QStringLiteral("DREVINA.DB")))
        if (row.contains(QStringLiteral("|SM |"))) {
            ++freedRows;
            EXPECT_NE(std::find(species.begin(), species.end(), row), species.end()) << row.toStdString();
        }
    EXPECT_GT(freedRows, 0);
    EXPECT_EQ(after.at(QStringLiteral("NAVRH.DB")).size(), before.at(QStringLiteral("NAVRH.DB")).size());
    EXPECT_EQ(after.at(QStringLiteral("POSKOZ.DB")), before.at(QStringLiteral("POSKOZ.DB")));
}

// Every file of the two stores' data folders holds the same bytes but for
// the Paradox header's time stamp (0x60) and write counter (0x70) of the
// table and index files, which say when and how often they were written.
void expectSameFiles(const StoreFolder &expected, const StoreFolder &got)
{
    const QDir a(expected.source()), b(got.source());
    const QStringList files = a.entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files, b.entryList(QDir::Files, QDir::Name));
    int compared = 0;
    for (const QString &f : files) {
        QFile x(a.filePath(f)), y(b.filePath(f));
        ASSERT_TRUE(x.open(QIODevice::ReadOnly) && y.open(QIODevice::ReadOnly)) << f.toStdString();
        QByteArray one = x.readAll(), other = y.readAll();
        ASSERT_EQ(one.size(), other.size()) << f.toStdString();
        if (!f.endsWith(QLatin1String(".MB"), Qt::CaseInsensitive) && one.size() >= 0x78)
            for (QByteArray *bytes : {&one, &other}) {
                bytes->replace(0x60, 4, QByteArray(4, '\0'));
                bytes->replace(0x70, 2, QByteArray(2, '\0'));
            }
        EXPECT_TRUE(one == other) << f.toStdString();
        ++compared;
    }
    EXPECT_GT(compared, 20);
}

// Compartments written whole in batches (each table's rows together, each
// counter written once) give the store of rows written one by one: every
// file the same bytes but for the Paradox header's time stamp and write
// counter, and the same rows through pxlib.
TEST_F(Gen98CompartmentTest, CompartmentsWrittenInBatchesGiveTheStoreOfRowsWrittenOneByOne)
{
    StoreFolder rowByRow;
    rowByRow.create();
    {
        auto single = rowByRow.open();
        single->setBatchedWrites(false);
        for (int i = 1; i <= 4; ++i) {
            ASSERT_TRUE(UlozOddeleni_DB98(*makeCompartment(i, 3, 2), *single, BezBarvy1));
            ASSERT_TRUE(UlozOddeleni_DB98(*makeCompartment(i, 3, 2), *m, BezBarvy1));
        }
    }
    m.reset();
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
    expectSameFiles(rowByRow, store);
    const TableRows rows = store.rowsByPxlib();
    EXPECT_EQ(rows, rowByRow.rowsByPxlib());
    EXPECT_EQ(rows.at(QStringLiteral("DREVINA.DB")).size(), 4u * 2 * 2 * 2 * 3);
    m = store.open();
    EXPECT_EQ(readAll(*m).size(), 4u);
}

// A module that lets go of the rows of each compartment it wrote (an
// import) holds none of them afterwards and writes the store a module
// keeping its rows writes; a compartment refused half way, after the rows
// before were let go, leaves the store as before and goes in when saved
// again.
TEST_F(Gen98CompartmentTest, CompartmentsWrittenLettingGoOfTheirRowsGiveTheSameStore)
{
    StoreFolder keptRows;
    keptRows.create();
    m->setForgetWrittenRows(true);
    {
        auto keeping = keptRows.open();
        for (int i = 1; i <= 4; ++i) {
            ASSERT_TRUE(UlozOddeleni_DB98(*makeCompartment(i, 3, 2), *keeping, BezBarvy1));
            if (i == 3) {
                const TableRows before = store.rowsByPxlib();
                m->Tb_Poskoz.events.beforePost = [](Table &) { throw std::runtime_error("disk full"); };
                EXPECT_FALSE(UlozOddeleni_DB98(*makeCompartment(i, 3, 2), *m, BezBarvy1));
                m->Tb_Poskoz.events.beforePost = {};
                EXPECT_EQ(store.rowsByPxlib(), before);
            }
            ASSERT_TRUE(UlozOddeleni_DB98(*makeCompartment(i, 3, 2), *m, BezBarvy1))
                << host.messages().join('\n').toStdString();
            EXPECT_EQ(m->TB_ODD.recordCount(), 0);
            EXPECT_EQ(m->TB_DR.recordCount(), 0);
            EXPECT_EQ(m->TB_NAVRH.recordCount(), 0);
        }
    }
    m.reset();
    expectSameFiles(keptRows, store);
    EXPECT_EQ(store.rowsByPxlib(), keptRows.rowsByPxlib());
    m = store.open();
    const auto read = readAll(*m);
    ASSERT_EQ(read.size(), 4u);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(dump(*read[std::size_t(i - 1)]), dump(*makeCompartment(i, 3, 2))) << i;
}

// A copy from store to store as the map transfer makes it: compartments
// read without the record a save compares with, changed, and written whole
// into a working copy that keeps no write journal and lets go of the rows
// it wrote, give the files of compartments read for saving and written by a
// module keeping its journal, records and rows. The colours travel too: a
// whole write that took a column or a colour from the record, or from rows
// let go, would differ here.
TEST_F(Gen98CompartmentTest, CompartmentsCopiedWithoutRecordsIntoAWorkingCopyGiveTheStoreOfASavingCopy)
{
    for (int i = 1; i <= 3; ++i) {
        auto odd = makeCompartment(i, 3, 2);
        TEtaz *coloured = storeyOf(*odd, 0, 0, 0);
        coloured->VlastnostiMNCreateKdyzNejsou();
        coloured->SetBarva(QStringLiteral("VEK"), BarvaZKodu(1));
        ASSERT_TRUE(UlozOddeleni_DB98(*odd, *m, VcetneBarvy1)) << host.messages().join('\n').toStdString();
    }
    reopen();
    StoreFolder saving, working;
    saving.create();
    working.create();
    {
        auto savingTarget = saving.open();
        auto workingTarget = working.open();
        workingTarget->setWorkingCopy(true);
        workingTarget->setForgetWrittenRows(true);
        const std::pair<Gen98Reading, TOvr98 *> copies[] = {{Gen98Reading::ForSaving, savingTarget.get()},
                                                            {Gen98Reading::ReadOnly, workingTarget.get()}};
        for (const auto &[reading, target] : copies) {
            m->TB_ODD.first();
            Gen98CompartmentReader reader(*m, VcetneBarvy1, reading);
            int copied = 0;
            while (auto odd = reader.next()) {
                TEtaz *etaz = storeyOf(*odd, 1, 1, 1);
                setProp(*etaz, "VEK", 77);
                etaz->SetBarva(QStringLiteral("VEK"), BarvaZKodu(2));
                ASSERT_TRUE(UlozOddeleni_DB98(*odd, *target, VcetneBarvy1)) << host.messages().join('\n').toStdString();
                ++copied;
            }
            EXPECT_EQ(copied, 3);
        }
        EXPECT_EQ(workingTarget->TB_DR.recordCount(), 0);
    }
    expectSameFiles(saving, working);
    EXPECT_EQ(working.rowsByPxlib(), saving.rowsByPxlib());
    auto fromSaving = saving.open();
    auto fromWorking = working.open();
    const auto expected = readAll(*fromSaving);
    const auto got = readAll(*fromWorking);
    ASSERT_EQ(got.size(), 3u);
    ASSERT_EQ(expected.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(dump(*got[i]), dump(*expected[i])) << i;
    EXPECT_EQ(propInt(*storeyOf(*got[2], 1, 1, 1), "VEK"), 77);
}

// A batch that fails after rows were held: the whole compartment is not
// saved, the store and the module's tables are as before, and the next
// save of it goes through with the next IDs.
TEST_F(Gen98CompartmentTest, FailedBatchLeavesTheStoreAsBeforeAndTheNextSaveWorks)
{
    writeUnit(1);
    const TableRows before = store.rowsByPxlib();
    const int species = counter("DREVINA");
    const int rowsInModule = m->TB_DR.recordCount();
    auto second = makeCompartment(2);
    // The first damage row is refused: by then the compartment's rows down
    // to its first species were held and IDs given out.
    m->Tb_Poskoz.events.beforePost = [](Table &) { throw std::runtime_error("disk full"); };
    EXPECT_FALSE(UlozOddeleni_DB98(*second, *m, BezBarvy1));
    ASSERT_FALSE(host.messages().isEmpty());
    EXPECT_TRUE(host.messages().last().contains(QStringLiteral("nebyly uloženy"))) << host.messages().last().toStdString();
    EXPECT_EQ(m->TB_ODD.recordCount(), 1);
    EXPECT_EQ(m->TB_DR.recordCount(), rowsInModule);
    EXPECT_EQ(counter("DREVINA"), species);
    EXPECT_EQ(store.rowsByPxlib(), before);

    m->Tb_Poskoz.events.beforePost = {};
    reopen();
    ASSERT_TRUE(UlozOddeleni_DB98(*makeCompartment(2), *m, BezBarvy1)) << host.messages().join('\n').toStdString();
    EXPECT_EQ(counter("DREVINA"), 2 * species);
    reopen();
    EXPECT_EQ(readAll(*m).size(), 2u);
}

// Another program that writes a table while a batch holds rows of it is
// not written over: the save is refused, and the store holds what the
// other program left.
TEST_F(Gen98CompartmentTest, BatchOverAnotherProgramsWriteIsRefused)
{
    writeUnit(1);
    const TableRows before = store.rowsByPxlib();
    bool written = false;
    // By the first group the compartment's, sub-compartment's and stand's
    // rows are held.
    m->TB_SK.events.afterPost = [&](Table &) {
        if (std::exchange(written, true))
            return;
        // The other program writes the first compartment's row again,
        // through a table engine of its own.
        EXPECT_EQ(runAsOtherProgram([&] {
                      auto other = bde::paradox::openTable(
                          bde::tablePath(store.source(), QStringLiteral("ODDELENI.DB")), {.password = tablePassword()});
                      other->updateRow(0, other->readRow(0));
                      return true;
                  }),
                  0);
    };
    EXPECT_FALSE(UlozOddeleni_DB98(*makeCompartment(2), *m, BezBarvy1));
    EXPECT_TRUE(written);
    ASSERT_FALSE(host.messages().isEmpty());
    EXPECT_TRUE(host.messages().last().contains(QStringLiteral("nebyly uloženy"))) << host.messages().last().toStdString();
    m->TB_SK.events.afterPost = {};
    reopen();
    EXPECT_EQ(store.rowsByPxlib(), before);
    EXPECT_EQ(readAll(*m).size(), 1u);
}

TEST_F(Gen98CompartmentTest, CompartmentWithoutRowIsWrittenWholeByTheResave)
{
    auto odd = makeCompartment(9, 1, 1);
    ASSERT_TRUE(UlozZnovuOddeleni_DB98(*odd, *m, BezBarvy1));
    EXPECT_GT(odd->RId(), 0);
    // Every element took over its row, so an edit right away is found.
    TEtaz *etaz = storeyOf(*odd, 0, 0, 0);
    setProp(*etaz, "VEK", 12);
    ASSERT_TRUE(UlozZnovuOddeleni_DB98(*odd, *m, BezBarvy1));
    EXPECT_EQ(PosledniUlozeni_DB98().appended, 0);
    reopen();
    EXPECT_EQ(propInt(*storeyOf(*readNumber(9), 0, 0, 0), "VEK"), 12);
}

TEST_F(Gen98CompartmentTest, NotesArePiecesOf255CharactersAndSurplusRowsGo)
{
    // Pieces are 255 characters long, or as long as the note column when
    // it is narrower (the store's POZNAMKA holds 80).
    const int w = std::min(255, m->TB_POR_POZN.fieldDef(m->TB_POR_POZN.fieldIndex("POZNAMKA")).size);
    struct Case {
        int length;
        std::vector<int> pieces;
    };
    const Case cases[] = {{w, {w}}, {w + 1, {w, 1}}, {0, {0}}, {2 * w + 10, {w, w, 10}}, {10, {10}}};
    auto odd = makeCompartment(1, 1, 1);
    auto *por = ChildAt<TPorost>(ChildAt<TDilec>(odd->DilecMN(), 0)->PorostMN(), 0);
    ASSERT_TRUE(UlozOddeleni_DB98(*odd, *m, BezBarvy1));
    for (const Case &c : cases) {
        setProp(*por, "POR_TEXT", QString(c.length, QLatin1Char('n')));
        ASSERT_TRUE(UlozZnovuOddeleni_DB98(*odd, *m, BezBarvy1));
        ASSERT_TRUE(m->nastavOddeleniObj(odd.get()));
        ASSERT_TRUE(m->nastavDilecObj(ChildAt<TDilec>(odd->DilecMN(), 0)));
        ASSERT_TRUE(m->nastavPorostObj(por));
        std::vector<int> got;
        for (m->TB_POR_POZN.first(); !m->TB_POR_POZN.eof(); m->TB_POR_POZN.next())
            got.push_back(int(m->TB_POR_POZN.value("POZNAMKA").toString().size()));
        EXPECT_EQ(got, c.pieces) << c.length;
        auto back = readNumber(1);
        EXPECT_EQ(propText(*ChildAt<TPorost>(ChildAt<TDilec>(back->DilecMN(), 0)->PorostMN(), 0), "POR_TEXT").size(),
                  c.length);
    }
}

// Values the row maps convert on the way out and back in.
TEST_F(Gen98CompartmentTest, ConvertedColumnsRoundTrip)
{
    struct Case {
        const char *what;
        std::function<TObecnyLesniPrvek *(TOddeleni &)> element;
        const char *property;
        QVariant held;
        const char *table;
        const char *column;
        QString stored;
        QString readBack;
    };
    auto group = [](TOddeleni &o) -> TObecnyLesniPrvek * {
        return ChildAt<TPorostniSkupina>(
            ChildAt<TPorost>(ChildAt<TDilec>(o.DilecMN(), 0)->PorostMN(), 0)->PorostniSkupinaMN(), 0);
    };
    auto storey = [&](TOddeleni &o) -> TObecnyLesniPrvek * { return storeyOf(o, 0, 0, 0); };
    auto species = [&](TOddeleni &o) -> TObecnyLesniPrvek * {
        return ChildAt<TDrevina>(storeyOf(o, 0, 0, 0)->DrevinaMN(), 0);
    };
    auto land = [](TOddeleni &o) -> TObecnyLesniPrvek * {
        return ChildAt<TJinyPozemek>(ChildAt<TPorost>(ChildAt<TDilec>(o.DilecMN(), 0)->PorostMN(), 0)->JinyPozemekMN(),
                                     0);
    };
    auto status = [](TOddeleni &o) -> TObecnyLesniPrvek * {
        return ChildAt<TZvlSt>(ChildAt<TPorost>(ChildAt<TDilec>(o.DilecMN(), 0)->PorostMN(), 0)->ZvlStMn(), 0);
    };
    const Case cases[] = {
        {"office below 200000", group, "LLES_URAD", 123, "PS", "LES_URAD", "200123", "200123"},
        {"office kept", group, "LLES_URAD", 200123, "PS", "LES_URAD", "200123", "200123"},
        {"hundredths half up", group, "PSK_P0", 1.005, "PS", "PSK_P0", "1.01", "1.01"},
        {"hundredths half down", group, "PSK_P0", -1.005, "PS", "PSK_P0", "-1.01", "-1.01"},
        {"terrain digits", group, "TER_TYP", "A7B", "PS", "TER_TYP", "7", "7"},
        {"terrain zero", group, "TER_TYP", "", "PS", "TER_TYP", "0", ""},
        {"year 1987", storey, "Rok_zjisteni_zasoby", 1987, "ETAZ", "Rok_zjisteni_zasoby", "87", "1987"},
        {"year 2007", storey, "Rok_zjisteni_zasoby", 2007, "ETAZ", "Rok_zjisteni_zasoby", "7", "2007"},
        {"year 2000", storey, "Rok_zjisteni_zasoby", 2000, "ETAZ", "Rok_zjisteni_zasoby", "0", "2000"},
        {"year 850", storey, "Rok_zjisteni_zasoby", 850, "ETAZ", "Rok_zjisteni_zasoby", "850", "850"},
        {"imission", species, "IMISE", "0/1", "DR", "IMISE", "01", ""},
        {"land kind digits", land, "DRUH_POZ", "x2", "JP", "DRUH_POZ", "2", "2"},
        {"status number", status, "ZVL_STATUT", "1a", "ZVL", "IZVL_STAT", "1", "1a"},
    };
    auto odd = makeCompartment(1, 1, 1);
    ASSERT_TRUE(UlozOddeleni_DB98(*odd, *m, BezBarvy1));
    for (const Case &c : cases) {
        TObecnyLesniPrvek *e = c.element(*odd);
        setProp(*e, c.property, c.held);
        ASSERT_TRUE(UlozZnovuOddeleni_DB98(*odd, *m, BezBarvy1)) << c.what;
        const std::map<QString, QString> files = {{"PS", "PS.DB"},       {"ETAZ", "ETAZ.DB"}, {"DR", "DREVINA.DB"},
                                                  {"JP", "JINE_POZ.DB"}, {"ZVL", "ZvlSt.DB"}};
        Table t;
        t.setTableName(bde::tablePath(store.source(), files.at(QLatin1String(c.table))));
        t.open();
        ASSERT_TRUE(t.locate("ID", e->RId())) << c.what;
        EXPECT_EQ(t.value(QLatin1String(c.column)).toString(), c.stored) << c.what;
        if (!c.readBack.isEmpty() || QLatin1String(c.what) == QLatin1String("terrain zero")) {
            auto copy = readNumber(1);
            EXPECT_EQ(propText(*c.element(*copy), c.property), c.readBack) << c.what;
        }
    }
}

// Names whose read form differs from the value kept (a code trimmed, a
// species of dead standing trees read "SOJ", a zone read "0", a relative
// class computed from the tables, a site index 1 to 9 taken as a relative
// class when written by name) go to the tables as stored, read back as
// stored, and a save of what was read changes no row.
TEST_F(Gen98CompartmentTest, StoredValuesBehindReadFormsRoundTripByteForByte)
{
    auto odd = makeCompartment(1, 1, 1);
    TEtaz *etaz = storeyOf(*odd, 0, 0, 1);
    auto *dr = ChildAt<TDrevina>(etaz->DrevinaMN(), 0);
    auto *zal = ChildAt<TZalesneni>(etaz->ZalesneniMN(), 0);
    auto *por = ChildAt<TPorost>(ChildAt<TDilec>(odd->DilecMN(), 0)->PorostMN(), 0);
    auto *psk = ChildAt<TPorostniSkupina>(por->PorostniSkupinaMN(), 0);
    ASSERT_TRUE(dr && zal && por && psk);
    dr->FPROC_SOUS = 100;
    dr->FBON_A = 5;
    dr->FBON_R = 7;
    psk->FNP_Z_KOD_2020 = QString();
    // A genetic class read "C" for a storey past the species' age limit,
    // kept empty; a reason read without its blank, stored with it.
    dr->FGEN_KLAS = QString();
    etaz->FVEK = 100;
    etaz->FTO_P = 0.5;
    etaz->FTO_DUVOD = QStringLiteral("2 ");
    ASSERT_EQ(dr->GetPropertyStringByName(QStringLiteral("GEN_KLAS")), QStringLiteral("C"));
    ASSERT_EQ(etaz->GetPropertyStringByName(QStringLiteral("TO_DUVOD")), QStringLiteral("2"));
    ASSERT_EQ(dr->GetPropertyStringByName(QStringLiteral("DR_ZKR")), QStringLiteral("SOJ"));
    ASSERT_EQ(zal->GetPropertyStringByName(QStringLiteral("ZAL_DR")), QStringLiteral("SM"));
    ASSERT_EQ(psk->GetPropertyStringByName(QStringLiteral("NP_Z_KOD_2020")), QStringLiteral("0"));
    ASSERT_NE(dr->GetPropertyStringByName(QStringLiteral("BON_R")), QStringLiteral("7"));
    const QString storedSpecies = dr->FDR_ZKR;
    ASSERT_TRUE(UlozOddeleni_DB98(*odd, *m, BezBarvy1)) << host.messages().join('\n').toStdString();
    reopen();

    const struct {
        const char *file;
        qint64 id;
        const char *column;
        QString stored;
    } columns[] = {
        {"DREVINA.DB", dr->RId(), "DR_ZKR", storedSpecies},
        {"DREVINA.DB", dr->RId(), "BON_A", QStringLiteral("5")},
        {"DREVINA.DB", dr->RId(), "BON_R", QStringLiteral("7")},
        {"DREVINA.DB", dr->RId(), "GEN_KLAS", QString()},
        {"NAVRH.DB", zal->RId(), "N_Zkratka_dreviny", zal->FZAL_DR},
    };
    for (const auto &c : columns) {
        Table t;
        t.setPassword(tablePassword());
        t.setTableName(bde::tablePath(store.source(), QString::fromLatin1(c.file)));
        t.open();
        ASSERT_TRUE(t.locate("ID", c.id)) << c.file;
        EXPECT_EQ(t.value(QLatin1String(c.column)).toString(), c.stored) << c.column;
    }

    const TableRows before = store.rowsByPxlib();
    {
        auto back = readNumber(1);
        ASSERT_TRUE(back);
        TEtaz *e = storeyOf(*back, 0, 0, 1);
        auto *d = ChildAt<TDrevina>(e->DrevinaMN(), 0);
        auto *z = ChildAt<TZalesneni>(e->ZalesneniMN(), 0);
        EXPECT_EQ(d->FDR_ZKR, storedSpecies);
        EXPECT_EQ(d->FBON_A, 5);
        EXPECT_EQ(d->FBON_R, 7);
        EXPECT_EQ(z->FZAL_DR, QStringLiteral("SM "));
        EXPECT_EQ(d->FGEN_KLAS, QString());
        EXPECT_EQ(e->FTO_DUVOD, QStringLiteral("2 "));
        // A species edited elsewhere in the storey makes the store write the
        // storey's rows again: still the stored values.
        d->SetBylEditovan(true);
        ASSERT_TRUE(UlozZnovuOddeleni_DB98(*back, *m, BezBarvy1)) << host.messages().join('\n').toStdString();
    }
    reopen();
    EXPECT_TRUE(changedRows(before, store.rowsByPxlib()).empty());
}

// Colour codes travel in the "_br" columns with colours, and a save without
// colours leaves them as they are.
TEST_F(Gen98CompartmentTest, ColoursRoundTripAndASaveWithoutColoursKeepsThem)
{
    auto odd = makeCompartment(1, 1, 1);
    TEtaz *etaz = storeyOf(*odd, 0, 0, 0);
    auto *psk = ChildAt<TPorostniSkupina>(
        ChildAt<TPorost>(ChildAt<TDilec>(odd->DilecMN(), 0)->PorostMN(), 0)->PorostniSkupinaMN(), 0);
    auto *dr = ChildAt<TDrevina>(etaz->DrevinaMN(), 0);
    auto *bzl = ChildAt<TBezlesi>(ChildAt<TPorost>(ChildAt<TDilec>(odd->DilecMN(), 0)->PorostMN(), 0)->BezlesiMN(), 0);
    struct Case {
        TObecnyLesniPrvek *e;
        const char *property;
        int code;
    };
    // The codes a colour has: 0, 1, 2, 5 and 42.
    const Case cases[] = {{etaz, "VEK", 5}, {psk, "PSK_P_QOB", 42}, {dr, "DR_ZKR", 2}, {bzl, "KU_KOD_BZL", 1}};
    for (const Case &c : cases) {
        c.e->VlastnostiMNCreateKdyzNejsou();
        c.e->SetBarva(QLatin1String(c.property), BarvaZKodu(c.code));
    }
    ASSERT_TRUE(UlozOddeleni_DB98(*odd, *m, VcetneBarvy1));
    reopen();
    auto back = NactiOddeleniDleCisla_DB98(QStringLiteral("1"), *m, VcetneBarvy1);
    const Case read[] = {{storeyOf(*back, 0, 0, 0), "VEK", 5},
                         {ChildAt<TPorostniSkupina>(
                              ChildAt<TPorost>(ChildAt<TDilec>(back->DilecMN(), 0)->PorostMN(), 0)->PorostniSkupinaMN(), 0),
                          "PSK_P", 42},
                         {ChildAt<TDrevina>(storeyOf(*back, 0, 0, 0)->DrevinaMN(), 0), "DR_ZKR", 2},
                         {ChildAt<TBezlesi>(ChildAt<TPorost>(ChildAt<TDilec>(back->DilecMN(), 0)->PorostMN(), 0)->BezlesiMN(), 0),
                          "KU_KOD_BZL", 1}};
    for (const Case &c : read)
        EXPECT_EQ(KodZBarvy(c.e->GetBarva(QLatin1String(c.property))), c.code) << c.property;

    // Without colours: the value changes, its colour column stays.
    setProp(*read[0].e, "VEK", 66);
    read[0].e->SetBarva(QStringLiteral("VEK"), BarvaZKodu(1));
    ASSERT_TRUE(UlozZnovuOddeleni_DB98(*back, *m, BezBarvy1));
    Table t;
    t.setTableName(bde::tablePath(store.source(), QStringLiteral("ETAZ.DB")));
    t.open();
    ASSERT_TRUE(t.locate("ID", read[0].e->RId()));
    EXPECT_EQ(t.value("VEK").toInt(), 66);
    EXPECT_EQ(t.value("VEK_br").toInt(), 5);
}

// A map block's table lists groups to merge; a sub-compartment it knows
// only under DILEC is found by the second query.
TEST_F(Gen98CompartmentTest, GroupsListedByTheMapBlockAreMerged)
{
    auto odd = makeCompartment(4, 1, 3);
    const QString folder = store.root() + QStringLiteral("/DET.BLK");
    QDir().mkpath(folder);
    bde::TableSchema schema;
    auto field = [](const char *name, bde::FieldType type, int size) {
        bde::FieldDef f;
        f.name = QString::fromLatin1(name);
        f.type = type;
        f.size = size;
        return f;
    };
    schema.fields = {field("ODDELENI", bde::FieldType::Float, 5), field("POROST", bde::FieldType::String, 3),
                     field("DILEC", bde::FieldType::String, 3), field("SKUPINA", bde::FieldType::String, 20)};
    bde::Database db(folder);
    db.createTable(QStringLiteral("P0110.DBF"), schema);
    {
        Table t(&db);
        t.setTableName(QStringLiteral("P0110.DBF"));
        t.open();
        const std::tuple<int, const char *, const char *, const char *> rows[] = {
            {4, "A", "", "1/3"},  // found under POROST
            {4, "", "B", "2/3"},  // found only under DILEC
            {5, "A", "", "1/2"},  // another compartment
        };
        for (const auto &[o, por, dil, groups] : rows) {
            t.append();
            t.setValue("ODDELENI", o);
            t.setValue("POROST", por);
            t.setValue("DILEC", dil);
            t.setValue("SKUPINA", groups);
            t.post();
        }
    }
    NactiSkupinyDleSQL(folder + QStringLiteral("/P0110.DBF"), *odd);
    struct Want {
        int dil;
        QStringList groups;
        int storeysOfFirst;
    };
    const Want wants[] = {{0, {"1", "2"}, 4}, {1, {"1", "2"}, 4}};
    for (const Want &w : wants) {
        auto *por = ChildAt<TPorost>(ChildAt<TDilec>(odd->DilecMN(), w.dil)->PorostMN(), 0);
        QStringList got;
        for (auto *psk : ChildrenOf<TPorostniSkupina>(por->PorostniSkupinaMN()))
            got << psk->PSK().trimmed();
        EXPECT_EQ(got, w.groups) << w.dil;
        auto *receiver = ChildAt<TPorostniSkupina>(por->PorostniSkupinaMN(), w.dil == 0 ? 0 : 1);
        EXPECT_EQ(receiver->EtazMN()->GetCount(), w.storeysOfFirst) << w.dil;
    }
}

// Rows put into the tables directly, as another program leaves them.
class Gen98ReaderTest : public Gen98CompartmentTest {
protected:
    void SetUp() override
    {
        Gen98CompartmentTest::SetUp();
        m->PridejRadekOdd();
        m->TB_ODD.setValue("ODD", 5);
        m->TB_ODD.post();
        m->PridejRadekDil();
        m->TB_DL.setValue("DIL", "A");
        m->TB_DL.post();
    }

    void stand(const char *por, const char *status = "")
    {
        m->PridejRadekPor();
        m->TB_Porost.setValue("POR", por);
        m->TB_Porost.setValue("ZVL_STATUS", status);
        m->TB_Porost.post();
    }
};

TEST_F(Gen98ReaderTest, DuplicatesAreReportedAndNonStockedLandGetsLetters)
{
    stand("1");
    for (int i = 0; i < 3; ++i) {
        m->PridejRadekBezlesi();
        m->Tb_BZL.setValue("BZL", 5);
        m->Tb_BZL.post();
    }
    m->PridejRadekBezlesi();
    m->Tb_BZL.setValue("BZL", 0);
    m->Tb_BZL.post();
    for (int i = 0; i < 2; ++i) {
        m->PridejRadekJinyPozemek();
        m->Tb_jine.setValue("JP", 7);
        m->Tb_jine.post();
    }
    m->PridejRadekPS();
    m->TB_SK.setValue("PSK", "1");
    m->TB_SK.post();
    m->PridejRadekEtaz();
    m->TB_ETAZ.setValue("ETAZ", "1");
    m->TB_ETAZ.post();
    m->PridejRadekDrev();
    m->TB_DR.setValue("DR_ZKR", "BK ");
    m->TB_DR.post();
    m->PridejRadekPosk(); // kind 0, degree 0: no damage
    m->Tb_Poskoz.post();
    stand("1"); // a second stand 1
    reopen();
    auto odd = readNumber(5);
    ASSERT_TRUE(odd);
    auto *dil = ChildAt<TDilec>(odd->DilecMN(), 0);
    ASSERT_EQ(dil->PorostMN()->GetCount(), 1);
    auto *por = ChildAt<TPorost>(dil->PorostMN(), 0);
    // Three elements, each with its own row, though they share the number.
    const auto bzl = ChildrenOf<TBezlesi>(por->BezlesiMN());
    ASSERT_EQ(bzl.size(), 3u);
    for (TBezlesi *e : bzl)
        EXPECT_EQ(propInt(*e, "BZL"), 5);
    EXPECT_NE(bzl[0]->RId(), bzl[1]->RId());
    EXPECT_NE(bzl[1]->RId(), bzl[2]->RId());
    EXPECT_EQ(por->JinyPozemekMN()->GetCount(), 2);
    auto *etaz = storeyOf(*odd, 0, 0, 0);
    EXPECT_EQ(ChildAt<TDrevina>(etaz->DrevinaMN(), 0)->PoskozeniMN()->GetCount(), 0);
    const QStringList messages = host.messages();
    ASSERT_EQ(messages.size(), 2) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral(" vyskytuje se chybné označení bezlesi.")));
    EXPECT_TRUE(messages[1].contains(QStringLiteral("1 vyskytuje se duplicitní označení porostu.vazba=")))
        << messages[1].toStdString();
}

TEST_F(Gen98ReaderTest, SpecialStatusesOfTheStandRowMeetTheirRows)
{
    struct Case {
        std::vector<const char *> rows;
        QStringList statuses;
        bool edited;
    };
    const Case cases[] = {
        {{"3", "5"}, {"3", "5"}, false},
        {{"4", "5"}, {"3", "5"}, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        stand(QByteArray::number(++n).constData(), "3");
        for (const char *code : c.rows) {
            m->PridejRadekZvlSt();
            m->Tb_ZvlSt.setValue("ZVL_STATUT", code);
            m->Tb_ZvlSt.post();
        }
    }
    reopen();
    auto odd = readNumber(5);
    auto *dil = ChildAt<TDilec>(odd->DilecMN(), 0);
    for (int i = 0; i < 2; ++i) {
        auto *por = ChildAt<TPorost>(dil->PorostMN(), i);
        QStringList got;
        for (auto *z : ChildrenOf<TZvlSt>(por->ZvlStMn()))
            got << z->ZVL_STATUT();
        EXPECT_EQ(got, cases[i].statuses) << i;
        EXPECT_EQ(por->BylEditovan(), cases[i].edited) << i;
    }
}

// A code may be held twice in a storey when one row describes dead standing
// trees (PROC_SOUS 100); a third row of the code is a duplicate.
TEST_F(Gen98ReaderTest, SpeciesCodeTwiceWithDeadStandingTrees)
{
    struct Case {
        std::vector<int> shares;
        int elements;
        int duplicates;
    };
    const Case cases[] = {
        {{100, 40}, 2, 0},
        {{40, 100}, 2, 0},
        {{40, 40}, 1, 1},
    };
    stand("1");
    for (const Case &c : cases) {
        m->PridejRadekPS();
        m->TB_SK.setValue("PSK", QString::number(&c - cases + 1));
        m->TB_SK.post();
        m->PridejRadekEtaz();
        m->TB_ETAZ.setValue("ETAZ", "1");
        m->TB_ETAZ.post();
        for (int share : c.shares) {
            m->PridejRadekDrev();
            m->TB_DR.setValue("DR_ZKR", "BK ");
            m->TB_DR.setValue("PROC_SOUS", share);
            m->TB_DR.post();
        }
    }
    reopen();
    auto odd = readNumber(5);
    int duplicates = 0;
    for (const QString &message : host.messages())
        duplicates += message.contains(QStringLiteral(" vyskytuje se duplicitní drevina. vazba="));
    int expectedDuplicates = 0;
    for (int i = 0; i < 3; ++i) {
        const Case &c = cases[i];
        auto *etaz = storeyOf(*odd, 0, i, 0);
        ASSERT_TRUE(etaz);
        EXPECT_EQ(etaz->DrevinaMN()->GetCount(), c.elements) << i;
        // Each row read fills its own element.
        std::vector<int> shares;
        for (auto *dr : ChildrenOf<TDrevina>(etaz->DrevinaMN()))
            shares.push_back(dr->FPROC_SOUS);
        if (c.elements == 2) {
            EXPECT_EQ(std::multiset<int>(shares.begin(), shares.end()),
                      std::multiset<int>(c.shares.begin(), c.shares.end()))
                << i;
        }
        expectedDuplicates += c.duplicates;
    }
    EXPECT_EQ(duplicates, expectedDuplicates) << host.messages().join('\n').toStdString();
}

} // namespace
} // namespace pluvo
