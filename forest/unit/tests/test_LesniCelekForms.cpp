// The unit's data forms and store bindings: the generation-98 module made
// on first use and replaced by assignment, the binding of a store (header,
// code-list tables, version flags, folders), the folders of the other
// kinds, the unit's code-list objects, and the item lists of the
// exchange-standard files read from the plan settings.

#include "forest/unit/CanvasText.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/tests/FstFixture.h"

#include "forest/codelists/Ciselnik.h"
#include "forest/codelists/CiselnikTB.h"
#include "forest/codelists/LesniStringList.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/JoqIni.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/sqlite/Ovr98VCL.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"

#include "platform/core/values/e_ListElements.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace pluvo {
namespace {

using namespace gen98::testing;
using namespace pluvo::fst::testing;

// The fatal assertion leaves only this helper, so the calling test runs on after a failed open.
// The file is opened without text translation: line ends reach the disk exactly as the caller
// wrote them.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(text);
}

// A null list and a list without lines both give an empty result. A test that cares about the
// difference has to check the pointer itself.
QStringList values(const TLesniStringListElement *list)
{
    QStringList out;
    if (const TStringListElement *lines = list ? list->StringListElement() : nullptr)
        for (int i = 0; i < lines->GetCount(); ++i)
            out << lines->GetString(i);
    return out;
}

// Goes through the class information by property name instead of calling the method, so it also
// proves that the property is registered. The getter may create the object it returns, which
// several tests rely on. An unknown name fails the test and gives null.
TElement *readProperty(TElement &e, const char *name)
{
    const PropInfo *p = e.classInfo().property(QString::fromLatin1(name));
    EXPECT_NE(p, nullptr) << name;
    return p ? p->getter(&e).object : nullptr;
}

// ------------------------------------------------------------ over a store

class UnitFormsTest : public ::testing::Test {
protected:
    // BezDotazuNaZdroj is a program-wide flag that outlives a test, and binding a store can leave
    // it set. It is cleared on both sides of each test so that the order of the tests does not
    // matter.
    void SetUp() override
    {
        ASSERT_TRUE(store.valid());
        store.create();
        BezDotazuNaZdroj = false;
    }
    void TearDown() override { BezDotazuNaZdroj = false; }

    // Detection that records the folder under DATA with MANAGER "NE", so
    // that a module made from joq.ini opens it without asking.
    std::unique_ptr<TLesniCelek> detect()
    {
        // EXPECT and not ASSERT is used below because a fatal assertion cannot stand in a function
        // that returns a value. A failed detection therefore still hands out the unit.
        auto unit = std::make_unique<TLesniCelek>();
        unit->SetProgramovyAdresar(store.program());
        unit->NajdiTypDatLHP(false, store.source(), true, false, false, false);
        EXPECT_EQ(unit->GetTypDatLHP(), qob98);
        return unit;
    }

    // The PHS folder lies beside the source folder, not in it; the unit is expected to arrive at
    // the same path from its source.
    QString phsFolder() const { return store.root() + QStringLiteral("/PHS"); }

    // Units made in a test body are destroyed before these members, so the folder and the message
    // host outlive them.
    StoreFolder store;
    port::ScriptedHost host;
};

