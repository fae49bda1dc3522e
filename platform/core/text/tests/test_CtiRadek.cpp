/*
 * Checks the line reader TCtiRadekClass and the 48-bit real format whose precision its DejReal
 * keeps. The reader tests load a line, make reads that each continue at the 1-based cursor left by
 * the one before, and compare result, cursor and error flag. A zero, false or empty result can be
 * a value or a failure, so the flag has to be looked at as well. The Real48 tests go from fixed
 * byte patterns through rounding and range limits to a comparison of the encoder with a second,
 * arithmetic one.
 */
#include "platform/core/text/CtiRadek.h"
#include "platform/core/text/Real48.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace pluvo;

// Reaching the end of the line is not an error; reading a character beyond it is. Going back to
// the start of the line leaves the error set, and loading a new text with NovyString clears it.
TEST(CtiRadek, CharactersUntilTheEndThenTheErrorSticks)
{
    TCtiRadekClass r("abc");
    EXPECT_EQ(r.DejChar(), QChar('a'));
    EXPECT_EQ(r.DejChar(), QChar('b'));
    EXPECT_EQ(r.DejChar(), QChar('c'));
    EXPECT_FALSE(r.DosloKChybe());
    EXPECT_TRUE(r.KonecRadku());
    EXPECT_EQ(r.DejChar(), QChar());
    EXPECT_TRUE(r.DosloKChybe());
    EXPECT_EQ(r.DejString(2), "");
    EXPECT_EQ(r.DejInteger(), 0);
    EXPECT_EQ(r.DejReal(), 0.0);
    r.ZnovuOdZacatkuRadku();
    EXPECT_TRUE(r.DosloKChybe());
    r.NovyString("z");
    EXPECT_FALSE(r.DosloKChybe());
    EXPECT_EQ(r.DejChar(), QChar('z'));
}

// Looking at the current character and reading up to a stop character accept an empty line.
// Numbers and booleans need something to read, so they set the error.
TEST(CtiRadek, EmptyLine)
{
    TCtiRadekClass r("");
    EXPECT_TRUE(r.KonecRadku());
    EXPECT_EQ(r.AktualniZnak(), QChar());
    EXPECT_EQ(r.DejStringPoZnak(' '), "");
    EXPECT_FALSE(r.DosloKChybe());
    EXPECT_EQ(r.DejInteger(), 0);
    EXPECT_TRUE(r.DosloKChybe());
    r.NovyString("");
    EXPECT_FALSE(r.DejBoolean());
    EXPECT_TRUE(r.DosloKChybe());
}

TEST(CtiRadek, Integers)
{
    struct Row {
        const char *line;
        // The smallest value is spelled -2147483647 - 1 in the table because 2147483648 does not
        // fit in a 32-bit int literal.
        qint32 first;
        // The position of the first character not consumed. In "x = -12,5" the number ends at
        // position 7 and the comma stays at 8; in "--5" all three characters are consumed before
        // the conversion fails, which gives 4.
        int cursorAfter;
        bool error;
    } rows[] = {
        {"x = -12,5", -12, 8, false},
        {"10-3", 10, 3, false},
        {"--5", 0, 4, true},
        {"+7", 7, 3, false},
        {"2147483647", 2147483647, 11, false},
        {"-2147483648", -2147483647 - 1, 12, false},
        {"2147483648", 0, 11, true}, // beyond 32 bits: the error flag, no exception
        {"abc", 0, 4, true},
    };
    for (const Row &r : rows) {
        TCtiRadekClass c(r.line);
        EXPECT_EQ(c.DejInteger(), r.first) << r.line;
        EXPECT_EQ(c.Ukazovatko, r.cursorAfter) << r.line;
        EXPECT_EQ(c.DosloKChybe(), r.error) << r.line;
    }
    TCtiRadekClass c("x = -12,5");
    c.DejLongInt();
    // The second read skips the comma left by the first one and takes the 5 as a number of its
    // own.
    EXPECT_EQ(c.DejLongInt(), 5);
    c.NovyString("10-3");
    c.DejInteger();
    // The minus that ended the first number was not consumed, so it becomes the sign of the
    // second.
    EXPECT_EQ(c.DejInteger(), -3);
}

