/*
 * Runs a tree of program blocks on a shared value stack. Each block keeps a template frame of
 * initial slots beside its variable descriptions, and an activation copies that template to the
 * top of the stack, points StackIndex at it, runs the statements and then drops it. A routine call
 * adds argument passing between the push and the move of StackIndex, and reads the function result
 * from the frame before the frame goes. Callers cache on each argument how it is to be passed, so
 * the checks are made once and not on every call. The program itself is the outermost block: its
 * frame starts at position 0, and run-time errors end there, in the installed sink or a message.
 */
#include "platform/script/program/e_QexProgram.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/world/e_World.h"
#include "platform/port/ui/Host.h"
#include "platform/script/program/e_QexVariables.h"

#include <pthread.h>

#include <cstdint>

namespace pluvo {

namespace {

constexpr const char *kQexProgramUnit = "QexProgram";
constexpr int kTypeNameLength = 30;

// A local static, so the sink exists before its first use even if that comes during static
// initialization. It is shared by all threads, unlike the stack limit and the running place below.
ProgramErrorSink &programErrorSink()
{
    static ProgramErrorSink sink;
    return sink;
}

// Routines may call each other as deep as the thread's stack allows, less
// a reserve for the tools they call; deeper, the call is refused with a
// run-time error instead of overflowing the stack.
constexpr size_t kStackReserve = size_t(1) << 20;

// The lowest address of this thread's stack; a call whose frame lies less
// than the reserve above it is refused. Found on the first call; the
// highest address when the stack is not known (then no call is refused).
thread_local constinit uintptr_t t_stackLowest = 0;

// Asks pthreads for this thread's stack and caches the answer. A failed query is cached too, as
// UINTPTR_MAX, so it is not repeated on each call.
uintptr_t findStackLowest()
{
    uintptr_t lowest = UINTPTR_MAX;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void *address = nullptr;
        size_t size = 0;
        if (pthread_attr_getstack(&attr, &address, &size) == 0 && address)
            lowest = reinterpret_cast<uintptr_t>(address);
        // The attributes filled by pthread_getattr_np must be destroyed, whether or not the stack
        // address could be read from them.
        pthread_attr_destroy(&attr);
    }
    t_stackLowest = lowest;
    return lowest;
}

// Compares the distance from the current frame to the lowest stack address with the 1 MiB reserve.
// A frame 3 MiB above the lowest address passes; one 512 KiB above it throws. With UINTPTR_MAX as
// the lowest address the subtraction gives the frame address plus one, which is far above the
// reserve.
inline void checkCallDepth()
{
    uintptr_t lowest = t_stackLowest;
    if (!lowest) [[unlikely]]
        lowest = findStackLowest();
    // Unsigned: a frame below the lowest address (another stack) wraps
    // to a large distance and passes.
    if (reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) - lowest < kStackReserve) [[unlikely]]
        throw TRunTimeError(re_NestedTooDeeply);
}

// Restores a block's StackIndex when a routine's activation ends.
class StackIndexSwap {
public:
    StackIndexSwap(TQexBlock &block, qsizetype base) : m_block(block), m_saved(block.StackIndex())
    {
        // The old index is already saved in the initializer list, so it can be overwritten here.
        block.SetStackIndex(int(base));
    }
    ~StackIndexSwap() { m_block.SetStackIndex(m_saved); }
    StackIndexSwap(const StackIndexSwap &) = delete;
    StackIndexSwap &operator=(const StackIndexSwap &) = delete;

private:
    TQexBlock &m_block;
    int m_saved;
};

// Pops a frame when its activation ends.
class FramePop {
public:
    FramePop(QexStack &stack, qsizetype base) : m_stack(stack), m_base(base) {}
    // Cuts the stack back to the base whatever was pushed above it, also when an exception leaves
    // the call.
    ~FramePop() { m_stack.popTo(m_base); }
    FramePop(const FramePop &) = delete;
    FramePop &operator=(const FramePop &) = delete;

private:
    QexStack &m_stack;
    qsizetype m_base;
};

