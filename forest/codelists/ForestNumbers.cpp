/*
 * Reads and writes the numbers of the plan data and does their rounding and powers. A written
 * number is first made with a full stop, its exponent or thousands are reshaped where the format
 * asks for it, and FloatToTextWithDot settles the separator last. Both power functions try small
 * whole exponents as products before they use logarithms, and leave positive bases up to 1 to one
 * shared template.
 */
#include "forest/codelists/ForestNumbers.h"

#include "forest/codelists/ForestTexts.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/text/TextHelpers.h"

#include <QLocale>

#include <cmath>
#include <optional>

namespace pluvo::forest {

namespace {

// Round to the nearest integer, halves to even (the default rounding mode).
double roundHalfEven(double x)
{
    return std::nearbyint(x);
}

[[noreturn]] void invalidPower(long double exponent, long double base)
{
    throw EPluvoError(QStringLiteral("Neplatná operace: mocnina %1 ^ %2 není definována.")
                          .arg(double(base))
                          .arg(double(exponent)));
}

// The exponent written "E", with a sign (always, or only when negative) and
// at least `digits` digits.
QString withExponentDigits(const QString &text, int digits, bool signAlways)
{
    // Text without an exponent passes unchanged. "1.5e+07" with 3 digits becomes "1.5E+007", or
    // "1.5E007" when the sign is not always wanted.
    const qsizetype e = text.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e < 0)
        return text;
    QString mantissa = text.left(e);
    QString exp = text.mid(e + 1);
    QChar sign = QLatin1Char('+');
    if (exp.startsWith(QLatin1Char('-')) || exp.startsWith(QLatin1Char('+'))) {
        sign = exp[0];
        exp = exp.mid(1);
    }
    while (exp.size() > 1 && exp.startsWith(QLatin1Char('0')))
        exp = exp.mid(1);
    exp = PadLeft(exp, digits, QLatin1Char('0'));
    const QString signText = (sign == QLatin1Char('-') || signAlways) ? QString(sign) : QString();
    return mantissa + QLatin1Char('E') + signText + exp;
}

QString groupThousands(const QString &fixed)
{
    QString intPart = fixed, rest;
    const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        intPart = fixed.left(dot);
        rest = fixed.mid(dot);
    }
    // The sign is set aside so that it is not counted as a digit; "-123" would otherwise get a
    // separator after the minus.
    QString sign;
    if (intPart.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("-");
        intPart = intPart.mid(1);
    }
    QString grouped;
    for (qsizetype i = 0; i < intPart.size(); ++i) {
        // A separator goes in wherever the number of digits left is a multiple of three: "1234567"
        // is cut before "2" and before "5".
        if (i > 0 && (intPart.size() - i) % 3 == 0)
            grouped.append(QChar(0x00A0)); // the Czech thousands separator
        grouped.append(intPart[i]);
    }
    return sign + grouped + rest;
}

// The power of a base between 0 and 1 as 1 / e^(exponent * ln(1 / base)),
// with the limits 0 (beyond e^80) and 1e30 (below e^-75); a negative base
// is outside the domain.
template <typename Real> Real smallBasePower(Real exponent, Real base)
{
    if (base < 0)
        invalidPower(exponent, base);
    // c is minus the logarithm of the result, so a large c means a tiny power. Base 0.1 with
    // exponent 2.5 gives c about 5.76 and a power of about 0.00316. The callers handle a zero base
    // themselves, so 1 / base does not divide by zero.
    const Real c = exponent * std::log(1 / base);
    if (c > 80)
        return 0;
    if (c < -75)
        return Real(1e30);
    return 1 / std::exp(c);
}

// The power as a product for the whole exponents 2 to `highest`, whatever
// the base; none for other exponents.
template <typename Real> std::optional<Real> productPower(Real exponent, Real base, int highest)
{
    for (int n = 2; n <= highest; ++n)
        if (exponent == n) {
            Real p = base;
            for (int i = 1; i < n; ++i)
                p *= base;
            return p;
        }
    return std::nullopt;
}

} // namespace

double TextToFloat(const QString &text)
{
    const QString t = StripBlanks(text);
    if (t.isEmpty())
        return 0;
    return ParseFloatAnySeparator(t);
}

