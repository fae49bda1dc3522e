/*
 * Checks the text helpers with tables of inputs and expected results: integers and reals in both
 * directions, Roman numerals, trimming and splitting, the scanners and the path texts. Parsing is
 * tested mostly at its edges, where a text stops early, overflows or is empty. The decimal
 * separator is a process-wide setting that changes what the float writers produce, so tests that
 * depend on it hold a guard which restores the former value.
 */
#include "platform/core/text/TextHelpers.h"

#include "platform/core/text/tests/PrintQString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace pluvo;

namespace {

// Restores the program's decimal separator after a test that changes it.
class SeparatorGuard {
public:
    // The old separator is saved in the initializer, before the body overwrites it. The destructor
    // also runs when a failed assertion leaves the test early.
    explicit SeparatorGuard(QChar separator) : saved_(ProgramDecimalSeparator())
    {
        SetProgramDecimalSeparator(separator);
    }
    ~SeparatorGuard() { SetProgramDecimalSeparator(saved_); }

private:
    QChar saved_;
};

} // namespace

// ---------------------------------------------------------------------------
// TextToInt

struct IntCase {
    const char *text;
    // Kept in 64 bits so that the same table type serves both the 32-bit and the 64-bit reader.
    qint64 value;
    // True only when the whole text was read and the number fits the target type.
    bool ok;
};

