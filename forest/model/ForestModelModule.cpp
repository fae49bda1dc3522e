#include "forest/model/ForestModelModule.h"

#include "forest/model/e_Drevina.h"
#include "forest/model/e_HierarchieMnoziny.h"
#include "forest/model/e_LHC.h"
#include "forest/model/e_NeporostniPrvky.h"
#include "forest/model/e_Oddeleni.h"
#include "forest/model/e_PorostniSkupina.h"
#include "forest/model/e_RadkyPorostu.h"
#include "forest/model/e_Vlastnosti.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void InitForestModelModule()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    // The base unit.
    RegisterElementClass<TVlastnosti>();
    RegisterElementClass<TVlastnostiMN>();
    RegisterElementClass<TVlastnostiSloupcu>();
    RegisterElementClass<TVlastnostiSloupcuMN>();
    RegisterElementClass<TObecnyLesniPrvek>();
    RegisterElementClass<TLesniMnozina>();

    // The hierarchy unit; five levels are known under their alias names.
    RegisterElementClass<TEtaz>();
    RegisterElementClass<TDrevina>();
    RegisterElementClass<TDrevinaMN>();
    RegisterElementClass<TPoskozeni>();
    RegisterElementClass<TZalesneniMN>();
    RegisterElementClass<TZalesneni>();
    RegisterElementClass<TPorostniSkupinaMoje>();
    RegisterElementClass<TZvlSt>();
    RegisterElementClass<TKategorie1>();
    RegisterElementClass<TDilecMoje>();
    RegisterElementClass<TPorostMoje>();
    RegisterElementClass<TOddeleniMoje>();
    RegisterElementClass<TLHCMoje>();
    RegisterElementClass<TBezlesi>();
    RegisterElementClass<TJinyPozemek>();
    RegisterElementClass<TOstatni>();

    // Whatever a model file of a whole unit or of one of its sets holds must
    // be creatable by its class name when the file is read back.
    RegisterElementClass<TLHC>();
    RegisterElementClass<TMajitel>();
    RegisterElementClass<TOddeleni>();
    RegisterElementClass<TDilec>();
    RegisterElementClass<TPorost>();
    RegisterElementClass<TPorostniSkupina>();
    RegisterElementClass<TOrg_Uroven>();
    RegisterElementClass<TCastParcely>();
    RegisterElementClass<TNasobny_Vlastnik>();
    RegisterElementClass<TNasobny_LongInt>();
    RegisterElementClass<TOddeleniMN>();
    RegisterElementClass<TMajitelMN>();
    RegisterElementClass<TDilecMN>();
    RegisterElementClass<TPorostMN>();
    RegisterElementClass<TPorostniSkupinaMN>();
    RegisterElementClass<TEtazMN>();
    RegisterElementClass<TPoskozeniMN>();
    RegisterElementClass<TBezlesiMN>();
    RegisterElementClass<TJinyPozemekMN>();
    RegisterElementClass<TOstatniMN>();
    RegisterElementClass<TKategorie1MN>();
    RegisterElementClass<TZvlStMN>();
    RegisterElementClass<TOrg_UrovenMN>();
    RegisterElementClass<TCastParcelyMN>();
    RegisterElementClass<TNasobny_VlastnikMN>();
    RegisterElementClass<TNasobny_LongIntMN>();
}

} // namespace pluvo
