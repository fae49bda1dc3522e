/*
 * Compiles the text of a condition or expression into a tree of operator nodes and tests elements
 * against such a tree. A creator hands its command text to a compiler made for that one text,
 * which first pairs the brackets, then lists the operators at the top level of a bracket, divides
 * the text at the loosest of them and works down to single operands. An operand that opens a
 * bracket or calls a function leads back to the bracket step, so these methods recurse into one
 * another under one nesting counter. Faults in the text leave as SyntaxExcept, and the creator's
 * output has been cleared by then. A finished tree gets a parameter table, through which the
 * element under test reaches it.
 */
#include "platform/core/condition/ConditionParser.h"

#include "platform/core/condition/ConditionArithmetic.h"
#include "platform/core/condition/ConditionProperties.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/port/ui/Host.h"

#include <QLocale>

#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace pluvo {

namespace {

// The words of the language in the order of their key codes (from 1).
constexpr std::array<const char *, 43> kKeywords = {
    "MATCH",      "CONTAINSTEXT", "STARTSTEXT", "ENDSTEXT", "FINDTOLEVEL", "CLASS",     "ANCESTOR",
    "EXISTSPROP", "ROUND",        "TRUNC",      "COS",      "SIN",         "ARCTAN",    "EXP",
    "FRAC",       "LN",           "SQR",        "SQRT",     "ODD",         "ABS",       "NOT",
    "AND",        "OR",           "MOD",        "DIV",      "<",           ">",         "=",
    "<=",         ">=",           "<>",         "+",        "-",           "*",         "/",
    "TOBOOLEAN",  "TOCHAR",       "TOBYTE",     "TOFLOAT",  "TOSTRING",    "TOINTEGER", "IS",
    "NIL"};

// The values must follow kKeywords entry for entry, since a code is the word's index plus 1: MATCH
// at index 0 is 1, NIL at index 42 is 43. The order matters beyond the table: word() tests the
// ranges kRound to kAbs and kToBoolean to kToInteger, and newOperatorNode() subtracts kContains
// from its neighbours.
enum Key : int {
    kMatch = 1,
    kContains,
    kStarts,
    kEnds,
    kFindToLevel,
    kClass,
    kAncestor,
    kExistsProp,
    kRound,
    kTrunc,
    kCos,
    kSin,
    kArcTan,
    kExp,
    kFrac,
    kLn,
    kSqr,
    kSqrt,
    kOdd,
    kAbs,
    kNot,
    kAnd,
    kOr,
    kMod,
    kDiv,
    kLess,
    kGreater,
    kEqual,
    kLessEqual,
    kGreaterEqual,
    kNotEqual,
    kPlus,
    kMinus,
    kTimes,
    kDivide,
    kToBoolean,
    kToChar,
    kToByte,
    kToFloat,
    kToString,
    kToInteger,
    kIs,
    kNil,
};

// Czech without diacritics: "expression expected" and "syntax error".
const QString kExpectExpression = QStringLiteral("Ocekavam vyraz");
const QString kSyntaxError = QStringLiteral("Chyba v syntaxi");
// The message after a number is spelled so.
const QString kNumberSyntaxError = QStringLiteral("Chyba v sytaxi");
// In order: bad value, the expression makes no sense, nonsensical character, and "(" expected.
const QString kBadValue = QStringLiteral("Chybna hodnota");
const QString kMeaningless = QStringLiteral("Vyraz nema smysl");
const QString kBadCharacter = QStringLiteral("Nesmyslny znak");
const QString kExpectOpen = QStringLiteral("Ocekavam: (");

// Only the space counts as blank. A tab or line break where an operand should start ends in
// kBadCharacter.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ');
}
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
// A letter for operator boundaries.
bool isLetter(QChar c)
{
    return c == QLatin1Char('@') || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}
// The characters a name is read with once it has begun. The dot is one of them, so A.B is read as
// a single name, though operand() lets no name begin with a dot.
bool isWordChar(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char('_') || isDigit(c) || isLetter(c);
}

