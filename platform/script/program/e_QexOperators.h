#pragma once

// The expression operators of script programs. A compiled expression is a
// tree of operators; every node is a technology whose operands are its
// tools, so freeing the root frees the tree.
//
// A node answers at compile time which value types it may yield (its type
// list, from its operands' lists), and at run time it computes a value.
// Internally the run time evaluates into a small value record (Evaluate),
// and where the compiler has proved the exact type of a node, through the
// typed shortcuts (EvaluateInteger, EvaluateBoolean), so that running an
// expression allocates nothing. DoIt computes the same value and leaves it
// as a new typed value element in Output for callers that read results as
// elements; they release it with CleanData.
//
// The operators of this file raise their run-time errors as TLangError
// (not TRunTimeError): a protected block does not catch them.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Technology.h"
#include "platform/script/program/QexValue.h"

namespace pluvo {

class QexStack;
class TNormalVariable;
class TQexOperator;

// An operand whose value is an integer, read straight from its frame slot
// or its constant where it is a variable or a constant, through the
// operand otherwise (readInteger, e_QexVariables.h).
struct IntegerOperand {
    enum class Kind : quint8 { Node, Slot, Constant };
    Kind kind = Kind::Node;
    int index = 0;                    // Slot: the variable's frame position
    const int *base = nullptr;        // Slot: its block's StackIndex
    QexStack *stack = nullptr;        // Slot: the program's stack
    const qint32 *constant = nullptr; // Constant: the constant's integer
    TQexOperator *op = nullptr;       // the operand itself
};

// An integer expression read without a call where it is an operand of
// the kinds above, or the sum or difference of two: the shapes most
// assignments, arguments and bounds have.
struct IntegerExpression {
    enum class Shape : quint8 { Operand, Sum, Difference };
    Shape shape = Shape::Operand;
    IntegerOperand first;
    IntegerOperand second;
};

class TQexOperator : public TTechnology {
    PLUVO_CLASS(TQexOperator, TTechnology)
public:
    // ---- compile time: the type list
    // The types the node may yield, from its operands' types.
    QexTypes ResultTypes() const
    {
        if (!m_typesKnown) {
            m_types = ComputeTypes();
            m_typesKnown = true;
        }
        return m_types;
    }
    // The one type every value of the node has, when the node yields a
    // value whenever it returns; kNoValue when that is not known.
    int StaticType() const
    {
        if (!m_staticKnown) {
            m_staticType = ComputeStaticType();
            m_staticKnown = true;
        }
        return m_staticType;
    }
    bool IsStatically(int type) const { return StaticType() == type; }
    // The depth of the tree below the node (1 for a leaf); the compiler
    // keeps it bounded, so that evaluating and freeing a tree never runs
    // out of stack.
    int TreeDepth() const { return m_treeDepth; }
    // The node holds the operand tree (as an operand, an argument, an
    // index): its depth counts.
    void NoteOperand(const TQexOperator *op)
    {
        if (op && op->m_treeDepth + 1 > m_treeDepth)
            m_treeDepth = op->m_treeDepth + 1;
    }

    // The published bracket: GetTypeInfo fills the type list, ClearTypeInfo
    // drops it; the list exists only in between.
    virtual bool GetTypeItem(int type) const;
    virtual void SetTypeItem(int type, bool flag);
    virtual QexTypes GetTypeList() const { return m_typeList; }
    virtual void SetTypeList(QexTypes list) { m_typeList = list; }
    virtual void GetTypeInfo();
    virtual void ClearTypeInfo();
    // True when the node may yield a value of at least one type.
    virtual bool TypeCheck();

