#pragma once

// The line-mode interpreter of script files (".QEX"). It runs one line, a
// list of lines or a script file, one line after another, against the object
// model: each line walks a dotted path from the active element through child
// names and element-valued properties, reads or assigns property values,
// declares and assigns variables, runs commands and calls tools and script
// functions by name. Flow control (comments, IF, FOR, WHILE, REPEAT,
// FUNCTION and their ends) is decided per line before the line runs.
//
// Values travel as texts; an element travels as its reference number.
//
// Errors the interpreter finds itself are reported with a number and the run
// goes on with the next line (flow errors stop it after their line); an
// exception ends the whole run and is reported once, as error 2, with the
// file name and the line.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/script/line/e_FlowInfo.h"

#include <QSet>
#include <QStringList>

#include <functional>

namespace pluvo {

// One side of a line as the path grammar leaves it.
struct TPropertyInfo {
    // The element the path reached; none when it ended on nothing.
    WeakRef<TElement> Element;
    // The path went through ELEMENT: the side stands for all children.
    bool List = false;
    // PropertyName holds a literal or computed value, not a name.
    bool IsConstant = false;
    bool IsVariable = false;
    WeakRef<TTypeElement> Variable;
    // A property name (or names joined by "|"), or the constant's text.
    QString PropertyName;

    void Clear() { *this = TPropertyInfo(); }
    // A path that ends on an element: no name, no constant, no variable.
    bool IsBarePath() const { return PropertyName.isEmpty() && !IsConstant && !IsVariable; }
};

class TCommandLine : public TTool {
    PLUVO_CLASS(TCommandLine, TTool)
public:
    TCommandLine();
    ~TCommandLine() override;

    // ---- published properties
    QString Line() const { return m_line; }
    void SetLine(const QString &line) { m_line = line; }
    void SetNextLine(const QString &line) { m_lines.append(line); }
    QString ActualDirectory() const { return m_actualDirectory; }
    // Stored with a trailing separator.
    void SetActualDirectory(const QString &folder);
    QString FileName() const { return m_fileName; }
    // Clears Line and Lines first.
    void SetFileName(const QString &name);
    // The global variables: a name-sorted entity "VAR:", made on first use.
    TEntity *Vars();
    void SetVars(TEntity *vars);
    // The local variables of a function: "LOCVAR:", made on first use.
    TEntity *LocalVars();
    bool LocVar() const { return m_locVar; }
    void SetLocVar(bool on) { m_locVar = on; }
    // The functions: a name-sorted entity "FUNC:", made on first use. A
    // list set from outside is shared; the list that holds this interpreter
    // (a function called with its caller's functions) is referred to only,
    // since an element never owns what owns it.
    TEntity *Functions();
    void SetFunctions(TEntity *functions);
    // The stack of open blocks: "Flow_Infos", made on first use.
    TEntity *FlowInfos();
    TTypeElement *ActualVar() const { return m_actualVar.get(); }
    void SetActualVar(TTypeElement *v) { m_actualVar = v; }
    TCommandLine *ActualFunction() const { return m_actualFunction.get(); }
    void SetActualFunction(TCommandLine *f) { m_actualFunction = f; }
    TFlowInfo *LastFlowInfo() const;
    bool ByDDE() const { return m_byDDE; }
    void SetByDDE(bool on) { m_byDDE = on; }
    bool SmartMode() const { return m_smartMode; }
    void SetSmartMode(bool on) { m_smartMode = on; }
    // Call depth of a function; -1 when idle.
    int Iteration() const { return m_iteration; }
    void SetIteration(int depth) { m_iteration = depth; }
    // Interpreters for nested calls: "ICopies", made on first use.
    TEntity *IterationCopies();
    TCommandLine *LastIterationCopy();

