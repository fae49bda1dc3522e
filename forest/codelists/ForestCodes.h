#pragma once

// Normal forms of the codes and designations of the plan data. Codes are
// compared in these forms everywhere: storey and stand-group designations
// are three characters filled with blanks, species codes upper case padded
// to three, forest-region codes lower case with a leading blank.
//
// "Blank" is the character of code 32 only. Each normalising routine exists
// as an in-place form (Normalize...) and, where the plan code uses it, as a
// function form (Normalized...).

#include <QString>

namespace pluvo::forest {

// Region code: blanks removed when one character remains, or two remain and
// the second is not a digit, each then with a blank in front; otherwise the
// text keeps its blanks. Then lower case, except the text "XXX".
void NormalizeRegionCode(QString &code);
// NormalizeRegionCode, then padded on the right to 3 with blanks.
void NormalizeRegionCode3(QString &code);

// Storey code or one part of a designation: lower case, blanks removed; one
// character c becomes " c "; two become code + blank when the second is a
// digit, else blank + code. Texts of no or three and more characters stay
// as they are, only lower-cased (their blanks kept).
void NormalizeStoreyCode(QString &code);
QString NormalizedStoreyCode(const QString &code);
// NormalizeStoreyCode, then a leading "0" becomes a blank; an empty result " ".
QString NormalizeCodeDropZero(const QString &code);
// A stand-group designation whose parts are separated by "\" or "/": each
// part normalised, joined with "/". Only the first 255 characters count.
QString NormalizeDesignation(const QString &designation);

// Species code: upper case, blanks removed, padded on the right to 3 ("   "
// for an empty code); longer codes stay as they are.
void NormalizeSpeciesCode(QString &code);
QString NormalizedSpeciesCode(const QString &code);

// Without blanks at least three characters: a digit, a capital A-Z, a digit,
// and a fourth, when there is one, "e".
bool IsForestTypeCode(const QString &text);
// Exactly three characters: blank or digit, digit, blank or small a-z.
bool IsStoreyDesignation(const QString &text);
// Every "/"-separated part is a storey designation; the empty text is not.
bool IsStoreyDesignationList(const QString &text);

} // namespace pluvo::forest
