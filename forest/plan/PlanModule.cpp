/*
 * Connects the plan-level classes to the rest of the program at start-up. InitPlanModule first
 * enters the element and list classes into the class registry, then hands the storeys a callback
 * for their intervention and installs the proposals for management sets and tending. The storeys
 * thus reach the plan's tables through the callback and see their owner only as a TOwnerEntity.
 */
#include "forest/plan/PlanModule.h"

#include "forest/model/derived/HodnotyZTabulek.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/plan/NavrhHS.h"
#include "forest/plan/RecordBook.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void InitPlanModule()
{
    RegisterElementClasses<TCiselPluvo, TPoznNmdDto>();
    RegisterElementClasses<THospSoubPhs, THospSoubPhsMN, TLesTypPhs, TLesTypPhsMN, TDrKtgPhs, TDrKtgPhsMN,
                           TSpecPodHSPhs, TSpecPodHSPhsMN, TProbirkaPhs, TProbirkaPhsMN, TZiduvRSH, TZiduvRSHMN,
                           TCisHs, TCisHsMN, TMZDHospSoub, TMZDHospSoubMN, TKodPopis, TKodPopisMN, TOrgUr,
                           TOrgUrMN, TCisSCHU, TCisSCHUMN, TOLH, TOLHMN, Tmajetky, TmajetkyMN>();
    RegisterElementClasses<TMajPoPorostech, TMajPoPorostechMN, TParcely, TParcelyMN, TTypRozhodnuti,
                           TTypRozhodnutiMN, TTransforDleMajitele, TTransforDleMajiteleMN, TKodPlocha,
                           TKodPlochaMN, TKodPlochaZAST, TKodPlochaZASTMN, TVybText, TVybTextMN>();
    RegisterElementClasses<TRadekLHEvidence, TRadekLHEvidenceMN, TSloupecRocniVykaz, TSloupecRocniVykazMN,
                           TMesicKurovce, TMesicKurovceMN>();
    // A storey asks the plan-level code lists it reaches for its intervention.
    NastavZasahDlePHS([](TOwnerEntity *ciselPluvo, const QString &managementSet, int age) {
        // The cast gives null for a null owner as well as for an owner of another class. Both
        // cases answer the fixed text, so zasahDlePHS runs on a real plan container.
        const auto *plan = dynamic_cast<const TCiselPluvo *>(ciselPluvo);
        return plan ? plan->zasahDlePHS(managementSet, age) : QStringLiteral("neni CiselPluvo");
    });
    // A storey's management-set and tending proposals by the plan's tables.
    InstallStoreyProposals();
}

} // namespace pluvo
