/*
 * Makes the forest map export's element class known to the platform by registering it.
 */
#include "xml/geopackage/GeoPackageMapRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "xml/geopackage/t_ExportLesniMapaGPKG.h"

namespace pluvo {

void InitLesniMapaGPKGModule()
{
    RegisterElementClasses<TExportLesniMapaGPKG>();
}

} // namespace pluvo
