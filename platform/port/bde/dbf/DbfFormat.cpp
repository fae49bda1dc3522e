/*
 * Translates between the bytes of a dBASE table and the header, field and value types the engine
 * works with. Reading starts with parseHeader, then decodeFieldNames once the code page is known,
 * then decodeValue for a field's bytes. Creating goes the other way: dbfFieldFor turns definitions
 * into fields, buildHeader lays them out and writes the header, and encodeValue makes the field
 * bytes. The functions keep no state between calls; problems are thrown as BdeError, except that
 * writeAtOffset returns a message and decodeValue reads what it cannot understand as blank.
 */
#include "platform/port/bde/dbf/DbfFormat.h"

#include "platform/port/bde/dbf/DbfCodePage.h"

#include <QDateTime>
#include <QFileInfo>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include <unistd.h>

namespace bde::dbf {
namespace {

[[noreturn]] void throwForeign(const QString &fileName, const QString &what)
{
    throw BdeError(BdeError::Kind::Foreign,
                   QStringLiteral("Soubor %1 není tabulka dBASE III/IV, kterou umíme číst: %2.")
                       .arg(shortName(fileName), what),
                   fileName);
}

[[noreturn]] void throwInvalid(const DbfField &field, const QString &fileName, const QString &what)
{
    throw BdeError(BdeError::Kind::InvalidValue,
                   QStringLiteral("Hodnotu pole %1 tabulky %2 nelze uložit: %3.")
                       .arg(field.name, shortName(fileName), what),
                   fileName);
}

// Largest widths dBASE IV accepts for its field types.
constexpr int kMaxCharLength = 254;
// Both limits bind only new fields, in dbfFieldFor; parseHeader accepts wider ones from other
// writers.
constexpr int kMaxNumberLength = 20;

bool isKnownVersion(quint8 version)
{
    // 0x03 dBASE III/IV without memo, 0x83 dBASE III with memo,
    // 0x8B dBASE IV with memo; FoxBase's 0x02 has the same layout.
    return version == 0x02 || version == 0x03 || version == 0x83 || version == 0x8B;
}

QByteArray rightAligned(const QByteArray &digits, int length)
{
    return QByteArray(length - digits.size(), ' ') + digits;
}

// The number a field's text holds. A comma is a decimal comma only where the
// field's decimal point stands ("1,50" in N(8,2)); any other comma is a
// thousands separator ("1,234.56", "1,234" in N(8,0)), and such a text, like
// any text that is not a whole number, reads blank with `problem` set:
// another reader may take a part of it, and a different number must not
// pass for the stored one.
// The number of a field text of plain form, blank-padded digits with an
// optional minus and decimal point ("  -12.50"), read in place; none for
// any other text, which decodeNumber reads in full. The same value as the
// full reading: whole numbers of up to 15 digits are exact, others are
// rounded correctly by both.
std::optional<double> dbfPlainNumber(QByteArrayView raw)
{
    // Only blanks are skipped here. Zero byte padding stops the scan below and is left to
    // decodeNumber.
    qsizetype begin = 0, end = raw.size();
    while (begin < end && raw[begin] == ' ')
        ++begin;
    while (end > begin && raw[end - 1] == ' ')
        --end;
    const QByteArrayView text = raw.sliced(begin, end - begin);
    const bool negative = !text.isEmpty() && text[0] == '-';
    qsizetype at = negative ? 1 : 0, digits = 0, point = -1;
    qint64 whole = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            whole = whole * 10 + (c - '0');
            ++digits;
        } else if (c == '.' && point < 0 && digits > 0) {
            // A point needs a digit before it, so ".5" goes to the full reading.
            point = at;
        } else {
            return std::nullopt;
        }
        // Fifteen digits, counted on both sides of the point, keep whole from overflowing and
        // within what a double holds exactly.
        if (digits > 15)
            return std::nullopt;
    }
    // Blank fields, a lone minus and "12." end here and are judged by decodeNumber.
    if (digits == 0 || point == text.size() - 1)
        return std::nullopt;
    if (point < 0)
        return negative ? -double(whole) : double(whole);
    double value = 0;
    // from_chars ignores the locale, so the point is a decimal point whatever the system's
    // language.
    const auto [last, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || last != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Tries the quick reading first and the tolerant one after it. A blank or overflowed field gives a
// null value with problem untouched; a text that is no number gives null and sets problem, so the
// caller can tell the two apart.
QVariant decodeNumber(QByteArrayView raw, int decimals, QString *problem)
{
    // The point in the text decides here, not decimals: "12.345" in a field with two decimals
    // reads as 12.345.
    if (const std::optional<double> plain = dbfPlainNumber(raw))
        return *plain;
    QByteArray text = raw.toByteArray().trimmed();
    // Some writers pad with zero bytes instead of blanks.
    while (!text.isEmpty() && text.back() == '\0')
        text.chop(1);
    // Blanks may stand before the zero bytes just removed, as in "12" followed by two blanks and
    // two zeros, so the text is trimmed again.
    text = text.trimmed();
    if (text.isEmpty() || text.startsWith('*')) // '*' fills a field whose value overflowed
        return {};
    const auto notANumber = [&]() -> QVariant {
        if (problem)
            *problem = QString::fromLatin1(text);
        return {};
    };
    // In a field with two decimals "1,50" has two characters after the comma and becomes "1.50";
    // "1,234" has three and is refused.
    if (const qsizetype comma = text.indexOf(','); comma >= 0) {
        if (decimals == 0 || text.count(',') != 1 || text.contains('.') ||
            text.size() - comma - 1 != decimals)
            return notANumber();
        text[comma] = '.';
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return notANumber();
    return value;
}

// FoxPro currency: a little-endian 64-bit integer of ten-thousandths.
constexpr double kCurrencyScale = 10000.0;

} // namespace

[[noreturn]] void throwSchema(const QString &fileName, const QString &what)
{
    throw BdeError(BdeError::Kind::InvalidSchema,
                   QStringLiteral("Tabulku %1 nelze vytvořit: %2.").arg(shortName(fileName), what), fileName);
}

QString shortName(const QString &path)
{
    return QFileInfo(path).fileName();
}

// Returns an empty string on success and otherwise the reason. pwrite works on the descriptor
// directly, so it neither moves the file position nor passes through QFile's write buffer. After a
// failure the first part of bytes may already be in the file.
QString writeAtOffset(QFile &file, qint64 offset, QByteArrayView bytes)
{
    const int fd = file.handle();
    if (fd < 0)
        return file.errorString();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, size_t(bytes.size() - done), off_t(offset + done));
        // A signal interrupted the call before anything was written; the same piece is tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno and is reported as an I/O error, or the loop
            // could go on without progress.
            const int error = n < 0 ? errno : EIO;
            // The cause a person can act on, in the program's language.
            if (error == ENOSPC || error == EDQUOT)
                return QStringLiteral("Na disku není místo");
            return QString::fromLocal8Bit(std::strerror(error));
        }
        // The system may take only part of the bytes; the next round continues behind them.
        done += n;
    }
    return {};
}

