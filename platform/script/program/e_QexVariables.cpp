/*
 * Reads and writes the places a script can name, and walks element paths. A frame variable goes
 * straight to its slot on the program's stack, and a VAR parameter follows the position stored in
 * its own slot, while property variables and path steps first evaluate an operand to obtain an
 * element. Writes check the value against the slot or the property before storing it. A frame
 * variable needs its block before it is read or written, because both the stack and the base
 * position come from there. The integer readers describe simple operands once, so that their
 * values can later be fetched without building a QexValue.
 */
#include "platform/script/program/e_QexVariables.h"

#include "platform/core/elements/PropertyText.h"

namespace pluvo {

namespace {

constexpr const char *kQexVariablesUnit = "QexVariables";

// Marked noreturn so that callers can use it as the last statement of a branch without a return
// value after it.
[[noreturn]] void raise(int number)
{
    throw TRunTimeError(number);
}

// Writes a value into a frame slot: an element must be of the slot's
// class (or none), and the value is stored converted to the slot's type.
void assignToSlot(QexSlot &slot, const QexValue &value)
{
    // The class is tested only when the slot names one. A reference to nothing passes, so a
    // variable can be cleared whatever its class.
    if (value.type == _Pointer && slot.value.type == _Pointer && slot.elementClass) {
        TElement *element = value.element();
        if (element && !element->InheritsFrom(*slot.elementClass))
            raise(re_TypeMismatch);
    }
    // The slot's current value carries the declared type, so the converted value must keep that
    // type for later assignments to work.
    slot.value = ConvertForSlot(slot.value.type, value);
}

// The element an expression refers to: error 2 when it yields no element
// reference or a reference to nothing.
TElement *referencedElement(TQexOperator *expression)
{
    if (!expression)
        raise(re_NotExpressible);
    QexValue v;
    expression->Evaluate(v);
    // The type is tested before element() is called, so a number or text never gets read as a
    // reference.
    if (v.type != _Pointer)
        raise(re_NotExpressible);
    TElement *e = v.element();
    if (!e)
        raise(re_NotExpressible);
    return e;
}

} // namespace

// ------------------------------------------------------------------ TVariable

PLUVO_DEFINE_CLASS(TVariable, TQexOperator, kQexVariablesUnit)

void TVariable::declareProperties(PropertyTable<TVariable> &t)
{
    t.readOnly("Typ", &Self::GetTyp).enumeration<TType>();
    t.readOnly("TypeName", &Self::GetTypeName);
}

TTypeElement *TVariable::GetConstant()
{
    QexValue v;
    Read(v);
    return NewValueElement(v);
}

void TVariable::SetConstant(TTypeElement *value)
{
    // The value is copied out before the element may be deleted, and the assignment comes last. If
    // Assign raises, the element has already been dealt with.
    const QexValue v = ValueOfElement(value);
    // The value element is taken over: freed unless something else owns it.
    if (value && value->NoOwners())
        delete value;
    Assign(v);
}

// Gives the set of types the variable may yield: one bit for a declared type, or the whole set of
// value types when the type is _Other.
QexTypes TVariable::ComputeTypes() const
{
    const int type = GetTyp();
    return type == _Other ? kAnyValueTypes : qexBit(type);
}

// ------------------------------------------------------------ TNormalVariable

PLUVO_DEFINE_CLASS(TNormalVariable, TVariable, kQexVariablesUnit)

void TNormalVariable::declareProperties(PropertyTable<TNormalVariable> &t)
{
    t.add("Block", &Self::Block, &Self::SetBlock).stored(false);
    t.add("VarIndex", &Self::VarIndex, &Self::SetVarIndex);
}

int TNormalVariable::GetTyp() const
{
    return m_block ? m_block->GetVarType(m_varIndex) : _Other;
}

QString TNormalVariable::GetTypeName() const
{
    return m_block ? m_block->GetVarTypeName(m_varIndex) : QString();
}

// Where ComputeTypes widens _Other to many types, this returns kNoValue, meaning that no single
// type is known in advance. A variable without a block ends up here too.
int TNormalVariable::ComputeStaticType() const
{
    const int type = GetTyp();
    return type == _Other ? kNoValue : type;
}

// The shared pointer keeps the stack alive, and the raw pointer spares frameStack() any further
// lookup. SetBlock clears both, so a new block leads to a new search. The block must be set.
void TNormalVariable::findStack()
{
    m_stack = m_block->GetStack();
    m_stackObject = m_stack.get();
}

// Adds the variable's index to the base of the block's current frame: with a base of 40 and index
// 2 the position is 42. The base can change between calls, so the sum is not kept.
qsizetype TNormalVariable::AbsolutePosition() const
{
    return m_block->StackIndex() + m_varIndex;
}

void TNormalVariable::Read(QexValue &out)
{
    out = slot().value;
}

void TNormalVariable::Assign(const QexValue &value)
{
    assignToSlot(slot(), value);
}

// ------------------------------------------------------------ TCalledVariable

PLUVO_DEFINE_CLASS_NOPROPS(TCalledVariable, TNormalVariable, kQexVariablesUnit)

qsizetype TCalledVariable::AbsolutePosition() const
{
    const QexSlot &own = const_cast<TCalledVariable *>(this)->slot();
    // A routine run without a caller has no variable to reach: the
    // parameter is then a variable of its own.
    if (own.value.type != kVariableReference)
        return TNormalVariable::AbsolutePosition();
    // Only one step is followed, so the slot must hold the position of the final variable, not of
    // another VAR parameter. If own slot 42 holds 7, reads and writes go to position 7.
    return own.value.i;
}

void TCalledVariable::Read(QexValue &out)
{
    out = frameStack().at(AbsolutePosition()).value;
}

// Takes the integer field directly, without a type test, so the variable reached must hold its
// value in that field.
qint32 TCalledVariable::EvaluateInteger()
{
    return frameStack().at(AbsolutePosition()).value.i;
}

bool TCalledVariable::EvaluateBoolean()
{
    return frameStack().at(AbsolutePosition()).value.b;
}

void TCalledVariable::Assign(const QexValue &value)
{
    assignToSlot(frameStack().at(AbsolutePosition()), value);
}

// ------------------------------------------------------------ integer readers

IntegerOperand IntegerOperandOf(TQexOperator *op)
{
    IntegerOperand o;
    o.op = op;
    // A VAR parameter is also a TNormalVariable, but its slot may hold a stack position in the
    // integer field, which a direct read would return as the value. It is therefore left to
    // EvaluateInteger, as is a variable without a block.
    if (auto *variable = dynamic_cast<TNormalVariable *>(op);
        variable && !dynamic_cast<TCalledVariable *>(op) && variable->Block()) {
        o.kind = IntegerOperand::Kind::Slot;
        o.index = variable->VarIndex();
        // Keeps the address of the frame base rather than its present value, so the same
        // description still finds the right slot after the block's base moves. The block must
        // outlive the description.
        o.base = variable->Block()->StackIndexAddress();
        o.stack = &variable->frameStack();
    } else if (auto *constant = dynamic_cast<TQexConst *>(op)) {
        o.kind = IntegerOperand::Kind::Constant;
        // Points into the constant operator itself, which must stay alive as long as the operand
        // is used.
        o.constant = &constant->Value().i;
    }
    return o;
}

// Recognises a single plus or minus whose operator offers an integer operand pair, and copies both
// operands. Anything else, including a sum that offers no pair, becomes one operand in e.first,
// and e.second is then not read.
IntegerExpression IntegerExpressionOf(TQexOperator *op)
{
    IntegerExpression e;
    const IntegerOperand *pair = nullptr;
    if (auto *sum = dynamic_cast<TQexPlus *>(op); sum && (pair = sum->IntegerOperandPair()))
        e.shape = IntegerExpression::Shape::Sum;
    else if (auto *difference = dynamic_cast<TQexMinus *>(op);
             difference && (pair = difference->IntegerOperandPair()))
        e.shape = IntegerExpression::Shape::Difference;
    if (pair) {
        e.first = pair[0];
        e.second = pair[1];
    } else {
        e.first = IntegerOperandOf(op);
    }
    return e;
}

// -------------------------------------------------------------- TPropVariable

PLUVO_DEFINE_CLASS(TPropVariable, TVariable, kQexVariablesUnit)

void TPropVariable::declareProperties(PropertyTable<TPropVariable> &t)
{
    t.add("InitialExp", &Self::InitialExp, &Self::SetInitialExp).stored(false);
    t.add("PropertyName", &Self::PropertyName, &Self::SetPropertyName);
}

void TPropVariable::SetInitialExp(TQexOperator *expression)
{
    replaceOperand(m_initialExp, expression);
}

TElement *TPropVariable::element()
{
    return referencedElement(m_initialExp);
}

// Looks the name up only when the element's class differs from the last one, which makes loops
// over elements of one class cheap. A failed lookup is cached as null as well, so it raises again
// without a new search. SetPropertyName resets the cached class to force a fresh lookup.
const PropInfo &TPropVariable::property(TElement *element)
{
    const ClassInfo *c = &element->classInfo();
    if (c != m_cachedClass) {
        m_cachedProperty = c->property(m_propertyName);
        m_cachedClass = c;
    }
    if (!m_cachedProperty)
        raise(re_BadPropertyName);
    return *m_cachedProperty;
}

void TPropVariable::Read(QexValue &out)
{
    TElement *e = element();
    const PropInfo &p = property(e);
    if (!p.hasGetter())
        raise(re_BadPropertyType);
    switch (p.kind) {
    case tkInteger:
        out = QexValue::ofInteger(qint32(p.getter(e).ordinal));
        return;
    case tkChar:
        // Keeps the low byte only: an ordinal of 0x141 yields the character 0x41.
        out = QexValue::ofChar(char16_t(p.getter(e).ordinal & 0xFF));
        return;
    case tkWChar:
        out = QexValue::ofChar(char16_t(p.getter(e).ordinal));
        return;
    case tkEnumeration: {
        if (p.enumInfo == &booleanEnum()) {
            out = QexValue::ofBoolean(p.getter(e).ordinal != 0);
            return;
        }
        // Other enumerations count as Boolean only if the text of their value is TRUE or FALSE in
        // any letter case. The decision depends on the current value, not on the enumeration type.
        const QString text = GetPropertyText(e, p).toUpper();
        if (text == QLatin1String("TRUE"))
            out = QexValue::ofBoolean(true);
        else if (text == QLatin1String("FALSE"))
            out = QexValue::ofBoolean(false);
        else
            raise(re_BadPropertyType);
        return;
    }
    case tkFloat:
        out = QexValue::ofFloat(p.getter(e).real);
        return;
    case tkClass:
        out = QexValue::ofElement(p.getter(e).object);
        return;
    default:
        if (IsTextKind(p.kind)) {
            out = QexValue::ofString(p.getter(e).text);
            return;
        }
        raise(re_BadPropertyType);
    }
}

// Checks run from the place to the value: the element, the property name, the property kind, the
// value's type, and last whether a setter exists. A value of the wrong type for a read-only
// property therefore reports the type mismatch. Nothing is written unless all of them pass.
void TPropVariable::Assign(const QexValue &value)
{
    TElement *e = element();
    const PropInfo &p = property(e);
    QexTypes accepted = 0;
    switch (p.kind) {
    case tkInteger:
        accepted = kIntegralTypes;
        break;
    case tkChar:
    case tkWChar:
        accepted = qexBit(_Char);
        break;
    case tkEnumeration:
        accepted = qexBit(_Boolean);
        break;
    case tkFloat:
        accepted = kNumericTypes;
        break;
    case tkClass:
        accepted = qexBit(_Pointer);
        break;
    default:
        if (!IsTextKind(p.kind))
            raise(re_BadPropertyType);
        accepted = kTextTypes;
        break;
    }
    if (!value.has() || !(accepted & qexBit(value.type)))
        raise(re_TypeMismatch);
    // A property that cannot be written.
    if (!p.hasSetter())
        raise(re_CannotAssign);
    p.setter(e, PropertyValueOf(p.kind, value));
}

// ----------------------------------------------------------------- path steps

PLUVO_DEFINE_CLASS(TElementOperator, TQexPtrOperator, kQexVariablesUnit)

void TElementOperator::declareProperties(PropertyTable<TElementOperator> &t)
{
    t.add("ElementName", &Self::ElementName, &Self::SetElementName);
}

TElement *TElementOperator::startElement()
{
    return referencedElement(m_first);
}

void TElementOperator::Evaluate(QexValue &out)
{
    auto *entity = dynamic_cast<TEntity *>(startElement());
    if (!entity)
        raise(re_NotEntity);
    out = QexValue::ofElement(entity->FindElementName(m_elementName));
}

PLUVO_DEFINE_CLASS_NOPROPS(TOwnerOperator, TElementOperator, kQexVariablesUnit)

void TOwnerOperator::Evaluate(QexValue &out)
{
    TElement *e = startElement();
    // FindOwnerName is used only on the two kinds of element that have owners; other elements
    // raise an error instead of yielding a reference to nothing.
    if (!dynamic_cast<TOwnerElement *>(e) && !dynamic_cast<TOwnerEntity *>(e))
        raise(re_NotEntity);
    out = QexValue::ofElement(e->FindOwnerName(m_elementName));
}

PLUVO_DEFINE_CLASS(TElementByNumberOperator, TQexPtrOperator, kQexVariablesUnit)

void TElementByNumberOperator::declareProperties(PropertyTable<TElementByNumberOperator> &t)
{
    t.add("PositionIndex", &Self::PositionIndex, &Self::SetPositionIndex).stored(false);
}

void TElementByNumberOperator::SetPositionIndex(TQexOperator *index)
{
    replaceOperand(m_positionIndex, index);
}

// Shared by the child and owner steps. The entity is evaluated before the index, so an error in
// the path is reported ahead of one in the index. The range is left to the callers, because they
// treat a bad index differently.
TEntity *TElementByNumberOperator::startEntity(qint32 &index)
{
    auto *entity = dynamic_cast<TEntity *>(referencedElement(m_first));
    if (!entity)
        raise(re_NotEntity);
    if (!m_positionIndex)
        raise(re_TypeMismatch);
    QexValue position;
    m_positionIndex->Evaluate(position);
    if (!position.isIntegral())
        raise(re_TypeMismatch);
    index = position.i;
    return entity;
}

void TElementByNumberOperator::Evaluate(QexValue &out)
{
    qint32 index = 0;
    TEntity *entity = startEntity(index);
    // An index outside the children is a script error that a protected
    // block can catch, not a failure of the child list.
    if (index < 0 || index >= entity->GetCount())
        raise(re_NoSuchElement);
    TElement *child = nullptr;
    // An out_of_range from Get turns into the same script error as the test above, so the C++
    // exception does not leave the operator.
    try {
        child = entity->Get(index);
    } catch (const std::out_of_range &) {
        raise(re_NoSuchElement);
    }
    out = QexValue::ofElement(child);
}

PLUVO_DEFINE_CLASS_NOPROPS(TOwnerByNumberOperator, TElementByNumberOperator, kQexVariablesUnit)

void TOwnerByNumberOperator::Evaluate(QexValue &out)
{
    qint32 index = 0;
    TEntity *entity = startEntity(index);
    // Unlike the child step, a bad index is no error here: with two owners, index 2 or -1 gives a
    // reference to nothing.
    TElement *owner =
        index >= 0 && index < entity->GetOwnersCount() ? entity->GetOwnerEntity(index) : nullptr;
    out = QexValue::ofElement(owner);
}

} // namespace pluvo
