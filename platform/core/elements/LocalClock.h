#pragma once

// The local time as platform messages carry it: days since 30 December
// 1899, the time of day as the fraction.
//
// Asking the time zone for the local time of every message cost far more
// than the message itself. A clock therefore keeps the zone's offset from
// UTC together with the span of UTC time it holds for: from the instant it
// was taken up to the zone's next transition, and for the system's zone at
// most a minute, so that a changed system zone is taken up soon. Reading the
// time is then one read of the system clock and some arithmetic.
//
// A clock is not shared between threads; NowAsDateTime keeps one per thread.

#include <QTimeZone>

namespace pluvo {

class LocalClock {
public:
    // A clock of the system's time zone, looked up again at each renewal.
    LocalClock() = default;
    // A clock of a fixed zone.
    explicit LocalClock(const QTimeZone &zone) : m_zone(zone), m_fixedZone(true) {}

    // The local time at an instant given in milliseconds since 1970 UTC.
    double at(qint64 utcMsecs);
    // The local time now.
    double now();

private:
    void renew(qint64 utcMsecs);

    QTimeZone m_zone;
    bool m_fixedZone = false;
    // The kept offset holds for m_from <= t < m_until (UTC milliseconds).
    qint64 m_from = 0;
    qint64 m_until = 0;
    qint64 m_offsetMsecs = 0;
};

} // namespace pluvo
