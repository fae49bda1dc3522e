/*
 * Implements the base of tools that take an Input, work in DoIt and leave an Output, along with
 * their progress reports, parameters, model and task messages. Status flags and a progress depth
 * are the shared state; the setters keep the two in step and post messages about changes. A tool
 * model's values are copied into the tool's properties when it is built, and UpdateModel copies
 * them back. Task messages arrive in HandleMessage and go on to virtual handlers that derived
 * tools override.
 */
#include "platform/core/tools/t_Tool.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/tools/e_Models.h"
#include "platform/core/tools/t_Technology.h"

#include <algorithm>

namespace pluvo {

namespace {
// Shared by all tools. While it is null, links are passed over without any message.
ModelLinkRunner g_linkRunner = nullptr;
} // namespace

void SetModelLinkRunner(ModelLinkRunner runner)
{
    g_linkRunner = runner;
}

namespace {
// Links carry values between tools; the link operation belongs to the
// model module, which installs it as the runner.
void runLinks(TPropertyModel *model)
{
    if (model->NoLinks() || !g_linkRunner)
        return;
    // Works on a copy of the children, so that a link which changes the list while it runs does
    // not break the loop.
    for (TElement *link : std::vector<TElement *>(model->Links()->Children()))
        if (link)
            g_linkRunner(link);
}
} // namespace

// --------------------------------------------------------- TProgressMessage

PLUVO_DEFINE_CLASS(TProgressMessage, TPluvoMessage, "t_Tool")

void TProgressMessage::declareProperties(PropertyTable<TProgressMessage> &t)
{
    t.add("ProcessName", &Self::ProcessName, &Self::SetProcessName);
    t.add("MinProgress", &Self::MinProgress, &Self::SetMinProgress);
    t.add("MaxProgress", &Self::MaxProgress, &Self::SetMaxProgress);
    t.add("Progress", &Self::Progress, &Self::SetProgress);
}

PLUVO_DEFINE_CLASS_NOPROPS(TParameters, TOwnerEntity, "t_Tool")
PLUVO_DEFINE_CLASS_NOPROPS(TToolProperties, TOwnerElement, "t_Tool")

// -------------------------------------------------------------------- TTool

PLUVO_DEFINE_CLASS(TTool, TOwnerEntity, "t_Tool")

void TTool::declareProperties(PropertyTable<TTool> &t)
{
    t.add("Input", &Self::Input, &Self::SetInput).stored(false);
    t.add("Output", &Self::Output, &Self::SetOutput).stored(false);
    t.add("Busy", &Self::Busy, &Self::SetBusy).stored(false);
    t.add("Idle", &Self::Idle, &Self::SetIdle).stored(false);
    t.add("ZeroActivity", &Self::ZeroActivity, &Self::SetZeroActivity);
    t.add("HighActivity", &Self::HighActivity, &Self::SetHighActivity);
    t.add("InProgress", &Self::InProgress, &Self::SetInProgress).stored(false);
    t.add("BreakWork", &Self::BreakWork, &Self::SetBreakWork).stored(false);
    t.add("DynamicTool", &Self::DynamicTool, &Self::SetDynamicTool);
    t.add("SelfModel", &Self::SelfModel, &Self::SetSelfModel).stored(false);
    t.add("Error", &Self::Error, &Self::SetError).stored(false);
    t.writeOnly("NextParameter", &Self::SetNextParameter);
    t.add("NoProgress", &Self::NoProgress, &Self::SetNoProgress);
    t.add("Client", &Self::Client, &Self::SetClient);
    t.add("MuteFileEvents", &Self::MuteFileEvents, &Self::SetMuteFileEvents).stored(false);
}

TTool::~TTool()
{
    // The open progresses are closed, each with its end, without letting
    // messages run: the tool is half gone.
    const int open = InProgress() ? std::max(m_progressDepth, 1) : 0;
    // Comes after the depth was read above, because it resets that depth to 0.
    SetInProgress(false);
    // Two nested progresses get two end messages. EndProgress is not used here because it would
    // process pending messages.
    for (int i = 0; i < open; ++i)
        PostMsg(tm_EndProgress, nullptr, nullptr, false);
}

void TTool::DoIt()
{
    // The base work is just this mark, which on_tm_QuitTask takes away again.
    m_status.set(st_FOCUSED);
}

QString TTool::NumberToPropertyName(int)
{
    // An empty name means that the number stands for no property. Overrides answer their own
    // numbers and pass the rest up to here.
    return QString();
}

QString TTool::GetPropertyNumber(int number)
{
    const QString name = NumberToPropertyName(number);
    // An unknown number reads as an empty string, and writing to one does nothing.
    return name.isEmpty() ? QString() : GetPropertyStringByName(name);
}

void TTool::SetPropertyNumber(int number, const QString &value)
{
    const QString name = NumberToPropertyName(number);
    if (!name.isEmpty())
        SetPropertyStringByName(name, value);
}

void TTool::SetHighActivity(bool on)
{
    m_status.set(st_HighActivity, on);
    // Zero activity was asked for while the tool was busy: ReadyForZeroActivity set the flag and
    // answered no. The message tells that the obstacle is gone.
    if (!on && m_status.has(st_ZeroActivity))
        PostMsg(tm_ZeroActivity, nullptr, nullptr, false);
}

void TTool::SetBreakWork(bool on)
{
    if (on) {
        m_status.set(st_BREAK);
    } else {
        // Both break flags go, though switching on sets just the first, so that no break request
        // of either kind is left over.
        m_status.clear(st_BREAK);
        m_status.clear(st_BREAK_AND_DOIT);
    }
}

bool TTool::ReadyForZeroActivity()
{
    // Set even when the answer is no, since SetHighActivity(false) relies on it to know that a
    // request is waiting.
    m_status.set(st_ZeroActivity);
    return !m_status.has(st_HighActivity);
}

void TTool::EndZeroActivity()
{
    m_status.clear(st_ZeroActivity);
}

// --------------------------------------------------------------- parameters

TParameters *TTool::GetParameters()
{
    // Reading a parameter goes through here as well and so creates an empty list; the freeing
    // methods test the field instead and create nothing.
    return m_parameters.getOrCreate(*this);
}

void TTool::SetParameters(TParameters *parameters)
{
    // The list may be shared: TSeqTechnology gives its own list to each tool it runs, so a
    // parameter set by one tool is there for the next.
    m_parameters.replace(*this, parameters);
}

void TTool::AddParameter(TElement *parameter)
{
    GetParameters()->AddElement(parameter);
}

void TTool::AddNamedParameter(TElement *parameter)
{
    // The parameter's own name is the key, so the name has to be set before the call; null is
    // ignored.
    if (parameter)
        SetNameParameter(parameter->GetName(), parameter);
}

void TTool::FreeParameter(TElement *parameter)
{
    if (m_parameters)
        m_parameters->FreeElement(parameter);
}

void TTool::FreeParameters()
{
    if (m_parameters)
        m_parameters->FreeAll();
}

TElement *TTool::GetParameter(int index)
{
    return GetParameters()->Get(index);
}

void TTool::PutParameter(int index, TElement *element)
{
    GetParameters()->Put(index, element);
}

TElement *TTool::GetNameParameter(const QString &name)
{
    return GetParameters()->GetElement(name);
}

void TTool::SetNameParameter(const QString &name, TElement *element)
{
    GetParameters()->SetElement(name, element);
}

// ----------------------------------------------------------------- progress

void TTool::postProgress(int code, int value)
{
    auto *m = new TProgressMessage;
    m->InitAll(code, this, nullptr, nullptr);
    // The value goes into a different field for each code: MaxProgress for tm_MaxProgress,
    // Progress for any other.
    if (code == tm_MaxProgress)
        m->SetMaxProgress(value);
    else
        m->SetProgress(value);
    m->Post();
}

void TTool::StartProgress(const QString &processName, int minProgress, int maxProgress)
{
    // Progress belongs to the main thread; a worker thread's request is
    // not an error, it is simply not started.
    if (NoProgress() || !IsMainThread())
        return;
    auto *m = new TProgressMessage;
    m->InitAll(tm_StartProgress, this, nullptr, nullptr);
    m->SetProcessName(processName);
    m->SetMinProgress(minProgress);
    m->SetMaxProgress(maxProgress);
    m->Post();
    // Counts nested progresses. Two starts followed by one end leave the depth at 1 and the flag
    // on; the second end brings it to 0 and clears the flag.
    ++m_progressDepth;
    m_status.set(st_Progress);
    // Messages run last, so that handlers called from here already see the tool in progress.
    ProcessPendingMessages();
}

void TTool::SetInProgress(bool on)
{
    // Switching on keeps a depth that is already above 0; switching off drops all nested levels at
    // once and posts no end message, which is why the destructor posts them itself.
    m_progressDepth = on ? std::max(m_progressDepth, 1) : 0;
    m_status.set(st_Progress, on);
}

void TTool::SetProgress(int value)
{
    // A progress that was not started, for example on a worker thread, makes this and the other
    // progress calls do nothing, so callers need no test of their own.
    if (InProgress())
        postProgress(tm_Progress, value);
}

void TTool::SetMaxProgress(int value)
{
    if (InProgress())
        postProgress(tm_MaxProgress, value);
}

void TTool::SetProgressText(const QString &text)
{
    if (InProgress())
        PostTextMsg(tm_ProgressText, text, nullptr);
}

void TTool::EndProgress()
{
    if (!InProgress())
        return;
    PostMsg(tm_EndProgress, nullptr, nullptr, false);
    // The progress it was nested in stays open.
    m_progressDepth = std::max(m_progressDepth - 1, 0);
    // Flag and depth are settled before pending messages run, so a handler sees the state after
    // the end.
    m_status.set(st_Progress, m_progressDepth > 0);
    ProcessPendingMessages();
}

// ------------------------------------------------------------------- models

TToolModel *TTool::SelfModel() const
{
    // The model has no field of its own: it is found among the tool's children by its type.
    return FindChild<TToolModel>();
}

void TTool::SetSelfModel(TToolModel *model)
{
    if (TElement *current = SelfModel()) {
        // Without this return, setting the same model again would free it just before it is added.
        if (current == model)
            return;
        FreeElement(current);
    }
    if (model)
        AddElement(model);
}

void TTool::CreateSelfByModel()
{
    TToolModel *model = SelfModel();
    if (!model) {
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Tool: ") + GetName() + QStringLiteral(" class: ") +
                                          ClassName() + QStringLiteral(" Has no model!"));
        return;
    }
    // TTechnology::CreateSelfByModel tests this flag right after the base call, so it is taken
    // over first.
    m_dynamicTool = model->DynamicTool();
    if (!model->NoModelProperties()) {
        // A copy again, as property setters and links may change the model's list during the loop.
        for (TElement *e : std::vector<TElement *>(model->ModelProperties()->Children())) {
            auto *p = dynamic_cast<TPropertyModel *>(e);
            if (!p)
                continue;
            // A link-only property model leaves the tool's value alone, but its links still run.
            // Links of one property run before the next property is set, so later values can
            // overwrite what they carried.
            if (!p->LinkOnly())
                SetPropertyStringByName(p->GetName(), p->Value());
            runLinks(p);
        }
    }
    // The model's own links come last, when the values of its properties are in place.
    runLinks(model);
}

