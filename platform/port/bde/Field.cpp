#include "platform/port/bde/Field.h"

#include "platform/port/bde/FieldText.h"
#include "platform/port/bde/Table.h"
#include "platform/port/codepage/CodePage.h"

#include <charconv>
#include <cmath>

namespace bde {

const FieldDef &Field::def() const
{
    return table_->fieldDef(index_);
}

namespace {

// The code page a string field's text is converted from when the table
// transliterates, or 0 when switching it off changes nothing.
int untransliteratedCodePage(const Table &table, const FieldDef &def)
{
    if (table.transliterate() || def.type != FieldType::String)
        return 0;
    const int codePage = table.schema().codePage;
    if (codePage == 0 || codePage == codepage::kWindows1250 || codePage == kUtf8CodePage ||
        !codepage::isSupported(codePage))
        return 0;
    return codePage;
}

} // namespace

QString NumberFieldText(double number)
{
    // A whole number below 2^53 is exact as an integer: its ten decimals
    // are all zeros. Negative zero is left to the decimal form.
    constexpr double kExactWhole = 9007199254740992.0;
    if (std::fabs(number) < kExactWhole && number == std::trunc(number) && !(number == 0 && std::signbit(number)))
        return QString::number(qint64(number));
    // A number with binary places beyond the eleventh cannot lie halfway
    // between two ten-decimal numbers: both writers round it alike, and
    // std::to_chars does so without the general formatter's set-up. Such a
    // number is below 2^41, so the text is short. Halfway candidates,
    // numbers that round to zero (whose sign the writers may treat
    // differently) and others take the general formatter.
    QString s;
    const double scaled = std::ldexp(number, 11);
    if (std::isfinite(number) && scaled != std::trunc(scaled) && std::fabs(number) >= 1e-9) {
        char buffer[64];
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed, 10);
        if (error == std::errc())
            s = QString::fromLatin1(buffer, end - buffer);
    }
    if (s.isEmpty())
        s = QString::number(number, 'f', 10);
    const qsizetype point = s.indexOf(QLatin1Char('.'));
    if (point < 0)
        return s;
    qsizetype end = s.size();
    while (end > point + 1 && s.at(end - 1) == QLatin1Char('0'))
        --end;
    if (end == point + 1)
        --end;
    s.truncate(end);
    return s;
}

QVariant Field::value() const
{
    QVariant v = table_->fieldValue(index_);
    if (v.typeId() == QMetaType::QString)
        if (const int codePage = untransliteratedCodePage(*table_, def()))
            return codepage::decode(codepage::encode(v.toString(), codePage), codepage::kWindows1250);
    return v;
}

bool Field::isNull() const
{
    return isBlank(value());
}

QString Field::asString() const
{
    const QVariant v = value();
    if (isBlank(v))
        return QString();
    if (v.typeId() == QMetaType::Double)
        return NumberFieldText(v.toDouble());
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("d.M.yyyy"));
    return v.toString();
}

int Field::asInteger() const
{
    const QVariant v = value();
    if (isBlank(v))
        return 0;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        if (!ok)
            throw BdeError(BdeError::Kind::InvalidValue,
                           QStringLiteral("\"%1\" není celé číslo (pole %2).").arg(v.toString(), def().name));
        return n;
    }
    return int(std::nearbyint(v.toDouble()));
}

qlonglong Field::asLargeInt() const
{
    const QVariant v = value();
    if (isBlank(v))
        return 0;
    if (v.typeId() == QMetaType::Double)
        return qlonglong(std::nearbyint(v.toDouble()));
    return v.toLongLong();
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (isBlank(v))
        return 0;
    if (v.typeId() == QMetaType::QString) {
        QString t = v.toString().trimmed();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok)
            throw BdeError(BdeError::Kind::InvalidValue,
                           QStringLiteral("\"%1\" není číslo (pole %2).").arg(v.toString(), def().name));
        return d;
    }
    return v.toDouble();
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    return !isBlank(v) && v.toBool();
}

QDate Field::asDate() const
{
    const QVariant v = value();
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    return v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}

void Field::setValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        if (const int codePage = untransliteratedCodePage(*table_, def())) {
            table_->setFieldValue(
                index_, codepage::decode(codepage::encode(value.toString(), codepage::kWindows1250), codePage));
            return;
        }
    table_->setFieldValue(index_, value);
}

} // namespace bde