TEST(TextToInt, ReadsSignsPrefixesAndStopsWithoutTheSign)
{
    // A false flag does not mean a zero result: "12abc" still yields the 12 read before the stop.
    // The sign is applied only when the conversion reaches the end, which is why "-7" gives -7 and
    // "-7 " gives 7.
    const IntCase cases[] = {
        {"  42", 42, true},
        {"$1F", 31, true},
        {"-7", -7, true},
        {"+5", 5, true},
        {"12abc", 12, false},
        {"-12abc", 12, false}, // a stopped conversion drops the sign
        {"-7 ", 7, false},     // so does a trailing space
        {"", 0, false},
        {"-", 0, false},
        {"$", 0, false},
        {"0x10", 16, true},
        {"0X10", 16, true},
        {"x1F", 31, true},
        {"X1f", 31, true},
        {"-$10", -16, true},
        {"0", 0, true},
        {"007", 7, true},
        {"1F", 1, false},
        {"0xZ", 0, false},
        {"\t5", 0, false}, // only spaces are skipped
        {"2147483647", 2147483647, true},
        {"-2147483648", std::numeric_limits<int>::min(), true},
        {"$7FFFFFFF", 2147483647, true},
        {"$FFFFFFFF", -1, true}, // hexadecimal is a 32-bit pattern
        {"$80000000", std::numeric_limits<int>::min(), true},
    };
    for (const IntCase &c : cases) {
        // Starts as the opposite of the expected flag, so a reader that never writes it fails the
        // check.
        bool ok = !c.ok;
        EXPECT_EQ(TextToInt(QString::fromLatin1(c.text), &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

TEST(TextToInt, OutOfRangeClampsAndIsNotOk)
{
    // Limits are tested one step outside the range. "$100000000" is 2 to the power 32, one more
    // than a 32-bit pattern can hold, so it clamps to the maximum instead of wrapping to 0.
    const IntCase cases[] = {
        {"2147483648", std::numeric_limits<int>::max(), false},
        {"-2147483649", std::numeric_limits<int>::min(), false},
        {"99999999999999999999999999", std::numeric_limits<int>::max(), false},
        {"-99999999999999999999999999", std::numeric_limits<int>::min(), false},
        {"$100000000", std::numeric_limits<int>::max(), false},
        {"99999999999x", std::numeric_limits<int>::max(), false}, // stopped: no sign, clamped
    };
    for (const IntCase &c : cases) {
        bool ok = true;
        EXPECT_EQ(TextToInt(QString::fromLatin1(c.text), &ok), c.value) << c.text;
        EXPECT_FALSE(ok) << c.text;
    }
}

TEST(TextToInt64, ReadsTheFullRangeAndClampsBeyond)
{
    // 4294967296 would not fit in 32 bits and proves that the value is not narrowed on the way.
    // Sixteen hexadecimal F digits are again a bit pattern, here of 64 bits, and read as -1.
    const IntCase cases[] = {
        {"9223372036854775807", std::numeric_limits<qint64>::max(), true},
        {"-9223372036854775808", std::numeric_limits<qint64>::min(), true},
        {"9223372036854775808", std::numeric_limits<qint64>::max(), false},
        {"$FFFFFFFFFFFFFFFF", -1, true},
        {"4294967296", 4294967296LL, true},
        {"12abc", 12, false},
    };
    for (const IntCase &c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(TextToInt64(QString::fromLatin1(c.text), &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

TEST(FirstNumberInText, TakesTheFirstRunOfDigits)
{
    // A minus before the digits is not part of the run, so "-5" gives 5. A run that is too large
    // gives 0 rather than the clamped value of TextToInt, and leading zeros do not count towards
    // the size.
    EXPECT_EQ(FirstNumberInText("abc123def456"), 123);
    EXPECT_EQ(FirstNumberInText("-5"), 5);
    EXPECT_EQ(FirstNumberInText("no digits"), 0);
    EXPECT_EQ(FirstNumberInText(""), 0);
    EXPECT_EQ(FirstNumberInText("x2147483647"), 2147483647);
    EXPECT_EQ(FirstNumberInText("x2147483648"), 0); // does not fit in 32 bits
    EXPECT_EQ(FirstNumberInText("0000000000000000012"), 12);
}

TEST(SumCharCodes, SumsUtf16Units)
{
    EXPECT_EQ(SumCharCodes(""), 0);
    EXPECT_EQ(SumCharCodes("AB"), 65 + 66);
    // The code 0x010C lies above 255, so a sum over single bytes would give another result.
    EXPECT_EQ(SumCharCodes(QStringLiteral("Č")), 0x010C);
}

// ---------------------------------------------------------------------------
// Floating-point texts

TEST(SwapDecimalSeparator, SwapsOnlyTheFirstSeparator)
{
    // Whichever separator comes first is exchanged for the other kind and the rest stays: "1.5,6"
    // becomes "1,5,6", with two commas.
    EXPECT_EQ(SwapDecimalSeparator("1,5,6"), "1.5,6");
    EXPECT_EQ(SwapDecimalSeparator("1.5.6"), "1,5.6");
    EXPECT_EQ(SwapDecimalSeparator("1.5,6"), "1,5,6");
    EXPECT_EQ(SwapDecimalSeparator("15"), "15");
    EXPECT_EQ(SwapDecimalSeparator(""), "");
}

struct FloatCase {
    const char *text;
    // Expected answer of IsFloatText; rows with false expect 0 from the parser, so zero alone does
    // not tell a failure from a real zero.
    bool isFloat;
    double value; // ParseFloatAnySeparator
};

TEST(ParseFloatAnySeparator, AcceptsEitherSeparatorWithEitherProgramSetting)
{
    // One separator at most is allowed and there is no digit grouping, so "1.234,5" is refused.
    // Outer spaces are accepted, inner ones are not.
    const FloatCase cases[] = {
        {"1.5", true, 1.5},  {"1,5", true, 1.5},      {"  -2.25  ", true, -2.25},
        {"+3", true, 3},     {".5", true, 0.5},       {"5.", true, 5},
        {"1e3", true, 1000}, {"1,5E-2", true, 0.015}, {"1e-400", true, 0}, // too small is zero
        {"1e400", false, 0},                                               // too large is not a number
        {"", false, 0},      {"abc", false, 0},       {".", false, 0},
        {"1.2.3", false, 0}, {"1.234,5", false, 0},   {"1e", false, 0},
        {"1 5", false, 0},   {"inf", false, 0},       {"nan", false, 0},
        {"0x10", false, 0},
    };
    // The whole table runs under both settings, because neither function may depend on the program
    // separator.
    for (QChar separator : {QChar(u'.'), QChar(u',')}) {
        SeparatorGuard guard(separator);
        for (const FloatCase &c : cases) {
            EXPECT_EQ(IsFloatText(c.text), c.isFloat) << c.text << " sep " << char(separator.unicode());
            EXPECT_DOUBLE_EQ(ParseFloatAnySeparator(c.text), c.value) << c.text;
        }
    }
}

TEST(ProgramDecimalSeparator, OnlyPointAndCommaAreAccepted)
{
    // Created first because the test itself changes the setting. A refused character must leave
    // the former separator in force.
    SeparatorGuard guard(u'.');
    EXPECT_FALSE(SetProgramDecimalSeparator(u';'));
    EXPECT_EQ(ProgramDecimalSeparator(), u'.');
    EXPECT_TRUE(SetProgramDecimalSeparator(u','));
    EXPECT_EQ(ProgramDecimalSeparator(), u',');
}

TEST(FloatToText, WritesShortPlainOrExponentTexts)
{
    SeparatorGuard guard(u'.');
    // The pairs around each limit show where the exponent form begins: 1e14 is still written out
    // and 1e15 is not; 0.00001 is plain and 0.000001 becomes "1E-6". Negative zero loses its sign.
    const std::pair<double, const char *> cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.0, "1"},
        {-1.5, "-1.5"},
        {0.1, "0.1"},
        {123456.75, "123456.75"},
        {1e14, "100000000000000"},
        {1e15, "1E15"},
        {1.5e20, "1.5E20"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {-2.5e-7, "-2.5E-7"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(FloatToText(value), text) << text;

    // Changes the setting under the guard, which still restores the value from before the test.
    SetProgramDecimalSeparator(u',');
    EXPECT_EQ(FloatToText(-1.5), "-1,5");
    EXPECT_EQ(FloatToText(1.5e20), "1,5E20");
}

TEST(FloatToText, RoundTripsExactlyThroughTextToFloat)
{
    // The fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937_64 random(12345);
    // The ends of the range and values that need many digits: 0.1 + 0.2 takes 17 significant
    // digits to be told from its neighbours.
    std::vector<double> values = {std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(),
                                  0.1 + 0.2,
                                  1.0 / 3.0,
                                  -123456789.123456789};
    for (int k = 0; k < 2000; ++k) {
        // Random bit patterns spread over the whole exponent range, which random decimal values
        // would not do. The bytes are copied because reading the integer through a double pointer
        // is undefined behaviour.
        const quint64 bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        // Patterns with all exponent bits set are infinities or NaN. A NaN never equals itself and
        // would fail the comparison below even after a correct round trip.
        if (std::isfinite(value))
            values.push_back(value);
    }
    for (QChar separator : {QChar(u'.'), QChar(u',')}) {
        SeparatorGuard guard(separator);
        for (double value : values) {
            bool ok = false;
            const QString text = FloatToText(value);
            // Compared exactly, without a tolerance: the text must carry enough digits to give
            // back the same double.
            EXPECT_EQ(TextToFloat(text, &ok), value) << text.toStdString();
            EXPECT_TRUE(ok) << text.toStdString();
        }
    }
    bool ok = false;
    // NaN has to be tested with isnan, since no equality check can succeed on it.
    EXPECT_TRUE(std::isnan(TextToFloat("NAN", &ok)));
    EXPECT_TRUE(ok);
    EXPECT_EQ(TextToFloat("-INF", &ok), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(TextToFloat("junk", &ok), 0.0);
    EXPECT_FALSE(ok);
}

TEST(FormatFloatWidth, MatchesPrintfWithTheProgramSeparator)
{
    SeparatorGuard guard(u'.');
    // The width counts the whole text: "3.14" has four characters and gets two spaces in front. A
    // negative width pads on the right, and a negative precision means the default of six
    // decimals.
    EXPECT_EQ(FormatFloatWidth(6, 2, 3.14159), "  3.14");
    EXPECT_EQ(FormatFloatWidth(3, 2, 1234.5), "1234.50"); // wider than the width
    EXPECT_EQ(FormatFloatWidth(0, 0, 2.5), "2");          // ties go to even, as printf
    // 0.125 is exact in binary and so a true tie between 0.12 and 0.13; the even last digit wins.
    EXPECT_EQ(FormatFloatWidth(0, 2, 0.125), "0.12");
    EXPECT_EQ(FormatFloatWidth(-6, 1, 1.0), "1.0   ");
    EXPECT_EQ(FormatFloatWidth(0, -1, 1.0), "1.000000");
    EXPECT_EQ(FormatFloatWidth(5, 2, std::numeric_limits<double>::infinity()), "  INF");
    // The width is capped, so an absurd value cannot ask for a text of two billion characters.
    EXPECT_EQ(FormatFloatWidth(2000000000, 1, 1.0).size(), kMaxFormatWidth);
    SetProgramDecimalSeparator(u',');
    EXPECT_EQ(FormatFloatWidth(6, 2, -0.5), " -0,50");
}

TEST(FormatIntWidth, MatchesPrintfZeroAndSpacePadding)
{
    // With zeros the width is a minimum number of digits, with spaces it is the length of the
    // whole text. So -7 at width 3 gives "-007", four characters, but " -7" with spaces.
    EXPECT_EQ(FormatIntWidth(7, 3, true), "007");
    EXPECT_EQ(FormatIntWidth(7, 3, false), "  7");
    EXPECT_EQ(FormatIntWidth(12, 4, true), "0012");
    EXPECT_EQ(FormatIntWidth(-7, 3, true), "-007"); // "%3.3d": the sign comes on top
    EXPECT_EQ(FormatIntWidth(-7, 3, false), " -7");
    EXPECT_EQ(FormatIntWidth(12345, 3, true), "12345");
    EXPECT_EQ(FormatIntWidth(7, -3, false), "7  ");
    EXPECT_EQ(FormatIntWidth(0, 0, true), "0");
    // The smallest 64-bit value has no positive counterpart, so a writer that negates first would
    // overflow here.
    EXPECT_EQ(FormatIntWidth(std::numeric_limits<qint64>::min(), 0, false), "-9223372036854775808");
}

// ---------------------------------------------------------------------------
// Roman numerals

TEST(RomanNumerals, WritesByTheProgramTable)
{
    // The table knows XD for 490, where the usual notation has CDXC. So 499 is 490 and 9, written
    // "XDIX", and 495 is "XDV". Zero and negative values have no numeral and give an empty text.
    const std::pair<int, const char *> cases[] = {
        {0, ""},          {-5, ""},      {1, "I"},    {4, "IV"},       {9, "IX"},
        {14, "XIV"},      {40, "XL"},    {90, "XC"},  {400, "CD"},     {490, "XD"},
        {495, "XDV"},     {499, "XDIX"}, {900, "CM"}, {1990, "MCMXC"}, {3999, "MMMCMXCIX"},
        {2024, "MMXXIV"},
    };
    for (const auto &[value, numeral] : cases)
        EXPECT_EQ(IntToRoman(value), numeral) << value;
}

TEST(RomanNumerals, ReadsFromTheRight)
{
    // Going from the right, a symbol smaller than the one before it is subtracted, and an equal
    // one repeats the last sign. "IIX" is 10 - 1 - 1 = 8, "VX" is 10 - 5 = 5. Lower case is
    // accepted, and so are forms the writer never makes.
    const std::pair<const char *, int> cases[] = {
        {"", 0},    {"I", 1},    {"IV", 4}, {"xiv", 14}, {"XD", 490}, {"MCMXC", 1990}, {"MMMCMXCIX", 3999},
        {"IIX", 8}, {"IIII", 4}, {"VX", 5},
    };
    for (const auto &[numeral, value] : cases)
        EXPECT_EQ(RomanToInt(numeral), value) << numeral;
    // Other characters repeat the previous signed contribution: nothing at the
    // end, +10 after an X; after IX's -1 the repeated -1 is below the previous
    // 1, so the sign turns and it counts as +1.
    EXPECT_EQ(RomanToInt("X?"), 10);
    // The X adds 10 and the unknown character repeats it: 10 + 10 = 20.
    EXPECT_EQ(RomanToInt("?X"), 20);
    EXPECT_EQ(RomanToInt("?IX"), 10);
    // Every numeral the writer makes reads back.
    for (int value = 1; value <= 3999; ++value)
        ASSERT_EQ(RomanToInt(IntToRoman(value)), value) << value;
}

TEST(RomanNumerals, LongTextsClampInsteadOfOverflowing)
{
    // Three million times 1000 is 3,000,000,000, above the 32-bit maximum of 2,147,483,647.
    EXPECT_EQ(RomanToInt(QString(3'000'000, u'M')), std::numeric_limits<int>::max());
}

// ---------------------------------------------------------------------------
// Texts

TEST(Texts, TrimAndRemoveSpacesAndNuls)
{
    // Built from a character code, because a NUL inside a plain literal would end the text there.
    const QString nul(QChar(0));
    EXPECT_EQ(TrimSpaces("  a b  "), "a b");
    EXPECT_EQ(TrimSpaces(nul + " a" + nul), "a");
    EXPECT_EQ(TrimSpaces("   "), "");
    EXPECT_EQ(TrimSpaces("\ta\t"), "\ta\t"); // only spaces and NUL
    EXPECT_EQ(RemoveSpaces(" a b" + nul + "c "), "abc");
}

TEST(Texts, StripSingleQuotes)
{
    // Quotes are removed only when the text both begins and ends with one. A lone quote meets both
    // conditions and leaves an empty text.
    EXPECT_EQ(StripSingleQuotes("'abc'"), "abc");
    EXPECT_EQ(StripSingleQuotes("''"), "");
    EXPECT_EQ(StripSingleQuotes("'"), "");
    EXPECT_EQ(StripSingleQuotes("'abc"), "'abc");
    EXPECT_EQ(StripSingleQuotes("abc"), "abc");
}

TEST(Texts, ReplaceCharFirstOrAll)
{
    QString text = "a.b.c";
    // The text is changed in place and the result tells whether anything was replaced. The first
    // call stops after one point, so the second still finds one and the third finds none.
    EXPECT_TRUE(ReplaceChar(text, u'.', u',', false));
    EXPECT_EQ(text, "a,b.c");
    EXPECT_TRUE(ReplaceChar(text, u'.', u',', true));
    EXPECT_EQ(text, "a,b,c");
    EXPECT_FALSE(ReplaceChar(text, u'.', u',', true));
    QString empty;
    EXPECT_FALSE(ReplaceChar(empty, u'.', u',', true));
    QString withNul = QString("a") + QChar(0);
    // NUL is not accepted as the character to search for, even though the text contains it.
    EXPECT_FALSE(ReplaceChar(withNul, QChar(0), u'x', true));
    EXPECT_EQ(withNul.size(), 2);
}

TEST(Texts, SplitNameValueAndSplitAtChar)
{
    QString name, value;
    // The split is at the first equals sign, so the value may contain more of them; both parts are
    // trimmed.
    EXPECT_TRUE(SplitNameValue("  Key = a=b  ", name, value));
    EXPECT_EQ(name, "Key");
    EXPECT_EQ(value, "a=b");
    // Without a separator the whole text becomes the name. The value still holds "a=b" from the
    // call above and must be emptied.
    EXPECT_FALSE(SplitNameValue("  no equals ", name, value));
    EXPECT_EQ(name, "no equals");
    EXPECT_EQ(value, "");
    EXPECT_TRUE(SplitAtChar("10,20,30", u',', name, value));
    EXPECT_EQ(name, "10");
    EXPECT_EQ(value, "20,30");
    // The answer reports that the separator was found, so an empty value after it still counts as
    // success.
    EXPECT_TRUE(SplitAtChar("10,", u',', name, value));
    EXPECT_EQ(value, "");
}

TEST(Texts, SplitNameValueQuotedIgnoresEqualsInQuotes)
{
    const CharSet quotes("'\"");
    QString name, value;
    // The first equals sign lies between quotes and is passed over; the second one splits. The
    // quotes stay in the name.
    EXPECT_TRUE(SplitNameValueQuoted("'a=b' = c ", quotes, name, value));
    EXPECT_EQ(name, "'a=b'");
    EXPECT_EQ(value, "c");
    // An unclosed quote reaches to the end of the text, so its equals sign is never seen as a
    // separator.
    EXPECT_FALSE(SplitNameValueQuoted(" 'a=b ", quotes, name, value)); // unclosed quote
    EXPECT_EQ(name, "'a=b");
    EXPECT_EQ(value, "");
}

TEST(Texts, BoolsAndClassPrefix)
{
    EXPECT_EQ(BoolToText(true), "TRUE");
    EXPECT_EQ(BoolToText(false), "FALSE");
    // Case does not matter and the single letter is enough, but the digit 1 is not read as true.
    EXPECT_TRUE(TextToBool("True"));
    EXPECT_TRUE(TextToBool("t"));
    EXPECT_FALSE(TextToBool("FALSE"));
    EXPECT_FALSE(TextToBool(""));
    EXPECT_FALSE(TextToBool("1"));
    // A text that already starts with T in either case is left alone, so "Tool" does not become
    // "TTool"; an empty text gets no prefix.
    EXPECT_EQ(AddClassPrefixT("Tool"), "Tool");
    EXPECT_EQ(AddClassPrefixT("tool"), "tool");
    EXPECT_EQ(AddClassPrefixT("Save"), "TSave");
    EXPECT_EQ(AddClassPrefixT(""), "");
}

// ---------------------------------------------------------------------------
// Scanners

TEST(Scanners, CharSetHoldsOnlyEightBitCodes)
{
    CharSet set("a");
    set.insert(QChar(0x0161)).insert(QChar(0xE9));
    EXPECT_TRUE(set.contains(u'a'));
    EXPECT_TRUE(set.contains(QChar(0xE9)));
    // Above 255 never a member, even when its low byte ("a") is.
    EXPECT_FALSE(set.contains(QChar(0x0161)));
}

TEST(Scanners, ScanToCharSetWalksAPath)
{
    const QString text = "Data. Model (1)";
    const CharSet stops(".(");
    // Positions count from 1 and the next position lies just after the stop character: the point
    // is the fifth character, so scanning goes on at 6. Each result's next position feeds the
    // following call.
    ScanResult r = ScanToCharSet(text, stops, 1);
    EXPECT_EQ(r.word, "Data");
    EXPECT_EQ(r.stop, u'.');
    EXPECT_EQ(r.next, 6);
    r = ScanToCharSet(text, stops, r.next);
    EXPECT_EQ(r.word, " Model ");
    EXPECT_EQ(r.stop, u'(');
    // Reads the same stretch as the call before, from position 6, but drops the outer spaces of
    // the word.
    r = ScanWordToCharSet(text, stops, 6);
    EXPECT_EQ(r.word, "Model");
    r = ScanToCharSet(text, stops, r.next);
    EXPECT_EQ(r.word, "1)");
    // A stop of 0 means that the text ended before a stop character came; the next position is
    // then one past the last character.
    EXPECT_EQ(r.stop, QChar(0));
    EXPECT_EQ(r.next, text.size() + 1);
    // Scanning from the end or beyond gives an empty word at the end.
    r = ScanToCharSet(text, stops, r.next + 5);
    EXPECT_EQ(r.word, "");
    EXPECT_EQ(r.stop, QChar(0));
    EXPECT_EQ(r.next, text.size() + 1);
    // A stop character as the last one: the next position is past the end.
    r = ScanToCharSet("ab.", stops, 1);
    // The point is the third character, so the next position is 4, already past the end. Scanning
    // there is allowed and gives an empty word.
    EXPECT_EQ(r.next, 4);
    EXPECT_EQ(ScanToCharSet("ab.", stops, r.next).word, "");
}

TEST(Scanners, ScanWordQuotedSkipsOnlyTheFirstQuotedSection)
{
    const CharSet stops(",");
    const CharSet quotes("'\"");
    struct Case {
        const char *text;
        const char *word;
        // Zero stands for the end of the text, as in the scanner's result.
        char16_t stop;
    };
    // Stop characters are ignored only inside the first quoted section, and the quotes stay in the
    // word. In "'a' 'b,c'" that section is over after the a, so the comma inside the second pair
    // ends the word.
    const Case cases[] = {
        {" 'a,b' , c", "'a,b'", u','},
        {"\"x,'y\",z", "\"x,'y\"", u','}, // the other quote is ordinary inside
        {"'a',\"b,c\"", "'a'", u','},
        {"a'b,c'd,e", "a'b,c'd", u','}, // a quote inside a word opens a section too
        {"'a' 'b,c'", "'a' 'b", u','},  // later quotes are not special
        {"'a,b", "'a,b", 0},            // unclosed: runs to the end
        {"", "", 0},
    };
    for (const Case &c : cases) {
        const ScanResult r = ScanWordQuoted(c.text, stops, quotes, 1);
        EXPECT_EQ(r.word, c.word) << c.text;
        EXPECT_EQ(r.stop, QChar(c.stop)) << c.text;
    }
    // Starts in the middle of the text: the section fills positions 3 to 7, the comma at 8 stops
    // the scan, and 9 is next.
    const ScanResult r = ScanWordQuoted("x,'a,b',y", stops, quotes, 3);
    EXPECT_EQ(r.word, "'a,b'");
    EXPECT_EQ(r.next, 9);
}

// ---------------------------------------------------------------------------
// Path texts

TEST(PathTexts, AddTrailingBackslashUpdatesAndAnswers)
{
    QString empty;
    // An empty text answers with a backslash but stays empty itself; a filled one is changed as
    // well as returned.
    EXPECT_EQ(AddTrailingBackslash(empty), "\\");
    EXPECT_EQ(empty, "");
    QString path = "C:\\Data";
    EXPECT_EQ(AddTrailingBackslash(path), "C:\\Data\\");
    EXPECT_EQ(path, "C:\\Data\\");
    EXPECT_EQ(AppendBackslash(path), "C:\\Data\\"); // already ends with one
    QString linuxFolder = "/opt/vorem/";
    // A final slash counts as a separator too, so no backslash is added after it. Removing treats
    // both kinds alike and takes one character at most.
    EXPECT_EQ(AddTrailingBackslash(linuxFolder), "/opt/vorem/");
    EXPECT_EQ(RemoveTrailingBackslash(path), "C:\\Data");
    EXPECT_EQ(path, "C:\\Data");
    EXPECT_EQ(RemoveTrailingBackslash(path), "C:\\Data"); // nothing to remove
    QString twice = "a\\\\";
    EXPECT_EQ(RemoveTrailingBackslash(twice), "a\\"); // only one
    EXPECT_EQ(RemoveTrailingBackslash(linuxFolder), "/opt/vorem");
}
