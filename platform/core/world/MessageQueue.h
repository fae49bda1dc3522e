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

#include "platform/core/elements/MessagePump.h"

#include <QMutex>

#include <deque>
#include <functional>

namespace pluvo {

class TPluvoMessage;

class MessageQueue {
public:
    using Deliverer = std::function<void(TPluvoMessage *)>;

    MessageQueue() = default;
    // Undelivered messages are freed.
    ~MessageQueue();
    MessageQueue(const MessageQueue &) = delete;
    MessageQueue &operator=(const MessageQueue &) = delete;

    // The deliverer takes over each message (it frees it).
    void SetDeliverer(Deliverer d) { m_deliver = std::move(d); }

    // Queues the message; any thread. Null is ignored.
    void Post(TPluvoMessage *message);
    // Delivers the messages queued before the call, in order. Does nothing
    // off the main thread or beyond the nesting limit. Answers how many
    // messages this call delivered itself.
    int ProcessMessages();
    // Frees every waiting message without delivering it.
    void Clear();

    int PendingCount() const;
    int Depth() const { return m_depth; }

    static constexpr int kMaxDepth = 16;

private:
    struct Entry {
        quint64 seq;
        TPluvoMessage *message;
    };
    mutable QMutex m_mutex;
    std::deque<Entry> m_queue;
    quint64 m_nextSeq = 1;
    int m_depth = 0;
    Deliverer m_deliver;
};

} // namespace pluvo
