// A unit over a folder of exchange-standard files: the three files merged
// compartment by compartment, a compartment by number, the header from
// LHC.FST, the indexes cached beside a catalogue entry, and a folder that
// does not exist.

#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/sources/StandardniZdroj.h"
#include "forest/unit/tests/FstFixture.h"
#include "forest/stores/paradox/JoqIni.h"

#include "forest/model/sets/ForestWalk.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"

#include "platform/port/ui/ScriptedHost.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pluvo {
namespace {

using namespace fst::testing;

// Climbs the chain of first owners and returns the nearest one of type T. The search begins at the
// owner, so e itself is never the answer even when it is a T. A null e, or a chain that ends
// without a T, gives nullptr.
template <typename T> T *above(TElement *e)
{
    while (e && e->GetOwnersCount() > 0) {
        e = e->GetOwnerEntity(0);
        if (auto *t = dynamic_cast<T *>(e))
            return t;
    }
    return nullptr;
}

// A compartment as one line: its number, then its species with their
// stocking and group area, its non-stocked land and other land with the
// sub-compartment and stand they hang on.
QString summary(TOddeleni *odd)
{
    // The lookup by number relies on this: a compartment that no file holds can be compared as
    // text like the others.
    if (!odd)
        return QStringLiteral("none");
    QStringList parts{QString::number(odd->ODD())};
    // The parts are appended in the order the walk visits the elements, so the expected strings in
    // the tests fix the order of the children as well as their values.
    WalkPreOrder(odd, [&](TElement *e) {
        // "?" marks an ancestor that is not there. That differs from "-", which this function
        // never writes itself: in "JP7:0.4@-/-" the sub-compartment and the stand do exist and
        // carry "-" as their value.
        auto prop = [](TElement *x, const char *name) {
            return x ? x->GetPropertyStringByName(QString::fromLatin1(name)).trimmed() : QStringLiteral("?");
        };
        const QString place = prop(above<TDilec>(e), "DIL") + QLatin1Char('/') + prop(above<TPorost>(e), "POR");
        // The row "305;1;A;1;1;1;SM ;60;2,5;13" becomes "SM:60@A/1/2.5/13": the padding of the
        // species is trimmed and the decimal comma reads back as a point. An empty HS, as in the
        // row of DB, reads back as 0.
        if (dynamic_cast<TDrevina *>(e))
            parts << prop(e, "DR_ZKR") + QLatin1Char(':') + prop(e, "ZAST") + QLatin1Char('@') + place +
                         QLatin1Char('/') + prop(above<TPorostniSkupina>(e), "PSK_P") + QLatin1Char('/') +
                         prop(above<TEtaz>(e), "HS");
        else if (dynamic_cast<TBezlesi *>(e))
            parts << QStringLiteral("BZL") + prop(e, "BZL") + QLatin1Char(':') + prop(e, "BZL_P") + QLatin1Char('@') +
                         place;
        else if (dynamic_cast<TJinyPozemek *>(e))
            parts << QStringLiteral("JP") + prop(e, "JP") + QLatin1Char(':') + prop(e, "JP_P") + QLatin1Char('@') +
                         place;
    });
    return parts.join(QLatin1Char(' '));
}

// Each test gets its own folder of files, laid out so that the merge meets different combinations:
// compartment 1 is in all three files, 2 in PP and BZL, 3 in PP and JP, 4 in BZL alone. Changing a
// row here changes the expected strings, lists and index sizes in several tests.
class FstUnitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        put("PP.FST", dataFile({"LHC_KOD", "ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "ZAST", "PSK_P", "HS"},
                               {"305;1;A;1;1;1;SM ;60;2,5;13", "305;1;A;1;1;1;BK ;40;2,5;13", "305;2;B;1;2;1;DB ;100;1;",
                                "305;3;A;2;1;1;SM ;100;3;"}));
        // Compartment 4 has non-stocked land only.
        put("BZL.FST", dataFile({"ODD", "DIL", "POR", "BZL", "BZL_P"},
                                {"1;A;1;1;0,3", "2;B;1;2;0,1", "4;C;1;3;0,2"}));
        // The other land of compartment 3 names no stand.
        put("JP.FST", dataFile({"ODD", "DIL", "POR", "JP", "JP_P"}, {"1;A;1;5;0,2", "3;;;7;0,4"}));
        // This entry alone does not settle the variant: the 1998 test leaves it in place, replaces
        // only JP.FST and is still detected as IsHul98.
        put("KATALOG.FST", "2000\r\n");
        // The bytes E6 and A0 are "Š" and "á" in code page 852, so the name checks the decoding as
        // well as the reading. The escape ends at "r" because that is no hexadecimal digit; a
        // letter from a to f there would be swallowed into it.
        put("LHC.FST", dataFile({"LHC_KOD", "LHC_NAZ", "LHP_OD", "LHP_DO"}, {"305;\xE6\xA0rka;2010;2019"}));
    }

