// The expression operators of programs: their values by operand types,
// their compile-time type lists, the assignment rules, and the errors they
// raise (as TLangError, which a protected block does not catch).

#include "platform/core/testing/CaseName.h"
#include "platform/script/program/QexErrors.h"
#include "platform/script/program/e_QexOperators.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace pluvo {

// An operand of a given type list, for the compile-time rules.
class TTypedLeaf : public TQexOperator {
    PLUVO_CLASS(TTypedLeaf, TQexOperator)
public:
    explicit TTypedLeaf(QexTypes types = 0) : m_leafTypes(types) {}
    // Gives a value without a type whatever the type list promises, which is how
    // AMissingOperandValueIsError12 gets an operand that passes as Integer but delivers nothing.
    void Evaluate(QexValue &out) override { out = QexValue(); }

protected:
    // Returns the list given to the constructor unchanged, so a test can state any combination of
    // operand types without building an expression that has them.
    QexTypes ComputeTypes() const override { return m_leafTypes; }

private:
    QexTypes m_leafTypes;
};
PLUVO_DEFINE_CLASS_NOPROPS(TTypedLeaf, TQexOperator, "test")

namespace {

QexValue I(qint32 v)
{
    return QexValue::ofInteger(v);
}
QexValue F(double v)
{
    return QexValue::ofFloat(v);
}
QexValue B(bool v)
{
    return QexValue::ofBoolean(v);
}
QexValue C(char16_t v)
{
    return QexValue::ofChar(v);
}
QexValue S(const char *v)
{
    return QexValue::ofString(QString::fromUtf8(v));
}

// Returns a raw pointer; the tests pass it straight to an operator as an operand or put it into a
// unique_ptr.
TQexOperator *leaf(const QexValue &v)
{
    auto *c = new TQexConst;
    c->SetConstantValue(v);
    return c;
}

using Maker = TQexTwoPtrOperator *(*)();
// Turns an operator class into a plain function pointer, so that the tables of cases can hold the
// class to test as an ordinary value.
template <typename Op> TQexTwoPtrOperator *make()
{
    return new Op;
}

// The order of a and b matters for minus, the divisions and the orderings, and also for AND and
// OR, which look at the first operand before the second.
std::unique_ptr<TQexOperator> binary(Maker maker, TQexOperator *a, TQexOperator *b)
{
    std::unique_ptr<TQexTwoPtrOperator> op(maker());
    op->SetFirstOperator(a);
    op->SetSecondOperator(b);
    return op;
}

// The value of an operator, or the number of the TLangError it raised
// (-1: it raised a TRunTimeError, which operators must not).
struct Outcome {
    QexValue value;
    int error = 0;
};

// An error of 0 means only that nothing was raised. The value may still have no type, as with 1
// AND TRUE, so a caller has to check the type too.
Outcome evaluate(TQexOperator &op)
{
    Outcome o;
    try {
        op.Evaluate(o.value);
    } catch (const TRunTimeError &) {
        o.error = -1;
    } catch (const TLangError &e) {
        o.error = e.ErrorNumber();
    }
    return o;
}

struct ArithmeticCase {
    const char *name;
    Maker maker;
    QexValue a;
    QexValue b;
    int type;      // the result's type, or kNoValue
    // For a Boolean result any number other than 0 stands for TRUE; for a String it is not looked
    // at.
    double number; // its number (integers and floats)
    const char *text;
    // When this is not 0, the test stops after comparing it, and the expected type, number and
    // text play no part.
    int error;
};

class OperatorValues : public ::testing::TestWithParam<ArithmeticCase> {};

TEST_P(OperatorValues, ComputeByOperandTypes)
{
    const ArithmeticCase &c = GetParam();
    auto op = binary(c.maker, leaf(c.a), leaf(c.b));
    const Outcome o = evaluate(*op);
    EXPECT_EQ(o.error, c.error) << c.name;
    if (c.error)
        return;
    ASSERT_EQ(o.value.type, c.type) << c.name;
    if (c.type == _Integer) {
        EXPECT_EQ(o.value.i, qint32(c.number)) << c.name;
    } else if (c.type == _Float) {
        EXPECT_DOUBLE_EQ(o.value.f, c.number) << c.name;
    } else if (c.type == _Boolean) {
        EXPECT_EQ(o.value.b, c.number != 0) << c.name;
    } else if (c.type == _String) {
        EXPECT_EQ(o.value.s, QString::fromUtf8(c.text)) << c.name;
    }
    // The typed shortcut agrees wherever the compiler would take it.
    if (c.type == _Integer && op->IsStatically(_Integer)) {
        EXPECT_EQ(op->EvaluateInteger(), qint32(c.number)) << c.name;
    }
    if (c.type == _Boolean && op->IsStatically(_Boolean)) {
        EXPECT_EQ(op->EvaluateBoolean(), c.number != 0) << c.name;
    }
}

// Sums wrap at 32 bits, but products that do not fit become Float: 46340 * 46340 = 2147395600 is
// still Integer, while -46341 * 46341 = -2147488281 lies below the smallest Integer. DIV cuts
// towards zero and MOD takes the sign of the first operand, so -7 gives -3 and -1, and -3 * 2 - 1
// is -7 again. Dividing by zero raises error 3, the same number as a wrong operand type.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, OperatorValues,
    ::testing::Values(
        ArithmeticCase{"2+3", make<TQexPlus>, I(2), I(3), _Integer, 5, "", 0},
        ArithmeticCase{"2+3.0", make<TQexPlus>, I(2), F(3), _Float, 5, "", 0},
        ArithmeticCase{"'a'+'bc'", make<TQexPlus>, C(u'a'), S("bc"), _String, 0, "abc", 0},
        ArithmeticCase{"'č'+'a'", make<TQexPlus>, C(u'č'), C(u'a'), _String, 0, "ča", 0},
        ArithmeticCase{"'x'+1", make<TQexPlus>, S("x"), I(1), kNoValue, 0, "", 3},
        ArithmeticCase{"maxint+1 wraps", make<TQexPlus>, I(INT_MAX), I(1), _Integer, INT_MIN, "", 0},
        ArithmeticCase{"TRUE+1", make<TQexPlus>, B(true), I(1), kNoValue, 0, "", 3},
        ArithmeticCase{"5-7", make<TQexMinus>, I(5), I(7), _Integer, -2, "", 0},
        ArithmeticCase{"5.5-1", make<TQexMinus>, F(5.5), I(1), _Float, 4.5, "", 0},
        ArithmeticCase{"'a'-'b'", make<TQexMinus>, C(u'a'), C(u'b'), kNoValue, 0, "", 3},
        ArithmeticCase{"65536*65536", make<TQexKrat>, I(65536), I(65536), _Float, 4294967296.0, "", 0},
        ArithmeticCase{"46340*46340", make<TQexKrat>, I(46340), I(46340), _Integer, 2147395600, "", 0},
        ArithmeticCase{"-46341*46341", make<TQexKrat>, I(-46341), I(46341), _Float, -2147488281.0, "", 0},
        ArithmeticCase{"2*1.5", make<TQexKrat>, I(2), F(1.5), _Float, 3, "", 0},
        ArithmeticCase{"7/2", make<TQexDeleno>, I(7), I(2), _Float, 3.5, "", 0},
        ArithmeticCase{"1/0", make<TQexDeleno>, I(1), I(0), kNoValue, 0, "", 3},
        ArithmeticCase{"7 DIV 2", make<TQexDiv>, I(7), I(2), _Integer, 3, "", 0},
        ArithmeticCase{"-7 DIV 2", make<TQexDiv>, I(-7), I(2), _Integer, -3, "", 0},
        ArithmeticCase{"minint DIV -1", make<TQexDiv>, I(INT_MIN), I(-1), _Integer, INT_MIN, "", 0},
        ArithmeticCase{"7 DIV 2.0", make<TQexDiv>, I(7), F(2), kNoValue, 0, "", 3},
        ArithmeticCase{"-7 MOD 2", make<TQexMod>, I(-7), I(2), _Integer, -1, "", 0},
        ArithmeticCase{"minint MOD -1", make<TQexMod>, I(INT_MIN), I(-1), _Integer, 0, "", 0},
        ArithmeticCase{"5 MOD 0", make<TQexMod>, I(5), I(0), kNoValue, 0, "", 3}),
    pluvo::test::NamedBy<&ArithmeticCase::name>{});

