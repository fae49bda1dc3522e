#pragma once

// The primary index of a keyed Paradox file (.PX for a .DB, .Ynn for an
// .Xnn): a tree of index blocks over the data blocks. A leaf entry holds the
// key of a data block's first record, the block's number and its record
// count; an upper entry holds the first key of a lower index block, that
// block's number and the records below it. The root is block 1; the blocks
// are chained root first, then each level in key order down to the leaves
// (the order in which readers that walk the chain expect them).
//
// The index is derived data. The first update after attach() writes it
// whole, packed full. Later updates apply the data file's chain changes to
// the tree: a changed data block rewrites the entry of its leaf, an inserted
// or removed one adds or drops a leaf entry, a full block splits (a block at
// the end of its level keeps its entries and hands over the new ones, so
// that appending fills blocks), an emptied block leaves the tree and its
// parent; only the parents whose entries changed are touched. A root that
// splits gets a new root above it, a root over a single block gives way to
// it; the root stays block 1. A post therefore writes a few index blocks
// whatever the size of the table.

#include "platform/port/bde/paradox/PdxFile.h"

#include <QFile>

#include <algorithm>
#include <string>
#include <vector>

namespace bde::paradox {

class PrimaryIndex {
public:
    // Binds the index file of `data` at `path`; `fileType` is kPrimaryIndex or
    // a .Ynn type. Nothing is read: the first update() writes the whole file.
    void attach(const QString &path, const PdxFile &data, quint8 fileType, const QString &displayName);
    bool isAttached() const { return file_.isOpen(); }
    // Brings the index up to date with the data file and writes what changed.
    void update(PdxFile &data);

    // Index blocks written since attach(), and the tree's height (for tests
    // that count the work of a change).
    qint64 blocksWritten() const { return blocksWritten_; }
    int levels() const { return int(levels_.size()); }

    // Header of the index file of a data file (fields: its key fields).
    static PdxHeader headerFor(const PdxHeader &data, quint8 fileType);

private:
    using Change = PdxFile::ChainChange;
    struct Entry {
        std::string key; // first key below the entry
        int child = 0;   // data block (leaves) or index block number
        int records = 0; // records below the entry
        bool stale = false;
        bool sameAs(const Entry &o) const { return child == o.child && records == o.records && key == o.key; }
    };
    struct Node {
        int number = 0;
        std::vector<Entry> entries;
        bool touched = false; // entries inserted, removed or stale
        bool changed = false; // its entries differ from its block
        bool write = false;   // its block must be written
        // The block as last encoded: its first `imageFrom` entries are still
        // the node's, `imageCount` entries were encoded. A post changes an
        // entry or two at the end of a node; only those are encoded again.
        QByteArray image;
        size_t imageFrom = 0;
        size_t imageCount = 0;
        void changedFrom(size_t k) { imageFrom = std::min(imageFrom, k); }
        int records() const;
    };

    [[noreturn]] void ioFailure(const QString &what) const;
    // Writes the whole tree packed full, numbered from the root down.
    void rebuild(const PdxFile &data);
    // Applies changes of the sequence below level `l` (data blocks or the
    // nodes of level l - 1) to the entries of level `l`, splits and drops its
    // nodes, and answers the changes of its own nodes in `out`. False when
    // the changes do not fit the tree (it is then rebuilt).
    bool applyLevel(size_t l, const std::vector<Change> &in, const PdxFile &data, std::vector<Change> &out);
    Entry sourceEntry(size_t l, const PdxFile &data, int pos) const;
    // A root that split gets a new root above it (false: the new root would
    // not fit a block); a root over a single block is replaced by it.
    bool growRoot();
    void shrinkRoot();
    // Splits the overfull node `j` of level `l`; answers the nodes it became.
    size_t split(size_t l, size_t j, std::vector<Change> &out);
    // Marks for writing the two blocks whose chain links meet before node
    // `j` of level `l` (the node itself, and the one before it in the chain).
    void markLink(size_t l, size_t j);
    int takeFreeBlock();
    QByteArray image(size_t l, size_t j);
    void writeBlock(int number, QByteArray img);
    void writeMarked();
    void writeHeader(bool force);

    QFile file_;
    QString displayName_;
    PdxHeader header_;
    quint32 key_ = 0;
    int keyLen_ = 0;
    size_t perBlock_ = 0;
    bool built_ = false;
    std::vector<std::vector<Node>> levels_; // leaves first, the root (one node) last
    std::vector<int> freeBlocks_;           // unused index block numbers
    std::vector<int> freed_;                // blocks left the tree, to be written empty
    int fileBlocks_ = 0;
    qint64 blocksWritten_ = 0;
};

} // namespace bde::paradox
