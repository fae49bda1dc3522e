/*
 * Keeps a multi-level index file in step with the block chain of a data file: a leaf entry stands
 * for one data block, an upper entry for one index block of the level below. levels_[0] holds the
 * leaves and levels_.back() the root, which sits in block 1. attach() comes first; update() then
 * carries the chain's changes up level by level in memory, and only afterwards writes the marked
 * blocks and, if its values differ, the header. Where the changes do not fit the tree in memory,
 * the whole tree is built anew from the data file.
 */
#include "platform/port/bde/paradox/PrimaryIndex.h"
#include "platform/port/bde/paradox/WriteJournal.h"

#include "platform/port/bde/paradox/ParadoxCrypt.h"

#include <algorithm>
#include <cstring>

namespace bde::paradox {

// Call it right after the failed operation on file_, because the message takes its reason from
// file_.errorString().
void PrimaryIndex::ioFailure(const QString &what) const
{
    throw BdeError(
        BdeError::Kind::IoFailure,
        QStringLiteral("Indexový soubor \"%1\" nelze %2: %3.").arg(displayName_, what, file_.errorString()),
        displayName_);
}

PdxHeader PrimaryIndex::headerFor(const PdxHeader &data, quint8 fileType)
{
    PdxHeader h = companionHeader(data, fileType);
    h.fields = data.fields.mid(0, data.keyFields);
    h.keyFields = data.keyFields;
    int keyLen = 0;
    layoutFields(h.fields, keyLen);
    // Three 2-byte values follow the key: child block number, record count and a zero (see
    // image()). A 400-byte key gives 406-byte entries; three of them need 1218 bytes, so a
    // 1024-byte block would be doubled below.
    h.recordSize = keyLen + 6;
    // The entries must fit at least a few to a block.
    while (h.recordSize * 3 + kBlockHeadSize > h.blockSize() && h.blockSizeK < 32)
        h.blockSizeK *= 2;
    return h;
}

// The old content of the file is not read: built_ stays false, so the first update() writes the
// tree from scratch.
void PrimaryIndex::attach(const QString &path, const PdxFile &data, quint8 fileType,
                          const QString &displayName)
{
    displayName_ = displayName;
    header_ = headerFor(data.header(), fileType);
    key_ = data.key();
    keyLen_ = header_.recordSize - 6;
    // At least 1, because rebuild() and split() divide by it.
    perBlock_ = size_t(std::max(1, header_.recordsPerBlock()));
    buildHeader(header_);
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        ioFailure(QStringLiteral("otevřít"));
    built_ = false;
    levels_.clear();
    freeBlocks_.clear();
    blocksWritten_ = 0;
}

int PrimaryIndex::Node::records() const
{
    int sum = 0;
    for (const Entry &e : entries)
        sum += e.records;
    return sum;
}

// Derives the entry at `pos` of level l from what lies below it: a data block for leaves, a node
// of level l - 1 otherwise. For upper levels the nodes below must already have their final keys,
// counts and numbers.
PrimaryIndex::Entry PrimaryIndex::sourceEntry(size_t l, const PdxFile &data, int pos) const
{
    if (l == 0) {
        const PdxFile::Block &b = data.blocks()[size_t(pos)];
        return Entry{std::string(b.data.constData(), size_t(keyLen_)), b.number,
                     int(b.data.size() / data.header().recordSize), false};
    }
    const Node &n = levels_[l - 1][size_t(pos)];
    return Entry{n.entries.empty() ? std::string(size_t(keyLen_), '\0') : n.entries.front().key, n.number,
                 n.records(), false};
}

// With 100 entries to a block, 250 data blocks give leaves of 100, 100 and 50 entries and a root
// of 3; the root becomes block 1, the leaves blocks 2 to 4.
void PrimaryIndex::rebuild(const PdxFile &data)
{
    built_ = false;
    levels_.clear();
    freeBlocks_.clear();
    // Packed full from the leaves up, to a single root.
    size_t below = data.blocks().size();
    do {
        // At least one node even without data blocks, so an empty table still has a root, with no
        // entries.
        const size_t count = std::max<size_t>(1, (below + perBlock_ - 1) / perBlock_);
        levels_.emplace_back(count);
        for (size_t j = 0; j < count; ++j) {
            const size_t from = j * perBlock_;
            levels_.back()[j].entries.resize(std::min(below, from + perBlock_) - std::min(below, from));
        }
        below = count;
    } while (below > 1);
    // Numbered from the root down, each level in key order.
    int next = 1;
    for (size_t l = levels_.size(); l-- > 0;)
        for (Node &n : levels_[l])
            n.number = next++;
    fileBlocks_ = next - 1;
    // Leaves first, since each upper level copies keys, sums and block numbers from the level
    // below.
    for (size_t l = 0; l < levels_.size(); ++l) {
        int pos = 0;
        for (Node &n : levels_[l]) {
            for (Entry &e : n.entries)
                e = sourceEntry(l, data, pos++);
            n.write = true;
        }
    }
    // freed_ may still hold numbers from an update that was given up. writeMarked() writes those
    // blocks empty before the nodes, so a number used again ends with its node's content, and the
    // resize below cuts off those past the new end.
    writeMarked();
    WriteJournal::beforeResize(file_, header_.headerSize + qint64(fileBlocks_) * header_.blockSize());
    if (!file_.resize(header_.headerSize + qint64(fileBlocks_) * header_.blockSize()))
        ioFailure(QStringLiteral("zkrátit"));
    writeHeader(true);
    built_ = true;
}

// Applies the changes of the level below to level l and appends to `out` what they did to this
// level's nodes, in the form the next level up expects. Answers false when positions or counts do
// not match; the level is then half changed and the caller must rebuild.
bool PrimaryIndex::applyLevel(size_t l, const std::vector<Change> &in, const PdxFile &data,
                              std::vector<Change> &out)
{
    std::vector<Node> &nodes = levels_[l];
    const bool top = l + 1 == levels_.size();
    // The changes, in order, on the entries; what they change is read below.
    for (const Change &c : in) {
        size_t j = 0;
        int pos = c.index;
        if (c.kind == Change::Inserted) {
            // A position just behind a node's last entry stays in that node. With 100 to a block
            // and nodes of 100 and 40 entries, position 100 first lands at the end of the full
            // node and is then moved to the front of the second, which avoids a split.
            while (j + 1 < nodes.size() && pos > int(nodes[j].entries.size())) {
                pos -= int(nodes[j].entries.size());
                ++j;
            }
            if (pos < 0 || pos > int(nodes[j].entries.size()))
                return false;
            // Between two blocks, a full one hands the entry to the next.
            if (size_t(pos) == nodes[j].entries.size() && nodes[j].entries.size() >= perBlock_ &&
                j + 1 < nodes.size()) {
                ++j;
                pos = 0;
            }
            Entry e;
            // Only a placeholder: positions below match the source again only after the last
            // change is applied, so the content is fetched in the next pass.
            e.stale = true;
            nodes[j].entries.insert(nodes[j].entries.begin() + pos, std::move(e));
            nodes[j].changedFrom(size_t(pos));
            nodes[j].changed = true;
        } else {
            while (j < nodes.size() && pos >= int(nodes[j].entries.size())) {
                pos -= int(nodes[j].entries.size());
                ++j;
            }
            if (pos < 0 || j == nodes.size())
                return false;
            if (c.kind == Change::Removed) {
                nodes[j].entries.erase(nodes[j].entries.begin() + pos);
                nodes[j].changedFrom(size_t(pos));
                nodes[j].changed = true;
            } else {
                // Not yet marked as changed: the block below may have changed without altering its
                // first key, number or record count.
                nodes[j].entries[size_t(pos)].stale = true;
            }
        }
        nodes[j].touched = true;
    }

    // Entries that may differ from what is below them.
    const size_t sourceCount = l == 0 ? data.blocks().size() : levels_[l - 1].size();
    // Index in the level below of the node's first entry; nodes that were not touched still have
    // to be counted.
    size_t start = 0;
    for (Node &n : nodes) {
        if (n.touched) {
            for (size_t k = 0; k < n.entries.size(); ++k) {
                Entry &e = n.entries[k];
                if (!e.stale)
                    continue;
                if (start + k >= sourceCount)
                    return false;
                Entry fresh = sourceEntry(l, data, int(start + k));
                if (!fresh.sameAs(e)) {
                    n.changed = true;
                    n.changedFrom(k);
                }
                e = std::move(fresh);
            }
        }
        start += n.entries.size();
    }
    // Each source needs exactly one entry, otherwise the tree no longer mirrors the level below.
    if (start != sourceCount)
        return false;

    // Blocks that empty leave the level, full ones split; the level above
    // learns which of its entries changed.
    for (size_t j = 0; j < nodes.size();) {
        // The reference ends with erase() or split(), both of which move the nodes, so those
        // branches leave the loop body at once.
        Node &n = nodes[j];
        if (!n.touched) {
            ++j;
            continue;
        }
        n.touched = false;
        if (n.entries.empty() && !(top && nodes.size() == 1)) {
            freed_.push_back(n.number);
            freeBlocks_.push_back(n.number);
            nodes.erase(nodes.begin() + std::ptrdiff_t(j));
            // The index counts the removals and splits already reported, as the receiver applies
            // them in order. The next node now stands at j, so j does not advance.
            out.push_back(Change{Change::Removed, int(j)});
            markLink(l, j);
            continue;
        }
        if (n.entries.size() > perBlock_) {
            j += split(l, j, out);
            continue;
        }
        // A node whose entries all came out the same is neither written nor reported, which ends
        // the climb early.
        if (n.changed) {
            n.write = true;
            out.push_back(Change{Change::Modified, int(j)});
        }
        n.changed = false;
        ++j;
    }
    return true;
}

// Cuts an overfull node into as many blocks as it needs and answers their number, so that the
// caller can step over them.
size_t PrimaryIndex::split(size_t l, size_t j, std::vector<Change> &out)
{
    std::vector<Node> &nodes = levels_[l];
    const size_t size = nodes[j].entries.size();
    const size_t pieces = (size + perBlock_ - 1) / perBlock_;
    // The last block of a level grows by appending: it stays full and the
    // new blocks take the rest. Elsewhere the entries are shared evenly.
    std::vector<size_t> sizes(pieces);
    // With 100 to a block, 101 entries become 100 and 1 at the end of a level, but 51 and 50
    // elsewhere.
    for (size_t p = 0; p < pieces; ++p)
        sizes[p] = j + 1 == nodes.size() ? std::min(perBlock_, size - p * perBlock_)
                                         : size / pieces + (p < size % pieces ? 1 : 0);
    std::vector<Node> added(pieces - 1);
    size_t from = sizes[0];
    for (size_t p = 1; p < pieces; ++p) {
        Node &m = added[p - 1];
        m.number = takeFreeBlock();
        m.write = true;
        const auto first = nodes[j].entries.begin() + std::ptrdiff_t(from);
        m.entries.assign(std::make_move_iterator(first),
                         std::make_move_iterator(first + std::ptrdiff_t(sizes[p])));
        from += sizes[p];
    }
    Node &n = nodes[j];
    n.entries.resize(sizes[0]);
    n.write = true;
    n.changed = false;
    out.push_back(Change{Change::Modified, int(j)});
    for (size_t p = 1; p < pieces; ++p)
        out.push_back(Change{Change::Inserted, int(j + p)});
    nodes.insert(nodes.begin() + std::ptrdiff_t(j + 1), std::make_move_iterator(added.begin()),
                 std::make_move_iterator(added.end()));
    // The chain changed at both ends of the inserted run: between the old node and the first new
    // one, and between the last new one and its successor.
    markLink(l, j + 1);
    markLink(l, j + pieces);
    return pieces;
}

// Marks the two blocks on either side of the boundary before node j, whose next and previous
// numbers have changed. The chain runs from the root down through the levels, so the last block of
// a level is followed by the first block of the level below.
void PrimaryIndex::markLink(size_t l, size_t j)
{
    const std::vector<Node> &nodes = levels_[l];
    Node *left = j > 0 ? &levels_[l][j - 1] : l + 1 < levels_.size() ? &levels_[l + 1].back() : nullptr;
    Node *right = j < nodes.size() ? &levels_[l][j] : l > 0 ? &levels_[l - 1].front() : nullptr;
    if (left)
        left->write = true;
    if (right)
        right->write = true;
}

// Answers false when a single new root could not hold an entry for each node of the old top level;
// update() then rebuilds.
bool PrimaryIndex::growRoot()
{
    // The root keeps block 1: its entries move to a new block, and the
    // root above the split blocks holds one entry for each.
    std::vector<Node> &top = levels_.back();
    if (top.size() > perBlock_)
        return false;
    // Must come before the loop, which copies this number into the new root's entry.
    top.front().number = takeFreeBlock();
    Node root;
    root.number = 1;
    root.write = true;
    for (Node &n : top) {
        root.entries.push_back(Entry{n.entries.front().key, n.number, n.records(), false});
        n.write = true;
    }
    levels_.push_back({std::move(root)});
    // push_back() may have moved the levels, so `top` is no longer usable and the level is looked
    // up again.
    const size_t l = levels_.size() - 2;
    markLink(l, levels_[l].size());
    return true;
}

void PrimaryIndex::shrinkRoot()
{
    // A root over a single block takes that block's entries and place.
    const Node &root = levels_.back().front();
    Node &child = levels_[levels_.size() - 2].front();
    if (child.number != root.entries.front().child)
        return;
    // The child's old block is released before the child takes number 1; both lists are needed,
    // one for reuse and one for writing the block empty.
    freed_.push_back(child.number);
    freeBlocks_.push_back(child.number);
    child.number = 1;
    levels_.pop_back();
    const size_t l = levels_.size() - 1;
    markLink(l, 0);
    // The first block of the level below names its predecessor by number, which is now 1.
    markLink(l, 1);
    if (levels_.size() == 1) {
        // A single block is the whole file: readers take every entry of a
        // one-block file for a leaf, of a longer one the first block's for
        // upper entries.
        freed_.clear();
        // Numbers past the cut must not stay in either list: writeMarked() would write them and
        // lengthen the file again. The next new block is number 2.
        freeBlocks_.clear();
        fileBlocks_ = 1;
        WriteJournal::beforeResize(file_, header_.headerSize + header_.blockSize());
        if (!file_.resize(header_.headerSize + header_.blockSize()))
            ioFailure(QStringLiteral("zkrátit"));
    }
}

int PrimaryIndex::takeFreeBlock()
{
    if (freeBlocks_.empty())
        return ++fileBlocks_;
    // The smallest free number keeps the file compact.
    const auto it = std::min_element(freeBlocks_.begin(), freeBlocks_.end());
    const int b = *it;
    freeBlocks_.erase(it);
    // Taken again before it was written empty, the block needs no empty image.
    freed_.erase(std::remove(freed_.begin(), freed_.end(), b), freed_.end());
    return b;
}

// Brings the node's cached block up to date and answers it unencrypted. The links are set each
// time, but entries only from imageFrom on, so an entry changed without lowering imageFrom would
// stay old on disk.
QByteArray PrimaryIndex::image(size_t l, size_t j)
{
    std::vector<Node> &nodes = levels_[l];
    Node &n = nodes[j];
    const int recordSize = header_.recordSize;
    const int prev = j > 0 ? nodes[j - 1].number : l + 1 < levels_.size() ? levels_[l + 1].back().number : 0;
    const int next = j + 1 < nodes.size() ? nodes[j + 1].number : l > 0 ? levels_[l - 1].front().number : 0;
    if (n.image.size() != header_.blockSize()) {
        n.image = QByteArray(header_.blockSize(), '\0');
        n.imageFrom = n.imageCount = 0;
    }
    char *img = n.image.data();
    putLe16(img, quint32(next));
    putLe16(img + 2, quint32(prev));
    // Offset of the last entry, not a count: five 18-byte entries give 72, an empty node gives
    // -18.
    putLe16(img + 4, quint32(qint16((int(n.entries.size()) - 1) * recordSize)));
    const size_t count = n.entries.size();
    for (size_t k = std::min(n.imageFrom, count); k < count; ++k) {
        const Entry &e = n.entries[k];
        char *p = img + kBlockHeadSize + qsizetype(k) * recordSize;
        std::memcpy(p, e.key.data(), size_t(keyLen_));
        putPdxShort(p + keyLen_, e.child);
        // The field is a signed 16-bit value, and the sum for an upper entry can exceed it.
        putPdxShort(p + keyLen_ + 2, std::min(e.records, 32767));
        putPdxShort(p + keyLen_ + 4, 0);
    }
    // Entries the node lost leave zeros behind, as in a block encoded anew.
    if (n.imageCount > count)
        std::memset(img + kBlockHeadSize + qsizetype(count) * recordSize, 0, (n.imageCount - count) * size_t(recordSize));
    n.imageFrom = n.imageCount = count;
    return n.image;
}

// Takes the image by value: encryption changes the bytes in place, and the node's cached image has
// to stay plain for the next image() call.
void PrimaryIndex::writeBlock(int number, QByteArray img)
{
    if (key_)
        crypt::encryptBlock(img.data(), int(img.size()), key_, number);
    PdxFile::writeAt(file_, header_.headerSize + qint64(number - 1) * header_.blockSize(), img, displayName_);
    ++blocksWritten_;
}

void PrimaryIndex::writeMarked()
{
    // Blocks that left the tree are written empty, outside the chain.
    for (int number : freed_) {
        QByteArray img(header_.blockSize(), '\0');
        // The same negative offset that image() gives a node without entries.
        putLe16(img.data() + 4, quint32(qint16(-header_.recordSize)));
        writeBlock(number, img);
    }
    freed_.clear();
    for (size_t l = 0; l < levels_.size(); ++l)
        for (size_t j = 0; j < levels_[l].size(); ++j)
            if (levels_[l][j].write) {
                writeBlock(levels_[l][j].number, image(l, j));
                levels_[l][j].write = false;
            }
}

// Unless forced, writes nothing when the counts and block numbers are as before. numRecords counts
// the entries of all levels, while lastBlock is the last leaf.
void PrimaryIndex::writeHeader(bool force)
{
    qint64 entries = 0;
    for (const auto &level : levels_)
        for (const Node &n : level)
            entries += qint64(n.entries.size());
    const int lastBlock = levels_.front().back().number;
    const int levelCount = int(levels_.size());
    if (!force && header_.numRecords == entries && header_.fileBlocks == fileBlocks_ &&
        header_.lastBlock == lastBlock && header_.indexLevels == levelCount)
        return;
    header_.numRecords = entries;
    header_.fileBlocks = fileBlocks_;
    header_.firstBlock = 1;
    header_.lastBlock = lastBlock;
    header_.indexRoot = 1;
    header_.indexLevels = levelCount;
    patchHeader(header_);
    PdxFile::writeAt(file_, 0, header_.raw, displayName_);
}

void PrimaryIndex::update(PdxFile &data)
{
    std::vector<Change> changes;
    // This takes the changes out of `data`, so they cannot be asked for a second time; a failure
    // after this point can only be made good by a full rebuild.
    const bool all = data.takeIndexChanges(changes);
    try {
        if (all || !built_) {
            rebuild(data);
            return;
        }
        bool fits = true;
        std::vector<Change> above;
        // Each level's output is the input of the next one up; the loop ends at the first level
        // that reports no change.
        for (size_t l = 0; fits && l < levels_.size() && !changes.empty(); ++l) {
            above.clear();
            fits = applyLevel(l, changes, data, above);
            changes.swap(above);
        }
        // The top level must come back to a single node: several get a new root above them, and a
        // root with one entry gives way to its child.
        if (fits && levels_.back().size() > 1)
            fits = growRoot();
        if (fits && levels_.size() > 1 && levels_.back().front().entries.size() == 1)
            shrinkRoot();
        if (!fits || (levels_.size() > 1 && levels_.back().front().entries.empty())) {
            rebuild(data);
            return;
        }
        writeMarked();
        writeHeader(false);
    } catch (const BdeError &) {
        built_ = false; // the next update starts from scratch
        throw;
    }
}

} // namespace bde::paradox