TEST_F(UnitFormsTest, BindingReadsTheHeaderBindsTheCodeListsAndCopiesTheVersionFlags)
{
    {
        // The module lives only in this block, so the edited header is written and the store
        // closed before the unit opens it.
        auto m = store.open();
        m->TB_LHC.edit();
        m->TB_LHC.setValue(QStringLiteral("LHC_NAZ"), QStringLiteral("Lipová"));
        m->TB_LHC.post();
    }
    // Covers the spellings a flag can have: ANO, the same word in lower case, and NE. Two of the
    // flags checked further down have no key here at all.
    writeFile(phsFolder() + QStringLiteral("/phs.ini"), "[ObecneParametry]\r\nVerzeProNarodniPark=ANO\r\n"
                                                        "VerzeProZIDUV=ano\r\nVerzeProZURUzezud=NE\r\n"
                                                        "ZpusobVyplneniPovinnehoMZD=dleBordimy\r\n");
    auto unit = detect();
    TLHC *lhc = unit->LHC();
    // Flags the store must overwrite or clear.
    lhc->FVerzeProZezuzi = true;
    // VerzeProZURUzezud meets an explicit NE. The flags set before and after it have no key in
    // phs.ini and must still be cleared, so an absent key counts as no and does not keep the old
    // value.
    lhc->FVerzeProZURUzezud = true;
    lhc->FVerzeProVovAzor = true;

    ASSERT_TRUE(unit->NactiSe_DB98()) << host.messages().join('\n').toStdString();
    EXPECT_EQ(unit->FJakBylNacten, QStringLiteral("Qob98-Paradox"));
    EXPECT_TRUE(BezDotazuNaZdroj) << "the module was made without asking";
    EXPECT_EQ(lhc->FLHC_NAZ, QStringLiteral("Lipová"));
    EXPECT_EQ(lhc->FLHC_KOD, 123456);

    const struct {
        const char *flag;
        bool value;
    } flags[] = {{"VerzeProPark", true},
                 {"VerzeProZiduv", true},
                 {"VerzeProZURUzezud", false},
                 {"VerzeProVovAzor", false},
                 {"VerzeProZezuzi", false}};
    // Matched with the table above by position alone, so both must be changed together. The names
    // in the table serve only the failure text.
    const bool held[] = {lhc->FVerzeProPark, lhc->FVerzeProZiduv, lhc->FVerzeProZURUzezud,
                         lhc->FVerzeProVovAzor, lhc->FVerzeProZezuzi};
    for (size_t i = 0; i < std::size(flags); ++i)
        EXPECT_EQ(held[i], flags[i].value) << flags[i].flag;
    EXPECT_EQ(lhc->ZpusobVyplneniPovinnehoMZD(), dleBordimy);

    EXPECT_EQ(unit->ZdrojNazev(), store.source());
    EXPECT_EQ(unit->FAdresarStandardu, store.source());
    EXPECT_EQ(unit->PHSNazev(), phsFolder());

    // The store's plan-level tables serve the unit's code-list store, which
    // serves the whole program; the unit's tree reaches the unit's facade.
    tciselnik_TB *tb = unit->Ciselnik_TB();
    // A table in the slot shows that binding handed the store's tables over. A code-list store
    // that no data store was bound to has null here.
    ASSERT_NE(tb->SlotTable(TbSlot::Tb_HS), nullptr);
    EXPECT_EQ(CurrentCiselnikTB(), tb);
    // The code-list store is an element of the unit's own tree, while CurrentCiselnikTB points the
    // rest of the program at the same object.
    EXPECT_GE(unit->IndexOf(tb), 0);
    EXPECT_EQ(lhc->GetCiselnik(), unit->Ciselnik());
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
}

// Detection and opening are two steps. NajdiTypDatLHP settles the kind and the unit's number;
// nactiSE then goes by that kind and, for qob98, has the same effect as calling NactiSe_DB98
// directly, as far as name, origin and standard folder go.
TEST_F(UnitFormsTest, OpeningAGeneration98UnitBindsItsHeader)
{
    {
        auto m = store.open();
        m->TB_LHC.edit();
        m->TB_LHC.setValue(QStringLiteral("LHC_NAZ"), QStringLiteral("Bukový"));
        m->TB_LHC.post();
    }
    auto unit = detect();
    EXPECT_TRUE(unit->LHC()->FLHC_NAZ.isEmpty()) << "detection reads only the unit's number";
    ASSERT_TRUE(unit->nactiSE());
    EXPECT_EQ(unit->LHC()->FLHC_NAZ, QStringLiteral("Bukový"));
    EXPECT_EQ(unit->FJakBylNacten, QStringLiteral("Qob98-Paradox"));
    EXPECT_EQ(unit->FAdresarStandardu, store.source());
}

TEST_F(UnitFormsTest, CompartmentTableEndFollowsTheStore)
{
    // This unit looks at the store while it has no compartments. The compartment is added
    // afterwards and a second unit is used, so the later answer comes from a freshly opened table
    // and not from this one's position.
    auto unit = detect();
    EXPECT_TRUE(unit->tb_oddKonec()) << "a store without compartments is at its end";
    {
        auto m = store.open();
        ASSERT_TRUE(UlozOddeleni_DB98(*makeCompartment(1), *m, BezBarvy1));
    }
    auto second = detect();
    EXPECT_FALSE(second->tb_oddKonec());
    // The table has one row, so a single step passes it. tb_oddKonec reads the position of this
    // same cursor: whoever moves TB_ODD changes its answer.
    second->LOvr98()->TB_ODD.next();
    EXPECT_TRUE(second->tb_oddKonec());
}

