#include "forest/model/ForestModelModule.h"

#include "forest/model/computations/SlouceniSkupin.h"
#include "forest/model/computations/UpravaEtazi.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/derived/OchranaZTabulek.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/world/RunScope.h"

namespace pluvo {

void InitForestModelModule()
{
    // The base unit.
    RegisterElementClasses<TVlastnosti, TVlastnostiMN, TVlastnostiSloupcu, TVlastnostiSloupcuMN,
                           TObecnyLesniPrvek, TLesniMnozina>();

    // Colour entries read from a model file are kept by their lists as
    // values.
    KeepRecordsAsValues(TVlastnosti::staticClass());

    // The hierarchy unit; five levels are known under their alias names.
    RegisterElementClasses<TEtaz, TDrevina, TDrevinaMN, TPoskozeni, TZalesneniMN, TZalesneni,
                           TPorostniSkupinaMoje, TZvlSt, TKategorie1, TDilecMoje, TPorostMoje, TOddeleniMoje,
                           TLHCMoje, TBezlesi, TJinyPozemek, TOstatni>();

    // Whatever a model file of a whole unit or of one of its sets holds must
    // be creatable by its class name when the file is read back.
    RegisterElementClasses<TLHC, TMajitel, TOddeleni, TDilec, TPorost, TPorostniSkupina, TOrg_Uroven,
                           TCastParcely, TNasobny_Vlastnik, TNasobny_LongInt, TOddeleniMN, TMajitelMN,
                           TDilecMN, TPorostMN, TPorostniSkupinaMN, TEtazMN, TPoskozeniMN, TBezlesiMN,
                           TJinyPozemekMN, TOstatniMN, TKategorie1MN, TZvlStMN, TOrg_UrovenMN, TCastParcelyMN,
                           TNasobny_VlastnikMN, TNasobny_LongIntMN>();

    // The description records of an older plan format and their set.
    RegisterElementClasses<TOwPopisText, TOwPopisTextMN>();

    // The common bases of the levels: never made themselves.
    LeaveUnregistered<TLesniPrvek, TLesniSlozenyPrvek, TLesniPlosnyPrvek, TLesniPlosnyNeporostniPrvek>();

    // The walks of a stand over the attribute tables use the operations
    // over the tables the code-list facade hands out.
    NastavOchranuPrirodyZTabulek(&OchranaPrirodyZTabulekFacady());
    // A stand group's new area brings its storeys and their stocks in line.
    NastavUpravuEtaziDlePlochy([](TPorostniSkupina &group) { upravPodlePSK_P(group); });
    // The stocks are computed with the stand tables, and volumes without
    // bark by the conifer test of the model species.
    NastavTabulkyZasob(nullptr);
    NastavTestJehlicnanu(nullptr);
    // "Ano všem" and "Ne všem" to the questions on felling areas and volumes
    // hold for the command or script run they were given in.
    static const bool questionsPerRun = [] {
        AddRunStartHook(&ZapomenOdpovediNaDotazyTezby);
        return true;
    }();
    (void)questionsPerRun;
}

} // namespace pluvo
