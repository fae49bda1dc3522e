// Input events and the interface tool: events posted by window code reach
// the right handler with their fields; a window routes them to its
// monitors, then its active tool, then itself; cursors, activation, the
// renderer, break-and-review and flash pairing.

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/testing/WorldFixture.h"
#include "platform/core/tools/e_SystemRegister.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/forms/t_FormTool.h"
#include "platform/forms/t_InterfaceTool.h"

namespace pluvo::test {
namespace {

// Each handler appends "name:tool" (with the event's fields where they
// tell something) to a shared log; `takes` lists the codes it handles.
class TLoggingTool : public TInterfaceTool {
public:
    // The log is borrowed, not owned, and has to outlive the handler calls. Without a list of
    // codes the tool logs what it gets and takes nothing.
    TLoggingTool(QStringList *log, QString name, std::vector<int> takes = {})
        : m_log(log), m_takes(std::move(takes))
    {
        SetName(name);
    }
    // Read when RegisterCursors runs, so a test fills it before the first call that needs the
    // cursors.
    QStringList cursorNames;
    void RegisterCursors() override
    {
        ++registrations;
        for (const QString &name : cursorNames)
            NewCursorname(name);
    }
    int registrations = 0;
    // Code of the message at which note() throws; -1 switches this off.
    int throwOn = -1;
    // Makes IsPossibleToDeactivate answer false, as an editor with unfinished work might.
    bool refuseDeactivation = false;
    bool IsPossibleToDeactivate() override { return !refuseDeactivation; }

    void On_tm_Keydown(TPluvoKeyEvent *e, bool &h) override
    {
        note(e, h, QStringLiteral("key %1/%2").arg(e->Key()).arg(e->Shift()));
    }
    void On_tm_MouseDown(TPluvoMouseEvent *e, bool &h) override { note(e, h, mouse("down", e)); }
    void On_tm_MouseUp(TPluvoMouseEvent *e, bool &h) override { note(e, h, mouse("up", e)); }
    void On_tm_MouseMove(TPluvoMouseEvent *e, bool &h) override { note(e, h, mouse("move", e)); }
    void On_tm_MouseWheelUp(TPluvoMouseEvent *e, bool &h) override { note(e, h, mouse("wheelup", e)); }
    void On_tm_MouseWheelDown(TPluvoMouseEvent *e, bool &h) override { note(e, h, mouse("wheeldown", e)); }
    void On_tm_StartDrag(TPluvoMouseEvent *e, bool &h) override { note(e, h, mouse("startdrag", e)); }
    void On_tm_DragOver(TPluvoMouseEvent *e, bool &h) override { note(e, h, mouse("dragover", e)); }
    void On_tm_DragDrop(TPluvoMouseEvent *e, bool &h) override { note(e, h, mouse("dragdrop", e)); }
    void On_tm_DragEnd(TPluvoMouseEvent *e, bool &h) override { note(e, h, mouse("dragend", e)); }
    void On_tm_Cursor(TPluvoCursorEvent *e, bool &h) override
    {
        note(e, h, QStringLiteral("cursor %1").arg(e->Cursor()));
    }
    void On_tm_ExternalDeviceDown(TPluvoExternalDeviceEvent *e, bool &h) override
    {
        note(e, h, QStringLiteral("devdown %1 %2,%3").arg(e->Button()).arg(e->X()).arg(e->Y()));
    }
    void On_tm_ExternalDeviceMove(TPluvoExternalDeviceEvent *e, bool &h) override
    {
        note(e, h, QStringLiteral("devmove %1 %2,%3").arg(e->Button()).arg(e->X()).arg(e->Y()));
    }
    void On_tm_Review(TPluvoMessage *&m, bool &h) override
    {
        note(m, h, QStringLiteral("review"));
        // The base handler does the redrawing that the review tests count, and it may change the
        // handled flag that note() has just set.
        TInterfaceTool::On_tm_Review(m, h);
    }

private:
    // Builds the part of the log entry before the tool's name. Right button, Shift with the left
    // button state, 10, -20 and an active device give "down b1 s9 10,-20 active", to which note()
    // adds ":t".
    static QString mouse(const char *what, TPluvoMouseEvent *e)
    {
        // An arg call fills the lowest numbered marker still left, so the calls have to stay in
        // the order of the markers.
        return QStringLiteral("%1 b%2 s%3 %4,%5%6")
            .arg(QLatin1String(what))
            .arg(e->Button())
            .arg(e->Shift())
            .arg(e->X())
            .arg(e->Y())
            .arg(e->ActiveDevice() ? QStringLiteral(" active") : QString());
    }
    // Common end of the logging handlers. The entry is written before the possible throw, so a
    // failing tool still shows in the log.
    void note(TPluvoMessage *m, bool &handled, const QString &what)
    {
        *m_log << what + QLatin1Char(':') + GetName();
        // A throw leaves the handled flag as it came in, because the assignment below is not
        // reached.
        if (m->Message() == throwOn)
            throw EPluvoError(QStringLiteral("selhal"));
        // The flag is overwritten, not combined with its earlier value: a tool that does not take
        // the message sets it back to false even if a tool asked before it had taken it.
        handled = std::find(m_takes.begin(), m_takes.end(), m->Message()) != m_takes.end();
    }

