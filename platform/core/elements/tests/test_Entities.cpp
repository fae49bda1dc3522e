#include "platform/core/testing/ObjectModelTest.h"
#include "platform/core/testing/TestClasses.h"

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/OwnershipEpoch.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace pluvo;
using namespace pluvo::test;

class Entities : public pluvo::test::ObjectModelTest {
protected:
    void SetUp() override { registerTestClasses(); }
};

using TCounted = TCounting<TOwnerElement>;

// The error an add raises; "přijato" when it takes the element.
QString refusalOf(const std::function<void()> &add)
{
    try {
        add();
    } catch (const EPluvoError &e) {
        return e.message();
    }
    return QStringLiteral("přijato");
}

TEST_F(Entities, SharedChildIsDetachedByTheFirstHolderAndFreedByTheLast)
{
    int deaths = 0;
    TOwnerEntity a, b;
    auto *child = new TCounted(&deaths);
    a.AddElement(child);
    b.AddElement(child);
    a.FreeElement(child);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(child->GetOwnersCount(), 1);
    EXPECT_EQ(child->GetOwnerEntity(0), &b);
    b.FreeElement(child);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(b.GetCount(), 0);
}

TEST_F(Entities, FreeAllLeavesChildrenHeldElsewhereAlive)
{
    int deaths = 0;
    TOwnerEntity keeper;
    auto *shared = new TCounted(&deaths);
    keeper.AddElement(shared);
    {
        TOwnerEntity box;
        box.AddElement(new TCounted(&deaths));
        box.AddElement(shared);
        box.AddElement(new TCounted(&deaths));
        EXPECT_EQ(shared->GetOwnersCount(), 2);
        box.FreeAll();
        EXPECT_EQ(box.GetCount(), 0);
        EXPECT_EQ(deaths, 2);
    }
    EXPECT_EQ(shared->GetOwnersCount(), 1);
    EXPECT_EQ(keeper.Get(0), shared);
}

TEST_F(Entities, OwnerThatAgreesLetsASharedChildBeFreed)
{
    int deaths = 0;
    TGenerousEntity a, b;
    auto *child = new TCounted(&deaths);
    a.AddElement(child);
    b.AddElement(child);
    a.FreeElement(child);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(b.GetCount(), 0); // the destroyed child left its other owner too
}

