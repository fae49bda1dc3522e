/*
 * Opens one Paradox table together with its primary index, secondary indexes and blob file, and
 * keeps them in step when rows change. A read takes the record's bytes from the block chain loaded
 * at opening and decodes them in the table's code page, reusing values whose bytes have not
 * changed. A write encodes the record and checks keys and unique indexes first; then the change
 * and the flush run between begin() and commit(), and a failure calls rollback(). Inserts can also
 * be held in a block and flushed together, and other row changes write that block out first. The
 * free functions at the end open, list and create a table's set of files.
 */
#include "platform/port/bde/paradox/ParadoxTable.h"

#include "platform/port/bde/FolderFiles.h"

#include "platform/port/bde/paradox/ParadoxCrypt.h"
#include "platform/port/codepage/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace bde::paradox {
namespace {

// The encryption key is computed from these bytes, so a password with accented letters gives the
// right key only in the table's own code page. Opening and creating a table both go through here
// for that reason.
QByteArray passwordBytes(const QString &password, int codePage)
{
    return bde::codepage::encode(password, codePage);
}

// A header number that maps to a known code page wins. An unknown number other than 0 is refused
// when the header has the data part; in the remaining cases that part alone decides between the
// two defaults.
int tableCodePage(const PdxHeader &h, const QString &name)
{
    const int cp = bde::codepage::codePageFromParadox(h.codePage);
    if (cp)
        return cp;
    // A code page we have no table for: its texts would read as another
    // code page's letters, and edits would be written in that one.
    if (h.hasDataHeader() && h.codePage != 0)
        throw BdeError(BdeError::Kind::Foreign,
                       QStringLiteral("Tabulka \"%1\" má kódovou stránku %2, kterou neumíme číst.")
                           .arg(name)
                           .arg(h.codePage),
                       name);
    // Paradox 3 tables carry no code page; they come from DOS programs.
    return h.hasDataHeader() ? bde::codepage::kWindows1250 : bde::codepage::kCp852;
}

bool isMemoText(quint8 type)
{
    return type == kMemo || type == kFmtMemo;
}

// Lists the files beside the table that share its base name and carry a known companion extension,
// in any letter case. For "orders.db" it finds "ORDERS.X01" and "orders.mb", but neither the table
// itself nor "orders.bak".
QStringList familyFiles(const QString &path)
{
    const QFileInfo fi(path);
    // The base name is escaped because a file name may hold characters that mean something in a
    // pattern, such as "a+b" or "a(1)".
    const QRegularExpression pattern(
        QStringLiteral("^%1\\.(PX|MB|VAL|TV|FAM|X[0-9A-F]{2}|Y[0-9A-F]{2}|XG[0-9A-F]|YG[0-9A-F])$")
            .arg(QRegularExpression::escape(fi.completeBaseName())),
        QRegularExpression::CaseInsensitiveOption);
    const QString prefix = fi.completeBaseName() + QLatin1Char('.');
    const QDir dir = fi.dir();
    QStringList names = filesInFolder(dir, FolderFilter::Files, [&](const QString &name) {
        return name.startsWith(prefix, Qt::CaseInsensitive) && pattern.match(name).hasMatch();
    });
    std::sort(names.begin(), names.end()); // by name, as QDir::Name sorts
    QStringList out;
    for (const QString &name : names)
        out << dir.filePath(name);
    return out;
}

// The two files of a secondary index differ only in the first letter of the extension, whose case
// is kept: X05 gives Y05 and xg0 gives yg0. The suffix must not be empty.
QString indexPxSuffix(const QString &xSuffix)
{
    QString y = xSuffix;
    y[0] = xSuffix[0].isLower() ? QLatin1Char('y') : QLatin1Char('Y');
    return y;
}

} // namespace

