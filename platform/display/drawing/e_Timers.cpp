/*
 * Measures elapsed time for two elements that are polled, since nothing here fires by itself: a
 * caller asks Alarm and gets a yes or no. The tick element counts whole milliseconds of the
 * monotonic clock, the time element day fractions of the wall clock. Both read the replaceable
 * tick source first, so one injected clock drives the two together. Constructors call Reset, so
 * elapsed time counts from creation.
 */
#include "platform/display/drawing/e_Timers.h"

#include <cmath>
#include <ctime>

namespace pluvo {

PLUVO_DEFINE_CLASS(TTickElement, TOwnerElement, "e_Timers")
PLUVO_DEFINE_CLASS(TTimeElement, TOwnerElement, "e_Timers")

void TTickElement::declareProperties(PropertyTable<TTickElement> &t)
{
    t.add("Interval", &Self::Interval, &Self::SetInterval);
    t.add("Pause", &Self::Pause, &Self::SetPause);
    t.readOnly("StartTick", &Self::StartTick);
    t.readOnly("LastTick", &Self::LastTick);
    // Reading this property runs Alarm(), so a read that gives true also moves LastTick.
    t.readOnly("Alarm", &Self::Alarm);
}

void TTimeElement::declareProperties(PropertyTable<TTimeElement> &t)
{
    t.add("StartTime", &Self::StartTime, &Self::SetStartTime);
    t.add("LastTime", &Self::LastTime, &Self::SetLastTime);
    t.add("Interval", &Self::Interval, &Self::SetInterval);
    t.readOnly("AlarmCount", &Self::AlarmCount);
    t.add("MultiAlarm", &Self::MultiAlarm, &Self::SetMultiAlarm);
    t.writeOnly("Start", &Self::SetStart);
    t.writeOnly("Stop", &Self::SetStop);
    t.readOnly("TimeStr", &Self::TimeStr);
    t.readOnly("Alarm", &Self::Alarm);
}

namespace {
std::function<qint64()> &tickSource()
{
    static std::function<qint64()> source;
    return source;
}
constexpr double kMsPerDay = 86'400'000.0;
} // namespace

qint64 TickCountMs()
{
    if (tickSource())
        return tickSource()();
    // Milliseconds since the system started, from the coarse monotonic
    // clock: read without a system call and fine to a few milliseconds,
    // which suits ticks of tens of milliseconds asked for once per element
    // a drawing visits.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

void SetTickSourceForTests(std::function<qint64()> source)
{
    tickSource() = std::move(source);
}

// ------------------------------------------------------------ ticks

TTickElement::TTickElement()
{
    Reset();
}

void TTickElement::Reset()
{
    // One clock reading serves both fields, so they start out equal; the interval is kept.
    m_start = m_last = TickCountMs();
    m_pause = false;
}

bool TTickElement::Alarm()
{
    if (m_pause)
        return false;
    const qint64 now = TickCountMs();
    // Strictly more: with interval 200 and last tick 1000, 1200 gives false and 1201 true.
    if (now - m_last <= qint64(m_interval))
        return false;
    // Counts on from now, not from the missed due time, so a late poll gives one alarm rather than
    // a burst.
    m_last = now;
    return true;
}

// ------------------------------------------------------------ stopwatch

TTimeElement::TTimeElement()
{
    Reset();
}

double TTimeElement::Now()
{
    if (tickSource())
        return tickSource()() / kMsPerDay;
    // Days since 30 December 1899, the date-time values' origin.
    static const QDateTime origin(QDate(1899, 12, 30), QTime(0, 0));
    return origin.msecsTo(QDateTime::currentDateTime()) / kMsPerDay;
}

void TTimeElement::Reset()
{
    m_start = m_last = Now();
    m_alarmCount = 0;
}

void TTimeElement::SetStop(bool on)
{
    if (on)
        m_last = Now();
}

bool TTimeElement::Alarm()
{
    const double now = Now();
    const double d = now - m_last;
    // Moves on at every call, alarm or not, so d spans the time since the previous call.
    m_last = now;
    if (d <= m_interval)
        return false;
    if (m_multiAlarm && m_interval > 0) {
        // Counts the intervals beyond the one this alarm reports: d of 3.2 intervals rounds to 3
        // and adds 2 in all.
        const double growth = std::nearbyint(d / m_interval);
        if (m_alarmCount + growth <= double(INT32_MAX))
            m_alarmCount += int(growth);
        m_alarmCount -= 1;
    }
    return true;
}

QString TTimeElement::TimeText(double days)
{
    // The sign is dropped and hours don't wrap at 24: -1.5 days gives "36:0:0.0".
    qint64 ms = qint64(std::llround(std::abs(days) * kMsPerDay));
    const qint64 h = ms / 3'600'000;
    ms %= 3'600'000;
    const qint64 m = ms / 60'000;
    ms %= 60'000;
    const qint64 s = ms / 1000;
    ms %= 1000;
    return QStringLiteral("%1:%2:%3.%4").arg(h).arg(m).arg(s).arg(ms);
}

void TTimeElement::SetInterval(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    int values[4] = {0, 0, 0, 0}; // hours, minutes, seconds, milliseconds
    // The last part: seconds, then "." and milliseconds.
    const QString last = parts.last();
    const int dot = last.indexOf(QLatin1Char('.'));
    QStringList fields;
    // Takes at most the two parts before the last: "1:30.250" yields "1", padded to "0", "1", then
    // "30" and "250".
    for (int i = std::max<int>(0, int(parts.size()) - 3); i < parts.size() - 1; ++i)
        fields << parts[i];
    // Pad on the left so the fields are hours, minutes.
    while (fields.size() < 2)
        fields.prepend(QStringLiteral("0"));
    // The digits after the dot are a count of milliseconds, not a decimal fraction: ".5" means 5
    // ms, matching what TimeText writes.
    fields << (dot >= 0 ? last.left(dot) : last) << (dot >= 0 ? last.mid(dot + 1) : QStringLiteral("0"));
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const QString f = fields[i].trimmed();
        const int v = f.isEmpty() ? 0 : f.toInt(&ok);
        if (!f.isEmpty() && !ok)
            break; // this part and the following stay 0
        values[i] = v;
    }
    if (values[0] < 0 || values[0] > 23 || values[1] < 0 || values[1] > 59 || values[2] < 0 || values[2] > 59 ||
        values[3] < 0 || values[3] > 999) {
        m_interval = 0;
        return;
    }
    // "0:1:30.250" becomes 90250 ms divided by the milliseconds of a day.
    m_interval = (values[0] * 3'600'000.0 + values[1] * 60'000.0 + values[2] * 1000.0 + values[3]) / kMsPerDay;
}

} // namespace pluvo
