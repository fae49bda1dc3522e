/*
 * Compiles the outer structure of a script program: its heading, its functions and procedures with
 * their parameters, and the bodies between BEGIN and END. DoIt resets the shared context, makes
 * the lexer, opens the program's scope and goes on to compileRoutinesAndBody. For a nested
 * declaration that method runs Compile of a sub-compiler, which calls compileRoutinesAndBody again
 * for its own inside, so recursion follows the nesting of the source. A scope and a routine record
 * are pushed on the way in; on normal completion the scope is popped and the records of inner
 * routines are dropped. Finished trees leave through Output, errors as exceptions.
 */
#include "platform/script/program/t_ProgramCompiler.h"

#include "platform/core/text/TextFile.h"
#include "platform/script/program/QexOwned.h"

namespace pluvo {

namespace {

constexpr const char *kProgramCompilerUnit = "QexCompiler";
// Checked while parameters and RESULT are placed, and RESULT takes one of the 50 places: a
// procedure can have 50 parameters, a function 49.
constexpr int kMaxRoutineVariables = 50;
const QString kResultName = QStringLiteral("RESULT");

// The three variables every program starts with.
struct Predefined {
    const char *name;
    const char *typeName;
};
// The order fixes the frame positions 0, 1 and 2; activeElement() relies on ACTIVEELEMENT being at
// 2. The names go into the scope as written, so they must be upper-cased here.
constexpr Predefined kPredefined[] = {
    {"WORLD", "TELEMENT"},
    {"MAINTOOL", "TTOOL"},
    {"ACTIVEELEMENT", "TELEMENT"},
};

// A parameter as its header declares it, before the frame is laid out.
struct DeclaredParameter {
    QString name; // upper-cased
    bool byReference = false;
    int type = _Other;
    QString typeName;
    const ClassInfo *elementClass = nullptr;
    // The place is kept because the limit on variables is checked only after the whole header has
    // been read, when the lexer has moved on.
    int line = 0;
    int pos = 1;
};

// Ends the lexer's progress when the compilation ends, also after an
// error.
class ProgressEnd {
public:
    explicit ProgressEnd(TTool &tool) : m_tool(tool) {}
    ~ProgressEnd() { m_tool.EndProgress(); }
    ProgressEnd(const ProgressEnd &) = delete;
    ProgressEnd &operator=(const ProgressEnd &) = delete;

private:
    TTool &m_tool;
};

} // namespace

// ------------------------------------------------------------- RoutineDecl

PLUVO_DEFINE_CLASS_NOPROPS(TFuncDeclarationCompiler, TWithExprCompiler, kProgramCompilerUnit)

void TFuncDeclarationCompiler::compileRoutinesAndBody(TQexProc &owner)
{
    for (;;) {
        const int code = NextToken();
        if (code == tc_FUNCTION || code == tc_PROCEDURE) {
            // The sub-compiler reads the keyword itself to tell a function from a procedure, so
            // the token is pushed back first.
            GetPreCompiler()->Hold();
            owner.AddSubProc(compileAs<TFuncDeclarationCompiler, TQexProc>());
            if (NextToken() != tc_Semicolon)
                failAtReading(ce_Expected, QStringLiteral(";"));
        } else if (code == tc_BEGIN) {
            break;
        } else {
            failAtToken(ce_Expected, QStringLiteral("BEGIN"));
        }
    }
    compileStatementList(owner, tc_END);
}

void TFuncDeclarationCompiler::Compile()
{
    NestingLevel level(*Context(), *GetPreCompiler());
    CompileContext &context = *Context();
    const int kind = NextToken();
    if (kind != tc_FUNCTION && kind != tc_PROCEDURE)
        failAtToken(ce_Expected, QStringLiteral("PROCEDURE nebo FUNCTION"));
    const bool function = kind == tc_FUNCTION;
    QString name;
    if (NextToken(name) != tc_Identifier)
        failAtToken(ce_Expected,
                    function ? QStringLiteral("jmeno funkce") : QStringLiteral("jmeno procedury"));
    // The list holds enclosing routines and earlier ones still known at this point, so a nested
    // routine cannot reuse the name of the routine around it.
    if (IsRoutineName(name))
        failAtReading(ce_IdentifierUsed);

    Owned<TQexProc> routine(function ? new TQexFunc : new TQexProc);
    routine->SetName(name);
    // Routines take the same stack object that DoIt took from the program.
    routine->SetStack(context.Stack);
    // The routine is known from here on, so that it can call itself.
    const size_t entry = context.Routines.size();
    // Parameters and result type are still empty in this record; they are filled in once the
    // header is read, before any nested routine or body can call the routine.
    TProcHeaderInfo header;
    header.Name = asciiUpper(name);
    header.QexProc = routine.get();
    header.IsFunction = function;
    context.Routines.push_back(header);

    TBlockInfo scope;
    scope.BlockType = _BeginBlock;
    scope.Block = routine.get();
    PushBlockInfo(std::move(scope));

    // The header: parameter groups, then the result type of a function.
    std::vector<DeclaredParameter> parameters;
    // Keys come from ScopeName, so two names that agree in their first 30 characters count as the
    // same. RESULT is reserved in functions only; a procedure may use it as a parameter name.
    auto nameUsed = [&](const QString &key) {
        if (function && key == kResultName)
            return true;
        for (const DeclaredParameter &p : parameters)
            if (p.name == key)
                return true;
        return false;
    };
    int code = NextToken();
    if (code == tc_LeftParen) {
        // Empty parentheses are handled apart, since the loop below demands at least one
        // identifier.
        if (StopLetter() == QLatin1Char(')')) {
            NextToken();
        } else {
            for (;;) {
                QString parameterName;
                code = NextToken(parameterName);
                // VAR holds for one group, up to its type: in (VAR A, B: INTEGER; C: FLOAT) A and
                // B are by reference, C is by value.
                const bool byReference = code == tc_VAR;
                if (byReference)
                    code = NextToken(parameterName);
                const size_t groupStart = parameters.size();
                for (;;) {
                    if (code != tc_Identifier)
                        failAtToken(ce_Expected, QStringLiteral("identifikátor proměnné"));
                    const QString key = ScopeName(parameterName);
                    if (nameUsed(key))
                        failAtToken(ce_IdentifierUsed);
                    DeclaredParameter parameter;
                    parameter.name = key;
                    parameter.byReference = byReference;
                    parameter.line = GetPreCompiler()->RealLine();
                    parameter.pos = GetPreCompiler()->RealPos();
                    parameters.push_back(parameter);
                    code = NextToken();
                    if (code == tc_Colon)
                        break;
                    if (code != tc_Comma)
                        failAtToken(ce_Expected, QStringLiteral(":"));
                    code = NextToken(parameterName);
                }
                const DeclaredType declared = compileType(ce_Expected, QStringLiteral("identifikátor typu"));
                // The type follows the names, so it is written back to each parameter from
                // groupStart on.
                for (size_t i = groupStart; i < parameters.size(); ++i) {
                    parameters[i].type = declared.type;
                    parameters[i].typeName = declared.typeName;
                    parameters[i].elementClass = declared.elementClass;
                }
                code = NextToken();
                if (code == tc_RightParen)
                    break;
                if (code != tc_Semicolon)
                    failAtToken(ce_Expected, QStringLiteral(")"));
            }
        }
        code = NextToken();
    }
    DeclaredType result;
    if (function) {
        if (code != tc_Colon)
            failAtToken(ce_Expected, QStringLiteral(":"));
        result = compileType(ce_Expected, QStringLiteral("identifikátor typu"));
        code = NextToken();
    }
    if (code != tc_Semicolon)
        failAtToken(ce_Expected, QStringLiteral(";"));

    // The frame: VAR parameters, then RESULT, then value parameters, each
    // in declaration order.
    TBlockInfo &routineScope = InnermostScope();
    std::vector<TVarCompileInfo> layout;
    auto place = [&](const QString &key, bool byReference, int type, const QString &typeName,
                     const ClassInfo *elementClass, int line, int pos) {
        if (routineScope.Names.size() >= kMaxRoutineVariables)
            failAt(ce_TooManyParameters, line, pos);
        TVarCompileInfo info;
        info.VarName = key;
        info.IsVar = byReference;
        info.Type = type;
        info.TypeName = typeName;
        info.ElementClass = elementClass;
        info.VarIndex = routine->AddVariable(type, typeName, elementClass);
        routineScope.Names.append(key);
        return info;
    };
    // Indexed by declaration order while VarIndex holds the frame position. For a function with
    // (A: INTEGER; VAR B, C: FLOAT; D: CHAR) the frame is B, C, RESULT, A, D, so A, B, C, D get 3,
    // 0, 1, 4 and varCount is 2.
    std::vector<TVarCompileInfo> byPosition(parameters.size());
    int varCount = 0;
    for (size_t i = 0; i < parameters.size(); ++i) {
        const DeclaredParameter &p = parameters[i];
        if (p.byReference) {
            byPosition[i] = place(p.name, true, p.type, p.typeName, p.elementClass, p.line, p.pos);
            ++varCount;
        }
    }
    routine->SetCalls(varCount);
    routineScope.VarParameters = varCount;
    if (function)
        place(kResultName, false, result.type, result.typeName, result.elementClass,
              GetPreCompiler()->RealLine(), GetPreCompiler()->RealPos());
    for (size_t i = 0; i < parameters.size(); ++i) {
        const DeclaredParameter &p = parameters[i];
        if (!p.byReference)
            byPosition[i] = place(p.name, false, p.type, p.typeName, p.elementClass, p.line, p.pos);
    }
    // Looked up by index because the vector may have moved its elements since the push. The
    // reference must not be used after the next call, which can add nested routines.
    TProcHeaderInfo &own = context.Routines[entry];
    own.Parameters = byPosition;
    own.ResultType = result.type;
    own.ResultTypeName = result.typeName;

    // Nested routines, then the body.
    compileRoutinesAndBody(*routine);
    // Cutting the list back to this routine's own record lets two sibling routines each have a
    // nested routine of the same name.
    PopBlockInfo();
    // Nested routines are known only inside their routine.
    context.Routines.resize(entry + 1);
    SetOutput(routine.release());
}

// ------------------------------------------------------------------ Program

PLUVO_DEFINE_CLASS(TProgramCompiler, TFuncDeclarationCompiler, kProgramCompilerUnit)

void TProgramCompiler::declareProperties(PropertyTable<TProgramCompiler> &t)
{
    t.add("Source", &Self::SourceText, &Self::SetSourceText).stored(false);
}

TProgramCompiler::TProgramCompiler() : m_ownContext(std::make_unique<CompileContext>())
{
    SetContext(m_ownContext.get());
}

TProgramCompiler::~TProgramCompiler() = default;

void TProgramCompiler::SetSourceText(const QString &text)
{
    m_source = SplitTextLines(text);
}

void TProgramCompiler::DoIt()
{
    // The base step is TTool's, not TCompiler's: that one would run Compile, which here is
    // inherited and expects a routine declaration.
    TTool::DoIt();
    SetOutput(nullptr);
    // Every compilation starts afresh: empty scopes and routines, a new
    // lexer with the default dividers.
    CompileContext &context = *Context();
    // An error skips the PopBlockInfo calls, so records of a failed compilation, with pointers to
    // blocks already freed, may still be here.
    context.Scopes.clear();
    context.Routines.clear();
    context.Nesting = 0;
    // Cleared first so that the context does not point to the old lexer while it is being
    // replaced.
    context.Lexer = nullptr;
    m_lexer.replace(*this, new TPreCompiler);
    context.Lexer = m_lexer;
    m_lexer->SetSource(m_source);

    if (NextToken() != tc_PROGRAM)
        failAtReading(ce_Expected, QStringLiteral("PROGRAM"));
    // A missing name is reported right after PROGRAM, not at the token found instead, which may
    // stand lines below.
    const Place afterProgram = readingPlace();
    QString name;
    if (NextToken(name) != tc_Identifier)
        failAt(ce_Expected, afterProgram.line, afterProgram.pos, QStringLiteral("jméno programu"));
    m_lexer->StartProgress(QStringLiteral("Compiling: ") + name, 0, m_lexer->LineCount());
    ProgressEnd progressEnd(*m_lexer);

    Owned<TQexProgram> program(new TQexProgram);
    program->SetName(name);
    context.Stack = program->GetStack();
    TBlockInfo scope;
    scope.BlockType = _Program;
    scope.Block = program.get();
    for (const Predefined &p : kPredefined) {
        program->AddVariable(_Pointer, QString::fromLatin1(p.typeName));
        scope.Names.append(QString::fromLatin1(p.name));
    }
    PushBlockInfo(std::move(scope));

    if (NextToken() != tc_Semicolon)
        failAtToken(ce_Expected, QStringLiteral(";"));
    compileRoutinesAndBody(*program);
    // Tests the character at the reading position before the token is read, so the error points
    // just behind END.
    if (StopLetter() != QLatin1Char('.'))
        failAtReading(ce_Expected, QStringLiteral("."));
    NextToken();
    if (NextToken() != tc_EndOfSource)
        failAtToken(ce_Expected, QStringLiteral("konec souboru"));
    PopBlockInfo();
    context.Stack.reset();
    SetOutput(program.release());
}

bool IsProgramText(const QStringList &lines)
{
    return !lines.isEmpty() && lines.first().toUpper().contains(QLatin1String("PROGRAM"));
}

bool BeginsWithProgramHeading(const QStringList &lines)
{
    if (lines.isEmpty())
        return false;
    const QStringView first = QStringView(lines.first()).trimmed();
    static constexpr QLatin1StringView kHeading("PROGRAM");
    if (!first.startsWith(kHeading, Qt::CaseInsensitive))
        return false;
    // The size test comes first and keeps at() in range. "PROGRAM" alone passes, "program X"
    // passes on the blank at index 7, "PROGRAMS" fails on its S.
    return first.size() == kHeading.size() || first.at(kHeading.size()).isSpace();
}

TQexProgram *CompileProgram(const QStringList &lines)
{
    // The compiler and its lexer end with this function; the program outlives them because Output
    // is not owned by the compiler.
    TProgramCompiler compiler;
    compiler.SetSource(lines);
    compiler.DoIt();
    return static_cast<TQexProgram *>(compiler.Output());
}

} // namespace pluvo
