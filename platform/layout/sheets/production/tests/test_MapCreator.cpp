// Map-sheet production: the target view chosen by the map space's class and
// centred on it, a scale set only where the view has none, the data files
// found through the data folder's index, the index checked (missing, faulty,
// wrong path, outdated, current), asked for and written by the program's
// own indexer, loaded once per folder, and the command file run last.

#include "fuzz_Templates.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/testing/Fuzzing.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/testing/ObjectModelTest.h"
#include "platform/core/testing/WorldFixture.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/display/scripts/e_LayerScript.h"
#include "platform/geometry/shapes/e_RectElements.h"
#include "platform/layout/sheets/e_MapSheetClasses.h"
#include "platform/layout/sheets/production/t_MapCreator.h"
#include "platform/layout/views/e_MapSheet.h"
#include "platform/port/ui/ScriptedHost.h"
#include "platform/script/run/ScriptRegistration.h"
#include "platform/script/files/FolderEntries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace pluvo::test {
namespace {

// Produces whole sheets from a template, a map space and a data folder, and checks which view is
// targeted, which data files are found and what the user is asked. The fixture makes the folder
// and owns the map spaces; tests write a template, queue the host's answers, call produce and then
// inspect the sheet and the recorded calls. Index tests also call the index functions and the
// filler directly. Answers must be queued before producing, because a view that needs a missing
// index asks at that moment.
class MapCreatorTest : public ObjectModelTest {
protected:
    void SetUp() override
    {
        RegisterTemplateTestClasses();
        port::setHost(&host);
        data = dir.filePath(QStringLiteral("data"));
        QDir().mkpath(data + QStringLiteral("/sub"));
        // Two line files, one of them in a subfolder, and one area file. The views ask for
        // "*.LIN", so a right search finds both line files and leaves out the third.
        touch(data + QStringLiteral("/les.lin"));
        touch(data + QStringLiteral("/sub/cesty.lin"));
        touch(data + QStringLiteral("/porosty.are"));
    }
    void TearDown() override
    {
        port::setHost(nullptr);
        ObjectModelTest::TearDown();
    }
    static void touch(const QString &path, const QByteArray &content = "x")
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    QString writeTemplate(const QByteArray &views, const QByteArray &commands = QByteArray())
    {
        const QString path = dir.filePath(QStringLiteral("list.txt"));
        touch(path, "[TMAPA]\nNAME=List\nMINX=0\nMINY=0\nWIDTH=0.4\nHEIGHT=0.3\nEND\n" + views + "[TText]\nNAME=Nazev\nEND\n");
        // The template path is the same in each call, so a command file from an earlier call in
        // the same test would otherwise be run with the new template.
        QFile::remove(dir.filePath(QStringLiteral("list.M3C")));
        if (!commands.isEmpty())
            touch(dir.filePath(QStringLiteral("list.M3C")), commands);
        return path;
    }
    static QByteArray view(const char *name, const QByteArray &extra = QByteArray())
    {
        // The extra lines go in before END and so belong to this view. No scale is set here, which
        // leaves it 0 unless the extra lines give one.
        return QByteArray("[TView]\nNAME=") + name + "\nMINX=0.01\nMINY=0.01\nWIDTH=0.2\nHEIGHT=0.2\nLIN=+*.LIN\n" +
               extra + "END\n";
    }
    // Filling is off by default here, although the creator itself starts with it on, so tests that
    // want the command file run must ask for it. The caller owns the sheet, or gets null if no
    // layout was made.
    std::unique_ptr<TDesktop> produce(TMapSpace *space, const QString &templ, bool fill = false, bool noMind = false)
    {
        TMapCreator creator;
        creator.SetMapSpace(space);
        creator.SetTemplateName(templ);
        creator.SetDataDirectory(data);
        creator.SetFillGraphics(fill);
        creator.SetNoMIND(noMind);
        creator.DoIt();
        return std::unique_ptr<TDesktop>(ElementAs<TDesktop>(creator.Output()));
    }
    // A map space kept by the fixture, as a sheet system keeps its sheets.
    template <class Space> Space *spaceOf(const char *name)
    {
        auto *space = new Space;
        space->SetName(QString::fromLatin1(name));
        // The centre is halfway between the corners: x = -699000 and y = -1099000, the values the
        // target view is checked against.
        space->SetByDoubleRect({-700000, -1100000, -698000, -1098000});
        // The fixture's owner keeps the space alive after the sheets that refer to it are gone.
        spaces.AddElement(space);
        return space;
    }
    static TView *viewOf(TDesktop *sheet, const char *name)
    {
        return ElementAs<TView>(sheet->FindElementName(QLatin1String(name)));
    }
    // Keeps only file names, in lower case and sorted, because the index holds upper-case paths
    // while the disk gives names as written. Results of both searches can then be compared
    // directly.
    static QStringList pathsOf(TView *view)
    {
        QStringList out;
        for (TLayerScript *layer : view->ModelScript()->LayerScripts())
            for (const QString &path : layer->Paths())
                out << QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1).toLower();
        out.sort();
        return out;
    }
    // Counts questions only; plain messages are checked separately.
    int questions() const
    {
        int n = 0;
        for (const auto &call : host.calls)
            n += call.kind == QLatin1String("ask");
        return n;
    }

