// The journal of a set is a text file: the line "VOREM-SADA 2", then one
// line a file the save stages ("N name", written before the file is made),
// and at the commit one line a file ("R name": the staged file takes the
// name's place; "D name": the file goes) and "KONEC n sum", with the number
// of R and D lines and a checksum of everything before the sum. Only a
// journal that ends so and whose sum verifies is applied; one cut by a kill
// is undone, one damaged otherwise is undone and said in the protocol.

#include "platform/port/bde/paradox/FileSetJournal.h"

#include "platform/port/bde/paradox/WriteJournal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace bde {

namespace {

const char kHeader[] = "VOREM-SADA 2";
const char kEnd[] = "KONEC ";
const char kJournalPrefix[] = "~sada~";
const char kJournalSuffix[] = ".jrn";

// How long a save waits for another program's save of the same set.
constexpr int kLockWaitMs = 5000;

std::function<void(const QString &)> &protocolSink()
{
    static std::function<void(const QString &)> sink;
    return sink;
}

// The journals this program holds (by path): a second save of the same set
// in this program is refused at once, and recovery leaves them alone.
std::mutex g_heldMutex;
std::set<QString> &heldHere()
{
    static std::set<QString> held;
    return held;
}
bool holdHere(const QString &path)
{
    const std::lock_guard<std::mutex> guard(g_heldMutex);
    return heldHere().insert(path).second;
}
void releaseHere(const QString &path)
{
    const std::lock_guard<std::mutex> guard(g_heldMutex);
    heldHere().erase(path);
}

QString journalPath(const QString &folder, const QString &set)
{
    return QDir(folder).filePath(FileSetJournal::journalName(set));
}

QString stagedName(const QString &name)
{
    return FileSetJournal::stagedPrefix() + name;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Writes all bytes at the offset; 0, or the errno of the failure.
int writeAt(int fd, const char *data, qint64 size, qint64 offset)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size_t(size - done), off_t(offset + done));
        if (n > 0)
            done += n;
        else if (!(n < 0 && errno == EINTR))
            return n < 0 ? errno : ENOSPC;
    }
    return 0;
}

// Writes the bytes whole into a new file at the path and onto the disk;
// 0, or the errno of the failure.
int writeWhole(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    int error = writeAt(fd, bytes.constData(), bytes.size(), 0);
    if (error == 0 && ::fdatasync(fd) != 0 && errno != EINVAL)
        error = errno;
    ::close(fd);
    return error;
}

// The names in the folder that begin with the prefix.
QStringList namesWithPrefix(const QString &folder, const QString &prefix)
{
    QStringList out;
    DIR *d = ::opendir(QFile::encodeName(folder).constData());
    if (!d)
        return out;
    const QByteArray start = QFile::encodeName(prefix);
    while (const dirent *e = ::readdir(d))
        if (std::strncmp(e->d_name, start.constData(), size_t(start.size())) == 0)
            out << QFile::decodeName(e->d_name);
    ::closedir(d);
    return out;
}

// The part of a file name before its last full stop.
QString completeBase(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// Whether a staged file (its name without the prefix) belongs to the save
// that staged `name`: the name itself, a work file of it, or a companion
// that a table engine writes beside it (the same name, another extension).
bool belongsTo(const QString &tail, const QString &name)
{
    return tail == name || tail.startsWith(name + QLatin1Char('.')) || completeBase(tail) == completeBase(name);
}

// A plain name of this folder.
bool plainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) &&
           name != QLatin1String(".") && name != QLatin1String("..");
}

QByteArray checksum(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16);
}

// What a journal says.
struct Reading {
    QStringList named;                          // every file it names
    std::vector<std::pair<char, QString>> moves; // R and D, in order
    bool whole = false;                          // ends with a sum that verifies
    bool damaged = false;                        // not only cut by a kill
};

