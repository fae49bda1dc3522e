// The forest management unit over sources on disk: the kind of a folder
// found by its file tests, the compartment walk and list over a
// generation-98 store written by the store's own writer, and a storey
// edited through the model, saved through the unit and read back.

#include "forest/unit/e_LesniCelek.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Gen98RowMaps.h"
#include "forest/stores/paradox/JoqIni.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/unit/tests/Gen98UnitFixture.h"
#include "forest/unit/tests/FstFixture.h"

#include "platform/port/bde/Session.h"
#include "platform/port/bde/Table.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace pluvo {
namespace {

using namespace gen98;
using namespace gen98::testing;

void writeFile(const QString &path, const QByteArray &text = {})
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(text);
}

class UnitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(store.valid());
        store.create();
    }

    // Writes compartments 1..n whole.
    void writeUnit(int n)
    {
        auto m = store.open();
        for (int i = 1; i <= n; ++i) {
            auto odd = makeCompartment(i);
            ASSERT_TRUE(UlozOddeleni_DB98(*odd, *m, BezBarvy1)) << host.messages().join('\n').toStdString();
        }
    }

    std::unique_ptr<TLesniCelek> openUnit() { return openUnitOn(store); }

    static TEtaz *firstStorey(TOddeleni &odd)
    {
        auto *d = ChildAt<TDilec>(odd.DilecMN(), 0);
        auto *p = ChildAt<TPorost>(d->PorostMN(), 0);
        auto *g = ChildAt<TPorostniSkupina>(p->PorostniSkupinaMN(), 0);
        return ChildAt<TEtaz>(g->EtazMN(), 0);
    }

    StoreFolder store;
    port::ScriptedHost host;
};

