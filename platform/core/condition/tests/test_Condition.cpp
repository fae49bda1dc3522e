// Evaluation of compiled conditions and expressions against elements with
// known properties: every operator, the type pairings, the conversions and
// the property reading rules.

#include "ConditionFixtures.h"
#include "platform/core/testing/ObjectModelTest.h"

#include "platform/core/condition/ConditionArithmetic.h"
#include "platform/core/condition/ConditionParser.h"
#include "platform/core/condition/ConditionProperties.h"
#include "platform/core/elements/ElementHandles.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/core/world/e_World.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace pluvo::test {
namespace {

// Gives the tests two linked stands: stand (SM, VEK 120, ZAKM 0.75) points to other (BK, VEK 40),
// whose own link stays null. Expected values in the tables below build on these numbers, so
// changing SetUp means recomputing them.
class ConditionTest : public pluvo::test::ObjectModelTest {
protected:
    void SetUp() override
    {
        registerConditionTestClasses();
        stand.reset(NewStand(QStringLiteral("porost"), QStringLiteral("SM"), 120));
        stand->SetZAKM(0.75);
        stand->SetLetter(QLatin1Char('x'));
        other.reset(NewStand(QStringLiteral("soused"), QStringLiteral("BK"), 40));
        stand->SetLink(other.get());
    }

    // The value of an expression for the stand, read from the root's Output
    // as an element, as callers of DoIt see it.
    CondValue eval(const QString &text, TElement *element = nullptr)
    {
        TExpressionCreator creator;
        creator.SetCommand(text);
        creator.DoIt();
        std::unique_ptr<TOperator> tree(static_cast<TOperator *>(creator.Output()));
        // Slot 0 of the parameters holds the element under test. It must be filled before DoIt,
        // which otherwise throws EPluvoError.
        tree->SetParamItem(0, element ? element : stand.get());
        tree->DoIt();
        // The value is copied out before CleanData, because after that call the tree's Output is
        // null.
        CondValue v = ValueOfElement(tree->Output());
        tree->CleanData();
        return v;
    }

    // Compiles the text and tests it in one go. A false answer covers two outcomes, a condition
    // that is false and one that gives no result; the tables tell them apart by wrapping the text
    // in NOT, since NOT of no result is false as well.
    bool holds(const QString &text, TElement *element = nullptr)
    {
        std::unique_ptr<TCondition> cond(CreateConditionFromText(text));
        return IsConditionTrue(element ? element : stand.get(), cond.get());
    }

