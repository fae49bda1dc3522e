// Sending platform messages, and handing them on to owners and through
// envelopes. Delivery itself is the world's (e_World.cpp).
#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_Entity.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/port/ui/Host.h"
#include "platform/port/ui/MainThread.h"

namespace pluvo {

void TElement::OwnersHandleMessage(TPluvoMessage *&message, bool &handled)
{
    VOREM_ASSERT_MAIN_THREAD("OwnersHandleMessage");
    const int n = GetOwnersCount();
    for (int i = 0; i < n && !handled; ++i) {
        TElement *owner = GetOwnerEntity(i);
        if (!owner)
            continue;
        try {
            owner->HandleMessage(message, handled);
        } catch (const std::exception &) {
            port::showError(QString::number(message ? message->Message() : 0));
        } catch (...) {
            port::showError(QString::number(message ? message->Message() : 0));
        }
    }
    handled = true;
}

void TElement::SendMsg(int msg, TElement *receiver, TElement *data, bool killData)
{
    TPluvoMessage::CreateAll(msg, this, receiver, data, killData)->Send();
}

void TElement::PostMsg(int msg, TElement *receiver, TElement *data, bool killData)
{
    TPluvoMessage::CreateAll(msg, this, receiver, data, killData)->Post();
}

void TElement::SendMsgToOwners(int msg, TElement *data, bool killData)
{
    VOREM_ASSERT_MAIN_THREAD("SendMsgToOwners");
    // The owners are taken first, as reference numbers: a handler run by
    // Send may change the owners or free one of them.
    std::vector<qint32> owners;
    for (int i = 0; i < GetOwnersCount(); ++i)
        owners.push_back(ElementHandles::refOf(GetOwnerEntity(i)));
    for (qint32 ref : owners)
        if (TElement *owner = ElementHandles::elementOf(ref))
            SendMsg(msg, owner, data, killData);
}

void TElement::PostMsgToOwners(int msg, TElement *data, bool killData)
{
    // The owners list is the main thread's; a worker posts by reference
    // numbers instead.
    VOREM_ASSERT_MAIN_THREAD("PostMsgToOwners");
    for (int i = 0; i < GetOwnersCount(); ++i)
        PostMsg(msg, GetOwnerEntity(i), data, killData);
}

void TElement::PostTextMsg(int msg, const QString &text, TElement *receiver)
{
    TPluvoTextMessage::CreateText(msg, this, receiver, text)->Post();
}

void TElement::PostTextMsgToOwners(int msg, const QString &text)
{
    VOREM_ASSERT_MAIN_THREAD("PostTextMsgToOwners");
    for (int i = 0; i < GetOwnersCount(); ++i)
        PostTextMsg(msg, text, GetOwnerEntity(i));
}

void TEnvelopeEntity::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    if (!m_owner || !message)
        return;
    message->SetReceiver(m_owner);
    m_owner->HandleMessage(message, handled);
}

} // namespace pluvo
