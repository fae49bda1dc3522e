#pragma once

// The process-wide list of table passwords: an encrypted Paradox table
// opens with the first password of the list that fits, as the original
// engine's session did, so stores add their password once and open tables
// without asking.

#include <QString>
#include <QStringList>

namespace bde::session {

void addPassword(const QString &password);
void removePassword(const QString &password);
void removeAllPasswords();
QStringList passwords();

} // namespace bde::session
