/*
 * Turns the text of an index key expression into a list of parts, each a field position with a
 * form, and computes keys of rows from that list. The parser accepts a text only as a whole, so
 * the other methods rely on its result: positions lie within fields_, and a numeric or date key
 * has exactly one part. kind() tells whether characterKey or numericKey fits the key.
 */
#include "platform/port/bde/dbf/KeyExpression.h"

#include "platform/port/bde/dbf/DbfCodePage.h"

#include <QRegularExpression>

namespace bde::dbf {
namespace {

// Position of the first field with this name, ignoring case, or -1.
int fieldIndex(const QList<DbfField> &fields, const QString &name)
{
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace

std::optional<KeyExpression> KeyExpression::parse(const QString &text, const QList<DbfField> &fields)
{
    QString expr = text.trimmed();
    expr.remove(QLatin1Char(' '));
    if (expr.isEmpty())
        return std::nullopt;
    KeyExpression key;
    // The parts hold positions into this copy, which are also the positions in a Row.
    key.fields_ = fields;

    // UPPER(A+B) is the same key as UPPER(A)+UPPER(B).
    static const QRegularExpression upperAll(QStringLiteral("^UPPER\\((.*)\\)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    bool upperAllParts = false;
    // The greedy pattern also matches "UPPER(A)+UPPER(B)", capturing "A)+UPPER(B"; the test for
    // "(" leaves such a text to the loop below.
    if (const auto m = upperAll.match(expr); m.hasMatch() && !m.captured(1).contains('(')) {
        expr = m.captured(1);
        upperAllParts = true;
    }

    // Captures: function, field, STR length, STR decimals, closing parenthesis. An empty piece, as
    // after the last "+" in "A+", does not match and refuses the whole expression.
    static const QRegularExpression partRe(
        QStringLiteral(
            "^(?:(UPPER|DTOS|STR)\\()?([A-Za-z_][A-Za-z0-9_]{0,10})(?:,(\\d+)(?:,(\\d+))?)?(\\))?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QStringList pieces = expr.split(QLatin1Char('+'));
    for (const QString &piece : pieces) {
        const auto m = partRe.match(piece);
        if (!m.hasMatch())
            return std::nullopt;
        const QString func = m.captured(1).toUpper();
        const bool hasParen = !m.captured(5).isEmpty();
        // Both parentheses are optional in the pattern, so "UPPER(A" and "A)" match it and are
        // refused here.
        if (func.isEmpty() != !hasParen)
            return std::nullopt;
        Part part;
        part.field = fieldIndex(fields, m.captured(2));
        if (part.field < 0)
            return std::nullopt;
        const char type = fields[part.field].type;
        if (!m.captured(3).isEmpty() && func != QLatin1String("STR"))
            return std::nullopt;
        if (func == QLatin1String("UPPER")) {
            if (type != 'C')
                return std::nullopt;
            part.form = Part::Form::Upper;
            key.upper_ = true;
        } else if (func == QLatin1String("DTOS")) {
            if (type != 'D')
                return std::nullopt;
            part.form = Part::Form::Dtos;
        } else if (func == QLatin1String("STR")) {
            if (type != 'N' && type != 'F')
                return std::nullopt;
            part.form = Part::Form::Str;
            // STR(X) is 10 wide without decimals, STR(X,6,2) is 6 wide with 2. A length too big
            // for an int converts to 0 and fails the range test.
            part.strLength = m.captured(3).isEmpty() ? 10 : m.captured(3).toInt();
            part.strDecimals = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
            if (part.strLength < 1 || part.strLength > 20 || part.strDecimals >= part.strLength)
                return std::nullopt;
        } else if (type == 'C') {
            if (upperAllParts) {
                part.form = Part::Form::Upper;
                key.upper_ = true;
            }
        } else if (type == 'N' || type == 'F' || type == 'D') {
            // A number or a date is a key only on its own.
            if (pieces.size() != 1 || upperAllParts)
                return std::nullopt;
            key.kind_ = type == 'D' ? Kind::Date : Kind::Numeric;
        } else {
            return std::nullopt;
        }
        if (upperAllParts && part.form != Part::Form::Upper)
            return std::nullopt;
        key.parts_.append(part);
    }
    return key;
}

// Must add up the same widths that characterKey writes: DTOS(D)+STR(N,6) gives 8 + 6 = 14. Numeric
// and date keys are 8-byte doubles.
int KeyExpression::length() const
{
    if (kind_ != Kind::Character)
        return 8;
    int total = 0;
    for (const Part &p : parts_)
        total += p.form == Part::Form::Dtos  ? 8
                 : p.form == Part::Form::Str ? p.strLength
                                             : fields_[p.field].length;
    return total;
}

QStringList KeyExpression::fieldNames() const
{
    QStringList out;
    for (const Part &p : parts_)
        out.append(fields_[p.field].name);
    return out;
}

// A number or date field on its own counts as plain too, since its part keeps the form Field.
bool KeyExpression::isPlainFieldList() const
{
    for (const Part &p : parts_)
        if (p.form != Part::Form::Field)
            return false;
    return true;
}

// Each part is filled with spaces to its fixed width, so that the next one starts at the same byte
// in every key. A blank value, or a row too short to hold the field, gives only spaces.
QByteArray KeyExpression::characterKey(const Row &row, int codePage) const
{
    QByteArray out;
    for (const Part &p : parts_) {
        const DbfField &f = fields_[p.field];
        const QVariant v = p.field < row.size() ? row[p.field] : QVariant();
        QByteArray bytes;
        int width = f.length;
        switch (p.form) {
        case Part::Form::Field:
        case Part::Form::Upper: {
            QString text = v.isValid() ? v.toString() : QString();
            if (p.form == Part::Form::Upper)
                text = text.toUpper();
            bytes = encodeText(text, codePage);
            break;
        }
        case Part::Form::Dtos:
            width = 8;
            if (v.isValid())
                bytes = v.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
            break;
        case Part::Form::Str:
            width = p.strLength;
            if (v.isValid()) {
                bytes = QByteArray::number(v.toDouble(), 'f', p.strDecimals);
                // A number that does not fit turns into asterisks: 1234567 in STR(X,6) gives
                // "******". Shorter ones are right-aligned, 3.5 in STR(X,6,2) as "  3.50", so that
                // non-negative numbers sort by size when compared as bytes.
                if (bytes.size() > width)
                    bytes = QByteArray(width, '*');
                bytes = QByteArray(width - bytes.size(), ' ') + bytes;
            }
            break;
        }
        // Cutting first keeps the count of padding spaces from going negative.
        bytes.truncate(width);
        out += bytes + QByteArray(width - bytes.size(), ' ');
    }
    return out;
}

// Only for numeric and date keys, whose single part is the first. Blank values get the key 0.0,
// the same as a stored zero; dates become their Julian day, 2000-01-01 being 2451545.
double KeyExpression::numericKey(const Row &row) const
{
    const int field = parts_.first().field;
    const QVariant v = field < row.size() ? row[field] : QVariant();
    if (!v.isValid())
        return 0.0;
    if (kind_ == Kind::Date)
        return double(v.toDate().toJulianDay());
    return v.toDouble();
}

// Compares field values, not finished keys, so a change from "ab" to "AB" is reported even under
// UPPER, where the key stays the same.
bool KeyExpression::keyChanged(const Row &before, const Row &after) const
{
    for (const Part &p : parts_) {
        const QVariant a = p.field < before.size() ? before[p.field] : QVariant();
        const QVariant b = p.field < after.size() ? after[p.field] : QVariant();
        if (a != b)
            return true;
    }
    return false;
}

} // namespace bde::dbf
