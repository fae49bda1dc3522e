/*
 * Enters the statistic classes into the class registry in one call: a fixed list directly, the
 * remaining groups through six further initialisers. Nothing is computed here. The effect shows
 * later, when a statistic slot is resolved to a class by name, so this has to run before sets are
 * asked for.
 */
#include "forest/reports/statistics/StatisticsModule.h"

#include "forest/reports/statistics/e_OchranaPrirody.h"
#include "forest/reports/statistics/e_KategorieAHS.h"
#include "forest/reports/statistics/e_CiloveHS.h"
#include "forest/reports/statistics/e_PevneRadky.h"
#include "forest/reports/statistics/e_PlochyUradu.h"
#include "forest/reports/statistics/e_Poskozeni.h"
#include "forest/reports/statistics/e_Ukoly.h"
#include "forest/reports/statistics/e_SeznamyEtazi.h"
#include "forest/reports/statistics/e_UznanePorosty.h"
#include "forest/reports/statistics/e_VekoveStupne.h"
#include "forest/reports/statistics/e_VypisyLHP.h"
#include "forest/reports/statistics/t_VypoctyLesnihoCelku.h"

#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void InitStatisticsModule()
{
    // A slot whose class is not registered does not stop a run: the calculation lists it in the
    // protocol as not computed and the saving passes over its table. A class left out of this list
    // therefore goes missing quietly.
    RegisterElementClasses<TStatistickaMnozina, TSeznEtazi, TPlochyVEK_ST, TPlochyObmytObnDoba, TPlochyVEK_Vyska,
                           TKubikyVEK_STdrev, TKubikySousi, TPlochyZAl_DRUH, TPlochyVychZasah, TPlochyAPocetJPRL,
                           TPlochyVEK_STMN, TPlochyObmytObnDobaMN, TPlochyVEK_VyskaMN, TKubikyVEK_STdrevMN,
                           TKubikySousiMN, TPlochyZAl_DRUHMN, TPlochyVychZasahMN, TPlochyAPocetJPRLMN,
                           TPlochyDR_Loupani, TPlochyDR_IMISE, TPlochyDR_LoupaniMN, TPlochyDR_ImiseMN, TPlochyOLH,
                           TPlochyORP_FenKlas, TPlochyORP_KatParKod, TPlochyORP_SK_BzlJpOst, TPlochyOLHMN,
                           TPlochyORP_FenKlasMN, TPlochyORP_KatParKodMN, TPlochyORP_SK_BzlJpOstMN, TVybLHPZurnak,
                           TVybLHPZurnakDreviny, TVybLHPZurnakMN, TVybLHPZurnakDrevinyMN, TVypoctyLesnihoCelku>();
    InitOchranaPrirodyStatistics();
    InitTezbyAUkoly();
    InitKategorieAOrgUrovne();
    InitStatistikyStanovist();
    InitSeznamyEtazi();
    InitUznanePorosty();
}

} // namespace pluvo