    QStringList *m_log;
    std::vector<int> m_takes;
};

// A window as the tool groups make it: monitors, an active tool, and its
// own handling of what neither took.
class TTestWindow : public TFormTool {
public:
    // The monitor group is made and added here, so it exists before the first message is routed.
    explicit TTestWindow(QStringList *log) : m_log(log)
    {
        SetName(QStringLiteral("okno"));
        monitors = new TTechnology;
        AddElement(monitors);
    }
    void HandleMessage(TPluvoMessage *&message, bool &handled) override
    {
        // Both message and handled go in by reference. The routing may leave the message null, so
        // the check below has to come before Message() is read.
        RouteToMonitorsAndActiveTool(monitors->GetTools(), active, message, handled);
        if (handled || !message)
            return;
        *m_log << QStringLiteral("window %1").arg(message->Message());
        // Reached only by messages that neither the monitors nor the active tool took, which is
        // why a "window" entry in the log means the window's turn came.
        TFormTool::HandleMessage(message, handled);
    }
    TTechnology *monitors = nullptr;
    // A weak reference, so freeing the active tool leaves null here instead of a dangling pointer.
    WeakRef<TTool> active;

private:
    QStringList *m_log;
};

// Fixture for the interface tools: it registers the classes they need, can fill the cursor
// register, and holds the log that the logging tools of a test share, so the order of entries is
// the order of calls across tools.
class InterfaceToolTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        RegisterSystemRegisterClasses();
        InitFormsModule();
    }
    // Writing NextName adds one name at a time, so the order of the argument fixes the places in
    // the register from which cursor numbers are counted.
    TStringListElement *registerCursors(const QStringList &names)
    {
        auto *reg = dynamic_cast<TSystemRegister *>(world->SystemRegister());
        TStringListElement *list = reg->Cursors();
        for (const QString &name : names)
            list->SetPropertyStringByName(QStringLiteral("NextName"), name);
        return list;
    }
    QStringList log;
};

