/*
 * Makes the forest map's checks, error elements, error renderer and repairs known to the class
 * registry in one call. The classes are handed over in groups as template arguments, so this file
 * includes the header of each. Three base classes are expressly left out, and the comparison with
 * the plan's data is registered through its own module function at the end.
 */
#include "gis/forest-editing/checks/ChecksRegistration.h"

#include "gis/forest-editing/checks/QobKyrRegistration.h"
#include "gis/forest-editing/checks/e_ErrorElements.h"
#include "gis/forest-editing/checks/t_AreaExistsCheck.h"
#include "gis/forest-editing/checks/t_AreaOverlayCheck.h"
#include "gis/forest-editing/checks/t_CodePageChecks.h"
#include "gis/forest-editing/checks/t_CheckTool.h"
#include "gis/forest-editing/checks/t_KindChecks.h"
#include "gis/forest-editing/checks/t_ErrorGeometryElementInterpret.h"
#include "gis/forest-editing/checks/t_LineApproachChecks.h"
#include "gis/forest-editing/checks/t_LineAreaChecks.h"
#include "gis/forest-editing/checks/t_ParcelDuplicationCheck.h"
#include "gis/forest-editing/checks/t_PulsluPairsCheck.h"
#include "gis/forest-editing/checks/t_RepairSRF.h"
#include "gis/forest-editing/checks/t_SolveErrors.h"
#include "gis/forest-editing/checks/t_SpatialChecks.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

// A new check or repair that is to be made by name needs an entry here; a class that only serves
// as a base belongs in the LeaveUnregistered list.
void InitForestChecksModule()
{
    // The error element and the collection that gathers the elements of one check are registered
    // as a pair.
    RegisterElementClasses<TErrorGeometryElement, TErrorElementCollection>();
    // TCheckTool is registered although other checks derive from it, TCHeckAreaExists among them:
    // being a base does not by itself keep a class out.
    RegisterElementClasses<TCheckTool, TCheckAndCreateErrorElements, TIntegerPropertyFilter, TCheckPropsTool,
                           TCheckPropsByFilter>();
    RegisterElementClasses<TCheckPolyAngle, TCheckPolyDistance, TCheckPolyLineOverlay, TCheckAreaPointInside,
                           TCheckPointPointDistance, TCheckPointLineDistance>();
    RegisterElementClasses<TCheck_LIN_ARE, TCheck_ARE_LIN_LostLines, TCheck_ARE_LIN_SameAre,
                           TCheck_ARE_LIN_TooManyAres, TCheck_ARE_LIN_OpenShape>();
    RegisterElementClasses<TCHeckAreaExists, TCheck_LIN_Approaching, TCheck_LIN_NodeAngles, TCheck_ARE_Overlay,
                           TCHeckPARDuplication, TCheck_PULSLU_Pairs>();
    RegisterElementClass<TErrorGeometryElementInterpret>();
    RegisterElementClasses<TSolveShortLine, TSolveCriticalLinePointDistances, TSolveZeroLine,
                           TSolveDruhBarvaZnacka, TCheck_Druhy>();
    RegisterElementClasses<TCheckTextCodePage, TCheckGeometryElementCodePage>();
    RegisterElementClass<TRepairSRF>();
    // The bases of the spatial checks and of the repairs are never made by
    // name.
    LeaveUnregistered<TCheckSpaceEntity, TCheckSpaceEntitySingleValue, TSolveErrors>();
    // The plan's description data against the map.
    InitQobKyrCheckModule();
}

} // namespace pluvo
