// Selectors, the condition-driven walker and the grouping tool.

#include "ConditionFixtures.h"
#include "platform/core/testing/ObjectModelTest.h"

#include "platform/core/condition/ConditionParser.h"
#include "platform/core/condition/e_Selectors.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/values/e_ListElements.h"

#include <gtest/gtest.h>

#include <QSet>

#include <memory>
#include <random>

namespace pluvo::test {

// A tool that records the inputs it ran on.
class TRecordingTool : public TTool {
    PLUVO_CLASS(TRecordingTool, TTool)
public:
    // The base step runs first; then the input's name is logged and the input is passed on as the
    // output. A run without input still leaves an entry, "-", so seen grows by one with each run.
    void DoIt() override
    {
        TTool::DoIt();
        seen.append(Input() ? Input()->GetName() : QStringLiteral("-"));
        SetOutput(Input());
    }
    QStringList seen;
};

PLUVO_DEFINE_CLASS_NOPROPS(TRecordingTool, TTool, "test")

namespace {

class SelectorTest : public pluvo::test::ObjectModelTest {
protected:
    void SetUp() override
    {
        registerConditionTestClasses();
        RegisterSelectorClasses();
        // holder > root > [x1 > [x2], x3, y, plain]
        holder = std::make_unique<TStandGroup>();
        root = new TStandGroup;
        root->SetName(QStringLiteral("root"));
        holder->AddElement(root);
        auto *x1 = new TStandGroup;
        x1->SetName(QStringLiteral("x1"));
        x1->AddElement(NewStand(QStringLiteral("x2"), QStringLiteral("SM"), 10));
        root->AddElement(x1);
        root->AddElement(NewStand(QStringLiteral("x3"), QStringLiteral("SM"), 20));
        root->AddElement(NewStand(QStringLiteral("y"), QStringLiteral("BK"), 30));
        auto *plain = new TPlainStand;
        // This stand matches the 'x' prefix too, yet no selection can hold it. It marks the
        // difference between the selectors, which leave it out, and the recursor, which still runs
        // its tool on it.
        plain->SetName(QStringLiteral("xplain"));
        root->AddElement(plain);
    }

    static QStringList names(TEntity *e)
    {
        QStringList out;
        for (TElement *c : e->Children())
            out << c->GetName();
        return out;
    }

    // Runs the selector over root and answers the selected names.
    QStringList run(TSelector &s, const QString &condition)
    {
        // Nothing here empties the selection, so a second call on the same selector returns the
        // earlier elements plus the new ones. Tests that need a separate result declare another
        // selector.
        s.SetInput(root);
        s.SetCondition(condition);
        s.DoIt();
        return names(s.SelectedElements());
    }

