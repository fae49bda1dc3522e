#pragma once

// The operator tree of the condition language. A compiled condition or
// expression is a tree of operator nodes; every node is a technology whose
// operands are its tools, so the tree is freed by freeing its root. The
// element under test is not kept in the tree: it is handed in through a
// parameter table shared by every node before each evaluation.
//
// A node answers in two ways. Evaluate computes the node's value into a
// plain value record; this is what the tree uses internally, so testing an
// element allocates nothing. DoIt does the same and leaves the value as a
// new typed value element in Output, for callers that read a node's result
// as an element; they release it with CleanData.
//
// Evaluation never raises for a type mismatch or a missing value: the node
// has no result, and a condition without a Boolean true result is false.

#include "platform/core/condition/ConditionNameIndex.h"
#include "platform/core/condition/ConditionValue.h"
#include "platform/core/tools/t_Technology.h"

#include <memory>
#include <vector>

namespace pluvo {

class TStringElement;
class TTypeElement;

// The parameter table: an ordered list of element references (not owned),
// addressed by index from 0.
class TShortList : public TOwnerElement {
    PLUVO_CLASS(TShortList, TOwnerElement)
public:
    int Count() const { return int(m_items.size()); }
    // The reference at the index; an index not below the count raises
    // EPluvoError.
    TElement *GetItem(int index) const
    {
        if (index == m_lentIndex)
            return m_lent;
        return storedItem(index);
    }
    // Grows the list with empty slots up to the index, then sets the slot.
    void SetItem(int index, TElement *item);

    // An element lent to the table for one evaluation: while the lend
    // lasts, the item at the index reads as that element; afterwards the
    // table is as before and keeps nothing of it. Testing many elements
    // this way costs no reference per element.
    class Lend {
    public:
        Lend(TShortList &list, int index, TElement *element)
            : m_list(list), m_previousIndex(list.m_lentIndex), m_previousElement(list.m_lent)
        {
            list.m_lentIndex = index;
            list.m_lent = element;
        }
        ~Lend()
        {
            m_list.m_lentIndex = m_previousIndex;
            m_list.m_lent = m_previousElement;
        }
        Lend(const Lend &) = delete;
        Lend &operator=(const Lend &) = delete;

    private:
        TShortList &m_list;
        int m_previousIndex;
        TElement *m_previousElement;
    };

private:
    TElement *storedItem(int index) const;
    std::vector<WeakRef<TElement>> m_items;
    // The element lent for the evaluation under way, if any; never kept
    // beyond the call that lent it.
    int m_lentIndex = -1;
    TElement *m_lent = nullptr;
};

class TOperator : public TTechnology {
    PLUVO_CLASS(TOperator, TTechnology)
public:
    // Operands and their element results; the base has none.
    virtual TOperator *GetFirstOperator() const { return nullptr; }
    virtual void SetFirstOperator(TOperator *) {}
    virtual TOperator *GetSecondOperator() const { return nullptr; }
    virtual void SetSecondOperator(TOperator *) {}
    virtual TElement *GetFirstResult() const { return nullptr; }
    virtual TElement *GetSecondResult() const { return nullptr; }
    int GetParamsIndex() const { return m_paramsIndex; }
    void SetParamsIndex(int index) { m_paramsIndex = index; }

    // Releases the operands' outputs.
    virtual void CleanOperands() {}

    // The parameter table shared by the whole tree; created empty on first
    // read. Setting it stores the list as a child and passes it on to the
    // operands; a previous list of this node is freed (or detached while
    // other nodes still hold it).
    TShortList *GetParamsTable();
    virtual void SetParamsTable(TShortList *table);

    // The static type list: which value types DoIt can produce. Present
    // only between GetTypeInfo and ClearTypeInfo.
    bool GetTypeItem(CondType type) const;
    void SetTypeItem(CondType type, bool flag);
    virtual void GetTypeInfo();
    void ClearTypeInfo()
    {
        m_typeList = 0;
        m_hasTypeList = false;
    }
    bool HasTypeInfo() const { return m_hasTypeList; }
    // True when the node can produce a value of at least one type.
    bool TypeCheck();
    // The result types of the node given its operands' result types.
    virtual TypeMask ResultTypes() const = 0;

    void SetParamItem(int index, TElement *element) { GetParamsTable()->SetItem(index, element); }
    TElement *GetParamItem(int index) { return GetParamsTable()->GetItem(index); }

