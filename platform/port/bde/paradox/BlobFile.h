#pragma once

// The blob file (.MB) of a Paradox table: memos, formatted memos, binary
// blobs, OLE objects and graphics that do not fit into their record.
//
// The file is made of 4 KiB blocks; block 0 is the header. A blob field in
// the record holds a leader (the blob's first bytes) followed by 10 bytes:
// the blob's offset in the .MB with an index in the low byte, its length and
// a modification number. A blob no longer than the leader lives in the
// record alone. In the .MB a blob either has blocks of its own (type 2: a
// 9-byte head, then the data) or shares a block with other small blobs
// (type 3: a table of 64 slots of 16-byte chunks). This writer always gives
// a blob blocks of its own and reads both kinds. Freed blocks become type 4
// and are reused for later blobs.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <map>

namespace bde::paradox {

class BlobFile {
public:
    void open(const QString &path, bool writable, quint32 key, const QString &displayName);
    // Writes an empty blob file (header block only).
    static void create(const QString &path, quint32 key, const QString &displayName);

    // The blob a field refers to; `graphic` for graphic fields, whose data
    // in the .MB is preceded by 8 more bytes.
    QByteArray read(const char *field, int fieldSize, bool graphic);
    // Stores a blob and fills the field (leader and reference).
    void write(const QByteArray &blob, char *field, int fieldSize, bool graphic);
    // Frees the blocks of a blob that the field refers to (blocks of its own).
    void release(const char *field, int fieldSize);

    qint64 size() const { return size_; }
    // Takes back the blobs written since the size was `oldSize`.
    void truncate(qint64 oldSize);

private:
    [[noreturn]] void damaged(const QString &what) const;
    [[noreturn]] void ioFailure(const QString &what) const;
    QByteArray readRange(qint64 offset, qint64 length);
    void writeRange(qint64 offset, QByteArray bytes);
    void scanFreeRuns();

    QFile file_;
    QString displayName_;
    quint32 key_ = 0;
    qint64 size_ = 0;
    std::multimap<int, int> freeRuns_; // block count -> first block
    bool scanned_ = false;
};

} // namespace bde::paradox
