#pragma once

// The tree of a compiled script program and its run time: blocks with their
// variable frames on one value stack shared by the whole program, the
// declared procedures and functions and their calls, and the program
// itself with its three predefined variables WORLD, MAINTOOL and
// ACTIVEELEMENT.
//
// Every node is an element; sub-statements, expressions and their lists are
// children of their node, so freeing the program frees the whole tree.
//
// Frames: variable i of a block lives at stack position StackIndex + i,
// where StackIndex is where the block's current activation begins. Each
// activation keeps its own base: StackIndex is saved when a block or a
// routine is entered and restored when it is left, so routines may call
// themselves, directly or through others. A frame is popped when its block
// is left, also when an error leaves it.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/e_Entity.h"
#include "platform/script/program/QexErrors.h"
#include "platform/script/program/QexValue.h"
#include "platform/script/program/e_QexOperators.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace pluvo {

class TQexLine;
class TQexProc;
class TParametr;

// One place on the value stack: its value, and for an element variable
// the class its elements must be of.
struct QexSlot {
    QexValue value;
    const ClassInfo *elementClass = nullptr;
};

// The value stack of one program, shared by all its blocks. Slots above
// the top are kept for the next frame, so that pushing and popping a
// frame neither constructs nor destroys anything; a pop releases the texts
// the dropped slots held, so a slot above the top never holds one.
class QexStack {
public:
    QexStack() { grow(256); }
    qsizetype size() const { return m_top; }
    QexSlot &at(qsizetype position) { return m_data[position]; }
    const QexSlot &at(qsizetype position) const { return m_data[position]; }
    bool contains(qsizetype position) const { return position >= 0 && position < m_top; }
    // Appends one frame: copies of the slots given.
    void push(const std::vector<QexSlot> &frame)
    {
        QexSlot *to = room(qsizetype(frame.size()));
        for (const QexSlot &from : frame) {
            to->value.type = from.value.type;
            // The whole scalar, whichever member the type uses.
            std::memcpy(&to->value.f, &from.value.f, sizeof(double));
            if (!from.value.s.isNull()) [[unlikely]]
                to->value.s = from.value.s;
            to->elementClass = from.elementClass;
            ++to;
        }
    }
    void push(QexSlot slot) { *room(1) = std::move(slot); }
    // Drops every slot from the position on.
    void popTo(qsizetype position)
    {
        for (qsizetype i = position; i < m_top; ++i) {
            QString &text = m_data[i].value.s;
            if (!text.isNull()) [[unlikely]]
                text = QString();
        }
        if (position < m_top)
            m_top = position;
    }
    void clear() { popTo(0); }

private:
    // Raises the top by `count` slots; answers the first of them.
    QexSlot *room(qsizetype count)
    {
        const qsizetype first = m_top;
        m_top += count;
        if (m_top > m_room) [[unlikely]]
            grow(std::max(m_top, 2 * m_room));
        return m_data + first;
    }
    void grow(qsizetype room)
    {
        m_slots.resize(size_t(room));
        m_data = m_slots.data();
        m_room = room;
    }
    std::vector<QexSlot> m_slots; // every slot, also those above the top
    QexSlot *m_data = nullptr;    // m_slots' first
    qsizetype m_room = 0;         // m_slots' size
    qsizetype m_top = 0;
};

// Called before every pass of a loop and every call of a routine while a
// program runs; none by default. A host that must be able to cut a run
// short (a test's budget) raises from it.
using QexRunHook = void (*)();
void SetQexRunHook(QexRunHook hook);
namespace detail {
extern QexRunHook g_qexRunHook;
}
// Calls the hook when one is set; a load and a branch otherwise.
inline void PassQexRunHook()
{
    if (QexRunHook hook = detail::g_qexRunHook)
        hook();
}

// Where a statement begins in the program's text: the line from 0 and the
// column from 1; line -1 when not known.
struct StatementPlace {
    int line = -1;
    int column = 0;
};

// The place of the statement that ran last on this thread: after an error
// or exception has left a statement, the place of the innermost statement
// it left (a statement that ends normally gives the place back to the one
// around it). A run starts from none.
StatementPlace RunningStatementPlace();
void ClearRunningStatementPlace();
namespace detail {
extern thread_local constinit StatementPlace t_runningPlace;
}

