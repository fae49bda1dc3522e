// The remembered sources and the chooser's work without its window: at
// most nine entries, the set file in the configuration folder, new sources
// from the templates beside the program, and the file helpers.

#include "forest/unit/sources/Zdroje.h"

#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/tests/Gen97Fixture.h"
#include "forest/unit/ForestUnitModule.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/port/bde/Database.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pluvo {
namespace {

// Every test works against its own temporary folder: the program folder and the configuration
// folder are pointed into it, so templates, working copies and the set file stay apart from real
// ones. Dialogs are answered from what a test queues in host beforehand.
class ZdrojeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitForestUnitModule();
        SetUserConfigFolder(dir.filePath(QStringLiteral("config")));
        SetProgramFolder(dir.filePath(QStringLiteral("prog")));
        QDir().mkpath(dir.filePath(QStringLiteral("prog")));
        // The switch is global and some tests turn it off, so each test starts with it on.
        PamatovatZdroje = true;
    }
    void TearDown() override
    {
        // These settings outlive the fixture while dir is deleted with it, so they are reset here
        // to keep later tests from using paths into a folder that is gone.
        SetProgramFolder(QString());
        SetUserConfigFolder(QString());
        PamatovatZdroje = true;
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    port::ScriptedHost host;
    QTemporaryDir dir;
};

TEST_F(ZdrojeTest, NineAtMostTheOldestGivesWay)
{
    TZdrojeMN set;
    // A fixed start makes the age order depend on the given times, not on the clock: zdroj1 gets
    // 8:01 and zdroj9 gets 8:09.
    const QDateTime start(QDate(2026, 1, 1), QTime(8, 0));
    for (int i = 1; i <= 9; ++i)
        set.zapamatuj(QStringLiteral("/zdroj%1").arg(i), start.addSecs(i * 60));
    ASSERT_EQ(set.GetCount(), 9);
    // Choosing one again refreshes its time only.
    set.zapamatuj(QStringLiteral("/zdroj1"), start.addSecs(3600));
    EXPECT_EQ(set.GetCount(), 9);
    // The new time is 9:00, later than zdroj9's 8:09, which leaves zdroj2 with 8:02 as the oldest.
    EXPECT_EQ(set.podleAdresare(QStringLiteral("/zdroj1"))->mDateTime(), start.addSecs(3600));
    // The tenth takes the place of the one chosen longest ago: now zdroj2.
    TZdroje *tenth = set.zapamatuj(QStringLiteral("/zdroj10"), start.addSecs(7200));
    EXPECT_EQ(set.GetCount(), 9);
    // The returned pointer is the entry held by the set itself, so a caller can go on using it
    // while the set lives.
    EXPECT_EQ(tenth, set.podleAdresare(QStringLiteral("/zdroj10")));
    EXPECT_EQ(set.podleAdresare(QStringLiteral("/zdroj2")), nullptr);
    EXPECT_NE(set.podleAdresare(QStringLiteral("/zdroj1")), nullptr);
    // The value falls as the time grows: zdroj3 at 8:03 gives more than the tenth at 10:00, so
    // ascending order puts the newest first.
    EXPECT_GT(set.podleAdresare(QStringLiteral("/zdroj3"))->DateTimeJakoMinusFloat(),
              tenth->DateTimeJakoMinusFloat());
}

TEST_F(ZdrojeTest, CodeAndNameFromTheSourcesHeader)
{
    gen97::testing::Store97 store;
    TZdrojeMN set;
    // No time is passed here. The code and name come from the LHC.DB found in the folder being
    // remembered.
    TZdroje *z = set.zapamatuj(store.source());
    EXPECT_EQ(z->FLHC_KOD, 654321);
    EXPECT_EQ(z->FLHC_NAZ, QStringLiteral("Horní Les"));
    // A folder without LHC.DB is remembered with empty code and name.
    TZdroje *other = set.zapamatuj(path(QStringLiteral("prog")));
    EXPECT_EQ(other->FLHC_KOD, 0);
    EXPECT_TRUE(other->FLHC_NAZ.isEmpty());
}

TEST_F(ZdrojeTest, TheSetFileKeepsTheSourcesWhileTheSwitchIsOn)
{
    {
        // With no set file yet, loading still gives a usable empty set.
        auto set = NactiZdroje();
        EXPECT_EQ(set->GetCount(), 0);
        set->zapamatuj(QStringLiteral("/a"), QDateTime(QDate(2026, 3, 1), QTime(10, 30)));
        set->zapamatuj(QStringLiteral("/b"));
        UlozZdroje(*set);
    }
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("config/ZdrojeAdr.Zuk"))));
    // The first set was destroyed with its block, so what is found here can only come from the
    // file.
    auto again = NactiZdroje();
    ASSERT_EQ(again->GetCount(), 2);
    EXPECT_EQ(again->podleAdresare(QStringLiteral("/a"))->mDateTime(), QDateTime(QDate(2026, 3, 1), QTime(10, 30)));
    // Off: an empty set, and nothing written.
    PamatovatZdroje = false;
    // The file with two sources still exists at this point, so the empty result comes from the
    // switch and not from a missing file.
    EXPECT_EQ(NactiZdroje()->GetCount(), 0);
    // The old file has to go first, otherwise its presence would hide whether the save wrote
    // anything. The set being saved still holds two sources.
    QFile::remove(path(QStringLiteral("config/ZdrojeAdr.Zuk")));
    UlozZdroje(*again);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("config/ZdrojeAdr.Zuk"))));
}

