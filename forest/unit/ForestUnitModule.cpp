/*
 * Enters the element classes of the forest unit into the class registry, in a single pass that
 * keeps no state of its own. Some classes are listed here as template arguments; others go in
 * through a helper defined beside them, so a new class belongs in one of those two places. The one
 * step that registers no class hands a TLesniCelek function to the storey code as a callback.
 */
#include "forest/unit/ForestUnitModule.h"

#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/unit/BlokyMapy.h"
#include "forest/unit/MajiteleZPorostu.h"
#include "forest/unit/NacteniZKyru.h"
#include "forest/unit/PripojeniMajitele.h"
#include "forest/unit/SeznamCelku.h"
#include "forest/unit/Rozhodnuti.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/t_ConvertLesniCelek.h"
#include "forest/unit/t_CreateLesniCelek.h"
#include "forest/unit/sources/PodnikovaDatabaze.h"
#include "forest/unit/t_OpravaOddeleni.h"
#include "forest/unit/sources/PrenasecZeStandardu.h"
#include "forest/unit/sources/Zdroje.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void InitForestUnitModule()
{
    RegisterElementClasses<TLesniCelek, TCreateLesniCelek, TConvertLesniCelek, TConvert_DB_to_DBF_InDirectory>();
    RegisterElementClasses<TZdroje, TZdrojeMN>();
    RegisterOwnerWalkerClasses();
    RegisterElementClasses<TPodnikovaDatabaze>();
    RegisterDecisionClasses();
    // Covers both the block entry and its set, TOddDilPorSkABlokMapy and TOddDilPorSkABlokMapyMN;
    // the list of types stays in BlokyMapy.cpp.
    RegisterMapBlockClasses();
    RegisterCatalogueClasses();
    RegisterTransferOptionClasses();
    RegisterElementClasses<TPripojeniMajitele>();
    // A storey reads its rows of the record book through its unit.
    NastavKnihuEtaze(&TLesniCelek::EvidenceEtaze);
    RegisterElementClasses<TOpravaOddeleni>();
    RegisterElementClasses<TPrenasecZeStandardu, TPrenasecZeStandarduData, TPrenasecZeStandarduCiselnik>();
}

} // namespace pluvo
