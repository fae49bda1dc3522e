/*
 * Evaluates and type-checks the nodes of a script expression tree: constants, sign, NOT,
 * arithmetic, AND/OR and comparisons. Before a run, a node derives from its operands the set of
 * types it may yield and, where certain, one exact type; both answers are cached until an operand
 * is replaced. At run time a two-operand node usually evaluates its first operand into the
 * caller's record and its second into a local, then overwrites the record with the result. The
 * integer and Boolean shortcuts skip that record, hold only for a node with that static type, and
 * have to agree with Evaluate in value and error.
 */
#include "platform/script/program/e_QexOperators.h"

#include "platform/core/text/BooleanName.h"

#include "platform/script/program/QexErrors.h"
#include "platform/script/program/e_QexVariables.h"

#include <cmath>

namespace pluvo {

namespace {

constexpr const char *kQexOperatorsUnit = "QexOperators";

// Callers carry on after this call as if the failed case were gone, without a return of their own,
// so it must keep throwing on every path.
[[noreturn]] void raiseOperatorError(int number)
{
    throw TLangError(number);
}

// The type must lie in 0..7; kNoValue would make qexBit shift by an invalid count.
bool may(QexTypes types, int type)
{
    return (types & qexBit(type)) != 0;
}

bool mayIntegral(QexTypes types)
{
    return (types & kIntegralTypes) != 0;
}

bool mayNumeric(QexTypes types)
{
    return (types & kNumericTypes) != 0;
}

bool mayText(QexTypes types)
{
    return (types & kTextTypes) != 0;
}

bool isText(const QexValue &v)
{
    return v.type == _Char || v.type == _String;
}

// Integer arithmetic of the language wraps at 32 bits.
qint32 wrapAdd(qint32 a, qint32 b)
{
    return qint32(quint32(a) + quint32(b));
}

// The subtraction runs on unsigned numbers because signed overflow is undefined in C++:
// -2147483648 - 1 becomes 2147483647.
qint32 wrapSub(qint32 a, qint32 b)
{
    return qint32(quint32(a) - quint32(b));
}

// The lowest integer has no positive counterpart and stays as it is: the negation of -2147483648
// is -2147483648.
qint32 wrapNeg(qint32 a)
{
    return qint32(0u - quint32(a));
}

// The static type of +, - and * on two operands of known types; kNoValue
// when it depends on the values.
int arithmeticStaticType(const TQexOperator *a, const TQexOperator *b, bool integersStay, bool texts)
{
    // kNoValue is the cautious answer throughout: it costs only the shortcut, while a wrongly
    // claimed type would make a caller read the wrong member of the value's union.
    if (!a || !b)
        return kNoValue;
    const int ta = a->StaticType();
    const int tb = b->StaticType();
    // With integersStay false the result may leave the integers (a product can become a float), so
    // two integers prove nothing here.
    if (ta == _Integer && tb == _Integer)
        return integersStay ? _Integer : kNoValue;
    // A static _Byte is not counted as a number here, so such operands take the general path
    // through Evaluate.
    const bool na = ta == _Integer || ta == _Float;
    const bool nb = tb == _Integer || tb == _Float;
    if (na && nb)
        return _Float;
    if (texts && (ta == _Char || ta == _String) && (tb == _Char || tb == _String))
        return _String;
    return kNoValue;
}

} // namespace

// --------------------------------------------------------------- TQexOperator

PLUVO_DEFINE_CLASS_NOPROPS(TQexOperator, TTechnology, kQexOperatorsUnit)

bool TQexOperator::GetTypeItem(int type) const
{
    // Reads false outside the bracket of GetTypeInfo and ClearTypeInfo, whatever bits are set, and
    // for types the eight-bit set cannot hold, kNoValue among them.
    return m_hasTypeList && type >= 0 && type < 8 && (m_typeList & qexBit(type));
}

void TQexOperator::SetTypeItem(int type, bool flag)
{
    if (type < 0 || type >= 8)
        return;
    // Writing a bit does not open the bracket, and the next GetTypeInfo overwrites it with the
    // computed set.
    m_typeList = flag ? QexTypes(m_typeList | qexBit(type)) : QexTypes(m_typeList & ~qexBit(type));
}

void TQexOperator::GetTypeInfo()
{
    m_typeList = ResultTypes();
    m_hasTypeList = true;
}

void TQexOperator::ClearTypeInfo()
{
    m_typeList = 0;
    m_hasTypeList = false;
}

bool TQexOperator::TypeCheck()
{
    // Runs a whole bracket of its own, so a list the caller had filled before is gone afterwards.
    // An empty set means that no combination of the operands' types fits the operator.
    GetTypeInfo();
    const bool any = m_typeList != 0;
    ClearTypeInfo();
    return any;
}

// Reads the integer member without looking at the type, which is sound only when the static type
// is _Integer. The overrides below avoid the record where both operands are proved integers.
qint32 TQexOperator::EvaluateInteger()
{
    QexValue v;
    Evaluate(v);
    return v.i;
}

bool TQexOperator::EvaluateBoolean()
{
    QexValue v;
    Evaluate(v);
    return v.b;
}

void TQexOperator::DoIt()
{
    TTechnology::DoIt();
    // The Output of the previous run is released before the new value is computed, so repeated
    // runs do not pile up elements, and an error in Evaluate leaves Output empty rather than
    // stale.
    CleanData();
    QexValue v;
    Evaluate(v);
    SetOutput(NewValueElement(v));
}

void TQexOperator::replaceOperand(ChildField<TQexOperator> &field, TQexOperator *op)
{
    // Setting the same operand again must stop here, since the replacement below frees the operand
    // the field holds.
    if (op == field.get())
        return;
    field.replace(*GetTools(), op);
    NoteOperand(op);
    // Only this node's cached types are dropped, not those of the nodes above it, so a subtree
    // should be complete before its parents are asked for their types.
    forgetTypes();
}

void TQexOperator::CleanData()
{
    // Output is detached before the delete, so that the node does not refer to a freed element
    // meanwhile. An element that may not be freed is only detached.
    TElement *output = Output();
    SetOutput(nullptr);
    if (output && output->IsPossibleToFree())
        delete output;
}

// ------------------------------------------------------------ TQexPtrOperator

PLUVO_DEFINE_CLASS(TQexPtrOperator, TQexOperator, kQexOperatorsUnit)

void TQexPtrOperator::declareProperties(PropertyTable<TQexPtrOperator> &t)
{
    t.add("FirstOperator", &Self::GetFirstOperator, &Self::SetFirstOperator).stored(false);
}

void TQexPtrOperator::SetFirstOperator(TQexOperator *op)
{
    replaceOperand(m_first, op);
}

void TQexPtrOperator::EvaluateFirst()
{
    // Cleared first, so that the result is none when there is no operand, when its DoIt throws, or
    // when its Output is not a typed value element.
    m_firstResult = nullptr;
    if (!m_first)
        return;
    m_first->DoIt();
    m_firstResult = dynamic_cast<TTypeElement *>(m_first->Output());
}

void TQexPtrOperator::CleanOperandData()
{
    if (m_first)
        m_first->CleanData();
    // The result is borrowed from the operand's Output, which the CleanData above may just have
    // deleted, so the pointer must not outlive it.
    m_firstResult = nullptr;
}

// --------------------------------------------------------- TQexTwoPtrOperator

PLUVO_DEFINE_CLASS(TQexTwoPtrOperator, TQexPtrOperator, kQexOperatorsUnit)

void TQexTwoPtrOperator::declareProperties(PropertyTable<TQexTwoPtrOperator> &t)
{
    t.add("SecondOperator", &Self::GetSecondOperator, &Self::SetSecondOperator).stored(false);
}

void TQexTwoPtrOperator::SetFirstOperator(TQexOperator *op)
{
    TQexPtrOperator::SetFirstOperator(op);
    // The stored readers point into the old operand, so the decision goes back to undecided (-1)
    // and the next integerOperands call builds them anew.
    m_integerOperands = -1;
}

void TQexTwoPtrOperator::SetSecondOperator(TQexOperator *op)
{
    m_integerOperands = -1;
    replaceOperand(m_second, op);
}

void TQexTwoPtrOperator::EvaluateSecond()
{
    m_secondResult = nullptr;
    // Depends on EvaluateFirst having run before: without a first result the second operand, and
    // any effect it has, is skipped.
    if (!m_second || !m_firstResult)
        return;
    m_second->DoIt();
    m_secondResult = dynamic_cast<TTypeElement *>(m_second->Output());
}

void TQexTwoPtrOperator::CleanOperandData()
{
    TQexPtrOperator::CleanOperandData();
    if (m_second)
        m_second->CleanData();
    m_secondResult = nullptr;
}

void TQexTwoPtrOperator::decideIntegerOperands()
{
    // Readers are filled in only when both operands qualify, so m_integer may be read only after
    // integerOperands has answered true. One integer operand beside a float leaves both readers
    // unset.
    const bool integers =
        m_first && m_second && m_first->IsStatically(_Integer) && m_second->IsStatically(_Integer);
    m_integerOperands = integers ? 1 : 0;
    if (integers) {
        m_integer[0] = IntegerOperandOf(m_first);
        m_integer[1] = IntegerOperandOf(m_second);
    }
}

// The first operand runs completely before the second, which matters when operands have effects.
// Callers may pass their own output record as `a`; on return both records hold values, so the
// operators need to check only the types.
void TQexTwoPtrOperator::evaluateBoth(QexValue &a, QexValue &b)
{
    if (!m_first)
        raiseOperatorError(re_Internal);
    m_first->Evaluate(a);
    if (!a.has() || !m_second)
        raiseOperatorError(re_Internal);
    m_second->Evaluate(b);
    if (!b.has())
        raiseOperatorError(re_Internal);
}

// ------------------------------------------------------------------ TQexConst

PLUVO_DEFINE_CLASS(TQexConst, TQexOperator, kQexOperatorsUnit)

void TQexConst::declareProperties(PropertyTable<TQexConst> &t)
{
    t.add("Constant", &Self::Constant, &Self::SetConstant).stored(false);
}

void TQexConst::SetConstant(TTypeElement *constant)
{
    if (constant == m_constant.get())
        return;
    m_constant.replace(*this, constant);
    // The value is taken out of the element once, here, so that evaluating the constant needs no
    // element. With no constant the record is no value and the type set becomes empty.
    m_value = ValueOfElement(constant);
    forgetTypes();
}

void TQexConst::DoIt()
{
    // Calls TTool::DoIt directly, passing over the DoIt of the classes between, which would build
    // Output from Evaluate instead of copying the constant.
    TTool::DoIt();
    CleanData();
    // Output has to be a copy because CleanData may delete it, while the constant must survive for
    // the next run.
    SetOutput(m_constant ? m_constant->SelfCopy() : nullptr);
}

QexTypes TQexConst::ComputeTypes() const
{
    // The test comes first because kNoValue is -1 and has no bit in the set.
    return m_value.has() ? qexBit(m_value.type) : QexTypes(0);
}

// ---------------------------------------------------------------- TQexUnMinus

PLUVO_DEFINE_CLASS_NOPROPS(TQexUnMinus, TQexPtrOperator, kQexOperatorsUnit)

void TQexUnMinus::Evaluate(QexValue &out)
{
    if (!m_first)
        raiseOperatorError(re_Internal);
    m_first->Evaluate(out);
    if (!out.has())
        raiseOperatorError(re_Internal);
    if (out.isIntegral()) {
        out.i = wrapNeg(out.i);
        // A negated byte becomes an integer, since the result need not fit a byte: 5 gives -5.
        // ComputeTypes follows the same rule.
        out.type = _Integer;
    } else if (out.type == _Float) {
        out.f = -out.f;
    } else {
        // The record still holds the operand's value, so it is emptied before the throw and the
        // caller is not left with a value that looks like a result.
        out = QexValue();
        raiseOperatorError(re_TypeMismatch);
    }
}

qint32 TQexUnMinus::EvaluateInteger()
{
    // No check for a missing operand is needed under the shortcut's precondition: the static type
    // is _Integer only when an operand exists and is itself statically _Integer.
    return wrapNeg(m_first->EvaluateInteger());
}

QexTypes TQexUnMinus::ComputeTypes() const
{
    const QexTypes t = m_first ? m_first->ResultTypes() : 0;
    QexTypes r = 0;
    if (mayIntegral(t))
        r |= qexBit(_Integer);
    if (may(t, _Float))
        r |= qexBit(_Float);
    return r;
}

int TQexUnMinus::ComputeStaticType() const
{
    const int t = m_first ? m_first->StaticType() : kNoValue;
    return t == _Integer || t == _Float ? t : kNoValue;
}

// -------------------------------------------------------------------- TQexNot

PLUVO_DEFINE_CLASS_NOPROPS(TQexNot, TQexPtrOperator, kQexOperatorsUnit)

void TQexNot::Evaluate(QexValue &out)
{
    if (!m_first)
        raiseOperatorError(re_Internal);
    m_first->Evaluate(out);
    if (!out.has())
        raiseOperatorError(re_Internal);
    if (out.type != _Boolean) {
        out = QexValue();
        raiseOperatorError(re_TypeMismatch);
    }
    out.b = !out.b;
}

bool TQexNot::EvaluateBoolean()
{
    // This node's static type is _Boolean whatever its operand is, so the operand has to be asked
    // separately. One of unproved type goes through Evaluate, which raises the type mismatch.
    if (m_first && m_first->IsStatically(_Boolean))
        return !m_first->EvaluateBoolean();
    QexValue v;
    Evaluate(v);
    return v.b;
}

QexTypes TQexNot::ComputeTypes() const
{
    return m_first && may(m_first->ResultTypes(), _Boolean) ? qexBit(_Boolean) : QexTypes(0);
}

// --------------------------------------------------------------- arithmetic

PLUVO_DEFINE_CLASS_NOPROPS(TQexPlus, TQexTwoPtrOperator, kQexOperatorsUnit)
PLUVO_DEFINE_CLASS_NOPROPS(TQexMinus, TQexTwoPtrOperator, kQexOperatorsUnit)
PLUVO_DEFINE_CLASS_NOPROPS(TQexKrat, TQexTwoPtrOperator, kQexOperatorsUnit)
PLUVO_DEFINE_CLASS_NOPROPS(TQexDeleno, TQexTwoPtrOperator, kQexOperatorsUnit)
PLUVO_DEFINE_CLASS_NOPROPS(TQexMod, TQexTwoPtrOperator, kQexOperatorsUnit)
PLUVO_DEFINE_CLASS_NOPROPS(TQexDiv, TQexTwoPtrOperator, kQexOperatorsUnit)

namespace {

// + and -: two integers wrap at 32 bits, a float with a number gives a
// float, and (for + only) two texts are joined.
void additive(QexValue &a, const QexValue &b, bool subtract)
{
    if (a.isIntegral() && b.isIntegral()) {
        a.i = subtract ? wrapSub(a.i, b.i) : wrapAdd(a.i, b.i);
        // Two bytes also give an integer: 200 + 100 is 300 and does not wrap at 256.
        a.type = _Integer;
    } else if ((a.type == _Float && b.isNumeric()) || (a.isNumeric() && b.type == _Float)) {
        // The sum is complete before it is assigned to `a`, so `a` can serve as operand and result
        // at once.
        a = QexValue::ofFloat(subtract ? a.asFloat() - b.asFloat() : a.asFloat() + b.asFloat());
    } else if (!subtract && isText(a) && isText(b)) {
        // Two characters join into a string as well: 'a' + 'b' gives "ab", never a character.
        a = QexValue::ofString(a.asString() + b.asString());
    } else {
        a = QexValue();
        raiseOperatorError(re_TypeMismatch);
    }
}

// Pairs the possibilities of both sides, mirroring the branches of additive; the two must change
// together. {Integer, Float} with {Integer} gives {Integer, Float}, while {Integer} with {String}
// gives the empty set, which TypeCheck reports as false.
QexTypes additiveTypes(const TQexOperator *first, const TQexOperator *second, bool texts)
{
    if (!first || !second)
        return 0;
    const QexTypes a = first->ResultTypes();
    const QexTypes b = second->ResultTypes();
    QexTypes r = 0;
    if (mayIntegral(a) && mayIntegral(b))
        r |= qexBit(_Integer);
    if ((may(a, _Float) && mayNumeric(b)) || (mayNumeric(a) && may(b, _Float)))
        r |= qexBit(_Float);
    if (texts && mayText(a) && mayText(b))
        r |= qexBit(_String);
    return r;
}

} // namespace

void TQexPlus::Evaluate(QexValue &out)
{
    QexValue b;
    evaluateBoth(out, b);
    additive(out, b, false);
}

qint32 TQexPlus::EvaluateInteger()
{
    if (!integerOperands())
        return TQexOperator::EvaluateInteger();
    // The first operand is read into a local because C++ does not fix the order in which call
    // arguments are evaluated, and reading an operand may run code with effects. The other integer
    // shortcuts do the same.
    const qint32 a = readInteger(m_integer[0]);
    return wrapAdd(a, readInteger(m_integer[1]));
}

QexTypes TQexPlus::ComputeTypes() const
{
    return additiveTypes(m_first, m_second, true);
}

int TQexPlus::ComputeStaticType() const
{
    return arithmeticStaticType(m_first, m_second, true, true);
}

void TQexMinus::Evaluate(QexValue &out)
{
    QexValue b;
    evaluateBoth(out, b);
    additive(out, b, true);
}

qint32 TQexMinus::EvaluateInteger()
{
    if (!integerOperands())
        return TQexOperator::EvaluateInteger();
    const qint32 a = readInteger(m_integer[0]);
    return wrapSub(a, readInteger(m_integer[1]));
}

QexTypes TQexMinus::ComputeTypes() const
{
    // Texts are left out, as there is no difference of two strings; additive raises a mismatch for
    // them when subtracting.
    return additiveTypes(m_first, m_second, false);
}

int TQexMinus::ComputeStaticType() const
{
    return arithmeticStaticType(m_first, m_second, true, false);
}

void TQexKrat::Evaluate(QexValue &out)
{
    QexValue b;
    evaluateBoth(out, b);
    if (!out.isNumeric() || !b.isNumeric()) {
        out = QexValue();
        raiseOperatorError(re_TypeMismatch);
    }
    if (out.isIntegral() && b.isIntegral()) {
        // An integer product that does not fit 32 bits becomes a float.
        const double product = double(out.i) * double(b.i);
        // The bound is symmetric, so -2147483648 also becomes a float although it would fit. 50000
        // * 50000 gives the float 2500000000, while 40000 * 50000 stays the integer 2000000000.
        if (std::fabs(product) <= 2147483647.0)
            out = QexValue::ofInteger(qint32(qint64(out.i) * qint64(b.i)));
        else
            out = QexValue::ofFloat(product);
    } else {
        out = QexValue::ofFloat(out.asFloat() * b.asFloat());
    }
}

qint32 TQexKrat::EvaluateInteger()
{
    // The static type of a product is never _Integer, so a caller that keeps to the shortcut's
    // precondition does not get here; the same holds for the division below.
    return TQexOperator::EvaluateInteger();
}

QexTypes TQexKrat::ComputeTypes() const
{
    if (!m_first || !m_second)
        return 0;
    const QexTypes a = m_first->ResultTypes();
    const QexTypes b = m_second->ResultTypes();
    if (!mayNumeric(a) || !mayNumeric(b))
        return 0;
    // The float bit is set even for two integers, because their product may outgrow 32 bits.
    QexTypes r = qexBit(_Float);
    if (mayIntegral(a) && mayIntegral(b))
        r |= qexBit(_Integer);
    return r;
}

int TQexKrat::ComputeStaticType() const
{
    // Two integers give an integer or, beyond 32 bits, a float.
    return arithmeticStaticType(m_first, m_second, false, false);
}

void TQexDeleno::Evaluate(QexValue &out)
{
    QexValue b;
    evaluateBoth(out, b);
    if (!out.isNumeric() || !b.isNumeric()) {
        out = QexValue();
        raiseOperatorError(re_TypeMismatch);
    }
    // Integers are divided as floats too: 7 / 2 gives 3.5, and 6 / 2 gives the float 3.0. A
    // negative zero compares equal to 0.0 and is refused as well.
    const double divisor = b.asFloat();
    // A division by zero is refused like MOD and DIV refuse it, rather than
    // letting an infinity or a NaN travel on into the plan's data.
    if (divisor == 0.0) {
        out = QexValue();
        raiseOperatorError(re_TypeMismatch);
    }
    out = QexValue::ofFloat(out.asFloat() / divisor);
}

qint32 TQexDeleno::EvaluateInteger()
{
    return TQexOperator::EvaluateInteger();
}

QexTypes TQexDeleno::ComputeTypes() const
{
    if (!m_first || !m_second)
        return 0;
    return mayNumeric(m_first->ResultTypes()) && mayNumeric(m_second->ResultTypes()) ? qexBit(_Float)
                                                                                     : QexTypes(0);
}

int TQexDeleno::ComputeStaticType() const
{
    if (!m_first || !m_second)
        return kNoValue;
    auto numeric = [](int t) { return t == _Integer || t == _Float; };
    return numeric(m_first->StaticType()) && numeric(m_second->StaticType()) ? _Float : kNoValue;
}

namespace {

// MOD and DIV: both operands integral and the divisor not 0, else error 3.
void integerDivision(QexValue &a, const QexValue &b, bool remainder)
{
    if (!a.isIntegral() || !b.isIntegral() || b.i == 0) {
        a = QexValue();
        raiseOperatorError(re_TypeMismatch);
    }
    // The one quotient that does not fit wraps, as every integer result.
    const qint64 q = qint64(a.i) / qint64(b.i);
    // The remainder takes the sign of the dividend, as C++ rounds the quotient toward zero: -7 DIV
    // 2 is -3 and -7 MOD 2 is -1.
    const qint64 r = qint64(a.i) % qint64(b.i);
    a = QexValue::ofInteger(qint32(quint32(quint64(remainder ? r : q))));
}

// The same rule for operands already proved integers; it must stay in step with the overload
// above.
qint32 integerDivision(qint32 a, qint32 b, bool remainder)
{
    if (b == 0)
        raiseOperatorError(re_TypeMismatch);
    // Widened to 64 bits because -2147483648 / -1 is undefined in 32-bit arithmetic. Here the
    // quotient is 2147483648, which the casts wrap to -2147483648; the remainder is 0.
    const qint64 q = qint64(a) / qint64(b);
    const qint64 r = qint64(a) % qint64(b);
    return qint32(quint32(quint64(remainder ? r : q)));
}

QexTypes integerDivisionTypes(const TQexOperator *a, const TQexOperator *b)
{
    if (!a || !b)
        return 0;
    return mayIntegral(a->ResultTypes()) && mayIntegral(b->ResultTypes()) ? qexBit(_Integer) : QexTypes(0);
}

} // namespace

void TQexMod::Evaluate(QexValue &out)
{
    QexValue b;
    evaluateBoth(out, b);
    integerDivision(out, b, true);
}

qint32 TQexMod::EvaluateInteger()
{
    if (!integerOperands())
        return TQexOperator::EvaluateInteger();
    const qint32 a = readInteger(m_integer[0]);
    return integerDivision(a, readInteger(m_integer[1]), true);
}

QexTypes TQexMod::ComputeTypes() const
{
    return integerDivisionTypes(m_first, m_second);
}

int TQexMod::ComputeStaticType() const
{
    // No value can get past integerDivision unless it is an integer, but the claim is made only
    // when both operands are proved, which is also what the shortcut needs.
    return m_first && m_second && m_first->IsStatically(_Integer) && m_second->IsStatically(_Integer)
               ? _Integer
               : kNoValue;
}

void TQexDiv::Evaluate(QexValue &out)
{
    QexValue b;
    evaluateBoth(out, b);
    integerDivision(out, b, false);
}

qint32 TQexDiv::EvaluateInteger()
{
    if (!integerOperands())
        return TQexOperator::EvaluateInteger();
    const qint32 a = readInteger(m_integer[0]);
    return integerDivision(a, readInteger(m_integer[1]), false);
}

QexTypes TQexDiv::ComputeTypes() const
{
    return integerDivisionTypes(m_first, m_second);
}

int TQexDiv::ComputeStaticType() const
{
    return m_first && m_second && m_first->IsStatically(_Integer) && m_second->IsStatically(_Integer)
               ? _Integer
               : kNoValue;
}

// --------------------------------------------------------------- AND and OR

PLUVO_DEFINE_CLASS_NOPROPS(TQexAnd, TQexTwoPtrOperator, kQexOperatorsUnit)
PLUVO_DEFINE_CLASS_NOPROPS(TQexOr, TQexTwoPtrOperator, kQexOperatorsUnit)

namespace {

// The connective's value: `deciding` is the first value that answers at
// once (false for AND, true for OR).
void shortCircuit(TQexOperator *first, TQexOperator *second, bool deciding, QexValue &out)
{
    if (!first)
        raiseOperatorError(re_Internal);
    first->Evaluate(out);
    if (!out.has())
        raiseOperatorError(re_Internal);
    // A first operand that is not Boolean leaves no value and raises nothing, whereas the second
    // operand below raises a mismatch. The second is not run in this case.
    if (out.type != _Boolean) {
        out = QexValue();
        return;
    }
    // The record already holds the answer: FALSE AND x stays false and TRUE OR x stays true, so x
    // is neither evaluated nor checked for its type or presence.
    if (out.b == deciding)
        return;
    if (!second)
        raiseOperatorError(re_Internal);
    second->Evaluate(out);
    if (!out.has())
        raiseOperatorError(re_Internal);
    if (out.type != _Boolean) {
        out = QexValue();
        raiseOperatorError(re_TypeMismatch);
    }
}

bool shortCircuitBoolean(TQexOperator *first, TQexOperator *second, bool deciding)
{
    // Called only when the first operand is statically Boolean.
    if (first->EvaluateBoolean() == deciding)
        return deciding;
    // The second operand's type need not be proved, so the shortcut is taken only where it is;
    // otherwise the value is checked as in shortCircuit.
    if (second && second->IsStatically(_Boolean))
        return second->EvaluateBoolean();
    QexValue v;
    if (!second)
        raiseOperatorError(re_Internal);
    second->Evaluate(v);
    if (!v.has())
        raiseOperatorError(re_Internal);
    if (v.type != _Boolean)
        raiseOperatorError(re_TypeMismatch);
    return v.b;
}

QexTypes connectiveTypes(const TQexOperator *a, const TQexOperator *b)
{
    if (!a || !b)
        return 0;
    return may(a->ResultTypes(), _Boolean) && may(b->ResultTypes(), _Boolean) ? qexBit(_Boolean)
                                                                              : QexTypes(0);
}

} // namespace

void TQexAnd::Evaluate(QexValue &out)
{
    shortCircuit(m_first, m_second, false, out);
}

bool TQexAnd::EvaluateBoolean()
{
    return shortCircuitBoolean(m_first, m_second, false);
}

QexTypes TQexAnd::ComputeTypes() const
{
    return connectiveTypes(m_first, m_second);
}

int TQexAnd::ComputeStaticType() const
{
    // The first operand alone decides: if it is Boolean, the node either answers with it, answers
    // with a Boolean second operand, or throws. An unproved first operand might leave no value, so
    // nothing can be claimed then.
    return m_first && m_first->IsStatically(_Boolean) ? _Boolean : kNoValue;
}

void TQexOr::Evaluate(QexValue &out)
{
    shortCircuit(m_first, m_second, true, out);
}

bool TQexOr::EvaluateBoolean()
{
    return shortCircuitBoolean(m_first, m_second, true);
}

QexTypes TQexOr::ComputeTypes() const
{
    return connectiveTypes(m_first, m_second);
}

int TQexOr::ComputeStaticType() const
{
    return m_first && m_first->IsStatically(_Boolean) ? _Boolean : kNoValue;
}

// ---------------------------------------------------------------- comparisons

PLUVO_DEFINE_CLASS_NOPROPS(TQexCompare, TQexTwoPtrOperator, kQexOperatorsUnit)
PLUVO_DEFINE_CLASS_NOPROPS(TQexVetsi, TQexCompare, kQexOperatorsUnit)
PLUVO_DEFINE_CLASS_NOPROPS(TQexMensi, TQexCompare, kQexOperatorsUnit)
PLUVO_DEFINE_CLASS_NOPROPS(TQexVetsiRovno, TQexCompare, kQexOperatorsUnit)
PLUVO_DEFINE_CLASS_NOPROPS(TQexMensiRovno, TQexCompare, kQexOperatorsUnit)
PLUVO_DEFINE_CLASS_NOPROPS(TQexRovno, TQexCompare, kQexOperatorsUnit)
PLUVO_DEFINE_CLASS_NOPROPS(TQexRuzne, TQexCompare, kQexOperatorsUnit)

namespace {

using Relation = TQexCompare::Relation;

// Unordered is for pairs without a ranking, such as a number and a NaN: all four ordering
// relations fail on it.
enum class Order { Less, Equal, Greater, Unordered };

template <typename T> Order orderOf(const T &a, const T &b)
{
    return a < b ? Order::Less : (b < a ? Order::Greater : Order::Equal);
}

// Whether the relation holds for the order; `equal` is what = and <> go
// by (numbers closer than 1e-13 count as equal). <> is always the
// negation of =.
bool relationHolds(Relation relation, Order order, bool equal)
{
    // Order and `equal` are judged apart. For 0.1 + 0.2 against 0.3 the order is Greater, yet the
    // difference of about 5.6e-17 counts as equal, so = and > both hold and <= does not.
    switch (relation) {
    case Relation::Greater:
        return order == Order::Greater;
    case Relation::Less:
        return order == Order::Less;
    case Relation::GreaterEqual:
        return order == Order::Greater || order == Order::Equal;
    case Relation::LessEqual:
        return order == Order::Less || order == Order::Equal;
    case Relation::Equal:
        return equal;
    case Relation::NotEqual:
        return !equal;
    }
    return false;
}

bool isEquality(Relation relation)
{
    return relation == Relation::Equal || relation == Relation::NotEqual;
}

} // namespace

bool TQexCompare::compareValues(const QexValue &a, const QexValue &b) const
{
    // A Boolean meets a text by the value the text names ("TRUE", "false"
    // ...), so that a Boolean property compares with its name as scripts
    // write it; any other text is a type mismatch as before.
    if (isEquality(m_relation) &&
        ((a.type == _Boolean && b.type == _String) || (a.type == _String && b.type == _Boolean))) {
        bool named = false;
        if (!BooleanOfName(a.type == _String ? a.s : b.s, named))
            raiseOperatorError(re_TypeMismatch);
        // The order is not looked at for = and <>, so Unordered only fills the place. True against
        // a text naming false gives equal = false, hence = is false and <> is true.
        return relationHolds(m_relation, Order::Unordered, (a.type == _Boolean ? a.b : b.b) == named);
    }
    // From here on both values have the same type or are both numbers, so the type of `a` alone
    // can select the branch. A character and a string do not meet: 'a' = "a" is a mismatch.
    if (a.type != b.type && !(a.isNumeric() && b.isNumeric()))
        raiseOperatorError(re_TypeMismatch);
    Order order = Order::Unordered;
    bool equal = false;
    switch (a.type) {
    case _Char:
        order = orderOf(a.c, b.c);
        equal = order == Order::Equal;
        break;
    case _String: {
        // Compares by character code and not by the rules of a language, so "B" comes before "a".
        const int c = QString::compare(a.s, b.s, Qt::CaseSensitive);
        order = c < 0 ? Order::Less : (c > 0 ? Order::Greater : Order::Equal);
        equal = order == Order::Equal;
        break;
    }
    case _Pointer:
        // Elements are compared by reference number: = asks whether it is the same element, not
        // whether the contents match.
        order = orderOf(a.i, b.i);
        equal = order == Order::Equal;
        break;
    case _Byte:
    case _Integer:
    case _Float:
        // Two integers compare exactly; the tolerance applies only when a float takes part.
        if (a.isIntegral() && b.isIntegral()) {
            order = orderOf(a.i, b.i);
            equal = order == Order::Equal;
        } else {
            const double x = a.asFloat();
            const double y = b.asFloat();
            // Must be tested before orderOf, which uses < in both directions and would call a NaN
            // equal to everything, making >= and <= hold. The difference below is then a NaN too,
            // so = fails and <> holds.
            if (std::isnan(x) || std::isnan(y))
                order = Order::Unordered;
            else
                order = orderOf(x, y);
            equal = std::fabs(static_cast<long double>(x) - static_cast<long double>(y)) < 1e-13L;
        }
        break;
    case _Boolean:
        if (!isEquality(m_relation))
            raiseOperatorError(re_TypeMismatch);
        // Less merely stands for "different" here; the check above lets only = and <> through, and
        // they go by `equal`.
        order = a.b == b.b ? Order::Equal : Order::Less;
        equal = a.b == b.b;
        break;
    default:
        raiseOperatorError(re_TypeMismatch);
    }
    return relationHolds(m_relation, order, equal);
}

void TQexCompare::Evaluate(QexValue &out)
{
    QexValue b;
    evaluateBoth(out, b);
    // The result is kept in a local first because `out` still holds the first operand while it is
    // compared.
    const bool result = compareValues(out, b);
    out = QexValue::ofBoolean(result);
}

bool TQexCompare::EvaluateBoolean()
{
    if (integerOperands()) {
        const qint32 a = readInteger(m_integer[0]);
        // Compares the two integers without value records; HoldsFor must agree with the exact
        // integer branch of compareValues.
        return HoldsFor(a, readInteger(m_integer[1]));
    }
    QexValue a;
    QexValue b;
    evaluateBoth(a, b);
    return compareValues(a, b);
}

QexTypes TQexCompare::ComputeTypes() const
{
    if (!m_first || !m_second)
        return 0;
    // One pairing that could succeed is enough for the node to pass. Characters and strings are
    // paired only with their own kind, and a Boolean with a text only for = and <>, as at run
    // time.
    const QexTypes a = m_first->ResultTypes();
    const QexTypes b = m_second->ResultTypes();
    const bool comparable = (mayNumeric(a) && mayNumeric(b)) || (may(a, _Char) && may(b, _Char)) ||
                            (may(a, _Pointer) && may(b, _Pointer)) || (may(a, _String) && may(b, _String)) ||
                            (isEquality(m_relation) && ((may(a, _Boolean) && may(b, _String)) ||
                                                         (may(a, _String) && may(b, _Boolean))));
    return comparable ? qexBit(_Boolean) : QexTypes(0);
}

// ----------------------------------------------------- assignment at compile time

bool AssignCompatibleTypes(QexTypes variable, QexTypes expression)
{
    // One shared type suffices, so this says only that the assignment may succeed for some value.
    // An empty set on either side fits nothing.
    if (variable & expression)
        return true;
    // The remaining cases widen in one direction only: a float place takes a byte or an integer
    // and a string place takes a character, but {Byte} does not take {Integer}, nor {Char} a
    // {String}.
    if (may(variable, _Float) && (may(expression, _Integer) || may(expression, _Byte)))
        return true;
    if (may(variable, _Integer) && may(expression, _Byte))
        return true;
    return may(variable, _String) && may(expression, _Char);
}

bool AssignCompatibleSets(const TQexOperator *variable, const TQexOperator *expression)
{
    if (!variable || !expression)
        return false;
    return AssignCompatibleTypes(variable->ResultTypes(), expression->ResultTypes());
}

} // namespace pluvo
