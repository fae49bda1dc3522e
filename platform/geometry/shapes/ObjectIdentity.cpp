#include "platform/geometry/shapes/ObjectIdentity.h"

#include "platform/geometry/shapes/GeometryKinds.h"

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
