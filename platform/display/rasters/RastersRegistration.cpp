/*
 * Hands the raster, tile and WMS element classes and their renderers to the class registration in
 * one template call; a class added to this module belongs in that type list.
 */
#include "platform/display/rasters/RastersRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/display/rasters/e_Raster.h"
#include "platform/display/rasters/e_TilesLayer.h"
#include "platform/display/rasters/e_WMSLayer.h"
#include "platform/display/rasters/t_RasterInterpret.h"

namespace pluvo {

void InitDisplayRastersModule()
{
    RegisterElementClasses<TRaster, TRasterInterpret, TGis_PluvoTilesMatrix, TGis_PluvoTilesLayer,
                           TGis_PluvoTilesLayerInterpret, Tgis_WMSLayer, Tgis_WMSLayerInterpret>();
}

} // namespace pluvo