// The position is one past the end of the whole text, wherever the unclosed bracket stands: "(A"
// is reported at 3.
[[noreturn]] void unbalanced(const QString &t)
{
    throw SyntaxExcept(QLatin1Char('\'') + t + QLatin1Char('\'') + QStringLiteral("Ocekavam: )"),
                       int(t.size()) + 1);
}

using OperatorPtr = std::unique_ptr<TOperator>;

// A compiled part and the depth of its tree (1 for a leaf).
struct Tree {
    OperatorPtr op;
    int depth = 1;
};

// An operator at the top level of a bracket's text: its key code, its
// precedence level (1 loosest … 5 tightest) and its characters [start, end).
struct Token {
    // Code 0 means that no operator was recognised; scan() relies on this default.
    int code = 0;
    int level = 0;
    qsizetype start = 0;
    qsizetype end = 0;
};

// Word operators, matched with their boundary rules: no letter before, no
// letter after (IS: neither a digit nor "_" after either). `end` bounds the
// text the word is read in.
bool matchWord(const QString &t, qsizetype i, qsizetype end, const char *w, bool isOperatorIs)
{
    const qsizetype len = qsizetype(qstrlen(w));
    // The look back may go before the range being read, while the look ahead stops at its end.
    // Digits, dots and underscores are no letters, so in "X1AND Y" the AND is still found as an
    // operator.
    if (i + len > end || (i > 0 && isLetter(t.at(i - 1))))
        return false;
    if (QStringView(t).mid(i, len).compare(QLatin1String(w), Qt::CaseInsensitive) != 0)
        return false;
    if (i + len < end) {
        const QChar next = t.at(i + len);
        // The stricter rule for IS keeps names such as IS2 or IS_OLD whole.
        if (isLetter(next) || (isOperatorIs && (isDigit(next) || next == QLatin1Char('_'))))
            return false;
    }
    return true;
}

// Gives a new node without operands, owned by the caller. Callers use the result without a null
// test, so each code they pass needs a case here: the operators that scan() lists, and the
// function, conversion and name-test words from word().
TOperator *newOperatorNode(int code)
{
    switch (code) {
    case kMatch:
    case kContains:
    case kStarts:
    case kEnds: {
        auto *s = new TSubstrOperator;
        // The codes from kContains on become 0 for CONTAINSTEXT, 1 for STARTSTEXT and 2 for
        // ENDSTEXT; MATCH stands before them and needs its own constant.
        s->SetFindStatus(code == kMatch ? TSubstrOperator::fsMatch : code - kContains);
        return s;
    }
    case kAnd:
        return new TAndOperator;
    case kOr:
        return new TOrOperator;
    case kMod:
        return new TModOperator;
    case kDiv:
        return new TDivOperator;
    case kLess:
        return new TMensiOperator;
    case kGreater:
        return new TVetsiOperator;
    case kEqual:
        return new TRovnoOperator;
    case kLessEqual:
        return new TMensiRovnoOperator;
    case kGreaterEqual:
        return new TVetsiRovnoOperator;
    case kNotEqual:
        return new TRuzneOperator;
    case kPlus:
        return new TPlusOperator;
    case kMinus:
        return new TMinusOperator;
    case kTimes:
        return new TKratOperator;
    case kDivide:
        return new TDelenoOperator;
    case kIs:
        return new TIsOperator;
    case kClass:
        return new TClassIsOperator;
    case kAncestor:
        return new TIsAncestorOperator;
    case kExistsProp:
        return new TPropExistsOperator;
    case kRound:
        return new TRoundOperator;
    case kTrunc:
        return new TTruncOperator;
    case kCos:
        return new TCosOperator;
    case kSin:
        return new TSinOperator;
    case kArcTan:
        return new TArcTanOperator;
    case kExp:
        return new TExpOperator;
    case kFrac:
        return new TFracOperator;
    case kLn:
        return new TLnOperator;
    case kSqr:
        return new TSqrOperator;
    case kSqrt:
        return new TSqrtOperator;
    case kOdd:
        return new TOddOperator;
    case kAbs:
        return new TAbsValOperator;
    case kNot:
        return new TNotOperator;
    case kToBoolean:
        return new TNaBooleanOperator;
    case kToChar:
        return new TNaCharOperator;
    case kToByte:
        return new TNaByteOperator;
    case kToFloat:
        return new TNaFloatOperator;
    case kToString:
        return new TNaStringOperator;
    case kToInteger:
        return new TNaIntegerOperator;
    default:
        return nullptr;
    }
}