// Builds the template slot for one variable: the initial value fixes the slot's type, which later
// assignments convert to. The element class is kept for pointer variables alone.
QexSlot freshSlot(const TVarInfo &info)
{
    QexSlot slot;
    slot.value = QexValue::initial(info.VarType());
    slot.elementClass = info.VarType() == _Pointer ? info.ElementClass() : nullptr;
    return slot;
}

} // namespace

namespace detail {
// Null until SetQexRunHook installs a hook; callWith passes this point before it changes the
// stack.
QexRunHook g_qexRunHook = nullptr;
}

void SetQexRunHook(QexRunHook hook)
{
    detail::g_qexRunHook = hook;
}

void SetProgramErrorSink(ProgramErrorSink sink)
{
    programErrorSink() = std::move(sink);
}

ProgramErrorSink CurrentProgramErrorSink()
{
    return programErrorSink();
}

// ------------------------------------------------------------------- TQexLine

namespace detail {
// Kept per thread, so programs running on different threads do not overwrite each other's place.
thread_local constinit StatementPlace t_runningPlace;
}

StatementPlace RunningStatementPlace()
{
    return detail::t_runningPlace;
}

void ClearRunningStatementPlace()
{
    detail::t_runningPlace = StatementPlace();
}

PLUVO_DEFINE_CLASS(TQexLine, TOwnerEntity, kQexProgramUnit)

void TQexLine::declareProperties(PropertyTable<TQexLine> &t)
{
    t.add("BreakPoint", &Self::GetBreakPoint, &Self::SetBreakPoint).stored(false);
    t.add("SourceLineNum", &Self::GetSourceLineNum, &Self::SetSourceLineNum).stored(false);
}

// ------------------------------------------------------------------- TVarInfo

PLUVO_DEFINE_CLASS(TVarInfo, TElement, kQexProgramUnit)

void TVarInfo::declareProperties(PropertyTable<TVarInfo> &t)
{
    t.add("VarType", &Self::VarType, &Self::SetVarType).enumeration<TType>();
    t.add("TypeName", &Self::TypeName, &Self::SetTypeName);
}

void TVarInfo::SetTypeName(const QString &name)
{
    // The name is cut to 30 characters first and the class is looked up by the cut name, so a
    // longer name finds its class only if that was registered under the first 30 characters.
    m_typeName = name.left(kTypeNameLength);
    m_elementClass = m_typeName.isEmpty() ? nullptr : GetRegisteredClass(m_typeName);
}

// ------------------------------------------------------------------ TQexBlock

PLUVO_DEFINE_CLASS(TQexBlock, TQexLine, kQexProgramUnit)

void TQexBlock::declareProperties(PropertyTable<TQexBlock> &t)
{
    t.add("PrgLinelist", &Self::prgLineListProp, &Self::SetPrgLinelist).stored(false);
    t.add("VarInfoList", &Self::varInfoListProp, &Self::SetVarInfoList).stored(false);
    t.add("StackIndex", &Self::StackIndex, &Self::SetStackIndex).stored(false);
}

TEntity *TQexBlock::GetPrgLinelist()
{
    // The list is made on first use, so a block without lines has none.
    if (!m_prgLineList) {
        auto *list = new TOwnerEntity;
        list->SetName(QStringLiteral("Program Lines"));
        m_prgLineList.replace(*this, list);
    }
    return m_prgLineList;
}

void TQexBlock::SetPrgLinelist(TEntity *list)
{
    if (list == m_prgLineList.get())
        return;
    m_prgLineList.replace(*this, list);
    // m_lines mirrors the list but holds only the children that are TQexLine. An index into it can
    // therefore differ from the child's index in the list.
    m_lines.clear();
    if (list) {
        for (TElement *e : list->Children())
            if (auto *line = dynamic_cast<TQexLine *>(e))
                m_lines.push_back(line);
    }
}

