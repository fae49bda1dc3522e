/*
 * Checks how DBF headers and single values turn into bytes and back, all in memory. The header
 * tests take one sample table, build its bytes and parse them again, either untouched or after a
 * byte or two has been overwritten. The value tests run through tables of cases, each with a field
 * made on the spot, and compare the encoded text, the decoded value or the kind of error raised.
 * The tests share no changing state, so they can run in any order.
 */
#include "platform/port/bde/dbf/DbfFormat.h"

#include "platform/port/bde/dbf/tests/DbfTestUtil.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

using namespace bde;
using namespace bde::dbf;
using bde::dbf::test::kindOf;

namespace {

// Each field gets the same name, so a table with several of them has to rename them, as
// sampleHeader does. The length of a number counts its sign and its point: 8 wide with 2 decimals
// holds at most 99999.99.
DbfField make(char type, int length, int decimals = 0)
{
    DbfField f;
    f.name = QStringLiteral("POLE");
    f.type = type;
    f.length = length;
    f.decimals = decimals;
    return f;
}

// Offsets and the record length are left unset here, so what the round trip checks must come from
// building and parsing.
DbfHeader sampleHeader()
{
    DbfHeader h;
    h.languageDriver = 0x64;
    h.recordCount = 0;
    h.fields = {make('C', 10), make('N', 8, 2), make('D', 8), make('L', 1), make('M', 10)};
    // The fields become F0 to F4; without this they would all share the name from make.
    for (int i = 0; i < h.fields.size(); ++i)
        h.fields[i].name = QStringLiteral("F%1").arg(i);
    // The first byte of a dBASE III table with a memo file, which suits the M field above.
    h.version = 0x83;
    return h;
}

} // namespace

TEST(DbfFormat, HeaderRoundTripsWithOffsetsAndLengths)
{
    DbfHeader h = sampleHeader();
    const QByteArray bytes = buildHeader(h);
    // 32 bytes of fixed header, 32 for each of the five fields and one closing 0x0D make 193.
    EXPECT_EQ(bytes.size(), 32 + 5 * 32 + 1);
    EXPECT_EQ(bytes.back(), 0x0D);
    EXPECT_EQ(quint8(bytes[29]), 0x64);
    const DbfHeader back = parseHeader(bytes, "T.DBF");
    // The leading 1 is the byte that marks a deleted record, so a record takes 38 bytes.
    EXPECT_EQ(back.recordLength, 1 + 10 + 8 + 8 + 1 + 10);
    ASSERT_EQ(back.fields.size(), 5);
    // Offsets count from the deletion mark at 0: F0 starts at 1 and, being 10 wide, puts F1 at 11.
    EXPECT_EQ(back.fields[1].offset, 11);
    EXPECT_EQ(back.fields[1].decimals, 2);
    // 1 + 10 + 8 + 8 + 1: the mark and the four fields before it.
    EXPECT_EQ(back.fields[4].offset, 28);
    EXPECT_EQ(back.memoLayout(), MemoLayout::DBase3);
}

// Damaged stands for a table that contradicts itself or breaks off, Foreign for bytes of a kind
// the reader does not take. Callers can tell the two apart, so each case pins its kind.
TEST(DbfFormat, BadHeadersFailWithTheirKind)
{
    DbfHeader h = sampleHeader();
    const QByteArray good = buildHeader(h);
    struct Case {
        const char *what;
        std::function<QByteArray()> bytes;
        BdeError::Kind kind;
    };
    // The cases that change bytes work on a copy of the good header, so none affects the next.
    // Cutting at 80 leaves the fixed header and one and a half field descriptors (32 + 48).
    const Case cases[] = {
        {"empty", [] { return QByteArray(); }, BdeError::Kind::Damaged},
        {"cut in the descriptors", [&] { return good.left(80); }, BdeError::Kind::Damaged},
        {"dBASE 7",
         [&] {
             QByteArray b = good;
             b[0] = 0x04;
             return b;
         },
         BdeError::Kind::Foreign},
        {"text file", [] { return QByteArray("hello world, this is not a table at all....."); },
         BdeError::Kind::Foreign},
        {"unknown type",
         [&] {
             QByteArray b = good;
             // The type letter sits at byte 11 of a descriptor, here the first one.
             b[32 + 11] = 'Q';
             return b;
         },
         BdeError::Kind::Foreign},
        {"record too short",
         [&] {
             QByteArray b = good;
             // Bytes 10 and 11 hold the record length, low byte first: 5, where the fields need
             // 38.
             b[10] = 5;
             b[11] = 0;
             return b;
         },
         BdeError::Kind::Damaged},
        {"header shorter than its first 33 bytes",
         [&] {
             QByteArray b = good;
             // Bytes 8 and 9 hold the header length, low byte first. 32 leaves no room for the
             // closing 0x0D.
             b[8] = 32;
             b[9] = 0;
             return b;
         },
         BdeError::Kind::Damaged},
        {"date of width 6",
         [&] {
             QByteArray b = good;
             // The third descriptor, the date, starts at 32 + 2 * 32 = 96, and its length is byte
             // 16 of it.
             b[32 + 2 * 32 + 16] = 6;
             return b;
         },
         BdeError::Kind::Damaged},
    };
    for (const Case &c : cases)
        EXPECT_EQ(kindOf([&] { parseHeader(c.bytes(), "T.DBF"); }), c.kind) << c.what;
}

