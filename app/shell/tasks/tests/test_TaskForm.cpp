// The task form on the offscreen platform (choosing a task activates its
// tool and tells the owners once; the pressed button stays pressed), the
// shortcut texts (a table of cases), the bindings of keys to scripts and
// the group that offers a message to its members.

#include "app/shell/controls/tests/ControlsTestSupport.h"
#include "app/shell/tasks/t_ShortCutScripts.h"
#include "app/shell/tasks/t_TaskForm.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/core/world/e_World.h"
#include "platform/forms/e_InputEvents.h"

#include <QAction>
#include <QToolBar>

namespace pluvo::test {
namespace {

// A tool that counts its activations and the messages it is offered.
class TCountingTool : public TInterfaceTool {
    PLUVO_CLASS(TCountingTool, TInterfaceTool)
public:
    void On_Activate() override
    {
        TInterfaceTool::On_Activate();
        ++activations;
    }
    void On_DeActivate() override
    {
        TInterfaceTool::On_DeActivate();
        ++deactivations;

    }
    // Counts every offer, also those it declines. It overwrites handled with takes and leaves the
    // message pointer alone, so the test that made the message still has to free it.
    void HandleMessage(TPluvoMessage *&message, bool &handled) override
    {
        ++offered;
        handled = takes;
        (void)message;
    }
    int activations = 0;
    int deactivations = 0;
    int offered = 0;
    bool takes = false;
};

// An owner that writes down the tasks it is told of.
class TTaskRecorder : public TOwnerEntity {
    PLUVO_CLASS(TTaskRecorder, TOwnerEntity)
public:
    // Notes only tm_ExternalTaskSelected, by the name of the message's data, or "-" when it
    // carries none. For other messages handled stays as it came.
    void HandleMessage(TPluvoMessage *&message, bool &handled) override
    {
        if (message && message->Message() == tm_ExternalTaskSelected) {
            tasks << (message->Data() ? message->Data()->GetName() : QStringLiteral("-"));
            handled = true;
        }
    }
    QStringList tasks;
};

} // namespace
PLUVO_DEFINE_CLASS_NOPROPS(TCountingTool, TInterfaceTool, "test_TaskForm")
PLUVO_DEFINE_CLASS_NOPROPS(TTaskRecorder, TOwnerEntity, "test_TaskForm")
namespace {

class TaskFormTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        RegisterShellTaskClasses();
    }
};

TEST(ShortCutTexts, TextAndNumberBothWays)
{
    // Each row is read from text to number, then written back from the number to its normal form.
    // "shift+ctrl+a" becomes 65 plus both modifier flags and returns as "Shift+Ctrl+A", so case is
    // ignored on reading. Text that cannot be read gives 0 as a whole, and 0 is written as an
    // empty text: "Ctrl+" does not leave the bare kCtrl flag behind.
    const struct {
        const char *text;
        int number;
        const char *back;
    } cases[] = {
        {"F5", 116, "F5"},
        {"Ctrl+F5", 116 | shortcut::kCtrl, "Ctrl+F5"},
        {"shift+ctrl+a", 'A' | shortcut::kShift | shortcut::kCtrl, "Shift+Ctrl+A"},
        {"Alt+Del", 46 | shortcut::kAlt, "Alt+Del"},
        {"Ctrl+", 0, ""},
        {"Hyper+X", 0, ""},
        {"F25", 0, ""},
        {"", 0, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(shortcut::FromText(QString::fromLatin1(c.text)), c.number) << c.text;
        EXPECT_EQ(shortcut::ToText(c.number), QString::fromLatin1(c.back)) << c.text;
    }
}

TEST_F(TaskFormTest, ChoosingATaskActivatesItsToolAndTellsTheOwnersOnce)
{
    auto *owner = new TTaskRecorder;
    owner->SetName(QStringLiteral("okno"));
    // The recorder goes into the world and the form goes under it, which makes the recorder one of
    // the owners the form reports to.
    World()->ObjectModel()->AddElement(owner);
    auto *form = new TTaskForm;
    owner->AddElement(form);
    auto *first = new TCountingTool;
    first->SetName(QStringLiteral("Mereni"));
    auto *second = new TCountingTool;
    second->SetName(QStringLiteral("Kresleni"));
    form->AddTool(first);
    form->AddTool(second);
    TToolAction *a = form->NewToolAction();
    a->SetTool(first);
    TToolAction *b = form->NewToolAction();
    b->SetTool(second);
    ASSERT_TRUE(form->ToolBar());
    // The form's constructor sets the active index to -1, and neither adding tools nor tying
    // buttons to them may change that.
    EXPECT_FALSE(form->GetActiveTool()) << "no task before one is chosen";
    EXPECT_EQ(form->ToolBar()->actions().size(), 2);

    // Triggering the QAction takes the same path as a click. The tool is activated within the
    // call, but the message to the owners is only posted, so the recorder's list is read after
    // pump().
    a->Action()->trigger();
    EXPECT_EQ(form->GetActiveTool(), first);
    EXPECT_EQ(first->activations, 1);
    pump();
    EXPECT_EQ(owner->tasks, QStringList{QStringLiteral("Mereni")});

    // Left to itself, a checkable QAction flips at each trigger, so a second press could release
    // the button of the tool that is still active. The press must change nothing: no new
    // activation and no second message.
    a->Action()->trigger();
    EXPECT_TRUE(a->Checked()) << "the pressed button stays pressed";
    pump();
    EXPECT_EQ(owner->tasks.size(), 1) << "and nothing is posted";
    EXPECT_EQ(first->activations, 1);

    // A real change of task deactivates the old tool once and releases its button, and the owners
    // hear of the new task after the old one.
    b->Action()->trigger();
    EXPECT_EQ(form->GetActiveTool(), second);
    EXPECT_EQ(first->deactivations, 1);
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());
    pump();
    EXPECT_EQ(owner->tasks, (QStringList{"Mereni", "Kresleni"}));
}

