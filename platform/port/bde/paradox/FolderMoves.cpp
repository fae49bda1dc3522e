/*
 * Puts working copies of a store's data and PHS folders in the store's place by renames. A
 * FolderMoves records what succeeded so that undo() can reverse it, and swapStoreIn() runs both
 * folders through one such object, data first. While both are replaced, a marker file holds the
 * inodes of the two copies. finishHalfSwaps() later compares them with the folders in place, and
 * relies on that order to tell a whole swap from a half one.
 */
#include "platform/port/bde/paradox/FolderMoves.h"

#include "platform/port/bde/paradox/WriteJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bde {

bool exchangeFolders(const QString &a, const QString &b)
{
    // Both paths must exist on one file system that knows the exchange.
    return ::renameat2(AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD, QFile::encodeName(b).constData(),
                       RENAME_EXCHANGE) == 0;
}

bool FolderMoves::move(const QString &from, const QString &to)
{
    if (!QFileInfo(from).isDir() || QFileInfo::exists(to) || !QDir().rename(from, to))
        return false;
    // Recorded after the rename succeeded, so undo() leaves alone what never moved.
    m_done.push_back({from, to, false});
    return true;
}

bool FolderMoves::replace(const QString &copy, const QString &original, const QString &aside)
{
    if (!QFileInfo(original).isDir())
        return move(copy, original);
    if (QFileInfo(copy).isDir() && exchangeFolders(copy, original)) {
        // The aside path stays unused here, and undo() must exchange again because both paths are
        // occupied.
        m_done.push_back({copy, original, true});
        return true;
    }
    // When the second move is refused, the original stays at the aside path until the caller runs
    // undo().
    return move(original, aside) && move(copy, original);
}

void FolderMoves::undo()
{
    // The copy has to leave the original's path before the original can return from aside, hence
    // the reverse order.
    for (auto it = m_done.rbegin(); it != m_done.rend(); ++it)
        if (it->exchanged)
            exchangeFolders(it->from, it->to);
        else
            QDir().rename(it->to, it->from);
    m_done.clear();
}

namespace {

QString swapMarker(const QString &staging)
{
    return staging + QStringLiteral("/.vymena");
}

// The folder's inode, 0 when there is none.
quint64 folderId(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) ? quint64(st.st_ino) : 0;
}

// The marker names each copy by its folder's inode, which the rename keeps:
// the copy stands in place when the folder there has it.
bool writeSwapMarker(const QString &staging, const QString &dataCopy, const QString &phsCopy)
{
    QFile marker(swapMarker(staging));
    if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Data first, PHS second: finishHalfSwaps() reads the two numbers by position.
    const QByteArray text = QByteArray::number(folderId(dataCopy)) + ' ' + QByteArray::number(folderId(phsCopy));
    const bool written = marker.write(text) == text.size() && marker.flush();
    marker.close();
    return written && WriteJournal::putOnDisk(marker.fileName()) && WriteJournal::putOnDisk(staging);
}

void removeSwapMarker(const QString &staging)
{
    QFile::remove(swapMarker(staging));
    WriteJournal::putOnDisk(staging);
}

} // namespace

bool swapStoreIn(const QString &dataCopy, const QString &data, const QString &phsCopy, const QString &phs,
                 const QString &staging)
{
    const QString dataAside = staging + QStringLiteral("/puvodni-data");
    const QString phsAside = staging + QStringLiteral("/puvodni-phs");
    const bool phsExists = QFileInfo(phs).isDir();
    const bool phsStaged = QFileInfo(phsCopy).isDir();
    const bool marked = phsStaged && phsExists;
    if (marked && !writeSwapMarker(staging, dataCopy, phsCopy))
        return false;
    FolderMoves moves;
    // Without a PHS copy, an existing PHS folder is moved aside, so the store ends up without one.
    const bool ok = moves.replace(dataCopy, data, dataAside) &&
                    (phsStaged ? moves.replace(phsCopy, phs, phsAside) : !phsExists || moves.move(phs, phsAside));
    if (!ok)
        moves.undo();
    if (marked)
        removeSwapMarker(staging);
    if (!ok)
        return false;
    // The copies were whole on the disk before: a refusal here is no reason
    // to undo the swap.
    WriteJournal::putOnDisk(QFileInfo(data).absolutePath());
    if (phsStaged)
        WriteJournal::putOnDisk(QFileInfo(phs).absolutePath());
    WriteJournal::putOnDisk(staging);
    return true;
}

void finishHalfSwaps(const QString &data, const QString &phs, const QString &workingFolders)
{
    const QDir parent = QFileInfo(data).absoluteDir();
    for (const QString &name : parent.entryList({workingFolders}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString staging = parent.filePath(name);
        QFile marker(swapMarker(staging));
        if (!marker.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> ids = marker.readAll().trimmed().split(' ');
        marker.close();
        // A missing or unreadable number becomes 0, which stands for no folder.
        const quint64 dataId = ids.value(0).toULongLong();
        const quint64 phsId = ids.value(1).toULongLong();
        // The PHS copy in place means the data copy went in before it: the
        // swap is whole. Otherwise each folder of the store comes back from
        // where the swap put it (traded into the copy's place, or moved
        // aside).
        if (phsId == 0 || folderId(phs) != phsId) {
            // If the copy (say inode 12) stands at the original's path, it trades places with the
            // old folder lying at the copy's path. If nothing lies there, the copy is moved back
            // and the old folder returns from aside.
            const auto putBack = [](const QString &copy, const QString &original, const QString &aside, quint64 id) {
                if (id != 0 && folderId(original) == id && (!folderId(copy) || !exchangeFolders(copy, original)))
                    QDir().rename(original, copy);
                if (!folderId(original) && folderId(aside))
                    QDir().rename(aside, original);
            };
            putBack(staging + QLatin1Char('/') + QFileInfo(data).fileName(), data,
                    staging + QStringLiteral("/puvodni-data"), dataId);
            // The PHS copy is not known to be in place here, so id 0 skips the exchange and leaves
            // just the return from aside.
            putBack(staging + QStringLiteral("/PHS"), phs, staging + QStringLiteral("/puvodni-phs"), 0);
            WriteJournal::putOnDisk(parent.path());
            WriteJournal::putOnDisk(QFileInfo(phs).absolutePath());
        }
        removeSwapMarker(staging);
    }
}

} // namespace bde
