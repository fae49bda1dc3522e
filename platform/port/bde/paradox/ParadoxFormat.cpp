/*
 * Translates between the bytes of Paradox files and the program's own headers, field lists and
 * values. parseHeader() checks a header and keeps its raw bytes, buildHeader() lays out a new one,
 * and patchHeader() writes changed counters into the kept bytes without touching the rest.
 * decodeValue() and encodeValue() are counterparts for a single field, where a field of zero bytes
 * means blank, so the encodings of numbers, dates and logicals keep real values away from that
 * pattern. What does not fit is thrown as a BdeError with a Czech text and the file name.
 */
#include "platform/port/bde/paradox/ParadoxFormat.h"

#include "platform/port/codepage/CodePage.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <cstring>

namespace bde::paradox {
namespace {

// Offsets of the common header.
constexpr int kOffRecordSize = 0x00;
constexpr int kOffHeaderSize = 0x02;
constexpr int kOffFileType = 0x04;
constexpr int kOffMaxTableSize = 0x05;
constexpr int kOffNumRecords = 0x06;
constexpr int kOffNextBlock = 0x0A;
constexpr int kOffFileBlocks = 0x0C;
constexpr int kOffFirstBlock = 0x0E;
constexpr int kOffLastBlock = 0x10;
constexpr int kOffUnknown12 = 0x12;
constexpr int kOffIndexRoot = 0x1E;
constexpr int kOffIndexLevels = 0x20;
constexpr int kOffNumFields = 0x21;
constexpr int kOffKeyFields = 0x23;
constexpr int kOffEncryption1 = 0x25;
constexpr int kOffSortOrder = 0x29;
constexpr int kOffChangeCount1 = 0x2D;
constexpr int kOffChangeCount2 = 0x2E;
constexpr int kOffVersion = 0x39;
constexpr int kOffMaxBlocks = 0x3A;
constexpr int kOffIndexFlags = 0x3C;
constexpr int kOffUnknown3E = 0x3E;
constexpr int kOffAutoInc = 0x49;
constexpr int kOffFirstFreeBlock = 0x4D;
constexpr int kOffRealHeaderSize = 0x51;
constexpr int kOffUnknown56 = 0x56;
constexpr int kCommonHeaderSize = 0x58;
// Offsets of the data header that Paradox 4 and later put into .DB/.Xnn files.
constexpr int kOffVerId3 = 0x58;
constexpr int kOffVerId4 = 0x5A;
constexpr int kOffEncryption2 = 0x5C;
constexpr int kOffUpdateTime = 0x60;
constexpr int kOffHiFieldId = 0x64;
constexpr int kOffCodePage = 0x6A;
constexpr int kOffUnknown6C = 0x6C;
constexpr int kOffChangeCount4 = 0x70;
constexpr int kDataHeaderEnd = 0x78;

constexpr qint64 kJulianDayOfDayZero = 1721425; // Julian day of 31 Dec 0000
constexpr qint64 kMsPerDay = 86400000;

// For a file that passes as Paradox but contradicts itself; foreign() is for one whose basic bytes
// do not fit at all. Neither returns, so the checks that call them need no else branch.
[[noreturn]] void damaged(const QString &fileName, const QString &what)
{
    throw BdeError(BdeError::Kind::Damaged,
                   QStringLiteral("Tabulka Paradoxu \"%1\" je poškozená: %2.").arg(fileName, what), fileName);
}

[[noreturn]] void foreign(const QString &fileName, const QString &what)
{
    throw BdeError(BdeError::Kind::Foreign,
                   QStringLiteral("Soubor \"%1\" není tabulka Paradoxu: %2.").arg(fileName, what), fileName);
}

[[noreturn]] void invalidValue(const QString &fileName, const PdxField &field, const QString &what)
{
    throw BdeError(BdeError::Kind::InvalidValue,
                   QStringLiteral("Pole \"%1\" tabulky \"%2\": %3.").arg(field.name, fileName, what),
                   fileName);
}

// Judges the two descriptor bytes of a field as they stand in the file. Types of a fixed width
// must state exactly that width, since the decoders read that many bytes whatever the descriptor
// says.
bool validSize(quint8 type, int size)
{
    switch (type) {
    case kAlpha:
    case kBytes:
        return size >= 1 && size <= 255;
    case kDate:
    case kLong:
    case kTime:
    case kAutoInc:
        return size == 4;
    case kShort:
        return size == 2;
    case kMoney:
    case kNumber:
    case kTimestamp:
        return size == 8;
    case kLogical:
        return size == 1;
    case kMemo:
    case kBlob:
    case kFmtMemo:
    case kOle:
    case kGraphic:
        // Ten bytes of such a field are not content, so 10 to 250 here matches the 0 to 240 bytes
        // of content that toPdxField() allows.
        return size >= 10 && size <= 250;
    case kBcd:
        return size >= 0 && size <= 32; // the descriptor holds the decimals
    default:
        return false;
    }
}

// The table name takes a fixed area whatever its length. parseHeader() and buildHeader() must both
// step over the same size, or the field names behind it are misread.
int tableNameLength(quint8 versionId)
{
    return versionId >= kVersion70 ? 261 : 79;
}

bool typeHasDataHeader(quint8 fileType)
{
    return fileType == kKeyedDb || fileType == kUnkeyedDb || fileType == kSecIndexData ||
           fileType == kSecIndexDataInc || fileType == kSecIndexDataG || fileType == kSecIndexDataGInc;
}

quint64 be64(const char *p)
{
    quint64 v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | quint8(p[i]);
    return v;
}
void putBe64(char *p, quint64 v)
{
    for (int i = 7; i >= 0; --i) {
        p[i] = char(v & 0xFF);
        v >>= 8;
    }
}

// Integers: big-endian, sign bit flipped; all zero bytes are blank.
qint64 decodeInt(const char *p, int size)
{
    // For two bytes, 80 01 gives 0x8001 and, with the sign bit flipped, 1. 7F FF gives 0xFFFF,
    // whose sign bit is set, so the upper bits are filled and the result is -1.
    quint64 v = 0;
    for (int i = 0; i < size; ++i)
        v = (v << 8) | quint8(p[i]);
    const quint64 sign = quint64(1) << (size * 8 - 1);
    v ^= sign;
    // Sign-extend the size-byte value.
    if (v & sign)
        v |= ~((sign << 1) - 1);
    return qint64(v);
}
// Keeps just the low bytes of the value, so the caller checks the range first. The lowest value of
// a size must be refused there: its flipped sign bit leaves zero bytes, which mean blank.
void encodeInt(qint64 value, char *p, int size)
{
    const quint64 sign = quint64(1) << (size * 8 - 1);
    quint64 v = quint64(value) ^ sign;
    for (int i = size - 1; i >= 0; --i) {
        p[i] = char(v & 0xFF);
        v >>= 8;
    }
}

// Floats: IEEE big-endian; positive numbers get the sign bit set, negative
// numbers are complemented, which makes the bytes sort like the values.
double decodeDouble(const char *p)
{
    // A set top bit marks a positive number. 1.0 is 3FF0 and zeros in IEEE form and lies in the
    // file as BFF0 and zeros; -1.0 is BFF0 and zeros and lies there as 400F followed by FF bytes.
    quint64 v = be64(p);
    if (v & (quint64(1) << 63))
        v &= ~(quint64(1) << 63);
    else
        v = ~v;
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}
void encodeDouble(double d, char *p)
{
    if (d == 0)
        d = 0; // no negative zero: it would not sort with the zeros
    // Zero goes out as 80 and seven zero bytes, which keeps it apart from a blank field.
    quint64 v;
    std::memcpy(&v, &d, 8);
    if (v & (quint64(1) << 63))
        v = ~v;
    else
        v |= quint64(1) << 63;
    putBe64(p, v);
}

// Nibble 0 is the high half of the first byte, so the 17 bytes of a field hold nibbles 0 to 33.
int bcdNibble(const char *p, int i)
{
    const quint8 b = quint8(p[i / 2]);
    return (i % 2) ? (b & 0x0F) : (b >> 4);
}

// The 32 digits (nibbles 2..33) hold the number, the last `decimals` of them
// behind the point. Some writers leave nibbles above 9 behind the digits
// that carry the value; the value is then the digits up to the first such
// nibble, which is what other readers of these tables read. A number
// without a single digit before such a nibble is blank.
QVariant decodeBcd(const char *p)
{
    // The first byte holds the sign in its top bit (set for positive) and the decimals in its low
    // six bits. The digits of a negative number are stored complemented, so flip turns them back.
    const bool positive = quint8(p[0]) & 0x80;
    const int decimals = std::min(quint8(p[0]) & 0x3F, 32);
    const int flip = positive ? 0 : 0x0F;
    QString text = positive ? QString() : QStringLiteral("-");
    bool anyDigit = false;
    for (int i = 2; i < 34; ++i) {
        const int digit = bcdNibble(p, i) ^ flip;
        if (digit > 9)
            break;
        // With two decimals the point goes in before nibble 32, so digits ending in 12345 read as
        // 123.45. With no decimals the index never reaches 34 and no point is written.
        if (i == 34 - decimals)
            text += QLatin1Char('.');
        text += QChar(u'0' + digit);
        anyDigit = true;
    }
    if (!anyDigit)
        return {};
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? QVariant(v) : QVariant();
}

void encodeBcd(const PdxField &field, double value, char *p, const QString &fileName)
{
    if (!std::isfinite(value))
        invalidValue(fileName, field, QStringLiteral("číslo není konečné"));
    const int decimals = field.decimals;
    // The text is rounded to the field's decimals and then loses its point: 123.456 with two
    // decimals becomes "123.46" and then "12346". decodeBcd() puts the point back from the count
    // in the first byte.
    QString digits = QString::number(std::fabs(value), 'f', decimals);
    digits.remove(QLatin1Char('.'));
    if (digits.size() > 32)
        invalidValue(fileName, field,
                     QStringLiteral("číslo %1 má víc než %2 číslic před desetinnou čárkou")
                         .arg(value)
                         .arg(32 - decimals));
    digits = QString(32 - digits.size(), QLatin1Char('0')) + digits;
    // A small negative number can round to nothing, as -0.001 does with two decimals. It is then
    // stored as a positive zero, so there is a single form of zero.
    const bool negative = value < 0 && digits.count(QLatin1Char('0')) != digits.size();
    std::memset(p, negative ? 0xFF : 0x00, 17);
    // With one decimal, 1.5 starts with C1 and ends with 15, while -1.5 starts with 41 and ends
    // with EA, the complement of 15. Negative numbers thus sort before positive ones, and larger
    // magnitudes among them first.
    p[0] = char((negative ? 0x40 : 0xC0) | decimals);
    for (int i = 0; i < 32; ++i) {
        const int nibble = (digits[i].unicode() - u'0') ^ (negative ? 0x0F : 0);
        const int n = i + 2;
        char &b = p[n / 2];
        if (n % 2)
            b = char((quint8(b) & 0xF0) | nibble);
        else
            b = char((quint8(b) & 0x0F) | (nibble << 4));
    }
}

qint64 toInteger(const PdxField &field, const QVariant &value, const QString &fileName)
{
    bool ok = false;
    qint64 v = 0;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double d = value.toDouble();
        // 5.0 is taken as 5, but 5.5 is refused rather than rounded. The bound stays below the
        // largest 64-bit integer, so the cast that follows is defined; NaN fails the first
        // comparison because it equals nothing.
        if (d != std::floor(d) || !std::isfinite(d) || std::fabs(d) > 9.2e18)
            invalidValue(fileName, field, QStringLiteral("hodnota %1 není celé číslo").arg(d));
        v = qint64(d);
        ok = true;
    } else if (value.typeId() == QMetaType::Bool) {
        v = value.toBool() ? 1 : 0;
        ok = true;
    } else {
        v = value.toLongLong(&ok);
    }
    if (!ok)
        invalidValue(fileName, field,
                     QStringLiteral("hodnotu \"%1\" nelze převést na celé číslo").arg(value.toString()));
    return v;
}

double toDouble(const PdxField &field, const QVariant &value, const QString &fileName)
{
    bool ok = false;
    const double d = value.toDouble(&ok);
    // A conversion can succeed and still give an infinity or NaN, which the float and BCD
    // encodings are not meant to hold.
    if (!ok || !std::isfinite(d))
        invalidValue(fileName, field,
                     QStringLiteral("hodnotu \"%1\" nelze převést na číslo").arg(value.toString()));
    return d;
}

// Takes a date or the date part of a date-time. Any other type, text included, leaves the date
// invalid and is refused instead of being parsed by some guessed format.
QDate toDate(const PdxField &field, const QVariant &value, const QString &fileName)
{
    QDate d;
    if (value.typeId() == QMetaType::QDate)
        d = value.toDate();
    else if (value.typeId() == QMetaType::QDateTime)
        d = value.toDateTime().date();
    if (!d.isValid() || d.year() < 1)
        invalidValue(fileName, field,
                     QStringLiteral("hodnota \"%1\" není platné datum").arg(value.toString()));
    return d;
}

} // namespace

