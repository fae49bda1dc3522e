#include "platform/geometry/GeometryRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/e_BGIText.h"
#include "platform/geometry/e_MultiPolyLine.h"
#include "platform/geometry/e_RectElements.h"

namespace pluvo {

void RegisterCoordinateClasses()
{
    RegisterElementClasses<TCoordinate, T2DCoordinate, T3DCoordinate, TRectangle, TRectEntity, TText,
                           TDrawRectangle, TSelectedElement, TPathRectInfoElement>();
}

void RegisterGeometryClasses()
{
    RegisterElementClasses<TGeometry, TPointElement, TTextElement, TPolyElement, TPolyLineElement,
                           TMultiPolyLineElement, TGeometryString, TPolyLineString, TPointString, TTextString,
                           TAreaString>();
}

void RegisterBGITextClasses()
{
    RegisterElementClasses<TBGIBaseElement, TRectBGIElement, TBGIText>();
}

void InitGeometryModule()
{
    // Module order: the areas, map objects and layers, quadtree and
    // coordinate systems come between the lines and the stroke-font text.
    RegisterCoordinateClasses();
    RegisterGeometryClasses();
    RegisterBGITextClasses();
}

} // namespace pluvo
