#include "platform/core/world/t_OldMainTool.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/world/e_World.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TOldMainTool, TTechnology, "t_OldMainTool")

TOldMainTool::~TOldMainTool()
{
    if (m_progress.active)
        port::host().progressText(QString());
}

TWorld *TOldMainTool::CreateWorld(const ClassInfo *worldClass)
{
    TWorld *world = nullptr;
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
            if (auto *text = dynamic_cast<TPluvoTextMessage *>(message))
                m_protocol.append(text->Text());
        handled = true;
        break;
    case tm_StartProgress:
    case tm_Progress:
    case tm_MaxProgress:
    case tm_EndProgress:
    case tm_ProgressText:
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
    auto *pm = dynamic_cast<TProgressMessage *>(message);
    switch (message->Message()) {
    case tm_StartProgress:
        m_progress.active = true;
        m_progress.text.clear();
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
    case tm_EndProgress:
        m_progress.active = false;
        port::host().progressText(QString());
        break;
    case tm_ProgressText:
        if (auto *text = dynamic_cast<TPluvoTextMessage *>(message)) {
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
    handled = true;
}

} // namespace pluvo