// Both conditions matter: a data file of version 3 or 4 has table and field names in its header
// but not the additional data header, so isDataFile() and hasDataHeader() must not be
// interchanged.
bool PdxHeader::hasDataHeader() const
{
    return typeHasDataHeader(fileType) && versionId >= 5;
}

bool PdxHeader::isDataFile() const
{
    return typeHasDataHeader(fileType);
}

// Day 1 is 1 January of year 1. 1 January 2000 has Julian day 2451545 and so becomes day 730120.
qint64 pdxDayOf(const QDate &date)
{
    return date.toJulianDay() - kJulianDayOfDayZero;
}
QDate dateOfPdxDay(qint64 day)
{
    return QDate::fromJulianDay(day + kJulianDayOfDayZero);
}

// The bytes given must hold the whole header, not just its beginning, and fileSize is the length
// of the file they come from. Type, block size and version are checked first, since the later
// checks are meaningful just for a file that has them right.
PdxHeader parseHeader(const QByteArray &bytes, qint64 fileSize, const QString &fileName)
{
    if (bytes.size() < kCommonHeaderSize)
        foreign(fileName, QStringLiteral("soubor je příliš krátký"));
    const char *p = bytes.constData();
    PdxHeader h;
    h.recordSize = le16(p + kOffRecordSize);
    h.headerSize = le16(p + kOffHeaderSize);
    h.fileType = quint8(p[kOffFileType]);
    h.blockSizeK = quint8(p[kOffMaxTableSize]);
    h.versionId = quint8(p[kOffVersion]);
    if (h.fileType > kSecIndexDataGInc)
        foreign(fileName, QStringLiteral("neznámý typ souboru %1").arg(h.fileType));
    if (!(h.blockSizeK == 1 || h.blockSizeK == 2 || h.blockSizeK == 3 || h.blockSizeK == 4 ||
          h.blockSizeK == 8 || h.blockSizeK == 16 || h.blockSizeK == 32))
        foreign(fileName, QStringLiteral("neznámá velikost bloku %1 KiB").arg(h.blockSizeK));
    if (h.versionId < 3 || h.versionId > 0x0F)
        foreign(fileName, QStringLiteral("neznámá verze souboru 0x%1").arg(h.versionId, 0, 16));
    const int numFields = le16(p + kOffNumFields);
    h.keyFields = le16(p + kOffKeyFields);
    if (numFields < 1 || numFields > 1024)
        damaged(fileName, QStringLiteral("nesmyslný počet polí %1").arg(numFields));
    if (h.keyFields > numFields)
        damaged(fileName, QStringLiteral("klíč má víc polí než tabulka"));
    // A record never spans blocks here: it must fit into one together with the block's head.
    if (h.recordSize < 1 || h.recordSize + kBlockHeadSize > h.blockSize())
        damaged(fileName, QStringLiteral("nesmyslná délka věty %1").arg(h.recordSize));
    // From here on, any position below headerSize lies inside the bytes given. The bounds checks
    // below rely on that and compare with the header's end alone.
    if (h.headerSize < kCommonHeaderSize || h.headerSize > bytes.size() || h.headerSize > fileSize)
        damaged(fileName, QStringLiteral("hlavička je zkrácená"));
    h.numRecords = qint32(le32(p + kOffNumRecords));
    h.fileBlocks = le16(p + kOffFileBlocks);
    h.firstBlock = le16(p + kOffFirstBlock);
    h.lastBlock = le16(p + kOffLastBlock);
    h.indexRoot = le16(p + kOffIndexRoot);
    h.indexLevels = quint8(p[kOffIndexLevels]);
    h.sortOrder = quint8(p[kOffSortOrder]);
    h.autoInc = qint32(le32(p + kOffAutoInc));
    h.indexFlags = quint8(p[kOffIndexFlags]);

    int pos = kCommonHeaderSize;
    const quint32 enc1 = le32(p + kOffEncryption1);
    quint32 enc2 = 0;
    if (h.hasDataHeader()) {
        if (h.headerSize < kDataHeaderEnd)
            damaged(fileName, QStringLiteral("hlavička je zkrácená"));
        enc2 = le32(p + kOffEncryption2);
        h.codePage = le16(p + kOffCodePage);
        pos = kDataHeaderEnd;
    }
    // The marker in the first slot says that the key lies in the second one, which exists just in
    // the data header. Without the marker, the first slot is the key itself. buildHeader() writes
    // the same two layouts.
    h.encryption = enc1 == kNoEncryptionMarker ? enc2 : enc1;

    const int end = h.headerSize;
    // Call it before reading or skipping a part of fixed size; it checks from the current position
    // and does not move it.
    auto need = [&](int n) {
        if (pos + n > end)
            damaged(fileName, QStringLiteral("popis polí přesahuje hlavičku"));
    };
    need(numFields * 2);
    for (int i = 0; i < numFields; ++i) {
        PdxField f;
        f.type = quint8(p[pos]);
        const int size = quint8(p[pos + 1]);
        pos += 2;
        if (!validSize(f.type, size))
            damaged(fileName, QStringLiteral("pole %1 má neznámý typ 0x%2 nebo délku %3")
                                  .arg(i + 1)
                                  .arg(f.type, 2, 16, QLatin1Char('0'))
                                  .arg(size));
        // For BCD the second descriptor byte gives the decimals, and the field takes 17 bytes in
        // any case. buildHeader() turns this round when it writes the descriptor.
        if (f.type == kBcd) {
            f.decimals = size;
            f.size = 17;
        } else {
            f.size = size;
        }
        h.fields.append(f);
    }
    int recordSize = 0;
    layoutFields(h.fields, recordSize);
    // Index entries (.PX, .Ynn) carry three short numbers behind the key.
    const bool indexFile =
        h.fileType == kPrimaryIndex || h.fileType == kSecIndexPx || h.fileType == kSecIndexPxG;
    // Fields of 4 and 10 bytes must make a record of 14 bytes in a data file and of 20 in an index
    // file. This check also guarantees that the offsets computed above stay inside a record.
    if (recordSize + (indexFile ? 6 : 0) != h.recordSize)
        damaged(fileName, QStringLiteral("délka věty neodpovídá polím"));

    need(4);
    pos += 4; // pointer to the table name, meaningless on disk
    if (h.isDataFile()) {
        need(numFields * 4);
        pos += numFields * 4; // pointers to the field names
        const int nameLen = tableNameLength(h.versionId);
        need(nameLen);
        h.tableName = QString::fromLatin1(p + pos, int(strnlen(p + pos, size_t(nameLen))));
        pos += nameLen;
        const int tableCodePage = bde::codepage::codePageFromParadox(h.codePage);
        // A code page the program does not recognise gives 0 here; the names are then read as code
        // page 852 rather than refused.
        const int namesCodePage = tableCodePage ? tableCodePage : bde::codepage::kCp852;
        for (int i = 0; i < numFields; ++i) {
            const char *start = p + pos;
            const size_t len = strnlen(start, size_t(end - pos));
            // The name must end with a zero inside the header. If none is found, the length
            // reaches the header's end and the file counts as damaged.
            if (pos + int(len) >= end)
                damaged(fileName, QStringLiteral("názvy polí přesahují hlavičku"));
            h.fields[i].name = bde::codepage::decode(QByteArrayView(start, qsizetype(len)), namesCodePage);
            pos += int(len) + 1;
        }
        // Field numbers, then the name of the sort order; older files may stop
        // before it, and then sort in ascii order.
        h.sortOrderName.clear();
        // The name of the sort order is optional, so anything odd in its place is ignored and not
        // reported as damage. It is read up to 16 bytes or the header's end, and a space or
        // control character in it leaves the name empty, which KeyOrder takes as ascii.
        if (pos + numFields * 2 < end) {
            const char *name = p + pos + numFields * 2;
            const size_t len = strnlen(name, size_t(std::min(16, end - pos - numFields * 2)));
            const QByteArray text(name, qsizetype(len));
            bool printable = !text.isEmpty();
            for (char c : text)
                printable = printable && c > 0x20 && c < 0x7F;
            if (printable)
                h.sortOrderName = QString::fromLatin1(text);
        }
    }
    // The whole header is kept, with the bytes this code does not interpret, so that patchHeader()
    // can write it back with those unchanged.
    h.raw = bytes.left(h.headerSize);
    return h;
}

