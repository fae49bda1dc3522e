// Converting units into a generation-98 store (from a generation-97 store
// and from older plan records) and Paradox tables into dBASE tables read
// back by ogrinfo.

#include "forest/unit/t_ConvertLesniCelek.h"

#include "forest/model/levels/e_Oddeleni.h"
#include "forest/stores/paradox/Gen98Schema.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/tests/Gen97Compare.h"
#include "forest/stores/paradox/tests/Gen97Fixture.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/stores/sqlite/LiteCompartment.h"
#include "forest/stores/sqlite/tests/LiteFixture.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/tests/Lhp160Fixture.h"

#include "platform/port/bde/Table.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QProcess>

#include <sys/wait.h>

#include <gtest/gtest.h>

namespace pluvo {
namespace {

// Every compartment of a unit, walked from the first, as listings.
QStringList walkedListings(TLesniCelek &unit)
{
    QStringList out;
    unit.nactiPrvniOddeleni();
    while (TOddeleni *odd = unit.AktualniOddeleni()) {
        out << gen97::testing::dumpAsStoredBy98(*odd);
        if (unit.KonecOddeleni())
            break;
        unit.nactiOddeleni();
    }
    return out;
}

QStringList readBack98(const QString &program, const QString &folder)
{
    TOvr98 m(program);
    m.openSource(folder);
    QStringList out;
    for (const auto &odd : gen98::testing::readAll(m))
        out << gen98::testing::dump(*odd);
    return out;
}

// A digest of every file below a folder, by relative name.
QMap<QString, QByteArray> folderDigest(const QString &folder)
{
    QMap<QString, QByteArray> out;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            out[QDir(folder).relativeFilePath(path)] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
    }
    return out;
}

// A generation-97 store of three compartments opened as a unit, with the
// code lists of both generations in its program folder.
class Convert97Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int odd : {1, 2, 5})
            store.addCompartment(odd);
        gen98::createCodeLists(store.program() + QStringLiteral("/CISELNIK"));
        unit.SetProgramovyAdresar(store.program());
        unit.NajdiTypDatLHP(false, store.source(), false, true, true, false);
        ASSERT_EQ(unit.GetTypDatLHP(), qob97);
    }
    port::ScriptedHost host;
    gen97::testing::Store97 store;
    TLesniCelek unit;
};

TEST_F(Convert97Test, Generation97StoreBecomesAGeneration98StoreWithTheSameTree)
{
    const QStringList expected = walkedListings(unit);
    ASSERT_EQ(expected.size(), 3);

    const QString target = store.root() + QStringLiteral("/cil/DATA");
    unit.nactiPrvniOddeleni();
    ASSERT_TRUE(PrevedLesniCelekDoQob98(unit, target)) << host.messages().join('\n').toStdString();
    const QStringList read = readBack98(store.program(), target);
    ASSERT_EQ(read.size(), expected.size());
    for (qsizetype i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i].toStdString(), expected[i].toStdString());
    // No working folder is left beside the target.
    EXPECT_EQ(QDir(store.root() + QStringLiteral("/cil")).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{QStringLiteral("DATA"), QStringLiteral("PHS")}));
}

TEST_F(Convert97Test, AConversionStoppedHalfWayLeavesTheTargetAsItWas)
{
    const QString target = store.root() + QStringLiteral("/cil/DATA");
    // A first conversion makes the target; the second stops at compartment 2.
    unit.nactiPrvniOddeleni();
    ASSERT_TRUE(PrevedLesniCelekDoQob98(unit, target));
    const auto before = folderDigest(store.root() + QStringLiteral("/cil"));
    unit.nactiPrvniOddeleni();
    host.clear();
    EXPECT_FALSE(PrevedLesniCelekDoQob98(unit, target, [](int, int odd) { return odd != 2; }));
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Konverze byla přerušena; cíl zůstal beze změny.")});
    EXPECT_EQ(folderDigest(store.root() + QStringLiteral("/cil")), before);
    EXPECT_EQ(QDir(store.root() + QStringLiteral("/cil")).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{QStringLiteral("DATA"), QStringLiteral("PHS")}));
}

