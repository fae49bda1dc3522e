// The recursor's walk: order, depth, the inside switch, and cycles.
#include "platform/core/testing/ModelFileFixtures.h"
#include "platform/core/testing/ObjectModelTest.h"

#include "platform/core/tools/t_Recursor.h"

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Answers true to every question and records each visit with its level.
class RecordingRecursor : public TRecursor {
public:
    QStringList visits;
    int prepared = 0;
    std::function<void(TElement *)> onProcess;

    // Both questions answer true, so each element reached is recorded twice: before its children
    // and after them.
    bool QProcessBefore(TElement *) override { return true; }
    bool QProcessAfter(TElement *) override { return true; }
    void Process(TElement *e) override
    {
        // Recorded before the hook runs, so a hook that changes the tree cannot alter this entry.
        visits << e->GetName() + QLatin1Char(':') + QString::number(Level());
        if (onProcess)
            onProcess(e);
    }
    void PrepareWalk() override { ++prepared; }
};

// Returns the element so that creating, naming and adding fit in one expression; the type is the
// base, hence the cast for b.
TElement *named(TElement *e, const char *name)
{
    e->SetName(QString::fromLatin1(name));
    return e;
}

class RecursorTest : public pluvo::test::ObjectModelTest {
protected:
    void SetUp() override
    {
        registerModelFileClasses();
        named(&input, "input");
        input.AddElement(named(new TNameElement, "a"));
        b = static_cast<TOwnerEntity *>(named(new TOwnerEntity, "b"));
        input.AddElement(b);
        b->AddElement(named(new TNameElement, "c"));
    }
    TOwnerEntity input;
    TOwnerEntity *b = nullptr;
};

} // namespace

TEST_F(RecursorTest, DepthFirstBeforeAndAfterWithLevels)
{
    RecordingRecursor r;
    r.SetInput(&input);
    r.DoIt();
    // The input is level 1 and each step down adds one. A leaf's two visits are adjacent, while
    // b's enclose those of c.
    EXPECT_EQ(r.visits, (QStringList{"input:1", "a:2", "a:2", "b:2", "c:3", "c:3", "b:2", "input:1"}));
    EXPECT_EQ(r.Level(), 1);
    EXPECT_EQ(r.prepared, 1);
}

TEST_F(RecursorTest, NotInsideProcessesOnlyTheInputAndNoInputDoesNothing)
{
    RecordingRecursor r;
    r.SetInput(&input);
    r.SetNotInside(true);
    r.DoIt();
    EXPECT_EQ(r.visits, (QStringList{"input:1", "input:1"}));

    RecordingRecursor none;
    none.DoIt();
    EXPECT_TRUE(none.visits.isEmpty());
    // Without an Input the walk ends before PrepareWalk() is called.
    EXPECT_EQ(none.prepared, 0);
}

TEST_F(RecursorTest, ChildrenAppendedDuringTheWalkAreNotVisited)
{
    RecordingRecursor r;
    r.SetInput(&input);
    // The input starts with two children and a is processed twice; the count check lets only the
    // first visit add "late".
    r.onProcess = [this](TElement *e) {
        if (e->GetName() == QStringLiteral("a") && input.GetCount() < 3)
            input.AddElement(named(new TNameElement, "late"));
    };
    r.DoIt();
    EXPECT_FALSE(r.visits.join(u',').contains(QStringLiteral("late")));
}

TEST_F(RecursorTest, CycleOfOwnershipEndsTheBranch)
{
    // b holds the input that holds b.
    makeOwnerCycle(b, &input);
    RecordingRecursor r;
    r.SetInput(&input);
    r.DoIt();
    // Same visits as without the cycle: on meeting input again below b, the walk neither processes
    // nor enters it.
    EXPECT_EQ(r.visits, (QStringList{"input:1", "a:2", "a:2", "b:2", "c:3", "c:3", "b:2", "input:1"}));
    // The input is a member of the fixture, so b must let go of it before the fixture is
    // destroyed.
    b->RemoveElement(&input);
}

TEST_F(RecursorTest, ToolsAnswerTheQuestionsOfTheToolWalker)
{
    struct Counter : TTool {
        QStringList *seen;
        bool answer;
        Counter(QStringList *s, bool a) : seen(s), answer(a) {}
        void DoIt() override
        {
            *seen << Input()->GetName();
            // The answer is given through Output: an element means yes, null means no.
            SetOutput(answer ? Input() : nullptr);
        }
    };
    QStringList before, inside;
    Counter beforeTool(&before, true);
    Counter insideTool(&inside, false); // never descend
    TRecursorWithTools r;
    r.SetBeforeTool(&beforeTool);
    r.SetQGoInsideTool(&insideTool);
    r.SetInput(&input);
    r.DoIt();
    EXPECT_EQ(before, QStringList{"input"});
    // The inside tool is asked about the input once, and its no keeps a and b from being reached.
    EXPECT_EQ(inside, QStringList{"input"});

    insideTool.answer = true;
    before.clear();
    r.DoIt();
    // With no after tool set, each element appears once, parents ahead of their children.
    EXPECT_EQ(before, (QStringList{"input", "a", "b", "c"}));
}
