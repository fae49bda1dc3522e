/*
 * Orders field values, keys and rows, and converts incoming values to the type a field stores.
 * Rows and keys are compared part by part through the compareValues overload that takes a KeyPart,
 * which compares stored bytes for texts with a code page and hands the rest to the general
 * overload. coerceToField reads texts and numbers through readNumber and reports what does not fit
 * through badValue, as an InvalidValue error naming field and table. Both sides share one notion
 * of blank, a variant without a value: conversion produces it for empty content, and comparison
 * puts it before everything else.
 */
#include "platform/port/bde/Value.h"

#include "platform/port/codepage/CodePage.h"

#include <QDateTime>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace bde {

namespace {

// Bool counts as a number, so true compares equal to 1 and can be stored in a number field.
bool isNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isIntegral(const QVariant &v)
{
    return isNumeric(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

// Needs just operator<. Values where neither is less than the other come out equal, which for
// doubles includes a NaN against any number.
template <typename T> int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Gives dates, times and timestamps a common scale: a date stands for the start of its day, a time
// for that time on 1 January of year 1.
QDateTime asDateTime(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    if (v.typeId() == QMetaType::QTime)
        return QDateTime(QDate(1, 1, 1), v.toTime());
    return v.toDateTime();
}

// Marked noreturn, so callers can end a branch with it and need no return value after it.
[[noreturn]] void badValue(const FieldDef &field, const QVariant &value, const QString &fileName)
{
    throw BdeError(BdeError::Kind::InvalidValue,
                   QStringLiteral("Hodnotu \"%1\" nelze uložit do pole %2 (%3) tabulky %4.")
                       .arg(value.toString(), field.name, fieldTypeName(field.type), fileName),
                   fileName);
}

// Reads a number written with either decimal separator.
// A plain decimal text: an optional minus sign, digits, and a separator
// ('.' or ',') followed by digits; nothing else. Its digits taken as an
// integer are at most 2^53 and the fraction has at most 16 of them, so
// both that integer and the power of ten are exact doubles and their one
// division rounds correctly: the value the full parser gives. False for
// any other text, which the full parser reads. Exports write their number
// fields as texts like this, a few for every record.
bool parsePlainDecimal(const QString &text, double &out)
{
    // Indexed by the number of fraction digits; the limit of 16 digits in the loop keeps that
    // index inside the table.
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                              1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
    const QChar *c = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    const bool negative = n > 0 && c[0] == QLatin1Char('-');
    if (negative)
        ++i;
    quint64 mantissa = 0;
    int digits = 0;
    int fraction = 0;
    bool separator = false;
    for (; i < n; ++i) {
        const char16_t ch = c[i].unicode();
        if (ch >= u'0' && ch <= u'9') {
            // Counts leading zeros too. Sixteen digits stay below 10^16, so the mantissa cannot
            // overflow 64 bits before it is checked against 2^53.
            if (++digits > 16)
                return false;
            mantissa = mantissa * 10 + quint64(ch - u'0');
            if (separator)
                ++fraction;
        } else if ((ch == u'.' || ch == u',') && !separator && digits > 0) {
            // Accepted once and just after a digit: ".5" goes to the full parser, and so does
            // "1.2.3", which fails there as well.
            separator = true;
        } else {
            return false;
        }
    }
    // A negative zero is left to the full parser, as is every other case.
    if (digits == 0 || (separator && fraction == 0) || mantissa > (quint64(1) << 53) || (negative && mantissa == 0))
        return false;
    // For "-12,50" the mantissa is 1250 with two fraction digits, so 1250 / 100 gives 12.5 and the
    // sign makes it -12.5.
    const double value = double(mantissa) / kPowersOfTen[fraction];
    out = negative ? -value : value;
    return true;
}

// Takes the fast path first and falls back to Qt's parser for spaces around the number, exponents
// and longer digit strings. `out` may be overwritten even when the result is false.
bool parseNumber(const QString &text, double &out)
{
    if (parsePlainDecimal(text, out))
        return true;
    QString t = text.trimmed();
    // Every comma becomes a point, so "1,5e3" reads as 1500, while "1,234.5" turns into "1.234.5"
    // and is refused: thousands separators are not supported.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    out = t.toDouble(&ok);
    // An infinity or NaN is no storable number, even where the conversion accepts the text.
    return ok && std::isfinite(out);
}

// The number a value stands for (texts with either decimal separator);
// nothing for a blank text.
std::optional<double> readNumber(const QVariant &value, const FieldDef &field, const QString &fileName)
{
    double d = 0;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        // Blank text means no value and is not an error; callers turn the empty optional into a
        // blank field.
        if (text.trimmed().isEmpty())
            return std::nullopt;
        if (!parseNumber(text, d))
            badValue(field, value, fileName);
    } else if (isNumeric(value)) {
        d = isIntegral(value) ? double(value.toLongLong()) : value.toDouble();
    } else {
        badValue(field, value, fileName);
    }
    // Texts were checked while parsing; this catches a double that arrived as infinity or NaN.
    if (!std::isfinite(d))
        badValue(field, value, fileName);
    return d;
}

} // namespace

// Looks at the variant and not at its content: a non-null empty text is not blank here, though
// coerceToField turns it into a blank.
bool isBlank(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// Returns -1, 0 or 1. The order of the tests matters: blanks first, then numbers, then texts, then
// dates and times, so each later test can rely on the earlier kinds being gone.
int compareValues(const QVariant &a, const QVariant &b, bool caseInsensitive)
{
    const bool blankA = isBlank(a), blankB = isBlank(b);
    // Two blanks are equal, and a blank comes before any value.
    if (blankA || blankB)
        return blankA == blankB ? 0 : (blankA ? -1 : 1);
    // Two numbers of one type, the common case of key columns.
    const int type = a.typeId();
    // Reads the numbers in place through constData, without the conversions of the general path
    // below.
    if (type == b.typeId()) {
        if (type == QMetaType::Double)
            return threeWay(*static_cast<const double *>(a.constData()),
                            *static_cast<const double *>(b.constData()));
        if (type == QMetaType::Int)
            return threeWay(*static_cast<const int *>(a.constData()),
                            *static_cast<const int *>(b.constData()));
        if (type == QMetaType::LongLong)
            return threeWay(*static_cast<const qlonglong *>(a.constData()),
                            *static_cast<const qlonglong *>(b.constData()));
    }
    if (isNumeric(a) && isNumeric(b)) {
        // Whole numbers are compared as 64-bit integers, since a double cannot tell
        // 9007199254740992 from 9007199254740993. As soon as one side is a floating type, both are
        // compared as doubles.
        if (isIntegral(a) && isIntegral(b))
            return threeWay(a.toLongLong(), b.toLongLong());
        return threeWay(a.toDouble(), b.toDouble());
    }
    const int ta = a.typeId(), tb = b.typeId();
    // One text is enough to compare both sides as texts, so the text "10" comes before the number
    // 9.
    if (ta == QMetaType::QString || tb == QMetaType::QString) {
        const int c = QString::compare(a.toString(), b.toString(),
                                       caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (ta == QMetaType::QDate && tb == QMetaType::QDate)
        return threeWay(a.toDate(), b.toDate());
    if (ta == QMetaType::QTime && tb == QMetaType::QTime)
        return threeWay(a.toTime(), b.toTime());
    // Mixed date kinds meet on the common scale: a date equals a timestamp at the start of that
    // day, and a time falls before timestamps of later years.
    if (ta == QMetaType::QDateTime || tb == QMetaType::QDateTime || ta == QMetaType::QDate ||
        tb == QMetaType::QDate)
        return threeWay(asDateTime(a), asDateTime(b));
    if (ta == QMetaType::QByteArray && tb == QMetaType::QByteArray)
        return threeWay(a.toByteArray(), b.toByteArray());
    // Mixed kinds that no field holds together: order by kind, then as text.
    if (ta != tb)
        return threeWay(ta, tb);
    return threeWay(a.toString(), b.toString());
}

namespace {
// A row's value without copying it; a missing column reads blank.
const QVariant &at(const Row &row, int index)
{
    // Static, so the reference returned for a missing column stays valid after the call.
    static const QVariant blank;
    return index >= 0 && index < row.size() ? row.at(index) : blank;
}
} // namespace

namespace {
bool isAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}
} // namespace

// Compares one key part in ascending sense; the row comparisons below apply `descending` to the
// result.
int compareValues(const QVariant &a, const QVariant &b, const KeyPart &part)
{
    // A code page of 0, or a side that is not text, leaves the work to the general overload. On
    // the byte path part.caseInsensitive plays no role.
    if (part.codePage != 0 && a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
        // Texts order by their stored bytes, as the table's files order them;
        // plain ASCII is stored as it is in every code page.
        const QString &textA = *static_cast<const QString *>(a.constData());
        const QString &textB = *static_cast<const QString *>(b.constData());
        // For ASCII the code units equal the stored bytes, so comparing the strings directly gives
        // the same order and saves two encodings.
        if (isAscii(textA) && isAscii(textB)) {
            const int c = QString::compare(textA, textB, Qt::CaseSensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        const auto stored = [&part](const QString &text) {
            return part.codePage == kUtf8CodePage ? text.toUtf8() : codepage::encode(text, part.codePage);
        };
        const QByteArray x = stored(a.toString());
        const QByteArray y = stored(b.toString());
        // memcmp compares unsigned bytes, so bytes from 0x80 up come after all ASCII letters. Just
        // the common length is read, since the texts may differ in size.
        const int c = std::memcmp(x.constData(), y.constData(), size_t(std::min(x.size(), y.size())));
        if (c != 0)
            return c < 0 ? -1 : 1;
        // With equal beginnings the shorter text comes first: "AB" before "ABC".
        return threeWay(x.size(), y.size());
    }
    return compareValues(a, b, part.caseInsensitive);
}

int compareRowToKey(const Row &a, const KeySpec &keySpec, const Row &key, int count)
{
    // A negative count means the whole key; a larger one is cut to the parts the key has. A
    // smaller count compares a leading part of the key, so all rows sharing it give 0.
    const int n = count < 0 ? int(keySpec.size()) : std::min<int>(count, int(keySpec.size()));
    for (int i = 0; i < n && i < key.size(); ++i) {
        const KeyPart &part = keySpec[i];
        // The two sides are indexed differently: the row by the part's field number, the key by
        // position. With parts on fields 3 and 0, a[3] meets key[0] and a[0] meets key[1].
        int c = compareValues(at(a, part.field), key.at(i), part);
        // The first differing part decides. Reversing its sign also moves blanks to the end of a
        // descending part.
        if (c != 0)
            return part.descending ? -c : c;
    }
    return 0;
}

// Both sides are full rows here and are read by field number. Rows that agree in all key parts
// give 0 even if other columns differ.
int compareRows(const Row &a, const Row &b, const KeySpec &keySpec)
{
    for (const KeyPart &part : keySpec) {
        int c = compareValues(at(a, part.field), at(b, part.field), part);
        if (c != 0)
            return part.descending ? -c : c;
    }
    return 0;
}

// Gives back a variant of the type the field stores, or an invalid one for blank. Each branch
// either returns or ends in badValue, so a value that cannot be converted is never stored silently
// as blank.
QVariant coerceToField(const QVariant &value, const FieldDef &field, const QString &fileName)
{
    if (isBlank(value))
        return {};
    const bool isText = value.typeId() == QMetaType::QString;
    const QString text = isText ? value.toString() : QString();
    switch (field.type) {
    case FieldType::String: {
        // Like the original engine, a text longer than its field is cut to the
        // field's width.
        QString s = value.toString();
        // Cut without an error: "abcdef" in a field of size 4 becomes "abcd". A size of 0 sets no
        // limit.
        if (field.size > 0 && s.size() > field.size)
            s.truncate(field.size);
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FieldType::Memo:
    case FieldType::FormattedMemo: {
        QString s = value.toString();
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FieldType::Blob:
    case FieldType::Graphic:
    case FieldType::Ole:
    case FieldType::Bytes: {
        QByteArray b = value.toByteArray();
        // Unlike text, bytes too long for the field are refused and not cut. The other binary
        // types have no length check here.
        if (field.type == FieldType::Bytes && field.size > 0 && b.size() > field.size)
            badValue(field, value, fileName);
        return b.isEmpty() ? QVariant() : QVariant(b);
    }
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc: {
        const std::optional<double> d = readNumber(value, field, fileName);
        if (!d)
            return {};
        // Rounds before the range check. In the default rounding mode halves go to the even
        // neighbour: 2.5 gives 2 and 3.5 gives 4.
        const double r = std::nearbyint(*d);
        const double lo = field.type == FieldType::SmallInt ? -32768.0 : -2147483648.0;
        const double hi = field.type == FieldType::SmallInt ? 32767.0 : 2147483647.0;
        // Checked while still a double, because converting an out-of-range double to int is
        // undefined. For a SmallInt 32767.4 rounds to 32767 and fits, while 32767.5 rounds to
        // 32768 and is refused.
        if (r < lo || r > hi)
            badValue(field, value, fileName);
        return QVariant(int(r));
    }
    case FieldType::Float:
    case FieldType::Money:
    case FieldType::Bcd: {
        const std::optional<double> d = readNumber(value, field, fileName);
        // All three types carry a plain double; nothing is rounded to a number of decimals here.
        return d ? QVariant(*d) : QVariant();
    }
    case FieldType::Date: {
        QDate d;
        if (value.typeId() == QMetaType::QDate)
            d = value.toDate();
        else if (value.typeId() == QMetaType::QDateTime)
            d = value.toDateTime().date();
        else if (isText) {
            if (text.trimmed().isEmpty())
                return {};
            // ISO is tried first, then day.month.year, so "2024-03-05" and "5.3.2024" give the
            // same date.
            d = QDate::fromString(text.trimmed(), Qt::ISODate);
            if (!d.isValid())
                d = QDate::fromString(text.trimmed(), QStringLiteral("d.M.yyyy"));
        }
        if (!d.isValid())
            badValue(field, value, fileName);
        return d;
    }
    case FieldType::Time: {
        QTime t;
        if (value.typeId() == QMetaType::QTime)
            t = value.toTime();
        else if (value.typeId() == QMetaType::QDateTime)
            t = value.toDateTime().time();
        else if (isText)
            t = QTime::fromString(text.trimmed(), Qt::ISODate);
        if (!t.isValid())
            badValue(field, value, fileName);
        return t;
    }
    case FieldType::Timestamp: {
        QDateTime t;
        if (value.typeId() == QMetaType::QDateTime)
            t = value.toDateTime();
        else if (value.typeId() == QMetaType::QDate)
            t = value.toDate().startOfDay();
        else if (isText)
            t = QDateTime::fromString(text.trimmed(), Qt::ISODate);
        if (!t.isValid())
            badValue(field, value, fileName);
        return t;
    }
    case FieldType::Logical: {
        if (value.typeId() == QMetaType::Bool)
            return value;
        // Any number other than 0 is true, whereas among texts below just "1" and "0" are read as
        // digits: the number 2 is true, the text "2" is refused.
        if (isNumeric(value))
            return QVariant(value.toDouble() != 0);
        if (isText) {
            const QString t = text.trimmed().toUpper();
            if (t.isEmpty())
                return {};
            // The first letter decides, after trimming and upper-casing, so "true", "Yes" and
            // "ano" are all true, and "False" and "ne" are false.
            if (t.startsWith(u'T') || t.startsWith(u'Y') || t.startsWith(u'A') || t == u"1")
                return QVariant(true);
            if (t.startsWith(u'F') || t.startsWith(u'N') || t == u"0")
                return QVariant(false);
        }
        badValue(field, value, fileName);
    }
    }
    // Reached just when field.type matches none of the cases above, since those return or throw.
    badValue(field, value, fileName);
}

// These names appear in the message badValue builds, so they are Czech like the rest of that text.
QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::String:
        return QStringLiteral("text");
    case FieldType::Memo:
        return QStringLiteral("memo");
    case FieldType::FormattedMemo:
        return QStringLiteral("formátované memo");
    case FieldType::Blob:
        return QStringLiteral("binární");
    case FieldType::Graphic:
        return QStringLiteral("obrázek");
    case FieldType::Ole:
        return QStringLiteral("OLE");
    case FieldType::Bytes:
        return QStringLiteral("bajty");
    case FieldType::SmallInt:
        return QStringLiteral("krátké celé číslo");
    case FieldType::Integer:
        return QStringLiteral("celé číslo");
    case FieldType::AutoInc:
        return QStringLiteral("automatické číslo");
    case FieldType::Float:
        return QStringLiteral("číslo");
    case FieldType::Money:
        return QStringLiteral("měna");
    case FieldType::Bcd:
        return QStringLiteral("BCD");
    case FieldType::Date:
        return QStringLiteral("datum");
    case FieldType::Time:
        return QStringLiteral("čas");
    case FieldType::Timestamp:
        return QStringLiteral("datum a čas");
    case FieldType::Logical:
        return QStringLiteral("logická hodnota");
    }
    // A value outside the enumeration gives an empty name and no error, so building an error
    // message cannot itself fail on it.
    return QString();
}

} // namespace bde
