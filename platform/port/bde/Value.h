#pragma once

// Comparison and conversion of field values as the table engine sees them:
// blanks sort first, numbers compare by value whatever their C++ type,
// texts by code point (optionally without regard to case).

#include "platform/port/bde/TableBackend.h"

#include <QVariant>

namespace bde {

// One field of an order's key: which column, and how it is compared.
struct KeyPart {
    int field = 0;
    bool descending = false;
    bool caseInsensitive = false;
    // Non-zero: texts compare by their bytes in this code page, as a keyed
    // Paradox file orders its records (so that the engine's searches agree
    // with the file's own order).
    int codePage = 0;
};
using KeySpec = QList<KeyPart>;

bool isBlank(const QVariant &v);

// <0, 0, >0 like strcmp; a blank value is smaller than any other.
int compareValues(const QVariant &a, const QVariant &b, bool caseInsensitive = false);
int compareValues(const QVariant &a, const QVariant &b, const KeyPart &part);

// Compares the first `count` parts of a key (count < 0: all parts) taking
// the values of row `a` and the key values `b` (b[i] belongs to keySpec[i]).
int compareRowToKey(const Row &a, const KeySpec &keySpec, const Row &key, int count);
int compareRows(const Row &a, const Row &b, const KeySpec &keySpec);

// Converts a value to what the field stores (QString for texts, int for
// integers, double for numbers, ...); throws InvalidValue with the field's
// name when the value cannot become one.
QVariant coerceToField(const QVariant &value, const FieldDef &field, const QString &fileName);

QString fieldTypeName(FieldType type);

} // namespace bde
