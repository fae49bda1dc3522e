#pragma once

// The compiler of script programs: a text that begins with PROGRAM is read
// through the lexer and built into the program tree in one pass, by
// recursive descent. Every construct has its own compiler object; each
// compiler makes its sub-compilers on first use, once, as its own tools,
// and all compilers of one compilation share one lexer, one scope stack and
// one routine list. Names are resolved and types checked while parsing.
//
// Every error is raised at once as a TCompilerError with its number, the
// word expected (error 1), and the line (from 0) and column (from 1); each
// compiler frees what it built so far on the way out, so nothing
// half-built survives.
//
//     TProgramCompiler compiler;
//     compiler.SetSource(lines);
//     compiler.DoIt();                       // raises TCompilerError
//     auto *program = dynamic_cast<TQexProgram *>(compiler.Output());

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Technology.h"
#include "platform/script/program/QexErrors.h"
#include "platform/script/program/e_QexStatements.h"
#include "platform/script/program/e_QexToolCall.h"
#include "platform/script/program/t_PreCompiler.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace pluvo {

// The kind of a scope record.
enum TBlockType : int { _BeginBlock = 0, _Function, _Procedure, _Program };

// One scope (TBlockInfo; with the count of VAR parameters a TProcInfo): the
// block whose frame it describes and the names of its variables in frame
// order, upper-cased and cut to 30 characters.
struct TBlockInfo {
    TBlockType BlockType = _BeginBlock;
    TQexBlock *Block = nullptr;
    QStringList Names;
    // For a routine: the first frame positions are its VAR parameters.
    int VarParameters = 0;
};

// One parameter of a declared routine (TVarCompileInfo).
struct TVarCompileInfo {
    QString VarName; // upper-cased
    bool IsVar = false;
    int VarIndex = 0; // the frame position
    int Type = _Other;
    QString TypeName;
    const ClassInfo *ElementClass = nullptr;
};

// One declared routine (TProcHeaderInfo; TFuncHeaderInfo adds the result).
struct TProcHeaderInfo {
    QString Name; // upper-cased
    TQexProc *QexProc = nullptr;
    bool IsFunction = false;
    std::vector<TVarCompileInfo> Parameters; // in declaration order
    int ResultType = _Other;
    QString ResultTypeName;
};

// What all compilers of one compilation share.
struct CompileContext {
    TPreCompiler *Lexer = nullptr;
    std::vector<TBlockInfo> Scopes;        // innermost last
    std::vector<TProcHeaderInfo> Routines; // in declaration order
    std::shared_ptr<QexStack> Stack;
    int Nesting = 0; // statements and parenthesised expressions open
};

class TCompiler : public TTechnology {
    PLUVO_CLASS(TCompiler, TTechnology)
public:
    // Compiles the compiler's construct into Output; nothing without a
    // compilation to take part in (a compiler created by name).
    void DoIt() override
    {
        SetOutput(nullptr);
        if (m_context && m_context->Lexer)
            Compile();
    }
    virtual void Compile() {}

    CompileContext *Context() const { return m_context; }
    void SetContext(CompileContext *context) { m_context = context; }
    TPreCompiler *GetPreCompiler() const { return m_context ? m_context->Lexer : nullptr; }

    // The scope stack.
    TBlockInfo &InnermostScope() { return m_context->Scopes.back(); }
    void PushBlockInfo(TBlockInfo info) { m_context->Scopes.push_back(std::move(info)); }
    void PopBlockInfo() { m_context->Scopes.pop_back(); }
    int ScopeCount() const { return int(m_context->Scopes.size()); }

    // The lexer.
    int NextToken(QString &text) { return m_context->Lexer->GiveNextWord(text); }
    int NextToken()
    {
        QString ignored;
        return NextToken(ignored);
    }
    QChar StopLetter() const { return m_context->Lexer->StopLetter(); }