    std::unique_ptr<TStandGroup> holder;
    TStandGroup *root = nullptr;
};

TEST_F(SelectorTest, AllSelectorTakesEveryPassingElementThatKeepsOwners)
{
    TAllSelector s;
    EXPECT_EQ(run(s, QStringLiteral("Name STARTSTEXT 'x'")),
              (QStringList{"x1", "x2", "x3"})); // xplain keeps no owners list
    // root stands last although it is the top of the walked tree: the three names from the first
    // run are already in the selection.
    EXPECT_EQ(run(s, QStringLiteral("Name = 'root'")), (QStringList{"x1", "x2", "x3", "root"}));
    // The selection is one more owner; the elements stay where they were.
    EXPECT_EQ(root->GetCount(), 4);
    EXPECT_EQ(root->Get(1)->GetOwnersCount(), 2);
}

TEST_F(SelectorTest, FirstSelectorTakesTheTopmostPassingElements)
{
    TFirstSelector s;
    // x1 passes, so its subtree is left alone and x2 is missing; the walk goes on with the
    // siblings and finds x3. TAbsFirstSelector ends at its first hit, which leaves only x1.
    EXPECT_EQ(run(s, QStringLiteral("Name STARTSTEXT 'x'")), (QStringList{"x1", "x3"}));
    TAbsFirstSelector a;
    EXPECT_EQ(run(a, QStringLiteral("Name STARTSTEXT 'x'")), (QStringList{"x1"}));
    TAbsFirstSelector none;
    EXPECT_TRUE(run(none, QStringLiteral("Name = 'nothing'")).isEmpty());
}

TEST_F(SelectorTest, LevelSelectorStopsAtItsLevel)
{
    TLevelSelector one;
    // Levels count from 1 at the input itself. With a limit of 2, x2 on level 3 is out of reach,
    // and OnlyLevel decides whether root on level 1 is dropped or kept.
    one.SetMaxlevel(1);
    EXPECT_EQ(run(one, QStringLiteral("Name <> ''")), (QStringList{"root"}));
    TLevelSelector two;
    two.SetMaxlevel(2);
    two.SetOnlyLevel(true);
    EXPECT_EQ(run(two, QStringLiteral("Name <> ''")), (QStringList{"x1", "x3", "y"}));
    TLevelSelector upToTwo;
    upToTwo.SetMaxlevel(2);
    EXPECT_EQ(run(upToTwo, QStringLiteral("Name <> ''")), (QStringList{"root", "x1", "x3", "y"}));
}

TEST_F(SelectorTest, ConditionErrorsStopTheWalkBeforeAnythingIsVisited)
{
    TAllSelector s;
    s.SetInput(root);
    s.SetCondition(QStringLiteral("  "));
    try {
        s.DoIt();
        ADD_FAILURE() << "no error";
    } catch (const SyntaxExcept &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Ocekavam indentifikator"));
        EXPECT_EQ(e.Pos(), 1);
    }
    // SelectedElements() gives a usable, empty entity even after a failed run, and the same
    // selector accepts another condition afterwards.
    EXPECT_EQ(s.SelectedElements()->GetCount(), 0);
    s.SetCondition(QStringLiteral("VEK = #"));
    EXPECT_THROW(s.DoIt(), SyntaxExcept);
    EXPECT_EQ(s.SelectedElements()->GetCount(), 0);
}

TEST_F(SelectorTest, SelectionGrowsAcrossRunsAndCanBeHandedOver)
{
    TAllSelector s;
    run(s, QStringLiteral("VEK = 10"));
    EXPECT_EQ(run(s, QStringLiteral("VEK = 20")), (QStringList{"x2", "x3"}));

    // The caller now owns the old selection. The next run starts a new one, so only y is in it.
    std::unique_ptr<TEntity> taken(s.TakeSelectedElements());
    EXPECT_EQ(names(taken.get()), (QStringList{"x2", "x3"}));
    EXPECT_EQ(run(s, QStringLiteral("VEK = 30")), (QStringList{"y"}));

    // A selection the caller provides receives the elements.
    TOwnerEntity mine;
    TAllSelector t;
    t.SetOutput(&mine);
    run(t, QStringLiteral("DR_ZKR = 'SM'"));
    EXPECT_EQ(names(&mine), (QStringList{"x2", "x3"}));
}

TEST_F(SelectorTest, SelectorOverALargeLayerMatchesBruteForce)
{
    // 100 blocks of 1,000 stands each.
    auto layer = std::make_unique<TStandGroup>();
    // The fixed seed repeats the same number sequence. expected is filled from the finished stand,
    // not from the drawn numbers, so the order in which the two random() arguments are evaluated
    // does not matter.
    std::mt19937 random(42);
    // Lower-case "sm" is a trap: the comparison that fills expected is case-sensitive, so the
    // condition must not match it either.
    const QString species[] = {"SM", "BK", "JD", "BO", "sm"};
    QSet<TElement *> expected;
    for (int b = 0; b < 100; ++b) {
        auto *block = new TStandGroup;
        block->SetName(QStringLiteral("blok %1").arg(b));
        layer->AddElement(block);
        for (int i = 0; i < 1000; ++i) {
            auto *stand = NewStand(QStringLiteral("p%1").arg(i), species[random() % 5], int(random() % 160));
            block->AddElement(stand);
            if (stand->DR_ZKR() == QLatin1String("SM") && stand->VEK() > 80)
                expected.insert(stand);
        }
    }
    TAllSelector s;
    s.SetInput(layer.get());
    s.SetCondition(QStringLiteral("DR_ZKR = 'SM' AND VEK > 80"));
    s.DoIt();
    TEntity *selected = s.SelectedElements();
    QSet<TElement *> got;
    for (TElement *e : selected->Children())
        got.insert(e);
    EXPECT_EQ(selected->GetCount(), int(expected.size()));
    EXPECT_EQ(got, expected);
    // Guards against both sides agreeing on almost nothing. One stand in 5 is SM and 79 of the 160
    // VEK values exceed 80, so roughly 9,900 of the 100,000 should pass.
    EXPECT_GT(expected.size(), 5000);
}

TEST_F(SelectorTest, CustomRecursorRunsToolsWhereConditionsHold)
{
    TCustomRecursor r;
    TRecordingTool before;
    TRecordingTool after;
    r.SetBeforeTool(&before);
    r.SetAfterTool(&after);
    r.SetInput(root);
    r.SetBeforeCondition(QStringLiteral("Name STARTSTEXT 'x'"));
    r.SetAfterCondition(QStringLiteral("CLASS(TStandGroup)"));
    r.SetGoInsideCondition(QStringLiteral("Name <> 'x1'"));
    r.DoIt();
    // x2 is missing because x1 is not entered. x1 still gets its after work, and root follows it
    // because after work waits until the children are done.
    EXPECT_EQ(before.seen, (QStringList{"x1", "x3", "xplain"}));
    EXPECT_EQ(after.seen, (QStringList{"x1", "root"}));

    // Emptied conditions no longer filter: no before work, every entity entered.
    before.seen.clear();
    after.seen.clear();
    r.SetBeforeCondition(QString());
    r.SetGoInsideCondition(QString());
    r.DoIt();
    EXPECT_TRUE(before.seen.isEmpty());
    EXPECT_EQ(after.seen, (QStringList{"x1", "root"}));

    // The setter takes the unfinished condition without complaint; the parse error comes out of
    // DoIt.
    r.SetAfterCondition(QStringLiteral("VEK >"));
    EXPECT_THROW(r.DoIt(), SyntaxExcept);
}

// ---------------------------------------------------------------- grouping

class GroupperTest : public SelectorTest {
protected:
    // The new list has no owner yet; callers pass it straight on to a criterion.
    static TPropertyList *listOf(std::initializer_list<const char *> props, const QString &delimiter)
    {
        auto *list = new TPropertyList;
        for (const char *p : props)
            list->SetNextName(QString::fromUtf8(p));
        list->SetDelimiter(delimiter);
        return list;
    }