Reading readJournal(const QByteArray &all)
{
    Reading r;
    const qsizetype lastEnd = all.lastIndexOf('\n');
    if (lastEnd < 0)
        return r; // not one line whole: cut before the header stood
    const QByteArray complete = all.left(lastEnd + 1);
    QList<QByteArray> lines = complete.split('\n');
    lines.removeLast();
    if (lines.first() != kHeader) {
        r.damaged = true;
        return r;
    }
    qsizetype at = lines.first().size() + 1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        if (line.startsWith(kEnd)) {
            const QList<QByteArray> parts = line.mid(qsizetype(sizeof kEnd) - 1).split(' ');
            bool ok = false;
            const qsizetype count = parts.size() == 2 ? parts[0].toLongLong(&ok) : -1;
            const QByteArray summed = complete.left(at) + kEnd + parts.value(0);
            r.whole = !r.damaged && ok && count == qsizetype(r.moves.size()) && i == lines.size() - 1 &&
                      lastEnd + 1 == all.size() && parts[1] == checksum(summed);
            r.damaged = !r.whole;
            return r;
        }
        at += line.size() + 1;
        const QString name = QString::fromUtf8(line.mid(2));
        if (line.size() < 3 || line[1] != ' ' || !plainName(name) ||
            (line[0] != 'N' && line[0] != 'R' && line[0] != 'D')) {
            r.damaged = true;
            continue;
        }
        // The commit's lines come after the files staged, all at once with
        // their end line: a file staged after them is not a kill's doing.
        if (line[0] == 'N' && !r.moves.empty())
            r.damaged = true;
        r.named << name;
        if (line[0] != 'N')
            r.moves.emplace_back(line[0], name);
    }
    // Commit lines without their end line were written in one piece with
    // it: not cut by a kill, damaged.
    if (!r.moves.empty())
        r.damaged = true;
    return r;
}

QByteArray readAll(int fd)
{
    QByteArray all;
    char buffer[65536];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n > 0) {
            all.append(buffer, n);
            at += n;
        } else if (!(n < 0 && errno == EINTR)) {
            break;
        }
        if (all.size() > (16 << 20))
            break; // no journal of ours is that long
    }
    return all;
}

// The names the other journals of the folder give (running saves' too).
QStringList namedByOthers(const QString &folder, const QString &ownJournal)
{
    QStringList out;
    for (const QString &name : namesWithPrefix(folder, QString::fromLatin1(kJournalPrefix))) {
        if (name == ownJournal)
            continue;
        const int fd = ::open(QFile::encodeName(QDir(folder).filePath(name)).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        out << readJournal(readAll(fd)).named;
        ::close(fd);
    }
    return out;
}

// Removes the staged files of a set: those its journal names (with their
// companions), and those of no other set that carry its name (or any, for
// the whole folder's set) that an earlier program left without a journal.
// The staged files are listed before the other journals are read: a
// running save names a file in its journal before it makes it.
void removeStagedOfSet(const QString &folder, const QString &set, const QStringList &named)
{
    const QStringList staged = namesWithPrefix(folder, FileSetJournal::stagedPrefix());
    if (staged.isEmpty())
        return;
    const QStringList others = namedByOthers(folder, FileSetJournal::journalName(set));
    const QDir dir(folder);
    for (const QString &file : staged) {
        const QString tail = file.mid(FileSetJournal::stagedPrefix().size());
        auto among = [&](const QStringList &names) {
            return std::any_of(names.begin(), names.end(), [&](const QString &n) { return belongsTo(tail, n); });
        };
        const bool ofSet = set.isEmpty() || tail.section(QLatin1Char('.'), 0, 0) == set || completeBase(tail) == set;
        const bool ours = among(named) || (ofSet && !among(others));
        if (ours)
            ::unlink(QFile::encodeName(dir.filePath(file)).constData());
    }
}

// Finishes or undoes the save whose journal is open (and locked) at fd;
// false when a file could not be put in place (the journal must stay).
bool settle(const QString &folder, const QString &set, int fd)
{
    const QByteArray all = readAll(fd);
    if (all.isEmpty()) {
        removeStagedOfSet(folder, set, {});
        return true;
    }
    const Reading r = readJournal(all);
    const QDir dir(folder);
    bool ok = true;
    if (r.whole) {
        for (const auto &[kind, name] : r.moves) {
            const QByteArray target = QFile::encodeName(dir.filePath(name));
            if (kind == 'D') {
                if (::unlink(target.constData()) != 0 && errno != ENOENT)
                    ok = false;
            } else {
                const QByteArray from = QFile::encodeName(dir.filePath(stagedName(name)));
                if (::access(from.constData(), F_OK) == 0 && ::rename(from.constData(), target.constData()) != 0)
                    ok = false;
            }
        }
        WriteJournal::putOnDisk(folder);
        if (!ok)
            return false;
    } else if (r.damaged && protocolSink()) {
        protocolSink()(QStringLiteral("Deník ukládání %1 je poškozený: soubory ve složce %2 zůstaly, jak byly "
                                      "před ukládáním, které nedoběhlo.")
                           .arg(native(journalPath(folder, set)), native(folder)));
    }
    removeStagedOfSet(folder, set, r.named);
    return true;
}

// Opens and locks the journal at the path; the descriptor, or -1 with the
// errno of the failure (EWOULDBLOCK: another program holds it still after
// the wait; ENOENT: there is none and `create` is false).
int lockJournal(const QString &path, bool create, int waitMs, int *error)
{
    const QByteArray name = QFile::encodeName(path);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
        if (fd < 0) {
            *error = errno;
            return -1;
        }
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
                *error = errno == EINTR ? EWOULDBLOCK : errno;
                ::close(fd);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Its last holder may have removed it meanwhile: the lock is on a
        // file no longer in the folder.
        struct stat held {}, named {};
        if (::fstat(fd, &held) == 0 && ::stat(name.constData(), &named) == 0 && held.st_ino == named.st_ino &&
            held.st_dev == named.st_dev)
            return fd;
        ::close(fd);
        if (!create) {
            *error = ENOENT;
            return -1;
        }
    }
}

