/*
 * Turns loosely typed values from callers and the database into the type a field holds, writes
 * them as text, and puts any two of them in one order. The type checks at the top steer all three
 * jobs. Conversion accepts several spellings of a value and ends in an SqlError that quotes the
 * value and the field when none fits. Nothing is kept between calls except a pair of collators for
 * each thread.
 */
#include "platform/port/sql/FieldValues.h"

#include "platform/port/sql/SqlError.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <cmath>
#include <cstring>

namespace sql {

// Logicals count as numbers, so true becomes 1 in an integer field and compares equal to the
// number 1.
bool isNumberValue(const QVariant &v)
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
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isIntegralValue(const QVariant &v)
{
    return isNumberValue(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

namespace {

template <typename T> int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Being noreturn, it may stand as the last statement of a case in coerceValue without falling into
// the next case.
[[noreturn]] void notConvertible(const QVariant &v, const FieldInfo &field, const char *what)
{
    throw SqlError(QStringLiteral("Hodnota „%1“ není %2 (pole %3).")
                       .arg(valueText(v), QString::fromUtf8(what), field.name));
}

double parseNumber(const QString &text, bool *ok)
{
    QString t = text.trimmed();
    // A decimal comma is read as a point: "3,5" gives 3.5. Digit grouping is not understood, so
    // "1.234,5" turns into "1.234.5" and is refused.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble(ok);
}

QDate parseDate(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *format : {"d.M.yyyy", "yyyy-MM-dd", "d.M.yy"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    // Only the first ten characters are tried here, so a text with a time behind the date, such as
    // "2024-03-05 14:30:00", still gives its date.
    return QDate::fromString(t.left(10), Qt::ISODate);
}

// The order of values of different kinds that no field holds together:
// numbers, texts, then everything else by its type.
int kindRank(const QVariant &v)
{
    if (isNumberValue(v))
        return 0;
    if (v.typeId() == QMetaType::QString)
        return 1;
    return 2;
}

} // namespace

bool isBlankValue(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    // An empty text is a valid, non-null variant and needs its own test. A text of spaces is not
    // blank.
    return v.typeId() == QMetaType::QString && static_cast<const QString *>(v.constData())->isEmpty();
}

QString valueText(const QVariant &v)
{
    if (isBlankValue(v))
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // Ten decimals are written and the unneeded zeros cut: 2.5 goes from "2.5000000000" to
        // "2.5", and 3 from "3.0000000000" through "3." to "3". The test for a point leaves "inf"
        // and "nan" alone.
        QString s = QString::number(v.toDouble(), 'f', 10);
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
        return s;
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("d.M.yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("d.M.yyyy H:mm:ss"));
    default:
        return v.toString();
    }
}

QVariant coerceValue(const QVariant &v, const FieldInfo &field)
{
    // Only null values end here. An empty text goes on: a text field keeps it, while an integer,
    // float, logical or date field turns it into null.
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (field.kind) {
    case FieldKind::Text:
    case FieldKind::Memo:
        return v.typeId() == QMetaType::QString ? v : QVariant(valueText(v));
    case FieldKind::Integer: {
        if (isIntegralValue(v))
            return QVariant(v.toLongLong());
        if (isNumberValue(v))
            return QVariant(qlonglong(std::llround(v.toDouble())));
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return QVariant();
        bool ok = false;
        // Whole numbers are parsed directly first, because a double cannot hold every long one:
        // "9007199254740993" would come back ending in 2.
        const qlonglong n = t.toLongLong(&ok);
        if (ok)
            return QVariant(n);
        const double d = parseNumber(t, &ok);
        // The limit lies just under the largest 64-bit integer, so the rounded result fits. Halves
        // round away from zero: "2,5" gives 3 and "-2,5" gives -3.
        if (ok && std::isfinite(d) && std::abs(d) < 9.2e18)
            return QVariant(qlonglong(std::llround(d)));
        notConvertible(v, field, "celé číslo");
    }
    case FieldKind::Float: {
        if (isNumberValue(v))
            return QVariant(v.toDouble());
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return QVariant();
        bool ok = false;
        const double d = parseNumber(t, &ok);
        if (!ok)
            notConvertible(v, field, "číslo");
        return QVariant(d);
    }
    case FieldKind::Boolean: {
        if (isNumberValue(v))
            return QVariant(v.toDouble() != 0);
        // Upper-casing first lets "ano", "Ano" and "ANO" match the same entry below.
        const QString t = v.toString().trimmed().toUpper();
        if (t.isEmpty())
            return QVariant();
        if (t == QLatin1String("TRUE") || t == QLatin1String("T") || t == QLatin1String("1") ||
            t == QLatin1String("ANO") || t == QLatin1String("A"))
            return QVariant(true);
        if (t == QLatin1String("FALSE") || t == QLatin1String("F") || t == QLatin1String("0") ||
            t == QLatin1String("NE") || t == QLatin1String("N"))
            return QVariant(false);
        notConvertible(v, field, "logická hodnota");
    }
    case FieldKind::Date: {
        if (v.typeId() == QMetaType::QDate)
            return v;
        if (v.typeId() == QMetaType::QDateTime)
            return QVariant(v.toDateTime().date());
        const QString t = v.toString();
        if (t.trimmed().isEmpty())
            return QVariant();
        const QDate d = parseDate(t);
        if (!d.isValid())
            notConvertible(v, field, "datum");
        return QVariant(d);
    }
    case FieldKind::Time: {
        if (v.typeId() == QMetaType::QTime)
            return v;
        if (v.typeId() == QMetaType::QDateTime)
            return QVariant(v.toDateTime().time());
        const QTime t = QTime::fromString(v.toString().trimmed(), Qt::ISODate);
        if (!t.isValid())
            notConvertible(v, field, "čas");
        return QVariant(t);
    }
    case FieldKind::DateTime: {
        if (v.typeId() == QMetaType::QDateTime)
            return v;
        if (v.typeId() == QMetaType::QDate)
            return QVariant(QDateTime(v.toDate(), QTime(0, 0)));
        const QString t = v.toString().trimmed();
        // The ISO form is tried first, then two fixed forms. The last is the one valueText writes,
        // so a value shown as text can be read back to the second.
        QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime::fromString(t, QStringLiteral("d.M.yyyy H:mm:ss"));
        if (!dt.isValid()) {
            // A date without a time stands for its midnight: "5.3.2024" becomes 5.3.2024 0:00:00.
            const QDate d = parseDate(t);
            if (d.isValid())
                dt = QDateTime(d, QTime(0, 0));
        }
        if (!dt.isValid())
            notConvertible(v, field, "datum a čas");
        return QVariant(dt);
    }
    case FieldKind::Blob:
        return v.typeId() == QMetaType::QByteArray ? v : QVariant(v.toString().toUtf8());
    }
    // Each case above returns or throws, so this is reached only by a kind that has no case.
    return v;
}

// The reference belongs to the calling thread and must not be handed to another one or kept beyond
// the thread's end.
const QCollator &czechCollator(bool caseInsensitive)
{
    // QCollator is not safe to share between threads; one pair per thread.
    thread_local const QCollator sensitive = [] {
        QCollator c(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    thread_local const QCollator insensitive = [] {
        QCollator c(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return caseInsensitive ? insensitive : sensitive;
}

int compareValues(const QVariant &a, const QVariant &b, bool caseInsensitive)
{
    const bool blankA = isBlankValue(a), blankB = isBlankValue(b);
    // Two blanks are equal, so a null and an empty text share one place in the order.
    if (blankA || blankB)
        return blankA == blankB ? 0 : (blankA ? -1 : 1);
    if (isNumberValue(a) && isNumberValue(b)) {
        // Two whole numbers are compared as 64-bit integers, since large neighbours could fall
        // together as doubles. If either has a fraction type, both go through double, as with 3
        // and 3.5.
        if (isIntegralValue(a) && isIntegralValue(b))
            return threeWay(a.toLongLong(), b.toLongLong());
        return threeWay(a.toDouble(), b.toDouble());
    }
    const int ta = a.typeId(), tb = b.typeId();
    if (ta == QMetaType::QString && tb == QMetaType::QString) {
        const QString &x = *static_cast<const QString *>(a.constData());
        const QString &y = *static_cast<const QString *>(b.constData());
        // Equal texts are equal in every collation; the collator is the
        // costly part of a key search, and most steps meet equal leading keys.
        if (x == y)
            return 0;
        const int c = czechCollator(caseInsensitive).compare(x, y);
        if (c != 0)
            return c < 0 ? -1 : 1;
        // Without regard to case the collator's answer is final; the tie-break by characters below
        // would separate texts that differ only in case.
        if (caseInsensitive)
            return 0;
        return threeWay(QString::compare(x, y), 0);
    }
    // Pairs of numbers and pairs of texts are settled by now. A number beside a text is not parsed
    // against it: 10 comes before "9" by rank alone.
    if (kindRank(a) != kindRank(b))
        return threeWay(kindRank(a), kindRank(b));
    if (ta == QMetaType::QDate && tb == QMetaType::QDate)
        return threeWay(a.toDate(), b.toDate());
    if (ta == QMetaType::QTime && tb == QMetaType::QTime)
        return threeWay(a.toTime(), b.toTime());
    // One date-time is enough to take this branch; a plain date beside it converts to the start of
    // its day and so sorts before later times of that day.
    if (ta == QMetaType::QDateTime || tb == QMetaType::QDateTime)
        return threeWay(a.toDateTime(), b.toDateTime());
    if (ta == QMetaType::QByteArray && tb == QMetaType::QByteArray)
        return threeWay(a.toByteArray(), b.toByteArray());
    // Remaining values of unlike types are ordered by type number, which has no meaning beyond
    // keeping the order the same on each call.
    if (ta != tb)
        return threeWay(ta, tb);
    return threeWay(a.toString(), b.toString());
}

} // namespace sql