OperatorPtr constantNode(const CondValue &v)
{
    auto node = std::make_unique<TConstOperator>();
    node->SetConstantValue(v);
    return node;
}

// The compiler works on character ranges [s, e) of the one text, with
// positions counted in the whole text. Each bracket's text is scanned once
// for its operators; an operand of the loosest level found is the text
// between two of them, so the whole text is compiled in time proportional
// to its length. The tree is the one of splitting at the loosest operator,
// the last one of its level (operators associate to the left), with unary
// forms taking their whole remaining text.
class Compiler {
public:
    Compiler(const QString &text, TEntity *vars, TEntity *localVars);

    OperatorPtr compile() { return bracket(0, m_t.size()).op; }

private:
    // One more level of brackets, signs or NOT for as long as it lives.
    class Nesting {
    public:
        Nesting(Compiler &c, qsizetype pos) : m_c(c)
        {
            // When a constructor throws, the destructor of that object does not run, so the count
            // is taken back by hand before raising. Level 150 is still accepted and level 151
            // raises.
            if (++m_c.m_nesting > kMaxConditionNesting) {
                --m_c.m_nesting;
                throw SyntaxExcept(
                    QStringLiteral("Příliš hluboké vnoření (nejvýše %1 úrovní)").arg(kMaxConditionNesting),
                    int(pos) + 1);
            }
        }
        ~Nesting() { --m_c.m_nesting; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;

    private:
        Compiler &m_c;
    };

    // Gives the first position that is not blank, or e when there is none, so a result of e must
    // not be used to read a character of the range.
    qsizetype skip(qsizetype from, qsizetype e) const
    {
        while (from < e && isBlank(m_t.at(from)))
            ++from;
        return from;
    }
    bool blank(qsizetype from, qsizetype e) const { return skip(from, e) >= e; }
    QString part(qsizetype s, qsizetype e) const { return m_t.mid(s, e - s); }
    // The ")" of the "(" at `open` inside [.., e); unbalanced otherwise.
    qsizetype closing(qsizetype open, qsizetype e) const;
    // The operators at the top level of [s, e), in text order.
    std::vector<Token> scan(qsizetype s, qsizetype e) const;
    // The whole text of a bracket, [s, e).
    Tree bracket(qsizetype s, qsizetype e);
    // The text [s, e) holding the operators [first, last).
    Tree expression(const Token *first, const Token *last, qsizetype s, qsizetype e);
    // The text after a sign or NOT: an operand, nothing being an error.
    Tree rest(qsizetype s, qsizetype e);
    Tree operand(qsizetype s, qsizetype e);
    Tree number(qsizetype p, qsizetype e, bool negate) const;
    Tree word(qsizetype s, qsizetype p, qsizetype e);
    // The node takes the operand. Both come owned, so that neither leaks when
    // building the other raises.
    static Tree withOperand(OperatorPtr node, Tree op)
    {
        node->SetFirstOperator(op.op.release());
        return {std::move(node), op.depth + 1};
    }

