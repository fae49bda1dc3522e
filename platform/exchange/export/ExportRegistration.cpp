/*
 * Sorts the classes of the TopoL exports into those created by name through the class registry and
 * those deliberately kept out of it.
 */
#include "platform/exchange/export/ExportRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/export/t_ExportLHC.h"
#include "platform/exchange/export/t_ExportToTopol.h"

namespace pluvo {

void InitExportModule()
{
    // TExportLHCLines is listed although it is also a base of TExportLHCLinesAndAreas, because it
    // runs as an export of its own.
    RegisterElementClasses<TExpBlockName, TPrepareExportLinesToTopol, TExportLinesToTopol, TPrepareExportAreasToTopol,
                           TExportAreasToTopol, TExportAreasToTopolPropsFromAreaQTree, TExportPointsToTopol,
                           TExportLHCLines, TExportLHCLinesAndAreas, TExportLHCPoints, TExportLHCTexts>();
    // Bases of the export tools and the tools they make themselves.
    LeaveUnregistered<TExportLHCBasic, TExportElements, TExportTopolElements, TExportDBFClass, TExtractAnyLines,
                      TExtractAnyLinesForArea, TExtractBoundaryLinesForArea, TExtractLinesForAreas>();
}

} // namespace pluvo