    port::ScriptedHost host;
    QTemporaryDir dir;
    QString data;
    TOwnerEntity spaces;
};

TEST_F(MapCreatorTest, TargetViewFollowsTheMapSpacesClass)
{
    struct Case {
        const char *what;
        TMapSpace *space;
        bool seriesViews; // the template has "SMO5" and "SMO10" beside "MAIN"
        const char *target;
    };
    // A 1:2500-style name is not what decides, only the class: TSMO_25 goes to the view "SMO5" and
    // TSMO_50 to "SMO10". A class without a view of its own, or whose view the template lacks,
    // falls back to "MAIN".
    const Case cases[] = {
        {"SMO_25 under SMO_5", spaceOf<TSMO_25>("ABCD 1-1"), true, "SMO5"},
        {"SMO_50 under SMO_10", spaceOf<TSMO_50>("ABCD"), true, "SMO10"},
        {"SMO_10", spaceOf<TSMO_10>("ABCD 1-1"), true, "SMO10"},
        {"SMO_2", spaceOf<TSMO_2>("ABCD 1-1"), true, "MAIN"},
        {"SMO_10 without its view", spaceOf<TSMO_10>("ABCD 1-1"), false, "MAIN"},
    };
    // No index is ever written here, so views ask again for each sheet. Four sheets with three
    // views and two with one make 14 questions at one per view, within the 20 answers.
    host.answers.assign(20, port::MsgButton::No);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString templ = c.seriesViews ? writeTemplate(view("MAIN") + view("SMO5", "SCALE=2000\n") + view("SMO10"))
                                            : writeTemplate(view("MAIN"));
        std::unique_ptr<TDesktop> sheet = produce(c.space, templ);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->MapSpace(), c.space);
        TView *target = viewOf(sheet.get(), c.target);
        ASSERT_NE(target, nullptr);
        EXPECT_DOUBLE_EQ(target->Projection()->Center_X(), -699000);
        EXPECT_DOUBLE_EQ(target->Projection()->Center_Y(), -1099000);
        if (QLatin1String(c.target) == QLatin1String("SMO5"))
            EXPECT_DOUBLE_EQ(target->Scale(), 2000) << "a scale set already is kept";
        else
            EXPECT_DOUBLE_EQ(target->Scale(), c.space->Scale());
    }
    EXPECT_TRUE(host.messages().isEmpty());

    // No target view at all: the message, and the sheet is still made.
    const QString other = writeTemplate(view("Jiny"));
    TMapSpace *space = spaceOf<TSMO_10>("ABCD 2-2");
    std::unique_ptr<TDesktop> sheet = produce(space, other);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(host.messages(), QStringList({"Pro ABCD 2-2 nebyl nalezen cílový pohled"}));
    // Only a target view is given the map space's scale, so this one stays at 0.
    EXPECT_DOUBLE_EQ(viewOf(sheet.get(), "Jiny")->Scale(), 0);
}