// The unit owns its module. Assigning the pointer already held must not free it, while assigning a
// different one frees the old module and takes over the new one.
TEST_F(UnitFormsTest, AssigningTheModuleKeepsTheSameOneAndFreesAnother)
{
    auto unit = detect();
    TOvr98 *first = unit->LOvr98();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(unit->LOvr98(), first) << "made once";
    // A wrong origin is put in on purpose: the assignment has to set it again even when the module
    // stays the same.
    unit->FJakBylNacten = QStringLiteral("LHP160");
    unit->SetLOvr98(first);
    // LOvr98KdyzJe returns the module held without making one, so this cannot be satisfied by a
    // module created on the spot.
    EXPECT_EQ(unit->LOvr98KdyzJe(), first);
    EXPECT_EQ(first->AdresarTabulek(), store.source()) << "the module held is still whole";
    EXPECT_EQ(unit->FJakBylNacten, QStringLiteral("Qob98-Paradox"));

    // release gives up the caller's ownership. Without it both the unique_ptr and the unit would
    // free the module.
    TOvr98 *other = store.open().release();
    unit->SetLOvr98(other); // the first is freed here (the leak checker would say otherwise)
    EXPECT_EQ(unit->LOvr98(), other);
}

TEST_F(UnitFormsTest, SqliteUnitGetsNoGeneration98ModuleUnlessAskedWithTheManager)
{
    auto unit = detect();
    // Detection has already recorded the generation-98 folder in joq.ini; only then is the kind
    // switched. The last part of the test needs that record to open a module.
    unit->SetTypDatLHP(DBlite);
    // The folder holds no SQLite file: the SQLite module names the file it misses.
    CestaZdrojeLite() = store.source() + QStringLiteral("/zadny.s3db");
    const QString missing = QStringLiteral("Soubor ") + CestaZdrojeLite() + QStringLiteral(" neexistuje.");

    EXPECT_EQ(unit->LOvr98(), nullptr);
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("volání LOvr98 nemá nastat")});
    host.clear();
    // LOvr98vd and tb_oddKonec each try to open the SQLite file for themselves, so the same
    // complaint comes twice. The failed first attempt is not remembered.
    EXPECT_EQ(unit->LOvr98vd(), nullptr);
    EXPECT_TRUE(unit->tb_oddKonec());
    EXPECT_EQ(host.messages(), (QStringList{missing, missing}));
    EXPECT_EQ(unit->LOvr98KdyzJe(), nullptr);

    // The flag lets the module open without asking for the source. It holds for one opening:
    // GetFLOvr98SManagerem is expected to leave it cleared. Unlike LOvr98, that method makes the
    // module even for a unit of kind DBlite.
    BezDotazuNaZdroj = true;
    TOvr98 *module = unit->GetFLOvr98SManagerem();
    ASSERT_NE(module, nullptr);
    EXPECT_FALSE(BezDotazuNaZdroj);
    EXPECT_EQ(module->AdresarTabulek(), store.source()) << "the folder joq.ini names";
    EXPECT_EQ(unit->FJakBylNacten, QStringLiteral("Qob98-Paradox"));
}

TEST_F(UnitFormsTest, PlanCodeListsOfTheStoreReportMissingModelFilesOnlyWhenAsked)
{
    auto unit = detect();
    unit->NactiCiselPluvoKvuliKatastru(false);
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
    TCiselPluvo *pluvo = unit->CiselPluvo();
    ASSERT_NE(pluvo->OLHMN(), nullptr) << "the store's tables were read";
    ASSERT_NE(pluvo->CisSCHUMN(), nullptr);
    // Looks for the row with code 0 and its fixed name anywhere in the list, so the test does not
    // depend on the order of rows. The cast is needed because Get returns a general element.
    bool noProtection = false;
    for (int i = 0; i < pluvo->CisSCHUMN()->GetCount(); ++i)
        if (auto *row = dynamic_cast<TCisSCHU *>(pluvo->CisSCHUMN()->Get(i)))
            noProtection =
                noProtection || (row->FSCHU_KOD == 0 && row->FSCHU_NAZEV == QStringLiteral("Není SCHU"));
    EXPECT_TRUE(noProtection);

    // The container has to go before the second call, since lists that already hold elements are
    // left as they are. The pointer pluvo must not be used after this.
    unit->VynulujCiselPluvo();
    unit->NactiCiselPluvoKvuliKatastru(true);
    EXPECT_FALSE(host.messages().isEmpty()) << "the PHS folder holds none of the model files";
    for (const QString &m : host.messages())
        EXPECT_TRUE(m.contains(QStringLiteral("PHS"))) << m.toStdString();
}

