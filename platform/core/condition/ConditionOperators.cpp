/*
 * Computes the values of condition tree nodes. Evaluate descends from the root through the
 * operands, and each node passes its value up in a CondValue or returns false for no result. DoIt
 * wraps Evaluate for callers that want an element, which the node holds until CleanData. A
 * parameter table set on a node is passed down to its operands, and must be in place before a node
 * reads the element under test. Comparisons reduce two values to an order and an equal flag, then
 * read their answer from a small table kept per node.
 */
#include "platform/core/condition/ConditionOperators.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/text/BooleanName.h"
#include "platform/core/values/e_TypeElements.h"

#include <cmath>
#include <functional>

namespace pluvo {

// --------------------------------------------------------------- TShortList

PLUVO_DEFINE_CLASS_NOPROPS(TShortList, TOwnerElement, "Condition")

TElement *TShortList::storedItem(int index) const
{
    if (index < 0 || index >= int(m_items.size()))
        throw EPluvoError(QStringLiteral("Index seznamu mimo rozsah (%1)").arg(index));
    return m_items[size_t(index)];
}

// Writes the stored slot even while the same index is lent; GetItem goes on answering with the
// lent element until the Lend ends. Index 4 on a list of 2 grows it to 5, with slots 2 and 3
// empty.
void TShortList::SetItem(int index, TElement *item)
{
    if (index < 0)
        throw EPluvoError(QStringLiteral("Index seznamu mimo rozsah (%1)").arg(index));
    if (int(m_items.size()) < index + 1)
        m_items.resize(size_t(index) + 1);
    m_items[size_t(index)] = item;
}

// ---------------------------------------------------------------- TOperator

PLUVO_DEFINE_CLASS(TOperator, TTechnology, "Condition")

void TOperator::declareProperties(PropertyTable<TOperator> &t)
{
    t.add("FirstOperator", &Self::GetFirstOperator, &Self::SetFirstOperator).stored(false);
    t.add("SecondOperator", &Self::GetSecondOperator, &Self::SetSecondOperator).stored(false);
    t.readOnly("FirstResult", &Self::GetFirstResult);
    t.readOnly("SecondResult", &Self::GetSecondResult);
    t.add("ParamsIndex", &Self::GetParamsIndex, &Self::SetParamsIndex).stored(false);
    t.add("ParamsTable", &Self::GetParamsTable, &Self::SetParamsTable).stored(false);
}

TShortList *TOperator::GetParamsTable()
{
    // The new table goes through the virtual setter, so operands attached earlier receive it too.
    if (!m_params)
        SetParamsTable(new TShortList);
    return m_params;
}

void TOperator::SetParamsTable(TShortList *table)
{
    m_params.replace(*this, table);
}

void TOperator::noParamsTable() const
{
    throw EPluvoError(QStringLiteral("Index seznamu mimo rozsah (%1)").arg(m_paramsIndex));
}

bool TOperator::GetTypeItem(CondType type) const
{
    return m_hasTypeList && type >= 0 && type <= ctOther && (m_typeList & typeBit(type));
}

void TOperator::SetTypeItem(CondType type, bool flag)
{
    if (type < 0 || type > ctOther)
        return;
    // Setting a single type makes the list present even when GetTypeInfo has not run; types not
    // set then read as false.
    m_hasTypeList = true;
    m_typeList = flag ? TypeMask(m_typeList | typeBit(type)) : TypeMask(m_typeList & ~typeBit(type));
}

void TOperator::GetTypeInfo()
{
    m_typeList = ResultTypes();
    m_hasTypeList = true;
}

bool TOperator::TypeCheck()
{
    // The type list serves as scratch space here, so a list filled before this call is gone after
    // it.
    GetTypeInfo();
    const bool any = m_typeList != 0;
    ClearTypeInfo();
    return any;
}

TOperator::~TOperator()
{
    // Must run before the unique_ptr member is destroyed, which would delete the value even if
    // another owner had taken it.
    dropValue();
}

void TOperator::dropValue()
{
    // Releasing first takes the decision away from the unique_ptr: an element that has gained an
    // owner is left to that owner, and m_value is empty in either case.
    TElement *value = m_value.release();
    if (value && value->NoOwners())
        delete value;
}

void TOperator::SetOutput(TElement *output)
{
    // Handing the node its own computed value must change nothing, since dropValue would free the
    // very element about to be stored.
    if (m_value && output == m_value.get())
        return;
    dropValue();
    TTool::SetOutput(output);
}

void TOperator::CleanData()
{
    dropValue();
    // Covers an output that was set from outside rather than computed. The pointer is taken before
    // the output is cleared and freed only after, so the tool does not refer to a deleted element.
    TElement *out = TTool::Output();
    TTool::SetOutput(nullptr);
    if (out && out->NoOwners())
        delete out;
}

void TOperator::DoIt()
{
    TTool::DoIt();
    // An output the caller did not release is released here rather than lost.
    CleanData();
    CondValue v;
    // Without a result m_value stays empty, and as the old output is already gone, Output then
    // gives null.
    if (Evaluate(v))
        m_value.reset(NewValueElement(v));
}

// ---------------------------------------------------------- one and two operands

PLUVO_DEFINE_CLASS_NOPROPS(TNoPtrOperator, TOperator, "Condition")
PLUVO_DEFINE_CLASS_NOPROPS(TOnePtrOperator, TNoPtrOperator, "Condition")
PLUVO_DEFINE_CLASS_NOPROPS(TTwoPtrOperator, TOnePtrOperator, "Condition")

namespace {

// Puts a new operand in place of the old one: the old one is freed, the new
// one becomes a tool of the node and shares the node's parameter table.
void exchangeOperand(TOperator *node, ChildField<TOperator> &field, TOperator *op, TShortList *table)
{
    // Setting the present operand again must stop here, because the replacement would free it.
    if (field.get() == op)
        return;
    field.replace(*node->GetTools(), op);
    // While the node has no table, the operand keeps whatever it has; a table set or created on
    // the node later is passed down then.
    if (op && table)
        op->SetParamsTable(table);
}

// Releases an operand's element result.
void cleanOperand(TOperator *op, WeakRef<TElement> &result)
{
    if (op)
        op->CleanData();
    result.reset();
}

} // namespace

void TOnePtrOperator::SetFirstOperator(TOperator *op)
{
    exchangeOperand(this, m_first, op, m_params);
}

void TOnePtrOperator::SetParamsTable(TShortList *table)
{
    if (table == m_params)
        return;
    TOperator::SetParamsTable(table);
    if (m_first)
        m_first->SetParamsTable(table);
}

void TOnePtrOperator::DoFirst()
{
    // Reset before the operand is looked at, so that a missing operand does not leave the result
    // of an earlier run. The reference is weak: the element stays with the operand that made it.
    m_firstResult.reset();
    if (TOperator *first = m_first) {
        first->DoIt();
        m_firstResult = first->Output();
    }
}

void TOnePtrOperator::CleanOperands()
{
    cleanOperand(m_first, m_firstResult);
}

bool TOnePtrOperator::EvaluateNameFor(QString &name, TElement *&element)
{
    CondValue v;
    // The element under test is asked for only once the operand gave a String, so a node without a
    // table raises its error only then. On a null element the name is already set although the
    // answer is false.
    if (!EvaluateFirst(v) || v.type != ctString)
        return false;
    element = ElementUnderTest();
    name = v.text;
    return element != nullptr;
}

void TTwoPtrOperator::SetSecondOperator(TOperator *op)
{
    exchangeOperand(this, m_second, op, m_params);
}

void TTwoPtrOperator::SetParamsTable(TShortList *table)
{
    // This test has to precede the base call, which makes m_params equal to the table; tested
    // afterwards, it would return every time and the second operand would never get the table.
    if (table == m_params)
        return;
    TOnePtrOperator::SetParamsTable(table);
    if (m_second)
        m_second->SetParamsTable(table);
}

void TTwoPtrOperator::DoSecond()
{
    m_secondResult.reset();
    TOperator *second = m_second;
    // The first result must still be alive here, so DoFirst goes before DoSecond and CleanOperands
    // after both. Without it the second operand does not run and its result stays empty.
    if (second && m_firstResult) {
        second->DoIt();
        m_secondResult = second->Output();
    }
}

void TTwoPtrOperator::CleanOperands()
{
    cleanOperand(m_first, m_firstResult);
    cleanOperand(m_second, m_secondResult);
}

bool TTwoPtrOperator::Evaluate(CondValue &out)
{
    CondValue a;
    CondValue b;
    if (!EvaluateFirst(a) || !EvaluateSecond(b))
        return false;
    return Combine(a, b, out);
}

// AND passes false and OR passes true. When the first value does not decide, the result is simply
// the second value: TRUE AND b is b, and FALSE OR b is b. A second operand without a Boolean value
// then leaves the node without a result.
bool TTwoPtrOperator::EvaluateShortCircuit(bool decidingValue, CondValue &out)
{
    CondValue a;
    if (!EvaluateFirst(a) || a.type != ctBoolean)
        return false;
    if (a.boolean == decidingValue) {
        out.setBoolean(decidingValue);
        return true;
    }
    CondValue b;
    if (!EvaluateSecond(b) || b.type != ctBoolean)
        return false;
    out.setBoolean(b.boolean);
    return true;
}

// ----------------------------------------------------------- TConstOperator

PLUVO_DEFINE_CLASS(TConstOperator, TNoPtrOperator, "Condition")

void TConstOperator::declareProperties(PropertyTable<TConstOperator> &t)
{
    t.add("Constant", &Self::Constant, &Self::SetConstant).stored(false);
}

TConstOperator::~TConstOperator()
{
    // The output is the constant itself; it goes with the children.
    SetOutput(nullptr);
}

void TConstOperator::SetConstant(TElement *constant)
{
    // Null is let through even when Constant() is already null: the element may have been freed by
    // its other owner, and the remembered lookups below would still hold its address.
    if (constant && constant == Constant())
        return;
    // Output may be the constant itself, so it is cleared before the replacement can free that
    // element.
    if (Output() == Constant())
        SetOutput(nullptr);
    // All three are forgotten together. A new element may be allocated at the address of the freed
    // one, and typedConstant, which compares addresses, would then take the old lookup for its
    // own.
    m_typedFor = nullptr;
    m_typed = nullptr;
    m_text = nullptr;
    m_constant.replace(*this, constant);
}

void TConstOperator::SetConstantValue(const CondValue &v)
{
    SetConstant(NewValueElement(v));
}

bool TConstOperator::Evaluate(CondValue &out)
{
    // A script variable freed by its other owner has left the node.
    TElement *constant = Constant();
    if (!constant)
        return false;
    const TTypeElement *typed = typedConstant(constant);
    out = typed ? ValueOfTypedElement(*typed) : ValueOfElement(constant);
    return out.has();
}

const TTypeElement *TConstOperator::typedConstant(const TElement *constant)
{
    // The constant element changes only through SetConstant, which forgets
    // the lookup.
    if (constant != m_typedFor) {
        m_typedFor = constant;
        m_typed = dynamic_cast<const TTypeElement *>(constant);
        // Only the exact class qualifies, as its stored string is handed out directly by
        // ConstantText; an element of a derived class goes through Evaluate like other constants.
        m_text = m_typed && &m_typed->classInfo() == &TStringElement::staticClass()
                     ? static_cast<const TStringElement *>(m_typed)
                     : nullptr;
    }
    return m_typed;
}

const QString *TConstOperator::ConstantText()
{
    TElement *constant = Constant();
    if (!constant)
        return nullptr;
    // Called for its side effect of bringing m_text up to date. The pointer returned below leads
    // into the constant element, so it must not be kept beyond the comparison that asked for it.
    typedConstant(constant);
    return m_text ? &m_text->ValueRef() : nullptr;
}

void TConstOperator::DoIt()
{
    TTool::DoIt();
    SetOutput(Constant());
}

// Does nothing because the output belongs to the node as its constant, not to whoever reads the
// result; a parent cleaning its operands leaves it in place.
void TConstOperator::CleanData() {}

TypeMask TConstOperator::ResultTypes() const
{
    TElement *constant = Constant();
    if (!constant)
        return 0;
    // The type is taken from the value at the time of the call, so a check made before the
    // constant is set finds no types.
    const CondValue v = ValueOfElement(constant);
    return v.has() ? typeBit(v.type) : TypeMask(0);
}

// --------------------------------------------------------------- TCondition

PLUVO_DEFINE_CLASS_NOPROPS(TCondition, TOnePtrOperator, "Condition")

bool TCondition::IsTrue()
{
    CondValue v;
    return EvaluateFirst(v) && v.type == ctBoolean && v.boolean;
}

bool TCondition::Evaluate(CondValue &out)
{
    // The root always has a result: a missing or non-Boolean operand value, which the nodes below
    // report as no result, becomes a plain false here.
    out.setBoolean(IsTrue());
    return true;
}

// -------------------------------------------------------------- comparisons

PLUVO_DEFINE_CLASS_NOPROPS(TCompareOperator, TTwoPtrOperator, "Condition")

namespace {
constexpr TypeMask kBooleanOrText = typeBit(ctBoolean) | typeBit(ctString);
} // namespace

// Operands may offer several types, and one fitting pair is enough; Combine checks the types of
// the actual values again. An Integer fits a Float through the numeric mask, while a Char does not
// fit a String.
TypeMask TCompareOperator::ResultTypes() const
{
    const TypeMask a = FirstTypes();
    const TypeMask b = SecondTypes();
    const bool fits = ((a & kNumericTypes) && (b & kNumericTypes)) ||
                      ((a & typeBit(ctChar)) && (b & typeBit(ctChar))) ||
                      ((a & typeBit(ctPointer)) && (b & typeBit(ctPointer))) ||
                      ((a & typeBit(ctString)) && (b & typeBit(ctString))) ||
                      (IsEquality() && (a & kBooleanOrText) && (b & kBooleanOrText));
    return fits ? typeBit(ctBoolean) : TypeMask(0);
}

namespace {

template <typename T> int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Texts of the same 16-bit code units (what an exact compare answers 0 for).
bool sameText(const QString &a, const QString &b)
{
    const qsizetype n = a.size();
    if (n != b.size())
        return false;
    const QChar *x = a.constData();
    const QChar *y = b.constData();
    for (qsizetype i = 0; i < n; ++i)
        if (x[i] != y[i])
            return false;
    return true;
}

} // namespace

bool TCompareOperator::Evaluate(CondValue &out)
{
    CondValue a;
    if (!EvaluateFirst(a))
        return false;
    // Reads the constant in place instead of copying it into a second CondValue. Other operand
    // kinds return no text and take the general path below.
    if (a.type == ctString && m_second)
        if (const QString *text = m_second->ConstantText()) {
            // Equal texts are found without ordering them; "=" and "<>"
            // read only whether the texts are equal, so that unequal texts
            // are ordered only for the other comparisons.
            if (sameText(a.text, *text)) {
                out.setBoolean(accepts(Order::Equal, true));
                return true;
            }
            // A subclass that reports IsEquality must judge by the equal flag alone: unequal texts
            // reach it as Unordered, although one of them does sort before the other.
            const Order order = isEquality() ? Order::Unordered
                                             : OrderOf(QString::compare(a.text, *text, Qt::CaseSensitive));
            out.setBoolean(accepts(order, false));
            return true;
        }
    CondValue b;
    if (!EvaluateSecond(b))
        return false;
    return Combine(a, b, out);
}

bool TCompareOperator::Combine(const CondValue &a, const CondValue &b, CondValue &out)
{
    // A Boolean meets a text by the value the text names ("TRUE", "false"
    // ...), so that a Boolean property compares with its name as scripts
    // write it; a text naming no Boolean value meets no Boolean.
    if (isEquality() && ((a.type == ctBoolean && b.type == ctString) || (a.type == ctString && b.type == ctBoolean))) {
        // The text may stand on either side. Order plays no part between a Boolean and a name, so
        // only the equal flag carries the outcome.
        const bool flag = a.type == ctBoolean ? a.boolean : b.boolean;
        bool named = false;
        if (!BooleanOfName(a.type == ctString ? a.text : b.text, named))
            return false;
        out.setBoolean(accepts(Order::Unordered, flag == named));
        return true;
    }
    // From here on both values have one type or both are numeric, so switching on the first type
    // is enough. Integer 2 against Float 2.5 enters the numeric case and compares as two doubles.
    if (a.type != b.type && !(a.isNumeric() && b.isNumeric()))
        return false;
    Order order = Order::Unordered;
    bool equal = false;
    auto fromInt = [&](int c) {
        order = OrderOf(c);
        equal = c == 0;
    };
    switch (a.type) {
    case ctBoolean:
        if (!isEquality())
            return false;
        // The 1 says only that the values differ. It becomes Greater, which the equality
        // comparisons do not read.
        fromInt(a.boolean == b.boolean ? 0 : 1);
        break;
    case ctChar:
        fromInt(threeWay(a.whole, b.whole));
        break;
    case ctString:
        // Texts compare exactly, by their 16-bit code units.
        fromInt(QString::compare(a.text, b.text, Qt::CaseSensitive));
        break;
    case ctPointer:
        // std::less gives a consistent order even for pointers to unrelated objects, which the
        // plain operator does not promise. The order follows addresses, so it can change from run
        // to run; two null elements are equal.
        fromInt(a.element == b.element ? 0 : (std::less<const TElement *>()(a.element, b.element) ? -1 : 1));
        break;
    case ctByte:
    case ctInteger:
    case ctFloat: {
        const double x = a.number();
        const double y = b.number();
        // The order is exact although equality has a tolerance: 0.1 + 0.2 against 0.3 gives
        // Greater with equal true, so both ">" and "=" hold. With a NaN all three tests fail and
        // the difference is not below the limit, so only "<>" answers true.
        if (x < y)
            order = Order::Less;
        else if (x > y)
            order = Order::Greater;
        else if (x == y)
            order = Order::Equal;
        // Numbers this close count as equal, so that values computed in
        // floating point still meet their literal; "<>" is the exact
        // opposite of "=".
        equal = std::fabs(x - y) < 1e-13;
        break;
    }
    default:
        return false;
    }
    out.setBoolean(accepts(order, equal));
    return true;
}

void TCompareOperator::learnAnswers()
{
    // Each outcome has its bit: Greater is 2, so Greater with equal false is bit 4 and with equal
    // true bit 5. TVetsiOperator thus gets 0x30 and TRovnoOperator, bits 1, 3, 5 and 7, gets 0xAA.
    // The eight outcomes fill the quint8, so another Order value would need a wider type. Accepts
    // must depend on its arguments alone, as later calls read only this table.
    m_answers = 0;
    for (const Order order : {Order::Less, Order::Equal, Order::Greater, Order::Unordered})
        for (const bool equal : {false, true})
            if (Accepts(order, equal))
                m_answers = quint8(m_answers | (1u << (2 * int(order) + int(equal))));
    m_equality = IsEquality();
    m_answersKnown = true;
}

// The test argument is an expression over order and equal; the void casts keep a test that reads
// just one of them from causing unused parameter warnings.
#define PLUVO_DEFINE_COMPARE(Class, equality, test)                                                          \
    PLUVO_DEFINE_CLASS_NOPROPS(Class, TCompareOperator, "Condition")                                         \
    bool Class::IsEquality() const                                                                           \
    {                                                                                                        \
        return equality;                                                                                     \
    }                                                                                                        \
    bool Class::Accepts(Order order, bool equal) const                                                       \
    {                                                                                                        \
        (void)order;                                                                                         \
        (void)equal;                                                                                         \
        return test;                                                                                         \
    }

PLUVO_DEFINE_COMPARE(TVetsiOperator, false, order == Order::Greater)
PLUVO_DEFINE_COMPARE(TMensiOperator, false, order == Order::Less)
PLUVO_DEFINE_COMPARE(TVetsiRovnoOperator, false, order == Order::Greater || order == Order::Equal)
PLUVO_DEFINE_COMPARE(TMensiRovnoOperator, false, order == Order::Less || order == Order::Equal)
PLUVO_DEFINE_COMPARE(TRovnoOperator, true, equal)
PLUVO_DEFINE_COMPARE(TRuzneOperator, true, !equal)
#undef PLUVO_DEFINE_COMPARE

// -------------------------------------------------------------------- logic

PLUVO_DEFINE_CLASS_NOPROPS(TAndOperator, TTwoPtrOperator, "Condition")
PLUVO_DEFINE_CLASS_NOPROPS(TOrOperator, TTwoPtrOperator, "Condition")
PLUVO_DEFINE_CLASS_NOPROPS(TNotOperator, TOnePtrOperator, "Condition")

namespace {

// Stricter than evaluation, which may answer from the first operand alone: FALSE AND 5 evaluates
// to false, yet has no result type here.
TypeMask booleanWhenBoth(TypeMask a, TypeMask b)
{
    return ((a & typeBit(ctBoolean)) && (b & typeBit(ctBoolean))) ? typeBit(ctBoolean) : TypeMask(0);
}

} // namespace

bool TAndOperator::Evaluate(CondValue &out)
{
    return EvaluateShortCircuit(false, out);
}

TypeMask TAndOperator::ResultTypes() const
{
    return booleanWhenBoth(FirstTypes(), SecondTypes());
}

bool TOrOperator::Evaluate(CondValue &out)
{
    // The sides are not interchangeable when one has no result: TRUE OR x is true without looking
    // at x, while x OR TRUE has no result.
    return EvaluateShortCircuit(true, out);
}

TypeMask TOrOperator::ResultTypes() const
{
    return booleanWhenBoth(FirstTypes(), SecondTypes());
}

bool TNotOperator::Evaluate(CondValue &out)
{
    CondValue a;
    // A missing value is not negated: NOT over an operand without a result has none either, so a
    // condition holding it is false rather than true.
    if (!EvaluateFirst(a) || a.type != ctBoolean)
        return false;
    out.setBoolean(!a.boolean);
    return true;
}

TypeMask TNotOperator::ResultTypes() const
{
    // Being able to give a Boolean among other types is enough here; the type of the actual value
    // is tested on evaluation.
    return (FirstTypes() & typeBit(ctBoolean)) ? typeBit(ctBoolean) : TypeMask(0);
}

} // namespace pluvo