TQexLine *TQexBlock::GetPrgLine(int index) const
{
    return index >= 0 && index < int(m_lines.size()) ? m_lines[size_t(index)] : nullptr;
}

// Replaces, removes or appends a line and keeps m_lines in step with the list. An index outside
// the range appends; a null line removes the entry, so with lines A, B, C, clearing index 1 leaves
// C at index 1.
void TQexBlock::SetPrgline(int index, TQexLine *line)
{
    if (index < 0 || index >= int(m_lines.size())) {
        AddPrgLine(line);
        return;
    }
    TQexLine *old = m_lines[size_t(index)];
    if (old == line)
        return;
    TEntity *list = GetPrgLinelist();
    // The position is looked up in the list and not taken from index, because the list may also
    // hold children that are not lines.
    const int at = list->IndexOf(old);
    if (line) {
        m_lines[size_t(index)] = line;
        list->InsertElement(at < 0 ? list->GetCount() : at, line);
    } else {
        m_lines.erase(m_lines.begin() + index);
    }
    // Freed last, since the old line's place in the list is needed to insert the new one.
    list->FreeElement(old);
}

void TQexBlock::AddPrgLine(TQexLine *line)
{
    if (!line)
        return;
    GetPrgLinelist()->AddElement(line);
    m_lines.push_back(line);
}

TEntity *TQexBlock::GetVarInfoList()
{
    if (!m_varInfoList) {
        auto *list = new TOwnerEntity;
        list->SetName(QStringLiteral("VarInfo"));
        m_varInfoList.replace(*this, list);
    }
    return m_varInfoList;
}

void TQexBlock::SetVarInfoList(TEntity *list)
{
    if (list == m_varInfoList.get())
        return;
    m_varInfoList.replace(*this, list);
    // The template frame is rebuilt in the order of the list, one fresh slot for each variable
    // description.
    m_frame.clear();
    if (list) {
        for (TElement *e : list->Children())
            if (auto *info = dynamic_cast<TVarInfo *>(e))
                m_frame.push_back(freshSlot(*info));
    }
}

TVarInfo *TQexBlock::varInfo(int index) const
{
    if (!m_varInfoList || index < 0 || index >= m_varInfoList->GetCount())
        return nullptr;
    return dynamic_cast<TVarInfo *>(m_varInfoList->Children()[size_t(index)]);
}

int TQexBlock::AddVariable(int type, const QString &typeName, const ClassInfo *elementClass)
{
    auto *info = new TVarInfo;
    info->SetVarType(type);
    // SetTypeName also sets the element class from the name, so a class given by the caller must
    // be set after it.
    info->SetTypeName(typeName);
    if (elementClass)
        info->SetElementClass(elementClass);
    GetVarInfoList()->AddElement(info);
    // The description and its slot are appended together, so one index serves both. The index
    // returned is that of the new slot: the third variable gets 2.
    m_frame.push_back(freshSlot(*info));
    return int(m_frame.size()) - 1;
}

int TQexBlock::GetVarType(int index) const
{
    const TVarInfo *info = varInfo(index);
    return info ? info->VarType() : _Other;
}

void TQexBlock::SetVarType(int index, int type)
{
    if (TVarInfo *info = varInfo(index)) {
        info->SetVarType(type);
        // The initial value depends on the type, so the slot is built anew. Only the template
        // changes; frames already on the stack keep their slots.
        m_frame[size_t(index)] = freshSlot(*info);
    }
}

QString TQexBlock::GetVarTypeName(int index) const
{
    const TVarInfo *info = varInfo(index);
    return info ? info->TypeName() : QString();
}

const ClassInfo *TQexBlock::GetVarElementClass(int index) const
{
    const TVarInfo *info = varInfo(index);
    return info ? info->ElementClass() : nullptr;
}

