/*
 * Sets properties from text by name and reads them back as text, so that parsing and formatting
 * are checked as a pair. One table runs good, odd and out-of-range texts through several kinds of
 * property; the other tests take whole numbers at their width limits, a refused enumeration name,
 * element references and method pairs. A text that does not fit ends as 0, as none, or as an
 * unchanged value with a message to the host, depending on the kind.
 */
#include "platform/core/testing/ObjectModelTest.h"
#include "platform/core/testing/TestClasses.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <limits>

using namespace pluvo;
using namespace pluvo::test;

class PropertyTextTest : public pluvo::test::ObjectModelTest {
protected:
    void SetUp() override { registerTestClasses(); }
};

TEST_F(PropertyTextTest, SetThenGetByKind)
{
    struct Case {
        const char *property;
        const char *text;
        // The text expected after the round trip, in the property's own spelling: $1F comes back
        // as 31, and the tint written as 1 comes back as clGreen.
        QString readBack;
    } cases[] = {
        {"Count", "42", "42"},
        {"Count", "$1F", "31"},
        {"Count", "0x10", "16"},
        {"Count", "-7", "-7"},
        {"Count", "12abc", "0"}, // not a whole number: 0
        {"Count", "", "0"},
        {"Count", "99999999999", "0"}, // out of 32 bits
        {"Flag", "TRUE", "True"},
        {"Flag", "false", "False"},
        {"Flag", "1", "True"},
        {"Flag", "0", "False"},
        {"Tint", "clblue", "clBlue"},
        {"Tint", "1", "clGreen"},
        {"Ratio", "2,5", "2.5"},
        {"Ratio", "2.5", "2.5"},
        {"Ratio", "", "0"},
        {"Big", "1099511627776", "1099511627776"},
        {"Big", "abc", "0"},
        {"Letter", "Žluva", "Ž"},
        {"Letter", "", QString(QChar(0))},
        {"OnChange", "12;34", "12;34"},
        {"Label", "Smrk ztepilý", "Smrk ztepilý"},
    };
    for (const Case &c : cases) {
        // A new element for each row, so that the value set by one row cannot pass for the result
        // of the next.
        TTestElement e;
        ASSERT_TRUE(SetPropertyTextByName(&e, c.property, QString::fromUtf8(c.text))) << c.property;
        EXPECT_EQ(GetPropertyTextByName(&e, c.property), c.readBack) << c.property << " <- " << c.text;
    }
}

// Whole numbers are read as their decimal texts: the small ones shared, the
// others written digit by digit; both must read as QString::number writes
// them, at the edges of the shared range and of the number's width.
TEST_F(PropertyTextTest, WholeNumbersReadAsTheirDecimalTexts)
{
    const qint64 wide[] = {0, 1, -1, 9, 10, -10, 99, 100, 255, -255, -256, -257, 4095, 4096, 4097,
                           65535, 123456789, std::numeric_limits<qint32>::max(),
                           std::numeric_limits<qint32>::min(), qint64(std::numeric_limits<qint32>::max()) + 1,
                           std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
    for (const qint64 n : wide) {
        TTestElement e;
        e.SetBig(n);
        // The cast keeps the low 32 bits: 2147483648 becomes -2147483648 and the largest qint64
        // becomes -1.
        e.SetCount(qint32(n));
        EXPECT_EQ(GetPropertyTextByName(&e, "Big"), QString::number(n)) << n;
        EXPECT_EQ(GetPropertyTextByName(&e, "Count"), QString::number(qint32(n))) << n;
        // A text read twice is the same text, also after the first is changed.
        QString first = GetPropertyTextByName(&e, "Count");
        // Appending must change this copy alone; if the getter handed out its shared text for
        // writing, the next read would end in x.
        first.append(QLatin1Char('x'));
        EXPECT_EQ(GetPropertyTextByName(&e, "Count"), QString::number(qint32(n))) << n;
    }
}

TEST_F(PropertyTextTest, BadEnumerationNameKeepsValueAndReports)
{
    // Made before the write, because the report is read back from this host.
    port::ScriptedHost host;
    TTestElement e;
    e.SetFlag(true);
    SetPropertyTextByName(&e, "Flag", "maybe");
    EXPECT_TRUE(e.Flag());
    EXPECT_EQ(host.messages(), QStringList{"Error filling property Flag by string maybe"});
}

TEST_F(PropertyTextTest, ElementReferencesTravelAsNumbers)
{
    TTestElement e;
    auto *target = new TOwnerElement;
    e.SetLink(target);
    const QString text = GetPropertyTextByName(&e, "Link");
    EXPECT_EQ(text.toInt(), ElementHandles::refOf(target));
    TTestElement other;
    SetPropertyTextByName(&other, "Link", text);
    EXPECT_EQ(other.Link(), target);
    EXPECT_EQ(GetObjectPropertyByName(&other, "link"), target);
    delete target;
    // A number whose element is gone reads as none.
    SetPropertyTextByName(&other, "Link", text);
    // The text still carries the number of the deleted element. Looking it up finds nothing, so
    // the link is cleared and reads as 0.
    EXPECT_EQ(other.Link(), nullptr);
    EXPECT_EQ(GetPropertyTextByName(&other, "Link"), "0");
    SetPropertyTextByName(&other, "Link", "garbage");
    EXPECT_EQ(other.Link(), nullptr);
}

TEST_F(PropertyTextTest, ReadOnlyWideAndUnknownProperties)
{
    TTestElement e;
    EXPECT_EQ(GetPropertyTextByName(&e, "Computed"), "computed");
    SetPropertyTextByName(&e, "Computed", "x"); // no setter: nothing
    // False means there is no such property; a text that merely does not parse still gives true,
    // as the 12abc row above shows.
    EXPECT_FALSE(SetPropertyTextByName(&e, "Missing", "x"));
    EXPECT_EQ(GetPropertyTextByName(&e, ""), "");
    e.SetWide("w");
    EXPECT_EQ(GetPropertyTextByName(&e, "Wide"), ""); // wide texts have no text form
    SetPropertyTextByName(&e, "Wide", "z");
    EXPECT_EQ(e.Wide(), "w");
    EXPECT_EQ(PropertyNameByIndex(&e, 0), "ID");
    // An index past the last property gives an empty name instead of failing.
    EXPECT_EQ(PropertyNameByIndex(&e, 1000), "");
    EXPECT_EQ(PropertyKindByIndex(&e, PropertyIndexByName(&e, "big")), tkInt64);
    EXPECT_EQ(PropertyCount(&e), e.LastPropertyIndex() + 1);
}

TEST_F(PropertyTextTest, MethodTextSplitsAtFirstSemicolon)
{
    const MethodRef m = TextToMethod("5;6;7");
    // The code ends at the first semicolon and the data is 6, so the third part has no effect.
    EXPECT_EQ(m.code, 5);
    EXPECT_EQ(m.data, 6);
    EXPECT_EQ(MethodToText({-1, 2}), "-1;2");
    // Without a semicolon the whole text is the code and the data is 0.
    EXPECT_EQ(TextToMethod("9").data, 0);
}
