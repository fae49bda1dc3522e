/*
 * Builds platform messages and hands them to the routes installed by SetMessageRoutes. Filling a
 * message stamps the time and stores its elements as weak references made from reference numbers.
 * Post and Send then give the object away to their route, or delete it when there is none, so the
 * caller's pointer is finished after either call. Post can be used from worker threads, while Send
 * asserts the main thread.
 */
#include "platform/core/elements/e_PluvoMessage.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/LocalClock.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/port/ui/MainThread.h"

#include <atomic>

namespace pluvo {

namespace {
// Read by threads that post messages while the main thread runs.
std::atomic<MessageRouteFn> g_postRoute{nullptr};
std::atomic<MessageRouteFn> g_sendRoute{nullptr};
} // namespace

// Passing null takes a route away again; messages are then freed instead of delivered.
void SetMessageRoutes(MessageRouteFn post, MessageRouteFn send)
{
    g_postRoute.store(post);
    g_sendRoute.store(send);
}

double NowAsDateTime()
{
    // One clock per thread: workers post messages too, and a clock keeps
    // the zone's offset between calls.
    thread_local LocalClock clock;
    return clock.now();
}

void PostMessageByRefs(int code, qint32 sender, qint32 receiver, qint32 data)
{
    auto *m = new TPluvoMessage;
    m->InitByRefs(code, sender, receiver, data);
    m->Post();
}

void PostTextMessageByRefs(int code, qint32 sender, qint32 receiver, const QString &text)
{
    auto *m = new TPluvoTextMessage;
    m->InitByRefs(code, sender, receiver, 0);
    // The text must be in place before Post, because afterwards the message belongs to the route.
    m->SetText(text);
    m->Post();
}

// ------------------------------------------------------------ TPluvoMessage

PLUVO_DEFINE_CLASS(TPluvoMessage, TElement, "e_PluvoMessage")

void TPluvoMessage::declareProperties(PropertyTable<TPluvoMessage> &t)
{
    t.add("Message", &Self::Message, &Self::SetMessage);
    t.add("Sender", &Self::Sender, &Self::SetSender);
    t.add("Receiver", &Self::Receiver, &Self::SetReceiver);
    t.add("Data", &Self::Data, &Self::SetData);
    t.add("KillData", &Self::KillData, &Self::SetKillData);
    t.add("Time", &Self::Time, &Self::SetTime);
    // Without a getter these two are skipped when a message is copied through its property list,
    // so copying one does not post or send it.
    t.writeOnly("PostIt", &Self::SetPostIt);
    t.writeOnly("SendIt", &Self::SetSendIt);
}

TPluvoMessage::~TPluvoMessage()
{
    if (!m_killData)
        return;
    try {
        // Data that is already gone reads as null, and deleting null does nothing.
        delete m_data.get();
    } catch (...) {
        // A failure while freeing the data must not stop the delivery.
    }
}

void TPluvoMessage::InitAll(int message, TElement *sender, TElement *receiver, TElement *data)
{
    // Takes the elements themselves, so they must be alive during the call; InitByRefs needs only
    // their numbers.
    InitByRefs(message, ElementHandles::refOf(sender), ElementHandles::refOf(receiver),
               ElementHandles::refOf(data));
}

void TPluvoMessage::InitByRefs(int message, qint32 sender, qint32 receiver, qint32 data)
{
    m_message = message;
    m_sender = WeakRef<TElement>::fromRef(sender);
    m_receiver = WeakRef<TElement>::fromRef(receiver);
    m_data = WeakRef<TElement>::fromRef(data);
    m_time = NowAsDateTime();
}

TPluvoMessage *TPluvoMessage::CreateAll(int message, TElement *sender, TElement *receiver, TElement *data,
                                        bool /*killData: never taken over*/)
{
    // A caller who wants the data freed with the message must call SetKillData(true) on the
    // result.
    auto *m = new TPluvoMessage;
    m->InitAll(message, sender, receiver, data);
    return m;
}

void TPluvoMessage::Post()
{
    // The route is loaded once, so the pointer tested is the pointer called even if another thread
    // changes the routes in between.
    if (MessageRouteFn route = g_postRoute.load())
        route(this);
    else
        delete this; // no world, no delivery: nothing would ever free it
}

void TPluvoMessage::Send()
{
    // Delivered at once, on the caller's thread: the main thread only.
    VOREM_ASSERT_MAIN_THREAD("TPluvoMessage::Send");
    if (MessageRouteFn route = g_sendRoute.load())
        route(this);
    else
        delete this;
}

void TPluvoMessage::SetPostIt(int code)
{
    if (code != 0)
        m_message = code;
    // Must stay the last step, since the object may be deleted by the time Post returns.
    Post();
}

void TPluvoMessage::SetSendIt(int code)
{
    if (code != 0)
        m_message = code;
    Send();
}

// -------------------------------------------------------- TPluvoTextMessage

PLUVO_DEFINE_CLASS(TPluvoTextMessage, TPluvoMessage, "e_PluvoMessage")

void TPluvoTextMessage::declareProperties(PropertyTable<TPluvoTextMessage> &t)
{
    t.add("Text", &Self::Text, &Self::SetText);
}

TPluvoTextMessage *TPluvoTextMessage::CreateText(int message, TElement *sender, TElement *receiver,
                                                 const QString &text)
{
    auto *m = new TPluvoTextMessage;
    m->InitAll(message, sender, receiver, nullptr);
    m->m_text = text;
    // The message is not posted yet: it is the caller's until Post or Send.
    return m;
}

void RegisterMessageClasses()
{
    RegisterElementClass<TPluvoMessage>();
    // CreateElementByClassName therefore cannot make a text message; use CreateText or
    // PostTextMessageByRefs.
    LeaveUnregistered<TPluvoTextMessage>();
}

} // namespace pluvo