// The mouse cases post the same fields under different codes, so the expected entries differ in
// their first word alone. A handler wired to the wrong code shows up at once.
TEST_F(InterfaceToolTest, EachInputCodeReachesItsHandlerWithItsFields)
{
    auto *tool = new TLoggingTool(&log, QStringLiteral("t"));
    mainTool->AddTool(tool);
    struct Case {
        int code;
        QString expected;
    };
    const Case mouseCases[] = {
        {tm_MouseDown, "down b1 s9 10,-20 active:t"},
        {tm_MouseUp, "up b1 s9 10,-20 active:t"},
        {tm_MouseMove, "move b1 s9 10,-20 active:t"},
        {tm_MouseWheelUp, "wheelup b1 s9 10,-20 active:t"},
        {tm_MouseWheelDown, "wheeldown b1 s9 10,-20 active:t"},
        {tm_StartDrag, "startdrag b1 s9 10,-20 active:t"},
        {tm_DragOver, "dragover b1 s9 10,-20 active:t"},
        {tm_DragDrop, "dragdrop b1 s9 10,-20 active:t"},
        {tm_DragEnd, "dragend b1 s9 10,-20 active:t"},
    };
    for (const Case &c : mouseCases) {
        log.clear();
        tool->PostMouseEvent(c.code, tool, mbRight, ssShift | ssLeft, 10, -20, true);
        // Checked before pump(): the log would already hold an entry if the event had been
        // delivered directly.
        EXPECT_TRUE(log.isEmpty()) << "events are posted, never sent";
        pump();
        EXPECT_EQ(log, QStringList{c.expected}) << "code " << c.code;
    }
    // The posts are kept as functions because key, device, cursor and plain messages take
    // different arguments. The lambdas refer to the local tool and run within this test.
    const struct {
        std::function<void()> post;
        QString expected;
    } otherCases[] = {
        {[&] { tool->PostKeyEvent(tm_Keydown, tool, vkF5, ssCtrl); }, "key 116/4:t"},
        {[&] { tool->PostExternalDeviceEvent(tm_ExternalDeviceDown, tool, 3, 1.5, -2.25); },
         "devdown 3 1.5,-2.25:t"},
        {[&] { tool->PostExternalDeviceEvent(tm_ExternalDeviceMove, tool, 0, 7, 8); }, "devmove 0 7,8:t"},
        {[&] { TPluvoCursorEvent::Create(tool, tool, 5)->Post(); }, "cursor 5:t"},
        // A plain message of an input code is not an event: no handler.
        {[&] { tool->PostMsg(tm_MouseDown, tool, nullptr, false); }, ""},
        {[&] { tool->PostMsg(tm_Keydown, tool, nullptr, false); }, ""},
    };
    for (const auto &c : otherCases) {
        log.clear();
        c.post();
        pump();
        // Joining the entries lets one string cover the cases: no handler call gives "", and an
        // unwanted second call would show as "a|b".
        EXPECT_EQ(log.join(QLatin1Char('|')), c.expected);
    }
}

TEST_F(InterfaceToolTest, AnEventForAFreedToolIsDropped)
{
    auto *tool = new TLoggingTool(&log, QStringLiteral("t"));
    mainTool->AddTool(tool);
    tool->PostMouseEvent(tm_MouseDown, tool, mbLeft, 0, 1, 2, false);
    tool->PostKeyEvent(tm_Keydown, tool, vkEscape, 0);
    // The tool is freed while both events still wait in the queue, so pump() meets messages whose
    // receiver is gone.
    mainTool->FreeTool(tool);
    pump();
    EXPECT_TRUE(log.isEmpty());
}

