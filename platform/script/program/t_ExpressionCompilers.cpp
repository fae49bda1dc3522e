// The expression compilers: Expression, SimpleExp, Term, Factor, Path, and
// the calls of routines and tools that paths contain.

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/script/program/QexOwned.h"
#include "platform/script/program/t_ProgramCompiler.h"

#include <cmath>

namespace pluvo {

namespace {

constexpr const char *kExpressionCompilersUnit = "QexCompiler";

const QString kPropertyName = QStringLiteral("název property");
const QString kElementName = QStringLiteral("jméno prvku");

// Quotes count as a start because property and element names may be written as string literals.
// Digits do not.
bool isNameStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_' || u == u'\'' || u == u'"';
}

// A literal's text without its quotes.
QString unquoted(const QString &literal)
{
    // Cuts one character from both ends: 'a' has size 3 and gives a, while '' has size 2 and gives
    // an empty text.
    return literal.size() >= 2 ? literal.mid(1, literal.size() - 2) : QString();
}

// The binary operator of a token; none for a token that is no operator of
// the level.
TQexTwoPtrOperator *relation(int code)
{
    switch (code) {
    case tc_Equal:
        return new TQexRovno;
    case tc_Less:
        return new TQexMensi;
    case tc_Greater:
        return new TQexVetsi;
    case tc_LessEqual:
        return new TQexMensiRovno;
    case tc_GreaterEqual:
        return new TQexVetsiRovno;
    case tc_NotEqual:
        return new TQexRuzne;
    default:
        // nullptr tells the calling level that its operators have ended; it then puts the token
        // back for the level above. A node that is returned belongs to the caller.
        return nullptr;
    }
}

TQexTwoPtrOperator *addingOperator(int code)
{
    switch (code) {
    case tc_OR:
        return new TQexOr;
    case tc_Plus:
        return new TQexPlus;
    case tc_Minus:
        return new TQexMinus;
    default:
        return nullptr;
    }
}

TQexTwoPtrOperator *multiplyingOperator(int code)
{
    switch (code) {
    case tc_AND:
        return new TQexAnd;
    case tc_MOD:
        return new TQexMod;
    case tc_DIV:
        return new TQexDiv;
    case tc_Times:
        return new TQexKrat;
    case tc_Slash:
        return new TQexDeleno;
    default:
        return nullptr;
    }
}

// The type rules of arguments of routines.
bool valueArgumentFits(const TVarCompileInfo &parameter, QexTypes types)
{
    // The types form a set of bits, and one common bit is enough: an expression that may yield an
    // Integer or a String passes for an Integer parameter. The _Other bit passes for every
    // parameter type.
    if (types & qexBit(_Other))
        return true;
    switch (parameter.Type) {
    case _Boolean:
        return types & qexBit(_Boolean);
    case _Char:
        return types & qexBit(_Char);
    case _Float:
        return types & kNumericTypes;
    case _String:
        return types & kTextTypes;
    case _Integer:
        return types & kIntegralTypes;
    case _Pointer:
        return types & qexBit(_Pointer);
    default:
        return false;
    }
}

bool variableArgumentFits(const TVarCompileInfo &parameter, const TNormalVariable &variable)
{
    // A variable has one type, not a set, and the match is directional: an Integer variable may be
    // passed to a Float parameter and a Char variable to a String one, but not the other way
    // round.
    const int type = variable.GetTyp();
    switch (parameter.Type) {
    case _Boolean:
        return type == _Boolean;
    case _Char:
        return type == _Char;
    case _Float:
        return type == _Float || type == _Integer;
    case _String:
        return type == _String || type == _Char;
    case _Integer:
        return type == _Integer;
    case _Pointer: {
        // The class of a pointer variable is recorded in its block, so a variable without a block
        // cannot be checked and is refused. Its class must be the parameter's class or a
        // descendant.
        if (type != _Pointer || !variable.Block())
            return false;
        const ClassInfo *c = variable.Block()->GetVarElementClass(variable.VarIndex());
        return c && parameter.ElementClass && c->inheritsFrom(parameter.ElementClass);
    }
    default:
        return false;
    }
}

} // namespace