void TQexBlock::SetVarTypeName(int index, const QString &name)
{
    if (TVarInfo *info = varInfo(index)) {
        info->SetTypeName(name);
        // A new name can mean another element class, which the slot of a pointer variable carries.
        m_frame[size_t(index)] = freshSlot(*info);
    }
}

// Created on first demand. The pointer is shared, so several blocks can be given the same stack
// through SetStack.
std::shared_ptr<QexStack> TQexBlock::GetStack()
{
    if (!m_stack)
        m_stack = std::make_shared<QexStack>();
    return m_stack;
}

void TQexBlock::SetStack(std::shared_ptr<QexStack> stack)
{
    m_stack = std::move(stack);
}

// Writes to an absolute stack position. A negative one is ignored; one at or above the size pushes
// a single slot that takes the value with its own type. An existing slot keeps its type and the
// value is converted to it.
void TQexBlock::SetStackItem(qsizetype position, const QexValue &value)
{
    QexStack &st = stack();
    if (position < 0)
        return;
    if (position >= st.size()) {
        QexSlot slot;
        slot.value = value;
        st.push(std::move(slot));
        return;
    }
    QexSlot &slot = st.at(position);
    slot.value = ConvertForSlot(slot.value.type, value);
}

TTypeElement *TQexBlock::GetStackItem(qsizetype position)
{
    QexStack &st = stack();
    return st.contains(position) ? NewValueElement(st.at(position).value) : nullptr;
}

void TQexBlock::PushVariables()
{
    QexStack &st = stack();
    // Taken before the push, so it is the position of the block's first variable. With 10 slots on
    // the stack and 3 variables, StackIndex becomes 10 and the frame fills positions 10 to 12.
    m_stackIndex = int(st.size());
    st.push(m_frame);
}

// Drops as many slots as the frame has, but not below an empty stack. StackIndex stays as
// PushVariables left it; BlockActivation is the form that restores it.
void TQexBlock::PopVariables()
{
    QexStack &st = stack();
    st.popTo(std::max<qsizetype>(0, st.size() - qsizetype(m_frame.size())));
}

void TQexBlock::DoIt()
{
    BlockActivation activation(*this);
    runStatements();
}

BlockActivation::BlockActivation(TQexBlock &block)
    : m_block(block), m_stack(block.stack()), m_base(m_stack.size()), m_savedIndex(block.StackIndex())
{
    // Changes both the stack size and StackIndex, which is why both are saved in the initializers
    // above.
    block.PushVariables();
}

BlockActivation::~BlockActivation()
{
    // Pops to the saved base and not by the frame's size, so slots left above the frame by an
    // interrupted statement go as well.
    m_stack.popTo(m_base);
    m_block.SetStackIndex(m_savedIndex);
}

// ------------------------------------------------------------------ TParametr

PLUVO_DEFINE_CLASS(TParametr, TEntity, kQexProgramUnit)

void TParametr::declareProperties(PropertyTable<TParametr> &t)
{
    t.add("Expression", &Self::Expression, &Self::SetExpression).stored(false);
    t.add("VarIndex", &Self::VarIndex, &Self::SetVarIndex);
}

void TParametr::SetExpression(TQexOperator *expression)
{
    if (expression == m_expression.get())
        return;
    m_expression.replace(*this, expression);
    // Both cached answers were derived from the old expression and must be worked out again for
    // the new one.
    m_referenceKnown = false;
    m_passing = Passing::Unknown;
}

// Yields the operator held as the element value of a constant expression, or null for any other
// expression. Null is cached too, so the casts run once for each expression.
TQexOperator *TParametr::ReferencedVariable() const
{
    if (!m_referenceKnown) {
        m_referenceKnown = true;
        auto *constant = dynamic_cast<TQexConst *>(m_expression.get());
        m_referenced = constant ? dynamic_cast<TQexOperator *>(constant->Value().element()) : nullptr;
    }
    return m_referenced;
}

// -------------------------------------------------------------------- TCaller

PLUVO_DEFINE_CLASS(TCaller, TQexOperator, kQexProgramUnit)

