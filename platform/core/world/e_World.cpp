#include "platform/core/world/e_World.h"
#include "platform/core/world/ModelChanged.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/core/tools/t_Technology.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/port/ui/Host.h"
#include "platform/port/ui/MainThread.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>

#include <atomic>
#include <memory>

#include <sys/eventfd.h>
#include <unistd.h>

namespace pluvo {

namespace {
// Read by threads that post messages while the main thread runs.
std::atomic<TWorld *> g_world{nullptr};
WeakRef<TOwnerElement> g_testElement;
} // namespace

TWorld *World()
{
    return g_world.load();
}

void MarkModelChanged(TElement *changed)
{
    TWorld *world = World();
    if (TTechnology *main = world ? world->MainToolIfAny() : nullptr)
        main->PostMsg(tm_ModelChanged, main, changed, false);
}

void PostModelChanged(TElement *data)
{
    TWorld *world = World();
    TTechnology *main = world ? world->MainToolIfAny() : nullptr;
    if (!main)
        return;
    // The main tool first: the project is marked and its maps list what
    // came in before the windows draw it.
    main->PostMsg(tm_ModelChanged, main, data, false);
    for (int i = 0; i < main->ToolCount(); ++i)
        main->PostMsg(tm_ModelChanged, main->GetTool(i), data, false);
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

namespace {

// The slice of a delivery round the event loop gives at a time.
constexpr int kEventLoopSliceMs = 10;

void processWorldMessagesFromEventLoop()
{
    if (TWorld *w = g_world.load())
        w->Queue().ProcessMessagesFor(kEventLoopSliceMs);
}

} // namespace

namespace {

// The wake-up line between posting threads and the event loop: an eventfd
// counter. A post only writes to it, a system call, so no memory passes
// from a worker to the main thread but through the queue's own lock; Qt's
// cross-thread event posting would hand over an object allocated by the
// worker under Qt's own locking. The descriptor stays open while either
// side still holds it, so a late post never writes to a closed one.
struct WakeLine {
    int fd = -1;
    WakeLine() : fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~WakeLine()
    {
        if (fd >= 0)
            ::close(fd);
    }
    WakeLine(const WakeLine &) = delete;
    WakeLine &operator=(const WakeLine &) = delete;
    void wake() const
    {
        const quint64 one = 1;
        // A full counter (never in practice) still leaves the line readable.
        [[maybe_unused]] const ssize_t n = ::write(fd, &one, sizeof one);
    }
    void clear() const
    {
        quint64 count = 0;
        [[maybe_unused]] const ssize_t n = ::read(fd, &count, sizeof count);
    }
};

// The listener of the latest call; an earlier one is replaced.
QPointer<QSocketNotifier> g_wakeListener;

} // namespace

void DeliverMessagesFromEventLoop(TWorld &world)
{
    QCoreApplication *app = QCoreApplication::instance();
    delete g_wakeListener.data();
    if (!app) {
        world.Queue().SetNotifier({});
        return;
    }
    auto line = std::make_shared<WakeLine>();
    if (line->fd < 0) {
        world.Queue().SetNotifier({});
        return;
    }
    // The listener belongs to the application object and lives in its
    // thread; the delivery goes through the world reference, so a wake-up
    // after the world is gone does nothing.
    auto *listener = new QSocketNotifier(line->fd, QSocketNotifier::Read, app);
    QObject::connect(listener, &QSocketNotifier::activated, listener, [line] {
        line->clear();
        processWorldMessagesFromEventLoop();
    });
    g_wakeListener = listener;
    world.Queue().SetNotifier([line] { line->wake(); });
}

TOwnerElement *TestElementSlot()
{
    return g_testElement;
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
        AddElement(registry);
    }
}

TWorld::~TWorld()
{
    shutDown();
}

void TWorld::beforeFree()
{
    shutDown();
    TEntity::beforeFree();
}

void TWorld::shutDown()
{
    // Messages still waiting can no longer be delivered.
    m_queue.Clear();
    TWorld *self = this;
    if (g_world.compare_exchange_strong(self, nullptr))
        SetMessagePump(nullptr);
    // The registry outlives every world: it is only detached.
    if (TPluvoClasses *registry = PluvoClasses())
        RemoveElement(registry);
}

TOwnerEntity *TWorld::ObjectClasses() const
{
    return PluvoClasses();
}

TTechnology *TWorld::MainTool() const
{
    VOREM_ASSERT_MAIN_THREAD("TWorld::MainTool");
    if (!m_mainTool)
        const_cast<TWorld *>(this)->Error();
    return m_mainTool;
}

void TWorld::SetMainTool(TTechnology *tool)
{
    VOREM_ASSERT_MAIN_THREAD("TWorld::SetMainTool");
    m_mainTool.replace(*this, tool);
}

TOwnerEntity *TWorld::SystemRegister()
{
    VOREM_ASSERT_MAIN_THREAD("TWorld::SystemRegister");
    if (!m_systemRegister.get()) {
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
        m_systemRegister.replace(*this, reg);
    }
    return m_systemRegister;
}

void TWorld::SetSystemRegister(TOwnerEntity *r)
{
    VOREM_ASSERT_MAIN_THREAD("TWorld::SetSystemRegister");
    m_systemRegister.replace(*this, r);
}

TObjectModel *TWorld::ObjectModel()
{
    VOREM_ASSERT_MAIN_THREAD("TWorld::ObjectModel");
    return m_objectModel.getOrCreate(*this, QStringLiteral("Object model"));
}

void TWorld::SetObjectModel(TObjectModel *m)
{
    VOREM_ASSERT_MAIN_THREAD("TWorld::SetObjectModel");
    m_objectModel.replace(*this, m);
}

TWorkPlace *TWorld::WorkPlace()
{
    VOREM_ASSERT_MAIN_THREAD("TWorld::WorkPlace");
    return m_workPlace.getOrCreate(*this, QStringLiteral("Work place"));
}

void TWorld::SetWorkPlace(TWorkPlace *w)
{
    VOREM_ASSERT_MAIN_THREAD("TWorld::SetWorkPlace");
    m_workPlace.replace(*this, w);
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
    g_testElement = e;
}

void TWorld::deliver(TPluvoMessage *message)
{
    deliverTo(*this, message);
}

void TWorld::HandleWinMessage(TWinMessage &message, bool &handled)
{
    VOREM_ASSERT_MAIN_THREAD("TWorld::HandleWinMessage");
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
