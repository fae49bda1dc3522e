/*
 * Stores and fetches table blobs in a companion file divided into 4096-byte blocks, the first byte
 * of a block giving its kind. A record field ends in a 10-byte tail with the reference, the stored
 * length and a 16-bit number; the bytes before it, the leader, hold the start of the blob or, if
 * it fits, the whole of it. Reading follows the reference and checks it against the block it
 * finds. Writing takes a free run found by a scan on first need, or else appends. The file must be
 * opened before either, since both rely on its cached size and key.
 */
#include "platform/port/bde/paradox/BlobFile.h"
#include "platform/port/bde/paradox/WriteJournal.h"

#include "platform/port/bde/TableBackend.h"
#include "platform/port/bde/paradox/ParadoxCrypt.h"
#include "platform/port/bde/paradox/ParadoxFormat.h"
#include "platform/port/bde/paradox/PdxFile.h"

#include <QFileInfo>

#include <cstring>
#include <vector>

namespace bde::paradox {
namespace {

constexpr int kMbBlock = 4096;
constexpr quint8 kMbHeader = 0;
constexpr quint8 kMbSingle = 2;
constexpr quint8 kMbShared = 3;
constexpr quint8 kMbFree = 4;

QByteArray headerBlock()
{
    QByteArray block(kMbBlock, '\0');
    block[0] = char(kMbHeader);
    putLe16(block.data() + 1, 1); // the header is one block long
    return block;
}

} // namespace

// Does not return: callers carry on as if the check had passed, and read() even ends with this
// call in place of a return.
void BlobFile::damaged(const QString &what) const
{
    throw BdeError(BdeError::Kind::Damaged,
                   QStringLiteral("Soubor poznámek \"%1\" je poškozený: %2.").arg(displayName_, what),
                   displayName_);
}

// Takes the reason from file_.errorString(), so call it right after the failed operation.
void BlobFile::ioFailure(const QString &what) const
{
    throw BdeError(
        BdeError::Kind::IoFailure,
        QStringLiteral("Soubor poznámek \"%1\" nelze %2: %3.").arg(displayName_, what, file_.errorString()),
        displayName_);
}

// A key of 0 leaves the header unencrypted, the same convention readRange and writeRange follow.
void BlobFile::create(const QString &path, quint32 key, const QString &displayName)
{
    QByteArray block = headerBlock();
    if (key)
        crypt::encryptBlob(block.data(), int(block.size()), key);
    PdxFile::writeWhole(path, block, displayName);
}

void BlobFile::open(const QString &path, bool writable, quint32 key, const QString &displayName)
{
    displayName_ = displayName;
    key_ = key;
    if (!QFileInfo::exists(path))
        throw BdeError(BdeError::Kind::FileNotFound,
                       QStringLiteral("Chybí soubor poznámek \"%1\".").arg(displayName), displayName);
    file_.setFileName(path);
    if (!file_.open((writable ? QIODevice::ReadWrite : QIODevice::ReadOnly) | QIODevice::Unbuffered))
        ioFailure(QStringLiteral("otevřít"));
    // The size must be known before the header is read, because readRange checks its bounds
    // against it.
    size_ = file_.size();
    if (size_ < kMbBlock)
        damaged(QStringLiteral("soubor je zkrácený"));
    const QByteArray head = readRange(0, 256);
    if (quint8(head[0]) != kMbHeader)
        damaged(QStringLiteral("chybí hlavička"));
}

QByteArray BlobFile::readRange(qint64 offset, qint64 length)
{
    if (offset < 0 || length < 0 || offset + length > size_)
        damaged(QStringLiteral("odkaz míří za konec souboru"));
    QByteArray out(length, '\0');
    if (!file_.seek(offset) || file_.read(out.data(), length) != length)
        ioFailure(QStringLiteral("přečíst"));
    if (key_)
        crypt::decryptBlob(out.data(), int(out.size()), key_);
    return out;
}

// Takes the bytes by value because encryption works in place and must not alter the caller's copy.
// size_ grows only when the range ends past it, so later bound checks and appends see the new end.
void BlobFile::writeRange(qint64 offset, QByteArray bytes)
{
    if (key_)
        crypt::encryptBlob(bytes.data(), int(bytes.size()), key_);
    PdxFile::writeAt(file_, offset, bytes, displayName_);
    size_ = std::max(size_, offset + bytes.size());
}

QByteArray BlobFile::read(const char *field, int fieldSize, bool graphic)
{
    const int leader = fieldSize - 10;
    const quint32 ref = le32(field + leader);
    const qint64 stored = le32(field + leader + 4);
    if (stored == 0)
        return {};
    // For a graphic the stored length counts 8 bytes that precede the picture, so 100 stored bytes
    // yield 92.
    const qint64 extra = graphic ? 8 : 0;
    if (stored < extra)
        damaged(QStringLiteral("obrázek má nesmyslnou délku"));
    const qint64 length = stored - extra;
    // A blob no longer than the leader lies in the record, and the reference is not looked at.
    if (length <= leader)
        return QByteArray(field, length);
    // Blocks start at multiples of 4096, so the low byte of the reference is free to carry an
    // index: 0x000020FF means offset 0x2000, index 0xFF.
    const qint64 offset = ref & 0xFFFFFF00u;
    const int index = int(ref & 0xFF);
    if (offset == 0 || offset % kMbBlock)
        damaged(QStringLiteral("nesmyslný odkaz na poznámku"));
    const QByteArray first = readRange(offset, kMbBlock);
    const quint8 type = quint8(first[0]);
    if (type == kMbSingle) {
        const int blocks = le16(first.constData() + 1);
        if (index != 0xFF || blocks < 1 || le32(first.constData() + 3) != quint32(stored))
            damaged(QStringLiteral("hlavička poznámky nesouhlasí"));
        const qint64 head = graphic ? 17 : 9;
        // Checked before the read so that a wrong length cannot reach into the blocks of the next
        // blob.
        if (head + length > qint64(blocks) * kMbBlock)
            damaged(QStringLiteral("poznámka přesahuje své bloky"));
        const QByteArray all =
            length + head <= kMbBlock ? first : readRange(offset, qint64(blocks) * kMbBlock);
        return all.mid(head, length);
    }
    if (type == kMbShared) {
        if (index >= 64)
            damaged(QStringLiteral("nesmyslné číslo poznámky ve sdíleném bloku"));
        // Slots are 5 bytes each from byte 12. Offset and length count in units of 16 bytes, with
        // the bytes used in the last unit in slot[4]: a count of 3 with 5 in the last gives 2 * 16
        // + 5 = 37. Data may not start inside the slot table, which ends at byte 332.
        const char *slot = first.constData() + 12 + index * 5;
        const int start = quint8(slot[0]) * 16;
        const qint64 slotLength = (qint64(quint8(slot[1])) - 1) * 16 + quint8(slot[4]);
        if (slotLength != stored || start < 12 + 64 * 5 || start + stored > kMbBlock)
            damaged(QStringLiteral("sdílený blok poznámek nesouhlasí"));
        return first.mid(start + extra, length);
    }
    damaged(QStringLiteral("odkaz míří na volný nebo neznámý blok"));
}

// Maps run length to first block. With blocks 1 and 2 free, a two-block blob at 3 and block 5 free
// at the end, the result is 2 -> 1 and 1 -> 5.
void BlobFile::scanFreeRuns()
{
    if (scanned_)
        return;
    scanned_ = true;
    freeRuns_.clear();
    const qint64 blocks = size_ / kMbBlock;
    qint64 runStart = -1;
    auto closeRun = [&](qint64 end) {
        if (runStart >= 0)
            freeRuns_.emplace(int(end - runStart), int(runStart));
        runStart = -1;
    };
    for (qint64 b = 1; b < blocks;) {
        const QByteArray head = readRange(b * kMbBlock, 256);
        const quint8 type = quint8(head[0]);
        if (type == kMbFree) {
            if (runStart < 0)
                runStart = b;
            ++b;
            continue;
        }
        closeRun(b);
        // The whole blob is skipped, as the first bytes of its later blocks are data and could
        // look like a block kind. The minimum of 1 keeps the loop moving when the count is 0.
        const int n = type == kMbSingle ? std::max(1, int(le16(head.constData() + 1))) : 1;
        b += n;
    }
    closeRun(blocks);
}

void BlobFile::write(const QByteArray &blob, char *field, int fieldSize, bool graphic)
{
    std::memset(field, 0, size_t(fieldSize));
    if (blob.isEmpty())
        return;
    const int leader = fieldSize - 10;
    const qint64 extra = graphic ? 8 : 0;
    const qint64 stored = blob.size() + extra;
    // The leader gets the start of the blob even when the rest goes to the file; read() then takes
    // everything from the file.
    std::memcpy(field, blob.constData(), size_t(std::min<qint64>(leader, blob.size())));
    putLe32(field + leader + 4, quint32(stored));
    if (blob.size() <= leader)
        return; // the record holds it all

    const qint64 head = 9 + extra;
    // Rounds up to whole blocks, head included: 5000 plain bytes need (9 + 5000 + 4095) / 4096 =
    // 2.
    const qint64 blockCount = (head + blob.size() + kMbBlock - 1) / kMbBlock;
    if (blockCount > 0xFFFF) // the block count of a blob head is 16 bits
        throw BdeError(BdeError::Kind::InvalidValue,
                       QStringLiteral("Poznámka pro soubor \"%1\" je delší než 256 MB.").arg(displayName_),
                       displayName_);
    const int blocks = int(blockCount);
    QByteArray image(qint64(blocks) * kMbBlock, '\0');
    image[0] = char(kMbSingle);
    putLe16(image.data() + 1, quint32(blocks));
    putLe32(image.data() + 3, quint32(stored));
    putLe16(image.data() + 7, 1);
    // Bytes 9 to 16 are the graphic's 8 extra bytes; the last four repeat the picture's length.
    if (graphic)
        putLe32(image.data() + 13, quint32(blob.size()));
    std::memcpy(image.data() + head, blob.constData(), size_t(blob.size()));

    scanFreeRuns();
    qint64 offset = 0;
    // The shortest run that is long enough, which spares longer ones for larger blobs.
    auto run = freeRuns_.lower_bound(blocks);
    if (run != freeRuns_.end()) {
        const int count = run->first, first = run->second;
        freeRuns_.erase(run);
        offset = qint64(first) * kMbBlock;
        if (count > blocks) {
            // The rest of the run stays free; its first block says so.
            QByteArray rest(256, '\0');
            rest[0] = char(kMbFree);
            putLe16(rest.data() + 1, 1);
            writeRange(qint64(first + blocks) * kMbBlock, rest);
            freeRuns_.emplace(count - blocks, first + blocks);
        }
    } else {
        // Appends at the next block boundary, so a file of 5000 bytes gets the blob at 8192.
        offset = (size_ + kMbBlock - 1) / kMbBlock * kMbBlock;
    }
    if (offset > 0xFFFFFF00LL)
        damaged(QStringLiteral("soubor poznámek je větší než 4 GB"));
    writeRange(offset, image);
    // The reference is set only after the blocks are written, so a failed write leaves none to
    // them. Index 0xFF marks a blob with blocks of its own.
    putLe32(field + leader, quint32(offset) | 0xFF);
    putLe16(field + leader + 8, 1);
}

// Frees only blobs with blocks of their own; those in shared blocks stay. Unlike read(), it
// returns quietly when the reference does not fit the file.
void BlobFile::release(const char *field, int fieldSize)
{
    const int leader = fieldSize - 10;
    const quint32 ref = le32(field + leader);
    const qint64 offset = ref & 0xFFFFFF00u;
    if (offset == 0 || (ref & 0xFF) != 0xFF || offset + kMbBlock > size_)
        return;
    QByteArray head = readRange(offset, 256);
    if (quint8(head[0]) != kMbSingle)
        return;
    const int blocks = le16(head.constData() + 1);
    if (blocks < 1 || offset + qint64(blocks) * kMbBlock > size_)
        return;
    // Every block is marked, not just the first, because the scan steps through free blocks one by
    // one.
    for (int b = 0; b < blocks; ++b) {
        QByteArray chunk = b == 0 ? head : readRange(offset + qint64(b) * kMbBlock, 256);
        chunk[0] = char(kMbFree);
        putLe16(chunk.data() + 1, 1);
        writeRange(offset + qint64(b) * kMbBlock, chunk);
    }
    // Before the first scan there is nothing to update, as the scan will find these blocks.
    // Afterwards the run is listed by itself, even beside another free run.
    if (scanned_)
        freeRuns_.emplace(blocks, int(offset / kMbBlock));
    file_.flush();
}

void BlobFile::truncate(qint64 oldSize)
{
    if (oldSize < size_) {
        WriteJournal::beforeResize(file_, oldSize);
        file_.resize(oldSize);
        size_ = oldSize;
        // Listed runs may lie in the part cut off, so the next write must scan again.
        scanned_ = false;
    }
}

} // namespace bde::paradox
