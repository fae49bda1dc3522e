/*
 * Converts numbers, truth values and Roman numerals to and from text, and trims, splits and scans
 * strings. Whole numbers are read by one template, floating-point numbers by one strict grammar
 * that is tried with both decimal separators. The program's separator is the state shared by the
 * floating-point readers and writers, so changing it affects both. The scanners return a word, the
 * character that stopped them and a 1-based position that can be passed back as the next start.
 */
#include "platform/core/text/TextHelpers.h"
#include "platform/core/text/BooleanName.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

namespace pluvo {

namespace {

// Relaxed access is enough because no other data is published along with this character.
std::atomic<char16_t> g_decimalSeparator{u'.'};

// ASCII digits only: the callers subtract u'0' to get the value, which would be wrong for the
// digits of other scripts.
bool isDecimalDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Gives -1 for a character that is no hex digit, which ends the digit loop of readWholeNumber.
int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// A zero character counts as blank, while tabs and line ends do not, so TrimSpaces keeps a leading
// tab.
bool isTrimmedChar(QChar c)
{
    return c == u' ' || c.unicode() == 0;
}

// The whole-number reader behind TextToInt and TextToInt64. The magnitude is
// gathered in the unsigned type of T; on overflow it stops growing and the
// answer is clamped, so no input can cause an arithmetic overflow.
template <typename T> T readWholeNumber(const QString &text, bool *ok)
{
    using U = std::make_unsigned_t<T>;
    constexpr T kMax = std::numeric_limits<T>::max();
    constexpr T kMin = std::numeric_limits<T>::min();

    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    // The sign comes before the hex prefix, so "-$10" reads as -16.
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }

    const U base = hex ? 16 : 10;
    U magnitude = 0;
    bool overflow = false;
    qsizetype digits = 0;
    for (; i < n; ++i) {
        const int d =
            hex ? hexDigitValue(text[i]) : (isDecimalDigit(text[i]) ? text[i].unicode() - u'0' : -1);
        if (d < 0)
            break;
        ++digits;
        // The remaining digits are still consumed after an overflow, so that i reaches n and a
        // number that is merely too big is told apart from one with other characters behind it.
        if (overflow)
            continue;
        // Tests before multiplying, so the magnitude cannot wrap. For int the limit is 4294967295:
        // with 429496729 gathered, a next digit 5 still fits, and a 6 sets overflow.
        if (magnitude > (std::numeric_limits<U>::max() - U(d)) / base) {
            overflow = true;
        } else {
            magnitude = magnitude * base + U(d);
        }
    }

    // Nothing may follow the digits, not even a space: "12 " answers 12 with ok false. A prefix
    // alone, such as "$", has no digits and answers 0 with ok false.
    const bool clean = i == n && digits > 0;
    if (ok)
        *ok = clean && !overflow;
    if (!clean)
        negative = false; // a stopped conversion answers the digits without the sign

