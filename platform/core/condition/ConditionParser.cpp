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

const QString kExpectExpression = QStringLiteral("Ocekavam vyraz");
const QString kSyntaxError = QStringLiteral("Chyba v syntaxi");
// The message after a number is spelled so.
const QString kNumberSyntaxError = QStringLiteral("Chyba v sytaxi");
const QString kBadValue = QStringLiteral("Chybna hodnota");
const QString kMeaningless = QStringLiteral("Vyraz nema smysl");
const QString kBadCharacter = QStringLiteral("Nesmyslny znak");
const QString kExpectOpen = QStringLiteral("Ocekavam: (");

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
bool isWordChar(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char('_') || isDigit(c) || isLetter(c);
}

// The first non-blank character at or after `from`; the text's size when none.
qsizetype skipBlanks(const QString &t, qsizetype from)
{
    while (from < t.size() && isBlank(t.at(from)))
        ++from;
    return from;
}

bool onlyBlanksFrom(const QString &t, qsizetype from)
{
    return skipBlanks(t, from) >= t.size();
}

// The ")" that closes the "(" at `open`, brackets counted; -1 when none.
qsizetype closingBracket(const QString &t, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < t.size(); ++i) {
        if (t.at(i) == QLatin1Char('('))
            ++depth;
        else if (t.at(i) == QLatin1Char(')') && --depth == 0)
            return i;
    }
    return -1;
}

[[noreturn]] void unbalanced(const QString &t)
{
    throw SyntaxExcept(QLatin1Char('\'') + t + QLatin1Char('\'') + QStringLiteral("Ocekavam: )"),
                       int(t.size()) + 1);
}

// Runs a compilation whose positions are relative to a part of the text
// starting behind `shift` characters.
template <typename F> auto shifted(int shift, F &&compile)
{
    try {
        return compile();
    } catch (SyntaxExcept &e) {
        e.SetPos(e.Pos() + shift);
        throw;
    }
}

using OperatorPtr = std::unique_ptr<TOperator>;

// An operator found by a search: its key code and its characters [start, end).
struct Found {
    int code = 0;
    qsizetype start = 0;
    qsizetype end = 0;
};

class Compiler {
public:
    Compiler(TEntity *vars, TEntity *localVars) : m_vars(vars), m_localVars(localVars) {}

    OperatorPtr expression(const QString &text);

private:
    Found findMainOperator(const QString &t) const;
    Found search(const QString &t, int level) const;
    OperatorPtr operand(const QString &t);
    OperatorPtr number(const QString &t, qsizetype p, bool negate) const;
    OperatorPtr word(const QString &t, qsizetype p);
    // The node takes the operand. Both come owned, so that neither leaks when
    // building the other raises.
    OperatorPtr withOperand(OperatorPtr node, OperatorPtr op) const;

    TEntity *m_vars;
    TEntity *m_localVars;
};

// Word operators of a search level, matched with their boundary rules.
bool matchWord(const QString &t, qsizetype i, const char *w, bool isOperatorIs)
{
    const qsizetype len = qsizetype(qstrlen(w));
    if (i + len > t.size() || (i > 0 && isLetter(t.at(i - 1))))
        return false;
    if (QStringView(t).mid(i, len).compare(QLatin1String(w), Qt::CaseInsensitive) != 0)
        return false;
    if (i + len < t.size()) {
        const QChar next = t.at(i + len);
        if (isLetter(next) || (isOperatorIs && (isDigit(next) || next == QLatin1Char('_'))))
            return false;
    }
    return true;
}

Found Compiler::search(const QString &t, int level) const
{
    static const int kLevel1[] = {kAnd, kOr};
    static const int kLevel3[] = {kMatch, kContains, kStarts, kEnds, kIs, kMod, kDiv};
    Found last;
    bool endsOperand = false; // level 4: whether the last non-blank ended an operand
    qsizetype i = 0;
    const qsizetype n = t.size();
    while (i < n) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('\'')) {
            const qsizetype close = t.indexOf(QLatin1Char('\''), i + 1);
            if (close < 0)
                break; // an unterminated string ends the search
            i = close + 1;
            endsOperand = true;
            continue;
        }
        if (c == QLatin1Char('(')) {
            const qsizetype close = closingBracket(t, i);
            if (close < 0)
                unbalanced(t);
            i = close + 1;
            endsOperand = true;
            continue;
        }
        qsizetype len = 0;
        int code = 0;
        switch (level) {
        case 1:
        case 3:
            if (level == 1) {
                for (int k : kLevel1)
                    if (matchWord(t, i, kKeywords[size_t(k - 1)], false)) {
                        code = k;
                        break;
                    }
            } else {
                for (int k : kLevel3)
                    if (matchWord(t, i, kKeywords[size_t(k - 1)], k == kIs)) {
                        code = k;
                        break;
                    }
            }
            if (code)
                len = qsizetype(qstrlen(kKeywords[size_t(code - 1)]));
            break;
        case 2: {
            const QChar next = i + 1 < n ? t.at(i + 1) : QChar();
            if (c == QLatin1Char('<')) {
                code = next == QLatin1Char('=') ? kLessEqual : (next == QLatin1Char('>') ? kNotEqual : kLess);
            } else if (c == QLatin1Char('>')) {
                code = next == QLatin1Char('=') ? kGreaterEqual : kGreater;
            } else if (c == QLatin1Char('=')) {
                code = kEqual;
            }
            if (code)
                len = (code == kLessEqual || code == kNotEqual || code == kGreaterEqual) ? 2 : 1;
            break;
        }
        case 4:
            if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
                if (endsOperand) {
                    code = c == QLatin1Char('+') ? kPlus : kMinus;
                    len = 1;
                }
                endsOperand = false;
            } else if (c == QLatin1Char('*') || c == QLatin1Char('/')) {
                endsOperand = false;
            } else if (!isBlank(c)) {
                endsOperand = true;
            }
            break;
        case 5:
            if (c == QLatin1Char('*'))
                code = kTimes;
            else if (c == QLatin1Char('/'))
                code = kDivide;
            if (code)
                len = 1;
            break;
        default:
            break;
        }
        if (code) {
            last = {code, i, i + len};
            i += len;
        } else {
            ++i;
        }
    }
    return last;
}