// Finds a companion file whatever the letter case of its name. When there is none, the answer is
// the path such a file would get, so callers must not take the result as proof that the file
// exists.
QString companionPath(const QString &tablePath, const QString &extension)
{
    const QFileInfo fi(tablePath);
    const QDir dir = fi.dir();
    const QString wanted = fi.completeBaseName() + QLatin1Char('.') + extension;
    const QStringList found = filesInFolder(dir, FolderFilter::HiddenFiles, [&](const QString &name) {
        return name.compare(wanted, Qt::CaseInsensitive) == 0;
    });
    if (found.size() == 1)
        return dir.filePath(found.front());
    // Several spellings of the name: the first in the folder's sorted list.
    for (const QString &entry : found.isEmpty() ? QStringList() : dir.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    const QString suffix = fi.suffix();
    // A new companion follows the case of the table's extension: "orders.db" gets "orders.px",
    // while "Orders.DB" and "Orders.Db" get "Orders.PX". The last test rules out an extension
    // without letters, such as "123", which equals both its lower and upper form.
    const bool lower = !suffix.isEmpty() && suffix == suffix.toLower() && suffix != suffix.toUpper();
    return dir.filePath(fi.completeBaseName() + QLatin1Char('.') +
                        (lower ? extension.toLower() : extension.toUpper()));
}

// The steps depend on each other: the code page is needed to turn the password into bytes, the key
// to load the chain, and the key fields to read the definitions of the secondary indexes. An error
// at any step throws, and no backend object comes into being.
ParadoxBackend::ParadoxBackend(const QString &path, const OpenOptions &options)
    : path_(path), name_(QDir::toNativeSeparators(path)), readOnly_(options.readOnly)
{
    db_.open(path, !readOnly_, name_);
    PdxHeader &h = db_.header();
    if (h.fileType != kKeyedDb && h.fileType != kUnkeyedDb)
        throw BdeError(BdeError::Kind::Foreign,
                       QStringLiteral("Soubor \"%1\" je indexový soubor Paradoxu, ne tabulka.").arg(name_),
                       name_);
    codePage_ = tableCodePage(h, name_);
    if (h.encryption) {
        if (options.password.isEmpty())
            throw BdeError(
                BdeError::Kind::WrongPassword,
                QStringLiteral("Tabulka \"%1\" je chráněná heslem; bez hesla ji nelze otevřít.").arg(name_),
                name_);
        // The header holds the key derived from the password, not the password, so the check
        // derives the key again and compares the two numbers.
        if (crypt::passwordKey(passwordBytes(options.password, codePage_)) != h.encryption)
            throw BdeError(BdeError::Kind::WrongPassword,
                           QStringLiteral("Heslo k tabulce \"%1\" není správné.").arg(name_), name_);
        key_ = h.encryption;
    }
    // Locked before the chain is loaded, so that records are not read while another opening holds
    // the exclusive lock.
    lock(options.exclusive);
    db_.loadChain(key_);
    // A file cut inside its records is read, never written: what the cut
    // took is gone, and a write would build on a file that lost its end.
    if (db_.cutBytes() > 0)
        readOnly_ = true;

    // A table counts as keyed only when both the file type and the key field count say so.
    // Otherwise the count in the loaded header is set to 0, and the code below sees a table
    // without a key.
    const bool keyed = h.fileType == kKeyedDb && h.keyFields > 0;
    if (!keyed)
        h.keyFields = 0;
    for (int i = 0; i < h.keyFields; ++i) {
        if (isBlobType(h.fields[i].type))
            throw BdeError(
                BdeError::Kind::Damaged,
                QStringLiteral("Tabulka Paradoxu \"%1\" je poškozená: klíč obsahuje poznámku.").arg(name_),
                name_);
        // Key fields are the first fields of the record, so the key is its first keyLen_ bytes: a
        // 4-byte long and a 10-character alpha give 14. A length of 0 stands for "no key" in the
        // rest of the class.
        keyLen_ += h.fields[i].size;
    }
    keyOrder_ = KeyOrder(KeyOrder::partsOf(h.fields, 0, h.keyFields, 0), codePage_, h.sortOrderName);
    for (const PdxField &f : h.fields) {
        schema_.fields.append(toFieldDef(f));
        hasBlobs_ = hasBlobs_ || isBlobType(f.type);
    }
    schema_.primaryKeyFields = h.keyFields;
    schema_.codePage = codePage_;
    if (keyed)
        pxPath_ = companionPath(path, QStringLiteral("PX"));
    if (hasBlobs_) {
        mb_ = std::make_unique<BlobFile>();
        const QString mbPath = companionPath(path, QStringLiteral("MB"));
        mb_->open(mbPath, !readOnly_, key_, QDir::toNativeSeparators(mbPath));
    }
    if (keyed) {
        for (const QString &file : familyFiles(path)) {
            const QString suffix = QFileInfo(file).suffix();
            // Only the X file of each pair is visited; the path of its Y partner is worked out
            // from the X suffix below.
            if (!suffix.startsWith(QLatin1Char('X'), Qt::CaseInsensitive))
                continue;
            const QString shown = QDir::toNativeSeparators(file);
            PdxFile x;
            // Opened read-only and just for its header, which gives the definition. The index
            // object is then bound to the two paths, and this PdxFile closes at the end of the
            // pass.
            x.open(file, false, shown);
            const quint8 t = x.header().fileType;
            if (t != kSecIndexData && t != kSecIndexDataInc && t != kSecIndexDataG && t != kSecIndexDataGInc)
                throw BdeError(BdeError::Kind::Damaged,
                               QStringLiteral("Soubor \"%1\" není sekundární index.").arg(shown), shown);
            const IndexDef def = SecondaryIndex::readDefinition(x.header(), h, shown);
            auto index = std::make_unique<SecondaryIndex>(def, h, codePage_, name_);
            index->bind(file, companionPath(path, indexPxSuffix(suffix)), key_);
            schema_.indexes.append(index->definition());
            indexes_.push_back(std::move(index));
        }
    }
}

ParadoxBackend::~ParadoxBackend()
{
    writeHeldRowsQuietly();
}

// Called from the destructor, where an exception that got out would end the program. Callers who
// need to know whether the rows were written must call writeHeldRows() themselves before the
// object goes.
void ParadoxBackend::writeHeldRowsQuietly() noexcept
{
    try {
        writeHeldRows();
    } catch (...) {
        // The block is taken back; its error was the writer's to see when
        // it wrote the block itself.
    }
}

// Switching off writes the held rows before the flag changes. If that write throws, the mode stays
// on, which the re-inserting in writeHeldRows() relies on to hold the rows again.
void ParadoxBackend::setWriteInBlocks(bool on)
{
    if (!on)
        writeHeldRows();
    inBlocks_ = on;
}

void ParadoxBackend::writeHeldRows()
{
    if (!blockOpen_)
        return;
    // Another program that wrote the table while the block was held is
    // not written over: the error is raised and the rows stay held (the
    // files are checked once per block, not per row).
    db_.checkUnchanged();
    // The block's state is emptied and its contents moved to locals before the flush, so that
    // insertRow() in the error path finds no open block and starts a new one with its own begin().
    blockOpen_ = false;
    heldRows_ = 0;
    const std::vector<QByteArray> released = std::exchange(heldReleased_, {});
    std::vector<Row> rows = std::exchange(held_, {});
    try {
        flushAll();
    } catch (...) {
        // Files and rows go back to before the block; the rows are taken
        // into the block again, still held back.
        rollback();
        for (const Row &row : rows)
            insertRow(row);
        throw;
    }
    commit(released);
}

void ParadoxBackend::dropHeldRows()
{
    if (!blockOpen_)
        return;
    // Nothing of the block reached the files: they are left alone (another
    // program may have written them meanwhile), and this opening, whose
    // rows are no longer the files', takes no further change.
    blockOpen_ = false;
    heldRows_ = 0;
    heldReleased_.clear();
    held_.clear();
    // checkWritable() tests this flag first, so later inserts, updates, deletes and emptying are
    // refused with InvalidRequest. Reads do not look at it.
    dropped_ = true;
}

// Readers and writers share the lock unless one asks for the table alone. LOCK_NB makes a conflict
// fail at once instead of waiting, and only EWOULDBLOCK counts as a conflict: on other errors,
// such as a file system without locks, the table opens unlocked. The lock lasts as long as the
// file stays open.
void ParadoxBackend::lock(bool exclusive)
{
    const int fd = db_.file().handle();
    if (fd < 0)
        return;
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        throw BdeError(
            BdeError::Kind::Locked,
            exclusive
                ? QStringLiteral("Tabulku \"%1\" nelze otevřít výhradně: používá ji někdo jiný.").arg(name_)
                : QStringLiteral("Tabulku \"%1\" má někdo jiný otevřenou výhradně.").arg(name_),
            name_);
}

// The flags and the length known since opening are tested before the file itself is checked for
// changes made by others. A table cut inside a record already fails as read-only, because the
// constructor set readOnly_ for it; the length test is for a file that lacks whole blocks.
void ParadoxBackend::checkWritable()
{
    if (dropped_)
        throw BdeError(BdeError::Kind::InvalidRequest,
                       QStringLiteral("Tabulku \"%1\" je po zahozených větách třeba otevřít znovu.").arg(name_), name_);
    if (readOnly_)
        throw BdeError(BdeError::Kind::ReadOnly,
                       QStringLiteral("Tabulka \"%1\" je otevřená jen pro čtení.").arg(name_), name_);
    if (db_.shortBy() > 0)
        throw BdeError(
            BdeError::Kind::ReadOnly,
            QStringLiteral("Tabulku \"%1\" nelze měnit: soubor je kratší, než uvádí jeho hlavička; "
                           "nejprve ji opravte.")
                .arg(name_),
            name_);
    db_.checkUnchanged();
}

QStringList ParadoxBackend::takeNotices()
{
    if (noticesTaken_ || db_.shortBy() == 0)
        return {};
    noticesTaken_ = true;
    if (db_.cutBytes() > 0)
        return {QStringLiteral("Tabulka Paradoxu \"%1\" je useknutá uprostřed poslední věty (chybí %2 bajtů); "
                               "čte se jen pro čtení a jen %3 celých vět.")
                    .arg(name_)
                    .arg(db_.cutBytes())
                    .arg(db_.count())};
    // With 10 blocks in the header and 2 of them missing, the message says that 10 are expected
    // and 8 are whole.
    const int blocks = db_.header().fileBlocks;
    return {QStringLiteral("Tabulka Paradoxu \"%1\" je kratší, než uvádí její hlavička (bloků má být %2, "
                           "celých je %3); věty se čtou, tabulku nelze měnit, dokud nebude opravena.")
                .arg(name_)
                .arg(blocks)
                .arg(blocks - db_.shortBy())};
}

void ParadoxBackend::checkPosition(int position) const
{
    // Positions count from 0, but the message counts from 1, so position 0 is shown as record 1.
    if (position < 0 || position >= db_.count())
        throw BdeError(BdeError::Kind::InvalidRequest,
                       QStringLiteral("Tabulka \"%1\" nemá větu číslo %2.").arg(name_).arg(position + 1),
                       name_);
}

bool ParadoxBackend::readsRowsOnRequest() const
{
    const auto &fields = db_.header().fields;
    return std::none_of(fields.begin(), fields.end(), [](const PdxField &f) { return isBlobType(f.type); });
}

// Decodes a whole record and remembers its bytes and values for the next call, so the call changes
// the cache although it is const. The cache is compared by bytes and not by position, which keeps
// it right after rows are moved, changed or deleted.
Row ParadoxBackend::readRow(int position) const
{
    checkPosition(position);
    const char *rec = db_.record(position);
    const int recordSize = db_.header().recordSize;
    const auto &fields = db_.header().fields;
    // A field whose bytes are those of the record read last has that
    // record's value: a row read back after a post decodes only what changed.
    const bool reuse = lastRecord_.size() == recordSize && lastRow_.size() == fields.size();
    // The values are made in place in a row given its full room at once:
    // no value is made empty first and then assigned.
    Row row;
    row.reserve(fields.size());
    const QVariant *last = lastRow_.constData();
    const char *lastRec = lastRecord_.constData();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const PdxField &f = fields[i];
        // Blob fields are read afresh each time: their bytes refer to the blob file and do not
        // settle the value alone. Other fields have the same type and code page as before, so
        // equal bytes mean an equal value.
        if (!isBlobType(f.type) && reuse && std::memcmp(rec + f.offset, lastRec + f.offset, size_t(f.size)) == 0)
            row.emplaceBack(last[i]);
        else
            row.emplaceBack(fieldValue(f, rec));
    }
    // The record's bytes go into the buffer of the one before when it is
    // the same size: a walk over a table makes no copy per row.
    if (lastRecord_.size() != recordSize)
        lastRecord_ = QByteArray(rec, recordSize);
    else
        std::memcpy(lastRecord_.data(), rec, size_t(recordSize));
    lastRow_ = row;
    return row;
}

