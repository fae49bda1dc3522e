#pragma once

// The world's queue of posted platform messages: first in, first out.
// Messages may be posted from any thread; they are delivered only on the
// main thread, by ProcessMessages, to the deliverer the world installs.
//
// ProcessMessages may be called again from inside a handler (long loops let
// the queue run that way): the nested call goes on delivering the next
// queued messages in posting order. Each call delivers only what was queued
// when it started, so a handler that keeps posting cannot hold a call
// forever, and nesting is cut off at a fixed depth.
//
// Threads. The object model belongs to the main thread (the application
// object's thread): elements and entities, their owner lists, the class
// registry, pass marks and walks, the world and its containers, tools, and
// the Host are used there only. A worker thread (a serial port's reader, a
// background job) touches the object model only by posting messages: it
// names elements by the reference numbers (ElementHandles) the main thread
// handed it before it started, posts with PostMessageByRefs or
// PostTextMessageByRefs, and never holds an element's address. The main
// thread does the work when it delivers the message; an element freed in
// the meantime reads as none. Safe from any thread: posting (this queue),
// reference numbers, World() to reach the queue, and class descriptions.
// Debug builds stop work reserved to the main thread when another thread
// tries it (VOREM_ASSERT_MAIN_THREAD).
//
// Nothing here waits for messages. The desktop's event loop learns of them
// through the notifier (DeliverMessagesFromEventLoop in e_World.h): after a
// post the queue calls it once, and again after the next delivery has begun,
// so a post from a worker wakes the main thread without polling.

#include "platform/core/elements/MessagePump.h"

#include <QtGlobal>

#include <deque>
#include <functional>
#include <mutex>

namespace pluvo {

class TPluvoMessage;

class MessageQueue {
public:
    using Deliverer = std::function<void(TPluvoMessage *)>;
    // Called on the posting thread; must return at once and must not use
    // the queue.
    using Notifier = std::function<void()>;

    MessageQueue() = default;
    // Undelivered messages are freed.
    ~MessageQueue();
    MessageQueue(const MessageQueue &) = delete;
    MessageQueue &operator=(const MessageQueue &) = delete;

    // The deliverer takes over each message (it frees it).
    void SetDeliverer(Deliverer d) { m_deliver = std::move(d); }
    // Installs the notifier (none: nobody is told).
    void SetNotifier(Notifier n);

    // Queues the message; any thread. Null is ignored.
    void Post(TPluvoMessage *message);
    // Delivers the messages queued before the call, in order. Does nothing
    // off the main thread or beyond the nesting limit. Answers how many
    // messages this call delivered itself.
    int ProcessMessages();
    // The same, but a round that has run for budgetMs milliseconds stops
    // after its current message; what is left of the round stays first in
    // the queue and the notifier is called again, so that the event loop
    // turns between the slices of a long round (a flood of posts from a
    // worker never holds it for long).
    int ProcessMessagesFor(int budgetMs);
    // Frees every waiting message without delivering it.
    void Clear();

    int PendingCount() const;
    int Depth() const { return m_depth; }

    static constexpr int kMaxDepth = 16;

private:
    int deliverRound(int budgetMs);

    struct Entry {
        quint64 seq;
        TPluvoMessage *message;
    };
    mutable std::mutex m_mutex;
    std::deque<Entry> m_queue;
    quint64 m_nextSeq = 1;
    // The notifier was called and no delivery has begun since.
    bool m_wakePending = false;
    Notifier m_notify;
    int m_depth = 0;
    Deliverer m_deliver;
};

} // namespace pluvo
