/*
 * Holds the records of a Paradox data file in memory as a chain of numbered blocks and writes the
 * changed blocks and the header back in place. open reads the header; loadChain, which needs the
 * key, then follows the chain into blocks_, while create and adopt start with an empty chain. A
 * row is addressed by its position in the chain, which locate turns into a block and an offset.
 * Changes to rows edit blocks_ and note block numbers in dirty_, and flush writes them out.
 * Between begin and commit the journal in saved_ lets rollback undo them.
 */
#include "platform/port/bde/paradox/PdxFile.h"
#include "platform/port/bde/paradox/WriteJournal.h"

#include "platform/port/bde/paradox/ParadoxCrypt.h"

#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace bde::paradox {

void PdxFile::ioFailure(const QString &what) const
{
    throw BdeError(BdeError::Kind::IoFailure,
                   QStringLiteral("Soubor \"%1\" nelze %2: %3.").arg(displayName_, what, file_.errorString()),
                   displayName_);
}

// Reads and parses the header only; there are no rows until loadChain has run.
void PdxFile::open(const QString &path, bool writable, const QString &displayName)
{
    displayName_ = displayName;
    // With no remembered copy, the next writeHeader writes the header whole instead of comparing.
    headerOnDisk_.clear();
    file_.setFileName(path);
    if (!QFileInfo::exists(path))
        throw BdeError(BdeError::Kind::FileNotFound,
                       QStringLiteral("Soubor \"%1\" neexistuje.").arg(displayName), displayName);
    // Unbuffered, because writeAt goes past QFile with pwrite; bytes buffered by QFile could then
    // be out of date.
    if (!file_.open((writable ? QIODevice::ReadWrite : QIODevice::ReadOnly) | QIODevice::Unbuffered)) {
        // A refused open for writing gets its own kind, so the caller can tell it from a read
        // failure.
        if (writable && file_.error() == QFileDevice::OpenError)
            throw BdeError(BdeError::Kind::ReadOnly,
                           QStringLiteral("Soubor \"%1\" nelze otevřít pro zápis: %2.")
                               .arg(displayName, file_.errorString()),
                           displayName);
        ioFailure(QStringLiteral("otevřít"));
    }
    const qint64 size = file_.size();
    const QByteArray head = file_.read(std::min<qint64>(size, 0x10000));
    // A file below 64 KB must yield all its bytes, a larger one exactly 65536; anything less is a
    // read error.
    if (head.size() != std::min<qint64>(size, 0x10000))
        ioFailure(QStringLiteral("přečíst"));
    header_ = parseHeader(head, size, displayName);
    recordSize_ = header_.recordSize;
    perBlock_ = header_.recordsPerBlock();
}