void TCaller::declareProperties(PropertyTable<TCaller> &t)
{
    t.readOnly("Parameters", &Self::parametersProp);
}

TEntity *TCaller::makeParameters()
{
    auto *list = new TOwnerEntity;
    list->SetName(QStringLiteral("Parametry"));
    m_parameters.replace(*this, list);
    return list;
}

void TCaller::AddParameter(TParametr *parameter)
{
    if (!parameter)
        return;
    Parameters()->AddElement(parameter);
    // The vector holds the same parameters as the list, already typed, so a call needs no casts to
    // go through them.
    m_arguments.push_back(parameter);
    NoteOperand(parameter->Expression());
}

TParametr *TCaller::Parameter(int index) const
{
    return index >= 0 && index < int(m_arguments.size()) ? m_arguments[size_t(index)] : nullptr;
}

// ---------------------------------------------------------------- TProcCaller

PLUVO_DEFINE_CLASS(TProcCaller, TCaller, kQexProgramUnit)

void TProcCaller::declareProperties(PropertyTable<TProcCaller> &t)
{
    t.add("QexProc", &Self::QexProc, &Self::SetQexProc).stored(false);
}

void TProcCaller::SetQexProc(TQexProc *proc)
{
    m_proc = proc;
    // The types of this expression come from the routine's result, so those noted for the previous
    // routine no longer hold.
    forgetTypes();
}

void TProcCaller::Evaluate(QexValue &out)
{
    if (!m_proc)
        throw TRunTimeError(re_Internal);
    m_proc->Call(Arguments(), Parameters());
    // Call leaves a function's result in the routine, because its stack slot is gone by the time
    // Call returns.
    out = m_proc->TakeFuncResult();
}

qint32 TProcCaller::EvaluateInteger()
{
    return m_proc->CallInteger(Arguments(), Parameters());
}

bool TProcCaller::EvaluateBoolean()
{
    return m_proc->CallBoolean(Arguments(), Parameters());
}

// Only a function has a result type. A plain procedure, or none at all, gives the empty set here
// and kNoValue in ComputeStaticType.
QexTypes TProcCaller::ComputeTypes() const
{
    auto *function = dynamic_cast<const TQexFunc *>(m_proc);
    return function ? qexBit(function->ResultType()) : QexTypes(0);
}

int TProcCaller::ComputeStaticType() const
{
    auto *function = dynamic_cast<const TQexFunc *>(m_proc);
    return function ? function->ResultType() : kNoValue;
}

// ------------------------------------------------------------------- TQexProc

PLUVO_DEFINE_CLASS(TQexProc, TQexBlock, kQexProgramUnit)

void TQexProc::declareProperties(PropertyTable<TQexProc> &t)
{
    t.add("Parameters", &Self::Parameters, &Self::SetParameters).stored(false);
    t.add("Calls", &Self::Calls, &Self::SetCalls).stored(false);
    t.readOnly("SubProcs", &Self::subProcsProp);
}

TEntity *TQexProc::SubProcs()
{
    if (!m_subProcs) {
        auto *list = new TOwnerEntity;
        list->SetName(QStringLiteral("Podprocedury"));
        m_subProcs.replace(*this, list);
    }
    return m_subProcs;
}

// Decides how an argument is passed and stores the choice in the parameter, where it stays until
// the expression changes. The first m_calls slots are passed by reference: with m_calls = 2,
// indexes 0 and 1 must name a variable, while index 2 takes a value.
void TQexProc::preparePassing(TParametr &parameter, int index) const
{
    if (index < m_calls) {
        auto *variable = dynamic_cast<TNormalVariable *>(parameter.ReferencedVariable());
        if (!variable)
            throw TRunTimeError(re_Internal);
        parameter.m_referencedVariable = variable;
        parameter.m_passing = TParametr::Passing::Reference;
        return;
    }
    TQexOperator *expression = parameter.Expression();
    if (!expression)
        throw TRunTimeError(re_NotEvaluable);
    // When the slot and the expression are both known to be integers, neither the compatibility
    // check nor the conversion is needed at each call.
    if (m_frame[size_t(index)].value.type == _Integer && expression->IsStatically(_Integer)) {
        parameter.m_integer = IntegerExpressionOf(expression);
        parameter.m_passing = TParametr::Passing::Integer;
        return;
    }
    parameter.m_passing = TParametr::Passing::Value;
}