    std::unique_ptr<TStandElement> stand;
    std::unique_ptr<TStandElement> other;
};

// One expression with the type and value it must give. For ctNone the value is not compared, so
// those rows leave it empty.
struct ValueCase {
    const char *text;
    CondType type;
    const char *value; // the value's text: "true"/"false", a number, a text
};

// Brings values of different types to one text form for the tables. The type decides which field
// is read: whole holds bytes, integers and character codes, and a null element reads as NIL.
QString textOf(const CondValue &v)
{
    switch (v.type) {
    case ctBoolean:
        return v.boolean ? QStringLiteral("true") : QStringLiteral("false");
    case ctChar:
        return QString(QChar(char16_t(v.whole)));
    case ctByte:
    case ctInteger:
        return QString::number(v.whole);
    case ctFloat:
        // Seventeen significant digits identify a double exactly, so a slightly wrong result
        // fails. Rows therefore use values that binary can hold, such as 0.75; a result of 0.1
        // would print as 0.10000000000000001.
        return QString::number(v.real, 'g', 17);
    case ctString:
        return v.text;
    case ctPointer:
        return v.element ? v.element->GetName() : QStringLiteral("NIL");
    default:
        return QStringLiteral("<none>");
    }
}

TEST_F(ConditionTest, ExpressionsGiveTheirTypeAndValue)
{
    // Integer results stay ctInteger while they fit 32 bits and turn to ctFloat beyond: 46340 *
    // 46340 is 2147395600, under the limit 2147483647, but 46341 * 46341 is 2147488281. DIV
    // truncates toward zero, so -7 DIV 2 is -3 and -7 MOD 2 is -7 + 6 = -1. ROUND takes halves to
    // the even neighbour (2.5 to 2, 3.5 to 4), and TOBYTE keeps the low eight bits, 300 - 256 =
    // 44. A division by zero gives ctNone and does not throw.
    const ValueCase cases[] = {
        // property kinds
        {"VEK", ctInteger, "120"},
        {"vek", ctInteger, "120"},
        {"DR_ZKR", ctString, "SM"},
        {"ZAKM", ctFloat, "0.75"},
        {"FLAG", ctBoolean, "false"},
        {"LETTER", ctString, "x"},
        {"LINK", ctPointer, "soused"},
        {"BIG", ctNone, ""},      // 64-bit integers are not read
        {"NOSUCH", ctString, ""}, // unknown names read as an empty text
        {"Name", ctString, "porost"},
        // dotted paths through an element-valued property
        {"LINK.VEK", ctInteger, "40"},
        {"LINK.DR_ZKR", ctString, "BK"},
        {"LINK.NOSUCH.VEK", ctNone, ""},
        // arithmetic
        {"46340 * 46340", ctInteger, "2147395600"},
        {"46341 * 46341", ctFloat, "2147488281"},
        {"7 / 2", ctFloat, "3.5"},
        {"7 DIV 2", ctInteger, "3"},
        {"-7 MOD 2", ctInteger, "-1"},
        {"-7 DIV 2", ctInteger, "-3"},
        {"7 MOD 0", ctNone, ""},
        {"7 DIV 0", ctNone, ""},
        {"1 / 0", ctNone, ""},
        {"VEK + 1", ctInteger, "121"},
        {"VEK - 0.5", ctFloat, "119.5"},
        {"VEK * 2", ctInteger, "240"},
        {"ZAKM * 2", ctFloat, "1.5"},
        {"2147483647 + 1", ctFloat, "2147483648"},
        {"-2147483647 - 2", ctFloat, "-2147483649"},
        {"2 + 3 * 4", ctInteger, "14"},
        {"10 - 2 - 3", ctInteger, "5"},
        {"2 * -3", ctInteger, "-6"},
        {"VEK - -1", ctInteger, "121"},
        {"-VEK", ctInteger, "-120"},
        {"-ZAKM", ctFloat, "-0.75"},
        {"'abc' + 'def'", ctString, "abcdef"},
        {"'a' + 1", ctNone, ""},
        {"'a' - 'b'", ctNone, ""},
        {"TOCHAR(TOBYTE(65)) + 'b'", ctString, "Ab"},
        // functions
        {"ROUND(2.5)", ctInteger, "2"},
        {"ROUND(3.5)", ctInteger, "4"},
        {"ROUND(-2.5)", ctInteger, "-2"},
        {"ROUND(2.6)", ctInteger, "3"},
        {"TRUNC(-2.7)", ctInteger, "-2"},
        {"ROUND(TOBYTE(7))", ctByte, "7"},
        {"ROUND(VEK)", ctInteger, "120"},
        {"ROUND(10000000000)", ctNone, ""},
        {"ROUND(10000000000.5)", ctNone, ""},
        {"ABS(-5)", ctInteger, "5"},
        {"ABS(-2.5)", ctFloat, "2.5"},
        {"ABS('x')", ctNone, ""},
        {"FRAC(-2.5)", ctFloat, "-0.5"},
        {"SQR(3)", ctFloat, "9"},
        {"SQRT(16)", ctFloat, "4"},
        {"SQRT(-1)", ctNone, ""},
        {"LN(0)", ctNone, ""},
        {"LN(1)", ctFloat, "0"},
        {"EXP(0)", ctFloat, "1"},
        {"COS(0)", ctFloat, "1"},
        {"SIN(0)", ctFloat, "0"},
        {"ARCTAN(0)", ctFloat, "0"},
        {"ODD(3)", ctBoolean, "true"},
        {"ODD(-3)", ctBoolean, "true"},
        {"ODD(4)", ctBoolean, "false"},
        {"ODD(2.5)", ctNone, ""},
        // conversions
        {"TOBOOLEAN(1)", ctBoolean, "true"},
        {"TOBOOLEAN(0)", ctBoolean, "false"},
        {"TOBOOLEAN('x')", ctNone, ""},
        {"TOCHAR(TOBYTE(65))", ctChar, "A"},
        {"TOCHAR(65)", ctNone, ""}, // an Integer is no character
        {"TOBYTE(300)", ctByte, "44"},
        {"TOINTEGER('12')", ctInteger, "12"},
        {"TOINTEGER(2.9)", ctInteger, "2"},
        {"TOINTEGER(1000000000000000000000000000000)", ctNone, ""},
        {"TOFLOAT('1,5')", ctFloat, "1.5"},
        {"TOFLOAT(VEK)", ctFloat, "120"},
        {"TOSTRING(VEK)", ctString, "120"},
        {"TOSTRING(1.5)", ctString, " 1.50000000000000E+0000"},
        {"TOSTRING(NIL)", ctString, ""},
        {"TOSTRING(1 / 0)", ctString, ""},
        {"NIL", ctPointer, "NIL"},
    };
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.text);
        const CondValue v = eval(QString::fromUtf8(c.text));
        EXPECT_EQ(v.type, c.type);
        if (c.type != ctNone) {
            EXPECT_EQ(textOf(v), QString::fromUtf8(c.value));
        }
    }
}

