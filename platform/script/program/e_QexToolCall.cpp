/*
 * Runs a tool call as a value inside an expression: an operand supplies the tool's input element,
 * the argument values go into its properties, and the result refers to the tool's output. Each
 * argument record pairs an expression with a property position and is filled in before the
 * operator takes it. During a run, a value has to pass the kind check before its setter is called.
 */
#include "platform/script/program/e_QexToolCall.h"

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/script/line/ElementFreeing.h"
#include "platform/script/program/QexErrors.h"

namespace pluvo {

namespace {

constexpr const char *kQexToolCallUnit = "QexToolCall";

} // namespace

// Tests the value type as one bit against the set that the property kind takes. The range test
// comes first, so a number such as -1 is refused before qexBit sees it.
bool PropertyKindAccepts(TypeKind kind, int valueType)
{
    if (valueType < 0 || valueType > _Other)
        return false;
    const QexTypes type = qexBit(valueType);
    switch (kind) {
    case tkInteger:
    case tkInt64:
        return type & kIntegralTypes;
    case tkChar:
    case tkWChar:
        return valueType == _Char;
    case tkEnumeration:
        return valueType == _Boolean;
    case tkFloat:
        return type & kNumericTypes;
    case tkClass:
    case tkMethod:
        return valueType == _Pointer || valueType == _Other;
    default:
        return IsTextKind(kind) && (type & kTextTypes);
    }
}

// ------------------------------------------------------------- TToolInputInfo

PLUVO_DEFINE_CLASS(TToolInputInfo, TEntity, kQexToolCallUnit)

void TToolInputInfo::declareProperties(PropertyTable<TToolInputInfo> &t)
{
    t.add("InputExpr", &Self::InputExpr, &Self::SetInputExpr).stored(false);
    t.add("PropIndex", &Self::PropIndex, &Self::SetPropIndex);
}

void TToolInputInfo::SetInputExpr(TQexOperator *expression)
{
    m_inputExpr.replace(*this, expression);
}

// -------------------------------------------------------------- TToolOperator

PLUVO_DEFINE_CLASS(TToolOperator, TQexPtrOperator, kQexToolCallUnit)

void TToolOperator::declareProperties(PropertyTable<TToolOperator> &t)
{
    t.readOnly("ToolClass", &Self::toolClassNameProp);
    t.readOnly("PropInputList", &Self::propInputListProp);
}

TEntity *TToolOperator::PropInputList()
{
    return m_propInputList.getOrCreate(*this);
}

// The list holds the argument as a child, while m_inputs keeps the same pointer for access by
// index. NoteOperand gets the expression present at this moment, so InputExpr must be set
// beforehand.
void TToolOperator::AddInput(TToolInputInfo *input)
{
    if (!input)
        return;
    PropInputList()->AddElement(input);
    m_inputs.push_back(input);
    NoteOperand(input->InputExpr());
}

TToolInputInfo *TToolOperator::GetInputItem(int index) const
{
    return index >= 0 && index < int(m_inputs.size()) ? m_inputs[size_t(index)] : nullptr;
}

void TToolOperator::Evaluate(QexValue &out)
{
    out = QexValue();
    TElement *input = nullptr;
    if (m_first) {
        QexValue in;
        m_first->Evaluate(in);
        if (in.has()) {
            if (in.type != _Pointer)
                throw TRunTimeError(re_InputNotElement);
            input = in.element();
        }
    }
    if (!m_toolClass || !m_toolClass->create)
        throw TRunTimeError(re_NoTool);
    TElement *created = m_toolClass->create();
    auto *tool = dynamic_cast<TTool *>(created);
    if (!tool) {
        // The guard below does not exist yet, so an object that is not a TTool has to be deleted
        // by hand.
        delete created;
        throw TRunTimeError(re_NoTool);
    }
    FreeAfterCall freeTool(tool);
    WeakRef<TTool> alive = tool;
    tool->SetInput(input);

    const auto &properties = m_toolClass->properties();
    for (TToolInputInfo *info : m_inputs) {
        QexValue v;
        if (TQexOperator *expression = info->InputExpr())
            expression->Evaluate(v);
        if (!v.has())
            throw TRunTimeError(re_NotEvaluable);
        // Positions count from 1: PropIndex 1 gives entry 0, and an unset PropIndex of 0 gives -1,
        // which is rejected below.
        const int index = info->PropIndex() - 1;
        if (index < 0 || index >= int(properties.size()))
            throw TRunTimeError(re_Internal);
        const PropInfo &p = *properties[size_t(index)];
        if (!PropertyKindAccepts(p.kind, v.type))
            throw TRunTimeError(re_TypeMismatch);
        if (!p.hasSetter())
            throw TRunTimeError(re_CannotAssign);
        // An argument's evaluation may have freed the tool.
        if (!alive)
            throw TRunTimeError(re_Internal);
        p.setter(tool, PropertyValueOf(p.kind, v));
    }
    // The last setter ran after the check in the loop, so the tool is tested again before DoIt.
    if (!alive)
        throw TRunTimeError(re_Internal);
    tool->DoIt();
    // DoIt can free the tool too; the result is then a reference to nothing.
    TTool *done = alive.get();
    out = QexValue::ofElement(done ? done->Output() : nullptr);
}

} // namespace pluvo
