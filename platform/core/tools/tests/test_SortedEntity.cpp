/*
 * Exercises binary search in sorted lists, entities that keep their children sorted, the
 * comparison of two element trees and the exchange of an element for one of another class. The
 * compared trees mostly hang under a local data entity, declared before the comparison so that it
 * outlives it. A comparison has no separate run call: its status is read straight after the second
 * model is set, so compare type, class models and stop classes go in before the models. The
 * exchange tool instead takes its settings and input first, acts in DoIt and leaves a one-letter
 * result code.
 */
#include "ModelTestClasses.h"
#include "platform/core/testing/ObjectModelTest.h"
#include "platform/core/testing/TestClasses.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/tools/e_CompareModel.h"
#include "platform/core/tools/e_SortedEntity.h"
#include "platform/core/tools/t_ExchangeElementClass.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <memory>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// The element comes back without an owner; the tests hand it to an entity and do not delete it
// themselves.
TOwnerElement *named(const QString &name)
{
    auto *e = new TOwnerElement;
    e->SetName(name);
    return e;
}

// Reads the names in the order Children() gives, so one comparison of lists checks both the
// content and the sorting.
QStringList childNames(const TEntity &e)
{
    QStringList out;
    for (TElement *c : e.Children())
        out << c->GetName();
    return out;
}

} // namespace

class Sorted : public pluvo::test::ObjectModelTest {
protected:
    // Runs before each test body, because the tests name classes by text and those names must
    // already be registered.
    void SetUp() override { registerModelTestClasses(); }
};

TEST_F(Sorted, BinarySearchFollowsTheListOrder)
{
    const QList<int> list{10, 20, 20, 30, 40};
    // found is the index of an equal item or -1. insertAt is where a new item would go, with -1
    // meaning append at the end. A hit inserts behind the equal item: key 10 is found at 0 and
    // goes to 1, while key 40 is found at 4, the last index, so it gives -1. Key 35 misses and
    // goes to 4, before 40.
    struct Row {
        int key, found, insertAt;
    } rows[] = {{5, -1, 0}, {10, 0, 1}, {15, -1, 1}, {30, 3, 4}, {35, -1, 4}, {40, 4, -1}, {50, -1, -1}};
    for (const Row &r : rows) {
        // The callback answers the key minus the item, so a positive value sends the search to the
        // right and 0 is a hit.
        const SortedSearch s = SearchSorted(int(list.size()), [&](int i) { return r.key - list[i]; });
        EXPECT_EQ(s.found, r.found) << r.key;
        EXPECT_EQ(s.insertAt, r.insertAt) << r.key;
    }
    // A callback that would match anything changes nothing in an empty list: the answer is still
    // to append. Below, a key smaller than the only item goes in front of it, at 0.
    EXPECT_EQ(SearchSorted(0, [](int) { return 0; }).insertAt, -1);
    EXPECT_EQ(SearchSorted(1, [](int) { return -1; }).insertAt, 0);
}

TEST_F(Sorted, SortedEntityOrdersByNameAndNumbersByAddition)
{
    TSortedEntity s;
    EXPECT_EQ(s.FindElementName("a"), nullptr);
    TOwnerElement *c = named("c"), *a = named("a"), *b = named("B");
    s.AddElement(c);
    s.AddElement(a);
    s.AddElement(b);
    // A null element is ignored: the three names below are still the whole list.
    s.AddElement(nullptr);
    EXPECT_EQ(childNames(s), (QStringList{"a", "B", "c"}));
    // IDs count additions from 0 and do not follow the sorted position: "c" came first and keeps 0
    // although it now stands last.
    EXPECT_EQ(a->GetID(), 1);
    EXPECT_EQ(b->GetID(), 2);
    EXPECT_EQ(c->GetID(), 0);
    // The lookup ignores case just as the sorting does; otherwise "b" would miss the element named
    // "B".
    EXPECT_EQ(s.FindElementName("b"), b);
    EXPECT_EQ(s.FindElementName("C"), c);
    EXPECT_EQ(s.FindElementName("d"), nullptr);
    // Czech order: "ch" after "h", "č" after "c".
    for (const char *n : {"chalupa", "hrad", "čáp", "dům"})
        s.AddElement(named(QString::fromUtf8(n)));
    EXPECT_EQ(childNames(s), (QStringList{"a", "B", "c", "čáp", "dům", "hrad", "chalupa"}));
}

