/*
 * Holds the password list, the protocol sink and the line counter in function-local statics, each
 * built on first use, so code running during static initialisation can already call in.
 */
#include "platform/port/bde/Session.h"

#ifdef VOREM_BDE_WITH_PARADOX
#include "platform/port/bde/paradox/FileSetJournal.h"
#endif

#include <atomic>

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
std::atomic<quint64> &lineCount()
{
    static std::atomic<quint64> count{0};
    return count;
}
} // namespace

// The journal is handed protocol() instead of the sink itself, so its lines are counted too; an
// empty sink empties the journal's as well.
void setProtocolSink(ProtocolSink s)
{
    sink() = std::move(s);
#ifdef VOREM_BDE_WITH_PARADOX
    // A damaged journal of files saved together is said there too.
    bde::FileSetJournal::setProtocolSink(sink() ? ProtocolSink(protocol) : ProtocolSink());
#endif
}

void protocol(const QString &line)
{
    ++lineCount();
    if (sink())
        sink()(line);
}

quint64 protocolLineCount()
{
    return lineCount();
}

void addPassword(const QString &password)
{
    // Adding a password again keeps its earlier place, and so the order of trying.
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
    // Returned by value: later changes to the list don't disturb a caller's loop.
    return list();
}

} // namespace bde::session
