#pragma once

// The production index (.MDX) of a dBASE IV table, read for its tags.
//
// Page 0 holds the file header (version, block size, number of tags in use);
// the tag table starts at byte 544 with one 32-byte entry per tag (page of the
// tag's header, tag name, key type). A tag's header page holds its key
// format (0x08 descending, 0x40 unique), key type, key length and key
// expression (from byte 24). The codec reads the tag definitions so that the
// engine can offer the tags by name; it does not rebuild the tags' B-trees,
// so a table with a production index takes only changes that leave every
// tag's keys as they are (see DbfBackend).

#include "platform/port/bde/dbf/KeyExpression.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace bde::dbf {

struct MdxTag {
    QString name;
    QString expression;
    char keyType = 'C'; // C, N, D
    bool descending = false;
    bool unique = false;
    bool filtered = false; // the tag has a FOR condition
};

class MdxIndex {
public:
    // Tags of an .MDX file's bytes; Damaged/Foreign naming the file.
    static QList<MdxTag> parseTags(QByteArrayView file, const QString &name);

    // Reads the file at path and parses each tag's expression over the fields.
    MdxIndex(const QString &path, const QList<DbfField> &fields);

    const QString &path() const { return path_; }
    const QList<MdxTag> &tags() const { return tags_; }
    QList<IndexDef> definitions() const;
    // True when the change from one row to the other moves a key of some tag;
    // a tag whose expression we cannot evaluate counts as moved.
    bool keysChanged(const Row &before, const Row &after) const;

private:
    QString path_;
    QList<MdxTag> tags_;
    QList<std::optional<KeyExpression>> expressions_;
};

} // namespace bde::dbf
