/*
 * Makes the GeoPackage export, the import and the property list of read features known as element
 * classes, in one call.
 */
#include "platform/exchange/geopackage/GeoPackageRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/geopackage/e_GPKGProperties.h"
#include "platform/exchange/geopackage/t_ExportGPKGFile.h"
#include "platform/exchange/geopackage/t_GPKGImport.h"

namespace pluvo {

void InitGeoPackageModule()
{
    RegisterElementClasses<TExportGPKGFile, TGPKGImport, TGPKGProperties>();
}

} // namespace pluvo
