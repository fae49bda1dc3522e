// The journal file: an 8-byte mark, then records appended one write each:
// the record's length (4 bytes, little-endian), its kind (1 byte: 'S' the
// size a file had, 'P' a piece of it; in a journal of renames 'N' a table
// being made, 'R' a rename, 'D' a file to remove once the save stands, 'C'
// the save stands), the file's path (2-byte length and UTF-8), the offset
// (8 bytes) and for a piece its bytes, for a rename the new path (UTF-8).
// A record cut by a kill while it was appended belongs to a write that
// never happened and is ignored.

#include "platform/port/bde/paradox/WriteJournal.h"

#include "platform/port/bde/TableBackend.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace bde {

namespace {

constexpr qint64 kPage = 4096;
constexpr char kMark[8] = {'V', 'O', 'R', 'E', 'M', 'J', '0', '1'};

WriteJournal *g_active = nullptr;
std::function<void()> &writeHook()
{
    static std::function<void()> hook;
    return hook;
}
std::function<void()> &renameHook()
{
    static std::function<void()> hook;
    return hook;
}
void callRenameHook()
{
    if (renameHook())
        renameHook()();
}

[[noreturn]] void ioFailure(const QString &path, const char *what)
{
    throw BdeError(BdeError::Kind::IoFailure,
                   QStringLiteral("Deník ukládání \"%1\" nelze %2: %3.")
                       .arg(path, QString::fromUtf8(what), QString::fromLocal8Bit(strerror(errno))),
                   path);
}

void putLe(QByteArray &out, quint64 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

// One record without its length: kind, path, offset or size, bytes.
QByteArray record(char kind, const QString &path, qint64 value, const QByteArray &bytes = {})
{
    QByteArray out(1, kind);
    const QByteArray name = path.toUtf8();
    putLe(out, quint64(name.size()), 2);
    out += name;
    putLe(out, quint64(value), 8);
    out += bytes;
    return out;
}

// Renames where no file has the new name; false when refused.
bool renameFree(const QString &from, const QString &to)
{
    return ::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData(),
                       RENAME_NOREPLACE) == 0;
}

bool exists(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

quint64 getLe(const char *p, int bytes)
{
    quint64 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(p[i]);
    return v;
}

bool writeAll(int fd, const char *data, qint64 size, qint64 offset)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size_t(size - done), off_t(offset + done));
        if (n > 0)
            done += n;
        else if (!(n < 0 && errno == EINTR))
            return false;
    }
    return true;
}

// Puts what was written to the file at `path` on the disk.
bool syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fdatasync(fd) == 0;
    ::close(fd);
    return ok;
}

// Puts the folder's entries on the disk: a journal made or removed there
// stays made or removed after a power cut.
void syncFolder(const QString &filePath)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(filePath).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

WriteJournal::WriteJournal(const QString &journalPath, Keeps keeps) : m_path(journalPath)
{
    const QByteArray name = QFile::encodeName(journalPath);
    m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0)
        ioFailure(journalPath, "vytvořit");
    // Another program's journal that is still held means its save runs.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_fd);
        m_fd = -1;
        throw BdeError(BdeError::Kind::Locked,
                       QStringLiteral("Do tabulek ve složce \"%1\" právě ukládá jiný program.")
                           .arg(QFileInfo(journalPath).absolutePath()),
                       journalPath);
    }
    // A journal left by a killed program is rolled back before a new one
    // takes its place.
    struct stat st {};
    if (::fstat(m_fd, &st) == 0 && st.st_size > 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
        // A journal that cannot be put through stays for a later try.
        if (!recover(journalPath))
            ioFailure(journalPath, "vrátit");
        m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd < 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
            ioFailure(journalPath, "vytvořit");
    }
    if (::ftruncate(m_fd, 0) != 0)
        ioFailure(journalPath, "vytvořit");
    callWriteHook();
    if (!writeAll(m_fd, kMark, sizeof kMark, 0))
        ioFailure(journalPath, "zapsat");
    syncFolder(journalPath);
    m_end = sizeof kMark;
    if (keeps == Keeps::Writes)
        g_active = this;
}

WriteJournal::~WriteJournal()
{
    if (g_active == this)
        g_active = nullptr;
    if (m_fd >= 0)
        ::close(m_fd); // the lock goes with it; the file stays for recover()
}