// Fields follow one another without gaps: sizes 4, 10 and 8 get offsets 0, 4 and 14 and a record
// of 22 bytes. Sizes must be set before.
void layoutFields(QList<PdxField> &fields, int &recordSize)
{
    int offset = 0;
    for (PdxField &f : fields) {
        f.offset = offset;
        offset += f.size;
    }
    recordSize = offset;
}

// Expects type, version, block size, fields and recordSize to be filled in. An index file's
// recordSize includes the three numbers behind the key, so it is not computed from the fields
// here. Sets headerSize and raw in the given header.
QByteArray buildHeader(PdxHeader &h)
{
    const bool dataFile = h.isDataFile();
    const bool dataHeader = h.hasDataHeader();
    const int fieldsAt = dataHeader ? kDataHeaderEnd : kCommonHeaderSize;
    const int nameLen = tableNameLength(h.versionId);
    const int cp = h.codePage ? h.codePage : bde::codepage::kWindows1250;

    QByteArray names;
    if (dataFile) {
        for (const PdxField &f : h.fields) {
            names += bde::codepage::encode(f.name, cp);
            names += '\0';
        }
    }
    QByteArray tail; // field numbers and the sort order name
    if (dataFile) {
        tail.resize(h.fields.size() * 2);
        for (int i = 0; i < h.fields.size(); ++i)
            putLe16(tail.data() + i * 2, quint32(i + 1));
        // Cut to 8 characters and filled up to 9 bytes, so at least one zero ends the name:
        // "ascii" is followed by four.
        QByteArray sortName =
            (h.sortOrderName.isEmpty() ? QStringLiteral("ascii") : h.sortOrderName).toLatin1().left(8);
        sortName.append(QByteArray(9 - sortName.size(), '\0'));
        tail += sortName;
    }
    // Adds up the parts in the order in which they are written below. A part added there must be
    // counted here too, or the copies run past the buffer.
    const int realSize = fieldsAt + int(h.fields.size()) * 2 + 4 + (dataFile ? int(h.fields.size()) * 4 : 0) +
                         nameLen + int(names.size()) + int(tail.size());
    // Rounded up to whole 2 KiB: 2048 bytes of content stay at 2048, and 2049 take 4096.
    h.headerSize = std::max(2048, (realSize + 2047) / 2048 * 2048);

    QByteArray out(h.headerSize, '\0');
    char *p = out.data();
    putLe16(p + kOffRecordSize, quint32(h.recordSize));
    putLe16(p + kOffHeaderSize, quint32(h.headerSize));
    p[kOffFileType] = char(h.fileType);
    p[kOffMaxTableSize] = char(h.blockSizeK);
    putLe16(p + kOffNumFields, quint32(h.fields.size()));
    putLe16(p + kOffKeyFields, quint32(h.keyFields));
    p[kOffSortOrder] = char(h.sortOrder);
    p[kOffVersion] = char(h.versionId);
    p[kOffIndexFlags] = char(h.indexFlags);
    putLe16(p + kOffRealHeaderSize, quint32(realSize));
    if (h.fileType == kKeyedDb)
        putLe16(p + kOffUnknown12, 12);
    if (h.fileType == kPrimaryIndex)
        putLe16(p + kOffUnknown12, 17);
    if (h.fileType == kKeyedDb || h.fileType == kUnkeyedDb) {
        p[kOffUnknown3E] = 0x1F;
        p[kOffUnknown3E + 1] = 0x0F;
        p[kOffUnknown56] = 0x20;
        p[kOffChangeCount1] = 2;
        p[kOffChangeCount2] = 1;
    }
    if (dataHeader) {
        // parseHeader() looks for the key in the second slot when it finds this marker in the
        // first.
        putLe32(p + kOffEncryption1, kNoEncryptionMarker);
        putLe32(p + kOffEncryption2, h.encryption);
        const quint32 ver = 0x0100u | h.versionId;
        putLe16(p + kOffVerId3, ver);
        putLe16(p + kOffVerId4, ver);
        putLe16(p + kOffHiFieldId, quint32(h.fields.size() + 1));
        putLe16(p + kOffCodePage, quint32(cp));
        if (h.fileType == kKeyedDb || h.fileType == kUnkeyedDb) {
            p[kOffUnknown6C] = 1;
            p[kOffUnknown6C + 1] = 1;
        }
    } else {
        putLe32(p + kOffEncryption1, h.encryption);
    }
    int pos = fieldsAt;
    for (const PdxField &f : h.fields) {
        p[pos] = char(f.type);
        p[pos + 1] = char(f.type == kBcd ? f.decimals : f.size);
        pos += 2;
    }
    // The pointers to the table name and the field names stay zero, as parseHeader() skips them
    // unread.
    pos += 4;
    if (dataFile)
        pos += int(h.fields.size()) * 4;
    // One byte shorter than its area, so that a zero follows even the longest name.
    const QByteArray tableName = h.tableName.toLatin1().left(nameLen - 1);
    std::memcpy(p + pos, tableName.constData(), size_t(tableName.size()));
    pos += nameLen;
    std::memcpy(p + pos, names.constData(), size_t(names.size()));
    pos += int(names.size());
    std::memcpy(p + pos, tail.constData(), size_t(tail.size()));
    // patchHeader() works on h.raw, so the bytes must be there before the call. It changes them
    // apart from the local array, which is why h.raw is returned.
    h.raw = out;
    patchHeader(h);
    return h.raw;
}