qint32 IntegerLiteralValue(const QString &text)
{
    // Literals too large for 32 bits wrap instead of failing: 4294967295 becomes -1 and 4294967297
    // becomes 1. A value that is not finite becomes 0, since fmod could not reduce it.
    const double truncated = std::trunc(ParseFloatAnySeparator(text));
    if (!std::isfinite(truncated))
        return 0;
    // fmod keeps the sign of its first argument, so a negative remainder is lifted into 0 to
    // 4294967295 before the unsigned conversion, which would otherwise be undefined.
    double low = std::fmod(truncated, 4294967296.0);
    if (low < 0)
        low += 4294967296.0;
    return qint32(quint32(low));
}

PLUVO_DEFINE_CLASS_NOPROPS(TWithExprCompiler, TCompiler, kExpressionCompilersUnit)
PLUVO_DEFINE_CLASS_NOPROPS(TLineCompiler, TWithExprCompiler, kExpressionCompilersUnit)

// ---------------------------------------------------------------- Expression

PLUVO_DEFINE_CLASS_NOPROPS(TExpressionCompiler, TCompiler, kExpressionCompilersUnit)

void TExpressionCompiler::Compile()
{
    // Relations are the loosest level and do not chain. In a = b = c the first two operands form
    // the node, and the second "=" stays held for whoever called, who will not find the token it
    // expects.
    Owned<TQexOperator> left(compileAs<TSimpleExpCompiler, TQexOperator>());
    Owned<TQexTwoPtrOperator> node(relation(NextToken()));
    if (!node) {
        // The token that ended the operand belongs to the caller, for example a ")" or a ";", so
        // it has to be put back before returning.
        GetPreCompiler()->Hold();
        SetOutput(left.release());
        return;
    }
    TQexOperator *right = compileAs<TSimpleExpCompiler, TQexOperator>();
    // The left side is released only after the right side has compiled; an error thrown in there
    // still finds it owned. The right side is a bare pointer until the next line, so nothing that
    // can throw should come between.
    node->SetFirstOperator(left.release());
    node->SetSecondOperator(right);
    if (!node->TypeCheck())
        failAtReading(ce_TypeMismatch);
    checkDepth(node.get());
    SetOutput(node.release());
}

// ----------------------------------------------------------------- SimpleExp

PLUVO_DEFINE_CLASS_NOPROPS(TSimpleExpCompiler, TCompiler, kExpressionCompilersUnit)

void TSimpleExpCompiler::Compile()
{
    // A leading plus is consumed and leaves no node. The sign is accepted once, before the first
    // term, so the operand after an operator cannot carry one without parentheses.
    const int sign = NextToken();
    if (sign != tc_Plus && sign != tc_Minus)
        GetPreCompiler()->Hold();
    Owned<TQexOperator> tree(compileAs<TTermCompiler, TQexOperator>());
    // A leading minus belongs to the first term: -2 + 3 is 1.
    if (sign == tc_Minus) {
        // The minus wraps the whole first term, products included: -2 * 3 is compiled as -(2 * 3).
        auto *negated = new TQexUnMinus;
        negated->SetFirstOperator(tree.release());
        tree.reset(negated);
        if (!tree->TypeCheck())
            failAtReading(ce_TypeMismatch);
    }
    // The tree so far becomes the left operand of the next operator, which makes the level
    // left-associative: 10 - 4 - 3 is (10 - 4) - 3, that is 3 and not 9.
    for (;;) {
        Owned<TQexTwoPtrOperator> node(addingOperator(NextToken()));
        if (!node) {
            GetPreCompiler()->Hold();
            break;
        }
        TQexOperator *right = compileAs<TTermCompiler, TQexOperator>();
        node->SetFirstOperator(tree.release());
        node->SetSecondOperator(right);
        tree.reset(node.release());
        if (!tree->TypeCheck())
            failAtReading(ce_TypeMismatch);
        // A long chain such as a + b + c deepens the tree in this loop without nesting compilers,
        // so NestingLevel does not count it and the depth is checked here.
        checkDepth(tree.get());
    }
    // Covers the expression that consists of a single term, for which the loop has checked
    // nothing.
    if (!tree->TypeCheck())
        failAtReading(ce_TypeMismatch);
    SetOutput(tree.release());
}