    if (overflow)
        return negative ? kMin : kMax;
    // Hex may use the full unsigned width: "$FFFFFFFF" read as int is -1 with ok true, where the
    // same magnitude in decimal would be clamped.
    if (hex) {
        // A bit pattern: negation and the signed reading are modular (C++20).
        const U pattern = negative ? U(U(0) - magnitude) : magnitude;
        return static_cast<T>(pattern);
    }
    if (negative) {
        // The smallest value has a magnitude one above kMax, so "-2147483648" is still accepted as
        // an int and "-2147483649" is clamped.
        if (magnitude > U(kMax) + 1) {
            if (ok)
                *ok = false;
            return kMin;
        }
        return static_cast<T>(U(U(0) - magnitude));
    }
    // Catches values that fit the unsigned type but not T: "3000000000" as int gives 2147483647
    // with ok false.
    if (magnitude > U(kMax)) {
        if (ok)
            *ok = false;
        return kMax;
    }
    return static_cast<T>(magnitude);
}

// Strict reading of a floating-point text in which separator is the decimal
// point. Only the grammar [spaces] [sign] digits [sep digits] [e [sign] digits]
// [spaces] is accepted (digits may be missing on one side of the separator).
bool readFloat(const QString &text, QChar separator, double &value)
{
    qsizetype i = 0;
    qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    while (n > i && text[n - 1] == u' ')
        --n;

    // The number is rebuilt with '.' as its point because from_chars knows no other. The leading
    // sign is kept apart, since from_chars rejects a plus there; it does accept one in the
    // exponent.
    std::string ascii;
    ascii.reserve(std::size_t(n - i));
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    qsizetype mantissaDigits = 0;
    auto takeDigits = [&](qsizetype &count) {
        while (i < n && isDecimalDigit(text[i])) {
            ascii += char(text[i].unicode());
            ++count;
            ++i;
        }
    };
    takeDigits(mantissaDigits);
    if (i < n && text[i] == separator) {
        ascii += '.';
        ++i;
        takeDigits(mantissaDigits);
    }
    // Digits on both sides of the separator share one count, so ".5" and "5." pass while a lone
    // separator fails.
    if (mantissaDigits == 0)
        return false;
    // from_chars reports too large and too small with the same error, and the sign of the exponent
    // tells them apart: "1e-400" reads as 0, "1e400" is refused.
    bool negativeExponent = false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ascii += 'e';
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ascii += char(text[i].unicode());
            ++i;
        }
        qsizetype exponentDigits = 0;
        takeDigits(exponentDigits);
        if (exponentDigits == 0)
            return false;
    }
    if (i != n)
        return false;

    double parsed = 0.0;
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), parsed);
    if (ec == std::errc::result_out_of_range) {
        // Too small to represent is zero; too large is not a number.
        if (!negativeExponent)
            return false;
        parsed = 0.0;
    } else if (ec != std::errc() || end != ascii.data() + ascii.size()) {
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}

// The text is tried as it stands and then with its first separator swapped, so "1.5" and "1,5"
// both read under either setting. A text with both, like "1.234,5", fails both times. The value is
// written only on success.
bool readFloatAnySeparator(const QString &text, double &value)
{
    const QChar separator = ProgramDecimalSeparator();
    return readFloat(text, separator, value) || readFloat(SwapDecimalSeparator(text), separator, value);
}

// Pads like printf's "%*s": right-aligned for a positive width, left-aligned
// for a negative one.
QString padToWidth(const QString &text, int width)
{
    // Caps the padding at kMaxFormatWidth; a text that is already longer is returned whole, not
    // cut.
    const int span = std::min(std::abs(width), kMaxFormatWidth);
    if (text.size() >= span)
        return text;
    const QString fill(span - text.size(), u' ');
    return width < 0 ? text + fill : fill + text;
}

QString nonFiniteText(double value)
{
    // NaN is tested first because the comparison with 0 below is false for it and would give
    // "INF".
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

} // namespace

// ---------------------------------------------------------------------------

QChar ProgramDecimalSeparator()
{
    return QChar(g_decimalSeparator.load(std::memory_order_relaxed));
}

// Any other character is refused and the old separator stays. SwapDecimalSeparator knows just
// these two, so a third one would break the second attempt of readFloatAnySeparator.
bool SetProgramDecimalSeparator(QChar separator)
{
    if (separator != u'.' && separator != u',')
        return false;
    g_decimalSeparator.store(separator.unicode(), std::memory_order_relaxed);
    return true;
}

int TextToInt(const QString &text, bool *ok)
{
    return readWholeNumber<int>(text, ok);
}

qint64 TextToInt64(const QString &text, bool *ok)
{
    return readWholeNumber<qint64>(text, ok);
}

// Signs and separators are skipped or end the number: "A-12.5" gives 12. The answer is 0 when
// there is no digit and also when the number exceeds the int range.
int FirstNumberInText(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && !isDecimalDigit(text[i]))
        ++i;
    qint64 value = 0;
    for (; i < n && isDecimalDigit(text[i]); ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // Checked after each digit, so the 64-bit value stays far from overflow however long the
        // digit run is.
        if (value > std::numeric_limits<int>::max())
            return 0;
    }
    return int(value);
}

