#include "platform/geometry/shapes/LineDivision.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"

namespace pluvo {

namespace {

// The layer holds the piece as it holds the line: the map object around
// the line copied around the piece, or the piece bare.
void keepInLayer(TEntity &layer, TPolyLineElement &line, TPolyLineElement &piece)
{
    TGeometryElement *object = nullptr;
    bool bare = false;
    for (TElement *e : layer.Children()) {
        if (e == &piece)
            return;
        if (auto *held = dynamic_cast<TGeometryElement *>(e)) {
            if (held->Geometry() == &piece)
                return;
            if (held->Geometry() == &line)
                object = held;
        }
        bare = bare || e == &line;
    }
    TElement *added = object ? object->CopyFor(&piece) : bare ? static_cast<TElement *>(&piece) : nullptr;
    if (!added)
        return;
    if (auto *rect = dynamic_cast<TRectEntity *>(&layer))
        rect->AddAndUpdateRect(added);
    else
        layer.AddElement(added);
}

} // namespace

TPolyLineElement *DivideLineAtVertex(TPolyLineElement &line, int k, TEntity *layer)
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
    // The messages may free any of them.
    const WeakRef<TPolyLineElement> made(start);
    const WeakRef<TPolyLineElement> divided(&line);
    const WeakRef<TEntity> holder(layer);
    line.PostMsgToOwners(tm_DivideGeometry, start, false);
    ProcessPendingMessages();
    if (holder && made && divided)
        keepInLayer(*holder, *divided, *made);
    // Nothing took the new line in: it goes.
    if (TPolyLineElement *left = made.get(); left && left->NoOwners()) {
        delete left;
        return nullptr;
    }
    return made.get();
}

} // namespace pluvo
