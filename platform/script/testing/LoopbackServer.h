#pragma once

// A small HTTP server on 127.0.0.1 for the download tests: it serves the
// bodies it was given by path, answers 404 for any other path, and for the
// path "/stall" sends its headers and then nothing more until it stops.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <atomic>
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

private:
    void run();
    void answer(int client);

    QHash<QString, QByteArray> m_bodies;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace pluvo::test
