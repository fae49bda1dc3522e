#pragma once

// Values of data-set fields: how they read as text, how a value given by a
// caller becomes what a field holds, and how two values compare in an order.
//
// Texts compare in the Czech order (the language's collation: "ch" after
// "h", "č" after "c"), as the code lists and plan tables have always been
// sorted; blanks (NULL and the empty text) come before everything else, and
// numbers compare by value whatever their C++ type.

#include "platform/port/sql/RowStore.h"

#include <QCollator>

namespace sql {

bool isBlankValue(const QVariant &v);
// Whole numbers (logicals included) and numbers with a fraction.
bool isIntegralValue(const QVariant &v);
bool isNumberValue(const QVariant &v);

// The value as a field's text: numbers without exponent or trailing zeros,
// logicals "True"/"False", dates "d.M.yyyy", blanks empty.
QString valueText(const QVariant &v);

// The value a field of the kind holds for a caller's value: "10" for an
// integer field becomes 10, a number for a text field its text. Throws
// SqlError naming the field when the value cannot become one.
QVariant coerceValue(const QVariant &v, const FieldInfo &field);

// The Czech collations, one per letter-case rule; made once per thread.
const QCollator &czechCollator(bool caseInsensitive);

// <0, 0, >0. Case-sensitive texts that the collation holds equal are told
// apart by their characters, so that different keys never compare equal.
int compareValues(const QVariant &a, const QVariant &b, bool caseInsensitive = false);

} // namespace sql