    // ---- further properties
    const QStringList &Lines() const { return m_lines; }
    // Takes the lines over and clears Line.
    void SetLines(const QStringList &lines);
    // The element relative paths start from; the world after creation.
    TElement *ActiveElement() const { return m_activeElement.get(); }
    void SetActiveElement(TElement *e) { m_activeElement = e; }
    // The first result line, or empty; writing appends a line.
    QString ResultLine() const { return m_results.isEmpty() ? QString() : m_results.first(); }
    void SetResultLine(const QString &line) { addResult(line); }
    const QStringList &ResultLines() const { return m_results; }
    void SetResultLines(const QStringList &lines);
    bool ResultLinesNoDuplicates() const { return m_resultsNoDuplicates; }
    // On: the result list is kept sorted without repeated lines, at once.
    void SetResultLinesNoDuplicates(bool on);
    // Index from 0 of the line running.
    int LineNumber() const { return m_lineNumber; }
    void SetLineNumber(int n) { m_lineNumber = n; }
    // Where the running line stands in a script file: for a FUNCTION the
    // file that defined it and the index from 0 of the body line in that
    // file; for any other interpreter FileName and LineNumber.
    QString SourceFile() const { return m_sourceFile.isEmpty() ? m_fileName : m_sourceFile; }
    int SourceLine() const
    {
        const int line = m_sourceLines.value(m_lineNumber, -1);
        return line >= 0 ? line : m_lineNumber;
    }
    // Inside a comment block.
    bool Comment() const { return m_comment; }
    void SetComment(bool on) { m_comment = on; }

    // ---- running
    // Runs Line, else Lines, else the file.
    void DoIt() override;
    // A non-nil input also becomes the active element.
    void SetInput(TElement *input) override;
    // 0 FileName, 1 ActualDirectory.
    QString NumberToPropertyName(int number) override;
    void HandleMessage(TPluvoMessage *&message, bool &handled) override;
    // One line of a smart-mode run.
    virtual void on_tm_CMDLNextLine(TPluvoMessage *&message, bool &handled);

    // ---- the line grammar
    void CompileLine(const QString &text, TPropertyInfo &info);
    // The value text of one side.
    QString GetInfoValue(const TPropertyInfo &info) const;
    // The side's value (or list of values) as the result lines.
    void InfoToResult(const TPropertyInfo &info);
    // An element of the class named so, named, without owner; error 6
    // (ReportError) and none for a class that is not registered.
    TElement *OnlyCreateElement(const QString &className, const QString &name);

    // ---- variables
    bool IsVar(const QString &name);
    // The type code of a declared type name (7 when unknown); for an
    // element type also its class.
    static int GetVarType(const QString &typeName, const ClassInfo **elementClass = nullptr);
    TTypeElement *CreateVar(const QString &name, int code, const ClassInfo *elementClass);

    // ---- flow control and functions
    bool CheckFlow(int &row);
    QString GetFirstWord(int &endPos) const;
    QString GetNextWord(int start, int &endPos, QChar &next) const;
    bool Process_IF(const QString &condition);
    bool IsFunction(const QString &name);
    TCommandLine *CreateFunction(const QString &name);
    void IncIteration();
    void DecIteration();
    void NewIterationCopy();

    // ---- errors
    // CR LF, the file name, " ř.č.", the line index from 0, CR LF, the line
    // (SourceFile and SourceLine, so that a function names its file's line).
    QString GetErrorPosition() const;
    // A result line "ERROR n: text" in DDE mode, else a message box (or the
    // program's error sink).
    void ReportError(int code, const QString &text);
    void Reset();

private:
    // Const views for the property table; the collections are made on first
    // read like through the getters above.
    TEntity *VarsProp() const { return const_cast<TCommandLine *>(this)->Vars(); }
    TEntity *LocalVarsProp() const { return const_cast<TCommandLine *>(this)->LocalVars(); }
    TEntity *FunctionsProp() const { return const_cast<TCommandLine *>(this)->Functions(); }
    TEntity *FlowInfosProp() const { return const_cast<TCommandLine *>(this)->FlowInfos(); }
    TEntity *IterationCopiesProp() const { return const_cast<TCommandLine *>(this)->IterationCopies(); }
    // The functions as they stand, none made.
    TEntity *functionList() const;
    TCommandLine *LastIterationCopyProp() const
    {
        return const_cast<TCommandLine *>(this)->LastIterationCopy();
    }

