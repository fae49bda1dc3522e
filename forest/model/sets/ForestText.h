#pragma once

// Text and number helpers of the forest data model: the plain forms of
// accented letters used by the sorted-set searches, rounding with halves to
// even and reading real numbers. Trimming and the normal forms of
// designations and codes are the code lists' (forest/codelists/ForestTexts.h
// and ForestCodes.h).

#include <QString>

namespace pluvo {

// The Czech and Slovak accented letters replaced by their plain forms.
QString RemoveDiacritics(const QString &text);

// Rounding to the nearest integer, halves to even.
qint64 RoundHalfEvenToInt(double value);

// A real number read from a text with the program's number format or the
// other decimal separator; *ok is false for a text that is no number.
double ReadRealStrict(const QString &text, bool *ok);

// A message of a value rule that must not stop the user (a getter, a
// setter run by a walk or an import): posted as a protocol line, each
// distinct text once per run. True when the text was new and posted.
bool ProtokolJednou(const QString &line);
// A report of a check or an operation: posted as a protocol line every time.
void ProtokolRadek(const QString &line);

} // namespace pluvo