void throwDamaged(const QString &fileName, const QString &what)
{
    throw BdeError(BdeError::Kind::Damaged,
                   QStringLiteral("Tabulka %1 je poškozená: %2.").arg(shortName(fileName), what), fileName);
}

// Little-endian, and both bytes must lie within b: 0x21 0x01 gives 0x0121, which is 289. The casts
// to quint8 keep bytes of 0x80 and above from being extended as negative numbers.
quint16 readU16(QByteArrayView b, qsizetype at)
{
    return quint16(quint8(b[at]) | quint16(quint8(b[at + 1])) << 8);
}

quint32 readU32(QByteArrayView b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 |
           quint32(quint8(b[at + 3])) << 24;
}

void writeU16(QByteArray &b, qsizetype at, quint16 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

// The counterpart of readU32; b must already reach at + 3, as nothing is appended.
void writeU32(QByteArray &b, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// The fields decide before the version does: a table of version 0x83 without a memo field has no
// memo layout, and one of version 0x03 with a memo field is taken as dBASE III.
MemoLayout DbfHeader::memoLayout() const
{
    if (!hasMemoFields())
        return MemoLayout::None;
    return version == 0x8B ? MemoLayout::DBase4 : MemoLayout::DBase3;
}

bool DbfHeader::hasMemoFields() const
{
    for (const DbfField &f : fields)
        if (f.type == 'M')
            return true;
    return false;
}

// Needs the bytes of the whole header; records behind it are not looked at. Contradictions within
// the header are thrown as Damaged, formats outside this reader's range as Foreign. Field names
// come out as Latin-1 for now, because the code page depends on the language driver byte read
// here.
DbfHeader parseHeader(QByteArrayView bytes, const QString &fileName)
{
    if (bytes.size() < kFileHeaderSize)
        throwDamaged(fileName, QStringLiteral("soubor je kratší než hlavička"));
    DbfHeader h;
    h.version = quint8(bytes[0]);
    if (!isKnownVersion(h.version))
        throwForeign(fileName, QStringLiteral("neznámá verze 0x%1").arg(h.version, 2, 16, QChar('0')));
    const int yy = quint8(bytes[1]), mm = quint8(bytes[2]), dd = quint8(bytes[3]);
    h.lastUpdate = QDate(1900 + yy, mm, dd); // invalid when the writer left it zero
    // Taken as stored; it is not compared with the size of the file here.
    h.recordCount = readU32(bytes, 4);
    h.headerLength = readU16(bytes, 8);
    h.recordLength = readU16(bytes, 10);
    h.productionMdx = bytes[28] != 0;
    h.languageDriver = quint8(bytes[29]);

    if (h.headerLength < kFileHeaderSize + 1)
        throwDamaged(fileName, QStringLiteral("hlavička je kratší než 33 bajtů"));
    // Together with the loop's own bound this keeps every descriptor read inside bytes.
    if (bytes.size() < h.headerLength)
        throwDamaged(fileName, QStringLiteral("soubor je kratší než hlavička"));

    int offset = 1; // byte 0 of a record is its deletion mark
    qsizetype at = kFileHeaderSize;
    // Stops at the terminator or when no whole descriptor fits any more, so a header lacking the
    // terminator is still read.
    for (; at + kDescriptorSize <= h.headerLength && bytes[at] != kFieldTerminator; at += kDescriptorSize) {
        const QByteArrayView d = bytes.sliced(at, kDescriptorSize);
        DbfField f;
        // The name ends at the first zero byte; whatever a writer left behind it is dropped.
        QByteArray name = d.first(11).toByteArray();
        if (const qsizetype zero = name.indexOf('\0'); zero >= 0)
            name.truncate(zero);
        f.name = QString::fromLatin1(name).trimmed();
        if (f.name.isEmpty())
            throwDamaged(fileName, QStringLiteral("pole č. %1 nemá jméno").arg(h.fields.size() + 1));
        f.type = char(QChar::toUpper(char16_t(quint8(d[11]))));
        f.length = quint8(d[16]);
        f.decimals = quint8(d[17]);
        switch (f.type) {
        case 'C':
            // Clipper and FoxPro keep lengths above 255 with the high byte in
            // the decimals.
            f.length += 256 * f.decimals;
            // The byte was the high part of the width, not a count of decimals: 44 and 1 make a
            // field 300 wide.
            f.decimals = 0;
            break;
        case 'N':
        case 'F':
            // Any width: writers other than dBASE make them up to 255 wide.
            if (f.decimals > 0 && f.decimals >= f.length)
                throwDamaged(fileName, QStringLiteral("číselné pole %1 má chybnou šířku").arg(f.name));
            break;
        case 'Y':
            // The scale of currency is fixed, so the descriptor's own decimals are ignored.
            f.decimals = 4;
            if (f.length != 8)
                throwForeign(fileName, QStringLiteral("měnové pole %1 nemá šířku 8").arg(f.name));
            break;
        case 'D':
            if (f.length != 8)
                throwDamaged(fileName, QStringLiteral("datové pole %1 nemá šířku 8").arg(f.name));
            break;
        case 'L':
            if (f.length != 1)
                throwDamaged(fileName, QStringLiteral("logické pole %1 nemá šířku 1").arg(f.name));
            break;
        case 'M':
            if (f.length != 10)
                throwForeign(fileName, QStringLiteral("memo pole %1 nemá šířku 10").arg(f.name));
            break;
        default:
            throwForeign(fileName, QStringLiteral("pole %1 má typ \"%2\", který dBASE III/IV nezná")
                                       .arg(f.name, QString::fromLatin1(&f.type, 1)));
        }
        if (f.length == 0)
            throwDamaged(fileName, QStringLiteral("pole %1 má nulovou šířku").arg(f.name));
        // A C field of 10 followed by an N field of 8 get offsets 1 and 11, and offset ends at 19,
        // the least record length accepted below.
        f.offset = offset;
        offset += f.length;
        h.fields.append(f);
    }
    // The record length must hold the fields; writers may leave room behind them.
    if (h.recordLength < offset)
        throwDamaged(
            fileName,
            QStringLiteral("délka záznamu %1 neodpovídá polím (%2)").arg(h.recordLength).arg(offset));
    return h;
}

// Replaces the provisional names of parseHeader. bytes must be the same header: field i is looked
// up in descriptor i, which holds because parseHeader adds one field per descriptor or throws.
void decodeFieldNames(DbfHeader &h, QByteArrayView bytes, int codePage)
{
    for (qsizetype i = 0; i < h.fields.size(); ++i) {
        QByteArrayView name = bytes.sliced(kFileHeaderSize + i * kDescriptorSize, 11);
        if (const qsizetype zero = name.indexOf('\0'); zero >= 0)
            name = name.first(zero);
        h.fields[i].name = decodeText(name, codePage).trimmed();
    }
}

// Besides returning the bytes it fills in h: the field offsets, recordLength and headerLength are
// computed here and overwrite what was there.
QByteArray buildHeader(DbfHeader &h)
{
    int offset = 1;
    for (DbfField &f : h.fields) {
        f.offset = offset;
        offset += f.length;
    }
    h.recordLength = offset;
    // The last byte is for the terminator: two fields give 32 + 2 * 32 + 1 = 97.
    h.headerLength = kFileHeaderSize + kDescriptorSize * int(h.fields.size()) + 1;
    QByteArray out(h.headerLength, '\0');
    out[0] = char(h.version);
    // Seven bytes replace seven, the date at 1 to 3 and the count at 4 to 7, so the positions
    // behind them stay put.
    out.replace(1, 7,
                updateStamp(h.lastUpdate.isValid() ? h.lastUpdate : QDate::currentDate(), h.recordCount));
    writeU16(out, 8, quint16(h.headerLength));
    writeU16(out, 10, quint16(h.recordLength));
    out[28] = h.productionMdx ? 1 : 0;
    out[29] = char(h.languageDriver);
    for (qsizetype i = 0; i < h.fields.size(); ++i) {
        const DbfField &f = h.fields[i];
        const qsizetype at = kFileHeaderSize + i * kDescriptorSize;
        // Ten characters at most leave the eleventh byte zero, which ends the name.
        const QByteArray name = f.name.toLatin1().left(10);
        out.replace(at, name.size(), name);
        out[at + 11] = f.type;
        // The reverse of parseHeader's joining: a width of 300 is written as 44 and 1.
        if (f.type == 'C') {
            out[at + 16] = char(f.length & 0xFF);
            out[at + 17] = char(f.length >> 8);
        } else {
            out[at + 16] = char(f.length);
            out[at + 17] = char(f.decimals);
        }
    }
    out[h.headerLength - 1] = kFieldTerminator;
    return out;
}

// Header bytes 1 to 7 in one piece, so date and record count can be written together. The year is
// kept as its distance from 1900, held within one byte: 2024 becomes 124.
QByteArray updateStamp(const QDate &date, quint32 recordCount)
{
    QByteArray out(7, '\0');
    out[0] = char(std::clamp(date.year() - 1900, 0, 255));
    out[1] = char(date.month());
    out[2] = char(date.day());
    writeU32(out, 3, recordCount);
    return out;
}

// Chooses how a field of the engine is stored and refuses what the format cannot hold. The offset
// stays unset until buildHeader lays out the whole record.
DbfField dbfFieldFor(const FieldDef &def, const QString &fileName)
{
    DbfField f;
    f.name = def.name.trimmed().toUpper();
    // A character outside Latin-1 does not survive the way there and back, so the comparison below
    // catches it.
    const QByteArray latin = f.name.toLatin1();
    if (f.name.isEmpty() || f.name.size() > 10 || QString::fromLatin1(latin) != f.name ||
        latin.contains(' ') || latin.contains('\0'))
        throwSchema(
            fileName,
            QStringLiteral("jméno pole \"%1\" musí mít 1 až 10 znaků bez mezer a diakritiky").arg(def.name));
    switch (def.type) {
    case FieldType::String:
        f.type = 'C';
        f.length = def.size;
        if (f.length < 1 || f.length > kMaxCharLength)
            throwSchema(
                fileName,
                QStringLiteral("textové pole %1 musí mít šířku 1 až %2").arg(f.name).arg(kMaxCharLength));
        break;
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        f.type = 'N';
        // The default widths hold the longest values with their sign: -32768 takes 6 characters,
        // -2147483648 takes 11.
        f.length = def.size > 0 ? def.size : (def.type == FieldType::SmallInt ? 6 : 11);
        f.decimals = 0;
        break;
    case FieldType::Float:
    case FieldType::Money:
    case FieldType::Bcd:
        f.type = 'N';
        f.length = def.size > 0 ? def.size : 20;
        // Four decimals apply only when neither size nor decimals are given, making N(20,4). Size
        // 10 with no decimals stays N(10,0), and decimals 2 alone make N(20,2).
        f.decimals = def.size > 0 || def.decimals > 0 ? def.decimals : 4;
        break;
    case FieldType::Date:
        f.type = 'D';
        f.length = 8;
        break;
    case FieldType::Logical:
        f.type = 'L';
        f.length = 1;
        break;
    case FieldType::Memo:
    case FieldType::FormattedMemo:
    case FieldType::Blob:
    case FieldType::Graphic:
    case FieldType::Ole:
    case FieldType::Bytes:
        // dBASE III/IV keeps every kind of long or binary value in a memo.
        f.type = 'M';
        f.length = 10;
        break;
    case FieldType::Time:
        // No time types before dBASE 7: times and timestamps are kept as
        // text that sorts in time order.
        f.type = 'C';
        // Eight characters are the length of HH:mm:ss, the form encodeValue writes.
        f.length = 8;
        break;
    case FieldType::Timestamp:
        f.type = 'C';
        // Nineteen characters are the length of yyyy-MM-dd HH:mm:ss, again as encodeValue writes
        // it.
        f.length = 19;
        break;
    }
    // Decimals need room for the point and one digit before it: N(4,2) holds "1.23", N(3,2) is
    // refused.
    if (f.type == 'N' && (f.length < 1 || f.length > kMaxNumberLength || f.decimals < 0 ||
                          (f.decimals > 0 && f.decimals > f.length - 2)))
        throwSchema(fileName, QStringLiteral("číselné pole %1 má chybnou šířku %2,%3")
                                  .arg(f.name)
                                  .arg(f.length)
                                  .arg(f.decimals));
    return f;
}

// Not an exact inverse of dbfFieldFor, as the file keeps only the letter: an Integer field comes
// back as Float, a Time field as String, a Blob as Memo.
FieldDef fieldDefFor(const DbfField &f)
{
    FieldDef d;
    d.name = f.name;
    // The width counts as size only for texts and numbers; the types of fixed width set it back to
    // 0.
    d.size = f.length;
    switch (f.type) {
    case 'C':
        d.type = FieldType::String;
        break;
    case 'N':
    case 'F':
        d.type = FieldType::Float;
        d.decimals = f.decimals;
        break;
    case 'D':
        d.type = FieldType::Date;
        d.size = 0;
        break;
    case 'L':
        d.type = FieldType::Logical;
        d.size = 0;
        break;
    case 'M':
        d.type = FieldType::Memo;
        d.size = 0;
        break;
    case 'Y':
        d.type = FieldType::Money;
        d.size = 0;
        d.decimals = 0;
        break;
    }
    return d;
}

// An invalid QVariant stands for a blank field. Only number fields ever set problem; a date or
// logical value that makes no sense just reads blank.
QVariant decodeValue(const DbfField &f, QByteArrayView raw, int codePage, QString *problem)
{
    switch (f.type) {
    case 'C': {
        qsizetype end = raw.size();
        while (end > 0 && (raw[end - 1] == ' ' || raw[end - 1] == '\0'))
            --end;
        // An empty text cannot be told from a blank field, so both read as null.
        if (end == 0)
            return {};
        return decodeText(raw.first(end), codePage);
    }
    case 'N':
    case 'F':
        return decodeNumber(raw, f.decimals, problem);
    case 'Y': {
        if (raw.size() != 8)
            return {};
        // The low word comes first. The words are joined unsigned and converted last, so negative
        // amounts keep their bits; 125000 units read as 12.5.
        const qint64 units = qint64(quint64(readU32(raw, 0)) | quint64(readU32(raw, 4)) << 32);
        return double(units) / kCurrencyScale;
    }
    case 'D': {
        const QByteArray text = raw.toByteArray().trimmed();
        // Impossible dates such as 20230230 read blank, the same as eight blanks.
        const QDate date = QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyyMMdd"));
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case 'L':
        switch (raw.isEmpty() ? '?' : raw[0]) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
            return true;
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            return false;
        default:
            return {};
        }
    case 'M': {
        // Yields the block number, not the memo's text. Numbers outside 1 to 4294967295, the range
        // of 32 bits, mean no memo.
        const QVariant block = decodeNumber(raw, 0, nullptr);
        if (!block.isValid() || block.toDouble() < 1 || block.toDouble() > 4294967295.0)
            return {};
        return qlonglong(block.toDouble());
    }
    }
    return {};
}

// Checks a value and gives its bytes for the record. Texts and numbers too wide for the field are
// thrown as InvalidValue rather than cut short. A blank value is written as spaces, except "?" in
// a logical field and zero bytes in a currency field, which therefore reads back as 0.
QByteArray encodeValue(const DbfField &f, const QVariant &value, int codePage, const QString &fileName)
{
    const bool blank = !value.isValid() || value.isNull();
    switch (f.type) {
    case 'C': {
        if (blank)
            return QByteArray(f.length, ' ');
        if (value.typeId() != QMetaType::QString && !value.canConvert<QString>())
            throwInvalid(f, fileName, QStringLiteral("hodnota není text"));
        QString text;
        // Times get a fixed form here instead of QVariant's own, to match the widths dbfFieldFor
        // gives them.
        switch (value.typeId()) {
        case QMetaType::QTime:
            text = value.toTime().toString(QStringLiteral("HH:mm:ss"));
            break;
        case QMetaType::QDate:
            text = value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
            break;
        case QMetaType::QDateTime:
            text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            break;
        default:
            text = value.toString();
            break;
        }
        // dBASE pads with blanks, so trailing blanks cannot be told apart from padding.
        const QByteArray bytes = encodeText(text, codePage);
        // The width counts encoded bytes, not characters, so a letter of two bytes in UTF-8 uses
        // two places. Only blanks beyond the width are given up: "AB" with two blanks fits a field
        // of 3.
        qsizetype used = bytes.size();
        while (used > f.length && bytes[used - 1] == ' ')
            --used;
        if (used > f.length)
            throwInvalid(f, fileName,
                         QStringLiteral("text má %1 znaků, pole jen %2").arg(text.size()).arg(f.length));
        return bytes.first(std::min<qsizetype>(bytes.size(), f.length)) +
               QByteArray(f.length - std::min<qsizetype>(bytes.size(), f.length), ' ');
    }
    case 'N':
    case 'F': {
        if (blank)
            return QByteArray(f.length, ' ');
        // Integers avoid the way through double, which would round those beyond 2^53. In the test
        // for whole doubles a value of another type stands as 0.5, which is not whole, and so
        // falls to the general branch.
        QByteArray digits;
        const int id = value.typeId();
        if (f.decimals == 0 && (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt ||
                                id == QMetaType::Short || id == QMetaType::UShort || id == QMetaType::Char ||
                                id == QMetaType::Long)) {
            digits = QByteArray::number(value.toLongLong());
        } else if (id == QMetaType::ULongLong || id == QMetaType::ULong) {
            // Taken unsigned, since values above the signed range would turn negative. With two
            // decimals 5 becomes "5.00".
            digits = QByteArray::number(value.toULongLong());
            if (f.decimals > 0)
                digits += '.' + QByteArray(f.decimals, '0');
        } else if (const double whole = id == QMetaType::Double ? *static_cast<const double *>(value.constData()) : 0.5;
                   f.decimals == 0 && std::fabs(whole) < 9007199254740992.0 && whole == std::trunc(whole)) {
            // A whole double without decimals, as number fields hold record
            // numbers and kinds: its digits are those of the integer, and a
            // negative zero is 0 as below.
            digits = QByteArray::number(qlonglong(whole));
        } else {
            // QVariant would convert the text "12" or true to a number; they are refused so that a
            // value of the wrong type is noticed.
            if (id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::Bool ||
                !value.canConvert<double>())
                throwInvalid(f, fileName, QStringLiteral("hodnota není číslo"));
            bool ok = false;
            double v = value.toDouble(&ok);
            if (!ok || !std::isfinite(v))
                throwInvalid(f, fileName, QStringLiteral("hodnota není konečné číslo"));
            // Rounds to the field's decimals: 2.678 with two decimals is stored as "2.68".
            digits = QByteArray::number(v, 'f', f.decimals);
            // Zeros, point and sign make up the whole text: "-0.00" has 3 + 1 + 1 = 5 characters,
            // its full size. So -0.001 with two decimals is stored as "0.00".
            if (digits.startsWith("-") && digits.count('0') + digits.count('.') + 1 == digits.size())
                digits.remove(0, 1); // "-0.00" is stored as 0
        }
        // Sign and point take up width too: in N(5,2) both 99.99 and -9.99 fit, while 100.00 needs
        // 6 and is refused.
        if (digits.size() > f.length)
            throwInvalid(f, fileName,
                         QStringLiteral("číslo %1 se nevejde do šířky %2,%3")
                             .arg(QString::fromLatin1(digits))
                             .arg(f.length)
                             .arg(f.decimals));
        return rightAligned(digits, f.length);
    }
    case 'D': {
        if (blank)
            return QByteArray(8, ' ');
        QDate date;
        if (value.typeId() == QMetaType::QDate)
            date = value.toDate();
        else if (value.typeId() == QMetaType::QDateTime)
            date = value.toDateTime().date();
        else
            throwInvalid(f, fileName, QStringLiteral("hodnota není datum"));
        // Within these years yyyyMMdd always has the eight characters of the field.
        if (!date.isValid() || date.year() < 1 || date.year() > 9999)
            throwInvalid(f, fileName, QStringLiteral("datum mimo roky 1 až 9999"));
        return date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    }
    case 'L': {
        if (blank)
            return QByteArray(1, '?');
        const int id = value.typeId();
        // QVariant would turn most texts into true, so texts are refused. Numbers pass, with
        // anything but zero stored as T.
        if (id == QMetaType::QString || id == QMetaType::QDate || id == QMetaType::QDateTime ||
            !value.canConvert<bool>())
            throwInvalid(f, fileName, QStringLiteral("hodnota není logická"));
        return QByteArray(1, value.toBool() ? 'T' : 'F');
    }
    case 'Y': {
        QByteArray bytes(8, '\0');
        if (blank)
            return bytes;
        bool ok = false;
        const double v = value.toDouble(&ok);
        // The bound lies just under the largest signed 64-bit number, so llround below cannot
        // overflow.
        if (!ok || value.typeId() == QMetaType::QString || !std::isfinite(v) ||
            std::fabs(v) * kCurrencyScale >= 9.2e18)
            throwInvalid(f, fileName, QStringLiteral("hodnota není částka"));
        // Rounded, not cut, because a product such as 12.34 * 10000 may come out a trace below
        // 123400.
        const qint64 units = std::llround(v * kCurrencyScale);
        writeU32(bytes, 0, quint32(quint64(units)));
        writeU32(bytes, 4, quint32(quint64(units) >> 32));
        return bytes;
    }
    case 'M': {
        // Block numbers start at 1; zero or less means no memo and is written as blanks, which
        // decodeValue reads as null.
        if (blank || value.toLongLong() <= 0)
            return QByteArray(10, ' ');
        return rightAligned(QByteArray::number(value.toLongLong()), 10);
    }
    }
    // Every case above returns or throws, so only a field type outside the switch gets this far.
    throwInvalid(f, fileName, QStringLiteral("neznámý typ pole"));
}

} // namespace bde::dbf
