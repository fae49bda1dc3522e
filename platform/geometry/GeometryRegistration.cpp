#include "platform/geometry/GeometryRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/e_BGIText.h"
#include "platform/geometry/e_MultiPolyLine.h"
#include "platform/geometry/e_RectElements.h"

namespace pluvo {

void RegisterCoordinateClasses()
{
    RegisterElementClass<TCoordinate>();
    RegisterElementClass<T2DCoordinate>();
    RegisterElementClass<T3DCoordinate>();
    RegisterElementClass<TRectangle>();
    RegisterElementClass<TRectEntity>();
    RegisterElementClass<TText>();
    RegisterElementClass<TDrawRectangle>();
    RegisterElementClass<TSelectedElement>();
    RegisterElementClass<TPathRectInfoElement>();
}

void RegisterGeometryClasses()
{
    RegisterElementClass<TGeometry>();
    RegisterElementClass<TPointElement>();
    RegisterElementClass<TTextElement>();
    RegisterElementClass<TPolyElement>();
    RegisterElementClass<TPolyLineElement>();
    RegisterElementClass<TMultiPolyLineElement>();
    RegisterElementClass<TGeometryString>();
    RegisterElementClass<TPolyLineString>();
    RegisterElementClass<TPointString>();
    RegisterElementClass<TTextString>();
    RegisterElementClass<TAreaString>();
}

void RegisterBGITextClasses()
{
    RegisterElementClass<TBGIBaseElement>();
    RegisterElementClass<TRectBGIElement>();
    RegisterElementClass<TBGIText>();
}

void InitGeometryModule()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Module order: the areas, map objects and layers, quadtree and
    // coordinate systems come between the lines and the stroke-font text.
    RegisterCoordinateClasses();
    RegisterGeometryClasses();
    RegisterBGITextClasses();
}

} // namespace pluvo