// ---------------------------------------------------------------------- Term

PLUVO_DEFINE_CLASS_NOPROPS(TTermCompiler, TCompiler, kExpressionCompilersUnit)

void TTermCompiler::Compile()
{
    // Multiplying operators are collected before the caller sees an adding one, which gives them
    // precedence: in 2 + 3 * 4 the second term is the whole of 3 * 4. Here too the grouping is
    // from the left, so 24 / 4 / 2 is 3.
    Owned<TQexOperator> tree(compileAs<TFactorCompiler, TQexOperator>());
    for (;;) {
        Owned<TQexTwoPtrOperator> node(multiplyingOperator(NextToken()));
        if (!node) {
            GetPreCompiler()->Hold();
            break;
        }
        TQexOperator *right = compileAs<TFactorCompiler, TQexOperator>();
        node->SetFirstOperator(tree.release());
        node->SetSecondOperator(right);
        tree.reset(node.release());
        if (!tree->TypeCheck())
            failAtReading(ce_TypeMismatch);
        checkDepth(tree.get());
    }
    SetOutput(tree.release());
}

// -------------------------------------------------------------------- Factor

PLUVO_DEFINE_CLASS_NOPROPS(TFactorCompiler, TCompiler, kExpressionCompilersUnit)

void TFactorCompiler::Compile()
{
    // Parentheses, NOT, indexes and call arguments all come back through a factor, so counting
    // here limits the recursion of the whole chain before the native stack runs out.
    NestingLevel level(*Context(), *GetPreCompiler());
    QString text;
    const int code = NextToken(text);
    auto constant = [&](const QexValue &value) {
        auto *node = new TQexConst;
        node->SetConstantValue(value);
        SetOutput(node);
    };
    switch (code) {
    case tc_NOT: {
        // NOT takes the next factor and no more: NOT a AND b is (NOT a) AND b, and a comparison
        // after NOT needs parentheses.
        auto *operand = compileAs<TFactorCompiler, TQexOperator>();
        Owned<TQexNot> node(new TQexNot);
        node->SetFirstOperator(operand);
        if (!node->TypeCheck())
            failAtReading(ce_TypeMismatch);
        checkDepth(node.get());
        SetOutput(node.release());
        return;
    }
    case tc_NIL:
    case tc_Point:
    case tc_LeftBracket:
    case tc_ElementDivider:
    case tc_OwnerDivider:
    case tc_Identifier:
        // The path compiler chooses its start by this same token, so it must be able to read it
        // again.
        GetPreCompiler()->Hold();
        SetOutput(compile<TPathCompiler>());
        return;
    case tc_TRUE:
    case tc_FALSE:
        constant(QexValue::ofBoolean(code == tc_TRUE));
        return;
    case tc_LeftParen: {
        Owned<TQexOperator> inner(compileExpression());
        // The inner expression has put back the token that ended it, and this call receives that
        // token.
        if (NextToken() != tc_RightParen)
            failAtReading(ce_Expected, QStringLiteral(")"));
        SetOutput(inner.release());
        return;
    }
    case tc_FloatNumber:
        constant(QexValue::ofFloat(ParseFloatAnySeparator(text)));
        return;
    case tc_IntegerNumber:
        constant(QexValue::ofInteger(IntegerLiteralValue(text)));
        return;
    case tc_StringLiteral: {
        // The kind of quote matters: 'a' is a CHAR, while "a" in quotation marks is a STRING of
        // one character.
        const QString inner = unquoted(text);
        // One character in apostrophes is a CHAR; none is the empty STRING.
        if (text.startsWith(QLatin1Char('\'')) && inner.size() == 1)
            constant(QexValue::ofChar(inner[0].unicode()));
        else
            constant(QexValue::ofString(inner));
        return;
    }
    default:
        failAtToken(ce_Syntax);
    }
}

