#pragma once

// The platform message: a code, a sender, a receiver, an optional data
// element and the time of creation. Posted messages wait in the world's
// queue and are delivered on the main thread by the world's hook; the world
// installs the routes that take them there (SetMessageRoutes).
//
// A queued message may outlive the elements it names (a receiver freed
// before delivery, a sender freed after posting). The message therefore
// keeps them as weak references: a freed element reads as none, never as a
// dangling address.

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_Element.h"

namespace pluvo {

class TPluvoMessage : public TElement {
    PLUVO_CLASS(TPluvoMessage, TElement)
public:
    TPluvoMessage() = default;
    // Frees Data when KillData is set; a failure while freeing is swallowed.
    ~TPluvoMessage() override;

    // A new message with the current local time. KillData is not taken
    // over: every new message starts with KillData false.
    static TPluvoMessage *CreateAll(int message, TElement *sender, TElement *receiver, TElement *data,
                                    bool killData);
    // Fills a message made by the caller (subclasses) the same way.
    void InitAll(int message, TElement *sender, TElement *receiver, TElement *data);
    // The same with the elements given by reference number (0 for none);
    // touches no element, so any thread may call it.
    void InitByRefs(int message, qint32 sender, qint32 receiver, qint32 data);

    // Hands the message to the world's queue and returns at once. The
    // caller must not touch the message afterwards. Without a world the
    // message can never be delivered and is freed.
    void Post();
    // Delivers the message at once through the world's hook; the message is
    // freed by the delivery.
    void Send();

    int Message() const { return m_message; }
    void SetMessage(int code) { m_message = code; }
    TElement *Sender() const { return m_sender; }
    void SetSender(TElement *e) { m_sender = e; }
    TElement *Receiver() const { return m_receiver; }
    void SetReceiver(TElement *e) { m_receiver = e; }
    TElement *Data() const { return m_data; }
    void SetData(TElement *e) { m_data = e; }
    bool KillData() const { return m_killData; }
    void SetKillData(bool on) { m_killData = on; }
    // Days since 30 December 1899, the time of day as the fraction.
    double Time() const { return m_time; }
    void SetTime(double t) { m_time = t; }

    // True when a receiver was named but no longer exists.
    bool ReceiverLost() const { return m_receiver.lost(); }

    // Write-only actions: a non-zero value first replaces the code.
    void SetPostIt(int code);
    void SetSendIt(int code);

private:
    int m_message = 0;
    WeakRef<TElement> m_sender;
    WeakRef<TElement> m_receiver;
    // Owned only while KillData is set.
    WeakRef<TElement> m_data;
    bool m_killData = false;
    double m_time = 0.0;
};

// A platform message with a text.
class TPluvoTextMessage : public TPluvoMessage {
    PLUVO_CLASS(TPluvoTextMessage, TPluvoMessage)
public:
    QString Text() const { return m_text; }
    void SetText(const QString &t) { m_text = t; }

    static TPluvoTextMessage *CreateText(int message, TElement *sender, TElement *receiver,
                                         const QString &text);

private:
    QString m_text;
};

// Where Post and Send hand a message. The world installs its routes when
// it becomes the program's world; a route takes the message over (queues or
// delivers it, or frees it when there is no world). Before any routes are
// installed there is no world either, and a message is freed at once.
using MessageRouteFn = void (*)(TPluvoMessage *message);
void SetMessageRoutes(MessageRouteFn post, MessageRouteFn send);

// Posting from a worker thread: the elements are named by the reference
// numbers (ElementHandles) the main thread handed the worker, so the worker
// never touches an element; a number whose element is gone by delivery
// reads as none (a message for a receiver that is gone is dropped).
void PostMessageByRefs(int code, qint32 sender, qint32 receiver, qint32 data);
void PostTextMessageByRefs(int code, qint32 sender, qint32 receiver, const QString &text);

// The local time now, as days since 30 December 1899.
double NowAsDateTime();

// Registers TPluvoMessage (its text variant is not registered by name).
void RegisterMessageClasses();

} // namespace pluvo
