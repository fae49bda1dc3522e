#pragma once

// The statements of script programs: assignment, a call whose result is
// dropped, IF, FOR, WHILE, REPEAT, CASE and the protected block TRY. Each
// statement's parts are its children. Run-time errors are TRunTimeError
// (2: a condition or a value that yields nothing, 3: a value of a type the
// place cannot take, 10: a condition that is not Boolean, 12: a CASE arm
// without a statement, 13: a CASE selector that is an element).

#include "platform/core/elements/ChildField.h"
#include "platform/script/program/e_QexVariables.h"

namespace pluvo {

// The value of a statement's condition: error 2 when it yields nothing, 10
// when it is not Boolean. A comparison of two integers is read without a
// call (decided on the first run; Reset when the expression changes).
class QexCondition {
public:
    void Reset() { m_state = State::Unknown; }
    [[gnu::always_inline]] bool operator()(TQexOperator *expression)
    {
        if (m_state == State::Integers)
            return m_compare->HoldsFor(readInteger(m_integers[0]), readInteger(m_integers[1]));
        return general(expression);
    }

private:
    enum class State : quint8 { Unknown, Integers, General };
    bool general(TQexOperator *expression);
    State m_state = State::Unknown;
    TQexCompare *m_compare = nullptr;
    const IntegerOperand *m_integers = nullptr;
};

// LeftVar := Expression.
class TAssignLine : public TQexLine {
    PLUVO_CLASS(TAssignLine, TQexLine)
public:
    TVariable *LeftVar() const { return m_leftVar; }
    // Each setter frees the previous part and adopts the new one.
    void SetLeftVar(TVariable *variable);
    TQexOperator *Expression() const { return m_expression; }
    void SetExpression(TQexOperator *expression);

    void DoIt() override;

private:
    enum class Mode { Unknown, IntegerVariable, General };
    Mode chooseMode();
    // DoIt but for an integer into an integer variable: through a value
    // record, with the checks and the conversion of the place.
    [[gnu::noinline]] void assignValue();

    ChildField<TVariable> m_leftVar;
    ChildField<TQexOperator> m_expression;
    IntegerOperand m_integerTarget;   // IntegerVariable: the variable's slot
    IntegerExpression m_integerValue; // IntegerVariable: the expression
    Mode m_mode = Mode::Unknown;
};

// A call as a statement: its value is dropped.
class TExprLine : public TQexLine {
    PLUVO_CLASS(TExprLine, TQexLine)
public:
    TQexOperator *Operator() const { return m_operator; }
    void SetOperator(TQexOperator *op);
    void DoIt() override;

private:
    ChildField<TQexOperator> m_operator;
};

class TIfLine : public TQexLine {
    PLUVO_CLASS(TIfLine, TQexLine)
public:
    TQexOperator *Expression() const { return m_expression; }
    void SetExpression(TQexOperator *expression);
    TQexLine *ThenBlock() const { return m_thenBlock; }
    void SetThenBlock(TQexLine *line);
    // May be none.
    TQexLine *ElseBlock() const { return m_elseBlock; }
    void SetElseBlock(TQexLine *line);
    void DoIt() override;

private:
    ChildField<TQexOperator> m_expression;
    QexCondition m_condition;
    ChildField<TQexLine> m_thenBlock;
    ChildField<TQexLine> m_elseBlock;
};

// FOR Variable := StartValue TO (DOWNTO) EndValue DO Block. The counter
// belongs to the statement: the body changing the variable does not change
// the number of passes. Afterwards the variable holds the last counter, or
// the start value when no pass ran.
class TForLine : public TQexLine {
    PLUVO_CLASS(TForLine, TQexLine)
public:
    TNormalVariable *Variable() const { return m_variable; }
    void SetVariable(TNormalVariable *variable);
    TQexOperator *StartValue() const { return m_startValue; }
    void SetStartValue(TQexOperator *expression);
    TQexOperator *EndValue() const { return m_endValue; }
    void SetEndValue(TQexOperator *expression);
    // TO (true) or DOWNTO.
    bool Increase() const { return m_increase; }
    void SetIncrease(bool up) { m_increase = up; }
    TQexLine *Block() const { return m_block; }
    void SetBlock(TQexLine *line);
    void DoIt() override;

private:
    // The bound's number; its type must suit the variable's type.
    qint64 boundOf(TQexOperator *expression, int variableType, QexValue &value);

    ChildField<TNormalVariable> m_variable;
    ChildField<TQexOperator> m_startValue;
    ChildField<TQexOperator> m_endValue;
    ChildField<TQexLine> m_block;
    bool m_increase = true;
};

class TWhileLine : public TQexLine {
    PLUVO_CLASS(TWhileLine, TQexLine)
public:
    TQexOperator *Expression() const { return m_expression; }
    void SetExpression(TQexOperator *expression);
    TQexLine *Block() const { return m_block; }
    void SetBlock(TQexLine *line);
    void DoIt() override;

private:
    ChildField<TQexOperator> m_expression;
    QexCondition m_condition;
    ChildField<TQexLine> m_block;
};

// REPEAT statements UNTIL Expression: the statements run at least once.
// It declares no variables of its own.
class TRepeatline : public TQexBlock {
    PLUVO_CLASS(TRepeatline, TQexBlock)
public:
    TQexOperator *Expression() const { return m_expression; }
    void SetExpression(TQexOperator *expression);
    void DoIt() override;

private:
    ChildField<TQexOperator> m_expression;
    QexCondition m_condition;
};

// CASE Expression OF label: statement ... ELSE statement. The first label
// that matches runs its statement.
class TCaseLine : public TQexLine {
    PLUVO_CLASS(TCaseLine, TQexLine)
public:
    TQexOperator *Expression() const { return m_expression; }
    void SetExpression(TQexOperator *expression);
    // The labels (typed value elements) and their statements, in order.
    TEntity *CaseList();
    TEntity *BlockList();
    // Appends an arm; the statement may be none.
    void AddArm(TTypeElement *label, TQexLine *statement);
    int ArmCount() const { return int(m_arms.size()); }
    TQexLine *ElseBlock() const { return m_elseBlock; }
    void SetElseBlock(TQexLine *line);
    void DoIt() override;

private:
    struct Arm {
        QexValue label;
        TQexLine *statement;
    };
    TEntity *caseListProp() const { return m_caseList; }
    TEntity *blockListProp() const { return m_blockList; }

    ChildField<TQexOperator> m_expression;
    ChildField<TEntity> m_caseList;
    ChildField<TEntity> m_blockList;
    ChildField<TQexLine> m_elseBlock;
    std::vector<Arm> m_arms;
};

// TRY statements END: a TRunTimeError raised by a statement ends the block
// silently and the run goes on after it. Other errors pass. It declares no
// variables of its own.
class TProtectBlock : public TQexBlock {
    PLUVO_CLASS(TProtectBlock, TQexBlock)
public:
    void DoIt() override;
};

} // namespace pluvo
