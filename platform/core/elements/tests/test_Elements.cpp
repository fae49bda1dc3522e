#include "platform/core/testing/ObjectModelTest.h"
#include "platform/core/testing/TestClasses.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/elements/e_PluvoClasses.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

using namespace pluvo;
using namespace pluvo::test;

class Elements : public pluvo::test::ObjectModelTest {
protected:
    void SetUp() override { registerTestClasses(); }
};

// root holds sub and shared; sub holds leaf and shared.
struct SharedTree {
    TOwnerEntity root;
    TOwnerEntity *sub = new TOwnerEntity;
    TOwnerElement *leaf = new TOwnerElement;
    TOwnerElement *shared = new TOwnerElement;
    SharedTree()
    {
        root.AddElement(sub);
        sub->AddElement(leaf);
        sub->AddElement(shared);
        root.AddElement(shared);
    }
};

TEST_F(Elements, NewElementsHaveIdMinusOneAndResetIdMarksTheWholeTree)
{
    for (const char *name : {"TElement", "TNameElement", "TOwnerElement", "TEntity", "TStringEntity"}) {
        TElement *e = CreateElementByClassName(name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->GetID(), -1) << name;
        delete e;
    }

    SharedTree tree;
    auto &[root, sub, leaf, shared] = tree;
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

TEST_F(Elements, PassMarksWrapAroundBelowTheLowestValueAndStillMarkWholeTrees)
{
    SharedTree tree;
    auto &[root, sub, leaf, shared] = tree;
    // Walks continue from just above the lowest mark: the second walk takes
    // the lowest value, the third wraps round.
    SetCurrentPassMark(std::numeric_limits<int>::min() + 1);
    int previous = CurrentPassMark();
    std::vector<int> seen;
    for (int walk = 0; walk < 4; ++walk) {
        root.ResetID();
        const int mark = root.GetID();
        seen.push_back(mark);
        EXPECT_LT(mark, -2) << "walk " << walk << ": a mark must not look like a new, nested or saved ID";
        EXPECT_NE(mark, previous) << "walk " << walk;
        EXPECT_EQ(sub->GetID(), mark) << "walk " << walk;
        EXPECT_EQ(leaf->GetID(), mark) << "walk " << walk;
        EXPECT_EQ(shared->GetID(), mark) << "walk " << walk;
        previous = mark;
    }
    EXPECT_EQ(seen[0], std::numeric_limits<int>::min());
    EXPECT_EQ(seen[1], -3) << "after the lowest value the marks start again";
}

TEST_F(Elements, WholeCountAndWholeSizeLeaveIdsAndThePassMarkAlone)
{
    // A tree numbered as a save leaves it: every element carries its index.
    SharedTree tree;
    auto &[root, sub, leaf, shared] = tree;
    auto *loop = new TOwnerEntity; // a cycle: loop holds sub, sub holds loop
    sub->AddElement(loop);
    makeOwnerCycle(loop, sub);
    root.ResetID();
    const std::vector<TElement *> all{leaf, shared, loop, sub, &root};
    for (size_t i = 0; i < all.size(); ++i)
        all[i]->SetID(int(i));
    const int mark = CurrentPassMark();

    struct Case {
        TElement *on;
        const char *property;
        int expected;
    } cases[] = {
        {&root, "WholeCount", 2 + 3 + 1},
        {sub, "WholeCount", 3 + 1},
        {&root, "WholeSize",
         root.GetSize() + sub->GetSize() + leaf->GetSize() + shared->GetSize() + loop->GetSize()},
        {leaf, "WholeSize", leaf->GetSize()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.on->GetPropertyIntByName(c.property), c.expected) << c.property;
        for (size_t i = 0; i < all.size(); ++i)
            EXPECT_EQ(all[i]->GetID(), int(i)) << c.property << " changed the ID of element " << i;
        EXPECT_EQ(CurrentPassMark(), mark) << c.property << " took a new pass mark";
    }
    loop->RemoveElement(sub); // break the cycle before the tree is freed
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

// Reaches the destructor's first step while the element is still whole.
class TDestructionProbe : public TOwnerElement {
public:
    using TElement::EndReferenceNumber;
};

TEST_F(Elements, ReferenceAskedOnceDestructionHasBegunGivesNone)
{
    // A worker that still held the element posts just as the main thread
    // frees it: its request for the reference number comes after the
    // destructor's first step and must not enter the dying element into the
    // table, whether or not it had a number before.
    for (bool hadNumber : {false, true}) {
        auto *e = new TDestructionProbe;
        const qint32 ref = hadNumber ? ElementHandles::refOf(e) : 0;
        const int before = ElementHandles::liveCount();
        e->EndReferenceNumber();
        EXPECT_EQ(ElementHandles::refOf(e), 0) << "had a number: " << hadNumber;
        const int expected = before - (hadNumber ? 1 : 0);
        EXPECT_EQ(ElementHandles::liveCount(), expected) << "had a number: " << hadNumber;
        if (hadNumber) {
            EXPECT_EQ(ElementHandles::elementOf(ref), nullptr);
        }
        delete e;
        EXPECT_EQ(ElementHandles::liveCount(), expected) << "had a number: " << hadNumber;
    }
}

// Frees itself again from the first phase of its free, as a handler that
// runs then may do.
class TFreedAgainWhileFreed : public TOwnerElement {
protected:
    void beforeFree() override
    {
        delete this;
        TOwnerElement::beforeFree();
    }
};

TEST_F(Elements, AFreeTakesBackANumberOnlyWhenOneWasGiven)
{
    // Holders of addresses read through numbers (segment lists) tell by the
    // count of numbers taken back whether anything they read may be gone,
    // and by how many: a free must count each number once, and an element
    // that never had one not at all.
    struct Case {
        const char *what;
        int numbered;                                        // elements given a number before the free
        quint64 takenBack;                                   // how much the count grows
        std::function<void(std::vector<TElement *> &)> make; // the elements it numbers first
        std::function<void()> free;
        bool stays = false; // the root is still there after the free
    };
    TElement *root = nullptr;
    std::vector<TElement *> made;
    const std::vector<Case> cases = {
        {"without a number", 0, 0, [&](std::vector<TElement *> &) { root = new TOwnerElement; },
         [&] { delete root; }},
        {"with a number", 1, 1,
         [&](std::vector<TElement *> &numbered) { numbered.push_back(root = new TOwnerElement); },
         [&] { delete root; }},
        {"freed again from its own free", 1, 1,
         [&](std::vector<TElement *> &numbered) { numbered.push_back(root = new TFreedAgainWhileFreed); },
         [&] { delete root; }},
        {"an entity with two of three children numbered", 2, 2,
         [&](std::vector<TElement *> &numbered) {
             auto *entity = new TOwnerEntity;
             root = entity;
             for (int i = 0; i < 3; ++i) {
                 auto *child = new TOwnerElement;
                 entity->AddElement(child);
                 if (i != 1)
                     numbered.push_back(child);
             }
         },
         [&] { delete root; }},
        {"an entity freeing its children, the entity numbered", 2, 1,
         [&](std::vector<TElement *> &numbered) {
             auto *entity = new TOwnerEntity;
             root = entity;
             numbered.push_back(entity);
             auto *child = new TOwnerElement;
             entity->AddElement(child);
             numbered.push_back(child);
         },
         [&] { static_cast<TEntity *>(root)->FreeAll(); }, true},
    };
    for (const Case &c : cases) {
        made.clear();
        c.make(made);
        ASSERT_EQ(int(made.size()), c.numbered) << c.what;
        std::vector<qint32> refs;
        for (TElement *e : made)
            refs.push_back(ElementHandles::refOf(e));
        const int live = ElementHandles::liveCount();
        const quint64 before = ElementHandles::releaseCount();
        c.free();
        EXPECT_EQ(ElementHandles::releaseCount() - before, c.takenBack) << c.what;
        EXPECT_EQ(ElementHandles::liveCount(), live - int(c.takenBack)) << c.what;
        int gone = 0;
        for (qint32 ref : refs)
            gone += ElementHandles::elementOf(ref) == nullptr ? 1 : 0;
        EXPECT_EQ(gone, int(c.takenBack)) << c.what;
        if (c.stays)
            delete root;
    }
}

TEST_F(Elements, ReferenceNumbersReadTheirElementsInEveryRangeOfNumbers)
{
    // Numbers sit in pages of consecutive numbers, and an element keeps a
    // number that fits in its own flags; larger numbers are looked up
    // apart. Around each border (a page's end, the largest number an
    // element keeps itself, the highest number, after which the lowest
    // free ones are used again) every number reads its element, a freed
    // element's number reads none and the count of numbers in use follows.
    struct Case {
        const char *where;
        qint32 start;
    };
    const qint32 kept = qint32(~0u >> TElement::kFlagBits); // the largest number kept in the flags
    const Case cases[] = {
        {"a page's end", 3 * (1 << 20) - 3},
        {"the largest kept number", kept - 2},
        {"the highest number", std::numeric_limits<qint32>::max() - 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        const qint32 before = ElementHandles::StartNumberingAt(c.start);
        const int live = ElementHandles::liveCount();
        std::vector<TOwnerElement *> elements;
        std::vector<qint32> numbers;
        for (int i = 0; i < 6; ++i) {
            elements.push_back(new TOwnerElement);
            numbers.push_back(ElementHandles::refOf(elements.back()));
        }
        for (size_t i = 0; i < numbers.size(); ++i) {
            EXPECT_GT(numbers[i], 0);
            for (size_t j = 0; j < i; ++j)
                EXPECT_NE(numbers[i], numbers[j]);
            EXPECT_EQ(ElementHandles::refOf(elements[i]), numbers[i]) << "a second ask gives the same number";
            EXPECT_EQ(ElementHandles::elementOf(numbers[i]), elements[i]);
        }
        EXPECT_EQ(numbers[0], c.start);
        EXPECT_EQ(numbers[2], c.start + 2);
        EXPECT_EQ(ElementHandles::liveCount(), live + 6);
        for (size_t i = 0; i < elements.size(); i += 2)
            delete elements[i];
        for (size_t i = 0; i < elements.size(); ++i) {
            EXPECT_EQ(ElementHandles::elementOf(numbers[i]), i % 2 ? elements[i] : nullptr) << i;
            if (i % 2) {
                EXPECT_EQ(ElementHandles::refOf(elements[i]), numbers[i]) << i;
            }
        }
        EXPECT_EQ(ElementHandles::liveCount(), live + 3);
        for (size_t i = 1; i < elements.size(); i += 2)
            delete elements[i];
        EXPECT_EQ(ElementHandles::liveCount(), live);
        for (qint32 n : numbers)
            EXPECT_EQ(ElementHandles::elementOf(n), nullptr) << n;
        ElementHandles::StartNumberingAt(before);
    }
}

TEST_F(Elements, NumbersOfFreedPagesReadNoneAndAreNotGivenAgain)
{
    // Two pages' worth of elements numbered and freed: their pages are given
    // back, their numbers read none, and the numbering goes on above them.
    const qint32 before = ElementHandles::StartNumberingAt(1 << 22);
    std::vector<TOwnerElement *> elements(9000);
    std::vector<qint32> numbers;
    for (TOwnerElement *&e : elements) {
        e = new TOwnerElement;
        numbers.push_back(ElementHandles::refOf(e));
    }
    for (TOwnerElement *e : elements)
        delete e;
    for (qint32 n : numbers)
        ASSERT_EQ(ElementHandles::elementOf(n), nullptr) << n;
    TOwnerElement next;
    EXPECT_EQ(ElementHandles::refOf(&next), numbers.back() + 1);
    EXPECT_EQ(ElementHandles::elementOf(numbers.back() + 1), &next);
    ElementHandles::StartNumberingAt(before);
}

TEST_F(Elements, APageGivenBackServesALaterRunWhileItsOldNumbersReadNone)
{
    // A whole page of numbers freed: its page takes the next run of numbers
    // at the same places. References to the freed numbers read none; the
    // new numbers read their own elements, and none once freed in turn.
    constexpr int kPage = 4096;
    const qint32 before = ElementHandles::StartNumberingAt(3 << 21);
    std::vector<WeakRef<TElement>> old;
    {
        std::vector<std::unique_ptr<TOwnerElement>> run(kPage);
        for (auto &e : run) {
            e = std::make_unique<TOwnerElement>();
            old.emplace_back(e.get());
        }
        ASSERT_EQ(old.front().ref(), 3 << 21);
    }
    for (const auto &ref : old)
        ASSERT_TRUE(ref.lost()) << ref.ref();
    std::vector<std::unique_ptr<TOwnerElement>> later(kPage);
    for (int i = 0; i < kPage; ++i) {
        later[size_t(i)] = std::make_unique<TOwnerElement>();
        const WeakRef<TElement> ref(later[size_t(i)].get());
        ASSERT_EQ(ref.ref(), old[size_t(i)].ref() + kPage);
        EXPECT_EQ(ref.get(), later[size_t(i)].get());
        EXPECT_EQ(old[size_t(i)].get(), nullptr) << old[size_t(i)].ref();
    }
    const qint32 firstLater = old.front().ref() + kPage;
    later.clear();
    for (int i = 0; i < kPage; ++i)
        ASSERT_EQ(ElementHandles::elementOf(firstLater + i), nullptr) << firstLater + i;
    ElementHandles::StartNumberingAt(before);
}

TEST_F(Elements, OwnerListKeepsOrderThroughGrowthAndShrinking)
{
    // One owner is kept inline, more go to a list: every step between the
    // two forms must keep order, duplicates and the first-occurrence rules.
    TEntity a, b, c;
    TOwnerElement e;
    auto owners = [&e] {
        std::vector<TElement *> out;
        for (int i = 0; i < e.GetOwnersCount(); ++i)
            out.push_back(e.GetOwnerEntity(i));
        return out;
    };
    using L = std::vector<TElement *>;
    EXPECT_EQ(owners(), L{});
    EXPECT_FALSE(e.IsMyOwner(&a));
    e.RemoveOwner(&a); // not listed: nothing
    e.AddOwner(&a);
    EXPECT_EQ(owners(), L{&a});
    // The one owner kept inline stays when another, or none, is removed.
    e.RemoveOwner(&b);
    e.RemoveOwner(nullptr);
    EXPECT_EQ(owners(), L{&a});
    EXPECT_EQ(e.GetOwnerEntity(1), nullptr);
    EXPECT_EQ(e.GetOwnerEntity(-1), nullptr);
    e.PutOwner(1, &b); // index past the end of one: appended
    EXPECT_EQ(owners(), (L{&a, &b}));
    e.PutOwner(1, &c);
    EXPECT_EQ(owners(), (L{&a, &c, &b}));
    e.AddOwner(&a); // held twice by one container
    EXPECT_EQ(owners(), (L{&a, &c, &b, &a}));
    e.RemoveOwner(&a); // the first occurrence
    EXPECT_EQ(owners(), (L{&c, &b, &a}));
    e.RemoveOwner(&b);
    e.RemoveOwner(&c);
    EXPECT_EQ(owners(), L{&a});
    EXPECT_TRUE(e.IsMyOwner(&a));
    EXPECT_FALSE(e.IsMyOwner(&b));
    e.RemoveOwner(&a);
    EXPECT_EQ(owners(), L{});
    EXPECT_TRUE(e.NoOwners());
    e.PutOwner(3, &b); // into an empty list: appended
    e.PutOwner(0, &c);
    EXPECT_EQ(owners(), (L{&b, &c}));
    e.RemoveOwner(&c);
    e.RemoveOwner(&b);
}

// Handing an element from one container to another moves the entry of the
// first: the list ends as removing the first and adding the second would
// leave it, and nothing changes when the first is not listed.
TEST_F(Elements, OwnerListMovesAnEntryAsRemovingAndAddingWould)
{
    TEntity a, b, c, d;
    using L = std::vector<TElement *>;
    struct Case {
        L before;
        TElement *from, *to;
        bool moved;
        L after;
    };
    const Case cases[] = {
        {{}, &a, &b, false, {}},
        {{&a}, &a, &b, true, {&b}},
        {{&a}, &c, &b, false, {&a}},
        {{&a}, &a, nullptr, false, {&a}},
        {{&a, &b}, &a, &c, true, {&b, &c}},
        {{&a, &b}, &b, &c, true, {&a, &c}},
        {{&a, &b, &a}, &a, &c, true, {&b, &a, &c}},
        {{&a, &b, &c}, &b, &d, true, {&a, &c, &d}},
        {{&a, &b, &c, &a}, &d, &b, false, {&a, &b, &c, &a}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.before.size()) + " owners, moved " + (c.moved ? "yes" : "no"));
        OwnerList moved, byHand;
        for (TElement *o : c.before) {
            moved.add(o);
            byHand.add(o);
        }
        EXPECT_EQ(moved.moveFirst(c.from, c.to), c.moved);
        EXPECT_EQ(moved.toVector(), c.after);
        if (c.moved) {
            byHand.removeFirst(c.from);
            byHand.add(c.to);
            EXPECT_EQ(moved.toVector(), byHand.toVector());
        }
    }
}

// Adding appends in every form of the list: into the word, the second
// owner making the block, into a block with room, into a full one, after
// removals, and an empty owner (which the word cannot hold) among them.
TEST_F(Elements, OwnerListAddAppendsInEveryForm)
{
    TEntity a, b, c, d, e;
    using L = std::vector<TElement *>;
    struct Case {
        const char *what;
        L added;
        TElement *removed; // taken out after the adds, then one more added
        L after;
    };
    const Case cases[] = {
        {"one", {&a}, nullptr, {&a}},
        {"two", {&a, &b}, nullptr, {&a, &b}},
        {"the block full", {&a, &b, &c}, nullptr, {&a, &b, &c}},
        {"past the block", {&a, &b, &c, &d, &e}, nullptr, {&a, &b, &c, &d, &e}},
        {"twice one owner", {&a, &a, &a, &a}, nullptr, {&a, &a, &a, &a}},
        {"an empty owner first", {nullptr}, nullptr, {nullptr}},
        {"an empty owner second", {&a, nullptr, &b}, nullptr, {&a, nullptr, &b}},
        {"back to the word, then one more", {&a, &b}, &a, {&b, &c}},
        {"a block with room after a removal", {&a, &b, &c}, &b, {&a, &c, &d}},
        {"empty again, then one", {&a}, &a, {&e}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        OwnerList list;
        for (TElement *o : k.added)
            list.add(o);
        if (k.removed) {
            ASSERT_TRUE(list.removeFirst(k.removed));
            list.add(k.after.back());
        }
        EXPECT_EQ(list.toVector(), k.after);
        EXPECT_EQ(list.count(), int(k.after.size()));
        for (TElement *o : k.after)
            EXPECT_TRUE(list.contains(o));
    }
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
