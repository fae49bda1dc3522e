#pragma once

// A point inside an overlay piece, to ask the layers which of their areas
// cover the piece. The piece's reference point serves when it lies inside;
// a label point on the border or in a hole (a narrow or ring-shaped piece)
// would find the neighbour's area instead.

namespace pluvo {

class TAreaElement;

// A point strictly inside the area and outside its holes: the reference
// point when it is so, else the middle of the widest inside stretch of a
// horizontal line across the area. False when no such point was found (an
// area without extent).
bool AreaInsidePoint(const TAreaElement &area, double &x, double &y);

} // namespace pluvo