// Only = and <> have a tolerance, the orderings have none, so 0.1 + 0.2 is both equal to 0.3 and
// greater than it. The tolerance must stay narrow enough that 1e-12 still differs from 0. Char and
// String cannot be compared, although + joins them, and Booleans have equality but no order.
INSTANTIATE_TEST_SUITE_P(
    Comparisons, OperatorValues,
    ::testing::Values(
        ArithmeticCase{"1<2", make<TQexMensi>, I(1), I(2), _Boolean, 1, "", 0},
        ArithmeticCase{"2<=2", make<TQexMensiRovno>, I(2), I(2), _Boolean, 1, "", 0},
        ArithmeticCase{"2>=2.5", make<TQexVetsiRovno>, I(2), F(2.5), _Boolean, 0, "", 0},
        ArithmeticCase{"3>2", make<TQexVetsi>, I(3), I(2), _Boolean, 1, "", 0},
        ArithmeticCase{"0.30000000000000004=0.3", make<TQexRovno>, F(0.1 + 0.2), F(0.3), _Boolean, 1, "", 0},
        // A value that is = is never also <>.
        ArithmeticCase{"0.30000000000000004<>0.3", make<TQexRuzne>, F(0.1 + 0.2), F(0.3), _Boolean, 0, "", 0},
        ArithmeticCase{"1e-12<>0", make<TQexRuzne>, F(1e-12), I(0), _Boolean, 1, "", 0},
        ArithmeticCase{"orderings are exact", make<TQexVetsi>, F(0.1 + 0.2), F(0.3), _Boolean, 1, "", 0},
        ArithmeticCase{"'B'<'a' by code", make<TQexMensi>, S("B"), S("a"), _Boolean, 1, "", 0},
        ArithmeticCase{"'abc'='ABC'", make<TQexRovno>, S("abc"), S("ABC"), _Boolean, 0, "", 0},
        ArithmeticCase{"'a'<'b' chars", make<TQexMensi>, C(u'a'), C(u'b'), _Boolean, 1, "", 0},
        ArithmeticCase{"char=string", make<TQexRovno>, C(u'a'), S("a"), kNoValue, 0, "", 3},
        ArithmeticCase{"TRUE=TRUE", make<TQexRovno>, B(true), B(true), _Boolean, 1, "", 0},
        ArithmeticCase{"TRUE<>FALSE", make<TQexRuzne>, B(true), B(false), _Boolean, 1, "", 0},
        ArithmeticCase{"TRUE<FALSE", make<TQexMensi>, B(true), B(false), kNoValue, 0, "", 3},
        ArithmeticCase{"NIL=NIL", make<TQexRovno>, QexValue::ofReference(0), QexValue::ofReference(0),
                       _Boolean, 1, "", 0},
        ArithmeticCase{"NIL<NIL", make<TQexMensi>, QexValue::ofReference(0), QexValue::ofReference(0),
                       _Boolean, 0, "", 0},
        ArithmeticCase{"1=TRUE", make<TQexRovno>, I(1), B(true), kNoValue, 0, "", 3}),
    pluvo::test::NamedBy<&ArithmeticCase::name>{});

