// A script opens a generation-98 store through TCreateLesniCelek, walks its
// compartments and prints values, without a window.

#include "forest/model/ForestModelModule.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/unit/ForestUnitModule.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/t_CreateLesniCelek.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/script/testing/ScriptFixture.h"

namespace pluvo::test {
namespace {

using namespace gen98::testing;

// Gives its tests a fresh generation-98 store with compartments 1 to 3 and points the program
// folder at it. The store is a member, so it is built before SetUp and outlives TearDown, and its
// paths stay usable throughout.
class CreateLesniCelekTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        InitForestModelModule();
        InitForestUnitModule();
        // A fatal failure in SetUp makes GoogleTest skip the test body but still run TearDown, so
        // the tests need not check the store again.
        ASSERT_TRUE(store.valid());
        store.create();
        auto m = store.open();
        // The walk test counts on these numbers: 3 compartments in all, the first one numbered 1,
        // then 2 and 3.
        for (int i = 1; i <= 3; ++i) {
            auto odd = makeCompartment(i);
            ASSERT_TRUE(UlozOddeleni_DB98(*odd, *m, BezBarvy1));
        }
        SetProgramFolder(store.program());
    }
    void TearDown() override
    {
        // The program folder is set through a free function and not held by the fixture, so the
        // value from SetUp would otherwise stay in force for whatever test runs next.
        SetProgramFolder(QString());
        ScriptTest::TearDown();
    }

    // The lines the script wrote into its list "vysledek".
    QStringList printed()
    {
        // The cast gives null both when nothing has that name and when the element is of another
        // type. The result is then an empty list, and a comparison fails normally instead of
        // crashing on a null pointer.
        auto *out = dynamic_cast<TStringListElement *>(world->ObjectModel()->FindElementName(QStringLiteral("vysledek")));
        QStringList lines;
        if (out)
            for (int i = 0; i < out->GetCount(); ++i)
                lines << out->GetNameAtIndex(i);
        return lines;
    }

    StoreFolder store;
};

TEST_F(CreateLesniCelekTest, ScriptOpensTheStoreWalksItAndPrintsValues)
{
    // Assigning 'TRUE' to nactiOddeleni or nactiPredchazejiciOddeleni acts as a command that moves
    // to the next or previous compartment. Opening already makes compartment 1 current and
    // KonecOddeleni gives False, so the loop reads 2, sees False again, reads 3 and stops. The
    // step back then prints 2. This yields the tail "1 False 2 3 2" after the type, the code and
    // the count 3.
    run(QStringLiteral("out:TStringListElement = CREATE(TStringListElement, vysledek)\n"
                       "out.Simple = 'TRUE'\n"
                       "WORLD.ObjectModel.NextElement = out\n"
                       "celek:TEntity = TCreateLesniCelek('%1', 'FALSE')\n"
                       "out.NextName = celek.TypDatLHP_nazev\n"
                       "out.NextName = celek.LHC.LHC_KOD\n"
                       "out.NextName = celek.PocetOddeleni\n"
                       "out.NextName = celek.Oddeleni.ODD\n"
                       "out.NextName = celek.KonecOddeleni\n"
                       "konec:STRING = celek.KonecOddeleni\n"
                       "WHILE konec = 'False'\n"
                       "  celek.nactiOddeleni = 'TRUE'\n"
                       "  out.NextName = celek.stareOddeleni\n"
                       "  konec = celek.KonecOddeleni\n"
                       "END\n"
                       "celek.nactiPredchazejiciOddeleni = 'TRUE'\n"
                       "out.NextName = celek.stareOddeleni\n")
            .arg(store.source()));
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? std::string() : errors.front().text.toStdString());
    EXPECT_EQ(printed().join(' ').toStdString(), "Qob98 123456 3 1 False 2 3 2");
    EXPECT_TRUE(RozvinoutMZDPriExportu);
}

TEST_F(CreateLesniCelekTest, FolderWithoutPlanDataGivesNoUnit)
{
    // A subfolder of the store's own tree, not the source folder that the other tests open.
    const QString empty = store.root() + QStringLiteral("/prog/CISELNIK");
    // The script only creates the tool, sets its folder and puts it in the object model. DoIt is
    // called from C++ below, so the element count can be taken just before it.
    run(QStringLiteral("t:TCreateLesniCelek = CREATE(TCreateLesniCelek)\n"
                       "t.Directory = '%1'\n"
                       "WORLD.ObjectModel.NextElement = t\n")
            .arg(empty));
    auto *tool = dynamic_cast<TCreateLesniCelek *>(world->ObjectModel()->FindElementClass(TCreateLesniCelek::staticClass()));
    ASSERT_NE(tool, nullptr);
    // Counted with the tool already in the model, so a difference afterwards can come only from
    // what DoIt added or removed.
    const int before = world->ObjectModel()->GetCount();
    tool->DoIt();
    EXPECT_EQ(tool->Output(), nullptr);
    EXPECT_EQ(world->ObjectModel()->GetCount(), before) << "the unit made for the folder is freed";
    // The whole list is compared, so a second message would fail the test as well as a different
    // text.
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("V adresáři \"\" nejsou data LHP")});
}


TEST_F(CreateLesniCelekTest, OpenedUnitHoldsTheStoresPlanLevelCodeLists)
{
    {
        // The inner block ends the life of this store handle before the tool opens the same
        // folder.
        auto m = store.open();
        for (const char *kod : {"1", "2"}) {
            // A row is made in three steps: insert starts it, setValue fills its columns, and post
            // ends it before the next insert.
            m->TB_OrgUr1.insert();
            m->TB_OrgUr1.setValue(QStringLiteral("KOD"), QString::fromLatin1(kod));
            m->TB_OrgUr1.setValue(QStringLiteral("POPIS"), QStringLiteral("Správa ") + QString::fromLatin1(kod));
            m->TB_OrgUr1.post();
        }
    }
    auto *tool = new TCreateLesniCelek;
    world->ObjectModel()->AddElement(tool);
    tool->SetDirectory(store.source());
    // DoIt returns nothing here. The opened unit is picked up through Output, which is null when
    // the folder gave no unit, as the test above shows.
    tool->DoIt();
    auto *unit = dynamic_cast<TLesniCelek *>(tool->Output());
    ASSERT_NE(unit, nullptr) << host.messages().join('\n').toStdString();
    EXPECT_EQ(unit->FJakBylNacten, QStringLiteral("Qob98-Paradox"));
    TCiselPluvo *pluvo = unit->CiselPluvo();
    ASSERT_NE(pluvo->OrgUr1MN(), nullptr);
    // Equals the two rows inserted above, KOD 1 and 2.
    EXPECT_EQ(pluvo->OrgUr1MN()->GetCount(), 2);
    ASSERT_NE(pluvo->CisSCHUMN(), nullptr);
    EXPECT_EQ(pluvo->CisSCHUMN()->GetCount(), 1) << "the row of areas outside any contractual protection";
    // The export refills the MZD list from each compartment it writes.
    if (pluvo->MZDHospSoubMN()) {
        EXPECT_EQ(pluvo->MZDHospSoubMN()->GetCount(), 0);
    }
}

} // namespace
} // namespace pluvo::test