// The cause of a failure to make a file in a folder: a folder the program
// may not write into is read-only to it.
QString causeOfMaking(int error)
{
    return error == EACCES || error == EPERM ? QStringLiteral("Složka je jen pro čtení")
                                             : FileSetJournal::causeOfErrno(error);
}

// The staged file of a target written in pieces: every failure of the
// system is the save's failure, named by the target.
class StagedFile : public QIODevice {
public:
    StagedFile(FileSetJournal &save, int fd, QString shown) : m_save(save), m_fd(fd), m_shown(std::move(shown))
    {
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    ~StagedFile() override { StagedFile::close(); }
    bool isSequential() const override { return true; }
    void close() override
    {
        if (m_fd < 0)
            return;
        if (::fdatasync(m_fd) != 0 && errno != EINVAL)
            fail(errno);
        ::close(m_fd);
        m_fd = -1;
        QIODevice::close();
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        qint64 done = 0;
        while (done < size) {
            const ssize_t n = ::write(m_fd, data + done, size_t(size - done));
            if (n > 0) {
                done += n;
            } else if (!(n < 0 && errno == EINTR)) {
                fail(n < 0 ? errno : ENOSPC);
                return -1;
            }
        }
        return done;
    }

private:
    void fail(int error)
    {
        const QString cause = FileSetJournal::causeOfErrno(error);
        m_save.Fail(QStringLiteral("Soubor %1 nelze zapsat").arg(m_shown), cause);
        setErrorString(m_save.Error());
    }
    FileSetJournal &m_save;
    int m_fd;
    QString m_shown;
};

} // namespace

QString FileSetJournal::stagedPrefix()
{
    return QStringLiteral("~new~");
}

QString FileSetJournal::journalName(const QString &set)
{
    return QString::fromLatin1(kJournalPrefix) + set + QString::fromLatin1(kJournalSuffix);
}

