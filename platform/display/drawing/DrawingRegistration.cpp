/*
 * Makes the tick timer, the stopwatch and the universal renderer known to the element class
 * registry in one call.
 */
#include "platform/display/drawing/DrawingRegistration.h"

#include "platform/display/drawing/e_Timers.h"
#include "platform/display/drawing/t_UniversalInterpret.h"

#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void RegisterDisplayDrawingClasses()
{
    RegisterElementClasses<TTickElement, TTimeElement, TUniversalInterpret>();
}

} // namespace pluvo
