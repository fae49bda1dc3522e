// The journal is a text file: the line "VOREM-SADA 1", one line a file
// ("R name": the staged file takes the name's place; "D name": the file
// goes), and "KONEC n" with the number of those lines. Only a journal that
// ends so is whole; anything else was cut by a kill before the first rename
// and is undone.

#include "platform/port/bde/paradox/FileSetJournal.h"

#include "platform/port/bde/paradox/WriteJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace bde {

namespace {

const char kHeader[] = "VOREM-SADA 1";
const char kEnd[] = "KONEC ";

QString journalPath(const QString &folder)
{
    return QDir(folder).filePath(FileSetJournal::stagedPrefix() + QStringLiteral(".jrn"));
}

QString stagedName(const QString &name)
{
    return FileSetJournal::stagedPrefix() + name;
}

// Writes the bytes whole into a new file at the path and onto the disk;
// 0, or the errno of the failure.
int writeWhole(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (!(n < 0 && errno == EINTR)) {
            const int error = n < 0 ? errno : ENOSPC;
            ::close(fd);
            return error;
        }
    }
    const int synced = ::fdatasync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return synced;
}

// The staged files and the journal of the folder, by name.
QStringList stagedFiles(const QString &folder)
{
    QStringList out;
    DIR *d = ::opendir(QFile::encodeName(folder).constData());
    if (!d)
        return out;
    const QByteArray prefix = QFile::encodeName(FileSetJournal::stagedPrefix());
    while (const dirent *e = ::readdir(d))
        if (std::strncmp(e->d_name, prefix.constData(), size_t(prefix.size())) == 0)
            out << QFile::decodeName(e->d_name);
    ::closedir(d);
    return out;
}

} // namespace

QString FileSetJournal::stagedPrefix()
{
    return QStringLiteral("~new~");
}

