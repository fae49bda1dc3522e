// A plan written to an exchange file by Qt's XML writer, imported into a
// generation-98 store and an SQLite store: the store then holds the plan it
// was written from. The description data's cases, and the failures that
// must leave the store as it was.

#include "xml/import/t_LHC_XMLLoader.h"
#include "xml/import/tests/ImportedValues.h"
#include "xml/import/tests/PlanFileWriter.h"

#include "xml/core/tests/XmlTreeDump.h"
#include "xml/export/ExchangeSchema.h"

#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/ForestWalk.h"
#include "forest/model/sets/ScopedSwitch.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/plan/PlanLists.h"
#include "forest/stores/paradox/Gen98Header.h"
#include "forest/stores/paradox/Gen98RowMaps.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/PlanLists.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/stores/sqlite/LiteCompartment.h"
#include "forest/stores/sqlite/LiteStoreCache.h"
#include "forest/stores/sqlite/Ovr98VCL.h"
#include "forest/stores/sqlite/tests/LiteFixture.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/t_CreateLesniCelek.h"

#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/forest/e_ForestUnits.h"

#include "platform/core/testing/HelperProgram.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/port/ui/ConsoleHost.h"
#include "platform/port/sql/SqlError.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pluvo {
namespace {

using gen98::testing::StoreFolder;
using gen98::testing::dump;
using xmlimport::testing::writePlanFile;

const QString kText = QStringLiteral("Les & <louka> \"U Tří 'dubů'\" – žluťoučký kůň");

// The plan of two compartments, with texts that need escaping.
struct Plan {
    TLHC lhc;
    std::vector<std::unique_ptr<TOddeleni>> compartments;
    Plan()
    {
        lhc.SetPropertyStringByName(QStringLiteral("LHC_KOD"), QStringLiteral("123456"));
        lhc.SetPropertyStringByName(QStringLiteral("LHC_NAZ"), QStringLiteral("Hůrky & <Dvůr>"));
        for (int n : {3, 7})
            compartments.push_back(gen98::testing::makeCompartment(n));
        auto *dil = static_cast<TDilec *>(compartments[0]->DilecMN()->Get(0));
        TPorost *stand = static_cast<TPorost *>(dil->PorostMN()->Get(0));
        stand->SetPropertyStringByName(QStringLiteral("POR_TEXT"), kText);
        static_cast<TPorostniSkupina *>(stand->PorostniSkupinaMN()->Get(0))
            ->SetPropertyStringByName(QStringLiteral("PSK_TEXT"), kText);
        // A forest type of its own on every areal row: without code lists
        // the model's fallback is a text no store column holds.
        for (const auto &odd : compartments)
            WalkPreOrder(odd.get(), [](TElement *e) {
                if (auto *row = dynamic_cast<TLesniPrvek *>(e))
                    row->SetPropertyStringByName(QStringLiteral("PLT"), QStringLiteral("1A"));
            });
    }
    std::vector<const TOddeleni *> list() const
    {
        std::vector<const TOddeleni *> out;
        for (const auto &c : compartments)
            out.push_back(c.get());
        return out;
    }
};

// The dump of a compartment as the document carries it: special statuses
// have no place in the document, and the document carries
// the exchange forms of the forest type, site and selection values (filled
// by the model from their fallbacks where the plan has none), so those are
// left out of the comparison. So are the values the store keeps under names
// of its own (any name with a small letter, "Plocha", "MZDi"): the
// document's attributes are code names, so those do not travel.
QString documentDump(const QString &text)
{
    static const QRegularExpression exchangeForms(
        QStringLiteral("(?<= )(LVS|LT|SLT|PLT|VYB_STR|[A-Za-z_0-9]*[a-z][A-Za-z_0-9]*)=.*?(?= [A-Za-z_0-9]+=|$)"));
    QStringList kept;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().startsWith(QLatin1String("TZvlSt:")))
            kept << QString(line).replace(exchangeForms, QStringLiteral("\\1=~"));
    return kept.join(QLatin1Char('\n'));
}

// What the import makes of a compartment of the plan.
QString expectedDump(const TOddeleni &original, const std::function<QString(const TOddeleni &)> &dumpOf = {})
{
    auto odd = original.KopieOddeleni();
    xmlimport::testing::AsAfterExchangeImport(*odd);
    return documentDump(dumpOf ? dumpOf(*odd) : dump(*odd));
}

// The file carries volumes without bark, as the program's export writes
// them, and names the exchange DTD as a delivered file does.
bool writePlan(const QString &path, const Plan &plan)
{
    ScopedSwitch<bool> withoutBark(BezKury, true);
    xmlimport::testing::PlanFile options;
    options.dtdName = QStringLiteral("DATAISLH.dtd");
    return writePlanFile(path, plan.lhc, plan.list(), options);
}

// Every file below a folder with its bytes.
std::map<QString, QByteArray> filesBelow(const QString &folder)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            out[path.mid(folder.size())] = f.readAll();
    }
    return out;
}

class ImportIntoGen98 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(store.valid());
        store.create();
        savedProgram = ProgramFolder();
        SetProgramFolder(store.program());
        file = store.root() + QStringLiteral("/plan.xml");
    }
    void TearDown() override { SetProgramFolder(savedProgram); }

    // Prepares, reads and finishes; the loader's completion.
    bool import(const QString &path) { return importInto(store.source(), path, &protocol); }

    // The import of the plan file `path` into the store of the data folder
    // `source`; `protocol`, when given, receives the loader's protocol.
    static bool importInto(const QString &source, const QString &path, QStringList *protocol)
    {
        TLHC_XMLLoader loader;
        loader.SetPripravLesniCelekZAdresare(source);
        if (!loader.LesniCelek())
            return false;
        loader.SetFileName(path);
        loader.DoIt();
        if (protocol)
            *protocol = loader.ProtocolLines();
        loader.SetUkonciLesniCelek(true);
        return loader.Completed();
    }

    // The store as the import of the plan of two compartments leaves it,
    // the plan's file beside it: where every test starts that needs a
    // store holding a plan. It is imported once per test run (the run's
    // store cache) and copied for each test.
    void withThePlanImported()
    {
        // The copy replaces the empty store SetUp made (a copy leaves a
        // file that is there already as it is).
        ASSERT_TRUE(QDir(store.source()).removeRecursively() && QDir(store.program()).removeRecursively());
        store.createFilled(QStringLiteral("plan-imported"), [](const StoreFolder &made) {
            port::ScriptedHost quiet;
            const QString program = ProgramFolder();
            SetProgramFolder(made.program());
            if (writePlan(made.root() + QStringLiteral("/plan.xml"), Plan())) {
                TLHC_XMLLoader loader;
                loader.SetPripravLesniCelekZAdresare(made.source());
                if (loader.LesniCelek()) {
                    loader.SetFileName(made.root() + QStringLiteral("/plan.xml"));
                    loader.DoIt();
                    loader.SetUkonciLesniCelek(true);
                }
            }
            SetProgramFolder(program);
        });
        auto m = store.open();
        ASSERT_EQ(gen98::testing::readAll(*m).size(), 2u) << "the compartments of the plan imported";
    }

    port::ScriptedHost host;
    StoreFolder store;
    QString savedProgram;
    QString file;
    QStringList protocol;
};

TEST_F(ImportIntoGen98, TheStoreHoldsThePlanTheFileWasWrittenFrom)
{
    Plan plan;
    ASSERT_TRUE(writePlan(file, plan));
    const TTypDatLHP kindBefore = GlobalTypDatLHP();
    const bool barkBefore = BezKury;
    ASSERT_TRUE(import(file)) << host.messages().join('\n').toStdString();
    EXPECT_TRUE(protocol.isEmpty()) << protocol.join('\n').toStdString();
    EXPECT_EQ(GlobalTypDatLHP(), kindBefore) << "the program-wide switches are put back";
    EXPECT_EQ(BezKury, barkBefore);

    auto m = store.open();
    TLHC header;
    NactiLHC_DB98(header, *m);
    EXPECT_EQ(header.GetPropertyStringByName(QStringLiteral("LHC_NAZ")), QStringLiteral("Hůrky & <Dvůr>"));
    const auto read = gen98::testing::readAll(*m);
    ASSERT_EQ(read.size(), 2u);
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(documentDump(dump(*read[i])).toStdString(), expectedDump(*plan.compartments[i]).toStdString())
            << "compartment " << i;
    EXPECT_TRUE(dump(*read[0]).contains(kText));
}

// The plan file, escaped texts and Czech letters included, is valid against
// the DTD and the XSD the program generates for the exchange document.
TEST_F(ImportIntoGen98, ThePlanFileIsValidAgainstTheGeneratedSchemas)
{
    Plan plan;
    ASSERT_TRUE(writePlan(file, plan));
    const QString folder = QFileInfo(file).path();
    const QString dtd = folder + QStringLiteral("/DATAISLH.dtd");
    const QString xsd = folder + QStringLiteral("/DATAISLH.xsd");
    xml::WriteExchangeSchemas(dtd, xsd);
    const QString text = QString::fromUtf8(xmltest::ReadBytes(file));
    for (const QString &piece : {QStringLiteral("&amp;"), QStringLiteral("&lt;"), QStringLiteral("&quot;"),
                                 QStringLiteral("Hůrky"), QStringLiteral("žluťoučký")})
        EXPECT_TRUE(text.contains(piece)) << piece.toStdString();
    const std::pair<const char *, QStringList> checks[] = {
        {"DTD", {QStringLiteral("--noout"), QStringLiteral("--valid"), file}},
        {"XSD", {QStringLiteral("--noout"), QStringLiteral("--schema"), xsd, file}},
    };
    for (const auto &[schema, arguments] : checks) {
        QString output;
        EXPECT_EQ(xmltest::RunXmllint(arguments, &output), 0) << schema << "\n" << output.toStdString();
    }
}

