#include "platform/core/elements/e_PluvoMessage.h"

#include "platform/core/elements/ElementHandles.h"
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
    t.add("Message", &Self::Message, &Self::SetMessage);
    t.add("Sender", &Self::Sender, &Self::SetSender);
    t.add("Receiver", &Self::Receiver, &Self::SetReceiver);
    t.add("Data", &Self::Data, &Self::SetData);
    t.add("KillData", &Self::KillData, &Self::SetKillData);
    t.add("Time", &Self::Time, &Self::SetTime);
    t.writeOnly("PostIt", &Self::SetPostIt);
    t.writeOnly("SendIt", &Self::SetSendIt);
}

TPluvoMessage::~TPluvoMessage()
{
    if (m_killData)
        delete ElementHandles::elementOf(m_data);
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

TElement *TPluvoMessage::Sender() const
{
    return ElementHandles::elementOf(m_sender);
}
void TPluvoMessage::SetSender(TElement *e)
{
    m_sender = ElementHandles::refOf(e);
}
TElement *TPluvoMessage::Receiver() const
{
    return ElementHandles::elementOf(m_receiver);
}
void TPluvoMessage::SetReceiver(TElement *e)
{
    m_receiver = ElementHandles::refOf(e);
}
TElement *TPluvoMessage::Data() const
{
    return ElementHandles::elementOf(m_data);
}
void TPluvoMessage::SetData(TElement *e)
{
    m_data = ElementHandles::refOf(e);
}

bool TPluvoMessage::ReceiverLost() const
{
    return m_receiver != 0 && !Receiver();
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
    t.add("Text", &Self::Text, &Self::SetText);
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
    RegisterElementClass<TPluvoMessage>();
    LeaveUnregistered<TPluvoTextMessage>();
}

} // namespace pluvo