TEST(CtiRadek, RealNumbersUsePointOnly)
{
    TCtiRadekClass r("v=12.5 a 3,25 1E5 -.5");
    EXPECT_DOUBLE_EQ(r.DejExtended(), 12.5);
    // A comma is not a decimal separator here: 3 and 25 are two numbers.
    EXPECT_DOUBLE_EQ(r.DejExtended(), 3.0);
    EXPECT_DOUBLE_EQ(r.DejExtended(), 25.0);
    // Exponents are not part of a number here: "1E5" gives 1, leaves the cursor on the E, and the
    // next read gives 5.
    EXPECT_DOUBLE_EQ(r.DejExtended(), 1.0);
    EXPECT_EQ(r.AktualniZnak(), QChar('E'));
    EXPECT_DOUBLE_EQ(r.DejExtended(), 5.0);
    EXPECT_DOUBLE_EQ(r.DejExtended(), -0.5);
    EXPECT_FALSE(r.DosloKChybe());
    // Unlike the integer reader, which stops before the minus in "10-3", the real reader treats
    // "1-2" as one malformed number.
    for (const char *bad : {"1.2.3", "1-2", ".", "-"}) {
        TCtiRadekClass b(bad);
        EXPECT_EQ(b.DejExtended(), 0.0) << bad;
        EXPECT_TRUE(b.DosloKChybe()) << bad;
    }
}

TEST(CtiRadek, RealKeepsSixByteRealPrecisionAndOverflowSetsTheError)
{
    TCtiRadekClass r("0.1 1234567.891234567 2e");
    const double tenth = r.DejReal();
    // Near 0.1 neighbouring six-byte values lie 2^-43 apart, about 1.1e-13, so the result differs
    // from the double but stays within 1e-12.
    EXPECT_NE(tenth, 0.1); // 39 fraction bits, not 52
    EXPECT_NEAR(tenth, 0.1, 1e-12);
    // Between 2^20 and 2^21 the spacing is 2^-19, about 1.9e-6, hence the wider tolerance.
    EXPECT_NEAR(r.DejReal(), 1234567.891234567, 1e-5);
    EXPECT_EQ(r.DejReal(), 2.0);

    // 39 nines are about 1e39. That fits in a double but exceeds the six-byte maximum of about
    // 1.7e38, so DejReal fails on range.
    TCtiRadekClass big(QString(39, '9'));
    EXPECT_EQ(big.DejReal(), 0.0);
    EXPECT_TRUE(big.DosloKChybe());
    // 400 nines exceed even the double's limit of about 1.8e308, so DejExtended fails too.
    TCtiRadekClass huge(QString(400, '9'));
    EXPECT_EQ(huge.DejExtended(), 0.0);
    EXPECT_TRUE(huge.DosloKChybe());
}

TEST(CtiRadek, QuotedStringsWithDoubledApostrophes)
{
    TCtiRadekClass r("'it''s' x");
    // The doubled apostrophe stands for one and does not end the text. The cursor lands just after
    // the closing apostrophe, on the space.
    EXPECT_EQ(r.DejStringMeziApostrofy(), "it's");
    EXPECT_EQ(r.AktualniZnak(), QChar(' '));
    TCtiRadekClass open("'unclosed");
    EXPECT_EQ(open.DejStringMeziApostrofy(), "unclosed");
    EXPECT_TRUE(open.KonecRadku());
    TCtiRadekClass leading("  'a b' rest");
    EXPECT_EQ(leading.DejStringMeziApostrofy(), "a b");

    // Starts as true so that the EXPECT_FALSE below proves that DejParametrStr writes the flag for
    // an unquoted word.
    bool quoted = true;
    TCtiRadekClass plain("abc d");
    EXPECT_EQ(plain.DejParametrStr(quoted), "abc");
    EXPECT_FALSE(quoted);
    EXPECT_EQ(plain.AktualniZnak(), QChar(' '));
    TCtiRadekClass q("'x y'z");
    EXPECT_EQ(q.DejParametrStr(quoted), "x y");
    EXPECT_TRUE(quoted);
    // The closing apostrophe ends the parameter even when the next character follows without a
    // space.
    EXPECT_EQ(q.AktualniZnak(), QChar('z'));
}

// The scan passes over letters that decide nothing and stops just after the first that does: the T
// in "xyT" leaves the cursor at 4, the n in "nic" at 2. With no such letter the answer is false
// together with the error.
TEST(CtiRadek, Booleans)
{
    TCtiRadekClass r("xyT");
    EXPECT_TRUE(r.DejBoolean());
    EXPECT_EQ(r.Ukazovatko, 4);
    TCtiRadekClass n("nic");
    EXPECT_FALSE(n.DejBoolean());
    EXPECT_EQ(n.Ukazovatko, 2);
    TCtiRadekClass a(" ano");
    EXPECT_TRUE(a.DejBoolean());
    TCtiRadekClass none("xyz");
    EXPECT_FALSE(none.DejBoolean());
    EXPECT_TRUE(none.DosloKChybe());
}