TEST_F(ImportIntoGen98, AStoreWithCompartmentsIsEmptiedOnlyWhenThePersonAgrees)
{
    ASSERT_NO_FATAL_FAILURE(withThePlanImported());
    const auto before = filesBelow(store.root() + QStringLiteral("/zdroj"));
    host.clear();
    host.answers.push_back(port::MsgButton::No);
    TLHC_XMLLoader loader;
    loader.SetPripravLesniCelekZAdresare(store.source());
    EXPECT_EQ(loader.LesniCelek(), nullptr);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_TRUE(host.calls[0].text.endsWith(QStringLiteral("Data obsahují 2 různých oddělení.\nVymazat všechna data "
                                                           "ze zdroje ?")))
        << host.calls[0].text.toStdString();
    loader.SetFileName(file);
    loader.DoIt();
    loader.SetUkonciLesniCelek(true);
    EXPECT_EQ(filesBelow(store.root() + QStringLiteral("/zdroj")), before);
}

TEST_F(ImportIntoGen98, AFileCutShortLeavesTheStoreAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(withThePlanImported());
    const auto before = filesBelow(store.root());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    const QString cut = store.root() + QStringLiteral("/cut.xml");
    QFile c(cut);
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    c.write(whole.left(whole.size() * 2 / 3));
    c.close();
    host.clear();
    host.answers.push_back(port::MsgButton::Yes);
    EXPECT_FALSE(import(cut));
    const QStringList messages = host.messages();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.join('\n').contains(QStringLiteral("Soubor ") + cut + QStringLiteral(", řádek ")))
        << messages.join('\n').toStdString();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("zdroj zůstal beze změny"))) << messages.last().toStdString();
    auto after = filesBelow(store.root());
    after.erase(QStringLiteral("/cut.xml"));
    auto expected = before;
    expected.erase(QStringLiteral("/cut.xml"));
    // The detection records the folder in joq.ini each time.
    for (auto *files : {&after, &expected})
        for (auto it = files->begin(); it != files->end();)
            it = it->first.endsWith(QStringLiteral("joq.ini"), Qt::CaseInsensitive) ? files->erase(it) : std::next(it);
    EXPECT_EQ(after, expected);
}

// A host that changes the plan file when the loader starts its progress,
// after the loader mapped the file and before it reads any of it: another
// program cutting or rewriting the file in the middle of an import.
class FileChangingHost final : public port::Host {
public:
    FileChangingHost(port::ScriptedHost &inner, std::function<void()> change)
        : m_inner(inner), m_change(std::move(change))
    {
        port::setHost(this);
    }
    ~FileChangingHost() override { port::setHost(&m_inner); }
    void showMessage(const QString &text, const QString &caption, port::MsgIcon icon) override
    {
        m_inner.showMessage(text, caption, icon);
    }
    port::MsgButton ask(const QString &text, const QString &caption, int buttons, port::MsgIcon icon) override
    {
        return m_inner.ask(text, caption, buttons, icon);
    }
    void progressText(const QString &text) override { m_inner.progressText(text); }
    bool chooseFile(const QString &caption, const QString &folder, const QString &filter, bool forSaving,
                    QString &fileName) override
    {
        return m_inner.chooseFile(caption, folder, filter, forSaving, fileName);
    }
    bool chooseFolder(const QString &caption, QString &folder) override
    {
        return m_inner.chooseFolder(caption, folder);
    }
    void setBusy(bool busy) override
    {
        if (busy && m_change) {
            m_change();
            m_change = nullptr;
        }
        m_inner.setBusy(busy);
    }
    void beep() override { m_inner.beep(); }

private:
    port::ScriptedHost &m_inner;
    std::function<void()> m_change;
};

// Reading a mapped page past a cut file's end used to end the program with
// SIGBUS. Cut at a page boundary (the next page faults), cut inside the
// first page (zeros follow the cut) and rewritten in place with the same
// size: each import fails with one message and leaves the store as it was;
// the file put back imports again.
TEST_F(ImportIntoGen98, AFileCutOrRewrittenWhileReadFailsTheImport)
{
    ASSERT_NO_FATAL_FAILURE(withThePlanImported());
    QByteArray whole;
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        whole = f.readAll();
    }
    const qint64 page = sysconf(_SC_PAGESIZE);
    ASSERT_GT(whole.size(), 3 * page) << "the file must span pages past the cut";
    const auto storeNow = [this] {
        auto files = filesBelow(store.root());
        files.erase(QStringLiteral("/plan.xml"));
        for (auto it = files.begin(); it != files.end();)
            it = it->first.endsWith(QStringLiteral("joq.ini"), Qt::CaseInsensitive) ? files.erase(it) : std::next(it);
        return files;
    };
    const auto before = storeNow();
    const auto cutTo = [this](qint64 size) {
        return [this, size] { ASSERT_EQ(::truncate(QFile::encodeName(file).constData(), size), 0); };
    };
    const auto rewrite = [this, &whole] {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray other = whole;
        other.replace("Hůrky", "Lesík");
        ASSERT_EQ(other.size(), whole.size());
        f.write(other);
        // Two writes within one clock tick would keep the time.
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        f.close();
    };
    const struct {
        const char *what;
        std::function<void()> change;
    } cases[] = {
        {"cut at a page boundary", cutTo(page)},
        {"cut inside the first page", cutTo(100)},
        {"rewritten with the same size", rewrite},
    };
    for (const auto &c : cases) {
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(whole);
        }
        host.clear();
        host.answers.push_back(port::MsgButton::Yes);
        bool completed = true;
        {
            FileChangingHost changing(host, c.change);
            completed = import(file);
        }
        EXPECT_FALSE(completed) << c.what;
        const QString messages = host.messages().join('\n');
        EXPECT_TRUE(messages.contains(QStringLiteral("Soubor ") + file +
                                      QStringLiteral(" se během čtení změnil nebo zkrátil")))
            << c.what << "\n" << messages.toStdString();
        EXPECT_TRUE(messages.contains(QStringLiteral("zdroj zůstal beze změny"))) << c.what;
        EXPECT_TRUE(storeNow() == before) << c.what;
    }
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(whole);
    }
    host.clear();
    host.answers.push_back(port::MsgButton::Yes);
    EXPECT_TRUE(import(file)) << host.messages().join('\n').toStdString();
}

// An import holds a lock beside the store while it writes: a second import
// into the same store is refused and touches nothing, not even the first
// one's working folder. Once no import holds the lock, a working folder
// beside the store is what a killed import left, and the next import
// removes it.
TEST_F(ImportIntoGen98, ASecondImportWaitsItsTurnAndAKilledOnesFolderGoes)
{
    ASSERT_NO_FATAL_FAILURE(withThePlanImported());
    const QString leftover = store.root() + QStringLiteral("/.zdroj-import-Ab12Cd");
    ASSERT_TRUE(QDir().mkpath(leftover + QStringLiteral("/zdroj")));
    {
        QFile f(leftover + QStringLiteral("/zdroj/DREVINY.DB"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half written");
    }
    const auto storeNow = [this] {
        auto files = filesBelow(store.root() + QStringLiteral("/zdroj"));
        for (auto it = files.begin(); it != files.end();)
            it = it->first.endsWith(QStringLiteral("joq.ini"), Qt::CaseInsensitive) ? files.erase(it) : std::next(it);
        return files;
    };
    const auto before = storeNow();

    const QByteArray lockPath = QFile::encodeName(store.root() + QStringLiteral("/.zdroj-import.lock"));
    const int held = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    host.clear();
    host.answers.push_back(port::MsgButton::Yes);
    EXPECT_FALSE(import(file));
    EXPECT_TRUE(host.messages().join('\n').contains(QStringLiteral("právě zapisuje jiný import; zdroj zůstal beze změny")))
        << host.messages().join('\n').toStdString();
    EXPECT_TRUE(QFileInfo(leftover).isDir()) << "the folder of an import that may still run is kept";
    EXPECT_TRUE(storeNow() == before);
    ::close(held);

    host.clear();
    host.answers.push_back(port::MsgButton::Yes);
    EXPECT_TRUE(import(file)) << host.messages().join('\n').toStdString();
    const QStringList hidden = QDir(store.root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : hidden)
        EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << name.toStdString() << " is left beside the store";
}

TEST_F(ImportIntoGen98, NoCompartmentInTheFileWritesNone)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAISLH><LHC LHC_KOD=\"123456\" LHC_NAZ=\"Bez\"/></DATAISLH>");
    f.close();
    ASSERT_TRUE(import(file)) << host.messages().join('\n').toStdString();
    auto m = store.open();
    EXPECT_TRUE(gen98::testing::readAll(*m).empty());
}

// The store's files but the folder list the detection writes each time.
std::map<QString, QByteArray> storeFiles(const QString &folder)
{
    auto files = filesBelow(folder);
    for (auto it = files.begin(); it != files.end();)
        it = it->first.endsWith(QStringLiteral("joq.ini"), Qt::CaseInsensitive) ? files.erase(it) : std::next(it);
    return files;
}

