#pragma once

// The .DBF file itself: the 32-byte header, the field descriptors and the
// text form of each field's value in a record (dBASE III and IV).
//
// Everything here works on bytes in memory, so that the file access of
// DbfBackend and the fuzz target share one parser.

#include "platform/port/bde/TableBackend.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>

namespace bde::dbf {

// Memo file layout named by the version byte: dBASE III (0x83) keeps memo
// texts ended by 0x1A 0x1A in 512-byte blocks; dBASE IV (0x8B) prefixes each
// memo with an 8-byte block header that holds its length.
enum class MemoLayout { None, DBase3, DBase4 };

struct DbfField {
    QString name;     // decoded with the table's code page (see decodeFieldNames)
    char type = 'C';  // C, N, F, D, L, M; Y (FoxPro currency) is read and written, never created
    int length = 0;   // bytes in the record
    int decimals = 0; // N and F
    int offset = 0;   // from the start of the record (byte 0 is the deletion mark)
};

struct DbfHeader {
    quint8 version = 0x03;
    QDate lastUpdate;
    quint32 recordCount = 0;
    int headerLength = 0;
    int recordLength = 0;
    bool productionMdx = false;
    quint8 languageDriver = 0;
    QList<DbfField> fields;

    MemoLayout memoLayout() const;
    bool hasMemoFields() const;
};

inline constexpr int kFileHeaderSize = 32;
inline constexpr int kDescriptorSize = 32;
inline constexpr char kFieldTerminator = 0x0D;
inline constexpr char kEndOfFile = 0x1A;
inline constexpr char kLiveMark = ' ';
inline constexpr char kDeletedMark = '*';

// Parses the header at the start of a file (at least headerLength bytes are
// needed; fewer raise Damaged). Foreign: not a dBASE III/IV table or a field
// type we do not know. A table may have no fields (its records are only the
// deletion mark). fileName only names the file in messages.
DbfHeader parseHeader(QByteArrayView bytes, const QString &fileName);

// Field names are bytes too: DOS programs wrote accented names in their code
// page. parseHeader reads them as ISO-8859-1; this decodes them with the
// table's code page once it is known.
void decodeFieldNames(DbfHeader &header, QByteArrayView headerBytes, int codePage);

// The header bytes (descriptors and terminator included) for a header whose
// fields, version, language driver and counts are set; offsets, the header
// length and the record length are computed and stored back.
QByteArray buildHeader(DbfHeader &header);

// The bytes 1..7 of the header that change with each write: the date of the
// last update and the record count.
QByteArray updateStamp(const QDate &date, quint32 recordCount);

// The dBASE form of one field of the engine's schema (as a table copied from
// Paradox needs it: integers, money and BCD become N, binary and long values
// M, times C(8) "HH:mm:ss" and timestamps C(19) "yyyy-MM-dd HH:mm:ss").
// Throws InvalidSchema for a name or size dBASE III/IV cannot hold.
DbfField dbfFieldFor(const FieldDef &def, const QString &fileName);
FieldDef fieldDefFor(const DbfField &field);

// A field's value from its bytes in the record. Memo fields answer the block
// number (qlonglong) or a blank value; the caller reads the memo file.
// Bytes that are no value of the field (a number with a thousands separator,
// letters in a number) read blank; `problem`, when given, then receives the
// text that was not read, so that the caller can say so in the protocol.
QVariant decodeValue(const DbfField &field, QByteArrayView raw, int codePage, QString *problem = nullptr);

// The bytes of a value (exactly field.length of them). Memo fields take the
// block number (a blank value for none). Throws InvalidValue naming the field
// and the file when the value cannot be stored there.
QByteArray encodeValue(const DbfField &field, const QVariant &value, int codePage, const QString &fileName);

} // namespace bde::dbf

namespace bde::dbf {

// The file's name without its folder, for messages.
QString shortName(const QString &path);

// "Tabulka X je poškozená: what." with kind Damaged.
[[noreturn]] void throwDamaged(const QString &fileName, const QString &what);

// "Tabulku X nelze vytvořit: what." with kind InvalidSchema.
[[noreturn]] void throwSchema(const QString &fileName, const QString &what);

// Writes bytes at an offset of a file opened unbuffered, with pwrite and no
// buffer between (a buffered write fails only when flushed, and by then the
// system's reason is gone). Answers the system's reason for a failure ("No
// space left on device"); empty when every byte was written.
QString writeAtOffset(QFile &file, qint64 offset, QByteArrayView bytes);

// Little-endian numbers of the file formats.
quint16 readU16(QByteArrayView bytes, qsizetype at);
quint32 readU32(QByteArrayView bytes, qsizetype at);
void writeU16(QByteArray &bytes, qsizetype at, quint16 value);
void writeU32(QByteArray &bytes, qsizetype at, quint32 value);

} // namespace bde::dbf