void FileSetJournal::setProtocolSink(std::function<void(const QString &line)> sink)
{
    protocolSink() = std::move(sink);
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
        return QStringLiteral("Složka je jen pro čtení");
    case EACCES:
    case EPERM:
        return QStringLiteral("Přístup odepřen");
    case ENOENT:
        return QStringLiteral("Soubor nebo složka neexistuje");
    case ENOTDIR:
        return QStringLiteral("Cesta nevede do složky");
    case EISDIR:
        return QStringLiteral("Na místě souboru je složka");
    case EIO:
        return QStringLiteral("Chyba čtení nebo zápisu na disku");
    case ENAMETOOLONG:
        return QStringLiteral("Jméno souboru je příliš dlouhé");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Příliš mnoho otevřených souborů");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("Soubor je používán");
    case ESTALE:
        return QStringLiteral("Soubor na síťovém disku už není dostupný");
    default:
        return QStringLiteral("Chyba systému číslo %1").arg(error);
    }
}

QString FileSetJournal::causeInFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct statvfs disk {};
    if (::statvfs(path.constData(), &disk) != 0)
        return QString();
    if ((disk.f_flag & ST_RDONLY) != 0 || ::access(path.constData(), W_OK) != 0)
        return QStringLiteral("Složka je jen pro čtení");
    // Less than a few blocks left: the write that failed did not fit.
    if (disk.f_bavail * disk.f_frsize < 64 * 1024 || disk.f_favail == 0)
        return causeOfErrno(ENOSPC);
    return QString();
}

FileSetJournal::FileSetJournal(const QString &folder, const QString &set)
    : m_folder(QDir(folder).absolutePath()), m_set(set)
{
    // A folder the save is to make (a new map block) is locked when the
    // save first names a file there.
    if (QFileInfo(m_folder).isDir())
        begin();
}

void FileSetJournal::begin()
{
    if (m_began)
        return;
    m_began = true;
    const QString path = journalPath(m_folder, m_set);
    const QString shown = m_set.isEmpty() ? native(m_folder) : native(QDir(m_folder).filePath(m_set + QLatin1String(".*")));
    if (!holdHere(path)) {
        Fail(QStringLiteral("Soubory %1 se v tomto programu právě ukládají").arg(shown));
        return;
    }
    int error = 0;
    m_fd = lockJournal(path, true, kLockWaitMs, &error);
    if (m_fd < 0) {
        releaseHere(path);
        if (error == EWOULDBLOCK)
            Fail(QStringLiteral("Soubory %1 právě ukládá jiný program; uložte znovu, až skončí").arg(shown));
        else
            Fail(QStringLiteral("Do složky %1 nelze ukládat").arg(native(m_folder)), causeOfMaking(error));
        return;
    }
    // A save of the set left by a killed program is put through first.
    if (!settle(m_folder, m_set, m_fd)) {
        Fail(QStringLiteral("Uložení souborů %1, které nedoběhlo, nelze dokončit").arg(shown),
             causeOfMaking(errno));
        releaseJournal();
        return;
    }
    WriteJournal::callWriteHook();
    const QByteArray header = QByteArray(kHeader) + '\n';
    if (::ftruncate(m_fd, 0) != 0) {
        Fail(QStringLiteral("Do složky %1 nelze ukládat").arg(native(m_folder)), causeOfMaking(errno));
        return;
    }
    if (const int e = writeAt(m_fd, header.constData(), header.size(), 0); e != 0) {
        Fail(QStringLiteral("Do složky %1 nelze ukládat").arg(native(m_folder)), causeOfErrno(e));
        return;
    }
    m_end = header.size();
}

FileSetJournal::~FileSetJournal()
{
    if (!m_done)
        Abandon();
    releaseJournal();
}

void FileSetJournal::releaseJournal()
{
    if (m_fd < 0)
        return;
    // Removed while it is held: a program waiting for it opens it anew.
    QFile::remove(journalPath(m_folder, m_set));
    WriteJournal::putOnDisk(m_folder);
    ::close(m_fd);
    m_fd = -1;
    releaseHere(journalPath(m_folder, m_set));
}

