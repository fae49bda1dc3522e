#pragma once

// Texts of the plan data: character filters, splitting and joining of
// separated lists, the Czech letters in the forms older files carry them,
// and the texts of SQL literals.
//
// "Blank" is the character of code 32 only; "trimmed" means leading and
// trailing blanks and control characters removed.

#include <QString>

#include <utility>

namespace pluvo::forest {

// --- character filters and checks ------------------------------------------
QString TrimText(const QString &text);
QString StripBlanks(const QString &text);
// StripBlanks; "0" when nothing is left.
QString StripBlanksOrZero(const QString &text);
QString RemoveChar(const QString &text, QChar character);
// Drops the last character when it is the given one (once).
QString StripLastChar(const QString &text, QChar character);
// StripLastChar until the text no longer changes.
QString StripTrailingChars(const QString &text, QChar character);
// The characters A-Z and a-z, in order.
QString LettersOnly(const QString &text);
// Trimmed text empty, or only A-Z, a-z, blank and "-".
bool IsLettersText(const QString &text);
// Trimmed text not empty and only 0-9.
bool IsDigitsOnly(const QString &text);
// One of the ASCII digits 0 to 9.
bool IsAsciiDigit(QChar c);
// Trimmed text not empty and only 0-9 and "/".
bool IsDigitsOrSlashText(const QString &text);
// The digits 0-9 of the trimmed text; empty when none.
QString TrimmedDigits(const QString &text);
// The digits 1-9 of the trimmed text (zeros dropped); empty when none, which
// callers read as a code that is missing or zero.
QString TrimmedNonZeroDigits(const QString &text);
// The digits of the trimmed text; "0" when none.
QString TrimmedDigitsOrZero(const QString &text);
// The digits of the text (not trimmed); "0" when none.
QString DigitsOrZero(const QString &text);
// The integer value of DigitsOrZero; 0 when it does not fit 32 bits.
int DigitsToInt(const QString &text);
// Of the number of a management-set code's digits: the family ((n mod 1000)
// div 10, even raised by one), the code without its last digit, the last
// digit.
int ManagementSetFamily(const QString &code);
int CodeWithoutLastDigit(const QString &code);
int LastDigitOfCode(const QString &code);

// --- splitting, joining and lists ------------------------------------------
// The parts before and after the first occurrence; without it the whole text
// and an empty rest.
std::pair<QString, QString> SplitAtFirst(const QString &text, const QString &separator);
// The part after the first occurrence; the whole text when it does not occur.
QString TextAfterFirst(const QString &text, const QString &separator);
// The same at a character; empty when the text is empty or the character is
// its last.
QString TextAfterFirstChar(const QString &text, QChar character);
QString TextBeforeFirstChar(const QString &text, QChar character);
// The part before the last occurrence (a path's folder at "\"); the whole
// text when it does not occur.
QString TextBeforeLast(const QString &text, QChar character);
QString TextAfterLast(const QString &text, QChar character);
// before + insert + separator + after, split at the first separator;
// text + insert + separator when the separator does not occur.
QString InsertBeforeFirst(const QString &text, const QString &separator, const QString &insert);
// before + insert + character + after, split at the last occurrence (a
// suffix before a file name's extension); text + insert when it does not occur.
QString InsertBeforeLastChar(const QString &text, QChar character, const QString &insert);
// Inserts in front of the first "NMD:", else of the first "DTO:", else appends.
QString InsertBeforeNoteMarker(const QString &note, const QString &insert);
// Every occurrence, left to right, never rescanning what was inserted; an
// empty old text changes nothing.
QString ReplaceAllText(const QString &text, const QString &oldText, const QString &newText);
// separator + item + separator occurs in separator + list + separator.
bool IsInSeparatedList(const QString &separator, const QString &item, const QString &list);
// The list unchanged when the item (blanks removed) occurs anywhere in the
// list (blanks removed); the item alone for a blank list; else the list,
// the separator unless the list already ends with it, a blank and the item.
QString AppendToListOnce(const QString &list, const QString &item, const QString &separator);
// One trailing separator dropped, items without blanks, empty and repeated
// items dropped (the first kept), joined without a trailing separator.
QString DistinctSeparatedList(const QString &separator, const QString &list);
// Fill characters in front (behind) until the width; longer texts unchanged.
QString PadLeft(const QString &text, int width, QChar fill);
QString PadRight(const QString &text, int width, QChar fill);
// Both without blanks: false for an empty a, true for an empty b, false for
// a "0", true for b "0", else whether a sorts after b by character codes.
bool NumberIsAboveOrZero(const QString &a, const QString &b);

// --- Czech letters ----------------------------------------------------------
// The 38 accented letters and, in the same positions, their plain letters,
// the characters their code page 852 bytes become when read as Windows-1250,
// and the characters that stand for them in owner names of dBASE files.
extern const QString AccentedLetters;
extern const QString PlainLetters;
extern const QString Cp852LetterForms;
extern const QString DbfLetterForms;

// Accented letters replaced by plain ones (the sort key of text properties).
QString RemoveDiacritics(const QString &text);
// Code-852 forms replaced by the letters; for texts of exchange files written
// in code page 852 only, since a proper letter equal to a form changes too.
QString ConvertFromCp852(const QString &text);
// dBASE forms of owner names replaced by the letters.
QString ConvertFromDbfLetters(const QString &text);
// The two-character hexadecimal code-852 values of eleven letters ("E7" š,
// "A1" í ...) replaced by the letters, scanning left to right.
QString DecodeHexLetters(const QString &text);

// --- SQL texts ----------------------------------------------------------------
// These make SQL literals for showing a statement to a person (protocols,
// messages). No statement the program runs is made of them: statements
// bind their values.
QString EscapeSqlQuotes(const QString &text);
QString CommaToDot(const QString &text);
// CommaToDot; an empty text becomes "null".
QString CommaToDotOrNull(const QString &text);
// A date written day.month.year as a Czech date literal in quotes:
// 5.7.2001 gives '05-ČVC-2001'; "null" for a text without two full stops or
// a month outside 1 to 12. A month part that is no integer raises EPluvoError.
QString DateToSqlLiteral(const QString &date);

} // namespace pluvo::forest