    // A failed assertion here leaves only this helper, not the test that called it. A test that
    // needs another variant writes over a file of SetUp, and does so before openUnit, where the
    // type is detected.
    void put(const char *name, const QByteArray &bytes)
    {
        ASSERT_TRUE(writeBytes(dir.filePath(QString::fromLatin1(name)), bytes));
    }

    // Sets both directories before the detection runs and returns the unit with no compartment
    // asked for yet; the test makes the first load itself. With the default empty cache path no
    // cache directory is named.
    std::unique_ptr<TLesniCelek> openUnit(const QString &cache = {})
    {
        auto unit = std::make_unique<TLesniCelek>();
        unit->SetProgramovyAdresar(dir.path());
        unit->FAdresarPomDat_SC = cache;
        unit->NajdiTypDatLHP(false, dir.path(), true, false, false, true);
        return unit;
    }

    QTemporaryDir dir;
    port::ScriptedHost host;
};

TEST_F(FstUnitTest, WalkMergesTheThreeFilesCompartmentByCompartment)
{
    auto unit = openUnit();
    ASSERT_EQ(unit->GetTypDatLHP(), isHul2000);
    ASSERT_TRUE(unit->nactiSE());
    unit->nactiPrvniOddeleni();
    // The list is the union of the three files, which is why 4 appears although it has no stand
    // rows. Numbers are padded with spaces to three characters.
    EXPECT_EQ(unit->SeznamOddeleni(), QStringList({"  1", "  2", "  3", "  4"}));
    QStringList walk{summary(unit->AktualniOddeleni())};
    // KonecOddeleni is already true while the last compartment is held, so it is asked before each
    // load: four compartments take the first load and three calls of nactiOddeleni. The limit of
    // ten turns a walk that never ends into a failed comparison instead of a hang.
    while (!unit->KonecOddeleni() && walk.size() < 10) {
        unit->nactiOddeleni();
        walk << summary(unit->AktualniOddeleni());
    }
    EXPECT_EQ(walk, QStringList({
                        "1 SM:60@A/1/2.5/13 BK:40@A/1/2.5/13 BZL1:0.3@A/1 JP5:0.2@A/1",
                        "2 DB:100@B/1/1/0 BZL2:0.1@B/1",
                        "3 SM:100@A/2/3/0 JP7:0.4@-/-",
                        "4 BZL3:0.2@C/1",
                    }));
    // After four loads the set still holds one compartment: each load replaces the one before it.
    EXPECT_EQ(unit->LHC()->OddeleniMN()->GetCount(), 1);
    EXPECT_EQ(unit->NejmensiCisloOddeleniFST(), 30000);
    // The header comes from LHC.FST.
    EXPECT_EQ(unit->LHC()->FLHC_KOD, 305);
    EXPECT_EQ(unit->LHC()->FLHC_NAZ, QStringLiteral("Šárka"));
    EXPECT_EQ(unit->LHC()->FLHP_DO, QStringLiteral("2019"));
    // The stand rows carry LHC_KOD too, and in this variant they tag no
    // origin: the tag of LHC.FST does not stay.
    EXPECT_EQ(unit->LHC()->FPUVOD_DAT, QString());
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
}