void FileSetJournal::appendToJournal(const QByteArray &line)
{
    if (m_fd < 0)
        return;
    if (const int e = writeAt(m_fd, line.constData(), line.size(), m_end); e != 0) {
        Fail(QStringLiteral("Deník ukládání %1 nelze zapsat").arg(native(journalPath(m_folder, m_set))),
             causeOfErrno(e));
        return;
    }
    m_end += line.size();
}

FileSetJournal::Entry &FileSetJournal::entryOf(const QString &name)
{
    for (Entry &e : m_entries)
        if (e.name == name)
            return e;
    m_entries.push_back({name, true, false});
    return m_entries.back();
}

QString FileSetJournal::Staged(const QString &target)
{
    begin();
    const QString name = QFileInfo(target).fileName();
    const bool known = std::any_of(m_entries.begin(), m_entries.end(),
                                   [&](const Entry &e) { return e.name == name && !e.remove; });
    if (!known) {
        const bool named = std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry &e) { return e.name == name; });
        // Named in the journal before the file is made, so that a recovery
        // running beside the save knows it for this save's.
        if (!named)
            appendToJournal("N " + name.toUtf8() + '\n');
        entryOf(name).remove = false;
    }
    return stagedPath(name);
}

QString FileSetJournal::stagedPath(const QString &name) const
{
    // Without the set's lock the save only fails: its files must not meet
    // those of the save that holds it.
    const QString prefix = m_fd >= 0 ? stagedPrefix() : stagedPrefix() + QString::number(::getpid()) + QLatin1Char('~');
    return QDir(m_folder).filePath(prefix + name);
}

bool FileSetJournal::Stages(const QString &target) const
{
    const QString name = QFileInfo(target).fileName();
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry &e) { return e.name == name && !e.remove; });
}

QStringList FileSetJournal::WrittenTargets() const
{
    QStringList names;
    for (const Entry &e : m_entries)
        if (!e.remove && QFileInfo::exists(stagedPath(e.name)))
            names << e.name;
    return names;
}

QStringList FileSetJournal::RemovedTargets() const
{
    QStringList names;
    for (const Entry &e : m_entries)
        if (e.remove)
            names << e.name;
    return names;
}

void FileSetJournal::Keep(const QString &target)
{
    const QString name = QFileInfo(target).fileName();
    for (Entry &e : m_entries)
        if (e.name == name) {
            if (!e.remove)
                QFile::remove(stagedPath(name));
            // Named in the journal still: a recovery finds no staged file
            // of it and leaves the target.
            e.remove = false;
            e.written = false;
        }
}

void FileSetJournal::Remove(const QString &target)
{
    begin();
    const QString name = QFileInfo(target).fileName();
    // A target this save wrote stays; one it only asked for goes.
    for (Entry &e : m_entries)
        if (e.name == name) {
            if (!e.remove && !QFileInfo::exists(stagedPath(name))) {
                if (e.written)
                    Fail(QStringLiteral("Soubor %1 nelze uložit").arg(native(QDir(m_folder).filePath(name))),
                         QStringLiteral("jeho nová podoba zmizela ze složky (smazal ji jiný program)"));
                else
                    e.remove = true;
            }
            return;
        }
    appendToJournal("N " + name.toUtf8() + '\n');
    m_entries.push_back({name, true, false});
}

void FileSetJournal::Fail(const QString &cause)
{
    if (m_error.isEmpty()) {
        m_error = cause;
        m_cause = cause;
    }
}

void FileSetJournal::Fail(const QString &what, const QString &cause)
{
    if (m_error.isEmpty()) {
        m_error = what + QStringLiteral(": ") + cause;
        m_cause = cause;
    }
}

bool FileSetJournal::Write(const QString &target, const QByteArray &bytes)
{
    const QString path = Staged(target);
    if (Failed())
        return false;
    entryOf(QFileInfo(target).fileName()).written = true;
    WriteJournal::callWriteHook();
    if (const int error = writeWhole(path, bytes); error != 0) {
        Fail(QStringLiteral("Soubor %1 nelze zapsat").arg(native(QDir(m_folder).filePath(QFileInfo(target).fileName()))),
             causeOfErrno(error));
        return false;
    }
    return true;
}

