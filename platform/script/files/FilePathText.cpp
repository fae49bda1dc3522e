/*
 * Splits file names into folder, name and extension, and converts date-times to day numbers and
 * back. The path functions work on the text alone and rest on nameStart and extensionDot, so they
 * agree on where the name begins.
 */
#include "platform/script/files/FilePathText.h"

#include <QTimeZone>

#include <cmath>

namespace pluvo {

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

// Index of the first character of the name part.
qsizetype nameStart(const QString &fileName)
{
    // A colon also ends the folder part, so "C:a.txt" splits into "C:" and "a.txt".
    for (qsizetype i = fileName.size() - 1; i >= 0; --i)
        if (isSeparator(fileName.at(i)) || fileName.at(i) == QLatin1Char(':'))
            return i + 1;
    return 0;
}

// Index of the dot of the extension, -1 when the name part has none.
qsizetype extensionDot(const QString &fileName)
{
    const qsizetype start = nameStart(fileName);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot before the name belongs to a folder: in "C:\v1.2\read" the dot is at 5 and the name
    // starts at 8, so there is no extension. A missing dot gives -1, which is below any start.
    return dot >= start ? dot : -1;
}

const QDate &epoch()
{
    static const QDate kEpoch(1899, 12, 30);
    return kEpoch;
}

} // namespace

QString ExtractFilePath(const QString &fileName)
{
    return fileName.left(nameStart(fileName));
}

QString ExtractFileName(const QString &fileName)
{
    return fileName.mid(nameStart(fileName));
}

QString ExtractFileExt(const QString &fileName)
{
    const qsizetype dot = extensionDot(fileName);
    return dot < 0 ? QString() : fileName.mid(dot);
}

QString ChangeFileExt(const QString &fileName, const QString &extension)
{
    const qsizetype dot = extensionDot(fileName);
    return (dot < 0 ? fileName : fileName.left(dot)) + extension;
}

// Only the last extension goes: "a.tar.gz" gives "a.tar". For ".profile" the result is empty, as
// the whole name counts as the extension.
QString FileNameWithoutExt(const QString &fileName)
{
    return ExtractFileName(ChangeFileExt(fileName, QString()));
}

double DateTimeToNumber(const QDateTime &dateTime)
{
    const QDateTime local = dateTime.toLocalTime();
    const double days = double(epoch().daysTo(local.date()));
    const double fraction = double(local.time().msecsSinceStartOfDay()) / 86400000.0;
    // Before the epoch the whole days count back while the fraction still
    // adds the time of day: -1.25 is 29 December 1899, 6:00.
    return days < 0 ? days - fraction : days + fraction;
}

QDateTime NumberToDateTime(double number)
{
    // Must come before the casts to qint64, which are undefined for NaN and for values out of
    // range.
    if (!std::isfinite(number) || std::fabs(number) > 3.0e6)
        return QDateTime();
    const double whole = std::trunc(number);
    const double fraction = std::fabs(number - whole);
    qint64 msecs = qint64(std::llround(fraction * 86400000.0));
    qint64 days = qint64(whole);
    // Rounding can reach a full day, which QTime cannot hold: 1.9999999999 rounds to 86400000 ms
    // and becomes day 2 at 0:00.
    if (msecs >= 86400000) {
        msecs -= 86400000;
        days += number < 0 ? -1 : 1;
    }
    return QDateTime(epoch().addDays(days), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

} // namespace pluvo