    // A reference, not a copy: the text has to outlive the compiler.
    const QString &m_t;
    TEntity *m_vars;
    TEntity *m_localVars;
    // The ")" of each "(", brackets counted over the whole text (quotes do
    // not hide them); -1 for other characters and unclosed brackets.
    std::vector<qsizetype> m_close;
    // Shared by all recursive calls and changed only through Nesting, so it also returns to its
    // old value when an error unwinds the calls.
    int m_nesting = 0;
};

// Pairs the brackets in one pass with a stack, so that closing() is a plain lookup later. For
// "((A)B)" entry 1 becomes 3 and entry 0 becomes 5. A ")" without an open partner is passed over
// here and raises a syntax or character error once an operand is read.
Compiler::Compiler(const QString &text, TEntity *vars, TEntity *localVars)
    : m_t(text), m_vars(vars), m_localVars(localVars), m_close(size_t(text.size()), -1)
{
    std::vector<qsizetype> open;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('(')) {
            open.push_back(i);
        } else if (text.at(i) == QLatin1Char(')') && !open.empty()) {
            m_close[size_t(open.back())] = i;
            open.pop_back();
        }
    }
}

qsizetype Compiler::closing(qsizetype open, qsizetype e) const
{
    const qsizetype close = m_close[size_t(open)];
    // The partner must also lie inside the range being compiled; one beyond it counts as missing.
    if (close < 0 || close >= e)
        unbalanced(m_t);
    return close;
}

std::vector<Token> Compiler::scan(qsizetype s, qsizetype e) const
{
    // NOT is absent because it is unary: it stays in the operand's text and word() handles it.
    static const int kWordOperators[] = {kAnd, kOr, kMatch, kContains, kStarts, kEnds, kIs, kMod, kDiv};
    std::vector<Token> found;
    // A sign is a binary + or - when the last thing before it in its operand
    // ended an operand (not an operator, not the operand's start).
    bool endsOperand = false;
    qsizetype i = s;
    while (i < e) {
        const QChar c = m_t.at(i);
        if (c == QLatin1Char('\'')) {
            const qsizetype close = m_t.indexOf(QLatin1Char('\''), i + 1);
            // The rest of the range then belongs to the last operand, which operand() reads as a
            // string up to the end: in "A = 'x AND B" the only operator is "=" and the string is
            // "x AND B".
            if (close < 0 || close >= e)
                break; // an unterminated string ends the operators
            i = close + 1;
            endsOperand = true;
            continue;
        }
        if (c == QLatin1Char('(')) {
            // Jumping over the whole bracket keeps its operators out of this list; they are found
            // when bracket() scans the inside.
            i = closing(i, e) + 1;
            endsOperand = true;
            continue;
        }
        Token token;
        if (isLetter(c)) {
            for (int k : kWordOperators) {
                const char *w = kKeywords[size_t(k - 1)];
                if (matchWord(m_t, i, e, w, k == kIs)) {
                    token = {k, k == kAnd || k == kOr ? 1 : 3, i, i + qsizetype(qstrlen(w))};
                    break;
                }
            }
        } else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=')) {
            // Outside the range a null character stands in, so a "<" or ">" at the very end is
            // taken as the one-character operator.
            const QChar next = i + 1 < e ? m_t.at(i + 1) : QChar();
            int code = kEqual;
            if (c == QLatin1Char('<'))
                code = next == QLatin1Char('=') ? kLessEqual : (next == QLatin1Char('>') ? kNotEqual : kLess);
            else if (c == QLatin1Char('>'))
                code = next == QLatin1Char('=') ? kGreaterEqual : kGreater;
            const bool two = code == kLessEqual || code == kNotEqual || code == kGreaterEqual;
            token = {code, 2, i, i + (two ? 2 : 1)};
        } else if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
            // In "A - -B" the first minus follows an operand and becomes a token. The second
            // follows an operator, yields no token and stays in the text of the right operand,
            // where operand() treats it as a sign.
            if (endsOperand)
                token = {c == QLatin1Char('+') ? kPlus : kMinus, 4, i, i + 1};
        } else if (c == QLatin1Char('*') || c == QLatin1Char('/')) {
            token = {c == QLatin1Char('*') ? kTimes : kDivide, 5, i, i + 1};
        }
        if (token.code) {
            found.push_back(token);
            // What follows an operator begins a new operand, so a sign there is unary.
            endsOperand = false;
            i = token.end;
            continue;
        }
        // A sign that was no operator does not end an operand either, so a further sign after it
        // is unary as well. Blanks leave the state as it was.
        if (c == QLatin1Char('+') || c == QLatin1Char('-'))
            endsOperand = false;
        else if (!isBlank(c))
            endsOperand = true;
        ++i;
    }
    return found;
}