// ------------------------------------------------------------ without a store

class UnitFoldersTest : public ::testing::Test {
protected:
    port::ScriptedHost host;
};

TEST_F(UnitFoldersTest, FreshUnitMakesItsPlanCodeListsOnFirstRead)
{
    TLesniCelek unit;
    // A fresh unit has no children, which makes the counts below exact: the container is made by
    // the first read of either property, and both properties then give the same object.
    ASSERT_EQ(unit.GetCount(), 0);
    TElement *pluvo = readProperty(unit, "CiselPluvoOwnEnt");
    ASSERT_NE(pluvo, nullptr);
    EXPECT_EQ(pluvo->GetName(), QStringLiteral("CiselPluvo"));
    EXPECT_EQ(readProperty(unit, "CiselPluvo"), pluvo);
    EXPECT_EQ(unit.GetCount(), 1);
    // An element of the unit's tree finds the same container.
    EXPECT_EQ(unit.LHC()->GetciselPluvoOwnEnt(), pluvo);

    // Takes the container out of the tree. The old pointer is afterwards only compared by IndexOf,
    // never followed, and the next read makes a new container.
    unit.VynulujCiselPluvo();
    EXPECT_EQ(unit.IndexOf(pluvo), -1);
    TElement *again = readProperty(unit, "CiselPluvo");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetName(), QStringLiteral("CiselPluvo"));
    EXPECT_EQ(unit.GetCount(), 2); // the header and the new container
    EXPECT_EQ(unit.PoznNmdDto(), unit.PoznNmdDto());
    EXPECT_EQ(unit.PoznNmdDto()->GetName(), QStringLiteral("PoznNmdDto"));
}

TEST_F(UnitFoldersTest, SourceAndPlanFoldersByHowTheUnitWasRead)
{
    // With an unknown origin or LHP160 the PHS folder is simply the auxiliary folder, and the
    // source name is a fixed text. For LITE the last part of the source path is replaced:
    // /data/lhc/zdroj gives /data/lhc/PHS even though an auxiliary folder is set. The separator of
    // the source path is kept, as C:\LHP\zdroj shows.
    const struct {
        const char *jak, *obecny, *pomocny;
        const char *phs, *zdroj;
    } cases[] = {
        {"", "", "", "", "Pěkná blbost"},
        {"", "/data/zdroj", "/data/pom", "/data/pom", "Pěkná blbost"},
        {"LHP160", "/data/zdroj", "", "", "Pěkná blbost"},
        {"LITE", "/data/lhc/zdroj", "/data/pom", "/data/lhc/PHS", "/data/lhc/zdroj"},
        {"LITE", "C:\\LHP\\zdroj", "", "C:\\LHP\\PHS", "C:\\LHP\\zdroj"},
    };
    for (const auto &c : cases) {
        TLesniCelek unit;
        unit.FJakBylNacten = QString::fromUtf8(c.jak);
        unit.FAdresarObecnychDatLHP = QString::fromUtf8(c.obecny);
        unit.FAdresarPomDat_SC = QString::fromUtf8(c.pomocny);
        EXPECT_EQ(unit.PHSNazev(), QString::fromUtf8(c.phs)) << c.jak << " " << c.obecny;
        EXPECT_EQ(unit.ZdrojNazev(), QString::fromUtf8(c.zdroj)) << c.jak << " " << c.obecny;
        // The property of the same name must answer like the method, because code that works by
        // property names never calls the method itself.
        EXPECT_EQ(unit.GetPropertyStringByName(QStringLiteral("ZdrojNazev")), QString::fromUtf8(c.zdroj));
    }
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
}

