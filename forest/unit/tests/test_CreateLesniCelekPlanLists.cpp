// The script tool that opens a unit also reads the plan-level code lists of
// its store into the unit's container, and empties the MZD list that the
// export refills from each compartment.

#include "forest/model/ForestModelModule.h"
#include "forest/model/e_Oddeleni.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/unit/ForestUnitModule.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/t_CreateLesniCelek.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/script/testing/ScriptFixture.h"

namespace pluvo::test {
namespace {

using namespace gen98::testing;

// Unlike a fixture that fills its store, this one creates it without saving a compartment. The
// test adds the compartment and the code rows it needs, so it controls the order in which they are
// written.
class CreateLesniCelekListsTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        InitForestModelModule();
        InitForestUnitModule();
        ASSERT_TRUE(store.valid());
        store.create();
        SetProgramFolder(store.program());
    }
    void TearDown() override
    {
        SetProgramFolder(QString());
        ScriptTest::TearDown();
    }
    StoreFolder store;
};

TEST_F(CreateLesniCelekListsTest, OpenedUnitHoldsTheStoresPlanLevelCodeLists)
{
    {
        // The handle lives only in this block and is gone before the tool opens the same folder
        // below.
        auto m = store.open();
        ASSERT_TRUE(UlozOddeleni_DB98(*makeCompartment(1), *m, BezBarvy1));
        // The table is closed and opened again after the compartment is saved, so the inserts
        // start on a freshly opened table and not in whatever state the save left it.
        m->TB_OrgUr1.close();
        m->TB_OrgUr1.open();
        for (const char *kod : {"1", "2"}) {
            m->TB_OrgUr1.insert();
            m->TB_OrgUr1.setValue(QStringLiteral("KOD"), QString::fromLatin1(kod));
            m->TB_OrgUr1.setValue(QStringLiteral("POPIS"), QStringLiteral("Správa ") + QString::fromLatin1(kod));
            m->TB_OrgUr1.post();
        }
    }
    auto *tool = new TCreateLesniCelek;
    world->ObjectModel()->AddElement(tool);
    // The folder has to be set before DoIt, which takes no arguments and reads it from the tool.
    tool->SetDirectory(store.source());
    tool->DoIt();
    auto *unit = dynamic_cast<TLesniCelek *>(tool->Output());
    // The host's messages are added to the failure text because the tool reports a folder it
    // cannot open there and leaves Output null.
    ASSERT_NE(unit, nullptr) << host.messages().join('\n').toStdString();
    TCiselPluvo *pluvo = unit->CiselPluvo();
    ASSERT_NE(pluvo->OrgUr1MN(), nullptr);
    // Two rows went in above, so a count of 2 shows that both were read and none was doubled.
    EXPECT_EQ(pluvo->OrgUr1MN()->GetCount(), 2);
    ASSERT_NE(pluvo->CisSCHUMN(), nullptr);
    EXPECT_EQ(pluvo->CisSCHUMN()->GetCount(), 1) << "the row of areas outside any contractual protection";
    // The unit may have no such list at all; if it has one, it must hold no rows after opening.
    if (pluvo->MZDHospSoubMN()) {
        EXPECT_EQ(pluvo->MZDHospSoubMN()->GetCount(), 0);
    }
    EXPECT_EQ(unit->FJakBylNacten, QStringLiteral("Qob98-Paradox"));
}

} // namespace
} // namespace pluvo::test
