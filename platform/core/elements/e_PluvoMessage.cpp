#include "platform/core/elements/e_PluvoMessage.h"

#include "platform/core/elements/e_PluvoClasses.h"

#include <QDateTime>

#include <atomic>

namespace pluvo {

namespace {
// Read by threads that post messages while the main thread runs.
std::atomic<MessageRouteFn> g_postRoute{nullptr};
std::atomic<MessageRouteFn> g_sendRoute{nullptr};
} // namespace

void SetMessageRoutes(MessageRouteFn post, MessageRouteFn send)
{
    g_postRoute.store(post);
    g_sendRoute.store(send);
}

double NowAsDateTime()
{
    static const QDate kEpoch(1899, 12, 30);
    const QDateTime now = QDateTime::currentDateTime();
    return double(kEpoch.daysTo(now.date())) + double(now.time().msecsSinceStartOfDay()) / 86400000.0;
}

// ------------------------------------------------------------ TPluvoMessage

PLUVO_DEFINE_CLASS(TPluvoMessage, TElement, "e_PluvoMessage")

void TPluvoMessage::declareProperties(PropertyTable<TPluvoMessage> &t)
{
    t.add("Message", &TPluvoMessage::Message, &TPluvoMessage::SetMessage);
    t.add("Sender", &TPluvoMessage::Sender, &TPluvoMessage::SetSender);
    t.add("Receiver", &TPluvoMessage::Receiver, &TPluvoMessage::SetReceiver);
    t.add("Data", &TPluvoMessage::Data, &TPluvoMessage::SetData);
    t.add("KillData", &TPluvoMessage::KillData, &TPluvoMessage::SetKillData);
    t.add("Time", &TPluvoMessage::Time, &TPluvoMessage::SetTime);
    t.addWriteOnly("PostIt", &TPluvoMessage::SetPostIt);
    t.addWriteOnly("SendIt", &TPluvoMessage::SetSendIt);
}

TPluvoMessage::~TPluvoMessage()
{
    if (!m_killData)
        return;
    try {
        delete m_data.get();
    } catch (...) {
        // A failure while freeing the data must not stop the delivery.
    }
}

void TPluvoMessage::InitAll(int message, TElement *sender, TElement *receiver, TElement *data)
{
    m_message = message;
    SetSender(sender);
    SetReceiver(receiver);
    SetData(data);
    m_time = NowAsDateTime();
}

TPluvoMessage *TPluvoMessage::CreateAll(int message, TElement *sender, TElement *receiver, TElement *data,
                                        bool /*killData: never taken over*/)
{
    auto *m = new TPluvoMessage;
    m->InitAll(message, sender, receiver, data);
    return m;
}

void TPluvoMessage::Post()
{
    if (MessageRouteFn route = g_postRoute.load())
        route(this);
    else
        delete this; // no world, no delivery: nothing would ever free it
}

void TPluvoMessage::Send()
{
    if (MessageRouteFn route = g_sendRoute.load())
        route(this);
    else
        delete this;
}

void TPluvoMessage::SetPostIt(int code)
{
    if (code != 0)
        m_message = code;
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
    t.add("Text", &TPluvoTextMessage::Text, &TPluvoTextMessage::SetText);
}

TPluvoTextMessage *TPluvoTextMessage::CreateText(int message, TElement *sender, TElement *receiver,
                                                 const QString &text)
{
    auto *m = new TPluvoTextMessage;
    m->InitAll(message, sender, receiver, nullptr);
    m->m_text = text;
    return m;
}

void RegisterMessageClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterElementClass<TPluvoMessage>();
}

} // namespace pluvo
