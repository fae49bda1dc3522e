/*
 * Formats the time stamp on request and writes new UUIDs into the lazily made block.
 */
#include "platform/geometry/shapes/ObjectIdentity.h"

#include "platform/geometry/shapes/GeometryKinds.h"

namespace pluvo {

QString ObjectIdentity::TimeStampString() const
{
    return DateTimeText(TimeStamp());
}

void ObjectIdentity::CreateUUID()
{
    values().uuid = NewUUIDText();
}

} // namespace pluvo
