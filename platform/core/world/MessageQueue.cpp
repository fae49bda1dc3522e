#include "platform/core/world/MessageQueue.h"

#include "platform/core/elements/e_PluvoMessage.h"

#include <QElapsedTimer>

namespace pluvo {

MessageQueue::~MessageQueue()
{
    Clear();
}

void MessageQueue::SetNotifier(Notifier n)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_notify = std::move(n);
    m_wakePending = false;
}

void MessageQueue::Post(TPluvoMessage *message)
{
    if (!message)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back({m_nextSeq++, message});
    // One wake-up per delivery round is enough: the round that follows it
    // takes every message posted until it begins, and a post after that
    // calls the notifier again.
    if (m_notify && !m_wakePending) {
        m_wakePending = true;
        m_notify();
    }
}

int MessageQueue::ProcessMessages()
{
    return deliverRound(-1);
}

int MessageQueue::ProcessMessagesFor(int budgetMs)
{
    return deliverRound(budgetMs < 0 ? 0 : budgetMs);
}

int MessageQueue::deliverRound(int budgetMs)
{
    if (!IsMainThread() || !m_deliver || m_depth >= kMaxDepth)
        return 0;
    quint64 last;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        last = m_nextSeq - 1;
        m_wakePending = false;
    }
    struct DepthGuard {
        int &depth;
        explicit DepthGuard(int &d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(m_depth);
    int delivered = 0;
    QElapsedTimer clock;
    if (budgetMs >= 0)
        clock.start();
    for (;;) {
        TPluvoMessage *message = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_queue.empty() || m_queue.front().seq > last)
                break;
            message = m_queue.front().message;
            m_queue.pop_front();
        }
        // The deliverer owns the message from here and never lets an
        // exception out; a nested call started by its handler goes on with
        // the next entries of the same queue.
        m_deliver(message);
        ++delivered;
        if (budgetMs >= 0 && clock.elapsed() >= budgetMs) {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_queue.empty() && m_queue.front().seq <= last && m_notify && !m_wakePending) {
                m_wakePending = true;
                m_notify();
            }
            break;
        }
    }
    return delivered;
}

void MessageQueue::Clear()
{
    std::deque<Entry> waiting;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        waiting.swap(m_queue);
    }
    for (const Entry &e : waiting)
        delete e.message;
}

int MessageQueue::PendingCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_queue.size());
}

} // namespace pluvo
