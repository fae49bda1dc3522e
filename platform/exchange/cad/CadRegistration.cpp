/*
 * Enters both drawing imports and the temporary text class in the class registry together.
 */
#include "platform/exchange/cad/CadRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/cad/t_DGNImport.h"
#include "platform/exchange/cad/t_DxfImport.h"

namespace pluvo {

void InitCadModule()
{
    RegisterElementClasses<TtmpText, TDGNImport, TDxfImport>();
}

} // namespace pluvo
