#include "platform/core/testing/ObjectModelTest.h"
#include "platform/core/testing/TestClasses.h"

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/TreeCheck.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace pluvo;
using namespace pluvo::test;

namespace {

using TMortal = TCounting<TOwnerEntity>;

// An entity with a child field published directly from the member.
class TFieldHolder : public TOwnerEntity {
    PLUVO_CLASS(TFieldHolder, TOwnerEntity)
public:
    ChildField<TOwnerEntity> part;
};

} // namespace

PLUVO_DEFINE_CLASS(TFieldHolder, TOwnerEntity, "test")

void TFieldHolder::declareProperties(PropertyTable<TFieldHolder> &t)
{
    t.field("Part", &TFieldHolder::part);
}

class ChildFields : public pluvo::test::ObjectModelTest {
protected:
    void SetUp() override { registerTestClasses(); }
};

TEST_F(ChildFields, ChildMadeOnFirstUseIsListedOnceAndNamed)
{
    TOwnerEntity owner;
    ChildField<TOwnerEntity> field;
    EXPECT_EQ(field.get(), nullptr);
    TOwnerEntity *made = field.getOrCreate(owner, QStringLiteral("Seznam"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(field.getOrCreate(owner), made);
    EXPECT_EQ(owner.GetCount(), 1);
    EXPECT_EQ(made->GetName(), QStringLiteral("Seznam"));
    EXPECT_EQ(field.owner(), &owner);
}

// Every way a child can leave its owner's list empties the field; the
// field never hands out the element afterwards.
TEST_F(ChildFields, FieldIsEmptiedWhenItsChildLeavesByAnyRoute)
{
    struct Route {
        const char *name;
        std::function<void(TOwnerEntity &, TOwnerEntity *)> leave;
        bool freed;
    };
    const Route routes[] = {
        {"ElementToFree",
         [](TOwnerEntity &o, TOwnerEntity *c) {
             o.SetPropertyIntByName("ElementToFree", ElementHandles::refOf(c));
         },
         true},
        {"ElementToRemove",
         [](TOwnerEntity &o, TOwnerEntity *c) {
             o.SetPropertyIntByName("ElementToRemove", ElementHandles::refOf(c));
         },
         false},
        {"FreeElementIndex", [](TOwnerEntity &o, TOwnerEntity *) { o.FreeElementIndex(0); }, true},
        {"RemoveElementIndex", [](TOwnerEntity &o, TOwnerEntity *) { o.RemoveElementIndex(0); }, false},
        {"FreeAll", [](TOwnerEntity &o, TOwnerEntity *) { o.FreeAll(); }, true},
        {"HardFreeAll", [](TOwnerEntity &o, TOwnerEntity *) { o.HardFreeAll(); }, true},
        {"FastFreeAll", [](TOwnerEntity &o, TOwnerEntity *) { o.FastFreeAll(); }, true},
        {"Clear", [](TOwnerEntity &o, TOwnerEntity *) { o.Clear(); }, false},
        {"Put", [](TOwnerEntity &o, TOwnerEntity *) { o.Put(0, nullptr); }, false},
        {"child freed directly", [](TOwnerEntity &, TOwnerEntity *c) { delete c; }, true},
    };
    for (const Route &r : routes) {
        int deaths = 0;
        TOwnerEntity owner;
        ChildField<TOwnerEntity> field;
        auto *child = new TMortal(&deaths);
        field.replace(owner, child);
        ASSERT_EQ(field.get(), child) << r.name;
        r.leave(owner, child);
        EXPECT_EQ(field.get(), nullptr) << r.name;
        EXPECT_EQ(field.owner(), nullptr) << r.name;
        EXPECT_EQ(deaths, r.freed ? 1 : 0) << r.name;
        // A new child is made rather than the old address handed out.
        TOwnerEntity *next = field.getOrCreate(owner);
        EXPECT_NE(next, nullptr) << r.name;
        EXPECT_GE(owner.IndexOf(next), 0) << r.name;
        if (!r.freed) {
            child->RemoveOwner(&owner); // Put and Clear leave the owner listed
            delete child;
        }
    }
}

TEST_F(ChildFields, ReplaceFreesTheHeldChildUnlessAnotherOwnerKeepsIt)
{
    int deaths = 0;
    TOwnerEntity owner, keeper;
    ChildField<TOwnerEntity> field;
    auto *first = new TMortal(&deaths);
    field.replace(owner, first);
    auto *second = new TMortal(&deaths);
    field.replace(owner, second);
    EXPECT_EQ(deaths, 1); // the first had no other owner
    keeper.AddElement(second);
    field.replace(owner, nullptr);
    EXPECT_EQ(deaths, 1); // the second is kept by the keeper
    EXPECT_EQ(owner.GetCount(), 0);
    EXPECT_EQ(keeper.Get(0), second);
    EXPECT_EQ(second->GetOwnersCount(), 1);
}

TEST_F(ChildFields, SelectKeepsThePreviousChildListed)
{
    int deaths = 0;
    TOwnerEntity owner;
    ChildField<TOwnerEntity> field;
    auto *first = new TMortal(&deaths);
    field.replace(owner, first);
    auto *other = new TMortal(&deaths);
    field.select(owner, other); // the previous child stays listed
    EXPECT_EQ(field.get(), other);
    EXPECT_EQ(owner.GetCount(), 2);
    field.select(owner, first); // listed already: not added again
    EXPECT_EQ(field.get(), first);
    EXPECT_EQ(owner.GetCount(), 2);
    owner.FreeElement(other);
    EXPECT_EQ(field.get(), first); // another child's going leaves the field alone
    EXPECT_EQ(deaths, 1);
}

TEST_F(ChildFields, TakeHandsTheChildOverAndAChildListedTwiceStaysHeld)
{
    TOwnerEntity owner;
    ChildField<TOwnerEntity> field;
    TOwnerEntity *child = field.getOrCreate(owner);
    owner.AddElement(child); // listed twice
    owner.RemoveElementIndex(1);
    EXPECT_EQ(field.get(), child); // still listed once
    std::unique_ptr<TOwnerEntity> taken(field.take());
    EXPECT_EQ(taken.get(), child);
    EXPECT_EQ(field.get(), nullptr);
    EXPECT_EQ(owner.GetCount(), 0);
    EXPECT_EQ(taken->GetOwnersCount(), 0);
}

// The field may live in another object than its owner: the owner freed
// first empties it; the field destroyed first unlinks itself.
TEST_F(ChildFields, FieldAndOwnerMayGoInEitherOrder)
{
    ChildField<TOwnerEntity> field;
    auto *owner = new TOwnerEntity;
    field.getOrCreate(*owner);
    delete owner;
    EXPECT_EQ(field.get(), nullptr);

    TOwnerEntity keeper;
    TOwnerEntity *child = nullptr;
    {
        ChildField<TOwnerEntity> shortLived;
        child = shortLived.getOrCreate(keeper);
    }
    keeper.FreeElement(child); // no field left to empty: nothing touches freed memory
    EXPECT_EQ(keeper.GetCount(), 0);
}

TEST_F(ChildFields, PublishedFieldReadsAndReplacesThroughTheReflection)
{
    TFieldHolder holder;
    const PropInfo *p = holder.classInfo().property(QStringLiteral("Part"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->kind, tkClass);
    ASSERT_NE(p->refClass, nullptr);
    EXPECT_EQ(p->refClass(), &TOwnerEntity::staticClass());

    auto *part = new TOwnerEntity;
    holder.SetPropertyIntByName("Part", ElementHandles::refOf(part));
    EXPECT_EQ(holder.part.get(), part);
    EXPECT_EQ(holder.IndexOf(part), 0);
    EXPECT_EQ(holder.GetPropertyIntByName("Part"), ElementHandles::refOf(part));

    holder.SetPropertyIntByName("ElementToFree", ElementHandles::refOf(part));
    EXPECT_EQ(holder.GetPropertyIntByName("Part"), 0);
    EXPECT_EQ(holder.part.get(), nullptr);
}

// A list keeps its first field, its made mark and whether it holds removals
// back in one word, and the held-back removals apart: lists deferring at
// the same time, with and without fields, keep each its own fields and
// removals, and one freed while it defers takes its removals along.
TEST_F(ChildFields, FieldsAndHeldBackRemovalsOfSeveralListsStayApart)
{
    TOwnerEntity withFields, plain;
    ChildField<TOwnerEntity> first, second;
    TOwnerEntity *firstChild = first.getOrCreate(withFields);
    TOwnerEntity *secondChild = second.getOrCreate(withFields);
    std::vector<TOwnerEntity *> plainChildren;
    for (int i = 0; i < 5; ++i) {
        plainChildren.push_back(new TOwnerEntity);
        plain.AddElement(plainChildren.back());
        withFields.AddElement(new TOwnerEntity);
    }
    auto *goneWhileDeferring = new TOwnerEntity;
    goneWhileDeferring->AddElement(new TOwnerEntity);
    const WeakRef<TOwnerEntity> goneRef(goneWhileDeferring);
    {
        const DeferredRemovals deferFields(&withFields);
        const DeferredRemovals deferPlain(&plain);
        const DeferredRemovals deferGone(goneWhileDeferring);
        goneWhileDeferring->FreeElementIndex(0);
        delete goneWhileDeferring;
        EXPECT_FALSE(goneRef);
        plain.FreeElement(plainChildren[1]);
        plain.FreeElement(plainChildren[3]);
        // A list with fields is kept exact at once: its field lets go.
        withFields.FreeElement(firstChild);
        EXPECT_EQ(first.get(), nullptr);
        EXPECT_EQ(second.get(), secondChild);
        EXPECT_EQ(withFields.GetCount(), 6);
        EXPECT_EQ(plain.RemovalSweeps(), 0);
    }
    EXPECT_EQ(plain.RemovalSweeps(), 1);
    EXPECT_EQ(withFields.RemovalSweeps(), 0);
    EXPECT_EQ(plain.Children(),
              (std::vector<TElement *>{plainChildren[0], plainChildren[2], plainChildren[4]}));
    // The fields are linked as before: a new one joins, the old one still
    // follows its child.
    ChildField<TOwnerEntity> third;
    TOwnerEntity *thirdChild = third.getOrCreate(withFields);
    withFields.FreeElement(secondChild);
    EXPECT_EQ(second.get(), nullptr);
    EXPECT_EQ(third.get(), thirdChild);
    EXPECT_TRUE(CheckElementTrees().isEmpty());
}