Found Compiler::findMainOperator(const QString &t) const
{
    for (int level = 1; level <= 5; ++level) {
        const Found f = search(t, level);
        if (f.code)
            return f;
    }
    return {};
}

TOperator *newOperatorNode(int code)
{
    switch (code) {
    case kMatch:
    case kContains:
    case kStarts:
    case kEnds: {
        auto *s = new TSubstrOperator;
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

OperatorPtr Compiler::withOperand(OperatorPtr node, OperatorPtr op) const
{
    node->SetFirstOperator(op.release());
    return node;
}

OperatorPtr Compiler::expression(const QString &text)
{
    if (onlyBlanksFrom(text, 0))
        throw SyntaxExcept(kExpectExpression, 1);
    const Found f = findMainOperator(text);
    if (!f.code)
        return operand(text);
    if (f.end >= text.size())
        throw SyntaxExcept(kExpectExpression, int(text.size()) + 1);
    if (f.start == 0)
        throw SyntaxExcept(kExpectExpression, 1);
    OperatorPtr node(newOperatorNode(f.code));
    node->SetFirstOperator(expression(text.left(f.start)).release());
    node->SetSecondOperator(shifted(int(f.end), [&] { return expression(text.mid(f.end)); }).release());
    return node;
}

OperatorPtr Compiler::number(const QString &t, qsizetype p, bool negate) const
{
    qsizetype end = p;
    while (end < t.size() && (isDigit(t.at(end)) || t.at(end) == QLatin1Char('.')))
        ++end;
    QString run = t.mid(p, end - p);
    bool ok = run.count(QLatin1Char('.')) <= 1;
    if (run.endsWith(QLatin1Char('.')))
        run += QLatin1Char('0');
    double value = ok ? QLocale::c().toDouble(run, &ok) : 0.0;
    if (!ok || !std::isfinite(value))
        throw SyntaxExcept(kBadValue, int(p) + 1);
    if (!onlyBlanksFrom(t, end))
        throw SyntaxExcept(kNumberSyntaxError, int(end) + 1);
    if (negate)
        value = -value;
    return constantNode(CondValue::ofNumber(value));
}

OperatorPtr Compiler::operand(const QString &t)
{
    const qsizetype p = skipBlanks(t, 0);
    const QChar c = t.at(p);
    const qsizetype n = t.size();

    if (c == QLatin1Char('\'')) {
        const qsizetype close = t.indexOf(QLatin1Char('\''), p + 1);
        if (close < 0)
            return constantNode(CondValue::ofString(t.mid(p + 1)));
        if (!onlyBlanksFrom(t, close + 1))
            throw SyntaxExcept(kSyntaxError, int(close) + 2);
        return constantNode(CondValue::ofString(t.mid(p + 1, close - p - 1)));
    }

    if (c == QLatin1Char('(')) {
        const qsizetype close = closingBracket(t, p);
        if (close < 0)
            unbalanced(t);
        OperatorPtr inner = shifted(int(p) + 1, [&] { return expression(t.mid(p + 1, close - p - 1)); });
        // Text after the bracket would otherwise be dropped without a word.
        if (!onlyBlanksFrom(t, close + 1))
            throw SyntaxExcept(kSyntaxError, int(close) + 2);
        return inner;
    }

    if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
        const qsizetype q = skipBlanks(t, p + 1);
        if (q >= n)
            throw SyntaxExcept(kExpectExpression, int(n) + 1);
        if (t.at(q) == QLatin1Char('\''))
            throw SyntaxExcept(kMeaningless, int(q) + 1);
        if (c == QLatin1Char('-') && isDigit(t.at(q)))
            return number(t, q, true);
        OperatorPtr rest = shifted(int(p) + 1, [&] { return expression(t.mid(p + 1)); });
        if (c == QLatin1Char('+'))
            return rest;
        return withOperand(std::make_unique<TUnMinusOperator>(), std::move(rest));
    }

    if (isDigit(c))
        return number(t, p, false);

    if (isWordChar(c) && c != QLatin1Char('.'))
        return word(t, p);

    throw SyntaxExcept(kBadCharacter, int(p) + 1);
}

OperatorPtr Compiler::word(const QString &t, qsizetype p)
{
    const qsizetype n = t.size();
    qsizetype end = p;
    while (end < n && isWordChar(t.at(end)))
        ++end;
    const QString upper = t.mid(p, end - p).toUpper();
    const int code = ConditionKeywordCode(upper);

    if (code == kClass || code == kAncestor || code == kExistsProp) {
        if (end >= n || t.at(end) != QLatin1Char('(')) {
            port::showMessage(QStringLiteral("podmínka:") + t);
            throw SyntaxExcept(kExpectOpen, int(end) + 1);
        }
        const qsizetype close = closingBracket(t, end);
        if (close < 0)
            unbalanced(t);
        const QString name = t.mid(end + 1, close - end - 1);
        // The name is a text constant and so cannot hold a quote.
        const qsizetype quote = name.indexOf(QLatin1Char('\''));
        if (quote >= 0)
            throw SyntaxExcept(kSyntaxError, int(end + 1 + quote) + 2);
        if (!onlyBlanksFrom(t, close + 1))
            throw SyntaxExcept(kSyntaxError, int(close) + 2);
        return withOperand(OperatorPtr(newOperatorNode(code)),
                           constantNode(CondValue::ofString(name.trimmed())));
    }

    // A function or conversion word needs its bracket. Only ODD may stand
    // alone, as the name of a property: forest elements publish ODD (the
    // compartment), which conditions and interpretation tables use as in
    // ODD * 10.
    const bool isFunction = (code >= kRound && code <= kAbs) || (code >= kToBoolean && code <= kToInteger);
    const bool oddAlone = code == kOdd && onlyBlanksFrom(t, end);
    if (isFunction && !oddAlone) {
        qsizetype open = end;
        if (open >= n || t.at(open) != QLatin1Char('(')) {
            port::showMessage(t);
            open = skipBlanks(t, end);
            if (open >= n)
                throw SyntaxExcept(QLatin1Char('\'') + t + QLatin1Char('\'') + kExpectOpen, int(end) + 1);
            if (t.at(open) != QLatin1Char('('))
                throw SyntaxExcept(QLatin1Char('\'') + t + QStringLiteral("' ") + kExpectOpen, int(open) + 1);
        }
        const qsizetype close = closingBracket(t, open);
        if (close < 0)
            unbalanced(t);
        OperatorPtr inner =
            shifted(int(open) + 1, [&] { return expression(t.mid(open + 1, close - open - 1)); });
        if (!onlyBlanksFrom(t, close + 1))
            throw SyntaxExcept(kSyntaxError, int(close) + 2);
        return withOperand(OperatorPtr(newOperatorNode(code)), std::move(inner));
    }

    if (code == kNot)
        return withOperand(std::make_unique<TNotOperator>(),
                           shifted(int(end), [&] { return expression(t.mid(end)); }));

    if (!onlyBlanksFrom(t, end))
        throw SyntaxExcept(kSyntaxError, int(end) + 1);

    if (code == kNil)
        return constantNode(CondValue::ofPointer(nullptr));

    TElement *variable = m_localVars ? m_localVars->FindElementName(upper) : nullptr;
    if (!variable && m_vars)
        variable = m_vars->FindElementName(upper);
    if (variable) {
        auto node = std::make_unique<TConstOperator>();
        node->SetConstant(variable);
        return node;
    }
    auto read = std::make_unique<TReadPropOperator>();
    read->SetComparedName(upper);
    read->SetVars(m_vars);
    read->SetLocalVars(m_localVars);
    return read;
}

} // namespace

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
    t.add("Vars", &Self::Vars, &Self::SetVars).stored(false);
    t.add("LocalVars", &Self::LocalVars, &Self::SetLocalVars).stored(false);
}

TOperator *TExpressionCreator::CreateExpression(const QString &text)
{
    return Compiler(m_vars, m_localVars).expression(text).release();
}

void TExpressionCreator::DoIt()
{
    TTool::DoIt();
    SetOutput(nullptr);
    if (m_command.isEmpty())
        return;
    TOperator *tree = CreateExpression(m_command);
    if (tree)
        tree->SetParamsTable(new TShortList);
    SetOutput(tree);
}

PLUVO_DEFINE_CLASS_NOPROPS(TCondCreator, TExpressionCreator, "Condition")

void TCondCreator::DoIt()
{
    TTool::DoIt();
    SetOutput(nullptr);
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
    return static_cast<TCondition *>(creator.Output());
}

bool IsConditionTrue(TElement *element, TCondition *condition)
{
    if (!condition)
        return true;
    TShortList::Lend lend(*condition->GetParamsTable(), 0, element);
    return condition->IsTrue();
}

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
