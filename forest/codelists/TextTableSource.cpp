/*
 * Turns a delimited or fixed-length text file into a read-only table in memory. OpenTextTable
 * finds the file, has ReadTextTableLayout take the layout from schema.ini and passes both to
 * ParseTextTable. There the bytes are decoded, cut into records and converted field by field, with
 * undeclared columns typed from their values. A field that does not read becomes a blank value,
 * while a file that cannot be found or opened, or a fixed layout lacking widths, throws
 * TextTableError.
 */
#include "forest/codelists/TextTableSource.h"

#include "platform/core/text/TextFile.h"
#include "platform/port/codepage/CodePage.h"
#include "platform/port/bde/MemoryBackend.h"
#include "platform/port/bde/TableFiles.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <limits>

namespace pluvo {

namespace {

// Longer texts than this are memo columns.
constexpr int kTtMaxTextWidth = 255;
// A fixed-length or declared width beyond this is refused as damaged.
constexpr int kTtMaxWidth = 65535;
// Bounds both the ColN numbers accepted and the columns of the finished table; fields beyond it
// are dropped.
constexpr int kTtMaxColumns = 1024;
// The code page number of UTF-8 in a CharacterSet line.
constexpr int kTtUtf8 = 65001;

// The key = value lines of one section of an INI text, keys upper-cased.
QList<std::pair<QString, QString>> ttSectionLines(const QString &ini, const QString &section)
{
    QList<std::pair<QString, QString>> out;
    bool inside = false;
    for (const QString &raw : SplitTextLines(ini)) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype end = line.indexOf(QLatin1Char(']'));
            // A "[" line without a closing bracket also ends the section being read, because
            // inside becomes false.
            inside = end > 0 && line.mid(1, end - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Only the first "=" splits the line, so a value may hold further ones; a line with
        // nothing before its "=" is skipped.
        if (inside && eq > 0)
            out.append({line.left(eq).trimmed().toUpper(), line.mid(eq + 1).trimmed()});
    }
    return out;
}

// A ColN definition: "NAME Type [Width n]"; a name in quotes may hold blanks.
bool ttColumnOf(const QString &text, bde::FieldDef &f, int &width)
{
    QString rest = text.trimmed();
    if (rest.startsWith(QLatin1Char('"'))) {
        const qsizetype end = rest.indexOf(QLatin1Char('"'), 1);
        if (end < 0)
            return false;
        f.name = rest.mid(1, end - 1);
        rest = rest.mid(end + 1);
    } else {
        // An unquoted name ends at the first blank. A definition that is a name alone leaves no
        // type word and becomes a text column of 255 characters.
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        f.name = blank < 0 ? rest : rest.left(blank);
        rest = blank < 0 ? QString() : rest.mid(blank);
    }
    if (f.name.isEmpty())
        return false;
    const QStringList words = rest.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString type = words.value(0).toUpper();
    width = 0;
    // Word 0 is the type, so the search starts at 1 and stops where no word would follow "Width".
    // A width that is not a number becomes 0, the same as none given.
    for (qsizetype i = 1; i + 1 < words.size(); ++i)
        if (words[i].compare(QLatin1String("Width"), Qt::CaseInsensitive) == 0)
            width = words[i + 1].toInt();
    // Refusing the definition leaves its number undeclared, which also cuts off the columns
    // numbered after it.
    if (width < 0 || width > kTtMaxWidth)
        return false;
    using bde::FieldType;
    if (type == QLatin1String("BIT"))
        f.type = FieldType::Logical;
    else if (type == QLatin1String("BYTE") || type == QLatin1String("SHORT"))
        f.type = FieldType::SmallInt;
    else if (type == QLatin1String("LONG") || type == QLatin1String("INTEGER"))
        f.type = FieldType::Integer;
    else if (type == QLatin1String("CURRENCY") || type == QLatin1String("SINGLE") ||
             type == QLatin1String("DOUBLE") || type == QLatin1String("FLOAT"))
        f.type = FieldType::Float;
    else if (type == QLatin1String("DATE"))
        f.type = FieldType::Date;
    else if (type == QLatin1String("DATETIME"))
        f.type = FieldType::Timestamp;
    else if (type == QLatin1String("MEMO") || type == QLatin1String("LONGCHAR"))
        f.type = FieldType::Memo;
    else
        f.type = FieldType::String; // Text, Char and anything unknown
    // The size is that of the column, not of the cut: "Text Width 300" gives size 255, while width
    // stays 300 so that the fields after it in a fixed-length line still start at the right place.
    f.size = f.type == FieldType::String ? (width > 0 ? std::min(width, kTtMaxTextWidth) : kTtMaxTextWidth) : 0;
    return true;
}

// The code page of a CharacterSet value: "OEM" is the Czech DOS code page
// 852, "ANSI" Windows-1250, a number a code page of its own (65001 UTF-8);
// 0 (decode by the bytes) for anything else.
int ttCodePageOf(const QString &value)
{
    const QString v = value.trimmed().toUpper();
    if (v == QLatin1String("OEM"))
        return bde::codepage::kCp852;
    if (v == QLatin1String("ANSI"))
        return bde::codepage::kWindows1250;
    bool ok = false;
    const int number = v.toInt(&ok);
    if (ok && (number == kTtUtf8 || bde::codepage::isSupported(number)))
        return number;
    return 0;
}

// One part of a DateTimeFormat: a field (d day, M month, y year, h hour,
// m minute, s second, a the half of the day) with its letter count, or a
// literal text.
struct TtDatePart {
    char field = 0; // 0: literal
    qsizetype count = 0;
    QString literal;
};

// A DateTimeFormat of schema.ini ("dd.mm.yyyy hh:nn:ss", "yyyymmdd",
// "d-mmm-yy", "m/d/yyyy h:nn AM/PM") in parts: d day, m month, y year, h
// hour, n minute, s second, "AM/PM" or "A/P" the half of the day; as in the
// formats of the old engine, an "m" or "mm" right after the hour or right
// before the seconds is minutes. Text in double quotes and a character
// after "\" are literal, as is every other character.
QList<TtDatePart> ttDateParts(const QString &format)
{
    QList<TtDatePart> parts;
    // Adjacent literal characters are merged into one part, so two literal parts never follow each
    // other.
    auto literal = [&](const QString &text) {
        if (!parts.isEmpty() && parts.back().field == 0)
            parts.back().literal += text;
        else
            parts.append({0, 0, text});
    };
    for (qsizetype i = 0; i < format.size();) {
        const QString rest = format.mid(i);
        const QChar c = format[i].toLower();
        // This has to come before the single letters; otherwise each M of "AM/PM" would be taken
        // as a month field.
        if (rest.startsWith(QLatin1String("AM/PM"), Qt::CaseInsensitive) ||
            rest.startsWith(QLatin1String("A/P"), Qt::CaseInsensitive)) {
            parts.append({'a', 1, {}});
            i += rest.startsWith(QLatin1String("A/P"), Qt::CaseInsensitive) ? 3 : 5;
        } else if (c == QLatin1Char('"')) {
            // A quote that is never closed makes the whole rest of the format literal.
            const qsizetype end = format.indexOf(QLatin1Char('"'), i + 1);
            literal(format.mid(i + 1, end < 0 ? -1 : end - i - 1));
            i = end < 0 ? format.size() : end + 1;
        } else if (c == QLatin1Char('\\') && i + 1 < format.size()) {
            // A backslash as the very last character has nothing to escape and falls through to
            // the last branch as itself.
            literal(QString(format[i + 1]));
            i += 2;
        } else if (QStringLiteral("dmyhns").contains(c)) {
            qsizetype n = 0;
            // A run of one letter in either case is one field: "dd.mm.yyyy" gives d with count 2,
            // ".", M with count 2, "." and y with count 4.
            while (i + n < format.size() && format[i + n].toLower() == c)
                ++n;
            // The codes change here: a format "n" is stored as 'm' for minutes and a format "m" as
            // 'M' for the month, until the pass below decides about the short ones.
            const char field = c == QLatin1Char('m') ? 'M' : c == QLatin1Char('n') ? 'm' : char(c.unicode());
            parts.append({field, n, {}});
            i += n;
        } else {
            literal(QString(format[i]));
            ++i;
        }
    }
    // Looks for the nearest field in the given direction, passing over literals; 0 means there is
    // none.
    auto neighbour = [&](qsizetype from, int step) -> char {
        for (qsizetype j = from + step; j >= 0 && j < parts.size(); j += step)
            if (parts[j].field != 0)
                return parts[j].field;
        return 0;
    };
    // In "dd.mm.yyyy hh:mm:ss" the first "mm" stands between d and y and stays the month, while
    // the second follows h and becomes minutes. Three or more letters are a month name and are
    // never changed.
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (parts[i].field == 'M' && parts[i].count <= 2 && (neighbour(i, -1) == 'h' || neighbour(i, 1) == 's'))
            parts[i].field = 'm';
    return parts;
}

// The month of a name: the English names and their first three letters,
// the Czech names; 0 when none matches at the start of `text`. `length`
// receives the characters read.
int ttMonthOfName(QStringView text, qsizetype &length)
{
    static const char *const english[] = {"january", "february", "march",     "april",   "may",      "june",
                                          "july",    "august",   "september", "october", "november", "december"};
    static const char *const czech[] = {"leden", "únor", "březen", "duben", "květen", "červen",
                                        "červenec", "srpen", "září", "říjen", "listopad", "prosinec"};
    int best = 0;
    length = 0;
    for (int m = 0; m < 12; ++m) {
        for (const QString &name : {QString::fromLatin1(english[m]), QString::fromUtf8(czech[m]),
                                    QString::fromLatin1(english[m]).left(3)}) {
            // The longest match wins, whatever the order of the names: "červenec" also starts with
            // "červen", and taking the first hit would give June for July and leave "ec" unread.
            if (name.size() > length && text.startsWith(name, Qt::CaseInsensitive)) {
                best = m + 1;
                length = name.size();
            }
        }
    }
    return best;
}

// The value read by the parts of a DateTimeFormat; invalid when it does
// not read whole. A one-letter field takes one or two digits, a two-letter
// field two, "yyyy" four; a two-digit year 00 to 29 is this century, 30 to
// 99 the last one. A blank in the format stands for one or more blanks.
QDateTime ttReadDateParts(const QList<TtDatePart> &parts, const QString &text)
{
    // A field the format does not name keeps its value from here, so "mm.yyyy" gives the first of
    // the month and a format of time alone falls on 1 January 1900.
    int day = 1, month = 1, year = 1900, hour = 0, minute = 0, second = 0;
    int half = 0; // 1 AM, 2 PM
    qsizetype at = 0;
    // Takes as many digits as it can up to `most`; with fewer than `least` it fails and leaves
    // both the position and the output as they were. The test against 0x80 is needed because
    // isDigit also accepts the digits of other scripts.
    auto digits = [&](qsizetype least, qsizetype most, int &out) {
        qsizetype n = 0;
        while (n < most && at + n < text.size() && text[at + n].isDigit() && text[at + n].unicode() < 0x80)
            ++n;
        if (n < least)
            return false;
        out = text.mid(at, n).toInt();
        at += n;
        return true;
    };
    for (const TtDatePart &p : parts) {
        if (p.field == 0) {
            for (const QChar c : p.literal) {
                if (c == QLatin1Char(' ')) {
                    if (at >= text.size() || text[at] != QLatin1Char(' '))
                        return {};
                    while (at < text.size() && text[at] == QLatin1Char(' '))
                        ++at;
                } else if (at < text.size() && text[at].toLower() == c.toLower()) {
                    // Literal letters match in either case.
                    ++at;
                } else {
                    return {};
                }
            }
            continue;
        }
        bool ok = false;
        switch (p.field) {
        case 'd':
            ok = p.count <= 2 ? digits(p.count, 2, day) : true; // "ddd" names of days are not read
            break;
        case 'M':
            if (p.count <= 2) {
                ok = digits(p.count, 2, month);
            } else {
                qsizetype length = 0;
                month = ttMonthOfName(QStringView(text).mid(at), length);
                ok = month > 0;
                at += length;
            }
            break;
        case 'y':
            if (p.count <= 2) {
                // Both "y" and "yy" take exactly two digits: 24 becomes 2024 and 98 becomes 1998.
                // When the digits are missing the year is still shifted, but the failed ok
                // discards it below.
                ok = digits(2, 2, year);
                year += year < 30 ? 2000 : 1900;
            } else {
                ok = digits(4, 4, year);
            }
            break;
        case 'h':
            ok = digits(p.count, 2, hour);
            break;
        case 'm':
            ok = digits(p.count, 2, minute);
            break;
        case 's':
            ok = digits(p.count, 2, second);
            break;
        case 'a': {
            const QStringView rest = QStringView(text).mid(at);
            const bool am = rest.startsWith(QLatin1Char('A'), Qt::CaseInsensitive);
            ok = am || rest.startsWith(QLatin1Char('P'), Qt::CaseInsensitive);
            half = am ? 1 : 2;
            // The "M" is optional in the text whichever form the format uses, so "PM" moves on by
            // two characters and "p" by one.
            at += rest.size() >= 2 && rest[1].toLower() == QLatin1Char('m') ? 2 : 1;
            break;
        }
        }
        if (!ok)
            return {};
    }
    // Text left over fails the whole reading, so "1.2.2020 10:00" does not pass as "d.m.yyyy";
    // ttDateTime then tries the default forms.
    if (at != text.size())
        return {};
    if (half != 0) {
        // With a half of the day the hour must be 1 to 12. The remainder turns 12 into 0 first, so
        // 12 AM is 0, 12 PM is 12 and 3 PM is 15.
        if (hour < 1 || hour > 12)
            return {};
        hour = hour % 12 + (half == 2 ? 12 : 0);
    }
    const QDate d(year, month, day);
    const QTime t(hour, minute, second);
    // The parts are checked only for their number of digits above; a day such as 30 February or an
    // hour of 25 is caught here.
    if (!d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, t);
}

// The fields of the records: delimited with quotes, or cut at the widths.
QList<QStringList> ttRecords(const QString &text, const TextTableLayout &layout, const QList<int> &widths)
{
    QList<QStringList> records;
    if (layout.kind == TextTableLayout::Kind::Fixed) {
        for (const QString &line : SplitTextLines(text)) {
            if (line.trimmed().isEmpty())
                continue;
            QStringList fields;
            qsizetype at = 0;
            for (int w : widths) {
                // A line shorter than the widths gives short or empty fields instead of failing,
                // and characters beyond the last width are ignored.
                fields.append(line.mid(at, w));
                at += w;
            }
            records.append(fields);
        }
        return records;
    }
    QStringList fields;
    QString field;
    bool quoted = false;    // inside quotes
    bool anything = false;  // the record has a character
    auto endRecord = [&] {
        // An empty line makes no record, but a line holding just a delimiter makes one of two
        // empty fields, and a line of just "" makes one with a single empty field.
        if (anything || !field.isEmpty() || !fields.isEmpty()) {
            fields.append(field);
            records.append(fields);
        }
        fields.clear();
        field.clear();
        anything = false;
    };
    const QChar quote = QLatin1Char('"');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // A doubled quote inside quotes stands for one, so "a""b" reads as a"b. Delimiters and
            // line ends in quotes belong to the field, which is why the text is scanned by
            // character and not by line.
            if (c == quote && i + 1 < text.size() && text[i + 1] == quote) {
                field += quote;
                ++i;
            } else if (c == quote) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == quote && field.trimmed().isEmpty()) {
            // A quote opens a quoted field only while the field holds nothing but blanks, and
            // those blanks are dropped. In ab"c the quote is an ordinary character.
            field.clear();
            quoted = true;
            anything = true;
        } else if (c == layout.delimiter) {
            fields.append(field);
            field.clear();
            anything = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // CR LF is one line end; a lone CR or LF ends the record too.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            endRecord();
        } else {
            field += c;
            anything = true;
        }
    }
    // Stores a last record that has no line end after it; after a final line end it adds nothing.
    endRecord();
    return records;
}

