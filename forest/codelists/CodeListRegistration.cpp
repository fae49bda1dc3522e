#include "forest/codelists/CodeListRegistration.h"

#include "forest/codelists/Ciselnik.h"
#include "forest/codelists/ForestWalkers.h"
#include "forest/codelists/LesniStringList.h"
#include "forest/codelists/e_DatabaseClass.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void RegisterCodeListClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The code-list store and its tables.
    RegisterElementClass<TMujTFDQueryTTable>();
    RegisterElementClass<tciselnik_TB>();
    // The facade and the SQLite store.
    RegisterElementClass<tciselnik>();
    RegisterElementClass<tciselnikVCL>();
    // The element wrappers' table class of soil-improving species.
    RegisterElementClass<TDatabaseMel_DrevClass>();
    // Tree walkers and INI lists.
    RegisterElementClass<TPocetPrvku>();
    RegisterElementClass<TPocetHolin>();
    RegisterElementClass<TPocetPrvkuVEntite>();
    RegisterElementClass<TSumaPodleProperty>();
    RegisterElementClass<TSumVychovaDo40LET>();
    RegisterElementClass<TSumRetezecPodleProperty>();
    RegisterElementClass<TVytvorSeznamPodleProperty>();
    RegisterElementClass<TNastavHodnotuProperty>();
    RegisterElementClass<TMazacTridy>();
    RegisterElementClass<TRecurursivniGroupper>();
    RegisterElementClass<TLesniStringListElement>();
    // Database-backed element classes.
    RegisterElementClass<TDatabaseClass>();
    RegisterElementClass<TVirtualElement>();
}

} // namespace pluvo
