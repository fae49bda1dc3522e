#pragma once

// TParalel: the offset of a polyline to one side at a fixed distance. Each
// vertex gives the point where the two offset segments meet: inner corners
// where the offset lines cross, outer corners as a mitre point or, with a
// precision above 0, as an arc of points at the distance around the
// vertex. The first and last points are the perpendicular offsets of the
// end vertices; a closed ring is offset as an open line (its first vertex
// is not joined). Nothing is cleaned: an offset larger than the line's
// bends folds over itself.

#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/plane/e_Coordinate.h"

#include <vector>

namespace pluvo {

// The offset of the vertices by Rozestup (model units), to the right of the
// direction of travel when Vpravo; ProcRozs is the precision of rounded
// outer corners in percent of the distance (0 sharp, clamped to 0 … 99).
// A vertex equal to the one before it is passed over; fewer than two
// distinct vertices give none.
std::vector<TDoubleCoord> OffsetPolyline(const TDoubleCoord *vertices, int count, double Rozestup,
                                         bool Vpravo, double ProcRozs);

class TParalel : public TTool {
    PLUVO_CLASS(TParalel, TTool)
public:
    double Rozestup = 0;
    bool Vpravo = false;
    double ProcRozs = 0;
    int Index = 0;
    int MaxIndex = 0;

    void Setup(bool InitVpravo, double PresnostVProcRozest, double InitRozestup);
    // Input: an entity whose children are the vertices. Output: a new
    // TRectEntity of new T2DCoordinate vertices, which the caller takes
    // over.
    void DoIt() override;
};

} // namespace pluvo
