/*
 * Registers the shapefile elements, registers and tools with the element class system in one call,
 * and marks the attribute table class as left out on purpose, since nothing looks it up by its
 * name.
 */
#include "platform/exchange/shapefile/ShapefileRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/shapefile/e_ShapeElements.h"
#include "platform/exchange/shapefile/t_ExportSHPFile.h"
#include "platform/exchange/shapefile/t_ShapeFileImport.h"

namespace pluvo {

void InitShapefileModule()
{
    RegisterElementClasses<TSHPFileElement, TSHPAreaElement, TSHPLineElement, TSHPPointElement,
                           TSHPExportElement, TShapeObjectOwner, TShapeObjectRegister, TShapeBlockRegister,
                           TShapeFileImport, TExportSHPFile>();
    // Made by the object registers, never by name.
    LeaveUnregistered<TShapeDBFTable>();
}

} // namespace pluvo
