/*
 * Makes the display's classes known to the element registry and gives the program palette its
 * starting entries. InitDisplayModule does both; calling RegisterDisplayClasses alone leaves the
 * palette as it is, so a later call does not discard a palette that was loaded meanwhile.
 */
#include "platform/display/DisplayRegistration.h"

#include "platform/display/Colors.h"
#include "platform/display/e_Device.h"
#include "platform/display/e_InterpretScript.h"
#include "platform/display/e_Page.h"
#include "platform/display/t_Interpret.h"

#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void RegisterDisplayClasses()
{
    RegisterElementClasses<T_Page, TPageProjection, TRGB_Color>();
    RegisterElementClasses<TDevice, TCanvasDevice, TBitmapDevice, TDevice_Device>();
    RegisterElementClasses<TInterpret, TRectInterpret>();
    RegisterElementClasses<TISInstance, TISInstances, TISClass, TInterpretScript, TInterpretLayer,
                           TInterpretContainer>();
    // The abstract projection is never made by name.
    LeaveUnregistered<TProjection>();
}

void InitDisplayModule()
{
    RegisterDisplayClasses();
    ResetGlobalPalette();
}

} // namespace pluvo
