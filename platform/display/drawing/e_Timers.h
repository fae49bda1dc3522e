#pragma once

// Two timer elements. The tick element paces long drawing: its Alarm turns
// true once more than Interval milliseconds have passed since the last
// alarm. The time element is a stopwatch in day fractions that scripts may
// use.

#include "platform/core/elements/e_Element.h"

#include <QDateTime>

#include <functional>

namespace pluvo {

// Milliseconds of the monotonic clock; tests may replace the clock (nil
// restores it).
qint64 TickCountMs();
void SetTickSourceForTests(std::function<qint64()> source);

class TTickElement : public TOwnerElement {
    PLUVO_CLASS(TTickElement, TOwnerElement)
public:
    TTickElement();
    quint32 Interval() const { return m_interval; }
    void SetInterval(quint32 ms) { m_interval = ms; }
    bool Pause() const { return m_pause; }
    void SetPause(bool on) { m_pause = on; }
    qint64 StartTick() const { return m_start; }
    qint64 LastTick() const { return m_last; }
    // Start and last tick now; the pause ends.
    void Reset();
    // False while paused; otherwise true when more than Interval ms passed
    // since the last tick, which then becomes now.
    bool Alarm();

private:
    quint32 m_interval = 0;
    bool m_pause = false;
    qint64 m_start = 0;
    qint64 m_last = 0;
};

class TTimeElement : public TOwnerElement {
    PLUVO_CLASS(TTimeElement, TOwnerElement)
public:
    TTimeElement();
    // Date-time values in days (the day fraction is the time).
    double StartTime() const { return m_start; }
    void SetStartTime(double v) { m_start = v; }
    double LastTime() const { return m_last; }
    void SetLastTime(double v) { m_last = v; }
    double IntervalDays() const { return m_interval; }
    void SetIntervalDays(double v) { m_interval = v; }
    // "h:m:s.ms" without leading zeros.
    QString Interval() const { return TimeText(m_interval); }
    // Parts from the right: seconds (with ".ms"), minutes, hours; missing
    // parts 0, surplus parts on the left ignored; a part that is no number
    // leaves it and the following parts 0; no valid time of day gives 0.
    void SetInterval(const QString &text);
    int AlarmCount() const { return m_alarmCount; }
    bool MultiAlarm() const { return m_multiAlarm; }
    void SetMultiAlarm(bool on) { m_multiAlarm = on; }
    void SetStart(bool on)
    {
        if (on)
            Reset();
    }
    void SetStop(bool on);
    QString TimeStr() const { return TimeText(m_last - m_start); }
    bool Alarm();
    void Reset();

    // Days as "h:m:s.ms".
    static QString TimeText(double days);
    // Now in days.
    static double Now();

private:
    double m_start = 0;
    double m_last = 0;
    double m_interval = 0;
    int m_alarmCount = 0;
    bool m_multiAlarm = false;
};

} // namespace pluvo