void WriteJournal::finish()
{
    if (g_active == this)
        g_active = nullptr;
    QFile::remove(m_path);
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

void WriteJournal::commit(const QStringList &drop)
{
    // The tables' new bytes reach the disk before the journal goes: after
    // a power cut either the journal is there to undo the save, or the
    // whole save is on the disk. A table that cannot be synced keeps the
    // journal, and the next opening undoes the save.
    for (const auto &[path, state] : m_files)
        if (!syncFile(path))
            ioFailure(path, "uložit na disk");
    if (m_renamed || !drop.isEmpty()) {
        // The new names are on the disk before the journal says the save
        // stands; from then on a recovery removes what it drops.
        syncFolder(m_path);
        for (const QString &path : drop)
            append(record('D', path, 0));
        callRenameHook();
        append(record('C', QString(), 0));
        sync();
        for (const QString &path : drop) {
            callRenameHook();
            QFile::remove(path);
        }
    }
    finish();
    syncFolder(m_path);
}

void WriteJournal::madeTable(const QString &mainPath)
{
    append(record('N', mainPath, 0));
    sync();
}

qsizetype WriteJournal::rename(const QList<std::pair<QString, QString>> &moves)
{
    for (const auto &[from, to] : moves)
        append(record('R', from, 0, to.toUtf8()));
    sync();
    m_renamed = true;
    qsizetype made = 0;
    for (const auto &[from, to] : moves) {
        callRenameHook();
        if (!renameFree(from, to))
            break;
        ++made;
    }
    return made;
}

void WriteJournal::rollback()
{
    if (g_active == this)
        g_active = nullptr;
    if (m_fd >= 0) {
        // The lock is given up for recover(), which takes it again.
        ::close(m_fd);
        m_fd = -1;
    }
    recover(m_path);
}

void WriteJournal::sync()
{
    if (m_unsynced && ::fdatasync(m_fd) != 0)
        ioFailure(m_path, "uložit na disk");
    m_unsynced = false;
}

void WriteJournal::append(const QByteArray &record)
{
    QByteArray framed;
    putLe(framed, quint64(record.size()), 4);
    framed += record;
    callWriteHook();
    if (!writeAll(m_fd, framed.constData(), framed.size(), m_end))
        ioFailure(m_path, "zapsat");
    m_end += framed.size();
    m_unsynced = true;
}

WriteJournal::FileState &WriteJournal::stateOf(QFile &file, const QString &path)
{
    auto it = m_files.find(path);
    if (it != m_files.end())
        return it->second;
    struct stat st {};
    if (::fstat(file.handle(), &st) != 0)
        ioFailure(path, "přečíst");
    append(record('S', path, qint64(st.st_size)));
    FileState &state = m_files[path];
    state.originalSize = st.st_size;
    return state;
}

// Keeps the pages of [from, to) that the file had when the save began.
void WriteJournal::keep(QFile &file, qint64 from, qint64 to)
{
    const QString path = QFileInfo(file.fileName()).absoluteFilePath();
    FileState &state = stateOf(file, path);
    to = std::min(to, state.originalSize);
    for (qint64 page = from / kPage * kPage; page < to; page += kPage) {
        if (!state.pages.insert(page).second)
            continue;
        const qint64 size = std::min(kPage, state.originalSize - page);
        QByteArray bytes(size, '\0');
        qint64 got = 0;
        while (got < size) {
            const ssize_t n = ::pread(file.handle(), bytes.data() + got, size_t(size - got), off_t(page + got));
            if (n > 0)
                got += n;
            else if (n == 0)
                break; // shorter than it was: nothing of it was written yet
            else if (errno != EINTR)
                ioFailure(path, "přečíst");
        }
        bytes.truncate(got);
        append(record('P', path, page, bytes));
    }
    // What the journal keeps of a file (its size, its pages) is on the disk
    // before the write that changes the file.
    sync();
}

void WriteJournal::beforeWrite(QFile &file, qint64 offset, qint64 length)
{
    callWriteHook();
    if (g_active && length > 0)
        g_active->keep(file, offset, offset + length);
}

void WriteJournal::beforeResize(QFile &file, qint64 newSize)
{
    callWriteHook();
    if (!g_active)
        return;
    struct stat st {};
    if (::fstat(file.handle(), &st) != 0)
        return;
    // What a cut takes away is kept; a file that grows loses nothing.
    g_active->keep(file, newSize, qint64(st.st_size));
}

bool WriteJournal::recover(const QString &journalPath)
{
    const QByteArray name = QFile::encodeName(journalPath);
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    QByteArray all;
    {
        char buffer[65536];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0)
                all.append(buffer, n);
    }
    struct Piece {
        qint64 offset;
        QByteArray bytes;
    };
    std::map<QString, std::pair<qint64, std::vector<Piece>>> files; // size and pieces
    std::vector<std::pair<QString, QString>> renames;                // in the order made
    QStringList made, drop;
    bool committed = false;
    const bool marked = all.size() >= qsizetype(sizeof kMark) && std::memcmp(all.constData(), kMark, sizeof kMark) == 0;
    qsizetype at = marked ? qsizetype(sizeof kMark) : all.size();
    while (at + 4 <= all.size()) {
        const qsizetype length = qsizetype(getLe(all.constData() + at, 4));
        if (length < 11 || at + 4 + length > all.size())
            break; // cut by the kill: its write never happened
        const char *r = all.constData() + at + 4;
        const char kind = r[0];
        const qsizetype nameLength = qsizetype(getLe(r + 1, 2));
        if (3 + nameLength + 8 > length)
            break;
        const QString path = QString::fromUtf8(r + 3, nameLength);
        const qint64 value = qint64(getLe(r + 3 + nameLength, 8));
        const qsizetype dataAt = 3 + nameLength + 8;
        const QByteArray data(r + dataAt, length - dataAt);
        if (kind == 'S')
            files[path].first = value;
        else if (kind == 'P')
            files[path].second.push_back({value, data});
        else if (kind == 'R')
            renames.emplace_back(path, QString::fromUtf8(data));
        else if (kind == 'N')
            made << path;
        else if (kind == 'D')
            drop << path;
        else if (kind == 'C')
            committed = true;
        at += 4 + length;
    }
    bool ok = true;
    // Only the tables beside the journal are put back: a damaged or foreign
    // journal names no other file.
    const QString folder = QFileInfo(journalPath).absolutePath();
    const auto beside = [&](const QString &path) {
        return !path.contains(QChar()) && QDir::isAbsolutePath(path) && QFileInfo(path).absolutePath() == folder &&
               QFileInfo(path).fileName() != QFileInfo(journalPath).fileName();
    };
    if (committed) {
        // The replacement stood: what it dropped goes.
        for (const QString &path : drop)
            if (beside(path) && exists(path))
                ok &= QFile::remove(path);
    } else {
        // The renames made are undone, the last first: a file that has its
        // new name and not its old one was moved.
        for (auto it = renames.rbegin(); it != renames.rend(); ++it)
            if (beside(it->first) && beside(it->second) && !exists(it->first) && exists(it->second))
                ok &= renameFree(it->second, it->first);
        // The files of a table being made go.
        for (const QString &path : made) {
            if (!beside(path))
                continue;
            const QString base = QFileInfo(path).completeBaseName();
            for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
                if (QFileInfo(name).completeBaseName() == base)
                    ok &= QFile::remove(QDir(folder).filePath(name));
        }
    }
    for (const auto &[path, state] : files) {
        if (committed || !beside(path) || state.first < 0)
            continue;
        const QByteArray file = QFile::encodeName(path);
        const int out = ::open(file.constData(), O_RDWR | O_CLOEXEC);
        if (out < 0) {
            ok = false;
            continue;
        }
        for (const Piece &p : state.second)
            if (p.offset >= 0 && p.offset < state.first)
                ok &= writeAll(out, p.bytes.constData(), std::min<qint64>(p.bytes.size(), state.first - p.offset),
                               p.offset);
        ok &= ::ftruncate(out, off_t(state.first)) == 0;
        ok &= ::fdatasync(out) == 0;
        ::close(out);
    }
    // The journal goes only when every file is back on the disk; else the
    // next opening tries again.
    if (ok) {
        QFile::remove(journalPath);
        syncFolder(journalPath);
    }
    ::close(fd);
    return ok;
}

bool WriteJournal::putOnDisk(const QString &path)
{
    if (!QFileInfo(path).isDir())
        return syncFile(path);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool WriteJournal::putTreeOnDisk(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return true;
    bool ok = true;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        ok &= putOnDisk(it.next());
    return ok && putOnDisk(folder);
}

void WriteJournal::setRenameHook(std::function<void()> hook)
{
    renameHook() = std::move(hook);
}

void WriteJournal::setWriteHook(std::function<void()> hook)
{
    writeHook() = std::move(hook);
}

void WriteJournal::callWriteHook()
{
    if (writeHook())
        writeHook()();
}

} // namespace bde