// A double in a number field without decimals is written as the double's
// own fixed-point text, whole values (written through their integer) and
// others alike: zeros of both signs, the edge of exact integers, halves
// and values beyond.
TEST(DbfFormat, DoublesWithoutDecimalsEncodeAsTheirFixedPointText)
{
    // 9007199254740992 is 2^53. Above it doubles go in steps of 2, so -9007199254740994 is the
    // next one out on the negative side.
    const double values[] = {0.0,
                             -0.0,
                             1.0,
                             -1.0,
                             42.0,
                             -123.0,
                             1e15,
                             -1e15,
                             9007199254740991.0,
                             9007199254740992.0,
                             -9007199254740994.0,
                             1e18,
                             0.5,
                             -0.5,
                             1.5,
                             2.5,
                             -2.4999999,
                             99999999.7,
                             1100000.123456};
    for (double v : values) {
        QByteArray digits = QByteArray::number(v, 'f', 0);
        // A negative value that rounds to zero must be stored without its minus.
        if (digits == "-0")
            digits = "0";
        // 20 characters hold the longest text here, the 19 digits of 1e18.
        const DbfField field = make('N', 20);
        EXPECT_EQ(encodeValue(field, v, 1250, "T.DBF"), QByteArray(20 - digits.size(), ' ') + digits) << v;
    }
}