// Freeing a list frees a child held by other lists too only when every
// holder agrees; otherwise the child just leaves the freed list (whichever
// place it has among its holders) and stays with the others.
TEST_F(Entities, FreeAllFreesASharedChildOnlyWhenEveryHolderAgrees)
{
    struct Case {
        const char *name;
        std::vector<bool> generous; // the holders; the first is freed
        bool freed;
    };
    const Case cases[] = {
        {"alone", {false}, true},
        {"two plain", {false, false}, false},
        {"freed one agrees", {true, false}, false},
        {"other one agrees", {false, true}, false},
        {"both agree", {true, true}, true},
        {"three, the last refuses", {true, true, false}, false},
        {"three agree", {true, true, true}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int deaths = 0;
        std::vector<std::unique_ptr<TOwnerEntity>> holders;
        for (bool generous : c.generous)
            holders.push_back(generous ? std::make_unique<TGenerousEntity>() : std::make_unique<TOwnerEntity>());
        auto *child = new TCounted(&deaths);
        // The freed list is the child's second owner: the last of two, in
        // the middle of three.
        if (holders.size() > 1)
            holders[1]->AddElement(child);
        holders[0]->AddElement(new TCounted(&deaths));
        holders[0]->AddElement(child);
        for (size_t i = 2; i < holders.size(); ++i)
            holders[i]->AddElement(child);
        holders[0]->FreeAll();
        EXPECT_EQ(holders[0]->GetCount(), 0);
        EXPECT_EQ(deaths, c.freed ? 2 : 1);
        for (size_t i = 1; i < holders.size(); ++i)
            EXPECT_EQ(holders[i]->GetCount(), c.freed ? 0 : 1);
        if (!c.freed) {
            ASSERT_EQ(child->GetOwnersCount(), int(holders.size()) - 1);
            EXPECT_FALSE(child->IsMyOwner(holders[0].get()));
        }
    }
}

// The search for a class among the owners meets each element once however
// many owners it meets; one meeting more than a few dozen gives the same
// answer, and an envelope is looked through at what it stands for.
TEST_F(Entities, OwnerSearchOverManyOwnersAnswersAsTheDepthFirstSearch)
{
    for (int fan : {1, 46, 47, 48, 49, 120}) {
        for (bool throughEnvelope : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 owners%2").arg(fan).arg(throughEnvelope ? " via envelope" : "").toStdString());
            // leaf is held by `fan` lists; the last of them is held by the
            // string entity (through an envelope standing for it, or not).
            auto *top = new TStringEntity;
            auto *leaf = new TOwnerElement;
            std::vector<std::unique_ptr<TOwnerEntity>> lists;
            for (int i = 0; i < fan; ++i) {
                lists.push_back(std::make_unique<TOwnerEntity>());
                lists.back()->AddElement(leaf);
            }
            if (throughEnvelope) {
                auto *envelope = new TEnvelopeEntity;
                top->AddElement(envelope);
                envelope->AddElement(lists.back().get());
            } else {
                top->AddElement(lists.back().get());
            }
            EXPECT_EQ(leaf->FindClassInOwners(TStringEntity::staticClass()), top);
            EXPECT_EQ(leaf->FindClassInOwners(TTestElement::staticClass()), nullptr);
            EXPECT_EQ(leaf->FindClassInOwners(TOwnerElement::staticClass()), leaf);
            // The lists go first: the string entity then frees nothing of theirs.
            for (auto &list : lists)
                list->RemoveElement(leaf);
            if (throughEnvelope)
                ElementAs<TEntity>(top->Children().front())->RemoveElement(lists.back().get());
            else
                top->RemoveElement(lists.back().get());
            delete leaf;
            delete top;
        }
    }
}

TEST_F(Entities, IndexOfAndRemoveFindTheFirstEntryInListsOfEveryLength)
{
    // Lists are scanned in groups of eight: the lengths around a group's
    // end, entries at a group's first and last place and in the tail after
    // the last whole group, an element held twice (the first entry is
    // found and removed first) and one not held at all.
    for (int length : {0, 1, 7, 8, 9, 15, 16, 17, 40}) {
        SCOPED_TRACE(length);
        TOwnerEntity list;
        std::vector<TOwnerElement *> children;
        for (int i = 0; i < length; ++i) {
            children.push_back(new TOwnerElement);
            list.AddElement(children.back());
        }
        for (int i = 0; i < length; ++i)
            EXPECT_EQ(list.IndexOf(children[size_t(i)]), i);
        TOwnerElement stranger;
        EXPECT_EQ(list.IndexOf(&stranger), -1);
        if (length == 0)
            continue;
        // The last child again at the end: found at its first place.
        TOwnerElement *twice = children.back();
        list.AddElement(twice);
        EXPECT_EQ(list.IndexOf(twice), length - 1);
        list.RemoveElement(twice);
        EXPECT_EQ(list.GetCount(), length);
        EXPECT_EQ(list.IndexOf(twice), length - 1) << "the first entry went, the second moved up";
        // Removing from the middle keeps the order of the rest.
        TOwnerElement *middle = children[size_t(length / 2)];
        list.RemoveElement(middle);
        EXPECT_EQ(list.IndexOf(middle), -1);
        delete middle;
        children.erase(children.begin() + length / 2);
        for (size_t i = 0; i < children.size(); ++i)
            EXPECT_EQ(list.Get(int(i)), children[i]) << i;
    }
}

TEST_F(Entities, IndexesOutOfRange)
{
    TEntity e;
    EXPECT_EQ(e.Get(0), nullptr); // no list yet: none
    e.AddElement(new TNameElement);
    EXPECT_THROW(e.Get(5), std::out_of_range);
    EXPECT_THROW(e.Get(-1), std::out_of_range);
    e.RemoveElementIndex(3);
    e.FreeElementIndex(-2);
    EXPECT_EQ(e.GetCount(), 1);
    EXPECT_EQ(e.GetPropertyIntByName("LastIndex"), 0);
}

TEST_F(Entities, InsertIntoAnEntityWithoutListOnlyAtZero)
{
    TEntity e;
    auto *x = new TOwnerElement;
    e.InsertElement(1, x);
    EXPECT_EQ(e.GetCount(), 0);
    EXPECT_EQ(x->GetOwnersCount(), 0);
    e.InsertElement(0, x);
    EXPECT_EQ(e.GetCount(), 1);
    EXPECT_EQ(x->GetOwnersCount(), 1);
}

TEST_F(Entities, NamesAreFoundWithoutRegardToCase)
{
    TOwnerEntity e;
    auto *abc = new TNameElement;
    abc->SetName("Abc");
    e.AddElement(abc);
    EXPECT_EQ(e.FindElementName("ABC"), abc);
    EXPECT_EQ(e.FindElementName("Ab"), nullptr);
    auto *t = new TTestElement;
    t->SetLabel("Buk");
    e.AddElement(t);
    EXPECT_EQ(e.FindElementByProperty("label", "BUK"), t);
    EXPECT_EQ(e.FindElementClass(TOwnerElement::staticClass()), t);
    EXPECT_EQ(e.GetClassCount(TNameElement::staticClass()), 2);
}

TEST_F(Entities, CreateSubEntityKeepsChildrenSortedAndNamesEmptyOnes)
{
    TOwnerEntity e;
    for (const char *n : {"b", "a", "c", "Ab"})
        e.CreateSubEntity(TOwnerEntity::staticClass(), n);
    // "B" finds "b" (names are found without regard to case) ...
    EXPECT_EQ(e.CreateSubEntity(TOwnerEntity::staticClass(), "B"), e.FindElementName("b"));
    // ... but the order compares character codes, capitals first.
    QStringList names;
    for (TElement *c : e.Children())
        names << c->GetName();
    EXPECT_EQ(names, (QStringList{"Ab", "a", "b", "c"}));
    TElement *unnamed = e.CreateSubEntity(TOwnerEntity::staticClass(), "");
    EXPECT_EQ(unnamed->GetName(), "no name");
    EXPECT_EQ(e.CreateSubEntity(TOwnerEntity::staticClass(), ""), unnamed);
    EXPECT_EQ(e.CreateSubEntity(TOwnerEntity::staticClass(), "A"), e.FindElementName("a"));
}

TEST_F(Entities, QuickEntityHoldsWithoutOwning)
{
    TOwnerEntity owner;
    auto *x = new TOwnerElement;
    owner.AddElement(x);
    TQuickEntity quick;
    quick.AddElement(x);
    quick.InsertElement(0, x);
    EXPECT_EQ(quick.GetCount(), 2);
    EXPECT_EQ(x->GetOwnersCount(), 1);
    quick.SetPropertyBooleanByName("ClearIt", true);
    EXPECT_EQ(quick.GetCount(), 0);
    EXPECT_EQ(owner.Get(0), x);
}

// A quick entity freed with its list full leaves every element it listed
// with its real owner: one that keeps an owners list (which used to be
// freed and vanish from its owner) and one that keeps none (which used to be
// freed while its owner still listed it).
TEST_F(Entities, FreedQuickEntityLeavesWhatItListsWithItsOwners)
{
    for (const bool onTheHeap : {true, false}) {
        int deaths = 0;
        TOwnerEntity owner;
        auto *kept = new TCounted(&deaths);
        auto *leaf = new TElement;
        owner.AddElement(kept);
        owner.AddElement(leaf);
        if (onTheHeap) {
            auto *quick = new TQuickEntity;
            quick->AddElement(kept);
            quick->AddElement(leaf);
            delete quick;
        } else {
            TQuickEntity quick;
            quick.AddElement(kept);
            quick.AddElement(leaf);
        }
        EXPECT_EQ(deaths, 0) << onTheHeap;
        ASSERT_EQ(owner.GetCount(), 2) << onTheHeap;
        EXPECT_EQ(owner.Get(0), kept);
        EXPECT_EQ(kept->GetOwnersCount(), 1);
        EXPECT_EQ(owner.Get(1)->ClassName(), QStringLiteral("TElement"));
    }
}

// Owners may form a cycle (an element owning one of its owners). Every
// owner search ends and gives the answer of the plain depth-first search.
TEST_F(Entities, OwnerSearchesEndOnAnOwnerCycle)
{
    auto *a = new TOwnerEntity;
    auto *b = new TStringEntity;
    auto *leaf = new TOwnerElement;
    a->AddElement(b);
    makeOwnerCycle(b, a);
    b->AddElement(leaf);
    auto *envelope = new TEnvelopeEntity;
    a->AddElement(envelope); // stands for a, which is in the cycle

    const ClassInfo &absent = TTestElement::staticClass();
    const ClassInfo &string = TStringEntity::staticClass();
    for (TElement *start : {static_cast<TElement *>(leaf), static_cast<TElement *>(envelope)}) {
        EXPECT_EQ(start->FindClassInOwners(absent), nullptr);
        EXPECT_EQ(start->FindClassWithOwnerInOwners(absent, a), nullptr);
        EXPECT_EQ(start->FindFirstClassWithOwnerInOwners(absent, a), nullptr);
        EXPECT_EQ(start->FindClassInOwners(string), b);
    }
    EXPECT_EQ(leaf->FindClassWithOwnerInOwners(string, a), b);
    EXPECT_EQ(a->FindFirstClassWithOwnerInOwners(string, leaf), nullptr);

    b->RemoveElement(a); // break the cycle so that a can be freed
    delete a;
}

TEST_F(Entities, WholeCountCountsSharedSubEntitiesOnce)
{
    TOwnerEntity root;
    auto *sub = new TOwnerEntity;
    for (int i = 0; i < 3; ++i)
        sub->AddElement(new TOwnerElement);
    root.AddElement(sub);
    EXPECT_EQ(root.WholeCount(), 4);
    EXPECT_EQ(root.GetPropertyIntByName("WholeCount"), 4);
    auto *other = new TOwnerEntity;
    root.AddElement(other);
    other->AddElement(sub); // reached twice, counted once below
    EXPECT_EQ(root.WholeCount(), 6);
}

// Small subtrees are counted with the entities met in a short list, larger
// ones with the general visits: either way a shared sub-entity's children
// count once, wide and deep, below, at and past the length of that list.
TEST_F(Entities, WholeCountCountsSharedSubEntitiesOnceAtAnySize)
{
    for (const int n : {1, 3, 14, 15, 16, 17, 40}) {
        TOwnerEntity wide;
        auto *shared = new TOwnerEntity;
        shared->AddElement(new TOwnerElement);
        shared->AddElement(new TOwnerElement);
        std::vector<TOwnerEntity *> subs;
        for (int i = 0; i < n; ++i) {
            subs.push_back(new TOwnerEntity);
            subs.back()->AddElement(new TOwnerElement);
            wide.AddElement(subs.back());
        }
        subs.back()->AddElement(shared); // met last ...
        subs.front()->AddElement(shared); // ... and first
        // n subs and their leaves, two entries of the shared one, its two leaves.
        EXPECT_EQ(wide.WholeCount(), 2 * n + 2 + 2) << n;

        TOwnerEntity deep;
        TOwnerEntity *last = &deep;
        for (int i = 0; i < n; ++i) {
            auto *next = new TOwnerEntity;
            last->AddElement(next);
            last = next;
        }
        last->AddElement(shared); // the bottom holds the shared one as well
        EXPECT_EQ(deep.WholeCount(), n + 1 + 2) << n;
    }
}

TEST_F(Entities, CycleOfOwnersIsWalkedOnce)
{
    auto *a = new TOwnerEntity;
    auto *b = new TOwnerEntity;
    a->AddElement(b);
    makeOwnerCycle(b, a);
    EXPECT_EQ(a->WholeCount(), 2);
    b->RemoveElement(a);
    delete a;
}

TEST_F(Entities, AnElementIsNeverAddedBelowItself)
{
    TOwnerEntity a, side;
    a.SetName(QStringLiteral("A"));
    auto *b = new TOwnerEntity;
    auto *c = new TOwnerEntity;
    c->SetName(QStringLiteral("C"));
    a.AddElement(b);
    b->AddElement(c);
    side.AddElement(c); // c has two owners: the walk up takes both roads

    const auto refused = refusalOf;
    EXPECT_EQ(refused([&] { a.AddElement(&a); }), QString::fromUtf8("Prvek \"A\" nelze vložit sám do sebe."));
    EXPECT_EQ(refused([&] { c->AddElement(&a); }),
              QString::fromUtf8("Prvek \"A\" nelze vložit do prvku \"C\", který je jeho součástí: "
                                "prvek by vlastnil sám sebe."));
    EXPECT_NE(refused([&] { c->InsertElement(0, &a); }), QStringLiteral("přijato"));
    EXPECT_NE(refused([&] { b->AddElement(&a); }), QStringLiteral("přijato"));
    EXPECT_NE(refused([&] { SetObjectPropertyByName(c, QStringLiteral("NextElement"), &a); }),
              QStringLiteral("přijato"));
    EXPECT_NE(refused([&] { c->AddElement(&side); }), QStringLiteral("přijato"));
    EXPECT_EQ(c->GetCount(), 0);
    EXPECT_EQ(b->GetCount(), 1);
    EXPECT_EQ(a.GetOwnersCount(), 0);
    EXPECT_EQ(side.GetOwnersCount(), 0);

    // Elsewhere in the tree the same elements are taken as before.
    auto *d = new TOwnerEntity;
    c->AddElement(d);
    side.AddElement(d);
    EXPECT_EQ(d->GetOwnersCount(), 2);
    a.AddElement(c); // a second road to c, no cycle
    EXPECT_EQ(c->GetOwnersCount(), 3);
}

// A run added at once takes the same children in the same order as
// AddElement one by one, nil ones left out; a refused one raises the same
// error with those before it added and none after it. The entity hangs
// below a chain of single owners (walked once for the run) or below two
// owners (each child checked in full).
TEST_F(Entities, AddElementsRunTakesAndRefusesAsAddElementOneByOne)
{
    for (const bool twoOwners : {false, true}) {
        SCOPED_TRACE(twoOwners ? "two owners" : "a chain of owners");
        TOwnerEntity top, side;
        top.SetName(QStringLiteral("TOP"));
        auto *middle = new TOwnerEntity;
        auto *into = new TOwnerEntity;
        into->SetName(QStringLiteral("INTO"));
        top.AddElement(middle);
        middle->AddElement(into);
        if (twoOwners)
            side.AddElement(into);
        auto *a = new TOwnerEntity;
        auto *b = new TOwnerEntity;
        auto *shared = new TOwnerEntity; // held elsewhere too
        side.AddElement(shared);

        TElement *run[] = {a, nullptr, shared, b, a};
        into->AddElementsRun(run, 5);
        EXPECT_EQ(into->Children(), (std::vector<TElement *>{a, shared, b, a}));
        EXPECT_EQ(a->GetOwnersCount(), 2);
        EXPECT_EQ(shared->GetOwnersCount(), 2);

        auto *c = new TOwnerEntity;
        for (TElement *refused : {static_cast<TElement *>(&top), static_cast<TElement *>(into)}) {
            TElement *bad[] = {c, refused, b};
            const QString runError = refusalOf([&] { into->AddElementsRun(bad, 3); });
            EXPECT_EQ(into->IndexOf(c), 4);
            EXPECT_EQ(into->IndexOf(b), 2);
            into->RemoveElement(c);
            const QString oneError = refusalOf([&] { into->AddElement(refused); });
            EXPECT_NE(runError, QStringLiteral("přijato"));
            EXPECT_EQ(runError, oneError);
            EXPECT_EQ(into->GetCount(), 4);
        }
        delete c;
        if (twoOwners)
            side.RemoveElement(into);
    }
}

// A leaf below a wide and deep net of owners: the walk up meets many
// owners (more than it keeps at hand) and still finds the top one, the
// middle ones and a far corner, and takes an element outside the net.
TEST_F(Entities, AnElementIsNeverAddedBelowItselfThroughManyOwners)
{
    for (int width : {2, 5, 40}) {
        SCOPED_TRACE(width);
        TOwnerEntity top;
        std::vector<TOwnerEntity *> row{&top};
        std::vector<std::unique_ptr<TOwnerEntity>> kept;
        // Three rows below the top, each element owned by every element of
        // the row above.
        for (int depth = 0; depth < 3; ++depth) {
            std::vector<TOwnerEntity *> next;
            for (int i = 0; i < width; ++i) {
                auto *e = new TOwnerEntity;
                for (TOwnerEntity *owner : row)
                    owner->AddElement(e);
                next.push_back(e);
            }
            row = next;
        }
        auto *leaf = new TOwnerEntity;
        for (TOwnerEntity *owner : row)
            owner->AddElement(leaf);
        EXPECT_THROW(leaf->AddElement(&top), EPluvoError);
        EXPECT_THROW(leaf->AddElement(row.back()), EPluvoError);
        TOwnerEntity *corner = ElementAs<TOwnerEntity>(top.Get(top.GetCount() - 1));
        EXPECT_THROW(leaf->AddElement(corner), EPluvoError);
        auto *outside = new TOwnerEntity;
        kept.emplace_back(outside);
        EXPECT_NO_THROW(leaf->AddElement(outside));
        leaf->RemoveElement(outside);
        EXPECT_EQ(leaf->GetCount(), 0);
    }
}

// A vouching scope leaves out the walk up the owners only for its own pair
// of element and entity, only while it lives, and never the check of the
// entity itself or of a typed container's class.
TEST_F(Entities, VouchedAddSkipsOnlyTheOwnerWalkOfItsOwnPair)
{
    TOwnerEntity top, other;
    top.SetName(QStringLiteral("T"));
    auto *middle = new TOwnerEntity;
    auto *low = new TOwnerEntity;
    top.AddElement(middle);
    middle->AddElement(low);
    const auto taken = [](TEntity *into, TElement *element) {
        try {
            into->AddElement(element);
        } catch (const EPluvoError &) {
            return false;
        }
        into->RemoveElement(element);
        return true;
    };
    struct Case {
        const char *what;
        const TElement *vouchedElement;
        const TEntity *vouchedInto;
        bool taken;
    };
    auto *fresh = new TOwnerEntity;
    const Case cases[] = {
        {"no scope: the owner is refused", nullptr, nullptr, false},
        {"a scope for another entity", &top, middle, false},
        {"a scope for another element", fresh, low, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const KnownNotOwnerScope vouch(c.vouchedElement, c.vouchedInto);
        EXPECT_EQ(taken(low, &top), c.taken);
        EXPECT_EQ(top.GetOwnersCount(), 0);
    }
    {
        // Nested scopes each vouch for their own pair; an element made just
        // now is taken through the vouched path.
        const KnownNotOwnerScope outer(fresh, low);
        const KnownNotOwnerScope inner(&other, middle);
        EXPECT_TRUE(KnownNotOwnerScope::Vouches(fresh, low));
        EXPECT_TRUE(KnownNotOwnerScope::Vouches(&other, middle));
        EXPECT_FALSE(KnownNotOwnerScope::Vouches(fresh, middle));
        EXPECT_FALSE(taken(low, low)) << "the entity itself is refused under any vouch";
        low->AddElement(fresh);
    }
    EXPECT_FALSE(KnownNotOwnerScope::Vouches(fresh, low)) << "gone with its scope";
    EXPECT_EQ(fresh->GetOwnerEntity(0), low);
    TTypedOwnerEntity<TStringEntity> typed;
    {
        TOwnerElement foreign;
        const KnownNotOwnerScope vouch(&foreign, &typed);
        EXPECT_FALSE(taken(&typed, &foreign)) << "the class of a typed container is still checked";
    }

    // HasOnlyOwner: exactly one owner, the one named.
    auto *shared = new TOwnerEntity;
    middle->AddElement(shared);
    EXPECT_TRUE(HasOnlyOwner(shared, middle));
    EXPECT_FALSE(HasOnlyOwner(shared, low));
    other.AddElement(shared);
    EXPECT_FALSE(HasOnlyOwner(shared, middle));
    EXPECT_FALSE(HasOnlyOwner(&top, nullptr));
    EXPECT_FALSE(HasOnlyOwner(nullptr, middle));
    other.RemoveElement(shared);
}

TEST_F(Entities, TypedContainerTakesOnlyItsClass)
{
    TTypedOwnerEntity<TStringEntity> box;
    box.SetName(QStringLiteral("Hodnoty"));
    auto *text = new TStringEntity;
    box.AddElement(text);
    EXPECT_EQ(box.Item(0), text);
    TOwnerElement foreign;
    foreign.SetName(QStringLiteral("cizi"));
    try {
        SetObjectPropertyByName(&box, QStringLiteral("NextElement"), &foreign);
        ADD_FAILURE() << "a foreign child was taken";
    } catch (const EPluvoError &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Prvek \"cizi\" třídy TOwnerElement nelze vložit do \"Hodnoty\": "
                                                 "patří do něj jen prvky třídy TStringEntity."));
    }
    EXPECT_THROW(box.InsertElement(0, &foreign), EPluvoError);
    EXPECT_EQ(box.GetCount(), 1);
    EXPECT_TRUE(foreign.NoOwners());
}