// Needs raw filled by parseHeader() or buildHeader(). Changes to the counters of the structure
// reach the file's bytes just through this call; fields, sizes and names are not rewritten, as
// they would move the parts of the header.
void patchHeader(PdxHeader &h)
{
    char *p = h.raw.data();
    putLe32(p + kOffNumRecords, quint32(h.numRecords));
    // The next block, the blocks in the file and the highest block all get the same count, and the
    // first free block is set to 0, so the header names no free blocks.
    putLe16(p + kOffNextBlock, quint32(h.fileBlocks));
    putLe16(p + kOffFileBlocks, quint32(h.fileBlocks));
    putLe16(p + kOffFirstBlock, quint32(h.firstBlock));
    putLe16(p + kOffLastBlock, quint32(h.lastBlock));
    putLe16(p + kOffMaxBlocks, quint32(h.fileBlocks));
    putLe16(p + kOffFirstFreeBlock, 0);
    putLe16(p + kOffIndexRoot, quint32(h.indexRoot));
    p[kOffIndexLevels] = char(h.indexLevels);
    putLe32(p + kOffAutoInc, quint32(h.autoInc));
    if (h.hasDataHeader() && h.raw.size() >= kDataHeaderEnd) {
        putLe32(p + kOffUpdateTime, quint32(QDateTime::currentSecsSinceEpoch()));
        // Every write counts up, so that another writer of the file sees it.
        putLe16(p + kOffChangeCount4, le16(p + kOffChangeCount4) + 1u);
    }
}

