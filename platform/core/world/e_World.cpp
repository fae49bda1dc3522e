#include "platform/core/world/e_World.h"

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/core/tools/t_Technology.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/port/ui/Host.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <atomic>

namespace pluvo {

namespace {
// Read by threads that post messages while the main thread runs.
std::atomic<TWorld *> g_world{nullptr};
qint32 g_testElement = 0;
} // namespace

TWorld *World()
{
    return g_world.load();
}

namespace {

// A queued or sent message as the world's hook receives it.
void deliverTo(TWorld &world, TPluvoMessage *message)
{
    TWinMessage wm{WM_PLUVOMESSAGE, PLUVOMESSAGE_WPARAM, message};
    bool handled = false;
    world.HandleWinMessage(wm, handled);
}

void postToWorld(TPluvoMessage *message)
{
    if (TWorld *w = g_world.load())
        w->Queue().Post(message);
    else
        delete message; // no world, no delivery: nothing would ever free it
}

void sendToWorld(TPluvoMessage *message)
{
    // Routed through the world's hook, like a queued message, so that the
    // same receiver rules and the same freeing apply.
    if (TWorld *w = g_world.load())
        deliverTo(*w, message);
    else
        delete message;
}

} // namespace

void SetWorld(TWorld *world)
{
    SetMessageRoutes(&postToWorld, &sendToWorld);
    g_world.store(world);
}

void ProcessWorldMessages()
{
    if (TWorld *w = g_world.load())
        w->ProcessMessages();
}

TOwnerElement *TestElementSlot()
{
    return dynamic_cast<TOwnerElement *>(ElementHandles::elementOf(g_testElement));
}

PLUVO_DEFINE_CLASS_NOPROPS(TObjectModel, TOwnerEntity, "e_World")
PLUVO_DEFINE_CLASS_NOPROPS(TWorkPlace, TOwnerEntity, "e_World")

// ------------------------------------------------------------------- TWorld

PLUVO_DEFINE_CLASS(TWorld, TEntity, "e_World")

void TWorld::declareProperties(PropertyTable<TWorld> &t)
{
    t.readOnly("Application", &Self::Application);
    t.readOnly("ApplicExeName", &Self::ApplicExeName);
    t.readOnly("ApplicDir", &Self::ApplicDir);
    t.add("ApplicHelpFile", &Self::ApplicHelpFile, &Self::SetApplicHelpFile);
    t.add("ApplicHint", &Self::ApplicHint, &Self::SetApplicHint);
    t.add("ApplicShowHint", &Self::ApplicShowHint, &Self::SetApplicShowHint);
    t.add("ApplicHintColor", &Self::ApplicHintColor, &Self::SetApplicHintColor);
    t.add("ApplicHintPause", &Self::ApplicHintPause, &Self::SetApplicHintPause);
    t.readOnly("ApplicMainForm", &Self::ApplicMainForm);
    t.add("ApplicTitle", &Self::ApplicTitle, &Self::SetApplicTitle);
    t.writeOnly("TestElement", &Self::SetTestElement);
    t.add("MainTool", &Self::MainTool, &Self::SetMainTool);
    t.add("SystemRegister", &Self::SystemRegister, &Self::SetSystemRegister);
    t.add("ObjectClasses", &Self::ObjectClasses, &Self::SetObjectClasses);
    t.add("WorkPlace", &Self::WorkPlace, &Self::SetWorkPlace);
    t.add("ObjectModel", &Self::ObjectModel, &Self::SetObjectModel);
}

TWorld::TWorld()
{
    m_queue.SetDeliverer([this](TPluvoMessage *m) { deliver(m); });
    if (TPluvoClasses *registry = PluvoClasses()) {
        registry->SetName(QStringLiteral("ObjectClasses"));
        m_objectClasses = registry;
        AddElement(registry);
    }
}

TWorld::~TWorld()
{
    // Messages still waiting can no longer be delivered.
    m_queue.Clear();
    TWorld *self = this;
    if (g_world.compare_exchange_strong(self, nullptr))
        SetMessagePump(nullptr);
    // The registry outlives every world: it is only detached.
    if (m_objectClasses)
        RemoveElement(m_objectClasses);
    m_objectClasses = nullptr;
    m_mainTool = nullptr;
    m_systemRegister = nullptr;
    m_objectModel = nullptr;
    m_workPlace = nullptr;
    FreeAll();
}

TTechnology *TWorld::MainTool() const
{
    if (!m_mainTool)
        const_cast<TWorld *>(this)->Error();
    return m_mainTool;
}

void TWorld::SetMainTool(TTechnology *tool)
{
    ReplaceChild(*this, m_mainTool, tool);
}

TOwnerEntity *TWorld::SystemRegister()
{
    if (!m_systemRegister) {
        // B's system register class when it is registered; a plain owner
        // entity stands in until then.
        const ClassInfo *c = GetRegisteredClass(QStringLiteral("TSystemRegister"));
        TElement *e = (c && c->create) ? c->create() : nullptr;
        auto *reg = dynamic_cast<TOwnerEntity *>(e);
        if (!reg) {
            delete e;
            reg = new TOwnerEntity;
        }
        reg->SetName(QStringLiteral("System register"));
        AddElement(reg);
        m_systemRegister = reg;
    }
    return m_systemRegister;
}

void TWorld::SetSystemRegister(TOwnerEntity *r)
{
    ReplaceChild(*this, m_systemRegister, r);
}

TObjectModel *TWorld::ObjectModel()
{
    return ChildOnDemand(*this, m_objectModel, QStringLiteral("Object model"));
}

void TWorld::SetObjectModel(TObjectModel *m)
{
    ReplaceChild(*this, m_objectModel, m);
}

TWorkPlace *TWorld::WorkPlace()
{
    return ChildOnDemand(*this, m_workPlace, QStringLiteral("Work place"));
}

void TWorld::SetWorkPlace(TWorkPlace *w)
{
    ReplaceChild(*this, m_workPlace, w);
}

QString TWorld::ApplicExeName() const
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString TWorld::ApplicDir() const
{
    // The program's folder in the shape scripts expect: ending with "\".
    QString dir = ProgramFolder();
    RemoveTrailingBackslash(dir);
    return AddTrailingBackslash(dir);
}

void TWorld::SetTestElement(TOwnerElement *e)
{
    g_testElement = ElementHandles::refOf(e);
}

void TWorld::deliver(TPluvoMessage *message)
{
    deliverTo(*this, message);
}

void TWorld::HandleWinMessage(TWinMessage &message, bool &handled)
{
    if (message.Msg == 0 || message.Msg != WM_PLUVOMESSAGE || message.WParam != PLUVOMESSAGE_WPARAM)
        return;
    TPluvoMessage *m = message.LParam;
    if (!m)
        return;
    const int code = m->Message();
    QString failure;
    try {
        if (m->ReceiverLost()) {
            // The receiver was freed while the message waited: nobody to
            // hand it to.
        } else if (TElement *receiver = m->Receiver()) {
            receiver->HandleMessage(m, handled);
        } else if (TTechnology *tool = MainTool()) {
            m->SetReceiver(tool);
            tool->HandleMessage(m, handled);
        }
    } catch (const std::exception &e) {
        handled = true;
        failure = ExceptionText(e);
    } catch (...) {
        handled = true;
        failure = QStringLiteral("neznámá výjimka");
    }
    // The message is freed in every case (a handler may have replaced it);
    // a failed handler must not leak it.
    delete m;
    if (!failure.isNull()) {
        const QString line = QStringLiteral("Chyba při zpracování zprávy ") + QString::number(code) +
                             QStringLiteral(": ") + failure;
        qWarning("%s", qPrintable(line));
        // Reported as a protocol line, except when the protocol itself failed.
        if (code != tm_AddToProtocol && m_mainTool)
            PostTextMsg(tm_AddToProtocol, line, nullptr);
    }
}

void TWorld::HandleException(TElement *, const std::exception &e)
{
    port::host().showMessage(QStringLiteral("World Level Error :") + ExceptionText(e), QString(),
                             port::MsgIcon::Error);
}

void RegisterWorldClasses()
{
    RegisterElementClasses<TObjectModel, TWorld>();
    // The main tool is made by start-up, not by name.
    LeaveUnregistered<TWorkPlace, TOldMainTool>();
}

} // namespace pluvo
