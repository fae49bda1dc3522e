// The cadastral areas an exchange file names reach the plan's own list of
// cadastral areas once each, through an element of the plan.

#include "PlanTestSupport.h"

#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/plan/PlanLists.h"

#include <gtest/gtest.h>

using namespace pluvo;

// The plan has to be named and added to the header before any code is set, because the group finds
// the plan through the header; the pointer check guards that.
TEST(KatastryZVymeny, EachCadastralCodeOfTheFileIsAddedOnce)
{
    test::EnsurePlanClasses();
    TLHC header;
    auto *plan = new TCiselPluvo;
    plan->SetName(QStringLiteral("CiselPluvo"));
    header.AddElement(plan);
    TPorostniSkupina *group = header.PorostniSkupinaVzdy();
    ASSERT_EQ(group->GetciselPluvoOwnEnt(), plan);

    group->SetPropertyStringByName(QStringLiteral("KU_KOD_xml"), QStringLiteral("602060"));
    // The same code arrives through another element and under another property name, and must not
    // make a second row.
    header.BezlesiVzdy()->SetPropertyStringByName(QStringLiteral("KATUZE_KOD"), QStringLiteral("602060"));
    // The group now carries 600016, but the row for its former code stays: two rows, in order of
    // first appearance.
    group->SetPropertyStringByName(QStringLiteral("KU_KOD_xml"), QStringLiteral("600016"));
    EXPECT_EQ(group->FKU_KOD1, 600016);
    EXPECT_EQ(header.BezlesiVzdy()->FKU_KOD1, 602060);
    TKodPopisMN *areas = plan->KatastryMN();
    ASSERT_EQ(areas->GetCount(), 2);
    EXPECT_EQ(areas->Get(0)->GetPropertyStringByName(QStringLiteral("Kod")), QStringLiteral("602060"));
    EXPECT_EQ(areas->Get(1)->GetPropertyStringByName(QStringLiteral("Kod")), QStringLiteral("600016"));
}
