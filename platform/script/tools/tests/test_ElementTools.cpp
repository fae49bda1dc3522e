// Elements and their properties through the tool library.

#include "platform/script/testing/ScriptFixture.h"

#include "platform/core/text/TextHelpers.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/script/tools/t_ElementTools.h"

#include <climits>
#include <numbers>

namespace pluvo::test {
namespace {

using ElementToolsTest = ScriptTest;

// The names come in child order, so the move test can compare a whole arrangement as one joined
// text.
QStringList names(const TEntity *e)
{
    QStringList out;
    for (TElement *c : e->Children())
        out << c->GetName();
    return out;
}

// An entity of TStringEntity children with the given names and values.
TOwnerEntity *addSet(TEntity &parent, const QString &name, const QList<QPair<QString, QString>> &items)
{
    // The set is hung into its parent before it is filled. The returned pointer is for reading and
    // for FreeElement on the parent; callers do not delete it themselves.
    auto *set = new TOwnerEntity;
    set->SetName(name);
    parent.AddElement(set);
    for (const auto &[n, v] : items) {
        auto *item = new TStringEntity;
        item->SetName(n);
        item->SetValue(v);
        set->AddElement(item);
    }
    return set;
}

TEST_F(ElementToolsTest, FindOrCreateOwnersAndPropertiesByName)
{
    // B is among the three children the fixture starts with, so it is found by name and the count
    // stays at 3.
    EXPECT_EQ(value(QStringLiteral("DATA.TFindOrCreateElement('TStringEntity', 'B').Value")),
              QStringLiteral("vb"));
    EXPECT_EQ(data->GetCount(), 3);
    // D is missing, so it is created as the fourth child. The call yields the new element itself,
    // which lets the same line assign its Value.
    line(QStringLiteral("DATA.TFindOrCreateElement('TStringEntity', 'D').Value = 'vd'"));
    ASSERT_EQ(data->GetCount(), 4);
    EXPECT_EQ(static_cast<TStringEntity *>(data->FindElementName(QStringLiteral("D")))->Value(),
              QStringLiteral("vd"));
    // An unregistered class creates nothing.
    line(QStringLiteral("DATA.TFindOrCreateElement('TNeznama', 'E')"));
    EXPECT_EQ(data->GetCount(), 4);

    // Only an element above A counts as its owner: DATA holds A, while B is a sibling.
    EXPECT_EQ(value(QStringLiteral("DATA.A.TIsMyOwner(DATA)")), QStringLiteral("true"));
    EXPECT_EQ(value(QStringLiteral("DATA.A.TIsMyOwner(DATA.B)")), QStringLiteral("false"));
    EXPECT_EQ(value(QStringLiteral("DATA.A.TGetPropertyStringByName('Value')")), QStringLiteral("va"));
    // The comma and the accented letter must pass through the quoted argument unchanged; the comma
    // must not split it into two arguments.
    line(QStringLiteral("DATA.A.TSetPropertyStringByName('Value', 'nová, hodnota')"));
    EXPECT_EQ(value(QStringLiteral("DATA.A.Value")), QStringLiteral("nová, hodnota"));

    // The owner of a class that has the given owner among its owners.
    auto *inner = new TOwnerEntity;
    // This builds the chain data, Vnitrni, L. Seen from L, Vnitrni is the TOwnerEntity that itself
    // lies under data, so it is the expected result.
    inner->SetName(QStringLiteral("Vnitrni"));
    data->AddElement(inner);
    auto *leaf = new TStringEntity;
    leaf->SetName(QStringLiteral("L"));
    inner->AddElement(leaf);
    TFindClassInOwnersWithOwner find;
    find.SetInput(leaf);
    find.SetNameOfClass(QStringLiteral("TOwnerEntity"));
    find.SetanOwner(data);
    find.DoIt();
    EXPECT_EQ(find.Output(), inner);
    // The tool object is used again, so with no owner given DoIt must replace the element left in
    // Output by the first run with null.
    find.SetanOwner(nullptr);
    find.DoIt();
    EXPECT_EQ(find.Output(), nullptr);
}

TEST_F(ElementToolsTest, CopyIsFreeUntilAddedSomewhere)
{
    // The copy is held only by the script variable here. It becomes a child of DATA when the next
    // line assigns it to NextElement, which appends.
    line(QStringLiteral("kopie:TElement = DATA.A.TCreateElementCopy()"));
    ASSERT_TRUE(errors.empty());
    line(QStringLiteral("DATA.NextElement = kopie"));
    ASSERT_EQ(data->GetCount(), 4);
    auto *copy = dynamic_cast<TStringEntity *>(data->Get(3));
    ASSERT_TRUE(copy);
    // A different address with the same name and value shows that the copy was added and the
    // original was not moved.
    EXPECT_NE(copy, data->Get(0));
    EXPECT_EQ(copy->GetName(), QStringLiteral("A"));
    EXPECT_EQ(copy->Value(), QStringLiteral("va"));
}

TEST_F(ElementToolsTest, MoveElementWithinItsEntity)
{
    // Each case starts from the order a b c d e. D and U move down or up by the count, F and L to
    // the first or last place, and an unknown letter changes nothing.
    struct Case {
        const char *element, *where;
        int number;
        const char *order;
    };
    // For example, b down by 2 passes c and d and gives a c d b e. Small letters and whole words
    // work too, an empty Where with count 0 moves one place down, a count beyond the end stops
    // there, and a negative count does not move the element.
    const Case cases[] = {
        {"b", "D", 1, "a c b d e"}, {"b", "", 0, "a c b d e"},   {"b", "down", 2, "a c d b e"},
        {"b", "D", 3, "a c d e b"}, {"b", "D", 9, "a c d e b"},  {"d", "U", 1, "a b d c e"},
        {"d", "u", 9, "d a b c e"}, {"d", "U", 3, "d a b c e"},  {"c", "F", 0, "c a b d e"},
        {"a", "F", 0, "a b c d e"}, {"c", "L", 0, "a b d e c"},  {"e", "L", 0, "a b c d e"},
        {"c", "X", 1, "a b c d e"}, {"c", "D", -1, "a b c d e"},
        // Counts at the ends of the integer range move to an end or not at all.
        {"b", "D", INT_MAX, "a c d e b"}, {"d", "U", INT_MAX, "d a b c e"},
        {"b", "D", INT_MIN, "a b c d e"}, {"d", "U", INT_MIN, "a b c d e"},
    };
    for (const Case &c : cases) {
        // A new set for each case keeps the starting order independent of the moves made before.
        TOwnerEntity *set =
            addSet(*data, QStringLiteral("Mnozina"), {{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}, {"e", ""}});
        TMoveElement move;
        move.SetInput(set);
        move.SetanElement(set->FindElementName(QString::fromLatin1(c.element)));
        move.SetWhere(QString::fromLatin1(c.where));
        move.SetaNumber(c.number);
        move.DoIt();
        EXPECT_EQ(names(set).join(QLatin1Char(' ')), QString::fromLatin1(c.order))
            << c.element << " " << c.where << " " << c.number;
        // The set is freed so that sets of the same name do not pile up in data.
        data->FreeElement(set);
    }
}

TEST_F(ElementToolsTest, TypedContainersRefuseForeignElements)
{
    // The interpreter's blocks: a foreign element among them would be taken
    // for a block by BREAK.
    run(QStringLiteral("x:TEntity = CREATE(TOwnerEntity, cizi)\n"
                       "WHILE 1 < 2\n"
                       "  SELF.FlowInfos.NextElement = x\n"
                       "  BREAK\n"
                       "END"));
    // The loop condition stays true, so the script ends only by BREAK or by an error. A single
    // error shows that the assignment was refused and the run stopped there.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.contains(QString::fromUtf8("patří do něj jen prvky třídy TFlowInfo")))
        << errors[0].text.toStdString();
    // The class registry: a foreign element would break every class lookup.
    errors.clear();
    // The variable x was made by the previous script and is still known here.
    run(QStringLiteral("WORLD.ObjectClasses.NextElement = x"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.contains(QString::fromUtf8("patří do něj jen prvky třídy TPluvoClass")))
        << errors[0].text.toStdString();
    errors.clear();
    // An ordinary entity still accepts any element class used here, and x, refused twice, can
    // still be freed by the script.
    run(QStringLiteral("y:TEntity = CREATE(TStringEntity, Y)\n"
                       "DATA.NextElement = y\n"
                       "x.FREE()"));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(data->Get(data->GetCount() - 1)->ClassName(), QStringLiteral("TStringEntity"));
}

TEST_F(ElementToolsTest, IncCountsAnIntegerElementUp)
{
    // The pointer is kept so that the number is read from the element directly and not through its
    // text in a script.
    auto *n = new TIntegerElement;
    n->SetName(QStringLiteral("N"));
    n->SetValue(40);
    data->AddElement(n);
    // The step is given as text and may carry a sign: 40 + 2 = 42, then 42 - 50 = -8.
    line(QStringLiteral("DATA.N.TInc('2')"));
    EXPECT_EQ(n->Value(), 42);
    line(QStringLiteral("DATA.N.TInc('-50')"));
    EXPECT_EQ(n->Value(), -8);
    // Another element is left alone.
    line(QStringLiteral("DATA.A.TInc('1')"));
    EXPECT_EQ(value(QStringLiteral("DATA.A.Value")), QStringLiteral("va"));
}

TEST_F(ElementToolsTest, SumsAndAverages)
{
    // Values may use a decimal point or comma, and a text that is no number counts as 0: 2.5 +
    // 1.25 + 0 + 0.125 = 3.875. The names 1 to 4 serve as weights below.
    addSet(*data, QStringLiteral("Plochy"), {{"1", "2.5"}, {"2", "1,25"}, {"3", "neni"}, {"4", "0.125"}});
    addSet(*data, QStringLiteral("Prazdna"), {});
    // The second argument is the power of ten to round to, so -1 gives 3.9. The average divides by
    // all four items, 3.875 / 4 = 0.96875. Weighted by Name it is (2.5 + 2.5 + 0 + 0.5) / 10 =
    // 0.55. No property, no children or a plain string element gives 0.
    const char *cases[][2] = {
        {"DATA.Plochy.TSumProperty('Value')", "3.875"},
        {"DATA.Plochy.TSumProperty('Value', '-1')", "3.9"},
        {"DATA.Plochy.TSumProperty()", "0"},
        {"DATA.Prazdna.TSumProperty('Value')", "0"},
        {"DATA.A.TSumProperty('Value')", "0"},
        {"DATA.Plochy.TAverageProperty('Value')", "0.96875"},
        {"DATA.Plochy.TAverageProperty('Value', '-2')", "0.97"},
        // Weights that are not above 0 count 1 each.
        {"DATA.Plochy.TAverageProperty('Value', '0', 'Name')", "0.55"},
        {"DATA.Plochy.TAverageProperty('Value', '0', '_ClassName')", "0.96875"},
    };
    for (const auto &[line_, expected] : cases)
        EXPECT_EQ(value(QString::fromLatin1(line_)), QString::fromLatin1(expected)) << line_;
}

TEST_F(ElementToolsTest, SumOfVectorsGivesADirection)
{
    auto *set = new TOwnerEntity;
    set->SetName(QStringLiteral("Vektory"));
    data->AddElement(set);
    const double pi = std::numbers::pi;
    // Two vectors west and south-west of equal length: the sum points
    // between them.
    for (auto [angle, length] : {std::pair{pi, 1.0}, std::pair{5 * pi / 4, 1.0}}) {
        auto *item = new TStringListElement;
        // Angle and length are kept as text under names of the script's choosing, and the tool is
        // told those names.
        item->SetStringByName(QStringLiteral("Uhel"), FloatToText(angle));
        item->SetStringByName(QStringLiteral("Delka"), FloatToText(length));
        set->AddElement(item);
    }
    // Equal lengths put the sum halfway between pi and 5 pi / 4, at 9 pi / 8. The result stays
    // above pi; it is not turned into the equal angle -7 pi / 8.
    EXPECT_NEAR(TextToFloat(value(QStringLiteral("DATA.Vektory.TSumVectors('Uhel', 'Delka')"))), 9 * pi / 8,
                1e-12);
    // 9 pi / 8 is about 3.534, rounded to hundredths. Without the name of the length property the
    // answer is 0.
    EXPECT_EQ(value(QStringLiteral("DATA.Vektory.TSumVectors('Uhel', 'Delka', '-2')")),
              QStringLiteral("3.53"));
    EXPECT_EQ(value(QStringLiteral("DATA.Vektory.TSumVectors('Uhel')")), QStringLiteral("0"));
}

} // namespace
} // namespace pluvo::test