TEST_F(Sorted, NoDuplicatesRefusesTheSameElementOnly)
{
    TSortedEntity s;
    s.SetNoDuplicates(true);
    TOwnerElement *x1 = named("x");
    TOwnerElement *x2 = named("X");
    s.AddElement(named("a"));
    s.AddElement(x1);
    s.AddElement(named("z"));
    // The same pointer again is refused and the count stays 3. The next addition has an equal name
    // but is another element, so it is accepted.
    s.AddElement(x1);
    EXPECT_EQ(s.GetCount(), 3);
    s.AddElement(x2);
    EXPECT_EQ(s.GetCount(), 4);
    EXPECT_EQ(s.Get(1), x1);
    EXPECT_EQ(s.Get(2), x2); // after the first of an equal name
}

TEST_F(Sorted, SortedByPropertyFindsByPropertyText)
{
    TSortedByPropertyEntity s;
    s.SetPropertyName("Label");
    for (const char *label : {"lípa", "buk", "dub", "Buk"}) {
        auto *t = new TTestElement;
        t->SetLabel(QString::fromUtf8(label));
        // The name gets a "!" so that it differs from the label; a lookup that went by name would
        // miss "DUB" below.
        t->SetName(QString::fromUtf8(label) + "!");
        s.AddElement(t);
    }
    QStringList labels;
    for (TElement *e : s.Children())
        labels << e->GetPropertyStringByName("Label");
    // "buk" and "Buk" are equal for the sorting and stay in the order in which they were added.
    EXPECT_EQ(labels, (QStringList{"buk", "Buk", "dub", "lípa"}));
    EXPECT_EQ(s.FindElementByProperty("DUB")->GetName(), "dub!");
    EXPECT_EQ(s.FindElementByProperty("javor"), nullptr);
    // On a miss FindIndex returns -1 and leaves the insertion place in nearest: "javor" belongs
    // after "dub" at 2 and before "lípa", so it is 3.
    int nearest = 0;
    EXPECT_EQ(s.FindIndex("javor", nearest), -1);
    EXPECT_EQ(nearest, 3);
}

TEST_F(Sorted, MapRegistrationRecordStoresItsFields)
{
    std::unique_ptr<TElement> e(CreateElementByClassName("TTobrinka_MapRegElement"));
    ASSERT_NE(e, nullptr);
    e->SetPropertyStringByName("MapID", "M-1");
    e->SetPropertyStringByName("Plocha", "125");
    // Property names are matched without regard to case, and a value set as text can be read back
    // as a number.
    EXPECT_EQ(e->GetPropertyStringByName("mapid"), "M-1");
    EXPECT_EQ(e->GetPropertyIntByName("Plocha"), 125);
}

// ------------------------------------------------------------- comparison

namespace {

// A tree: a root entity with named owner elements and sub-entities.
TOwnerEntity *tree(const QString &name, const QStringList &children)
{
    // The root is returned without an owner, and the callers add it to their data entity. It is
    // not a sorted entity, so children keep the given order.
    auto *root = new TOwnerEntity;
    root->SetName(name);
    for (const QString &c : children)
        root->AddElement(named(c));
    return root;
}

} // namespace

TEST_F(Sorted, ComparingEmptyRootsFindsNothing)
{
    TOwnerEntity data;
    TOwnerEntity *left = tree("L", {}), *right = tree("R", {});
    data.AddElement(left);
    data.AddElement(right);
    TCompareModel m;
    m.SetModel1(left);
    m.SetModel2(right);
    // The roots are named "L" and "R" and still count as equal: with the default compare type the
    // names of the two roots themselves are not a difference.
    EXPECT_EQ(m.Status(), csOK);
    EXPECT_EQ(m.GlobalStatus(), csOK);
    EXPECT_EQ(m.Differences(), 0);
    // With no children on either side the list of nodes is not created at all, and the two texts
    // below are bare headings.
    EXPECT_EQ(m.FindChild<TCompareNodes>(), nullptr);
    EXPECT_EQ(m.Comment(), "Comparing elements: ");
    EXPECT_EQ(m.DifferencesText(), "Difs: ");
}

