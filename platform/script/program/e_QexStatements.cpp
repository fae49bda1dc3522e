/*
 * Runs the statements of a script program. Control enters a statement through TQexLine::Run, which
 * notes its place and calls DoIt; DoIt evaluates the child expressions, checks what they yield and
 * starts nested statements through Run again, so an error carries the innermost place. Conditions
 * and assignments decide on their first run whether plain integers can be read without a value
 * record, and keep that decision for later runs. The decision is derived from the child
 * expressions, so a setter that replaces such a child must also drop it.
 */
#include "platform/script/program/e_QexStatements.h"

#include "platform/core/elements/ChildField.h"

namespace pluvo {

namespace {

constexpr const char *kQexStatementsUnit = "QexStatements";

// The value of a condition: error 2 when it yields nothing, 10 when it is
// not Boolean.
bool conditionOf(TQexOperator *expression)
{
    if (!expression)
        throw TRunTimeError(re_NotExpressible);
    // A statically Boolean expression skips the value record; otherwise the type is known only
    // after evaluation and is checked below.
    if (expression->IsStatically(_Boolean))
        return expression->EvaluateBoolean();
    QexValue v;
    expression->Evaluate(v);
    if (!v.has())
        throw TRunTimeError(re_NotExpressible);
    if (v.type != _Boolean)
        throw TRunTimeError(re_NotBoolean);
    return v.b;
}

// Nested statements are optional: an IF without ELSE or a loop without a body passes none here,
// and nothing happens.
void run(TQexLine *line)
{
    if (line)
        line->Run();
}

} // namespace

// Reached until the condition is known to compare two integers, and on later runs when it does
// not. A missing expression leaves the state Unknown and ends in the error of conditionOf.
bool QexCondition::general(TQexOperator *expression)
{
    if (m_state == State::Unknown && expression) {
        // Set before the tests, so that a condition failing them is not examined again on the next
        // run.
        m_state = State::General;
        if (auto *compare = dynamic_cast<TQexCompare *>(expression)) {
            if (const IntegerOperand *integers = compare->IntegerOperandPair()) {
                // Both pointers refer into the expression, which the statement owns. They stay
                // valid only until it is replaced, hence the Reset in the setters.
                m_compare = compare;
                m_integers = integers;
                m_state = State::Integers;
                // Does not recurse further: with the state now Integers, the operator compares the
                // two operands directly.
                return (*this)(expression);
            }
        }
    }
    return conditionOf(expression);
}

// ---------------------------------------------------------------- TAssignLine

PLUVO_DEFINE_CLASS(TAssignLine, TQexLine, kQexStatementsUnit)

void TAssignLine::declareProperties(PropertyTable<TAssignLine> &t)
{
    t.add("LeftVar", &Self::LeftVar, &Self::SetLeftVar).stored(false);
    t.add("Expression", &Self::Expression, &Self::SetExpression).stored(false);
}

void TAssignLine::SetLeftVar(TVariable *variable)
{
    m_leftVar.replace(*this, variable);
    // The integer target and value were worked out from the old parts. Quiet goes too, since the
    // new part may raise an error or run other code.
    m_mode = Mode::Unknown;
    SetQuiet(false);
}

void TAssignLine::SetExpression(TQexOperator *expression)
{
    m_expression.replace(*this, expression);
    m_mode = Mode::Unknown;
    SetQuiet(false);
}

TAssignLine::Mode TAssignLine::chooseMode()
{
    // An integer expression into an integer variable of the frame needs no
    // value record and no conversion.
    auto *variable = dynamic_cast<TNormalVariable *>(m_leftVar.get());
    // A TCalledVariable stands for a variable elsewhere, reached through its reference, so it has
    // no slot of its own to write and takes the general way.
    if (variable && !dynamic_cast<TCalledVariable *>(variable) && variable->GetTyp() == _Integer &&
        variable->Block() && m_expression && m_expression->IsStatically(_Integer)) {
        m_integerTarget = IntegerOperandOf(variable);
        m_integerValue = IntegerExpressionOf(m_expression);
        // Reading slots and constants and adding them cannot fail.
        using Kind = IntegerOperand::Kind;
        // The second operand counts only when the shape is not a lone Operand. So i := j + 1, with
        // a slot and a constant, is quiet, while a single Node operand keeps the statement's place
        // recorded. Run tests the flag before DoIt, so this first run still records its place.
        SetQuiet(m_integerValue.first.kind != Kind::Node &&
                 (m_integerValue.shape == IntegerExpression::Shape::Operand ||
                  m_integerValue.second.kind != Kind::Node));
        return Mode::IntegerVariable;
    }
    return Mode::General;
}

void TAssignLine::DoIt()
{
    if (m_mode == Mode::IntegerVariable) [[likely]] {
        // The value is finished before the target slot is looked up: a call inside the expression
        // may push frames, grow the stack and move its slots.
        const qint32 v = readInteger(m_integerValue);
        slotValue(m_integerTarget).i = v;
        return;
    }
    assignValue();
}

// Handles the first run and the general case. The expression is evaluated before the target is
// checked, so its side effects remain even when the assignment then fails.
void TAssignLine::assignValue()
{
    if (m_mode == Mode::Unknown) {
        m_mode = chooseMode();
        if (m_mode == Mode::IntegerVariable) {
            // Takes the short way this time, because the mode is already set; it cannot come back
            // here.
            DoIt();
            return;
        }
    }
    if (!m_expression)
        throw TRunTimeError(re_NotEvaluable);
    QexValue v;
    m_expression->Evaluate(v);
    if (!v.has())
        throw TRunTimeError(re_NotEvaluable);
    if (!m_leftVar)
        throw TRunTimeError(re_NotExpressible);
    if (!AssignCompatible(m_leftVar->GetTyp(), v.type))
        throw TRunTimeError(re_TypeMismatch);
    m_leftVar->Assign(v);
}

// ------------------------------------------------------------------ TExprLine

PLUVO_DEFINE_CLASS(TExprLine, TQexLine, kQexStatementsUnit)

void TExprLine::declareProperties(PropertyTable<TExprLine> &t)
{
    t.add("Operator", &Self::Operator, &Self::SetOperator).stored(false);
}

void TExprLine::SetOperator(TQexOperator *op)
{
    m_operator.replace(*this, op);
}

void TExprLine::DoIt()
{
    if (!m_operator)
        return;
    // No check that a value came back: a procedure call yields none, and that is no error here.
    QexValue dropped;
    m_operator->Evaluate(dropped);
}

// -------------------------------------------------------------------- TIfLine

PLUVO_DEFINE_CLASS(TIfLine, TQexLine, kQexStatementsUnit)

void TIfLine::declareProperties(PropertyTable<TIfLine> &t)
{
    t.add("Expression", &Self::Expression, &Self::SetExpression).stored(false);
    t.add("ThenBlock", &Self::ThenBlock, &Self::SetThenBlock).stored(false);
    t.add("ElseBlock", &Self::ElseBlock, &Self::SetElseBlock).stored(false);
}

void TIfLine::SetExpression(TQexOperator *expression)
{
    m_expression.replace(*this, expression);
    // Without this the condition would go on comparing through operands of the expression just
    // freed.
    m_condition.Reset();
}

void TIfLine::SetThenBlock(TQexLine *line)
{
    m_thenBlock.replace(*this, line);
}

void TIfLine::SetElseBlock(TQexLine *line)
{
    m_elseBlock.replace(*this, line);
}

void TIfLine::DoIt()
{
    if (m_condition(m_expression))
        run(m_thenBlock);
    else
        run(m_elseBlock);
}

// ------------------------------------------------------------------- TForLine

PLUVO_DEFINE_CLASS(TForLine, TQexLine, kQexStatementsUnit)

void TForLine::declareProperties(PropertyTable<TForLine> &t)
{
    t.add("Variable", &Self::Variable, &Self::SetVariable).stored(false);
    t.add("StartValue", &Self::StartValue, &Self::SetStartValue).stored(false);
    t.add("EndValue", &Self::EndValue, &Self::SetEndValue).stored(false);
    t.add("Increase", &Self::Increase, &Self::SetIncrease);
    t.add("Block", &Self::Block, &Self::SetBlock).stored(false);
}

void TForLine::SetVariable(TNormalVariable *variable)
{
    m_variable.replace(*this, variable);
}

void TForLine::SetStartValue(TQexOperator *expression)
{
    m_startValue.replace(*this, expression);
}

void TForLine::SetEndValue(TQexOperator *expression)
{
    m_endValue.replace(*this, expression);
}

void TForLine::SetBlock(TQexLine *line)
{
    m_block.replace(*this, line);
}

// Leaves the evaluated record in `value`, so the caller can assign the start as it is, and answers
// its number in 64 bits. A Char variable takes only Char bounds; the other types take integral
// ones.
qint64 TForLine::boundOf(TQexOperator *expression, int variableType, QexValue &value)
{
    if (!expression)
        throw TRunTimeError(re_TypeMismatch);
    expression->Evaluate(value);
    const bool fits = variableType == _Char ? value.type == _Char : value.isIntegral();
    if (!fits)
        throw TRunTimeError(re_TypeMismatch);
    return value.asInteger();
}

void TForLine::DoIt()
{
    if (!m_variable)
        throw TRunTimeError(re_NotExpressible);
    const int type = m_variable->GetTyp();
    if (type != _Char && type != _Byte && type != _Integer)
        throw TRunTimeError(re_NotExpressible);
    QexValue start;
    const qint64 first = boundOf(m_startValue, type, start);
    // Assigned before the end is evaluated, so an end that reads the variable sees the start: FOR
    // i := 3 TO i + 2 gives first 3 and last 5, three passes. Both bounds are evaluated once.
    m_variable->Assign(start);
    QexValue end;
    const qint64 last = boundOf(m_endValue, type, end);

    // FOR i := 5 TO 3 leaves here with i holding 5; equal bounds give one pass.
    if (m_increase ? last < first : last > first)
        return;
    const qint64 step = m_increase ? 1 : -1;
    // The counter is stored into the variable before every pass: straight
    // into the slot of a variable of this frame (its position stays while
    // the loop runs: a routine called from the body restores every base it
    // changes), through the VAR parameter's reference otherwise.
    TQexLine *const body = m_block;
    if (!dynamic_cast<TCalledVariable *>(m_variable.get())) {
        QexStack &stack = m_variable->frameStack();
        const qsizetype position = m_variable->AbsolutePosition();
        auto passes = [&](auto store) {
            for (qint64 counter = first;; counter += step) {
                PassQexRunHook();
                // The slot is fetched anew by position on each pass, since the body may grow the
                // stack and move its slots; a kept reference would dangle.
                store(stack.at(position).value, counter);
                if (body)
                    body->Run();
                // Tested before stepping, so 1 TO 3 stores 1, 2, 3 and never 4. A last value at
                // the top of the type's range also ends the loop, as the counter is never stepped
                // past it.
                if (counter == last)
                    break;
            }
        };
        // The type is settled once, outside the loop: Char slots hold their value in c, Byte and
        // Integer slots in i.
        if (type == _Char)
            passes([](QexValue &slot, qint64 counter) { slot.c = char16_t(counter); });
        else
            passes([](QexValue &slot, qint64 counter) { slot.i = qint32(counter); });
        return;
    }
    for (qint64 counter = first;; counter += step) {
        PassQexRunHook();
        m_variable->Assign(type == _Char ? QexValue::ofChar(char16_t(counter))
                                         : QexValue::ofInteger(qint32(counter)));
        run(body);
        if (counter == last)
            break;
    }
}

// ----------------------------------------------------------------- TWhileLine

PLUVO_DEFINE_CLASS(TWhileLine, TQexLine, kQexStatementsUnit)

void TWhileLine::declareProperties(PropertyTable<TWhileLine> &t)
{
    t.add("Expression", &Self::Expression, &Self::SetExpression).stored(false);
    t.add("Block", &Self::Block, &Self::SetBlock).stored(false);
}

void TWhileLine::SetExpression(TQexOperator *expression)
{
    m_expression.replace(*this, expression);
    m_condition.Reset();
}

void TWhileLine::SetBlock(TQexLine *line)
{
    m_block.replace(*this, line);
}

void TWhileLine::DoIt()
{
    for (;;) {
        // Passed before the condition, also before the test that ends the loop, so three passes
        // call the hook four times. Even a loop without a body can be cut short here.
        PassQexRunHook();
        if (!m_condition(m_expression))
            break;
        run(m_block);
    }
}

// ---------------------------------------------------------------- TRepeatline

PLUVO_DEFINE_CLASS(TRepeatline, TQexBlock, kQexStatementsUnit)

void TRepeatline::declareProperties(PropertyTable<TRepeatline> &t)
{
    t.add("Expression", &Self::Expression, &Self::SetExpression).stored(false);
}

void TRepeatline::SetExpression(TQexOperator *expression)
{
    m_expression.replace(*this, expression);
    m_condition.Reset();
}

void TRepeatline::DoIt()
{
    do {
        PassQexRunHook();
        // Calls runStatements rather than TQexBlock::DoIt, so no frame is pushed; statements and
        // condition work in the surrounding frame.
        runStatements();
    } while (!m_condition(m_expression));
}

// ------------------------------------------------------------------ TCaseLine

PLUVO_DEFINE_CLASS(TCaseLine, TQexLine, kQexStatementsUnit)

void TCaseLine::declareProperties(PropertyTable<TCaseLine> &t)
{
    t.add("Expression", &Self::Expression, &Self::SetExpression).stored(false);
    // The two lists are read through their plain fields, so reading the property does not create a
    // list.
    t.readOnly("CaseList", &Self::caseListProp);
    t.readOnly("BlockList", &Self::blockListProp);
    t.add("ElseBlock", &Self::ElseBlock, &Self::SetElseBlock).stored(false);
}

void TCaseLine::SetExpression(TQexOperator *expression)
{
    m_expression.replace(*this, expression);
}

TEntity *TCaseLine::CaseList()
{
    return m_caseList.getOrCreate(*this);
}

TEntity *TCaseLine::BlockList()
{
    return m_blockList.getOrCreate(*this);
}

// Without a label nothing is added and the statement is not adopted. An arm exists only through
// this call; adding to the lists directly makes none.
void TCaseLine::AddArm(TTypeElement *label, TQexLine *statement)
{
    if (!label)
        return;
    CaseList()->AddElement(label);
    if (statement)
        BlockList()->AddElement(statement);
    // Keeps the label's value beside its statement. The lists cannot be paired by index, because
    // an arm without a statement adds nothing to BlockList.
    m_arms.push_back({ValueOfElement(label), statement});
}

void TCaseLine::SetElseBlock(TQexLine *line)
{
    m_elseBlock.replace(*this, line);
}

void TCaseLine::DoIt()
{
    if (!m_expression)
        throw TRunTimeError(re_BadCaseType);
    QexValue selector;
    m_expression->Evaluate(selector);
    if (!selector.has() || selector.type == _Pointer || selector.type == _Other)
        throw TRunTimeError(re_BadCaseType);
    // Labels match within a family, not only within one type: selector 2 matches label 2.0, and a
    // Char matches a String of that one character. A selector of another family simply does not
    // match.
    const bool numeric = selector.type == _Float || selector.type == _Integer;
    const bool text = selector.type == _Char || selector.type == _String;
    for (const Arm &arm : m_arms) {
        const QexValue &label = arm.label;
        bool match = false;
        if (label.type == _Boolean)
            match = selector.type == _Boolean && label.b == selector.b;
        else if (label.type == _Char || label.type == _String)
            match = text && label.asString() == selector.asString();
        else if (label.type == _Float || label.type == _Integer)
            match = numeric && label.asFloat() == selector.asFloat();
        if (!match)
            continue;
        // A matching arm without a statement is an error; it falls through neither to later arms
        // nor to ELSE.
        if (!arm.statement)
            throw TRunTimeError(re_Internal);
        arm.statement->Run();
        // The first match ends the search, so a repeated label further down is not reached.
        return;
    }
    run(m_elseBlock);
}

// -------------------------------------------------------------- TProtectBlock

PLUVO_DEFINE_CLASS_NOPROPS(TProtectBlock, TQexBlock, kQexStatementsUnit)

void TProtectBlock::DoIt()
{
    // Effects of the statements before the error stay, and the remaining ones are skipped. Since
    // DoIt then returns normally, Run gives the running place back to the surrounding statement. A
    // run hook raising a TRunTimeError inside would end just this block, not the program.
    try {
        runStatements();
    } catch (const TRunTimeError &) {
        // Silent: the run goes on after the block.
    }
}

} // namespace pluvo