void TTool::UpdateModel()
{
    TToolModel *model = SelfModel();
    // Having no model is no error here and leaves no protocol line, unlike in CreateSelfByModel.
    if (!model || model->NoModelProperties())
        return;
    for (TElement *e : model->ModelProperties()->Children())
        if (auto *p = dynamic_cast<TPropertyModel *>(e))
            p->SetValue(GetPropertyStringByName(p->GetName()));
}

// ----------------------------------------------------------------- messages

void TTool::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    handled = false;
    TOwnerEntity::HandleMessage(message, handled);
    // The base handler gets the message by reference and may set it to null, so it is checked
    // again before its code is read.
    if (handled || !message)
        return;
    switch (message->Message()) {
    case tm_StartTask:
        on_tm_StartTask(message, handled);
        break;
    case tm_EndTask:
        on_tm_EndTask(message, handled);
        break;
    case tm_QuitTask:
        on_tm_QuitTask(message, handled);
        break;
    case tm_Done:
        on_tm_Done(message, handled);
        break;
    default:
        break;
    }
}

void TTool::on_tm_StartTask(TPluvoMessage *&, bool &) {}
void TTool::on_tm_EndTask(TPluvoMessage *&, bool &) {}
void TTool::on_tm_Done(TPluvoMessage *&, bool &) {}

