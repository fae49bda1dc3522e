#include "platform/port/bde/Session.h"

namespace bde::session {

namespace {
QStringList &list()
{
    static QStringList passwords;
    return passwords;
}
} // namespace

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