// Keeps a cache of its own, apart from that of readRow(): here each field's bytes may come from a
// different record, so one remembered record would not do. A bad position throws, while a bad
// field number gives an invalid QVariant.
QVariant ParadoxBackend::readValue(int position, int field) const
{
    checkPosition(position);
    const auto &fields = db_.header().fields;
    if (field < 0 || field >= fields.size())
        return {};
    const PdxField &f = fields[field];
    const char *rec = db_.record(position);
    if (isBlobType(f.type))
        return fieldValue(f, rec);
    // A field whose bytes are those it had when read alone last has that
    // value: the rows a reader walks repeat many of their values.
    const int recordSize = db_.header().recordSize;
    if (lastFieldBytes_.size() != recordSize || lastFieldValues_.size() != fields.size()) {
        lastFieldBytes_ = QByteArray(recordSize, '\0');
        lastFieldValues_ = Row(fields.size());
        lastFieldRead_.assign(size_t(fields.size()), false);
    }
    char *bytes = lastFieldBytes_.data() + f.offset;
    // The buffer starts as zeros, which are also the bytes of a blank field. Without the flag, a
    // blank field read for the first time would match and return a value that was never decoded.
    if (lastFieldRead_[size_t(field)] && std::memcmp(rec + f.offset, bytes, size_t(f.size)) == 0)
        return lastFieldValues_.at(field);
    QVariant value = fieldValue(f, rec);
    std::memcpy(bytes, rec + f.offset, size_t(f.size));
    lastFieldValues_[field] = value;
    lastFieldRead_[size_t(field)] = true;
    return value;
}

