#pragma once

// The peak resident memory of the benchmark process, read from
// /proc/self/status, and its reset, so that a benchmark reports the peak of
// the step it measures rather than of everything before it.

#include <QByteArray>
#include <QFile>

namespace bench {

// The peak resident memory of the process in bytes (0 when unknown).
inline double PeakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024.0;
    return 0;
}

// Lowers the peak to what the process holds now.
inline void ResetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace bench
