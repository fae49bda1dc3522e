/*
 * Turns a date and time into text by walking a pattern from left to right. run() calls step() at
 * each position; step() recognises one token there, appends its text and returns the position
 * after it. Quoted text and am/pm markers are tried first, then single letters, whose repeat count
 * picks the form. Two pieces of state reach across tokens: whether the clock has 12 hours, settled
 * before the walk, and the last letter seen, which decides whether "m" means month or minutes.
 */
#include "platform/script/tools/DateTimeFormat.h"

#include <QLocale>

namespace pluvo {

namespace {

const QLocale &czech()
{
    static const QLocale locale(QLocale::Czech, QLocale::CzechRepublic);
    return locale;
}

QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// How many times the letter repeats from position i (letter case ignored).
int runOf(const QString &p, qsizetype i, QChar letter)
{
    // The letter must be passed in lower case, since just the pattern's side is lowered.
    int n = 0;
    while (i + n < p.size() && p.at(i + n).toLower() == letter)
        ++n;
    return n;
}

bool startsWithCI(const QString &p, qsizetype i, QLatin1StringView word)
{
    // Near the end of the pattern mid() gives a shorter piece, which doesn't equal the word, so no
    // bounds check is needed.
    return QStringView(p).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

class Formatter {
public:
    Formatter(const QString &pattern, const QDateTime &time)
        : m_p(pattern), m_date(time.date()), m_time(time.time())
    {
        // A 12-hour clock when the pattern has an am/pm marker anywhere.
        m_twelve = pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                   pattern.contains(QLatin1String("a/p"), Qt::CaseInsensitive) ||
                   pattern.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
    }

    QString run()
    {
        qsizetype i = 0;
        // Each step moves on by at least one character, so the loop ends; a step may also return a
        // position beyond the end.
        while (i < m_p.size())
            i = step(i);
        return m_out;
    }

private:
    qsizetype step(qsizetype i)
    {
        const QChar c = m_p.at(i);
        const QChar lower = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Text up to the same kind of quote is copied as it stands, so one kind can enclose
            // the other. Without a closing quote the rest of the pattern is taken.
            const qsizetype close = m_p.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? m_p.size() : close;
            m_out += m_p.mid(i + 1, end - i - 1);
            return end + 1;
        }
        // The markers come before the letter switch, which would otherwise read the "m" in them as
        // a month or minutes. They return early and leave the last letter alone, so an hour before
        // a marker still counts for an "m" after it.
        if (startsWithCI(m_p, i, QLatin1StringView("am/pm"))) {
            m_out += m_time.hour() < 12 ? QStringLiteral("dop.") : QStringLiteral("odp.");
            return i + 5;
        }
        if (startsWithCI(m_p, i, QLatin1StringView("ampm"))) {
            m_out += m_time.hour() < 12 ? QStringLiteral("dop.") : QStringLiteral("odp.");
            return i + 4;
        }
        if (startsWithCI(m_p, i, QLatin1StringView("a/p"))) {
            const bool am = m_time.hour() < 12;
            // The case of the first letter decides: at 15:00 "A/P" gives "P" and "a/p" gives "p".
            const bool upper = m_p.at(i).isUpper();
            m_out += QLatin1Char(am ? (upper ? 'A' : 'a') : (upper ? 'P' : 'p'));
            return i + 3;
        }
        // An "m" right after an hour (separators between do not count) is
        // minutes.
        const bool afterHour = m_lastLetter == QLatin1Char('h');
        // Updated after afterHour is read, or an "m" would see itself. In "hh:mm:ss mm" the first
        // "mm" is minutes and the second the month, because "s" came between.
        if (lower >= QLatin1Char('a') && lower <= QLatin1Char('z'))
            m_lastLetter = lower;
        switch (lower.unicode()) {
        case u'c':
            // The time is left out at exactly midnight.
            m_out += czech().toString(m_date, QStringLiteral("d.M.yyyy"));
            if (m_time.msecsSinceStartOfDay() != 0)
                m_out += QLatin1Char(' ') + m_time.toString(QStringLiteral("H:mm:ss"));
            return i + 1;
        case u'd': {
            const int n = runOf(m_p, i, lower);
            if (n == 1)
                m_out += QString::number(m_date.day());
            else if (n == 2)
                m_out += twoDigits(m_date.day());
            else if (n == 3)
                m_out += czech().dayName(m_date.dayOfWeek(), QLocale::ShortFormat);
            else if (n == 4)
                m_out += czech().dayName(m_date.dayOfWeek(), QLocale::LongFormat);
            else if (n == 5)
                m_out += m_date.toString(QStringLiteral("d.M.yyyy"));
            else
                m_out += czech().toString(m_date, QStringLiteral("d. MMMM yyyy"));
            // At most six letters form one token; a seventh "d" starts a new one and adds the day
            // number again.
            return i + qMin(n, 6);
        }
        case u'm': {
            const int n = runOf(m_p, i, lower);
            if (afterHour)
                m_out += n == 1 ? QString::number(m_time.minute()) : twoDigits(m_time.minute());
            else if (n == 1)
                m_out += QString::number(m_date.month());
            else if (n == 2)
                m_out += twoDigits(m_date.month());
            else if (n == 3)
                m_out += czech().standaloneMonthName(m_date.month(), QLocale::ShortFormat);
            else
                m_out += czech().standaloneMonthName(m_date.month(), QLocale::LongFormat);
            // After an hour the whole run is used up as minutes. As a month it stops at four
            // letters, and a fifth begins a new token.
            return i + (afterHour ? n : qMin(n, 4));
        }
        case u'y': {
            const int n = runOf(m_p, i, lower);
            // For 2005 both "y" and "yy" give "05"; three letters or more give "2005".
            m_out += n <= 2 ? twoDigits(m_date.year() % 100) : QString::number(m_date.year());
            return i + n;
        }
        case u'h': {
            const int n = runOf(m_p, i, lower);
            int hour = m_time.hour();
            if (m_twelve) {
                // On the 12-hour clock 0 and 12 both show as 12, and 13 as 1.
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            m_out += n == 1 ? QString::number(hour) : twoDigits(hour);
            return i + qMin(n, 2);
        }
        case u'n': {
            const int n = runOf(m_p, i, lower);
            // Minutes wherever it stands, with no regard to an hour before it.
            m_out += n == 1 ? QString::number(m_time.minute()) : twoDigits(m_time.minute());
            return i + qMin(n, 2);
        }
        case u's': {
            const int n = runOf(m_p, i, lower);
            m_out += n == 1 ? QString::number(m_time.second()) : twoDigits(m_time.second());
            return i + qMin(n, 2);
        }
        case u'z': {
            const int n = runOf(m_p, i, lower);
            // With 7 milliseconds "zzz" gives "007" and "z" gives "7".
            m_out += n >= 3 ? QStringLiteral("%1").arg(m_time.msec(), 3, 10, QLatin1Char('0'))
                            : QString::number(m_time.msec());
            return i + (n >= 3 ? 3 : 1);
        }
        case u't': {
            const int n = runOf(m_p, i, lower);
            // Keeps to 24 hours even when the pattern has an am/pm marker.
            m_out += m_time.toString(n >= 2 ? QStringLiteral("H:mm:ss") : QStringLiteral("H:mm"));
            return i + qMin(n, 2);
        }
        case u'/':
            // The slash stands for the date separator, a dot here: "d/m/yyyy" gives "5.3.2024".
            m_out += QLatin1Char('.');
            return i + 1;
        default:
            // Anything else, unknown letters included, is copied with its case kept.
            m_out += c;
            return i + 1;
        }
    }

    // A reference, not a copy: the pattern must outlive the formatter, which here lives for a
    // single expression.
    const QString &m_p;
    QDate m_date;
    QTime m_time;
    QString m_out;
    bool m_twelve = false;
    // The letter of the last token.
    QChar m_lastLetter;
};

} // namespace

QString FormatDateTimePattern(const QString &pattern, const QDateTime &time)
{
    return Formatter(pattern, time).run();
}

} // namespace pluvo