// The two monitors and the editor take different codes: m1 nothing, m2 mouse moves, the editor
// mouse down and keys. The cases thus cover a message taken by the last tool asked, by an earlier
// one alone, and by none.
TEST_F(InterfaceToolTest, AWindowRoutesToMonitorsThenTheActiveToolThenItself)
{
    auto *window = new TTestWindow(&log);
    mainTool->AddTool(window);
    auto *m1 = new TLoggingTool(&log, QStringLiteral("m1"));
    auto *m2 = new TLoggingTool(&log, QStringLiteral("m2"), {tm_MouseMove});
    window->monitors->AddTool(m1);
    window->monitors->AddTool(m2);
    auto *editor = new TLoggingTool(&log, QStringLiteral("ed"), {tm_MouseDown, tm_Keydown});
    window->AddTool(editor);
    // Adding the editor to the window does not make it active; the routing goes by this reference.
    window->active = editor;

    struct Case {
        const char *what;
        std::function<void()> post;
        QStringList expected;
    };
    // The expected entries stand in routing order. The number after "window" is the message code,
    // and its absence means the window's own handling was skipped. For the move, m2 sets handled
    // to true and the editor sets it back to false, hence the closing "window 69".
    const Case cases[] = {
        // The active tool takes it: the window does not see it.
        {"mouse down taken by the editor",
         [&] { window->PostMouseEvent(tm_MouseDown, window, mbLeft, 0, 1, 2, true); },
         {"down b0 s0 1,2 active:m1", "down b0 s0 1,2 active:m2", "down b0 s0 1,2 active:ed"}},
        // A monitor took it, the editor did not: the last asked decides.
        {"mouse move taken by a monitor only",
         [&] { window->PostMouseEvent(tm_MouseMove, window, mbLeft, 0, 3, 4, false); },
         {"move b0 s0 3,4:m1", "move b0 s0 3,4:m2", "move b0 s0 3,4:ed", "window 69"}},
        {"mouse up nobody takes",
         [&] { window->PostMouseEvent(tm_MouseUp, window, mbLeft, 0, 5, 6, false); },
         {"up b0 s0 5,6:m1", "up b0 s0 5,6:m2", "up b0 s0 5,6:ed", "window 68"}},
        {"key taken by the editor",
         [&] { window->PostKeyEvent(tm_Keydown, window, vkReturn, 0); },
         {"key 13/0:m1", "key 13/0:m2", "key 13/0:ed"}},
        // Review and cursor never reach the active tool; monitors see both.
        {"cursor",
         [&] { TPluvoCursorEvent::Create(editor, window, 2)->Post(); },
         {"cursor 2:m1", "cursor 2:m2", "window 78"}},
        {"review",
         [&] { editor->PostMsg(tm_Review, window, nullptr, false); },
         {"review:m1", "review:m2", "window 34"}},
    };
    for (const Case &c : cases) {
        log.clear();
        c.post();
        pump();
        EXPECT_EQ(log, c.expected) << c.what;
    }

    // A monitor that fails ends the routing; the window still handles.
    log.clear();
    // m1 logs its entry and then throws. No entry of m2 or the editor follows, yet the window's
    // does, so the exception does not leave the routing call and handled is still false after it.
    m1->throwOn = tm_MouseUp;
    window->PostMouseEvent(tm_MouseUp, window, mbLeft, 0, 0, 0, false);
    pump();
    EXPECT_EQ(log, QStringList({"up b0 s0 0,0:m1", "window 68"}));
    // Switched off again, or the next mouse up would stop at m1 as well.
    m1->throwOn = -1;

    log.clear();
    // With no active tool the monitors' answer stands alone; neither takes a mouse up, so the
    // window handles it.
    window->active = nullptr;
    window->PostMouseEvent(tm_MouseUp, window, mbLeft, 0, 0, 0, false);
    pump();
    EXPECT_EQ(log, QStringList({"up b0 s0 0,0:m1", "up b0 s0 0,0:m2", "window 68"})) << "no active tool";
}