// Files that would empty the store or keep a value it cannot hold are
// refused before anything is written: the message names the file, the
// line and what is wrong, and the store stays as it was.
TEST_F(ImportIntoGen98, DocumentsThatWouldLoseTheStoreAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(withThePlanImported());
    const QString data = store.root() + QStringLiteral("/zdroj");
    const auto before = storeFiles(data);
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const QByteArray stand = "<DIL DIL=\"A\"><POR POR=\"1\"><PSK PSK=\"1\"><ETZ ETAZ=\"1\"/></PSK></POR></DIL>";
    // A document whose third line holds `inner` in a stand.
    const auto inStand = [&head](const char *inner) {
        return head + "<DATAISLH><LHC LHC_KOD=\"1\"><ODD ODD=\"3\"><DIL DIL=\"A\"><POR POR=\"1\">\n" + inner +
               "</POR></DIL></ODD></LHC></DATAISLH>";
    };
    const struct {
        const char *what;
        QByteArray body;
        int line;
        QString message;
    } cases[] = {
        {"an empty document", head + "<DATAISLH/>", 2, QStringLiteral("neobsahuje celek (LHC) ani oddělení (ODD)")},
        {"a foreign document", head + "<html>\n<LHC LHC_KOD=\"1\"/></html>", 2,
         QStringLiteral("kořenový element <html> není DATAISLH ani LCR")},
        {"a document without unit and compartments", head + "<DATAISLH>\n<KPO PLO_DRUH=\"1\"/>\n</DATAISLH>", 4,
         QStringLiteral("neobsahuje celek (LHC) ani oddělení (ODD)")},
        {"a compartment met twice",
         head + "<DATAISLH><LHC LHC_KOD=\"1\">\n<ODD ODD=\"3\">" + stand + "</ODD>\n<ODD ODD=\"3\">" + stand +
             "</ODD></LHC></DATAISLH>",
         4, QStringLiteral("oddělení 3 je v souboru podruhé (poprvé na řádku 3)")},
        {"a compartment without its number", head + "<DATAISLH><LHC LHC_KOD=\"1\">\n<ODD>" + stand + "</ODD></LHC></DATAISLH>",
         3, QStringLiteral("element <ODD> nemá číslo oddělení")},
        {"a compartment number beyond range",
         head + "<DATAISLH><LHC LHC_KOD=\"1\">\n<ODD ODD=\"99999999999\">" + stand + "</ODD></LHC></DATAISLH>", 3,
         QStringLiteral("číslo oddělení \"99999999999\" není celé číslo")},
        {"a stand group met twice",
         head + "<DATAISLH><LHC LHC_KOD=\"1\"><ODD ODD=\"3\"><DIL DIL=\"A\"><POR POR=\"1\">\n<PSK PSK=\"1\"/>\n"
                "<PSK PSK=\"1\" PSK_P=\"2.5\"/></POR></DIL></ODD></LHC></DATAISLH>",
         4, QStringLiteral("element <PSK> s označením \"1\" je v souboru podruhé")},
        {"a storey met twice",
         head + "<DATAISLH><LHC LHC_KOD=\"1\"><ODD ODD=\"3\"><DIL DIL=\"A\"><POR POR=\"1\"><PSK PSK=\"1\">\n"
                "<ETZ ETAZ=\"1\"/><ETZ ETAZ=\"1\"/></PSK></POR></DIL></ODD></LHC></DATAISLH>",
         3, QStringLiteral("element <ETZ> s označením \"1\" je v souboru podruhé")},
        {"bytes that are no UTF-8",
         "<DATAISLH>\n<LHC LHC_KOD=\"1\" LHC_NAZ=\"H\xF9rky\"/></DATAISLH>", 2,
         QStringLiteral("bajt 0xF9 v hodnotě \"LHC_NAZ\"")},
        {"a byte Windows-1250 leaves undefined",
         "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<DATAISLH><LHC LHC_KOD=\"1\">\n<ODD ODD=\"3\">" + stand +
             "</ODD>\n<ODD ODD=\"4\"><DIL DIL=\"A\" DIL_TEXT=\"sever\x98\"/></ODD></LHC></DATAISLH>",
         4, QStringLiteral("bajt 0x98 v hodnotě \"DIL_TEXT\" není znakem kódování Windows-1250")},
        {"the unit's header alone", head + "<DATAISLH>\n<LHC LHC_KOD=\"1\" LHC_NAZ=\"Jen hlavička\"/>\n</DATAISLH>", 4,
         QStringLiteral("zdroj obsahuje 2 oddělení, soubor žádné (ODD)")},
        {"a sub-compartment without its designation",
         head + "<DATAISLH><LHC LHC_KOD=\"1\"><ODD ODD=\"3\">\n<DIL><POR POR=\"1\"/></DIL></ODD></LHC></DATAISLH>", 3,
         QStringLiteral("element <DIL> nemá označení (atribut DIL)")},
        {"a stand of a blank designation",
         head + "<DATAISLH><LHC LHC_KOD=\"1\"><ODD ODD=\"3\"><DIL DIL=\"A\">\n<POR POR=\"\"/></DIL></ODD></LHC></DATAISLH>",
         3, QStringLiteral("element <POR> nemá označení (atribut POR)")},
        {"a stand group of blanks", inStand("<PSK PSK=\"  \"/>"), 3,
         QStringLiteral("element <PSK> nemá označení (atribut PSK)")},
        {"a storey without its designation", inStand("<PSK PSK=\"1\"><ETZ VEK=\"40\"/></PSK>"), 3,
         QStringLiteral("element <ETZ> nemá označení (atribut ETAZ)")},
        {"a species without its code", inStand("<PSK PSK=\"1\"><ETZ ETAZ=\"1\"><DRV ZAST=\"60\"/></ETZ></PSK>"), 3,
         QStringLiteral("element <DRV> nemá označení (atribut DR_ZKR)")},
        {"non-stocked land without its number", inStand("<BZL/>"), 3,
         QStringLiteral("element <BZL> nemá označení (atribut BZL)")},
        {"other land without its number", inStand("<JP JP=\"\"/>"), 3,
         QStringLiteral("element <JP> nemá označení (atribut JP)")},
        {"an other area without its number", inStand("<OP/>"), 3,
         QStringLiteral("element <OST> nemá označení (atribut OST)")},
    };
    for (const auto &c : cases) {
        const QString bad = store.root() + QStringLiteral("/bad.xml");
        ASSERT_TRUE(xmltest::WriteBytes(bad, c.body));
        host.clear();
        host.answers.push_back(port::MsgButton::Yes);
        EXPECT_FALSE(import(bad)) << c.what;
        const QString messages = host.messages().join('\n');
        EXPECT_TRUE(messages.contains(QStringLiteral("Soubor ") + bad + QStringLiteral(", řádek ") +
                                      QString::number(c.line) + QStringLiteral(": ")))
            << c.what << "\n" << messages.toStdString();
        EXPECT_TRUE(messages.contains(c.message)) << c.what << "\n" << messages.toStdString();
        EXPECT_TRUE(storeFiles(data) == before) << c.what;
    }
}

// Without a person (the console host of a run without a desktop) nobody
// agreed to empty a store that holds compartments.
TEST_F(ImportIntoGen98, ARunWithoutADesktopDoesNotEmptyTheStore)
{
    ASSERT_NO_FATAL_FAILURE(withThePlanImported());
    const QString data = store.root() + QStringLiteral("/zdroj");
    const auto before = storeFiles(data);
    QStringList lines;
    port::ConsoleHost console([&lines](const QString &line) { lines << line; });
    port::setHost(&console);
    TLHC_XMLLoader loader;
    loader.SetPripravLesniCelekZAdresare(store.source());
    EXPECT_EQ(loader.LesniCelek(), nullptr);
    loader.SetFileName(file);
    loader.DoIt();
    loader.SetUkonciLesniCelek(true);
    port::setHost(&host);
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Vymazat všechna data ze zdroje ? [Ano/Ne] -> Ne")))
        << lines[0].toStdString();
    EXPECT_TRUE(storeFiles(data) == before);
}

// A unit a script opened and gave the loader is written into its own
// store, header and compartments, as a unit the loader prepared.
TEST_F(ImportIntoGen98, AUnitAScriptGaveIsSavedIntoItsStore)
{
    Plan plan;
    ASSERT_TRUE(writePlan(file, plan));
    TLesniCelek unit;
    unit.NajdiTypDatLHP(false, store.source(), false, false, true, false);
    ASSERT_EQ(unit.GetTypDatLHP(), qob98);
    {
        TLHC_XMLLoader loader;
        loader.SetLesniCelek(&unit);
        loader.SetFileName(file);
        loader.DoIt();
        EXPECT_TRUE(loader.Completed()) << host.messages().join('\n').toStdString();
        // The finish names what the test store lacks (its cadastral list);
        // no element of the file is named.
        for (const QString &line : loader.ProtocolLines())
            EXPECT_FALSE(line.contains(QStringLiteral("element <"))) << line.toStdString();
    }
    auto m = store.open();
    TLHC header;
    NactiLHC_DB98(header, *m);
    EXPECT_EQ(header.GetPropertyStringByName(QStringLiteral("LHC_NAZ")), QStringLiteral("Hůrky & <Dvůr>"));
    const auto read = gen98::testing::readAll(*m);
    ASSERT_EQ(read.size(), 2u);
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(documentDump(dump(*read[i])).toStdString(), expectedDump(*plan.compartments[i]).toStdString())
            << "compartment " << i;
}

