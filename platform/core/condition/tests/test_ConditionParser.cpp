// The compiler of the condition language: the shape of the trees it builds
// (precedence, associativity, constants) and its errors with their Czech
// texts and character positions.

#include "ConditionFixtures.h"
#include "platform/core/testing/ObjectModelTest.h"

#include "platform/core/condition/ConditionArithmetic.h"
#include "platform/core/condition/ConditionParser.h"
#include "platform/core/condition/ConditionProperties.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace pluvo::test {
namespace {

// Compiles texts and looks at the tree or the error that comes out. The helper gives no variables,
// so plain names compile to property reads.
class ConditionParserTest : public pluvo::test::ObjectModelTest {
protected:
    void SetUp() override { registerConditionTestClasses(); }

    std::unique_ptr<TOperator> compile(const QString &text)
    {
        TExpressionCreator creator;
        return std::unique_ptr<TOperator>(creator.CreateExpression(text));
    }

    // The tree written as nested class names and constants, for comparing
    // shapes: TAndOperator(TRovnoOperator(DR_ZKR,'SM'),...).
    static QString shape(const TOperator *op)
    {
        // Walks the tree from the root. Constants and property reads are leaves with their own
        // notation, so they are tested for before the general form of class name and operands. A
        // missing first operand shows as a dash, a missing second one is left out.
        if (!op)
            return QStringLiteral("-");
        if (auto *c = dynamic_cast<const TConstOperator *>(op)) {
            const CondValue v = ValueOfElement(c->Constant());
            switch (v.type) {
            case ctString:
                return QLatin1Char('\'') + v.text + QLatin1Char('\'');
            // The prefixes i and f keep numbers of different types apart: 2.0 compiles to i2 and
            // 2.5 to f2.5.
            case ctInteger:
                return QStringLiteral("i") + QString::number(v.whole);
            case ctFloat:
                return QStringLiteral("f") + QString::number(v.real);
            case ctPointer:
                return QStringLiteral("NIL");
            default:
                return QStringLiteral("?");
            }
        }
        // ComparedName gives the upper-case form, which is why a property typed as a appears as A
        // in the expected shapes.
        if (auto *r = dynamic_cast<const TReadPropOperator *>(op))
            return r->ComparedName();
        QString s = op->ClassName();
        // CONTAINSTEXT, STARTSTEXT, ENDSTEXT and MATCH share one class, so the status number 0 to
        // 3 is appended to tell them apart.
        if (auto *sub = dynamic_cast<const TSubstrOperator *>(op))
            s += QString::number(sub->FindStatus());
        s += QLatin1Char('(') + shape(op->GetFirstOperator());
        if (op->GetSecondOperator())
            s += QLatin1Char(',') + shape(op->GetSecondOperator());
        return s + QLatin1Char(')');
    }