TEST_F(UnitFoldersTest, StandardFolderOfTheLcrVariantOnlyForAnUpperCaseLcrIni)
{
    // Only the file name decides, after either kind of separator, and its letter case counts:
    // LCR.INI selects the variant, lcr.ini does not.
    const struct {
        const char *ini, *ishul;
    } cases[] = {
        {"C:\\ST\\LCR.INI", "/st/ISHULLCR"},
        {"/st/LCR.INI", "/st/ISHULLCR"},
        {"C:\\ST\\lcr.ini", "/st/ISHUL"},
        {"C:\\ST\\PHS.INI", "/st/ISHUL"},
        {"", "/st/ISHUL"},
    };
    for (const auto &c : cases) {
        TLesniCelek unit;
        unit.FAdresarStandardu = QStringLiteral("/st");
        unit.FAdrStandardIniFile = QString::fromLatin1(c.ini);
        EXPECT_EQ(unit.AdresarIshulu(), QString::fromLatin1(c.ishul)) << c.ini;
    }
}

TEST_F(UnitFoldersTest, UnitReadFromLhp160RecordsHasNoVersionFlags)
{
    TLesniCelek unit;
    TLHC *lhc = unit.LHC();
    // All five flags start as true, so each one that is false afterwards was cleared by
    // NactiSe_LHP160 and not merely left at its default.
    lhc->FVerzeProZezuzi = lhc->FVerzeProPark = lhc->FVerzeProZURUzezud = lhc->FVerzeProZiduv =
        lhc->FVerzeProVovAzor = true;
    unit.NactiSe_LHP160();
    EXPECT_EQ(unit.FJakBylNacten, QStringLiteral("LHP160"));
    EXPECT_FALSE(lhc->FVerzeProZezuzi || lhc->FVerzeProPark || lhc->FVerzeProZURUzezud ||
                 lhc->FVerzeProZiduv || lhc->FVerzeProVovAzor);
}

// Making a unit's code-list store also makes it the one that CurrentCiselnikTB returns, so the
// latest one made wins. Each unit still keeps its own store and gets it back on every call.
TEST_F(UnitFoldersTest, SecondUnitTakesTheProgramWideCodeListStoreOver)
{
    TLesniCelek first;
    tciselnik_TB *a = first.Ciselnik_TB();
    EXPECT_EQ(CurrentCiselnikTB(), a);
    {
        TLesniCelek second;
        tciselnik_TB *b = second.Ciselnik_TB();
        EXPECT_NE(a, b);
        EXPECT_EQ(CurrentCiselnikTB(), b);
        EXPECT_EQ(first.Ciselnik_TB(), a) << "made once";
    }
    // The freed unit's store no longer serves the program.
    tciselnik_TB *now = CurrentCiselnikTB();
    // After the second unit is gone the program-wide pointer must not dangle: a store is still
    // returned, with no table in its slot. The check leaves open which store that is.
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->SlotTable(TbSlot::Tb_HS), nullptr);
}