// Follows the next links from the first block and keeps only blocks that hold records. A key of 0
// means the blocks are not encrypted. The record count is taken from what was really read, not
// from the header; cutBytes_ and shortBy_ tell how much of the file was missing.
void PdxFile::loadChain(quint32 key)
{
    key_ = key;
    const qint64 size = file_.size();
    const int bs = header_.blockSize();
    const int fileBlocks = header_.fileBlocks;
    // One mark per block number, entry 0 unused. A link to a marked block is a loop that would
    // never end, and the numbers unmarked after the walk are free.
    std::vector<char> seen(size_t(fileBlocks) + 1, 0);
    std::vector<int> emptyInChain;
    blocks_.clear();
    count_ = 0;
    cutBytes_ = 0;
    int number = header_.numRecords > 0 || header_.firstBlock ? header_.firstBlock : 0;
    QByteArray buf(bs, '\0');
    while (number != 0) {
        if (number < 0 || number > fileBlocks || seen[size_t(number)])
            throw BdeError(BdeError::Kind::Damaged,
                           QStringLiteral("Tabulka Paradoxu \"%1\" je poškozená: řetěz bloků je přerušený.")
                               .arg(displayName_),
                           displayName_);
        seen[size_t(number)] = 1;
        const auto truncated = [this] {
            throw BdeError(
                BdeError::Kind::Damaged,
                QStringLiteral("Tabulka Paradoxu \"%1\" je poškozená: soubor je zkrácený.").arg(displayName_),
                displayName_);
        };
        // Block numbers start at 1: with a header of 2048 bytes and blocks of 2048, block 3 begins
        // at 2048 + 2 * 2048 = 6144.
        const qint64 offset = header_.headerSize + qint64(number - 1) * bs;
        // The bytes of the block the file holds: a whole block, or the part
        // of a last block up to where the writer stopped.
        const qint64 present = std::min<qint64>(bs, size - offset);
        if (present < kBlockHeadSize) {
            // A block the header counts and the file lacks: when every record
            // the header counts has been read, or the file was cut inside
            // an earlier block, the chain ends before it.
            if (count_ == header_.numRecords || cutBytes_ > 0)
                break;
            truncated();
        }
        // The buffer is reused, so without this a block only partly present would show bytes of
        // the block read before it.
        buf.fill('\0');
        if (!file_.seek(offset) || file_.read(buf.data(), present) != present)
            ioFailure(QStringLiteral("přečíst"));
        if (key_)
            crypt::decryptBlock(buf.data(), bs, key_, number);
        const int next = le16(buf.constData());
        // The head stores the bytes of the records less one record, hence signed. With records of
        // 100 bytes, 200 means three records, 0 means one and -100 none; 150 is refused as no
        // whole number of records.
        const qint16 addSize = qint16(le16(buf.constData() + 4));
        if (addSize < -recordSize_ || (addSize + recordSize_) % recordSize_ != 0 ||
            (addSize + recordSize_) / recordSize_ > perBlock_)
            throw BdeError(
                BdeError::Kind::Damaged,
                QStringLiteral("Tabulka Paradoxu \"%1\" je poškozená: blok %2 má nesmyslnou délku.")
                    .arg(displayName_)
                    .arg(number),
                displayName_);
        int n = (addSize + recordSize_) / recordSize_;
        if (kBlockHeadSize + qint64(n) * recordSize_ > present) {
            // The file ends inside this block's records (a writer stopped
            // part way): the whole records before the cut are read.
            cutBytes_ += kBlockHeadSize + qint64(n) * recordSize_ - present;
            // If the head claims five records of 100 bytes and 250 bytes follow it, cutBytes_
            // grows by 250 and two records are kept.
            n = int((present - kBlockHeadSize) / recordSize_);
        }
        if (n > 0) {
            blocks_.push_back(Block{number, buf.mid(kBlockHeadSize, n * recordSize_)});
            count_ += n;
        } else {
            emptyInChain.push_back(number);
        }
        number = next;
    }
    // Unmarked only after the walk, which needs the marks to notice a loop; from here on the empty
    // blocks count as free.
    for (int b : emptyInChain)
        seen[size_t(b)] = 0;
    freeBlocks_.clear();
    // Counted down so that the smallest number stands at the back, where takeFreeBlock takes it.
    for (int b = fileBlocks; b >= 1; --b)
        if (!seen[size_t(b)])
            freeBlocks_.push_back(b);
    // Empty blocks left in the chain are dropped from it; the next flush
    // relinks their neighbours so that a reused number cannot break the chain.
    if (!emptyInChain.empty() && file_.isWritable()) {
        // These numbers are no longer in blocks_, so the flush writes them as free blocks.
        for (int b : emptyInChain)
            dirty_.insert(b);
        for (size_t i = 0; i < blocks_.size(); ++i)
            dirty_.insert(blocks_[i].number);
    }
    startsValid_ = 0;
    reshaped_ = true;
    header_.numRecords = count_;
    // A partial block at the end does not count: if the header says 10 blocks and the file holds
    // seven and a half, shortBy_ is 3.
    const qint64 wholeBlocks = std::max<qint64>(0, size - header_.headerSize) / bs;
    shortBy_ = int(std::max<qint64>(0, fileBlocks - wholeBlocks));
}