// ---------------------------------------------------------------------- Path

PLUVO_DEFINE_CLASS_NOPROPS(TPathCompiler, TCompiler, kExpressionCompilersUnit)

namespace {

// A step begins where the path is directly followed by a point, a bracket
// or the first character of a divider.
bool beginsStep(QChar c, const TPreCompiler &lexer)
{
    if (c == QLatin1Char('.') || c == QLatin1Char('['))
        return true;
    // Just the first character is compared; the token read afterwards decides which step it is. A
    // divider may be empty, meaning switched off, and then has no first character to compare.
    const QString element = lexer.ElementDivider();
    const QString owner = lexer.OwnerDivider();
    return (!element.isEmpty() && c == element[0]) || (!owner.isEmpty() && c == owner[0]);
}

} // namespace

void TPathCompiler::Compile()
{
    TPreCompiler &lexer = *GetPreCompiler();
    QString text;
    // The path grows from the left: a start value is put into path, then every step wraps it as
    // its operand. For a.b[2] the variable a is wrapped by the property b, and that by the index
    // node.
    const int code = NextToken(text);
    Owned<TQexOperator> path;
    // A variable or a call must yield an element before its first step.
    bool startsWithValue = false;
    // The start token is read again as the first step.
    bool stepWaiting = false;

    // "." and a name: a property of the path so far, or a tool call on it.
    auto namedStep = [&](Place afterDot) {
        // Works on path directly: the current value moves into the new node, and the node takes
        // its place. The caller passes the place at which a bad or empty name is to be reported.
        QString name;
        const int nameCode = NextToken(name);
        if (nameCode == tc_StringLiteral)
            name = unquoted(name);
        else if (nameCode != tc_Identifier)
            failAt(ce_Expected, afterDot.line, afterDot.pos, kPropertyName);
        if (name.isEmpty())
            failAt(ce_Expected, afterDot.line, afterDot.pos, kPropertyName);
        // The parenthesis must touch the name. With a blank between them the name is taken as a
        // property, and the parenthesis is left to the caller.
        if (StopLetter() == QLatin1Char('(')) {
            lexer.Hold();
            auto *tool = static_cast<TToolCompiler *>(subCompiler(TToolCompiler::staticClass()));
            tool->SetInputExpression(path.release());
            tool->DoIt();
            path.reset(static_cast<TQexOperator *>(tool->Output()));
            // The tool compiler is reused for later calls, and its output now belongs to path.
            // Clearing it keeps the node from having two owners.
            tool->SetOutput(nullptr);
        } else {
            auto *property = new TPropVariable;
            property->SetInitialExp(path.release());
            property->SetPropertyName(name);
            path.reset(property);
        }
    };

    switch (code) {
    case tc_NIL: {
        auto *nil = new TQexConst;
        // NIL is a reference constant with the value 0, so it passes through the same steps and
        // type checks as other paths.
        nil->SetConstantValue(QexValue::ofReference(0));
        path.reset(nil);
        break;
    }
    case tc_Identifier: {
        // The character after the name decides where it is looked up. With "(" variables are
        // skipped, so a variable cannot hide a routine of the same name; without it routines are
        // not considered.
        const bool call = StopLetter() == QLatin1Char('(');
        if (call && IsRoutineName(text)) {
            lexer.Hold();
            path.reset(compileAs<TFuncCallerCompiler, TQexOperator>());
            startsWithValue = true;
        } else if (TNormalVariable *variable = call ? nullptr : FindVariable(text)) {
            path.reset(variable);
            startsWithValue = true;
        } else {
            // A bare name is a property of ACTIVEELEMENT, a bare call a tool
            // called on it.
            path.reset(activeElement());
            // Both the name step and the tool compiler read the name themselves. Holding does not
            // move the lexer, so StopLetter still shows the character behind the name.
            lexer.Hold();
            namedStep(tokenPlace());
        }
        break;
    }
    case tc_Point:
    case tc_LeftBracket:
    case tc_ElementDivider:
    case tc_OwnerDivider:
        path.reset(activeElement());
        lexer.Hold();
        // The divider has been read already, so StopLetter shows what follows it and would fail
        // the test for a step. The flag lets the first round skip that test.
        stepWaiting = true;
        break;
    default:
        failAtToken(ce_Syntax);
    }

    for (bool first = true;; first = false) {
        // The test looks at a character and reads no token, so the path ends without anything to
        // put back. A blank ends it as well: in a .b the path is just a.
        if (!stepWaiting && !beginsStep(StopLetter(), lexer))
            break;
        stepWaiting = false;
        const int step = NextToken(text);
        // Checked for the first step alone, and after the step's token is read so that the error
        // points at the step. Starts such as ACTIVEELEMENT and NIL are exempt.
        if (first && startsWithValue && !(path->ResultTypes() & (qexBit(_Pointer) | qexBit(_Other))))
            failAtToken(ce_NotElementPointer);
        switch (step) {
        case tc_Point: {
            const Place afterDot = readingPlace();
            // The name has to follow the point directly. Without this look the lexer would skip
            // blanks, comments and line ends and accept a name found further on.
            if (!isNameStart(StopLetter()))
                failAt(ce_Expected, afterDot.line, afterDot.pos, kPropertyName);
            namedStep(afterDot);
            break;
        }
        case tc_LeftBracket:
        case tc_OwnerBracket: {
            // The index is a term, not a full expression: [i * 2] is accepted, while a sum needs
            // parentheses, as in [(i + 1)].
            Owned<TQexOperator> index(compileAs<TTermCompiler, TQexOperator>());
            if (!(index->ResultTypes() & kIntegralTypes))
                failAtToken(ce_TypeMismatch);
            if (NextToken() != tc_RightBracket)
                failAtReading(ce_Expected, QStringLiteral("]"));
            // The lexer delivers the owner divider and its "[" as one token, so both forms are at
            // the same point here and differ in the node class alone.
            TElementByNumberOperator *node =
                step == tc_LeftBracket ? new TElementByNumberOperator : new TOwnerByNumberOperator;
            node->SetFirstOperator(path.release());
            node->SetPositionIndex(index.release());
            path.reset(node);
            break;
        }
        case tc_ElementDivider:
        case tc_OwnerDivider: {
            const Place afterDivider = readingPlace();
            if (!isNameStart(StopLetter()))
                failAt(ce_Expected, afterDivider.line, afterDivider.pos, kElementName);
            QString name;
            const int nameCode = NextToken(name);
            if (nameCode == tc_StringLiteral)
                name = unquoted(name);
            else if (nameCode != tc_Identifier)
                failAt(ce_Expected, afterDivider.line, afterDivider.pos, kElementName);
            // A quoted name may hold characters an identifier cannot, but an empty pair of quotes
            // is refused like an absent name.
            if (name.isEmpty())
                failAt(ce_Expected, afterDivider.line, afterDivider.pos, kElementName);
            TElementOperator *node = step == tc_ElementDivider ? new TElementOperator : new TOwnerOperator;
            node->SetFirstOperator(path.release());
            node->SetElementName(name);
            path.reset(node);
            break;
        }
        default:
            failAtToken(ce_Syntax);
        }
        // Steps lengthen the tree in a loop, not by recursion, so the depth is checked after every
        // one.
        checkDepth(path.get());
    }
    SetOutput(path.release());
}