// A Boolean compared with a text naming a Boolean value, in any case and
// on either side; other texts and the orderings stay type mismatches.
INSTANTIATE_TEST_SUITE_P(
    BooleanNames, OperatorValues,
    ::testing::Values(
        ArithmeticCase{"FALSE='False'", make<TQexRovno>, B(false), S("False"), _Boolean, 1, "", 0},
        ArithmeticCase{"TRUE='False'", make<TQexRovno>, B(true), S("False"), _Boolean, 0, "", 0},
        ArithmeticCase{"TRUE='true'", make<TQexRovno>, B(true), S("true"), _Boolean, 1, "", 0},
        ArithmeticCase{"TRUE<>'tRuE'", make<TQexRuzne>, B(true), S("tRuE"), _Boolean, 0, "", 0},
        ArithmeticCase{"'FALSE'=FALSE", make<TQexRovno>, S("FALSE"), B(false), _Boolean, 1, "", 0},
        ArithmeticCase{"'True'<>FALSE", make<TQexRuzne>, S("True"), B(false), _Boolean, 1, "", 0},
        ArithmeticCase{"TRUE='ANO'", make<TQexRovno>, B(true), S("ANO"), kNoValue, 0, "", 3},
        ArithmeticCase{"TRUE=' TRUE'", make<TQexRovno>, B(true), S(" TRUE"), kNoValue, 0, "", 3},
        ArithmeticCase{"TRUE>'False'", make<TQexVetsi>, B(true), S("False"), kNoValue, 0, "", 3}),
    pluvo::test::NamedBy<&ArithmeticCase::name>{});