Tree Compiler::bracket(qsizetype s, qsizetype e)
{
    if (blank(s, e))
        throw SyntaxExcept(kExpectExpression, int(s) + 1);
    const std::vector<Token> tokens = scan(s, e);
    return expression(tokens.data(), tokens.data() + tokens.size(), s, e);
}

// Builds the tree for a range whose operators are already known, without scanning again. The parts
// between the split points hold only operators of tighter levels, so the recursion inside one
// bracket is bounded by the five levels. In "A + B * C = 7" the levels are 4, 5 and 2: the split
// is at "=", then the left side splits at "+", and B * C ends up deepest.
Tree Compiler::expression(const Token *first, const Token *last, qsizetype s, qsizetype e)
{
    if (blank(s, e))
        throw SyntaxExcept(kExpectExpression, int(s) + 1);
    if (first == last)
        return operand(s, e);
    int level = 5;
    for (const Token *k = first; k != last; ++k)
        level = std::min(level, k->level);
    std::vector<const Token *> split;
    for (const Token *k = first; k != last; ++k)
        if (k->level == level)
            split.push_back(k);
    // An operator with nothing after it is reported from the right, before
    // anything on its left is compiled; then one at the very start.
    for (size_t j = split.size(); j-- > 0;) {
        const qsizetype end = j + 1 < split.size() ? split[j + 1]->start : e;
        // Catches operators that touch: in "A =< B" the "=" ends where the "<" starts, which
        // raises at position 4. If only blanks lie between, the recursive call for that operand
        // raises instead.
        if (split[j]->end >= end)
            throw SyntaxExcept(kExpectExpression, int(end) + 1);
    }
    if (split.front()->start == s)
        throw SyntaxExcept(kExpectExpression, int(s) + 1);
    // The leftmost operand starts the tree, and each pass below puts the tree so far under the
    // next operator as its first operand. "A - B - C" thus becomes (A - B) - C.
    Tree tree = expression(first, split.front(), s, split.front()->start);
    for (size_t j = 0; j < split.size(); ++j) {
        const Token *op = split[j];
        const Token *next = j + 1 < split.size() ? split[j + 1] : last;
        const qsizetype end = j + 1 < split.size() ? next->start : e;
        OperatorPtr node(newOperatorNode(op->code));
        node->SetFirstOperator(tree.op.release());
        Tree right = expression(op + 1, next, op->end, end);
        node->SetSecondOperator(right.op.release());
        // The deeper side counts, plus one for this node: A + B has depth 2, and A + B + C has 3.
        // A flat chain therefore grows by one with every operator, which the limit below stops
        // while the tree is still being built.
        tree = {std::move(node), std::max(tree.depth, right.depth) + 1};
        if (tree.depth > kMaxConditionTreeDepth)
            throw SyntaxExcept(
                QStringLiteral("Příliš dlouhý výraz (nejvýše %1 operací v sobě)").arg(kMaxConditionTreeDepth),
                int(op->start) + 1);
    }
    return tree;
}

Tree Compiler::rest(qsizetype s, qsizetype e)
{
    // The text after a sign or NOT holds no operator: its operand's.
    Nesting nesting(*this, s);
    if (blank(s, e))
        throw SyntaxExcept(kExpectExpression, int(s) + 1);
    return operand(s, e);
}