    // Records the messages shown during a compilation, so tests can check their text or that no
    // message came.
    port::ScriptedHost host;
};

struct ShapeCase {
    const char *text;
    const char *shape;
};

TEST_F(ConditionParserTest, TreesFollowPrecedenceAndAssociateLeft)
{
    // The * binds tighter than +, but MOD takes the whole sum before it: a + b MOD c is (a + b)
    // MOD c. AND and OR have equal rank and group from the left, and NOT binds tighter than =, so
    // NOT a = b compares (NOT a) with b. A sign before a number is folded into the constant (i-3),
    // before a name it stays an operator. The underscore does not count as part of a word, so
    // A_AND_B is split at AND.
    const ShapeCase cases[] = {
        {"DR_ZKR = 'SM' AND VEK > 80", "TAndOperator(TRovnoOperator(DR_ZKR,'SM'),TVetsiOperator(VEK,i80))"},
        {"a + b MOD c", "TModOperator(TPlusOperator(A,B),C)"},
        {"2 * 3 MOD 4", "TModOperator(TKratOperator(i2,i3),i4)"},
        {"a AND b OR c", "TOrOperator(TAndOperator(A,B),C)"},
        {"a OR b AND c", "TAndOperator(TOrOperator(A,B),C)"},
        {"NOT a AND b", "TAndOperator(TNotOperator(A),B)"},
        {"NOT a = b", "TRovnoOperator(TNotOperator(A),B)"},
        {"a - b - c", "TMinusOperator(TMinusOperator(A,B),C)"},
        {"a - -b", "TMinusOperator(A,TUnMinusOperator(B))"},
        {"2 * -3", "TKratOperator(i2,i-3)"},
        {"a * b / c", "TDelenoOperator(TKratOperator(A,B),C)"},
        {"a + b * c", "TPlusOperator(A,TKratOperator(B,C))"},
        {"(a + b) * c", "TKratOperator(TPlusOperator(A,B),C)"},
        {"a <= b", "TMensiRovnoOperator(A,B)"},
        {"a >= b", "TVetsiRovnoOperator(A,B)"},
        {"a <> b", "TRuzneOperator(A,B)"},
        {"a < b", "TMensiOperator(A,B)"},
        {"a MATCH 'x'", "TSubstrOperator3(A,'x')"},
        {"a containstext 'x'", "TSubstrOperator0(A,'x')"},
        {"a STARTSTEXT 'x'", "TSubstrOperator1(A,'x')"},
        {"a EndsText 'x'", "TSubstrOperator2(A,'x')"},
        {"a IS 'TFoo'", "TIsOperator(A,'TFoo')"},
        {"a DIV b", "TDivOperator(A,B)"},
        // operator words need boundaries; digits, "_" and "." do not count
        {"XAND = 1", "TRovnoOperator(XAND,i1)"},
        {"A_AND_B = 1", "TAndOperator(A_,TRovnoOperator(_B,i1))"},
        {"ISLAND = 1", "TRovnoOperator(ISLAND,i1)"},
        {"IS_X = 1", "TRovnoOperator(IS_X,i1)"},
        {"a = 'x AND y'", "TRovnoOperator(A,'x AND y')"},
        {"a = '(' ", "TRovnoOperator(A,'(')"},
        // constants
        {"-5", "i-5"},
        {"- 5", "i-5"},
        {"-X", "TUnMinusOperator(X)"},
        {"+X", "X"},
        {"2.0", "i2"},
        {"2.5", "f2.5"},
        {"5.", "i5"},
        {"NIL", "NIL"},
        {"'unterminated", "'unterminated'"},
        {"''", "''"},
        {"link.vek", "LINK.VEK"},
        {"FINDTOLEVEL", "FINDTOLEVEL"},
        // functions and element tests
        {"ROUND(a)", "TRoundOperator(A)"},
        {"ROUND (a)", "TRoundOperator(A)"},
        {"TOSTRING(a + 1)", "TNaStringOperator(TPlusOperator(A,i1))"},
        {"CLASS(TFoo)", "TClassIsOperator('TFoo')"},
        {"ANCESTOR( TFoo )", "TIsAncestorOperator('TFoo')"},
        {"EXISTSPROP(x)", "TPropExistsOperator('x')"},
        {"NOT(a)", "TNotOperator(A)"},
        // ODD alone names a property (the compartment)
        {"ODD * 10", "TKratOperator(ODD,i10)"},
        {"ODD = 5 AND odd > 1", "TAndOperator(TRovnoOperator(ODD,i5),TVetsiOperator(ODD,i1))"},
        {"ODD(3) = ODD", "TRovnoOperator(TOddOperator(i3),ODD)"},
    };
    for (const ShapeCase &c : cases) {
        SCOPED_TRACE(c.text);
        auto tree = compile(QString::fromUtf8(c.text));
        EXPECT_EQ(shape(tree.get()), QString::fromUtf8(c.shape));
    }
}

// pos counts characters from 1, so an error at the end of the text lies at its length plus one.
struct ErrorCase {
    const char *text;
    const char *message;
    int pos;
};

TEST_F(ConditionParserTest, ErrorsCarryTheirTextAndPosition)
{
    // In VEK = (1 +) the closing bracket, where an operand was expected, is character 11. A AND is
    // five characters long, so the missing operand is reported at 6, and trailing blanks do not
    // move it. A lone sign differs: a minus with two blanks reports 4, the end of the text.
    const ErrorCase cases[] = {
        {"", "Ocekavam vyraz", 1},
        {"   ", "Ocekavam vyraz", 1},
        {"A AND", "Ocekavam vyraz", 6},
        {"A AND  ", "Ocekavam vyraz", 6},
        {"AND B", "Ocekavam vyraz", 1},
        {"= 1", "Ocekavam vyraz", 1},
        {"+", "Ocekavam vyraz", 2},
        {"-  ", "Ocekavam vyraz", 4},
        {"'it''s'", "Chyba v syntaxi", 5},
        {"'a' b", "Chyba v syntaxi", 4},
        {"VEK 5", "Chyba v syntaxi", 4},
        {"NIL x", "Chyba v syntaxi", 4},
        {"ABS(1) 2", "Chyba v syntaxi", 7},
        {"CLASS(TFoo) x", "Chyba v syntaxi", 12},
        {"(A = 1) B", "Chyba v syntaxi", 8},
        {"CLASS(T'x)", "Chyba v syntaxi", 9},
        {"1.2.3", "Chybna hodnota", 1},
        {"12 13", "Chyba v sytaxi", 3},
        {"X = 12 13", "Chyba v sytaxi", 7},
        {"+'a'", "Vyraz nema smysl", 2},
        {"- 'a'", "Vyraz nema smysl", 3},
        {"# = 1", "Nesmyslny znak", 1},
        {"b = #", "Nesmyslny znak", 5},
        {"b = .5", "Nesmyslny znak", 5},
        {"A OR (B", "'A OR (B'Ocekavam: )", 8},
        {"ABS(1", "'ABS(1'Ocekavam: )", 6},
        {"CLASS (TFoo)", "Ocekavam: (", 6},
        {"ABS 5", "'ABS 5' Ocekavam: (", 5},
        // every other function or conversion word needs its bracket
        {"SQRT", "'SQRT'Ocekavam: (", 5},
        {"ROUND  ", "'ROUND  'Ocekavam: (", 6},
        {"cos", "'cos'Ocekavam: (", 4},
        {"TOSTRING", "'TOSTRING'Ocekavam: (", 9},
        {"SQRT = 4", "'SQRT 'Ocekavam: (", 5},
        {"VEK > 1 AND ABS", "' ABS'Ocekavam: (", 16},
        {"X = TOINTEGER", "' TOINTEGER'Ocekavam: (", 14},
        // positions inside brackets, functions, signs and NOT count in the
        // whole text
        {"VEK = (1 +)", "Ocekavam vyraz", 11},
        {"VEK = ( # )", "Nesmyslny znak", 9},
        {"ABS(#)", "Nesmyslny znak", 5},
        {"ABS (#)", "Nesmyslny znak", 6},
        {"NOT #", "Nesmyslny znak", 5},
        {"X = NOT", "Ocekavam vyraz", 8},
        {"-(#)", "Nesmyslny znak", 3},
        {"A AND (B OR #)", "Nesmyslny znak", 13},
    };
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            compile(QString::fromUtf8(c.text));
            ADD_FAILURE() << "no error";
        } catch (const SyntaxExcept &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            EXPECT_EQ(e.Pos(), c.pos);
        }
    }
}

