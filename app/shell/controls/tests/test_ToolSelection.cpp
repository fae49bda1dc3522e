// Windows built from tool models on the offscreen platform: the tool bars
// and their actions, clicks that select tools (a refusal, flash tools, the
// selection of nothing), task menus, and the routing of the window's
// messages to its monitors and its active tool.

#include "app/shell/MenuBar.h"
#include "app/shell/controls/ExtendedForm.h"
#include "app/shell/controls/t_ExtendedTools.h"
#include "app/shell/controls/tests/ControlsTestSupport.h"
#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/tools/e_Models.h"
#include "platform/core/world/e_World.h"
#include "platform/forms/t_InterfaceTool.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace pluvo::test {

// An interface tool that records what the window does to it and can
// refuse to be deactivated, as an editor in the middle of an edit does.
class TRecordingTool : public TInterfaceTool {
    PLUVO_CLASS(TRecordingTool, TInterfaceTool)
public:
    void On_Activate() override
    {
        ++activations;
        TInterfaceTool::On_Activate();
    }
    void On_DeActivate() override
    {
        ++deactivations;
        TInterfaceTool::On_DeActivate();
    }
    bool IsPossibleToDeactivate() override { return !refuse; }
    void StartFlashTool() override { ++flashStarts; }
    void EndFlashTool() override { ++flashEnds; }
    void HandleMessage(TPluvoMessage *&message, bool &handled) override
    {
        if (message)
            (log ? *log : seen) << QStringLiteral("%1:%2").arg(GetName()).arg(message->Message());
        TInterfaceTool::HandleMessage(message, handled);
        if (message && message->Message() == tm_MouseDown)
            handled = takesMouseDown;
    }

    int activations = 0;
    int deactivations = 0;
    int flashStarts = 0;
    int flashEnds = 0;
    bool refuse = false;
    bool takesMouseDown = false;
    QStringList seen;
    QStringList *log = nullptr;
};
PLUVO_DEFINE_CLASS_NOPROPS(TRecordingTool, TInterfaceTool, "test_ToolSelection")

// An ordinary tool: it runs when selected and never becomes active.
class TCountingTool : public TTool {
    PLUVO_CLASS(TCountingTool, TTool)
public:
    void DoIt() override { ++runs; }
    int runs = 0;
};
PLUVO_DEFINE_CLASS_NOPROPS(TCountingTool, TTool, "test_ToolSelection")

// A window that keeps its status texts, as the map window shows them.
class TRecordingWindow : public TExtendedFormTool {
    PLUVO_CLASS(TRecordingWindow, TExtendedFormTool)
public:
    QString GetText() override { return text; }
    void SetText(const QString &t) override { text = t; }
    QString GetText1() override { return text1; }
    void SetText1(const QString &t) override { text1 = t; }
    QString text = QStringLiteral("-");
    QString text1 = QStringLiteral("-");
};
PLUVO_DEFINE_CLASS_NOPROPS(TRecordingWindow, TExtendedFormTool, "test_ToolSelection")

namespace {

class ToolSelectionTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        RegisterElementClasses<TRecordingTool, TCountingTool, TRecordingWindow>();
    }
    void TearDown() override
    {
        delete window.get();
        delete model.get();
        ShellTest::TearDown();
    }

    // A tool model: class, alias (caption), comment (hint), image index.
    static TToolModel *addToolModel(TToolModel *owner, const QString &name, const QString &className,
                                    const QString &alias = QString(), const QString &comment = QString())
    {
        owner->SetNewToolName(name);
        TToolModel *m = owner->LastTool();
        m->SetElementClassName(className);
        m->SetAlias(alias);
        m->SetComment(comment);
        return m;
    }

    // The window of a model with one tool bar "Nastroje" of three
    // interface tools A, B, C with a divider and a blank between them.
    void buildWindow()
    {
        model = new TToolModel;
        model->SetName(QStringLiteral("Okno"));
        model->SetElementClassName(QStringLiteral("TRecordingWindow"));
        TToolModel *group = addToolModel(model.get(), "Nastroje", "TExtendedToolGroup");
        addToolModel(group, "A", "TRecordingTool", "Nástroj A", "Výběr A");
        addToolModel(group, "|", "");
        addToolModel(group, "B", "TRecordingTool", "Nástroj B", "Výběr B");
        addToolModel(group, ".", "");
        addToolModel(group, "C", "TRecordingTool", "Nástroj C", "Výběr C");
        // Neither a class the registry does not know nor one that is no
        // tool makes a tool or a button.
        addToolModel(group, "X", "TNeznamaTrida", "Nic");
        addToolModel(group, "Y", "TStringElement", "Nic");
        auto *w = new TRecordingWindow;
        w->SetName(QStringLiteral("Okno"));
        window = w;
        w->SetSelfModel(model.get());
        w->CreateSelfByModel();
    }

    TExtendedToolGroup *group(const QString &name) const
    {
        return dynamic_cast<TExtendedToolGroup *>(window->GetToolByName(name));
    }
    TRecordingTool *tool(const QString &name) const
    {
        return dynamic_cast<TRecordingTool *>(group(QStringLiteral("Nastroje"))->GetToolByName(name));
    }
    QAction *actionOf(TTool *t) const
    {
        TToolAction *action = OwningToolGroup(t)->FindActionByTool(t);
        return action ? action->Action() : nullptr;
    }
    // A click on the tool's button: Qt toggles the check-style button and
    // triggers its action; the window selects when the posted selection is
    // delivered.
    void click(TTool *t)
    {
        QAction *action = actionOf(t);
        ASSERT_NE(action, nullptr);
        auto *button = qobject_cast<QToolButton *>(OwningToolGroup(t)->ToolBar()->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        button->click();
        pump();
    }
    void select(TTool *t)
    {
        window->PostMsg(tm_ToolSelected, window.get(), t, false);
        pump();
    }
    QStringList checkedTools() const
    {
        QStringList names;
        TExtendedToolGroup *g = group(QStringLiteral("Nastroje"));
        for (int i = 0; i < g->ActionCount(); ++i)
            if (auto *a = dynamic_cast<TToolAction *>(g->ActionAt(i)); a && a->Checked())
                names << a->Tool()->GetName();
        return names;
    }

    WeakRef<TToolModel> model;
    WeakRef<TRecordingWindow> window;
};