// A unit a script opened (the unit-creating tool) holds the plan-level
// code lists already; imported into, its store keeps each organisation
// level once, as before the import.
TEST_F(ImportIntoGen98, AUnitAScriptOpenedWithOrganisationLevelsImports)
{
    ASSERT_NO_FATAL_FAILURE(withThePlanImported());
    const std::pair<const char *, const char *> levels[] = {{"1", "Správa"}, {"2", "Polesí"}};
    {
        auto m = store.open();
        TCiselPluvo lists;
        NactiCiselPluvo_DB98(lists, *m);
        for (const auto &[code, text] : levels) {
            auto *level = new TOrgUr;
            level->FKod = QString::fromUtf8(code);
            level->FPopis = QString::fromUtf8(text);
            lists.OrgUr1MN()->AddElement(level);
        }
        auto *second = new TOrgUr;
        second->FKod = QStringLiteral("7");
        second->FPopis = QStringLiteral("Revír");
        lists.OrgUr2MN()->AddElement(second);
        UlozCiselPluvo_DB98(lists, *m);
    }
    TCreateLesniCelek tool;
    tool.SetDirectory(store.source());
    tool.DoIt();
    std::unique_ptr<TLesniCelek> unit(dynamic_cast<TLesniCelek *>(tool.Output()));
    ASSERT_TRUE(unit);
    ASSERT_EQ(unit->CiselPluvo()->OrgUr1MN()->GetCount(), 2);
    host.clear();
    host.answers.push_back(port::MsgButton::Yes);
    {
        TLHC_XMLLoader loader;
        loader.SetLesniCelek(unit.get());
        loader.SetFileName(file);
        loader.DoIt();
        EXPECT_TRUE(loader.Completed()) << host.messages().join('\n').toStdString();
    }
    EXPECT_FALSE(host.messages().join('\n').contains(QStringLiteral("klíče"))) << host.messages().join('\n').toStdString();
    unit.reset();
    RozvinoutMZDPriExportu = false;
    auto m = store.open();
    EXPECT_EQ(gen98::testing::readAll(*m).size(), 2u);
    TCiselPluvo read;
    NactiCiselPluvo_DB98(read, *m);
    QStringList codes;
    for (const TKodPopis *level : ChildrenOf<TKodPopis>(read.OrgUr1MN()))
        codes << level->FKod + QLatin1Char(' ') + level->FPopis;
    EXPECT_EQ(codes, (QStringList{QStringLiteral("1 Správa"), QStringLiteral("2 Polesí")}));
    EXPECT_EQ(read.OrgUr2MN()->GetCount(), 1);
}

// Characters XML forbids are not stored; a character the store's code
// page lacks is named. Each is a protocol line naming element, attribute
// and the place in the file; the rest of the text is stored.
TEST_F(ImportIntoGen98, CharactersTheStoreMustNotOrCannotHoldAreNamed)
{
    ASSERT_TRUE(xmltest::WriteBytes(
        file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DATAISLH><LHC LHC_KOD=\"1\" LHC_NAZ=\"Hůrky\">\n"
              "<ODD ODD=\"3\"><DIL DIL=\"A\">\n<POR POR=\"1\" POR_TEXT=\"a\x01" "b&#31;c\">\n<PSK PSK=\"1\" "
              "PSK_TEXT=\"sever \xE2\x86\x92 jih\"/></POR></DIL></ODD></LHC></DATAISLH>"));
    ASSERT_TRUE(import(file)) << host.messages().join('\n').toStdString();
    const QStringList expected = {
        QStringLiteral("element <POR>, atribut POR_TEXT: vynechány znaky, které XML nedovoluje (U+0001, U+001F) "
                       "(soubor ") + file + QStringLiteral(", řádek 4)"),
        QStringLiteral("element <PSK>, atribut PSK_TEXT: znak \"→\" (U+2192) zdroj generace 98 (Windows-1250) "
                       "neuloží (soubor ") + file + QStringLiteral(", řádek 5)"),
    };
    EXPECT_EQ(protocol, expected);
    auto m = store.open();
    const auto read = gen98::testing::readAll(*m);
    ASSERT_EQ(read.size(), 1u);
    const QString stored = dump(*read[0]);
    EXPECT_TRUE(stored.contains(QStringLiteral("abc"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QChar(1)));
}

// The kinds of land have codes of three characters, which the program's
// own empty store holds whole. A text wider than its column (the plan's
// author in the header; a code in a store made from an old template, whose
// columns stay as they were) fails the import, named by table and column,
// and leaves the store as it was, file for file.
TEST_F(ImportIntoGen98, CodesKeepTheirWidthAndATextWiderThanItsColumnIsRefusedByName)
{
    const struct {
        const char *what;
        const char *header; // attributes of the unit
        bool oldTemplate;
        const char *table, *column; // named in the refusal; none: imported
    } cases[] = {
        {"codes in the program's empty store", "", false, nullptr, nullptr},
        {"an author's name of 27 characters", " LHP_TAX=\"Ing. Jan Novák, Lesprojekt\"", false, "LHC.DB", "LHP_TAX"},
        {"codes in a store of an old template", "", true, "BEZLESI.DB", "BZL_DRUH"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.oldTemplate) {
            ASSERT_TRUE(QDir(store.source()).removeRecursively());
            ASSERT_TRUE(QDir(store.root() + QStringLiteral("/PHS")).removeRecursively());
            TOvr98::createStore(store.source(), gen98::Age::OldTemplate);
        }
        ASSERT_TRUE(xmltest::WriteBytes(
            file, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DATAISLH><LHC LHC_KOD=\"1\"") + c.header +
                      ">\n<ODD ODD=\"3\"><DIL DIL=\"A\"><POR POR=\"1\">\n<BZL BZL=\"1\" BZL_DRUH=\"CES\"/>\n"
                      "<JP JP=\"2\" JP_DRUH=\"TTP\"/>\n<PSK PSK=\"1\"/></POR></DIL></ODD></LHC></DATAISLH>"));
        const auto before = filesBelow(store.source());
        host.clear();
        // A store that holds the plan of the case before is emptied.
        host.answers.assign({port::MsgButton::Yes});
        const bool imported = import(file);
        if (!c.table) {
            ASSERT_TRUE(imported) << host.messages().join('\n').toStdString();
            auto m = store.open();
            const auto read = gen98::testing::readAll(*m);
            ASSERT_EQ(read.size(), 1u);
            TPorost *por = ChildAt<TPorost>(ChildAt<TDilec>(read[0]->DilecMN(), 0)->PorostMN(), 0);
            ASSERT_TRUE(por);
            EXPECT_EQ(gen98::propText(*ChildAt<TBezlesi>(por->BezlesiMN(), 0), "BZL_DRUH"), QStringLiteral("CES"));
            EXPECT_EQ(gen98::propText(*ChildAt<TJinyPozemek>(por->JinyPozemekMN(), 0), "JP_DRUH"),
                      QStringLiteral("TTP"));
            continue;
        }
        // The file was read whole; the store refused it.
        EXPECT_TRUE(imported);
        const QString said = host.messages().join('\n');
        for (const char *part : {c.table, c.column, "se nepodařil, zdroj zůstal beze změny"})
            EXPECT_TRUE(said.contains(QString::fromUtf8(part), Qt::CaseInsensitive)) << part << "\n" << said.toStdString();
        auto after = filesBelow(store.source());
        auto expected = before;
        // The detection records the folder in joq.ini each time.
        for (auto *files : {&after, &expected})
            for (auto it = files->begin(); it != files->end();)
                it = it->first.endsWith(QStringLiteral("joq.ini"), Qt::CaseInsensitive) ? files->erase(it) : std::next(it);
        EXPECT_TRUE(after == expected);
    }
}

// An import into a store that holds a plan, killed at points spread over
// its writes (emptying the working copy, the compartments' batches, the
// header, the plan's code lists): the store is as before, file for file,
// and pxlib reads every table whole with the rows of before. The run that
// is not killed swaps the new plan in, and after all the kills an import
// in this process goes through.
// The kill points (1, 2, 4, 7, 11, ..., each half as far again as the one
// before) are shared out by their place in that row among two runs of
// the test (places offset, offset + 2, ...), which the test executable's
// two shards run side by side: every kill point is still one run's. Each
// run pays once for the plan imported here, its helper's start and the
// import that is not killed; more runs bought more of that than they saved.
class ImportKilledAtItsWrites : public ImportIntoGen98, public ::testing::WithParamInterface<int> {
public:
    static constexpr int kRuns = 2;
    static int nextKillPoint(int kill) { return kill + kill / 2 + 1; }