struct TruthCase {
    const char *text;
    bool expected;
};

// Equality of numbers has a tolerance and their order has none: 1 and 1.00000000000001 differ by
// 1e-14, less than 1e-13, so they are equal and the first is still less than the second.
TEST_F(ConditionTest, ConditionsHoldOrFail)
{
    // Rows in pairs separate false from no result. FLAG < FLAG and NOT (FLAG < FLAG) are both
    // false, so the comparison gives no value at all, whereas NOT (FLAG AND NOSUCH) is true
    // because FLAG alone settles the AND. AND and OR share one rank and group from the left: NOT
    // FLAG OR FLAG AND FLAG is (true OR false) AND false, which is false.
    const TruthCase cases[] = {
        {"DR_ZKR = 'SM' AND VEK > 80", true},
        {"DR_ZKR = 'SM' AND VEK > 120", false},
        {"DR_ZKR = 'sm'", false}, // "=" on texts is exact
        {"DR_ZKR <> 'BK'", true},
        // A property text beside a text constant, by every comparison.
        {"DR_ZKR < 'SN'", true},
        {"DR_ZKR >= 'SM'", true},
        {"DR_ZKR > 'SM'", false},
        {"DR_ZKR <= 'SL'", false},
        {"DR_ZKR <> 'SM'", false},
        // texts of other lengths: a prefix orders first
        {"DR_ZKR = 'SMA'", false},
        {"DR_ZKR <> 'S'", true},
        {"DR_ZKR < 'SMA'", true},
        {"DR_ZKR > 'S'", true},
        {"DR_ZKR >= 'SMA'", false},
        {"DR_ZKR = ''", false},
        {"DR_ZKR = 5", false},
        {"VEK = '120'", false},
        {"VEK >= 120", true},
        {"VEK <= 119", false},
        {"VEK < 121", true},
        {"VEK = 120.0", true},
        // numbers: equal within 1e-13, ordered exactly; "<>" is not "="
        {"1 = 1.00000000000001", true},
        {"1 <> 1.00000000000001", false},
        {"1 < 1.00000000000001", true},
        {"1 = 1.0001", false},
        {"1 <> 1.0001", true},
        {"ZAKM > 0.7", true},
        {"TOBYTE(5) = 5", true},
        // texts against numbers give no result, so the condition is false
        {"NOSUCH = ''", true},
        {"NOSUCH = 0", false},
        {"NOSUCH <> 0", false},
        {"DR_ZKR > 5", false},
        {"7 MOD 0 = 0", false},
        {"1 / 0 = 0", false},
        // texts order by code units: a lower-case a is above an upper-case B
        {"'a' > 'B'", true},
        {"'abc' < 'abd'", true},
        // characters by code
        {"TOCHAR(TOBYTE(65)) < TOCHAR(TOBYTE(66))", true},
        {"TOCHAR(TOBYTE(65)) = TOCHAR(TOBYTE(65))", true},
        {"TOCHAR(TOBYTE(65)) = 'A'", false},
        // Booleans: only "=" and "<>"
        {"FLAG = FLAG", true},
        {"FLAG <> FLAG", false},
        {"FLAG < FLAG", false},
        {"NOT (FLAG < FLAG)", false},
        // a Boolean beside the text naming a value, by "=" and "<>" only
        {"FLAG = 'FALSE'", true},
        {"FLAG = 'true'", false},
        {"'TRUE' <> FLAG", true},
        {"FLAG <> 'false'", false},
        {"FLAG = 'ano'", false},
        {"FLAG <> 'ano'", false},
        {"FLAG < 'TRUE'", false},
        {"FLAG >= 'FALSE'", false},
        // references
        {"NIL = NIL", true},
        {"LINK = NIL", false},
        {"LINK <> NIL", true},
        {"LINK.LINK = NIL", true},
        {"LINK IS 'TStandElement'", true},
        {"LINK IS 'towneRELEMENT'", true},
        {"LINK IS 'TEntity'", false},
        {"LINK.LINK IS 'TStandElement'", false},
        {"VEK IS 'TStandElement'", false},
        // text tests
        {"'Smrk' CONTAINSTEXT 'MR'", true},
        {"'Smrk' STARTSTEXT 'sm'", true},
        {"'Smrk' ENDSTEXT 'RK'", true},
        {"'rk' ENDSTEXT 'Smrk'", false},
        {"'Smrk' MATCH 'MR'", false},
        {"'Smrk' MATCH 'mr'", true},
        {"'a' MATCH '^a$'", true},
        {"'x' + TOSTRING(VEK) MATCH '^b$'", false},
        {"DR_ZKR MATCH '^S[MK]$'", true},
        {"DR_ZKR MATCH '('", false}, // not a regular expression: no result
        {"VEK CONTAINSTEXT '1'", false},
        // logic and precedence
        {"NOT FLAG", true},
        {"NOT VEK", false},
        {"FLAG AND NOSUCH", false},
        {"NOT (FLAG AND NOSUCH)", true},   // false first: the second is not needed
        {"NOT FLAG AND VEK", false},       // true first, second not Boolean
        {"NOT (NOT FLAG AND VEK)", false}, // ... so no result, not false
        {"NOT FLAG OR VEK", true},
        {"FLAG OR VEK", false},
        {"FLAG AND FLAG OR NOT FLAG", true},  // (FLAG AND FLAG) OR NOT FLAG
        {"NOT FLAG OR FLAG AND FLAG", false}, // (NOT FLAG OR FLAG) AND FLAG
        {"NOT FLAG = FLAG", false},           // (NOT FLAG) = FLAG
        {"VEK > 100 AND VEK < 200 AND DR_ZKR = 'SM'", true},
        {"(VEK > 100) AND (VEK < 110 OR VEK > 115)", true},
        // class tests
        {"CLASS(TStandElement)", true},
        {"CLASS(tstandelement)", true},
        {"CLASS(TOwnerElement)", false},
        {"ANCESTOR(TOwnerElement)", true},
        {"ANCESTOR(TEntity)", false},
        {"EXISTSPROP(DR_ZKR)", true},
        {"EXISTSPROP(dr_zkr)", true},
        {"EXISTSPROP(NOSUCH)", false},
        {"EXISTSPROP()", false},
        // a property that holds a value is not a condition by itself
        {"VEK", false},
        {"'x'", false},
    };
    for (const TruthCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(holds(QString::fromUtf8(c.text)), c.expected);
    }
}