QVariant ParadoxBackend::fieldValue(const PdxField &f, const char *record) const
{
    if (!isBlobType(f.type))
        return decodeValue(f, record + f.offset, codePage_);
    const QByteArray bytes = mb_->read(record + f.offset, f.size, f.type == kGraphic);
    // A null array means the field has no value and gives an invalid QVariant; an array that is
    // empty but not null is still passed on as an empty text or empty bytes.
    if (bytes.isNull())
        return {};
    if (isMemoText(f.type))
        return bde::codepage::decode(bytes, codePage_);
    return bytes;
}

// Builds the record without its blob fields, which stay zero until writeBlobs() fills them inside
// the change. A row refused by the checks in between has therefore put nothing into the blob file.
QByteArray ParadoxBackend::encodeFixed(const Row &row) const
{
    const auto &fields = db_.header().fields;
    if (row.size() != fields.size())
        throw BdeError(BdeError::Kind::InvalidRequest,
                       QStringLiteral("Věta pro tabulku \"%1\" má %2 polí místo %3.")
                           .arg(name_)
                           .arg(row.size())
                           .arg(fields.size()),
                       name_);
    QByteArray rec(db_.header().recordSize, '\0');
    for (int i = 0; i < fields.size(); ++i)
        if (!isBlobType(fields[i].type))
            encodeValue(fields[i], row[i], rec.data() + fields[i].offset, codePage_, name_);
    return rec;
}

