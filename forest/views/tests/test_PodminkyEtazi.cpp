// The conditions of plan rules evaluated on the real flat view of the
// storey's unit: the management-set proposal with rules that hold for old
// storeys only, the tending proposal with a condition on the species row,
// and the unit's current chain left as it was.

#include "FlatViewFixture.h"

#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/plan/ManagementSets.h"
#include "forest/plan/NavrhHS.h"
#include "forest/plan/PlanLists.h"
#include "forest/plan/PlanModule.h"
#include "forest/views/ForestViewsModule.h"

using namespace pluvo;
using namespace pluvo::flatviewtest;

namespace {

class PodminkyEtazi : public FlatView {
protected:
    void SetUp() override
    {
        FlatView::SetUp();
        InitPlanModule();
        InitForestViewsModule();
        plan = new TCiselPluvo;
        plan->SetName(QStringLiteral("CiselPluvo"));
        unit.AddElement(plan);
        plan->LesTypPhsMN()->SetNovyPrvek(QStringLiteral("1"));
        ElementAs<TLesTypPhs>(plan->LesTypPhsMN()->AktualniPrvek())->SetSloupec(0, QStringLiteral("3K"));
        for (const auto &[number, set] : {std::pair{1, "21"}, {2, "23"}}) {
            plan->HospSoubPhsMN()->SetNovyPrvek(QString::number(number));
            auto *row = ElementAs<THospSoubPhs>(plan->HospSoubPhsMN()->AktualniPrvek());
            row->FCisRad1 = number;
            row->SetSloupec(0, QString::fromLatin1(set));
        }
        // Spruce leads to set 21, in storeys older than 80 to set 23.
        for (const auto &[number, condition] : {std::pair{1, ""}, {2, "VEK > 80"}}) {
            plan->DrKtgPhsMN()->SetNovyPrvek(QString::number(number));
            auto *rule = ElementAs<TDrKtgPhs>(plan->DrKtgPhsMN()->AktualniPrvek());
            rule->FKtg_ZvlSt = QStringLiteral("10");
            rule->FZkrDrev = QStringLiteral("SM");
            rule->FCisRadku = number;
            rule->FSpecPodminka = QString::fromLatin1(condition);
        }
    }
    void TearDown() override { PocitatHSdleVOROvePostaru = true; }

    // A storey of stand `stand` in group 1a, of the age, with spruce.
    TEtaz *storeyOfStand(const char *stand, int age)
    {
        write("ODD", "12");
        write("DIL", "A");
        // A write names the current stand: a further stand is added first.
        if (TDilec *sub = unit.DileckdyzJe(); sub && sub->ExistujiciPorostMN())
            sub->PorostMN()->SetNovyPrvek(QString::fromLatin1(stand));
        write("POR", stand);
        write("PSK", "1a");
        write("ETAZ", " 1");
        TEtaz *storey = unit.EtazkdyzJe();
        storey->FVEK = age;
        TPorost *owner = storey->OwnerTypu<TPorost>();
        auto *category = new TKategorie1;
        category->FKATEGORIE = QStringLiteral("10");
        owner->Kategorie1Mn()->AddElement(category);
        storey->OwnerPorostniSkupina()->FLT = QStringLiteral("3K");
        addSpecies(storey, "SM", 100);
        return storey;
    }

    TCiselPluvo *plan = nullptr;
};

} // namespace

TEST_F(PodminkyEtazi, ProposalFollowsConditionsReadOnEachStoreysView)
{
    TEtaz *old = storeyOfStand("1", 90);
    TEtaz *young = storeyOfStand("2", 50);
    // The chain stands on stand 2; each proposal reads its own storey.
    for (bool oldMethod : {true, false}) {
        PocitatHSdleVOROvePostaru = oldMethod;
        EXPECT_EQ(old->GetPropertyStringByName(QStringLiteral("HSdleVOROveNas")), QStringLiteral("23")) << oldMethod;
        EXPECT_EQ(young->GetPropertyStringByName(QStringLiteral("HSdleVOROveNas")), QStringLiteral("21")) << oldMethod;
        EXPECT_EQ(read("POR"), QStringLiteral("2"));
        EXPECT_EQ(read("VEK"), QStringLiteral("50"));
    }
    // A condition read again after the storey changed.
    young->FVEK = 81;
    EXPECT_EQ(young->GetPropertyStringByName(QStringLiteral("HSdleVOROveNas")), QStringLiteral("23"));
    // Without conditions every storey follows the first rule's row.
    ElementAs<TDrKtgPhs>(plan->DrKtgPhsMN()->Get(1))->FSpecPodminka = QStringLiteral("  ");
    ElementAs<TDrKtgPhs>(plan->DrKtgPhsMN()->Get(1))->FCisRadku = 1;
    EXPECT_EQ(old->GetPropertyStringByName(QStringLiteral("HSdleVOROveNas")), QStringLiteral("21"));
}

TEST_F(PodminkyEtazi, TendingConditionsReadTheSpeciesRowBeingProposed)
{
    TEtaz *storey = storeyOfStand("1", 30);
    storey->DrevinaMN()->Drevina()->FZAST = 60;
    TDrevina *beech = addSpecies(storey, "BK", 40);
    TDrevina *spruce = storey->GetIDrevina(0);
    plan->ProbirkaPhsMN()->SetNovyPrvek(QStringLiteral("1"));
    auto *rule = ElementAs<TProbirkaPhs>(plan->ProbirkaPhsMN()->AktualniPrvek());
    rule->FDrevina = QStringLiteral("SM,BK");
    rule->FPodminka = QStringLiteral("ZAST > 50");
    for (int n = 1; n <= kThinningClasses; ++n)
        rule->SetProcTV(n, 15);
    storey->navrhniNavrhniTVpuvProEtaz();
    EXPECT_EQ(spruce->FN_ProcentoTV, 15);
    EXPECT_EQ(beech->FN_ProcentoTV, 0);
    // The current species is the one it was before.
    EXPECT_EQ(storey->DrevinaMN()->AktualniPrvek(), beech);
}
