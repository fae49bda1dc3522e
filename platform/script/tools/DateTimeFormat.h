#pragma once

// Date-time format patterns as scripts write them: "d.m.yyyy", "hh:nn:ss",
// "dddd d. mmmm yyyy" ... Letters: d dd (day), ddd dddd (day name), m mm
// (month, or minutes right after an hour), mmm mmmm (month name), yy yyyy
// (year), h hh (hour), n nn (minute), s ss (second), z zzz (milliseconds),
// am/pm and a/p (12-hour clock), c (date and time), ddddd (short date),
// t tt (short and long time), "/" the date separator, ":" the time
// separator; text in quotes is copied. Names and separators are Czech.

#include <QDateTime>
#include <QString>

namespace pluvo {

QString FormatDateTimePattern(const QString &pattern, const QDateTime &time);

} // namespace pluvo
