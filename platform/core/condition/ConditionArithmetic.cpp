/*
 * Evaluates the arithmetic, rounding, conversion and text-test nodes of a condition, and works out
 * which types they can give. One-operand functions get their operand's value in
 * TFunctionOperator::Evaluate and hand it to Apply; two-operand arithmetic is done in Combine.
 * TypesFor and ResultTypes answer beside them from masks of possible operand types, without
 * evaluating anything, so a change to the operands a node accepts usually needs its mask rule
 * changed too. Returning false means no result, for an unsuitable type or a value outside the
 * domain; TOSTRING turns that into an empty String.
 */
#include "platform/core/condition/ConditionArithmetic.h"

#include <cmath>
#include <limits>

namespace pluvo {

namespace {

// A double holds both 32-bit limits exactly, so comparing against them involves no rounding.
constexpr double kMaxInt = double(std::numeric_limits<qint32>::max());
constexpr double kMinInt = double(std::numeric_limits<qint32>::min());

bool fitsInteger(double d)
{
    // NaN fails both comparisons and so does not fit.
    return d >= kMinInt && d <= kMaxInt;
}

// A whole result: an Integer when it fits 32 bits, otherwise the exact value
// as a Float.
CondValue wholeResult(qint64 v)
{
    // The sum or negation arrives already computed in 64 bits, so the range test sees the true
    // value: 2147483648 is one too many for an Integer and becomes a Float.
    if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
        return CondValue::ofInteger(qint32(v));
    return CondValue::ofFloat(double(v));
}

// Halves go to the even neighbour.
double roundHalfEven(double x)
{
    const double r = std::round(x);
    // std::round takes halves away from zero, so exact halves go another way: 2.5 is halved to
    // 1.25, rounded to 1 and doubled to 2, while 3.5 goes through 1.75 and 2 to 4. Half of such a
    // number is never itself a tie.
    if (std::fabs(x - std::trunc(x)) == 0.5)
        return 2.0 * std::round(x / 2.0);
    return r;
}

bool has(TypeMask m, CondType t)
{
    return (m & typeBit(t)) != 0;
}

// A Float to an Integer by the rounding function; none when it does not fit.
bool floatToInteger(double d, double (*fn)(double), CondValue &out)
{
    // The range is tested after rounding, not before: 2147483647.4 lies above the largest Integer
    // but rounds down to it and is accepted. The test must also precede the qint32 cast, which is
    // undefined for a value out of range.
    const double r = fn(d);
    if (!std::isfinite(r) || !fitsInteger(r))
        return false;
    out = CondValue::ofInteger(qint32(r));
    return true;
}

// A plain function of one double, since std::trunc is overloaded and the callers pass a function
// pointer.
double truncate(double d)
{
    return std::trunc(d);
}

bool isTextual(const CondValue &v)
{
    return v.type == ctString || v.type == ctChar;
}
QString textOf(const CondValue &v)
{
    // A Char keeps its character code in whole, not in text, so it has to be turned into a
    // one-character string first.
    return v.type == ctChar ? QString(QChar(char16_t(v.whole))) : v.text;
}

} // namespace

PLUVO_DEFINE_CLASS_NOPROPS(TFunctionOperator, TOnePtrOperator, "Condition")

bool TFunctionOperator::Evaluate(CondValue &out)
{
    CondValue x;
    // Apply runs only when the operand gave a value, so implementations need not handle a failed
    // operand, only unsuitable types.
    return EvaluateFirst(x) && Apply(x, out);
}

// Shared by the one-operand function sections below, up to its #undef after the conversions.
#define PLUVO_DEFINE_FUNCTION(Class) PLUVO_DEFINE_CLASS_NOPROPS(Class, TFunctionOperator, "Condition")

// ------------------------------------------------------------ ABS, ROUND, TRUNC

PLUVO_DEFINE_FUNCTION(TAbsValOperator)

bool TAbsValOperator::Apply(const CondValue &x, CondValue &out) const
{
    switch (x.type) {
    case ctByte:
        out = x;
        return true;
    case ctInteger:
        // Widened before taking the absolute value, because that of -2147483648 does not fit 32
        // bits; it comes out as the Float 2147483648.
        out = wholeResult(std::abs(qint64(x.whole)));
        return true;
    case ctFloat:
        out = CondValue::ofFloat(std::fabs(x.real));
        return true;
    default:
        return false;
    }
}

TypeMask TAbsValOperator::TypesFor(TypeMask operand) const
{
    return TypeMask(operand & kNumericTypes);
}

namespace {

bool roundLike(const CondValue &x, double (*fn)(double), CondValue &out)
{
    // Whole operands pass through untouched, so a Byte stays a Byte; only a Float is rounded, and
    // it gives an Integer or nothing.
    if (x.isWhole()) {
        out = x;
        return true;
    }
    return x.type == ctFloat && floatToInteger(x.real, fn, out);
}

TypeMask roundTypes(TypeMask operand)
{
    // Mirrors roundLike: an operand that may be a Byte or a Float can give a Byte or an Integer,
    // so both bits are set.
    TypeMask m = 0;
    if (has(operand, ctByte))
        m |= typeBit(ctByte);
    if (has(operand, ctInteger) || has(operand, ctFloat))
        m |= typeBit(ctInteger);
    return m;
}

} // namespace

PLUVO_DEFINE_FUNCTION(TRoundOperator)
bool TRoundOperator::Apply(const CondValue &x, CondValue &out) const
{
    return roundLike(x, &roundHalfEven, out);
}
TypeMask TRoundOperator::TypesFor(TypeMask operand) const
{
    return roundTypes(operand);
}

PLUVO_DEFINE_FUNCTION(TTruncOperator)
bool TTruncOperator::Apply(const CondValue &x, CondValue &out) const
{
    return roundLike(x, &truncate, out);
}
TypeMask TTruncOperator::TypesFor(TypeMask operand) const
{
    return roundTypes(operand);
}

// ------------------------------------------------------- functions giving a Float

namespace {

// A numeric operand through a function of doubles; `valid` limits the domain.
bool floatFunction(const CondValue &x, double (*fn)(double), bool (*valid)(double), CondValue &out)
{
    if (!x.isNumeric())
        return false;
    const double d = x.number();
    // A null valid accepts any number. NaN fails both domain tests used here, so LN and SQRT give
    // no result for it.
    if (valid && !valid(d))
        return false;
    out = CondValue::ofFloat(fn(d));
    return true;
}

TypeMask floatWhenNumeric(TypeMask operand)
{
    // One numeric type among the possible ones is enough, as the mask lists what may come out, not
    // what must. An empty mask means no result type is expected.
    return (operand & kNumericTypes) ? typeBit(ctFloat) : TypeMask(0);
}

double fracOf(double d)
{
    // The sign of the operand is kept: -2.75 gives -0.75.
    return d - std::trunc(d);
}
double squareOf(double d)
{
    return d * d;
}
double cosOf(double d)
{
    return std::cos(d);
}
double sinOf(double d)
{
    return std::sin(d);
}
double atanOf(double d)
{
    return std::atan(d);
}
double expOf(double d)
{
    return std::exp(d);
}
double lnOf(double d)
{
    return std::log(d);
}
double sqrtOf(double d)
{
    return std::sqrt(d);
}
bool positive(double d)
{
    return d > 0;
}
bool notNegative(double d)
{
    return d >= 0;
}

} // namespace

// Defines a class together with its Apply and TypesFor, so the value rule and the type rule stay
// paired for these functions.
#define PLUVO_DEFINE_FLOAT_FUNCTION(Class, fn, valid)                                                        \
    PLUVO_DEFINE_FUNCTION(Class)                                                                             \
    bool Class::Apply(const CondValue &x, CondValue &out) const                                              \
    {                                                                                                        \
        return floatFunction(x, fn, valid, out);                                                             \
    }                                                                                                        \
    TypeMask Class::TypesFor(TypeMask operand) const                                                         \
    {                                                                                                        \
        return floatWhenNumeric(operand);                                                                    \
    }

// Only LN and SQRT limit their domain: LN needs a number above zero, while SQRT also takes zero
// itself.
PLUVO_DEFINE_FLOAT_FUNCTION(TCosOperator, &cosOf, nullptr)
PLUVO_DEFINE_FLOAT_FUNCTION(TSinOperator, &sinOf, nullptr)
PLUVO_DEFINE_FLOAT_FUNCTION(TArcTanOperator, &atanOf, nullptr)
PLUVO_DEFINE_FLOAT_FUNCTION(TExpOperator, &expOf, nullptr)
PLUVO_DEFINE_FLOAT_FUNCTION(TFracOperator, &fracOf, nullptr)
PLUVO_DEFINE_FLOAT_FUNCTION(TLnOperator, &lnOf, &positive)
PLUVO_DEFINE_FLOAT_FUNCTION(TSqrOperator, &squareOf, nullptr)
PLUVO_DEFINE_FLOAT_FUNCTION(TSqrtOperator, &sqrtOf, &notNegative)
#undef PLUVO_DEFINE_FLOAT_FUNCTION

// ------------------------------------------------------------------ ODD, -x

PLUVO_DEFINE_FUNCTION(TOddOperator)

bool TOddOperator::Apply(const CondValue &x, CondValue &out) const
{
    if (!x.isWhole())
        return false;
    // Testing the lowest bit works for negative numbers too, where -3 % 2 would give -1 rather
    // than 1.
    out.setBoolean((x.whole & 1) != 0);
    return true;
}

TypeMask TOddOperator::TypesFor(TypeMask operand) const
{
    return (operand & kWholeTypes) ? typeBit(ctBoolean) : TypeMask(0);
}

PLUVO_DEFINE_FUNCTION(TUnMinusOperator)

bool TUnMinusOperator::Apply(const CondValue &x, CondValue &out) const
{
    if (x.isWhole()) {
        // Widened first, since negating -2147483648 would overflow 32 bits. A Byte operand gives
        // an Integer, as a Byte 5 becomes -5.
        out = wholeResult(-qint64(x.whole));
        return true;
    }
    if (x.type == ctFloat) {
        out = CondValue::ofFloat(-x.real);
        return true;
    }
    return false;
}

TypeMask TUnMinusOperator::TypesFor(TypeMask operand) const
{
    TypeMask m = 0;
    if (operand & kWholeTypes)
        m |= typeBit(ctInteger);
    if (has(operand, ctFloat))
        m |= typeBit(ctFloat);
    return m;
}

// -------------------------------------------------------------- conversions

namespace {

// A conversion that accepts the operand types of `accepted`, as a mask.
bool convert(const CondValue &x, TypeMask accepted, CondType to, CondValue &out)
{
    // The presence test comes first, so the type of an absent value is never looked up in the
    // mask. Of the conversions below, only the one to Integer can reach the Float range check that
    // follows, since those to Boolean, Char and Byte do not accept a Float.
    if (!x.has() || !(accepted & typeBit(x.type)))
        return false;
    // A Float beyond the 64-bit range cannot be truncated to a whole number.
    if (x.type == ctFloat && to != ctFloat && to != ctString &&
        !(std::isfinite(x.real) && std::fabs(x.real) < 9.2e18))
        return false;
    out = ConvertValue(x, to);
    // An accepted type does not guarantee a converted value, so the answer depends on whether
    // ConvertValue produced one.
    return out.has();
}

// These masks decide what is accepted at evaluation. Float and String are left out of the Boolean,
// Char and Byte masks, so such operands give no result there.
constexpr TypeMask kConvertibleToBoolean = typeBit(ctBoolean) | typeBit(ctByte) | typeBit(ctInteger);
constexpr TypeMask kConvertibleToChar = typeBit(ctChar) | typeBit(ctByte);
constexpr TypeMask kConvertibleToByte = typeBit(ctBoolean) | typeBit(ctChar) | typeBit(ctByte) | typeBit(ctInteger);
constexpr TypeMask kConvertibleToInteger =
    typeBit(ctChar) | typeBit(ctByte) | typeBit(ctFloat) | typeBit(ctString) | typeBit(ctInteger);
constexpr TypeMask kConvertibleToFloat = typeBit(ctByte) | typeBit(ctFloat) | typeBit(ctString) | typeBit(ctInteger);
constexpr TypeMask kConvertibleToString = typeBit(ctBoolean) | typeBit(ctChar) | typeBit(ctByte) | typeBit(ctFloat) |
                               typeBit(ctString) | typeBit(ctInteger);

// The operand types whose presence makes the static type known. TOINTEGER
// and TOFLOAT read Strings too, yet their static rule does not list them.
constexpr TypeMask kToIntegerStatic =
    typeBit(ctByte) | typeBit(ctFloat) | typeBit(ctChar) | typeBit(ctInteger);
constexpr TypeMask kToFloatStatic = typeBit(ctByte) | typeBit(ctFloat) | typeBit(ctInteger);

} // namespace

// The accepted mask governs Apply and staticMask governs TypesFor. They differ only for TOINTEGER
// and TOFLOAT: an operand known to be a String has an empty static mask there, yet can still
// convert when evaluated.
#define PLUVO_DEFINE_CONVERSION(Class, accepted, staticMask, to)                                             \
    PLUVO_DEFINE_FUNCTION(Class)                                                                             \
    bool Class::Apply(const CondValue &x, CondValue &out) const                                              \
    {                                                                                                        \
        return convert(x, accepted, to, out);                                                                \
    }                                                                                                        \
    TypeMask Class::TypesFor(TypeMask operand) const                                                         \
    {                                                                                                        \
        return (operand & (staticMask)) ? typeBit(to) : TypeMask(0);                                         \
    }

PLUVO_DEFINE_CONVERSION(TNaBooleanOperator, kConvertibleToBoolean, kConvertibleToBoolean, ctBoolean)
PLUVO_DEFINE_CONVERSION(TNaCharOperator, kConvertibleToChar, kConvertibleToChar, ctChar)
PLUVO_DEFINE_CONVERSION(TNaByteOperator, kConvertibleToByte, kConvertibleToByte, ctByte)
PLUVO_DEFINE_CONVERSION(TNaFloatOperator, kConvertibleToFloat, kToFloatStatic, ctFloat)
PLUVO_DEFINE_CONVERSION(TNaIntegerOperator, kConvertibleToInteger, kToIntegerStatic, ctInteger)
#undef PLUVO_DEFINE_CONVERSION
#undef PLUVO_DEFINE_FUNCTION

PLUVO_DEFINE_CLASS_NOPROPS(TNaStringOperator, TOnePtrOperator, "Condition")

bool TNaStringOperator::Evaluate(CondValue &out)
{
    CondValue x;
    // This node derives from TOnePtrOperator directly because TFunctionOperator::Evaluate would
    // stop at a failed operand, before a fallback could be supplied. A missing or unconvertible
    // value gives an empty String, and the node itself never fails.
    if (EvaluateFirst(x) && (kConvertibleToString & typeBit(x.type)))
        out = ConvertValue(x, ctString);
    else
        out = CondValue::ofString(QString());
    return true;
}

TypeMask TNaStringOperator::ResultTypes() const
{
    return (FirstTypes() & kConvertibleToString) ? typeBit(ctString) : TypeMask(0);
}

// ---------------------------------------------------------- binary arithmetic

#define PLUVO_DEFINE_BINARY(Class) PLUVO_DEFINE_CLASS_NOPROPS(Class, TTwoPtrOperator, "Condition")

namespace {

// + and - of numbers: whole and whole stays whole (a Float when it leaves
// 32 bits); a Float with any number gives a Float.
bool addNumbers(const CondValue &a, const CondValue &b, int sign, CondValue &out)
{
    if (a.isWhole() && b.isWhole()) {
        // Both operands are widened, so the sum cannot overflow before wholeResult checks it:
        // 2147483647 + 1 becomes the Float 2147483648. The sign is 1 for plus and -1 for minus.
        out = wholeResult(qint64(a.whole) + sign * qint64(b.whole));
        return true;
    }
    if (a.isNumeric() && b.isNumeric()) {
        out = CondValue::ofFloat(a.number() + sign * b.number());
        return true;
    }
    return false;
}

TypeMask addTypes(TypeMask a, TypeMask b)
{
    TypeMask m = 0;
    // Two whole operands set both bits, because whether the sum stays within 32 bits is known only
    // once the values are.
    if ((a & kWholeTypes) && (b & kWholeTypes))
        m |= typeBit(ctInteger) | typeBit(ctFloat);
    // A Float on either side makes the result a Float, provided the other side can be a number.
    if ((has(a, ctFloat) && (b & kNumericTypes)) || (has(b, ctFloat) && (a & kNumericTypes)))
        m |= typeBit(ctFloat);
    return m;
}

TypeMask floatWhenBothNumeric(TypeMask a, TypeMask b)
{
    return ((a & kNumericTypes) && (b & kNumericTypes)) ? typeBit(ctFloat) : TypeMask(0);
}

TypeMask integerWhenBothWhole(TypeMask a, TypeMask b)
{
    return ((a & kWholeTypes) && (b & kWholeTypes)) ? typeBit(ctInteger) : TypeMask(0);
}

} // namespace

PLUVO_DEFINE_BINARY(TPlusOperator)

bool TPlusOperator::Combine(const CondValue &a, const CondValue &b, CondValue &out)
{
    // Text is tried before numbers. Two Chars join into a String, 'a' and 'b' giving "ab", while
    // text paired with a number falls through to addNumbers, which accepts numbers only.
    if (isTextual(a) && isTextual(b)) {
        out = CondValue::ofString(textOf(a) + textOf(b));
        return true;
    }
    return addNumbers(a, b, 1, out);
}

TypeMask TPlusOperator::ResultTypes() const
{
    const TypeMask a = FirstTypes();
    const TypeMask b = SecondTypes();
    constexpr TypeMask textual = typeBit(ctString) | typeBit(ctChar);
    TypeMask m = addTypes(a, b);
    // Added to the numeric possibilities rather than replacing them, since an operand whose type
    // is not settled may turn out to be text or a number.
    if ((a & textual) && (b & textual))
        m |= typeBit(ctString);
    return m;
}

PLUVO_DEFINE_BINARY(TMinusOperator)

bool TMinusOperator::Combine(const CondValue &a, const CondValue &b, CondValue &out)
{
    return addNumbers(a, b, -1, out);
}

TypeMask TMinusOperator::ResultTypes() const
{
    return addTypes(FirstTypes(), SecondTypes());
}

PLUVO_DEFINE_BINARY(TKratOperator)

bool TKratOperator::Combine(const CondValue &a, const CondValue &b, CondValue &out)
{
    if (!a.isNumeric() || !b.isNumeric())
        return false;
    const double product = a.number() * b.number();
    // The size is judged on the double product, so the whole multiplication runs only once it is
    // known not to overflow: 50000 * 50000 is 2500000000 and stays a Float.
    if (a.isWhole() && b.isWhole() && std::fabs(product) <= kMaxInt)
        out = CondValue::ofInteger(a.whole * b.whole);
    else
        out = CondValue::ofFloat(product);
    return true;
}

TypeMask TKratOperator::ResultTypes() const
{
    const TypeMask a = FirstTypes();
    const TypeMask b = SecondTypes();
    // Both types are possible for whole operands, as a large product leaves the Integer range.
    return floatWhenBothNumeric(a, b) | integerWhenBothWhole(a, b);
}

PLUVO_DEFINE_BINARY(TDelenoOperator)

bool TDelenoOperator::Combine(const CondValue &a, const CondValue &b, CondValue &out)
{
    // A zero divisor gives no result, as MOD and DIV do, rather than an
    // error that would stop the caller's whole walk.
    if (!a.isNumeric() || !b.isNumeric() || b.number() == 0.0)
        return false;
    // Division gives a Float even when it comes out even: 6 / 2 is the Float 3, not an Integer.
    // DIV is the whole-number form.
    out = CondValue::ofFloat(a.number() / b.number());
    return true;
}

TypeMask TDelenoOperator::ResultTypes() const
{
    return floatWhenBothNumeric(FirstTypes(), SecondTypes());
}

PLUVO_DEFINE_BINARY(TModOperator)

bool TModOperator::Combine(const CondValue &a, const CondValue &b, CondValue &out)
{
    if (!a.isWhole() || !b.isWhole() || b.whole == 0)
        return false;
    // Computed in 64 bits because -2147483648 % -1 overflows in 32. The remainder takes the sign
    // of the dividend, so -7 MOD 3 is -1, and being smaller in size than the divisor it fits the
    // cast.
    out = CondValue::ofInteger(qint32(qint64(a.whole) % qint64(b.whole)));
    return true;
}

TypeMask TModOperator::ResultTypes() const
{
    return integerWhenBothWhole(FirstTypes(), SecondTypes());
}

PLUVO_DEFINE_BINARY(TDivOperator)

bool TDivOperator::Combine(const CondValue &a, const CondValue &b, CondValue &out)
{
    if (!a.isWhole() || !b.isWhole() || b.whole == 0)
        return false;
    // The quotient is cut toward zero, so -7 DIV 2 is -3. Dividing -2147483648 by -1 gives
    // 2147483648, which wholeResult returns as a Float.
    out = wholeResult(qint64(a.whole) / qint64(b.whole));
    return true;
}

TypeMask TDivOperator::ResultTypes() const
{
    return integerWhenBothWhole(FirstTypes(), SecondTypes());
}

#undef PLUVO_DEFINE_BINARY

// --------------------------------------------------------------- text tests

PLUVO_DEFINE_CLASS(TSubstrOperator, TTwoPtrOperator, "Condition")

void TSubstrOperator::declareProperties(PropertyTable<TSubstrOperator> &t)
{
    t.add("FindStatus", &Self::FindStatus, &Self::SetFindStatus);
}

bool TSubstrOperator::Evaluate(CondValue &out)
{
    CondValue a;
    // Only Strings will do here; a Char is refused, although plus accepts it as text.
    if (!EvaluateFirst(a) || a.type != ctString)
        return false;
    CondValue b;
    if (!EvaluateSecond(b) || b.type != ctString)
        return false;
    bool found = false;
    switch (m_findStatus) {
    case fsContains:
        found = a.text.contains(b.text, Qt::CaseInsensitive);
        break;
    case fsStarts:
        found = a.text.startsWith(b.text, Qt::CaseInsensitive);
        break;
    case fsEnds:
        found = a.text.endsWith(b.text, Qt::CaseInsensitive);
        break;
    case fsMatch:
        // The m_compiled flag is needed because m_pattern starts out empty, and an empty first
        // pattern would otherwise look already compiled. An invalid pattern is remembered as well,
        // so repeating it fails without compiling again. Evaluating a MATCH node therefore changes
        // its state, and two threads must not do so on one node at once.
        if (!m_compiled || b.text != m_pattern) {
            m_pattern = b.text;
            m_regex = QRegularExpression(b.text, QRegularExpression::MultilineOption);
            m_compiled = true;
        }
        // A pattern that is not a regular expression gives no result.
        if (!m_regex.isValid())
            return false;
        // The pattern may match anywhere in the text; it has to carry its own anchors, which in
        // multi-line mode also match at line breaks.
        found = m_regex.match(a.text).hasMatch();
        break;
    default:
        return false;
    }
    out.setBoolean(found);
    return true;
}

} // namespace pluvo
