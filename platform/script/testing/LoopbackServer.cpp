/*
 * Answers HTTP requests on one background thread, one connection at a time. The constructor opens
 * the listener, learns its port and starts the thread; run() then accepts a client and hands it to
 * answer(), which reads the request, records its target and sends one reply before the connection
 * is closed. Bodies have no lock and so must be in place before a request arrives, while the list
 * of targets is read from the test's thread and is guarded by a mutex. The stop flag, set by the
 * destructor, ends each waiting loop.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace pluvo::test {

namespace {

void sendAll(int client, const QByteArray &data)
{
    // send() may take just part of the data, so the loop goes on from the offset reached.
    // MSG_NOSIGNAL turns a write to a client that has gone into an error return instead of a
    // SIGPIPE that would end the test process.
    qsizetype sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(client, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += n;
    }
}

} // namespace

LoopbackServer::LoopbackServer()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname() below reads back which one it was.
    address.sin_port = 0;
    ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(m_listener, 8);
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    // The thread starts last, since run() uses the listener at once.
    m_thread = std::thread([this] { run(); });
}

LoopbackServer::~LoopbackServer()
{
    // The flag goes up before the join, or run() would never return; the listener is closed after
    // it, because run() polls it to the end.
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

QString LoopbackServer::url(const QString &path) const
{
    // The path is filled in last, so a percent escape in it, as in "/a%20b", is not taken for a
    // placeholder.
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

QStringList LoopbackServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_requestsLock);
    return m_requests;
}

void LoopbackServer::run()
{
    while (!m_stop) {
        // The 20 ms limit on each wait is what lets the loop notice the stop flag when no client
        // comes.
        pollfd p{m_listener, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client >= 0) {
            answer(client);
            ::close(client);
        }
    }
}

void LoopbackServer::answer(int client)
{
    QByteArray request;
    char buffer[4096];
    while (!request.contains("\r\n\r\n") && !m_stop) {
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        request.append(buffer, n);
    }
    // "GET /a?x=1 HTTP/1.1" splits into three words, of which the second is the target; a line
    // without blanks gives an empty path.
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = words.size() > 1 ? QString::fromLatin1(words.at(1)) : QString();
    {
        std::lock_guard<std::mutex> lock(m_requestsLock);
        m_requests << path;
    }
    QByteArray reply;
    // Tested before the bodies, so a body stored under such a path is not sent. The client gets 7
    // of the 1000 bytes promised and waits, and the server takes no other connection meanwhile.
    if (path.startsWith(QLatin1String("/stall"))) {
        reply = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\nzacatek";
        sendAll(client, reply);
        while (!m_stop)
            ::usleep(10000);
        return;
    }
    auto it = m_bodies.constFind(path);
    if (it == m_bodies.constEnd())
        it = m_bodies.constFind(path.section(QLatin1Char('?'), 0, 0));
    if (it == m_bodies.constEnd()) {
        reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnenalezen";
    } else {
        reply = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(it->size()) +
                "\r\nConnection: close\r\n\r\n" + *it;
    }
    sendAll(client, reply);
}

} // namespace pluvo::test