// Scripts make the creator by name and set it by property names.
TEST_F(MapCreatorTest, ScriptsDriveTheCreatorByName)
{
    TMapSpace *space = spaceOf<TSMO_10>("ABCD 3-4");
    // The command is evaluated on the sheet, which reaches the map space through its MapSpace
    // property.
    const QString templ = writeTemplate(view("SMO10"), "Nazev.Text=!:MapSpace.Jmeno\n");
    std::unique_ptr<TElement> made(CreateElementByClassName(QStringLiteral("TMapCreator")));
    auto *creator = ElementAs<TMapCreator>(made.get());
    ASSERT_NE(creator, nullptr);
    // Filling is on without being set, so the command file below runs. Upper case makes the check
    // independent of how the value is spelled.
    EXPECT_EQ(creator->GetPropertyStringByName(QStringLiteral("FillGraphics")).toUpper(), QStringLiteral("TRUE"));
    creator->SetPropertyStringByName(QStringLiteral("TemplateName"), templ);
    creator->SetPropertyStringByName(QStringLiteral("DataDirectory"), data);
    creator->SetPropertyStringByName(QStringLiteral("NoMIND"), QStringLiteral("True"));
    creator->SetMapSpace(space);
    EXPECT_EQ(creator->Input(), space) << "the map space is the input";
    creator->DoIt();
    // The sheet has its own owner, apart from the creator that made it.
    std::unique_ptr<TDesktop> sheet(ElementAs<TDesktop>(creator->Output()));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(ElementAs<TText>(sheet->FindElementName("Nazev"))->Text(), QStringLiteral("ABCD 3-4"));
    EXPECT_EQ(questions(), 0) << "NoMIND: no index asked for";
    EXPECT_NE(GetRegisteredClass(QStringLiteral("TMapSheetFiller")), nullptr);
}

TEST_F(MapCreatorTest, MissingTemplateGivesNothingAndSaysNothing)
{
    TMapSpace *space = spaceOf<TSMO_10>("ABCD 1-1");
    EXPECT_FALSE(produce(space, dir.filePath(QStringLiteral("neni.txt"))));
    EXPECT_FALSE(produce(space, QString()));
    EXPECT_TRUE(host.messages().isEmpty());
    // Without a layout there are no views to fill, so the index is never asked about.
    EXPECT_EQ(questions(), 0);
}