// Adds UTF-16 code units, so the order of the characters does not matter: "AB" and "BA" both give
// 65 + 66 = 131.
qint64 SumCharCodes(const QString &text)
{
    qint64 sum = 0;
    for (QChar c : text)
        sum += c.unicode();
    return sum;
}

// The words NAN and INF are not float text here, although TextToFloat reads them.
bool IsFloatText(const QString &text)
{
    double ignored = 0.0;
    return readFloatAnySeparator(text, ignored);
}

// An unreadable text gives 0.0, just as "0" does; IsFloatText or the ok flag of TextToFloat tells
// them apart.
double ParseFloatAnySeparator(const QString &text)
{
    double value = 0.0;
    return readFloatAnySeparator(text, value) ? value : 0.0;
}

// Only the first separator changes: "1.234,5" becomes "1,234,5".
QString SwapDecimalSeparator(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c == u'.') {
            c = u',';
            break;
        }
        if (c == u',') {
            c = u'.';
            break;
        }
    }
    return result;
}

QString FloatToText(double value)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    // Negative zero also takes this way out, so it loses its sign.
    if (value == 0.0)
        return QStringLiteral("0");

    // The shortest digits that read back exactly, as d.ddde±x; the text is
    // put together in a buffer and made once (reports write every number
    // of a plan through here).
    std::array<char, 40> sci{};
    const auto res = std::to_chars(sci.data(), sci.data() + sci.size(), value, std::chars_format::scientific);
    const char *at = sci.data();
    const bool negative = *at == '-';
    if (negative)
        ++at;
    std::array<char, 24> digits{};
    int count = 0;
    // Collects the digits without the point: 1234.5 arrives as "1.2345e+03" and leaves "12345"
    // here, with exponent 3 read below.
    for (; at < res.ptr && *at != 'e'; ++at)
        if (*at != '.')
            digits[size_t(count++)] = *at;
    int exponent = 0;
    // from_chars does not take a plus, so it is stepped over together with the 'e'; a minus is
    // left for it to read.
    std::from_chars(at + (at[1] == '+' ? 2 : 1), res.ptr, exponent);
    const char16_t sep = ProgramDecimalSeparator().unicode();

    // Seventeen digits with sign, point, leading zeros or exponent come to at most 24 characters,
    // so put needs no bounds check.
    std::array<char16_t, 64> out{};
    int n = 0;
    const auto put = [&](char16_t c) { out[size_t(n++)] = c; };
    const auto putDigits = [&](int from) {
        for (int i = from; i < count; ++i)
            put(char16_t(digits[size_t(i)]));
    };
    if (negative)
        put(u'-');
    // Exponents from -5 to 14 are written plainly, the rest with an E: 0.00001 stays as it is,
    // while 1e15 becomes "1E15".
    if (exponent >= -5 && exponent < 15) {
        if (exponent >= 0) {
            const int intLen = exponent + 1;
            // Zeros fill the places that the shortest digits leave open: 1200 has the digits "12"
            // and exponent 3, so two zeros follow.
            for (int i = 0; i < intLen; ++i)
                put(i < count ? char16_t(digits[size_t(i)]) : u'0');
            if (count > intLen) {
                put(sep);
                putDigits(intLen);
            }
        } else {
            put(u'0');
            put(sep);
            // For 0.00012 the exponent is -4, so three zeros stand between the separator and "12".
            for (int i = 0; i < -exponent - 1; ++i)
                put(u'0');
            putDigits(0);
        }
    } else {
        put(char16_t(digits[0]));
        if (count > 1) {
            put(sep);
            putDigits(1);
        }
        // The exponent gets neither a plus nor leading zeros: 2.5e20 gives "2.5E20" and 1e-7 gives
        // "1E-7".
        put(u'E');
        std::array<char, 8> e{};
        const auto written = std::to_chars(e.data(), e.data() + e.size(), exponent);
        for (const char *c = e.data(); c < written.ptr; ++c)
            put(char16_t(*c));
    }
    return QString(reinterpret_cast<const QChar *>(out.data()), n);
}