TEST(ConvertUnit, OlderPlanRecordsBecomeAGeneration98Store)
{
    using namespace lhp160::testing;
    port::ScriptedHost host;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("lhp"));
    QDir().mkpath(source);
    ASSERT_TRUE(writeRecords(source + QStringLiteral("/123456.01V"),
                             {speciesRecord(1, "A", 101, "1", 50, "SM", 70, {{33, QStringLiteral("3")}}),
                              speciesRecord(1, "A", 101, "1", 50, "BK", 30), speciesRecord(1, "A", 205, "1", 0, "", 0,
                                                                                           {{48, QStringLiteral("10")},
                                                                                            {49, QStringLiteral("1")},
                                                                                            {50, QStringLiteral("40")}})}));
    ASSERT_TRUE(writeRecords(source + QStringLiteral("/123456.03V"), {speciesRecord(4, "B", 101, "2", 80, "DB", 100)}));
    const QString program = dir.filePath(QStringLiteral("prog"));
    gen98::createCodeLists(program + QStringLiteral("/CISELNIK"));
    TLesniCelek unit;
    unit.SetProgramovyAdresar(program);
    unit.NajdiTypDatLHP(false, source, false, true, true, false);
    ASSERT_EQ(unit.GetTypDatLHP(), LHP160);
    const QStringList expected = walkedListings(unit);
    ASSERT_EQ(expected.size(), 2);
    unit.nactiPrvniOddeleni();
    const QString target = dir.filePath(QStringLiteral("cil/DATA"));
    ASSERT_TRUE(PrevedLesniCelekDoQob98(unit, target)) << host.messages().join('\n').toStdString();
    const QStringList read = readBack98(program, target);
    ASSERT_EQ(read.size(), expected.size());
    for (qsizetype i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i].toStdString(), expected[i].toStdString());
}