// Starts the header of a file that goes with a table, sharing its version, block size, code page,
// sort order and key. The caller still has to add the fields, key fields and record size before
// buildHeader() can lay it out.
PdxHeader companionHeader(const PdxHeader &table, quint8 fileType)
{
    PdxHeader h;
    h.fileType = fileType;
    h.versionId = table.versionId;
    h.blockSizeK = table.blockSizeK;
    h.codePage = table.codePage;
    h.sortOrder = table.sortOrder;
    h.sortOrderName = table.sortOrderName;
    h.tableName = table.tableName;
    h.encryption = table.encryption;
    return h;
}

FieldType toFieldType(quint8 t)
{
    switch (t) {
    case kAlpha:
        return FieldType::String;
    case kDate:
        return FieldType::Date;
    case kShort:
        return FieldType::SmallInt;
    case kLong:
        return FieldType::Integer;
    case kMoney:
        return FieldType::Money;
    case kNumber:
        return FieldType::Float;
    case kLogical:
        return FieldType::Logical;
    case kMemo:
        return FieldType::Memo;
    case kBlob:
        return FieldType::Blob;
    case kFmtMemo:
        return FieldType::FormattedMemo;
    case kOle:
        return FieldType::Ole;
    case kGraphic:
        return FieldType::Graphic;
    case kTime:
        return FieldType::Time;
    case kTimestamp:
        return FieldType::Timestamp;
    case kAutoInc:
        return FieldType::AutoInc;
    case kBcd:
        return FieldType::Bcd;
    case kBytes:
        return FieldType::Bytes;
    // parseHeader() refuses unknown types through validSize(), so this serves a type byte that
    // came from elsewhere.
    default:
        return FieldType::Bytes;
    }
}

