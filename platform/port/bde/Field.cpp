#include "platform/port/bde/Field.h"

#include "platform/port/bde/Table.h"

#include <cmath>

namespace bde {

const FieldDef &Field::def() const
{
    return table_->fieldDef(index_);
}

QVariant Field::value() const
{
    return table_->fieldValue(index_);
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
    if (v.typeId() == QMetaType::Double) {
        // Numbers as the original wrote them: no exponent, no trailing zeros.
        QString s = QString::number(v.toDouble(), 'f', 10);
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
        return s;
    }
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
    table_->setFieldValue(index_, value);
}

} // namespace bde