// The general way to pass a value: evaluate, refuse an empty or incompatible result, then convert
// to the slot's type.
void TQexProc::passValue(const TParametr &parameter, int index, qsizetype position)
{
    QexValue v;
    parameter.Expression()->Evaluate(v);
    if (!v.has())
        throw TRunTimeError(re_NotEvaluable);
    if (!AssignCompatible(m_frame[size_t(index)].value.type, v.type))
        throw TRunTimeError(re_TypeMismatch);
    // Found only after the evaluation, which may itself call routines that push onto this stack; a
    // reference taken earlier might no longer hold.
    QexSlot &slot = stack().at(position);
    slot.value = ConvertForSlot(slot.value.type, v);
}

[[gnu::always_inline]] inline void TQexProc::PassParameters(const std::vector<TParametr *> &arguments, qsizetype base)
{
    QexStack &st = stack();
    const size_t count = m_frame.size();
    for (TParametr *parameter : arguments) {
        const int index = parameter->VarIndex();
        // The cast turns a negative index into a huge one, so one comparison covers both ends of
        // the range.
        if (size_t(index) >= count)
            throw TRunTimeError(re_Internal);
        const qsizetype position = base + index;
        if (parameter->m_passing == TParametr::Passing::Unknown) [[unlikely]]
            preparePassing(*parameter, index);
        switch (parameter->m_passing) {
        case TParametr::Passing::Integer: {
            // Read into a local first, so the slot is looked up only when the expression is
            // finished.
            const qint32 v = readInteger(parameter->m_integer);
            st.at(position).value.i = v;
            break;
        }
        case TParametr::Passing::Reference: {
            // A VAR parameter: the position of the caller's variable.
            const qsizetype target = parameter->m_referencedVariable->AbsolutePosition();
            QexValue &slot = st.at(position).value;
            // Only the stack's copy changes type; the template keeps the declared one for the next
            // call. The position is absolute, so it still names the caller's variable after
            // StackIndex moves.
            slot.type = kVariableReference;
            slot.i = qint32(target);
            break;
        }
        case TParametr::Passing::Value:
        // preparePassing either sets a mode or throws, so this label only completes the switch.
        case TParametr::Passing::Unknown:
            passValue(*parameter, index, position);
            break;
        }
    }
}

// The one path for routine calls; take reads the result in the form the caller wants. The order of
// the steps matters, as noted at each.
template <typename Take>
[[gnu::always_inline]] inline auto TQexProc::callWith(const std::vector<TParametr *> &arguments, TEntity *list, Take take)
{
    PassQexRunHook();
    // Checked before anything is pushed, so a refused call leaves the stack as it was.
    checkCallDepth();
    QexStack &st = stack();
    const qsizetype base = st.size();
    // Set up before the push, so the frame is also dropped when an argument fails to evaluate.
    FramePop pop(st, base);
    st.push(m_frame);
    // Done while StackIndex still belongs to the outer activation. When a routine calls itself,
    // its arguments must be read from the calling frame and not from the new one.
    PassParameters(arguments, base);
    StackIndexSwap swap(*this, base);
    TEntity *outerList = m_callArguments;
    m_callArguments = list;
    runStatements();
    m_callArguments = outerList;
    // The result slot follows the reference parameters: with base 10 and m_calls = 2 it is at 12.
    // It is read before the destructors restore StackIndex and pop the frame.
    return take(st, base + m_calls);
}

