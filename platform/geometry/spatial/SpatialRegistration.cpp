/*
 * Hands the spatial element classes to RegisterElementClass in three groups that keep no state
 * here and do not call one another.
 */
#include "platform/geometry/spatial/SpatialRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/spatial/e_SpaceRect.h"
#include "platform/geometry/spatial/t_LineExtractor.h"
#include "platform/geometry/spatial/t_PickUpGeometry.h"
#include "platform/geometry/spatial/t_QTreeTools.h"
#include "platform/geometry/spatial/t_SnapTool.h"
#include "platform/geometry/spatial/t_SpatialAnalysis.h"

namespace pluvo {

// The template argument alone picks the class, so a class added to this group takes a line of its
// own here and its header above.
void RegisterQuadTreeClasses()
{
    RegisterElementClass<TQTree>();
    // Derives from TQTree with its own class record; newCell creates quarters through that record,
    // so dividing such a tree gives cells of this class, not plain TQTree.
    RegisterElementClass<TRectEntityQTree>();
    RegisterElementClass<TSpaceRect>();
    RegisterElementClass<TSpaceLineBegEndCell>();
    RegisterElementClass<TAddEntityToQTree>();
    RegisterElementClass<TFindRectEntityInQTreeByXY>();
    RegisterElementClass<TQTreeHasElementOverRectangle>();
}

void RegisterPickAndSnapClasses()
{
    RegisterElementClass<TPickUpGeometry>();
    RegisterElementClass<TPickUpPointElement>();
    RegisterElementClass<TPickUpPolyLineElement>();
    RegisterElementClass<TPickUpAreaElement>();
    RegisterElementClass<TPickUpGeometryElement>();
    RegisterElementClass<TSnapTool>();
    RegisterElementClass<TPointLineSnapTool>();
}

// Covers this group alone: a caller that wants all the classes named here calls the other two
// functions as well.
void RegisterSpatialRelationClasses()
{
    RegisterElementClass<TSpatialAnalysisTool>();
    RegisterElementClass<TLineExtractor>();
}

} // namespace pluvo
