#pragma once

// Key expressions of dBASE indexes ("NAZEV", "UPPER(NAZEV)", "ODD+DIL",
// "DTOS(DATUM)", "STR(CISLO,6)", a numeric or date field alone) and the key
// bytes they give for a record. Other expressions are kept as text: their
// index is read but cannot be kept up to date.

#include "platform/port/bde/dbf/DbfFormat.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace bde::dbf {

class KeyExpression {
public:
    enum class Kind { Character, Numeric, Date };

    // Parses an expression over the table's fields; empty when it is not one
    // of the supported shapes or names a field the table lacks.
    static std::optional<KeyExpression> parse(const QString &text, const QList<DbfField> &fields);

    Kind kind() const { return kind_; }
    // Bytes of a character key (before padding to the index's key length).
    int length() const;
    QStringList fieldNames() const;
    bool caseInsensitive() const { return upper_; }
    // True when the expression is just its fields (joined by "+").
    bool isPlainFieldList() const;

    // Key of a row of decoded values (positions as in the table's fields).
    QByteArray characterKey(const Row &row, int codePage) const;
    double numericKey(const Row &row) const;

    // True when any field the key reads differs between two rows.
    bool keyChanged(const Row &before, const Row &after) const;

private:
    struct Part {
        int field = 0;
        enum class Form { Field, Upper, Dtos, Str } form = Form::Field;
        int strLength = 10;
        int strDecimals = 0;
    };
    Kind kind_ = Kind::Character;
    bool upper_ = false;
    QList<Part> parts_;
    QList<DbfField> fields_;
};

} // namespace bde::dbf