TEST_F(Entities, AliasesNameOtherChildren)
{
    TOwnerEntity e;
    auto *x = new TOwnerElement;
    x->SetName("Skutecne");
    e.SetElement("Prezdivka", x);
    EXPECT_EQ(e.GetElement("PREZDIVKA"), x);
    EXPECT_EQ(e.GetElement("Skutecne"), x);
    auto *y = new TOwnerElement;
    e.SetElement("Prezdivka", y); // the old target is freed
    EXPECT_EQ(e.GetElement("Prezdivka"), y);
    EXPECT_EQ(e.FindElementName("Skutecne"), nullptr);
}

TEST_F(Entities, WriteOnlyActionsAddFreeAndRemove)
{
    TOwnerEntity source, target;
    auto *x = new TOwnerElement;
    auto *y = new TOwnerElement;
    source.AddElement(x);
    source.AddElement(y);
    target.SetPropertyStringByName("AddAllFromRev",
                                   source.GetPropertyStringByName("ID") /* not a reference: nothing */);
    EXPECT_EQ(target.GetCount(), 0);
    target.SetAddAllFromRev(&source);
    ASSERT_EQ(target.GetCount(), 2);
    EXPECT_EQ(target.Get(0), y);
    target.SetElementToRemove(y);
    EXPECT_EQ(target.GetCount(), 1);
    EXPECT_EQ(y->GetOwnersCount(), 1);
    target.SetElementToFree(x); // shared with source: only detached
    EXPECT_EQ(source.GetCount(), 2);
    EXPECT_EQ(x->GetOwnersCount(), 1);
}

