// Conversions of values to field types and the comparison orders use.

#include "platform/port/bde/Value.h"

#include <QDate>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

using namespace bde;

namespace {

// Builds a field with the fixed name POLE. The refusal test looks for that name in the error
// messages, so the two must change together. Size stays 0 for the types whose cases don't depend
// on it.
FieldDef def(FieldType type, int size = 0)
{
    FieldDef f;
    f.name = QStringLiteral("POLE");
    f.type = type;
    f.size = size;
    return f;
}

TEST(Value, ConversionsToFieldTypes)
{
    struct Case {
        FieldType type;
        int size;
        QVariant in;
        QVariant expected; // invalid: blank
    };
    // "12,6" shows that a decimal comma is read: 12.6 rounds to 13. The pair 2.5 to 2 and 3.5 to 4
    // tells rounding to even from rounding half up, which would give 3 and 4. -32768 is the lowest
    // 16-bit value and must still pass. Text longer than the field is cut, while a null string
    // becomes blank.
    const Case cases[] = {
        {FieldType::Integer, 0, QStringLiteral("12,6"), 13},
        {FieldType::Integer, 0, 2.5, 2}, // halves to even
        {FieldType::Integer, 0, 3.5, 4},
        {FieldType::Integer, 0, QStringLiteral("  "), QVariant()},
        {FieldType::SmallInt, 0, -32768, -32768},
        {FieldType::Float, 0, QStringLiteral("1,5"), 1.5},
        {FieldType::Float, 0, 7, 7.0},
        {FieldType::Money, 0, QStringLiteral("0.125"), 0.125},
        {FieldType::String, 3, QStringLiteral("abcd"), QStringLiteral("abc")},
        {FieldType::String, 3, QString(), QVariant()},
        {FieldType::String, 10, 42, QStringLiteral("42")},
        {FieldType::Date, 0, QStringLiteral("2024-01-31"), QDate(2024, 1, 31)},
        {FieldType::Date, 0, QStringLiteral("31.1.2024"), QDate(2024, 1, 31)},
        {FieldType::Logical, 0, QStringLiteral("A"), true},
        {FieldType::Logical, 0, QStringLiteral("ne"), false},
        {FieldType::Logical, 0, 0, false},
        {FieldType::Memo, 0, QStringLiteral("dlouhý text"), QStringLiteral("dlouhý text")},
    };
    for (const Case &c : cases) {
        // QVariant compares numbers by value across numeric types, so this checks the number and
        // not which integer type holds it. A blank result has to be an invalid QVariant; an empty
        // string would not match.
        const QVariant out = coerceToField(c.in, def(c.type, c.size), QStringLiteral("T.DB"));
        EXPECT_EQ(out, c.expected) << fieldTypeName(c.type).toStdString() << " <- "
                                   << c.in.toString().toStdString();
    }
}

// A number field given a text holds the double the full text parser gives,
// to the last bit: plain decimals near the limits of exact reading (16
// digits, 2^53, long fractions), texts of other forms, and many random
// fixed-point texts as exports write them.
TEST(Value, NumberTextsReadToTheCorrectlyRoundedDouble)
{
    QStringList texts = {
        QStringLiteral("0"),
        QStringLiteral("-0"),
        QStringLiteral("-0.000000"),
        QStringLiteral("7"),
        QStringLiteral("007.50"),
        QStringLiteral("-1100000.123456"),
        QStringLiteral("0.1"),
        QStringLiteral("0.3"),
        QStringLiteral("2.675"),
        QStringLiteral("9007199254740992"),  // 2^53
        QStringLiteral("9007199254740993"),  // 2^53 + 1: beyond exact
        QStringLiteral("9999999999999999"),  // 16 digits
        QStringLiteral("12345678901234567"), // 17 digits
        QStringLiteral("0.0000000000000001"),
        QStringLiteral("0.0078125"),
        QStringLiteral("123456.7890123456"),
        QStringLiteral("1,25"),
        QStringLiteral(" 12.5 "),
        QStringLiteral("+3.5"),
        QStringLiteral("1e3"),
        QStringLiteral(".5"),
        QStringLiteral("5."),
    };
    // The fixed seed lets a failure come back on the next run of the same build.
    std::mt19937_64 random(11);
    for (int i = 0; i < 2000; ++i) {
        // Dropping 11 of the 64 bits leaves 53, which a double holds exactly. Scaling by 2^0 down
        // to 2^-79 then spreads the values from about 9e15 to tiny fractions, with either sign.
        const double value = std::ldexp(double(random() >> 11), -int(random() % 80)) * (random() % 2 ? 1 : -1);
        // Between 0 and 11 decimals are written, so the texts run from a single digit to more
        // digits than a double can hold.
        texts << QString::number(value, 'f', int(random() % 12));
    }
    for (const QString &text : texts) {
        QString full = text.trimmed();
        full.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double expected = full.toDouble(&ok);
        ASSERT_TRUE(ok) << text.toStdString();
        const QVariant out = coerceToField(text, def(FieldType::Float), QStringLiteral("T.DBF"));
        ASSERT_EQ(out.typeId(), QMetaType::Double) << text.toStdString();
        // Comparing bits also tells -0.0 from 0.0, which == treats as equal; "-0" must keep its
        // sign.
        EXPECT_EQ(std::bit_cast<quint64>(out.toDouble()), std::bit_cast<quint64>(expected)) << text.toStdString();
    }
}

TEST(Value, BadValuesAreRefusedWithTheFieldNamed)
{
    struct Case {
        FieldType type;
        int size;
        QVariant in;
    };
    // The numbers lie outside their ranges: 40000 is above 32767, 3e10 above 2147483647, and 1e400
    // above the largest double, about 1.8e308. Three bytes for a Bytes field of size 2 are
    // refused, whereas an overlong String is cut.
    const Case cases[] = {
        {FieldType::SmallInt, 0, 40000},
        {FieldType::Integer, 0, 3e10},
        {FieldType::Integer, 0, QStringLiteral("abc")},
        {FieldType::Float, 0, QStringLiteral("1e400")},
        {FieldType::Date, 0, QStringLiteral("zítra")},
        {FieldType::Logical, 0, QStringLiteral("možná")},
        {FieldType::Bytes, 2, QByteArray("abc")},
        {FieldType::Integer, 0, QDate(2024, 1, 1)},
    };
    for (const Case &c : cases) {
        try {
            // The result is dropped because only the exception matters. Reaching the next line
            // means the value was accepted; that is recorded as a failure and the loop goes on to
            // the remaining cases.
            coerceToField(c.in, def(c.type, c.size), QStringLiteral("T.DB"));
            ADD_FAILURE() << "accepted " << c.in.toString().toStdString();
        } catch (const BdeError &e) {
            EXPECT_EQ(e.kind(), BdeError::Kind::InvalidValue);
            EXPECT_TRUE(e.message().contains(QStringLiteral("POLE")));
            EXPECT_TRUE(e.message().contains(QStringLiteral("T.DB")));
        }
    }
}

TEST(Value, ComparisonOrders)
{
    // Only the sign of the result counts: negative when the first value sorts earlier, zero when
    // equal, positive when later.
    EXPECT_LT(compareValues(QVariant(), 0), 0); // blank first
    EXPECT_EQ(compareValues(QVariant(), QVariant()), 0);
    EXPECT_EQ(compareValues(2, 2.0), 0);
    // 2^40 is about 1.1e12, so a 64-bit integer beyond the 32-bit range is compared with a double
    // by value.
    EXPECT_LT(compareValues(qlonglong(1) << 40, 1e13), 0);
    // By code point "a" (97) comes after "B" (66). With true as third argument, case is ignored
    // and "a" equals "A".
    EXPECT_GT(compareValues(QStringLiteral("a"), QStringLiteral("B")), 0);
    EXPECT_EQ(compareValues(QStringLiteral("a"), QStringLiteral("A"), true), 0);
    EXPECT_LT(compareValues(QDate(2020, 1, 1), QDate(2021, 1, 1)), 0);
    // Code-page byte order (Windows-1250: "Š" 0x8A before "Á" 0xC1) against
    // the order of code points.
    KeyPart bytes{0, false, false, 1250};
    EXPECT_LT(compareValues(QStringLiteral("Š"), QStringLiteral("Á"), bytes), 0);
    EXPECT_GT(compareValues(QStringLiteral("Š"), QStringLiteral("Á")), 0);
    EXPECT_LT(compareValues(QStringLiteral("ab"), QStringLiteral("abc"), bytes), 0);
    // With its second member true the part reverses the order, so 1 against 2 comes out positive.
    KeyPart down{0, true, false, 0};
    EXPECT_GT(compareRows({1}, {2}, {down}), 0);
}

} // namespace
