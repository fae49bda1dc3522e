#include "platform/core/testing/ObjectModelTest.h"
#include "platform/core/testing/TestClasses.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/RememberedRef.h"
#include "platform/core/elements/WeakRef.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// An element with a weak reference published directly from the member.
class TRefHolder : public TOwnerElement {
    PLUVO_CLASS(TRefHolder, TOwnerElement)
public:
    WeakRef<TOwnerEntity> target;
};

} // namespace

PLUVO_DEFINE_CLASS(TRefHolder, TOwnerElement, "test")

void TRefHolder::declareProperties(PropertyTable<TRefHolder> &t)
{
    t.field("Target", &TRefHolder::target);
}

class WeakRefs : public pluvo::test::ObjectModelTest {
protected:
    void SetUp() override { registerTestClasses(); }
};

TEST_F(WeakRefs, ReadsNoneOnceTheElementIsGoneAlsoWhenItsMemoryIsTaken)
{
    auto *e = new TOwnerEntity;
    WeakRef<TOwnerEntity> ref(e);
    WeakRef<TOwnerEntity> copy = ref;
    EXPECT_EQ(ref.get(), e);
    EXPECT_EQ(ref->GetCount(), 0);
    EXPECT_FALSE(ref.lost());
    delete e;
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_TRUE(ref.lost());
    // A new element may take the freed memory; the reference stays none.
    for (int i = 0; i < 16; ++i) {
        auto *fresh = new TOwnerEntity;
        EXPECT_EQ(ref.get(), nullptr);
        delete fresh;
    }
    WeakRef<TOwnerEntity> none;
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_FALSE(none.lost());
    EXPECT_EQ(none.ref(), 0);
}

TEST_F(WeakRefs, ReferenceOfAnotherClassReadsNone)
{
    TOwnerEntity entity;
    TOwnerElement leaf;
    // The same reference number, read as another class.
    WeakRef<TElement> any(&leaf);
    EXPECT_EQ(any.get(), &leaf);
    TRefHolder holder;
    holder.SetPropertyIntByName("Target", any.ref());
    EXPECT_EQ(holder.target.get(), nullptr);
    holder.SetPropertyIntByName("Target", ElementHandles::refOf(&entity));
    EXPECT_EQ(holder.target.get(), &entity);
}

TEST_F(WeakRefs, PublishedReferenceReadsItsNumberAndZeroOnceGone)
{
    const PropInfo *p = TRefHolder::staticClass().property(QStringLiteral("Target"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->kind, tkClass);
    EXPECT_EQ(p->refClass(), &TOwnerEntity::staticClass());

    TRefHolder holder;
    auto *target = new TOwnerEntity;
    holder.SetPropertyIntByName("Target", ElementHandles::refOf(target));
    EXPECT_EQ(holder.GetPropertyIntByName("Target"), ElementHandles::refOf(target));
    EXPECT_EQ(target->GetOwnersCount(), 0); // a reference is no owner
    delete target;
    EXPECT_EQ(holder.GetPropertyIntByName("Target"), 0);
}

// A remembered reference answers the address it read while no numbered
// element has been freed since, and looks its number up again after any
// free: its own element gone reads as none, also when a new element took
// the memory; another element gone leaves it answering its own.
TEST_F(WeakRefs, RememberedReferenceFollowsEveryFree)
{
    struct Case {
        const char *what;
        bool freeOwn;
        bool freeOther;
        bool otherNumbered;
    };
    const Case cases[] = {
        {"nothing freed", false, false, false},
        {"another numbered element freed", false, true, true},
        {"another element without a number freed", false, true, false},
        {"its own element freed", true, false, false},
        {"its own and another freed", true, true, true},
    };
    for (const Case &c : cases) {
        auto *own = new TOwnerEntity;
        auto *other = new TOwnerEntity;
        if (c.otherNumbered)
            ElementHandles::refOf(other);
        const RememberedRef<TOwnerEntity> ref(own);
        EXPECT_NE(ref.ref(), 0) << c.what;
        EXPECT_EQ(ref.get(), own) << c.what;
        if (c.freeOther)
            delete other;
        if (c.freeOwn) {
            delete own;
            // A new element may take the freed memory.
            auto *fresh = new TOwnerEntity;
            ElementHandles::refOf(fresh);
            EXPECT_EQ(ref.get(), nullptr) << c.what;
            EXPECT_EQ(static_cast<TOwnerEntity *>(ref), nullptr) << c.what;
            delete fresh;
        } else {
            EXPECT_EQ(ref.get(), own) << c.what;
            EXPECT_EQ(ref->GetCount(), 0) << c.what;
            delete own;
            EXPECT_EQ(ref.get(), nullptr) << c.what;
        }
        if (!c.freeOther)
            delete other;
    }
    // Set anew, it answers the new element; unset or by number 0, none.
    auto *first = new TOwnerEntity;
    auto *second = new TOwnerEntity;
    RememberedRef<TOwnerEntity> ref(first);
    ref = second;
    EXPECT_EQ(ref.get(), second);
    const qint32 number = ref.ref();
    delete first;
    EXPECT_EQ(ref.get(), second);
    EXPECT_EQ(RememberedRef<TOwnerEntity>::fromRef(number).get(), second);
    delete second;
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(RememberedRef<TOwnerEntity>().get(), nullptr);
    EXPECT_EQ(RememberedRef<TOwnerEntity>::fromRef(0).get(), nullptr);
}
