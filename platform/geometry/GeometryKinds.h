#pragma once

// Small pieces the geometry classes share for their published properties:
// the record kind (a box published as a whole, never stored) and the text
// of date-time values.

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_Entity.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/geometry/e_Coordinate.h"

#include <QVariantList>

namespace pluvo {

// The type kind of a published record; listed in class records of model
// files, never written as a value.
inline constexpr TypeKind tkRecord = TypeKind(14);

// A read-only box property: its value travels as a list of the four
// numbers MinX, MinY, MaxX, MaxY.
template <typename C> PropInfo DoubleRectProperty(const char *name, TDoubleRect (C::*get)() const)
{
    PropInfo p;
    p.name = QString::fromUtf8(name);
    p.kind = tkRecord;
    p.storedMode = StoredMode::Never;
    p.getter = [get](const TElement *e) {
        const TDoubleRect r = (static_cast<const C *>(e)->*get)();
        PropValue v;
        v.variant = QVariantList{r.MinX, r.MinY, r.MaxX, r.MaxY};
        return v;
    };
    return p;
}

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

// A new identity in the braced upper-case form, 38 characters.
QString NewUUIDText();

// A date-time (days since 30 December 1899, the time of day as the
// fraction) in the user's default short date-time format.
QString DateTimeText(double dateTime);

} // namespace pluvo
