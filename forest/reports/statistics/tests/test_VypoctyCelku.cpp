// The statistics run over generation-98 stores written by the store's own
// writer: the summary tables on disk read back by pxlib, repeated runs,
// the failure of one table, a damaged store and a run refused while another
// holds the source.

#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_StatistickaMnozina.h"
#include "forest/reports/statistics/e_PlochyUradu.h"
#include "forest/reports/statistics/e_Poskozeni.h"
#include "forest/reports/statistics/e_VekoveStupne.h"
#include "forest/reports/statistics/e_VypisyLHP.h"
#include "forest/reports/statistics/t_VypoctyLesnihoCelku.h"
#include "forest/reports/statistics/tests/StatFixture.h"

#include "forest/model/sets/ForestText.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/tests/Gen98UnitFixture.h"

#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"
#include "platform/port/bde/TableFiles.h"
#include "platform/port/bde/paradox/tests/PxlibReader.h"
#include "platform/port/bde/tests/KilledReplacement.h"
#include "platform/port/ui/ConsoleHost.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <functional>
#include <map>
#include <numeric>

#include <sys/wait.h>
#include <unistd.h>

namespace pluvo {
namespace {

using namespace gen98::testing;
using bde::paradox::testing::readWithPxlib;

// Storeys of a compartment given spread ages, rotations, periods and
// afforestation, so that the sets see many keys; stands given managers,
// species genetic classes and bark peeling of spread extent.
void rozmanitaEtaze(TOddeleni &odd, int cislo)
{
    // Counts storeys through the whole compartment, not within a group, so each storey of it gets
    // its own mix of values.
    int k = 0;
    TStatistickaMnozina::proKazdouEtaz(odd, [&](TEtaz &etaz) {
        ++k;
        // Ages fall between 0 and 309: storey 2 of compartment 1 gets 37 + 106 = 143. The first
        // storey of every compartment is set to age 0 below, whatever this gives.
        const int vek = (cislo * 37 + k * 53) % 310;
        // Areas are multiples of 0.25 from 0.25 to 2.25, which a double holds exactly, so sums
        // made in a different order still agree. Rotations run from 80 to 120 and regeneration
        // periods from 0 to 60.
        stattest::nastav(&etaz, {{"VEK", QString::number(k == 1 ? 0 : vek)},
                                 {"OBMYTI", QString::number(80 + 10 * (k % 5))},
                                 {"OBN_DOBA", QString::number(10 * (k % 7))},
                                 {"ETAZ_PP", QString::number(0.25 * (1 + (cislo + k) % 9))}});
        // Starts again in each storey, so the first species of every storey is the one that gets
        // the damage record.
        int s = 0;
        TStatistickaMnozina::proKazdouDrevinu(etaz, [&](TDrevina &dr) {
            stattest::nastav(&dr, {{"GEN_KLAS", QString(QLatin1Char("ABC"[(k + s) % 3]))},
                                   {"DR_ZAS_CEL", QString::number(35 * k + 5 * s + cislo)}});
            // The count goes up for every species, but only the first enters the branch. Peeling,
            // code 26, gets an extent of 5, 10, 15 or 20: storey 2 gets 5 * (1 + 2) = 15.
            if (s++ == 0)
                stattest::nastav(gen98::testing::addTo(dr.PoskozeniMN(), QStringLiteral("26")),
                                 {{"POSKOZ_D", "26"}, {"POSKOZ_R", QString::number(5 * (1 + k % 4))}});
        });
    });
    int n = 0;
    TStatistickaMnozina::proKazdyPorost(odd, [&](TDilec &, TPorost &por) {
        // The stands take managers 1 and 2 in turn; the first stand of an odd compartment starts
        // with 2, that of an even one with 1.
        stattest::nastav(&por, {{"OLH_98", QString::number(1 + (cislo + n++) % 2)}});
    });
}

// Every case works on its own copy of a store with compartments 1 to 4. A case gates sets by name,
// computes them over the store and writes them into the "vypocty" folder under it; the messages of
// the run are collected in host, where the cases read the reasons for refusals and failures.
class StatisticsRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { stattest::registruj(); }

    void SetUp() override
    {
        ASSERT_TRUE(store.valid());
        // The four compartments are written once and copied for each case.
        store.createFilled(QStringLiteral("VypoctyCelku"), [this](const StoreFolder &filled) {
            auto m = filled.open();
            for (int i = 1; i <= 4; ++i) {
                auto odd = makeCompartment(i);
                rozmanitaEtaze(*odd, i);
                // A fatal check inside the lambda leaves only the lambda, so SetUp itself goes on
                // to its end.
                ASSERT_TRUE(UlozOddeleni_DB98(*odd, *m, BezBarvy1)) << host.messages().join('\n').toStdString();
            }
        });
    }

    QString vypocty() const { return store.source() + QStringLiteral("/vypocty"); }

    // Files of the results folder, the lock aside.
    QStringList soubory() const
    {
        QStringList out = QDir(vypocty()).entryList(QDir::Files, QDir::Name);
        out.removeAll(QStringLiteral("vypocty.lck"));
        return out;
    }

    // A run with the named sets gated and the tables written.
    UlozeneVypocty spust(const QStringList &sady)
    {
        // The unit is opened anew on each call, so no gate or sum of an earlier call carries over;
        // only the files on disk do. The checks here do not abort, because gtest's fatal ones
        // cannot be used in a function that returns a value.
        auto unit = openUnitOn(store);
        for (const QString &s : sady) {
            TStatistickaMnozina *set = StatistickaSadaCelku(*unit, s);
            EXPECT_NE(set, nullptr) << s.toStdString();
            if (set)
                set->SetProvadetVypocet(true);
        }
        // Computing comes before writing: the tables are made from what the unit's sets hold after
        // this step.
        EXPECT_TRUE(ProvedVypocty(*unit)) << host.messages().join('\n').toStdString();
        return UlozVypocty(*unit);
    }