TEST_F(Entities, HardAndFastFreeEmptyTheList)
{
    int deaths = 0;
    TOwnerEntity keeper;
    auto *shared = new TCounted(&deaths);
    keeper.AddElement(shared);
    TOwnerEntity box;
    box.AddElement(shared);
    box.AddElement(new TCounted(&deaths));
    box.HardFreeAll();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(keeper.GetCount(), 0);

    auto *inner = new TOwnerEntity;
    inner->AddElement(new TCounted(&deaths));
    box.AddElement(inner);
    box.FastFreeAll();
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(box.GetCount(), 0);
}

// Writes its name into a shared log when the timer reaches it.
class TTimed : public TOwnerElement {
public:
    TTimed(const char *name, QStringList *log) : m_log(log) { SetName(name); }
    void OnTimer() override { m_log->append(GetName()); }

private:
    QStringList *m_log;
};

TEST_F(Entities, OnTimerReachesEveryChildInOrderThroughSubEntities)
{
    QStringList log;
    TOwnerEntity root;
    root.AddElement(new TTimed("a", &log));
    auto *sub = new TOwnerEntity;
    sub->AddElement(new TTimed("b", &log));
    sub->AddElement(new TTimed("c", &log));
    root.AddElement(sub);
    root.AddElement(new TOwnerEntity); // an empty sub-entity passes nothing on
    root.AddElement(new TTimed("d", &log));
    root.OnTimer();
    EXPECT_EQ(log, (QStringList{"a", "b", "c", "d"}));
}