void TQexProc::Call(const std::vector<TParametr *> &arguments, TEntity *list)
{
    callWith(arguments, list, [this](QexStack &st, qsizetype result) {
        // A procedure has no result slot, so the position is used only for a function.
        if (m_isFunction)
            m_funcResult = st.at(result).value;
    });
}

// Returns one member of the result directly, i for an integer or b for a boolean, without copying
// a whole QexValue. The type and that member are also noted in m_funcResult.
template <typename T>
T TQexProc::callTyped(const std::vector<TParametr *> &arguments, TEntity *list, T QexValue::*member)
{
    return callWith(arguments, list, [this, member](QexStack &st, qsizetype position) {
        const QexValue &result = st.at(position).value;
        m_funcResult.type = result.type;
        m_funcResult.*member = result.*member;
        return result.*member;
    });
}

qint32 TQexProc::CallInteger(const std::vector<TParametr *> &arguments, TEntity *list)
{
    return callTyped(arguments, list, &QexValue::i);
}

bool TQexProc::CallBoolean(const std::vector<TParametr *> &arguments, TEntity *list)
{
    return callTyped(arguments, list, &QexValue::b);
}

// Runs the routine as a statement with the argument list of the call in progress, keeping only the
// children that are parameters. With no list, the frame starts from its initial values.
void TQexProc::DoIt()
{
    std::vector<TParametr *> arguments;
    if (m_callArguments)
        for (TElement *e : m_callArguments->Children())
            if (auto *argument = dynamic_cast<TParametr *>(e))
                arguments.push_back(argument);
    Call(arguments, m_callArguments);
}

// ------------------------------------------------------------ TQexFunc, program

PLUVO_DEFINE_CLASS_NOPROPS(TQexFunc, TQexProc, kQexProgramUnit)

PLUVO_DEFINE_CLASS(TQexProgram, TQexProc, kQexProgramUnit)

void TQexProgram::declareProperties(PropertyTable<TQexProgram> &t)
{
    t.readOnly("Running", &Self::Running);
}

void TQexProgram::EndRun()
{
    stack().clear();
    m_stackIndex = 0;
}

void TQexProgram::Run()
{
    // Every run starts from an empty stack, so that the predefined
    // variables and the program's frame are where the tree expects them.
    EndRun();
    // On an empty stack this sets StackIndex to 0 and puts the program's variables at positions 0
    // upwards. The predefined values can be stored only after it, as their slots do not exist
    // before.
    PushVariables();
    QexStack &st = stack();
    TWorld *world = World();
    const QexValue worldValue = QexValue::ofElement(world);
    // The sizes are tested one by one, since a program may have fewer than three variables. The
    // world goes to slots 0 and 2, its main tool, or null, to slot 1.
    if (st.size() > 0)
        st.at(0).value = worldValue;
    if (st.size() > 1)
        st.at(1).value = QexValue::ofElement(world ? world->MainToolIfAny() : nullptr);
    if (st.size() > 2)
        st.at(2).value = worldValue;
    // A place left over from an earlier run on this thread must not pass for one of this run.
    ClearRunningStatementPlace();
    try {
        runStatements();
    } catch (const TRunTimeError &error) {
        ShowRunTimeError(error);
    }
    // Reached after a normal end and after a reported error. The stack is not cleared, so the
    // final values can still be read until the next run or EndRun.
    if (m_onEnd)
        m_onEnd();
}

void TQexProgram::ShowRunTimeError(const TLangError &error)
{
    if (const ProgramErrorSink &sink = programErrorSink())
        sink(error);
    else
        port::showError(error.message());
}

// The program's frame starts at 0, so the variable's index is also its stack position. An index
// out of range, or a stack without the frame, gives an empty value.
QexValue TQexProgram::ProgramVariable(int index)
{
    QexStack &st = stack();
    return index >= 0 && index < VarCount() && st.contains(index) ? st.at(index).value : QexValue();
}

} // namespace pluvo