    void ExecuteLine();
    void RunLines();
    void reportException(const QString &message);
    void addResult(const QString &line);
    void assign(const TPropertyInfo &left, const TPropertyInfo &right);
    void setActiveElementFrom(const TPropertyInfo &right);

    void CompileStep(const QString &token, bool first, TPropertyInfo &info);
    void CompileDeclaration(const QString &name, const QString &text, qsizetype &pos, TPropertyInfo &info);
    void CompileExpression(const QString &text, TPropertyInfo &info);
    // Runs the command, function or tool named before "("; answers whether
    // compiling goes on (a "." followed the closing parenthesis).
    bool CompileCommand(const QString &name, const QString &text, qsizetype &pos, TPropertyInfo &info);
    // The value of a positional argument: the reference number of a bare
    // path's element, else the side's value.
    QString ArgumentValue(const QString &argument);
    // A call of a script function or of a tool class by name.
    void callRoutine(const QString &name, const QStringList &args, TPropertyInfo &info);
    void passArguments(TTool *callee, bool isFunction, TElement *element, const QStringList &args);

    // Flow-control steps of CheckFlow.
    void stopRun(const QString &text);
    void recordLine(TCommandLine *function);
    TFlowInfo *pushFlow(TFlowInfoType type);
    void popFlow(TFlowInfo *info);
    void flowFunction(int endOfWord);
    void flowFor(int endOfWord, int row);
    void flowEnd(int &row);
    void flowBreak(bool isContinue);
    // After the last line: every block still open is an error naming the
    // line that opened it.
    void reportUnclosedBlocks();

    // Collections: children of this interpreter (a shared one is a child of
    // every interpreter that shares it, and survives while one holds it); a
    // collection a script frees empties its field.
    ChildField<TEntity> m_vars;
    ChildField<TEntity> m_localVars;
    ChildField<TEntity> m_functions;
    WeakRef<TEntity> m_callersFunctions; // the list holding this function, referred to
    ChildField<TEntity> m_flowInfos;
    ChildField<TEntity> m_iterationCopies;

    // Referred to only.
    WeakRef<TElement> m_activeElement;
    WeakRef<TTypeElement> m_actualVar;
    WeakRef<TCommandLine> m_actualFunction;

    QString m_line;
    QStringList m_lines;
    QString m_actualDirectory;
    QString m_fileName;
    // A function's file and the file's line index of each body line.
    QString m_sourceFile;
    QList<int> m_sourceLines;
    QStringList m_results;
    bool m_resultsNoDuplicates = false;
    bool m_locVar = false;
    bool m_byDDE = false;
    bool m_smartMode = false;
    bool m_comment = false;
    bool m_activeElementSetting = false;
    int m_iteration = -1;
    int m_lineNumber = 0;
    // Upper-cased names of the functions defined by the current run.
    QSet<QString> m_definedThisRun;
    TPropertyInfo m_leftSide;
    TPropertyInfo m_rightSide;
};

// Where errors go when an interpreter is not in DDE mode: a message box,
// unless the program installed a sink (the headless run of a script prints
// them with their number and line). An empty sink restores message boxes.
using ScriptErrorSink = std::function<void(const TCommandLine &reporter, int code, const QString &text)>;
void SetScriptErrorSink(ScriptErrorSink sink);
// The sink installed now (empty when errors go to message boxes), so that a
// window that catches the errors of its own run can put it back afterwards.
ScriptErrorSink CurrentScriptErrorSink();

// Runs one line in a fresh interpreter and answers the element whose
// reference number the line gave (none when it gave no number).
TElement *EvaluateLineToElement(const QString &line);
// The same element when it is an entity.
TEntity *EvaluateLineToEntity(const QString &line);

} // namespace pluvo