TEST_F(InterfaceToolTest, CursorIndexPostsTheCursorToEveryOwner)
{
    // Pero gets place 0 and Ruka place 1. The first is given with folder and extension to show
    // that the bare file name is what counts.
    registerCursors({"Kurzory\\Pero.cur", "Ruka"});
    auto *tool = new TLoggingTool(&log, QStringLiteral("t"));
    // One exact name, one that is not in the register, and one that differs from the registered
    // name in case.
    tool->cursorNames = {"Ruka", "neznamy", "PERO"};
    auto *first = new TRecorder;
    auto *second = new TRecorder;
    world->AddElement(first);
    world->AddElement(second);
    // The same tool is added to two owners, so a single change of cursor has to reach both
    // recorders.
    first->AddElement(tool);
    second->AddElement(tool);
    EXPECT_EQ(tool->registrations, 0) << "cursors are registered when first needed";
    // This first call to Curs() triggers the registration. The unknown name still takes an entry,
    // which keeps the indexes in step with cursorNames.
    ASSERT_EQ(tool->Curs()->GetCount(), 3);
    EXPECT_EQ(tool->registrations, 1);
    // Known names give their place in the register plus 1 (the file's name
    // counts); an unknown name the arrow.
    EXPECT_EQ(tool->Curs()->GetInteger(0), 2);
    // Ruka at place 1 gives 2, the unknown name gives 0, and PERO at place 0 gives 1.
    EXPECT_EQ(tool->Curs()->GetInteger(1), 0);
    EXPECT_EQ(tool->Curs()->GetInteger(2), 1);
    EXPECT_EQ(tool->CursorIndex(), -1);
    EXPECT_EQ(tool->GetCursor(), 2) << "no index chosen: the first cursor";

    // Counts the cursor messages a recorder has seen. The zeros put in the list carry no meaning;
    // its size is the result.
    auto cursorsSeen = [&](TRecorder *r) {
        QList<int> cursors;
        for (const auto &s : r->seen)
            if (s.code == tm_Cursor)
                cursors << 0;
        return cursors.size();
    };
    // The index written, the index read back afterwards, and the number of cursor events expected
    // at each of the two owners.
    struct Step {
        int index;
        int storedIndex;
        int cursorsPosted;
    };
    // The steps build on each other. From -1, writing 2 posts and writing 2 again does not. With
    // three cursors 3 is out of range: it is stored as -1 and posts. Writing -1 then changes
    // nothing, while -5 posts although the stored index stays -1, so the written value is what
    // gets compared with the stored one.
    const Step steps[] = {{2, 2, 1}, {2, 2, 0}, {3, -1, 1}, {-1, -1, 0}, {-5, -1, 1}, {0, 0, 1}};
    for (const Step &s : steps) {
        // Both recorders are emptied so that the counts belong to this step alone.
        first->seen.clear();
        second->seen.clear();
        tool->SetCursorIndex(s.index);
        pump();
        EXPECT_EQ(tool->CursorIndex(), s.storedIndex) << "index " << s.index;
        EXPECT_EQ(cursorsSeen(first), s.cursorsPosted) << "index " << s.index;
        EXPECT_EQ(cursorsSeen(second), s.cursorsPosted) << "index " << s.index;
    }
    // Past the last index: cursor 0.
    first->seen.clear();
    tool->SetCursorIndex(7);
    bool seen = false;
    // The callback may be set after the index is written, because the event is merely queued until
    // pump(). It looks at the event's cursor number, which the recorder's list of codes does not
    // show.
    first->onMessage = [&](TPluvoMessage *m) {
        if (auto *c = dynamic_cast<TPluvoCursorEvent *>(m)) {
            EXPECT_EQ(c->Cursor(), 0);
            seen = true;
        }
    };
    pump();
    // The callback refers to the local flag and would otherwise run again in the pumps below.
    first->onMessage = nullptr;
    EXPECT_TRUE(seen);

    // Activation posts a cursor event even when index 0 was chosen before.
    tool->SetCursorIndex(0);
    pump();
    first->seen.clear();
    tool->On_Activate();
    pump();
    EXPECT_EQ(cursorsSeen(first), 1);
    EXPECT_TRUE(tool->Active());
    EXPECT_TRUE(tool->Busy()) << "active is the busy flag";
    // Nothing is reported here because the tool has cursors; the next test shows the line written
    // when it has none.
    EXPECT_TRUE(protocol().isEmpty());

    // Writing false to NoCursors or ReRegisterCursors does nothing; true
    // empties the list (and registers again).
    tool->SetPropertyStringByName("NoCursors", "False");
    tool->SetPropertyStringByName("ReRegisterCursors", "False");
    EXPECT_EQ(tool->Curs()->GetCount(), 3);
    EXPECT_EQ(tool->registrations, 1);
    tool->SetPropertyStringByName("ReRegisterCursors", "True");
    // Still three entries after the second registration: the list was emptied first, or it would
    // now hold six.
    EXPECT_EQ(tool->Curs()->GetCount(), 3);
    EXPECT_EQ(tool->registrations, 2);
    tool->SetPropertyStringByName("NoCursors", "True");
    EXPECT_EQ(tool->GetPropertyStringByName("NoCursors"), "True");
    // With the list empty there is no first cursor to fall back on, so the answer is 0 although
    // index 0 is stored.
    EXPECT_EQ(tool->GetCursor(), 0);
}