    // The stands live in a layer of their own; groups are further owners.
    TOwnerEntity layer;
    TStandElement *stand(const char *drZkr, int vek)
    {
        auto *s = NewStand(QStringLiteral("s%1").arg(layer.GetCount()), QString::fromUtf8(drZkr), vek);
        layer.AddElement(s);
        return s;
    }
};

TEST_F(GroupperTest, ElementsWithEqualValuesShareAGroup)
{
    TGroupper g;
    g.SetCriterion(listOf({"DR_ZKR", "VEK"}, QStringLiteral("-")));
    // A braced list is evaluated left to right, so the names s0 to s3 follow the written order. s2
    // repeats the values of s0 and must join its group; an empty DR_ZKR still gets the delimiter,
    // giving "-0".
    for (TStandElement *s : {stand("SM", 80), stand("BK", 80), stand("SM", 80), stand("", 0)}) {
        g.SetInput(s);
        g.DoIt();
    }
    auto *out = dynamic_cast<TEntity *>(g.Output());
    ASSERT_TRUE(out);
    EXPECT_EQ(names(out), (QStringList{"SM-80", "BK-80", "-0"}));
    EXPECT_EQ(names(dynamic_cast<TEntity *>(out->Get(0))), (QStringList{"s0", "s2"}));
    // Groups are named entities by default.
    EXPECT_EQ(out->Get(0)->ClassName(), QStringLiteral("TNameEntity"));

    TGroupper empty;
    empty.SetCriterion(listOf({"NOSUCH"}, QStringLiteral("-")));
    empty.SetInput(stand("SM", 1));
    empty.DoIt();
    EXPECT_EQ(names(dynamic_cast<TEntity *>(empty.Output())), (QStringList{"___"}));
}

TEST_F(GroupperTest, NestedLevelsClassesSocketsAndAssignments)
{
    TGroupper g;
    // Each child of this entity is one level of grouping, outermost first: DR_ZKR, then VEK within
    // it.
    auto *criterion = new TOwnerEntity;
    criterion->AddElement(listOf({"DR_ZKR"}, QString()));
    auto *byAge = new TPropsAndClass;
    byAge->SetNextName(QStringLiteral("VEK"));
    // This level names its own class, which wins over the OwnerClass set on the tool; the first
    // level names none and gets TStandGroup. With a socket, the stands go into a child called
    // porosty, not directly into the group.
    byAge->SetOwnerClassName(QStringLiteral("TStringListElement"));
    byAge->SetSocketName(QStringLiteral("porosty"));
    byAge->SetSocketClassName(QStringLiteral("TStandGroup"));
    criterion->AddElement(byAge);
    g.SetCriterion(criterion);
    g.SetOwnerClass(QStringLiteral("TStandGroup"));
    EXPECT_EQ(g.OwnerClass(), QStringLiteral("TStandGroup"));
    TOwnerEntity out;
    g.SetOutput(&out);
    for (TStandElement *s : {stand("SM", 80), stand("SM", 90), stand("SM", 80), stand("BK", 80)}) {
        g.SetInput(s);
        g.DoIt();
    }
    EXPECT_EQ(names(&out), (QStringList{"SM", "BK"}));
    auto *sm = dynamic_cast<TEntity *>(out.Get(0));
    EXPECT_EQ(sm->ClassName(), QStringLiteral("TStandGroup"));
    EXPECT_EQ(names(sm), (QStringList{"80", "90"}));
    auto *sm80 = dynamic_cast<TStringListElement *>(sm->Get(0));
    ASSERT_TRUE(sm80);
    auto *socket = dynamic_cast<TEntity *>(sm80->FindElementName(QStringLiteral("porosty")));
    ASSERT_TRUE(socket);
    EXPECT_EQ(names(socket), (QStringList{"s0", "s2"}));

    // Assignments write the input's values into the group's properties.
    TGroupper a;
    a.SetCriterion(listOf({"DR_ZKR"}, QString()));
    a.SetOwnerClass(QStringLiteral("TStringListElement"));
    a.SetNextAssigment(QStringLiteral("VEK_SKUPINY=VEK"));
    a.SetNextAssigment(QStringLiteral("bez rovnítka"));
    a.SetInput(stand("JD", 55));
    a.DoIt();
    auto *group = dynamic_cast<TStringListElement *>(dynamic_cast<TEntity *>(a.Output())->Get(0));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetStringByName(QStringLiteral("VEK_SKUPINY")), QStringLiteral("55"));

