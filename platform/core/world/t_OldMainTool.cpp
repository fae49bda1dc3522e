/*
 * Gives the main tool its behaviour: it reacts to platform messages by keeping protocol lines,
 * running script files, following progress and noting a request to quit. HandleMessage lets the
 * base class go first and then picks the work by message code; a run message leads to
 * SetExecuteScript, and progress messages lead to an installed handler or to handleProgress. The
 * interpreter, the script's sender and the senders of open processes are held as reference numbers
 * and looked up at each use, so one that was freed meanwhile reads as none. CreateWorld ties the
 * tool, its world and the message pump together.
 */
#include "platform/core/world/t_OldMainTool.h"

#include "platform/core/world/RunScope.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/world/e_World.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TOldMainTool, TTechnology, "t_OldMainTool")

void TOldMainTool::declareProperties(PropertyTable<TOldMainTool> &t)
{
    // Reading CommandLine is not passive: the getter goes through CommandLine(), so the first read
    // may create the interpreter and add it to the tools.
    t.add("CommandLine", &Self::CommandLineProp, &Self::SetCommandLine);
    t.writeOnly("ExecuteScript", &Self::SetExecuteScript);
    t.add("ScriptSender", &Self::ScriptSender, &Self::SetScriptSender);
}

namespace {

// The line-mode interpreter is a class of the script language, a layer
// above this one; it is made through the registry.
TTool *newInterpreter()
{
    const ClassInfo *c = GetRegisteredClass(QStringLiteral("TCommandLine"));
    // These checks guard the cast below. An unregistered name, a class that cannot be created and
    // a class not derived from TTool all give null, which both callers take as "no interpreter"
    // and return.
    if (!c || !c->create || !c->inheritsFrom(TTool::staticClass()))
        return nullptr;
    return static_cast<TTool *>(c->create());
}

} // namespace

TTool *TOldMainTool::CommandLine()
{
    // The number is resolved on every call. If the interpreter was freed elsewhere, the lookup
    // gives null and a new one is made below, where a stored pointer would dangle.
    if (auto *held = dynamic_cast<TTool *>(ElementHandles::elementOf(m_commandLine)))
        return held;
    TTool *interpreter = newInterpreter();
    if (!interpreter)
        return nullptr;
    interpreter->SetName(QStringLiteral("Hlavní interpret jazyka QEX"));
    AddTool(interpreter);
    m_commandLine = ElementHandles::refOf(interpreter);
    return interpreter;
}

void TOldMainTool::SetCommandLine(TTool *interpreter)
{
    // Setting the interpreter already held must not free it, since the same pointer is stored and
    // used just below.
    if (auto *old = dynamic_cast<TTool *>(ElementHandles::elementOf(m_commandLine));
        old && old != interpreter)
        FreeTool(old);
    m_commandLine = ElementHandles::refOf(interpreter);
    // An interpreter that is already one of the tools is not added a second time.
    if (interpreter && GetTools()->IndexOf(interpreter) < 0)
        AddTool(interpreter);
}

void TOldMainTool::SetExecuteScript(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    TTool *interpreter = newInterpreter();
    if (!interpreter)
        return;
    // Lives to the end of the function, so it also spans the delete and the message delivery
    // below.
    const RunScope run;
    // Taken before the run, because the pointer may dangle after DoIt. Looking the number up
    // afterwards gives null for an interpreter already freed, and deleting null does nothing.
    const qint32 ref = ElementHandles::refOf(interpreter);
    interpreter->SetPropertyStringByName(QStringLiteral("FileName"), ExpandProgramPath(fileName));
    interpreter->DoIt();
    // The script may have freed its interpreter.
    delete ElementHandles::elementOf(ref);
    // Messages the script left waiting can be delivered before this returns. For a script started
    // by tm_Run that is still ahead of the line in HandleMessage that clears the script sender.
    ProcessPendingMessages();
}

TElement *TOldMainTool::ScriptSender() const
{
    // Null once the sender has been freed.
    return ElementHandles::elementOf(m_scriptSender);
}

void TOldMainTool::SetScriptSender(TElement *sender)
{
    m_scriptSender = ElementHandles::refOf(sender);
}

TOldMainTool::~TOldMainTool()
{
    // With no process open there is nothing to take back: the tm_EndProgress that closed the last
    // one has already handed the host this text.
    if (m_progress.active)
        port::host().progressText(QString());
}

TWorld *TOldMainTool::CreateWorld(const ClassInfo *worldClass)
{
    TWorld *world = nullptr;
    // An unsuitable class is passed over without an error, and a plain TWorld takes its place, as
    // it does when create() gives null. The answer is therefore never null.
    if (worldClass && worldClass->create && worldClass->inheritsFrom(TWorld::staticClass()))
        world = static_cast<TWorld *>(worldClass->create());
    if (!world)
        world = new TWorld;
    SetWorld(world);
    world->SetMainTool(this);
    SetMessagePump(&ProcessWorldMessages);
    return world;
}

