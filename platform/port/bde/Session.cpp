#include "platform/port/bde/Session.h"

namespace bde::session {

namespace {
QStringList &list()
{
    static QStringList passwords;
    return passwords;
}
ProtocolSink &sink()
{
    static ProtocolSink current;
    return current;
}
} // namespace

void setProtocolSink(ProtocolSink s)
{
    sink() = std::move(s);
}

void protocol(const QString &line)
{
    if (sink())
        sink()(line);
}

void addPassword(const QString &password)
{
    if (!password.isEmpty() && !list().contains(password))
        list().append(password);
}

void removePassword(const QString &password)
{
    list().removeAll(password);
}

void removeAllPasswords()
{
    list().clear();
}

QStringList passwords()
{
    return list();
}

} // namespace bde::session
