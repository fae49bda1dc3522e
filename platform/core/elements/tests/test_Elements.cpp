#include "platform/core/testing/ObjectModelTest.h"
#include "platform/core/testing/TestClasses.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/e_PluvoClasses.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;

class Elements : public pluvo::test::ObjectModelTest {
protected:
    void SetUp() override { registerTestClasses(); }
};

TEST_F(Elements, NewElementsHaveIdMinusOneAndResetIdMarksTheWholeTree)
{
    for (const char *name : {"TElement", "TNameElement", "TOwnerElement", "TEntity", "TStringEntity"}) {
        TElement *e = CreateElementByClassName(name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->GetID(), -1) << name;
        delete e;
    }

    TOwnerEntity root;
    auto *sub = new TOwnerEntity;
    auto *leaf = new TOwnerElement;
    auto *shared = new TOwnerElement;
    root.AddElement(sub);
    sub->AddElement(leaf);
    sub->AddElement(shared);
    root.AddElement(shared);
    root.ResetID();
    const int mark = root.GetID();
    EXPECT_LT(mark, -1);
    for (TElement *e :
         {static_cast<TElement *>(sub), static_cast<TElement *>(leaf), static_cast<TElement *>(shared)})
        EXPECT_EQ(e->GetID(), mark);
    root.ResetID();
    EXPECT_NE(root.GetID(), mark);
    EXPECT_EQ(leaf->GetID(), root.GetID());
}

TEST_F(Elements, PassMarksNeverCollideWithNewOrSavedIds)
{
    for (int i = 0; i < 1000; ++i) {
        const int m = NewPassMark();
        ASSERT_LT(m, -2);
    }
}

TEST_F(Elements, EmptyNameAnswersClassNameAndIsNotStored)
{
    TNameElement e;
    EXPECT_EQ(e.GetName(), "TNameElement");
    EXPECT_FALSE(e.StoreName());
    TPluvoInstance acc;
    acc.SetInstance(&e);
    const int nameIndex = acc.PropertyIndex("Name");
    EXPECT_FALSE(acc.GetPropertyStored(nameIndex));
    e.SetName("Porost");
    EXPECT_TRUE(acc.GetPropertyStored(nameIndex));
    EXPECT_EQ(e.GetPropertyStringByName("name"), "Porost");
    // The size counts the stored name and its terminator.
    EXPECT_EQ(e.GetSize(), int(sizeof(TNameElement)) + 6 + 1);
}

TEST_F(Elements, PropertiesByNameFollowTheTextRules)
{
    TTestElement e;
    struct Case {
        const char *text;
        bool boolean;
    } cases[] = {{"True", true}, {"TRUE", true}, {"T", true},     {"tak", true},
                 {"1", false},   {"", false},    {"False", false}};
    for (const Case &c : cases) {
        e.SetLabel(c.text);
        EXPECT_EQ(e.GetPropertyBooleanByName("Label"), c.boolean) << c.text;
    }
    EXPECT_EQ(e.GetPropertyLongIntByName("NoSuchProperty"), 0);
    EXPECT_EQ(e.GetPropertyStringByName("NoSuchProperty"), "");
    e.SetPropertyStringByName("NoSuchProperty", "x"); // nothing happens
    EXPECT_FALSE(e.HasPropertyByName("NoSuchProperty"));
    EXPECT_TRUE(e.HasPropertyByName("cOuNt"));

    e.SetPropertyIntByName("Count", 42);
    EXPECT_EQ(e.Count(), 42);
    EXPECT_EQ(e.GetPropertyIntByName("COUNT"), 42);
    e.SetPropertyBooleanByName("Flag", true);
    EXPECT_TRUE(e.Flag());
    EXPECT_EQ(e.GetPropertyStringByName("Flag"), "True");
    EXPECT_EQ(e.GetPropertyStringByName("_ClassName"), "TTestElement");
    EXPECT_EQ(e.GetPropertyIntByName("OwnersCount"), 0);
}