    // ---- run time
    // The node's value; out.type is kNoValue when it yields nothing.
    virtual void Evaluate(QexValue &out) = 0;
    // For a node whose static type is _Integer (_Boolean): its value.
    virtual qint32 EvaluateInteger();
    virtual bool EvaluateBoolean();
    // Evaluates into Output (a new value element, none for no value).
    void DoIt() override;
    // Frees Output when it may be freed and clears it.
    virtual void CleanData();
    // CleanData of the operands.
    virtual void CleanOperandData() {}

protected:
    virtual QexTypes ComputeTypes() const = 0;
    virtual int ComputeStaticType() const { return kNoValue; }
    // Puts an operand into a field of the node: the previous one is freed,
    // the new one becomes one of the node's tools.
    void replaceOperand(ChildField<TQexOperator> &field, TQexOperator *op);
    // The types change (an operand was replaced).
    void forgetTypes()
    {
        m_typesKnown = false;
        m_staticKnown = false;
    }

private:
    mutable QexTypes m_types = 0;
    mutable bool m_typesKnown = false;
    mutable int m_staticType = kNoValue;
    mutable bool m_staticKnown = false;
    QexTypes m_typeList = 0;
    bool m_hasTypeList = false;
    int m_treeDepth = 1;
};

// A node with one operand.
class TQexPtrOperator : public TQexOperator {
    PLUVO_CLASS(TQexPtrOperator, TQexOperator)
public:
    // The operand becomes one of the node's tools; a previous one is freed.
    virtual void SetFirstOperator(TQexOperator *op);
    virtual TQexOperator *GetFirstOperator() const { return m_first; }
    // The first operand's Output of the element protocol (not owned).
    virtual void SetFirstResult(TTypeElement *result) { m_firstResult = result; }
    virtual TTypeElement *GetFirstResult() const { return m_firstResult; }
    // Runs the first operand's DoIt and takes its Output.
    virtual void EvaluateFirst();
    void CleanOperandData() override;

protected:
    ChildField<TQexOperator> m_first; // one of the node's tools
    TTypeElement *m_firstResult = nullptr;
};

// A node with two operands.
class TQexTwoPtrOperator : public TQexPtrOperator {
    PLUVO_CLASS(TQexTwoPtrOperator, TQexPtrOperator)
public:
    virtual void SetSecondOperator(TQexOperator *op);
    void SetFirstOperator(TQexOperator *op) override;
    virtual TQexOperator *GetSecondOperator() const { return m_second; }
    virtual void SetSecondResult(TTypeElement *result) { m_secondResult = result; }
    virtual TTypeElement *GetSecondResult() const { return m_secondResult; }
    // Runs the second operand only when it exists and the first gave a
    // result.
    virtual void EvaluateSecond();
    void CleanOperandData() override;
    // The readers of both operands when both are statically integers;
    // none otherwise.
    const IntegerOperand *IntegerOperandPair() { return integerOperands() ? m_integer : nullptr; }

protected:
    // Both operands' values; error 12 when either yields nothing.
    void evaluateBoth(QexValue &a, QexValue &b);
    // Both operands are statically integers (decided once, with the
    // readers of both).
    bool integerOperands()
    {
        if (m_integerOperands < 0) [[unlikely]]
            decideIntegerOperands();
        return m_integerOperands > 0;
    }
    void decideIntegerOperands();
    int m_integerOperands = -1;
    IntegerOperand m_integer[2]; // the readers of the first and second operand

    ChildField<TQexOperator> m_second; // one of the node's tools
    TTypeElement *m_secondResult = nullptr;
};

// A constant value.
class TQexConst : public TQexOperator {
    PLUVO_CLASS(TQexConst, TQexOperator)
public:
    TTypeElement *Constant() const { return m_constant; }
    // Frees the previous constant and adopts the element as a child.
    virtual void SetConstant(TTypeElement *constant);
    // A new constant element holding the value.
    void SetConstantValue(const QexValue &value) { SetConstant(NewValueElement(value)); }
    const QexValue &Value() const { return m_value; }

