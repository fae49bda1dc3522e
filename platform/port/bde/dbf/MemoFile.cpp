/*
 * Stores memos in a .DBT file and fetches them by the number of their first block. The constructor
 * settles the block size before it works out the next free block, because every offset and the
 * count of blocks in the file depend on that size. Writing lays out whole padded blocks, takes the
 * free position afresh from the file, and either overwrites a dBASE IV memo in place or appends
 * and then moves the header's pointer. Reading from the open file and reading from bytes in memory
 * follow the same format rules in separate code, so a change to one belongs in the other too.
 * Failures leave as BdeError exceptions.
 */
#include "platform/port/bde/dbf/MemoFile.h"

#include <QFileInfo>
#include <QSaveFile>

namespace bde::dbf {
namespace {

constexpr int kHeaderBlockSize = 512;
constexpr quint32 kMemo4Signature = 0x0008FFFF; // bytes FF FF 08 00
constexpr int kMemo4BlockHeader = 8;

[[noreturn]] void throwMemoIo(const QString &path, const QString &what)
{
    throw BdeError(BdeError::Kind::IoFailure,
                   QStringLiteral("Soubor memo %1: %2.").arg(shortName(path), what), path);
}

// Memo content of a dBASE III block run: up to the first 0x1A.
QByteArray cutAtEndMark(QByteArray bytes)
{
    // Without a mark the bytes come back whole, so a last memo that lacks one runs to the end of
    // the file.
    const qsizetype end = bytes.indexOf(kEndOfFile);
    if (end >= 0)
        bytes.truncate(end);
    return bytes;
}

} // namespace

MemoFile::MemoFile(const QString &path, MemoLayout layout, bool readOnly)
    : path_(path), layout_(layout), file_(path)
{
    if (!QFileInfo::exists(path))
        throw BdeError(BdeError::Kind::FileNotFound,
                       QStringLiteral("Soubor memo %1 tabulky neexistuje.").arg(shortName(path)), path);
    if (!file_.open((readOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite) | QIODevice::Unbuffered))
        throwMemoIo(path, QStringLiteral("nelze otevřít (%1)").arg(file_.errorString()));
    const QByteArray header = file_.read(kHeaderBlockSize);
    if (header.size() < 24)
        throwDamaged(path, QStringLiteral("hlavička souboru memo je zkrácená"));
    if (layout_ == MemoLayout::DBase4) {
        // A stored size of 0 stands for 512. Otherwise only multiples of 64 pass: 1024 is
        // accepted, 100 is refused as damage.
        const int size = readU16(header, 20);
        blockSize_ = size == 0 ? 512 : size;
        if (blockSize_ < 64 || blockSize_ % 64 != 0)
            throwDamaged(path, QStringLiteral("soubor memo má chybnou velikost bloku %1").arg(blockSize_));
    }
    readNextFree(header);
}

// Needs blockSize_ set and looks at only the first four bytes of the header, so write can pass
// just those. With 512-byte blocks a file of 1300 bytes counts as 3 blocks (0 to 2): a pointer of
// 2 is raised to 3, a pointer of 5 stays.
void MemoFile::readNextFree(QByteArrayView header)
{
    nextFree_ = readU32(header, 0);
    // Writers disagree whether the pointer may lie behind the end; keep
    // appending behind whichever is further.
    const quint64 blocksInFile = (quint64(file_.size()) + blockSize_ - 1) / blockSize_;
    if (nextFree_ < blocksInFile)
        nextFree_ = quint32(std::min<quint64>(blocksInFile, 0xFFFFFFFFu));
    // Block 0 is the header, and 0 also means "no memo" in a field, so it must never be handed
    // out.
    if (nextFree_ == 0)
        nextFree_ = 1;
}

QByteArray MemoFile::emptyHeader(MemoLayout layout, const QString &tableBaseName, int blockSize)
{
    QByteArray header(layout == MemoLayout::DBase4 ? blockSize : kHeaderBlockSize, '\0');
    writeU32(header, 0, 1);
    if (layout == MemoLayout::DBase4) {
        // Cut to eight bytes before it is placed, so the name ends ahead of the block size at byte
        // 20; "customers" becomes "CUSTOMER".
        const QByteArray name = tableBaseName.toLatin1().left(8).toUpper();
        header.replace(8, name.size(), name);
        writeU16(header, 20, quint16(blockSize));
    } else {
        header[16] = 0x03;
    }
    return header;
}

void MemoFile::create(const QString &path, MemoLayout layout, const QString &tableBaseName)
{
    // QSaveFile replaces an existing file only at commit, so a failed write leaves the old memo
    // file as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(emptyHeader(layout, tableBaseName)) < 0 || !out.commit())
        throwMemoIo(path, QStringLiteral("nelze zapsat (%1)").arg(out.errorString()));
}

QByteArray MemoFile::readFrom(QByteArrayView file, MemoLayout layout, quint32 block, const QString &name)
{
    int blockSize = 512;
    if (layout == MemoLayout::DBase4 && file.size() >= 24) {
        const int size = readU16(file, 20);
        blockSize = size == 0 ? 512 : size;
        if (blockSize < 64 || blockSize % 64 != 0)
            throwDamaged(name, QStringLiteral("soubor memo má chybnou velikost bloku"));
    }
    // Multiplied in 64 bits, since a large block number from a damaged table would wrap in 32 bits
    // and point at some other memo.
    const quint64 start = quint64(block) * quint64(blockSize);
    if (block == 0 || start >= quint64(file.size()))
        throwDamaged(name, QStringLiteral("memo odkazuje na blok %1 za koncem souboru").arg(block));
    const QByteArrayView rest = file.sliced(qsizetype(start));
    if (layout == MemoLayout::DBase4 && rest.size() >= kMemo4BlockHeader &&
        readU32(rest, 0) == kMemo4Signature) {
        // The length counts its own 8 header bytes: 13 means 5 bytes of text, 8 an empty memo, and
        // less than 8 would make the subtraction below wrap.
        const quint32 length = readU32(rest, 4);
        if (length < kMemo4BlockHeader || length > quint64(rest.size()))
            throwDamaged(name, QStringLiteral("memo v bloku %1 má chybnou délku %2").arg(block).arg(length));
        return rest.sliced(kMemo4BlockHeader, length - kMemo4BlockHeader).toByteArray();
    }
    // dBASE III text, or a dBASE IV block some writer left without its header.
    return cutAtEndMark(rest.toByteArray());
}

QByteArray MemoFile::read(quint32 block) const
{
    const quint64 start = quint64(block) * quint64(blockSize_);
    const qint64 size = file_.size();
    if (block == 0 || start >= quint64(size))
        throwDamaged(path_, QStringLiteral("memo odkazuje na blok %1 za koncem souboru").arg(block));
    if (!file_.seek(qint64(start)))
        throwMemoIo(path_, QStringLiteral("nelze číst (%1)").arg(file_.errorString()));
    if (layout_ == MemoLayout::DBase4) {
        const QByteArray head = file_.read(kMemo4BlockHeader);
        if (head.size() == kMemo4BlockHeader && readU32(head, 0) == kMemo4Signature) {
            const quint32 length = readU32(head, 4);
            if (length < kMemo4BlockHeader || quint64(length) > quint64(size) - start)
                throwDamaged(path_,
                             QStringLiteral("memo v bloku %1 má chybnou délku %2").arg(block).arg(length));
            return file_.read(length - kMemo4BlockHeader);
        }
        // The 8 bytes just read were not a memo header but belong to the text, so reading starts
        // again at the block.
        file_.seek(qint64(start));
    }
    // Read block by block up to the end mark.
    QByteArray out;
    while (!file_.atEnd()) {
        const QByteArray chunk = file_.read(blockSize_);
        if (chunk.isEmpty())
            break;
        const qsizetype end = chunk.indexOf(kEndOfFile);
        if (end >= 0) {
            out.append(chunk.first(end));
            break;
        }
        out.append(chunk);
    }
    return out;
}

quint32 MemoFile::write(const QByteArray &data, quint32 oldBlock)
{
    // An empty memo takes no blocks, and the blocks it had before are left untouched.
    if (data.isEmpty())
        return 0;
    QByteArray payload;
    if (layout_ == MemoLayout::DBase4) {
        payload = QByteArray(kMemo4BlockHeader, '\0');
        writeU32(payload, 0, kMemo4Signature);
        writeU32(payload, 4, quint32(data.size() + kMemo4BlockHeader));
        payload += data;
    } else {
        // A dBASE III memo ends at its first end mark: one inside would cut it.
        if (data.contains(kEndOfFile))
            throw BdeError(
                BdeError::Kind::InvalidValue,
                QStringLiteral("Memo nelze uložit do souboru %1: obsahuje bajt 0x1A, který ve formátu "
                               "dBASE III memo ukončuje.")
                    .arg(shortName(path_)),
                path_);
        payload = data + QByteArray(2, kEndOfFile);
    }
    // Rounded up to whole blocks: 505 bytes of dBASE IV text plus the 8-byte header make 513,
    // which takes two blocks of 512 and is padded to 1024.
    const quint32 blocks = quint32((payload.size() + blockSize_ - 1) / blockSize_);
    payload.append(QByteArray(qsizetype(blocks) * blockSize_ - payload.size(), '\0'));
    // Another writer of the table may have appended memos meanwhile: new
    // blocks go behind the file's end as it is now.
    if (file_.seek(0)) {
        // If the pointer cannot be read, the position known from the last call stays in use.
        const QByteArray pointer = file_.read(4);
        if (pointer.size() == 4)
            readNextFree(pointer);
    }

    // A dBASE IV memo that still fits the blocks it had is rewritten in place.
    if (layout_ == MemoLayout::DBase4 && oldBlock > 0 && oldBlock < nextFree_) {
        if (file_.seek(qint64(oldBlock) * blockSize_)) {
            const QByteArray head = file_.read(kMemo4BlockHeader);
            if (head.size() == kMemo4BlockHeader && readU32(head, 0) == kMemo4Signature) {
                // The length comes from the file: counted in 64 bits, so
                // that a length near 4 GiB cannot wrap to a few blocks.
                const quint64 oldBlocks = (quint64(readU32(head, 4)) + blockSize_ - 1) / blockSize_;
                // The room is judged by the stored length, not by what the memo once had: a length
                // of 600 gives two blocks of 512, but after shrinking to one block only that one
                // counts. The old run must also end before the next free block, so that a wrong
                // length cannot lead the write past the used area.
                if (blocks <= oldBlocks && quint64(oldBlock) + oldBlocks <= nextFree_) {
                    writeAt(qint64(oldBlock) * blockSize_, payload);
                    flush();
                    return oldBlock;
                }
            }
        }
    }
    if (quint64(nextFree_) + blocks > 0xFFFFFFFFull)
        throwMemoIo(path_, QStringLiteral("soubor memo je plný"));
    const quint32 block = nextFree_;
    // The memo goes out before the pointer. If writing stops in between, the header still names
    // the old position, and readNextFree goes by the file's length and skips the blocks already
    // there.
    writeAt(qint64(block) * blockSize_, payload);
    QByteArray pointer(4, '\0');
    writeU32(pointer, 0, block + blocks);
    writeAt(0, pointer);
    flush();
    // Moved on only after the flush, so a failed write leaves the position unchanged.
    nextFree_ = block + blocks;
    return block;
}

void MemoFile::clear()
{
    QString base = QFileInfo(path_).completeBaseName();
    const QByteArray header = emptyHeader(layout_, base, blockSize_);
    // Block numbers handed out earlier no longer lead to their memos after this, so the table's
    // fields must not keep them.
    if (!file_.resize(0))
        throwMemoIo(path_, QStringLiteral("nelze zkrátit (%1)").arg(file_.errorString()));
    writeAt(0, header);
    flush();
    nextFree_ = 1;
}

void MemoFile::writeAt(qint64 offset, const QByteArray &bytes)
{
    if (const QString error = writeAtOffset(file_, offset, bytes); !error.isEmpty())
        throwMemoIo(path_, QStringLiteral("nelze zapsat (%1)").arg(error));
}

void MemoFile::flush()
{
    if (!file_.flush())
        throwMemoIo(path_, QStringLiteral("nelze zapsat (%1)").arg(file_.errorString()));
}

} // namespace bde::dbf
