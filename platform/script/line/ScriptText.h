#pragma once

// Small text helpers of the line-mode interpreter. Script lines are trimmed
// of every blank and control character at both ends, so lines indented with
// tabs read like lines indented with spaces.

#include <QString>

namespace pluvo::script {

inline bool isBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

inline QString trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

inline bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

} // namespace pluvo::script