// CLASS compares the exact class, so the base class TOwnerEntity fails for a TStandGroup, while
// ANCESTOR accepts it.
TEST_F(ConditionTest, ClassTestsOnEntities)
{
    TStandGroup group;
    EXPECT_FALSE(holds(QStringLiteral("CLASS(TOwnerEntity)"), &group));
    EXPECT_TRUE(holds(QStringLiteral("ANCESTOR(TOwnerEntity)"), &group));
    EXPECT_TRUE(holds(QStringLiteral("CLASS(TStandGroup)"), &group));
}

TEST_F(ConditionTest, PathsReachChildrenWorldAndReferenceNumbers)
{
    // A child by name inside an entity.
    auto *group = new TStandGroup;
    group->SetName(QStringLiteral("skupina"));
    group->AddElement(NewStand(QStringLiteral("a1"), QStringLiteral("JD"), 75));
    std::unique_ptr<TStandGroup> holder(group);
    EXPECT_TRUE(holds(QStringLiteral("A1.VEK = 75"), group));
    EXPECT_TRUE(holds(QStringLiteral("a1.DR_ZKR = 'JD'"), group));
    // A path broken in the middle has no value, so even the comparison with an empty text fails.
    // The bare name NOSUCH differs: it reads as an empty text and NOSUCH = '' holds.
    EXPECT_TRUE(holds(QStringLiteral("NOSUCH.VEK = ''"), group) == false);
    // "\" separates a word that is skipped.
    EXPECT_TRUE(holds(QStringLiteral("A1.VEK = 75"), group));
    // e is both input and output: the call starts at this element, moves e to the element that
    // holds the last name of the path and returns that name.
    TElement *e = group;
    TReadPropOperator reader;
    EXPECT_EQ(reader.FindElementAndProperty(QStringLiteral("ignored\\ a1 . VEK"), e), QStringLiteral("VEK"));
    EXPECT_EQ(e, group->Get(0));
    e = stand.get();
    EXPECT_EQ(reader.FindElementAndProperty(QStringLiteral("Link.Name"), e), QStringLiteral("Name"));
    EXPECT_EQ(e, other.get());
    // e was moved to other by the call above, so it has to be set back to stand. The walk then
    // goes from stand to other and on to the null link of other, which leaves e null.
    e = stand.get();
    reader.FindElementAndProperty(QStringLiteral("Link.Link.Name"), e);
    EXPECT_EQ(e, nullptr);
}

