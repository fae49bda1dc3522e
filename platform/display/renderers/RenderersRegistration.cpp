/*
 * Enters the small renderers and the device tool in the class registry as the module starts up.
 */
#include "platform/display/renderers/RenderersRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/display/renderers/t_DeviceTool.h"
#include "platform/display/renderers/t_GeneralInterprets.h"
#include "platform/display/renderers/t_NodeAreaInterprets.h"

namespace pluvo {

void RegisterSmallRendererClasses()
{
    RegisterElementClasses<TDeviceTool, TGeneralInterpret, TGeneralTextInterpret,
                           TGeneralFormatedTextBlockInterpret, TNodeInterpret, TNodeInterpretEx,
                           TAreaElementInterpret, TAreaAsLineInterpret, TGeometryObjectInterpret>();
    // Both are bases of the label and text-block renderers registered above, and serve only
    // through them.
    LeaveUnregistered<TGeneralColorInterpret, TGeneralXYInterpret>();
}

void InitDisplayRenderersModule()
{
    RegisterSmallRendererClasses();
}

} // namespace pluvo