    // A file that cannot be opened gives the same empty bytes as an empty one, so a caller that
    // needs the file to be there checks for that itself.
    QByteArray obsah(const QString &file) const
    {
        QFile f(vypocty() + QLatin1Char('/') + file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Declared before the store, so it is built first and destroyed last and can take messages for
    // as long as the store exists.
    port::ScriptedHost host;
    StoreFolder store;
};

TEST_F(StatisticsRunTest, OnlyTheAgeClassesGatedGiveTheAgeClassTableWithItsIndex)
{
    const UlozeneVypocty u = spust({QStringLiteral("PlochyVEK_STMN")});
    EXPECT_EQ(u.soubory, QStringList{vypocty() + QStringLiteral("/plVek.db")});
    EXPECT_TRUE(u.chyby.isEmpty()) << u.chyby.join('\n').toStdString();
    ASSERT_EQ(soubory(), (QStringList{QStringLiteral("plVek.db"), QStringLiteral("plVek.px")}))
        << soubory().join(' ').toStdString();
    const auto t = readWithPxlib(vypocty() + QStringLiteral("/plVek.db"), vypocty() + QStringLiteral("/plVek.px"));
    EXPECT_EQ(t.fieldNames, (QStringList{"VEK_ST", "PLOCHA", "NORPLOCH", "PODKNOR"}));
    // The set in memory has 30 degrees, but the table has 17 rows, the last of which gathers every
    // higher degree.
    ASSERT_EQ(t.rows.size(), 17u);

    // The areas by degree, as the plan's storeys give them.
    auto unit = openUnitOn(store);
    std::map<int, double> plochy;
    double celkem = 0;
    auto m = store.open();
    for (auto &odd : readAll(*m))
        TStatistickaMnozina::proKazdouEtaz(*odd, [&](TEtaz &etaz) {
            // Degrees over 17 are folded into 17 as in the table, so a storey of degree 20 counts
            // in the last row.
            const int d = std::min(etaz.VekovyStupen(), 17);
            const double p = etaz.GetPropertyStringByName(QStringLiteral("ETAZ_PP")).replace(',', '.').toDouble();
            // A storey without a degree belongs to no row and is left out of the total as well.
            if (d > 0) {
                plochy[d] += p;
                celkem += p;
            }
        });
    double vTabulce = 0;
    for (size_t i = 0; i < t.rows.size(); ++i) {
        EXPECT_EQ(t.rows[i].value(0).toInt(), int(i) + 1) << "key order";
        // Asking the map for a degree that no storey has gives 0, so an empty degree is still
        // expected as a row with no area.
        EXPECT_NEAR(t.rows[i].value(1).toDouble(), plochy[int(i) + 1], 1e-9) << "degree " << i + 1;
        vTabulce += t.rows[i].value(1).toDouble();
    }
    // The sums by row could each be right while a further area went astray; the total must match
    // too.
    EXPECT_NEAR(vTabulce, celkem, 1e-9);
    // Without this the comparison would also pass on a plan that gives no areas at all.
    EXPECT_GT(celkem, 0.0);
}

TEST_F(StatisticsRunTest, TwoRunsWriteTheSameTables)
{
    // Four sets that give one table each, which is why four files are expected below.
    const QStringList sady{QStringLiteral("PlochyVEK_STMN"), QStringLiteral("PlochyObmytObnDobaMN"),
                           QStringLiteral("KubikyVEK_STdrevMN"), QStringLiteral("PlochyAPocetJPRLMN")};
    const UlozeneVypocty prvni = spust(sady);
    ASSERT_EQ(prvni.soubory.size(), 4) << prvni.soubory.join(' ').toStdString();
    // Keyed by the full path. Later runs write to the same paths, so the rows are read into memory
    // before they are overwritten.
    std::map<QString, std::vector<QList<QVariant>>> zapsane;
    for (const QString &f : prvni.soubory)
        zapsane[f] = readWithPxlib(f).rows;
    // The same unit writes again, and a second unit runs again.
    auto unit = openUnitOn(store);
    TStatistickaMnozina *vek = StatistickaSadaCelku(*unit, QStringLiteral("PlochyVEK_STMN"));
    vek->SetProvadetVypocet(true);
    // Only two of the four sets are gated in this unit, so it writes two tables.
    StatistickaSadaCelku(*unit, QStringLiteral("PlochyObmytObnDobaMN"))->SetProvadetVypocet(true);
    ASSERT_TRUE(ProvedVypocty(*unit));
    // If the sets kept the sums of the first run, every area would now be doubled and differ from
    // the rows read before.
    ASSERT_TRUE(ProvedVypocty(*unit)) << "a second run starts from empty sets";
    // Writing twice without computing in between shows that writing does not use up or change what
    // the sets hold.
    for (int round = 0; round < 2; ++round) {
        const UlozeneVypocty u = UlozVypocty(*unit);
        ASSERT_EQ(u.soubory.size(), 2);
        for (const QString &f : u.soubory)
            EXPECT_EQ(readWithPxlib(f).rows, zapsane[f]) << f.toStdString() << " round " << round;
    }
    // Folding the higher degrees into 17 rows happens on the way to the table and must not shorten
    // the set itself.
    EXPECT_EQ(vek->GetCount(), 30) << "the unit's set keeps its degrees";
    const UlozeneVypocty druhy = spust(sady);
    for (const QString &f : druhy.soubory)
        EXPECT_EQ(readWithPxlib(f).rows, zapsane[f]) << f.toStdString();
}

TEST_F(StatisticsRunTest, NoGateCreatesTheFolderAndNoFile)
{
    const UlozeneVypocty u = spust({});
    EXPECT_TRUE(u.soubory.isEmpty());
    EXPECT_TRUE(QDir(vypocty()).exists());
    EXPECT_TRUE(soubory().isEmpty()) << soubory().join(' ').toStdString();
}

TEST_F(StatisticsRunTest, TableThatCannotBeWrittenKeepsItsOldFileAndTheOthersAreWritten)
{
    // No run has made the folder yet, and the old file has to lie in it beforehand.
    ASSERT_TRUE(QDir().mkpath(vypocty()));
    {
        QFile old(vypocty() + QStringLiteral("/ObmObnD.db"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Plain text rather than a table, so any write to the file shows in the comparison of
        // bytes below.
        old.write("stary soubor");
    }
    // The disk refuses the stock table when it is made, and the rotation
    // table when its records go in.
    const bde::FormatDriver vestaveny = bde::formatDriver(bde::TableFormat::Paradox);
    // A copy of the working driver with two functions replaced; both hand every other table on to
    // the original.
    bde::FormatDriver vadny = vestaveny;
    vadny.create = [&](const QString &path, const bde::TableSchema &schema, const bde::CreateOptions &o) {
        // The name is looked for anywhere in the path, so a working file that carries the table's
        // name is refused too.
        if (path.contains(QStringLiteral("KubVekDr")))
            throw bde::BdeError(bde::BdeError::Kind::IoFailure, QStringLiteral("Disk je plný."), path);
        vestaveny.create(path, schema, o);
    };
    vadny.open = [&](const QString &path, const bde::OpenOptions &o) {
        // Reading stays allowed. Only the opening for records fails, so this table gets as far as
        // being created, unlike the stock table.
        if (path.contains(QStringLiteral("ObmObnD")) && !o.readOnly)
            throw bde::BdeError(bde::BdeError::Kind::IoFailure, QStringLiteral("Zápis selhal."), path);
        return vestaveny.open(path, o);
    };
    bde::setFormatDriver(bde::TableFormat::Paradox, vadny);
    const UlozeneVypocty u =
        spust({QStringLiteral("PlochyVEK_STMN"), QStringLiteral("KubikyVEK_STdrevMN"),
               QStringLiteral("PlochyObmytObnDobaMN"), QStringLiteral("PlochyZAl_DRUHMN")});
    // The replacement holds references to locals of this test, so it is taken away before the
    // first check that could leave the test early.
    bde::setFormatDriver(bde::TableFormat::Paradox, {});
    // A failed table does not stop the run: the one gated last is written after both failures.
    EXPECT_EQ(u.soubory, (QStringList{vypocty() + "/plVek.db", vypocty() + "/plZAl_DR.db"}));
    ASSERT_EQ(u.chyby.size(), 2) << u.chyby.join('\n').toStdString();
    // The failure names the table by its final path and ends with the reason the driver gave.
    EXPECT_EQ(u.chyby[0], QStringLiteral("Tabulku ") + QDir::toNativeSeparators(vypocty() + "/KubVekDr.db") +
                              QStringLiteral(" se nepodařilo uložit: Disk je plný."));
    EXPECT_TRUE(u.chyby[1].contains("ObmObnD.db") && u.chyby[1].endsWith(QStringLiteral("Zápis selhal.")))
        << u.chyby[1].toStdString();
    EXPECT_EQ(obsah(QStringLiteral("ObmObnD.db")), QByteArray("stary soubor"));
    // The old file is still there without an index, and the stock table, which had no earlier
    // file, has left nothing.
    EXPECT_EQ(soubory(), (QStringList{"ObmObnD.db", "plVek.db", "plVek.px", "plZAl_DR.db", "plZAl_DR.px"}))
        << "no working file is left: " << soubory().join(' ').toStdString();
    ASSERT_FALSE(host.messages().isEmpty());
    EXPECT_TRUE(host.messages().last().contains(QStringLiteral("Ostatní tabulky byly uloženy.")));
}

TEST_F(StatisticsRunTest, BrokenStoreyHeaderIsNamedAndNoTableIsWritten)
{
    // A good run first, so there is an older table that the failed run could spoil.
    spust({QStringLiteral("PlochyVEK_STMN")});
    const QByteArray stary = obsah(QStringLiteral("plVek.db"));
    ASSERT_FALSE(stary.isEmpty());
    {
        QFile f(bde::tablePath(store.source(), QStringLiteral("ETAZ.DB")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Five bytes at the start are enough to reach: offsets 2 to 4 are overwritten and the rest
        // of the file stays as it was.
        f.seek(2);
        f.write(QByteArray("\xff\xff\x7f", 3)); // header size and kind past any sense
    }
    host.clear();
    QStringList zapsane;
    QString chyba;
    // Takes the source folder and the names of the sets in one call, and reports through its
    // result, the list of written files and the error text.
    EXPECT_FALSE(VypoctyZeSlozky(store.source(), {QStringLiteral("PlochyVEK_STMN")}, true, zapsane, chyba,
                                 store.program()));
    EXPECT_TRUE(chyba.contains(QStringLiteral("ETAZ.DB"), Qt::CaseInsensitive)) << chyba.toStdString();
    EXPECT_TRUE(zapsane.isEmpty());
    // The table of the good run survives byte for byte, because the damage is met before anything
    // is written.
    EXPECT_EQ(obsah(QStringLiteral("plVek.db")), stary);
    EXPECT_EQ(soubory(), (QStringList{"plVek.db", "plVek.px"}));
}

TEST_F(StatisticsRunTest, SecondRunOverARunningSourceIsRefused)
{
    ASSERT_TRUE(QDir().mkpath(vypocty()));
    // A second lock object in the same process stands for the other run: the lock file exists and
    // its holder is alive, which is all a newcomer can see.
    QLockFile other(vypocty() + QStringLiteral("/vypocty.lck"));
    // In Qt a stale time of 0 turns off expiry by age for this lock object.
    other.setStaleLockTime(0);
    ASSERT_TRUE(other.tryLock(0));
    auto unit = openUnitOn(store);
    StatistickaSadaCelku(*unit, QStringLiteral("PlochyVEK_STMN"))->SetProvadetVypocet(true);
    EXPECT_FALSE(ProvedVypocty(*unit));
    // Writing asks for the lock by itself and is refused separately, so the two calls leave two
    // messages.
    const UlozeneVypocty u = UlozVypocty(*unit);
    EXPECT_TRUE(u.odmitnuto);
    EXPECT_TRUE(soubory().isEmpty());
    ASSERT_EQ(host.messages().size(), 2);
    EXPECT_TRUE(host.messages()[0].contains(QStringLiteral("už běží výpočet statistik")))
        << host.messages()[0].toStdString();
    other.unlock();
    // A refusal leaves no lasting mark on the unit: once the lock is given up, the same unit with
    // the same gate computes.
    EXPECT_TRUE(ProvedVypocty(*unit));
}

// A lock whose holder cannot be read (no lock inside it, or a file this
// user may not read) is named with its owner, not taken for a running
// run; a lock of a program long gone that can be read is stale and goes.
TEST_F(StatisticsRunTest, LockThatCannotBeReadIsNamedWithItsOwner)
{
    ASSERT_TRUE(QDir().mkpath(vypocty()));
    const QString zamek = vypocty() + QStringLiteral("/vypocty.lck");
    // A lock left by a program that ended without giving it up.
    const auto opusteny = [&] {
        // The lock has to be left by a process that is really gone, so a child takes it and ends.
        const pid_t child = fork();
        if (child == 0) {
            QLockFile lock(zamek);
            // Ending through _exit() runs no destructors, so the lock object does not remove its
            // file, and nothing of the test framework runs a second time in the child.
            _exit(lock.tryLock(0) ? 0 : 1);
        }
        // The starting value does not read as a normal exit, so a failed wait counts as a failed
        // preparation.
        int status = -1;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    // Root reads files whatever their permissions, so the third case then turns into the fourth: a
    // readable lock of a program that is gone.
    const bool root = geteuid() == 0;
    // Each case has a step that puts the lock in place and tells whether it managed to, and a flag
    // for whether the run must stop at that lock.
    const struct {
        const char *nazev;
        std::function<bool()> priprav;
        bool necitelny;
    } pripady[] = {
        {"no lock inside", [&] {
             QFile f(zamek);
             return f.open(QIODevice::WriteOnly) && f.write("nesmysl\n") > 0;
         }, true},
        {"empty", [&] {
             QFile f(zamek);
             return f.open(QIODevice::WriteOnly);
         }, true},
        // Whoever may read every file reads it and finds its program gone.
        {"a gone program's lock this user may not read", [&] {
             return opusteny() && QFile::setPermissions(zamek, QFileDevice::Permissions());
         }, !root},
        {"a gone program's lock", opusteny, false},
    };
    for (const auto &p : pripady) {
        // Takes away the lock of the case before. Removing needs rights to the folder and not to
        // the file, so it also works for the one without permissions.
        QFile::remove(zamek);
        ASSERT_TRUE(p.priprav()) << p.nazev;
        host.clear();
        auto unit = openUnitOn(store);
        StatistickaSadaCelku(*unit, QStringLiteral("PlochyVEK_STMN"))->SetProvadetVypocet(true);
        // A lock that cannot be read stops the run just as a held one does; only the message
        // differs.
        EXPECT_EQ(ProvedVypocty(*unit), !p.necitelny) << p.nazev;
        if (!p.necitelny) {
            // A stale lock is cleared without a word to the user.
            EXPECT_TRUE(host.messages().isEmpty()) << p.nazev << ": " << host.messages().join('\n').toStdString();
            continue;
        }
        ASSERT_EQ(host.messages().size(), 1) << p.nazev;
        const QString zprava = host.messages()[0];
        EXPECT_FALSE(zprava.contains(QStringLiteral("už běží"))) << zprava.toStdString();
        // The owner is read from the file itself, so the check holds under whichever account the
        // tests run.
        EXPECT_TRUE(zprava.contains(QStringLiteral("Zámek výpočtu statistik \"") + QDir::toNativeSeparators(zamek) +
                                    QStringLiteral("\" nelze přečíst (soubor patří uživateli ") +
                                    QFileInfo(zamek).owner() + QLatin1Char(')')))
            << p.nazev << ": " << zprava.toStdString();
    }
    QFile::setPermissions(zamek, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(StatisticsRunTest, SlotsOfTheUnitMakeTheRealSets)
{
    const struct {
        const char *slot;
        const char *trida;
        // Rows present before anything is computed: 30 age degrees and 5 kinds of afforestation;
        // the other sets start empty.
        int radku; // preset rows
    } cases[] = {
        {"PlochyVEK_STMN", "TPlochyVEK_STMN", 30},
        {"PlochyVEK_VyskaMN", "TPlochyVEK_VyskaMN", 0},
        {"KubikyVEK_STdrevMN", "TKubikyVEK_STdrevMN", 0},
        {"KubikySousiMN", "TKubikySousiMN", 0},
        {"PlochyObmytObnDobaMN", "TPlochyObmytObnDobaMN", 0},
        {"PlochyZAl_DRUHMN", "TPlochyZAl_DRUHMN", 5},
        {"PlochyAPocetJPRLMN", "TPlochyAPocetJPRLMN", 0},
        {"PlochyVychZasahMN", "TPlochyVychZasahMN", 0},
        {"PlochyDR_LoupaniMN", "TPlochyDR_LoupaniMN", 0},
        {"PlochyDR_ImiseMN", "TPlochyDR_ImiseMN", 0},
        {"PlochyOLHMN", "TPlochyOLHMN", 0},
        {"PlochyORP_FenKlasMN", "TPlochyORP_FenKlasMN", 0},
        {"PlochyORP_KatParKodMN", "TPlochyORP_KatParKodMN", 0},
        {"PlochyORP_SK_BzlJpOstMN", "TPlochyORP_SK_BzlJpOstMN", 0},
        {"VybLHPZurnakMN", "TVybLHPZurnakMN", 0},
        {"VybLHPZurnakDrevinyMN", "TVybLHPZurnakDrevinyMN", 0},
        {"PlochyOchrPrirMN", "TPlochyOchrPrirMN", 0},
        {"SkupinyOchrPrirMN", "TSkupinyOchrPrirMN", 0},
    };
    // A bare unit with no store behind it, so whatever the sets hold comes from their own
    // construction.
    TLesniCelek unit;
    for (const auto &c : cases) {
        const PropInfo *p = TLesniCelek::staticClass().property(QString::fromLatin1(c.slot));
        ASSERT_NE(p, nullptr) << c.slot;
        // The slot is read through the published property, as a script would. The cast gives null
        // if the slot holds an object that is not a statistics set.
        auto *set = dynamic_cast<TStatistickaMnozina *>(p->getter(&unit).object);
        ASSERT_NE(set, nullptr) << c.slot;
        EXPECT_EQ(set->classInfo().name, QString::fromLatin1(c.trida));
        EXPECT_EQ(set->GetCount(), c.radku) << c.slot;
        // Reading a slot must not gate its set, or a later run would compute sets nobody asked
        // for.
        EXPECT_FALSE(set->ProvadetVypocet()) << c.slot;
        // Scripts gate a set by its published property.
        set->SetPropertyStringByName(QStringLiteral("ProvadetVypocet"), QStringLiteral("True"));
        EXPECT_TRUE(set->ProvadetVypocet()) << c.slot;
    }
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
}

TEST_F(StatisticsRunTest, DamageOfficeAndExtractTablesHoldWhatTheStoreGives)
{
    const QStringList sady{"PlochyDR_LoupaniMN",    "PlochyDR_ImiseMN",        "PlochyOLHMN",
                           "PlochyORP_FenKlasMN",   "PlochyORP_KatParKodMN",   "PlochyORP_SK_BzlJpOstMN",
                           "VybLHPZurnakMN",        "VybLHPZurnakDrevinyMN"};
    const UlozeneVypocty u = spust(sady);
    EXPECT_TRUE(u.chyby.isEmpty()) << u.chyby.join('\n').toStdString();
    QStringList zapsane;
    for (const QString &f : u.soubory)
        zapsane << QFileInfo(f).fileName();
    // Seven tables from eight sets, in the run's own order and not in that of the list above.
    EXPECT_EQ(zapsane, (QStringList{"Loupani.db", "PlochyOLH.db", "VybLHPZrk.db", "PlDrImise.db", "ORPFenKl.db",
                                    "KatParKod.db", "SkBzlJpOst.db"}))
        << "the species extract writes no table";

    // The same values summed here from the store's compartments.
    int storeys = 0, peeled = 0, speciesRows = 0;
    // The sums are gathered by walking the compartments directly, without the sets, so the two
    // ways of counting check each other.
    double groupsAndLand = 0, genA = 0, genB = 0;
    QSet<QString> managers;
    auto m = store.open();
    for (auto &odd : readAll(*m)) {
        TStatistickaMnozina::proKazdyPorost(*odd, [&](TDilec &, TPorost &por) {
            managers << por.GetPropertyStringByName(QStringLiteral("OLH_98"));
            for (TLesniMnozina *set : std::initializer_list<TLesniMnozina *>{
                     por.ExistujiciPorostniSkupinaMN(), por.ExistujiciBezlesiMN(), por.ExistujiciJinyPozemekMN(),
                     por.ExistujiciOstatniMN()})
                for (int i = 0; set && i < set->GetCount(); ++i)
                    groupsAndLand += static_cast<TLesniPlosnyPrvek *>(set->Get(i))->Plocha();
            TStatistickaMnozina::proKazdouEtazPorostu(por, [&](TPorostniSkupina &, TEtaz &etaz) {
                ++storeys;
                TStatistickaMnozina::proKazdouDrevinu(etaz, [&](TDrevina &dr) {
                    ++speciesRows;
                    const QString gen = dr.GetPropertyStringByName(QStringLiteral("GEN_KLAS"));
                    // Only classes A and B have a sum here; class C is passed over.
                    if (gen == QLatin1String("A"))
                        genA += dr.PLOCHA_DREVINY();
                    else if (gen == QLatin1String("B"))
                        genB += dr.PLOCHA_DREVINY();
                    TPoskozeniMN *p = dr.ExistujiciPoskozeniMN();
                    // Peeling counts only in storeys that have an age degree, so the first storey
                    // of each compartment, with age 0, does not add to it unless it has one.
                    for (int i = 0; p && i < p->GetCount() && etaz.VekovyStupen() > 0; ++i)
                        if (p->Get(i)->GetPropertyStringByName(QStringLiteral("POSKOZ_D")) == QLatin1String("26"))
                            peeled += int(RoundHalfEvenToInt(
                                double(dr.DR_ZAS_CEL() *
                                       p->Get(i)->GetPropertyStringByName(QStringLiteral("POSKOZ_R")).toInt()) /
                                100.0));
                });
            });
        });
    }
    const auto tabulka = [&](const char *name) {
        return readWithPxlib(vypocty() + QLatin1Char('/') + QString::fromLatin1(name));
    };
    // The field is counted from 0, with the key fields first, so 2 means the third column.
    const auto soucet = [](const bde::paradox::testing::PxTable &t, int field) {
        return std::accumulate(t.rows.begin(), t.rows.end(), 0.0,
                               [&](double a, const QList<QVariant> &r) { return a + r.value(field).toDouble(); });
    };
    EXPECT_GT(peeled, 0);
    // Exact equality is possible because both sides are sums of whole numbers.
    EXPECT_EQ(soucet(tabulka("Loupani.db"), 2), double(peeled));
    EXPECT_EQ(tabulka("VybLHPZrk.db").rows.size(), size_t(storeys));
    // One row per manager found in the stands, however many stands each of them has.
    EXPECT_EQ(tabulka("PlochyOLH.db").rows.size(), size_t(managers.size()));
    const auto imise = tabulka("PlDrImise.db");
    EXPECT_EQ(imise.rows.size(), 2u) << "zone A, species SM and BK";
    EXPECT_GT(soucet(imise, 5), 0.0) << "class 1 area";
    const auto fen = tabulka("ORPFenKl.db");
    // Columns 3 and 4 hold the areas of class A and class B, each compared with its own sum so
    // that a swap would show.
    EXPECT_NEAR(soucet(fen, 3), genA, 1e-9);
    EXPECT_NEAR(soucet(fen, 4), genB, 1e-9);
    EXPECT_GT(genA, 0.0);
    const auto druhy = tabulka("SkBzlJpOst.db");
    // The four columns split all the land without overlap, so together they give the whole area.
    EXPECT_NEAR(soucet(druhy, 1) + soucet(druhy, 2) + soucet(druhy, 3) + soucet(druhy, 4), groupsAndLand, 1e-9);
    const auto kat = tabulka("KatParKod.db");
    // This table leaves out the other areas, which are column 4 of the table before, so they are
    // taken off the whole before comparing.
    EXPECT_NEAR(soucet(kat, 1) + soucet(kat, 2) + soucet(kat, 3) + soucet(kat, 4) + soucet(kat, 5),
                groupsAndLand - soucet(druhy, 4), 1e-9)
        << "every area but the other areas";

    // The species extract has no file to read back, so it is computed again and counted in memory:
    // one row for each species of each storey.
    auto unit = openUnitOn(store);
    StatistickaSadaCelku(*unit, QStringLiteral("VybLHPZurnakDrevinyMN"))->SetProvadetVypocet(true);
    ASSERT_TRUE(ProvedVypocty(*unit));
    EXPECT_EQ(StatistickaSadaCelku(*unit, QStringLiteral("VybLHPZurnakDrevinyMN"))->GetCount(), speciesRows);
}

TEST_F(StatisticsRunTest, FreedSetsStartEmptyWithTheirGatesOff)
{
    auto unit = openUnitOn(store);
    TStatistickaMnozina *vek = StatistickaSadaCelku(*unit, QStringLiteral("PlochyZAl_DRUHMN"));
    vek->SetProvadetVypocet(true);
    ASSERT_TRUE(ProvedVypocty(*unit));
    // Taken while the sets are still in the unit, to compare with the number after they are freed.
    const int sad = unit->GetCount();
    // After this the pointer obtained above must not be used; the set has to be asked for by name
    // again.
    smazVypocty(*unit);
    EXPECT_LT(unit->GetCount(), sad);
    // Asking by name makes the set anew, with the gate off and only its preset rows.
    TStatistickaMnozina *nova = StatistickaSadaCelku(*unit, QStringLiteral("PlochyZAl_DRUHMN"));
    ASSERT_NE(nova, nullptr);
    EXPECT_FALSE(nova->ProvadetVypocet());
    EXPECT_EQ(nova->GetCount(), 5) << "only the preset kinds";
    for (int i = 0; i < unit->GetCount(); ++i) {
        // The unit also holds elements that are not statistics sets; the cast passes over them.
        if (auto *s = dynamic_cast<TStatistickaMnozina *>(unit->Get(i))) {
            EXPECT_EQ(s->inputOddeleni(), nullptr) << "no set keeps a compartment after the run";
        }
    }
}

// Every file of a folder with a digest of its bytes.
QMap<QString, QByteArray> otiskSlozky(const QString &slozka)
{
    QMap<QString, QByteArray> out;
    for (const QString &f : QDir(slozka).entryList(QDir::Files, QDir::Name)) {
        QFile file(slozka + QLatin1Char('/') + f);
        // A file that cannot be read gets a fixed text instead of a digest, so one that becomes
        // unreadable shows as a difference and is not skipped.
        out[f] = file.open(QIODevice::ReadOnly)
                     ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex()
                     : QByteArray("nečitelný");
    }
    return out;
}

// A statistics run over a plan whose plan-level tables the system lets us
// read but not write: the run reads them and writes its tables, and every
// file of the plan-level folder stays as it was: no list made anew empty,
// no table put aside, whoever answers the questions.
TEST_F(StatisticsRunTest, PlanTablesThatCannotBeWrittenAreReadAndLeftAsTheyWere)
{
    // The plan-level tables lie in a folder beside the source, not inside it.
    const QString phs = QFileInfo(store.source()).path() + QStringLiteral("/PHS");
    {
        bde::Database db(phs);
        // Each of these tables gets a record, so that making one anew empty would change its bytes
        // and show in the digests.
        for (const char *file : {"ORGUR1.DB", "ORGUR2.DB", "MelDrVyhl.DB"}) {
            bde::Table t(&db);
            t.setTableName(QString::fromLatin1(file));
            t.open();
            t.append();
            t.field(0).setValue(7);
            t.post();
        }
    }
    // Taken after the block above has closed the tables and the database, so the records are
    // already in the files.
    const QMap<QString, QByteArray> pred = otiskSlozky(phs);
    ASSERT_TRUE(pred.contains(QStringLiteral("ORGUR3.DB")));

    // The disk refuses every opening for writing in the plan-level folder.
    const bde::FormatDriver vestaveny = bde::formatDriver(bde::TableFormat::Paradox);
    bde::FormatDriver jenCteni = vestaveny;
    jenCteni.open = [&](const QString &path, const bde::OpenOptions &o) {
        // Only openings for writing, and only in this one folder, are refused. The results folder
        // uses the same driver and must stay writable.
        if (!o.readOnly && QFileInfo(path).absolutePath() == QFileInfo(phs).absoluteFilePath())
            throw bde::BdeError(bde::BdeError::Kind::ReadOnly,
                                QStringLiteral("Soubor \"%1\" nelze otevřít pro zápis: Permission denied.").arg(path),
                                path);
        return vestaveny.open(path, o);
    };
    QStringList radky;
    port::ConsoleHost bezCloveka([&](const QString &line) { radky << line; });
    // From here on questions are answered without a person, which is where a wrong default could
    // replace a table.
    port::setHost(&bezCloveka);
    bde::setFormatDriver(bde::TableFormat::Paradox, jenCteni);
    QStringList zapsane;
    QString chyba;
    const bool probehl = VypoctyZeSlozky(store.source(), {QStringLiteral("PlochyVEK_STMN")}, true, zapsane, chyba,
                                         store.program());
    // Driver and host are both put back before the checks, since the ones in use refer to locals
    // of this test.
    bde::setFormatDriver(bde::TableFormat::Paradox, {});
    port::setHost(&host);
    EXPECT_TRUE(probehl) << chyba.toStdString() << radky.join('\n').toStdString();
    EXPECT_EQ(zapsane, QStringList{vypocty() + QStringLiteral("/plVek.db")});
    // Names and digests are compared together, so an added, missing or renamed file fails as well
    // as a changed one.
    EXPECT_EQ(otiskSlozky(phs), pred) << "the plan-level folder is as it was";
    // A line with this text is a question that was answered yes; the run must not come to one.
    for (const QString &r : radky)
        EXPECT_FALSE(r.contains(QStringLiteral("-> Ano"))) << r.toStdString();
}

// A run without a person says one line per family computed and one per
// table written, each with its time, in the run's order; the passing
// progress texts (compartment by compartment, table by table) stay quiet.
TEST_F(StatisticsRunTest, RunWithoutAPersonSaysALinePerFamilyAndTable)
{
    QStringList radky;
    port::ConsoleHost bezCloveka([&](const QString &line) { radky << line; });
    port::setHost(&bezCloveka);
    QStringList zapsane;
    QString chyba;
    // The sets are named out of the run's order on purpose: the lines expected below follow the
    // run and not this list.
    const bool probehl = VypoctyZeSlozky(store.source(),
                                         {QStringLiteral("KategPorMN"), QStringLiteral("PlochyVEK_STMN"),
                                          QStringLiteral("LEtazeDleKtgHSMN")},
                                         true, zapsane, chyba, store.program());
    port::setHost(&host);
    ASSERT_TRUE(probehl) << chyba.toStdString() << radky.join('\n').toStdString();
    // Three sets but four tables, since LEtazeDleKtgHSMN writes both EtKtgHS.db and KtgHS.db.
    ASSERT_EQ(zapsane.size(), 4) << zapsane.join(' ').toStdString();
    // The time is written with a decimal comma and two places, as in ": 0,03 s". It changes from
    // run to run, so its form is checked and it is then cut off before the texts are compared.
    const QRegularExpression cas(QStringLiteral(": [0-9]+,[0-9]{2} s$"));
    QStringList bezCasu;
    for (const QString &r : radky) {
        EXPECT_TRUE(cas.match(r).hasMatch()) << r.toStdString();
        bezCasu << QString(r).remove(cas);
    }
    // The families in the order they are counted, then the tables in the
    // order they are written (one family gives two tables).
    EXPECT_EQ(bezCasu, (QStringList{QStringLiteral("Statistika PlochyVEK_STMN spočtena"),
                                    QStringLiteral("Statistika LEtazeDleKtgHSMN spočtena"),
                                    QStringLiteral("Statistika KategPorMN spočtena"),
                                    QStringLiteral("Tabulka EtKtgHS.db uložena"),
                                    QStringLiteral("Tabulka KtgHS.db uložena"),
                                    QStringLiteral("Tabulka plVek.db uložena"),
                                    QStringLiteral("Tabulka KategPor.db uložena")}))
        << radky.join('\n').toStdString();
}

// A run that writes the tables, killed before each rename of a table's files
// (and each other step of a replacement): every table of the results
// folder then opens whole and holds byte for byte what it held before the
// run or what the run writes, with nothing else beside it; the next run
// goes through and writes every table.
TEST_F(StatisticsRunTest, RunKilledAtEachRenameLeavesEveryTableWholeAndTheNextRunWorks)
{
    const QStringList sady{QStringLiteral("PlochyVEK_STMN"), QStringLiteral("PlochyObmytObnDobaMN"),
                           QStringLiteral("KubikyVEK_STdrevMN"), QStringLiteral("LEtazStup1DrevMN"),
                           QStringLiteral("LEtazeDleKtgHSMN")};
    // The tables of an earlier run over a smaller plan; one table is new.
    ASSERT_TRUE(spust(sady.mid(1)).chyby.isEmpty());
    {
        auto m = store.open();
        // One more compartment makes the later run's tables differ from the earlier ones; with
        // equal tables the old state could not be told from the new.
        auto odd = makeCompartment(5);
        rozmanitaEtaze(*odd, 5);
        ASSERT_TRUE(UlozOddeleni_DB98(*odd, *m, BezBarvy1));
    }
    // The files of the folder by table, the lock aside.
    const auto tabulky = [&] {
        std::map<QString, bde::testing::FolderBytes> out;
        // A table's files are grouped under the name without its extension, so .db and .px are
        // judged together. A leftover such as "plVek.db~" falls into the same group and makes it
        // differ.
        for (const auto &[path, bytes] : bde::testing::folderBytes({vypocty()}))
            if (!path.endsWith(QLatin1String("/vypocty.lck")))
                out[QFileInfo(path).completeBaseName()][path] = bytes;
        return out;
    };
    // The tables that differ between two states of the folder.
    const auto lisiSe = [](const auto &a, const auto &b) {
        // Goes through both states, since a table that is in only one of them counts as a
        // difference too.
        QStringList out;
        for (const auto &[tabulka, files] : a)
            if (!b.count(tabulka) || !bde::testing::differingFiles(b.at(tabulka), files).isEmpty())
                out << tabulka;
        for (const auto &[tabulka, files] : b)
            if (!a.count(tabulka))
                out << tabulka;
        return out;
    };
    const auto pred = tabulky();
    // The same bytes without the grouping, in the form in which the folder is put back before
    // every kill.
    bde::testing::FolderBytes predSoubory;
    for (const auto &[tabulka, files] : pred)
        predSoubory.insert(files.begin(), files.end());
    auto unit = openUnitOn(store);
    for (const QString &s : sady)
        StatistickaSadaCelku(*unit, s)->SetProvadetVypocet(true);
    // Computed once, before the loop. Each round then repeats only the writing, so every kill
    // falls into the replacement of files.
    ASSERT_TRUE(ProvedVypocty(*unit));
    ASSERT_TRUE(UlozVypocty(*unit).chyby.isEmpty());
    // The state a full run leaves, against which every later one is measured.
    const auto po = tabulky();
    ASSERT_EQ(po.size(), pred.size() + 1);
    // The fifth compartment changes tables written before.
    ASSERT_GE(lisiSe(pred, po).size(), 3) << lisiSe(pred, po).join(' ').toStdString();

    int zabito = 0;
    // The number of the step before which the child is killed. The loop ends by itself once a run
    // has fewer steps than that; 500 is only a bound against running on forever.
    for (int kill = 1; kill < 500; ++kill) {
        // Each round starts from the folder as it was before the run, otherwise a later kill would
        // meet tables that are already new.
        ASSERT_TRUE(bde::testing::putFolderBytes({vypocty()}, predSoubory));
        // The writing happens in a child process, so the parent's unit keeps its sets and can be
        // used again in each round.
        const int status =
            bde::testing::forkKilledAtRename(kill, [&] { return UlozVypocty(*unit).chyby.isEmpty(); });
        // The child got through before its step came up, so all steps have been tried and the
        // folder must hold the new state.
        if (status == 0) {
            EXPECT_EQ(lisiSe(tabulky(), po).join(' ').toStdString(), "") << "run to its end";
            break;
        }
        // 77 marks a kill at the wanted step. Any other status means the child failed in some
        // other way, which must not pass for a kill.
        ASSERT_EQ(status, 77) << "killed at step " << kill;
        ++zabito;
        // An ordinary reader that names a table of the earlier run as the
        // engine spells a bare name (".DB" in capitals) finds it, and its
        // opening leaves nothing of the replacement beside it.
        for (const auto &[tabulka, files] : pred) {
            bde::Table t;
            // No extension and all capitals, so the engine has to find the file although its name
            // on disk is spelled differently.
            t.setTableName(vypocty() + QLatin1Char('/') + tabulka.toUpper());
            t.setReadOnly(true);
            EXPECT_TRUE(t.exists()) << "killed at step " << kill << ": " << tabulka.toStdString();
            EXPECT_NO_THROW(t.open()) << "killed at step " << kill << ": " << tabulka.toStdString();
            EXPECT_EQ(QDir(vypocty()).entryList({tabulka + QStringLiteral(".*~")}, QDir::Files | QDir::Hidden),
                      QStringList())
                << "killed at step " << kill;
        }
        // Each table opens through the engine, which rolls its replacement
        // back or forward; it is then the old table or the new one, whole.
        const bde::Database db(vypocty());
        for (const auto &[tabulka, files] : po) {
            const QString main = tabulka + QStringLiteral(".db");
            // The new table may rightly be absent if the kill came before its turn, so it is
            // opened only if it is there. A table of the earlier run is opened in any case, and
            // its absence is a failure.
            if (pred.count(tabulka) || db.tableExists(main)) {
                EXPECT_NO_THROW(db.tableSchema(main)) << "killed at step " << kill << ": " << main.toStdString();
            }
        }
        // Read only after the openings above, which finish or undo a replacement that was cut off.
        const auto ted = tabulky();
        for (const auto &[tabulka, files] : ted) {
            // All files of a table are compared with one state at a time, so a new .db beside an
            // old .px matches neither and fails.
            const auto jako = [&](const auto &stav) {
                return stav.count(tabulka) && bde::testing::differingFiles(stav.at(tabulka), files).isEmpty();
            };
            EXPECT_TRUE(jako(pred) || jako(po))
                << "killed at step " << kill << ": " << tabulka.toStdString();
        }
        // The loop above sees only tables that exist, so one that vanished has to be looked for
        // separately.
        for (const auto &[tabulka, files] : pred)
            EXPECT_TRUE(ted.count(tabulka)) << "killed at step " << kill << ": " << tabulka.toStdString();
        // The next run writes every table.
        ASSERT_TRUE(UlozVypocty(*unit).chyby.isEmpty()) << "after a kill at step " << kill;
        EXPECT_EQ(lisiSe(tabulky(), po).join(' ').toStdString(), "") << "after a kill at step " << kill;
        // The steps after a failure would most likely report the same fault again, so the first
        // one ends the loop.
        if (HasFailure())
            break;
    }
    // Guards against a loop that ends at once because no kill ever took effect.
    EXPECT_GT(zabito, 20);
    RecordProperty("kill_points", zabito);
}

// A results folder that cannot be made is named with its reason: it is no
// other run holding the source.
TEST_F(StatisticsRunTest, ResultsFolderThatCannotBeMadeIsNamedWithItsReason)
{
    {
        // A plain file under the folder's name keeps the folder from being made, whatever rights
        // the user has.
        QFile soubor(vypocty());
        ASSERT_TRUE(soubor.open(QIODevice::WriteOnly));
        soubor.write("soubor místo složky");
    }
    auto unit = openUnitOn(store);
    StatistickaSadaCelku(*unit, QStringLiteral("PlochyVEK_STMN"))->SetProvadetVypocet(true);
    EXPECT_FALSE(ProvedVypocty(*unit));
    // One message and no more: the failure to make the folder must not be followed by a second one
    // about the lock inside it.
    ASSERT_EQ(host.messages().size(), 1) << host.messages().join('\n').toStdString();
    const QString zprava = host.messages()[0];
    EXPECT_FALSE(zprava.contains(QStringLiteral("už běží"))) << zprava.toStdString();
    EXPECT_TRUE(zprava.contains(QDir::toNativeSeparators(vypocty()))) << zprava.toStdString();
    EXPECT_TRUE(zprava.contains(QStringLiteral("na jejím místě je soubor"))) << zprava.toStdString();
}

} // namespace
} // namespace pluvo