// Takes a header for a file written from now on: new (create) or rewritten
// whole by the next flush (adopt).
void PdxFile::start(const QString &path, const PdxHeader &header, quint32 key, const QString &displayName,
                    bool writeHeaderNow)
{
    displayName_ = displayName;
    headerOnDisk_.clear();
    header_ = header;
    key_ = key;
    recordSize_ = header_.recordSize;
    perBlock_ = header_.recordsPerBlock();
    // Whatever counts the given header carries, the new chain is empty, so they are reset before
    // the header bytes are built.
    header_.numRecords = 0;
    header_.fileBlocks = header_.firstBlock = header_.lastBlock = 0;
    buildHeader(header_);
    if (writeHeaderNow)
        writeWhole(path, header_.raw, displayName);
    // Opened after writeWhole, never before: QSaveFile puts a new file in place of the old one,
    // and an earlier handle would go on writing to the replaced file.
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        ioFailure(QStringLiteral("otevřít"));
    blocks_.clear();
    freeBlocks_.clear();
    count_ = 0;
    startsValid_ = 0;
    reshaped_ = true;
}

void PdxFile::create(const QString &path, const PdxHeader &header, quint32 key, const QString &displayName)
{
    start(path, header, key, displayName, true);
}

// The old contents stay in the file until the next flush, which rewriteAll_ makes cut the file to
// its new length and write the whole chain.
void PdxFile::adopt(const QString &path, const PdxHeader &header, quint32 key, const QString &displayName)
{
    start(path, header, key, displayName, false);
    rewriteAll_ = true;
}

// QSaveFile writes to a temporary file and renames it on commit, so a failure leaves an existing
// file of that name as it was.
void PdxFile::writeWhole(const QString &path, const QByteArray &bytes, const QString &displayName)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw BdeError(BdeError::Kind::IoFailure,
                       QStringLiteral("Soubor \"%1\" nelze zapsat: %2.").arg(displayName, out.errorString()),
                       displayName);
}

// Brings starts_ up to date: entry i is the position of the first record of block i, and one more
// entry holds the total. Blocks of 3, 5 and 2 records give 0, 3, 8, 10. Entries up to and
// including startsValid_ still hold, so only the later ones are summed again.
void PdxFile::refreshStarts() const
{
    if (starts_.size() != blocks_.size() + 1) {
        // The changes that added or removed blocks lowered startsValid_ to
        // the first block they moved; the starts before it hold.
        starts_.resize(blocks_.size() + 1);
        startsValid_ = std::min(startsValid_, blocks_.size());
    }
    if (startsValid_ == 0)
        starts_[0] = 0;
    for (size_t i = startsValid_; i < blocks_.size(); ++i)
        starts_[i + 1] = starts_[i] + int(blocks_[i].data.size() / recordSize_);
    startsValid_ = blocks_.size();
}

// Needs a position from 0 to count_ - 1, which it does not check; an empty chain has no block to
// return.
void PdxFile::locate(int pos, int &blockIndex, int &offset) const
{
    refreshStarts();
    // A reader mostly asks for the block it asked for last, or the next.
    for (size_t b = lastBlock_; b < lastBlock_ + 2 && b + 1 < starts_.size(); ++b)
        if (starts_[b] <= pos && pos < starts_[b + 1]) {
            blockIndex = int(b);
            offset = pos - starts_[b];
            lastBlock_ = b;
            return;
        }
    // The last block whose start is <= pos.
    const auto it = std::upper_bound(starts_.begin(), starts_.end() - 1, pos);
    // The search leaves out the final total, so the result is at most the last block. With starts
    // 0, 3, 8, 10, position 9 stops behind the 8: block 2, offset 1.
    blockIndex = int(it - starts_.begin()) - 1;
    offset = pos - starts_[size_t(blockIndex)];
    lastBlock_ = size_t(std::max(blockIndex, 0));
}

// The pointer leads into the block's own bytes and holds only until the rows change; copy the
// record before inserting, replacing or removing one.
const char *PdxFile::record(int pos) const
{
    int bi = 0, off = 0;
    locate(pos, bi, off);
    return blocks_[size_t(bi)].data.constData() + qsizetype(off) * recordSize_;
}