QString FileSetJournal::causeOfErrno(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Na disku není místo");
    case EFBIG:
        return QStringLiteral("Soubor by překročil největší dovolenou velikost");
    case EROFS:
        return QStringLiteral("Disk je jen pro čtení");
    case EACCES:
    case EPERM:
        return QStringLiteral("Přístup odepřen");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

FileSetJournal::FileSetJournal(const QString &folder) : m_folder(QDir(folder).absolutePath())
{
    recover(m_folder);
}

FileSetJournal::~FileSetJournal()
{
    if (!m_done)
        Abandon();
}

QString FileSetJournal::Staged(const QString &target)
{
    const QString name = QFileInfo(target).fileName();
    bool known = false;
    for (Entry &e : m_entries)
        if (e.name == name) {
            e.remove = false;
            known = true;
        }
    if (!known)
        m_entries.push_back({name, false});
    return QDir(m_folder).filePath(stagedName(name));
}

bool FileSetJournal::Stages(const QString &target) const
{
    const QString name = QFileInfo(target).fileName();
    for (const Entry &e : m_entries)
        if (e.name == name && !e.remove)
            return true;
    return false;
}

void FileSetJournal::Remove(const QString &target)
{
    const QString name = QFileInfo(target).fileName();
    // A target this save wrote stays; one it only asked for goes.
    for (Entry &e : m_entries)
        if (e.name == name) {
            if (!e.remove && !QFileInfo::exists(QDir(m_folder).filePath(stagedName(name))))
                e.remove = true;
            return;
        }
    m_entries.push_back({name, true});
}

void FileSetJournal::Fail(const QString &cause)
{
    if (m_error.isEmpty())
        m_error = cause;
}

bool FileSetJournal::Write(const QString &target, const QByteArray &bytes)
{
    const QString path = Staged(target);
    WriteJournal::callWriteHook();
    if (const int error = writeWhole(path, bytes); error != 0) {
        Fail(QStringLiteral("Soubor %1 nelze zapsat: %2").arg(QDir::toNativeSeparators(
                                                                   QDir(m_folder).filePath(QFileInfo(target).fileName())),
                                                               causeOfErrno(error)));
        return false;
    }
    return true;
}

bool FileSetJournal::Commit()
{
    if (m_done)
        return !Failed();
    if (Failed()) {
        Abandon();
        return false;
    }
    const QDir dir(m_folder);
    // Files that others wrote beside their targets during the save (the
    // memo file of a table written beside its own) go along.
    const QString journalName = QFileInfo(journalPath(m_folder)).fileName();
    for (const QString &name : stagedFiles(m_folder)) {
        const QString target = name.mid(stagedPrefix().size());
        if (name != journalName && !target.isEmpty() && !Stages(target))
            Staged(target);
    }
    // Every staged file stands on the disk before the journal names it.
    QByteArray journal = QByteArray(kHeader) + '\n';
    int lines = 0;
    // A target asked for but never written stays as it is.
    std::erase_if(m_entries, [&](const Entry &e) {
        return !e.remove && !QFileInfo::exists(dir.filePath(stagedName(e.name)));
    });
    for (const Entry &e : m_entries) {
        if (!e.remove) {
            const QString staged = dir.filePath(stagedName(e.name));
            const int fd = ::open(QFile::encodeName(staged).constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                Fail(QStringLiteral("Soubor %1 nelze zapsat: %2").arg(QDir::toNativeSeparators(dir.filePath(e.name)),
                                                                       causeOfErrno(errno)));
                Abandon();
                return false;
            }
            ::fdatasync(fd);
            ::close(fd);
        }
        journal += (e.remove ? "D " : "R ") + e.name.toUtf8() + '\n';
        ++lines;
    }
    journal += kEnd + QByteArray::number(lines) + '\n';
    const QString path = journalPath(m_folder);
    WriteJournal::callWriteHook();
    if (const int error = writeWhole(path, journal); error != 0) {
        Fail(QStringLiteral("Deník ukládání %1 nelze zapsat: %2").arg(QDir::toNativeSeparators(path),
                                                                        causeOfErrno(error)));
        Abandon();
        return false;
    }
    WriteJournal::putOnDisk(m_folder);
    // From here on the save stands: what fails now recover() finishes.
    m_done = true;
    for (const Entry &e : m_entries) {
        WriteJournal::callWriteHook();
        const QByteArray target = QFile::encodeName(dir.filePath(e.name));
        if (e.remove)
            ::unlink(target.constData());
        else
            ::rename(QFile::encodeName(dir.filePath(stagedName(e.name))).constData(), target.constData());
    }
    WriteJournal::putOnDisk(m_folder);
    WriteJournal::callWriteHook();
    return recover(m_folder);
}

void FileSetJournal::Abandon()
{
    m_done = true;
    const QDir dir(m_folder);
    for (const Entry &e : m_entries)
        if (!e.remove)
            QFile::remove(dir.filePath(stagedName(e.name)));
}

bool FileSetJournal::recover(const QString &folder)
{
    const QDir dir(folder);
    const QStringList staged = stagedFiles(folder);
    if (staged.isEmpty())
        return true;
    QByteArray journal;
    {
        QFile f(journalPath(folder));
        if (f.open(QIODevice::ReadOnly))
            journal = f.read(1 << 20);
    }
    QList<QByteArray> lines = journal.split('\n');
    // A whole journal: header, entries, end line and the empty rest after
    // the last line end.
    bool whole = lines.size() >= 3 && lines.first() == kHeader && lines.last().isEmpty();
    if (whole) {
        lines.removeLast();
        const QByteArray end = lines.takeLast();
        lines.removeFirst();
        bool ok = false;
        whole = end.startsWith(kEnd) && end.mid(int(sizeof kEnd) - 1).toInt(&ok) == lines.size() && ok;
    }
    bool ok = true;
    if (whole) {
        for (const QByteArray &line : lines) {
            const QString name = QString::fromUtf8(line.mid(2));
            // Only plain names of this folder.
            if (line.size() < 3 || line[1] != ' ' || name.contains(QLatin1Char('/')) || name == QLatin1String("..") ||
                name == QLatin1String("."))
                continue;
            const QByteArray target = QFile::encodeName(dir.filePath(name));
            if (line[0] == 'D') {
                if (::unlink(target.constData()) != 0 && errno != ENOENT)
                    ok = false;
            } else if (line[0] == 'R') {
                const QByteArray from = QFile::encodeName(dir.filePath(stagedName(name)));
                if (::access(from.constData(), F_OK) == 0 && ::rename(from.constData(), target.constData()) != 0)
                    ok = false;
            }
        }
        WriteJournal::putOnDisk(folder);
        if (!ok)
            return false;
    }
    // The journal goes last: until then a kill here finishes again.
    for (const QString &name : staged)
        if (name != QFileInfo(journalPath(folder)).fileName())
            QFile::remove(dir.filePath(name));
    QFile::remove(journalPath(folder));
    WriteJournal::putOnDisk(folder);
    return true;
}

} // namespace bde
