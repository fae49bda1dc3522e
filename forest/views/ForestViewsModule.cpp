#include "forest/views/ForestViewsModule.h"

#include "forest/views/e_KolonkaDotazu.h"
#include "forest/views/e_LHCPrezCele.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void InitForestViewsModule()
{
    RegisterElementClasses<TKolonkaDotazu, TKolonkaDotazuMN>();
    LeaveUnregistered<TLHCPrezCele>();
}

} // namespace pluvo