    // Names.
    const TProcHeaderInfo *FindRoutine(const QString &name) const;
    bool IsRoutineName(const QString &name) const { return FindRoutine(name) != nullptr; }
    bool IsProcedureName(const QString &name) const;
    // A new variable operator for the name (innermost scope first, last
    // declared first); none for a name that is no variable.
    TNormalVariable *FindVariable(const QString &name) const;
    // The upper-cased name as scopes keep it: cut to 30 characters.
    static QString ScopeName(const QString &name);

protected:
    // Runs the sub-compiler of the class (made on first use) and takes its
    // Output.
    template <typename C> TElement *compile()
    {
        TCompiler *sub = subCompiler(C::staticClass());
        sub->DoIt();
        TElement *built = sub->Output();
        sub->SetOutput(nullptr);
        return built;
    }
    template <typename C, typename Node> Node *compileAs() { return static_cast<Node *>(compile<C>()); }
    TQexOperator *compileExpression();
    TQexLine *compileStatement();
    // A statement list up to the closing token (END or UNTIL, which is
    // read): every statement, the last included, ends with ";".
    void compileStatementList(TQexBlock &block, int closingToken);
    // A type: INTEGER, FLOAT, CHAR, BOOLEAN, STRING or a registered class
    // name. `otherError` is raised for any other token.
    struct DeclaredType {
        int type = _Other;
        QString typeName;
        const ClassInfo *elementClass = nullptr;
    };
    DeclaredType compileType(int otherError, const QString &expected = QString());

    // Errors at the start of the last token (T), at the reading position
    // (C), or at a remembered place.
    [[noreturn]] void failAtToken(int number, const QString &added = QString()) const;
    [[noreturn]] void failAtReading(int number, const QString &added = QString()) const;
    [[noreturn]] static void failAt(int number, int line, int pos, const QString &added = QString());
    // A tree deeper than the run time can follow is refused.
    void checkDepth(const TQexOperator *node) const;

    struct Place {
        int line = 0;
        int pos = 1;
    };
    Place tokenPlace() const { return {GetPreCompiler()->RealLine(), GetPreCompiler()->RealPos()}; }
    Place readingPlace() const { return {GetPreCompiler()->Line(), GetPreCompiler()->Pos()}; }

    // ACTIVEELEMENT: the variable at position 2 of the program's frame.
    TNormalVariable *activeElement() const;
    // The sub-compiler of the class, made on first use.
    TCompiler *subCompiler(const ClassInfo &c);

private:
    CompileContext *m_context = nullptr;
    std::vector<std::pair<const ClassInfo *, TCompiler *>> m_subCompilers;
};

// Statements and parenthesised expressions nested deeper than this are
// refused with compile error 22.
constexpr int kMaxCompileNesting = 150;
// The deepest expression tree the compiler builds.
constexpr int kMaxTreeDepth = 400;

// One level of nesting for as long as it lives.
class NestingLevel {
public:
    NestingLevel(CompileContext &context, const TPreCompiler &lexer);
    ~NestingLevel() { --m_context.Nesting; }
    NestingLevel(const NestingLevel &) = delete;
    NestingLevel &operator=(const NestingLevel &) = delete;

private:
    CompileContext &m_context;
};

#define PLUVO_QEX_COMPILER(Class, Parent)                                                                    \
    class Class : public Parent {                                                                            \
        PLUVO_CLASS(Class, Parent)                                                                           \
    public:                                                                                                  \
        void Compile() override;                                                                             \
    };

// Expressions: Path, Factor, Term, SimpleExp, Expression.
PLUVO_QEX_COMPILER(TPathCompiler, TCompiler)
PLUVO_QEX_COMPILER(TFactorCompiler, TCompiler)
PLUVO_QEX_COMPILER(TTermCompiler, TCompiler)
PLUVO_QEX_COMPILER(TSimpleExpCompiler, TCompiler)
PLUVO_QEX_COMPILER(TExpressionCompiler, TCompiler)
// A statement, dispatched by its first token.
PLUVO_QEX_COMPILER(TCommandCompiler, TCompiler)

