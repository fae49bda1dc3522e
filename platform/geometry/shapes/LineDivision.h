#pragma once

// A line divided at one of its inner vertices, as the line divider of the
// map window divides it and as repairs that end a line on another one
// do: the piece from the first vertex to the dividing one is a new line,
// the line keeps the rest, and whatever holds the line takes the new piece
// in beside it (message tm_DivideGeometry): a layer adds it, a map object
// holding the line copies itself around it into its layers, an area
// bordered by the line walks both pieces in its place.

namespace pluvo {

class TEntity;
class TPolyLineElement;

// Divides the line at vertex k (0 < k < the last): answers the new line
// of vertices 0 to k, or none when k is not an inner vertex. The holders'
// messages are delivered before it answers. A layer given is sure to hold
// the new line as it holds the line: a layer that takes in no pieces (a
// plain rect entity) gets the copy of the line's map object, or the new
// line itself when it holds the line bare.
TPolyLineElement *DivideLineAtVertex(TPolyLineElement &line, int k, TEntity *layer = nullptr);

} // namespace pluvo
