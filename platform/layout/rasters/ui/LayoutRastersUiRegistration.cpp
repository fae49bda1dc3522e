/*
 * Makes the raster transformer, the raster manipulator, their forms and dialog, and the folder
 * tool known to the element class registry in one call.
 */
#include "platform/layout/rasters/ui/LayoutRastersUiRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/layout/rasters/ui/t_RasterManipulator.h"
#include "platform/layout/rasters/ui/t_RasterTransformer.h"

namespace pluvo {

void InitLayoutRastersUiModule()
{
    RegisterElementClasses<TRasterTransformer, TRasterTransformer_Form, TRasterManipulator, TRasterDialog,
                           TRasterDialog_Form, TMapRasterFolderTool>();
}

} // namespace pluvo