TEST_F(ToolSelectionTest, ToolModelBecomesWindowWithToolBarOfThreeTools)
{
    buildWindow();
    TExtendedToolGroup *g = group(QStringLiteral("Nastroje"));
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->ToolBar(), nullptr);
    EXPECT_EQ(g->ToolBar()->objectName(), QStringLiteral("tb_Nastroje"));
    EXPECT_EQ(g->ToolBar()->parentWidget(), window->Window());
    EXPECT_EQ(window->Window()->toolBarArea(g->ToolBar()), Qt::TopToolBarArea);
    EXPECT_EQ(g->ActionList()->GetName(), QStringLiteral("al_Nastroje"));

    // Three tools with their buttons; the divider and the blank make no
    // tool and no action.
    ASSERT_EQ(g->ToolCount(), 3);
    ASSERT_EQ(g->ActionCount(), 3);
    const QStringList captions{"Nástroj A", "Nástroj B", "Nástroj C"};
    for (int i = 0; i < 3; ++i) {
        auto *action = dynamic_cast<TToolAction *>(g->ActionAt(i));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->Tool(), g->GetTool(i));
        EXPECT_EQ(action->Caption(), captions[i]);
        EXPECT_EQ(action->Hint(), QStringLiteral("Výběr ") + QChar('A' + i));
        EXPECT_TRUE(action->Action()->isCheckable());
        auto *button = qobject_cast<QToolButton *>(g->ToolBar()->widgetForAction(action->Action()));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    }
    EXPECT_EQ(g->ToolBar()->actions().size(), 5);
    EXPECT_TRUE(g->ToolBar()->actions()[1]->isSeparator());
    EXPECT_FALSE(g->ToolBar()->actions()[3]->isSeparator());

    pump();
    EXPECT_TRUE(desktop.protocol.contains(QStringLiteral("Unknown class: TNeznamaTrida")))
        << desktop.protocol.join('\n').toStdString();
    EXPECT_TRUE(desktop.protocol.contains(QStringLiteral("Class: TStringElement is not a Tool")));

    // The bar's settings reach its buttons.
    g->SetPropertyStringByName(QStringLiteral("Flat"), QStringLiteral("True"));
    g->SetPropertyIntByName(QStringLiteral("ButtonWidth"), 40);
    auto *first = qobject_cast<QToolButton *>(g->ToolBar()->widgetForAction(g->ActionAt(0)->Action()));
    EXPECT_TRUE(first->autoRaise());
    EXPECT_EQ(first->width(), 40);
    EXPECT_EQ(g->ButtonWidth(), 40);

    // A control of the window goes on its client area, between the bars.
    auto *control = new vorem::shell::TControlTool;
    control->SetControl(new QWidget, QStringLiteral("TPanel"));
    window->AddTool(control);
    EXPECT_EQ(control->ControlIfAny()->parentWidget(), window->Window()->centralWidget());

    // Nothing is active before the first click.
    EXPECT_EQ(window->GetActiveTool(), nullptr);
    EXPECT_EQ(window->ActiveGroup(), nullptr);
    EXPECT_EQ(g->GetActiveTool(), nullptr);
    EXPECT_TRUE(checkedTools().isEmpty());
}