TEST_F(ConditionParserTest, MissingBracketOfAnElementTestShowsTheConditionFirst)
{
    EXPECT_THROW(compile(QStringLiteral("CLASS (TFoo)")), SyntaxExcept);
    // The message goes out before the exception, so it is on record although the compilation
    // failed.
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("podmínka:CLASS (TFoo)")});
}

TEST_F(ConditionParserTest, FunctionWordStandingAloneShowsTheTextThenFails)
{
    EXPECT_THROW(compile(QStringLiteral("ROUND")), SyntaxExcept);
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("ROUND")});
    host.clear();
    // ODD without a bracket is a property name and no function, so it compiles without a message.
    EXPECT_NO_THROW(compile(QStringLiteral("ODD")));
    EXPECT_TRUE(host.messages().isEmpty());
}

// The blank before the bracket is what triggers the message; the expression is valid and compiles
// to the same kind of node.
TEST_F(ConditionParserTest, FunctionWithoutDirectBracketShowsTheTextEvenWhenItCompiles)
{
    EXPECT_NO_THROW(compile(QStringLiteral("ROUND (2.5)")));
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("ROUND (2.5)")});
    host.clear();
    EXPECT_NO_THROW(compile(QStringLiteral("ROUND(2.5)")));
    EXPECT_TRUE(host.messages().isEmpty());
}

