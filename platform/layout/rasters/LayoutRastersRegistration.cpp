/*
 * Gathers the module's class registrations into one call: points, table and transformations
 * directly, the collection classes through their own function, and the top raster device at the
 * end.
 */
#include "platform/layout/rasters/LayoutRastersRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/layout/rasters/e_RasterCollections.h"
#include "platform/layout/rasters/e_TopRasterDevice.h"
#include "platform/layout/rasters/e_Transformation.h"

namespace pluvo {

void InitLayoutRastersModule()
{
    RegisterElementClasses<TIDBod, TTransformationTable, TTransformation, TTransformation2D, TTransformation_Afinni2D,
                           TTransformation_Kolinearni2D>();
    RegisterRasterCollectionClasses();
    RegisterElementClasses<TTopRaster_Device>();
}

} // namespace pluvo