// A statement.
class TQexLine : public TOwnerEntity {
    PLUVO_CLASS(TQexLine, TOwnerEntity)
public:
    // No break points: those belong to debugging builds, which no caller
    // asks for.
    virtual TElement *GetBreakPoint() const { return nullptr; }
    virtual void SetBreakPoint(TElement *) {}
    // The line (from 0) where the statement begins; -1 when not known.
    virtual int GetSourceLineNum() const { return m_place.line; }
    virtual void SetSourceLineNum(int line) { m_place.line = line; }
    StatementPlace Place() const { return m_place; }
    void SetPlace(StatementPlace place) { m_place = place; }
    // Runs the statement.
    virtual void DoIt() {}
    // DoIt as the running statement (RunningStatementPlace).
    void Run()
    {
        if (m_quiet) {
            DoIt();
            return;
        }
        StatementPlace &running = detail::t_runningPlace;
        const StatementPlace outer = running;
        if (m_place.line >= 0)
            running = m_place;
        DoIt();
        // Not reached when an error leaves the statement: its place stays.
        running = outer;
    }

protected:
    // A quiet statement raises no error and runs no other statement nor
    // tool, so no one can see which statement runs while it does: Run
    // leaves the running place alone.
    void SetQuiet(bool quiet) { m_quiet = quiet; }

private:
    StatementPlace m_place;
    bool m_quiet = false;
};

// A variable's declared type, and the class name of an element variable.
class TVarInfo : public TElement {
    PLUVO_CLASS(TVarInfo, TElement)
public:
    int VarType() const { return m_varType; }
    void SetVarType(int type) { m_varType = type; }
    QString TypeName() const { return m_typeName; }
    // Cut to 30 characters; names the element class of a _Pointer variable.
    void SetTypeName(const QString &name);
    // The registered class of the type name; none when it has none.
    const ClassInfo *ElementClass() const { return m_elementClass; }
    void SetElementClass(const ClassInfo *c) { m_elementClass = c; }

private:
    int m_varType = _Other;
    QString m_typeName;
    const ClassInfo *m_elementClass = nullptr;
};

// A BEGIN ... END block: its statements and the variables declared in it.
class TQexBlock : public TQexLine {
    PLUVO_CLASS(TQexBlock, TQexLine)
public:
    // ---- statements: children of the list "Program Lines"
    virtual TEntity *GetPrgLinelist();
    virtual void SetPrgLinelist(TEntity *list);
    virtual TQexLine *GetPrgLine(int index) const;
    // Replaces statement i (freeing the old one), or appends past the end.
    virtual void SetPrgline(int index, TQexLine *line);
    // Appends a statement; none is ignored.
    virtual void AddPrgLine(TQexLine *line);
    int PrgLineCount() const { return int(m_lines.size()); }

    // ---- declared variables: children of the list "VarInfo"
    virtual TEntity *GetVarInfoList();
    virtual void SetVarInfoList(TEntity *list);
    int VarCount() const { return int(m_frame.size()); }
    // Declares one more variable; answers its frame position. The element
    // class of a _Pointer variable is the one given, else the class its
    // type name names.
    int AddVariable(int type, const QString &typeName, const ClassInfo *elementClass = nullptr);
    virtual int GetVarType(int index) const;
    virtual void SetVarType(int index, int type);
    virtual QString GetVarTypeName(int index) const;
    // The class an element variable's elements must be of.
    const ClassInfo *GetVarElementClass(int index) const;
    virtual void SetVarTypeName(int index, const QString &name);

    // ---- the stack
    // The program's shared stack (made on first use).
    virtual std::shared_ptr<QexStack> GetStack();
    virtual void SetStack(std::shared_ptr<QexStack> stack);
    QexStack &stack()
    {
        if (!m_stack)
            GetStack();
        return *m_stack;
    }
    int StackIndex() const { return m_stackIndex; }
    // Where StackIndex is kept, for readers that follow it without the
    // block.
    const int *StackIndexAddress() const { return &m_stackIndex; }
    void SetStackIndex(int index) { m_stackIndex = index; }
    int StackCount() const { return m_stack ? int(m_stack->size()) : 0; }
    // Copies the value into the slot at the position (converted to the
    // slot's type), or appends it when the position is at or past the end.
    virtual void SetStackItem(qsizetype position, const QexValue &value);
    // The slot's value as a new value element (the caller owns it); none
    // outside the stack.
    virtual TTypeElement *GetStackItem(qsizetype position);
    // Sets StackIndex to the stack's size and appends one fresh slot per
    // declared variable; PopVariables drops as many from the top.
    virtual void PushVariables();
    virtual void PopVariables();