bool isBlobType(quint8 t)
{
    return t == kMemo || t == kBlob || t == kFmtMemo || t == kOle || t == kGraphic;
}

bool needsVersion7(quint8 t)
{
    return t == kLong || t == kTime || t == kTimestamp || t == kAutoInc || t == kBcd || t == kBytes ||
           t == kLogical;
}

// Checks the definition of a new field and gives its stored type and size. The offset is not set
// here; layoutFields() assigns it once the list is complete.
PdxField toPdxField(const FieldDef &def, const QString &fileName)
{
    PdxField f;
    f.name = def.name;
    // Throws, so the checks below simply go on after it. The kind differs from invalidValue()
    // because the definition is wrong, not a value.
    auto bad = [&](const QString &what) {
        throw BdeError(BdeError::Kind::InvalidSchema,
                       QStringLiteral("Pole \"%1\" tabulky \"%2\": %3.").arg(def.name, fileName, what),
                       fileName);
    };
    if (def.name.trimmed().isEmpty() || def.name.size() > 25)
        bad(QStringLiteral("název pole musí mít 1 až 25 znaků"));
    switch (def.type) {
    case FieldType::String:
    case FieldType::Bytes:
        f.type = def.type == FieldType::String ? kAlpha : kBytes;
        if (def.size < 1 || def.size > 255)
            bad(QStringLiteral("délka musí být 1 až 255"));
        f.size = def.size;
        break;
    case FieldType::Memo:
    case FieldType::FormattedMemo:
    case FieldType::Blob:
    case FieldType::Graphic:
    case FieldType::Ole: {
        f.type = def.type == FieldType::Memo            ? kMemo
                 : def.type == FieldType::FormattedMemo ? kFmtMemo
                 : def.type == FieldType::Blob          ? kBlob
                 : def.type == FieldType::Graphic       ? kGraphic
                                                        : kOle;
        // The size of a definition counts just the content kept in the record. 240 bytes give a
        // field of 250, the largest that validSize() accepts on reading.
        const int leader = def.size;
        if (leader < 0 || leader > 240)
            bad(QStringLiteral("délka v záznamu musí být 0 až 240"));
        f.size = leader + 10;
        break;
    }
    case FieldType::SmallInt:
        f.type = kShort;
        f.size = 2;
        break;
    case FieldType::Integer:
        f.type = kLong;
        f.size = 4;
        break;
    case FieldType::AutoInc:
        f.type = kAutoInc;
        f.size = 4;
        break;
    case FieldType::Float:
        f.type = kNumber;
        f.size = 8;
        break;
    case FieldType::Money:
        f.type = kMoney;
        f.size = 8;
        break;
    case FieldType::Bcd:
        f.type = kBcd;
        if (def.decimals < 0 || def.decimals > 32)
            bad(QStringLiteral("počet desetinných míst musí být 0 až 32"));
        f.decimals = def.decimals;
        f.size = 17;
        break;
    case FieldType::Date:
        f.type = kDate;
        f.size = 4;
        break;
    case FieldType::Time:
        f.type = kTime;
        f.size = 4;
        break;
    case FieldType::Timestamp:
        f.type = kTimestamp;
        f.size = 8;
        break;
    case FieldType::Logical:
        f.type = kLogical;
        f.size = 1;
        break;
    }
    return f;
}