// The index states, each made on disk, as the check reads them.
TEST_F(MapCreatorTest, IndexStatesAsFound)
{
    // The same folder is taken through the states in turn: missing, current, outdated and at last
    // unreadable. The order of the steps matters.
    EXPECT_EQ(CheckDataFolderIndex(data), DataFolderIndexState::Missing);
    ASSERT_TRUE(WriteDataFolderIndex(data));
    EXPECT_EQ(CheckDataFolderIndex(data), DataFolderIndexState::Current);

    const QString file = data + QStringLiteral("/MIND.mix");
    std::unique_ptr<TElement> root(LoadModelFile(file));
    ASSERT_TRUE(root);
    auto *prop = ElementAs<TPathRectInfoElement>(ElementAs<TEntity>(root.get())->FindElementName("PROP"));
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->Path(), data.toUpper());
    // The stored sum is the folder's sum plus 1. Indexes made by hand in these tests must add the
    // same 1 to count as current.
    EXPECT_DOUBLE_EQ(prop->CheckSum(), DirectoryCheckSum(data) + 1);
    auto *list = ElementAs<TEntity>(ElementAs<TEntity>(root.get())->FindElementName("Seznam"));
    ASSERT_NE(list, nullptr);
    auto *lines = ElementAs<TEntity>(list->FindElementName("LIN"));
    ASSERT_NE(lines, nullptr);
    // Files are grouped by extension. The two are les.lin and the one in the subfolder, each named
    // by its full path in upper case.
    EXPECT_EQ(lines->GetCount(), 2);
    EXPECT_TRUE(lines->FindElementName((data + QStringLiteral("/SUB/CESTY.LIN")).toUpper()));
    EXPECT_EQ(list->FindElementName("MIX"), nullptr) << "the index does not list itself";

    struct Case {
        const char *what;
        QString path;
        double sumDelta;
        bool withProp;
        DataFolderIndexState state;
    };
    // The sum may differ by less than 1e-7, so 5e-8 still counts as current and 1 does not. Both
    // wrong paths come with a right sum, so the path alone decides there.
    const Case cases[] = {
        {"current", data.toUpper(), 0, true, DataFolderIndexState::Current},
        {"within 1e-7", data.toUpper(), 5e-8, true, DataFolderIndexState::Current},
        {"outdated", data.toUpper(), 1, true, DataFolderIndexState::Outdated},
        {"path in lower case", data.toLower() + QStringLiteral("x"), 0, true, DataFolderIndexState::WrongPath},
        {"path as typed", data + QStringLiteral("/jinde"), 0, true, DataFolderIndexState::WrongPath},
        {"no PROP", data.toUpper(), 0, false, DataFolderIndexState::Faulty},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Built in memory and checked through its root, so the index file on disk is left alone.
        auto index = std::make_unique<TOwnerEntity>();
        index->SetName(QStringLiteral("MIND"));
        if (c.withProp) {
            auto *p = new TPathRectInfoElement;
            p->SetName(QStringLiteral("PROP"));
            p->SetPath(c.path);
            p->SetCheckSum(DirectoryCheckSum(data) + 1 + c.sumDelta);
            index->AddElement(p);
        }
        EXPECT_EQ(CheckDataFolderIndexRoot(index.get(), data), c.state);
    }
    // A changed file makes the index outdated; the index itself and ".TFE"
    // files do not.
    touch(data + QStringLiteral("/x.tfe"));
    EXPECT_EQ(CheckDataFolderIndex(data), DataFolderIndexState::Current);
    // Lets the new file get a later time stamp than the files already indexed.
    QThread::msleep(20);
    touch(data + QStringLiteral("/nove.lin"));
    EXPECT_EQ(CheckDataFolderIndex(data), DataFolderIndexState::Outdated);
    // The folder is still outdated as well, but a file that cannot be read as a model is reported
    // first.
    touch(file, "neni model");
    EXPECT_EQ(CheckDataFolderIndex(data), DataFolderIndexState::Unreadable);
}

TEST_F(MapCreatorTest, IndexIsAskedForWrittenAndUsedOncePerFolder)
{
    TMapSpace *space = spaceOf<TSMO_10>("ABCD 1-1");
    const QString templ = writeTemplate(view("MAIN") + view("SMO10"));
    const QString ask = QStringLiteral("Složka ") + data + QStringLiteral(" nemá ještě úžasný super index - vytvořit?");

    // "Ne": both views search the disk, and each asks.
    host.answers = {port::MsgButton::No, port::MsgButton::No};
    std::unique_ptr<TDesktop> sheet = produce(space, templ);
    ASSERT_TRUE(sheet);
    // A refusal is not remembered, so the second view asks again.
    EXPECT_EQ(questions(), 2);
    EXPECT_EQ(host.calls.front().text, ask);
    // Found on disk, since no index exists yet.
    EXPECT_EQ(pathsOf(viewOf(sheet.get(), "MAIN")), QStringList({"cesty.lin", "les.lin"}));
    EXPECT_EQ(CheckDataFolderIndex(data), DataFolderIndexState::Missing);

    // "Ano": the index is written before the search goes on; the second
    // view uses the cached index without asking.
    host.clear();
    host.answers = {port::MsgButton::Yes};
    sheet = produce(space, templ);
    // The first view's question leads to a written index, which the second view takes from the
    // cache.
    EXPECT_EQ(questions(), 1);
    EXPECT_EQ(CheckDataFolderIndex(data), DataFolderIndexState::Current);
    EXPECT_EQ(pathsOf(viewOf(sheet.get(), "SMO10")), QStringList({"cesty.lin", "les.lin"}));

    // The index, not the disk, is searched: a file added after indexing is
    // found only once the outdated index is refreshed (without a question).
    QThread::msleep(20);
    touch(data + QStringLiteral("/pozdni.lin"));
    // Drops the earlier calls so that the question count starts again from zero.
    host.clear();
    TMapSheetFiller filler;
    filler.SetInput(TStringElement::CreateAll(QStringLiteral("DATADIR"), data));
    TEntity *list = filler.FolderIndexList(data);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(questions(), 0) << "an outdated index is refreshed without asking";
    EXPECT_EQ(filler.ActualDataDir(), data);
    // The two first files and the one added after indexing.
    EXPECT_EQ(ElementAs<TEntity>(list->FindElementName("LIN"))->GetCount(), 3);
    EXPECT_EQ(filler.FolderIndexList(data), list) << "cached";
    EXPECT_EQ(filler.MINDs()->GetName(), QStringLiteral("MINDs"));
    // One entry per folder, even after two lookups.
    EXPECT_EQ(filler.MINDs()->GetCount(), 1);
}