std::unique_ptr<QIODevice> FileSetJournal::Open(const QString &target)
{
    const QString path = Staged(target);
    if (Failed())
        return nullptr;
    const QString name = QFileInfo(target).fileName();
    entryOf(name).written = true;
    const QString shown = native(QDir(m_folder).filePath(name));
    WriteJournal::callWriteHook();
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Fail(QStringLiteral("Soubor %1 nelze zapsat").arg(shown), causeOfMaking(errno));
        return nullptr;
    }
    return std::make_unique<StagedFile>(*this, fd, shown);
}

bool FileSetJournal::Link(const QString &target, const QString &source)
{
    const QString path = Staged(target);
    if (Failed())
        return false;
    entryOf(QFileInfo(target).fileName()).written = true;
    const QByteArray to = QFile::encodeName(path), from = QFile::encodeName(source);
    ::unlink(to.constData());
    WriteJournal::callWriteHook();
    if (::link(from.constData(), to.constData()) == 0)
        return true;
    const int error = errno;
    if (error == ENOSPC || error == EROFS || error == ENOENT || error == EACCES) {
        Fail(QStringLiteral("Soubor %1 nelze zapsat").arg(native(QDir(m_folder).filePath(QFileInfo(target).fileName()))),
             error == EACCES ? causeOfMaking(error) : causeOfErrno(error));
        return false;
    }
    // No second names on this disk: a copy.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        Fail(QStringLiteral("Soubor %1 nelze přečíst").arg(native(source)), causeOfErrno(ENOENT));
        return false;
    }
    const std::unique_ptr<QIODevice> out = Open(target);
    while (out && !Failed() && !in.atEnd()) {
        const QByteArray piece = in.read(1 << 20);
        if (piece.isEmpty() || out->write(piece) != piece.size())
            break;
    }
    if (out)
        out->close();
    return !Failed() && in.atEnd();
}

bool FileSetJournal::Commit()
{
    if (m_done)
        return !Failed();
    begin();
    if (Failed()) {
        Abandon();
        return false;
    }
    const QDir dir(m_folder);
    // The companions a table engine wrote beside a staged table (its memo
    // file) go along.
    for (const QString &file : namesWithPrefix(m_folder, stagedPrefix())) {
        const QString tail = file.mid(stagedPrefix().size());
        if (Stages(tail))
            continue;
        const bool companion = std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry &e) {
            return !e.remove && completeBase(e.name) == completeBase(tail) && e.name != tail;
        });
        if (companion) {
            Staged(tail);
            entryOf(tail).written = true;
        }
    }
    // Every staged file stands on the disk before the journal names it; a
    // target asked for but never written stays as it is, one written whose
    // file vanished fails the save.
    std::vector<Entry> moves;
    for (const Entry &e : m_entries) {
        if (e.remove) {
            moves.push_back(e);
            continue;
        }
        const QString staged = dir.filePath(stagedName(e.name));
        const int fd = ::open(QFile::encodeName(staged).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT && !e.written)
                continue;
            Fail(QStringLiteral("Soubor %1 nelze uložit").arg(native(dir.filePath(e.name))),
                 errno == ENOENT ? QStringLiteral("jeho nová podoba zmizela ze složky (smazal ji jiný program)")
                                 : causeOfErrno(errno));
            Abandon();
            return false;
        }
        ::fdatasync(fd);
        ::close(fd);
        moves.push_back(e);
    }
    QByteArray block;
    for (const Entry &e : moves)
        block += (e.remove ? "D " : "R ") + e.name.toUtf8() + '\n';
    block += kEnd + QByteArray::number(qsizetype(moves.size()));
    {
        QByteArray before(int(m_end), Qt::Uninitialized);
        if (::pread(m_fd, before.data(), size_t(m_end), 0) != ssize_t(m_end)) {
            Fail(QStringLiteral("Deník ukládání %1 nelze přečíst").arg(native(journalPath(m_folder, m_set))),
                 causeOfErrno(errno));
            Abandon();
            return false;
        }
        block += ' ' + checksum(before + block) + '\n';
    }
    WriteJournal::callWriteHook();
    int error = writeAt(m_fd, block.constData(), block.size(), m_end);
    if (error == 0 && ::fdatasync(m_fd) != 0 && errno != EINVAL)
        error = errno;
    if (error != 0) {
        Fail(QStringLiteral("Deník ukládání %1 nelze zapsat").arg(native(journalPath(m_folder, m_set))),
             causeOfErrno(error));
        Abandon();
        return false;
    }
    m_end += block.size();
    WriteJournal::putOnDisk(m_folder);
    // From here on the save stands: what fails now the recovery finishes.
    m_done = true;
    m_committed = true;
    for (const Entry &e : moves) {
        WriteJournal::callWriteHook();
        const QByteArray target = QFile::encodeName(dir.filePath(e.name));
        if (e.remove)
            ::unlink(target.constData());
        else
            ::rename(QFile::encodeName(dir.filePath(stagedName(e.name))).constData(), target.constData());
    }
    WriteJournal::putOnDisk(m_folder);
    WriteJournal::callWriteHook();
    if (!settle(m_folder, m_set, m_fd)) {
        const int cause = errno;
        // The journal stays for the next look at the set; the lock goes.
        ::close(m_fd);
        m_fd = -1;
        releaseHere(journalPath(m_folder, m_set));
        Fail(QStringLiteral("Soubory ve složce %1 nelze dát na místo").arg(native(m_folder)), causeOfErrno(cause));
        return false;
    }
    releaseJournal();
    return true;
}