    // Runs the statements within a frame of the block's variables.
    void DoIt() override;

protected:
    // Runs the statements in order.
    void runStatements()
    {
        for (TQexLine *line : m_lines)
            line->Run();
    }
    std::shared_ptr<QexStack> m_stack;
    // The fresh slots of one frame, in declaration order.
    std::vector<QexSlot> m_frame;
    int m_stackIndex = 0;

private:
    TEntity *prgLineListProp() const { return m_prgLineList; }
    TEntity *varInfoListProp() const { return m_varInfoList; }
    TVarInfo *varInfo(int index) const;
    ChildField<TEntity> m_prgLineList;
    ChildField<TEntity> m_varInfoList;
    std::vector<TQexLine *> m_lines; // the children of m_prgLineList
};

// While alive: the block's frame is on the stack and StackIndex is its
// base; afterwards both are as before, also when an error passes.
class BlockActivation {
public:
    explicit BlockActivation(TQexBlock &block);
    ~BlockActivation();
    BlockActivation(const BlockActivation &) = delete;
    BlockActivation &operator=(const BlockActivation &) = delete;
    qsizetype base() const { return m_base; }

private:
    TQexBlock &m_block;
    QexStack &m_stack;
    qsizetype m_base;
    int m_savedIndex;
};

// One argument of a call: its expression and the callee's frame position.
class TParametr : public TEntity {
    PLUVO_CLASS(TParametr, TEntity)
public:
    TQexOperator *Expression() const { return m_expression; }
    // Frees the previous expression and adopts the new one.
    void SetExpression(TQexOperator *expression);
    int VarIndex() const { return m_varIndex; }
    void SetVarIndex(int index)
    {
        m_varIndex = index;
        m_passing = Passing::Unknown;
    }
    // For a VAR parameter: the caller's variable that the expression (a
    // constant reference to it) names; none for a value parameter.
    TQexOperator *ReferencedVariable() const;

private:
    friend class TQexProc;
    // How the callee takes the argument, decided on the first call.
    enum class Passing : quint8 { Unknown, Reference, Integer, Value };

    ChildField<TQexOperator> m_expression;
    int m_varIndex = 0;
    mutable TQexOperator *m_referenced = nullptr;
    mutable bool m_referenceKnown = false;
    Passing m_passing = Passing::Unknown;
    TNormalVariable *m_referencedVariable = nullptr; // Reference
    IntegerExpression m_integer;                     // Integer
};

// A call: its arguments, children of the list "Parametry".
class TCaller : public TQexOperator {
    PLUVO_CLASS(TCaller, TQexOperator)
public:
    TEntity *Parameters()
    {
        if (TEntity *list = m_parameters)
            return list;
        return makeParameters();
    }
    void AddParameter(TParametr *parameter);
    int ParameterCount() const { return int(m_arguments.size()); }
    TParametr *Parameter(int index) const;
    // The arguments in order (the children of Parameters).
    const std::vector<TParametr *> &Arguments() const { return m_arguments; }

    void Evaluate(QexValue &out) override { out = QexValue(); }

protected:
    QexTypes ComputeTypes() const override { return 0; }

private:
    TEntity *makeParameters();
    TEntity *parametersProp() const { return m_parameters; }
    ChildField<TEntity> m_parameters;
    std::vector<TParametr *> m_arguments;
};

// A call of a declared procedure or function.
class TProcCaller : public TCaller {
    PLUVO_CLASS(TProcCaller, TCaller)
public:
    // The routine called; it belongs to the routine list of the program
    // (an ancestor of every call of it), so the call only refers to it.
    TQexProc *QexProc() const { return m_proc; }
    void SetQexProc(TQexProc *proc);

    void Evaluate(QexValue &out) override;
    qint32 EvaluateInteger() override;
    bool EvaluateBoolean() override;

protected:
    QexTypes ComputeTypes() const override;
    int ComputeStaticType() const override;

private:
    TQexProc *m_proc = nullptr;
};

// A declared procedure.
class TQexProc : public TQexBlock {
    PLUVO_CLASS(TQexProc, TQexBlock)
public:
    // The argument list of the current call (the caller's).
    TEntity *Parameters() const { return m_callArguments; }
    void SetParameters(TEntity *arguments) { m_callArguments = arguments; }
    // The number of VAR parameters: the first frame positions.
    int Calls() const { return m_calls; }
    void SetCalls(int count) { m_calls = count; }
    // The routines declared inside this one: the list "Podprocedury".
    TEntity *SubProcs();
    void AddSubProc(TQexProc *proc) { SubProcs()->AddElement(proc); }
    bool IsFunction() const { return m_isFunction; }