Tree Compiler::number(qsizetype p, qsizetype e, bool negate) const
{
    qsizetype end = p;
    // Takes digits and dots only. There is no exponent form: in "1E5" the run is "1", and the E
    // raises kNumberSyntaxError at position 2.
    while (end < e && (isDigit(m_t.at(end)) || m_t.at(end) == QLatin1Char('.')))
        ++end;
    QString run = part(p, end);
    // "1.2.3" has two dots and raises kBadValue, while "5." is completed to "5.0".
    bool ok = run.count(QLatin1Char('.')) <= 1;
    if (run.endsWith(QLatin1Char('.')))
        run += QLatin1Char('0');
    // The C locale makes the dot the decimal separator whatever the user's settings are. The
    // finite test below turns away runs of digits too large for a double.
    double value = ok ? QLocale::c().toDouble(run, &ok) : 0.0;
    if (!ok || !std::isfinite(value))
        throw SyntaxExcept(kBadValue, int(p) + 1);
    if (!blank(end, e))
        throw SyntaxExcept(kNumberSyntaxError, int(end) + 1);
    if (negate)
        value = -value;
    return {constantNode(CondValue::ofNumber(value))};
}

// Reads one operand, chosen by its first non-blank character. The range must hold such a
// character, as p is read without a test; expression() and rest() both check this before calling.
Tree Compiler::operand(qsizetype s, qsizetype e)
{
    const qsizetype p = skip(s, e);
    const QChar c = m_t.at(p);

    if (c == QLatin1Char('\'')) {
        const qsizetype close = m_t.indexOf(QLatin1Char('\''), p + 1);
        // A string without a closing quote is accepted and runs to the end of the range, trailing
        // blanks included.
        if (close < 0 || close >= e)
            return {constantNode(CondValue::ofString(part(p + 1, e)))};
        // There is no escape for a quote inside a string: in 'it''s' the string ends after "it"
        // and the remainder raises. The position is that of the character after the closing quote.
        if (!blank(close + 1, e))
            throw SyntaxExcept(kSyntaxError, int(close) + 2);
        return {constantNode(CondValue::ofString(part(p + 1, close)))};
    }

    if (c == QLatin1Char('(')) {
        const qsizetype close = closing(p, e);
        Nesting nesting(*this, p);
        // The brackets add no node, so the depth of the inner tree is passed on unchanged; only
        // the nesting counter sees them.
        Tree inner = bracket(p + 1, close);
        // Text after the bracket would otherwise be dropped without a word.
        if (!blank(close + 1, e))
            throw SyntaxExcept(kSyntaxError, int(close) + 2);
        return inner;
    }

    if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
        const qsizetype q = skip(p + 1, e);
        if (q >= e)
            throw SyntaxExcept(kExpectExpression, int(e) + 1);
        if (m_t.at(q) == QLatin1Char('\''))
            throw SyntaxExcept(kMeaningless, int(q) + 1);
        // A minus straight before a number is folded into the constant, so -5 is a single leaf and
        // uses no nesting level. Blanks between them are allowed.
        if (c == QLatin1Char('-') && isDigit(m_t.at(q)))
            return number(q, e, true);
        Tree after = rest(p + 1, e);
        // A unary plus leaves no node behind, yet its operand was compiled and counted as a
        // nesting level like that of a minus.
        if (c == QLatin1Char('+'))
            return after;
        return withOperand(std::make_unique<TUnMinusOperator>(), std::move(after));
    }

    if (isDigit(c))
        return number(p, e, false);

    if (isWordChar(c) && c != QLatin1Char('.'))
        return word(s, p, e);

    throw SyntaxExcept(kBadCharacter, int(p) + 1);
}