// A bar too narrow for its buttons shows the rest under "»"; a tool picked
// there selects it and folds the overflow again, whether the mouse left it
// or not.
TEST_F(ToolSelectionTest, AToolPickedFromTheOverflowClosesIt)
{
    buildWindow();
    QWidget *w = window->Window();
    QToolBar *bar = group(QStringLiteral("Nastroje"))->ToolBar();
    w->resize(bar->sizeHint().width() / 2, 200);
    w->show();
    QApplication::processEvents();
    auto *overflow = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_TRUE(overflow);
    ASSERT_TRUE(overflow->isVisible()) << "the bar is " << bar->width() << " of " << bar->sizeHint().width();
    overflow->click();
    QApplication::processEvents();
    ASSERT_TRUE(overflow->isChecked()) << "the overflow opened";
    click(tool("C"));
    QApplication::processEvents();
    EXPECT_EQ(window->GetActiveTool(), tool("C"));
    EXPECT_FALSE(overflow->isChecked()) << "the overflow stays open over the map";
}

TEST_F(ToolSelectionTest, ClickSelectsToolAndRefusalKeepsTheOldOne)
{
    buildWindow();
    TRecordingTool *a = tool("A");
    TRecordingTool *b = tool("B");
    click(a);
    EXPECT_EQ(window->GetActiveTool(), a);
    EXPECT_TRUE(a->Active());
    EXPECT_EQ(a->activations, 1);
    EXPECT_EQ(checkedTools(), QStringList{"A"});
    EXPECT_EQ(window->text, QStringLiteral("Výběr A"));
    EXPECT_EQ(window->text1, QString());

    // Selecting the active tool again changes nothing.
    click(a);
    EXPECT_EQ(window->GetActiveTool(), a);
    EXPECT_EQ(a->activations, 1);
    EXPECT_EQ(a->deactivations, 0);
    EXPECT_EQ(checkedTools(), QStringList{"A"});

    // An editor in the middle of an edit keeps the window: the clicked
    // button shows released and the editor's button stays pressed.
    a->refuse = true;
    click(b);
    EXPECT_EQ(window->GetActiveTool(), a);
    EXPECT_TRUE(a->Active());
    EXPECT_FALSE(b->Active());
    EXPECT_EQ(b->activations, 0);
    EXPECT_EQ(checkedTools(), QStringList{"A"});

    // Once it agrees, the next selection switches; ToolToSelect selects
    // before it returns.
    a->refuse = false;
    window->SetToolToSelect(b);
    EXPECT_EQ(window->GetActiveTool(), b);
    EXPECT_FALSE(a->Active());
    EXPECT_TRUE(b->Active());
    EXPECT_EQ(a->deactivations, 1);
    EXPECT_EQ(checkedTools(), QStringList{"B"});
    EXPECT_EQ(window->WindowCursor(), 0);
}

TEST_F(ToolSelectionTest, FlashToolStartsOverTheEditorAndReturns)
{
    buildWindow();
    TRecordingTool *editor = tool("A");
    TRecordingTool *view = tool("B");
    editor->SetAllowFlash(true);
    view->SetCanBeFlash(true);
    click(editor);

    // The view interrupts the editor, which stays active underneath.
    click(view);
    EXPECT_EQ(window->GetActiveTool(), view);
    EXPECT_TRUE(editor->Active());
    EXPECT_TRUE(view->Active());
    EXPECT_EQ(editor->deactivations, 0);
    EXPECT_EQ(editor->flashStarts, 1);
    EXPECT_EQ(editor->FlashTool(), view);
    EXPECT_EQ(view->FlashTool(), editor);
    EXPECT_EQ(window->text, QStringLiteral("Výběr B > F"));

    // Selecting the editor returns to it without activating it again.
    click(editor);
    EXPECT_EQ(window->GetActiveTool(), editor);
    EXPECT_EQ(editor->flashEnds, 1);
    EXPECT_EQ(editor->activations, 1);
    EXPECT_FALSE(view->Active());
    EXPECT_EQ(editor->FlashTool(), nullptr);
    EXPECT_EQ(view->FlashTool(), nullptr);
    EXPECT_EQ(window->text, QStringLiteral("Výběr A"));
    EXPECT_EQ(checkedTools(), QStringList{"A"});
}

TEST_F(ToolSelectionTest, FlashReplaceAndSwitchRewireThePairing)
{
    buildWindow();
    TRecordingTool *editor = tool("A");
    TRecordingTool *view = tool("B");
    TRecordingTool *other = tool("C");
    editor->SetAllowFlash(true);
    view->SetCanBeFlash(true);
    other->SetCanBeFlash(true);
    click(editor);
    click(view);

    // Another flash tool replaces the first one over the same editor.
    click(other);
    EXPECT_EQ(window->GetActiveTool(), other);
    EXPECT_EQ(editor->FlashTool(), other);
    EXPECT_EQ(other->FlashTool(), editor);
    EXPECT_EQ(view->FlashTool(), nullptr);
    EXPECT_FALSE(view->Active());
    EXPECT_TRUE(editor->Active());
    EXPECT_EQ(window->text, QStringLiteral("Výběr C > F"));

    // A tool that allows flash but is not the partner ends both halves.
    other->SetCanBeFlash(true);
    view->SetCanBeFlash(false);
    view->SetAllowFlash(true);
    click(view);
    EXPECT_EQ(window->GetActiveTool(), view);
    EXPECT_FALSE(editor->Active());
    EXPECT_FALSE(other->Active());
    EXPECT_EQ(editor->FlashTool(), nullptr);
    EXPECT_EQ(other->FlashTool(), nullptr);
    EXPECT_EQ(view->activations, 2);
}

