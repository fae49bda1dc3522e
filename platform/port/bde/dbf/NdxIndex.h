#pragma once

// A dBASE III .NDX index: one key expression, a B-tree of 512-byte pages.
//
// Page 0 is the header (root page, page count, key length, keys per page,
// key type 0 character / 1 numeric, entry length, unique flag, expression).
// A node holds its key count and entries of [child page][record number][key];
// leaves have child 0, branches carry one child more than keys, and each
// branch key is the largest key below its child. Numeric and date keys are
// 8-byte doubles (dates as Julian day numbers); character keys are padded
// with blanks and ordered by their bytes.
//
// The index lists every record, those marked deleted too (dBASE keeps them
// until the table is packed). A new record's key goes into the tree in place
// (a full page splits in two, the new half behind the last page); a key that
// changes makes the table's codec, which keeps every record's key in memory
// in key order, write the whole file anew (beside the target, then renamed
// over it).

#include "platform/port/bde/dbf/KeyExpression.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace bde::dbf {

struct NdxHeader {
    quint32 rootPage = 0;
    quint32 pageCount = 0;
    int keyLength = 0;
    int keysPerPage = 0;
    bool numeric = false;
    int entryLength = 0;
    bool unique = false;
    QString expression;
};

// One key of the index: the key bytes (character) or value (numeric), and
// the 1-based record number it points to.
struct IndexEntry {
    QByteArray key;
    double number = 0.0;
    quint32 record = 0;
};

class NdxIndex {
public:
    static constexpr int kPageSize = 512;

    // Header of an .NDX file's bytes; Damaged/Foreign with the file's name.
    static NdxHeader parseHeader(QByteArrayView file, const QString &name);
    // Every entry of the tree in key order (walks from the root; a page
    // outside the file, a loop or an impossible key count raises Damaged).
    static QList<IndexEntry> readEntries(QByteArrayView file, const QString &name);
    // The bytes of a whole index file holding the entries (already in key order).
    static QByteArray build(const NdxHeader &shape, const QList<IndexEntry> &sorted);

    // An index file opened for the table: reads its header, and parses its
    // key expression against the table's fields.
    NdxIndex(const QString &path, const QList<DbfField> &fields);

    const QString &path() const { return path_; }
    const NdxHeader &header() const { return header_; }
    // Empty when the expression is not one we can evaluate; such an index is
    // read but the table refuses changes that would leave it stale.
    const std::optional<KeyExpression> &expression() const { return expression_; }
    IndexDef definition() const;

    // The shape of a new index over an expression.
    static NdxHeader shapeFor(const KeyExpression &expression, const QString &text, bool unique);

    // Adds the entry of a new record (its number above every other) to the
    // file's tree in place. Throws IoFailure or Damaged; the file may then be
    // half changed and must be written anew from the entries.
    void insertInPlace(const IndexEntry &entry);

private:
    QString path_;
    NdxHeader header_;
    std::optional<KeyExpression> expression_;
};

// Entry order of dBASE indexes: by key, equal keys by record number.
bool entryLess(const IndexEntry &a, const IndexEntry &b, bool numeric);

// Keeps a list of entries in that order: adds an entry at its place, or
// takes out the entry of a record (found by its key, or by a scan when the
// key was not where expected).
void insertEntry(QList<IndexEntry> &sorted, const IndexEntry &entry, bool numeric);
void removeEntry(QList<IndexEntry> &sorted, const IndexEntry &entry, bool numeric);

} // namespace bde::dbf