// The reverse of toPdxField(): a blob field of 250 bytes gives a size of 240 again. For types of
// fixed width the size is left at its default.
FieldDef toFieldDef(const PdxField &f)
{
    FieldDef d;
    d.name = f.name;
    d.type = toFieldType(f.type);
    if (f.type == kAlpha || f.type == kBytes)
        d.size = f.size;
    else if (isBlobType(f.type))
        d.size = f.size - 10;
    if (f.type == kBcd)
        d.decimals = f.decimals;
    return d;
}

bool isBlankBytes(const char *data, int size)
{
    for (int i = 0; i < size; ++i)
        if (data[i])
            return false;
    return true;
}

QVariant decodeValue(const PdxField &f, const char *p, int codePage)
{
    // Must come before the decoders, which would turn zero bytes into a value: two of them would
    // read as -32768. A real zero is stored as 80 00 and so gets past this test.
    if (isBlankBytes(p, f.size))
        return {};
    switch (f.type) {
    case kAlpha: {
        // A text of full length has no zero behind it, so the search stops at the field's end.
        const int len = int(strnlen(p, size_t(f.size)));
        return bde::codepage::decode(QByteArrayView(p, len), codePage);
    }
    case kBytes:
        return QByteArray(p, f.size);
    case kShort:
        return int(decodeInt(p, 2));
    case kLong:
    case kAutoInc:
        return int(decodeInt(p, 4));
    case kMoney:
    case kNumber:
        return decodeDouble(p);
    case kLogical:
        // encodeValue() writes 81 for true and 80 for false; the low bit alone tells them apart.
        return bool(quint8(p[0]) & 0x01);
    case kDate: {
        const QDate d = dateOfPdxDay(decodeInt(p, 4));
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case kTime: {
        const qint64 ms = decodeInt(p, 4);
        // A time outside one day reads as blank instead of failing the whole record.
        if (ms < 0 || ms >= kMsPerDay)
            return {};
        return QTime::fromMSecsSinceStartOfDay(int(ms));
    }
    case kTimestamp: {
        const double v = decodeDouble(p);
        // Checked before rounding, so that the number surely fits into 64 bits.
        if (!std::isfinite(v) || v < 0 || v > 4.0e17)
            return {};
        const qint64 total = qint64(std::llround(v));
        // The value counts milliseconds from day zero. 63082411200000 divided by 86400000 gives
        // day 730120 with 43200000 left, which is noon on 1 January 2000.
        const QDate d = dateOfPdxDay(total / kMsPerDay);
        if (!d.isValid())
            return {};
        return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(total % kMsPerDay)));
    }
    case kBcd:
        return decodeBcd(p);
    default:
        return {};
    }
}