TEST_F(ToolSelectionTest, SelectingNothingLeavesNoActiveTool)
{
    struct Case {
        const char *name;
        bool flash;
    };
    for (const Case c : {Case{"plain", false}, Case{"flash pairing", true}}) {
        SCOPED_TRACE(c.name);
        buildWindow();
        TRecordingTool *editor = tool("A");
        TRecordingTool *view = tool("B");
        editor->SetAllowFlash(c.flash);
        view->SetCanBeFlash(c.flash);
        click(editor);
        click(view);
        select(nullptr);

        EXPECT_EQ(window->GetActiveTool(), nullptr);
        EXPECT_EQ(window->ActiveGroup(), nullptr);
        for (TRecordingTool *t : {editor, view}) {
            EXPECT_FALSE(t->Active()) << t->GetName().toStdString();
            EXPECT_FALSE(t->Busy()) << t->GetName().toStdString();
            EXPECT_EQ(t->FlashTool(), nullptr);
        }
        EXPECT_TRUE(checkedTools().isEmpty());
        EXPECT_EQ(window->WindowCursor(), 0);

        // The next click starts afresh.
        click(editor);
        EXPECT_EQ(window->GetActiveTool(), editor);
        EXPECT_TRUE(editor->Active());
        delete window.get();
        delete model.get();
    }
}

TEST_F(ToolSelectionTest, FreedActiveToolLeavesNoStaleOne)
{
    buildWindow();
    TExtendedToolGroup *g = group(QStringLiteral("Nastroje"));
    click(tool("B"));
    // The tool before it leaves the list: the current tool stays B.
    g->FreeTool(tool("A"));
    EXPECT_EQ(window->GetActiveTool(), tool("B"));
    // The active tool itself is freed: none is active, and the next
    // click starts afresh.
    g->FreeTool(tool("B"));
    EXPECT_EQ(window->GetActiveTool(), nullptr);
    click(tool("C"));
    EXPECT_EQ(window->GetActiveTool(), tool("C"));
    EXPECT_EQ(tool("C")->activations, 1);
}

TEST_F(ToolSelectionTest, OrdinaryToolRunsAndTheActiveToolStays)
{
    buildWindow();
    TExtendedToolGroup *g = group(QStringLiteral("Nastroje"));
    auto *counting = new TCountingTool;
    counting->SetName(QStringLiteral("Pocitadlo"));
    g->AddTool(counting);
    TToolAction *action = g->NewToolAction();
    action->SetTool(counting);
    click(tool("A"));

    click(counting);
    EXPECT_EQ(counting->runs, 1);
    EXPECT_EQ(window->GetActiveTool(), tool("A"));
    EXPECT_FALSE(action->Checked());
    EXPECT_EQ(checkedTools(), QStringList{"A"});

    // DirectExecute runs the tool at the action itself as well.
    action->SetDirectExecute(true);
    action->Execute();
    EXPECT_EQ(counting->runs, 2);
    pump();
    EXPECT_EQ(counting->runs, 3);
}

TEST_F(ToolSelectionTest, ToolOutsideTheGroupsIsReported)
{
    buildWindow();
    auto *stray = new TRecordingTool;
    stray->SetName(QStringLiteral("Cizi"));
    window->GetTools()->AddElement(stray);
    select(stray);
    EXPECT_EQ(window->GetActiveTool(), nullptr);
    EXPECT_FALSE(stray->Active());
    EXPECT_TRUE(desktop.protocol.contains(QStringLiteral("Tool: Cizi is not component of Okno")))
        << desktop.protocol.join('\n').toStdString();

    window->SetActiveTool(stray);
    pump();
    EXPECT_TRUE(desktop.protocol.contains(QStringLiteral("Tool Cizi is not component of Okno")));
}