TEST_F(ConditionParserTest, CreatorsOwnNothingOfTheirOutput)
{
    // A failing compilation leaves nothing behind (ASan checks the nodes
    // built before the error are freed) and reaches the caller.
    EXPECT_THROW(CreateConditionFromText(QStringLiteral("A = 1 AND B = #")), SyntaxExcept);

    // Allocated on its own so that it can be deleted before the tree is used; the condition must
    // not depend on its creator.
    auto *creator = new TCondCreator;
    creator->SetCommand(QStringLiteral("VEK > 1"));
    creator->DoIt();
    std::unique_ptr<TCondition> cond(static_cast<TCondition *>(creator->Output()));
    delete creator;
    ASSERT_TRUE(cond);
    TStandElement s;
    s.SetVEK(5);
    EXPECT_TRUE(IsConditionTrue(&s, cond.get()));

    // Without a command an expression creator makes no tree, whereas a TCondCreator still gives an
    // empty condition.
    TExpressionCreator empty;
    empty.DoIt();
    EXPECT_EQ(empty.Output(), nullptr);
}

// Texts a hostile script can hand to IF, WHILE, UNTIL or {…}: nesting past
// the guard is an error at the first bracket, sign or NOT too deep, never a
// stack overflow; nesting up to the guard still compiles and evaluates.
TEST_F(ConditionParserTest, DeepNestingIsAnErrorNotACrash)
{
    const auto nested = [](const QString &open, int count, const QString &inner, const QString &close) {
        return open.repeated(count) + inner + close.repeated(count);
    };
    const QString tooDeep = QStringLiteral("Příliš hluboké vnoření (nejvýše 150 úrovní)");
    struct Case {
        QString text;
        int pos;
    };
    // The error points to the first level beyond 150. For brackets that is character 151. In the
    // ABS text the first ABS starts at 7, 150 of them take 4 characters each, and the bracket of
    // the next is 3 further: 7 + 600 + 3 = 610. For NOT and the minus the position is just behind
    // the word or sign: the 151st NOT fills 601 to 603 and 604 is reported, the 151st minus is at
    // 307 and 308 is reported.
    const Case refused[] = {
        {nested(QStringLiteral("("), 3000, QStringLiteral("1"), QStringLiteral(")")), 151},
        {nested(QStringLiteral("("), 30000, QStringLiteral("1"), QStringLiteral(")")), 151},
        {QStringLiteral("VEK = ") +
             nested(QStringLiteral("ABS("), 3000, QStringLiteral("1"), QStringLiteral(")")),
         7 + 150 * 4 + 3},
        {QStringLiteral("NOT ").repeated(3000) + QStringLiteral("Flag"), 150 * 4 + 4},
        {QStringLiteral("VEK = ") + QStringLiteral("- ").repeated(3000) + QStringLiteral("VEK"),
         7 + 150 * 2 + 1},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.text.left(20).toStdString());
        try {
            compile(c.text);
            ADD_FAILURE() << "no error";
        } catch (const SyntaxExcept &e) {
            EXPECT_EQ(e.message(), tooDeep);
            EXPECT_EQ(e.Pos(), c.pos);
        }
    }

    TStandElement stand;
    stand.SetVEK(7);
    // A sign counts as a level too: 149 ABS calls leave room for the minus in -7, and ABS turns -7
    // into the 7 of VEK. The 148 NOTs and one bracket stay within the limit, and their even number
    // leaves the truth of VEK = 7 unchanged.
    const QString within[] = {
        QStringLiteral("VEK = ") + nested(QStringLiteral("("), 150, QStringLiteral("7"), QStringLiteral(")")),
        QStringLiteral("VEK = ") +
            nested(QStringLiteral("ABS("), 149, QStringLiteral("-7"), QStringLiteral(")")),
        QStringLiteral("NOT ").repeated(148) + QStringLiteral("(VEK = 7)"),
    };
    for (const QString &text : within) {
        SCOPED_TRACE(text.left(20).toStdString());
        std::unique_ptr<TCondition> cond(CreateConditionFromText(text));
        EXPECT_TRUE(IsConditionTrue(&stand, cond.get()));
    }
}