// A text the SQLite store holds whole but the generation-98 column cannot
// is never cut: the conversion stops naming the table, the row and the
// column, and no target is made.
TEST(ConvertUnit, TextLongerThanItsNewColumnStopsTheConversionByName)
{
    port::ScriptedHost host;
    lite::testing::LiteFolder folder;
    ASSERT_TRUE(folder.valid());
    {
        auto m = folder.open();
        ASSERT_TRUE(m);
        ASSERT_TRUE(UlozOddeleni_DBVCL(*gen98::testing::makeCompartment(1, 1, 1), *m, BezBarvy1));
    }
    folder.exec(QStringLiteral("UPDATE porost SET MAJ_KOD = 'Lesy Horní s r.o.' WHERE rowid = (SELECT min(rowid) FROM porost)"));
    const QString program = QFileInfo(folder.codeLists()).path() + QStringLiteral("/..");
    gen98::createCodeLists(program + QStringLiteral("/CISELNIK"));
    TLesniCelek unit;
    unit.SetProgramovyAdresar(program);
    unit.NajdiTypDatLHP(false, QFileInfo(folder.source()).path(), true, false, false, true);
    ASSERT_EQ(unit.GetTypDatLHP(), DBlite);
    unit.nactiPrvniOddeleni();
    ASSERT_TRUE(unit.AktualniOddeleni()) << host.messages().join('\n').toStdString();
    const QString target = folder.root() + QStringLiteral("/cil/DATA");
    host.clear();
    EXPECT_FALSE(PrevedLesniCelekDoQob98(unit, target));
    const QString said = host.messages().join('\n');
    EXPECT_TRUE(said.contains(QStringLiteral("POROST.DB"), Qt::CaseInsensitive)) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("MAJ_KOD"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("řádek s ID"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Lesy Horní s r.o."))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("cíl zůstal beze změny"))) << said.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
}

// The values of a column of a Paradox table, row by row, trimmed.
QStringList columnOf(const QString &folder, const QString &file, const QString &column)
{
    bde::Table t;
    t.setTableName(bde::tablePath(folder, file));
    t.setReadOnly(true);
    t.open();
    QStringList out;
    for (t.first(); !t.eof(); t.next())
        out << t.value(column).toString().trimmed();
    return out;
}

// An SQLite store of compartments 1, 2 and 3 with the code lists of both
// kinds of store in its program folder; the target of its conversion
// beside it.
class ConvertLiteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.valid());
        auto m = folder.open();
        ASSERT_TRUE(m);
        for (int n : {1, 2, 3})
            ASSERT_TRUE(UlozOddeleni_DBVCL(*gen98::testing::makeCompartment(n, 1, 1), *m, BezBarvy1));
        gen98::createCodeLists(program() + QStringLiteral("/CISELNIK"));
    }
    QString program() const { return QFileInfo(folder.codeLists()).path() + QStringLiteral("/.."); }
    QString target() const { return folder.root() + QStringLiteral("/cil/DATA"); }

    // The unit over the store, not yet walked.
    std::unique_ptr<TLesniCelek> unit() const
    {
        auto u = std::make_unique<TLesniCelek>();
        u->SetProgramovyAdresar(program());
        u->NajdiTypDatLHP(false, QFileInfo(folder.source()).path(), true, false, false, true);
        return u;
    }
    // The store converted into `into` (the target when empty), as the
    // script tool converts it.
    bool convert(const QString &into = {}) const
    {
        auto u = unit();
        if (u->GetTypDatLHP() != DBlite)
            return false;
        u->nactiPrvniOddeleni();
        return PrevedLesniCelekDoQob98(*u, into.isEmpty() ? target() : into);
    }
    // The files of the target and of its plan-level folder.
    QMap<QString, QByteArray> targetFiles() const
    {
        QMap<QString, QByteArray> out = folderDigest(target());
        const QMap<QString, QByteArray> phs = folderDigest(folder.root() + QStringLiteral("/cil/PHS"));
        for (auto it = phs.begin(); it != phs.end(); ++it)
            out.insert(QStringLiteral("PHS/") + it.key(), it.value());
        return out;
    }
    QString said() const { return host.messages().join('\n'); }

    port::ScriptedHost host;
    lite::testing::LiteFolder folder;
};

