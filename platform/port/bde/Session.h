#pragma once

// The process-wide list of table passwords: an encrypted Paradox table
// opens with the first password of the list that fits, as the original
// engine's session did, so stores add their password once and open tables
// without asking.
//
// The session also carries the engine's protocol lines: what a table file
// was read as, where it differs from what the file says of itself (a file
// shorter than its header, a missing memo file, a number that is none).
// The program connects them to its protocol; the lines about damaged
// journals of files saved together (FileSetJournal) go there too.

#include <QString>
#include <QStringList>

#include <functional>

namespace bde::session {

using ProtocolSink = std::function<void(const QString &line)>;

// Where protocol lines go from now on; an empty sink drops them.
void setProtocolSink(ProtocolSink sink);
// Sends one line to the sink.
void protocol(const QString &line);
// How many lines were sent so far, sink or none: a caller compares the
// count before and after its work to learn whether a table was read other
// than its file says.
quint64 protocolLineCount();

void addPassword(const QString &password);
void removePassword(const QString &password);
void removeAllPasswords();
QStringList passwords();

} // namespace bde::session