TEST_F(UnitFoldersTest, PlanCodeListsComeFromTheExchangeStandardsCodeListFiles)
{
    // "Žďár" in code page 852.
    const QByteArray zdar = "\xA6\xD4\xA0r";
    // The number in the file name chooses the list: 055 fills the cadastre list and 053 the second
    // organisation level. The kind decides whether the folder is read at all, so qob97 gets
    // nothing from the same file that gives isHul2000 two elements.
    const struct {
        TTypDatLHP kind;
        const char *file; // in the exchange-standard folder; null: none
        int katastry;     // elements of the cadastre list afterwards
        int orgUr2;       // elements of the second organisation level
    } cases[] = {
        {isHul2000, "Cis_055.FST", 2, 0}, // two rows, two elements
        {IsHul98, "CIS_053.fst", 0, 2},   // any letter case
        {IsHul99a, nullptr, 0, 0},        // a missing file is skipped silently
        {IsHul98, "Cis_056.FST", 0, 0},   // not one of the five
        {qob97, "Cis_055.FST", 0, 0},     // other kinds read nothing here
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        if (c.file) {
            ASSERT_TRUE(writeBytes(dir.filePath(QString::fromLatin1(c.file)),
                                   codeListFile("Seznam", {"kod", "popis", "xyz"}, {"7;" + zdar + ";1", "8;Les;2"})));
        }
        TLesniCelek unit;
        unit.SetTypDatLHP(c.kind);
        unit.FAdresarStandardu = dir.path();
        host.clear();
        // Asks for missing files to be reported, as in the test over a store, yet the exchange
        // kinds stay silent even when the folder is empty.
        unit.NactiCiselPluvoKvuliKatastru(true);
        const QString label = QString::fromLatin1(c.file ? c.file : "none");
        EXPECT_TRUE(host.messages().isEmpty()) << label.toStdString();
        TCiselPluvo *lists = unit.CiselPluvo();
        ASSERT_EQ(lists->KatastryMN()->GetCount(), c.katastry) << label.toStdString();
        ASSERT_EQ(lists->OrgUr2MN()->GetCount(), c.orgUr2) << label.toStdString();
        // At most one of the two lists is filled in a case. If neither is, this picks the empty
        // second list and the loop goes on to the next case before an element is touched.
        TLesniMnozina *filled = c.katastry ? static_cast<TLesniMnozina *>(lists->KatastryMN())
                                           : static_cast<TLesniMnozina *>(lists->OrgUr2MN());
        if (filled->GetCount() == 0)
            continue;
        // Columns meet the properties without regard to case; the texts are
        // converted from code page 852; a column without a property is left.
        EXPECT_EQ(filled->Get(0)->GetPropertyStringByName(QStringLiteral("Kod")), QStringLiteral("7"));
        EXPECT_EQ(filled->Get(0)->GetPropertyStringByName(QStringLiteral("Popis")), QStringLiteral("Žďár"));
        EXPECT_EQ(filled->Get(1)->GetPropertyStringByName(QStringLiteral("Popis")), QStringLiteral("Les"));
        // A second read leaves a list that already holds elements as it is.
        unit.NactiCiselPluvoKvuliKatastru(true);
        // The same file was read twice, so without the guard for filled lists there would be four
        // elements.
        EXPECT_EQ(filled->GetCount(), 2);
    }
}

TEST_F(UnitFoldersTest, RebindingTheGeneration97ModuleRecordsTheFolderAndNamesTheTableItCannotOpen)
{
    QTemporaryDir prog;
    ASSERT_TRUE(prog.isValid());
    TLesniCelek unit;
    unit.SetProgramovyAdresar(prog.path() + QLatin1Char('/'));
    // The folder does not exist, so the opening fails at its table. joq.ini is written before that
    // attempt, which is why DATA already names the folder while MANAGER still says NE.
    unit.vytvor_OVR_dle_adresare(QStringLiteral("/data/qob97"));
    const JoqSettings joq = JoqSettings::read(prog.path() + QLatin1Char('/'));
    EXPECT_EQ(joq.DATA, QStringLiteral("path=/data/qob97"));
    EXPECT_EQ(joq.MANAGER, QStringLiteral("NE")) << "set back only once a module was made";
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_TRUE(host.messages().first().startsWith(QStringLiteral("Data qobu 97 nelze otevřít: ")));
    EXPECT_TRUE(host.messages().first().contains(QStringLiteral("PS.DB"))) << host.messages().first().toStdString();
}

// ------------------------------------------------------------ item lists

class StandardListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("prog"));
        QDir(dir.path()).mkpath(QStringLiteral("pom"));
        unit.SetProgramovyAdresar(dir.path() + QStringLiteral("/prog/"));
        unit.FAdresarPomDat_SC = dir.path() + QStringLiteral("/pom");
    }
    QString path(const char *name) const { return dir.path() + QLatin1Char('/') + QString::fromLatin1(name); }
    // One settings file with an export section naming where it came from.
    void writeExport(const char *name)
    {
        // The only value is the name of the file itself, so the content of a list tells which file
        // it was read from.
        writeFile(path(name), QByteArray("[PolozkyStandardu_ExportDoStandardu]\r\nodkud=") + name + "\r\n");
    }

    QTemporaryDir dir;
    port::ScriptedHost host;
    // Declared after the host and the folder, so the unit is destroyed while both still exist.
    TLesniCelek unit;
};