// Reads the word at p and decides by its key code: tests on a name, then functions, NOT, NIL, and
// last a variable or property. s, the start of the operand with its leading blanks, serves only
// for the text of messages.
Tree Compiler::word(qsizetype s, qsizetype p, qsizetype e)
{
    qsizetype end = p;
    while (end < e && isWordChar(m_t.at(end)))
        ++end;
    const QString upper = part(p, end).toUpper();
    const int code = ConditionKeywordCode(upper);

    if (code == kClass || code == kAncestor || code == kExistsProp) {
        // These words need the bracket directly after them; even a blank between raises, unlike
        // with the functions below.
        if (end >= e || m_t.at(end) != QLatin1Char('(')) {
            port::showMessage(QStringLiteral("podmínka:") + part(s, e));
            throw SyntaxExcept(kExpectOpen, int(end) + 1);
        }
        const qsizetype close = closing(end, e);
        // The text between the brackets is the name itself and is not compiled as an expression:
        // CLASS(Tree) gets the constant "Tree", without outer blanks.
        const QString name = part(end + 1, close);
        // The name is a text constant and so cannot hold a quote.
        const qsizetype quote = name.indexOf(QLatin1Char('\''));
        // Points at the character after the quote: in CLASS('X') the quote is the 7th character
        // and 8 is reported.
        if (quote >= 0)
            throw SyntaxExcept(kSyntaxError, int(end + 1 + quote) + 2);
        if (!blank(close + 1, e))
            throw SyntaxExcept(kSyntaxError, int(close) + 2);
        return withOperand(OperatorPtr(newOperatorNode(code)),
                           {constantNode(CondValue::ofString(name.trimmed()))});
    }

    // A function or conversion word needs its bracket. Only ODD may stand
    // alone, as the name of a property: forest elements publish ODD (the
    // compartment), which conditions and interpretation tables use as in
    // ODD * 10.
    const bool isFunction = (code >= kRound && code <= kAbs) || (code >= kToBoolean && code <= kToInteger);
    const bool oddAlone = code == kOdd && blank(end, e);
    if (isFunction && !oddAlone) {
        qsizetype open = end;
        if (open >= e || m_t.at(open) != QLatin1Char('(')) {
            const QString text = part(s, e);
            // With a blank before the bracket, as in "ROUND (X)", the message is shown but
            // compiling goes on from the bracket found after it. An error is raised only if no "("
            // follows.
            port::showMessage(text);
            open = skip(end, e);
            if (open >= e)
                throw SyntaxExcept(QLatin1Char('\'') + text + QLatin1Char('\'') + kExpectOpen, int(end) + 1);
            if (m_t.at(open) != QLatin1Char('('))
                throw SyntaxExcept(QLatin1Char('\'') + text + QStringLiteral("' ") + kExpectOpen,
                                   int(open) + 1);
        }
        const qsizetype close = closing(open, e);
        Nesting nesting(*this, open);
        Tree inner = bracket(open + 1, close);
        if (!blank(close + 1, e))
            throw SyntaxExcept(kSyntaxError, int(close) + 2);
        return withOperand(OperatorPtr(newOperatorNode(code)), std::move(inner));
    }

    // As operators were split off before, NOT covers just its own operand: "NOT A = B" compares
    // NOT A with B.
    if (code == kNot)
        return withOperand(std::make_unique<TNotOperator>(), rest(end, e));

    // A plain word must be the whole operand: "A B" raises at position 2, right after the first
    // word.
    if (!blank(end, e))
        throw SyntaxExcept(kSyntaxError, int(end) + 1);

    if (code == kNil)
        return {constantNode(CondValue::ofPointer(nullptr))};

    // Local variables hide others of the same name. Names are looked up in upper case, so the
    // letter case in the text does not matter.
    TElement *variable = m_localVars ? m_localVars->FindElementName(upper) : nullptr;
    if (!variable && m_vars)
        variable = m_vars->FindElementName(upper);
    if (variable) {
        auto node = std::make_unique<TConstOperator>();
        // The node is given the variable element, not its present value, which is why later
        // changes show when the tree is evaluated.
        node->SetConstant(variable);
        return {std::move(node)};
    }
    // A word that names no variable is no error here. It becomes a property read by its upper-case
    // name, which is resolved only at evaluation.
    auto read = std::make_unique<TReadPropOperator>();
    read->SetComparedName(upper);
    read->SetVars(m_vars);
    read->SetLocalVars(m_localVars);
    return {std::move(read)};
}

} // namespace