QString FloatToTextWithDot(FloatFormat format, int precision, int digits, double value)
{
    precision = std::clamp(precision, 1, 18);
    digits = std::clamp(digits, 0, 18);
    QString text;
    switch (format) {
    case FloatFormat::General: {
        text = QString::number(value, 'g', precision);
        text = withExponentDigits(text, std::min(digits, 4), false);
        break;
    }
    case FloatFormat::Exponent:
        text = withExponentDigits(QString::number(value, 'e', precision - 1), std::min(digits, 4), true);
        break;
    case FloatFormat::Fixed:
        text = FormatFixed(value, precision, digits);
        break;
    case FloatFormat::Number:
    case FloatFormat::Currency:
        text = groupThousands(QString::number(value, 'f', digits));
        break;
    }
    // With a comma as program separator, "1234.5" becomes "1234,5" here and "1234.5" again below.
    if (ProgramDecimalSeparator() != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), ProgramDecimalSeparator());
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0)
        text[comma] = QLatin1Char('.');
    return text;
}

QString FormatFixed(double value, int precision, int digits)
{
    precision = std::clamp(precision, 1, 18);
    digits = std::clamp(digits, 0, 18);
    if (!std::isfinite(value))
        return QString::number(value);
    // Rounded before the digits are counted, because rounding can add one: 999.6 at precision 3
    // becomes 1000, has four integer digits and is written "1.00E+03".
    const double rounded = QString::number(value, 'g', precision).toDouble();
    const int integerDigits = rounded == 0 ? 1 : int(std::floor(std::log10(std::fabs(rounded)))) + 1;
    if (integerDigits > precision)
        return withExponentDigits(QString::number(rounded, 'e', precision - 1), 2, true);
    return QString::number(rounded, 'f', digits);
}

double RoundTo6Decimals(double x)
{
    return roundHalfEven(x * 1000000.0) / 1000000.0;
}

bool SameToDecimals(int n, double a, double b)
{
    n = std::clamp(n, 0, 6);
    const double p = std::pow(10.0, n);
    // Both values are rounded and then compared, which is not a tolerance: with n = 1, 1.26 and
    // 1.34 are the same, 1.24 and 1.26 are not.
    return roundHalfEven(a * p) == roundHalfEven(b * p);
}

double RoundToPowerOf10(qint8 exponent, double x)
{
    const double p = std::pow(10.0, exponent);
    // The excess over one half lifts halves that the division left slightly too small. With
    // exponent 1, 25 gives 2.5, then 3, then 30, and -25 gives -30.
    if (x >= 0)
        return p * std::trunc(x / p + 0.50000001);
    return p * std::trunc(x / p - 0.500000001);
}

int IntMax(int a, int b)
{
    return a > b ? a : b;
}

int IntMin(int a, int b)
{
    return a < b ? a : b;
}

double PowerOf(double exponent, double base)
{
    const double b = base;
    // Comes before the sign of the base matters, so -2 with exponent 3 gives -8 instead of an
    // error.
    if (const std::optional<double> p = productPower(exponent, b, 5))
        return *p;
    if (b > 1)
        return std::exp(exponent * std::log(b));
    // Gives 0 for exponent 0 and negative exponents too, and keeps zero out of the logarithm
    // below.
    if (b == 0)
        return 0;
    return smallBasePower(exponent, b);
}

long double PowerOfSigned(long double exponent, long double base)
{
    const long double b = base;
    if (b == 0)
        return 0;
    if (const std::optional<long double> p = productPower(exponent, b, 4))
        return *p;
    if (b > 1)
        return std::exp(exponent * std::log(b));
    // The tolerance is far below double precision, so the exponent has to be computed as 1.0L /
    // 3.0L. Base -8 gives about -2.
    if (b < 0 && std::fabs(exponent - 1.0L / 3.0L) < 1e-20L)
        return -std::exp(exponent * std::log(-b));
    return smallBasePower(exponent, b);
}

double Log10(double x)
{
    return std::log(x) / std::log(10.0);
}

QString BoolToAnoNe(bool value)
{
    return value ? QStringLiteral("ANO") : QStringLiteral("NE");
}

bool IsAnoText(const QString &text)
{
    return !text.isEmpty() && (text[0] == QLatin1Char('A') || text[0] == QLatin1Char('T'));
}

} // namespace pluvo::forest
