#include "app/shell/core/t_ProgressMonitor.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TProcessMonitor, TTool, "ProgressMonitor")
PLUVO_DEFINE_CLASS_NOPROPS(TProgressMonitor, TTechnology, "ProgressMonitor")

void TProcessMonitor::declareProperties(PropertyTable<TProcessMonitor> &t)
{
    t.add("Process", &Self::Process, &Self::SetProcess);
    t.add("ProcessName", &Self::ProcessName, &Self::SetProcessName);
    t.add("Text", &Self::Text, &Self::SetText);
    t.add("MinProgress", &Self::MinProgress, &Self::SetMinProgress);
    t.add("MaxProgress", &Self::MaxProgress, &Self::SetMaxProgress);
    t.add("Progress", &Self::Progress, &Self::SetProgress);
}

void TProcessMonitor::changed()
{
    if (TProgressMonitor *monitor = m_monitor; monitor && monitor->View())
        monitor->View()->ProcessChanged(*this);
}

void TProcessMonitor::SetProcessName(const QString &name)
{
    m_processName = name;
    changed();
}

void TProcessMonitor::SetText(const QString &text)
{
    m_text = text;
    changed();
}

void TProcessMonitor::SetMinProgress(int value)
{
    m_min = value;
    changed();
}

void TProcessMonitor::SetMaxProgress(int value)
{
    m_max = value < 0 ? 0 : value;
    changed();
}

void TProcessMonitor::SetProgress(int value)
{
    m_progress = value;
    changed();
}

void TProcessMonitor::SetBarVisible(bool on)
{
    m_barVisible = on;
    changed();
}

namespace {

TProgressMonitor::ViewFactory &viewFactory()
{
    static TProgressMonitor::ViewFactory factory;
    return factory;
}

} // namespace

void TProgressMonitor::SetViewFactory(ViewFactory factory)
{
    viewFactory() = std::move(factory);
}

TProgressMonitor::TProgressMonitor()
{
    if (viewFactory())
        m_view = viewFactory()(*this);
}

TProgressMonitor::~TProgressMonitor()
{
    // The window goes first; the process monitors go with the tool list.
    m_view.reset();
}

TProcessMonitor *TProgressMonitor::ProcessOf(qint32 senderRef) const
{
    if (senderRef == 0)
        return nullptr;
    // A tool's progresses nest: the one it started last is the one its
    // values, texts and end are for.
    for (int i = ToolCount() - 1; i >= 0; --i)
        if (auto *process = dynamic_cast<TProcessMonitor *>(const_cast<TProgressMonitor *>(this)->GetTool(i)))
            if (process->ProcessRef() == senderRef)
                return process;
    return nullptr;
}

void TProgressMonitor::layoutChanged()
{
    if (m_view)
        m_view->SetLayout(ClientHeight(), m_visible);
}

void TProgressMonitor::Handle(TPluvoMessage *message)
{
    if (!message)
        return;
    const qint32 senderRef = ElementHandles::refOf(message->Sender());
    auto *pm = dynamic_cast<TProgressMessage *>(message);
    TProcessMonitor *process = ProcessOf(senderRef);
    switch (message->Message()) {
    case tm_StartProgress: {
        auto *added = new TProcessMonitor;
        const qint32 addedRef = ElementHandles::refOf(added);
        AddTool(added);
        added->m_monitor = this;
        // The panel is its sender's before messages run: an end delivered
        // meanwhile closes this panel, not an older one of the same sender.
        added->SetProcessRef(senderRef);
        added->SetProcess(message->Sender());
        m_visible = true;
        layoutChanged();
        if (m_view)
            m_view->ProcessAdded(*added);
        ProcessPendingMessages();
        // The panel may have gone while messages ran.
        added = dynamic_cast<TProcessMonitor *>(ElementHandles::elementOf(addedRef));
        if (!added)
            break;
        const int minimum = pm ? pm->MinProgress() : 0;
        const int maximum = pm ? pm->MaxProgress() : 0;
        // A process without a measurable range shows only its texts.
        added->SetBarVisible(!(minimum == 0 && maximum == 0));
        added->SetProcessName(pm ? pm->ProcessName() : QString());
        added->SetMinProgress(minimum);
        added->SetMaxProgress(maximum);
        added->SetProgress(minimum);
        break;
    }
    case tm_Progress:
        if (process && pm)
            process->SetProgress(pm->Progress());
        break;
    case tm_MaxProgress:
        if (process && pm) {
            process->SetMaxProgress(pm->MaxProgress());
            process->SetBarVisible(pm->MaxProgress() > 0);
        }
        break;
    case tm_ProgressText:
        if (process)
            if (auto *text = dynamic_cast<TPluvoTextMessage *>(message))
                process->SetText(text->Text());
        break;
    case tm_EndProgress:
        if (process) {
            if (m_view)
                m_view->ProcessRemoved(*process);
            FreeTool(process);
        }
        // A tool freed in the middle of its work ends its progress as it
        // goes, and that end comes from an element no longer there: every
        // panel whose process is gone is done.
        for (int i = ToolCount() - 1; i >= 0; --i) {
            auto *stale = dynamic_cast<TProcessMonitor *>(GetTool(i));
            if (stale && stale->ProcessRef() != 0 && !stale->Process()) {
                if (m_view)
                    m_view->ProcessRemoved(*stale);
                FreeTool(stale);
            }
        }
        if (ToolCount() > 0) {
            layoutChanged();
            break;
        }
        // Further ends of a tool freed with nested progresses: the monitor
        // is done already.
        if (!m_visible)
            break;
        // The last process ended: the window goes, the owner forgets the
        // monitor and frees it when it asks to quit.
        m_visible = false;
        layoutChanged();
        PostMsgToOwners(tm_Done, nullptr, false);
        PostMsg(tm_QuitTask, this, nullptr, false);
        break;
    default:
        break;
    }
}

} // namespace pluvo