TEST_F(Sorted, ComparingByNamesReportsMissingOnBothSides)
{
    TOwnerEntity data;
    TOwnerEntity *left = tree("L", {"a", "b"}), *right = tree("R", {"B", "c"});
    data.AddElement(left);
    data.AddElement(right);
    {
        // The inner scope ends the comparison before the last two checks, which look at what its
        // destruction leaves behind.
        TCompareModel m;
        m.SetModel1(left);
        // The second model can also be given as text, as the number of its handle; the comparison
        // runs just as after SetModel2.
        m.SetPropertyStringByName("Model2", QString::number(ElementHandles::refOf(right)));
        EXPECT_EQ(m.GetPropertyStringByName("GlobalStatus"), "csDifference");
        TCompareNodes *nodes = m.Nodes();
        // Nodes follow the left children in order, then the right ones that found no partner: "a"
        // is alone on the left, "b" pairs with "B", and "c" is alone on the right.
        ASSERT_EQ(nodes->GetCount(), 3);
        auto node = [&](int i) { return static_cast<TCompareNode *>(nodes->Get(i)); };
        EXPECT_EQ(node(0)->GetName(), "a");
        EXPECT_EQ(node(0)->Status(), csRightNotFound);
        EXPECT_EQ(node(1)->Status(), csOK);
        EXPECT_EQ(node(1)->Model2Name(), "B");
        EXPECT_EQ(node(2)->GetName(), "c");
        EXPECT_EQ(node(2)->Status(), csLeftNotFound);
        EXPECT_EQ(node(2)->Model1(), nullptr);
    }
    // The compared trees are untouched by the comparison's end.
    EXPECT_EQ(left->GetCount(), 2);
    // One owner left means that just the right root holds the child; the comparison has given up
    // any hold on it.
    EXPECT_EQ(right->Get(0)->GetOwnersCount(), 1);
}

TEST_F(Sorted, CompareAllUsesKeyAndComparedPropertiesPerClass)
{
    // Builds a root with one test element, whose Count and Label are the values the class models
    // below refer to.
    auto makeTree = [](const QString &name, int count, const QString &label) {
        auto *root = new TOwnerEntity;
        root->SetName(name);
        auto *t = new TTestElement;
        t->SetName("t");
        t->SetCount(count);
        t->SetLabel(label);
        root->AddElement(t);
        return root;
    };
    TOwnerEntity data;
    TOwnerEntity *left = makeTree("L", 1, "smrk"), *right = makeTree("R", 1, "SMRK");
    TOwnerEntity *other = makeTree("R", 1, "jedle");
    for (TOwnerEntity *t : {left, right, other})
        data.AddElement(t);

    {
        // No class model for the roots' class: a difference of its own.
        TCompareModel m;
        m.SetCompareType(ctCompareAll);
        m.SetModel1(left);
        m.SetModel2(right);
        EXPECT_EQ(m.Status(), csClassNotFound);
        EXPECT_EQ(m.Differences(), 1);
    }
    TCompareModel m;
    m.SetCompareType(ctCompareAll);
    // The root's class needs a model too, or the comparison ends with csClassNotFound as above.
    // SetNewClassName makes the new model the actual item, so the TTestElement model must be added
    // last for the cast below to reach it.
    m.CompareScript()->SetNewClassName("TOwnerEntity");
    m.CompareScript()->SetNewClassName("TTestElement");
    auto *cm = static_cast<TCompareClassModel *>(m.CompareScript()->ActualItem());
    // Count is the key that pairs the elements and Label is what gets compared. "smrk" and "SMRK"
    // give no difference, so the label comparison ignores case.
    cm->SetNextKeyProperty("Count");
    cm->SetNextProperty("Label");
    EXPECT_NE(m.StopClasses(), nullptr);
    EXPECT_NE(static_cast<TElement *>(m.StopClasses()), static_cast<TElement *>(m.CompareScript()));
    m.SetModel1(left);
    m.SetModel2(right);
    EXPECT_EQ(m.Status(), csOK);
    EXPECT_EQ(m.GlobalStatus(), csOK);
    EXPECT_EQ(m.Differences(), 0);

    TCompareModel d;
    d.SetCompareType(ctCompareAll);
    // After the script is set to null, CompareScript() still answers one that can be filled.
    d.SetCompareScript(nullptr);
    d.CompareScript()->SetNewClassName("TOwnerEntity");
    d.CompareScript()->SetNewClassName("TTestElement");
    static_cast<TCompareClassModel *>(d.CompareScript()->ActualItem())->SetNextProperty("Label");
    d.SetModel1(left);
    d.SetModel2(other);
    EXPECT_EQ(d.GlobalStatus(), csDifference);
    EXPECT_EQ(d.Differences(), 1);
    auto *node = static_cast<TCompareNode *>(d.Nodes()->Get(0));
    // The two elements do pair although no key property is given: the node reports a difference
    // and not a missing partner.
    EXPECT_EQ(node->Status(), csDifference);
    EXPECT_GT(node->ErrProps()->GetIntegerByName("Label"), 0); // the left "SMRK" sorts after "JEDLE"
}

