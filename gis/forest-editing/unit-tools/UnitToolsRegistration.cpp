/*
 * Hands the forest unit tool classes to RegisterElementClasses in three groups, so one call of the
 * function covers them all. The classes are template arguments, which is why the header declaring
 * each tool has to be included here.
 */
#include "gis/forest-editing/unit-tools/UnitToolsRegistration.h"

#include "gis/forest-editing/unit-tools/t_CheckForestConnection.h"
#include "gis/forest-editing/unit-tools/t_Create1VSLayer.h"
#include "gis/forest-editing/unit-tools/t_CreateHRK.h"
#include "gis/forest-editing/unit-tools/t_CreateLHCGeometry.h"
#include "gis/forest-editing/unit-tools/t_ForestSelections.h"
#include "gis/forest-editing/unit-tools/t_JoinLHCLines.h"
#include "gis/forest-editing/unit-tools/t_LHCDivider.h"
#include "gis/forest-editing/unit-tools/t_Vyrovnani.h"
#include "gis/forest-editing/unit-tools/t_ForestLineTests.h"
#include "gis/forest-editing/unit-tools/t_ForestModelJoins.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void InitForestUnitToolsModule()
{
    // Naming a class in one of these lists is what passes it on; including its header alone does
    // nothing in this function.
    RegisterElementClasses<TForestBorderTestTool, TSRFBorderTestTool, TPolyLineISFromZAKTool,
                           TPolyLineISFromLayerTool, TPresnostTestTool>();
    RegisterElementClasses<TCreateLHCGeometry, TSelectForestBorderLines, TSelectPorostniSkupinaNumber, TCreateHRK,
                           TVyrovnani_ZAK_DET, TCheckForestConnection>();
    RegisterElementClasses<TJoinForestModel, TDuplicateForestModelForSelect, TSolveForestModelMishMash,
                           TJoinLHCLines, TLHCDivider, TCreate1VSLayer>();
}

} // namespace pluvo