TEST_F(FstUnitTest, SavingAnExchangeCompartmentKeepsItAndTheWalkEnds)
{
    // Edit, save, next: the exchange files are not written, the edited
    // compartment stays held and the walk goes on to its end.
    auto unit = openUnit();
    ASSERT_TRUE(unit->nactiSE());
    unit->nactiPrvniOddeleni();
    QList<int> walk;
    for (int steps = 0; steps < 10; ++steps) {
        TOddeleni *odd = unit->AktualniOddeleni();
        ASSERT_NE(odd, nullptr);
        walk << odd->ODD();
        // The odd value marks this very object, so a compartment quietly read again from the files
        // would show up as a different id.
        odd->FODD_ID = 4242;
        EXPECT_FALSE(unit->UlozOddeleni());
        // This has to stop the test on failure: if the unit had replaced its compartment, odd
        // could point to a destroyed object and the next line would read through it.
        ASSERT_EQ(unit->AktualniOddeleni(), odd);
        EXPECT_EQ(odd->FODD_ID, 4242);
        // The end is tested after the save and before the next load, so the last compartment is
        // saved too. That makes four refused saves, and hence the four messages counted below.
        if (unit->KonecOddeleni())
            break;
        unit->nactiOddeleni();
    }
    EXPECT_EQ(walk, QList<int>({1, 2, 3, 4}));
    EXPECT_TRUE(unit->KonecOddeleni());
    ASSERT_EQ(host.messages().size(), 4);
    EXPECT_EQ(host.messages().front(), "Zdroj dat typu isHul2000 se jen čte; UlozOddeleni se neprovede.");
}

TEST_F(FstUnitTest, Variant1998TagsTheOriginAndHasNoHeaderFile)
{
    // JP.FST without the column POR: the 1998 variant, whose LHC.FST is not
    // read.
    put("JP.FST", dataFile({"ODD", "DIL", "JP", "JP_P"}, {"1;A;5;0,2"}));
    auto unit = openUnit();
    ASSERT_EQ(unit->GetTypDatLHP(), IsHul98);
    unit->nactiPrvniOddeleni();
    // The row of JP.FST now names only sub-compartment A, yet its land still appears under stand
    // 1, the one stand that A has in compartment 1. The result is therefore the same as in the
    // 2000 variant.
    EXPECT_EQ(summary(unit->AktualniOddeleni()),
              QStringLiteral("1 SM:60@A/1/2.5/13 BK:40@A/1/2.5/13 BZL1:0.3@A/1 JP5:0.2@A/1"));
    // The code can only come from the column LHC_KOD of the stand rows; the name stays empty
    // because those rows have no column for it.
    EXPECT_EQ(unit->LHC()->FLHC_KOD, 305);
    EXPECT_EQ(unit->LHC()->FLHC_NAZ, QString());
    EXPECT_EQ(unit->LHC()->FPUVOD_DAT, QStringLiteral("IS 97"));
}

TEST_F(FstUnitTest, CompartmentByNumberReadsOnlyTheFilesThatHoldIt)
{
    auto unit = openUnit();
    unit->nactiPrvniOddeleni();
    struct Case {
        int odd;
        const char *summary;
    };
    // The numbers jump back and forth on purpose, so a lookup that could only read forward would
    // fail at 2 or at 1. Number 9 is in none of the files.
    const std::vector<Case> cases = {
        {3, "3 SM:100@A/2/3/0 JP7:0.4@-/-"},
        {2, "2 DB:100@B/1/1/0 BZL2:0.1@B/1"},
        {4, "4 BZL3:0.2@C/1"},
        {1, "1 SM:60@A/1/2.5/13 BK:40@A/1/2.5/13 BZL1:0.3@A/1 JP5:0.2@A/1"},
        {9, "none"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.odd);
        // This lookup hands back a compartment of its own and leaves the unit's position alone,
        // unlike OddeleniDleCisla1 below, which makes the found compartment the one held.
        auto odd = unit->OddeleniDleCislaBezTransformace(c.odd);
        EXPECT_EQ(summary(odd.get()), QString::fromLatin1(c.summary));
        EXPECT_EQ(unit->stareOddeleni(), 1) << "the compartment held stays";
    }
    // Compartment 3 is not in BZL: that reader is left at its end.
    ASSERT_NE(unit->OddeleniDleCisla1(3), nullptr);
    EXPECT_EQ(unit->stareOddeleni(), 3);
    // Compartment 2 does have a row in BZL, so the step back must work from a reader that has
    // already run past it.
    unit->nactiPredchazejiciOddeleni();
    EXPECT_EQ(unit->stareOddeleni(), 2);
}