// The two operands are treated differently: a first one that is not Boolean gives a result without
// a type and raises nothing, while a second one raises error 3, provided the first has not already
// decided the result.
INSTANTIATE_TEST_SUITE_P(
    Logic, OperatorValues,
    ::testing::Values(ArithmeticCase{"TRUE AND FALSE", make<TQexAnd>, B(true), B(false), _Boolean, 0, "", 0},
                      ArithmeticCase{"FALSE OR TRUE", make<TQexOr>, B(false), B(true), _Boolean, 1, "", 0},
                      // A first operand that is not Boolean gives no value.
                      ArithmeticCase{"1 AND TRUE", make<TQexAnd>, I(1), B(true), kNoValue, 0, "", 0},
                      ArithmeticCase{"TRUE AND 1", make<TQexAnd>, B(true), I(1), kNoValue, 0, "", 3},
                      ArithmeticCase{"FALSE OR 'x'", make<TQexOr>, B(false), S("x"), kNoValue, 0, "", 3}),
    pluvo::test::NamedBy<&ArithmeticCase::name>{});

TEST(QexOperators, AndOrDoNotEvaluateWhatTheFirstOperandDecides)
{
    // The second operand would raise error 3 (a division by zero).
    auto failing = [] { return binary(make<TQexDiv>, leaf(I(1)), leaf(I(0))).release(); };
    // Builds first AND/OR ((1 DIV 0) = 0). The comparison makes the failing part a Boolean
    // expression, so a type mismatch in the connective cannot be mistaken for the division's
    // error.
    auto guarded = [&](Maker connective, bool first) {
        auto compare = binary(make<TQexRovno>, failing(), leaf(I(0)));
        return binary(connective, leaf(B(first)), compare.release());
    };
    auto falseAnd = guarded(make<TQexAnd>, false);
    EXPECT_EQ(evaluate(*falseAnd).error, 0);
    EXPECT_FALSE(evaluate(*falseAnd).value.b);
    // The typed shortcut is a separate way to the value, so skipping the second operand has to be
    // checked for it as well.
    EXPECT_FALSE(falseAnd->EvaluateBoolean());
    auto trueOr = guarded(make<TQexOr>, true);
    EXPECT_TRUE(evaluate(*trueOr).value.b);
    EXPECT_TRUE(trueOr->EvaluateBoolean());
    auto trueAnd = guarded(make<TQexAnd>, true);
    // This is the counter-check: with TRUE before AND the second operand is needed, and its error
    // shows that the cases above passed because it was skipped.
    EXPECT_EQ(evaluate(*trueAnd).error, 3);
}

TEST(QexOperators, UnaryOperators)
{
    struct Case {
        QexValue operand;
        bool negate; // unary minus, else NOT
        int type;
        double number;
        int error;
    };
    // The negative of the smallest Integer, 2147483648, does not fit in 32 bits, so the result
    // wraps to the same number instead of turning into Float as a product would.
    const std::vector<Case> cases = {
        {I(5), true, _Integer, -5, 0},    {I(INT_MIN), true, _Integer, INT_MIN, 0},
        {F(2.5), true, _Float, -2.5, 0},  {S("a"), true, kNoValue, 0, 3},
        {B(true), false, _Boolean, 0, 0}, {I(1), false, kNoValue, 0, 3},
    };
    for (const Case &c : cases) {
        // The two branches create unrelated pointer types, so one is cast to the common base to
        // give the conditional expression a single type.
        std::unique_ptr<TQexPtrOperator> op(c.negate ? static_cast<TQexPtrOperator *>(new TQexUnMinus)
                                                     : new TQexNot);
        op->SetFirstOperator(leaf(c.operand));
        const Outcome o = evaluate(*op);
        EXPECT_EQ(o.error, c.error);
        if (c.error)
            continue;
        EXPECT_EQ(o.value.type, c.type);
        if (c.type == _Integer) {
            EXPECT_EQ(o.value.i, qint32(c.number));
        }
        if (c.type == _Float) {
            EXPECT_EQ(o.value.f, c.number);
        }
        if (c.type == _Boolean) {
            EXPECT_EQ(o.value.b, c.number != 0);
        }
    }
}

// The leaf claims Integer but evaluates to nothing, which must be told apart from a wrong type:
// the number is 12, not 3. The missing value is tried once as the first and once as the second
// operand.
TEST(QexOperators, AMissingOperandValueIsError12)
{
    auto op = binary(make<TQexPlus>, new TTypedLeaf(qexBit(_Integer)), leaf(I(1)));
    EXPECT_EQ(evaluate(*op).error, 12);
    auto cmp = binary(make<TQexRovno>, leaf(I(1)), new TTypedLeaf(qexBit(_Integer)));
    EXPECT_EQ(evaluate(*cmp).error, 12);
}