TEST_F(MapCreatorTest, FaultyIndexesAreAskedAboutAndRewritten)
{
    struct Case {
        const char *what;
        QString path;
        const char *reason;
    };
    // The reasons begin with a space and the question adds another, so two spaces follow the
    // folder's name in the expected text.
    const Case cases[] = {
        {"path in lower case", data.toLower(), " Chybný index - Nesouhlasí cesta"},
        {"no PROP", QString(), " Chybný index"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto index = std::make_unique<TOwnerEntity>();
        index->SetName(QStringLiteral("MIND"));
        // An empty path stands for an index without its PROP element.
        if (!c.path.isEmpty()) {
            auto *p = new TPathRectInfoElement;
            p->SetName(QStringLiteral("PROP"));
            p->SetPath(c.path);
            // The sum is right, so only the path can make this index faulty.
            p->SetCheckSum(DirectoryCheckSum(data) + 1);
            index->AddElement(p);
        }
        // Replaces the index that the Yes of the previous case wrote, so each case starts from its
        // own faulty file.
        SaveModelFile(index.get(), data + QStringLiteral("/MIND.mix"));
        const QString question =
            QStringLiteral("Složka ") + data + QLatin1Char(' ') + QString::fromUtf8(c.reason) + QStringLiteral(" - vytvořit nový?");
        host.clear();
        host.answers = {port::MsgButton::No};
        TMapSheetFiller refused;
        EXPECT_EQ(refused.FolderIndexList(data), nullptr);
        ASSERT_EQ(questions(), 1);
        EXPECT_EQ(host.calls.back().text.toStdString(), question.toStdString());
        EXPECT_EQ(refused.MINDs()->GetCount(), 0) << "nothing cached after a No";

        host.answers = {port::MsgButton::Yes};
        // A new filler starts with an empty cache and has to look at the file again.
        TMapSheetFiller accepted;
        EXPECT_NE(accepted.FolderIndexList(data), nullptr);
        EXPECT_EQ(CheckDataFolderIndex(data), DataFolderIndexState::Current);
    }
}

TEST_F(MapCreatorTest, NoMindViewsAndFillGraphicsOff)
{
    ASSERT_TRUE(WriteDataFolderIndex(data));
    QThread::msleep(20);
    // Left out of the index on purpose: only a disk search finds it.
    QFile::copy(data + QStringLiteral("/les.lin"), data + QStringLiteral("/mimo.lin"));
    // The index is made current again by hand, listing what it listed.
    std::unique_ptr<TElement> root(LoadModelFile(data + QStringLiteral("/MIND.mix")));
    ElementAs<TPathRectInfoElement>(ElementAs<TEntity>(root.get())->FindElementName("PROP"))
        ->SetCheckSum(DirectoryCheckSum(data) + 1);
    // Saving does not upset the new sum, because the index file itself is left out of it.
    SaveModelFile(root.get(), data + QStringLiteral("/MIND.mix"));

    TMapSpace *space = spaceOf<TSMO_10>("ABCD 1-1");
    // Only "MAIN" is told to stay off the index, so one sheet shows both kinds of search side by
    // side.
    const QString templ =
        writeTemplate(view("MAIN", "NOMIND=True\n") + view("SMO10"), "Nazev.Text=!:MapSpace.Jmeno\n");
    std::unique_ptr<TDesktop> sheet = produce(space, templ);
    ASSERT_TRUE(sheet);
    // The file missing from the index is listed here and not in the next view, which proves that
    // one searched the disk and the other the index.
    EXPECT_EQ(pathsOf(viewOf(sheet.get(), "MAIN")), QStringList({"cesty.lin", "les.lin", "mimo.lin"}));
    EXPECT_EQ(pathsOf(viewOf(sheet.get(), "SMO10")), QStringList({"cesty.lin", "les.lin"}));
    // A current index is used without asking.
    EXPECT_EQ(questions(), 0);
    auto *title = ElementAs<TText>(sheet->FindElementName("Nazev"));
    EXPECT_EQ(title->Text(), QString()) << "FillGraphics off: no command file";
    EXPECT_EQ(viewOf(sheet.get(), "SMO10")->Model(), nullptr) << "FillGraphics off: no model read";

    // The same template with filling on: now the command file runs and sets the title.
    sheet = produce(space, templ, true);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(ElementAs<TText>(sheet->FindElementName("Nazev"))->Text(), QStringLiteral("ABCD 1-1")) << "the title names the sheet";
    // With the whole filler off the index, every view searches the disk.
    sheet = produce(space, templ, false, true);
    EXPECT_EQ(pathsOf(viewOf(sheet.get(), "SMO10")), QStringList({"cesty.lin", "les.lin", "mimo.lin"}));
}

// With the installation's index script present the main tool runs it, to
// its end, with the filler as its sender (ActualDataDir names the folder);
// the program's own indexer stays out of it.
class IndexScriptTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        RegisterTemplateTestClasses();
        RegisterScriptClasses();
        // The program folder is set for the whole process and is given with a closing slash.
        // TearDown empties it again so that later tests do not look for scripts in a deleted
        // folder.
        SetProgramFolder(program.path() + QLatin1Char('/'));
        QDir().mkpath(program.filePath(QStringLiteral("Mapper")));
        QDir().mkpath(data.path());
    }
    void TearDown() override
    {
        SetProgramFolder(QString());
        WorldTest::TearDown();
    }
    QTemporaryDir program;
    QTemporaryDir data;
};