// Missing cursors do not stop an activation: the tool becomes active, its owner still gets one
// cursor event, and the protocol gains a line with the tool's name.
TEST_F(InterfaceToolTest, ActivationWithoutCursorsReportsIt)
{
    auto *tool = new TLoggingTool(&log, QStringLiteral("Zoom"));
    auto *owner = new TRecorder;
    world->AddElement(owner);
    owner->AddElement(tool);
    tool->On_Activate();
    pump();
    EXPECT_TRUE(tool->Active());
    EXPECT_EQ(protocol(), QStringList{"Nástroj Zoom nemá žádné kurzory."});
    ASSERT_EQ(owner->codes(), std::vector<int>{tm_Cursor});
    tool->On_DeActivate();
    EXPECT_FALSE(tool->Active());
}

// The refusal counts only while the tool is active, so the same flag gives both answers before and
// after SetActive.
TEST_F(InterfaceToolTest, AnActiveToolThatRefusesDeactivationRefusesToQuit)
{
    auto *tool = new TLoggingTool(&log, QStringLiteral("t"));
    mainTool->AddTool(tool);
    tool->refuseDeactivation = true;
    EXPECT_TRUE(tool->IsPossibleToQuit()) << "not active";
    tool->SetActive(true);
    EXPECT_FALSE(tool->IsPossibleToQuit());
    tool->refuseDeactivation = false;
    EXPECT_TRUE(tool->IsPossibleToQuit());
}

// Follows one tool through three changes of renderer: none to first, first to second, second to
// none. Input and device pass from the old renderer to the new one before the old one is gone.
TEST_F(InterfaceToolTest, ReplacingTheRendererHandsItsInputOverAndFreesIt)
{
    auto *tool = new TLoggingTool(&log, QStringLiteral("t"));
    mainTool->AddTool(tool);
    auto *input = new TOwnerEntity;
    world->AddElement(input);
    tool->SetInput(input);
    auto *first = new TInterpret;
    tool->SetInterpret(first);
    EXPECT_EQ(first->Input(), input) << "a first renderer takes the tool's input";
    // Taken while the renderer is alive; after the replacement the plain pointer is invalid and
    // this reference alone can tell that it was freed.
    WeakRef<TInterpret> firstRef(first);

    auto *second = new TInterpret;
    auto *other = new TOwnerEntity;
    world->AddElement(other);
    // The renderer now has another input than the tool, so the check below can tell which of the
    // two the new renderer took over.
    first->SetInput(other);
    auto *device = new TDevice;
    first->SetDevice(device);
    WeakRef<TDevice> deviceRef(device);
    // Frees first and hands its input and device to second. From here on first must not be used.
    tool->SetInterpret(second);
    EXPECT_EQ(firstRef.get(), nullptr) << "the old renderer is freed";
    EXPECT_EQ(second->Input(), other) << "the new one takes the old one's input";
    EXPECT_EQ(second->Device(), deviceRef.get()) << "and its device, which outlives the old one";
    EXPECT_NE(deviceRef.get(), nullptr);
    // The renderer is also kept among the tool's own elements, not just referred to.
    EXPECT_EQ(tool->IndexOf(second) >= 0, true);

    tool->SetInput(input);
    EXPECT_EQ(second->Input(), input) << "the tool's input goes to its renderer";

    WeakRef<TInterpret> secondRef(second);
    // Null frees the present renderer and puts none in its place.
    tool->SetInterpret(nullptr);
    EXPECT_EQ(secondRef.get(), nullptr);
    EXPECT_EQ(tool->Interpret(), nullptr);
}

// A renderer that counts its drawing runs and what it drew.
class TCountingInterpret : public TInterpret {
public:
    // Notes the input during the run itself, since it may be a different one once the run is over.
    void DoIt() override
    {
        ++runs;
        drawn = Input();
    }
    int runs = 0;
    // Kept for comparing addresses; it is not owned.
    TElement *drawn = nullptr;
};