    // The helper program, which forks the import for each kill point and
    // waits for the test to check what the kill left before it forks the
    // next. Its arguments: the store's program and data folders, the plan
    // file, the run (GetParam()), the descriptors it reports each run on
    // ({kill point, exit status, writes of a run not killed}) and reads the
    // answer from ('g': go on). (An import run to its end here first, as
    // the killed-save test's helper runs its save, cost more than it saved
    // the forked imports: their kill points are few, and the store had to
    // be copied aside and back.)
    static int killer(const QStringList &args)
    {
        if (args.size() != 6)
            return 3;
        const QString program = args[0], source = args[1], plan = args[2];
        const int run = args[3].toInt(), report = args[4].toInt(), ack = args[5].toInt();
        port::ScriptedHost host;
        SetProgramFolder(program);
        // The import that is not killed notes here how many writes it made.
        auto *allWrites = static_cast<int *>(
            mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        if (allWrites == MAP_FAILED)
            return 3;
        *allWrites = -1;
        // Each forked import answers the back-up question with its own copy.
        host.answers = {port::MsgButton::Yes};
        int kill = 1;
        for (int place = 0; place < run; ++place)
            kill = nextKillPoint(kill);
        for (; kill < 1000000;) {
            const pid_t importer =
                gen98::testing::forkKilledAtWrite(kill, [&] { return importInto(source, plan, nullptr); }, allWrites);
            if (importer < 0)
                return 6;
            int status = -1;
            if (waitpid(importer, &status, 0) != importer)
                status = -1;
            const int result[3] = {kill, WIFEXITED(status) ? WEXITSTATUS(status) : -1, *allWrites};
            if (write(report, result, sizeof result) != sizeof result || result[1] != 77)
                return 0;
            char go = 0;
            if (read(ack, &go, 1) != 1 || go != 'g')
                return 0;
            for (int place = 0; place < kRuns; ++place)
                kill = nextKillPoint(kill);
        }
        return 5;
    }
};

// The helper program of the killed imports, made with this source's statics.
const pluvo::test::HelperProgram importKiller("import-killed-at-writes", &ImportKilledAtItsWrites::killer);

TEST_P(ImportKilledAtItsWrites, LeavesTheStoreAsItWas)
{
    Plan first;
    ASSERT_NO_FATAL_FAILURE(withThePlanImported());
    // Every file of the store, the hidden working folders the kills leave
    // and the folder list the detection writes left out.
    const auto storeNow = [this] {
        auto files = filesBelow(store.root());
        for (auto it = files.begin(); it != files.end();)
            it = it->first.startsWith(QStringLiteral("/.")) ||
                         it->first.endsWith(QStringLiteral("joq.ini"), Qt::CaseInsensitive)
                     ? files.erase(it)
                     : std::next(it);
        return files;
    };
    Plan second;
    second.compartments.pop_back();
    second.lhc.SetPropertyStringByName(QStringLiteral("LHC_NAZ"), QStringLiteral("Druhý"));
    const QString secondFile = store.root() + QStringLiteral("/second.xml");
    ASSERT_TRUE(writePlan(secondFile, second));
    const auto before = storeNow();
    const auto rowsBefore = store.rowsByPxlib();
    ASSERT_FALSE(rowsBefore.empty());
    host.clear();
    // The helper program (this executable started afresh, HelperProgram.h)
    // forks the import for each kill point. Forked from this process, it
    // would share every page this process touched (its checks read the
    // whole store), and each page either of them or an import wrote would
    // be copied first.
    int report[2], ack[2];
    ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(ack, O_CLOEXEC), 0);
    const pid_t helper =
        importKiller.start({store.program(), store.source(), secondFile, QString::number(GetParam()),
                            QString::number(report[1]), QString::number(ack[0])},
                           {report[1], ack[0]});
    ASSERT_GE(helper, 0);
    // Only the helper writes reports and reads answers: should it end, the
    // reading here ends too.
    ::close(report[1]);
    ::close(ack[0]);
    int kills = 0;
    int last[3] = {0, -1, -1};
    while (read(report[0], last, sizeof last) == sizeof last && last[1] == 77) {
        ++kills;
        const bool asBefore = storeNow() == before;
        EXPECT_TRUE(asBefore) << "killed at write " << last[0];
        // Every file as when pxlib read `rowsBefore`, pxlib reads the same
        // rows again; else it tells whether the rows changed too.
        if (!asBefore) {
            EXPECT_TRUE(store.rowsByPxlib() == rowsBefore) << "killed at write " << last[0];
        }
        const char go = HasFailure() ? 's' : 'g';
        if (write(ack[1], &go, 1) != 1 || go != 'g')
            break;
    }
    ::close(report[0]);
    ::close(ack[1]);
    int helperStatus = -1;
    ASSERT_EQ(waitpid(helper, &helperStatus, 0), helper);
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(WIFEXITED(helperStatus) && WEXITSTATUS(helperStatus) == 0) << helperStatus;
    // The import that was not killed went through.
    const int writes = last[2];
    ASSERT_EQ(last[1], 0) << "the import that was not killed, at write " << last[0]
                          << " (-1: ended by a signal, 2: failed)";
    // Every kill point up to the import's last write was this run's or
    // another's: there are enough of them, and this run killed its share.
    int killPoints = 0;
    for (int kill = 1; kill <= writes; kill = nextKillPoint(kill))
        ++killPoints;
    EXPECT_GE(killPoints, 10) << "kill points over the " << writes << " writes";
    EXPECT_EQ(kills, (killPoints - GetParam() + kRuns - 1) / kRuns) << "kill points of this run";
    // The import that ran to its end left the second plan.
    auto m = store.open();
    TLHC header;
    NactiLHC_DB98(header, *m);
    EXPECT_EQ(header.GetPropertyStringByName(QStringLiteral("LHC_NAZ")), QStringLiteral("Druhý"));
    ASSERT_EQ(gen98::testing::readAll(*m).size(), 1u);
    m.reset();
    // The working folders the kills left do not stand in the way: the last
    // kill leaves one as any other does, so the first run checks it for all.
    if (GetParam() != 0)
        return;
    host.clear();
    host.answers.push_back(port::MsgButton::Yes);
    ASSERT_TRUE(import(file)) << host.messages().join('\n').toStdString();
    m = store.open();
    const auto read = gen98::testing::readAll(*m);
    ASSERT_EQ(read.size(), 2u);
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(documentDump(dump(*read[i])).toStdString(), expectedDump(*first.compartments[i]).toStdString())
            << "compartment " << i;
    // pxlib reads as many rows in every table as after the first import
    // of the same plan.
    for (const auto &[table, rows] : store.rowsByPxlib())
        EXPECT_EQ(rows.size(), rowsBefore.at(table).size()) << table.toStdString();
}

INSTANTIATE_TEST_SUITE_P(KillPoints, ImportKilledAtItsWrites, ::testing::Range(0, ImportKilledAtItsWrites::kRuns));

TEST(ImportIntoLite, TheStoreHoldsThePlanTheFileWasWrittenFrom)
{
    port::ScriptedHost host;
    lite::testing::LiteFolder folder;
    ASSERT_TRUE(folder.valid());
    const QString savedProgram = ProgramFolder();
    SetProgramFolder(QFileInfo(folder.codeLists()).path() + QStringLiteral("/.."));
    Plan plan;
    const QString file = folder.root() + QStringLiteral("/plan.xml");
    ASSERT_TRUE(writePlan(file, plan));
    {
        TLHC_XMLLoader loader;
        loader.SetPripravLesniCelekZAdresare(QFileInfo(folder.source()).path());
        ASSERT_NE(loader.LesniCelek(), nullptr) << host.messages().join('\n').toStdString();
        loader.SetFileName(file);
        loader.DoIt();
        EXPECT_TRUE(loader.Completed());
        loader.SetUkonciLesniCelek(true);
    }
    SetProgramFolder(savedProgram);
    // The store's reader gives species rows in the order of their shares:
    // the lines are compared as a set.
    auto sorted = [](const QString &text) {
        QStringList lines = text.split(QLatin1Char('\n'));
        lines.sort();
        return lines.join(QLatin1Char('\n')).toStdString();
    };
    auto m = folder.open();
    ASSERT_TRUE(m);
    std::vector<QString> read;
    for (m->FD_Odd_First(); !m->FD_Odd_Eof(); m->FD_Odd_Next())
        if (auto odd = NactiOddeleni_DBVCL(*m, BezBarvy1))
            read.push_back(documentDump(lite::testing::liteDump(*odd, false)));
    ASSERT_EQ(read.size(), 2u) << host.messages().join('\n').toStdString();
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(sorted(read[i]), sorted(expectedDump(*plan.compartments[i], [](const TOddeleni &odd) {
                      return lite::testing::liteDump(odd, false);
                  })))
            << "compartment " << i;
}

// ---------------------------------------------------------------- into an SQLite store that holds a plan

