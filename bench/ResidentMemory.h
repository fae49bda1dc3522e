#pragma once

// The peak resident memory of the benchmark process, read from
// /proc/self/status, and its reset, so that a benchmark reports the peak of
// the step it measures rather than of everything before it.

#include <QByteArray>
#include <QFile>

namespace bench {

// A size line of /proc/self/status ("VmHWM:", "VmRSS:") in bytes (0 when
// unknown).
inline double StatusBytes(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix(key);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() * 1024.0;
    return 0;
}

// The peak resident memory of the process in bytes.
inline double PeakResidentBytes()
{
    return StatusBytes("VmHWM:");
}

// What the process holds now.
inline double CurrentResidentBytes()
{
    return StatusBytes("VmRSS:");
}

// Lowers the peak to what the process holds now.
inline void ResetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace bench