TEST_F(FstUnitTest, IndexesAreCachedBesideACatalogueEntry)
{
    QTemporaryDir cache;
    {
        auto unit = openUnit(cache.path());
        unit->nactiPrvniOddeleni();
        // The indexes count compartments, not rows: PP has four rows but three compartments (1, 2,
        // 3). BZL has 1, 2 and 4, and JP has 1 and 3.
        EXPECT_EQ(unit->SeznamPPFST().size(), 3);
        EXPECT_EQ(unit->SeznamBZLFST().size(), 3);
        EXPECT_EQ(unit->SeznamJPFST().size(), 2);
        for (const char *file : {"OddSezn.ZUK", "PPFST.ZUK", "BZLFST.ZUK", "JPFST.ZUK"})
            EXPECT_TRUE(QFile::exists(cache.filePath(QString::fromLatin1(file)))) << file;
        // The cached list is what a later opening uses: one without
        // compartment 2.
        unit->UlozSeznam({"  1", "  3"}, cache.filePath(QStringLiteral("OddSezn.ZUK")));
    }
    auto again = openUnit(cache.path());
    again->nactiPrvniOddeleni();
    // The files still hold 2 and 4, so this shorter list can only come from the cache.
    EXPECT_EQ(again->SeznamOddeleni(), QStringList({"  1", "  3"}));
    EXPECT_EQ(again->stareOddeleni(), 1);
    EXPECT_EQ(summary(again->OddeleniDleCislaBezTransformace(3).get()), QStringLiteral("3 SM:100@A/2/3/0 JP7:0.4@-/-"));
}

TEST_F(FstUnitTest, FolderChosenByThePersonIsRemembered)
{
    QTemporaryDir program;
    // The answer is queued before the load, because the question is asked in the middle of it. The
    // program directory is a separate folder, so the settings read back below cannot be mixed up
    // with the data.
    host.chosenFiles.push_back(dir.path());
    TLesniCelek unit;
    unit.SetProgramovyAdresar(program.path());
    unit.SetTypDatLHP(isHul2000);
    // This text in place of a path makes the unit ask for a folder; the chosen path then takes its
    // place in the field.
    unit.FAdresarStandardu = QStringLiteral("Vyber si sam.");
    unit.NactiZeStandardu99JenJednoOddeleni();
    EXPECT_EQ(unit.FAdresarStandardu, dir.path());
    EXPECT_EQ(unit.stareOddeleni(), 1);
    EXPECT_EQ(JoqSettings::read(program.path()).IS_HUL, dir.path());
    QStringList asked;
    for (const auto &call : host.calls)
        if (call.kind == QLatin1String("folder"))
            asked << call.caption + QLatin1Char('|') + call.text;
    EXPECT_EQ(asked, QStringList{QStringLiteral("Vyhledej adresář IS HÚL .|C:\\")});
}

TEST_F(FstUnitTest, FolderThatDoesNotExistLoadsNothing)
{
    struct Case {
        const char *name;
        QString folder;
        QString named;
    };
    // No answer is queued for the second case, so the question counts as cancelled and the message
    // names "NicSeNevybralo" as the folder.
    const std::vector<Case> cases = {
        {"missing folder", dir.filePath(QStringLiteral("nic")), dir.filePath(QStringLiteral("nic"))},
        {"chooser cancelled", QStringLiteral("Vyber si sam."), QStringLiteral("NicSeNevybralo")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A host for each case starts with no messages, so front() belongs to the case being run.
        // While it lives it receives the messages in place of the fixture's host.
        port::ScriptedHost local;
        TLesniCelek unit;
        unit.SetProgramovyAdresar(dir.path());
        unit.SetTypDatLHP(IsHul98);
        unit.FAdresarStandardu = c.folder;
        EXPECT_FALSE(unit.pripravNacteniZeStandardu98());
        // Called even though the preparation failed: it must leave no compartment held (-1) and
        // the end already reached, so that a walk would stop at once.
        unit.NactiZeStandardu98JenJednoOddeleni();
        EXPECT_EQ(unit.stareOddeleni(), -1);
        EXPECT_TRUE(unit.KonecOddeleni());
        ASSERT_FALSE(local.messages().isEmpty());
        EXPECT_EQ(local.messages().front(), QStringLiteral("Adresář ISHÚL \"") + c.named + QStringLiteral("\" neexistuje."));
    }
    EXPECT_FALSE(QFile::exists(JoqIniPath(dir.path()))) << "a cancelled question remembers nothing";
}

} // namespace
} // namespace pluvo