void FileSetJournal::Abandon()
{
    if (m_committed)
        return;
    m_done = true;
    const QDir dir(m_folder);
    QStringList named;
    for (const Entry &e : m_entries)
        if (!e.remove) {
            QFile::remove(stagedPath(e.name));
            named << e.name;
        }
    if (m_fd >= 0)
        removeStagedOfSet(m_folder, m_set, named);
    releaseJournal();
}

bool FileSetJournal::recoverSet(const QString &folder, const QString &set)
{
    const QString dirPath = QDir(folder).absolutePath();
    const QString path = journalPath(dirPath, set);
    if (!holdHere(path))
        return false; // this program saves the set now
    int error = 0;
    int fd = lockJournal(path, false, 0, &error);
    if (fd < 0 && error == ENOENT) {
        // No journal: files an earlier program left without one go, under
        // the set's lock made for it. Without the lock a save of the set
        // starting meanwhile would name its staged file in a journal this
        // recovery does not read (its own set's) and lose it.
        fd = lockJournal(path, true, 0, &error);
        if (fd < 0 && error != EWOULDBLOCK) {
            // A folder that takes no file: nothing can be removed there.
            releaseHere(path);
            removeStagedOfSet(dirPath, set, {});
            return true;
        }
    }
    if (fd < 0) {
        releaseHere(path);
        return false; // another program saves the set now
    }
    const bool ok = settle(dirPath, set, fd);
    if (ok) {
        QFile::remove(path);
        WriteJournal::putOnDisk(dirPath);
    }
    ::close(fd);
    releaseHere(path);
    return ok;
}

bool FileSetJournal::recover(const QString &folder)
{
    const QString dirPath = QDir(folder).absolutePath();
    bool ok = true;
    for (const QString &name : namesWithPrefix(dirPath, QString::fromLatin1(kJournalPrefix)))
        if (name.endsWith(QLatin1String(kJournalSuffix)))
            ok &= recoverSet(dirPath, name.mid(qsizetype(sizeof kJournalPrefix) - 1,
                                               name.size() - qsizetype(sizeof kJournalPrefix) -
                                                   qsizetype(sizeof kJournalSuffix) + 2));
    // Staged files of no set left by an earlier program.
    if (!namesWithPrefix(dirPath, stagedPrefix()).isEmpty())
        ok &= recoverSet(dirPath, QString());
    return ok;
}

} // namespace bde