TEST_F(StandardListsTest, ListsOfAUnitNotReadFromParadoxAreNotMade)
{
    // The refusal is the same for all eight lists, but only PP, JP, OST and LHC report it. The
    // silent four must not gain the message by accident.
    const struct {
        TLesniCelek::PolozkyStandardu which;
        const char *property;
        bool says;
    } cases[] = {
        {TLesniCelek::StandardPP, "SeznamStandardPP_FST", true},
        {TLesniCelek::StandardBZL, "SeznamStandardBZL_FST", false},
        {TLesniCelek::StandardCPP, "SeznamStandardCPP_FST", false},
        {TLesniCelek::StandardCPB, "SeznamStandardCPB_FST", false},
        {TLesniCelek::StandardCPJ, "SeznamStandardCPJ_FST", false},
        {TLesniCelek::StandardJP, "SeznamStandardJP_FST", true},
        {TLesniCelek::StandardOST, "SeznamStandardOST_FST", true},
        {TLesniCelek::StandardLHC, "SeznamStandardLHC_FST", true},
    };
    unit.FJakBylNacten = QStringLiteral("LITE");
    const QStringList said{QStringLiteral("Nevím jak byl načten lesní celek.")};
    for (const auto &c : cases)
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Cleared before each attempt, so the second one shows that a refusal is not
            // remembered: the list is null again and the message, where there is one, comes again.
            host.clear();
            EXPECT_EQ(readProperty(unit, c.property), nullptr) << c.property;
            EXPECT_EQ(host.messages(), c.says ? said : QStringList()) << c.property << " attempt " << attempt;
        }
    host.clear();
    EXPECT_EQ(unit.SeznamExportStandard(), nullptr);
    EXPECT_EQ(host.messages(), said);
    // A refused list must not leave an empty element in the unit's tree.
    EXPECT_EQ(unit.GetCount(), 0);
}