    // DoItEmpty finds or makes the group but files nothing.
    a.SetDoItEmpty(true);
    TStandElement *bo = stand("BO", 1);
    a.SetInput(bo);
    a.DoIt();
    // Index 0 is the JD group from the run before. The assignment is still carried out in this
    // mode; only the filing is left out, so layer remains the sole owner of bo.
    auto *boGroup = dynamic_cast<TStringListElement *>(dynamic_cast<TEntity *>(a.Output())->Get(1));
    ASSERT_TRUE(boGroup);
    EXPECT_EQ(boGroup->GetName(), QStringLiteral("BO"));
    EXPECT_EQ(boGroup->GetStringByName(QStringLiteral("VEK_SKUPINY")), QStringLiteral("1"));
    EXPECT_EQ(bo->GetOwnersCount(), 1);
}

TEST_F(GroupperTest, ManyGroupsMatchBruteForceAndSurviveOutsideChanges)
{
    TGroupper g;
    g.SetCriterion(listOf({"VEK"}, QString()));
    TOwnerEntity out;
    g.SetOutput(&out);
    QHash<int, int> expected;
    for (int i = 0; i < 5000; ++i) {
        // 7919 and 997 share no factor, so 997 consecutive values of i give every VEK from 0 to
        // 996 exactly once. All groups therefore exist well before i reaches 2500.
        TStandElement *s = stand("SM", (i * 7919) % 997);
        expected[s->VEK()]++;
        g.SetInput(s);
        g.DoIt();
        if (i == 2500) {
            // A group freed and another renamed behind the tool's back.
            out.FreeElementIndex(0);
            // After the removal, index 0 is the group for VEK 940, made at i = 1. VEK 0 and 940
            // return at i = 2991 and 2992, and each needs a new group; a remembered pointer or
            // name would misfile them.
            out.Get(0)->SetName(QStringLiteral("renamed"));
        }
    }
    int filed = 0;
    QSet<QString> seenNames;
    for (TElement *child : out.Children()) {
        auto *group = dynamic_cast<TEntity *>(child);
        filed += group->GetCount();
        EXPECT_FALSE(seenNames.contains(child->GetName())) << child->GetName().toStdString();
        seenNames.insert(child->GetName());
    }
    // Only the stands of the freed group are missing, those from i = 0, 997 and 1994, so 4997 of
    // 5000 remain.
    EXPECT_GT(filed, 4900);
    EXPECT_TRUE(seenNames.contains(QStringLiteral("renamed")));
    // Each of the 997 values has its group, and the renamed one comes on top: 998.
    EXPECT_EQ(out.GetCount(), int(expected.size()) + 1);
}

} // namespace
} // namespace pluvo::test