void encodeValue(const PdxField &f, const QVariant &value, char *p, int codePage, const QString &fileName)
{
    // Zeroing first makes a null value blank and pads short texts and bytes. It also means that
    // the old content is gone when a value is refused below.
    std::memset(p, 0, size_t(f.size));
    if (!value.isValid() || value.isNull())
        return;
    switch (f.type) {
    case kAlpha: {
        const QString text = value.toString();
        if (text.isEmpty())
            return;
        const QByteArray bytes = bde::codepage::encode(text, codePage);
        // The limit applies to the encoded bytes, not to the characters of the text.
        if (bytes.size() > f.size)
            invalidValue(fileName, f,
                         QStringLiteral("text \"%1\" je delší než %2 znaků").arg(text).arg(f.size));
        std::memcpy(p, bytes.constData(), size_t(bytes.size()));
        return;
    }
    case kBytes: {
        const QByteArray bytes = value.toByteArray();
        if (bytes.size() > f.size)
            invalidValue(fileName, f, QStringLiteral("hodnota je delší než %1 bajtů").arg(f.size));
        std::memcpy(p, bytes.constData(), size_t(bytes.size()));
        return;
    }
    case kShort: {
        const qint64 v = toInteger(f, value, fileName);
        // -32768 is left out because it would be stored as two zero bytes and read back as blank.
        // The long integers below leave out their lowest value for the same reason.
        if (v < -32767 || v > 32767)
            invalidValue(fileName, f, QStringLiteral("číslo %1 je mimo rozsah -32767 až 32767").arg(v));
        encodeInt(v, p, 2);
        return;
    }
    case kLong:
    case kAutoInc: {
        const qint64 v = toInteger(f, value, fileName);
        if (v < -2147483647LL || v > 2147483647LL)
            invalidValue(fileName, f, QStringLiteral("číslo %1 je mimo rozsah dlouhého celého čísla").arg(v));
        encodeInt(v, p, 4);
        return;
    }
    case kMoney:
    case kNumber:
        encodeDouble(toDouble(f, value, fileName), p);
        return;
    case kLogical: {
        // Qt turns nearly any text into true, even "ne", so text is refused instead of converted.
        if (value.typeId() == QMetaType::QString)
            invalidValue(fileName, f,
                         QStringLiteral("text \"%1\" není logická hodnota").arg(value.toString()));
        p[0] = char(value.toBool() ? 0x81 : 0x80);
        return;
    }
    case kDate:
        encodeInt(pdxDayOf(toDate(f, value, fileName)), p, 4);
        return;
    case kTime: {
        QTime t;
        if (value.typeId() == QMetaType::QTime)
            t = value.toTime();
        else if (value.typeId() == QMetaType::QDateTime)
            t = value.toDateTime().time();
        if (!t.isValid())
            invalidValue(fileName, f, QStringLiteral("hodnota \"%1\" není platný čas").arg(value.toString()));
        // Midnight is 0 milliseconds and is stored as 80 00 00 00, so it does not read as blank.
        encodeInt(t.msecsSinceStartOfDay(), p, 4);
        return;
    }
    case kTimestamp: {
        QDateTime dt;
        if (value.typeId() == QMetaType::QDateTime)
            dt = value.toDateTime();
        else if (value.typeId() == QMetaType::QDate)
            dt = QDateTime(value.toDate(), QTime(0, 0));
        if (!dt.isValid() || dt.date().year() < 1)
            invalidValue(fileName, f,
                         QStringLiteral("hodnota \"%1\" není platné datum a čas").arg(value.toString()));
        // Date and time are taken as the value shows them, without converting the time zone. A
        // double holds whole numbers exactly up to about 9e15, and the end of year 9999 is near
        // 3.2e14, so no millisecond is lost.
        const double ms =
            double(pdxDayOf(dt.date())) * double(kMsPerDay) + double(dt.time().msecsSinceStartOfDay());
        encodeDouble(ms, p);
        return;
    }
    case kBcd:
        // The number passes through a double, so about 15 significant digits are kept, although
        // the field has room for 32.
        encodeBcd(f, toDouble(f, value, fileName), p, fileName);
        return;
    // Blob types end here with their field zeroed; this function does not store their content.
    default:
        return;
    }
}

} // namespace bde::paradox
