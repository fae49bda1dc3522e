#include "forest/views/ForestViewsModule.h"

#include "forest/views/e_KolonkaDotazu.h"
#include "forest/views/e_LHCPrezCele.h"
#include "forest/views/e_PohybKurzoru.h"
#include "forest/views/StringGridMuj.h"
#include "forest/views/t_VypisPlochehoPohledu.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void InitForestViewsModule()
{
    // A script makes a flat view of the open unit by name and calls its
    // commands and published methods.
    RegisterElementClasses<TKolonkaDotazu, TKolonkaDotazuMN, TVypisPlochehoPohledu, TLHCPrezCele>();
    // The cursor rules are made by name from the installation's files.
    RegisterElementClasses<TPohybKurzoru, TPodminkaSkoku, TOkynkoTlacitko, TAkcePoEntru, TAkcePoEntruIhned,
                           TAkcePoExitu, TStringGridMujElement, TCheckBoxNactKYR>();
    LeaveUnregistered<TStringGridMuj>();
    InstallStoreyConditions();
}

} // namespace pluvo