// Also finds the operator signs, as they stand in the same table: "<" gives 26.
int ConditionKeywordCode(const QString &word)
{
    for (size_t i = 0; i < kKeywords.size(); ++i)
        if (word.compare(QLatin1String(kKeywords[i]), Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    return 0;
}

// ------------------------------------------------------- TExpressionCreator

PLUVO_DEFINE_CLASS(TExpressionCreator, TTool, "Condition")

void TExpressionCreator::declareProperties(PropertyTable<TExpressionCreator> &t)
{
    t.add("Command", &Self::Command, &Self::SetCommand);
    // The variable entities belong to others, so only Command is stored with the creator.
    t.add("Vars", &Self::Vars, &Self::SetVars).stored(false);
    t.add("LocalVars", &Self::LocalVars, &Self::SetLocalVars).stored(false);
}

TOperator *TExpressionCreator::CreateExpression(const QString &text)
{
    // The compiler is a temporary that lives to the end of this statement, and so within the life
    // of text. The caller owns the released tree.
    return Compiler(text, m_vars, m_localVars).compile().release();
}

void TExpressionCreator::DoIt()
{
    TTool::DoIt();
    // Cleared before compiling, so that after a SyntaxExcept no tree of an earlier run is left in
    // Output.
    SetOutput(nullptr);
    if (m_command.isEmpty())
        return;
    TOperator *tree = CreateExpression(m_command);
    // CreateExpression is virtual, so an override may return null.
    if (tree)
        tree->SetParamsTable(new TShortList);
    SetOutput(tree);
}

PLUVO_DEFINE_CLASS_NOPROPS(TCondCreator, TExpressionCreator, "Condition")

void TCondCreator::DoIt()
{
    // Calls TTool directly: the parent's DoIt would compile the command itself and leave the bare
    // tree in Output.
    TTool::DoIt();
    SetOutput(nullptr);
    // Held by a unique pointer until the end, so the condition is freed if compiling the command
    // raises.
    auto condition = std::make_unique<TCondition>();
    condition->SetName(QStringLiteral("Condition"));
    if (!Command().isEmpty()) {
        condition->SetFirstOperator(CreateExpression(Command()));
        condition->SetParamsTable(new TShortList);
    }
    SetOutput(condition.release());
}

TCondition *CreateConditionFromText(const QString &text)
{
    TCondCreator creator;
    creator.SetCommand(text);
    creator.DoIt();
    // The cast holds because TCondCreator::DoIt puts a TCondition into Output whenever it returns
    // normally, even for an empty text.
    return static_cast<TCondition *>(creator.Output());
}

bool IsConditionTrue(TElement *element, TCondition *condition)
{
    if (!condition)
        return true;
    // A named object on purpose: the element is lent at index 0 until lend goes out of scope,
    // which is after IsTrue has run. An unnamed temporary would end before the test.
    TShortList::Lend lend(*condition->GetParamsTable(), 0, element);
    return condition->IsTrue();
}

// The lists cover the classes that newOperatorNode() can create and the constant, property and
// unary minus nodes that the compiler makes itself, along with their base classes and the two
// creators.
void RegisterConditionClasses()
{
    LeaveUnregistered<TShortList, TOperator, TNoPtrOperator, TOnePtrOperator, TTwoPtrOperator, TConstOperator,
                      TCompareOperator, TCondition>();
    LeaveUnregistered<TReadPropOperator, TClassIsOperator, TIsAncestorOperator, TPropExistsOperator,
                      TIsOperator, TSubstrOperator>();
    LeaveUnregistered<TFunctionOperator, TAbsValOperator, TRoundOperator, TTruncOperator, TCosOperator,
                      TSinOperator, TArcTanOperator, TExpOperator, TFracOperator, TLnOperator, TOddOperator,
                      TSqrOperator, TSqrtOperator>();
    LeaveUnregistered<TNaBooleanOperator, TNaCharOperator, TNaByteOperator, TNaFloatOperator,
                      TNaStringOperator, TNaIntegerOperator, TUnMinusOperator, TNotOperator>();
    LeaveUnregistered<TPlusOperator, TMinusOperator, TKratOperator, TDelenoOperator, TModOperator,
                      TDivOperator, TVetsiOperator, TMensiOperator, TVetsiRovnoOperator, TMensiRovnoOperator,
                      TRovnoOperator, TRuzneOperator, TAndOperator, TOrOperator>();
    LeaveUnregistered<TExpressionCreator, TCondCreator>();
}

} // namespace pluvo
