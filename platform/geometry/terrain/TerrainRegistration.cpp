/*
 * Registers the terrain elements and tools in one call, with the classes given as template
 * arguments.
 */
#include "platform/geometry/terrain/TerrainRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/terrain/e_Edge3DElement.h"
#include "platform/geometry/terrain/e_Point3DElement.h"
#include "platform/geometry/terrain/e_TerrainGeometryElement.h"
#include "platform/geometry/terrain/t_Create_TIN.h"
#include "platform/geometry/terrain/t_SortEdges3D.h"

namespace pluvo {

void InitTerrainModule()
{
    // A new terrain class is registered here only once it joins this list.
    RegisterElementClasses<TPoint3DElement, TEdge3DElement, TSortEdges3D, TCreate_TIN,
                           TTerrainGeometryElement>();
}

} // namespace pluvo