// A compartment whose row number the program cannot hold (an ID above
// 2^31 - 1) is not read: the walk names it and goes on to the next one,
// handing out every other compartment once and none after the last. A row
// below a compartment with such a number leaves the compartment read in
// part, named too. Either way the conversion stops naming the compartment
// and leaves the target as it was.
TEST_F(ConvertLiteTest, ACompartmentThatCannotBeReadWholeStopsTheConversionByName)
{
    ASSERT_TRUE(convert()) << said().toStdString();
    const auto before = targetFiles();
    ASSERT_FALSE(before.isEmpty());
    const QString speciesOf2 = QStringLiteral(
        "drevina SET ID = ID %1 3000000000 WHERE VAZBA IN (SELECT e.ID FROM etaz e JOIN ps ON e.VAZBA = ps.ID "
        "JOIN porost p ON ps.VAZBA = p.ID JOIN dilec d ON p.VAZBA = d.ID JOIN Oddeleni o ON d.VAZBA = o.ID "
        "WHERE o.ODD = 2)");
    const struct {
        const char *what;
        QString row; // the table and rows made unreadable: "%1" is "+" or "-"
        QList<int> walked;
        QStringList passedBy;
        const char *named; // in the walk's message
        const char *stop;  // the conversion's message
    } cases[] = {
        {"the first compartment", QStringLiteral("Oddeleni SET ID = ID %1 3000000000 WHERE ODD = 1"), {2, 3}, {"1"},
         "tabulka Oddeleni, ID 300000000", "Konverze: oddělení 1 nelze načíst; cíl zůstal beze změny."},
        {"a compartment in the middle", QStringLiteral("Oddeleni SET ID = ID %1 3000000000 WHERE ODD = 2"), {1, 3},
         {"2"}, "tabulka Oddeleni, ID 300000000", "Konverze: oddělení 2 nelze načíst; cíl zůstal beze změny."},
        {"the last compartment", QStringLiteral("Oddeleni SET ID = ID %1 3000000000 WHERE ODD = 3"), {1, 2}, {"3"},
         "tabulka Oddeleni, ID 300000000", "Konverze: oddělení 3 nelze načíst; cíl zůstal beze změny."},
        {"species of a compartment", speciesOf2, {1, 2, 3}, {}, "tabulka drevina, ID 300000000",
         "Konverze: oddělení 2 nebylo načteno celé; cíl zůstal beze změny."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        folder.exec(QStringLiteral("UPDATE ") + c.row.arg(QLatin1Char('+')));
        host.clear();
        {
            auto u = unit();
            QList<int> walked;
            u->nactiPrvniOddeleni();
            while (TOddeleni *odd = u->AktualniOddeleni()) {
                walked << odd->ODD();
                if (u->KonecOddeleni())
                    break;
                u->nactiOddeleni();
            }
            EXPECT_EQ(walked, c.walked);
            EXPECT_EQ(u->NenactenaOddeleni(), c.passedBy);
            ASSERT_FALSE(host.messages().isEmpty());
            for (const QString &m : host.messages())
                EXPECT_TRUE(m.contains(QString::fromUtf8(c.named))) << m.toStdString();
        }
        host.clear();
        EXPECT_FALSE(convert());
        ASSERT_FALSE(host.messages().isEmpty());
        EXPECT_EQ(host.messages().last(), QString::fromUtf8(c.stop));
        EXPECT_EQ(targetFiles(), before);
        EXPECT_EQ(QDir(folder.root() + QStringLiteral("/cil")).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
                  (QStringList{QStringLiteral("DATA"), QStringLiteral("PHS")}));
        folder.exec(QStringLiteral("UPDATE ") + c.row.arg(QLatin1Char('-')));
    }
}

// What the SQLite store holds goes over whole: the kinds of land with
// codes of three characters, every letter of the new tables' code page.
// A character that code page lacks stops the conversion, which names the
// table, the column and the character and makes no target.
TEST_F(ConvertLiteTest, TextsGoOverWholeOrStopTheConversionByName)
{
    QFile source(folder.source());
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray original = source.readAll();
    source.close();
    const struct {
        const char *what;
        const char *update;
        const char *table, *column, *value; // read back, or named in the refusal
        const char *refused;                // the character named; none: converted
    } cases[] = {
        {"a kind of non-stocked land", "UPDATE bezlesi SET BZL_DRUH = 'CES'", "BEZLESI.DB", "BZL_DRUH", "CES", nullptr},
        {"a kind of other land", "UPDATE jine_poz SET JP_DRUH = 'TTP'", "JINE_POZ.DB", "JP_DRUH", "TTP", nullptr},
        {"letters of Windows-1250", "UPDATE porost SET MAJ_KOD = 'Hůrky – ř'", "POROST.DB", "MAJ_KOD", "Hůrky – ř",
         nullptr},
        {"a Chinese character", "UPDATE porost SET MAJ_KOD = 'Les 中'", "POROST.DB", "MAJ_KOD", "Les 中", "中"},
        {"an emoji in the header", "UPDATE lhc SET LHC_NAZ = 'Horní 😀'", "LHC.DB", "LHC_NAZ", "Horní 😀", "😀"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(source.open(QIODevice::WriteOnly | QIODevice::Truncate));
        source.write(original);
        source.close();
        QDir(folder.root() + QStringLiteral("/cil")).removeRecursively();
        folder.exec(QString::fromUtf8(c.update));
        host.clear();
        const bool converted = convert();
        const QString table = QString::fromLatin1(c.table), column = QString::fromLatin1(c.column);
        if (!c.refused) {
            ASSERT_TRUE(converted) << said().toStdString();
            const QStringList values = columnOf(target(), table, column);
            EXPECT_FALSE(values.isEmpty());
            for (const QString &v : values)
                EXPECT_EQ(v, QString::fromUtf8(c.value));
            continue;
        }
        EXPECT_FALSE(converted);
        for (const QString &part : {table, column, QString::fromUtf8(c.refused), QString::fromUtf8(c.value),
                                    QStringLiteral("cíl zůstal beze změny")})
            EXPECT_TRUE(said().contains(part, Qt::CaseInsensitive)) << part.toStdString() << "\n" << said().toStdString();
        EXPECT_FALSE(QFileInfo::exists(target()));
    }
}

// A conversion killed at any of its writes, from the first on, leaves the
// target as it was, file for file: every write goes into the working
// folder, which trades places with the target in one step after the last.
// The run that is not killed puts the new store in its place.
TEST_F(ConvertLiteTest, AConversionKilledAtItsWritesLeavesTheTargetAsItWas)
{
    ASSERT_TRUE(convert()) << said().toStdString();
    const auto before = targetFiles();
    folder.exec(QStringLiteral("UPDATE lhc SET LHC_NAZ = 'Nový název'"));
    // Once in this process first (see forkKilledAtWrite), into a target of
    // its own.
    int writes = 0;
    ASSERT_EQ(gen98::testing::forkKilledAtWrite(0, [&] { return convert(folder.root() + QStringLiteral("/jiny/DATA")); },
                                                &writes),
              0);
    ASSERT_GT(writes, 0);
    int kill = 1;
    for (;; kill += kill / 2 + 1) {
        const int child = gen98::testing::forkKilledAtWrite(kill, [&] { return convert(); });
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) != 77) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << "kill " << kill;
            break;
        }
        ASSERT_EQ(targetFiles(), before) << "killed at write " << kill;
    }
    EXPECT_GT(kill, 1);
    EXPECT_NE(targetFiles(), before);
    // The working folders the killed runs left went with the last run.
    EXPECT_EQ(QDir(folder.root() + QStringLiteral("/cil")).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{QStringLiteral("DATA"), QStringLiteral("PHS")}));
    EXPECT_EQ(columnOf(target(), QStringLiteral("LHC.DB"), QStringLiteral("LHC_NAZ")),
              QStringList{QStringLiteral("Nový název")});
}