// Works on the caller's copy of the counter. With the counter at 7, a blank field in a new row
// gets 8; a given 20 is kept and raises the counter to 20, so the next row gets 21; a given 3 is
// kept and leaves the counter alone. On an update, a blank field takes back the number the row
// had.
void ParadoxBackend::assignAutoInc(QByteArray &rec, const char *oldRecord, qint32 &autoInc) const
{
    for (const PdxField &f : db_.header().fields) {
        if (f.type != kAutoInc)
            continue;
        char *p = rec.data() + f.offset;
        if (isBlankBytes(p, f.size)) {
            if (oldRecord) {
                std::memcpy(p, oldRecord + f.offset, size_t(f.size));
            } else {
                // Tested before the increment, as 2147483647 is the largest qint32 and adding to
                // it would overflow.
                if (autoInc == 0x7FFFFFFF)
                    throw BdeError(
                        BdeError::Kind::InvalidValue,
                        QStringLiteral("Čítač pole \"%1\" tabulky \"%2\" přetekl.").arg(f.name, name_),
                        name_);
                encodeValue(f, ++autoInc, p, codePage_, name_);
            }
        } else {
            autoInc = std::max(autoInc, qint32(decodeValue(f, p, codePage_).toInt()));
        }
    }
}

// Gives the index of the first record whose key is not less than the given one, or the row count
// when there is none. With keys 10, 20, 30 the key 20 gives 1, 25 gives 2 and 35 gives 3. The rows
// must already stand in key order.
int ParadoxBackend::keyPosition(const char *record) const
{
    // Rows mostly come with growing keys: behind the last record first.
    const int n = db_.count();
    if (n > 0 && keyOrder_.compare(db_.record(n - 1), record) < 0)
        return n;
    return db_.lowerBound([&](const char *r) { return keyOrder_.compare(r, record) < 0; });
}

void ParadoxBackend::keyViolation(const QString &what) const
{
    throw BdeError(BdeError::Kind::KeyViolation,
                   QStringLiteral("Porušení klíče v tabulce \"%1\": %2.").arg(name_, what), name_);
}

// oldRecord is the row being replaced, or null for an insert. Callers run this before they change
// anything, so a violation leaves nothing of the refused row to take back.
void ParadoxBackend::checkUnique(const char *record, const char *oldRecord) const
{
    for (const auto &index : indexes_)
        if (index->violatesUnique(record, oldRecord))
            keyViolation(
                QStringLiteral("index \"%1\" už takovou hodnotu obsahuje").arg(index->definition().name));
}

// The indexes are prepared by the first change and not at opening, so a table that is only read
// does not pay for it. It must run before checkUnique() and begin(), which already work with the
// indexes.
void ParadoxBackend::ensureIndexesBuilt()
{
    if (keyLen_ && !px_.isAttached())
        px_.attach(pxPath_, db_, kPrimaryIndex, QDir::toNativeSeparators(pxPath_));
    for (const auto &index : indexes_)
        if (!index->isBuilt())
            index->build(db_);
}

// Fills the blob fields of rec and stores their contents in the blob file. The space of a replaced
// blob is only noted in released and freed by commit(), because after a rollback the old record
// refers to it again.
void ParadoxBackend::writeBlobs(const Row &row, QByteArray &rec, const char *oldRecord,
                                std::vector<QByteArray> &released)
{
    const auto &fields = db_.header().fields;
    for (int i = 0; i < fields.size(); ++i) {
        const PdxField &f = fields[i];
        if (!isBlobType(f.type))
            continue;
        const QVariant &v = row[i];
        QByteArray bytes;
        if (v.isValid() && !v.isNull())
            bytes = isMemoText(f.type) ? bde::codepage::encode(v.toString(), codePage_) : v.toByteArray();
        const bool graphic = f.type == kGraphic;
        if (oldRecord) {
            const QByteArray old = mb_->read(oldRecord + f.offset, f.size, graphic);
            // An unchanged blob keeps its old field bytes and the blob file is not touched.
            // QByteArray treats null and empty as equal, so replacing a missing value by an empty
            // one counts as no change.
            if (old == bytes) {
                std::memcpy(rec.data() + f.offset, oldRecord + f.offset, size_t(f.size));
                continue;
            }
            released.emplace_back(oldRecord + f.offset, f.size);
        }
        mb_->write(bytes, rec.data() + f.offset, f.size, graphic);
    }
}

void ParadoxBackend::begin()
{
    db_.begin();
    for (const auto &index : indexes_)
        index->begin();
    // rollback() cuts the blob file back to this size, which drops what was appended after this
    // point.
    mbSizeBefore_ = mb_ ? mb_->size() : 0;
}

// The primary index is brought up to date from db_, so the data file goes first; a table without a
// key has no such index. If a step throws, the caller must call rollback().
void ParadoxBackend::flushAll()
{
    db_.flush();
    if (keyLen_)
        px_.update(db_);
    for (const auto &index : indexes_)
        index->flush();
}

