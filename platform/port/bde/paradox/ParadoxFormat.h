#pragma once

// The layout of Paradox files (.DB data, .PX primary index, .Xnn/.Ynn
// secondary indexes): the common header, the field descriptors and the
// byte form of every field type inside a record.
//
// All Paradox files share one shape: a header of headerSize bytes followed
// by blocks of blockSize bytes. Each block starts with a 6-byte head (next
// block, previous block, offset of the last record) and holds whole records.
// Numbers inside records are big-endian with the sign bit flipped (negative
// floats are complemented), so that comparing the bytes orders the values,
// and a field of zero bytes is blank.

#include "platform/port/bde/TableBackend.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstdint>

namespace bde::paradox {

// Field type codes of the field descriptors.
enum PdxType : quint8 {
    kAlpha = 0x01,
    kDate = 0x02,
    kShort = 0x03,
    kLong = 0x04,
    kMoney = 0x05,
    kNumber = 0x06,
    kLogical = 0x09,
    kMemo = 0x0C,
    kBlob = 0x0D,
    kFmtMemo = 0x0E,
    kOle = 0x0F,
    kGraphic = 0x10,
    kTime = 0x14,
    kTimestamp = 0x15,
    kAutoInc = 0x16,
    kBcd = 0x17,
    kBytes = 0x18,
};

// File types of the header byte 0x04.
enum PdxFileType : quint8 {
    kKeyedDb = 0,
    kPrimaryIndex = 1,
    kUnkeyedDb = 2,
    kSecIndexData = 3,     // .Xnn, not maintained
    kSecIndexPx = 4,       // .Ynn
    kSecIndexDataInc = 5,  // .Xnn, maintained
    kSecIndexDataG = 6,    // .XGn, not maintained
    kSecIndexPxG = 7,      // .YGn
    kSecIndexDataGInc = 8, // .XGn, maintained
};

inline constexpr int kBlockHeadSize = 6;
inline constexpr quint32 kNoEncryptionMarker = 0xFF00FF00u;
inline constexpr int kVersion40 = 0x09; // file version byte of Paradox 4 tables
inline constexpr int kVersion70 = 0x0C; // file version byte of Paradox 7 tables

struct PdxField {
    QString name;
    quint8 type = kAlpha;
    int size = 0;     // bytes in the record (17 for BCD)
    int decimals = 0; // BCD only: the descriptor's size byte
    int offset = 0;   // byte offset in the record
};

// What a Paradox header holds that this codec uses. `raw` keeps the header
// bytes as read, so that bytes we do not interpret survive a rewrite.
struct PdxHeader {
    int recordSize = 0;
    int headerSize = 0;
    quint8 fileType = kUnkeyedDb;
    int blockSizeK = 2; // block size in KiB (1, 2, 4, 8, 16, 32)
    qint64 numRecords = 0;
    int fileBlocks = 0;
    int firstBlock = 0;
    int lastBlock = 0;
    int indexRoot = 0;
    int indexLevels = 0;
    int keyFields = 0;
    quint32 encryption = 0; // the key derived from the password; 0: not encrypted
    quint8 sortOrder = 0;
    quint8 versionId = kVersion70;
    qint32 autoInc = 0;
    quint8 indexFlags = 0; // .Xnn: 1 unique, 2 descending, 4 case-insensitive (byte 0x3C)
    int codePage = 0;      // number from the header (0 when it has none)
    QString tableName;
    QString sortOrderName = QStringLiteral("ascii"); // data files: "ascii", "intl" ...
    QList<PdxField> fields;
    QByteArray raw;

    int blockSize() const { return blockSizeK * 1024; }
    int recordsPerBlock() const { return recordSize > 0 ? (blockSize() - kBlockHeadSize) / recordSize : 0; }
    bool hasDataHeader() const;
    bool isDataFile() const; // has field names (.DB, .Xnn)
};

// Reads and checks a header; throws Damaged/Foreign naming `fileName`.
PdxHeader parseHeader(const QByteArray &bytes, qint64 fileSize, const QString &fileName);

// Builds the header bytes of a new file from the header's fields (raw
// ignored); the answer is exactly headerSize bytes, headerSize being set
// here to the smallest multiple of 2 KiB that holds it.
QByteArray buildHeader(PdxHeader &header);

// Writes the changing numbers (record and block counts, chain ends,
// autoincrement, index root) into header.raw.
void patchHeader(PdxHeader &header);

// Record size and offsets from the field sizes.
void layoutFields(QList<PdxField> &fields, int &recordSize);

// Mapping between the engine's field types and Paradox descriptors.
FieldType toFieldType(quint8 pdxType);
// Descriptor of a field definition; throws InvalidSchema naming the field.
PdxField toPdxField(const FieldDef &def, const QString &fileName);
FieldDef toFieldDef(const PdxField &field);
bool isBlobType(quint8 pdxType);
// Field types that need a Paradox 5/7 table.
bool needsVersion7(quint8 pdxType);

// Little-endian helpers for headers and block heads.
inline quint16 le16(const char *p)
{
    return quint16(quint8(p[0]) | (quint8(p[1]) << 8));
}
inline quint32 le32(const char *p)
{
    return quint32(quint8(p[0])) | (quint32(quint8(p[1])) << 8) | (quint32(quint8(p[2])) << 16) |
           (quint32(quint8(p[3])) << 24);
}
inline void putLe16(char *p, quint32 v)
{
    p[0] = char(v & 0xFF);
    p[1] = char((v >> 8) & 0xFF);
}
inline void putLe32(char *p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

// A short integer in the record encoding (index entries' block numbers,
// counts and hints).
inline void putPdxShort(char *p, int v)
{
    const quint16 u = quint16(v) ^ 0x8000u;
    p[0] = char(u >> 8);
    p[1] = char(u & 0xFF);
}

// The header of a file that belongs to a table (its primary or secondary
// index files): the table's version, block size, code page, sort order,
// name and scrambling; fields and counts are left to the caller.
PdxHeader companionHeader(const PdxHeader &table, quint8 fileType);

// Field values in record bytes. Texts go through the table's code page.
// Blob fields are not handled here (see BlobFile).
QVariant decodeValue(const PdxField &field, const char *data, int codePage);
// Writes the value into data[0..field.size); throws InvalidValue.
void encodeValue(const PdxField &field, const QVariant &value, char *data, int codePage,
                 const QString &fileName);
bool isBlankBytes(const char *data, int size);

// Days of the Paradox date numbering (1 = 1 January of the year 1).
qint64 pdxDayOf(const QDate &date);
QDate dateOfPdxDay(qint64 day);

} // namespace bde::paradox
