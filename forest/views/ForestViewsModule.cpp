#include "forest/views/ForestViewsModule.h"

#include "forest/views/e_KolonkaDotazu.h"
#include "forest/views/e_LHCPrezCele.h"
#include "forest/views/t_VypisPlochehoPohledu.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void InitForestViewsModule()
{
    RegisterElementClasses<TKolonkaDotazu, TKolonkaDotazuMN, TVypisPlochehoPohledu>();
    LeaveUnregistered<TLHCPrezCele>();
    InstallStoreyConditions();
}

} // namespace pluvo