// ---- compile-time type lists

constexpr QexTypes kI = qexBit(_Integer);
constexpr QexTypes kF = qexBit(_Float);
constexpr QexTypes kS = qexBit(_String);
constexpr QexTypes kC = qexBit(_Char);
constexpr QexTypes kB = qexBit(_Boolean);
constexpr QexTypes kP = qexBit(_Pointer);
constexpr QexTypes kBy = qexBit(_Byte);

struct TypeCase {
    const char *name;
    Maker maker;
    QexTypes a;
    QexTypes b;
    // The types the result may have, joined as bits; 0 means that no pairing of the operand types
    // is allowed, and TypeCheck must then refuse the expression.
    QexTypes result;
};

class OperatorTypeLists : public ::testing::TestWithParam<TypeCase> {};

TEST_P(OperatorTypeLists, FollowTheOperands)
{
    const TypeCase &c = GetParam();
    auto op = binary(c.maker, new TTypedLeaf(c.a), new TTypedLeaf(c.b));
    // The list and its single items are read only after this call has worked them out from the
    // operands.
    op->GetTypeInfo();
    EXPECT_EQ(op->GetTypeList(), c.result) << c.name;
    for (int type = 0; type < 8; ++type)
        EXPECT_EQ(op->GetTypeItem(type), bool(c.result & qexBit(type))) << c.name << " type " << type;
    op->ClearTypeInfo();
    EXPECT_FALSE(op->GetTypeItem(_Integer));
    // The check comes after the type information was cleared, so TypeCheck has to reach its answer
    // without the list worked out earlier.
    EXPECT_EQ(op->TypeCheck(), c.result != 0) << c.name;
}

// These rules are stricter than evaluation in one place: Boolean = Boolean is refused here,
// although the operator computes TRUE=TRUE when it is evaluated. With operands of any type, +
// keeps each result it could give, Integer, Float or String, and the real type is known only at
// run time.
INSTANTIATE_TEST_SUITE_P(Cases, OperatorTypeLists,
                         ::testing::Values(TypeCase{"int+int", make<TQexPlus>, kI, kI, kI},
                                           TypeCase{"int+float", make<TQexPlus>, kI, kF, kF},
                                           TypeCase{"byte+float", make<TQexPlus>, kBy, kF, kF},
                                           TypeCase{"char+string", make<TQexPlus>, kC, kS, kS},
                                           TypeCase{"string+int rejected", make<TQexPlus>, kS, kI, 0},
                                           TypeCase{"any+any", make<TQexPlus>, kAnyValueTypes, kAnyValueTypes,
                                                    kI | kF | kS},
                                           TypeCase{"string-string rejected", make<TQexMinus>, kS, kS, 0},
                                           TypeCase{"int*int", make<TQexKrat>, kI, kI, kI | kF},
                                           TypeCase{"float*int", make<TQexKrat>, kF, kI, kF},
                                           TypeCase{"int/int", make<TQexDeleno>, kI, kI, kF},
                                           TypeCase{"int DIV float", make<TQexDiv>, kI, kF, 0},
                                           TypeCase{"byte MOD int", make<TQexMod>, kBy, kI, kI},
                                           TypeCase{"int<float", make<TQexMensi>, kI, kF, kB},
                                           TypeCase{"char=char", make<TQexRovno>, kC, kC, kB},
                                           TypeCase{"char=string rejected", make<TQexRovno>, kC, kS, 0},
                                           TypeCase{"pointer=pointer", make<TQexRovno>, kP, kP, kB},
                                           TypeCase{"boolean=boolean rejected", make<TQexRovno>, kB, kB, 0},
                                           TypeCase{"bool AND bool", make<TQexAnd>, kB, kB, kB},
                                           TypeCase{"int OR bool rejected", make<TQexOr>, kI, kB, 0}),
    pluvo::test::NamedBy<&TypeCase::name>{});

