/*
 * Numeric tools for scripts: rounding, bringing an angle into one turn, distance and direction
 * between two points, three-way comparison and the current time. Each DoIt runs TTool::DoIt,
 * computes from its properties and leaves the answer as text in Result. TRoundTo and TAngle22PI
 * also accept a TFloatElement as Input; they take the value from it and write the result back, so
 * the script's element changes.
 */
#include "platform/script/tools/t_NumberTools.h"

#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/script/tools/DateTimeFormat.h"
#include "platform/core/tools/PositionalParameters.h"
#include "platform/script/files/FilePathText.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace pluvo {

using script::parameterAt;

namespace {

// 10 to the power n, exact for every power a double holds exactly.
double powerOfTen(int n)
{
    double p = 1;
    for (int i = 0; i < (n < 0 ? -n : n); ++i)
        p *= 10;
    // For n = -2 the loop gives 100 and the return value is 1 / 100, which a double can only
    // approximate.
    return n < 0 ? 1 / p : p;
}

QString compareText(int order)
{
    return QString::number(order);
}

} // namespace

// digit is the exponent of the place kept: -2 rounds to hundredths, 2 to hundreds. Halves go away
// from zero. For 2.675 and -2, q is just above 268, is cut to 268 and divided by 100 to give 2.68;
// for 1250 and 2, 12.5 becomes 13 and the result is 1300.
double RoundToPowerOfTen(int digit, double x)
{
    // The half a hair above 0.5, so that 2.675 (a hair below, as a double)
    // still rounds up: the double 0x3FE000000089705F.
    static const double kBias = std::bit_cast<double>(std::uint64_t(0x3FE000000089705FULL));
    // Only the low eight bits of digit count, so 300 acts as 44. The same cast is repeated below
    // to keep the sign test and the divisor in step with p.
    const double p = powerOfTen(std::int8_t(digit));
    // The bias takes the sign of x because the conversion to qint64 cuts towards zero; adding it
    // to a negative value would round the wrong way.
    const double q = x / p + (x >= 0 ? kBias : -kBias);
    // Beyond the range of a 64-bit count the value has no digits left to
    // round; NaN stays NaN.
    if (!(std::fabs(q) < 9.2233720368547758e18))
        return x;
    // A negative digit divides by the exact power of ten rather than
    // multiplying by its inexact inverse: 163 / 100 is the double nearest
    // 1.63, whose shortest text is "1.63" (163 * 0.01 reads
    // "1.6300000000000001").
    if (std::int8_t(digit) < 0)
        return double(qint64(q)) / powerOfTen(-std::int8_t(digit));
    return double(qint64(q)) * p;
}

// ---------------------------------------------------------------- TRoundTo

PLUVO_DEFINE_CLASS(TRoundTo, TResultTool, "t_NumberTools")

void TRoundTo::declareProperties(PropertyTable<TRoundTo> &t)
{
    t.add("aValue", &Self::aValue, &Self::SetaValue);
    t.add("aDigit", &Self::aDigit, &Self::SetaDigit);
}

QString TRoundTo::NumberToPropertyName(int number)
{
    // With a number element as Input the value is already known, so the first unnamed argument is
    // the digit.
    if (dynamic_cast<TFloatElement *>(Input()))
        return parameterAt(number, {"aDigit"});
    return parameterAt(number, {"aValue", "aDigit"});
}

void TRoundTo::DoIt()
{
    TTool::DoIt();
    auto *value = dynamic_cast<TFloatElement *>(Input());
    // The element's value replaces the aValue property and stays there after the run.
    if (value)
        m_value = value->Value();
    const double rounded = RoundToPowerOfTen(m_digit, m_value);
    SetResult(GeneralFloatText(rounded));
    if (value)
        value->SetValue(rounded);
}

// -------------------------------------------------------------- TAngle22PI

PLUVO_DEFINE_CLASS(TAngle22PI, TResultTool, "t_NumberTools")

void TAngle22PI::declareProperties(PropertyTable<TAngle22PI> &t)
{
    t.add("aValue", &Self::aValue, &Self::SetaValue);
}

QString TAngle22PI::NumberToPropertyName(int number)
{
    return parameterAt(number, {}, "aValue");
}

void TAngle22PI::DoIt()
{
    TTool::DoIt();
    constexpr double kTwoPi = 6.283185307179586;
    auto *value = dynamic_cast<TFloatElement *>(Input());
    if (value)
        m_value = value->Value();
    // Works on the absolute value and mirrors it for negative angles: 7 becomes about 0.7168, and
    // -7 becomes 2π - 0.7168, about 5.5664. The test is strict, so 2π itself stays 2π and the
    // range includes both ends.
    double a = std::fabs(m_value);
    if (a > kTwoPi)
        a -= std::trunc(a / kTwoPi) * kTwoPi;
    if (m_value < 0)
        a = kTwoPi - a;
    SetResult(GeneralFloatText(a));
    if (value)
        value->SetValue(a);
}

