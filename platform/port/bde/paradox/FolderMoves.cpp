#include "platform/port/bde/paradox/FolderMoves.h"

#include "platform/port/bde/paradox/WriteJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>

namespace bde {

bool exchangeFolders(const QString &a, const QString &b)
{
    return ::renameat2(AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD, QFile::encodeName(b).constData(),
                       RENAME_EXCHANGE) == 0;
}

bool FolderMoves::move(const QString &from, const QString &to)
{
    if (!QFileInfo(from).isDir() || QFileInfo::exists(to) || !QDir().rename(from, to))
        return false;
    m_done.push_back({from, to, false});
    return true;
}

bool FolderMoves::replace(const QString &copy, const QString &original, const QString &aside)
{
    if (!QFileInfo(original).isDir())
        return move(copy, original);
    if (QFileInfo(copy).isDir() && exchangeFolders(copy, original)) {
        m_done.push_back({copy, original, true});
        return true;
    }
    return move(original, aside) && move(copy, original);
}

void FolderMoves::undo()
{
    for (auto it = m_done.rbegin(); it != m_done.rend(); ++it)
        if (it->exchanged)
            exchangeFolders(it->from, it->to);
        else
            QDir().rename(it->to, it->from);
    m_done.clear();
}

bool swapStoreIn(const QString &dataCopy, const QString &data, const QString &phsCopy, const QString &phs,
                 const QString &staging)
{
    const QString dataAside = staging + QStringLiteral("/puvodni-data");
    const QString phsAside = staging + QStringLiteral("/puvodni-phs");
    const bool phsExists = QFileInfo(phs).isDir();
    const bool phsStaged = QFileInfo(phsCopy).isDir();
    FolderMoves moves;
    const bool ok = moves.replace(dataCopy, data, dataAside) &&
                    (phsStaged ? moves.replace(phsCopy, phs, phsAside) : !phsExists || moves.move(phs, phsAside));
    if (!ok) {
        moves.undo();
        return false;
    }
    // The copies were whole on the disk before: a refusal here is no reason
    // to undo the swap.
    WriteJournal::putOnDisk(QFileInfo(data).absolutePath());
    if (phsStaged)
        WriteJournal::putOnDisk(QFileInfo(phs).absolutePath());
    WriteJournal::putOnDisk(staging);
    return true;
}

} // namespace bde