// Numbers are tried first, then the words that nonFiniteText writes, in any case and with white
// space around them. For "NAN" ok is true, so a caller that needs a finite number must test for
// that itself.
double TextToFloat(const QString &text, bool *ok)
{
    double value = 0.0;
    bool read = readFloatAnySeparator(text, value);
    if (!read) {
        const QString word = text.trimmed().toUpper();
        if (word == u"NAN") {
            value = std::numeric_limits<double>::quiet_NaN();
            read = true;
        } else if (word == u"INF" || word == u"+INF" || word == u"-INF") {
            value = word.startsWith(u'-') ? -std::numeric_limits<double>::infinity()
                                          : std::numeric_limits<double>::infinity();
            read = true;
        }
    }
    if (ok)
        *ok = read;
    return read ? value : 0.0;
}

QString BoolToText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// Takes the whole word without trimming; for anything else value keeps what it held.
bool BooleanOfName(const QString &text, bool &value)
{
    if (text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
        value = true;
    else if (text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        value = false;
    else
        return false;
    return true;
}

// Looks at the first character alone, so "tx" is true and " TRUE", with its leading space, is
// false.
bool TextToBool(const QString &text)
{
    return !text.isEmpty() && (text[0] == u'T' || text[0] == u't');
}

QString FormatIntWidth(qint64 value, int width, bool zeroPad)
{
    // The magnitude in unsigned arithmetic so that the smallest value has one.
    const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    QString digits = QString::number(magnitude);
    // The zeros fill the digits up to the width and the sign comes on top: -5 with width 4 gives
    // "-0005", or "  -5" without zeroPad. A negative width adds no zeros, only spaces on the
    // right.
    const int precision = zeroPad ? std::min(width, kMaxFormatWidth) : -1;
    if (precision > digits.size())
        digits.prepend(QString(precision - digits.size(), u'0'));
    if (value < 0)
        digits.prepend(u'-');
    return padToWidth(digits, width);
}

QString FormatFloatWidth(int width, int decimals, double value)
{
    if (!std::isfinite(value))
        return padToWidth(nonFiniteText(value), width);
    // A negative number of decimals means six, as in printf when no precision is given.
    const int precision = decimals < 0 ? 6 : std::min(decimals, kMaxFormatWidth);
    // Largest double (309 digits) plus the decimals, sign and point.
    std::string buf(std::size_t(precision) + 400, '\0');
    const auto res =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, precision);
    QString text = QString::fromLatin1(buf.data(), res.ptr - buf.data());
    // to_chars writes '.' whatever the locale, so the program's separator is put in afterwards.
    // With no decimals there is no point to replace.
    const qsizetype point = text.indexOf(u'.');
    if (point >= 0)
        text[point] = ProgramDecimalSeparator();
    return padToWidth(text, width);
}

// Works greedily down the table, which must stay in descending order: 1994 takes M, CM, XC and IV.
// Zero and negative values give an empty text.
QString IntToRoman(int value)
{
    struct Row {
        int value;
        const char *numeral;
        bool repeated;
    };
    // A row marked false can apply once at most, because what remains after it is below its value.
    // The row for 490 makes 499 "XDIX", which RomanToInt reads back as 499.
    static constexpr Row kTable[] = {
        {1000, "M", true}, {900, "CM", false}, {500, "D", false}, {490, "XD", false}, {400, "CD", false},
        {100, "C", true},  {90, "XC", false},  {50, "L", false},  {40, "XL", false},  {10, "X", true},
        {9, "IX", false},  {5, "V", false},    {4, "IV", false},  {1, "I", true},
    };
    QString out;
    int rest = value;
    for (const Row &row : kTable) {
        if (rest <= 0)
            break;
        if (row.repeated) {
            while (rest >= row.value) {
                out += QLatin1String(row.numeral);
                rest -= row.value;
            }
        } else if (rest >= row.value) {
            out += QLatin1String(row.numeral);
            rest -= row.value;
        }
    }
    return out;
}

// Reads from right to left: a numeral smaller than its right neighbour is subtracted, a larger one
// added, and an equal one keeps the sign of that neighbour. "XIV" gives 5 - 1 + 10 = 14, and "IIX"
// gives 10 - 1 - 1 = 8.
int RomanToInt(const QString &text)
{
    const QString upper = text.toUpper();
    qint64 total = 0;
    qint64 sign = 1;
    qint64 previous = 0;
    qint64 current = 0;
    for (qsizetype k = upper.size() - 1; k >= 0; --k) {
        switch (upper[k].unicode()) {
        case u'I':
            current = 1;
            break;
        case u'V':
            current = 5;
            break;
        case u'X':
            current = 10;
            break;
        case u'L':
            current = 50;
            break;
        case u'C':
            current = 100;
            break;
        case u'D':
            current = 500;
            break;
        case u'M':
            current = 1000;
            break;
        default:
            break; // keeps the previous signed contribution
        }
        if (current > previous)
            sign = 1;
        else if (current < previous)
            sign = -1;
        // Stored before the sign is applied, so that the next numeral is compared with the plain
        // value.
        previous = current;
        current = sign * current;
        // Every step adds at most 1000 in magnitude; clamping keeps the sum in
        // range for any text length.
        total = std::clamp<qint64>(total + current, std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max());
    }
    return int(total);
}

// ---------------------------------------------------------------------------

QString TrimSpaces(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isTrimmedChar(text[from]))
        ++from;
    while (to > from && isTrimmedChar(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

QString RemoveSpaces(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!isTrimmedChar(c))
            out += c;
    return out;
}

QString StripSingleQuotes(const QString &text)
{
    // A lone quote is first and last character at once, so it needs its own case; the pair test
    // below requires two characters. Just one pair is taken off.
    if (text == u"'")
        return QString();
    if (text.size() >= 2 && text.front() == u'\'' && text.back() == u'\'')
        return text.mid(1, text.size() - 2);
    return text;
}

// Works in place and reports whether anything was replaced. A zero character as from is refused.
bool ReplaceChar(QString &text, QChar from, QChar to, bool all)
{
    if (text.isEmpty() || from.unicode() == 0)
        return false;
    bool replaced = false;
    for (QChar &c : text) {
        if (c != from)
            continue;
        c = to;
        replaced = true;
        if (!all)
            break;
    }
    return replaced;
}

// Splits at the first occurrence, so "a = b=c" at '=' gives "a" and "b=c". The text must be a
// different object from left, which is written before text is read for the right part.
bool SplitAtChar(const QString &text, QChar character, QString &left, QString &right)
{
    const qsizetype at = text.indexOf(character);
    if (at < 0) {
        left = TrimSpaces(text);
        right.clear();
        return false;
    }
    left = TrimSpaces(text.left(at));
    right = TrimSpaces(text.mid(at + 1));
    return true;
}

bool SplitNameValue(const QString &text, QString &name, QString &value)
{
    return SplitAtChar(text, u'=', name, value);
}

// A name that already starts with T in either case counts as prefixed: "Line" becomes "TLine", but
// "Table" stays "Table".
QString AddClassPrefixT(const QString &name)
{
    if (name.isEmpty() || name[0] == u'T' || name[0] == u't')
        return name;
    return u'T' + name;
}

// ---------------------------------------------------------------------------

CharSet::CharSet(const char *latin1Chars)
{
    // A null pointer gives an empty set. The cast keeps characters above 127 from becoming
    // negative indexes where char is signed.
    for (const char *p = latin1Chars; p && *p; ++p)
        bits_.set(static_cast<unsigned char>(*p));
}

CharSet &CharSet::insert(QChar c)
{
    // The set has room for codes below 256; a higher one is ignored without notice.
    if (c.unicode() < 256)
        bits_.set(c.unicode());
    return *this;
}

namespace {

// 0-based index of the first character to scan for a 1-based start position.
qsizetype scanFrom(const QString &text, qsizetype start)
{
    // A start below 1 counts as 1, and one past the end gives an empty scan.
    return std::min(std::max<qsizetype>(start, 1) - 1, text.size());
}

} // namespace

ScanResult ScanToCharSet(const QString &text, const CharSet &set, qsizetype start)
{
    const qsizetype from = scanFrom(text, start);
    for (qsizetype i = from; i < text.size(); ++i) {
        // Index i is 0-based and next is 1-based, so i + 2 is the character after the stop: in
        // "ab;c" the ';' has index 2 and next is 4, the 'c'. When the stop is the last character,
        // next equals size + 1 just as at the end of the text, so a loop should look at stop to
        // see whether it is done.
        if (set.contains(text[i]))
            return {text.mid(from, i - from), text[i], i + 2};
    }
    return {text.mid(from), QChar(0), text.size() + 1};
}

ScanResult ScanWordToCharSet(const QString &text, const CharSet &set, qsizetype start)
{
    ScanResult r = ScanToCharSet(text, set, start);
    // Trimming changes the word alone; next still refers to the untrimmed text.
    r.word = TrimSpaces(r.word);
    return r;
}

// Only the first quoted part hides stop characters; later quotes are ordinary text. The quotes
// stay in the word: with ';' as stop, "a;b";c gives "a;b" including its quotes, and next points to
// c. A character in both sets acts as a stop, because stops are tested first.
ScanResult ScanWordQuoted(const QString &text, const CharSet &stops, const CharSet &quotes, qsizetype start)
{
    const qsizetype from = scanFrom(text, start);
    bool quoteSeen = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (stops.contains(c))
            return {TrimSpaces(text.mid(from, i - from)), c, i + 2};
        if (!quoteSeen && quotes.contains(c)) {
            quoteSeen = true;
            const qsizetype close = text.indexOf(c, i + 1);
            if (close < 0)
                break; // an unclosed quote runs to the end
            // Jumps to the closing quote, and the loop's own step then moves past it.
            i = close;
        }
    }
    return {TrimSpaces(text.mid(from)), QChar(0), text.size() + 1};
}

bool SplitNameValueQuoted(const QString &text, const CharSet &quotes, QString &name, QString &value)
{
    static const CharSet kEquals("=");
    const ScanResult r = ScanWordQuoted(text, kEquals, quotes, 1);
    if (r.stop != u'=') {
        name = TrimSpaces(text);
        value.clear();
        return false;
    }
    name = r.word;
    // next is 1-based while mid counts from 0, hence the minus one: for "a=b" next is 3 and mid(2)
    // gives "b".
    value = TrimSpaces(text.mid(r.next - 1));
    return true;
}

// ---------------------------------------------------------------------------

namespace {
bool endsWithSeparator(const QString &path)
{
    return !path.isEmpty() && (path.back() == u'\\' || path.back() == u'/');
}
} // namespace

// Changes path itself and returns it, except that an empty path stays empty while the answer is a
// single backslash. A path ending in '/' is left alone.
QString AddTrailingBackslash(QString &path)
{
    if (path.isEmpty())
        return QStringLiteral("\\");
    if (!endsWithSeparator(path))
        path += u'\\';
    return path;
}

QString AppendBackslash(QString &path)
{
    return AddTrailingBackslash(path);
}

QString RemoveTrailingBackslash(QString &path)
{
    // Takes off one separator at most, so "C:\" becomes "C:".
    if (endsWithSeparator(path))
        path.chop(1);
    return path;
}

qint64 RoundHalfEven(double x)
{
    // NaN must leave first, since clamp would let it through and its conversion to an integer is
    // undefined.
    if (std::isnan(x))
        return 0;
    // nearbyint rounds halves to even in the default rounding mode.
    constexpr double kLimit = 9.2e18;
    // The limit lies just under 2^63, about 9.22e18, so infinities and huge values still convert
    // within range. 2.5 gives 2 and 3.5 gives 4.
    return qint64(std::nearbyint(std::clamp(x, -kLimit, kLimit)));
}

} // namespace pluvo