TEST_F(TaskFormTest, KeysRunTheFirstBindingOfTheirShortcut)
{
    auto *scripts = new TPluvoShortCutScripts;
    World()->ObjectModel()->AddElement(scripts);
    // The text is split at the bar into shortcut and comment, and the blanks around both are
    // dropped. The new binding becomes the actual one, which is why SetActualScript on the next
    // line reaches it.
    scripts->SetNewShortCutScriptName(QStringLiteral(" Ctrl+F5 | obnova mapy "));
    scripts->SetActualScript(QStringLiteral("obnova.qex"));
    EXPECT_EQ(scripts->ActualShortCut(), QStringLiteral("Ctrl+F5"));
    EXPECT_EQ(scripts->ActualComment(), QStringLiteral("obnova mapy"));
    scripts->SetNewShortCutScriptName(QStringLiteral("Ctrl+F5|druha"));
    scripts->SetActualScript(QStringLiteral("druha.qex"));
    // With no bar the whole text is taken as the comment, and the binding has no key.
    scripts->SetNewShortCutScriptName(QStringLiteral("jen poznamka"));
    TPluvoShortCutScript *noKey = scripts->ActualShortCutScript();
    EXPECT_EQ(noKey->Comment(), QStringLiteral("jen poznamka"));
    EXPECT_TRUE(noKey->ShortCut().isEmpty());
    EXPECT_TRUE(noKey->RealShortCut().isEmpty());

    // Both bindings stand for 116 with kCtrl, so the order in which they were added decides and
    // "druha.qex" is not reached.
    EXPECT_EQ(scripts->FindByShortCut(116 | shortcut::kCtrl)->Script(), QStringLiteral("obnova.qex"))
        << "the first of two bindings";
    bool handled = false;
    // The queue is measured against this count, so messages already waiting do not disturb the
    // check.
    const int before = World()->Queue().PendingCount();
    // The handler is called directly, not through the queue, so the test keeps the event and frees
    // it. The key code 116 and the state ssCtrl arrive separately and must together match the
    // binding's single number.
    std::unique_ptr<TPluvoKeyEvent> key(TPluvoKeyEvent::Create(tm_Keydown, nullptr, scripts, 116, ssCtrl));
    scripts->On_tm_Keydown(key.get(), handled);
    EXPECT_FALSE(handled) << "the key goes on to the window";
    EXPECT_EQ(World()->Queue().PendingCount(), before + 1) << "one script to run";
    std::unique_ptr<TPluvoKeyEvent> other(TPluvoKeyEvent::Create(tm_Keydown, nullptr, scripts, 116, 0));
    scripts->On_tm_Keydown(other.get(), handled);
    EXPECT_EQ(World()->Queue().PendingCount(), before + 1) << "F5 alone is bound to nothing";
    // Drops the posted script message before it can be delivered, since the test only checks that
    // it was queued.
    World()->Queue().Clear();

    auto *binding = new TPluvoShortCutScript;
    // "Nic" names no key, so the real shortcut is empty while the typed text is kept as it was.
    // This binding was never added to the world, so the test deletes it itself.
    binding->SetShortCut(QStringLiteral("Ctrl+Nic"));
    EXPECT_TRUE(binding->RealShortCut().isEmpty());
    EXPECT_EQ(binding->ShortCut(), QStringLiteral("Ctrl+Nic"));
    delete binding;
}

TEST_F(TaskFormTest, AGroupOffersAMessageToItsMembersButTheSender)
{
    auto *group = new TGroup;
    World()->ObjectModel()->AddElement(group);
    TCountingTool *members[3];
    for (auto *&member : members) {
        member = new TCountingTool;
        group->AddElement(member);
    }
    // Only the last member takes the message. The middle one declines, so the group has to go on
    // past it, and the offers come out as 0, 1 and 1.
    members[2]->takes = true;
    TPluvoMessage *message = TPluvoMessage::CreateAll(tm_Review, members[0], group, nullptr, false);
    bool handled = false;
    group->HandleMessage(message, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(members[0]->offered, 0) << "the sender is skipped";
    EXPECT_EQ(members[1]->offered, 1);
    EXPECT_EQ(members[2]->offered, 1);
    // The message was handed straight to the group and never queued, so it is freed here.
    delete message;
}

TEST_F(TaskFormTest, TheTaskModelKeepsItsTaskList)
{
    auto *model = new TTaskModel;
    World()->ObjectModel()->AddElement(model);
    TStringListElement *tasks = model->Tasks();
    EXPECT_EQ(tasks->GetName(), QStringLiteral("TASKS"));
    // Compares the pointers, because a second list with the same name would pass the name check
    // and yet lack the tasks put into the first.
    EXPECT_EQ(model->Tasks(), tasks) << "found, not made again";
}

} // namespace
} // namespace pluvo::test