TEST_F(UnitTest, WalkVisitsEveryCompartmentForwardAndBack)
{
    writeUnit(3);
    auto unit = openUnit();
    ASSERT_EQ(unit->GetTypDatLHP(), qob98);
    EXPECT_EQ(unit->stareOddeleni(), -1);
    EXPECT_EQ(unit->LHCKdyzJe()->FLHC_KOD, 123456);

    unit->nactiPrvniOddeleni();
    EXPECT_EQ(unit->SeznamOddeleni(), QStringList({"  1", "  2", "  3"}));
    EXPECT_EQ(unit->PocetOddeleni(), 3);
    std::vector<int> forward{unit->stareOddeleni()};
    while (!unit->KonecOddeleni()) {
        unit->nactiOddeleni();
        forward.push_back(unit->stareOddeleni());
    }
    EXPECT_EQ(forward, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(unit->PosledniOddeleniRadejiVyhodim());
    // The header holds one compartment at a time.
    EXPECT_EQ(unit->LHC()->OddeleniMN()->GetCount(), 1);

    std::vector<int> back;
    for (int i = 0; i < 3; ++i) {
        unit->nactiPredchazejiciOddeleni();
        back.push_back(unit->stareOddeleni());
    }
    // Before the first there is nothing: the first stays.
    EXPECT_EQ(back, (std::vector<int>{2, 1, 1}));
    EXPECT_FALSE(unit->PosledniOddeleniRadejiVyhodim());
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
}

TEST_F(UnitTest, CompartmentByNumberAndDelete)
{
    writeUnit(3);
    auto unit = openUnit();
    ASSERT_TRUE(unit->OddeleniDleCisla(QStringLiteral("  2")));
    EXPECT_EQ(unit->stareOddeleni(), 2);
    EXPECT_FALSE(unit->OddeleniDleCisla(QStringLiteral("7")));
    EXPECT_EQ(unit->stareOddeleni(), 2) << "a missing number keeps the compartment held";

    ASSERT_TRUE(unit->SmazOddeleni(QStringLiteral("2")));
    EXPECT_EQ(unit->SeznamOddeleni(), QStringList({"  1", "  3"}));
    EXPECT_EQ(unit->stareOddeleni(), -1) << "the deleted compartment is no longer held";
    EXPECT_FALSE(unit->SmazOddeleni(QStringLiteral("2")));

    // Reopened: the store itself lost it, the others are whole.
    auto again = openUnit();
    again->nactiPrvniOddeleni();
    EXPECT_EQ(again->PocetOddeleni(), 2);
    EXPECT_FALSE(again->OddeleniDleCisla(QStringLiteral("2")));
    ASSERT_TRUE(again->OddeleniDleCisla(QStringLiteral("3")));
    EXPECT_NE(firstStorey(*again->AktualniOddeleni()), nullptr);
}

TEST_F(UnitTest, ListIsNumericallyOrderedAndCachedBesideACatalogueEntry)
{
    {
        auto m = store.open();
        for (int n : {123, 7, 42}) {
            auto odd = makeCompartment(n, 1, 1);
            ASSERT_TRUE(UlozOddeleni_DB98(*odd, *m, BezBarvy1));
        }
    }
    QTemporaryDir pom;
    const QString cache = pom.filePath(QStringLiteral("OddSezn.ZUK"));
    {
        // Without a catalogue entry nothing is cached.
        auto unit = openUnit();
        EXPECT_EQ(unit->SeznamOddeleni(), QStringList({"  7", " 42", "123"}));
        EXPECT_TRUE(QDir(pom.path()).isEmpty());
    }
    {
        auto unit = openUnit();
        unit->FAdresarPomDat_SC = pom.path();
        EXPECT_EQ(unit->SeznamOddeleni(), QStringList({"  7", " 42", "123"}));
        EXPECT_TRUE(QFile::exists(cache));
        // A deletion rewrites the cache.
        ASSERT_TRUE(unit->SmazOddeleni(QStringLiteral("42")));
    }
    {
        // The cache is read, not the source: a list saved by hand shows.
        auto unit = openUnit();
        unit->FAdresarPomDat_SC = pom.path();
        EXPECT_EQ(unit->SeznamOddeleni(), QStringList({"  7", "123"}));
        unit->UlozSeznam({"5", "9=17", "9=18", "x=1"}, cache);
        unit->NilujANactiSeznamOddeleni();
        // Names are padded, a name keeps the value of its first line, a line
        // without "=" stays as it is.
        EXPECT_EQ(unit->SeznamOddeleni(), QStringList({"  9=17", "  x=1", "5"}));
        // The walk's first step rebuilds the list from the source.
        unit->nactiPrvniOddeleni();
        EXPECT_EQ(unit->SeznamOddeleni(), QStringList({"  7", "123"}));
    }
}

TEST_F(UnitTest, UnitWithoutSourceHasNoList)
{
    TLesniCelek unit;
    EXPECT_TRUE(unit.SeznamOddeleni().isEmpty());
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Neumím načíst seznam oddělení.")});
    EXPECT_FALSE(unit.UlozOddeleni());
}

TEST_F(UnitTest, StoreyEditedThroughTheModelIsThereAfterReopening)
{
    writeUnit(3);
    {
        auto unit = openUnit();
        unit->nactiPrvniOddeleni();
        unit->nactiOddeleni();
        ASSERT_EQ(unit->stareOddeleni(), 2);
        TEtaz *etaz = firstStorey(*unit->AktualniOddeleni());
        ASSERT_NE(etaz, nullptr);
        setProp(*etaz, "VEK", 77);
        ASSERT_TRUE(unit->UlozOddeleni()) << host.messages().join('\n').toStdString();
    }
    auto unit = openUnit();
    unit->nactiPrvniOddeleni();
    std::vector<qint64> ages;
    for (;;) {
        ages.push_back(propInt(*firstStorey(*unit->AktualniOddeleni()), "VEK"));
        if (unit->KonecOddeleni())
            break;
        unit->nactiOddeleni();
    }
    ASSERT_EQ(ages.size(), 3u);
    EXPECT_EQ(ages[1], 77);
    EXPECT_NE(ages[0], 77);
    EXPECT_NE(ages[2], 77);
}

// Two programs on one store, the other a second process: each saves its
// own compartment, and each reads the other's as it was saved.
TEST_F(UnitTest, TwoProgramsSaveTheirOwnCompartmentsOfOneStore)
{
    writeUnit(3);
    auto unit = openUnit();
    unit->nactiPrvniOddeleni();
    ASSERT_EQ(unit->stareOddeleni(), 1);

    ASSERT_EQ(runAsOtherProgram([&] {
                  auto second = openUnit();
                  second->nactiPrvniOddeleni();
                  setProp(*firstStorey(*second->AktualniOddeleni()), "VEK", 55);
                  return second->UlozOddeleni();
              }),
              0);

    unit->nactiOddeleni();
    ASSERT_EQ(unit->stareOddeleni(), 2);
    setProp(*firstStorey(*unit->AktualniOddeleni()), "VEK", 77);
    EXPECT_TRUE(unit->UlozOddeleni()) << host.messages().join('\n').toStdString();
    ASSERT_TRUE(unit->OddeleniDleCisla("1"));
    EXPECT_EQ(propInt(*firstStorey(*unit->AktualniOddeleni()), "VEK"), 55);
    unit.reset();

    auto again = openUnit();
    again->nactiPrvniOddeleni();
    EXPECT_EQ(propInt(*firstStorey(*again->AktualniOddeleni()), "VEK"), 55);
    again->nactiOddeleni();
    EXPECT_EQ(propInt(*firstStorey(*again->AktualniOddeleni()), "VEK"), 77);
}

// A save that fails after the rows of the deleted elements went keeps every
// row and the deleted sets; the next save deletes and writes.
TEST_F(UnitTest, FailedSaveKeepsTheRowsOfDeletedElementsAndTheDeletedSets)
{
    writeUnit(1);
    const TableRows before = store.rowsByPxlib();
    auto unit = openUnit();
    unit->nactiPrvniOddeleni();
    TEtaz *etaz = firstStorey(*unit->AktualniOddeleni());
    ASSERT_NE(etaz, nullptr);
    const int species = etaz->DrevinaMN()->GetCount();
    etaz->PresunDoSmazDrevina(ChildAt<TDrevina>(etaz->DrevinaMN(), 0));
    ASSERT_EQ(etaz->SmazanyDrevinaMN()->GetCount(), 1);
    // The damage row of another species is refused: by then the deleted
    // species' rows went.
    setProp(*addTo(ChildAt<TDrevina>(etaz->DrevinaMN(), 0)->PoskozeniMN(), QStringLiteral("4")), "POSKOZ_D", 4);
    TOvr98 *m = unit->LOvr98KdyzJe();
    ASSERT_NE(m, nullptr);
    const bde::TableEvents saved = m->Tb_Poskoz.events;
    m->Tb_Poskoz.events.beforePost = [](bde::Table &) { throw std::runtime_error("disk full"); };
    EXPECT_FALSE(unit->UlozOddeleni());
    EXPECT_EQ(etaz->SmazanyDrevinaMN()->GetCount(), 1);
    EXPECT_TRUE(store.rowsByPxlib() == before);
    m->Tb_Poskoz.events = saved;
    ASSERT_TRUE(unit->UlozOddeleni()) << host.messages().join('\n').toStdString();
    EXPECT_EQ(etaz->SmazanyDrevinaMN()->GetCount(), 0);
    unit.reset();
    auto again = openUnit();
    again->nactiPrvniOddeleni();
    EXPECT_EQ(firstStorey(*again->AktualniOddeleni())->DrevinaMN()->GetCount(), species - 1);
}

TEST_F(UnitTest, Gen98DetectionRecordsTheFolderInJoqIni)
{
    // Blanks around and a trailing separator are dropped before the folder
    // is examined and recorded.
    auto unit = std::make_unique<TLesniCelek>();
    unit->SetProgramovyAdresar(store.program());
    JoqSettings before = JoqSettings::read(store.program());
    unit->NajdiTypDatLHP(false, QStringLiteral("  ") + store.source() + QStringLiteral("/ "), false, false, false,
                         false);
    ASSERT_EQ(unit->GetTypDatLHP(), qob98);
    EXPECT_EQ(unit->TypDatLHP_nazev(), QStringLiteral("Qob98"));
    EXPECT_EQ(unit->FAdresarObecnychDatLHP, store.source());
    const JoqSettings joq = JoqSettings::read(store.program());
    EXPECT_EQ(joq.DATA, QStringLiteral("PATH=") + store.source());
    EXPECT_EQ(joq.DATA_OBECNE, store.source());
    EXPECT_EQ(joq.DataNacist, before.DataNacist);
    EXPECT_TRUE(BezDotazuNaZdroj);
    BezDotazuNaZdroj = false;
}

TEST(UnitDetectionTest, EncryptedStoreIsDetectedWithTheStorePassword)
{
    // Detection is the first to open a store's tables: the engine must know
    // the password by then, whatever opened before.
    StoreFolder store;
    ASSERT_TRUE(store.valid());
    store.create(true);
    port::ScriptedHost host;
    bde::session::removeAllPasswords();
    TLesniCelek unit;
    unit.SetProgramovyAdresar(store.program());
    unit.NajdiTypDatLHP(false, store.source(), true, false, false, true);
    EXPECT_EQ(unit.GetTypDatLHP(), qob98);
    EXPECT_EQ(unit.LHC()->FLHC_KOD, 123456);
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
}

TEST_F(UnitTest, CutSpeciesTableIsNamedAndTheUnitSaysItWasReadInPart)
{
    writeUnit(2);
    // DREVINA.DB ends one byte into the first record of its last block.
    const QString path = bde::tablePath(store.source(), QStringLiteral("DREVINA.DB"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray head = file.read(6);
    const qint64 blockSize = qint64(quint8(head[5])) * 1024;
    const qint64 headerSize = quint8(head[2]) | (qint64(quint8(head[3])) << 8);
    const qint64 blocks = (file.size() - headerSize) / blockSize;
    ASSERT_GT(blocks, 0);
    ASSERT_TRUE(file.resize(headerSize + (blocks - 1) * blockSize + 6 + 1));
    file.close();

    QStringList protocol;
    bde::session::setProtocolSink([&](const QString &line) { protocol << line; });
    auto unit = openUnit();
    EXPECT_TRUE(unit->nactiSE());
    bde::session::setProtocolSink({});
    ASSERT_EQ(protocol.size(), 1) << protocol.join('\n').toStdString();
    EXPECT_TRUE(protocol[0].contains("DREVINA.DB")) << protocol[0].toStdString();
    EXPECT_TRUE(protocol[0].contains(QRegularExpression("chybí [1-9][0-9]* bajtů")))
        << protocol[0].toStdString();
    ASSERT_EQ(host.messages().size(), 1) << host.messages().join('\n').toStdString();
    EXPECT_TRUE(host.messages()[0].contains("načtena jen zčásti")) << host.messages()[0].toStdString();
}

TEST_F(UnitTest, StoreWithoutStoreyShareIsRefusedUnlessAllowed)
{
    // An ETAZ.DB of the old layout: no PODIL_ET column.
    const QString old = store.root() + QStringLiteral("/stary");
    ASSERT_TRUE(QDir().mkpath(old));
    for (const QString &f : QDir(store.source()).entryList(QDir::Files)) {
        if (!f.startsWith(QLatin1String("ETAZ."), Qt::CaseInsensitive)) {
            ASSERT_TRUE(QFile::copy(store.source() + '/' + f, old + '/' + f));
        }
    }
    {
        bde::Table etaz;
        etaz.setTableName(old + QStringLiteral("/ETAZ.DB"));
        bde::TableSchema schema;
        schema.fields = {bde::FieldDef{QStringLiteral("ID"), bde::FieldType::Integer}};
        etaz.setSchema(schema);
        etaz.createTable();
    }
    TLesniCelek unit;
    unit.SetProgramovyAdresar(store.program());
    unit.NajdiTypDatLHP(false, old, true, false, false, true);
    EXPECT_EQ(unit.GetTypDatLHP(), NeniLHP);
    EXPECT_TRUE(unit.PozadanoUkonceni());
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Data nejsou kompatibilní s qob2011.")});

    // An SQLite file beside it wins: that test runs after the refusal.
    writeFile(old + QStringLiteral("/plan.s3db"));
    unit.NajdiTypDatLHP(false, old, true, false, false, true);
    EXPECT_EQ(unit.GetTypDatLHP(), DBlite);

    TLesniCelek allowed;
    allowed.SetProgramovyAdresar(store.program());
    allowed.NajdiTypDatLHP(false, old, true, false, true, true);
    EXPECT_EQ(allowed.GetTypDatLHP(), qob98);
    EXPECT_FALSE(allowed.PozadanoUkonceni());
}

// Folders of every kind: the kind, its name, LHC_KOD where the detection or
// the quick header items give one, and the message of opening for the kinds
// not read yet (the exchange files open).
TEST(UnitDetectionTest, KindsAreNamedAndOpeningSaysWhichReaderIsMissing)
{
    struct Case {
        const char *name;
        std::vector<std::pair<const char *, QByteArray>> files; // name, content
        const char *folderText;                                   // instead of a folder
        TTypDatLHP kind;
        const char *display;
        int lhcKod;
        const char *missing; // part of the opening's message; nullptr: the kind opens
        int quickKod = -1;   // LHC_KOD after the quick header items; -1: as detected
        int firstOdd = -1;   // the first compartment of a kind that opens
    };
    // Exchange files: JP.FST with or without the column POR, and the unit's
    // header row (code and name in code page 852) in the first file that has
    // rows.
    const QByteArray jp98 = fst::testing::dataFile({"LHC_KOD", "ODD", "DIL"}, {});
    const QByteArray jp99 = fst::testing::dataFile({"LHC_KOD", "POR", "DIL"}, {});
    const QByteArray lhcRow = fst::testing::dataFile({"LHC_KOD", "LHC_NAZ", "LHP_OD"}, {"42 17;\xE9st\xA1;2001"});
    const QByteArray ppRow = fst::testing::dataFile({"ODD", "LHC_KOD"}, {"1;305"});
    const std::vector<Case> cases = {
        // Older records open now; files without records hold no compartment.
        {"older records", {{"123.05V", ""}, {"123.07V", ""}}, nullptr, LHP160, "LHP160", 123, nullptr},
        {"bad record names", {{"12A.05V", ""}, {"123.V", ""}}, nullptr, NeniLHP, "NeniLHP", 0, "nejsou data LHP"},
        // Exchange files open; a folder without rows has no compartment.
        {"FST 1998", {{"PP.FST", ppRow}, {"JP.FST", jp98}}, nullptr, IsHul98, "IsHul98", 0, nullptr, 305, 1},
        {"FST 1998 without JP.FST", {{"PP.FST", ""}}, nullptr, IsHul98, "IsHul98", 0, nullptr, 0},
        {"FST 1999", {{"PP.FST", ""}, {"JP.FST", jp99}, {"KATALOG.FST", "2000x\n"}, {"LHC.FST", lhcRow}}, nullptr,
         IsHul99a, "IsHul99", 0, nullptr, 4217},
        {"FST 2000", {{"PP.FST", ppRow}, {"JP.FST", jp99}, {"KATALOG.FST", "  2000 \n"}, {"LHC.FST", jp99}}, nullptr,
         isHul2000, "IsHul2000", 0, nullptr, 305, 1},
        // The exchange files win over older records in the same folder.
        {"FST over records", {{"PP.FST", ""}, {"JP.FST", jp99}, {"KATALOG.FST", "2000\n"}, {"5.01V", ""}}, nullptr,
         isHul2000, "IsHul2000", 5, nullptr},
        // An empty file is an empty database: it lacks the unit's header table.
        {"SQLite", {{"plan.s3db", ""}}, nullptr, DBlite, "", 0, "chybí tabulka lhc"},
        // The central database binds by logging in: without its settings
        // section nobody logs in.
        {"central database", {}, "ALIAS", OraIDC, "OraIDC", 0, "Databáze LHC nebude otevřena"},
        {"empty folder", {}, nullptr, NeniLHP, "NeniLHP", 0, "nejsou data LHP"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        for (const auto &[file, content] : c.files)
            writeFile(dir.filePath(QString::fromUtf8(file)), content);
        port::ScriptedHost host;
        TLesniCelek unit;
        unit.SetProgramovyAdresar(dir.path());
        unit.NajdiTypDatLHP(false, c.folderText ? QString::fromUtf8(c.folderText) : dir.path(), true, true, false, true);
        EXPECT_EQ(unit.GetTypDatLHP(), c.kind);
        EXPECT_EQ(unit.TypDatLHP_nazev(), QString::fromUtf8(c.display));
        EXPECT_EQ(unit.LHC()->FLHC_KOD, c.lhcKod);
        unit.NactiRychlePolozkyLHC();
        EXPECT_EQ(unit.LHC()->FLHC_KOD, c.quickKod < 0 ? c.lhcKod : c.quickKod);
        if (c.quickKod == 4217) {
            EXPECT_EQ(unit.LHC()->FLHC_NAZ, QStringLiteral("Ústí"));
            EXPECT_EQ(unit.LHC()->FLHP_OD, QStringLiteral("2001"));
        }
        if (c.kind == DBlite) {
            EXPECT_EQ(unit.FjmenoLite, QStringLiteral("plan.s3db"));
        }
        if (!c.missing) {
            EXPECT_TRUE(unit.nactiSE());
            EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
            unit.nactiPrvniOddeleni();
            EXPECT_EQ(unit.stareOddeleni(), c.firstOdd);
            EXPECT_TRUE(unit.KonecOddeleni());
            continue;
        }
        EXPECT_FALSE(unit.nactiSE());
        // A login that cannot be made says why before it gives up.
        if (c.kind != OraIDC) {
            ASSERT_EQ(host.messages().size(), 1) << host.messages().join('\n').toStdString();
        }
        ASSERT_FALSE(host.messages().isEmpty());
        EXPECT_TRUE(host.messages().back().contains(QString::fromUtf8(c.missing)))
            << host.messages().back().toStdString();
        unit.nactiPrvniOddeleni();
        EXPECT_EQ(unit.stareOddeleni(), -1);
        EXPECT_TRUE(unit.KonecOddeleni());
    }
}

TEST(UnitDetectionTest, RecordsOfTwoUnitsKeepTheFirstAndSaySo)
{
    QTemporaryDir dir;
    for (const char *f : {"123.05V", "123.07V", "124.01V"})
        writeFile(dir.filePath(QString::fromLatin1(f)));
    port::ScriptedHost host;
    TLesniCelek unit;
    unit.SetProgramovyAdresar(dir.path());
    unit.NajdiTypDatLHP(false, dir.path(), true, true, false, true);
    EXPECT_EQ(unit.GetTypDatLHP(), LHP160);
    EXPECT_EQ(unit.LHC()->FLHC_KOD, 123);
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("V adresáři ") + dir.path() +
                                           QStringLiteral("jsou data lhc č.123 i lhc č.124. Načítám pouze lhc č.123 .")});
}

TEST(UnitDetectionTest, FreshUnit)
{
    TLesniCelek unit;
    EXPECT_EQ(unit.GetTypDatLHP(), NeniLHP);
    EXPECT_EQ(unit.VcetneBarev, BezBarvy1);
    EXPECT_EQ(unit.GetCount(), 0);
    EXPECT_EQ(unit.stareOddeleni(), -1);
    EXPECT_EQ(unit.LHCKdyzJe(), nullptr) << "asking for the held compartment does not make the header";
}

} // namespace
} // namespace pluvo