// Removes the reasons for not drawing one after another: first the input is missing, then the tool
// is idle, and with both settled the review draws once.
TEST_F(InterfaceToolTest, AReviewRedrawsTheInputOfABusyToolWithARenderer)
{
    auto *tool = new TLoggingTool(&log, QStringLiteral("t"));
    mainTool->AddTool(tool);
    auto *renderer = new TCountingInterpret;
    tool->SetInterpret(renderer);
    auto *input = new TOwnerEntity;
    auto *piece = new TOwnerEntity;
    world->AddElement(input);
    world->AddElement(piece);

    tool->PostMsg(tm_Review, tool, nullptr, false);
    pump();
    EXPECT_EQ(renderer->runs, 0) << "no input";
    tool->SetInput(input);
    // The input is already set, so idleness is the one remaining reason for the renderer not to
    // run.
    tool->SetIdle(true);
    tool->PostMsg(tm_Review, tool, nullptr, false);
    pump();
    EXPECT_EQ(renderer->runs, 0) << "an idle tool draws nothing";
    tool->SetIdle(false);
    tool->PostMsg(tm_Review, tool, nullptr, false);
    pump();
    EXPECT_EQ(renderer->runs, 1);
    EXPECT_EQ(renderer->drawn, input);
    // A review carrying an element draws that element in the input's place.
    tool->PostMsg(tm_Review, tool, piece, false);
    pump();
    EXPECT_EQ(renderer->runs, 2);
    EXPECT_EQ(renderer->drawn, piece);
    // The run saw the piece, yet the renderer's input afterwards is the tool's again, so the
    // element stands in for that one run.
    EXPECT_EQ(renderer->Input(), input);
}

// Calls the handler directly to compare its two ways: a renderer at rest leads to a posted review
// for the message's target, a busy one gets a status flag and nothing is posted.
TEST_F(InterfaceToolTest, BreakAndReviewOnAnIdleRendererPostsAReviewWithTheData)
{
    auto *tool = new TLoggingTool(&log, QStringLiteral("t"));
    mainTool->AddTool(tool);
    auto *target = new TRecorder;
    world->AddElement(target);
    auto *data = new TOwnerEntity;
    world->AddElement(data);

    tool->PostMsg(tm_BreakAndReview, tool, data, false);
    pump();
    EXPECT_TRUE(target->seen.empty()) << "without a renderer nothing is posted";

    tool->SetInterpret(new TInterpret);
    auto *message = TPluvoMessage::CreateAll(tm_BreakAndReview, nullptr, target, data, false);
    bool handled = false;
    // The handler takes the pointer by reference and could change it, so it gets a copy and the
    // test deletes through message.
    TPluvoMessage *m = message;
    tool->On_tm_BreakAndReview(m, handled);
    // Deleted before pump(), which shows that the posted review is a message of its own. This one
    // was never posted and belongs to the test.
    delete message;
    EXPECT_TRUE(handled);
    pump();
    // An ASSERT, because the next line reads the first entry and needs it to exist.
    ASSERT_EQ(target->codes(), std::vector<int>{tm_Review});
    EXPECT_EQ(target->seen[0].data, data);

    // A busy renderer is told to break and draw again instead.
    target->seen.clear();
    // Marked busy by hand; no drawing is under way.
    tool->Interpret()->SetBusy(true);
    message = TPluvoMessage::CreateAll(tm_BreakAndReview, nullptr, target, data, false);
    m = message;
    tool->On_tm_BreakAndReview(m, handled);
    delete message;
    pump();
    EXPECT_TRUE(target->seen.empty());
    EXPECT_TRUE(tool->Interpret()->Status().has(st_BREAK_AND_DOIT));
    tool->Interpret()->SetBusy(false);
}