TEST(QexOperators, ConstantsAndUnaryTypeLists)
{
    std::unique_ptr<TQexOperator> c(leaf(S("x")));
    EXPECT_EQ(c->ResultTypes(), kS);
    TQexUnMinus minus;
    // Minus narrows an operand of any type to the numeric results, Integer or Float, whereas NOT
    // below has nothing left to accept in an Integer and fails its check.
    minus.SetFirstOperator(new TTypedLeaf(kAnyValueTypes));
    EXPECT_EQ(minus.ResultTypes(), kI | kF);
    TQexNot notOp;
    notOp.SetFirstOperator(new TTypedLeaf(kI));
    EXPECT_FALSE(notOp.TypeCheck());
}

TEST(QexOperators, AssignmentRules)
{
    struct Case {
        int target;
        int value;
        bool accepted;
    };
    // Widening goes one way: Integer and Byte fit into Float and Char into String, but Float does
    // not go into Integer nor String into Char.
    const std::vector<Case> cases = {
        {_Float, _Integer, true},   {_Float, _Byte, true},       {_Integer, _Float, false},
        {_Integer, _Byte, true},    {_String, _Char, true},      {_Char, _String, false},
        {_Other, _Pointer, true},   {_Pointer, _Integer, false}, {_Boolean, _Integer, false},
        {_Boolean, _Boolean, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AssignCompatible(c.target, c.value), c.accepted) << c.target << " <- " << c.value;
    // At compile time a variable of any type list takes what shares a type
    // or widens into it.
    EXPECT_TRUE(AssignCompatibleTypes(kF, kI));
    EXPECT_TRUE(AssignCompatibleTypes(kS, kC));
    EXPECT_FALSE(AssignCompatibleTypes(kI, kF));
    EXPECT_FALSE(AssignCompatibleTypes(kC, kS));
    // One shared type is enough at compile time; whether the actual value fits is left to the run.
    EXPECT_TRUE(AssignCompatibleTypes(kAnyValueTypes, kP));
}

TEST(QexOperators, DoItLeavesTheValueAsAnElementUntilCleaned)
{
    auto op = binary(make<TQexPlus>, leaf(I(2)), leaf(I(3)));
    op->DoIt();
    // The result is an element owned by the operator's output until CleanData, after which Output
    // is null, so the pointer held here must not be used past that call.
    auto *out = dynamic_cast<TTypeElement *>(op->Output());
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetTyp(), _Integer);
    EXPECT_EQ(out->GetAsInteger(), 5);
    op->CleanData();
    EXPECT_EQ(op->Output(), nullptr);
    // The element protocol of the operands: each result is the operand's
    // Output until cleaned.
    auto *two = static_cast<TQexTwoPtrOperator *>(op.get());
    two->EvaluateFirst();
    two->EvaluateSecond();
    ASSERT_NE(two->GetFirstResult(), nullptr);
    EXPECT_EQ(two->GetSecondResult()->GetAsInteger(), 3);
    // Cleans what the two Evaluate calls left in the operands, separately from the operator's own
    // Output, which CleanData above has already emptied.
    two->CleanOperandData();
    EXPECT_EQ(two->GetFirstResult(), nullptr);
}

TEST(QexOperators, ErrorsComeFromTheTables)
{
    EXPECT_EQ(RunTimeErrorText(3), QStringLiteral("Typová neshoda"));
    EXPECT_EQ(RunTimeErrorText(15), QStringLiteral("Nepoužitelný typ property"));
    // A number without an entry gives an empty text instead of an error, so a caller cannot count
    // on having a message to show.
    EXPECT_EQ(RunTimeErrorText(26), QString());
    EXPECT_EQ(CompileErrorText(21), QStringLiteral("Identifikátor byl již použit"));
    EXPECT_EQ(CompileErrorText(0), QString());
    const TLangError e = TLangError::CreateError(12);
    EXPECT_EQ(e.message(), QStringLiteral("Vnitřní chyba"));
    // An error created from a number alone has no place in the text, which -1 marks.
    EXPECT_EQ(e.Line(), -1);
    const TCompilerError c = TCompilerError::CreatePos(1, 4, 7, QStringLiteral(";"));
    // The extra text given to CreatePos ends the message from the table, here naming the symbol
    // that was expected.
    EXPECT_EQ(c.message(), QStringLiteral("Očekávám ;"));
    EXPECT_EQ(c.Line(), 4);
    EXPECT_EQ(c.Position(), 7);
    // Line is chosen by the static type: the same object answers 4 as a TCompilerError and -1 as a
    // TLangError. Code that catches the base class therefore does not get the place of a compile
    // error from it.
    EXPECT_EQ(static_cast<const TLangError &>(c).Line(), -1);
}

} // namespace
} // namespace pluvo