// The base of compilers that compile expressions inside them.
class TWithExprCompiler : public TCompiler {
    PLUVO_CLASS(TWithExprCompiler, TCompiler)
};

// A call of a declared routine: RoutineCall.
PLUVO_QEX_COMPILER(TFuncCallerCompiler, TWithExprCompiler)

// A tool call. The caller gives the input expression (the path so far);
// the call reads the tool's name and its arguments.
class TToolCompiler : public TWithExprCompiler {
    PLUVO_CLASS(TToolCompiler, TWithExprCompiler)
public:
    // Taken over by the call built (freed when none is built).
    void SetInputExpression(TQexOperator *input) { m_input = input; }
    void Compile() override;

private:
    TQexOperator *m_input = nullptr;
};

// The base of the statement compilers.
class TLineCompiler : public TWithExprCompiler {
    PLUVO_CLASS(TLineCompiler, TWithExprCompiler)
};

PLUVO_QEX_COMPILER(TForCompiler, TLineCompiler)
PLUVO_QEX_COMPILER(TIfCompiler, TLineCompiler)
PLUVO_QEX_COMPILER(TWhileCompiler, TLineCompiler)
PLUVO_QEX_COMPILER(TRepeatCompiler, TLineCompiler)
PLUVO_QEX_COMPILER(TCaseCompiler, TLineCompiler)
PLUVO_QEX_COMPILER(TTryCompiler, TLineCompiler)
PLUVO_QEX_COMPILER(TBeginCompiler, TLineCompiler)
// Simple statements: assignments, calls, declarations.
class TOtherCompiler : public TWithExprCompiler {
    PLUVO_CLASS(TOtherCompiler, TWithExprCompiler)
public:
    void Compile() override;

private:
    void compileDeclaration(const QString &firstName, Place firstPlace, int separator);
};

#undef PLUVO_QEX_COMPILER

// A routine declaration: RoutineDecl.
class TFuncDeclarationCompiler : public TWithExprCompiler {
    PLUVO_CLASS(TFuncDeclarationCompiler, TWithExprCompiler)
public:
    void Compile() override;

protected:
    // The routines declared in the owner (each followed by ";"), then BEGIN
    // and the owner's statements up to END.
    void compileRoutinesAndBody(TQexProc &owner);
};

// The whole program.
class TProgramCompiler : public TFuncDeclarationCompiler {
    PLUVO_CLASS(TProgramCompiler, TFuncDeclarationCompiler)
public:
    TProgramCompiler();
    ~TProgramCompiler() override;

    // The text lines handed to the lexer.
    QStringList Source() const { return m_source; }
    void SetSource(const QStringList &lines) { m_source = lines; }
    // The same as one text, lines separated by line ends.
    QString SourceText() const { return m_source.join(QLatin1Char('\n')); }
    void SetSourceText(const QString &text);

    // Compiles the whole text; Output is the new TQexProgram (not owned by
    // the compiler), or none after an error, which propagates.
    void DoIt() override;

private:
    QStringList m_source;
    std::unique_ptr<CompileContext> m_ownContext;
    ChildField<TPreCompiler> m_lexer;
};

// The value of an integer literal: the text read as a float, truncated
// toward zero, the low 32 bits kept.
qint32 IntegerLiteralValue(const QString &text);

// A script text whose first line contains the word PROGRAM (any letter
// case) is a program; any other text runs in line mode. The script editor
// decides so.
bool IsProgramText(const QStringList &lines);
// A text whose first line begins with the program heading, the word
// PROGRAM (any letter case) and a blank or the line's end. The runner of
// script files outside the editor runs only these as programs: a line
// script may hold the word on its first line, in a path
// ('C:\Program Files\...') or a comment, and still runs line by line.
bool BeginsWithProgramHeading(const QStringList &lines);

// Compiles the lines into a program (the caller owns it); raises
// TCompilerError.
TQexProgram *CompileProgram(const QStringList &lines);

} // namespace pluvo