TEST_F(IndexScriptTest, InstallationsScriptRunsToItsEndWithTheFillerAsSender)
{
    QFile script(program.filePath(QStringLiteral("Mapper/Mapper_Create_MIND.qex")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script writes no index but sets a property on its sender. That leaves a trace on the
    // filler which shows both that it ran and whom it saw as sender.
    script.write("WORLD.MainTool.ScriptSender.NoMIND = \"True\"\n");
    script.close();
    host.answers = {port::MsgButton::Yes};
    TMapSheetFiller filler;
    // The filler is a local object, so it must be taken out of the object model again before the
    // test ends, or the model would keep a pointer to a dead object.
    world->ObjectModel()->AddElement(&filler);
    // The answer was Yes, but the folder is checked again after the script and still has no index,
    // so no list is given.
    EXPECT_EQ(filler.FolderIndexList(data.path()), nullptr) << "the script wrote no index";
    EXPECT_TRUE(filler.NoMIND()) << "the script ran to its end before the search went on";
    EXPECT_EQ(filler.ActualDataDir(), data.path());
    // Shows that the built-in indexer did not step in when the script left nothing behind.
    EXPECT_EQ(CheckDataFolderIndex(data.path()), DataFolderIndexState::Missing) << "no index of our own";
    world->ObjectModel()->RemoveElement(&filler);
}

TEST(DataFolderIndexFuzzReplay, SeedsAndTheirMutations)
{
    int runs = 0;
    // Asks for at least two seeds, so an empty corpus folder fails instead of passing unnoticed.
    EXPECT_GE(ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz/mind"), &FuzzDataFolderIndex, &runs), 2);
    EXPECT_GT(runs, 2 * 100) << "the seeds and their mutations";
}

} // namespace
} // namespace pluvo::test