TEST_F(Entities, ExchangeFieldElementFreesTheHeldChildAndAddsTheNewOne)
{
    int deaths = 0;
    TOwnerEntity e;
    ChildField<TOwnerElement> field;
    auto *already = new TCounted(&deaths);
    e.AddElement(already);
    field.exchange(e, already); // empty field, already a child
    EXPECT_EQ(field.get(), already);
    EXPECT_EQ(e.GetCount(), 1);
    auto *next = new TCounted(&deaths);
    field.exchange(e, next);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(field.get(), next);
    ASSERT_EQ(e.GetCount(), 1);
    EXPECT_EQ(e.Get(0), next);
}

// Holds answers from the owners of an element that keeps them and from
// the list for one that keeps none; an element held elsewhere, or once
// and then taken out, is not held.
TEST_F(Entities, OwnerEntityHoldsWhatItLists)
{
    TOwnerEntity box, elsewhere;
    auto *keeping = new TOwnerElement; // keeps its owners
    auto *plain = new TElement;        // keeps none
    auto *other = new TOwnerElement;
    ASSERT_TRUE(keeping->KeepsOwnersList());
    ASSERT_FALSE(plain->KeepsOwnersList());
    box.AddElement(keeping);
    box.AddElement(plain);
    elsewhere.AddElement(other);
    EXPECT_TRUE(box.Holds(keeping));
    EXPECT_TRUE(box.Holds(plain));
    EXPECT_FALSE(box.Holds(other));
    EXPECT_FALSE(box.Holds(nullptr));
    box.RemoveElement(keeping);
    box.RemoveElement(plain);
    EXPECT_FALSE(box.Holds(keeping));
    EXPECT_FALSE(box.Holds(plain));
    delete keeping;
    delete plain;
}

// A name reads back exactly as it was given, one after another: a text, an
// empty text (not none) and none, with the class name read in place of
// either of the last two.
TEST_F(Entities, AnEntitysNameReadsBackAsGiven)
{
    const QString names[] = {QStringLiteral("Vrstva"), QLatin1String(""), QString(), QLatin1String(""),
                             QStringLiteral("Jiná"), QString(), QStringLiteral("Třetí"), QStringLiteral("Čtvrtá")};
    TNameEntity e;
    EXPECT_TRUE(e.StoredName().isNull());
    for (const QString &name : names) {
        SCOPED_TRACE(name.isNull() ? "none" : name.isEmpty() ? "empty" : qPrintable(name));
        e.SetName(name);
        EXPECT_EQ(e.StoredName(), name);
        EXPECT_EQ(e.StoredName().isNull(), name.isNull());
        EXPECT_EQ(e.StoreName(), !name.isEmpty());
        EXPECT_EQ(e.GetName(), name.isEmpty() ? e.ClassName() : name);
        EXPECT_EQ(e.GetSize(), int(sizeof(TNameEntity)) + (name.isEmpty() ? 0 : int(name.size()) + 1));
    }
    // Two entities given an empty name keep apart what they are given next.
    TNameEntity other;
    other.SetName(QLatin1String(""));
    e.SetName(QLatin1String(""));
    other.SetName(QStringLiteral("B"));
    EXPECT_EQ(e.StoredName(), QLatin1String(""));
    EXPECT_FALSE(e.StoredName().isNull());
    EXPECT_EQ(other.StoredName(), QStringLiteral("B"));
}

