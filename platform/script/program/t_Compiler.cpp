// The compiler base shared by every construct's compiler: tokens, names,
// types, statement lists, errors.

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/script/program/QexOwned.h"
#include "platform/script/program/t_ProgramCompiler.h"

namespace pluvo {

namespace {
constexpr int kScopeNameLength = 30;
} // namespace

PLUVO_DEFINE_CLASS_NOPROPS(TCompiler, TTechnology, "QexCompiler")

QString TCompiler::ScopeName(const QString &name)
{
    // Lookup key of a variable: upper-cased, then cut to 30 characters. Two names that first
    // differ in character 31 mean the same variable, so a name has to pass through here before it
    // is compared with the names of a scope.
    return asciiUpper(name).left(kScopeNameLength);
}

// The argument is upper-cased but the list entries are not, so the routine list must already hold
// upper-cased names. Unlike variable names they are not cut. The result points into the context's
// list, which keeps ownership.
const TProcHeaderInfo *TCompiler::FindRoutine(const QString &name) const
{
    const QString upper = asciiUpper(name);
    for (const TProcHeaderInfo &routine : m_context->Routines)
        if (routine.Name == upper)
            return &routine;
    return nullptr;
}

bool TCompiler::IsProcedureName(const QString &name) const
{
    const TProcHeaderInfo *routine = FindRoutine(name);
    // An unknown name gives false as well, so false does not prove that the name is a function.
    return routine && !routine->IsFunction;
}

TNormalVariable *TCompiler::FindVariable(const QString &name) const
{
    const QString key = ScopeName(name);
    const auto &scopes = m_context->Scopes;
    // Inner scopes come before outer ones and later names before earlier ones, so the newest
    // declaration hides the others. The node returned is new and belongs to the caller.
    for (auto scope = scopes.rbegin(); scope != scopes.rend(); ++scope) {
        for (qsizetype i = scope->Names.size() - 1; i >= 0; --i) {
            if (scope->Names[i] != key)
                continue;
            // The first VarParameters names of a scope get another kind of node: with
            // VarParameters 2, indexes 0 and 1 become a TCalledVariable and index 2 a plain
            // variable.
            TNormalVariable *variable = i < scope->VarParameters ? new TCalledVariable : new TNormalVariable;
            variable->SetBlock(scope->Block);
            variable->SetVarIndex(int(i));
            return variable;
        }
    }
    return nullptr;
}

TCompiler *TCompiler::subCompiler(const ClassInfo &c)
{
    // The cache belongs to this one object, so a nested compiler that asks for the same class gets
    // an instance of its own.
    for (auto &[info, compiler] : m_subCompilers)
        if (info == &c)
            return compiler;
    auto *compiler = static_cast<TCompiler *>(c.create());
    compiler->SetContext(m_context);
    AddTool(compiler);
    m_subCompilers.emplace_back(&c, compiler);
    return compiler;
}

TQexOperator *TCompiler::compileExpression()
{
    return compileAs<TExpressionCompiler, TQexOperator>();
}

TQexLine *TCompiler::compileStatement()
{
    // The statement's first token gives its place for run-time errors.
    TPreCompiler *lexer = GetPreCompiler();
    // A token that the caller has already put back is the statement's first; otherwise one is read
    // and put back, so that the lexer's real place is known before the statement is compiled.
    if (!lexer->Holding()) {
        NextToken();
        lexer->Hold();
    }
    const StatementPlace place{lexer->RealLine(), lexer->RealPos()};
    TQexLine *line = compileAs<TCommandCompiler, TQexLine>();
    if (line)
        line->SetPlace(place);
    return line;
}

// Reads statements up to and including the closing token. The last statement needs its semicolon
// too, because the closing token is looked for only at the start of a round.
void TCompiler::compileStatementList(TQexBlock &block, int closingToken)
{
    for (;;) {
        if (NextToken() == closingToken)
            return;
        GetPreCompiler()->Hold();
        block.AddPrgLine(compileStatement());
        if (NextToken() != tc_Semicolon)
            failAtToken(ce_Expected, QStringLiteral(";"));
    }
}

TCompiler::DeclaredType TCompiler::compileType(int otherError, const QString &expected)
{
    QString text;
    DeclaredType declared;
    switch (NextToken(text)) {
    case tc_INTEGER:
        declared.type = _Integer;
        break;
    case tc_FLOAT:
        declared.type = _Float;
        break;
    case tc_CHAR:
        declared.type = _Char;
        break;
    case tc_BOOLEAN:
        declared.type = _Boolean;
        break;
    case tc_STRING:
        declared.type = _String;
        break;
    case tc_Identifier: {
        const QString className = AddClassPrefixT(text);
        const ClassInfo *c = GetRegisteredClass(className);
        if (!c)
            failAtToken(ce_UnknownType);
        declared.type = _Pointer;
        declared.typeName = className;
        declared.elementClass = c;
        break;
    }
    default:
        failAtToken(otherError, expected);
    }
    return declared;
}

void TCompiler::failAtToken(int number, const QString &added) const
{
    const TPreCompiler *lexer = GetPreCompiler();
    failAt(number, lexer->RealLine(), lexer->RealPos(), added);
}

// Reports behind the last token, while failAtToken reports at its first column: after "abc" read
// at column 5 the two give 8 and 5.
void TCompiler::failAtReading(int number, const QString &added) const
{
    const TPreCompiler *lexer = GetPreCompiler();
    failAt(number, lexer->Line(), lexer->Pos(), added);
}

void TCompiler::failAt(int number, int line, int pos, const QString &added)
{
    throw TCompilerError(number, line, pos, added);
}

void TCompiler::checkDepth(const TQexOperator *node) const
{
    if (node && node->TreeDepth() > kMaxTreeDepth)
        failAtToken(ce_NestedTooDeeply);
}

// Needs at least one scope: the node refers to index 2 of the outermost scope's block. The caller
// owns it.
TNormalVariable *TCompiler::activeElement() const
{
    auto *variable = new TNormalVariable;
    variable->SetBlock(m_context->Scopes.front().Block);
    variable->SetVarIndex(2);
    return variable;
}

NestingLevel::NestingLevel(CompileContext &context, const TPreCompiler &lexer) : m_context(context)
{
    // A constructor that throws gets no destructor call, so the count is taken back by hand before
    // the throw.
    if (++m_context.Nesting > kMaxCompileNesting) {
        --m_context.Nesting;
        throw TCompilerError(ce_NestedTooDeeply, lexer.RealLine(), lexer.RealPos());
    }
}

} // namespace pluvo
