#pragma once

// The measure monitor's texts: the numbers of the measuring tools' length
// (58) and area (59) messages formatted with the monitor's patterns.

#include <QLocale>
#include <QString>

namespace pluvo {

// The number patterns: "0" a digit always shown, "#" a digit shown when
// significant, "." the decimal separator, "," thousands separators (the
// user's locale's); an empty pattern gives the general form with up to 15
// significant digits.
inline QString FormatMeasure(double value, const QString &pattern)
{
    const QLocale locale;
    if (pattern.isEmpty())
        return locale.toString(value, 'g', 15);
    const int dot = pattern.indexOf(QLatin1Char('.'));
    const QString decimals = dot < 0 ? QString() : pattern.mid(dot + 1);
    const int fixed = int(decimals.count(QLatin1Char('0')));
    const int optional = int(decimals.count(QLatin1Char('#')));
    QString text = locale.toString(value, 'f', fixed + optional);
    text.remove(locale.groupSeparator());
    if (pattern.contains(QLatin1Char(','))) {
        const QString point = locale.decimalPoint();
        int end = int(text.indexOf(point));
        if (end < 0)
            end = int(text.size());
        const int begin = text.startsWith(locale.negativeSign()) ? int(locale.negativeSign().size()) : 0;
        for (int at = end - 3; at > begin; at -= 3)
            text.insert(at, locale.groupSeparator());
    }
    if (optional > 0) {
        // Optional digits that are not significant go, with a bare
        // separator.
        const QString point = locale.decimalPoint();
        const int at = int(text.lastIndexOf(point));
        if (at >= 0) {
            int keep = int(text.size());
            while (keep > at + 1 + fixed && text[keep - 1] == QLatin1Char('0'))
                --keep;
            if (keep == at + 1)
                keep = at;
            text.truncate(keep);
        }
    }
    return text;
}

// The monitor's caption of a 58 or 59 text: the number before the first
// ":" (0 when it does not read), with its caption, pattern and unit.
inline QString MeasureCaption(const QString &messageText, bool area, const QString &caption, const QString &pattern,
                       bool areaInHA)
{
    QString number = messageText;
    const int colon = int(number.indexOf(QLatin1Char(':')));
    if (colon >= 0)
        number = number.left(colon);
    bool ok = false;
    double value = QLocale().toDouble(number.trimmed(), &ok);
    if (!ok)
        value = 0;
    QString unit = QStringLiteral(" m");
    if (area) {
        unit = areaInHA ? QStringLiteral(" ha") : QStringLiteral(" m2");
        if (areaInHA)
            value /= 10000;
    }
    return caption + QLatin1Char(' ') + FormatMeasure(value, pattern) + unit;
}

} // namespace pluvo
