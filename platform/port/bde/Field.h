#pragma once

// A field of a Table's current row, as the stores read and write values:
// by name, with the usual conversions (AsString, AsInteger, AsFloat ...).

#include "platform/port/bde/TableBackend.h"

#include <QDate>
#include <QDateTime>

namespace bde {

class Table;

// One field of the current row (or of the edit or key buffer).
class Field {
public:
    Field(Table *table, int index) : table_(table), index_(index) {}

    const FieldDef &def() const;
    QString fieldName() const { return def().name; }
    int index() const { return index_; }

    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    int asInteger() const;
    qlonglong asLargeInt() const;
    double asFloat() const;
    bool asBoolean() const;
    QDate asDate() const;
    QDateTime asDateTime() const;

    void setValue(const QVariant &value);
    void clear() { setValue(QVariant()); }
    Field &operator=(const QVariant &value)
    {
        setValue(value);
        return *this;
    }

private:
    Table *table_;
    int index_;
};

} // namespace bde
