#pragma once

// The identity a geometry and a map object each carry on their own: a time
// stamp, a UUID and a second identity text (UID) kept for their users.

#include "platform/core/elements/Reflection.h"

#include <QString>

namespace pluvo {

class ObjectIdentity {
public:
    // Days since 30 December 1899, the time of day as the fraction.
    double TimeStamp() const { return m_timeStamp; }
    void SetTimeStamp(double v) { m_timeStamp = v; }
    // The time stamp in the user's default date-time format.
    QString TimeStampString() const;
    QString UUID() const { return m_uuid; }
    void SetUUID(const QString &v) { m_uuid = v; }
    QString UID() const { return m_uid; }
    void SetUID(const QString &v) { m_uid = v; }
    // True makes a new UUID; false does nothing.
    void SetNewUUID(bool create)
    {
        if (create)
            CreateUUID();
    }
    // A new identity in the braced upper-case form, 38 characters.
    void CreateUUID();
    // The stored identity (UUID, time stamp, UID) into a copy.
    void CopyIdentityTo(ObjectIdentity &to) const { to = *this; }

protected:
    // Publishes UUID, TimeStamp, TimeStampString, UID and NewUUID, in this
    // order; the UUID, the time stamp and the UID are stored.
    template <typename C> static void declareIdentity(PropertyTable<C> &t)
    {
        t.add("UUID", &C::UUID, &C::SetUUID);
        t.add("TimeStamp", &C::TimeStamp, &C::SetTimeStamp);
        t.readOnly("TimeStampString", &C::TimeStampString);
        t.add("UID", &C::UID, &C::SetUID);
        t.writeOnly("NewUUID", &C::SetNewUUID);
    }

private:
    double m_timeStamp = 0.0;
    QString m_uuid;
    QString m_uid;
};

} // namespace pluvo
