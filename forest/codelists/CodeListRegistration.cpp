#include "forest/codelists/CodeListRegistration.h"

#include "forest/codelists/Ciselnik.h"
#include "forest/codelists/ForestWalkers.h"
#include "forest/codelists/LesniStringList.h"
#include "forest/codelists/e_DatabaseClass.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void RegisterCodeListClasses()
{
    // The code-list store and its tables.
    RegisterElementClasses<TMujTFDQueryTTable, tciselnik_TB>();
    // The facade and the SQLite store.
    RegisterElementClasses<tciselnik, tciselnikVCL>();
    // The element wrappers' table class of soil-improving species.
    RegisterElementClass<TDatabaseMel_DrevClass>();
    // Tree walkers and INI lists.
    RegisterElementClasses<TPocetPrvku, TPocetHolin, TPocetPrvkuVEntite, TSumaPodleProperty,
                           TSumVychovaDo40LET, TSumRetezecPodleProperty, TVytvorSeznamPodleProperty,
                           TNastavHodnotuProperty, TMazacTridy, TRecurursivniGroupper,
                           TLesniStringListElement>();
    // Database-backed element classes.
    RegisterElementClasses<TDatabaseClass, TVirtualElement>();
}

} // namespace pluvo
