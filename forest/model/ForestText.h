#pragma once

// Text and number helpers of the forest data model: the normal forms of
// designations and codes, the plain forms of accented letters used by the
// sorted-set searches, trimming as the plan data have always been trimmed,
// and rounding with halves to even.

#include <QString>

namespace pluvo {

// Characters up to the blank (control characters included) removed at both
// ends.
QString TrimText(const QString &text);
// Every blank (code 32) removed.
QString StripBlanks(const QString &text);

// Storey code or one part of a designation: lower case, blanks removed; a
// single character gets a blank before and after it; two characters get a
// blank after them when the second is a digit, else a blank before them.
QString NormalizeStoreyCode(const QString &text);
// Stand-group designation: the parts separated by "\" or "/" normalised one
// by one like storey codes and joined with "/".
QString NormalizeDesignation(const QString &text);
// Tree-species code: upper case, blanks removed, padded on the right with
// blanks to 3 characters ("   " for an empty code).
QString NormalizeSpeciesCode(const QString &text);

// The Czech and Slovak accented letters replaced by their plain forms.
QString RemoveDiacritics(const QString &text);

// Rounding to the nearest integer, halves to even.
qint64 RoundHalfEvenToInt(double value);

// A real number read from a text with the program's number format or the
// other decimal separator; *ok is false for a text that is no number.
double ReadRealStrict(const QString &text, bool *ok);

} // namespace pluvo
