#pragma once

// Tool calls in script programs. A tool is called like a function, by its
// class name and a parenthesised argument list, or after an expression and
// a dot to give it an input element. The compiler resolves the class and
// maps every argument to one of the tool's published properties; every run
// of the call creates a fresh tool, sets its Input, then its properties in
// the order the arguments were written, runs DoIt, yields a reference to
// the tool's Output and frees the tool. Nothing lives from one run of the
// call to the next.

#include "platform/core/elements/ChildField.h"
#include "platform/script/program/e_QexOperators.h"

namespace pluvo {

// One argument: its expression and the property it sets.
class TToolInputInfo : public TEntity {
    PLUVO_CLASS(TToolInputInfo, TEntity)
public:
    TQexOperator *InputExpr() const { return m_inputExpr; }
    // Frees the previous expression and adopts the new one.
    void SetInputExpr(TQexOperator *expression);
    // The property's position in the tool class's published properties,
    // counted from 1.
    int PropIndex() const { return m_propIndex; }
    void SetPropIndex(int index) { m_propIndex = index; }

private:
    ChildField<TQexOperator> m_inputExpr;
    int m_propIndex = 0;
};

class TToolOperator : public TQexPtrOperator {
    PLUVO_CLASS(TToolOperator, TQexPtrOperator)
public:
    // The tool class (a descendant of TTool).
    const ClassInfo *ToolClass() const { return m_toolClass; }
    void SetToolClass(const ClassInfo *toolClass) { m_toolClass = toolClass; }
    // The arguments in the order written: children of the list.
    TEntity *PropInputList();
    void AddInput(TToolInputInfo *input);
    virtual TToolInputInfo *GetInputItem(int index) const;
    int InputCount() const { return int(m_inputs.size()); }

    // Input first (the first operand: the expression before the dot, or
    // ACTIVEELEMENT), then the properties, then DoIt; the value is a
    // reference to the tool's Output.
    void Evaluate(QexValue &out) override;

protected:
    QexTypes ComputeTypes() const override { return qexBit(_Pointer); }
    int ComputeStaticType() const override { return _Pointer; }

private:
    QString toolClassNameProp() const { return m_toolClass ? m_toolClass->name : QString(); }
    TEntity *propInputListProp() const { return m_propInputList; }

    const ClassInfo *m_toolClass = nullptr;
    ChildField<TEntity> m_propInputList;
    std::vector<TToolInputInfo *> m_inputs;
};

// May an argument value of the type be written into a property of the kind?
bool PropertyKindAccepts(TypeKind kind, int valueType);

} // namespace pluvo