TEST_F(Sorted, StopClassesAreNotEntered)
{
    auto *inner = new TSortedEntity;
    inner->SetName("inner");
    // Just the left "inner" has a child. If the comparison entered the pair, "x" would be missing
    // on the right and the global status would not be csOK.
    inner->AddElement(named("x"));
    TOwnerEntity data;
    TOwnerEntity *left = tree("L", {}), *right = tree("R", {});
    data.AddElement(left);
    data.AddElement(right);
    left->AddElement(inner);
    right->AddElement(new TSortedEntity);
    right->Get(0)->SetName("inner");
    TCompareModel m;
    m.StopClasses()->SetNewClassName("TSortedEntity");
    m.SetModel1(left);
    m.SetModel2(right);
    EXPECT_EQ(m.GlobalStatus(), csOK);
    EXPECT_EQ(static_cast<TCompareNode *>(m.Nodes()->Get(0))->FindChild<TCompareNodes>(), nullptr);
}

// --------------------------------------------------------------- exchange

TEST_F(Sorted, ExchangePutsTheNewElementAtTheSamePlaceInEveryHolder)
{
    // One input is shared by two holders at different places, index 1 in the first and index 0 in
    // the second, so both slots have to be found and kept.
    TOwnerEntity first, second;
    auto *input = new TOwnerEntity;
    input->SetName("vstup");
    auto *child = named("dítě");
    input->AddElement(child);
    first.AddElement(named("1"));
    first.AddElement(input);
    second.AddElement(input);
    second.AddElement(named("2"));

    TExchangeElementClass tool;
    // Properties 0 and 1 are the source and the destination class name, addressed here by number.
    tool.SetPropertyStringByName(tool.NumberToPropertyName(0), "TOwnerEntity");
    tool.SetPropertyStringByName(tool.NumberToPropertyName(1), "TSortedEntity");
    tool.SetInput(input);
    tool.DoIt();
    EXPECT_EQ(tool.Result(), "D");
    TElement *out = tool.Output();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->ClassName(), "TSortedEntity");
    EXPECT_EQ(first.Get(1), out);
    EXPECT_EQ(second.Get(0), out);
    EXPECT_EQ(out->GetName(), "vstup");
    EXPECT_EQ(static_cast<TEntity *>(out)->Get(0), child);
    // The child has moved over: the new element is its single owner. The new element itself has
    // two, the two holders, so the tool does not count as one.
    EXPECT_EQ(child->GetOwnersCount(), 1);
    EXPECT_EQ(out->GetOwnersCount(), 2);
}