    // Element-level evaluation of the operands (results in FirstResult and
    // SecondResult); the base has no operands.
    virtual void DoFirst() {}
    virtual void DoSecond() {}
    // Declared for every node and implemented by none.
    virtual void SpreadParameters() {}
    // Frees the node's own Output when nothing else owns it, then clears it.
    virtual void CleanData();
    // The value the last DoIt computed (the node's own until CleanData), or
    // an element set as Output.
    TElement *Output() const override { return m_value ? m_value.get() : TTool::Output(); }
    void SetOutput(TElement *output) override;

    // The node's value for the element under test; false for no result.
    virtual bool Evaluate(CondValue &out) = 0;
    // The text the node always gives where it stands (a text constant), so
    // that a comparison can read it without a copy; none for other nodes.
    virtual const QString *ConstantText() { return nullptr; }
    // Evaluates and leaves the value in Output (a new value element, or none
    // for no result). The caller releases it with CleanData.
    void DoIt() override;

    ~TOperator() override;

protected:
    // The element under test: parameter ParamsIndex of the shared table.
    TElement *ElementUnderTest()
    {
        TShortList *params = m_params;
        if (!params) [[unlikely]]
            noParamsTable();
        return params->GetItem(m_paramsIndex);
    }

    int m_paramsIndex = 0;
    ChildField<TShortList> m_params;

private:
    // Raises the error of a node without its parameter table.
    [[noreturn]] void noParamsTable() const;
    // Frees the node's computed value unless someone else took it over.
    void dropValue();

    TypeMask m_typeList = 0;
    bool m_hasTypeList = false;
    // A value element computed by DoIt: the node's until CleanData, unless
    // a caller adds it somewhere (then it is that owner's).
    std::unique_ptr<TElement> m_value;
};

// A node without operands.
class TNoPtrOperator : public TOperator {
    PLUVO_CLASS(TNoPtrOperator, TOperator)
};

// A node with one operand.
class TOnePtrOperator : public TNoPtrOperator {
    PLUVO_CLASS(TOnePtrOperator, TNoPtrOperator)
public:
    TOperator *GetFirstOperator() const override { return m_first; }
    // The operand becomes one of the node's tools; a previous one is freed.
    void SetFirstOperator(TOperator *op) override;
    TElement *GetFirstResult() const override { return m_firstResult; }
    void SetParamsTable(TShortList *table) override;
    void DoFirst() override;
    void CleanOperands() override;

protected:
    // The first operand's value; false when there is no operand or no result.
    bool EvaluateFirst(CondValue &v)
    {
        TOperator *first = m_first;
        return first && first->Evaluate(v);
    }
    TypeMask FirstTypes() const { return m_first ? m_first->ResultTypes() : 0; }
    // The element tests: the operand must give a String (the name) and
    // there must be an element under test.
    bool EvaluateNameFor(QString &name, TElement *&element);

    // The operand is one of the node's tools (its owner is the tool list).
    ChildField<TOperator> m_first;
    WeakRef<TElement> m_firstResult;
};

// A node with two operands. Unless a subclass says otherwise, the second
// operand is evaluated only when the first gave a result, and Combine
// computes the node's value from both.
class TTwoPtrOperator : public TOnePtrOperator {
    PLUVO_CLASS(TTwoPtrOperator, TOnePtrOperator)
public:
    TOperator *GetSecondOperator() const override { return m_second; }
    void SetSecondOperator(TOperator *op) override;
    TElement *GetSecondResult() const override { return m_secondResult; }
    void SetParamsTable(TShortList *table) override;
    void DoSecond() override;
    void CleanOperands() override;
    bool Evaluate(CondValue &out) override;

protected:
    virtual bool Combine(const CondValue &, const CondValue &, CondValue &) { return false; }
    bool EvaluateSecond(CondValue &v)
    {
        TOperator *second = m_second;
        return second && second->Evaluate(v);
    }
    // AND and OR: both operands must be Boolean; a first value equal to
    // decidingValue answers at once without evaluating the second.
    bool EvaluateShortCircuit(bool decidingValue, CondValue &out);
    TypeMask SecondTypes() const { return m_second ? m_second->ResultTypes() : 0; }

    ChildField<TOperator> m_second;
    WeakRef<TElement> m_secondResult;
};

// A constant: a string, a number, NIL, or a script variable. The constant
// element is a child of the node; a variable element keeps its other
// owners, so freeing the tree only detaches it. The condition sees the
// variable's value at the time of evaluation.
class TConstOperator : public TNoPtrOperator {
    PLUVO_CLASS(TConstOperator, TNoPtrOperator)
public:
    ~TConstOperator() override;
    TElement *Constant() const { return m_constant; }
    // A previous constant is freed (detached when shared).
    void SetConstant(TElement *constant);
    // Takes a value as a new constant element.
    void SetConstantValue(const CondValue &v);