TEST_F(Elements, OwnerListsFollowTheirContainers)
{
    TOwnerEntity a, b;
    a.SetName("Vlastnik");
    b.SetName("vlastnik");
    auto *e = new TOwnerElement;
    a.AddElement(e);
    b.AddElement(e);
    EXPECT_EQ(e->GetOwnersCount(), 2);
    EXPECT_EQ(e->GetPropertyIntByName("OwnersCount"), 2);
    EXPECT_EQ(e->FindOwnerName("vlastnik"), &b); // owner names compare exactly
    EXPECT_EQ(e->FindOwnerName("VLASTNIK"), nullptr);
    EXPECT_EQ(e->FindOwnerClass(TOwnerEntity::staticClass()), &a);
    EXPECT_EQ(e->FindClassInOwners(TOwnerEntity::staticClass()), &a);
    EXPECT_EQ(e->FindClassInOwners(TOwnerElement::staticClass()), e);

    // Destroyed while still listed: it leaves both containers.
    delete e;
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(b.GetCount(), 0);
}

TEST_F(Elements, PutOwnerZeroAppendsOtherIndexesInsert)
{
    TOwnerElement e;
    TEntity o1, o2, o3;
    e.PutOwner(0, &o1);
    e.PutOwner(0, &o2);
    e.PutOwner(1, &o3);
    ASSERT_EQ(e.GetOwnersCount(), 3);
    EXPECT_EQ(e.GetOwnerEntity(0), &o1);
    EXPECT_EQ(e.GetOwnerEntity(1), &o3);
    EXPECT_EQ(e.GetOwnerEntity(2), &o2);
    EXPECT_EQ(e.GetOwnerEntity(3), nullptr);
    e.RemoveOwner(&o1);
    e.RemoveOwner(&o2);
    e.RemoveOwner(&o3);
}

TEST_F(Elements, FirstClassWithOwnerStopsAtTheFirstElementOfTheClass)
{
    TOwnerEntity top;
    auto *mid = new TStringEntity;
    auto *leaf = new TOwnerElement;
    top.AddElement(mid);
    mid->AddElement(leaf);
    EXPECT_EQ(leaf->FindClassWithOwnerInOwners(TStringEntity::staticClass(), &top), mid);
    EXPECT_EQ(leaf->FindFirstClassWithOwnerInOwners(TStringEntity::staticClass(), &top), mid);
    TOwnerEntity stranger;
    EXPECT_EQ(leaf->FindFirstClassWithOwnerInOwners(TStringEntity::staticClass(), &stranger), nullptr);
}

TEST_F(Elements, ReferenceNumbersRoundTripAndDieWithTheElement)
{
    auto *e = new TOwnerElement;
    const qint32 ref = ElementHandles::refOf(e);
    EXPECT_NE(ref, 0);
    EXPECT_EQ(ElementHandles::refOf(e), ref);
    EXPECT_EQ(ElementHandles::elementOf(ref), e);
    EXPECT_EQ(ElementHandles::refOf(nullptr), 0);
    EXPECT_EQ(ElementHandles::elementOf(0), nullptr);
    EXPECT_EQ(ElementHandles::elementOf(987654321), nullptr);
    delete e;
    EXPECT_EQ(ElementHandles::elementOf(ref), nullptr);
}

TEST_F(Elements, EnvelopeIsSameClassNamedObalka)
{
    TStringEntity e;
    e.SetName("Data");
    auto *child = new TOwnerElement;
    e.AddElement(child);
    TElement *env = e.CreateEnvelope();
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->ClassName(), "TStringEntity");
    EXPECT_EQ(env->GetName(), QStringLiteral("Obálka: Data"));
    EXPECT_EQ(env->GetID(), 0);
    // The owned child is shared with the envelope.
    EXPECT_EQ(child->GetOwnersCount(), 2);
    delete env;
    EXPECT_EQ(child->GetOwnersCount(), 1);
}

TEST_F(Elements, WholeSizeCountsSharedElementsOnce)
{
    TOwnerEntity root;
    auto *shared = new TOwnerElement;
    auto *sub = new TEntity;
    root.AddElement(sub);
    root.AddElement(shared);
    sub->AddElement(shared);
    const int expected = root.GetSize() + sub->GetSize() + shared->GetSize();
    EXPECT_EQ(root.GetWholeSize(), expected);
    EXPECT_EQ(root.GetPropertyIntByName("WholeSize"), expected);
}
