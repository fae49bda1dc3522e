/*
 * Gives an object a new UUID on request and its time stamp as text.
 */
#include "platform/geometry/ObjectIdentity.h"

#include "platform/geometry/GeometryKinds.h"

namespace pluvo {

QString ObjectIdentity::TimeStampString() const
{
    return DateTimeText(m_timeStamp);
}

void ObjectIdentity::CreateUUID()
{
    m_uuid = NewUUIDText();
}

} // namespace pluvo
