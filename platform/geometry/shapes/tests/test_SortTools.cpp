// The sort tools by a named property: texts in Czech order in any letter
// case, whole numbers, two whole numbers, reals with either separator,
// descending order, positional parameters, and sorting that changes no
// holder of the elements.

#include "platform/geometry/testing/GeometryTestSupport.h"

#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/geometry/shapes/t_SortElements.h"

#include <memory>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Elements named by their values, with the values as listed properties.
std::unique_ptr<TOwnerEntity> sortInput(const QStringList &values)
{
    auto list = std::make_unique<TOwnerEntity>();
    for (const QString &v : values) {
        auto *e = new TPropertyGeometryElement;
        e->SetName(v);
        // Comes before A and B are set: they are not published by the class, so this object is
        // what holds them.
        e->SetProperties(new TDynamicProperties);
        const QStringList parts = v.split(QLatin1Char('/'));
        e->SetPropertyStringByName(QStringLiteral("A"), parts.value(0));
        // A value without a slash has no second part, and value(1) then gives an empty string:
        // "10" becomes A = "10" and B empty.
        e->SetPropertyStringByName(QStringLiteral("B"), parts.value(1));
        list->AddElement(e);
    }
    return list;
}

// Sorts a fresh list in place and reads the names off in their new order. The list ends with the
// call, so a tool used again needs a new SetInput before DoIt.
QStringList sortedBy(TSortElements &tool, const QStringList &values)
{
    auto list = sortInput(values);
    tool.SetInput(list.get());
    tool.DoIt();
    return namesOf(*list);
}

} // namespace

class SortTools : public GeometryTest {};

TEST_F(SortTools, OrdersByTheirKindOfValue)
{
    TSortElementsByString byText;
    TSortElementsByInteger byNumber;
    TSortElementsBy2Integers byTwo;
    TSortElementsByFloat byReal;
    // The same input "10 9 100" gives different orders by number and by text. In Czech order "ch"
    // is a letter after "h". By two numbers, 1/8 comes before 1/9 and both before 3/1, because B
    // decides only when A is equal. The 11-digit values do not fit in 32 bits, and "x", not a
    // number, lands where a zero would.
    const struct {
        TSortElements *tool;
        QStringList input;
        QStringList ascending;
    } cases[] = {
        {&byNumber, {"10", "9", "100"}, {"9", "10", "100"}},
        {&byText, {"10", "9", "100"}, {"10", "100", "9"}},
        {&byText, {"b", "A", "c", "ch", "h"}, {"A", "b", "c", "h", "ch"}},
        {&byText, {"Č", "c", "D"}, {"c", "Č", "D"}},
        {&byTwo, {"-10/0", "2/1", "2/0", "-5/0"}, {"-10/0", "-5/0", "2/0", "2/1"}},
        {&byTwo, {"3/2", "1/9", "3/1", "-1/5", "1/8"}, {"-1/5", "1/8", "1/9", "3/1", "3/2"}},
        {&byNumber, {"5", "-5", "0", "12345678901", "-12345678901"}, {"-12345678901", "-5", "0", "5", "12345678901"}},
        {&byReal, {"2,5", "2.4", "x", "-1"}, {"-1", "x", "2.4", "2,5"}},
        {&byNumber, {"7"}, {"7"}},
        {&byNumber, {}, {}},
    };
    for (const auto &c : cases) {
        c.tool->SetPropertyName(QStringLiteral("A"));
        c.tool->SetPropertyName1(QStringLiteral("B"));
        // The tools are shared between cases and the previous one left Down set, so it has to be
        // put back first.
        c.tool->SetDown(false);
        EXPECT_EQ(sortedBy(*c.tool, c.input), c.ascending) << c.input.join(u' ').toStdString();
        // Descending is the exact reverse, ties included.
        c.tool->SetDown(true);
        QStringList reversed(c.ascending.rbegin(), c.ascending.rend());
        EXPECT_EQ(sortedBy(*c.tool, c.input), reversed) << c.input.join(u' ').toStdString();
    }
}

TEST_F(SortTools, TiesKeepTheirOrderAndNoHolderChanges)
{
    TSortElementsByInteger byNumber;
    byNumber.SetPropertyName(QStringLiteral("A"));
    auto list = sortInput({"3/a", "1/b", "3/c", "1/d"});
    // A second holder of the same elements, in the same starting order, to show that sorting one
    // list leaves the other alone.
    TOwnerEntity other;
    for (TElement *e : list->Children())
        other.AddElement(e);
    byNumber.SetInput(list.get());
    byNumber.DoIt();
    EXPECT_EQ(namesOf(*list), (QStringList{"1/b", "1/d", "3/a", "3/c"}));
    EXPECT_EQ(namesOf(other), (QStringList{"3/a", "1/b", "3/c", "1/d"}));
    // Still two holders each: the sort exchanges places within the list and leaves no element with
    // a holder more or less.
    for (TElement *e : list->Children())
        EXPECT_EQ(e->GetOwnersCount(), 2);
    other.Clear();
}

TEST_F(SortTools, PositionalParameters)
{
    // The names stand at the index of their parameter. The tools with one key have Down as the
    // second, and for the third an empty name is expected.
    const struct {
        TSortElements *tool;
        const char *names[3];
    } cases[] = {
        {new TSortElementsByString, {"PropertyName", "Down", ""}},
        {new TSortElementsByFloat, {"PropertyName", "Down", ""}},
        {new TSortElementsBy2Integers, {"PropertyName", "PropertyName1", "Down"}},
    };
    for (const auto &c : cases) {
        // Takes over the tool made with new in the table, so it is freed at the end of the pass.
        std::unique_ptr<TSortElements> tool(c.tool);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(tool->NumberToPropertyName(i), QString::fromLatin1(c.names[i])) << i;
        // Setting by number must reach the same property that number 0 was named as above.
        tool->SetPropertyNumber(0, QStringLiteral("VEK_ST"));
        EXPECT_EQ(tool->PropertyName(), QStringLiteral("VEK_ST"));
    }
}