// Old blobs are released last, once the rows that referred to them are no longer needed for a
// rollback. Entries in released come only from blob fields, so mb_ exists whenever the loop runs.
void ParadoxBackend::commit(const std::vector<QByteArray> &released)
{
    db_.commit();
    for (const auto &index : indexes_)
        index->commit();
    for (const QByteArray &field : released) {
        try {
            mb_->release(field.constData(), int(field.size()));
        } catch (const BdeError &) {
            // Only space is lost; the row itself is written.
        }
    }
}

// The primary index has no rollback of its own: it is updated again from db_, which must therefore
// be restored first. An error there is swallowed so that the blob file is still cut back.
void ParadoxBackend::rollback()
{
    db_.rollback();
    for (const auto &index : indexes_)
        index->rollback();
    try {
        if (keyLen_)
            px_.update(db_);
    } catch (const BdeError &) {
        // Rewritten by the next change that succeeds.
    }
    if (mb_)
        mb_->truncate(mbSizeBefore_);
}

// Index entries carry the block number of their row as a hint. When an insert creates blocks, the
// rows now lying in them have old hints, so the entries of those rows are given the new number.
void ParadoxBackend::rehint(const std::vector<int> &createdBlocks)
{
    if (indexes_.empty())
        return;
    const int recordSize = db_.header().recordSize;
    // New blocks are mostly at the end of the chain: looked for from there.
    const auto &blocks = db_.blocks();
    for (int number : createdBlocks) {
        const auto b = std::find_if(blocks.rbegin(), blocks.rend(),
                                    [&](const PdxFile::Block &block) { return block.number == number; });
        if (b == blocks.rend())
            continue;
        // The block's data holds records without the 6-byte head: 1900 bytes of 100-byte records
        // give offsets 0, 100 and so on to 1800, which is 19 rows.
        for (qsizetype off = 0; off < b->data.size(); off += recordSize)
            for (const auto &index : indexes_)
                index->rehint(b->data.constData() + off, number);
    }
}

// keyPosition() stops at the first key that is not less, so an equal key can only stand right
// there and one comparison is enough. A row that keeps its key must not be passed in, as it would
// collide with itself.
int ParadoxBackend::freeKeyPosition(const char *record) const
{
    const int pos = keyPosition(record);
    if (pos < db_.count() && keyOrder_.compare(db_.record(pos), record) == 0)
        keyViolation(QStringLiteral("věta s tímto klíčem už existuje"));
    return pos;
}

// Runs one change from begin() to commit(). No block of held rows may be open, because begin()
// would move the point that a rollback returns to. The change fills released while it runs, which
// is why the list is taken by reference and read only at the end.
template <typename Work>
void ParadoxBackend::transact(const Work &change, const std::vector<QByteArray> &released)
{
    begin();
    try {
        change();
        flushAll();
    } catch (...) {
        rollback();
        throw;
    }
    commit(released);
}

// Finishes a change after the record has its place in db_. The counter reaches the header only
// here, so a row refused by the earlier checks uses up no number.
void ParadoxBackend::placeInIndexes(int pos, const QByteArray &rec, qint32 autoInc,
                                    const std::vector<int> &createdBlocks,
                                    const std::vector<SecondaryIndex *> &indexes)
{
    db_.header().autoInc = autoInc;
    if (!indexes.empty()) {
        // Asked after the insert, since the insert may have split a block and put the row into a
        // new one.
        const int hint = db_.blockNumberAt(pos);
        for (SecondaryIndex *index : indexes)
            index->insert(rec.constData(), hint);
    }
    rehint(createdBlocks);
}

std::vector<SecondaryIndex *> ParadoxBackend::allIndexes() const
{
    std::vector<SecondaryIndex *> out;
    for (const auto &index : indexes_)
        out.push_back(index.get());
    return out;
}

// Returns the row's position: its place in key order, or the end for a table without a key.
// Outside block mode the row is flushed before the call returns; in block mode it is in db_ and
// the indexes at once, while the flush waits for writeHeldRows().
int ParadoxBackend::insertRow(const Row &row)
{
    if (blockOpen_) {
        // The files wait for the block: only this table changed them.
        if (readOnly_)
            checkWritable();
    } else {
        checkWritable();
    }
    ensureIndexesBuilt();
    QByteArray rec = encodeFixed(row);
    qint32 autoInc = db_.header().autoInc;
    assignAutoInc(rec, nullptr, autoInc);
    const int pos = keyLen_ ? freeKeyPosition(rec.constData()) : db_.count();
    checkUnique(rec.constData(), nullptr);
    std::vector<QByteArray> released;
    const auto change = [&] {
        if (mb_)
            writeBlobs(row, rec, nullptr, released);
        // The blob fields of rec must be filled by now, as insertAt() takes the finished record.
        // It runs as an argument, so the row is in place before the body of placeInIndexes() asks
        // for its block.
        placeInIndexes(pos, rec, autoInc, db_.insertAt(pos, rec), allIndexes());
    };
    if (!inBlocks_) {
        transact(change, released);
        return pos;
    }
    if (!blockOpen_) {
        // Called once per block, so a rollback goes back to before the block's first row and not
        // just before the last one.
        begin();
        blockOpen_ = true;
    }
    try {
        change();
    } catch (...) {
        // What failed takes the block back whole.
        blockOpen_ = false;
        heldRows_ = 0;
        heldReleased_.clear();
        held_.clear();
        rollback();
        throw;
    }
    heldReleased_.insert(heldReleased_.end(), released.begin(), released.end());
    // The values are kept as the caller gave them, because writeHeldRows() inserts them again
    // after a failed flush.
    held_.push_back(row);
    if (++heldRows_ >= kBlockRows)
        writeHeldRows();
    return pos;
}