TOldMainTool *TOldMainTool::NewWithWorld()
{
    auto *tool = new TOldMainTool;
    tool->CreateWorld();
    return tool;
}

void TOldMainTool::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    handled = false;
    // The base class may handle the message or, as the pointer is passed by reference, clear it.
    // The switch below runs only when neither happened, so it can use the pointer unchecked.
    TTechnology::HandleMessage(message, handled);
    if (handled || !message)
        return;
    switch (message->Message()) {
    case tm_Done:
        // Only the protocol window and the progress monitor are forgotten
        // on this notice; they are windows of the desktop main tool.
        ++m_doneCount;
        break;
    case tm_AddToProtocol:
        if (!m_protocolOff)
            if (auto *text = dynamic_cast<TPluvoTextMessage *>(message)) {
                m_protocol.append(text->Text());
                if (m_protocolListener)
                    m_protocolListener(text->Text());
            }
        // Set even when the protocol is off or the message carries no text: the code is dealt with
        // here, whether or not a line was kept.
        handled = true;
        break;
    case tm_Run:
        // Only a text message names a script.
        if (auto *text = dynamic_cast<TPluvoTextMessage *>(message)) {
            // Must come before the run, so that the script can ask for its sender;
            // SetExecuteScript returns only after the interpreter's DoIt has.
            SetScriptSender(message->Sender());
            SetExecuteScript(text->Text());
            m_scriptSender = 0;
            handled = true;
        }
        break;
    case tm_StartProgress:
    case tm_Progress:
    case tm_MaxProgress:
    case tm_EndProgress:
    case tm_ProgressText:
        // An installed handler replaces the monitor entirely: m_progress, with its message count
        // and its list of open processes, stays as it was.
        if (m_progressHandler)
            m_progressHandler(message);
        else
            handleProgress(message);
        handled = true;
        break;
    default:
        break;
    }
}

void TOldMainTool::handleProgress(TPluvoMessage *message)
{
    ++m_progress.messages;
    // Null when a progress code arrives in a message of another type. Range and position are then
    // left alone, but a start still opens a process, with an empty name.
    auto *pm = dynamic_cast<TProgressMessage *>(message);
    switch (message->Message()) {
    case tm_StartProgress:
        m_progress.active = true;
        m_progress.text.clear();
        // One entry for each start, so a sender with two nested processes is listed twice and
        // needs two ends.
        m_progress.open.append({ElementHandles::refOf(message->Sender()), pm ? pm->ProcessName() : QString()});
        if (pm) {
            m_progress.processName = pm->ProcessName();
            m_progress.minProgress = pm->MinProgress();
            m_progress.maxProgress = pm->MaxProgress();
            m_progress.progress = pm->MinProgress();
        }
        port::host().progressText(m_progress.processName);
        break;
    case tm_Progress:
        if (pm)
            m_progress.progress = pm->Progress();
        break;
    case tm_MaxProgress:
        if (pm)
            m_progress.maxProgress = pm->MaxProgress();
        break;
    case tm_EndProgress: {
        // The sender's newest process ends (one nested in another of the
        // same tool, or one of two tools at once); the end of a sender
        // gone ends every process whose sender is gone.
        const qint32 sender = ElementHandles::refOf(message->Sender());
        bool ended = false;
        // Searches from the newest back and stops at the first match, so one end closes one
        // process. With senders 7, 9, 7 open, an end from 7 removes the third entry and leaves 7,
        // 9.
        for (qsizetype i = m_progress.open.size() - 1; i >= 0 && !ended; --i)
            if (sender != 0 && m_progress.open[i].sender == sender) {
                m_progress.open.removeAt(i);
                ended = true;
            }
        // Entries whose sender still exists stay, so an end that matches nothing cannot close the
        // process of a living tool.
        if (!ended)
            m_progress.open.removeIf(
                [](const ProgressState::Open &p) { return !ElementHandles::elementOf(p.sender); });
        m_progress.active = !m_progress.open.isEmpty();
        // The process still open shows its name again.
        if (m_progress.active)
            m_progress.processName = m_progress.open.last().processName;
        port::host().progressText(m_progress.active ? m_progress.processName : QString());
        break;
    }
    case tm_ProgressText:
        if (auto *text = dynamic_cast<TPluvoTextMessage *>(message)) {
            // Shown in place of the process name until the next text, start or end message; a
            // start also clears the stored text.
            m_progress.text = text->Text();
            port::host().progressText(text->Text());
        }
        break;
    default:
        break;
    }
}

void TOldMainTool::on_tm_QuitTask(TPluvoMessage *&message, bool &handled)
{
    TTechnology::on_tm_QuitTask(message, handled);
    // The request to end the application; the desktop main tool asks the
    // person and ends the message loop.
    m_quitRequested = true;
    // Handled whatever the base class answered. Nothing in this class sets m_quitRequested back,
    // so one request is remembered for the tool's whole life.
    handled = true;
}

} // namespace pluvo