void TTool::on_tm_QuitTask(TPluvoMessage *&, bool &)
{
    // A technology answers this by asking its tools, so one refusing tool keeps the whole task
    // open.
    if (IsPossibleToQuit()) {
        m_status.clear(st_FOCUSED);
        // The tool does not free itself. It tells its owners, and a technology that receives
        // tm_EndTask through its tool list frees the sender.
        PostMsgToOwners(tm_EndTask, nullptr, false);
    }
}

// ------------------------------------------------------ result-giving tools

PLUVO_DEFINE_CLASS(TResultTool, TTool, "t_Tool")

void TResultTool::declareProperties(PropertyTable<TResultTool> &t)
{
    t.add("Result", &Self::Result, &Self::SetResult).stored(false);
}

PLUVO_DEFINE_CLASS(TBooleanTool, TTool, "t_Tool")

void TBooleanTool::declareProperties(PropertyTable<TBooleanTool> &t)
{
    t.add("Result", &Self::Result, &Self::SetResult).stored(false);
}

bool RunToolByClassName(const QString &className, TElement *input)
{
    TElement *e = CreateElementByClassName(className);
    auto *tool = dynamic_cast<TTool *>(e);
    if (!tool) {
        // The element exists but is no tool, or is null, in which case the delete does nothing.
        delete e;
        return false;
    }
    tool->SetInput(input);
    try {
        tool->DoIt();
    } catch (...) {
        // The tool is freed on both ways out, and the exception still reaches the caller. The
        // input is not freed here, and the tool's output is not handed back: true says just that
        // the tool ran.
        delete tool;
        throw;
    }
    delete tool;
    return true;
}

void RegisterToolClasses()
{
    RegisterElementClasses<TProgressMessage, TToolProperties, TTool, TResultTool, TBooleanTool, TTechnology,
                           TSeqTechnology, TSelectTechnology>();
    LeaveUnregistered<TParameters, TTools>();
}

} // namespace pluvo