QString ttNumberText(const QString &value, QChar decimalSymbol)
{
    QString t = value.trimmed();
    if (decimalSymbol != QLatin1Char('.'))
        t.replace(decimalSymbol, QLatin1Char('.'));
    return t;
}

// A date (and time) in the forms read without a declared format: the
// date as "d.M.yyyy", "yyyy-MM-dd" or "M/d/yyyy", then after a blank the
// time as "H:mm:ss", "H:mm" or "H:mm:ss.zzz"; ISO 8601 with a "T". A date
// column reads the date and leaves what follows it alone.
QDateTime ttDefaultDateTime(const QString &t, bool dateOnly)
{
    const QDateTime iso = QDateTime::fromString(t, Qt::ISODate);
    // Qt's ISO reading accepts a bare date as well, so the "T" is required here and plain dates go
    // through the forms below.
    if (iso.isValid() && t.contains(QLatin1Char('T')))
        return iso;
    const QString datePart = t.section(QLatin1Char(' '), 0, 0);
    const QString timePart = t.section(QLatin1Char(' '), 1).trimmed();
    QDate d;
    // The separators differ, so the order decides nothing. Slashes mean the month first:
    // "3/4/2020" is 4 March.
    for (const char *format : {"d.M.yyyy", "yyyy-MM-dd", "M/d/yyyy"}) {
        d = QDate::fromString(datePart, QLatin1String(format));
        if (d.isValid())
            break;
    }
    if (!d.isValid())
        return {};
    // For "1.2.2020 abc" a date column gets its date, while a date-and-time column goes on to the
    // time forms and ends up blank.
    if (dateOnly || timePart.isEmpty())
        return QDateTime(d, QTime(0, 0));
    for (const char *format : {"H:mm:ss", "H:mm", "H:mm:ss.zzz"}) {
        const QTime time = QTime::fromString(timePart, QLatin1String(format));
        if (time.isValid())
            return QDateTime(d, time);
    }
    return {};
}

