/*
 * Turns cursor positions and projection scales into display strings. CoordinateMonitorTexts takes
 * its labels from CoordinateLabels and fills in the values through FormatAngle or FormatNumber.
 * The mod2 switch has two meanings: with wgs84 it asks for seconds, without it for swapped labels
 * and negated values.
 */
#include "app/shell/core/MonitorTexts.h"

#include "platform/geometry/coords/NationalConversions.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace vorem::monitors {

QString FormatNumber(double value)
{
    const double rounded = std::round(value * 100.0) / 100.0;
    // A value such as -0.004 rounds to negative zero, which equals 0 and is replaced by plain 0.0
    // so that no minus sign is shown.
    QString text = QLocale().toString(rounded == 0 ? 0.0 : rounded, 'f', 2);
    const QString point = QLocale().decimalPoint();
    // The text has exactly two decimals here, so the two chops cannot reach the whole part: 12.50
    // becomes 12.5, and 100.00 loses both zeros and then the separator to give 100.
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(point))
        text.chop(point.size());
    // Grouping separators are not part of "0.##".
    text.remove(QLocale().groupSeparator());
    return text;
}

QString FormatAngle(double degrees, bool withSeconds)
{
    const QString sign = degrees < 0 ? QStringLiteral("-") : QString();
    const double a = std::abs(degrees);
    if (!withSeconds) {
        // Rounding the whole angle before splitting it carries into the degrees: 49.9999999 gives
        // 3000000 thousandths, shown as 50° 0.000' and not as 49° 60.000'.
        const qint64 thousandths = std::llround(a * 60000.0);
        const qint64 whole = thousandths / 60000;
        const double minutes = double(thousandths - whole * 60000) / 1000.0;
        return sign + QStringLiteral("%1° %2'").arg(whole).arg(minutes, 0, 'f', 3);
    }
    // A degree has 36000 tenths of a second and a minute 600. 49.2058 gives 1771409 tenths: 49
    // degrees leave 7409, 12 minutes leave 209, shown as 20.9.
    const qint64 tenths = std::llround(a * 36000.0);
    const qint64 whole = tenths / 36000;
    const qint64 minutes = (tenths - whole * 36000) / 600;
    const double seconds = double(tenths - whole * 36000 - minutes * 600) / 10.0;
    return sign + QStringLiteral("%1° %2' %3''").arg(whole).arg(minutes).arg(seconds, 0, 'f', 1);
}

CoordinateTexts CoordinateLabels(bool wgs84, bool mod2)
{
    if (wgs84)
        return {QStringLiteral("N:"), QStringLiteral("E:"), {}, {}};
    if (mod2)
        return {QStringLiteral("Y:"), QStringLiteral("X:"), {}, {}};
    return {QStringLiteral("X:"), QStringLiteral("Y:"), {}, {}};
}

CoordinateTexts CoordinateMonitorTexts(double rX, double rY, bool wgs84, bool mod2)
{
    CoordinateTexts texts = CoordinateLabels(wgs84, mod2);
    if (wgs84) {
        // National values are kept negated; the conversion's success is
        // not consulted (a point outside its area shows what it gives).
        pluvo::TJTSKPoint national;
        // The model's X is the national Y (westward), its Y the national X.
        national.Y = -rX;
        national.X = -rY;
        double latitude = 0, longitude = 0;
        pluvo::ConvertJTSKToWGS84(national, latitude, longitude);
        texts.x = FormatAngle(latitude, mod2);
        texts.y = FormatAngle(longitude, mod2);
        return texts;
    }
    if (mod2) {
        rX = -rX;
        rY = -rY;
    }
    texts.x = FormatNumber(rX);
    texts.y = FormatNumber(rY);
    return texts;
}

QString ScaleText(double scale)
{
    if (scale < 100)
        return FormatNumber(scale);
    // No grouping separators are written, so 25000 has the same form as in ScaleChoices.
    return QString::number(std::llround(scale));
}

QString VirtualScaleText(double virtualScale)
{
    return QString::number(std::llround(virtualScale));
}

const QStringList &ScaleChoices()
{
    static const QStringList choices{QStringLiteral("100"),    QStringLiteral("1000"),   QStringLiteral("2000"),
                                     QStringLiteral("2500"),   QStringLiteral("5000"),   QStringLiteral("10000"),
                                     QStringLiteral("25000"),  QStringLiteral("50000"),  QStringLiteral("100000"),
                                     QStringLiteral("1000000")};
    return choices;
}

} // namespace vorem::monitors