TEST_F(ConditionTest, PathsReachTheWorldAndElementsByReferenceNumber)
{
    // A property whose text is an element's reference number leads to it.
    stand->SetODD(ElementHandles::refOf(other.get()));
    EXPECT_TRUE(holds(QStringLiteral("ODD.VEK = 40")));
    stand->SetODD(0);
    EXPECT_TRUE(holds(QStringLiteral("ODD.VEK = ''")) == false);

    // WORLD first in a path is the world.
    TWorld *previous = World();
    auto world = std::make_unique<TWorld>();
    SetWorld(world.get());
    world->SetApplicHelpFile(QStringLiteral("napoveda.chm"));
    EXPECT_TRUE(holds(QStringLiteral("world.ApplicHelpFile = 'napoveda.chm'")));
    EXPECT_TRUE(holds(QStringLiteral("WORLD.ObjectClasses IS 'TPluvoClasses'")));
    // Must come before world goes out of scope, otherwise the global pointer would lead to a freed
    // object in later tests.
    SetWorld(previous);
}

// Compiles one condition and then changes the variables and the linked stand between tests. The
// tree holds the variable elements themselves, not their values from compile time, so a change
// shows in the next test without compiling again.
TEST_F(ConditionTest, VariablesAreReadAtEvaluationTime)
{
    TOwnerEntity vars;
    auto *limit = TIntegerElement::CreateAll(QStringLiteral("LIMIT"), 100);
    vars.AddElement(limit);
    TOwnerEntity localVars;
    auto *target = TPointerElement::CreateAll(QStringLiteral("CIL"), other.get());
    localVars.AddElement(target);

    TCondCreator creator;
    creator.SetVars(&vars);
    creator.SetLocalVars(&localVars);
    creator.SetCommand(QStringLiteral("VEK > LIMIT AND CIL.VEK = 40"));
    creator.DoIt();
    std::unique_ptr<TCondition> cond(static_cast<TCondition *>(creator.Output()));
    // VEK of stand is 120: above 100 here, below 130 in the next check. With LIMIT at 10 the first
    // half holds again, so the value 41 in other is what makes the AND false.
    EXPECT_TRUE(IsConditionTrue(stand.get(), cond.get()));
    limit->SetValue(130);
    EXPECT_FALSE(IsConditionTrue(stand.get(), cond.get()));
    limit->SetValue(10);
    other->SetVEK(41);
    EXPECT_FALSE(IsConditionTrue(stand.get(), cond.get()));
    other->SetVEK(40);
    EXPECT_TRUE(IsConditionTrue(stand.get(), cond.get()));

    // A variable that holds no reference is itself the element of a path.
    TCondCreator named;
    named.SetVars(&vars);
    named.SetCommand(QStringLiteral("LIMIT.Name = 'LIMIT' AND LIMIT.Value = 10"));
    named.DoIt();
    std::unique_ptr<TCondition> byName(static_cast<TCondition *>(named.Output()));
    EXPECT_TRUE(IsConditionTrue(stand.get(), byName.get()));
    // byName refers to limit as well and has to go first, so that the owner count below counts
    // just vars and cond.
    byName.reset();

    // Freeing the tree only detaches the variable.
    EXPECT_EQ(limit->GetOwnersCount(), 2);
    cond.reset();
    EXPECT_EQ(limit->GetOwnersCount(), 1);
    EXPECT_EQ(vars.Get(0), limit);

    // A variable freed by its other owner leaves the tree without a value.
    TCondCreator again;
    again.SetVars(&vars);
    again.SetCommand(QStringLiteral("VEK > LIMIT"));
    again.DoIt();
    std::unique_ptr<TCondition> later(static_cast<TCondition *>(again.Output()));
    EXPECT_TRUE(IsConditionTrue(stand.get(), later.get()));
    // Deleting the variable also takes it out of vars. The tree then compares VEK with an operand
    // that has no value, which gives no result and therefore false, where 120 > 10 held just
    // before.
    delete limit;
    EXPECT_EQ(vars.GetCount(), 0);
    EXPECT_FALSE(IsConditionTrue(stand.get(), later.get()));
}