// The value read by the table's DateTimeFormat first, then in the default
// forms.
QDateTime ttDateTime(const QString &t, const TextTableLayout &layout, bool dateOnly)
{
    if (!layout.dateFormat.isEmpty()) {
        const QDateTime at = ttReadDateParts(ttDateParts(layout.dateFormat), t);
        if (at.isValid())
            return at;
    }
    return ttDefaultDateTime(t, dateOnly);
}

// The value of a field as its column's type; blank when it does not read.
QVariant ttValue(const QString &raw, const bde::FieldDef &f, const TextTableLayout &layout)
{
    const QChar decimalSymbol = layout.decimalSymbol;
    using bde::FieldType;
    const QString t = raw.trimmed();
    if (t.isEmpty())
        return {};
    bool ok = false;
    switch (f.type) {
    case FieldType::SmallInt: {
        const int v = t.toInt(&ok);
        // A number outside 16 bits becomes blank instead of wrapping: 40000 in a "Short" column
        // has no value.
        return ok && v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max()
                   ? QVariant(v)
                   : QVariant();
    }
    case FieldType::Integer: {
        const int v = t.toInt(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    case FieldType::Float: {
        const double v = ttNumberText(t, decimalSymbol).toDouble(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    case FieldType::Logical: {
        const QString u = t.toUpper();
        // Besides the numbers and the English words the Czech "ano" and "ne" are read, in either
        // case; another word gives a blank, not false.
        if (u == QLatin1String("1") || u == QLatin1String("-1") || u == QLatin1String("TRUE") ||
            u == QLatin1String("ANO"))
            return true;
        if (u == QLatin1String("0") || u == QLatin1String("FALSE") || u == QLatin1String("NE"))
            return false;
        return {};
    }
    case FieldType::Date:
    case FieldType::Timestamp: {
        const QDateTime at = ttDateTime(t, layout, f.type == FieldType::Date);
        if (!at.isValid())
            return {};
        return f.type == FieldType::Date ? QVariant(at.date()) : QVariant(at);
    }
    case FieldType::String:
        // The untrimmed text is stored, so blanks around a value survive; only a field of nothing
        // but blanks has become blank above.
        return raw.left(f.size);
    default:
        return raw;
    }
}

// The type of an undeclared column from its values.
bde::FieldDef ttGuessedColumn(const QString &name, const QList<QStringList> &records, qsizetype from, int column,
                              QChar decimalSymbol)
{
    // Both start as true and can only be lost, so a column without a single value ends as Integer.
    bool whole = true, number = true;
    int width = 1;
    for (qsizetype r = from; r < records.size(); ++r) {
        const QString v = records[r].value(column);
        // Measured before trimming, as ttValue cuts the untrimmed text to this size; a trimmed
        // width could lose characters.
        width = std::max(width, int(std::min<qsizetype>(v.size(), kTtMaxWidth)));
        const QString t = v.trimmed();
        if (t.isEmpty())
            continue;
        bool ok = false;
        (void)t.toInt(&ok);
        // One value that does not fit decides for the whole column: 3000000000 is too large for an
        // int and makes it Float, "A1" or a date such as "1.2.2020" makes it text. "007" still
        // counts as whole and is stored as 7, so codes with leading zeros need a declared text
        // column.
        whole = whole && ok;
        (void)ttNumberText(t, decimalSymbol).toDouble(&ok);
        number = number && ok;
    }
    bde::FieldDef f;
    f.name = name;
    if (whole)
        f.type = bde::FieldType::Integer;
    else if (number)
        f.type = bde::FieldType::Float;
    else if (width > kTtMaxTextWidth)
        f.type = bde::FieldType::Memo;
    else
        f.size = width;
    return f;
}

} // namespace

// Reads the layout from the section named after the file; without such a section the defaults of
// TextTableLayout stay in force.
TextTableLayout ReadTextTableLayout(const QString &schemaIni, const QString &fileName)
{
    TextTableLayout layout;
    // Keyed by the column number, so the ColN lines may come in any order; of two with the same
    // number the later one counts.
    QMap<int, std::pair<bde::FieldDef, int>> declared;
    for (const auto &[key, value] : ttSectionLines(schemaIni, fileName)) {
        if (key == QLatin1String("FORMAT")) {
            const QString v = value.toUpper();
            if (v == QLatin1String("TABDELIMITED")) {
                layout.delimiter = QLatin1Char('\t');
            } else if (v == QLatin1String("FIXEDLENGTH")) {
                layout.kind = TextTableLayout::Kind::Fixed;
            } else if (v.startsWith(QLatin1String("DELIMITED(")) && v.endsWith(QLatin1Char(')')) &&
                       value.size() == 12) {
                // "Delimited(" is 10 characters long, so in "Delimited(;)" with its 12 the
                // delimiter stands at index 10. It is taken from value, not from the upper-cased
                // copy.
                layout.delimiter = value[10];
            } else {
                layout.delimiter = QLatin1Char(',');
            }
        } else if (key == QLatin1String("COLNAMEHEADER")) {
            layout.header = value.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0;
        } else if (key == QLatin1String("CHARACTERSET")) {
            layout.codePage = ttCodePageOf(value);
        } else if (key == QLatin1String("DATETIMEFORMAT")) {
            layout.dateFormat = value;
        } else if (key == QLatin1String("DECIMALSYMBOL") && value.size() == 1) {
            layout.decimalSymbol = value[0];
        } else if (key.startsWith(QLatin1String("COL"))) {
            bool ok = false;
            // The rest of the key must be a number, so other keys starting with "Col" are passed
            // over.
            const int n = key.mid(3).toInt(&ok);
            bde::FieldDef f;
            int width = 0;
            if (ok && n >= 1 && n <= kTtMaxColumns && ttColumnOf(value, f, width))
                declared.insert(n, {f, width});
        }
    }
    // Columns count from 1 without gaps; a gap ends the declared ones.
    for (int n = 1; declared.contains(n); ++n) {
        layout.columns.append(declared[n].first);
        layout.widths.append(declared[n].second);
    }
    // A width is 0 when it was not given or not readable, and the cut would then give an empty
    // field and shift none of those after it. Columns of every type need one here, not just text.
    if (layout.kind == TextTableLayout::Kind::Fixed && (layout.columns.isEmpty() || layout.widths.contains(0)))
        throw TextTableError(
            QStringLiteral("Textová tabulka %1 pevné délky nemá v schema.ini šířky všech sloupců.").arg(fileName));
    return layout;
}

// Builds the table in two passes over the records: the first settles the columns, the second
// converts the values, since a guessed type depends on all rows.
std::unique_ptr<bde::Table> ParseTextTable(const QByteArray &bytes, const TextTableLayout &layout,
                                           const QString &name)
{
    QString text;
    if (layout.codePage == kTtUtf8)
        text = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    else if (layout.codePage != 0)
        text = bde::codepage::decode(bytes, layout.codePage);
    else
        text = DecodeTextBytes(bytes).text;
    const QList<QStringList> records = ttRecords(text, layout, layout.widths);
    // A fixed-length text has no header row here, whatever the layout says: its first line is
    // data.
    const bool header = layout.header && layout.kind == TextTableLayout::Kind::Delimited && !records.isEmpty();
    const qsizetype from = header ? 1 : 0;

    // With a header the wider of the declaration and the header row counts, so 3 declared columns
    // under 5 titles give 5, the last two guessed. Without a header the declaration alone decides,
    // or the longest record when nothing is declared.
    int count = int(layout.columns.size());
    if (header)
        count = std::max(count, int(records[0].size()));
    else if (layout.columns.isEmpty())
        for (const QStringList &r : records)
            count = std::max(count, int(r.size()));
    count = std::min(count, kTtMaxColumns);

    bde::TableSchema schema;
    QStringList used;
    for (int c = 0; c < count; ++c) {
        bde::FieldDef f;
        if (c < layout.columns.size()) {
            f = layout.columns[c];
        } else {
            QString title = header ? records[0].value(c).trimmed() : QString();
            // A blank title, or one already used in any case, is replaced by the position: the
            // third column becomes "F3".
            if (title.isEmpty() || used.contains(title, Qt::CaseInsensitive))
                title = QStringLiteral("F%1").arg(c + 1);
            f = ttGuessedColumn(title, records, from, c, layout.decimalSymbol);
        }
        used.append(f.name);
        schema.fields.push_back(f);
    }

    auto backend = std::make_unique<bde::MemoryBackend>(schema, name);
    for (qsizetype r = from; r < records.size(); ++r) {
        bde::Row row;
        // A record with too few fields gives empty texts here, which ttValue turns into blank
        // values.
        for (int c = 0; c < count; ++c)
            row.append(ttValue(records[r].value(c), schema.fields[size_t(c)], layout));
        backend->appendUnchecked(std::move(row));
    }
    auto table = std::make_unique<bde::Table>();
    // The rows are already in the backend at this point, so the table can be read-only from its
    // opening on.
    table->setReadOnly(true);
    table->open(std::move(backend));
    return table;
}

std::unique_ptr<bde::Table> OpenTextTable(const QString &folder, const QString &name)
{
    QString fileName = name.trimmed();
    // A "#" in the name stands for the dot of the file name: "KODY#TXT" means "KODY.TXT".
    fileName.replace(QLatin1Char('#'), QLatin1Char('.'));
    const QDir dir(bde::normalizeSeparators(folder));
    QStringList tries{fileName};
    // Only a name without an extension gets more candidates; "kody" is tried as it stands, then as
    // "kody.txt", then as "kody.csv", and the first that is a file is taken.
    if (QFileInfo(fileName).suffix().isEmpty())
        tries << fileName + QStringLiteral(".txt") << fileName + QStringLiteral(".csv");
    QString path;
    for (const QString &t : tries) {
        const QString p = bde::resolveCaseInsensitive(dir.filePath(bde::normalizeSeparators(t)));
        if (QFileInfo(p).isFile()) {
            path = p;
            break;
        }
    }
    // The empty name is tested separately, because its candidates include ".txt" and ".csv", which
    // could exist as files.
    if (fileName.isEmpty() || path.isEmpty())
        throw TextTableError(QStringLiteral("Textová tabulka %1 ve složce %2 neexistuje.").arg(name, folder));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TextTableError(QStringLiteral("Textovou tabulku %1 nelze číst.").arg(path));
    const QByteArray bytes = file.readAll();

    // Stays empty when there is no schema.ini or it cannot be read, which is no error: the default
    // layout then applies.
    QString schemaIni;
    const QString iniPath = bde::resolveCaseInsensitive(dir.filePath(QStringLiteral("schema.ini")));
    DecodedText ini;
    if (QFileInfo(iniPath).isFile() && ReadTextFile(iniPath, ini))
        schemaIni = ini.text;
    // The section is looked up by the name of the file found, with its extension, so a table asked
    // for as "kody" uses [kody.txt].
    return ParseTextTable(bytes, ReadTextTableLayout(schemaIni, QFileInfo(path).fileName()), path);
}

} // namespace pluvo