// Returns the row's new position, which differs from the old one only when the key changed and the
// row moved. Held rows are written first, so that this change has a begin() and rollback() of its
// own.
int ParadoxBackend::updateRow(int position, const Row &row)
{
    writeHeldRows();
    checkWritable();
    checkPosition(position);
    ensureIndexesBuilt();
    // A copy, because record() points into a block that the change below rewrites, while the old
    // bytes are still needed to find index entries and old blobs.
    const QByteArray old(db_.record(position), db_.header().recordSize);
    QByteArray rec = encodeFixed(row);
    qint32 autoInc = db_.header().autoInc;
    assignAutoInc(rec, old.constData(), autoInc);
    const bool keyChanged = keyLen_ && std::memcmp(old.constData(), rec.constData(), size_t(keyLen_)) != 0;
    if (keyChanged)
        freeKeyPosition(rec.constData());
    checkUnique(rec.constData(), old.constData());
    // The indexes whose entry changes; a row that keeps its key keeps its
    // block, so the others keep their entry and hint.
    std::vector<SecondaryIndex *> moved;
    for (const auto &index : indexes_)
        if (keyChanged || !index->sameEntry(old.constData(), rec.constData()))
            moved.push_back(index.get());
    std::vector<QByteArray> released;
    int newPos = position;
    transact(
        [&] {
            if (mb_)
                writeBlobs(row, rec, old.constData(), released);
            // Entries are found by the old record's bytes and removed here; placeInIndexes() then
            // adds the new ones to the same indexes.
            for (SecondaryIndex *index : moved)
                index->remove(old.constData());
            std::vector<int> created;
            if (keyChanged) {
                db_.removeAt(position);
                // Looked up again because the removal shifts the rows. With keys 10, 20, 30 and
                // the first changed to 25, the place was 2 before the removal; among 20 and 30 it
                // is 1.
                newPos = keyPosition(rec.constData());
                created = db_.insertAt(newPos, rec);
            } else {
                db_.replaceAt(position, rec);
            }
            placeInIndexes(newPos, rec, autoInc, created, moved);
        },
        released);
    return newPos;
}

// The blob fields are noted before the row goes, and their space is freed only after the deletion
// is committed. A failed delete thus leaves the row with its blobs.
void ParadoxBackend::deleteRow(int position)
{
    writeHeldRows();
    checkWritable();
    checkPosition(position);
    ensureIndexesBuilt();
    const QByteArray old(db_.record(position), db_.header().recordSize);
    std::vector<QByteArray> released;
    for (const PdxField &f : db_.header().fields)
        if (isBlobType(f.type))
            released.emplace_back(old.constData() + f.offset, f.size);
    transact(
        [&] {
            for (const auto &index : indexes_)
                index->remove(old.constData());
            db_.removeAt(position);
        },
        released);
}

void ParadoxBackend::emptyTable()
{
    writeHeldRows();
    checkWritable();
    ensureIndexesBuilt();
    // The blob file is cut only after this returns. If the emptying fails, the exception skips the
    // cut and the restored rows still have their blobs.
    transact(
        [&] {
            db_.clear();
            for (const auto &index : indexes_)
                index->clear();
        },
        {});
    // No row refers to the blob file any more: keep its header block only.
    if (mb_)
        mb_->truncate(4096);
}

// ---------------------------------------------------------------------------

std::unique_ptr<TableBackend> openTable(const QString &path, const OpenOptions &options)
{
    return std::make_unique<ParadoxBackend>(path, options);
}

// The table itself comes first, then its companions sorted by name. Without the table file the
// list is empty, even if companion files lie in the folder.
QStringList tableFiles(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {};
    QStringList out{path};
    out << familyFiles(path);
    return out;
}