TEST_F(ZdrojeTest, ANewParadoxSourceFromTheTemplates)
{
    VytvorSablonyZdroju(path(QStringLiteral("prog")));
    const QString folder = path(QStringLiteral("lhc/DATA"));
    // Queued before the call, because creating the source also asks for the PHS templates to copy.
    host.chosenFiles.push_back(path(QStringLiteral("prog/PRAZDDATA/PHS")));
    ASSERT_TRUE(ZalozZdrojParadox(folder)) << host.messages().join('\n').toStdString();
    EXPECT_TRUE(bde::Database(folder).tableExists(QStringLiteral("ODDELENI.DB")));
    // The PHS tables land in a folder beside DATA, not inside it.
    EXPECT_TRUE(bde::Database(path(QStringLiteral("lhc/PHS"))).tableExists(QStringLiteral("MAJETKY.DB")));
    // The kinds of land ("CES", "ROK", "TTP") fit their columns whole.
    for (const char *table : {"BEZLESI.DB", "JINE_POZ.DB"}) {
        const bde::TableSchema schema = bde::Database(folder).tableSchema(QString::fromLatin1(table));
        // The first letter picks the column: BEZLESI.DB has BZL_DRUH, JINE_POZ.DB has JP_DRUH.
        const int at = schema.fieldIndex(table[0] == 'B' ? u"BZL_DRUH" : u"JP_DRUH");
        ASSERT_GE(at, 0) << table;
        EXPECT_EQ(schema.fields[at].size, 3) << table;
    }
    // No working folder is left beside it.
    EXPECT_EQ(QDir(path(QStringLiteral("lhc"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{QStringLiteral("DATA"), QStringLiteral("PHS")}));

    // A folder holding tables: "Ne" leaves it, "Ano" writes the templates.
    QFile odd(QDir(folder).filePath(QStringLiteral("ODDELENI.DB")));
    // A plain text marker replaces the table, so the content alone tells whether the templates
    // were written over it.
    ASSERT_TRUE(odd.open(QIODevice::WriteOnly | QIODevice::Truncate));
    odd.write("stara data");
    odd.close();
    // "Ne" must come first: it leaves the marker in place for the "Ano" case to overwrite.
    const struct {
        port::MsgButton answer;
        bool written;
    } cases[] = {{port::MsgButton::No, false}, {port::MsgButton::Yes, true}};
    for (const auto &c : cases) {
        host.answers.push_back(c.answer);
        EXPECT_EQ(ZalozZdrojParadox(folder), c.written);
        QFile f(QDir(folder).filePath(QStringLiteral("ODDELENI.DB")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Both sides are truth values: after "Ne" the marker is still there and written is false,
        // after "Ano" both turn round.
        EXPECT_EQ(f.readAll() == "stara data", !c.written);
    }
}

TEST_F(ZdrojeTest, ANewSqliteSourceFromTheTemplates)
{
    VytvorSablonyZdroju(path(QStringLiteral("prog")));
    const QString folder = path(QStringLiteral("lite/DATA"));
    QDir().mkpath(folder);
    // One stray file is enough to make the folder count as occupied and bring up the question.
    QFile old(QDir(folder).filePath(QStringLiteral("stary.txt")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    host.chosenFiles.push_back(path(QStringLiteral("prog/PrazdDatLite/PHS")));
    // "Ano" to deleting what the folder holds.
    host.answers.push_back(port::MsgButton::Yes);
    ASSERT_TRUE(ZalozZdrojLite(folder)) << host.messages().join('\n').toStdString();
    // Comparing the whole list shows both that the database was made and that stary.txt is gone.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("zdroj.s3db")});
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("lite/PHS/PHS.s3db"))));
}

TEST_F(ZdrojeTest, AMissingTemplateIsNamedAndNothingIsMade)
{
    const struct {
        bool (*make)(const QString &);
        const char *templ;
    } cases[] = {{&ZalozZdrojParadox, "PRAZDDATA"}, {&ZalozZdrojLite, "PrazdDatLite"}};
    for (const auto &c : cases) {
        // Messages from the previous case are dropped, so the count of one below belongs to this
        // case alone.
        host.clear();
        // This test writes no templates into the program folder, so both creators must refuse
        // before making the target folder.
        EXPECT_FALSE(c.make(path(QStringLiteral("novy/DATA"))));
        ASSERT_EQ(host.messages().size(), 1);
        EXPECT_TRUE(host.messages().first().contains(QString::fromLatin1(c.templ))) << c.templ;
        EXPECT_FALSE(QDir(path(QStringLiteral("novy/DATA"))).exists());
    }
}

TEST_F(ZdrojeTest, FileHelpers)
{
    const QString a = path(QStringLiteral("a"));
    QDir().mkpath(a + QStringLiteral("(1)"));
    QDir().mkpath(a + QStringLiteral("(2)"));
    // Numbers 1 and 2 are taken, so the first free one is 3.
    EXPECT_EQ(PrvniVolnyCislovanyNazev(a), a + QStringLiteral("(3)"));
    QDir().mkpath(a);
    EXPECT_FALSE(AdresarObsahujeSoubory(a));
    EXPECT_TRUE(NajdiPrvniSouborSPriponou(QStringLiteral("s3db"), a).isEmpty());
    // b.s3db is created before a.s3db, so finding a.s3db below shows that the choice goes by name
    // and not by creation order.
    for (const char *name : {"b.s3db", "a.s3db", "c.txt"}) {
        QFile f(QDir(a).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(AdresarObsahujeSoubory(a));
    // The result is the bare file name, without the folder.
    EXPECT_EQ(NajdiPrvniSouborSPriponou(QStringLiteral("s3db"), a), QStringLiteral("a.s3db"));
    // The target folder does not exist yet; the copy makes it.
    KopirujVsechnySoubory(a, path(QStringLiteral("b")));
    EXPECT_EQ(QDir(path(QStringLiteral("b"))).entryList(QDir::Files).size(), 3);
    SmazVsechnySoubory(a);
    EXPECT_FALSE(AdresarObsahujeSoubory(a));
}

TEST_F(ZdrojeTest, ATablesWorkingCopyGoesBackWithEveryFile)
{
    gen97::testing::Store97 store;
    const QString table = bde::tablePath(store.source(), QStringLiteral("ETAZ.DB"));
    const QString copy = KopirujTabulkuDoProgramovehoAdresare(table);
    ASSERT_TRUE(QFile::exists(copy));
    EXPECT_NE(QFileInfo(copy).absolutePath(), QFileInfo(table).absolutePath());
    // Added after the copy was taken, so this row must vanish once the copy is put back.
    store.add(QStringLiteral("ETAZ.DB"), {{"VAZBA", 1}, {"ETAZ", QStringLiteral("9")}});
    // The copy, taken before the row, goes back over the table.
    VratTabulkuZProgramovehoAdresare(table);
    EXPECT_FALSE(QFile::exists(copy));
    bde::Table t;
    t.setTableName(table);
    t.open();
    // Zero rows show that the table was overwritten by the earlier copy, not merely left as it
    // was.
    EXPECT_EQ(t.recordCount(), 0);
}

} // namespace
} // namespace pluvo

namespace pluvo {
namespace {

class ChooserTest : public ZdrojeTest {};

TEST_F(ChooserTest, DialogFunctionsAnswerAndRemember)
{
    gen97::testing::Store97 store;
    // The order matters: the second case remembers nothing new and finds the source saved by the
    // first, so both expect one.
    const struct {
        const char *name;
        bool answer;
        QString expected;
        int remembered;
    } cases[] = {
        {"chosen", true, store.source(), 1},
        {"left", false, QString::fromLatin1(kNicSeNevybralo), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // With nothing queued, the dialog counts as left without a choice and kNicSeNevybralo
        // comes back.
        if (c.answer)
            host.chosenFiles.push_back(store.source());
        EXPECT_EQ(VyberAdresarDB(false, store.root(), QStringLiteral("Vyber"), ukazZdroje), c.expected);
        // Loading from the file shows that the choice was saved by the call itself.
        auto set = NactiZdroje();
        EXPECT_EQ(set->GetCount(), c.remembered);
        EXPECT_EQ(set->podleAdresare(store.source())->FLHC_KOD, 654321);
    }
}

TEST_F(ChooserTest, AMissingStartFolderOpensTheHomeFolder)
{
    VyhledejAdresar(path(QStringLiteral("neni")), QStringLiteral("Vyber"), QStringLiteral("*.*"), neukazZdroje);
    // Guards back() below, which needs at least one recorded call.
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls.back().kind, QStringLiteral("folder"));
    EXPECT_EQ(host.calls.back().text, QDir::homePath());
}

TEST_F(ChooserTest, AFileChoiceWithoutTheListStopsRemembering)
{
    host.chosenFiles.push_back(path(QStringLiteral("a.xml")));
    EXPECT_EQ(VyberSoubor(dir.path(), QStringLiteral("Soubor"), QStringLiteral("*.xml"), neukazZdroje),
              path(QStringLiteral("a.xml")));
    // neukazZdroje turns the global switch off, and it stays off after the call returns.
    EXPECT_FALSE(PamatovatZdroje);
    EXPECT_FALSE(QFile::exists(SouborZdroju()));
    host.chosenFiles.push_back(path(QStringLiteral("b.xml")));
    VyberSoubor(dir.path(), QStringLiteral("Soubor"), QStringLiteral("*.xml"), ukazZdroje);
    EXPECT_TRUE(PamatovatZdroje);
    // Only the second choice is counted, since the first was made with remembering off.
    EXPECT_EQ(NactiZdroje()->GetCount(), 1);
}

} // namespace
} // namespace pluvo