TEST_F(ToolSelectionTest, MonitorsSeeEveryMessageBeforeTheActiveTool)
{
    buildWindow();
    auto *monitors = new TTechnology;
    monitors->SetName(QStringLiteral("Monitors"));
    window->AddTool(monitors);
    ASSERT_EQ(window->Monitors(), monitors);
    QStringList log;
    auto *m1 = new TRecordingTool;
    m1->SetName(QStringLiteral("M1"));
    auto *m2 = new TRecordingTool;
    m2->SetName(QStringLiteral("M2"));
    monitors->AddTool(m1);
    monitors->AddTool(m2);
    TRecordingTool *a = tool("A");
    click(a);
    for (TRecordingTool *t : {m1, m2, a})
        t->log = &log;

    struct Case {
        int code;
        QStringList expected;
    };
    const Case cases[] = {
        {tm_MouseDown, {"M1:67", "M2:67", "A:67"}},
        {tm_Keydown, {"M1:66", "M2:66", "A:66"}},
        {tm_Review, {"M1:34", "M2:34"}},
        {tm_Cursor, {"M1:78", "M2:78"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        log.clear();
        window->PostMsg(c.code, window.get(), nullptr, false);
        pump();
        EXPECT_EQ(log, c.expected);
    }

    // The active tool that takes a message keeps it from the window's own
    // handling; the next one reaches the window again.
    a->takesMouseDown = true;
    log.clear();
    window->PostMsg(tm_MouseDown, window.get(), nullptr, false);
    pump();
    EXPECT_EQ(log, (QStringList{"M1:67", "M2:67", "A:67"}));
}

TEST_F(ToolSelectionTest, GroupRolesByClassAndName)
{
    buildWindow();
    auto *first = new TExtendedToolGroup;
    first->SetName(QStringLiteral("tasks"));
    window->AddTool(first);
    EXPECT_EQ(window->Tasks(), first);
    auto *second = new TExtendedToolGroup;
    second->SetName(QStringLiteral("TASKS"));
    window->AddTool(second);
    EXPECT_EQ(window->Tasks(), second);

    auto *menu = new TMenuGroup;
    menu->SetName(QStringLiteral("Hlavni"));
    window->AddTool(menu);
    EXPECT_EQ(window->Menu(), menu);
    EXPECT_EQ(menu->Control(), static_cast<QWidget *>(window->Window()->MenuButtons()));
    EXPECT_EQ(menu->ActionList(), nullptr);
    // The task menus wait hidden: only "Zobrazení" has a button.
    EXPECT_TRUE(window->Window()->MenuButtons()->isVisibleTo(window->Window()));
    EXPECT_EQ(window->Window()->MenuButtons()->ButtonCount(), 1);

    window->SetNewGroupName(QStringLiteral("Nastroje"));
    pump();
    EXPECT_TRUE(desktop.protocol.contains(QStringLiteral("Group named Nastroje already exists !")));
    window->SetNewGroupName(QStringLiteral("Dalsi"));
    EXPECT_NE(group(QStringLiteral("Dalsi")), nullptr);
}

TEST_F(ToolSelectionTest, EmptyingTheGroupOfTheActiveToolLeavesNoneActive)
{
    for (const char *value : {"True", "False"}) {
        SCOPED_TRACE(value);
        buildWindow();
        TExtendedToolGroup *g = group(QStringLiteral("Nastroje"));
        click(tool("A"));
        g->SetPropertyStringByName(QStringLiteral("Empty"), QString::fromLatin1(value));
        EXPECT_TRUE(g->Empty());
        EXPECT_EQ(g->ActionCount(), 0);
        EXPECT_TRUE(g->ToolBar()->actions().isEmpty());
        EXPECT_EQ(g->ActualAction(), nullptr);
        EXPECT_EQ(window->GetActiveTool(), nullptr);
        delete window.get();
        delete model.get();
    }
}

TEST_F(ToolSelectionTest, TaskSelectionFillsTheTaskToolsAndItsMenu)
{
    buildWindow();
    auto *tasks = new TExtendedToolGroup;
    tasks->SetName(QStringLiteral("TASKS"));
    window->AddTool(tasks);
    auto *taskTools = new TExtendedToolGroup;
    taskTools->SetName(QStringLiteral("TASKTOOLS"));
    window->AddTool(taskTools);

    // A task is a technology built from its model; its tools show in the
    // task tools' bar and menu once it is selected.
    auto *taskModel = new TToolModel;
    taskModel->SetName(QStringLiteral("Uloha"));
    taskModel->SetElementClassName(QStringLiteral("TTechnology"));
    addToolModel(taskModel, "T1", "TRecordingTool", "Krok 1", "První krok")
        ->SetShortCut(QStringLiteral("Ctrl+F7"));
    addToolModel(taskModel, "T2", "TRecordingTool", "Krok 2", "Druhý krok");
    auto *holder = new TTechnology;
    holder->SetName(QStringLiteral("Ulohy"));
    holder->SetSelfModel(new TToolModel);
    TTool *task = holder->CreateToolByModel(taskModel);
    ASSERT_NE(task, nullptr);
    ASSERT_EQ(dynamic_cast<TTechnology *>(task)->ToolCount(), 2);

    tasks->AddToolByModel(task);
    ASSERT_EQ(tasks->ActionCount(), 1);
    tasks->ActionAt(0)->SetCaption(QStringLiteral("Úloha"));
    tasks->ActionAt(0)->Action()->trigger();
    pump();
    EXPECT_EQ(window->ActiveTask(), task);
    EXPECT_EQ(taskTools->ToolCount(), 2);
    ASSERT_EQ(taskTools->ActionCount(), 2);
    QMenu *menu = window->Window()->TaskTools();
    EXPECT_TRUE(menu->menuAction()->isVisible());
    EXPECT_EQ(menu->title(), QStringLiteral("Úloha"));
    ASSERT_EQ(menu->actions().size(), 2);
    // The menu lists the actions in the reverse order of the tool bar.
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Krok 2"));
    EXPECT_EQ(dynamic_cast<TPluvoAction *>(taskTools->ActionAt(0))->ShortCutText(),
              QStringLiteral("Ctrl+F7"));
    EXPECT_EQ(taskTools->ActionAt(0)->Hint(), QStringLiteral("První krok"));
    EXPECT_TRUE(tasks->ActionAt(0)->Checked());
    // The menu bar was given the menu again and shows the task's tools.
    EXPECT_EQ(window->Window()->MenuButtons()->ButtonCount(), 2);

    // A task tool becomes the window's active tool; deselecting the task
    // takes its tools away without leaving one of them active.
    TTool *step = taskTools->GetTool(0);
    taskTools->FindActionByTool(step)->Action()->trigger();
    pump();
    EXPECT_EQ(window->GetActiveTool(), step);
    window->PostMsg(tm_TaskSelected, window.get(), nullptr, false);
    pump();
    EXPECT_EQ(window->ActiveTask(), nullptr);
    EXPECT_EQ(taskTools->ToolCount(), 0);
    EXPECT_FALSE(menu->menuAction()->isVisible());
    EXPECT_EQ(menu->title(), QStringLiteral("-"));
    EXPECT_EQ(window->GetActiveTool(), nullptr);
    EXPECT_FALSE(dynamic_cast<TInterfaceTool *>(step)->Active());
    EXPECT_FALSE(tasks->ActionAt(0)->Checked());
    // The task's tools are only detached: the task still has them.
    EXPECT_EQ(dynamic_cast<TTechnology *>(task)->ToolCount(), 2);
    const WeakRef<TToolModel> heldModel(taskModel);
    delete holder;
    delete heldModel.get();
}

TEST_F(ToolSelectionTest, ExternalTaskSelectionReplacesTheTasks)
{
    buildWindow();
    auto *tasks = new TExtendedToolGroup;
    tasks->SetName(QStringLiteral("TASKS"));
    window->AddTool(tasks);
    // A task form's list of tasks: a technology whose tools are the tasks.
    auto *listModel = new TToolModel;
    listModel->SetName(QStringLiteral("Seznam"));
    listModel->SetElementClassName(QStringLiteral("TTechnology"));
    addToolModel(listModel, "U1", "TTechnology", "Úloha 1");
    addToolModel(listModel, "U2", "TTechnology", "Úloha 2");
    auto *holder = new TTechnology;
    TTool *list = holder->CreateToolByModel(listModel);
    ASSERT_NE(list, nullptr);

    // An editor in the middle of an edit keeps the window as it is.
    TRecordingTool *editor = tool("A");
    click(editor);
    editor->refuse = true;
    window->PostMsg(tm_ExternalTaskSelected, window.get(), list, false);
    pump();
    EXPECT_EQ(tasks->ToolCount(), 0);

    editor->refuse = false;
    window->PostMsg(tm_ExternalTaskSelected, window.get(), list, false);
    pump();
    EXPECT_EQ(tasks->ToolCount(), 2);
    QMenu *menu = window->Window()->Tasks();
    EXPECT_TRUE(menu->menuAction()->isVisible());
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Úloha 2"));
    EXPECT_EQ(window->ActiveTask(), nullptr);
    // "Zobrazení" and "Úlohy" on the menu bar.
    EXPECT_EQ(window->Window()->MenuButtons()->ButtonCount(), 2);

    // Another list replaces the tasks; the old ones stay with their list.
    window->PostMsg(tm_ExternalTaskSelected, window.get(), nullptr, false);
    pump();
    EXPECT_EQ(tasks->ToolCount(), 0);
    EXPECT_EQ(dynamic_cast<TTechnology *>(list)->ToolCount(), 2);
    // The list holds its model: freeing the holder frees both.
    const WeakRef<TToolModel> heldModel(listModel);
    delete holder;
    delete heldModel.get();
}

TEST_F(ToolSelectionTest, ScriptActionThatEmptiesItsGroupEndsCleanly)
{
    buildWindow();
    writeProgramFile("vyprazdni.qex", "WORLD.Okno.Groups.Nastroje.Empty = 'TRUE'\n");
    World()->AddElement(window.get());
    TExtendedToolGroup *g = group(QStringLiteral("Nastroje"));
    g->NewScriptAction();
    g->SetActualScript(QStringLiteral("vyprazdni.qex"));
    const WeakRef<TPluvoAction> action(g->ActualAction());
    action.get()->Action()->trigger();
    EXPECT_EQ(action.get(), nullptr);
    EXPECT_TRUE(g->Empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ToolSelectionTest, ScriptBuildsAWindowAndSelectsItsTool)
{
    writeProgramFile("okno.qex", "okno:TExtendedFormTool = CREATE(TExtendedFormTool, Okno)\n"
                                 "WORLD.NextElement = okno\n"
                                 "okno.NewGroupName = 'Nastroje'\n"
                                 "nastroj:TRecordingTool = CREATE(TRecordingTool, Mereni)\n"
                                 "okno.Groups.Nastroje.ToolToAdd = nastroj\n"
                                 "okno.Groups.Nastroje.NewToolAction = 'x'\n"
                                 "okno.Groups.Nastroje.ActualTool = nastroj\n"
                                 "okno.Groups.Nastroje.ActualCaption = 'Měření'\n"
                                 "okno.Groups.Nastroje.ActualHint = 'Měření vzdáleností'\n"
                                 "okno.ToolToSelect = nastroj\n");
    mainTool->SetPropertyStringByName(QStringLiteral("ExecuteScript"), QStringLiteral("okno.qex"));
    pump();
    auto *w = dynamic_cast<TExtendedFormTool *>(World()->FindElementName(QStringLiteral("Okno")));
    ASSERT_NE(w, nullptr) << desktop.protocol.join('\n').toStdString();
    window = static_cast<TRecordingWindow *>(nullptr);
    auto *g = dynamic_cast<TExtendedToolGroup *>(w->GetToolByName(QStringLiteral("Nastroje")));
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->ActionCount(), 1);
    EXPECT_EQ(g->ActionAt(0)->Caption(), QStringLiteral("Měření"));
    TTool *measure = g->GetToolByName(QStringLiteral("Mereni"));
    ASSERT_NE(measure, nullptr);
    EXPECT_EQ(w->GetActiveTool(), measure);
    EXPECT_TRUE(dynamic_cast<TInterfaceTool *>(measure)->Active());
    EXPECT_TRUE(g->ActionAt(0)->Checked());
}

TEST_F(ToolSelectionTest, FrameToolTakesTheFrameSelectorItNames)
{
    buildWindow();
    auto *selectors = new TTechnology;
    selectors->SetName(QStringLiteral("FrameSelectors"));
    window->AddTool(selectors);
    ASSERT_EQ(window->FrameSelectors(), selectors);
    EXPECT_EQ(window->ActiveFrameSelector(), nullptr);
    auto *s1 = new TFrameSelector;
    s1->SetName(QStringLiteral("Porosty"));
    auto *s2 = new TFrameSelector;
    s2->SetName(QStringLiteral("Parcely"));
    selectors->AddTool(s1);
    selectors->AddTool(s2);

    TExtendedToolGroup *g = group(QStringLiteral("Nastroje"));
    auto *frameTool = new TFrameTool;
    frameTool->SetName(QStringLiteral("Ramecek"));
    frameTool->SetFrameName(QStringLiteral("Parcely"));
    g->AddTool(frameTool);
    g->NewToolAction()->SetTool(frameTool);
    click(frameTool);
    EXPECT_EQ(window->GetActiveTool(), frameTool);
    EXPECT_EQ(window->ActiveFrameSelector(), s2);
    EXPECT_EQ(frameTool->FrameSelector(), s2);

    // A name no selector has leaves none.
    click(tool("A"));
    frameTool->SetFrameName(QStringLiteral("Nic"));
    click(frameTool);
    EXPECT_EQ(window->ActiveFrameSelector(), nullptr);
    EXPECT_EQ(frameTool->FrameSelector(), nullptr);
}

TEST_F(ToolSelectionTest, ShowTextMessageSetsTheStatusText)
{
    buildWindow();
    window->PostTextMsg(tm_ShowText, QStringLiteral("Délka 12,5 m"), window.get());
    pump();
    EXPECT_EQ(window->text, QStringLiteral("Délka 12,5 m"));
    EXPECT_EQ(window->GetPropertyStringByName(QStringLiteral("Text")), QStringLiteral("Délka 12,5 m"));
}

TEST_F(ToolSelectionTest, ScriptActionRunsItsScriptFile)
{
    buildWindow();
    writeProgramFile("akce.qex", "WORLD.CREATEELEMENT(TStringEntity, SpustenoAkci)\n");
    TExtendedToolGroup *g = group(QStringLiteral("Nastroje"));
    g->SetPropertyStringByName(QStringLiteral("NewScriptAction"), QStringLiteral("x"));
    g->SetPropertyStringByName(QStringLiteral("ActualScript"), QStringLiteral("akce.qex"));
    EXPECT_EQ(g->GetPropertyStringByName(QStringLiteral("ActualScript")), QStringLiteral("akce.qex"));
    auto *action = dynamic_cast<TScriptAction *>(g->ActualAction());
    ASSERT_NE(action, nullptr);
    action->Action()->trigger();
    EXPECT_NE(World()->FindElementName(QStringLiteral("SpustenoAkci")), nullptr);
}

TEST_F(ToolSelectionTest, ActualPropertiesFollowTheCurrentAction)
{
    buildWindow();
    TExtendedToolGroup *g = group(QStringLiteral("Nastroje"));
    g->SetPropertyStringByName(QStringLiteral("FindActionName"), QStringLiteral("nic"));
    EXPECT_EQ(g->ActualAction(), nullptr);
    EXPECT_EQ(g->GetPropertyStringByName(QStringLiteral("ActualImageIndex")), QStringLiteral("-1"));
    EXPECT_EQ(g->GetPropertyStringByName(QStringLiteral("ActualHint")), QString());

    g->SetPropertyStringByName(QStringLiteral("NewToolAction"), QStringLiteral("ignored"));
    TPluvoAction *action = g->ActualAction();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->StoredName(), QString());
    g->SetPropertyStringByName(QStringLiteral("ActualHint"), QStringLiteral("Nápověda"));
    g->SetPropertyStringByName(QStringLiteral("ActualShortCut"), QStringLiteral("Ctrl+F5"));
    g->SetPropertyStringByName(QStringLiteral("ActualImageIndex"), QStringLiteral("2"));
    EXPECT_EQ(action->Hint(), QStringLiteral("Nápověda"));
    EXPECT_EQ(g->GetPropertyStringByName(QStringLiteral("ActualShortCut")), QStringLiteral("Ctrl+F5"));
    EXPECT_EQ(action->ImageIndex(), 2);
    // A right click on a button shows the hint of its action.
    auto *button = qobject_cast<QToolButton *>(g->ToolBar()->widgetForAction(action->Action()));
    ASSERT_NE(button, nullptr);
    emit button->customContextMenuRequested(QPoint(1, 1));
    EXPECT_TRUE(host.messages().contains(QStringLiteral("Hint: Nápověda")))
        << host.messages().join('|').toStdString();

    // Actions named by a script are found by name, letter case aside.
    action->SetName(QStringLiteral("Akce_Mereni"));
    g->SetPropertyStringByName(QStringLiteral("FindActionName"), QStringLiteral("nic"));
    g->SetPropertyStringByName(QStringLiteral("FindActionName"), QStringLiteral("AKCE_MERENI"));
    EXPECT_EQ(g->ActualAction(), action);

    // A tool action still named after its class takes the tool's name.
    auto named = std::make_unique<TToolAction>();
    named->SetName(QStringLiteral("TToolAction"));
    named->SetTool(tool("B"));
    EXPECT_EQ(named->StoredName(), QStringLiteral("Action_B"));
    g->NewToolAction()->SetTool(tool("C"));
    EXPECT_EQ(g->ActualAction()->StoredName(), QString());
    // CLient of a tool action is the tool's Client flag as well.
    g->ActualAction()->SetPropertyStringByName(QStringLiteral("CLient"), QStringLiteral("True"));
    EXPECT_TRUE(tool("C")->Client());
}

TEST_F(ToolSelectionTest, ImagesKeepTheirPlacesWhenOneCannotBeLoaded)
{
    buildWindow();
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    red.setPixel(0, 0, qRgb(0, 255, 0));
    ASSERT_TRUE(red.save(programFolder() + "cervena.png"));
    TExtendedToolGroup *g = group(QStringLiteral("Nastroje"));
    g->NewImage(QStringLiteral("chybi.bmp"));
    g->NewImage(QStringLiteral("cervena.png"));
    ASSERT_EQ(g->ImageList().size(), 2);
    // Stretched to the list's size, keyed on the corner's colour.
    const QImage second = g->ImageList()[1].toImage();
    EXPECT_EQ(second.size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(second.pixel(0, 0)), 0);
    EXPECT_EQ(QColor(second.pixel(8, 8)), QColor(Qt::red));
    g->ActionAt(0)->SetImageIndex(1);
    EXPECT_FALSE(g->ActionAt(0)->Action()->icon().isNull());

    // A group model's images are loaded after its tools, in order, so the
    // tools' image indices refer to them.
    auto *barModel = new TToolModel;
    barModel->SetElementClassName(QStringLiteral("TExtendedToolGroup"));
    barModel->SetName(QStringLiteral("Obrazky"));
    addToolModel(barModel, "D", "TRecordingTool", "D")->SetImageIndex(1);
    barModel->SetNewImage(QStringLiteral("chybi.bmp"));
    barModel->SetNewImage(QStringLiteral("cervena.png"));
    World()->AddElement(barModel);
    auto *pictures = dynamic_cast<TExtendedToolGroup *>(window->CreateToolByModel(barModel));
    ASSERT_NE(pictures, nullptr);
    EXPECT_EQ(pictures->ImageList().size(), 2);
    EXPECT_FALSE(pictures->ActionAt(0)->Action()->icon().isNull());
}

} // namespace
} // namespace pluvo::test
