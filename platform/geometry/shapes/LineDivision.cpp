#include "platform/geometry/shapes/LineDivision.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/geometry/shapes/e_PolyElement.h"

namespace pluvo {

TPolyLineElement *DivideLineAtVertex(TPolyLineElement &line, int k)
{
    const int last = line.GetCoordsCount() - 1;
    if (k <= 0 || k >= last)
        return nullptr;
    auto *start = new TPolyLineElement;
    for (int i = 0; i <= k; ++i)
        start->AddXY(line.GetX(i), line.GetY(i));
    // The vertices before the dividing one leave the line (a vertex another
    // line shares is only detached).
    for (int i = k - 1; i >= 0; --i)
        if (TElement *v = line.GetCoord(i))
            line.FreeElement(v);
    line.RecalculateRect();
    line.CalculateLabelProps();
    // An area walks a piece the other way round from a line whose angle is
    // not 0: the line keeps its way, so the piece is walked as it is.
    line.SetAngle(0);
    start->RecalculateRect();
    start->CalculateLabelProps();
    const WeakRef<TPolyLineElement> made(start);
    line.PostMsgToOwners(tm_DivideGeometry, start, false);
    ProcessPendingMessages();
    return made.get();
}

} // namespace pluvo
