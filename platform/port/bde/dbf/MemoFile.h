#pragma once

// The .DBT memo file of a dBASE table.
//
// Block 0 is the file header; its first four bytes name the next free block.
// dBASE III: block size 512, a memo runs from its first block to the mark
// 0x1A 0x1A. dBASE IV: block size in bytes 20..21 of the header, each memo
// starts with FF FF 08 00 and its length (the 8 header bytes included).
// New and grown memos are written behind the last block; a changed dBASE IV
// memo that still fits its blocks is written in place. Blocks freed by
// changes are not reused (dBASE III does the same; the file stays valid).
// New blocks go behind the end the file has when they are written, so that
// memos another writer appended meanwhile stay.

#include "platform/port/bde/dbf/DbfFormat.h"

#include <QFile>

#include <memory>

namespace bde::dbf {

class MemoFile {
public:
    // Opens an existing memo file; FileNotFound, Damaged or IoFailure.
    MemoFile(const QString &path, MemoLayout layout, bool readOnly);

    // Writes a new, empty memo file (replacing any file of that name).
    static void create(const QString &path, MemoLayout layout, const QString &tableBaseName);

    // The header block of an empty memo file.
    static QByteArray emptyHeader(MemoLayout layout, const QString &tableBaseName, int blockSize = 512);

    // The memo bytes starting at a block; Damaged when the block lies outside
    // the file or its length is impossible.
    QByteArray read(quint32 block) const;

    // Stores a memo and answers its first block; 0 for an empty memo.
    // oldBlock is the block the field held before (0 for none). InvalidValue
    // for a dBASE III memo holding the end mark 0x1A, which would cut it.
    quint32 write(const QByteArray &data, quint32 oldBlock);

    // Drops every memo: the file is cut back to its header.
    void clear();

    const QString &path() const { return path_; }

    // Reads a memo from a memo file's bytes in memory (used by the fuzz target).
    static QByteArray readFrom(QByteArrayView file, MemoLayout layout, quint32 block, const QString &name);

private:
    void writeAt(qint64 offset, const QByteArray &bytes);
    void flush();
    // The next free block from the header's pointer and the file's length.
    void readNextFree(QByteArrayView header);

    QString path_;
    MemoLayout layout_;
    int blockSize_ = 512;
    quint32 nextFree_ = 1;
    mutable QFile file_;
};

} // namespace bde::dbf
