/*
 * Registers the area renderers and the analysis and point-placing classes with the element class
 * system.
 */
#include "platform/display/areas/DisplayAreasRegistration.h"

#include "platform/display/areas/AreaInterprets.h"
#include "platform/display/areas/LabelPoints.h"

#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void RegisterDisplayAreasClasses()
{
    // Base classes are listed before the classes derived from them.
    RegisterElementClasses<TGeometryAreaElementInterpret, Tgis_ForestUnitInterpret, Tgis_LSInterpret,
                           Tgis_OddeleniInterpret, Tgis_PorostInterpret, Tgis_PorostniSkupinaInterpret,
                           TSRFPlochaInterpret, TTezPlochaInterpret, Tgis_UserAreaElementInterpret, Tgis_LTInterpret>();
    // A renderer added to AreaInterprets.h needs an entry in one of these lists as well as its
    // class definition.
    RegisterElementClasses<Tgis_KatastralElementInterpret, Tgis_KatastrInterpret, Tgis_SkupinaParcelInterpret,
                           Tgis_ParcelaInterpret, Tgis_ParcelaCastInterpret>();
    RegisterElementClasses<TAnalDevice, TIntegerPolygon, TPolygonList, TAnalArea, TAreaPointPlacer,
                           TMultiAreaPointPlacer>();
}

} // namespace pluvo
