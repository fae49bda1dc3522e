#include "platform/exchange/export/ExportRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/export/t_ExportToTopol.h"

namespace pluvo {

void InitExportModule()
{
    RegisterElementClasses<TExpBlockName, TPrepareExportLinesToTopol, TExportLinesToTopol, TPrepareExportAreasToTopol,
                           TExportAreasToTopol, TExportAreasToTopolPropsFromAreaQTree, TExportPointsToTopol>();
    // Bases of the export tools and the tools they make themselves.
    LeaveUnregistered<TExportElements, TExportTopolElements, TExportDBFClass, TExtractAnyLines,
                      TExtractAnyLinesForArea, TExtractBoundaryLinesForArea, TExtractLinesForAreas>();
}

} // namespace pluvo