    bool Evaluate(CondValue &out) override;
    const QString *ConstantText() override;
    // Output is the constant itself.
    void DoIt() override;
    void CleanData() override;
    TypeMask ResultTypes() const override;

private:
    // The constant as a value element, looked up once per constant element
    // rather than once per evaluation; none for a constant of another kind.
    const TTypeElement *typedConstant(const TElement *constant);

    ChildField<TElement> m_constant;
    const TElement *m_typedFor = nullptr;
    const TTypeElement *m_typed = nullptr;
    // The constant when it is a plain text element (its value is its text).
    const TStringElement *m_text = nullptr;
};

// The root of every compiled condition.
class TCondition : public TOnePtrOperator {
    PLUVO_CLASS(TCondition, TOnePtrOperator)
public:
    // True only when the operand gives a Boolean true.
    virtual bool IsTrue();
    bool Evaluate(CondValue &out) override;
    TypeMask ResultTypes() const override { return typeBit(ctBoolean); }
};

// The six comparisons share their type rule and their evaluation; each
// subclass only reads the three-way outcome.
class TCompareOperator : public TTwoPtrOperator {
    PLUVO_CLASS(TCompareOperator, TTwoPtrOperator)
public:
    TypeMask ResultTypes() const override;
    // As two operands: a text constant on the right is compared where it
    // stands.
    bool Evaluate(CondValue &out) override;

protected:
    // The outcome of comparing two values: their exact order (Unordered for
    // a NaN) and whether they count as equal (numbers closer than 1e-13).
    enum class Order { Less, Equal, Greater, Unordered };
    // The order of a three-way answer (negative, zero, positive).
    static Order OrderOf(int c) { return c < 0 ? Order::Less : (c > 0 ? Order::Greater : Order::Equal); }
    bool Combine(const CondValue &a, const CondValue &b, CondValue &out) override;
    // The answer of this comparison for the outcome.
    virtual bool Accepts(Order order, bool equal) const = 0;
    // Order comparisons have no answer for Booleans.
    virtual bool IsEquality() const { return false; }

private:
    // Accepts and IsEquality, asked once per node for every outcome and
    // then read from a table, not called per tested element.
    bool accepts(Order order, bool equal)
    {
        if (!m_answersKnown) [[unlikely]]
            learnAnswers();
        return (m_answers >> (2 * int(order) + int(equal))) & 1u;
    }
    bool isEquality()
    {
        if (!m_answersKnown) [[unlikely]]
            learnAnswers();
        return m_equality;
    }
    void learnAnswers();
    quint8 m_answers = 0; // bit 2 * order + equal: Accepts(order, equal)
    bool m_equality = false;
    bool m_answersKnown = false;
};

#define PLUVO_COMPARE_OPERATOR(Class)                                                                        \
    class Class : public TCompareOperator {                                                                  \
        PLUVO_CLASS(Class, TCompareOperator)                                                                 \
    protected:                                                                                               \
        bool Accepts(Order order, bool equal) const override;                                                \
        bool IsEquality() const override;                                                                    \
    };

PLUVO_COMPARE_OPERATOR(TVetsiOperator)
PLUVO_COMPARE_OPERATOR(TMensiOperator)
PLUVO_COMPARE_OPERATOR(TVetsiRovnoOperator)
PLUVO_COMPARE_OPERATOR(TMensiRovnoOperator)
PLUVO_COMPARE_OPERATOR(TRovnoOperator)
PLUVO_COMPARE_OPERATOR(TRuzneOperator)
#undef PLUVO_COMPARE_OPERATOR

// a AND b, a OR b: the first operand must be Boolean; the second is
// evaluated only when the first does not decide.
class TAndOperator : public TTwoPtrOperator {
    PLUVO_CLASS(TAndOperator, TTwoPtrOperator)
public:
    bool Evaluate(CondValue &out) override;
    TypeMask ResultTypes() const override;
};

class TOrOperator : public TTwoPtrOperator {
    PLUVO_CLASS(TOrOperator, TTwoPtrOperator)
public:
    bool Evaluate(CondValue &out) override;
    TypeMask ResultTypes() const override;
};

class TNotOperator : public TOnePtrOperator {
    PLUVO_CLASS(TNotOperator, TOnePtrOperator)
public:
    bool Evaluate(CondValue &out) override;
    TypeMask ResultTypes() const override;
};

} // namespace pluvo