// Long chains build a tree as deep as they are long, which evaluating and
// freeing walk recursively: the guard refuses them past its depth. Up to it,
// a text of several hundred thousand characters compiles (a compiler that
// rescans the rest of the text at each operator would take minutes here).
TEST_F(ConditionParserTest, LongTextsCompileUpToTheTreeGuard)
{
    // 999 terms of 200 characters: 1000 deep with the comparison.
    const QString term = QStringLiteral("1") + QString(197, QLatin1Char(' '));
    // One term and 998 repeats give 999 ones, so the sum equals the VEK of 999 set below; the
    // blanks just make the text long.
    const QString sum = term + (QStringLiteral(" + ") + term).repeated(998);
    TStandElement stand;
    stand.SetVEK(999);
    std::unique_ptr<TCondition> cond(CreateConditionFromText(QStringLiteral("VEK = ") + sum));
    EXPECT_TRUE(IsConditionTrue(&stand, cond.get()));

    try {
        compile(QStringLiteral("1") + QStringLiteral(" + 1").repeated(5000));
        ADD_FAILURE() << "no error";
    } catch (const SyntaxExcept &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Příliš dlouhý výraz (nejvýše 1000 operací v sobě)"));
        // The plus signs stand at 3, 7, 11 and so on, the n-th at 4n - 1. The result 3999 is the
        // 1000th plus, the first one that would make the tree too deep.
        EXPECT_EQ(e.Pos(), 1 + 4 * 999 + 2);
    }
    // Wide is not deep: 6 brackets of 600 terms each joined by OR.
    const QString group =
        QStringLiteral("(VEK = 1") + QStringLiteral(" + 0").repeated(600) + QLatin1Char(')');
    // Six groups of 600 additions make 3600 operators, far over 1000 in number, but the depth is
    // about one group plus the few ORs above it. The zeros leave 1 on the right side, matching the
    // VEK set next.
    const QString wide = group + (QStringLiteral(" OR ") + group).repeated(5);
    stand.SetVEK(1);
    std::unique_ptr<TCondition> wideCond(CreateConditionFromText(wide));
    EXPECT_TRUE(IsConditionTrue(&stand, wideCond.get()));
}

// Looks words up without regard to case and gives 0 for a word that is no keyword. The numbers are
// compared literally, so renumbering these entries fails here.
TEST_F(ConditionParserTest, KeywordTable)
{
    EXPECT_EQ(ConditionKeywordCode(QStringLiteral("MATCH")), 1);
    EXPECT_EQ(ConditionKeywordCode(QStringLiteral("findtolevel")), 5);
    EXPECT_EQ(ConditionKeywordCode(QStringLiteral("Not")), 21);
    EXPECT_EQ(ConditionKeywordCode(QStringLiteral("<>")), 31);
    EXPECT_EQ(ConditionKeywordCode(QStringLiteral("TOINTEGER")), 41);
    EXPECT_EQ(ConditionKeywordCode(QStringLiteral("NIL")), 43);
    EXPECT_EQ(ConditionKeywordCode(QStringLiteral("VEK")), 0);
}

} // namespace
} // namespace pluvo::test