// Checks the whole schema, indexes included, before the old files are deleted, so a schema refused
// by these checks leaves an existing table as it was. The new files follow in order: data, primary
// index, blob file, secondary indexes.
void createTable(const QString &path, const TableSchema &schema, const CreateOptions &options)
{
    const QString name = QDir::toNativeSeparators(path);
    // Throws on each call, so the code after a check runs only when the check passed.
    auto bad = [&](const QString &what) {
        throw BdeError(BdeError::Kind::InvalidSchema,
                       QStringLiteral("Tabulku \"%1\" nelze vytvořit: %2.").arg(name, what), name);
    };
    if (schema.fields.isEmpty() || schema.fields.size() > 255)
        bad(QStringLiteral("tabulka musí mít 1 až 255 polí"));
    if (schema.primaryKeyFields < 0 || schema.primaryKeyFields > schema.fields.size())
        bad(QStringLiteral("klíč má víc polí než tabulka"));
    const int codePage = schema.codePage ? schema.codePage : bde::codepage::kWindows1250;
    if (!bde::codepage::isSupported(codePage))
        bad(QStringLiteral("kódová stránka %1 není podporována").arg(codePage));

    PdxHeader h;
    bool needs7 = false;
    for (int i = 0; i < schema.fields.size(); ++i) {
        for (int j = 0; j < i; ++j)
            if (schema.fields[j].name.compare(schema.fields[i].name, Qt::CaseInsensitive) == 0)
                bad(QStringLiteral("pole \"%1\" je uvedeno dvakrát").arg(schema.fields[i].name));
        const PdxField f = toPdxField(schema.fields[i], name);
        if (i < schema.primaryKeyFields && isBlobType(f.type))
            bad(QStringLiteral("pole \"%1\" typu poznámka nemůže být v klíči").arg(f.name));
        // One field that needs the newer format is enough to raise the version of the whole table;
        // otherwise it keeps the older one.
        needs7 = needs7 || needsVersion7(f.type);
        h.fields.append(f);
    }
    layoutFields(h.fields, h.recordSize);
    h.fileType = schema.primaryKeyFields > 0 ? kKeyedDb : kUnkeyedDb;
    h.keyFields = schema.primaryKeyFields;
    h.versionId = needs7 ? kVersion70 : kVersion40;
    h.blockSizeK = 2;
    // A block must hold at least one whole record beside its head. A record of 3000 bytes needs
    // 3006, which is more than 2048, so the size doubles to 4 KiB and stops. The largest record
    // that fits is 32768 - 6 = 32762 bytes.
    while (h.recordSize + kBlockHeadSize > h.blockSize() && h.blockSizeK < 32)
        h.blockSizeK *= 2;
    if (h.recordSize + kBlockHeadSize > h.blockSize())
        bad(QStringLiteral("věta je delší než 32 KiB"));
    h.codePage = bde::codepage::paradoxCodePageFor(codePage);
    h.tableName = QFileInfo(path).fileName();
    const quint32 key = crypt::passwordKey(passwordBytes(options.password, codePage));
    h.encryption = key;

    // Check the indexes before anything is written.
    std::vector<std::unique_ptr<SecondaryIndex>> indexes;
    QStringList suffixes;
    int group = 0;
    for (const IndexDef &def : schema.indexes) {
        auto index = std::make_unique<SecondaryIndex>(def, h, codePage, name);
        const QString suffix = index->dataSuffix(group);
        if (index->isGroup())
            ++group;
        // Group indexes are told apart by one hexadecimal digit in the extension, XG0 to XGF,
        // which gives 16 names.
        if (group > 16)
            bad(QStringLiteral("tabulka může mít nejvýš 16 složených indexů"));
        // Two indexes with the same suffix would share one file, so the suffix serves as the test
        // for duplicates.
        if (suffixes.contains(suffix, Qt::CaseInsensitive))
            bad(QStringLiteral("index na pole \"%1\" je uveden dvakrát")
                    .arg(def.fields.join(QLatin1Char(','))));
        suffixes << suffix;
        indexes.push_back(std::move(index));
    }

    // Companions of the old table are removed too, since a leftover index or blob file would be
    // taken for part of the new table. A failed removal matters only if the file is still there.
    for (const QString &old : tableFiles(path))
        if (!QFile::remove(old) && QFileInfo::exists(old))
            throw BdeError(
                BdeError::Kind::IoFailure,
                QStringLiteral("Starý soubor \"%1\" nelze smazat.").arg(QDir::toNativeSeparators(old)), name);

    PdxFile db;
    db.create(path, h, key, name);
    if (h.keyFields) {
        const QString pxPath = companionPath(path, QStringLiteral("PX"));
        PrimaryIndex px;
        px.attach(pxPath, db, kPrimaryIndex, QDir::toNativeSeparators(pxPath));
        px.update(db);
    }
    bool blobs = false;
    for (const PdxField &f : h.fields)
        blobs = blobs || isBlobType(f.type);
    if (blobs) {
        const QString mbPath = companionPath(path, QStringLiteral("MB"));
        BlobFile::create(mbPath, key, QDir::toNativeSeparators(mbPath));
    }
    for (size_t i = 0; i < indexes.size(); ++i) {
        // companionPath() adds the dot itself, so the first character of the stored suffix is
        // dropped, and indexPxSuffix() then finds the X in first place.
        const QString suffix = suffixes[int(i)].mid(1);
        indexes[i]->createFiles(companionPath(path, suffix), companionPath(path, indexPxSuffix(suffix)), key);
    }
}

} // namespace bde::paradox
