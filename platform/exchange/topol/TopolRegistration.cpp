#include "platform/exchange/topol/TopolRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/topol/e_FiltrDruhuObjektu.h"
#include "platform/exchange/topol/t_TopolReaders.h"

namespace pluvo {

void InitTopolModule()
{
    RegisterElementClasses<TFiltrDruhuObjektu, TTopolManipulator, TTopoLReader, TTopoLObjectReader,
                           TTopoLBlokInfoReader>();
}

} // namespace pluvo