TEST_F(StandardListsTest, EachListHoldsTheValuesOfItsSectionOnce)
{
    // Only the values reach a list, in file order and without their keys: ODD=1, DIL=2, POR=3
    // become 1, 2, 3. The other lists have no section here.
    writeFile(path("std.ini"), "[PolozkyStandarduPP_FST]\r\nODD=1\r\nDIL=2\r\nPOR=3\r\n"
                               "[PolozkyStandarduJP_FST]\r\nETAZ=E\r\n");
    unit.FJakBylNacten = QStringLiteral("Qob97-Paradox");
    unit.FAdrStandardIniFile = path("std.ini");

    TElement *pp = readProperty(unit, "SeznamStandardPP_FST");
    ASSERT_NE(pp, nullptr);
    EXPECT_EQ(pp->GetName(), QStringLiteral("SeznamStandardPP_FST"));
    EXPECT_EQ(values(dynamic_cast<TLesniStringListElement *>(pp)), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(readProperty(unit, "SeznamStandardPP_FST"), pp);
    EXPECT_EQ(values(unit.SeznamStandardu(TLesniCelek::StandardJP)), QStringList{"E"});
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();

    // A missing section is said once; the empty list is kept.
    TLesniStringListElement *bzl = unit.SeznamStandardu(TLesniCelek::StandardBZL);
    ASSERT_NE(bzl, nullptr);
    EXPECT_TRUE(values(bzl).isEmpty());
    EXPECT_EQ(host.messages().size(), 1);
    EXPECT_EQ(unit.SeznamStandardu(TLesniCelek::StandardBZL), bzl);
    EXPECT_EQ(host.messages().size(), 1);
    // The lists PP, JP and BZL. The empty one counts as well, and because it is kept the second
    // request for it neither reads nor complains again.
    EXPECT_EQ(unit.GetCount(), 3);
}

// A unit read from Paradox whose settings file of the exchange standard was
// never named makes none of the lists and says nothing (there is no file
// to miss); the file named later is read.
TEST_F(StandardListsTest, WithoutAStandardFileNoListIsMadeAndNothingSaid)
{
    unit.FJakBylNacten = QStringLiteral("Qob98-Paradox");
    // Each property is read twice to show that the missing result is not stored. A stored one
    // would keep the file named further down from being read.
    for (const char *property : {"SeznamStandardPP_FST", "SeznamStandardBZL_FST", "SeznamStandardLHC_FST"}) {
        EXPECT_EQ(readProperty(unit, property), nullptr) << property;
        EXPECT_EQ(readProperty(unit, property), nullptr) << property << " again";
    }
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
    EXPECT_EQ(unit.GetCount(), 0);

    writeFile(path("std.ini"), "[PolozkyStandarduPP_FST]\r\nODD=1\r\n");
    unit.FAdrStandardIniFile = path("std.ini");
    EXPECT_EQ(values(unit.SeznamStandardu(TLesniCelek::StandardPP)), QStringList{"1"});
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
}

TEST_F(StandardListsTest, ExportListComesFromTheFileOfTheFirstRuleThatHolds)
{
    // All three files exist before the loop and each names itself, so the result shows which rule
    // was applied and not merely which file could be found.
    writeExport("lcr.ini");
    writeExport("pom/PHS.INI");
    writeExport("std.ini");
    // UnivExp.ini in the program folder wins over everything. Without it a settings file called
    // lcr.ini is read itself, and with another name, such as std.ini, the list comes from PHS.INI
    // in the PHS folder.
    const struct {
        bool univExp;
        const char *iniFile;
        const char *from;
        bool upperCased;
    } cases[] = {
        {true, "lcr.ini", "prog/UnivExp.ini", false},
        {false, "lcr.ini", "lcr.ini", true},
        {false, "std.ini", "pom/PHS.INI", true},
    };
    for (const auto &c : cases) {
        // The folder is shared by the cases. A UnivExp.ini left over from the first would win in
        // the other two as well.
        QFile::remove(path("prog/UnivExp.ini"));
        if (c.univExp)
            writeExport("prog/UnivExp.ini");
        // A unit of its own for each case, because a list once made is kept and would hide the
        // next file.
        TLesniCelek u;
        u.SetProgramovyAdresar(dir.path() + QStringLiteral("/prog/"));
        u.FAdresarPomDat_SC = dir.path() + QStringLiteral("/pom");
        u.FAdrStandardIniFile = path(c.iniFile);
        // Bound to a generation-97 store, whose module the program does not
        // make: the auxiliary-data folder stands for the PHS folder.
        u.FJakBylNacten = QStringLiteral("Qob97-Paradox");
        host.clear();
        TLesniStringListElement *list = u.SeznamExportStandard();
        ASSERT_NE(list, nullptr) << c.from;
        EXPECT_EQ(list->GetName(), QStringLiteral("SeznamExportStandard"));
        EXPECT_EQ(values(list), QStringList{QString::fromLatin1(c.from)}) << c.from;
        // The stored path is turned to upper case as a side effect, but only when the first rule
        // did not apply. Later readers of FAdrStandardIniFile see the changed spelling.
        EXPECT_EQ(u.FAdrStandardIniFile, c.upperCased ? path(c.iniFile).toUpper() : path(c.iniFile))
            << c.from;
        EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
        // Every element of the unit's tree is answered by the unit's list.
        EXPECT_EQ(u.LHC()->GetSeznamExportStandard(), list);
        EXPECT_EQ(u.SeznamExportStandard(), list);
    }
}

// ------------------------------------------------------------ canvas texts

struct RecordingCanvas {
    // Every character has the same width, so a text's width is its length times this number and
    // the positions can be worked out by hand.
    int charWidth = 0;
    int TextWidth(const QString &text) const { return int(text.size()) * charWidth; }
    void TextOut(int x, int y, const QString &) { at = {x, y}; }
    std::pair<int, int> at{};
};

TEST(CanvasTextTest, PlacementsKeepTheirTruncationAndTheLetterGap)
{
    // The start is x1 plus half of what the gap leaves over. For 0..3 and width 10 that is (3 -
    // 10) / 2 = -3, not -4, since integer division drops the fraction. For 10..30 and width 4 it
    // is 10 + (20 - 4) / 2 = 18.
    const struct {
        int x1, x2, width, centredX;
    } centred[] = {
        {0, 3, 10, -3}, // wider than the gap: starts left of x1
        {0, 3, 4, 0},   // -1/2 truncates towards zero
        {10, 30, 4, 18},
    };
    for (const auto &c : centred) {
        RecordingCanvas canvas{c.width};
        TextOutCentred(canvas, c.x1, c.x2, 7, QStringLiteral("x"));
        EXPECT_EQ(canvas.at, std::make_pair(c.centredX, 7)) << c.x1 << ".." << c.x2 << " w" << c.width;
    }
    RecordingCanvas canvas{3};
    TextOutRightAligned(canvas, 100, 5, QStringLiteral("abcd"));
    // Four characters of width 3 take 12, and a further 3 stay free before the right edge: 100 -
    // 12 - 3 = 85.
    EXPECT_EQ(canvas.at, std::make_pair(100 - 12 - 3, 5));
}

} // namespace
} // namespace pluvo
