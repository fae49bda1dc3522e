#pragma once

// Directory entries as the file elements keep them, and the change sums
// that tell whether the files of a folder tree changed: a sum over names,
// sizes and modification times (to the second) of every entry below a
// folder, leaving out index files ("MIND.MIX", "*.TFE", "*.JGE") that the
// map-sheet tools rewrite themselves.
//
// Attribute bits keep their old meaning: 1 read-only, 2 hidden, 4 system,
// 8 volume label, 16 directory, 32 archive. On Linux an entry is read-only
// when its owner may not write it, hidden when its name begins with ".",
// and a directory when it is one; the other bits are never set.

#include <QDateTime>
#include <QList>
#include <QString>

namespace pluvo {

enum : quint8 {
    faReadOnly = 1,
    faHidden = 2,
    faSysFile = 4,
    faVolumeID = 8,
    faDirectory = 16,
    faArchive = 32,
};

// One directory entry as last read.
struct TSearchRec {
    QString Name;
    qint64 Size = 0;  // 0 for folders
    QDateTime Time;   // last write, local time, as the listing read it
    quint32 Date = 0; // the file-date form (2-second steps) last set through the element
    quint8 Attr = 0;
};

// Reads the entry of one file or folder (a disk path); false when it does
// not exist.
bool ReadEntry(const QString &diskPath, TSearchRec &entry);

// The entries of a folder (a disk path), without "." and "..", sorted by
// name without regard to letter case; only folders when dirOnly. Folders
// reached through a symbolic link are listed but flagged, so that walks do
// not enter them (a link to a parent folder would never end).
struct FolderEntry {
    TSearchRec rec;
    bool isFolder = false;
    bool isLink = false;
};
QList<FolderEntry> ListFolderEntries(const QString &diskPath, bool dirOnly = false);

// size + year + month + day + hour + minute + second of the entry's time.
double EntryChangeSum(const TSearchRec &entry);
// Whether an entry of that name counts in a folder's sum.
bool CountsInFolderSum(const QString &name);
// What one counted entry adds to its folder's sum: the character codes of
// its upper-cased name plus its change sum.
double EntryFolderSum(const TSearchRec &entry);

// Folder trees deeper than this are loops of bind mounts or similar: the
// folder walks (checksums, folder elements, copies) do not enter them, and
// say so.
inline constexpr int kMaxFolderDepth = 256;
// The error text of a folder whose subfolders go deeper than the guard.
QString FolderTooDeepText(const QString &folder);

// The change sum of every entry below a folder (a path text), computed from
// the file system directly; 0 for a folder that does not exist. `tooDeep`,
// when given, gets the first folder left out by the depth guard (empty when
// the sum is complete).
double DirectoryCheckSum(const QString &folder, QString *tooDeep = nullptr);

// Why a copy or a download must not replace the file at diskPath: it is not
// a regular file (a device, a FIFO, a folder, a socket) or has further hard
// links, which a new file renamed over it would cut off. Empty when there is
// no file or a plain one.
QString ReplacementRefusal(const QString &diskPath);

// The file-date form of a local time (2-second resolution) and back.
quint32 DateTimeToFileDate(const QDateTime &time);
QDateTime FileDateToDateTime(quint32 fileDate);

// Sets the modification time of a file or folder; false on failure.
bool SetFileModificationTime(const QString &diskPath, const QDateTime &time);
// Sets the attribute byte on disk (only the read-only bit has a Linux
// counterpart); false on failure.
bool SetFileAttributes(const QString &diskPath, quint8 attributes);

} // namespace pluvo
