// The journal file: an 8-byte mark, then records appended one write each:
// the record's length (4 bytes, little-endian), its kind (1 byte: 'S' the
// size a file had, 'P' a piece of it), the file's path (2-byte length and
// UTF-8), the offset (8 bytes) and for a piece its bytes. A record cut by a
// kill while it was appended belongs to a write that never happened and is
// ignored.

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

WriteJournal::WriteJournal(const QString &journalPath) : m_path(journalPath)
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
        recover(journalPath);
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

void WriteJournal::commit()
{
    // The tables' new bytes reach the disk before the journal goes: after
    // a power cut either the journal is there to undo the save, or the
    // whole save is on the disk. A table that cannot be synced keeps the
    // journal, and the next opening undoes the save.
    for (const auto &[path, state] : m_files)
        if (!syncFile(path))
            ioFailure(path, "uložit na disk");
    finish();
    syncFolder(m_path);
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
    QByteArray record("S");
    const QByteArray name = path.toUtf8();
    putLe(record, quint64(name.size()), 2);
    record += name;
    putLe(record, quint64(st.st_size), 8);
    append(record);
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
        QByteArray record("P");
        const QByteArray name = path.toUtf8();
        putLe(record, quint64(name.size()), 2);
        record += name;
        putLe(record, quint64(page), 8);
        record += bytes;
        append(record);
    }
    // What the journal keeps of a file (its size, its pages) is on the disk
    // before the write that changes the file.
    if (m_unsynced) {
        if (::fdatasync(m_fd) != 0)
            ioFailure(m_path, "uložit na disk");
        m_unsynced = false;
    }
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
        if (kind == 'S')
            files[path].first = value;
        else if (kind == 'P')
            files[path].second.push_back({value, QByteArray(r + dataAt, length - dataAt)});
        at += 4 + length;
    }
    bool ok = true;
    // Only the tables beside the journal are put back: a damaged or foreign
    // journal names no other file.
    const QString folder = QFileInfo(journalPath).absolutePath();
    for (const auto &[path, state] : files) {
        if (path.contains(QChar()) || !QDir::isAbsolutePath(path) || QFileInfo(path).absolutePath() != folder ||
            state.first < 0)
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