// A constant operand remembers how to read its element between tests; a
// constant replaced through its published property is read afresh, also
// one of another kind and one of no value type.
TEST_F(ConditionTest, ReplacedConstantIsReadAfresh)
{
    std::unique_ptr<TCondition> cond(CreateConditionFromText(QStringLiteral("DR_ZKR = 'SM'")));
    auto *constant = static_cast<TConstOperator *>(cond->GetFirstOperator()->GetSecondOperator());
    EXPECT_TRUE(IsConditionTrue(stand.get(), cond.get()));
    // Both stands are tested before the first replacement, so the constant has already remembered
    // how to read its element and a stale reading would show.
    EXPECT_FALSE(IsConditionTrue(other.get(), cond.get()));
    constant->SetConstant(TStringElement::CreateValue(QStringLiteral("BK")));
    EXPECT_FALSE(IsConditionTrue(stand.get(), cond.get()));
    EXPECT_TRUE(IsConditionTrue(other.get(), cond.get()));
    // A text beside an integer, and below a text beside an entity without a value, gives no
    // result; the condition is false and nothing is thrown.
    constant->SetConstant(TIntegerElement::CreateValue(7));
    EXPECT_FALSE(IsConditionTrue(other.get(), cond.get()));
    constant->SetConstant(new TOwnerEntity);
    EXPECT_FALSE(IsConditionTrue(other.get(), cond.get()));
    constant->SetConstant(TStringElement::CreateValue(QStringLiteral("SM")));
    EXPECT_TRUE(IsConditionTrue(stand.get(), cond.get()));
}

TEST_F(ConditionTest, OneTreeTestsManyElementsInTurn)
{
    std::unique_ptr<TCondition> cond(CreateConditionFromText(QStringLiteral("DR_ZKR = 'SM' AND VEK > 80")));
    TPlainStand plain;
    plain.SetVEK(90);
    TStandGroup group;
    // Different classes in turn: each resolves its own property.
    EXPECT_TRUE(IsConditionTrue(stand.get(), cond.get()));
    EXPECT_FALSE(IsConditionTrue(other.get(), cond.get()));
    // TPlainStand has no DR_ZKR, which reads as an empty text and is not 'SM', so its VEK of 90
    // does not help.
    EXPECT_FALSE(IsConditionTrue(&plain, cond.get()));
    EXPECT_FALSE(IsConditionTrue(&group, cond.get()));
    EXPECT_TRUE(IsConditionTrue(stand.get(), cond.get()));
    // Both classes publish VEK through their own getters: plain gives 90 and stand 120, and the
    // order plain, stand, plain would expose a lookup left over from the previous class.
    std::unique_ptr<TCondition> vek(CreateConditionFromText(QStringLiteral("VEK = 90")));
    EXPECT_TRUE(IsConditionTrue(&plain, vek.get()));
    EXPECT_FALSE(IsConditionTrue(stand.get(), vek.get()));
    EXPECT_TRUE(IsConditionTrue(&plain, vek.get()));
}

// Testing elements one after another keeps no reference to any of them,
// and a result that an element-level caller handed to an owner stays that
// owner's when the node cleans up.
TEST_F(ConditionTest, TestedElementsAndTakenResultsAreNotKept)
{
    std::unique_ptr<TCondition> cond(CreateConditionFromText(QStringLiteral("VEK > 80")));
    const int numbers = ElementHandles::liveCount();
    std::vector<std::unique_ptr<TStandElement>> stands;
    int passing = 0;
    // VEK runs 0, 3, 6 up to 147. The first value above 80 is 81 at i = 27, and 27 to 49 makes 23
    // passing stands.
    for (int i = 0; i < 50; ++i) {
        stands.emplace_back(NewStand(QStringLiteral("p"), QStringLiteral("SM"), i * 3));
        passing += IsConditionTrue(stands.back().get(), cond.get()) ? 1 : 0;
    }
    EXPECT_EQ(passing, 23);
    // The stands are still alive in the vector, so an unchanged count means that testing left none
    // of them with a reference number.
    EXPECT_EQ(ElementHandles::liveCount(), numbers);

    TExpressionCreator creator;
    creator.SetCommand(QStringLiteral("VEK + 1"));
    creator.DoIt();
    std::unique_ptr<TOperator> tree(static_cast<TOperator *>(creator.Output()));
    tree->SetParamItem(0, stand.get());
    tree->DoIt();
    TElement *value = tree->Output();
    ASSERT_NE(value, nullptr);
    TOwnerEntity keeper;
    // keeper becomes a second holder of the result. CleanData makes the tree let go of it, and the
    // element with 120 + 1 = 121 lives on in keeper.
    keeper.AddElement(value);
    tree->CleanData();
    EXPECT_EQ(tree->Output(), nullptr);
    ASSERT_EQ(keeper.Get(0), value);
    EXPECT_EQ(ValueOfElement(value).whole, 121);
}

