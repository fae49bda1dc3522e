#pragma once

// Registration of the spatial classes: the quadtree and its tools, picking
// and snapping, spatial relations and line extraction.

namespace pluvo {

void RegisterQuadTreeClasses();
void RegisterPickAndSnapClasses();
void RegisterSpatialRelationClasses();

} // namespace pluvo
