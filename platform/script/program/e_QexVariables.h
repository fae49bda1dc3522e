#pragma once

// Variables and element paths of script programs. Every name that denotes
// a place to read and write is an operator: a slot of a block's frame, a
// VAR parameter (which reaches the caller's variable), or a published
// property of an element. The four path steps move from an element to a
// child or an owner, by name or by number:
//
//     WORLD\DATA\Layer.Name    child DATA of the world, its child Layer,
//                              that element's property Name
//     ACTIVEELEMENT[0]         the first child of the active element
//     X\\Project[2]            the child at index 2 of the owner named
//                              Project of the element in X
//
// Every failure is a TRunTimeError: 2 for a value that is no element or a
// reference to nothing, 3 for a value of the wrong type, 5 for a property
// the class does not publish, 6 for a child index outside the children, 14
// for an element of the wrong kind, 15 for a property kind that cannot be
// represented. A missing child or owner is no error: the step yields a
// reference to nothing.

#include "platform/core/elements/ChildField.h"
#include "platform/script/program/e_QexProgram.h"

namespace pluvo {

class TVariable : public TQexOperator {
    PLUVO_CLASS(TVariable, TQexOperator)
public:
    // The element protocol: the value as a new value element (the caller
    // owns it), and assigning from one.
    TTypeElement *GetConstant();
    void SetConstant(TTypeElement *value);
    virtual int GetTyp() const { return _Other; }
    virtual QString GetTypeName() const { return QString(); }

    // The run time: reading the place, and writing a value into it (the
    // checks of the place included).
    void Evaluate(QexValue &out) override { Read(out); }
    virtual void Read(QexValue &out) = 0;
    virtual void Assign(const QexValue &value) = 0;

protected:
    QexTypes ComputeTypes() const override;
};

// A variable of a block's frame.
class TNormalVariable : public TVariable {
    PLUVO_CLASS(TNormalVariable, TVariable)
public:
    // The block that declares the variable: always an ancestor of the
    // variable in the program tree, so it is only referred to.
    TQexBlock *Block() const { return m_block; }
    void SetBlock(TQexBlock *block)
    {
        m_block = block;
        m_stack.reset();
        m_stackObject = nullptr;
        forgetTypes();
    }
    int VarIndex() const { return m_varIndex; }
    void SetVarIndex(int index)
    {
        m_varIndex = index;
        forgetTypes();
    }

    int GetTyp() const override;
    QString GetTypeName() const override;
    // The stack position the variable stands for in the current frame.
    virtual qsizetype AbsolutePosition() const;

    void Read(QexValue &out) override;
    qint32 EvaluateInteger() override { return slot().value.i; }
    bool EvaluateBoolean() override { return slot().value.b; }
    // An element of another class than the variable's raises error 3;
    // the value is stored converted to the variable's type.
    void Assign(const QexValue &value) override;
    // The variable's own slot, for statements that write integers.
    QexSlot &slot() { return frameStack().at(m_block->StackIndex() + m_varIndex); }
    // The program's stack, found on first use and kept.
    QexStack &frameStack()
    {
        if (!m_stackObject) [[unlikely]]
            findStack();
        return *m_stackObject;
    }

protected:
    int ComputeStaticType() const override;

