#pragma once

// A small HTTP server on 127.0.0.1 for the download tests: it serves the
// bodies it was given by path (a request with a query gets the body of its
// path when the whole target has none), answers 404 for any other path,
// and for a path starting "/stall" sends its headers and then nothing more
// until it stops. It keeps the request targets it received.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>

namespace pluvo::test {

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    // Must be set before the first request.
    void serve(const QString &path, const QByteArray &body) { m_bodies.insert(path, body); }
    QString url(const QString &path) const;
    int port() const { return m_port; }
    // The targets (path and query) requested so far, in order.
    QStringList requests() const;

private:
    void run();
    void answer(int client);

    QHash<QString, QByteArray> m_bodies;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_requestsLock;
    QStringList m_requests;
    std::thread m_thread;
};

} // namespace pluvo::test
