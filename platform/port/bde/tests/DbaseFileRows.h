#pragma once

// A dBASE table's records read straight from its bytes, as any dBASE
// reader finds them from the file's header (record count, header and
// record length, field descriptors): the tests' own second reader of the
// tables the program writes, independent of its table engine.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

namespace bde::testing {

inline QByteArray DbaseFileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each record's bytes (its deletion mark first), in file order; none for a
// file too short for a header.
inline QList<QByteArray> DbaseFileRows(const QString &path)
{
    const QByteArray bytes = DbaseFileBytes(path);
    if (bytes.size() < 32)
        return {};
    const quint32 count = qFromLittleEndian<quint32>(bytes.constData() + 4);
    const quint16 header = qFromLittleEndian<quint16>(bytes.constData() + 8);
    const quint16 length = qFromLittleEndian<quint16>(bytes.constData() + 10);
    QList<QByteArray> rows;
    for (quint32 i = 0; i < count && header + qsizetype(i + 1) * length <= bytes.size(); ++i)
        rows << bytes.mid(header + qsizetype(i) * length, length);
    return rows;
}

// Where a field lies in the records; length 0 when the table has no field
// of that name.
struct DbaseFileColumn {
    int offset = 0, length = 0;
};
inline DbaseFileColumn DbaseColumnOf(const QString &path, const char *name)
{
    const QByteArray bytes = DbaseFileBytes(path);
    int offset = 1; // the deletion mark
    for (int at = 32; at + 32 <= bytes.size() && bytes[at] != '\r'; at += 32) {
        const int length = quint8(bytes[at + 16]);
        if (bytes.mid(at, 11).split('\0').first() == name)
            return {offset, length};
        offset += length;
    }
    return {};
}

} // namespace bde::testing
