#pragma once

// The identity a geometry and a map object each carry on their own: a time
// stamp, a UUID and a second identity text (UID) kept for their users.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/Reflection.h"

#include <QString>

#include <memory>

namespace pluvo {

class TProperties;

class ObjectIdentity {
public:
    ObjectIdentity() = default;
    ObjectIdentity(const ObjectIdentity &other) { *this = other; }
    // Copies the identity alone (the attached list's field stays).
    ObjectIdentity &operator=(const ObjectIdentity &other)
    {
        if (this == &other || (!other.m_values && !m_values))
            return *this;
        Values &to = values();
        to.timeStamp = other.TimeStamp();
        to.uuid = other.UUID();
        to.uid = other.UID();
        return *this;
    }

    // Days since 30 December 1899, the time of day as the fraction.
    double TimeStamp() const { return m_values ? m_values->timeStamp : 0.0; }
    void SetTimeStamp(double v) { values().timeStamp = v; }
    // The time stamp in the user's default date-time format.
    QString TimeStampString() const;
    QString UUID() const { return m_values ? m_values->uuid : QString(); }
    void SetUUID(const QString &v) { values().uuid = v; }
    QString UID() const { return m_values ? m_values->uid : QString(); }
    void SetUID(const QString &v) { values().uid = v; }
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
    // Any of the values has been set (they are held apart until then).
    bool HoldsIdentity() const { return m_values != nullptr; }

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
    // The field of a map object's attached property list
    // (TPropertyGeometryElement), kept in the identity's block: none until
    // the block is made, by the identity or by the field.
    ChildField<TProperties> *PropertiesField() const { return m_values ? &m_values->properties : nullptr; }
    ChildField<TProperties> &MakePropertiesField() { return values().properties; }

private:
    // Held apart and made by the first write: most geometries (the lines
    // of a drawing, the pieces a tool cuts) never get an identity, and one
    // pointer instead of a number and two texts keeps each of them and
    // each map object 48 bytes smaller. A value read before any write is
    // the one a new identity has (0, null texts).
    // A map object's attached property list shares the block (see
    // PropertiesField): most have neither, and pay one pointer for both.
    struct Values {
        double timeStamp = 0.0;
        QString uuid;
        QString uid;
        ChildField<TProperties> properties;
    };
    Values &values()
    {
        if (!m_values)
            m_values = std::make_unique<Values>();
        return *m_values;
    }
    std::unique_ptr<Values> m_values;
};

} // namespace pluvo
