/*
 * Puts TObsahPhsIni on the element-class registry; call it before the class is needed there.
 */
#include "forest/stores/paradox/StoreModule.h"

#include "forest/stores/paradox/e_ObsahPhsIni.h"

#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void InitParadoxStoreModule()
{
    RegisterElementClasses<TObsahPhsIni>();
}

} // namespace pluvo