// --------------------------------------------------------------- RoutineCall

PLUVO_DEFINE_CLASS_NOPROPS(TFuncCallerCompiler, TWithExprCompiler, kExpressionCompilersUnit)

void TFuncCallerCompiler::Compile()
{
    QString name;
    // The path compiler has put the name back after recognising a routine; it is read and looked
    // up again here, so the other callers of this compiler get the same checks.
    if (NextToken(name) != tc_Identifier)
        failAtToken(ce_Expected, QStringLiteral("identifikátor procedury"));
    const TProcHeaderInfo *routine = FindRoutine(name);
    if (!routine)
        failAtToken(ce_UnknownIdentifier);
    if (StopLetter() != QLatin1Char('('))
        failAtReading(ce_Expected, QStringLiteral("("));
    NextToken();
    Owned<TProcCaller> caller(new TProcCaller);
    caller->SetQexProc(routine->QexProc);
    // The routine list does not change while arguments are read, but a
    // copy keeps the parameters safe from any growth of the list.
    const std::vector<TVarCompileInfo> parameters = routine->Parameters;
    // The order of the two conditions matters: the ")" is read here only when the routine has no
    // parameters. Otherwise the loop reads it behind the last argument.
    if (parameters.empty() && NextToken() != tc_RightParen)
        failAtReading(ce_Expected, QStringLiteral(")"));
    for (size_t i = 0; i < parameters.size(); ++i) {
        const TVarCompileInfo &parameter = parameters[i];
        Owned<TParametr> argument(new TParametr);
        if (parameter.IsVar) {
            QString variableName;
            const int code = NextToken(variableName);
            // A var argument must be the bare name of a variable. In x.y the x is accepted, and
            // the point then fails as a wrong separator.
            Owned<TNormalVariable> variable(code == tc_Identifier ? FindVariable(variableName) : nullptr);
            if (!variable)
                failAtToken(ce_Expected, QStringLiteral("proměnnou"));
            if (!variableArgumentFits(parameter, *variable))
                failAtReading(ce_TypeMismatch);
            // The argument is a constant reference to the caller's variable;
            // the argument keeps that variable as its child.
            auto *reference = new TQexConst;
            reference->SetConstantValue(QexValue::ofElement(variable.get()));
            argument->SetExpression(reference);
            argument->AddElement(variable.release());
        } else {
            Owned<TQexOperator> expression(compileExpression());
            if (!valueArgumentFits(parameter, expression->ResultTypes()))
                failAtReading(ce_TypeMismatch);
            argument->SetExpression(expression.release());
        }
        argument->SetVarIndex(parameter.VarIndex);
        caller->AddParameter(argument.release());
        // The parameter count decides which separator is due. With two parameters, p(1) fails for
        // want of a comma; with one, p(1, 2) fails for want of the closing parenthesis.
        const int separator = NextToken();
        if (i + 1 < parameters.size()) {
            if (separator != tc_Comma)
                failAtReading(ce_Expected, QStringLiteral(","));
        } else if (separator != tc_RightParen) {
            failAtReading(ce_Expected, QStringLiteral(")"));
        }
    }
    checkDepth(caller.get());
    SetOutput(caller.release());
}