// Two kinds of emptiness differ: no condition at all counts as true, but a condition object
// without an operator tree is false.
TEST_F(ConditionTest, ConditionWithoutTreeOrOperand)
{
    EXPECT_TRUE(IsConditionTrue(stand.get(), nullptr));
    TCondCreator creator;
    // DoIt without a command still yields a TCondition, unlike TExpressionCreator, whose Output is
    // then null.
    creator.DoIt();
    std::unique_ptr<TCondition> cond(static_cast<TCondition *>(creator.Output()));
    ASSERT_TRUE(cond);
    EXPECT_EQ(cond->GetName(), QStringLiteral("Condition"));
    EXPECT_EQ(cond->GetFirstOperator(), nullptr);
    cond->SetParamItem(0, stand.get());
    EXPECT_FALSE(cond->IsTrue());
}

// Evaluation needs slot 0 filled. The same tree must work once the element is set, so the failed
// attempt may leave no lasting state behind.
TEST_F(ConditionTest, EvaluatingBeforeTheParameterIsSetIsAnError)
{
    TExpressionCreator creator;
    creator.SetCommand(QStringLiteral("VEK > 1"));
    creator.DoIt();
    std::unique_ptr<TOperator> tree(static_cast<TOperator *>(creator.Output()));
    EXPECT_THROW(tree->DoIt(), EPluvoError);
    tree->SetParamItem(0, stand.get());
    EXPECT_NO_THROW(tree->DoIt());
    tree->CleanData();
}

// The nodes share one parameter table, which is why setting slot 0 on the root is enough for the
// property readers deep in the tree.
TEST_F(ConditionTest, TreeSharesOneParameterTable)
{
    std::unique_ptr<TCondition> cond(CreateConditionFromText(QStringLiteral("VEK > 1 AND DR_ZKR = 'SM'")));
    TShortList *table = cond->GetParamsTable();
    auto *andNode = cond->GetFirstOperator();
    ASSERT_NE(andNode, nullptr);
    EXPECT_EQ(andNode->GetParamsTable(), table);
    EXPECT_EQ(andNode->GetFirstOperator()->GetParamsTable(), table);
    EXPECT_EQ(andNode->GetSecondOperator()->GetSecondOperator()->GetParamsTable(), table);
    // The text builds seven operators under the condition: AND, two comparisons, two property
    // reads and two constants. As holders of the table they exceed four easily.
    EXPECT_GT(table->GetOwnersCount(), 4);
}

// Runs the operands by hand through DoFirst and DoSecond, without the addition itself, to see what
// CleanOperands releases: the computed 120 goes, the constant stays.
TEST_F(ConditionTest, ElementLevelEvaluationReleasesOperandResults)
{
    TExpressionCreator creator;
    creator.SetCommand(QStringLiteral("VEK + 1"));
    creator.DoIt();
    std::unique_ptr<TOperator> tree(static_cast<TOperator *>(creator.Output()));
    tree->SetParamItem(0, stand.get());
    tree->DoFirst();
    tree->DoSecond();
    ASSERT_NE(tree->GetFirstResult(), nullptr);
    ASSERT_NE(tree->GetSecondResult(), nullptr);
    EXPECT_EQ(ValueOfElement(tree->GetFirstResult()).whole, 120);
    // The constant operand's output is the constant itself, which stays.
    TElement *constant = static_cast<TConstOperator *>(tree->GetSecondOperator())->Constant();
    EXPECT_EQ(tree->GetSecondResult(), constant);
    tree->CleanOperands();
    EXPECT_EQ(tree->GetFirstResult(), nullptr);
    EXPECT_EQ(static_cast<TConstOperator *>(tree->GetSecondOperator())->Constant(), constant);
}

struct TypeCase {
    const char *text;
    bool typed;
    TypeMask types;
};