TEST(CtiRadek, CursorLimitOfLongLines)
{
    QString line;
    for (int i = 0; i < 300; ++i)
        line += QChar('a' + i % 26);
    TCtiRadekClass r(line);
    // 253 reads bring the cursor to 254, its highest position, still without an error.
    for (int i = 1; i < 254; ++i)
        r.DejChar();
    EXPECT_FALSE(r.DosloKChybe());
    // This read still returns the 254th character, index 253 from zero, but the cursor cannot move
    // on: it stays at 254 and the error is set.
    EXPECT_EQ(r.DejChar(), line[253]);
    EXPECT_TRUE(r.DosloKChybe());
    EXPECT_EQ(r.Ukazovatko, 254);

    TCtiRadekClass s(line);
    // The limit concerns the cursor, not the text: a run up to a missing stop character returns
    // all 300 characters without an error.
    EXPECT_EQ(s.DejStringPoZnak('#'), line);
    EXPECT_FALSE(s.DosloKChybe());

    TCtiRadekClass step(line);
    step.JdiNa(254);
    step.StepVp();
    EXPECT_TRUE(step.DosloKChybe());
    TCtiRadekClass back("ab");
    back.JdiNa(0);
    back.StepVl();
    EXPECT_TRUE(back.DosloKChybe());
}

TEST(CtiRadek, MovesAndRuns)
{
    TCtiRadekClass r("  key=value;next");
    r.PreskocMezery();
    EXPECT_EQ(r.Ukazovatko, 3);
    EXPECT_EQ(r.DejStringPoMnozinu(TSysCharSet("=;")), "key");
    r.JdiZaZnak('=');
    EXPECT_EQ(r.DejStringPoZnak(';'), "value");
    r.PreskocMnozinu(TSysCharSet(";"));
    EXPECT_EQ(r.DejString(10), "next");
    // The run started at 13, so asking for 10 characters gives 23 although just 4 were left.
    EXPECT_EQ(r.Ukazovatko, 23); // advanced by the full length
    r.JdiNa(1);
    // A character that does not occur sends the cursor to the end of the line.
    r.JdiZaZnak('#');
    EXPECT_TRUE(r.KonecRadku());
    r.JdiNa(1);
    r.JdiNaMnozinu(TSysCharSet("v"));
    EXPECT_EQ(r.AktualniZnak(), QChar('v'));
    EXPECT_EQ(r.DejString(-1), "");
}

TEST(CtiRadek, DecodedReal)
{
    TCtiRadekClass r(QString("???I") + "~~~~" + "ab");
    EXPECT_DOUBLE_EQ(r.DejDekodovanyReal(), 1.0);
    EXPECT_EQ(r.Ukazovatko, 5);
    EXPECT_NEAR(r.DejDekodovanyReal(), (64.0 * 64 * 64 * 64 - 1) / 10, 1e-6);
    EXPECT_EQ(r.DejDekodovanyReal(), 0.0);
    EXPECT_TRUE(r.DosloKChybe());
    // The escaped question mark keeps the compiler from reading a trigraph. ">" has code 62, just
    // below the lowest digit, so decoding fails.
    TCtiRadekClass bad("?\?> ");
    EXPECT_EQ(bad.DejDekodovanyReal(), 0.0);
    EXPECT_TRUE(bad.DosloKChybe());
}

TEST(Real48, EveryExponentAndTheFullFractionDecodeExactly)
{
    // The value is (1 + f / 2^39) * 2^(e - 129), also at the ends of the
    // exponent's range and with every fraction bit set.
    struct Case {
        // Byte 0 is the exponent e; bytes 1 to 5 hold the fraction f with the lowest byte first,
        // and the top bit of byte 5 is the sign. In the last row e is 128 and f / 2^39 is 0.25, so
        // the value is 1.25 / 2 = 0.625.
        Real48Bytes bytes;
        double value;
    } const cases[] = {
        {{0x01, 0, 0, 0, 0, 0}, std::ldexp(1.0, -128)},
        {{0xFF, 0, 0, 0, 0, 0}, std::ldexp(1.0, 126)},
        {{0x81, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, 2.0 - std::ldexp(1.0, -39)},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, -(2.0 - std::ldexp(1.0, -39)) * std::ldexp(1.0, 126)},
        {{0x81, 0x01, 0, 0, 0, 0}, 1.0 + std::ldexp(1.0, -39)},
        {{0x80, 0, 0, 0, 0, 0x20}, 0.625},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Real48ToDouble(c.bytes), c.value) << c.value;
}