// An SQLite store that holds the plan of two compartments, and the file of
// another plan to import over it. The store's content is every row of
// every table of its files, sorted: what sqlite3's dump prints.
class ImportIntoLiteOverAPlan : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!lite::testing::haveSqlite3())
            GTEST_SKIP() << "sqlite3 missing";
        ASSERT_TRUE(folder.valid());
        savedProgram = ProgramFolder();
        SetProgramFolder(QFileInfo(folder.codeLists()).path() + QStringLiteral("/.."));
        const QString first = folder.root() + QStringLiteral("/first.xml");
        ASSERT_TRUE(writePlan(first, Plan()));
        ASSERT_TRUE(import(first)) << host.messages().join('\n').toStdString();
        Plan second;
        second.compartments.pop_back();
        second.compartments.push_back(gen98::testing::makeCompartment(11, 4, 3));
        second.lhc.SetPropertyStringByName(QStringLiteral("LHC_NAZ"), QStringLiteral("Druhý"));
        secondFile = folder.root() + QStringLiteral("/second.xml");
        ASSERT_TRUE(writePlan(secondFile, second));
        before = rows();
        ASSERT_TRUE(before.contains(QStringLiteral("Hůrky"))) << "the first plan's header";
        host.clear();
    }
    void TearDown() override
    {
        if (!savedProgram.isNull())
            SetProgramFolder(savedProgram);
    }

    QString dataFolder() const { return QFileInfo(folder.source()).path(); }

    // Prepares, reads and finishes (a store that holds compartments is
    // emptied: the question is answered yes); the loader's completion.
    bool import(const QString &path)
    {
        host.answers.push_back(port::MsgButton::Yes);
        TLHC_XMLLoader loader;
        loader.SetPripravLesniCelekZAdresare(dataFolder());
        if (!loader.LesniCelek())
            return false;
        loader.SetFileName(path);
        loader.DoIt();
        loader.SetUkonciLesniCelek(true);
        return loader.Completed();
    }

    // The sorted dump of every SQLite file of the store (the data folder's
    // and the plan-level folder's), the working folders beside it left out.
    QString rows() const
    {
        QStringList files;
        for (const QString &below : {dataFolder(), folder.phs()}) {
            QDirIterator it(below, {QStringLiteral("*.s3db")}, QDir::Files);
            while (it.hasNext())
                files << it.next();
        }
        files.sort();
        QString out;
        for (const QString &file : files) {
            QStringList lines = lite::testing::sqlite3(file, QStringLiteral(".dump")).split(QLatin1Char('\n'));
            lines.sort();
            out += file.mid(folder.root().size()) + QLatin1Char('\n') + lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
        }
        return out;
    }

    // The working folders imports left beside the data folder.
    QStringList workingFolders() const
    {
        return QDir(QFileInfo(dataFolder()).path())
            .entryList({QStringLiteral(".*-import-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // A broken file imported: refused with a message naming the file and
    // the line, the store as it was, no working folder left.
    void brokenFileWritesNothing(const QByteArray &content)
    {
        const QString broken = folder.root() + QStringLiteral("/broken.xml");
        QFile b(broken);
        ASSERT_TRUE(b.open(QIODevice::WriteOnly | QIODevice::Truncate));
        b.write(content);
        b.close();
        host.clear();
        EXPECT_FALSE(import(broken));
        const QString said = host.messages().join('\n');
        EXPECT_TRUE(said.contains(QStringLiteral("Soubor ") + broken + QStringLiteral(", řádek "))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("zdroj zůstal beze změny"))) << said.toStdString();
        EXPECT_EQ(rows(), before);
        EXPECT_TRUE(workingFolders().isEmpty()) << workingFolders().join(' ').toStdString();
    }

    // The import of `file` forked with a hook on its row writes: killed
    // before write `killAt` (0: never); when it went through, the number
    // of its writes is written to `countFile`. Answers the wait status.
    int forkedImport(const QString &file, int killAt, const QString &countFile)
    {
        const pid_t child = fork();
        if (child == 0) {
            int seen = 0;
            lite::setRowWriteHook([&] {
                if (++seen == killAt)
                    ::kill(::getpid(), SIGKILL);
            });
            QFile f(countFile);
            if (import(file) && !countFile.isEmpty() && f.open(QIODevice::WriteOnly)) {
                f.write(QByteArray::number(seen));
                f.close(); // _exit runs no destructor
            }
            _exit(0);
        }
        int status = -1;
        return child > 0 && waitpid(child, &status, 0) == child ? status : -1;
    }

    // The import of `file` run to its end in a forked process, the number
    // of its row writes answered (0 when it did not go through), and the
    // store put back as it was: its files are copied aside while no
    // connection holds them and copied back after.
    int writesOfAnImport(const QString &file, QString &whole)
    {
        QTemporaryDir aside;
        const QStringList kept = {dataFolder(), folder.phs()};
        for (const QString &path : kept)
            gen98::testing::copyTree(path, aside.path() + QLatin1Char('/') + QFileInfo(path).fileName());
        QTemporaryDir countDir;
        const QString countFile = countDir.filePath(QStringLiteral("writes"));
        if (forkedImport(file, 0, countFile) != 0)
            return 0;
        QFile counted(countFile);
        if (!counted.open(QIODevice::ReadOnly))
            return 0;
        whole = rows();
        for (const QString &path : kept) {
            QDir(path).removeRecursively();
            gen98::testing::copyTree(aside.path() + QLatin1Char('/') + QFileInfo(path).fileName(), path);
        }
        return counted.readAll().toInt();
    }

    // A plan of `count` compartments numbered from 21, longer than the
    // import keeps waiting for its writer, written to `name`.
    QString longPlan(int count, const QString &name) const
    {
        Plan plan;
        plan.compartments.clear();
        for (int i = 0; i < count; ++i)
            plan.compartments.push_back(gen98::testing::makeCompartment(21 + i, 2, 1));
        for (const auto &odd : plan.compartments)
            WalkPreOrder(odd.get(), [](TElement *e) {
                if (auto *row = dynamic_cast<TLesniPrvek *>(e))
                    row->SetPropertyStringByName(QStringLiteral("PLT"), QStringLiteral("1A"));
            });
        const QString path = folder.root() + QLatin1Char('/') + name;
        return writePlan(path, plan) ? path : QString();
    }

    port::ScriptedHost host;
    lite::testing::LiteFolder folder;
    QString savedProgram;
    QString secondFile;
    QString before;
};

// A file that turns out broken after some compartments were written into
// the working copy: the import fails with a message naming the file and
// line, nothing of the file reaches the store, and no working folder is
// left.
TEST_F(ImportIntoLiteOverAPlan, AFileBrokenHalfWayWritesNothing)
{
    QFile f(secondFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    // The last compartment's start: what comes before it was written.
    const qsizetype last = whole.lastIndexOf("<ODD ");
    ASSERT_GT(last, whole.indexOf("<ODD ODD=\"3\""));
    const qsizetype inLast = whole.indexOf("<DRV ", last);
    ASSERT_GT(inLast, last);
    const struct {
        const char *what;
        QByteArray file;
    } cases[] = {
        {"cut inside the last compartment", whole.left(inLast + 20)},
        {"an undeclared entity in the last compartment",
         QByteArray(whole).insert(inLast + 5, "POZN=\"&nikde;\" ")},
        {"an element left open in the last compartment", QByteArray(whole).replace(whole.indexOf("</ETZ>", inLast), 6, "")},
        {"the first compartment met again at the end",
         QByteArray(whole).insert(whole.indexOf("</ODD>", last) + 6, "<ODD ODD=\"3\"/>")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        brokenFileWritesNothing(c.file);
    }
    host.clear();
    EXPECT_TRUE(import(secondFile)) << host.messages().join('\n').toStdString();
    EXPECT_TRUE(rows().contains(QStringLiteral("Druhý")));
}

// The import killed before each of several of its row writes (the first,
// the second, a third and a half of the way, the last, the commit of the
// last compartment) leaves the store as before; the import run to its end
// leaves the second plan whole, the same rows as a run that was never
// interrupted.
TEST_F(ImportIntoLiteOverAPlan, KilledAtItsWritesLeavesTheStoreAsBeforeOrWhole)
{
    // The counting run's import is undone by putting the store back.
    QString whole;
    const int writes = writesOfAnImport(secondFile, whole);
    ASSERT_GT(writes, 100) << "the import that was not killed did not go through";
    ASSERT_NE(whole, before);
    ASSERT_TRUE(whole.contains(QStringLiteral("Druhý")));
    ASSERT_EQ(rows(), before);

    for (const int at : {1, 2, writes / 3, writes / 2, writes - 1, writes}) {
        const int status = forkedImport(secondFile, at, QString());
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "kill point " << at;
        EXPECT_EQ(rows(), before) << "kill point " << at << " of " << writes;
    }
    // The next import removes what the killed ones left and goes through.
    EXPECT_FALSE(workingFolders().isEmpty());
    EXPECT_TRUE(import(secondFile)) << host.messages().join('\n').toStdString();
    EXPECT_TRUE(workingFolders().isEmpty()) << workingFolders().join(' ').toStdString();
    EXPECT_EQ(rows(), whole);
}

// A plan of many compartments: the reading runs ahead of the writer
// thread, several compartments waiting for it. Killed at rows spread over
// the whole import (so at rows of compartments the reading handed over
// long before, while it waited for room, and at the last compartment's,
// written after the writer's commit), the store is as before; run to its
// end, the store holds the plan whole, every compartment read back as the
// file gave it.
TEST_F(ImportIntoLiteOverAPlan, ALongPlanKilledWhileTheReadingRunsAheadLeavesTheStoreAsBeforeOrWhole)
{
    constexpr int kCompartments = 9;
    const QString file = longPlan(kCompartments, QStringLiteral("long.xml"));
    ASSERT_FALSE(file.isEmpty());
    QString whole;
    const int writes = writesOfAnImport(file, whole);
    ASSERT_GT(writes, 9 * 20) << "the import that was not killed did not go through";
    ASSERT_EQ(rows(), before);
    for (int k = 1; k <= 8; ++k) {
        const int at = writes * k / 8;
        const int status = forkedImport(file, at, QString());
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "kill point " << at;
        EXPECT_EQ(rows(), before) << "kill point " << at << " of " << writes;
    }
    ASSERT_TRUE(import(file)) << host.messages().join('\n').toStdString();
    EXPECT_EQ(rows(), whole);
    EXPECT_TRUE(workingFolders().isEmpty()) << workingFolders().join(' ').toStdString();

    // Every compartment as the file carries it, below the IDs it was given.
    auto m = folder.open();
    ASSERT_TRUE(m);
    int read = 0;
    for (m->FD_Odd_First(); !m->FD_Odd_Eof(); m->FD_Odd_Next()) {
        auto odd = NactiOddeleni_DBVCL(*m, BezBarvy1);
        ASSERT_TRUE(odd);
        auto expected = gen98::testing::makeCompartment(odd->ODD(), 2, 1);
        WalkPreOrder(expected.get(), [](TElement *e) {
            if (auto *row = dynamic_cast<TLesniPrvek *>(e))
                row->SetPropertyStringByName(QStringLiteral("PLT"), QStringLiteral("1A"));
        });
        auto sorted = [](const QString &text) {
            QStringList lines = text.split(QLatin1Char('\n'));
            lines.sort();
            return lines.join(QLatin1Char('\n')).toStdString();
        };
        EXPECT_EQ(sorted(documentDump(lite::testing::liteDump(*odd, false))),
                  sorted(expectedDump(*expected, [](const TOddeleni &o) { return lite::testing::liteDump(o, false); })))
            << "compartment " << odd->ODD();
        ++read;
    }
    EXPECT_EQ(read, kCompartments);
}

// A plan of many compartments broken at a compartment the writer thread
// has not reached, or has written, or is the last: nothing of it reaches
// the store, and no working folder is left.
TEST_F(ImportIntoLiteOverAPlan, ALongPlanBrokenWhileItsCompartmentsAreWrittenWritesNothing)
{
    const QString file = longPlan(9, QStringLiteral("long.xml"));
    ASSERT_FALSE(file.isEmpty());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    for (const int odd : {22, 26, 29}) {
        SCOPED_TRACE(odd);
        const qsizetype at = whole.indexOf("<ODD ODD=\"" + QByteArray::number(odd) + '"');
        ASSERT_GT(at, 0);
        const qsizetype inIt = whole.indexOf("<DRV ", at);
        ASSERT_GT(inIt, at);
        brokenFileWritesNothing(QByteArray(whole).insert(inIt + 5, "POZN=\"&nikde;\" "));
    }
}

// A row the store refuses while the writer thread writes it (a unique
// index the second compartment breaks, a trigger that refuses a row as a full
// disk does, a write the file system refuses): the import ends there with
// the compartment and SQLite's reason named in Czech, and the store keeps
// what it held.
TEST_F(ImportIntoLiteOverAPlan, ARowTheStoreRefusesEndsTheImportAndLeavesTheStore)
{
    const QString file = longPlan(9, QStringLiteral("long.xml"));
    ASSERT_FALSE(file.isEmpty());
    // Each fails a compartment the writer thread takes before the reading
    // can have handed over the last one: the reading learns of it.
    const struct {
        const char *what;
        const char *statement; // run on the store before the import
        int failAtRow;         // the write hook refuses this row (0: none)
        const char *named;     // what the messages name
        const char *reason;    // and SQLite's reason
    } cases[] = {
        {"a unique index the second compartment breaks",
         "CREATE UNIQUE INDEX jedno_oddeleni ON Oddeleni (VAZBA) WHERE CAST(ODD AS INTEGER) >= 21", 0,
         "Oddělení 22 nebylo uloženo do ", "UNIQUE constraint failed"},
        {"a trigger refusing the third compartment",
         "CREATE TRIGGER plny BEFORE INSERT ON Oddeleni WHEN CAST(NEW.ODD AS INTEGER) = 23 "
         "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END",
         0, "Oddělení 23 nebylo uloženo do ", "database or disk is full"},
        {"a write refused in the second compartment", nullptr, 40, "Oddělení 22 nebylo uloženo do ", "disk I/O error"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.statement)
            folder.exec(QString::fromUtf8(c.statement));
        const QString expected = rows();
        int seen = 0;
        lite::setRowWriteHook([&, at = c.failAtRow] {
            if (++seen == at)
                throw sql::SqlError(QStringLiteral("disk I/O error"));
        });
        host.clear();
        host.answers.push_back(port::MsgButton::Yes);
        TLHC_XMLLoader loader;
        loader.SetPripravLesniCelekZAdresare(dataFolder());
        ASSERT_TRUE(loader.LesniCelek());
        loader.SetFileName(file);
        loader.DoIt();
        loader.SetUkonciLesniCelek(true);
        lite::setRowWriteHook({});
        const QString said = host.messages().join('\n');
        // The reading stopped at the compartment after the one refused.
        EXPECT_FALSE(loader.Completed());
        EXPECT_FALSE(loader.FailureText().isEmpty());
        EXPECT_EQ(said.count(QString::fromUtf8(c.named)), 1) << "said once: " << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.reason))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("se nepodařil, zdroj zůstal beze změny"))) << said.toStdString();
        EXPECT_EQ(rows(), expected);
        EXPECT_TRUE(workingFolders().isEmpty()) << workingFolders().join(' ').toStdString();
        folder.exec(QStringLiteral("DROP INDEX IF EXISTS jedno_oddeleni"));
        folder.exec(QStringLiteral("DROP TRIGGER IF EXISTS plny"));
    }
    host.clear();
    EXPECT_TRUE(import(file)) << host.messages().join('\n').toStdString();
}