// ------------------------------------------------------------------ ToolCall

PLUVO_DEFINE_CLASS_NOPROPS(TToolCompiler, TWithExprCompiler, kExpressionCompilersUnit)

namespace {

// The property a positional argument fills: asked of a temporary instance
// of the tool class.
QString positionalPropertyName(const ClassInfo &toolClass, int position)
{
    // A class without a create function cannot be asked, and one that is no TTool has no
    // positions; both give an empty name, which the caller reports as an unknown property.
    if (!toolClass.create)
        return QString();
    std::unique_ptr<TElement> instance(toolClass.create());
    auto *tool = dynamic_cast<TTool *>(instance.get());
    return tool ? tool->NumberToPropertyName(position) : QString();
}

} // namespace

void TToolCompiler::Compile()
{
    // Takes the input out of the member at once, so an error below cannot leave this reusable
    // compiler with a stale pointer for its next call.
    Owned<TQexOperator> input(std::exchange(m_input, nullptr));
    TPreCompiler &lexer = *GetPreCompiler();
    QString name;
    const int code = NextToken(name);
    if (code == tc_StringLiteral) {
        name = unquoted(name);
        if (name.isEmpty())
            failAtToken(ce_Expected, QStringLiteral("název nástoje"));
    } else if (code != tc_Identifier) {
        failAtToken(ce_Syntax);
    }
    const ClassInfo *toolClass = GetRegisteredClass(AddClassPrefixT(name));
    if (!toolClass || !toolClass->inheritsFrom(TTool::staticClass()))
        failAtToken(ce_UnknownTool);
    if (StopLetter() != QLatin1Char('('))
        failAtReading(ce_Expected, QStringLiteral("("));
    NextToken();

    Owned<TToolOperator> call(new TToolOperator);
    call->SetToolClass(toolClass);
    // One flag per property of the tool class. Named and positional arguments share the flags, so
    // a property filled by position cannot be given again by name.
    std::vector<bool> given(size_t(toolClass->propertyCount()), false);
    int positional = 0;
    if (NextToken() != tc_RightParen) {
        // The first token was read only to recognise empty parentheses, and it belongs to the
        // first argument.
        lexer.Hold();
        for (;;) {
            QString first;
            const int argumentCode = NextToken(first);
            // Taken before the next token is read, because that moves the lexer's real place. It
            // serves both for error places and for the way back.
            const Place start = tokenPlace();
            if (argumentCode == tc_Comma)
                failAtToken(ce_Expected, kPropertyName);
            QString propertyName;
            bool named = false;
            if (argumentCode == tc_Identifier) {
                // An identifier followed by a colon names the property; otherwise it starts the
                // value. Two tokens have been read by then and the lexer can hold one, so it has
                // to return to the argument's start.
                if (NextToken() == tc_Colon) {
                    named = true;
                    propertyName = first;
                } else {
                    lexer.GoBackTo(start.line, start.pos);
                }
            } else {
                lexer.Hold();
            }
            // The counter moves for unnamed arguments alone: in a call with (A: 1, 2) the value 2
            // has position 0.
            if (!named)
                propertyName = positionalPropertyName(*toolClass, positional++);
            const int index = propertyName.isEmpty() ? -1 : toolClass->propertyIndex(propertyName);
            if (index < 0)
                failAt(ce_NoProperty, start.line, start.pos);
            if (given[size_t(index)])
                failAt(ce_PropertyGiven, start.line, start.pos);
            given[size_t(index)] = true;
            auto *argument = new TToolInputInfo;
            // The stored index counts from 1, while propertyIndex counts from 0 and uses negative
            // values for an unknown name.
            argument->SetPropIndex(index + 1);
            // The argument is handed over before its expression is compiled, so it already has an
            // owner if that fails.
            call->AddInput(argument);
            argument->SetInputExpr(compileExpression());
            call->NoteOperand(argument->InputExpr());
            const int separator = NextToken();
            if (separator == tc_RightParen)
                break;
            if (separator != tc_Comma)
                failAtToken(ce_Expected, QStringLiteral(","));
        }
    }
    // Up to here the Owned input keeps the element the tool is called on, so an error among the
    // arguments does not lose it.
    call->SetFirstOperator(input.release());
    checkDepth(call.get());
    SetOutput(call.release());
}

} // namespace pluvo
