#include "platform/core/testing/ObjectModelTest.h"
#include "platform/core/testing/TestClasses.h"

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/TreeCheck.h"

#include <gtest/gtest.h>

#include <utility>

using namespace pluvo;
using namespace pluvo::test;

class TreeCheck : public ObjectModelTest {
protected:
    void SetUp() override
    {
        registerTestClasses();
        if (!ElementTrackingEnabled())
            GTEST_SKIP() << "elements are noted in debug builds only";
    }
};

// Each fault is made by hand, found by the check, and mended again so that
// the fixture's own check after the test passes.
TEST_F(TreeCheck, FindsEachFaultOfTheBookkeeping)
{
    EXPECT_TRUE(CheckElementTrees().isEmpty()) << CheckElementTrees().join('\n').toStdString();

    TOwnerEntity box;
    box.SetName("box");
    struct Fault {
        const char *expected;
        std::function<void()> make;
        std::function<void()> mend;
    };
    auto *leaf = new TElement;
    auto *stray = new TOwnerElement;
    stray->SetName("stray");
    // A field that can be pointed anywhere, as a faulty class might.
    struct RawField : ChildField<TOwnerElement> {
        using ChildFieldBase::point;
    } field;
    const Fault faults[] = {
        {"lists a freed element",
         [&] {
             box.AddElement(leaf);
             delete leaf; // keeps no owners list: the box still lists it
         },
         [&] { box.Clear(); }},
        {"does not list its owner", [&] { box.Put(0, stray); }, // listed without owner bookkeeping
         [&] { box.Clear(); }},
        {"which does not hold it", [&] { stray->AddOwner(&box); }, [&] { stray->RemoveOwner(&box); }},
        {"has a child field holding", [&] { field.point(&box, stray); }, [&] { field.forget(); }},
    };
    for (const Fault &f : faults) {
        f.make();
        const QStringList problems = CheckElementTrees();
        ASSERT_EQ(problems.size(), 1) << f.expected << ": " << problems.join('\n').toStdString();
        EXPECT_TRUE(problems[0].contains(QString::fromUtf8(f.expected))) << problems[0].toStdString();
        f.mend();
        EXPECT_TRUE(CheckElementTrees().isEmpty()) << f.expected;
    }
    delete stray;
}

namespace {

// An entity that keeps its children as a count until its list is read.
class TKeepsCount : public TOwnerEntity {
public:
    void keep(int count)
    {
        m_kept = count;
        setFlag(FlagHeldChildren, count > 0);
    }

protected:
    void MakeHeldChildren() override
    {
        setFlag(FlagHeldChildren, false);
        for (int n = std::exchange(m_kept, 0); n > 0; --n)
            AddElement(new TOwnerElement);
    }
    void DropHeldChildren() override { m_kept = 0; }
    int HeldChildCount() const override { return m_kept; }

private:
    int m_kept = 0;
};

} // namespace

// The check reads the lists as they are: children kept as values stay
// values (they are no elements, nothing to find freed), and removals held
// back are not swept; a freed element the list still holds is found all
// the same.
TEST_F(TreeCheck, ReadsListsWithoutChangingThem)
{
    TKeepsCount keeper;
    keeper.keep(3);
    EXPECT_TRUE(CheckElementTrees().isEmpty()) << CheckElementTrees().join('\n').toStdString();
    EXPECT_EQ(keeper.HeldChildrenToWrite(), 3) << "the check made the kept children";
    EXPECT_EQ(keeper.GetCount(), 3);
    EXPECT_EQ(keeper.HeldChildrenToWrite(), -1);
    EXPECT_TRUE(CheckElementTrees().isEmpty()) << CheckElementTrees().join('\n').toStdString();

    TOwnerEntity layer;
    auto *twice = new TOwnerElement;
    auto *gone = new TOwnerElement;
    auto *leaf = new TElement;
    layer.AddElement(twice);
    layer.AddElement(gone);
    layer.AddElement(twice);
    {
        const DeferredRemovals batch(&layer);
        const int sweeps = layer.RemovalSweeps();
        delete gone;                // its place held back, its address freed
        layer.RemoveElement(twice); // the first of its two places held back
        EXPECT_TRUE(CheckElementTrees().isEmpty()) << CheckElementTrees().join('\n').toStdString();
        EXPECT_EQ(layer.RemovalSweeps(), sweeps) << "the check swept the held-back removals";

        layer.AddElement(leaf);
        delete leaf; // keeps no owners list: the layer still lists it
        const QStringList problems = CheckElementTrees();
        ASSERT_EQ(problems.size(), 1) << problems.join('\n').toStdString();
        EXPECT_TRUE(problems[0].contains(QStringLiteral("lists a freed element"))) << problems[0].toStdString();
        EXPECT_TRUE(problems[0].contains(QStringLiteral("at position 1"))) << problems[0].toStdString();
        EXPECT_EQ(layer.RemovalSweeps(), sweeps);
        // Counted as the list reads after its sweep: the leaf follows the
        // second place of twice.
        layer.Put(1, nullptr); // sweeps; the freed leaf left unlooked at
        layer.RemoveElementIndex(1);
    }
    EXPECT_EQ(layer.GetCount(), 1);
    EXPECT_EQ(layer.Get(0), twice);
}
