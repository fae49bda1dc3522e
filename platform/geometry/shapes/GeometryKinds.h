#pragma once

// Small pieces the geometry classes share: the handling of the message that
// announces a piece cut off a geometry, and the texts of identities and
// date-time values (DateTimeText.h).

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_Entity.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/geometry/plane/DateTimeText.h"

namespace pluvo {

// The handling of messages by the classes that take in pieces of cut
// geometries: the handling of `Base` first; message 64 that stays
// unhandled goes to the class's on_tm_DivideGeometry.
template <typename Base, typename C> void HandleWithDivide(C &self, TPluvoMessage *&message, bool &handled)
{
    handled = false;
    self.Base::HandleMessage(message, handled);
    if (!handled && message && message->Message() == tm_DivideGeometry)
        self.on_tm_DivideGeometry(message, handled);
}

// What a geometry string or a layer does with message 64: the piece (the
// message's data) joins it as a child.
inline void TakeInDividedPiece(TEntity &self, const TPluvoMessage *message)
{
    if (TElement *piece = message ? message->Data() : nullptr)
        self.AddElement(piece);
}

} // namespace pluvo
