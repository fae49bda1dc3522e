#pragma once

#include <QString>

namespace port {

// A line of a long operation's progress that stays: one step finished,
// with its name and the time it took. A host without a person writes it
// as a line of its own (the progress texts between such steps it keeps
// quiet); a desktop shows it as the progress text.
void progressLine(const QString &text);

// "12,34 s": seconds with two decimals and a decimal comma.
QString secondsText(qint64 nanoseconds);

} // namespace port
