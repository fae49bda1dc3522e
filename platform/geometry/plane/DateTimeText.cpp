#include "platform/geometry/plane/DateTimeText.h"

#include <QDateTime>
#include <QLocale>
#include <QUuid>

#include <cmath>

namespace pluvo {

QString NewUUIDText()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QString DateTimeText(double dateTime)
{
    if (!std::isfinite(dateTime) || std::abs(dateTime) > 3e6)
        return QString();
    // Whole days count from the epoch; the fraction is the time of day, also
    // for days before the epoch (-1.25 is 29 December 1899, 6:00).
    static const QDate kEpoch(1899, 12, 30);
    const double days = std::trunc(dateTime);
    const double fraction = std::abs(dateTime - days);
    const QDate date = kEpoch.addDays(qint64(days));
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(std::llround(fraction * 86400000.0)) % 86400000);
    const QDateTime dt(date, time);
    // A time of midnight is left out, as the user's default format does.
    // Czech where the machine chose no language (the C locale, whose dates
    // name months in English), as the rest of the program speaks.
    const QLocale system = QLocale::system();
    const QLocale locale = system.language() == QLocale::C ? QLocale(QLocale::Czech, QLocale::CzechRepublic) : system;
    if (time == QTime(0, 0))
        return locale.toString(date, QLocale::ShortFormat);
    return locale.toString(dt, QLocale::ShortFormat);
}

} // namespace pluvo
