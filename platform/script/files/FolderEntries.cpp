/*
 * Reads folder entries from disk into TSearchRec, sums them up to detect changes, and writes times
 * and the read-only bit back. Listing and single reads both fill their records through entryOf, so
 * they agree on sizes and attributes. DirectoryCheckSum checks the folder and then lets sumFolder
 * walk the tree over ListFolderEntries.
 */
#include "platform/script/files/FolderEntries.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cerrno>
#include <fcntl.h>

namespace pluvo {

namespace {

TSearchRec entryOf(const QFileInfo &info)
{
    TSearchRec rec;
    rec.Name = info.fileName();
    const bool folder = info.isDir();
    rec.Size = folder ? 0 : info.size();
    rec.Time = info.lastModified().toLocalTime();
    quint8 attr = 0;
    // Tests the owner's permission bit, not whether this process could write the file.
    if (!(info.permissions() & QFileDevice::WriteOwner))
        attr |= faReadOnly;
    if (rec.Name.startsWith(QLatin1Char('.')))
        attr |= faHidden;
    if (folder)
        attr |= faDirectory;
    rec.Attr = attr;
    return rec;
}

// Adds up the entries of one folder and, by recursion, of its subfolders. At the depth guard a
// folder gives 0 for its content, while its own entry is still counted by the caller; only the
// first such path is kept in tooDeep. A linked folder is counted as an entry but not entered. A
// folder whose name is left out of the sum is still walked.
double sumFolder(const QString &diskPath, int depth, QString *tooDeep)
{
    double sum = 0;
    if (depth > kMaxFolderDepth) {
        if (tooDeep && tooDeep->isEmpty())
            *tooDeep = diskPath;
        return sum;
    }
    for (const FolderEntry &e : ListFolderEntries(diskPath)) {
        if (e.isFolder && !e.isLink)
            sum += sumFolder(diskPath + QLatin1Char('/') + e.rec.Name, depth + 1, tooDeep);
        if (CountsInFolderSum(e.rec.Name))
            sum += EntryFolderSum(e.rec);
    }
    return sum;
}

} // namespace

bool ReadEntry(const QString &diskPath, TSearchRec &entry)
{
    const QFileInfo info(diskPath);
    if (!info.exists())
        return false;
    // The listing does not supply Date, so the value set earlier is carried over the new record.
    const quint32 date = entry.Date;
    entry = entryOf(info);
    entry.Date = date;
    return true;
}

QList<FolderEntry> ListFolderEntries(const QString &diskPath, bool dirOnly)
{
    QList<FolderEntry> out;
    QDir dir(diskPath);
    // Hidden brings in names that begin with a dot, System also devices, FIFOs and broken links.
    // Without NoDotAndDotDot the walk in sumFolder would enter the folder itself and its parent.
    const QDir::Filters filters =
        (dirOnly ? QDir::Dirs : QDir::AllEntries) | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    const QFileInfoList list = dir.entryInfoList(filters, QDir::Name | QDir::IgnoreCase);
    out.reserve(list.size());
    for (const QFileInfo &info : list) {
        FolderEntry e;
        e.rec = entryOf(info);
        e.isFolder = info.isDir();
        e.isLink = info.isSymLink();
        out.append(std::move(e));
    }
    return out;
}

// A size of 100 and a time of 5 March 2000, 10:20:30 give 100 + 2000 + 3 + 5 + 10 + 20 + 30 =
// 2168.
double EntryChangeSum(const TSearchRec &entry)
{
    const QDate d = entry.Time.date();
    const QTime t = entry.Time.time();
    return double(entry.Size) + d.year() + d.month() + d.day() + t.hour() + t.minute() + t.second();
}

bool CountsInFolderSum(const QString &name)
{
    const QString upper = name.toUpper();
    if (upper == QLatin1String("MIND.MIX"))
        return false;
    return !upper.endsWith(QLatin1String(".TFE")) && !upper.endsWith(QLatin1String(".JGE"));
}

// The name is upper-cased first, so a change of letter case alone leaves the sum as it was.
double EntryFolderSum(const TSearchRec &entry)
{
    return double(SumCharCodes(entry.Name.toUpper())) + EntryChangeSum(entry);
}

QString FolderTooDeepText(const QString &folder)
{
    return QStringLiteral("Složka %1 leží hlouběji než %2 úrovní podsložek; její obsah není započten")
        .arg(folder)
        .arg(kMaxFolderDepth);
}

double DirectoryCheckSum(const QString &folder, QString *tooDeep)
{
    // Cleared before the early return, so a text from an earlier call cannot pass for a result of
    // this one.
    if (tooDeep)
        tooDeep->clear();
    const QString disk = DiskPath(folder);
    if (!QFileInfo(disk).isDir())
        return 0;
    return sumFolder(disk, 0, tooDeep);
}

QString ReplacementRefusal(const QString &diskPath)
{
    struct stat st {};
    if (::stat(QFile::encodeName(diskPath).constData(), &st) != 0)
        return QString();
    // Checked before the link count, because a folder commonly has several links and would get the
    // wrong reason. stat follows symbolic links, so a link is judged by its target.
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("cíl není obyčejný soubor");
    if (st.st_nlink > 1)
        return QStringLiteral("cíl má další pevné odkazy");
    return QString();
}

quint32 DateTimeToFileDate(const QDateTime &time)
{
    const QDateTime local = time.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    // The year has 7 bits counted from 1980, which ends at 2107. 0 stands for a time that cannot
    // be written.
    if (!d.isValid() || d.year() < 1980 || d.year() > 2107)
        return 0;
    // For 1 February 1981, 3:04:07 the date half is 512 + 64 + 1 = 577 and the clock half 6144 +
    // 128 + 3 = 6275. Seconds are halved, so the way back gives 3:04:06.
    const quint32 date = quint32(((d.year() - 1980) << 9) | (d.month() << 5) | d.day());
    const quint32 clock = quint32((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
    return (date << 16) | clock;
}

QDateTime FileDateToDateTime(quint32 fileDate)
{
    const quint32 date = fileDate >> 16;
    const quint32 clock = fileDate & 0xFFFF;
    const QDate d(int(date >> 9) + 1980, int((date >> 5) & 15), int(date & 31));
    const QTime t(int(clock >> 11), int((clock >> 5) & 63), int((clock & 31) * 2));
    // 0 ends here, as its month and day are 0, so the failure value of DateTimeToFileDate comes
    // back as an invalid time.
    if (!d.isValid() || !t.isValid())
        return QDateTime();
    return QDateTime(d, t);
}

bool SetFileModificationTime(const QString &diskPath, const QDateTime &time)
{
    if (!time.isValid())
        return false;
    const qint64 msecs = time.toMSecsSinceEpoch();
    struct timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time as it is; only the second element, the modification time, is set.
    // 1500 ms become 1 s and 500000000 ns.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(msecs / 1000);
    times[1].tv_nsec = long((msecs % 1000) * 1000000);
    return utimensat(AT_FDCWD, QFile::encodeName(diskPath).constData(), times, 0) == 0;
}

bool SetFileAttributes(const QString &diskPath, quint8 attributes)
{
    QFile file(diskPath);
    if (!file.exists())
        return false;
    QFileDevice::Permissions p = file.permissions();
    const QFileDevice::Permissions writable =
        QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // Read-only takes the write permission from everyone, and entryOf then reports faReadOnly.
    // Clearing it gives writing back to the owner and the current user only; group and others keep
    // what they have. The other attribute bits are ignored.
    if (attributes & faReadOnly)
        p &= ~writable;
    else
        p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    return file.setPermissions(p);
}

} // namespace pluvo
