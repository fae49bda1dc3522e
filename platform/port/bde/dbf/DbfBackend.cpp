#include "platform/port/bde/dbf/DbfBackend.h"

#include "platform/port/bde/FolderFiles.h"
#include "platform/port/codepage/CodePage.h"
#include "platform/port/bde/dbf/DbfCodePage.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bde::dbf {
namespace {

[[noreturn]] void throwIo(const QString &path, const QString &what)
{
    throw BdeError(BdeError::Kind::IoFailure, QStringLiteral("Tabulka %1: %2.").arg(shortName(path), what),
                   path);
}

[[noreturn]] void throwRequest(const QString &path, const QString &what)
{
    throw BdeError(BdeError::Kind::InvalidRequest,
                   QStringLiteral("Tabulka %1: %2.").arg(shortName(path), what), path);
}

void saveFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw BdeError(BdeError::Kind::IoFailure,
                       QStringLiteral("Soubor %1 nelze zapsat (%2).").arg(shortName(path), out.errorString()),
                       path);
}

// Records of a table in memory: at most as many as the bytes behind the
// header hold, so that a record count damaged into a huge number is caught.
// A file shorter than its header's count (a copy or a writer that stopped
// part way) keeps the whole records it holds: the header's count drops to
// them, `cut` answers the bytes the last record lacks when only that one is
// short, `missing` the records the header counts beyond the file when more
// are.
struct ShortFile {
    qint64 cut = 0;
    qint64 missing = 0;
    quint32 declared = 0;
};

ShortFile checkRecordArea(DbfHeader &h, qint64 fileSize)
{
    ShortFile s;
    s.declared = h.recordCount;
    const qint64 needed = qint64(h.headerLength) + qint64(h.recordCount) * h.recordLength;
    if (fileSize >= needed || h.recordLength <= 0)
        return s;
    const qint64 whole = std::max<qint64>(0, fileSize - h.headerLength) / h.recordLength;
    // Only the last record short: the bytes it lacks are told; more: the
    // first record missing.
    if (qint64(h.recordCount) - whole == 1)
        s.cut = needed - fileSize;
    else
        s.missing = qint64(h.recordCount) - whole;
    h.recordCount = quint32(whole);
    return s;
}

// The protocol line of a short file; empty for a whole one.
QString shortFileNotice(const ShortFile &s, const DbfHeader &h, const QString &path)
{
    if (s.missing > 0)
        return QStringLiteral("Tabulka %1 je kratší, než uvádí její hlavička (záznamů %2, celých v souboru %3); "
                              "chybí záznamy od %4. Čte se jen pro čtení a jen celé záznamy.")
            .arg(shortName(path))
            .arg(s.declared)
            .arg(h.recordCount)
            .arg(qint64(h.recordCount) + 1);
    if (s.cut > 0)
        return QStringLiteral("Tabulka %1 je useknutá uprostřed posledního záznamu (chybí %2 bajtů); "
                              "čte se jen pro čtení a jen %3 celých záznamů.")
            .arg(shortName(path))
            .arg(s.cut)
            .arg(h.recordCount);
    return {};
}

// An index file as one number, read in a few bytes whatever its size: its
// identity, length and times, and its header page (root and page count).
// An index changes in place only when a record is added, which changes
// the table's record count too; any other change writes it anew as a new
// file. 0 when it cannot be read.
size_t indexStamp(const QString &path)
{
    QFile file(path);
    struct stat st{};
    if (!file.open(QIODevice::ReadOnly) || ::fstat(file.handle(), &st) != 0)
        return 0;
    const QByteArray head = file.read(NdxIndex::kPageSize);
    return qHashMulti(0x5eed, quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                      qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec), qint64(st.st_ctim.tv_sec),
                      qint64(st.st_ctim.tv_nsec), head) |
           1;
}

// The table's write lock: an open-file-description lock on one byte far
// behind any record, held while one change is checked and written, so that
// two writers (programs, or two openings in one program) never interleave.
// A file system without such locks is written without one.
class WriteLock {
public:
    WriteLock(QFile &file, const QString &path) : fd_(file.handle())
    {
        struct flock range = lockRange(F_WRLCK);
        for (int attempt = 0;; ++attempt) {
            if (::fcntl(fd_, F_OFD_SETLK, &range) == 0)
                return;
            if (errno != EAGAIN && errno != EACCES && errno != EINTR) {
                fd_ = -1;
                return;
            }
            // Another writer's change takes milliseconds; wait up to 5 s.
            if (attempt >= 500)
                throw BdeError(BdeError::Kind::Locked,
                               QStringLiteral("Tabulku %1 právě mění jiný program; zkuste to znovu.")
                                   .arg(shortName(path)),
                               path);
            ::usleep(10000);
        }
    }
    ~WriteLock()
    {
        if (fd_ >= 0) {
            struct flock range = lockRange(F_UNLCK);
            ::fcntl(fd_, F_OFD_SETLK, &range);
        }
    }
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;

private:
    static struct flock lockRange(short type)
    {
        struct flock range{};
        range.l_type = type;
        range.l_whence = SEEK_SET;
        range.l_start = off_t(1) << 40;
        range.l_len = 1;
        return range;
    }
    int fd_;
};

