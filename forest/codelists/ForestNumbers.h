#pragma once

// Numbers of the plan data: reading them from texts with either decimal
// separator, writing them with a full stop for tables, the roundings the
// plan values use, powers and yes/no flags.
//
// Rounding to an integer is to the nearest with halves to even, as the plan
// values have always been rounded; RoundToPowerOf10 is the one exception.

#include <QString>

namespace pluvo::forest {

// Blanks removed; 0 for an empty text and for a text that is no number in
// either decimal separator. Never fails.
double TextToFloat(const QString &text);

// Float formats of the number texts.
enum class FloatFormat { General, Exponent, Fixed, Number, Currency };
// The value formatted (precision significant digits for General and
// Exponent, `digits` decimals for Fixed and Number, exponent digits for the
// others) with the program's decimal separator, then its first comma made a
// full stop.
QString FloatToTextWithDot(FloatFormat format, int precision, int digits, double value);

// The fixed format of number texts: the value rounded to `precision`
// significant digits, written with `digits` decimals and a full stop; a value
// with more integer digits than the precision is written with an exponent.
QString FormatFixed(double value, int precision, int digits);

// Round(x * 1000000) / 1000000, halves to even.
double RoundTo6Decimals(double x);
// n limited to 0..6: Round(a * 10^n) == Round(b * 10^n), halves to even.
bool SameToDecimals(int n, double a, double b);
// p * Trunc(x / p + 0.50000001) for x >= 0, p * Trunc(x / p - 0.500000001)
// for negative x, with p = 10^exponent (negative exponents round to
// decimals). The rounding of element areas.
double RoundToPowerOf10(qint8 exponent, double x);

int IntMax(int a, int b);
int IntMin(int a, int b);
// base ^ exponent: exact products for the exponents 2 to 5; 0 for base 0;
// for 0 < base <= 1 the limits 0 (beyond e^80) and 1e30 (below e^-75).
// A negative base with any other exponent raises EPluvoError.
double PowerOf(double exponent, double base);
// The same in extended precision, where a negative base is allowed with the
// exponent one third (the real cube root).
long double PowerOfSigned(long double exponent, long double base);
double Log10(double x);

// "ANO" / "NE".
QString BoolToAnoNe(bool value);
// True when the text begins with a capital "A" or "T" (ANO/NE, TRUE/FALSE).
bool IsAnoText(const QString &text);

} // namespace pluvo::forest