    // Runs the routine for a call: a new frame, the arguments (evaluated
    // in the caller's frame before the callee's frame takes over) passed
    // into it, the statements, the result taken, the frame popped.
    // `list` is the entity that holds the arguments (the call's
    // Parameters).
    void Call(const std::vector<TParametr *> &arguments, TEntity *list);
    // Call for a function whose result is an integer (a Boolean): the
    // result, also kept as the last call's.
    qint32 CallInteger(const std::vector<TParametr *> &arguments, TEntity *list);
    bool CallBoolean(const std::vector<TParametr *> &arguments, TEntity *list);
    // Without a caller: the routine with the arguments of Parameters.
    void DoIt() override;
    // The result of the last call: none for a procedure.
    virtual QexValue GetFuncResult() const { return QexValue(); }
    // For a function: the result of the last call, given away.
    QexValue TakeFuncResult() { return std::move(m_funcResult); }
    qint32 FuncResultInteger() const { return m_funcResult.i; }
    bool FuncResultBoolean() const { return m_funcResult.b; }

protected:
    // Evaluates the arguments in the caller's frame into the frame at base.
    void PassParameters(const std::vector<TParametr *> &arguments, qsizetype base);
    // Decides how the argument for frame position `index` is passed.
    void preparePassing(TParametr &parameter, int index) const;
    // Passes an argument through a value record, with the checks and the
    // conversion of its frame slot.
    [[gnu::noinline]] void passValue(const TParametr &parameter, int index, qsizetype position);
    QexValue m_funcResult;
    bool m_isFunction = false;

private:
    // Call, with `take` given the stack and the result's position before
    // the frame goes.
    template <typename Take>
    auto callWith(const std::vector<TParametr *> &arguments, TEntity *list, Take take);
    // Call, the result read and kept through the member its type uses.
    template <typename T>
    T callTyped(const std::vector<TParametr *> &arguments, TEntity *list, T QexValue::*member);
    TEntity *subProcsProp() const { return m_subProcs; }
    TEntity *m_callArguments = nullptr; // the caller's list, not owned
    ChildField<TEntity> m_subProcs;
    int m_calls = 0;
};

// A declared function: its result is the variable RESULT at frame position
// Calls.
class TQexFunc : public TQexProc {
    PLUVO_CLASS(TQexFunc, TQexProc)
public:
    TQexFunc() { m_isFunction = true; }
    QexValue GetFuncResult() const override { return m_funcResult; }
    // The result as a new value element (the caller owns it).
    TTypeElement *FuncResultElement() const { return NewValueElement(m_funcResult); }
    int ResultType() const { return GetVarType(Calls()); }
};

using TQexCallBackProcedure = std::function<void()>;

// The whole program.
class TQexProgram : public TQexProc {
    PLUVO_CLASS(TQexProgram, TQexProc)
public:
    // Called after a run that nothing aborted.
    void SetOnEnd(TQexCallBackProcedure onEnd) { m_onEnd = std::move(onEnd); }
    // True only while a run thread is attached; programs run on the
    // caller's thread, so this reads false.
    bool Running() const { return false; }

    // Runs the program: the stack starts empty, the program's frame is
    // pushed with WORLD, MAINTOOL and ACTIVEELEMENT at its bottom, the
    // statements run. A TRunTimeError that escapes is shown and the run
    // ends normally; any other error leaves to the caller and OnEnd is not
    // called. The frame stays on the stack until EndRun.
    virtual void Run();
    void DoIt() override { Run(); }
    // Empties the stack.
    virtual void EndRun();
    // Shows the error's text in a message box (or hands it to the error
    // sink the program installed).
    virtual void ShowRunTimeError(const TLangError &error);

    // A variable of the program's frame after a run (for tests and tools
    // that read the results): its value, no value outside the frame.
    QexValue ProgramVariable(int index);

private:
    TQexCallBackProcedure m_onEnd;
};

// Where a program's run-time errors go instead of a message box (the
// headless run of a script prints them); an empty sink restores the box.
using ProgramErrorSink = std::function<void(const TLangError &error)>;
void SetProgramErrorSink(ProgramErrorSink sink);
// The sink installed now (empty when errors go to message boxes).
ProgramErrorSink CurrentProgramErrorSink();

} // namespace pluvo
