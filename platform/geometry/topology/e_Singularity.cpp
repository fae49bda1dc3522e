/*
 * Keeps a singularity on its vertex when its line is divided: a divide message sent by that line
 * either moves it to the cut-off piece or renumbers its vertex on the line.
 */
#include "platform/geometry/topology/e_Singularity.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/geometry/shapes/e_PolyElement.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TSingularity, TRectEntity, "e_Singularity")

void TSingularity::declareProperties(PropertyTable<TSingularity> &t)
{
    t.add("Line", &Self::Line, &Self::SetLine);
    t.add("CoordIndex", &Self::CoordIndex, &Self::SetCoordIndex);
    t.add("X", &Self::VertexX, &Self::SetVertexX);
    t.add("Y", &Self::VertexY, &Self::SetVertexY);
    t.add("Angle", &Self::Angle, &Self::SetAngle);
}

void TSingularity::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    // What the message says is read before the entity's own handling,
    // which may consume it.
    const bool divided = message && message->Message() == tm_DivideGeometry;
    // Weak references, because the base handling runs before they are used; one that has gone null
    // by then ends the work.
    WeakRef<TElement> sender = divided ? message->Sender() : nullptr;
    WeakRef<TPolyLineElement> piece = divided ? ElementAs<TPolyLineElement>(message->Data()) : nullptr;
    TRectEntity::HandleMessage(message, handled);
    if (!divided || !sender.get() || sender.get() != Line())
        return;
    TPolyLineElement *newPiece = piece.get();
    if (!newPiece)
        return;
    // With a piece of 4 coordinates pieceLast is 3: index 2 moves to the piece unchanged, while on
    // the line index 3 becomes 0 and index 5 becomes 2.
    const int pieceLast = newPiece->GetCoordsCount() - 1;
    if (m_coordIndex < pieceLast)
        SetLine(newPiece);
    else
        m_coordIndex -= pieceLast;
}

} // namespace pluvo