// ---------------------------------------------------------------- the cases of the description data

struct Loaded {
    port::ScriptedHost host;
    TLesniCelek unit;
    Tgis_ForestModel model;
    TLHC_XMLLoader loader;
    QTemporaryDir dir;
    explicit Loaded(const QByteArray &body, bool withUnit = true)
    {
        const QString path = dir.filePath(QStringLiteral("p.xml"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAISLH>" + body + "</DATAISLH>");
        f.close();
        if (withUnit)
            loader.SetLesniCelek(&unit);
        loader.SetLHCModel(&model);
        loader.SetFileName(path);
        loader.DoIt();
    }
};

TEST(DescriptionCases, ADigitSubCompartmentMakesStandsNameSubCompartments)
{
    Loaded l("<LHC LHC_KOD=\"5\"><ODD ODD=\"1\"><DIL DIL=\"1\"><POR POR=\"b\"/></DIL><DIL DIL=\"C\"><POR POR=\"d\"/>"
             "</DIL></ODD></LHC>",
             false);
    EXPECT_TRUE(l.loader.DilecBYPorost());
    Tgis_Oddeleni *odd = l.model.GetOddeleniCislo(1);
    ASSERT_NE(odd, nullptr);
    l.model.SetActualOddeleni(odd);
    EXPECT_NE(l.model.GetDilecName(QStringLiteral("B")), nullptr);
    EXPECT_NE(l.model.GetDilecName(QStringLiteral("C")), nullptr);
    Tgis_Dilec *d = l.model.GetDilecName(QStringLiteral("D"));
    ASSERT_NE(d, nullptr) << "a letter sub-compartment after the digit one still names by stand";
    l.model.SetActualDilec(d);
    EXPECT_NE(l.model.GetPorostName(QStringLiteral("d")), nullptr);
}

TEST(DescriptionCases, AStandWithoutItsAttributeIsA)
{
    Loaded l("<LHC LHC_KOD=\"5\"><ODD ODD=\"1\"><DIL DIL=\"A\"><POR/></DIL></ODD></LHC>", false);
    ASSERT_NE(l.model.ActualDilec(), nullptr);
    EXPECT_NE(l.model.GetPorostName(QStringLiteral("a")), nullptr);
}

TEST(DescriptionCases, OtherAreasAndAfforestationRows)
{
    Loaded l("<LHC LHC_KOD=\"5\"><ODD ODD=\"1\"><DIL DIL=\"A\"><POR POR=\"1\"><PSK PSK=\"1\">"
             "<ETZ ETAZ=\"1\" ZAL_P_QOB=\"2.5\"><ZAL ZAL_DR=\"SM\" ZAL_P=\"0\" ZAL_DR_P=\"30\"/></ETZ></PSK>"
             "<OP OP=\"4\"/></POR></DIL></ODD></LHC>");
    ASSERT_TRUE(l.loader.Completed()) << l.host.messages().join('\n').toStdString();
    TOddeleni *odd = l.unit.AktualniOddeleni();
    ASSERT_NE(odd, nullptr);
    TPorost *stand = l.unit.LHC()->PorostVzdy();
    ASSERT_EQ(stand->OstatniMN()->GetCount(), 1);
    auto *other = static_cast<TOstatni *>(stand->OstatniMN()->Get(0));
    EXPECT_EQ(other->GetPropertyStringByName(QStringLiteral("OST")), QStringLiteral("4"));
    TEtaz *storey = l.unit.LHC()->EtazVzdy();
    ASSERT_EQ(storey->ZalesneniMN()->GetCount(), 1);
    EXPECT_DOUBLE_EQ(static_cast<TZalesneni *>(storey->ZalesneniMN()->Get(0))->FZAL_P, 0.75);
}

// Damage rows go under the species read last, named by their kind ("0"
// without one) with the extent from its tens of percent; a kind repeated
// under one species is not made twice.
TEST(DescriptionCases, DamageRowsUnderTheirSpecies)
{
    Loaded l("<LHC LHC_KOD=\"5\"><ODD ODD=\"1\"><DIL DIL=\"A\"><POR POR=\"1\"><PSK PSK=\"1\"><ETZ ETAZ=\"1\">"
             "<DRV DR_ZKR=\"SM\"><POS POSKOZ_D=\"3\" POSKOZ_R=\"2\"/><POS POSKOZ_D=\"\" POSKOZ_R=\"7\"/>"
             "<POS POSKOZ_D=\"3\" POSKOZ_R=\"9\"/></DRV>"
             "<DRV DR_ZKR=\"BK\"><POS POSKOZ_D=\"12\" POSKOZ_R=\"10\"/></DRV>"
             "</ETZ></PSK></POR></DIL></ODD></LHC>");
    ASSERT_TRUE(l.loader.Completed()) << l.host.messages().join('\n').toStdString();
    const std::pair<int, QStringList> cases[] = {
        {0, {QStringLiteral("3/20"), QStringLiteral("0/70")}},
        {1, {QStringLiteral("12/100")}},
    };
    TEtaz *storey = l.unit.LHC()->EtazVzdy();
    ASSERT_EQ(storey->DrevinaMN()->GetCount(), 2);
    for (const auto &[index, expected] : cases) {
        auto *species = static_cast<TDrevina *>(storey->DrevinaMN()->Get(index));
        QStringList rows;
        for (int i = 0; i < species->PoskozeniMN()->GetCount(); ++i) {
            auto *damage = static_cast<TPoskozeni *>(species->PoskozeniMN()->Get(i));
            rows << QStringLiteral("%1/%2").arg(damage->FPOSKOZ_D).arg(damage->FPOSKOZ_R);
            EXPECT_EQ(damage->GetName(), species->PoskozeniMN()->PredponaName() + QLatin1Char(' ') +
                                             QString::number(damage->FPOSKOZ_D));
        }
        EXPECT_EQ(rows, expected) << index;
    }
}

// Each attribute goes to the property of its name in the class of its own
// element, the name in any letter case; a name of another class's property
// is not taken, and a value its property refuses is named and leaves the
// property as it was, the element's other attributes still read.
TEST(DescriptionCases, AttributesGoToTheirOwnElementsProperties)
{
    Loaded l("<LHC LHC_KOD=\"5\"><ODD ODD=\"1\"><DIL DIL=\"A\"><POR POR=\"1\"><PSK PSK=\"1\">"
             "<ETZ ETAZ=\"1\" VEK=\"40\" ZAST=\"11\">"
             "<DRV DR_ZKR=\"SM\" ZAST=\"60\" VEK=\"99\"/><DRV DR_ZKR=\"BK\" ZAST=\"x\" POZN=\"y\"/>"
             "<DRV DR_ZKR=\"JD\" zast=\"25\"/></ETZ>"
             "<ETZ ETAZ=\"2\" ZAST=\"7\" vek=\"50\"/></PSK></POR></DIL></ODD></LHC>");
    ASSERT_TRUE(l.loader.Completed()) << l.host.messages().join('\n').toStdString();
    TPorostniSkupina *group = l.unit.LHC()->PorostniSkupinaVzdy();
    ASSERT_EQ(group->EtazMN()->GetCount(), 2);
    const std::pair<int, qint64> storeys[] = {{0, 40}, {1, 50}};
    for (const auto &[index, age] : storeys)
        EXPECT_EQ(group->EtazMN()->Get(index)->GetPropertyLongIntByName(QStringLiteral("VEK")), age) << index;
    TEtaz *storey = static_cast<TEtaz *>(group->EtazMN()->Get(0));
    ASSERT_EQ(storey->DrevinaMN()->GetCount(), 3);
    QStringList shares;
    for (int i = 0; i < storey->DrevinaMN()->GetCount(); ++i) {
        auto *row = static_cast<TDrevina *>(storey->DrevinaMN()->Get(i));
        shares << row->GetPropertyStringByName(QStringLiteral("DR_ZKR")).trimmed() + QLatin1Char('=') +
                      QString::number(row->FZAST);
    }
    shares.sort();
    EXPECT_EQ(shares, (QStringList{QStringLiteral("BK=0"), QStringLiteral("JD=25"), QStringLiteral("SM=60")}));
    const QStringList refused = l.host.messages().filter(QStringLiteral("nejde načíst"));
    ASSERT_EQ(refused.size(), 1) << l.host.messages().join('\n').toStdString();
    EXPECT_TRUE(refused[0].startsWith(QStringLiteral("Do vlastnosti \"ZAST\""))) << refused[0].toStdString();
    EXPECT_TRUE(refused[0].endsWith(QStringLiteral("nejde načíst hodnota \"x\"."))) << refused[0].toStdString();
}

// A whole-number property takes what the text spells by the rules of
// whole numbers: digits however many, a sign, leading blanks or zeros, a
// hexadecimal number; a text that spells none, or a number beyond 32 bits,
// is named and leaves the property as it was.
TEST(DescriptionCases, WholeNumberAttributesReadAsTheirTextsSpellThem)
{
    const struct {
        const char *text;
        int share;
        bool refused;
    } cases[] = {
        {"7", 7, false},          {"-5", -5, false},         {"007", 7, false},
        {"123456789", 123456789, false}, {"1234567890", 1234567890, false}, {"-2147483648", -2147483647 - 1, false},
        {" 12", 12, false},       {"+3", 3, false},          {"0x10", 16, false},
        {"2147483648", 0, true},  {"99999999999", 0, true},  {"1 2", 0, true},
        {"-", 0, true},           {"", 0, true},             {"&#55;", 7, false},
    };
    QByteArray species;
    int n = 0;
    for (const auto &c : cases)
        species += "<DRV DR_ZKR=\"Q" + QByteArray::number(n++) + "\" ZAST=\"" + c.text + "\"/>";
    Loaded l("<LHC LHC_KOD=\"5\"><ODD ODD=\"1\"><DIL DIL=\"A\"><POR POR=\"1\"><PSK PSK=\"1\"><ETZ ETAZ=\"1\">" +
             species + "</ETZ></PSK></POR></DIL></ODD></LHC>");
    ASSERT_TRUE(l.loader.Completed()) << l.host.messages().join('\n').toStdString();
    TEtaz *storey = l.unit.LHC()->EtazVzdy();
    ASSERT_EQ(storey->DrevinaMN()->GetCount(), int(std::size(cases)));
    QHash<QString, int> shares;
    for (int i = 0; i < storey->DrevinaMN()->GetCount(); ++i) {
        auto *row = static_cast<TDrevina *>(storey->DrevinaMN()->Get(i));
        shares.insert(row->GetPropertyStringByName(QStringLiteral("DR_ZKR")).trimmed(), row->FZAST);
    }
    const QStringList messages = l.host.messages();
    n = 0;
    for (const auto &c : cases) {
        const QString code = QStringLiteral("Q") + QString::number(n++);
        EXPECT_EQ(shares.value(code, -1), c.share) << c.text;
        const QString refusal = QStringLiteral("nejde načíst hodnota \"") + QString::fromUtf8(c.text) + QStringLiteral("\".");
        EXPECT_EQ(messages.filter(refusal).size(), c.refused ? 1 : 0) << c.text;
    }
}

TEST(DescriptionCases, TheYearOfTheMapUnitFromTheStartOfThePlan)
{
    const std::pair<const char *, int> cases[] = {{"1.1.2015", 2015}, {"2015", 2015}, {"leden 2015", 0}};
    for (const auto &[od, year] : cases) {
        Loaded l(QByteArray("<LHC LHC_KOD=\"5\" LHP_OD=\"") + od + "\" LHC_NAZ=\"Hůrky\" LHP_TAX=\"Novák\"/>", false);
        Tgis_LHC *lhc = l.model.GetLHCCislo(5);
        ASSERT_NE(lhc, nullptr);
        EXPECT_EQ(lhc->ROK(), year) << od;
        EXPECT_EQ(lhc->Nazev(), QStringLiteral("Hůrky"));
        EXPECT_EQ(lhc->LHC_TAX(), QStringLiteral("Novák"));
    }
}

// A file far larger than the part of it the reading keeps in memory: the
// pages it passed are given back, and what is read from them again (the
// open elements' names, which the message of a file cut short gives) is
// the file's. Text between the tags pushes the rest of the file beyond it.
TEST(LargeFiles, WhatLiesInPagesAlreadyPassedIsReadFromTheFile)
{
    const QByteArray padding = QByteArray(96, ' ') + '\n';
    const struct {
        const char *what;
        QByteArray tail;
        bool completes;
    } cases[] = {
        {"whole", "<ODD ODD=\"2\"><DIL DIL=\"B\"/></ODD></LHC></DATAISLH>", true},
        {"cut inside the unit", "<ODD ODD=\"2\"><DIL DIL=\"B\"/></ODD>", false},
    };
    for (const auto &c : cases) {
        port::ScriptedHost host;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("velky.xml"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DATAISLH>\n<LHC LHC_KOD=\"5\"><ODD ODD=\"1\"/>\n");
        // About 40 MB, well beyond what is kept behind the position read.
        const QByteArray block = padding.repeated(1 << 14);
        for (int i = 0; i < 25; ++i)
            f.write(block);
        f.write(c.tail);
        f.close();
        Tgis_ForestModel model;
        TLHC_XMLLoader loader;
        loader.SetLHCModel(&model);
        loader.SetFileName(path);
        loader.DoIt();
        EXPECT_EQ(loader.Completed(), c.completes) << c.what;
        EXPECT_NE(model.GetOddeleniCislo(1), nullptr) << c.what;
        EXPECT_NE(model.GetOddeleniCislo(2), nullptr) << c.what;
        if (!c.completes) {
            EXPECT_TRUE(loader.FailureText().contains(QStringLiteral("uvnitř elementu <LHC> začatého na řádku 3")))
                << c.what << ": " << loader.FailureText().toStdString();
        }
    }
}

} // namespace
} // namespace pluvo