TEST(Real48, KnownBytesAndRounding)
{
    EXPECT_EQ(Real48ToDouble({0x81, 0, 0, 0, 0, 0}), 1.0);
    EXPECT_EQ(Real48ToDouble({0x81, 0, 0, 0, 0, 0x80}), -1.0);
    EXPECT_EQ(Real48ToDouble({0x82, 0, 0, 0, 0, 0x40}), 3.0);
    // A zero exponent byte means 0 whatever the other bytes hold.
    EXPECT_EQ(Real48ToDouble({0, 1, 2, 3, 4, 5}), 0.0);
    Real48Bytes b;
    ASSERT_TRUE(DoubleToReal48(-3.0, b));
    EXPECT_EQ(b, (Real48Bytes{0x82, 0, 0, 0, 0, 0xC0}));
    // Rounded half up to 39 bits: 1 + 2^-40 rounds up to 1 + 2^-39.
    double out = 0;
    ASSERT_TRUE(RoundToReal48(1.0 + std::ldexp(1.0, -40), out));
    EXPECT_EQ(out, 1.0 + std::ldexp(1.0, -39));
    // Too small a value counts as success and becomes 0, while too large a value and NaN are
    // refused below.
    ASSERT_TRUE(RoundToReal48(1e-40, out));
    EXPECT_EQ(out, 0.0);
    EXPECT_NEAR(Real48Max(), 1.7014118346e38, 1e28);
    EXPECT_FALSE(RoundToReal48(2e38, out));
    EXPECT_FALSE(RoundToReal48(NAN, out));
    for (double v : {0.5, 123.25, -7.0e10, 1e-30, 1.5e38}) {
        ASSERT_TRUE(RoundToReal48(v, out));
        // Rounding to 39 bits changes a value by at most 2^-40 of its size, about 9e-13, well
        // inside this tolerance.
        EXPECT_NEAR(out, v, std::fabs(v) * 1e-11) << v;
    }
}

// The encoder agrees bit for bit with the arithmetic definition of the
// format (the fraction of frexp scaled to 39 bits and rounded half up, a
// carry moving to the next exponent) on the edges of rounding and range
// and on random doubles of every magnitude.
TEST(Real48, EncodingMatchesTheArithmeticDefinition)
{
    auto reference = [](double value, Real48Bytes &bytes) {
        // Cleared first, so refused and vanishing values also leave six zero bytes, which the
        // comparison at the end relies on.
        bytes.fill(0);
        if (!std::isfinite(value))
            return false;
        if (value == 0.0)
            return true;
        int exp2 = 0;
        const double m = std::frexp(std::fabs(value), &exp2);
        // frexp gives m from 0.5 up to 1, so 2m - 1 is the fraction after the leading one, scaled
        // by 2^39. For 3.0, m is 0.75 and exp2 is 2: the fraction becomes 2^38 and the exponent
        // 130, which is 0x82.
        double fraction = std::floor((2.0 * m - 1.0) * 549755813888.0 + 0.5);
        int exponent = exp2 - 1 + 129;
        // The carry must come before the range checks: 2^126 * (2 - 2^-41) rounds up to 2^127,
        // which moves the exponent from 255 to 256 and makes the value too large.
        if (fraction >= 549755813888.0) {
            fraction = 0.0;
            ++exponent;
        }
        if (exponent <= 0)
            return true;
        if (exponent > 255)
            return false;
        quint64 f = quint64(fraction);
        bytes[0] = quint8(exponent);
        for (int i = 1; i <= 5; ++i) {
            bytes[size_t(i)] = quint8(f & 0xFF);
            f >>= 8;
        }
        // The fraction uses 39 of the 40 bits in these five bytes, which leaves the top one for
        // the sign.
        bytes[5] = quint8((bytes[5] & 0x7F) | (value < 0 ? 0x80 : 0));
        return true;
    };
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  1.0 + std::ldexp(1.0, -40),               // a tie: up
                                  1.0 + std::ldexp(1.0, -40) - std::ldexp(1.0, -52),
                                  2.0 - std::ldexp(1.0, -41),               // carries into 2
                                  -(2.0 - std::ldexp(1.0, -52)),
                                  std::ldexp(1.0, -128),
                                  std::ldexp(1.0, -129),
                                  std::ldexp(2.0 - std::ldexp(1.0, -45), -130), // carries up into the range
                                  std::ldexp(1.0, 126),
                                  std::ldexp(2.0 - std::ldexp(1.0, -41), 126),  // carries beyond the range
                                  std::ldexp(1.0, 127),
                                  std::numeric_limits<double>::denorm_min(),
                                  -std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  1100000.123456,
                                  -600000.5};
    // The fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937_64 random(48);
    for (int i = 0; i < 20000; ++i)
        values.push_back(std::bit_cast<double>(random()));
    // A 53-bit integer converts to double exactly; scaling it by 2^0 down to 2^-299 covers both
    // usable values and ones too small to keep. The random bit patterns above mostly fall outside
    // the format's range.
    for (int i = 0; i < 20000; ++i)
        values.push_back(std::ldexp(double(random() >> 11), -int(random() % 300)) * (i % 2 ? 1 : -1));
    for (double v : values) {
        Real48Bytes expected, actual;
        const bool fits = reference(v, expected);
        EXPECT_EQ(DoubleToReal48(v, actual), fits) << v;
        // The bytes are compared for refused values too, so the encoder has to leave them all zero
        // when it answers false.
        EXPECT_EQ(actual, expected) << v;
    }
}
