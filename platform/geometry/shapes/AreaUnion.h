#pragma once

// The parts of an area merged where they share a border: a stand group
// made of two neighbouring areas is one polygon to a GIS program, and a
// multipolygon whose parts share an edge is not a valid one.

#include <memory>

namespace pluvo {

class TAreaElement;
class TGeometry;

// The parts of the area (the parts of a multi-area, each with its holes)
// merged where they share a border, one polygon per piece: a vertex of one
// part lying on an edge of another is first made a vertex of that edge too,
// the edges two parts share are left out, and the edges left are walked
// into rings, each turn taking the edge that keeps the piece smallest, so
// that pieces touching in one point stay apart. The outer rings run as
// the first part's does, the holes the other way; the area is the sum of
// the parts'. A TAreaElement for one piece, a TMultiAreaElement of the
// pieces for several (the caller owns it). None when there is nothing to
// merge (one part, parts that share no border) or when the parts overlap or
// cross, which walking their borders cannot merge: the parts are kept as
// they are then.
std::unique_ptr<TAreaElement> MergedAreaParts(const TGeometry *geometry);

} // namespace pluvo