TEST(ConvertUnit, SameOrNestedFoldersAreRefused)
{
    const struct {
        const char *from, *to;
        bool overlap;
    } cases[] = {
        {"/d/zdroj", "/d/zdroj", true},  {"/d/zdroj", "/d/zdroj/DATA", true}, {"/d/zdroj/DATA", "/d/zdroj", true},
        {"/d/zdroj/", "/d/zdroj", true}, {"/d/zdroj", "/d/zdroj2", false},    {"/d/a", "/d/b", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AdresarePrekryvaji(QString::fromLatin1(c.from), QString::fromLatin1(c.to)), c.overlap)
            << c.from << " " << c.to;
    port::ScriptedHost host;
    gen97::testing::Store97 store;
    TConvertLesniCelek tool;
    tool.SetQOBDirectory(store.source());
    tool.SetQOBOutputDirectory(store.source() + QStringLiteral("/novy"));
    tool.DoIt();
    EXPECT_EQ(tool.Error(), 1);
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_TRUE(host.messages().first().contains(store.source()));
    EXPECT_FALSE(QDir(store.source() + QStringLiteral("/novy")).exists());
}

// ---------------------------------------------------------------- dBASE

// ogrinfo's values of one column, row by row.
QStringList ogrValues(const QString &file, const QString &column)
{
    // ogrinfo takes a dBASE table by the extension ".dbf" only.
    QTemporaryDir copy;
    const QString dbf = copy.filePath(QStringLiteral("tabulka.dbf"));
    QFile::copy(file, dbf);
    QProcess p;
    p.start(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"), QStringLiteral("-q"), dbf});
    if (!p.waitForFinished(60000))
        return {QStringLiteral("ogrinfo did not finish")};
    QStringList out;
    const QString prefix = QStringLiteral("  ") + column + QStringLiteral(" (");
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (line.startsWith(prefix))
            out << line.mid(line.indexOf(QStringLiteral(") = ")) + 4).trimmed();
    // Nothing found: what ogrinfo said shows in the failure.
    if (out.isEmpty())
        out << text + QString::fromUtf8(p.readAllStandardError());
    return out;
}

TEST(ConvertTables, ParadoxTablesReadBackByOgrinfo)
{
    port::ScriptedHost host;
    gen97::testing::Store97 store;
    store.addCompartment(1);
    store.addCompartment(2);
    TConvert_DB_to_DBF_InDirectory tool;
    tool.SetDirectory(store.source());
    tool.SetComment(QStringLiteral("Převod"));
    tool.DoIt();
    ASSERT_EQ(tool.Error(), 0) << host.messages().join('\n').toStdString();
    EXPECT_EQ(tool.OutDirectory(), store.source() + QStringLiteral("/DBF/"));
    const QString drevina = store.source() + QStringLiteral("/DBF/DREVINA.DBf");
    ASSERT_TRUE(QFile::exists(drevina));
    EXPECT_EQ(ogrValues(drevina, QStringLiteral("DR_ZKR")),
              (QStringList{QStringLiteral("SM"), QStringLiteral("BK"), QStringLiteral("SM"), QStringLiteral("BK")}));
    EXPECT_EQ(ogrValues(store.source() + QStringLiteral("/DBF/LHC.DBf"), QStringLiteral("LHC_NAZ")),
              QStringList{QStringLiteral("Horní Les")});
    const QStringList zast = ogrValues(drevina, QStringLiteral("ZAST"));
    ASSERT_EQ(zast.size(), 4);
    EXPECT_EQ(zast.first().toDouble(), 70.0);
    // A second run writes the tables again.
    tool.DoIt();
    EXPECT_EQ(ogrValues(drevina, QStringLiteral("DR_ZKR")).size(), 4);
}

TEST(ConvertTables, ADamagedTableIsNamedAndLeavesItsEarlierResult)
{
    port::ScriptedHost host;
    gen97::testing::Store97 store;
    store.addCompartment(1);
    TConvert_DB_to_DBF_InDirectory tool;
    tool.SetDirectory(store.source());
    tool.DoIt();
    ASSERT_EQ(tool.Error(), 0);
    const QString earlier = store.source() + QStringLiteral("/DBF/ETAZ.DBf");
    QFile e(earlier);
    ASSERT_TRUE(e.open(QIODevice::ReadOnly));
    const QByteArray was = e.readAll();
    e.close();
    QFile damaged(store.source() + QStringLiteral("/ETAZ.DB"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("nejde o tabulku");
    damaged.close();
    tool.SetDirectory(store.source());
    tool.SetOutDirectory(QString());
    tool.DoIt();
    EXPECT_EQ(tool.Error(), 2);
    ASSERT_FALSE(host.messages().isEmpty());
    EXPECT_TRUE(host.messages().last().contains(QStringLiteral("ETAZ.DB")));
    ASSERT_TRUE(e.open(QIODevice::ReadOnly));
    EXPECT_EQ(e.readAll(), was);
    EXPECT_FALSE(QFile::exists(store.source() + QStringLiteral("/DBF/~ETAZ.DBf")));
}

TEST(ConvertTables, AMissingFolderIsError1)
{
    TConvert_DB_to_DBF_InDirectory tool;
    tool.SetDirectory(QStringLiteral("/nonexistent/folder"));
    tool.DoIt();
    EXPECT_EQ(tool.Error(), 1);
}

} // namespace
} // namespace pluvo
