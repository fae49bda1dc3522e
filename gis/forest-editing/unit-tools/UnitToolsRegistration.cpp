#include "gis/forest-editing/unit-tools/UnitToolsRegistration.h"

#include "gis/forest-editing/unit-tools/t_CreateLHCGeometry.h"
#include "gis/forest-editing/unit-tools/t_ForestLineTests.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void InitForestUnitToolsModule()
{
    RegisterElementClasses<TForestBorderTestTool, TSRFBorderTestTool, TPolyLineISFromZAKTool,
                           TPolyLineISFromLayerTool, TPresnostTestTool>();
    RegisterElementClasses<TCreateLHCGeometry>();
}

} // namespace pluvo
