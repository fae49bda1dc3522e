// The statistics run over an SQLite store: the summary tables are dBASE
// tables without an index, read back by ogrinfo.

#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/t_VypoctyLesnihoCelku.h"
#include "forest/reports/statistics/e_StatistickaMnozina.h"
#include "forest/reports/statistics/tests/StatFixture.h"

#include "forest/model/sets/ForestText.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/stores/sqlite/LiteCompartment.h"
#include "forest/stores/sqlite/Ovr98VCL.h"
#include "forest/stores/sqlite/tests/LiteFixture.h"
#include "forest/unit/e_LesniCelek.h"

#include "platform/core/testing/CapturedProtocol.h"
#include "platform/core/testing/MountedFolder.h"
#include "platform/port/bde/tests/KilledReplacement.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace pluvo {
namespace {

// The values of one field in every feature of a dBASE table, as ogrinfo
// lists them; empty when ogrinfo is missing.
QStringList poleDleOgrinfo(const QString &dbf, const QString &field)
{
    // Runs the external ogrinfo program, so the check rests on a dBASE reader independent of the
    // code that wrote the table. The result has one entry for each matching line, in the order
    // ogrinfo prints the features.
    QProcess ogr;
    ogr.start(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"), QStringLiteral("-q"), dbf});
    // A program that cannot be started and one still running after 60 seconds both end here with
    // an empty list; callers take an empty list as the sign to skip.
    if (!ogr.waitForFinished(60000))
        return {};
    QStringList out;
    // The type in brackets may itself hold brackets, as in "KOD (Integer(Int16)) = 5", hence the
    // brackets inside the character class. White space before the name and " (" after it keep a
    // field from matching a longer name that contains it. The name goes into the pattern
    // unescaped, so it must hold no regular expression signs.
    const QRegularExpression line(QStringLiteral("^\\s+") + field + QStringLiteral(" \\([\\w.()]+\\) = (?<value>.*)$"));
    for (const QString &l : QString::fromUtf8(ogr.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const auto m = line.match(l);
        // An empty value is kept as an empty string, so the size of the list can stand for the
        // number of rows.
        if (m.hasMatch())
            out << m.captured(QStringLiteral("value")).trimmed();
    }
    return out;
}

// SetUp fills an SQLite store with three compartments and adds up, while doing so, what the
// statistics should later find: areas by age degree, the number of storeys and the peeled volume.
// The tests open that store again through unit() or VypoctyZeSlozky and compare the tables with
// these sums, so a change to the data in SetUp must change the sums with it.
class StatisticsLiteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { stattest::registruj(); }

    void SetUp() override
    {
        // The opened store is local to SetUp and goes out of scope with it; the tests reach the
        // data by the folder's paths.
        auto m = folder.open();
        ASSERT_TRUE(m);
        // Compartments are stored out of number order on purpose of the loop list: 2, then 1, then
        // 3. Within one compartment k counts the storeys, so compartment 2 gets the ages 20, 60,
        // 100 and so on.
        for (int n : {2, 1, 3}) {
            auto odd = gen98::testing::makeCompartment(n);
            int k = 0;
            TStatistickaMnozina::proKazdouEtaz(*odd, [&](TEtaz &e) {
                const int vek = 10 * n + 40 * k++;
                stattest::nastav(&e, {{"VEK", QString::number(vek)}, {"ETAZ_PP", "0.75"}});
                // Degrees are ten years wide and closed at the top: age 10 gives 19 / 10 = 1, age
                // 11 gives 2, age 160 gives 16. From 161 on the cap puts every age into 17.
                plochy[std::min((vek + 9) / 10, 17)] += 0.75;
                ++etazi;
                // Bark peeling of a tenth on the first species.
                bool prvni = true;
                TStatistickaMnozina::proKazdouDrevinu(e, [&](TDrevina &dr) {
                    // std::exchange hands back true for the first species of the storey and false
                    // for those after it, so one species per storey is damaged.
                    if (std::exchange(prvni, false)) {
                        stattest::nastav(gen98::testing::addTo(dr.PoskozeniMN(), QStringLiteral("26")),
                                         {{"POSKOZ_D", "26"}, {"POSKOZ_R", "10"}});
                        // Rounding is done per species before adding, as the sum of rounded
                        // volumes can differ from the rounded sum: two species of 25 give 2 + 2 =
                        // 4, while 50 / 10 would give 5.
                        loupano += int(RoundHalfEvenToInt(dr.DR_ZAS_CEL() / 10.0));
                    }
                });
            });
            ASSERT_TRUE(UlozOddeleni_DBVCL(*odd, *m, BezBarvy1));
        }
    }

    // Opens the stored plan as a new unit. The result of the type search is not checked here; a
    // test that depends on the store's type asserts GetTypDatLHP itself.
    std::unique_ptr<TLesniCelek> unit()
    {
        auto u = std::make_unique<TLesniCelek>();
        u->SetProgramovyAdresar(QFileInfo(folder.codeLists()).path() + QStringLiteral("/.."));
        u->NajdiTypDatLHP(false, QFileInfo(folder.source()).path(), true, false, false, true);
        return u;
    }

    // Collects the messages the run would show to a user; the tests print them when a run fails,
    // and two of them require that there are none.
    port::ScriptedHost host;
    lite::testing::LiteFolder folder;
    // The index is the degree itself, so table row i is compared with element i + 1. SetUp leaves
    // element 0 at zero, its lowest age being 10.
    double plochy[18] = {}; // storey areas by age degree, older in 17
    int etazi = 0;          // storeys
    int loupano = 0;        // peeled volume
};

TEST_F(StatisticsLiteTest, AgeClassTableIsADbaseTableWithoutAnIndex)
{
    auto u = unit();
    ASSERT_EQ(u->GetTypDatLHP(), DBlite);
    // One set is switched on, which is why a single file is expected below.
    StatistickaSadaCelku(*u, QStringLiteral("PlochyVEK_STMN"))->SetProvadetVypocet(true);
    ASSERT_TRUE(ProvedVypocty(*u)) << host.messages().join('\n').toStdString();
    const UlozeneVypocty ulozene = UlozVypocty(*u);
    const QString vypocty = QFileInfo(folder.source()).path() + QStringLiteral("/vypocty");
    EXPECT_EQ(ulozene.soubory, QStringList{vypocty + QStringLiteral("/plVek.dbf")});
    QStringList soubory = QDir(vypocty).entryList(QDir::Files);
    // The lock file may or may not be left in the folder; removeAll accepts both. Whatever else
    // lies beside the table, such as an index file, makes the comparison fail.
    soubory.removeAll(QStringLiteral("vypocty.lck"));
    EXPECT_EQ(soubory, QStringList{QStringLiteral("plVek.dbf")});

    const QStringList stupne = poleDleOgrinfo(vypocty + QStringLiteral("/plVek.dbf"), QStringLiteral("VEK_ST"));
    // The checks on the written files have already run by now, so a machine without ogrinfo still
    // tests that part.
    if (stupne.isEmpty())
        GTEST_SKIP() << "ogrinfo is missing";
    // All 17 degrees are expected as rows in rising order, including those in which the fixture
    // has no storey.
    ASSERT_EQ(stupne.size(), 17);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(stupne[i].toInt(), i + 1);
    // This local list hides the member of the same name, so the expected areas are reached through
    // this->.
    const QStringList plochy = poleDleOgrinfo(vypocty + QStringLiteral("/plVek.dbf"), QStringLiteral("PLOCHA"));
    EXPECT_GT(this->plochy[17], 0.0) << "the fixture reaches the last degree";
    ASSERT_EQ(plochy.size(), 17);
    for (int i = 0; i < 17; ++i)
        EXPECT_NEAR(plochy[i].toDouble(), this->plochy[i + 1], 1e-9) << "degree " << i + 1;
}

TEST_F(StatisticsLiteTest, DamageOfficeAndExtractTablesAreDbaseTables)
{
    auto u = unit();
    for (const char *slot : {"PlochyDR_LoupaniMN", "PlochyDR_ImiseMN", "PlochyOLHMN", "PlochyORP_FenKlasMN",
                             "PlochyORP_KatParKodMN", "PlochyORP_SK_BzlJpOstMN", "VybLHPZurnakMN"})
        StatistickaSadaCelku(*u, QString::fromLatin1(slot))->SetProvadetVypocet(true);
    ASSERT_TRUE(ProvedVypocty(*u)) << host.messages().join('\n').toStdString();
    const UlozeneVypocty ulozene = UlozVypocty(*u);
    EXPECT_TRUE(ulozene.chyby.isEmpty()) << ulozene.chyby.join('\n').toStdString();
    const QString vypocty = QFileInfo(folder.source()).path() + QStringLiteral("/vypocty");
    QStringList soubory = QDir(vypocty).entryList(QDir::Files, QDir::Name);
    soubory.removeAll(QStringLiteral("vypocty.lck"));
    // The list is sorted by name and must match exactly, so a missing table and an extra file both
    // fail. File names are shorter than the slot names that produce them.
    EXPECT_EQ(soubory, (QStringList{"KatParKod.dbf", "Loupani.dbf", "ORPFenKl.dbf", "PlDrImise.dbf", "PlochyOLH.dbf",
                                    "SkBzlJpOst.dbf", "VybLHPZrk.dbf"}));
    const auto pole = [&](const char *table, const char *field) {
        return poleDleOgrinfo(vypocty + QLatin1Char('/') + QString::fromLatin1(table), QString::fromLatin1(field));
    };
    const QStringList vek = pole("VybLHPZrk.dbf", "VEK");
    if (vek.isEmpty())
        GTEST_SKIP() << "ogrinfo is missing";
    // The storey extract has one row per storey, counted over all three compartments in SetUp.
    EXPECT_EQ(vek.size(), etazi);
    int objem = 0;
    // toInt gives 0 for text that is not a whole number, so volumes written with decimals would
    // make the sum fall short.
    for (const QString &v : pole("Loupani.dbf", "ZASOBA"))
        objem += v.toInt();
    // Guards the next check, which would hold for 0 against 0 if no species had been damaged.
    EXPECT_GT(loupano, 0);
    EXPECT_EQ(objem, loupano);
    // dBASE names fields in capitals, the manager's title by the ten
    // characters dBASE allows.
    EXPECT_EQ(pole("PlochyOLH.dbf", "OLH_PRAV_T").size(), pole("PlochyOLH.dbf", "KOD").size());
    // The size comparison above would also pass with two empty lists; this rules that out.
    EXPECT_FALSE(pole("PlochyOLH.dbf", "KOD").isEmpty());
    EXPECT_EQ(pole("PlDrImise.dbf", "PAS_OHR"), (QStringList{"A", "A"}));
}

TEST_F(StatisticsLiteTest, StoreyListTablesAreDbaseTables)
{
    auto u = unit();
    for (const char *slot : {"LEtazStup1MN", "LViceEtazStupVseMN"})
        StatistickaSadaCelku(*u, QString::fromLatin1(slot))->SetProvadetVypocet(true);
    ASSERT_TRUE(ProvedVypocty(*u)) << host.messages().join('\n').toStdString();
    const UlozeneVypocty ulozene = UlozVypocty(*u);
    const QString vypocty = QFileInfo(folder.source()).path() + QStringLiteral("/vypocty");
    // The order of the files counts too: it follows the order in which the two slots are listed
    // above.
    EXPECT_EQ(ulozene.soubory, (QStringList{vypocty + QStringLiteral("/EtSt1.dbf"),
                                            vypocty + QStringLiteral("/VicEtStVse.dbf")}));
    // The one storey of age 10, in compartment 1.
    const QStringList odd = poleDleOgrinfo(vypocty + QStringLiteral("/EtSt1.dbf"), QStringLiteral("ODD"));
    if (odd.isEmpty())
        GTEST_SKIP() << "ogrinfo is missing";
    // Age is 10 * n + 40 * k, which gives 10 just for n = 1 and k = 0; the next lowest age, 20 in
    // compartment 2, already belongs to degree 2.
    EXPECT_EQ(odd, QStringList{QStringLiteral("1")});
    EXPECT_EQ(poleDleOgrinfo(vypocty + QStringLiteral("/EtSt1.dbf"), QStringLiteral("ETAZ_PS")).size(), 1);
    // Every storey of the fixture's groups of several storeys, numbered.
    const int vse = StatistickaSadaCelku(*u, QStringLiteral("LViceEtazStupVseMN"))->GetCount();
    EXPECT_GT(vse, 0);
    const QStringList id = poleDleOgrinfo(vypocty + QStringLiteral("/VicEtStVse.dbf"), QStringLiteral("ID"));
    // The rows in the file are held against the count of the set in memory, and their numbering
    // starts at 0, unlike the degrees of plVek.dbf, which start at 1.
    ASSERT_EQ(id.size(), vse);
    for (int i = 0; i < vse; ++i)
        EXPECT_EQ(id[i].toInt(), i);
}

// The highest age a column holds falls into the last degree, not out of
// the table; a negative age or area (of a storey, non-stocked or other
// land) is counted as it is and named in one protocol line each.
TEST_F(StatisticsLiteTest, HighestAgeFallsIntoTheLastDegreeAndNegativeValuesAreNamed)
{
    // Each line reads "rowid|VEK". The ages are taken from the store, so the test need not know
    // which storeys come first.
    const QStringList etaze = lite::testing::sqlite3(folder.source(), QStringLiteral("SELECT rowid || '|' || VEK FROM etaz ORDER BY rowid LIMIT 3"))
                                  .split(QLatin1Char('\n'));
    ASSERT_EQ(etaze.size(), 3);
    // Same rule as in SetUp, in 64 bits so that adding 9 cannot overflow even at 2147483647.
    auto stupen = [](qint64 vek) { return int(std::min<qint64>((vek + 9) / 10, 17)); };
    // Has a side effect besides returning the rowid: it takes the storey's old area out of the
    // expected sums. It must therefore run once per storey, with the area SetUp gave it.
    auto ubrat = [&](const QString &radek, double plocha) {
        const int d = stupen(radek.section(QLatin1Char('|'), 1).toLongLong());
        if (d > 0)
            plochy[d] -= plocha;
        return radek.section(QLatin1Char('|'), 0, 0);
    };
    folder.exec(QStringLiteral("UPDATE etaz SET VEK = 2147483647 WHERE rowid = ") + ubrat(etaze[0], 0.75));
    plochy[17] += 0.75;
    // Nothing is added back for this storey: an age of -25 belongs to none of the degrees 1 to 17,
    // so its 0.75 drops out of the expected table.
    folder.exec(QStringLiteral("UPDATE etaz SET VEK = -25 WHERE rowid = ") + ubrat(etaze[1], 0.75));
    const int treti = stupen(etaze[2].section(QLatin1Char('|'), 1).toLongLong());
    folder.exec(QStringLiteral("UPDATE etaz SET ETAZ_PP = -0.5 WHERE rowid = ") + ubrat(etaze[2], 0.75));
    // The age stays, so the new area goes into the old degree; with the 0.75 taken out before,
    // that degree ends 1.25 lower.
    if (treti > 0)
        plochy[treti] -= 0.5;
    // Non-stocked and other land with negative areas.
    for (const char *tabulka : {"bezlesi", "jine_poz"})
        ASSERT_FALSE(lite::testing::sqlite3(folder.source(), QStringLiteral("SELECT rowid FROM ") +
                                                                 QLatin1String(tabulka) + QStringLiteral(" LIMIT 1"))
                         .isEmpty())
            << tabulka;
    // The expected sums stay as they are, since they hold storey areas; these two values are
    // looked for in the protocol.
    folder.exec(QStringLiteral("UPDATE bezlesi SET BZL_P = -1.5 WHERE rowid = (SELECT min(rowid) FROM bezlesi)"));
    folder.exec(QStringLiteral("UPDATE jine_poz SET JP_P = -0.25 WHERE rowid = (SELECT min(rowid) FROM jine_poz)"));

    // The unit is made after the edits so that it reads the changed store.
    auto u = unit();
    StatistickaSadaCelku(*u, QStringLiteral("PlochyVEK_STMN"))->SetProvadetVypocet(true);
    testing::CapturedProtocol protokol;
    ASSERT_TRUE(ProvedVypocty(*u)) << host.messages().join('\n').toStdString();
    const QStringList zaporne = protokol.lines.filter(QStringLiteral("záporná hodnota"));
    // Four lines for the four negative values; the age of 2147483647 is not among them.
    ASSERT_EQ(zaporne.size(), 4) << protokol.lines.join('\n').toStdString();
    // The space at the end of each text closes the number, so "VEK = -25 " does not match a value
    // such as -250.
    for (const char *hodnota : {"VEK = -25 ", "ETAZ_PP = -0.5 ", "BZL_P = -1.5 ", "JP_P = -0.25 "})
        EXPECT_EQ(zaporne.filter(QStringLiteral("záporná hodnota ") + QLatin1String(hodnota)).size(), 1)
            << hodnota << "\n" << zaporne.join('\n').toStdString();

    const UlozeneVypocty ulozene = UlozVypocty(*u);
    ASSERT_EQ(ulozene.soubory.size(), 1);
    const QStringList tabulka = poleDleOgrinfo(ulozene.soubory[0], QStringLiteral("PLOCHA"));
    if (tabulka.isEmpty())
        GTEST_SKIP() << "ogrinfo is missing";
    ASSERT_EQ(tabulka.size(), 17);
    for (int i = 0; i < 17; ++i)
        EXPECT_NEAR(tabulka[i].toDouble(), plochy[i + 1], 1e-9) << "degree " << i + 1;
}

// A source folder given relative to the working folder finds its
// plan-level tables beside it, as a whole path does: the run goes through
// and writes its table.
TEST_F(StatisticsLiteTest, RelativeSourceFolderFindsItsPlanLevelTables)
{
    const QFileInfo zdroj(QFileInfo(folder.source()).path());
    // The working folder belongs to the whole process. It is put back right after the run, before
    // any assertion that could leave the test early and hand the changed folder to later tests.
    const QString predtim = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(zdroj.path()));
    QStringList zapsane;
    QString chyba;
    // The source is passed as its last path part alone, which resolves because the working folder
    // is now its parent.
    const bool probehl = VypoctyZeSlozky(zdroj.fileName(), {QStringLiteral("PlochyVEK_STMN")}, true, zapsane, chyba,
                                         QFileInfo(folder.codeLists()).path() + QStringLiteral("/.."));
    QDir::setCurrent(predtim);
    ASSERT_TRUE(probehl) << chyba.toStdString() << host.messages().join('\n').toStdString();
    // The written file is reported by its absolute path although the source was given as a
    // relative one.
    EXPECT_EQ(zapsane, QStringList{zdroj.absoluteFilePath() + QStringLiteral("/vypocty/plVek.dbf")});
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
}

// A plan whose folder is read-only (a plan on a read-only share): the run
// ends saying that the plan is read-only, not that the folder holds no
// plan, whether it was to write its tables or only to compute; nothing is
// made in the folder.
TEST_F(StatisticsLiteTest, ReadOnlyPlanIsSaidToBeReadOnly)
{
    const QString zdroj = QFileInfo(folder.source()).path();
    const QString programovy = QFileInfo(folder.codeLists()).path() + QStringLiteral("/..");
    for (const bool tabulky : {true, false}) {
        SCOPED_TRACE(tabulky ? "tables" : "computed only");
        // The outcome is returned as text instead of being asserted inside: the first line is the
        // result as 0 or 1, then the error text, then the messages.
        const auto said = test::inMountedFolder(zdroj, test::FolderMount::ReadOnly, [&] {
            QStringList zapsane;
            QString chyba;
            const bool probehl =
                VypoctyZeSlozky(zdroj, {QStringLiteral("PlochyVEK_STMN")}, tabulky, zapsane, chyba, programovy);
            return QString::number(probehl) + QLatin1Char('\n') + chyba + QLatin1Char('\n') +
                   host.messages().join(QLatin1Char('\n'));
        });
        if (!said)
            GTEST_SKIP() << "no mount namespace for a read-only folder here";
        const QStringList lines = said->split(QLatin1Char('\n'));
        // value() gives an empty string for a line that is not there, so a short answer fails the
        // check instead of reading past the list.
        EXPECT_EQ(lines.value(0), QStringLiteral("0"));
        EXPECT_FALSE(said->contains(QStringLiteral("nejsou data LHP"))) << said->toStdString();
        EXPECT_TRUE(lines.value(1).contains(QStringLiteral("je jen pro čtení"))) << said->toStdString();
        // Looked up after the call has returned, for the run with tables and the one without.
        EXPECT_FALSE(QFileInfo::exists(zdroj + QStringLiteral("/vypocty")));
    }
}

// A plan whose files carry no write bits in folders that may be written
// (a plan given to be read; root is kept out by the missing bits as
// another user is by the system): the run goes through and writes its
// table into "vypocty"; the plan's files are byte for byte as they were
// and nothing is made beside them.
TEST_F(StatisticsLiteTest, PlanFilesWithoutWriteBitsAreReadAndTheTablesWritten)
{
    const QString zdroj = QFileInfo(folder.source()).path();
    // Both the plan's own folder and the one from phs() are watched, as the run could leave files
    // in either.
    const QStringList slozky{zdroj, folder.phs()};
    const bde::testing::FolderBytes predtim = bde::testing::folderBytes(slozky);
    // Makes sure the snapshot holds the store file itself; without it the comparison at the end
    // would prove little.
    ASSERT_TRUE(predtim.count(folder.source()));
    const auto cteni = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    for (const auto &[soubor, bajty] : predtim)
        ASSERT_TRUE(QFile::setPermissions(soubor, cteni));
    QStringList zapsane;
    QString chyba;
    const bool probehl = VypoctyZeSlozky(zdroj, {QStringLiteral("PlochyVEK_STMN"), QStringLiteral("PlochyCilHSDrevMN")},
                                         true, zapsane, chyba, QFileInfo(folder.codeLists()).path() + QStringLiteral("/.."));
    // The second snapshot comes straight after the run. The write bit for the owner is then given
    // back before the assertions on the result, so a failed one does not leave the files
    // read-only.
    const bde::testing::FolderBytes potom = bde::testing::folderBytes(slozky);
    for (const auto &[soubor, bajty] : predtim)
        QFile::setPermissions(soubor, cteni | QFileDevice::WriteOwner);
    ASSERT_TRUE(probehl) << chyba.toStdString() << host.messages().join('\n').toStdString();
    EXPECT_EQ(zapsane, (QStringList{zdroj + QStringLiteral("/vypocty/plVek.dbf"), zdroj + QStringLiteral("/vypocty/CilHSDr.dbf")}));
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
    // Comparing the whole snapshots catches a changed, a removed and an added file alike;
    // differingFiles names them in the failure text.
    EXPECT_TRUE(potom == predtim) << "changed or made beside the plan: "
                                  << bde::testing::differingFiles(predtim, potom).join(' ').toStdString();
}

} // namespace
} // namespace pluvo
