// Tagged values and the 80-bit float form under the model files.
#include "platform/core/elements/OldStream.h"
#include "platform/core/text/Float80.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace pluvo;

namespace {

QByteArray float80(double v)
{
    quint8 b[kFloat80Size];
    DoubleToFloat80(v, b);
    return QByteArray(reinterpret_cast<const char *>(b), kFloat80Size);
}

double fromHex(const char *hex)
{
    const QByteArray b = QByteArray::fromHex(hex);
    return Float80ToDouble(reinterpret_cast<const quint8 *>(b.constData()));
}

} // namespace

TEST(Float80, KnownEncodingsMatchTheX87Layout)
{
    struct Case {
        double value;
        const char *hex; // significand (little-endian), then sign and exponent
    };
    const Case cases[] = {
        {1.0, "0000000000000080ff3f"},
        {-2.5, "00000000000000a000c0"},
        {0.0, "00000000000000000000"},
        {std::numeric_limits<double>::infinity(), "0000000000000080ff7f"},
        {std::numeric_limits<double>::denorm_min(), "0000000000000080cd3b"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(float80(c.value).toHex(), QByteArray(c.hex)) << c.value;
        EXPECT_EQ(fromHex(c.hex), c.value) << c.hex;
    }
    EXPECT_TRUE(std::signbit(fromHex("00000000000000000080")));
}

TEST(Float80, EveryDoubleSurvivesTheRoundTrip)
{
    const double values[] = {
        0.1, -1e-300, 1.7976931348623157e308, 2.2250738585072014e-308, 4.9e-320, 123456.789, -0.0, 1.0 / 3.0};
    for (double v : values) {
        quint8 b[kFloat80Size];
        DoubleToFloat80(v, b);
        const double back = Float80ToDouble(b);
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << v;
    }
    quint8 nan[kFloat80Size];
    DoubleToFloat80(std::numeric_limits<double>::quiet_NaN(), nan);
    EXPECT_TRUE(std::isnan(Float80ToDouble(nan)));
}

TEST(Float80, ExtendedValuesBeyondDoubleRoundOrSaturate)
{
    // 1 + 2^-53 exactly: a tie, rounds to the even 1.0; a hair above rounds up.
    EXPECT_EQ(fromHex("0004000000000080ff3f"), 1.0);
    EXPECT_EQ(fromHex("0104000000000080ff3f"), 1.0 + std::ldexp(1.0, -52));
    // 2^2000 and 2^-2000 leave the double range.
    EXPECT_EQ(fromHex("0000000000000080cf47"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(fromHex("00000000000000802f38"), 0.0);
    // An unnormal (integer bit clear, exponent set) is no number.
    EXPECT_TRUE(std::isnan(fromHex("0000000000000000ff3f")));
}

TEST(TaggedValues, IntegersTakeTheSmallestTag)
{
    struct Case {
        qint32 value;
        const char *hex;
    };
    const Case cases[] = {{0, "0200"},      {127, "027f"},     {-128, "0280"},        {200, "03c800"},
                          {-129, "037fff"}, {32767, "03ff7f"}, {40000, "04409c0000"}, {-1, "02ff"}};
    for (const Case &c : cases) {
        TValueWriter w;
        w.WriteInteger(c.value);
        EXPECT_EQ(w.Data().toHex(), QByteArray(c.hex)) << c.value;
        TValueReader r(w.Data());
        EXPECT_EQ(r.ReadInteger(), c.value);
        EXPECT_TRUE(r.AtEnd());
    }
}

TEST(TaggedValues, TextsChooseTheirForm)
{
    struct Case {
        QString text;
        quint8 tag;
        int payload; // bytes after the tag and its length
    };
    const Case cases[] = {
        {QStringLiteral("abc"), vaString, 3},
        {QStringLiteral("čš"), vaWString, 4},    // 2 units
        {QStringLiteral("ač"), vaUTF8String, 3}, // 3 bytes of UTF-8
        {QString(300, QLatin1Char('x')), vaLString, 300},
        {QString(), vaWString, 0},
    };
    for (const Case &c : cases) {
        TValueWriter w;
        w.WriteString(c.text);
        const QByteArray d = w.Data();
        EXPECT_EQ(quint8(d[0]), c.tag) << c.text.left(5).toStdString();
        const int head = c.tag == vaString ? 2 : 5;
        EXPECT_EQ(d.size(), head + c.payload) << c.text.left(5).toStdString();
        TValueReader r(d);
        EXPECT_EQ(r.ReadString(), c.text);
    }
}

TEST(TaggedValues, ShortTextsReadInTheAnsiCodePage)
{
    // "Šíp" in Windows-1250.
    TValueReader r(QByteArray::fromHex("06038aed70"));
    EXPECT_EQ(r.ReadString(), QStringLiteral("Šíp"));
}

TEST(TaggedValues, FloatsAcceptEveryNumericForm)
{
    TValueWriter w;
    w.WriteFloat(-2.5);
    w.WriteInteger(-7);
    QByteArray d = w.Data();
    d += QByteArray::fromHex("15") + QByteArray::fromHex("000000000000f83f"); // tag 21: 1.5
    d += QByteArray::fromHex("13") + QByteArray::fromHex("0500000000000000"); // tag 19: 5
    TValueReader r(d);
    EXPECT_EQ(r.ReadFloat(), -2.5);
    EXPECT_EQ(r.ReadFloat(), -7.0);
    EXPECT_EQ(r.ReadFloat(), 1.5);
    EXPECT_EQ(r.ReadFloat(), 5.0);
}

TEST(TaggedValues, BadDataRaisesTheFormatErrorsWithTheirOffset)
{
    // An integer where a text should be.
    TValueReader wrongTag(QByteArray::fromHex("06016102"));
    wrongTag.ReadString();
    try {
        wrongTag.ReadString();
        FAIL();
    } catch (const EInvalidValue &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid property value"));
        EXPECT_EQ(wrongTag.ErrorOffset(), 3);
    }
    // Values claiming more bytes than there are, and no value at all.
    TValueReader shortText(QByteArray::fromHex("0605616263"));
    EXPECT_THROW(shortText.ReadString(), EStreamReadError);
    TValueReader hugeWide(QByteArray::fromHex("12ffffffff"));
    EXPECT_THROW(hugeWide.ReadString(), EStreamReadError);
    TValueReader shortInt(QByteArray::fromHex("04ff"));
    EXPECT_THROW(shortInt.ReadInteger(), EStreamReadError);
    TValueReader shortFloat(QByteArray::fromHex("05000000"));
    EXPECT_THROW(shortFloat.ReadFloat(), EStreamReadError);
    TValueReader empty(QByteArray{});
    EXPECT_THROW(empty.ReadInteger(), EStreamReadError);
    // A character is a text of at most one character.
    TValueReader twoChars(QByteArray::fromHex("06026162"));
    EXPECT_THROW(twoChars.ReadChar(), EInvalidValue);
}

TEST(TaggedValues, SkipValueCrossesNestedListsWithoutRecursion)
{
    QByteArray deep(100000, char(vaList));
    deep += QByteArray(100000, char(vaNull));
    TValueReader r(deep);
    r.SkipValue();
    EXPECT_TRUE(r.AtEnd());
    TValueReader cut(deep.left(150000));
    EXPECT_THROW(cut.SkipValue(), EStreamReadError);
}

TEST(TaggedValues, DeviceReadThroughAWindowGivesTheSameValuesAndOffsets)
{
    // Values of every form, some far longer than the reader's window, so
    // that values start, end and are rewound at every place of a window.
    TValueWriter w;
    w.WriteListBegin();
    for (int i = 0; i < 120000; ++i) {
        w.WriteInteger(i % 3 == 0 ? i : -i * 977);
        w.WriteFloat(i * 0.5);
        w.WriteString(i % 5 == 0 ? QStringLiteral("žluťoučký %1").arg(i) : QStringLiteral("kůň %1").arg(i));
        if (i % 40000 == 7)
            w.WriteString(QString(1500000 + i, QChar(u'ř')));
    }
    w.WriteListEnd();
    w.WriteInteger(5); // read as a text below: the error of a wrong tag
    const QByteArray data = w.Data();
    ASSERT_GT(data.size(), 4 << 20);

    QBuffer device;
    device.setData(data);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    TValueReader whole(data);
    TValueReader windowed(&device, data.size());
    whole.ReadListBegin();
    windowed.ReadListBegin();
    int values = 0;
    while (!whole.EndOfList()) {
        ASSERT_FALSE(windowed.EndOfList()) << values;
        // A float read of an integer goes back to the value's start and reads
        // it again as an integer.
        ASSERT_EQ(windowed.ReadFloat(), double(whole.ReadInteger())) << values;
        ASSERT_EQ(windowed.ReadFloat(), whole.ReadFloat()) << values;
        ASSERT_EQ(windowed.ReadString(), whole.ReadString()) << values;
        if (values % 40000 == 7) {
            ASSERT_EQ(windowed.ReadString(), whole.ReadString()) << values;
        }
        ASSERT_EQ(windowed.Position(), whole.Position()) << values;
        ++values;
    }
    EXPECT_TRUE(windowed.EndOfList());
    EXPECT_EQ(values, 120000);
    EXPECT_THROW(whole.ReadString(), EInvalidValue);
    EXPECT_THROW(windowed.ReadString(), EInvalidValue);
    EXPECT_EQ(windowed.ErrorOffset(), whole.ErrorOffset());
    EXPECT_EQ(windowed.ReadInteger(), 5);
    EXPECT_TRUE(windowed.AtEnd());

    // A device that ends before the size it promised is a read error, also
    // for a value the window would have held whole.
    QBuffer shorter;
    shorter.setData(data.left(3000000));
    ASSERT_TRUE(shorter.open(QIODevice::ReadOnly));
    TValueReader cut(&shorter, data.size());
    EXPECT_THROW(cut.SkipValue(), EStreamReadError);
    EXPECT_LE(cut.ErrorOffset(), 3000000);
}

TEST(TaggedValues, PooledTextsReadTheSameAsUnpooledOnes)
{
    // The same bytes under another tag are another text; the same text under
    // two tags is one text; long and empty texts stay out of the pool.
    QByteArray data;
    const QByteArray ansi = QByteArray::fromHex("0603e16263");       // short ANSI "ábc"
    const QByteArray utf8 = QByteArray::fromHex("1403000000616263"); // UTF-8 "abc"
    const QByteArray same = QByteArray::fromHex("0603616263");       // short ANSI "abc"
    const QByteArray longAnsi = QByteArray::fromHex("0c03000000e16263");
    TValueWriter w;
    w.WriteString(QString(40, QChar(u'x')));
    w.WriteString(QString());
    for (int round = 0; round < 3; ++round) {
        data += ansi + utf8 + same + longAnsi;
        data += w.Data();
    }
    data += QByteArray::fromHex("0605616263"); // a short text cut short
    TValueReader plain(data);
    TValueReader pooled(data);
    pooled.SetTextPool(true);
    for (int i = 0; i < 18; ++i) {
        const QString expected = plain.ReadString();
        EXPECT_EQ(pooled.ReadString(), expected) << i;
        EXPECT_EQ(pooled.Position(), plain.Position()) << i;
        EXPECT_EQ(pooled.ErrorOffset(), plain.ErrorOffset()) << i;
    }
    EXPECT_EQ(plain.Position(), data.size() - 5);
    EXPECT_THROW(plain.ReadString(), EStreamReadError);
    EXPECT_THROW(pooled.ReadString(), EStreamReadError);
    EXPECT_EQ(pooled.ErrorOffset(), plain.ErrorOffset());
}

TEST(TaggedValues, PatchedIntegersLandInBufferAndDevice)
{
    TValueWriter w;
    w.WriteFixedInteger(-1);
    w.WriteInteger(3);
    w.PatchFixedInteger(0, 70000);
    TValueReader r(w.Data());
    EXPECT_EQ(r.ReadInteger(), 70000);
    EXPECT_EQ(r.ReadInteger(), 3);
}
