// The statement compilers: the dispatch by first token, BEGIN blocks, IF,
// CASE, WHILE, REPEAT, FOR, TRY, and the simple statements (assignments,
// calls, declarations).

#include "platform/core/text/TextHelpers.h"
#include "platform/script/program/QexOwned.h"
#include "platform/script/program/t_ProgramCompiler.h"

namespace pluvo {

namespace {

// Turns one statement of program text into a line or block node of the program tree.
// TCommandCompiler reads the first token, pushes it back and hands over to the compiler for that
// kind of statement, which reads the same token again. Each compiler checks the grammar as it
// goes, holds its unfinished node in an Owned and passes the result on through SetOutput, so a
// raised error leaves no half-built node as output. Bodies come back in through compileStatement
// or compileStatementList. BEGIN pushes a scope, and declarations add their variables to the
// innermost one.
constexpr const char *kStatementCompilersUnit = "QexCompiler";
constexpr int kMaxBlockVariables = 50;

const QString kBooleanExpression = QStringLiteral("logický výraz");

// A CASE label: TRUE, FALSE, an integer, a float or a string (a string
// even when it holds one character); none for any other token.
TTypeElement *caseLabel(int code, const QString &text)
{
    // The caller takes over the new element. A signed number is no label, because the lexer gives
    // the sign as a token of its own and that token ends in the default branch.
    switch (code) {
    case tc_TRUE:
    case tc_FALSE:
        return TBooleanElement::CreateValue(code == tc_TRUE);
    case tc_IntegerNumber:
        return TIntegerElement::CreateValue(IntegerLiteralValue(text));
    case tc_FloatNumber:
        return TFloatElement::CreateValue(ParseFloatAnySeparator(text));
    case tc_StringLiteral:
        // The token text still has its quotes: 'ab' is four characters long, and mid(1, 2) leaves
        // ab.
        return TStringElement::CreateValue(text.mid(1, text.size() - 2));
    default:
        return nullptr;
    }
}

// A new block of the kind sharing the program's stack.
template <typename Block> Block *newBlock(const CompileContext &context)
{
    // The stack is set before any statement is compiled into the block, and the caller must wrap
    // the raw pointer in an Owned at once.
    auto *block = new Block;
    block->SetStack(context.Stack);
    return block;
}

} // namespace

// ------------------------------------------------------------------ Statement

PLUVO_DEFINE_CLASS_NOPROPS(TCommandCompiler, TCompiler, kStatementCompilersUnit)

void TCommandCompiler::Compile()
{
    // Stays alive until Compile returns, so it spans all statements nested in this one. Statements
    // that merely follow one another do not add up.
    NestingLevel level(*Context(), *GetPreCompiler());
    const int code = NextToken();
    // Every compiler chosen below starts by reading its first token itself, so the token has to be
    // given once more. Without this, an IF would take the first token of its condition for the
    // keyword.
    GetPreCompiler()->Hold();
    switch (code) {
    case tc_BEGIN:
        SetOutput(compile<TBeginCompiler>());
        break;
    case tc_IF:
        SetOutput(compile<TIfCompiler>());
        break;
    case tc_CASE:
        SetOutput(compile<TCaseCompiler>());
        break;
    case tc_WHILE:
        SetOutput(compile<TWhileCompiler>());
        break;
    case tc_REPEAT:
        SetOutput(compile<TRepeatCompiler>());
        break;
    case tc_FOR:
        SetOutput(compile<TForCompiler>());
        break;
    case tc_TRY:
        SetOutput(compile<TTryCompiler>());
        break;
    case tc_Semicolon:
        // The empty statement: the ";" is left for the enclosing list.
        break;
    case tc_EndOfSource:
        // Raises the error, so control does not run on into the default branch.
        failAtToken(ce_UnexpectedEnd);
    default:
        SetOutput(compile<TOtherCompiler>());
        break;
    }
}

// ---------------------------------------------------------------------- BEGIN

PLUVO_DEFINE_CLASS_NOPROPS(TBeginCompiler, TLineCompiler, kStatementCompilersUnit)

void TBeginCompiler::Compile()
{
    NextToken();
    Owned<TQexBlock> block(newBlock<TQexBlock>(*Context()));
    // The scope points to the block without owning it. It must be pushed before the list is
    // compiled, since declarations look up the innermost scope, and popped before the block is
    // handed on, so that names declared here end with the block.
    TBlockInfo scope;
    scope.BlockType = _BeginBlock;
    scope.Block = block.get();
    PushBlockInfo(std::move(scope));
    compileStatementList(*block, tc_END);
    PopBlockInfo();
    SetOutput(block.release());
}

// ------------------------------------------------------------------------- IF

PLUVO_DEFINE_CLASS_NOPROPS(TIfCompiler, TLineCompiler, kStatementCompilersUnit)

void TIfCompiler::Compile()
{
    NextToken();
    Owned<TIfLine> line(new TIfLine);
    line->SetExpression(compileExpression());
    // ResultTypes is a set of bits, so it is enough that a boolean is among the possible results.
    // The expression has already read the token after itself, which is why the error for "IF 1
    // THEN" points at THEN and not at 1.
    if (!(line->Expression()->ResultTypes() & qexBit(_Boolean)))
        failAtToken(ce_Expected, kBooleanExpression);
    if (NextToken() != tc_THEN)
        failAtToken(ce_Expected, QStringLiteral("THEN"));
    line->SetThenBlock(compileStatement());
    // The statement after THEN must be followed by ELSE or by ";". The ";" is pushed back because
    // it belongs to the enclosing list. In nested IFs an ELSE goes to the innermost one, as that
    // one reads the token first.
    const int code = NextToken();
    if (code == tc_ELSE)
        line->SetElseBlock(compileStatement());
    else if (code == tc_Semicolon)
        GetPreCompiler()->Hold();
    else
        failAtToken(ce_Expected, QStringLiteral("ELSE"));
    SetOutput(line.release());
}

// ----------------------------------------------------------------------- CASE

PLUVO_DEFINE_CLASS_NOPROPS(TCaseCompiler, TLineCompiler, kStatementCompilersUnit)

void TCaseCompiler::Compile()
{
    NextToken();
    Owned<TCaseLine> line(new TCaseLine);
    line->SetExpression(compileExpression());
    // A pointer to an element, such as WORLD, is in none of these types and is refused.
    const QexTypes selectable =
        qexBit(_Char) | qexBit(_Integer) | qexBit(_Boolean) | qexBit(_String) | qexBit(_Float);
    if (!(line->Expression()->ResultTypes() & selectable))
        failAtToken(ce_TypeNotAllowed);
    if (NextToken() != tc_OF)
        failAtToken(ce_Expected, QStringLiteral("OF"));
    // Arms follow each other with no separator: "1: x := 1 2: x := 2 END". A ";" after an arm is
    // neither END nor ELSE, so it is pushed back, read as the next label and refused. At least one
    // arm is required, since a label is read before END is looked for.
    for (;;) {
        QString text;
        const int code = NextToken(text);
        Owned<TTypeElement> label(caseLabel(code, text));
        if (!label)
            failAtToken(ce_Expected, QStringLiteral("konstantu"));
        if (NextToken() != tc_Colon)
            failAtToken(ce_Expected, QStringLiteral(":"));
        Owned<TQexLine> statement(compileStatement());
        line->AddArm(label.release(), statement.release());
        const int next = NextToken();
        if (next == tc_END)
            break;
        if (next == tc_ELSE) {
            // The statement after ELSE finishes the CASE; this loop reads no END after it.
            line->SetElseBlock(compileStatement());
            break;
        }
        // The token is the first one of the next label, which the next round reads again.
        GetPreCompiler()->Hold();
    }
    SetOutput(line.release());
}

// ---------------------------------------------------------------------- WHILE

PLUVO_DEFINE_CLASS_NOPROPS(TWhileCompiler, TLineCompiler, kStatementCompilersUnit)

void TWhileCompiler::Compile()
{
    NextToken();
    Owned<TWhileLine> line(new TWhileLine);
    line->SetExpression(compileExpression());
    if (!(line->Expression()->ResultTypes() & qexBit(_Boolean)))
        failAtToken(ce_Expected, kBooleanExpression);
    if (NextToken() != tc_DO)
        failAtToken(ce_Expected, QStringLiteral("DO"));
    // The body is a single statement; several need a BEGIN block.
    line->SetBlock(compileStatement());
    SetOutput(line.release());
}

// --------------------------------------------------------------------- REPEAT

PLUVO_DEFINE_CLASS_NOPROPS(TRepeatCompiler, TLineCompiler, kStatementCompilersUnit)

void TRepeatCompiler::Compile()
{
    NextToken();
    Owned<TRepeatline> line(newBlock<TRepeatline>(*Context()));
    // The list takes the UNTIL as well, so the condition starts at the next token. No scope is
    // pushed here, so a variable declared inside goes to the enclosing scope's block.
    compileStatementList(*line, tc_UNTIL);
    line->SetExpression(compileExpression());
    if (!(line->Expression()->ResultTypes() & qexBit(_Boolean)))
        failAtToken(ce_Expected, kBooleanExpression);
    SetOutput(line.release());
}

// ------------------------------------------------------------------------ FOR

PLUVO_DEFINE_CLASS_NOPROPS(TForCompiler, TLineCompiler, kStatementCompilersUnit)

void TForCompiler::Compile()
{
    NextToken();
    Owned<TForLine> line(new TForLine);
    QString name;
    const int nameCode = NextToken(name);
    // Only a bare name is looked up. With "FOR WORLD.x := 1" the lookup finds WORLD, and the
    // ordinal check below refuses its type before the dot is read.
    TNormalVariable *variable = nameCode == tc_Identifier ? FindVariable(name) : nullptr;
    if (!variable)
        failAtToken(ce_Expected, QStringLiteral("proměnnou"));
    line->SetVariable(variable);
    const int type = variable->GetTyp();
    if (type != _Char && type != _Integer)
        failAtToken(ce_NotOrdinal);
    if (NextToken() != tc_Assign)
        failAtToken(ce_Expected, QStringLiteral(":="));
    line->SetStartValue(compileExpression());
    // Both bounds are checked against the variable's own type: an integer variable needs
    // expressions that can give an integer, a character variable ones that can give a character.
    if (!(line->StartValue()->ResultTypes() & qexBit(type)))
        failAtToken(ce_TypeMismatch);
    const int direction = NextToken();
    if (direction != tc_TO && direction != tc_DOWNTO)
        failAtToken(ce_Expected, QStringLiteral("TO(DOWNTO)"));
    line->SetIncrease(direction == tc_TO);
    line->SetEndValue(compileExpression());
    if (!(line->EndValue()->ResultTypes() & qexBit(type)))
        failAtToken(ce_TypeMismatch);
    if (NextToken() != tc_DO)
        failAtToken(ce_Expected, QStringLiteral("DO"));
    line->SetBlock(compileStatement());
    SetOutput(line.release());
}

// ------------------------------------------------------------------------ TRY

PLUVO_DEFINE_CLASS_NOPROPS(TTryCompiler, TLineCompiler, kStatementCompilersUnit)

void TTryCompiler::Compile()
{
    NextToken();
    Owned<TProtectBlock> block(newBlock<TProtectBlock>(*Context()));
    // Statements are read up to END and there is no handler part in the grammar. As with REPEAT,
    // no scope is pushed here.
    compileStatementList(*block, tc_END);
    SetOutput(block.release());
}

// ----------------------------------------------------------- simple statements

PLUVO_DEFINE_CLASS_NOPROPS(TOtherCompiler, TWithExprCompiler, kStatementCompilersUnit)

void TOtherCompiler::Compile()
{
    TPreCompiler &lexer = *GetPreCompiler();
    QString first;
    const int code = NextToken(first);
    // Kept for two uses: going back to the first token, and reporting a statement that turns out
    // to be none.
    const Place start = tokenPlace();
    if (code == tc_Identifier) {
        // StopLetter has to be looked at before another token is read. The "(" must touch the
        // name: "Foo (1)" is not taken as a call here, goes on as a variable and fails with ":="
        // expected.
        if (StopLetter() == QLatin1Char('(') && IsProcedureName(first)) {
            lexer.Hold();
            Owned<TExprLine> line(new TExprLine);
            line->SetOperator(compileAs<TFuncCallerCompiler, TQexOperator>());
            SetOutput(line.release());
            return;
        }
        const int separator = NextToken();
        // The lexer gives ":=" as one token, so "x := 1" does not come in here, while "x: = 1"
        // does and is read as a declaration.
        if (separator == tc_Comma || separator == tc_Colon) {
            compileDeclaration(first, start, separator);
            return;
        }
        // Two tokens have been read by now and Hold gives back only the last, so the lexer returns
        // to the start of the name.
        lexer.GoBackTo(start.line, start.pos);
    } else {
        lexer.Hold();
    }

    Owned<TQexOperator> term(compileAs<TTermCompiler, TQexOperator>());
    if (auto *variable = dynamic_cast<TVariable *>(term.get())) {
        if (NextToken() != tc_Assign)
            failAtToken(ce_Expected, QStringLiteral(":="));
        // A type mismatch is reported right behind the ":=", not at the expression: in "x := 'a'"
        // with x in column 30, the error stands in column 34.
        const Place afterAssign = readingPlace();
        Owned<TAssignLine> line(new TAssignLine);
        line->SetLeftVar(variable);
        // The line has the variable by now, so term gives it up; otherwise two owners would hold
        // the same node.
        term.release();
        line->SetExpression(compileExpression());
        if (!AssignCompatibleSets(line->LeftVar(), line->Expression()))
            failAt(ce_TypeMismatch, afterAssign.line, afterAssign.pos);
        SetOutput(line.release());
        return;
    }
    // Of the terms that are no variable, only calls may stand alone. "1;" ends in the syntax error
    // below, at the statement's first token.
    if (dynamic_cast<TToolOperator *>(term.get()) || dynamic_cast<TProcCaller *>(term.get())) {
        auto *line = new TExprLine;
        line->SetOperator(term.release());
        SetOutput(line);
        return;
    }
    failAt(ce_Syntax, start.line, start.pos);
}

void TOtherCompiler::compileDeclaration(const QString &firstName, Place firstPlace, int separator)
{
    TBlockInfo &scope = InnermostScope();
    QStringList names;
    auto addName = [&](const QString &name, Place place) {
        // Names are compared in their scope form, so "world" collides with the predefined WORLD.
        // The second test finds repeats within this declaration, as in "x, x: INTEGER", whose
        // names are not in the scope yet.
        const QString key = ScopeName(name);
        if (scope.Names.contains(key) || names.contains(key))
            failAt(ce_VariableExists, place.line, place.pos);
        // Predefined names count too. The program's scope starts with three, so 47 more fit, and
        // the next one finds 3 + 47 = 50 and fails.
        if (scope.Names.size() + names.size() >= kMaxBlockVariables)
            failAt(ce_TooManyVariables, place.line, place.pos);
        names.append(key);
    };
    addName(firstName, firstPlace);
    while (separator == tc_Comma) {
        QString name;
        if (NextToken(name) != tc_Identifier)
            failAtToken(ce_Expected, QStringLiteral("název proměnné"));
        addName(name, tokenPlace());
        separator = NextToken();
    }
    if (separator != tc_Colon)
        failAtToken(ce_Expected, QStringLiteral(":"));
    const DeclaredType declared = compileType(ce_Syntax);

    int position = 0;
    for (const QString &name : names) {
        // All names of the list get the same type. The position kept is that of the last one,
        // which is enough because only a single name can have an initial value.
        position = scope.Block->AddVariable(declared.type, declared.typeName, declared.elementClass);
        scope.Names.append(name);
    }
    // An initial value only for a single name.
    if (names.size() != 1)
        return;
    if (NextToken() != tc_Assign) {
        // No output is set on this path: a plain declaration adds a variable to the block but no
        // line to run.
        GetPreCompiler()->Hold();
        return;
    }
    const Place afterAssign = readingPlace();
    Owned<TAssignLine> line(new TAssignLine);
    // The node is built straight from the block and the index AddVariable returned, with no lookup
    // by name.
    auto *variable = new TNormalVariable;
    variable->SetBlock(scope.Block);
    variable->SetVarIndex(position);
    line->SetLeftVar(variable);
    line->SetExpression(compileExpression());
    if (!AssignCompatibleSets(line->LeftVar(), line->Expression()))
        failAt(ce_TypeMismatch, afterAssign.line, afterAssign.pos);
    SetOutput(line.release());
}

} // namespace pluvo