TEST_F(ConditionTest, StaticTypesFollowTheOperandTypes)
{
    // The types are found without an element, so VEK could be of several types and the other
    // operand narrows them: beside a text, + can only join texts. 1 + 2 allows a float too, since
    // an integer sum may overflow into one. A row that fails the check has an empty mask.
    const TypeCase cases[] = {
        {"VEK + 1", true, TypeMask(typeBit(ctInteger) | typeBit(ctFloat))},
        {"VEK + 'a'", true, typeBit(ctString)},
        {"1 + 2", true, TypeMask(typeBit(ctInteger) | typeBit(ctFloat))},
        {"'a' + 1", false, 0},
        {"'a' + 'b'", true, typeBit(ctString)},
        {"'a' = 1", false, 0},
        {"VEK = 1", true, typeBit(ctBoolean)},
        {"1 AND 2", false, 0},
        {"NOT 1", false, 0},
        {"ROUND(1.5)", true, typeBit(ctInteger)},
        {"ROUND(TOBYTE(1))", true, typeBit(ctByte)},
        {"TOCHAR('a')", false, 0},
        {"TOSTRING(NIL)", false, 0},
        {"7 / 2", true, typeBit(ctFloat)},
        {"7 MOD 2.5", false, 0},
        {"CLASS(X)", true, typeBit(ctBoolean)},
    };
    for (const TypeCase &c : cases) {
        SCOPED_TRACE(c.text);
        TExpressionCreator creator;
        creator.SetCommand(QString::fromUtf8(c.text));
        creator.DoIt();
        std::unique_ptr<TOperator> tree(static_cast<TOperator *>(creator.Output()));
        EXPECT_EQ(tree->TypeCheck(), c.typed);
        // TypeCheck leaves no type information on the tree; GetTypeInfo builds it for the queries
        // below and ClearTypeInfo drops it again.
        EXPECT_FALSE(tree->HasTypeInfo());
        tree->GetTypeInfo();
        // Goes through the whole range of types, so an extra type is caught as well as a missing
        // one.
        for (int t = ctBoolean; t <= ctOther; ++t)
            EXPECT_EQ(tree->GetTypeItem(CondType(t)), (c.types & typeBit(CondType(t))) != 0) << t;
        tree->ClearTypeInfo();
    }
}

// Builds 1 + 2 by hand, swaps the right operand for 5 and expects 6. The node owns its operands,
// so the test keeps raw pointers and frees nothing itself.
TEST_F(ConditionTest, ReplacingAnOperandFreesThePreviousOne)
{
    auto *node = new TPlusOperator;
    std::unique_ptr<TOperator> tree(node);
    auto *a = new TConstOperator;
    a->SetConstantValue(CondValue::ofInteger(1));
    node->SetFirstOperator(a);
    auto *b = new TConstOperator;
    b->SetConstantValue(CondValue::ofInteger(2));
    node->SetSecondOperator(b);
    auto *c = new TConstOperator;
    c->SetConstantValue(CondValue::ofInteger(5));
    node->SetSecondOperator(c); // b is freed here (ASan would see a leak otherwise)
    // This tree is built without a creator, so the test supplies the parameter table. Setting it
    // on the root passes it down to the operands, as the last check shows with c.
    node->SetParamsTable(new TShortList);
    node->SetParamItem(0, stand.get());
    CondValue v;
    ASSERT_TRUE(node->Evaluate(v));
    EXPECT_EQ(v.whole, 6);
    EXPECT_EQ(c->GetParamsTable(), node->GetParamsTable());
}

// Both elements hold 200, which fits a byte, so the number alone could not reveal a byte read as
// an integer; the type has to be checked.
TEST_F(ConditionTest, ByteAndIntegerPropertiesKeepTheirTypes)
{
    TByteElement byte;
    byte.SetValue(200);
    TIntegerElement integer;
    integer.SetValue(200);
    struct Case {
        TElement *element;
        CondType type;
    } cases[] = {{&byte, ctByte}, {&integer, ctInteger}};
    for (const Case &c : cases) {
        TExpressionCreator creator;
        creator.SetCommand(QStringLiteral("Value"));
        creator.DoIt();
        std::unique_ptr<TOperator> tree(static_cast<TOperator *>(creator.Output()));
        tree->SetParamItem(0, c.element);
        tree->DoIt();
        const CondValue v = ValueOfElement(tree->Output());
        EXPECT_EQ(v.type, c.type) << c.element->ClassName().toStdString();
        EXPECT_EQ(v.whole, 200);
        tree->CleanData();
    }
}

} // namespace
} // namespace pluvo::test