// ------------------------------------------------------ distance and angle

PLUVO_DEFINE_CLASS(TDistance, TResultTool, "t_NumberTools")

void TDistance::declareProperties(PropertyTable<TDistance> &t)
{
    t.add("X1", &Self::X1, &Self::SetX1);
    t.add("Y1", &Self::Y1, &Self::SetY1);
    t.add("X2", &Self::X2, &Self::SetX2);
    t.add("Y2", &Self::Y2, &Self::SetY2);
}

QString TDistance::NumberToPropertyName(int number)
{
    return parameterAt(number, {"X1", "Y1", "X2", "Y2"});
}

void TDistance::DoIt()
{
    TTool::DoIt();
    SetResult(GeneralFloatText(GetPointDistance(m_x1, m_y1, m_x2, m_y2)));
}

// Inherits the four coordinates and their argument order from TDistance and differs only in DoIt.
PLUVO_DEFINE_CLASS_NOPROPS(T_Angle, TDistance, "t_NumberTools")

void T_Angle::DoIt()
{
    // Calls TTool::DoIt and not TDistance::DoIt, which would compute and store a distance first.
    TTool::DoIt();
    double distance = 0;
    double angle = 0;
    // Both values are computed together; the distance is not used.
    ComputeDistanceAndAngle(TDoubleCoord{m_x1, m_y1}, TDoubleCoord{m_x2, m_y2}, distance, angle);
    SetResult(GeneralFloatText(angle));
}

// ----------------------------------------------------------- comparisons

PLUVO_DEFINE_CLASS(TCompareValue, TResultTool, "t_NumberTools")

void TCompareValue::declareProperties(PropertyTable<TCompareValue> &t)
{
    t.add("V1", &Self::V1, &Self::SetV1);
    t.add("V2", &Self::V2, &Self::SetV2);
    t.add("Epsilon", &Self::Epsilon, &Self::SetEpsilon);
}

QString TCompareValue::NumberToPropertyName(int number)
{
    return parameterAt(number, {"V1", "V2"}, "Epsilon");
}

void TCompareValue::DoIt()
{
    TTool::DoIt();
    // The limit is inclusive and the sign of Epsilon is ignored. 5 and 5.2 give 0 with Epsilon 0.3
    // and -1 with 0.1; with Epsilon 0 only equal values give 0. A NaN fails both comparisons and
    // ends as 1.
    if (std::fabs(m_v1 - m_v2) <= std::fabs(m_epsilon))
        SetResult(compareText(0));
    else
        SetResult(compareText(m_v1 < m_v2 ? -1 : 1));
}

PLUVO_DEFINE_CLASS(TCompareDateTime, TResultTool, "t_NumberTools")

void TCompareDateTime::declareProperties(PropertyTable<TCompareDateTime> &t)
{
    t.add("T1", &Self::T1, &Self::SetT1);
    t.add("T2", &Self::T2, &Self::SetT2);
}

QString TCompareDateTime::NumberToPropertyName(int number)
{
    return parameterAt(number, {"T1"}, "T2");
}

void TCompareDateTime::DoIt()
{
    TTool::DoIt();
    // Two times are the same when they fall into the same millisecond.
    const double a = std::round(m_t1 * 86400000.0);
    // Times are counted in days of 86400000 milliseconds, so 0.5 becomes 43200000. Each time is
    // rounded by itself: 0.4 ms and 0.6 ms become 0 and 1 and compare as different although they
    // are closer than a millisecond.
    const double b = std::round(m_t2 * 86400000.0);
    SetResult(compareText(a < b ? -1 : a > b ? 1 : 0));
}

// -------------------------------------------------------------------- TNow

PLUVO_DEFINE_CLASS(TNow, TResultTool, "t_NumberTools")

void TNow::declareProperties(PropertyTable<TNow> &t)
{
    t.add("Format", &Self::Format, &Self::SetFormat);
}

QString TNow::NumberToPropertyName(int number)
{
    return parameterAt(number, {}, "Format");
}

void TNow::DoIt()
{
    TTool::DoIt();
    // "I" in either case asks for the time as a number, so it must be caught before the format is
    // used as a pattern.
    if (m_format.toUpper() == QLatin1String("I")) {
        SetResult(GeneralFloatText(NowAsDateTime()));
        return;
    }
    // An empty format gives the date alone, without the time of day.
    const QString format = m_format.isEmpty() ? QStringLiteral("d.m.yyyy") : m_format;
    SetResult(FormatDateTimePattern(format, QDateTime::currentDateTime()));
}

} // namespace pluvo