// Holding removals back and having its list asked for are kept side by
// side: neither loses the other.
TEST_F(Entities, AListHoldingRemovalsBackStillReadsAsAskedFor)
{
    TOwnerEntity fresh;
    EXPECT_EQ(fresh.Get(0), nullptr); // never asked for: reads as no list at all
    TOwnerEntity layer;
    {
        const DeferredRemovals batch(&layer);
    }
    EXPECT_THROW(layer.Get(0), std::out_of_range);
    auto *a = new TOwnerElement;
    auto *b = new TOwnerElement;
    layer.AddElement(a);
    layer.AddElement(b);
    {
        const DeferredRemovals batch(&layer);
        layer.FreeElement(a);
        EXPECT_EQ(layer.RemovalSweeps(), 0);
    }
    EXPECT_EQ(layer.RemovalSweeps(), 1);
    EXPECT_EQ(layer.Children(), (std::vector<TElement *>{b}));
    EXPECT_THROW(layer.Get(1), std::out_of_range);
}

// Removals held back by a DeferredRemovals scope: children freed, removed
// and added again in any mix leave the list exactly as the same steps one
// by one would (the rest in their order, an element listed twice losing its
// first place first), every child leaves its owners at once, and the list
// is swept once for the whole batch unless it is read in between.
TEST_F(Entities, HeldBackRemovalsLeaveTheListAsRemovalsOneByOne)
{
    enum Op { Free, FreeByLayer, Remove, AddAgain, Read };
    struct Step {
        Op op;
        int child;
    };
    struct Case {
        const char *name;
        std::vector<Step> steps;
        int sweeps; // of the list, the scope's closing included
    };
    const std::vector<Case> cases = {
        {"frees from the front, middle and end", {{Free, 0}, {Free, 5}, {Free, 9}, {Free, 4}}, 1},
        {"every child freed", {{Free, 9}, {Free, 0}, {Free, 1}, {Free, 2}, {Free, 3}, {Free, 4}, {Free, 5},
                               {Free, 6}, {Free, 7}, {Free, 8}}, 1},
        {"removed, kept alive and added again", {{Remove, 3}, {AddAgain, 3}, {Free, 7}}, 1},
        {"removed twice after adding again", {{Remove, 2}, {AddAgain, 2}, {Remove, 2}, {Free, 6}}, 1},
        {"listed twice loses its first place first", {{AddAgain, 4}, {Remove, 4}, {Free, 1}}, 1},
        {"a read between frees sweeps at once", {{Free, 8}, {Read, 0}, {Free, 1}, {Free, 2}}, 2},
        {"nothing removed, nothing swept", {{AddAgain, 1}, {Read, 0}}, 0},
        {"freed through the layer, one held elsewhere only let go",
         {{FreeByLayer, 4}, {FreeByLayer, 9}, {FreeByLayer, 1}}, 1},
        {"freed through the layer twice while listed twice", {{AddAgain, 5}, {FreeByLayer, 5}, {FreeByLayer, 5}}, 1},
        {"freed through the layer around a read", {{FreeByLayer, 7}, {Read, 0}, {Remove, 2}, {FreeByLayer, 0}}, 2},
    };
    constexpr int kChildren = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int deaths = 0;
        TOwnerEntity layer, keeper;
        std::vector<TOwnerElement *> children;
        for (int i = 0; i < kChildren; ++i) {
            children.push_back(new TCounted(&deaths));
            layer.AddElement(children.back());
        }
        // Every third child is held by a second owner as well.
        for (int i = 0; i < kChildren; i += 3)
            keeper.AddElement(children[size_t(i)]);
        std::vector<TOwnerElement *> expected = children;
        std::vector<bool> freed(kChildren, false);
        const int sweepsBefore = layer.RemovalSweeps();
        {
            const DeferredRemovals batch(&layer);
            for (const Step &s : c.steps) {
                TOwnerElement *child = children[size_t(s.child)];
                const auto first = std::find(expected.begin(), expected.end(), child);
                switch (s.op) {
                case Free:
                    expected.erase(first);
                    delete child;
                    freed[size_t(s.child)] = true;
                    break;
                case FreeByLayer: {
                    // Freed only when the layer is its one owner.
                    const bool alone = child->GetOwnersCount() <= 1;
                    expected.erase(first);
                    layer.FreeElement(child);
                    freed[size_t(s.child)] = alone;
                    break;
                }
                case Remove:
                    expected.erase(first);
                    layer.RemoveElement(child);
                    EXPECT_EQ(child->GetOwnersCount(),
                              (s.child % 3 == 0 ? 1 : 0) + std::count(expected.begin(), expected.end(), child))
                        << "left the layer at once, once per removal";
                    break;
                case AddAgain:
                    expected.push_back(child);
                    layer.AddElement(child);
                    break;
                case Read:
                    EXPECT_EQ(layer.GetCount(), int(expected.size()));
                    break;
                }
            }
        }
        EXPECT_EQ(layer.RemovalSweeps() - sweepsBefore, c.sweeps);
        ASSERT_EQ(layer.GetCount(), int(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(layer.Get(int(i)), expected[i]) << i;
        // Freed children left every owner; the rest list the layer once per
        // place they have in it.
        int keptByKeeper = 0;
        for (int i = 0; i < kChildren; ++i) {
            if (freed[size_t(i)])
                continue;
            TOwnerElement *child = children[size_t(i)];
            keptByKeeper += i % 3 == 0 ? 1 : 0;
            int asOwner = 0;
            for (int k = 0; k < child->GetOwnersCount(); ++k)
                asOwner += child->GetOwnerEntity(k) == &layer ? 1 : 0;
            EXPECT_EQ(asOwner, std::count(expected.begin(), expected.end(), child)) << i;
        }
        EXPECT_EQ(keeper.GetCount(), keptByKeeper);
        EXPECT_EQ(deaths, int(std::count(freed.begin(), freed.end(), true)));
        for (int i = 0; i < kChildren; ++i)
            if (!freed[size_t(i)] && children[size_t(i)]->NoOwners())
                delete children[size_t(i)];
    }
}

// A freed owner entity reports each owner that is no container, once, and
// leaves the lists of the containers that held it; with containers alone
// nothing is reported.
TEST_F(Entities, FreedOwnerEntityReportsOwnersThatAreNoContainers)
{
    struct Case {
        const char *what;
        int containers;
        int others;
    };
    const Case cases[] = {
        {"one container", 1, 0},
        {"two containers", 2, 0},
        {"one owner element", 0, 1},
        {"a container and two owner elements", 1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        port::ScriptedHost host;
        std::vector<std::unique_ptr<TOwnerEntity>> containers;
        std::vector<std::unique_ptr<TOwnerElement>> others;
        auto *entity = new TOwnerEntity;
        for (int i = 0; i < c.containers; ++i) {
            containers.push_back(std::make_unique<TOwnerEntity>());
            containers.back()->AddElement(entity);
        }
        for (int i = 0; i < c.others; ++i) {
            others.push_back(std::make_unique<TOwnerElement>());
            entity->AddOwner(others.back().get());
        }
        delete entity;
        EXPECT_EQ(host.messages().count(QStringLiteral("TOwnerEntity.Destroy: Špatný vlastník")), c.others);
        EXPECT_EQ(host.messages().size(), c.others);
        for (const auto &container : containers)
            EXPECT_EQ(container->GetCount(), 0);
    }
}

// Answers kept from walks over children hold while the ownership count
// stands: every change of an entity's list of children moves it, also for
// children that keep no owner list and for writes that tell no owner list.
TEST_F(Entities, EveryChangeOfAListOfChildrenMovesTheOwnershipCount)
{
    // Each change answers the children it took out of the list unfreed.
    using Orphans = std::vector<TElement *>;
    struct Case {
        const char *change;
        std::function<Orphans(TOwnerEntity &, TElement *listed, TElement *plain)> apply;
    };
    const std::vector<Case> cases = {
        {"a listing child added", [](auto &e, auto *, auto *) { e.AddElement(new TOwnerElement); return Orphans{}; }},
        {"a plain child added", [](auto &e, auto *, auto *) { e.AddElement(new TElement); return Orphans{}; }},
        {"a plain child inserted", [](auto &e, auto *, auto *) { e.InsertElement(0, new TElement); return Orphans{}; }},
        {"plain children added in a run",
         [](auto &e, auto *, auto *) {
             TElement *run[] = {new TElement, new TElement};
             e.AddElementsRun(run, 2);
             return Orphans{};
         }},
        {"a slot written",
         [](auto &e, auto *, auto *plain) {
             e.Put(1, new TElement);
             return Orphans{plain};
         }},
        {"two children changing places", [](auto &e, auto *, auto *) { e.ExchangeElementsIndex(0, 1); return Orphans{}; }},
        {"the list cleared",
         [](auto &e, auto *listed, auto *plain) {
             e.Clear();
             return Orphans{listed, plain};
         }},
        {"a listing child removed", [](auto &e, auto *listed, auto *) { e.RemoveElement(listed); return Orphans{listed}; }},
        {"a listing child freed", [](auto &e, auto *listed, auto *) { e.FreeElement(listed); return Orphans{}; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        TOwnerEntity entity;
        auto *listed = new TOwnerElement;
        auto *plain = new TElement;
        entity.AddElement(listed);
        entity.AddElement(plain);
        const quint64 before = OwnershipEpoch();
        const Orphans orphans = c.apply(entity, listed, plain);
        EXPECT_NE(OwnershipEpoch(), before);
        for (TElement *orphan : orphans)
            delete orphan;
    }
}

namespace {

// Distinct element addresses for a list that only stores them.
TElement *fake(int i)
{
    return reinterpret_cast<TElement *>(quintptr(i + 1) * 16);
}

// The list reads exactly as the vector: size, order from either end, the
// ends, bounds, the copy it converts to; it has a block exactly while it has
// room.
void expectSameAs(const TSuperList &l, const std::vector<TElement *> &v)
{
    ASSERT_EQ(l.size(), v.size());
    EXPECT_EQ(l.empty(), v.empty());
    EXPECT_TRUE(l == v);
    EXPECT_EQ(std::vector<TElement *>(l), v);
    EXPECT_TRUE(std::equal(l.rbegin(), l.rend(), v.rbegin(), v.rend()));
    EXPECT_EQ(size_t(l.end() - l.begin()), l.size());
    EXPECT_GE(l.capacity(), l.size());
    EXPECT_EQ(l.data() == nullptr, l.capacity() == 0);
    if (!v.empty()) {
        EXPECT_EQ(l.front(), v.front());
        EXPECT_EQ(l.back(), v.back());
        EXPECT_EQ(l.at(v.size() - 1), v.back());
    }
    EXPECT_THROW(l.at(v.size()), std::out_of_range);
}

} // namespace

// Every change a caller makes to a list of children, made to the list and
// to a plain vector side by side, leaves both reading the same after each
// step.
TEST(ChildList, ChangesLeaveItAsTheSameChangesLeaveAVector)
{
    struct Step {
        std::function<void(TSuperList &)> list;
        std::function<void(std::vector<TElement *> &)> vector;
    };
    // One change, written once for both.
    const auto both = [](auto change) { return Step{change, change}; };
    const auto fill = [](int from, int count) {
        return [from, count](auto &c) {
            for (int i = from; i < from + count; ++i)
                c.push_back(fake(i));
        };
    };
    struct Case {
        const char *name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"grows from none through many", {both(fill(0, 1)), both(fill(1, 2)), both(fill(3, 1000))}},
        {"one inserted at the front, middle and end of none and of some",
         {both([](auto &c) { c.insert(c.begin(), fake(90)); }), both(fill(0, 5)),
          both([](auto &c) { c.insert(c.begin(), fake(91)); }),
          both([](auto &c) { c.insert(c.begin() + 3, fake(92)); }),
          both([](auto &c) { c.insert(c.end(), fake(93)); })}},
        {"runs inserted at the front, middle and end",
         {both(fill(0, 4)),
          both([](auto &c) {
              const std::vector<TElement *> run{fake(90), fake(91), fake(92)};
              c.insert(c.begin(), run.begin(), run.end());
          }),
          both([](auto &c) { c.insert(c.begin() + 2, {fake(93), fake(94)}); }),
          both([](auto &c) { c.insert(c.end(), 3, fake(95)); }),
          both([](auto &c) { c.insert(c.begin() + 1, size_t(0), fake(96)); })}},
        // (A vector is given a copy of the run: its own would not do.)
        {"its own children inserted into it as a run, room made meanwhile",
         {both(fill(0, 3)),
          Step{[](TSuperList &c) { c.insert(c.begin() + 1, c.begin(), c.end()); },
               [](std::vector<TElement *> &c) {
                   const std::vector<TElement *> run = c;
                   c.insert(c.begin() + 1, run.begin(), run.end());
               }},
          Step{[](TSuperList &c) { c.insert(c.end(), c.begin() + 2, c.begin() + 5); },
               [](std::vector<TElement *> &c) {
                   const std::vector<TElement *> run(c.begin() + 2, c.begin() + 5);
                   c.insert(c.end(), run.begin(), run.end());
               }}}},
        {"one erased at the front, middle and end",
         {both(fill(0, 7)), both([](auto &c) { c.erase(c.begin()); }),
          both([](auto &c) { c.erase(c.begin() + 2); }), both([](auto &c) { c.erase(c.end() - 1); }),
          both([](auto &c) { c.pop_back(); })}},
        {"ranges erased: empty, inner, to the end, all",
         {both(fill(0, 10)), both([](auto &c) { c.erase(c.begin() + 4, c.begin() + 4); }),
          both([](auto &c) { c.erase(c.begin() + 1, c.begin() + 4); }),
          both([](auto &c) { c.erase(c.begin() + 5, c.end()); }),
          both([](auto &c) { c.erase(c.begin(), c.end()); })}},
        {"cleared, then filled again in its room",
         {both(fill(0, 9)), both([](auto &c) { c.clear(); }),
          both([](auto &c) { EXPECT_GE(c.capacity(), 9u) << "clearing keeps the room"; }), both(fill(20, 3))}},
        {"resized up with none or a child, down, to none",
         {both(fill(0, 2)), both([](auto &c) { c.resize(5); }), both([](auto &c) { c.resize(8, fake(50)); }),
          both([](auto &c) { c.resize(3); }), both([](auto &c) { c.resize(0); })}},
        {"reserved exactly, shrunk to its size, given back when empty",
         {both([](auto &c) { c.reserve(20); }), both([](auto &c) { EXPECT_EQ(c.capacity(), 20u); }),
          both(fill(0, 6)), both([](auto &c) { c.shrink_to_fit(); }),
          both([](auto &c) { EXPECT_EQ(c.capacity(), 6u); }), both([](auto &c) { c.clear(); }),
          both([](auto &c) { c.shrink_to_fit(); }), both([](auto &c) { EXPECT_EQ(c.capacity(), 0u); }),
          both(fill(7, 2))}},
        {"swapped with a filled vector and with an empty one",
         {both(fill(0, 4)),
          both([](auto &c) {
              std::vector<TElement *> other{fake(80), fake(81)};
              const std::vector<TElement *> before(c.begin(), c.end());
              c.swap(other);
              EXPECT_EQ(other, before);
          }),
          both([](auto &c) {
              std::vector<TElement *> none;
              const std::vector<TElement *> before(c.begin(), c.end());
              c.swap(none);
              EXPECT_EQ(none, before);
              EXPECT_EQ(c.capacity(), 0u) << "an empty vector's room";
          }),
          both(fill(10, 3))}},
        {"assigned from a run", {both(fill(0, 5)), both([](auto &c) {
                                     const std::vector<TElement *> run{fake(70), fake(71)};
                                     c.assign(run.begin(), run.end());
                                 })}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TSuperList list;
        std::vector<TElement *> model;
        expectSameAs(list, model);
        EXPECT_EQ(list.data(), nullptr) << "no block before the first child";
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            c.steps[i].list(list);
            c.steps[i].vector(model);
            expectSameAs(list, model);
        }
    }
}

// Growing one child at a time costs a bounded number of moves of the
// block: its room doubles, and a list never has more than twice its
// children's room.
TEST(ChildList, RoomDoublesAsItGrows)
{
    TSuperList list;
    int moves = 0;
    size_t room = 0;
    constexpr int kChildren = 100000;
    for (int i = 0; i < kChildren; ++i) {
        list.push_back(fake(i));
        if (list.capacity() != room) {
            ++moves;
            room = list.capacity();
        }
        ASSERT_LE(list.capacity(), 2 * list.size());
    }
    EXPECT_LE(moves, 18);
    EXPECT_EQ(list[kChildren - 1], fake(kChildren - 1));
    TSuperList other;
    other.push_back(fake(-1));
    list.swap(other);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(other.size(), size_t(kChildren));
}

// The fields linked to a list and the removals it holds back belong to the
// entity, not to the block of children: they work while the block moves as
// the list grows, and on a list whose block went back when its children
// were freed and that is filled again.
TEST_F(Entities, ChildListBlockMovesAndGoesBackUnderFieldsAndHeldRemovals)
{
    int deaths = 0;
    TOwnerEntity layer;
    EXPECT_EQ(layer.Children().data(), nullptr) << "no child yet: no block";

    // A field's child stays held while a few hundred children come and go
    // around it.
    ChildField<TOwnerEntity> field;
    TOwnerEntity *held = field.getOrCreate(layer);
    for (int i = 0; i < 300; ++i)
        layer.AddElement(new TCounted(&deaths));
    layer.InsertElement(0, new TCounted(&deaths));
    layer.FreeElementIndex(layer.GetCount() - 1);
    layer.FreeElementIndex(150);
    EXPECT_EQ(field.get(), held);
    EXPECT_EQ(layer.IndexOf(held), 1);
    layer.FreeElement(held);
    EXPECT_EQ(field.get(), nullptr);

    // Removals held back while more children are added at the end (no
    // sweep), moving the block: one sweep leaves the rest in order.
    std::vector<TElement *> expected = layer.Children();
    {
        const DeferredRemovals batch(&layer);
        for (int i = 0; i < 600; ++i) {
            auto *child = new TCounted(&deaths);
            layer.AddElement(child);
            expected.push_back(child);
            if (i % 3 == 0) {
                layer.FreeElement(expected[size_t(i)]);
                expected.erase(expected.begin() + i);
                expected.insert(expected.begin() + i, nullptr); // keeps the indexes of the rest
            }
        }
        EXPECT_EQ(layer.RemovalSweeps(), 0);
    }
    EXPECT_EQ(layer.RemovalSweeps(), 1);
    expected.erase(std::remove(expected.begin(), expected.end(), nullptr), expected.end());
    EXPECT_EQ(layer.Children(), expected);

    // Its last child freed, the list has no block; filled again, both work.
    layer.FreeAll();
    EXPECT_EQ(deaths, 301 + 600);
    EXPECT_EQ(layer.GetCount(), 0);
    EXPECT_EQ(layer.Children().capacity(), 0u);
    EXPECT_EQ(layer.Children().data(), nullptr);
    held = field.getOrCreate(layer);
    auto *again = new TCounted(&deaths);
    layer.AddElement(again);
    EXPECT_EQ(layer.Children(), (std::vector<TElement *>{held, again}));
    layer.FreeElement(held);
    EXPECT_EQ(field.get(), nullptr);
    {
        const DeferredRemovals batch(&layer);
        layer.FreeElement(again);
        EXPECT_EQ(layer.GetCount(), 0) << "a read sweeps at once";
    }
    EXPECT_EQ(deaths, 302 + 600);
}