// The two tools refer to each other as flash partners. Freeing one has to clear the other's
// reference, or the survivor would keep a pointer to a freed tool.
TEST_F(InterfaceToolTest, AFreedFlashPartnerLeavesNoReference)
{
    auto *interrupted = new TLoggingTool(&log, QStringLiteral("editor"));
    auto *flash = new TLoggingTool(&log, QStringLiteral("zoom"));
    mainTool->AddTool(interrupted);
    mainTool->AddTool(flash);
    interrupted->SetAllowFlash(true);
    flash->SetAllowFlash(true);
    flash->SetCanBeFlash(true);
    interrupted->SetFlashTool(flash);
    flash->SetFlashTool(interrupted);
    mainTool->FreeTool(flash);
    EXPECT_EQ(interrupted->FlashTool(), nullptr);
}

TEST_F(InterfaceToolTest, SelectPostsToolSelectedToEveryOwner)
{
    auto *tool = new TLoggingTool(&log, QStringLiteral("t"));
    auto *a = new TRecorder;
    auto *b = new TRecorder;
    world->AddElement(a);
    world->AddElement(b);
    a->AddElement(tool);
    b->AddElement(tool);
    tool->Select();
    pump();
    // The message carries the tool as its data, so an owner of several tools can tell which was
    // selected.
    for (TRecorder *r : {a, b}) {
        ASSERT_EQ(r->codes(), std::vector<int>({tm_ToolSelected}));
        EXPECT_EQ(r->seen[0].data, tool);
    }
}

} // namespace
} // namespace pluvo::test

namespace pluvo::test {
namespace {

// Without a desktop a form tool's form keeps the window's values itself.
TEST_F(InterfaceToolTest, AFormToolWithoutADesktopKeepsItsWindowValues)
{
    // The form is not made together with its tool: Form() is null here and set once the properties
    // below have been used.
    auto *form = new TFormTool;
    mainTool->AddTool(form);
    EXPECT_EQ(form->Form(), nullptr) << "made on first use";
    const struct {
        const char *property;
        const char *value;
    } cases[] = {{"Caption", "Porosty"},
                 {"Left", "12"},
                 {"Top", "-4"},
                 {"Width", "640"},
                 {"Height", "480"},
                 {"Autosize", "True"},
                 {"AcceptDropFiles", "True"},
                 {"StayOnTop", "True"},
                 {"Color", "255"},
                 {"AlphaBlend", "True"},
                 {"AlphaBlendValue", "128"},
                 {"TransparentColor", "True"},
                 {"TransparentColorValue", "65280"},
                 {"ManualSetting", "True"}};
    for (const auto &c : cases) {
        // Values go in and come back as text, so the spelling has to survive the round trip, such
        // as "True" or the sign in "-4".
        form->SetPropertyStringByName(c.property, c.value);
        EXPECT_EQ(form->GetPropertyStringByName(c.property), c.value) << c.property;
    }
    ASSERT_NE(form->Form(), nullptr);
    EXPECT_EQ(form->Form()->Tool(), form);
    EXPECT_TRUE(form->Form()->AcceptDropFiles());
    EXPECT_EQ(form->GetCursor(), 0) << "a form tool has no cursors of its own";

    // tm_Show and tm_Hide show and hide the form.
    form->PostMsg(tm_Show, form, nullptr, false);
    pump();
    EXPECT_TRUE(form->Visible());
    form->PostMsg(tm_Hide, form, nullptr, false);
    pump();
    EXPECT_FALSE(form->Visible());

    // A form shown modally without a window takes the answerer's result.
    EXPECT_EQ(form->Form()->ShowModal(), 1);
    // Without an answerer the modal result was 1; now it is whatever the function returns. The
    // setter is static and affects forms of later tests too, hence the reset two lines down.
    TPLUVOForm::SetModalAnswerer([](TPLUVOForm &) { return 3; });
    EXPECT_EQ(form->Form()->ShowModal(), 3);
    TPLUVOForm::SetModalAnswerer(nullptr);

    // The form goes with its tool; its events no longer reach the tool.
    WeakRef<TPLUVOForm> formRef(form->Form());
    // Frees the form as well. The weak reference had to be taken before this, while the tool could
    // still be asked for its form.
    mainTool->FreeTool(form);
    EXPECT_EQ(formRef.get(), nullptr);
}

} // namespace
} // namespace pluvo::test
