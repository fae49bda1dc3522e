/*
 * Makes the print device known to the element class registry through one template call.
 */
#include "platform/display/print/PrintRegistration.h"

#include "platform/display/print/e_PrintDevice.h"

#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void RegisterDisplayPrintClasses()
{
    RegisterElementClasses<TPrintDevice>();
}

} // namespace pluvo