int PdxFile::blockNumberAt(int pos) const
{
    int bi = 0, off = 0;
    locate(pos, bi, off);
    return blocks_[size_t(bi)].number;
}

// Binary search for the first position whose record is not less, or count_ when all are less. The
// records must already stand in the order that recordLess tests.
int PdxFile::lowerBound(const std::function<bool(const char *)> &recordLess) const
{
    int lo = 0, hi = count_;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (recordLess(record(mid)))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int PdxFile::takeFreeBlock()
{
    if (!freeBlocks_.empty()) {
        // The smallest free number keeps the file compact.
        const int b = freeBlocks_.back();
        freeBlocks_.pop_back();
        return b;
    }
    // Block heads and links store numbers in 16 bits, so 65535 is the highest that can be linked.
    if (header_.fileBlocks >= 0xFFFF)
        throw BdeError(BdeError::Kind::IoFailure,
                       QStringLiteral("Tabulka \"%1\" je plná (65535 bloků).").arg(displayName_),
                       displayName_);
    return ++header_.fileBlocks;
}

// Must be called before the change it announces, as it copies the block in its present state. It
// serves two readers: changes_ for the primary index and, between begin and commit, the journal
// for rollback.
void PdxFile::record(JournalEntry::Kind kind, int blockIndex)
{
    // A table without a primary index never asks: past a bound the index is
    // rebuilt whole instead.
    if (kind == JournalEntry::Replaced || changes_.size() >= 4096) {
        // The single changes are pointless once the whole index is to be rebuilt, and none are
        // collected until takeIndexChanges resets the flag.
        reshaped_ = true;
        changes_.clear();
    } else if (!reshaped_) {
        changes_.push_back(ChainChange{kind == JournalEntry::Modified   ? ChainChange::Modified
                                       : kind == JournalEntry::Inserted ? ChainChange::Inserted
                                                                        : ChainChange::Removed,
                                       blockIndex});
    }
    if (!saved_)
        return;
    // An inserted block needs only its index to be undone. The index counts as of this moment,
    // which is why rollback must go backwards.
    JournalEntry e{kind, blockIndex, {}, {}};
    if (kind == JournalEntry::Modified || kind == JournalEntry::Removed)
        e.block = blocks_[size_t(blockIndex)];
    if (kind == JournalEntry::Replaced)
        e.all = blocks_;
    saved_->journal.push_back(std::move(e));
}

// Stores the block's number, since indexes shift when blocks come and go. An index outside the
// chain is ignored, so markNeighbours may ask past either end.
void PdxFile::markDirty(int blockIndex)
{
    if (blockIndex >= 0 && size_t(blockIndex) < blocks_.size())
        dirty_.insert(blocks_[size_t(blockIndex)].number);
}

// The blocks on both sides carry this block's number in their links and must be rewritten when it
// is added or removed.
void PdxFile::markNeighbours(int blockIndex)
{
    markDirty(blockIndex - 1);
    markDirty(blockIndex + 1);
}

// Inserts a record before position pos; pos at or past count_ appends. Returns the numbers of
// blocks newly put into the chain, so that the caller can correct what it remembers about the rows
// in them. The key order is the caller's business.
std::vector<int> PdxFile::insertAt(int pos, const QByteArray &rec)
{
    std::vector<int> created;
    if (blocks_.empty()) {
        record(JournalEntry::Inserted, 0);
        blocks_.push_back(Block{takeFreeBlock(), rec});
        created.push_back(blocks_.back().number);
        markDirty(0);
        ++count_;
        startsValid_ = 0;
        return created;
    }
    int bi = 0, off = 0;
    if (pos >= count_) {
        bi = int(blocks_.size()) - 1;
        off = int(blocks_[size_t(bi)].data.size() / recordSize_);
    } else {
        locate(pos, bi, off);
        // At a block boundary, an earlier block with room takes the record.
        if (off == 0 && bi > 0 && blocks_[size_t(bi - 1)].data.size() / recordSize_ < perBlock_) {
            // The position stays the same: behind the last record of the earlier block is also
            // before the first of this one.
            --bi;
            off = int(blocks_[size_t(bi)].data.size() / recordSize_);
        }
    }
    Block *block = &blocks_[size_t(bi)];
    const int n = int(block->data.size() / recordSize_);
    if (n < perBlock_) {
        record(JournalEntry::Modified, bi);
        block->data.insert(qsizetype(off) * recordSize_, rec);
        markDirty(bi);
    } else if (off == n) {
        // Appending behind a full block: a new block keeps the full one full.
        record(JournalEntry::Inserted, bi + 1);
        blocks_.insert(blocks_.begin() + bi + 1, Block{takeFreeBlock(), rec});
        created.push_back(blocks_[size_t(bi + 1)].number);
        markDirty(bi + 1);
        markNeighbours(bi + 1);
    } else {
        // Splits a full block in the middle. With 8 records, half is 4: a record for offset 4 goes
        // to the end of the lower block (5 and 4 records), one for offset 6 to offset 2 of the
        // upper.
        const int half = n / 2;
        record(JournalEntry::Modified, bi);
        record(JournalEntry::Inserted, bi + 1);
        Block upper{takeFreeBlock(), block->data.mid(qsizetype(half) * recordSize_)};
        block->data.truncate(qsizetype(half) * recordSize_);
        blocks_.insert(blocks_.begin() + bi + 1, std::move(upper));
        created.push_back(blocks_[size_t(bi + 1)].number);
        // The insert may have moved the vector's storage, so the old pointer can no longer be
        // used.
        block = &blocks_[size_t(bi)];
        if (off <= half)
            block->data.insert(qsizetype(off) * recordSize_, rec);
        else
            blocks_[size_t(bi + 1)].data.insert(qsizetype(off - half) * recordSize_, rec);
        markDirty(bi);
        markDirty(bi + 1);
        markNeighbours(bi + 1);
    }
    ++count_;
    // The start of block bi depends only on the blocks before it and still holds; the later ones
    // are summed again.
    startsValid_ = std::min(startsValid_, size_t(bi));
    return created;
}

// The record must be exactly recordSize_ bytes long. No position moves, so the block starts stay
// valid.
void PdxFile::replaceAt(int pos, const QByteArray &rec)
{
    int bi = 0, off = 0;
    locate(pos, bi, off);
    record(JournalEntry::Modified, bi);
    blocks_[size_t(bi)].data.replace(qsizetype(off) * recordSize_, recordSize_, rec);
    markDirty(bi);
}

// Takes out one record, and the block too when that was its last. The journal then gets two
// entries, the block with the record and the block emptied; undone backwards, they put back the
// empty block first and then its contents.
void PdxFile::removeAt(int pos)
{
    int bi = 0, off = 0;
    locate(pos, bi, off);
    record(JournalEntry::Modified, bi);
    Block &block = blocks_[size_t(bi)];
    block.data.remove(qsizetype(off) * recordSize_, recordSize_);
    // Noted before a possible erase, so that a block leaving the chain is still written, then as a
    // free block.
    dirty_.insert(block.number);
    if (block.data.isEmpty()) {
        const int number = block.number;
        // Must come before the erase, while bi - 1 and bi + 1 are still the blocks on either side.
        markNeighbours(bi);
        record(JournalEntry::Removed, bi);
        blocks_.erase(blocks_.begin() + bi);
        freeBlocks_.push_back(number);
        // Keeps the smallest number at the back for takeFreeBlock.
        std::sort(freeBlocks_.begin(), freeBlocks_.end(), std::greater<int>());
    }
    --count_;
    startsValid_ = std::min(startsValid_, size_t(bi));
}

// Block numbering starts over, so the next flush cuts the file back to its header unless rows are
// added first.
void PdxFile::clear()
{
    record(JournalEntry::Replaced, 0);
    blocks_.clear();
    freeBlocks_.clear();
    count_ = 0;
    header_.fileBlocks = 0;
    rewriteAll_ = true;
    startsValid_ = 0;
}

// Replaces the rows by the given records in the given order, packed full: 10 records at 4 per
// block become blocks 1, 2 and 3 with 4, 4 and 2.
void PdxFile::rebuild(const std::vector<QByteArray> &records)
{
    clear();
    const int per = std::max(1, perBlock_);
    for (size_t i = 0; i < records.size(); i += size_t(per)) {
        Block b{++header_.fileBlocks, {}};
        for (size_t j = i; j < std::min(records.size(), i + size_t(per)); ++j)
            b.data += records[j];
        blocks_.push_back(std::move(b));
    }
    count_ = int(records.size());
}

// Builds the bytes of a block as they stand in the file. The result shares imageBuffer_, so the
// caller should let go of it before the next call; otherwise Qt copies the buffer.
QByteArray PdxFile::blockImage(int bi) const
{
    const Block &b = blocks_[size_t(bi)];
    // One buffer serves every block written (no allocation per post).
    QByteArray &img = imageBuffer_;
    if (img.size() != header_.blockSize())
        img = QByteArray(header_.blockSize(), '\0');
    // The buffer still holds the last block written; without clearing, its bytes would remain
    // behind a shorter one.
    std::memset(img.data(), 0, size_t(img.size()));
    const int next = size_t(bi + 1) < blocks_.size() ? blocks_[size_t(bi + 1)].number : 0;
    const int prev = bi > 0 ? blocks_[size_t(bi - 1)].number : 0;
    putLe16(img.data(), quint32(next));
    putLe16(img.data() + 2, quint32(prev));
    // Bytes of records less one record, as loadChain reads it: three records of 100 bytes give
    // 200.
    putLe16(img.data() + 4, quint32(qint16(b.data.size() - recordSize_)));
    std::memcpy(img.data() + kBlockHeadSize, b.data.constData(), size_t(b.data.size()));
    // Comes last, as it covers the head too. The block's number goes into the encryption, so an
    // image fits only its own place.
    if (key_)
        crypt::encryptBlock(img.data(), int(img.size()), key_, b.number);
    return img;
}

// No links and a length of minus one record, which loadChain reads as zero records.
QByteArray PdxFile::freeBlockImage() const
{
    QByteArray img(header_.blockSize(), '\0');
    putLe16(img.data() + 4, quint32(qint16(-recordSize_)));
    return img;
}

// pwrite may write less than asked, so the loop goes on from where it stopped and repeats a call
// interrupted by a signal. A result of 0 leaves no errno and is reported as a full disk. The write
// journal is told of the range before any byte changes.
void PdxFile::writeAt(QFile &file, qint64 offset, const QByteArray &bytes, const QString &displayName)
{
    WriteJournal::beforeWrite(file, offset, bytes.size());
    const int fd = file.handle();
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(offset + done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        throw BdeError(BdeError::Kind::IoFailure,
                       QStringLiteral("Soubor \"%1\" nelze zapsat: %2.")
                           .arg(displayName, QString::fromLocal8Bit(strerror(n < 0 ? errno : ENOSPC))),
                       displayName);
    }
}

void PdxFile::writeAt(qint64 offset, const QByteArray &bytes)
{
    writeAt(file_, offset, bytes, displayName_);
}

// Hands over the chain changes since the last call and starts collecting anew. True means that the
// list is left empty and the index must be rebuilt from the whole chain.
bool PdxFile::takeIndexChanges(std::vector<ChainChange> &changes)
{
    const bool all = reshaped_;
    changes.swap(changes_);
    changes_.clear();
    if (all)
        changes.clear();
    reshaped_ = false;
    return all;
}

void PdxFile::syncHeader()
{
    header_.numRecords = count_;
    header_.firstBlock = blocks_.empty() ? 0 : blocks_.front().number;
    header_.lastBlock = blocks_.empty() ? 0 : blocks_.back().number;
    patchHeader(header_);
}

// Index in blocks_ of a block number, or -1 when the block is not in the chain.
int PdxFile::chainIndexOf(int number) const
{
    // The remembered places are checked, and looked up again all at once
    // when one is out of date (blocks were inserted or removed before it).
    const auto known = [&] {
        if (size_t(number) >= chainIndex_.size())
            return -1;
        const int at = chainIndex_[size_t(number)];
        // A remembered place counts only if the block there still has this number: if block 7 was
        // at index 3 and block 9 is there now, the entry is out of date.
        return at >= 0 && size_t(at) < blocks_.size() && blocks_[size_t(at)].number == number ? at : -1;
    };
    if (const int at = known(); at >= 0)
        return at;
    // A block just added at the end of the chain (appending rows).
    if (!blocks_.empty() && blocks_.back().number == number) {
        if (size_t(number) >= chainIndex_.size())
            chainIndex_.resize(size_t(number) + 1, -1);
        chainIndex_[size_t(number)] = int(blocks_.size()) - 1;
        return int(blocks_.size()) - 1;
    }
    chainIndex_.assign(size_t(header_.fileBlocks) + 1, -1);
    for (size_t i = 0; i < blocks_.size(); ++i)
        if (size_t(blocks_[i].number) < chainIndex_.size())
            chainIndex_[size_t(blocks_[i].number)] = int(i);
    return known();
}

// Writes the noted blocks but leaves dirty_ as it is, so that after a failure they are still
// known.
void PdxFile::writeDirtyBlocks()
{
    const int bs = header_.blockSize();
    if (rewriteAll_) {
        // Everything from scratch: trailing blocks beyond the new end go away.
        for (size_t i = 0; i < blocks_.size(); ++i)
            dirty_.insert(blocks_[i].number);
        WriteJournal::beforeResize(file_, header_.headerSize + qint64(header_.fileBlocks) * bs);
        if (!file_.resize(header_.headerSize + qint64(header_.fileBlocks) * bs))
            ioFailure(QStringLiteral("zkrátit"));
    }
    if (dirty_.empty())
        return;
    for (int number : dirty_) {
        // Numbers beyond the end belong to blocks dropped when the chain was renumbered or put
        // back; writing them would lengthen the file again.
        if (number > header_.fileBlocks)
            continue;
        QByteArray img;
        if (const int at = chainIndexOf(number); at >= 0) {
            img = blockImage(at);
        } else {
            img = freeBlockImage();
            if (key_)
                crypt::encryptBlock(img.data(), int(img.size()), key_, number);
        }
        writeAt(header_.headerSize + qint64(number - 1) * bs, img);
    }
}

void PdxFile::writeHeader()
{
    const QByteArray &raw = header_.raw;
    // Taken out before writing: if a write throws, the copy stays empty and the next call writes
    // the whole header rather than trusting bytes that may be half written.
    const QByteArray before = std::exchange(headerOnDisk_, QByteArray());
    if (before.size() != raw.size()) {
        writeAt(0, raw);
    } else {
        // A post changes a few counters of the header: only the bytes from
        // the first to the last that differ are written.
        const char *now = raw.constData(), *was = before.constData();
        const qsizetype first = std::mismatch(now, now + raw.size(), was).first - now;
        qsizetype last = raw.size();
        // The counters a post changes stand in the first 0x78 bytes; the
        // field descriptions behind them mostly stay as they were.
        constexpr qsizetype kCounters = 0x78;
        if (last > kCounters && first <= kCounters &&
            std::memcmp(now + kCounters, was + kCounters, size_t(last - kCounters)) == 0)
            last = kCounters;
        // If only bytes 6 to 9 differ, first is 6 and last becomes 10, and 4 bytes are written.
        // With no difference first equals last and nothing is.
        while (last > first && now[last - 1] == was[last - 1])
            --last;
        if (first < last)
            writeAt(first, raw.mid(first, last - first));
    }
    headerOnDisk_ = raw;
}

// Blocks go before the header, so a failed block write leaves the header in the file as it was.
// The counters must be synced before writeHeader compares the bytes.
void PdxFile::flush()
{
    writeDirtyBlocks();
    syncHeader();
    writeHeader();
    // Only now: a rollback must know every block a failed flush may have hit.
    dirty_.clear();
    rewriteAll_ = false;
}

bool PdxFile::changedOnDisk() const
{
    // Every change of the rows changes the counters of the header's first
    // bytes (record count, blocks, the change counter).
    constexpr qsizetype kCompared = 0x78;
    // Compared with the header as last read or written here. A failed or short read also counts as
    // a change.
    const qsizetype n = std::min<qsizetype>(header_.raw.size(), kCompared);
    char onDisk[kCompared];
    const ssize_t got = ::pread(file_.handle(), onDisk, size_t(n), 0);
    return got != n || std::memcmp(onDisk, header_.raw.constData(), size_t(n)) != 0;
}

void PdxFile::checkUnchanged()
{
    if (changedOnDisk())
        throw changedMeanwhile(displayName_);
}

// Saves the counters and the free list but no blocks; record copies those one by one as they
// change, so the cost follows the size of the change, not of the table.
void PdxFile::begin()
{
    saved_ = std::make_unique<State>(State{{},
                                           freeBlocks_,
                                           header_.fileBlocks,
                                           count_,
                                           header_.numRecords,
                                           header_.autoInc,
                                           header_.raw,
                                           rewriteAll_});
    savedDirty_ = dirty_;
}

// Writes nothing; it only drops the journal, after which rollback does nothing.
void PdxFile::commit()
{
    saved_.reset();
}

void PdxFile::rollback()
{
    if (!saved_)
        return;
    std::set<int> touched = dirty_;
    touched.insert(savedDirty_.begin(), savedDirty_.end());
    bool rewrote = rewriteAll_;
    const int oldFileBlocks = saved_->fileBlocks;
    // Backwards, since each index holds only for the chain as it was at that step. A split is
    // undone by erasing the upper block, then restoring the full lower one.
    for (auto e = saved_->journal.rbegin(); e != saved_->journal.rend(); ++e) {
        switch (e->kind) {
        case JournalEntry::Modified:
            blocks_[size_t(e->index)] = std::move(e->block);
            break;
        case JournalEntry::Inserted:
            blocks_.erase(blocks_.begin() + e->index);
            break;
        case JournalEntry::Removed:
            blocks_.insert(blocks_.begin() + e->index, std::move(e->block));
            break;
        case JournalEntry::Replaced:
            blocks_ = std::move(e->all);
            // The file may already have been cut or renumbered, so single blocks are not enough
            // and the whole chain is written.
            rewrote = true;
            break;
        }
    }
    freeBlocks_ = std::move(saved_->freeBlocks);
    header_.fileBlocks = oldFileBlocks;
    count_ = saved_->count;
    header_.numRecords = saved_->numRecords;
    header_.autoInc = saved_->autoInc;
    header_.raw = saved_->raw;
    const bool savedRewrite = saved_->rewriteAll;
    saved_.reset();
    // The changes collected for the index describe a chain that no longer exists.
    reshaped_ = true;
    startsValid_ = 0;
    // Put back on disk what the failed change may have overwritten, and the
    // header exactly as it was.
    dirty_.clear();
    // Blocks past the old end are cut off by the resize below and need no writing.
    for (int number : touched)
        if (number <= oldFileBlocks)
            dirty_.insert(number);
    rewriteAll_ = rewrote;
    try {
        WriteJournal::beforeResize(file_, header_.headerSize + qint64(oldFileBlocks) * header_.blockSize());
        file_.resize(header_.headerSize + qint64(oldFileBlocks) * header_.blockSize());
        writeDirtyBlocks();
        // After a failed write the header bytes in the file are unknown, so it is written whole.
        headerOnDisk_.clear();
        writeHeader();
        rewriteAll_ = savedRewrite;
    } catch (const BdeError &) {
        // The disk refused twice; the memory is right and the next flush retries.
        rewriteAll_ = true;
    }
    // What was waiting before begin is still due at the next flush.
    dirty_ = savedDirty_;
}

} // namespace bde::paradox