// A field whose bytes read blank although they hold something, and what.
using Problems = QList<std::pair<int, QString>>;

Row decodeFields(const DbfHeader &h, QByteArrayView record, int codePage, Problems *problems = nullptr)
{
    Row row;
    row.reserve(h.fields.size());
    for (qsizetype i = 0; i < h.fields.size(); ++i) {
        const DbfField &f = h.fields[i];
        QString problem;
        row.append(
            decodeValue(f, record.sliced(f.offset, f.length), codePage, problems ? &problem : nullptr));
        if (problems && !problem.isEmpty())
            problems->append({int(i), problem});
    }
    return row;
}

// The content of the table's .cpg file; null when it has none.
QByteArray readCpg(const QString &tablePath)
{
    QFile file(companionPath(tablePath, QStringLiteral(".CPG")));
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw BdeError(
            BdeError::Kind::IoFailure,
            QStringLiteral("Soubor %1 nelze číst (%2).").arg(shortName(file.fileName()), file.errorString()),
            file.fileName());
    QByteArray content = file.read(256);
    return content.isNull() ? QByteArray("") : content;
}

} // namespace

// The existing file of that name in its folder, found without regard to
// letter case; empty when there is none.
static QString existingInAnyCase(const QDir &dir, const QString &wanted)
{
    if (QFileInfo(dir.filePath(wanted)).isFile())
        return dir.filePath(wanted);
    const QStringList found = bde::filesInFolder(dir, bde::FolderFilter::HiddenFiles, [&](const QString &name) {
        return name.compare(wanted, Qt::CaseInsensitive) == 0;
    });
    if (found.size() == 1)
        return dir.filePath(found.front());
    // Several spellings of the name: the first in the folder's sorted list.
    for (const QString &n : found.isEmpty() ? QStringList() : dir.entryList(QDir::Files | QDir::Hidden))
        if (n.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(n);
    return {};
}

QString companionPath(const QString &tablePath, const QString &extension, const QString &baseName)
{
    const QFileInfo info(tablePath);
    const QString base = baseName.isEmpty() ? info.completeBaseName() : baseName;
    if (const QString found = existingInAnyCase(info.dir(), base + extension); !found.isEmpty())
        return found;
    const QDir dir = info.dir();
    const QString suffix = info.suffix();
    const bool lower = !suffix.isEmpty() && suffix == suffix.toLower();
    return dir.filePath(base + (lower ? extension.toLower() : extension.toUpper()));
}

ParsedTable parseTable(QByteArrayView bytes, const QString &name, int defaultCodePage, const QByteArray &cpg)
{
    ParsedTable t;
    t.header = parseHeader(bytes, name);
    checkRecordArea(t.header, bytes.size());
    t.codePage = tableCodePage(t.header.languageDriver, cpg, defaultCodePage, name);
    decodeFieldNames(t.header, bytes, t.codePage);
    for (quint32 r = 0; r < t.header.recordCount; ++r) {
        const QByteArrayView record =
            bytes.sliced(t.header.headerLength + qsizetype(r) * t.header.recordLength, t.header.recordLength);
        if (record[0] != kDeletedMark)
            t.rows.append(decodeFields(t.header, record, t.codePage));
    }
    return t;
}

std::unique_ptr<DbfBackend> DbfBackend::open(const QString &path, const OpenOptions &options,
                                             int defaultCodePage)
{
    std::unique_ptr<DbfBackend> t(new DbfBackend);
    t->path_ = path;
    t->file_.setFileName(path);
    if (!QFileInfo(path).isFile())
        throw BdeError(BdeError::Kind::FileNotFound,
                       QStringLiteral("Tabulka %1 neexistuje.").arg(shortName(path)), path);
    t->readOnly_ = options.readOnly || !QFileInfo(path).isWritable();
    // Unbuffered: what another writer wrote is read, and a failed write
    // reports its reason at once.
    if (!t->file_.open((t->readOnly_ ? QIODevice::ReadOnly : QIODevice::ReadWrite) | QIODevice::Unbuffered))
        throwIo(path, QStringLiteral("nelze otevřít (%1)").arg(t->file_.errorString()));
    // Taken before the records are read: a change made while they are read
    // shows as a change at the next look.
    t->diskStamp_ = t->diskStampNow();
    // Another program that holds the table exclusively keeps us out, and an
    // exclusive open keeps others out.
    if (::flock(t->file_.handle(), (options.exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
        throw BdeError(BdeError::Kind::Locked,
                       QStringLiteral("Tabulku %1 má výhradně otevřenou jiný program.").arg(shortName(path)),
                       path);

    // The header first (its length is in bytes 8..9), then the deletion marks.
    QByteArray head = t->file_.read(kFileHeaderSize);
    if (head.size() >= kFileHeaderSize)
        head += t->file_.read(std::max(0, int(readU16(head, 8)) - kFileHeaderSize));
    t->header_ = parseHeader(head, path);
    const ShortFile shortFile = checkRecordArea(t->header_, t->file_.size());
    if (const QString notice = shortFileNotice(shortFile, t->header_, path); !notice.isEmpty()) {
        // Read but not changed: a write would take the header's count as
        // the file's.
        t->readOnly_ = true;
        t->notices_.append(notice);
    }
    t->codePage_ = tableCodePage(t->header_.languageDriver, readCpg(path), defaultCodePage, path);
    decodeFieldNames(t->header_, head, t->codePage_);

    t->live_.reserve(t->header_.recordCount);
    t->stamps_.assign(t->header_.recordCount, 0);
    t->forEachRecord([&t](quint32 number, QByteArrayView record) {
        if (record[0] != kDeletedMark)
            t->live_.push_back(number);
    });

    if (t->header_.hasMemoFields()) {
        const QString memoPath = companionPath(path, QStringLiteral(".DBT"));
        if (QFileInfo::exists(memoPath)) {
            t->memo_ = std::make_unique<MemoFile>(memoPath, t->header_.memoLayout(), t->readOnly_);
        } else {
            // The rows are read without their memos; nothing is written until
            // the memo file is back.
            t->missingMemo_ = memoPath;
            t->notices_.append(
                QStringLiteral("Tabulka %1: chybí soubor memo %2; poznámky se čtou jako prázdné "
                               "a tabulku nelze měnit.")
                    .arg(shortName(path), shortName(memoPath)));
        }
    }
    for (const DbfField &f : t->header_.fields)
        t->schema_.fields.append(fieldDefFor(f));
    // dBASE itself refuses a table whose production index is gone; we read
    // such a table, as there is nothing to keep in step.
    const QString mdx = companionPath(path, QStringLiteral(".MDX"));
    if (t->header_.productionMdx && QFileInfo::exists(mdx)) {
        t->mdx_ = std::make_unique<MdxIndex>(mdx, t->header_.fields);
        t->schema_.indexes.append(t->mdx_->definitions());
    }
    t->schema_.codePage = t->codePage_;
    return t;
}

DbfBackend::~DbfBackend()
{
    // Rows posted are not lost with the opening; a block that cannot be
    // written has raised its error already.
    try {
        writeHeldRows();
    } catch (const BdeError &) {
    }
}

qint64 DbfBackend::recordOffset(quint32 record) const
{
    return qint64(header_.headerLength) + qint64(record - 1) * header_.recordLength;
}

void DbfBackend::requireWritable() const
{
    if (readOnly_)
        throw BdeError(BdeError::Kind::ReadOnly,
                       QStringLiteral("Tabulka %1 je otevřena jen pro čtení.").arg(shortName(path_)), path_);
    if (!missingMemo_.isEmpty())
        throw BdeError(BdeError::Kind::ReadOnly,
                       QStringLiteral("Tabulku %1 nelze měnit: chybí její soubor memo %2.")
                           .arg(shortName(path_), shortName(missingMemo_)),
                       path_);
}

QStringList DbfBackend::takeNotices()
{
    QStringList lines = std::move(notices_);
    notices_.clear();
    for (const auto &[field, u] : unread_)
        lines.append(
            QStringLiteral("Tabulka %1: pole %2 obsahuje text, který není číslo (\"%3\" v záznamu %4; "
                           "záznamů s takovým textem: %5); čte se jako prázdná hodnota.")
                .arg(shortName(path_), header_.fields[field].name, u.firstText)
                .arg(u.firstRecord)
                .arg(u.records));
    unread_.clear();
    return lines;
}

void DbfBackend::requireNoProductionIndex(const QString &what) const
{
    if (mdx_)
        throw BdeError(BdeError::Kind::ReadOnly,
                       QStringLiteral("Tabulka %1 má produkční index %2, který neumíme přestavět; %3.")
                           .arg(shortName(path_), shortName(mdx_->path()), what),
                       path_);
}

void DbfBackend::checkPosition(int position) const
{
    if (position < 0 || position >= rowCount())
        throwRequest(path_,
                     QStringLiteral("řádek %1 neexistuje (řádků je %2)").arg(position).arg(rowCount()));
}

quint32 DbfBackend::recordNumber(int position) const
{
    checkPosition(position);
    return live_[position];
}

int DbfBackend::positionOfRecord(quint32 record) const
{
    // Up to the first deleted record, a record's position is its number - 1:
    // the look-ups of attribute tables, which seldom have deleted records,
    // need no search then.
    if (record >= 1 && record <= live_.size() && live_[record - 1] == record)
        return int(record - 1);
    const auto it = std::lower_bound(live_.begin(), live_.end(), record);
    return it != live_.end() && *it == record ? int(it - live_.begin()) : -1;
}

void DbfBackend::forEachRecord(const std::function<void(quint32, QByteArrayView)> &visit) const
{
    // Read in runs of about a megabyte rather than record by record.
    const qint64 perRun = std::max<qint64>(1, (1 << 20) / header_.recordLength);
    // Counted in 64 bits: a record count near 2^32 must not wrap the loop.
    for (qint64 first = 1; first <= qint64(header_.recordCount); first += perRun) {
        const qint64 n = std::min<qint64>(perRun, qint64(header_.recordCount) - first + 1);
        if (!file_.seek(recordOffset(quint32(first))))
            throwIo(path_, QStringLiteral("nelze číst"));
        const QByteArray run = file_.read(n * header_.recordLength);
        if (run.size() != n * header_.recordLength)
            throwDamaged(path_, QStringLiteral("záznamy nelze přečíst"));
        for (qint64 i = 0; i < n; ++i)
            visit(first + quint32(i),
                  QByteArrayView(run).sliced(i * header_.recordLength, header_.recordLength));
    }
}

QByteArray DbfBackend::readRecord(quint32 record) const
{
    if (!file_.seek(recordOffset(record)))
        throwIo(path_, QStringLiteral("nelze číst záznam %1").arg(record));
    QByteArray bytes = file_.read(header_.recordLength);
    if (bytes.size() != header_.recordLength)
        throwDamaged(path_, QStringLiteral("záznam %1 nelze přečíst").arg(record));
    return bytes;
}

Row DbfBackend::decodeRecord(const QByteArray &bytes, bool withMemos, quint32 record) const
{
    Problems problems;
    Row row = decodeFields(header_, bytes, codePage_, record ? &problems : nullptr);
    for (const auto &[field, text] : problems) {
        Unread &u = unread_[field];
        if (u.records++ == 0) {
            u.firstRecord = record;
            u.firstText = text;
        }
    }
    if (withMemos) {
        for (qsizetype i = 0; i < header_.fields.size(); ++i) {
            if (header_.fields[i].type != 'M' || !row[i].isValid())
                continue;
            const QByteArray text = memo_ ? memo_->read(quint32(row[i].toLongLong())) : QByteArray();
            row[i] = text.isEmpty() ? QVariant() : QVariant(decodeText(text, codePage_));
        }
    }
    return row;
}

QByteArray DbfBackend::recordBytes(quint32 record) const
{
    if (record <= header_.recordCount)
        return readRecord(record);
    const qsizetype at = qsizetype(record - header_.recordCount - 1) * header_.recordLength;
    return held_.mid(at, header_.recordLength);
}

Row DbfBackend::readRow(int position) const
{
    checkPosition(position);
    const quint32 number = live_[position];
    const QByteArray bytes = recordBytes(number);
    Row row = decodeRecord(bytes, true, number);
    stamps_[number - 1] = stampOf(bytes, row);
    return row;
}

std::vector<Row> DbfBackend::readAllRows() const
{
    std::vector<Row> rows;
    rows.reserve(live_.size());
    auto next = live_.begin();
    forEachRecord([&](quint32 number, QByteArrayView record) {
        if (next == live_.end() || *next != number)
            return;
        ++next;
        const QByteArray bytes = record.toByteArray();
        Row row = decodeRecord(bytes, true, number);
        stamps_[number - 1] = stampOf(bytes, row);
        rows.push_back(std::move(row));
    });
    for (quint32 i = 0; i < heldCount_ && next != live_.end(); ++i, ++next) {
        const QByteArray bytes = recordBytes(*next);
        Row row = decodeRecord(bytes, true, *next);
        stamps_[*next - 1] = stampOf(bytes, row);
        rows.push_back(std::move(row));
    }
    // The file lost live records since it was opened.
    if (rows.size() != live_.size())
        throwDamaged(path_, QStringLiteral("záznamy nelze přečíst"));
    return rows;
}

size_t DbfBackend::stampOf(const QByteArray &record, const Row &withMemos) const
{
    size_t stamp = qHash(record, 0x5eed);
    for (qsizetype i = 0; i < header_.fields.size() && i < withMemos.size(); ++i)
        if (header_.fields[i].type == 'M')
            stamp = qHashMulti(stamp, withMemos[i].toString());
    return stamp | 1; // never 0, which stands for a record not seen
}

void DbfBackend::rememberRecord(quint32 record)
{
    if (stamps_.size() < record)
        stamps_.resize(record, 0);
    // The change is written; a record that cannot be read back now is
    // taken as not seen rather than failing the change.
    try {
        stamps_[record - 1] = stampOf(readRecord(record));
    } catch (const BdeError &) {
        stamps_[record - 1] = 0;
    }
}

void DbfBackend::checkUnchanged(quint32 record)
{
    QByteArray count(4, '\0');
    if (::pread(file_.handle(), count.data(), 4, 4) != 4)
        throwIo(path_, QStringLiteral("nelze číst hlavičku"));
    if (readU32(count, 0) != header_.recordCount)
        throw changedMeanwhile(shortName(path_), path_);
    if (record != 0 && record <= stamps_.size() && stamps_[record - 1] != 0 &&
        stampOf(readRecord(record)) != stamps_[record - 1])
        throw changedMeanwhile(shortName(path_), path_);
    for (OpenIndex &i : indexes_) {
        // An index file that cannot be read is written anew from the
        // entries when the change reaches it.
        const size_t now = indexStamp(i.file->path());
        if (now == i.stamp || now == 0)
            continue;
        i.file = std::make_unique<NdxIndex>(i.file->path(), header_.fields);
        loadEntries(i);
        i.stamp = now;
    }
}

QByteArray DbfBackend::plainRecord(const Row &row, const QByteArray *old) const
{
    if (row.size() != header_.fields.size())
        throwRequest(
            path_,
            QStringLiteral("řádek má %1 hodnot, tabulka %2 polí").arg(row.size()).arg(header_.fields.size()));
    QByteArray record = old ? *old : QByteArray(header_.recordLength, ' ');
    record[0] = old ? (*old)[0] : kLiveMark;
    for (qsizetype i = 0; i < header_.fields.size(); ++i) {
        const DbfField &f = header_.fields[i];
        if (f.type != 'M') {
            record.replace(f.offset, f.length, encodeValue(f, row[i], codePage_, path_));
            continue;
        }
        const QVariant &v = row[i];
        if (v.isValid() && !v.isNull() && v.typeId() != QMetaType::QString &&
            v.typeId() != QMetaType::QByteArray && !v.canConvert<QString>())
            throw BdeError(BdeError::Kind::InvalidValue,
                           QStringLiteral("Hodnotu pole %1 tabulky %2 nelze uložit: hodnota není text.")
                               .arg(f.name, shortName(path_)),
                           path_);
    }
    return record;
}

void DbfBackend::storeMemos(const Row &row, QByteArray &record)
{
    for (qsizetype i = 0; i < header_.fields.size(); ++i) {
        const DbfField &f = header_.fields[i];
        if (f.type != 'M')
            continue;
        // The record still holds the block the field had before (blank when new).
        const QVariant oldBlock =
            decodeValue(f, QByteArrayView(record).sliced(f.offset, f.length), codePage_);
        const QVariant &v = row[i];
        const QByteArray data = !v.isValid() || v.isNull()            ? QByteArray()
                                : v.typeId() == QMetaType::QByteArray ? v.toByteArray()
                                                                      : encodeText(v.toString(), codePage_);
        quint32 block = 0;
        if (!data.isEmpty()) {
            if (!memo_)
                throwIo(path_, QStringLiteral("chybí soubor memo"));
            // An unchanged memo keeps its blocks.
            const quint32 was = oldBlock.isValid() ? quint32(oldBlock.toLongLong()) : 0;
            block = was != 0 && memo_->read(was) == data ? was : memo_->write(data, was);
        }
        record.replace(f.offset, f.length,
                       encodeValue(f, block ? QVariant(qlonglong(block)) : QVariant(), codePage_, path_));
    }
}

void DbfBackend::requireMaintainableIndexes() const
{
    for (const OpenIndex &i : indexes_)
        if (!i.file->expression())
            throw BdeError(BdeError::Kind::ReadOnly,
                           QStringLiteral("Index %1 má klíčový výraz \"%2\", který neumíme udržovat.")
                               .arg(shortName(i.file->path()), i.file->header().expression),
                           path_);
}

void DbfBackend::writeAt(qint64 offset, const QByteArray &bytes)
{
    // Our own write moves the stamp along, unless another writer changed
    // the file before it: that change must still show.
    const bool current = !changedOnDisk();
    const QString error = writeAtOffset(file_, offset, bytes);
    if (current)
        diskStamp_ = diskStampNow();
    if (!error.isEmpty())
        throwIo(path_, QStringLiteral("nelze zapsat (%1)").arg(error));
}

DbfBackend::DiskStamp DbfBackend::diskStampNow() const
{
    struct stat st {};
    if (::fstat(file_.handle(), &st) != 0)
        return DiskStamp{};
    return DiskStamp{qint64(st.st_size), qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec)};
}

bool DbfBackend::changedOnDisk() const
{
    return file_.isOpen() && !(diskStampNow() == diskStamp_);
}

void DbfBackend::writeCount(quint32 count)
{
    writeAt(1, updateStamp(QDate::currentDate(), count));
    header_.recordCount = count;
}

IndexEntry DbfBackend::entryFor(const OpenIndex &index, const Row &row, quint32 record) const
{
    IndexEntry e;
    e.record = record;
    const KeyExpression &key = *index.file->expression();
    if (index.file->header().numeric)
        e.number = key.numericKey(row);
    else
        e.key = key.characterKey(row, codePage_).left(index.file->header().keyLength);
    return e;
}

void DbfBackend::loadEntries(OpenIndex &index)
{
    index.entries.clear();
    if (!index.file->expression())
        return;
    index.entries.reserve(qsizetype(header_.recordCount));
    forEachRecord([this, &index](quint32 number, QByteArrayView record) {
        index.entries.append(entryFor(index, decodeFields(header_, record, codePage_), number));
    });
    const bool numeric = index.file->header().numeric;
    std::sort(index.entries.begin(), index.entries.end(),
              [numeric](const IndexEntry &a, const IndexEntry &b) { return entryLess(a, b, numeric); });
}

void DbfBackend::saveIndex(OpenIndex &index)
{
    index.stamp = 0;
    saveFile(index.file->path(), NdxIndex::build(index.file->header(), index.entries));
    index.stamp = indexStamp(index.file->path());
}

void DbfBackend::attachIndex(const QString &path)
{
    const QFileInfo given(path);
    const QString found = existingInAnyCase(given.dir(), given.fileName());
    const QString ndxPath = found.isEmpty() ? path : found;
    for (const OpenIndex &i : indexes_)
        if (QFileInfo(i.file->path()) == QFileInfo(ndxPath))
            return;
    OpenIndex index;
    index.file = std::make_unique<NdxIndex>(ndxPath, header_.fields);
    index.stamp = indexStamp(ndxPath);
    loadEntries(index);
    schema_.indexes.append(index.file->definition());
    indexes_.push_back(std::move(index));
}

bool DbfBackend::canHoldRows() const
{
    if (!inBlocks_ || mdx_ || !indexes_.empty())
        return false;
    for (const DbfField &f : header_.fields)
        if (f.type == 'M')
            return false;
    return true;
}

void DbfBackend::setWriteInBlocks(bool on)
{
    if (!on)
        writeHeldRows();
    inBlocks_ = on;
}

void DbfBackend::writeHeldRows()
{
    if (heldCount_ == 0)
        return;
    const WriteLock lock(file_, path_);
    // Another writer's records would take the numbers of those held back.
    checkUnchanged(0);
    const quint32 first = header_.recordCount + 1;
    const quint32 count = header_.recordCount + heldCount_;
    const qint64 oldSize = file_.size();
    // The records first, then the count that makes them part of the table:
    // a write cut between the two leaves the table as it was.
    try {
        writeAt(recordOffset(first), held_ + QByteArray(1, kEndOfFile));
        writeCount(count);
    } catch (const BdeError &) {
        try {
            writeCount(first - 1);
            file_.resize(oldSize);
            writeAt(recordOffset(first), QByteArray(1, kEndOfFile));
        } catch (const BdeError &) {
        }
        throw;
    }
    held_.clear();
    heldCount_ = 0;
}

int DbfBackend::insertRow(const Row &row)
{
    requireWritable();
    requireNoProductionIndex(QStringLiteral("záznamy do ní nelze přidávat"));
    requireMaintainableIndexes();
    // Every value is checked before anything is written.
    QByteArray record = plainRecord(row, nullptr);
    if (canHoldRows()) {
        const quint32 held = header_.recordCount + heldCount_ + 1;
        if (held == 0)
            throwIo(path_, QStringLiteral("tabulka je plná"));
        held_ += record;
        ++heldCount_;
        live_.push_back(held);
        if (stamps_.size() < held)
            stamps_.resize(held, 0);
        stamps_[held - 1] = stampOf(record, Row());
        // About a quarter of a megabyte a write.
        if (held_.size() >= (1 << 18))
            writeHeldRows();
        return int(live_.size()) - 1;
    }
    writeHeldRows();
    const WriteLock lock(file_, path_);
    checkUnchanged(0);
    storeMemos(row, record);
    const quint32 number = header_.recordCount + 1;
    if (number == 0)
        throwIo(path_, QStringLiteral("tabulka je plná"));
    const qint64 oldSize = file_.size();
    try {
        writeAt(recordOffset(number), record + QByteArray(1, kEndOfFile));
        writeCount(number);
        const Row keys = decodeRecord(record, false);
        for (OpenIndex &i : indexes_) {
            const IndexEntry e = entryFor(i, keys, number);
            const bool numeric = i.file->header().numeric;
            // A unique index keeps the first record of a key only.
            const auto same = std::lower_bound(i.entries.begin(), i.entries.end(), e,
                                               [numeric](const IndexEntry &a, const IndexEntry &b) {
                                                   return numeric ? a.number < b.number : a.key < b.key;
                                               });
            const bool listed =
                same != i.entries.end() && (numeric ? same->number == e.number : same->key == e.key);
            insertEntry(i.entries, e, numeric);
            if (i.file->header().unique && listed)
                continue;
            try {
                i.file->insertInPlace(e);
                i.stamp = indexStamp(i.file->path());
            } catch (const BdeError &) {
                // The tree may be half changed: it is written anew from the entries.
                saveIndex(i);
            }
        }
    } catch (const BdeError &) {
        // Back to the table as it was: the record count, the file's length
        // and the index entries of the new record.
        for (OpenIndex &i : indexes_) {
            if (i.entries.removeIf([number](const IndexEntry &e) { return e.record == number; }) > 0) {
                try {
                    saveIndex(i);
                } catch (const BdeError &) {
                }
            }
        }
        try {
            writeCount(number - 1);
            file_.resize(oldSize);
            writeAt(recordOffset(number), QByteArray(1, kEndOfFile));
        } catch (const BdeError &) {
        }
        throw;
    }
    live_.push_back(number);
    rememberRecord(number);
    return int(live_.size()) - 1;
}

int DbfBackend::updateRow(int position, const Row &row)
{
    requireWritable();
    writeHeldRows();
    checkPosition(position);
    const quint32 number = live_[position];
    const WriteLock lock(file_, path_);
    checkUnchanged(number);
    const QByteArray old = readRecord(number);
    // Values and indexes are checked before memo blocks or the record are
    // written; memo fields take no part in keys.
    QByteArray record = plainRecord(row, &old);
    const Row before = decodeRecord(old, false);
    const Row after = decodeRecord(record, false);
    if (mdx_ && mdx_->keysChanged(before, after))
        requireNoProductionIndex(QStringLiteral("pole jeho klíčů nelze měnit"));
    if (record != old)
        requireMaintainableIndexes();
    std::vector<OpenIndex *> moved;
    for (OpenIndex &i : indexes_)
        if (i.file->expression() && i.file->expression()->keyChanged(before, after))
            moved.push_back(&i);
    storeMemos(row, record);
    if (record == old)
        return position;
    writeAt(recordOffset(number), record);
    // Index entries move in memory first; when an index file cannot be
    // written, the record and every index go back to the old key.
    const auto moveEntry = [&](OpenIndex &i, const Row &from, const Row &to) {
        const bool numeric = i.file->header().numeric;
        removeEntry(i.entries, entryFor(i, from, number), numeric);
        insertEntry(i.entries, entryFor(i, to, number), numeric);
    };
    for (OpenIndex *i : moved)
        moveEntry(*i, before, after);
    try {
        for (OpenIndex *i : moved)
            saveIndex(*i);
    } catch (const BdeError &) {
        for (OpenIndex *i : moved)
            moveEntry(*i, after, before);
        try {
            writeAt(recordOffset(number), old);
            for (OpenIndex *i : moved)
                saveIndex(*i);
        } catch (const BdeError &) {
        }
        throw;
    }
    rememberRecord(number);
    return position;
}

void DbfBackend::deleteRow(int position)
{
    requireWritable();
    writeHeldRows();
    checkPosition(position);
    const WriteLock lock(file_, path_);
    checkUnchanged(live_[position]);
    // dBASE keeps a deleted record, and its index keys, until the table is
    // packed; only the mark changes.
    writeAt(recordOffset(live_[position]), QByteArray(1, kDeletedMark));
    live_.erase(live_.begin() + position);
}

void DbfBackend::emptyTable()
{
    requireWritable();
    writeHeldRows();
    requireNoProductionIndex(QStringLiteral("tabulku nelze vyprázdnit"));
    const WriteLock lock(file_, path_);
    checkUnchanged(0);
    writeCount(0);
    if (!file_.resize(header_.headerLength))
        throwIo(path_, QStringLiteral("nelze zkrátit (%1)").arg(file_.errorString()));
    writeAt(header_.headerLength, QByteArray(1, kEndOfFile));
    live_.clear();
    stamps_.clear();
    if (memo_)
        memo_->clear();
    for (OpenIndex &i : indexes_) {
        i.entries.clear();
        saveIndex(i);
    }
}

} // namespace bde::dbf

// ---------------------------------------------------------------------------
// Entry points of the engine's contract

namespace bde::dbf {
namespace {

// The key expression an index definition asks for: its own expression, or
// its fields joined by "+" (inside UPPER() when case is ignored).
QString expressionText(const IndexDef &def)
{
    if (!def.expression.trimmed().isEmpty())
        return def.expression.trimmed();
    const QString joined = def.fields.join(QLatin1Char('+'));
    return def.caseInsensitive ? QStringLiteral("UPPER(%1)").arg(joined) : joined;
}

void removeFile(const QString &path)
{
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throwIo(path, QStringLiteral("starý soubor nelze smazat"));
}

} // namespace

std::unique_ptr<TableBackend> openTable(const QString &path, const OpenOptions &options)
{
    return DbfBackend::open(path, options);
}

void createTable(const QString &path, const TableSchema &schema, const CreateOptions &options)
{
    if (!options.password.isEmpty())
        throwSchema(path, QStringLiteral("tabulky dBASE nelze chránit heslem"));
    if (schema.fields.isEmpty())
        throwSchema(path, QStringLiteral("tabulka nemá žádné pole"));
    const int codePage = schema.codePage == 0 ? kDefaultCodePage : schema.codePage;
    const quint8 driver = codepage::languageDriverForCodePage(codePage);
    if (driver == 0)
        throwSchema(
            path,
            QStringLiteral("dBASE nemá značku pro kódovou stránku %1").arg(codepage::codePageName(codePage)));

    DbfHeader header;
    header.languageDriver = driver;
    for (const FieldDef &def : schema.fields) {
        const DbfField f = dbfFieldFor(def, path);
        for (const DbfField &other : header.fields)
            if (other.name == f.name)
                throwSchema(path, QStringLiteral("pole %1 je uvedeno dvakrát").arg(f.name));
        header.fields.append(f);
    }
    // Memos in the dBASE III layout end at a mark byte; binary values need
    // the dBASE IV layout, whose memos carry their length.
    bool binary = false;
    for (const FieldDef &def : schema.fields)
        binary = binary || def.type == FieldType::Blob || def.type == FieldType::Graphic ||
                 def.type == FieldType::Ole || def.type == FieldType::Bytes;
    header.version = !header.hasMemoFields() ? 0x03 : binary ? 0x8B : 0x83;
    const QByteArray headerBytes = buildHeader(header);
    if (header.recordLength > 0xFFFF)
        throwSchema(path, QStringLiteral("záznam by měl víc než 65535 bajtů"));

    // Every index must be one we can keep, before any file is touched.
    struct NewIndex {
        QString path;
        NdxHeader shape;
    };
    QList<NewIndex> indexes;
    for (const IndexDef &def : schema.indexes) {
        if (!def.name.endsWith(QLatin1String(".NDX"), Qt::CaseInsensitive))
            throwSchema(path,
                        QStringLiteral("index %1: značky MDX neumíme vytvořit, zadejte jméno souboru .NDX")
                            .arg(def.name));
        if (def.descending)
            throwSchema(path, QStringLiteral("index %1: dBASE III neumí sestupné indexy").arg(def.name));
        const QString text = expressionText(def);
        const auto key = KeyExpression::parse(text, header.fields);
        if (!key)
            throwSchema(path, QStringLiteral("index %1: klíčový výraz \"%2\" neumíme").arg(def.name, text));
        const QString base = QFileInfo(def.name).completeBaseName();
        indexes.append({companionPath(path, QStringLiteral(".NDX"), base),
                        NdxIndex::shapeFor(*key, text.toUpper(), def.unique)});
    }

    // The table replaces any table of that name, its memo file, production
    // index and code page file included (the new table names its code page
    // by its language driver).
    removeFile(companionPath(path, QStringLiteral(".DBT")));
    removeFile(companionPath(path, QStringLiteral(".MDX")));
    removeFile(companionPath(path, QStringLiteral(".CPG")));
    saveFile(path, headerBytes + QByteArray(1, kEndOfFile));
    if (header.hasMemoFields())
        MemoFile::create(companionPath(path, QStringLiteral(".DBT")), header.memoLayout(),
                         QFileInfo(path).completeBaseName());
    for (const NewIndex &i : indexes)
        saveFile(i.path, NdxIndex::build(i.shape, {}));
}

QStringList tableFiles(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {};
    QStringList files{path};
    for (const QString &ext : {QStringLiteral(".DBT"), QStringLiteral(".MDX"), QStringLiteral(".CPG")}) {
        const QString companion = companionPath(path, ext);
        if (QFileInfo(companion).isFile())
            files.append(companion);
    }
    return files;
}

} // namespace bde::dbf
