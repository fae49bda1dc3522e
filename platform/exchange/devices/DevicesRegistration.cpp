/*
 * Hands the three device element classes to the class registration template in a single call.
 */
#include "platform/exchange/devices/DevicesRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/devices/e_GPSTool.h"
#include "platform/exchange/devices/e_Tablet.h"

namespace pluvo {

void InitDevicesModule()
{
    RegisterElementClasses<TSerialPort, TTablet, TGPSTool>();
}

} // namespace pluvo
