// Tools and technologies: running in sequence and by selection, the tool
// list, quitting through tm_EndTask, progress and activity.

#include "platform/core/testing/WorldFixture.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/e_PluvoClasses.h"

#include <functional>
#include <thread>

namespace pluvo::test {
namespace {

using Tools = WorldTest;

// The tool is returned without an owner, to be added to a technology or to the main tool. When
// run, it answers an element named after its input with the suffix appended.
TStepTool *stepTool(const char *suffix)
{
    auto *t = new TStepTool;
    t->SetSuffix(QString::fromLatin1(suffix));
    return t;
}

TEST_F(Tools, SequencePassesEachOutputToTheNextInput)
{
    auto *seq = new TSeqTechnology;
    mainTool->AddTool(seq);
    TStepTool *a = stepTool("-a");
    TStepTool *b = stepTool("-b");
    TStepTool *c = stepTool("-c");
    for (TStepTool *t : {a, b, c})
        seq->AddTool(t);
    // The input belongs to the object model, so it outlasts the run and can be compared with what
    // the first tool saw.
    auto *input = new TOwnerElement;
    input->SetName(QStringLiteral("vstup"));
    world->ObjectModel()->AddElement(input);
    seq->SetInput(input);
    seq->DoIt();

    EXPECT_EQ(a->seenInput.get(), input);
    EXPECT_EQ(b->seenInput.get(), a->Output());
    EXPECT_EQ(c->seenInput.get(), b->Output());
    ASSERT_NE(seq->Output(), nullptr);
    EXPECT_EQ(seq->Output()->GetName(), QStringLiteral("vstup-a-b-c"));
    // The technology moves its own input along the chain, so at the end input and output are the
    // same element, and the active index stays on the last tool, 2.
    EXPECT_EQ(seq->Input(), seq->Output());
    EXPECT_EQ(seq->ActiveToolIndex(), 2);
    EXPECT_TRUE(seq->Status().has(st_FOCUSED));
    // The technology's parameters are shared with every tool.
    EXPECT_EQ(a->GetParameters(), seq->GetParameters());
    // Four owners of one list: the technology and its three tools.
    EXPECT_EQ(seq->GetParameters()->GetOwnersCount(), 4);
}

TEST_F(Tools, SequenceWithoutChildrenDoesNothing)
{
    TSeqTechnology seq;
    seq.DoIt();
    EXPECT_TRUE(seq.NoElements()) << "not even the parameter list is made";
    EXPECT_TRUE(seq.Status().has(st_FOCUSED));
}

TEST_F(Tools, SelectionRunsTheChosenToolOrElseTool)
{
    struct Case {
        int selIndex;
        bool withElse;
        const char *expectedOutput; // empty: nothing ran
    };
    // With two tools the valid indexes are 0 and 1. Both 2, one past the end, and -1 fall to the
    // else tool, and without one there is no output.
    const Case cases[] = {
        {0, true, "in-0"}, {1, true, "in-1"}, {2, true, "in-else"}, {-1, true, "in-else"}, {-1, false, ""},
    };
    for (const Case &c : cases) {
        auto *sel = new TSelectTechnology;
        mainTool->AddTool(sel);
        sel->AddTool(stepTool("-0"));
        sel->AddTool(stepTool("-1"));
        if (c.withElse)
            sel->SetPropertyIntByName(QStringLiteral("ElseTool"), ElementHandles::refOf(stepTool("-else")));
        auto *input = new TOwnerElement;
        input->SetName(QStringLiteral("in"));
        // As a child of the technology the input goes away together with it at the end of the
        // round.
        sel->AddElement(input);
        sel->SetInput(input);
        sel->SetSelIndex(c.selIndex);
        sel->DoIt();
        const QString out = sel->Output() ? sel->Output()->GetName() : QString();
        EXPECT_EQ(out, QString::fromLatin1(c.expectedOutput)) << "SelIndex " << c.selIndex;
        // Unlike a sequence, a selection does not keep the focus after its run.
        EXPECT_FALSE(sel->Status().has(st_FOCUSED));
        mainTool->FreeTool(sel);
    }
}

TEST_F(Tools, ActiveToolIndexAndToolList)
{
    auto *tech = new TTechnology;
    mainTool->AddTool(tech);
    EXPECT_EQ(tech->GetActiveTool(), nullptr) << "no list yet";
    EXPECT_TRUE(tech->NoTools());
    TStepTool *a = stepTool("a");
    TStepTool *b = stepTool("b");
    a->SetName(QStringLiteral("Prvni"));
    tech->AddTool(a);
    // Inserting at 0 pushes the first tool to index 1. The active index is still 0, so the active
    // tool is now the inserted one.
    tech->InsertTool(0, b);
    EXPECT_EQ(tech->GetTool(0), b);
    EXPECT_EQ(tech->GetActiveTool(), b);
    EXPECT_EQ(tech->GetToolByName(QStringLiteral("PRVNI")), a);
    tech->SetActiveToolIndex(2);
    EXPECT_EQ(tech->ActiveToolIndex(), -1) << "an index equal to the count stores -1";
    tech->SetActiveToolIndex(1);
    EXPECT_EQ(tech->GetActiveTool(), a);
    tech->SetActiveTool(b);
    EXPECT_EQ(tech->ActiveToolIndex(), 0);
    // A tool outside the list cannot be active: the index becomes -1, and the property text is
    // then "0", the reference to no element.
    TStepTool stranger;
    tech->SetActiveTool(&stranger);
    EXPECT_EQ(tech->ActiveToolIndex(), -1);
    EXPECT_EQ(tech->GetPropertyStringByName(QStringLiteral("ActiveTool")), QStringLiteral("0"));

    EXPECT_EQ(tech->CreateTool(QStringLiteral("TStepTool"), QStringLiteral("nový"))->GetName(),
              QStringLiteral("nový"));
    // A class that is not a tool gives null and leaves the list alone: the count of 3 is the two
    // step tools and the one created above.
    EXPECT_EQ(tech->CreateTool(QStringLiteral("TOwnerEntity"), QStringLiteral("x")), nullptr);
    EXPECT_EQ(tech->ToolCount(), 3);
    tech->RemoveTool(a);
    EXPECT_EQ(tech->ToolCount(), 2);
    delete a; // detached, so it is ours now
}

TEST_F(Tools, QuitRequestFreesTheToolThroughItsTechnology)
{
    auto *tech = new TTechnology;
    mainTool->AddTool(tech);
    TStepTool *tool = stepTool("x");
    tech->AddTool(tool);
    // The handle outlives the tool, so the test can ask after each round of messages whether the
    // tool still exists.
    const qint32 ref = ElementHandles::refOf(tool);
    tool->PostMsg(tm_QuitTask, tool, nullptr, false);
    // Quitting takes two steps. This round only brings the tool's agreement; the pump below
    // delivers tm_EndTask, and the technology's list then frees the tool.
    world->ProcessMessages(); // the tool agrees and posts tm_EndTask to its list
    EXPECT_NE(ElementHandles::elementOf(ref), nullptr) << "freed only when tm_EndTask is delivered";
    pump();
    EXPECT_EQ(ElementHandles::elementOf(ref), nullptr);
    EXPECT_TRUE(tech->NoTools());

    // A technology with a tool that refuses cannot quit.
    tech->AddTool(new TStubbornTool);
    // The technology asks its tools, and one refusal is enough. The quit message is therefore
    // delivered without effect.
    EXPECT_FALSE(tech->IsPossibleToQuit());
    tech->PostMsg(tm_QuitTask, tech, nullptr, false);
    pump();
    EXPECT_EQ(ElementHandles::elementOf(ElementHandles::refOf(tech)), tech);
}

TEST_F(Tools, ProgressReachesTheMonitorOfTheMainTool)
{
    auto *tool = stepTool("p");
    mainTool->AddTool(tool);
    tool->StartProgress(QStringLiteral("Výpočet"), 0, 100);
    EXPECT_TRUE(tool->InProgress());
    EXPECT_TRUE(mainTool->Progress().active) << "starting lets the queue run once";
    EXPECT_EQ(mainTool->Progress().processName, QStringLiteral("Výpočet"));
    // These three calls only queue messages; the monitor shows the values after the pump.
    tool->SetProgress(40);
    tool->SetMaxProgress(80);
    tool->SetProgressText(QStringLiteral("dílec 3"));
    pump();
    EXPECT_EQ(mainTool->Progress().progress, 40);
    EXPECT_EQ(mainTool->Progress().maxProgress, 80);
    EXPECT_EQ(mainTool->Progress().text, QStringLiteral("dílec 3"));
    tool->EndProgress();
    EXPECT_FALSE(tool->InProgress());
    EXPECT_FALSE(mainTool->Progress().active);
    // One message each for the start, the progress, the maximum, the text and the end.
    EXPECT_EQ(mainTool->Progress().messages, 5);
    QStringList texts;
    for (const auto &call : host.calls)
        if (call.kind == QLatin1String("progress"))
            texts << call.text;
    // The host gets an entry when the shown text changes: the process name, the text, and an empty
    // one at the end. The two numbers add none.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Výpočet"), QStringLiteral("dílec 3"), QString()}));
}

TEST_F(Tools, InstalledProgressHandlerTakesProgressInsteadOfTheMonitor)
{
    std::vector<int> codes;
    // Records the message codes in order of arrival. The monitor's count of 0 below shows that a
    // message goes to the handler or to the monitor, not to both.
    mainTool->SetProgressHandler([&](TPluvoMessage *m) { codes.push_back(m->Message()); });
    auto *tool = stepTool("h");
    mainTool->AddTool(tool);
    tool->StartProgress(QStringLiteral("x"), 0, 2);
    tool->SetProgress(1);
    tool->SetProgressText(QStringLiteral("t"));
    tool->EndProgress();
    EXPECT_EQ(codes, (std::vector<int>{tm_StartProgress, tm_Progress, tm_ProgressText, tm_EndProgress}));
    EXPECT_EQ(mainTool->Progress().messages, 0);
}

TEST_F(Tools, ProgressIsNotOpenedWhenSwitchedOffOrOffTheMainThread)
{
    auto *quiet = stepTool("q");
    mainTool->AddTool(quiet);
    // The switch is set before the start, and the whole start, step and end then leave nothing in
    // the queue.
    quiet->SetPropertyBooleanByName(QStringLiteral("NoProgress"), true);
    quiet->StartProgress(QStringLiteral("x"), 0, 1);
    quiet->SetProgress(1);
    quiet->EndProgress();
    EXPECT_EQ(world->Queue().PendingCount(), 0);

    auto *idle = stepTool("i");
    mainTool->AddTool(idle);
    // An end or a text without an open progress is dropped before it becomes a message.
    idle->EndProgress(); // without a start: nothing
    idle->SetProgressText(QStringLiteral("x"));
    EXPECT_EQ(world->Queue().PendingCount(), 0);

    auto *worker = stepTool("w");
    mainTool->AddTool(worker);
    std::thread t([&] {
        worker->StartProgress(QStringLiteral("vlákno"), 0, 10);
        worker->SetProgress(5);
        worker->EndProgress();
    });
    // Joining first means the worker's calls are all over when the queue and the tool are read.
    t.join();
    EXPECT_FALSE(worker->InProgress());
    EXPECT_EQ(world->Queue().PendingCount(), 0) << "a worker thread's progress is refused";
    pump();
    EXPECT_EQ(mainTool->Progress().messages, 0);
}

TEST_F(Tools, FreeingAToolWithOpenProgressEndsIt)
{
    auto *tool = stepTool("p");
    mainTool->AddTool(tool);
    tool->StartProgress(QStringLiteral("x"), 0, 3);
    // There is no EndProgress here: freeing the tool has to close its progress, or the monitor
    // would stay active for a tool that is gone.
    mainTool->FreeTool(tool);
    pump();
    EXPECT_FALSE(mainTool->Progress().active);
}

// A tool that starts a progress inside its own (a save inside an opening):
// the inner end closes the inner one only; the outer one stays open, takes
// texts and shows its name again, and its own end closes it. Another
// tool's progress running beside them is not ended by either.
TEST_F(Tools, AProgressStartedInsideAnotherOfTheSameToolNestsInIt)
{
    auto *beside = stepTool("b");
    auto *tool = stepTool("n");
    mainTool->AddTool(beside);
    mainTool->AddTool(tool);
    // Answers the text the host showed last, or a marker when there was none, so that "nothing
    // shown" differs from the empty text of a closed progress.
    const auto shown = [this] {
        QStringList texts;
        for (const auto &call : host.calls)
            if (call.kind == QLatin1String("progress"))
                texts << call.text;
        return texts.isEmpty() ? QStringLiteral("(nic)") : texts.last();
    };
    // Three progresses are open after these starts, one of the other tool and two nested ones, and
    // the latest start is the one on display.
    beside->StartProgress(QStringLiteral("Výpočet"), 0, 10);
    tool->StartProgress(QStringLiteral("Otevírání"), 0, 0);
    tool->StartProgress(QStringLiteral("Ukládání"), 0, 0);
    EXPECT_EQ(shown(), QStringLiteral("Ukládání"));

    // The monitor falls back to the progress opened before the one that ended, and the host shows
    // its name again without a new start.
    tool->EndProgress();
    EXPECT_TRUE(tool->InProgress()) << "the inner end closed the outer progress";
    EXPECT_TRUE(mainTool->Progress().active);
    EXPECT_EQ(mainTool->Progress().processName, QStringLiteral("Otevírání"));
    EXPECT_EQ(shown(), QStringLiteral("Otevírání"));
    tool->SetProgressText(QStringLiteral("Čtení"));
    pump();
    EXPECT_EQ(mainTool->Progress().text, QStringLiteral("Čtení")) << "the outer progress takes no more texts";

    // This ends the tool's last progress. The display returns to the other tool's, which has been
    // open beneath all along.
    tool->EndProgress();
    EXPECT_FALSE(tool->InProgress());
    EXPECT_TRUE(mainTool->Progress().active) << "the other tool's progress ended too";
    EXPECT_EQ(mainTool->Progress().processName, QStringLiteral("Výpočet"));
    // The surplus end must not be counted against the other tool, whose progress stays active
    // until its own end.
    tool->EndProgress(); // one end too many: nothing
    EXPECT_EQ(world->Queue().PendingCount(), 0);
    EXPECT_TRUE(mainTool->Progress().active);
    beside->EndProgress();
    EXPECT_FALSE(mainTool->Progress().active);
    EXPECT_EQ(shown(), QString());
}

// A tool freed inside nested progresses ends each of them: a progress
// hook gets one end per start.
TEST_F(Tools, FreeingAToolWithNestedProgressesEndsEachOfThem)
{
    std::vector<int> codes;
    mainTool->SetProgressHandler([&](TPluvoMessage *m) { codes.push_back(m->Message()); });
    auto *tool = stepTool("f");
    mainTool->AddTool(tool);
    tool->StartProgress(QStringLiteral("vnější"), 0, 3);
    tool->StartProgress(QStringLiteral("vnitřní"), 0, 3);
    mainTool->FreeTool(tool);
    pump();
    // Two starts are matched by two ends, although the tool never called EndProgress itself.
    EXPECT_EQ(codes, (std::vector<int>{tm_StartProgress, tm_StartProgress, tm_EndProgress, tm_EndProgress}));
    // Without a handler the monitor takes over again, so the second half checks the same case on
    // its list of open progresses.
    mainTool->SetProgressHandler({});

    auto *again = stepTool("g");
    mainTool->AddTool(again);
    again->StartProgress(QStringLiteral("vnější"), 0, 3);
    again->StartProgress(QStringLiteral("vnitřní"), 0, 3);
    mainTool->FreeTool(again);
    pump();
    EXPECT_FALSE(mainTool->Progress().active);
    EXPECT_TRUE(mainTool->Progress().open.isEmpty());
}

TEST_F(Tools, ZeroActivityAskWholeTechnology)
{
    auto *tech = new TTechnology;
    mainTool->AddTool(tech);
    TStepTool *busy = stepTool("b");
    TStepTool *calm = stepTool("c");
    tech->AddTool(busy);
    tech->AddTool(calm);
    busy->SetHighActivity(true);
    // The busy tool refuses, so the technology as a whole is not ready, but the calm one has
    // already entered zero activity and waits in it.
    EXPECT_FALSE(tech->ReadyForZeroActivity());
    EXPECT_TRUE(calm->ZeroActivity()) << "every tool is asked, also after a refusal";
    EXPECT_EQ(world->Queue().PendingCount(), 0);
    busy->SetHighActivity(false); // activity dropped while zero activity waits
    // Dropping the high activity posts exactly one message, because the question from above is
    // still open; the queue was empty until then.
    ASSERT_EQ(world->Queue().PendingCount(), 1);
    pump();
    // The end goes down to the tools as well: the calm one leaves zero activity together with the
    // technology.
    tech->EndZeroActivity();
    EXPECT_FALSE(calm->ZeroActivity());
    EXPECT_FALSE(tech->ZeroActivity());
}

TEST_F(Tools, StatusFlagsThroughProperties)
{
    TStepTool tool;
    tool.SetPropertyBooleanByName(QStringLiteral("BreakWork"), true);
    EXPECT_TRUE(tool.Status().has(st_BREAK));
    // Both break flags are set now. Clearing BreakWork has to remove the two together, or the
    // status would not be empty.
    tool.Status().set(st_BREAK_AND_DOIT);
    tool.SetBreakWork(false);
    EXPECT_FALSE(tool.BreakWork());
    EXPECT_TRUE(tool.Status().empty());
    tool.SetPropertyBooleanByName(QStringLiteral("Busy"), true);
    // The st_ constants are bit positions, not masks. Comparing the whole value also proves that
    // no other flag was raised.
    EXPECT_EQ(tool.Status().bits(), 1u << st_BUSY);
    // Stored: only the flags the model files keep.
    const ClassInfo &c = TTool::staticClass();
    QStringList stored;
    for (const PropInfo *p : c.properties())
        if (p->declaringClass == &c && p->storedDeclared())
            stored << p->name;
    EXPECT_EQ(stored, (QStringList{"ZeroActivity", "HighActivity", "DynamicTool", "NoProgress", "Client"}));
}

TEST_F(Tools, ParametersAreAListOfNamedElements)
{
    TStepTool tool;
    EXPECT_TRUE(tool.NoParameters());
    auto *p = new TOwnerElement;
    p->SetName(QStringLiteral("Vrstva"));
    // Assigning NextParameter adds an element to the list, given by the number of its handle. The
    // lookup after it ignores case.
    tool.SetPropertyIntByName(QStringLiteral("NextParameter"), ElementHandles::refOf(p));
    EXPECT_EQ(tool.GetNameParameter(QStringLiteral("vrstva")), p);
    auto *q = new TOwnerElement;
    tool.AddParameter(q);
    // Frees this one parameter; the call after it frees the rest, so the name found before is no
    // longer there.
    tool.FreeParameter(q);
    tool.FreeParameters();
    EXPECT_EQ(tool.GetNameParameter(QStringLiteral("Vrstva")), nullptr);
}

// A script can free a child that a field holds (ElementToFree of the
// holder); the next use of the field makes a new child instead of using the
// freed one.
TEST_F(Tools, ChildrenFreedThroughElementToFreeAreMadeAgain)
{
    auto *tool = new TStepTool;
    auto *seq = new TSeqTechnology;
    mainTool->AddTool(tool);
    mainTool->AddTool(seq);
    // holder is the entity that owns the child, child asks for it through its getter, and use adds
    // one element through the holder's normal interface.
    struct Case {
        const char *name;
        TEntity *holder;
        std::function<TEntity *()> child;
        std::function<void()> use;
    };
    const Case cases[] = {
        {"parameters", tool, [&] { return tool->GetParameters(); },
         [&] { tool->AddParameter(new TOwnerElement); }},
        {"tool list", seq, [&] { return seq->GetTools(); }, [&] { seq->AddTool(new TStepTool); }},
        {"object model", world, [&] { return world->ObjectModel(); },
         [&] { world->ObjectModel()->AddElement(new TOwnerElement); }},
        {"work place", world, [&] { return world->WorkPlace(); },
         [&] { world->WorkPlace()->AddElement(new TOwnerElement); }},
    };
    for (const Case &c : cases) {
        TEntity *first = c.child();
        // The getter makes the child if need be, and it must sit among the holder's children
        // before the test can free it there.
        ASSERT_GE(c.holder->IndexOf(first), 0) << c.name;
        c.holder->SetPropertyIntByName(QStringLiteral("ElementToFree"), ElementHandles::refOf(first));
        EXPECT_LT(c.holder->IndexOf(first), 0) << c.name;
        // The use comes before the getter is called again, so it is the use itself that meets the
        // emptied field.
        c.use();
        TEntity *again = c.child();
        EXPECT_GE(c.holder->IndexOf(again), 0) << c.name;
        // One element means a fresh child with just what use() added. The old and new pointers are
        // not compared, since a new child may get the same address.
        EXPECT_EQ(again->GetCount(), 1) << c.name;
    }
}

TEST_F(Tools, RunToolByClassName)
{
    auto *input = new TOwnerElement;
    world->ObjectModel()->AddElement(input);
    // The class name is accepted without its leading T. The two calls below answer false for a
    // class that is not a tool and for an unknown one.
    EXPECT_TRUE(RunToolByClassName(QStringLiteral("StepTool"), input));
    EXPECT_FALSE(RunToolByClassName(QStringLiteral("TObjectModel"), input));
    EXPECT_FALSE(RunToolByClassName(QStringLiteral("TNoSuchTool"), input));
}

TEST_F(Tools, SetUpWithoutModelReportsIt)
{
    auto *tool = stepTool("m");
    tool->SetName(QStringLiteral("Nástroj"));
    mainTool->AddTool(tool);
    // Without a model the set-up does not fail; it leaves one line with the tool's name and class,
    // readable once the queue has been pumped.
    tool->CreateSelfByModel();
    pump();
    EXPECT_EQ(protocol(), QStringList{QStringLiteral("Tool: Nástroj class: TStepTool Has no model!")});
}

TEST_F(Tools, QuitTaskToMainToolIsTheRequestToEnd)
{
    auto *sender = new TRecorder;
    world->ObjectModel()->AddElement(sender);
    // The message names no receiver, and the request ends up with the main tool, which only notes
    // that it was asked to quit.
    sender->PostMsg(tm_QuitTask, nullptr, nullptr, false);
    pump();
    EXPECT_TRUE(mainTool->QuitRequested());
}

} // namespace
} // namespace pluvo::test
