#include "platform/core/elements/LocalClock.h"

#include <QDateTime>

#include <limits>
#include <mutex>

namespace pluvo {

namespace {
constexpr qint64 kMsecsPerDay = 86400000;
// Days from 30 December 1899 to 1 January 1970.
constexpr qint64 kDaysTo1970 = 25569;
// How long an offset of the system's zone is kept at most.
constexpr qint64 kSystemZoneRecheck = 60000;
} // namespace

double LocalClock::at(qint64 utcMsecs)
{
    if (utcMsecs < m_from || utcMsecs >= m_until)
        renew(utcMsecs);
    const qint64 local = utcMsecs + m_offsetMsecs;
    // Whole days and the time of day apart, so that the fraction keeps its
    // precision; floor division keeps instants before 1970 right too.
    qint64 days = local / kMsecsPerDay;
    qint64 msecs = local % kMsecsPerDay;
    if (msecs < 0) {
        msecs += kMsecsPerDay;
        --days;
    }
    return double(days + kDaysTo1970) + double(msecs) / double(kMsecsPerDay);
}

double LocalClock::now()
{
    return at(QDateTime::currentMSecsSinceEpoch());
}

void LocalClock::renew(qint64 utcMsecs)
{
    // Renewals are rare; they take turns, so that the time-zone data Qt
    // keeps for the whole program is read by one thread at a time.
    static std::mutex zoneMutex;
    std::lock_guard<std::mutex> lock(zoneMutex);
    if (!m_fixedZone)
        m_zone = QTimeZone::systemTimeZone();
    const QDateTime instant = QDateTime::fromMSecsSinceEpoch(utcMsecs, Qt::UTC);
    m_from = utcMsecs;
    m_until = m_fixedZone ? std::numeric_limits<qint64>::max() : utcMsecs + kSystemZoneRecheck;
    if (m_fixedZone)
        m_offsetMsecs = m_zone.isValid() ? qint64(m_zone.offsetFromUtc(instant)) * 1000 : 0;
    else
        // The offset exactly as Qt's local time has it; the zone only tells
        // when it changes next.
        m_offsetMsecs = qint64(instant.toLocalTime().offsetFromUtc()) * 1000;
    if (m_zone.isValid() && m_zone.hasTransitions()) {
        const QTimeZone::OffsetData next = m_zone.nextTransition(instant);
        if (next.atUtc.isValid()) {
            const qint64 change = next.atUtc.toMSecsSinceEpoch();
            if (change > utcMsecs && change < m_until)
                m_until = change;
        }
    }
}

} // namespace pluvo