    TQexBlock *m_block = nullptr;
    int m_varIndex = 0;

private:
    void findStack();
    std::shared_ptr<QexStack> m_stack;
    QexStack *m_stackObject = nullptr;
};

// A VAR parameter: its slot holds the stack position of the caller's
// variable, and every read and write goes there.
class TCalledVariable : public TNormalVariable {
    PLUVO_CLASS(TCalledVariable, TNormalVariable)
public:
    qsizetype AbsolutePosition() const override;
    void Read(QexValue &out) override;
    qint32 EvaluateInteger() override;
    bool EvaluateBoolean() override;
    void Assign(const QexValue &value) override;

protected:
    int ComputeStaticType() const override { return kNoValue; }
};

// The reader of an integer operand: straight from the slot of a frame
// variable (not a VAR parameter) or from a constant, through the operand
// otherwise. The variable's block must have its stack.
IntegerOperand IntegerOperandOf(TQexOperator *op);

// The value in the slot of a Slot operand.
[[gnu::always_inline]] inline QexValue &slotValue(const IntegerOperand &o)
{
    return o.stack->at(*o.base + o.index).value;
}

[[gnu::always_inline]] inline qint32 readInteger(const IntegerOperand &o)
{
    // Slots first: the straight path of the readers inlined into loops.
    if (o.kind == IntegerOperand::Kind::Slot) [[likely]]
        return slotValue(o).i;
    if (o.kind == IntegerOperand::Kind::Constant)
        return *o.constant;
    return o.op->EvaluateInteger();
}

// The reader of an expression whose static type is _Integer.
IntegerExpression IntegerExpressionOf(TQexOperator *op);

[[gnu::always_inline]] inline qint32 readInteger(const IntegerExpression &e)
{
    const qint32 a = readInteger(e.first);
    switch (e.shape) {
    case IntegerExpression::Shape::Operand:
        break;
    case IntegerExpression::Shape::Sum:
        return qint32(quint32(a) + quint32(readInteger(e.second)));
    case IntegerExpression::Shape::Difference:
        return qint32(quint32(a) - quint32(readInteger(e.second)));
    }
    return a;
}

// A published property of the element an expression yields.
class TPropVariable : public TVariable {
    PLUVO_CLASS(TPropVariable, TVariable)
public:
    TQexOperator *InitialExp() const { return m_initialExp; }
    // Frees the previous expression and adopts the new one.
    void SetInitialExp(TQexOperator *expression);
    QString PropertyName() const { return m_propertyName; }
    void SetPropertyName(const QString &name)
    {
        m_propertyName = name;
        m_cachedClass = nullptr;
    }

    void Read(QexValue &out) override;
    void Assign(const QexValue &value) override;

private:
    // The element and its property; raises the errors of a missing one.
    TElement *element();
    const PropInfo &property(TElement *element);

    ChildField<TQexOperator> m_initialExp;
    QString m_propertyName;
    // The property found for the last element's class.
    const ClassInfo *m_cachedClass = nullptr;
    const PropInfo *m_cachedProperty = nullptr;
};

// From an entity to its child named ElementName (letter case ignored).
class TElementOperator : public TQexPtrOperator {
    PLUVO_CLASS(TElementOperator, TQexPtrOperator)
public:
    QString ElementName() const { return m_elementName; }
    void SetElementName(const QString &name) { m_elementName = name; }
    void Evaluate(QexValue &out) override;

protected:
    QexTypes ComputeTypes() const override { return qexBit(_Pointer); }
    int ComputeStaticType() const override { return _Pointer; }
    // The element the first operand yields; errors 2 for none.
    TElement *startElement();

    QString m_elementName;
};

// From an element to its owner named ElementName (letter case must match).
class TOwnerOperator : public TElementOperator {
    PLUVO_CLASS(TOwnerOperator, TElementOperator)
public:
    void Evaluate(QexValue &out) override;
};

// From an entity to its child at PositionIndex (from 0); an index outside
// the children is error 6.
class TElementByNumberOperator : public TQexPtrOperator {
    PLUVO_CLASS(TElementByNumberOperator, TQexPtrOperator)
public:
    TQexOperator *PositionIndex() const { return m_positionIndex; }
    void SetPositionIndex(TQexOperator *index);
    void Evaluate(QexValue &out) override;

protected:
    QexTypes ComputeTypes() const override { return qexBit(_Pointer); }
    int ComputeStaticType() const override { return _Pointer; }
    // The entity the first operand yields and the index.
    TEntity *startEntity(qint32 &index);

    ChildField<TQexOperator> m_positionIndex;
};

// From an entity to its owner at PositionIndex (from 0); none when the
// index is not below the number of owners.
class TOwnerByNumberOperator : public TElementByNumberOperator {
    PLUVO_CLASS(TOwnerByNumberOperator, TElementByNumberOperator)
public:
    void Evaluate(QexValue &out) override;
};

} // namespace pluvo