    void Evaluate(QexValue &out) override { out = m_value; }
    qint32 EvaluateInteger() override { return m_value.i; }
    bool EvaluateBoolean() override { return m_value.b; }
    // Output is a copy of the constant.
    void DoIt() override;

protected:
    QexTypes ComputeTypes() const override;
    int ComputeStaticType() const override { return m_value.type; }

private:
    ChildField<TTypeElement> m_constant;
    QexValue m_value;
};

class TQexUnMinus : public TQexPtrOperator {
    PLUVO_CLASS(TQexUnMinus, TQexPtrOperator)
public:
    void Evaluate(QexValue &out) override;
    qint32 EvaluateInteger() override;

protected:
    QexTypes ComputeTypes() const override;
    int ComputeStaticType() const override;
};

class TQexNot : public TQexPtrOperator {
    PLUVO_CLASS(TQexNot, TQexPtrOperator)
public:
    void Evaluate(QexValue &out) override;
    bool EvaluateBoolean() override;

protected:
    QexTypes ComputeTypes() const override;
    int ComputeStaticType() const override { return _Boolean; }
};

// +, -, *, /, MOD, DIV: each declares its run-time rule (Evaluate), its
// type-list rule and its static type.
#define PLUVO_QEX_ARITHMETIC(Class)                                                                          \
    class Class : public TQexTwoPtrOperator {                                                                \
        PLUVO_CLASS(Class, TQexTwoPtrOperator)                                                               \
    public:                                                                                                  \
        void Evaluate(QexValue &out) override;                                                               \
        qint32 EvaluateInteger() override;                                                                   \
                                                                                                             \
    protected:                                                                                               \
        QexTypes ComputeTypes() const override;                                                              \
        int ComputeStaticType() const override;                                                              \
    };

PLUVO_QEX_ARITHMETIC(TQexPlus)
PLUVO_QEX_ARITHMETIC(TQexMinus)
PLUVO_QEX_ARITHMETIC(TQexKrat)
PLUVO_QEX_ARITHMETIC(TQexDeleno)
PLUVO_QEX_ARITHMETIC(TQexMod)
PLUVO_QEX_ARITHMETIC(TQexDiv)
#undef PLUVO_QEX_ARITHMETIC

// AND and OR, evaluated short: the second operand runs only when the first
// does not decide. A first operand that is not Boolean gives no value.
class TQexAnd : public TQexTwoPtrOperator {
    PLUVO_CLASS(TQexAnd, TQexTwoPtrOperator)
public:
    void Evaluate(QexValue &out) override;
    bool EvaluateBoolean() override;

protected:
    QexTypes ComputeTypes() const override;
    int ComputeStaticType() const override;
};

class TQexOr : public TQexTwoPtrOperator {
    PLUVO_CLASS(TQexOr, TQexTwoPtrOperator)
public:
    void Evaluate(QexValue &out) override;
    bool EvaluateBoolean() override;

protected:
    QexTypes ComputeTypes() const override;
    int ComputeStaticType() const override;
};

// The six comparisons share their type rule and their evaluation; each
// names only the relation it tests.
class TQexCompare : public TQexTwoPtrOperator {
    PLUVO_CLASS(TQexCompare, TQexTwoPtrOperator)
public:
    enum class Relation { Greater, Less, GreaterEqual, LessEqual, Equal, NotEqual };
    explicit TQexCompare(Relation relation = Relation::Equal) : m_relation(relation) {}
    Relation GetRelation() const { return m_relation; }

    void Evaluate(QexValue &out) override;
    bool EvaluateBoolean() override;
    // Whether the relation holds for two integers.
    bool HoldsFor(qint32 a, qint32 b) const
    {
        switch (m_relation) {
        case Relation::Greater:
            return a > b;
        case Relation::Less:
            return a < b;
        case Relation::GreaterEqual:
            return a >= b;
        case Relation::LessEqual:
            return a <= b;
        case Relation::Equal:
            return a == b;
        case Relation::NotEqual:
            return a != b;
        }
        return false;
    }

protected:
    QexTypes ComputeTypes() const override;
    int ComputeStaticType() const override { return _Boolean; }

private:
    bool compareValues(const QexValue &a, const QexValue &b) const;
    Relation m_relation;
};

#define PLUVO_QEX_COMPARE(Class, relation)                                                                   \
    class Class : public TQexCompare {                                                                       \
        PLUVO_CLASS(Class, TQexCompare)                                                                      \
    public:                                                                                                  \
        Class() : TQexCompare(Relation::relation) {}                                                         \
    };

PLUVO_QEX_COMPARE(TQexVetsi, Greater)
PLUVO_QEX_COMPARE(TQexMensi, Less)
PLUVO_QEX_COMPARE(TQexVetsiRovno, GreaterEqual)
PLUVO_QEX_COMPARE(TQexMensiRovno, LessEqual)
PLUVO_QEX_COMPARE(TQexRovno, Equal)
PLUVO_QEX_COMPARE(TQexRuzne, NotEqual)
#undef PLUVO_QEX_COMPARE

// The compile-time assignment rule: may a variable of the first node's
// types take a value of the second node's types?
bool AssignCompatibleSets(const TQexOperator *variable, const TQexOperator *expression);
bool AssignCompatibleTypes(QexTypes variable, QexTypes expression);

} // namespace pluvo
