#include "platform/core/testing/ObjectModelTest.h"
#include "platform/core/testing/TestClasses.h"

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/TreeCheck.h"

#include <gtest/gtest.h>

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