TEST_F(Sorted, ExchangeResultCodesAndUnknownClassNames)
{
    // Collects message boxes, which the last check counts.
    port::ScriptedHost host;
    TExchangeElementClass tool;
    tool.DoIt();
    EXPECT_EQ(tool.Result(), "I");
    // This element lives on the stack, so it must not be replaced or freed; the one run that gets
    // as far as "D" has no destination class.
    TOwnerElement plain;
    tool.SetInput(&plain);
    tool.DoIt();
    EXPECT_EQ(tool.Result(), "S"); // no source class
    tool.SetSrcClassName("TEntity");
    tool.DoIt();
    EXPECT_EQ(tool.Result(), "S");
    // The source class matches by descent: a TOwnerElement is accepted as a TElement, but not as a
    // TEntity.
    tool.SetSrcClassName("TElement");
    tool.DoIt();
    EXPECT_EQ(tool.Result(), "D"); // no destination class: nothing replaced
    EXPECT_EQ(tool.Input(), &plain);
    EXPECT_THROW(tool.SetDstClassName("TNeznámá"), EClassNotFound);
    // Through a property text the failure is a message box.
    tool.SetPropertyStringByName("DstClassName", "TNeznámá");
    EXPECT_EQ(host.messages().size(), 1);
}

TEST_F(Sorted, ElementsWithoutOwnersListsAreNeitherOwnedNorFreed)
{
    // A plain entity keeps no owners: the comparison only refers to it, and
    // freeing the trees first leaves the comparison sound.
    auto *left = new TEntity;
    auto *right = new TEntity;
    left->AddElement(new TNameElement);
    {
        TCompareModel m;
        m.SetModel1(left);
        m.SetModel2(right);
        // The model is not a child of the comparison, which can still answer it through Model1().
        EXPECT_EQ(m.IndexOf(left), -1);
        EXPECT_EQ(m.Model1(), left);
        auto *node = static_cast<TCompareNode *>(m.Nodes()->Get(0));
        EXPECT_EQ(node->Status(), csRightNotFound);
        delete left;
        delete right;
        // The reference turns to null once the element is deleted, so the comparison can end after
        // its models.
        EXPECT_EQ(m.Model1(), nullptr);
    }

    TEntity holder;
    auto *plain = new TEntity;
    holder.AddElement(plain);
    TExchangeElementClass tool;
    tool.SetSrcClassName("TEntity");
    tool.SetDstClassName("TOwnerEntity");
    tool.SetInput(plain);
    tool.DoIt();
    // "D" alone does not prove a replacement: without an owners list the holder keeps the old
    // element and Output() stays null.
    EXPECT_EQ(tool.Result(), "D");
    EXPECT_EQ(holder.Get(0), plain); // left in place, not freed
    EXPECT_EQ(tool.Output(), nullptr);
}

TEST_F(Sorted, NameAndClassPairsTheFirstOfTheSameClass)
{
    TOwnerEntity data;
    TOwnerEntity *left = tree("L", {"a"}), *right = tree("R", {});
    data.AddElement(left);
    data.AddElement(right);
    auto *sameNameOtherClass = new TOwnerEntity;
    sameNameOtherClass->SetName("A");
    right->AddElement(sameNameOtherClass);
    TOwnerElement *first = named("A"), *second = named("a");
    right->AddElement(first);
    right->AddElement(second);
    TCompareModel m;
    m.SetCompareType(ctCompareNameAndClass);
    m.SetModel1(left);
    m.SetModel2(right);
    auto *node = static_cast<TCompareNode *>(m.Nodes()->Get(0));
    // The entity "A" has a fitting name but another class. Of the two elements left, the first in
    // order wins, even though the second has the exact spelling.
    EXPECT_EQ(node->Model2(), first);
    // The two unpaired right elements are missing on the left.
    ASSERT_EQ(m.Nodes()->GetCount(), 3);
    EXPECT_EQ(static_cast<TCompareNode *>(m.Nodes()->Get(1))->Model2(), sameNameOtherClass);
    EXPECT_EQ(static_cast<TCompareNode *>(m.Nodes()->Get(2))->Model2(), second);
    EXPECT_EQ(static_cast<TCompareNode *>(m.Nodes()->Get(2))->Status(), csLeftNotFound);
}
