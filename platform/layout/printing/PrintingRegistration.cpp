/*
 * Makes the sheet, print and export classes of layout printing known to the element class
 * registry, the exports through their own registration function.
 */
#include "platform/layout/printing/PrintingRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/layout/printing/e_PrintPages.h"
#include "platform/layout/printing/t_ExportToBitmap.h"
#include "platform/layout/printing/t_Print.h"

namespace pluvo {

void RegisterLayoutPrintingClasses()
{
    RegisterElementClasses<TPrintPages, TPrint, TDynamicPrint>();
    RegisterLayoutExportClasses();
}

} // namespace pluvo
