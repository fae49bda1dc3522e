#pragma once
// Small program-wide helpers for texts, numbers and path texts.
//
// Positions in texts are 1-based, as everywhere in the scripts and the path
// language. Path texts keep the shape scripts and stored files carry ("\" as
// separator); ProgramPaths turns them into real file-system paths.

#include <QString>

#include <bitset>
#include <cstdint>

namespace pluvo {

// ---------------------------------------------------------------------------
// The program's number format

// The decimal separator used for reading and writing floating-point texts.
// "." by default; "," is the other accepted choice.
QChar ProgramDecimalSeparator();
// Sets the separator; only "." and "," are accepted (answers false otherwise
// and keeps the current one).
bool SetProgramDecimalSeparator(QChar separator);

// ---------------------------------------------------------------------------
// Numbers and texts

// Whole-number conversion used throughout the program. Leading spaces are
// skipped, an optional "+" or "-" follows, then decimal digits, or hexadecimal
// digits after "$", "x", "X" or "0x"/"0X".
//  - A text that ends cleanly after at least one digit gives the signed value
//    and sets *ok to true.
//  - When a character that is not a digit stops the conversion (or no digit
//    follows), the answer is the value of the digits read so far without the
//    sign, and *ok is false. An empty text gives 0.
// Out of range values never wrap by accident: a decimal value that does not
// fit is clamped to the type's limits (*ok false). Hexadecimal digits are a
// bit pattern, so up to 8 (16 for the 64-bit reader) digits wrap into the
// signed range ("$FFFFFFFF" is -1, as colour values are written); more digits
// clamp like decimal ones.
int TextToInt(const QString &text, bool *ok = nullptr);
qint64 TextToInt64(const QString &text, bool *ok = nullptr);

// The run of digits "0" to "9" after the first characters that are not
// digits; 0 when there is no digit or the run does not fit in 32 bits.
int FirstNumberInText(const QString &text);

// Sum of the UTF-16 code units; a cheap checksum.
qint64 SumCharCodes(const QString &text);

// Strict floating-point reader with the program's number format: optional
// spaces, sign, digits with the program's decimal separator, optional
// exponent, optional spaces; nothing else. Infinite and NaN values are not
// numbers here.
bool IsFloatText(const QString &text);
// The number in the text read with the program's format, or after
// SwapDecimalSeparator; 0 when it reads neither way.
double ParseFloatAnySeparator(const QString &text);
// The first "." or "," is replaced by the other one.
QString SwapDecimalSeparator(const QString &text);

// Shortest text that reads back to exactly the same double, with the
// program's decimal separator: plain notation for exponents from -5 to 14,
// otherwise "1.5E20" / "1E-7". Infinite and NaN values are written as "INF",
// "-INF" and "NAN"; negative zero as "0".
QString FloatToText(double value);
// Reads what FloatToText writes (and any text IsFloatText accepts, with either
// separator); *ok is false and the answer 0 when the text is not a number.
double TextToFloat(const QString &text, bool *ok = nullptr);

QString BoolToText(bool value);       // "TRUE" / "FALSE"
bool TextToBool(const QString &text); // first character "T" or "t"

// printf "%*.*d" (zeroPad, width used as both width and precision) or "%*d".
// A negative width left-aligns. Widths are capped at kMaxFormatWidth.
QString FormatIntWidth(qint64 value, int width, bool zeroPad);
// printf "%*.*f" with the program's decimal separator. A negative width
// left-aligns, negative decimals mean 6. Width and decimals are capped at
// kMaxFormatWidth.
QString FormatFloatWidth(int width, int decimals, double value);
inline constexpr int kMaxFormatWidth = 1024;

// Roman numerals by the program's table (490 is "XD"); empty for 0 and
// negative values.
QString IntToRoman(int value);
// Reads a numeral from its last character to its first; unknown characters
// repeat the previous contribution. "XD" is 490, "IIX" is 8.
int RomanToInt(const QString &text);

// ---------------------------------------------------------------------------
// Texts

// Spaces and NUL characters removed at both ends.
QString TrimSpaces(const QString &text);
// Every space and NUL character removed.
QString RemoveSpaces(const QString &text);
// 'abc' -> abc; a lone "'" -> empty; anything else unchanged.
QString StripSingleQuotes(const QString &text);
// Replaces the first (or every) occurrence of from by to; true when anything
// was replaced. False for an empty text or a from character of code 0.
bool ReplaceChar(QString &text, QChar from, QChar to, bool all);
// Splits at the first "="; both parts trimmed with TrimSpaces. Without "=",
// name is the whole trimmed text, value is empty and the answer is false.
bool SplitNameValue(const QString &text, QString &name, QString &value);
// The same at the first occurrence of any character.
bool SplitAtChar(const QString &text, QChar character, QString &left, QString &right);
// "T" put before a non-empty name that does not begin with "T" or "t".
QString AddClassPrefixT(const QString &name);

// ---------------------------------------------------------------------------
// Scanners

// A set of 8-bit character codes; a character above code 255 is never a
// member.
class CharSet {
public:
    CharSet() = default;
    // Every character of a Latin-1 text, e.g. CharSet(".([= ").
    explicit CharSet(const char *latin1Chars);
    CharSet &insert(QChar c);
    bool contains(QChar c) const { return c.unicode() < 256 && bits_.test(c.unicode()); }

private:
    std::bitset<256> bits_;
};

struct ScanResult {
    QString word;   // the characters between start and the stop character
    QChar stop;     // the stop character, QChar(0) at the end of the text
    qsizetype next; // 1-based position just after the stop character
};

// From 1-based position start, advance to the first character of set, or to
// the end. At the end, next is the text's length + 1.
ScanResult ScanToCharSet(const QString &text, const CharSet &set, qsizetype start);
// The same with the word trimmed by TrimSpaces.
ScanResult ScanWordToCharSet(const QString &text, const CharSet &set, qsizetype start);
// As ScanWordToCharSet with the stop set stops, except that a character of
// quotes met before any stop character makes the scan jump to the next
// occurrence of that same character and go on from there to the next stop
// character (later quote characters are ordinary). An unclosed quoted
// section runs to the end of the text. Quotes stay in the word.
ScanResult ScanWordQuoted(const QString &text, const CharSet &stops, const CharSet &quotes, qsizetype start);
// As SplitNameValue, but an "=" inside a quoted section does not split.
bool SplitNameValueQuoted(const QString &text, const CharSet &quotes, QString &name, QString &value);

// ---------------------------------------------------------------------------
// Path texts
//
// A trailing separator is "\" or "/" (the program folder is a Linux path);
// a separator that is added is always "\".

// Appends "\" to a non-empty path that does not end with a separator; the
// path is updated and answered. An empty path stays empty; the answer is "\".
QString AddTrailingBackslash(QString &path);
QString AppendBackslash(QString &path);
// Removes one trailing separator; the path is updated and answered.
QString RemoveTrailingBackslash(QString &path);

// The nearest whole number, halves to even (2.5 gives 2, 3.5 gives 4);
// NaN gives 0 and values beyond the 64-bit range are clamped to it.
qint64 RoundHalfEven(double x);

} // namespace pluvo