TEST(DbfFormat, ValuesEncodeToTheirDbaseText)
{
    struct Case {
        DbfField field;
        QVariant value;
        QByteArray bytes;
    };
    // Text is padded on the right, numbers on the left, and a null fills the field with blanks,
    // except a logical, which gets a question mark. 9007199254740993 is 2^53 + 1, which no double
    // can hold, so a 64-bit integer must not pass through one. -0.001 rounds to zero and loses its
    // minus.
    const Case cases[] = {
        {make('C', 5), QStringLiteral("ab"), "ab   "},
        {make('C', 3), QVariant(), "   "},
        {make('C', 3), QStringLiteral("abc   "), "abc"}, // trailing blanks are padding anyway
        {make('C', 8), QTime(7, 5, 9, 120), "07:05:09"},
        {make('C', 19), QDateTime(QDate(2024, 1, 2), QTime(13, 4, 5)), "2024-01-02 13:04:05"},
        {make('N', 6), 42, "    42"},
        {make('N', 6), qlonglong(-123), "  -123"},
        {make('N', 8, 2), 3.14159, "    3.14"},
        {make('N', 8, 2), -0.001, "    0.00"},
        {make('N', 8, 2), 7, "    7.00"},
        {make('N', 5), QVariant(), "     "},
        {make('N', 19), qlonglong(9007199254740993LL), "   9007199254740993"},
        {make('D', 8), QDate(2024, 2, 29), "20240229"},
        {make('D', 8), QDateTime(QDate(1999, 12, 31), QTime(23, 0)), "19991231"},
        {make('D', 8), QVariant(), "        "},
        {make('L', 1), true, "T"},
        {make('L', 1), false, "F"},
        {make('L', 1), QVariant(), "?"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(encodeValue(c.field, c.value, 1250, "T.DBF"), c.bytes) << c.bytes.constData();
        const QVariant back = decodeValue(c.field, c.bytes, 1250);
        if (!c.value.isValid()) {
            EXPECT_FALSE(back.isValid()) << c.bytes.constData();
        } else if (c.field.type == 'C') {
            EXPECT_EQ(back.toString(), QString::fromLatin1(c.bytes).trimmed());
        } else if (c.field.type == 'N') {
            // The field keeps two decimals, so the expected value is rounded alike: 3.14159 comes
            // back as 3.14.
            EXPECT_NEAR(back.toDouble(), std::round(c.value.toDouble() * 100) / 100, 1e-9)
                << c.bytes.constData();
        }
    }
}

TEST(DbfFormat, ValuesThatDoNotFitAreRefused)
{
    struct Case {
        DbfField field;
        QVariant value;
    };
    // Nothing is cut to fit: 1234.5 with two decimals becomes 1234.50, seven characters for a
    // field of six. A string is refused for a number, date or logical even if its text would read
    // well, and the year 10000 does not fit the four digits of a stored date.
    const Case cases[] = {
        {make('C', 3), QStringLiteral("abcd")},
        {make('N', 4), 12345},
        {make('N', 6, 2), 1234.5},
        {make('N', 6), QStringLiteral("12")},
        {make('N', 6), std::nan("")},
        {make('D', 8), QStringLiteral("20240101")},
        {make('D', 8), QDate(10000, 1, 1)},
        {make('L', 1), QStringLiteral("T")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(kindOf([&] { encodeValue(c.field, c.value, 1250, "T.DBF"); }), BdeError::Kind::InvalidValue)
            << c.value.toString().toStdString();
}

TEST(DbfFormat, ForeignValueFormsDecode)
{
    struct Case {
        DbfField field;
        QByteArray bytes;
        QVariant value;
    };
    // The length is given where the text holds zero bytes, since a plain literal would end at the
    // first; such bytes count as padding. A memo field decodes to the number it stores, not to the
    // memo's text, and month 13 reads as null rather than as a shifted date.
    const Case cases[] = {
        {make('N', 6, 2), "  1,50", 1.5},   // decimal comma of some writers
        {make('N', 4), "****", QVariant()}, // overflowed value
        {make('N', 4), QByteArray("12\0\0", 4), 12.0},
        {make('N', 4), "abcd", QVariant()},
        {make('D', 8), "00000000", QVariant()},
        {make('D', 8), "20231332", QVariant()},
        {make('L', 1), "y", true},
        {make('L', 1), "n", false},
        {make('L', 1), " ", QVariant()},
        {make('C', 4), QByteArray("ab\0\0", 4), QStringLiteral("ab")},
        {make('M', 10), "         7", qlonglong(7)},
        {make('M', 10), "          ", QVariant()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decodeValue(c.field, c.bytes, 1250), c.value) << c.bytes.constData();
}

// Number texts of the plain form (blanks, a minus, digits and a point) read
// as the general number reading reads them, bit for bit, the sign of zero
// included; other forms are still refused or read the general way.
TEST(DbfFormat, PlainNumberTextsReadAsTheGeneralReadingDoes)
{
    const DbfField field = make('N', 20, 4);
    QList<QByteArray> texts = {"0",          "-0",          "-0.0000",           "   12",         "12   ",
                               "  -12.50",   "0.0100",      "999999999999999",   "-999999999999999",
                               "9999999999999999",          "12345678901234567", "0.1",          "0.3",
                               "1.0000000000000002",        "2199023255551.999", "00012.3400",   "-.5",
                               "5.",         ".5",          "+5",                "1e5",          "1 2",
                               "--1",        "1.2.3",       "-",                 "0x10",         " 1,5"};
    // Adds 858 texts from -428.5714 to 428.4286, with varied digits in all four decimals.
    for (int i = -3000; i <= 3000; i += 7)
        texts.append(QByteArray::number(i / 7.0, 'f', 4));
    for (const QByteArray &text : texts) {
        const QByteArray raw = text.rightJustified(field.length, ' ');
        const QVariant read = decodeValue(field, raw, 1250);
        bool ok = false;
        const double expected = text.trimmed().toDouble(&ok);
        if (!ok) {
            // Includes "1,5": the field has four decimals, so a comma with one digit after it is
            // no decimal comma.
            EXPECT_FALSE(read.isValid()) << text.constData();
            continue;
        }
        ASSERT_TRUE(read.isValid()) << text.constData();
        // Compares the bits because == would take -0.0 and 0.0 for equal.
        EXPECT_EQ(std::bit_cast<quint64>(read.toDouble()), std::bit_cast<quint64>(expected)) << text.constData();
    }
}

TEST(DbfFormat, SchemaFieldsMapToDbaseTypes)
{
    const DbfField name = dbfFieldFor({"nazev", FieldType::String, 30, 0, false}, "T.DBF");
    EXPECT_EQ(name.name, QStringLiteral("NAZEV"));
    EXPECT_EQ(name.type, 'C');
    const DbfField area = dbfFieldFor({"VYMERA", FieldType::Float, 10, 2, false}, "T.DBF");
    EXPECT_EQ(area.type, 'N');
    EXPECT_EQ(area.decimals, 2);
    // No size was given; 11 characters are just enough for -2147483648.
    EXPECT_EQ(dbfFieldFor({"POCET", FieldType::Integer, 0, 0, false}, "T.DBF").length, 11);
    EXPECT_EQ(dbfFieldFor({"FOTO", FieldType::Graphic, 0, 0, false}, "T.DBF").type, 'M');
    EXPECT_EQ(dbfFieldFor({"CAS", FieldType::Time, 0, 0, false}, "T.DBF").length, 8);
    // In turn: a name of 12 characters, letters outside ASCII, a text of 255, a number 21 wide,
    // and four decimals in a width of 5, where the point and decimals leave no digit before the
    // point.
    for (const FieldDef &bad :
         {FieldDef{"DLOUHEJMENO1", FieldType::String, 5, 0, false},
          FieldDef{"ČÍSLO", FieldType::String, 5, 0, false}, FieldDef{"A", FieldType::String, 255, 0, false},
          FieldDef{"A", FieldType::Float, 21, 2, false}, FieldDef{"A", FieldType::Float, 5, 4, false}})
        EXPECT_EQ(kindOf([&] { dbfFieldFor(bad, "T.DBF"); }), BdeError::Kind::InvalidSchema)
            << bad.name.toStdString();
}
