#pragma once

// One Paradox file with data blocks (.DB or .Xnn) held in memory: the
// header, and the chain of blocks with their records in chain order.
//
// Changes are made in memory first and mark the blocks they touch; flush()
// writes only those blocks and the header, so that a posted row costs one or
// two block writes whatever the size of the table. begin()/rollback() bracket
// a change: rollback puts the memory back as it was and rewrites the blocks
// the failed change had touched.

#include "platform/port/bde/paradox/ParadoxFormat.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace bde::paradox {

class PdxFile {
public:
    struct Block {
        int number = 0;  // 1-based physical block number
        QByteArray data; // the block's records, back to back
    };
    // A change of the chain, by position: a block changed its records, was
    // inserted before `index` or removed from it. Applied in order, the
    // changes turn the chain as it was into the chain as it is.
    struct ChainChange {
        enum Kind { Modified, Inserted, Removed } kind;
        int index;
    };

    PdxFile() = default;
    PdxFile(const PdxFile &) = delete;
    PdxFile &operator=(const PdxFile &) = delete;

    // Opens an existing file and reads its header; throws FileNotFound,
    // Damaged, Foreign or IoFailure naming `displayName`.
    void open(const QString &path, bool writable, const QString &displayName);
    // Reads the chain of data blocks (unscrambling them with `key`). A file
    // shorter than its header says is read as far as every block of the
    // chain holds its records (a writer may stop the file behind the last
    // record); see shortBy().
    void loadChain(quint32 key);
    // Blocks the header counts and the file does not hold whole; 0 for a
    // file of its full length. Such a file must not be written to: its
    // header and its length disagree about where the next block goes.
    int shortBy() const { return shortBy_; }
    // Bytes of records the file lacks because it ends inside the records of
    // a block; 0 when every record of the chain is whole. Such a file is
    // read up to its last whole record (and is short, see shortBy()).
    qint64 cutBytes() const { return cutBytes_; }
    // Creates (truncates) the file and writes the header; the file is empty.
    void create(const QString &path, const PdxHeader &header, quint32 key, const QString &displayName);
    // Starts a file whose content will be written from scratch by the next
    // flush (used for index files rebuilt in full).
    void adopt(const QString &path, const PdxHeader &header, quint32 key, const QString &displayName);

    PdxHeader &header() { return header_; }
    const PdxHeader &header() const { return header_; }
    QFile &file() { return file_; }
    const QFile &file() const { return file_; }
    const QString &displayName() const { return displayName_; }
    quint32 key() const { return key_; }

    int count() const { return count_; }
    const char *record(int pos) const;
    int blockNumberAt(int pos) const;
    const std::vector<Block> &blocks() const { return blocks_; }

    // Position of the first record not less than `probe` by `less`.
    int lowerBound(const std::function<bool(const char *)> &recordLess) const;

    // Inserts at a position (splitting a full block); answers the numbers of
    // blocks created by the split, whose records changed block.
    std::vector<int> insertAt(int pos, const QByteArray &record);
    void replaceAt(int pos, const QByteArray &record);
    void removeAt(int pos);
    void clear();
    // Replaces all records, packed into blocks from number 1 on.
    void rebuild(const std::vector<QByteArray> &records);

    void flush(); // throws IoFailure
    // Blocks changed since the last flush (or the whole file to be written).
    bool hasUnwritten() const { return rewriteAll_ || !dirty_.empty(); }
    // Throws Locked when the file's header is no longer the one this object
    // wrote or read last: another program changed the table meanwhile, and
    // writing over its change would break the file.
    void checkUnchanged();
    // The same test without throwing: true when the header on disk is not
    // the one this object wrote or read last.
    bool changedOnDisk() const;
    void begin();
    void commit();
    void rollback(); // best effort on disk, exact in memory

    // Writes bytes at an offset with one system call (no seek, no buffer);
    // throws IoFailure naming `displayName`.
    static void writeAt(QFile &file, qint64 offset, const QByteArray &bytes, const QString &displayName);
    // The changes of the chain since the last call, in order; answers true
    // (and no changes) when the chain was replaced or restored as a whole.
    bool takeIndexChanges(std::vector<ChainChange> &changes);

    // Writes a file safely: to a temporary file beside it, then renamed over it.
    static void writeWhole(const QString &path, const QByteArray &bytes, const QString &displayName);

private:
    // What a change did to the chain, undone in reverse order by rollback();
    // a posted row costs a few entries, not a copy of the table.
    struct JournalEntry {
        enum Kind { Modified, Inserted, Removed, Replaced } kind;
        int index = 0;          // position in the chain
        Block block;            // Modified, Removed: the block as it was
        std::vector<Block> all; // Replaced: the whole chain as it was
    };
    struct State {
        std::vector<JournalEntry> journal;
        std::vector<int> freeBlocks;
        int fileBlocks = 0;
        int count = 0;
        qint64 numRecords = 0;
        qint32 autoInc = 0;
        QByteArray raw;
        bool rewriteAll = false;
    };

    void start(const QString &path, const PdxHeader &header, quint32 key, const QString &displayName,
               bool writeHeaderNow);
    void locate(int pos, int &blockIndex, int &offset) const;
    void refreshStarts() const;
    int takeFreeBlock();
    void record(JournalEntry::Kind kind, int blockIndex);
    void markDirty(int blockIndex);
    void markNeighbours(int blockIndex);
    // Chain position of a block number; -1 for a block outside the chain.
    int chainIndexOf(int number) const;
    QByteArray blockImage(int blockIndex) const;
    QByteArray freeBlockImage() const;
    void writeAt(qint64 offset, const QByteArray &bytes);
    void syncHeader();
    // Writes the header's bytes that differ from what was written last (the
    // whole header the first time).
    void writeHeader();
    void writeDirtyBlocks();
    [[noreturn]] void ioFailure(const QString &what) const;

    QFile file_;
    QString displayName_;
    PdxHeader header_;
    quint32 key_ = 0;
    int recordSize_ = 0;
    int perBlock_ = 0;
    std::vector<Block> blocks_;
    std::vector<int> freeBlocks_; // unused block numbers, kept sorted descending
    int count_ = 0;
    int shortBy_ = 0;
    qint64 cutBytes_ = 0;
    bool rewriteAll_ = false;
    std::set<int> dirty_;              // block numbers to write
    std::vector<ChainChange> changes_; // for the primary index
    bool reshaped_ = true;
    mutable std::vector<int> chainIndex_; // by block number; checked before use
    mutable std::vector<int> starts_;
    mutable size_t startsValid_ = 0; // starts_[0..startsValid_] are right
    mutable size_t lastBlock_ = 0;   // the block located last (see locate)
    QByteArray headerOnDisk_; // as last written; empty: unknown
    mutable QByteArray imageBuffer_; // see blockImage
    std::unique_ptr<State> saved_;
    std::set<int> savedDirty_;
};

} // namespace bde::paradox
