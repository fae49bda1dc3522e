#pragma once

// The primary index of a keyed Paradox file (.PX for a .DB, .Ynn for an
// .Xnn): a tree of index blocks over the data blocks. A leaf entry holds the
// key of a data block's first record, the block's number and its record
// count; an upper entry holds the first key of a lower index block, that
// block's number and the records below it. The root block is block 1, the
// levels follow it downwards, the leaves come last.
//
// The index is derived data: after each change the leaf entries are
// compared with the data file's blocks, only the leaf blocks holding changed
// entries and the few upper blocks are rebuilt, and only index blocks whose
// bytes changed are written (a posted row usually changes one leaf count
// and the root).

#include "platform/port/bde/paradox/PdxFile.h"

#include <QFile>

#include <vector>

namespace bde::paradox {

class PrimaryIndex {
public:
    // Binds the index file of `data` at `path`; `fileType` is kPrimaryIndex or
    // a .Ynn type. Nothing is read: the first update() writes the whole file.
    void attach(const QString &path, const PdxFile &data, quint8 fileType, const QString &displayName);
    bool isAttached() const { return file_.isOpen(); }
    // Regenerates the index from the data file and writes what changed.
    void update(PdxFile &data);
    // Index blocks as they are in memory, unscrambled (for tests).
    const std::vector<QByteArray> &blockImages() const { return images_; }

    // Header of the index file of a data file (fields: its key fields).
    static PdxHeader headerFor(const PdxHeader &data, quint8 fileType);

private:
    struct Leaf {
        QByteArray key; // first key of the data block
        int block = 0;
        int records = 0;
    };
    struct Upper {
        const char *key;
        int block;
        int records;
    };
    [[noreturn]] void ioFailure(const QString &what) const;
    QByteArray image(int number, const Upper *entries, int count) const;

    QFile file_;
    QString displayName_;
    PdxHeader header_;
    quint32 key_ = 0;
    int keyLen_ = 0;
    bool headerWritten_ = false;
    std::vector<QByteArray> images_; // unscrambled images as on disk
    std::vector<Leaf> leaves_;       // leaf entries as in images_
    std::vector<int> layout_;        // index blocks per level, leaves first
};

} // namespace bde::paradox
